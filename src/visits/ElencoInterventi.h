#pragma once
// The two windows that build a client's list of interventions from the catalogue (TabAzioni):
// the interventions of the client and the periodic visits of one month. Both fill the work list
// WkAzioni at load, show it beside the catalogue with each row in its intervention's colour, add
// a catalogue entry on a double click (the same entry may be added twice), and save the list with
// "&CONFERMA" in one transaction. "&INTERVENTI" opens the catalogue editor.
//
// glEsito above 0 when the window becomes active (the load failed or the catalogue is empty)
// closes it and puts glEsito back to 0.
#include "platform/FormBase.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <vector>

class QGroupBox;
class QLayout;
class QPushButton;
class QStandardItemModel;
class QTableView;

class ElencoInterventi : public FormBase {
    Q_OBJECT
public:
    // One row of the work list or of the catalogue.
    struct Voce {
        QString codice;
        QString descrizione;
        QVariant colore;  // RGB, red in the low byte; null shows black
    };

    ~ElencoInterventi() override;

    // ---- Controls.
    QGroupBox *Frame1 = nullptr;
    QTableView *TDBGrid1 = nullptr;           // the list (WkAzioni)
    QTableView *TDBGrid2 = nullptr;           // the catalogue
    QStandardItemModel *modelloLista = nullptr;
    QStandardItemModel *modelloCatalogo = nullptr;
    std::array<QPushButton *, 3> cmdCli{};    // USCITA, CONFERMA, INTERVENTI

    // ---- Actions as the user starts them.
    // A click on the catalogue grid at data row `riga` (-1: headers or below the last row).
    void ClicCatalogo(int riga);
    // A double click on the catalogue grid: the row of the last click joins the list.
    void AggiungiDaCatalogo();

    const std::vector<Voce> &lista() const { return m_lista; }
    float rigaScelta() const { return RigaScelta; }

protected:
    ElencoInterventi(const QString &titolo, const QString &titoloFrame, QWidget *parent);

    // ---- What each window supplies.
    // Fills WkAzioni with the client's list (the table is already empty); errors reach the caller.
    virtual void RiempiLavoro() = 0;
    // Writes the list, inside the transaction; errors reach the caller.
    virtual void ScriviElenco() = 0;
    // After a row was added or removed.
    virtual void ElencoCambiato() {}
    // After the two grids were refreshed and counted.
    virtual void DopoConteggio() {}
    virtual QString MessaggioCatalogoVuoto() const = 0;
    virtual QString SuggerimentoCatalogo() const = 0;
    virtual QString SuggerimentoLista() const { return {}; }

    // Lays out the window: the heading row, the list, the buttons, the catalogue frame. With
    // fixed grid heights the list and the catalogue keep the heights the count gives them.
    void Disponi(QLayout *testa, bool altezzeFisse);
    // The load's common steps after the window's own: fills WkAzioni and the grids; false after
    // the failure box.
    bool CaricaElenco();
    // Refreshes both grids from WkAzioni and TabAzioni; an empty catalogue is said and closes the
    // window at its next activation.
    void ContaInterventi();
    // Rewrites WkAzioni from `voci` (ignoring failures) and refreshes the grids.
    void RiscriviLavoro(const std::vector<Voce> &voci);
    void Conferma();
    void ApriCatalogo();

    void Click(QAbstractButton *button) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    float RigaScelta = -1;
    qint32 CodiceCliente = 0;

private:
    void riempiModello(QStandardItemModel *modello, const std::vector<Voce> &voci, const QString &suggerimento);
    void chiudiSeEsito();

    std::vector<Voce> m_lista;
    std::vector<Voce> m_catalogo;
};

// The rows of a table with the three columns of the catalogue, in code order.
std::vector<ElencoInterventi::Voce> LeggiVociInterventi(const QString &Tabella);
