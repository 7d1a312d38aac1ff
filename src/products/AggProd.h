#pragma once
// The bulk product editor: the products of the search's selection in a grid of thirty columns,
// one per product field, changed in place cell by cell. Five columns offer a pick-list of valid
// codes, a box over the Perc2 heading sets that share in every row on the screen, a double click
// on the code opens the product card and Delete on the code or the description deletes the
// product with everything that refers to it. The visible columns (a mask of "S"/"N" in [PARAMETRI]
// AggProd) are chosen in a panel; a header click orders the rows by that column.
//
// The grid reads whole only the rows it shows. A cell takes only what its field can hold: a
// number cell a number, a date cell a date as dd/mm/yyyy (empty stores 0); a text cell's limit
// binds typing, so a longer stored value stays whole unless it is typed again.
#include "platform/FormBase.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <array>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class ModelloAggProd;

class AggProd : public FormBase {
    Q_OBJECT
public:
    explicit AggProd(QWidget *parent = nullptr);
    ~AggProd() override;

    // The selection, as the search holds it: its FROM/WHERE part (" FROM TabProdotti …"), the
    // values of its "?" and its ORDER BY part. Blank: every product, by code.
    QString plFiltro;
    QVariantList plParametri;
    QString plOrdine;
    // True once the visit changed a product (a cell, a pick-list, the percentage, a deletion, or
    // the card's save or deletion).
    bool pgChange() const { return m_change; }

    // Loads a window on the selection, runs it modally and gives it up; returns pgChange.
    static bool Esegui(QWidget *owner, const QString &filtro, const QVariantList &parametri, const QString &ordine);

    void Carica();

    // Column mask and chooser.
    static const QString kMascheraPredefinita;
    QString maschera() const { return m_maschera; }
    void ApriSceltaColonne();
    void ConfermaColonne();
    void AnnullaColonne();
    // 0 every row ticked, 1 none, 2 inverted.
    void SegnaColonne(int modo);
    // A header click: the column and the mouse button (1 left: ascending, else descending).
    void ClickIntestazione(int colonna, int pulsante);
    QString ordineCorrente() const { return m_ordine; }

    // Editing.
    void PosizionaComandi();
    void CaricaValori();
    void ConfermaValore();
    void AnnullaValore();
    // Enter in the percentage box.
    void ConfermaPercentuale();
    void ApriScheda();
    void CancellaProdotto();
    void Esporta();
    void Esci();

    int fieldCount() const { return m_numeroCampi; }
    int colonnaCorrente() const { return m_colonna; }
    ModelloAggProd *modello() const { return Data1; }

    // ---- Controls.
    QTableView *TDBGrid1 = nullptr;
    ModelloAggProd *Data1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdParam = nullptr;
    QPushButton *cmdExcel = nullptr;
    QFrame *pctColonne = nullptr;
    QLabel *lbPctCololle = nullptr;
    QTableWidget *GridCol = nullptr;
    std::array<QPushButton *, 3> Command3{};
    std::array<QPushButton *, 2> Command2{};
    QComboBox *cbValori = nullptr;
    QLineEdit *txtPerc = nullptr;

protected:
    void GotFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    friend class DelegatoAggProd;
    void creaControlli();
    void Estrai();
    void RegistraCella();
    void ImpostaColonne(bool senzaLayout);
    void RipristinaCella(int rigaSchermo, int colonna);
    bool TastoComune(QObject *watched, QEvent *event);
    int primaRigaSchermo() const;
    // A cell written: the change of the visit and the text the next edit starts from.
    void CellaScritta();

    QString m_ordine;
    QString m_maschera;
    int m_numeroCampi = 0;
    int m_riga = -1;
    int m_colonna = -1;
    int m_ultimaColonnaDati = 1;
    QString m_testoCella;
    int m_colonnaValori = 0;
    bool m_sopprimi = false;
    bool m_change = false;
    bool m_caricata = false;
    QString m_testoPerc;
};
