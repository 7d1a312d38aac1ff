#include "output/PdfSuFile.h"

#include "shell/SubFile.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <cerrno>
#include <cstring>
#include <unistd.h>

PdfSuFile::PdfSuFile(const QString &percorso) : m_percorso(percorso), m_file(percorso)
{
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fallito(errno ? errno : EACCES);
        return;
    }
    m_writer = std::make_unique<QPdfWriter>(&m_file);
}

PdfSuFile::~PdfSuFile() = default;

bool PdfSuFile::chiudi()
{
    if (!m_file.isOpen())
        return false;
    m_writer.reset();
    errno = 0;
    // A failed write sets the file's error and stays set; the rest shows at the flush and the sync.
    bool ok = m_file.error() == QFileDevice::NoError && m_file.flush();
    int codice = errno;
    if (codice == 0 && m_file.error() == QFileDevice::ResourceError)
        codice = ENOSPC;
    if (ok && ::fsync(m_file.handle()) != 0) {
        ok = false;
        codice = errno;
    }
    const qint64 scritti = m_file.pos();
    m_file.close();
    ok = ok && m_file.error() == QFileDevice::NoError && QFileInfo(m_percorso).size() == scritti && scritti > 0;
    if (ok)
        return true;
    fallito(codice ? codice : EIO);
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
