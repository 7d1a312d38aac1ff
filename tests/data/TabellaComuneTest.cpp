// The shared code-table recordset: its states, searches by code and by description, the check of
// a chosen code, and a table that cannot be opened.
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/TabellaComune.h"
#include "shell/Global.h"

namespace {

// Each test starts with the shared table closed and two rows in each of two tables; both tables
// hold code "ABC", so a hit on it shows which table the search read, and any box not scripted is
// answered Cancel.
class TabellaComuneTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Closing before the rows are added puts the state at Chiusa whatever an earlier test left
        // open.
        ChiudiTabellaComune();
        riga("DistCausali", "ABC", "VERSAMENTO");
        riga("DistCausali", "R1", "ROSSI MARIO");
        riga("TabProvincie", "MI", "MILANO");
        riga("TabProvincie", "ABC", "PROVINCIA ABC");
    }
    // Closing again leaves no shared recordset open for the next test.
    void TearDown() override { ChiudiTabellaComune(); }
    void riga(const char *tabella, const char *codice, const char *descrizione)
    {
        // Only code and description are bound; the table name cannot be a parameter, so it goes
        // into the text through arg.
        glDbOperativo->Execute(QStringLiteral("INSERT INTO %1 (Codice, Descrizione) VALUES (?, ?)")
                                   .arg(QLatin1String(tabella)),
                               {QString::fromLatin1(codice), QString::fromLatin1(descrizione)});
    }
    // As the tests use it, mode 1, the default, looks up by code and mode 2 by description.
    void cerca(const QString &valore, quint8 modo = 1)
    {
        CercaInTabella(valore, modo, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    }
    // Tests that expect no box check that calls stays empty.
    ScriptedMsgBox box{vb::Cancel};
};

TEST_F(TabellaComuneTest, RicercaPerCodiceEStati)
{
    glNomeTabella = QStringLiteral("DistCausali");
    cerca(QStringLiteral("ABC"));
    EXPECT_EQ(glCodiceTrovato, QStringLiteral("ABC"));
    EXPECT_EQ(glDescrizioneTrovata, QStringLiteral("VERSAMENTO"));
    EXPECT_EQ(glStatoTabellaComune, statoTabella::Tabella);

    // A miss clears both found values and sets NonTrovato rather than leaving the previous hit in
    // place.
    cerca(QStringLiteral("ABD"));
    EXPECT_EQ(glCodiceTrovato, QString());
    EXPECT_EQ(glDescrizioneTrovata, QString());
    EXPECT_EQ(glStatoTabellaComune, statoTabella::NonTrovato);

    // After a miss the table is opened again and found normally.
    cerca(QStringLiteral("R1"));
    EXPECT_EQ(glDescrizioneTrovata, QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(glStatoTabellaComune, statoTabella::Tabella);

    ChiudiTabellaComune();
    EXPECT_EQ(glStatoTabellaComune, statoTabella::Chiusa);
    EXPECT_FALSE(glRsTabellaComune);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(TabellaComuneTest, DueTabelleDiSeguitoSenzaChiudere)
{
    glNomeTabella = QStringLiteral("DistCausali");
    cerca(QStringLiteral("ABC"));
    EXPECT_EQ(glDescrizioneTrovata, QStringLiteral("VERSAMENTO"));
    // The second search looks in the table now named, not in the one still open.
    glNomeTabella = QStringLiteral("TabProvincie");
    cerca(QStringLiteral("ABC"));
    EXPECT_EQ(glDescrizioneTrovata, QStringLiteral("PROVINCIA ABC"));
    cerca(QStringLiteral("MI"));
    EXPECT_EQ(glDescrizioneTrovata, QStringLiteral("MILANO"));
    EXPECT_EQ(glStatoTabellaComune, statoTabella::Tabella);
    glNomeTabella = QStringLiteral("DistCausali");
    cerca(QStringLiteral("MI"));
    EXPECT_EQ(glStatoTabellaComune, statoTabella::NonTrovato);
}

TEST_F(TabellaComuneTest, RicercaPerDescrizione)
{
    glNomeTabella = QStringLiteral("DistCausali");
    // Only ROSSI MARIO: "ROSSI" padded to 17 differs from it.
    cerca(QStringLiteral("ROSSI"), 2);
    EXPECT_EQ(glStatoTabellaComune, statoTabella::NonTrovato);
    EXPECT_EQ(glCodiceTrovato, QString());

    // An exact "ROSSI" row now exists, so the same search that missed finds R2.
    riga("DistCausali", "R2", "ROSSI");
    cerca(QStringLiteral("ROSSI"), 2);
    EXPECT_EQ(glCodiceTrovato, QStringLiteral("R2"));

    // A 20-character value: the first 17 characters decide.
    riga("DistCausali", "L1", "LUNGA DESCRIZIONE CAUSA");
    cerca(QStringLiteral("LUNGA DESCRIZIONE AB"), 2);
    EXPECT_EQ(glCodiceTrovato, QStringLiteral("L1"));
    // Case counts in the comparison, though the index ignores it.
    cerca(QStringLiteral("rossi"), 2);
    EXPECT_EQ(glStatoTabellaComune, statoTabella::NonTrovato);
}

TEST_F(TabellaComuneTest, ControllaCodice)
{
    glNomeTabella = QStringLiteral("DistCausali");
    struct Caso {
        const char *codice;
        quint8 vuotoNonAmmesso;
        bool errato;
    } casi[] = {{"", 0, false}, {"  ", 1, true}, {"XYZ", 0, true}, {"ABC", 0, false}};
    for (const Caso &c : casi) {
        glCodiceScelto = QString::fromLatin1(c.codice);
        EXPECT_EQ(ControllaCodiceTabella(c.vuotoNonAmmesso), c.errato) << c.codice;
        // Whatever the outcome, the check closes the table afterwards.
        EXPECT_EQ(glStatoTabellaComune, statoTabella::Chiusa) << c.codice;
    }
}

TEST_F(TabellaComuneTest, TabellaMancante)
{
    glNomeTabella = QStringLiteral("TabInesistente");
    // Retry tries the open again and fails once more, so exactly two boxes appear before Cancel
    // gives up with the state SenzaTabella.
    box.answer(vb::Retry).answer(vb::Cancel);
    cerca(QStringLiteral("ABC"));
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("ERRORE IN APERTURA TABELLA TabInesistente\n3078: ")));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("ERRORE APERTURA TABELLA"));
    EXPECT_EQ(box.calls[0].style, vb::RetryCancel | vb::Exclamation);
    EXPECT_EQ(glStatoTabellaComune, statoTabella::SenzaTabella);
    EXPECT_EQ(glCodiceTrovato, QString());

    glCodiceScelto = QStringLiteral("ABC");
    // With no table to read, even "ABC", which exists elsewhere, is reported as wrong.
    EXPECT_TRUE(ControllaCodiceTabella(0));
}

TEST_F(TabellaComuneTest, StatoDiFinestraFallitaEQuery)
{
    // The failed-window state is set directly; opening as Tabella replaces it.
    glStatoTabellaComune = statoTabella::FinestraFallita;
    glNomeTabella = QStringLiteral("DistCausali");
    ApriTabellaComune(statoTabella::Tabella);
    EXPECT_EQ(glStatoTabellaComune, statoTabella::Tabella);

    // In Query mode the recordset comes from glSql rather than glNomeTabella, so the count is the
    // two TabProvincie rows.
    glSql = QStringLiteral("SELECT Codice FROM TabProvincie ORDER BY Codice");
    ApriTabellaComune(statoTabella::Query);
    EXPECT_EQ(glStatoTabellaComune, statoTabella::Query);
    EXPECT_EQ(glRsTabellaComune->RecordCount(), 2);
}

} // namespace
