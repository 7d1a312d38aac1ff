// A text box's typing limit binds what the user types or pastes, never what the program writes.
#include "common/KeyInput.h"
#include "platform/LimiteDigitazione.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using namespace tastiera;

struct Casella {
    Casella()
    {
        ImpostaLimiteDigitazione(&e, 5);
        e.show();
        e.activateWindow();
        e.setFocus();
        pump();
    }
    std::string testo() const { return e.text().toStdString(); }
    QLineEdit e;
};

} // namespace

TEST(LimiteDigitazione, AValueTheProgramWritesStaysWholeAndTypingNeverLengthensIt)
{
    Casella c;
    c.e.setText(QStringLiteral("1234567890"));
    EXPECT_EQ(c.testo(), "1234567890");
    EXPECT_EQ(LimiteDigitazione(&c.e), 5);

    c.e.end(false);
    tasti("1");
    EXPECT_EQ(c.testo(), "1234567890");
    tasto(Qt::Key_Backspace);
    EXPECT_EQ(c.testo(), "123456789");
    // A character typed over a selection keeps the length: allowed; the next one would lengthen it.
    c.e.setSelection(0, 1);
    tasti("ab");
    EXPECT_EQ(c.testo(), "a23456789");
    c.e.selectAll();
    tasti("xyz");
    EXPECT_EQ(c.testo(), "xyz");
    tasti("uvw");
    EXPECT_EQ(c.testo(), "xyzuv");
}

TEST(LimiteDigitazione, PastedTextKeepsWhatFits)
{
    Casella c;
    c.e.setText(QStringLiteral("ab"));
    c.e.end(false);
    QApplication::clipboard()->setText(QStringLiteral("12\n345678"));
    tasto(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(c.testo(), "ab123");

    // Without a limit the box takes the whole paste.
    ImpostaLimiteDigitazione(&c.e, 0);
    c.e.clear();
    tasto(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(c.testo(), "12345678");
    EXPECT_EQ(LimiteDigitazione(&c.e), c.e.maxLength());
}

// Widths count characters as the user sees them: an emoji, a character outside the basic plane or
// a letter with a combining accent is one, and none is ever cut in two.
TEST(LimiteDigitazione, WidthsCountWholeCharacters)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");           // outside the basic plane
    const QString famiglia = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"); // two joined
    const QString accento = QString::fromUtf8("e\xCC\x81");                // e + combining acute
    struct Caso { QString testo; int caratteri; QString primi3; };
    const Caso casi[] = {
        {"ABCD", 4, "ABC"},
        {"AB" + emoji + "C", 4, "AB" + emoji},
        {emoji + emoji + emoji + emoji, 4, emoji + emoji + emoji},
        {"A" + famiglia + "BC", 4, "A" + famiglia + "B"},
        {accento + accento + accento + "x", 4, accento + accento + accento},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        EXPECT_EQ(CaratteriVisti(c.testo), c.caratteri);
        EXPECT_EQ(PrimiCaratteri(c.testo, 3), c.primi3);
        EXPECT_EQ(AllaLarghezza(c.testo, 3), c.primi3);
        EXPECT_EQ(AllaLarghezza(c.testo, 6), c.testo + "  ");
    }

    // A paste, a key and input-method text at the limit go in whole or not at all.
    Casella c;
    c.e.setText("ABCD");
    c.e.end(false);
    QApplication::clipboard()->setText(emoji + "Z");
    tasto(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(c.e.text(), "ABCD" + emoji);
    c.e.setText("ABCDE");
    c.e.end(false);
    tasto(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(c.e.text(), "ABCDE");
    c.e.setText("ABC");
    c.e.end(false);
    QInputMethodEvent commit;
    commit.setCommitString(emoji + famiglia + emoji);
    QCoreApplication::sendEvent(&c.e, &commit);
    EXPECT_EQ(c.e.text(), "ABC" + emoji + famiglia);
    c.e.setText("ABCD");
    c.e.end(false);
    QKeyEvent tastoEmoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, emoji + emoji);
    QCoreApplication::sendEvent(&c.e, &tastoEmoji);
    EXPECT_EQ(c.e.text(), "ABCD");
    // An accent joins the letter before it: it takes no place of its own.
    c.e.setText("ABCDe");
    c.e.end(false);
    commit.setCommitString(QString::fromUtf8("\xCC\x81"));
    QCoreApplication::sendEvent(&c.e, &commit);
    EXPECT_EQ(c.e.text(), "ABCD" + accento);
}
