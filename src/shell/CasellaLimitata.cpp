#include "shell/CasellaLimitata.h"

#include "platform/LimiteDigitazione.h"

#include <QKeyEvent>

CasellaLimitata::CasellaLimitata(QWidget *parent) : QLineEdit(parent) {}

void CasellaLimitata::ImpostaLimite(int limite)
{
    m_limite = limite > 0 ? limite : 0;
    ImpostaLimiteDigitazione(this, m_limite);
}

void CasellaLimitata::keyPressEvent(QKeyEvent *event)
{
    const QString maiuscolo = event->text().toUpper();
    if (m_maiuscole && maiuscolo != event->text()) {
        QKeyEvent tasto(event->type(), event->key(), event->modifiers(), maiuscolo, event->isAutoRepeat(), ushort(event->count()));
        QLineEdit::keyPressEvent(&tasto);
        event->setAccepted(tasto.isAccepted());
    } else {
        QLineEdit::keyPressEvent(event);
    }
}
