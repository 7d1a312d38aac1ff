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
    if (back && back->isVisible() && !back->isActiveWindow())
        back->window()->activateWindow();
    return result;
}

void DopoIlCommit(QObject *contesto, std::function<void()> azione)
{
    if (contesto && azione)
        QMetaObject::invokeMethod(contesto, std::move(azione), Qt::QueuedConnection);
}
