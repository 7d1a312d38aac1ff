// The installed date of a family program and the browser download.
#include "AmbienteSupporto.h"
#include "common/Seams.h"
#include "dao/DaoTypes.h"
#include "shell/GestReg.h"
#include "support/Aggiornamenti.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Turns a calendar date into the day number that DataVersioneInstallata returns, narrowed to
// qint32 so it compares directly with the expected value of each case.
qint32 Giorno(int a, int m, int g) { return qint32(dao::dayNumber(QDate(a, m, g))); }

// Every case shares one folder and one set of stored settings, and differs only in the fields of
// the entry and in the folder passed as the second argument.
TEST(DataVersioneInstallata, FromTheSettingsStoreOrTheFiles)
{
    AmbienteSupporto env;
    const QString cartella = env.cartella.cartella("famiglia");
    // Each file gets its own modification date, so a case can tell from the result which file was
    // read.
    const std::pair<const char *, QDate> file[] = {
        {"Zideviz", QDate(2023, 5, 4)}, {"Listino.dat", QDate(2022, 2, 3)}, {"Libero", QDate(2020, 6, 7)}};
    for (const auto &[nome, giorno] : file) {
        ScriviFileProva(cartella + nome, "x");
        DataModificaProva(cartella + nome, giorno);
    }
    // The folder's date is set after its files are written, because writing files into a folder
    // can change the folder's own modification time.
    DataModificaProva(cartella, QDate(2021, 1, 2));
    // Stored versions are expected to read as year, month and day: "15.1.22" gives 22 January
    // 2015, and "30.2.1" gives 1 February 1930. "Zideviz" has only a path, so its file's date is
    // expected, and "Strano" has only a two-part version.
    SalvaImpostazione("Registrato", "Setting", "ExePath", cartella);
    SalvaImpostazione("Registrato", "Setting", "ExeVersion", "15.1.22");
    SalvaImpostazione("Vecchio", "Setting", "ExePath", cartella);
    SalvaImpostazione("Vecchio", "Setting", "ExeVersion", "30.2.1");
    SalvaImpostazione("Zideviz", "Setting", "ExePath", cartella);
    SalvaImpostazione("Strano", "Setting", "ExeVersion", "15.1");

    struct Caso {
        const char *nome;
        QStringList campi;
        QString cartella;
        qint32 atteso;
    };
    // In each entry the third field is the program name looked up in the store, and the fourth
    // chooses what is dated: "" for the folder itself, ".dat" for a file with that extension, "?"
    // for the program's own file.
    const auto campi = [](const char *nome, const char *suffisso) {
        return QStringList{"15/03/2024", "Download/x.zip", nome, suffisso, "d", ""};
    };
    // The folder argument matters only when nothing is stored, so "Strano" still gives 0 with a
    // real folder. A blank folder ("  ") and a list of three fields both give 0.
    const Caso casi[] = {
        {"version in the store, day/month/year", campi("Registrato", "?"), "", Giorno(2015, 1, 22)},
        {"a two-digit year from 30 is of the 1900s", campi("Vecchio", "?"), "", Giorno(1930, 2, 1)},
        {"no version stored: the program file's date", campi("Zideviz", "?"), "", Giorno(2023, 5, 4)},
        {"a version without three parts is no date", campi("Strano", "?"), cartella + "/", 0},
        {"nothing stored: the program file in the folder given", campi("Libero", "?"), cartella, Giorno(2020, 6, 7)},
        {"nothing stored and no such file", campi("Ignoto", "?"), cartella, 0},
        {"a folder entry: the folder's date", campi("Qualsiasi", ""), cartella, Giorno(2021, 1, 2)},
        {"the final separator makes no difference", campi("Qualsiasi", ""), cartella.chopped(1), Giorno(2021, 1, 2)},
        {"an extension: that file in the folder", campi("Listino", ".dat"), cartella, Giorno(2022, 2, 3)},
        {"no folder and nothing stored", campi("Listino", ".dat"), "  ", 0},
        {"too few fields", QStringList{"15/03/2024", "x", "Listino"}, cartella, 0},
    };
    // The case name goes into the failure message, so a failing row can be told from the others.
    for (const Caso &c : casi)
        EXPECT_EQ(DataVersioneInstallata(c.campi, c.cartella), c.atteso) << c.nome;
}

TEST(ScaricaConBrowser, OnlyHttpsAddressesGoToTheBrowser)
{
    RecordingLauncher launcher;
    ScriptedMsgBox box;
    struct Caso {
        const char *indirizzo;
        bool aperto, errore;
    } casi[] = {
        {"https://www.nyral.it/Download/a.zip", true, false},
        {"http://www.nyral.it/Download/a.zip", false, true},
        {"ftp://www.nyral.it/a.zip", false, true},
        {"HTTPS://www.nyral.it/a.zip", false, true},
        {"   ", false, false},
    };
    for (const Caso &c : casi) {
        // Both recordings are cleared for every case, so the counts below refer to that address
        // alone.
        launcher.requests.clear();
        box.calls.clear();
        ScaricaConBrowser(c.indirizzo);
        EXPECT_EQ(launcher.requests.size(), c.aperto ? 1u : 0u) << c.indirizzo;
        // ASSERT rather than EXPECT, so that calls[0] is never read from an empty list.
        ASSERT_EQ(box.calls.size(), c.errore ? 1u : 0u) << c.indirizzo;
        if (c.errore) {
            EXPECT_EQ(box.calls[0].text, "indirizzo errato");
        }
    }
}

} // namespace
