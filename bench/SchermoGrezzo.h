#pragma once
// What the list windows' raw baselines share, so that each paints what its window paints: the
// first page of rows read by key, and a table view of the window grid's size and column widths
// that counts every row found and makes the texts of the rows it paints from that page, as the
// program's lists do. Both sides wait for the paint with Quiete.
#include "Misura.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QFont>
#include <QHeaderView>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace misura {

// The rows a list reads at a time, the program's page.
constexpr int kPagina = 128;

// Lets the event loop run until the views have laid out and painted what changed, as after a
// click: the queued events, the zero timers of the views' delayed layouts, then the paint.
inline void Quiete()
{
    QCoreApplication::processEvents();
    QEventLoop giro;
    QTimer::singleShot(0, &giro, &QEventLoop::quit);
    giro.exec();
    QCoreApplication::processEvents();
}

// What decides how much a window's grid paints: its size, column widths, font and row height.
struct Griglia {
    QSize dimensione;
    std::vector<int> larghezze;
    QFont carattere;
    int altezzaRiga = 0;
};

inline Griglia GrigliaDi(const QTableView &vista)
{
    Griglia g{vista.size(), {}, vista.font(), vista.verticalHeader()->defaultSectionSize()};
    for (int c = 0; vista.model() && c < vista.model()->columnCount(); ++c)
        g.larghezze.push_back(vista.columnWidth(c));
    if (g.larghezze.empty()) {
        std::fprintf(stderr, "the window's grid has no columns\n");
        std::abort();
    }
    return g;
}

// A row of a page: its columns after the key, as the program's lists hold them.
using RigaGrezza = std::vector<QVariant>;

inline QVariant ValoreGrezzo(sqlite3_stmt *s, int c)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(s, c));
    case SQLITE_FLOAT: return sqlite3_column_double(s, c);
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    }
}

// The rows of the first kPagina of Chiavi, each in its key's place: Inizio is the page query up to
// its "IN (" (its first column the key), a placeholder per key is appended.
inline std::vector<RigaGrezza> LeggiPagina(sqlite3 *db, const std::string &Inizio, const std::vector<sqlite3_int64> &Chiavi)
{
    const size_t quante = std::min(Chiavi.size(), size_t(kPagina));
    std::vector<RigaGrezza> righe(quante);
    if (quante == 0)
        return righe;
    std::string sql = Inizio;
    std::unordered_map<sqlite3_int64, size_t> dove;
    for (size_t i = 0; i < quante; ++i) {
        sql += i ? ",?" : "?";
        dove.emplace(Chiavi[i], i);
    }
    sql += ')';
    sqlite3_stmt *s = nullptr;
    ControllaSqlite(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db);
    for (size_t i = 0; i < quante; ++i)
        sqlite3_bind_int64(s, int(i) + 1, Chiavi[i]);
    while (sqlite3_step(s) == SQLITE_ROW) {
        RigaGrezza &r = righe[dove[sqlite3_column_int64(s, 0)]];
        for (int c = 1; c < sqlite3_column_count(s); ++c)
            r.push_back(ValoreGrezzo(s, c));
    }
    sqlite3_finalize(s);
    return righe;
}

// The texts a baseline shows: a value as such (numbers with two decimals, blank for Null), and a
// day number as a date.
inline QString TestoGrezzo(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral(" ");
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'f', 2);
    return v.toString();
}

inline QString DataGrezza(const QVariant &v)
{
    return v.isNull() ? QStringLiteral(" ") : QDate(1899, 12, 30).addDays(v.toLongLong()).toString(QStringLiteral("dd/MM/yyyy"));
}

// A cell's text from its row of the page and its column.
using TestoCella = std::function<QString(const RigaGrezza &, int colonna)>;

// By default column c shows the row's value c as such.
inline QString TestoSemplice(const RigaGrezza &r, int c) { return size_t(c) < r.size() ? TestoGrezzo(r[size_t(c)]) : QString(); }

// The rows found, of which the first page is known; the background of one column coloured, as
// some lists draw a column.
class SchermoGrezzo : public QAbstractTableModel {
public:
    SchermoGrezzo(int Colonne, TestoCella Testo, int ColonnaColorata)
        : colonne_(Colonne), testo_(std::move(Testo)), colorata_(ColonnaColorata)
    {
    }
    void Imposta(std::vector<RigaGrezza> Pagina, size_t Righe)
    {
        beginResetModel();
        pagina_ = std::move(Pagina);
        righe_ = Righe;
        endResetModel();
    }
    int rowCount(const QModelIndex &) const override { return int(righe_); }
    int columnCount(const QModelIndex &) const override { return colonne_; }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (ruolo == Qt::BackgroundRole && i.column() == colorata_)
            return QBrush(QColor(249, 240, 240));
        if (ruolo != Qt::DisplayRole || size_t(i.row()) >= pagina_.size())
            return {};
        return testo_(pagina_[size_t(i.row())], i.column());
    }

private:
    int colonne_;
    TestoCella testo_;
    int colorata_;
    std::vector<RigaGrezza> pagina_;
    size_t righe_ = 0;
};

// A table view of a window grid's size and column widths over SchermoGrezzo, shown; Mostra puts
// the rows found in it and waits for the paint.
class VistaGrezza {
public:
    explicit VistaGrezza(const Griglia &G, TestoCella Testo = TestoSemplice, int ColonnaColorata = -1)
        : modello_(int(G.larghezze.size()), std::move(Testo), ColonnaColorata)
    {
        vista_.setModel(&modello_);
        vista_.verticalHeader()->hide();
        vista_.setFont(G.carattere);
        vista_.verticalHeader()->setDefaultSectionSize(G.altezzaRiga);
        vista_.resize(G.dimensione);
        for (size_t c = 0; c < G.larghezze.size(); ++c)
            vista_.setColumnWidth(int(c), G.larghezze[c]);
        vista_.show();
    }
    void Mostra(std::vector<RigaGrezza> Pagina, size_t Righe)
    {
        modello_.Imposta(std::move(Pagina), Righe);
        Quiete();
    }

private:
    SchermoGrezzo modello_;
    QTableView vista_;
};

} // namespace misura
