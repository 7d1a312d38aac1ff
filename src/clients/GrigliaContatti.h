#pragma once
// The editable grid of a person's contact values (telephones, fax, mail...): the rows of a
// contact table (TelCliente, TelTipo, TelNumero) for one owner, a type drop-down over a type
// table, type codes checked against it, rows added, changed and deleted in place.
//
// The client card shows TabTelefoni in it; the linked-person card shows TabTelColl.
#include "dao/DaoError.h"
#include "dao/DaoFwd.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class ModelloContatti;

class GrigliaContatti : public QTableView {
    Q_OBJECT
public:
    // Tabella: the contact table; TabellaTipi: its type table (column Codice); NomeTipo opens the
    // message of an unknown type ("Tipo Telefono").
    GrigliaContatti(const QString &Tabella, const QString &TabellaTipi, const QString &NomeTipo,
                    QWidget *parent = nullptr);
    ~GrigliaContatti() override;

    // The owner code a row is written with, asked just before each write.
    void ImpostaProprietario(std::function<qint32()> proprietario);

    // The owner's rows ordered by type.
    void Carica(qint32 Proprietario);
    // The rows again ordered by column 1 (type) or 2 (number), ascending or descending.
    void Ordina(int Colonna, bool Crescente);
    // Reads the type table again (after the types editor).
    void CaricaTipi();
    const QStringList &tipi() const { return tipi_; }

    ModelloContatti *modello() const { return modello_; }

    // A release of a mouse button at the grid's point (x, y): over a column header it sorts by that
    // column, ascending for the left button and descending for any other.
    void RilascioMouse(Qt::MouseButton pulsante, const QPoint &punto);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Giu();

    ModelloContatti *modello_ = nullptr;
    QStringList tipi_;
    QString tabellaTipi_;
    int tipoRifiutato_ = -1;   // the row whose type the last write refused: its editor closes
    int daCorreggere_ = -1;    // the row whose type is edited again after the message
};

// The rows shown, plus one empty row at the end for adding.
class ModelloContatti : public QAbstractTableModel {
    Q_OBJECT
public:
    ModelloContatti(const QString &Tabella, const QString &TabellaTipi, const QString &NomeTipo, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Column 1: the type is checked first; an unknown one is refused with its message, and so is
    // a value for a row without a type. Then the row is written with the owner's code; a write
    // the database refuses is reported and the rows are read again. Messages and the reading
    // again come after the commit has returned.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    void Carica(qint32 Proprietario, int Colonna, bool Crescente);
    void Ricarica();
    bool CancellaRiga(int riga);
    void ImpostaProprietario(std::function<qint32()> proprietario) { proprietario_ = std::move(proprietario); }
    // The source query as it runs now, with its bound owner.
    QString sorgente() const;
    qint32 proprietario() const { return codice_; }

signals:
    // A write refused for the type of row `riga`, emitted inside the commit; its message shows
    // once the commit has returned, and tipoDaCorreggere follows when it has been answered.
    void tipoRifiutato(int riga);
    void tipoDaCorreggere(int riga);

private:
    bool TipoEsistente(const QString &Tipo) const;
    struct Riga {
        qint64 rowid = 0;  // 0: not stored yet
        QVariant cliente, tipo, numero;
    };
    // The engine's refusal, if any.
    std::optional<dao::Error> ScriviRiga(Riga &riga);

    QString tabella_, tabellaTipi_, nomeTipo_;
    std::function<qint32()> proprietario_;
    std::vector<Riga> righe_;
    qint32 codice_ = 0;
    int colonna_ = 1;
    bool crescente_ = true;
};
