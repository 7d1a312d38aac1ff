#pragma once
// The remittance entry window: the adviser composes a remittance movement by movement in the
// working copy BkDistinte (listed in the grid below the card) and saves it into Distinte and
// register 04 with "&SALVA DIST.". The working copy outlives the window.
//
// Opened as a child of the main window by Carica(), which loads it; glEsito is 9 afterwards when
// a table could not be opened (the window is then not shown).
#include "dao/DaoFwd.h"
#include "shell/EntryForm.h"

#include <QString>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
namespace distinta {
struct SchedaMovimento;
}

class InsDist : public EntryForm {
    Q_OBJECT
public:
    explicit InsDist(QWidget *parent = nullptr);
    ~InsDist() override;

    // Creates and loads the window.
    static InsDist *Carica();

    void Form_Load();
    void PulisciScheda();

    // Grid events: load the movement of the current row; sort by a header (button 1 left,
    // 2 right); the grid's own deletion of the current row.
    void DoppioClickGriglia();
    void OrdinaPerColonna(int colonna, int pulsante);
    void CancellaRigaGriglia();

    qint32 movimentoCorrente() const { return movimentoCorrente_; }
    int numeroRighe() const { return numeroRighe_; }

    // ---- Controls, named as the window's users know them.
    QComboBox *cmbSoc = nullptr;
    QComboBox *cmbBanca = nullptr;
    QLineEdit *CauDes = nullptr;
    QPushButton *cmdData = nullptr;
    std::array<QPushButton *, 4> Command1{}; // USCITA, AGGIUNGI/MODIFICA MOV, SALVA DIST., CANCELLA
    QPushButton *cmdExcel = nullptr;
    QTableView *TDBGrid1 = nullptr;
    QStandardItemModel *modello = nullptr;

    // Grid columns.
    enum Colonna : int {
        ColPrg = 0, ColTipo, ColData, ColDitta, ColNominativo, ColCod0, ColCod4 = ColCod0 + 4,
        ColCausale, ColMoneta, ColImporto, ColAssegno, ColBanca, ColSpese, NumColonne
    };

protected:
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void Ricerca(int index) override;
    void DopoControllo(int index) override;
    void PredefinitoCampo(int index) override;
    void GotFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void creaControlli();
    void ApriBkDistinte();
    // Runs the list query again; false when it failed.
    bool AggiornaGriglia();
    void MostraSalvaEdEsporta();
    void NuovoMovimento();
    void AggiungiModifica();
    void ScriviRecord(const QString &tipo, int primoCampo);
    void Cancella();
    void Salva();
    void Calendario();
    void Esporta();
    void Form_Unload();
    void ControllaCliente();
    void ControllaNome();
    bool DataValida(QDate *data) const;
    // The card as the movement card the management window shares.
    distinta::SchedaMovimento schedaMovimento() const;

    static constexpr int kCampiInsDist = 20;

    RecordsetPtr rsDistinte_;
    RecordsetPtr rsBkDistinte_;
    qint32 movimentoCorrente_ = 0;
    int numeroRighe_ = 0;
    QString ordine_;  // ORDER BY of the list
    bool scaricato_ = false;
};
