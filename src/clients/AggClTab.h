#pragma once
// The client classification tables (relations, recognitions, references, activity) one code at a
// time: the table is the one named in glNomeTabella when the window is created; its words in the
// captions and messages follow that name. A typed code shows the first code that begins with it.
#include "products/AggRecord.h"

class AggClTab : public AggRecord {
    Q_OBJECT
public:
    explicit AggClTab(QWidget *parent = nullptr);
    ~AggClTab() override;

    // Loads a window on glNomeTabella, runs it modally and gives it up.
    static void Esegui(QWidget *owner = nullptr);

    // The singular and plural word of a table ("" for a name not among the four).
    static QString NomeVoce(const QString &tabella);
    static QString NomeVoci(const QString &tabella);

protected:
    QString NomeTabella() const override { return m_tabella; }
    int ErroreApertura(const dao::Error &e) override;
    QString DidascaliaCodice() const override;
    QString DidascaliaInserimento() const override;
    QString DidascaliaVariazione() const override;
    QString MessaggioCodiceVuoto() const override;
    QString DomandaNuovoCodice() const override;
    QString DomandaCancellazione() const override;
    void MostraCampi(dao::Recordset &rs) override;
    void ScriviCampi(dao::Recordset &rs) override;
    void ErroreScrittura(const QString &codice, const dao::Error &e) override;
    void Ricerca() override;
    void DopoRicerca() override;

private:
    QString m_tabella;
};
