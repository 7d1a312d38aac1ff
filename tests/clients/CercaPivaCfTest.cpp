#include "ClientiDiProva.h"
#include "clients/CercaPivaCf.h"
#include "common/DbFixture.h"
#include "common/Seams.h"

using namespace clienti_prova;

namespace {

class CercaPivaCfTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glCliente = RecordCliente();
    }
    QStringList righe;
};

// What each kind of value lists: a whole key by equality, a partial one as the longer keys that
// begin with it (never the key itself, never by wildcards), the record being edited listed but
// not counted.
TEST_F(CercaPivaCfTest, WholeAndPartialKeys)
{
    cliente(1, "ROSSI MARIO", "RSSMRA80A01H501U", "12345670001");
    cliente(2, "ROSSI ANNA", "RSSNNA82B41H501X", "1234567");
    cliente(3, "VERDI LUCA", "VRDLCU75C03F205Z", "12345678901");
    cliente(12345678, "BIANCHI SPA", "RSS%_ABCDEFGHIJK", "98765432109");
    glCliente.CliCodice = 3;

    struct Caso {
        const char *valore;
        int altri;
        std::vector<int> codici;
    };
    const Caso casi[] = {
        {"RSSMRA80A01H501U", 1, {1}},            // whole tax code: equal codes only
        {"RSS", 3, {12345678, 1, 2}},             // a start of tax code: every code beginning with it
        {"RSSMRA 80", 1, {1}},                    // only the text before the blank counts
        {"1234567", 1, {1, 3}},                   // 7 digits: longer VAT numbers, not "1234567" itself
        {"12345678901", 0, {3}},                  // the edited client is listed, not counted
        {"RSS%", 1, {12345678}},                  // "%" and "_" are plain characters
        {"RSS_", 0, {}},
        {"00000000000", 0, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.valore);
        EXPECT_EQ(CercaClientiPivaCf(QString::fromLatin1(c.valore), righe), c.altri);
        std::vector<int> codici;
        for (const QString &r : righe)
            codici.push_back(r.section(QLatin1Char('-'), 0, 0).trimmed().toInt());
        EXPECT_EQ(codici, c.codici);
    }
}

TEST_F(CercaPivaCfTest, LineCarriesTheWholeCodeAndFixedColumns)
{
    cliente(12345678, "BIANCHI SPA", QString(), "98765432109");
    ASSERT_EQ(CercaClientiPivaCf(QStringLiteral("98765432109"), righe), 1);
    ASSERT_EQ(righe.size(), 1);
    const QString attesa = QStringLiteral("12345678-98765432109-") + QStringLiteral("BIANCHI SPA").leftJustified(30) +
                           QStringLiteral(" ") + QStringLiteral("VIA ROMA 1").leftJustified(20) + QStringLiteral(" ") +
                           QStringLiteral("MILANO").leftJustified(30) + QStringLiteral(" MI");
    EXPECT_EQ(righe[0], attesa);
}

// Past 200 other clients the user is asked once; No keeps the 200 listed and counts the 201st.
TEST_F(CercaPivaCfTest, LongListAsksBeforeThe201st)
{
    glWsOperativo->BeginTrans();
    for (int i = 1; i <= 205; ++i)
        cliente(i, QStringLiteral("CLIENTE %1").arg(i), QStringLiteral("AAA%1").arg(i, 13, 10, QLatin1Char('0')));
    glWsOperativo->CommitTrans();
    glCliente.CliCodice = 1;
    {
        ScriptedMsgBox box;
        box.answer(vb::No);
        EXPECT_EQ(CercaClientiPivaCf(QStringLiteral("AAA"), righe), 201);
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, "OLTRE 200 CLIENTI: ESTRAGGO TUTTO?");
        EXPECT_EQ(box.calls[0].title, "ELENCO LUNGO");
        EXPECT_EQ(righe.size(), 201);  // the edited client and 200 others
    }
    ScriptedMsgBox box;
    box.answer(vb::Yes);
    EXPECT_EQ(CercaClientiPivaCf(QStringLiteral("AAA"), righe), 204);
    EXPECT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(righe.size(), 205);
}

TEST_F(CercaPivaCfTest, QueryThatCannotRunGivesNothing)
{
    esegui(QStringLiteral("DROP TABLE CliCollegati"));
    EXPECT_EQ(CercaCollegatiPivaCf(QStringLiteral("RSS"), righe), 0);
    EXPECT_TRUE(righe.isEmpty());
}

}
