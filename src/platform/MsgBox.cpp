/*
 * Shows message boxes driven by a style word: masks of it pick the icon, the button set and the
 * default button, and the answer comes back as a vb code. MsgBox fills an empty title with the
 * default and hands the call to an installed handler if there is one, else builds a QMessageBox
 * and runs it through EseguiModale. SetMsgBoxHandler swaps handlers and returns the previous one,
 * so a test can put it back.
 */
#include "platform/MsgBox.h"
#include "platform/Modal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {
MsgBoxHandler &handlerSlot()
{
    static MsgBoxHandler handler;
    return handler;
}
QString &defaultTitle()
{
    static QString title = QStringLiteral("Quorvan");
    return title;
}

int realBox(const MsgBoxCall &call)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(call.title);
    box.setText(call.text);
    // One mask selects the icon and another the button set; any other value gives no icon or a
    // lone OK.
    switch (call.style & 0x70) {
    case vb::Critical: box.setIcon(QMessageBox::Critical); break;
    case vb::Question: box.setIcon(QMessageBox::Question); break;
    case vb::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case vb::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // The order of buttons is the order that DefaultButton2 and DefaultButton3 index into, not
    // Qt's on-screen order.
    struct B { QMessageBox::StandardButton button; int answer; };
    std::vector<B> buttons;
    switch (call.style & 0x7) {
    case vb::OKCancel: buttons = {{QMessageBox::Ok, vb::OK}, {QMessageBox::Cancel, vb::Cancel}}; break;
    case vb::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vb::Abort}, {QMessageBox::Retry, vb::Retry}, {QMessageBox::Ignore, vb::Ignore}};
        break;
    case vb::YesNoCancel:
        buttons = {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}, {QMessageBox::Cancel, vb::Cancel}};
        break;
    case vb::YesNo: buttons = {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}}; break;
    case vb::RetryCancel: buttons = {{QMessageBox::Retry, vb::Retry}, {QMessageBox::Cancel, vb::Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, vb::OK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const B &b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    size_t def = 0;
    if (call.style & vb::DefaultButton2) def = 1;
    // DefaultButton3 wins when both bits are set; an index past the set, such as DefaultButton3
    // with OK and Cancel, leaves Qt's own default.
    if (call.style & vb::DefaultButton3) def = 2;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    // Closing the box with Escape or its frame gives Cancel where there is one, else the only button.
    const bool hasCancel = std::any_of(buttons.begin(), buttons.end(),
                                       [](const B &b) { return b.answer == vb::Cancel; });
    if (hasCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    // As wide as its title, which the window manager otherwise cuts (the box sizes itself to its
    // text alone): a bold caption with room for the frame's buttons.
    QFont titolo = box.font();
    titolo.setBold(true);
    if (auto *griglia = qobject_cast<QGridLayout *>(box.layout()))
        griglia->addItem(new QSpacerItem(QFontMetrics(titolo).horizontalAdvance(call.title) + 100, 0,
                                         QSizePolicy::Minimum, QSizePolicy::Fixed),
                         griglia->rowCount(), 0, 1, griglia->columnCount());
    EseguiModale(&box);
    // clickedButton is null when the box closed without a button; standardButton then yields
    // NoButton and the fallback below answers.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const B &b : buttons)
        if (b.button == clicked)
            return b.answer;
    // With no Cancel, closing the box answers as the first button, which is the only one in the
    // one-button set.
    return hasCancel ? vb::Cancel : buttons.front().answer;
}
}

int MsgBox(const QString &text, int style, const QString &title)
{
    MsgBoxCall call{text, style, title.isEmpty() ? defaultTitle() : title};
    // An installed handler replaces the dialog entirely and its return value is the answer.
    if (handlerSlot())
        return handlerSlot()(call);
    return realBox(call);
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler)
{
    // The previous handler is returned so the caller can restore it later.
    MsgBoxHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

void SetMsgBoxDefaultTitle(const QString &title) { defaultTitle() = title; }
QString MsgBoxDefaultTitle() { return defaultTitle(); }
