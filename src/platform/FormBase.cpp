#include "platform/FormBase.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <memory>

namespace {
// A panel laid over the window: some container of `w` below `form` covers a control shown
// under it (one of its siblings stacked before it).
bool onPanelOverWindow(const QWidget *w, const QWidget *form)
{
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        const QWidget *parent = p->parentWidget();
        if (!parent)
            break;
        for (const QObject *o : parent->children()) {
            if (o == p)
                break;
            const auto *sibling = qobject_cast<const QWidget *>(o);
            if (sibling && !sibling->isWindow() && sibling->isVisible() && sibling->geometry().intersects(p->geometry()))
                return true;
        }
    }
    return false;
}

// Where two buttons in sight show one access key, the key goes to the button of a panel laid
// over the window (the panel the user opened is what he works in), then to the one met first in
// reading order: the upper one, or on one row the left one. A key shown twice so never reaches
// a button the user did not see first, and never the window's save when a panel over it offers
// its own command.
bool takesSharedKeyFirst(QWidget *a, QWidget *b, QWidget *form)
{
    const bool panelA = onPanelOverWindow(a, form), panelB = onPanelOverWindow(b, form);
    if (panelA != panelB)
        return panelA;
    const QRect ra(a->mapTo(form, QPoint(0, 0)), a->size()), rb(b->mapTo(form, QPoint(0, 0)), b->size());
    const bool oneRow = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
    if (!oneRow)
        return ra.top() < rb.top();
    return ra.left() < rb.left();
}

FormBase::CommonKeyHandler &commonKeys()
{
    static FormBase::CommonKeyHandler handler;
    return handler;
}

// The character a key types as the windows' key-press handlers know it, 0 when it types none.
int keyAsciiOf(const QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return 13;
    const auto mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
    if (ctrl && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return key - Qt::Key_A + 1;
        return 0;
    }
    if (alt && !ctrl)
        return 0; // accelerators type nothing
    // One character, inside the basic plane or outside it (a surrogate pair).
    const QList<uint> punti = e->text().toUcs4();
    if (punti.size() != 1)
        return 0;
    const int c = int(punti.front());
    if (c == 8 || c == 27)
        return c;
    if (c < 32 || c == 127)
        return 0; // Delete and other keys that type nothing
    return c;
}

// Alt with the key of a caption's marked character; Shift is how some keyboards reach "+" or "-".
bool isAccessKeyPress(const QKeyEvent *e)
{
    return (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::AltModifier;
}

QString textOfChar(int c)
{
    const char32_t u = char32_t(c);
    return QString::fromUcs4(&u, 1);
}

bool printable(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() != 127; });
}

int qtKeyOfChar(int c)
{
    if (c >= 'a' && c <= 'z')
        return Qt::Key_A + (c - 'a');
    if (c >= 32 && c < 127)
        return c;
    return Qt::Key_unknown;
}
}

FormBase::FormBase(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // The open list of a combo is a window of its own: its keys never pass through this one.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { watchOpenList(now); });
}

FormBase::~FormBase()
{
    // Qt still sends focus events to the children while the window goes away, after the derived
    // class is gone: nothing may reach the handlers from here on.
    detached_ = true;
    if (qApp)
        disconnect(qApp, nullptr, this, nullptr);
    for (const QPointer<QWidget> &c : controls_) {
        if (!c)
            continue;
        c->removeEventFilter(this);
        disconnect(c, nullptr, this, nullptr);
    }
    for (QObject *o : guests_ + QSet<QObject *>(comboLists_.keyBegin(), comboLists_.keyEnd())) {
        o->removeEventFilter(this);
        disconnect(o, nullptr, this, nullptr);
    }
    guests_.clear();
    comboLists_.clear();
    listsMovedByKeys_.clear();
    queue_.clear();
    roles_.clear();
}

FormBase::CommonKeyHandler FormBase::setCommonKeyHandler(CommonKeyHandler handler)
{
    CommonKeyHandler old = std::move(commonKeys());
    commonKeys() = std::move(handler);
    return old;
}

void FormBase::registerControl(QWidget *control, Role role)
{
    if (!control || roles_.contains(control))
        return;
    roles_.insert(control, role);
    controls_.emplace_back(control);
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this, control] { roles_.remove(control); });
}

void FormBase::addField(QLineEdit *field)
{
    registerControl(field, Role::Field);
    // Dropped text would bypass the key filter like an unfiltered paste.
    field->setAcceptDrops(false);
    SegnaCampoDelModulo(field);
    connect(field, &QLineEdit::textChanged, this, [this, field] {
        if (!detached_)
            Change(field);
    });
}

void FormBase::addCombo(QComboBox *combo) { registerControl(combo, Role::Combo); }

void FormBase::watchOpenList(QWidget *now)
{
    // The open list of any combo of this window (registered or not, a cell's editor too) has the
    // keyboard while it shows: an access key pressed there closes it (on the line the user reached
    // with the keys) and presses its button, as from the closed combo.
    auto *list = qobject_cast<QAbstractItemView *>(now);
    if (!list || detached_)
        return;
    QComboBox *combo = nullptr;
    for (QWidget *p = list->parentWidget(); p && !combo; p = p->parentWidget())
        combo = qobject_cast<QComboBox *>(p);
    if (!combo || combo->view() != list || !isAncestorOf(combo))
        return;
    listsMovedByKeys_.remove(list); // just opened: no line reached with the keys yet
    if (comboLists_.contains(list))
        return;
    comboLists_.insert(list, combo);
    list->installEventFilter(this);
    connect(list, &QObject::destroyed, this, [this, list] {
        comboLists_.remove(list);
        listsMovedByKeys_.remove(list);
    });
}

void FormBase::adoptKeyReceiver(QWidget *w)
{
    if (!w || w == this || !isAncestorOf(w) || roles_.contains(w) || guests_.contains(w))
        return;
    guests_.insert(w);
    w->installEventFilter(this);
    connect(w, &QObject::destroyed, this, [this, w] { guests_.remove(w); });
}

bool FormBase::onGuestKey(QWidget *control, QKeyEvent *event)
{
    if (!isAccessKeyPress(event) || !accessKeyButton(this, event->key()))
        return false;
    if (QComboBox *combo = comboLists_.value(control)) {
        const QModelIndex reached = combo->view()->currentIndex();
        if (listsMovedByKeys_.contains(control) && reached.isValid())
            combo->setCurrentIndex(reached.row());
        combo->hidePopup();
    }
    return pressAccessKey(event);
}

void FormBase::addButton(QAbstractButton *button, bool leavesCard)
{
    registerControl(button, leavesCard ? Role::LeaveButton : Role::Button);
    connect(button, &QAbstractButton::clicked, this, [this, button] { onClick(button); });
}

void FormBase::addControl(QWidget *control) { registerControl(control, Role::Other); }

bool FormBase::eventFilter(QObject *watched, QEvent *event)
{
    if (detached_ || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto *control = static_cast<QWidget *>(watched);
    const auto found = roles_.constFind(control);
    if (found == roles_.constEnd()) {
        // A line reached with the keys is the user's choice; one under the passing mouse is not.
        if (comboLists_.contains(control) && event->type() == QEvent::KeyPress
            && !static_cast<QKeyEvent *>(event)->modifiers())
            listsMovedByKeys_.insert(control);
        if (event->type() == QEvent::KeyPress && (guests_.contains(control) || comboLists_.contains(control)))
            return onGuestKey(control, static_cast<QKeyEvent *>(event));
        return QDialog::eventFilter(watched, event);
    }
    const Role role = found.value();

    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        onFocusEvent(control, event);
        return false;
    case QEvent::MouseButtonPress: {
        const bool left = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        forgetMoveMade();
        // Qt has already moved the focus here, but the field's LostFocus is still queued.
        if (role == Role::LeaveButton && left)
            skip_ = true;
        // A field still holding only its placeholder (the blank a cleared card writes) is entered
        // by the mouse as by Tab, with the placeholder selected: the first key typed replaces it
        // instead of adding to it and taking one of the field's places.
        if (role == Role::Field && left && control->hasFocus()) {
            auto *field = static_cast<QLineEdit *>(control);
            if (!field->isReadOnly() && !field->text().isEmpty() && field->text().trimmed().isEmpty()) {
                field->selectAll();
                return true;
            }
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (role == Role::Field) {
            QPointer<FormBase> self(this);
            drainFocusQueue();
            // Not when a check of the field left sent the focus back there.
            if (self && roles_.contains(control) && focusedControl() == control)
                DblClick(static_cast<QLineEdit *>(control));
        }
        return false;
    case QEvent::KeyPress:
        return onKeyEvent(control, role, static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection: filtered like any paste.
        if (role == Role::Field && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
            && QApplication::clipboard()->supportsSelection()) {
            pasteInto(static_cast<QLineEdit *>(control), QApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        return false;
    case QEvent::ContextMenu:
        return role == Role::Field
               && showContextMenu(static_cast<QLineEdit *>(control), static_cast<QContextMenuEvent *>(event)->globalPos());
    default:
        return false;
    }
}

bool FormBase::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        noteLeaving();
        break;
    case QEvent::WindowActivate:
        noteReturning();
        break;
    case QEvent::Hide:
        leftBehind_ = nullptr;
        returning_ = nullptr;
        break;
    case QEvent::Show:
        // Only while the focus is really here: a window shown behind another one is left alone.
        if (QPointer<QWidget> c = std::exchange(entering_, nullptr);
            c && QApplication::focusWidget() == c && c->isVisible()) {
            if (!holder_) {
                holder_ = c;
                enqueue(true, c);
            } else if (c != holder_ && holder_->isVisible() && holder_->isEnabled()) {
                // Shown again (a main window maximised or restored hides its children for a
                // moment): Qt handed the focus on meanwhile, but no control was left.
                away_ = true;
                QPointer<QWidget> back(holder_);
                QMetaObject::invokeMethod(
                    this,
                    [back, c] {
                        if (back && back->isVisible() && back->isEnabled() && c && QApplication::focusWidget() == c)
                            back->setFocus(Qt::OtherFocusReason);
                    },
                    Qt::QueuedConnection);
            }
        }
        break;
    case QEvent::ShortcutOverride: {
        // The window's own buttons take their access keys before the main window's menu bar.
        auto *key = static_cast<QKeyEvent *>(event);
        if (isAccessKeyPress(key) && accessKeyButton(this, key->key())) {
            // A control the window never registered (a grid's cell editor) has the key pressed
            // here too, or it would type the letter.
            adoptKeyReceiver(QApplication::focusWidget());
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::event(event);
}

bool FormBase::ownsFocusTarget(const QWidget *w) const
{
    return w && w != this && isAncestorOf(w) && w->isVisible();
}

void FormBase::onFocusEvent(QWidget *control, QEvent *event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    const bool activation = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                            || reason == Qt::MenuBarFocusReason;
    // A box, a lookup or another window in between, or a move that is neither the full field's
    // own (recorded once it is made) nor one its check makes: the next Tab is the user's own again.
    if (activation || (event->type() == QEvent::FocusIn && !draining_))
        forgetMoveMade();
    if (returning_ && !activation && reason != Qt::OtherFocusReason && event->type() == QEvent::FocusIn)
        returning_ = control; // the user's own choice, made as he came back
    if (returning_ && !activation && reason == Qt::OtherFocusReason) {
        // The window's own code, as it comes back, moving the focus away from where the user left
        // it: nothing is left or entered, and the focus goes back there once that code has run.
        if (event->type() == QEvent::FocusOut) {
            if (control == returning_) {
                rememberSelection(control); // Qt drops it right after
                return;
            }
        } else if (control != returning_) {
            away_ = true;
            return;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (activation || control != holder_)
            return;
        // Qt has already given the focus to its new owner. Outside this window's controls (the
        // frame of a child window being maximised, another child window) the control is not left:
        // it keeps the focus as the handlers see it until a control of this window takes it.
        if (QWidget *to = QApplication::focusWidget(); to && !ownsFocusTarget(to)) {
            away_ = true;
            rememberSelection(control);
            return;
        }
        holder_ = nullptr;
        enqueue(false, control);
        return;
    }
    if (!control->isVisible() && !isVisible() && control->isVisibleTo(this)) {
        // The window gives its first control the focus before it is shown: the control is
        // entered once the window shows, as the user meets it.
        entering_ = control;
        return;
    }
    if (!control->isVisible()) {
        // A frame handing the focus on may pick a control inside a hidden panel: it goes on to the
        // next control the user can see.
        QPointer<QWidget> c(control);
        QMetaObject::invokeMethod(
            this, [this, c] { if (c && c->hasFocus() && !c->isVisible()) focusUsableAfter(c, Qt::OtherFocusReason); },
            Qt::QueuedConnection);
        return;
    }
    const bool wasAway = std::exchange(away_, false);
    if (control == holder_) {
        // Back to the control that had it: nothing was left, and what was selected still is.
        if (wasAway)
            restoreSelection(control);
        return;
    }
    if (holder_) {
        if (wasAway && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && holder_->isVisible() && holder_->isEnabled()) {
            // Back from the window's frame, which hands the focus to its first control: it goes
            // back where it was, as only the user leaves a field.
            away_ = true;
            QPointer<QWidget> back(holder_);
            QMetaObject::invokeMethod(
                this, [back] { if (back && back->isVisible() && back->isEnabled()) back->setFocus(Qt::OtherFocusReason); },
                Qt::QueuedConnection);
            return;
        }
        // A move made while the focus was elsewhere (a box, another window) surfaces only now.
        enqueue(false, holder_);
    }
    holder_ = control;
    enqueue(true, control);
}

void FormBase::rememberSelection(QWidget *control)
{
    auto *campo = qobject_cast<QLineEdit *>(control);
    // Left again before the selection was given back (Qt has dropped it by now): kept as it was.
    if (campo && selezione_.campo == campo && selezione_.lunghezza > 0 && !campo->hasSelectedText()
        && campo->text() == selezione_.testo)
        return;
    if (!campo) {
        selezione_ = {};
        return;
    }
    const bool scelto = campo->hasSelectedText();
    selezione_ = {campo, campo->text(), scelto ? campo->selectionStart() : campo->cursorPosition(),
                  scelto ? campo->selectionLength() : 0};
}

void FormBase::restoreSelection(QWidget *control)
{
    // After the field's own focus-in handling, which may move the cursor.
    QMetaObject::invokeMethod(
        this, [this, c = QPointer<QWidget>(control)] { restoreSelectionNow(c); }, Qt::QueuedConnection);
}

void FormBase::restoreSelectionNow(QWidget *control)
{
    const Selezione s = std::exchange(selezione_, Selezione{});
    if (!control || s.campo != control || !s.campo->hasFocus() || s.campo->text() != s.testo || s.inizio < 0)
        return;
    if (s.lunghezza > 0)
        s.campo->setSelection(s.inizio, s.lunghezza);
    else
        s.campo->setCursorPosition(s.inizio);
}

void FormBase::noteLeaving()
{
    returning_ = nullptr;
    leftBehind_ = nullptr;
    // A box or a lookup of the window's own flow takes the activation: what the window does once
    // it is back is its own business.
    if (QWidget *modale = QApplication::activeModalWidget(); modale && modale != window())
        return;
    if (holder_ && focusedControl() == holder_) {
        leftBehind_ = holder_;
        rememberSelection(holder_);
    }
}

void FormBase::noteReturning()
{
    QPointer<QWidget> back = std::exchange(leftBehind_, nullptr);
    // A move made while the user was in the other window stands (it surfaces as a move now).
    if (!back || back != holder_ || focusedControl() != back || !back->isVisible() || !back->isEnabled())
        return;
    returning_ = back;
    // The window's own activation handling is queued before this; what it queues in turn runs
    // within one more turn.
    QMetaObject::invokeMethod(
        this, [this] { QMetaObject::invokeMethod(this, [this] { finishReturn(); }, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

void FormBase::finishReturn()
{
    QPointer<QWidget> back = std::exchange(returning_, nullptr);
    if (!back || !back->isVisible() || !back->isEnabled() || focusedControl() == back)
        return;
    away_ = true;
    back->setFocus(Qt::OtherFocusReason);
    restoreSelectionNow(back);
}

void FormBase::enqueue(bool got, QWidget *control)
{
    queue_.push_back({got, control});
    if (drainScheduled_)
        return;
    drainScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            drainScheduled_ = false;
            drainFocusQueue();
        },
        Qt::QueuedConnection);
}

void FormBase::drainFocusQueue()
{
    // A handler's modal box turns the event loop: items it causes wait for the running drain.
    if (draining_ || detached_)
        return;
    draining_ = true;
    QPointer<FormBase> self(this);
    // A handler's run-time error leaves through here to the application: the window must still
    // drain its later focus changes.
    struct FineDrenaggio {
        QPointer<FormBase> form;
        ~FineDrenaggio()
        {
            if (form)
                form->draining_ = false;
        }
    } fine{self};
    while (!queue_.empty()) {
        // A hidden or closed window has nothing left to move (one only being maximised is shown
        // again before its items run).
        if (!isVisible()) {
            forgetPending();
            break;
        }
        const FocusItem item = queue_.front();
        queue_.pop_front();
        // A control hidden meanwhile (a panel closed by the window) was neither left nor entered.
        if (!item.control || !roles_.contains(item.control) || !item.control->isVisible())
            continue;
        const bool skipped = std::exchange(skip_, false);
        if (item.got)
            GotFocus(item.control, skipped);
        else
            LostFocus(item.control, skipped);
        if (!self)
            return;
    }
}

void FormBase::onClick(QAbstractButton *button)
{
    if (detached_)
        return;
    QPointer<FormBase> self(this);
    QPointer<QAbstractButton> target(button);
    checkFailed_ = false;
    drainFocusQueue();
    if (!self || !target || checkFailed_)
        return; // a check of the field being left failed: the click does not happen
    Click(button);
}

QWidget *FormBase::focusedControl() const
{
    QWidget *f = window()->focusWidget();
    return f ? f : focusWidget();
}

bool FormBase::onKeyEvent(QWidget *control, Role role, QKeyEvent *event)
{
    if (resending_ == control)
        return false; // a key this window has already transformed
    // A key arriving while an earlier one or a focus move is still being handled (their handlers
    // let pending events run) waits for them: keys are handled one at a time, in the order typed.
    if (event != replayed_ && (handlingKey_ > 0 || draining_ || !keysWaiting_.empty())) {
        keysWaiting_.emplace_back(control, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event->clone())));
        scheduleWaitingKeys();
        return true;
    }
    ++handlingKey_;
    QPointer<FormBase> self(this);
    const bool eaten = onKeyPress(control, role, event);
    if (self)
        --handlingKey_;
    return eaten;
}

void FormBase::scheduleWaitingKeys()
{
    if (flushScheduled_)
        return;
    flushScheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { replayWaitingKeys(); }, Qt::QueuedConnection);
}

void FormBase::replayWaitingKeys()
{
    flushScheduled_ = false;
    if (replaying_ || handlingKey_ > 0 || draining_) {
        if (!keysWaiting_.empty())
            scheduleWaitingKeys();
        return;
    }
    QPointer<FormBase> self(this);
    replaying_ = true;
    while (self && !keysWaiting_.empty()) {
        auto [target, key] = std::move(keysWaiting_.front());
        keysWaiting_.pop_front();
        // Delivered where the focus is now, as the keys before it left it.
        QWidget *dest = focusedControl();
        if (!dest || !ownsFocusTarget(dest))
            dest = target;
        if (dest)
            deliverKey(dest, key.get());
    }
    if (self)
        replaying_ = false;
}

void FormBase::deliverKey(QWidget *dest, QKeyEvent *key)
{
    QPointer<FormBase> self(this);
    QKeyEvent *before = std::exchange(replayed_, key);
    QCoreApplication::sendEvent(dest, key);
    if (self)
        replayed_ = before;
}

bool FormBase::onKeyPress(QWidget *control, Role role, QKeyEvent *event)
{
    const int key = event->key();
    QPointer<FormBase> self(this);
    QPointer<QWidget> target(control);
    const QPointer<QWidget> before(focusedControl());
    // The move-on of a full field comes before the key typed after it, and the focus given back
    // to where the user left it before the key he types on his return.
    runPendingTabs();
    if (!self || !target)
        return true;
    finishReturn();
    if (takesMoveAlreadyMade(event))
        return true;
    if (focusedControl() != before)
        return redirectKey(event);
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;

    // Keys typed in the same burst as a focus move wait for its handlers. When a check failed
    // there the key is dropped rather than typed into a field the user did not mean; when the
    // handlers moved on, the key goes where the focus now is.
    checkFailed_ = false;
    drainFocusQueue();
    if (!self || !target)
        return true;
    if (focusedControl() != before)
        return checkFailed_ ? true : redirectKey(event);

    const int original = vbKeyCode(key);
    const bool button = role == Role::Button || role == Role::LeaveButton;
    // Enter on a button presses it; the window's own Enter (move on) would then run after the
    // button's handler has put the focus where it wants it.
    if (original != 0 && !(button && original == vbKey::Return)) {
        int keyCode = original;
        const int shift = vbShiftMask(event->modifiers());
        if (commonKeys()) {
            commonKeys()(this, keyCode, shift);
            if (!self || !target)
                return true;
        }
        KeyDown(keyCode, shift);
        if (!self || !target)
            return true;
        if (keyCode == 0)
            return true;
    }
    if (pressAccessKey(event))
        return true;

    if (role != Role::Field && role != Role::Combo)
        return false;
    if (role == Role::Field && event->matches(QKeySequence::Paste)) {
        int typed = keyAsciiOf(event);
        if (typed != 0)
            KeyPress(control, typed); // the window sees Ctrl+V as it always did
        if (self && target && typed != 0)
            pasteInto(static_cast<QLineEdit *>(control), QApplication::clipboard()->text());
        return true;
    }
    const int ascii = keyAsciiOf(event);
    if (ascii == 0) {
        // An Alt combination that no button takes types nothing, as an access key never does.
        const auto mods = event->modifiers();
        if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !event->text().isEmpty())
            return true;
        // A key typing several characters at once goes in whole or not at all.
        return role == Role::Field && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && printable(event->text())
               && SuperaLimite(static_cast<QLineEdit *>(control), event->text());
    }
    int typed = ascii;
    KeyPress(control, typed);
    if (!self || !target)
        return true;
    if (typed == 0)
        return true;
    // The field's typing limit, judged once the key has gone where it belongs.
    if (role == Role::Field && typed >= 32 && typed != 127 && SuperaLimite(static_cast<QLineEdit *>(control), textOfChar(typed)))
        return true;
    if (typed == ascii)
        return false;
    // Swallow the key and type the transformed character in its place.
    QKeyEvent replacement(QEvent::KeyPress, qtKeyOfChar(typed), event->modifiers(),
                          textOfChar(typed), event->isAutoRepeat(), event->count());
    resending_ = control;
    QCoreApplication::sendEvent(control, &replacement);
    if (self)
        resending_ = nullptr;
    return true;
}

void FormBase::keyPressEvent(QKeyEvent *event)
{
    if (pressAccessKey(event))
        return;
    // A window closes with its exit button, never with Escape.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormBase::mousePressEvent(QMouseEvent *event)
{
    forgetMoveMade();
    QDialog::mousePressEvent(event);
}

void FormBase::sendTab()
{
    ++tabsPending_;
    QMetaObject::invokeMethod(this, [this] { runPendingTabs(); }, Qt::QueuedConnection);
}

void FormBase::moveOnWhenFull()
{
    moveOnPending_ = true;
    sendTab();
}

bool FormBase::runPendingTabs()
{
    bool moved = false;
    QPointer<FormBase> self(this);
    QPointer<QWidget> from(focusedControl());
    const bool byItself = std::exchange(moveOnPending_, false);
    while (self && tabsPending_ > 0) {
        --tabsPending_;
        focusNextInForm();
        if (!self)
            return true;
        moved = true;
    }
    if (self && moved && byItself)
        moveMade_ = MoveMade{from};
    return moved;
}

FormBase::KeyAfterMove FormBase::keyAfterMove(const std::optional<MoveMade> &move, int key,
                                               Qt::KeyboardModifiers modifiers, const QWidget *now, Role nowRole)
{
    if (!move)
        return KeyAfterMove::Other;
    // A modifier pressed alone types nothing and moves nothing.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
        return KeyAfterMove::ModifierAlone;
    // A check of the field left that sent the focus back there: the move was not made.
    if (!now || now == move->left.data())
        return KeyAfterMove::Other;
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return KeyAfterMove::Other;
    if (key == Qt::Key_Tab)
        return KeyAfterMove::TheMove;
    // Enter moves on as Tab does in a field or a list box; on a button it presses the button.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    return enter && (nowRole == Role::Field || nowRole == Role::Combo) ? KeyAfterMove::TheMove : KeyAfterMove::Other;
}

bool FormBase::takesMoveAlreadyMade(const QKeyEvent *event)
{
    if (!moveMade_)
        return false;
    QWidget *now = focusedControl();
    if (!ownsFocusTarget(now))
        now = nullptr;
    const KeyAfterMove verdict = keyAfterMove(moveMade_, event->key(), event->modifiers(), now, roles_.value(now, Role::Other));
    if (verdict != KeyAfterMove::ModifierAlone)
        forgetMoveMade();
    return verdict == KeyAfterMove::TheMove;
}

void FormBase::forgetMoveMade() { moveMade_.reset(); }

void FormBase::forgetPending()
{
    queue_.clear();
    tabsPending_ = 0;
    keysWaiting_.clear();
}

bool FormBase::redirectKey(QKeyEvent *event)
{
    QWidget *now = focusedControl();
    if (!now || !ownsFocusTarget(now))
        return true; // the focus left the window: the key has nowhere to go
    std::unique_ptr<QKeyEvent> copy(static_cast<QKeyEvent *>(event->clone()));
    deliverKey(now, copy.get());
    return true;
}

void FormBase::pasteInto(QLineEdit *field, const QString &text)
{
    if (!field || field->isReadOnly() || !field->isEnabled())
        return;
    QPointer<FormBase> self(this);
    QPointer<QLineEdit> target(field);
    // Whole characters as the user sees them, each through the key filter one code at a time.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0, to = characters.toNextBoundary(); to > 0; from = to, to = characters.toNextBoundary()) {
        QString character;
        for (const QChar c : text.mid(from, to - from))
            if (c.unicode() >= 32 && c.unicode() != 127)
                character += c; // line breaks and other control characters type nothing in a one-line field
        if (character.isEmpty())
            continue;
        if (SuperaLimite(field, character))
            return; // one field's worth: the rest is dropped, as typing would drop it
        for (const uint code : character.toUcs4()) {
            int typed = int(code);
            KeyPress(field, typed);
            if (!self || !target)
                return;
            if (typed > 0 && typed != 13)
                field->insert(textOfChar(typed));
        }
    }
}

bool FormBase::showContextMenu(QLineEdit *field, const QPoint &globalPos)
{
    QPointer<FormBase> self(this);
    return MenuContestualeCampo(field, globalPos, [self, field](const QString &text) {
        if (self)
            self->pasteInto(field, text);
    });
}

QAbstractButton *FormBase::accessKeyButton(QWidget *form, int key)
{
    if (!form || key == 0)
        return nullptr;
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
    QAbstractButton *best = nullptr;
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
        if (b->window() != form->window() || !b->isVisible() || !b->isEnabled()
            || QKeySequence::mnemonic(b->text()) != wanted)
            continue;
        if (!best || takesSharedKeyFirst(b, best, form))
            best = b;
    }
    return best;
}

bool FormBase::pressAccessKey(QKeyEvent *event)
{
    if (!isAccessKeyPress(event))
        return false;
    QPointer<QAbstractButton> button(accessKeyButton(this, event->key()));
    if (!button)
        return false;
    // As a press with the mouse: the button takes the focus (a leave button without checking the
    // field left), then it is clicked once the focus items have run.
    if (roles_.value(button) == Role::LeaveButton)
        skip_ = true;
    if (button->focusPolicy() != Qt::NoFocus)
        button->setFocus(Qt::ShortcutFocusReason);
    QMetaObject::invokeMethod(this, [button] { if (button) button->click(); }, Qt::QueuedConnection);
    event->accept();
    return true;
}

void FormBase::focusNextInForm()
{
    QWidget *start = focusedControl();
    if (!start || !isAncestorOf(start))
        start = focusWidget();
    if (start && !focusOwnNextAfter(start))
        focusUsableAfter(start, Qt::TabFocusReason);
}

bool FormBase::focusNextPrevChild(bool next)
{
    if (next && focusOwnNextAfter(focusedControl()))
        return true;
    return QDialog::focusNextPrevChild(next);
}

bool FormBase::focusOwnNextAfter(QWidget *from)
{
    QWidget *to = from ? nextAfter(from) : nullptr;
    if (!to || !ownsFocusTarget(to) || !to->isEnabled())
        return false;
    to->setFocus(Qt::TabFocusReason);
    return true;
}

void FormBase::focusUsableAfter(QWidget *start, Qt::FocusReason reason)
{
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || w->isWindow())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(reason);
            return;
        }
    }
}
