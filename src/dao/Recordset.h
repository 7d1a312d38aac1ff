#pragma once
// Recordsets of the engine.
//
// Table type (dbOpenTable): opened on a table or link; rows in the order of the current index
// (Index = "primaria" selects SQLite's index <table>__primaria) or, without one, in rowid order.
// Nothing loads the whole table: rows are read in small pages keyed by the index columns plus
// rowid, through prepared statements kept by the recordset; a change made through the workspace
// makes the next move read afresh. Text keys compare with the index's collation (NOCASE, as the
// schema declares text columns).
//   Seek "=", ">=", ">" find the first record in index order whose leading key fields compare so
//   with the values given (as many as the caller gives, from the first field); "<" and "<=" find
//   the last such record. A missed Seek sets NoMatch and leaves no current record; MoveNext and
//   MovePrevious then move from the record that was current before it.
//   After AddNew + Update the record that was current before AddNew stays current (LastModified
//   holds the new record's bookmark); after Edit + Update the edited record stays current.
//   After Delete there is no current record until the next move.
//   Null is the lowest value of an index field (first in an ascending index, as SQLite's ORDER BY
//   puts it): moves reach every row, and Seek compares Null keys and Null values so.
// Snapshot and dynaset (dbOpenSnapshot, dbOpenDynaset): the result is read whole when opened, so
// RecordCount is the full count at once. A dynaset whose columns come from a single table can
// Edit, Delete and AddNew (new rows are added at the end).
// Forward-only (dbOpenForwardOnly): the statement is stepped as the caller moves, holding the
// current row only, so walking any number of rows takes the same memory. MoveFirst runs the
// statement again (a second pass sees the rows as they are then); MoveLast reads on to the last
// row; MovePrevious, AbsolutePosition and bookmarks are not supported (3251). RecordCount is the
// number of rows reached so far. The statement is reset at the end of the rows, so a recordset
// walked to its end holds no read lock.
#include "dao/DaoFwd.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dao {

enum EditMode { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };

class Recordset {
    struct Tag {};
    friend class Database;
    friend class Field;

public:
    Recordset(Tag, DatabasePtr db, RecordsetType type);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    RecordsetType Type() const { return m_type; }
    const QString& Name() const { return m_name; }
    bool Updatable() const { return m_updatable; }

    // Table type only (3251 otherwise). An unknown index name throws 3015; selecting an index
    // moves to its first record.
    const QString& Index() const { return m_indexName; }
    void SetIndex(const QString& name);
    // comparison: "=", "<", "<=", ">", ">=" (3001 otherwise); 3019 without a current index.
    void Seek(const QString& comparison, const QVariantList& key);
    template <class... Values>
    void Seek(const QString& comparison, const Values&... key)
    {
        Seek(comparison, QVariantList{QVariant(key)...});
    }
    bool NoMatch() const { return m_noMatch; }

    void MoveFirst();
    void MoveLast();
    void MoveNext();      // 3021 when already past the last record
    void MovePrevious();  // 3021 when already before the first record
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }

    void AddNew();
    void Edit();          // 3021 without a current record; 3027 when not updatable
    void Update();        // 3020 without AddNew/Edit; engine errors (3022, ...) keep the buffer
    void CancelUpdate();  // 3020 without AddNew/Edit
    void Delete();        // 3021 without a current record
    int EditMode() const { return m_editMode; }

    Field& Fields(const QString& name);  // case-insensitive; 3265 when unknown
    Field& Fields(const char* name);     // the same, without building a QString for a literal
    Field& Fields(int index);            // 3265 out of range
    int FieldCount() const { return int(m_columns.size()); }

    qint64 RecordCount();
    // Query types: the current row's position from 0 (-1 with none); setting it moves there.
    qint64 AbsolutePosition() const;
    void SetAbsolutePosition(qint64 position);
    // Identifies the current record (rowid for a table, row position for a query).
    QVariant Bookmark() const;
    void SetBookmark(const QVariant& bookmark);
    QVariant LastModified() const { return m_lastModified; }

    void Close();
    bool IsOpen() const { return !m_closed; }

private:
    enum class Pos { BeforeFirst, Current, AfterLast, Deleted, NoCurrent };
    struct Row {
        qint64 rowid = 0;
        std::vector<QVariant> v;
    };

    // opening
    void openTable(const QString& name);
    void openQuery(const QString& sql, const QVariantList& params);
    void setColumns(std::vector<ColumnInfo> cols);

    // table navigation
    sqlite3_stmt* cached(const std::string& key, const std::function<QString()>& sql);
    QString selectList() const;
    QString orderBy(bool reverse) const;
    enum class Range { Equal, Beyond, BeyondOrEqual };
    QString termText(int i) const;
    std::vector<std::string> segments(bool forward, const std::vector<QVariant>& values, Range range) const;
    // Appends to m_page, in index order from the values given, the rows of the range, up to limit.
    bool readRange(bool forward, const std::vector<QVariant>& values, Range range, int limit);
    bool fetch(bool forward, bool fromAnchor, int limit);
    void readRow(sqlite3_stmt* s, Row& row) const;
    void takeRow(Row&& row);
    void moveToEnd(bool first);
    void moveTable(bool forward);
    void moveQuery(bool forward);
    bool refreshCurrent();
    void rerunStream();
    void stepStream();
    void readStreamed(int index);
    void giveBackStream();

    void check() const;
    void checkTable() const;
    const QVariant& currentValue(int index);
    void setValue(int index, QVariant& value);  // takes the value over
    void cancelEdit();
    void updateTable();
    void updateQuery();
    void loadQueryRow(qint64 rowid, Row& row);
    void setQueryPos(qint64 index);

    DatabasePtr m_db;
    sqlite3* m_h = nullptr;
    Workspace* m_ws = nullptr;
    RecordsetType m_type;
    QString m_name;
    bool m_closed = false;
    bool m_updatable = false;

    std::vector<ColumnInfo> m_columns;
    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex;  // exact names, then lower-case ones

    // table type
    QString m_schema;
    QString m_table;
    QString m_qualified;
    QString m_indexName;
    std::vector<int> m_keyCols;
    std::vector<bool> m_keyDesc;
    std::vector<QString> m_keyColl;
    std::unordered_map<std::string, StmtPtr> m_stmts;
    std::vector<Row> m_page;
    size_t m_pageNext = 0;
    bool m_pageForward = true;
    quint64 m_pageGeneration = 0;
    int m_pageSize = 8;
    std::vector<QVariant> m_anchorKey;
    qint64 m_anchorRowid = 0;
    bool m_hasAnchor = false;
    quint64 m_curGeneration = 0;

    // query types
    std::vector<Row> m_rows;
    qint64 m_qpos = -1;
    QString m_baseSchema;
    QString m_baseTable;
    std::vector<QString> m_origin;  // base-table column of each result column ("" for none)
    bool m_hasRowid = false;

    // forward-only
    StmtPtr m_stream;
    QString m_streamSql;       // its text, under which the workspace keeps it afterwards
    bool m_streamKept = false;
    bool m_streaming = false;  // the statement has rows left to give
    int m_streamFirst = 0;     // result column of the first field
    qint64 m_reached = 0;    // rows reached since the statement last ran
    std::vector<char> m_unread;  // fields of the current row not yet taken from the statement

    // shared state
    Pos m_pos = Pos::BeforeFirst;
    Row m_cur;
    bool m_bof = true;
    bool m_eof = true;
    bool m_noMatch = false;
    int m_editMode = dbEditNone;
    std::vector<QVariant> m_buf;
    std::vector<char> m_dirty;
    std::vector<QByteArray> m_utf8;  // the texts of an Update as bound, kept for the next one's
    std::string m_mask;  // the fields an Update writes, naming its statement
    QVariant m_lastModified;
};

}
