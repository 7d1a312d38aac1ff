/*
 * Builds and drives the register-04 window. Its list panel holds a period in fields 10-15, a
 * company box, movement and transfer checks, a client filter in fields 16-17, and the grid.
 * Alongside it sits the movement editor's panel, whose fields 1-9 and controls the window adopts
 * as its own. Estrai turns the filters into a condition text and parameters that the model reads;
 * sorting, refreshing and printing reuse that stored pair. Checks, defaults, searches and date
 * moves go to the editor, which calls back through the Ospite hooks. Form_Load must follow
 * construction, as Carica does, to open the recordset and fill the boxes.
 */
#include "register04/GesDist4.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ClienteCorrente.h"
#include "data/LayoutGriglie.h"
#include "data/TabellaComune.h"
#include "dialogs/ChkCli.h"
#include "dialogs/Datario.h"
#include "dialogs/ListaCli.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "products/GesCambi.h"
#include "register04/EditorMovimento.h"
#include "register04/Registro04.h"
#include "register04/SelezioneGruppo.h"
#include "register04/StampaDistinta.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"
#include "data/SubRecord.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace registro04;

namespace {

// The object name, also the key under which the grid's column layout is loaded at start and saved
// at unload.
const QString kNomeFinestra = QStringLiteral("GesDist4");
// Date then number; a header click replaces it through OrdinaColonna.
const QString kOrdineIniziale = QStringLiteral(" ORDER BY dstData, dstCodice");
// The key of a listed row, by which the list reads the rows it shows.
const QString kChiaveRegistro = QStringLiteral("Distinte04.rowid");
const QString kSuggerimentoOrdine = QStringLiteral("Ordinamento colonna: Sx=Cresc., Dx=Decr.");
// The last numbered field of the window. Txt still holds one slot more, for the small box at
// kCasella.
constexpr int kCampi = 17;
// The small box of the edit panel under the day field: outside the checked fields, it takes
// keys as typed and is never checked.
constexpr int kCasella = 18;
constexpr quint8 kSenzaFiltro = 9;

qint32 GiornoDi(const QString &testo) { return GiornoDaTesto(testo); }

// The name of the client picked through the group label, written into field 17.
QString NomeCliente() { return glCliente.CliRagsoc.testo().trimmed(); }

} // namespace

void GesDist4::ImpostaFinestraCausali(std::function<void(QWidget *)> mostra)
{
    EditorMovimento::ImpostaFinestraCausali(std::move(mostra));
}

GesDist4::GesDist4(QWidget *parent) : EntryForm(parent)
{
    setObjectName(kNomeFinestra);
    setWindowTitle(QStringLiteral("GESTIONE DISTINTA DOCUMENTI 04"));
    creaControlli();
    attachFields();
}

// Form_Unload is guarded by scaricato_, so running it here after closeEvent already did does
// nothing.
GesDist4::~GesDist4() { Form_Unload(); }

// Form_Load can return early when Distinte04 does not open. The window is still returned, but its
// company boxes stay empty.
GesDist4 *GesDist4::Carica()
{
    auto *w = new GesDist4();
    FormFiglio(w);
    w->Form_Load();
    return w;
}

void GesDist4::creaControlli()
{
    // Indexed by field number, with slot 0 unused. Only 10-17 are applied here, because fields 1-9
    // are the editor's. For example, the client code 16 takes 6 characters and the name 17 takes
    // 35.
    static const int lunghezze[kCampi + 1] = {0, 2, 2, 4, 6, 35, 3, 60, 3, 16, 2, 2, 4, 2, 2, 4, 6, 35};
    // Slots 0 to 18, where slot 0 stays empty. The editor fills 1-9 through the window, this
    // method fills 10-17 and the box at 18.
    Txt.assign(kCasella + 1, nullptr);
    pctLista = new QWidget(this);
    pctLista->setObjectName(QStringLiteral("pctLista"));
    // The hooks let the editor write fields under the window's writing flag, run the confirm
    // checks on fields 1, 2, 3, 4 and 6, read the final-check flag and the closed-clients box, and
    // refresh the list after a save or a delete.
    EditorMovimento::Ospite o;
    o.finestra = this;
    o.lista = pctLista;
    o.distinte04 = &rsDistinte04_;
    o.scriviCampo = [this](int campo, const QString &testo) { ScriviCampo(campo, testo); };
    o.controllaCampi = [this] { return ControllaCampi({1, 2, 3, 4, 6}); };
    o.salvataggio = [this] { return controlloFinale; };
    o.chiusi = [this] { return chkClose->isChecked(); };
    // An edited row keeps its place. An added one makes AggiornaLista re-sort on the date when
    // another column is sorted, then land on the last row (the first when the order is
    // descending), where a new movement with the latest date shows.
    o.salvato = [this](bool aggiunto) { AggiornaLista(!aggiunto); };
    o.eliminato = [this] { AggiornaLista(true); };
    editor = new EditorMovimento(std::move(o));
    // The window keeps its own copies of the editor's controls, so Click, the tab order and the
    // registrations below can compare against them.
    pctMod = editor->pctMod;
    cmbSoc[0] = editor->cmbSoc;
    chkTrasfer = editor->chkTrasfer;
    LbTitolo = editor->LbTitolo;
    CauDes = editor->CauDes;
    cmdData[2] = editor->cmdData;
    imgUpM = editor->imgUpM;
    imgDownM = editor->imgDownM;
    cmdMOD = editor->cmdMOD;
    cmdDEL = editor->cmdDEL;
    cndEND = editor->cmdESCI;
    for (int i = 10; i <= kCampi; ++i) {
        Txt[size_t(i)] = new QLineEdit(pctLista);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    }
    // Field 16 is the one whose search Ricerca sends to the client search, so it carries the
    // search colour.
    ImpostaColoreSfondo(Txt[16], glColoreRicerca);
    Txt[kCasella] = new QLineEdit(pctMod);
    Txt[kCasella]->setObjectName(QStringLiteral("Txt%1").arg(kCasella));
    // 210 by 360 twips, turned into pixels with the screen's twip ratios.
    Txt[kCasella]->setFixedSize(qRound(210 / TwipsPerPixelX()), qRound(360 / TwipsPerPixelY()));
    editor->AggiungiSottoGiorno(Txt[kCasella]);

    auto bottone = [](QWidget *padre, const QString &testo, const QString &nome) {
        auto *b = new QPushButton(testo, padre);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        return b;
    };
    // Arrows take no focus, so clicking one leaves the focus on the field being typed.
    auto freccia = [](QWidget *padre, Qt::ArrowType verso, const QString &nome) {
        auto *b = new QToolButton(padre);
        b->setArrowType(verso);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Click relies on this order: 0 exits, 1 extracts, 2 prints, 3 adds.
    static const char *didascalie[4] = {"&USCITA", "&ESTRAI", "&STAMPA", "&AGGIUNGI"};
    for (int i = 0; i < 4; ++i)
        Command1[size_t(i)] = bottone(pctLista, QString::fromLatin1(didascalie[i]), QStringLiteral("Command1_%1").arg(i));
    // Calendar buttons for the period's start (k 0) and end (k 1). Slot 2 is the editor's own
    // button.
    for (int k = 0; k < 2; ++k) {
        cmdData[size_t(k)] = new QToolButton(pctLista);
        cmdData[size_t(k)]->setText(QStringLiteral(">"));
        cmdData[size_t(k)]->setObjectName(QStringLiteral("cmdData_%1").arg(k));
        cmdData[size_t(k)]->setFocusPolicy(Qt::NoFocus);
        connect(cmdData[size_t(k)], &QToolButton::clicked, this, [this, k] { Calendario(k); });
    }
    imgUp1 = freccia(pctLista, Qt::UpArrow, QStringLiteral("imgUp1"));
    imgDown1 = freccia(pctLista, Qt::DownArrow, QStringLiteral("imgDown1"));
    imgUp2 = freccia(pctLista, Qt::UpArrow, QStringLiteral("imgUp2"));
    imgDown2 = freccia(pctLista, Qt::DownArrow, QStringLiteral("imgDown2"));
    // Each arrow moves its date group by one day: group 10 is the start, group 13 the end.
    connect(imgUp1, &QToolButton::clicked, this, [this] { ImpostaData(1, 10); });
    connect(imgDown1, &QToolButton::clicked, this, [this] { ImpostaData(-1, 10); });
    connect(imgUp2, &QToolButton::clicked, this, [this] { ImpostaData(1, 13); });
    connect(imgDown2, &QToolButton::clicked, this, [this] { ImpostaData(-1, 13); });

    cmbSoc[1] = new QComboBox(pctLista);
    cmbSoc[1]->setObjectName(QStringLiteral("cmbSoc_1"));
    chkAll[0] = new QCheckBox(QStringLiteral("Movimenti"), pctLista);
    chkAll[1] = new QCheckBox(QStringLiteral("Trasferimenti"), pctLista);
    chkAll[0]->setChecked(true);
    // Both checks can never be off together. Unchecking the last one clicks the other one on, and
    // that click re-enters this handler with one box checked, so the list is extracted once.
    for (int i = 0; i < 2; ++i) {
        chkAll[size_t(i)]->setObjectName(QStringLiteral("chkAll_%1").arg(i));
        connect(chkAll[size_t(i)], &QCheckBox::clicked, this, [this, i] {
            if (!chkAll[0]->isChecked() && !chkAll[1]->isChecked())
                chkAll[size_t(1 - i)]->click();
            else
                Estrai();
        });
    }
    // The list is re-extracted only when the chosen company differs from the one the last Estrai
    // used.
    connect(cmbSoc[1], &QComboBox::activated, this, [this] {
        if (cmbSoc[1]->currentIndex() != posizioneSoc_)
            Estrai();
    });
    chkClose = new QCheckBox(QStringLiteral("Clienti chiusi"), pctLista);
    chkClose->setObjectName(QStringLiteral("chkClose"));
    Label3 = new QLabel(QStringLiteral("Gruppo"), pctLista);
    lbTeam = CreaEtichettaGruppo(pctLista, this);
    lbTeam->setMinimumWidth(60);

    // A read-only grid with single whole-row selection. Mouse tracking lets eventFilter change the
    // tooltip as the pointer moves.
    TDBGrid1 = new QTableView(pctLista);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    TDBGrid1->setMouseTracking(true);
    modello = new ElencoRegistro04(this);
    TDBGrid1->setModel(modello);
    // Releases, double clicks and moves on the grid's body and on its header reach eventFilter,
    // which does the sorting and the editing.
    TDBGrid1->viewport()->installEventFilter(this);
    TDBGrid1->viewport()->setMouseTracking(true);
    TDBGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    TDBGrid1->horizontalHeader()->viewport()->setMouseTracking(true);

    // Pressing the panel's title drags the panel; see eventFilter.
    LbTitolo->installEventFilter(this);

    // The list panel.
    auto etichetta = [](QWidget *padre, const char *t) { return new QLabel(QString::fromLatin1(t), padre); };
    auto *filtri = new QGridLayout;
    filtri->addWidget(etichetta(pctLista, "Dal "), 0, 0);
    auto *dal = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(Txt[10]), static_cast<QWidget *>(Txt[11]), static_cast<QWidget *>(Txt[12]),
                       static_cast<QWidget *>(cmdData[0]), static_cast<QWidget *>(imgUp1), static_cast<QWidget *>(imgDown1)})
        dal->addWidget(w);
    filtri->addLayout(dal, 0, 1);
    filtri->addWidget(etichetta(pctLista, "al "), 0, 2);
    auto *al = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(Txt[13]), static_cast<QWidget *>(Txt[14]), static_cast<QWidget *>(Txt[15]),
                       static_cast<QWidget *>(cmdData[1]), static_cast<QWidget *>(imgUp2), static_cast<QWidget *>(imgDown2)})
        al->addWidget(w);
    filtri->addLayout(al, 0, 3);
    filtri->addWidget(etichetta(pctLista, "Ditta"), 0, 4);
    filtri->addWidget(cmbSoc[1], 0, 5);
    filtri->addWidget(chkAll[0], 0, 6);
    filtri->addWidget(chkAll[1], 0, 7);
    filtri->addWidget(etichetta(pctLista, "Cliente"), 1, 0);
    filtri->addWidget(Txt[16], 1, 1, Qt::AlignLeft);  // a code: its own width, not the dates'
    filtri->addWidget(Txt[17], 1, 2, 1, 2);
    filtri->addWidget(chkClose, 1, 4);
    filtri->addWidget(Label3, 1, 5);
    filtri->addWidget(lbTeam, 1, 6);
    auto *pulsanti = new QHBoxLayout;
    for (QPushButton *b : Command1)
        pulsanti->addWidget(b);
    pulsanti->addStretch();
    auto *lista = new QVBoxLayout(pctLista);
    lista->addLayout(filtri);
    lista->addLayout(pulsanti);
    lista->addStretch();
    // The grid sits under the filters and buttons; the window's resize sizes it and the panel.
    TDBGrid1->move(0, lista->sizeHint().height());

    // Tab runs over the list fields 10-17, then extract, print, add and exit. It goes on to the
    // panel's fields 1-9, confirm, delete, exit, and last the small box.
    std::vector<QWidget *> ordine;
    for (int i = 10; i <= 17; ++i)
        ordine.push_back(Txt[size_t(i)]);
    for (QWidget *w : {static_cast<QWidget *>(Command1[1]), static_cast<QWidget *>(Command1[2]),
                       static_cast<QWidget *>(Command1[3]), static_cast<QWidget *>(Command1[0])})
        ordine.push_back(w);
    for (int i = 1; i <= 9; ++i)
        ordine.push_back(Txt[size_t(i)]);
    for (QWidget *w : {static_cast<QWidget *>(cmdMOD), static_cast<QWidget *>(cmdDEL), static_cast<QWidget *>(cndEND),
                       static_cast<QWidget *>(Txt[kCasella])})
        ordine.push_back(w);
    for (size_t i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    addCombo(cmbSoc[0]);
    addCombo(cmbSoc[1]);
    addButton(Command1[0], true);
    for (int i = 1; i < 4; ++i)
        addButton(Command1[size_t(i)]);
    addButton(cmdMOD);
    addButton(cmdDEL);
    addButton(cndEND, true);
    addControl(TDBGrid1);
    addControl(chkAll[0]);
    addControl(chkAll[1]);
    addControl(chkClose);
    addControl(chkTrasfer);
}

void GesDist4::ImpostaTipiCampo()
{
    // Fields of digits only: the period groups 10-15 and the panel's 1, 2, 3 and 6. The amount 9
    // takes decimals, while field 7 and the small box take any key.
    for (int i : {1, 2, 3, 6, 10, 11, 12, 13, 14, 15})
        tipiCampo[size_t(i)] = TipoCifre;
    tipiCampo[9] = TipoDecimale;
    tipiCampo[7] = kSenzaFiltro;
    tipiCampo[kCasella] = kSenzaFiltro;
}

// ---------------------------------------------------------------------------------------------
// Load and unload

void GesDist4::Form_Load()
{
    // Cleared first, so that only a failure of this open can stop the load.
    glEsito = 0;
    ApriDistinte04(rsDistinte04_);
    if (glEsito >= 1)
        return;
    RipristinaPosizioneForm(this, false, 0, 0);
    // Restored from maximised, the window still holds its filters and the movement panel whole.
    pctMod->adjustSize();
    // The minimum is the list layout's own, grown to fit the panel. It must be as wide as the
    // panel plus 20 pixels, and as tall as the grid top plus 1000 twips (where Nuovo places a new
    // panel) plus the panel plus 10.
    setMinimumSize(pctLista->layout()->minimumSize().expandedTo(
        QSize(pctMod->width() + 20, TDBGrid1->y() + qRound(1000 / TwipsPerPixelY()) + pctMod->height() + 10)));
    setWindowState(windowState() | Qt::WindowMaximized);
    // Both boxes start with an empty entry and then list the same names in the same order, so the
    // two boxes agree on every index.
    for (QComboBox *c : cmbSoc) {
        c->clear();
        c->addItem(QString());
    }
    try {
        glRsAppoggio = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM Societa ORDER BY SocNome"),
                                                    dao::dbOpenSnapshot);
        for (; !glRsAppoggio->Eof(); glRsAppoggio->MoveNext()) {
            const QString nome = ValoreTesto(glRsAppoggio->Fields("SocNome").Value());
            for (QComboBox *c : cmbSoc)
                c->addItem(nome);
        }
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
        // The boxes offer only the empty entry.
    }
    // The shared recordset is released whether the read succeeded or not.
    glRsAppoggio.reset();
    // The sort starts on column 1 with the left button. colonnaOrdine_ starts at 0, so even the
    // first click on the date header passes the change test in RilascioMouse.
    ultimaColonna_ = 1;
    ultimoPulsante_ = 1;
    colonnaOrdine_ = 0;
    pulsanteOrdine_ = 1;
    // Clears fields 1 to 17, sets the period end to today, and empties the client and the group
    // label.
    editor->PulisciScheda(kCampi, lbTeam);
    pctMod->hide();
    pctLista->setEnabled(true);
    // Print and add stay hidden until Estrai shows them; print appears only when rows were found.
    Command1[2]->hide();
    CaricaLayoutTDBGrid(TDBGrid1, kNomeFinestra);
    ordine_ = kOrdineIniziale;
    selezione_.clear();
    Command1[3]->hide();
    glOpzionePeriodo = -99;
}

void GesDist4::resizeEvent(QResizeEvent *event)
{
    EntryForm::resizeEvent(event);
    Form_Resize();
}

void GesDist4::Form_Resize()
{
    AdattaListaAllaFinestra(this, pctLista, TDBGrid1, 10290, 5900);
}

void GesDist4::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

// Runs once, whether from closeEvent or from the destructor. It closes the recordset and stores
// the grid layout; the program is closed too unless glAvvioAutonomo is set.
void GesDist4::Form_Unload()
{
    if (scaricato_)
        return;
    scaricato_ = true;
    ChiudiRecordset(rsDistinte04_);
    SalvaLayoutTDBGrid(TDBGrid1, kNomeFinestra);
    if (!glAvvioAutonomo)
        ChiudiProgramma();
}

// ---------------------------------------------------------------------------------------------
// The list

void GesDist4::Estrai()
{
    MouseAttesa();
    campoCorrente = 0;
    posizioneSoc_ = cmbSoc[1]->currentIndex();
    // The period texts are kept for the print header, and the day numbers for the filter.
    testoDal_ = TestoData(Txt[10], Txt[11], Txt[12]);
    testoAl_ = TestoData(Txt[13], Txt[14], Txt[15]);
    dal_ = GiornoDi(testoDal_);
    al_ = GiornoDi(testoAl_);
    // An end that reads as day 0 becomes today. A start of 0 is passed to the filter as it is.
    if (al_ == 0)
        al_ = GiornoOggi();
    clienteLista_ = ValoreNumerico(Txt[16]->text().trimmed()).toInt();
    Filtro f;
    f.dal = dal_;
    f.al = al_;
    f.cliente = clienteLista_;
    f.ditta = cmbSoc[1]->currentText();
    f.movimenti = chkAll[0]->isChecked();
    f.trasferimenti = chkAll[1]->isChecked();
    // The parameters are rebuilt from empty by Condizioni along with the condition text. Both are
    // stored so that sorting, refreshing and printing reread the same rows.
    parametri_.clear();
    condizioni_ = Condizioni(f, parametri_);
    // A non-empty selezione_ marks that an extraction has been made; OrdinaColonna, AggiornaLista
    // and StampaDistinta test it.
    selezione_ = kSelezione + condizioni_;
    try {
        modello->EstraiSelezione(glDbOperativo, kChiaveRegistro, kSelezione, condizioni_, parametri_, ordine_);
    } catch (const dao::Error &e) {
        MostraErroreArchivio(e);
    }
    Command1[2]->setVisible(modello->rowCount() >= 1);
    Command1[3]->setVisible(true);
    MouseNormale();
}

// Rereads with the stored conditions and the current order. A read error only gives false, with no
// message.
bool GesDist4::LeggiLista()
{
    try {
        modello->EstraiSelezione(glDbOperativo, kChiaveRegistro, kSelezione, condizioni_, parametri_, ordine_);
        return true;
    } catch (const dao::Error &) {
        return false;
    }
}

// Records the column and the button of every release, 1 for left and 2 for right. A header release
// sorts only when it differs from the current sort. Sorted by date ascending (1, 1), a left click
// on NOMINATIVO (2, 1) sorts by name, a second left click does nothing, and a right click (2, 2)
// sorts descending.
void GesDist4::RilascioMouse(int Colonna, int Riga, int Pulsante, bool Intestazione)
{
    ultimaColonna_ = Colonna;
    ultimoPulsante_ = Pulsante;
    if ((ultimaColonna_ != colonnaOrdine_ || ultimoPulsante_ != pulsanteOrdine_) && Intestazione)
        OrdinaColonna();
    // A header release leaves no row, so a double click that follows it opens nothing.
    rigaRilascio_ = Intestazione ? -1 : Riga;
}

void GesDist4::OrdinaColonna()
{
    colonnaOrdine_ = ultimaColonna_;
    pulsanteOrdine_ = ultimoPulsante_;
    // PRG and the transfer flag have no key: clicking them records the column but leaves the
    // order. A right click on column 2 gives " ORDER BY CliRagsoc DESC, dstData, dstCodice DESC";
    // a left click on column 1 gives " ORDER BY dstData, dstCodice".
    static const char *chiavi[NumColonne] = {nullptr, "dstData", "CliRagsoc", "dstCodP", "Descrizione",
                                             "dstMoneta", "dstImporto", nullptr};
    if (colonnaOrdine_ >= 1 && colonnaOrdine_ < ColTrasfer) {
        const bool giu = pulsanteOrdine_ == 2;
        const QString prima = QString::fromLatin1(chiavi[colonnaOrdine_]) + (giu ? QStringLiteral(" DESC") : QString());
        const QString codice = giu ? QStringLiteral("dstCodice DESC") : QStringLiteral("dstCodice");
        ordine_ = QStringLiteral(" ORDER BY ") + prima +
                  (colonnaOrdine_ == ColData ? QString() : QStringLiteral(", dstData")) + QStringLiteral(", ") + codice;
    }
    if (selezione_.isEmpty())
        return;  // nothing extracted yet: the grid stays empty
    if (!LeggiLista())
        return;
    MouseNormale();
    TDBGrid1->setFocus();
}

// The editor's movement is cleared first. Without keeping the position, a list sorted on any
// column but 1 is re-sorted on column 1 ascending; otherwise the stored selection is reread.
void GesDist4::AggiornaLista(bool MantieniPosizione)
{
    editor->AzzeraMovimento();
    const int riga = TDBGrid1->currentIndex().row();
    if (!MantieniPosizione && ultimaColonna_ != 1) {
        ultimaColonna_ = 1;
        ultimoPulsante_ = 1;
        OrdinaColonna();
    } else if (!selezione_.isEmpty()) {
        try {
            modello->EstraiSelezione(glDbOperativo, kChiaveRegistro, kSelezione, condizioni_, parametri_, ordine_);
        } catch (const dao::Error &e) {
            MostraErroreArchivio(e);
        }
    }
    const int righe = modello->rowCount();
    if (righe == 0)
        return;
    // Kept position means the same row index, clamped: row 12 of a list now 10 rows long becomes
    // row 9. Otherwise the last row is used when the order ascends and the first when it descends.
    int dove = 0;
    if (!MantieniPosizione)
        dove = ultimoPulsante_ != 1 ? 0 : righe - 1;
    else
        dove = qBound(0, riga, righe - 1);
    TDBGrid1->setCurrentIndex(modello->index(dove, 0));
    TDBGrid1->scrollTo(modello->index(dove, 0));
}

// Acts on the row of the release just before the double click, and selects it first so that the
// panel opens under it.
void GesDist4::DoppioClickGriglia()
{
    if (rigaRilascio_ < 0 || rigaRilascio_ >= modello->rowCount())
        return;
    TDBGrid1->setCurrentIndex(modello->index(rigaRilascio_, 0));
    // The PRG column holds the movement number, which is sought on the recordset. A 0 or an
    // unknown number opens nothing.
    const qint32 numero = ValoreNumerico(modello->valore(rigaRilascio_, ColPrg)).toInt();
    if (numero == 0)
        return;
    try {
        rsDistinte04_->Seek(QStringLiteral("="), numero);
        if (rsDistinte04_->NoMatch())
            return;
        // A double click on the causal column flips dstTrasfer (0 becomes 1 and 1 becomes 0) and
        // rereads in place. Any other column opens the panel on the movement just sought.
        if (ultimaColonna_ == ColCausale) {
            rsDistinte04_->Edit();
            rsDistinte04_->Fields("dstTrasfer") = 1 - ValoreNumerico(rsDistinte04_->Fields("dstTrasfer").Value()).toInt();
            rsDistinte04_->Update();
            AggiornaLista(true);
            return;
        }
    } catch (const dao::Error &e) {
        // A pending edit is cancelled so the recordset is not left in edit mode after the error.
        if (rsDistinte04_->EditMode() != dao::dbEditNone)
            rsDistinte04_->CancelUpdate();
        MostraErroreScrittura(e);
        return;
    }
    ApriMovimento();
}

// The group picker works through the group label. A picked client is written into fields 16 and 17
// with occupato set around the writes, and the list is then extracted for that client.
void GesDist4::ClickGruppo()
{
    ::ClickGruppo(this, lbTeam->text(), clienteLista_, glRsAppoggio, [this] {
        occupato = true;
        Txt[16]->setText(QString::number(glCliente.CliCodice));
        Txt[17]->setText(NomeCliente());
        occupato = false;
        Estrai();
    });
}

// The print takes the last extraction's conditions, order and period texts, with the current
// filter boxes. Nothing prints before a first extraction.
void GesDist4::StampaDistinta()
{
    registro04::DatiStampaDistinta d;
    d.condizioni = condizioni_;
    d.parametri = parametri_;
    d.ordine = ordine_;
    d.righe = modello->rowCount();
    d.griglia = TDBGrid1;
    d.codiceCliente = Txt[16]->text();
    d.nomeCliente = Txt[17]->text();
    d.gruppo = lbTeam->text();
    d.dal = testoDal_;
    d.al = testoAl_;
    d.filtro.dal = dal_;
    d.filtro.al = al_;
    d.filtro.ditta = cmbSoc[1]->currentText();
    d.filtro.movimenti = chkAll[0]->isChecked();
    d.filtro.trasferimenti = chkAll[1]->isChecked();
    if (selezione_.isEmpty())
        return;
    registro04::StampaDistinta(d);
}

// ---------------------------------------------------------------------------------------------
// The edit panel

void GesDist4::ApriMovimento()
{
    // Opens the current row with the panel below it. When the panel must sit above the row, it is
    // moved down by 20 twips.
    editor->ApriSottoRiga(TDBGrid1, TDBGrid1->currentIndex().row(), 20);
}

void GesDist4::NuovoMovimento()
{
    // The new movement starts from the company of the last extraction and from the client fields
    // as they stand.
    editor->Nuovo(posizioneSoc_, Txt[16]->text(), Txt[17]->text(), TDBGrid1);
}

qint32 GesDist4::movimento() const { return editor->movimento(); }

void GesDist4::Conferma() { editor->Conferma(); }

void GesDist4::Elimina() { editor->Elimina(); }

void GesDist4::ChiudiPannello() { editor->Chiudi(); }

// ---------------------------------------------------------------------------------------------
// Fields

void GesDist4::TestiData()
{
    testoDal_ = TestoData(Txt[10], Txt[11], Txt[12]);
    testoAl_ = TestoData(Txt[13], Txt[14], Txt[15]);
}

std::pair<int, int> GesDist4::GruppoCampi(int index) const
{
    // From the small box Down wraps to the day and Up runs back over the list fields, which the
    // open panel keeps disabled, to the amount.
    if (index == kCasella)
        return {1, kCasella};
    return index <= 9 ? std::pair{1, 9} : std::pair{10, 17};
}

// Entering the list's company box stores its index, so LostFocus and the activated handler can
// tell a real change.
void GesDist4::GotFocus(QWidget *control, bool skipped)
{
    if (control == cmbSoc[0])
        campoCorrente = 0;
    if (control == cmbSoc[1])
        posizioneSoc_ = cmbSoc[1]->currentIndex();
    EntryForm::GotFocus(control, skipped);
}

void GesDist4::LostFocus(QWidget *control, bool skipped)
{
    // Leaving the list's company box on a new company re-extracts at once, before the base
    // handling runs.
    if (control == cmbSoc[1] && !skipped && cmbSoc[1]->currentIndex() != posizioneSoc_) {
        Estrai();
        return;
    }
    if (indiceCampo(control) != 0)
        campoCorrente = 0;
    EntryForm::LostFocus(control, skipped);
}

void GesDist4::PredefinitoCampo(int index) { editor->PredefinitoCampo(index); }

void GesDist4::ControllaCampo(int index)
{
    // Every list field's check keeps the period texts of the print up to date.
    if (index >= 10)
        TestiData();
    // Cleared so a check sets it only on failure. Fields 1-15 are the editor's. The client code 16
    // moves on to the extract button when found, and the name 17 goes through the pick list.
    glEsito = 0;
    if (index <= 15)
        editor->ControllaCampo(index);
    else if (index == 16)
        editor->ControllaCodiceCliente(16, 17, lbTeam, 0, Command1[1]);
    else if (index == 17)
        editor->ControllaNomeCliente(16, 17, lbTeam);
}

int GesDist4::CampoDiRitorno(int codice) const { return EditorMovimento::CampoDiRitorno(codice); }

// The two client fields share one message; codes 1-15 come from the editor.
QString GesDist4::TestoErrore(int codice) const
{
    if (codice == 16 || codice == 17)
        return QStringLiteral("CLIENTE NON CODIFICATO");
    return EditorMovimento::TestoErrore(codice);
}

void GesDist4::DopoControllo(int index) { editor->DopoControllo(index); }

void GesDist4::Ricerca(int index)
{
    if (index == 16)
        editor->RicercaCliente(16, 17);
    else
        editor->Ricerca(index);
}

// Return on the last panel field 9 goes to confirm, and on the client name 17 to extract. keyCode
// is zeroed so the base handler ignores the key.
void GesDist4::KeyDown(int &keyCode, int shift)
{
    if (keyCode == vbKey::Return && (campoCorrente == 9 || campoCorrente == 17)) {
        (campoCorrente == 9 ? static_cast<QWidget *>(cmdMOD) : Command1[1])->setFocus();
        keyCode = 0;
        return;
    }
    EntryForm::KeyDown(keyCode, shift);
}

void GesDist4::Click(QAbstractButton *button)
{
    if (button == Command1[0])
        ScaricaForm(this);
    else if (button == Command1[1])
        Estrai();
    else if (button == Command1[2])
        StampaDistinta();
    else if (button == Command1[3])
        NuovoMovimento();
    else if (button == cmdMOD)
        Conferma();
    else if (button == cmdDEL)
        Elimina();
    else if (button == cndEND)
        ChiudiPannello();
}

void GesDist4::ImpostaData(int Passo, int PrimoCampo) { editor->ImpostaData(Passo, PrimoCampo); }

// k picks the date group: 0 is the start at field 10, 1 is the end at 13, and 2 is the panel's own
// button, for field 1.
void GesDist4::Calendario(int k) { editor->Calendario(cmdData[size_t(k)], k == 2 ? 1 : 10 + 3 * k); }

bool GesDist4::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // A release on the group label opens the group picker and is consumed.
    if (watched == lbTeam && t == QEvent::MouseButtonRelease) {
        ClickGruppo();
        return true;
    }
    if (watched == LbTitolo && t == QEvent::MouseButtonPress) {
        TrascinaFinestra(pctMod);
        return true;
    }
    QWidget *vista = TDBGrid1 ? TDBGrid1->viewport() : nullptr;
    QWidget *testata = TDBGrid1 ? TDBGrid1->horizontalHeader()->viewport() : nullptr;
    if (watched && (watched == vista || watched == testata)) {
        auto *me = static_cast<QMouseEvent *>(event);
        const bool intestazione = watched == testata;
        if (t == QEvent::MouseButtonRelease) {
            // The column comes from the header's logical index or from the body, and the row is -1
            // on the header. A right button reports 2 and any other reports 1.
            const int x = int(me->position().x());
            const int colonna = intestazione ? TDBGrid1->horizontalHeader()->logicalIndexAt(x) : TDBGrid1->columnAt(x);
            const int riga = intestazione ? -1 : TDBGrid1->rowAt(int(me->position().y()));
            RilascioMouse(colonna, riga, me->button() == Qt::RightButton ? 2 : 1, intestazione);
        } else if (t == QEvent::MouseButtonDblClick && !intestazione) {
            DoppioClickGriglia();
            return true;
        } else if (t == QEvent::MouseMove) {
            // On the header the tooltip shows the sorting hint. Over a body row it shows the flip
            // hint on the causal column and the edit hint elsewhere; below the last row it is left
            // as it was.
            if (intestazione)
                TDBGrid1->setToolTip(kSuggerimentoOrdine);
            else if (TDBGrid1->rowAt(int(me->position().y())) >= 0)
                TDBGrid1->setToolTip(TDBGrid1->columnAt(int(me->position().x())) == ColCausale
                                         ? QStringLiteral("Imposta/Leva 'Trasferimento'")
                                         : QStringLiteral("Modifica Movimento"));
        }
    }
    return EntryForm::eventFilter(watched, event);
}
