#pragma once
// The client search: any combination of criteria over Clienti, a twenty-column result grid with
// a header sort, the choice loading the client, the list print and labels, the grid export.
//
// Caller: ChkCli::Esegui(owner); afterwards glCliente.CliCodice >= 1 is the chosen client, loaded
// in full; 0 nothing chosen. While glRicercaDaScheda is true the exit only hides the window, and
// the next Esegui finds criteria, results and grid position as they were.
//
// The list print re-runs the last search: UltimaRicerca() holds its criteria and its query text
// with placeholders and bound values.
#include "dialogs/RicercaClienti.h"
#include "dialogs/RicercaGriglia.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QTableView;

class ChkCli : public RicercaGriglia {
    Q_OBJECT
public:
    explicit ChkCli(QWidget *parent = nullptr);
    ~ChkCli() override;

    // The loaded window, created (and loaded) when there is none.
    static ChkCli *Predefinita();
    // The loaded window, null when none is loaded.
    static ChkCli *Caricata();
    // Load when needed, activation, the modal run.
    static void Esegui(QWidget *owner = nullptr);
    void EseguiRicerca() override;
    // The criteria as the window's controls hold them now.
    CriteriRicercaClienti Criteri() const;
    const UltimaRicercaClienti &UltimaRicerca() const { return ultima_; }
    // A click on month box 13 (January) .. 24 (December).
    void ClickMese(int campo);
    int meseScelto() const { return meseScelto_; }

    // "&STAMPA" ("CliTel") and "&ETICHETTE" ("CliEtic") hand over to the client list print.
    using StampaElencoHandler = std::function<void(ChkCli &finestra, const QString &Chiave)>;
    static StampaElencoHandler ImpostaStampaElenco(StampaElencoHandler handler);


    QComboBox *cmbSesso = nullptr;
    QComboBox *cmbAzioni = nullptr;
    QCheckBox *chkAbbin = nullptr;
    QCheckBox *chkTeam = nullptr;
    QCheckBox *chkChiuso = nullptr;

protected:
    void ImpostaTipiCampo() override;
    void Ricerca(int index) override;
    void DopoControllo(int index) override;
    void CaricaScelta(qint32 Codice) override;
    void InvioSuCampo(int campo) override;
    void DblClick(QLineEdit *field) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *criteri_ = nullptr; // the rows of criterion fields
    UltimaRicercaClienti ultima_;
    int meseScelto_ = 0;
};
