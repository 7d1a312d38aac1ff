/*
 * Supplies the shared body of the intervention-list windows. WkAzioni in glDbVisite holds the list
 * being built and TabAzioni holds the catalogue; each is read into a vector and copied into a
 * QStandardItemModel behind its QTableView. CaricaElenco empties WkAzioni, lets RiempiLavoro fill
 * it and shows both tables, and ContaInterventi reads both again after every change. A press on
 * the catalogue grid records RigaScelta through the event filter, and the double click that
 * follows inserts that row into WkAzioni. Failures set glEsito, which chiudiSeEsito turns into a
 * deferred close.
 */
#include "visits/ElencoInterventi.h"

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
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"
#include "visits/Transazione.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Reads the number as RGB with red in the low byte: 255 gives pure red, 65280 gives pure green,
// and null gives black.
QColor ColoreVoce(const QVariant &colore)
{
    if (colore.isNull())
        return Qt::black;
    const qint64 rgb = qint64(ValoreNumerico(colore).toDouble());
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// Builds read-only grids that select one whole row at a time; the row height and column widths are
// given in twips and turned into pixels, and the third column shows the colour's number.
QTableView *GrigliaInterventi(QWidget *parent, const QString &nome, QStandardItemModel *modello)
{
    static const char *const intestazioni[3] = {"CODICE", "DESCRIZIONE", "TbaColore"};
    for (int c = 0; c < 3; ++c)
        modello->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(intestazioni[c]));
    auto *g = new QTableView(parent);
    g->setObjectName(nome);
    g->setModel(modello);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(PixelDaTwipsY(255));
    g->setColumnWidth(0, PixelDaTwipsX(900));
    g->setColumnWidth(1, PixelDaTwipsX(3300));
    g->setColumnWidth(2, PixelDaTwipsX(1100));
    g->horizontalHeader()->setStretchLastSection(true);
    g->viewport()->setMouseTracking(true);
    return g;
}

} // namespace

std::vector<ElencoInterventi::Voce> LeggiVociInterventi(const QString &Tabella)
{
    std::vector<ElencoInterventi::Voce> voci;
    // The table name is joined into the SQL text; in this file it is always WkAzioni or TabAzioni.
    // A database error reaches the caller.
    RecordsetPtr rs = glDbVisite->OpenRecordset(
        QStringLiteral("SELECT TbaCodice, TbaDescrizione, TbaColore FROM ") + Tabella + QStringLiteral(" ORDER BY TbaCodice"),
        dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext())
        voci.push_back({ValoreTesto(rs->Fields("TbaCodice").Value(), QString()),
                        ValoreTesto(rs->Fields("TbaDescrizione").Value(), QString()), rs->Fields("TbaColore").Value()});
    rs->Close();
    return voci;
}

ElencoInterventi::ElencoInterventi(const QString &titolo, const QString &titoloFrame, QWidget *parent) : FormBase(parent)
{
    setWindowTitle(titolo);
    Frame1 = new QGroupBox(titoloFrame, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    modelloLista = new QStandardItemModel(0, 3, this);
    modelloCatalogo = new QStandardItemModel(0, 3, this);
    TDBGrid1 = GrigliaInterventi(this, QStringLiteral("TDBGrid1"), modelloLista);
    TDBGrid2 = GrigliaInterventi(Frame1, QStringLiteral("TDBGrid2"), modelloCatalogo);
    // The order matters, because Click tells the buttons apart by their place in cmdCli.
    static const char *const pulsanti[3] = {"&USCITA", "&CONFERMA", "&INTERVENTI"};
    for (size_t i = 0; i < 3; ++i) {
        cmdCli[i] = new QPushButton(QString::fromLatin1(pulsanti[i]), this);
        cmdCli[i]->setObjectName(QStringLiteral("cmdCli%1").arg(i));
        // autoDefault is off, so a focused button does not become the default that Enter presses.
        cmdCli[i]->setAutoDefault(false);
        addButton(cmdCli[i]);
    }
    addControl(TDBGrid1);
    addControl(TDBGrid2);
    // Presses on the catalogue grid reach eventFilter, which sets RigaScelta before the double
    // click adds the row.
    TDBGrid2->viewport()->installEventFilter(this);
    connect(TDBGrid2, &QTableView::doubleClicked, this, [this] { AggiungiDaCatalogo(); });
}

ElencoInterventi::~ElencoInterventi() = default;

void ElencoInterventi::Disponi(QLayout *testa, bool altezzeFisse)
{
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    // Added after the stretch in reverse order, the buttons sit on the right as INTERVENTI,
    // CONFERMA, USCITA.
    for (QPushButton *b : {cmdCli[2], cmdCli[1], cmdCli[0]})
        pulsanti->addWidget(b);
    auto *catalogo = new QVBoxLayout(Frame1);
    catalogo->addWidget(TDBGrid2);
    if (altezzeFisse)
        catalogo->addStretch(1);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(testa);
    // Without fixed heights, the list takes a third of the spare height and the catalogue frame
    // two thirds (stretch 1 and 2); with fixed heights, only the frame stretches.
    tutto->addWidget(TDBGrid1, altezzeFisse ? 0 : 1);
    tutto->addLayout(pulsanti);
    tutto->addWidget(Frame1, altezzeFisse ? 1 : 2);
}

bool ElencoInterventi::CaricaElenco()
{
    // Both tables are read here inside the try so that a table that cannot be read is caught and
    // reported; ContaInterventi then reads them again to fill the grids.
    try {
        glDbVisite->Execute(QStringLiteral("DELETE FROM WkAzioni"));
        RiempiLavoro();
        m_lista = LeggiVociInterventi(QStringLiteral("WkAzioni"));
        m_catalogo = LeggiVociInterventi(QStringLiteral("TabAzioni"));
    } catch (const dao::Error &) {
        MsgBox(QStringLiteral("Database non aggiornato per gli INTERVENTI\nContattare NYRAL sas"), vb::OKOnly);
        glEsito = 1;
        return false;
    }
    ContaInterventi();
    return true;
}

void ElencoInterventi::ContaInterventi()
{
    // What cannot be read shows as it was: the grids follow the tables when they answer.
    try {
        m_lista = LeggiVociInterventi(QStringLiteral("WkAzioni"));
    } catch (const dao::Error &) {
    }
    riempiModello(modelloLista, m_lista, SuggerimentoLista());
    try {
        m_catalogo = LeggiVociInterventi(QStringLiteral("TabAzioni"));
    } catch (const dao::Error &) {
    }
    if (m_catalogo.empty()) {
        MsgBox(MessaggioCatalogoVuoto(), vb::OKOnly);
        glEsito = 1;
    }
    riempiModello(modelloCatalogo, m_catalogo, SuggerimentoCatalogo());
    DopoConteggio();
}

void ElencoInterventi::riempiModello(QStandardItemModel *modello, const std::vector<Voce> &voci,
                                     const QString &suggerimento)
{
    // The model is emptied first, so each call shows exactly the rows of voci; every cell of a row
    // takes the entry's colour and, when there is a hint, the hint as a bold tooltip.
    modello->removeRows(0, modello->rowCount());
    QFont grassetto = font();
    grassetto.setBold(true);
    const QString tip = suggerimento.isEmpty() ? QString() : QStringLiteral("<b>") + suggerimento.toHtmlEscaped() + QStringLiteral("</b>");
    for (const Voce &v : voci) {
        const QColor colore = ColoreVoce(v.colore);
        QList<QStandardItem *> riga;
        for (const QString &testo : {v.codice, v.descrizione,
                                     v.colore.isNull() ? QString() : QString::number(qint64(ValoreNumerico(v.colore).toDouble()))}) {
            auto *item = new QStandardItem(testo);
            item->setForeground(colore);
            if (!tip.isEmpty())
                item->setToolTip(tip);
            riga << item;
        }
        modello->appendRow(riga);
    }
}

// A row outside the catalogue, such as a press on the header or below the last row, clears the
// choice to -1.
void ElencoInterventi::ClicCatalogo(int riga) { RigaScelta = riga >= 0 && riga < modelloCatalogo->rowCount() ? float(riga) : -1.0f; }

void ElencoInterventi::AggiungiDaCatalogo()
{
    // Nothing is added without a pressed catalogue row; the grid's current row, when valid, is
    // preferred to RigaScelta.
    if (RigaScelta < 0 || int(RigaScelta) >= int(m_catalogo.size()))
        return;
    const int riga = TDBGrid2->currentIndex().isValid() ? TDBGrid2->currentIndex().row() : int(RigaScelta);
    if (riga < 0 || riga >= modelloCatalogo->rowCount())
        return;
    const auto cella = [&](int c) { return modelloCatalogo->item(riga, c)->text().trimmed(); };
    const QString colore = cella(2);
    try {
        // The colour cell is turned back into a number, so "255" becomes 255 and an empty cell
        // becomes null; a failed insert is ignored, and the grids are refreshed anyway.
        glDbVisite->Execute(QStringLiteral("INSERT INTO WkAzioni (TbaCodice, TbaDescrizione, TbaColore) VALUES (?, ?, ?)"),
                            {cella(0), cella(1), colore.isEmpty() ? QVariant() : QVariant(colore.toLongLong())});
    } catch (const dao::Error &) {
    }
    ElencoCambiato();
    ContaInterventi();
}

void ElencoInterventi::RiscriviLavoro(const std::vector<Voce> &voci)
{
    // A failure stops the rewrite where it is; the rows already inserted stay, and the grids show
    // them.
    try {
        glDbVisite->Execute(QStringLiteral("DELETE FROM WkAzioni"));
        for (const Voce &v : voci)
            glDbVisite->Execute(QStringLiteral("INSERT INTO WkAzioni (TbaCodice, TbaDescrizione, TbaColore) VALUES (?, ?, ?)"),
                                {v.codice, v.descrizione, v.colore});
    } catch (const dao::Error &) {
    }
    ContaInterventi();
}

// The window closes only when the transaction succeeds; otherwise it stays open.
void ElencoInterventi::Conferma()
{
    // The whole list or nothing: a half-written list would lose interventions.
    if (!EseguiInTransazione([this] { ScriviElenco(); }))
        return;
    done(0);
}

void ElencoInterventi::ApriCatalogo()
{
    // The catalogue may have changed in the editor, so both grids are read again, and an empty
    // catalogue closes this window.
    AggAzion::Esegui(this);
    ContaInterventi();
    chiudiSeEsito();
}

void ElencoInterventi::Click(QAbstractButton *button)
{
    if (button == cmdCli[0])
        done(0);
    else if (button == cmdCli[1])
        Conferma();
    else if (button == cmdCli[2])
        ApriCatalogo();
}

void ElencoInterventi::chiudiSeEsito()
{
    if (glEsito <= 0)
        return;
    // glEsito goes back to 0 before the close so the next window starts without it; the zero-delay
    // timer runs done from the event loop, after the current event.
    glEsito = 0;
    QTimer::singleShot(0, this, [this] { done(0); });
}

bool ElencoInterventi::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        chiudiSeEsito();
    return FormBase::event(e);
}

bool ElencoInterventi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TDBGrid2->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The row is recorded on every press, and the event is then passed on to
        // FormBase::eventFilter.
        const QModelIndex i = TDBGrid2->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        ClicCatalogo(i.isValid() ? i.row() : -1);
    }
    return FormBase::eventFilter(watched, event);
}
