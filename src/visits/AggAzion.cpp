/*
 * Fills in the AggRecord editor for the TabAzioni catalogue in glDbVisite. StrutturaAzioni gives
 * its layout, MostraCampi and ScriviCampi move the description and colour between the record and
 * the window, and Ricerca opens GesTabX on the "AZIO" entries. A delete first passes
 * ConfermaEliminazione, which asks the two counting questions in turn. EliminaCollegati then marks
 * the code's Azioni and Appuntamenti rows with 'S' instead of removing them.
 */
#include "visits/AggAzion.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/KeyCodes.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/GesTabX.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QLineEdit>

namespace {

// A five-character code, and fields of 25 and 22 characters for the description and the colour;
// codes are searched by prefix and salvaPosizione is off.
AggRecord::Struttura StrutturaAzioni()
{
    AggRecord::Struttura s;
    s.lunghezzaCodice = 5;
    s.lunghezzeCampi = {25, 22};
    s.testoColore = QStringLiteral("Colore dell'intervento");
    s.etichette = {QStringLiteral("Descrizione"), QStringLiteral("Colore")};
    s.colonnaCodice = QStringLiteral("TbaCodice");
    s.cercaPerPrefisso = true;
    s.salvaPosizione = false;
    return s;
}

// Runs a one-value count query with codice as its parameter; no row gives 0, and the value is cut
// to a whole number. A database error reaches the caller.
qint64 Conta(const QString &sql, const QString &codice)
{
    RecordsetPtr rs = glDbVisite->OpenRecordset(sql, dao::dbOpenSnapshot, {codice});
    const qint64 n = rs->Eof() ? 0 : qint64(ValoreNumerico(rs->Fields(0).Value()).toDouble());
    rs->Close();
    return n;
}

// "Esiste un Cliente " for one, else the count between the given blanks.
QString Clienti(qint64 n, const QString &spazi)
{
    // A count of 1 gives "Esiste un Cliente "; a count of 3 with spazi " " gives "Esistono  3
    // Clienti ", with the number between the blanks.
    return n == 1 ? QStringLiteral("Esiste un Cliente ")
                  : QStringLiteral("Esistono ") + spazi + QString::number(n) + spazi + QStringLiteral(" Clienti ");
}

} // namespace

AggAzion::AggAzion(QWidget *parent) : AggRecord(StrutturaAzioni(), parent) {}

AggAzion::~AggAzion() = default;

// glNomeTabella is set after the window is built and before Carica; the window lives on the stack
// and is destroyed when the modal run returns.
void AggAzion::Esegui(QWidget *owner)
{
    AggAzion finestra(owner);
    glNomeTabella = QStringLiteral("TabAzioni");
    finestra.Carica();
    EseguiModale(&finestra, owner);
}

DatabasePtr AggAzion::Archivio() const { return glDbVisite; }

int AggAzion::ErroreApertura(const dao::Error &e)
{
    glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA 'AZIONI'\n") + QString::number(e.Number()) +
                  QStringLiteral(": ") + e.Description();
    return MsgBox(glMessaggio, vb::RetryCancel + vb::Exclamation, QStringLiteral("ERRORE IN APERTURA TABELLA"));
}

// A null colour shows as 0, and the description is trimmed.
void AggAzion::MostraCampi(dao::Recordset &rs)
{
    Btxt[1]->setText(ValoreTesto(rs.Fields("TbaDescrizione").Value(), QString()).trimmed());
    const QVariant colore = rs.Fields("TbaColore").Value();
    MostraColore(colore.isNull() ? 0 : qint32(ValoreNumerico(colore).toDouble()));
}

void AggAzion::ScriviCampi(dao::Recordset &rs)
{
    rs.Fields("TbaDescrizione") = Btxt[1]->text();
    rs.Fields("TbaColore") = coloreCampo();
}

void AggAzion::Ricerca()
{
    GesTabX finestra(this);
    finestra.setPlTipo(QStringLiteral("AZIO"));
    finestra.Carica();
    EseguiModale(&finestra, this);
}

void AggAzion::DopoRicerca()
{
    // Leaving the code box for the description shows the chosen entry (or offers to insert it).
    if (!glCodiceScelto.trimmed().isEmpty())
        Btxt[1]->setFocus(Qt::OtherFocusReason);
    else
        Btxt[1]->setText(glDescrizioneScelta);
}

// A code that no client uses passes without a question; otherwise Yes is the default, and only Yes
// lets the delete go on.
bool AggAzion::ContaClientiAzione()
{
    const QString codice = Cod1->text();
    const qint64 n = Conta(QStringLiteral("SELECT COUNT(*) FROM Azioni WHERE AzCodice = ?"), codice);
    if (n <= 0)
        return true;
    glRisposta = MsgBox(Clienti(n, QString()) + QStringLiteral("con questa Azione\n\nCONFERMI LA CANCELLAZIONE"),
                        vb::YesNo + vb::Question + vb::DefaultButton1, QStringLiteral("AZIONE ATTIVA"));
    return glRisposta == vb::Yes;
}

bool AggAzion::ContaAppuntamentiAzione()
{
    const QString codice = Cod1->text();
    // Counts the distinct clients that have appointments for the code, not the appointments: five
    // appointments of two clients give 2.
    const qint64 n = Conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT ApCliente FROM Appuntamenti"
                                          " WHERE ApAzione = ?) AS C"),
                           codice);
    if (n <= 0)
        return true;
    glRisposta = MsgBox(Clienti(n, QStringLiteral(" ")) +
                            QStringLiteral("con Appuntamenti per questa Azione\nSe cancello l'Azione Cancello anche gli "
                                           "Appuntamenti\n\nCONFERMI LA CANCELLAZIONE"),
                        vb::YesNo + vb::Question + vb::DefaultButton1, QStringLiteral("AZIONE ATTIVA"));
    return glRisposta == vb::Yes;
}

bool AggAzion::ConfermaEliminazione()
{
    try {
        // The second question is asked only after Yes to the first; a database error in either
        // count shows its box and refuses the delete.
        return ContaClientiAzione() && ContaAppuntamentiAzione();
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical + vb::OKOnly,
               kNomeEseguibile + QStringLiteral(" -ELIMINAZIONE"));
        return false;
    }
}

void AggAzion::EliminaCollegati(const QString &Codice)
{
    glDbVisite->Execute(QStringLiteral("UPDATE Azioni SET AzDelete = 'S' WHERE AzCodice = ?"), {Codice});
    glDbVisite->Execute(QStringLiteral("UPDATE Appuntamenti SET ApDelete = 'S' WHERE ApAzione = ?"), {Codice});
}
