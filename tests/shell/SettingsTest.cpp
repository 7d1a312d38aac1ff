/*
 * Checks how the shell reads its settings: LeggiIni's cutting and marking of one value,
 * LeggiPercorsiBase's choice of the base folder and the folders built from it, LeggiParametri's
 * values and defaults, and the reporting of a failed settings write. The fixture resets the shared
 * gl globals, points glFileIni into a temporary folder and creates a base folder there, so each
 * case writes only its own lines through Locale. Avvia runs the two readers in the order the
 * program needs, paths before parameters. Messages land in the fixture's ScriptedMsgBox, and the
 * cases count its calls.
 */
#include "shell/Global.h"
#include "shell/Settings.h"

#include "common/CartellaPiena.h"
#include "common/CartellaProva.h"
#include "common/Seams.h"
#include "platform/IniFile.h"
#include "shell/GestReg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the file's content with the bytes. A failing ASSERT here ends only this helper, so the
// calling case goes on and fails at its own checks.
void ScriviTesto(const QString &percorso, const QByteArray &testo)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
}

// Start values of what the settings set, so that every case starts from a fresh run.
void AzzeraGlobali()
{
    glFileIni.clear(); glFileIniComune.clear(); glSuffissoPath.clear(); glSezionePath.clear();
    glCartellaBase.clear(); glCartellaLavoro.clear(); glCartellaLavoroOperatore.clear();
    glCartellaPrevidenza.clear(); glCartellaModuli.clear(); glCartellaModuliOperatore.clear();
    glCartellaTemp.clear(); glCartellaSave.clear(); glCartellaTesti.clear(); glCartellaFogli.clear();
    glCartellaImpExp.clear(); glOperatore.clear(); glNomeOperatore.clear(); glSocAttiva.clear();
    glTabellaMovimenti.clear(); glOpzioni.clear(); glCodiceRete.clear(); glEsito = 0; glMessaggio.clear(); glRisposta = 0;
    glPercMax = 0; glVersTrasf = 0; glPreview = 0; glZoom = 0; glDecimali = 0; glLungMandato = 0;
    // The database names get start values instead of being cleared, because the folder cases
    // expect paths built from them.
    glNomeDbOperativo = QStringLiteral("DatiKZ.mdb");
    glNomeDbVisite = QStringLiteral("VisiteKZ.mdb");
    glNomeDbIndici = QStringLiteral("IndiciKZ.mdb");
    glNomeDbLavoro = QStringLiteral("WorkKZ.mdb");
    glUtenteWindows = QStringLiteral("mario");
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AzzeraGlobali();
        glFileIni = dir.filePath(QStringLiteral("quorvan.ini"));
        // The final '/' matters: glCartellaBase is compared with base as written, and expected
        // folders are built by appending to it, as in base + "temp/".
        base = dir.filePath(QStringLiteral("base")) + QLatin1Char('/');
        // Without this folder, FILE= would name nothing that exists, and every case would end in
        // the missing-base message.
        QDir().mkpath(base);
    }
    void TearDown() override { AzzeraGlobali(); }

    // A local settings file whose [PATH] names the base folder, plus the lines given.
    void Locale(const QByteArray &altro)
    {
        // FILE is written under the unnumbered [PATH], so lines given without a section header,
        // such as TEMP or Fileini, fall into [PATH] too.
        ScriviTesto(glFileIni, "[PATH]\nFILE=" + base.toUtf8() + "\n" + altro);
    }
    void Avvia()
    {
        // LeggiPercorsiBase sets glFileIniComune, and LeggiParametri then reads the shared values
        // from that file, so the order cannot be swapped.
        LeggiPercorsiBase();
        LeggiParametri();
    }

    QTemporaryDir dir;
    QString base;
    ScriptedMsgBox box;
};

TEST_F(SettingsTest, LeggiIniCutsAndMarksByKind)
{
    // Lungo's 140 'a' and 20 'b' are cut to 149 characters, leaving 140 'a' and 9 'b'. Rientro
    // loses its three leading blanks before the cut, so its 149 'c' remain and "dd" goes.
    ScriviTesto(glFileIni,
                "[Sez]\n"
                "Commento=ABC ;nota\n"
                "Punto=ABC;nota\n"
                "Tab=ABC\tDEF\n"
                "Spazi=   \n"
                "SoloNota= ;nota\n"
                "Vuoto=\n"
                "Data=15/03/2024\n"
                "Numero= 12,5 \n"
                "Parola=abc\n"
                "Lungo=" + QByteArray(140, 'a') + QByteArray(20, 'b') + "\n"
                "Rientro=   " + QByteArray(149, 'c') + "dd\n"
                "Cartella=\"/percorso con spazi/\"\n"
                "Apici=  'a b' \n"
                "Diverse=\"abc'\n"
                "Sola=\"\n"
                "Nota=\"abc\" ;nota\n");
    // Kind 0 gives text, with "~" for a missing or empty key. Kind 1 gives "-999" when missing,
    // "0" for blank or non-numeric text, and a date's day number. Kind 2 gives "0" when missing
    // and keeps a number as written. Kinds 3 and 7 give an empty string. Sections and keys match
    // in any letter case, as "SEZ" and "PUNTO" show.
    struct Caso { const char *chiave; quint8 tipo; QString atteso; };
    const Caso casi[] = {
        {"commento", 0, "ABC"},          // " ;" starts a comment
        {"PUNTO", 0, "ABC;nota"},        // ";" alone does not
        {"Tab", 0, "ABC"},
        {"Lungo", 0, QString(140, QLatin1Char('a')) + QString(9, QLatin1Char('b'))},
        {"Spazi", 0, ""},                // present but blank: not the missing marker
        {"SoloNota", 0, ""},
        {"Spazi", 1, "0"},
        {"Vuoto", 0, "~"},
        {"Vuoto", 1, "-999"},
        {"Vuoto", 2, "0"},
        {"Vuoto", 3, ""},
        {"Manca", 0, "~"},
        {"Manca", 1, "-999"},
        {"Manca", 2, "0"},
        {"Manca", 7, ""},
        {"Data", 1, "45366"},            // two "/": the date's day number
        {"Data", 0, "15/03/2024"},
        {"Numero", 2, "12,5"},           // a number stays as written
        {"Parola", 1, "0"},
        {"Parola", 0, "abc"},
        {"Rientro", 0, QString(149, QLatin1Char('c'))},  // blanks go before the cut
        {"Cartella", 0, "/percorso con spazi/"},          // enclosing quotes go
        {"Apici", 0, "a b"},
        {"Diverse", 0, "\"abc'"},                         // only a matching pair
        {"Sola", 0, "\""},
        {"Nota", 0, "abc"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.chiave) + " kind " + std::to_string(c.tipo));
        EXPECT_EQ(LeggiIni(glFileIni, QStringLiteral("SEZ"), QString::fromLatin1(c.chiave), c.tipo), c.atteso);
    }
    // A file that does not exist reads like a missing key.
    EXPECT_EQ(LeggiIni(dir.filePath("nessuno.ini"), "SEZ", "Commento", 0), QStringLiteral("~"));
}

TEST_F(SettingsTest, BaseFromTheFirstNumberedSectionThatExists)
{
    const QString moduli = dir.filePath(QStringLiteral("moduli2"));
    // [PATH] names a missing folder and [PATH1] a blank one, so [PATH2] is the first usable
    // section. Its number then picks [REPORT2] over [REPORT] and its own WORK, and is stored back
    // as [BASE] POSIZ=2.
    ScriviTesto(glFileIni,
                "[PATH]\nFILE=" + dir.filePath("manca").toUtf8() + "\nWORK=/lavoro0\n"
                "[PATH1]\nFILE=\n"
                "[PATH2]\nFILE=" + base.toUtf8() + "\nWORK=/lavoro2\n"
                "[REPORT]\nMODULI=/moduli0\n"
                "[REPORT2]\nMODULI=" + moduli.toUtf8() + "\n"
                "[BASE]\nOPERATORE= rossi \n");
    LeggiPercorsiBase();
    EXPECT_EQ(glEsito, 0);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(glCartellaBase, base);
    EXPECT_EQ(glSezionePath, QStringLiteral("PATH2"));
    EXPECT_EQ(glCartellaLavoro, QStringLiteral("/lavoro2/"));
    EXPECT_EQ(glCartellaModuli, moduli + QLatin1Char('/'));
    EXPECT_EQ(glCartellaPrevidenza, QString());
    EXPECT_EQ(ini::Leggi(glFileIni, "BASE", "POSIZ"), QStringLiteral("2"));
    // The operator's name loses its surrounding blanks; the operator code is the same name in
    // capitals.
    EXPECT_EQ(glNomeOperatore, QStringLiteral("rossi"));
    EXPECT_EQ(glOperatore, QStringLiteral("ROSSI"));
    EXPECT_EQ(glTabellaMovimenti, QStringLiteral("Movimenti"));
    // With no Fileini key, the shared settings file is the local one.
    EXPECT_EQ(glFileIniComune, glFileIni);
}

TEST_F(SettingsTest, NoBaseFolderGivesOneMessage)
{
    const QByteArray casi[] = {
        "[PATH]\nFILE=/non/esiste\n[PATH5]\nFILE=/neppure\n",
        "[PATH]\nFILE=\n[PATH3]\nFILE=   \n",      // blank values are never taken
    };
    for (const QByteArray &testo : casi) {
        SCOPED_TRACE(testo.toStdString());
        // SetUp ran once for the whole loop, so each case resets the globals and the messages
        // itself, and sets glFileIni again after the reset cleared it.
        AzzeraGlobali();
        box.calls.clear();
        glFileIni = dir.filePath(QStringLiteral("quorvan.ini"));
        ScriviTesto(glFileIni, testo);
        LeggiPercorsiBase();
        // Neither text names an existing folder. glEsito goes below zero and one critical, OK-only
        // message is shown, while POSIZ stays unwritten and no folder is derived.
        EXPECT_LT(glEsito, 0);
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, QStringLiteral("CARTELLA BASE DI VARNIX INESISTENTE"));
        EXPECT_EQ(box.calls[0].style, vb::Critical | vb::OKOnly);
        EXPECT_TRUE(box.calls[0].title.endsWith(QStringLiteral(" -ERRORE")));
        EXPECT_EQ(glRisposta, vb::OK);
        EXPECT_EQ(glCartellaBase, QString());
        EXPECT_EQ(glCartellaModuli, QString());
        EXPECT_EQ(glFileIniComune, glFileIni);
        EXPECT_EQ(ini::Leggi(glFileIni, "BASE", "POSIZ"), std::nullopt);
    }
}

TEST_F(SettingsTest, SharedParametersComeFromFileiniWhenItExists)
{
    const QString comune = dir.filePath(QStringLiteral("comune.ini"));
    // The shared file holds 80 and 5-12, the local one 70 and 5-7. The shared values win, and
    // glLungMandato takes the part after the dash: 12.
    ScriviTesto(comune, "[PARAMETRI]\nPercMax=80\nMANDATO=5-12\n");
    Locale("Fileini=" + comune.toUtf8() + "\n[PARAMETRI]\nPercMax=70\nMANDATO=5-7\n");
    Avvia();
    EXPECT_EQ(glFileIniComune, comune);
    EXPECT_EQ(glPercMax, 80.0f);
    EXPECT_EQ(glLungMandato, 12);

    // Fileini now names a missing file, so the local file serves as the shared one and gives its
    // own 70 and 7. glFileIni is set again because the reset cleared it.
    AzzeraGlobali();
    glFileIni = dir.filePath(QStringLiteral("quorvan.ini"));
    Locale("Fileini=" + dir.filePath("manca.ini").toUtf8() + "\n[PARAMETRI]\nPercMax=70\nMANDATO=5-7\n");
    Avvia();
    EXPECT_EQ(glFileIniComune, glFileIni);
    EXPECT_EQ(glPercMax, 70.0f);
    EXPECT_EQ(glLungMandato, 7);
}

TEST_F(SettingsTest, FoldersAndDatabasePaths)
{
    Locale("[BASE]\nOPERATORE=rossi\n");
    Avvia();
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(glCartellaLavoro, QStringLiteral("/"));      // no WORK: the drive root
    // The operational and visits databases go in the operator's upper-case folder under the base.
    // The work database goes in the same folder under the work folder, here the root.
    EXPECT_EQ(glPathDbOperativo, base + QStringLiteral("ROSSI/DatiKZ.mdb"));
    EXPECT_EQ(glPathDbVisite, base + QStringLiteral("ROSSI/VisiteKZ.mdb"));
    EXPECT_EQ(glPathDbLavoro, QStringLiteral("/ROSSI/WorkKZ.mdb"));
    EXPECT_EQ(glCartellaModuli, base);
    EXPECT_EQ(glCartellaModuliOperatore, base + QStringLiteral("ROSSI/"));
    // The save and temp folders are created on disk, not only named. The import-export folder
    // defaults to temp, and texts and sheets default to the base.
    EXPECT_EQ(glCartellaSave, base + QStringLiteral("save/ROSSI/"));
    EXPECT_TRUE(QDir(glCartellaSave).exists());
    EXPECT_EQ(glCartellaTemp, base + QStringLiteral("temp/"));
    EXPECT_TRUE(QDir(glCartellaTemp).exists());
    EXPECT_EQ(glCartellaImpExp, glCartellaTemp);
    EXPECT_EQ(glCartellaTesti, base);
    EXPECT_EQ(glCartellaFogli, base);
}

TEST_F(SettingsTest, PercentInAFolderAddsTheOperatorsSubFolder)
{
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    // From the '%' on, the value is replaced by the operator's folder: tmp%resto becomes tmp, then
    // '/', the upper-case name and a final '/', and that folder is created.
    Locale("TEMP=" + tmp.toUtf8() + "%resto\n[BASE]\nOPERATORE=rossi\n");
    Avvia();
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(glCartellaTemp, tmp + QStringLiteral("/ROSSI/"));
    EXPECT_TRUE(QDir(tmp + QStringLiteral("/ROSSI")).exists());
    EXPECT_EQ(glCartellaImpExp, glCartellaTemp);
}

TEST_F(SettingsTest, AFolderThatCannotBeCreatedIsReportedAndEmptied)
{
    glOperatore = QStringLiteral("ROSSI");
    // The parent folder is missing too, and the test expects nothing to be created, parents
    // included.
    QString cartella = dir.filePath(QStringLiteral("manca/sotto"));
    // Failure returns an empty string and also empties the caller's variable.
    EXPECT_EQ(PreparaCartella(QStringLiteral("TEMP"), cartella), QString());
    EXPECT_EQ(cartella, QString());
    ASSERT_EQ(box.calls.size(), 1u);
    // The text joins the key, the path with its final '/', and the run-time number 76 with its
    // reason; ErroriFile uses the same number for a missing path.
    EXPECT_EQ(box.calls[0].text, QStringLiteral("ERRORE TEMP\n") + dir.filePath("manca/sotto/")
                                     + QStringLiteral("\n76-Impossibile trovare il percorso"));
    EXPECT_EQ(box.calls[0].style, vb::OKOnly);
    EXPECT_FALSE(QDir(dir.filePath("manca")).exists());
}

TEST_F(SettingsTest, ParametersAndTheirDefaults)
{
    struct Caso {
        const char *nome;
        QByteArray righe;
        std::function<void()> verifica;
    };
    // MANDATO's number after the dash is taken only in range, so "5" and "5-300" keep the default
    // 9. A zero PercMax and an out-of-range VersTrasf fall back too. TIPO keeps P but turns the
    // unknown X back into V. A non-numeric LIRE keeps the default rate. TIPOEC3 sets only slot 3
    // of glTipoEC.
    const Caso casi[] = {
        {"defaults", "", [] {
             EXPECT_EQ(glDecimali, 2);
             EXPECT_EQ(glFormatoImporto, QStringLiteral("#,###,###,##0.00"));
             EXPECT_EQ(glPercMax, 95.0f);
             EXPECT_EQ(glPercAss, QStringLiteral("I"));
             EXPECT_EQ(glTipoStampa, QStringLiteral("V"));
             EXPECT_EQ(glLungMandato, 9);
             EXPECT_EQ(glCodiceLire, QStringLiteral("LIT"));
             EXPECT_EQ(glCodiceEuro, QStringLiteral("EUR"));
             EXPECT_EQ(glMonetaBase, QStringLiteral("EUR"));
             EXPECT_DOUBLE_EQ(glCambioLire, 1936.27);
             EXPECT_EQ(glColoreRicerca, 0xC0FFFF);
             EXPECT_EQ(glDataRendim, QStringLiteral(" "));
             EXPECT_EQ(glTipoEC[0], QStringLiteral("TUTTO"));
             EXPECT_EQ(glTipoEC[15], QStringLiteral("TUTTO"));
             EXPECT_EQ(gmAnnoSolare, 2023);
         }},
        {"decimals 0", "DECIMALI=0\n", [] {
             EXPECT_EQ(glDecimali, 0);
             EXPECT_EQ(glFormatoImporto, QStringLiteral("###,###,##0"));
         }},
        {"decimals 3", "DECIMALI=3\n", [] { EXPECT_EQ(glFormatoImporto, QStringLiteral("#,###,###,##0.000")); }},
        {"PercMax 0", "PercMax=0\n", [] { EXPECT_EQ(glPercMax, 95.0f); }},
        {"PercMax", "PercMax=87,5\n", [] { EXPECT_EQ(glPercMax, 87.5f); }},
        {"PercAss", "PercAss=V\n", [] { EXPECT_EQ(glPercAss, QStringLiteral("V")); }},
        {"MANDATO 5-12", "MANDATO=5-12\n", [] { EXPECT_EQ(glLungMandato, 12); }},
        {"MANDATO 5", "MANDATO=5\n", [] { EXPECT_EQ(glLungMandato, 9); }},
        {"MANDATO 5-300", "MANDATO=5-300\n", [] { EXPECT_EQ(glLungMandato, 9); }},
        {"VersTrasf out of range", "VersTrasf=300\n", [] { EXPECT_EQ(glVersTrasf, 0); }},
        {"AnnoSolare", "AnnoSolare=2019\ndatarendim=01/01/2020\nTIPOEC3=Fondi\n", [] {
             EXPECT_EQ(gmAnnoSolare, 2019);
             EXPECT_EQ(glDataRendim, QStringLiteral("01/01/2020"));
             EXPECT_EQ(glTipoEC[3], QStringLiteral("Fondi"));
             EXPECT_EQ(glTipoEC[2], QStringLiteral("TUTTO"));
         }},
        {"TIPO X", "[STAMPA]\nSTAMPANTE=Ufficio\nTIPO=X\nZOOM=100\n", [] {
             EXPECT_EQ(glTipoStampa, QStringLiteral("V"));
             EXPECT_EQ(glStampante, QStringLiteral("Ufficio"));
             EXPECT_EQ(glZoom, 100);
         }},
        {"TIPO P", "[STAMPA]\nSTAMPANTE=Ufficio\nTIPO=P\n", [] { EXPECT_EQ(glTipoStampa, QStringLiteral("P")); }},
        {"euro", "[EURO]\nCODLIT=ITL\nCODEUR=EU\nLIRE=2000\nCODBASE=USD\n", [] {
             EXPECT_EQ(glCodiceLire, QStringLiteral("ITL"));
             EXPECT_EQ(glCodiceEuro, QStringLiteral("EU"));
             EXPECT_DOUBLE_EQ(glCambioLire, 2000);
             EXPECT_EQ(glMonetaBase, QStringLiteral("USD"));
         }},
        {"lire not numeric", "[EURO]\nLIRE=molte\n", [] { EXPECT_DOUBLE_EQ(glCambioLire, 1936.27); }},
    };
    // A fixed clock keeps the date-dependent default repeatable: with the clock in 2024, the
    // defaults case expects gmAnnoSolare 2023.
    FakeClock orologio(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraGlobali();
        glFileIni = dir.filePath(QStringLiteral("quorvan.ini"));
        // A printer named in the file keeps the machine's printers out of the test; a case's
        // own [STAMPA] comes first and wins.
        Locale("[PARAMETRI]\n" + c.righe + "\n[STAMPA]\nSTAMPANTE=Ufficio\n");
        Avvia();
        EXPECT_TRUE(box.calls.empty());
        c.verifica();
    }
}

// The program options and the firm code come from the local file's [OPZIONI]; what is missing
// reads as empty, so every gate keeps its closed state, and a short options text is kept as it is.
TEST_F(SettingsTest, ProgramOptionsAndFirmCodeFromTheLocalFile)
{
    struct Caso {
        const char *nome;
        QByteArray righe;
        const char *opzioni, *rete;
        bool visite;  // the fifth option, which opens the visits
    };
    const Caso casi[] = {
        {"present", "[OPZIONI]\nOPZIONI=0000S\nCODICERETE=ORV\n", "0000S", "ORV", true},
        {"absent", "", "", "", false},
        {"empty section", "[OPZIONI]\nOPZIONI=\nCODICERETE= \n", "", "", false},
        {"shorter than five", "[OPZIONI]\nOPZIONI=00S\n", "00S", "", false},
        {"blanks around", "[OPZIONI]\nOPZIONI=  0000SN \nCODICERETE= WKD\n", "0000SN", "WKD", true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A value left from an earlier start must not survive a file without the keys.
        glOpzioni = QStringLiteral("SSSSS");
        glCodiceRete = QStringLiteral("ORV");
        Locale("[STAMPA]\nSTAMPANTE=Ufficio\n" + c.righe);
        Avvia();
        // Values are trimmed, and a blank or empty value reads as an empty string.
        EXPECT_EQ(glOpzioni, QString::fromLatin1(c.opzioni));
        EXPECT_EQ(glCodiceRete, QString::fromLatin1(c.rete));
        // The fifth option is read with mid(4, 1). On a shorter text such as "00S" that is empty,
        // so the gate stays closed.
        EXPECT_EQ(glOpzioni.mid(4, 1) == QLatin1String("S"), c.visite);
    }
    EXPECT_TRUE(box.calls.empty());
}

// A settings write that fails (a full disk) is said with the file and the reason, and leaves the
// file whole. A layout saved key by key says it once per file, until a write into it succeeds.
TEST_F(SettingsTest, AWriteThatFailsIsSaidOncePerFile)
{
    CartellaProva utente;
    CartellaPiena piena;
    piena.libera();
    // The settings file sits in piena's folder, so only writes made while its space is held back
    // fail; the setup write, done before lascia(16), succeeds.
    glFileIni = piena.percorso() + QStringLiteral("quorvan.ini");
    Locale("[STAMPA]\nTIPO=D\n");
    // These are the bytes before the failing writes, compared at the end to show the writes left
    // the file unchanged.
    const QByteArray prima = [] {
        QFile f(glFileIni);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ScriptedMsgBox box;
    piena.lascia(16);
    // Three failed writes into one file give a single message between them, calls[0]. The two
    // SalvaImpostazione writes go to RegistryFile() and give that file's one message, calls[1].
    for (const char *chiave : {"DIMX", "DIMY", "POSX"})
        ScriviIni(glFileIni, QStringLiteral("Scheda"), QString::fromLatin1(chiave), QStringLiteral("100"));
    SalvaImpostazione(QStringLiteral("Quorvan"), QStringLiteral("Setting"), QStringLiteral("ExePath"), QStringLiteral("/opt"));
    SalvaImpostazione(QStringLiteral("Quorvan"), QStringLiteral("Setting"), QStringLiteral("ExeRun"), QStringLiteral("x"));
    piena.libera();
    ASSERT_EQ(box.calls.size(), 2u);
    const QString discoPieno = QString::fromUtf8("\nNon c'è più spazio sul disco");
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + glFileIni + discoPieno))
        << box.calls[0].text.toStdString();
    EXPECT_EQ(box.calls[0].style, vb::Exclamation);
    EXPECT_TRUE(box.calls[1].text.startsWith(QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + RegistryFile() + discoPieno))
        << box.calls[1].text.toStdString();
    QFile f(glFileIni);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);

    // Written once there is room; the next failure is said again.
    ScriviIni(glFileIni, QStringLiteral("Scheda"), QStringLiteral("DIMX"), QStringLiteral("100"));
    EXPECT_EQ(LeggiIni(glFileIni, QStringLiteral("Scheda"), QStringLiteral("DIMX"), TipoIni::Testo), "100");
    piena.lascia(16);
    ScriviIni(glFileIni, QStringLiteral("Scheda"), QStringLiteral("DIMY"), QStringLiteral("100"));
    piena.libera();
    EXPECT_EQ(box.calls.size(), 3u);
}

} // namespace
