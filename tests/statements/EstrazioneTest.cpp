/*
 * Covers the extraction of remittance movements from Distinte04 into the work table WInterMedi and
 * what is built on it: the query that reads the table back, the initial balance row, the average
 * and cumulative interest prints that fill PrtTesta and PrtCorpo, and the GesIntMd window that
 * extracts, lists, edits and exports. The fixture seeds four clients, two causals, two groups and
 * eight movements, and each filter drops known rows among them. Window tests type through the
 * tastiera helpers and reach fields as Txt by index. Program-wide settings are swapped through
 * setters that return the previous value, which is restored before each test ends.
 */
#include "statements/Estrazione.h"
#include "statements/GesIntMd.h"
#include "common/Seams.h"
#include "common/KeyInput.h"
#include "dialogs/Datario.h"
#include "register04/EditorMovimento.h"
#include "statements/StampaInteressi.h"
#include "output/DatiStampa.h"
#include "output/ReportEngine.h"

#include "common/DbFixture.h"
#include "data/SubRecord.h"
#include "dialogs/EleCli.h"
#include "register04/SelezioneGruppo.h"
#include "shell/Forms.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QClipboard>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QFrame>
#include <QStandardItemModel>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>

using namespace statements;

namespace {

// The program's today for one test.
struct OggiDiProva {
    // std::exchange sets the program's today and keeps the old value. The destructor puts it back
    // even when an ASSERT leaves the test early.
    explicit OggiDiProva(const QString &oggi) : prima(std::exchange(glDataOggi, oggi)) {}
    ~OggiDiProva() { glDataOggi = prima; }
    QString prima;
};

// A field written as the program writes it: no full field moving the focus on.
void scrivi(QLineEdit *campo, const QString &testo)
{
    // The blocker silences the field's signals only while the text is set, so filling a field here
    // neither moves the focus nor triggers its checks.
    const QSignalBlocker blocco(campo);
    campo->setText(testo);
}

// Opens GesIntMd as if started on its own, so closing it does not end the program. It then shows
// and activates the window and pumps events so keys reach it. The caller closes and deletes the
// window.
GesIntMd *finestraMostrata()
{
    glAvvioAutonomo = true;
    GesIntMd *w = GesIntMd::Carica();
    w->show();
    w->activateWindow();
    tastiera::pump();
    return w;
}

class Estrazione : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        auto op = [](const QString &sql, const QVariantList &p = {}) { glDbOperativo->Execute(sql, p); };
        // Client 99, which movement 6 names, is not among these, so that movement has an unknown
        // client.
        for (auto [codice, nome] : {std::pair{5, "BIANCHI"}, {12, "ROSSI"}, {40, "VERDI"}, {50, "NERI"}})
            op("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (?, ?)", {codice, nome});
        // XXX, the causal of movement 5, is never inserted. Only VER and RIS exist, with opposite
        // signs.
        op("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('VER', 'Versamento', '+')");
        op("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('RIS', 'Riscatto', '-')");
        // Group 3 holds clients 40, 5 and 12, inserted out of order. Group 4 holds only client 50.
        for (auto [squadra, cliente] : {std::pair{3, 40}, {3, 5}, {3, 12}, {4, 50}})
            op("INSERT INTO Squadre (Squadra, Cliente) VALUES (?, ?)", {squadra, cliente});
        // number, client, date, causal, amount, company, transfer
        struct R { int n, cli, data; const char *cau; double imp; const char *ditta; int trasf; };
        // Rows 3, 5, 6 and 8 each fall to one rule: a zero amount, an unknown causal, an unknown
        // client, and a day after the usual end of 40500. Row 4 is the only transfer, and row 1's
        // company holds double quotes.
        for (const R &r : {R{1, 12, 40010, "VER", 1000, "AZ \"UNO\"", 0}, R{2, 12, 40100, "RIS", 200, "BETA", 0},
                           R{3, 12, 40150, "VER", 0, "BETA", 0}, R{4, 5, 40050, "VER", 700, "BETA", 1},
                           R{5, 40, 40060, "XXX", 900, "BETA", 0}, R{6, 99, 40070, "VER", 900, "BETA", 0},
                           R{7, 50, 40080, "VER", 300, "BETA", 0}, R{8, 12, 41000, "VER", 50, "BETA", 0}})
            op("INSERT INTO Distinte04 (dstCodice, dstCliente, dstData, dstCausale, dstMoneta, dstImporto, dstDitta,"
               " dstCodP, dstTrasfer) VALUES (?, ?, ?, ?, 'EUR', ?, ?, 'P1', ?)",
               {r.n, r.cli, r.data, r.cau, r.imp, r.ditta, r.trasf});
    }

    // Keeps the movement numbers in the order the query returns them, so the expectations check
    // order as well as content.
    std::vector<qint32> codici(const QString &query)
    {
        std::vector<qint32> out;
        for (const RigaEstratta &r : LeggiRighe(query))
            out.push_back(r.dstCodice);
        return out;
    }
};

}  // namespace

TEST_F(Estrazione, OneClientWithAnInitialBalance)
{
    FiltroEstrazione f;
    f.al = 40500;
    f.cliente = 12;
    const QString query = EstraiMovimenti(f);
    // The statement carries no filter. The selection lies in the rows EstraiMovimenti wrote to
    // WInterMedi, and the query only reads them by date, then by number.
    EXPECT_EQ(query, "SELECT * FROM WInterMedi ORDER BY dstData, dstCodice;");
    // The zero amount and the later movement stay out.
    EXPECT_EQ(codici(query), (std::vector<qint32>{1, 2}));

    // With 0 as the first argument and client 12, the earliest extracted movement is number 1 on
    // day 40010.
    const PrimoMovimento p = LeggiPrimoMovimento(0, 12);
    EXPECT_EQ(p.cliente, 12);
    EXPECT_EQ(p.data, 40010);

    // The balance is written through a table recordset on the primaria index. A balance of -500
    // becomes a third row, dated on the first movement (40010) for client 12.
    RecordsetPtr rs = glDbLavoro->OpenRecordset("WInterMedi", dao::dbOpenTable);
    rs->SetIndex("primaria");
    InserisciSaldoIniziale(*rs, {-500, "EUR", p.data, p.cliente, ""});
    const std::vector<RigaEstratta> righe = LeggiRighe(query);
    ASSERT_EQ(righe.size(), 3u);
    const auto it = std::find_if(righe.begin(), righe.end(),
                                 [](const RigaEstratta &r) { return r.dstCodice == kCodiceSaldoIniziale; });
    ASSERT_NE(it, righe.end());
    EXPECT_EQ(it->dstData, 40010);
    EXPECT_EQ(it->CliRagsoc.trimmed(), "ROSSI");
    EXPECT_DOUBLE_EQ(it->dstImporto, 500);  // stored without its sign
    EXPECT_EQ(it->Segno, "-");
    // The same row, read by its number 999999999, shows the fixed causal and description and a
    // single-space company.
    RecordsetPtr chk = glDbLavoro->OpenRecordset(
        "SELECT dstCausale, Descrizione, dstDitta FROM WInterMedi WHERE dstCodice = 999999999", dao::dbOpenSnapshot);
    EXPECT_EQ(chk->Fields("dstCausale").Value().toString(), "900");
    EXPECT_EQ(chk->Fields("Descrizione").Value().toString(), "Saldo iniziale");
    EXPECT_EQ(chk->Fields("dstDitta").Value().toString(), " ");
    chk->Close();

    // A balance cleared again removes the row.
    InserisciSaldoIniziale(*rs, {0, "EUR", p.data, p.cliente, ""});
    EXPECT_EQ(codici(query), (std::vector<qint32>{1, 2}));
    rs->Close();
}

TEST_F(Estrazione, GroupOverridesTheClientAndOrdersByClient)
{
    FiltroEstrazione f;
    f.al = 40500;
    f.cliente = 50;
    f.gruppo = 3;
    const QString query = EstraiMovimenti(f);
    // Client 50 belongs to group 4, yet group 3 decides the rows. The client comes first in the
    // order, so client 5's movement 4 leads client 12's movements 1 and 2.
    EXPECT_EQ(query, "SELECT * FROM WInterMedi ORDER BY dstCliente, dstData, dstCodice;");
    // Member 40's movement has an unknown causal; client 99 is no member and unknown.
    EXPECT_EQ(codici(query), (std::vector<qint32>{4, 1, 2}));

    std::vector<qint32> membri;
    // The member list comes back ascending (5, 12, 40) though it was inserted as 40, 5, 12. Group
    // 0 gives an empty string and empties the vector.
    EXPECT_EQ(ElencoGruppo(3, membri), "5, 12, 40");
    EXPECT_EQ(membri, (std::vector<qint32>{5, 12, 40}));
    EXPECT_EQ(ElencoGruppo(0, membri), "");
    EXPECT_TRUE(membri.empty());
}

TEST_F(Estrazione, EverybodyAndTheOtherFilters)
{
    FiltroEstrazione f;
    f.al = 40500;
    // Up to 40500, everybody's valid rows come out by date: 1 (40010), 4 (40050), 7 (40080) and 2
    // (40100).
    EXPECT_EQ(codici(EstraiMovimenti(f)), (std::vector<qint32>{1, 4, 7, 2}));
    const PrimoMovimento p = LeggiPrimoMovimento(0, 0);
    EXPECT_EQ(p.cliente, 12);
    EXPECT_EQ(p.data, 40010);

    f.movimenti = false;  // transfers only
    EXPECT_EQ(codici(EstraiMovimenti(f)), (std::vector<qint32>{4}));
    f.movimenti = true;
    // With transfers excluded, movement 4 goes and the rest keep their date order.
    f.trasferimenti = false;
    EXPECT_EQ(codici(EstraiMovimenti(f)), (std::vector<qint32>{1, 7, 2}));
    f.trasferimenti = true;
    f.ditta = "AZ \"UNO\"";  // a quote in the company cannot change the statement
    EXPECT_EQ(codici(EstraiMovimenti(f)), (std::vector<qint32>{1}));
    f.ditta.clear();
    // From 40060 on, movements 1 (40010) and 4 (40050) fall before the start, so only 7 and 2
    // remain.
    f.dal = 40060;
    EXPECT_EQ(codici(EstraiMovimenti(f)), (std::vector<qint32>{7, 2}));
}

TEST_F(Estrazione, AveragePrintFillsTheWorkTablesAndItsReportLaysThemOut)
{
    // Sets the currency codes and the lira rate for the print. The launch hook is replaced with a
    // counter, and the previous hook is kept for restoring at the end.
    glCodiceLire = "LIT";
    glCodiceEuro = "EUR";
    glCambioLire = 1936.27;
    glCartellaModuli = QStringLiteral(QUORVAN_REPORTS_DIR "/");
    int lanci = 0;
    const auto prima = ImpostaLancioStampaInteressi([&lanci](const QString &) { ++lanci; });
    FiltroEstrazione f;
    f.al = 40500;
    f.cliente = 12;
    DatiStampaInteressi d;
    d.queryLista = EstraiMovimenti(f);
    d.dataFine = 40500;
    d.saldoFinale = 900;
    d.nomeCliente = "ROSSI";
    glCliente.CliCodice = 12;
    // Runs the average print first, then the cumulative one, each over movements 1 and 2 of client
    // 12.
    for (const bool cumulati : {false, true}) {
        const RisultatoStampa r = cumulati ? StampaInteressiCumulati(d, "") : StampaInteressiMedi(d, "");
        ASSERT_EQ(r.righe, 2);
        EXPECT_EQ(glModuloStampa, cumulati ? "InterCumul1.rpt" : "InterMed1.rpt");
        RecordsetPtr testa = glDbLavoro->OpenRecordset("SELECT * FROM PrtTesta", dao::dbOpenSnapshot);
        EXPECT_EQ(testa->Fields("TCampo3").Value().toString(), "16/07/2009");  // 40010
        // The header's second number is 100 in the average print and the computed gain in the
        // cumulative one. TCampo16 records which print wrote the header.
        EXPECT_DOUBLE_EQ(testa->Fields("TNumero2").Value().toDouble(), cumulati ? r.guadagno : 100.0);
        EXPECT_EQ(testa->Fields("TCampo16").Value().toString(), cumulati ? "S" : "N");
        testa->Close();
        const ReportData dati = LeggiDatiStampa(glDbLavoro);
        // The report file named by glModuloStampa must lay the work tables out into at least one
        // page.
        const ReportEngine motore = ReportEngine::fromFile(QStringLiteral(QUORVAN_REPORTS_DIR "/") + glModuloStampa);
        EXPECT_GE(motore.layout(dati).pages.size(), 1u);
    }
    // There is one launch per print. With "3" as its second argument the module name has no 1
    // suffix, unlike the two prints above, which passed an empty string.
    EXPECT_EQ(lanci, 2);
    EXPECT_EQ(ModuloStampaInteressi("InterMed", "3"), "InterMed.rpt");
    ImpostaLancioStampaInteressi(prima);
}

TEST_F(Estrazione, GroupPrintReadFromTheTableMatchesTheStatementOfItsRows)
{
    // The print reads the rows forward, twice, plus once by date for the group's rate, and writes
    // each body row as it is made: the work tables must hold what the statement of the same rows
    // taken whole gives.
    glCodiceLire = "LIT";
    glCodiceEuro = "EUR";
    glCambioLire = 1936.27;
    const auto prima = ImpostaLancioStampaInteressi([](const QString &) {});
    FiltroEstrazione f;
    f.al = 41500;
    f.gruppo = 3;
    DatiStampaInteressi d;
    d.queryLista = EstraiMovimenti(f);
    d.dataFine = 41500;
    d.saldoFinale = 2600;
    d.gruppo = "3";
    ContestoStampa c;
    // The context is built from the currency part copied through the base-class reference from
    // ValuteCorrenti, plus the end day, the final balance and the group flag.
    static_cast<Valute &>(c) = ValuteCorrenti();
    c.dataFine = d.dataFine;
    c.saldoFinale = d.saldoFinale;
    c.gruppo = true;
    const std::vector<RigaEstratta> righe = LeggiRighe(d.queryLista);
    ASSERT_EQ(righe.size(), 4u);  // client 5 once, client 12 three times
    for (const bool cumulati : {false, true}) {
        // The in-memory calculation over the same four rows is the reference for the rate, the
        // gain and every body row.
        const RisultatoStampa atteso = cumulati ? CalcolaInteressiCumulati(righe, c) : CalcolaInteressiMedi(righe, c);
        const RisultatoStampa r = cumulati ? StampaInteressiCumulati(d, "5, 12, 40") : StampaInteressiMedi(d, "5, 12, 40");
        EXPECT_EQ(r.righe, qint64(righe.size()));
        EXPECT_DOUBLE_EQ(r.tasso, atteso.tasso);
        EXPECT_DOUBLE_EQ(r.guadagno, atteso.guadagno);
        // PrtCorpo is read in rowid order and matched one for one with the expected body rows. The
        // interest is compared after ArrotondaComeTesto to two places.
        RecordsetPtr corpo = glDbLavoro->OpenRecordset(
            "SELECT CCampo1, CNumero20, CNumero3, CNumero4, CNumero5 FROM PrtCorpo ORDER BY rowid", dao::dbOpenSnapshot);
        ASSERT_EQ(corpo->RecordCount(), qint64(atteso.corpo.size()));
        for (const RigaCorpo &b : atteso.corpo) {
            EXPECT_EQ(corpo->Fields("CNumero20").Value().toInt(), b.cliente);
            EXPECT_EQ(corpo->Fields("CCampo1").Value().toString(),
                      dao::dateFromDayNumber(b.data).toString(QStringLiteral("dd/MM/yyyy")));
            EXPECT_DOUBLE_EQ(corpo->Fields("CNumero3").Value().toDouble(), b.saldoEuro);
            EXPECT_EQ(corpo->Fields("CNumero4").Value().toInt(), b.giorni);
            EXPECT_DOUBLE_EQ(corpo->Fields("CNumero5").Value().toDouble(), ArrotondaComeTesto(b.interesse, 2));
            corpo->MoveNext();
        }
    }
    ImpostaLancioStampaInteressi(prima);
}

TEST_F(Estrazione, WindowExtractsListsAndRefusesAPrintWithoutClientOrBalance)
{
    glAvvioAutonomo = true;
    ScriptedMsgBox box;
    // The window loads with glEsito at 0. Fields 13 to 15 hold the end date 1/1/2010, and fields
    // 16 and 17 hold an initial balance of 250 EUR.
    GesIntMd *w = GesIntMd::Carica();
    ASSERT_EQ(glEsito, 0);
    w->Txt[13]->setText("1");
    w->Txt[14]->setText("1");
    w->Txt[15]->setText("2010");
    w->Txt[16]->setText("EUR");
    w->Txt[17]->setText("250");
    w->PremiComando(1);
    // Everybody's rows plus the initial balance, dated on the earliest row.
    EXPECT_EQ(w->modello->rowCount(), 5);
    EXPECT_FALSE(w->Command1[2]->isHidden());
    // Row 1 is the balance: it shares day 40010 with movement 1 and sorts after it by number. That
    // puts movement 4, the transfer, on row 2.
    EXPECT_EQ(w->modello->item(1, 0)->text(), "999999999");
    // The transfer row stands out.
    EXPECT_EQ(w->modello->item(2, 8)->text(), "1");
    EXPECT_EQ(w->modello->item(2, 0)->background().color(), QColor(255, 224, 192));

    // The first print press has no client. The second has client 12 but no final balance in field
    // 19. Each gives one message, and the chart panel stays hidden.
    w->PremiComando(2);
    w->Txt[20]->setText("12");
    w->PremiComando(2);
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[0].text, "INDICARE IL CLIENTE");
    EXPECT_EQ(box.calls[1].text, "INDICARE IL SALDO");
    EXPECT_TRUE(w->pctInterMed->isHidden());
    // With a final balance of 1000 the panel opens and saldoFinale reads the value back.
    // cmdInterMed(1) closes the panel.
    w->Txt[19]->setText("1000");
    w->PremiComando(2);
    EXPECT_FALSE(w->pctInterMed->isHidden());
    EXPECT_DOUBLE_EQ(w->saldoFinale(), 1000);
    w->cmdInterMed(1);
    EXPECT_TRUE(w->pctInterMed->isHidden());
    EXPECT_EQ(w->titoloGrafico(0), "MOVIMENTAZIONE  ANNUALE");
    EXPECT_EQ(w->stileRiempimento(), 7);
    w->close();
    delete w;
}

TEST_F(Estrazione, EditorAddsAMovementThatTheNextExtractionLists)
{
    glAvvioAutonomo = true;
    glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
    glCodiceLire = QStringLiteral("LIT");
    ScriptedMsgBox box(vb::Yes);
    // The scripted box answers Yes to every question. Extracting for client 12 up to 1/1/2010
    // lists movements 1 and 2, and that count is kept for later.
    GesIntMd *w = GesIntMd::Carica();
    ASSERT_EQ(glEsito, 0);
    w->Txt[13]->setText("1");
    w->Txt[14]->setText("1");
    w->Txt[15]->setText("2010");
    w->Txt[20]->setText("12");
    w->Txt[21]->setText("ROSSI");
    w->PremiComando(1);
    const int prima = w->modello->rowCount();

    // Field 0 starts in the list panel at its top. Command 3 opens the insertion panel.
    EXPECT_EQ(w->Txt[0]->parentWidget(), w->pctLista);
    EXPECT_EQ(w->Txt[0]->y(), 0);
    w->PremiComando(3);
    ASSERT_TRUE(w->pctMod->isVisibleTo(w));
    // The small box rides into the open panel, below its top, and never takes the focus.
    EXPECT_EQ(w->Txt[0]->parentWidget(), w->pctMod);
    EXPECT_GT(w->Txt[0]->y(), 0);
    EXPECT_FALSE(w->Txt[0]->isEnabled());
    // Only remittance rows so far: the first hand-entered number, the list's client, the empty company.
    EXPECT_EQ(w->editor->movimento(), 800000001);
    EXPECT_EQ(w->editor->LbTitolo->text(), "INSERIMENTO MOVIMENTO N. 1");
    EXPECT_EQ(w->Txt[4]->text(), "12");
    EXPECT_EQ(w->editor->cmbSoc->currentIndex(), 0);
    w->Txt[1]->setText("10");
    w->Txt[2]->setText("06");
    w->Txt[3]->setText("2009");
    w->Txt[6]->setText("VER");
    w->Txt[7]->setText("A MANO");
    w->Txt[8]->setText("EUR");
    w->Txt[9]->setText("75");
    // Confirming saves 75 EUR for client 12 on 10/06/2009 with causal VER. It also closes the
    // panel, resets the movement number and returns field 0 to the list panel.
    w->editor->Conferma();
    EXPECT_TRUE(w->pctMod->isHidden());
    EXPECT_EQ(w->editor->movimento(), 0);
    EXPECT_EQ(w->Txt[0]->parentWidget(), w->pctLista);

    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        "SELECT dstCliente, dstData, dstImporto, dstTrasfer FROM Distinte04 WHERE dstCodice = 800000001", dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields("dstCliente").Value().toInt(), 12);
    EXPECT_EQ(rs->Fields("dstData").Value().toInt(), 39974);  // 10/06/2009
    EXPECT_DOUBLE_EQ(rs->Fields("dstImporto").Value().toDouble(), 75);
    rs->Close();
    // The list shows the last extraction until the next one.
    EXPECT_EQ(w->modello->rowCount(), prima);
    // A new extraction picks up the saved movement. Its row is found by number, because its place
    // depends on the sort.
    w->PremiComando(1);
    ASSERT_EQ(w->modello->rowCount(), prima + 1);
    int riga = -1;
    for (int r = 0; r < w->modello->rowCount(); ++r)
        if (w->modello->item(r, 0)->text() == "800000001")
            riga = r;
    ASSERT_GE(riga, 0);

    // A double click on the row opens it from Distinte04; a deletion leaves the list as it was.
    w->DoppioClickGriglia(riga);
    ASSERT_TRUE(w->pctMod->isVisibleTo(w));
    EXPECT_EQ(w->editor->LbTitolo->text(), "MODIFICA MOVIMENTO N. 1");
    EXPECT_EQ(w->Txt[7]->text(), "A MANO");
    // The modification form has no transfer check box, so chkTrasfer is null.
    EXPECT_EQ(w->editor->chkTrasfer, nullptr);
    w->editor->Elimina();
    EXPECT_TRUE(w->pctMod->isHidden());
    EXPECT_EQ(w->modello->rowCount(), prima + 1);
    // After the deletion the list still holds the row, but opening it again finds nothing in
    // Distinte04 and the panel stays closed.
    w->DoppioClickGriglia(riga);
    EXPECT_TRUE(w->pctMod->isHidden());
    w->close();
    delete w;
}

TEST_F(Estrazione, BalanceCurrencyNeedsARateOnItsBalanceDay)
{
    glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
    glCodiceLire = QStringLiteral("LIT");
    // The only USD rate starts on day 40000.
    glDbOperativo->Execute("INSERT INTO TabCambi (CmbMoneta, CmbData, CmbValore) VALUES ('USD', 40000, 1.4)");
    OggiDiProva oggi("15/01/2010");
    ScriptedMsgBox box;
    GesIntMd *w = finestraMostrata();
    ASSERT_EQ(glEsito, 0);
    w->Txt[10]->setFocus();
    tastiera::pump();
    // 01012009 fills the start day, month and year fields in turn, and the focus lands on the end
    // day, field 13.
    tastiera::tasti("01012009");  // before the only rate; each full field moves on
    ASSERT_EQ(tastiera::fuoco(), w->Txt[13]);
    w->Txt[16]->setFocus();
    tastiera::pump();
    tastiera::tasti("USD");  // full: the focus moves on to 17 and the check sends it back
    // The error number, 16, matches the field that the focus returns to.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "MONETA SENZA CAMBIO");
    EXPECT_EQ(box.calls[0].title, "VARNIX - ERRORE N. 16");
    EXPECT_EQ(tastiera::fuoco(), w->Txt[16]);

    // The rate counts from its own day on.
    EXPECT_FALSE(EditorMovimento::ValutaConTasso("USD", 39999));
    EXPECT_TRUE(EditorMovimento::ValutaConTasso("USD", 40000));
    EXPECT_TRUE(EditorMovimento::ValutaConTasso("EUR", 1));
    EXPECT_TRUE(EditorMovimento::ValutaConTasso("", 40000));  // as the rate lookup: a blank code has rate 1
    w->close();
    delete w;
}

// A balance's currency moves on by itself when full; the Tab the user presses after it, as after
// any field, is that move: the amount typed next lands in the amount, never in the client code.
TEST_F(Estrazione, TheTabAfterAFullBalanceCurrencyIsTheMoveItMade)
{
    glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
    glCodiceLire = QStringLiteral("LIT");
    OggiDiProva oggi("15/01/2010");
    ScriptedMsgBox box;
    // Both balance pairs are tried, initial (16 for currency, 17 for amount) and final (18 and
    // 19). Each is tried with Tab and with Return as the key after the currency.
    for (const auto &[moneta, importo] : {std::pair{16, 17}, {18, 19}}) {
        SCOPED_TRACE(moneta);
        for (const Qt::Key tab : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(tab == Qt::Key_Tab ? "Tab" : "Enter");
            GesIntMd *w = finestraMostrata();
            ASSERT_EQ(glEsito, 0);
            // The client fields are filled without signals, so only the currency's own move is
            // under test. EUR is the base currency and raises no message.
            scrivi(w->Txt[20], QStringLiteral("12"));
            scrivi(w->Txt[21], QStringLiteral("ROSSI"));
            w->Txt[size_t(moneta)]->setFocus();
            tastiera::pump();
            tastiera::tasti(QStringLiteral("EUR"));
            tastiera::tasto(tab);
            EXPECT_EQ(tastiera::fuoco(), w->Txt[size_t(importo)]);
            tastiera::tasti(QStringLiteral("250"));
            EXPECT_EQ(w->Txt[size_t(importo)]->text(), "250");
            EXPECT_EQ(w->Txt[20]->text(), "12");
            EXPECT_EQ(w->Txt[21]->text(), "ROSSI");
            EXPECT_TRUE(box.calls.empty());
            // The next Tab is the user's own again.
            tastiera::tasto(Qt::Key_Tab);
            // Only the first key after the move is taken up, so a second Tab leaves the amount.
            EXPECT_NE(tastiera::fuoco(), w->Txt[size_t(importo)]);
            w->close();
            delete w;
        }
    }
}

TEST_F(Estrazione, DateArrowsMoveThePeriodByADay)
{
    glAvvioAutonomo = true;
    GesIntMd *w = GesIntMd::Carica();
    ASSERT_EQ(glEsito, 0);
    w->Txt[13]->setText("31");
    w->Txt[14]->setText("12");
    w->Txt[15]->setText("2009");
    // imgUp2 steps the end date in fields 13 to 15, and imgDown1 steps the start date in fields 10
    // to 12.
    auto *su = w->findChild<QToolButton *>("imgUp2");
    auto *giu = w->findChild<QToolButton *>("imgDown1");
    ASSERT_TRUE(su && giu);
    // Adding a day to 31/12/2009 crosses the year to 01/01/2010. Taking a day from 01/03/2008
    // gives 29/02/2008, because 2008 is a leap year.
    su->click();
    EXPECT_EQ(w->Txt[13]->text() + "/" + w->Txt[14]->text() + "/" + w->Txt[15]->text(), "01/01/2010");
    w->Txt[10]->setText("01");
    w->Txt[11]->setText("03");
    w->Txt[12]->setText("2008");
    giu->click();
    EXPECT_EQ(w->Txt[10]->text() + "/" + w->Txt[11]->text() + "/" + w->Txt[12]->text(), "29/02/2008");
    w->close();
    delete w;
}

TEST_F(Estrazione, PeriodFieldsAreCheckedOnLeaving)
{
    struct Caso {
        std::array<const char *, 6> periodo;  // start day, month, year; end day, month, year
        int lasciato;
        int codice;  // 0: the field passes
        const char *testo;
    };
    // In every failing case the error number equals the index of the field left. For example,
    // 31/02/2009 passes as a day and as a month but fails as a date when year field 12 is left,
    // giving code 12.
    const Caso casi[] = {
        {{"", "", "", "15", "01", "2010"}, 12, 0, ""},  // no start: everything up to the end
        {{"00", "01", "2009", "15", "01", "2010"}, 10, 0, ""},
        {{"32", "01", "2009", "15", "01", "2010"}, 10, 10, "GIORNO INIZIALE ERRATO"},
        {{"01", "13", "2009", "15", "01", "2010"}, 11, 11, "MESE INIZIALE ERRATO"},
        {{"31", "02", "2009", "15", "01", "2010"}, 12, 12, "DATA MOVIMENTO INIZIALE ERRATA"},
        {{"", "", "", "", "01", "2010"}, 13, 13, "GIORNO FINALE ERRATO"},
        {{"", "", "", "00", "01", "2010"}, 13, 13, "GIORNO FINALE ERRATO"},
        {{"", "", "", "15", "00", "2010"}, 14, 14, "MESE FINALE ERRATO"},
        {{"", "", "", "31", "04", "2010"}, 15, 15, "DATA MOVIMENTO FINALE ERRATA"},
        {{"", "", "", "", "", ""}, 15, 0, ""},
    };
    // Each case gets a fresh window with all six fields filled silently. The focus is put on the
    // field under test, earlier messages are dropped, and moving to the next field triggers its
    // check.
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << "field " << c.lasciato << ", code " << c.codice);
        ScriptedMsgBox box;
        GesIntMd *w = finestraMostrata();
        for (int i = 0; i < 6; ++i)
            scrivi(w->Txt[size_t(10 + i)], QString::fromLatin1(c.periodo[size_t(i)]));
        w->Txt[size_t(c.lasciato)]->setFocus();
        tastiera::pump();
        ASSERT_EQ(tastiera::fuoco(), w->Txt[size_t(c.lasciato)]);
        box.calls.clear();
        w->Txt[size_t(c.lasciato + 1)]->setFocus();
        tastiera::pump();
        if (c.codice == 0) {
            EXPECT_TRUE(box.calls.empty());
        } else {
            ASSERT_EQ(box.calls.size(), 1u);
            EXPECT_EQ(box.calls[0].text, QString::fromLatin1(c.testo));
            EXPECT_EQ(box.calls[0].title, QStringLiteral("VARNIX - ERRORE N. %1").arg(c.codice));
            // A whole date goes back to its day, where it can be put right.
            const int ritorno = c.codice == 12 ? 10 : c.codice == 15 ? 13 : c.codice;
            EXPECT_EQ(tastiera::fuoco(), w->Txt[size_t(ritorno)]);
        }
        w->close();
        delete w;
    }
}

TEST_F(Estrazione, CalendarButtonsPutTheChosenDayIntoTheirPeriodFields)
{
    OggiDiProva oggi("15/01/2010");
    ScriptedMsgBox box;
    GesIntMd *w = finestraMostrata();
    // The start date is 15/03/2009 and the end fields stay empty, while the focus waits on field
    // 17.
    scrivi(w->Txt[10], "15");
    scrivi(w->Txt[11], "03");
    scrivi(w->Txt[12], "2009");
    w->Txt[17]->setFocus();
    tastiera::pump();
    struct Caso {
        const char *bottone;
        int primo;
        QDate aperto;  // the calendar opens on the group's date
        int giorno;    // the day double-clicked there
    };
    // The second button finds its end fields empty and opens on 15/01/2010, the day set as today.
    const Caso casi[] = {{"cmdData_0", 10, QDate(2009, 3, 15), 20}, {"cmdData_1", 13, QDate(2010, 1, 15), 3}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.bottone);
        QDate mostrata;
        QWidget *chiamante = nullptr;
        int giri = 0;
        // The calendar is modal, so the click blocks. A 5 ms timer looks for the calendar, records
        // the date it opened on and the widget it names as caller, then double-clicks the chosen
        // day's cell. After 400 ticks without a calendar the timer stops, and the checks fail on
        // the empty date.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *d = qobject_cast<Datario *>(QApplication::activeModalWidget());
            if (++giri > 400 || d) {
                poll.stop();
                if (d) {
                    mostrata = d->DataMostrata();
                    chiamante = d->pldMask;
                    d->DblClickCella(d->CelleIniziali() + c.giorno);
                }
            }
        });
        poll.start();
        auto *bottone = w->findChild<QToolButton *>(c.bottone);
        ASSERT_NE(bottone, nullptr);
        QTest::mouseClick(bottone, Qt::LeftButton);
        tastiera::pump();
        EXPECT_EQ(mostrata, c.aperto);
        EXPECT_EQ(chiamante, w);
    }
    const auto data = [w](int primo) {
        return w->Txt[size_t(primo)]->text() + "/" + w->Txt[size_t(primo + 1)]->text() + "/"
               + w->Txt[size_t(primo + 2)]->text();
    };
    EXPECT_EQ(data(10), "20/03/2009");
    EXPECT_EQ(data(13), "03/01/2010");
    // Written by the window: no full field moved the focus on, so nothing was checked either.
    EXPECT_EQ(tastiera::fuoco(), w->Txt[17]);
    EXPECT_TRUE(box.calls.empty());
    w->close();
    delete w;
}

TEST_F(Estrazione, ClientCodeLeadsToTheExtractButtonAndTheButtonsWork)
{
    // A namesake: checking the name field that the focus only passes over would open the pick list.
    glDbOperativo->Execute("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (13, 'ROSSI')");
    OggiDiProva oggi("15/01/2010");
    ScriptedMsgBox box;
    // Any modal window that opens is counted and closed at once, so an unexpected pick list cannot
    // block the test.
    int modali = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&modali] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            ++modali;
            m->close();
        }
    });
    poll.start();
    GesIntMd *w = finestraMostrata();
    w->Txt[20]->setFocus();
    tastiera::pump();
    tastiera::tasti("12");
    tastiera::tasto(Qt::Key_Return);
    // Client 12 followed by Return fills the name with ROSSI, skips the name field and lands on
    // the extract button.
    EXPECT_EQ(tastiera::fuoco(), w->Command1[1]);
    EXPECT_EQ(w->Txt[21]->text(), "ROSSI");
    tastiera::tasto(Qt::Key_Return);  // presses "&ESTRAI"
    // Movements 1 and 2 come out for client 12, and no pick list opened.
    EXPECT_EQ(w->modello->rowCount(), 2);
    EXPECT_EQ(modali, 0);
    EXPECT_TRUE(box.calls.empty());

    // "&USCITA" closes the window with a wrong end day in the field being left, without a message.
    w->Txt[13]->setFocus();
    tastiera::pump();
    // A 0 end day is left in field 13 when the exit button is clicked.
    tastiera::tasti("0");
    tastiera::clic(w->Command1[0]);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_FALSE(w->isVisible());
    delete w;
}

TEST_F(Estrazione, WindowLeavesTheProgramWideRegisterRecordsetToRemittanceEntry)
{
    // Remittance entry holds the program-wide Distinte04 while the statement window comes and goes.
    ApriDistinte04();
    ASSERT_TRUE(glRsDistinte04);
    // The pointer is kept to check that the window neither replaces nor closes the shared
    // recordset.
    const RecordsetPtr inserimento = glRsDistinte04;
    ScriptedMsgBox box;
    GesIntMd *w = finestraMostrata();
    ASSERT_EQ(glEsito, 0);
    scrivi(w->Txt[15], "2010");
    scrivi(w->Txt[20], "12");
    w->PremiComando(1);
    // The editor opens the row from the window's own recordset.
    w->DoppioClickGriglia(0);
    ASSERT_TRUE(w->pctMod->isVisibleTo(w));
    // The first row is movement 1, whose amount is 1000.
    EXPECT_EQ(w->Txt[9]->text().trimmed(), "1000");
    w->editor->cmdESCI->click();
    w->close();
    delete w;
    // Pumping events after the deletion lets deferred work run before the shared recordset is
    // checked.
    tastiera::pump();

    ASSERT_EQ(glRsDistinte04, inserimento);
    ASSERT_TRUE(glRsDistinte04->IsOpen());
    // A remittance saved afterwards still writes through it.
    glRsDistinte04->AddNew();
    glRsDistinte04->Fields("dstCodice") = 9;
    glRsDistinte04->Fields("dstCliente") = 12;
    glRsDistinte04->Fields("dstData") = 40200;
    glRsDistinte04->Fields("dstCausale") = QStringLiteral("VER");
    glRsDistinte04->Fields("dstImporto") = 10.0;
    glRsDistinte04->Update();
    glRsDistinte04->Seek(QStringLiteral("="), 9);
    EXPECT_FALSE(glRsDistinte04->NoMatch());
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(Estrazione, EmptiedClientKeepsTheGroupAndAMemberPickedIsComparedWithTheExtractedFilter)
{
    // Client 12's extended name holds 3, which shows as its group once the code is entered.
    glDbOperativo->Execute("UPDATE Clienti SET CliRagsocEstesa = '3' WHERE CliCodice = 12");
    OggiDiProva oggi("15/01/2010");
    ScriptedMsgBox box;
    GesIntMd *w = finestraMostrata();
    w->Txt[20]->setFocus();
    tastiera::pump();
    tastiera::tasti("12");
    tastiera::tasto(Qt::Key_Return);
    ASSERT_EQ(w->lbTeam->text(), "3");

    // The client code emptied and left: group mode stays, the extraction takes the whole group.
    w->Txt[20]->setFocus();
    tastiera::pump();
    tastiera::tasto(Qt::Key_Backspace);
    tastiera::tasto(Qt::Key_Backspace);
    EXPECT_EQ(w->Txt[20]->text(), "");
    // Extracting with no client keeps group 3 and the name field, and takes the whole group's
    // rows.
    tastiera::clic(w->Command1[1]);
    EXPECT_EQ(w->lbTeam->text(), "3");
    EXPECT_EQ(w->Txt[21]->text(), "ROSSI");
    const auto numeri = [w] {
        QStringList n;
        for (int r = 0; r < w->modello->rowCount(); ++r)
            n << w->modello->item(r, 0)->text();
        return n;
    };
    // By client: 5 (BIANCHI) before 12 (ROSSI); member 40's causal is unknown.
    EXPECT_EQ(numeri(), (QStringList{"4", "1", "2"}));

    // The earliest row is client 12's, but the extraction took no client: picking 12 switches to it
    // and extracts again (a movement added meanwhile shows it).
    const auto aggiungi = [](int numero) {
        // Adds a movement for client 5 on day 40020, which is earlier than client 5's movement 4.
        glDbOperativo->Execute("INSERT INTO Distinte04 (dstCodice, dstCliente, dstData, dstCausale, dstMoneta,"
                               " dstImporto, dstDitta, dstCodP, dstTrasfer) VALUES (?, 5, 40020, 'VER', 'EUR', 5,"
                               " 'BETA', 'P1', 0)", {numero});
    };
    aggiungi(10);
    // The member list is replaced by a hook that selects the line starting with client 12 and
    // confirms. The previous hook is restored below.
    MostraMembriGruppo prima = ImpostaMostraMembriGruppo([](EleCli &lista, QWidget *) {
        for (int i = 0; i < lista.Lista1->count(); ++i)
            if (lista.Lista1->item(i)->text().startsWith("12 "))
                lista.Lista1->setCurrentRow(i);
        lista.Cmde[0]->click();  // "&CONFERMA"
    });
    w->ClickGruppo();
    EXPECT_EQ(w->Txt[20]->text(), "12");
    EXPECT_EQ(w->lbTeam->text(), "3");
    // Movement 10 comes first: it is client 5's row on 40020, before client 5's movement 4 on
    // 40050.
    EXPECT_EQ(numeri(), (QStringList{"10", "4", "1", "2"}));
    // Now the extraction took client 12: picking 12 again extracts nothing.
    aggiungi(11);
    w->ClickGruppo();
    // Movement 11 is missing, so no new extraction ran.
    EXPECT_EQ(numeri(), (QStringList{"10", "4", "1", "2"}));
    ImpostaMostraMembriGruppo(prima);
    EXPECT_TRUE(box.calls.empty());
    w->close();
    delete w;
}

TEST_F(Estrazione, ClosingEndsTheProgramOnlyWhenTheCommandLineOpenedTheWindow)
{
    // Counts any bare program end, which must stay at zero in both passes.
    RecordingProgramEnd fineImmediata;
    for (const bool autonomo : {true, false}) {
        SCOPED_TRACE(autonomo);
        int fini = 0;
        const FineProgrammaHandler prima = ImpostaChiudiProgramma([&fini] { ++fini; });
        glAvvioAutonomo = autonomo;
        GesIntMd *w = GesIntMd::Carica();
        ASSERT_EQ(glEsito, 0);
        w->close();
        delete w;
        ImpostaChiudiProgramma(prima);
        // The orderly end (geometry, open windows, databases), never the bare one.
        EXPECT_EQ(fini, autonomo ? 0 : 1);
        EXPECT_EQ(fineImmediata.ends, 0);
    }
    // Left true, so that closing a window in a later test does not end the program.
    glAvvioAutonomo = true;
}

TEST_F(Estrazione, CtrlEInTheGridExportsTheListedRows)
{
    // The export goes to the temporary folder, which is set to the test database's folder and
    // cleared at the end.
    glCartellaTemp = db.base();
    RecordingLauncher lanci;
    ScriptedMsgBox box;
    GesIntMd *w = finestraMostrata();
    scrivi(w->Txt[15], "2010");
    scrivi(w->Txt[20], "12");
    w->PremiComando(1);
    ASSERT_EQ(w->modello->rowCount(), 3);
    w->TDBGrid1->setFocus();
    tastiera::pump();
    ASSERT_EQ(tastiera::fuoco(), w->TDBGrid1);
    tastiera::tasto(Qt::Key_E, Qt::ControlModifier);
    QFile file(db.base() + "EXPInterMed.csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every field of the three rows and no caption line.
    const QList<QByteArray> righe = file.readAll().split('\n');
    // Splitting on newlines gives four parts: three rows and the empty piece after the last line
    // break. The first row starts with ROSSI and 1, with fields separated by semicolons.
    EXPECT_EQ(righe.size(), 4);
    EXPECT_TRUE(righe[0].startsWith("ROSSI;1;"));
    EXPECT_EQ(lanci.requests.size(), 1u);
    EXPECT_TRUE(box.calls.empty());
    // A plain E in the grid exports nothing.
    file.close();
    file.remove();
    // Without Ctrl, the key writes no file.
    tastiera::tasto(Qt::Key_E);
    EXPECT_FALSE(QFile::exists(db.base() + "EXPInterMed.csv"));
    w->close();
    delete w;
    glCartellaTemp.clear();
}

TEST_F(Estrazione, LeavingTheInitialBalanceRewritesItsRowInTheList)
{
    OggiDiProva oggi("15/01/2010");
    ScriptedMsgBox box;
    GesIntMd *w = finestraMostrata();
    scrivi(w->Txt[16], "EUR");
    scrivi(w->Txt[20], "12");
    w->PremiComando(1);
    // Only movements 1 and 2 are listed, with no balance row, because field 17 is still empty.
    ASSERT_EQ(w->modello->rowCount(), 2);
    const auto saldo = [w]() -> QString {
        for (int r = 0; r < w->modello->rowCount(); ++r)
            if (w->modello->item(r, 0)->text() == "999999999")
                return w->modello->item(r, 7)->text();
        return "<none>";
    };
    w->Txt[17]->setFocus();
    tastiera::pump();
    // Leaving field 17 with 250 writes the balance row and shows it in column 7 of the list as
    // 250,00.
    tastiera::tasti("250");
    tastiera::tasto(Qt::Key_Tab);
    EXPECT_EQ(w->modello->rowCount(), 3);
    EXPECT_EQ(saldo(), "250,00");
    // Cleared again: the row leaves the table and the list.
    w->Txt[17]->setFocus();
    tastiera::pump();
    tastiera::tasto(Qt::Key_Backspace);
    tastiera::tasto(Qt::Key_Tab);
    EXPECT_EQ(w->modello->rowCount(), 2);
    EXPECT_EQ(saldo(), "<none>");
    EXPECT_TRUE(box.calls.empty());
    w->close();
    delete w;
}

// Pasted text is filtered as typed: the client code takes its digits only.
TEST_F(Estrazione, PastedClientCodeKeepsItsDigitsOnly)
{
    ScriptedMsgBox box;
    GesIntMd *w = finestraMostrata();
    w->Txt[20]->setFocus();
    tastiera::pump();
    // The slash and the letter are dropped from 1/2X3, as they would be if typed.
    QApplication::clipboard()->setText(QStringLiteral("1/2X3"));
    tastiera::tasto(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->Txt[20]->text(), "123");
    w->close();
    delete w;
}

// An amount means what it shows: the initial balance typed with thousands dots, and a movement's
// amount in lire opened in the editor, entered and left twice and confirmed, stored unchanged.
TEST_F(Estrazione, AmountsAreStoredAsTheyShow)
{
    OggiDiProva oggi("15/01/2010");
    glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
    glCodiceLire = QStringLiteral("LIT");
    // Movement 2 becomes 12345678901 lire, an amount that shows with thousands dots.
    glDbOperativo->Execute(QStringLiteral("UPDATE Distinte04 SET dstMoneta = 'LIT', dstImporto = 12345678901"
                                          " WHERE dstCodice = 2"));
    ScriptedMsgBox box;
    GesIntMd *w = finestraMostrata();
    scrivi(w->Txt[16], "EUR");
    scrivi(w->Txt[20], "12");
    w->PremiComando(1);
    w->Txt[17]->setFocus();
    tastiera::pump();
    // Dots group thousands and the comma marks decimals, so 123.456,5 is stored as 123456.5 in the
    // balance row.
    tastiera::tasti("123.456,5");
    tastiera::tasto(Qt::Key_Tab);
    RecordsetPtr saldo = glDbLavoro->OpenRecordset(QStringLiteral("SELECT dstImporto FROM WInterMedi"
                                                                  " WHERE dstCodice = 999999999"),
                                                   dao::dbOpenSnapshot);
    ASSERT_FALSE(saldo->Eof());
    EXPECT_DOUBLE_EQ(saldo->Fields(0).Value().toDouble(), 123456.5);
    saldo->Close();

    int riga = -1;
    for (int r = 0; r < w->modello->rowCount(); ++r)
        if (w->modello->item(r, 0)->text() == "2")
            riga = r;
    ASSERT_GE(riga, 0);
    // The first pass types nothing and only enters and leaves the amount twice, expecting the
    // shown amount to be stored unchanged. The second pass types 1.234.567 and expects 1234567.
    for (const char *tasti : {static_cast<const char *>(nullptr), "1.234.567"}) {
        SCOPED_TRACE(tasti ? tasti : "as shown");
        w->DoppioClickGriglia(riga);
        ASSERT_TRUE(w->pctMod->isVisibleTo(w));
        tastiera::entraDueVolte(w->Txt[9], QString::fromLatin1(tasti));
        EXPECT_EQ(w->Txt[9]->text(), tasti ? "1.234.567" : "12.345.678.901");
        tastiera::clic(w->editor->cmdMOD);
        EXPECT_TRUE(w->pctMod->isHidden());
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT dstImporto FROM Distinte04 WHERE dstCodice = 2"),
                                                       dao::dbOpenSnapshot);
        ASSERT_FALSE(rs->Eof());
        EXPECT_DOUBLE_EQ(rs->Fields(0).Value().toDouble(), tasti ? 1234567 : 12345678901);
    }
    // Any message box shown during the test fails it and reports the box's text and title.
    for (const auto &b : box.calls)
        ADD_FAILURE() << b.text.toStdString() << " / " << b.title.toStdString();
    w->close();
    delete w;
}
