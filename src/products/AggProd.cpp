/*
 * Shows the product table in a grid that can be edited. The rows are selected through the model
 * with the search's filter, parameters and order, and each model column matches a product field.
 * The user can edit cells, pick values from lists, write one percentage into every visible row,
 * open a product's card, delete a product nothing uses, or export the selection. Carica must run
 * before the window is shown: it fills in a default filter and order, reads field types and sizes,
 * reads the visible-column mask and restores the saved layout. Keys and clicks arrive through the
 * FormBase hooks and the event filter. m_sopprimi stops a cell move made by the code from being
 * recorded halfway, and m_change is set by every write.
 */
#include "products/AggProd.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/LayoutGriglie.h"
#include "data/SubRecord.h"
#include "output/EsportaCsv.h"
#include "platform/KeyCodes.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/GesProd.h"
#include "products/ModelloAggProd.h"
#include "products/RicProd.h"
#include "shell/CasellaLimitata.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"
#include "shell/TastiFunzione.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Model column indexes. The percentage box sits over column 11 and fills it. Column 6 gets a
// currency list with an extra EUR entry.
constexpr int kColonnaPerc2 = 11;
constexpr int kColonnaMoneta = 6;

// Converts twips to whole pixels, rounded to the nearest. With 15 twips per pixel, 900 twips gives
// 60 pixels.
int PixelX(double twips) { return int(std::lround(twips / TwipsPerPixelX())); }
int PixelY(double twips) { return int(std::lround(twips / TwipsPerPixelY())); }

// The pick-list query of a column, "" for a column without one.
QString QueryValori(int colonna)
{
    // The cases are model column indexes. Column 27's query excludes empty and blank values,
    // because of the > ' ' test.
    switch (colonna) {
    case 2: return QStringLiteral("SELECT Codice FROM TabCategorie ORDER BY Codice");
    case 4: return QStringLiteral("SELECT GrpCodice FROM TabGruppi ORDER BY GrpCodice");
    case 5: return QStringLiteral("SELECT GrpCodice FROM TabGruppi2 ORDER BY GrpCodice");
    case kColonnaMoneta:
        return QStringLiteral("SELECT CODICE FROM TabNazioni WHERE GesCmb > 0 AND TipoNaz = 'N' ORDER BY CODICE");
    case 27:
        return QStringLiteral("SELECT DISTINCT CategMacro FROM TabProdotti WHERE CategMacro > ' ' ORDER BY CategMacro");
    default: return {};
    }
}

// What still refers to the product, as the refusal names it ("2 MANDATI", ...); empty when
// nothing does. Movements and holders hang on the mandates, so the mandates speak for them. The
// base index row the product card writes with the product (day 2) is no use: it goes with it.
QStringList RiferimentiProdotto(const QString &codice)
{
    // A null database, as glDbIndici may be, makes its table count as nothing and skips it.
    struct Riferimento {
        DatabasePtr db;
        const char *sql;
        const char *nome;
    };
    const Riferimento riferimenti[] = {
        {glDbOperativo, "SELECT Count(*) FROM Mandati WHERE ManProdotto = ?", "MANDATI"},
        {glDbOperativo, "SELECT Count(*) FROM TabMultiPartner WHERE MpProdotto = ?", "RIPARTIZIONI"},
        {glDbIndici, "SELECT Count(*) FROM Indici WHERE IndProdotto = ? AND IndData <> 2", "VALORI DI INDICE"},
    };
    QStringList trovati;
    for (const Riferimento &r : riferimenti) {
        if (!r.db)
            continue;
        // Count(*) always gives exactly one row, so field 0 is read without checking Eof. A
        // dao::Error is not caught here and goes to the caller.
        RecordsetPtr rs = r.db->OpenRecordset(QString::fromLatin1(r.sql), dao::dbOpenSnapshot, {codice});
        const qint64 n = rs->Fields(0).Value().toLongLong();
        rs->Close();
        // With 2 mandates and nothing else, the result is {"2 MANDATI"}.
        if (n > 0)
            trovati << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(r.nome));
    }
    return trovati;
}

void RifiutaCancellazione(const QString &codice, const QStringList &riferimenti)
{
    // The references are joined with commas after the product code.
    MsgBox(QStringLiteral("IL PRODOTTO ") + codice + QStringLiteral(" NON SI PUO' CANCELLARE\nE' ANCORA USATO DA: ") +
               riferimenti.join(QStringLiteral(", ")),
           vb::OKOnly + vb::Exclamation, QStringLiteral("CANCELLA PRODOTTO"));
}

void ErroreCancellazione(const dao::Error &e)
{
    // Shows the database error's number and description. The caller returns without deleting
    // anything.
    MsgBox(QStringLiteral("ERRORE IN CANCELLAZIONE: non cancello\n") + QString::number(e.Number()) +
               QStringLiteral(": ") + e.Description(),
           vb::OKOnly + vb::Critical, QStringLiteral("CANCELLA PRODOTTO"));
}

} // namespace

// One character per field, in field order; 'S' makes a column visible. It is used when the ini
// value is "~".
const QString AggProd::kMascheraPredefinita = QStringLiteral("SSSNNNSNNNSSNNNSNNNNNNNNNSNSNN");

// The cell editor: the column's limit binds typing, letters become capitals; the text the edit
// starts from is the window's remembered cell text.
class DelegatoAggProd : public QStyledItemDelegate {
public:
    explicit DelegatoAggProd(AggProd *finestra) : QStyledItemDelegate(finestra), m_finestra(finestra) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The editor is a CasellaLimitata with no frame that turns letters into capitals.
        auto *casella = new CasellaLimitata(parent);
        casella->setFrame(false);
        casella->ImpostaMaiuscole(true);
        const ModelloAggProd *m = m_finestra->Data1;
        const int tipo = m->tipo(index.column());
        // Text columns are limited to the field size, capped at 50, so an 80-character field takes
        // 50. Dates take 10 characters. Other types get no limit.
        if (tipo == dao::dbText)
            casella->ImpostaLimite(std::min(m->dimensione(index.column()), 50));
        else if (tipo == dao::dbDate)
            casella->ImpostaLimite(10);
        // The window filters the editor's keys so TastoComune can forward function keys. The
        // property marks the editor for TastoComune and Esci.
        casella->installEventFilter(m_finestra);
        casella->setProperty("cellaAggProd", true);
        // Replaces the remembered cell text with the cell's text at the start of the edit.
        m_finestra->m_testoCella = m->testo(index.row(), index.column());
        return casella;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The edit starts from the model's text for the cell.
        static_cast<QLineEdit *>(editor)->setText(m_finestra->Data1->testo(index.row(), index.column()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The write goes through the model's setData. Its cellaScritta signal is what sets
        // m_change, through CellaScritta.
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

private:
    AggProd *m_finestra;
};

AggProd::AggProd(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("AggProd"));
    setWindowTitle(QStringLiteral("MODIFICA DATI DEI PRODOTTI"));
    // A fixed-pitch font, which ImpostaColonne uses to size columns by character count.
    QFont carattere(QStringLiteral("Courier New"), 9);
    carattere.setStyleHint(QFont::TypeWriter);
    setFont(carattere);
    creaControlli();
    // The size it opens with before any is saved; never smaller than its resize rule allows.
    setMinimumSize(PixelX(11000), PixelY(4500));
    // 12000 × 7000 twips.
    resize(PixelX(12000), PixelY(7000));
}

AggProd::~AggProd() = default;

void AggProd::creaControlli()
{
    TDBGrid1 = new QTableView(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    Data1 = new ModelloAggProd(this);
    TDBGrid1->setModel(Data1);
    TDBGrid1->setItemDelegate(new DelegatoAggProd(this));
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts on typing or on a click on the selected cell. Double-click is left for the
    // pick-list and the card.
    TDBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    TDBGrid1->horizontalHeader()->setSectionsMovable(false);
    // The header is not clickable, so the view never sorts by itself. Clicks on it reach
    // ClickIntestazione through the event filter on the header's viewport, and the database
    // re-orders the rows.
    TDBGrid1->horizontalHeader()->setSectionsClickable(false);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Needed for the MouseMove events that set the column-0 tooltip in eventFilter.
    TDBGrid1->viewport()->setMouseTracking(true);

    Command1 = new QPushButton(QStringLiteral("&USCITA"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdParam = new QPushButton(QStringLiteral("&SELEZ. CAMPI"), this);
    cmdParam->setObjectName(QStringLiteral("cmdParam"));
    cmdExcel = new QPushButton(this);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdExcel->setToolTip(QStringLiteral("Esporta"));

    pctColonne = new QFrame(this);
    pctColonne->setObjectName(QStringLiteral("pctColonne"));
    pctColonne->setFrameShape(QFrame::Box);
    pctColonne->setAutoFillBackground(true);
    auto *pannello = new QVBoxLayout(pctColonne);
    lbPctCololle = new QLabel(QStringLiteral("COLONNE VISIBILI"), pctColonne);
    lbPctCololle->setAlignment(Qt::AlignCenter);
    // A press on the label drags the chooser panel (TrascinaFinestra in eventFilter).
    lbPctCololle->installEventFilter(this);
    pannello->addWidget(lbPctCololle);
    auto *segni = new QHBoxLayout;
    // The index of each button is its SegnaColonne mode: 0 all, 1 none, 2 invert.
    const char *testiSegni[3] = {"&Tutte", "&Nessuna", "&Inverti"};
    for (int i = 0; i < 3; ++i) {
        Command3[size_t(i)] = new QPushButton(QString::fromLatin1(testiSegni[i]), pctColonne);
        Command3[size_t(i)]->setObjectName(QStringLiteral("Command3_%1").arg(i));
        segni->addWidget(Command3[size_t(i)]);
    }
    pannello->addLayout(segni);
    auto *conferma = new QHBoxLayout;
    // Command2[0] confirms the chooser and Command2[1] cancels it.
    const char *testiConferma[2] = {"&CONFERMA", "&ANNULLA"};
    for (int i = 0; i < 2; ++i) {
        Command2[size_t(i)] = new QPushButton(QString::fromLatin1(testiConferma[i]), pctColonne);
        Command2[size_t(i)]->setObjectName(QStringLiteral("Command2_%1").arg(i));
        conferma->addWidget(Command2[size_t(i)]);
    }
    pannello->addLayout(conferma);
    GridCol = new QTableWidget(pctColonne);
    GridCol->setObjectName(QStringLiteral("GridCol"));
    // Column 0 holds "S" or a space, column 1 the field name.
    GridCol->setColumnCount(2);
    GridCol->setHorizontalHeaderLabels({QStringLiteral("S"), QStringLiteral("COLONNA")});
    GridCol->verticalHeader()->hide();
    GridCol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCol->setSelectionMode(QAbstractItemView::NoSelection);
    GridCol->setColumnWidth(0, PixelX(360));
    GridCol->setColumnWidth(1, PixelX(2500));
    pannello->addWidget(GridCol);
    pctColonne->hide();

    cbValori = new QComboBox(this);
    cbValori->setObjectName(QStringLiteral("cbValori"));
    // Filtering the popup list lets Enter and Esc act while the list is open.
    cbValori->view()->installEventFilter(this);
    cbValori->hide();
    txtPerc = new QLineEdit(this);
    txtPerc->setObjectName(QStringLiteral("txtPerc"));
    txtPerc->hide();

    addControl(TDBGrid1);
    addCombo(cbValori);
    addField(txtPerc);
    addButton(Command1, true);
    addButton(cmdParam);
    addButton(cmdExcel);
    for (QPushButton *b : Command3)
        addButton(b);
    for (QPushButton *b : Command2)
        addButton(b);
    // The grid is filtered for F2, its viewport for clicks and tooltips, and the header's viewport
    // for order clicks.
    TDBGrid1->installEventFilter(this);
    TDBGrid1->viewport()->installEventFilter(this);
    TDBGrid1->horizontalHeader()->viewport()->installEventFilter(this);

    // Each change of current cell hides the chooser. The cell is recorded unless a move made by
    // the code has set m_sopprimi; that code calls RegistraCella itself afterwards.
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        pctColonne->hide();
        if (!m_sopprimi)
            RegistraCella();
    });
    // A double-click on column 0 opens the card. Any other column opens its pick-list, if the
    // column has one.
    connect(TDBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (!i.isValid())
            return;
        if (i.column() > 0)
            CaricaValori();
        else
            ApriScheda();
    });
    // A click anywhere on a chooser row toggles that row's mark between "S" and a space.
    connect(GridCol, &QTableWidget::cellClicked, this, [this](int riga, int) {
        QTableWidgetItem *segno = GridCol->item(riga, 0);
        if (segno)
            segno->setText(segno->text() == QLatin1String("S") ? QStringLiteral(" ") : QStringLiteral("S"));
    });
    connect(Data1, &ModelloAggProd::cellaScritta, this, [this] { CellaScritta(); });
    // Command1's width follows columns 0 and 1, so resizing a column moves the buttons.
    connect(TDBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PosizionaComandi(); });
}

bool AggProd::Esegui(QWidget *owner, const QString &filtro, const QVariantList &parametri, const QString &ordine)
{
    // The window lives on the stack for the modal run only.
    AggProd finestra(owner);
    finestra.plFiltro = filtro;
    finestra.plParametri = parametri;
    finestra.plOrdine = ordine;
    finestra.Carica();
    EseguiModale(&finestra, owner);
    return finestra.pgChange();
}

// ---- Load.

void AggProd::Carica()
{
    // m_caricata lets done save the position and layout once, and only after a load.
    m_caricata = true;
    m_change = false;
    // With no filter, the whole table is shown ordered by code. The parameters are dropped because
    // the default filter has no placeholders.
    if (plFiltro.trimmed().isEmpty()) {
        plFiltro = QStringLiteral(" FROM TabProdotti");
        plParametri.clear();
        plOrdine = QStringLiteral(" ORDER BY TabProdotti.Codice");
    }
    if (plOrdine.trimmed().isEmpty())
        plOrdine = QStringLiteral(" ORDER BY TabProdotti.Codice");
    // Estrai and Esporta use m_ordine, and header clicks replace it.
    m_ordine = plOrdine;
    Estrai();

    // The product table's fields: their count, names, types and sizes (the search's open table
    // when there is one).
    std::vector<QString> nomi;
    // Columns with no matching field keep type -1. ImpostaColonne then gives them no width, and
    // the editor sets no limit.
    std::vector<std::pair<int, int>> tipi(ModelloAggProd::kColonne, {-1, 0});
    try {
        // Reuses the global products recordset when it is open; otherwise opens the table itself.
        RecordsetPtr tabella = glRsProdotti && glRsProdotti->IsOpen()
                                   ? glRsProdotti
                                   : glDbOperativo->OpenRecordset(QStringLiteral("TabProdotti"), dao::dbOpenTable);
        m_numeroCampi = tabella->FieldCount();
        for (int i = 0; i < m_numeroCampi; ++i)
            nomi.push_back(tabella->Fields(i).Name());
        // Fields are matched to model columns by name, ignoring case.
        for (int c = 0; c < ModelloAggProd::kColonne; ++c)
            for (int i = 0; i < m_numeroCampi; ++i)
                if (nomi[size_t(i)].compare(Data1->campo(c), Qt::CaseInsensitive) == 0)
                    tipi[size_t(c)] = {tabella->Fields(i).Type(), tabella->Fields(i).Size()};
    } catch (const dao::Error &) {
        // After an error, the count becomes the number of names read so far, so the chooser loop
        // never reads past nomi.
        m_numeroCampi = int(nomi.size());
    }
    Data1->ImpostaTipi(tipi);

    m_maschera = LeggiIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("AggProd"), TipoIni::Testo).trimmed();
    if (m_maschera == QLatin1String("~"))
        m_maschera = kMascheraPredefinita;
    CaricaLayoutTDBGrid(TDBGrid1, QStringLiteral("AggProd"));
    // Column widths are computed from the field sizes only when gmLayoutTrovato is 1.
    ImpostaColonne(gmLayoutTrovato == 1);

    GridCol->setRowCount(m_numeroCampi);
    for (int r = 1; r <= m_numeroCampi; ++r) {
        // A field past the end of the mask counts as 'N'. 'N' is shown as a space; any other
        // character is shown as it is.
        const QChar segno = r <= m_maschera.size() ? m_maschera[r - 1] : QLatin1Char('N');
        auto *spunta = new QTableWidgetItem(segno == QLatin1Char('N') ? QStringLiteral(" ") : QString(segno));
        spunta->setTextAlignment(Qt::AlignCenter);
        GridCol->setItem(r - 1, 0, spunta);
        GridCol->setItem(r - 1, 1, new QTableWidgetItem(nomi[size_t(r - 1)]));
        // The code and the description cannot be hidden.
        GridCol->setRowHidden(r - 1, r <= 2);
    }
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    cbValori->hide();
    pctColonne->hide();
    txtPerc->hide();
    m_colonnaValori = 0;
    // Selecting the first cell fires currentChanged, which records it.
    if (Data1->rowCount() > 0)
        TDBGrid1->setCurrentIndex(Data1->index(0, 0));
}

void AggProd::Estrai()
{
    try {
        // Fills the model with the stored filter, parameters and current order.
        Data1->Seleziona(plFiltro, plParametri, m_ordine);
    } catch (const dao::Error &) {
        // A selection the database refuses leaves the grid empty.
    }
}

void AggProd::ImpostaColonne(bool senzaLayout)
{
    // One character width of the window's font, in twips: the widths follow the field sizes.
    const double c = std::nearbyint(fontMetrics().horizontalAdvance(QLatin1Char('W')) * TwipsPerPixelX() + 10);
    double w = c;
    for (int i = 0; i < std::min(m_numeroCampi, ModelloAggProd::kColonne); ++i) {
        const int tipo = Data1->tipo(i);
        if (tipo == dao::dbText) {
            const int n = std::min(Data1->dimensione(i), 50);
            if (n > 0) {
                // For a text field of size 10: w = round(130/10 + 130) = 143, and the column is
                // 1430 twips wide.
                w = std::nearbyint(c / n + c);
                if (senzaLayout)
                    TDBGrid1->setColumnWidth(i, PixelX(n * w));
            }
        } else if (tipo == dao::dbDate) {
            // A date column takes ten times the w left by the last text column before it, or c if
            // there is none.
            if (senzaLayout)
                TDBGrid1->setColumnWidth(i, PixelX(10 * w));
        } else if (tipo >= 0 && senzaLayout) {
            TDBGrid1->setColumnWidth(i, PixelX(900));
        }
        // Visible only when the mask has 'S' at this column index.
        TDBGrid1->setColumnHidden(i, !(i < m_maschera.size() && m_maschera[i] == QLatin1Char('S')));
    }
    // Model columns with no field still follow the mask. max with 0 keeps the start from being
    // negative.
    for (int i = std::max(m_numeroCampi, 0); i < ModelloAggProd::kColonne; ++i)
        TDBGrid1->setColumnHidden(i, !(i < m_maschera.size() && m_maschera[i] == QLatin1Char('S')));
}

// ---- Column chooser.

void AggProd::ApriSceltaColonne()
{
    // PosizionaComandi hides the chooser, so it is placed first and shown after.
    PosizionaComandi();
    pctColonne->show();
    pctColonne->raise();
}

void AggProd::SegnaColonne(int modo)
{
    for (int r = 0; r < GridCol->rowCount(); ++r) {
        QTableWidgetItem *segno = GridCol->item(r, 0);
        if (!segno)
            continue;
        if (modo == 0)
            segno->setText(QStringLiteral("S"));
        else if (modo == 1)
            segno->setText(QStringLiteral(" "));
        else
            segno->setText(segno->text() == QLatin1String("S") ? QStringLiteral(" ") : QStringLiteral("S"));
    }
}

void AggProd::ConfermaColonne()
{
    // The mask starts with "SS" because rows 1 and 2 (code and description) are hidden in the
    // chooser and always visible. Blank marks become 'N', so marks S, space, S on rows 3 to 5 give
    // "SSSNS".
    QString maschera = QStringLiteral("SS");
    for (int r = 3; r <= m_numeroCampi; ++r) {
        QTableWidgetItem *segno = GridCol->item(r - 1, 0);
        QString t = segno ? segno->text() : QString();
        if (t.trimmed().isEmpty())
            t = QStringLiteral("N");
        maschera += t.left(1);
        // Fields past the model's columns are only stored in the mask.
        if (r - 1 < ModelloAggProd::kColonne)
            TDBGrid1->setColumnHidden(r - 1, t != QLatin1String("S"));
    }
    m_maschera = maschera;
    ScriviIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("AggProd"), maschera);
    pctColonne->hide();
}

// Marks toggled before a cancel stay in the list. Only the grid and the ini keep the last
// confirmed mask.
void AggProd::AnnullaColonne() { pctColonne->hide(); }

// ---- Header order.

void AggProd::ClickIntestazione(int colonna, int pulsante)
{
    // logicalIndexAt gives -1 outside the sections, and such a click is ignored.
    if (colonna < 0 || colonna >= ModelloAggProd::kColonne)
        return;
    m_colonna = colonna;
    // Only the order changes: the filter and its values stay as the search gave them.
    m_ordine = QStringLiteral(" ORDER BY TabProdotti.") + Data1->campo(colonna) +
               (pulsante == 1 ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    Estrai();
    if (Data1->rowCount() > 0) {
        // The move is silenced so the cell is recorded once, below.
        m_sopprimi = true;
        TDBGrid1->setCurrentIndex(Data1->index(0, colonna));
        m_sopprimi = false;
        RegistraCella();
    }
}

// ---- Current cell.

int AggProd::primaRigaSchermo() const
{
    // rowAt gives -1 on an empty view, and 0 is used instead.
    const int r = TDBGrid1->rowAt(0);
    return r < 0 ? 0 : r;
}

// Records the current cell, with -1 and empty text when there is none. m_ultimaColonnaDati keeps
// the last column past 0, which ApriScheda returns to.
void AggProd::RegistraCella()
{
    const QModelIndex i = TDBGrid1->currentIndex();
    m_riga = i.isValid() ? i.row() : -1;
    m_colonna = i.isValid() ? i.column() : -1;
    m_testoCella = i.isValid() ? Data1->testo(i.row(), i.column()) : QString();
    PosizionaComandi();
    if (m_colonna > 0)
        m_ultimaColonnaDati = m_colonna;
}

void AggProd::RipristinaCella(int rigaSchermo, int colonna)
{
    if (Data1->rowCount() == 0)
        return;
    m_sopprimi = true;
    // rigaSchermo is an offset from the top visible row, clamped to the rows that exist. An offset
    // of 5 over 3 rows gives row 2.
    const int riga = std::clamp(primaRigaSchermo() + rigaSchermo, 0, Data1->rowCount() - 1);
    TDBGrid1->setCurrentIndex(Data1->index(riga, std::clamp(colonna, 0, ModelloAggProd::kColonne - 1)));
    m_sopprimi = false;
    RegistraCella();
}

void AggProd::PosizionaComandi()
{
    // Command1 spans columns 0 and 1 plus 10 twips. The chooser is right-aligned to its end, at
    // the top.
    const int w = TDBGrid1->columnWidth(0) + TDBGrid1->columnWidth(1) + PixelX(10);
    const int y = Command1->y();
    Command1->setGeometry(0, y, w, Command1->height());
    cmdParam->move(w + PixelX(10), y);
    cmdExcel->move(cmdParam->x() + cmdParam->width(), y);
    pctColonne->move(std::max(0, w - pctColonne->width()), 0);
    // Every reposition (resize, show, activation, cell change) closes the chooser and the
    // pick-list.
    pctColonne->hide();
    // The percentage box covers the header of column 11. It shows only while column 11 is current
    // and not hidden.
    const int x11 = TDBGrid1->x() + TDBGrid1->frameWidth() + TDBGrid1->columnViewportPosition(kColonnaPerc2);
    txtPerc->setGeometry(x11, 0, TDBGrid1->columnWidth(kColonnaPerc2), TDBGrid1->horizontalHeader()->height());
    cbValori->hide();
    txtPerc->setVisible(m_colonna == kColonnaPerc2 && !TDBGrid1->isColumnHidden(kColonnaPerc2));
    if (txtPerc->isVisible())
        txtPerc->raise();
}

void AggProd::CellaScritta() { m_change = true; }

// ---- Pick-lists.

void AggProd::CaricaValori()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    if (!corrente.isValid())
        return;
    m_riga = corrente.row();
    m_colonna = corrente.column();
    // Columns with no query open nothing.
    const QString query = QueryValori(m_colonna);
    if (query.isEmpty())
        return;
    // The cell text recorded by RegistraCella or at the start of the edit.
    const QString ricordato = m_testoCella.trimmed();
    // The list is reloaded only when the column differs from the last one loaded. Otherwise the
    // remembered value is selected again.
    if (m_colonnaValori != m_colonna) {
        cbValori->clear();
        // The empty first entry lets a value be cleared. For the currency column, EUR sits at
        // index 1, ahead of the database values.
        cbValori->addItem(QString());
        if (m_colonna == kColonnaMoneta)
            cbValori->addItem(QStringLiteral("EUR"));
        cbValori->setCurrentIndex(-1);
        try {
            RecordsetPtr rs = glDbOperativo->OpenRecordset(query, dao::dbOpenForwardOnly);
            for (; !rs->Eof(); rs->MoveNext()) {
                const QString valore = rs->Fields(0).Value().toString();
                if (valore.trimmed().isEmpty())
                    continue;
                cbValori->addItem(valore);
                if (valore == ricordato)
                    cbValori->setCurrentIndex(cbValori->count() - 1);
            }
            rs->Close();
        } catch (const dao::Error &) {
            // A source that cannot be read leaves the empty entry (and the euro).
        }
    } else {
        const int trovato = cbValori->findText(ricordato, Qt::MatchExactly);
        if (trovato >= 0)
            cbValori->setCurrentIndex(trovato);
    }
    m_colonnaValori = m_colonna;
    // Placed over the cell, 20 twips higher and 280 twips wider than the column.
    const int x = TDBGrid1->x() + TDBGrid1->frameWidth() + TDBGrid1->columnViewportPosition(m_colonna);
    const int y = TDBGrid1->y() + TDBGrid1->frameWidth() + TDBGrid1->horizontalHeader()->height() +
                  TDBGrid1->rowViewportPosition(m_riga) - PixelY(20);
    cbValori->setGeometry(x, y, TDBGrid1->columnWidth(m_colonna) + PixelX(280), cbValori->sizeHint().height());
    // A currency cell whose value is not in the list starts on EUR.
    if (m_colonna == kColonnaMoneta && cbValori->currentIndex() < 0)
        cbValori->setCurrentIndex(1);
    cbValori->show();
    cbValori->raise();
    cbValori->setFocus(Qt::OtherFocusReason);
    ApriTendinaCombo(this, cbValori);
}

void AggProd::ConfermaValore()
{
    // The chosen text becomes the remembered text, and it is written only when it differs from the
    // cell.
    m_testoCella = cbValori->currentText();
    cbValori->hidePopup();
    cbValori->hide();
    if (m_riga >= 0 && m_colonna >= 0 && Data1->testo(m_riga, m_colonna) != m_testoCella)
        Data1->Scrivi(m_riga, m_colonna, m_testoCella);
    TDBGrid1->setFocus(Qt::OtherFocusReason);
}

void AggProd::AnnullaValore()
{
    cbValori->hidePopup();
    cbValori->hide();
    // Puts the remembered text back if the cell now differs from it.
    if (m_riga >= 0 && m_colonna >= 0 && Data1->testo(m_riga, m_colonna) != m_testoCella)
        Data1->Scrivi(m_riga, m_colonna, m_testoCella);
    TDBGrid1->setFocus(Qt::OtherFocusReason);
}

// ---- Percentage box.

void AggProd::ConfermaPercentuale()
{
    // Does nothing when the text has not changed since the box took focus (GotFocus).
    if (txtPerc->text() == m_testoPerc)
        return;
    float p = 0;
    try {
        // Text that cannot be read as a number counts as 0 and needs confirmation.
        p = float(ValoreNumerico(txtPerc->text()).toDouble());
    } catch (const ErroreRuntime &) {
        p = 0;
    }
    if (p == 0) {
        glRisposta = MsgBox(QStringLiteral("Valore percentuale = 0\nCONFERMI?"), vb::YesNo + vb::Question + vb::DefaultButton2,
                            QStringLiteral("PERCENTUALE = 0"));
        if (glRisposta != vb::Yes)
            return;
    }
    m_testoPerc = txtPerc->text();
    // The value as typed, to single precision, without the digits single precision adds.
    const QString valore = TestoDiValore(QString::number(p, 'g', 7).toDouble());
    m_sopprimi = true;
    const int prima = primaRigaSchermo();
    // When the rows do not reach the bottom of the view, rowAt gives -1 and the last row is used.
    int ultima = TDBGrid1->rowAt(TDBGrid1->viewport()->height() - 1);
    if (ultima < 0)
        ultima = Data1->rowCount() - 1;
    // Only the rows on the screen: the ones scrolled out of view keep their share.
    for (int r = prima; r <= ultima && r < Data1->rowCount(); ++r) {
        Data1->Scrivi(r, kColonnaPerc2, valore);
        m_change = true;
    }
    TDBGrid1->setFocus(Qt::OtherFocusReason);
    m_sopprimi = false;
}

// ---- Card and deletion.

void AggProd::ApriScheda()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    if (!corrente.isValid())
        return;
    const int rigaSchermo = corrente.row() - primaRigaSchermo();
    // A Null code becomes " ", then is trimmed.
    const QString codice = ValoreTesto(Data1->valore(corrente.row(), 0), QStringLiteral(" ")).trimmed();
    glUltimoProdotto = codice;
    {
        // The card is scoped so it is gone before the grid reloads. A true result from Mostra
        // marks a change.
        GesProd scheda(this);
        scheda.plCodProd = codice;
        if (scheda.Mostra(this))
            m_change = true;
    }
    Data1->Aggiorna();
    // Returns to the same screen row and the last data column used.
    RipristinaCella(rigaSchermo, m_ultimaColonnaDati);
}

void AggProd::CancellaProdotto()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    // Deletion works only from the code or description column.
    if (!corrente.isValid() || corrente.column() > 1)
        return;
    const int riga = corrente.row();
    const QString codice = Data1->valore(riga, 0).toString().trimmed();
    const QString descrizione = Data1->valore(riga, 1).toString().trimmed();
    glUltimoProdotto = codice;
    // Only the product row (with its base index row) goes: a product still in use is refused,
    // never taken down with what refers to it.
    try {
        // This first check avoids asking about a product that is in use.
        if (const QStringList usato = RiferimentiProdotto(codice); !usato.isEmpty()) {
            RifiutaCancellazione(codice, usato);
            return;
        }
    } catch (const dao::Error &e) {
        ErroreCancellazione(e);
        return;
    }
    glRisposta = MsgBox(QStringLiteral("Vuoi cancellare il prodotto  ") + codice + QStringLiteral(" - ") + descrizione,
                        vb::YesNo + vb::Question + vb::DefaultButton2, QStringLiteral("CANCELLA PRODOTTO"));
    if (glRisposta != vb::Yes)
        return;
    // Checked again with the deletion: another instance may have used the product meanwhile.
    QStringList usato;
    try {
        // The recount and the deletes run inside the transaction. When the product is in use
        // nothing is deleted, and the empty transaction is committed.
        glWsOperativo->BeginTrans();
        usato = RiferimentiProdotto(codice);
        if (usato.isEmpty()) {
            glDbOperativo->Execute(QStringLiteral("DELETE FROM TabProdotti WHERE Codice = ?"), {codice});
            if (glDbIndici)
                glDbIndici->Execute(QStringLiteral("DELETE FROM Indici WHERE IndProdotto = ? AND IndData = 2"), {codice});
        }
        glWsOperativo->CommitTrans();
    } catch (const dao::Error &e) {
        try {
            // A rollback failure is ignored so the original error is the one shown.
            glWsOperativo->Rollback();
        } catch (const dao::Error &) {
        }
        ErroreCancellazione(e);
        return;
    }
    if (!usato.isEmpty()) {
        RifiutaCancellazione(codice, usato);
        return;
    }
    m_change = true;
    QCoreApplication::processEvents();
    // The same screen offset is restored after the reload. The row now points at the next product.
    const int rigaSchermo = riga - primaRigaSchermo();
    Data1->Aggiorna();
    RipristinaCella(rigaSchermo, corrente.column());
}

// ---- Export and exit.

void AggProd::Esporta()
{
    pctColonne->hide();
    try {
        // Uses the search's filter and parameters with the current order, so the export follows
        // the grid's order.
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT DISTINCT TabProdotti.*") + plFiltro + m_ordine,
                                                       dao::dbOpenSnapshot, plParametri);
        if (rs->Eof()) {
            MsgBox(QStringLiteral("NESSUN DATO DA ESPORTARE"));
            return;
        }
        EsportaGrigliaDati(TDBGrid1, *rs, QStringLiteral("TabProdotti"), -1);
    } catch (const dao::Error &e) {
        MsgBox(e.Description(), vb::Exclamation, kNomeEseguibile + QStringLiteral(" -ERRORE"));
    }
}

void AggProd::Esci()
{
    // The cell being typed is written first.
    if (QWidget *casella = QApplication::focusWidget(); casella && casella->property("cellaAggProd").toBool())
        emit TDBGrid1->itemDelegate()->commitData(casella);
    done(QDialog::Accepted);
}

void AggProd::done(int result)
{
    // Clears the filter so a second done saves nothing.
    if (m_caricata) {
        m_caricata = false;
        plFiltro.clear();
        plParametri.clear();
        plOrdine.clear();
        SalvaPosizioneForm(this, QString());
        SalvaLayoutTDBGrid(TDBGrid1, QStringLiteral("AggProd"));
    }
    FormBase::done(result);
}

// ---- Events.

void AggProd::GotFocus(QWidget *control, bool skipped)
{
    Q_UNUSED(skipped);
    // Keeps the text at focus time so ConfermaPercentuale can spot a change.
    if (control == txtPerc)
        m_testoPerc = txtPerc->text();
}

void AggProd::KeyPress(QWidget *control, int &keyAscii)
{
    // In the percentage box, every key but Enter goes to SoloNumeroDecimale. Other controls get
    // capitals.
    if (control == txtPerc && keyAscii != 13) {
        SoloNumeroDecimale(keyAscii, txtPerc);
        return;
    }
    MaiuscoloTasto(keyAscii);
}

void AggProd::KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    QWidget *fuoco = focusedControl();
    if (fuoco == TDBGrid1) {
        // Setting keyCode to 0 consumes the key. Enter on the grid opens the pick-list; Delete
        // works only on columns 0 and 1.
        if (keyCode == vbKey::Return) {
            keyCode = 0;
            CaricaValori();
        } else if (keyCode == vbKey::Delete) {
            const int colonna = TDBGrid1->currentIndex().column();
            if (colonna == 0 || colonna == 1) {
                keyCode = 0;
                CancellaProdotto();
            }
        }
    } else if (fuoco == cbValori) {
        if (keyCode == vbKey::Return) {
            keyCode = 0;
            ConfermaValore();
        } else if (keyCode == vbKey::Escape) {
            keyCode = 0;
            AnnullaValore();
        }
    } else if (fuoco == txtPerc && keyCode == vbKey::Return) {
        keyCode = 0;
        ConfermaPercentuale();
    }
}

void AggProd::Click(QAbstractButton *button)
{
    if (button == Command1)
        Esci();
    else if (button == cmdParam)
        ApriSceltaColonne();
    else if (button == cmdExcel)
        Esporta();
    else if (button == Command2[0])
        ConfermaColonne();
    else if (button == Command2[1])
        AnnullaColonne();
    // Command3 buttons pass their index as the SegnaColonne mode.
    for (int i = 0; i < 3; ++i)
        if (button == Command3[size_t(i)])
            SegnaColonne(i);
}

bool AggProd::TastoComune(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    // F2 with the chooser open closes the chooser only.
    if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier && pctColonne->isVisible()) {
        pctColonne->hide();
        return true;
    }
    if (!watched->property("cellaAggProd").toBool())
        return false;
    // The cell editor is no control of the window: its keys reach the common ones here.
    int codice = vbKeyCode(k->key());
    // Function keys and Ctrl combinations from the cell editor go to the common handler but are
    // not consumed, so the editor still gets them.
    if (codice != 0 && ((k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) || (k->modifiers() & Qt::ControlModifier)))
        GestisciTastiFunzione(codice, vbShiftMask(k->modifiers()), this);
    return false;
}

bool AggProd::eventFilter(QObject *watched, QEvent *event)
{
    if (TastoComune(watched, event))
        return true;
    // Consumed so the header does nothing of its own. Left button gives ascending, other buttons
    // descending.
    if (watched == TDBGrid1->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(event);
        ClickIntestazione(TDBGrid1->horizontalHeader()->logicalIndexAt(m->position().toPoint()),
                          m->button() == Qt::LeftButton ? 1 : 2);
        return true;
    }
    if (watched == TDBGrid1->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            pctColonne->hide();
            // A mouse release always clears the silencing.
            m_sopprimi = false;
        } else if (event->type() == QEvent::MouseMove) {
            const int colonna = TDBGrid1->columnAt(static_cast<QMouseEvent *>(event)->position().toPoint().x());
            // The tooltip shows over column 0 and past the last column, where columnAt gives -1.
            TDBGrid1->viewport()->setToolTip(colonna <= 0 ? QStringLiteral("Doppio click per avere la situazione del Prodotto")
                                                          : QString());
        }
    }
    if (watched == lbPctCololle && event->type() == QEvent::MouseButtonPress) {
        TrascinaFinestra(pctColonne);
        return true;
    }
    if (watched == cbValori->view() && event->type() == QEvent::KeyPress) {
        // Enter and Esc in the open list act at once, as in the closed one.
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QModelIndex scelta = cbValori->view()->currentIndex();
            if (scelta.isValid())
                cbValori->setCurrentIndex(scelta.row());
            ConfermaValore();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            AnnullaValore();
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

void AggProd::resizeEvent(QResizeEvent *event)
{
    FormBase::resizeEvent(event);
    if (isMinimized())
        return;
    qint32 larghezza = 11000, altezza = 4500;
    // The same 11000 × 4500 twips minimum as the constructor.
    ImponiDimensioniMinime(this, larghezza, altezza);
    const int altezzaPulsante = Command1->sizeHint().height();
    // The grid fills the window less 40 twips of width and the button row plus 20 twips of height.
    TDBGrid1->setGeometry(0, 0, std::max(0, width() - PixelX(40)), std::max(0, height() - altezzaPulsante - PixelY(20)));
    Command1->setGeometry(Command1->x(), height() - altezzaPulsante, Command1->width(), altezzaPulsante);
    cmdParam->setGeometry(cmdParam->x(), Command1->y(), cmdParam->sizeHint().width(), altezzaPulsante);
    cmdExcel->setGeometry(cmdExcel->x(), Command1->y(), altezzaPulsante * 2, altezzaPulsante);
    // The chooser shows every field row when the window is high enough, else as many as fit.
    const int altezzaRiga = GridCol->verticalHeader()->defaultSectionSize();
    // One row height for each field but one, plus one pixel per field and the header. With 30
    // fields and 20-pixel rows that is 29·20 + 30 + header.
    const int lista = std::max(m_numeroCampi - 1, 1) * altezzaRiga + m_numeroCampi + GridCol->horizontalHeader()->height();
    const QLayout *l = pctColonne->layout();
    const int sopra = l->contentsMargins().top() + lbPctCololle->sizeHint().height() + Command3[0]->sizeHint().height() +
                      Command2[0]->sizeHint().height() + 3 * l->spacing();
    // At least 3000 twips wide. The height is capped 100 twips short of the window's.
    pctColonne->resize(std::max(pctColonne->sizeHint().width(), PixelX(3000)),
                       std::min(sopra + lista + PixelY(100), height() - PixelY(100)));
    PosizionaComandi();
}

void AggProd::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    // The layout is known only once the window is shown.
    PosizionaComandi();
}

void AggProd::changeEvent(QEvent *event)
{
    FormBase::changeEvent(event);
    // Runs on each activation, for instance on return from the card.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        PosizionaComandi();
}
