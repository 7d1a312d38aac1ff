// The prints of the visits window: the absolute list from the ledger, the relative list as the
// window shows it, over the report work tables.
#include "visits/GesVisit.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ClienteCorrente.h"
#include "data/ListeFisse.h"
#include "data/ModuloStampa.h"
#include "data/SubRecord.h"
#include "output/DatiStampa.h"
#include "output/Gstampe.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"
#include "visits/VisiteRelative.h"

#include <QLabel>

namespace {

// Two [BUONCATT] keys of the local settings joined by one blank, each trimmed.
QString DidascaliaTotale(const char *prima, const char *seconda)
{
    const auto voce = [](const char *chiave) {
        return ValoreTesto(LeggiIni(glFileIni, QStringLiteral("BUONCATT"), QLatin1String(chiave), 0), QStringLiteral(" "))
            .trimmed();
    };
    return voce(prima) + QLatin1Char(' ') + voce(seconda);
}

// A null day number prints as an empty text.
QString DataStampa(const QVariant &giorno)
{
    if (giorno.isNull())
        return QString();
    return FormattaDataBreve(dao::dateFromDayNumber(ValoreNumerico(giorno).toDouble()));
}

} // namespace

// glEsito records the phase (1 emptying the work tables, 2 opening them, 3 filling them), so the
// catch knows which message to show and what to undo. One header row goes into PrtTesta and the
// body rows into PrtCorpo: for the absolute print from the ledger, for the relative print from the
// list's cells.
bool GesVisit::PreparaStampa(bool relativa)
{
    // The code is read from the label shown and written to glCliente.CliCodice before LeggiCliente
    // fills the header fields.
    glCliente.CliCodice = qint32(ValoreNumerico(LbCod->text()).toDouble());
    const qint32 cliente = glCliente.CliCodice;
    // With no client there is nothing to print and no message.
    if (cliente == 0)
        return false;
    RecordsetPtr visite;
    bool transazione = false;
    try {
        glEsito = 1;
        SvuotaTemporaneiStampa(glDbLavoro);

        glEsito = 2;
        glRsPrtTesta = glDbLavoro->OpenRecordset(QStringLiteral("PrtTesta"), dao::dbOpenTable);
        glRsPrtCorpo = glDbLavoro->OpenRecordset(QStringLiteral("PrtCorpo"), dao::dbOpenTable);

        glEsito = 3;
        double monetario = 0, aScadere = 0, totale1 = 0, totale2 = 0;
        // Only the absolute print reads the totals; the relative print writes its header inside a
        // transaction on glWsOperativo instead.
        if (!relativa) {
            // The totals of today: the last pointed visit of the relative list says nothing here.
            qint32 codice = cliente;
            qint32 oggi = qint32(dao::dayNumber(Clock::oggi()));
            GestisciTotaliVari(codice, QStringLiteral("R"), oggi, monetario, aScadere, totale1, totale2);
        } else {
            glWsOperativo->BeginTrans();
            transazione = true;
        }
        dao::Recordset &t = *glRsPrtTesta;
        t.AddNew();
        t.Fields("TCampo1") = RiempiSpazi(cliente, 7);
        // The client table stays as the client card keeps it.
        LeggiCliente(cliente);
        t.Fields("TCampo2") = glCliente.CliRagsoc.testo();
        t.Fields("TCampo3") = glCliente.CliIndirizzo.testo();
        t.Fields("TCampo4") = glCliente.CliCap.testo();
        t.Fields("Tcampo5") = glCliente.CliLocalita.testo();
        t.Fields("TCampo6") = glCliente.CliProvincia.testo();
        t.Fields("TCampo7") = glCliente.CliTelefono.testo();
        // Each total reaches the header only when above 0, with its caption from the settings.
        if (monetario > 0) {
            t.Fields("TCampo8") = DidascaliaTotale("TITUMON_1", "TITUMON_2");
            t.Fields("TNumero1") = monetario;
        }
        if (aScadere > 0) {
            t.Fields("TCampo9") = DidascaliaTotale("TITOLO1", "TITOLO2");
            t.Fields("TNumero2") = aScadere;
        }
        t.Update();
        if (transazione) {
            // The transaction covers only the header; the body rows are written outside it.
            glWsOperativo->CommitTrans();
            transazione = false;
        }
        ChiudiRecordset(glRsPrtTesta);

        dao::Recordset &c = *glRsPrtCorpo;
        // Every ledger row of the client, newest visit first.
        if (!relativa) {
            glSql = QStringLiteral("SELECT * FROM ") + QStringLiteral("VisiteN") +
                    QStringLiteral(" WHERE VsCliente=? ORDER BY VsData DESC");
            visite = glDbVisite->OpenRecordset(glSql, dao::dbOpenSnapshot, {cliente});
            for (int n = 1; !visite->Eof(); visite->MoveNext(), ++n) {
                const auto v = [&](const char *campo) { return visite->Fields(campo).Value(); };
                double saldo = ValoreNumerico(v("VsSaldo")).toDouble();
                // Only the newest visit carries today's totals: a balance of 100 with monetario 20
                // and aScadere 5 prints 125.
                if (n == 1)
                    saldo += monetario + aScadere;
                c.AddNew();
                c.Fields("CCampo1") = DataStampa(v("VsData"));
                c.Fields("CNumero1") = ValoreNumerico(v("VsVersato"));
                c.Fields("CNumero2") = ValoreNumerico(v("VsTrasferitoP"));
                c.Fields("CNumero3") = ValoreNumerico(v("VsTrasferitoN"));
                c.Fields("CNumero4") = ValoreNumerico(v("VsPrelevato"));
                c.Fields("CNumero5") = saldo;
                c.Fields("CCampo2") = DataStampa(v("VsDataSaldo"));
                c.Fields("CNumero6") = ValoreNumerico(v("VsPercAss"));
                c.Fields("CNumero7") = ValoreNumerico(v("VsPercTir"));
                c.Update();
            }
            visite->Close();
        } else {
            // The rows are taken as the list shows them: columns 0 and 6 as text, 1 to 5 and 7 as
            // numbers, an unreadable number as 0.
            for (int r = 0; r < modelloRelativo->rowCount(); ++r) {
                const auto cella = [&](int col) { return modelloRelativo->cella(r, col); };
                // The blank row of a client without visits prints nothing.
                if (cella(0).trimmed().isEmpty())
                    continue;
                c.AddNew();
                c.Fields("CCampo1") = cella(0);
                for (int col = 1; col <= 5; ++col)
                    c.Fields(QStringLiteral("CNumero%1").arg(col)) = NumeroDaTesto(cella(col).trimmed()).value_or(0);
                c.Fields("CCampo2") = cella(6);
                c.Fields("CNumero6") = NumeroDaTesto(cella(7).trimmed()).value_or(0);
                // As shown: blank where there is no previous visit or no base to compare with.
                c.Fields("CCampo3") = cella(7).trimmed();
                c.Update();
            }
        }
    } catch (const std::exception &) {
        // The ledger recordset is closed in any phase.
        ChiudiRecordset(visite);
        const int fase = glEsito;
        // A rollback is tried only in phase 3 while the header's transaction is still open; a
        // failing rollback is ignored so the message still shows.
        if (fase == 3 && transazione) {
            try {
                glWsOperativo->Rollback();
            } catch (const dao::Error &) {
            }
        }
        // PrtTesta is open only from phase 2 on.
        if (fase >= 2)
            ChiudiRecordset(glRsPrtTesta);
        static const char *const messaggi[4] = {nullptr, "ERRORE 1: PULIZIA TEMPORANEI DI STAMPA",
                                                "ERRORE 2: APERTURA TEMPORANEI DI STAMPA",
                                                "ERRORE 3: AGGIORNAMENTO TEMPORANEI DI STAMPA"};
        // glEsito keeps the failed phase after the return.
        if (fase >= 1 && fase <= 3)
            glRisposta = MsgBox(QString::fromLatin1(messaggi[fase]), vb::OKOnly);
        return false;
    }
    glEsito = 0;
    return true;
}

// Prints the absolute list with the "Visite" form.
void GesVisit::StampaVisite()
{
    if (!PreparaStampa(false))
        return;
    glModuloStampa = LeggiModuloStampa(QStringLiteral("Visite"));
    Gstampe::Stampa();
    glEsito = 0;
}

void GesVisit::StampaVisiteRelative()
{
    if (!PreparaStampa(true))
        return;
    // The relative print uses the same "Visite" form, passed through ModuloVisiteRelative.
    glModuloStampa = ModuloVisiteRelative(LeggiModuloStampa(QStringLiteral("Visite")));
    Gstampe::Stampa();
    glEsito = 0;
}
