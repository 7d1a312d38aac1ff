/*
 * Builds and reads back the fixed-width lines of the holders lists. The writer and the reader both
 * take glLungMandato as the mandate width, so both sides must see the same value.
 */
#include "movements/LineeIntestatari.h"

#include "shell/Global.h"
#include "shell/SubRoutines.h"

namespace {
constexpr int kLarghezzaMandatoLinea = 40;
constexpr int kCifreCodiceLinea = 9;
}

QString LineaIntestatari(const QString &mandato, const QString &parteCodice, const QString &nome)
{
    // The mandate is padded or cut to 40 characters and then cut to glLungMandato: with
    // glLungMandato 10, "AB" becomes "AB" plus eight blanks.
    const QString m = mandato.leftJustified(kLarghezzaMandatoLinea, QLatin1Char(' '), true).left(glLungMandato);
    return m + QLatin1Char(' ') + parteCodice + nome.leftJustified(decltype(glCliente.CliRagsoc)::larghezza);
}

LineaIntestatariLetta LeggiLineaIntestatari(const QString &riga, int larghezzaCodice)
{
    const int l = glLungMandato;
    LineaIntestatariLetta letta;
    letta.mandato = riga.left(l).trimmed();
    letta.cliente = qint32(TestoInDouble(riga.mid(l + 1, kCifreCodiceLinea).trimmed()));
    letta.nome = riga.mid(l + 1 + larghezzaCodice).trimmed();
    return letta;
}

void ContaMandatoLista(const QString &mandato, QString &precedente, int &conteggio)
{
    if (mandato == precedente)
        return;
    ++conteggio;
    precedente = mandato;
    if (conteggio == 1)
        glMandatoScelto = mandato;
}
