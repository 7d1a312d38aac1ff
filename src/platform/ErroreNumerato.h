#pragma once
// A run-time error with the number and the description that its box shows. The engine's errors
// and the helpers' run-time failures are of this kind; the application shows any that escapes an
// event handler (ApplicazioneQuorvan).
#include <QString>
#include <stdexcept>
#include <string>

class ErroreNumerato : public std::runtime_error {
public:
    ErroreNumerato(int numero, const QString &descrizione);
    // `testo` is what what() returns, when it is not the description alone.
    ErroreNumerato(int numero, const QString &descrizione, const std::string &testo);
    int Numero() const { return numero_; }
    const QString &Descrizione() const { return descrizione_; }

private:
    int numero_;
    QString descrizione_;
};
