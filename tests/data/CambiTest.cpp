// Exchange rates and index values at a date: which row answers, the rows that are never values,
// the zero rows cleaned on the way, rounding.
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/Cambi.h"
#include "data/SubRecord.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

namespace {

// Converts a calendar date to the day number that the rate and index tables store.
double Giorno(int a, int m, int g) { return dao::dayNumber(QDate(a, m, g)); }

class CambiTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // LIT is expected to return glCambioLire whatever TabCambi holds.
        glCodiceEuro = QStringLiteral("EUR");
        glCodiceLire = QStringLiteral("LIT");
        glCambioLire = 1936.27;
        glFormatoImporto = QStringLiteral("#,###,###,##0.00");
        glCodiceRete.clear();
    }
    void cambio(const QString &m, double data, double valore)
    {
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCambi (CmbMoneta, CmbData, CmbValore) VALUES (?, ?, ?)"),
                               {m, data, valore});
    }
    // Reads the first column of a snapshot, which is a single number for the COUNT(*) queries used
    // here.
    qint64 conta(const DatabasePtr &db, const QString &sql)
    {
        RecordsetPtr rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->Fields(0).Value().toLongLong();
    }
    // IndValore defaults to 7.777 so that the lookups can be told apart: for FISSO, valoreMon 3.5
    // and valore 2.25 give a return of 3.5 while gmValoreIndice holds 2.25.
    void indice(const QString &p, double data, double valoreMon, double valore = 7.777)
    {
        glDbIndici->Execute(QStringLiteral("INSERT INTO Indici (IndProdotto, IndData, IndValore, IndValoreMon) VALUES (?, ?, ?, ?)"),
                            {p, data, valore, valoreMon});
    }
    // Records every message box raised and answers it as scripted.
    ScriptedMsgBox box;
};

TEST_F(CambiTest, CodiciSenzaTabella)
{
    cambio(QStringLiteral("LIT"), Giorno(2001, 1, 1), 5);
    // EUR, HEU and a blank code answer 1. LIT answers the fixed value even though TabCambi has a
    // LIT row of 5.
    EXPECT_EQ(LeggiCambio(QStringLiteral("EUR"), Giorno(2020, 1, 1)), 1);
    EXPECT_EQ(LeggiCambio(QStringLiteral("HEU"), Giorno(2020, 1, 1)), 1);
    EXPECT_EQ(LeggiCambio(QStringLiteral("   "), Giorno(2020, 1, 1)), 1);
    EXPECT_EQ(LeggiCambio(QStringLiteral("LIT"), Giorno(2020, 1, 1)), 1936.27);
}

TEST_F(CambiTest, RigaAllaDataOPrimaDellaStessaMoneta)
{
    cambio(QStringLiteral("CHF"), Giorno(2020, 1, 1), 1.5);
    cambio(QStringLiteral("USD"), Giorno(2020, 3, 1), 1.10);
    cambio(QStringLiteral("USD"), Giorno(2020, 6, 1), 1.20);
    cambio(QStringLiteral("USD"), 2, 9.9);  // day 2 is never a rate
    EXPECT_DOUBLE_EQ(LeggiCambio(QStringLiteral("USD"), Giorno(2020, 3, 1)), 1.10);
    // The latest USD row on or before the date answers: 31 May falls back to the 1 March row,
    // 1.10.
    EXPECT_DOUBLE_EQ(LeggiCambio(QStringLiteral("USD"), Giorno(2020, 5, 31)), 1.10);
    EXPECT_DOUBLE_EQ(LeggiCambio(QStringLiteral("USD"), Giorno(2021, 1, 1)), 1.20);
    // Only later rates, or "<=" landing on another currency (or on the day-2 row): no rate.
    EXPECT_EQ(LeggiCambio(QStringLiteral("USD"), Giorno(2019, 1, 1)), 1);
    // GBP has no rows at all.
    EXPECT_EQ(LeggiCambio(QStringLiteral("GBP"), Giorno(2021, 1, 1)), 1);
    EXPECT_TRUE(box.calls.empty());
    // A plain lookup raises no message and leaves gmApertoArchivio false.
    EXPECT_FALSE(gmApertoArchivio);
}

TEST_F(CambiTest, RigaAZeroCancellataUnaVolta)
{
    cambio(QStringLiteral("USD"), Giorno(2020, 3, 1), 1.10);
    cambio(QStringLiteral("USD"), Giorno(2020, 5, 1), 0);
    EXPECT_DOUBLE_EQ(LeggiCambio(QStringLiteral("USD"), Giorno(2020, 5, 10)), 1.10);
    // The zero row of 1 May is skipped and deleted, which leaves only the 1.10 row.
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT COUNT(*) FROM TabCambi")), 1);
}

TEST_F(CambiTest, DueZeriDiSeguitoFermanoLaRicerca)
{
    cambio(QStringLiteral("USD"), Giorno(2020, 3, 1), 1.10);
    cambio(QStringLiteral("USD"), Giorno(2020, 4, 1), 0);
    cambio(QStringLiteral("USD"), Giorno(2020, 5, 1), 0);
    // Two zero rows in a row end the search with 1, even though a 1.10 row lies further back.
    EXPECT_EQ(LeggiCambio(QStringLiteral("USD"), Giorno(2020, 5, 10)), 1);
    // The next lookup goes on from what the first one cleaned.
    EXPECT_DOUBLE_EQ(LeggiCambio(QStringLiteral("USD"), Giorno(2020, 5, 10)), 1.10);
}

TEST_F(CambiTest, CancellazioneImpossibileNonRipete)
{
    cambio(QStringLiteral("USD"), Giorno(2020, 3, 1), 1.10);
    cambio(QStringLiteral("USD"), Giorno(2020, 5, 1), 0);
    glDbOperativo->Execute(QStringLiteral(
        "CREATE TRIGGER NoDelete BEFORE DELETE ON TabCambi BEGIN SELECT RAISE(ABORT, 'bloccata'); END"));
    // The trigger aborts every delete on TabCambi. The lookup answers 1, returns, and leaves both
    // rows in place.
    EXPECT_EQ(LeggiCambio(QStringLiteral("USD"), Giorno(2020, 5, 10)), 1);
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT COUNT(*) FROM TabCambi")), 2);
    EXPECT_FALSE(gmApertoArchivio);
}

TEST_F(CambiTest, ValoreIndice)
{
    // A blank product answers 0 and sets gmValoreIndice to 0, while a product with no rows answers
    // 1.
    EXPECT_EQ(LeggiValoreIndice(QStringLiteral("  "), 45000), 0);
    EXPECT_EQ(gmValoreIndice, 0);
    // No index rows at all.
    EXPECT_EQ(LeggiValoreIndice(QStringLiteral("NONE"), 45000), 1);

    indice(QStringLiteral("FISSO"), kGiornoIndiceFisso, 3.5, 2.25);
    indice(QStringLiteral("FISSO"), 44000, 9);
    EXPECT_DOUBLE_EQ(LeggiValoreIndice(QStringLiteral("FISSO"), 43000), 3.5);
    // The row at kGiornoIndiceFisso answers for dates both before and after the 44000 row.
    EXPECT_DOUBLE_EQ(LeggiValoreIndice(QStringLiteral("FISSO"), 45000), 3.5);
    EXPECT_DOUBLE_EQ(gmValoreIndice, 2.25);

    indice(QStringLiteral("P1"), 2, 50);  // marks a closed product: never a value
    indice(QStringLiteral("P1"), 44000, 10.0, 12.3456);
    indice(QStringLiteral("P1"), 44100, 12.3456);
    indice(QStringLiteral("P2"), 44050, 20);
    EXPECT_DOUBLE_EQ(LeggiValoreIndice(QStringLiteral("P1"), 44000), 10);
    // 12.3456 is kept as 12.35, two decimals.
    EXPECT_DOUBLE_EQ(gmValoreIndice, 12.35);
    EXPECT_DOUBLE_EQ(LeggiValoreIndice(QStringLiteral("P1"), 44099), 10);
    EXPECT_DOUBLE_EQ(LeggiValoreIndice(QStringLiteral("P1"), 50000), 12.35);  // rounded
    // Only later values: the first one after the date.
    EXPECT_DOUBLE_EQ(LeggiValoreIndice(QStringLiteral("P1"), 43000), 10);
    // P2's only row is at 44050, after the date, so it answers 20.
    EXPECT_DOUBLE_EQ(LeggiValoreIndice(QStringLiteral("P2"), 44000), 20);
    EXPECT_EQ(gmMonetaIndice, QStringLiteral("EUR"));
}

TEST_F(CambiTest, ProdottoSenzaIndici)
{
    indice(QStringLiteral("P1"), 44000, 10);
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabProdotti (Codice, NoIndici, Moneta) VALUES ('P1', 1, 'USD')"));
    // NoIndici = 1 answers 1 and takes the currency from the product's Moneta.
    EXPECT_EQ(LeggiValoreIndice(QStringLiteral("P1"), 45000), 1);
    EXPECT_EQ(gmValoreIndice, 1);
    EXPECT_EQ(gmMonetaIndice, QStringLiteral("USD"));

    indice(QStringLiteral("P2"), 44000, 10);
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCategorie (Codice, Tipo) VALUES ('IMM', 'S')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabProdotti (Codice, NoIndici, Categoria) VALUES ('P2', 0, 'IMM')"));
    // A product whose category has Tipo 'S' also answers 1 despite its index row.
    EXPECT_EQ(LeggiValoreIndice(QStringLiteral("P2"), 45000), 1);
}

TEST_F(CambiTest, IndiciAZeroCancellati)
{
    indice(QStringLiteral("P1"), 44000, 10);
    indice(QStringLiteral("P1"), 44100, 0);
    indice(QStringLiteral("P1"), 44200, 0);
    EXPECT_DOUBLE_EQ(LeggiValoreIndice(QStringLiteral("P1"), 44300), 10);
    // Both zero rows after 44000 are deleted on the way back to 10.
    EXPECT_EQ(conta(glDbIndici, QStringLiteral("SELECT COUNT(*) FROM Indici")), 1);

    indice(QStringLiteral("P3"), 44500, 0);
    indice(QStringLiteral("P3"), 44600, 30);
    EXPECT_DOUBLE_EQ(LeggiIndiceSuccessivo(QStringLiteral("P3"), 44000), 30);
    // The next value must lie strictly after the date: from 44000 it skips the zero at 44500 and
    // finds 30, while at 44600 itself it finds nothing.
    EXPECT_EQ(LeggiIndiceSuccessivo(QStringLiteral("P3"), 44600), kNessunValore);
}

TEST_F(CambiTest, ValoreCheArrotondaAZeroNonRipete)
{
    indice(QStringLiteral("P1"), 44100, 0.001);
    // 0.001 rounds to 0, and the row is kept rather than deleted.
    EXPECT_EQ(LeggiValoreIndice(QStringLiteral("P1"), 44000), 0);
    EXPECT_EQ(conta(glDbIndici, QStringLiteral("SELECT COUNT(*) FROM Indici")), 1);
}

} // namespace
