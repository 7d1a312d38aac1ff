/*
 * Shows the rate history of one currency code, and puts the country description in the title.
 * Esegui builds a window on the stack, sets plCod and the position, calls Carica and runs the
 * window modally. Carica reads the description and sets the base query and the default order, then
 * calls Aggiorna. Aggiorna refills m_righe and resets ModelloValute, which reads that vector
 * directly. Releases on the header, or below the last row, go through eventFilter to Ordina, which
 * rebuilds the ORDER BY and queries again. The export is one static callback shared by every
 * window.
 */
#include "products/VValute.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/Modal.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A function-local static, so all windows share one callback. It stays empty until
// ImpostaEsportazione installs one.
VValute::Esportazione &esportazione()
{
    static VValute::Esportazione e;
    return e;
}
}

class ModelloValute : public QAbstractTableModel {
public:
    explicit ModelloValute(VValute *w) : QAbstractTableModel(w), m_w(w) {}
    // The model has no storage of its own; each call reads the owning window's vector, so every
    // change to it must be followed by rilegge.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_w->m_righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return {};
        const auto &r = m_w->m_righe[size_t(i.row())];
        if (role == Qt::TextAlignmentRole && i.column() == 2)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (i.column()) {
        case 0: return r.moneta;
        // Dates are stored as day numbers and turned into text through dateFromDayNumber; a null
        // date shows blank.
        case 1: return r.data.isNull() ? QString() : TestoDiValore(dao::dateFromDayNumber(r.data.toDouble()));
        case 2: return r.valore.isNull() ? QString() : FormattaNumero(r.valore.toDouble(), 6);
        default: return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const char *titoli[3] = {"CmbMoneta", "DATA", "CONTROVALORE"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 3)
            return QString::fromLatin1(titoli[s]);
        return QAbstractTableModel::headerData(s, o, role);
    }
    // The empty reset pair tells the view that m_righe was replaced. Without it the view could
    // keep a row count larger than the vector it indexes.
    void rilegge()
    {
        beginResetModel();
        endResetModel();
    }

private:
    VValute *m_w;
};

VValute::VValute(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("VValute"));
    setWindowTitle(QStringLiteral("Controvalori Valuta"));
    auto *principale = new QVBoxLayout(this);
    TDBGrid1 = new QTableView(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    m_modello = new ModelloValute(this);
    TDBGrid1->setModel(m_modello);
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->verticalHeader()->hide();
    // Sections are not clickable, so header clicks reach sorting only through the viewport filter
    // installed on the next lines.
    TDBGrid1->horizontalHeader()->setSectionsClickable(false);
    TDBGrid1->viewport()->installEventFilter(this);
    TDBGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    principale->addWidget(TDBGrid1, 1);
    auto *basso = new QHBoxLayout;
    CmdT = new QPushButton(QStringLiteral("&USCITA"), this);
    CmdT->setObjectName(QStringLiteral("CmdT"));
    cmdExcel = new QPushButton(QStringLiteral("XLS"), this);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    basso->addWidget(CmdT);
    basso->addWidget(cmdExcel);
    basso->addStretch();
    principale->addLayout(basso);
    addControl(TDBGrid1);
    addButton(CmdT, true);
    addButton(cmdExcel);
}

VValute::~VValute() = default;

void VValute::ImpostaEsportazione(Esportazione esporta)
{
    esportazione() = std::move(esporta);
}

void VValute::Esegui(QWidget *owner, const QString &Codice, qint32 PosX, qint32 PosY)
{
    // The window lives only for the modal run and is destroyed when Esegui returns.
    VValute finestra(owner);
    finestra.plCod = Codice;
    finestra.plPosX = PosX;
    finestra.plPosY = PosY;
    finestra.Carica();
    EseguiModale(&finestra, owner);
}

void VValute::Carica()
{
    FormCaricato(this);
    RipristinaPosizioneForm(this, true, plPosX, plPosY, QString());
    m_descrizione.clear();
    // A failed description lookup is swallowed; the title then carries an empty description.
    try {
        glRsAppoggio = glDbOperativo->OpenRecordset(QStringLiteral("SELECT Descrizione FROM TabNazioni WHERE Codice = ?"),
                                                    dao::dbOpenSnapshot, {plCod});
        if (!glRsAppoggio->Eof())
            m_descrizione = ValoreTesto(glRsAppoggio->Fields("Descrizione").Value(), QString()).trimmed();
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
    }
    glRsAppoggio.reset();
    // Rows are cleared and the view reset before the early return, so a window that stops here
    // shows an empty grid.
    m_righe.clear();
    m_modello->rilegge();
    if (glEsito > 0)
        return;
    // The single parameter is bound from plCod in Aggiorna.
    m_base = QStringLiteral("SELECT * FROM TabCambi WHERE CmbMoneta = ?");
    setWindowTitle(QStringLiteral(" ") + plCod + QStringLiteral(" - ") + m_descrizione);
    // By default the latest rates come first.
    m_ordine = QStringLiteral(" ORDER BY CmbData DESC");
    m_colonnaOrdine = 0;
    m_pulsanteOrdine = 1;
    Aggiorna();
}

void VValute::Aggiorna()
{
    // On a database error the rows read before it stay in the vector and are shown.
    m_righe.clear();
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(m_base + m_ordine, dao::dbOpenSnapshot, {plCod});
        while (!rs->Eof()) {
            m_righe.push_back({rs->Fields("CmbMoneta").Value().toString(), rs->Fields("CmbData").Value(),
                               rs->Fields("CmbValore").Value()});
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Error &) {
    }
    m_modello->rilegge();
}

// For example, Ordina(2, false) gives " ORDER BY CmbValore DESC". Column 0 updates the stored
// column and button and then returns without a new query.
void VValute::Ordina(int Colonna, bool Crescente)
{
    m_colonnaOrdine = Colonna;
    m_pulsanteOrdine = Crescente ? 1 : 2;
    if (Colonna == 1)
        m_ordine = QStringLiteral(" ORDER BY CmbData");
    else if (Colonna == 2)
        m_ordine = QStringLiteral(" ORDER BY CmbValore");
    else
        return; // one currency: nothing to order by
    if (!Crescente)
        m_ordine += QStringLiteral(" DESC");
    Aggiorna();
}

bool VValute::eventFilter(QObject *watched, QEvent *event)
{
    const bool intestazione = watched == TDBGrid1->horizontalHeader()->viewport();
    if ((intestazione || watched == TDBGrid1->viewport()) && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint p = me->position().toPoint();
        // A release inside the grid counts only below the last row. A column past the last one
        // gives -1, which is clamped to 0, and Ordina ignores 0.
        if (intestazione || TDBGrid1->rowAt(p.y()) < 0) {
            const int colonna = std::max(0, TDBGrid1->columnAt(p.x()));
            // The left button sorts ascending; any other button sorts descending.
            Ordina(colonna, me->button() == Qt::LeftButton);
        }
    }
    // The event is always passed on and never consumed here.
    return FormBase::eventFilter(watched, event);
}

void VValute::Click(QAbstractButton *button)
{
    if (button == CmdT) {
        // Closing goes through done, so the position is saved.
        done(QDialog::Rejected);
    } else if (button == cmdExcel) {
        // Without an installed callback the button does nothing.
        if (esportazione())
            esportazione()(TDBGrid1, QStringLiteral("Valute"));
    }
}

void VValute::resizeEvent(QResizeEvent *event)
{
    FormBase::resizeEvent(event);
    // The minimum size is enforced only while the window is shown and not minimized.
    if (isMinimized() || !isVisible())
        return;
    qint32 larghezza = 3800, altezza = 6000;
    ImponiDimensioniMinime(this, larghezza, altezza);
}

void VValute::done(int result)
{
    // The position is saved only when the window is visible.
    if (isVisible())
        SalvaPosizioneForm(this, QString());
    FormBase::done(result);
}
