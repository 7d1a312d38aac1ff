#include "remittances/InsDist.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ClienteCorrente.h"
#include "data/LayoutGriglie.h"
#include "data/ModuloStampa.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "dialogs/ChkCli.h"
#include "dialogs/Datario.h"
#include "dialogs/GesTabel.h"
#include "dialogs/ListaCli.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "output/EsportaCsv.h"
#include "products/GesCambi.h"
#include "remittances/ControlliDistinta.h"
#include "remittances/SalvaDistinta.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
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

const QString kFinestraInsDist = QStringLiteral("InsDist");
const QString kErroreBk = QStringLiteral("ERRORE IN APERTURA ARCHIVIO TEMPORANEO 'BKDISTINTE'");
const QString kElenco = QStringLiteral(
    "SELECT BkDistinte.*, CliRagsoc, Descrizione"
    " FROM (Clienti INNER JOIN BkDistinte ON Clienti.CliCodice = BkDistinte.dstCliente)"
    " INNER JOIN DistCausali ON BkDistinte.dstCausale = DistCausali.Codice");
const QString kOrdineNumero = QStringLiteral(" ORDER BY dstCodice, dstPrg");

constexpr int kCampiInsDist = 20;
constexpr qint32 kUltimoNumero = 2147483646;

// The field of each grid column.
const std::array<const char *, InsDist::NumColonne> kCampiGriglia = {
    "dstCodice", "dstPrg",   "dstData",  "dstDitta",    "CliRagsoc", "dstCodP0",   "dstCodP1", "dstCodP2",
    "dstCodP3",  "dstCodP4", "Descrizione", "dstMoneta", "dstImporto", "dstAssegno", "dstBanca", "dstSpeseUT"};

const std::array<const char *, 5> kCampiCodice = {"dstCodP0", "dstCodP1", "dstCodP2", "dstCodP3", "dstCodP4"};

bool Vuoto(const QLineEdit *campo) { return campo->text().trimmed().isEmpty(); }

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

InsDist::InsDist(QWidget *parent) : EntryForm(parent)
{
    setObjectName(kFinestraInsDist);
    setWindowTitle(QStringLiteral("INSERIMENTO MOVIMENTI NELLA DISTINTA DOCUMENTI"));
    creaControlli();
    attachFields();
}

InsDist::~InsDist()
{
    Form_Unload();
}

InsDist *InsDist::Carica()
{
    auto *w = new InsDist();
    FormFiglio(w);
    w->Form_Load();
    return w;
}

void InsDist::creaControlli()
{
    static const int lunghezze[kCampiInsDist + 1] = {2, 2, 2, 4, 7, 35, 3, 14, 14, 14, 14, 14,
                                              14, 14, 14, 14, 14, 3, 16, 12, 10};
    Txt.assign(kCampiInsDist + 1, nullptr);
    for (int i = 1; i <= kCampiInsDist; ++i) {
        Txt[size_t(i)] = new QLineEdit(this);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    }
    for (int i : {4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        ImpostaColoreSfondo(Txt[size_t(i)], glColoreRicerca);
    for (int i : {11, 16}) {
        Txt[size_t(i)]->setEnabled(false);
        Txt[size_t(i)]->setVisible(false);
    }
    cmbSoc = new QComboBox(this);
    cmbSoc->setObjectName(QStringLiteral("cmbSoc"));
    cmbBanca = new QComboBox(this);
    cmbBanca->setObjectName(QStringLiteral("cmbBanca"));
    CauDes = new QLineEdit(this);
    CauDes->setObjectName(QStringLiteral("CauDes"));
    CauDes->setEnabled(false);
    ImpostaLimiteDigitazione(CauDes, 20);
    QFont grassetto = CauDes->font();
    grassetto.setBold(true);
    CauDes->setFont(grassetto);
    cmdData = new QPushButton(QStringLiteral(">"), this);
    cmdData->setObjectName(QStringLiteral("cmdData"));
    cmdData->setFocusPolicy(Qt::NoFocus);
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

    TDBGrid1 = new QTableView(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setFocusPolicy(Qt::ClickFocus);
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->horizontalHeader()->setSectionsMovable(false);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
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
    TDBGrid1->viewport()->installEventFilter(this);
    TDBGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    TDBGrid1->installEventFilter(this);
    connect(TDBGrid1, &QTableView::doubleClicked, this, [this] { DoppioClickGriglia(); });

    // The card: date, company; client; causal; the two rows of codes; currency, amount, cheque, bank.
    auto *scheda = new QGridLayout;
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
    for (int i : {1, 2, 0, 3})
        pulsanti->addWidget(Command1[size_t(i)]);
    pulsanti->addWidget(cmdExcel);
    pulsanti->addStretch();
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(scheda);
    tutto->addLayout(pulsanti);
    tutto->addWidget(TDBGrid1, 1);

    // Tab order: date, company, client, causal, codes, currency to cheque, bank, expenses, buttons.
    std::vector<QWidget *> ordine = {Txt[1], Txt[2], Txt[3], cmbSoc, Txt[4], Txt[5], Txt[6]};
    for (int i = 7; i <= 19; ++i)
        ordine.push_back(Txt[size_t(i)]);
    for (QWidget *w : {static_cast<QWidget *>(cmbBanca), static_cast<QWidget *>(Txt[20]),
                       static_cast<QWidget *>(Command1[1]), static_cast<QWidget *>(Command1[2]),
                       static_cast<QWidget *>(Command1[0]), static_cast<QWidget *>(Command1[3])})
        ordine.push_back(w);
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
    glEsito = 0;
    movimentoCorrente_ = 0;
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

    CaricaLayoutTDBGrid(TDBGrid1, kFinestraInsDist);
    RiempiCombo(cmbSoc, QStringLiteral("SELECT * FROM Societa ORDER BY SocNome"), QStringLiteral("SocNome"));
    RiempiCombo(cmbBanca, QStringLiteral("SELECT * FROM DistBanche ORDER BY CodBanca"), QStringLiteral("CodBanca"));
    PulisciScheda();
    for (int i : {1, 2, 3})
        Command1[size_t(i)]->setVisible(false);
    cmdExcel->setVisible(false);
    ordine_ = kOrdineNumero;
    if (!AggiornaGriglia())
        MsgBox(kErroreBk, vb::OKOnly);
    else
        MostraSalvaEdEsporta();
    glOpzionePeriodo = -99;
}

void InsDist::ApriBkDistinte()
{
    for (;;) {
        glEsito = 0;
        try {
            if (!glDbLavoro)
                dao::raise(dao::errObjectInvalid);
            RecordsetPtr rs = glDbLavoro->OpenRecordset(QStringLiteral("BkDistinte"), dao::dbOpenTable);
            rs->SetIndex(QStringLiteral("primaria"));
            rsBkDistinte_ = rs;
            return;
        } catch (const dao::Error &e) {
            glEsito = 9;
            glMessaggio = kErroreBk;
            glRisposta = MsgBox(e.Description(), vb::RetryCancel + vb::Exclamation, glMessaggio);
        }
        if (glRisposta != vb::Retry)
            return;
    }
}

void InsDist::RiempiCombo(QComboBox *combo, const QString &sql, const QString &campo)
{
    combo->clear();
    combo->addItem(QStringLiteral(" "));
    try {
        glRsAppoggio = glDbOperativo->OpenRecordset(sql, dao::dbOpenSnapshot);
        QStringList voci;
        for (; !glRsAppoggio->Eof(); glRsAppoggio->MoveNext())
            voci << ValoreTesto(glRsAppoggio->Fields(campo).Value(), QStringLiteral(" "));
        combo->addItems(voci);
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
        // The list offers only " ".
    }
    glRsAppoggio.reset();
}

void InsDist::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

void InsDist::Form_Unload()
{
    if (scaricato_)
        return;
    scaricato_ = true;
    for (RecordsetPtr *rs : {&rsDistinte_, &rsBkDistinte_}) {
        if (*rs && (*rs)->IsOpen())
            (*rs)->Close();
        rs->reset();
    }
    SalvaLayoutTDBGrid(TDBGrid1, kFinestraInsDist);
    if (!glAvvioAutonomo)
        ChiudiProgramma();
}


// ---------------------------------------------------------------------------------------------
// The card

void InsDist::PulisciScheda()
{
    occupato = true;
    glEsito = 0;
    setSkipFlag(false);
    campoCorrente = 1;
    for (int i = 1; i <= kCampiInsDist; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    Txt[1]->setText(glDataOggi.left(2));
    Txt[2]->setText(glDataOggi.mid(3, 2));
    Txt[3]->setText(glDataOggi.right(4));
    CauDes->clear();
    Command1[3]->setText(QStringLiteral("&CANCELLA"));
    Command1[1]->setText(QStringLiteral("&AGGIUNGI"));
    cmbBanca->setCurrentIndex(0);
    cmbSoc->setCurrentIndex(-1);
    glCliente.CliCodice = 0;
    movimentoCorrente_ = 0;
    occupato = false;
}

void InsDist::MostraSalvaEdEsporta()
{
    numeroRighe_ = modello->rowCount();
    Command1[2]->setVisible(numeroRighe_ >= 1);
    cmdExcel->setVisible(numeroRighe_ >= 1);
}

// ---------------------------------------------------------------------------------------------
// Keys and focus

void InsDist::GotFocus(QWidget *control, bool skipped)
{
    if (control == cmbSoc || control == cmbBanca)
        campoCorrente = 0;
    EntryForm::GotFocus(control, skipped);
}

void InsDist::PredefinitoCampo(int index)
{
    if (index == 17 && Vuoto(Txt[17]))
        ScriviCampo(17, glMonetaBase);
}

void InsDist::KeyPress(QWidget *control, int &keyAscii)
{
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
    if (keyCode == vbKey::Home) {
        Txt[1]->setFocus();
        keyCode = 0;
        return;
    }
    if (keyCode == vbKey::Return && campoCorrente == 19 && focusedControl() == Txt[19]) {
        ultimoTasto = vbKey::Down;
        cmbBanca->setFocus();
        keyCode = 0;
        return;
    }
    EntryForm::KeyDown(keyCode, shift);
}

// ---------------------------------------------------------------------------------------------
// Checks

bool InsDist::DataValida(QDate *data) const
{
    return distinta::DataDaTesto(dataTesto, data);
}

// The day number of the card's date; today when the card holds no date.
double InsDist::GiornoDellaData() const
{
    QDate d;
    if (!DataValida(&d))
        d = distinta::OggiDelProgramma();
    return dao::dayNumber(d);
}

void InsDist::ControllaCampo(int index)
{
    dataTesto = distinta::TestoData(Txt[1], Txt[2], Txt[3]);
    glEsito = 0;
    const QString testo = Txt[size_t(index)]->text().trimmed();
    switch (index) {
    case 1:
    case 2: {
        glEsito = index;
        const int n = distinta::NumeroIniziale(testo);
        if (n < 1 || n > (index == 1 ? 31 : 12))
            return;
        break;
    }
    case 3: {
        glEsito = 3;
        QDate data;
        if (!DataValida(&data))
            return;
        if (qAbs(dao::dayNumber(data) - dao::dayNumber(distinta::OggiDelProgramma())) > 180) {
            glRisposta = MsgBox(QStringLiteral("DATA DI OLTRE 6 MESI: CONFERMI?"), vb::YesNo + vb::Question,
                                QStringLiteral("VARNIX - DATA VECCHIA"));
            // Not confirmed: the date is wrong, the day gets the focus back.
            if (glRisposta != vb::Yes)
                return;
        }
        break;
    }
    case 4:
        ControllaCliente();
        return;
    case 5:
        ControllaNome();
        return;
    case 6: {
        glEsito = 6;
        const bool prima = occupato;
        occupato = true;  // the padded code fills the field: it must not move on
        const bool valida = distinta::CausaleValida(Txt[6], CauDes, controlloFinale);
        occupato = prima;
        if (!valida)
            return;
        break;
    }
    case 17: {
        glEsito = 17;
        const bool prima = occupato;
        occupato = true;
        const bool valida = distinta::MonetaValida(Txt[17], GiornoDellaData());
        occupato = prima;
        if (!valida)
            return;
        break;
    }
    case 18:
        if (controlloFinale) {
            glEsito = 18;
            if (TestoInDouble(Txt[18]->text(), DecimaliImporto(Txt[17]->text())) == 0)
                return;
        }
        break;
    default:
        // A code longer than the 14 characters of the field would lose its pending mark.
        if (index >= 7 && index <= 16) {
            glEsito = index;
            if (!distinta::CodiceAmmesso(Txt[size_t(index)]))
                return;
        }
        break;
    }
    glEsito = 0;
}

void InsDist::ControllaCliente()
{
    glEsito = 4;
    glCliente.CliCodice = 0;
    const QString testo = Txt[4]->text().trimmed();
    if (distinta::NumeroIniziale(testo) > 0 || (testo.toLongLong() > 0)) {
        glRicercaInCorso = true;
        bool ok = false;
        const qint32 codice = testo.toInt(&ok);
        if (!ok)
            return;  // digits mixed with letters: no such client
        LeggiCliente(codice);
        if (glCliente.CliCodice == 0)
            return;
        ScriviCampo(5, glCliente.CliRagsoc.testo().trimmed());
        // Left with Enter or Down (not checked by the add button): the name is passed over.
        if (ultimoTasto == vbKey::Down && !controlloFinale) {
            setSkipFlag(true);
            campoCorrente = 6;
            Txt[6]->setFocus();
        }
    } else if (controlloFinale) {
        return;  // no client: a movement needs one
    }
    glEsito = 0;
}

void InsDist::ControllaNome()
{
    glEsito = 5;
    glCliente.CliCodice = 0;
    const QString nome = Txt[5]->text().trimmed();
    if (!nome.isEmpty()) {
        glListaClientiAttiva = false;
        ListaCli *lista = ListaCli::Predefinita();
        lista->chkClose->setChecked(false);
        const int trovati = lista->CercaNomi(nome);
        if (trovati == 0)
            return;
        if (trovati > 1) {
            setSkipFlag(true);
            const GeometriaForm g = LeggiGeometria(this);
            lista->plPosX = g.left;
            lista->plPosY = g.top + qint32((Txt[5]->y() + Txt[5]->height()) * TwipsPerPixelY()) + 360;
            lista->Mostra(this);
            if (glCliente.CliCodice <= 0) {
                // Nothing chosen: back to the name, the field passed over left unchecked.
                ScriviCampo(4, QString());
                glRicercaInCorso = true;
                Txt[5]->setFocus();
                glEsito = 0;
                return;
            }
            LeggiCliente(glCliente.CliCodice);
        }
        ScriviCampo(4, QString::number(glCliente.CliCodice));
        ScriviCampo(5, glCliente.CliRagsoc.testo().trimmed());
    }
    glEsito = 0;
}

QString InsDist::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("GIORNO ERRATO");
    case 2: return QStringLiteral("MESE ERRATO");
    case 3: return QStringLiteral("DATA MOVIMENTO ERRATA");
    case 4:
    case 5: return QStringLiteral("CLIENTE NON CODIFICATO");
    case 6: return QStringLiteral("CAUSALE NON CODIFICATA");
    case 17: return QStringLiteral("MONETA NON CODIFICATA");
    case 18: return QStringLiteral("IMPORTO NON INDICATO");
    default:
        if (codice >= 7 && codice <= 16)
            return distinta::TestoCodiceTroppoLungo();
        return {};
    }
}

int InsDist::CampoDiRitorno(int codice) const { return codice == 3 ? 1 : codice; }

void InsDist::DopoControllo(int index)
{
    bool codici = false;
    for (int i = 7; i <= 16; ++i)
        codici = codici || !Vuoto(Txt[size_t(i)]);
    Command1[1]->setVisible(!Vuoto(Txt[4]) && !Vuoto(Txt[6]) && codici);

    const bool giu = ultimoTasto == vbKey::Down;
    if (index >= 7 && index <= 11) {
        if (Vuoto(Txt[size_t(index)]) && giu) {
            int destinazione = 12;
            for (int i = index + 1; i <= 11; ++i)
                if (!Vuoto(Txt[size_t(i)]) && Txt[size_t(i)]->isEnabled()) {
                    destinazione = i;
                    break;
                }
            setSkipFlag(true);
            glRicercaInCorso = true;
            campoCorrente = destinazione;
            Txt[size_t(destinazione)]->setFocus();
        }
        return;
    }
    if (index >= 12 && index <= 16) {
        if (Vuoto(Txt[size_t(index)]) && giu) {
            int destinazione = 17;
            for (int i = index + 1; i <= 16; ++i)
                if ((!Vuoto(Txt[size_t(i)]) || !Vuoto(Txt[size_t(i - 5)])) && Txt[size_t(i)]->isEnabled()) {
                    destinazione = i;
                    break;
                }
            setSkipFlag(true);
            glRicercaInCorso = true;
            campoCorrente = destinazione;
            Txt[size_t(destinazione)]->setFocus();
        }
        return;
    }
    if (index == 18)
        ScriviCampo(18, FormattaImporto(Txt[17]->text(), TestoInDouble(Txt[18]->text(), DecimaliImporto(Txt[17]->text())),
                                        QStringLiteral("0")));
    else if (index == 20)
        ScriviCampo(20, FormattaImporto(glCodiceEuro, TestoInDouble(Txt[20]->text(), DecimaliImporto(glCodiceEuro)),
                                        QStringLiteral("0")));
}

// ---------------------------------------------------------------------------------------------
// Lookups

void InsDist::Ricerca(int index)
{
    if (index == 4) {
        ChkCli::Esegui(this);
        if (glCliente.CliCodice > 0) {
            Txt[4]->setText(QString::number(glCliente.CliCodice));
            Txt[5]->setText(glCliente.CliRagsoc.testo().trimmed());
            Txt[6]->setFocus();
        }
    } else if (index == 6) {
        glCodiceScelto.clear();
        glNomeTabella = QStringLiteral("DistCausali");
        GesTabel::Esegui(this);
        if (!glCodiceScelto.trimmed().isEmpty())
            Txt[6]->setText(glCodiceScelto.trimmed());
    } else if (index >= 7 && index <= 16) {
        RicercaProdotto(this, Txt[size_t(index)]->text(), 0, 0);
        if (!glCodiceScelto.trimmed().isEmpty())
            distinta::ScriviCodiceScelto(Txt[size_t(index)], glCodiceScelto.trimmed());
    } else if (index == 17) {
        glCodiceScelto.clear();
        glModoCambi = 3;
        glDataCambio = GiornoDellaData();
        GesCambi::Esegui(this);
        if (!glCodiceScelto.trimmed().isEmpty())
            Txt[17]->setText(glCodiceScelto.trimmed());
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons

void InsDist::Click(QAbstractButton *button)
{
    if (button == cmdData) {
        Calendario();
        return;
    }
    if (button == cmdExcel) {
        Esporta();
        return;
    }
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

void InsDist::AggiungiModifica()
{
    Command1[1]->setVisible(false);
    Command1[3]->setVisible(false);
    if (!ControllaCampi({1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 17, 18}))
        return;
    const bool nuovo = movimentoCorrente_ == 0;
    WorkspacePtr ws = glDbLavoro->workspace();
    try {
        ws->BeginTrans();
        dao::Recordset &bk = *rsBkDistinte_;
        bk.Seek(QStringLiteral("="), movimentoCorrente_, QStringLiteral("0"));
        if (bk.NoMatch()) {
            bk.Seek(QStringLiteral("<"), kUltimoNumero);
            movimentoCorrente_ = bk.NoMatch() ? 1 : bk.Fields("dstCodice").Value().toInt() + 1;
            bk.AddNew();
            bk.Fields("dstCodice") = movimentoCorrente_;
            bk.Fields("dstPrg") = QStringLiteral("0");
        } else {
            bk.Edit();
        }
        ScriviRecord(QStringLiteral("0"), 7);
        bool giro = false;
        for (int i = 12; i <= 16; ++i)
            giro = giro || !Vuoto(Txt[size_t(i)]);
        bk.Seek(QStringLiteral("="), movimentoCorrente_, QStringLiteral("1"));
        if (giro) {
            if (bk.NoMatch()) {
                bk.AddNew();
                bk.Fields("dstCodice") = movimentoCorrente_;
                bk.Fields("dstPrg") = QStringLiteral("1");
            } else {
                bk.Edit();
            }
            ScriviRecord(QStringLiteral("1"), 12);
        } else if (!bk.NoMatch()) {
            bk.Delete();
        }
        ws->CommitTrans();
    } catch (const dao::Error &e) {
        if (ws->TransactionLevel() > 0)
            ws->Rollback();
        if (nuovo)
            movimentoCorrente_ = 0;
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               QStringLiteral("VARNIX - ERRORE"));
        return;
    }
    AggiornaGriglia();
    if (const int righe = modello->rowCount(); righe > 0)
        TDBGrid1->setCurrentIndex(modello->index(righe - 1, ColPrg));
    TDBGrid1->scrollToBottom();
    if (!nuovo) {
        PulisciScheda();
    } else {
        occupato = true;
        for (int i = 6; i <= kCampiInsDist; ++i)
            Txt[size_t(i)]->setText(QStringLiteral(" "));
        CauDes->clear();
        cmbBanca->setCurrentIndex(0);
    }
    Command1[1]->setText(QStringLiteral("&AGGIUNGI"));
    movimentoCorrente_ = 0;
    Command1[2]->setVisible(true);
    cmdExcel->setVisible(true);
    numeroRighe_ = modello->rowCount();
    Txt[4]->setFocus();
}

// Writes the card into the record being added or edited (main record: codes from field 7; giro
// record: from field 12, no currency).
void InsDist::ScriviRecord(const QString &tipo, int primoCampo)
{
    dao::Recordset &bk = *rsBkDistinte_;
    const auto testoCombo = [](const QComboBox *c) {
        const QString t = c->currentText();
        return t.trimmed().isEmpty() ? QStringLiteral(" ") : t;
    };
    QDate data;
    DataValida(&data);
    bk.Fields("dstDitta") = testoCombo(cmbSoc);
    bk.Fields("dstData") = dao::dayNumber(data);
    bk.Fields("dstCliente") = glCliente.CliCodice;
    bk.Fields("dstCausale") = Txt[6]->text();
    bk.Fields("dstMoneta") = tipo == QLatin1String("0") ? Txt[17]->text() : QStringLiteral(" ");
    bk.Fields("dstImporto") = TestoInDouble(Txt[18]->text(), DecimaliImporto(Txt[17]->text()));
    bk.Fields("dstAssegno") = Txt[19]->text();
    bk.Fields("dstBanca") = testoCombo(cmbBanca);
    for (int i = 0; i < 5; ++i) {
        const QString codice = Txt[size_t(primoCampo + i)]->text().left(15).trimmed();
        bk.Fields(kCampiCodice[size_t(i)]) = codice.isEmpty() ? QStringLiteral(" ") : codice;
    }
    bk.Fields("dstSpeseUT") = TestoInDouble(Txt[20]->text(), DecimaliImporto(glCodiceEuro));
    bk.Fields("dstChiusa") = QStringLiteral(" ");
    bk.Update();
}

void InsDist::Cancella()
{
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO ") + QString::number(movimentoCorrente_);
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question, QStringLiteral("VARNIX - CANCELLAZIONE"));
    if (glRisposta != vb::Yes)
        return;
    try {
        for (const QString &tipo : {QStringLiteral("0"), QStringLiteral("1")}) {
            rsBkDistinte_->Seek(QStringLiteral("="), movimentoCorrente_, tipo);
            if (!rsBkDistinte_->NoMatch())
                rsBkDistinte_->Delete();
        }
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               QStringLiteral("VARNIX - ERRORE"));
    }
    AggiornaGriglia();
    NuovoMovimento();
    Txt[4]->setFocus();
}

// The card back to a new movement after the loaded one was deleted.
void InsDist::NuovoMovimento()
{
    PulisciScheda();
    MostraSalvaEdEsporta();
    Command1[3]->setVisible(false);
}

void InsDist::Salva()
{
    try {
        SalvaDistinta(*rsDistinte_, *glRsDistinte04, *glDbLavoro);
    } catch (const dao::Error &e) {
        glMessaggio = QStringLiteral("ERRORE NEL SALVATAGGIO DELLA DISTINTA: NESSUN MOVIMENTO E' STATO SALVATO\n") +
                      QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
        glRisposta = MsgBox(glMessaggio, vb::Critical, QStringLiteral("VARNIX - ERRORE"));
        AggiornaGriglia();
        MostraSalvaEdEsporta();
        return;
    }
    ScaricaForm(this);
}

// ---------------------------------------------------------------------------------------------
// Grid

bool InsDist::AggiornaGriglia()
{
    modello->removeRows(0, modello->rowCount());
    try {
        RecordsetPtr rs = glDbLavoro->OpenRecordset(kElenco + ordine_, dao::dbOpenSnapshot);
        std::array<dao::Field *, NumColonne> f{};
        for (int c = 0; c < NumColonne; ++c)
            f[size_t(c)] = &rs->Fields(kCampiGriglia[size_t(c)]);
        for (; !rs->Eof(); rs->MoveNext()) {
            QList<QStandardItem *> riga;
            const bool giro = f[ColTipo]->Value().toString().trimmed() != QLatin1String("0");
            for (int c = 0; c < NumColonne; ++c) {
                const QVariant v = f[size_t(c)]->Value();
                auto *item = new QStandardItem(TestoCella(c, v));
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
        return false;
    }
    return true;
}

void InsDist::DoppioClickGriglia()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    if (!corrente.isValid() || corrente.row() < 0)
        return;
    TDBGrid1->setCurrentIndex(modello->index(corrente.row(), ColPrg));
    const qint32 numero =
        qint32(ValoreNumerico(modello->item(corrente.row(), ColPrg)->data(Qt::UserRole)).toDouble());
    if (numero == 0)
        return;
    dao::Recordset &bk = *rsBkDistinte_;
    bk.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
    if (bk.NoMatch())
        return;
    occupato = true;
    const QString ditta = ValoreTesto(bk.Fields("dstDitta").Value()).trimmed();
    cmbSoc->setCurrentIndex(-1);
    for (int i = 0; i < cmbSoc->count(); ++i)
        if (cmbSoc->itemText(i).trimmed() == ditta) {
            cmbSoc->setCurrentIndex(i);
            break;
        }
    const QString banca = ValoreTesto(bk.Fields("dstBanca").Value(), QStringLiteral(" ")).trimmed();
    cmbBanca->setCurrentIndex(0);
    for (int i = 0; i < cmbBanca->count(); ++i)
        if (cmbBanca->itemText(i).trimmed() == banca) {
            cmbBanca->setCurrentIndex(i);
            break;
        }
    movimentoCorrente_ = bk.Fields("dstCodice").Value().toInt();
    const QDate data = dao::dateFromDayNumber(bk.Fields("dstData").Value().toDouble());
    Txt[1]->setText(GiornoDueCifre(data));
    Txt[2]->setText(MeseDueCifre(data));
    Txt[3]->setText(AnnoQuattroCifre(data));
    glCliente.CliCodice = bk.Fields("dstCliente").Value().toInt();
    LeggiCliente(glCliente.CliCodice);
    Txt[4]->setText(QString::number(bk.Fields("dstCliente").Value().toInt()));
    Txt[5]->setText(glCliente.CliRagsoc.testo().trimmed());
    Txt[6]->setText(bk.Fields("dstCausale").Value().toString());
    glNomeTabella = QStringLiteral("DistCausali");
    CercaInTabella(Txt[6]->text().trimmed(), 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    CauDes->setText(glDescrizioneTrovata);
    for (int i = 0; i < 5; ++i)
        Txt[size_t(7 + i)]->setText(ValoreTesto(bk.Fields(kCampiCodice[size_t(i)]).Value(), QStringLiteral(" ")));
    Txt[17]->setText(bk.Fields("dstMoneta").Value().toString());
    Txt[18]->setText(TestoDiValore(bk.Fields("dstImporto").Value()));
    Txt[19]->setText(ValoreTesto(bk.Fields("dstAssegno").Value(), QStringLiteral(" ")));
    Txt[20]->setText(TestoDiValore(ValoreNumerico(bk.Fields("dstSpeseUT").Value())));
    Command1[1]->setText(QStringLiteral("&MODIFICA MOV"));
    Command1[1]->setVisible(true);
    bk.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
    for (int i = 0; i < 5; ++i)
        Txt[size_t(12 + i)]->setText(bk.NoMatch() ? QStringLiteral(" ")
                                                  : ValoreTesto(bk.Fields(kCampiCodice[size_t(i)]).Value(),
                                                                QStringLiteral(" ")));
    Command1[3]->setText(QStringLiteral("&CANCELLA MOV"));
    Command1[3]->setVisible(true);
    Command1[2]->setVisible(false);
    cmdExcel->setVisible(false);
    occupato = false;
}

void InsDist::OrdinaPerColonna(int colonna, int pulsante)
{
    if (colonna >= ColCod0 && colonna <= ColCod4)
        return;
    const QString verso = pulsante == 1 ? QStringLiteral("ASC") : QStringLiteral("DESC");
    const QString poi = QStringLiteral(", dstData, dstCodice, dstPrg");
    QString ordine;
    switch (colonna) {
    case ColData: ordine = QStringLiteral(" ORDER BY dstData ") + verso + QStringLiteral(", dstCodice, dstPrg"); break;
    case ColDitta: ordine = QStringLiteral(" ORDER BY dstDitta ") + verso + poi; break;
    case ColNominativo: ordine = QStringLiteral(" ORDER BY CliRagsoc ") + verso + poi; break;
    case ColCausale: ordine = QStringLiteral(" ORDER BY Descrizione ") + verso + poi; break;
    case ColImporto: ordine = QStringLiteral(" ORDER BY dstImporto ") + verso + poi; break;
    case ColAssegno: ordine = QStringLiteral(" ORDER BY dstAssegno ") + verso + poi; break;
    case ColBanca: ordine = QStringLiteral(" ORDER BY dstBanca ") + verso + poi; break;
    case ColSpese: ordine = QStringLiteral(" ORDER BY dstSpeseUT ") + verso + poi; break;
    default: break;  // PRG, T, MON: the database's own order
    }
    ordine_ = ordine;
    AggiornaGriglia();
}

void InsDist::CancellaRigaGriglia()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    if (!corrente.isValid())
        return;
    const qint32 numero =
        qint32(ValoreNumerico(modello->item(corrente.row(), ColPrg)->data(Qt::UserRole)).toDouble());
    // The movement goes as a whole: a giro record left alone would be filed under another number.
    try {
        glDbLavoro->Execute(QStringLiteral("DELETE FROM BkDistinte WHERE dstCodice = ?"), {numero});
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               QStringLiteral("VARNIX - ERRORE"));
        return;
    }
    AggiornaGriglia();
    if (numero == movimentoCorrente_)
        NuovoMovimento();
    else if (movimentoCorrente_ == 0)
        MostraSalvaEdEsporta();
    else
        numeroRighe_ = modello->rowCount();
}

bool InsDist::eventFilter(QObject *watched, QEvent *event)
{
    if (TDBGrid1 && watched == TDBGrid1->horizontalHeader()->viewport() &&
        event->type() == QEvent::MouseButtonRelease) {
        setSkipFlag(true);
        auto *m = static_cast<QMouseEvent *>(event);
        const QPoint p = TDBGrid1->horizontalHeader()->viewport()->mapTo(TDBGrid1, m->position().toPoint());
        const int colonna = TDBGrid1->horizontalHeader()->logicalIndexAt(m->position().toPoint());
        if (colonna >= 0 && !(colonna >= ColCod0 && colonna <= ColCod4) &&
            IntestazioneCliccata(TDBGrid1, p.x(), p.y(), 0))
            OrdinaPerColonna(colonna, m->button() == Qt::LeftButton ? 1 : 2);
        return true;
    }
    if (TDBGrid1 && watched == TDBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease)
        setSkipFlag(true);
    if (TDBGrid1 && watched == TDBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        CancellaRigaGriglia();
        return true;
    }
    return EntryForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Side controls

void InsDist::Calendario()
{
    dataTesto = distinta::TestoData(Txt[1], Txt[2], Txt[3]);
    QDate data;
    if (!DataValida(&data))
        data = distinta::OggiDelProgramma();
    gmDataScelta = dao::dayNumber(data);
    Datario *calendario = Datario::Predefinito();
    calendario->PressoBottone(this, cmdData);
    calendario->Mostra(this);
    if (gmDataScelta < 1)
        return;  // left with F2: the card keeps its date
    const QDate scelta = dao::dateFromDayNumber(gmDataScelta);
    occupato = true;
    Txt[1]->setText(GiornoDueCifre(scelta));
    Txt[2]->setText(MeseDueCifre(scelta));
    Txt[3]->setText(AnnoQuattroCifre(scelta));
    occupato = false;
}

void InsDist::Esporta()
{
    try {
        RecordsetPtr rs = glDbLavoro->OpenRecordset(kElenco + ordine_, dao::dbOpenSnapshot);
        EsportaGrigliaDati(TDBGrid1, *rs, QStringLiteral("IDistinte"), -1);
        rs->Close();
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               QStringLiteral("VARNIX - ERRORE"));
    }
}
