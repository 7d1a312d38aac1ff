/*
 * Runs modal dialogs while counting how many are open and hands activation back to the owner
 * afterwards; DopoIlCommit queues work until the current event handling returns.
 */
#include "platform/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace {
int gmModali = 0;
}

int ModaliInCorso() { return gmModali; }

int EseguiModale(QDialog *dialog, QWidget *owner)
{
    QPointer<QWidget> back = owner ? owner : QApplication::activeWindow();
    ++gmModali;
    const int result = dialog->exec();
    --gmModali;
    // back is null if the owner was deleted during exec; only a visible owner that lost activation
    // gets it back.
    if (back && back->isVisible() && !back->isActiveWindow())
        back->window()->activateWindow();
    return result;
}

void DopoIlCommit(const QObject *contesto, std::function<void()> azione)
{
    // The context only bounds the call's life; nothing of it is changed here.
    if (contesto && azione)
        QMetaObject::invokeMethod(const_cast<QObject *>(contesto), std::move(azione), Qt::QueuedConnection);
}
