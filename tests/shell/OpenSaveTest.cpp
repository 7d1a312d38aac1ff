/*
 * These tests exercise OpenSave's file and printer dialogs through FakeDialoghi, which
 * ImpostaDialoghi installs in place of the real dialogs. The fake records every request, returns
 * esito, and only on a non-zero result writes back the scripted path or printer settings. Printer
 * lookup and switching come from the three callbacks passed to ImpostaAccessoStampanti; an empty
 * set means no printer list is available. The fixture resets Printer() and the callbacks on both
 * sides of each test, so settings never leak between tests.
 */
#include "platform/Paths.h"
#include "shell/OpenSave.h"

#include <gtest/gtest.h>

namespace {

const QChar kNul(0);

// Pads the path with characters 0 up to kLunghezzaBuffer, as a fixed-size dialog buffer is
// returned. The path must not be longer than kLunghezzaBuffer.
QString buffer(const QString &path)
{
    return path + QString(kLunghezzaBuffer - path.size(), kNul);
}

// Records what reaches the dialogs and answers as scripted.
struct FakeDialoghi : DialoghiComuni {
    // Returned by every dialog. Only a non-zero value also writes back scelto or stampa.
    int esito = 1;
    QString scelto;
    ImpostazioniStampante stampa;
    std::vector<RichiestaFile> richieste;
    std::vector<ImpostazioniStampante> mostrate;

    int apriFile(RichiestaFile &r) override { return rispondi(r); }
    int salvaFile(RichiestaFile &r) override { return rispondi(r); }
    // The settings are recorded before being overwritten, so mostrate shows what the dialog was
    // opened with.
    int stampante(QWidget *, int, ImpostazioniStampante &imp) override
    {
        mostrate.push_back(imp);
        if (esito)
            imp = stampa;
        return esito;
    }
    EsitoColore colore(QWidget *, const std::array<quint8, 64> &) override { return {}; }

    int rispondi(RichiestaFile &r)
    {
        richieste.push_back(r);
        if (esito)
            r.buffer = scelto;
        return esito;
    }
};

class OpenSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous dialogs are kept so TearDown can put them back.
        previous = ImpostaDialoghi(fake);
        Printer() = ImpostazioniStampante{};
        ImpostaAccessoStampanti({});
    }
    void TearDown() override
    {
        ImpostaDialoghi(previous);
        ImpostaAccessoStampanti({});
        Printer() = ImpostazioniStampante{};
    }
    std::shared_ptr<FakeDialoghi> fake = std::make_shared<FakeDialoghi>();
    std::shared_ptr<DialoghiComuni> previous;
};

} // namespace

TEST_F(OpenSaveTest, FileDialogGetsTheDefaultsAndGivesBackTheChosenPath)
{
    OpenSave os;
    // CancelErr starts true and FileName empty until a dialog returns a choice.
    EXPECT_TRUE(os.CancelErr());  // no dialog shown yet
    EXPECT_EQ(os.FileName(), QString());

    os.Filter(QStringLiteral("Elenchi CSV|*.csv"));
    fake->scelto = buffer(QStringLiteral("C:\\Dati\\Lista.csv"));
    os.ShowOpen();
    ASSERT_EQ(fake->richieste.size(), 1u);
    const RichiestaFile &r = fake->richieste[0];
    // 6148 is the flag value OpenSave applies by default, and it is stored back in Flag().
    EXPECT_EQ(r.flags, 6148);
    EXPECT_EQ(os.Flag(), 6148);
    // "description|pattern" becomes fields separated by character 0, ended by two of them.
    EXPECT_EQ(r.filter, QStringLiteral("Elenchi CSV") + kNul + QStringLiteral("*.csv") + kNul + kNul);
    EXPECT_EQ(r.title, QStringLiteral("Gestione FILES"));
    // Before the dialog, the buffer holds "*.*" padded to full length. The default folder is the
    // program folder.
    EXPECT_EQ(r.buffer, buffer(QStringLiteral("*.*")));
    EXPECT_EQ(r.initDir, Paths::cartellaProgramma());
    EXPECT_FALSE(os.CancelErr());
    // The path is read up to the padding, and FileTitle is its name after the last separator.
    EXPECT_EQ(os.FileName(), QStringLiteral("C:\\Dati\\Lista.csv"));
    EXPECT_EQ(os.FileTitle(), QStringLiteral("Lista.csv"));

    // Flags of the caller's own stay as given; a buffer with no pair of characters 0 keeps the
    // path the object had.
    os.Flag(kOfnOverwritePrompt);
    os.InitDir(QStringLiteral("/tmp"));
    fake->scelto = QString(kLunghezzaBuffer, QLatin1Char('x'));
    os.ShowOpen();
    EXPECT_EQ(fake->richieste.back().flags, kOfnOverwritePrompt);
    EXPECT_EQ(fake->richieste.back().initDir, QStringLiteral("/tmp"));
    EXPECT_EQ(os.FileName(), QStringLiteral("C:\\Dati\\Lista.csv"));

    // The save dialog ends the path at the first character 0.
    fake->scelto = QStringLiteral("/home/u/Nuovo.txt") + kNul + QStringLiteral("resto") + kNul + kNul;
    os.ShowSave();
    EXPECT_EQ(os.FileName(), QStringLiteral("/home/u/Nuovo.txt"));
    EXPECT_EQ(os.FileTitle(), QStringLiteral("Nuovo.txt"));
}

TEST_F(OpenSaveTest, CancelledDialogsLeaveCancelErrAndNoPath)
{
    OpenSave os;
    fake->scelto = buffer(QStringLiteral("/a/b.csv"));
    os.ShowSave();
    ASSERT_FALSE(os.CancelErr());
    fake->esito = 0;
    // A cancelled dialog clears FileName, not only CancelErr.
    os.ShowSave();
    EXPECT_TRUE(os.CancelErr());
    EXPECT_EQ(os.FileName(), QString());
    fake->esito = 2;  // any result but 1 counts as not chosen
    os.ShowOpen();
    EXPECT_TRUE(os.CancelErr());
}

TEST_F(OpenSaveTest, FileTitleIsTheNamePartWithoutQuotes)
{
    // Both '\' and '/' separate the name, and surrounding quotes are dropped. Quotes inside a name
    // give "Due nomi .csv" from "\"Due nomi\".csv".
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\Dati\\Lista.csv", "Lista.csv"},
        {"/home/u/dati/Lista.csv", "Lista.csv"},
        {"\"C:\\Dati\\Lista.csv\"", "Lista.csv"},
        {"C:\\Dati\\\"Due nomi\".csv", "Due nomi .csv"},
        {"Lista.csv", "Lista.csv"},
    };
    for (const auto &[path, title] : cases) {
        OpenSave os;
        fake->scelto = buffer(QString::fromUtf8(path));
        os.ShowOpen();
        EXPECT_EQ(os.FileTitle(), QString::fromUtf8(title)) << path;
    }
}

TEST_F(OpenSaveTest, PrinterDialogSwitchesTheProgramsPrinterOnlyWhenChosen)
{
    QString corrente = QStringLiteral("Ufficio");
    QStringList attivate;
    // The three callbacks give the current printer, the installed printers, and switch to a
    // printer. attivate logs every switch.
    ImpostaAccessoStampanti({[&] { return corrente; },
                             [] { return QStringList{QStringLiteral("Ufficio"), QStringLiteral("PDFCreator")}; },
                             [&](const QString &n) {
                                 attivate << n;
                                 corrente = n;
                             }});
    OpenSave os;
    QWidget *frm = nullptr;
    int flag = 0;

    fake->esito = 0;
    os.ShowPrinter(frm, flag);
    EXPECT_TRUE(os.CancelErr());
    // A cancelled dialog was still opened with the current printer, but switches nothing and
    // leaves Printer() at its defaults.
    EXPECT_EQ(fake->mostrate.back().device, QStringLiteral("Ufficio"));
    EXPECT_TRUE(attivate.isEmpty());
    EXPECT_EQ(Printer().copie, 1);

    fake->esito = 1;
    // "pdfcreator " with a trailing space and character 0 still matches the installed
    // "PDFCreator", ignoring case. The switch uses the installed spelling.
    fake->stampa.device = QStringLiteral("pdfcreator ") + kNul;
    fake->stampa.copie = 3;
    fake->stampa.orientamento = 1;
    os.ShowPrinter(frm, flag);
    EXPECT_FALSE(os.CancelErr());
    EXPECT_EQ(attivate, QStringList{QStringLiteral("PDFCreator")});
    EXPECT_EQ(DeviceStampanteCorrente(), QStringLiteral("PDFCreator"));
    // Copies and orientation from the dialog are copied into Printer() only when the dialog
    // returns 1.
    EXPECT_EQ(Printer().copie, 3);
    EXPECT_EQ(Printer().orientamento, 1);

    // A name that matches no installed printer leaves the printer as it was.
    fake->stampa.device = QStringLiteral("Sparita");
    os.ShowPrinter(frm, flag);
    EXPECT_EQ(attivate.size(), 1);
    EXPECT_EQ(DeviceStampanteCorrente(), QStringLiteral("PDFCreator"));
}

TEST_F(OpenSaveTest, WithoutThePrinterListTheChosenNameIsKept)
{
    // No printer list is set up, so no name can be matched. The chosen name is kept as the current
    // device as typed, and the next dialog opens with it.
    OpenSave os;
    QWidget *frm = nullptr;
    int flag = 0;
    fake->stampa.device = QStringLiteral("Laser");
    fake->stampa.copie = 2;
    os.ShowPrinter(frm, flag);
    EXPECT_EQ(DeviceStampanteCorrente(), QStringLiteral("Laser"));
    EXPECT_EQ(Printer().copie, 2);
    os.ShowPrinter(frm, flag);
    EXPECT_EQ(fake->mostrate.back().device, QStringLiteral("Laser"));
}
