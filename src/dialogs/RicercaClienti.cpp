/*
 * Builds the SQL text and bound values for the client pick list and for the client search.
 * ModelloGlob rewrites a typed pattern into SQLite GLOB syntax. The local Condizioni collects
 * WHERE pieces and appends each value in the same order as its "?", which keeps placeholders and
 * values aligned. Both query builders fill a QueryClienti, with the ORDER BY part kept apart from
 * the selection.
 */
#include "dialogs/RicercaClienti.h"

#include <QStringList>

// Makes one pass over the characters. Inside a set, characters are copied as they are until "]",
// so a "#" there stays literal. For example, "A#[!X]*" becomes "A[0-9][^X]*".
QString ModelloGlob(const QString &modelloLike)
{
    QString r;
    r.reserve(modelloLike.size() + 8);
    bool inSet = false;
    for (qsizetype i = 0; i < modelloLike.size(); ++i) {
        const QChar c = modelloLike.at(i);
        if (inSet) {
            r += c;
            if (c == QLatin1Char(']'))
                inSet = false;
            continue;
        }
        if (c == QLatin1Char('#')) {
            r += QStringLiteral("[0-9]");
        } else if (c == QLatin1Char('[')) {
            inSet = true;
            r += c;
            // "[!" becomes "[^", and the "!" is skipped so it is not copied as a set member.
            if (i + 1 < modelloLike.size() && modelloLike.at(i + 1) == QLatin1Char('!')) {
                r += QLatin1Char('^');
                ++i;
            } else if (i + 1 < modelloLike.size() && modelloLike.at(i + 1) == QLatin1Char('^')) {
                // A leading "^" is a plain character there, but GLOB would read it as "not":
                // it goes last in the set instead.
                const qsizetype fine = modelloLike.indexOf(QLatin1Char(']'), i + 2);
                // The swap only happens when a "]" follows with at least one character after the
                // "^": "[^ab]" becomes "[ab^]", and i jumps to the "]". When indexOf returns -1 or
                // the set is "[^]", the set stays open and is copied as typed.
                if (fine > i + 2) {
                    r += modelloLike.mid(i + 2, fine - i - 2) + QLatin1Char('^') + QLatin1Char(']');
                    i = fine;
                    inSet = false;
                }
            }
        } else {
            r += c;
        }
    }
    return r;
}

namespace {

// Conditions joined by AND, each with its bound values.
struct Condizioni {
    QStringList parti;
    QVariantList parametri;

    void simile(const QString &colonna, const QString &modello)
    {
        // The column name goes into the text, but the pattern is bound. Upper-casing both sides
        // makes the match case-insensitive.
        parti << QStringLiteral("(upper(%1) GLOB upper(?))").arg(colonna);
        parametri << ModelloGlob(modello);
    }
    void testo(const QString &t) { parti << t; }
    QString where() const
    {
        // With no conditions the result is empty, so no WHERE is added.
        return parti.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parti.join(QStringLiteral(" AND "));
    }
};

// Only 1 gives ascending; any other value gives descending.
QString direzione(int pulsante) { return pulsante == 1 ? QStringLiteral(" ASC") : QStringLiteral(" DESC"); }

} // namespace

QueryClienti QueryListaNomi(const QString &Nome, bool Ovunque, bool AncheChiusi, int Colonna, int Pulsante)
{
    QString testo = Nome;
    // GLOB reads "?" as any one character. So "D'ANGELO" also matches "D ANGELO", and the
    // apostrophe never reaches the pattern.
    testo.replace(QLatin1Char('\''), QLatin1Char('?'));
    QueryClienti q;
    q.selezione = QStringLiteral(
        "SELECT CliCodice, CliRagSoc, CliRagSocEstesa, CliIndirizzo, CliLocalita, CliCategoria, "
        "CliAbbinamento FROM Clienti WHERE (upper(CliRagsoc) GLOB upper(?))");
    // "ROS" gives "ROS*", or "*ROS*" with Ovunque. The typed text also goes through ModelloGlob,
    // so a "#" in it matches a digit.
    q.parametri << ModelloGlob((Ovunque ? QStringLiteral("*") : QString()) + testo + QLatin1Char('*'));
    // A client without a category is not closed: Null must not hide it from the open ones.
    if (!AncheChiusi)
        q.selezione += QStringLiteral(" AND IFNULL(CliCategoria, '') <> 'ZZZZZ'");
    const QString d = direzione(Pulsante);
    switch (Colonna) {
    case 1: q.ordine = QStringLiteral(" ORDER BY CliRagSoc") + d; break;
    case 2: q.ordine = QStringLiteral(" ORDER BY CliIndirizzo") + d; break;
    case 3: q.ordine = QStringLiteral(" ORDER BY CliLocalita") + d; break;
    case 4: q.ordine = QStringLiteral(" ORDER BY CliRagSocEstesa") + d; break;
    case 5: q.ordine = QStringLiteral(" ORDER BY CliCategoria") + d + QStringLiteral(", CliRagSoc"); break;
    // The default adds no direction, so SQLite sorts ascending whatever Pulsante is.
    default: q.ordine = QStringLiteral(" ORDER BY CliRagSoc"); break;
    }
    return q;
}

QueryClienti QueryRicercaClienti(const CriteriRicercaClienti &c)
{
    static const char *const classi[4] = {"CliAttivita", "CliRelazione", "CliReferenze", "CliRiconosci"};
    QueryClienti q;
    q.selezione = QStringLiteral("SELECT Clienti.* FROM Clienti");
    // Azioni is joined only when an intervention code is given, because the AzCodice condition
    // below needs that table.
    const bool conAzione = !c.azione.trimmed().isEmpty();
    if (conAzione)
        q.selezione += QStringLiteral(" INNER JOIN Azioni ON Clienti.CliCodice = Azioni.AzCliente");

    Condizioni w;
    // A value that is blank after trimming adds no condition. inizia matches a prefix and contiene
    // matches anywhere.
    auto inizia = [&](const char *colonna, const QString &valore) {
        const QString t = valore.trimmed();
        if (!t.isEmpty())
            w.simile(QLatin1String(colonna), t + QLatin1Char('*'));
    };
    auto contiene = [&](const char *colonna, const QString &valore) {
        const QString t = valore.trimmed();
        if (!t.isEmpty())
            w.simile(QLatin1String(colonna), QLatin1Char('*') + t + QLatin1Char('*'));
    };
    inizia("CliPartitaIva", c.campo[1]);
    inizia("CliCodiceFiscale", c.campo[2]);
    contiene("CliRagsoc", c.campo[3]);
    inizia("CliCap", c.campo[4]);
    inizia("CliProvincia", c.campo[5]);
    if (!c.sesso.isEmpty()) {
        w.testo(QStringLiteral("(CliSesso = ?)"));
        // Only the first character is compared.
        w.parametri << c.sesso.left(1);
    }
    contiene("CliTelefono", c.campo[8]);
    for (int i = 0; i < 4; ++i)
        inizia(classi[i], c.classe[i]);
    if (c.meseVisita >= 1 && c.meseVisita <= 12) {
        QString visite(12, QLatin1Char('?'));
        visite[c.meseVisita - 1] = QLatin1Char('S');
        w.simile(QStringLiteral("CliVisite"), visite + QLatin1Char(' '));
    }
    if (c.abbinati)
        w.testo(QStringLiteral("(CliAbbinamento > 0)"));
    if (c.inGruppo)
        w.testo(QStringLiteral("(CliRagSocEstesa > '')"));
    // One of these two conditions is always added, so the search always has a WHERE.
    w.testo(c.chiusi ? QStringLiteral("(CliCategoria = 'ZZZZZ')") : QStringLiteral("(IFNULL(CliCategoria, '') <> 'ZZZZZ')"));
    if (conAzione) {
        w.testo(QStringLiteral("(AzCodice = ?) AND AzDelete = ' '"));
        // The code is cut to 5 characters, then trimmed. Only Azioni rows whose AzDelete is a
        // single space count.
        w.parametri << c.azione.left(5).trimmed();
    }
    q.selezione += w.where();
    q.parametri = w.parametri;

    // The first column carries the direction; the ones after it are fixed.
    const QString d = direzione(c.pulsanteOrdine);
    static const char *const colonne[20] = {
        "CliCodice",    "CliAbbinamento", "CliRagsocEstesa", "CliRagsoc",     "CliIndirizzo",
        "CliCap",       "CliLocalita",    "CliProvincia",    "CliNazione",    "CliSesso",
        "CliTelefono",  "CliTelefono1",   "CliTelefono2",    "CliTelefono3",  "CliCodiceFiscale",
        "CliContoCo",   "CliAttivita",    "CliRelazione",    "CliReferenze",  "CliRiconosci"};
    // Values outside 1..19, including 0, fall back to CliCodice.
    const int col = (c.colonnaOrdine >= 1 && c.colonnaOrdine <= 19) ? c.colonnaOrdine : 0;
    QString seguito;
    switch (col) {
    // Tie-breakers follow the chosen column and carry no direction of their own.
    case 4: seguito = QStringLiteral(", CliAbbinamento ASC"); break;
    case 5: case 6: case 7: seguito = QStringLiteral(", CliAbbinamento ASC, CliRagSoc"); break;
    case 8: case 9: case 14: seguito = QStringLiteral(", CliRagSoc ASC"); break;
    default: break;
    }
    // colonnaOrdine 5 with button 2 gives " ORDER BY CliCap DESC, CliAbbinamento ASC, CliRagSoc".
    q.ordine = QStringLiteral(" ORDER BY ") + QLatin1String(colonne[col]) + d + seguito;
    return q;
}
