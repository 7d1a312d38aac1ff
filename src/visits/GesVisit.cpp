/*
 * Edits the visits of the client in glCliente through a working copy: Form_Load copies the
 * client's rows of the ledger VisiteN into VisiteNBk. The absolute list shows that copy newest
 * first, while the relative list shows the ledger itself. A double click moves a visit out of the
 * copy into the entry panel, and CONFERMA writes the panel back and, in one transaction, replaces
 * the client's ledger rows with the copy. Each visit taken from the list records a pair of old and
 * new dates, which the commit replays on the paired clients before the pairs are cleared.
 * RIPRISTINA rebuilds the copy from the ledger and drops what was not committed.
 */
#include "visits/GesVisit.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/AperturaMovimenti.h"
#include "data/ClienteCorrente.h"
#include "data/ElencoPerChiavi.h"
#include "data/SubRecord.h"
#include "output/EsportaCsv.h"
#include "platform/Clock.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"
#include "visits/Transazione.h"
#include "visits/VisiteRelative.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Entry fields are Txt[1] to Txt[13]; slot 0 of Txt and of lbDati stays null so that indexes match
// field numbers.
constexpr int kUltimoCampoVisita = 13;
constexpr int kRuoloGiorno = Qt::UserRole + 2;  // the day number behind a date cell

// Minimum sizes in twips: at the activation, and whenever the window is resized.
constexpr qint32 kLarghezzaAttivazione = 10960, kAltezzaAttivazione = 6480;
constexpr qint32 kLarghezzaMinimaVisite = 9640, kAltezzaMinimaVisite = 5200;

// The status-line hints start with ten blanks.
QString Rientro(const QString &testo) { return QString(10, QLatin1Char(' ')) + testo; }

// Turns a stored day number back into a date for display.
QString DataLunga(double giorno) { return FormattaData(dao::dateFromDayNumber(giorno)); }

// The day number of a date, cut to a whole qint32 for the queries.
qint32 GiornoDi(const QDate &data) { return qint32(dao::dayNumber(data)); }

// The ledger of the working copy, read when its rows show: numbers in the "Standard" format,
// right-aligned, dates as dates with their day number behind.
class ElencoVisite final : public ElencoPerChiavi {
public:
    using ElencoPerChiavi::ElencoPerChiavi;

    // Answers only the text, alignment and day-number roles, and a null value is empty in every
    // role. The client code shows as a whole number, so 1042.0 shows "1042". The two date columns
    // show a date and give the day number through kRuoloGiorno. Text columns give only text. Other
    // numbers show two decimals and are the only right-aligned cells.
    QVariant data(const QModelIndex &indice, int ruolo) const override
    {
        const bool testo = ruolo == Qt::DisplayRole || ruolo == Qt::EditRole;
        if (!indice.isValid() || (!testo && ruolo != Qt::TextAlignmentRole && ruolo != kRuoloGiorno))
            return {};
        const int c = indice.column();
        const QVariant v = valore(indice.row(), c);
        if (v.isNull())
            return {};
        if (c == GesVisit::ColCliente)
            return testo ? QVariant(QString::number(qint64(v.toDouble()))) : QVariant();
        if (c == GesVisit::ColData || c == GesVisit::ColDataSaldo) {
            const double giorno = ValoreNumerico(v).toDouble();
            return testo ? QVariant(DataLunga(giorno)) : ruolo == kRuoloGiorno ? QVariant(giorno) : QVariant();
        }
        if (v.typeId() == QMetaType::QString)
            return testo ? v.toString() : QVariant();
        if (testo)
            return FormattaNumero(v.toDouble(), 2);
        return ruolo == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
};

} // namespace

GesVisit::GesVisit(QWidget *parent) : EntryForm(parent)
{
    setObjectName(QStringLiteral("GesVisit"));
    creaControlli();
    attachFields();
}

GesVisit::~GesVisit() { Form_Unload(); }

void GesVisit::Esegui(QWidget *owner)
{
    // The window lives on the stack, parented to the owner's top window. Its destructor calls
    // Form_Unload, which runs only once however the window ends.
    GesVisit finestra(owner ? owner->window() : nullptr);
    finestra.Form_Load();
    EseguiModale(&finestra, owner);
}

void GesVisit::creaControlli()
{
    auto etichetta = [this](const QString &testo, const QString &nome = QString()) {
        auto *l = new QLabel(testo, this);
        if (!nome.isEmpty())
            l->setObjectName(nome);
        return l;
    };
    Label2 = etichetta(QStringLiteral("Cliente"), QStringLiteral("Label2"));
    LbCod = etichetta(QString(), QStringLiteral("LbCod"));
    LbCliente = etichetta(QString(), QStringLiteral("LbCliente"));
    for (QLabel *l : {LbCod, LbCliente}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *scelta = new QHBoxLayout(Frame1);
    Option1[0] = new QRadioButton(QStringLiteral("Assoluti"), Frame1);
    Option1[1] = new QRadioButton(QStringLiteral("Relativi u.v."), Frame1);
    // Button 0 shows the absolute list and button 1 the relative one; a click switches at once.
    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        scelta->addWidget(Option1[size_t(i)]);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { ScegliElenco(i); });
    }

    // Each entry is a title and its ledger column, in list order. ElencoVisite formats cells by
    // the positions ColCliente, ColData and ColDataSaldo, so those constants index into this
    // order.
    static const char *const intestazioni[NumColonneAssolute][2] = {
        {"CLIENTE", "VsCliente"},    {"DATA", "VsData"},           {"VERSATO", "VsVersato"},
        {"TRASFER. +", "VsTrasferitoP"}, {"TRASFER. -", "VsTrasferitoN"}, {"PRELEVATO", "VsPrelevato"},
        {"SALDO", "VsSaldo"},        {"DEL", "VsDataSaldo"},       {"% ASS", "VsPercAss"},
        {"% TIR", "VsPercTir"},      {"TIPO ELENCO", "VsTipoElenco"}};
    std::vector<QString> campi, titoli;
    for (int c = 0; c < NumColonneAssolute; ++c) {
        titoli.push_back(QString::fromLatin1(intestazioni[c][0]));
        campi.push_back(QString::fromLatin1(intestazioni[c][1]));
    }
    modelloAssoluto = new ElencoVisite(std::move(campi), std::move(titoli), kRuoloCampoColonna, this);
    modelloAssoluto->TieniPagine(16);
    TDBGrid1 = new QTableView(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setModel(modelloAssoluto);
    TDBGrid1->verticalHeader()->hide();

    // The blank row of a client without visits starts with a space.
    modelloRelativo = new GrigliaTesti(CampiVisiteRelative(), 8, TestiVisitaRelativa, this, QStringLiteral(" "));
    Grid1 = new QTableView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setModel(modelloRelativo);
    Grid1->verticalHeader()->hide();
    // Tracking lets MouseMove reach the event filter with no button pressed, so hovering a
    // relative row updates the status line.
    Grid1->setMouseTracking(true);
    Grid1->viewport()->setMouseTracking(true);
    for (QTableView *g : {TDBGrid1, Grid1}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->viewport()->installEventFilter(this);
    }
    Grid1->horizontalHeader()->installEventFilter(this);
    connect(TDBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { PrendiVisita(i.row()); });
    // MouseSuRelativa and DoppioClickRelativa count relative rows from 1.
    connect(Grid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { DoppioClickRelativa(i.row() + 1); });

    // The entry panel.
    pctModifica = new QFrame(this);
    pctModifica->setObjectName(QStringLiteral("pctModifica"));
    pctModifica->setFrameShape(QFrame::StyledPanel);
    // The most characters each field takes: the visit's day, month and year in 1 to 3, five
    // amounts in 4 to 8, the balance date in 9 to 11, and two percentages in 12 and 13.
    static const int lunghezze[kUltimoCampoVisita + 1] = {0, 2, 2, 4, 14, 14, 14, 14, 14, 2, 2, 4, 8, 8};
    Txt.assign(kUltimoCampoVisita + 1, nullptr);
    for (int i = 1; i <= kUltimoCampoVisita; ++i) {
        auto *t = new QLineEdit(pctModifica);
        t->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(t, lunghezze[i]);
        // Short fields get one digit of room more than their length, long ones three quarters of
        // it, plus 12 pixels. A 2-digit day is 3 digits wide; a 14-character amount is 10.
        const int caratteri = lunghezze[i] <= 4 ? lunghezze[i] + 1 : lunghezze[i] * 3 / 4;
        t->setFixedWidth(t->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caratteri + 12);
        if (lunghezze[i] > 4)
            t->setAlignment(Qt::AlignRight);
        Txt[size_t(i)] = t;
    }
    lbDati.assign(kUltimoCampoVisita + 1, nullptr);
    // Only the first field of each group has a label; riga skips the null entries.
    static const char *const etichette[kUltimoCampoVisita + 1] = {
        nullptr, "Data", nullptr, nullptr, "Vers.", "Trasf.+", "Trasf.-", "Prel.", "Saldo", "del", nullptr, nullptr, "%Ass", "%TIR"};
    for (int i = 1; i <= kUltimoCampoVisita; ++i)
        if (etichette[i]) {
            lbDati[size_t(i)] = new QLabel(QString::fromLatin1(etichette[i]), pctModifica);
            lbDati[size_t(i)]->setObjectName(QStringLiteral("lbDati%1").arg(i));
        }
    // These buttons take no focus, so a click leaves the focus in the field being typed, and with
    // autoDefault off they never become the default button.
    auto pulsanteData = [this](const char *nome) {
        auto *b = new QPushButton(QStringLiteral(">"), pctModifica);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">")) + 16);
        return b;
    };
    cmdData = pulsanteData("cmdData");
    cmdDataSld = pulsanteData("cmdDataSld");
    Command1 = new QPushButton(QStringLiteral("&ESCI"), pctModifica);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);

    auto *pannello = new QGridLayout(pctModifica);
    auto riga = [pannello](int r, std::initializer_list<QWidget *> controlli) {
        auto *h = new QHBoxLayout;
        for (QWidget *w : controlli)
            if (w)
                h->addWidget(w);
        h->addStretch();
        pannello->addLayout(h, r, 0);
    };
    // Row 0 holds the visit date, its calendar button and the first three amounts. Row 1 holds the
    // other two amounts and the balance date with its button. Row 2 holds the percentages.
    riga(0, {lbDati[1], Txt[1], Txt[2], Txt[3], cmdData, lbDati[4], Txt[4], lbDati[5], Txt[5], lbDati[6], Txt[6]});
    riga(1, {lbDati[7], Txt[7], lbDati[8], Txt[8], lbDati[9], Txt[9], Txt[10], Txt[11], cmdDataSld});
    riga(2, {lbDati[12], Txt[12], lbDati[13], Txt[13]});
    pannello->addWidget(Command1, 0, 1);

    // cmdCli[4] switches between INSERISCI and ELIMINA; Click and the hints read its text to tell
    // which.
    static const char *const didascalie[5] = {"&USCITA", "&RIPRISTINA", "&CONFERMA", "&STAMPA", "&INSERISCI"};
    for (int i = 0; i < 5; ++i) {
        cmdCli[size_t(i)] = new QPushButton(QString::fromLatin1(didascalie[i]), this);
        cmdCli[size_t(i)]->setObjectName(QStringLiteral("cmdCli%1").arg(i));
        cmdCli[size_t(i)]->setAutoDefault(false);
        cmdCli[size_t(i)]->installEventFilter(this);
    }
    cmdExcel = new QToolButton(this);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdExcel->installEventFilter(this);
    LbMsg = etichetta(QString(), QStringLiteral("LbMsg"));
    LbMsg->setFrameShape(QFrame::Panel);
    LbMsg->setFrameShadow(QFrame::Sunken);
    // When the mouse enters each of these, the status line gets a hint or is emptied.
    for (QWidget *w : {static_cast<QWidget *>(Option1[0]), static_cast<QWidget *>(Option1[1]),
                       static_cast<QWidget *>(pctModifica), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(LbCod), static_cast<QWidget *>(LbCliente)})
        w->installEventFilter(this);
    for (int i = 1; i <= kUltimoCampoVisita; ++i)
        Txt[size_t(i)]->installEventFilter(this);
    installEventFilter(this);  // the window's background empties the status line

    auto *testa = new QHBoxLayout;
    testa->addWidget(Label2);
    testa->addWidget(LbCod);
    testa->addWidget(LbCliente, 1);
    testa->addWidget(Frame1);
    auto *pulsanti = new QHBoxLayout;
    for (QPushButton *b : cmdCli)
        pulsanti->addWidget(b);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdExcel);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(testa);
    tutto->addWidget(TDBGrid1, 1);
    tutto->addWidget(Grid1, 1);
    tutto->addWidget(pctModifica);
    tutto->addLayout(pulsanti);
    tutto->addWidget(LbMsg);

    // Tab runs through the fields in number order and ends on ESCI.
    for (int i = 2; i <= kUltimoCampoVisita; ++i)
        setTabOrder(Txt[size_t(i - 1)], Txt[size_t(i)]);
    setTabOrder(Txt[kUltimoCampoVisita], Command1);

    // USCITA and the export leave a field without its check.
    addButton(cmdCli[0], true);
    addButton(cmdExcel, true);
    for (int i = 1; i < 5; ++i)
        addButton(cmdCli[size_t(i)]);
    addButton(Command1);
    addButton(cmdData);
    addButton(cmdDataSld);
    addControl(TDBGrid1);
    addControl(Grid1);
    addControl(Option1[0]);
    addControl(Option1[1]);
    setMinimumSize(PixelDaTwipsX(kLarghezzaMinimaVisite), PixelDaTwipsY(kAltezzaMinimaVisite));
}

void GesVisit::ImpostaTipiCampo()
{
    // Every field is decimal except the date parts, 1 to 3 and 9 to 11, which take digits; slot 0
    // has no field.
    for (size_t i = 0; i < tipiCampo.size(); ++i)
        tipiCampo[i] = TipoDecimale;
    for (int i : {0, 1, 2, 3, 9, 10, 11})
        tipiCampo[size_t(i)] = TipoCifre;
}

// ---------------------------------------------------------------------------------------------
// Load and unload

void GesVisit::Form_Load()
{
    // caricato_ lets Form_Unload save the settings; a window that was never loaded saves nothing.
    caricato_ = true;
    FormCaricato(this);
    setSkipFlag(false);
    RipristinaPosizioneForm(this, true, 0, 0);
    setWindowTitle(QStringLiteral("GESTIONE DELLE VISITE AI CLIENTI") + QStringLiteral("   | Tipo: ") + glTipoEC[1]);
    LbMsg->setText(QString());
    VisiteModificate = false;
    // The window starts with no date pairs and with the panel hidden, so list mode is what shows
    // first.
    AzzeraCoppie();
    MostraPannello(false);

    // The relative list stays hidden until ScegliElenco picks it.
    Grid1->hide();
    static const char *const intestazioni[8] = {"  DATA", "   VERSATO", "   TRASF. +", "   TRASF. -",
                                                "  PRELEVATO", "    SALDO", "DEL", " DIFF. %"};
    // Widths are in twips and are turned into pixels per column; the last column stretches on
    // resize.
    static const int larghezze[8] = {940, 1530, 1530, 1530, 1530, 1530, 940, 980};
    for (int c = 0; c < 8; ++c) {
        modelloRelativo->Intestazione(c, QString::fromLatin1(intestazioni[c]),
                                      c == 6 ? Qt::AlignCenter
                                      : c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
        Grid1->setColumnWidth(c, PixelDaTwipsX(larghezze[c]));
    }

    // The working copy is the ledger's table with Bk appended. Every edit touches the copy, and
    // only a commit reaches the ledger.
    TabellaVisite = QStringLiteral("VisiteN");
    TabellaLavoro = TabellaVisite + QStringLiteral("Bk");

    CodiceCliente = glCliente.CliCodice;
    LbCod->setText(QString::number(CodiceCliente) + QLatin1Char(' '));
    LeggiNomeCliente(CodiceCliente);
    LbCliente->setText(QLatin1Char(' ') + glCliente.CliRagsoc.testo());

    CopiaVisiteInLavoro();

    // Only a stored "1" opens on the relative list. Form_Unload writes back "0" or "1" for the
    // button checked at the end.
    const bool relativa = LeggiIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("VISASSREL"), 2).trimmed()
                          == QLatin1String("1");
    Option1[relativa ? 1 : 0]->setChecked(true);
    ScegliElenco(relativa ? 1 : 0);

    ModoElenco();
    cmdCli[4]->setText(QStringLiteral("&INSERISCI"));
}

void GesVisit::showEvent(QShowEvent *event)
{
    EntryForm::showEvent(event);
    // The activation minimum applies at each show, while the smaller one set in creaControlli
    // holds for resizes.
    qint32 larghezza = kLarghezzaAttivazione, altezza = kAltezzaAttivazione;
    ImponiDimensioniMinime(this, larghezza, altezza);
}

void GesVisit::resizeEvent(QResizeEvent *event)
{
    EntryForm::resizeEvent(event);
    // The relative list's columns keep their widths; the last one takes what is left.
    Grid1->horizontalHeader()->setStretchLastSection(true);
}

void GesVisit::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

void GesVisit::Form_Unload()
{
    // Runs only once, and only after Form_Load, even though USCITA, closeEvent and the destructor
    // all call it.
    if (scaricato_ || !caricato_)
        return;
    scaricato_ = true;
    ScriviIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("VISASSREL"),
              Option1[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    SalvaPosizioneForm(this);
}

// ---------------------------------------------------------------------------------------------
// The working copy

void GesVisit::CopiaVisiteInLavoro()
{
    // A failed rebuild leaves the list as the database gives it, without a word.
    try {
        // The copy is emptied before the client's ledger rows go in; if the delete fails, the
        // insert still runs.
        glDbVisite->Execute(QStringLiteral("DELETE FROM ") + TabellaLavoro);
    } catch (const dao::Error &) {
    }
    try {
        glDbVisite->Execute(QStringLiteral("INSERT INTO ") + TabellaLavoro + QStringLiteral(" SELECT * FROM ") +
                                TabellaVisite + QStringLiteral(" WHERE VsCliente = ?"),
                            {CodiceCliente});
    } catch (const dao::Error &) {
    }
    AggiornaElencoVisite();
}

void GesVisit::AggiornaElencoVisite()
{
    // Only the keys of the visits are kept; a row's fields are read when it shows.
    try {
        // Rows are newest first, so row 0 is the latest visit, which ConfermaVisite reads as the
        // last visit day.
        modelloAssoluto->Estrai(glDbVisite,
                                QStringLiteral("SELECT rowid FROM ") + TabellaLavoro + QStringLiteral(" ORDER BY VsData DESC"),
                                {}, QStringLiteral("SELECT rowid AS ChiaveElenco, * FROM ") + TabellaLavoro,
                                QStringLiteral("rowid"));
    } catch (const dao::Error &) {
    }
    // Every refresh empties the panel, so callers that keep a visit in it write the fields again
    // afterwards.
    SvuotaCampi();
}

void GesVisit::SvuotaCampi()
{
    // occupato goes back to its earlier value, not to false. A writer nested in another, like
    // ScriviData inside PrendiVisita, therefore leaves it raised.
    const bool prima = occupato;
    occupato = true;
    for (int i = 1; i <= kUltimoCampoVisita; ++i)
        Txt[size_t(i)]->setText(QString());
    occupato = prima;
}

void GesVisit::AzzeraCoppie()
{
    // Slot 0 is a placeholder: IndiceVariazione 0 means the panel holds no listed visit, and real
    // pairs start at 1.
    DatePrecedenti.assign(1, 0);
    DateNuove.assign(1, 0);
    IndiceVariazione = 0;
    PrimaCoppiaNonAllineata = 1;
}

std::vector<CoppiaDate> GesVisit::coppieDaAllineare() const
{
    std::vector<CoppiaDate> coppie;
    // Returns the pairs from PrimaCoppiaNonAllineata on, each old date with its new one. A visit
    // taken out and not written back has new date 0.
    for (size_t k = size_t(PrimaCoppiaNonAllineata); k < DatePrecedenti.size(); ++k)
        coppie.push_back({DatePrecedenti[k], DateNuove[k]});
    return coppie;
}

void GesVisit::PrendiVisita(int riga)
{
    // Not while a visit is in the panel: it would be lost from the copy and then from the ledger.
    if (riga < 0 || riga >= modelloAssoluto->rowCount() || pctModifica->isVisible())
        return;
    TDBGrid1->setCurrentIndex(modelloAssoluto->index(riga, ColData));
    // The visit's day comes from the date the list shows; if that cannot be parsed, DataVisita
    // keeps its earlier value.
    TestoDataVisita = modelloAssoluto->index(riga, ColData).data().toString();
    QDate data;
    if (DataDaTesto(TestoDataVisita, &data))
        DataVisita = GiornoDi(data);

    double importi[5] = {};
    double percentuali[2] = {};
    try {
        // The visit's row is read and then deleted from the copy, so while it sits in the panel it
        // is in neither. On failure the error is shown and the panel is not filled.
        RecordsetPtr rs = glDbVisite->OpenRecordset(
            QStringLiteral("SELECT * FROM ") + TabellaLavoro + QStringLiteral(" WHERE VsCliente = ? AND VsData = ?"),
            dao::dbOpenSnapshot, {CodiceCliente, DataVisita});
        if (!rs->Eof()) {
            static const char *const campi[5] = {"VsVersato", "VsTrasferitoP", "VsTrasferitoN", "VsPrelevato", "VsSaldo"};
            for (int i = 0; i < 5; ++i)
                importi[i] = ValoreNumerico(rs->Fields(campi[i]).Value()).toDouble();
            DataSaldo = qint32(ValoreNumerico(rs->Fields("VsDataSaldo").Value()).toDouble());
            // Percentages pass through float, so they keep only single precision.
            percentuali[0] = float(ValoreNumerico(rs->Fields("VsPercAss").Value()).toDouble());
            percentuali[1] = float(ValoreNumerico(rs->Fields("VsPercTir").Value()).toDouble());
        }
        rs->Close();
        glDbVisite->Execute(QStringLiteral("DELETE FROM ") + TabellaLavoro +
                                QStringLiteral(" WHERE VsCliente = ? AND VsData = ?"),
                            {CodiceCliente, DataVisita});
    } catch (const dao::Error &e) {
        ErroreScritturaVisite(e.Description());
        return;
    }
    // The refresh empties the panel, so the panel is filled only afterwards.
    AggiornaElencoVisite();

    const bool prima = occupato;
    occupato = true;
    ScriviData(1, dao::dateFromDayNumber(DataVisita));
    // Amounts go to fields 4 to 8 in the order read: paid, transfer in, transfer out, withdrawn,
    // balance.
    for (int i = 0; i < 5; ++i)
        Txt[size_t(4 + i)]->setText(FormattaNumero(importi[i], 2));
    ScriviData(9, dao::dateFromDayNumber(DataSaldo));
    Txt[12]->setText(FormattaNumero(percentuali[0], 2));
    Txt[13]->setText(FormattaNumero(percentuali[1], 2));
    occupato = prima;

    // The pair for this visit goes at the end. On the first pick, IndiceVariazione is 1, with old
    // date d and new date 0 until ScriviVisita writes one.
    IndiceVariazione = int(DatePrecedenti.size());
    DatePrecedenti.push_back(DataVisita);
    DateNuove.push_back(0);

    ModoInserimento(true);
}

void GesVisit::ScriviData(int primo, const QDate &data)
{
    const bool prima = occupato;
    occupato = true;
    // primo is the day field, with month and year after it, so 1 writes the visit date and 9 the
    // balance date.
    Txt[size_t(primo)]->setText(GiornoDueCifre(data));
    Txt[size_t(primo + 1)]->setText(MeseDueCifre(data));
    Txt[size_t(primo + 2)]->setText(AnnoQuattroCifre(data));
    occupato = prima;
}

QString GesVisit::Campo(int index) const { return Txt[size_t(index)]->text().trimmed(); }

double GesVisit::ValoreCampo(int index) const
{
    // Amounts are stored with two decimals; what is not a number is stored as 0.
    return ArrotondaComeTesto(NumeroDaTesto(Campo(index)).value_or(0), 2);
}

void GesVisit::ScriviVisita()
{
    // The dates come from TestoDataVisita and TestoDataSaldo, not from the date fields.
    DataVisita = GiornoDi(TestoInData(TestoDataVisita));
    DataSaldo = GiornoDi(TestoInData(TestoDataSaldo));
    // A visit on the same day is replaced, so this path leaves at most one row per client and day
    // in the copy.
    glDbVisite->Execute(QStringLiteral("DELETE FROM ") + TabellaLavoro + QStringLiteral(" WHERE VsCliente = ? AND VsData = ?"),
                        {CodiceCliente, DataVisita});
    // The column list is not in field order: field 7, withdrawn, goes to VsPrelevato in second
    // place.
    glDbVisite->Execute(QStringLiteral("INSERT INTO ") + TabellaLavoro +
                            QStringLiteral(" ( VsCliente, VsData, VsVersato, VsPrelevato, VsTrasferitoP, VsTrasferitoN,"
                                           " VsSaldo, VsDataSaldo, VsPercAss, VsPercTir ) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {CodiceCliente, DataVisita, ValoreCampo(4), ValoreCampo(7), ValoreCampo(5), ValoreCampo(6),
                         ValoreCampo(8), DataSaldo, ValoreCampo(12), ValoreCampo(13)});
    AggiornaElencoVisite();
    // A visit taken from the list records its new date: if it moved from 10 March to 12 March, its
    // pair becomes 10 March, 12 March.
    if (IndiceVariazione > 0 && size_t(IndiceVariazione) < DateNuove.size())
        DateNuove[size_t(IndiceVariazione)] = DataVisita;
}

bool GesVisit::ConfermaVisite(bool ScriviPannello)
{
    const qint32 abbinamento = glCliente.CliAbbinamento;
    // The panel goes into the copy within the commit's transaction, and the paired clients are
    // aligned within it too: a failure leaves the copy, the ledger and the pairs as they were.
    const bool riuscita = EseguiInTransazione([&] {
        if (ScriviPannello)
            ScriviVisita();
        // The pairs are taken after ScriviVisita, so the panel's new date is in them.
        const std::vector<CoppiaDate> coppie = coppieDaAllineare();
        // The client's ledger rows are replaced wholesale by the copy.
        glDbVisite->Execute(QStringLiteral("DELETE FROM ") + TabellaVisite + QStringLiteral(" WHERE VsCliente = ?"),
                            {CodiceCliente});
        glDbVisite->Execute(QStringLiteral("INSERT INTO ") + TabellaVisite + QStringLiteral(" SELECT * FROM ") +
                                TabellaLavoro + QStringLiteral(" WHERE VsCliente = ?"),
                            {CodiceCliente});
        // Only a client with a pairing of 1 or more replays pairs. DataSaldo is the balance day
        // last written or read.
        if (!coppie.empty() && abbinamento >= 1)
            AllineaVisiteAbbinati(CodiceCliente, abbinamento, coppie, DataSaldo);
    });
    if (!riuscita)
        return false;
    // The latest visit is row 0 of the refreshed list; an empty list gives 0.
    glCliente.CliUltimaVisita =
        modelloAssoluto->rowCount() > 0 ? qint32(modelloAssoluto->index(0, ColData).data(kRuoloGiorno).toDouble()) : 0;
    glEsito = 1;
    // Replayed once: the next commit carries only the pairs recorded after this one.
    AzzeraCoppie();
    // The commit wrote the client's visits anew: the relative list showing reads them again.
    if (Option1[1]->isChecked())
        CaricaVisiteRelative();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lists and modes

void GesVisit::ScegliElenco(int indice)
{
    // The relative list is read again every time it is chosen.
    if (indice == 1) {
        CaricaVisiteRelative();
        Grid1->show();
        TDBGrid1->hide();
    } else {
        Grid1->hide();
        TDBGrid1->show();
    }
}

void GesVisit::CaricaVisiteRelative()
{
    // A ledger that cannot be read lists nothing.
    try {
        // This reads the ledger itself, not the copy, so the relative list shows only what is
        // committed.
        modelloRelativo->Estrai(glDbVisite,
                                QStringLiteral("SELECT rowid FROM VisiteN WHERE VsCliente = ? ORDER BY VsData DESC"),
                                {CodiceCliente}, QStringLiteral("SELECT rowid AS ChiaveElenco, * FROM VisiteN"),
                                QStringLiteral("rowid"));
    } catch (const dao::Error &) {
    }
}

void GesVisit::ModoElenco()
{
    // In list mode, PRINT, INSERT and export show, while RESTORE and CONFIRM are hidden.
    cmdCli[1]->hide();
    cmdCli[2]->hide();
    cmdCli[3]->show();
    cmdCli[4]->show();
    cmdExcel->show();
}

void GesVisit::ModoInserimento(bool dallElenco)
{
    cmdCli[1]->show();
    cmdCli[2]->show();
    cmdCli[3]->hide();
    // cmdCli[4] shows only for a visit taken from the list, as ELIMINA; a new visit has nothing to
    // delete.
    cmdCli[4]->setVisible(dallElenco);
    if (dallElenco)
        cmdCli[4]->setText(QStringLiteral("&ELIMINA"));
    cmdExcel->hide();
    MostraPannello(true);
    Txt[1]->setFocus();
}

void GesVisit::MostraPannello(bool visibile)
{
    pctModifica->setVisible(visibile);
    // The list choice is hidden while the panel shows, so the lists cannot be switched during an
    // edit.
    Frame1->setVisible(!visibile);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void GesVisit::Click(QAbstractButton *button)
{
    if (button == cmdData || button == cmdDataSld) {
        // The argument is true for the balance date's button.
        Calendario(button == cmdDataSld);
        return;
    }
    if (button == Command1) {
        // ESCI in the panel throws away the edit, as RIPRISTINA does.
        MostraPannello(false);
        Ripristina();
        return;
    }
    if (button == cmdExcel) {
        Esporta();
        return;
    }
    // Every button first puts the buttons of the list back; CONFERMA and ELIMINA restore what was
    // shown when they stop.
    std::array<bool, 5> visibili{};
    for (size_t i = 0; i < 5; ++i)
        visibili[i] = cmdCli[i]->isVisible();
    const bool excel = cmdExcel->isVisible();
    const auto ripristinaPulsanti = [&] {
        for (size_t i = 0; i < 5; ++i)
            cmdCli[i]->setVisible(visibili[i]);
        cmdExcel->setVisible(excel);
    };
    ModoElenco();
    if (button == cmdCli[0]) {
        Uscita();
    } else if (button == cmdCli[1]) {
        Ripristina();
    } else if (button == cmdCli[2]) {
        Conferma();
        if (pctModifica->isVisible())
            ripristinaPulsanti();
    } else if (button == cmdCli[3]) {
        Stampa();
    } else if (button == cmdCli[4]) {
        // The label is read before the call, because the call sets it back to INSERISCI.
        const bool elimina = cmdCli[4]->text() == QLatin1String("&ELIMINA");
        InserisciOElimina();
        if (elimina && pctModifica->isVisible())
            ripristinaPulsanti();
    }
}

void GesVisit::Uscita()
{
    // glEsito is 1 when a commit succeeded or an insert or delete was started in this window.
    glEsito = VisiteModificate ? 1 : 0;
    Form_Unload();
    done(0);
}

void GesVisit::Ripristina()
{
    VisiteModificate = false;
    // What was not committed is lost with the copy, and so are its date pairs.
    DatePrecedenti.resize(size_t(PrimaCoppiaNonAllineata));
    DateNuove.resize(size_t(PrimaCoppiaNonAllineata));
    IndiceVariazione = 0;
    CopiaVisiteInLavoro();
    SvuotaCampi();
    MostraPannello(false);
    cmdCli[4]->setText(QStringLiteral("&INSERISCI"));
}

void GesVisit::Conferma()
{
    glEsito = 0;
    if (!ControllaCampi({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})) {
        glEsito = 0;
        return;
    }
    // The panel's text and the pair's new date are saved first, because ScriviVisita changes the
    // date and the refresh empties the fields.
    QStringList pannello;
    for (int i = 1; i <= kUltimoCampoVisita; ++i)
        pannello << Txt[size_t(i)]->text();
    const size_t coppia = size_t(IndiceVariazione);
    const double nuovaPrima = coppia > 0 && coppia < DateNuove.size() ? DateNuove[coppia] : 0;
    if (!ConfermaVisite(true)) {
        // Rolled back: the copy is as it was, the panel keeps what was typed.
        if (coppia > 0 && coppia < DateNuove.size())
            DateNuove[coppia] = nuovaPrima;
        AggiornaElencoVisite();
        const bool prima = occupato;
        occupato = true;
        for (int i = 1; i <= kUltimoCampoVisita; ++i)
            Txt[size_t(i)]->setText(pannello.at(i - 1));
        occupato = prima;
        return;
    }
    VisiteModificate = true;
    MostraPannello(false);
    cmdCli[4]->setText(QStringLiteral("&INSERISCI"));
}

void GesVisit::Stampa()
{
    // Prints whichever list is shown.
    if (Option1[0]->isChecked())
        StampaVisite();
    else
        StampaVisiteRelative();
    cmdCli[4]->setText(QStringLiteral("&INSERISCI"));
}

void GesVisit::InserisciOElimina()
{
    VisiteModificate = true;
    // ELIMINA commits without writing the panel.
    if (cmdCli[4]->text() == QLatin1String("&ELIMINA")) {
        // The visit in the panel is already out of the copy: the commit writes the copy without it.
        if (!ConfermaVisite(false))
            return;
        MostraPannello(false);
        cmdCli[4]->setText(QStringLiteral("&INSERISCI"));
        return;
    }
    // A new visit starts dated today, with today as its balance date and blank amounts;
    // IndiceVariazione 0 keeps it out of the pairs.
    const QDate oggi = Clock::oggi();
    const bool prima = occupato;
    occupato = true;
    ScriviData(1, oggi);
    for (int i = 4; i <= kUltimoCampoVisita; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    ScriviData(9, oggi);
    occupato = prima;
    IndiceVariazione = 0;
    ModoInserimento(false);
    cmdCli[4]->setText(QStringLiteral("&INSERISCI"));
}

void GesVisit::Esporta()
{
    try {
        RecordsetPtr rs = glDbVisite->OpenRecordset(
            QStringLiteral("SELECT * FROM ") + TabellaLavoro + QStringLiteral(" ORDER BY VsData DESC"), dao::dbOpenSnapshot);
        // Exports the working copy newest first, uncommitted edits included.
        EsportaGrigliaDati(TDBGrid1, *rs, QStringLiteral("Visite"));
        rs->Close();
    } catch (const dao::Error &e) {
        ErroreScritturaVisite(e.Description());
    }
}

// ---------------------------------------------------------------------------------------------
// The relative list and the movements between two visits

void GesVisit::MouseSuRelativa(int riga)
{
    // riga counts from 1, and gmRigaMouse keeps it even when it is out of range.
    gmRigaMouse = riga;
    if (riga < 1 || riga > modelloRelativo->rowCount()) {
        Suggerimento(QString());
        return;
    }
    const auto giorno = [this](int r) {
        QDate d;
        return DataDaTesto(modelloRelativo->cella(r - 1, 0).trimmed(), &d) ? GiornoDi(d) : 0;
    };
    // Rows are newest first, so a row's period runs from its date to the date of the next newer
    // row, and row 1 runs to today. With row 1 on 10 May and row 2 on 2 April, row 2 covers 2
    // April to 10 May. A date that cannot be parsed gives day 0.
    glDataDal = giorno(riga);
    glDataAl = riga == 1 ? GiornoDi(Clock::oggi()) : giorno(riga - 1);
    Suggerimento(Rientro(QStringLiteral("Doppio Clik sulla riga per avere la lista dei movimenti dal  ") +
                         DataLunga(glDataDal) + QStringLiteral("  al  ") + DataLunga(glDataAl)));
}

void GesVisit::DoppioClickRelativa(int riga)
{
    // A row with no date, such as the blank row of a client without visits, does nothing.
    if (riga < 1 || riga > modelloRelativo->rowCount() || modelloRelativo->cella(riga - 1, 0).trimmed().isEmpty())
        return;
    // Sets glDataDal and glDataAl for the movement window.
    MouseSuRelativa(riga);
    // The movement windows may load other clients: the ledger's client comes back afterwards.
    const RecordCliente cliente = glCliente;
    // The code is read from LbCod, whose text carries a trailing blank.
    glCliente.CliCodice = qint32(ValoreNumerico(LbCod->text()).toDouble());
    MostraNewMovim(this);
    glCliente = cliente;
}

void GesVisit::Suggerimento(const QString &testo) { LbMsg->setText(testo); }

bool GesVisit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type tipo = event->type();
    if (tipo == QEvent::Enter) {
        const QString clik = QStringLiteral("Clik sul bottone per ");
        if (watched == cmdCli[0])
            Suggerimento(Rientro(clik + QStringLiteral("abbandonare le eventuali modifiche ed uscire")));
        else if (watched == cmdCli[1])
            Suggerimento(Rientro(clik + QStringLiteral("ripristinare le date di visita originarie")));
        else if (watched == cmdCli[2])
            Suggerimento(Rientro(clik + QStringLiteral("confermare le date di visita nella lista ed uscire")));
        else if (watched == cmdCli[3])
            Suggerimento(Rientro(clik + QStringLiteral("stampare le visite del Cliente")));
        else if (watched == cmdCli[4])
            Suggerimento(Rientro(clik + (cmdCli[4]->text() == QLatin1String("&ELIMINA")
                                             ? QStringLiteral("cancellare la visita")
                                             : QStringLiteral("inserire una nuova visita"))));
        else if (watched == cmdExcel)
            Suggerimento(Rientro(QStringLiteral("Clik sul bottone per esportare su EXCEL i dati delle visite")));
        else if (watched == Option1[0])
            Suggerimento(Rientro(QStringLiteral("Elenco delle visite con i valori Assoluti")));
        else if (watched == Option1[1])
            Suggerimento(Rientro(QStringLiteral("Elenco delle visite con i valori relativi rispetto la visita precedente")));
        else if (watched == TDBGrid1->viewport())
            Suggerimento(Rientro(QStringLiteral("Doppio Clik sulla riga per modificare/cancellare data e importi")));
        else if (watched == Grid1->horizontalHeader())
            Suggerimento(QString());
        else if (watched != Grid1->viewport())
            Suggerimento(QString());
    } else if (tipo == QEvent::MouseMove && watched == Grid1->viewport()) {
        const QModelIndex i = Grid1->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (i.isValid())
            MouseSuRelativa(i.row() + 1);
    }
    // Every event goes on to EntryForm; the filter never consumes one.
    return EntryForm::eventFilter(watched, event);
}
