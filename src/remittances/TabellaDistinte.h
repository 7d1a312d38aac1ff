#pragma once
// The grid editors of the remittances' small tables (companies, banks, causals): the table's rows
// in an editable grid over a dynaset of the operational database, written as they are typed; a
// new row is typed in the empty last row; Delete removes the rows selected whole by their
// selectors. A table that cannot be read shows the window's message and the window closes at its
// first activation. Closing it in a normal state stores the main window's size in the window's
// settings section.
#include "dao/DaoFwd.h"
#include "platform/FormBase.h"

#include <QString>
#include <vector>

class QPushButton;
class QStandardItemModel;
class QTableView;

class TabellaDistinte : public FormBase {
    Q_OBJECT
public:
    struct Colonna {
        const char *titolo;
        const char *campo;
        int caratteri;
    };
    TabellaDistinte(const QString &nome, const QString &titolo, const QString &origine, const QString &errore,
                    std::vector<Colonna> colonne, QWidget *parent = nullptr);
    ~TabellaDistinte() override;

    void Form_Load();
    int erroreCaricamento() const { return erroreCaricamento_; }
    // Opened as the command line's own window, closing it ends the program; opened beside another
    // window (the causal lookup of the register) it must not take that window down with it.
    bool plFineProgramma = true;

    QTableView *TDBGrid2 = nullptr;
    QPushButton *Command1 = nullptr;
    QStandardItemModel *modello = nullptr;

protected:
    // The text a cell shows for a stored value (the causals show a blank sign as "+").
    virtual QString TestoCella(int colonna, const QString &valore) const { return valore; }
    // The message that refuses a typed value, "" when the value may be stored.
    virtual QString ControllaCella(int colonna, const QString &valore) const
    {
        Q_UNUSED(colonna);
        Q_UNUSED(valore);
        return {};
    }

    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Rileggi();
    void CellaCambiata(int riga, int colonna);
    void CancellaRighe();
    void Form_Unload();
    void aggiungiRigaNuova();

    QString origine_, errore_;
    std::vector<Colonna> colonne_;
    RecordsetPtr rs_;
    int erroreCaricamento_ = 0;
    bool caricando_ = false;
    bool scaricato_ = false;
};
