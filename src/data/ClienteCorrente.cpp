/*
 * Loads the current client and linked person into glCliente and glCollegato from their shared
 * tables, and reads the current client's visits and appointments from glDbVisite. The loaders run
 * through CaricaDaTabella. It opens the table only if it was closed, and turns a DAO or runtime
 * failure into a message box instead of an exception. Fields are copied through Riga, which gives
 * texts a blank default and truncates numbers to integers where the record needs them.
 * LeggiCliente also writes the latest visit date back to the client row when it differs.
 * LeggiNomeCliente, LeggiAzioneAppuntamento and AnnullaAppuntamentiMese let their failures reach
 * the caller.
 */
#include "data/ClienteCorrente.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ArchivioAperto.h"
#include "data/SubRecord.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <functional>
#include <optional>
#include <vector>

namespace {


// Column readers of the current row: texts with the blank default, numbers through ValoreNumerico.
struct Riga {
    dao::Recordset &rs;
    QString testo(const char *nome) const
    {
        // A missing value is read through ValoreTesto with " " as its default, not an empty
        // string.
        return ValoreTesto(rs.Fields(QLatin1String(nome)).Value(), QStringLiteral(" "));
    }
    double numero(const char *nome) const
    {
        return ValoreNumerico(rs.Fields(QLatin1String(nome)).Value()).toDouble();
    }
    // Both casts drop the fraction, so 12.9 gives 12.
    qint32 intero(const char *nome) const { return qint32(numero(nome)); }
    quint8 byte(const char *nome) const { return quint8(numero(nome)); }
};

void CopiaCliente(const Riga &r, RecordCliente &c)
{
    c.CliCodice = r.intero("CliCodice");
    c.CliRagsoc = r.testo("CliRagsoc");
    c.CliRagsocEstesa = r.testo("CliRagsocEstesa");
    // Nominativo is built only after both name parts have been read.
    c.Nominativo = NominativoDi(c.CliRagsoc, c.CliRagsocEstesa);
    c.CliIndirizzo = r.testo("CliIndirizzo");
    c.CliLocalita = r.testo("CliLocalita");
    c.CliCap = r.testo("CliCap");
    c.CliProvincia = r.testo("CliProvincia");
    c.CliNazione = r.testo("CliNazione");
    c.CliTelefono = r.testo("CliTelefono");
    c.CliTelefono1 = r.testo("CliTelefono1");
    c.CliTelefono2 = r.testo("CliTelefono2");
    c.CliTelefono3 = r.testo("CliTelefono3");
    c.CliPartitaIva = r.testo("CliPartitaIva");
    c.CliCodiceFiscale = r.testo("CliCodiceFiscale");
    c.CliCategoria = r.testo("CliCategoria");
    c.CliAgevolazione = r.testo("CliAgevolazione");
    c.CliSesso = r.testo("CliSesso");
    c.CliNatoA = r.testo("CliNatoA");
    c.CliNatoIl = r.numero("CliNatoIl");
    c.CliNatoProv = r.testo("CliNatoProv");
    c.CliDocumTipo = r.testo("CliDocumTipo");
    c.CliDocumento = r.testo("CliDocumento");
    c.CliDocRilascA = r.testo("CliDocRilascA");
    c.CliDocRilascIl = r.testo("CliDocRilascIl");
    c.CliContoCo = r.testo("CliContoCo");
    c.CliVisite = r.testo("CliVisite");
    c.CliAbbinamento = r.intero("CliAbbinamento");
    c.CliUltimaVisita = r.intero("CliUltimaVisita");
    c.CliOraVisita = r.testo("CliOraVisita");
    c.CliNote = r.testo("CliNote");
    c.CliEta = r.byte("CliEta");
    c.CliRischio = r.testo("CliRischio");
    c.CliRischioData = r.numero("CliRischioData");
    c.CliRelazione = r.testo("CliRelazione");
    c.CliRiconosci = r.testo("CliRiconosci");
    c.CliReferenze = r.testo("CliReferenze");
    c.CliAttivita = r.testo("CliAttivita");
    c.CliCorrispondenza = r.byte("CliCorrispondenza");
    c.CliCorRagsoc = r.testo("CliCorRagsoc");
    c.CliCorIndirizzo = r.testo("CliCorIndirizzo");
    c.CliCorCap = r.testo("CliCorCap");
    c.CliCorLocalita = r.testo("CliCorLocalita");
    c.CliCorProvincia = r.testo("CliCorProvincia");
    c.CliDossier = r.testo("CliDossier");
}

void CopiaCollegato(const Riga &r, RecordCollegato &c)
{
    c.CliCodice = r.intero("CliCodice");
    c.CliBase = r.intero("CliBase");
    c.CliRagsoc = r.testo("CliRagsoc");
    c.CliIndirizzo = r.testo("CliIndirizzo");
    c.CliLocalita = r.testo("CliLocalita");
    c.CliCap = r.testo("CliCap");
    c.CliProvincia = r.testo("CliProvincia");
    c.CliPartitaIva = r.testo("CliPartitaIva");
    c.CliCodiceFiscale = r.testo("CliCodiceFiscale");
    c.CliSesso = r.testo("CliSesso");
    c.CliNatoA = r.testo("CliNatoA");
    c.CliNatoProv = r.testo("CliNatoProv");
    c.CliNatoIl = r.numero("CliNatoIl");
    // Of the linked person's fields, only the note and the link type are trimmed.
    c.CliNote = r.testo("CliNote").trimmed();
    c.CliTipoCollegamento = r.testo("CliTipoCollegamento").trimmed();
}

// The latest visit, or nothing when the visits could not be read.
std::optional<qint32> UltimaVisitaLetta(qint32 Data)
{
    try {
        // A missing visits database gives nothing rather than 0, so LeggiCliente leaves the stored
        // date untouched.
        if (!glDbVisite)
            return std::nullopt;
        QString sql = QStringLiteral("SELECT MAX(VsData) as Ultima FROM VisiteN WHERE VsCliente = ?");
        QVariantList parametri{glCliente.CliCodice};
        // A Data of 0 or less puts no upper bound on the visits. Otherwise only visits on or
        // before that day count.
        if (Data > 0) {
            sql += QStringLiteral(" AND Vsdata <= ?");
            parametri << Data;
        }
        RecordsetPtr rs = glDbVisite->OpenRecordset(sql, dao::dbOpenSnapshot, parametri);
        qint32 ultima = 0;
        if (!rs->Eof())
            ultima = qint32(ValoreNumerico(rs->Fields(QStringLiteral("Ultima")).Value()).toDouble());
        rs->Close();
        return ultima;
    } catch (const dao::Error &) {
    } catch (const ErroreRuntime &) {
    }
    // A failure of either kind yields nothing here, which LeggiUltimaVisita turns into 0.
    return std::nullopt;
}

void ErroreTabellaClienti()
{
    MsgBox(QStringLiteral("ERRORE NELLA TABELLA CLIENTI"), vb::OKOnly);
}

dao::Recordset &Aperta(const RecordsetPtr &rs)
{
    // A missing or closed recordset raises errObjectInvalid, which CaricaDaTabella reports like
    // any other load failure.
    if (!rs || !rs->IsOpen())
        dao::raise(dao::errObjectInvalid);
    return *rs;
}

// Runs a load on a shared table, opening it only when it was closed and closing it again however
// the load ends; a table a window holds is read as it stands (a new holder would select its index
// again). A failure of the load is reported.
void CaricaDaTabella(const bool &Aperto, const std::function<void()> &Apri,
                     const std::function<void()> &Chiudi, const std::function<void()> &Carica)
{
    // The optional holds an opener only when the table was closed on entry. Ending its life on
    // return closes the table again, after the load and any report.
    std::optional<ArchivioAperto> tabella;
    if (!Aperto)
        tabella.emplace(Apri, Chiudi, Aperto);
    // Only dao::Error and ErroreRuntime are caught; any other exception reaches the caller.
    try {
        Carica();
    } catch (const dao::Error &) {
        ErroreTabellaClienti();
    } catch (const ErroreRuntime &) {
        ErroreTabellaClienti();
    }
}

} // namespace

QString NominativoDi(const QString &Ragsoc, const QString &RagsocEstesa)
{
    const QString estesa = RagsocEstesa.trimmed();
    QString nome = Ragsoc.trimmed();
    // For example, " Alfa " and " Beta" give "Alfa >Beta", while a blank continuation gives just
    // "Alfa".
    if (!estesa.isEmpty())
        nome += QStringLiteral(" >") + estesa;
    return nome;
}

void LeggiCliente(qint32 Codice)
{
    CaricaDaTabella(
        glApertoClienti, [] { ApriClienti(QStringLiteral("Clienti")); }, ChiudiClienti, [Codice] {
            dao::Recordset &rs = Aperta(glRsClienti);
            // The primary index is chosen before Seek because Seek searches by the table's current
            // index.
            rs.SetIndex(kPrimaria);
            rs.Seek(QStringLiteral("="), Codice);
            if (rs.NoMatch()) {
                PulisciRecordCliente();
                return;
            }
            CopiaCliente(Riga{rs}, glCliente);
            const std::optional<qint32> ultima = UltimaVisitaLetta(0);
            // The row is written only when the visits could be read and the date differs. A failed
            // read leaves both the row and glCliente as they were read.
            if (ultima && *ultima != glCliente.CliUltimaVisita) {
                rs.Edit();
                rs.Fields(QStringLiteral("CliUltimaVisita")) = *ultima;
                rs.Update();
                // The record carries the date just stored: a card saving it must not put back
                // the older one.
                glCliente.CliUltimaVisita = *ultima;
            }
        });
}

void PulisciRecordCliente()
{
    RecordCliente vuoto;
    // A cleared client has CliOraVisita set to "0" instead of the record's default.
    vuoto.CliOraVisita = QStringLiteral("0");
    glCliente = vuoto;
}

void LeggiClienteCollegato(qint32 Codice)
{
    CaricaDaTabella(glApertoCliCollegati, ApriClientiCollegati, ChiudiClientiCollegati, [Codice] {
        dao::Recordset &rs = Aperta(glRsCliCollegati);
        // There is no SetIndex here, so the seek uses whatever index glRsCliCollegati already has.
        rs.Seek(QStringLiteral("="), Codice);
        if (rs.NoMatch())
            PulisciRecordCollegato();
        else
            CopiaCollegato(Riga{rs}, glCollegato);
    });
}

void PulisciRecordCollegato()
{
    glCollegato = RecordCollegato();
}

void LeggiNomeCliente(qint32 Codice)
{
    glCliente.CliCodice = 0;
    glCliente.CliRagsoc = QStringLiteral("???");
    glCliente.CliRagsocEstesa.pulisci();
    glCliente.Nominativo.clear();
    const ArchivioAperto clienti([] { ApriArchivio(QStringLiteral("Clienti"), QStringLiteral("CLIENTI")); },
                                 ChiudiArchivio, gmApertoArchivio);
    if (!clienti.aperto())
        return;
    // Nothing catches failures here, so a closed recordset or a failed seek reaches the caller.
    dao::Recordset &rs = Aperta(gmRsArchivio);
    rs.SetIndex(kPrimaria);
    rs.Seek(QStringLiteral("="), Codice);
    if (rs.NoMatch())
        return;
    const Riga r{rs};
    glCliente.CliCodice = r.intero("CliCodice");
    glCliente.CliRagsoc = r.testo("CliRagsoc");
    glCliente.CliRagsocEstesa = r.testo("CliRagsocEstesa");
    glCliente.Nominativo = NominativoDi(glCliente.CliRagsoc, glCliente.CliRagsocEstesa);
    glCliente.CliAbbinamento = r.intero("CliAbbinamento");
}

qint32 LeggiUltimaVisita(qint32 Data)
{
    return UltimaVisitaLetta(Data).value_or(0);
}

QString LeggiAzioneAppuntamento(const QVariant &Mese)
{
    bool ok = false;
    const int mese = Mese.toInt(&ok);
    // A month that is not a number, or falls outside 1 to 12, raises a type-mismatch
    // ErroreRuntime.
    if (!ok || mese < 1 || mese > 12)
        throw ErroreRuntime(kErroreTipo, QStringLiteral("Tipo non corrispondente"));
    // The month becomes the day number of its first day in 1900: Mese 3 becomes 1 March 1900, and
    // the query matches appointments stored on exactly that day.
    const qint32 giorno = qint32(dao::dayNumber(QDate(1900, mese, 1)));
    // A blank action code or an ApDelete of 'S' or above excludes a row. Rows come ordered by
    // action, and the first one whose month matches wins.
    glSql = QStringLiteral("SELECT ApData, ApAzione FROM Appuntamenti WHERE ApCliente = ? AND ApData = ?"
                           " AND ApAzione > ' ' AND ApDelete < 'S' ORDER BY ApAzione");
    if (!glDbVisite)
        dao::raise(dao::errObjectInvalid);
    RecordsetPtr rs = glDbVisite->OpenRecordset(glSql, dao::dbOpenSnapshot, {glCliente.CliCodice, giorno});
    QString azione;
    while (!rs->Eof()) {
        const double data = ValoreNumerico(rs->Fields(QStringLiteral("ApData")).Value()).toDouble();
        if (dao::dateFromDayNumber(data).month() == mese) {
            azione = ValoreTesto(rs->Fields(QStringLiteral("ApAzione")).Value(), QStringLiteral(" "));
            break;
        }
        rs->MoveNext();
    }
    rs->Close();
    return azione;
}

void AnnullaAppuntamentiMese(qint32 Cliente, int Mese)
{
    if (!glDbVisite)
        dao::raise(dao::errObjectInvalid);
    // The month is told from each stored day, so a plan saved under any year is reached.
    std::vector<QVariant> giorni;
    RecordsetPtr rs = glDbVisite->OpenRecordset(
        QStringLiteral("SELECT DISTINCT ApData FROM Appuntamenti WHERE ApCliente = ? AND ApAzione > ' '"),
        dao::dbOpenSnapshot, {Cliente});
    // The days are collected, and the snapshot closed, before any update runs, so no recordset is
    // open while the table is written.
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant giorno = rs->Fields(QStringLiteral("ApData")).Value();
        // A Null day is skipped instead of being read as a date.
        if (!giorno.isNull() && dao::dateFromDayNumber(ValoreNumerico(giorno).toDouble()).month() == Mese)
            giorni.push_back(giorno);
    }
    rs->Close();
    // One UPDATE runs per distinct day; rows on that day with a blank action code are not marked.
    for (const QVariant &giorno : giorni)
        glDbVisite->Execute(QStringLiteral("UPDATE Appuntamenti SET ApDelete = 'S' WHERE ApCliente = ? AND ApData = ?"
                                           " AND ApAzione > ' '"),
                            {Cliente, giorno});
}
