/*
 * Puts the support tests into a world of their own and takes it back afterwards. The constructor
 * saves the settings-file path and points glFileIni at the test folder. It makes pdf and programma
 * folders, writes autosave settings for the PDF printer, swaps in a two-printer list and points
 * ZipMail at the program folder. The destructor restores the list and the path and clears the PDF
 * globals.
 */
#include "AmbienteSupporto.h"

#include "output/StampantePredefinita.h"
#include "platform/IniFile.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/TastiFunzione.h"
#include "support/ZipMail.h"

AmbienteSupporto::AmbienteSupporto()
{
    fileIni_ = glFileIni;
    glFileIni = cartella.fileImpostazioni();
    pdf_ = cartella.cartella(QStringLiteral("pdf"));
    programma_ = cartella.cartella(QStringLiteral("programma"));
    const QString chiave = SezioneRegistro(RadiceRegistro::CurrentUser, kChiaveStampantePdf);
    RegistryScrivi(chiave, QStringLiteral("UseAutosave"), QStringLiteral("1"));
    RegistryScrivi(chiave, QStringLiteral("AutosaveFilename"), QStringLiteral("<Title>"));
    RegistryScrivi(chiave, QStringLiteral("AutosaveDirectory"), pdf_);
    // ImpostaElencoStampanti hands back the provider it replaces; elenco_ keeps it so the
    // destructor can put it back.
    elenco_ = ImpostaElencoStampanti([] { return QStringList{QStringLiteral("Ufficio"), kStampantePdf}; });
    VerificaPDFCreator();
    ZipMail::cartellaBlat = programma_;
    ZipMail::programmaSendEmail = QStringLiteral("/usr/bin/sendEmail");
}

AmbienteSupporto::~AmbienteSupporto()
{
    ZipMail::Scarica();
    ZipMail::cartellaBlat.clear();
    ZipMail::programmaSendEmail = QStringLiteral("/usr/bin/sendEmail");
    ImpostaElencoStampanti(elenco_);
    gmStampantePdf.clear();
    gmPdfNomeFile.clear();
    gmPdfCartella.clear();
    glFileIni = fileIni_;
}

void AmbienteSupporto::imposta(const QString &sezione, const QString &chiave, const QString &valore) const
{
    ini::Scrivi(glFileIni, sezione, chiave, valore);
}
