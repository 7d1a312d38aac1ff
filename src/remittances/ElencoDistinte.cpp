#include "remittances/ElencoDistinte.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Sqlite.h"
#include "dao/Workspace.h"
#include "output/EsportaCsv.h"
#include "remittances/ControlliDistinta.h"
#include "shell/SubRoutines.h"

#include <QBrush>
#include <QColor>

namespace {

// Rows read whole by an extraction, and by each later read: more than a screen holds.
constexpr int kPagina = 128;

const char *const kColonneElenco[ElencoDistinte::NumColonne] = {
    "dstCodice", "dstPrg", "dstData", "CliRagsoc", "dstCodP0", "dstCodP1", "dstCodP2", "dstCodP3",
    "dstCodP4", "Descrizione", "dstMoneta", "dstImporto", "dstAssegno", "dstBanca", "dstChiusa", "dstSpeseUT"};
const char *const kTitoli[ElencoDistinte::NumColonne] = {
    "PRG", "T", "DATA", "NOMINATIVO", "COD.", "COD.", "COD.", "COD.", "COD.", "CAUSALE", "MON", "IMPORTO",
    "ASSEGNO", "BANCA", "Chiusa", "Spese UT"};

QVariant leggiColonna(sqlite3_stmt *s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return sqlite3_column_double(s, i);
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)),
                                 sqlite3_column_bytes(s, i));
    }
}

// The column of each list field among the statement's columns (the first is the key).
std::vector<int> posizioni(sqlite3_stmt *s)
{
    std::vector<int> pos(ElencoDistinte::NumColonne, -1);
    const int n = sqlite3_column_count(s);
    for (int c = 0; c < ElencoDistinte::NumColonne; ++c)
        for (int i = 1; i < n; ++i)
            if (QString::fromUtf8(sqlite3_column_name(s, i)).compare(QLatin1String(kColonneElenco[c]), Qt::CaseInsensitive) == 0) {
                pos[size_t(c)] = i;
                break;
            }
    return pos;
}

void bind(sqlite3_stmt *s, int i, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(s, i, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(s, i, v.toDouble());
        break;
    default:
        if (v.isNull()) {
            sqlite3_bind_null(s, i);
        } else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

// "SELECT Distinte.rowid, <list> FROM …" from "SELECT <list> FROM …".
QString conChiave(const QString &selezione)
{
    return QStringLiteral("SELECT Distinte.rowid AS dstRiga, ") + selezione.mid(7);
}

} // namespace

ElencoDistinte::ElencoDistinte(QObject *parent) : QAbstractTableModel(parent) {}

const char *ElencoDistinte::campo(int colonna) { return kColonneElenco[colonna]; }

void ElencoDistinte::Estrai(const DatabasePtr &db, const QString &selezione, const QString &condizioni,
                            const QVariantList &parametri, const QString &ordine)
{
    beginResetModel();
    chiavi_.clear();
    righe_.clear();
    db_ = db;
    selezione_ = selezione;
    condizioni_ = condizioni;
    parametri_ = parametri;
    ordine_ = ordine;
    try {
        sqlite3 *h = db->workspace()->handle();
        dao::StmtPtr s = dao::prepare(h, db->qualify(conChiave(selezione) + condizioni + ordine));
        for (int i = 0; i < parametri.size(); ++i)
            bind(s.get(), i + 1, parametri[i]);
        const std::vector<int> pos = posizioni(s.get());
        dao::ResetGuard guardia{s.get()};
        while (dao::step(h, s.get())) {
            if (chiavi_.size() < size_t(kPagina)) {
                Riga r(NumColonne);
                for (int c = 0; c < NumColonne; ++c)
                    if (pos[size_t(c)] >= 0)
                        r[size_t(c)] = leggiColonna(s.get(), pos[size_t(c)]);
                righe_.emplace(int(chiavi_.size()), std::move(r));
            }
            chiavi_.push_back(sqlite3_column_int64(s.get(), 0));
        }
    } catch (...) {
        chiavi_.clear();
        righe_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void ElencoDistinte::Aggiorna()
{
    if (!db_)
        return;
    Estrai(db_, selezione_, condizioni_, parametri_, ordine_);
}

void ElencoDistinte::Ridisegna()
{
    righe_.clear();
    if (!chiavi_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, NumColonne - 1));
}

void ElencoDistinte::Svuota()
{
    beginResetModel();
    chiavi_.clear();
    righe_.clear();
    db_.reset();
    endResetModel();
}

void ElencoDistinte::leggiPagina(int primo) const
{
    const int ultimo = std::min<int>(int(chiavi_.size()), primo + kPagina);
    QString segnaposti;
    for (int i = primo; i < ultimo; ++i)
        segnaposti += i == primo ? QStringLiteral("?") : QStringLiteral(",?");
    // Rows gone since the extraction stay blank.
    for (int i = primo; i < ultimo; ++i)
        righe_[i] = Riga(NumColonne);
    try {
        sqlite3 *h = db_->workspace()->handle();
        dao::StmtPtr s = dao::prepare(
            h, db_->qualify(conChiave(selezione_) + QStringLiteral(" WHERE Distinte.rowid IN (") + segnaposti +
                            QStringLiteral(")")));
        std::unordered_map<qint64, int> dove;
        for (int i = primo; i < ultimo; ++i) {
            sqlite3_bind_int64(s.get(), i - primo + 1, chiavi_[size_t(i)]);
            dove.emplace(chiavi_[size_t(i)], i);
        }
        const std::vector<int> pos = posizioni(s.get());
        dao::ResetGuard guardia{s.get()};
        while (dao::step(h, s.get())) {
            const auto trovato = dove.find(sqlite3_column_int64(s.get(), 0));
            if (trovato == dove.end())
                continue;
            Riga &r = righe_[trovato->second];
            for (int c = 0; c < NumColonne; ++c)
                if (pos[size_t(c)] >= 0)
                    r[size_t(c)] = leggiColonna(s.get(), pos[size_t(c)]);
        }
    } catch (...) {
        // A list that cannot be read again shows blank rows until the next extraction.
    }
}

const ElencoDistinte::Riga *ElencoDistinte::riga(int r) const
{
    if (r < 0 || size_t(r) >= chiavi_.size())
        return nullptr;
    auto trovata = righe_.find(r);
    if (trovata == righe_.end()) {
        leggiPagina(r - r % kPagina);
        trovata = righe_.find(r);
    }
    return trovata == righe_.end() ? nullptr : &trovata->second;
}

QVariant ElencoDistinte::valore(int r, int colonna) const
{
    const Riga *dati = riga(r);
    return dati && colonna >= 0 && colonna < NumColonne ? (*dati)[size_t(colonna)] : QVariant();
}

int ElencoDistinte::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(chiavi_.size()); }

int ElencoDistinte::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : NumColonne; }

QVariant ElencoDistinte::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = valore(index.row(), c);
        if (v.isNull())
            return QString();
        if (c == ColData)
            return dao::dateFromDayNumber(v.toDouble()).toString(QStringLiteral("dd/MM/yyyy"));
        if (c == ColImporto)
            return FormattaNumero(v.toDouble(), 2);
        if (c >= ColCod0 && c <= ColCod4)
            return v.toString().remove(distinta::kMarcaSospeso).trimmed();
        return TestoDiValore(v);
    }
    case Qt::TextAlignmentRole:
        if (c == ColPrg || c == ColImporto || c == ColSpese)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole: {
        if (c >= ColCod0 && c <= ColCod4)
            return QBrush(valore(index.row(), c).toString().contains(distinta::kMarcaSospeso) ? QColor(255, 0, 0)
                                                                                             : QColor(0, 0, 0));
        switch (c) {
        case ColData: case ColNominativo: case ColCausale: case ColImporto: case ColAssegno: case ColBanca:
        case ColSpese: {
            if (valore(index.row(), ColTipo).toString().trimmed() != QLatin1String("0"))
                return QBrush(Qt::white);
            const QString chiusa = valore(index.row(), ColChiusa).toString();
            return QBrush(!chiusa.isEmpty() && chiusa[0] > QLatin1Char(' ') ? QColor(0, 0, 255) : QColor(0, 0, 0));
        }
        default:
            return {};
        }
    }
    default:
        return {};
    }
}

QVariant ElencoDistinte::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= NumColonne)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kTitoli[section]);
    if (role == kRuoloCampoColonna)
        return QString::fromLatin1(kColonneElenco[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}
