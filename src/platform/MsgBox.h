#pragma once
// The one message box of the program, with the original's style bits and answer codes.
// Every box goes through MsgBox(); tests replace the handler with a scripted one.
#include <QString>
#include <functional>

namespace vb {
// Buttons (low bits of the style).
enum : int {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
};
// Answers.
enum : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
}

struct MsgBoxCall {
    QString text;
    int style = 0;
    QString title; // as shown: the default title when the caller gave none
};

using MsgBoxHandler = std::function<int(const MsgBoxCall &)>;

// Shows the box and returns the answer code. An empty title shows the program's default title.
int MsgBox(const QString &text, int style = vb::OKOnly, const QString &title = QString());

// Replaces the handler (tests); returns the previous one. An empty handler restores the real box.
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);

void SetMsgBoxDefaultTitle(const QString &title);
QString MsgBoxDefaultTitle();
