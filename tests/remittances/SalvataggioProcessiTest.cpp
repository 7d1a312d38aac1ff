// Saving a remittance from other processes: one killed inside the commit and followed by the loss
// of its temporary folder (as a reboot empties it), and two saving on one base at once.
#include "common/DbFixture.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "shell/Global.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

const QString kProgramma = QStringLiteral(QUORVAN_PROGRAMMA_SALVATAGGIO);

struct Conteggi {
    qint64 distinte = 0, registro = 0, copia = 0;
};

// The base as the next start finds it: a new workspace opens both files, which rolls back what a
// killed save left half done.
class Riapertura {
public:
    Riapertura()
        : ws(dao::Workspace::Create()), dati(ws->OpenDatabase(glPathDbOperativo)),
          lavoro(ws->OpenDatabase(glPathDbLavoro))
    {
    }
    qint64 conta(const DatabasePtr &db, const QString &sql, const QVariantList &param = {})
    {
        return db->OpenRecordset(sql, dao::dbOpenSnapshot, param)->Fields(0).Value().toLongLong();
    }
    Conteggi del(int cliente)
    {
        return {conta(dati, QStringLiteral("SELECT count(*) FROM Distinte WHERE dstCliente = ?"), {cliente}),
                conta(dati, QStringLiteral("SELECT count(*) FROM Distinte04 WHERE dstCliente = ?"), {cliente}),
                conta(lavoro, QStringLiteral("SELECT count(*) FROM BkDistinte WHERE dstCliente = ?"), {cliente})};
    }
    QString integrita(const DatabasePtr &db)
    {
        sqlite3_stmt *s = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA \"%1\".integrity_check").arg(db->SchemaName()).toUtf8();
        QString esito = QStringLiteral("<no answer>");
        if (sqlite3_prepare_v2(ws->handle(), sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            esito = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return esito;
    }
    // A working copy of n movements of the client.
    void riempi(int cliente, int n)
    {
        ws->BeginTrans();
        for (int m = 1; m <= n; ++m)
            lavoro->Execute(QStringLiteral("INSERT INTO BkDistinte (dstCodice, dstPrg, dstData, dstCliente, dstCausale, "
                                           "dstMoneta, dstImporto, dstCodP0) VALUES (?, '0', 45000, ?, '001', 'EUR', ?, 'P')"),
                            {m, cliente, m});
        ws->CommitTrans();
    }

    WorkspacePtr ws;
    DatabasePtr dati, lavoro;
};

QProcess *Avvia(const QStringList &argomenti, const QString &tmp, const QString &arresto = QString())
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    if (arresto.isEmpty())
        env.remove(QStringLiteral("QUORVAN_PROVA_ARRESTO"));
    else
        env.insert(QStringLiteral("QUORVAN_PROVA_ARRESTO"), arresto);
    p->setProcessEnvironment(env);
    p->start(kProgramma, argomenti);
    return p;
}

TEST(SalvataggioProcessi, AKillInsideTheCommitAndAnEmptiedTempFolderLoseAndDoubleNothing)
{
    BaseDiProva base(false);
    ASSERT_TRUE(base.valida());
    QTemporaryDir tmp;
    const QStringList salva = {QStringLiteral("salva"), glPathDbOperativo, glPathDbLavoro};
    constexpr int kMovimenti = 3000;

    // A save that runs to its end tells how many syncs and writes a save makes.
    int cliente = 100;
    Riapertura().riempi(cliente, kMovimenti);
    std::unique_ptr<QProcess> prova(Avvia(salva, tmp.path()));
    ASSERT_TRUE(prova->waitForFinished(120000));
    ASSERT_EQ(prova->exitCode(), 0) << prova->readAllStandardError().toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("sync=(\\d+) write=(\\d+) delete=(\\d+)"))
            .match(QString::fromLatin1(prova->readAllStandardOutput()));
    ASSERT_TRUE(m.hasMatch());
    const int sync = m.captured(1).toInt(), scritture = m.captured(2).toInt(), cancellazioni = m.captured(3).toInt();
    ASSERT_GE(sync, 4);          // the journals, the super-journal and both files
    ASSERT_GE(cancellazioni, 3); // the super-journal (the commit itself), then each file's journal

    // Killed before each sync, at the first, middle and last write into a database file, and
    // before each deletion: just before and just after the commit.
    QStringList arresti;
    for (int n = 1; n <= sync; ++n)
        arresti << QStringLiteral("s:%1").arg(n);
    for (int n : {1, scritture / 2, scritture})
        arresti << QStringLiteral("w:%1").arg(n);
    for (int n = 1; n <= cancellazioni; ++n)
        arresti << QStringLiteral("d:%1").arg(n);

    std::vector<int> clienti = {cliente};
    int salvateDopoArresto = 0, rimasteNellaCopia = 0;
    for (const QString &arresto : arresti) {
        SCOPED_TRACE(arresto.toStdString());
        {
            Riapertura r;
            if (r.del(cliente).copia == 0) {
                clienti.push_back(++cliente);
                r.riempi(cliente, kMovimenti);
            }
        }
        std::unique_ptr<QProcess> p(Avvia(salva, tmp.path(), arresto));
        ASSERT_TRUE(p->waitForFinished(120000));
        // The count of writes may differ a little from save to save; syncs and deletions do not.
        if (!arresto.startsWith(QLatin1Char('w')))
            EXPECT_EQ(p->exitStatus(), QProcess::CrashExit) << "the save was not stopped";
        // What a reboot does to the temporary folder.
        QDir(tmp.path()).removeRecursively();
        QDir().mkpath(tmp.path());

        Riapertura r;
        EXPECT_EQ(r.integrita(r.dati), QStringLiteral("ok"));
        EXPECT_EQ(r.integrita(r.lavoro), QStringLiteral("ok"));
        for (int c : clienti) {
            const Conteggi n = r.del(c);
            SCOPED_TRACE("client " + std::to_string(c));
            const bool salvata = n.distinte == kMovimenti && n.registro == kMovimenti && n.copia == 0;
            const bool nellaCopia = n.distinte == 0 && n.registro == 0 && n.copia == kMovimenti;
            EXPECT_TRUE(salvata || nellaCopia) << "remittances " << n.distinte << ", register " << n.registro
                                               << ", working copy " << n.copia;
            if (c == cliente)
                (salvata ? salvateDopoArresto : rimasteNellaCopia)++;
        }
    }
    // Both outcomes happen: the kill points reach before and after the commit's last step.
    EXPECT_GT(salvateDopoArresto, 0);
    EXPECT_GT(rimasteNellaCopia, 0);
    std::printf("[ figures ] %d runs (a save makes %d syncs, %d writes, %d deletions), %zu batches of %d movements, "
                "%d saved whole, %d left whole in the working copy\n",
                int(arresti.size()), sync, scritture, cancellazioni, clienti.size(), kMovimenti, salvateDopoArresto,
                rimasteNellaCopia);
}

TEST(SalvataggioProcessi, TwoProgramsSavingOnOneBaseWaitForEachOther)
{
    BaseDiProva base(false);
    ASSERT_TRUE(base.valida());
    QTemporaryDir tmp;
    constexpr int kSalvataggi = 25, kMovimenti = 80;
    std::unique_ptr<QProcess> uno(Avvia({QStringLiteral("concorre"), glPathDbOperativo, glPathDbLavoro, QStringLiteral("1"),
                                         QString::number(kSalvataggi), QString::number(kMovimenti)}, tmp.path()));
    std::unique_ptr<QProcess> due(Avvia({QStringLiteral("concorre"), glPathDbOperativo, glPathDbLavoro, QStringLiteral("2"),
                                         QString::number(kSalvataggi), QString::number(kMovimenti)}, tmp.path()));
    for (QProcess *p : {uno.get(), due.get()}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    Riapertura r;
    for (int c : {1, 2}) {
        const Conteggi n = r.del(c);
        EXPECT_EQ(n.distinte, kSalvataggi * kMovimenti);
        EXPECT_EQ(n.registro, kSalvataggi * kMovimenti);
        EXPECT_EQ(n.copia, 0);
        // Each movement once: the amounts of a client are all different.
        EXPECT_EQ(r.conta(r.dati, QStringLiteral("SELECT count(DISTINCT dstImporto) FROM Distinte WHERE dstCliente = ?"), {c}),
                  kSalvataggi * kMovimenti);
    }
    EXPECT_EQ(r.conta(r.dati, QStringLiteral("SELECT count(*) - count(DISTINCT dstCodice) FROM Distinte04")), 0);
}

} // namespace
