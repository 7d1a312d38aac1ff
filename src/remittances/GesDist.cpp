#include "remittances/GesDist.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ClienteCorrente.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "dialogs/ChkCli.h"
#include "dialogs/Datario.h"
#include "dialogs/GesTabel.h"
#include "output/EsportaCsv.h"
#include "output/StampaDistinta.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "products/GesCambi.h"
#include "products/GesProd.h"
#include "remittances/ControlliDistinta.h"
#include "remittances/ElencoDistinte.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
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

const QString kFinestraGesDist = QStringLiteral("GesDist");
const QString kOrdineData = QStringLiteral(" ORDER BY dstData, dstCodice, dstPrg");
const QString kErroreModifica = QStringLiteral("Errore in aggiornamento del movimento");
constexpr int kCampiGesDist = 28;

QString campoCodice(int slot) { return QStringLiteral("dstCodP") + QString::number(slot); }

bool CampoVuoto(const QLineEdit *campo) { return campo->text().trimmed().isEmpty(); }

// A combo's text as a record keeps it: " " for none.
QString TestoCombo(const QComboBox *c)
{
    const QString t = c->currentText();
    return t.trimmed().isEmpty() ? QStringLiteral(" ") : t;
}

void SelezionaVoce(QComboBox *c, const QString &testo, int nessuna)
{
    c->setCurrentIndex(nessuna);
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).trimmed() == testo.trimmed()) {
            c->setCurrentIndex(i);
            return;
        }
}

// The workspace transaction around one change of Distinte: rolled back unless committed.
class Transazione {
public:
    explicit Transazione(WorkspacePtr ws) : ws_(std::move(ws)) { ws_->BeginTrans(); }
    ~Transazione()
    {
        if (aperta_) {
            try {
                ws_->Rollback();
            } catch (const dao::Error &) {
            }
        }
    }
    void conferma()
    {
        ws_->CommitTrans();
        aperta_ = false;
    }

private:
    WorkspacePtr ws_;
    bool aperta_ = true;
};

} // namespace

GesDist::GesDist(QWidget *parent) : EntryForm(parent)
{
    setObjectName(kFinestraGesDist);
    setWindowTitle(QStringLiteral("GESTIONE DISTINTA DOCUMENTI"));
    creaControlli();
    attachFields();
}

GesDist::~GesDist() { Form_Unload(); }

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
    static const int lunghezze[kCampiGesDist + 1] = {0,  2,  2,  4,  6,  35, 3,  14, 14, 14, 14, 14, 14, 14, 14,
                                              14, 14, 3,  16, 12, 10, 2,  2,  4,  2,  2,  4,  7,  35};
    Txt.assign(kCampiGesDist + 1, nullptr);
    pctLista = new QWidget(this);
    pctLista->setObjectName(QStringLiteral("pctLista"));
    QWidget *modifica = creaPannelloModifica();
    for (int i = 21; i <= kCampiGesDist; ++i) {
        Txt[size_t(i)] = new QLineEdit(pctLista);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    }
    for (int i = 1; i <= 20; ++i)
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    for (int i : {4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 27})
        ImpostaColoreSfondo(Txt[size_t(i)], glColoreRicerca);

    cmbSoc[1] = new QComboBox(pctLista);
    cmbSoc[1]->setObjectName(QStringLiteral("cmbSoc1"));
    Check1 = new QCheckBox(QStringLiteral("Anche chiusi"), pctLista);
    Check1->setObjectName(QStringLiteral("Check1"));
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
    SpinButton1 = {freccia("SpinButton1Giu", Qt::DownArrow), freccia("SpinButton1Su", Qt::UpArrow)};
    SpinButton2 = {freccia("SpinButton2Giu", Qt::DownArrow), freccia("SpinButton2Su", Qt::UpArrow)};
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
    Data1 = new ElencoDistinte(this);
    TDBGrid1->setModel(Data1);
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
    for (int i : {1, 2, 0})
        pulsanti->addWidget(Command1[size_t(i)]);
    pulsanti->addWidget(cmdExcel);
    pulsanti->addStretch();
    auto *lista = new QVBoxLayout(pctLista);
    lista->addLayout(filtri);
    lista->addLayout(pulsanti);
    lista->addWidget(TDBGrid1, 1);
    modifica->raise();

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

    connect(Check1, &QCheckBox::toggled, this, [this] { Estrai(); });
    connect(cmbSoc[1], &QComboBox::activated, this, [this](int indice) {
        if (indice != indiceSoc_)
            Estrai();
    });
}

QWidget *GesDist::creaPannelloModifica()
{
    pctMod = new QFrame(this);
    pctMod->setObjectName(QStringLiteral("pctMod"));
    pctMod->setFrameShape(QFrame::Box);
    pctMod->setAutoFillBackground(true);
    for (int i = 1; i <= 20; ++i) {
        Txt[size_t(i)] = new QLineEdit(pctMod);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
    }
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

    std::vector<QWidget *> ordine = {Txt[1], Txt[2], Txt[3], cmbSoc[0], Txt[4], Txt[5], Txt[6]};
    for (int i = 7; i <= 19; ++i)
        ordine.push_back(Txt[size_t(i)]);
    for (QWidget *w : {static_cast<QWidget *>(cmbBanca), static_cast<QWidget *>(Txt[20]),
                       static_cast<QWidget *>(cmdMOD), static_cast<QWidget *>(cmdDEL),
                       static_cast<QWidget *>(cndEND)})
        ordine.push_back(w);
    for (size_t i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
    pctMod->adjustSize();
    pctMod->hide();
    return pctMod;
}

void GesDist::ImpostaTipiCampo()
{
    for (int i : {1, 2, 3, 6, 21, 22, 23, 24, 25, 26})
        tipiCampo[size_t(i)] = TipoCifre;
    tipiCampo[18] = TipoDecimale;
    tipiCampo[20] = TipoDecimale;
}

// ---------------------------------------------------------------------------------------------
// Load and unload

void GesDist::Form_Load()
{
    glEsito = 0;
    ApriTabellaCondivisa(glDbOperativo, QStringLiteral("Distinte"),
                         QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'DISTINTE'"), QStringLiteral("primaria"),
                         rsDistinte_, [](bool aperto) { glEsito = aperto ? 0 : 9; });
    if (glEsito >= 1)
        return;
    RipristinaPosizioneForm(this, false, 0, 0);
    setWindowState(windowState() | Qt::WindowMaximized);
    cmbSoc[0]->clear();
    cmbSoc[1]->clear();
    cmbSoc[1]->addItem(QString());
    RiempiCombo(QStringLiteral("SELECT * FROM Societa ORDER BY SocNome"), QStringLiteral("SocNome"),
                {cmbSoc[0], cmbSoc[1]});
    cmbBanca->clear();
    cmbBanca->addItem(QStringLiteral(" "));
    RiempiCombo(QStringLiteral("SELECT * FROM DistBanche ORDER BY CodBanca"), QStringLiteral("CodBanca"), {cmbBanca});
    PulisciScheda();
    pctMod->hide();
    pctLista->setEnabled(true);
    Command1[2]->setVisible(false);
    cmdExcel->setVisible(false);
    queryBase_ = QStringLiteral(
        "SELECT Distinte.*, CliRagsoc, Descrizione, Segno FROM (Clienti INNER JOIN Distinte ON Clienti.CliCodice ="
        " Distinte.dstCliente) INNER JOIN DistCausali ON Distinte.dstCausale = DistCausali.Codice");
    Data1->Svuota();
    glOpzionePeriodo = -99;
}

void GesDist::RiempiCombo(const QString &sql, const QString &campo, const std::vector<QComboBox *> &combo)
{
    try {
        glRsAppoggio = glDbOperativo->OpenRecordset(sql, dao::dbOpenSnapshot);
        QStringList voci;
        for (; !glRsAppoggio->Eof(); glRsAppoggio->MoveNext())
            voci << ValoreTesto(glRsAppoggio->Fields(campo).Value(), QStringLiteral(" "));
        for (QComboBox *c : combo)
            c->addItems(voci);
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
        // The lists keep only their blank entries.
    }
    glRsAppoggio.reset();
}

void GesDist::PulisciScheda()
{
    glEsito = 0;
    occupato = true;
    setSkipFlag(false);
    campoCorrente = 0;
    for (int i = 1; i <= kCampiGesDist; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    Txt[24]->setText(glDataOggi.mid(0, 2));
    Txt[25]->setText(glDataOggi.mid(3, 2));
    Txt[26]->setText(glDataOggi.mid(6, 4));
    CauDes->clear();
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
    if (scaricato_)
        return;
    scaricato_ = true;
    if (rsDistinte_ && rsDistinte_->IsOpen())
        rsDistinte_->Close();
    rsDistinte_.reset();
    Data1->Svuota();
    if (!glAvvioAutonomo)
        ChiudiProgramma();
}

void GesDist::resizeEvent(QResizeEvent *event)
{
    EntryForm::resizeEvent(event);
    if (width() > 0 && height() > 0)
        pctLista->setGeometry(rect());
    pctMod->resize(std::max(pctMod->sizeHint().width(), width() - 20), pctMod->sizeHint().height());
}

// ---------------------------------------------------------------------------------------------
// Extraction and the grid

void GesDist::Estrai()
{
    campoCorrente = 0;
    indiceSoc_ = cmbSoc[1]->currentIndex();
    dataIniziale_ = TestoData(Txt[21], Txt[22], Txt[23]);
    dataFinale_ = TestoData(Txt[24], Txt[25], Txt[26]);
    QDate d;
    const qint64 primo = DataDaTesto(dataIniziale_, &d) ? qint64(dao::dayNumber(d)) : 0;
    const qint64 ultimo = DataDaTesto(dataFinale_, &d) ? qint64(dao::dayNumber(d))
                                                        : qint64(dao::dayNumber(OggiDelProgramma()));
    QString condizioni = QStringLiteral(" WHERE dstData BETWEEN ") + QString::number(primo) +
                         QStringLiteral(" AND ") + QString::number(ultimo);
    // The number the client box begins with.
    const QString testoCliente = Txt[27]->text().trimmed();
    qsizetype cifre = 0;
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
    if (!Check1->isChecked())
        condizioni += QStringLiteral(" AND dstChiusa <> 'S'");
    queryEstrazione_ = queryBase_ + condizioni;
    RileggiElenco(kOrdineData);
    ImpostaPulsanti();
}

void GesDist::RileggiElenco(const QString &ordine)
{
    if (queryEstrazione_.isEmpty())
        return;
    try {
        Data1->Estrai(glDbOperativo, queryBase_, queryEstrazione_.mid(queryBase_.size()), parametri_, ordine);
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               QStringLiteral("VARNIX - ERRORE"));
    }
    TDBGrid1->scrollToTop();
}

void GesDist::ImpostaPulsanti()
{
    const bool righe = Data1->rowCount() >= 1;
    Command1[2]->setVisible(righe);
    cmdExcel->setVisible(righe);
}

void GesDist::OrdinaPerColonna(int colonna, bool sinistro)
{
    using E = ElencoDistinte;
    if (colonna >= E::ColCod0 && colonna <= E::ColCod4)
        return;
    const QString verso = sinistro ? QStringLiteral("ASC") : QStringLiteral("DESC");
    const QString poi = QStringLiteral(", dstData, dstCodice, dstPrg");
    QString ordine;
    switch (colonna) {
    case E::ColData: ordine = QStringLiteral(" ORDER BY dstData ") + verso + QStringLiteral(", dstCodice, dstPrg"); break;
    case E::ColNominativo: ordine = QStringLiteral(" ORDER BY CliRagsoc ") + verso + poi; break;
    case E::ColCausale: ordine = QStringLiteral(" ORDER BY Descrizione ") + verso + poi; break;
    case E::ColImporto: ordine = QStringLiteral(" ORDER BY dstImporto ") + verso + poi; break;
    case E::ColAssegno: ordine = QStringLiteral(" ORDER BY dstAssegno ") + verso + poi; break;
    case E::ColBanca: ordine = QStringLiteral(" ORDER BY dstBanca ") + verso + poi; break;
    case E::ColSpese: ordine = QStringLiteral(" ORDER BY dstSpeseUT ") + verso + poi; break;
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
        rigaMouse_ = -1;
        if (colonnaMouse_ >= 0 && IntestazioneCliccata(TDBGrid1, p.x(), p.y(), 0))
            OrdinaPerColonna(colonnaMouse_, m->button() == Qt::LeftButton);
        return true;
    }
    if (TDBGrid1 && watched == TDBGrid1->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            colonnaMouse_ = TDBGrid1->columnAt(p.x());
            rigaMouse_ = TDBGrid1->rowAt(p.y());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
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
    if (index == 0 || skipped)
        return;
    glValorePrecedente = Txt[size_t(index)]->text();
    EntryForm::GotFocus(control, skipped);
}

// Whatever field is entered: a main record rebuilt from its giro record comes without currency.
void GesDist::PredefinitoCampo(int)
{
    if (CampoVuoto(Txt[17]))
        ScriviCampo(17, glMonetaBase);
}

void GesDist::LostFocus(QWidget *control, bool skipped)
{
    if (control == cmbSoc[1] && cmbSoc[1]->currentIndex() != indiceSoc_) {
        Estrai();
        return;
    }
    if (control == cmbBanca && cmbBanca->currentIndex() != indiceBanca_) {
        indiceBanca_ = cmbBanca->currentIndex();
        Estrai();
        return;
    }
    EntryForm::LostFocus(control, skipped);
}

void GesDist::KeyDown(int &keyCode, int shift)
{
    if (keyCode == 'R' && (glTastoCtrl || (shift & vbKey::CtrlMask))) {
        AnnullaUltimoCambio();
        return;
    }
    if (keyCode == vbKey::Return) {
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
        ImpostaData(button == SpinButton1[1] ? 1 : -1, 21);
    } else if (button == SpinButton2[0] || button == SpinButton2[1]) {
        ImpostaData(button == SpinButton2[1] ? 1 : -1, 24);
    } else {
        for (int i = 0; i < 3; ++i)
            if (button == cmdData[size_t(i)])
                Calendario(i);
    }
}

void GesDist::Calendario(int indice)
{
    if (skipFlag())
        return;
    const int f = indice == 0 ? 21 : indice == 1 ? 24 : 1;
    QDate data;
    if (!DataDaTesto(TestoData(Txt[size_t(f)], Txt[size_t(f + 1)], Txt[size_t(f + 2)]), &data))
        data = OggiDelProgramma();
    gmDataScelta = dao::dayNumber(data);
    Datario *calendario = Datario::Predefinito();
    calendario->PressoBottone(this, cmdData[size_t(indice)], -240, 250);
    calendario->Mostra(this);
    if (gmDataScelta < 1)
        return;  // left with F2: the boxes keep their date
    const QDate scelta = dao::dateFromDayNumber(gmDataScelta);
    ScriviCampo(f, GiornoDueCifre(scelta));
    ScriviCampo(f + 1, MeseDueCifre(scelta));
    ScriviCampo(f + 2, AnnoQuattroCifre(scelta));
}

void GesDist::ImpostaData(int delta, int giorno)
{
    QDate data;
    if (!DataDaTesto(TestoData(Txt[size_t(giorno)], Txt[size_t(giorno + 1)], Txt[size_t(giorno + 2)]), &data))
        data = OggiDelProgramma();
    data = data.addDays(delta);
    ScriviCampo(giorno, GiornoDueCifre(data));
    ScriviCampo(giorno + 1, MeseDueCifre(data));
    ScriviCampo(giorno + 2, AnnoQuattroCifre(data));
}

void GesDist::Esporta()
{
    if (queryEstrazione_.isEmpty())
        return;
    try {
        RecordsetPtr rs =
            glDbOperativo->OpenRecordset(queryEstrazione_ + Data1->ordine(), dao::dbOpenSnapshot, parametri_);
        EsportaGrigliaDati(TDBGrid1, *rs, QStringLiteral("GDistinte"), -1);
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               QStringLiteral("VARNIX - ERRORE"));
    }
}

void GesDist::Stampa()
{
    StampaDistinta({queryEstrazione_, parametri_, dataIniziale_, dataFinale_, cmbSoc[1]->currentText(),
                    Txt[27]->text(), Txt[28]->text()});
}

// ---------------------------------------------------------------------------------------------
// Checks and lookups

// Moves the focus from inside a check: the field passed over on the way is neither selected nor
// checked.
void GesDist::vaiA(int campo, QWidget *controllo)
{
    setSkipFlag(true);
    glRicercaInCorso = true;
    if (campo > 0)
        campoCorrente = campo;
    (controllo ? controllo : Txt[size_t(campo)])->setFocus();
}

double GesDist::giornoModifica() const
{
    QDate d;
    if (!DataDaTesto(dataModifica_, &d))
        d = OggiDelProgramma();
    return dao::dayNumber(d);
}

void GesDist::ControllaCampo(int index)
{
    dataIniziale_ = TestoData(Txt[21], Txt[22], Txt[23]);
    dataFinale_ = TestoData(Txt[24], Txt[25], Txt[26]);
    dataModifica_ = TestoData(Txt[1], Txt[2], Txt[3]);
    glEsito = index;
    const QString testo = Txt[size_t(index)]->text().trimmed();
    const int n = NumeroIniziale(testo) & 0xFF;
    switch (index) {
    case 1: case 24:
        if (n < 1 || n > 31)
            return;
        break;
    case 2: case 25:
        if (n < 1 || n > 12)
            return;
        break;
    case 21:
        if (n > 31)
            return;
        break;
    case 22:
        if (n > 12)
            return;
        break;
    case 3: {
        QDate data;
        if (!DataDaTesto(dataModifica_, &data))
            return;
        if (qAbs(dao::dayNumber(data) - dao::dayNumber(OggiDelProgramma())) > 180) {
            glRisposta = MsgBox(QStringLiteral("DATA DI OLTRE 6 MESI: CONFERMI?"), vb::YesNo + vb::Question,
                                QStringLiteral("VARNIX - DATA VECCHIA"));
            if (glRisposta != vb::Yes)
                vaiA(1);
        }
        break;
    }
    case 23: case 26: {
        const QString t = index == 23 ? dataIniziale_ : dataFinale_;
        if (t != QLatin1String("//") && !DataDaTesto(t))
            return;
        break;
    }
    case 4: case 27:
        ControllaCliente(index);
        return;
    case 5: case 28:
        ControllaNome(index);
        return;
    case 6:
        if (!CausaleValida(Txt[6], CauDes, controlloFinale))
            return;
        break;
    case 17:
        if (!MonetaValida(Txt[17], giornoModifica()))
            return;
        break;
    default:
        if (((index >= 7 && index <= 10) || (index >= 12 && index <= 15)) && !CodiceAmmesso(Txt[size_t(index)]))
            return;
        break;
    }
    glEsito = 0;
}

void GesDist::ControllaCliente(int campoCodice)
{
    glEsito = campoCodice;
    const bool filtro = campoCodice == 27;
    bool vuoto = false;
    glRicercaInCorso = true;
    if (!ClienteDaCodice(Txt[size_t(campoCodice)]->text(), &vuoto))
        return;
    glRicercaInCorso = false;
    if (!vuoto) {
        ScriviCampo(campoCodice + 1, glCliente.CliRagsoc.testo().trimmed());
        if (filtro)
            vaiA(0, Command1[1]);
        else
            vaiA(6);
    } else if (!filtro && controlloFinale) {
        return;  // a movement needs its client
    }
    glEsito = 0;
    if (filtro && qint64(ValoreNumerico(glValorePrecedente.trimmed()).toDouble()) != glCliente.CliCodice)
        Estrai();
}

void GesDist::ControllaNome(int campoNome)
{
    glEsito = campoNome;
    const bool filtro = campoNome == 28;
    const qint64 vecchio = qint64(ValoreNumerico(Txt[27]->text().trimmed()).toDouble());
    glRicercaInCorso = true;
    const EsitoNome esito = ClienteDaNome(Txt[size_t(campoNome)]->text(), this, Txt[size_t(campoNome)]);
    glRicercaInCorso = false;
    switch (esito) {
    case EsitoNome::Vuoto:
        ScriviCampo(campoNome - 1, QString());
        break;
    case EsitoNome::Nessuno:
        return;
    case EsitoNome::NonScelto:
        ScriviCampo(campoNome - 1, QString());
        if (!filtro) {
            vaiA(campoNome);
            glEsito = campoNome;
            return;
        }
        vaiA(campoNome);
        break;
    case EsitoNome::Trovato:
        ScriviCampo(campoNome - 1, QString::number(glCliente.CliCodice));
        ScriviCampo(campoNome, glCliente.CliRagsoc.testo().trimmed());
        break;
    }
    glEsito = 0;
    if (filtro && vecchio != glCliente.CliCodice)
        Estrai();
}

QString GesDist::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("GIORNO ERRATO");
    case 2: return QStringLiteral("MESE ERRATO");
    case 3: return QStringLiteral("DATA MOVIMENTO ERRATA");
    case 4: case 5: case 27: case 28: return QStringLiteral("CLIENTE NON CODIFICATO");
    case 6: return QStringLiteral("CAUSALE NON CODIFICATA");
    case 17: return QStringLiteral("MONETA NON CODIFICATA");
    case 21: return QStringLiteral("GIORNO INIZIALE ERRATO");
    case 22: return QStringLiteral("MESE INIZIALE ERRATO");
    case 23: return QStringLiteral("DATA MOVIMENTO INIZIALE ERRATA");
    case 24: return QStringLiteral("GIORNO FINALE ERRATO");
    case 25: return QStringLiteral("MESE FINALE ERRATO");
    case 26: return QStringLiteral("DATA MOVIMENTO FINALE ERRATA");
    default:
        if (codice >= 7 && codice <= 15)
            return TestoCodiceTroppoLungo();
        return {};
    }
}

int GesDist::CampoDiRitorno(int codice) const
{
    switch (codice) {
    case 3: return 1;
    case 23: return 21;
    case 26: return 24;
    default: return codice;
    }
}

void GesDist::DopoControllo(int index)
{
    if (index == 18)
        ScriviCampo(18, FormattaImporto(Txt[17]->text(), TestoInDouble(Txt[18]->text(), DecimaliImporto(Txt[17]->text())),
                                        QStringLiteral("0")));
}

std::pair<int, int> GesDist::GruppoCampi(int index) const
{
    return index >= 21 ? std::pair{21, kCampiGesDist} : std::pair{1, 20};
}

void GesDist::Ricerca(int index)
{
    if (index == 4 || index == 27) {
        const qint64 vecchio = qint64(ValoreNumerico(Txt[27]->text().trimmed()).toDouble());
        ChkCli::Esegui(this);
        if (glCliente.CliCodice > 0) {
            Txt[size_t(index)]->setText(QString::number(glCliente.CliCodice));
            Txt[size_t(index + 1)]->setText(glCliente.CliRagsoc.testo().trimmed());
            Txt[size_t(index + 1)]->setFocus();
            if (index == 27 && vecchio != glCliente.CliCodice)
                Estrai();
        }
    } else if (index == 6) {
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        glNomeTabella = QStringLiteral("DistCausali");
        GesTabel::Esegui(this);
        if (!glCodiceScelto.trimmed().isEmpty())
            Txt[6]->setText(glCodiceScelto);
    } else if ((index >= 7 && index <= 10) || (index >= 12 && index <= 15)) {
        const QString scelto = GesProd::ApriPerRicerca(this, Txt[size_t(index)]->text()).trimmed();
        if (!scelto.isEmpty())
            ScriviCodiceScelto(Txt[size_t(index)], scelto);
    } else if (index == 17) {
        glCodiceScelto.clear();
        glModoCambi = 3;
        dataModifica_ = TestoData(Txt[1], Txt[2], Txt[3]);
        glDataCambio = giornoModifica();
        GesCambi::Esegui(this);
        if (!glCodiceScelto.trimmed().isEmpty())
            Txt[17]->setText(glCodiceScelto.trimmed());
    }
}

// ---------------------------------------------------------------------------------------------
// Toggling a code and the closing rule

void GesDist::DoppioClick()
{
    using E = ElencoDistinte;
    if (rigaMouse_ < 0 || rigaMouse_ >= Data1->rowCount())
        return;
    const bool codice = colonnaMouse_ >= E::ColCod0 && colonnaMouse_ <= E::ColCod4;
    if (codice && Data1->valore(rigaMouse_, colonnaMouse_).toString().trimmed().isEmpty())
        return;
    TDBGrid1->setCurrentIndex(Data1->index(rigaMouse_, E::ColTipo));
    const qint32 numero = qint32(ValoreNumerico(Data1->valore(rigaMouse_, E::ColPrg)).toDouble());
    if (numero == 0)
        return;
    prgCorrente_ = Data1->valore(rigaMouse_, E::ColTipo).toString();
    if (codice)
        Commuta(numero, prgCorrente_, colonnaMouse_ - E::ColCod0);
    else
        ApriMovimento(numero, rigaMouse_);
}

// The toggle and the closed flags it changes are written together. The movement open in the edit
// panel stays the one the panel edits: Ctrl+R can toggle a code of another movement meanwhile.
void GesDist::Commuta(qint32 numero, const QString &prg, int slot)
{
    dao::Recordset &rs = *rsDistinte_;
    try {
        Transazione t(glDbOperativo->workspace());
        rs.Seek(QStringLiteral("="), numero, prg);
        if (rs.NoMatch())
            return;
        const QString codice = TogliSpazi(ValoreTesto(rs.Fields(campoCodice(slot)).Value(), QStringLiteral(" ")));
        if (codice.trimmed().isEmpty())
            return;
        const qsizetype marca = codice.indexOf(kMarcaSospeso);
        const QString nuovo = TogliSpazi(marca >= 0 ? codice.left(marca) : codice + kMarcaSospeso);
        rs.Edit();
        rs.Fields(campoCodice(slot)) = nuovo.trimmed().isEmpty() ? QStringLiteral(" ") : nuovo;
        rs.Update();
        AggiornaChiusa(numero);
        t.conferma();
    } catch (const dao::Error &) {
        MsgBox(kErroreModifica, vb::OKOnly);
        return;
    }
    ultimoCambio_ = {numero, prg, slot};
    if (chiusaPrima_ != chiusaDopo_) {
        Estrai();
    } else {
        Data1->Ridisegna();
    }
}

void GesDist::AnnullaUltimoCambio()
{
    if (ultimoCambio_.numero == 0)
        return;
    const UltimoCambio cambio = ultimoCambio_;
    Commuta(cambio.numero, cambio.prg, cambio.slot);
    ultimoCambio_ = {};
}

void GesDist::AggiornaChiusa(qint32 numero)
{
    dao::Recordset &rs = *rsDistinte_;
    chiusaDopo_ = chiusaPrima_ = QStringLiteral("S");
    auto sospesi = [&rs] {
        for (int slot = 0; slot < 4; ++slot)
            if (ValoreTesto(rs.Fields(campoCodice(slot)).Value(), QStringLiteral(" ")).contains(kMarcaSospeso))
                return true;
        return false;
    };
    rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
    if (!rs.NoMatch() && sospesi())
        chiusaDopo_ = QStringLiteral(" ");
    rs.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
    if (rs.NoMatch()) {
        chiusaDopo_ = chiusaPrima_ = QStringLiteral(" ");
        return;
    }
    chiusaPrima_ = ValoreTesto(rs.Fields("dstChiusa").Value(), QStringLiteral(" "));
    if (sospesi())
        chiusaDopo_ = QStringLiteral(" ");
    rs.Edit();
    rs.Fields("dstChiusa") = chiusaDopo_;
    rs.Update();
    rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
    if (!rs.NoMatch()) {
        rs.Edit();
        rs.Fields("dstChiusa") = chiusaDopo_;
        rs.Update();
    }
}

// ---------------------------------------------------------------------------------------------
// The edit panel

void GesDist::ApriMovimento(qint32 numero, int rigaGriglia)
{
    dao::Recordset &rs = *rsDistinte_;
    try {
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
        if (rs.NoMatch()) {
            rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
            if (rs.NoMatch()) {
                Estrai();  // the list was stale: neither record is left
                return;
            }
            static const char *copiati[9] = {"dstDitta", "dstData", "dstCliente", "dstCausale", "dstMoneta",
                                             "dstImporto", "dstAssegno", "dstBanca", "dstSpeseUT"};
            QVariantList valori;
            for (const char *c : copiati)
                valori << rs.Fields(c).Value();
            rs.AddNew();
            rs.Fields("dstCodice") = numero;
            rs.Fields("dstPrg") = QStringLiteral("0");
            for (int i = 0; i < 9; ++i)
                rs.Fields(copiati[i]) = valori[i];
            rs.Fields("dstChiusa") = QStringLiteral(" ");
            for (int slot = 0; slot < 5; ++slot)
                rs.Fields(campoCodice(slot)) = QStringLiteral(" ");
            rs.Update();
            rs.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
        }
        occupato = true;
        SelezionaVoce(cmbSoc[0], ValoreTesto(rs.Fields("dstDitta").Value()), -1);
        SelezionaVoce(cmbBanca, ValoreTesto(rs.Fields("dstBanca").Value(), QStringLiteral(" ")), 0);
        movimentoCorrente_ = rs.Fields("dstCodice").Value().toInt();
        const QDate data = dao::dateFromDayNumber(rs.Fields("dstData").Value().toDouble());
        Txt[1]->setText(GiornoDueCifre(data));
        Txt[2]->setText(MeseDueCifre(data));
        Txt[3]->setText(AnnoQuattroCifre(data));
        glCliente.CliCodice = rs.Fields("dstCliente").Value().toInt();
        LeggiCliente(glCliente.CliCodice);
        Txt[4]->setText(QString::number(glCliente.CliCodice));
        Txt[5]->setText(glCliente.CliRagsoc.testo().trimmed());
        Txt[6]->setText(ValoreTesto(rs.Fields("dstCausale").Value()));
        glNomeTabella = QStringLiteral("DistCausali");
        CercaInTabella(Txt[6]->text().trimmed(), 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
        CauDes->setText(glDescrizioneTrovata);
        LeggiCodici(vecchiCodici0_, vecchieMarche0_, 7, true);
        Txt[17]->setText(ValoreTesto(rs.Fields("dstMoneta").Value()));
        Txt[18]->setText(TestoDiValore(rs.Fields("dstImporto").Value()));
        Txt[19]->setText(ValoreTesto(rs.Fields("dstAssegno").Value()));
        Txt[20]->setText(TestoDiValore(ValoreNumerico(rs.Fields("dstSpeseUT").Value())));
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
        LeggiCodici(vecchiCodici1_, vecchieMarche1_, 12, !rs.NoMatch());
    } catch (const dao::Error &e) {
        occupato = false;
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               QStringLiteral("VARNIX - ERRORE"));
        return;
    }
    occupato = false;
    PosizionaPannello(rigaGriglia);
    Label2->setText(QStringLiteral("MODIFICA MOVIMENTO N. ") + QString::number(movimentoCorrente_));
    pctMod->show();
    pctMod->raise();
    pctLista->setEnabled(false);
    setSkipFlag(false);
    Txt[1]->setFocus();
}

void GesDist::LeggiCodici(std::array<QString, 4> &codici, std::array<QString, 4> &marche, int primoCampo,
                          bool esiste)
{
    for (int slot = 0; slot < 4; ++slot) {
        QString buffer = esiste ? ValoreTesto(rsDistinte_->Fields(campoCodice(slot)).Value(), QStringLiteral(" "))
                                : QStringLiteral(" ");
        const qsizetype p = buffer.indexOf(kMarcaSospeso);
        if (p >= 0) {
            codici[size_t(slot)] = buffer.left(p);
            marche[size_t(slot)] = kMarcaSospeso;
        } else {
            codici[size_t(slot)] = buffer.left(kLunghezzaCodice);
            marche[size_t(slot)] = QStringLiteral(" ");
        }
        ImpostaLimiteDigitazione(Txt[size_t(primoCampo + slot)], kLunghezzaCodice);
        Txt[size_t(primoCampo + slot)]->setText(esiste ? codici[size_t(slot)].trimmed() : QStringLiteral(" "));
    }
}

void GesDist::PosizionaPannello(int riga)
{
    pctMod->resize(std::max(pctMod->sizeHint().width(), width() - 20), pctMod->sizeHint().height());
    const QPoint griglia = TDBGrid1->viewport()->mapTo(this, QPoint(0, 0));
    const int cima = griglia.y() + TDBGrid1->rowViewportPosition(riga);
    int top = cima + TDBGrid1->rowHeight(riga) + 3;
    if (height() - pctMod->height() < top)
        top = std::max(0, cima - pctMod->height() + 3);
    pctMod->move(10, top);
}

void GesDist::ChiudiPannello()
{
    pctMod->hide();
    pctLista->setEnabled(true);
}

void GesDist::Conferma()
{
    if (!ControllaCampi({1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15}))
        return;
    controlloFinale = false;
    try {
        Transazione t(glDbOperativo->workspace());
        ScriviMovimento();
        t.conferma();
    } catch (const dao::Error &) {
        MsgBox(kErroreModifica, vb::OKOnly);
        return;
    }
    Data1->Aggiorna();
    ImpostaPulsanti();
    movimentoCorrente_ = 0;
    ChiudiPannello();
}

void GesDist::ScriviMovimento()
{
    dao::Recordset &rs = *rsDistinte_;
    const qint32 numero = movimentoCorrente_;
    QDate data;
    DataDaTesto(TestoData(Txt[1], Txt[2], Txt[3]), &data);
    auto scriviDati = [&] {
        rs.Fields("dstData") = dao::dayNumber(data);
        rs.Fields("dstDitta") = TestoCombo(cmbSoc[0]);
        rs.Fields("dstCliente") = glCliente.CliCodice;
        rs.Fields("dstCausale") = Txt[6]->text();
        rs.Fields("dstMoneta") = Txt[17]->text();
        rs.Fields("dstImporto") = TestoInDouble(Txt[18]->text(), DecimaliImporto(Txt[17]->text()));
        rs.Fields("dstAssegno") = Txt[19]->text();
        rs.Fields("dstBanca") = TestoCombo(cmbBanca);
        rs.Fields("dstSpeseUT") = TestoInDouble(Txt[20]->text(), DecimaliImporto(glCodiceEuro));
    };
    auto apri = [&](const QString &prg) {
        rs.Seek(QStringLiteral("="), numero, prg);
        if (!rs.NoMatch()) {
            rs.Edit();
            return false;
        }
        rs.AddNew();
        rs.Fields("dstCodice") = numero;
        rs.Fields("dstPrg") = prg;
        rs.Fields("dstChiusa") = QStringLiteral(" ");
        rs.Fields("dstCodP4") = QStringLiteral(" ");
        return true;
    };
    apri(QStringLiteral("0"));
    scriviDati();
    chiusaDopo_ = QStringLiteral("S");
    RiscriviCodici(vecchiCodici0_, vecchieMarche0_, 7);
    rs.Update();

    bool giro = false;
    for (int i = 12; i <= 15; ++i)
        giro = giro || !CampoVuoto(Txt[size_t(i)]);
    if (giro) {
        if (apri(QStringLiteral("1")))
            chiusaDopo_ = QStringLiteral(" ");
        scriviDati();
        RiscriviCodici(vecchiCodici1_, vecchieMarche1_, 12);
        rs.Update();
    } else {
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
        if (!rs.NoMatch())
            rs.Delete();
    }
    for (const QString prg : {QStringLiteral("0"), QStringLiteral("1")}) {
        rs.Seek(QStringLiteral("="), numero, prg);
        if (!rs.NoMatch()) {
            rs.Edit();
            rs.Fields("dstChiusa") = chiusaDopo_;
            rs.Update();
        }
    }
}

// A code already on the record keeps its mark, whichever slot it stood in; a new one is pending.
void GesDist::RiscriviCodici(const std::array<QString, 4> &codici, const std::array<QString, 4> &marche,
                             int primoCampo)
{
    for (int i = 0; i < 4; ++i) {
        const QString digitato = Txt[size_t(primoCampo + i)]->text().trimmed();
        QString buffer = QStringLiteral(" ");
        for (int j = 0; j < 4; ++j)
            if (codici[size_t(j)].trimmed() == digitato) {
                buffer = TogliSpazi(codici[size_t(j)]) + marche[size_t(j)];
                if (marche[size_t(j)] == kMarcaSospeso)
                    chiusaDopo_ = QStringLiteral(" ");
                break;
            }
        if (buffer.trimmed().isEmpty()) {
            buffer = digitato;
            if (!buffer.isEmpty()) {
                buffer += kMarcaSospeso;
                chiusaDopo_ = QStringLiteral(" ");
            }
        }
        const QString valore = TogliSpazi(buffer);
        rsDistinte_->Fields(campoCodice(i)) = valore.trimmed().isEmpty() ? QStringLiteral(" ") : valore;
    }
}

void GesDist::Elimina()
{
    const qint32 numero = movimentoCorrente_;
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO ") + QString::number(numero);
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2,
                        QStringLiteral("VARNIX - ELIMINAZIONE"));
    if (glRisposta != vb::Yes)
        return;
    dao::Recordset &rs = *rsDistinte_;
    try {
        Transazione t(glDbOperativo->workspace());
        glMessaggio = QStringLiteral("NON CANCELLO IL MOVIMENTO (0)") + QString::number(numero);
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
        if (!rs.NoMatch())
            rs.Delete();
        glMessaggio = QStringLiteral("NON CANCELLO IL MOVIMENTO (g1)") + QString::number(numero);
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
        if (!rs.NoMatch())
            rs.Delete();
        t.conferma();
    } catch (const dao::Error &) {
        MsgBox(glMessaggio, vb::OKOnly);
        return;
    }
    QCoreApplication::processEvents();
    Data1->Aggiorna();
    ImpostaPulsanti();
    movimentoCorrente_ = 0;
    ChiudiPannello();
}
