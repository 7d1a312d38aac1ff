// Every window, each opened on a fresh base.
#include "common/DbFixture.h"
#include "common/OgniFinestra.h"
#include "common/Seams.h"
#include "shell/Global.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class TastiFinestreTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(impostazioni.isValid());
        glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
        glFileIniComune = glFileIni;
        glEsito = 0;
        PreparaBaseFinestre();
    }

    QTemporaryDir impostazioni;
    ScriptedMsgBox box{vb::Cancel};
    RecordingLauncher lanci;
    RecordingProgramEnd fine;
    FakeClock orologio{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
};

TEST_F(TastiFinestreTest, EveryWindowOpensOnAFreshBase)
{
    for (const FinestraDiProva &f : OgniFinestra()) {
        SCOPED_TRACE(f.nome.toStdString());
        box.calls.clear();
        QWidget *w = f.apri();
        EXPECT_TRUE(w && w->isVisible());
        for (const MsgBoxCall &c : box.calls)
            ADD_FAILURE() << "box: " << c.text.toStdString();
        ChiudiFinestraDiProva(w);
    }
}

} // namespace
