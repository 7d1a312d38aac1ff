#pragma once
// The rows of the bulk product editor: the thirty product fields of each product of a selection,
// read whole only for the rows shown. A cell is written to its product at once, after its text
// has been read as the field's type (a number, a date as dd/mm/yyyy, empty giving 0); a text that
// is not of the field's type is refused with a message and the cell keeps its value.
#include "data/ElencoPerChiavi.h"

#include <QColor>
#include <optional>

class ModelloAggProd : public ElencoPerChiavi {
    Q_OBJECT
public:
    static constexpr int kColonne = 30;

    explicit ModelloAggProd(QObject *parent = nullptr);

    // Reads the selection (" FROM TabProdotti …" with its "?" values) in the given order.
    void Seleziona(const QString &filtro, const QVariantList &parametri, const QString &ordine);

    // Field type and defined size of each column, from the product table (-1 / 0 when missing).
    void ImpostaTipi(const std::vector<std::pair<int, int>> &tipiDimensioni);
    int tipo(int colonna) const { return m_tipi[size_t(colonna)].first; }
    int dimensione(int colonna) const { return m_tipi[size_t(colonna)].second; }

    // The text of a cell as the grid shows it.
    QString testo(int riga, int colonna) const;
    // Writes a typed text into a cell; false (after the message) when the text is not of the
    // field's type or the engine refused it.
    bool Scrivi(int riga, int colonna, const QString &testo);

    int columnCount(const QModelIndex &parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // A cell was written with a value other than the one it held.
    void cellaScritta(int riga, int colonna);

private:
    std::optional<QVariant> converti(int colonna, const QString &testo) const;
    std::vector<std::pair<int, int>> m_tipi;
};
