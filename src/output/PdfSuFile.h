#pragma once
// A PDF written into a file the program holds itself, so that a write that failed is seen (a
// QPdfWriter given a file name ends with success even when its file could not be written), and
// written beside the file of that name: the file takes the new PDF only once it is whole. A print
// that fails or is abandoned midway leaves an earlier PDF of that name as it was.
//
//   PdfSuFile pdf(percorso);
//   if (!pdf.aperto()) { report pdf.messaggio(); }
//   ... paint on pdf.writer() and end the painter ...
//   if (!pdf.chiudi()) { report pdf.messaggio(); }   // nothing of it is left
#include <QString>
#include <memory>

class FileIntero;
class QPdfWriter;

class PdfSuFile {
public:
    explicit PdfSuFile(const QString &percorso);
    // Without chiudi() the PDF is dropped.
    ~PdfSuFile();
    PdfSuFile(const PdfSuFile &) = delete;
    PdfSuFile &operator=(const PdfSuFile &) = delete;

    bool aperto() const { return m_writer != nullptr; }
    QPdfWriter &writer() { return *m_writer; }
    // Completes the file once the painter has ended: true when the whole PDF is in the file.
    bool chiudi();
    // Drops the PDF (a print that could not be finished); messaggio() then says why when a write
    // of it had failed.
    void abbandona();
    // What went wrong, naming the file: "IMPOSSIBILE SCRIVERE IL FILE " + path, then a line feed
    // and the reason when the system gave one (TestoFileNonScritto).
    QString messaggio() const;
    const QString &percorso() const { return m_percorso; }

private:
    QString m_percorso;
    std::unique_ptr<FileIntero> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    int m_errore = 0;
};
