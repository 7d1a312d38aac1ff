#pragma once
// The visits ledger of one client (glCliente.CliCodice). The window works on a copy of the
// client's rows of VisiteN kept in VisiteNBk: the absolute list shows the copy, the entry panel
// writes a new visit into it or takes one out to change or delete it, and a commit replaces the
// client's rows of VisiteN with the copy in one transaction, carrying changed dates to the
// clients paired with it. The relative list reads the committed ledger; from it a double click
// opens the client's movements between two visits. Prints and the CSV export close the list.
//
// Closed with "&USCITA", glEsito is 1 when the visits were changed and 0 otherwise; after a
// commit glCliente.CliUltimaVisita holds the latest visit date.
#include "data/ElencoPerChiavi.h"
#include "dialogs/GrigliaTesti.h"
#include "shell/EntryForm.h"
#include "visits/AllineaVisite.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

class GesVisit : public EntryForm {
    Q_OBJECT
public:
    explicit GesVisit(QWidget *parent = nullptr);
    ~GesVisit() override;

    // Loads the window on glCliente.CliCodice and runs it modally.
    static void Esegui(QWidget *owner = nullptr);

    void Form_Load();

    // ---- Columns of the absolute list.
    enum ColonnaAssoluta : int {
        ColCliente = 0, ColData, ColVersato, ColTrasferitoP, ColTrasferitoN, ColPrelevato, ColSaldo,
        ColDataSaldo, ColPercAss, ColPercTir, ColTipoElenco, NumColonneAssolute
    };

    // ---- Controls, named as the window's users know them.
    QLabel *Label2 = nullptr;
    QLabel *LbCod = nullptr;
    QLabel *LbCliente = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 2> Option1{};
    QTableView *TDBGrid1 = nullptr;
    // The visits of the working copy, newest first: their keys, the rows shown read by key.
    ElencoPerChiavi *modelloAssoluto = nullptr;
    QTableView *Grid1 = nullptr;
    // The relative list: the keys of the committed visits, each row's texts made when it shows.
    GrigliaTesti *modelloRelativo = nullptr;
    QFrame *pctModifica = nullptr;
    std::vector<QLabel *> lbDati;
    QPushButton *cmdData = nullptr;
    QPushButton *cmdDataSld = nullptr;
    QPushButton *Command1 = nullptr;
    std::array<QPushButton *, 5> cmdCli{};  // USCITA, RIPRISTINA, CONFERMA, STAMPA, INSERISCI/ELIMINA
    QToolButton *cmdExcel = nullptr;
    QLabel *LbMsg = nullptr;

    // ---- Actions as the user starts them.
    // Double click on a row (0-based) of the absolute list: takes that visit out into the panel.
    void PrendiVisita(int riga);
    // Mouse over data row `riga` of the relative list (1 = newest; 0 = the header row).
    void MouseSuRelativa(int riga);
    // Double click on a data row of the relative list: the movements of the period.
    void DoppioClickRelativa(int riga);

    // ---- State, for the window's users and tests.
    bool visiteModificate() const { return VisiteModificate; }
    qint32 dataSaldo() const { return DataSaldo; }
    std::vector<CoppiaDate> coppieDaAllineare() const;

protected:
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    QString TitoloErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void creaControlli();
    void Form_Unload();

    // Working copy and commit.
    void CopiaVisiteInLavoro();
    void AggiornaElencoVisite();
    // Writes the panel into the copy; a database failure reaches the caller.
    void ScriviVisita();
    // Replaces the client's ledger rows with the copy (after writing the panel into it when asked)
    // and aligns the paired clients, in one transaction; false after the failure was shown.
    bool ConfermaVisite(bool ScriviPannello);
    void AzzeraCoppie();

    // Lists and modes.
    void ScegliElenco(int indice);
    // Fills the relative list from the committed ledger, newest visit first.
    void CaricaVisiteRelative();
    void ModoElenco();
    void ModoInserimento(bool dallElenco);
    void MostraPannello(bool visibile);
    void SvuotaCampi();
    void ScriviData(int primo, const QDate &data);
    QString Campo(int index) const;
    double ValoreCampo(int index) const;

    // Buttons.
    void Uscita();
    void Ripristina();
    void Conferma();
    void Stampa();
    void InserisciOElimina();
    void Esporta();
    void Calendario(bool saldo);

    // Prints.
    void StampaVisite();
    void StampaVisiteRelative();
    // Empties and fills the work tables; false after the phase's message.
    bool PreparaStampa(bool relativa);

    void Suggerimento(const QString &testo);
    // Reports a failed write of the ledger.
    void ErroreScrittura(const QString &descrizione);

    // State, as the procedures name it.
    QString TabellaVisite;
    QString TabellaLavoro;
    QString TestoDataVisita;
    qint32 DataVisita = 0;
    QString TestoDataSaldo;
    qint32 DataSaldo = 0;
    std::vector<qint32> DatePrecedenti;
    std::vector<double> DateNuove;
    int IndiceVariazione = 0;
    // Pairs from this index on were recorded since the last commit.
    int PrimaCoppiaNonAllineata = 1;
    bool VisiteModificate = false;
    qint32 CodiceCliente = 0;
    bool caricato_ = false;
    bool scaricato_ = false;
};
