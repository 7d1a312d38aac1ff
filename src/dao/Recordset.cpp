/*
 * Implements a recordset over SQLite in three ways, chosen by the recordset type. The table type
 * walks one table in index order. It reads pages of rows through generated range queries that
 * continue from an anchor, which is the current row's key values and rowid. The forward-only type
 * steps one prepared statement and converts typed columns only when they are asked for. Every
 * other type loads all rows into m_rows and moves an index over them. AddNew and Edit fill the
 * buffer m_buf and mark changed fields in m_dirty, and Update writes that buffer back. Rows and
 * pages carry the workspace generation they were read at, so that they are reread once it changes.
 */
#include "dao/Recordset.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Workspace.h"

#include <QRegularExpression>
#include <algorithm>

namespace dao {

namespace {
// The page size after a jump or a change of direction; each further page in the same direction
// doubles it, up to kLargestPage (8, 16, 32, 64, 128, 256, 256...).
constexpr int kFirstPage = 8;
constexpr int kLargestPage = 256;
}

// m_ws is a raw pointer that outlives the reset of m_db in Close; after that, only check uses it,
// and check tests m_closed first.
Recordset::Recordset(Tag, DatabasePtr db, RecordsetType type) : m_db(std::move(db)), m_type(type)
{
    m_ws = m_db->workspace().get();
    m_h = m_ws->handle();
}

// The cached statements go first. giveBackStream then hands a still-open forward-only statement
// back to the workspace, or frees it.
Recordset::~Recordset()
{
    m_stmts.clear();
    giveBackStream();
}

// After Close, m_stream is already empty, so a later call from the destructor does nothing.
void Recordset::giveBackStream()
{
    // A forward-only query's statement goes back to the workspace for the next opening of its text.
    if (m_stream && m_streamKept && !m_closed)
        m_ws->keepStatement(m_streamSql, m_stream.release());
    // Frees the statement when it was not handed over; after release() this is a no-op.
    m_stream.reset();
}

// Calling it again does nothing. Afterwards check raises errObjectInvalid, so every public call on
// the set fails.
void Recordset::Close()
{
    if (m_closed)
        return;
    m_editMode = dbEditNone;
    m_stmts.clear();
    giveBackStream();
    m_page.clear();
    m_rows.clear();
    m_closed = true;
    m_db.reset();
}

// Every public method starts here, so a set whose workspace has been closed fails with
// errObjectInvalid instead of touching a dead handle.
void Recordset::check() const
{
    if (m_closed || !m_ws->IsOpen())
        raise(errObjectInvalid);
}

void Recordset::checkTable() const
{
    check();
    if (m_type != dbOpenTable)
        raise(errNotSupported);
}

// Builds one Field per position and a name map. Exact names are inserted first; then each
// lowercase form is inserted only where no entry has that key yet. For example, columns "Name" and
// "name" keep "Name" on column 0 and "name" on column 1, because the lowercase form of "Name" is
// already taken.
void Recordset::setColumns(std::vector<ColumnInfo> cols)
{
    m_columns = std::move(cols);
    m_fields.clear();
    m_fields.reserve(m_columns.size());
    m_fieldIndex.clear();
    for (int i = 0; i < int(m_columns.size()); ++i) {
        m_fields.emplace_back(this, i);
        m_fieldIndex.insert(m_columns[i].name, i);
    }
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (!m_fieldIndex.contains(m_columns[i].name.toLower()))
            m_fieldIndex.insert(m_columns[i].name.toLower(), i);
}

// The exact name is tried first, then its lowercase form, which matches the lowercase entries
// setColumns added: "NAME" finds column "Name".
Field& Recordset::Fields(const QString& name)
{
    check();
    auto it = m_fieldIndex.constFind(name);
    if (it == m_fieldIndex.constEnd())
        it = m_fieldIndex.constFind(name.toLower());
    if (it == m_fieldIndex.constEnd())
        raise(errItemNotFound);
    return m_fields[*it];
}

// Compares a Latin-1 view without building a QString: an exact pass, then a case-insensitive pass.
// Names those passes miss, such as UTF-8 names with non-ASCII bytes, go through the QString
// overload.
Field& Recordset::Fields(const char* name)
{
    check();
    const QLatin1StringView wanted(name);
    for (auto& f : m_fields)
        if (m_columns[f.OrdinalPosition()].name == wanted)
            return f;
    for (auto& f : m_fields)
        if (m_columns[f.OrdinalPosition()].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return f;
    return Fields(QString::fromUtf8(name));
}

Field& Recordset::Fields(int index)
{
    check();
    if (index < 0 || index >= int(m_fields.size()))
        raise(errItemNotFound);
    return m_fields[index];
}

// ---------------------------------------------------------------- table type: opening, index

void Recordset::openTable(const QString& name)
{
    // Every statement generated later uses m_qualified. Until SetIndex chooses an index, orderBy
    // sorts by rowid alone.
    const Database::Target t = m_db->resolveTable(name);
    m_name = name;
    m_schema = t.schema;
    m_table = t.table;
    m_qualified = quoteId(m_schema) + QLatin1Char('.') + quoteId(m_table);
    setColumns(m_db->columnsOf(m_schema, m_table));
    m_updatable = true;
    MoveFirst();
}

void Recordset::SetIndex(const QString& name)
{
    checkTable();
    cancelEdit();
    std::vector<int> cols;
    std::vector<bool> desc;
    std::vector<QString> coll;
    if (!name.isEmpty()) {
        // The index is looked up in SQLite as table + "__" + name; for example, table Orders with
        // index ByDate gives "Orders__ByDate".
        const QString sqliteName = m_table + QStringLiteral("__") + name;
        StmtPtr s = prepare(m_h, QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(quoteId(m_schema), quoteId(sqliteName)));
        while (step(m_h, s.get())) {
            if (sqlite3_column_int(s.get(), 5) == 0)
                continue;  // the rowid and other auxiliary columns
            const QString col = readColumn(s.get(), 2, dbText).toString();
            auto it = std::find_if(m_columns.begin(), m_columns.end(),
                                   [&](const ColumnInfo& c) { return c.name.compare(col, Qt::CaseInsensitive) == 0; });
            // A column that is not in m_columns (an index term on an expression has no name) makes
            // the index unusable here.
            if (it == m_columns.end())
                raise(errNotAnIndex, name);  // an index on an expression
            const int i = int(it - m_columns.begin());
            cols.push_back(i);
            desc.push_back(sqlite3_column_int(s.get(), 3) != 0);
            // Name the collation only where it differs from the column's, so that SQLite still
            // sees a plain column reference and keeps to the index.
            const QString indexColl = readColumn(s.get(), 4, dbText).toString();
            const char* columnColl = nullptr;
            // When the call fails, columnColl stays null, so the index's collation is written out
            // explicitly.
            sqlite3_table_column_metadata(m_h, m_schema.toUtf8().constData(), m_table.toUtf8().constData(),
                                          m_columns[i].name.toUtf8().constData(), nullptr, &columnColl, nullptr, nullptr, nullptr);
            const bool same = columnColl && indexColl.compare(QString::fromUtf8(columnColl), Qt::CaseInsensitive) == 0;
            coll.push_back(same ? QString() : indexColl);
        }
        if (cols.empty())
            raise(errNotAnIndex, name);
    }
    m_indexName = name;
    m_keyCols = std::move(cols);
    m_keyDesc = std::move(desc);
    m_keyColl = std::move(coll);
    m_stmts.clear();
    m_hasAnchor = false;
    MoveFirst();
}

// Prepares on the first use of a key and reuses the statement afterwards. The sql builder runs
// only on a miss, so the key must encode everything that shapes the text.
sqlite3_stmt* Recordset::cached(const std::string& key, const std::function<QString()>& sql)
{
    auto it = m_stmts.find(key);
    if (it == m_stmts.end())
        it = m_stmts.emplace(key, prepare(m_h, sql().toUtf8())).first;
    return it->second.get();
}

// The rowid comes first, so readRow takes it from column 0 and field i from column i + 1.
QString Recordset::selectList() const
{
    QString list = QStringLiteral("rowid");
    for (const auto& c : m_columns)
        list += QStringLiteral(", ") + quoteId(c.name);
    return list;
}

// reverse flips each key term's direction. For example, keys A ascending and B descending with
// reverse give "A DESC, B, rowid DESC". The trailing rowid makes the order total, which the anchor
// relies on.
QString Recordset::orderBy(bool reverse) const
{
    QString order;
    for (size_t i = 0; i < m_keyCols.size(); ++i) {
        order += quoteId(m_columns[m_keyCols[i]].name);
        if (!m_keyColl[i].isEmpty())
            order += QStringLiteral(" COLLATE ") + m_keyColl[i];
        order += (m_keyDesc[i] != reverse) ? QStringLiteral(" DESC, ") : QStringLiteral(", ");
    }
    return order + (reverse ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
}

// Index-order ranges with Null as the lowest value (SQLite's order, and where the engine put
// Nulls in an ascending index). A range is run as a short list of segments, each one index range
// with a fixed prefix; segments are read in index order until the page is full. A segment is a
// code per term, term i being key field i or, after the whole key, the rowid:
//   'q' = ?   'z' IS NULL   'N' IS NOT NULL   '>' > ?   '<' < ?
// or "R" + operator: one row-value comparison over all terms, which is exact (and what SQLite
// walks fastest) while no value given is Null and every key field is ascending.
QString Recordset::termText(int i) const
{
    // The term after the last key field is the rowid, which fetch appends to the anchor's key
    // values.
    if (i >= int(m_keyCols.size()))
        return QStringLiteral("rowid");
    QString t = quoteId(m_columns[m_keyCols[i]].name);
    if (!m_keyColl[i].isEmpty())
        t += QStringLiteral(" COLLATE ") + m_keyColl[i];
    return t;
}

// Example: forward, keys A ascending and B descending, values (1, 2, rowid 7), Beyond. The
// segments are "qq>" (A=1, B=2, rowid>7), then "q<" (A=1, B<2), "qz" (A=1, B IS NULL, last under a
// descending key), then ">" (A>1), which is the order the index walks. A Null value met going up
// yields 'N', since every other value lies above Null. Going down from a Null value yields no
// segment.
std::vector<std::string> Recordset::segments(bool forward, const std::vector<QVariant>& values, Range range) const
{
    const int terms = int(values.size());
    bool anyNull = false, anyDesc = false;
    for (int i = 0; i < terms; ++i) {
        anyNull = anyNull || values[i].isNull();
        anyDesc = anyDesc || (i < int(m_keyDesc.size()) && m_keyDesc[i]);
    }
    auto prefix = [&](int count) {
        std::string code;
        for (int i = 0; i < count; ++i)
            code += values[i].isNull() ? 'z' : 'q';
        return code;
    };
    if (range == Range::Equal)
        return {prefix(terms)};
    const bool inclusive = range == Range::BeyondOrEqual;
    // With a single key field, the row-value comparison skips only the rows whose field is Null,
    // and the extra "z" segment reads those rows last when going backward. With more fields, a
    // Null in a later field would be skipped, so the general list is used.
    if (!anyNull && !anyDesc) {
        if (forward)
            return {inclusive ? "R>=" : "R>"};
        if (terms <= 1 || (terms == 2 && m_keyCols.size() == 1))  // one key field: its Nulls come last
            return {inclusive ? "R<=" : "R<", "z"};
    }
    std::vector<std::string> list;
    if (inclusive)
        list.push_back(prefix(terms));
    for (int j = terms - 1; j >= 0; --j) {
        const bool desc = j < int(m_keyDesc.size()) && m_keyDesc[j];
        const bool up = forward != desc;
        if (up) {
            list.push_back(prefix(j) + (values[j].isNull() ? 'N' : '>'));
        } else if (!values[j].isNull()) {
            list.push_back(prefix(j) + '<');
            list.push_back(prefix(j) + 'z');
        }
    }
    return list;
}

// Runs the segments in order, adding to m_page until it holds limit rows. The LIMIT is the room
// left: with limit 8 and 3 rows from the first segment, the next one runs with LIMIT 5. Callers
// clear m_page first.
bool Recordset::readRange(bool forward, const std::vector<QVariant>& values, Range range, int limit)
{
    const int terms = int(values.size());
    for (const std::string& code : segments(forward, values, range)) {
        // The term count is part of the key, because it changes the row-value text and the number
        // of parameters.
        const std::string key = (forward ? "F" : "B") + code + ':' + std::to_string(terms);
        sqlite3_stmt* s = cached(key, [&] {
            QStringList where;
            int param = 0;
            // A one-term row value is written as a plain comparison, "A > ?1", without
            // parentheses.
            if (code[0] == 'R') {
                QStringList names, marks;
                for (int i = 0; i < terms; ++i) {
                    names << termText(i);
                    marks << QStringLiteral("?%1").arg(++param);
                }
                const QString op = QString::fromStdString(code.substr(1));
                where << (terms == 1 ? names[0] + QLatin1Char(' ') + op + QLatin1Char(' ') + marks[0]
                                     : QStringLiteral("(%1) %2 (%3)").arg(names.join(QStringLiteral(", ")), op, marks.join(QStringLiteral(", "))));
            } else {
                for (int i = 0; i < int(code.size()); ++i) {
                    const QString t = termText(i);
                    switch (code[i]) {
                    case 'z': where << t + QStringLiteral(" IS NULL"); break;
                    case 'N': where << t + QStringLiteral(" IS NOT NULL"); break;
                    default: where << t + QLatin1Char(' ') + (code[i] == 'q' ? QLatin1Char('=') : QLatin1Char(code[i])) + QStringLiteral(" ?%1").arg(++param);
                    }
                }
            }
            return QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_qualified + QStringLiteral(" WHERE ")
                + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + orderBy(!forward)
                + QStringLiteral(" LIMIT ?%1").arg(param + 1);
        });
        ResetGuard guard{s};
        int param = 0;
        const bool rowValue = code[0] == 'R';
        // Binds in the order the builder numbered its marks: every term of a row value, and
        // otherwise only 'q', '<' and '>' terms, since 'z' and 'N' take no value.
        for (int i = 0; i < (rowValue ? terms : int(code.size())); ++i)
            if (rowValue || code[i] == 'q' || code[i] == '<' || code[i] == '>')
                bindValue(s, ++param, values[i]);
        sqlite3_bind_int(s, param + 1, limit - int(m_page.size()));
        while (step(m_h, s)) {
            m_page.emplace_back();
            readRow(s, m_page.back());
        }
        // Later segments come after this one in index order, so a full page needs none of them.
        if (int(m_page.size()) >= limit)
            break;
    }
    return !m_page.empty();
}

void Recordset::readRow(sqlite3_stmt* s, Row& row) const
{
    row.rowid = sqlite3_column_int64(s, 0);
    row.v.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i)
        row.v[i] = readColumn(s, int(i) + 1, m_columns[i].type);
}

// Stamps the row with the workspace generation, so that currentValue rereads it after a change.
// The anchor (key values plus rowid) lets the next move continue past this row even after it has
// been deleted.
void Recordset::takeRow(Row&& row)
{
    m_cur = std::move(row);
    m_pos = Pos::Current;
    m_bof = m_eof = false;
    m_curGeneration = m_ws->generation();
    m_anchorKey.resize(m_keyCols.size());
    for (size_t i = 0; i < m_keyCols.size(); ++i)
        m_anchorKey[i] = m_cur.v[m_keyCols[i]];
    m_anchorRowid = m_cur.rowid;
    m_hasAnchor = true;
}

// From the anchor, the page holds rows strictly beyond (key..., rowid) in the given direction.
// Otherwise it starts from that end of the index. The generation stamp lets moveTable decide
// whether the rest of the page still holds.
bool Recordset::fetch(bool forward, bool fromAnchor, int limit)
{
    m_page.clear();
    m_pageNext = 0;
    m_pageForward = forward;
    m_pageGeneration = m_ws->generation();
    if (fromAnchor) {
        std::vector<QVariant> values = m_anchorKey;
        values.emplace_back(qlonglong(m_anchorRowid));
        return readRange(forward, values, Range::Beyond, limit);
    }
    sqlite3_stmt* s = cached(forward ? "Fs" : "Bs", [&] {
        return QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_qualified + QStringLiteral(" ORDER BY ")
            + orderBy(!forward) + QStringLiteral(" LIMIT ?1");
    });
    ResetGuard guard{s};
    sqlite3_bind_int(s, 1, limit);
    while (step(m_h, s)) {
        m_page.emplace_back();
        readRow(s, m_page.back());
    }
    return !m_page.empty();
}

// Takes the next buffered row while moving the same way with no write since the page was read.
// Otherwise it reads a new page from the anchor. After MoveFirst, eight rows are buffered; the
// eighth MoveNext finds the page used up and reads 16.
void Recordset::moveTable(bool forward)
{
    const bool continuing = m_pos == Pos::Current && m_pageForward == forward;
    if (continuing && m_pageGeneration == m_ws->generation() && m_pageNext < m_page.size()) {
        Row& next = m_page[m_pageNext++];
        takeRow(std::move(next));
        return;
    }
    bool fromAnchor = m_hasAnchor;
    // Moving forward from before the first row, or back from after the last, starts from that end,
    // not from the anchor.
    if ((forward && m_pos == Pos::BeforeFirst) || (!forward && m_pos == Pos::AfterLast))
        fromAnchor = false;
    m_pageSize = continuing ? std::min(m_pageSize * 2, kLargestPage) : kFirstPage;
    if (fetch(forward, fromAnchor, m_pageSize)) {
        m_pageNext = 1;
        takeRow(std::move(m_page[0]));
        return;
    }
    m_pos = forward ? Pos::AfterLast : Pos::BeforeFirst;
    (forward ? m_eof : m_bof) = true;
    // A read from an end that found nothing means the set is empty, so both flags are set.
    if (!fromAnchor)  // nothing at all
        m_bof = m_eof = true;
}

// Rereads the current rowid. A row that is gone leaves the position Deleted and returns false; a
// row found is taken again, which renews its generation stamp and anchor.
bool Recordset::refreshCurrent()
{
    sqlite3_stmt* s = cached("R", [&] {
        return QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_qualified + QStringLiteral(" WHERE rowid = ?1");
    });
    ResetGuard guard{s};
    sqlite3_bind_int64(s, 1, m_cur.rowid);
    if (!step(m_h, s)) {
        m_pos = Pos::Deleted;
        return false;
    }
    Row row;
    readRow(s, row);
    takeRow(std::move(row));
    return true;
}

// ---------------------------------------------------------------- moves

void Recordset::MoveFirst()
{
    moveToEnd(true);
}

void Recordset::MoveLast()
{
    moveToEnd(false);
}

// Forward-only: MoveFirst, or MoveLast after the stream has ended, runs the statement again.
// MoveLast steps to the end, reading every pending column before each step, because the statement
// drops a row's values at its next step. So m_cur still holds the last row after the final step
// finds none.
void Recordset::moveToEnd(bool first)
{
    check();
    cancelEdit();
    if (m_type == dbOpenForwardOnly) {
        if (first || !m_streaming) {  // the statement runs again from its first row
            rerunStream();
            if (first)
                return;
        }
        while (m_streaming) {  // on to the last row: the row read before the end stays current
            for (int i = 0; i < int(m_unread.size()); ++i)
                if (m_unread[size_t(i)])
                    readStreamed(i);
            stepStream();
        }
        // The final step set AfterLast; the last row read becomes current again, unless the stream
        // gave no row.
        if (m_reached > 0) {
            m_pos = Pos::Current;
            m_bof = m_eof = false;
        }
        return;
    }
    if (m_type != dbOpenTable) {
        // On an empty set, size minus one is -1; setQueryPos handles an empty set on its own.
        setQueryPos(first ? 0 : qint64(m_rows.size()) - 1);
        return;
    }
    // A fresh page of kFirstPage rows from that end; an empty table leaves both flags set and no
    // anchor.
    m_pageSize = kFirstPage;
    if (fetch(first, false, kFirstPage)) {
        m_pageNext = 1;
        takeRow(std::move(m_page[0]));
    } else {
        m_bof = m_eof = true;
        m_pos = Pos::AfterLast;
        m_hasAnchor = false;
    }
}

void Recordset::MoveNext()
{
    check();
    cancelEdit();
    if (m_eof)
        raise(errNoCurrentRecord);
    if (m_type == dbOpenTable) {
        moveTable(true);
    } else if (m_type == dbOpenForwardOnly) {
        // After MoveLast the stream has ended while m_cur still shows the last row, so the next
        // move only passes the end.
        if (m_streaming) {
            stepStream();
        } else {  // after MoveLast
            m_pos = Pos::AfterLast;
            m_eof = true;
        }
    } else {
        moveQuery(true);
    }
}

void Recordset::MovePrevious()
{
    check();
    cancelEdit();
    if (m_type == dbOpenForwardOnly)
        raise(errNotSupported);
    if (m_bof)
        raise(errNoCurrentRecord);
    if (m_type == dbOpenTable)
        moveTable(false);
    else
        moveQuery(false);
}

// The key may be a prefix of the index key, one value per leading field. Values are converted to
// their columns' storage types so that they compare as stored values do. "=", ">" and ">=" read
// forward, "<" and "<=" read backward. So with limit 1 the row found is the nearest one in that
// direction; for example, "<" with key 5 gives the highest key below 5.
void Recordset::Seek(const QString& comparison, const QVariantList& key)
{
    checkTable();
    if (m_keyCols.empty())
        raise(errNoCurrentIndex);
    const QString op = comparison.trimmed();
    static const QStringList ops{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=")};
    if (!ops.contains(op) || key.isEmpty() || key.size() > int(m_keyCols.size()))
        raise(errInvalidArgument);
    cancelEdit();
    const bool forward = op == QLatin1String("=") || op.startsWith(QLatin1Char('>'));
    const Range range = op == QLatin1String("=") ? Range::Equal : op.size() == 2 ? Range::BeyondOrEqual : Range::Beyond;
    std::vector<QVariant> values;
    for (int i = 0; i < int(key.size()); ++i)
        values.push_back(toStorage(m_columns[m_keyCols[i]], key[i]));
    m_page.clear();
    m_pageNext = 0;
    if (readRange(forward, values, range, 1)) {
        Row row = std::move(m_page.front());
        m_page.clear();
        takeRow(std::move(row));
        m_noMatch = false;
    } else {
        m_noMatch = true;
        m_pos = Pos::NoCurrent;
        m_bof = m_eof = false;
    }
}

// ---------------------------------------------------------------- values and edits

const QVariant& Recordset::currentValue(int index)
{
    if (m_editMode != dbEditNone)
        return m_buf[index];
    if (m_pos == Pos::Current) {
        if (m_type == dbOpenForwardOnly) {
            if (m_unread[size_t(index)])
                readStreamed(index);
            return m_cur.v[index];
        }
        if (m_type != dbOpenTable)
            return m_rows[m_qpos].v[index];
        if (m_curGeneration != m_ws->generation() && !refreshCurrent())
            raise(errRecordDeleted);
        return m_cur.v[index];
    }
    raise(m_pos == Pos::Deleted ? errRecordDeleted : errNoCurrentRecord);
}

// Consumes the caller's variant: the converted value is swapped into the buffer, and the caller is
// left holding the previously buffered value.
void Recordset::setValue(int index, QVariant& value)
{
    if (m_editMode == dbEditNone)
        raise(errUpdateWithoutEdit);
    const ColumnInfo& c = m_columns[index];
    // Query columns with no origin are expressions or come from a set that cannot be written, so
    // they are read-only.
    if (m_type != dbOpenTable && m_origin[index].isEmpty())
        raise(errReadOnly);
    // A text for a text field is stored as it is: the commonest write takes no conversion.
    if ((c.type != dbText && c.type != dbMemo) || value.typeId() != QMetaType::QString) {
        QVariant stored = toStorage(c, std::move(value));
        value.swap(stored);
    }
    // The length is in QString units; for example, with size 10, an 11-character text raises
    // errFieldTooSmall.
    if (c.type == dbText && c.size > 0 && value.typeId() == QMetaType::QString
        && static_cast<const QString*>(value.constData())->size() > c.size)
        raise(errFieldTooSmall, c.name);
    m_buf[index].swap(value);
    m_dirty[index] = 1;
}

// Leaves m_buf empty, which AddNew relies on for its all-Null buffer.
void Recordset::cancelEdit()
{
    m_editMode = dbEditNone;
    m_buf.clear();
    m_dirty.clear();
}

void Recordset::AddNew()
{
    check();
    if (!m_updatable)
        raise(errReadOnly);
    cancelEdit();
    m_buf.resize(m_columns.size());  // all Null: cancelEdit emptied it
    m_dirty.assign(m_columns.size(), 0);
    m_editMode = dbEditAdd;
}

// The table type rereads the row first, so the buffer starts from stored values, not from a copy
// read before another write.
void Recordset::Edit()
{
    check();
    if (!m_updatable)
        raise(errReadOnly);
    cancelEdit();
    if (m_pos != Pos::Current)
        raise(m_pos == Pos::Deleted ? errRecordDeleted : errNoCurrentRecord);
    if (m_type == dbOpenTable) {
        if (!refreshCurrent())
            raise(errRecordDeleted);
        m_buf = m_cur.v;
    } else {
        m_buf = m_rows[m_qpos].v;
    }
    m_dirty.assign(m_columns.size(), 0);
    m_editMode = dbEditInProgress;
}

void Recordset::CancelUpdate()
{
    check();
    if (m_editMode == dbEditNone)
        raise(errUpdateWithoutEdit);
    cancelEdit();
}

void Recordset::Update()
{
    check();
    if (m_editMode == dbEditNone)
        raise(errUpdateWithoutEdit);
    if (m_type == dbOpenTable)
        updateTable();
    else
        updateQuery();
}

// The mask is 'I' or 'U' plus one digit per column marking the changed ones, and it is also the
// cache key. For example, "U010" over three columns becomes "UPDATE t SET "b" = ?1 WHERE rowid =
// ?2". An Edit with no change ends without writing; an AddNew with no value inserts DEFAULT
// VALUES.
void Recordset::updateTable()
{
    const bool adding = m_editMode == dbEditAdd;
    std::string& mask = m_mask;
    mask.assign(1, adding ? 'I' : 'U');
    bool any = false;
    for (char d : m_dirty) {
        mask += d ? '1' : '0';
        any = any || d;
    }
    if (!adding && !any) {
        cancelEdit();
        return;
    }
    sqlite3_stmt* s = cached(mask, [&] {
        QStringList names, marks;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (!m_dirty[i])
                continue;
            names << quoteId(m_columns[i].name);
            marks << QStringLiteral("?%1").arg(names.size());
        }
        if (adding) {
            if (names.isEmpty())
                return QStringLiteral("INSERT INTO ") + m_qualified + QStringLiteral(" DEFAULT VALUES");
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_qualified, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        QStringList sets;
        for (int i = 0; i < names.size(); ++i)
            sets << names[i] + QStringLiteral(" = ") + marks[i];
        return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(m_qualified, sets.join(QStringLiteral(", "))).arg(names.size() + 1);
    });
    ResetGuard guard{s};
    // One UTF-8 buffer per column, handed to bindValue along with the value it binds.
    m_utf8.resize(m_columns.size());
    int n = 0;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_dirty[i])
            bindValue(s, ++n, m_buf[i], m_utf8[i]);
    if (!adding)
        sqlite3_bind_int64(s, n + 1, m_cur.rowid);
    step(m_h, s);
    sqlite3_reset(s);
    m_ws->touch();
    // After an insert, the current row stays where it was and m_lastModified holds the new rowid.
    // After an update, the row is reread, so its fields show the values as stored.
    if (adding) {
        m_lastModified = qlonglong(sqlite3_last_insert_rowid(m_h));
        cancelEdit();
    } else {
        m_lastModified = qlonglong(m_cur.rowid);
        cancelEdit();
        refreshCurrent();
    }
}

// The table type keeps its anchor, so MoveNext continues after the deleted row's key. A query set
// drops the row from m_rows, leaving m_qpos on the row that followed it, which moveQuery takes
// without adding one.
void Recordset::Delete()
{
    check();
    cancelEdit();
    if (!m_updatable)
        raise(errReadOnly);
    if (m_pos != Pos::Current)
        raise(m_pos == Pos::Deleted ? errRecordDeleted : errNoCurrentRecord);
    if (m_type == dbOpenTable) {
        sqlite3_stmt* s = cached("D", [&] { return QStringLiteral("DELETE FROM ") + m_qualified + QStringLiteral(" WHERE rowid = ?1"); });
        ResetGuard guard{s};
        sqlite3_bind_int64(s, 1, m_cur.rowid);
        step(m_h, s);
    } else {
        StmtPtr s = prepare(m_h, QStringLiteral("DELETE FROM %1.%2 WHERE rowid = ?1").arg(quoteId(m_baseSchema), quoteId(m_baseTable)));
        sqlite3_bind_int64(s.get(), 1, m_rows[m_qpos].rowid);
        step(m_h, s.get());
        m_rows.erase(m_rows.begin() + m_qpos);
    }
    m_ws->touch();
    m_pos = Pos::Deleted;
}

// Forward-only counts the rows stepped so far, query types count the loaded rows, and the table
// type counts the whole table with count(*).
qint64 Recordset::RecordCount()
{
    check();
    if (m_type == dbOpenForwardOnly)
        return m_reached;
    if (m_type != dbOpenTable)
        return qint64(m_rows.size());
    sqlite3_stmt* s = cached("C", [&] { return QStringLiteral("SELECT count(*) FROM ") + m_qualified; });
    ResetGuard guard{s};
    step(m_h, s);
    return sqlite3_column_int64(s, 0);
}

QVariant Recordset::Bookmark() const
{
    check();
    if (m_type == dbOpenForwardOnly)
        raise(errNotSupported);
    if (m_pos != Pos::Current)
        raise(errNoCurrentRecord);
    // The table type marks a row by its rowid, and query types by its position in m_rows.
    return m_type == dbOpenTable ? QVariant(qlonglong(m_cur.rowid)) : QVariant(qlonglong(m_qpos));
}

void Recordset::SetBookmark(const QVariant& bookmark)
{
    check();
    if (m_type == dbOpenForwardOnly)
        raise(errNotSupported);
    cancelEdit();
    bool ok = false;
    const qint64 mark = bookmark.toLongLong(&ok);
    if (!ok)
        raise(errInvalidBookmark);
    if (m_type != dbOpenTable) {
        if (mark < 0 || mark >= qint64(m_rows.size()))
            raise(errInvalidBookmark);
        setQueryPos(mark);
        return;
    }
    // refreshCurrent marks the position Deleted when the rowid is absent, so the previous row and
    // position are restored before raising.
    const Row keep = m_cur;
    const Pos keepPos = m_pos;
    m_cur.rowid = mark;
    if (!refreshCurrent()) {
        m_cur = keep;
        m_pos = keepPos;
        raise(errInvalidBookmark);
    }
}

qint64 Recordset::AbsolutePosition() const
{
    check();
    if (m_type == dbOpenTable || m_type == dbOpenForwardOnly)
        raise(errNotSupported);
    // -1 when there is no current row.
    return m_pos == Pos::Current ? m_qpos : -1;
}

void Recordset::SetAbsolutePosition(qint64 position)
{
    check();
    if (m_type == dbOpenTable || m_type == dbOpenForwardOnly)
        raise(errNotSupported);
    if (position < 0 || position >= qint64(m_rows.size()))
        raise(errInvalidArgument);
    cancelEdit();
    setQueryPos(position);
}

// ---------------------------------------------------------------- query types

namespace {
// Gives a computed column (type 0) the type of a value read natively; false for Null, which tells
// nothing.
bool settleType(ColumnInfo& c, const QVariant& v)
{
    // A Null QString is let through, so that the fallback in openQuery settles an all-Null column
    // as text.
    if (v.isNull() && v.typeId() != QMetaType::QString)
        return false;
    c.type = dbText;
    if (v.typeId() == QMetaType::LongLong) {
        const qlonglong x = v.toLongLong();
        // Whole numbers that fit in an int become dbLong, larger ones dbBigInt; for example,
        // 3000000000 gives dbBigInt.
        c.type = (x >= INT_MIN && x <= INT_MAX) ? dbLong : dbBigInt;
    } else if (v.typeId() == QMetaType::Double) {
        c.type = dbDouble;
    } else if (v.typeId() == QMetaType::QByteArray) {
        c.type = dbLongBinary;
    }
    // Every type not matched above ends as text, 255 characters long.
    if (c.type == dbText)
        c.size = 255;
    return true;
}

// Puts the rowid first in a plain single-table SELECT, so that a dynaset can write its rows back.
QString withRowid(const QString& sql)
{
    // The keywords are sought anywhere in the text, string literals included; a match leaves the
    // query without a rowid.
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unsafe(QStringLiteral("\\b(GROUP\\s+BY|UNION|INTERSECT|EXCEPT|DISTINCT)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch() || unsafe.match(sql).hasMatch())
        return {};
    // For example, "SELECT a FROM t" becomes "SELECT _rowid_ AS "__dao_rowid", a FROM t".
    return sql.left(m.capturedEnd()) + QStringLiteral("_rowid_ AS \"__dao_rowid\", ") + sql.mid(m.capturedEnd());
}
}

// Prepares the query, with a rowid for a dynaset when possible, and binds the parameters. It types
// the columns and finds the base table from the columns' origin. The result either becomes the
// forward-only stream or is read into m_rows.
void Recordset::openQuery(const QString& sql, const QVariantList& params)
{
    m_name = sql;
    const QString text = m_db->qualify(sql);
    StmtPtr s;
    m_hasRowid = false;
    if (m_type == dbOpenDynaset) {
        const QString injected = withRowid(text);
        if (!injected.isEmpty()) {
            // When the text with the rowid does not prepare, the query runs as written and is not
            // writable.
            try {
                s = prepare(m_h, injected);
                m_hasRowid = true;
            } catch (const Error&) {
            }
        }
    }
    // A query opened before runs on the statement prepared then.
    const bool keep = !s;
    if (keep) {
        // takeStatement hands back a statement kept by an earlier opening of the same text; only
        // when there is none is the text prepared.
        s.reset(m_ws->takeStatement(text));
        if (!s)
            s = prepare(m_h, text);
    }
    const int count = sqlite3_bind_parameter_count(s.get());
    // Every parameter is bound, with Null for those not given, so that a reused statement keeps
    // none of its previous values.
    for (int i = 0; i < count; ++i)
        bindValue(s.get(), i + 1, i < params.size() ? params[i] : QVariant());

    // With the injected rowid in column 0, the fields start at column 1.
    const int first = m_hasRowid ? 1 : 0;
    const int n = sqlite3_column_count(s.get()) - first;
    std::vector<ColumnInfo> cols;
    m_origin.assign(n, QString());
    QString baseSchema, baseTable;
    bool single = m_hasRowid;
    for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(s.get(), first + i);
        const QString name = QString::fromUtf8(sqlite3_column_name(s.get(), first + i));
        ColumnInfo c = decl ? columnFromDeclared(name, QString::fromUtf8(decl)) : ColumnInfo{name, {}, 0};
        const char* dbName = sqlite3_column_database_name(s.get(), first + i);
        const char* table = sqlite3_column_table_name(s.get(), first + i);
        const char* origin = sqlite3_column_origin_name(s.get(), first + i);
        // Only columns read straight from a table carry all three names. Expressions keep an empty
        // origin, which makes them read-only in setValue.
        if (dbName && table && origin) {
            if (baseTable.isEmpty()) {
                baseSchema = QString::fromUtf8(dbName);
                baseTable = QString::fromUtf8(table);
            } else if (baseTable != QString::fromUtf8(table) || baseSchema != QString::fromUtf8(dbName)) {
                single = false;
            }
            m_origin[i] = QString::fromUtf8(origin);
        }
        cols.push_back(c);
    }
    // Writable only for a dynaset whose rowid was injected and whose table columns all come from
    // one table.
    m_updatable = m_type == dbOpenDynaset && single && !baseTable.isEmpty();
    m_baseSchema = baseSchema;
    m_baseTable = baseTable;
    if (!m_updatable)
        m_origin.assign(n, QString());

    if (m_type == dbOpenForwardOnly) {
        m_stream = std::move(s);
        m_streamKept = keep;
        m_streamSql = text;
        m_streamFirst = first;
        setColumns(std::move(cols));
        rerunStream();
        return;
    }

    ResetGuard guard{s.get()};
    while (step(m_h, s.get())) {
        Row r;
        r.rowid = m_hasRowid ? sqlite3_column_int64(s.get(), 0) : 0;
        r.v.resize(n);
        for (int i = 0; i < n; ++i)
            r.v[i] = readColumn(s.get(), first + i, cols[i].type);
        m_rows.push_back(std::move(r));
    }
    // Computed columns take the type of their first value.
    for (int i = 0; i < n; ++i) {
        if (cols[i].type != 0)
            continue;
        for (auto& r : m_rows)
            if (settleType(cols[i], r.v[i]))
                break;
        if (cols[i].type == 0)
            settleType(cols[i], QVariant(QString()));
        if (cols[i].type == dbLong)
            for (auto& r : m_rows)
                if (!r.v[i].isNull())
                    r.v[i] = int(r.v[i].toLongLong());
    }
    setColumns(std::move(cols));
    setQueryPos(0);
    // The statement goes back to the workspace only after all its rows are read.
    if (keep)
        m_ws->keepStatement(text, s.release());
}

// Clamps to -1..n, where -1 is before the first row and n after the last: with three rows, index 5
// becomes 3 and sets EOF. An empty set sets both flags.
void Recordset::setQueryPos(qint64 index)
{
    const qint64 n = qint64(m_rows.size());
    if (n == 0) {
        m_qpos = 0;
        m_bof = m_eof = true;
        m_pos = Pos::AfterLast;
        return;
    }
    m_qpos = std::clamp<qint64>(index, -1, n);
    m_bof = m_qpos < 0;
    m_eof = m_qpos >= n;
    m_pos = m_bof ? Pos::BeforeFirst : m_eof ? Pos::AfterLast : Pos::Current;
}

// After Delete, m_qpos already points at the row that followed, so moving forward adds nothing
// there.
void Recordset::moveQuery(bool forward)
{
    if (forward)
        setQueryPos(m_pos == Pos::Deleted ? m_qpos : m_qpos + 1);
    else
        setQueryPos(m_qpos - 1);
}

// Rereads only the columns with an origin, from the base table by rowid. Reloading in place keeps
// the old values of computed fields; a new row leaves them Null. A rowid not found leaves the
// values untouched.
void Recordset::loadQueryRow(qint64 rowid, Row& row)
{
    QStringList names;
    std::vector<int> which;
    for (size_t i = 0; i < m_origin.size(); ++i)
        if (!m_origin[i].isEmpty()) {
            names << quoteId(m_origin[i]);
            which.push_back(int(i));
        }
    StmtPtr s = prepare(m_h, QStringLiteral("SELECT %1 FROM %2.%3 WHERE rowid = ?1")
                                 .arg(names.join(QStringLiteral(", ")), quoteId(m_baseSchema), quoteId(m_baseTable)));
    sqlite3_bind_int64(s.get(), 1, rowid);
    row.rowid = rowid;
    row.v.resize(m_columns.size());
    if (step(m_h, s.get()))
        for (size_t k = 0; k < which.size(); ++k)
            row.v[which[k]] = readColumn(s.get(), int(k), m_columns[which[k]].type);
}

// Prepares a fresh statement each time, with plain "?" marks; for an update, the rowid is bound
// last. A new row is appended to m_rows whatever its place in the base table, and m_lastModified
// is its index.
void Recordset::updateQuery()
{
    const bool adding = m_editMode == dbEditAdd;
    QStringList names;
    QVariantList values;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_dirty[i]) {
            names << quoteId(m_origin[i]);
            values << m_buf[i];
        }
    const QString base = quoteId(m_baseSchema) + QLatin1Char('.') + quoteId(m_baseTable);
    QString sql;
    if (adding) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(base)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(base, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        if (names.isEmpty()) {
            cancelEdit();
            return;
        }
        QStringList sets;
        for (const auto& n : names)
            sets << n + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(base, sets.join(QStringLiteral(", ")));
        values << qlonglong(m_rows[m_qpos].rowid);
    }
    StmtPtr s = prepare(m_h, sql);
    for (int i = 0; i < values.size(); ++i)
        bindValue(s.get(), i + 1, values[i]);
    step(m_h, s.get());
    m_ws->touch();
    if (adding) {
        Row r;
        loadQueryRow(sqlite3_last_insert_rowid(m_h), r);
        // The size before the append is the new row's index.
        m_lastModified = qlonglong(m_rows.size());
        const bool wasEmpty = m_rows.empty();
        m_rows.push_back(std::move(r));
        cancelEdit();
        if (wasEmpty)
            setQueryPos(-1);  // still no current record, but no longer an empty set
        else
            setQueryPos(m_pos == Pos::AfterLast ? qint64(m_rows.size()) : m_qpos);
    } else {
        loadQueryRow(m_rows[m_qpos].rowid, m_rows[m_qpos]);
        m_lastModified = qlonglong(m_qpos);
        cancelEdit();
    }
}

}

namespace dao {

// Restarts the statement and steps to its first row; m_reached counts the rows stepped since then.
void Recordset::rerunStream()
{
    sqlite3_reset(m_stream.get());
    m_streaming = true;
    m_reached = 0;
    m_pos = Pos::BeforeFirst;
    m_bof = m_eof = false;
    stepStream();
}

// Steps once. At the end it resets the statement and sets EOF, and sets BOF too when no row came
// at all. On a row it marks the typed columns unread and reads computed columns at once, so that
// they can be typed.
void Recordset::stepStream()
{
    sqlite3_stmt* s = m_stream.get();
    bool row = false;
    try {
        row = step(m_h, s);
    } catch (...) {
        m_streaming = false;  // step has reset the statement
        m_pos = Pos::AfterLast;
        m_eof = true;
        throw;
    }
    if (!row) {
        sqlite3_reset(s);  // no read lock outlives the last row
        m_streaming = false;
        m_pos = Pos::AfterLast;
        m_eof = true;
        m_bof = m_reached == 0;
        return;
    }
    // A typed column is read when its field is first asked for: the statement holds the row's
    // values until its next step, and a pass that looks at a few fields of each row (or skips
    // most rows) converts no others.
    const int n = int(m_columns.size());
    m_cur.v.resize(size_t(n));
    m_unread.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        ColumnInfo& c = m_columns[size_t(i)];
        m_unread[size_t(i)] = c.type != 0;
        if (c.type != 0)
            continue;
        QVariant& v = m_cur.v[size_t(i)];
        // A computed column is typed by the first value that is not Null.
        v = readColumn(s, m_streamFirst + i, 0);
        // The first value that is not Null fixes the column's type, and later rows read the column
        // lazily like the others.
        if (settleType(c, v) && c.type == dbLong)
            v = int(v.toLongLong());
    }
    ++m_reached;
    m_pos = Pos::Current;
    m_bof = m_eof = false;
}

// Converts the column into m_cur in place and clears its mark, so a second read returns the stored
// value.
void Recordset::readStreamed(int index)
{
    readColumnInto(m_stream.get(), m_streamFirst + index, m_columns[size_t(index)].type, m_cur.v[size_t(index)]);
    m_unread[size_t(index)] = 0;
}

}
