/*
 * A table model over GesCambi's rate array, which is used from index 1 both for rows and cells:
 * grid row r, column c reads m_righe[r + 1][c + 1], and RigheCambi gives the row count. Only the
 * rate column, grid column 2 (array index kColonnaCambio), is editable, and only while the window
 * is not read-only. An edit stores the typed text and lets the window react through
 * CellaModificata. rilegge resets the whole grid after the array changes, and ridisegna repaints
 * one 1-based row.
 */
#pragma once
// The exchange-rate window's grid over its rate array, for the window's own source files.
#include "products/GesCambi.h"

#include <QAbstractTableModel>
#include <QColor>

constexpr int kColonneCambi = 6;
constexpr int kColonnaCambio = 3;

// The grid over the rate array.
class ModelloCambi : public QAbstractTableModel {
public:
    explicit ModelloCambi(GesCambi *w) : QAbstractTableModel(w), m_w(w) {}
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_w->RigheCambi(); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : kColonneCambi; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return {};
        // Skips slot 0 of the array: grid row 0 is m_righe[1].
        const auto &r = m_w->m_righe[size_t(i.row() + 1)];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            const QVariant &v = r[size_t(i.column() + 1)];
            // An integer value goes to the view as its decimal text; every other value goes as
            // stored.
            return v.typeId() == QMetaType::Int ? QVariant(QString::number(v.toInt())) : v;
        }
        case Qt::ForegroundRole:
            // Array slot 4 (grid column 3, the one with no caption) holding "N" turns the whole
            // row red.
            return r[4].toString() == QLatin1String("N") ? QColor(Qt::red) : QColor(Qt::black);
        case Qt::TextAlignmentRole:
            // Column 2 (the rate) and every column after it are right-aligned; the code and the
            // description are left-aligned.
            return i.column() >= 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const char *titoli[kColonneCambi] = {"COD.", "DESCRIZIONE", "RAPPORTO", "", "VAR. %", "RAPP. ORIGIN."};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < kColonneCambi)
            return QString::fromLatin1(titoli[s]);
        return QAbstractTableModel::headerData(s, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // kColonnaCambio - 1 is grid column 2, the rate.
        if (i.column() == kColonnaCambio - 1 && !m_w->m_solaLettura)
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &i, const QVariant &v, int role) override
    {
        if (role != Qt::EditRole || i.column() != kColonnaCambio - 1)
            return false;
        // The text goes into array slot 3, the same cell counted from 1; the window's
        // CellaModificata is given the 1-based row.
        m_w->m_righe[size_t(i.row() + 1)][kColonnaCambio] = v.toString();
        m_w->CellaModificata(i.row() + 1);
        return true;
    }
    void rilegge()
    {
        beginResetModel();
        endResetModel();
    }
    void ridisegna(int riga)
    {
        // riga is counted from 1, like the array, so grid row riga - 1 is repainted across all six
        // columns.
        emit dataChanged(index(riga - 1, 0), index(riga - 1, kColonneCambi - 1));
    }

private:
    GesCambi *m_w;
};
