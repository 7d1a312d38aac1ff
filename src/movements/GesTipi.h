#pragma once
// A whole one-column code table (a table of kinds) in an editable grid: codes are added, changed
// and deleted in place and the list can be exported. Changed rows are written when the grid loses
// the focus, when another row is entered and before a button acts; a row the database refuses
// keeps its edit and is reported. Escape in the grid gives up the edits not yet written.
#include "platform/FormBase.h"

#include <QString>

class ElencoTipi;
class QPushButton;
class QTableView;

class GesTipi : public FormBase {
    Q_OBJECT
public:
    explicit GesTipi(QWidget *parent = nullptr);
    ~GesTipi() override;

    // Load with the members below set: placement, caption and the rows. False (after the message)
    // when the table cannot be read; the window is then not to be shown.
    bool Carica();
    // Writes the rows changed since they were read; false after reporting the first refusal.
    bool ScriviModifiche();

    QString plTabNome;
    QString plTitolo;
    qint16 plMaxLen = 0;
    qint16 PlLeft = 0;
    qint16 PlTop = 0;   // 0: placed as the calling window

    QTableView *TDBGrid1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdExcel = nullptr;

protected:
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void CancellaRigaCorrente();
    // A cell's editor is open.
    bool inModifica() const;

    ElencoTipi *m_elenco = nullptr;
    bool m_scrittura = false;
};
