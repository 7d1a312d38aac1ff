#pragma once
// A read-only grid of texts over the keys of a list, for the search windows and the lists that
// show made texts rather than fields: a row's texts are made from its fields (Testi) when the row
// is first shown and kept with them, so that a list of any length costs its keys. Without rows it
// shows one blank row, whose first cell holds the text the window gives it.
#include "data/ElencoPerChiavi.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class GrigliaTesti : public ElencoPerChiavi {
    Q_OBJECT
public:
    // The cells of a row from the list's fields: Elenco.valore(Riga, field).
    using TestiRiga = std::function<QStringList(const ElencoPerChiavi &Elenco, int Riga)>;
    // Campi: the fields the texts are made of; Colonne: the cells of a row (a row's missing
    // cells are empty).
    GrigliaTesti(std::vector<QString> Campi, int Colonne, TestiRiga Testi, QObject *parent,
                 const QString &Vuota = QString());

    void Intestazione(int Colonna, const QString &Titolo, Qt::Alignment Allineamento = Qt::AlignLeft | Qt::AlignVCenter);
    bool conRighe() const { return righe() > 0; }
    QString cella(int Riga, int Colonna) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList testiRiga(int Riga) const;

    int colonne_;
    TestiRiga testi_;
    QString vuota_;
    std::vector<QString> titoli_;
    std::vector<Qt::Alignment> allineamenti_;
};
