#pragma once
// A PDF written into a file the program holds itself, so that a write that failed is seen: a
// QPdfWriter given a file name ends with success even when its file could not be written.
//
//   PdfSuFile pdf(percorso);
//   if (!pdf.aperto()) { report pdf.messaggio(); }
//   ... paint on pdf.writer() and end the painter ...
//   if (!pdf.chiudi()) { report pdf.messaggio(); }   // the partial file is gone
#include <QString>
#include <memory>

class QPdfWriter;

class PdfSuFile {
public:
    explicit PdfSuFile(const QString &percorso);
    ~PdfSuFile();
    PdfSuFile(const PdfSuFile &) = delete;
    PdfSuFile &operator=(const PdfSuFile &) = delete;

    bool aperto() const { return m_writer != nullptr; }
    QPdfWriter &writer() { return *m_writer; }
    // Completes the file once the painter has ended: true when everything written is in it (it
    // exists with the size written). Otherwise the partial file is removed.
    bool chiudi();
    // What went wrong, naming the file: "IMPOSSIBILE SCRIVERE IL FILE " + path, a line feed and
    // the reason (the file-error text for a full disk and its like, else the system's). The reason
    // is that of the system call that failed, even when part of its data was written.
    QString messaggio() const;
    const QString &percorso() const { return m_percorso; }

    // The file's device: each write goes to the file at once, and the first failure is kept.
    class Uscita;

private:
    void fallito(int codice);

    QString m_percorso;
    std::unique_ptr<Uscita> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QString m_motivo;
};
