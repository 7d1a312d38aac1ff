// A text box's typing limit binds what the user types or pastes, never what the program writes.
#include "common/KeyInput.h"
#include "platform/LimiteDigitazione.h"

#include <QApplication>
#include <QClipboard>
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
