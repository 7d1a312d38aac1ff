/*
 * Runs the client pick list. cerca fills a six-column grid model with the clients that match a
 * text and copies the first match into glCliente. DimensionaLista then sizes and places the
 * window, in twips, around the rows found. Predefinita makes one instance and registers it with
 * the shell, so entry windows can show it at a screen position. Mostra calls Attiva and runs the
 * window modally: a double click or Return picks the current row through ScegliCliente, while the
 * button, reject or closing go through Uscita, which clears glCliente. Header presses re-run the
 * last text with a new sort column and button.
 */
#include "dialogs/ListaCli.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "dialogs/RicercaClienti.h"
#include "platform/KeyCodes.h"
#include "platform/Modal.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

constexpr int kColonne = 6;
// A code cell with this value is taken as the choice but is not read through LeggiCliente.
constexpr qint32 kNessunCliente = 999999999;

// Twips to pixels, rounded: 1500 twips at 15 twips per pixel give 100 pixels; tw goes the other
// way.
int px(qint32 twips, double perPixel) { return qRound(twips / perPixel); }
qint32 tw(int pixel, double perPixel) { return qRound(pixel * perPixel); }

// The numeric value of a code cell: its leading digits (0 for none).
qint32 valoreCodice(const QString &testo)
{
    // Trimming matters because the grid's code text is made by RiempiSpazi with width 9. " 123x"
    // gives 123; "abc" or " " gives 0.
    const QString t = testo.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

// A null field becomes an empty text.
QString testoDi(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

ListaCli *ListaCli::Predefinita()
{
    // QPointer turns null if the window is destroyed, so the next call builds and registers a new
    // one.
    static QPointer<ListaCli> istanza;
    if (!istanza) {
        istanza = new ListaCli();
        FormCaricato(istanza);
        // The entry windows place and show the list through the shell.
        ImpostaMostraListaClienti([](qint32 x, qint32 y) {
            // The callback goes back through Predefinita rather than keeping a pointer, so it
            // reaches whichever instance is current.
            ListaCli *l = ListaCli::Predefinita();
            l->plPosX = x;
            l->plPosY = y;
            l->Mostra(glFormChiamante);
        });
    }
    return istanza;
}

ListaCli::ListaCli(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("ListaCli"));
    // Kept true until the constructor ends, so the current-cell handler does nothing while the
    // window is built.
    occupato_ = true;
    Label1 = new QLabel(this);
    Grid1 = new QTableView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    modello = new QStandardItemModel(0, kColonne, this);
    const char *const titoli[kColonne] = {"Codice", "Nominativo", "Indirizzo", "Località", "Sqd", "Ch"};
    // Widths in twips, turned into pixels by px for each column.
    const qint32 larghezze[kColonne] = {900, 3700, 3300, 3300, 400, 280};
    for (int c = 0; c < kColonne; ++c)
        modello->setHorizontalHeaderItem(c, new QStandardItem(QString::fromUtf8(titoli[c])));
    Grid1->setModel(modello);
    Grid1->verticalHeader()->hide();
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Header presses are taken by the event filter instead, which also tells the mouse buttons
    // apart.
    Grid1->horizontalHeader()->setSectionsClickable(false);
    for (int c = 0; c < kColonne; ++c)
        Grid1->setColumnWidth(c, px(larghezze[c], TwipsPerPixelX()));
    Grid1->horizontalHeader()->viewport()->installEventFilter(this);

    chkClose = new QCheckBox(QStringLiteral("Anche chiusi"), this);
    Command1 = new QPushButton(QStringLiteral("&USCITA"), this);
    addControl(Grid1);
    addControl(chkClose);
    addButton(Command1, true);

    connect(Command1, &QPushButton::clicked, this, &ListaCli::Uscita);
    connect(chkClose, &QCheckBox::clicked, this, &ListaCli::chkCloseClick);
    connect(Grid1, &QTableView::doubleClicked, this, [this] { ScegliCliente(); });
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &attuale) {
                // Any move to another column snaps back to column 0 of the same row, so the
                // current cell is the code cell. occupato_ stops the nested currentChanged that
                // setCurrentIndex raises.
                if (!attuale.isValid() || attuale.column() == 0 || !Grid1->isVisible() || occupato_)
                    return;
                occupato_ = true;
                Grid1->setCurrentIndex(modello->index(attuale.row(), 0));
                occupato_ = false;
            });

    setWindowTitle(QStringLiteral("  Elenco Clienti: selezione"));
    resize(px(12320, TwipsPerPixelX()), px(4000, TwipsPerPixelY()));
    const GeometriaForm g = LeggiGeometria(this);
    // The frame's height, outer minus inner, which DimensionaLista adds back to get the outer
    // height.
    altezzaCornice_ = g.height - g.innerHeight;
    occupato_ = false;
}

ListaCli::~ListaCli() = default;

int ListaCli::CercaNomi(QString Nome)
{
    // Blank text returns 0 without a query and leaves the grid as it was.
    if (Nome.trimmed().isEmpty())
        return 0;
    MouseAttesa();
    // Everything from " >" on is dropped: "Rossi >2" searches "Rossi".
    const qsizetype segno = Nome.indexOf(QStringLiteral(" >"));
    if (segno >= 0)
        Nome = Nome.left(segno);
    const int n = cerca(Nome);
    MouseNormale();
    return n;
}

int ListaCli::cerca(const QString &testo)
{
    // A placeholder row holding a space keeps one row in the grid when nothing is found. Its code
    // reads as 0, so ScegliCliente does not accept it. It is removed once a real row follows it.
    modello->setRowCount(0);
    modello->insertRow(0);
    modello->setItem(0, 0, new QStandardItem(QStringLiteral(" ")));
    ultimoTesto_ = testo;

    // The query depends on the text, plOptimistic, the closed-clients box and the last header
    // press.
    const QueryClienti q = QueryListaNomi(testo, plOptimistic, chkClose->isChecked(), colonnaOrdine_,
                                          pulsanteOrdine_);
    glSql = q.testo();
    int conta = 0;
    try {
        // A missing database is thrown as a dao::Error, so it ends like a refused query: nothing
        // listed.
        if (!glDbOperativo)
            throw dao::Error(dao::errReserved, QStringLiteral("database non aperto"));
        glRsElencoClienti = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot, q.parametri);
        RecordsetPtr &rs = glRsElencoClienti;
        while (!rs->Eof()) {
            ++conta;
            const QVariant codice = rs->Fields(QStringLiteral("CliCodice")).Value();
            const QString ragsoc = testoDi(rs->Fields(QStringLiteral("CliRagsoc")).Value());
            const QVariant estesa = rs->Fields(QStringLiteral("CliRagsocEstesa")).Value();
            const QVariant indirizzo = rs->Fields(QStringLiteral("CliIndirizzo")).Value();
            const QVariant localita = rs->Fields(QStringLiteral("CliLocalita")).Value();
            // Only the first record goes into glCliente, so a caller with one match needs no
            // window.
            if (conta == 1) {
                glCliente.CliCodice = codice.toInt();
                glCliente.CliRagsoc = ragsoc;
                glCliente.CliRagsocEstesa = testoDi(estesa);
                glCliente.CliIndirizzo = testoDi(indirizzo);
                glCliente.CliLocalita = testoDi(localita);
                glCliente.CliAbbinamento = rs->Fields(QStringLiteral("CliAbbinamento")).Value().toInt();
                glCliente.Nominativo = NominativoDi(ragsoc, testoDi(estesa));
            }
            QList<QStandardItem *> riga;
            // Sqd shows the extended name, right-aligned; Ch shows X for category ZZZZZ.
            riga << new QStandardItem(RiempiSpazi(codice.toString(), 9)) << new QStandardItem(ragsoc)
                 << new QStandardItem(ValoreTesto(indirizzo, QStringLiteral(" ")))
                 << new QStandardItem(ValoreTesto(localita, QStringLiteral(" ")))
                 << new QStandardItem(ValoreTesto(estesa, QStringLiteral(" ")))
                 << new QStandardItem(testoDi(rs->Fields(QStringLiteral("CliCategoria")).Value()) == QStringLiteral("ZZZZZ")
                                          ? QStringLiteral("X") : QString());
            riga[4]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            riga[5]->setTextAlignment(Qt::AlignCenter);
            modello->appendRow(riga);
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Error &) {
        // A refused query lists nothing; the caller reports the empty result.
    }
    // Released here too when an error skipped Close.
    glRsElencoClienti.reset();
    // With a real row appended the count is at least 2, and the placeholder at row 0 goes.
    if (modello->rowCount() >= 2)
        modello->removeRow(0);
    return conta;
}

QString ListaCli::codiceRiga(int riga) const
{
    // riga counts from 1, so row 1 is model row 0; a row out of range gives an empty text.
    const QStandardItem *it = modello->item(riga - 1, 0);
    return it ? it->text() : QString();
}

void ListaCli::PulisciCliente()
{
    glCliente.CliCodice = 0;
    glCliente.CliRagsoc = QString();
    glCliente.CliRagsocEstesa = QString();
    glCliente.CliIndirizzo = QString();
    glCliente.CliLocalita = QString();
    glCliente.Nominativo.clear();
}

void ListaCli::ScegliCliente()
{
    PulisciCliente();
    occupato_ = true;
    // With no current cell, the first row is taken.
    const int riga = Grid1->currentIndex().isValid() ? Grid1->currentIndex().row() : 0;
    Grid1->setCurrentIndex(modello->index(riga, 0));
    const qint32 codice = valoreCodice(codiceRiga(riga + 1));
    // A zero code, such as the placeholder's, returns with glCliente cleared and the window still
    // open.
    if (codice == 0)
        return;
    glCliente.CliCodice = codice;
    if (codice != kNessunCliente)
        LeggiCliente(codice);
    occupato_ = false;
    done(1);
}

void ListaCli::AzzeraStato()
{
    // Forgetting the applied sort makes the next header press re-query even if it repeats the last
    // one.
    colonnaApplicata_ = 0;
    pulsanteApplicato_ = 0;
}

void ListaCli::IntestazionePremuta(int colonna, int pulsante)
{
    if (colonna < 0 || colonna >= kColonne)
        return;
    colonnaOrdine_ = colonna;
    pulsanteOrdine_ = pulsante;
    // Column 0 only records the order for the next search; it does not re-query.
    if (colonna == 0)
        return;
    // The same column and button as last applied do nothing: a left press on Nominativo twice
    // queries once.
    if (colonna == colonnaApplicata_ && pulsante == pulsanteApplicato_)
        return;
    colonnaApplicata_ = colonna;
    pulsanteApplicato_ = pulsante;
    cerca(ultimoTesto_);
    DimensionaLista();
}

void ListaCli::chkCloseClick()
{
    // The first click after a caller sets glListaClientiAttiva to false only marks the list
    // active; later clicks re-run the last text.
    if (glListaClientiAttiva) {
        cerca(ultimoTesto_);
        DimensionaLista();
    }
    glListaClientiAttiva = true;
}

void ListaCli::DimensionaLista()
{
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // Without a stored screen size, the measured one plus 120 twips is used.
    const qint32 schermoX = glLarghezzaSchermo > 0 ? glLarghezzaSchermo : LarghezzaSchermo() + 120;
    const qint32 schermoY = glAltezzaSchermo > 0 ? glAltezzaSchermo : AltezzaSchermo() + 120;
    const qint32 altezzaEtichetta = Label1->text().isEmpty() ? 0 : tw(Label1->sizeHint().height(), ty);
    // Rows found (at least 1) plus the header. Beyond 40 it is capped at 34 on screens under 13000
    // twips, else 40: 50 found gives 51, then 40 on a wide screen.
    int righe = qMax(modello->rowCount(), 1) + 1;  // the header and one row at least, found or not
    if (righe > 40)
        righe = schermoX < 13000 ? 34 : 40;
    const qint32 altezzaRiga = tw(Grid1->verticalHeader()->defaultSectionSize(), ty);
    // Each row's height plus 3 twips, plus 50. Rows of 240 twips and 11 grid rows give 243 × 11 +
    // 50 = 2723.
    qint32 altezzaGriglia = (3 * 1 + altezzaRiga) * righe + 50;
    if (schermoX < 13000)
        altezzaGriglia += altezzaRiga + 20;
    const qint32 altezzaPulsante = tw(Command1->sizeHint().height(), ty);
    qint32 interna = altezzaGriglia + altezzaEtichetta + altezzaPulsante + 20;
    // A window that would run past the screen's bottom from plPosY is lifted to end 210 twips
    // above it.
    if (interna >= schermoY - plPosY)
        plPosY = schermoY - interna - 210;
    // Taller than the screen: it starts at the top and the inner height shrinks to the screen's
    // less 220.
    if (interna >= schermoY) {
        plPosY = 0;
        interna = schermoY - 220;
    }
    // plTitolo serves one showing only; the next showing reverts to the default title.
    setWindowTitle(plTitolo.isEmpty() ? QStringLiteral("  Elenco Clienti: selezione") : plTitolo);
    plTitolo.clear();
    const qint32 altezza = altezzaCornice_ + interna + 40;
    const qint32 larghezza = qMin(schermoX - 40, qint32(12320));
    qint32 left = plPosX;
    // Shifted left so the right edge ends 30 twips inside the screen.
    if (left + larghezza > schermoX)
        left = schermoX - larghezza - 30;
    ImpostaGeometria(this, left, plPosY, larghezza, altezza);

    const qint32 internaX = tw(width(), tx);
    const qint32 internaY = tw(height(), ty);
    Label1->setGeometry(0, 0, px(internaX, tx), px(altezzaEtichetta, ty));
    Label1->setVisible(altezzaEtichetta > 0);
    Grid1->setGeometry(0, px(altezzaEtichetta + 10, ty), px(internaX - 40, tx), px(altezzaGriglia, ty));
    // The box keeps its caption whole beside the button, in the button's row.
    const qint32 sinistraPulsante = qMax<qint32>(1350, tw(chkClose->sizeHint().width(), tx) + 20);
    const qint32 topPulsante = internaY - altezzaPulsante - 20;
    Command1->setGeometry(px(sinistraPulsante, tx), px(topPulsante, ty),
                          px(internaX - sinistraPulsante - 20, tx), px(altezzaPulsante, ty));
    chkClose->setGeometry(0, Command1->y() + (Command1->height() - chkClose->sizeHint().height()) / 2,
                          px(sinistraPulsante - 20, tx), chkClose->sizeHint().height());
}

void ListaCli::Attiva()
{
    AzzeraStato();
    DimensionaLista();
    if (plRiga == 0)
        plRiga = 1;
    // plRiga counts from 1 and is clamped to the rows found: plRiga 5 with 3 rows selects row 3.
    const int riga = qMin(int(plRiga), modello->rowCount()) - 1;
    if (riga >= 0) {
        occupato_ = true;
        Grid1->setCurrentIndex(modello->index(riga, 0));
        Grid1->selectRow(riga);
        occupato_ = false;
    }
    glListaClientiAttiva = true;
    Grid1->setFocus();
}

void ListaCli::Mostra(QWidget *owner)
{
    Attiva();
    EseguiModale(this, owner);
}

void ListaCli::Uscita()
{
    PulisciCliente();
    done(0);
}

void ListaCli::reject() { Uscita(); }

void ListaCli::closeEvent(QCloseEvent *event)
{
    // Never unloaded during the run: closing is leaving without a choice.
    event->ignore();
    Uscita();
}

void ListaCli::KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    // Zeroing keyCode keeps Return from being handled again after the choice.
    if (keyCode == vbKey::Return && focusedControl() == Grid1) {
        keyCode = 0;
        ScegliCliente();
    }
}

void ListaCli::changeEvent(QEvent *event)
{
    FormBase::changeEvent(event);
    // Losing activation forgets the applied sort and clears the label.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        AzzeraStato();
        Label1->clear();
    }
}

bool ListaCli::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid1->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(event);
        const QPoint p = Grid1->horizontalHeader()->viewport()->mapTo(Grid1, m->position().toPoint());
        if (IntestazioneGrigliaCliccata(Grid1, p.x(), p.y())) {
            // Buttons map to 1 left, 2 right and 4 for any other.
            const int pulsante = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4;
            IntestazionePremuta(gmColonnaMouse, pulsante);
        }
        // Every press on the header is consumed, so the header view never handles it itself.
        return true;
    }
    return FormBase::eventFilter(watched, event);
}
