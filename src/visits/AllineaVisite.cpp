/*
 * For every member of the pairing group except Cliente, moves each visit listed in Coppie from its
 * old date to its new one in VisiteN, carrying over the seven amount fields and stamping
 * DataSaldo. CursoreAttesa keeps the wait pointer shown while this runs.
 */
#include "visits/AllineaVisite.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

namespace {

// Restores the normal pointer however the alignment ends.
struct CursoreAttesa {
    CursoreAttesa() { MouseAttesa(); }
    ~CursoreAttesa() { MouseNormale(); }
};

} // namespace

void AllineaVisiteAbbinati(qint32 Cliente, qint32 Abbinamento, const std::vector<CoppiaDate> &Coppie,
                           qint32 DataSaldo)
{
    // An unpaired client (group 0) or an empty list of changed dates leaves the tables untouched.
    if (Abbinamento == 0 || Coppie.empty())
        return;
    CursoreAttesa attesa;
    RecordsetPtr membri = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT AbbCliente FROM AbbVisite WHERE AbbVisite.Abbinamento = ?"), dao::dbOpenSnapshot,
        {Abbinamento});
    if (membri->Eof())
        return;
    RecordsetPtr visite = glDbVisite->OpenRecordset(QStringLiteral("VisiteN"), dao::dbOpenTable);
    visite->SetIndex(kPrimaria);
    for (; !membri->Eof(); membri->MoveNext()) {
        const qint32 membro = qint32(ValoreNumerico(membri->Fields("AbbCliente").Value()).toDouble());
        if (membro == Cliente)
            continue;
        for (const CoppiaDate &c : Coppie) {
            // The primary index takes the client and the date together.
            visite->Seek(QStringLiteral("="), membro, c.precedente);
            if (visite->NoMatch())
                continue;
            static const char *const importi[] = {"VsVersato", "VsPrelevato", "VsTrasferitoP", "VsTrasferitoN",
                                                   "VsSaldo", "VsPercAss", "VsPercTir"};
            // The amounts are read before Delete because the row is gone afterwards.
            double valori[7];
            for (int i = 0; i < 7; ++i)
                valori[i] = ValoreNumerico(visite->Fields(importi[i]).Value()).toDouble();
            visite->Delete();
            if (c.nuova <= 0)
                continue;
            // With the pair {100, 105}, the member's day-100 visit is deleted and rewritten on day
            // 105; if day 105 already holds a visit, the old amounts are dropped.
            visite->Seek(QStringLiteral("="), membro, c.nuova);
            if (!visite->NoMatch())
                continue;  // the visit already there stays as it is
            visite->AddNew();
            visite->Fields("VsCliente") = membro;
            visite->Fields("VsData") = c.nuova;
            for (int i = 0; i < 7; ++i)
                visite->Fields(importi[i]) = valori[i];
            visite->Fields("VsDataSaldo") = DataSaldo;
            visite->Update();
        }
    }
    visite->Close();
    membri->Close();
}
