/*
 * Keeps the number and description; what() gives the description's UTF-8 text unless another text
 * is given.
 */
#include "platform/ErroreNumerato.h"

ErroreNumerato::ErroreNumerato(int numero, const QString &descrizione)
    : ErroreNumerato(numero, descrizione, descrizione.toStdString())
{
}

ErroreNumerato::ErroreNumerato(int numero, const QString &descrizione, const std::string &testo)
    : std::runtime_error(testo), numero_(numero), descrizione_(descrizione)
{
}
