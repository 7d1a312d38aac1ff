// The entry-field cycle driven the way a user drives it: one key or one mouse step at a time,
// with the event loop turning in between.
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "shell/EntryForm.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using namespace tastiera;

// Put into glColoreRicerca before each run and painted on T3 and T5; scenarios L2 and L3 show F4
// opens a lookup only in fields with this background.
constexpr qint32 kColoreRicerca = 255 | (255 << 8) | (192 << 16);

// T1 day, T2 month (12 asks a question; No goes back to the day), combo, T3 client (lookup, 123
// known), T4 name (BAD fails), T5 causal (lookup, padded to 3 digits), T6 disabled and hidden,
// T7 amount; Add checks 1, 2, 3, 5, 7; Exit leaves the card.
class ProvaForm : public EntryForm {
public:
    ProvaForm()
    {
        auto *layout = new QVBoxLayout(this);
        // Sized 8 so Txt[1]..Txt[7] match T1..T7; slot 0 stays null and lunghezze[0] is never
        // read.
        Txt.assign(8, nullptr);
        const int lunghezze[8] = {0, 2, 2, 7, 35, 3, 14, 16};
        for (int i = 1; i <= 7; ++i) {
            Txt[i] = new QLineEdit(this);
            Txt[i]->setObjectName(QStringLiteral("T%1").arg(i));
            ImpostaLimiteDigitazione(Txt[i], lunghezze[i]);
            layout->addWidget(Txt[i]);
            // The combo is laid out right after T2, so the order runs T1, T2, combo, T3; K5 and N4
            // expect the focus on it after the month.
            if (i == 2) {
                cmb = new QComboBox(this);
                cmb->addItems({" ", "ALFA", "BETA"});
                layout->addWidget(cmb);
            }
        }
        // T6 is disabled and hidden so N2 can show the cycle skipping it.
        Txt[6]->setEnabled(false);
        Txt[6]->hide();
        ImpostaColoreSfondo(Txt[3], kColoreRicerca);
        ImpostaColoreSfondo(Txt[5], kColoreRicerca);
        add = new QPushButton(QStringLiteral("&AGGIUNGI"), this);
        esci = new QPushButton(QStringLiteral("&USCITA"), this);
        layout->addWidget(add);
        layout->addWidget(esci);
        // Exit is registered with true and Add without; in E5 and E6 a click on Exit closes the
        // card with no check run, while a click on Add first checks the wrong day.
        addCombo(cmb);
        addButton(add);
        addButton(esci, true);
        // Called after every field and button exists.
        attachFields();
    }

    QComboBox *cmb;
    QPushButton *add;
    QPushButton *esci;
    // Field indexes passed to ControllaCampo, in call order; cleared after the initial focus so
    // only the scenario's input counts.
    std::vector<int> controllati;
    int ricerche = 0;
    int aggiunte = 0;
    // Counts arrivals on T2 that were not skipped; K4 and M1 expect exactly one after a full day
    // moves on.
    int gotNormali2 = 0;
    bool uscito = false;
    // The value the lookup writes into T3; "555" is an unknown client, so by default the picked
    // value fails its check (L1).
    QString sceltaRicerca = QStringLiteral("555");
    bool ricercaModale = false;
    bool ricercaSpostaIlFuoco = false;

    using EntryForm::campoCorrente;
    using EntryForm::occupato;

protected:
    void ImpostaTipiCampo() override
    {
        // Fields 1, 2 and 5 take digits only and 7 is an amount; the rest keep the default, which
        // K1 expects to upper-case letters.
        tipiCampo[1] = tipiCampo[2] = tipiCampo[5] = TipoCifre;
        tipiCampo[7] = TipoDecimale;
    }

    void GotFocus(QWidget *control, bool skipped) override
    {
        // The combo is not one of Txt, so the current field becomes 0; K5 and N4 expect that.
        if (control == cmb)
            campoCorrente = 0;
        if (control == Txt[2] && !skipped)
            ++gotNormali2;
        EntryForm::GotFocus(control, skipped);
    }

    // A check fails by returning with glEsito still holding the field number; each path that
    // passes falls through to the final line that clears it. ErrorBoxTitleTextAndOutcome shows
    // that number becomes the box title "VARNIX - ERRORE N. <n>" and is cleared again once the
    // field is back.
    void ControllaCampo(int i) override
    {
        controllati.push_back(i);
        const QString t = Txt[i]->text().trimmed();
        glEsito = 0;
        switch (i) {
        case 1:
        case 2: {
            glEsito = i;
            const int n = t.left(2).toInt();
            // Only the first two characters count: "32" gives 32, above 31, so the day fails with
            // code 1; "13" fails the month.
            if (n < 1 || n > (i == 1 ? 31 : 12))
                return;
            // Answering anything but Yes passes the check yet sends the focus back to the day with
            // the skip flag set; Q1 expects one box with code 0 (its title is not an error title)
            // and the current field 1.
            if (i == 2 && n == 12) {
                glRisposta = MsgBox(QStringLiteral("DICEMBRE?"), vb::YesNo + vb::Question,
                                    QStringLiteral("PROVA - DOMANDA"));
                if (glRisposta != vb::Yes) {
                    setSkipFlag(true);
                    Txt[1]->setFocus();
                }
            }
            break;
        }
        case 3:
            glEsito = 3;
            // Empty or zero passes without a lookup; a positive code other than "123" fails with 3
            // (C3).
            if (t.toInt() > 0) {
                glRicercaInCorso = true;
                if (t != QLatin1String("123"))
                    return;
                Txt[4]->setText(QStringLiteral("ROSSI MARIO"));
                // C1 expects Enter on a known client to jump over the name to T5, and C2 expects
                // Tab to go on to T4.
                if (ultimoTasto == vbKey::Down) {
                    setSkipFlag(true);
                    campoCorrente = 5;
                    Txt[5]->setFocus();
                }
            }
            break;
        case 4:
            glEsito = 4;
            if (t == QLatin1String("BAD"))
                return;
            break;
        case 5:
            glEsito = 5;
            // The typed code is rewritten padded to three digits before judging it, so "7" becomes
            // "007" (K8); an empty code fails only during the final check.
            Txt[5]->setText(RiempiZeri(t, 3));
            if (t.isEmpty() && controlloFinale)
                return;
            break;
        case 7:
            glEsito = 7;
            // A zero amount fails only during the final check, so leaving T7 empty while moving
            // around is allowed (N2).
            if (controlloFinale && TestoInDouble(t) == 0)
                return;
            break;
        }
        glEsito = 0;
    }

    // ErrorBoxTitleTextAndOutcome expects this text both as the box text and in glMessaggio.
    QString TestoErrore(int codice) const override { return QStringLiteral("ERRORE %1").arg(codice); }

    void DopoControllo(int i) override
    {
        if (i != 7)
            return;
        // The rewrite runs with the busy flag on so it is not taken as typing; N1 expects "5" to
        // become "5,00".
        occupato = true;
        Txt[7]->setText(FormattaImporto(QStringLiteral("EUR"), TestoInDouble(Txt[7]->text()), "0"));
        occupato = false;
    }

    void Ricerca(int i) override
    {
        // Counts every call, so L2 and L5 can show no lookup was opened at all.
        ++ricerche;
        if (i != 3)
            return;
        // W2 uses a real dialog, accepted by a zero-delay timer once its modal loop runs, to check
        // that a modal lookup does not cause a second check of T3.
        if (ricercaModale) {
            QDialog scelta(this);
            QTimer::singleShot(0, &scelta, &QDialog::accept);
            EseguiModale(&scelta, this);
        }
        Txt[3]->setText(sceltaRicerca);
        // L7 moves the focus from inside the lookup; the scenario expects T3 not to be checked
        // then.
        if (ricercaSpostaIlFuoco)
            Txt[4]->setFocus();
    }

    void Click(QAbstractButton *b) override
    {
        if (b == add) {
            occupato = true;
            // The required fields are checked in this order with the busy flag on; A1 stops at the
            // empty causal with code 5 and A2 ends with one addition and the focus on T3.
            if (ControllaCampi({1, 2, 3, 5, 7})) {
                ++aggiunte;
                Txt[3]->setFocus();
            }
            occupato = false;
        } else if (b == esci) {
            uscito = true;
            close();
        }
    }
};

struct Campo {
    int indice;
    const char *testo;
};

struct Scenario {
    const char *id;
    int inizio;                           // field that has the focus first
    std::vector<Campo> valori;            // written before, with the busy flag on
    std::function<void(ProvaForm &)> input;
    // Boxes are compared in the order shown, each as the code parsed from its title.
    std::vector<int> riquadri;            // error codes of the boxes shown; 0 for another box
    const char *fuoco;                    // "T<n>", "cmb", "add", "closed"
    bool selezionato;                     // the focused field's whole text is selected
    std::function<void(ProvaForm &)> verifica = {};
    // Answers queued on the scripted box in order, for scenarios that ask a question.
    std::vector<int> risposte = {};
};

std::string testo(const QLineEdit *campo) { return campo->text().toStdString(); }

// Press and release go out in one QTest call with a single pump afterwards; the scenarios call
// this a quick click, as opposed to the stepwise clic.
void clicDiColpo(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    pump();
}

QString nomeFuoco(ProvaForm &f)
{
    // "closed" needs both the Exit handler to have run and the form to be hidden, so a form hidden
    // some other way does not pass as closed.
    if (f.uscito && !f.isVisible())
        return QStringLiteral("closed");
    QWidget *w = fuoco();
    if (w == f.cmb) return "cmb";
    if (w == f.add) return "add";
    if (w == f.esci) return "esci";
    for (int i = 1; i <= 7; ++i)
        if (w == f.Txt[i])
            return QStringLiteral("T%1").arg(i);
    return "none";
}

int codiceRiquadro(const MsgBoxCall &c)
{
    const QString prefisso = QStringLiteral("VARNIX - ERRORE N. ");
    // Any box whose title lacks the error prefix, such as the question in Q1, yields 0.
    return c.title.startsWith(prefisso) ? c.title.mid(prefisso.size()).toInt() : 0;
}

const std::vector<Scenario> &scenari()
{
    // Built once on first use; each entry runs on a fresh form in FocusAndCheckCycle.
    static const std::vector<Scenario> tabella = {
        {"K1 capitals in a text field", 4, {}, [](ProvaForm &) { tasti("ab1"); }, {}, "T4", false,
         [](ProvaForm &f) { EXPECT_EQ(testo(f.Txt[4]), "AB1"); }},
        {"K2 letters swallowed in a digits field", 1, {}, [](ProvaForm &) { tasti("x1"); }, {}, "T1", false,
         [](ProvaForm &f) { EXPECT_EQ(testo(f.Txt[1]), "1"); }},
        {"K3 full stop becomes the decimal comma", 7, {}, [](ProvaForm &) { tasti("12.5"); }, {}, "T7", false,
         [](ProvaForm &f) { EXPECT_EQ(testo(f.Txt[7]), "12,5"); }},
        {"K4 a full field moves on once", 1, {{2, "05"}}, [](ProvaForm &) { tasti("12"); }, {}, "T2", true,
         [](ProvaForm &f) { EXPECT_EQ(f.gotNormali2, 1); }},
        {"K5 typing across two full fields", 1, {}, [](ProvaForm &) { tasti("1205"); }, {}, "cmb", false,
         [](ProvaForm &f) {
             // "12" fills T1 and moves on, "05" fills T2 and moves on to the combo, whose GotFocus
             // sets the current field to 0.
             EXPECT_EQ(testo(f.Txt[1]), "12");
             EXPECT_EQ(testo(f.Txt[2]), "05");
             EXPECT_EQ(f.campoCorrente, 0);
         }},
        {"K6 the window writes a full field while busy", 1, {},
         [](ProvaForm &f) {
             // A full value written while busy leaves the focus on T1, while the same write in K7
             // without the flag moves to T2.
             f.occupato = true;
             f.Txt[1]->setText("12");
             f.occupato = false;
             pump();
         },
         {}, "T1", false},
        {"K7 the window writes a full field, not busy", 1, {},
         [](ProvaForm &f) {
             f.Txt[1]->setText("12");
             pump();
         },
         {}, "T2", false},
        {"K8 padding by the check does not move again", 5, {{5, "7"}}, [](ProvaForm &) { tasto(Qt::Key_Tab); },
         {}, "T7", false, [](ProvaForm &f) { EXPECT_EQ(testo(f.Txt[5]), "007"); }},
        {"K9 a wrong day typed full", 1, {}, [](ProvaForm &) { tasti("32"); }, {1}, "T1", true},
        {"E1 Enter on a right field", 1, {{1, "12"}, {2, "05"}}, [](ProvaForm &) { tasto(Qt::Key_Return); },
         {}, "T2", true},
        {"E2 wrong day and Enter", 1, {{1, "32"}}, [](ProvaForm &) { tasto(Qt::Key_Return); }, {1}, "T1", true},
        {"E3 wrong day and Tab", 1, {{1, "32"}}, [](ProvaForm &) { tasto(Qt::Key_Tab); }, {1}, "T1", true},
        {"E10 wrong day and Up", 1, {{1, "32"}}, [](ProvaForm &) { tasto(Qt::Key_Up); }, {1}, "T1", true},
        {"E4 wrong day and a click into another field", 1, {{1, "32"}}, [](ProvaForm &f) { clic(f.Txt[4]); },
         {1}, "T1", true},
        {"E5 wrong day and a stepwise click on Exit", 1, {{1, "32"}}, [](ProvaForm &f) { clic(f.esci); }, {},
         "closed", false, [](ProvaForm &f) { EXPECT_TRUE(f.controllati.empty()); }},
        {"E6 wrong day and a quick click on Exit", 1, {{1, "32"}}, [](ProvaForm &f) { clicDiColpo(f.esci); },
         {}, "closed", false},
        {"E7 wrong day and a stepwise click on Add", 1, {{1, "32"}}, [](ProvaForm &f) { clic(f.add); }, {1},
         "T1", true, [](ProvaForm &f) { EXPECT_EQ(f.aggiunte, 0); }},
        {"E8 wrong day and a quick click on Add", 1, {{1, "32"}}, [](ProvaForm &f) { clicDiColpo(f.add); }, {1},
         "T1", true, [](ProvaForm &f) { EXPECT_EQ(f.aggiunte, 0); }},
        // The corrected day moves on by itself; the Tab after it is that move, the next one leaves
        // the wrong month.
        {"E9 second error after correcting the first", 1, {{1, "32"}, {2, "13"}},
         [](ProvaForm &) {
             // Tab on "32" shows box 1 and returns to T1 with its text selected, so "12" replaces
             // it and fills the field; the first Tab after that is the move already made, and the
             // second checks "13" and shows box 2.
             tasto(Qt::Key_Tab);
             tasti("12");
             tasto(Qt::Key_Tab);
             tasto(Qt::Key_Tab);
         },
         {1, 2}, "T2", true},
        // The user presses Tab after a full field as after any other: the move is made already.
        {"M1 a Tab right after a full field moved on is that move", 1, {{2, "05"}},
         [](ProvaForm &) {
             tasti("12");
             tasto(Qt::Key_Tab);
         },
         {}, "T2", true,
         [](ProvaForm &f) {
             // Only the day is checked: the Tab does not check T2 a second time nor re-enter it.
             EXPECT_EQ(f.controllati, (std::vector<int>{1}));
             EXPECT_EQ(f.gotNormali2, 1);
         }},
        {"M2 an Enter right after a full field moved on is that move", 1, {{2, "05"}},
         [](ProvaForm &) {
             tasti("12");
             tasto(Qt::Key_Return);
         },
         {}, "T2", true, [](ProvaForm &f) { EXPECT_EQ(f.controllati, (std::vector<int>{1})); }},
        {"M3 a Tab in the same burst as the key that fills the field", 1, {{2, "05"}},
         [](ProvaForm &) {
             // No pump between the keys, so the Tab arrives in the same event batch as the key
             // that fills the field.
             QTest::keyClick(fuoco(), '1');
             QTest::keyClick(fuoco(), '2');
             QTest::keyClick(fuoco(), Qt::Key_Tab);
             pump();
         },
         {}, "T2", true, [](ProvaForm &f) { EXPECT_EQ(f.controllati, (std::vector<int>{1})); }},
        {"M4 only the first Tab is taken", 1, {{2, "05"}},
         [](ProvaForm &) {
             // The first Tab is the move already made; the second checks T2 "05" and goes to the
             // combo.
             tasti("12");
             tasto(Qt::Key_Tab);
             tasto(Qt::Key_Tab);
         },
         {}, "cmb", false, [](ProvaForm &f) { EXPECT_EQ(f.controllati, (std::vector<int>{1, 2})); }},
        {"M5 another key in between: Tab moves", 1, {{2, "05"}},
         [](ProvaForm &) {
             tasti("12");
             tasto(Qt::Key_End);
             tasto(Qt::Key_Tab);
         },
         {}, "cmb", false, [](ProvaForm &f) { EXPECT_EQ(f.controllati, (std::vector<int>{1, 2})); }},
        {"M6 a click in between: Tab moves", 1, {{2, "05"}},
         [](ProvaForm &f) {
             tasti("12");
             clic(f.Txt[2]);
             tasto(Qt::Key_Tab);
         },
         {}, "cmb", false, [](ProvaForm &f) { EXPECT_EQ(f.controllati, (std::vector<int>{1, 2})); }},
        {"M7 Shift+Tab right after a full field moved on goes back", 1, {{2, "05"}},
         [](ProvaForm &) {
             tasti("12");
             tasto(Qt::Key_Backtab, Qt::ShiftModifier);
         },
         {}, "T1", true},
        {"M8 a wrong full field is back: the Tab after the box checks it again", 1, {},
         [](ProvaForm &) {
             // Filling T1 with "32" checks it and shows box 1; the Tab after the box checks it
             // again and shows a second box 1.
             tasti("32");
             tasto(Qt::Key_Tab);
         },
         {1, 1}, "T1", true},
        {"TA Tab and a key in one burst", 1, {{1, "32"}, {2, "05"}},
         [](ProvaForm &) {
             // The Tab is refused because the day is wrong, and the '5' typed after it stays in
             // T1, so T2 keeps "05".
             QTest::keyClick(fuoco(), Qt::Key_Tab);
             QTest::keyClick(fuoco(), '5');
             pump();
         },
         {1}, "T1", true, [](ProvaForm &f) { EXPECT_EQ(testo(f.Txt[2]), "05"); }},
        {"N1 Enter in the last field goes to the button", 7, {{7, "5"}}, [](ProvaForm &) { tasto(Qt::Key_Return); },
         {}, "add", false, [](ProvaForm &f) { EXPECT_EQ(testo(f.Txt[7]), "5,00"); }},
        {"N2 Up rings past the first field and skips the disabled one", 1, {{1, "12"}, {5, "009"}},
         [](ProvaForm &) {
             // The first Up checks T1 "12" and rings to T7; the second checks the empty T7, which
             // passes outside the final check, skips the disabled T6 and lands on T5 with "009"
             // selected.
             tasto(Qt::Key_Up);
             tasto(Qt::Key_Up);
         },
         {}, "T5", true},
        {"N3 Down rings from the last field to the first", 7, {{1, "12"}}, [](ProvaForm &) { tasto(Qt::Key_Down); },
         {}, "T1", true},
        {"N4 Enter to the combo", 2, {{2, "05"}}, [](ProvaForm &) { tasto(Qt::Key_Return); }, {}, "cmb", false,
         [](ProvaForm &f) { EXPECT_EQ(f.campoCorrente, 0); }},
        {"N5 a click into a field selects it", 1, {{1, "12"}, {2, "05"}}, [](ProvaForm &f) { clic(f.Txt[2]); },
         {}, "T2", true},
        // A cleared card's fields hold one blank: typed after a click it must not take a place.
        {"P1 a click into the field holding its placeholder, then typing", 2, {{1, "12"}, {2, " "}},
         [](ProvaForm &f) {
             // The field holds one blank standing for empty; the typed "05" must replace it, fill
             // the field and move to the combo.
             clic(f.Txt[2]);
             tasti("05");
         },
         {}, "cmb", false, [](ProvaForm &f) { EXPECT_EQ(testo(f.Txt[2]), "05"); }},
        {"P2 a click into another field holding its placeholder, then typing", 1, {{1, "12"}, {2, " "}},
         [](ProvaForm &f) {
             clic(f.Txt[2]);
             tasti("05");
         },
         {}, "cmb", false, [](ProvaForm &f) { EXPECT_EQ(testo(f.Txt[2]), "05"); }},
        {"C1 a check that jumps passes the name over", 3, {{3, "123"}, {5, "009"}},
         [](ProvaForm &) { tasto(Qt::Key_Return); }, {}, "T5", true,
         [](ProvaForm &f) {
             // The name is written by the check and passed over, so it is never checked nor left
             // selected.
             EXPECT_EQ(testo(f.Txt[4]), "ROSSI MARIO");
             EXPECT_EQ(f.controllati, (std::vector<int>{3}));
             EXPECT_FALSE(f.Txt[4]->hasSelectedText());
         }},
        {"C2 a known client left with Tab", 3, {{3, "123"}}, [](ProvaForm &) { tasto(Qt::Key_Tab); }, {}, "T4",
         true},
        {"C3 an unknown client", 3, {{3, "555"}}, [](ProvaForm &) { tasto(Qt::Key_Return); }, {3}, "T3", true},
        {"L1 a picked value is checked when the field is left, as a typed one", 3, {},
         [](ProvaForm &) {
             // F4 writes the default "555" into T3; the Tab checks it as if typed and shows box 3.
             tasto(Qt::Key_F4);
             tasto(Qt::Key_Tab);
         },
         {3}, "T3", true, [](ProvaForm &f) { EXPECT_EQ(testo(f.Txt[3]), "555"); }},
        {"L6 a picked known client left with Enter fills the name and jumps, as a typed one", 3, {{5, "009"}},
         [](ProvaForm &f) {
             f.sceltaRicerca = QStringLiteral("123");
             tasto(Qt::Key_F4);
             tasto(Qt::Key_Return);
         },
         {}, "T5", true,
         [](ProvaForm &f) {
             // Enter after a picked "123" takes the same path as a typed one: name filled, jump to
             // T5, one check.
             EXPECT_EQ(testo(f.Txt[4]), "ROSSI MARIO");
             EXPECT_EQ(f.controllati, (std::vector<int>{3}));
         }},
        {"L7 a lookup that moves on itself passes the field it left over", 3, {{4, "VERDI"}},
         [](ProvaForm &f) {
             // The lookup itself moves the focus to T4; the move does not check T3.
             f.ricercaSpostaIlFuoco = true;
             tasto(Qt::Key_F4);
         },
         {}, "T4", true, [](ProvaForm &f) { EXPECT_TRUE(f.controllati.empty()); }},
        {"L2 F4 in a white field", 1, {}, [](ProvaForm &) { tasto(Qt::Key_F4); }, {}, "T1", false,
         [](ProvaForm &f) { EXPECT_EQ(f.ricerche, 0); }},
        {"L3 F4 in a lookup field opens one lookup", 5, {}, [](ProvaForm &) { tasto(Qt::Key_F4); }, {}, "T5", false,
         [](ProvaForm &f) { EXPECT_EQ(f.ricerche, 1); }},
        {"L4 double click on a lookup field", 1, {{1, "12"}},
         [](ProvaForm &f) {
             // T1 "12" passes when left, so one lookup opens and T3 keeps the focus without
             // selection.
             QTest::mouseDClick(f.Txt[3], Qt::LeftButton, {}, f.Txt[3]->rect().center());
             pump();
         },
         {}, "T3", false, [](ProvaForm &f) { EXPECT_EQ(f.ricerche, 1); }},
        {"L5 double click on a lookup field while the field left is wrong", 1, {{1, "32"}},
         [](ProvaForm &f) {
             // The wrong day keeps the focus, so the double click opens no lookup and shows box 1
             // instead.
             QTest::mouseDClick(f.Txt[3], Qt::LeftButton, {}, f.Txt[3]->rect().center());
             pump();
         },
         {1}, "T1", true, [](ProvaForm &f) { EXPECT_EQ(f.ricerche, 0); }},
        {"Q1 a question answered No sends the focus to the day", 2, {{1, "05"}, {2, "12"}},
         [](ProvaForm &) { tasto(Qt::Key_Tab); }, {0}, "T1", true,
         [](ProvaForm &f) { EXPECT_EQ(f.campoCorrente, 1); }, {vb::No}},
        {"W1 another window and back", 1, {{1, "32"}},
         [](ProvaForm &f) {
             // The other window lives only inside this lambda; losing and regaining activation
             // must not check the wrong day.
             QWidget altra;
             altra.show();
             altra.activateWindow();
             pump();
             f.activateWindow();
             pump();
         },
         {}, "T1", true, [](ProvaForm &f) { EXPECT_TRUE(f.controllati.empty()); }},
        {"W2 a real modal lookup, then Tab: the picked value is checked once", 3, {{4, "VERDI"}},
         [](ProvaForm &f) {
             // The lookup runs a real modal dialog, then Tab leaves T3 holding "123": one check,
             // and the name already filled stays.
             f.ricercaModale = true;
             f.sceltaRicerca = QStringLiteral("123");
             tasto(Qt::Key_F4);
             tasto(Qt::Key_Tab);
         },
         {}, "T4", true,
         [](ProvaForm &f) {
             EXPECT_EQ(testo(f.Txt[3]), "123");
             EXPECT_EQ(f.controllati, (std::vector<int>{3}));
         }},
        {"A1 Add stops at the first empty required field", 7, {{1, "12"}, {2, "05"}, {7, "5"}},
         [](ProvaForm &f) { clic(f.add); }, {5}, "T5", false,
         [](ProvaForm &f) { EXPECT_EQ(f.aggiunte, 0); }},
        {"A2 Add with every field right", 7, {{1, "12"}, {2, "05"}, {5, "9"}, {7, "5"}},
         [](ProvaForm &f) { clic(f.add); }, {}, "T3", false,
         [](ProvaForm &f) { EXPECT_EQ(f.aggiunte, 1); }},
        {"A3 Enter on the focused Add button adds once and moves no further", 7,
         {{1, "12"}, {2, "05"}, {5, "9"}, {7, "5"}},
         [](ProvaForm &f) {
             // The first Enter checks and formats T7 and moves to Add; the second presses Add,
             // which adds once and sends the focus to T3.
             tasto(Qt::Key_Return);
             EXPECT_EQ(fuoco(), f.add);
             tasto(Qt::Key_Return);
         },
         {}, "T3", false, [](ProvaForm &f) { EXPECT_EQ(f.aggiunte, 1); }},
    };
    return tabella;
}

} // namespace

TEST(EntryForm, FocusAndCheckCycle)
{
    // Each scenario gets reset globals, its own scripted box and a form scoped to one iteration.
    for (const Scenario &s : scenari()) {
        SCOPED_TRACE(s.id);
        glColoreRicerca = kColoreRicerca;
        glEsito = 0;
        glRicercaInCorso = false;
        ScriptedMsgBox box;
        for (int r : s.risposte)
            box.answer(r);
        {
            ProvaForm f;
            // Prefilled values are written under the busy flag so they are not taken as typing
            // that fills a field (K6).
            f.occupato = true;
            for (const Campo &c : s.valori)
                f.Txt[c.indice]->setText(c.testo);
            f.occupato = false;
            f.show();
            f.activateWindow();
            f.Txt[s.inizio]->setFocus();
            pump();
            ASSERT_TRUE(f.isActiveWindow());
            // Cleared after the initial focus so the checks and arrivals counted are only those
            // caused by the scenario's input.
            f.controllati.clear();
            f.gotNormali2 = 0;

            s.input(f);
            pump();

            std::vector<int> codici;
            for (const MsgBoxCall &c : box.calls)
                codici.push_back(codiceRiquadro(c));
            EXPECT_EQ(codici, s.riquadri);
            EXPECT_EQ(nomeFuoco(f).toStdString(), s.fuoco);
            // The focused widget must be a line edit whose whole, non-empty text is selected.
            if (s.selezionato) {
                auto *campo = qobject_cast<QLineEdit *>(fuoco());
                ASSERT_NE(campo, nullptr);
                EXPECT_FALSE(campo->text().isEmpty());
                EXPECT_EQ(campo->selectedText(), campo->text());
            }
            // Every error box, unlike a question, must be shown as critical with a single OK
            // button.
            for (const MsgBoxCall &c : box.calls)
                if (codiceRiquadro(c) > 0)
                    EXPECT_EQ(c.style, vb::Critical + vb::OKOnly);
            if (s.verifica)
                s.verifica(f);
        }
        // The extra pump after the form is destroyed lets pending events settle before the next
        // scenario.
        pump();
    }
}

TEST(EntryForm, ErrorBoxTitleTextAndOutcome)
{
    glColoreRicerca = kColoreRicerca;
    glEsito = 0;
    glRicercaInCorso = false;
    ScriptedMsgBox box;
    ProvaForm f;
    f.occupato = true;
    f.Txt[1]->setText("32");
    f.occupato = false;
    f.show();
    f.activateWindow();
    f.Txt[1]->setFocus();
    pump();
    // Enter on the wrong day shows exactly one box; the asserts then check its title and text, the
    // stored message, the OK answer and that glEsito and the current field were reset.
    tasto(Qt::Key_Return);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].title.toStdString(), "VARNIX - ERRORE N. 1");
    EXPECT_EQ(box.calls[0].text.toStdString(), "ERRORE 1");
    EXPECT_EQ(glMessaggio.toStdString(), "ERRORE 1");
    EXPECT_EQ(glRisposta, vb::OK);
    // The field is back and got the focus normally: the outcome is clear for the next check.
    EXPECT_EQ(glEsito, 0);
    EXPECT_EQ(f.campoCorrente, 1);
}

// The same cycle with the real box: it takes the activation away and gives it back.
TEST(EntryForm, RealBoxGivesTheSameCycle)
{
    const std::vector<std::pair<const char *, std::function<void(ProvaForm &)>>> casi = {
        {"Enter", [](ProvaForm &) { tasto(Qt::Key_Return); }},
        {"click into a field", [](ProvaForm &f) { clic(f.Txt[4]); }},
        {"click on Add", [](ProvaForm &f) { clic(f.add); }},
    };
    for (const auto &[nome, input] : casi) {
        SCOPED_TRACE(nome);
        glColoreRicerca = kColoreRicerca;
        glEsito = 0;
        glRicercaInCorso = false;
        ProvaForm f;
        f.occupato = true;
        f.Txt[1]->setText("32");
        f.occupato = false;
        f.show();
        f.activateWindow();
        f.Txt[1]->setFocus();
        pump();

        // Every 5 ms, any active modal widget is answered with Return and counted, so a real box
        // is closed as a user would.
        int risposte = 0;
        QTimer poller;
        QObject::connect(&poller, &QTimer::timeout, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                ++risposte;
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        poller.start(5);
        input(f);
        pump();
        poller.stop();

        // Each input must bring up exactly one box, then return the focus to T1 with "32"
        // selected, glEsito cleared and no addition made.
        EXPECT_EQ(risposte, 1);
        EXPECT_EQ(QApplication::focusWidget(), f.Txt[1]);
        EXPECT_EQ(f.Txt[1]->selectedText().toStdString(), "32");
        EXPECT_EQ(glEsito, 0);
        EXPECT_EQ(f.aggiunte, 0);
    }
}

// An amount field takes only what can still form a number: one decimal comma, thousands marks
// before it, a minus only in front. A full stop is the decimal comma while there is none; a second
// separator typed three digits after that comma shows it was a thousands mark. The text then means
// one number, whatever order its keys came in.
TEST(EntryForm, AmountFieldsTakeOnlyWhatCanFormANumber)
{
    struct Caso {
        const char *nome;
        const char *testo;
        const char *atteso;
        double valore;
    } casi[] = {
        {"thousands dots", "1.234.567", "1.234.567", 1234567},
        {"thousands dots then comma", "1.234.567,89", "1.234.567,89", 1234567.89},
        {"thousands dot then comma", "1.234,56", "1.234,56", 1234.56},
        {"a full stop alone is the comma", "12.5", "12,5", 12.5},
        {"a comma then a full stop", "1,234.567", "1.234.567", 1234567},
        {"a second comma", "12,5,3", "12,53", 12.53},
        {"a full stop after the comma", "12,5.3", "12,53", 12.53},
        {"negative", "-1.234.567,5", "-1.234.567,5", -1234567.5},
        {"a minus inside", "20012027-3.5", "200120273,5", 200120273.5},
        {"a minus in front only once", "--7-", "-7", -7},
    };
    glColoreRicerca = kColoreRicerca;
    // Each case runs typed key by key, then pasted through the clipboard with Ctrl+V, and both
    // must give the same text and value.
    for (bool incollato : {false, true}) {
        for (const Caso &c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (incollato ? " (pasted)" : " (typed)"));
            glEsito = 0;
            glRicercaInCorso = false;
            ScriptedMsgBox box;
            ProvaForm f;
            f.show();
            f.activateWindow();
            f.Txt[7]->setFocus();
            pump();
            if (incollato) {
                QApplication::clipboard()->setText(QString::fromLatin1(c.testo));
                tasto(Qt::Key_V, Qt::ControlModifier);
            } else {
                tasti(QString::fromLatin1(c.testo));
            }
            EXPECT_EQ(testo(f.Txt[7]), c.atteso);
            EXPECT_DOUBLE_EQ(TestoInDouble(f.Txt[7]->text()), c.valore);
        }
    }

    // A minus goes in front of what is typed, never after it; nothing goes before the minus.
    ProvaForm f;
    f.show();
    f.activateWindow();
    f.Txt[7]->setFocus();
    pump();
    // After "12", Home puts the cursor in front, where the minus is taken; the later "3," typed
    // there is refused because nothing may precede the minus.
    tasti("12");
    tasto(Qt::Key_Home);
    tasti("-");
    EXPECT_EQ(testo(f.Txt[7]), "-12");
    tasto(Qt::Key_Home);
    tasti("3,");
    EXPECT_EQ(testo(f.Txt[7]), "-12");

    // The field keeps nothing of earlier keys: a value the program writes is judged as it stands.
    f.Txt[7]->selectAll();
    tasti("1.5");
    EXPECT_EQ(testo(f.Txt[7]), "1,5");
    const struct {
        const char *scritto, *digitato, *atteso;
    } scritti[] = {
        {"1,5", ",", "1,5"},
        {"1,5", ".", "1,5"},
        {"1.234", ".567", "1.234.567"},
        {"1.234,567", ".", "1.234.567."},
        // Only digits standing in thousands make the comma a thousands mark.
        {"0,00", "1.", "0,001"},
        {"1234,567", ".", "1234,567"},
        // A separator that would turn the comma into a thousands mark needs room for itself.
        {"123456789012,345", ".", "123456789012,345"},
    };
    for (const auto &c : scritti) {
        SCOPED_TRACE(std::string(c.scritto) + " + " + c.digitato);
        // ScriviCampo writes the value as the program would; end(false) moves the cursor to the
        // end with no selection before typing.
        f.ScriviCampo(7, QString::fromLatin1(c.scritto));
        f.Txt[7]->end(false);
        tasti(QString::fromLatin1(c.digitato));
        EXPECT_EQ(testo(f.Txt[7]), c.atteso);
    }
}
