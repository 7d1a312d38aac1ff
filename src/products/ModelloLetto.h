#pragma once
// The rows of a query read whole, by field name, into a read-only list; the recordset stays with
// the list for its export. Each column shows the field named for it, under its caption (a caption
// may be given later by the window), and tells the exporter which field it is bound to.
#include "dao/DaoFwd.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <vector>

class QTableView;

class ModelloLetto : public QAbstractTableModel {
public:
    struct Colonna {
        const char *titolo; // null: the caption comes from titoloColonna()
        const char *campo;
    };
    ModelloLetto(std::vector<Colonna> colonne, QObject *parent = nullptr);

    // Reads every row of Rs (null: an empty list) and keeps it.
    void carica(RecordsetPtr Rs);
    const RecordsetPtr &recordset() const { return rs_; }
    const QVariant &valore(int riga, int colonna) const { return righe_[size_t(riga)][size_t(colonna)]; }
    const QString &campo(int colonna) const { return campi_[size_t(colonna)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    virtual QString titoloColonna(int colonna) const { Q_UNUSED(colonna); return {}; }
    std::vector<std::vector<QVariant>> righe_;

private:
    std::vector<Colonna> colonne_;
    std::vector<QString> campi_;
    RecordsetPtr rs_;
};

// A list grid over a model: read-only, one whole row current at a time, no row headers, the
// columns neither moved nor sorted by Qt (a header click is the window's).
void ImpostaGrigliaElenco(QTableView *Griglia, QAbstractItemModel *Modello);
