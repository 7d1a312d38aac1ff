// The remittance entry window: its controls, opening and closing, the card's clearing, its keys and
// buttons, and the grid of the working copy with its export.
#include "remittances/InsDist.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "data/LayoutGriglie.h"
#include "data/SubRecord.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "output/EsportaCsv.h"
#include "remittances/SchedaDistinta.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Object name of the window, and the key under which the grid's column layout is loaded in
// Form_Load and saved in Form_Unload.
const QString kFinestraInsDist = QStringLiteral("InsDist");
// Shown when BkDistinte cannot be opened in ApriBkDistinte, and when the list query fails in
// Form_Load.
const QString kErroreBk = QStringLiteral("ERRORE IN APERTURA ARCHIVIO TEMPORANEO 'BKDISTINTE'");
// Each working-copy row is joined to its client's name and its causal's description; because the
// joins are inner, a row whose client or causal code is absent from Clienti or DistCausali does
// not appear in the grid or in the export; ordine_ is appended to this text.
const QString kElenco = QStringLiteral(
    "SELECT BkDistinte.*, CliRagsoc, Descrizione"
    " FROM (Clienti INNER JOIN BkDistinte ON Clienti.CliCodice = BkDistinte.dstCliente)"
    " INNER JOIN DistCausali ON BkDistinte.dstCausale = DistCausali.Codice");
// Default ORDER BY, restored on every Form_Load.
const QString kOrdineNumero = QStringLiteral(" ORDER BY dstCodice, dstPrg");

// The field of each grid column.
const std::array<const char *, InsDist::NumColonne> kCampiGriglia = {
    "dstCodice", "dstPrg",   "dstData",  "dstDitta",    "CliRagsoc", "dstCodP0",   "dstCodP1", "dstCodP2",
    "dstCodP3",  "dstCodP4", "Descrizione", "dstMoneta", "dstImporto", "dstAssegno", "dstBanca", "dstSpeseUT"};

// Turns a stored value into the text shown in a cell: the date column is read as a day number, the
// amount gets two decimals, and every other column goes through TestoDiValore.
QString TestoCella(int colonna, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (colonna) {
    case InsDist::ColData:
        return FormattaData(dao::dateFromDayNumber(v.toDouble()));
    case InsDist::ColImporto:
        return FormattaNumero(v.toDouble(), 2);
    default:
        return TestoDiValore(v);
    }
}

} // namespace

// Builds the controls first, so that attachFields is called with Txt, the combos and the buttons
// already in place.
InsDist::InsDist(QWidget *parent) : EntryForm(parent)
{
    setObjectName(kFinestraInsDist);
    setWindowTitle(QStringLiteral("INSERIMENTO MOVIMENTI NELLA DISTINTA DOCUMENTI"));
    creaControlli();
    attachFields();
}

// Form_Unload runs at most once because of scaricato_, so destruction after closeEvent does
// nothing more.
InsDist::~InsDist()
{
    Form_Unload();
}

// The same four controls are handed to the distinta helpers, which use them for the tab order and
// for showing a stored movement.
distinta::SchedaMovimento InsDist::schedaMovimento() const { return {Txt, cmbSoc, cmbBanca, CauDes}; }

InsDist *InsDist::Carica()
{
    auto *w = new InsDist();
    FormFiglio(w);
    w->Form_Load();
    return w;
}

void InsDist::creaControlli()
{
    // Maximum typed length of each field, indexed by field number; slot 0 is unused. For example
    // Txt[5], the client's name, takes 35 characters, Txt[17], the currency, 3, and Txt[18], the
    // amount, 16.
    static const int lunghezze[kCampiInsDist + 1] = {2, 2, 2, 4, 7, 35, 3, 14, 14, 14, 14, 14,
                                              14, 14, 14, 14, 14, 3, 16, 12, 10};
    // Txt is indexed from 1 so that a field's number is the same as its index in ControllaCampo,
    // TestoErrore, CampoDiRitorno and DopoControllo; Txt[0] stays null.
    Txt.assign(kCampiInsDist + 1, nullptr);
    for (int i = 1; i <= kCampiInsDist; ++i) {
        Txt[size_t(i)] = new QLineEdit(this);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    }
    // The search colour marks the fields that Ricerca handles: client, causal, the ten codes and
    // the currency.
    for (int i : {4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        ImpostaColoreSfondo(Txt[size_t(i)], glColoreRicerca);
    // The fifth code of each row (11 and 16) is hidden and disabled but keeps its place in the
    // layout; the jumps in DopoControllo test isEnabled, so they never land on these two fields.
    for (int i : {11, 16}) {
        Txt[size_t(i)]->setEnabled(false);
        Txt[size_t(i)]->setVisible(false);
    }
    cmbSoc = new QComboBox(this);
    cmbSoc->setObjectName(QStringLiteral("cmbSoc"));
    cmbBanca = new QComboBox(this);
    cmbBanca->setObjectName(QStringLiteral("cmbBanca"));
    // CauDes only displays the causal description that CausaleValida writes into it; the user
    // cannot type in it.
    CauDes = new QLineEdit(this);
    CauDes->setObjectName(QStringLiteral("CauDes"));
    CauDes->setEnabled(false);
    ImpostaLimiteDigitazione(CauDes, 20);
    QFont grassetto = CauDes->font();
    grassetto.setBold(true);
    CauDes->setFont(grassetto);
    // NoFocus keeps a click on the calendar button from taking the focus away from the field being
    // typed.
    cmdData = new QPushButton(QStringLiteral(">"), this);
    cmdData->setObjectName(QStringLiteral("cmdData"));
    cmdData->setFocusPolicy(Qt::NoFocus);
    // Index order of Command1: exit, add or modify, save, delete; the & marks each caption's
    // keyboard mnemonic.
    static const char *didascalie[4] = {"&USCITA", "&AGGIUNGI", "&SALVA DIST.", "&CANCELLA"};
    for (int i = 0; i < 4; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromLatin1(didascalie[i]), this);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[size_t(i)]->setAutoDefault(false);
    }
    cmdExcel = new QPushButton(QStringLiteral("XLS"), this);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setFocusPolicy(Qt::NoFocus);
    cmdExcel->setToolTip(QStringLiteral("Esporta"));

    // The grid is read-only with whole-row single selection; ClickFocus keeps it out of the tab
    // chain, which is built only from the card and the buttons.
    TDBGrid1 = new QTableView(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setFocusPolicy(Qt::ClickFocus);
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->horizontalHeader()->setSectionsMovable(false);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // One model column per entry of kCampiGriglia; each header item also carries its database
    // field name under kRuoloCampoColonna.
    modello = new QStandardItemModel(0, NumColonne, this);
    static const char *titoli[NumColonne] = {"PRG",  "T",       "DATA",   "DITTA",   "NOMINATIVO", "COD.",
                                             "COD.", "COD.",    "COD.",   "COD.",    "CAUSALE",    "MON",
                                             "IMPORTO", "ASSEGNO", "BANCA", "Spese UT"};
    for (int c = 0; c < NumColonne; ++c) {
        auto *titolo = new QStandardItem(QString::fromLatin1(titoli[c]));
        titolo->setData(QString::fromLatin1(kCampiGriglia[size_t(c)]), kRuoloCampoColonna);
        modello->setHorizontalHeaderItem(c, titolo);
    }
    TDBGrid1->setModel(modello);
    // Three filters are needed: header releases drive sorting, releases on the cells set the skip
    // flag, and the Delete key on the grid removes a row; all three are handled in eventFilter.
    TDBGrid1->viewport()->installEventFilter(this);
    TDBGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    TDBGrid1->installEventFilter(this);
    connect(TDBGrid1, &QTableView::doubleClicked, this, [this] { DoppioClickGriglia(); });

    // The card: date, company; client; causal; the two rows of codes; currency, amount, cheque, bank.
    auto *scheda = new QGridLayout;
    // Labels are parented to the window so that Qt deletes them along with it.
    auto etichetta = [this](const char *testo) { return new QLabel(QString::fromLatin1(testo), this); };
    scheda->addWidget(etichetta("Data"), 0, 0);
    auto *data = new QHBoxLayout;
    for (int i = 1; i <= 3; ++i)
        data->addWidget(Txt[size_t(i)]);
    data->addWidget(cmdData);
    scheda->addLayout(data, 0, 1, 1, 2);
    scheda->addWidget(etichetta("Ditta"), 0, 3);
    scheda->addWidget(cmbSoc, 0, 4, 1, 3);
    scheda->addWidget(etichetta("Cliente"), 1, 0);
    scheda->addWidget(Txt[4], 1, 1);
    scheda->addWidget(Txt[5], 1, 2, 1, 3);
    scheda->addWidget(etichetta("Causale"), 1, 5);
    auto *causale = new QHBoxLayout;
    causale->addWidget(Txt[6]);
    causale->addWidget(CauDes);
    scheda->addLayout(causale, 1, 6);
    scheda->addWidget(etichetta("Prodotti"), 2, 0);
    scheda->addWidget(etichetta("Giro"), 3, 0);
    // Row 2 holds the product codes Txt[7..11] and row 3 the giro codes Txt[12..16], column by
    // column, so that giro code i sits under product code i, which is the pairing DopoControllo
    // relies on.
    for (int i = 0; i < 5; ++i) {
        scheda->addWidget(Txt[size_t(7 + i)], 2, 1 + i);
        scheda->addWidget(Txt[size_t(12 + i)], 3, 1 + i);
    }
    scheda->addWidget(etichetta("UT"), 3, 5);
    scheda->addWidget(Txt[20], 3, 6);
    scheda->addWidget(etichetta("Importo"), 4, 0);
    scheda->addWidget(Txt[17], 4, 1);
    scheda->addWidget(Txt[18], 4, 2);
    scheda->addWidget(etichetta("Ass."), 4, 3);
    scheda->addWidget(Txt[19], 4, 4);
    scheda->addWidget(etichetta("Banca"), 4, 5);
    scheda->addWidget(cmbBanca, 4, 6);
    auto *pulsanti = new QHBoxLayout;
    // On screen the buttons read add, save, exit, delete (indices 1, 2, 0, 3); the tab chain below
    // uses the same sequence.
    for (int i : {1, 2, 0, 3})
        pulsanti->addWidget(Command1[size_t(i)]);
    pulsanti->addWidget(cmdExcel);
    pulsanti->addStretch();
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(scheda);
    tutto->addLayout(pulsanti);
    tutto->addWidget(TDBGrid1, 1);

    // Tab order: date, company, client, causal, codes, currency to cheque, bank, expenses, buttons.
    std::vector<QWidget *> ordine = distinta::OrdineScheda(schedaMovimento());
    for (int i : {1, 2, 0, 3})
        ordine.push_back(Command1[size_t(i)]);
    // The loop starts at 1, so each control is chained to the one before it; with fewer than two
    // entries nothing is chained.
    for (size_t i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    addCombo(cmbSoc);
    addCombo(cmbBanca);
    addButton(Command1[0], true);
    addButton(Command1[1]);
    addButton(Command1[2], true);
    addButton(Command1[3]);
    addButton(cmdData);
    addButton(cmdExcel);
    addControl(TDBGrid1);
}

// The order matters: the loop first sets fields 4 to 20 as text, and only then are the causal (6)
// changed to digits and the amount (18) to a decimal.
void InsDist::ImpostaTipiCampo()
{
    for (int i = 1; i <= 3; ++i)
        tipiCampo[size_t(i)] = TipoCifre;
    for (int i = 4; i <= kCampiInsDist; ++i)
        tipiCampo[size_t(i)] = TipoTesto;
    tipiCampo[6] = TipoCifre;
    tipiCampo[18] = TipoDecimale;
}

// ---------------------------------------------------------------------------------------------
// Load and unload

void InsDist::Form_Load()
{
    // Each opening step runs only while glEsito is below 1; a failure leaves 9 and returns before
    // the window is placed, maximized or filled.
    glEsito = 0;
    movimentoCorrente_ = 0;
    // The callback turns the outcome of opening Distinte into glEsito: 0 when the table is open, 9
    // when it is not.
    ApriTabellaCondivisa(glDbOperativo, QStringLiteral("Distinte"),
                         QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'DISTINTE'"), QStringLiteral("primaria"),
                         rsDistinte_, [](bool aperto) { glEsito = aperto ? 0 : 9; });
    if (glEsito < 1)
        ApriDistinte04();
    if (glEsito < 1)
        ApriBkDistinte();
    if (glEsito >= 1)
        return;
    CorniceForm(this)->move(0, 0);
    setWindowState(windowState() | Qt::WindowMaximized);

    // The saved column layout is applied before any row is loaded.
    CaricaLayoutTDBGrid(TDBGrid1, kFinestraInsDist);
    // Each list offers " " first, and only " " when its table cannot be read.
    cmbSoc->clear();
    cmbSoc->addItem(QStringLiteral(" "));
    distinta::RiempiListe(QStringLiteral("SELECT * FROM Societa ORDER BY SocNome"), QStringLiteral("SocNome"),
                          {cmbSoc});
    cmbBanca->clear();
    cmbBanca->addItem(QStringLiteral(" "));
    distinta::RiempiListe(QStringLiteral("SELECT * FROM DistBanche ORDER BY CodBanca"), QStringLiteral("CodBanca"),
                          {cmbBanca});
    // The card is reset only after both lists are filled, because PulisciScheda sets the bank list
    // to its " " entry at index 0 and leaves the company list with no selection (index -1).
    PulisciScheda();
    // Add, save and delete start hidden; DopoControllo shows add once client, causal and a code
    // are filled, a double-click on the grid shows modify and delete, and MostraSalvaEdEsporta
    // shows save and export once the list has rows.
    for (int i : {1, 2, 3})
        Command1[size_t(i)]->setVisible(false);
    cmdExcel->setVisible(false);
    ordine_ = kOrdineNumero;
    // If the list query fails, the window still opens, with an empty grid and save and export left
    // hidden.
    if (!AggiornaGriglia())
        MsgBox(kErroreBk, vb::OKOnly);
    else
        MostraSalvaEdEsporta();
    glOpzionePeriodo = -99;
}

// Keeps trying to open BkDistinte until it succeeds or the user declines to retry; a missing
// working database is raised as a dao error, so it reaches the same message and prompt.
void InsDist::ApriBkDistinte()
{
    for (;;) {
        glEsito = 0;
        try {
            if (!glDbLavoro)
                dao::raise(dao::errObjectInvalid);
            RecordsetPtr rs = glDbLavoro->OpenRecordset(QStringLiteral("BkDistinte"), dao::dbOpenTable);
            rs->SetIndex(QStringLiteral("primaria"));
            // The member is assigned only after SetIndex has succeeded, so if that call fails the
            // previous recordset is kept.
            rsBkDistinte_ = rs;
            return;
        } catch (const dao::Error &e) {
            glEsito = 9;
            glMessaggio = kErroreBk;
            glRisposta = MsgBox(e.Description(), vb::RetryCancel + vb::Exclamation, glMessaggio);
        }
        // Any answer other than Retry returns with glEsito still at 9, which stops Form_Load.
        if (glRisposta != vb::Retry)
            return;
    }
}

// Unloading runs before the base close handling: the recordsets are closed and the layout saved
// while the grid still exists.
void InsDist::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

// This can be reached from both closeEvent and the destructor; scaricato_ makes the second call
// return at once.
void InsDist::Form_Unload()
{
    if (scaricato_)
        return;
    scaricato_ = true;
    // Each recordset is closed only if it is still open, then released; a pointer that was never
    // set is just reset.
    for (RecordsetPtr *rs : {&rsDistinte_, &rsBkDistinte_}) {
        if (*rs && (*rs)->IsOpen())
            (*rs)->Close();
        rs->reset();
    }
    // When the window was not started on its own, closing it also calls ChiudiProgramma.
    SalvaLayoutTDBGrid(TDBGrid1, kFinestraInsDist);
    if (!glAvvioAutonomo)
        ChiudiProgramma();
}

// ---------------------------------------------------------------------------------------------
// The card

void InsDist::PulisciScheda()
{
    // occupato is held true while the card is being rewritten and cleared at the end, as in every
    // other method that fills fields directly.
    occupato = true;
    glEsito = 0;
    setSkipFlag(false);
    campoCorrente = 1;
    // Fields are set to a single space rather than emptied; CampoVuoto is the helper used to tell
    // whether a field holds a value.
    for (int i = 1; i <= kCampiInsDist; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    // The date fields are filled from glDataOggi, taking characters 0–1 as the day, 3–4 as the
    // month and the last four as the year, which assumes a ten-character day-month-year text.
    Txt[1]->setText(glDataOggi.left(2));
    Txt[2]->setText(glDataOggi.mid(3, 2));
    Txt[3]->setText(glDataOggi.right(4));
    CauDes->clear();
    // The captions go back to their new-movement wording after a double-click changed them to the
    // MOV wording.
    Command1[3]->setText(QStringLiteral("&CANCELLA"));
    Command1[1]->setText(QStringLiteral("&AGGIUNGI"));
    cmbBanca->setCurrentIndex(0);
    cmbSoc->setCurrentIndex(-1);
    // With no client and movimentoCorrente_ at 0, the card no longer refers to any movement that
    // was loaded from the grid.
    glCliente.CliCodice = 0;
    movimentoCorrente_ = 0;
    occupato = false;
}

void InsDist::MostraSalvaEdEsporta()
{
    // The row count is cached in numeroRighe_; save and export are visible only when the list has
    // at least one row.
    numeroRighe_ = modello->rowCount();
    Command1[2]->setVisible(numeroRighe_ >= 1);
    cmdExcel->setVisible(numeroRighe_ >= 1);
}

// ---------------------------------------------------------------------------------------------
// Keys and focus

void InsDist::GotFocus(QWidget *control, bool skipped)
{
    // With campoCorrente at 0, KeyPress leaves the combos' keys alone instead of passing them to
    // the field handling.
    if (control == cmbSoc || control == cmbBanca)
        campoCorrente = 0;
    EntryForm::GotFocus(control, skipped);
}

void InsDist::KeyPress(QWidget *control, int &keyAscii)
{
    // The Enter character is discarded here; moving on with Return is handled in KeyDown.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    if (campoCorrente == 0)
        return;
    // Product codes keep the case they are typed in.
    if (campoCorrente >= 7 && campoCorrente <= 16)
        return;
    EntryForm::KeyPress(control, keyAscii);
}

void InsDist::KeyDown(int &keyCode, int shift)
{
    // Home returns to the day field from any control and consumes the key.
    if (keyCode == vbKey::Home) {
        Txt[1]->setFocus();
        keyCode = 0;
        return;
    }
    // Return on the cheque field goes to the bank list, recorded as a Down key so that the
    // following steps treat it as moving forward.
    if (keyCode == vbKey::Return && campoCorrente == 19 && focusedControl() == Txt[19]) {
        ultimoTasto = vbKey::Down;
        cmbBanca->setFocus();
        keyCode = 0;
        return;
    }
    EntryForm::KeyDown(keyCode, shift);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void InsDist::Click(QAbstractButton *button)
{
    // Calendar and export run without setting occupato.
    if (button == cmdData) {
        Calendario();
        return;
    }
    if (button == cmdExcel) {
        Esporta();
        return;
    }
    // occupato covers add, save and delete; for exit it is cleared before ScaricaForm because the
    // window is then going away.
    occupato = true;
    if (button == Command1[0]) {
        occupato = false;
        ScaricaForm(this);
        return;
    }
    if (button == Command1[1])
        AggiungiModifica();
    else if (button == Command1[2])
        Salva();
    else if (button == Command1[3])
        Cancella();
    occupato = false;
}

// ---------------------------------------------------------------------------------------------
// Grid

bool InsDist::AggiornaGriglia()
{
    // The rows are removed first, so if the query fails the grid stays empty, or keeps only the
    // rows appended before the error.
    modello->removeRows(0, modello->rowCount());
    try {
        RecordsetPtr rs = glDbLavoro->OpenRecordset(kElenco + ordine_, dao::dbOpenSnapshot);
        // The field of each column is looked up once, then read for every record.
        std::array<dao::Field *, NumColonne> f{};
        for (int c = 0; c < NumColonne; ++c)
            f[size_t(c)] = &rs->Fields(kCampiGriglia[size_t(c)]);
        for (; !rs->Eof(); rs->MoveNext()) {
            QList<QStandardItem *> riga;
            // Any type other than "0" once trimmed marks a giro row; for example "1" is a giro row
            // and "0" is not.
            const bool giro = f[ColTipo]->Value().toString().trimmed() != QLatin1String("0");
            for (int c = 0; c < NumColonne; ++c) {
                const QVariant v = f[size_t(c)]->Value();
                auto *item = new QStandardItem(TestoCella(c, v));
                // The raw value is kept under Qt::UserRole next to the text; DoppioClickGriglia
                // reads the movement number back from there.
                item->setData(v, Qt::UserRole);
                if (c == ColImporto || c == ColSpese || c == ColPrg)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // Giro rows show only their number, type, codes and currency.
                switch (c) {
                case ColData: case ColDitta: case ColNominativo: case ColCausale:
                case ColImporto: case ColAssegno: case ColBanca: case ColSpese:
                    item->setForeground(giro ? Qt::white : Qt::black);
                    break;
                default:
                    break;
                }
                riga << item;
            }
            modello->appendRow(riga);
        }
        rs->Close();
    } catch (const dao::Error &) {
        // Any dao::Error from opening, reading or closing gives false; the error text is not shown
        // here.
        return false;
    }
    return true;
}

// Uses the row's number (the dstCodice value in the PRG column) to seek the working copy twice:
// with "0" for the main record and the product codes, then with "1" for the giro codes.
void InsDist::DoppioClickGriglia()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    if (!corrente.isValid() || corrente.row() < 0)
        return;
    // The current cell is moved to the PRG column of the same row.
    TDBGrid1->setCurrentIndex(modello->index(corrente.row(), ColPrg));
    const qint32 numero =
        qint32(ValoreNumerico(modello->item(corrente.row(), ColPrg)->data(Qt::UserRole)).toDouble());
    // A row whose number is 0, or cannot be read as one, loads nothing.
    if (numero == 0)
        return;
    dao::Recordset &bk = *rsBkDistinte_;
    bk.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
    if (bk.NoMatch())
        return;
    occupato = true;
    distinta::MostraDatiMovimento(bk, schedaMovimento());
    // movimentoCorrente_ now holds the loaded movement, and the add button becomes its modify
    // button.
    movimentoCorrente_ = bk.Fields("dstCodice").Value().toInt();
    // The client code as stored, whether or not the client is still there.
    Txt[4]->setText(QString::number(bk.Fields("dstCliente").Value().toInt()));
    for (int i = 0; i < 5; ++i)
        Txt[size_t(7 + i)]->setText(ValoreTesto(bk.Fields(distinta::CampoCodice(i)).Value(), QStringLiteral(" ")));
    Command1[1]->setText(QStringLiteral("&MODIFICA MOV"));
    Command1[1]->setVisible(true);
    // A movement with no "1" record gets its five giro fields set to a single space.
    bk.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
    for (int i = 0; i < 5; ++i)
        Txt[size_t(12 + i)]->setText(bk.NoMatch() ? QStringLiteral(" ")
                                                  : ValoreTesto(bk.Fields(distinta::CampoCodice(i)).Value(),
                                                                QStringLiteral(" ")));
    Command1[3]->setText(QStringLiteral("&CANCELLA MOV"));
    Command1[3]->setVisible(true);
    // Save and export stay hidden while a movement is on the card; MostraSalvaEdEsporta shows them
    // again.
    Command1[2]->setVisible(false);
    cmdExcel->setVisible(false);
    occupato = false;
}

// Button 1 (left) sorts ascending and 2 descending; the columns without a case leave ordine_
// empty, so the query then has no ORDER BY. For example, a right click on IMPORTO gives
// OrdinePer("dstImporto", false).
void InsDist::OrdinaPerColonna(int colonna, int pulsante)
{
    // The five code columns cannot be sorted.
    if (colonna >= ColCod0 && colonna <= ColCod4)
        return;
    const bool ascendente = pulsante == 1;
    QString ordine;
    switch (colonna) {
    case ColData: ordine = distinta::OrdinePer("dstData", ascendente); break;
    case ColDitta: ordine = distinta::OrdinePer("dstDitta", ascendente); break;
    case ColNominativo: ordine = distinta::OrdinePer("CliRagsoc", ascendente); break;
    case ColCausale: ordine = distinta::OrdinePer("Descrizione", ascendente); break;
    case ColImporto: ordine = distinta::OrdinePer("dstImporto", ascendente); break;
    case ColAssegno: ordine = distinta::OrdinePer("dstAssegno", ascendente); break;
    case ColBanca: ordine = distinta::OrdinePer("dstBanca", ascendente); break;
    case ColSpese: ordine = distinta::OrdinePer("dstSpeseUT", ascendente); break;
    default: break;  // PRG, T, MON: the database's own order
    }
    // The order is kept in ordine_, so the export and later refreshes use it too.
    ordine_ = ordine;
    AggiornaGriglia();
}

bool InsDist::eventFilter(QObject *watched, QEvent *event)
{
    // The release is consumed even on the code columns, so the header itself never handles it.
    if (TDBGrid1 && watched == TDBGrid1->horizontalHeader()->viewport() &&
        event->type() == QEvent::MouseButtonRelease) {
        setSkipFlag(true);
        auto *m = static_cast<QMouseEvent *>(event);
        // The click is mapped into the grid's coordinates for IntestazioneCliccata, while the
        // column is found from the header's own coordinates.
        const QPoint p = TDBGrid1->horizontalHeader()->viewport()->mapTo(TDBGrid1, m->position().toPoint());
        const int colonna = TDBGrid1->horizontalHeader()->logicalIndexAt(m->position().toPoint());
        // Any button other than the left one sorts descending.
        if (colonna >= 0 && !(colonna >= ColCod0 && colonna <= ColCod4) &&
            IntestazioneCliccata(TDBGrid1, p.x(), p.y(), 0))
            OrdinaPerColonna(colonna, m->button() == Qt::LeftButton ? 1 : 2);
        return true;
    }
    // A release on the cells only sets the skip flag and is then passed on.
    if (TDBGrid1 && watched == TDBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease)
        setSkipFlag(true);
    // Delete on the grid removes the row through CancellaRigaGriglia and is consumed.
    if (TDBGrid1 && watched == TDBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        CancellaRigaGriglia();
        return true;
    }
    return EntryForm::eventFilter(watched, event);
}

// Runs the list query again in the current order, so the file lists the same rows as the grid; a
// dao error is shown and nothing is exported.
void InsDist::Esporta()
{
    try {
        RecordsetPtr rs = glDbLavoro->OpenRecordset(kElenco + ordine_, dao::dbOpenSnapshot);
        EsportaGrigliaDati(TDBGrid1, *rs, QStringLiteral("IDistinte"), -1);
        rs->Close();
    } catch (const dao::Error &e) {
        distinta::MostraErroreDao(e);
    }
}
