/*
 * Finds the report file for a report key in table Moduli and opens the product windows through the
 * hooks installed at start-up. LeggiModuloStampa binds the key as a query parameter rather than
 * splicing it into the SQL. Both openers clear glCodiceScelto and glDescrizioneScelta and set
 * glFormChiamante before calling their hook, so a window that is never shown leaves an empty
 * choice.
 */
#include "data/ModuloStampa.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"

QString LeggiModuloStampa(const QString &Chiave)
{
    const QString predefinito = Chiave + QStringLiteral(".rpt");
    try {
        if (!glDbOperativo)
            dao::raise(dao::errObjectInvalid);
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT MdFile FROM Moduli WHERE MdKey = ?"), dao::dbOpenSnapshot, {Chiave});
        QString modulo = predefinito;
        if (!rs->Eof()) {
            const QVariant file = rs->Fields(0).Value();
            // A null MdFile is handled like an unreadable table: the message is shown and the
            // default is returned.
            if (file.isNull())
                dao::raise(dao::errConversion);
            modulo = file.toString();
        }
        rs->Close();
        return modulo;
    } catch (const dao::Error &) {
        MsgBox(QStringLiteral("Tabella dei moduli non aggiornata!"), vb::OKOnly);
    }
    return predefinito;
}

void RicercaProdotto(QWidget *Chiamante, const QString &SqlRicerca, int Modo, int AncheChiusi)
{
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    glFormChiamante = Chiamante;
    if (gmMostraRicProd)
        gmMostraRicProd(Modo, SqlRicerca, AncheChiusi);
}

int GestioneProdotto(QWidget *Chiamante, const QString &Codice)
{
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    glFormChiamante = Chiamante;
    // Returns 0 while no hook is installed.
    return gmMostraGesProd ? gmMostraGesProd(Codice) : 0;
}
