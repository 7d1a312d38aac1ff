#pragma once
// The statement window: the register rows of a client, of a group or of everybody extracted into
// WInterMedi with the initial-balance row and listed; from the list the average-interest or the
// cumulative statement is printed (statement options panel) and the yearly chart drawn (chart
// options panel), and the register's movement editor changes, deletes or adds Distinte04 rows
// over the list. Fields 1-9 are the editor's, 10-21 the list filters, all on the entry-field
// framework.
#include "dao/DaoFwd.h"
#include "shell/EntryForm.h"
#include "statements/Estrazione.h"

#include <QString>
#include <array>
#include <vector>

class EditorMovimento;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

class GesIntMd : public EntryForm {
    Q_OBJECT
public:
    explicit GesIntMd(QWidget *parent = nullptr);
    ~GesIntMd() override;

    // Creates and loads the window; glEsito is 9 afterwards when Distinte04 could not be opened.
    static GesIntMd *Carica();
    void Form_Load();

    // ---- Buttons Command1 (0 exit, 1 extract, 2 print, 3 add, 4 chart), after the dates.
    void PremiComando(int indice);
    void Estrai();
    void ApriStampa();
    void cmdInterMed(int indice);   // 0 prints the chosen statement, 1 closes the panel
    void ApriGrafico();
    void cmdGrafico(int indice);    // 0 prints the chart, 1 closes the panel
    void EsportaLista();            // Ctrl+E
    void ClickBarra();              // the colour sample: the chart's fill colour
    void ClickGruppo();             // click on lbTeam
    void NuovoMovimento();          // "&AGGIUNGI"
    void DoppioClickGriglia(int riga);  // opens the row's movement in the editor

    // ---- State read by the prints and the tests.
    QString queryLista() const { return queryLista_; }
    double saldoFinale() const { return saldoFinale_; }
    qint32 dataInizio() const { return dataInizio_; }
    qint32 dataFine() const { return dataFine_; }
    int stileRiempimento() const { return stileRiempimento_; }
    qint32 coloreRiempimento() const { return coloreRiempimento_; }
    QString titoloGrafico(int i) const { return titoli_[size_t(i)]; }

    // ---- Controls (the edit panel's belong to the editor).
    EditorMovimento *editor = nullptr;
    QWidget *pctLista = nullptr;
    QFrame *pctMod = nullptr;
    QFrame *pctInterMed = nullptr;
    QFrame *pctGrafico = nullptr;
    std::array<QComboBox *, 2> cmbSoc{};
    std::array<QCheckBox *, 2> chkAll{};
    QCheckBox *chkClose = nullptr;
    QLabel *lbTeam = nullptr;
    std::array<QPushButton *, 5> Command1{};
    std::array<QRadioButton *, 2> Option1{};
    std::array<QPushButton *, 2> cmdInterMedB{};
    std::array<QPushButton *, 2> cmdGraficoB{};
    std::array<QLineEdit *, 3> TxtGrf{};
    QComboBox *cbStyle = nullptr;
    QComboBox *cbPrinter = nullptr;
    QLabel *pctBarra = nullptr;
    QLabel *lbGrafico = nullptr;    // the chart panel's title, which drags it
    QTableView *TDBGrid1 = nullptr;
    QStandardItemModel *modello = nullptr;

protected:
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void Ricerca(int index) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void DopoControllo(int index) override;
    void PredefinitoCampo(int index) override;
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's section of the settings file.
    static const QString kSezione;
    // A text setting, "" when it is missing or empty.
    static QString testoIni(const QString &chiave);
    void creaControlli();
    // The small box Txt(0) rides along with the edit panel.
    void SpostaTxt0(bool nelPannello);
    void ChiudiPannello();
    void DateComandi();
    // The day a balance currency is valued at: the period start for field 16 (today when it is no
    // date), the period end for field 18.
    qint32 GiornoSaldo(int campo);
    void RiempiGriglia();
    void DopoScrittura();
    void ScriviSaldoIniziale();
    bool ClienteESaldo();       // the client and the final balance typed, else the box
    void DisegnaCampione();
    // The printer list of the panels: the printers installed now, the chart printer chosen.
    void RiempiStampanti();
    // The chart printer is installed; otherwise the box says so and the list is offered again.
    bool StampanteDisponibile();
    qint32 gruppo() const;
    void Form_Unload();

    // The window's own Distinte04 (index "primaria"): remittance entry holds the program-wide one.
    RecordsetPtr rsDistinte04_;
    RecordsetPtr righe_;            // WInterMedi, index "primaria", for the window's life
    QString queryLista_;
    qint32 dataInizio_ = 0, dataFine_ = 0, filtroCliente_ = 0;
    int posizioneSoc_ = 0;
    statements::PrimoMovimento primo_;
    double saldoFinale_ = 0;
    std::vector<qint32> membri_;
    std::array<QString, 3> titoli_;
    int stileRiempimento_ = 7;
    qint32 coloreRiempimento_ = 0;
    bool scaricato_ = false;
};
