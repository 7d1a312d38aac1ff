#include "output/PdfSuFile.h"

#include "shell/SubFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPdfWriter>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

// A QFile cannot tell a full disk once part of a write got through: the system call that then
// fails is retried no more, and the error left is a plain write error. This device writes through
// the system calls itself and keeps the reason of the first one that failed. The PDF engine writes
// in small pieces, so they are gathered before each system call.
class PdfSuFile::Uscita : public QIODevice {
public:
    explicit Uscita(const QString &percorso)
    {
        do
            m_fd = ::open(QFile::encodeName(percorso).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            m_errore = errno ? errno : EACCES;
        else
            QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~Uscita() override { chiudiFile(); }

    bool aperta() const { return m_fd >= 0; }
    int errore() const { return m_errore; }
    qint64 scritti() const { return m_scritti; }

    // Everything gathered to the file and to the disk; false with errore() set when it failed.
    bool completa()
    {
        if (!svuota())
            return false;
        if (::fsync(m_fd) != 0) {
            m_errore = errno;
            return false;
        }
        return true;
    }
    bool chiudiFile()
    {
        if (m_fd < 0)
            return m_errore == 0;
        QIODevice::close();
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0 && m_errore == 0 && errno != EINTR)
            m_errore = errno;
        return m_errore == 0;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dati, qint64 quanti) override
    {
        if (m_errore != 0)
            return -1;
        m_raccolti.append(dati, quanti);
        if (m_raccolti.size() >= kRaccolta && !svuota())
            return -1;
        return quanti;
    }

private:
    static constexpr qsizetype kRaccolta = 64 * 1024;

    bool svuota()
    {
        qsizetype fatti = 0;
        while (m_errore == 0 && fatti < m_raccolti.size()) {
            const ssize_t n = ::write(m_fd, m_raccolti.constData() + fatti, size_t(m_raccolti.size() - fatti));
            if (n > 0) {
                fatti += n;
                m_scritti += n;
            } else if (n < 0 && errno != EINTR) {
                m_errore = errno;
            } else if (n == 0) {
                m_errore = EIO;
            }
        }
        m_raccolti.remove(0, fatti);
        return m_errore == 0;
    }

    int m_fd = -1;
    int m_errore = 0;
    qint64 m_scritti = 0;
    QByteArray m_raccolti;
};

PdfSuFile::PdfSuFile(const QString &percorso) : m_percorso(percorso), m_file(std::make_unique<Uscita>(percorso))
{
    if (!m_file->aperta()) {
        fallito(m_file->errore());
        return;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
}

PdfSuFile::~PdfSuFile() = default;

bool PdfSuFile::chiudi()
{
    if (!m_file->aperta())
        return false;
    m_writer.reset();
    bool ok = m_file->completa();
    ok = m_file->chiudiFile() && ok;
    ok = ok && QFileInfo(m_percorso).size() == m_file->scritti() && m_file->scritti() > 0;
    if (ok)
        return true;
    fallito(m_file->errore() ? m_file->errore() : EIO);
    QFile::remove(m_percorso);
    return false;
}

void PdfSuFile::fallito(int codice)
{
    const QString testo = TestoErroreFile(NumeroErroreFile(codice, m_percorso), m_percorso);
    m_motivo = testo.isEmpty() ? QString::fromLocal8Bit(std::strerror(codice)) : testo;
}

QString PdfSuFile::messaggio() const
{
    return QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + m_percorso + QLatin1Char('\n') + m_motivo;
}
