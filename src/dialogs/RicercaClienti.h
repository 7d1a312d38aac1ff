#pragma once
// The queries of the client pick list and of the client search, built from their criteria with
// every typed value bound as a parameter. A pattern keeps the matching rules of the engine the
// program was written for ("*" any run, "?" one character, "#" one digit, "[...]" / "[!...]" a
// set), case-insensitive; SQLite runs it as GLOB over both sides in capitals.
#include <QString>
#include <QVariantList>

// The pattern rewritten for GLOB: "#" becomes "[0-9]", "[!" becomes "[^"; the rest is the same.
QString ModelloGlob(const QString &modelloLike);

// A query with its placeholders and values. The order part is kept apart because the client list
// print re-uses it on the rows it has copied.
struct QueryClienti {
    QString selezione;      // SELECT ... FROM ... WHERE ...
    QString ordine;         // " ORDER BY ..."
    QVariantList parametri; // in placeholder order
    QString testo() const { return selezione + ordine; }
};

// ---- The pick list: names that begin with (or, Ovunque, contain) Nome; an apostrophe in Nome
// matches any one character. Closed clients only when AncheChiusi. Column and button choose the
// order (button 1 ascending).
QueryClienti QueryListaNomi(const QString &Nome, bool Ovunque, bool AncheChiusi, int Colonna,
                            int Pulsante);

// ---- The client search: every criterion of the window, as typed (texts trimmed here).
struct CriteriRicercaClienti {
    // Criterion fields 1 to 8 as they stand (6 and 7 are printed only).
    QString campo[9];
    // Classification codes, fields 9 to 12: activity, relation, references, recognition.
    QString classe[4];
    QString sesso;          // first character of the sex combo's text, "" for any
    int meseVisita = 0;     // 1 January .. 12 December, 0 none
    QString azione;         // intervention code, "" for any
    QString testoAzione;    // the intervention combo's text, for the print's header
    bool abbinati = false;
    bool inGruppo = false;
    bool chiusi = false;
    int colonnaOrdine = 0;  // grid column 0..19
    int pulsanteOrdine = 1; // 1 ascending, else descending

    QString &partitaIva() { return campo[1]; }
    QString &codiceFiscale() { return campo[2]; }
    QString &nome() { return campo[3]; }
    QString &cap() { return campo[4]; }
    QString &provincia() { return campo[5]; }
    QString &telefono() { return campo[8]; }
};

QueryClienti QueryRicercaClienti(const CriteriRicercaClienti &Criteri);

// The last search of the client search window, which its list print runs again.
struct UltimaRicercaClienti {
    CriteriRicercaClienti criteri;
    QueryClienti query;
    bool eseguita = false;
};
