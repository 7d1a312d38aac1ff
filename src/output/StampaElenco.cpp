#include "output/StampaElenco.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/DaoTypes.h"
#include "dao/Sqlite.h"
#include "dao/Workspace.h"
#include "data/ModuloStampa.h"
#include "output/DatiStampa.h"
#include "dialogs/ChkCli.h"
#include "dialogs/RicercaClienti.h"
#include "output/Gstampe.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QMap>

namespace {

// One step of the preparation: a database error skips the step and the print goes on with
// whatever the work tables hold.
template <class F>
void passo(F &&f)
{
    try {
        f();
    } catch (const dao::Error &) {
    }
}

QString oBianco(const QString &t) { return t.isEmpty() ? QStringLiteral(" ") : t; }

// Whether the search finds anything: its first row is enough (a failed query finds nothing).
bool TrovaQualcosa(const QString &Sql, const QVariantList &Parametri)
{
    bool trovato = false;
    passo([&] {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(Sql, dao::dbOpenForwardOnly, Parametri);
        trovato = !rs->Eof();
        rs->Close();
    });
    return trovato;
}

// The report header row: TCampoN for each N given, in one transaction.
void ScriviTesta(const QMap<int, QString> &Campi)
{
    RecordsetPtr t = glDbLavoro->OpenRecordset(QStringLiteral("PrtTesta"), dao::dbOpenTable);
    glWsLavoro->BeginTrans();
    try {
        t->AddNew();
        for (auto i = Campi.cbegin(); i != Campi.cend(); ++i)
            t->Fields(QStringLiteral("TCampo%1").arg(i.key())) = i.value();
        t->Update();
        glWsLavoro->CommitTrans();
    } catch (...) {
        glWsLavoro->Rollback();
        throw;
    }
    t->Close();
}

} // namespace

QString NomeEtichetta(const QString &Ragsoc)
{
    QString s = Ragsoc;
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    while (s.endsWith(QLatin1Char('*')) || s.endsWith(QLatin1Char('=')))
        s.chop(1);
    s = s.trimmed();
    while (!s.isEmpty() && s.back().isDigit()) {
        s.chop(1);
        s = s.trimmed();
    }
    return s;
}

void RaggruppaPerNome(const QString &Sql, const QVariantList &Parametri, const QString &Tabella,
                      const QVariantList &ChiaveSeguente)
{
    // Each row is read once, in order: no copy of the whole result is needed.
    RecordsetPtr q = glDbOperativo->OpenRecordset(Sql, dao::dbOpenForwardOnly, Parametri);
    dao::Field &nome = q->Fields("CliRagsoc");
    dao::Field &indirizzo = q->Fields("CliIndirizzo");
    // A new group's row: the search row's columns by position, the stem in place of the name.
    QStringList campi, segnaposti;
    int posNome = -1;
    {
        RecordsetPtr w = glDbLavoro->OpenRecordset(Tabella, dao::dbOpenTable);
        const int colonne = qMin(w->FieldCount(), q->FieldCount());
        posNome = w->Fields("CliRagsoc").OrdinalPosition();
        for (int i = 0; i < colonne; ++i)
            campi << dao::quoteId(w->Fields(i).Name());
        if (posNome >= colonne)
            campi << dao::quoteId(w->Fields(posNome).Name());
        for (int i = 1; i <= campi.size(); ++i)
            segnaposti << QStringLiteral("?%1").arg(i);
        w->Close();
    }
    // The rows already grouped are sought in the work table's name order ("PerNome": the name,
    // then the code where ChiaveSeguente gives one), reading only the two columns compared.
    sqlite3 *h = glDbLavoro->workspace()->handle();
    const dao::StmtPtr cerca = dao::prepare(
        h, glDbLavoro->qualify(QStringLiteral("SELECT CliRagsoc, CliIndirizzo FROM ") + Tabella +
                               (ChiaveSeguente.isEmpty()
                                    ? QStringLiteral(" WHERE CliRagsoc >= ?1 ORDER BY CliRagsoc, rowid")
                                    : QStringLiteral(" WHERE (CliRagsoc, CliCodice) >= (?1, ?2)"
                                                     " ORDER BY CliRagsoc, CliCodice, rowid"))));
    const dao::StmtPtr aggiungi = dao::prepare(
        h, glDbLavoro->qualify(QStringLiteral("INSERT INTO ") + Tabella + QStringLiteral(" (") +
                               campi.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                               segnaposti.join(QStringLiteral(", ")) + QLatin1Char(')')));
    const int copiate = int(campi.size()) - (posNome >= q->FieldCount() ? 1 : 0);
    const auto testo = [&](int colonna) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(cerca.get(), colonna)),
                                 sqlite3_column_bytes(cerca.get(), colonna));
    };
    glWsLavoro->BeginTrans();
    try {
        for (; !q->Eof(); q->MoveNext()) {
            const QString base = NomeEtichetta(ValoreTesto(nome.Value()));
            const QString via = ValoreTesto(indirizzo.Value()).trimmed();
            bool unito = false;
            {
                dao::ResetGuard guardia{cerca.get()};
                dao::bindValue(cerca.get(), 1, base);
                if (!ChiaveSeguente.isEmpty())
                    dao::bindValue(cerca.get(), 2, ChiaveSeguente.front());
                while (dao::step(h, cerca.get())) {
                    if (!testo(0).startsWith(base, Qt::CaseInsensitive))
                        break;
                    if (testo(1).trimmed() == via) {
                        unito = true;
                        break;
                    }
                }
            }
            if (unito)
                continue;
            dao::ResetGuard guardia{aggiungi.get()};
            for (int i = 0; i < copiate; ++i)
                dao::bindValue(aggiungi.get(), i + 1, i == posNome ? QVariant(base) : q->Fields(i).Value());
            if (copiate < int(campi.size()))
                dao::bindValue(aggiungi.get(), int(campi.size()), base);
            dao::step(h, aggiungi.get());
            // Recordsets open on the table see the rows written past them.
            glDbLavoro->workspace()->touch();
        }
    } catch (...) {
        // The rows added before the failure stay, as the print shows what the table holds.
        try {
            glWsLavoro->CommitTrans();
        } catch (const dao::Error &) {
            glWsLavoro->Rollback();
        }
        throw;
    }
    glWsLavoro->CommitTrans();
    q->Close();
}

void RiempiMesi()
{
    static const char *const nomi[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                       "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
    for (int m = 1; m <= 12; ++m)
        if (glMesi[size_t(m)].isEmpty())
            glMesi[size_t(m)] = QString::fromLatin1(nomi[m - 1]);
}

void StampaElenco(const UltimaRicercaClienti &Ricerca, const QString &Chiave)
{
    // Printed when the last search found at least one client.
    if (!Ricerca.eseguita || !glDbOperativo || !glDbLavoro || !TrovaQualcosa(Ricerca.query.testo(), Ricerca.query.parametri))
        return;

    passo([] { SvuotaTemporaneiStampa(glDbLavoro, QStringLiteral("PrtClienti")); });
    passo([] { glDbLavoro->Execute(QStringLiteral("DELETE FROM WPrtClienti")); });
    if (Chiave == QLatin1String("CliTel")) {
        passo([&] {
            glDbLavoro->Execute(QStringLiteral("INSERT INTO PrtClienti ") + Ricerca.query.testo(), Ricerca.query.parametri);
        });
    } else {
        passo([&] {
            RaggruppaPerNome(Ricerca.query.testo(), Ricerca.query.parametri, QStringLiteral("WPrtClienti"));
        });
        passo([&] {
            glDbLavoro->Execute(QStringLiteral("INSERT INTO PrtClienti SELECT WPrtClienti.* FROM WPrtClienti")
                                + Ricerca.query.ordine);
        });
    }
    passo([&] {
        const CriteriRicercaClienti &c = Ricerca.criteri;
        RiempiMesi();
        QMap<int, QString> testa;
        for (int i = 1; i <= 8; ++i)
            testa[i] = oBianco(c.campo[i]);
        testa[10] = c.meseVisita >= 1 && c.meseVisita <= 12 ? glMesi[size_t(c.meseVisita)] : QStringLiteral(" ");
        testa[11] = oBianco(c.testoAzione);
        testa[12] = c.chiusi ? QStringLiteral("CHIUSI") : QStringLiteral(" ");
        testa[13] = c.abbinati ? QStringLiteral("ABBINATI") : QStringLiteral(" ");
        testa[14] = c.inGruppo ? QStringLiteral("IN GRUPPO") : QStringLiteral(" ");
        ScriviTesta(testa);
    });
    glModuloStampa = LeggiModuloStampa(Chiave);
    Gstampe::Stampa();
}

void StampaCollegati(const QString &Sql, const QVariantList &Parametri, const QStringList &Filtri,
                     const QString &Chiave)
{
    if (Sql.isEmpty() || !glDbOperativo || !glDbLavoro || !TrovaQualcosa(Sql, Parametri))
        return;
    // The work tables are the print's own scratch: they are refilled in one transaction (one
    // write to disk), a step that fails still being passed over.
    bool transazione = false;
    passo([&] {
        glWsLavoro->BeginTrans();
        transazione = true;
    });
    passo([] { SvuotaTemporaneiStampa(glDbLavoro, QStringLiteral("PrtCollegati")); });
    passo([] { glDbLavoro->Execute(QStringLiteral("DELETE FROM WPrtCollegati")); });
    passo([&] { RaggruppaPerNome(Sql, Parametri, QStringLiteral("WPrtCollegati"), {0}); });
    passo([&] {
        // The body in the order of the search: its ORDER BY names columns the work table shares.
        const qsizetype ordine = Sql.lastIndexOf(QStringLiteral(" ORDER BY "));
        glDbLavoro->Execute(QStringLiteral("INSERT INTO PrtCollegati SELECT WPrtCollegati.* FROM WPrtCollegati") +
                            (ordine >= 0 ? Sql.mid(ordine) : QString()));
    });
    passo([&] {
        QMap<int, QString> testa;
        for (int i = 0; i < Filtri.size() && i < 6; ++i)
            testa[i + 1] = oBianco(Filtri[i]);
        ScriviTesta(testa);
    });
    if (transazione)
        passo([] {
            try {
                glWsLavoro->CommitTrans();
            } catch (const dao::Error &) {
                glWsLavoro->Rollback();
            }
        });
    glModuloStampa = LeggiModuloStampa(Chiave);
    Gstampe::Stampa();
}

void InstallaStampaElenco()
{
    RiempiMesi();
    ChkCli::ImpostaStampaElenco([](ChkCli &finestra, const QString &Chiave) {
        StampaElenco(finestra.UltimaRicerca(), Chiave);
    });
}
