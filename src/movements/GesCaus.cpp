/*
 * Lists and edits the movement causals in TabCausali. The list panel filters by a code prefix or a
 * description range as the user types. FiltraElenco builds the query and parameters, OrdinaElenco
 * adds the sort order and reloads ElencoCausali, and ImpostaPulsanti then picks which buttons
 * show. A choice, or a causal to edit in the data panel, passes through glCodiceScelto and
 * glDescrizioneScelta, which Esegui and Form_Load also read on entry. Form_Unload closes the
 * common table and saves the position once, whichever of close, done or the destructor comes
 * first.
 */
#include "movements/GesCaus.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ListeFisse.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "output/EsportaCsv.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTabellaCausali = QStringLiteral("TabCausali");
const QString kGestisciCaus = QStringLiteral("&GESTISCI");
const QString kInserisciCaus = QStringLiteral("&INSERISCI");
// Upper limits for the code and description lengths. The table's own field sizes are used when
// they are smaller.
constexpr int kMaxCodiceCaus = 10;
constexpr int kMaxDescrizioneCaus = 40;
// The minimum width and the data panel's height, in the units that PixelDaTwipsX/Y,
// ImpostaGeometria and ImponiDimensioniMinime take.
constexpr qint32 kLarghezzaMinimaCaus = 7040;
constexpr qint32 kAltezzaDatiCaus = 5200;

struct ColonnaCausale {
    const char *titolo;
    const char *campo;
};
// The entry order is the grid's column order. It must agree with GesCaus's column constants, which
// index both this table and each row's array.
constexpr ColonnaCausale kColonneCausali[GesCaus::NumColonne] = {
    {"COD", "Codice"}, {"S", "Segno"}, {"T", "Tipo"}, {"Az", "Azione"}, {"DESCRIZIONE", "Descrizione"}};

// Width for the given count of characters plus one, measured with the wide 'W', plus 8 pixels. For
// example, 3 characters take four 'W' widths plus 8.
void LarghezzaInCaratteri(QLineEdit *casella, int caratteri)
{
    casella->setFixedWidth(casella->fontMetrics().horizontalAdvance(QLatin1Char('W')) * (caratteri + 1) + 8);
}

} // namespace

// ---- The list: every row of the query, read whole (the table is small), kept with its snapshot
// for the export.
class ElencoCausali : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Kept after loading so the Excel button can export the same snapshot the grid shows.
    RecordsetPtr rs;
    std::vector<std::array<QVariant, GesCaus::NumColonne>> righe;

    // Copies every row's five fields into righe and then moves the recordset back to its first
    // row, when there is one, so the export reads it from the start. A null recordset leaves an
    // empty list.
    void carica(RecordsetPtr nuovo)
    {
        beginResetModel();
        rs = std::move(nuovo);
        righe.clear();
        if (rs) {
            for (; !rs->Eof(); rs->MoveNext()) {
                std::array<QVariant, GesCaus::NumColonne> r;
                for (int c = 0; c < GesCaus::NumColonne; ++c)
                    r[size_t(c)] = rs->Fields(kColonneCausali[c].campo).Value();
                righe.push_back(std::move(r));
            }
            if (!righe.empty())
                rs->MoveFirst();
        }
        endResetModel();
    }
    QString testo(int riga, int colonna) const
    {
        if (riga < 0 || riga >= int(righe.size()))
            return {};
        return TestoDiValore(righe[size_t(riga)][size_t(colonna)]);
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : GesCaus::NumColonne; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || s < 0 || s >= GesCaus::NumColonne)
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(kColonneCausali[s].titolo);
        if (role == kRuoloCampoColonna)
            return QString::fromLatin1(kColonneCausali[s].campo);
        return {};
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return {};
        // Rows are read directly from righe; rowCount has no placeholder row, so every valid index
        // has data.
        const auto &r = righe[size_t(i.row())];
        switch (role) {
        case Qt::DisplayRole:
            return TestoDiValore(r[size_t(i.column())]);
        case Qt::ForegroundRole:
            // Causals with sign "+" are drawn in blue; any other sign, including none, is drawn in
            // red.
            return r[GesCaus::ColSegno].toString() == QLatin1String("+") ? QColor(0, 0, 170) : QColor(170, 0, 0);
        case Qt::ToolTipRole: {
            // Over the action: its text without the sign, in bold.
            if (i.column() != GesCaus::ColAzione || r[GesCaus::ColAzione].isNull())
                return {};
            const int azione = int(ValoreNumerico(r[GesCaus::ColAzione]).toDouble());
            // Actions outside 0 to 255, or with an empty description after its first character,
            // get no tooltip.
            const QString testo = azione >= 0 && azione <= 255 ? DescrizioneOperazione(quint8(azione)).mid(1) : QString();
            if (testo.isEmpty())
                return {};
            return QStringLiteral("<b>") + testo.toHtmlEscaped() + QStringLiteral("</b>");
        }
        default:
            return {};
        }
    }
};

// attachFields runs after creaControlli because it needs the created controls.
GesCaus::GesCaus(QWidget *parent) : EntryForm(parent)
{
    setObjectName(QStringLiteral("GesCaus"));
    setWindowTitle(QStringLiteral("GESTIONE CAUSALI"));
    creaControlli();
    attachFields();
}

// Form_Unload is guarded by scaricato_, so a window already closed by done or closeEvent does
// nothing here.
GesCaus::~GesCaus()
{
    Form_Unload();
}

void GesCaus::Esegui(QWidget *owner)
{
    GesCaus finestra(owner ? owner->window() : nullptr);
    // When loading fails, for example because the table cannot be opened, the chosen code and
    // description are cleared and the window is never shown.
    if (!finestra.Form_Load()) {
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        return;
    }
    EseguiModale(&finestra, owner);
}

void GesCaus::creaControlli()
{
    // A fixed-pitch font keeps the grid's columns and the character-based widths consistent.
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto *tutto = new QVBoxLayout(this);

    pctElenco = new QWidget(this);
    pctElenco->setObjectName(QStringLiteral("pctElenco"));
    auto *elenco = new QVBoxLayout(pctElenco);
    elenco->setContentsMargins(0, 0, 0, 0);
    auto *filtri = new QHBoxLayout;
    Lcod = new QLabel(QStringLiteral("Codice"), pctElenco);
    CodTab = new QLineEdit(pctElenco);
    CodTab->setObjectName(QStringLiteral("CodTab"));
    Ldesc = new QLabel(QStringLiteral("Descriz."), pctElenco);
    DescTab = new QLineEdit(pctElenco);
    DescTab->setObjectName(QStringLiteral("DescTab"));
    filtri->addWidget(Lcod);
    filtri->addWidget(CodTab);
    filtri->addWidget(Ldesc);
    filtri->addWidget(DescTab);
    filtri->addStretch();
    elenco->addLayout(filtri);

    TDBGrid1 = new QTableView(pctElenco);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->verticalHeader()->hide();
    // Header clicks are handled by the event filter on the header's viewport, which sorts by the
    // clicked column.
    TDBGrid1->horizontalHeader()->setSectionsClickable(false);
    TDBGrid1->horizontalHeader()->setStretchLastSection(true);
    TDBGrid1->setFont(fisso);
    dataCaus = new ElencoCausali(this);
    TDBGrid1->setModel(dataCaus);
    // The grid's viewport is filtered to catch double clicks, which choose a row, and releases,
    // which mark the grid as active.
    TDBGrid1->viewport()->installEventFilter(this);
    TDBGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    elenco->addWidget(TDBGrid1, 1);
    setMinimumSize(PixelDaTwipsX(kLarghezzaMinimaCaus), PixelDaTwipsY(kAltezzaDatiCaus));
    resize(minimumSize());

    auto *pulsanti = new QHBoxLayout;
    static const char *didascalie[3] = {"&CONFERMA", "&GESTISCI", "&USCITA"};
    for (int i = 0; i < 3; ++i) {
        cmdRt[size_t(i)] = new QPushButton(QString::fromLatin1(didascalie[i]), pctElenco);
        cmdRt[size_t(i)]->setObjectName(QStringLiteral("cmdRt%1").arg(i));
        // With autoDefault off, Enter is not taken by a button, so KeyDown can use Return in the
        // grid to choose a row.
        cmdRt[size_t(i)]->setAutoDefault(false);
        pulsanti->addWidget(cmdRt[size_t(i)]);
    }
    cmdExcel = new QPushButton(QStringLiteral("Excel"), pctElenco);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setToolTip(QStringLiteral("Esporta l'elenco"));
    cmdExcel->setAutoDefault(false);
    pulsanti->addWidget(cmdExcel);
    elenco->addLayout(pulsanti);
    tutto->addWidget(pctElenco);

    pctDati = new QWidget(this);
    pctDati->setObjectName(QStringLiteral("pctDati"));
    auto *dati = new QGridLayout(pctDati);
    Cod2 = new QLineEdit(pctDati);
    Cod2->setObjectName(QStringLiteral("Cod2"));
    Cod2->setEnabled(false);
    QFont grassetto = fisso;
    grassetto.setBold(true);
    Cod2->setFont(grassetto);
    // Txt has three entries: index 0 stays null, and 1 (description) and 2 (sign) match the field
    // numbers ScriviCampo uses.
    Txt.assign(3, nullptr);
    for (int i = 1; i <= 2; ++i) {
        Txt[size_t(i)] = new QLineEdit(pctDati);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        Txt[size_t(i)]->setFont(fisso);
    }
    // The sign is one character (+, - or N, as the label shows).
    ImpostaLimiteDigitazione(Txt[2], 1);
    LarghezzaInCaratteri(Txt[2], 1);
    cmbCaus = new QComboBox(pctDati);
    cmbCaus->setObjectName(QStringLiteral("cmbCaus"));
    cmbAzione = new QComboBox(pctDati);
    cmbAzione->setObjectName(QStringLiteral("cmbAzione"));
    lbAzione = new QLabel(QStringLiteral("Azione"), pctDati);
    int r = 0;
    dati->addWidget(new QLabel(QStringLiteral("Codice"), pctDati), r, 0);
    dati->addWidget(Cod2, r++, 1, Qt::AlignLeft);
    dati->addWidget(new QLabel(QStringLiteral("Descrizione"), pctDati), r, 0);
    dati->addWidget(Txt[1], r++, 1, Qt::AlignLeft);
    dati->addWidget(new QLabel(QStringLiteral("Segno"), pctDati), r, 0);
    auto *segno = new QHBoxLayout;
    segno->addWidget(Txt[2]);
    segno->addWidget(new QLabel(QStringLiteral("(+/-/N)"), pctDati));
    segno->addStretch();
    dati->addLayout(segno, r++, 1);
    dati->addWidget(new QLabel(QStringLiteral("Tipo"), pctDati), r, 0);
    dati->addWidget(cmbCaus, r++, 1, Qt::AlignLeft);
    dati->addWidget(lbAzione, r, 0);
    dati->addWidget(cmbAzione, r++, 1, Qt::AlignLeft);
    auto *pulsantiDati = new QHBoxLayout;
    static const char *didascalieDati[3] = {"&CONFERMA", "&USCITA", "&ELIMINA"};
    for (int i = 0; i < 3; ++i) {
        CmdT[size_t(i)] = new QPushButton(QString::fromLatin1(didascalieDati[i]), pctDati);
        CmdT[size_t(i)]->setObjectName(QStringLiteral("CmdT%1").arg(i));
        CmdT[size_t(i)]->setAutoDefault(false);
        pulsantiDati->addWidget(CmdT[size_t(i)]);
    }
    dati->addLayout(pulsantiDati, r, 0, 1, 2);
    dati->setRowStretch(r + 1, 1);
    tutto->addWidget(pctDati);
    // The data panel starts hidden; Form_Load decides which panel shows.
    pctDati->hide();

    for (QLineEdit *e : {CodTab, DescTab})
        e->setFont(fisso);
    setTabOrder(CodTab, DescTab);
    setTabOrder(DescTab, TDBGrid1);
    setTabOrder(TDBGrid1, cmdRt[0]);
    setTabOrder(cmdRt[0], cmdRt[1]);
    setTabOrder(cmdRt[1], cmdRt[2]);
    setTabOrder(cmdRt[2], cmdExcel);
    setTabOrder(Txt[1], Txt[2]);
    setTabOrder(Txt[2], cmbCaus);
    setTabOrder(cmbCaus, cmbAzione);
    setTabOrder(cmbAzione, CmdT[0]);
    setTabOrder(CmdT[0], CmdT[1]);
    setTabOrder(CmdT[1], CmdT[2]);

    addField(CodTab);
    addField(DescTab);
    addControl(TDBGrid1);
    for (QPushButton *b : cmdRt)
        addButton(b, true);
    addButton(cmdExcel, true);
    addCombo(cmbCaus);
    addCombo(cmbAzione);
    for (QPushButton *b : CmdT)
        addButton(b);
    // InCaricamento keeps index changes made while loading from running the type and action
    // handlers.
    connect(cmbCaus, &QComboBox::currentIndexChanged, this, [this] {
        if (!InCaricamento)
            TipoScelto();
    });
    connect(cmbAzione, &QComboBox::currentIndexChanged, this, [this] {
        if (!InCaricamento)
            AzioneScelta();
    });
}

bool GesCaus::Form_Load()
{
    FormCaricato(this);
    // The position is set only when plPosX is 0: centred when glEsito is positive, otherwise
    // restored from the saved settings.
    if (plPosX == 0) {
        if (glEsito > 0)
            CentraForm(this);
        else
            RipristinaPosizioneForm(this, false, 0, 0, QString());
    }
    // The list height is remembered so MostraPannello can restore it after the data panel shrinks
    // the window.
    AltezzaElenco = LeggiGeometria(this).height;
    glEsito = 0;
    InCaricamento = true;
    GrigliaAttiva = false;
    setSkipFlag(false);

    cmdRt[0]->setText(QStringLiteral("&CONFERMA"));
    cmdRt[1]->setText(kGestisciCaus);
    cmdRt[2]->setText(QStringLiteral("&USCITA"));
    cmdRt[0]->hide();
    cmdRt[1]->hide();
    cmdRt[2]->show();
    // An incoming code opens directly on the data panel; without one the list shows.
    pctElenco->setVisible(glCodiceScelto.isEmpty());
    pctDati->setVisible(!glCodiceScelto.isEmpty());

    glNomeTabella = kTabellaCausali;
    ApriTabellaComune(statoTabella::Tabella);
    // On failure the state becomes FinestraFallita, which also tells Form_Unload not to close the
    // table.
    if (glStatoTabellaComune != statoTabella::Tabella || !glRsTabellaComune) {
        glStatoTabellaComune = statoTabella::FinestraFallita;
        InCaricamento = false;
        return false;
    }

    CaricaComboTipoMovimento(cmbCaus);
    glLungCodice = std::min(glRsTabellaComune->Fields("Codice").Size(), kMaxCodiceCaus);
    glLungDescrizione = std::min(glRsTabellaComune->Fields("Descrizione").Size(), kMaxDescrizioneCaus);
    LarghezzaInCaratteri(CodTab, glLungCodice);
    ImpostaLimiteDigitazione(CodTab, glLungCodice);
    LarghezzaInCaratteri(Cod2, glLungCodice);
    LarghezzaInCaratteri(DescTab, glLungDescrizione);
    ImpostaLimiteDigitazione(DescTab, glLungDescrizione);
    LarghezzaInCaratteri(Txt[1], glLungDescrizione);
    ImpostaLimiteDigitazione(Txt[1], glLungDescrizione);
    // The short columns as wide as their contents, the description taking the rest.
    const int carattere = QFontMetrics(TDBGrid1->font()).horizontalAdvance(QLatin1Char('0'));
    // Width in digit widths: the code column takes the code length, at least 3, plus 2; for
    // example a code length of 5 gives 7 digits plus 8 pixels. Sign and type take 3 and the action
    // 4; the description stretches.
    const int caratteri[4] = {std::max(glLungCodice, 3) + 2, 3, 3, 4};
    for (int c = 0; c < 4; ++c)
        TDBGrid1->setColumnWidth(c, carattere * caratteri[c] + 8);

    if (plInsCau != 0) {
        Cod2->setText(glCodiceScelto);
        Txt[1]->setText(glDescrizioneScelta);
        Txt[2]->setText(plSegno);
        CmdT[2]->hide();
        // InCaricamento is cleared around these index changes so the combo handlers do run for
        // them; loading is then marked active again.
        if (plCedola != 0) {
            InCaricamento = false;
            cmbCaus->setCurrentIndex(6);
            cmbAzione->setCurrentIndex(0);
            InCaricamento = true;
        }
    }

    for (QWidget *w : {static_cast<QWidget *>(Lcod), static_cast<QWidget *>(CodTab), static_cast<QWidget *>(Ldesc),
                       static_cast<QWidget *>(DescTab)})
        w->hide();
    // With both a code and a description, or with exactly two forms loaded, the code filter shows
    // empty. With only a description, the description filter shows it. Otherwise the code filter
    // shows the incoming code, which may be empty.
    if ((!glDescrizioneScelta.isEmpty() && !glCodiceScelto.isEmpty()) || FormsCaricati().size() == 2) {
        CodTab->clear();
        Lcod->show();
        CodTab->show();
    } else if (!glDescrizioneScelta.isEmpty()) {
        DescTab->setText(glDescrizioneScelta);
        Ldesc->show();
        DescTab->show();
    } else {
        CodTab->setText(glCodiceScelto);
        Lcod->show();
        CodTab->show();
    }

    ColonnaOrdine = 0;
    VersoOrdine = 1;
    // The first load lists every causal, whatever the visible filter holds.
    FiltraElenco(QString(), 0);

    // The incoming values are consumed here; from now on these globals carry only what this window
    // chooses.
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    InCaricamento = false;
    if (pctDati->isVisibleTo(this))
        IngressoDati();
    else
        filtroVisibile()->setFocus(Qt::OtherFocusReason);
    return true;
}

// Whatever StatoElenco was before the window appeared, showing it starts from 0.
void GesCaus::showEvent(QShowEvent *event)
{
    EntryForm::showEvent(event);
    StatoElenco = 0;
}

// ---------------------------------------------------------------------------------------------
// The list

QLineEdit *GesCaus::filtroVisibile() const { return CodTab->isVisibleTo(pctElenco) ? CodTab : DescTab; }

// Mode 1 matches codes beginning with the text, mode 2 matches a description range, and any other
// mode lists all rows. The result is sorted and loaded by OrdinaElenco.
void GesCaus::FiltraElenco(const QString &Testo, int Modo)
{
    // The typed text travels as values: quotes, "%", "_" and "[" are plain characters.
    SqlElenco = QStringLiteral("SELECT * FROM TabCausali");
    ParametriElenco.clear();
    if (Modo == 1) {
        SqlElenco += QStringLiteral(" WHERE Codice LIKE ? ESCAPE '\\'");
        ParametriElenco << ModelloLike(Testo, false) + QLatin1Char('%');
    } else if (Modo == 2) {
        SqlElenco += QStringLiteral(" WHERE Descrizione BETWEEN ? AND ?");
        // The range runs from the text to the text followed by "zzz", so "Bon" matches "Bon" up to
        // "Bonzzz". A blank text gives the range from that text up to "zzz".
        ParametriElenco << Testo << (Testo.trimmed().isEmpty() ? QString() : Testo) + QStringLiteral("zzz");
    }
    OrdinaElenco();
}

// An out-of-range ColonnaOrdine falls back to the code column. Any VersoOrdine other than 1 sorts
// descending. A failed query leaves the grid empty and shows the error; otherwise the first row
// becomes current.
void GesCaus::OrdinaElenco()
{
    const int colonna = ColonnaOrdine >= 0 && ColonnaOrdine < NumColonne ? ColonnaOrdine : 0;
    const QString sql = SqlElenco + QStringLiteral(" ORDER BY ") + QString::fromLatin1(kColonneCausali[colonna].campo) +
                        (VersoOrdine == 1 ? QString() : QStringLiteral(" DESC"));
    try {
        dataCaus->carica(glDbOperativo->OpenRecordset(sql, dao::dbOpenSnapshot, ParametriElenco));
    } catch (const dao::Error &e) {
        dataCaus->carica(nullptr);
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Exclamation,
               kNomeEseguibile + QStringLiteral(" -ERRORE"));
    }
    if (dataCaus->rowCount() > 0)
        TDBGrid1->setCurrentIndex(dataCaus->index(0, 0));
}

// Trailing spaces do not count as typed text. With no rows, INSERISCI appears only for a typed
// code (StatoElenco 2). With one row and some text, CONFERMA and GESTISCI both show (StatoElenco
// 1). In every other case only GESTISCI shows.
void GesCaus::ImpostaPulsanti()
{
    const bool perCodice = filtroVisibile() == CodTab;
    QString testo = filtroVisibile()->text();
    while (testo.endsWith(QLatin1Char(' ')))
        testo.chop(1);
    const int n = dataCaus->rowCount();
    if (n == 0) {
        cmdRt[0]->hide();
        if (!testo.isEmpty() && perCodice) {
            cmdRt[1]->setText(kInserisciCaus);
            cmdRt[1]->show();
            StatoElenco = 2;
        } else {
            cmdRt[1]->hide();
        }
    } else if (n == 1 && !testo.isEmpty()) {
        cmdRt[0]->setText(QStringLiteral("&CONFERMA"));
        cmdRt[0]->show();
        cmdRt[1]->setText(kGestisciCaus);
        cmdRt[1]->show();
        StatoElenco = 1;
    } else {
        cmdRt[0]->hide();
        cmdRt[1]->setText(kGestisciCaus);
        cmdRt[1]->show();
    }
}

// Returns the current row's code and description, trimmed, and closes the dialog as accepted.
// Nothing happens when no row is current.
void GesCaus::Scegli()
{
    const int riga = TDBGrid1->currentIndex().isValid() ? TDBGrid1->currentIndex().row() : -1;
    if (riga < 0)
        return;
    glCodiceScelto = dataCaus->testo(riga, ColCodice).trimmed();
    glDescrizioneScelta = dataCaus->testo(riga, ColDescrizione).trimmed();
    cmdRt[1]->setText(kGestisciCaus);
    done(QDialog::Accepted);
}

// Button 0 confirms, 1 manages or inserts, and 2 exits. For 0 and 2 the skip flag is set first, so
// the focus leaving a filter as the window closes is passed to LostFocus as skipped.
void GesCaus::PulsanteElenco(int Indice)
{
    if (Indice == 0 || Indice == 2)
        setSkipFlag(true);
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    // The exit button closes the dialog with both returned values empty.
    if (Indice == 2) {
        done(QDialog::Accepted);
        return;
    }
    const QModelIndex corrente = TDBGrid1->currentIndex();
    // The current row's code is used, or the typed code when no row has one, as when INSERISCI is
    // pressed on an empty list.
    glCodiceScelto = corrente.isValid() ? dataCaus->testo(corrente.row(), ColCodice) : QString();
    if (glCodiceScelto.trimmed().isEmpty())
        glCodiceScelto = CodTab->text().trimmed();
    glNomeTabella = kTabellaCausali;
    CercaInTabella(glCodiceScelto, 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    // The sign is blanked first, so a code not found in the table opens with an empty sign.
    ScriviCampo(2, QStringLiteral(" "));
    if (!glCodiceTrovato.isEmpty() && glStatoTabellaComune == statoTabella::Tabella && glRsTabellaComune) {
        glCodiceScelto = glCodiceTrovato;
        try {
            dao::Recordset &rs = *glRsTabellaComune;
            ScriviCampo(2, rs.Fields("Segno").Value().toString());
            // A field that cannot be read leaves whatever was already shown for the sign, type and
            // action.
            MostraTipoEAzione(rs.Fields("Tipo").Value().toString(), int(ValoreNumerico(rs.Fields("Azione").Value()).toDouble()));
        } catch (const dao::Error &) {
        }
    }
    ChiudiTabellaComune();
    glDescrizioneScelta = glDescrizioneTrovata;
    // Confirming returns the found code and description without showing the data panel; managing
    // switches to the panel with them.
    if (Indice == 0) {
        done(QDialog::Accepted);
        return;
    }
    MostraPannello(1);
    Cod2->setText(glCodiceScelto);
    Txt[1]->setText(glDescrizioneScelta);
    IngressoDati();
}

// Mode 1 saves the current height as the list height and resizes the window to the data panel's
// height. Any other mode shows the list again at the saved height.
void GesCaus::MostraPannello(int Modo)
{
    const GeometriaForm g = LeggiGeometria(this);
    if (Modo == 1) {
        pctElenco->hide();
        pctDati->show();
        AltezzaElenco = g.height;
        ImpostaGeometria(this, g.left, g.top, g.width, kAltezzaDatiCaus);
    } else {
        pctElenco->show();
        pctDati->hide();
        ImpostaGeometria(this, g.left, g.top, g.width, AltezzaElenco);
    }
}

// ---------------------------------------------------------------------------------------------
// Focus, keys, mouse

void GesCaus::GotFocus(QWidget *control, bool skipped)
{
    // Entering one filter hides the other. The description filter runs its filter again on entry,
    // so the list matches its current text.
    if (control == CodTab || control == DescTab) {
        const bool codice = control == CodTab;
        campoCorrente = 0;
        GrigliaAttiva = false;
        // The code filter clears the loading flag that LostFocus sets while it empties the
        // description, so typing a code filters again.
        if (codice)
            InCaricamento = false;
        (codice ? Ldesc : Lcod)->hide();
        (codice ? DescTab : CodTab)->hide();
        EvidenziaCampo(static_cast<QLineEdit *>(control));
        if (!codice)
            FiltraElenco(DescTab->text(), 2);
        ImpostaPulsanti();
        return;
    }
    if (control == TDBGrid1) {
        // An empty grid cannot be entered, so focus goes back to the visible filter.
        if (dataCaus->rowCount() == 0) {
            filtroVisibile()->setFocus(Qt::OtherFocusReason);
            return;
        }
        GrigliaAttiva = true;
        cmdRt[1]->setText(kGestisciCaus);
        return;
    }
    EntryForm::GotFocus(control, skipped);
}

void GesCaus::LostFocus(QWidget *control, bool skipped)
{
    if (control == CodTab || control == DescTab) {
        // Nothing is checked when the focus left as skipped, moved into the grid, or left while
        // the list panel is hidden.
        if (skipped || GrigliaAttiva || !pctElenco->isVisible())
            return;
        auto *casella = static_cast<QLineEdit *>(control);
        const bool codice = control == CodTab;
        if (codice && !casella->text().trimmed().isEmpty()) {
            // A code of digits is padded to three; the change filters again.
            casella->setText(RiempiZeri(casella->text().trimmed(), 3));
            return;
        }
        if (!casella->text().trimmed().isEmpty())
            return;
        QLineEdit *altra = codice ? DescTab : CodTab;
        (codice ? Ldesc : Lcod)->show();
        altra->show();
        // An empty filter makes the other one visible and focused. The description is emptied
        // under InCaricamento so that clearing it does not run a description filter.
        if (codice) {
            InCaricamento = true;
            DescTab->clear();
            InCaricamento = false;
        } else {
            CodTab->clear();
        }
        altra->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (control == TDBGrid1) {
        GrigliaAttiva = false;
        return;
    }
    if (control == cmbCaus) {
        TipoLasciato();
        return;
    }
    // Leaving a data panel control resets the current field.
    if (indiceCampo(control) != 0) {
        campoCorrente = 0;
        // Leaving the panel by one of its buttons checks nothing: the panel is gone.
        if (!pctDati->isVisible())
            return;
    }
    EntryForm::LostFocus(control, skipped);
}

void GesCaus::Change(QLineEdit *field)
{
    if (field == CodTab || field == DescTab) {
        // The filters act on every change, code by prefix and description by range, except while
        // loading.
        if (InCaricamento)
            return;
        FiltraElenco(field->text(), field == CodTab ? 1 : 2);
        ImpostaPulsanti();
        return;
    }
    EntryForm::Change(field);
}

void GesCaus::KeyDown(int &keyCode, int shift)
{
    // In the grid, Home returns to the filter and Return chooses the current row. Setting keyCode
    // to 0 keeps EntryForm from handling the key again.
    if (GrigliaAttiva && focusedControl() == TDBGrid1) {
        if (keyCode == vbKey::Home) {
            keyCode = 0;
            filtroVisibile()->setFocus(Qt::OtherFocusReason);
        } else if (keyCode == vbKey::Return) {
            keyCode = 0;
            Scegli();
        }
        return;
    }
    EntryForm::KeyDown(keyCode, shift);
}

bool GesCaus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TDBGrid1->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            GrigliaAttiva = true;
        else if (event->type() == QEvent::MouseButtonDblClick)
            QMetaObject::invokeMethod(this, [this] { Scegli(); }, Qt::QueuedConnection);
        return false;
    }
    if (watched == TDBGrid1->horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            GrigliaAttiva = true;
            auto *m = static_cast<QMouseEvent *>(event);
            QHeaderView *testata = TDBGrid1->horizontalHeader();
            const QPoint p = testata->viewport()->mapTo(TDBGrid1, m->position().toPoint());
            const int colonna = testata->logicalIndexAt(m->position().toPoint());
            if (colonna >= 0 && IntestazioneCliccata(TDBGrid1, p.x(), p.y(), 0)) {
                ColonnaOrdine = colonna;
                // A left click sorts ascending, a right click gives 2 and any other button 4;
                // OrdinaElenco sorts both 2 and 4 descending.
                VersoOrdine = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4;
                OrdinaElenco();
            }
            return true;
        }
        // Presses and double clicks on the header are swallowed too, so only the release above
        // acts on it.
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    }
    return EntryForm::eventFilter(watched, event);
}

void GesCaus::Click(QAbstractButton *button)
{
    // One loop serves both button rows: cmdRt goes to the list handler and CmdT to the data
    // handler, each with the same index.
    for (int i = 0; i < 3; ++i) {
        if (button == cmdRt[size_t(i)])
            return PulsanteElenco(i);
        if (button == CmdT[size_t(i)])
            return PulsanteDati(i);
    }
    // The export runs only while a recordset is loaded, which a failed query leaves null.
    if (button == cmdExcel && dataCaus->rs)
        EsportaGrigliaDati(TDBGrid1, *dataCaus->rs, QStringLiteral("Causali"));
}

void GesCaus::resizeEvent(QResizeEvent *event)
{
    EntryForm::resizeEvent(event);
    if (isMinimized())
        return;
    // Except while minimized, each resize enforces the minimum size given by the two constants.
    qint32 larghezza = kLarghezzaMinimaCaus, altezza = kAltezzaDatiCaus;
    ImponiDimensioniMinime(this, larghezza, altezza);
}

void GesCaus::closeEvent(QCloseEvent *event)
{
    // Closing and done both unload first, so the table is closed and the position saved before the
    // base class handles the event.
    Form_Unload();
    EntryForm::closeEvent(event);
}

void GesCaus::done(int result)
{
    Form_Unload();
    EntryForm::done(result);
}

void GesCaus::Form_Unload()
{
    // scaricato_ makes the unload run once, although close, done and the destructor can each call
    // it.
    if (scaricato_)
        return;
    scaricato_ = true;
    if (glStatoTabellaComune != statoTabella::FinestraFallita)
        ChiudiTabellaComune();
    SalvaPosizioneForm(this);
}
