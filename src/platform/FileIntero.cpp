#include "platform/FileIntero.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Small writes (a PDF engine writes a few bytes at a time) are gathered up to this size.
constexpr qsizetype kRaccolta = 64 * 1024;

// The file a name stands for: a symbolic link is followed, so that the link stays a link.
QString FileReale(const QString &percorso)
{
    const QFileInfo info(percorso);
    if (!info.isSymLink())
        return percorso;
    const QString destinazione = info.canonicalFilePath();
    return destinazione.isEmpty() ? info.symLinkTarget() : destinazione;
}

} // namespace

FileIntero::FileIntero(const QString &percorso, Permessi permessi)
    : m_percorso(percorso), m_finale(QFile::encodeName(FileReale(percorso)))
{
    struct stat esistente {};
    const bool esiste = ::stat(m_finale.constData(), &esistente) == 0 && S_ISREG(esistente.st_mode);
    const mode_t modo = permessi == Permessi::SoloProprietario ? S_IRUSR | S_IWUSR : 0666;
    const qsizetype barra = m_finale.lastIndexOf('/');
    const QByteArray cartella = barra >= 0 ? m_finale.left(barra + 1) : QByteArray();
    const QByteArray nome = m_finale.mid(barra + 1);
    for (int tentativo = 0; tentativo < 100 && m_fd < 0; ++tentativo) {
        m_nuovo = cartella + '.' + nome + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        do
            m_fd = ::open(m_nuovo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
        while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_errore = errno ? errno : EACCES;
        m_nuovo.clear();
        return;
    }
    // The file keeps its permissions, before a byte of the new content is written.
    if (esiste && ::fchmod(m_fd, esistente.st_mode & 07777) != 0) {
        m_errore = errno;
        chiudiEToglie();
        return;
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

FileIntero::~FileIntero()
{
    if (m_fd >= 0)
        chiudiEToglie();
}

qint64 FileIntero::writeData(const char *dati, qint64 quanti)
{
    if (m_fd < 0 || m_errore != 0)
        return -1;
    m_raccolti.append(dati, quanti);
    m_scritti += quanti;
    if (m_raccolti.size() >= kRaccolta && !svuota())
        return -1;
    return quanti;
}

// A write the system took only in part goes on with the rest: only a failure stops it, and its
// reason is kept (a full disk is not a plain "write error").
bool FileIntero::svuota()
{
    qsizetype fatti = 0;
    while (m_errore == 0 && fatti < m_raccolti.size()) {
        const ssize_t n = ::write(m_fd, m_raccolti.constData() + fatti, size_t(m_raccolti.size() - fatti));
        if (n > 0) {
            fatti += n;
        } else if (n == 0) {
            m_errore = EIO;
        } else if (errno != EINTR) {
            m_errore = errno;
        }
    }
    m_raccolti.remove(0, fatti);
    return m_errore == 0;
}

bool FileIntero::conferma()
{
    if (m_fd < 0)
        return false;
    if (svuota() && ::fsync(m_fd) != 0)
        m_errore = errno;
    QIODevice::close();
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && m_errore == 0 && errno != EINTR)
        m_errore = errno;
    if (m_errore == 0 && ::rename(m_nuovo.constData(), m_finale.constData()) != 0)
        m_errore = errno;
    if (m_errore != 0) {
        ::unlink(m_nuovo.constData());
        return false;
    }
    // The new name itself reaches the disk too.
    const qsizetype barra = m_finale.lastIndexOf('/');
    const QByteArray cartella = barra > 0 ? m_finale.left(barra) : barra == 0 ? QByteArray("/") : QByteArray(".");
    const int dir = ::open(cartella.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void FileIntero::annulla()
{
    if (m_fd >= 0)
        chiudiEToglie();
}

void FileIntero::chiudiEToglie()
{
    QIODevice::close();
    ::close(std::exchange(m_fd, -1));
    ::unlink(m_nuovo.constData());
    m_raccolti.clear();
}

int SostituisciFile(const QString &percorso, const QByteArray &dati, FileIntero::Permessi permessi)
{
    FileIntero file(percorso, permessi);
    if (!file.aperto())
        return file.errore();
    file.write(dati);
    file.conferma();
    return file.errore();
}
