#pragma once
// A read-only grid of texts for the search windows: a row's cells in one list, a whole search set
// at once, so that a list of any length costs its texts and no object per cell; or the rows of a
// list read by keys, whose texts are made when a row is shown, so that a search of any length
// costs its keys. Without rows it shows one blank row, whose first cell holds the text the window
// gives it.
#include "data/ElencoPerChiavi.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <unordered_map>
#include <vector>

// The keys a search found, with the fields its rows show read when shown; the grid asks the
// texts of GrigliaTesti, never this model's cells.
class ChiaviTrovate final : public ElencoPerChiavi {
public:
    using ElencoPerChiavi::ElencoPerChiavi;
    QVariant data(const QModelIndex &, int) const override { return {}; }
};

class GrigliaTesti : public QAbstractTableModel {
    Q_OBJECT
public:
    GrigliaTesti(int Colonne, QObject *parent, const QString &Vuota = QString());

    void Intestazione(int Colonna, const QString &Titolo, Qt::Alignment Allineamento = Qt::AlignLeft | Qt::AlignVCenter);
    // Replaces every row (a row's missing cells are empty); none leaves the blank row.
    void Imposta(std::vector<QStringList> Righe);
    // The rows of Elenco (owned by the window), each shown as Testi makes it from the list's row.
    using TestiRiga = std::function<QStringList(const ElencoPerChiavi &Elenco, int Riga)>;
    void Imposta(const ElencoPerChiavi *Elenco, TestiRiga Testi);
    bool conRighe() const { return righeTrovate() > 0; }
    QString cella(int Riga, int Colonna) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int righeTrovate() const;
    const QStringList *rigaElenco(int Riga) const;

    int colonne_;
    const ElencoPerChiavi *elenco_ = nullptr;
    TestiRiga testi_;
    mutable std::unordered_map<int, QStringList> fatte_;
    QString vuota_;
    std::vector<QStringList> righe_;
    std::vector<QString> titoli_;
    std::vector<Qt::Alignment> allineamenti_;
};
