// The form base's event model: queued focus items in the order the handlers expect, the skip
// flag, key preview, clicks waiting on the drain, the simulated Tab, and a safe teardown.
#include "common/Seams.h"
#include "common/KeyInput.h"
#include "platform/ErroreNumerato.h"
#include "platform/FormBase.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

using tastiera::pump;

int vivi = 0; // recorders alive: a hook running after teardown would find 0

class Registro : public FormBase {
public:
    explicit Registro(QWidget *parent = nullptr) : FormBase(parent)
    {
        ++vivi;
        auto *layout = new QVBoxLayout(this);
        for (const char *nome : {"A", "B", "C"}) {
            auto *e = new QLineEdit(this);
            e->setObjectName(nome);
            layout->addWidget(e);
            addField(e);
            campi.push_back(e);
        }
        combo = new QComboBox(this);
        combo->setObjectName("combo");
        combo->addItems({"x", "y"});
        layout->addWidget(combo);
        addCombo(combo);
        ok = new QPushButton("OK", this);
        ok->setObjectName("ok");
        esci = new QPushButton("ESCI", this);
        esci->setObjectName("esci");
        layout->addWidget(ok);
        layout->addWidget(esci);
        addButton(ok);
        addButton(esci, true);
    }
    ~Registro() override { --vivi; }

    std::vector<QLineEdit *> campi;
    QComboBox *combo;
    QPushButton *ok;
    QPushButton *esci;
    std::vector<std::string> log;
    std::function<void(QWidget *)> suLost;
    std::function<void(QWidget *)> suGot;
    std::function<void(int &)> suKeyDown;
    std::function<void(int &)> suKeyPress;
    std::function<void(QLineEdit *)> suChange;

    using FormBase::noteFailedCheck;
    void registra(QLineEdit *e) { addField(e); }

protected:
    void annota(const char *cosa, QWidget *w, bool skipped)
    {
        ASSERT_GT(vivi, 0);
        log.push_back(std::string(cosa) + " " + w->objectName().toStdString() + (skipped ? " [skip]" : ""));
    }
    void GotFocus(QWidget *w, bool skipped) override
    {
        annota("Got", w, skipped);
        if (suGot)
            suGot(w);
    }
    void LostFocus(QWidget *w, bool skipped) override
    {
        annota("Lost", w, skipped);
        if (suLost)
            suLost(w);
    }
    void KeyDown(int &keyCode, int shift) override
    {
        log.push_back("KeyDown " + std::to_string(keyCode) + "/" + std::to_string(shift));
        if (suKeyDown)
            suKeyDown(keyCode);
    }
    void KeyPress(QWidget *, int &keyAscii) override
    {
        log.push_back("KeyPress " + std::to_string(keyAscii));
        if (suKeyPress)
            suKeyPress(keyAscii);
    }
    void Click(QAbstractButton *b) override { log.push_back("Click " + b->objectName().toStdString()); }
    void Change(QLineEdit *e) override
    {
        if (suChange)
            suChange(e);
    }
};

struct Finestra {
    Registro f;
    Finestra(int campoIniziale = 0)
    {
        f.show();
        f.activateWindow();
        f.campi[size_t(campoIniziale)]->setFocus();
        pump();
        f.log.clear();
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST(FormBase, FocusItemsRunAfterQtsFocusChangeInOrder)
{
    Finestra w;
    QTest::keyClick(w.f.campi[0], Qt::Key_Tab);
    EXPECT_TRUE(w.f.log.empty()); // nothing runs inside the focus change itself
    EXPECT_EQ(QApplication::focusWidget(), w.f.campi[1]);
    pump();
    EXPECT_EQ(w.f.log, (Log{"Lost A", "Got B"}));

    // A handler that moves the focus: its items come after the ones already waiting.
    w.f.log.clear();
    w.f.suLost = [&](QWidget *x) {
        if (x == w.f.campi[1])
            w.f.campi[0]->setFocus();
    };
    QTest::keyClick(w.f.campi[1], Qt::Key_Tab);
    pump();
    EXPECT_EQ(w.f.log, (Log{"Lost B", "Got C", "Lost C", "Got A"}));
}

TEST(FormBase, SkipFlagIsConsumedByTheNextEventOfAnyControl)
{
    Finestra w(2);
    w.f.setSkipFlag(true);
    QTest::keyClick(w.f.campi[2], Qt::Key_Tab); // C -> combo
    pump();
    QTest::keyClick(w.f.combo, Qt::Key_Tab);    // combo -> OK
    pump();
    EXPECT_EQ(w.f.log, (Log{"Lost C [skip]", "Got combo", "Lost combo", "Got ok"}));

    w.f.log.clear();
    w.f.setSkipFlag(true);
    w.f.campi[0]->setFocus(); // OK -> A: the button's Lost consumes it
    pump();
    EXPECT_EQ(w.f.log, (Log{"Lost ok [skip]", "Got A"}));
    EXPECT_FALSE(w.f.skipFlag());
}

TEST(FormBase, ActivationChangesAreNoFocusMoves)
{
    Finestra w;
    QWidget altra;
    altra.show();
    altra.activateWindow();
    pump();
    w.f.activateWindow();
    pump();
    EXPECT_TRUE(w.f.log.empty());

    // A move made while another window is active shows up when the window comes back.
    altra.activateWindow();
    pump();
    w.f.campi[2]->setFocus();
    pump();
    w.f.activateWindow();
    pump();
    EXPECT_EQ(w.f.log, (Log{"Lost A", "Got C"}));
}

TEST(FormBase, PressOnLeaveButtonSkipsTheFieldBeingLeft)
{
    for (bool lascia : {false, true}) {
        SCOPED_TRACE(lascia ? "leave button" : "plain button");
        Finestra w;
        QPushButton *b = lascia ? w.f.esci : w.f.ok;
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        pump();
        QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
        pump();
        const std::string nome = b->objectName().toStdString();
        EXPECT_EQ(w.f.log, (Log{lascia ? "Lost A [skip]" : "Lost A", "Got " + nome, "Click " + nome}));
    }
}

TEST(FormBase, ClickWaitsForTheDrainAndIsDroppedWhenACheckFailed)
{
    for (bool fallisce : {false, true}) {
        SCOPED_TRACE(fallisce ? "check fails" : "check passes");
        Finestra w;
        w.f.suLost = [&](QWidget *x) {
            if (fallisce && x == w.f.campi[0]) {
                w.f.noteFailedCheck();
                w.f.setSkipFlag(true);
                w.f.campi[0]->setFocus();
            }
        };
        // Press and release with no turn of the loop in between, as a quick click can come.
        QTest::mouseClick(w.f.ok, Qt::LeftButton, {}, w.f.ok->rect().center());
        pump();
        if (fallisce)
            EXPECT_EQ(w.f.log, (Log{"Lost A", "Got ok [skip]", "Lost ok", "Got A"}));
        else
            EXPECT_EQ(w.f.log, (Log{"Lost A", "Got ok", "Click ok"}));
    }
}

TEST(FormBase, KeyPreviewWithVirtualKeysCommonKeysFirstAndTransformedCharacters)
{
    Finestra w;
    std::vector<std::string> comuni;
    auto precedente = FormBase::setCommonKeyHandler([&](FormBase *form, int key, int shift) {
        EXPECT_EQ(form, &w.f);
        comuni.push_back(std::to_string(key) + "/" + std::to_string(shift));
        w.f.log.push_back("common");
    });
    QTest::keyClick(w.f.campi[0], Qt::Key_F4, Qt::ShiftModifier | Qt::ControlModifier);
    // The modifiers are keys of their own, as the windows have always seen them.
    EXPECT_EQ(w.f.log, (Log{"common", "KeyDown 16/1", "common", "KeyDown 17/3", "common", "KeyDown 115/3"}));
    EXPECT_EQ(comuni.back(), "115/3");

    // Transformed: typed as the new character; swallowed: not typed at all.
    w.f.log.clear();
    w.f.suKeyPress = [](int &k) { k = k == 'a' ? 'Z' : k == 'x' ? 0 : k; };
    for (char c : {'a', 'x', '1'})
        QTest::keyClick(w.f.campi[0], c);
    EXPECT_EQ(w.f.campi[0]->text().toStdString(), "Z1");
    EXPECT_EQ(w.f.log, (Log{"common", "KeyDown 65/0", "KeyPress 97", "common", "KeyDown 88/0", "KeyPress 120",
                            "common", "KeyDown 49/0", "KeyPress 49"}));

    // Ctrl+letter reaches KeyPress as its control character; KeyDown setting 0 stops the key.
    w.f.log.clear();
    QTest::keyClick(w.f.campi[0], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.f.log.back(), "KeyPress 22");
    w.f.suKeyDown = [](int &k) { k = 0; };
    QTest::keyClick(w.f.campi[0], '7');
    EXPECT_EQ(w.f.campi[0]->text().toStdString().back(), '1');
    FormBase::setCommonKeyHandler(precedente);
}

TEST(FormBase, KeyTypedBeforeTheDrainIsDroppedWhenTheFocusWentBack)
{
    Finestra w;
    w.f.suLost = [&](QWidget *x) {
        if (x == w.f.campi[0]) {
            w.f.setSkipFlag(true);
            w.f.campi[0]->setFocus();
        }
    };
    QTest::keyClick(w.f.campi[0], Qt::Key_Tab);
    QTest::keyClick(w.f.campi[1], '5');
    pump();
    EXPECT_TRUE(w.f.campi[1]->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.f.campi[0]);
}

TEST(FormBase, SimulatedTabStaysInTheFormAndSkipsUnusableControls)
{
    // The form inside another window, as in the main window's child area.
    QWidget esterno;
    auto *layout = new QVBoxLayout(&esterno);
    auto *fuori = new QLineEdit(&esterno);
    layout->addWidget(fuori);
    auto *f = new Registro(&esterno);
    f->setWindowFlags(Qt::Widget);
    layout->addWidget(f);
    esterno.show();
    esterno.activateWindow();
    f->campi[1]->setEnabled(false);
    f->combo->hide();
    f->campi[0]->setFocus();
    pump();

    std::vector<QWidget *> visitati;
    for (int i = 0; i < 5; ++i) {
        f->sendTab();
        EXPECT_EQ(QApplication::focusWidget(), visitati.empty() ? f->campi[0] : visitati.back()); // queued
        pump();
        visitati.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visitati, (std::vector<QWidget *>{f->campi[2], f->ok, f->esci, f->campi[0], f->campi[2]}));
}

TEST(FormBase, TeardownWithPendingItemsRunsNoHandler)
{
    auto *f = new Registro;
    f->show();
    f->activateWindow();
    f->campi[0]->setFocus();
    pump();
    QTest::keyClick(f->campi[0], Qt::Key_Tab); // items queued, not yet drained
    delete f;
    pump();
    EXPECT_EQ(vivi, 0);
}

// A run-time error escaping a handler stops at the event dispatch: one box with its number and
// description (none without a number), and the window's later focus changes and clicks still run.
TEST(FormBase, AnErrorEscapingAHandlerIsShownAndTheWindowGoesOn)
{
    ScriptedMsgBox box;
    Finestra w;
    w.f.suLost = [&](QWidget *x) {
        if (x == w.f.campi[0])
            throw ErroreNumerato(13, "Tipo non corrispondente");
        if (x == w.f.campi[1])
            throw std::runtime_error("guasto");
    };
    QTest::keyClick(w.f.campi[0], Qt::Key_Tab);
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].title, "QUORVAN -ERRORE N. 13");
    EXPECT_EQ(box.calls[0].text, "Tipo non corrispondente");
    EXPECT_EQ(box.calls[0].style, vb::Critical);
    QTest::keyClick(w.f.campi[1], Qt::Key_Tab);
    pump();
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[1].title, "QUORVAN -ERRORE");
    EXPECT_EQ(box.calls[1].text, "guasto");
    w.f.suLost = nullptr;
    QTest::keyClick(w.f.campi[2], Qt::Key_Tab);
    pump();
    tastiera::clic(w.f.ok);
    EXPECT_EQ(w.f.log, (Log{"Lost A", "Got B", "Lost B", "Got C", "Lost C", "Got combo", "Lost combo", "Got ok",
                            "Click ok"}));
    EXPECT_EQ(box.calls.size(), 2u);
}

namespace {

// The form as a child of a main window with a menu bar, as the program's windows are.
struct Principale {
    QMainWindow main;
    QMdiArea *area = new QMdiArea;
    Registro *f = new Registro;
    QMdiSubWindow *cornice = nullptr;
    int menu = 0; // times the menu bar's "&Esci" ran
    Principale()
    {
        main.setCentralWidget(area);
        QAction *esci = main.menuBar()->addAction("&Esci");
        QObject::connect(esci, &QAction::triggered, [this] { ++menu; });
        main.menuBar()->addMenu("&Distinte")->addAction("voce");
        cornice = area->addSubWindow(f);
        main.resize(600, 400);
        main.show();
        main.activateWindow();
        cornice->showNormal();
        cornice->resize(300, 250);
        f->campi[0]->setFocus();
        pump();
        f->log.clear();
    }
};

// A full field moves on as the program's fields do.
void avanzaSePieno(Registro &f)
{
    f.suChange = [&f](QLineEdit *e) {
        if (LimiteDigitazione(e) > 0 && e->text().size() == LimiteDigitazione(e))
            f.sendTab();
    };
}

} // namespace

TEST(FormBase, WindowOperationsMenusAndHiddenPanelsMoveNothing)
{
    Principale p;
    Registro &f = *p.f;
    // The frame taking the focus while the child is maximised and restored, then handing it to
    // the first control.
    p.cornice->setFocus(Qt::MouseFocusReason);
    p.cornice->showMaximized();
    pump();
    f.campi[0]->setFocus(Qt::TabFocusReason);
    pump();
    p.cornice->setFocus(Qt::MouseFocusReason);
    p.cornice->showNormal();
    pump();
    if (QApplication::focusWidget() == p.cornice) // not yet given back on showing again
        f.campi[2]->setFocus(Qt::TabFocusReason);
    pump();
    EXPECT_EQ(QApplication::focusWidget(), f.campi[0]); // back where it was
    // The main window maximised and restored, the menu bar taking the keyboard.
    p.main.showMaximized();
    pump();
    p.main.showNormal();
    pump();
    p.main.menuBar()->setFocus(Qt::MenuBarFocusReason);
    pump();
    f.campi[0]->setFocus(Qt::MenuBarFocusReason);
    pump();
    EXPECT_TRUE(f.log.empty()) << f.log.front();

    // A control inside a hidden panel that gets the focus (as a frame handing the focus on may
    // give it) hands it to the next one in sight; it is neither entered nor left.
    auto *pannello = new QWidget(&f);
    auto *nascosto = new QLineEdit(pannello);
    nascosto->setObjectName("nascosto");
    f.registra(nascosto);
    pannello->hide();
    f.setTabOrder(f.campi[1], nascosto);
    f.setTabOrder(nascosto, f.campi[2]);
    f.campi[1]->setFocus();
    pump();
    f.log.clear();
    nascosto->setFocus();
    pump();
    EXPECT_EQ(QApplication::focusWidget(), f.campi[2]);
    EXPECT_EQ(f.log, (Log{"Lost B", "Got C"}));
}

TEST(FormBase, AWindowShownAgainKeepsItsFocusAndSelectionAndEntersAControlFocusedBeforeShowing)
{
    Principale p;
    Registro &f = *p.f;
    // Hidden and shown again, as a main window maximised or restored does to its children: Qt
    // hands the focus on meanwhile, but the field keeps it, its selection too, and nothing runs.
    f.campi[0]->setText(" ");
    f.campi[0]->selectAll();
    p.cornice->hide();
    pump();
    p.cornice->show();
    pump();
    EXPECT_EQ(QApplication::focusWidget(), f.campi[0]);
    EXPECT_EQ(f.campi[0]->selectedText(), QStringLiteral(" "));
    EXPECT_TRUE(f.log.empty()) << f.log.front();
    QTest::keyClick(f.campi[0], Qt::Key_0);
    EXPECT_EQ(f.campi[0]->text(), QStringLiteral("0")); // typed over the blank, not after it

    // A new child whose control takes the focus before the child is shown: entered once it shows.
    auto *nuova = new Registro;
    QMdiSubWindow *cornice = p.area->addSubWindow(nuova);
    nuova->campi[1]->setFocus();
    cornice->show();
    pump();
    EXPECT_EQ(nuova->log, (Log{"Got B"}));
}

TEST(FormBase, AHiddenOrClosedWindowRunsNothingItHadQueued)
{
    for (bool chiusa : {false, true}) {
        SCOPED_TRACE(chiusa ? "closed" : "hidden");
        Finestra w;
        QTest::keyClick(w.f.campi[0], Qt::Key_Tab); // Lost A, Got B queued
        w.f.sendTab();
        if (chiusa)
            w.f.close();
        else
            w.f.hide();
        pump();
        EXPECT_TRUE(w.f.log.empty());
        EXPECT_EQ(w.f.focusWidget(), w.f.campi[1]); // the queued Tab went with the rest
    }
}

TEST(FormBase, AFullFieldMovesOnBeforeTheNextKey)
{
    Finestra w;
    avanzaSePieno(w.f);
    w.f.campi[0]->setMaxLength(2);
    w.f.campi[1]->setMaxLength(2);
    // A burst of keys, none of the queued work run in between.
    for (char c : {'0', '1', '0', '2', '7'})
        QTest::keyClick(QApplication::focusWidget(), c);
    pump();
    EXPECT_EQ(w.f.campi[0]->text().toStdString(), "01");
    EXPECT_EQ(w.f.campi[1]->text().toStdString(), "02");
    EXPECT_EQ(w.f.campi[2]->text().toStdString(), "7");
    Log fuoco;
    for (const std::string &voce : w.f.log)
        if (voce.rfind("Lost", 0) == 0 || voce.rfind("Got", 0) == 0)
            fuoco.push_back(voce);
    EXPECT_EQ(fuoco, (Log{"Lost A", "Got B", "Lost B", "Got C"}));

    // A key typed while a check that passes moves the focus on lands where the focus went.
    w.f.log.clear();
    w.f.campi[0]->setFocus();
    pump();
    w.f.campi[0]->clear();
    w.f.suLost = [&](QWidget *x) {
        if (x == w.f.campi[0])
            w.f.campi[2]->setFocus();
    };
    QTest::keyClick(w.f.campi[0], Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), '9');
    pump();
    EXPECT_EQ(w.f.campi[1]->text().toStdString(), "02");
    EXPECT_EQ(w.f.campi[2]->text().toStdString(), "79");
}

TEST(FormBase, KeysTypedWhileOneIsHandledWaitTheirTurn)
{
    Finestra w;
    avanzaSePieno(w.f);
    w.f.campi[0]->setMaxLength(2);
    // Entering a field lets pending events run (select-all waits for them): the next keys typed
    // reach the window meanwhile.
    w.f.suGot = [&](QWidget *x) {
        if (x != w.f.campi[1])
            return;
        for (char c : {'4', '5'})
            QCoreApplication::postEvent(x, new QKeyEvent(QEvent::KeyPress, c, Qt::NoModifier, QString(QChar(c))));
        QCoreApplication::processEvents();
    };
    for (char c : {'1', '2', '3'})
        QTest::keyClick(QApplication::focusWidget(), c);
    pump();
    EXPECT_EQ(w.f.campi[0]->text().toStdString(), "12");
    EXPECT_EQ(w.f.campi[1]->text().toStdString(), "345");
}

TEST(FormBase, PastedTextGoesThroughTheKeyFilterOneCharacterAtATime)
{
    Finestra w;
    avanzaSePieno(w.f);
    // Digits and the decimal comma, a full stop becoming a comma, as an amount field filters.
    w.f.suKeyPress = [](int &k) {
        if (k == '.')
            k = ',';
        if (!(k >= '0' && k <= '9') && k != ',' && k != 22)
            k = 0;
    };
    ImpostaLimiteDigitazione(w.f.campi[0], 6);
    struct Modo {
        const char *nome;
        std::function<void(QLineEdit *)> incolla;
    };
    const Modo modi[] = {
        {"Ctrl+V", [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); }},
        {"menu", [](QLineEdit *e) {
             QTimer::singleShot(0, [] {
                 auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                 ASSERT_TRUE(menu);
                 for (QAction *a : menu->actions())
                     if (a->text().startsWith("&Paste"))
                         a->trigger();
                 menu->close();
             });
             QContextMenuEvent evento(QContextMenuEvent::Keyboard, QPoint(2, 2), e->mapToGlobal(QPoint(2, 2)));
             QCoreApplication::sendEvent(e, &evento);
         }},
    };
    for (const Modo &m : modi) {
        SCOPED_TRACE(m.nome);
        w.f.campi[0]->setFocus();
        w.f.campi[0]->setText("1");
        w.f.campi[0]->selectAll();
        pump();
        w.f.log.clear();
        QApplication::clipboard()->setText("xyz98.7,54abc");
        m.incolla(w.f.campi[0]);
        // One field's worth, the rest dropped as typing would; then the full field moves on.
        EXPECT_EQ(w.f.campi[0]->text().toStdString(), "98,7,5");
        pump();
        EXPECT_EQ(w.f.focusWidget(), w.f.campi[1]);
        w.f.activateWindow(); // the menu's popup took the activation
        pump();
    }
}

// A character outside the basic plane reaches the key filter as one character and goes into a
// field whole or not at all, pasted or typed.
TEST(FormBase, ACharacterOutsideTheBasicPlaneIsNeverCutInTwo)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    Finestra w;
    std::vector<int> filtrati;
    w.f.suKeyPress = [&](int &k) { filtrati.push_back(k); };
    QLineEdit *campo = w.f.campi[0];
    ImpostaLimiteDigitazione(campo, 6);
    QApplication::clipboard()->setText("12345" + emoji + "x");
    QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(campo->text(), "12345" + emoji);
    EXPECT_EQ(filtrati, (std::vector<int>{22, '1', '2', '3', '4', '5', 0x1F600}));

    campo->setText("123456");
    campo->setSelection(5, 1);
    QApplication::clipboard()->setText("A" + emoji);
    QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(campo->text(), "12345A");

    // Typed: a key whose text is the emoji goes in while there is room for it.
    for (const char *prima : {"12345", "123456"}) {
        campo->setText(prima);
        campo->end(false);
        filtrati.clear();
        QKeyEvent tasto(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, emoji);
        QCoreApplication::sendEvent(campo, &tasto);
        pump();
        EXPECT_EQ(filtrati, std::vector<int>{0x1F600});
        EXPECT_EQ(campo->text(), QString(prima) + (QString(prima).size() == 5 ? emoji : QString()));
    }
    // A key typing two characters at once takes both places or none.
    campo->setText("12345");
    campo->end(false);
    QKeyEvent due(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "ab");
    QCoreApplication::sendEvent(campo, &due);
    EXPECT_EQ(campo->text(), "12345");
}

TEST(FormBase, TheWindowsOwnButtonsTakeTheirAccessKeysBeforeTheMenuBar)
{
    Principale p;
    Registro &f = *p.f;
    f.esci->setText("&Esci");
    QTest::keyClick(f.campi[0], Qt::Key_E, Qt::AltModifier);
    pump();
    EXPECT_EQ(p.menu, 0);
    // A leave button, as pressed with the mouse: the field left is not checked.
    ASSERT_GE(f.log.size(), 3u);
    EXPECT_EQ(Log(f.log.end() - 3, f.log.end()), (Log{"Lost A [skip]", "Got esci", "Click esci"}));

    // With no button of its own for the key, the menu bar has it; the field types nothing.
    f.esci->setText("ESCI");
    f.campi[0]->setFocus();
    pump();
    QTest::keyClick(f.campi[0], Qt::Key_E, Qt::AltModifier);
    pump();
    EXPECT_EQ(p.menu, 1);
    QTest::keyClick(f.campi[0], Qt::Key_G, Qt::AltModifier);
    pump();
    EXPECT_TRUE(f.campi[0]->text().isEmpty());
}

// Two captions in sight showing one key: a panel laid over the window has it before the window's
// own command, then the caption met first reading the window, whatever order they were made in.
TEST(FormBase, ASharedAccessKeyGoesToThePanelOverTheWindowThenToTheFirstReadingIt)
{
    FormBase f;
    f.resize(400, 300);
    auto *stampa = new QPushButton("&Stampa", &f);
    stampa->setGeometry(200, 10, 80, 25);
    auto *seleziona = new QPushButton("&Seleziona", &f);
    seleziona->setGeometry(100, 12, 80, 25);
    auto *basso = new QPushButton("&Basso", &f);
    basso->setGeometry(10, 200, 80, 25);
    auto *alto = new QPushButton("&Bordo", &f);
    alto->setGeometry(300, 60, 80, 25);
    auto *conferma = new QPushButton("&Conferma", &f);
    conferma->setGeometry(10, 10, 80, 25);
    auto *campo = new QLineEdit(&f);
    campo->setGeometry(10, 100, 300, 25);
    auto *pannello = new QFrame(&f);
    pannello->setGeometry(50, 90, 300, 150);
    auto *collegati = new QPushButton("&Collegati", pannello);
    collegati->setGeometry(10, 100, 80, 25);
    f.show();
    pump();

    EXPECT_EQ(FormBase::accessKeyButton(&f, Qt::Key_S), seleziona);
    EXPECT_EQ(FormBase::accessKeyButton(&f, Qt::Key_B), alto);
    EXPECT_EQ(FormBase::accessKeyButton(&f, Qt::Key_C), collegati);
    pannello->hide();
    EXPECT_EQ(FormBase::accessKeyButton(&f, Qt::Key_C), conferma);
    seleziona->setEnabled(false);
    EXPECT_EQ(FormBase::accessKeyButton(&f, Qt::Key_S), stampa);
}

// The editor of a grid's cell and the open list of a combo are no controls the window
// registered: an access key pressed there still presses its button and types nothing.
TEST(FormBase, AccessKeysWorkFromACellEditorAndFromAnOpenList)
{
    Finestra w;
    w.f.ok->setText("&OK");
    auto *griglia = new QTableView(&w.f);
    auto *modello = new QStandardItemModel(1, 1, griglia);
    griglia->setModel(modello);
    w.f.layout()->addWidget(griglia);
    griglia->show();
    pump();
    griglia->setCurrentIndex(modello->index(0, 0));
    griglia->edit(modello->index(0, 0));
    pump();
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && griglia->isAncestorOf(editor));
    w.f.log.clear();
    QTest::keyClick(editor, Qt::Key_O, Qt::AltModifier);
    pump();
    EXPECT_EQ(modello->index(0, 0).data().toString(), QString());
    ASSERT_FALSE(w.f.log.empty());
    EXPECT_EQ(w.f.log.back(), "Click ok");

    // The list of the combo open, the user on its second line.
    w.f.combo->setFocus();
    pump();
    w.f.combo->showPopup();
    pump();
    QAbstractItemView *lista = w.f.combo->view();
    ASSERT_TRUE(lista->isVisible());
    QTest::keyClick(lista, Qt::Key_Down);
    w.f.log.clear();
    QTest::keyClick(lista, Qt::Key_O, Qt::AltModifier);
    pump();
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(w.f.combo->currentText(), "y");
    ASSERT_FALSE(w.f.log.empty());
    EXPECT_EQ(w.f.log.back(), "Click ok");
}

// The user goes to another window and comes back: the window's own code, run as it becomes
// active, does not take the focus from where the user left it; the next key goes there.
TEST(FormBase, AWindowActiveAgainGivesTheFocusBackWhereTheUserLeftIt)
{
    Finestra w;
    w.f.campi[0]->setText("CODICE");
    w.f.campi[1]->setText("ROSSI");
    w.f.campi[1]->setFocus();
    pump();
    w.f.campi[1]->setCursorPosition(5);
    // As the client card does on every activation: the focus to the first field, selected.
    struct Attivazione : QObject {
        Registro *f;
        bool digitaSubito = false; // a key typed right after the window's code has run
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::WindowActivate)
                QMetaObject::invokeMethod(
                    f,
                    [this] {
                        f->campi[0]->setFocus();
                        f->campi[0]->selectAll();
                        if (digitaSubito)
                            QCoreApplication::postEvent(f->campi[0],
                                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, "o"));
                    },
                    Qt::QueuedConnection);
            return false;
        }
    } attivazione;
    attivazione.f = &w.f;
    w.f.installEventFilter(&attivazione);
    pump();
    w.f.log.clear();

    QWidget altra;
    altra.show();
    altra.activateWindow();
    pump();
    w.f.activateWindow();
    pump();
    EXPECT_EQ(QApplication::focusWidget(), w.f.campi[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I);
    pump();
    EXPECT_EQ(w.f.campi[0]->text(), "CODICE");
    EXPECT_EQ(w.f.campi[1]->text(), "ROSSIi");
    EXPECT_EQ(w.f.log, (Log{"KeyDown 73/0", "KeyPress 105"})); // nothing was left or entered

    // A key typed as soon as the window's code has run lands there too.
    attivazione.digitaSubito = true;
    altra.activateWindow();
    pump();
    w.f.activateWindow();
    pump();
    EXPECT_EQ(w.f.campi[0]->text(), "CODICE");
    EXPECT_EQ(w.f.campi[1]->text(), "ROSSIio");
    w.f.removeEventFilter(&attivazione);
}

namespace {
// The rule that takes a key as the move a full field already made, reached without a window.
struct RegolaDellaMossa : FormBase {
    using FormBase::KeyAfterMove;
    using FormBase::keyAfterMove;
    using FormBase::MoveMade;
    using FormBase::Role;
};
} // namespace

TEST(FormBase, TheKeyAfterAFullFieldMovedOnIsThatMoveOnlyWhenItIsATabOrAnEnterWhereEnterMovesOn)
{
    using R = RegolaDellaMossa;
    using Esito = R::KeyAfterMove;
    using Ruolo = R::Role;
    // Widgets only as identities: the rule compares pointers and touches none.
    QWidget lasciato, raggiunto;
    const std::optional<R::MoveMade> mossa = R::MoveMade{&lasciato};
    const std::optional<R::MoveMade> nessuna;
    const std::optional<R::MoveMade> lasciatoChiuso = R::MoveMade{nullptr};
    struct Caso {
        const char *cosa;
        const std::optional<R::MoveMade> &mossa;
        int tasto;
        Qt::KeyboardModifiers modificatori;
        const QWidget *ora;
        Ruolo ruolo;
        Esito atteso;
    };
    const Qt::KeyboardModifiers nulla = Qt::NoModifier;
    const Caso casi[] = {
        {"no move made", nessuna, Qt::Key_Tab, nulla, &raggiunto, Ruolo::Field, Esito::Other},
        {"Tab in a field", mossa, Qt::Key_Tab, nulla, &raggiunto, Ruolo::Field, Esito::TheMove},
        {"Tab on a button", mossa, Qt::Key_Tab, nulla, &raggiunto, Ruolo::Button, Esito::TheMove},
        {"Tab on another control", mossa, Qt::Key_Tab, nulla, &raggiunto, Ruolo::Other, Esito::TheMove},
        {"Enter in a field", mossa, Qt::Key_Return, nulla, &raggiunto, Ruolo::Field, Esito::TheMove},
        {"keypad Enter in a combo", mossa, Qt::Key_Enter, Qt::KeypadModifier, &raggiunto, Ruolo::Combo, Esito::TheMove},
        {"Enter on a button presses it", mossa, Qt::Key_Return, nulla, &raggiunto, Ruolo::Button, Esito::Other},
        {"Enter on a leave button", mossa, Qt::Key_Return, nulla, &raggiunto, Ruolo::LeaveButton, Esito::Other},
        {"Enter on another control", mossa, Qt::Key_Return, nulla, &raggiunto, Ruolo::Other, Esito::Other},
        {"a check sent the focus back", mossa, Qt::Key_Tab, nulla, &lasciato, Ruolo::Field, Esito::Other},
        {"focus outside the controls", mossa, Qt::Key_Tab, nulla, nullptr, Ruolo::Other, Esito::Other},
        {"the field left is gone", lasciatoChiuso, Qt::Key_Tab, nulla, &raggiunto, Ruolo::Field, Esito::TheMove},
        {"Shift+Tab", mossa, Qt::Key_Backtab, Qt::ShiftModifier, &raggiunto, Ruolo::Field, Esito::Other},
        {"Tab with Shift", mossa, Qt::Key_Tab, Qt::ShiftModifier, &raggiunto, Ruolo::Field, Esito::Other},
        {"Ctrl+Tab", mossa, Qt::Key_Tab, Qt::ControlModifier, &raggiunto, Ruolo::Field, Esito::Other},
        {"Alt+Enter", mossa, Qt::Key_Return, Qt::AltModifier, &raggiunto, Ruolo::Field, Esito::Other},
        {"a character", mossa, Qt::Key_7, nulla, &raggiunto, Ruolo::Field, Esito::Other},
        {"Shift alone", mossa, Qt::Key_Shift, Qt::ShiftModifier, &raggiunto, Ruolo::Field, Esito::ModifierAlone},
        {"Ctrl alone", mossa, Qt::Key_Control, Qt::ControlModifier, &raggiunto, Ruolo::Field, Esito::ModifierAlone},
        {"AltGr alone", mossa, Qt::Key_AltGr, nulla, &raggiunto, Ruolo::Field, Esito::ModifierAlone},
        {"Caps Lock", mossa, Qt::Key_CapsLock, nulla, &raggiunto, Ruolo::Field, Esito::ModifierAlone},
        {"Num Lock with the focus outside", mossa, Qt::Key_NumLock, Qt::KeypadModifier, nullptr, Ruolo::Other, Esito::ModifierAlone},
        {"Shift alone back in the field left", mossa, Qt::Key_Shift, Qt::ShiftModifier, &lasciato, Ruolo::Field, Esito::ModifierAlone},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(R::keyAfterMove(c.mossa, c.tasto, c.modificatori, c.ora, c.ruolo), c.atteso) << c.cosa;
}
