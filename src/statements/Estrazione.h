#pragma once
// The statement work table WInterMedi: the extraction of the register rows of a client, of a
// group or of everybody, the initial-balance row, the first movement, the group's members and
// the reading of the rows for the prints and the chart. Everything runs on glDbLavoro (the
// register and code tables are reached there through its links) and glDbOperativo.
#include "dao/DaoFwd.h"
#include "statements/Interessi.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace statements {

// Movement number and causal of the initial-balance row.
inline constexpr qint32 kCodiceSaldoIniziale = 999999999;

struct FiltroEstrazione {
    qint32 dal = 0;           // 0: every movement up to the end
    qint32 al = 0;            // the caller gives today when the end is not a date
    qint32 cliente = 0;       // 0: everybody
    qint32 gruppo = 0;        // above 0: the group's members, whatever the client
    QString ditta;            // blank: every company
    bool movimenti = true;    // "Movimenti" checked
    bool trasferimenti = true;  // "Trasferimenti" checked
};

// Empties WInterMedi and fills it with the register rows of the filter (amount not 0, client in
// Clienti, causal in DistCausali). Returns the list query. Engine errors are thrown.
QString EstraiMovimenti(const FiltroEstrazione &Filtro);

// "SELECT * FROM WInterMedi ORDER BY ..." by client first in group mode.
QString QueryLista(bool Gruppo);
// The rows of WInterMedi by date and number (then client), as a group's rate reads them.
QString QueryPerData();

struct PrimoMovimento {
    qint32 cliente = 0;
    qint32 data = 0;
};
// The typed start and client when both are given; otherwise the earliest extracted row's, each
// replaced by the typed value when that is above 0. Read errors leave 0.
PrimoMovimento LeggiPrimoMovimento(qint32 Dal, qint32 Cliente);

struct SaldoIniziale {
    double importo = 0;       // as typed, sign included; 0 removes the row
    QString moneta;
    qint32 data = 0;
    qint32 cliente = 0;
    QString ditta;            // the company filter's text
};
// Writes (or, for 0, deletes) row 999999999 through the open WInterMedi table recordset (index
// "primaria"). The amount is stored without its sign, which goes to Segno.
void InserisciSaldoIniziale(dao::Recordset &Righe, const SaldoIniziale &Saldo);

// The group's member codes, ascending, and their text "5, 12, 40"; "" for group 0.
QString ElencoGruppo(qint32 Gruppo, std::vector<qint32> &Membri);

// The rows of a list query, in its order.
std::vector<RigaEstratta> LeggiRighe(const QString &Query);

// The rows of a list query read forward from the work database, holding one row at a time; each
// pass runs the query again. Only the columns of RigaEstratta are read. Throws dao::Error.
class RigheQuery : public SorgenteRighe {
public:
    explicit RigheQuery(const QString &Query);
    ~RigheQuery() override;
    void Primo() override;
    bool Prossima(RigaEstratta &r) override;

private:
    RecordsetPtr rs_;
    bool primaPassata_ = true;
    dao::Field *codice_, *data_, *cliente_, *nome_, *moneta_, *importo_, *segno_;
};

}  // namespace statements
