/*
 * The causal grid: three columns (code, description, sign) handed to TabellaDistinte. Both
 * overrides act only on column 2, the sign. Carica builds, registers and loads the window.
 */
#include "remittances/GesCauDs.h"

#include "shell/Forms.h"

GesCauDs::GesCauDs(QWidget *parent)
    : TabellaDistinte(QStringLiteral("GesCauDs"), QStringLiteral("GESTIONE CAUSALI PER LE DISTINTE"),
                      QStringLiteral("SELECT * FROM DistCausali ORDER BY Codice"),
                      QStringLiteral("ERRORE IN APERTURA TABELLA 'CAUSALI PER DISTINTE'"),
                      {{"COD.", "Codice", 3}, {"DESCRIZIONE", "Descrizione", 20}, {"S", "Segno", 1}}, parent)
{
}

GesCauDs *GesCauDs::Carica()
{
    auto *w = new GesCauDs();
    FormFiglio(w);
    w->Form_Load();
    return w;
}

QString GesCauDs::TestoCella(int colonna, const QString &valore) const
{
    // The blank sign is only shown as "+"; the stored value stays blank.
    if (colonna == 2 && valore.trimmed().isEmpty())
        return QStringLiteral("+");
    return valore;
}

QString GesCauDs::ControllaCella(int colonna, const QString &valore) const
{
    const QString segno = valore.trimmed();
    // A blank sign passes. Any text other than "+" or "-" returns the message, and an empty string
    // means the cell is accepted.
    if (colonna == 2 && !segno.isEmpty() && segno != QLatin1String("+") && segno != QLatin1String("-"))
        return QStringLiteral("INDICARE IL SEGNO (+/-)");
    return {};
}
