#pragma once
// Reading an address of the maker's site: https only, the server's certificate checked against
// the system's trusted authorities, no fall-back to plain http and no redirect to it. The call
// returns when the reply has ended; meanwhile the event loop runs without user input.
#include <QByteArray>
#include <QString>

// Error numbers of a failed request, as the update check reports them.
namespace erroreRete {
enum : qint32 {
    NonConnesso = -2146697211,   // no connection to the server: "INTERNET non connesso"
    IndirizzoErrato = -2146697214,
    Sicurezza = -2146697202,     // the server's certificate was refused
    Scaricamento = -2146697208,  // any other failure
};
}

struct RispostaRete {
    bool riuscita = false;   // the server answered in full (whatever its status)
    int stato = 0;           // the HTTP status of the answer
    QByteArray corpo;
    qint32 errore = 0;       // when not riuscita
    QString descrizione;
};

RispostaRete LeggiIndirizzo(const QString &Indirizzo, int LimiteMs = 30000);

// Downloads the address into the file; true when the server sent it whole (status 2xx) and it was
// saved whole. On a failure no file of that name is left; a download that could not be saved is
// said, naming the file.
bool ScaricaFile(const QString &Indirizzo, const QString &NomeFile);
