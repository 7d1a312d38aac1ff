#pragma once
// The product groups one at a time, of the first grouping (TabGruppi) or of the second
// (TabGruppi2), with their colour in ColoriGrp: a colour row is keyed by the group code alone, so
// a group of either table with the same code shares it.
#include "products/AggRecord.h"

#include <optional>

class AggGruppi : public AggRecord {
    Q_OBJECT
public:
    explicit AggGruppi(QWidget *parent = nullptr);
    ~AggGruppi() override;

    // "" for TabGruppi, "2" for TabGruppi2; also the caption suffix. Set before Carica.
    QString plQualeGruppo;

    // Loads a window on the grouping, runs it modally and gives it up.
    static void Esegui(QWidget *owner, const QString &QualeGruppo);

protected:
    void Prepara() override;
    QString NomeTabella() const override;
    int ErroreApertura(const dao::Error &e) override;
    QString DidascaliaCodice() const override { return QStringLiteral("GESTIONE GRUPPI DI PRODOTTI  ") + suffisso(); }
    QString DidascaliaInserimento() const override { return QStringLiteral("INSERIMENTO GRUPPI PRODOTTI  ") + suffisso(); }
    QString DidascaliaVariazione() const override { return QStringLiteral("VARIAZIONE GRUPPI PRODOTTI  ") + suffisso(); }
    QString MessaggioCodiceVuoto() const override { return QStringLiteral("INDICARE UN GRUPPO"); }
    QString DomandaNuovoCodice() const override { return QStringLiteral("GRUPPO INESISTENTE: INSERISCI"); }
    QString DomandaCancellazione() const override { return QStringLiteral("CONFERMI LA CANCELLAZIONE DEL GRUPPO"); }
    void MostraCampi(dao::Recordset &rs) override;
    void ScriviCampi(dao::Recordset &rs) override;
    void ScriviAltreRighe(const QString &codice) override;
    bool ColoreDisponibile() const override;
    qint32 ColoreNuovoCodice(const QString &codice) override;
    void Ricerca() override;
    void DopoRicerca() override;
    void done(int result) override;

private:
    QString suffisso() const;
    // The colour row of the code, when the colour table is open: its ColRgb (0 when Null), or
    // nothing when the code has none.
    std::optional<qint32> coloreDelCodice(const QString &codice);
};
