/*
 * A window that shows one table of the operating database, read through the query origine_, as an
 * editable grid with one column per Colonna. Rileggi fills the model from a dynaset, keeping each
 * field's raw text under kRuoloValore and its shown form from TestoCella, and ends with an empty
 * row for adding records. Each committed cell edit reaches CellaCambiata, which checks it with
 * ControllaCella and writes that one field at once, finding the record by its grid row through
 * SetAbsolutePosition. The Delete key removes rows selected whole. caricando_ keeps the window's
 * own writes to the model from counting as edits, and Form_Unload runs once, from close or the
 * destructor, saving the main window's size and closing the recordset.
 */
#include "remittances/TabellaDistinte.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The role that holds a cell's stored value as text. The display role holds TestoCella's form, and
// the editor works only on the stored value.
constexpr int kRuoloValore = Qt::UserRole + 7;

// A cell editor that takes no more characters than the column holds.
class EditorCella : public QStyledItemDelegate {
public:
    // caratteri holds one character limit per column, indexed by the column number.
    EditorCella(std::vector<int> caratteri, QObject *parent)
        : QStyledItemDelegate(parent), caratteri_(std::move(caratteri)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *e = new QLineEdit(parent);
        ImpostaLimiteDigitazione(e, caratteri_[size_t(index.column())]);
        e->setFrame(false);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(kRuoloValore).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writing the stored role makes the model emit itemChanged, which is how a finished edit
        // reaches CellaCambiata.
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), kRuoloValore);
    }

private:
    std::vector<int> caratteri_;
};

} // namespace

TabellaDistinte::TabellaDistinte(const QString &nome, const QString &titolo, const QString &origine,
                                 const QString &errore, std::vector<Colonna> colonne, QWidget *parent)
    : FormBase(parent), origine_(origine), errore_(errore), colonne_(std::move(colonne))
{
    setObjectName(nome);
    setWindowTitle(titolo);
    modello = new QStandardItemModel(0, int(colonne_.size()), this);
    std::vector<int> caratteri;
    for (int c = 0; c < int(colonne_.size()); ++c) {
        modello->setHorizontalHeaderItem(c, new QStandardItem(QString::fromLatin1(colonne_[size_t(c)].titolo)));
        caratteri.push_back(colonne_[size_t(c)].caratteri);
    }
    TDBGrid2 = new QTableView(this);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    TDBGrid2->setModel(modello);
    TDBGrid2->setItemDelegate(new EditorCella(caratteri, TDBGrid2));
    // Typing any key starts an edit, but Delete is taken by eventFilter before the view handles
    // it.
    TDBGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    TDBGrid2->horizontalHeader()->setSectionsMovable(false);
    TDBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TDBGrid2->installEventFilter(this);
    Command1 = new QPushButton(QStringLiteral("&USCITA"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    auto *tutto = new QVBoxLayout(this);
    tutto->addWidget(TDBGrid2, 1);
    tutto->addWidget(Command1, 0, Qt::AlignLeft);
    // Wide enough for its caption, which the main window takes while it is open and whose size it
    // takes too.
    QFont grassetto = font();
    grassetto.setBold(true);
    resize(qMax(sizeHint().width(), QFontMetrics(grassetto).horizontalAdvance(titolo) + 120), sizeHint().height());
    addControl(TDBGrid2);
    addButton(Command1, true);
    connect(modello, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        // Skipped while the window itself fills or corrects the model.
        if (!caricando_)
            CellaCambiata(item->row(), item->column());
    });
}

TabellaDistinte::~TabellaDistinte() { Form_Unload(); }

void TabellaDistinte::Form_Load()
{
    // Reset so that changeEvent does not close the window for an earlier failure.
    erroreCaricamento_ = 0;
    glSql = origine_;
    try {
        // A missing operating database is turned into an engine error, so it follows the same path
        // as a failed query.
        if (!glDbOperativo)
            dao::raise(dao::errObjectInvalid);
        rs_ = glDbOperativo->OpenRecordset(glSql, dao::dbOpenDynaset);
    } catch (const dao::Error &e) {
        // A failure numbered 0 is stored as 1, because changeEvent treats 0 as success.
        erroreCaricamento_ = e.Number() ? e.Number() : 1;
        MsgBox(errore_, vb::OKOnly);
        return;
    }
    // Rileggi closes this recordset and opens origine_ again before filling the grid.
    Rileggi();
}

void TabellaDistinte::Rileggi()
{
    caricando_ = true;
    modello->removeRows(0, modello->rowCount());
    try {
        if (rs_)
            rs_->Close();
        rs_ = glDbOperativo->OpenRecordset(origine_, dao::dbOpenDynaset);
        for (; !rs_->Eof(); rs_->MoveNext()) {
            QList<QStandardItem *> riga;
            for (int c = 0; c < int(colonne_.size()); ++c) {
                const QString v = ValoreTesto(rs_->Fields(colonne_[size_t(c)].campo).Value());
                auto *item = new QStandardItem(TestoCella(c, v));
                item->setData(v, kRuoloValore);
                riga << item;
            }
            modello->appendRow(riga);
        }
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical);
    }
    // The empty row is added even after a failed read, so the grid can still add records.
    aggiungiRigaNuova();
    caricando_ = false;
}

void TabellaDistinte::aggiungiRigaNuova()
{
    QList<QStandardItem *> vuota;
    for (size_t c = 0; c < colonne_.size(); ++c) {
        auto *item = new QStandardItem();
        item->setData(QString(), kRuoloValore);
        vuota << item;
    }
    modello->appendRow(vuota);
}

// The typed value is written at once: the last (empty) row adds a record.
void TabellaDistinte::CellaCambiata(int riga, int colonna)
{
    QStandardItem *item = modello->item(riga, colonna);
    const QString valore = item->data(kRuoloValore).toString();
    // The last row is always the empty row for adding, as Rileggi and the end of this method keep
    // it.
    const bool nuova = riga == modello->rowCount() - 1;
    if (const QString rifiuto = ControllaCella(colonna, valore); !rifiuto.isEmpty()) {
        // Refused: the cell shows what is stored again and is typed anew.
        QString memorizzato;
        // The empty row has nothing stored, so a refused value there just empties the cell.
        if (!nuova) {
            try {
                // Grid row r is taken as record r of the dynaset, in the order Rileggi read them.
                rs_->SetAbsolutePosition(riga);
                memorizzato = ValoreTesto(rs_->Fields(colonne_[size_t(colonna)].campo).Value());
            } catch (const dao::Error &) {
            }
        }
        caricando_ = true;
        item->setData(memorizzato, kRuoloValore);
        item->setText(nuova ? QString() : TestoCella(colonna, memorizzato));
        caricando_ = false;
        // Reached from the grid's commit: the message and the cell typed anew once it has returned.
        DopoIlCommit(this, [this, rifiuto, indice = QPersistentModelIndex(item->index())] {
            MsgBox(rifiuto, vb::OKOnly);
            if (indice.isValid()) {
                TDBGrid2->setCurrentIndex(indice);
                TDBGrid2->edit(indice);
            }
        });
        return;
    }
    caricando_ = true;
    item->setText(TestoCella(colonna, valore));
    caricando_ = false;
    // An empty value typed into the empty row adds no record.
    if (nuova && valore.isEmpty())
        return;
    try {
        if (nuova) {
            rs_->AddNew();
        } else {
            rs_->SetAbsolutePosition(riga);
            rs_->Edit();
        }
        // An emptied cell is written as Null, not as an empty string.
        rs_->Fields(colonne_[size_t(colonna)].campo) = valore.isEmpty() ? QVariant() : QVariant(valore);
        rs_->Update();
    } catch (const dao::Error &e) {
        // A half-done AddNew or Edit is cancelled so the recordset can be used again. After the
        // message the grid is reread to show what is actually stored.
        if (rs_->EditMode() != dao::dbEditNone)
            rs_->CancelUpdate();
        DopoIlCommit(this, [this, numero = e.Number(), descrizione = e.Description()] {
            MsgBox(QString::number(numero) + QStringLiteral(": ") + descrizione, vb::Critical);
            Rileggi();
        });
        return;
    }
    // The new record now has its row, so a fresh empty row is appended without counting as an
    // edit.
    if (nuova) {
        caricando_ = true;
        aggiungiRigaNuova();
        caricando_ = false;
    }
}

void TabellaDistinte::CancellaRighe()
{
    // Only rows selected whole (by their selector) go: Delete on a cell meant to be cleared
    // must not take its row away.
    std::vector<int> righe;
    for (const QModelIndex &i : TDBGrid2->selectionModel()->selectedRows())
        if (i.row() < modello->rowCount() - 1)
            righe.push_back(i.row());
    if (righe.empty())
        return;
    // Deleted from the bottom up, so removing one record does not shift the positions of those
    // still to go; rows 2 and 5 delete 5 first, then 2.
    std::sort(righe.rbegin(), righe.rend());
    try {
        for (int r : righe) {
            rs_->SetAbsolutePosition(r);
            rs_->Delete();
        }
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical);
    }
    // Reread in every case, because a failure can stop the deletions partway.
    Rileggi();
}

bool TabellaDistinte::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TDBGrid2 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        CancellaRighe();
        // The key is consumed even when no whole row is selected.
        return true;
    }
    return FormBase::eventFilter(watched, event);
}

void TabellaDistinte::Click(QAbstractButton *button)
{
    if (button == Command1)
        ScaricaForm(this);
}

void TabellaDistinte::changeEvent(QEvent *event)
{
    FormBase::changeEvent(event);
    // A window whose load failed closes the first time it is activated. The close is queued so the
    // window is not unloaded inside its own event handler.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && erroreCaricamento_ != 0)
        QMetaObject::invokeMethod(this, [this] { ScaricaForm(this); }, Qt::QueuedConnection);
}

void TabellaDistinte::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    FormBase::closeEvent(event);
}

void TabellaDistinte::Form_Unload()
{
    // scaricato_ makes the body run once, whichever of closeEvent and the destructor calls it
    // first.
    if (scaricato_)
        return;
    scaricato_ = true;
    const QWidget *cornice = CorniceForm(this);
    QWidget *principale = FormPrincipale();
    // The size is saved only when there is a main window other than this one and the frame is
    // neither minimized nor maximized. The saved size is the main window's, which this window
    // takes while it is open.
    if (principale && principale != this &&
        !(cornice->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        const GeometriaForm g = LeggiGeometria(principale);
        ScriviIni(glFileIni, objectName(), QStringLiteral("DIMX"), QString::number(g.width));
        ScriviIni(glFileIni, objectName(), QStringLiteral("DIMY"), QString::number(g.height));
    }
    if (rs_ && rs_->IsOpen())
        rs_->Close();
    rs_.reset();
    // Ends the program when plFineProgramma is set and glAvvioAutonomo is not.
    if (!glAvvioAutonomo && plFineProgramma)
        ChiudiProgramma();
}
