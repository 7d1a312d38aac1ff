#pragma once
// The product card: one row of TabProdotti shown for reading, changing, creating, duplicating and
// deleting, with the product's split among partner categories (TabMultiPartner).
//
// An opener sets the public members and calls Mostra(); afterwards it reads pgChange (a product
// was saved or deleted), glUltimoProdotto (the code saved) and glCodiceScelto / glDescrizioneScelta.
// ApriPerRicerca is the product lookup of the entry windows: it starts the card on the typed code
// and hands back the product the user chose in the card, or "" when the card was left without one.
#include "shell/EntryForm.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "dao/DaoFwd.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class ModelloRipartizione;

class GesProd : public EntryForm {
    Q_OBJECT
public:
    explicit GesProd(QWidget *parent = nullptr);
    ~GesProd() override;

    // ---- Public members (set by the opener before Mostra; reset by every opening's end).
    QString plCodProd;
    QString plDesProd;
    QVariant PlMoneta;
    QVariant PlDitta;
    QVariant plISIN;
    qint32 plPosX = 0;
    qint32 plPosY = 0;
    QString plGestIns;
    bool pgChange() const { return m_change; }

    // The window the card opens that lives above this layer (the rate window in lookup mode);
    // until it is installed the currency lookup does nothing. It runs modally over the card.
    struct Finestre {
        std::function<void(QWidget *card)> cambi;
    };
    static void ImpostaFinestre(Finestre finestre);

    // Load (from the members) and modal run; returns pgChange.
    bool Mostra(QWidget *owner = nullptr);
    // The load alone, for a caller that shows the window itself.
    void Carica();
    // The product lookup of the entry windows: the card on Codice; the code of the product of the
    // table the user brought up (typed into the code box) or saved in the card, else "".
    static QString ApriPerRicerca(QWidget *chiamante, const QString &codice);

    // ---- Procedures.
    void PulisciScheda();
    void CaricaProdotto();
    void MostraProdotto(const QString &Codice);
    void CaricaComboCategorie();
    void CaricaComboGruppi(int Indice);
    int PosizioneCategoria(const QString &Valore) const;
    void TotaleRipartizione();
    void CalcolaCommissioni();
    void SistemaNulli();
    // Shared with the product search: Null Finanziaria becomes Finanziaria, Null Gruppo2 "0";
    // a refused update is reported.
    static void RiparaNulli(const QString &Finanziaria);
    // TabProdotti as a table recordset on "primaria", with the Retry/Cancel box; false after Cancel.
    static bool ApriArchivioProdotti(RecordsetPtr &Rs);
    // The deletion of a product: after the cascade question, in one transaction, the movements of
    // its mandates in both companies' tables, their co-holders, the mandates, the split rows, the
    // product and (ConIndiceBase) its base index row. A refusal of the engine is reported and
    // changes nothing.
    enum class EsitoCancellazione { Rifiutata, Cancellato, Fallita };
    static EsitoCancellazione CancellaProdotto(const QString &Codice, bool ConIndiceBase);
    // The four buttons' click: 0 CONFERMA, 1 USCITA, 2 ELIMINA, 3 DUPLICA.
    void SalvaProdotto(int Index);
    bool chiusa() const { return m_chiusa; }

    // ---- Controls.
    QLineEdit *Cod2 = nullptr;
    QLineEdit *Des2 = nullptr;
    QLineEdit *DesDitta = nullptr;
    QLineEdit *DesQuadro = nullptr;
    QLabel *lbQuadro = nullptr;
    QCheckBox *chkOrvent = nullptr;
    QComboBox *Combo3 = nullptr;
    QComboBox *cmbInvEff = nullptr;
    QComboBox *cmbIndici = nullptr;
    QComboBox *cmbBuoniCattivi = nullptr;
    QComboBox *cmbCateg = nullptr;
    QPushButton *cmdCateg = nullptr;
    std::array<QComboBox *, 2> cmbGruppi{};
    std::array<QPushButton *, 2> cmdGruppi{};
    std::array<QLineEdit *, 3> txtWKD{};
    QComboBox *cmbMacroCat = nullptr;
    QWidget *pctWKD = nullptr;
    QPushButton *Command1 = nullptr; // "&SCHEDA"
    QPushButton *Command2 = nullptr; // "DETTA&GLI"
    QGroupBox *frmRipartiz = nullptr;
    QTableView *TDBGrid1 = nullptr;
    QLabel *lbTot = nullptr;
    std::array<QLabel *, 2> lbFee{};
    std::array<QPushButton *, 3> cmdData{};
    QLineEdit *TxtNC = nullptr;
    std::array<QPushButton *, 4> CmdT{};

    // The split grid's model: rows of the product shown plus one empty row for adding.
    ModelloRipartizione *ripartizione() const { return m_ripartizione; }
    // Stores the split row: the checks of the grid, the product code and the missing share.
    // False when the row was refused.
    bool SalvaRigaRipartizione(int riga);
    bool CancellaRigaRipartizione(int riga);

protected:
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void MostraErrore() override;
    void Ricerca(int index) override;
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void DblClick(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The windows set by ImpostaFinestre, for every card of the program.
    static Finestre &finestre();
    // A date typed in a day, month and year box, and its day number.
    static std::optional<QDate> dataDaParti(const QString &g, const QString &m, const QString &a);
    static QVariant giornoDaParti(const QString &g, const QString &m, const QString &a);
    void creaControlli();
    void ApriProdotti();
    void ApriMultiPartner();
    void CaricaProdExpo();
    void AggiungiProdExpo();
    void DuplicaRipartizione();
    bool ControlloPeriodo();
    void ControllaNuovoCodice();
    void CodiceDigitato();
    void ClickBuoniCattivi();
    void ClickCategoria();
    void BottoneCategoria();
    void BottoneGruppo(int Indice);
    void ApriMacroCategorie();
    void LasciaMacroCategorie();
    void BottoneData(int Indice);
    void Scheda();
    void Dettagli();
    void ChiudiScheda();
    void CaricaRipartizione(const QString &codice);
    void ApplicaVisibilitaRipartizione();
    void Scarica();
    bool ScriviProdotto(bool trovato, const QString &moneta);
    void IndiceBase(bool conferma, const QString &moneta);

    RecordsetPtr m_rsProdotti;
    bool m_apertoProdotti = false;
    RecordsetPtr m_rsMulti;
    bool m_apertoMulti = false;
    RecordsetPtr m_rsExpo;
    bool m_apertoExpo = false;
    std::vector<QString> m_prodExpo;

    QString m_categoria;
    std::array<QString, 2> m_gruppi;
    int m_buoniCattivi = -1;
    int m_noIndici = 0;
    QString m_codiceMostrato;   // the product of the table displayed, "" for none
    QString m_codiceScelto;     // the product the user brought up or saved: what a lookup hands back
    qint32 m_scadenza = 0;      // maturity date of the product last displayed
    bool m_caricamento = false;
    bool m_rigaRifiutata = false;
    bool m_change = false;
    bool m_chiusa = false;
    bool m_caricata = false;
    ModelloRipartizione *m_ripartizione = nullptr;
};
