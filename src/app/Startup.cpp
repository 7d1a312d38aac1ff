#include "app/Startup.h"

#include "app/AppVersion.h"
#include "data/SubVarnix.h"
#include "platform/Clock.h"
#include "platform/Collocazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "platform/ProgramEnd.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"
#include "shell/TastiFunzione.h"
#include "support/Aggiorna.h"
#include "support/Aggiornamenti.h"
#include "support/InfNyral.h"

#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <limits>

namespace {

Startup *gmIstanza = nullptr;

// The property of a child's frame holding the size its window was designed with.
constexpr char kDimensioneProgetto[] = "quorvanDimensioneProgetto";

std::map<int, Startup::FabbricaFinestra> &fabbriche()
{
    static std::map<int, Startup::FabbricaFinestra> f;
    return f;
}

std::map<int, Startup::ApriScheda> &schede()
{
    static std::map<int, Startup::ApriScheda> s;
    return s;
}

std::map<int, Startup::ApriFinestraArchivi> &archivi()
{
    static std::map<int, Startup::ApriFinestraArchivi> a;
    return a;
}

Startup::Servizi &serviziInstallati()
{
    static Startup::Servizi s;
    return s;
}

// The leading number of a text, as the classic Val reads it: blanks skipped, a sign, digits and
// one "."; none gives 0.
double Val(const QString &testo)
{
    QString t = testo;
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\t'));
    qsizetype fine = 0;
    if (fine < t.size() && (t[fine] == QLatin1Char('-') || t[fine] == QLatin1Char('+')))
        ++fine;
    bool punto = false;
    while (fine < t.size() && (t[fine].isDigit() || (t[fine] == QLatin1Char('.') && !punto))) {
        punto = punto || t[fine] == QLatin1Char('.');
        ++fine;
    }
    return t.left(fine).toDouble();
}

QString TestoNumero(double n)
{
    return QString::number(n, 'g', 15);
}

double TwipsX(int pixel) { return pixel * TwipsPerPixelX(); }
double TwipsY(int pixel) { return pixel * TwipsPerPixelY(); }
int PixelX(double twips) { return int(std::lround(twips / TwipsPerPixelX())); }
int PixelY(double twips) { return int(std::lround(twips / TwipsPerPixelY())); }

// Minimum height and width of the main window (twips) by entry; none for the others.
bool MinimoPerModo(int modo, qint32 &altezza, qint32 &larghezza)
{
    switch (modo) {
    case 0: case 1: case 2: case 3: altezza = 5600; larghezza = 9660; return true;
    case 4: altezza = 4780; larghezza = 12630; return true;
    case 5: altezza = 4780; larghezza = 9640; return true;
    case 6: case 7: altezza = 5530; larghezza = 4770; return true;
    default: return false;
    }
}

} // namespace

Startup::Startup(QWidget *parent) : QMainWindow(parent)
{
    gmIstanza = this;
    setObjectName(QStringLiteral("Startup"));
    setWindowTitle(QStringLiteral("QUORVAN"));

    auto *centro = new QWidget(this);
    auto *layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Picture1 = new QWidget(centro);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto *barra = new QVBoxLayout(Picture1);
    barra->setContentsMargins(4, 2, 4, 2);
    aspetta = new QLabel(Picture1);
    aspetta->setObjectName(QStringLiteral("aspetta"));
    barra->addWidget(aspetta);
    layout->addWidget(Picture1);
    mdiArea = new QMdiArea(centro);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    layout->addWidget(mdiArea, 1);
    setCentralWidget(centro);

    Mu_end = menuBar()->addAction(QStringLiteral("&Uscita"));
    Mu_end->setObjectName(QStringLiteral("Mu_end"));
    connect(Mu_end, &QAction::triggered, this, &Startup::Mu_end_Click);
    Mu_Distinte = menuBar()->addMenu(QStringLiteral("&Distinte"));
    Mu_Distinte->setObjectName(QStringLiteral("Mu_Distinte"));
    const char *voci[] = {"&Inserimento distinte", "&Gestione distinte", "&Stampa 04", "Stampa Interessi &Medi",
                          "&Ins. Saldi 04", "&Ditte", "&Banche", "&Causali"};
    for (int i = 0; i < 8; ++i) {
        QAction *a = Mu_Distinte->addAction(QString::fromUtf8(voci[i]));
        a->setObjectName(QStringLiteral("Mu_GesDis(%1)").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { Mu_GesDis_Click(i); });
        Mu_GesDis.push_back(a);
    }
    Mu_newexe = Mu_Distinte->addAction(QStringLiteral("&Verifica aggiornamenti"));
    Mu_newexe->setObjectName(QStringLiteral("Mu_newexe"));
    connect(Mu_newexe, &QAction::triggered, this, &Startup::Mu_newexe_Click);
    Mu_nuovaVersione = Mu_Distinte->addAction(QStringLiteral("&Nuova versione"));
    Mu_nuovaVersione->setObjectName(QStringLiteral("Mu_nuovaVersione"));
    connect(Mu_nuovaVersione, &QAction::triggered, this, &Startup::Mu_nuovaVersione_Click);
    // The client cards, reached from nothing else when the program runs on its own.
    Mu_Anagrafiche = menuBar()->addMenu(QStringLiteral("&Anagrafiche"));
    Mu_Anagrafiche->setObjectName(QStringLiteral("Mu_Anagrafiche"));
    const char *schede[] = {"Scheda &cliente", "Scheda cliente (&seconda versione)"};
    for (int i = 0; i < 2; ++i) {
        QAction *a = Mu_Anagrafiche->addAction(QString::fromUtf8(schede[i]));
        a->setObjectName(QStringLiteral("Mu_Schede(%1)").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { Mu_Anagrafiche_Click(i); });
        Mu_Schede.push_back(a);
    }
    // The tables and windows that, in the family, companion programs open.
    Mu_Archivi = menuBar()->addMenu(QStringLiteral("A&rchivi"));
    Mu_Archivi->setObjectName(QStringLiteral("Mu_Archivi"));
    const char *tabelle[] = {"&Movimenti", "9) &Interventi", "&Causali movimenti", "Tipi &telefono",
                             "Tipi c&ollegamento"};
    for (int i = 0; i < 5; ++i) {
        QAction *a = Mu_Archivi->addAction(QString::fromUtf8(tabelle[i]));
        a->setObjectName(QStringLiteral("Mu_Tabelle(%1)").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { Mu_Archivi_Click(i); });
        Mu_Tabelle.push_back(a);
    }

    connect(mdiArea, &QMdiArea::subWindowActivated, this, &Startup::TitoloDelFiglio);

    FormCaricato(this);
    ImpostaChiudiProgramma(ChiusuraProgramma);
    ImpostaOspiteFigli([this](QWidget *w) { AccogliFiglio(w); });
    InstallaTastiFunzione();
}

Startup::~Startup()
{
    // The area deactivates its children as it goes, after this window's own members.
    disconnect(mdiArea, nullptr, this, nullptr);
    if (gmIstanza == this) {
        gmIstanza = nullptr;
        ImpostaOspiteFigli({});
    }
}

Startup *Startup::istanza() { return gmIstanza; }

void Startup::RegistraFinestra(int indice, FabbricaFinestra crea) { fabbriche()[indice] = std::move(crea); }
void Startup::RegistraScheda(int indice, ApriScheda apri) { schede()[indice] = std::move(apri); }
void Startup::RegistraArchivio(int indice, ApriFinestraArchivi apri) { archivi()[indice] = std::move(apri); }

void Startup::Mu_Anagrafiche_Click(int Index)
{
    const auto it = schede().find(Index);
    if (it == schede().end() || !it->second)
        return;
    glCliente.CliCodice = 0;
    it->second(this);
    glEsito = 0;
}
void Startup::Mu_Archivi_Click(int Index)
{
    const auto it = archivi().find(Index);
    if (it == archivi().end() || !it->second)
        return;
    // Opened from the menu, a window starts on nothing chosen.
    glEsito = 0;
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    it->second(this);
    glEsito = 0;
}
void Startup::CancellaFinestre()
{
    fabbriche().clear();
    schede().clear();
    archivi().clear();
}
void Startup::ImpostaServizi(Servizi servizi) { serviziInstallati() = std::move(servizi); }
const Startup::Servizi &Startup::servizi() { return serviziInstallati(); }

QWidget *Startup::finestra(int indice) const
{
    const auto it = finestre_.find(indice);
    return it == finestre_.end() ? nullptr : it->second.data();
}

void Startup::LeggiParametriAvvio()
{
    if (!ParametriAvvio.contains(QLatin1Char('|'))) {
        glOperatore = QStringLiteral("YYY");
        ParametriAvvio = QStringLiteral("9");
        glAvvioAutonomo = true;
    } else {
        const qsizetype barra = ParametriAvvio.indexOf(QLatin1Char('|'));
        glOperatore = ParametriAvvio.left(barra);
        ParametriAvvio = ParametriAvvio.mid(barra + 1).trimmed();
        glAvvioAutonomo = false;
    }
    glOperatore = glOperatore.toUpper();

    // Mode: a value outside 16 bits counts as no entry.
    qsizetype barra = ParametriAvvio.indexOf(QLatin1Char('|'));
    const double modo = std::round(Val(barra < 0 ? ParametriAvvio : ParametriAvvio.left(barra).trimmed()));
    ModoAvvio = modo < -32768 || modo > 32767 ? 9 : int(modo);
    ParametriAvvio = barra < 0 ? QString() : ParametriAvvio.mid(barra + 1).trimmed();

    // Left, then top: a field before the next "|", else the leading number of the rest. A value
    // outside 32 bits counts as absent.
    for (qint32 *posizione : {&PosXAvvio, &PosYAvvio}) {
        QString campo;
        barra = ParametriAvvio.indexOf(QLatin1Char('|'));
        if (barra >= 0) {
            campo = ParametriAvvio.left(barra).trimmed();
            ParametriAvvio = ParametriAvvio.mid(barra + 1).trimmed();
        } else {
            campo = TestoNumero(Val(ParametriAvvio));
            ParametriAvvio.clear();
        }
        if (const auto n = NumeroDaTesto(campo)) {
            const double v = std::round(*n);
            if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
                *posizione = qint32(v);
        }
    }
}

bool Startup::MDIForm_Initialize(const QString &rigaComando)
{
    glAvvioAutonomo = false;
    ParametriAvvio = rigaComando;
    ParametriAvvio.remove(QLatin1Char('"'));
    LeggiParametriAvvio();
    if (glOperatore.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Mancano i parametri"), vb::OKOnly);
        ProgramEnd::termina(0);
        return false;
    }
    if (ModoAvvio < 0) {
        glAvvioAutonomo = true;
        ModoAvvio = 9;
    }
    MostraDiagnostica = glAvvioAutonomo && glOperatore != QLatin1String("YYY") && glOperatore != QLatin1String("XXX");

    glNomeDbOperativo = QStringLiteral("DatiKZ.mdb");
    glNomeDbVisite = QStringLiteral("VisiteKZ.mdb");
    glNomeDbIndici = QStringLiteral("IndiciKZ.mdb");
    glNomeDbLavoro = QStringLiteral("WorkKZ.mdb");
    PrimaAttivazione = true;
    IniMancante = false;

    const qint32 schermoL = LarghezzaSchermo();
    glLarghezzaSchermo = schermoL + 120;
    glAltezzaSchermo = AltezzaSchermo() + 120;
    if (PosXAvvio == 0 && schermoL >= 13001)
        PosXAvvio = (glLarghezzaSchermo - schermoL) / 2;
    if (PosYAvvio == 0 && schermoL >= 13001)
        PosYAvvio = qint32(std::lround(glAltezzaSchermo * 0.07));

    const QString eseguibile = Paths::nomeEseguibile();
    const QString prodotto = QString::fromLatin1(kNomeProdotto);
    const QString programma = Paths::cartellaProgramma();
    const QString windows = LeggiCartellaWindows();
    const QString candidati[] = {
        programma + eseguibile + QStringLiteral(".ini"),
        programma + prodotto + QStringLiteral(".ini"),
        programma + prodotto + QStringLiteral("11.ini"),
        windows + eseguibile + QStringLiteral(".ini"),
        windows + prodotto + QStringLiteral(".ini"),
    };
    glFileIni.clear();
    for (const QString &c : candidati)
        if (QFileInfo(c).isFile()) {
            glFileIni = c;
            break;
        }
    if (glFileIni.isEmpty()) {
        glFileIni = candidati[4];
        glMessaggio = QStringLiteral("File di configurazione inesistente");
        glRisposta = MsgBox(glMessaggio, vb::Critical | vb::OKOnly, eseguibile.toUpper() + QStringLiteral(" -ERRORE"));
        IniMancante = true;
    }
    if (MostraDiagnostica)
        MsgBox(QStringLiteral("file INI>") + glFileIni + QStringLiteral("< "), vb::OKOnly);

    glDataOggi = FormattaData(Clock::oggi());
    if (servizi().verificaPDFCreator)
        servizi().verificaPDFCreator();
    return true;
}

bool Startup::MDIForm_Load()
{
    if (MostraDiagnostica)
        MsgBox(QStringLiteral("non OK>") + (IniMancante ? QStringLiteral("True") : QStringLiteral("False")) +
                   QStringLiteral("< "), vb::OKOnly);
    if (IniMancante) {
        if (servizi().informazioni) {
            servizi().informazioni();
        } else {
            InfNyral informazioni(this);
            EseguiModale(&informazioni, this);
        }
        ProgramEnd::termina(0);
        return false;
    }
    QDir::setCurrent(Paths::cartellaProgramma());
    if (!glAvvioAutonomo) {
        Mu_end->setVisible(false);
        Mu_Distinte->menuAction()->setVisible(false);
        Mu_Anagrafiche->menuAction()->setVisible(false);
        Mu_Archivi->menuAction()->setVisible(false);
    }

    // The window's own size: most of the screen, as the function windows need room.
    if (const QScreen *schermo = screen())
        resize(schermo->availableGeometry().size() * 9 / 10);
    const qint32 larghezza = qint32(TwipsX(frameGeometry().width()));
    const qint32 altezza = qint32(TwipsY(frameGeometry().height()));
    if (PosXAvvio + larghezza > glLarghezzaSchermo)
        PosXAvvio = glLarghezzaSchermo - larghezza;
    if (PosYAvvio + altezza > glAltezzaSchermo)
        PosYAvvio = glAltezzaSchermo - altezza;
    move(PixelX(PosXAvvio), PixelY(PosYAvvio));

    glStringaConnessione = QStringLiteral("Access 2000;");
    gmAttesaFile = 1;
    glUtenteWindows = LeggiUtenteWindows().left(5);
    LeggiPercorsiBase();
    if (MostraDiagnostica)
        MsgBox(QStringLiteral("file INIsvr>") + glFileIniComune + QStringLiteral("< "), vb::OKOnly);
    LeggiParametri();
    TitoloPrincipale = QStringLiteral("(") + glOperatore + QStringLiteral(")");
    setWindowTitle(TitoloPrincipale);

    ApriDatabase(aspetta);
    if (!glApertoDbOperativo) {
        ProgramEnd::termina(0);
        return false;
    }
    QCoreApplication::processEvents();

    if (Val(LeggiIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("GesStampe"), TipoIni::Testo)) == 0 &&
        servizi().apriMotoreStampa && !servizi().apriMotoreStampa())
        MsgBox(QStringLiteral("ERRORE NELLA GESTIONE STAMPE"), vb::OKOnly);
    QCoreApplication::processEvents();

    if (servizi().precaricaListaCli)
        servizi().precaricaListaCli();

    const QString colore = LeggiIni(glFileIni, QStringLiteral("SFONDO"), QStringLiteral("colore"), TipoIni::Testo).trimmed();
    if (colore != QLatin1String("~")) {
        bool ok = false;
        const qint64 valore = colore.toLongLong(&ok);
        // Red in the low byte, as the settings store colours; a value that is no whole number is ignored.
        if (ok)
            mdiArea->setBackground(QColor(int(valore & 0xFF), int((valore >> 8) & 0xFF), int((valore >> 16) & 0xFF)));
    }
    glImmagineSfondo = LeggiIni(glFileIni, QStringLiteral("SFONDO"), QStringLiteral("image"), TipoIni::Testo);
    if (glImmagineSfondo != QLatin1String("~") && QFileInfo(glImmagineSfondo).isFile()) {
        QPixmap immagine;
        if (immagine.load(glImmagineSfondo)) {
            mdiArea->setBackground(immagine);
        } else {
            glRisposta = MsgBox(glImmagineSfondo, vb::OKOnly, QStringLiteral("IMMAGINE DI SFONDO NON APPLICABILE"));
            glImmagineSfondo.clear();
            ScriviIni(glFileIni, QStringLiteral("SFONDO"), QStringLiteral("image"), QString());
        }
    }
    // The progress of the start-up is over.
    aspetta->clear();
    Picture1->hide();
    return true;
}

void Startup::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FuocoNelSuoFiglio();
        QMetaObject::invokeMethod(this, &Startup::AttivazioneDifferita, Qt::QueuedConnection);
    }
}

// A panel hidden while another top-level window (a print preview) had the keyboard leaves its
// hidden button as this window's focus; coming back, the focus would move on along the whole
// window's chain, into another child window, which then comes to the front. It moves on inside
// the child that held it instead, as it does when the panel hides under the user's eyes. This
// runs before the activation hands the focus back.
void Startup::FuocoNelSuoFiglio()
{
    QWidget *nascosto = focusWidget();
    if (!nascosto || nascosto->isVisible())
        return;
    QWidget *cornice = nascosto->parentWidget();
    while (cornice && !qobject_cast<QMdiSubWindow *>(cornice))
        cornice = cornice->parentWidget();
    QWidget *figlio = cornice ? static_cast<QMdiSubWindow *>(cornice)->widget() : nullptr;
    if (!figlio || !cornice->isVisible())
        return;
    for (QWidget *w = nascosto->nextInFocusChain(); w && w != nascosto; w = w->nextInFocusChain()) {
        if (figlio->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void Startup::AttivazioneDifferita()
{
    // A modal lookup closing gives the activation back inside its own loop, before its caller has
    // read the choice it left (the current client): the activation waits for the caller.
    if (ModaliInCorso() > 0) {
        QTimer::singleShot(20, this, &Startup::AttivazioneDifferita);
        return;
    }
    if (isActiveWindow())
        MDIForm_Activate();
}

void Startup::MDIForm_Activate()
{
    glProceduraAttiva = 70;
    glApertoColoriGrp = false;
    glCliente.CliCodice = 0;
    if (PrimaAttivazione) {
        PrimaAttivazione = false;
        Mu_GesDis_Click(ModoAvvio);
    }
}

QWidget *Startup::CaricaFinestra(int indice)
{
    if (QWidget *w = finestra(indice))
        return w;
    const auto it = fabbriche().find(indice);
    if (it == fabbriche().end() || !it->second)
        return nullptr;
    glEsito = 0;
    QWidget *w = it->second();
    if (!w)
        return nullptr;
    FormCaricato(w);
    finestre_[indice] = w;
    // Every entry but the yearly balances opens inside the main window (most windows have put
    // themselves there before their load).
    if (indice != 4)
        AccogliFiglio(w);
    return w;
}

void Startup::AccogliFiglio(QWidget *w)
{
    if (qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return;
    // The size the window was made with, else what its layout asks for, else the whole area.
    const QSize progetto = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    QMdiSubWindow *sub = mdiArea->addSubWindow(w);
    const QSize area = mdiArea->viewport()->size();
    QSize esterno = progetto.isValid() && !progetto.isEmpty() ? progetto.grownBy(sub->contentsMargins()) : area;
    // What the main window makes room for when it shows the child.
    sub->setProperty(kDimensioneProgetto, esterno);
    if (!area.isEmpty())
        esterno = esterno.boundedTo(area);
    sub->setGeometry(QRect(QPoint(0, 0), esterno.expandedTo(sub->minimumSizeHint())));
}

void Startup::FiglioNellArea(QMdiSubWindow *sub)
{
    // The main window grows (within the screen) to take the child at the size it was designed
    // with, and at least its own least size or that of the panels laid out inside it ...
    QSize minimo = sub->minimumSizeHint().expandedTo(sub->minimumSize()).expandedTo(
        sub->property(kDimensioneProgetto).toSize());
    if (QWidget *w = sub->widget()) {
        QSize contenuto = w->minimumSizeHint().expandedTo(w->minimumSize());
        for (const QWidget *pannello : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (pannello->layout() && pannello->isVisibleTo(w))
                contenuto = contenuto.expandedTo(pannello->minimumSizeHint() + QSize(pannello->x(), pannello->y()));
        minimo = minimo.expandedTo(contenuto.grownBy(sub->contentsMargins()));
    }
    QSize area = mdiArea->viewport()->size();
    if (!isMaximized() && !isMinimized() && (minimo.width() > area.width() || minimo.height() > area.height())) {
        resize(size() + (minimo - area).expandedTo(QSize(0, 0)));
        TieniNelloSchermo();
        area = mdiArea->viewport()->size();
    }
    // ... and a child in its normal state lies whole inside the area.
    if (sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        return;
    const QSize progetto = sub->property(kDimensioneProgetto).toSize();
    QRect r = sub->geometry();
    if (progetto.isValid())
        r.setSize(r.size().expandedTo(progetto));
    r = DentroArea(r, QRect(QPoint(0, 0), area), sub->minimumSizeHint());
    sub->setGeometry(r);
}

void Startup::TieniNelloSchermo()
{
    TieniIntera(this);
}

void Startup::MostraFiglio(int indice, QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        w->show();
        sub->show();
        mdiArea->setActiveSubWindow(sub);
        FiglioNellArea(sub);
    } else {
        w->show();
        w->activateWindow();
    }
}

void Startup::Mu_GesDis_Click(int Index)
{
    const Qt::WindowState stato = glAvvioAutonomo ? Qt::WindowNoState : Qt::WindowMaximized;
    glCliente.CliCodice = 0;
    ModoAvvio = Index;
    if (Index >= 0 && Index <= 4) {
        setWindowState(stato);
        // The entry's least size of the main window, as its resize keeps it.
        ImponiMinimoPrincipale();
        if (QWidget *w = CaricaFinestra(Index)) {
            if (glEsito == 0) {
                MostraFiglio(Index, w);
            } else {
                // The window has told the user why; it is loaded afresh at the next choice.
                finestre_.erase(Index);
                ScaricaForm(w);
            }
        }
    } else if (Index >= 5 && Index <= 7) {
        if (glAvvioAutonomo)
            setWindowTitle(TitoloTabella(Index));
        if (QWidget *w = CaricaFinestra(Index)) {
            DimensionaFiglio(w);
            MostraFiglio(Index, w);
            setWindowState(Qt::WindowNoState);
            MDIForm_Resize();
        }
    } else if (Index != 9) {
        glAvvioAutonomo = false;
    }
    glEsito = 0;
}

QString Startup::TitoloTabella(int indice)
{
    static const char *titoli[] = {"GESTIONE DITTE PER LE DISTINTE", "GESTIONE BANCHE PER LE DISTINTE",
                                   "GESTIONE CAUSALI PER LE DISTINTE"};
    return indice >= 5 && indice <= 7 ? QString::fromLatin1(titoli[indice - 5]) : QString();
}

void Startup::TitoloDelFiglio(QMdiSubWindow *sub)
{
    // A table window's caption stays with that window: any other child, or none, brings back the
    // main window's own.
    QString titolo = TitoloPrincipale;
    if (glAvvioAutonomo && sub)
        for (const auto &[indice, finestra] : finestre_)
            if (finestra && finestra == sub->widget() && !TitoloTabella(indice).isEmpty())
                titolo = TitoloTabella(indice);
    if (!titolo.isEmpty() && !windowTitle().startsWith(titolo + QStringLiteral(" - [")))
        setWindowTitle(titolo);
}

void Startup::DimensionaFiglio(QWidget *Frm)
{
    if (!FormRidimensionabile(Frm))
        return;
    const GeometriaForm g = LeggiGeometria(Frm);
    LarghezzaPrincipale = qint32(Val(LeggiIni(glFileIni, NomeForm(Frm), QStringLiteral("DIMX"), TipoIni::Testo)));
    if (LarghezzaPrincipale == 0)
        LarghezzaPrincipale = g.width;
    else if (LarghezzaPrincipale > LarghezzaSchermo())
        LarghezzaPrincipale = LarghezzaSchermo();
    AltezzaPrincipale = qint32(Val(LeggiIni(glFileIni, NomeForm(Frm), QStringLiteral("DIMY"), TipoIni::Testo)));
    if (AltezzaPrincipale == 0)
        AltezzaPrincipale = g.height;
    else if (AltezzaPrincipale > AltezzaSchermo())
        AltezzaPrincipale = AltezzaSchermo();
    // The stored sizes are outer ones, as the table windows read them when they close. A table
    // window is small: it never makes the main window smaller than it is, or the next window would
    // open cramped in it.
    const QSize bordi = frameGeometry().size() - size();
    resize((QSize(PixelX(LarghezzaPrincipale), PixelY(AltezzaPrincipale)) - bordi).expandedTo(size()));
    TieniNelloSchermo();
}

void Startup::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

void Startup::MDIForm_Resize()
{
    if (isMinimized())
        return;
    QMdiSubWindow *attiva = mdiArea->activeSubWindow();
    if (isMaximized()) {
        if (attiva)
            attiva->showMaximized();
        return;
    }
    ImponiMinimoPrincipale();
    if (ModoAvvio == 9 || !attiva || !attiva->widget())
        return;
    attiva->showNormal();
    attiva->move(0, 0);
    QWidget *figlio = attiva->widget();
    if (FormRidimensionabile(figlio))
        attiva->resize(mdiArea->viewport()->size());
    if (ModoAvvio >= 5 && ModoAvvio <= 7) {
        const QSize interno = figlio->size();
        if (QWidget *uscita = figlio->findChild<QWidget *>(QStringLiteral("Command1")))
            uscita->setGeometry(0, interno.height() - PixelY(350), interno.width(), uscita->height());
        if (QWidget *griglia = figlio->findChild<QWidget *>(QStringLiteral("TDBGrid2")))
            griglia->setGeometry(0, 0, interno.width(), interno.height() - PixelY(370));
    }
}

void Startup::ImponiMinimoPrincipale()
{
    qint32 altezzaMinima = 0, larghezzaMinima = 0;
    if (isMaximized() || isMinimized() || !MinimoPerModo(ModoAvvio, altezzaMinima, larghezzaMinima))
        return;
    const int h = PixelY(altezzaMinima), w = PixelX(larghezzaMinima);
    const QSize prima = size();
    if (frameGeometry().height() < h)
        resize(width(), height() + h - frameGeometry().height());
    if (frameGeometry().width() < w)
        resize(width() + w - frameGeometry().width(), height());
    if (size() != prima)
        TieniNelloSchermo();
}

void Startup::Mu_end_Click()
{
    ChiudiProgramma();
}

void Startup::Mu_newexe_Click()
{
    if (servizi().paginaProva)
        servizi().paginaProva();
}

void Startup::Mu_nuovaVersione_Click()
{
    if (servizi().nuovaVersione) {
        servizi().nuovaVersione();
        return;
    }
    // Asked for by the user: no reminder day holds it back.
    Aggiorna controllo(this);
    controllo.AgInforma = 1;
    controllo.Form_Load();
    if (gmEsitoAggiornamento != -2)
        EseguiModale(&controllo, this);
}

void Startup::closeEvent(QCloseEvent *event)
{
    glEsito = 0;
    ChiudiProgramma();
    if (glEsito == 1)
        event->ignore();
    else
        event->accept();
}

QString RigaComando(const QStringList &argomenti)
{
    return argomenti.mid(1).join(QLatin1Char(' '));
}

namespace {

// Runs its action once, right after the window's first paint: the window system shows a window
// some time after show(), and what runs before that paint delays it. A window that is never
// painted (started minimised) has the action run after a while all the same.
class DopoPittura : public QObject {
public:
    DopoPittura(QWidget *finestra, std::function<void()> azione) : QObject(finestra), azione_(std::move(azione))
    {
        QWindow *w = finestra->windowHandle();
        if (!w || w->isExposed()) {
            esegui();
            return;
        }
        w->installEventFilter(this);
        QTimer::singleShot(kAttesaMassimaMs, this, [this] { esegui(); });
    }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        // The expose is handled (the window painted) when the posted call runs.
        if (evento->type() == QEvent::Expose && static_cast<QWindow *>(oggetto)->isExposed())
            esegui();
        return false;
    }

private:
    void esegui()
    {
        if (!azione_)
            return;
        QTimer::singleShot(0, parent(), std::exchange(azione_, nullptr));
        deleteLater();
    }
    static constexpr int kAttesaMassimaMs = 3000;
    std::function<void()> azione_;
};

void DopoPrimaPittura(QWidget *finestra, std::function<void()> azione)
{
    new DopoPittura(finestra, std::move(azione));
}

} // namespace

Startup *AvviaProgramma(const QString &rigaComando)
{
    InstallaFinestreMenu();
    auto *principale = new Startup;
    principale->setAttribute(Qt::WA_DeleteOnClose);
    if (!principale->MDIForm_Initialize(rigaComando) || !principale->MDIForm_Load()) {
        delete principale;
        return nullptr;
    }
    principale->show();
    principale->activateWindow();
    // Checked once the window is there and painted: start-up does not wait for it, a write does.
    DopoPrimaPittura(principale, [] { ControllaDatabase(); });
    return principale;
}
