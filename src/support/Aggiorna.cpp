/*
 * Runs the update-check dialog. The constructor builds every panel hidden, with sizes given in
 * twips and converted to pixels. Form_Load then runs the whole check: it reads the versions page
 * over https, possibly reads a second page named in the settings, and shows the error, up-to-date
 * or new-version panel. Form_Load and its helpers fill the shared state (testoPagina,
 * chiaveProgramma, versioneInUso, cartellaSito, the list addresses), which the button and mouse
 * handlers read later, so Form_Load must run before the dialog is used. On the new-version panel,
 * a list entry can be downloaded through the browser, while the update button fetches, verifies
 * and starts the update program and then ends this program.
 */
#include "support/Aggiorna.h"

#include "dao/DaoTypes.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"
#include "support/Aggiornamenti.h"
#include "support/FirmaAggiornamento.h"
#include "support/XDelUrlCache.h"
#include "support/XXIpPublic.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {
// Default page path on the site; SecondaLettura also compares the settings against it to tell
// whether they name a different page.
const QString kPaginaVersioni = QStringLiteral("Aggiornamenti/Versioni.htm");
const QString kSitoPredefinito = QStringLiteral("www.nyral.it");
const QString kFileAggiornamento = QStringLiteral("NyralSWAgg.exe");
const QString kSezioneAggiorna = QStringLiteral("AGGIORNA");
// Every geometry value in this file is in twips and reaches the widgets only through pxA and pyA.
constexpr qint32 kLarghezzaFinestra = 8400;
constexpr qint32 kTopPannelli = 1120;
constexpr qint32 kTopElenco = 480;     // the list panel inside the new-version panel
constexpr qint32 kTopEtichetta = 300;  // the first list label inside the list panel
constexpr qint32 kAltezzaEtichetta = 255;
constexpr qint32 kAltezzaRicorda = 900;
// Cap on list entries; indirizziElenco has 11 slots because slot 0 is never used, so entries
// occupy slots 1 to 10.
constexpr int kMassimoElenco = 10;
const QString kNavy = QStringLiteral("color: rgb(0, 0, 128);");
const QString kRosso = QStringLiteral("color: rgb(255, 0, 0);");

int pxA(qint32 twips) { return PixelDaTwipsX(twips); }
int pyA(qint32 twips) { return PixelDaTwipsY(twips); }

void PosizionaA(QWidget *w, qint32 left, qint32 top, qint32 width, qint32 height)
{
    w->setGeometry(pxA(left), pyA(top), pxA(width), pyA(height));
}

// The label is created with genitore as its Qt parent, which owns and deletes it.
QLabel *EtichettaA(QWidget *genitore, const QString &nome, const QString &testo = QString())
{
    auto *l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    // Texts of the versions page are shown as they stand, never as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A path on the site: relative, no scheme, no step up.
bool PercorsoSulSito(const QString &p)
{
    static const QRegularExpression schema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (p.trimmed().isEmpty() || schema.match(p).hasMatch() || p.startsWith(QLatin1Char('/')) ||
        p.startsWith(QLatin1Char('\\')))
        return false;
    // Both slash kinds are split so that "a\..\b" is caught as well as "a/../b"; a name merely
    // containing "..", such as "a..b", still passes.
    static const QRegularExpression separatori(QStringLiteral("[/\\\\]"));
    return !p.split(separatori).contains(QStringLiteral(".."));
}

// A plain file name (or part of one): no folder in it.
bool NomeSemplice(const QString &n)
{
    // An empty name passes here; callers that need a non-empty field check it themselves.
    return !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) && n != QLatin1String(".") &&
           n != QLatin1String("..");
}

// The value of an entry: from the character after the first Separatore at or after Da up to the
// next "</P>" (the page's end when there is none).
QString ValoreVoce(const QString &pagina, qsizetype da, QChar separatore, qsizetype *inizio = nullptr)
{
    // With no separator after da, primo is the page's size and the value is empty. Example: from
    // the key in "K=3.4.5#x.htm</P>" the value is "3.4.5#x.htm".
    const qsizetype s = pagina.indexOf(separatore, da);
    const qsizetype primo = s < 0 ? pagina.size() : s + 1;
    if (inizio)
        *inizio = primo;
    const qsizetype fine = pagina.indexOf(QLatin1String("</P>"), primo);
    return pagina.mid(primo, fine < 0 ? -1 : fine - primo);
}

qint32 NumeroVersione(const QStringList &parti)
{
    // Missing or non-numeric parts count as 0: "3.4.5" gives 30405 and "3.4" gives 30400. A part
    // above 99 spills into the next field, so "1.100.0" gives 20000.
    const auto parte = [&](int i) { return i < parti.size() ? parti.at(i).trimmed().toInt() : 0; };
    return parte(0) * 10000 + parte(1) * 100 + parte(2);
}

// The three numbers of a version, each with at least two digits: 15.1.22 gives "15.01.22".
QString TestoVersione(qint32 numero)
{
    // Inverse of NumeroVersione for parts up to 99: 30405 gives "03.04.05".
    const auto dueCifre = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return dueCifre(numero / 10000) + QLatin1Char('.') + dueCifre(numero / 100 % 100) + QLatin1Char('.') +
           dueCifre(numero % 100);
}

// Today as a day number, the same scale as the stored reminder day and the entry dates compared in
// NuovaVersione.
qint32 OggiA() { return qint32(dao::dayNumber(Clock::oggi())); }

QString TestoPagina(const QByteArray &corpo)
{
    // The body is tried as UTF-8 first; on any invalid sequence the same bytes go to DaCp1252
    // instead.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString testo = utf8.decode(corpo);
    return utf8.hasError() ? DaCp1252(corpo) : testo;
}
} // namespace

// Only widgets are built here; nothing is read from the settings or the network until Form_Load.
Aggiorna::Aggiorna(QWidget *parent) : QDialog(parent), cartellaProgramma(Paths::cartellaProgramma())
{
    setObjectName(QStringLiteral("Aggiorna"));
    setWindowTitle(QStringLiteral("NUOVA VERSIONE"));
    resize(pxA(kLarghezzaFinestra), pyA(4000));

    lbDescr = {EtichettaA(this, QStringLiteral("lbDescr(0)"), QStringLiteral("      Versione attuale in uso:")),
               EtichettaA(this, QStringLiteral("lbDescr(1)"), QStringLiteral("      Versione aggiornata     :"))};
    lbVersion = {EtichettaA(this, QStringLiteral("lbVersion(0)")), EtichettaA(this, QStringLiteral("lbVersion(1)"))};
    for (int i = 0; i < 2; ++i) {
        // The two rows sit 360 twips apart: tops 120 and 480.
        PosizionaA(lbDescr[size_t(i)], 0, 120 + i * 360, 2900, 300);
        PosizionaA(lbVersion[size_t(i)], 2950, 120 + i * 360, 1700, 300);
    }
    lbExe = EtichettaA(this, QStringLiteral("lbExe"));
    PosizionaA(lbExe, 5400, 120, 2900, 660);
    QFont grassetto = lbExe->font();
    grassetto.setBold(true);
    lbExe->setFont(grassetto);

    // Picture1 has four slots, but the loop below creates only the three top-level panels; slot 3
    // is the list panel, nested inside panel 0.
    Picture1.resize(4);
    lbMess.resize(5);
    cmdOK.resize(3);
    cmdAggiorna.resize(2);
    for (int i = 0; i < 3; ++i) {
        Picture1[size_t(i)] = new QWidget(this);
        Picture1[size_t(i)]->setObjectName(QStringLiteral("Picture1(%1)").arg(i));
        // The three panels share one place; the outcome of the check decides which one is shown.
        PosizionaA(Picture1[size_t(i)], 0, kTopPannelli, kLarghezzaFinestra, 1700);
        Picture1[size_t(i)]->hide();
    }
    const auto pulsante = [](QWidget *genitore, const QString &testo, const QString &nome) {
        auto *b = new QPushButton(testo, genitore);
        b->setObjectName(nome);
        return b;
    };

    // Error panel.
    lbMess[3] = EtichettaA(Picture1[2], QStringLiteral("lbMess(3)"), QStringLiteral("Impossibile verificare nuovi aggiornamenti"));
    PosizionaA(lbMess[3], 120, 60, 8160, 300);
    lbMessErr = EtichettaA(Picture1[2], QStringLiteral("lbMessErr"));
    lbMessErr->setStyleSheet(kRosso);
    lbMessErr->setWordWrap(true);
    PosizionaA(lbMessErr, 120, 420, 8160, 600);
    cmdOK[1] = pulsante(Picture1[2], QStringLiteral("&USCITA"), QStringLiteral("cmdOK(1)"));
    PosizionaA(cmdOK[1], 3315, 1100, 1770, 375);

    // Up-to-date panel.
    lbMess[0] = EtichettaA(Picture1[1], QStringLiteral("lbMess(0)"), QStringLiteral("La versione in uso è la più aggiornata"));
    PosizionaA(lbMess[0], 120, 60, 8160, 300);
    cmdOK[0] = pulsante(Picture1[1], QStringLiteral("&USCITA"), QStringLiteral("cmdOK(0)"));
    PosizionaA(cmdOK[0], 3315, 480, 1770, 375);

    // New-version panel.
    lbMess[1] = EtichettaA(Picture1[0], QStringLiteral("lbMess(1)"), QStringLiteral(" Esiste una nuova versione del programma"));
    PosizionaA(lbMess[1], 0, 60, 4500, 300);
    cmdAggiorna[0] = pulsante(Picture1[0], QStringLiteral("&VAI AL SITO"), QStringLiteral("cmdAggiorna(0)"));
    PosizionaA(cmdAggiorna[0], 4560, 15, 1800, 375);
    cmdOK[2] = pulsante(Picture1[0], QStringLiteral("&USCITA"), QStringLiteral("cmdOK(2)"));
    PosizionaA(cmdOK[2], 6420, 15, 1800, 375);
    Picture1[3] = new QWidget(Picture1[0]);
    Picture1[3]->setObjectName(QStringLiteral("Picture1(3)"));
    PosizionaA(Picture1[3], 0, kTopElenco, kLarghezzaFinestra, 1200);
    Label1 = EtichettaA(Picture1[3], QStringLiteral("Label1"), QStringLiteral("Elenco aggiornamenti disponibili"));
    PosizionaA(Label1, 120, 0, 8160, 270);
    // lbAgg[0] stays hidden as a template whose font is copied to each entry, so list indexes
    // start at 1, matching indirizziElenco.
    lbAgg.push_back(EtichettaA(Picture1[3], QStringLiteral("lbAgg(0)")));
    PosizionaA(lbAgg[0], 120, kTopEtichetta, 8160, kAltezzaEtichetta);
    lbAgg[0]->setStyleSheet(kNavy);
    lbAgg[0]->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lbAgg[0]->hide();
    cmdAggiorna[1] = pulsante(Picture1[0], QStringLiteral("&AGGIORNA"), QStringLiteral("cmdAggiorna(1)"));
    PosizionaA(cmdAggiorna[1], 6420, 1000, 1800, 375);
    cmdAggiorna[1]->hide();

    // The reminder panel lives inside the new-version panel and is shown only for the automatic
    // check (AgInforma 0).
    pctRicorda = new QWidget(Picture1[0]);
    pctRicorda->setObjectName(QStringLiteral("pctRicorda"));
    PosizionaA(pctRicorda, 0, 1500, kLarghezzaFinestra, kAltezzaRicorda);
    lbRemember.resize(3);
    lbRemember[2] = EtichettaA(pctRicorda, QStringLiteral("lbRemember(2)"), QStringLiteral("Non aggiornare ora, ma ricordami di "));
    // One line "Non aggiornare ora, ma ricordami di aggiornare tra [nn] giorni", the button below.
    const QFontMetrics metriche(lbRemember[2]->font());
    // Pixel width of the text plus a 4-pixel margin, converted to twips.
    const auto twipsTesto = [&](const QString &t) { return qint32((metriche.horizontalAdvance(t) + 4) * TwipsPerPixelX()); };
    const qint32 larghezzaRicorda = twipsTesto(lbRemember[2]->text());
    PosizionaA(lbRemember[2], 60, 60, larghezzaRicorda, 300);
    lbMess[4] = EtichettaA(pctRicorda, QStringLiteral("lbMess(4)"), QStringLiteral("aggiornare tra              giorni"));
    // The combo stands in the blanks between "tra" and "giorni": wide enough blanks for it.
    QFont spaziato = lbMess[4]->font();
    // Wider word spacing stretches the run of blanks so that the combo fits between "tra" and
    // "giorni".
    spaziato.setWordSpacing(2);
    lbMess[4]->setFont(spaziato);
    const QFontMetrics metricheSpazi(spaziato);
    const auto twipsSpazi = [&](const QString &t) { return qint32(metricheSpazi.horizontalAdvance(t) * TwipsPerPixelX()); };
    PosizionaA(lbMess[4], 60 + larghezzaRicorda, 60, twipsSpazi(lbMess[4]->text()) + 60, 300);
    cmbNum = new QComboBox(pctRicorda);
    cmbNum->setObjectName(QStringLiteral("cmbNum"));
    // The combo's left edge is where the blanks start after "tra ", and its width spans the run of
    // blanks measured with the same spaced font.
    const qint32 inizioSpazio = twipsSpazi(QStringLiteral("aggiornare tra "));
    const qint32 spazio = twipsSpazi(QStringLiteral("aggiornare tra             ")) - inizioSpazio;
    PosizionaA(cmbNum, 60 + larghezzaRicorda + inizioSpazio, 0, spazio, 360);
    cmdRicorda = pulsante(pctRicorda, QStringLiteral("&RICORDAMI"), QStringLiteral("cmdRicorda"));
    PosizionaA(cmdRicorda, 5020, 450, 3200, 375);
    pctRicorda->hide();

    for (int i = 0; i < 3; ++i)
        connect(cmdOK[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdOK_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(cmdAggiorna[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdAggiorna_Click(i); });
    // activated fires only on a user choice, not on setCurrentIndex, which is why NuovaVersione
    // calls cmbNum_Click itself.
    connect(cmbNum, &QComboBox::activated, this, [this] { cmbNum_Click(); });
    connect(cmdRicorda, &QPushButton::clicked, this, &Aggiorna::cmdRicorda_Click);
    for (QWidget *w : {static_cast<QWidget *>(Label1), Picture1[0], Picture1[1], Picture1[2], Picture1[3],
                       static_cast<QWidget *>(cmdAggiorna[0]), static_cast<QWidget *>(cmdAggiorna[1])}) {
        // Mouse tracking delivers moves without a pressed button, and filtering the panels and
        // buttons lets a move off a list label restore the colours.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

QString Aggiorna::Sito() const
{
    // ValoreTesto is given kSitoPredefinito as the fallback, and the result is trimmed so that
    // stray blanks never enter a URL.
    return ValoreTesto(LeggiIni(glFileIni, kSezioneAggiorna, QStringLiteral("SITO"), TipoIni::Testo), kSitoPredefinito).trimmed();
}

QString Aggiorna::FileAggiornamento() const { return Paths::conBarra(cartellaProgramma) + kFileAggiornamento; }

void Aggiorna::ImpostaAltezza(qint32 altezza)
{
    // Position and width are kept; only the height changes, chosen by each panel.
    const GeometriaForm g = LeggiGeometria(this);
    ImpostaGeometria(this, g.left, g.top, g.width, altezza);
}

void Aggiorna::Form_Load()
{
    // The upper-cased executable name is the settings key, the page key and the argument passed to
    // the update program.
    chiaveProgramma = Paths::nomeEseguibile().trimmed().toUpper();
    // In the automatic check, a stored day later than today means the user asked to be reminded
    // later. The outcome becomes -2 and the method returns before any widget or network work. A
    // stored day equal to today lets the check run.
    if (AgInforma == 0) {
        const double giorno = LeggiIni(glFileIni, kSezioneAggiorna, chiaveProgramma, TipoIni::Numero).toDouble();
        const qint32 d = qint32(giorno);
        if (d > OggiA() && d > 0) {
            gmEsitoAggiornamento = -2;
            return;
        }
    }
    // Busy cursor until MouseNormaleAgg below; each branch returns through the helpers and reaches
    // it.
    MouseAttesaAgg();
    lbExe->setText(chiaveProgramma);
    for (int i = 0; i < 3; ++i) {
        // Panels go back to their common top and stay hidden until the outcome shows one.
        QWidget *p = Picture1[size_t(i)];
        p->move(p->x(), pyA(kTopPannelli));
        p->hide();
    }
    // List addresses are cleared so that no slot keeps an address from a previous fill.
    indirizziElenco.fill(QString());
    cmdAggiorna[1]->hide();

    const QStringList parti = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    versioneInUso = NumeroVersione(parti);
    testoVersione = TestoVersione(versioneInUso);
    lbVersion[0]->setText(testoVersione);
    lbVersion[1]->clear();

    cartellaSito = Sito() + QLatin1Char('/');
    percorsoPagina = kPaginaVersioni;
    // The cache for the whole site folder is cleared before the first read, so that a cached page
    // is not served.
    CancellaCacheUrl(QStringLiteral("https://") + cartellaSito);
    indirizzoPagina = QStringLiteral("https://") + cartellaSito + percorsoPagina;
    const qint16 r = LeggiPaginaVersioni();
    if (r == 9) {
        PannelloErrore(true);
    } else {
        // An older update program kept here is removed, so that the next update fetches the new one.
        const qsizetype p = testoPagina.indexOf(QLatin1String("NYRALSWAGG="));
        if (p >= 0) {
            // 11 is the length of the searched key with its "=", so v is the six characters that
            // follow; it is compared as text with the file's version.
            const QString v = testoPagina.mid(p + 11, 6);
            QString file = FileAggiornamento();
            if (EsistePercorso(file, vbAttr::Normal, true) && LeggiVersioneFile(file) < v) {
                CancellaFile(file);
                // The signature file beside the old program goes too, so that it cannot be paired
                // with a new download.
                QFile::remove(file + QStringLiteral(".sig"));
            }
        }
        // r 0 means something was read but not the versions page, so the settings may name another
        // one; r 1 means the page is the right one and the program's own entry is looked up.
        if (r == 0)
            SecondaLettura();
        else
            VocePropria();
    }

    MouseNormaleAgg();
    const GeometriaForm g = LeggiGeometria(this);
    // Centring comes last, after the chosen panel has set the final height.
    ImpostaGeometria(this, (LarghezzaSchermo() - g.width) / 2, (AltezzaSchermo() - g.height) / 2, g.width, g.height);
}

qint16 Aggiorna::LeggiPaginaVersioni()
{
    // Outcome, error text and page are reset, so that a second reading never shows values left by
    // the first.
    gmEsitoAggiornamento = 0;
    testoErrore.clear();
    testoPagina.clear();
    // A query that changes every time keeps proxies from answering with an old page.
    const float centesimi = float(Clock::adesso().time().msecsSinceStartOfDay() / 1000.0 * 100.0);
    const RispostaRete risposta =
        LeggiIndirizzo(indirizzoPagina + QStringLiteral("?cb=") + QString::number(double(centesimi), 'g', 7));
    if (!risposta.riuscita) {
        // The response's error code becomes the outcome, and its description is what
        // PannelloErrore(true) shows.
        gmEsitoAggiornamento = risposta.errore;
        testoErrore = risposta.descrizione;
        return 9;
    }
    testoPagina = TestoPagina(risposta.corpo);
    // The page counts as the versions page only when it contains the marker text searched for
    // here.
    return testoPagina.contains(QLatin1String(">NYRAL<")) ? 1 : 0;
}

void Aggiorna::SecondaLettura()
{
    const QString predefinita = Sito() + QLatin1Char('/');
    // The " " fallback trims to empty, so a missing or blank entry takes the default below.
    QString s = ValoreTesto(LeggiIni(glFileIni, kSezioneAggiorna, QStringLiteral("NYRAL"), TipoIni::Testo), QStringLiteral(" ")).trimmed();
    QString t = ValoreTesto(LeggiIni(glFileIni, kSezioneAggiorna, QStringLiteral("AGGIORNAMENTI"), TipoIni::Testo),
                            QStringLiteral(" ")).trimmed();
    if (s.isEmpty())
        s = kPaginaVersioni;
    if (t.isEmpty())
        t = predefinita;
    // If the settings name the same page and folder as the first reading, reading again would
    // fetch the same page, so "not found" is reported at once.
    if (s == kPaginaVersioni && t == predefinita) {
        PannelloErrore(false);
        return;
    }
    // A trailing slash is ensured so that the page path joins the folder cleanly.
    cartellaSito = t.endsWith(QLatin1Char('/')) ? t : t + QLatin1Char('/');
    percorsoPagina = s;
    indirizzoPagina = QStringLiteral("https://") + cartellaSito + percorsoPagina;
    // This time only the exact page's cache entry is cleared.
    CancellaCacheUrl(indirizzoPagina);
    const qint16 r = LeggiPaginaVersioni();
    // Same outcomes as the first reading, except that r 0 now ends in the error panel, so there is
    // never a third reading.
    if (r == 9)
        PannelloErrore(true);
    else if (r == 0)
        PannelloErrore(false);
    else
        VocePropria();
}

void Aggiorna::PannelloErrore(bool connessione)
{
    Picture1[2]->show();
    // Each panel sets its own window height: 3600 for the error panel, 2800 for up to date, 2900
    // when the entry is missing.
    ImpostaAltezza(3600);
    if (connessione) {
        setWindowTitle(QStringLiteral(" ERRORE IN CONNESSIONE"));
        lbMessErr->setText(testoErrore);
    } else {
        setWindowTitle(QStringLiteral(" ERRORE IN AGGIORNAMENTO"));
        lbMessErr->setText(QStringLiteral("Non trovato il file con nuove Versioni"));
    }
}

void Aggiorna::VocePropria()
{
    // The entry has the form "KEY=version#path</P>". Example: "ABC=3.4.5#x/abc.htm" gives
    // versionePagina 30405 and percorsoProprio "x/abc.htm"; a path failing PercorsoSulSito becomes
    // "ABC.htm".
    const QString chiave = chiaveProgramma + QLatin1Char('=');
    const qsizetype p = testoPagina.indexOf(chiave);
    if (p < 0) {
        ProgrammaAssente();
        return;
    }
    const QStringList campi = ValoreVoce(testoPagina, p, QLatin1Char('=')).split(QLatin1Char('#'));
    const QString percorso = campi.value(1).trimmed();
    percorsoProprio = PercorsoSulSito(percorso) ? percorso : chiaveProgramma + QStringLiteral(".htm");
    versionePagina = NumeroVersione(campi.value(0).split(QLatin1Char('.')));
    lbVersion[0]->setText(testoVersione);
    lbVersion[1]->setText(campi.value(0));
    // Only a strictly higher published version counts as new; an equal or older one is reported as
    // up to date, with outcome -1.
    if (versionePagina > versioneInUso) {
        NuovaVersione();
        return;
    }
    setWindowTitle(QStringLiteral(" IL PROGRAMMA E' AGGIORNATO"));
    ImpostaAltezza(2800);
    Picture1[1]->show();
    gmEsitoAggiornamento = -1;
}

void Aggiorna::ProgrammaAssente()
{
    percorsoProprio = chiaveProgramma + QStringLiteral(".htm");
    lbVersion[0]->setText(testoVersione);
    lbVersion[1]->setText(QStringLiteral("Non trovata"));
    ImpostaAltezza(2900);
    // The up-to-date panel is reused, with its message replaced and turned red.
    lbMess[0]->setText(QStringLiteral("Errore in estrazione nuova versione"));
    lbMess[0]->setStyleSheet(kRosso);
    Picture1[1]->show();
    gmEsitoAggiornamento = -1;
}

// Builds the list from every "KEY:" entry on the page. The fields split by "#" are read as 0 date,
// 1 path, 2 name, 3 suffix and 5 folder, and the whole field list goes to DataVersioneInstallata.
void Aggiorna::NuovaVersione()
{
    setWindowTitle(QStringLiteral(" DISPONIBILE NUOVO AGGIORNAMENTO"));
    numeroElenco = 0;
    const qint32 oggi = OggiA();
    QString cartella = Paths::conBarra(cartellaProgramma);
    cartella.chop(1);
    const QString chiave = chiaveProgramma + QLatin1Char(':');
    qint32 topEtichetta = kTopEtichetta;
    qsizetype da = 0;
    for (;;) {
        const qsizetype p = testoPagina.indexOf(chiave, da);
        if (p < 0)
            break;
        qsizetype inizio = 0;
        const QStringList campi = ValoreVoce(testoPagina, p, QLatin1Char(':'), &inizio).split(QLatin1Char('#'));
        // The next search starts at this value, so the same key is never found twice, and the
        // skipping branches below still move forward.
        da = inizio;
        // Entries past the tenth are skipped, but the loop still runs to the end of the page.
        if (campi.size() < 6 || numeroElenco >= kMassimoElenco)
            continue;
        // Only paths on the maker's site and plain names are taken from the page.
        const QString percorso = campi.at(1).trimmed();
        if (!PercorsoSulSito(percorso) || campi.at(2).trimmed().isEmpty() || !NomeSemplice(campi.at(2)) ||
            !NomeSemplice(campi.at(3)))
            continue;
        QDate data;
        // A date that cannot be read counts as day 0.
        const qint32 d = DataDaTesto(campi.at(0).trimmed(), &data) ? qint32(dao::dayNumber(data)) : 0;
        // A "?" in the suffix field means no suffix.
        const QString suffisso = campi.at(3) == QLatin1String("?") ? QString() : campi.at(3);
        // The name is padded or cut to 17 characters so that, in the fixed font, the paths after
        // the tab line up.
        const QString nome = QString(campi.at(2) + suffisso).leftJustified(17, QLatin1Char(' '), true);
        const QString cartellaVoce = QString(campi.at(5)).replace(QLatin1String("$X\\"), cartella).trimmed();
        const qint32 installata = DataVersioneInstallata(campi, cartellaVoce);
        // An entry is listed when its date is later than the installed one, or equal to it and
        // also today. Example: published 100 and installed 99 is listed; 100 and 100 is listed
        // only on day 100.
        if (!(d > installata || (d == installata && d == oggi)))
            continue;

        ++numeroElenco;
        // Each label is pushed as it is made, so lbAgg[i] and indirizziElenco[i] both belong to
        // entry i.
        auto *etichetta = EtichettaA(Picture1[3], QStringLiteral("lbAgg(%1)").arg(numeroElenco));
        etichetta->setFont(lbAgg[0]->font());
        etichetta->setStyleSheet(kNavy);
        etichetta->setText(nome + QLatin1Char('\t') + QStringLiteral(" (") + percorso + QLatin1Char(')'));
        // The first entry sits at kTopEtichetta and each next one 275 twips lower; the third is at
        // 300 + 2 × 275 = 850.
        if (numeroElenco > 1)
            topEtichetta += kAltezzaEtichetta + 20;
        PosizionaA(etichetta, 120, topEtichetta, 8160, kAltezzaEtichetta);
        etichetta->setMouseTracking(true);
        etichetta->installEventFilter(this);
        etichetta->show();
        lbAgg.push_back(etichetta);
        // The address uses cartellaSito, which may be the second reading's folder, not Sito().
        indirizziElenco[size_t(numeroElenco)] = QStringLiteral("https://") + cartellaSito + percorso;
    }

    qint32 y;
    if (numeroElenco > 0) {
        // With one entry: height 300 + 255 + 580 = 1135, y = 480 + 1135 = 1615, and the AGGIORNA
        // button's top is at 1115.
        const qint32 altezzaElenco = topEtichetta + kAltezzaEtichetta + 580;
        PosizionaA(Picture1[3], 0, kTopElenco, kLarghezzaFinestra, altezzaElenco);
        y = kTopElenco + altezzaElenco;
        PosizionaA(cmdAggiorna[1], 6420, y - 500, 1800, 375);
        cmdAggiorna[1]->show();
        cmdAggiorna[1]->raise();
        Picture1[3]->show();
    } else {
        y = kTopElenco;
        Picture1[3]->hide();
        cmdAggiorna[1]->hide();
    }
    if (AgInforma == 0) {
        cmbNum->clear();
        // Sixteen entries, "00" to "15"; the chosen index is the number of days.
        for (int i = 0; i <= 15; ++i)
            cmbNum->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        cmbNum->setCurrentIndex(0);
        // Called directly because setting the index does not emit activated, and the button text
        // must match the initial 0.
        cmbNum_Click();
        PosizionaA(pctRicorda, 0, y + 60, kLarghezzaFinestra, kAltezzaRicorda);
        y = y + 60 + kAltezzaRicorda + 40;
        pctRicorda->show();
    } else {
        pctRicorda->hide();
    }
    // Both the panel height and the window height follow y, which already counts the list and the
    // reminder when they are shown.
    PosizionaA(Picture1[0], 0, kTopPannelli, kLarghezzaFinestra, y + 340);
    Picture1[0]->show();
    ImpostaAltezza(kTopPannelli + y + 580);
}

void Aggiorna::RipristinaColoriEtichette()
{
    // Bounded by both numeroElenco and lbAgg's size; index 0, the template, is never touched.
    for (int i = 1; i <= numeroElenco && i < int(lbAgg.size()); ++i)
        lbAgg[size_t(i)]->setStyleSheet(kNavy);
}

void Aggiorna::lbAgg_MouseMove(int Index)
{
    RipristinaColoriEtichette();
    if (Index >= 1 && Index < int(lbAgg.size()))
        lbAgg[size_t(Index)]->setStyleSheet(kRosso);
}

void Aggiorna::lbAgg_DblClick(int Index)
{
    RipristinaColoriEtichette();
    // Only indexes 1 to numeroElenco have an address filled in by NuovaVersione.
    if (Index >= 1 && Index <= numeroElenco)
        ScaricaConBrowser(indirizziElenco[size_t(Index)]);
}

void Aggiorna::cmbNum_Click()
{
    // currentIndex is -1 when the combo is empty, which is read as 0 days.
    giorniRicordo = std::max(0, cmbNum->currentIndex());
    cmdRicorda->setText(giorniRicordo == 0 ? QStringLiteral("&RICORDAMI AD OGNI AVVIO")
                                           : QStringLiteral("&RICORDAMI FRA  %1  GIORNI").arg(giorniRicordo));
}

void Aggiorna::cmdRicorda_Click()
{
    giorniRicordo = std::max(0, cmbNum->currentIndex());
    // Stores today plus the days chosen. Form_Load skips the automatic check while that day is
    // later than today: with today 1000 and 3 days, the check runs again on day 1003. With 0 days
    // it runs on the next start.
    ScriviIni(glFileIni, kSezioneAggiorna, chiaveProgramma, QString::number(OggiA() + giorniRicordo));
    close();
}

void Aggiorna::cmdOK_Click(int) { close(); }

// The address is handed to the launcher, then this program ends.
void Aggiorna::AggiornamentoNonRiuscito(const QString &indirizzo)
{
    Launcher::apri(indirizzo);
    ChiudiProgramma();
}

void Aggiorna::cmdAggiorna_Click(int Index)
{
    if (Index == 0) {
        // The program's own page is opened on Sito(), not on cartellaSito.
        Launcher::apri(QStringLiteral("https://") + Sito() + QLatin1Char('/') + percorsoProprio);
        return;
    }
    if (Index != 1)
        return;
    // The update program comes with its manifest and the manifest's signature; the three are kept
    // or fetched together.
    const QString file = FileAggiornamento();
    const QString manifesto = file + QStringLiteral(".manifest");
    const QString firma = manifesto + QStringLiteral(".sig");
    const auto togliTutti = [&] {
        QFile::remove(file);
        QFile::remove(manifesto);
        QFile::remove(firma);
    };
    QString esistente = file;
    // An update program whose version reads lower, as text, than the fixed value is deleted along
    // with its manifest and signature, so that all three are downloaded again.
    if (EsistePercorso(esistente, vbAttr::Normal, true) && LeggiVersioneFile(file) < QLatin1String("150122")) {
        CancellaFile(file);
        togliTutti();
    }
    const QString indirizzo = QStringLiteral("https://") + Sito() + QStringLiteral("/Programmi/") + kFileAggiornamento;
    // If any of the three files is missing, all three are removed and fetched again, so that
    // pieces from different downloads are never mixed. The manifest, the signature and the program
    // are fetched in that order, and the first failure stops the rest.
    if (!QFileInfo::exists(file) || !QFileInfo::exists(manifesto) || !QFileInfo::exists(firma)) {
        togliTutti();
        if (!ScaricaFile(indirizzo + QStringLiteral(".manifest"), manifesto) ||
            !ScaricaFile(indirizzo + QStringLiteral(".manifest.sig"), firma) || !ScaricaFile(indirizzo, file)) {
            togliTutti();
            AggiornamentoNonRiuscito(indirizzo);
            return;
        }
        // Waits at most 30000 ms for the downloaded program to appear on disk before it is
        // verified.
        Clock::attendiFinche([&file] { return QFileInfo::exists(file); }, 30000);
    }
    // Only the maker's own program runs, checked against the key built into the program.
    const std::optional<ManifestoAggiornamento> m = VerificaAggiornamento(file, manifesto, firma);
    if (!m) {
        togliTutti();
        AggiornamentoNonRiuscito(indirizzo);
        return;
    }
    // An older program the maker once signed would take the user back: it is refused.
    if (m->numeroVersione <= versioneInUso) {
        togliTutti();
        MsgBox(QStringLiteral("La versione scaricata (") + TestoVersione(m->numeroVersione) +
                   QStringLiteral(") non è più recente di quella in uso (") + testoVersione +
                   QStringLiteral(")\nAggiornamento non eseguito"),
               vb::OKOnly | vb::Exclamation, QStringLiteral(" ERRORE IN AGGIORNAMENTO"));
        return;
    }
    // Owner read and execute rights are added before the launch. The program key is passed as the
    // only argument, and this program then ends.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner | QFile::ReadOwner);
    Launcher::avvia(file, {chiaveProgramma});
    ChiudiProgramma();
}

bool Aggiorna::eventFilter(QObject *watched, QEvent *event)
{
    // For a list label, the handler runs and false lets the event go on. Any other watched widget
    // only resets the colours on a move, so leaving a label clears its highlight.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 1; i < int(lbAgg.size()); ++i) {
            if (watched == lbAgg[size_t(i)]) {
                if (event->type() == QEvent::MouseMove)
                    lbAgg_MouseMove(i);
                else
                    lbAgg_DblClick(i);
                return false;
            }
        }
        if (event->type() == QEvent::MouseMove)
            RipristinaColoriEtichette();
    }
    return QDialog::eventFilter(watched, event);
}

void Aggiorna::keyPressEvent(QKeyEvent *event)
{
    // F2 closes the dialog; every other key goes to QDialog's own handling.
    if (event->key() == Qt::Key_F2) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
