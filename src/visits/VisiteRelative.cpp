/*
 * Builds the cells of the relative visits list, each visit measured against the one just before
 * it, and names that list's report file. TestiVisitaRelativa reads one row and the next row of the
 * key list by the field order of kCampiRelativi, and DifferenzaPercentuale turns the two sets of
 * totals into the percentage cell.
 */
#include "visits/VisiteRelative.h"

#include "dao/DaoTypes.h"
#include "data/ElencoPerChiavi.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QDate>
#include <cmath>

namespace {

QString DataBreve(double giorno) { return FormattaDataBreve(dao::dateFromDayNumber(giorno)); }

} // namespace

QString DifferenzaPercentuale(const TotaliVisita &v, const TotaliVisita &p)
{
    const double dV = v.versato - p.versato, dP = v.prelevato - p.prelevato;
    const double dTP = v.trasferitoP - p.trasferitoP, dTN = v.trasferitoN - p.trasferitoN;
    // Transfers out count like transfers in: the totals keep both as they were typed.
    const double atteso = p.saldo + dV + dTP + dTN - dP;
    // The gain is the actual balance less the expected one: previous balance 1000, deposits +200,
    // withdrawals +100 and no transfers expect 1100; a balance of 1155 gains 55, which with
    // glVersTrasf set and the first branch not taken (base 1200) shows 4.58.
    const double guadagno = v.saldo - atteso;
    double base;
    if (glPercAss == QLatin1String("I") && PercentualeSottoSoglia(atteso, guadagno))
        base = atteso;
    else if (glVersTrasf != 0)
        base = p.saldo + dV + dTP;
    else if (p.saldo + dV != 0)
        base = p.saldo + dV + std::max(dTP + dTN, 0.0);
    else
        base = dTP;
    if (base == 0)
        return QStringLiteral(" ");
    // Dividing by the base's absolute value keeps the sign of the gain.
    return RiempiSpazi(FormattaFisso(guadagno * 100 / std::fabs(base), 2), 8);
}

namespace {

// These values index kCampiRelativi and the list's fields, so the enum and the array must keep the
// same order.
enum CampoRelativo { fData, fVersato, fPrelevato, fTrasferitoP, fTrasferitoN, fSaldo, fDataSaldo };
const char *const kCampiRelativi[] = {"VsData",        "VsVersato", "VsPrelevato", "VsTrasferitoP",
                                      "VsTrasferitoN", "VsSaldo",   "VsDataSaldo"};

double Totale(const ElencoPerChiavi &e, int riga, CampoRelativo campo)
{
    return ValoreNumerico(e.valore(riga, campo)).toDouble();
}

TotaliVisita TotaliRiga(const ElencoPerChiavi &e, int riga)
{
    TotaliVisita v;
    v.versato = Totale(e, riga, fVersato);
    v.prelevato = Totale(e, riga, fPrelevato);
    v.trasferitoP = Totale(e, riga, fTrasferitoP);
    v.trasferitoN = Totale(e, riga, fTrasferitoN);
    v.saldo = Totale(e, riga, fSaldo);
    return v;
}

} // namespace

std::vector<QString> CampiVisiteRelative() { return ElencoPerChiavi::Nomi(kCampiRelativi); }

QStringList TestiVisitaRelativa(const ElencoPerChiavi &e, int riga)
{
    // A null date means the visit has gone since the keys were read, and it gives no cells.
    if (e.valore(riga, fData).isNull())
        return {};
    const TotaliVisita v = TotaliRiga(e, riga);
    const double dataVisita = Totale(e, riga, fData), dataSaldo = Totale(e, riga, fDataSaldo);
    // The oldest visit is compared with nothing: its changes are its totals.
    const bool prima = riga + 1 >= e.rowCount();
    const TotaliVisita precedente = prima ? TotaliVisita() : TotaliRiga(e, riga + 1);
    return {DataBreve(dataVisita),
            FormattaValore(v.versato - precedente.versato, 0),
            FormattaValore(v.trasferitoP - precedente.trasferitoP, 0),
            FormattaValore(v.trasferitoN - precedente.trasferitoN, 0),
            FormattaValore(v.prelevato - precedente.prelevato, 0),
            FormattaValore(v.saldo, 0),
            dataSaldo > 0 ? DataBreve(dataSaldo) : QStringLiteral(" "),
            prima ? QString() : DifferenzaPercentuale(v, precedente)};
}

QString ModuloVisiteRelative(const QString &ModuloAssoluto)
{
    // The test ignores case and the last four characters are dropped: 'visite.RPT' gives
    // 'visiteR.rpt', and 'visite' gives 'visiteR.rpt' too.
    if (ModuloAssoluto.toUpper().contains(QLatin1String(".RPT")))
        return ModuloAssoluto.left(ModuloAssoluto.size() - 4) + QStringLiteral("R.rpt");
    return ModuloAssoluto + QStringLiteral("R.rpt");
}
