#pragma once
// A file is replaced only by a whole new one. What is written goes to a new file beside it, which
// takes the file's name once every write, the flush to the disk and the close have succeeded; until
// then, and whenever one of them fails, the file of that name stays as it was and the new one is
// removed. So a full disk never empties a file nor leaves part of one under its name.
//
//   FileIntero f(percorso);
//   f.write(dati);                 // or give &f to a writer that takes a QIODevice
//   if (!f.conferma()) { report f.errore() (the system's errno), naming percorso }
//
// A name that is a symbolic link replaces the file it points to. A file that existed keeps its
// permissions; a new one gets those of `Permessi`.
#include <QByteArray>
#include <QIODevice>
#include <QString>

class FileIntero : public QIODevice {
public:
    enum class Permessi {
        Comuni,          // as the system's mask gives every new file
        SoloProprietario // read and written by its owner alone (a file that may hold a password)
    };

    explicit FileIntero(const QString &percorso, Permessi permessi = Permessi::Comuni);
    // A file not confirmed is left as it was.
    ~FileIntero() override;
    FileIntero(const FileIntero &) = delete;
    FileIntero &operator=(const FileIntero &) = delete;

    // False when the new file could not even be made (errore() says why).
    bool aperto() const { return m_fd >= 0; }
    // Everything written reaches the disk and the file takes its name; false otherwise, with the
    // old file untouched and errore() set. Once only.
    bool conferma();
    // Drops what was written: the file stays as it was.
    void annulla();
    // The system's error (errno) of the first failure; 0 while none.
    int errore() const { return m_errore; }
    // Bytes written so far.
    qint64 scritti() const { return m_scritti; }
    const QString &percorso() const { return m_percorso; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dati, qint64 quanti) override;

private:
    bool svuota();
    void chiudiEToglie();

    QString m_percorso;     // the name the caller gave
    QByteArray m_finale;    // where the file really is (a link followed)
    QByteArray m_nuovo;     // the new file beside it
    int m_fd = -1;
    int m_errore = 0;
    qint64 m_scritti = 0;
    QByteArray m_raccolti;  // small writes gathered before each system call
};

// The whole of `dati` as the new content of the file; 0, or the system's error (errno) with the
// file as it was.
int SostituisciFile(const QString &percorso, const QByteArray &dati,
                    FileIntero::Permessi permessi = FileIntero::Permessi::Comuni);
