#pragma once
// The product search: the products of TabProdotti with a few fields of their category, narrowed
// at every keystroke by code (prefix) or description (contains), by index state, company and
// movements; a header click sorts (left ascending, right descending). In choose mode a row is
// handed back in glCodiceScelto / glDescrizioneScelta; in manage mode it opens the product card.
//
// The opener sets plModo, then plSqlRic, then plAncheClose, and calls Mostra().
#include "platform/FormBase.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <functional>

#include "dao/DaoFwd.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ModelloProdotti;

// The search's table recordset of TabProdotti, open from its load to its unload.
inline RecordsetPtr glRsProdotti;

class RicProd : public FormBase {
    Q_OBJECT
public:
    explicit RicProd(QWidget *parent = nullptr);
    ~RicProd() override;

    void setPlModo(int modo);
    void setPlSqlRic(const QString &testo);
    void setPlAncheClose(int valore) { m_ancheClose = valore; }
    void ChiudiMerci();

    void Carica();
    void Mostra(QWidget *owner = nullptr);

    // Filter and query.
    void ComponiFiltro();
    void EseguiRicerca();
    void ImpostaPulsanti();
    // A header click: the column and the mouse button (1 left: ascending, 2 right: descending).
    void ClickIntestazione(int colonna, int pulsante);
    // cmdRt(i); 9 is the grid's double click.
    void Bottone(int i);
    void DoppioClickGriglia();

    int righe() const;
    bool inModifica() const { return m_modifica; }
    QString parteDaWhere() const { return m_daWhere; }

    // ---- Controls.
    QLineEdit *CodTab = nullptr;
    QLabel *Lcod = nullptr;
    QLineEdit *DescTab = nullptr;
    QLabel *Ldesc = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *chkClose = nullptr;
    QCheckBox *chkSvinc = nullptr;
    QCheckBox *chkMovim = nullptr;
    QGroupBox *frmDitta = nullptr;
    std::array<QCheckBox *, 2> chkDitta{};
    QPushButton *cmdDitta = nullptr;
    std::array<QPushButton *, 4> cmdRt{};
    QPushButton *cmdExcel = nullptr;
    QTableView *TDBGrid2 = nullptr;

protected:
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void creaControlli();
    void ClickFiltro();
    void ClickDitta(int i);
    void Cambia();
    void CercaProdotto(const QString &Codice);
    void Esporta();
    void Chiudi();
    void AttivaModifica();

    ModelloProdotti *m_modello = nullptr;
    int m_gestione = 0;
    int m_modo = 0;
    int m_ancheClose = 0;
    QString m_codiceIniziale;
    QString m_descrizioneIniziale;
    QString m_testo;
    int m_tipo = 0;
    int m_colonnaOrdine = 0;
    int m_direzione = 1;
    QString m_daWhere;
    QVariantList m_parametri;
    QString m_orderBy;
    int m_righe = 0;
    bool m_quieto = false;
    bool m_puntatore = false;
    bool m_griglia = false;
    bool m_apertoProdotti = false;
    bool m_modifica = false;
    bool m_chiusoDaBottone = false;
    bool m_caricata = false;
};
