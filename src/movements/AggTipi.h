#pragma once
// The kinds of a one-column code table (phone kinds, link kinds) one at a time: looked up by their
// first letters, stepped through, added and deleted. F4 or a double click on the code opens the
// whole table in the grid window GesTipi.
//
// Only the program's two kind tables are opened: the table name also reaches SQL and the export
// file of the grid.
#include "products/AggRecord.h"

#include <QLineEdit>

class AggTipi : public AggRecord {
    Q_OBJECT
public:
    explicit AggTipi(QWidget *parent = nullptr);
    ~AggTipi() override;

    // Opens the editor on NomeTabella at PosX, PosY (twips; 0 and 0 place it as the caller's
    // window) and waits for it.
    static void Mostra(QWidget *owner, const QString &NomeTabella, const QString &Titolo, const QString &DesCod,
                       float PosX, float PosY);
    static bool TabellaDiTipi(const QString &nome);

    // Load with the members below set: placement, the table, the code box sized to its field.
    void Carica();
    int lunghezzaCodice() const { return m_lunghezza; }

    QString plTabNome;
    QString plDesCod;
    QString plTitolo;
    float plPosY = 0;
    float plPosX = 0;

protected:
    QString NomeTabella() const override;
    int ErroreApertura(const dao::Error &e) override;
    QString DidascaliaCodice() const override { return didascalia(); }
    QString DidascaliaInserimento() const override { return didascalia(); }
    QString DidascaliaVariazione() const override { return didascalia(); }
    QString MessaggioCodiceVuoto() const override { return QStringLiteral("INDICARE UN TIPO"); }
    QString DomandaNuovoCodice() const override { return QStringLiteral("TIPO INESISTENTE: INSERISCI"); }
    QString DomandaCancellazione() const override { return QStringLiteral("CONFERMI LA CANCELLAZIONE DEL TIPO"); }
    void MostraCampi(dao::Recordset &) override {}
    void ScriviCampi(dao::Recordset &) override {}
    void Ricerca() override;
    void DopoConferma() override { Cod1->setText(QStringLiteral(" ")); }

private:
    QString didascalia() const { return QStringLiteral("  GESTIONE ") + plTitolo; }
    int m_lunghezza = 0;
};
