#pragma once
// Companion programs of the family: started, or brought forward when one runs for the same
// company. They coordinate through the local settings file: [APPLICATIVI] names each program,
// each program's own section keeps the process id of its last start (HANDLE) and the company it
// runs for (DITTA). Programs start with an argument list, never through a shell; a web or mail
// target opens with the desktop's handler. A companion named without a command is the file of
// that name in the program folder.
#include <QString>
#include <QtGlobal>

// True when the process still runs (it is then considered brought forward: the desktop decides
// which window comes to the front).
bool AttivaProcesso(qint64 Handle);

class ModuliOpzionali {
public:
    void nomeProceduraChiamata(const QString &Nome);
    void nomeProceduraChiamante(const QString &Nome) { chiamante_ = Nome; }
    // The write side takes the operator code whatever is passed.
    void codiceDitta(const QString &);
    QString codiceDitta() const { return ditta_; }
    QString numeroHandleString() const { return handleTesto_; }

    void leggiCodiceSocieta();
    void scriviCodiceSocieta();
    void pulisciHandle();
    void scriviHandle();
    void leggiHandle();
    void attivaProcedura();
    void lanciaProcedura(QString &Programma);

private:
    QString Leggi(const QString &sezione, const QString &chiave);
    void Scrivi(const QString &sezione, const QString &chiave, const QString &valore);

    QString chiamato_;
    QString parametro_;
    QString chiamante_;
    QString chiave_;
    QString ditta_;
    QString dittaChiamato_;
    QString handleTesto_;
    qint64 handle_ = 0;
};

// Starts or brings forward the companion Nome ("name" or "name|parameter"); glEsito = 1 when it
// could not be started.
void AttivaModuloOpzionale(QString &Nome);
