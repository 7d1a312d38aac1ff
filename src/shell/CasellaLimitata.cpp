/*
 * Applies the box's typing limit and, when capitals are on, passes each typed character through
 * MaiuscoloTasto before QLineEdit handles the key.
 */
#include "shell/CasellaLimitata.h"

#include "platform/LimiteDigitazione.h"
#include "shell/SubRoutines.h"

#include <QKeyEvent>

CasellaLimitata::CasellaLimitata(QWidget *parent) : QLineEdit(parent) {}

void CasellaLimitata::ImpostaLimite(int limite)
{
    // A negative limit is stored as 0, meaning no limit.
    m_limite = limite > 0 ? limite : 0;
    ImpostaLimiteDigitazione(this, m_limite);
}

void CasellaLimitata::keyPressEvent(QKeyEvent *event)
{
    QString maiuscolo;
    if (m_maiuscole) {
        for (const char32_t c : event->text().toUcs4()) {
            int k = int(c);
            const char32_t grande = char32_t(MaiuscoloTasto(k));
            maiuscolo += QString::fromUcs4(&grande, 1);
        }
    }
    // A key is rebuilt only when its text changed, and the rebuilt event's acceptance is copied
    // back to the original.
    if (m_maiuscole && maiuscolo != event->text()) {
        QKeyEvent tasto(event->type(), event->key(), event->modifiers(), maiuscolo, event->isAutoRepeat(), ushort(event->count()));
        QLineEdit::keyPressEvent(&tasto);
        event->setAccepted(tasto.isAccepted());
    } else {
        QLineEdit::keyPressEvent(event);
    }
}
