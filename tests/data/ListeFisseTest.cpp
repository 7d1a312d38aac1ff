// Fixed lists, macro categories, the good/bad classes, per-client totals and the program launcher.
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "data/ListeFisse.h"
#include "shell/Global.h"
#include "shell/Settings.h"

#include <QTemporaryDir>

namespace {

TEST(ListeFisse, ComboOperazioni)
{
    // Each case gives an operation code, the number of entries the combo must hold after loading
    // for it, and the sign the loader writes back. The loop also expects the code to come back
    // raised by 10, so 20 returns as 30.
    struct Caso {
        quint8 codice;
        int voci;
        const char *segno;
    } casi[] = {{40, 0, ""}, {80, 0, ""}, {20, 3, "!"}, {90, 2, "!"}, {50, 1, "+"}, {60, 1, "N"}, {0, 4, "!"}, {70, 1, "!"}};
    QComboBox combo;
    for (const Caso &c : casi) {
        quint8 codice = c.codice;
        QString segno;
        CaricaComboOperazioni(&combo, codice, segno);
        EXPECT_EQ(combo.count(), c.voci) << int(c.codice);
        EXPECT_EQ(segno, QLatin1String(c.segno)) << int(c.codice);
        EXPECT_EQ(codice, c.codice + 10);
        // When entries are loaded, the first one carries as item data the code that was passed in.
        if (c.voci > 0) {
            EXPECT_EQ(combo.itemData(0).toInt(), c.codice);
        }
    }
    // The combo still holds what the last case, code 70, loaded: its single entry.
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Plus/Minusvalenza"));
    // Codes with no operation behind them, such as 40, and codes outside the table both give an
    // empty description.
    for (int c : {4, 40, 255})
        EXPECT_EQ(DescrizioneOperazione(quint8(c)), QString());
    EXPECT_EQ(DescrizioneOperazione(60), QStringLiteral("NReinverstimento"));
}

TEST(ListeFisse, ComboTipoMovimento)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("vecchio"));
    // The placeholder "vecchio" is missing from the expected texts, so the loader drops existing
    // entries before filling the combo.
    CaricaComboTipoMovimento(&combo);
    QStringList testi;
    QList<int> numeri;
    for (int i = 0; i < combo.count(); ++i) {
        testi << combo.itemText(i);
        numeri << combo.itemData(i).toInt();
    }
    EXPECT_EQ(testi, (QStringList{QStringLiteral("V=VERSAMENTO"), QStringLiteral("P=PRELIEVO"), QStringLiteral("T=TRASFERIMENTO"),
                                  QStringLiteral("S=SWITCH"), QStringLiteral("K=SALDO SKANDIA"), QStringLiteral("R=REINVESTIMENTO"),
                                  QStringLiteral("X=PLUS/MINUS"), QStringLiteral("Y=CEDOLA")}));
    // The item data skip 4 and 8, so they are not row positions, and no entry is left selected.
    EXPECT_EQ(numeri, (QList<int>{0, 1, 2, 3, 5, 6, 7, 9}));
    EXPECT_EQ(combo.currentIndex(), -1);
}

class ListeFisseDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Each test gets its ini file in a fresh temporary folder, so settings that
        // LanciaApplicativo reads are written to a throwaway file.
        glFileIni = cartella.filePath(QStringLiteral("prova.ini"));
    }
    QTemporaryDir cartella;
    ScriptedMsgBox box;
};

TEST_F(ListeFisseDb, MacroCategorie)
{
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabProdotti (Codice, CategMacro) VALUES ('A', 'ALTRO'), ('B', 'IMMOBILIARE'), ('C', ' ')"));
    // Besides the two products' categories, the list holds an empty entry at 0 and entries
    // prefixed with a two-digit number. The return value, 7, is one less than the size.
    EXPECT_EQ(CaricaMacroCategorie(), 7);
    ASSERT_EQ(gmMacroCategorie.size(), 8u);
    EXPECT_EQ(gmMacroCategorie[0], QString());
    EXPECT_EQ(gmMacroCategorie[1], QStringLiteral("01MONETARIO"));
    EXPECT_EQ(gmMacroCategorie[6], QStringLiteral("06ALTRO"));
    EXPECT_EQ(gmMacroCategorie[7], QStringLiteral("07IMMOBILIARE"));
}

TEST_F(ListeFisseDb, BuoniCattiviConRigheIniziali)
{
    QComboBox combo;
    CaricaComboBuoniCattivi(&combo);
    // With the table the fixture provides, there are ten classes numbered 0 to 9.
    ASSERT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("0-DA ESCLUDERE"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("1-Redd.Fisso: Breve"));
    EXPECT_EQ(combo.itemText(9), QStringLiteral("9-Ripartito"));

    // With TabBuoCat gone, the load leaves the combo empty, shows one warning box and calls the
    // gmMostraInfNyral hook once.
    glDbOperativo->Execute(QStringLiteral("DROP TABLE TabBuoCat"));
    int informazioni = 0;
    gmMostraInfNyral = [&] { ++informazioni; };
    CaricaComboBuoniCattivi(&combo);
    // The hook is reset because it captures a local of this test.
    gmMostraInfNyral = nullptr;
    EXPECT_EQ(combo.count(), 0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("ATTENZIONE: non esiste la tabella dei Buoni-Cattivi\nContattare NYRAL sas"));
    EXPECT_EQ(informazioni, 1);
}

TEST_F(ListeFisseDb, TotaliVari)
{
    qint32 cliente = 5, data = 100;
    double m = 1, s = 2, t1 = 3, t2 = 4;
    // "U" stores the four totals under client 5 and date 100. Reading with "R" for another client
    // then zeroes all four outputs.
    GestisciTotaliVari(cliente, QStringLiteral("U"), data, m, s, t1, t2);
    cliente = 6;
    data = 200;
    GestisciTotaliVari(cliente, QStringLiteral("R"), data, m, s, t1, t2);  // nearest key is client 5
    EXPECT_EQ((std::vector<double>{m, s, t1, t2}), (std::vector<double>{0, 0, 0, 0}));
    cliente = 5;
    // Reading for the same client at date 200 gives back the row stored at date 100, so a read
    // does not need the exact date.
    GestisciTotaliVari(cliente, QStringLiteral("R"), data, m, s, t1, t2);
    EXPECT_EQ((std::vector<double>{m, s, t1, t2}), (std::vector<double>{1, 2, 3, 4}));
    data = 100;
    // "D" at date 100 removes the row, and the next read gives 0.
    GestisciTotaliVari(cliente, QStringLiteral("D"), data, m, s, t1, t2);
    GestisciTotaliVari(cliente, QStringLiteral("R"), data, m, s, t1, t2);
    EXPECT_EQ(m, 0);
}

TEST_F(ListeFisseDb, LanciaApplicativo)
{
    RecordingLauncher lanci;
    QString programma = QStringLiteral("Excel"), documento = QStringLiteral("/tmp/EXPx.csv"), opzioni;
    // The program path given for Excel does not exist, so the launcher opens the document itself:
    // one Open request whose program is the document path.
    ScriviIni(glFileIni, QStringLiteral("APPLICATIVI"), QStringLiteral("Excel"), QStringLiteral("/nessuno/calc"));
    LanciaApplicativo(programma, documento, opzioni);
    ASSERT_EQ(lanci.requests.size(), 1u);
    EXPECT_EQ(lanci.requests[0].kind, LaunchRequest::Open);
    EXPECT_EQ(lanci.requests[0].program, QStringLiteral("/tmp/EXPx.csv"));

    // An existing program gets the document as one argument, blanks and all.
    programma = QStringLiteral("/bin/sh");
    // The surrounding double quotes are stripped, and the document becomes the first argument,
    // followed by the options.
    documento = QStringLiteral("\"/tmp/a b.csv\"");
    opzioni = QStringLiteral("-x");
    LanciaApplicativo(programma, documento, opzioni);
    ASSERT_EQ(lanci.requests.size(), 2u);
    EXPECT_EQ(lanci.requests[1].program, QStringLiteral("/bin/sh"));
    EXPECT_EQ(lanci.requests[1].arguments, (QStringList{QStringLiteral("/tmp/a b.csv"), QStringLiteral("-x")}));

    // A missing program, with a document that has no extension, adds no request. A box then shows
    // the program name followed by two blanks and NON TROVATO.
    programma = QStringLiteral("/nessuno/prog");
    documento = QStringLiteral("senzapunto");
    box.calls.clear();
    LanciaApplicativo(programma, documento, opzioni);
    EXPECT_EQ(lanci.requests.size(), 2u);
    ASSERT_FALSE(box.calls.empty());
    EXPECT_EQ(box.calls.back().text, QStringLiteral("/nessuno/prog  NON TROVATO"));
}

} // namespace
