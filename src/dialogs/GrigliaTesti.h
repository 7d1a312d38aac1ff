#pragma once
// A read-only grid of texts for the search windows: a row's cells in one list, a whole search set
// at once, so that a list of any length costs its texts and no object per cell. Without rows it
// shows one blank row, whose first cell holds the text the window gives it.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <vector>

class GrigliaTesti : public QAbstractTableModel {
    Q_OBJECT
public:
    GrigliaTesti(int Colonne, QObject *parent, const QString &Vuota = QString());

    void Intestazione(int Colonna, const QString &Titolo, Qt::Alignment Allineamento = Qt::AlignLeft | Qt::AlignVCenter);
    // Replaces every row (a row's missing cells are empty); none leaves the blank row.
    void Imposta(std::vector<QStringList> Righe);
    bool conRighe() const { return !righe_.empty(); }
    QString cella(int Riga, int Colonna) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int colonne_;
    QString vuota_;
    std::vector<QStringList> righe_;
    std::vector<QString> titoli_;
    std::vector<Qt::Alignment> allineamenti_;
};
