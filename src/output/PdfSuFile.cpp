/*
 * Wraps a FileIntero and a QPdfWriter that writes into it; the writer exists only when the file
 * opened, and it is ended before the file is confirmed or dropped.
 */
#include "output/PdfSuFile.h"

#include "platform/FileIntero.h"
#include "shell/SubFile.h"

#include <QPdfWriter>
#include <cerrno>

PdfSuFile::PdfSuFile(const QString &percorso) : m_percorso(percorso), m_file(std::make_unique<FileIntero>(percorso))
{
    if (!m_file->aperto()) {
        m_errore = m_file->errore();
        return;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
}

PdfSuFile::~PdfSuFile()
{
    // The writer goes first: it may still write into its device.
    m_writer.reset();
}

// A PDF with no bytes written counts as failed (EIO) and is dropped; a confirm that fails keeps
// the file's own error, or EIO when the file gave none.
bool PdfSuFile::chiudi()
{
    if (!m_writer)
        return false;
    m_writer.reset();
    if (m_file->scritti() == 0) {
        m_file->annulla();
        m_errore = EIO;
        return false;
    }
    if (m_file->conferma())
        return true;
    m_errore = m_file->errore() ? m_file->errore() : EIO;
    return false;
}

void PdfSuFile::abbandona()
{
    m_writer.reset();
    if (m_file->errore())
        m_errore = m_file->errore();
    m_file->annulla();
}

QString PdfSuFile::messaggio() const
{
    return m_errore ? TestoFileNonScritto(m_percorso, m_errore) : QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + m_percorso;
}
