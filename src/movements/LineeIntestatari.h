#pragma once
// The lines of the holders lists of the movement windows: the mandate (glLungMandato characters
// of its code cut or padded to 40), a blank, a client-code part and the client's name padded to
// the width of CliRagsoc.
#include <QString>
#include <QtGlobal>

QString LineaIntestatari(const QString &mandato, const QString &parteCodice, const QString &nome);

struct LineaIntestatariLetta {
    QString mandato;
    qint32 cliente = 0;
    QString nome;
};
// A line read back: the client code from the 9 characters after the mandate's blank, the name
// after a code part of `larghezzaCodice` characters.
LineaIntestatariLetta LeggiLineaIntestatari(const QString &riga, int larghezzaCodice);

// Counts a mandate that differs from the one met just before; the first counted becomes
// glMandatoScelto.
void ContaMandatoLista(const QString &mandato, QString &precedente, int &conteggio);
