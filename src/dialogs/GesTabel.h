#pragma once
// The one window of every simple code table (first two columns Codice and Descrizione): lists the
// rows whose code or description starts with what is typed, hands a chosen code back, and adds,
// changes or deletes rows in its editing panel.
//
// A caller sets glNomeTabella, glCodiceScelto (the typed code or "") and glDescrizioneScelta ("" or
// a description to search for) and calls GesTabel::Esegui(owner). Afterwards glCodiceScelto holds
// the chosen code ("" for none) and glDescrizioneScelta its description when it was chosen with a
// button. glStatoTabellaComune is 99 when the table could not be opened.
#include "platform/FormBase.h"

#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class GesTabel : public FormBase {
    Q_OBJECT
public:
    explicit GesTabel(QWidget *parent = nullptr);
    ~GesTabel() override;

    // Loads a window, runs it modally and gives it up.
    static void Esegui(QWidget *owner = nullptr);
    // The same, shown only when its table opened (glStatoTabellaComune below 99 after the load).
    static void EseguiSeAperta(QWidget *owner = nullptr);

    // Load: opens the table and sets the window up; glStatoTabellaComune is 99 when it failed.
    void Carica();

    // True when the name is one of the program's code tables (the only names this window opens).
    static bool TabellaDiCodici(const QString &nome);

    QWidget *Picture1 = nullptr;
    QLabel *Lcod = nullptr;
    QLineEdit *CodTab = nullptr;
    QLabel *Ldesc = nullptr;
    QLineEdit *DescTab = nullptr;
    QListWidget *Lista = nullptr;
    QPushButton *cmdRt[3] = {};
    QWidget *Picture2 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Cod2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Des2 = nullptr;
    QPushButton *CmdT[3] = {};

protected:
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void CaricaLista(const QString &testo, int tipo);
    void ImpostaPulsanti();
    void PrendiRiga();
    void PulsanteLista(int i);
    void PulsanteModifica(int i);
    void TornaAllaLista();
    // The visible search box and its kind (1 code, 2 description).
    QLineEdit *casellaVisibile() const;
    int tipoRicerca() const;

    bool m_caricamento = false;
    bool m_flagLista = false;
    bool m_flagPulsante = false;
    int m_modoPannello = 0;
    QString m_rigaLista;
};
