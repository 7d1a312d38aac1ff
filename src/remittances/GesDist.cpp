// The remittance management window: its controls, opening and closing, the extraction of the list
// and the grid, its keys and buttons.
#include "remittances/GesDist.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "data/SubRecord.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "remittances/ControlliDistinta.h"
#include "remittances/ElencoDistinte.h"
#include "remittances/SchedaDistinta.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace distinta;

namespace {

// The object name given to the window.
const QString kFinestraGesDist = QStringLiteral("GesDist");
// The default order: date, then code, then progressive. Each Estrai uses it again, so an
// extraction drops any order picked from the headers.
const QString kOrdineData = QStringLiteral(" ORDER BY dstData, dstCodice, dstPrg");

} // namespace

// The controls are built before attachFields so every field handed over already exists.
GesDist::GesDist(QWidget *parent) : EntryForm(parent)
{
    setObjectName(kFinestraGesDist);
    setWindowTitle(QStringLiteral("GESTIONE DISTINTA DOCUMENTI"));
    creaControlli();
    attachFields();
}

// Form_Unload guards itself with scaricato_, so running it here after closeEvent has already done
// so does nothing.
GesDist::~GesDist() { Form_Unload(); }

// The edit panel's fields, company combo, bank combo and causal description, bundled for the
// shared record helpers and for the panel's tab order.
distinta::SchedaMovimento GesDist::schedaMovimento() const { return {Txt, cmbSoc[0], cmbBanca, CauDes}; }

// Builds the window, registers it as a child form and loads it. The caller gets the window even
// when Form_Load stopped early.
GesDist *GesDist::Carica()
{
    auto *w = new GesDist();
    FormFiglio(w);
    w->Form_Load();
    return w;
}

// ---------------------------------------------------------------------------------------------
// Controls

void GesDist::creaControlli()
{
    // Field lengths indexed by field number 1..kCampiGesDist, with slot 0 unused. The ten product
    // and giro slots (7..16) take 14, the filter dates take 2, 2 and 4, and the filter client
    // takes 7 for the code and 35 for the name.
    static const int lunghezze[kCampiGesDist + 1] = {0,  2,  2,  4,  6,  35, 3,  14, 14, 14, 14, 14, 14, 14, 14,
                                              14, 14, 3,  16, 12, 10, 2,  2,  4,  2,  2,  4,  7,  35};
    // One slot more than the fields, so field numbers index Txt directly. Slot 0 stays null.
    Txt.assign(kCampiGesDist + 1, nullptr);
    pctLista = new QWidget(this);
    pctLista->setObjectName(QStringLiteral("pctLista"));
    // The panel must be built first: it creates Txt[1..20], cmbSoc[0] and cmbBanca, which the
    // limit loop and the registrations below use.
    QWidget *modifica = creaPannelloModifica();
    // Fields 21..28 are the list page's filters: from day, month and year, to day, month and year,
    // then the client's code and name.
    for (int i = 21; i <= kCampiGesDist; ++i) {
        Txt[size_t(i)] = new QLineEdit(pctLista);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    }
    for (int i = 1; i <= 20; ++i)
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    // The fields coloured as search fields.
    for (int i : {4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 27})
        ImpostaColoreSfondo(Txt[size_t(i)], glColoreRicerca);

    // cmbSoc[1] is the company filter, and cmbSoc[0] is the panel's company.
    cmbSoc[1] = new QComboBox(pctLista);
    cmbSoc[1]->setObjectName(QStringLiteral("cmbSoc1"));
    Check1 = new QCheckBox(QStringLiteral("Anche chiusi"), pctLista);
    Check1->setObjectName(QStringLiteral("Check1"));
    // The calendar buttons for the from and to dates. The third, for the panel's date, is made in
    // the panel.
    for (int i = 0; i < 2; ++i) {
        cmdData[size_t(i)] = new QPushButton(QStringLiteral(">"), pctLista);
        cmdData[size_t(i)]->setObjectName(QStringLiteral("cmdData%1").arg(i));
        cmdData[size_t(i)]->setFocusPolicy(Qt::NoFocus);
    }
    auto freccia = [this](const char *nome, Qt::ArrowType verso) {
        auto *b = new QToolButton(pctLista);
        b->setObjectName(QString::fromLatin1(nome));
        b->setArrowType(verso);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Index 0 of each pair steps down and index 1 steps up. Click maps them to -1 and +1 on the
    // from date (SpinButton1) or the to date (SpinButton2).
    SpinButton1 = {freccia("SpinButton1Giu", Qt::DownArrow), freccia("SpinButton1Su", Qt::UpArrow)};
    SpinButton2 = {freccia("SpinButton2Giu", Qt::DownArrow), freccia("SpinButton2Su", Qt::UpArrow)};
    // Command1 indices: 0 exit, 1 extract, 2 print. Click and the layout below rely on them.
    static const char *didascalie[3] = {"&USCITA", "&ESTRAI", "&STAMPA"};
    for (int i = 0; i < 3; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromLatin1(didascalie[i]), pctLista);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[size_t(i)]->setAutoDefault(false);
    }
    cmdExcel = new QPushButton(QStringLiteral("XLS"), pctLista);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setFocusPolicy(Qt::NoFocus);
    cmdExcel->setToolTip(QStringLiteral("Esporta"));

    TDBGrid1 = new QTableView(pctLista);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setFocusPolicy(Qt::ClickFocus);
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->verticalHeader()->hide();
    // Rows of one height: the view then never asks the list for rows it does not show.
    TDBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TDBGrid1->horizontalHeader()->setSectionsMovable(false);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The list model lives as long as the window; Form_Unload only empties it.
    Data1 = new ElencoDistinte(this);
    TDBGrid1->setModel(Data1);
    // Both viewports are filtered so eventFilter can sort from header clicks and open a row on a
    // double-click.
    TDBGrid1->viewport()->installEventFilter(this);
    TDBGrid1->horizontalHeader()->viewport()->installEventFilter(this);

    auto etichetta = [this](const char *testo) { return new QLabel(QString::fromLatin1(testo), pctLista); };
    auto *filtri = new QHBoxLayout;
    filtri->addWidget(etichetta("Dal "));
    for (int i = 21; i <= 23; ++i)
        filtri->addWidget(Txt[size_t(i)]);
    filtri->addWidget(cmdData[0]);
    filtri->addWidget(SpinButton1[0]);
    filtri->addWidget(SpinButton1[1]);
    filtri->addWidget(etichetta("al "));
    for (int i = 24; i <= 26; ++i)
        filtri->addWidget(Txt[size_t(i)]);
    filtri->addWidget(cmdData[1]);
    filtri->addWidget(SpinButton2[0]);
    filtri->addWidget(SpinButton2[1]);
    filtri->addWidget(etichetta("Cliente"));
    filtri->addWidget(Txt[27]);
    filtri->addWidget(Txt[28], 1);
    filtri->addWidget(etichetta("Ditta"));
    filtri->addWidget(cmbSoc[1], 1);
    filtri->addWidget(Check1);
    auto *pulsanti = new QHBoxLayout;
    // The buttons are shown as extract, print, exit while keeping their indices.
    for (int i : {1, 2, 0})
        pulsanti->addWidget(Command1[size_t(i)]);
    pulsanti->addWidget(cmdExcel);
    pulsanti->addStretch();
    auto *lista = new QVBoxLayout(pctLista);
    lista->addLayout(filtri);
    lista->addLayout(pulsanti);
    lista->addWidget(TDBGrid1, 1);
    // Keeps the edit panel above the list page it overlays when shown.
    modifica->raise();

    // Tab order: the eight filter fields, then the company filter, the check box, extract, print
    // and exit.
    std::vector<QWidget *> ordine;
    for (int i = 21; i <= kCampiGesDist; ++i)
        ordine.push_back(Txt[size_t(i)]);
    for (QWidget *w : {static_cast<QWidget *>(cmbSoc[1]), static_cast<QWidget *>(Check1),
                       static_cast<QWidget *>(Command1[1]), static_cast<QWidget *>(Command1[2]),
                       static_cast<QWidget *>(Command1[0])})
        ordine.push_back(w);
    for (size_t i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    for (QComboBox *c : {cmbSoc[0], cmbSoc[1], cmbBanca})
        addCombo(c);
    addButton(Command1[0], true);
    addButton(Command1[1]);
    addButton(Command1[2], true);
    addButton(cmdExcel);
    for (QPushButton *b : cmdData)
        addButton(b);
    for (QToolButton *b : {SpinButton1[0], SpinButton1[1], SpinButton2[0], SpinButton2[1]})
        addButton(b);
    addButton(cmdMOD);
    addButton(cmdDEL);
    addButton(cndEND, true);
    addControl(Check1);
    addControl(TDBGrid1);

    // Ticking "Anche chiusi" extracts again at once. A company picked in the list extracts only
    // when it differs from the index the last extraction recorded.
    connect(Check1, &QCheckBox::toggled, this, [this] { Estrai(); });
    connect(cmbSoc[1], &QComboBox::activated, this, [this](int indice) {
        if (indice != indiceSoc_)
            Estrai();
    });
}

QWidget *GesDist::creaPannelloModifica()
{
    // The edit panel: a framed box over the list, hidden until a row is opened, holding fields
    // 1..20.
    pctMod = new QFrame(this);
    pctMod->setObjectName(QStringLiteral("pctMod"));
    pctMod->setFrameShape(QFrame::Box);
    pctMod->setAutoFillBackground(true);
    for (int i = 1; i <= 20; ++i) {
        Txt[size_t(i)] = new QLineEdit(pctMod);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
    }
    // The fifth product slot (11) and the fifth giro slot (16) are created but disabled and
    // hidden.
    for (int i : {11, 16}) {
        Txt[size_t(i)]->setEnabled(false);
        Txt[size_t(i)]->setVisible(false);
    }
    Label2 = new QLabel(QStringLiteral("MODIFICA MOVIMENTO "), pctMod);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbSoc[0] = new QComboBox(pctMod);
    cmbSoc[0]->setObjectName(QStringLiteral("cmbSoc0"));
    cmbBanca = new QComboBox(pctMod);
    cmbBanca->setObjectName(QStringLiteral("cmbBanca"));
    CauDes = new QLineEdit(pctMod);
    CauDes->setObjectName(QStringLiteral("CauDes"));
    CauDes->setEnabled(false);
    QFont grassetto = CauDes->font();
    grassetto.setBold(true);
    CauDes->setFont(grassetto);
    // The calendar button for the panel's date fields 1..3.
    cmdData[2] = new QPushButton(QStringLiteral(">"), pctMod);
    cmdData[2]->setObjectName(QStringLiteral("cmdData2"));
    cmdData[2]->setFocusPolicy(Qt::NoFocus);
    cmdMOD = new QPushButton(QStringLiteral("&CONFERMA"), pctMod);
    cmdMOD->setObjectName(QStringLiteral("cmdMOD"));
    cmdDEL = new QPushButton(QStringLiteral("&ELIMINA"), pctMod);
    cmdDEL->setObjectName(QStringLiteral("cmdDEL"));
    cndEND = new QPushButton(QStringLiteral("&USCITA"), pctMod);
    cndEND->setObjectName(QStringLiteral("cndEND"));
    for (QPushButton *b : {cmdMOD, cmdDEL, cndEND})
        b->setAutoDefault(false);

    auto etichetta = [this](const char *testo) { return new QLabel(QString::fromLatin1(testo), pctMod); };
    auto *g = new QGridLayout(pctMod);
    g->addWidget(Label2, 0, 0, 1, 7);
    g->addWidget(etichetta("Data"), 1, 0);
    auto *data = new QHBoxLayout;
    for (int i = 1; i <= 3; ++i)
        data->addWidget(Txt[size_t(i)]);
    data->addWidget(cmdData[2]);
    g->addLayout(data, 1, 1, 1, 2);
    g->addWidget(etichetta("Ditta"), 1, 3);
    g->addWidget(cmbSoc[0], 1, 4, 1, 3);
    g->addWidget(etichetta("Cliente"), 2, 0);
    g->addWidget(Txt[4], 2, 1);
    g->addWidget(Txt[5], 2, 2, 1, 3);
    g->addWidget(etichetta("Caus."), 2, 5);
    auto *causale = new QHBoxLayout;
    causale->addWidget(Txt[6]);
    causale->addWidget(CauDes);
    g->addLayout(causale, 2, 6);
    g->addWidget(etichetta("Prod."), 3, 0);
    g->addWidget(etichetta("Giro"), 4, 0);
    // Product slots 7..11 fill row 3 and giro slots 12..16 fill row 4, one column each.
    for (int i = 0; i < 5; ++i) {
        g->addWidget(Txt[size_t(7 + i)], 3, 1 + i);
        g->addWidget(Txt[size_t(12 + i)], 4, 1 + i);
    }
    g->addWidget(etichetta("Imp."), 5, 0);
    g->addWidget(Txt[17], 5, 1);
    g->addWidget(Txt[18], 5, 2);
    g->addWidget(etichetta("Ass."), 5, 3);
    g->addWidget(Txt[19], 5, 4);
    g->addWidget(etichetta("Banca"), 5, 5);
    g->addWidget(cmbBanca, 5, 6);
    g->addWidget(etichetta("UT"), 6, 0);
    g->addWidget(Txt[20], 6, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdMOD);
    pulsanti->addWidget(cmdDEL);
    pulsanti->addWidget(cndEND);
    pulsanti->addStretch();
    g->addLayout(pulsanti, 7, 0, 1, 7);

    // The panel's tab order comes from the shared helper over the same fields, then the three
    // buttons.
    std::vector<QWidget *> ordine = OrdineScheda(schedaMovimento());
    for (QPushButton *b : {cmdMOD, cmdDEL, cndEND})
        ordine.push_back(b);
    for (size_t i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
    // Sized to its contents once and hidden; resizeEvent only widens it later.
    pctMod->adjustSize();
    pctMod->hide();
    return pctMod;
}

void GesDist::ImpostaTipiCampo()
{
    // The date parts (1..3, 21..26) and the causal (6) take digits only. The amount (18) and UT
    // expenses (20) take decimals.
    for (int i : {1, 2, 3, 6, 21, 22, 23, 24, 25, 26})
        tipiCampo[size_t(i)] = TipoCifre;
    tipiCampo[18] = TipoDecimale;
    tipiCampo[20] = TipoDecimale;
}

// ---------------------------------------------------------------------------------------------
// Load and unload

void GesDist::Form_Load()
{
    // The open callback sets glEsito to 9 on failure. The load then stops before the combos, panel
    // and query are set up.
    glEsito = 0;
    ApriTabellaCondivisa(glDbOperativo, QStringLiteral("Distinte"),
                         QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'DISTINTE'"), QStringLiteral("primaria"),
                         rsDistinte_, [](bool aperto) { glEsito = aperto ? 0 : 9; });
    if (glEsito >= 1)
        return;
    // The saved position is restored before maximizing.
    RipristinaPosizioneForm(this, false, 0, 0);
    setWindowState(windowState() | Qt::WindowMaximized);
    cmbSoc[0]->clear();
    cmbSoc[1]->clear();
    // The filter combo starts with a blank item. Its empty text adds no company condition in
    // Estrai.
    cmbSoc[1]->addItem(QString());
    RiempiListe(QStringLiteral("SELECT * FROM Societa ORDER BY SocNome"), QStringLiteral("SocNome"),
                {cmbSoc[0], cmbSoc[1]});
    cmbBanca->clear();
    // The bank combo starts with a single-blank item.
    cmbBanca->addItem(QStringLiteral(" "));
    RiempiListe(QStringLiteral("SELECT * FROM DistBanche ORDER BY CodBanca"), QStringLiteral("CodBanca"), {cmbBanca});
    PulisciScheda();
    pctMod->hide();
    pctLista->setEnabled(true);
    // Print and export stay hidden until an extraction returns rows (ImpostaPulsanti).
    Command1[2]->setVisible(false);
    cmdExcel->setVisible(false);
    // Inner joins: only remittances whose client and causal exist are listed. Estrai appends the
    // where clause to this text.
    queryBase_ = QStringLiteral(
        "SELECT Distinte.*, CliRagsoc, Descrizione, Segno FROM (Clienti INNER JOIN Distinte ON Clienti.CliCodice ="
        " Distinte.dstCliente) INNER JOIN DistCausali ON Distinte.dstCausale = DistCausali.Codice");
    // The list starts empty; nothing is read before the first extraction.
    Data1->Svuota();
    glOpzionePeriodo = -99;
}

void GesDist::PulisciScheda()
{
    glEsito = 0;
    occupato = true;
    setSkipFlag(false);
    campoCorrente = 0;
    // Every field, panel and filter alike, is set to a single blank, not to an empty text.
    for (int i = 1; i <= kCampiGesDist; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    // The "to" date defaults to today, cut from glDataOggi at the day, month and year positions of
    // dd/MM/yyyy.
    Txt[24]->setText(glDataOggi.mid(0, 2));
    Txt[25]->setText(glDataOggi.mid(3, 2));
    Txt[26]->setText(glDataOggi.mid(6, 4));
    CauDes->clear();
    // Clears any client left over from an earlier lookup.
    glCliente.CliCodice = 0;
    occupato = false;
}

void GesDist::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

void GesDist::Form_Unload()
{
    // Runs once: both closeEvent and the destructor call it.
    if (scaricato_)
        return;
    scaricato_ = true;
    if (rsDistinte_ && rsDistinte_->IsOpen())
        rsDistinte_->Close();
    rsDistinte_.reset();
    Data1->Svuota();
    // Unless the program was started standalone (glAvvioAutonomo), unloading this window also
    // calls ChiudiProgramma.
    if (!glAvvioAutonomo)
        ChiudiProgramma();
}

void GesDist::resizeEvent(QResizeEvent *event)
{
    EntryForm::resizeEvent(event);
    // The list page always fills the window.
    if (width() > 0 && height() > 0)
        pctLista->setGeometry(rect());
    // The panel keeps its natural height and spans the window less 20 pixels, or its natural width
    // if that is larger.
    pctMod->resize(std::max(pctMod->sizeHint().width(), width() - 20), pctMod->sizeHint().height());
}

// ---------------------------------------------------------------------------------------------
// Extraction and the grid

void GesDist::Estrai()
{
    campoCorrente = 0;
    // Recorded so the combo's focus and activation handlers extract again only on a real change.
    indiceSoc_ = cmbSoc[1]->currentIndex();
    dataIniziale_ = TestoData(Txt[21], Txt[22], Txt[23]);
    dataFinale_ = TestoData(Txt[24], Txt[25], Txt[26]);
    QDate d;
    // A from date that does not parse starts at day 0, so nothing is cut at the start. A to date
    // that does not parse ends at the program's today.
    const qint64 primo = DataDaTesto(dataIniziale_, &d) ? qint64(dao::dayNumber(d)) : 0;
    const qint64 ultimo = DataDaTesto(dataFinale_, &d) ? qint64(dao::dayNumber(d))
                                                        : qint64(dao::dayNumber(OggiDelProgramma()));
    // The day numbers are written into the text as integers; only the company is bound as a
    // parameter.
    QString condizioni = QStringLiteral(" WHERE dstData BETWEEN ") + QString::number(primo) +
                         QStringLiteral(" AND ") + QString::number(ultimo);
    // The number the client box begins with.
    const QString testoCliente = Txt[27]->text().trimmed();
    qsizetype cifre = 0;
    // At most 10 leading digits make the client code: "123abc" filters on 123, while "abc" gives 0
    // and adds no client condition.
    while (cifre < testoCliente.size() && cifre < 10 && testoCliente[cifre].isDigit())
        ++cifre;
    const qint64 cliente = testoCliente.left(cifre).toLongLong();
    if (cliente > 0)
        condizioni += QStringLiteral(" AND dstCliente = ") + QString::number(cliente);
    parametri_.clear();
    const QString ditta = cmbSoc[1]->currentText().trimmed();
    if (!ditta.isEmpty()) {
        condizioni += QStringLiteral(" AND dstDitta = ?");
        parametri_ << ditta;
    }
    // Without "Anche chiusi", rows flagged 'S' are left out. Under SQL's null rules a NULL
    // dstChiusa fails this test too.
    if (!Check1->isChecked())
        condizioni += QStringLiteral(" AND dstChiusa <> 'S'");
    // The full text is kept so RileggiElenco can rerun it with another order, splitting the
    // condition back off by the base query's length.
    queryEstrazione_ = queryBase_ + condizioni;
    RileggiElenco(kOrdineData);
    ImpostaPulsanti();
}

void GesDist::RileggiElenco(const QString &ordine)
{
    // Empty until the first Estrai, so header clicks before then do nothing.
    if (queryEstrazione_.isEmpty())
        return;
    try {
        Data1->Estrai(glDbOperativo, queryBase_, queryEstrazione_.mid(queryBase_.size()), parametri_, ordine);
    } catch (const dao::Error &e) {
        // A database error is shown in a box and the list is left empty. The buttons then hide
        // through ImpostaPulsanti.
        MostraErroreDao(e);
    }
    TDBGrid1->scrollToTop();
}

void GesDist::ImpostaPulsanti()
{
    // Print and export are shown only when at least one row was extracted.
    const bool righe = Data1->rowCount() >= 1;
    Command1[2]->setVisible(righe);
    cmdExcel->setVisible(righe);
}

void GesDist::OrdinaPerColonna(int colonna, bool sinistro)
{
    using E = ElencoDistinte;
    // The code columns cannot be sorted: their values carry the pending mark.
    if (colonna >= E::ColCod0 && colonna <= E::ColCod4)
        return;
    QString ordine;
    switch (colonna) {
    // OrdinePer builds the clause for the field, with the direction chosen by which mouse button
    // was released.
    case E::ColData: ordine = OrdinePer("dstData", sinistro); break;
    case E::ColNominativo: ordine = OrdinePer("CliRagsoc", sinistro); break;
    case E::ColCausale: ordine = OrdinePer("Descrizione", sinistro); break;
    case E::ColImporto: ordine = OrdinePer("dstImporto", sinistro); break;
    case E::ColAssegno: ordine = OrdinePer("dstAssegno", sinistro); break;
    case E::ColBanca: ordine = OrdinePer("dstBanca", sinistro); break;
    case E::ColSpese: ordine = OrdinePer("dstSpeseUT", sinistro); break;
    default: break;  // PRG, T, MON, Chiusa: the database's own order
    }
    RileggiElenco(ordine);
}

bool GesDist::eventFilter(QObject *watched, QEvent *event)
{
    if (TDBGrid1 && watched == TDBGrid1->horizontalHeader()->viewport() &&
        event->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(event);
        const QPoint p = TDBGrid1->horizontalHeader()->viewport()->mapTo(TDBGrid1, m->position().toPoint());
        colonnaMouse_ = TDBGrid1->horizontalHeader()->logicalIndexAt(m->position().toPoint());
        // A header click points at no row.
        rigaMouse_ = -1;
        if (colonnaMouse_ >= 0 && IntestazioneCliccata(TDBGrid1, p.x(), p.y(), 0))
            OrdinaPerColonna(colonnaMouse_, m->button() == Qt::LeftButton);
        return true;
    }
    if (TDBGrid1 && watched == TDBGrid1->viewport()) {
        // A release on the cells records the row and column under the mouse, and the event then
        // goes on to the base filter.
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            colonnaMouse_ = TDBGrid1->columnAt(p.x());
            rigaMouse_ = TDBGrid1->rowAt(p.y());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double-click opens the row through DoppioClick and is consumed.
            DoppioClick();
            return true;
        }
    }
    return EntryForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Focus, keys and buttons

void GesDist::GotFocus(QWidget *control, bool skipped)
{
    // Combos and buttons are not numbered fields. They clear campoCorrente and record the combo's
    // index so LostFocus can tell whether it changed.
    if (control == cmbSoc[0] || control == cmbSoc[1] || control == cmbBanca ||
        qobject_cast<QAbstractButton *>(control)) {
        campoCorrente = 0;
        if (control == cmbSoc[1])
            indiceSoc_ = cmbSoc[1]->currentIndex();
        if (control == cmbBanca)
            indiceBanca_ = cmbBanca->currentIndex();
        return;
    }
    const int index = indiceCampo(control);
    // Controls that are not numbered fields, and fields reached by a skip, get no entry handling.
    if (index == 0 || skipped)
        return;
    // The field's value on entry is kept in glValorePrecedente before the base handling.
    glValorePrecedente = Txt[size_t(index)]->text();
    EntryForm::GotFocus(control, skipped);
}

void GesDist::LostFocus(QWidget *control, bool skipped)
{
    // Leaving the company filter with a new choice extracts again and skips the base handling.
    if (control == cmbSoc[1] && cmbSoc[1]->currentIndex() != indiceSoc_) {
        Estrai();
        return;
    }
    // The bank combo also triggers a new extraction when its choice changes, after recording the
    // new index.
    if (control == cmbBanca && cmbBanca->currentIndex() != indiceBanca_) {
        indiceBanca_ = cmbBanca->currentIndex();
        Estrai();
        return;
    }
    EntryForm::LostFocus(control, skipped);
}

void GesDist::KeyDown(int &keyCode, int shift)
{
    // Ctrl+R, seen through the global flag or the shift mask, undoes the last change instead of
    // reaching the base.
    if (keyCode == 'R' && (glTastoCtrl || (shift & vbKey::CtrlMask))) {
        AnnullaUltimoCambio();
        return;
    }
    if (keyCode == vbKey::Return) {
        // Return on field 20, the last panel field, goes to CONFERMA, and on field 28, the
        // filter's client name, goes to ESTRAI. Any other field moves on as Tab does.
        if (campoCorrente == 20)
            cmdMOD->setFocus();
        else if (campoCorrente == 28)
            Command1[1]->setFocus();
        else
            sendTab();
        return;
    }
    EntryForm::KeyDown(keyCode, shift);
}

void GesDist::Click(QAbstractButton *button)
{
    if (button == Command1[0]) {
        ScaricaForm(this);
    } else if (button == Command1[1]) {
        Estrai();
    } else if (button == Command1[2]) {
        Stampa();
    } else if (button == cmdExcel) {
        Esporta();
    } else if (button == cmdMOD) {
        Conferma();
    } else if (button == cmdDEL) {
        Elimina();
    } else if (button == cndEND) {
        ChiudiPannello();
    } else if (button == SpinButton1[0] || button == SpinButton1[1]) {
        // The spin buttons move the from date (fields 21..23) or the to date (fields 24..26): +1
        // for the up arrow, -1 for the down arrow.
        ImpostaData(button == SpinButton1[1] ? 1 : -1, 21);
    } else if (button == SpinButton2[0] || button == SpinButton2[1]) {
        ImpostaData(button == SpinButton2[1] ? 1 : -1, 24);
    } else {
        // Calendar buttons 0, 1 and 2 open the calendar for the from date, the to date and the
        // panel's date.
        for (int i = 0; i < 3; ++i)
            if (button == cmdData[size_t(i)])
                Calendario(i);
    }
}
