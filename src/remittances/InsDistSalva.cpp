// The remittance entry window's writes to the working copy (a movement added, modified or deleted,
// a grid row deleted) and the save of the whole remittance.
#include "remittances/InsDist.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "platform/MsgBox.h"
#include "remittances/SalvaDistinta.h"
#include "remittances/SchedaDistinta.h"
#include "shell/Forms.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The highest number a "<" seek starts below, so the record it lands on carries the last movement
// number in use in the working copy.
constexpr qint32 kUltimoNumero = 2147483646;

} // namespace

// Saves the card as a movement of the working copy. It adds a new movement when movimentoCorrente_
// is 0 and otherwise edits the loaded one. The main record (dstPrg "0") is written, and the giro
// record (dstPrg "1") is written when any of fields 12 to 16 has text and deleted when all are
// blank. Both writes share one transaction, so a failure leaves neither.
void InsDist::AggiungiModifica()
{
    Command1[1]->setVisible(false);
    Command1[3]->setVisible(false);
    if (!ControllaCampi({1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 17, 18}))
        return;
    const bool nuovo = movimentoCorrente_ == 0;
    WorkspacePtr ws = glDbLavoro->workspace();
    try {
        ws->BeginTrans();
        dao::Recordset &bk = *rsBkDistinte_;
        // Numbers handed out here start at 1, so number 0 matches nothing and the movement is
        // added.
        bk.Seek(QStringLiteral("="), movimentoCorrente_, QStringLiteral("0"));
        if (bk.NoMatch()) {
            bk.Seek(QStringLiteral("<"), kUltimoNumero);
            // Example: with 7 as the last number the new movement gets 8; an empty working copy
            // gives 1.
            movimentoCorrente_ = bk.NoMatch() ? 1 : bk.Fields("dstCodice").Value().toInt() + 1;
            bk.AddNew();
            bk.Fields("dstCodice") = movimentoCorrente_;
            bk.Fields("dstPrg") = QStringLiteral("0");
        } else {
            bk.Edit();
        }
        ScriviRecord(QStringLiteral("0"), 7);
        bool giro = false;
        for (int i = 12; i <= 16; ++i)
            giro = giro || !distinta::CampoVuoto(Txt[size_t(i)]);
        // Sought even when there is no giro text, so a giro record stored by an earlier save of
        // this movement can be deleted.
        bk.Seek(QStringLiteral("="), movimentoCorrente_, QStringLiteral("1"));
        if (giro) {
            if (bk.NoMatch()) {
                bk.AddNew();
                bk.Fields("dstCodice") = movimentoCorrente_;
                bk.Fields("dstPrg") = QStringLiteral("1");
            } else {
                bk.Edit();
            }
            ScriviRecord(QStringLiteral("1"), 12);
        } else if (!bk.NoMatch()) {
            bk.Delete();
        }
        ws->CommitTrans();
    } catch (const dao::Error &e) {
        // The transaction is undone, and a new movement gets back number 0 so the next attempt
        // adds it again rather than seeking a record that was never stored.
        if (ws->TransactionLevel() > 0)
            ws->Rollback();
        if (nuovo)
            movimentoCorrente_ = 0;
        distinta::MostraErroreDao(e);
        return;
    }
    AggiornaGriglia();
    if (const int righe = modello->rowCount(); righe > 0)
        TDBGrid1->setCurrentIndex(modello->index(righe - 1, ColPrg));
    TDBGrid1->scrollToBottom();
    // After a change the card is cleared. After an addition only field 6 onwards, the causal
    // description and the bank are blanked, so date, client code and client name stay for the next
    // movement.
    if (!nuovo) {
        PulisciScheda();
    } else {
        occupato = true;
        for (int i = 6; i <= kCampiInsDist; ++i)
            Txt[size_t(i)]->setText(QStringLiteral(" "));
        CauDes->clear();
        cmbBanca->setCurrentIndex(0);
    }
    Command1[1]->setText(QStringLiteral("&AGGIUNGI"));
    // Back to adding: the next save creates a new number.
    movimentoCorrente_ = 0;
    Command1[2]->setVisible(true);
    cmdExcel->setVisible(true);
    numeroRighe_ = modello->rowCount();
    Txt[4]->setFocus();
}

// Writes the card into the record being added or edited (main record: codes from field 7; giro
// record: from field 12, no currency).
void InsDist::ScriviRecord(const QString &tipo, int primoCampo)
{
    dao::Recordset &bk = *rsBkDistinte_;
    QDate data;
    DataValida(&data);
    // Only the main record carries the currency of field 17.
    const QString moneta = tipo == QLatin1String("0") ? Txt[17]->text() : QStringLiteral(" ");
    distinta::ScriviDatiMovimento(bk, schedaMovimento(), data, moneta);
    for (int i = 0; i < 5; ++i) {
        // Each code is cut to 15 characters, and a blank one is stored as " " rather than an empty
        // string.
        const QString codice = Txt[size_t(primoCampo + i)]->text().left(15).trimmed();
        bk.Fields(distinta::CampoCodice(i)) = codice.isEmpty() ? QStringLiteral(" ") : codice;
    }
    bk.Fields("dstChiusa") = QStringLiteral(" ");
    // Update completes the AddNew or Edit that AggiungiModifica opened on the same recordset.
    bk.Update();
}

void InsDist::Cancella()
{
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO ") + QString::number(movimentoCorrente_);
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question, QStringLiteral("VARNIX - CANCELLAZIONE"));
    if (glRisposta != vb::Yes)
        return;
    try {
        // Deletes the main record and then the giro record of the loaded movement; a movement
        // without a giro record just skips the second.
        for (const QString &tipo : {QStringLiteral("0"), QStringLiteral("1")}) {
            rsBkDistinte_->Seek(QStringLiteral("="), movimentoCorrente_, tipo);
            if (!rsBkDistinte_->NoMatch())
                rsBkDistinte_->Delete();
        }
    } catch (const dao::Error &e) {
        distinta::MostraErroreDao(e);
    }
    AggiornaGriglia();
    NuovoMovimento();
    Txt[4]->setFocus();
}

// The card back to a new movement after the loaded one was deleted.
void InsDist::NuovoMovimento()
{
    PulisciScheda();
    MostraSalvaEdEsporta();
    Command1[3]->setVisible(false);
}

void InsDist::Salva()
{
    try {
        // SalvaDistinta rolls back before rethrowing, so after an error the grid is reloaded from
        // the unchanged working copy; on success the window is unloaded.
        SalvaDistinta(*rsDistinte_, *glRsDistinte04, *glDbLavoro);
    } catch (const dao::Error &e) {
        glMessaggio = QStringLiteral("ERRORE NEL SALVATAGGIO DELLA DISTINTA: NESSUN MOVIMENTO E' STATO SALVATO\n") +
                      QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
        glRisposta = MsgBox(glMessaggio, vb::Critical, QStringLiteral("VARNIX - ERRORE"));
        AggiornaGriglia();
        MostraSalvaEdEsporta();
        return;
    }
    ScaricaForm(this);
}

void InsDist::CancellaRigaGriglia()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    if (!corrente.isValid())
        return;
    // The movement number is read from the UserRole data of the row's ColPrg cell, not from its
    // shown text.
    const qint32 numero =
        qint32(ValoreNumerico(modello->item(corrente.row(), ColPrg)->data(Qt::UserRole)).toDouble());
    // The movement goes as a whole: a giro record left alone would be filed under another number.
    try {
        glDbLavoro->Execute(QStringLiteral("DELETE FROM BkDistinte WHERE dstCodice = ?"), {numero});
    } catch (const dao::Error &e) {
        distinta::MostraErroreDao(e);
        return;
    }
    AggiornaGriglia();
    // If the deleted movement was on the card, the card goes back to a new one. With no movement
    // loaded the save and export buttons are refreshed. Otherwise only the row count is updated.
    if (numero == movimentoCorrente_)
        NuovoMovimento();
    else if (movimentoCorrente_ == 0)
        MostraSalvaEdEsporta();
    else
        numeroRighe_ = modello->rowCount();
}
