#pragma once
// The register-04 window: the rows of Distinte04 for a period, a client, a company and the kinds
// of rows, sorted by a header click (left button ascending, right descending), the transfer flag
// flipped by a double click in "CAUSALE", the movement editor panel over the list (change, delete,
// hand-entered movements), the register print, and the client's group label.
//
// Fields 1-9 belong to the edit panel, 10-17 to the list filters; both run on the entry-field
// framework, and so does the panel's small box Txt[18], which is never checked. Opened as a child of the main window by Carica(); glEsito is 9 afterwards when
// Distinte04 could not be opened (the window is then not shown).
#include "dao/DaoFwd.h"
#include "register04/ElencoRegistro04.h"
#include "shell/EntryForm.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <functional>

class EditorMovimento;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

class GesDist4 : public EntryForm {
    Q_OBJECT
public:
    explicit GesDist4(QWidget *parent = nullptr);
    ~GesDist4() override;

    static GesDist4 *Carica();
    void Form_Load();

    // The causal table window, shown without waiting (installed by the layer that owns it).
    static void ImpostaFinestraCausali(std::function<void(QWidget *chiamante)> mostra);

    // ---- The list.
    void Estrai();                                  // "&ESTRAI"
    void AggiornaLista(bool MantieniPosizione);
    // A mouse release on the grid: model column and row (-1 on the header or below the rows),
    // button 1 left / 2 right; a header release sorts.
    void RilascioMouse(int Colonna, int Riga, int Pulsante, bool Intestazione);
    void OrdinaColonna();
    void DoppioClickGriglia();                      // on the row of the last release
    void ClickGruppo();                             // click on lbTeam
    QString ordine() const { return ordine_; }

    // ---- The editor.
    void NuovoMovimento();                          // "&AGGIUNGI"
    void Conferma();                                // "&CONFERMA"
    void Elimina();                                 // "&ELIMINA"
    void ChiudiPannello();                          // the panel's "&USCITA"
    void StampaDistinta();                          // "&STAMPA"
    void ImpostaData(int Passo, int PrimoCampo);
    void Calendario(int k);
    qint32 movimento() const;

    // ---- Controls (the panel's belong to the editor).
    EditorMovimento *editor = nullptr;
    QWidget *pctLista = nullptr;
    QFrame *pctMod = nullptr;
    std::array<QComboBox *, 2> cmbSoc{};            // 0 panel, 1 list
    std::array<QCheckBox *, 2> chkAll{};            // "Movimenti", "Trasferimenti"
    QCheckBox *chkClose = nullptr;
    QCheckBox *chkTrasfer = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lbTeam = nullptr;
    QLabel *LbTitolo = nullptr;
    QLabel *CauDes = nullptr;
    std::array<QPushButton *, 4> Command1{};        // USCITA, ESTRAI, STAMPA, AGGIUNGI
    std::array<QToolButton *, 3> cmdData{};
    QToolButton *imgUp1 = nullptr, *imgDown1 = nullptr, *imgUp2 = nullptr, *imgDown2 = nullptr;
    QToolButton *imgUpM = nullptr, *imgDownM = nullptr;
    QPushButton *cmdMOD = nullptr, *cmdDEL = nullptr, *cndEND = nullptr;
    QTableView *TDBGrid1 = nullptr;
    ElencoRegistro04 *modello = nullptr;  // the list, read on demand

    using enum ElencoRegistro04::Colonna;

protected:
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void Ricerca(int index) override;
    void DopoControllo(int index) override;
    void PredefinitoCampo(int index) override;
    std::pair<int, int> GruppoCampi(int index) const override;
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void creaControlli();
    // Runs the list query with the order in force; false when it failed.
    bool LeggiLista();
    void ApriMovimento();
    void TestiData();
    void Form_Resize();
    void Form_Unload();

    RecordsetPtr rsDistinte04_;
    QString selezione_;          // select-and-where of the last extraction ("" before the first)
    QString condizioni_;         // its where clause
    QVariantList parametri_;     // its bound values
    QString ordine_;
    QString testoDal_, testoAl_;
    qint32 dal_ = 0, al_ = 0, clienteLista_ = 0;
    int posizioneSoc_ = 0;
    int ultimaColonna_ = 1, ultimoPulsante_ = 1, colonnaOrdine_ = 0, pulsanteOrdine_ = 1;
    int rigaRilascio_ = -1;
    bool scaricato_ = false;
};
