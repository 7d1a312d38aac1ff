/*
 * Implements the read-whole list model. carica copies every row of a recordset into righe_ once,
 * through field pointers looked up before the loop. headerData names each column by its fixed
 * caption or through titoloColonna. ImpostaGrigliaElenco sets a view up as a read-only list with
 * single-row selection.
 */
#include "products/ModelloLetto.h"

#include "dao/Recordset.h"
#include "output/EsportaCsv.h"

#include <QHeaderView>
#include <QTableView>

ModelloLetto::ModelloLetto(std::vector<Colonna> colonne, QObject *parent)
    : QAbstractTableModel(parent), colonne_(std::move(colonne))
{
    for (const Colonna &c : colonne_)
        campi_.push_back(QString::fromLatin1(c.campo));
}

void ModelloLetto::carica(RecordsetPtr Rs)
{
    beginResetModel();
    rs_ = std::move(Rs);
    righe_.clear();
    // A null recordset leaves an empty list, which the reset still reports to the view.
    if (rs_) {
        std::vector<dao::Field *> campi;
        // Each field is looked up by name once, and not again for every row.
        for (const QString &c : campi_)
            campi.push_back(&rs_->Fields(c));
        for (; !rs_->Eof(); rs_->MoveNext()) {
            std::vector<QVariant> r;
            r.reserve(campi.size());
            for (dao::Field *f : campi)
                r.push_back(f->Value());
            righe_.push_back(std::move(r));
        }
        // Moves the recordset back to its first row for the later export; this is done only when
        // rows were read.
        if (!righe_.empty())
            rs_->MoveFirst();
    }
    endResetModel();
}

int ModelloLetto::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(righe_.size()); }

int ModelloLetto::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(colonne_.size()); }

QVariant ModelloLetto::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    // kRuoloCampoColonna returns the bound field name whether or not the column has a caption.
    if (role == kRuoloCampoColonna)
        return campi_[size_t(section)];
    if (role == Qt::DisplayRole)
        return colonne_[size_t(section)].titolo ? QString::fromLatin1(colonne_[size_t(section)].titolo) : titoloColonna(section);
    return {};
}

void ImpostaGrigliaElenco(QTableView *Griglia, QAbstractItemModel *Modello)
{
    Griglia->setModel(Modello);
    Griglia->verticalHeader()->hide();
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->horizontalHeader()->setSectionsMovable(false);
    Griglia->horizontalHeader()->setSectionsClickable(false);
}
