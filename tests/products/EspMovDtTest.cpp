// The active-company window: its labels, the switch, and F1 of the common keys.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "platform/KeyCodes.h"
#include "products/EspMovDt.h"
#include "products/FinestreProdotti.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/TastiFunzione.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

class EspMovDtTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Points the ini file into the fixture's folder, so the switch's write can be read back
        // there.
        glFileIni = db.base() + QStringLiteral("quorvan.ini");
    }
    // Puts back the globals these tests change, so later tests start from the base company.
    void TearDown() override
    {
        glSocAttiva.clear();
        glTabellaMovimenti = QStringLiteral("Movimenti");
        glCodiceRete.clear();
    }
};

TEST_F(EspMovDtTest, LabelsShowTheActiveCompanyFirst)
{
    const struct {
        QString suffisso, sopra, sotto;
    } casi[] = {{"", " SERIVAN BANK", " ORVENT"}, {"_OR", " ORVENT", " SERIVAN BANK"}, {"_XX", "", ""}};
    for (const auto &c : casi) {
        glSocAttiva = c.suffisso;
        EspMovDt w;
        // Set before Carica.
        w.plModif = 1;
        w.Carica();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("            DITTA ATTIVA"));
        EXPECT_EQ(w.LbDitBase[0]->text(), c.sopra);
        EXPECT_EQ(w.LbDitBase[1]->text(), c.sotto);
    }
}

TEST_F(EspMovDtTest, CambiaSwitchesBothWaysAndRemembersIt)
{
    const struct {
        QString da, a;
    } casi[] = {{"", "_OR"}, {"_OR", ""}, {"_XX", ""}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.da.toStdString());
        glSocAttiva = c.da;
        EspMovDt w;
        w.plModif = 1;
        w.Carica();
        w.show();
        pump();
        EXPECT_TRUE(w.Command1[1]->isVisible());
        tastiera::clic(w.Command1[1]);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.pgModif());
        // The switch goes from the base company to "_OR" and back. From an unknown suffix it goes
        // to the base. The movement table name follows the new suffix.
        EXPECT_EQ(glSocAttiva, c.a);
        EXPECT_EQ(glTabellaMovimenti, QStringLiteral("Movimenti") + c.a);
        const QString scritto = LeggiIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("SOC_ACTIV"), 0);
        // The ini file stores "~" in place of an empty suffix.
        EXPECT_EQ(scritto, c.a.isEmpty() ? QStringLiteral("~") : c.a);
    }
    // "&USCITA" changes nothing.
    EspMovDt w;
    w.plModif = 1;
    w.Carica();
    w.show();
    pump();
    tastiera::clic(w.Command1[0]);
    EXPECT_FALSE(w.pgModif());
    EXPECT_EQ(glSocAttiva, QString());
}

TEST_F(EspMovDtTest, F1UnderTheNetworkCodeShowsTheCompanyWithoutTheSwitch)
{
    InstallaFinestreProdotti();
    QWidget finestra;
    finestra.setGeometry(100, 100, 400, 300);
    int aperte = 0;
    bool cambia = true;
    QString sopra;
    tastiera::quandoModale([&](QWidget *m) {
        auto *w = qobject_cast<EspMovDt *>(m);
        ++aperte;
        ASSERT_NE(w, nullptr);
        // Records whether the switch button was visible, before F2 closes the window.
        cambia = w->Command1[1]->isVisible();
        sopra = w->LbDitBase[0]->text();
        // F2 presses "&USCITA".
        QTest::keyClick(w, Qt::Key_F2);
    });
    // Without the network code F1 opens nothing; with it, the window over the one of the key.
    for (const QString &rete : {QString(), QStringLiteral("ORV")}) {
        glCodiceRete = rete;
        int tasto = vbKey::F1;
        GestisciTastiFunzione(tasto, 0, &finestra);
        pump();
        EXPECT_EQ(aperte, rete.isEmpty() ? 0 : 1);
    }
    EXPECT_EQ(aperte, 1);
    EXPECT_FALSE(cambia);
    EXPECT_EQ(sopra, QStringLiteral(" SERIVAN BANK"));
    EXPECT_EQ(glSocAttiva, QString());
}

} // namespace
