// The client card's save and deletion, and the columns the save writes.
#include "clients/SchedaCliente.h"

#include "clients/CkDelCli.h"
#include "clients/FinestreAnagrafiche.h"
#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/SubRecord.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/RecordCliente.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace {

// The columns of a client record as the save writes them: texts trimmed and a single blank when
// empty, the fixed-width codes at their full width.
struct ColonneCliente {
    const SchedaCliente::ScriviColonna &scrivi;
    void testo(const char *colonna, const QString &valore) { scrivi(colonna, SchedaCliente::TestoScritto(valore)); }
    void pieno(const char *colonna, const QString &valore) { scrivi(colonna, valore); }
    void valore(const char *colonna, const QVariant &v) { scrivi(colonna, v); }
};

} // namespace

SchedaCliente::Colonne SchedaCliente::ColonneDaSalvare() const
{
    RecordCliente c;
    CopiaNelRecord(c);
    Colonne colonne;
    ScriviRecord(c, [&colonne](const char *colonna, const QVariant &valore) {
        colonne[QString::fromLatin1(colonna)] = valore;
    });
    return colonne;
}

void SchedaCliente::CopiaNelRecord(RecordCliente &c) const
{
    // The code the card shows: other windows change the current-client record meanwhile.
    if (const auto codice = NumeroDaTesto(TestoPulito(0)); codice && *codice > 0)
        c.CliCodice = qint32(*codice);
    c.CliCodiceFiscale = Testo(1);
    c.CliPartitaIva = Testo(2);
    c.CliRagsoc = Testo(3);
    c.CliIndirizzo = Testo(5);
    c.CliCap = Testo(7);
    c.CliLocalita = Testo(8);
    c.CliProvincia = Testo(9);
    c.CliNazione = Testo(10);
    c.CliNatoIl = DataDaCampi(14);
    const auto visita = CampiUltimaVisita();
    c.CliUltimaVisita = qint32(DataDaCampi(visita[0]));
    const int mappa = PrimoCampoMappa();
    c.CliRelazione = Testo(mappa);
    c.CliRiconosci = Testo(mappa + 1);
    c.CliReferenze = Testo(mappa + 2);
    c.CliAttivita = Testo(mappa + 3);
    c.CliCategoria = chkChiuso->isChecked() ? QStringLiteral("ZZZZZ") : QString();
    c.CliVisite = VisiteDaMesi();
    const auto abbinamento = NumeroDaTesto(LabAbb->text().trimmed());
    c.CliAbbinamento = abbinamento ? qint32(*abbinamento) : 0;
    CopiaVersione(c);
}

void SchedaCliente::ScriviRecord(const RecordCliente &c, const ScriviColonna &scrivi) const
{
    ColonneCliente col{scrivi};
    col.testo("CliRagsoc", c.CliRagsoc);
    col.testo("CliRagsocEstesa", c.CliRagsocEstesa);
    col.testo("CliIndirizzo", c.CliIndirizzo);
    col.testo("CliLocalita", c.CliLocalita);
    col.testo("CliCap", c.CliCap);
    col.testo("CliProvincia", c.CliProvincia);
    col.testo("CliNazione", c.CliNazione);
    col.testo("CliPartitaIva", c.CliPartitaIva);
    col.testo("CliCodiceFiscale", c.CliCodiceFiscale);
    col.testo("CliAgevolazione", c.CliAgevolazione);
    col.pieno("CliSesso", c.CliSesso);
    col.valore("CliUltimaVisita", c.CliUltimaVisita);
    col.testo("CliNatoA", c.CliNatoA);
    col.valore("CliNatoIl", c.CliNatoIl);
    col.pieno("CliDocumTipo", c.CliDocumTipo);
    col.testo("CliDocumento", c.CliDocumento);
    col.testo("CliDocRilascA", c.CliDocRilascA);
    col.pieno("CliDocRilascIl", c.CliDocRilascIl);
    col.testo("CliContoCo", c.CliContoCo);
    col.pieno("CliVisite", c.CliVisite);
    col.testo("CliOraVisita", c.CliOraVisita);
    col.testo("CliCategoria", c.CliCategoria);
    col.testo("CliNote", c.CliNote);
    col.valore("CliEta", c.CliEta);
    col.testo("CliRelazione", c.CliRelazione);
    col.testo("CliRiconosci", c.CliRiconosci);
    col.testo("CliReferenze", c.CliReferenze);
    col.testo("CliAttivita", c.CliAttivita);
    col.testo("CliDossier", c.CliDossier);
    ScriviVersione(c, scrivi);
}

void SchedaCliente::Salva()
{
    if (StatoScheda == 0 || !ControllaPrimaDiSalvare(3))
        return;
    CopiaNelRecord(glCliente);
    QString avviso;
    dao::Recordset &rs = *glRsClienti;
    glWsOperativo->BeginTrans();
    try {
        rs.SetIndex(kPrimaria);
        rs.Seek(QStringLiteral("="), glCliente.CliCodice);
        bool nuovo = rs.NoMatch();
        if (!nuovo && !clienteCaricato_) {
            // A new client never goes over a row the card did not load: a proposed code taken
            // meanwhile gives way to the next free one; a typed one is refused.
            const qint32 libero = StatoScheda == 1 ? ProssimoCodice() : 0;
            if (libero == 0)
                dao::raise(dao::errDuplicateKey);
            avviso = QStringLiteral("CODICE  ") + QString::number(glCliente.CliCodice) +
                     QStringLiteral("  GIA' IN USO: IL CLIENTE E' INSERITO CON IL CODICE  ") + QString::number(libero);
            glCliente.CliCodice = libero;
            nuovo = true;
        }
        if (nuovo) {
            rs.AddNew();
            rs.Fields("CliCodice").SetValue(glCliente.CliCodice);
            glCliente.CliCategoria = QStringLiteral("ZZZZZ");
        } else {
            rs.Edit();
        }
        ScriviRecord(glCliente,
                     [&rs](const char *colonna, const QVariant &valore) { rs.Fields(colonna).SetValue(valore); });
        rs.Update();
    } catch (const dao::Error &e) {
        if (rs.EditMode() != dao::dbEditNone)
            rs.CancelUpdate();
        glWsOperativo->Rollback();
        ErroreScritturaAnagrafe(e.Number(), e.Description());
        SpostaFuoco(3);
        return;
    }
    glWsOperativo->CommitTrans();
    TogliClienteNuovo();
    if (!avviso.isEmpty())
        MsgBox(avviso, vb::Information, TitoloScheda(" -INSERIMENTO"));
    if (ClienteIniziale > 0) {
        glDatiModificati = 1;
        Chiudi();
        return;
    }
    glClientiModificati = true;
    StatoScheda = 0;
    PulisciScheda();
    SpostaFuoco(0, Txt[0]);
    TornaAllaRicerca();
}

void SchedaCliente::CancellaClienteNuovo()
{
    RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("ClientiNew"), dao::dbOpenTable);
    rs->SetIndex(kPrimaria);
    rs->Seek(QStringLiteral("="), glCliente.CliCodice);
    if (!rs->NoMatch())
        rs->Delete();
    rs->Close();
}

void SchedaCliente::TogliClienteNuovo()
{
    try {
        CancellaClienteNuovo();
    } catch (const dao::Error &) {
    }
}

void SchedaCliente::Elimina()
{
    const qint32 codice = glCliente.CliCodice;
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL CLIENTE ") + QString::number(codice);
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question, TitoloScheda(" -CANCELLAZIONE"));
    if (glRisposta == vb::No)
        return;
    if (prima_)
        glCliente.CliRagsoc = TestoPulito(3);

    // The list of mandates is asked about before anything is written: no transaction stays open
    // while the user answers, which would hold every other operator's writes.
    QStringList mandati;
    try {
        CkDelCli finestra(this);
        finestra.Carica();
        mandati = finestra.Mandati();
        SaltaVerifica(true);
        if (glEsito > 0)
            ApriModale([&] { EseguiModale(&finestra, this); });
        SaltaVerifica(false);
    } catch (const dao::Error &e) {
        ErroreScritturaAnagrafe(e.Number(), e.Description());
        glEsito = 1;
    }

    // Then one transaction: the mandates' cascade, the client's phones, its new-client mark and
    // its row. Mandates added meanwhile were not in the list: nothing is deleted then.
    bool fatto = false;
    QString cascata;                       // the failed step of the mandates' cascade
    std::optional<dao::Error> scrittura;   // a failed write of the client's own rows
    if (glEsito == 0) {
        glWsOperativo->BeginTrans();
        try {
            if (CkDelCli::MandatiDi(codice) == mandati &&
                (mandati.isEmpty() || (cascata = CkDelCli::CancellaMandati(codice)).isEmpty())) {
                glDbOperativo->Execute(QStringLiteral("DELETE FROM TabTelefoni WHERE TelCliente = ?"), {codice});
                glCliente.CliCodice = codice;
                CancellaClienteNuovo();
                dao::Recordset &rs = *glRsClienti;
                rs.SetIndex(kPrimaria);
                rs.Seek(QStringLiteral("="), codice);
                if (!rs.NoMatch())
                    rs.Delete();
                fatto = true;
            }
        } catch (const dao::Error &e) {
            scrittura = e;
        }
        if (fatto)
            glWsOperativo->CommitTrans();
        else
            glWsOperativo->Rollback();
    }
    if (!fatto) {
        // Reported once the transaction is rolled back, so that no box waits with the writes
        // held; a failed write is the whole report.
        if (scrittura) {
            ErroreScritturaAnagrafe(scrittura->Number(), scrittura->Description());
        } else {
            if (!cascata.isEmpty())
                CkDelCli::ErroreCancellazione(cascata);
            MsgBox(QStringLiteral("Cancellazione non effettuata"));
        }
        glEsito = 0;
        return;
    }
    StatoScheda = 3;
    glClientiModificati = true;
    if (ClienteIniziale < 1) {
        PulisciScheda();
        if (!glRicercaDaScheda)
            SpostaFuoco(0, Txt[0]);
    } else {
        glDatiModificati = 1;
        Chiudi();
        return;
    }
    TornaAllaRicerca();
}
