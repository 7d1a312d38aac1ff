// The movement window driven as a user drives it, one key or click at a time, over a fresh base.
#include "movements/DatiMovimenti.h"

#include "common/KeyInput.h"
#include "dao/Workspace.h"
#include "data/ModuloStampa.h"
#include "data/SubRecord.h"
#include "movements/GesMovim.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"
#include "platform/LimiteDigitazione.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <functional>
#include <sqlite3.h>
#include <utility>

namespace {

using namespace movimenti_prova;
using namespace tastiera;

// Each test gets the base from DbTest::SetUp, then ImpostaProgramma and InserisciDati, in that
// order. It also gets a scripted message box, a clock fixed at 15 March 2024 10:00, and a guarded
// pointer to the window under test.
class GesMovimTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ImpostaProgramma();
        InserisciDati();
    }

    // TearDown deletes through the QPointer. If a test already deleted the window, or never opened
    // one, the pointer is null and the delete does nothing. This is why the loops below can delete
    // the window themselves.
    void TearDown() override
    {
        delete w.data();
        pump();
    }

    // glCodiceMovimento must be set before the window is built, because Form_Load reads it. Zero
    // opens the window empty for a new movement, and a code such as 5 opens that stored movement.
    // The ASSERT_TRUEs inside this helper end only the helper on failure, not the calling test.
    void apri(qint32 codice = 0)
    {
        glCodiceMovimento = codice;
        w = new GesMovim;
        ASSERT_TRUE(w->Form_Load());
        w->show();
        w->activateWindow();
        pump();
        // Keys and clicks from tasti and tasto go to the active window's focus widget, so a window
        // that failed to become active would make every later step meaningless.
        ASSERT_TRUE(w->isActiveWindow());
    }

    // Fields are addressed by their index in Txt: 1 is the code, 2 the mandate, 3 the holder, 4
    // the product, 5 the causal, 6 the payment mode, and 7, 8 and 9 the day, month and year. Then
    // 10 is the amount's currency, 11 the amount, 12 the costs, 13 the commissions, and 14 and 15
    // the index currency and its rate.
    void vai(int campo)
    {
        w->Txt[size_t(campo)]->setFocus();
        pump();
    }

    // Types into the field and leaves it with Tab, unless a full field moved on by itself.
    void digita(int campo, const QString &testo)
    {
        vai(campo);
        tasti(testo);
        // Typing "0012" into a four-wide field fills it, and focus moves on without a key.
        // Pressing Tab then would leave the next field unchecked and skip it. So Tab is sent only
        // while focus is still on the field typed into.
        if (fuoco() == w->Txt[size_t(campo)])
            tasto(Qt::Key_Tab);
    }

    // Signals are blocked around setText, so no handler sees the change. The field gets its text
    // with no check and no move. DateChecks uses this to set day and month silently, so that only
    // the year typed afterwards triggers the date check.
    void scrivi(int campo, const QString &testo)
    {
        w->Txt[size_t(campo)]->blockSignals(true);
        w->Txt[size_t(campo)]->setText(testo);
        w->Txt[size_t(campo)]->blockSignals(false);
    }

    // Returns the titles of the message boxes recorded so far, in the order they were shown.
    QStringList titoli() const
    {
        QStringList t;
        for (const MsgBoxCall &c : box.calls)
            t << c.title;
        return t;
    }

    // Righe returns one string per row, with the columns joined by '|'. Column 3 is MovQuote, 6 is
    // the euro amount, 9 the index rate, 10 the euro index value and 11 MovTipo. A deleted
    // movement gives an empty list.
    QStringList movimento(qint32 codice)
    {
        return Righe(QStringLiteral("SELECT MovMandato, MovCausale, MovData, MovQuote, MovMonetaImp, MovImportoMon,"
                                    " MovImporto, MovMonetaInd, MovIndiceMon, MovIndiceCmb, MovIndice, MovTipo"
                                    " FROM Movimenti WHERE MovCodice = ") +
                     QString::number(codice));
    }

    // Records each box shown (text, title, style). It returns the answers queued with answer() in
    // order, and fallback once they run out.
    ScriptedMsgBox box;
    // "Today" for the window is 15/03/2024. Expected dates, the future and old limits in
    // DateChecks, and the date the window clears to all follow from it.
    FakeClock orologio{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    // A QPointer, so it turns null when the window is destroyed, and the deletes in TearDown and
    // the loops then do nothing.
    QPointer<GesMovim> w;
};

TEST_F(GesMovimTest, OpensEmptyForNewMovementsWithTodaysDate)
{
    apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE MOVIMENTI"));
    // Fields 7 to 9 are left out of the blank check because a new movement fills them with today's
    // date. Every other field shows a single space, which is how these fields show empty.
    for (int i = 1; i <= 17; ++i) {
        if (i < 7 || i > 9) {
            EXPECT_EQ(w->Txt[size_t(i)]->text(), QStringLiteral(" ")) << i;
        }
        EXPECT_TRUE(w->Txt[size_t(i)]->isEnabled()) << i;
    }
    EXPECT_EQ(w->Txt[7]->text() + w->Txt[8]->text() + w->Txt[9]->text(), QStringLiteral("15032024"));
    // The mandate field accepts at most 9 typed characters.
    EXPECT_EQ(LimiteDigitazione(w->Txt[2]), 9);
    EXPECT_TRUE(w->CmdI[2]->isVisible());   // ANNULLA
    EXPECT_FALSE(w->CmdI[3]->isVisible());  // ELIMINA
    EXPECT_TRUE(box.calls.empty());
}

// Missing settings and zero both fall back to 3 days for funds and 30 for policies. 25 and 90 are
// cut to the upper bounds of 10 and 45. 7 and 40 lie within bounds and are kept.
TEST_F(GesMovimTest, DayLimitsComeFromTheSharedSettingsWithinTheirBounds)
{
    QTemporaryDir dir;
    struct Caso {
        const char *fondi, *polizze;
        qint32 attesoFondi, attesoPolizze;
    } casi[] = {{nullptr, nullptr, 3, 30}, {"0", "0", 3, 30}, {"25", "90", 10, 45}, {"7", "40", 7, 40}};
    glFileIniComune = dir.filePath(QStringLiteral("comune.ini"));
    for (const Caso &c : casi) {
        // The shared file is removed before each case, so the missing-settings case really finds
        // no file. The settings written for one case never leak into the next.
        QFile::remove(glFileIniComune);
        if (c.fondi) {
            ScriviIni(glFileIniComune, QStringLiteral("PARAMETRI"), QStringLiteral("GGFONDI"), QLatin1String(c.fondi));
            ScriviIni(glFileIniComune, QStringLiteral("PARAMETRI"), QStringLiteral("GGPOLIZZE"), QLatin1String(c.polizze));
        }
        // The window is only built and loaded, never shown: Form_Load is where the limits are
        // read.
        GesMovim g;
        ASSERT_TRUE(g.Form_Load());
        EXPECT_EQ(g.giorniFondi(), c.attesoFondi) << (c.fondi ? c.fondi : "missing");
        EXPECT_EQ(g.giorniPolizze(), c.attesoPolizze) << (c.polizze ? c.polizze : "missing");
    }
}

// A table that cannot be opened at load lets go of those the window took before it.
TEST_F(GesMovimTest, NotShownWhenATableCannotBeOpenedAndKeepsNoneOpen)
{
    // Any box without a queued answer gets Cancel, so the error box on load never blocks the test.
    box.fallback = vb::Cancel;
    // Each step breaks one more table, from the last the window opens to the first.
    const std::pair<const char *, std::function<void()>> guasti[] = {
        {"Mandati", [] { glDbOperativo->DeleteTableDef(QStringLiteral("Mandati")); }},
        {"Cointestatari", [] { glDbOperativo->DeleteTableDef(QStringLiteral("Cointestatari")); }},
        {"Movimenti", [] { glTabellaMovimenti = QStringLiteral("Movimenti_XX"); }},
    };
    // The breaks add up: by the last step none of the three tables opens. Each step then checks
    // that the failure releases the tables opened before it.
    for (const auto &[tabella, guasta] : guasti) {
        guasta();
        // Cleared per step, so exactly one box is counted for each failing load.
        box.calls.clear();
        {
            // The window lives only inside this block. It is destroyed before the next break, and
            // the open flags are checked while it still exists.
            GesMovim g;
            EXPECT_FALSE(g.Form_Load()) << tabella;
            ASSERT_EQ(box.calls.size(), 1u) << tabella;
            EXPECT_EQ(box.calls[0].title, QStringLiteral("ERRORE APERTURA TABELLA"));
            EXPECT_FALSE(glApertoMovimenti) << tabella;
            EXPECT_FALSE(glApertoCointestatari) << tabella;
            EXPECT_FALSE(glApertoMandati) << tabella;
        }
    }
}

TEST_F(GesMovimTest, OpenedOnACodeShowsTheMovementWithItsHolderAndOnlyDelete)
{
    // Movement 5 belongs to mandate M100. Code, mandate and holder are locked. ANNULLA is hidden
    // and ELIMINA shown, and modoMovimento reports 2, against 1 for a new movement.
    apri(5);
    EXPECT_FALSE(w->Txt[1]->isEnabled());
    EXPECT_FALSE(w->Txt[2]->isEnabled());
    EXPECT_FALSE(w->Txt[3]->isEnabled());
    EXPECT_FALSE(w->CmdI[2]->isVisible());
    EXPECT_TRUE(w->CmdI[3]->isVisible());
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral("M100"));
    EXPECT_EQ(w->Txt[3]->text(), QStringLiteral("ROSSI MARIO"));  // the first holder
    EXPECT_EQ(w->LbCcli->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Txt[4]->text(), QStringLiteral("0012"));
    EXPECT_EQ(w->MerDes->text(), QStringLiteral("FONDO EURO"));
    EXPECT_EQ(w->CauDes->text(), QStringLiteral("VERSAMENTO"));
    EXPECT_EQ(w->ModDes->text(), QStringLiteral("UNICA SOLUZIONE"));
    EXPECT_EQ(w->Txt[7]->text() + w->Txt[8]->text() + w->Txt[9]->text(), QStringLiteral("01032024"));
    EXPECT_EQ(w->Txt[11]->text(), QStringLiteral("1.000,00"));
    // The units come from the amount and the unit value: 1.000,00 / 12,50 = 80,000.
    EXPECT_EQ(w->NumQuote->text(), QStringLiteral("80,000"));
    EXPECT_EQ(w->ValQuote->text(), QStringLiteral("12,50"));
    EXPECT_EQ(w->lbFee->text(), QStringLiteral("1,000"));
    // The Extra tick mirrors the stored MovTipo, which is blank for movement 5 here.
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(w->modoMovimento(), 2);
    EXPECT_TRUE(box.calls.empty());
}

// The units by typing into the fields: product, causal, currency, amount, costs, commissions.
TEST_F(GesMovimTest, UnitsFollowAmountCostsRatesAndIndex)
{
    struct Caso {
        const char *nome, *prodotto, *causale, *moneta, *importo, *spese, *commissioni, *quote;
    } casi[] = {
        {"CostsDeducted", "0012", "001", nullptr, "1000", "10", "5", "78,8"},
        {"SignMinusKeepsCosts", "0012", "002", nullptr, "1000", "10", "5", "80"},
        {"NegativeCostsKept", "0012", "001", nullptr, "1000", "-10", "5", "79,6"},
        {"AmountInAnotherCurrency", "0012", "001", "USD", "1000", "0", "0", "72,727"},
        {"LireIntoLireIndex", "LIRA", "001", nullptr, "1936270", "0", "0", "100"},
        {"LireIntoEuroIndexConvertedOnce", "0012", "001", "LIT", "1936270", "0", "0", "80"},
        {"ProductWithoutIndex", "CC", "001", nullptr, "1000", "10", "5", "985"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        apri();
        digita(4, QLatin1String(c.prodotto));
        digita(5, QLatin1String(c.causale));
        if (c.moneta)
            digita(10, QLatin1String(c.moneta));
        digita(11, QLatin1String(c.importo));
        digita(12, QLatin1String(c.spese));
        digita(13, QLatin1String(c.commissioni));
        EXPECT_EQ(w->NumQuote->text(), QLatin1String(c.quote));
        EXPECT_DOUBLE_EQ(w->quoteMovimento(), TestoInDouble(QLatin1String(c.quote)));
        // On failure, the text of the first unexpected box is printed next to the assertion.
        EXPECT_TRUE(box.calls.empty()) << (box.calls.empty() ? "" : box.calls[0].text.toStdString());
        if (QLatin1String(c.prodotto) == QLatin1String("CC")) {
            EXPECT_FALSE(w->NumQuote->isEnabled());
            EXPECT_FALSE(w->Txt[14]->isEnabled());
            EXPECT_EQ(w->ValQuote->text(), QStringLiteral("1"));
            EXPECT_TRUE(w->Check1->isChecked());
        }
        // Each case gets its own window and an empty box record. No case confirms anything, so the
        // database stays as InserisciDati left it.
        delete w.data();
        pump();
        box.calls.clear();
    }
}

TEST_F(GesMovimTest, AdvisersShareOfTheCommission)
{
    apri();
    digita(4, QStringLiteral("0012"));
    vai(16);
    // A commission of 4 with a share of 25 shows a fee of 1,000. Leaving field 16 and entering 17
    // again before typing 0 shows the whole 4,000.
    tasti(QStringLiteral("4"));
    vai(17);
    tasti(QStringLiteral("25"));
    EXPECT_EQ(w->lbFee->text(), QStringLiteral("1,000"));
    vai(16);
    vai(17);
    tasti(QStringLiteral("0"));
    EXPECT_EQ(w->lbFee->text(), QStringLiteral("4,000"));
}

TEST_F(GesMovimTest, CodesArePaddedAndUnknownOnesRefused)
{
    apri();
    // Codes are left-padded with zeros to their width: the product to 4, the causal to 3, the
    // payment mode to 2.
    digita(4, QStringLiteral("12"));
    EXPECT_EQ(w->Txt[4]->text(), QStringLiteral("0012"));
    digita(5, QStringLiteral("1"));
    EXPECT_EQ(w->Txt[5]->text(), QStringLiteral("001"));
    digita(6, QStringLiteral("1"));
    EXPECT_EQ(w->Txt[6]->text(), QStringLiteral("01"));
    EXPECT_TRUE(box.calls.empty());
    // An unknown causal gives one critical box numbered 5, and focus stays in the causal field so
    // the user must correct it.
    digita(5, QStringLiteral("9"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CAUSALE NON CODIFICATA"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. 5"));
    EXPECT_EQ(box.calls[0].style, vb::Critical + vb::OKOnly);
    EXPECT_EQ(fuoco(), w->Txt[5]);

    // Currencies: one without any rate, one that is no currency at all.
    struct Caso {
        int campo;
        const char *moneta, *testo;
    } monete[] = {{10, "CHF", "MONETA DELL'IMPORTO ERRATA O SENZA CAMBIO"},
                  {14, "XYZ", "MONETA DELL'INDICE ERRATA O SENZA CAMBIO"}};
    for (const Caso &c : monete) {
        SCOPED_TRACE(c.moneta);
        // A valid causal is typed back first, so the field left in error by the previous step does
        // not pull focus when the currency field is entered.
        digita(5, QStringLiteral("1"));
        box.calls.clear();
        vai(c.campo);
        tasti(QLatin1String(c.moneta));  // full: it moves on, and the check sends it back
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, QLatin1String(c.testo));
        EXPECT_EQ(fuoco(), w->Txt[size_t(c.campo)]);
        tasti(QStringLiteral("USD"));  // a currency with a rate moves on
        EXPECT_NE(fuoco(), w->Txt[size_t(c.campo)]);
        // Still one box: the retyped USD was accepted without a new message.
        EXPECT_EQ(box.calls.size(), 1u);
    }
}

// A code picked with F4 is checked when the field is left, as a typed one: the product shows its
// description and currencies, the causal its description.
TEST_F(GesMovimTest, ACodePickedWithF4IsCheckedWhenTheFieldIsLeft)
{
    // The installed searches and the product search hook are saved here and restored at the end.
    // Later tests then see the real ones again.
    const auto ricerche = GesMovim::ricercheInstallate();
    const auto ricProd = gmMostraRicProd;
    // The stubs show nothing. They only set glCodiceScelto, as a pick in the search window would,
    // so F4 fills the field with that code.
    gmMostraRicProd = [](int, const QString &, int) { glCodiceScelto = QStringLiteral("0012"); };
    // The first search of the pair is the movement code search (the later test stubs it to load
    // movement 3). The second is the causal search.
    GesMovim::ImpostaRicerche({{}, [](QWidget *) { glCodiceScelto = QStringLiteral("002"); }});
    apri();
    struct Caso {
        int campo;
        const char *codice;
        QLineEdit *descrizione;
        const char *testo;
    } casi[] = {{4, "0012", w->MerDes, "FONDO EURO"}, {5, "002", w->CauDes, "RIMBORSO"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice);
        vai(c.campo);
        tasto(Qt::Key_F4);
        EXPECT_EQ(w->Txt[size_t(c.campo)]->text(), QLatin1String(c.codice));
        // F4 fills the field without checking it. Return leaves it, and only then are the code
        // validated and its description shown, with focus on the next field.
        tasto(Qt::Key_Return);
        EXPECT_EQ(c.descrizione->text(), QLatin1String(c.testo));
        EXPECT_EQ(fuoco(), w->Txt[size_t(c.campo + 1)]);
    }
    // Checking product 0012 also filled the amount's currency with the product's own, EUR.
    EXPECT_EQ(w->Txt[10]->text(), QStringLiteral("EUR"));  // the product's currency
    EXPECT_TRUE(box.calls.empty());
    GesMovim::ImpostaRicerche(ricerche);
    gmMostraRicProd = ricProd;
}

TEST_F(GesMovimTest, ADatabaseFailureInACheckIsShownAndLetsTheUserGoOn)
{
    apri();
    // With TabCategorie dropped, the product check cannot read it. Every query touched fails
    // inside the engine, each with its own box.
    glDbOperativo->Execute(QStringLiteral("DROP TABLE TabCategorie"));
    digita(4, QStringLiteral("0012"));
    // The check and the units that follow it each report the engine's error.
    ASSERT_FALSE(box.calls.empty());
    for (const MsgBoxCall &c : box.calls) {
        EXPECT_EQ(c.title, QStringLiteral("QUORVAN -ERRORE"));
        EXPECT_EQ(c.style, vb::Critical);
    }
    // After the error boxes glEsito is 0 and focus has still moved on to the causal, so the user
    // is not locked in the product field.
    EXPECT_EQ(glEsito, 0);
    EXPECT_EQ(fuoco(), w->Txt[5]);
}

TEST_F(GesMovimTest, DateChecks)
{
    struct Caso {
        const char *nome, *prodotto, *giorno, *mese, *anno;
        int risposta;
        const char *titolo;  // nullptr: no box
        int fuocoAtteso;
    } casi[] = {
        {"BeforeTheFirstDay", "0012", "19", "12", "1962", vb::Yes, "QUORVAN -ERRORE N. 9", 7},
        {"FirstDayIsOld", "0012", "20", "12", "1962", vb::No, "QUORVAN -DATA VECCHIA", 7},
        {"NoSuchDay", "0012", "31", "04", "2024", vb::Yes, "QUORVAN -ERRORE N. 9", 7},
        {"BeyondTheFundsLimit", "0012", "19", "03", "2024", vb::Yes, "QUORVAN -ERRORE N. 9", 7},
        // A date accepted moves on past the currency the product has set, to the amount.
        {"WithinTheFundsLimit", "0012", "17", "03", "2024", vb::Yes, "QUORVAN -DATA FUTURA", 11},
        {"PolicyLimit", "POL1", "19", "03", "2024", vb::Yes, "QUORVAN -DATA FUTURA", 11},
        {"181DaysOld", "0012", "16", "09", "2023", vb::Yes, "QUORVAN -DATA VECCHIA", 11},
        {"180DaysOld", "0012", "17", "09", "2023", vb::Yes, nullptr, 11},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        apri();
        digita(4, QLatin1String(c.prodotto));
        // Day and month are set with signals blocked. The year typed by digita is then the only
        // edit that checks the whole date.
        scrivi(7, QLatin1String(c.giorno));
        scrivi(8, QLatin1String(c.mese));
        box.calls.clear();
        // One answer is queued for the single question a case may ask. No to an old date keeps
        // focus on the day.
        box.answer(c.risposta);
        digita(9, QLatin1String(c.anno));
        if (c.titolo) {
            ASSERT_EQ(box.calls.size(), 1u);
            EXPECT_EQ(box.calls[0].title, QLatin1String(c.titolo));
            // Refusals carry the message DATA MOVIMENTO ERRATA. Questions instead carry Yes and
            // No, with Yes as the default button.
            if (box.calls[0].title.contains(QLatin1String("ERRORE")))
                EXPECT_EQ(box.calls[0].text, QStringLiteral("DATA MOVIMENTO ERRATA"));
            else
                EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton1);
        } else {
            EXPECT_TRUE(box.calls.empty());
        }
        EXPECT_EQ(fuoco(), w->Txt[size_t(c.fuocoAtteso)]);
        delete w.data();
        pump();
        // Answers not used by a case, such as the Yes of a date that asks nothing, are dropped so
        // they cannot answer the next case's box.
        box.answers.clear();
    }
}

// However the user leaves the date (the year typed in full, Tab, Enter, Yes to the question about
// a future date), the amount typed next goes into the amount: the currency the product has set
// keeps its code, and going back reaches it. A currency still empty is where the date leads.
TEST_F(GesMovimTest, TheAmountTypedAfterTheDateNeverReplacesTheCurrency)
{
    struct Caso {
        const char *nome, *prodotto, *data;  // data: typed from the day on; empty: left as it was
        Qt::Key lascia;                      // Qt::Key_unknown: the full year moves on by itself
        int fuocoAtteso;
    } const casi[] = {
        {"FullYear", "0012", "01032024", Qt::Key_unknown, 11},
        {"Tab", "0012", "", Qt::Key_Tab, 11},
        {"Enter", "0012", "", Qt::Key_Return, 11},
        {"FutureDateConfirmed", "0012", "16032024", Qt::Key_unknown, 11},
        {"NoCurrencyYet", "0012", "", Qt::Key_Tab, 10},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        apri();
        digita(4, QLatin1String(c.prodotto));
        // The currency is blanked silently. Leaving the date must then land on the empty currency,
        // field 10, and not on the amount.
        if (c.fuocoAtteso == 10)
            scrivi(10, QStringLiteral(" "));  // the user has emptied it
        // The currency the product set, kept to check that typing the amount does not overwrite
        // it.
        const QString moneta = w->Txt[10]->text();
        box.calls.clear();
        box.answer(vb::Yes);
        // With a full date typed, the user starts at the day and each full field moves on by
        // itself. Otherwise the user starts at the year as it stands and leaves it with the case's
        // key.
        vai(*c.data ? 7 : 9);
        tasti(QLatin1String(c.data));
        if (c.lascia != Qt::Key_unknown)
            tasto(c.lascia);
        EXPECT_EQ(fuoco(), w->Txt[size_t(c.fuocoAtteso)]);
        if (c.fuocoAtteso == 11) {
            // Digits typed right after leaving the date must land in the amount. Backtab must then
            // reach the currency, proving focus sits on field 11 and not past it.
            tasti(QStringLiteral("1000"));
            EXPECT_EQ(w->Txt[11]->text(), QStringLiteral("1000"));
            EXPECT_EQ(w->Txt[10]->text(), moneta);
            tasto(Qt::Key_Backtab);
            EXPECT_EQ(fuoco(), w->Txt[10]);
        }
        // FutureDateConfirmed is one day ahead, within the funds limit, so only the question may
        // appear and never an error.
        for (const MsgBoxCall &m : box.calls)
            EXPECT_FALSE(m.title.contains(QLatin1String("ERRORE"))) << m.text.toStdString();
        delete w.data();
        pump();
        box.answers.clear();
    }
}

TEST_F(GesMovimTest, AnEmptyAmountHasItsOwnMessage)
{
    apri();
    digita(4, QStringLiteral("0012"));
    box.calls.clear();
    vai(11);
    // Backspace empties the amount. Leaving it with Tab gives error N. 11, and focus stays on the
    // amount.
    tasto(Qt::Key_Backspace);
    tasto(Qt::Key_Tab);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("INDICARE L'IMPORTO"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. 11"));
    EXPECT_EQ(fuoco(), w->Txt[11]);
}

TEST_F(GesMovimTest, AMandateHeldByTwoClientsIsTakenWithoutTheList)
{
    apri();
    digita(2, QStringLiteral("M100"));
    EXPECT_TRUE(box.calls.empty());
    // M100 has two holders, so the list gets both rows but is not shown. The window takes the
    // holder read last, client 4, and the mandate's product, which it then locks.
    EXPECT_FALSE(w->Lista->isVisible());
    EXPECT_EQ(w->Lista->count(), 2);
    EXPECT_EQ(w->Txt[3]->text(), QStringLiteral("BIANCHI ANNA"));  // the holder read last
    EXPECT_EQ(w->LbCcli->text(), QStringLiteral("4"));
    EXPECT_EQ(w->Txt[4]->text(), QStringLiteral("0012"));
    EXPECT_FALSE(w->Txt[4]->isEnabled());  // the mandate fixes the product
    EXPECT_EQ(fuoco(), w->Txt[3]);
}

TEST_F(GesMovimTest, AnUnknownMandateIsRefused)
{
    apri();
    // An unknown mandate is refused with a pointer to the mandate management, and focus stays on
    // the mandate.
    digita(2, QStringLiteral("X9"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("MANDATO INESISTENTE!\nCrearlo con la 'Gestione Mandati'"));
    EXPECT_EQ(fuoco(), w->Txt[2]);
}

TEST_F(GesMovimTest, ANameMatchingThreeClientsListsTheirMandatesAndOnlyAChoiceApplies)
{
    apri();
    vai(3);
    tasti(QStringLiteral("ROSS"));
    tasto(Qt::Key_F4);
    ASSERT_TRUE(w->Lista->isVisible());
    // The name matches three clients. Their mandates give six rows, and focus goes into the list.
    ASSERT_EQ(w->Lista->count(), 6);
    EXPECT_EQ(fuoco(), w->Lista);
    EXPECT_TRUE(w->listaAttiva());
    // Rows are fixed-width text: the mandate padded to 18 columns, then the client code, then the
    // holder's name.
    EXPECT_EQ(w->Lista->item(0)->text().left(20), QStringLiteral("R3A               3 "));
    EXPECT_EQ(w->Lista->item(3)->text().left(29), QStringLiteral("M200              1 ROSSI MAR"));

    // Leaving by Tab chooses nothing.
    tasto(Qt::Key_Tab);
    EXPECT_FALSE(w->listaAttiva());
    // Leaving the list with Tab closes it and changes nothing: the mandate stays blank and the
    // typed name stays as typed.
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral(" "));
    EXPECT_EQ(w->Txt[3]->text(), QStringLiteral("ROSS"));
    EXPECT_TRUE(box.calls.empty());

    vai(3);
    tasto(Qt::Key_F4);
    ASSERT_EQ(fuoco(), w->Lista);
    // The fourth row is clicked and then double-clicked at its centre. That choice fills the
    // mandate, holder, client code and product, sends focus on to the causal, and hides the list.
    const QPoint p = w->Lista->visualItemRect(w->Lista->item(3)).center();
    QTest::mouseClick(w->Lista->viewport(), Qt::LeftButton, {}, p);
    pump();
    QTest::mouseDClick(w->Lista->viewport(), Qt::LeftButton, {}, p);
    pump();
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral("M200"));
    EXPECT_EQ(w->Txt[3]->text(), QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(w->LbCcli->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Txt[4]->text(), QStringLiteral("POL1"));
    EXPECT_EQ(fuoco(), w->Txt[5]);
    EXPECT_FALSE(w->Lista->isVisible());
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GesMovimTest, KeysMoveOverTheEnabledFieldsAndWrap)
{
    apri();
    vai(1);
    // Up from the first field wraps round to the last, and Down from the last back to the first.
    tasto(Qt::Key_Up);
    EXPECT_EQ(fuoco(), w->Txt[17]);
    tasto(Qt::Key_Down);
    EXPECT_EQ(fuoco(), w->Txt[1]);
    // Fields that a product without index disables are passed over.
    digita(4, QStringLiteral("CC"));
    vai(13);
    tasto(Qt::Key_Return);
    EXPECT_EQ(fuoco(), w->Txt[16]);
    // Enter in the last field moves on in the tab order, to the confirm button.
    vai(17);
    // The last field has no next field, so Return follows the window's tab order to CONFERMA.
    tasto(Qt::Key_Return);
    EXPECT_EQ(fuoco(), w->CmdI[0]);
    // Ctrl+R gives a changed field back its text.
    vai(6);
    // Typing 7 into the empty payment mode field makes it differ from the text it had.
    tasti(QStringLiteral("7"));
    tasto(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(w->Txt[6]->text(), QString());  // the trimmed text it had
}

// Opened on a code, the amount changed key by key and the movement confirmed: the stored row,
// its euro columns and the Extra letter.
TEST_F(GesMovimTest, ConfirmingAStoredMovementRewritesItAndCloses)
{
    struct Caso {
        const char *nome, *memorizzato;
        bool spunta;
        int risposta;
        const char *atteso;
    } casi[] = {
        {"TickedBecomesM", " ", true, vb::Yes, "M"},
        {"ClearedAnswerNo", " ", false, vb::No, " "},
        {"ClearedAnswerYes", " ", false, vb::Yes, "M"},
        {"IStaysI", "I", true, vb::Yes, "I"},
        {"IClearedGoesBlank", "I", false, vb::No, " "},
        {"MClearedGoesBlank", "M", false, vb::No, " "},
        {"YClearedStaysY", "Y", false, vb::No, "Y"},
        {"YTickedBecomesM", "Y", true, vb::Yes, "M"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The stored letter is set before opening, because the tick shown is read from it on load.
        glDbOperativo->Execute(QStringLiteral("UPDATE Movimenti SET MovTipo = ? WHERE MovCodice = 5"),
                               {QLatin1String(c.memorizzato)});
        glDbOperativo->Execute(QStringLiteral("UPDATE Clienti SET CliCategoria = 'ZZZZZ' WHERE CliCodice = 1"));
        apri(5);
        EXPECT_EQ(w->Check1->isChecked(), QLatin1String(c.memorizzato) != QLatin1String(" "));
        vai(11);
        tasti(QStringLiteral("2000"));
        tasto(Qt::Key_Tab);
        // Clicked only when the shown tick differs from the case's, so the tick ends as the case
        // wants.
        if (w->Check1->isChecked() != c.spunta)
            clic(w->Check1);
        box.calls.clear();
        box.answer(c.risposta);
        clic(w->CmdI[0]);
        // Only an unticked movement asks the question. A ticked one is saved without any box.
        EXPECT_EQ(box.calls.size(), c.spunta ? 0u : 1u);
        // Amount 2000 EUR at unit value 12,5 gives 160 units. With the index in euro, the euro
        // amount is also 2000.
        EXPECT_EQ(movimento(5), QStringList{QStringLiteral("M100|001|45352|160|EUR|2000|2000|EUR|12.5|1|12.5|") +
                                            QLatin1String(c.atteso)});
        // A confirmed stored movement sets glDatiModificati to 1 and hides the window.
        EXPECT_EQ(glDatiModificati, 1);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(Righe(QStringLiteral("SELECT CliCategoria FROM Clienti WHERE CliCodice = 1")), QStringList{QString()});
        delete w.data();
        pump();
        box.answers.clear();
    }
}

// A stored value wider than its field is shown whole and confirmed unchanged: a field's width
// limits typing only.
TEST_F(GesMovimTest, StoredAmountsWiderThanTheirFieldsAreSavedBackUnchanged)
{
    // Both values are wider than their fields could take by typing. The 'M' tick means confirming
    // asks nothing.
    glDbOperativo->Execute(QStringLiteral("UPDATE Movimenti SET MovImportoMon = 123456789.12, MovSpese = 1234567890,"
                                          " MovTipo = 'M' WHERE MovCodice = 5"));
    apri(5);
    ASSERT_TRUE(w->Check1->isChecked());
    clic(w->CmdI[0]);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(Righe(QStringLiteral("SELECT MovImportoMon, MovSpese FROM Movimenti WHERE MovCodice = 5")),
              QStringList{QStringLiteral("123456789.12|1234567890")});
}

// An amount means what it shows: shown in the movement's currency and confirmed untouched (each
// field left in turn) it is stored unchanged, and typed key by key with thousands dots it is
// stored as written, in lire and in euro.
TEST_F(GesMovimTest, AmountsAreStoredAsTheyShow)
{
    struct Mostrato { const char *moneta; double importo, spese, commissioni; const char *testo11, *testo12; } mostrati[] = {
        {"LIT", 12345678901, 1234567890, 1234, "12.345.678.901", "1.234.567.890"},
        {"EUR", 1234567.89, 1234.5, 0.5, "1.234.567,89", "1.234,50"},
    };
    for (const Mostrato &m : mostrati) {
        SCOPED_TRACE(m.moneta);
        glDbOperativo->Execute(QStringLiteral("UPDATE Movimenti SET MovMonetaImp = ?, MovImportoMon = ?, MovSpese = ?,"
                                              " MovCommissioni = ?, MovTipo = 'M' WHERE MovCodice = 5"),
                               {QLatin1String(m.moneta), m.importo, m.spese, m.commissioni});
        apri(5);
        EXPECT_EQ(w->Txt[11]->text(), QLatin1String(m.testo11));
        EXPECT_EQ(w->Txt[12]->text(), QLatin1String(m.testo12));
        vai(11);
        // Tab is pressed three times, leaving the amount, the costs and the commissions in turn.
        // Leaving each must not reparse what the field shows into another number.
        for (int i = 11; i <= 13; ++i)
            tasto(Qt::Key_Tab);
        EXPECT_EQ(w->Txt[11]->text(), QLatin1String(m.testo11));
        clic(w->CmdI[0]);
        EXPECT_TRUE(box.calls.empty());
        const QStringList riga = Righe(QStringLiteral("SELECT MovImportoMon, MovSpese, MovCommissioni FROM Movimenti"
                                                      " WHERE MovCodice = 5")).value(0).split(QLatin1Char('|'));
        ASSERT_EQ(riga.size(), 3);
        EXPECT_DOUBLE_EQ(riga[0].toDouble(), m.importo);
        EXPECT_DOUBLE_EQ(riga[1].toDouble(), m.spese);
        EXPECT_DOUBLE_EQ(riga[2].toDouble(), m.commissioni);
        delete w.data();
        pump();
    }

    struct Digitato { const char *moneta, *tasti, *mostrato; double atteso; } digitati[] = {
        {"EUR", "1.234.567", "1.234.567,00", 1234567},
        {"EUR", "1.234.567,89", "1.234.567,89", 1234567.89},
        {"EUR", "1.5", "1,50", 1.5},
        {"LIT", "1.234.567", "1.234.567", 1234567},
    };
    for (const Digitato &d : digitati) {
        SCOPED_TRACE(std::string(d.moneta) + " " + d.tasti);
        glDbOperativo->Execute(QStringLiteral("UPDATE Movimenti SET MovMonetaImp = ?, MovSpese = 0, MovCommissioni = 0,"
                                              " MovTipo = 'M' WHERE MovCodice = 5"),
                               {QLatin1String(d.moneta)});
        apri(5);
        digita(11, QLatin1String(d.tasti));
        EXPECT_EQ(w->Txt[11]->text(), QLatin1String(d.mostrato));
        clic(w->CmdI[0]);
        // Only the amount is compared. Costs and commissions were zeroed before opening.
        EXPECT_DOUBLE_EQ(Righe(QStringLiteral("SELECT MovImportoMon FROM Movimenti WHERE MovCodice = 5")).value(0).toDouble(),
                         d.atteso);
        delete w.data();
        pump();
    }
}

TEST_F(GesMovimTest, EuroColumnsFollowTheRatesOfBothCurrencies)
{
    apri(5);
    // USD has rate 1,1. The amount and the index are both put in USD, so field 15 shows the index
    // rate.
    digita(10, QStringLiteral("USD"));
    digita(11, QStringLiteral("2200"));
    digita(14, QStringLiteral("USD"));
    EXPECT_EQ(w->Txt[15]->text(), QStringLiteral("1,100000"));
    box.calls.clear();
    // Movement 5 is stored unticked, so confirming asks about Extra. No keeps MovTipo blank.
    box.answer(vb::No);
    clic(w->CmdI[0]);
    const QStringList riga = movimento(5).first().split(QLatin1Char('|'));
    EXPECT_EQ(riga[4], QStringLiteral("USD"));
    // The euro amount is 2200 / 1,1 = 2000, and the index value in euro is 12,5 / 1,1.
    EXPECT_DOUBLE_EQ(riga[6].toDouble(), 2000);          // 2200 at 1.1
    EXPECT_EQ(riga[7], QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(riga[9].toDouble(), 1.1);
    EXPECT_DOUBLE_EQ(riga[10].toDouble(), 12.5 / 1.1);  // index value in euro
    // Units are 2200 / 12,5 = 176, counted in USD on both sides with no conversion.
    EXPECT_EQ(riga[3], QStringLiteral("176"));            // no conversion between equal currencies
}

TEST_F(GesMovimTest, ANewMovementGetsTheNextCodeAndTheWindowClears)
{
    apri();
    vai(1);
    // Tab out of an empty code field starts a new movement: the code shows 0, Extra is ticked and
    // modoMovimento is 1.
    tasto(Qt::Key_Tab);
    EXPECT_EQ(w->Txt[1]->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(w->modoMovimento(), 1);
    digita(2, QStringLiteral("M100"));
    digita(5, QStringLiteral("001"));
    digita(11, QStringLiteral("500"));
    box.calls.clear();
    clic(w->CmdI[0]);
    ASSERT_EQ(box.calls.size(), 1u);
    // The base holds movements 3 and 5, and the new one gets the next code, 6.
    EXPECT_EQ(box.calls[0].text, QStringLiteral("MOVIMENTO INSERITO COL CODICE 6"));
    // 500 / 12,5 = 40 units. A ticked new movement stores I.
    EXPECT_EQ(movimento(6), QStringList{QStringLiteral("M100|001|45366|40|EUR|500|500|EUR|12.5|1|12.5|I")});
    // After inserting, the window stays open and clears for the next movement: blank code, today's
    // date again, focus on the code.
    EXPECT_EQ(w->Txt[1]->text(), QStringLiteral(" "));
    EXPECT_EQ(w->Txt[7]->text() + w->Txt[8]->text() + w->Txt[9]->text(), QStringLiteral("15032024"));
    EXPECT_EQ(fuoco(), w->Txt[1]);
    EXPECT_TRUE(w->isVisible());
    // The holder read last lost its closed mark.
    EXPECT_EQ(Righe(QStringLiteral("SELECT CliCategoria FROM Clienti WHERE CliCodice = 4")), QStringList{QString()});
}

TEST_F(GesMovimTest, MissingDataIsRefusedInOrder)
{
    apri();
    // The first missing item, the mandate, is reported with an exclamation and gets focus. Nothing
    // is written, so the count stays at the two movements of the base.
    clic(w->CmdI[0]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("INDICARE IL MANDATO "));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -DATI ASSENTI"));
    EXPECT_EQ(box.calls[0].style, vb::OKOnly + vb::Exclamation);
    EXPECT_EQ(fuoco(), w->Txt[2]);
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), QStringList{QStringLiteral("2")});
}

TEST_F(GesMovimTest, TheDuplicateQuestionLeavesOutTheMovementBeingEdited)
{
    // Movement 8 has the same mandate, causal and date that the new movement will have.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato, MovCausale, MovData, MovTipo)"
                                          " VALUES (8, 'M200', '001', 45352, 'I')"));
    apri(8);
    // Confirming movement 8 itself asks nothing: the duplicate search leaves out the movement
    // being edited.
    clic(w->CmdI[0]);
    EXPECT_TRUE(box.calls.empty());
    delete w.data();
    pump();

    apri();
    digita(2, QStringLiteral("M200"));
    digita(5, QStringLiteral("001"));
    scrivi(7, QStringLiteral("01"));
    scrivi(8, QStringLiteral("03"));
    digita(11, QStringLiteral("100"));
    box.calls.clear();
    // No to the duplicate question sends focus to the day and writes nothing. The count stays 3.
    box.answer(vb::No);
    clic(w->CmdI[0]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("MOVIMENTO GIA' ESISTENTE\nCONFERMI L'INSERIMENTO"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -DATI ERRATI"));
    EXPECT_EQ(fuoco(), w->Txt[7]);
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Movimenti")), QStringList{QStringLiteral("3")});
}

TEST_F(GesMovimTest, DeletingAMandatesLastMovementOffersToDeleteExactlyThatMandate)
{
    // M100 keeps another movement: only the movement question.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato, MovData) VALUES (7, 'M100', 45000)"));
    apri(5);
    // One Yes for the only question asked.
    box.answer(vb::Yes);
    clic(w->CmdI[3]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ELIMINAZIONE"));
    EXPECT_TRUE(movimento(5).isEmpty());
    EXPECT_EQ(glDatiModificati, 1);
    delete w.data();
    pump();

    box.calls.clear();
    apri(3);
    // answer returns the box, so answers chain. The first Yes confirms the movement and the second
    // the mandate.
    box.answer(vb::Yes).answer(vb::Yes);
    clic(w->CmdI[3]);
    ASSERT_EQ(box.calls.size(), 2u);
    // Movement 3 was mandate M10's last one. The question names M10, and the deletion takes M10
    // and its holders while M100's rows remain.
    EXPECT_EQ(box.calls[1].text, QStringLiteral("NON CI SONO PIU' MOVIMENTI PER IL MANDATO\nCANCELLO ANCHE IL MANDATO  M10"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT CoMandato, CoCliente FROM Cointestatari WHERE CoMandato LIKE 'M10%'"
                                   " ORDER BY 1, 2")),
              (QStringList{QStringLiteral("M100|1"), QStringLiteral("M100|4")}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT ManMandato FROM Mandati WHERE ManMandato LIKE 'M10%'")),
              QStringList{QStringLiteral("M100")});
}

// A loaded movement locks its code until the window is cleared: neither F4 nor typing may put
// another code there, or the buttons would act on a movement the window does not show. Opened
// from a list, and loaded by its code; the code is tried once more after a declined deletion.
TEST_F(GesMovimTest, TheLoadedMovementIsTheOneSavedOrDeleted)
{
    const auto ricerche = GesMovim::ricercheInstallate();
    int cercate = 0;
    // The stubbed movement search would load movement 3. The counter proves it is never opened
    // while a movement is loaded.
    GesMovim::ImpostaRicerche({[&cercate](QWidget *) {
                                   ++cercate;
                                   glCodiceMovimento = 3;
                               },
                               {}});
    // The copy restores Movimenti after each case, so every case starts with movements 3 and 5.
    glDbOperativo->Execute(QStringLiteral("CREATE TABLE CopiaMovimenti AS SELECT * FROM Movimenti"));
    const QStringList tre = movimento(3);
    struct Caso {
        const char *nome;
        bool daElenco;
        int pulsante;  // 0 CONFERMA, 3 ELIMINA
    } casi[] = {{"FromTheList/Delete", true, 3}, {"FromTheList/Confirm", true, 0},
                {"ByItsCode/Delete", false, 3}, {"ByItsCode/Confirm", false, 0}};
    // F4, or typing into the code field, wherever the focus is.
    const auto altroCodice = [this] {
        tasto(Qt::Key_F4);
        vai(1);
        tasti(QStringLiteral("3"));
        EXPECT_EQ(w->Txt[1]->text(), QStringLiteral("5"));
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        cercate = 0;
        if (c.daElenco) {
            apri(5);
        } else {
            apri();
            digita(1, QStringLiteral("5"));
        }
        altroCodice();
        // The first deletion is declined with No, and the code is then tried again while the
        // movement is still loaded.
        box.answer(vb::No);
        clic(w->CmdI[3]);
        altroCodice();
        EXPECT_EQ(cercate, 0);
        box.calls.clear();
        // Yes confirms the movement question. No answers either the mandate question on delete or
        // the Extra question on confirm.
        box.answer(vb::Yes).answer(vb::No);  // the movement question; the mandate's, or the Extra tick
        clic(w->CmdI[size_t(c.pulsante)]);
        EXPECT_EQ(movimento(3), tre);
        // Deleting leaves only movement 3, untouched. Confirming keeps both.
        EXPECT_EQ(movimento(5).size(), c.pulsante == 3 ? 0 : 1);
        EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Movimenti")),
                  QStringList{QLatin1String(c.pulsante == 3 ? "1" : "2")});
        delete w.data();
        pump();
        box.answers.clear();
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Movimenti"));
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Movimenti SELECT * FROM CopiaMovimenti"));
    }
    GesMovim::ImpostaRicerche(ricerche);
}

// A box waiting inside the write transaction would keep every other instance from writing.
TEST_F(GesMovimTest, TheMandateQuestionIsAskedBeforeTheWriteTransaction)
{
    for (int risposta : {vb::No, vb::Yes}) {
        SCOPED_TRACE(risposta);
        std::vector<int> livelli;
        // Every box records the transaction level at the moment it is asked. The first answers Yes
        // to the movement question, and the second gets the case's answer about mandate M10.
        const MsgBoxHandler prima = SetMsgBoxHandler([&](const MsgBoxCall &) {
            livelli.push_back(glWsOperativo->TransactionLevel());
            return livelli.size() == 1 ? int(vb::Yes) : risposta;
        });
        apri(3);
        clic(w->CmdI[3]);
        // The previous handler is put back before the assertions, so a failure cannot leave this
        // one installed for later tests.
        SetMsgBoxHandler(prima);
        // Both questions were asked at level 0, outside any transaction.
        EXPECT_EQ(livelli, (std::vector<int>{0, 0}));
        EXPECT_TRUE(movimento(3).isEmpty());
        EXPECT_EQ(Righe(QStringLiteral("SELECT ManMandato FROM Mandati WHERE ManMandato = 'M10'")),
                  risposta == vb::Yes ? QStringList{} : QStringList{QStringLiteral("M10")});
        EXPECT_EQ(glWsOperativo->TransactionLevel(), 0);
        delete w.data();
        pump();
        // Movement 3 is inserted again, so the next answer starts from the same base.
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato, MovData) VALUES (3, 'M10', 45000)"));
    }
}

TEST_F(GesMovimTest, AFailedSaveLeavesEveryTableAsItWas)
{
    // These mandate values mean the save must update Mandati.
    glDbOperativo->Execute(QStringLiteral("UPDATE Mandati SET ManCedola = 2, ManPeriodo = 6, ManTipoPeriodo = 2"
                                          " WHERE ManMandato = 'M100'"));
    // The trigger is created through a separate raw SQLite connection while the program's own
    // database is closed, and the database is then opened again.
    db.chiudi();
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &h), SQLITE_OK);
    // Any UPDATE on Mandati is aborted by the engine. The save fails partway, after the movement's
    // own writes have begun.
    ASSERT_EQ(sqlite3_exec(h, "CREATE TRIGGER NoMandati BEFORE UPDATE ON Mandati BEGIN SELECT RAISE(ABORT, 'bloccato'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    db.apri();
    // The snapshot spans every table the save may touch, so any write left behind would show up.
    const auto stato = [] {
        return Righe(QStringLiteral("SELECT * FROM Movimenti ORDER BY MovCodice")) +
               Righe(QStringLiteral("SELECT * FROM Mandati ORDER BY ManMandato")) +
               Righe(QStringLiteral("SELECT * FROM Cedole")) + Righe(QStringLiteral("SELECT * FROM Clienti ORDER BY 1"));
    };
    const QStringList prima = stato();

    apri(5);
    digita(11, QStringLiteral("2000"));
    box.calls.clear();
    box.answer(vb::Yes);
    clic(w->CmdI[0]);
    // The first box is the Extra question. The second reports the failure: the engine's
    // description, a newline, then the program's message.
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_TRUE(box.calls[1].text.endsWith(QStringLiteral("\nErrore in scrittura: operazione impossibile")));
    EXPECT_FALSE(box.calls[1].text.startsWith(QLatin1Char('\n')));  // the engine's description first
    // The tables are identical to before, the window stays open, nothing is marked changed, and no
    // transaction is left open.
    EXPECT_EQ(stato(), prima);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(glDatiModificati, 0);
    EXPECT_EQ(glWsOperativo->TransactionLevel(), 0);
}

} // namespace
