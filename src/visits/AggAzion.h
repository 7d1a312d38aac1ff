#pragma once
// The intervention catalogue (TabAzioni) one entry at a time: code, description and colour. A
// typed beginning of a code shows the first code that starts with it. Deleting an entry also
// marks deleted, in the same transaction, every client intervention and planned periodic visit
// of that code, after the questions that count them.
#include "products/AggRecord.h"

class AggAzion : public AggRecord {
    Q_OBJECT
public:
    explicit AggAzion(QWidget *parent = nullptr);
    ~AggAzion() override;

    // Loads a window, runs it modally and gives it up.
    static void Esegui(QWidget *owner = nullptr);

protected:
    QString NomeTabella() const override { return QStringLiteral("TabAzioni"); }
    DatabasePtr Archivio() const override;
    int ErroreApertura(const dao::Error &e) override;
    QString DidascaliaCodice() const override { return QStringLiteral("GESTIONE DEGLI INTERVENTI SUI CLIENTI"); }
    QString DidascaliaInserimento() const override { return QStringLiteral("INSERIMENTO INTERVENTI SUI CLIENTI"); }
    QString DidascaliaVariazione() const override { return QStringLiteral("VARIAZIONE INTERVENTI SUI CLIENTI"); }
    QString MessaggioCodiceVuoto() const override { return QStringLiteral("INDICARE UN INTERVENTO"); }
    QString DomandaNuovoCodice() const override { return QStringLiteral("INTERVENTO INESISTENTE: INSERISCI"); }
    QString DomandaCancellazione() const override { return QStringLiteral("CONFERMI LA CANCELLAZIONE DELL'INTERVENTO"); }
    void MostraCampi(dao::Recordset &rs) override;
    void ScriviCampi(dao::Recordset &rs) override;
    void Ricerca() override;
    void DopoRicerca() override;
    bool ConfermaEliminazione() override;
    void EliminaCollegati(const QString &Codice) override;

private:
    bool ContaClientiAzione();
    bool ContaAppuntamentiAzione();
};
