#pragma once
// A text box with a typing limit (see platform/LimiteDigitazione.h): a value the program puts in
// stays whole, typing may shorten it but never lengthen it past the limit. Optionally every
// letter typed becomes a capital.
#include <QLineEdit>

class CasellaLimitata : public QLineEdit {
    Q_OBJECT
public:
    explicit CasellaLimitata(QWidget *parent = nullptr);
    // 0 or less: no limit.
    void ImpostaLimite(int limite);
    int limite() const { return m_limite; }
    void ImpostaMaiuscole(bool si) { m_maiuscole = si; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_limite = 0;
    bool m_maiuscole = false;
};
