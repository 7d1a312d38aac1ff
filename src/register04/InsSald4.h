#pragma once
// The yearly opening balances: a deposit ("Versamento", causal "007") or a withdrawal ("Prelievo",
// "008") of a client in lire, dated 1 January of the year, described by the two texts of
// [DIST04] CAUSALE1 / CAUSALE2 around the year, stored as a hand-entered register-04 row. The
// client's register rows are listed below. A top-level window, loaded by Carica(); glEsito is 9
// afterwards when Distinte04 could not be opened.
#include "dao/DaoFwd.h"
#include "shell/EntryForm.h"

#include <QString>
#include <array>

class QComboBox;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

class InsSald4 : public EntryForm {
    Q_OBJECT
public:
    explicit InsSald4(QWidget *parent = nullptr);
    ~InsSald4() override;

    static InsSald4 *Carica();
    void Form_Load();

    void Conferma();          // "&CONFERMA"
    void Imposta();           // "&Imposta"
    void CaricaMovimenti();

    const QString &testoPrima() const { return prima_; }
    const QString &testoDopo() const { return dopo_; }
    qint32 ultimoCodice() const { return ultimoCodice_; }

    QComboBox *cmbSoc = nullptr;
    std::array<QRadioButton *, 2> Option1{};     // Versamento, Prelievo
    std::array<QPushButton *, 2> Command1{};     // USCITA, CONFERMA
    QPushButton *Command2 = nullptr;             // Imposta
    QTableView *TDBGrid1 = nullptr;
    QStandardItemModel *modello = nullptr;

protected:
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    void Ricerca(int index) override;
    void DopoControllo(int index) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void creaControlli();
    void PulisciScheda();
    void Form_Unload();

    RecordsetPtr rsDistinte04_;
    QString prima_, dopo_;
    qint32 dataSaldo_ = 0;
    qint32 ultimoCodice_ = 0;
    bool scaricato_ = false;
};
