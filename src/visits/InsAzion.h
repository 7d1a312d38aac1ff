#pragma once
// The interventions planned for the current client (glCliente): the client's live rows of Azioni
// as a list, changed by adding catalogue entries and removing rows, and saved over the client's
// live rows with "&CONFERMA". Rows marked deleted are never shown nor touched.
#include "visits/ElencoInterventi.h"

class QLabel;

class InsAzion : public ElencoInterventi {
    Q_OBJECT
public:
    explicit InsAzion(QWidget *parent = nullptr);
    ~InsAzion() override;

    // Loads the window on glCliente and runs it modally; PosX and PosY as plPosX and plPosY.
    static void Esegui(QWidget *owner, qint32 PosX = 0, qint32 PosY = 0);

    void Form_Load();

    // Left and top asked by the caller (twips, 0 for none); a negative top -B stands for B - 5600.
    qint32 plPosX = 0;
    qint32 plPosY = 0;

    QLabel *LbCod = nullptr;
    QLabel *LbNome = nullptr;
    QLabel *lbQta = nullptr;

    // Removes the list's current row after the question.
    void EliminaIntervento();
    qint32 numeroInterventi() const { return NumeroInterventi; }

protected:
    void RiempiLavoro() override;
    void ScriviElenco() override;
    void DopoConteggio() override;
    QString MessaggioCatalogoVuoto() const override;
    QString SuggerimentoCatalogo() const override;
    QString SuggerimentoLista() const override;
    void KeyDown(int &keyCode, int shift) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int r) override;

private:
    qint32 NumeroInterventi = 0;
    bool m_caricato = false;
};
