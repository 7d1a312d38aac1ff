#pragma once
// The linked-person search: seven filters over CliCollegati (prefixes of VAT number, tax code,
// name, postcode and province, the sex, the base client), a fifteen-column result grid with a
// header sort, the choice loading the person into glCollegato, the grid export ("ChkCliC").
//
// Caller: ChkCliC::Esegui(owner); afterwards glCollegato.CliCodice >= 1 is the chosen person,
// loaded in full; 0 nothing chosen. The load pre-fills the name and tax code of glCollegato and
// the current client (glCliente) as base, searched at the first activation. While
// glRicercaDaScheda is true the exit only hides the window, and the next Esegui finds filters,
// results and grid position as they were.
#include "dialogs/RicercaGriglia.h"

#include <QString>
#include <QVariantList>

class QComboBox;

class ChkCliC : public RicercaGriglia {
    Q_OBJECT
public:
    explicit ChkCliC(QWidget *parent = nullptr);
    ~ChkCliC() override;

    static ChkCliC *Predefinita();
    static ChkCliC *Caricata();
    static void Esegui(QWidget *owner = nullptr);
    void EseguiRicerca() override;
    // The last search: its text with placeholders and its bound values.
    const QString &UltimaQuery() const { return ultimaQuery_; }
    const QVariantList &UltimiParametri() const { return ultimiParametri_; }

    QComboBox *cmbSesso = nullptr;

protected:
    void ImpostaTipiCampo() override;
    void Ricerca(int index) override;
    void DopoControllo(int index) override;
    void CaricaScelta(qint32 Codice) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString ultimaQuery_;
    QVariantList ultimiParametri_;
};
