#include "output/DatiStampa.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "output/ReportDefinition.h"
#include "shell/Global.h"

#include <optional>

namespace {

// Rows in the order they were written: the work tables have no key, so insertion order is rowid.
ReportTable leggi(dao::Database &db, const QString &tabella)
{
    ReportTable righe;
    RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(tabella),
                                       dao::dbOpenSnapshot);
    const int n = rs->FieldCount();
    std::vector<QString> nomi;
    for (int i = 0; i < n; ++i)
        nomi.push_back(rs->Fields(i).Name());
    for (; !rs->Eof(); rs->MoveNext()) {
        ReportRecord r;
        for (int i = 0; i < n; ++i)
            r.set(nomi[size_t(i)], rs->Fields(i).Value());
        righe.push_back(std::move(r));
    }
    rs->Close();
    return righe;
}

// The body table read forward, one row at a time, each pass running the query again. Two
// records take the rows in turn, so that a row stays valid until the second read after it.
class RigheDiTabella : public ReportRows
{
public:
    RigheDiTabella(dao::Database &db, const QString &tabella)
        : m_rs(db.OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(tabella), dao::dbOpenForwardOnly))
    {
        const int n = m_rs->FieldCount();
        for (int i = 0; i < n; ++i) {
            m_campi.push_back(&m_rs->Fields(i));
            for (ReportRecord &r : m_righe)
                r.set(m_rs->Fields(i).Name(), QVariant());
        }
    }
    ~RigheDiTabella() override
    {
        try {
            m_rs->Close();
        } catch (...) {
        }
    }

    void rewind() override
    {
        if (m_letta)
            m_rs->MoveFirst();
        m_letta = false;
    }

    const ReportRecord *next() override
    {
        try {
            if (m_letta && !m_rs->Eof())
                m_rs->MoveNext();
            m_letta = true;
            if (m_rs->Eof())
                return nullptr;
            ReportRecord &r = m_righe[m_turno];
            m_turno = 1 - m_turno;
            for (size_t i = 0; i < m_campi.size(); ++i)
                r.setAt(int(i), m_campi[i]->Value());
            return &r;
        } catch (const dao::Error &e) {
            throw ReportError(QStringLiteral("LETTURA TEMPORANEI DI STAMPA: %1 %2").arg(e.Number()).arg(e.Description()));
        }
    }

private:
    RecordsetPtr m_rs;
    std::vector<dao::Field *> m_campi;
    ReportRecord m_righe[2];
    int m_turno = 0;
    bool m_letta = false; // the current row has been handed over
};

// The body table by its own name; empty when it is not one of the work tables that prints fill.
QString TabellaCorpo(const QString &tabellaCorpo)
{
    static const QString ammesse[] = {QStringLiteral("PrtCorpo"), QStringLiteral("PrtClienti"), QStringLiteral("PrtCollegati")};
    for (const QString &t : ammesse)
        if (t.compare(tabellaCorpo, Qt::CaseInsensitive) == 0)
            return t;
    return QString();
}

} // namespace

void SvuotaTemporaneiStampa(const DatabasePtr &db, const QString &tabellaCorpo)
{
    const QString corpo = TabellaCorpo(tabellaCorpo);
    if (corpo.isEmpty())
        throw ReportError(QStringLiteral("TABELLA DI STAMPA %1 NON PREVISTA").arg(tabellaCorpo));
    if (!db)
        dao::raise(dao::errObjectInvalid);
    // Every table LeggiDatiStampa reads: a footer left by the register print would turn a
    // remittance list into the register. A table that fails does not keep the others full.
    std::optional<dao::Error> primo;
    for (const QString &t : {QStringLiteral("PrtTesta"), corpo, QStringLiteral("PrtPiede")}) {
        try {
            glSql = QStringLiteral("Delete * From ") + t;
            db->Execute(QStringLiteral("DELETE FROM ") + t);
        } catch (const dao::Error &e) {
            if (!primo)
                primo = e;
        }
    }
    if (primo)
        throw *primo;
}

ReportData LeggiDatiStampa(const DatabasePtr &db, const QString &tabellaCorpo)
{
    // The body table comes from a report file: only the work tables that prints fill are read.
    const QString corpo = TabellaCorpo(tabellaCorpo);
    if (corpo.isEmpty())
        throw ReportError(QStringLiteral("TABELLA DI STAMPA %1 NON PREVISTA").arg(tabellaCorpo));
    if (!db)
        throw ReportError(QStringLiteral("DATABASE DI LAVORO NON APERTO"));
    try {
        ReportData d;
        d.header = leggi(*db, QStringLiteral("PrtTesta"));
        d.rows = std::make_shared<RigheDiTabella>(*db, corpo);
        d.footer = leggi(*db, QStringLiteral("PrtPiede"));
        return d;
    } catch (const dao::Error &e) {
        throw ReportError(QStringLiteral("LETTURA TEMPORANEI DI STAMPA: %1 %2").arg(e.Number()).arg(e.Description()));
    }
}
