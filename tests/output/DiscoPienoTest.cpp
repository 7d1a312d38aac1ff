// Exports and PDFs on a full disk: the failure is told with the file's path, no partial file is
// left and nothing is opened.
#include "StampeProva.h"
#include "common/Seams.h"
#include "output/EsportaCsv.h"
#include "output/PaginaProva.h"
#include "output/ReportEngine.h"
#include "output/StampaGrafica.h"
#include "shell/Global.h"
#include "shell/SubFile.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

// A folder where every write fails for want of space: a small tmpfs filled up, where the test may
// mount one; elsewhere a limit on the size of the files this process writes, past which a write
// fails as on a full disk. libera() gives the space back.
class CartellaPiena {
public:
    CartellaPiena()
    {
        const QByteArray punto = QFile::encodeName(m_dir.path());
        m_montata = ::mount("tmpfs", punto.constData(), "tmpfs", 0, "size=64k") == 0;
        if (m_montata) {
            QFile riempi(m_dir.filePath(QStringLiteral("riempimento")));
            riempi.open(QIODevice::WriteOnly);
            const QByteArray blocco(4096, 'x');
            while (riempi.write(blocco) == blocco.size() && riempi.flush()) {
            }
        } else {
            m_segnale = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &m_limite);
            rlimit stretto = m_limite;
            stretto.rlim_cur = 256;
            ::setrlimit(RLIMIT_FSIZE, &stretto);
        }
    }
    ~CartellaPiena()
    {
        libera();
        if (m_montata)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
        else
            std::signal(SIGXFSZ, m_segnale);
    }
    void libera()
    {
        if (m_montata)
            QFile::remove(m_dir.filePath(QStringLiteral("riempimento")));
        else
            ::setrlimit(RLIMIT_FSIZE, &m_limite);
    }
    QString percorso() const { return m_dir.path() + QLatin1Char('/'); }
    // The files of the folder, the filling aside.
    QStringList file() const
    {
        QStringList f = QDir(m_dir.path()).entryList(QDir::Files);
        f.removeAll(QStringLiteral("riempimento"));
        return f;
    }

private:
    QTemporaryDir m_dir;
    bool m_montata = false;
    rlimit m_limite{};
    void (*m_segnale)(int) = SIG_DFL;
};

class DiscoPienoTest : public ::testing::Test {
protected:
    void TearDown() override { glCartellaTemp.clear(); }
    // A grid of many rows: more than any space left.
    void riempiGriglia()
    {
        m.setHorizontalHeaderLabels({"A", "B"});
        for (int r = 0; r < 2000; ++r)
            m.appendRow({new QStandardItem(QStringLiteral("riga %1").arg(r)), new QStandardItem("valore")});
        g.setModel(&m);
    }
    CartellaPiena piena;
    ScriptedMsgBox box{vb::Cancel};
    RecordingLauncher lanci;
    QStandardItemModel m;
    QTableView g;
};

TEST_F(DiscoPienoTest, AnExportThatDoesNotFitIsToldRemovedAndNotOpened)
{
    riempiGriglia();
    glCartellaTemp = piena.percorso();
    const QString file = piena.percorso() + QStringLiteral("EXPPieno.csv");
    EsportaSituazione(&g, QStringLiteral("Pieno"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QString::fromUtf8("Non c'è più spazio sul disco"))) << box.calls[0].text.toStdString();
    EXPECT_EQ(box.calls[0].title, QStringLiteral("Errori su  ") + file);
    EXPECT_EQ(box.calls[0].style, vb::RetryCancel | vb::Exclamation);
    EXPECT_TRUE(piena.file().isEmpty());
    EXPECT_TRUE(lanci.requests.empty());

    // Retry, once there is room again, writes the whole export and opens it.
    box.calls.clear();
    MsgBoxHandler prima = SetMsgBoxHandler([&](const MsgBoxCall &c) {
        box.calls.push_back(c);
        piena.libera();
        return int(vb::Retry);
    });
    EsportaSituazione(&g, QStringLiteral("Pieno"));
    SetMsgBoxHandler(prima);
    EXPECT_EQ(box.calls.size(), 1u);
    QFile scritto(file);
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    EXPECT_EQ(scritto.readAll().count('\n'), 2001);
    ASSERT_EQ(lanci.requests.size(), 1u);
}

TEST_F(DiscoPienoTest, AGraphicPageThatDoesNotFitIsToldWithItsPath)
{
    AmbienteStampa amb;
    amb.pdfAutomatico(QStringLiteral("<Title>"), piena.percorso());
    gmAttesaFile = 0;
    PaginaProva();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + piena.percorso() +
                                             QStringLiteral("TestGrafica.pdf\n")))
        << box.calls[0].text.toStdString();
    EXPECT_TRUE(piena.file().isEmpty());
    EXPECT_TRUE(lanci.requests.empty());
    EXPECT_EQ(AmbienteStampa::valorePdf("AutosaveFilename"), "<Title>");
}

TEST_F(DiscoPienoTest, AReportPdfThatDoesNotFitIsAnErrorNamingTheFile)
{
    const ReportEngine motore(ReportDefinition::parse(
        QStringLiteral("[report]\npage = A4 portrait\n\n[title]\ntext 0 0 190 \"PROVA\"\n")));
    const QString file = piena.percorso() + QStringLiteral("r.pdf");
    try {
        motore.toPdf(ReportData(), file);
        ADD_FAILURE() << "no error";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + file + "\n")) << e.message().toStdString();
    }
    EXPECT_TRUE(piena.file().isEmpty());
}

} // namespace
