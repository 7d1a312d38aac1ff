#pragma once
// A text box whose length limit binds typing only. QLineEdit's own maximum length cuts a longer
// value the program puts in, so a value stored longer than the box allows would be shortened by
// merely showing it; here such a value stays whole, typing may shorten it but never lengthen it
// past the limit. Optionally every letter typed becomes a capital.
#include <QLineEdit>

class CasellaLimitata : public QLineEdit {
    Q_OBJECT
public:
    explicit CasellaLimitata(QWidget *parent = nullptr);
    // 0 or less: no limit.
    void ImpostaLimite(int limite) { m_limite = limite; }
    int limite() const { return m_limite; }
    void ImpostaMaiuscole(bool si) { m_maiuscole = si; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Takes back an edit that made the text longer than the limit.
    void controlla(const QString &prima, int cursore);

    int m_limite = 0;
    bool m_maiuscole = false;
};
