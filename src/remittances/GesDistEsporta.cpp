// The remittance management window's print and export of the extracted list.
#include "remittances/GesDist.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "output/EsportaCsv.h"
#include "output/StampaDistinta.h"
#include "remittances/ElencoDistinte.h"
#include "remittances/SchedaDistinta.h"
#include "shell/Global.h"

#include <QComboBox>
#include <QLineEdit>

void GesDist::Esporta()
{
    // There is nothing to export until an extraction has built the query.
    if (queryEstrazione_.isEmpty())
        return;
    try {
        // The extraction is reopened as a snapshot with the grid's current order appended, so rows
        // come out in the order shown.
        RecordsetPtr rs =
            glDbOperativo->OpenRecordset(queryEstrazione_ + Data1->ordine(), dao::dbOpenSnapshot, parametri_);
        EsportaGrigliaDati(TDBGrid1, *rs, QStringLiteral("GDistinte"), -1);
    } catch (const dao::Error &e) {
        distinta::MostraErroreDao(e);
    }
}

void GesDist::Stampa()
{
    // The print gets the query without its order plus its parameters, the period texts, the
    // filter's company and the client as shown.
    StampaDistinta({queryEstrazione_, parametri_, dataIniziale_, dataFinale_, cmbSoc[1]->currentText(),
                    Txt[27]->text(), Txt[28]->text()});
}
