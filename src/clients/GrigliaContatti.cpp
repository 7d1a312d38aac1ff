/*
 * Shows and edits one owner's contact rows. ModelloContatti holds the rows of the given table
 * whose TelCliente is the owner's code, each with its rowid, and ends in a blank row marked "*"
 * where a new contact is typed. Each accepted edit of type or value is written to the table at
 * once by ScriviRiga, under the code the owner callback gives at that moment. A type missing from
 * the types table is refused, reported once the commit is over, and reopened for correction.
 * GrigliaContatti adds the type drop-down, Enter moving down a row, Delete of a selected row, and
 * sorting by a click on a header.
 */
#include "clients/GrigliaContatti.h"

#include "clients/FinestreAnagrafiche.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <optional>
#include <utility>

namespace {

// Field names by column. Sorting uses only entries 1 and 2, because Carica turns every other
// column number into 1.
const char *kCampiContatti[3] = {"TelCliente", "TelTipo", "TelNumero"};

// The type column edits with a drop-down of the type codes, in which a code can also be typed.
class DelegatoTipo : public QStyledItemDelegate {
public:
    DelegatoTipo(GrigliaContatti *griglia) : QStyledItemDelegate(griglia), griglia_(griglia) {}
    // The list holds the codes from the grid's last CaricaTipi. NoInsert keeps a typed code out of
    // the list; setData checks it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(griglia_->tipi());
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setEditText(index.data(Qt::EditRole).toString());
    }
    // Writes to the model only when the text changed, so leaving a cell untouched causes no write
    // and no type check.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString testo = static_cast<QComboBox *>(editor)->currentText();
        if (testo != index.data(Qt::EditRole).toString())
            model->setData(index, testo, Qt::EditRole);
    }

private:
    GrigliaContatti *griglia_;
};

} // namespace

ModelloContatti::ModelloContatti(const QString &Tabella, const QString &TabellaTipi, const QString &NomeTipo,
                                 QObject *parent)
    : QAbstractTableModel(parent), tabella_(Tabella), tabellaTipi_(TabellaTipi), nomeTipo_(NomeTipo)
{
    // The model starts with the blank row (rowid 0) that takes a new contact.
    righe_.push_back({});
}

int ModelloContatti::rowCount(const QModelIndex &p) const { return p.isValid() ? 0 : int(righe_.size()); }
int ModelloContatti::columnCount(const QModelIndex &p) const { return p.isValid() ? 0 : 3; }

QVariant ModelloContatti::data(const QModelIndex &i, int role) const
{
    if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Riga &r = righe_[size_t(i.row())];
    const QVariant &v = i.column() == 0 ? r.cliente : i.column() == 1 ? r.tipo : r.numero;
    // Null fields show as empty text.
    return v.isNull() ? QVariant(QString()) : QVariant(ValoreTesto(v, QString()));
}

QVariant ModelloContatti::headerData(int s, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Only the last row's selector shows *, the mark of the row for new contacts.
    if (o == Qt::Vertical)
        return s == int(righe_.size()) - 1 ? QStringLiteral("*") : QString();
    static const char *titoli[3] = {"Cliente", "Tipo", "Numero/Valore"};
    return s >= 0 && s < 3 ? QString::fromLatin1(titoli[s]) : QVariant();
}

Qt::ItemFlags ModelloContatti::flags(const QModelIndex &i) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The owner column, hidden in the grid, is not editable.
    if (i.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QString ModelloContatti::sorgente() const
{
    // The same query and order as Ricarica, but with the owner code written into the text instead
    // of bound.
    return QStringLiteral("SELECT * FROM ") + tabella_ + QStringLiteral(" WHERE TelCliente = ") +
           QString::number(codice_) + QStringLiteral(" ORDER BY ") + QString::fromLatin1(kCampiContatti[colonna_]) +
           (crescente_ ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

void ModelloContatti::Carica(qint32 Proprietario, int Colonna, bool Crescente)
{
    codice_ = Proprietario;
    // Column 2 sorts by value; any other number sorts by type, so Colonna 0 orders on TelTipo.
    colonna_ = Colonna == 2 ? 2 : 1;
    crescente_ = Crescente;
    Ricarica();
}

void ModelloContatti::Ricarica()
{
    beginResetModel();
    righe_.clear();
    try {
        // The sort column comes from a fixed list; the owner is bound.
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT rowid AS Riga, TelCliente, TelTipo, TelNumero FROM ") + tabella_ +
                QStringLiteral(" WHERE TelCliente = ? ORDER BY ") + QString::fromLatin1(kCampiContatti[colonna_]) +
                (crescente_ ? QStringLiteral(" ASC") : QStringLiteral(" DESC")),
            dao::dbOpenSnapshot, {codice_});
        while (!rs->Eof()) {
            righe_.push_back({rs->Fields("Riga").Value().toLongLong(), rs->Fields("TelCliente").Value(),
                              rs->Fields("TelTipo").Value(), rs->Fields("TelNumero").Value()});
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical);
    }
    // Added after a failed read too, so the grid always has a row to type a new contact in.
    righe_.push_back({});
    endResetModel();
}

bool ModelloContatti::setData(const QModelIndex &i, const QVariant &v, int role)
{
    if (!i.isValid() || role != Qt::EditRole || i.column() == 0)
        return false;
    QString testo = v.toString();
    // Only the type is trimmed; the value is stored as typed.
    if (i.column() == 1)
        testo = testo.trimmed();
    // The edit goes into a copy, and the stored row changes only after a successful write. A
    // refusal or a failed write therefore leaves the old values on screen.
    Riga riga = righe_[size_t(i.row())];
    (i.column() == 1 ? riga.tipo : riga.numero) = testo;
    // A row is written only with a type of the type table: a new type is checked, and a value
    // typed in a row that has no type yet is refused the same way.
    const QString tipo = riga.tipo.isNull() ? QString() : ValoreTesto(riga.tipo, QString()).trimmed();
    // The check runs when the type is edited, or when a value goes into a row with a blank type.
    // Typing a number in the new row before its type gives the message with nothing between the
    // quotes.
    if ((i.column() == 1 || tipo.isEmpty()) && !TipoEsistente(tipo)) {
        // Emitted at once, so the grid closes the editor without moving on. The message waits
        // until the commit is over, and then tipoDaCorreggere reopens the type cell.
        emit tipoRifiutato(i.row());
        DopoIlCommit(this, [this, riga = i.row(), testo = nomeTipo_ + QStringLiteral("  '") + tipo +
                                                       QStringLiteral("'  inesistente")] {
            MsgBox(testo, vb::OKOnly);
            emit tipoDaCorreggere(riga);
        });
        return false;
    }
    if (const std::optional<dao::Error> errore = ScriviRiga(riga)) {
        DopoIlCommit(this, [this, numero = errore->Number(), descrizione = errore->Description()] {
            ErroreScritturaAnagrafe(numero, descrizione);
            Ricarica();
        });
        return false;
    }
    // Read before the row is replaced: a rowid of 0 means the blank last row has just been stored.
    const bool nuova = righe_[size_t(i.row())].rowid == 0;
    righe_[size_t(i.row())] = riga;
    emit dataChanged(index(i.row(), 0), index(i.row(), 2));
    if (nuova) {
        const int fine = int(righe_.size());
        // A fresh blank row follows it. Selectors 0 to fine are refreshed, so the * moves from the
        // stored row to the new last one.
        beginInsertRows({}, fine, fine);
        righe_.push_back({});
        endInsertRows();
        emit headerDataChanged(Qt::Vertical, 0, fine);
    }
    return true;
}

bool ModelloContatti::TipoEsistente(const QString &Tipo) const
{
    // An empty type is never valid and costs no query; a query error also counts as a missing
    // type.
    if (Tipo.isEmpty())
        return false;
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT Codice FROM ") + tabellaTipi_ +
                                                           QStringLiteral(" WHERE Codice = ?"),
                                                       dao::dbOpenForwardOnly, {Tipo});
        const bool trovato = !rs->Eof();
        rs->Close();
        return trovato;
    } catch (const dao::Error &) {
        return false;
    }
}

std::optional<dao::Error> ModelloContatti::ScriviRiga(Riga &riga)
{
    // The owner is the code the card holds at this moment.
    const qint32 proprietario = proprietario_ ? proprietario_() : codice_;
    riga.cliente = proprietario;
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(tabella_, dao::dbOpenTable);
        // A rowid of 0 adds a record; any other rowid positions on that record and edits it.
        if (riga.rowid == 0) {
            rs->AddNew();
        } else {
            rs->SetBookmark(riga.rowid);
            rs->Edit();
        }
        rs->Fields("TelCliente").SetValue(riga.cliente);
        rs->Fields("TelTipo").SetValue(riga.tipo);
        rs->Fields("TelNumero").SetValue(riga.numero);
        rs->Update();
        if (riga.rowid == 0)
            riga.rowid = rs->LastModified().toLongLong();
        rs->Close();
        return std::nullopt;
    } catch (const dao::Error &e) {
        // The error is returned rather than thrown, so setData can report it after the commit.
        return e;
    }
}

bool ModelloContatti::CancellaRiga(int r)
{
    // A row out of range, or the blank last row, is not deleted and gives false.
    if (r < 0 || r >= int(righe_.size()) || righe_[size_t(r)].rowid == 0)
        return false;
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(tabella_, dao::dbOpenTable);
        rs->SetBookmark(righe_[size_t(r)].rowid);
        rs->Delete();
        rs->Close();
    } catch (const dao::Error &e) {
        // Reported and reloaded on failure; the model drops the row only after the delete
        // succeeded.
        ErroreScritturaAnagrafe(e.Number(), e.Description());
        Ricarica();
        return false;
    }
    beginRemoveRows({}, r, r);
    righe_.erase(righe_.begin() + r);
    endRemoveRows();
    return true;
}

GrigliaContatti::GrigliaContatti(const QString &Tabella, const QString &TabellaTipi, const QString &NomeTipo,
                                 QWidget *parent)
    : QTableView(parent), tabellaTipi_(TabellaTipi)
{
    modello_ = new ModelloContatti(Tabella, TabellaTipi, NomeTipo, this);
    setModel(modello_);
    setItemDelegateForColumn(1, new DelegatoTipo(this));
    setColumnHidden(0, true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any key opens the cell's editor, so typing starts an edit without a double click.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setVisible(true);  // the row selectors
    // The type column as wide as its codes; the value takes the rest of the grid, so both stay in
    // view; rows one text line high, so that a low grid still lists a few.
    const int carattere = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    setColumnWidth(1, carattere * 20);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->viewport()->installEventFilter(this);
    // A type refused while the user edits: the editor closes without moving on, and once the
    // message has been answered the edit goes on in the row's type cell.
    connect(modello_, &ModelloContatti::tipoRifiutato, this, [this](int riga) {
        // Recorded only while an editor is open: tipoRifiutato_ steers closeEditor, and
        // daCorreggere_ steers the reopening.
        if (state() == QAbstractItemView::EditingState) {
            tipoRifiutato_ = riga;
            daCorreggere_ = riga;
        }
    });
    connect(modello_, &ModelloContatti::tipoDaCorreggere, this, [this](int riga) {
        // Only the latest refusal is reopened, and only once, because the exchange clears the
        // mark. A row beyond a list that a reload has shortened is ignored.
        if (std::exchange(daCorreggere_, -1) != riga || riga >= modello_->rowCount())
            return;
        const QModelIndex tipo = modello_->index(riga, 1);
        setCurrentIndex(tipo);
        scrollTo(tipo);
        edit(tipo);
    });
}

GrigliaContatti::~GrigliaContatti() = default;

void GrigliaContatti::ImpostaProprietario(std::function<qint32()> proprietario)
{
    modello_->ImpostaProprietario(std::move(proprietario));
}

void GrigliaContatti::Carica(qint32 Proprietario)
{
    // The types are read before the rows, so the drop-down lists the current codes; the rows start
    // sorted by type, ascending.
    CaricaTipi();
    modello_->Carica(Proprietario, 1, true);
    // Another person's rows start at their own top left, not where the last one was scrolled to.
    scrollToTop();
    horizontalScrollBar()->setValue(0);
}

void GrigliaContatti::Ordina(int Colonna, bool Crescente)
{
    // Only the type and value columns sort. The hidden owner column and a release outside every
    // column (columnAt gives -1) are ignored.
    if (Colonna != 1 && Colonna != 2)
        return;
    modello_->Carica(modello_->proprietario(), Colonna, Crescente);
}

void GrigliaContatti::CaricaTipi()
{
    tipi_.clear();
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT Codice FROM ") + tabellaTipi_ +
                                                           QStringLiteral(" ORDER BY Codice"),
                                                       dao::dbOpenSnapshot);
        while (!rs->Eof()) {
            tipi_ << ValoreTesto(rs->Fields("Codice").Value(), QString());
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Error &e) {
        // A failed read is reported, and the list keeps the codes read up to then.
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical);
    }
}

void GrigliaContatti::Giu()
{
    const QModelIndex attuale = currentIndex();
    // On the last row the cursor stays put; otherwise it goes one row down in the same column.
    if (!attuale.isValid() || attuale.row() + 1 >= modello_->rowCount())
        return;
    setCurrentIndex(modello_->index(attuale.row() + 1, attuale.column()));
}

void GrigliaContatti::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Giu();
        return;
    }
    // Delete removes a row only when the whole row is selected through its selector; any other
    // Delete goes to the default handling.
    if (event->key() == Qt::Key_Delete && selectionModel()->isRowSelected(currentIndex().row(), {})) {
        modello_->CancellaRiga(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

// The card's Enter moves the focus on while the delegate's own commit and close after Enter are
// still queued: the focus change commits and closes the editor first, and an editor closed
// already is neither committed nor closed, nor moved on from, a second time.
void GrigliaContatti::commitData(QWidget *editor)
{
    // An editor that is already hidden was committed by the focus change and is not committed
    // again.
    if (editor && !editor->isHidden())
        QTableView::commitData(editor);
}

void GrigliaContatti::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!editor || editor->isHidden())
        return;
    // After a refusal the editor closes with NoHint, so the view does not move to another cell;
    // the mark is cleared for the next edit.
    if (std::exchange(tipoRifiutato_, -1) >= 0) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    QTableView::closeEditor(editor, hint);
    // Enter in an editor ends the edit the same way: on to the next row.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        Giu();
}

void GrigliaContatti::RilascioMouse(Qt::MouseButton pulsante, const QPoint &punto)
{
    // A release sorts only when IntestazioneCliccata accepts the point.
    if (!IntestazioneCliccata(this, punto.x(), punto.y()))
        return;
    const int colonna = columnAt(punto.x() - viewport()->x());
    // The left button sorts ascending; any other button sorts descending.
    Ordina(colonna, pulsante == Qt::LeftButton);
}

bool GrigliaContatti::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(event);
        // The point is mapped from the header viewport into the grid's own coordinates before
        // RilascioMouse uses it. The event still goes on to the default handling.
        RilascioMouse(m->button(), horizontalHeader()->viewport()->mapTo(this, m->position().toPoint()));
    }
    return QTableView::eventFilter(watched, event);
}
