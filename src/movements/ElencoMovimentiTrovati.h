#pragma once
// The lines of the movement search, one text per line with its cells separated by TAB, as the
// search builds them; a search that found nothing shows one blank line.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

class ElencoMovimentiTrovati : public QAbstractTableModel {
    Q_OBJECT
public:
    ElencoMovimentiTrovati(int colonne, QObject *parent = nullptr);

    // Replaces every line; no line leaves the one blank line.
    void imposta(std::vector<QString> linee);
    void impostaIntestazione(int colonna, const QString &titolo, Qt::Alignment allineamento);
    QString cella(int riga, int colonna) const;
    // False while the grid shows only its blank line.
    bool conLinee() const { return !linee_.empty(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int colonne_;
    std::vector<QString> linee_;
    std::vector<QString> titoli_;
    std::vector<Qt::Alignment> allineamenti_;
};
