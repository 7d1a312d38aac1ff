#pragma once
// The product categories (TabCategorie) one at a time: totaliser code, kind with respect to the
// index values (S released from them, N not, T securities), default good/bad class and colour.
// Opened from the categories list on a code; a save or a deletion closes it.
#include "products/AggRecord.h"

class QComboBox;

class AggCateg : public AggRecord {
    Q_OBJECT
public:
    explicit AggCateg(QWidget *parent = nullptr);
    ~AggCateg() override;

    // Loads a window, runs it modally (on the code in glCodiceScelto) and gives it up.
    static void Esegui(QWidget *owner = nullptr);

    QComboBox *cmbSvInd = nullptr;
    QComboBox *cmbBuoniCattivi = nullptr;

    // The kind chosen: a change from or to "S=Si" is refused while movements of the category's
    // products exist (the list goes back to the kind of the row shown).
    void ControllaMovimenti();

protected:
    void Prepara() override;
    QString NomeTabella() const override { return QStringLiteral("TabCategorie"); }
    int ErroreApertura(const dao::Error &e) override;
    QString DidascaliaCodice() const override { return QStringLiteral("GESTIONE CATEGORIE DI PRODOTTI"); }
    QString DidascaliaInserimento() const override { return QStringLiteral("INSERIMENTO CATEGORIE DI PRODOTTI"); }
    QString DidascaliaVariazione() const override { return QStringLiteral("VARIAZIONE CATEGORIE DI PRODOTTI"); }
    QString MessaggioCodiceVuoto() const override { return QStringLiteral("INDICARE UNA CATEGORIA"); }
    QString DomandaCancellazione() const override { return QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA CATEGORIA"); }
    void MostraCampi(dao::Recordset &rs) override;
    void ScriviCampi(dao::Recordset &rs) override;
    void NuovaRiga(dao::Recordset &rs) override;
    void PulisciScheda() override;
    void InizioInserimento() override { m_tipoMostrato = -1; }

private:
    int m_tipoMostrato = -1;    // kind position of the row shown, -1 for a new code
    // The rest of the row as shown, so that a save writes only what changed.
    QString m_totaleMostrato, m_tipoTestoMostrato, m_classeTestoMostrato;
    int m_classeMostrata = -1;
    qint32 m_coloreMostrato = 0;
    bool m_caricamento = false;
};
