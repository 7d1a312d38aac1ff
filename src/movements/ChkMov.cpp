/*
 * Runs a modal window that searches movements and hands one back to the caller. Esegui loads the
 * form and runs it modally; the chosen movement's code comes back in glCodiceMovimento, and it is
 * 0 when the user leaves. Eleven one-based fields hold the mandate, the client name, the product,
 * the causal, a hidden client code and two dates split into day, month and year. ControllaCampo
 * checks each field and reports through glEsito. A popup list, fed from the holders recordset,
 * fills mandate and client; clicking the grid's headers sorts it, and double-clicking a row picks
 * a movement. InCaricamento is raised around programmatic writes so Change does not react to them.
 */
#include "movements/ChkMov.h"

#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "data/LayoutGriglie.h"
#include "data/ModuloStampa.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "dialogs/Datario.h"
#include "dialogs/ListaCli.h"
#include "dialogs/GrigliaTesti.h"
#include "movements/GesCaus.h"
#include "movements/LineeIntestatari.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Fields are numbered 1 to this value, so index 0 of every field array stays unused.
constexpr int kUltimoCampoRicerca = 11;
// Minimum form size in twips, enforced again on each resize.
constexpr qint32 kLarghezzaMinimaRicerca = 10400;
constexpr qint32 kAltezzaMinimaRicerca = 4000;
constexpr qint32 kRigaLista = 300;  // twips per line of the popup list
// The selection button's caption doubles as its state: Click compares it with kSelezionaMov to
// tell the two modes apart.
const QString kSelezionaMov = QStringLiteral("&X SELEZIONA");
const QString kRicercaMov = QStringLiteral("&X RICERCA");

struct ColonnaRicerca {
    const char *titolo;
    qint32 larghezza;  // twips; 0 for the mandate, whose width follows its length
    Qt::Alignment allineamento;
};
// One entry per grid column, indexed by the same column numbers as ColCodice, ColMandato and
// ColModalita.
const ColonnaRicerca kColonneRicerca[ChkMov::NumColonne] = {
    {" PRG", 520, Qt::AlignLeft | Qt::AlignVCenter},
    {"CODICE", 700, Qt::AlignLeft | Qt::AlignVCenter},
    {"MANDATO", 0, Qt::AlignLeft | Qt::AlignVCenter},
    {"  DATA ", 940, Qt::AlignLeft | Qt::AlignVCenter},
    {"RAGIONE SOCIALE", 3800, Qt::AlignLeft | Qt::AlignVCenter},
    {"PRODOTTO", 1400, Qt::AlignLeft | Qt::AlignVCenter},
    {"CAUSALE", 3000, Qt::AlignLeft | Qt::AlignVCenter},
    {"SEGNO", 180, Qt::AlignLeft | Qt::AlignVCenter},
    {"IMPORTO", 1600, Qt::AlignRight | Qt::AlignVCenter},
    {"INDICE", 1400, Qt::AlignRight | Qt::AlignVCenter},
    {"QUOTE", 1100, Qt::AlignRight | Qt::AlignVCenter},
    {"SPESE", 1000, Qt::AlignRight | Qt::AlignVCenter},
    {"COMMISS.", 1000, Qt::AlignRight | Qt::AlignVCenter},
    {"MODALITA'", 1000, Qt::AlignLeft | Qt::AlignVCenter},
};

// The holders list keeps the client code in 10 characters: 9 right-aligned and a blank.
constexpr int kCodiceListaRicerca = 9;

QString TitoloRicerca(const char *suffisso) { return kNomeEseguibile + QLatin1String(suffisso); }

} // namespace

ChkMov::ChkMov(QWidget *parent) : EntryForm(parent)
{
    setObjectName(QStringLiteral("ChkMov"));
    setWindowTitle(QStringLiteral("RICERCA DEI MOVIMENTI"));
    creaControlli();
    attachFields();
    ControllaDopoRicerca(true);
}

ChkMov::~ChkMov()
{
    Form_Unload();
}

void ChkMov::Esegui(QWidget *owner)
{
    // The window is parented to the owner's top-level window and lives on the stack, so its
    // destructor runs Form_Unload once the modal loop ends; the scaricato_ guard keeps the
    // position from being saved twice.
    ChkMov finestra(owner ? owner->window() : nullptr);
    finestra.Form_Load();
    EseguiModale(&finestra, owner);
}

void ChkMov::creaControlli()
{
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Typing limits per field, with index 0 as a filler; Form_Load replaces the mandate's 9 with
    // glLungMandato.
    static const int lunghezze[kUltimoCampoRicerca + 1] = {0, 9, 35, 15, 5, 9, 2, 2, 4, 2, 2, 4};
    Txt.assign(kUltimoCampoRicerca + 1, nullptr);
    for (int i = 1; i <= kUltimoCampoRicerca; ++i) {
        Txt[size_t(i)] = new QLineEdit(this);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
        Txt[size_t(i)]->setFont(fisso);
        // The client name accepts 35 characters but is sized for 30. The width is the advance of
        // 'W' times the character count plus one, plus 8 pixels: a 7-pixel W and a 4-digit year
        // give 7×5+8 = 43 pixels.
        const int caratteri = i == 2 ? 30 : lunghezze[i];
        Txt[size_t(i)]->setFixedWidth(Txt[size_t(i)]->fontMetrics().horizontalAdvance(QLatin1Char('W')) * (caratteri + 1) + 8);
    }
    // The four search keys share the search background and navy text.
    for (int i : {1, 2, 3, 4}) {
        ImpostaColoreSfondo(Txt[size_t(i)], glColoreRicerca);
        QPalette p = Txt[size_t(i)]->palette();
        p.setColor(QPalette::Text, QColor(0, 0, 128));
        Txt[size_t(i)]->setPalette(p);
    }
    // Field 5 holds the client code written by the client check and read back by Ricerca; it is
    // never shown or typed into.
    Txt[5]->hide();
    Txt[5]->setEnabled(false);

    for (int i = 0; i < 2; ++i) {
        cmdData[size_t(i)] = new QPushButton(QStringLiteral(">"), this);
        cmdData[size_t(i)]->setObjectName(QStringLiteral("cmdData%1").arg(i));
        // The calendar writes the date without leaving the field: nothing is checked on the way.
        cmdData[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        cmdData[size_t(i)]->setAutoDefault(false);
        cmdData[size_t(i)]->setFixedWidth(cmdData[size_t(i)]->fontMetrics().horizontalAdvance(QStringLiteral(">")) + 16);
    }
    // CmdR[0] exits, CmdR[1] toggles selection mode and CmdR[2] runs the search.
    static const char *didascalie[3] = {"&USCITA", "&X SELEZIONA", "&?"};
    for (int i = 0; i < 3; ++i) {
        CmdR[size_t(i)] = new QPushButton(QString::fromLatin1(didascalie[i]), this);
        CmdR[size_t(i)]->setObjectName(QStringLiteral("CmdR%1").arg(i));
        CmdR[size_t(i)]->setAutoDefault(false);
    }

    Grid1 = new QTableView(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFont(fisso);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setFocusPolicy(Qt::ClickFocus);
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->setSectionsClickable(false);
    ImpostaElenco();
    Grid1->setModel(modello);
    // The filters catch double clicks on the grid and presses on its header; eventFilter turns
    // these into a pick and a sort.
    Grid1->viewport()->installEventFilter(this);
    Grid1->horizontalHeader()->viewport()->installEventFilter(this);

    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setFont(fisso);
    Lista->setFocusPolicy(Qt::ClickFocus);
    Lista->hide();
    Lista->viewport()->installEventFilter(this);
    // Both the list and its viewport are watched, because keys arrive on the list and mouse clicks
    // on the viewport.
    Lista->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 1; i <= 5; ++i) {
        Pannello[size_t(i)] = new QLabel(this);
        Pannello[size_t(i)]->setObjectName(QStringLiteral("Pannello%1").arg(i));
        StatusBar1->addWidget(Pannello[size_t(i)], 1);
    }

    auto etichetta = [this](const char *testo) { return new QLabel(QString::fromLatin1(testo), this); };
    auto *riga0 = new QHBoxLayout;
    riga0->addWidget(etichetta("Mandato"));
    riga0->addWidget(Txt[1]);
    riga0->addSpacing(12);
    riga0->addWidget(etichetta("Cliente"));
    riga0->addWidget(Txt[2]);
    riga0->addStretch();
    riga0->addWidget(CmdR[1]);
    auto *riga1 = new QHBoxLayout;
    riga1->addWidget(etichetta("Prodotto"));
    riga1->addWidget(Txt[3]);
    riga1->addSpacing(12);
    riga1->addWidget(etichetta("Causale"));
    riga1->addWidget(Txt[4]);
    riga1->addWidget(Txt[5]);
    riga1->addSpacing(12);
    riga1->addWidget(etichetta("dal"));
    for (int i : {6, 7, 8})
        riga1->addWidget(Txt[size_t(i)]);
    riga1->addWidget(cmdData[0]);
    riga1->addSpacing(8);
    riga1->addWidget(etichetta("al"));
    for (int i : {9, 10, 11})
        riga1->addWidget(Txt[size_t(i)]);
    riga1->addWidget(cmdData[1]);
    riga1->addStretch();
    riga1->addWidget(CmdR[2]);
    riga1->addWidget(CmdR[0]);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(riga0);
    tutto->addLayout(riga1);
    tutto->addWidget(Grid1, 1);
    tutto->addWidget(StatusBar1);

    // Field 5 and the calendar buttons stay out of the tab chain.
    QWidget *ordine[] = {Txt[1], Txt[2], Txt[3], Txt[4], Txt[6], Txt[7], Txt[8], Txt[9], Txt[10], Txt[11],
                         CmdR[2], CmdR[1], CmdR[0]};
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    addButton(CmdR[0], true);
    addButton(CmdR[1]);
    addButton(CmdR[2]);
    for (QPushButton *b : cmdData)
        addButton(b);
    addControl(Grid1);
    addControl(Lista);
}

void ChkMov::Form_Load()
{
    FormCaricato(this);
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    // Raised so the writes below do not run Change.
    InCaricamento = true;
    setWindowTitle(QStringLiteral("RICERCA MOVIMENTI"));
    ModoSelezione = false;
    // The selection button starts hidden; a double click in the grid still picks a movement.
    CmdR[1]->hide();
    ColonnaOrdine = 0;
    // Sorting starts on column 0 with VersoOrdine 1, the value a left header click sends.
    VersoOrdine = 1;
    ImpostaLimiteDigitazione(Txt[1], glLungMandato > 0 ? glLungMandato : 9);
    // The width is 120 twips per character plus one, then 8 pixels: a 9-character limit gives 1200
    // twips.
    Txt[1]->setFixedWidth(PixelDaTwipsX((LimiteDigitazione(Txt[1]) + 1) * 120) + 8);
    for (int c = 0; c < NumColonne; ++c) {
        modello->Intestazione(c, QString::fromLatin1(kColonneRicerca[c].titolo), kColonneRicerca[c].allineamento);
        // The mandate column follows the mandate length at 100 twips per character plus one:
        // glLungMandato 9 gives 1000 twips.
        const qint32 larghezza = c == ColMandato ? (glLungMandato + 1) * 100 : kColonneRicerca[c].larghezza;
        Grid1->setColumnWidth(c, PixelDaTwipsX(larghezza));
    }
    Grid1->setCurrentIndex(QModelIndex());
    QString mappa;
    int colonne = 0;
    // The saved layout is loaded after the default widths, so it overrides them; the map and
    // column count it returns are not used here.
    CaricaLayoutGriglia(Grid1, objectName(), mappa, colonne);
    PulisciScheda();
    InCaricamento = false;
    Txt[1]->setFocus(Qt::OtherFocusReason);
}

void ChkMov::ImpostaTipiCampo()
{
    for (int i = 1; i <= kUltimoCampoRicerca; ++i)
        tipiCampo[size_t(i)] = i >= 6 ? TipoCifre : TipoTesto;
}

void ChkMov::PulisciScheda()
{
    // Also clears any pending error code.
    glEsito = 0;
    InCaricamento = true;
    setSkipFlag(false);
    campoCorrente = 1;
    for (int i = 1; i <= kUltimoCampoRicerca; ++i)
        ScriviCampo(i, QStringLiteral(" "));
    // glDataOggi is used when it parses, otherwise the system date; both date ranges start and end
    // on that day.
    const QDate oggi = TestoInData(glDataOggi).isValid() ? TestoInData(glDataOggi) : QDate::currentDate();
    for (int i : {6, 9})
        ScriviCampo(i, GiornoDueCifre(oggi));
    for (int i : {7, 10})
        ScriviCampo(i, MeseDueCifre(oggi));
    for (int i : {8, 11})
        ScriviCampo(i, AnnoQuattroCifre(oggi));
    Lista->hide();
    ListaAttiva = false;
    // With the client code zeroed and field 5 blank, Ricerca reads 0, so the next lookup starts
    // with no client filter.
    glMandatoScelto.clear();
    glCliente.CliCodice = 0;
    InCaricamento = false;
}

QString ChkMov::cella(int riga, int colonna) const { return modello->cella(riga, colonna); }
// Rows are counted only when conRighe reports them; otherwise the count is 0.
int ChkMov::righe() const { return modello->conRighe() ? modello->rowCount() : 0; }

// ---------------------------------------------------------------------------------------------
// Field checks

void ChkMov::ControllaCampo(int index)
{
    glEsito = 0;
    InCaricamento = true;
    // The helper sets glNomeTabella and closes the common table after each lookup; a code counts
    // as found when glCodiceTrovato is not empty.
    const auto inTabella = [](const QString &tabella, const QString &codice) {
        glNomeTabella = tabella;
        CercaInTabella(codice, 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
        ChiudiTabellaComune();
        return !glCodiceTrovato.isEmpty();
    };
    const auto dataValida = [this](int giorno) {
        const QString testo = Campo(giorno) + QLatin1Char('/') + Campo(giorno + 1) + QLatin1Char('/') + Campo(giorno + 2);
        // Three empty parts join to "//", which is accepted as no bound; anything else must pass
        // DataDaTesto.
        return testo == QLatin1String("//") || DataDaTesto(testo);
    };
    switch (index) {
    case 2: {
        // The previous client code is cleared first, and glEsito is preset to 2 so a name matching
        // no client leaves that error standing.
        ScriviCampo(5, QString());
        glCliente.CliCodice = 0;
        glEsito = 2;
        // An empty name is neither a filter nor an error.
        if (Campo(2).isEmpty()) {
            glEsito = 0;
            break;
        }
        glListaClientiAttiva = false;
        ListaCli *lista = ListaCli::Predefinita();
        lista->chkClose->setChecked(false);
        NumeroClienti = lista->CercaNomi(Campo(2));
        if (NumeroClienti == 0)
            break;
        // A single match writes its company name. With several matches, the client list is placed
        // under field 2, its Nominativo is written into the field and the search runs.
        if (NumeroClienti == 1) {
            ScriviCampo(2, glCliente.CliRagsoc.trimmed());
        } else {
            glFormChiamante = this;
            PosizionaListaClienti(this, 2, 0);
            ScriviCampo(2, glCliente.Nominativo);
            EseguiRicerca();
        }
        // This code, kept in hidden field 5, is what Ricerca later filters on.
        ScriviCampo(5, QString::number(glCliente.CliCodice));
        glEsito = 0;
        break;
    }
    case 3:
        // The code is padded with RiempiZeri, to 4 for a product and 3 for a causal, before the
        // table lookup.
        ScriviCampo(3, RiempiZeri(Campo(3), 4));
        if (!Campo(3).isEmpty() && !inTabella(QStringLiteral("TabProdotti"), Campo(3)))
            glEsito = 3;
        break;
    case 4:
        ScriviCampo(4, RiempiZeri(Campo(4), 3));
        if (!Campo(4).isEmpty() && !inTabella(QStringLiteral("TabCausali"), Campo(4)))
            glEsito = 4;
        break;
    case 6:
    case 9:
        // Day and month only get upper bounds here; the year field checks the three parts together
        // as one date.
        if (TestoInDouble(Campo(index)) > 31)
            glEsito = index;
        break;
    case 7:
    case 10:
        if (TestoInDouble(Campo(index)) > 12)
            glEsito = index;
        break;
    case 8:
    case 11:
        // index − 2 is the day field of the same date: 8 → 6 and 11 → 9.
        if (!dataValida(index - 2))
            glEsito = index;
        break;
    default:
        break;
    }
    InCaricamento = false;
}

QString ChkMov::TestoErrore(int codice) const
{
    switch (codice) {
    case 2: return QStringLiteral("CLIENTE NON CODIFICATO");
    case 3: return QStringLiteral("PRODOTTO NON CODIFICATO");
    case 4: return QStringLiteral("CAUSALE NON CODIFICATA");
    case 6: return QStringLiteral("GIORNO INIZIALE ERRATO");
    case 7: return QStringLiteral("MESE INIZIALE ERRATO");
    case 8: return QStringLiteral("DATA INIZIALE ERRATA");
    case 9: return QStringLiteral("GIORNO FINALE ERRATO");
    case 10: return QStringLiteral("MESE FINALE ERRATO");
    case 11: return QStringLiteral("DATA FINALE ERRATA");
    default: return {};
    }
}

QString ChkMov::TitoloErrore(int codice) const { return TitoloRicerca(" -ERRORE N. ") + QString::number(codice); }

// A wrong date is reported on its year field, but the cursor goes back to that date's day field.
int ChkMov::CampoDiRitorno(int codice) const { return codice == 8 ? 6 : codice == 11 ? 9 : codice; }

// ---------------------------------------------------------------------------------------------
// Lookups

void ChkMov::Ricerca(int index)
{
    // The hidden client code is read first, so both lists filter by the client already checked in
    // field 2.
    glCliente.CliCodice = qint32(ValoreNumerico(Txt[5]->text()).toDouble());
    switch (index) {
    case 1:
        ListaMandatiCliente();
        // IndiceLista is above 0 only when lines were added; only then is the list shown and
        // focused.
        if (IndiceLista > 0) {
            MostraLista();
            ListaAttiva = true;
            Lista->setFocus(Qt::OtherFocusReason);
        }
        break;
    case 2:
        // Unlike case 1, ListaAttiva is raised here only when the list takes focus, in GotFocus.
        ListaClientiMandato();
        if (IndiceLista > 0) {
            MostraLista();
            Lista->setFocus(Qt::OtherFocusReason);
        }
        break;
    case 3:
        RicercaProdotto(this, Txt[3]->text(), 0, 0);
        if (!glCodiceScelto.trimmed().isEmpty())
            ScriviCampo(3, glCodiceScelto);
        break;
    case 4:
        // The current causal is handed to the causals window as its starting choice.
        glCodiceScelto = Campo(4);
        glDescrizioneScelta.clear();
        glFormChiamante = this;
        GesCaus::Esegui(this);
        if (!glCodiceScelto.trimmed().isEmpty())
            ScriviCampo(4, glCodiceScelto);
        break;
    default:
        break;
    }
    // A lookup window may have written what the lines show (the causals window changes and
    // deletes causals).
    RileggiRicerca();
}

void ChkMov::ListaMandatiCliente()
{
    IndiceLista = 0;
    Lista->clear();
    sceltaLista_ = false;
    const QString m = Campo(1);
    const qint32 c = glCliente.CliCodice;
    // With neither a mandate nor a client there is nothing to seek.
    if ((m.isEmpty() && c == 0) || !glRsCointestatari)
        return;
    // The list reads the holders into the current client; the filter stays as it was.
    const RecordCliente cliente = glCliente;
    QString precedente;
    dao::Recordset &co = *glRsCointestatari;
    co.SetIndex(QStringLiteral("ManCli"));
    // Seeking with the pair lands on the first holder at or after it. The walk stops at the first
    // mandate that does not begin with the typed text.
    co.Seek(QStringLiteral(">="), m, c);
    if (!co.NoMatch()) {
        MouseAttesa();
        for (; !co.Eof(); co.MoveNext()) {
            const QString mandato = co.Fields("CoMandato").Value().toString();
            if (!m.isEmpty() && !mandato.startsWith(m))
                break;
            const qint32 cliente = co.Fields("CoCliente").Value().toInt();
            // When a client is set, the other holders of a matching mandate are skipped.
            if (c != 0 && cliente != c)
                continue;
            ContaMandatoLista(mandato.trimmed(), precedente, IndiceLista);
            // LeggiNomeCliente overwrites glCliente, which is why it was saved above and is
            // restored at the end.
            LeggiNomeCliente(cliente);
            // Each line holds the mandate, the client code right-aligned in 9 characters plus a
            // blank, then the name; LasciaLista reads it back with the same 10.
            Lista->addItem(LineaIntestatari(mandato.trimmed(), RiempiSpazi(QString::number(cliente), kCodiceListaRicerca) + QLatin1Char(' '),
                                           glCliente.CliRagsoc));
        }
        MouseNormale();
    }
    glCliente = cliente;
}

void ChkMov::ListaClientiMandato()
{
    IndiceLista = 0;
    Lista->clear();
    sceltaLista_ = false;
    const QString m = Campo(1);
    glListaClientiAttiva = false;
    ListaCli *lista = ListaCli::Predefinita();
    lista->chkClose->setChecked(false);
    const RecordCliente cliente = glCliente;
    // CercaNomi fills the client list and overwrites glCliente; with no match, glCliente is
    // restored and nothing is listed.
    if (lista->CercaNomi(Campo(2)) == 0 || !glRsCointestatari) {
        glCliente = cliente;
        return;
    }
    QString precedente;
    MouseAttesa();
    dao::Recordset &co = *glRsCointestatari;
    // CliMan orders holders by client and then mandate, so each client's holders are walked from
    // its seek until the client code changes.
    co.SetIndex(QStringLiteral("CliMan"));
    const int righe = lista->modello->rowCount();
    for (int r = 1; r <= righe; ++r) {
        const QString testoCodice = lista->codiceRiga(r);
        const qint32 codice = qint32(TestoInDouble(testoCodice.trimmed()));
        const QString nome = lista->modello->index(r - 1, 1).data().toString();
        co.Seek(QStringLiteral(">="), codice, m);
        if (co.NoMatch())
            continue;
        for (; !co.Eof() && co.Fields("CoCliente").Value().toInt() == codice; co.MoveNext()) {
            const QString mandato = co.Fields("CoMandato").Value().toString().trimmed();
            // With a mandate typed in field 1, only lines for glMandatoScelto are kept.
            if (!m.isEmpty() && mandato != glMandatoScelto.trimmed())
                continue;
            ContaMandatoLista(mandato, precedente, IndiceLista);
            Lista->addItem(LineaIntestatari(mandato, RiempiSpazi(testoCodice.trimmed(), kCodiceListaRicerca) + QLatin1Char(' '), nome));
        }
    }
    MouseNormale();
    glCliente = cliente;
}

// ---------------------------------------------------------------------------------------------
// The popup list

void ChkMov::MostraLista()
{
    // The list starts one line high, level with the second row and 45 twips in, at most 8805 twips
    // wide; AltezzaLista grows it once it has focus.
    Lista->setGeometry(PixelDaTwipsX(45), Txt[3]->y(), qMin(PixelDaTwipsX(8805), width() - PixelDaTwipsX(45)),
                       PixelDaTwipsY(kRigaLista));
    Lista->show();
    Lista->raise();
}

void ChkMov::AltezzaLista()
{
    // The height is one line per item plus one, capped at the room below the list's top and never
    // under 1 pixel: 4 items give 1500 twips.
    const int altezza = PixelDaTwipsY((Lista->count() + 1) * kRigaLista);
    Lista->resize(Lista->width(), qMax(1, qMin(altezza, height() - Lista->y())));
}

void ChkMov::SceltaLista()
{
    // Moving focus back to the current field makes the list lose focus, and LasciaLista applies
    // the chosen line there.
    IndiceLista = Lista->currentRow();
    sceltaLista_ = true;
    if (campoCorrente >= 1 && campoCorrente <= kUltimoCampoRicerca)
        Txt[size_t(campoCorrente)]->setFocus(Qt::OtherFocusReason);
}

void ChkMov::LasciaLista()
{
    ListaAttiva = false;
    Lista->hide();
    // Only a line the user chose is applied: leaving the list otherwise changes nothing.
    if (!sceltaLista_ || IndiceLista < 0 || IndiceLista >= Lista->count())
        return;
    sceltaLista_ = false;
    RigaLista = Lista->item(IndiceLista)->text();
    if (RigaLista.trimmed().isEmpty())
        return;
    InCaricamento = true;
    // The 10 matches the width the list builders give the client code plus its blank.
    const LineaIntestatariLetta riga = LeggiLineaIntestatari(RigaLista, kCodiceListaRicerca + 1);
    glMandatoScelto = riga.mandato;
    glCliente.CliRagsoc = riga.nome;
    glCliente.CliCodice = riga.cliente;
    ScriviCampo(1, riga.mandato);
    ScriviCampo(2, riga.nome);
    // The new mandate and client take effect at once through a fresh search.
    EseguiRicerca();
    InCaricamento = false;
    Txt[3]->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Focus, keys and mouse

void ChkMov::GotFocus(QWidget *control, bool skipped)
{
    if (control == Lista) {
        // An empty list hands focus straight back to the field it came from.
        if (Lista->count() == 0) {
            IndiceLista = -1;
            if (campoCorrente >= 1 && campoCorrente <= kUltimoCampoRicerca)
                Txt[size_t(campoCorrente)]->setFocus(Qt::OtherFocusReason);
            return;
        }
        ListaAttiva = true;
        AltezzaLista();
        Lista->setCurrentRow(0);
        return;
    }
    if (control == Grid1) {
        if (modello->rowCount() >= 2)
            CmdR[1]->setText(kRicercaMov);
        return;
    }
    // When the user moves into a field, any picked movement is dropped and selection and list mode
    // end.
    if (indiceCampo(control) > 0 && !skipped) {
        glCodiceMovimento = 0;
        ModoSelezione = false;
        ListaAttiva = false;
    }
    EntryForm::GotFocus(control, skipped);
}

void ChkMov::LostFocus(QWidget *control, bool skipped)
{
    if (control == Lista) {
        LasciaLista();
        return;
    }
    if (control == Grid1) {
        CmdR[1]->setText(kSelezionaMov);
        // Leaving the grid resets the current cell to the first row's code column.
        if (modello->conRighe())
            Grid1->setCurrentIndex(modello->index(0, ColCodice));
        return;
    }
    // While the popup list is in use, leaving a field checks nothing.
    if (ListaAttiva && !skipped && indiceCampo(control) > 0)
        return;
    EntryForm::LostFocus(control, skipped);
}

void ChkMov::Change(QLineEdit *field)
{
    // Writes made while InCaricamento is set do not reach the entry form's change handling.
    if (!InCaricamento)
        EntryForm::Change(field);
}

void ChkMov::KeyPress(QWidget *control, int &keyAscii)
{
    // Typed characters are ignored in list or selection mode.
    if (ListaAttiva || ModoSelezione)
        return;
    EntryForm::KeyPress(control, keyAscii);
}

void ChkMov::KeyDown(int &keyCode, int shift)
{
    if (ListaAttiva)
        return;  // the list's own keys
    if (ModoSelezione) {
        if (keyCode == vbKey::Return) {
            keyCode = 0;
            ScegliMovimento();
        }
        return;
    }
    if (focusedControl() == Grid1 && keyCode != vbKey::Return)
        return;  // the grid's own keys
    if (keyCode == vbKey::Return) {
        keyCode = 0;
        // Enter on the last date field tabs on to the search button instead of moving down.
        if (campoCorrente == kUltimoCampoRicerca) {
            sendTab();
            return;
        }
        // Anywhere else, Enter is handed on as the Down key, which moves to the next field.
        int giu = vbKey::Down;
        EntryForm::KeyDown(giu, shift);
        return;
    }
    EntryForm::KeyDown(keyCode, shift);
}

bool ChkMov::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Lista && event->type() == QEvent::KeyPress && ListaAttiva) {
        // The list's keys are its own: Enter chooses, F2 leaves without a choice.
        const int tasto = static_cast<QKeyEvent *>(event)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            SceltaLista();
            return true;
        }
        if (tasto == Qt::Key_F2) {
            IndiceLista = -1;
            sceltaLista_ = false;
            if (campoCorrente >= 1 && campoCorrente <= kUltimoCampoRicerca)
                Txt[size_t(campoCorrente)]->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    if (watched == Lista->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            ListaAttiva = true;
        else if (event->type() == QEvent::MouseButtonDblClick) {
            // The press before it has made the line current.
            drainFocusQueue();
            SceltaLista();
            return true;
        }
        return false;
    }
    if (watched == Grid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The pick is queued so the view first handles the double click and moves its current
        // cell; returning false lets the view do that.
        QMetaObject::invokeMethod(this, [this] { ScegliMovimento(); }, Qt::QueuedConnection);
        return false;
    }
    if (watched == Grid1->horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *m = static_cast<QMouseEvent *>(event);
            QHeaderView *testata = Grid1->horizontalHeader();
            const QPoint p = testata->viewport()->mapTo(Grid1, m->position().toPoint());
            // A left click gives VersoOrdine 1, a right click 2 and any other button 4.
            if (IntestazioneGrigliaCliccata(Grid1, p.x(), p.y()))
                OrdinaPerIntestazione(gmColonnaMouse, m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4);
            // Press, release and double click on the header are all consumed, so the header itself
            // never reacts to them.
            return true;
        }
        return event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
    }
    return EntryForm::eventFilter(watched, event);
}

void ChkMov::OrdinaPerIntestazione(int colonna, int pulsante)
{
    // The modality column is never filled: it orders nothing.
    ColonnaOrdine = colonna == ColModalita ? 0 : colonna;
    VersoOrdine = pulsante;
    EseguiRicerca();
}

void ChkMov::ScegliMovimento()
{
    const QModelIndex corrente = Grid1->currentIndex();
    if (!corrente.isValid())
        return;  // still on the header: nothing to pick
    InCaricamento = true;
    Grid1->setCurrentIndex(modello->index(corrente.row(), ColCodice));
    // The code column's text is read as a number; the caller finds it in glCodiceMovimento.
    glCodiceMovimento = qint32(ValoreNumerico(modello->cella(corrente.row(), ColCodice).trimmed()).toDouble());
    done(QDialog::Accepted);
}

void ChkMov::Click(QAbstractButton *button)
{
    // Every button closes the popup list first.
    Lista->hide();
    if (button == CmdR[0]) {
        QString mappa;
        int colonne = 0;
        // Exit saves the grid layout that Form_Load loads back, and sets code 0 so the caller sees
        // no choice.
        SalvaLayoutGriglia(Grid1, objectName(), mappa, colonne);
        setSkipFlag(true);
        glCodiceMovimento = 0;
        done(QDialog::Rejected);
    } else if (button == CmdR[1]) {
        if (CmdR[1]->text() == kSelezionaMov) {
            CmdR[1]->setText(kRicercaMov);
            ModoSelezione = true;
            Grid1->setFocus(Qt::OtherFocusReason);
        } else {
            CmdR[1]->setText(kSelezionaMov);
            Txt[1]->setFocus(Qt::OtherFocusReason);
        }
    } else if (button == CmdR[2]) {
        EseguiRicerca();
    } else if (button == cmdData[0]) {
        Calendario(0);
    } else if (button == cmdData[1]) {
        Calendario(1);
    }
}

void ChkMov::Calendario(int indice)
{
    // Button 0 writes the start date (fields 6 to 8) and button 1 the end date (fields 9 to 11).
    const int giorno = indice == 0 ? 6 : 9;
    QDate data = TestoInData(Campo(giorno) + QLatin1Char('/') + Campo(giorno + 1) + QLatin1Char('/') + Campo(giorno + 2));
    // An incomplete or invalid date seeds the calendar with today.
    if (!data.isValid())
        data = TestoInData(glDataOggi).isValid() ? TestoInData(glDataOggi) : QDate::currentDate();
    gmDataScelta = dao::dayNumber(data);
    Datario::MostraDaPulsante(this, cmdData[size_t(indice)]);
    // The calendar's remembered period option: nothing ever sets one.
    glOpzionePeriodo = 0;
    // A day number below 1 means the calendar was closed without a choice.
    if (gmDataScelta < 1)
        return;
    const QDate scelta = dao::dateFromDayNumber(gmDataScelta);
    InCaricamento = true;
    ScriviCampo(giorno, GiornoDueCifre(scelta));
    ScriviCampo(giorno + 1, MeseDueCifre(scelta));
    ScriviCampo(giorno + 2, AnnoQuattroCifre(scelta));
    InCaricamento = false;
}

void ChkMov::resizeEvent(QResizeEvent *event)
{
    EntryForm::resizeEvent(event);
    if (isMinimized())
        return;
    qint32 larghezza = kLarghezzaMinimaRicerca, altezza = kAltezzaMinimaRicerca;
    // The sizes are in twips and the helper receives them by reference.
    ImponiDimensioniMinime(this, larghezza, altezza);
    if (Lista->isVisible())
        AltezzaLista();
}

void ChkMov::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

void ChkMov::done(int result)
{
    // done, closeEvent and the destructor all unload, and scaricato_ makes the position save run
    // once.
    Form_Unload();
    EntryForm::done(result);
}

void ChkMov::Form_Unload()
{
    if (scaricato_)
        return;
    scaricato_ = true;
    SalvaPosizioneForm(this);
}
