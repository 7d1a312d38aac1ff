/*
 * Holds a line edit's text to a typing limit counted in visible characters, leaving QLineEdit's
 * maximum length alone. ImpostaLimiteDigitazione stores the limit as a dynamic property and, once
 * per box, installs a FiltroLimite child. The filter intercepts key presses, middle-click
 * selection pastes, the context menu's Paste and input-method commits. It routes each through
 * ParteCheCiSta, which keeps only the whole characters that fit at the cursor. The counting
 * helpers split text with QTextBoundaryFinder, so a combining accent or surrogate pair is never
 * cut apart.
 */
#include "platform/LimiteDigitazione.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <memory>

namespace {

// Property names set on the box; the filter's object name lets ImpostaLimiteDigitazione find an
// installed filter instead of adding a second one.
const char *const kLimite = "limiteDigitazione";
const char *const kDelModulo = "campoDelModulo";
const char *const kNomeFiltro = "filtroLimiteDigitazione";

// Keeps characters from code 32 up except 127; tasto compares the result with a key's text to let
// control keys reach the box untouched.
QString SoloStampabili(const QString &testo)
{
    QString r;
    r.reserve(testo.size());
    for (const QChar c : testo)
        if (c.unicode() >= 32 && c.unicode() != 127)
            r += c; // line breaks and other control characters type nothing in a one-line box
    return r;
}

// Parented to its box, so it is deleted with it.
class FiltroLimite : public QObject {
public:
    explicit FiltroLimite(QLineEdit *campo) : QObject(campo), campo_(campo)
    {
        setObjectName(QLatin1String(kNomeFiltro));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // inoltro_ lets the shortened input-method event that inputMethod sends reach the box
        // without being filtered a second time.
        if (watched != campo_ || inoltro_)
            return false;
        // Input-method commits are limited even on boxes marked by SegnaCampoDelModulo, whose
        // framework filters only keys and pastes.
        if (event->type() == QEvent::InputMethod)
            return inputMethod(static_cast<QInputMethodEvent *>(event));
        if (campo_->property(kDelModulo).toBool())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return tasto(static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonRelease:
            // A middle click pastes the system selection where there is one; it is inserted here,
            // cut to fit, and the event swallowed so the box does not paste it whole.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
                && QApplication::clipboard()->supportsSelection() && !campo_->isReadOnly()) {
                incolla(QApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
            return false;
        case QEvent::ContextMenu:
            return MenuContestualeCampo(campo_, static_cast<QContextMenuEvent *>(event)->globalPos(),
                                        [this](const QString &t) { incolla(t); });
        default:
            return false;
        }
    }

private:
    void incolla(const QString &testo)
    {
        // insert replaces the selection or goes in at the cursor, the same place ParteCheCiSta
        // measured.
        if (!campo_->isReadOnly())
            campo_->insert(ParteCheCiSta(campo_, SoloStampabili(testo)));
    }

    bool tasto(QKeyEvent *e)
    {
        if (campo_->isReadOnly())
            return false;
        if (e->matches(QKeySequence::Paste)) {
            incolla(QApplication::clipboard()->text());
            return true;
        }
        const QString testo = e->text();
        const auto mods = e->modifiers();
        // Keys that type nothing or type control characters pass on, as do Ctrl shortcuts unless
        // Alt is held as well.
        if (testo.isEmpty() || SoloStampabili(testo) != testo
            || ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)))
            return false;
        // A key whose text would not go in whole is swallowed; one that fits goes on to the box,
        // which inserts it itself.
        return SuperaLimite(campo_, testo);
    }

    bool inputMethod(QInputMethodEvent *e)
    {
        const QString commit = e->commitString();
        if (commit.isEmpty() || campo_->isReadOnly())
            return false;
        const QString parte = ParteCheCiSta(campo_, commit);
        // When the whole commit fits, the original event goes through unchanged.
        if (parte.size() == commit.size())
            return false;
        // The preedit and its attributes are kept and only the commit is shortened: a 5-character
        // commit into a box with 2 left arrives as its first 2.
        QInputMethodEvent ridotto(e->preeditString(), e->attributes());
        ridotto.setCommitString(parte, e->replacementStart(), e->replacementLength());
        // Sending the event may delete the box and with it this filter; the flag is reset only if
        // this object still exists.
        QPointer<FiltroLimite> self(this);
        inoltro_ = true;
        QCoreApplication::sendEvent(campo_, &ridotto);
        if (self)
            inoltro_ = false;
        return true;
    }

    QLineEdit *campo_;
    bool inoltro_ = false;
};

} // namespace

void ImpostaLimiteDigitazione(QLineEdit *campo, int limite)
{
    if (!campo)
        return;
    // Stored even when zero, so a later call lifts the limit: the filter stays, but ParteCheCiSta
    // then passes everything.
    campo->setProperty(kLimite, limite > 0 ? limite : 0);
    // A second call on the same box only updates the property, which the filter reads at each
    // event.
    if (limite <= 0 || campo->findChild<QObject *>(QLatin1String(kNomeFiltro), Qt::FindDirectChildrenOnly))
        return;
    // Dropped text would bypass the limit like an unchecked paste.
    campo->setAcceptDrops(false);
    campo->installEventFilter(new FiltroLimite(campo));
}

int LimiteDigitazione(const QLineEdit *campo)
{
    const int limite = campo->property(kLimite).toInt();
    return limite > 0 ? limite : campo->maxLength();
}

int CaratteriVisti(const QString &testo)
{
    QTextBoundaryFinder confini(QTextBoundaryFinder::Grapheme, testo);
    int n = 0;
    // toNextBoundary returns -1 past the end; counting the boundaries after position 0 gives one
    // per visible character and 0 for empty text.
    while (confini.toNextBoundary() > 0)
        ++n;
    return n;
}

QString PrimiCaratteri(const QString &testo, int caratteri)
{
    if (caratteri <= 0)
        return QString();
    QTextBoundaryFinder confini(QTextBoundaryFinder::Grapheme, testo);
    qsizetype fine = 0;
    // Stops at the text's end when it is shorter: PrimiCaratteri("ab", 5) is "ab".
    for (int n = 0; n < caratteri; ++n) {
        const qsizetype p = confini.toNextBoundary();
        if (p < 0)
            break;
        fine = p;
    }
    return testo.left(fine);
}

QString AllaLarghezza(const QString &testo, int caratteri)
{
    const QString parte = PrimiCaratteri(testo, caratteri);
    // Pads by visible characters, not code units: an "e" with a combining accent, at width 3, gets
    // two blanks.
    return parte + QString(std::max(0, caratteri - CaratteriVisti(parte)), QLatin1Char(' '));
}

QString ParteCheCiSta(const QLineEdit *campo, const QString &testo)
{
    const int limite = campo->property(kLimite).toInt();
    if (limite <= 0 || testo.isEmpty())
        return testo;
    const QString attuale = campo->text();
    const int lunghezza = campo->selectionLength();
    // With "abcd" and "bc" selected, prima is "a" and dopo is "d"; without a selection both split
    // at the cursor.
    const int inizio = lunghezza > 0 ? campo->selectionStart() : campo->cursorPosition();
    const QString prima = attuale.left(inizio);
    const QString dopo = attuale.mid(inizio + lunghezza);
    // A box already over its limit may keep its length: with limit 5 and 7 characters shown, 7 is
    // the ceiling, so 2 selected characters may become 2 others.
    const int massimo = std::max(limite, CaratteriVisti(attuale));
    if (CaratteriVisti(prima + testo + dopo) <= massimo)
        return testo;
    // What goes in may join what stands beside it (an accent after its letter), so the fit is
    // counted on the text it makes, one whole character of `testo` more at a time.
    QTextBoundaryFinder confini(QTextBoundaryFinder::Grapheme, testo);
    qsizetype entra = 0;
    // Grows the accepted part one character of testo at a time and stops at the first that
    // overflows; entra stays 0 when nothing fits.
    for (qsizetype p = confini.toNextBoundary(); p > 0; p = confini.toNextBoundary()) {
        if (CaratteriVisti(prima + testo.left(p) + dopo) > massimo)
            break;
        entra = p;
    }
    return testo.left(entra);
}

bool SuperaLimite(const QLineEdit *campo, const QString &testo)
{
    // The part is a prefix of testo, so any shortening means something was cut.
    return ParteCheCiSta(campo, testo).size() < testo.size();
}

bool CampoPieno(const QLineEdit *campo)
{
    const int massimo = LimiteDigitazione(campo);
    // Qt's default length counts as no limit, so a box without one is never full.
    return massimo > 0 && massimo < kSenzaLunghezzaMassima && CaratteriVisti(campo->text()) == massimo;
}

void SegnaCampoDelModulo(QLineEdit *campo) { campo->setProperty(kDelModulo, true); }

bool MenuContestualeCampo(QLineEdit *campo, const QPoint &globale, const std::function<void(const QString &)> &incolla)
{
    std::unique_ptr<QMenu> menu(campo->createStandardContextMenu());
    if (!menu)
        return false;
    // The action may fire after the box is gone; the guard skips the paste then.
    QPointer<QLineEdit> bersaglio(campo);
    for (QAction *a : menu->actions()) {
        // The menu's paste is the action wired to the box's own paste.
        if (!QObject::disconnect(a, SIGNAL(triggered()), campo, SLOT(paste())))
            continue;
        QObject::connect(a, &QAction::triggered, campo, [bersaglio, incolla] {
            if (bersaglio)
                incolla(QApplication::clipboard()->text());
        });
    }
    // exec blocks until the menu closes, and unique_ptr then deletes it.
    menu->exec(globale);
    return true;
}
