/*
 * Edits the codes of one kind table, named by plTabNome, in a one-column grid. ElencoTipi holds
 * the codes read at load, the edits not yet written, and a trailing empty row where a new code is
 * typed. EditorTipi limits each cell editor to plMaxLen characters. Carica places the window and
 * loads the codes. Pending edits are written by ScriviModifiche when the current row changes, when
 * the focus leaves the grid for another control of the window, before a button acts and before the
 * window closes. While no cell editor is open, Delete removes the current row from the table at
 * once and Escape drops the edits not yet written.
 */
#include "movements/GesTipi.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "movements/AggTipi.h"
#include "output/EsportaCsv.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

// The table's codes as read at load, the edits not yet written and one empty row at the end where
// a new code is typed.
class ElencoTipi : public QAbstractTableModel {
public:
    ElencoTipi(QObject *parent) : QAbstractTableModel(parent) {}

    struct Riga {
        QString letto;    // the code in the table ("" for a row not yet written)
        QString valore;   // the code shown
        // Set for a row added through the trailing empty row and not yet inserted in the table.
        bool nuova = false;
        // A new row, or one whose shown code differs from the code read, still needs writing.
        bool daScrivere() const { return nuova || valore != letto; }
    };

    void carica(std::vector<Riga> righe)
    {
        beginResetModel();
        righe_ = std::move(righe);
        endResetModel();
    }
    // One more than the stored rows, for the entry row: 3 codes give 4 rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(righe_.size()) + 1; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return index.row() < int(righe_.size()) ? righe_[size_t(index.row())].valore : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section != 0)
            return {};
        if (role == Qt::DisplayRole)
            return QStringLiteral("CODICE");
        // Under kRuoloCampoColonna, the header gives the column's field name in the table.
        if (role == kRuoloCampoColonna)
            return QStringLiteral("Codice");
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Every cell is editable, the trailing entry row included.
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // A pasted text may be longer than the field.
        const QString testo = PrimiCaratteri(value.toString(), lunghezza);
        const int r = index.row();
        // Typing in the entry row appends a new row and announces a fresh entry row after it.
        // Empty text there is refused, while an existing row takes any text, empty text too.
        if (r == int(righe_.size())) {
            if (testo.isEmpty())
                return false;
            beginInsertRows({}, r + 1, r + 1);
            righe_.push_back({QString(), testo, true});
            endInsertRows();
            emit dataChanged(index, index);
            return true;
        }
        righe_[size_t(r)].valore = testo;
        emit dataChanged(index, index);
        return true;
    }

    // Writes the changed rows; the first refusal is reported and stops the writing.
    bool scrivi(const QString &tabella)
    {
        for (Riga &riga : righe_) {
            if (!riga.daScrivere())
                continue;
            try {
                // New rows are inserted and changed rows are updated by the code read before. The
                // table name is concatenated into the SQL and is checked only in Carica.
                if (riga.nuova)
                    glDbOperativo->Execute(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (Codice) VALUES (?)"),
                                           {riga.valore});
                else
                    glDbOperativo->Execute(QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET Codice = ? WHERE Codice = ?"),
                                           {riga.valore, riga.letto});
            } catch (const dao::Error &e) {
                errore(e);
                return false;
            }
            // A written row counts as read from now on. After a failure, the rows before it stay
            // written, while it and later rows stay pending.
            riga.letto = riga.valore;
            riga.nuova = false;
        }
        return true;
    }

    // Removes a row from the table at once; a row never written is only dropped.
    void cancella(int r, const QString &tabella)
    {
        if (r < 0 || r >= int(righe_.size()))
            return;
        // A row never written is not in the table, so only the list changes.
        if (!righe_[size_t(r)].nuova) {
            try {
                glDbOperativo->Execute(QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE Codice = ?"),
                                       {righe_[size_t(r)].letto});
            } catch (const dao::Error &e) {
                errore(e);
                // On a refused delete the row stays.
                return;
            }
        }
        beginRemoveRows({}, r, r);
        righe_.erase(righe_.begin() + r);
        endRemoveRows();
    }

    // The edits not yet written are given up.
    void annulla()
    {
        beginResetModel();
        std::vector<Riga> rimaste;
        // New rows are dropped, and every other row shows its read code again.
        for (Riga &riga : righe_)
            if (!riga.nuova)
                rimaste.push_back({riga.letto, riga.letto, false});
        righe_ = std::move(rimaste);
        endResetModel();
    }

    bool modificata() const
    {
        for (const Riga &riga : righe_)
            if (riga.daScrivere())
                return true;
        return false;
    }

    // The maximum length of a code, copied from plMaxLen by Carica.
    int lunghezza = 0;

private:
    static void errore(const dao::Error &e)
    {
        // Shown as "ERRORE: number=description".
        glMessaggio = QStringLiteral("ERRORE: ") + QString::number(e.Number()) + QLatin1Char('=') + e.Description();
        MsgBox(glMessaggio, vb::OKOnly);
    }

    // Holds the codes only; the entry row is not stored.
    std::vector<Riga> righe_;
};

namespace {
// The cell editor takes no more characters than the field holds, typed or pasted.
class EditorTipi : public QStyledItemDelegate {
public:
    // The length is held by reference, so each editor takes plMaxLen as it stands when that editor
    // is created. The referenced field must outlive the delegate. A length of 0 or less sets no
    // limit.
    EditorTipi(const qint16 &lunghezza, QObject *parent) : QStyledItemDelegate(parent), lunghezza_(lunghezza) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *testo = qobject_cast<QLineEdit *>(w); testo && lunghezza_ > 0)
            ImpostaLimiteDigitazione(testo, lunghezza_);
        return w;
    }

private:
    const qint16 &lunghezza_;
};
}

GesTipi::GesTipi(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("GesTipi"));
    setWindowTitle(QStringLiteral("TIPI VARI"));
    auto *tutto = new QVBoxLayout(this);
    m_elenco = new ElencoTipi(this);
    TDBGrid1 = new QTableView(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setModel(m_elenco);
    // The delegate is parented to the grid and reads this window's plMaxLen.
    TDBGrid1->setItemDelegate(new EditorTipi(plMaxLen, TDBGrid1));
    TDBGrid1->horizontalHeader()->hide();
    TDBGrid1->horizontalHeader()->setStretchLastSection(true);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
    tutto->addWidget(TDBGrid1, 1);
    auto *pulsanti = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("&USCITA"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    cmdExcel = new QPushButton(QStringLiteral("Excel"), this);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setToolTip(QStringLiteral("Esporta l'elenco"));
    cmdExcel->setAutoDefault(false);
    pulsanti->addWidget(Command1, 1);
    pulsanti->addWidget(cmdExcel);
    tutto->addLayout(pulsanti);
    // Sizes are given in twips and converted to pixels.
    setMinimumSize(PixelDaTwipsX(3560), PixelDaTwipsY(4800));
    resize(minimumSize());

    addControl(TDBGrid1);
    addButton(Command1, true);
    addButton(cmdExcel);

    // A row is written when the user moves to another one, and when the focus leaves the grid
    // (for another control of this window, not for the cell's editor or a message box).
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &precedente) {
                // Only a move from a valid row writes. The call is queued, so the write runs after
                // the row change completes rather than inside the selection signal.
                if (precedente.isValid())
                    QMetaObject::invokeMethod(this, [this] { ScriviModifiche(); }, Qt::QueuedConnection);
            });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *prima, QWidget *ora) {
        const auto nellaGriglia = [this](QWidget *w) { return w && (w == TDBGrid1 || TDBGrid1->isAncestorOf(w)); };
        // A move from the grid or its editor to a control of this window writes. A move to a
        // message box, to another window or to nothing does not.
        if (nellaGriglia(prima) && ora && !nellaGriglia(ora) && ora->window() == this)
            QMetaObject::invokeMethod(this, [this] { ScriviModifiche(); }, Qt::QueuedConnection);
    });
}

GesTipi::~GesTipi() = default;

// Returns false, after telling the user, when the table cannot be read; the grid then keeps what
// it held.
bool GesTipi::Carica()
{
    m_elenco->lunghezza = plMaxLen;
    if (PlTop != 0) {
        const GeometriaForm g = LeggiGeometria(this);
        // A window past the screen's right edge is moved left to leave a margin of 120: a screen
        // of 1920, a width of 400 and a left of 1700 give 1400.
        if (PlLeft + g.width > glLarghezzaSchermo)
            PlLeft = qint16(glLarghezzaSchermo - g.width - 120);
        ImpostaGeometria(this, PlLeft, PlTop, g.width, g.height);
    } else {
        RipristinaPosizioneForm(this, false, 0, 0, QString());
    }
    glDatiModificati = 0;
    // The title drops the first five characters of plTitolo.
    setWindowTitle(QStringLiteral("  ") + plTitolo.mid(5));
    int errore = 0;
    try {
        // Only the kind tables: the name is part of the SQL.
        if (!AggTipi::TabellaDiTipi(plTabNome) || !glDbOperativo)
            dao::raise(dao::errObjectInvalid);
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM ") + plTabNome + QStringLiteral(" ORDER BY Codice"),
                                                       dao::dbOpenSnapshot);
        std::vector<ElencoTipi::Riga> righe;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString codice = rs->Fields("Codice").Value().toString();
            righe.push_back({codice, codice, false});
        }
        rs->Close();
        m_elenco->carica(std::move(righe));
    } catch (const dao::Error &e) {
        errore = e.Number();
    }
    if (errore != 0) {
        MsgBox(QStringLiteral("ERRORE IN APERTURA TABELLA '") + plTabNome + QLatin1Char('\''), vb::OKOnly);
        return false;
    }
    return true;
}

// Returns true when there is nothing to write or a write is already running, and false when a
// write is refused.
bool GesTipi::ScriviModifiche()
{
    // A message box of a write turns the event loop: the focus moves it causes write nothing more.
    if (m_scrittura || !m_elenco->modificata())
        return true;
    m_scrittura = true;
    const bool riuscita = m_elenco->scrivi(plTabNome);
    m_scrittura = false;
    return riuscita;
}

// True while a cell editor has the focus, that is, a child of the grid other than the grid itself.
bool GesTipi::inModifica() const
{
    QWidget *f = QApplication::focusWidget();
    return f && f != TDBGrid1 && TDBGrid1->isAncestorOf(f);
}

void GesTipi::CancellaRigaCorrente()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    // On the entry row, cancella finds no stored row and does nothing.
    if (corrente.isValid())
        m_elenco->cancella(corrente.row(), plTabNome);
}

bool GesTipi::eventFilter(QObject *watched, QEvent *event)
{
    // Keys are taken only while no cell editor is open, so Delete and Escape keep their usual
    // editing meaning inside a cell.
    if (watched == TDBGrid1 && event->type() == QEvent::KeyPress && !inModifica()) {
        const int tasto = static_cast<QKeyEvent *>(event)->key();
        if (tasto == Qt::Key_Delete) {
            CancellaRigaCorrente();
            return true;
        }
        if (tasto == Qt::Key_Escape && m_elenco->modificata()) {
            // Example: three written codes, two new ones and the entry row make 6 rows. From row
            // 4, Escape leaves 4 rows, and the current row becomes 3, the entry row.
            const int riga = TDBGrid1->currentIndex().row();
            m_elenco->annulla();
            TDBGrid1->setCurrentIndex(m_elenco->index(std::min(riga, m_elenco->rowCount() - 1), 0));
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

void GesTipi::Click(QAbstractButton *button)
{
    // A refused write stops the button: the window stays open and no export runs.
    if (!ScriviModifiche())
        return;
    if (button == Command1) {
        done(QDialog::Rejected);
    } else if (button == cmdExcel) {
        try {
            // The export reads the table again, so it holds only what has been written.
            RecordsetPtr rs = glDbOperativo->OpenRecordset(
                QStringLiteral("SELECT * FROM ") + plTabNome + QStringLiteral(" ORDER BY Codice"), dao::dbOpenSnapshot);
            EsportaGrigliaDati(TDBGrid1, *rs, plTabNome);
        } catch (const dao::Error &e) {
            MsgBox(QStringLiteral("ERRORE: ") + QString::number(e.Number()) + QLatin1Char('=') + e.Description(), vb::OKOnly);
        }
    }
}

void GesTipi::done(int result)
{
    // Edits not yet written are written first; one that is refused keeps the window open.
    if (inModifica())
        TDBGrid1->setFocus(Qt::OtherFocusReason);
    if (!ScriviModifiche())
        return;
    FormBase::done(result);
}
