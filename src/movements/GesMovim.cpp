/*
 * Runs the movements window: a card of seventeen numbered fields with quota, value and extra
 * controls, working on the shared movements, holders and mandates tables. Esegui builds a window
 * and shows it modally only when Form_Load has opened all three tables; these stay in tabelle_
 * until Form_Unload, called from the close and from the destructor. Form_Load either clears the
 * card or loads the movement named by glCodiceMovimento, and CaricaMovimento fills the card from
 * the current movement, its mandate and the common tables. occupato is raised while the code
 * itself writes the fields, and a hidden holders list takes keys and clicks while ListaAttiva is
 * set.
 */
#include "movements/GesMovim.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ArchivioAperto.h"
#include "data/Cambi.h"
#include "data/ClienteCorrente.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "dialogs/Datario.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// Fields run from Txt[1] to Txt[17]; Txt[0] stays null.
constexpr int kUltimoCampoMovim = 17;

// A function-local static: one set of searches for every window, set by ImpostaRicerche and kept
// between windows.
GesMovim::Ricerche &ricercheMovim()
{
    static GesMovim::Ricerche r;
    return r;
}

// The day limit read from the shared settings: below 1 the default, above the cap the cap.
qint32 LimiteGiorni(const QString &chiave, qint32 predefinito, qint32 massimo)
{
    const double v = TestoInDouble(LeggiIni(glFileIniComune, QStringLiteral("PARAMETRI"), chiave, 1));
    // The value is truncated toward zero: a read of 12.8 with a cap of 10 gives 10, and 0.5 gives
    // 0 and so the default.
    const qint32 giorni = qint32(v);
    if (giorni < 1)
        return predefinito;
    return giorni > massimo ? massimo : giorni;
}

} // namespace

GesMovim::GesMovim(QWidget *parent) : EntryForm(parent)
{
    setObjectName(QStringLiteral("GesMovim"));
    setWindowTitle(QStringLiteral("GESTIONE MOVIMENTI"));
    creaControlli();
    attachFields();
}

GesMovim::~GesMovim()
{
    // Form_Unload is guarded by scaricato_, so a close followed by destruction releases the tables
    // once.
    Form_Unload();
}

void GesMovim::ImpostaRicerche(Ricerche ricerche) { ricercheMovim() = std::move(ricerche); }
const GesMovim::Ricerche &GesMovim::ricercheInstallate() { return ricercheMovim(); }

void GesMovim::Esegui(QWidget *owner)
{
    // The window lives on the stack, parented to the owner's top-level window, and is destroyed
    // when Esegui returns; a failed load never shows it.
    GesMovim finestra(owner ? owner->window() : nullptr);
    if (!finestra.Form_Load())
        return;
    EseguiModale(&finestra, owner);
}

void GesMovim::creaControlli()
{
    // Longest text per field, index 0 unused; field 2's limit is replaced by glLungMandato in
    // Form_Load.
    static const int lunghezze[kUltimoCampoMovim + 1] = {2, 7, 9, 99, 15, 5, 2, 2, 2, 4, 3, 13, 11, 11, 3, 11, 6, 6};
    Txt.assign(kUltimoCampoMovim + 1, nullptr);
    for (int i = 1; i <= kUltimoCampoMovim; ++i) {
        Txt[size_t(i)] = new QLineEdit(this);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    }
    for (int i : {1, 2, 3, 4, 5, 6, 10, 14, 15})
        ImpostaColoreSfondo(Txt[size_t(i)], glColoreRicerca);
    for (int i : {16, 17})
        Txt[size_t(i)]->setAlignment(Qt::AlignRight);

    auto etichetta = [this](const QString &testo, const char *nome = nullptr) {
        auto *l = new QLabel(testo, this);
        if (nome)
            l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    auto descrizione = [this](const char *nome) {
        auto *d = new QLineEdit(this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setReadOnly(true);
        d->setFocusPolicy(Qt::NoFocus);
        return d;
    };
    Check1 = new QCheckBox(QStringLiteral("Extra"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Ltipo = etichetta(QString(), "Ltipo");
    LbCcli = etichetta(QString(), "LbCcli");
    MerDes = descrizione("MerDes");
    CauDes = descrizione("CauDes");
    ModDes = descrizione("ModDes");
    NumQuote = new QLineEdit(this);
    NumQuote->setObjectName(QStringLiteral("NumQuote"));
    ImpostaLimiteDigitazione(NumQuote, 12);
    NumQuote->setAlignment(Qt::AlignRight);
    ValQuote = new QLineEdit(this);
    ValQuote->setObjectName(QStringLiteral("ValQuote"));
    ImpostaLimiteDigitazione(ValQuote, 13);
    ValQuote->setAlignment(Qt::AlignRight);
    lbCmbMon = etichetta(QStringLiteral(" "), "lbCmbMon");
    LbIndice = etichetta(QStringLiteral("Indice: mon."), "LbIndice");
    LbQuote = etichetta(QStringLiteral("N. Quote"), "LbQuote");
    LbCambio = etichetta(QStringLiteral("cambio"), "LbCambio");
    Label2 = etichetta(QStringLiteral("valore"), "Label2");
    lbFee = etichetta(QString(), "lbFee");
    lbFee->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000,000")));
    cmdData = new QPushButton(QStringLiteral(">"), this);
    cmdData->setObjectName(QStringLiteral("cmdData"));
    cmdData->setFocusPolicy(Qt::NoFocus);
    cmdData->setAutoDefault(false);
    // The caption order fixes the indexes: CmdI[0] CONFERMA, [1] USCITA, [2] ANNULLA, [3] ELIMINA;
    // they are laid out as 0, 2, 3, 1.
    static const char *didascalie[4] = {"&CONFERMA", "&USCITA", "&ANNULLA", "&ELIMINA"};
    for (int i = 0; i < 4; ++i) {
        CmdI[size_t(i)] = new QPushButton(QString::fromLatin1(didascalie[i]), this);
        CmdI[size_t(i)]->setObjectName(QStringLiteral("CmdI%1").arg(i));
        CmdI[size_t(i)]->setAutoDefault(false);
    }
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Lista->hide();

    // Width of a field for n characters of its own font.
    const auto larghezza = [](QLineEdit *campo, int caratteri) {
        // Half a 'W' per character plus 16 pixels: a 10-pixel 'W' and 13 characters give
        // 10*13/2+16 = 81.
        campo->setMinimumWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caratteri / 2 + 16);
    };
    for (int i : {1, 4, 11, 12, 13, 15})
        larghezza(Txt[size_t(i)], LimiteDigitazione(Txt[size_t(i)]));
    // Short codes and numbers keep the width of their longest text.
    for (int i : {5, 6, 7, 8, 9, 10, 14, 16, 17})
        Txt[size_t(i)]->setFixedWidth(Txt[size_t(i)]->fontMetrics().horizontalAdvance(QLatin1Char('W')) *
                                          qMax(LimiteDigitazione(Txt[size_t(i)]), 2) + 12);
    larghezza(NumQuote, 12);
    larghezza(ValQuote, 13);

    // Labels take column 0 and fields column 1 onward; only column 2 stretches.
    auto *scheda = new QGridLayout;
    int r = 0;
    scheda->addWidget(etichetta(QStringLiteral("Movimento")), r, 0);
    auto *riga0 = new QHBoxLayout;
    riga0->addWidget(Txt[1]);
    riga0->addSpacing(12);
    riga0->addWidget(Check1);
    riga0->addWidget(Ltipo);
    riga0->addStretch();
    riga0->addWidget(etichetta(QStringLiteral("Mandato")));
    riga0->addWidget(Txt[2]);
    scheda->addLayout(riga0, r++, 1, 1, 3);
    auto *cliente = new QVBoxLayout;
    cliente->addWidget(etichetta(QStringLiteral("Cliente")));
    cliente->addWidget(LbCcli);
    scheda->addLayout(cliente, r, 0);
    scheda->addWidget(Txt[3], r++, 1, 1, 3);
    scheda->addWidget(etichetta(QStringLiteral("Prodotto")), r, 0);
    scheda->addWidget(Txt[4], r, 1);
    scheda->addWidget(MerDes, r++, 2, 1, 2);
    scheda->addWidget(etichetta(QStringLiteral("Causale")), r, 0);
    scheda->addWidget(Txt[5], r, 1);
    scheda->addWidget(CauDes, r++, 2, 1, 2);
    scheda->addWidget(etichetta(QStringLiteral("Modalità")), r, 0);
    scheda->addWidget(Txt[6], r, 1);
    scheda->addWidget(ModDes, r++, 2, 1, 2);
    scheda->addWidget(etichetta(QStringLiteral("Data")), r, 0);
    auto *data = new QHBoxLayout;
    for (int i : {7, 8, 9})
        data->addWidget(Txt[size_t(i)]);
    data->addWidget(cmdData);
    data->addStretch();
    scheda->addLayout(data, r++, 1, 1, 3);
    scheda->addWidget(etichetta(QStringLiteral("Moneta")), r, 0);
    auto *moneta = new QHBoxLayout;
    moneta->addWidget(Txt[10]);
    moneta->addWidget(lbCmbMon);
    moneta->addStretch();
    moneta->addWidget(etichetta(QStringLiteral("Importo")));
    moneta->addWidget(Txt[11]);
    scheda->addLayout(moneta, r++, 1, 1, 3);
    scheda->addWidget(etichetta(QStringLiteral("Spese")), r, 0);
    auto *spese = new QHBoxLayout;
    spese->addWidget(Txt[12]);
    spese->addStretch();
    spese->addWidget(etichetta(QStringLiteral("Commissioni")));
    spese->addWidget(Txt[13]);
    scheda->addLayout(spese, r++, 1, 1, 3);
    scheda->addWidget(LbIndice, r, 0);
    auto *indice = new QHBoxLayout;
    indice->addWidget(Txt[14]);
    indice->addWidget(LbCambio);
    indice->addWidget(Txt[15]);
    indice->addStretch();
    indice->addWidget(Label2);
    indice->addWidget(ValQuote);
    scheda->addLayout(indice, r++, 1, 1, 3);
    scheda->addWidget(LbQuote, r, 0);
    auto *quote = new QHBoxLayout;
    quote->addWidget(NumQuote);
    quote->addStretch();
    scheda->addLayout(quote, r++, 1, 1, 3);
    scheda->setColumnStretch(2, 1);

    auto *commissione = new QGroupBox(QStringLiteral("Commissione UT"), this);
    auto *ut = new QHBoxLayout(commissione);
    ut->addWidget(etichetta(QStringLiteral("alla Ditta")));
    ut->addWidget(Txt[16]);
    ut->addSpacing(12);
    ut->addWidget(etichetta(QStringLiteral("di cui al promotore")));
    ut->addWidget(Txt[17]);
    ut->addWidget(etichetta(QStringLiteral("%   =")));
    ut->addWidget(lbFee);
    ut->addStretch();

    auto *pulsanti = new QHBoxLayout;
    for (int i : {0, 2, 3, 1})
        pulsanti->addWidget(CmdI[size_t(i)]);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(scheda);
    tutto->addWidget(commissione);
    tutto->addStretch();
    tutto->addLayout(pulsanti);

    // Tab order: Txt[1], Check1, Txt[2] to Txt[15], then ValQuote before NumQuote, the two
    // percentages and the buttons in their laid-out order.
    std::vector<QWidget *> ordine = {Txt[1], Check1};
    for (int i = 2; i <= 15; ++i)
        ordine.push_back(Txt[size_t(i)]);
    for (QWidget *w : {static_cast<QWidget *>(ValQuote), static_cast<QWidget *>(NumQuote),
                       static_cast<QWidget *>(Txt[16]), static_cast<QWidget *>(Txt[17]),
                       static_cast<QWidget *>(CmdI[0]), static_cast<QWidget *>(CmdI[2]),
                       static_cast<QWidget *>(CmdI[3]), static_cast<QWidget *>(CmdI[1])})
        ordine.push_back(w);
    for (size_t i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    // Pressing any of the four buttons leaves the field without its check.
    for (QPushButton *b : CmdI)
        addButton(b, true);
    // cmdData is added with addButton's default, not with the flag the four buttons get, and takes
    // no focus.
    addButton(cmdData);
    addField(NumQuote);
    addField(ValQuote);
    addControl(Check1);
    addControl(Lista);
    // Mouse events reach the list's viewport, not the list itself, so the filter is set there for
    // eventFilter.
    Lista->viewport()->installEventFilter(this);
}

// dao::Error and ErroreRuntime become "number: description" in a critical box, with
// AggiornamentoInCorso cleared so Change works again; any other exception passes through.
bool GesMovim::SenzaErrori(const std::function<void()> &passo)
{
    QString testo;
    try {
        passo();
        return true;
    } catch (const dao::Error &e) {
        testo = QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
    } catch (const ErroreRuntime &e) {
        testo = QString::number(e.numero) + QStringLiteral(": ") + e.descrizione;
    }
    AggiornamentoInCorso = false;
    MsgBox(testo, vb::Critical, kNomeEseguibile + QStringLiteral(" -ERRORE"));
    return false;
}

void GesMovim::ImpostaTipiCampo()
{
    // Every field starts as digits; after the two overrides only 1, 7, 8 and 9 remain digit
    // fields.
    for (int i = 1; i <= kUltimoCampoMovim; ++i)
        tipiCampo[size_t(i)] = TipoCifre;
    for (int i : {2, 3, 4, 5, 6, 10, 14})
        tipiCampo[size_t(i)] = TipoTesto;
    for (int i : {11, 12, 13, 15, 16, 17})
        tipiCampo[size_t(i)] = TipoDecimale;
}

// ---------------------------------------------------------------------------------------------
// Load and unload

bool GesMovim::Form_Load()
{
    glDatiModificati = 0;
    // The window works on three shared tables: one that cannot be opened lets go of those taken
    // before it.
    const struct {
        void (*apri)();
        void (*chiudi)();
        const bool &aperto;
    } condivise[] = {{ApriMovimenti, ChiudiMovimenti, glApertoMovimenti},
                     {ApriCointestatari, ChiudiCointestatari, glApertoCointestatari},
                     {ApriMandati, ChiudiMandati, glApertoMandati}};
    std::vector<ArchivioAperto> tabelle;
    for (const auto &t : condivise) {
        tabelle.emplace_back(t.apri, t.chiudi, t.aperto);
        if (!tabelle.back().aperto())
            return false;
    }
    tabelle_ = std::move(tabelle);
    // caricato_ is set only after all three tables, so Form_Unload after a failed load does
    // nothing.
    caricato_ = true;
    FormCaricato(this);
    // Placed at its laid-out size, so that it is kept whole inside the screen.
    adjustSize();
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    setWindowTitle(QStringLiteral("GESTIONE MOVIMENTI"));

    ImpostaLimiteDigitazione(Txt[2], glLungMandato);
    // The width is (length+1)*120 twips in pixels: glLungMandato 9 at 15 twips per pixel gives
    // 10*120/15 = 80.
    Txt[2]->setMinimumWidth(int((glLungMandato + 1) * 120 / TwipsPerPixelX()));
    MonetaDefault = glCodiceEuro;
    // GGFONDI is kept within 1 to 10 with default 3, GGPOLIZZE within 1 to 45 with default 30.
    GiorniFondi = LimiteGiorni(QStringLiteral("GGFONDI"), 3, 10);
    GiorniPolizze = LimiteGiorni(QStringLiteral("GGPOLIZZE"), 30, 45);
    ImpostaTipiCampo();
    PulisciVideo();

    // Opened on a code: field 1 is filled and checked as if typed, ELIMINA replaces ANNULLA, and
    // mandate and client stay disabled.
    if (glCodiceMovimento > 0) {
        occupato = true;
        ApertoSuCodice = true;
        Txt[1]->setText(QString::number(glCodiceMovimento));
        ControllaCampo(1);
        occupato = false;
        CmdI[2]->setVisible(false);
        CmdI[3]->setVisible(true);
        Txt[2]->setEnabled(false);
        Txt[3]->setEnabled(false);
    } else {
        ApertoSuCodice = false;
        CmdI[2]->setVisible(true);
        CmdI[3]->setVisible(false);
    }
    return true;
}

void GesMovim::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

void GesMovim::Form_Unload()
{
    // Runs once and only after a successful load; clearing tabelle_ lets go of the three tables.
    if (scaricato_ || !caricato_)
        return;
    scaricato_ = true;
    tabelle_.clear();
}

void GesMovim::resizeEvent(QResizeEvent *event)
{
    EntryForm::resizeEvent(event);
    // A shown list is placed again for the new size.
    if (Lista->isVisible())
        MostraLista();
}

// ---------------------------------------------------------------------------------------------
// The card

QString GesMovim::Campo(int index) const { return Txt[size_t(index)]->text().trimmed(); }

// Amounts are read with the decimals of the currency in field 10.
double GesMovim::ImportoCampo(int index) const { return TestoInDouble(Campo(index), DecimaliImporto(Campo(10))); }

double GesMovim::ValoreQuoteMostrato() const
{
    // The same rule CaricaMovimento writes by: the general amount format when ValQuote is enabled,
    // else the decimals of the index currency in field 14.
    return TestoInDouble(ValQuote->text().trimmed(),
                         ValQuote->isEnabled() ? DecimaliFormatoImporto() : DecimaliImporto(Campo(14)));
}

QString GesMovim::ComponiData() const
{
    // Day, month and year fields joined by slashes.
    return Campo(7) + QLatin1Char('/') + Campo(8) + QLatin1Char('/') + Campo(9);
}

void GesMovim::ScriviData(const QDate &data)
{
    ScriviCampo(7, GiornoDueCifre(data));
    ScriviCampo(8, MeseDueCifre(data));
    ScriviCampo(9, AnnoQuattroCifre(data));
}

qint32 GesMovim::GiornoDataVista()
{
    DataVista = ComponiData();
    QDate d = TestoInData(DataVista);
    // An invalid date falls back to glDataOggi, which DataVista then holds; the result is that
    // date's day number.
    if (!d.isValid()) {
        DataVista = glDataOggi;
        d = TestoInData(glDataOggi);
    }
    return qint32(dao::dayNumber(d));
}

void GesMovim::PulisciVideo()
{
    // occupato stays raised for the whole clearing and is raised again after PulisciCampi.
    occupato = true;
    ModoMovimento = 0;
    PulisciCampi(kUltimoCampoMovim);
    occupato = true;
    // A loaded movement keeps its code locked until the window is cleared: a code typed over it
    // would have the buttons save or delete a movement the window does not show.
    Txt[1]->setEnabled(true);
    Check1->setChecked(false);
    Ltipo->setVisible(false);
    // The date fields take glDataOggi's first two, middle two and last four characters.
    Txt[7]->setText(glDataOggi.left(2));
    Txt[8]->setText(glDataOggi.mid(3, 2));
    Txt[9]->setText(glDataOggi.right(4));
    LbCcli->setText(QString());
    for (QLineEdit *e : {MerDes, CauDes, ModDes, NumQuote, ValQuote})
        e->clear();
    lbCmbMon->setText(QStringLiteral(" "));
    Lista->clear();
    Lista->hide();
    ListaAttiva = false;
    sceltaLista_ = false;
    // The client code and chosen mandate are cleared with the card.
    glCliente.CliCodice = 0;
    glMandatoScelto.clear();
    CmdI[2]->setVisible(false);
    CmdI[3]->setVisible(false);
    AbilitaIndice(true);
    occupato = false;
}

void GesMovim::AbilitaIndice(bool abilita)
{
    // These six controls are enabled together; CaricaMovimento and ValoreQuoteMostrato pick their
    // formats by whether they are.
    for (QWidget *w : {static_cast<QWidget *>(NumQuote), static_cast<QWidget *>(ValQuote),
                       static_cast<QWidget *>(Txt[14]), static_cast<QWidget *>(Txt[15]),
                       static_cast<QWidget *>(LbIndice), static_cast<QWidget *>(LbQuote)})
        w->setEnabled(abilita);
}

void GesMovim::CaricaMovimento()
{
    // Reads the current record of glRsMovimenti; occupato is restored to its earlier value at the
    // end.
    dao::Recordset &mov = *glRsMovimenti;
    const bool prima = occupato;
    occupato = true;
    setSkipFlag(false);
    campoCorrente = 1;

    QString tipo = QStringLiteral(" ");
    const QVariant movTipo = mov.Fields("MovTipo").Value();
    if (!movTipo.isNull() && !movTipo.toString().isEmpty())
        tipo = movTipo.toString().left(1);
    Ltipo->setText(tipo);
    // Extra when the first letter of MovTipo sorts above a space; a null or empty MovTipo gives "
    // " and no extra.
    const bool extra = tipo > QStringLiteral(" ");
    Check1->setChecked(extra);
    Ltipo->setVisible(extra);

    Txt[10]->setText(ValoreTesto(mov.Fields("MovMonetaImp").Value(), QStringLiteral(" ")));
    Txt[14]->setText(ValoreTesto(mov.Fields("MovMonetaInd").Value(), QStringLiteral(" ")));

    Txt[2]->setText(mov.Fields("MovMandato").Value().toString().trimmed());
    ListaMandatiCliente();
    // The first holders line, when there is one, sets glCliente, whose name and code then fill
    // field 3 and LbCcli.
    if (Lista->count() >= 1) {
        RigaIntestatari = Lista->item(0)->text();
        LeggiRigaIntestatari(RigaIntestatari);
    }
    Txt[3]->setText(glCliente.CliRagsoc.trimmed());
    LbCcli->setText(QString::number(glCliente.CliCodice));

    dao::Recordset &man = *glRsMandati;
    // With no mandate found, product and plan keep what they held.
    man.Seek(QStringLiteral("="), Campo(2));
    if (!man.NoMatch()) {
        Txt[4]->setText(ValoreTesto(man.Fields("ManProdotto").Value()));
        Txt[6]->setText(ValoreTesto(man.Fields("ManPiano").Value()));
    }
    LeggiProdotto(Txt[4]->text());
    LeggiTipoProdotto();

    Txt[5]->setText(ValoreTesto(mov.Fields("MovCausale").Value()));
    // The causal's sign is kept in SegnoCausale as its first letter, " " when null; the common
    // table is closed after each lookup.
    if (!Campo(5).isEmpty()) {
        glNomeTabella = QStringLiteral("TabCausali");
        CercaInTabella(Campo(5), 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
        if (glStatoTabellaComune == statoTabella::Tabella && glRsTabellaComune)
            SegnoCausale = ValoreTesto(glRsTabellaComune->Fields("Segno").Value(), QStringLiteral(" ")).left(1);
        ChiudiTabellaComune();
        CauDes->setText(glDescrizioneTrovata);
    }
    glNomeTabella = QStringLiteral("TabModalita");
    CercaInTabella(Campo(6), 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    ChiudiTabellaComune();
    ModDes->setText(glDescrizioneTrovata);

    // MovData is stored as a day number.
    const QDate data = dao::dateFromDayNumber(ValoreNumerico(mov.Fields("MovData").Value()).toDouble());
    ScriviData(data);

    const QVariant monetaImp = mov.Fields("MovMonetaImp").Value();
    // A null currency is shown as glCodiceEuro, and the three amounts are formatted with that
    // currency.
    Txt[10]->setText(monetaImp.isNull() ? glCodiceEuro : monetaImp.toString());
    const QString moneta = Campo(10);
    Txt[11]->setText(FormattaImporto(moneta, ValoreNumerico(mov.Fields("MovImportoMon").Value()).toDouble(),
                                     QStringLiteral("0")));
    Txt[12]->setText(FormattaImporto(moneta, ValoreNumerico(mov.Fields("MovSpese").Value()).toDouble(),
                                     QStringLiteral("0")));
    Txt[13]->setText(FormattaImporto(moneta, ValoreNumerico(mov.Fields("MovCommissioni").Value()).toDouble(),
                                     QStringLiteral("0")));

    const QVariant monetaInd = mov.Fields("MovMonetaInd").Value();
    Txt[14]->setText(monetaInd.isNull() ? glCodiceEuro : monetaInd.toString());
    const QVariant cambio = mov.Fields("MovIndiceCmb").Value();
    // A missing exchange index is shown as 1.
    Txt[15]->setText(TestoDiValore(cambio.isNull() ? QVariant(1.0) : ValoreNumerico(cambio)));

    Txt[16]->setText(TestoDiValore(ValoreNumerico(mov.Fields("MovPerc1").Value())));
    Txt[17]->setText(TestoDiValore(ValoreNumerico(mov.Fields("MovPerc2").Value())));
    CalcolaCompenso();

    QuoteMovimento = ValoreNumerico(mov.Fields("MovQuote").Value()).toDouble();
    // Quotas get three fixed decimals when NumQuote is enabled, else the index currency's format;
    // the value falls back to MovIndice when MovIndiceMon is null.
    NumQuote->setText(NumQuote->isEnabled() ? FormattaFisso(QuoteMovimento, 3)
                                            : FormattaImporto(Campo(14), QuoteMovimento));
    const QVariant indiceMon = mov.Fields("MovIndiceMon").Value();
    const double valore = ValoreNumerico(indiceMon.isNull() ? mov.Fields("MovIndice").Value() : indiceMon).toDouble();
    ValQuote->setText(ValQuote->isEnabled() ? FormattaConFormatoImporto(valore) : FormattaImporto(Campo(14), valore));

    // A loaded movement shows both ANNULLA and ELIMINA.
    CmdI[2]->setVisible(true);
    CmdI[3]->setVisible(true);
    occupato = prima;
}

// ---------------------------------------------------------------------------------------------
// Keys and focus

void GesMovim::PredefinitoCampo(int index)
{
    // For any field, the date and product as they stand are kept, so a later change can be
    // compared with them.
    DataPrecedente = ComponiData();
    ProdottoPrecedente = Campo(4);
}

void GesMovim::GotFocus(QWidget *control, bool skipped)
{
    if (control == Lista) {
        // Focus on an empty list goes back to the current field and sets NumeroIntestatari to -1;
        // with lines the list becomes active on its first row.
        if (Lista->count() == 0) {
            NumeroIntestatari = -1;
            if (campoCorrente >= 1 && campoCorrente <= kUltimoCampoMovim)
                Txt[size_t(campoCorrente)]->setFocus();
            return;
        }
        ListaAttiva = true;
        Lista->setCurrentRow(0);
        return;
    }
    if (control == Check1) {
        // The highlight is removed in LostFocus.
        Check1->setStyleSheet(QStringLiteral("QCheckBox { background-color: rgb(0, 0, 192); color: white; }"));
        return;
    }
    // NumQuote and ValQuote bypass EntryForm; unless skipped, the search ends, glEsito is 0 and
    // the text is highlighted.
    if (control == NumQuote || control == ValQuote) {
        Lista->hide();
        if (!skipped) {
            glRicercaInCorso = false;
            ListaAttiva = false;
            glEsito = 0;
            EvidenziaCampo(static_cast<QLineEdit *>(control));
        }
        return;
    }
    // Entering a numbered field hides the list and ends its use.
    if (indiceCampo(control) > 0) {
        Lista->hide();
        occupato = false;
        ListaAttiva = false;
    }
    EntryForm::GotFocus(control, skipped);
}

void GesMovim::LostFocus(QWidget *control, bool skipped)
{
    if (control == Lista) {
        SenzaErrori([this] { LasciaLista(); });
        return;
    }
    if (control == Check1) {
        Check1->setStyleSheet(QString());
        return;
    }
    if (control == NumQuote) {
        const bool prima = occupato;
        occupato = true;
        // Text that is not a number becomes "0" before QuoteMovimento is read.
        if (!NumeroDaTesto(NumQuote->text().trimmed()))
            NumQuote->setText(QStringLiteral("0"));
        QuoteMovimento = TestoInDouble(NumQuote->text().trimmed());
        occupato = prima;
        return;
    }
    if (control == ValQuote) {
        // Leaving ValQuote recalculates the quotas, showing any error.
        SenzaErrori([this] { CalcolaQuote(); });
        return;
    }
    // While the holders list is in use, leaving a field checks nothing.
    if (ListaAttiva && !skipped && indiceCampo(control) > 0)
        return;
    EntryForm::LostFocus(control, skipped);
}

void GesMovim::KeyPress(QWidget *control, int &keyAscii)
{
    // While the list is active typed characters are not handled here.
    if (ListaAttiva)
        return;
    if (control == NumQuote || control == ValQuote) {
        // Enter is dropped in the two boxes; other characters are filtered to a decimal number.
        if (keyAscii == 13)
            keyAscii = 0;
        else
            SoloNumeroDecimale(keyAscii, static_cast<QLineEdit *>(control));
        return;
    }
    EntryForm::KeyPress(control, keyAscii);
}

void GesMovim::KeyDown(int &keyCode, int shift)
{
    // With the list active only Enter acts: it picks the line and moves the current field to 3,
    // and the Enter is then handled from there.
    if (ListaAttiva) {
        if (keyCode != vbKey::Return)
            return;  // the list's own keys
        SceltaLista();
        campoCorrente = 3;
    }
    // Ctrl+R puts glValorePrecedente back into the current field and selects it; the key is
    // consumed.
    if (keyCode == 'R' && (shift & vbKey::CtrlMask)) {
        if (campoCorrente >= 1 && campoCorrente <= kUltimoCampoMovim) {
            QLineEdit *campo = Txt[size_t(campoCorrente)];
            campo->setText(glValorePrecedente);
            EvidenziaCampo(campo);
        }
        keyCode = 0;
        return;
    }
    if (keyCode == vbKey::Return) {
        // Enter on the last field becomes Tab, leaving the numbered fields; elsewhere it acts as
        // the Down arrow.
        if (campoCorrente == kUltimoCampoMovim) {
            sendTab();
            keyCode = 0;
            return;
        }
        keyCode = vbKey::Down;
        EntryForm::KeyDown(keyCode, shift);
        keyCode = 0;
        return;
    }
    EntryForm::KeyDown(keyCode, shift);
}

void GesMovim::CampoSuccessivo()
{
    // After the year field the next field is CampoDopoData, not field 10.
    if (campoCorrente == 9)
        campoCorrente = CampoDopoData();
    else
        EntryForm::CampoSuccessivo();
}

QWidget *GesMovim::nextAfter(QWidget *from)
{
    // The same jump for focus; nullptr for any other field leaves the default order.
    return from == Txt[9] ? Txt[size_t(CampoDopoData())] : nullptr;
}

void GesMovim::Change(QLineEdit *field)
{
    // The percentages recompute the fee even during AggiornamentoInCorso, while EntryForm sees
    // only numbered fields outside an update.
    if (field == Txt[16] || field == Txt[17])
        CalcolaCompenso();
    if (indiceCampo(field) > 0 && !AggiornamentoInCorso)
        EntryForm::Change(field);
}

bool GesMovim::eventFilter(QObject *watched, QEvent *event)
{
    // A press makes the list active; a double-click picks the current line and is consumed.
    if (Lista && watched == Lista->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            ListaAttiva = true;
        else if (event->type() == QEvent::MouseButtonDblClick) {
            // The press before it has made the line current.
            drainFocusQueue();
            SceltaLista();
            return true;
        }
    }
    return EntryForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Buttons and the calendar

void GesMovim::Click(QAbstractButton *button)
{
    // The calendar runs without setting glRicercaInCorso.
    if (button == cmdData) {
        SenzaErrori([this] { Calendario(); });
        return;
    }
    // glRicercaInCorso is raised before any of the four buttons acts.
    glRicercaInCorso = true;
    if (button == CmdI[1]) {
        done(0);
    } else if (button == CmdI[2]) {
        PulisciVideo();
        Txt[1]->setFocus();
    } else if (button == CmdI[3]) {
        Elimina();
    } else if (button == CmdI[0]) {
        Conferma();
    }
}

void GesMovim::Calendario()
{
    DataPrecedente = ComponiData();
    QDate data = TestoInData(DataPrecedente);
    if (!data.isValid()) {
        DataPrecedente = glDataOggi;
        data = TestoInData(glDataOggi);
    }
    // gmDataScelta carries the day number both ways: the card's date, or today when invalid, in,
    // and the choice out.
    gmDataScelta = dao::dayNumber(data);
    Datario::MostraDaPulsante(this, cmdData);
    if (gmDataScelta < 1)
        return;  // left with F2: the date stays
    ScriviData(dao::dateFromDayNumber(gmDataScelta));
    DataVista = ComponiData();
    // Quotas are recalculated only when the chosen date differs from the one shown before.
    if (DataVista != DataPrecedente)
        CalcolaQuote();
}
