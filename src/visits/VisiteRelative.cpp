#include "visits/VisiteRelative.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QDate>
#include <cmath>

namespace {

QString DataBreve(double giorno) { return FormattaDataBreve(dao::dateFromDayNumber(giorno)); }

double Totale(dao::Recordset &rs, const char *campo) { return ValoreNumerico(rs.Fields(campo).Value()).toDouble(); }

} // namespace

QString DifferenzaPercentuale(const TotaliVisita &v, const TotaliVisita &p)
{
    const double dV = v.versato - p.versato, dP = v.prelevato - p.prelevato;
    const double dTP = v.trasferitoP - p.trasferitoP, dTN = v.trasferitoN - p.trasferitoN;
    // Transfers out count like transfers in: the totals keep both as they were typed.
    const double atteso = p.saldo + dV + dTP + dTN - dP;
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
    return RiempiSpazi(FormattaFisso(guadagno * 100 / std::fabs(base), 2), 8);
}

std::vector<QStringList> CaricaVisiteRelative(qint32 Cliente)
{
    std::vector<QStringList> righe;
    RecordsetPtr rs = glDbVisite->OpenRecordset(QStringLiteral("VisiteN"), dao::dbOpenTable);
    rs->SetIndex(kPrimaria);
    // The client's oldest visit: the first key at or beyond the client code alone.
    rs->Seek(QStringLiteral(">="), Cliente);
    if (!rs->NoMatch()) {
        TotaliVisita precedente;
        bool prima = true;
        for (; !rs->Eof() && ValoreNumerico(rs->Fields("VsCliente").Value()).toDouble() == Cliente; rs->MoveNext()) {
            TotaliVisita v;
            v.versato = Totale(*rs, "VsVersato");
            v.prelevato = Totale(*rs, "VsPrelevato");
            v.trasferitoP = Totale(*rs, "VsTrasferitoP");
            v.trasferitoN = Totale(*rs, "VsTrasferitoN");
            v.saldo = Totale(*rs, "VsSaldo");
            const double dataSaldo = Totale(*rs, "VsDataSaldo");
            QStringList riga{DataBreve(Totale(*rs, "VsData")),
                             FormattaValore(v.versato - precedente.versato, 0),
                             FormattaValore(v.trasferitoP - precedente.trasferitoP, 0),
                             FormattaValore(v.trasferitoN - precedente.trasferitoN, 0),
                             FormattaValore(v.prelevato - precedente.prelevato, 0),
                             FormattaValore(v.saldo, 0),
                             dataSaldo > 0 ? DataBreve(dataSaldo) : QStringLiteral(" "),
                             prima ? QString() : DifferenzaPercentuale(v, precedente)};
            righe.insert(righe.begin(), std::move(riga));
            precedente = v;
            prima = false;
        }
    }
    rs->Close();
    return righe;
}

QString ModuloVisiteRelative(const QString &ModuloAssoluto)
{
    if (ModuloAssoluto.toUpper().contains(QLatin1String(".RPT")))
        return ModuloAssoluto.left(ModuloAssoluto.size() - 4) + QStringLiteral("R.rpt");
    return ModuloAssoluto + QStringLiteral("R.rpt");
}
