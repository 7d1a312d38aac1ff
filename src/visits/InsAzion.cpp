/*
 * Shows and saves the interventions planned for the current client, on the list-and-catalogue
 * window of ElencoInterventi. Esegui sets the asked position before Form_Load, which places the
 * window, shows the client and loads the list. RiempiLavoro copies the client's live Azioni rows
 * into WkAzioni, and ScriviElenco replaces the live rows with what WkAzioni holds. A row is
 * removed by double click or Delete on the list after a question, and the window's position is
 * saved once, whichever of closeEvent and done comes first.
 */
#include "visits/InsAzion.h"

#include "dao/Database.h"
#include "platform/KeyCodes.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The smallest size, in twips, that the window can be shrunk to.
constexpr qint32 kLarghezzaMinimaAzion = 6570, kAltezzaMinimaAzion = 6675;  // twips
}

InsAzion::InsAzion(QWidget *parent)
    : ElencoInterventi(QStringLiteral("GESTIONE DEGLI INTERVENTI SUI CLIENTI"), QStringLiteral("Interventi programmati"),
                       parent)
{
    LbCod = new QLabel(this);
    LbCod->setObjectName(QStringLiteral("LbCod"));
    LbNome = new QLabel(this);
    LbNome->setObjectName(QStringLiteral("LbNome"));
    lbQta = new QLabel(QStringLiteral("-"), this);
    lbQta->setObjectName(QStringLiteral("lbQta"));
    for (QLabel *l : {LbCod, LbNome, lbQta})
        l->setFrameShape(QFrame::Panel), l->setFrameShadow(QFrame::Sunken);

    auto *testa = new QHBoxLayout;
    testa->addWidget(LbCod);
    testa->addWidget(LbNome, 1);
    testa->addWidget(lbQta);
    Disponi(testa, false);
    setMinimumSize(PixelDaTwipsX(kLarghezzaMinimaAzion), PixelDaTwipsY(kAltezzaMinimaAzion));

    // A double click on a list row asks to delete it, just as the Delete key does.
    connect(TDBGrid1, &QTableView::doubleClicked, this, [this] { EliminaIntervento(); });
}

InsAzion::~InsAzion() = default;

void InsAzion::Esegui(QWidget *owner, qint32 PosX, qint32 PosY)
{
    InsAzion finestra(owner ? owner->window() : nullptr);
    // Set before Form_Load, which reads them to place the window.
    finestra.plPosX = PosX;
    finestra.plPosY = PosY;
    finestra.Form_Load();
    EseguiModale(&finestra, owner);
}

void InsAzion::Form_Load()
{
    // Set first so that closeEvent and done save the position only for a window that was loaded.
    m_caricato = true;
    CentraForm(this);
    // The caller's top is given as minus the bottom of its own window.
    const qint32 alto = plPosY < 0 ? -plPosY - 5600 : plPosY;
    RipristinaPosizioneForm(this, true, plPosX, alto);
    CodiceCliente = glCliente.CliCodice;
    LbCod->setText(QString::number(CodiceCliente));
    LbNome->setText(glCliente.CliRagsoc.testo());
    CaricaElenco();
}

void InsAzion::RiempiLavoro()
{
    // Only live rows, whose AzDelete is a single blank, are read, in code order.
    glDbVisite->Execute(QStringLiteral("INSERT INTO WkAzioni (TbaCodice, TbaDescrizione, TbaColore)"
                                       " SELECT T.TbaCodice, T.TbaDescrizione, T.TbaColore FROM TabAzioni AS T"
                                       " INNER JOIN Azioni AS A ON T.TbaCodice = A.AzCodice"
                                       " WHERE A.AzCliente = ? AND A.AzDelete = ' ' ORDER BY T.TbaCodice"),
                        {CodiceCliente});
}

void InsAzion::ScriviElenco()
{
    // The client's live rows are deleted and rewritten from WkAzioni in one pass, so saving the
    // same list twice leaves the same rows; rows with any other AzDelete stay untouched.
    glDbVisite->Execute(QStringLiteral("DELETE FROM Azioni WHERE AzCliente = ? AND AzDelete = ' '"), {CodiceCliente});
    glDbVisite->Execute(QStringLiteral("INSERT INTO Azioni (AzCliente, AzCodice, AzDelete)"
                                       " SELECT ?, TbaCodice, ' ' FROM WkAzioni"),
                        {CodiceCliente});
}

void InsAzion::DopoConteggio()
{
    NumeroInterventi = modelloLista->rowCount();
    // With no rows the count shows '-' instead of 0.
    lbQta->setText(NumeroInterventi < 1 ? QStringLiteral("-") : QString::number(NumeroInterventi));
}

QString InsAzion::MessaggioCatalogoVuoto() const
{
    return QStringLiteral("Non è stato codificato nessun Intervento\nMenu: 'Archivi',  Funzione: ' Interventi'");
}

QString InsAzion::SuggerimentoCatalogo() const { return QStringLiteral(" Doppio click per aggiungere l'Intervento"); }
QString InsAzion::SuggerimentoLista() const { return QStringLiteral(" 'Doppio_Click' per cancellare l'Intervento"); }

void InsAzion::EliminaIntervento()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    if (!corrente.isValid() || corrente.row() >= modelloLista->rowCount())
        return;
    const int riga = corrente.row();
    // The text of whichever column is current is checked, so a blank cell asks nothing.
    const QString testo = modelloLista->item(riga, corrente.column())->text().trimmed();
    if (testo.isEmpty())
        return;
    // The description column becomes current while the question names both the code and the
    // description.
    TDBGrid1->setCurrentIndex(modelloLista->index(riga, 1));
    const QString descrizione = modelloLista->item(riga, 1)->text().trimmed();
    glRisposta = MsgBox(QStringLiteral("Confermi la cancellazione dell'intervento\n'") + testo + QStringLiteral("' - ") +
                            descrizione,
                        vb::YesNo + vb::Question + vb::DefaultButton1, QStringLiteral("ELIMINAZIONE"));
    if (glRisposta != vb::Yes)
        return;
    RigaScelta = float(riga);
    std::vector<Voce> voci = lista();
    voci.erase(voci.begin() + riga);
    RiscriviLavoro(voci);
    if (NumeroInterventi > 0) {
        TDBGrid1->setFocus();
        // The selection stays on the same row number, or on the new last row when the last one was
        // removed: taking row 4 of 5 leaves 4 rows and selects row min(4, 3) = 3; NumeroInterventi
        // is read after the rewrite.
        const int nuova = qMin(riga, NumeroInterventi - 1);
        TDBGrid1->setCurrentIndex(modelloLista->index(nuova, 1));
    }
}

void InsAzion::KeyDown(int &keyCode, int shift)
{
    if (keyCode == vbKey::Delete && TDBGrid1->hasFocus())
        EliminaIntervento();
    ElencoInterventi::KeyDown(keyCode, shift);
}

void InsAzion::closeEvent(QCloseEvent *event)
{
    // The position is saved once only: closeEvent and done both clear m_caricato, so whichever
    // runs second skips the save.
    if (m_caricato)
        SalvaPosizioneForm(this);
    m_caricato = false;
    ElencoInterventi::closeEvent(event);
}

void InsAzion::done(int r)
{
    if (m_caricato)
        SalvaPosizioneForm(this);
    m_caricato = false;
    ElencoInterventi::done(r);
}
