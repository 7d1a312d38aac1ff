#pragma once
// The movements of the current client's mandates between two visits: the work table MovCliInd is
// rebuilt from the movements table for glCliente.CliCodice, glDataDal and glDataAl and listed by
// date; a double click opens the movement window on a row's movement, and a change made there
// rebuilds the list. On unload glDataDal and glDataAl go back to 0.
#include "platform/FormBase.h"

#include <QtGlobal>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class NewMovim : public FormBase {
    Q_OBJECT
public:
    explicit NewMovim(QWidget *parent = nullptr);
    ~NewMovim() override;

    // Loads the window, runs it modally and gives it up.
    static void Esegui(QWidget *owner = nullptr);

    void Form_Load();
    // Rebuilds MovCliInd and the grid; false after the error box.
    bool CaricaMovimenti();
    // The double click on a data row (0-based).
    void DoppioClickRiga(int riga);

    // Grid columns.
    enum Colonna : int {
        ColCodice = 0, ColMandato, ColProdotto, ColData, ColSegno, ColImporto, ColIndice, ColQuote,
        ColCausale, ColSpese, ColCommissioni, ColValuta, ColImportoMon, ColTipo, NumColonne
    };

    QLabel *Label1 = nullptr;
    QLabel *Label2[2] = {};
    QLabel *Label3 = nullptr;
    QTableView *TDBGrid1 = nullptr;
    QStandardItemModel *modello = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void Click(QAbstractButton *button) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void creaControlli();
    void Form_Unload();

    bool scaricato_ = false;
};
