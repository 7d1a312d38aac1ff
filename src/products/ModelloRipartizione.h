/*
 * Holds the product card's split rows plus one blank row at the end for adding. The constructor
 * and carica both append that row, and rigaSalvata appends a new one once the last row has been
 * stored. An edit of the category or percentage changes the row and repaints it. Unless the row is
 * unsaved and still has no category, the edit then asks the card to store it through
 * SalvaRigaRipartizione. rigaSalvata and togli let the card report a row it has stored or removed,
 * and riga gives it direct access to a row.
 */
#pragma once
// The product card's split grid over its rows, for the card's own source files.
#include "products/GesProd.h"

#include "shell/SubRoutines.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <vector>

// The split grid's rows: the stored rows of the product shown, then one row for adding.
class ModelloRipartizione : public QAbstractTableModel {
public:
    struct Riga {
        QString prodotto;
        QString categoria;
        QString categoriaSalvata; // key of the stored row ("" for the adding row)
        QVariant percentuale;
        // Set when the row exists in storage; an unsaved row with an empty category is not sent to
        // the card.
        bool salvata = false;
        // True when the last percentage typed read as a number; false after text that did not read
        // as one.
        bool percentualeDigitata = false;
    };
    explicit ModelloRipartizione(GesProd *card) : QAbstractTableModel(card), m_card(card) { m_righe.push_back({}); }

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char *titoli[] = {"PROD", "CATEGORIA", "%"};
        return s >= 0 && s < 3 ? QString::fromLatin1(titoli[s]) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The product column, 0, is never editable.
        if (i.column() > 0)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const Riga &r = m_righe[size_t(i.row())];
        switch (i.column()) {
        case 0: return r.prodotto;
        case 1: return r.categoria;
        // A null percentage shows as an empty cell, not as 0.
        default: return r.percentuale.isNull() ? QVariant() : QVariant(TestoDiValore(r.percentuale));
        }
    }
    bool setData(const QModelIndex &i, const QVariant &v, int role) override
    {
        if (!i.isValid() || role != Qt::EditRole || i.column() == 0)
            return false;
        Riga &r = m_righe[size_t(i.row())];
        if (i.column() == 1) {
            // The category is stored trimmed and in capitals: " ab " becomes "AB".
            r.categoria = v.toString().trimmed().toUpper();
        } else {
            const auto n = NumeroDaTesto(v.toString());
            // Text that does not read as a number clears the percentage and resets
            // percentualeDigitata.
            r.percentuale = n ? QVariant(*n) : QVariant();
            r.percentualeDigitata = n.has_value();
        }
        emit dataChanged(index(i.row(), 0), index(i.row(), 2));
        if (r.categoria.isEmpty() && !r.salvata)
            return true; // nothing to store yet
        m_card->SalvaRigaRipartizione(i.row());
        return true;
    }

    void carica(std::vector<Riga> righe)
    {
        beginResetModel();
        m_righe = std::move(righe);
        m_righe.push_back({});
        endResetModel();
    }
    Riga &riga(int i) { return m_righe[size_t(i)]; }
    void rigaSalvata(int i)
    {
        emit dataChanged(index(i, 0), index(i, 2));
        // Storing the last row, which is the adding row, appends a fresh blank row so that one row
        // for adding is always left.
        if (i == int(m_righe.size()) - 1) {
            beginInsertRows({}, int(m_righe.size()), int(m_righe.size()));
            m_righe.push_back({});
            endInsertRows();
        }
    }
    void togli(int i)
    {
        // Removes the row from the view and from the vector; the caller must pass a valid index.
        beginRemoveRows({}, i, i);
        m_righe.erase(m_righe.begin() + i);
        endRemoveRows();
    }

private:
    GesProd *m_card;
    std::vector<Riga> m_righe;
};
