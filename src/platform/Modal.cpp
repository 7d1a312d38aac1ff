#include "platform/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

int EseguiModale(QDialog *dialog, QWidget *owner)
{
    QPointer<QWidget> back = owner ? owner : QApplication::activeWindow();
    const int result = dialog->exec();
    if (back && back->isVisible() && !back->isActiveWindow())
        back->window()->activateWindow();
    return result;
}
