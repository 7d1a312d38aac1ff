/*
 * Builds the about dialog in code: header labels, a contact frame, a legal notice and two buttons.
 * The site and e-mail labels act as links through an event filter that highlights a link while the
 * pointer is inside its inner margins and opens it on a press. The system-information button runs
 * AvviaInfoSistema and, when glEsito comes back nonzero, searches the folder tree under
 * cartellaRicerca for the program and starts or opens it. InstallaInformazioni stores a callback
 * that shows the dialog modally over the active window.
 */
#include "support/InfNyral.h"

#include "data/ListeFisse.h"
#include "platform/Launcher.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Geometria.h"
#include "shell/GestReg.h"
#include "shell/Global.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QLabel *Etichetta(const QString &testo, QWidget *genitore, const QString &nome)
{
    // The parent takes ownership of the label.
    auto *l = new QLabel(testo, genitore);
    l->setObjectName(nome);
    return l;
}
}

InfNyral::InfNyral(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InfNyral"));
    setWindowTitle(QStringLiteral("  Pproduttore del SoftWare"));

    auto *layout = new QVBoxLayout(this);
    Picture1 = Etichetta(QString(), this, QStringLiteral("Picture1"));
    Picture1->setMinimumHeight(40);
    Picture1->setStyleSheet(QStringLiteral("background-color: #1f3a5f;"));
    layout->addWidget(Picture1);

    QFont garamond(QStringLiteral("Garamond"), 18);
    auto *intestazione = new QHBoxLayout;
    // The three labels share the object name "Lb_adp" and are kept in Lb_adp in display order.
    for (const char *testo : {"NYRAL", "S.r.l.", "di Mario Bellandi"}) {
        QLabel *l = Etichetta(QString::fromUtf8(testo), this, QStringLiteral("Lb_adp"));
        l->setFont(garamond);
        Lb_adp.push_back(l);
        intestazione->addWidget(l);
    }
    QLabel *simbolo = Etichetta(QStringLiteral("C"), this, QStringLiteral("Lb_adp"));
    const QFont wingdings(QStringLiteral("Wingdings"), 18);
    // QFontInfo reports the family actually matched, so a substituted font fails this comparison.
    if (QFontInfo(wingdings).family().compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0) {
        simbolo->setFont(wingdings);
    } else {
        // Without the symbol font the "C" would show as a stray letter after the name: the same
        // hand from Unicode, or nothing where no font draws it.
        const QFont grande(QFont().family(), 18);
        const char32_t mano = 0x1F44D;
        simbolo->setFont(grande);
        // Shows the glyph only if the default font can draw it; otherwise the text is empty and
        // the label is hidden.
        simbolo->setText(QFontMetrics(grande).inFontUcs4(mano) ? QString::fromUcs4(&mano, 1) : QString());
        simbolo->setVisible(!simbolo->text().isEmpty());
    }
    // The symbol is always the last entry of Lb_adp, even when it is hidden.
    Lb_adp.push_back(simbolo);
    intestazione->addWidget(simbolo);
    layout->addLayout(intestazione);

    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    layout->addWidget(Line1);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *info = new QVBoxLayout(Frame1);
    lbIndirizzo = Etichetta(QString(), Frame1, QStringLiteral("lbIndirizzo"));
    Lb_dati = Etichetta(QString(), Frame1, QStringLiteral("Lb_dati"));
    info->addWidget(lbIndirizzo);
    info->addWidget(Lb_dati);
    auto *sito = new QHBoxLayout;
    Label3.push_back(Etichetta(QStringLiteral("Sito:"), Frame1, QStringLiteral("Label3")));
    lbSito = Etichetta(QStringLiteral("www.nyral.it"), Frame1, QStringLiteral("lbSito"));
    sito->addWidget(Label3.back());
    // Stretch factor 1 gives the link label the rest of the row, and MouseSuLink measures its
    // margins against that width.
    sito->addWidget(lbSito, 1);
    info->addLayout(sito);
    auto *mail = new QHBoxLayout;
    Label3.push_back(Etichetta(QStringLiteral("E-mail:"), Frame1, QStringLiteral("Label3")));
    lbMail = Etichetta(QStringLiteral("info@nyral.it"), Frame1, QStringLiteral("lbMail"));
    mail->addWidget(Label3.back());
    mail->addWidget(lbMail, 1);
    info->addLayout(mail);
    layout->addWidget(Frame1);

    Lb_cr = Etichetta(QStringLiteral(
        "Questo programma è protetto dalle leggi sul diritto d'autore. La riproduzione o la "
        "distribuzione non autorizzata, anche parziale, è vietata e sarà perseguita a norma di legge."),
        this, QStringLiteral("Lb_cr"));
    Lb_cr->setFont(QFont(QStringLiteral("Arial"), 7));
    Lb_cr->setWordWrap(true);
    layout->addWidget(Lb_cr);

    auto *pulsanti = new QHBoxLayout;
    cmdInfoSys = new QPushButton(QStringLiteral("? &Sistema"), this);
    cmdInfoSys->setObjectName(QStringLiteral("cmdInfoSys"));
    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    pulsanti->addWidget(cmdInfoSys);
    pulsanti->addStretch();
    pulsanti->addWidget(Command1);
    layout->addLayout(pulsanti);
    connect(cmdInfoSys, &QPushButton::clicked, this, &InfNyral::cmdInfoSys_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    // Mouse tracking makes MouseMove arrive without a button held. The frame, notice, data label
    // and dialog are filtered too, so moving off a link onto them clears the highlight.
    for (QWidget *w : std::initializer_list<QWidget *>{lbSito, lbMail, Frame1, Lb_cr, Lb_dati}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    setMouseTracking(true);
    installEventFilter(this);

    // Load.
    lbIndirizzo->setText(QStringLiteral("Via dei Mille, 14 - 20121 Milano (MI)"));
    Lb_dati->setText(QStringLiteral("Tel. 02 7654 3210   Cell. 333 765 4321   Fax 02 7654 3211"));
    adjustSize();
    if (QScreen *s = screen()) {
        const QRect schermo = s->geometry();
        // Centres using frameGeometry, which includes the title bar. On a 1920-pixel-wide screen
        // with a 600-pixel frame, x is 660.
        move(schermo.x() + (schermo.width() - frameGeometry().width()) / 2,
             schermo.y() + (schermo.height() - frameGeometry().height()) / 2);
    }
}

void InfNyral::Evidenzia(QLabel *link, bool acceso)
{
    // Copies the font, changes it and sets it back, because QLabel::font returns a copy.
    QFont f = link->font();
    f.setUnderline(acceso);
    f.setBold(acceso);
    link->setFont(f);
}

void InfNyral::MouseSuLink(QLabel *link, int x, int y)
{
    // The margins of the original, in twips.
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // At 15 twips per pixel with a 200-pixel label, W is 3000. x = 3 gives X = 45 (inside), and x
    // = 197 gives X = 2955, which is past 2950 (outside).
    const double X = x * tx, Y = y * ty, W = link->width() * tx, H = link->height() * ty;
    if (X > 30 && X < W - 50 && Y > 30 && Y < H - 30)
        Evidenzia(link, true);
    else
        RipristinaLink();
}

void InfNyral::RipristinaLink()
{
    Evidenzia(lbSito, false);
    Evidenzia(lbMail, false);
}

void InfNyral::ClickLink(QLabel *link)
{
    if (link == lbMail) {
        Launcher::apri(QStringLiteral("mailto:") + link->text());
        return;
    }
    // An address without a scheme is still an address, not a file.
    const QString indirizzo = link->text();
    Launcher::apri(QUrl(indirizzo).scheme().size() > 1 ? indirizzo : QStringLiteral("http://") + indirizzo);
}

bool InfNyral::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two link labels are links; any other watched widget gives null.
    auto *link = watched == lbSito ? lbSito : watched == lbMail ? lbMail : nullptr;
    if (event->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (link)
            MouseSuLink(link, p.x(), p.y());
        else
            RipristinaLink();
    } else if (event->type() == QEvent::MouseButtonPress && link) {
        // Returning true consumes the press, so the label does not handle it as well.
        ClickLink(link);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void InfNyral::cmdInfoSys_Click()
{
    // Reset first, so only a value set by AvviaInfoSistema counts.
    glEsito = 0;
    AvviaInfoSistema();
    if (glEsito == 0)
        return;
    // Cleared because CercaCartella returns at once while trovato_ holds a path.
    trovato_.clear();
    CercaCartella(cartellaRicerca);
    if (trovato_.isEmpty()) {
        MsgBox(QLatin1String(kFileInfoSistema) + QStringLiteral("  NON TROVATO"), vb::OKOnly);
        return;
    }
    // An executable file is started; any other file is opened with its associated handler.
    if (QFileInfo(trovato_).isExecutable())
        Launcher::avvia(trovato_);
    else
        Launcher::apri(trovato_);
}

// Depth first, in name order, stopping at the first folder that holds the program.
void InfNyral::CercaCartella(const QString &cartella)
{
    if (!trovato_.isEmpty())
        return;
    const QDir dir(cartella);
    const QStringList file = dir.entryList({QLatin1String(kFileInfoSistema)}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (!file.isEmpty()) {
        trovato_ = dir.filePath(file.first());
        return;
    }
    // Symbolic links are skipped, so a link back up the tree cannot make the recursion loop.
    const QStringList sotto = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString &s : sotto) {
        CercaCartella(dir.filePath(s));
        if (!trovato_.isEmpty())
            return;
        // Keeps the window responsive during a long walk of the tree.
        QCoreApplication::processEvents();
    }
}

void InstallaInformazioni()
{
    // Each call builds a new dialog on the stack, and it is destroyed when the modal run ends.
    gmMostraInfNyral = [] {
        QWidget *chiamante = QApplication::activeWindow();
        InfNyral informazioni(chiamante);
        EseguiModale(&informazioni, chiamante);
    };
}
