#include "platform/FormBase.h"
#include "platform/KeyCodes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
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
    const QString text = e->text();
    if (text.size() != 1)
        return 0;
    const int c = text.at(0).unicode();
    if (c == 8 || c == 27)
        return c;
    if (c < 32 || c == 127)
        return 0; // Delete and other keys that type nothing
    return c;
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

FormBase::FormBase(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

FormBase::~FormBase()
{
    // Qt still sends focus events to the children while the window goes away, after the derived
    // class is gone: nothing may reach the handlers from here on.
    detached_ = true;
    for (const QPointer<QWidget> &c : controls_) {
        if (!c)
            continue;
        c->removeEventFilter(this);
        disconnect(c, nullptr, this, nullptr);
    }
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
    connect(field, &QLineEdit::textChanged, this, [this, field] {
        if (!detached_)
            Change(field);
    });
}

void FormBase::addCombo(QComboBox *combo) { registerControl(combo, Role::Combo); }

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
    if (found == roles_.constEnd())
        return QDialog::eventFilter(watched, event);
    const Role role = found.value();

    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        onFocusEvent(control, event);
        return false;
    case QEvent::MouseButtonPress:
        // Qt has already moved the focus here, but the field's LostFocus is still queued.
        if (role == Role::LeaveButton && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            skip_ = true;
        return false;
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
        return onKeyPress(control, role, static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}

void FormBase::onFocusEvent(QWidget *control, QEvent *event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    const bool activation = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (event->type() == QEvent::FocusOut) {
        if (activation)
            return;
        if (holder_ == control)
            holder_ = nullptr;
        enqueue(false, control);
        return;
    }
    if (activation) {
        // Back to the control that had the focus: only the window was (re)activated. Elsewhere:
        // a focus move made while another window was active surfaces only now.
        if (control == holder_)
            return;
        if (holder_)
            enqueue(false, holder_);
    }
    holder_ = control;
    enqueue(true, control);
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
        const FocusItem item = queue_.front();
        queue_.pop_front();
        if (!item.control || !roles_.contains(item.control))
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

bool FormBase::onKeyPress(QWidget *control, Role role, QKeyEvent *event)
{
    if (resending_ == control)
        return false; // a key this window has already transformed
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;

    QPointer<FormBase> self(this);
    QPointer<QWidget> target(control);
    // Keys typed in the same burst as a focus move wait for its handlers; when those moved the
    // focus elsewhere the key is dropped rather than typed into the wrong field.
    drainFocusQueue();
    if (!self || !target)
        return true;
    if (focusedControl() != control)
        return true;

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

    if (role != Role::Field && role != Role::Combo)
        return false;
    const int ascii = keyAsciiOf(event);
    if (ascii == 0)
        return false;
    int typed = ascii;
    KeyPress(control, typed);
    if (!self || !target)
        return true;
    if (typed == 0)
        return true;
    if (typed == ascii)
        return false;
    // Swallow the key and type the transformed character in its place.
    QKeyEvent replacement(QEvent::KeyPress, qtKeyOfChar(typed), event->modifiers(),
                          QString(QChar(typed)), event->isAutoRepeat(), event->count());
    resending_ = control;
    QCoreApplication::sendEvent(control, &replacement);
    if (self)
        resending_ = nullptr;
    return true;
}

void FormBase::keyPressEvent(QKeyEvent *event)
{
    // A window closes with its exit button, never with Escape.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormBase::sendTab()
{
    QMetaObject::invokeMethod(this, [this] { focusNextInForm(); }, Qt::QueuedConnection);
}

void FormBase::focusNextInForm()
{
    QWidget *start = focusedControl();
    if (!start || !isAncestorOf(start))
        start = focusWidget();
    if (!start)
        return;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || w->isWindow())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
