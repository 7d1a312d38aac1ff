#include "shell/CasellaLimitata.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

CasellaLimitata::CasellaLimitata(QWidget *parent) : QLineEdit(parent) {}

void CasellaLimitata::controlla(const QString &prima, int cursore)
{
    if (m_limite > 0 && text().size() > m_limite && text().size() > prima.size()) {
        setText(prima);
        setCursorPosition(cursore);
    }
}

void CasellaLimitata::keyPressEvent(QKeyEvent *event)
{
    const QString prima = text();
    const int cursore = cursorPosition();
    const QString maiuscolo = event->text().toUpper();
    if (m_maiuscole && maiuscolo != event->text()) {
        QKeyEvent tasto(event->type(), event->key(), event->modifiers(), maiuscolo, event->isAutoRepeat(), ushort(event->count()));
        QLineEdit::keyPressEvent(&tasto);
        event->setAccepted(tasto.isAccepted());
    } else {
        QLineEdit::keyPressEvent(event);
    }
    controlla(prima, cursore);
}

void CasellaLimitata::inputMethodEvent(QInputMethodEvent *event)
{
    const QString prima = text();
    const int cursore = cursorPosition();
    QLineEdit::inputMethodEvent(event);
    controlla(prima, cursore);
}
