/*
 * Tests for files on disk, checked opening, patient deletion and waiting, and path splitting, with
 * problems reported through one chain. An errno from lstat or open goes through kErroriSistema to
 * a run-time error number (NumeroErroreFile). That number picks a text and button style in
 * kMessaggi, and ErroriFile shows it and turns the answer into an esitoFile code. EsistePercorso
 * and VerificaNomeArchivio repeat their attempt as long as that code is Riprova. CancellaFile and
 * AttendiFile both time themselves from gmInizioAttesa, so a loop started while another runs (for
 * example, from an event served inside it) restarts the other's clock.
 */
#include "shell/SubFile.h"

#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pause between two tries of the wait and delete loops; the window keeps serving its events.
constexpr int kPausaMs = 100;

// Only the last part of a path is checked for these characters by Cerca, so a wildcard in a folder
// name is taken literally.
bool HaJolly(const QString &nome) { return nome.contains(QLatin1Char('*')) || nome.contains(QLatin1Char('?')); }

// Looks the path up: 0 with `trovato` set, or the system's error. Folders count when `cartelle`
// is set or the path ends with "/" (it then names the folder itself).
int Cerca(const QString &percorso, bool cartelle, bool &trovato)
{
    trovato = false;
    const QFileInfo info(percorso);
    // A pattern is matched against the entries of its parent folder; a folder that cannot be
    // listed gives an empty list, so no match rather than an error.
    if (HaJolly(info.fileName())) {
        QDir::Filters filtro = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        if (cartelle)
            filtro |= QDir::Dirs;
        trovato = !QDir(info.path()).entryList({info.fileName()}, filtro).isEmpty();
        return 0;
    }
    struct stat st {};
    // lstat is used first so a link is seen as a link. "Not found" and "a path part is not a
    // folder" are plain absence (0, trovato false); any other errno goes back to the caller.
    if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0) {
        const int errore = errno;
        return errore == ENOENT || errore == ENOTDIR ? 0 : errore;
    }
    if (S_ISLNK(st.st_mode))
        ::stat(QFile::encodeName(percorso).constData(), &st); // a dangling link still counts as a file
    // Example: "/tmp" with cartelle false gives false, but "/tmp/" gives true because the trailing
    // slash names the folder itself.
    trovato = !S_ISDIR(st.st_mode) || cartelle || percorso.endsWith(QLatin1Char('/'));
    return 0;
}

// The mount point holding the path: what the messages call the drive.
QString Unita(const QString &percorso)
{
    QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(percorso)));
    // Walks up to the nearest existing ancestor so a missing file still has a drive:
    // "/media/usb/x/y.txt", with x missing, stops at "/media/usb".
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath())
        info = QFileInfo(info.absolutePath());
    const QStorageInfo disco(info.absoluteFilePath());
    return disco.isValid() ? disco.rootPath() : QStringLiteral("/");
}

struct MessaggioErrore {
    int numero;
    const char *testo; // "%1" stands for the drive
    int stile;
};

// Numbers 53, 55, 67 and 70 have no entry here. ErroriFile handles 55 and 70 before the lookup; 53
// and 67 give esitoFile::Altro with no message. Retry is offered only for errors that may pass
// (device, space, disk not ready, missing path).
const MessaggioErrore kMessaggi[] = {
    {52, "Il nome dell'archivio non è corretto.", vb::OKOnly | vb::Exclamation},
    {54, "L'archivio non si può aprire per quel tipo di accesso.", vb::OKOnly | vb::Exclamation},
    {57, "Errore di I/O sul DEVICE del file   %1", vb::RetryCancel | vb::Exclamation},
    {61, "Non c'è più spazio sul disco   %1", vb::RetryCancel | vb::Exclamation},
    {62, "L'archivio ha un fine-file non standard,\no è stata fatta una lettura oltre la fine.", vb::OKOnly | vb::Exclamation},
    {64, "Il nome dell'archivio non è corretto.", vb::OKOnly | vb::Exclamation},
    {68, "Questo device non e' utilizzabile   %1", vb::OKOnly | vb::Exclamation},
    {71, "Il disco non è pronto   %1", vb::RetryCancel | vb::Exclamation},
    {75, "Errore di accesso al percorso/file", vb::OKOnly | vb::Exclamation},
    {76, "Questo percorso non esiste.", vb::RetryCancel | vb::Exclamation},
};

// Operating-system errors and the run-time numbers they stand for. ENOENT depends on the folder.
const struct {
    int sistema;
    int numero;
} kErroriSistema[] = {
    {EACCES, 70}, {EPERM, 70},      {EBUSY, 55},  {ETXTBSY, 55},     {EIO, 57},     {ENOSPC, 61},
    {EDQUOT, 61}, {EFBIG, 61}, {EINVAL, 52},     {EILSEQ, 52}, {ENAMETOOLONG, 64}, {ENXIO, 68},  {ENODEV, 68},
    {ENOMEDIUM, 71}, {EROFS, 75},   {EISDIR, 75}, {ELOOP, 75},       {ENOTDIR, 76}, {EMFILE, 67},
    {ENFILE, 67},
};

// Gives both the POSIX flags for the probing open and the matching Qt mode for the real open.
// Random and Binary both open read-write and create the file. An unknown mode gives -1 and leaves
// qtModo unset.
int FlagsApertura(int modo, QIODevice::OpenMode &qtModo)
{
    switch (modo) {
    case modoFile::Output: qtModo = QIODevice::WriteOnly | QIODevice::Truncate; return O_WRONLY | O_CREAT | O_TRUNC;
    case modoFile::Input: qtModo = QIODevice::ReadOnly; return O_RDONLY;
    case modoFile::Append: qtModo = QIODevice::WriteOnly | QIODevice::Append; return O_WRONLY | O_CREAT | O_APPEND;
    case modoFile::Random:
    case modoFile::Binary: qtModo = QIODevice::ReadWrite; return O_RDWR | O_CREAT;
    default: return -1;
    }
}

bool TempoScaduto(double attesa)
{
    // The time-out grows in steps of 5 s: attesa 0 gives up after 5000 ms, attesa 2 after 15000
    // ms.
    return gmInizioAttesa.msecsTo(Clock::adesso()) > qRound64((attesa + 1) * 5000);
}

} // namespace

bool EsisteFile(const QString &Percorso)
{
    if (Percorso.trimmed().isEmpty())
        return false;
    bool trovato = false;
    // Folders count here, and a lookup error is taken as "not found" without a message.
    Cerca(Percorso, true, trovato);
    return trovato;
}

bool EsistePercorso(QString &Percorso, int Attributi, bool MostraErrori)
{
    if (Percorso.trimmed().isEmpty())
        return false;
    // Drops the first character and the next double quote after it: "\"/a b/c\"" becomes "/a b/c".
    // The caller's string is changed.
    if (const qsizetype virgolette = Percorso.indexOf(QLatin1Char('"'), 1); virgolette >= 1)
        Percorso = Percorso.mid(1, virgolette - 1) + Percorso.mid(virgolette + 1);
    for (;;) {
        bool trovato = false;
        const int errore = Cerca(Percorso, Attributi & vbAttr::Directory, trovato);
        if (errore == 0)
            return trovato;
        // The loop only repeats when the user answers Retry; without MostraErrori any lookup error
        // is simply false.
        if (!MostraErrori || ErroriFile(NumeroErroreFile(errore, Percorso), Percorso) != esitoFile::Riprova)
            return false;
    }
}

int NumeroErroreFile(int codiceSistema, const QString &percorso)
{
    if (codiceSistema == ENOENT)
        return QFileInfo(QFileInfo(percorso).absolutePath()).isDir() ? 53 : 76;
    for (const auto &e : kErroriSistema)
        if (e.sistema == codiceSistema)
            return e.numero;
    return 75; // any other refusal is still an access error the user must see
}

namespace {
const MessaggioErrore *MessaggioDi(int numero)
{
    for (const auto &m : kMessaggi)
        if (m.numero == numero)
            return &m;
    return nullptr;
}
} // namespace

QString TestoErroreFile(int NumeroErrore, const QString &PercorsoFile)
{
    const MessaggioErrore *messaggio = MessaggioDi(NumeroErrore);
    if (!messaggio)
        return QString();
    QString testo = QString::fromUtf8(messaggio->testo);
    if (testo.contains(QLatin1String("%1")))
        testo = testo.arg(Unita(PercorsoFile));
    return testo;
}

QString TestoFileNonScritto(const QString &PercorsoFile, int CodiceSistema)
{
    const QString testo = TestoErroreFile(NumeroErroreFile(CodiceSistema, PercorsoFile), PercorsoFile);
    // Errors with no text of their own (53, 55, 67, 70) fall back to the system's description of
    // the errno.
    return QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + PercorsoFile + QLatin1Char('\n')
           + (testo.isEmpty() ? QString::fromLocal8Bit(std::strerror(CodiceSistema)) : testo);
}

int ErroriFile(int NumeroErrore, const QString &PercorsoFile)
{
    // Access refusals (70) and sharing errors (55) show nothing; the caller treats them as "held
    // by another program".
    if (NumeroErrore == 55 || NumeroErrore == 70)
        return esitoFile::InUso;
    const MessaggioErrore *messaggio = MessaggioDi(NumeroErrore);
    if (!messaggio)
        return esitoFile::Altro;
    const QString testo = TestoErroreFile(NumeroErrore, PercorsoFile);
    QString percorso = PercorsoFile;
    // For a missing path the title names the folder part only: "/a/b/c.txt" shows "/a/b".
    if (NumeroErrore == 76 && percorso.contains(QLatin1Char('/')))
        percorso = percorso.left(percorso.lastIndexOf(QLatin1Char('/')));
    glRisposta = MsgBox(testo, messaggio->stile, QStringLiteral("Errori su  ") + percorso);
    switch (glRisposta) {
    case vb::Retry: return esitoFile::Riprova;
    case vb::Ignore: return esitoFile::Ignora;
    case vb::OK: case vb::Cancel: case vb::Abort: return esitoFile::Rinuncia;
    default: return esitoFile::Altro;
    }
}

bool FileInUso(const QString &percorso)
{
    const QFileInfo info(percorso);
    // Looks for the lock file an office suite leaves beside a document it has open: "/d/x.ods"
    // checks "/d/.~lock.x.ods#".
    return QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#'));
}

int VerificaNomeArchivio(const QString &PercorsoFile, QFile &File, int Modo, int LunghezzaRecord, int Chiedi)
{
    static const QString kVietati = QStringLiteral(";<=>?[]*");
    const QString &nome = PercorsoFile;
    // An empty name, or one holding any of these characters, is refused with a message before any
    // disk access.
    if (nome.trimmed().isEmpty() || std::any_of(nome.begin(), nome.end(), [](QChar c) { return kVietati.contains(c); })) {
        MsgBox(QStringLiteral("Il nome dell'archivio ") + nome + QStringLiteral(" non e' corretto"),
               vb::Exclamation, QStringLiteral("Nome errato"));
        return 0;
    }
    if (Chiedi) {
        QString cercato = nome;
        // Folders do not count here, so a folder with the given name is "not found", and the user
        // is asked to create it.
        const bool esiste = EsistePercorso(cercato, vbAttr::Normal, true);
        if (Modo == modoFile::Output && esiste) {
            if (MsgBox(QStringLiteral("L'archivio ") + nome + QStringLiteral(" esiste gia'.\nLo vuoi sostituire?"),
                       vb::YesNo | vb::Exclamation, QStringLiteral("Archivio esistente")) == vb::No)
                return 0;
        } else if (!esiste) {
            if (MsgBox(QStringLiteral("L'archivio ") + nome + QStringLiteral(" non esiste.\nLo vuoi creare?"),
                       vb::YesNo | vb::Exclamation, QStringLiteral("Archivio inesistente")) == vb::No)
                return 0;
        }
    }
    QIODevice::OpenMode qtModo;
    const int flags = FlagsApertura(Modo, qtModo);
    if (flags < 0)
        return 0;
    for (;;) {
        // Each try starts with File closed, so a failed attempt never leaves the previous file
        // open.
        if (File.isOpen())
            File.close();
        int numero = 0;
        // For any mode that writes, an office lock file counts as error 70 and ends the call with
        // -1 without trying to open.
        if (Modo != modoFile::Input && FileInUso(nome)) {
            numero = 70;
        } else {
            // The system's own open tells the error; the file is then opened by name.
            const int fd = ::open(QFile::encodeName(nome).constData(), flags | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                File.setFileName(nome);
                if (File.open(qtModo))
                    return 1;
                // The probe succeeded but QFile could not open the file, so the failure is shown
                // as a generic access error.
                numero = 75;
            } else {
                numero = NumeroErroreFile(errno, nome);
            }
        }
        const int esito = ErroriFile(numero, nome);
        if (esito == esitoFile::InUso)
            return -1;
        if (esito != esitoFile::Riprova)
            return 0;
    }
}

bool PreparaFileEsportazione(QString &PercorsoFile, QFile &File, int Modo)
{
    for (;;) {
        // No questions are asked (Chiedi 0); only -1, a file held by another program, leads to the
        // prompt below.
        const int aperto = VerificaNomeArchivio(PercorsoFile, File, Modo, 1, 0);
        if (aperto != -1)
            return aperto == 1;
        glRisposta = MsgBox(QStringLiteral("Il file \n") + PercorsoFile
                                + QStringLiteral("\nè già aperto\n\nNe apro uno nuovo? Altrimenti prima chiudilo"),
                            vb::YesNoCancel | vb::Question | vb::DefaultButton2, QStringLiteral("FILE GIA' APERTO"));
        if (glRisposta == vb::Cancel)
            return false;
        // Yes builds a new name; No keeps the same name, so the loop tries again once the user has
        // closed the file.
        if (glRisposta == vb::Yes) {
            const QString nome = NomeFile(PercorsoFile);
            const QString estensione = nome.contains(QLatin1Char('.')) ? EstensioneFile(nome) : QString();
            // "/out/report.csv" becomes "/out/report_" plus twelve digits of the current time plus
            // ".csv". The base name is cut at its first dot, so "a.b.csv" gives "a_…csv".
            PercorsoFile = CartellaFile(PercorsoFile) + NomeFile(PercorsoFile, QStringLiteral("/"), true)
                           + QLatin1Char('_') + Clock::adesso().toString(QStringLiteral("yyMMddHHmmss"))
                           + (estensione.isEmpty() ? QString() : QLatin1Char('.') + estensione);
        }
    }
}

void CancellaFile(const QString &PercorsoFile, int &Attesa)
{
    if (PercorsoFile.trimmed().isEmpty())
        return;
    // A negative wait is replaced by gmAttesaFile, and that value is written back to the caller.
    if (Attesa < 0)
        Attesa = gmAttesaFile;
    gmInizioAttesa = Clock::adesso();
    for (;;) {
        if (!EsisteFile(PercorsoFile))
            return;
        QCoreApplication::processEvents();
        // A failed remove is retried every kPausaMs until it works, the file disappears, or the
        // time-out passes; the function reports neither outcome.
        if (QFile::remove(PercorsoFile) || TempoScaduto(Attesa))
            return;
        Clock::attendi(kPausaMs);
    }
}

void CancellaFile(const QString &PercorsoFile, const int &Attesa)
{
    // The copy keeps the caller's constant untouched when a negative wait is replaced.
    int copia = Attesa;
    CancellaFile(PercorsoFile, copia);
}

bool AttendiFile(const QString &PercorsoFile, double &Attesa)
{
    if (PercorsoFile.trimmed().isEmpty())
        return true;
    if (Attesa < 0)
        Attesa = gmAttesaFile;
    gmInizioAttesa = Clock::adesso();
    for (;;) {
        QString percorso = PercorsoFile;
        // File errors met while looking are shown, and the user can retry. A file of 100 bytes or
        // less counts as not yet written.
        if (EsistePercorso(percorso, vbAttr::Normal, true) && QFileInfo(percorso).size() > 100)
            return true;
        if (TempoScaduto(Attesa))
            return false;
        QCoreApplication::processEvents();
        Clock::attendi(kPausaMs);
    }
}

bool AttendiFile(const QString &PercorsoFile, const double &Attesa)
{
    double copia = Attesa;
    return AttendiFile(PercorsoFile, copia);
}

QString EstensioneFile(const QString &Testo, const QString &Separatore)
{
    const QString t = Testo.trimmed();
    const qsizetype p = t.lastIndexOf(Separatore);
    // Example: "archive.tar.gz" gives "gz"; a text with no separator gives "".
    return p < 0 ? QString() : t.mid(p + Separatore.size()).trimmed();
}

QString NomeFile(const QString &Percorso, const QString &Separatore, bool SenzaEstensione)
{
    const QString t = Percorso.trimmed();
    const qsizetype p = t.lastIndexOf(Separatore);
    // A bare name with no separator gives "", not the name itself.
    if (p < 0)
        return QString();
    // Double quotes become spaces and are trimmed, so "\"x.txt\"" at the end of a path gives
    // x.txt.
    QString nome = t.mid(p + Separatore.size()).replace(QLatin1Char('"'), QLatin1Char(' ')).trimmed();
    if (SenzaEstensione && nome.contains(QLatin1Char('.')))
        nome = nome.left(nome.indexOf(QLatin1Char('.')));
    return nome;
}

QString CartellaFile(const QString &Percorso, const QString &Separatore)
{
    const QString t = Percorso.trimmed();
    const qsizetype p = t.lastIndexOf(Separatore);
    // The separator stays on the folder: "/a/b.txt" gives "/a/"; with no separator the whole
    // trimmed text comes back.
    return p < 0 ? t : t.left(p + Separatore.size());
}

QString SeparatoreFinale(QString &Percorso, bool Aggiungi, const QString &Separatore)
{
    // The caller's path is only trimmed. The separator is added or removed in the returned value
    // alone: "dir/" with Aggiungi false returns "dir".
    Percorso = Percorso.trimmed();
    if (Percorso.isEmpty())
        return QString();
    if (Aggiungi) {
        // "." and ".." are returned unchanged rather than becoming "./" or "../".
        if (Percorso.endsWith(Separatore) || Percorso == QLatin1String(".") || Percorso == QLatin1String(".."))
            return Percorso;
        return Percorso + Separatore;
    }
    return Percorso.endsWith(Separatore) ? Percorso.left(Percorso.size() - Separatore.size()) : Percorso;
}
