// The statement window: its controls, opening, extraction and list, its panels and buttons, and
// its focus and keys.
#include "statements/GesIntMd.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/LayoutGriglie.h"
#include "data/SubRecord.h"
#include "output/StampaGrafica.h"
#include "output/StampantePredefinita.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "register04/EditorMovimento.h"
#include "register04/Registro04.h"
#include "register04/SelezioneGruppo.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// Number of numbered fields. Txt and lunghezze hold kCampi + 1 entries so that a field number
// indexes them directly, slot 0 included.
constexpr int kCampi = 21;
// Fill-style names, where a style's number is its index in this list, so 7 is the last.
const QStringList kStili{QStringLiteral("Pieno"), QStringLiteral("Trasparente"), QStringLiteral("Linee orizzontali"),
                         QStringLiteral("Linee verticali"), QStringLiteral("Diagonale verso il basso"),
                         QStringLiteral("Diagonale verso l'alto"), QStringLiteral("Intersecante"),
                         QStringLiteral("Diagonale Intersecante")};

// Twips of the window's design as pixels.
int PixelX(int twips) { return int(twips / TwipsPerPixelX()); }
// Example: at 15 twips per pixel, PixelX(240) is 16; the division result is truncated toward zero.
int PixelY(int twips) { return int(twips / TwipsPerPixelY()); }

}  // namespace

const QString GesIntMd::kSezione = QStringLiteral("INTERMED");

QString GesIntMd::testoIni(const QString &chiave)
{
    const QString t = LeggiIni(glFileIni, kSezione, chiave, TipoIni::Testo).trimmed();
    // A lone "~" in the ini file stands for an empty value.
    return t == QLatin1String("~") ? QString() : t;
}

GesIntMd::GesIntMd(QWidget *parent) : EntryForm(parent)
{
    setObjectName(QStringLiteral("GesIntMd"));
    setWindowTitle(QStringLiteral("STAMPA MOVIMENTI CON INTERESSI MEDI"));
    creaControlli();
}

GesIntMd::~GesIntMd() { Form_Unload(); }

GesIntMd *GesIntMd::Carica()
{
    // Built without a parent and handed to FormFiglio before Form_Load reads the tables.
    auto *w = new GesIntMd();
    FormFiglio(w);
    w->Form_Load();
    return w;
}

void GesIntMd::creaControlli()
{
    // Maximum typed length of each field, indexed by field number; only entries 10 to 21 are used
    // below.
    static const int lunghezze[kCampi + 1] = {0, 2, 2, 4, 6, 35, 3, 60, 3, 16, 2, 2, 4, 2, 2, 4, 3, 10, 3, 10, 6, 35};
    Txt.assign(kCampi + 1, nullptr);
    pctLista = new QWidget(this);
    EditorMovimento::Ospite o;
    o.finestra = this;
    o.lista = pctLista;
    o.distinte04 = &rsDistinte04_;
    o.conTrasferimento = false;
    o.nomeTitolo = QStringLiteral("Label2");
    o.nomeUscita = QStringLiteral("cmdESCI");
    o.scriviCampo = [this](int campo, const QString &testo) {
        // occupato is raised while the editor writes, so change handlers can tell programmatic
        // text from typing. The previous value is restored rather than cleared, so a write made
        // while already busy keeps the flag raised.
        const bool prima = occupato;
        occupato = true;
        Txt[size_t(campo)]->setText(testo);
        occupato = prima;
    };
    // Only fields 1, 2, 3, 4 and 6 are checked before saving.
    o.controllaCampi = [this] { return ControllaCampi({1, 2, 3, 4, 6}); };
    o.salvataggio = [this] { return controlloFinale; };
    o.chiusi = [this] { return chkClose->isChecked(); };
    // The window runs DopoScrittura after either a save or a delete.
    o.salvato = [this](bool) { DopoScrittura(); };
    o.eliminato = [this] { DopoScrittura(); };
    editor = new EditorMovimento(std::move(o));
    pctMod = editor->pctMod;
    // Txt0 is a disabled, frameless box that starts in the editor panel; SpostaTxt0 later moves it
    // between the panel and the list.
    Txt[0] = new QLineEdit(pctMod);
    Txt[0]->setObjectName(QStringLiteral("Txt0"));
    Txt[0]->setEnabled(false);
    Txt[0]->setFont(QFont(QStringLiteral("Arial")));
    Txt[0]->resize(PixelX(240), PixelY(315));
    // It lies behind the other controls: where none covers it, it must not show as a stray box.
    Txt[0]->setFrame(false);
    Txt[0]->setStyleSheet(QStringLiteral("background: transparent;"));
    editor->LbTitolo->installEventFilter(this);
    for (int i = 10; i <= kCampi; ++i) {
        Txt[size_t(i)] = new QLineEdit(pctLista);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    }
    // Fields 16, 18 and 20 get the search background colour.
    for (int i : {16, 18, 20})
        ImpostaColoreSfondo(Txt[size_t(i)], glColoreRicerca);
    // The filters: period and balances on the first line, client, company, kinds and group on
    // the second.
    constexpr int riga1 = 10, riga2 = 42;
    const auto etichetta = [this](const char *testo, int x, int y, int larghezza) {
        auto *l = new QLabel(QString::fromLatin1(testo), pctLista);
        l->setGeometry(x, y, larghezza, 24);
        return l;
    };
    struct Posto { int campo, x, y, larghezza; };
    // Fields 10-12 and 13-15 make up the start and end dates, 16-19 sit after the two Saldo
    // labels, and 20-21 hold the client code and name.
    for (const Posto &p : {Posto{10, 35, riga1, 28}, {11, 65, riga1, 28}, {12, 95, riga1, 44}, {13, 215, riga1, 28},
                           {14, 245, riga1, 28}, {15, 275, riga1, 44}, {16, 415, riga1, 40}, {17, 457, riga1, 100},
                           {18, 627, riga1, 40}, {19, 669, riga1, 100}, {20, 50, riga2, 60}, {21, 112, riga2, 250}})
        Txt[size_t(p.campo)]->setGeometry(p.x, p.y, p.larghezza, 24);
    etichetta("Dal", 5, riga1, 28);
    etichetta("al ", 192, riga1, 22);
    etichetta("Saldo", 375, riga1, 40);
    etichetta("Saldo", 587, riga1, 40);  // clear of the small box Txt(0) at rest
    etichetta("Cliente", 5, riga2, 45);
    etichetta("Ditta", 375, riga2, 35);

    // Slot 0 is the editor's company box and slot 1 the filter's; Form_Load fills both with the
    // same company list.
    cmbSoc[0] = editor->cmbSoc;
    cmbSoc[1] = new QComboBox(pctLista);
    cmbSoc[1]->setObjectName(QStringLiteral("cmbSoc1"));
    cmbSoc[1]->setGeometry(410, riga2, 200, 24);
    chkAll[0] = new QCheckBox(QStringLiteral("Movimenti"), pctLista);
    chkAll[1] = new QCheckBox(QStringLiteral("Trasferimenti"), pctLista);
    chkAll[0]->setGeometry(620, riga2, 100, 24);
    chkAll[1]->setGeometry(720, riga2, 115, 24);
    // Both kinds start checked, so a first extraction takes everything.
    for (QCheckBox *c : chkAll)
        c->setChecked(true);
    chkClose = new QCheckBox(QStringLiteral("Chiusi"), pctLista);
    chkClose->setGeometry(840, riga2, 75, 24);
    etichetta("Gruppo", 920, riga2, 50);
    lbTeam = CreaEtichettaGruppo(pctLista, this);
    lbTeam->setGeometry(972, riga2, 60, 24);

    static const char *testi[] = {"&USCITA", "&ESTRAI", "&STAMPA", "&AGGIUNGI", "&GRAFICO"};
    for (int i = 0; i < 5; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromLatin1(testi[i]), pctLista);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Buttons step 96 pixels from x 780, so the fifth starts at 1164 with its right edge at
        // 1255. That gives a minimum width of 1263.
        Command1[size_t(i)]->setGeometry(780 + 96 * i, riga1, 92, 28);
    }
    // Wide enough for the whole button row, the ones shown later included.
    setMinimumWidth(Command1[4]->geometry().right() + 8);

    TDBGrid1 = new QTableView(pctLista);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setGeometry(0, 80, 1400, 500);
    // Nine columns, one per entry of intestazioni and of RiempiGriglia's field list. The last
    // column holds dstTrasfer, which drives the row colour.
    modello = new QStandardItemModel(0, 9, TDBGrid1);
    static const char *intestazioni[] = {"PRG", "T", "DATA", "NOMINATIVO", "OPERAZIONE", "CAUSALE", "MON", "IMPORTO",
                                         "dstTrasfer"};
    for (int c = 0; c < 9; ++c)
        modello->setHorizontalHeaderItem(c, new QStandardItem(QString::fromLatin1(intestazioni[c])));
    TDBGrid1->setModel(modello);
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->installEventFilter(this);
    // The filter is installed on the viewport too, because mouse double clicks arrive there rather
    // than on the view itself.
    TDBGrid1->viewport()->installEventFilter(this);

    // Statement options panel.
    pctInterMed = new QFrame(this);
    pctInterMed->setFrameShape(QFrame::Panel);
    pctInterMed->setAutoFillBackground(true);
    pctInterMed->setGeometry(700, 20, 420, 200);
    auto *titolo = new QLabel(QStringLiteral("STAMPA INTERESSI MEDI"), pctInterMed);
    titolo->setGeometry(10, 5, 300, 20);
    (new QLabel(QStringLiteral("Interessi:"), pctInterMed))->setGeometry(10, 30, 75, 20);
    (new QLabel(QStringLiteral("Stampante"), pctInterMed))->setGeometry(10, 82, 72, 20);
    Option1[0] = new QRadioButton(QStringLiteral("Medi"), pctInterMed);
    Option1[1] = new QRadioButton(QStringLiteral("Cumulati su base annua"), pctInterMed);
    Option1[0]->setGeometry(90, 30, 80, 20);
    Option1[1]->setGeometry(180, 30, 220, 20);
    Option1[0]->setChecked(true);
    cmdInterMedB[0] = new QPushButton(QStringLiteral("&STAMPA"), pctInterMed);
    cmdInterMedB[1] = new QPushButton(QStringLiteral("&USCITA"), pctInterMed);
    cmdInterMedB[0]->setGeometry(100, 150, 95, 28);
    cmdInterMedB[1]->setGeometry(220, 150, 95, 28);
    pctInterMed->hide();

    // Chart options panel.
    pctGrafico = new QFrame(this);
    pctGrafico->setFrameShape(QFrame::Panel);
    pctGrafico->setAutoFillBackground(true);
    pctGrafico->setGeometry(700, 20, 480, 300);
    lbGrafico = new QLabel(QStringLiteral("STAMPA MOVIMENTAZIONE ANNUALE"), pctGrafico);
    lbGrafico->setObjectName(QStringLiteral("lbGrafico"));
    lbGrafico->setGeometry(10, 5, 400, 20);
    lbGrafico->installEventFilter(this);
    // The captions write a literal "&" as "&&"; a label without a buddy shows the text as it is.
    const auto didascalia = [](const QString &t) { return QString(t).replace(QStringLiteral("&&"), QStringLiteral("&")); };
    (new QLabel(didascalia(QStringLiteral("Titolo:               (&&1 = anno iniz.,  &&2=anno finale)")), pctGrafico))
        ->setGeometry(10, 28, 460, 20);
    for (int i = 0; i < 3; ++i) {
        TxtGrf[size_t(i)] = new QLineEdit(pctGrafico);
        // The third title box sits 22 pixels lower to leave room for the Utile label at y 110,
        // giving y positions of 50, 80 and 132.
        TxtGrf[size_t(i)]->setGeometry(10, 50 + 30 * i + (i == 2 ? 22 : 0), 460, 24);
    }
    (new QLabel(didascalia(QStringLiteral("Utile:                 (&&m=moneta)")), pctGrafico))->setGeometry(10, 110, 460, 20);
    (new QLabel(QStringLiteral("Stile"), pctGrafico))->setGeometry(10, 170, 60, 20);
    cbStyle = new QComboBox(pctGrafico);
    cbStyle->setGeometry(70, 170, 200, 24);
    pctBarra = new QLabel(pctGrafico);
    pctBarra->setObjectName(QStringLiteral("pctBarra"));
    pctBarra->setToolTip(QStringLiteral("Click per cambiare il colore"));
    pctBarra->setGeometry(290, 170, 60, 24);
    pctBarra->installEventFilter(this);
    (new QLabel(QStringLiteral("Stampa"), pctGrafico))->setGeometry(10, 205, 60, 20);
    cbPrinter = new QComboBox(pctGrafico);
    cbPrinter->setGeometry(70, 205, 280, 24);
    cmdGraficoB[0] = new QPushButton(QStringLiteral("&STAMPA"), pctGrafico);
    cmdGraficoB[1] = new QPushButton(QStringLiteral("&USCITA"), pctGrafico);
    cmdGraficoB[0]->setGeometry(120, 250, 95, 28);
    cmdGraficoB[1]->setGeometry(240, 250, 95, 28);
    pctGrafico->hide();

    // Index -1, sent while the box is being cleared, keeps the stored style. The sample is redrawn
    // on every change.
    connect(cbStyle, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i >= 0)
            stileRiempimento_ = i;
        DisegnaCampione();
    });
    connect(cbPrinter, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { gmStampanteGrafica = cbPrinter->itemText(i); });
    for (QCheckBox *c : chkAll)
        connect(c, &QCheckBox::clicked, this, [this, c] {
            const int i = c == chkAll[0] ? 0 : 1;
            // At least one kind always stays checked: clearing Movimenti while Trasferimenti is
            // off turns Trasferimenti back on. Every click re-extracts.
            if (!chkAll[0]->isChecked() && !chkAll[1]->isChecked())
                chkAll[size_t(1 - i)]->setChecked(true);
            PremiComando(1);
        });
    for (QComboBox *c : cmbSoc)
        connect(c, qOverload<int>(&QComboBox::activated), this, [this](int i) {
            // Re-extracts only when the selection differs from the one recorded at the last
            // extraction or focus.
            if (i != posizioneSoc_)
                PremiComando(1);
        });
    for (int i = 0; i < 2; ++i) {
        connect(cmdInterMedB[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdInterMed(i); });
        connect(cmdGraficoB[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdGrafico(i); });
    }
    // Calendar buttons and one day later / earlier for the period start (10-12) and end (13-15).
    for (int k = 0; k < 2; ++k) {
        // When k is 0 these controls serve fields 10-12 at x 132; when k is 1 they serve fields
        // 13-15 at x 312.
        const int primo = 10 + 3 * k;
        const int x = k == 0 ? 132 : 312;
        auto *calendario = new QToolButton(pctLista);
        calendario->setText(QStringLiteral(">"));
        calendario->setObjectName(QStringLiteral("cmdData_%1").arg(k));
        // Clicking these buttons does not take keyboard focus away from the date fields.
        calendario->setFocusPolicy(Qt::NoFocus);
        calendario->setGeometry(x + 10, 10, 24, 24);
        connect(calendario, &QToolButton::clicked, this, [this, calendario, primo] { editor->Calendario(calendario, primo); });
        for (int passo : {1, -1}) {
            auto *freccia = new QToolButton(pctLista);
            freccia->setArrowType(passo > 0 ? Qt::UpArrow : Qt::DownArrow);
            freccia->setObjectName(QStringLiteral("img%1%2").arg(passo > 0 ? "Up" : "Down").arg(k + 1));
            freccia->setFocusPolicy(Qt::NoFocus);
            // The up arrow sits at y 8 and the down arrow at y 22, stacked beside the calendar
            // button; passo is 1 for up and -1 for down.
            freccia->setGeometry(x + 36, passo > 0 ? 8 : 22, 16, 14);
            connect(freccia, &QToolButton::clicked, this, [this, passo, primo] { editor->ImpostaData(passo, primo); });
        }
    }
    for (QComboBox *c : cmbSoc)
        addCombo(c);
    addButton(Command1[0], true);
    for (int i = 1; i < 5; ++i)
        addButton(Command1[size_t(i)]);
    addButton(editor->cmdMOD);
    addButton(editor->cmdDEL);
    addButton(editor->cmdESCI, true);
    // The window sees the grid's keys first, Ctrl+E among them.
    addControl(TDBGrid1);
    attachFields();
}

void GesIntMd::Form_Load()
{
    glEsito = 0;
    // Opening Distinte04 reports failure through glEsito; when it is above 0 the window stops
    // loading.
    registro04::ApriDistinte04(rsDistinte04_);
    if (glEsito > 0)
        return;
    // A standalone run restores the saved position; otherwise the window opens maximized.
    if (glAvvioAutonomo)
        RipristinaPosizioneForm(this, false, 0, 0, QString());
    else
        setWindowState(windowState() | Qt::WindowMaximized);
    for (QComboBox *c : cmbSoc) {
        c->clear();
        // A blank first entry in both company boxes stands for every company.
        c->addItem(QString());
    }
    // Read errors on Societa are swallowed, leaving the boxes with only the blank entry, or with
    // the names read before the error.
    try {
        glRsAppoggio = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM Societa ORDER BY SocNome"),
                                                    dao::dbOpenSnapshot);
        while (!glRsAppoggio->Eof()) {
            const QString nome = glRsAppoggio->Fields("SocNome").Value().toString();
            for (QComboBox *c : cmbSoc)
                c->addItem(nome);
            glRsAppoggio->MoveNext();
        }
        glRsAppoggio->Close();
    } catch (...) {
    }
    // Released after both success and a swallowed error.
    glRsAppoggio.reset();

    titoli_[0] = testoIni(QStringLiteral("Titolo1"));
    // Title 1 falls back to a fixed text, while titles 2 and 3 may stay empty.
    if (titoli_[0].isEmpty())
        titoli_[0] = QStringLiteral("MOVIMENTAZIONE  ANNUALE");
    titoli_[1] = testoIni(QStringLiteral("Titolo2"));
    titoli_[2] = testoIni(QStringLiteral("Titolo3"));
    try {
        CaricaLayoutTDBGrid(TDBGrid1, QStringLiteral("GesIntMd"));
    } catch (...) {
    }
    // STAMPA, AGGIUNGI and GRAFICO stay hidden until an extraction.
    for (int i : {2, 3, 4})
        Command1[size_t(i)]->hide();
    try {
        // This table recordset with index primaria is the one InserisciSaldoIniziale seeks on; if
        // opening fails, righe_ is null.
        righe_ = glDbLavoro->OpenRecordset(QStringLiteral("WInterMedi"), dao::dbOpenTable);
        righe_->SetIndex(QStringLiteral("primaria"));
    } catch (...) {
        righe_.reset();
    }
    editor->PulisciScheda(kCampi, lbTeam);
    ChiudiPannello();
    glOpzionePeriodo = -99;
    // The chart panel is placed 240 twips left of ESTRAI and 20 twips down, and the interest panel
    // shares its x.
    pctGrafico->move(Command1[1]->x() - PixelX(240), PixelY(20));
    pctInterMed->move(pctGrafico->x(), PixelY(20));
    stileRiempimento_ = int(TestoInDouble(LeggiIni(glFileIni, kSezione, QStringLiteral("FILLSTYLE"), TipoIni::Numero).trimmed()));
    // Zero, negative values and values above 7 all become 7, so a stored style 0 is never kept.
    if (stileRiempimento_ <= 0 || stileRiempimento_ > 7)
        stileRiempimento_ = 7;
    coloreRiempimento_ = qint32(TestoInDouble(LeggiIni(glFileIni, kSezione, QStringLiteral("FILLCOLOR"), TipoIni::NumeroZero).trimmed()));
    gmStampanteGrafica = testoIni(QStringLiteral("STAMPANTE"));
    if (gmStampanteGrafica.isEmpty())
        gmStampanteGrafica = StampanteCorrente();
    RiempiStampanti();
    const int stile = stileRiempimento_;  // filling the box selects its first entry
    cbStyle->clear();
    cbStyle->addItems(kStili);
    // addItems moved the selection to 0 through the currentIndexChanged handler. This restores the
    // saved style, and the next line assigns it directly whatever signals fired.
    cbStyle->setCurrentIndex(stile);
    stileRiempimento_ = stile;
    DisegnaCampione();
}

// The group number is read from the label text; 0 means no group.
qint32 GesIntMd::gruppo() const { return ValoreNumerico(lbTeam->text().trimmed()).toInt(); }

void GesIntMd::DateComandi()
{
    dataInizio_ = registro04::GiornoDaTesto(registro04::TestoData(Txt[10], Txt[11], Txt[12]));
    dataFine_ = registro04::GiornoDaTesto(registro04::TestoData(Txt[13], Txt[14], Txt[15]));
    // A blank or unreadable end date means today.
    if (dataFine_ == 0)
        dataFine_ = registro04::GiornoOggi();
}

void GesIntMd::PremiComando(int indice)
{
    // Dates are re-read before each command, so every button acts on the fields as they are now.
    DateComandi();
    switch (indice) {
    case 0: close(); break;
    case 1: Estrai(); break;
    case 2: ApriStampa(); break;
    case 3: NuovoMovimento(); break;
    case 4: ApriGrafico(); break;
    }
}

void GesIntMd::Estrai()
{
    campoCorrente = 0;
    // The company position is recorded so the activation and focus handlers can tell whether it
    // changed.
    posizioneSoc_ = cmbSoc[1]->currentIndex();
    statements::FiltroEstrazione f;
    f.dal = dataInizio_;
    f.al = dataFine_;
    filtroCliente_ = ValoreNumerico(Txt[20]->text().trimmed()).toInt();
    f.cliente = filtroCliente_;
    f.gruppo = gruppo();
    f.ditta = cmbSoc[1]->currentText();
    f.movimenti = chkAll[0]->isChecked();
    f.trasferimenti = chkAll[1]->isChecked();
    try {
        queryLista_ = statements::EstraiMovimenti(f);
        primo_ = statements::LeggiPrimoMovimento(dataInizio_, filtroCliente_);
        ScriviSaldoIniziale();
    } catch (const dao::Error &e) {
        MsgBox(e.Description() + QStringLiteral("\nESTRAZIONE NON RIUSCITA"), vb::Critical);
    }
    // The grid is refilled even after an error, from queryLista_ as it stands.
    RiempiGriglia();
    const bool righe = modello->rowCount() > 0;
    Command1[2]->setVisible(righe);
    Command1[4]->setVisible(righe);
    // STAMPA and GRAFICO need rows, while AGGIUNGI is shown after any extraction.
    Command1[3]->setVisible(true);
}

void GesIntMd::RiempiGriglia()
{
    modello->removeRows(0, modello->rowCount());
    // Before the first extraction there is no query, so the grid stays empty.
    if (queryLista_.isEmpty())
        return;
    RecordsetPtr rs = glDbLavoro->OpenRecordset(queryLista_, dao::dbOpenSnapshot);
    static const char *campi[] = {"dstCodice", "dstPrg", "dstData", "CliRagsoc", "dstCodP", "Descrizione", "dstMoneta",
                                  "dstImporto", "dstTrasfer"};
    const QColor trasferimento(255, 224, 192);
    while (!rs->Eof()) {
        QList<QStandardItem *> riga;
        for (int c = 0; c < 9; ++c) {
            const QVariant v = rs->Fields(campi[c]).Value();
            QString t;
            // Column 2 turns the stored day number into a date and shows null as blank; column 7
            // shows the amount with two decimals.
            if (c == 2)
                t = v.isNull() ? QString() : FormattaData(dao::dateFromDayNumber(v.toDouble()));
            else if (c == 7)
                t = FormattaNumero(v.toDouble(), 2);
            else
                t = TestoDiValore(v).trimmed();
            riga << new QStandardItem(t);
        }
        // This is a string comparison: any text sorting after "0", such as "5", colours the row as
        // a transfer, while "0" and blank do not.
        if (riga[8]->text() > QLatin1String("0"))
            for (QStandardItem *i : riga)
                i->setBackground(trasferimento);
        modello->appendRow(riga);
        rs->MoveNext();
    }
    rs->Close();
}

void GesIntMd::ClickGruppo()
{
    RecordsetPtr membri;
    ::ClickGruppo(this, lbTeam->text(), filtroCliente_, membri, [this] {
        // The callback writes the chosen client with occupato raised, then re-extracts.
        occupato = true;
        Txt[20]->setText(QString::number(glCliente.CliCodice));
        Txt[21]->setText(glCliente.CliRagsoc.trimmed());
        occupato = false;
        PremiComando(1);
    });
}

void GesIntMd::ChiudiPannello()
{
    editor->Chiudi();
    SpostaTxt0(false);
}

void GesIntMd::SpostaTxt0(bool nelPannello)
{
    // Txt0 moves between the editor panel and the list, and is lowered beneath their other
    // controls.
    Txt[0]->setParent(nelPannello ? static_cast<QWidget *>(pctMod) : pctLista);
    Txt[0]->move(PixelX(8500), PixelY(nelPannello ? 770 : 0));
    Txt[0]->lower();
    Txt[0]->show();
}

bool GesIntMd::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // Label clicks act on release, while drags of the title labels start on press; handled events
    // return true and go no further.
    if (watched == lbTeam && t == QEvent::MouseButtonRelease) {
        ClickGruppo();
        return true;
    }
    if (watched == editor->LbTitolo && t == QEvent::MouseButtonPress) {
        TrascinaFinestra(pctMod);
        return true;
    }
    if (watched == lbGrafico && t == QEvent::MouseButtonPress) {
        TrascinaFinestra(pctGrafico);
        return true;
    }
    if (watched == pctBarra && t == QEvent::MouseButtonRelease) {
        ClickBarra();
        return true;
    }
    if (watched == TDBGrid1->viewport() && t == QEvent::MouseButtonDblClick) {
        // rowAt gives -1 below the last row, and DoppioClickGriglia receives that value as is.
        DoppioClickGriglia(TDBGrid1->rowAt(int(static_cast<QMouseEvent *>(event)->position().y())));
        return true;
    }
    return EntryForm::eventFilter(watched, event);
}

void GesIntMd::GotFocus(QWidget *control, bool skipped)
{
    // For field numbers above 0, the text on entry is saved in glValorePrecedente.
    if (const int i = indiceCampo(control); i > 0)
        glValorePrecedente = Txt[size_t(i)]->text();
    for (QComboBox *c : cmbSoc)
        if (control == c) {
            campoCorrente = 0;
            posizioneSoc_ = c->currentIndex();
        }
    EntryForm::GotFocus(control, skipped);
}

void GesIntMd::LostFocus(QWidget *control, bool skipped)
{
    for (QComboBox *c : cmbSoc)
        if (control == c && !skipped && c->currentIndex() != posizioneSoc_) {
            PremiComando(1);
            return;
        }
    if (indiceCampo(control) != 0)
        campoCorrente = 0;
    EntryForm::LostFocus(control, skipped);
}

void GesIntMd::KeyDown(int &keyCode, int shift)
{
    // 69 is 'E' and mask 2 is Ctrl, so Ctrl+E on the grid exports the list.
    if (keyCode == 69 && (shift & 2) && TDBGrid1->hasFocus()) {
        EsportaLista();
        return;
    }
    // Enter (13) in field 9 jumps to the editor's confirm button, and in field 21 to ESTRAI.
    // Setting keyCode to 0 stops any further handling.
    if (keyCode == 13 && (campoCorrente == 9 || campoCorrente == 21)) {
        (campoCorrente == 9 ? static_cast<QWidget *>(editor->cmdMOD) : Command1[1])->setFocus();
        keyCode = 0;
        return;
    }
    EntryForm::KeyDown(keyCode, shift);
}

void GesIntMd::Click(QAbstractButton *button)
{
    // At most one of the five buttons matches; the editor buttons are tested afterwards in the
    // same call.
    for (int i = 0; i < 5; ++i)
        if (button == Command1[size_t(i)])
            PremiComando(i);
    if (button == editor->cmdMOD)
        editor->Conferma();
    else if (button == editor->cmdDEL)
        editor->Elimina();
    else if (button == editor->cmdESCI)
        ChiudiPannello();
}

void GesIntMd::resizeEvent(QResizeEvent *event)
{
    EntryForm::resizeEvent(event);
    // The list and grid follow the window's size after the base layout has run.
    AdattaListaAllaFinestra(this, pctLista, TDBGrid1, 10760, 5260);
}

void GesIntMd::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

void GesIntMd::Form_Unload()
{
    // Runs only once: both the destructor and closeEvent call it, and the flag makes the second
    // call return.
    if (scaricato_)
        return;
    scaricato_ = true;
    ChiudiRecordset(righe_);
    ChiudiRecordset(rsDistinte04_);
    try {
        SalvaLayoutTDBGrid(TDBGrid1, QStringLiteral("GesIntMd"));
    } catch (...) {
    }
    // Outside a standalone run, unloading this window closes the program.
    if (!glAvvioAutonomo)
        ChiudiProgramma();
}
