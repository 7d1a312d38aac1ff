/*
 * Runs the colour chooser against a scripted dialog, which SetUp installs through ImpostaDialoghi
 * and TearDown swaps back out. The fake keeps every custom-colour array it is shown and answers
 * with a set RGB value and a replacement array. The tests check three results of each choice: the
 * returned string, glColoriPersonali, and the rows of the Colori table, which righe reads back as
 * index/value pairs in index order.
 */
#include "common/DbFixture.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/ScegliColore.h"
#include "shell/Global.h"
#include "shell/OpenSave.h"

namespace {

// The colour dialog: records the custom colours it was shown and answers as scripted.
struct FakeColore : DialoghiComuni {
    bool ok = true;
    quint32 rgb = 0;
    std::array<quint8, 64> lascia{};
    std::vector<std::array<quint8, 64>> mostrati;

    int apriFile(RichiestaFile &) override { return 0; }
    int salvaFile(RichiestaFile &) override { return 0; }
    int stampante(QWidget *, int, ImpostazioniStampante &) override { return 0; }
    // On OK the fake returns its lascia array as the new custom colours. On cancel it returns the
    // colours it was shown.
    EsitoColore colore(QWidget *, const std::array<quint8, 64> &personali) override
    {
        mostrati.push_back(personali);
        EsitoColore e;
        e.ok = ok;
        e.rgb = rgb;
        e.personali = ok ? lascia : personali;
        return e;
    }
};

class ScegliColoreTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        previous = ImpostaDialoghi(fake);
    }
    void TearDown() override { ImpostaDialoghi(previous); }

    std::vector<std::pair<int, int>> righe()
    {
        std::vector<std::pair<int, int>> r;
        auto rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT ColInd, ColRgb FROM Colori ORDER BY ColInd"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            r.emplace_back(rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toInt());
        return r;
    }

    std::shared_ptr<FakeColore> fake = std::make_shared<FakeColore>();
    std::shared_ptr<DialoghiComuni> previous;
    QWidget *owner = nullptr;
};

} // namespace

TEST_F(ScegliColoreTest, CustomColoursAreStoredAsSixtyFourRowsAndShownAgain)
{
    ASSERT_TRUE(righe().empty());
    for (int i = 0; i < 64; ++i)
        fake->lascia[i] = quint8(i * 3 + 1);
    fake->rgb = 0x0080FF;  // red 255, green 128
    // 0x0080FF is 33023 in decimal, and the chooser returns the value as a decimal string.
    EXPECT_EQ(ScegliColore(owner), QStringLiteral("33023"));
    EXPECT_EQ(fake->mostrati.back(), (std::array<quint8, 64>{}));  // an empty table gives black
    EXPECT_EQ(glColoriPersonali, fake->lascia);
    // The Colori table is closed again once the choice is made.
    EXPECT_FALSE(glApertoColori);

    auto r = righe();
    ASSERT_EQ(r.size(), 64u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(r[i], std::make_pair(i, i * 3 + 1));

    // A second window sees the same colours; its changes replace the rows, none are added.
    fake->lascia[5] = 200;
    // The second call is shown the 64 values saved by the first call, not the lascia array changed
    // since. Only the answer it gives back rewrites row 5.
    ScegliColore(owner);
    std::array<quint8, 64> attesi{};
    for (int i = 0; i < 64; ++i)
        attesi[i] = quint8(i * 3 + 1);
    EXPECT_EQ(fake->mostrati.back(), attesi);
    r = righe();
    ASSERT_EQ(r.size(), 64u);
    EXPECT_EQ(r[5].second, 200);
}

TEST_F(ScegliColoreTest, CancelGivesAnEmptyResultAndWritesNothing)
{
    fake->ok = false;
    // A cancelled dialog leaves the Colori table without rows and closed.
    EXPECT_EQ(ScegliColore(owner), QString());
    EXPECT_TRUE(righe().empty());
    EXPECT_FALSE(glApertoColori);
}
