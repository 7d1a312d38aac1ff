/*
 * Tests for StampaDistinta, the remittance-list print. SetUp seeds client 7, two causali carrying
 * a '+' and a '-' sign, one Societa row and three Distinte rows written out of date order. Each
 * test then calls StampaDistinta with the filter from dati() and checks several results: the work
 * tables PrtTesta, PrtCorpo and PrtPiede in glDbLavoro, the layout chosen in glModuloStampa,
 * glEsito, the recorded message boxes and the recorded engine calls. The tests that clear the
 * engine with ImpostaMotore(nullptr) render the shipped layouts to a PDF and read its text back
 * with pdftotext.
 */
#include "StampeProva.h"
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "output/StampaDistinta.h"

#include <QDate>
#include <QProcess>

namespace {

// The single '?' is bound to the client code from DatiStampaDistinta's parameters, which is 7 in
// dati(). The two LEFT JOINs add the client name and the causale's description and sign to each
// row.
const QString kEstrazione = QStringLiteral(
    "SELECT Distinte.*, Clienti.CliRagsoc, DistCausali.Descrizione, DistCausali.Segno FROM "
    "(Distinte LEFT JOIN Clienti ON Distinte.dstCliente = Clienti.CliCodice) "
    "LEFT JOIN DistCausali ON Distinte.dstCausale = DistCausali.Codice WHERE dstCliente = ?");

// DbTest::SetUp runs first, so every test starts from the databases DbTest prepares before the
// rows below are added. amb and box hold the print folders, the engine calls and the message boxes
// each test inspects.
class StampaDistintaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        auto &o = *glDbOperativo;
        o.Execute("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (7, 'ROSSI MARIO')");
        o.Execute("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('VER', 'VERSAMENTO', '+'), "
                  "('RIM', 'RIMBORSO', '-')");
        o.Execute("INSERT INTO Societa (SocNome, SocIndirizzo, SocCap, SocLocalita, SocProvincia) "
                  "VALUES ('ALFA SIM', 'VIA DANTE 5', '20121', 'MILANO', 'MI')");
        const QString codice = QStringLiteral("ABC");
        // The newline is expected to be gone from the print: CCampo4 of that row is checked as
        // plain "DEF".
        const QString sospeso = QStringLiteral("DEF") + QChar(10);
        // Written out of date order: the print sorts by date, number and record.
        riga(2, "0", QDate(2024, 3, 5), "RIM", 30, {"", "", "", "", "XYZ"});
        // Rows 1/"0" and 1/"1" share a number and a date. The second, with amount 0 and code GHI,
        // is expected in PrtCorpo as a continuation row: blank date, client and sign, with "X" in
        // CCampo14.
        riga(1, "0", QDate(2024, 3, 1), "VER", 100, {codice, sospeso, "", "", ""});
        riga(1, "1", QDate(2024, 3, 1), "VER", 0, {"GHI", "", "", "", ""});
        // This is set for every test, and the PDF tests keep it.
        glTipoStampa = QStringLiteral("D");
    }
    // codici must hold at least five entries, since indexes 0 to 4 are read. The date is stored
    // through dao::dayNumber. Client 7, EUR, cheque A123, BANCA UNO and the 1.5 fee are the same
    // on every row.
    void riga(int numero, const char *prg, QDate data, const char *causale, double importo, const QStringList &codici)
    {
        glDbOperativo->Execute(
            "INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstCliente, dstCausale, dstMoneta, dstImporto, "
            "dstAssegno, dstBanca, dstSpeseUT, dstCodP0, dstCodP1, dstCodP2, dstCodP3, dstCodP4) "
            "VALUES (?, ?, ?, 7, ?, 'EUR', ?, 'A123', 'BANCA UNO', 1.5, ?, ?, ?, ?, ?)",
            {numero, QString::fromLatin1(prg), dao::dayNumber(data), QString::fromLatin1(causale), importo,
             codici[0], codici[1], codici[2], codici[3], codici[4]});
    }
    // The values follow the member order of DatiStampaDistinta. The empty fourth value is expected
    // in PrtTesta.TCampo2 as a single blank, not as an empty string.
    DatiStampaDistinta dati() const
    {
        return {kEstrazione, {7}, "01/03/2024", "", "ALFA SIM", "7", "ROSSI MARIO"};
    }
    // Reads the named field of the recordset's current row.
    static QVariant valore(const RecordsetPtr &rs, const char *campo) { return rs->Fields(campo).Value(); }

    AmbienteStampa amb;
    ScriptedMsgBox box;
};

TEST_F(StampaDistintaTest, WorkTablesHoldTheListInDateOrder)
{
    // With a client code set, the layout expected in glModuloStampa is DistXcli, so that layout is
    // created in the "generale" folder.
    AmbienteStampa::crea(amb.cartella("generale") + "DistXcli.rpt");
    StampaDistinta(dati());
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(glEsito, 0);
    EXPECT_EQ(glModuloStampa, "DistXcli");
    EXPECT_EQ(glCliente.CliCodice, 7);
    ASSERT_EQ(amb.motore->chiamate.size(), 1u);

    RecordsetPtr t = glDbLavoro->OpenRecordset("SELECT * FROM PrtTesta", dao::dbOpenSnapshot);
    ASSERT_FALSE(t->Eof());
    EXPECT_EQ(valore(t, "TCampo1").toString(), "01/03/2024");
    EXPECT_EQ(valore(t, "TCampo2").toString(), " ");
    EXPECT_EQ(valore(t, "TCampo3").toString(), "ALFA SIM");
    EXPECT_EQ(valore(t, "TCampo5").toString(), "VIA DANTE 5");
    EXPECT_EQ(valore(t, "TCampo8").toString(), "MI");
    EXPECT_EQ(valore(t, "TCampo9").toString(), "7");
    EXPECT_EQ(valore(t, "TCampo10").toString(), "ROSSI MARIO");
    // The header total is 100 from the VER row, with sign '+', less 30 from the RIM row, with sign
    // '-', giving 70. The zero-amount continuation row adds nothing.
    EXPECT_DOUBLE_EQ(valore(t, "TNumero1").toDouble(), 70);

    RecordsetPtr c = glDbLavoro->OpenRecordset("SELECT * FROM PrtCorpo ORDER BY rowid", dao::dbOpenSnapshot);
    struct Attesa { int codice; double importo; const char *data, *cliente, *segno, *giro, *p0, *p1, *p3; };
    // The expected body order is by date, number and record: 1/0 of 01/03, then its continuation
    // 1/1, then 2/0 of 05/03, even though 2/0 was inserted first. Dates use two-digit years, and
    // the first code is prefixed with '*'.
    const Attesa attese[] = {{1, 100, "01/03/24", "ROSSI MARIO", "+", " ", "*ABC", "DEF", ""},
                             {0, 0, " ", " ", " ", "X", "*GHI", "", ""},
                             {2, 30, "05/03/24", "ROSSI MARIO", "-", " ", "", "", ""}};
    for (const Attesa &a : attese) {
        ASSERT_FALSE(c->Eof());
        EXPECT_EQ(valore(c, "CNumero1").toInt(), a.codice);
        EXPECT_DOUBLE_EQ(valore(c, "CNumero2").toDouble(), a.importo);
        EXPECT_EQ(valore(c, "CCampo1").toString(), a.data);
        EXPECT_EQ(valore(c, "CCampo2").toString(), a.cliente);
        EXPECT_EQ(valore(c, "CCampo13").toString(), a.segno);
        EXPECT_EQ(valore(c, "CCampo14").toString(), a.giro);
        EXPECT_EQ(valore(c, "CCampo3").toString(), a.p0);
        EXPECT_EQ(valore(c, "CCampo4").toString(), a.p1);
        EXPECT_EQ(valore(c, "CCampo6").toString(), a.p3);
        EXPECT_TRUE(valore(c, "CCampo7").isNull());
        c->MoveNext();
    }
    // Exactly three body rows: one for each Distinte row, with nothing added.
    EXPECT_TRUE(c->Eof());
}

TEST_F(StampaDistintaTest, NoClientFilterPrintsTheCompanyList)
{
    DatiStampaDistinta d = dati();
    // A blank client code switches the layout from DistXcli to DistXdit. A company name absent
    // from Societa leaves TCampo4 as a blank.
    d.codiceCliente = QStringLiteral(" ");
    d.societa = QStringLiteral("NESSUNA");
    StampaDistinta(d);
    EXPECT_EQ(glModuloStampa, "DistXdit");
    RecordsetPtr t = glDbLavoro->OpenRecordset("SELECT * FROM PrtTesta", dao::dbOpenSnapshot);
    EXPECT_EQ(valore(t, "TCampo4").toString(), " ");
}

TEST_F(StampaDistintaTest, EmptyExtractionLeavesTheTablesAlone)
{
    glDbLavoro->Execute("INSERT INTO PrtTesta (TCampo1) VALUES ('prima')");
    DatiStampaDistinta d = dati();
    // Parameter 99 matches no client, so the extraction is empty. The test expects no engine call
    // and no message, and the "prima" row written beforehand is expected to survive.
    d.parametri = {99};
    StampaDistinta(d);
    EXPECT_TRUE(amb.motore->chiamate.empty());
    EXPECT_TRUE(box.calls.empty());
    RecordsetPtr t = glDbLavoro->OpenRecordset("SELECT * FROM PrtTesta", dao::dbOpenSnapshot);
    EXPECT_EQ(valore(t, "TCampo1").toString(), "prima");
}

TEST_F(StampaDistintaTest, MissingWorkTableIsTheFirstNumberedError)
{
    // Without PrtCorpo the cleanup step fails. The test expects exactly one message, numbered 1,
    // glEsito set to 1, and no engine call.
    glDbLavoro->Execute("DROP TABLE PrtCorpo");
    StampaDistinta(dati());
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "ERRORE 1: PULIZIA TEMPORANEI DI STAMPA");
    EXPECT_EQ(glEsito, 1);
    EXPECT_TRUE(amb.motore->chiamate.empty());
}

TEST_F(StampaDistintaTest, RealPdfOnTheBuiltInPrinterHoldsClientAmountsAndTotal)
{
    ImpostaMotore(nullptr);
    glCartellaModuli = QStringLiteral(QUORVAN_REPORTS_DIR "/");
    amb.pdfAutomatico();
    // Amounts are expected in the PDF text with a decimal comma, and the client's first code with
    // its '*' prefix. After the job the current printer is expected to be "Ufficio" again.
    glStampante = kStampantePdf;
    StampaDistinta(dati());
    EXPECT_TRUE(box.calls.empty());
    const QString pdf = amb.cartella("pdf") + "DistXcli.pdf";
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    // "-layout" keeps the column layout of the page, and "-" sends the text to standard output.
    // The wait is capped at 30 seconds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString testo = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *atteso : {"ROSSI MARIO", "100,00", "30,00", "70,00", "*ABC", "ALFA SIM"})
        EXPECT_TRUE(testo.contains(QLatin1String(atteso))) << atteso << "\n" << testo.toStdString();
    EXPECT_EQ(StampanteCorrente(), "Ufficio");
}

// The register print leaves its totals in PrtPiede, and DistXdit picks the register layout by
// that row: the remittance list must not come out as the register.
TEST_F(StampaDistintaTest, AfterTheRegisterPrintTheListWithoutClientIsStillTheRemittanceList)
{
    ImpostaMotore(nullptr);
    glCartellaModuli = QStringLiteral(QUORVAN_REPORTS_DIR "/");
    amb.pdfAutomatico();
    glStampante = kStampantePdf;
    // The footer row stands for the totals that the register print leaves behind. After the list
    // prints, PrtPiede is expected to be empty.
    glDbLavoro->Execute("INSERT INTO PrtPiede (PCampo1, Pnumero1) VALUES ('1.000', 1000)");
    DatiStampaDistinta d = dati();
    d.codiceCliente = QStringLiteral(" ");
    StampaDistinta(d);
    EXPECT_TRUE(box.calls.empty());
    RecordsetPtr piede = glDbLavoro->OpenRecordset("SELECT * FROM PrtPiede", dao::dbOpenSnapshot);
    EXPECT_TRUE(piede->Eof());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), amb.cartella("pdf") + "DistXdit.pdf", QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString testo = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(testo.contains(QStringLiteral("DISTINTA VERSAMENTI"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("ROSSI MARIO")));
    EXPECT_FALSE(testo.contains(QStringLiteral("REGISTRO MOVIMENTI")));
}

TEST_F(StampaDistintaTest, EngineFailureIsReported)
{
    ImpostaMotore(nullptr);
    // A layout whose only content is "[nonesiste]" makes the engine fail. Unlike the cleanup
    // failure, this is reported with a "STAMPA NON ESEGUITA" message and leaves glEsito at 0.
    AmbienteStampa::crea(amb.cartella("generale") + "DistXcli.rpt", "[nonesiste]\n");
    StampaDistinta(dati());
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith("STAMPA NON ESEGUITA")) << box.calls[0].text.toStdString();
    EXPECT_EQ(glEsito, 0);
}

} // namespace
