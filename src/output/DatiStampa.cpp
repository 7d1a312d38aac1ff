#include "output/DatiStampa.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "output/ReportDefinition.h"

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

} // namespace

ReportData LeggiDatiStampa(const DatabasePtr &db, const QString &tabellaCorpo)
{
    // The body table comes from a report file: only the work tables that prints fill are read.
    static const QString ammesse[] = {QStringLiteral("PrtCorpo"), QStringLiteral("PrtClienti")};
    QString corpo;
    for (const QString &t : ammesse)
        if (t.compare(tabellaCorpo, Qt::CaseInsensitive) == 0)
            corpo = t;
    if (corpo.isEmpty())
        throw ReportError(QStringLiteral("TABELLA DI STAMPA %1 NON PREVISTA").arg(tabellaCorpo));
    if (!db)
        throw ReportError(QStringLiteral("DATABASE DI LAVORO NON APERTO"));
    try {
        ReportData d;
        d.header = leggi(*db, QStringLiteral("PrtTesta"));
        d.body = leggi(*db, corpo);
        d.footer = leggi(*db, QStringLiteral("PrtPiede"));
        return d;
    } catch (const dao::Error &e) {
        throw ReportError(QStringLiteral("LETTURA TEMPORANEI DI STAMPA: %1 %2").arg(e.Number()).arg(e.Description()));
    }
}
