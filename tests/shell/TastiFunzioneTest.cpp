// The common keys, typed into a field of a real window.
#include "common/Seams.h"
#include "platform/FormBase.h"
#include "shell/Forms.h"
#include "shell/Global.h"
#include "shell/TastiFunzione.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// A minimal form with one line edit that takes the keys and an exit button registered with the
// form. It counts the button's clicks and records every key code that reaches its own KeyDown, so
// the common handler's work can be told apart from the window's.
class Finestra : public FormBase {
public:
    Finestra()
    {
        setObjectName(QStringLiteral("GesDist"));
        setWindowTitle(QStringLiteral("GESTIONE DISTINTE"));
        campo = new QLineEdit(this);
        uscita = new QPushButton(QStringLiteral("&USCITA"), this);
        uscita->move(0, 40);
        addField(campo);
        addButton(uscita, true);
        QObject::connect(uscita, &QPushButton::clicked, [this] { ++uscite; });
    }
    void KeyDown(int &keyCode, int) override { tasti.push_back(keyCode); }
    QLineEdit *campo;
    QPushButton *uscita;
    int uscite = 0;
    std::vector<int> tasti;
};

class TastiFunzioneTest : public ::testing::Test {
protected:
    // Installs the common key handler and swaps in a program-end handler that only counts, keeping
    // the old one for TearDown. The ASSERT stops the test if the window never becomes active,
    // before the field takes the focus.
    void SetUp() override
    {
        InstallaTastiFunzione();
        vecchiaFine = ImpostaChiudiProgramma([this] { ++fini; });
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.campo->setFocus();
        QCoreApplication::processEvents();
    }
    // Puts back the earlier program-end handler, drops the common key handler and clears the
    // program-wide saved caption, so no test sees another's state.
    void TearDown() override
    {
        ImpostaChiudiProgramma(vecchiaFine);
        FormBase::setCommonKeyHandler({});
        glTitoloSalvato.clear();
    }
    void premi(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(f.campo, k, m);
        QCoreApplication::processEvents();
    }

    Finestra f;
    int fini = 0;
    FineProgrammaHandler vecchiaFine;
};

TEST_F(TastiFunzioneTest, F2PressesTheExitButtonExceptWithCtrlAlt)
{
    // F2 alone, and with a single Shift, Ctrl or Alt, clicks the exit button each time, for four
    // clicks in all.
    premi(Qt::Key_F2);
    premi(Qt::Key_F2, Qt::ShiftModifier);
    premi(Qt::Key_F2, Qt::ControlModifier);
    premi(Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(f.uscite, 4);
    // The window's own handler still sees the key.
    EXPECT_EQ(std::count(f.tasti.begin(), f.tasti.end(), 113), 4);

    // With Ctrl+Alt the key asks a question instead. The scripted box answers No, so the button
    // stays at four clicks, the program does not end, and the answer is left in glRisposta.
    ScriptedMsgBox box;
    box.answer(vb::No);
    premi(Qt::Key_F2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f.uscite, 4);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("FINE DI VARNIX?"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("USCITA FORZATA"));
    EXPECT_EQ(box.calls[0].style, 308);
    EXPECT_EQ(fini, 0);
    EXPECT_EQ(glRisposta, vb::No);

    // Adding Shift to Ctrl+Alt still takes the forced-exit path, and a Yes now runs the
    // program-end handler once.
    box.answer(vb::Yes);
    premi(Qt::Key_F2, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(fini, 1);
}

TEST_F(TastiFunzioneTest, CtrlF8MarksAndUnmarksTheCaption)
{
    // The first Ctrl+F8 saves the caption in glTitoloSalvato and shows the object name followed by
    // " !". The second puts the saved caption back.
    premi(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("GesDist !"));
    EXPECT_EQ(glTitoloSalvato, QStringLiteral("GESTIONE DISTINTE"));
    premi(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("GESTIONE DISTINTE"));

    // One saved caption for the whole program.
    glTitoloSalvato = QStringLiteral("ALTRA");
    // This window never saved ALTRA, yet the press shows it, so the caption put back is the one
    // held program-wide.
    f.setWindowTitle(QStringLiteral("PROPRIA!"));
    premi(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ALTRA"));

    // No border, no change.
    f.setWindowFlag(Qt::FramelessWindowHint, true);
    // Changing window flags hides a Qt window, so it is shown, activated and focused again before
    // the key. With no border, Ctrl+F8 leaves the caption as it was.
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.campo->setFocus();
    premi(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ALTRA"));
}

TEST_F(TastiFunzioneTest, ModifierFlagsFileSearchAndAssistanceFallback)
{
    RecordingLauncher launcher;
    premi(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(glTastoCtrl);
    EXPECT_TRUE(glTastoShift);
    EXPECT_FALSE(glTastoAlt);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].kind, LaunchRequest::Open);
    EXPECT_EQ(launcher.requests[0].program, QStringLiteral("/"));

    // No PDF printer: the picture is taken, then a new mail message opens.
    int catture = -1;
    // Only the capture service is given, and it stores the number it receives. glEsito starts at 5
    // so the check below shows that Ctrl+1 resets it to 0.
    ImpostaServiziTasti({[&](int finestra) { catture = finestra; }, {}, {}});
    gmStampantePdf.clear();
    glEsito = 5;
    premi(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(catture, 1);
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[1].program, QStringLiteral("mailto:") + QLatin1String(kIndirizzoAssistenza));
    EXPECT_EQ(glEsito, 0);

    // With the printer the request is sent; a request that fails falls back to the message.
    gmStampantePdf = QStringLiteral("PDF");
    gmPdfNomeFile = QStringLiteral("a.pdf");
    gmPdfCartella = QStringLiteral("/tmp/");
    int inviate = 0;
    // Now only the send service is set, and it reports failure. It is called once, and the
    // fallback mail message makes the third launcher request.
    ImpostaServiziTasti({{}, [&](int) { ++inviate; return false; }, {}});
    premi(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(inviate, 1);
    EXPECT_EQ(launcher.requests.size(), 3u);
    ImpostaServiziTasti({});
    gmStampantePdf.clear();
}

} // namespace
