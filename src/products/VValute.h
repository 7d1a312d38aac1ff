#pragma once
// The rate history of one currency: every TabCambi row of the code, latest first, sortable by
// date or rate with a click on the header (left button ascending, any other descending), and
// exported to the spreadsheet.
#include "platform/FormBase.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QPushButton;
class QTableView;
class ModelloValute;

class VValute : public FormBase {
    Q_OBJECT
public:
    explicit VValute(QWidget *parent = nullptr);
    ~VValute() override;

    // Loads the window on the code at the position (twips), runs it modally and gives it up.
    static void Esegui(QWidget *owner, const QString &Codice, qint32 PosX, qint32 PosY);

    QString plCod;
    qint32 plPosX = 0;
    qint32 plPosY = 0;

    void Carica();
    // Orders the rows by column 1 (date) or 2 (rate); column 0 keeps the order.
    void Ordina(int Colonna, bool Crescente);

    // The rows shown: date (day number) and rate.
    struct Riga {
        QString moneta;
        QVariant data;
        QVariant valore;
    };
    const std::vector<Riga> &Righe() const { return m_righe; }

    QTableView *TDBGrid1 = nullptr;
    QPushButton *CmdT = nullptr;
    QPushButton *cmdExcel = nullptr;

    // The grid export ("Valute"): captions and rows as shown. Until installed the button does
    // nothing.
    using Esportazione = std::function<void(QTableView *griglia, const QString &chiave)>;
    static void ImpostaEsportazione(Esportazione esporta);

protected:
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void Aggiorna();

    friend class ModelloValute;
    ModelloValute *m_modello = nullptr;
    std::vector<Riga> m_righe;
    QString m_base;
    QString m_descrizione;
    int m_colonnaOrdine = 0;
    int m_pulsanteOrdine = 1;
    QString m_ordine;
};
