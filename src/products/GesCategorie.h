#pragma once
// The product categories (TabCategorie) as a list: narrowed at every keystroke to the codes that
// begin with the typed text ("*" any characters, "?" one), sorted by a click on a column header
// (left ascending, right descending), each row in the category's colour. From here the category
// editor opens on a listed or a new code; "&CONFERMA" hands the code back in glCodiceScelto.
#include "platform/FormBase.h"

#include <QString>
#include <QVariantList>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ModelloCategorie;

class GesCategorie : public FormBase {
    Q_OBJECT
public:
    explicit GesCategorie(QWidget *parent = nullptr);
    ~GesCategorie() override;

    // Loads a window, runs it modally and gives it up.
    static void Esegui(QWidget *owner = nullptr);
    void Carica();

    void FiltraElenco(const QString &testo);
    void OrdinaElenco();
    void ImpostaPulsanti();
    // A header click: the column and the mouse button (1 left, else descending).
    void ClickIntestazione(int colonna, int pulsante);
    int righe() const;

    QLabel *Lcod = nullptr;
    QLineEdit *CodTab = nullptr;
    std::array<QPushButton *, 3> cmdRt{};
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
    void done(int result) override;

private:
    void Bottone(int indice, bool dallaGriglia);
    void Esporta();

    ModelloCategorie *m_modello = nullptr;
    QString m_query;
    QVariantList m_parametri;
    int m_colonnaOrdine = 0;
    int m_direzione = 1;
    bool m_quieto = false;
};
