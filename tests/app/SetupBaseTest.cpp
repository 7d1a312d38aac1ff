// quorvan-setup typed by hand, with the settings file of the default settings folder already
// there: the base folder it is given is the one set up and named, or it says why not and fails.
#include "output/StampantePredefinita.h"
#include "platform/IniFile.h"
#include "shell/GestReg.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SetupBaseTest : public ::testing::Test {
protected:
    // Runs the set-up in a home of its own, without XDG_CONFIG_HOME.
    int setup(const QString &base)
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove("XDG_CONFIG_HOME");
        ambiente.insert("HOME", casa.path());
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.start(QUORVAN_SETUP, {base});
        EXPECT_TRUE(p.waitForFinished(60000));
        errori = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString valore(const char *sezione, const char *chiave) const
    {
        return ini::Leggi(impostazioni, sezione, chiave).value_or("(missing)");
    }

    QTemporaryDir casa;
    const QString cartella = casa.path() + "/.config/quorvan/";
    const QString impostazioni = cartella + "quorvan.ini";
    const QString vecchia = casa.path() + "/vecchia/", nuova = casa.path() + "/nuova/";
    QString errori;
};

TEST_F(SetupBaseTest, TheBaseGivenWinsOverTheOneTheSettingsFileNames)
{
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString altrove = casa.path() + "/temporanei/";
    for (const auto &[sezione, chiave, v] : {std::tuple{"PATH", "FILE", vecchia}, {"PATH", "WORK", vecchia},
                                             {"PATH", "SAVE", vecchia + "save/"}, {"PATH", "TEMP", altrove},
                                             {"REPORT", "MODULI", vecchia + "report/"}, {"BASE", "OPERATORE", QString("ROSSI")},
                                             {"EMAIL", "PASSWD", QString("segreta")}})
        ASSERT_TRUE(ini::Scrivi(impostazioni, sezione, chiave, v));

    // The PDF printer saves into the old base's pdf folder.
    const QString registro = cartella + "registry.ini";
    const QString stampantePdf = SezioneRegistro(RadiceRegistro::CurrentUser, kChiaveStampantePdf);
    ASSERT_TRUE(ini::Scrivi(registro, stampantePdf, "UseAutosave", "1"));
    ASSERT_TRUE(ini::Scrivi(registro, stampantePdf, "AutosaveDirectory", vecchia + "pdf/"));

    ASSERT_EQ(setup(nuova), 0) << errori.toStdString();
    EXPECT_TRUE(QFileInfo(nuova + "ROSSI").isDir());
    EXPECT_FALSE(QDir(nuova + "ROSSI").entryList({"*.mdb"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(vecchia + "ROSSI"));
    EXPECT_EQ(valore("PATH", "FILE"), nuova);
    EXPECT_EQ(valore("PATH", "WORK"), nuova);
    EXPECT_EQ(valore("PATH", "SAVE"), nuova + "save/");
    EXPECT_EQ(valore("REPORT", "MODULI"), nuova + "report/");
    EXPECT_EQ(ini::Leggi(registro, stampantePdf, "AutosaveDirectory"), nuova + "pdf/");
    EXPECT_TRUE(QFileInfo(nuova + "pdf").isDir());
    // What lies outside the old base, and the rest of the file, stay.
    EXPECT_EQ(valore("PATH", "TEMP"), altrove);
    EXPECT_EQ(valore("BASE", "OPERATORE"), "ROSSI");
    EXPECT_EQ(valore("EMAIL", "PASSWD"), "segreta");
}

TEST_F(SetupBaseTest, ABaseThatCannotBeNamedIsToldAndFails)
{
    // Something that is no file stands where the settings file goes.
    ASSERT_TRUE(QDir().mkpath(impostazioni));
    EXPECT_NE(setup(nuova), 0);
    EXPECT_TRUE(errori.contains(nuova) && errori.contains(impostazioni)) << errori.toStdString();
}

} // namespace
