/*
 * Runs a modal pick list of clients that the caller has filled. Confirming by button, double
 * click, or Return followed by the confirm button reads the current line's leading digits into
 * glCliente.CliCodice, and loads the full client when glEsito is 0. Every way out passes through
 * done, which clears glRicercaInCorso. Sizes are kept in twips and turned into pixels on each
 * resize.
 */
#include "dialogs/EleCli.h"

#include "data/ClienteCorrente.h"
#include "platform/KeyCodes.h"
#include "platform/Modal.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

namespace {
// Twips to pixels, rounded: 9600 twips at 15 twips per pixel gives 640.
int pxEle(qint32 twips, double perPixel) { return qRound(twips / perPixel); }
}

EleCli::EleCli(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("EleCli"));
    setWindowTitle(QStringLiteral("ELENCO CLIENTI"));
    Lista1 = new QListWidget(this);
    Lista1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Cmde[0] = new QPushButton(QStringLiteral("&CONFERMA"), this);
    Cmde[1] = new QPushButton(QStringLiteral("&USCITA"), this);
    addControl(Lista1);
    addButton(Cmde[0]);
    addButton(Cmde[1], true);
    connect(Cmde[0], &QPushButton::clicked, this, &EleCli::Conferma);
    connect(Cmde[1], &QPushButton::clicked, this, [this] { done(0); });
    connect(Lista1, &QListWidget::itemDoubleClicked, this, &EleCli::Conferma);
    resize(pxEle(9600, TwipsPerPixelX()), pxEle(4000, TwipsPerPixelY()));
}

EleCli::~EleCli() = default;

int EleCli::Mostra(QWidget *owner)
{
    CentraForm(this);
    return EseguiModale(this, owner);
}

qint32 EleCli::CodiceDiRiga(const QString &riga)
{
    // Leading spaces are trimmed first, so "   42 Rossi" gives 42. A line starting with a letter
    // leaves an empty prefix, on which toInt fails, hence 0.
    const QString t = riga.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    bool ok = false;
    const qint32 codice = t.left(n).toInt(&ok);
    return ok ? codice : 0;
}

void EleCli::Conferma()
{
    if (Lista1->count() > 0) {
        // With no row selected the first line is taken, so confirming a non-empty list always
        // reads some line.
        if (Lista1->currentRow() < 0)
            Lista1->setCurrentRow(0);
        const qint32 codice = CodiceDiRiga(Lista1->currentItem()->text());
        // A line that names no client chooses nothing.
        if (codice > 0) {
            glCliente.CliCodice = codice;
            if (glEsito == 0)
                LeggiCliente(codice);
        }
    }
    done(1);
}

void EleCli::done(int r)
{
    // Every close passes here, so the flag is cleared whichever way the window ends.
    glRicercaInCorso = false;
    FormBase::done(r);
}

void EleCli::GotFocus(QWidget *control, bool skipped)
{
    Q_UNUSED(skipped);
    if (control == Lista1 && Lista1->count() > 0)
        Lista1->setCurrentRow(0);
}

void EleCli::KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    // Return in the list is swallowed and only moves the focus to CONFERMA, instead of confirming
    // at once.
    if (keyCode == vbKey::Return && focusedControl() == Lista1) {
        keyCode = 0;
        Cmde[0]->setFocus();
    }
}

void EleCli::resizeEvent(QResizeEvent *event)
{
    FormBase::resizeEvent(event);
    if (isMinimized())
        return;
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const int larghezza = width(), altezza = height();
    // The list fills the window except a 40-twip right margin and a 400-twip bottom strip, where
    // the two 1950-twip buttons sit side by side. qMax keeps sizes from going negative in a very
    // small window.
    Lista1->setGeometry(0, 0, qMax(0, larghezza - pxEle(40, tx)), qMax(0, altezza - pxEle(400, ty)));
    const int top = altezza - pxEle(380, ty);
    Cmde[0]->setGeometry(0, top, pxEle(1950, tx), pxEle(345, ty));
    Cmde[1]->setGeometry(pxEle(1950, tx), top, pxEle(1950, tx), pxEle(345, ty));
}
