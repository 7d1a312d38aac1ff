#pragma once
// The client card, first version: telephones as rows of TabTelefoni in a grid, the kind of client
// in a combo, the nation from the nations table, a mailing address, the map parameters in a
// floating panel, notes of 246 characters.
#include "clients/SchedaCliente.h"

class GrigliaContatti;
class QFrame;
class QStandardItemModel;
class QTableView;

class GesCli : public SchedaCliente {
    Q_OBJECT
public:
    explicit GesCli(QWidget *parent = nullptr);
    ~GesCli() override;

    void AbilitaVisite(bool attivo) override;
    void RiassuntoMappa() override;
    // "&Tipi Telefono": the types editor, then the drop-down reads the types again.
    void TipiTelefono();
    // The linked persons of the shown client ordered by column 0..3 of the list.
    void CaricaCollegati(int Colonna = 1, bool Crescente = true);
    // "&Collegati" (Codice 0) or a double click on the list: the linked-person card.
    void ApriCollegato(qint32 Codice);
    // "Corrispondenza": the mailing frame shown with the window sized to it, or hidden with the
    // window ending at its top.
    void Corrispondenza();

    QComboBox *cmbSesso = nullptr;
    QCheckBox *chkPosta = nullptr;
    std::array<QWidget *, 2> pctComandi{};
    QPushButton *Command5 = nullptr;
    QPushButton *cmdAnaColl = nullptr;
    QPushButton *cmdMappa = nullptr;
    QLabel *lbPMappa = nullptr;
    QGroupBox *frmPosta = nullptr;
    QFrame *pctMappa = nullptr;
    QLabel *lbTitMappa = nullptr;
    std::array<QPushButton *, 4> cmdParMappa{};
    QPushButton *cmdMappaX = nullptr;
    QFrame *pctCollegati = nullptr;
    QLabel *lbTitColleg = nullptr;
    QPushButton *cmdCollegati = nullptr;
    QPushButton *cmdCollegX = nullptr;
    QTableView *TDBGrid2 = nullptr;          // the client's linked persons, read only
    GrigliaContatti *TDBGrid1 = nullptr;
    QPushButton *cmdTipiTel = nullptr;
    qint32 AltezzaCornice = 0;

protected:
    qint32 LimiteCodice() const override { return 9999999; }
    int PrimoCampoMappa() const override { return 32; }
    int CampoGruppo() const override { return 11; }
    QPoint PosizioneInterventi() const override;
    std::array<int, 3> CampiUltimaVisita() const override { return {23, 24, 25}; }
    void CaricaVersione() override;
    void ImpostaDati() override;
    void PulisciVersione() override;
    void MostraVersione() override;
    void CopiaVersione(RecordCliente &c) const override;
    void ScriviVersione(const RecordCliente &c, const ScriviColonna &scrivi) const override;
    bool ControllaVersione(int index) override;
    QString TestoErrore(int codice) const override;
    void RicercaVersione(int index) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MostraTelefoni(qint32 codice);
    QStandardItemModel *collegati_ = nullptr;
};
