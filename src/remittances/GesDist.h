#pragma once
// The remittance management window: the saved movements of Distinte listed by period, client,
// company and closed state; a double click on a product code toggles its pending mark (the
// movement closes when none of its codes is pending, Ctrl+R toggles the last one back), elsewhere
// it opens the movement in the edit panel, where "&CONFERMA" rewrites and "&ELIMINA" deletes both
// records of the movement in one transaction.
//
// Carica() creates and loads it; glEsito is 9 afterwards when Distinte could not be opened (the
// window is then not shown). The window reads and writes Distinte through its own recordset.
#include "dao/DaoFwd.h"
#include "shell/EntryForm.h"

#include <QString>
#include <QVariantList>
#include <array>

class ElencoDistinte;
namespace distinta {
struct SchedaMovimento;
}
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

class GesDist : public EntryForm {
    Q_OBJECT
public:
    explicit GesDist(QWidget *parent = nullptr);
    ~GesDist() override;

    static GesDist *Carica();
    void Form_Load();

    // ---- What the print reads: the extraction (query without order, and its bound company),
    // the period texts; fields 27 and 28 and cmbSoc[1] are public controls.
    QString queryEstrazione() const { return queryEstrazione_; }
    QVariantList parametriEstrazione() const { return parametri_; }
    QString dataIniziale() const { return dataIniziale_; }
    QString dataFinale() const { return dataFinale_; }

    // ---- Controls, named as the window's users know them.
    QWidget *pctLista = nullptr;
    QFrame *pctMod = nullptr;
    QLabel *Label2 = nullptr;
    std::array<QComboBox *, 2> cmbSoc{};     // 0 edit panel, 1 company filter
    QComboBox *cmbBanca = nullptr;
    QLineEdit *CauDes = nullptr;
    QCheckBox *Check1 = nullptr;
    std::array<QPushButton *, 3> cmdData{};   // first date, last date, edit date
    std::array<QToolButton *, 2> SpinButton1{}; // down, up beside the first date
    std::array<QToolButton *, 2> SpinButton2{}; // down, up beside the last date
    std::array<QPushButton *, 3> Command1{};  // USCITA, ESTRAI, STAMPA
    QPushButton *cmdExcel = nullptr;
    QPushButton *cmdMOD = nullptr;
    QPushButton *cmdDEL = nullptr;
    QPushButton *cndEND = nullptr;
    QTableView *TDBGrid1 = nullptr;
    ElencoDistinte *Data1 = nullptr;

    qint32 movimentoCorrente() const { return movimentoCorrente_; }

protected:
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void Ricerca(int index) override;
    void DopoControllo(int index) override;
    std::pair<int, int> GruppoCampi(int index) const override;
    void PredefinitoCampo(int index) override;
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void creaControlli();
    QWidget *creaPannelloModifica();
    void PulisciScheda();
    void Estrai();
    void RileggiElenco(const QString &ordine);
    void ImpostaPulsanti();
    void OrdinaPerColonna(int colonna, bool sinistro);
    void Calendario(int indice);
    void ImpostaData(int delta, int giorno);
    void Esporta();
    void Stampa();
    void Form_Unload();
    void vaiA(int campo, QWidget *controllo = nullptr);
    void ControllaCliente(int campoCodice);
    void ControllaNome(int campoNome);

    // Edit and delete.
    void DoppioClick();
    void Commuta(qint32 numero, const QString &prg, int slot);
    void AnnullaUltimoCambio();
    void AggiornaChiusa(qint32 numero);
    void ApriMovimento(qint32 numero, int rigaGriglia);
    void LeggiCodici(std::array<QString, 4> &codici, std::array<QString, 4> &marche, int primoCampo, bool esiste);
    void Conferma();
    void ScriviMovimento();
    void RiscriviCodici(const std::array<QString, 4> &codici, const std::array<QString, 4> &marche, int primoCampo);
    void Elimina();
    void ChiudiPannello();
    void PosizionaPannello(int riga);

    // The edit panel as the movement card the entry window shares.
    distinta::SchedaMovimento schedaMovimento() const;

    static constexpr int kCampiGesDist = 28;

    RecordsetPtr rsDistinte_;
    QString dataIniziale_, dataFinale_, dataModifica_;
    QString queryBase_, queryEstrazione_;
    QVariantList parametri_;
    int indiceSoc_ = 0;
    int indiceBanca_ = 0;
    int colonnaMouse_ = -1, rigaMouse_ = -1;
    qint32 movimentoCorrente_ = 0;
    QString prgCorrente_;
    std::array<QString, 4> vecchiCodici0_, vecchieMarche0_, vecchiCodici1_, vecchieMarche1_;
    QString chiusaPrima_ = QStringLiteral(" "), chiusaDopo_ = QStringLiteral(" ");
    struct UltimoCambio {
        qint32 numero = 0;
        QString prg;
        int slot = 0;
    } ultimoCambio_;
    bool scaricato_ = false;
};
