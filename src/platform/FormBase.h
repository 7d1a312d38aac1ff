#pragma once
// Base of every window that handles typed fields the classic way: GotFocus, LostFocus, Change,
// KeyPress and KeyDown previewed by the window, DblClick, Click, and the Tab a handler sends.
//
// Qt's focus changes become LostFocus/GotFocus items of a queue drained by one queued call, so no
// handler (and no message box) runs inside Qt's own focus change, and the handlers see the order
// the windows were written for: Lost(old), Got(new), then whatever a handler's move passes over.
// Only a move from one control of the window to another is a focus move: activation changes
// (another window, a box, a popup, the menu bar), the window's own frame taking the focus while it
// is maximised or restored, and a hidden or closed window leave the handlers alone. A one-shot skip
// flag is consumed by the next GotFocus/LostFocus of any registered control.
//
// Keys are handled where the focus is once the moves before them have run: the move-on of a full
// field and the focus items waiting in the queue run before the next key. A Tab (or an Enter in a
// field) that is the very next key after a full field moved on is taken as that move, already made,
// and swallowed once; any other key, a click or a focus move of the user's in between clears that.
// Pasted text goes through the key filter one character at a time.
//
// The window's own buttons take their access keys before the menu bar does, from any control of
// the window (a grid's cell editor and a combo's open list too), and an access key never types its
// letter. Where two captions in sight show one key, one rule picks the button (accessKeyButton).
// A window that becomes active again gives the focus back where the user left it, whatever its
// own activation code does with the focus meanwhile.
//
// A window registers its controls (fields, combos, buttons, other focusable controls) once, after
// creating them, and overrides the hooks it needs.
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLineEdit;

class FormBase : public QDialog {
    Q_OBJECT
public:
    explicit FormBase(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~FormBase() override;

    // The keys every window serves before its own (installed by the application at start-up):
    // called for each key-down of a registered control with the virtual-key code and the 1/2/4
    // modifier mask. The window's own KeyDown still runs afterwards with the same code.
    using CommonKeyHandler = std::function<void(FormBase *form, int keyCode, int shift)>;
    static CommonKeyHandler setCommonKeyHandler(CommonKeyHandler handler);

    // The one-shot skip flag.
    bool skipFlag() const { return skip_; }
    void setSkipFlag(bool on) { skip_ = on; }

    // Runs the focus items waiting in the queue now (button handlers and key preview do it first).
    void drainFocusQueue();

    // The simulated Tab: moves to the next control of this window in tab order once the running
    // handler has returned, or before the next key reaches the window, whichever comes first.
    void sendTab();
    // The same Tab made by a field that moved on by itself because it is full.
    void moveOnWhenFull();

    // The visible, enabled button of `form` whose access key is Alt + `key` (a Qt key), if any.
    // Where two captions in sight share a key, a button of a panel laid over the window comes
    // first, then the one met first reading the window (top to bottom, then left to right).
    static QAbstractButton *accessKeyButton(QWidget *form, int key);

protected:
    enum class Role { Field, Combo, Button, LeaveButton, Other };

    void addField(QLineEdit *field);
    void addCombo(QComboBox *combo);
    // A leave button (exit, save) sets the skip flag when pressed with the mouse, so the field
    // being left is not checked.
    void addButton(QAbstractButton *button, bool leavesCard = false);
    // Any other control that takes part in the focus sequence (grid, list, check box).
    void addControl(QWidget *control);

    // A check failed while the queue was drained: a button click waiting on that drain is dropped.
    void noteFailedCheck()
    {
        checkFailed_ = true;
        forgetMoveMade();
    }
    // The move a full field made on by itself, while no key, click or move of the user's has come
    // after it: the control it left.
    struct MoveMade {
        QPointer<QWidget> left;
    };
    enum class KeyAfterMove { Other, TheMove, ModifierAlone };
    // What the next key is to that move: the move itself (a Tab, or an Enter in a field or combo,
    // with no modifier but the keypad's), a modifier pressed alone (which leaves the move pending)
    // or anything else. `now` is the control focused in the window, null outside its controls;
    // pointers are only compared.
    static KeyAfterMove keyAfterMove(const std::optional<MoveMade> &move, int key, Qt::KeyboardModifiers modifiers,
                                     const QWidget *now, Role nowRole);
    bool focusItemsPending() const { return !queue_.empty(); }
    // The control holding the focus in this window.
    QWidget *focusedControl() const;

    // Hooks. `skipped` tells that the event only consumed the skip flag.
    virtual void GotFocus(QWidget *control, bool skipped) {}
    virtual void LostFocus(QWidget *control, bool skipped) {}
    // Character typed into a field or combo (Enter is 13, Ctrl+letter 1..26); set 0 to swallow it,
    // or change it to type another character.
    virtual void KeyPress(QWidget *control, int &keyAscii) {}
    // Key pressed in a registered control, after the common keys; setting keyCode to 0 stops the
    // key there.
    virtual void KeyDown(int &keyCode, int shift) {}
    virtual void Change(QLineEdit *field) {}
    virtual void DblClick(QLineEdit *field) {}
    virtual void Click(QAbstractButton *button) {}

    // Where a move forward from `from` (Tab, a full field moving on) goes when it is not the next
    // control in the tab order; null for that next control.
    virtual QWidget *nextAfter(QWidget *from) { return nullptr; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct FocusItem {
        bool got;
        QPointer<QWidget> control;
    };
    void registerControl(QWidget *control, Role role);
    void onFocusEvent(QWidget *control, QEvent *event);
    bool onKeyEvent(QWidget *control, Role role, QKeyEvent *event);
    bool onKeyPress(QWidget *control, Role role, QKeyEvent *event);
    void watchOpenList(QWidget *now);
    void adoptKeyReceiver(QWidget *w);
    bool onGuestKey(QWidget *control, QKeyEvent *event);
    void scheduleWaitingKeys();
    void replayWaitingKeys();
    void deliverKey(QWidget *dest, QKeyEvent *key);
    void onClick(QAbstractButton *button);
    void enqueue(bool got, QWidget *control);
    void rememberSelection(QWidget *control);
    void restoreSelection(QWidget *control);
    void restoreSelectionNow(QWidget *control);
    void noteLeaving();
    void noteReturning();
    void finishReturn();
    bool ownsFocusTarget(const QWidget *w) const;
    void focusNextInForm();
    bool focusOwnNextAfter(QWidget *from);
    void focusUsableAfter(QWidget *start, Qt::FocusReason reason);
    bool runPendingTabs();
    void forgetPending();
    void pasteInto(QLineEdit *field, const QString &text);
    bool showContextMenu(QLineEdit *field, const QPoint &globalPos);
    bool pressAccessKey(QKeyEvent *event);
    bool redirectKey(QKeyEvent *event);
    bool takesMoveAlreadyMade(const QKeyEvent *event);
    void forgetMoveMade();

    QHash<QWidget *, Role> roles_;
    // Widgets the window did not register whose keys it still watches for access keys: the open
    // list of each of its combos once opened (to its combo), and a control that took the focus by
    // itself (a grid's cell editor).
    QHash<QObject *, QComboBox *> comboLists_;
    QSet<QObject *> listsMovedByKeys_;
    QSet<QObject *> guests_;
    std::vector<QPointer<QWidget>> controls_;
    std::deque<FocusItem> queue_;
    QPointer<QWidget> holder_; // the control that holds the focus as the handlers see it
    QPointer<QWidget> entering_; // focused before the window was shown: entered when it shows
    // The selection (or, with none, the cursor) of a field whose focus went outside the window's
    // controls, given back with the focus.
    struct Selezione {
        QPointer<QLineEdit> campo;
        QString testo;
        int inizio = -1;
        int lunghezza = 0;
    } selezione_;
    QWidget *resending_ = nullptr;
    int tabsPending_ = 0;
    bool moveOnPending_ = false; // a pending Tab is a full field's move-on
    std::optional<MoveMade> moveMade_;
    int handlingKey_ = 0;
    bool replaying_ = false;
    QKeyEvent *replayed_ = nullptr; // the key being delivered again, not held a second time
    bool flushScheduled_ = false;
    std::deque<std::pair<QPointer<QWidget>, std::unique_ptr<QKeyEvent>>> keysWaiting_;
    bool away_ = false;        // the holder's focus went outside the window's controls
    // The control the user was in when he went to another window, and, once the window is back
    // until the user acts, the control its own code may not take the focus from.
    QPointer<QWidget> leftBehind_;
    QPointer<QWidget> returning_;
    bool skip_ = false;
    bool draining_ = false;
    bool drainScheduled_ = false;
    bool checkFailed_ = false;
    bool detached_ = false;
};
