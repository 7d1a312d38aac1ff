#pragma once
// The client pick list behind the client-name fields: one hidden instance for the whole run.
//
// Caller: glRicercaInCorso = true, glListaClientiAttiva = false, chkClose as its own box, plPosX /
// plPosY just below the field (screen twips); n = CercaNomi(text). 0: nothing found (the caller
// says so). 1: the client's code, names, address, locality, pairing group and display name are
// in glCliente. More: Mostra(); afterwards glCliente.CliCodice >= 1 is the chosen client, loaded
// in full, 0 nothing chosen.
#include "platform/FormBase.h"

#include <QString>
#include <QtGlobal>

class QCheckBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class ListaCli : public FormBase {
    Q_OBJECT
public:
    // The single instance, loaded hidden on first use (start-up calls it).
    static ListaCli *Predefinita();
    static void Carica() { Predefinita(); }

    int CercaNomi(QString Nome);
    // Activation and the modal run; returns when the list is hidden again.
    void Mostra(QWidget *owner = nullptr);
    // What Mostra does before the modal run (a caller that shows the window itself).
    void Attiva();

    qint16 plRiga = 0;
    qint32 plPosX = 0;
    qint32 plPosY = 0;
    QString plTitolo;
    bool plOptimistic = false;

    QTableView *Grid1 = nullptr;
    QStandardItemModel *modello = nullptr;
    QPushButton *Command1 = nullptr;
    QCheckBox *chkClose = nullptr;
    QLabel *Label1 = nullptr;

    int colonnaOrdine() const { return colonnaOrdine_; }
    int pulsanteOrdine() const { return pulsanteOrdine_; }
    // A mouse press on the grid header: column and button 1 left, 2 right, 4 middle.
    void IntestazionePremuta(int colonna, int pulsante);
    // Grid row (1 = first data row) of the code cell's text, as the grid shows it.
    QString codiceRiga(int riga) const;

    explicit ListaCli(QWidget *parent = nullptr);
    ~ListaCli() override;

protected:
    void KeyDown(int &keyCode, int shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ScegliCliente();
    void PulisciCliente();
    void AzzeraStato();
    void DimensionaLista();
    void Uscita();
    void chkCloseClick();
    int cerca(const QString &testo);

    QString ultimoTesto_;
    int colonnaOrdine_ = 1;
    int pulsanteOrdine_ = 1;
    int colonnaApplicata_ = 0;
    int pulsanteApplicato_ = 0;
    bool occupato_ = false;
    qint32 altezzaCornice_ = 0;
};
