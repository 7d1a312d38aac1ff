/*
 * Maps registry-style calls onto a text settings store. A key is a section named by the root's
 * name, a backslash and the key path, and values are read and written as text, with write failures
 * passed to SegnalaScritturaImpostazioni. A second group opens files, programs and addresses
 * through the Launcher and turns the outcome into shell-style result codes, where above 32 means
 * success. RunFile and EseguiProgramma turn failing codes into message boxes. The rest are small
 * path, version and string helpers built on QFileInfo and the running application's own version.
 */
#include "shell/GestReg.h"

#include "platform/IniFile.h"
#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "shell/Global.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Result of the last key closing.
qint64 gmEsitoChiusura = 0;

// An unknown root is named by its value as eight lowercase hex digits after HKEY_, so distinct
// roots never share a section.
QString NomeRadice(qint32 radice)
{
    switch (radice) {
    case RadiceRegistro::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RadiceRegistro::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case RadiceRegistro::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RadiceRegistro::Users: return QStringLiteral("HKEY_USERS");
    default: return QStringLiteral("HKEY_%1").arg(quint32(radice), 8, 16, QLatin1Char('0'));
    }
}

// True when the store holds the section (the key), whatever its values.
bool EsisteChiave(const QString &sezione)
{
    // Scans the store line by line for a header equal, ignoring case and surrounding spaces, to
    // the bracketed section. An unreadable or missing file means no key.
    QFile file(RegistryFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString cercata = QLatin1Char('[') + sezione + QLatin1Char(']');
    while (!file.atEnd()) {
        const QString riga = QString::fromUtf8(file.readLine()).trimmed();
        if (riga.compare(cercata, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// An address the desktop opens rather than a file: a scheme of more than one letter.
bool IndirizzoConSchema(const QString &testo)
{
    // A path such as "C:/x" parses with the one-letter scheme "C", so it is treated as a file
    // rather than an address.
    const QUrl url(testo);
    return url.isValid() && url.scheme().size() > 1;
}

bool Eseguibile(const QFileInfo &info)
{
    return info.isFile() && info.isExecutable();
}

// Starts an executable with its parameters, or opens a document or address. A shell's result code.
int ApriOAvvia(const QString &file, const QString &parametri, const QString &cartella)
{
    // Checks run in this order: address, missing file (reported as a missing folder when its
    // folder does not exist), executable started with its parameters split by shell-like rules,
    // and finally any other file opened as a document.
    if (IndirizzoConSchema(file))
        return Launcher::apri(file).ok ? EsitoShell::Riuscito : EsitoShell::NessunaAssociazione;
    const QFileInfo info(file);
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? EsitoShell::FileNonTrovato : EsitoShell::CartellaNonTrovata;
    if (Eseguibile(info)) {
        const LaunchResult r = Launcher::avvia(info.absoluteFilePath(), QProcess::splitCommand(parametri), cartella);
        return r.ok ? EsitoShell::Riuscito : EsitoShell::FormatoErrato;
    }
    return Launcher::apri(info.absoluteFilePath()).ok ? EsitoShell::Riuscito : EsitoShell::NessunaAssociazione;
}

} // namespace

QString SezioneRegistro(qint32 Radice, const QString &Chiave)
{
    return NomeRadice(Radice) + QLatin1Char('\\') + Chiave;
}

bool LeggiValoreChiave(qint32 Radice, const QString &Chiave, const QString &NomeValore, QString &Valore)
{
    // A missing value clears the output and returns false. A single trailing NUL is dropped from a
    // found value.
    const auto letto = ini::Leggi(RegistryFile(), SezioneRegistro(Radice, Chiave), NomeValore, 0);
    if (!letto) {
        Valore.clear();
        return false;
    }
    Valore = *letto;
    if (Valore.endsWith(QChar(0)))
        Valore.chop(1);
    return true;
}

QString LeggiRegistro(qint32 Radice, const QString &Chiave, const QString &NomeValore)
{
    QString valore;
    // The found flag is ignored, so a missing value and an empty one both give an empty string.
    LeggiValoreChiave(Radice, Chiave, NomeValore, valore);
    return valore;
}

bool ScriviValoreRegistro(qint32 Radice, const QString &Chiave, const QString &NomeValore,
                          const QVariant &Valore, qint32 Tipo)
{
    const QString sezione = SezioneRegistro(Radice, Chiave);
    // Values are written only into existing keys; a missing section returns false before anything
    // is touched.
    if (!EsisteChiave(sezione))
        return false;
    bool scritto = true;
    int errore = 0;
    switch (Tipo) {
    case TipoValore::Testo:
    case TipoValore::TestoEspandibile:
    case TipoValore::ElencoTesti:
        // Every text type is written as it is, binary as the lowercase hex of its bytes (bytes
        // 0x01 0xAB become "01ab"), and numbers as the decimal of toInt. An unknown type writes
        // nothing and still returns true.
        scritto = RegistryScrivi(sezione, NomeValore, Valore.toString(), &errore);
        break;
    case TipoValore::Binario:
        scritto = RegistryScrivi(sezione, NomeValore, QString::fromLatin1(Valore.toByteArray().toHex()), &errore);
        break;
    case TipoValore::Numero:
        scritto = RegistryScrivi(sezione, NomeValore, QString::number(Valore.toInt()), &errore);
        break;
    default:
        ChiudiChiaveRegistro(0);
        return true;
    }
    // The write's error code is passed on for reporting whatever the outcome.
    SegnalaScritturaImpostazioni(RegistryFile(), errore);
    ChiudiChiaveRegistro(0);
    return scritto;
}

bool ChiudiChiaveRegistro(qint64)
{
    // gmEsitoChiusura is file-local and only ever set to 0, so this returns true after running
    // pending events; the key handle is ignored.
    gmEsitoChiusura = 0;
    QCoreApplication::processEvents();
    return gmEsitoChiusura == 0;
}

void SalvaImpostazione(const QString &Applicazione, const QString &Sezione, const QString &Chiave,
                       const QString &Valore)
{
    int errore = 0;
    // The section joins the application and section names with a backslash, the same shape as the
    // registry sections and in the same store.
    RegistryScrivi(Applicazione + QLatin1Char('\\') + Sezione, Chiave, Valore, &errore);
    SegnalaScritturaImpostazioni(RegistryFile(), errore);
}

QString LeggiImpostazione(const QString &Applicazione, const QString &Sezione, const QString &Chiave,
                          const QString &Predefinito)
{
    return RegistryLeggi(Applicazione + QLatin1Char('\\') + Sezione, Chiave, Predefinito);
}

void AvviaInfoSistema()
{
    QString programma;
    // First looks for a full program path, then for a folder to which kFileInfoSistema is
    // appended. A blank value, a missing file or a failed launch sets glEsito to 1; success leaves
    // glEsito as it was.
    if (!LeggiValoreChiave(RadiceRegistro::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                           QStringLiteral("PATH"), programma) || programma.trimmed().isEmpty()) {
        QString cartella;
        if (!LeggiValoreChiave(RadiceRegistro::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                               QStringLiteral("MSINFO"), cartella) || cartella.trimmed().isEmpty()) {
            glEsito = 1;
            return;
        }
        programma = Paths::conBarra(cartella.trimmed()) + QLatin1String(kFileInfoSistema);
        if (!QFileInfo(programma).isFile()) {
            glEsito = 1;
            return;
        }
    }
    if (!Launcher::avvia(programma.trimmed()).ok)
        glEsito = 1;
}

int RunFile(QWidget *Frm, const QString &PercorsoFile, const QString &Parametri, const QString &Cartella, qint32 Mostra)
{
    // The path and folder are trimmed before use. Success, and any code without a message here, is
    // returned with no box.
    const int esito = ApriOAvvia(PercorsoFile.trimmed(), Parametri, Cartella.trimmed());
    QString spiegazione;
    switch (esito) {
    case EsitoShell::Risorse: spiegazione = QStringLiteral("Memoria o risorse del sistema esaurite. "); break;
    case EsitoShell::FileNonTrovato: spiegazione = QStringLiteral("Impossibile trovare il file. "); break;
    case EsitoShell::CartellaNonTrovata: spiegazione = QStringLiteral("Impossibile trovare la cartella. "); break;
    case EsitoShell::FormatoErrato: spiegazione = QStringLiteral("Il formato del file non è valido. "); break;
    case EsitoShell::NessunaAssociazione:
        spiegazione = QStringLiteral(
            "Il sistema in uso non presenta alcuna associazione per questo tipo di file. \r\r"
            "Installare un'applicazione appropriata oppure creare un'associazione. \r"
            "Per creare un'associazione, selezionare il file sottoindicato. Tenendo \r"
            "premuto il tasto Shift, cliccare col pulsante destro del mouse sul file. \r"
            "Selezionare la voce \"Apri con...\" e spuntare la casella \"Utilizza \r"
            "sempre...\". Selezionare l'applicazione appropriata e scegliere [Ok]. ");
        break;
    default: return esito;
    }
    // Message lines are joined with carriage returns; the folder and parameters appear only when
    // they are not blank.
    QString testo = spiegazione + QStringLiteral("\r\rPercorso: '") + PercorsoFile.trimmed() + QStringLiteral("'\r");
    if (!Cartella.trimmed().isEmpty())
        testo += QStringLiteral("Cartella: '") + Cartella + QStringLiteral("'\r");
    if (!Parametri.trimmed().isEmpty())
        testo += QStringLiteral("Parametri: '") + Parametri + QStringLiteral("'");
    MsgBox(testo, vb::Critical, QStringLiteral("RunFile: Errore di esecuzione"));
    QCoreApplication::processEvents();
    return esito;
}

void EseguiProgramma(QString &Programma, const QString &Parametri, const QString &, const QString &,
                     const QString &, qint32)
{
    const int esito = ApriOAvvia(Programma, Parametri, QString());
    // Codes above 32 are success; 0 gets its own message and every other failure the generic one.
    if (esito > 32)
        return;
    const QString titolo = QStringLiteral("ERRORE IN ESECUZIONE DI '") + Programma + QLatin1Char('\'');
    if (esito == 0)
        MsgBox(QStringLiteral("MEMORIA DI SISTEMA INSUFFICIENTE"), vb::Critical, titolo);
    else
        MsgBox(QStringLiteral("ERRORE DI ESECUZIONE DEL PROGRAMMA  '") + Programma + QStringLiteral("' "),
               vb::Critical, titolo);
}

void CercaFileWindows(const QString &Cartella)
{
    Launcher::apri(Cartella);
}

QString TrovaEseguibile(const QString &Documento)
{
    const QFileInfo info(Documento);
    QString motivo;
    // Reasons start with '#' so callers can tell them from a program path. An existing
    // non-executable document is answered with xdg-open's path when it is on PATH.
    if (!QFileInfo(info.absolutePath()).isDir())
        motivo = QStringLiteral("#Percorso non trovato");
    else if (!info.exists())
        motivo = QStringLiteral("#File non trovato");
    else if (Eseguibile(info))
        return info.absoluteFilePath();
    else if (const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open")); !opener.isEmpty())
        return opener;
    else
        motivo = QStringLiteral("#Nessuna associazione per");
    return motivo + QLatin1Char('\n') + Documento;
}

QString RacchiudiVirgolette(QString &Percorso)
{
    // Quotes only non-blank paths containing a space, and changes the argument in place as well as
    // returning it.
    if (!Percorso.trimmed().isEmpty() && Percorso.contains(QLatin1Char(' ')))
        Percorso = QLatin1Char('"') + Percorso + QLatin1Char('"');
    return Percorso;
}

bool LeggiInfoVersione(const QString &PercorsoFile, std::array<quint16, 4> &Info)
{
    // Only the running program is answered, compared by canonical path, so a symlink to it counts.
    // A missing file has an empty canonical path and fails.
    if (QFileInfo(PercorsoFile).canonicalFilePath() != QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return false;
    const QStringList parti = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    if (parti.isEmpty() || parti.first().isEmpty())
        return false;
    Info = {0, 0, 0, 0};
    // Missing parts stay 0 and non-numeric parts become 0; "2.5" gives 2, 5, 0, 0.
    for (int i = 0; i < 4 && i < parti.size(); ++i)
        Info[size_t(i)] = quint16(parti.at(i).toUInt());
    return true;
}

QString LeggiVersioneFile(const QString &PercorsoFile)
{
    std::array<quint16, 4> v{};
    if (!LeggiInfoVersione(PercorsoFile, v))
        return {};
    const auto dueCifre = [](qulonglong n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return dueCifre(v[0]) + dueCifre(v[1]) + dueCifre((QString::number(v[2]) + QString::number(v[3])).toULongLong());
}

QString LeggiCartellaWindows()
{
    return Paths::conBarra(Paths::cartellaWindows());
}

QString LeggiUtenteWindows()
{
    return TagliaAlNullo(Paths::utenteWindows());
}

QString TagliaAlNullo(const QString &Testo)
{
    // Everything from the first NUL on is dropped; text without one is returned whole.
    const qsizetype dove = Testo.indexOf(QChar(0));
    return dove < 0 ? Testo : Testo.left(dove);
}

QString CartellaSuperiore(const QString &Percorso)
{
    // Only forward slashes are looked for. A path without one gives an empty string, and so does
    // "/x".
    const qsizetype dove = Percorso.lastIndexOf(QLatin1Char('/'));
    return dove < 0 ? QString() : Percorso.left(dove);
}
