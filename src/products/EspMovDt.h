#pragma once
// The active company: shows which of the two companies' movements tables is in use and, when the
// opener allows it, switches to the other one (glSocAttiva, glTabellaMovimenti and [PARAMETRI]
// SOC_ACTIV). Its keys reach no common handler: F2 presses "&USCITA".
#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class EspMovDt : public QDialog {
    Q_OBJECT
public:
    explicit EspMovDt(QWidget *parent = nullptr);
    ~EspMovDt() override;

    int plModif = 0;
    float plPosX = 0;
    float plPosY = 0;
    bool pgModif() const { return m_modif; }

    void Carica();
    // Command1(0) "&USCITA", (1) "&CAMBIA".
    void Bottone(int indice);

    // F1 of the common keys over the window Frm: the window centred over it, no switch allowed.
    static void ApriDaTasto(QWidget *Frm);

    std::array<QLabel *, 2> LbDitBase{};
    std::array<QPushButton *, 2> Command1{};

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_modif = false;
};
