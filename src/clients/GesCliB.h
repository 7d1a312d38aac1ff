#pragma once
// The client card, second version: four telephone fields, the document and its issue, the risk
// profile, the retirement age, the map codes on the card, and picker lists for the kind of client,
// the nation and the document type. The window sees every key first and applies the field keys to
// the current field whatever control has the focus, except while a picker list is open.
#include "clients/SchedaCliente.h"

class QListWidget;

class GesCliB : public SchedaCliente {
    Q_OBJECT
public:
    explicit GesCliB(QWidget *parent = nullptr);
    ~GesCliB() override;

    void AbilitaVisite(bool attivo) override;
    // The field a picker list feeds: 18, 10, 6, 11 for lists 0 to 3.
    void CampoDiLista(int Lista);
    int campoLista() const { return CampoLista; }

    QCheckBox *chkOrvent = nullptr;
    QComboBox *cmbEta = nullptr;
    QLabel *LbNote = nullptr;
    std::array<QListWidget *, 4> Lista{};

protected:
    qint32 LimiteCodice() const override { return 999999998; }
    int PrimoCampoMappa() const override { return 29; }
    int CampoGruppo() const override { return 4; }
    std::array<int, 3> CampiUltimaVisita() const override { return {22, 23, 24}; }
    void CaricaVersione() override;
    void ImpostaDati() override;
    void PulisciVersione() override;
    void MostraVersione() override;
    void CopiaVersione(RecordCliente &c) const override;
    void ScriviVersione(const RecordCliente &c, const ScriviColonna &scrivi) const override;
    bool ControllaVersione(int index) override;
    QString TestoErrore(int codice) const override;
    void RicercaVersione(int index) override;
    bool TastiDiFinestra() const override { return true; }
    void DopoAttivazione() override;
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyDown(int &keyCode, int shift) override;

private:
    int numeroLista(const QWidget *control) const;
    void ApriLista(int k);
    void TornaDallaLista(int k);
    // True when the trimmed value equals the code of an entry of list k, read from the first
    // `caratteri` characters of the entry.
    bool CodiceInLista(int k, const QString &valore, int caratteri) const;

    int CampoLista = 0;
};
