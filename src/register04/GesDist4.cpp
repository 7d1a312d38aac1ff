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
#include "platform/MsgBox.h"
#include "products/GesCambi.h"
#include "register04/Registro04.h"
#include "register04/SelezioneGruppo.h"
#include "register04/StampaDistinta.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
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
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace registro04;

namespace {

const QString kNomeFinestra = QStringLiteral("GesDist4");
const QString kOrdineIniziale = QStringLiteral(" ORDER BY dstData, dstCodice");
const QString kSuggerimentoOrdine = QStringLiteral("Ordinamento colonna: Sx=Cresc., Dx=Decr.");
constexpr int kCampi = 17;

std::function<void(QWidget *)> &finestraCausali()
{
    static std::function<void(QWidget *)> f;
    return f;
}

qint32 GiornoDi(const QString &testo) { return GiornoDaTesto(testo); }

QString NomeCliente() { return glCliente.CliRagsoc.testo().trimmed(); }

} // namespace

void GesDist4::ImpostaFinestraCausali(std::function<void(QWidget *)> mostra) { finestraCausali() = std::move(mostra); }

GesDist4::GesDist4(QWidget *parent) : EntryForm(parent)
{
    setObjectName(kNomeFinestra);
    setWindowTitle(QStringLiteral("GESTIONE DISTINTA DOCUMENTI 04"));
    creaControlli();
    attachFields();
}

GesDist4::~GesDist4() { Form_Unload(); }

GesDist4 *GesDist4::Carica()
{
    auto *w = new GesDist4();
    w->Form_Load();
    return w;
}

void GesDist4::creaControlli()
{
    static const int lunghezze[kCampi + 1] = {0, 2, 2, 4, 6, 35, 3, 60, 3, 16, 2, 2, 4, 2, 2, 4, 6, 35};
    Txt.assign(kCampi + 1, nullptr);
    pctLista = new QWidget(this);
    pctLista->setObjectName(QStringLiteral("pctLista"));
    pctMod = new QFrame(this);
    pctMod->setObjectName(QStringLiteral("pctMod"));
    pctMod->setFrameShape(QFrame::Panel);
    pctMod->setAutoFillBackground(true);
    for (int i = 1; i <= kCampi; ++i) {
        Txt[size_t(i)] = new QLineEdit(i <= 9 ? static_cast<QWidget *>(pctMod) : pctLista);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        Txt[size_t(i)]->setMaxLength(lunghezze[i]);
    }
    for (int i : {4, 6, 8, 16})
        ImpostaColoreSfondo(Txt[size_t(i)], glColoreRicerca);

    auto bottone = [](QWidget *padre, const QString &testo, const QString &nome) {
        auto *b = new QPushButton(testo, padre);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        return b;
    };
    auto freccia = [](QWidget *padre, Qt::ArrowType verso, const QString &nome) {
        auto *b = new QToolButton(padre);
        b->setArrowType(verso);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    static const char *didascalie[4] = {"&USCITA", "&ESTRAI", "&STAMPA", "&AGGIUNGI"};
    for (int i = 0; i < 4; ++i)
        Command1[size_t(i)] = bottone(pctLista, QString::fromLatin1(didascalie[i]), QStringLiteral("Command1_%1").arg(i));
    for (int k = 0; k < 3; ++k) {
        cmdData[size_t(k)] = new QToolButton(k == 2 ? static_cast<QWidget *>(pctMod) : pctLista);
        cmdData[size_t(k)]->setText(QStringLiteral(">"));
        cmdData[size_t(k)]->setObjectName(QStringLiteral("cmdData_%1").arg(k));
        cmdData[size_t(k)]->setFocusPolicy(Qt::NoFocus);
        connect(cmdData[size_t(k)], &QToolButton::clicked, this, [this, k] { Calendario(k); });
    }
    imgUp1 = freccia(pctLista, Qt::UpArrow, QStringLiteral("imgUp1"));
    imgDown1 = freccia(pctLista, Qt::DownArrow, QStringLiteral("imgDown1"));
    imgUp2 = freccia(pctLista, Qt::UpArrow, QStringLiteral("imgUp2"));
    imgDown2 = freccia(pctLista, Qt::DownArrow, QStringLiteral("imgDown2"));
    imgUpM = freccia(pctMod, Qt::UpArrow, QStringLiteral("imgUpM"));
    imgDownM = freccia(pctMod, Qt::DownArrow, QStringLiteral("imgDownM"));
    connect(imgUp1, &QToolButton::clicked, this, [this] { ImpostaData(1, 10); });
    connect(imgDown1, &QToolButton::clicked, this, [this] { ImpostaData(-1, 10); });
    connect(imgUp2, &QToolButton::clicked, this, [this] { ImpostaData(1, 13); });
    connect(imgDown2, &QToolButton::clicked, this, [this] { ImpostaData(-1, 13); });
    connect(imgUpM, &QToolButton::clicked, this, [this] { ImpostaData(1, 1); });
    connect(imgDownM, &QToolButton::clicked, this, [this] { ImpostaData(-1, 1); });

    for (int i = 0; i < 2; ++i) {
        cmbSoc[size_t(i)] = new QComboBox(i == 0 ? static_cast<QWidget *>(pctMod) : pctLista);
        cmbSoc[size_t(i)]->setObjectName(QStringLiteral("cmbSoc_%1").arg(i));
    }
    chkAll[0] = new QCheckBox(QStringLiteral("Movimenti"), pctLista);
    chkAll[1] = new QCheckBox(QStringLiteral("Trasferimenti"), pctLista);
    chkAll[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        chkAll[size_t(i)]->setObjectName(QStringLiteral("chkAll_%1").arg(i));
        connect(chkAll[size_t(i)], &QCheckBox::clicked, this, [this, i] {
            if (!chkAll[0]->isChecked() && !chkAll[1]->isChecked())
                chkAll[size_t(1 - i)]->click();
            else
                Estrai();
        });
    }
    connect(cmbSoc[1], &QComboBox::activated, this, [this] {
        if (cmbSoc[1]->currentIndex() != posizioneSoc_)
            Estrai();
    });
    chkClose = new QCheckBox(QStringLiteral("Clienti chiusi"), pctLista);
    chkClose->setObjectName(QStringLiteral("chkClose"));
    Label3 = new QLabel(QStringLiteral("Gruppo"), pctLista);
    lbTeam = new QLabel(pctLista);
    lbTeam->setObjectName(QStringLiteral("lbTeam"));
    lbTeam->setFont(QFont(QStringLiteral("Courier New")));
    lbTeam->setAutoFillBackground(true);
    QPalette pt = lbTeam->palette();
    pt.setColor(QPalette::Window, QColor(240, 240, 240));
    lbTeam->setPalette(pt);
    lbTeam->setMinimumWidth(60);
    lbTeam->installEventFilter(this);

    TDBGrid1 = new QTableView(pctLista);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    TDBGrid1->setMouseTracking(true);
    modello = new QStandardItemModel(0, NumColonne, this);
    static const char *titoli[NumColonne] = {"PRG", "DATA", "NOMINATIVO", "OPERAZIONE", "CAUSALE", "MON", "IMPORTO", ""};
    for (int c = 0; c < NumColonne; ++c)
        modello->setHorizontalHeaderItem(c, new QStandardItem(QString::fromLatin1(titoli[c])));
    TDBGrid1->setModel(modello);
    TDBGrid1->viewport()->installEventFilter(this);
    TDBGrid1->viewport()->setMouseTracking(true);
    TDBGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    TDBGrid1->horizontalHeader()->viewport()->setMouseTracking(true);

    // The edit panel.
    LbTitolo = new QLabel(pctMod);
    LbTitolo->setObjectName(QStringLiteral("LbTitolo"));
    LbTitolo->installEventFilter(this);
    CauDes = new QLabel(pctMod);
    CauDes->setObjectName(QStringLiteral("CauDes"));
    QFont grassetto = CauDes->font();
    grassetto.setBold(true);
    CauDes->setFont(grassetto);
    chkTrasfer = new QCheckBox(QStringLiteral("Trasferimento"), pctMod);
    chkTrasfer->setObjectName(QStringLiteral("chkTrasfer"));
    cmdMOD = bottone(pctMod, QStringLiteral("&CONFERMA"), QStringLiteral("cmdMOD"));
    cmdDEL = bottone(pctMod, QStringLiteral("&ELIMINA"), QStringLiteral("cmdDEL"));
    cndEND = bottone(pctMod, QStringLiteral("&USCITA"), QStringLiteral("cndEND"));

    auto etichetta = [](QWidget *padre, const char *t) { return new QLabel(QString::fromLatin1(t), padre); };
    auto *m = new QGridLayout(pctMod);
    m->addWidget(LbTitolo, 0, 0, 1, 6);
    m->addWidget(etichetta(pctMod, "Data"), 1, 0);
    auto *dataM = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(Txt[1]), static_cast<QWidget *>(Txt[2]), static_cast<QWidget *>(Txt[3]),
                       static_cast<QWidget *>(cmdData[2]), static_cast<QWidget *>(imgUpM),
                       static_cast<QWidget *>(imgDownM)})
        dataM->addWidget(w);
    m->addLayout(dataM, 1, 1);
    m->addWidget(etichetta(pctMod, "Ditta"), 1, 2);
    m->addWidget(cmbSoc[0], 1, 3, 1, 3);
    m->addWidget(etichetta(pctMod, "Cliente"), 2, 0);
    m->addWidget(Txt[4], 2, 1);
    m->addWidget(Txt[5], 2, 2, 1, 4);
    m->addWidget(etichetta(pctMod, "Caus."), 3, 0);
    m->addWidget(Txt[6], 3, 1);
    m->addWidget(CauDes, 3, 2, 1, 2);
    m->addWidget(chkTrasfer, 3, 4, 1, 2);
    m->addWidget(etichetta(pctMod, "Prod."), 4, 0);
    m->addWidget(Txt[7], 4, 1, 1, 5);
    m->addWidget(etichetta(pctMod, "Imp."), 5, 0);
    m->addWidget(Txt[8], 5, 1);
    m->addWidget(Txt[9], 5, 2, 1, 2);
    auto *pm = new QHBoxLayout;
    for (QWidget *w : {cmdMOD, cmdDEL, cndEND})
        pm->addWidget(w);
    m->addLayout(pm, 6, 0, 1, 6);

    // The list panel.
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
    filtri->addWidget(Txt[16], 1, 1);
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
    lista->addWidget(TDBGrid1, 1);
    auto *tutto = new QVBoxLayout(this);
    tutto->setContentsMargins(0, 0, 0, 0);
    tutto->addWidget(pctLista);

    std::vector<QWidget *> ordine;
    for (int i = 10; i <= 17; ++i)
        ordine.push_back(Txt[size_t(i)]);
    for (QWidget *w : {static_cast<QWidget *>(Command1[1]), static_cast<QWidget *>(Command1[2]),
                       static_cast<QWidget *>(Command1[3]), static_cast<QWidget *>(Command1[0])})
        ordine.push_back(w);
    for (int i = 1; i <= 9; ++i)
        ordine.push_back(Txt[size_t(i)]);
    for (QWidget *w : {static_cast<QWidget *>(cmdMOD), static_cast<QWidget *>(cmdDEL), static_cast<QWidget *>(cndEND)})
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
    for (int i : {1, 2, 3, 6, 10, 11, 12, 13, 14, 15})
        tipiCampo[size_t(i)] = TipoCifre;
    tipiCampo[9] = TipoDecimale;
    tipiCampo[7] = 9;  // no filter
}

// ---------------------------------------------------------------------------------------------
// Load and unload

void GesDist4::Form_Load()
{
    glEsito = 0;
    ApriDistinte04(rsDistinte04_);
    if (glEsito >= 1)
        return;
    RipristinaPosizioneForm(this, false, 0, 0);
    setWindowState(windowState() | Qt::WindowMaximized);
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
    glRsAppoggio.reset();
    ultimaColonna_ = 1;
    ultimoPulsante_ = 1;
    colonnaOrdine_ = 0;
    pulsanteOrdine_ = 1;
    PulisciScheda();
    pctMod->hide();
    pctLista->setEnabled(true);
    Command1[2]->hide();
    CaricaLayoutTDBGrid(TDBGrid1, kNomeFinestra);
    ordine_ = kOrdineIniziale;
    selezione_.clear();
    Command1[3]->hide();
    glOpzionePeriodo = -99;
}

void GesDist4::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

void GesDist4::Form_Unload()
{
    if (scaricato_)
        return;
    scaricato_ = true;
    for (RecordsetPtr *rs : {&rsDistinte04_, &rsLista_}) {
        try {
            if (*rs && (*rs)->IsOpen())
                (*rs)->Close();
        } catch (...) {
        }
        rs->reset();
    }
    SalvaLayoutTDBGrid(TDBGrid1, kNomeFinestra);
    if (!glAvvioAutonomo)
        ChiudiProgramma();
}

void GesDist4::PulisciScheda()
{
    glEsito = 0;
    occupato = true;
    setSkipFlag(false);
    lbTeam->clear();
    campoCorrente = 1;
    for (int i = 1; i <= kCampi; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    Txt[13]->setText(glDataOggi.mid(0, 2));
    Txt[14]->setText(glDataOggi.mid(3, 2));
    Txt[15]->setText(glDataOggi.mid(6, 4));
    CauDes->clear();
    glCliente.CliCodice = 0;
    ultimaDataVecchia_ = 0;
    occupato = false;
}

// ---------------------------------------------------------------------------------------------
// The list

void GesDist4::Estrai()
{
    MouseAttesa();
    campoCorrente = 0;
    posizioneSoc_ = cmbSoc[1]->currentIndex();
    testoDal_ = TestoData(Txt[10], Txt[11], Txt[12]);
    testoAl_ = TestoData(Txt[13], Txt[14], Txt[15]);
    dal_ = GiornoDi(testoDal_);
    al_ = GiornoDi(testoAl_);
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
    parametri_.clear();
    selezione_ = kSelezione + Condizioni(f, parametri_);
    try {
        rsLista_ = glDbOperativo->OpenRecordset(selezione_ + ordine_, dao::dbOpenSnapshot, parametri_);
    } catch (const dao::Error &e) {
        rsLista_.reset();
        MostraErroreArchivio(e);
    }
    RiempiGriglia();
    Command1[2]->setVisible(rsLista_ && rsLista_->RecordCount() >= 1);
    Command1[3]->setVisible(true);
    MouseNormale();
}

void GesDist4::RiempiGriglia()
{
    modello->removeRows(0, modello->rowCount());
    if (!rsLista_)
        return;
    const QBrush trasferimento(QColor(255, 224, 192)), causale(QColor(249, 240, 240));
    for (rsLista_->MoveFirst(); !rsLista_->Eof(); rsLista_->MoveNext()) {
        auto valore = [this](const char *c) { return rsLista_->Fields(c).Value(); };
        const QVariant data = valore("dstData");
        QList<QStandardItem *> riga = {
            new QStandardItem(TestoDiValore(valore("dstCodice"))),
            new QStandardItem(data.isNull() ? QString()
                                            : dao::dateFromDayNumber(data.toDouble()).toString(QStringLiteral("dd/MM/yyyy"))),
            new QStandardItem(ValoreTesto(valore("CliRagsoc"))),
            new QStandardItem(ValoreTesto(valore("dstCodP"))),
            new QStandardItem(ValoreTesto(valore("Descrizione"))),
            new QStandardItem(ValoreTesto(valore("dstMoneta"))),
            new QStandardItem(valore("dstImporto").isNull() ? QString() : FormattaNumero(valore("dstImporto").toDouble(), 2)),
            new QStandardItem(TestoDiValore(valore("dstTrasfer")))};
        riga[ColImporto]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const bool segnata = riga[ColTrasfer]->text() > QLatin1String("0");
        for (int c = 0; c < NumColonne; ++c)
            if (segnata)
                riga[c]->setBackground(trasferimento);
            else if (c == ColCausale)
                riga[c]->setBackground(causale);
        modello->appendRow(riga);
    }
    if (rsLista_->RecordCount() > 0)
        rsLista_->MoveFirst();
}

void GesDist4::RilascioMouse(int Colonna, int Riga, int Pulsante, bool Intestazione)
{
    ultimaColonna_ = Colonna;
    ultimoPulsante_ = Pulsante;
    if ((ultimaColonna_ != colonnaOrdine_ || ultimoPulsante_ != pulsanteOrdine_) && Intestazione)
        OrdinaColonna();
    rigaRilascio_ = Intestazione ? -1 : Riga;
}

void GesDist4::OrdinaColonna()
{
    colonnaOrdine_ = ultimaColonna_;
    pulsanteOrdine_ = ultimoPulsante_;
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
    try {
        rsLista_ = glDbOperativo->OpenRecordset(selezione_ + ordine_, dao::dbOpenSnapshot, parametri_);
    } catch (const dao::Error &) {
        // The grid keeps what it shows.
        return;
    }
    RiempiGriglia();
    MouseNormale();
    TDBGrid1->setFocus();
}

void GesDist4::AggiornaLista(bool MantieniPosizione)
{
    movimento_ = 0;
    const int riga = TDBGrid1->currentIndex().row();
    if (!selezione_.isEmpty()) {
        try {
            rsLista_ = glDbOperativo->OpenRecordset(selezione_ + ordine_, dao::dbOpenSnapshot, parametri_);
        } catch (const dao::Error &e) {
            MostraErroreArchivio(e);
        }
    }
    if (!MantieniPosizione && ultimaColonna_ != 1) {
        ultimaColonna_ = 1;
        ultimoPulsante_ = 1;
        OrdinaColonna();
    } else {
        RiempiGriglia();
    }
    const int righe = modello->rowCount();
    if (righe == 0)
        return;
    int dove = 0;
    if (!MantieniPosizione)
        dove = ultimoPulsante_ != 1 ? 0 : righe - 1;
    else
        dove = qBound(0, riga, righe - 1);
    TDBGrid1->setCurrentIndex(modello->index(dove, 0));
    TDBGrid1->scrollTo(modello->index(dove, 0));
}

void GesDist4::DoppioClickGriglia()
{
    if (rigaRilascio_ < 0 || rigaRilascio_ >= modello->rowCount())
        return;
    TDBGrid1->setCurrentIndex(modello->index(rigaRilascio_, 0));
    movimento_ = ValoreNumerico(modello->item(rigaRilascio_, ColPrg)->text()).toInt();
    if (movimento_ == 0)
        return;
    try {
        rsDistinte04_->Seek(QStringLiteral("="), movimento_);
        if (rsDistinte04_->NoMatch())
            return;
        if (ultimaColonna_ == ColCausale) {
            rsDistinte04_->Edit();
            rsDistinte04_->Fields("dstTrasfer") = 1 - ValoreNumerico(rsDistinte04_->Fields("dstTrasfer").Value()).toInt();
            rsDistinte04_->Update();
            AggiornaLista(true);
            return;
        }
    } catch (const dao::Error &e) {
        if (rsDistinte04_->EditMode() != dao::dbEditNone)
            rsDistinte04_->CancelUpdate();
        MostraErroreScrittura(e);
        return;
    }
    ApriMovimento();
}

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

void GesDist4::StampaDistinta()
{
    DatiStampaDistinta d;
    d.lista = rsLista_.get();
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
    if (!d.lista)
        return;
    ::StampaDistinta(d);
}

// ---------------------------------------------------------------------------------------------
// The edit panel

void GesDist4::ScriviCampo(int index, const QString &testo)
{
    const bool prima = occupato;
    occupato = true;
    Txt[size_t(index)]->setText(testo);
    occupato = prima;
}

void GesDist4::MostraPannello(const QString &titolo)
{
    LbTitolo->setText(titolo + QString::number(movimento_ > kBaseManuali ? movimento_ - kBaseManuali : movimento_));
    pctMod->adjustSize();
    pctMod->raise();
    pctMod->show();
    pctLista->setEnabled(false);
    setSkipFlag(false);
    Txt[1]->setFocus();
}

void GesDist4::NascondiPannello()
{
    pctMod->hide();
    pctLista->setEnabled(true);
}

void GesDist4::ApriMovimento()
{
    dao::Recordset &rs = *rsDistinte04_;
    occupato = true;
    const QString ditta = ValoreTesto(rs.Fields("dstDitta").Value()).trimmed();
    for (int i = 0; i < cmbSoc[0]->count(); ++i)
        if (cmbSoc[0]->itemText(i).trimmed() == ditta) {
            cmbSoc[0]->setCurrentIndex(i);
            break;
        }
    movimento_ = rs.Fields("dstCodice").Value().toInt();
    nuovo_ = false;
    const QDate data = dao::dateFromDayNumber(ValoreNumerico(rs.Fields("dstData").Value()).toDouble());
    Txt[1]->setText(GiornoDueCifre(data));
    Txt[2]->setText(MeseDueCifre(data));
    Txt[3]->setText(AnnoQuattroCifre(data));
    glCliente.CliCodice = ValoreNumerico(rs.Fields("dstCliente").Value()).toInt();
    LeggiCliente(glCliente.CliCodice);
    Txt[4]->setText(QString::number(ValoreNumerico(rs.Fields("dstCliente").Value()).toInt()));
    Txt[5]->setText(NomeCliente());
    Txt[6]->setText(ValoreTesto(rs.Fields("dstCausale").Value()));
    glNomeTabella = QStringLiteral("DistCausali");
    CercaInTabella(Txt[6]->text().trimmed(), 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    CauDes->setText(glDescrizioneTrovata);
    ChiudiTabellaComune();
    Txt[7]->setText(ValoreTesto(rs.Fields("dstCodP").Value(), QStringLiteral(" ")).trimmed());
    Txt[8]->setText(ValoreTesto(rs.Fields("dstMoneta").Value()));
    Txt[9]->setText(TestoDiValore(rs.Fields("dstImporto").Value()));
    chkTrasfer->setChecked(ValoreNumerico(rs.Fields("dstTrasfer").Value()).toInt() != 0);
    occupato = false;
    // Below the row, or above it when the panel would leave the window.
    const QRect r = TDBGrid1->visualRect(modello->index(qMax(rigaRilascio_, 0), 0));
    const QPoint sotto = TDBGrid1->viewport()->mapTo(this, r.bottomLeft());
    int top = sotto.y() + 4;
    pctMod->adjustSize();
    if (top > height() - pctMod->height())
        top = qMax(0, TDBGrid1->viewport()->mapTo(this, r.topLeft()).y() - pctMod->height());
    pctMod->move(10, top);
    MostraPannello(QStringLiteral("MODIFICA MOVIMENTO N. "));
}

void GesDist4::NuovoMovimento()
{
    try {
        movimento_ = ProssimoNumero(*rsDistinte04_);
    } catch (const dao::Error &e) {
        MostraErroreArchivio(e);
        return;
    }
    nuovo_ = true;
    occupato = true;
    cmbSoc[0]->setCurrentIndex(posizioneSoc_);
    const QDate oggi = dao::dateFromDayNumber(GiornoOggi());
    Txt[1]->setText(GiornoDueCifre(oggi));
    Txt[2]->setText(MeseDueCifre(oggi));
    Txt[3]->setText(AnnoQuattroCifre(oggi));
    CauDes->setText(QStringLiteral(" "));
    for (int i = 4; i <= 9; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    Txt[4]->setText(Txt[16]->text());
    Txt[5]->setText(Txt[17]->text());
    glCliente.CliCodice = ValoreNumerico(Txt[4]->text().trimmed()).toInt();
    chkTrasfer->setChecked(false);
    occupato = false;
    pctMod->adjustSize();
    pctMod->move(10, qMin(TDBGrid1->mapTo(this, QPoint(0, 0)).y() + 60, qMax(0, height() - pctMod->height())));
    MostraPannello(QStringLiteral("INSERIMENTO MOVIMENTO N. "));
}

void GesDist4::Conferma()
{
    if (!ControllaCampi({1, 2, 3, 4, 6}))
        return;
    auto riempi = [this](dao::Recordset &rs) {
        rs.Fields("dstDitta") = ValoreTesto(cmbSoc[0]->currentText(), QStringLiteral(" "));
        rs.Fields("dstData") = GiornoDi(testoMov_);
        rs.Fields("dstCliente") = glCliente.CliCodice;
        rs.Fields("dstCausale") = Txt[6]->text();
        rs.Fields("dstCodP") = Txt[7]->text().trimmed();
        rs.Fields("dstMoneta") = Txt[8]->text();
        rs.Fields("dstImporto") = ValoreNumerico(Txt[9]->text()).toDouble();
        rs.Fields("dstTrasfer") = chkTrasfer->isChecked() ? 1 : 0;
    };
    dao::Recordset &rs = *rsDistinte04_;
    bool aggiunto = nuovo_;
    try {
        if (!nuovo_) {
            rs.Seek(QStringLiteral("="), movimento_);
            aggiunto = rs.NoMatch();  // gone meanwhile: stored as a new movement
        }
        if (aggiunto) {
            movimento_ = InserisciRiga(rs, riempi);
        } else {
            rs.Edit();
            riempi(rs);
            rs.Update();
        }
    } catch (const std::exception &e) {
        if (rs.EditMode() != dao::dbEditNone)
            rs.CancelUpdate();
        if (const auto *d = dynamic_cast<const dao::Error *>(&e))
            MostraErroreScrittura(*d);
        else
            MsgBox(QString::fromUtf8(e.what()), vb::Critical, QStringLiteral("VARNIX - ERRORE"));
        return;
    }
    nuovo_ = false;
    NascondiPannello();
    AggiornaLista(!aggiunto);
}

void GesDist4::Elimina()
{
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO ");
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2, QStringLiteral("VARNIX - ELIMINAZIONE"));
    if (glRisposta != vb::Yes)
        return;
    WorkspacePtr ws = glDbOperativo->workspace();
    try {
        ws->BeginTrans();
        glMessaggio = QStringLiteral("NON CANCELLO IL MOVIMENTO  ");
        rsDistinte04_->Seek(QStringLiteral("="), movimento_);
        if (!rsDistinte04_->NoMatch())
            rsDistinte04_->Delete();
        ws->CommitTrans();
    } catch (const dao::Error &) {
        try {
            ws->Rollback();
        } catch (...) {
        }
        MsgBox(glMessaggio, vb::OKOnly);
        return;
    }
    QCoreApplication::processEvents();
    movimento_ = 0;
    nuovo_ = false;
    NascondiPannello();
    AggiornaLista(true);
}

void GesDist4::ChiudiPannello() { NascondiPannello(); }

// ---------------------------------------------------------------------------------------------
// Fields

void GesDist4::TestiData()
{
    testoDal_ = TestoData(Txt[10], Txt[11], Txt[12]);
    testoAl_ = TestoData(Txt[13], Txt[14], Txt[15]);
    testoMov_ = TestoData(Txt[1], Txt[2], Txt[3]);
}

std::pair<int, int> GesDist4::GruppoCampi(int index) const { return index <= 9 ? std::pair{1, 9} : std::pair{10, 17}; }

void GesDist4::SpostaFuoco(int campo, QWidget *dopo)
{
    QWidget *ora = QApplication::focusWidget();
    QWidget *verso = dopo ? dopo : Txt[size_t(campo)];
    if (ora != verso && indiceCampo(ora) != 0)
        nonControllare_ = ora;
    if (campo)
        campoCorrente = campo;
    verso->setFocus();
}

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
    if (control == cmbSoc[1] && !skipped && cmbSoc[1]->currentIndex() != posizioneSoc_) {
        Estrai();
        return;
    }
    if (control != nullptr && control == nonControllare_) {
        nonControllare_ = nullptr;
        if (indiceCampo(control) == campoCorrente)
            campoCorrente = 0;
        return;
    }
    if (indiceCampo(control) != 0)
        campoCorrente = 0;
    EntryForm::LostFocus(control, skipped);
}

void GesDist4::PredefinitoCampo(int index)
{
    if (index != 8 || !Txt[8]->text().trimmed().isEmpty())
        return;
    TestiData();
    qint32 d = GiornoDi(testoMov_);
    if (d == 0)
        d = GiornoOggi();
    ScriviCampo(8, d >= kGiornoEuro ? glMonetaBase : glCodiceLire);
}

bool GesDist4::ValutaConTasso(const QString &moneta, qint32 giorno) const
{
    if (moneta == glMonetaBase || moneta == glCodiceEuro || moneta == glCodiceLire || moneta == QLatin1String("HEU"))
        return true;
    if (moneta.isEmpty())
        return false;
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT CmbValore FROM TabCambi WHERE CmbMoneta = ? AND CmbData < ? AND CmbValore <> 0"),
            dao::dbOpenSnapshot, {moneta, double(giorno) + 1});
        return !rs->Eof();
    } catch (const dao::Error &) {
        return false;
    }
}

void GesDist4::ControllaClienteCodice(int campoCodice, int campoNome)
{
    bool vuoto = false;
    glRicercaInCorso = true;
    const bool trovato = ClienteDaCodice(Txt[size_t(campoCodice)]->text(), &vuoto);
    glRicercaInCorso = false;
    if (vuoto)
        return;
    if (!trovato) {
        glEsito = campoCodice;
        return;
    }
    ScriviCampo(campoNome, NomeCliente());
    if (campoCodice == 16) {
        lbTeam->setText(glCliente.CliRagsocEstesa.testo().trimmed());
        SpostaFuoco(0, Command1[1]);
    } else {
        SpostaFuoco(6);
    }
}

void GesDist4::ControllaClienteNome(int campoCodice, int campoNome)
{
    switch (ClienteDaNome(Txt[size_t(campoNome)]->text(), this, Txt[size_t(campoNome)], chkClose->isChecked())) {
    case EsitoNome::Vuoto:
        if (campoNome == 17)
            ScriviCampo(16, QString());
        return;
    case EsitoNome::Nessuno:
        glEsito = campoNome;
        return;
    case EsitoNome::NonScelto:
        ScriviCampo(campoCodice, QString());
        if (campoNome == 17)
            lbTeam->clear();
        SpostaFuoco(campoNome);
        return;
    case EsitoNome::Trovato:
        ScriviCampo(campoCodice, QString::number(glCliente.CliCodice));
        ScriviCampo(campoNome, NomeCliente());
        if (campoNome == 17)
            lbTeam->setText(glCliente.CliRagsocEstesa.testo().trimmed());
        return;
    }
}

void GesDist4::ControllaCampo(int index)
{
    TestiData();
    glEsito = index;
    const int valore = NumeroIniziale(Txt[size_t(index)]->text().trimmed());
    bool ok = true;
    switch (index) {
    case 1: case 13: ok = valore >= 1 && valore <= 31; break;
    case 2: case 14: ok = valore >= 1 && valore <= 12; break;
    case 10: ok = valore <= 31; break;
    case 11: ok = valore <= 12; break;
    case 12: ok = testoDal_ == QLatin1String("//") || GiornoDi(testoDal_) != 0; break;
    case 15: ok = testoAl_ == QLatin1String("//") || GiornoDi(testoAl_) != 0; break;
    case 3: {
        const qint32 d = GiornoDi(testoMov_);
        ok = d != 0;
        const qint32 oggi = GiornoOggi();
        if (ok && d != ultimaDataVecchia_ && qAbs(oggi - d) > 180) {
            glRicercaInCorso = true;
            glRisposta = MsgBox(QStringLiteral("DATA DI OLTRE 6 MESI: CONFERMI?"),
                                vb::YesNo + vb::Question + vb::DefaultButton1, QStringLiteral("VARNIX - DATA VECCHIA"));
            setSkipFlag(false);
            if (glRisposta != vb::Yes)
                SpostaFuoco(1);
            glRicercaInCorso = false;
            ultimaDataVecchia_ = d;
        }
        break;
    }
    case 4: case 16:
        glEsito = 0;
        ControllaClienteCodice(index, index + 1);
        return;
    case 5: case 17:
        glEsito = 0;
        ControllaClienteNome(index - 1, index);
        return;
    case 6: {
        const QString codice = RiempiZeri(Txt[6]->text().trimmed(), 3);
        ScriviCampo(6, codice);
        if (codice.trimmed().isEmpty()) {
            ok = !controlloFinale;
            break;
        }
        glNomeTabella = QStringLiteral("DistCausali");
        CercaInTabella(codice, 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
        ok = glStatoTabellaComune != statoTabella::SenzaTabella;
        if (ok) {
            CauDes->setText(glDescrizioneTrovata);
            ChiudiTabellaComune();
        }
        break;
    }
    case 8: {
        const QString moneta = Txt[8]->text().trimmed();
        qint32 d = GiornoDi(testoMov_);
        if (moneta != glMonetaBase && !ValutaConTasso(moneta, d ? d : GiornoOggi())) {
            ok = false;
            break;
        }
        if (d == 0)
            d = GiornoOggi();
        if (d >= kGiornoEuro && moneta != glMonetaBase) {
            glRisposta = MsgBox(QStringLiteral("MOVIMENTO DOPO IL 2001 IN LIRE; Confermi"),
                                vb::YesNo + vb::Question, QStringLiteral("MOVIMENTO IN LIRE"));
            if (glRisposta == vb::No)
                ScriviCampo(8, glMonetaBase);
        } else if (d < kGiornoEuro && moneta != glCodiceLire) {
            glRisposta = MsgBox(QStringLiteral("MOVIMENTO PRIMA DEL 2002 NON IN LIRE; Confermi"),
                                vb::YesNo + vb::Question, QStringLiteral("MOVIMENTO NON IN LIRE"));
            if (glRisposta == vb::No)
                ScriviCampo(8, glCodiceLire);
        }
        break;
    }
    default:
        break;
    }
    if (ok)
        glEsito = 0;
}

QString GesDist4::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("GIORNO ERRATO");
    case 2: return QStringLiteral("MESE ERRATO");
    case 3: return QStringLiteral("DATA MOVIMENTO ERRATA");
    case 4: case 5: case 16: case 17: return QStringLiteral("CLIENTE NON CODIFICATO");
    case 6: return QStringLiteral("CAUSALE NON CODIFICATA");
    case 8: return QStringLiteral("MONETA NON CODIFICATA");
    case 9: return QStringLiteral("IMPORTO NON INDICATO");
    case 10: return QStringLiteral("GIORNO INIZIALE ERRATO");
    case 11: return QStringLiteral("MESE INIZIALE ERRATO");
    case 12: return QStringLiteral("DATA MOVIMENTO INIZIALE ERRATA");
    case 13: return QStringLiteral("GIORNO FINALE ERRATO");
    case 14: return QStringLiteral("MESE FINALE ERRATO");
    case 15: return QStringLiteral("DATA MOVIMENTO FINALE ERRATA");
    default: return {};
    }
}

void GesDist4::DopoControllo(int index)
{
    if (index == 9)
        ScriviCampo(9, FormattaImporto(Txt[8]->text().trimmed(), ValoreNumerico(Txt[9]->text()).toDouble(),
                                       QStringLiteral("0")));
}

void GesDist4::Ricerca(int index)
{
    switch (index) {
    case 4:
    case 16:
        ChkCli::Esegui(this);
        if (glCliente.CliCodice >= 1) {
            Txt[size_t(index)]->setText(QString::number(glCliente.CliCodice));
            Txt[size_t(index + 1)]->setText(NomeCliente());
            if (index == 4)
                Txt[5]->setFocus();
        }
        break;
    case 6:
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        glNomeTabella = QStringLiteral("DistCausali");
        if (finestraCausali())
            finestraCausali()(this);
        break;
    case 8: {
        TestiData();
        glCodiceScelto.clear();
        glModoCambi = 3;
        glDataCambio = GiornoDi(testoMov_);
        GesCambi::Esegui(this);
        if (!glCodiceScelto.trimmed().isEmpty())
            Txt[8]->setText(glCodiceScelto.trimmed());
        break;
    }
    default:
        break;
    }
}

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

void GesDist4::ImpostaData(int Passo, int PrimoCampo)
{
    const QString testo = TestoData(Txt[size_t(PrimoCampo)], Txt[size_t(PrimoCampo + 1)],
                                              Txt[size_t(PrimoCampo + 2)]);
    const qint32 giorno = GiornoDi(testo);
    const QDate d = dao::dateFromDayNumber((giorno ? giorno : GiornoOggi()) + Passo);
    ScriviCampo(PrimoCampo, GiornoDueCifre(d));
    ScriviCampo(PrimoCampo + 1, MeseDueCifre(d));
    ScriviCampo(PrimoCampo + 2, AnnoQuattroCifre(d));
}

void GesDist4::Calendario(int k)
{
    if (skipFlag())
        return;
    const int primo = k == 2 ? 1 : 10 + 3 * k;
    const QString testo = TestoData(Txt[size_t(primo)], Txt[size_t(primo + 1)], Txt[size_t(primo + 2)]);
    const qint32 giorno = GiornoDi(testo);
    gmDataScelta = giorno ? giorno : GiornoOggi();
    Datario *calendario = Datario::Predefinito();
    calendario->pldMask = this;
    const QPoint p = cmdData[size_t(k)]->mapToGlobal(QPoint(0, 0));
    calendario->pldPosX = qint32(p.x() * TwipsPerPixelX()) - 240;
    calendario->pldPosY = qint32(p.y() * TwipsPerPixelY()) + 250;
    calendario->Mostra(this);
    if (gmDataScelta < 1)
        return;
    const QDate scelta = dao::dateFromDayNumber(gmDataScelta);
    ScriviCampo(primo, GiornoDueCifre(scelta));
    ScriviCampo(primo + 1, MeseDueCifre(scelta));
    ScriviCampo(primo + 2, AnnoQuattroCifre(scelta));
}

bool GesDist4::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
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
            const int x = int(me->position().x());
            const int colonna = intestazione ? TDBGrid1->horizontalHeader()->logicalIndexAt(x) : TDBGrid1->columnAt(x);
            const int riga = intestazione ? -1 : TDBGrid1->rowAt(int(me->position().y()));
            RilascioMouse(colonna, riga, me->button() == Qt::RightButton ? 2 : 1, intestazione);
        } else if (t == QEvent::MouseButtonDblClick && !intestazione) {
            DoppioClickGriglia();
            return true;
        } else if (t == QEvent::MouseMove) {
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
