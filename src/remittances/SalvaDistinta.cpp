/*
 * Carries out a remittance save in three steps inside one workspace transaction. Every
 * working-copy record is appended to Distinte under fresh numbers, movements without a giro record
 * are appended to register 04 below kLimiteRegistro04, and BkDistinte is emptied. Both copies read
 * BkDistinte ordered by dstCodice and dstPrg, so a movement's main record comes before its giro
 * record. CopiaInDistinte runs first because it returns the working numbers that have a giro
 * record, which CopiaInRegistro then skips. Each recordset's fields are looked up once by Campi
 * and reused for every row.
 */
#include "remittances/SalvaDistinta.h"

#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "remittances/ControlliDistinta.h"
#include "shell/SubRoutines.h"

#include <QSet>

#include <array>

namespace {

using distinta::kMarcaSospeso;
using distinta::TogliSpazi;

constexpr int kLunghezzaBuffer = distinta::kLunghezzaCodice + 1;  // the code buffer: the code and its pending mark
// Upper bound for the "<" seek that finds the last number in Distinte.
constexpr qint32 kNumeroMassimo = 2147483646;

constexpr std::array<const char *, 5> kColonneCodice = {"dstCodP0", "dstCodP1", "dstCodP2", "dstCodP3", "dstCodP4"};

// The last number in use below Limite on index "primaria", 0 when there is none.
qint32 UltimoNumero(dao::Recordset &Rs, qint32 Limite)
{
    // Example: with numbers 5 and 9 in use and a limit of 800000000, the seek lands on 9 and 9 is
    // returned.
    Rs.Seek(QStringLiteral("<"), Limite);
    return Rs.NoMatch() ? 0 : Rs.Fields("dstCodice").Value().toInt();
}

// The engine's fields of Nomi on Rs, looked up once: the copy loops touch every field of every row.
template <size_t N>
std::array<dao::Field *, N> Campi(dao::Recordset &Rs, const std::array<const char *, N> &Nomi)
{
    std::array<dao::Field *, N> campi{};
    for (size_t i = 0; i < N; ++i)
        campi[i] = &Rs.Fields(Nomi[i]);
    return campi;
}

constexpr std::array<const char *, 6> kCopiati = {"dstData", "dstCliente", "dstCausale", "dstMoneta", "dstImporto", "dstChiusa"};
constexpr std::array<const char *, 3> kTesti = {"dstDitta", "dstAssegno", "dstBanca"};
constexpr std::array<const char *, 6> kRegistrati = {"dstData", "dstDitta", "dstCliente", "dstCausale", "dstMoneta", "dstImporto"};

QString CodiciUniti(const std::array<dao::Field *, 5> &Codici)
{
    QString uniti;
    // Example: codes "A1", blank, "B2" give "A1,B2"; five blank codes give an empty string.
    for (dao::Field *campo : Codici) {
        const QString codice = TogliSpazi(ValoreTesto(campo->Value(), QStringLiteral(" ")).left(kLunghezzaBuffer));
        if (codice.isEmpty())
            continue;
        if (!uniti.isEmpty())
            uniti += QLatin1Char(',');
        uniti += codice;
    }
    return uniti.trimmed();
}

// Copies every movement into Distinte and returns the working numbers of those with a giro record:
// they are not registered, and the working copy is emptied whole at the end.
QSet<qint32> CopiaInDistinte(dao::Recordset &Distinte, dao::Database &Lavoro)
{
    const QString spazio = QStringLiteral(" ");
    // New Distinte numbers continue from the last one in use.
    qint32 numero = UltimoNumero(Distinte, kNumeroMassimo);
    QSet<qint32> conGiro;
    RecordsetPtr bk = Lavoro.OpenRecordset(
        QStringLiteral("SELECT * FROM BkDistinte ORDER BY dstCodice, dstPrg"), dao::dbOpenForwardOnly);
    dao::Field &bkCodice = bk->Fields("dstCodice");
    dao::Field &bkPrg = bk->Fields("dstPrg");
    dao::Field &bkSpese = bk->Fields("dstSpeseUT");
    const auto daCopiati = Campi(*bk, kCopiati), aCopiati = Campi(Distinte, kCopiati);
    const auto daTesti = Campi(*bk, kTesti), aTesti = Campi(Distinte, kTesti);
    const auto daCodici = Campi(*bk, kColonneCodice), aCodici = Campi(Distinte, kColonneCodice);
    dao::Field &codice = Distinte.Fields("dstCodice");
    dao::Field &prg = Distinte.Fields("dstPrg");
    dao::Field &spese = Distinte.Fields("dstSpeseUT");
    for (; !bk->Eof(); bk->MoveNext()) {
        const QString tipo = bkPrg.Value().toString();
        // Only a main record (dstPrg "0") takes a new number. The giro record that follows it gets
        // the same number, so the pair stays together.
        if (tipo == QLatin1String("0"))
            ++numero;
        Distinte.AddNew();
        codice = numero;
        prg = tipo;
        for (size_t i = 0; i < kCopiati.size(); ++i)
            *aCopiati[i] = daCopiati[i]->Value();
        for (size_t i = 0; i < kTesti.size(); ++i)
            *aTesti[i] = ValoreTesto(daTesti[i]->Value(), spazio);
        spese = ValoreNumerico(bkSpese.Value());
        for (size_t i = 0; i < kColonneCodice.size(); ++i)
            *aCodici[i] = CodiceSalvato(ValoreTesto(daCodici[i]->Value(), spazio));
        Distinte.Update();
        if (tipo == QLatin1String("1"))
            conGiro.insert(bkCodice.Value().toInt());
    }
    bk->Close();
    return conGiro;
}

void CopiaInRegistro(dao::Recordset &Distinte04, dao::Database &Lavoro, const QSet<qint32> &ConGiro)
{
    // Register numbers continue from the last one below kLimiteRegistro04, which leaves the
    // hand-entered range above it untouched.
    qint32 numero = UltimoNumero(Distinte04, kLimiteRegistro04);
    // The movements without a giro record, taken in number order.
    RecordsetPtr bk = Lavoro.OpenRecordset(QStringLiteral("SELECT * FROM BkDistinte ORDER BY dstCodice, dstPrg"),
                                           dao::dbOpenForwardOnly);
    dao::Field &bkCodice = bk->Fields("dstCodice");
    const auto da = Campi(*bk, kRegistrati), a = Campi(Distinte04, kRegistrati);
    const auto codici = Campi(*bk, kColonneCodice);
    dao::Field &codice = Distinte04.Fields("dstCodice");
    dao::Field &codP = Distinte04.Fields("dstCodP");
    for (; !bk->Eof(); bk->MoveNext()) {
        // Both records of a movement with a giro record are skipped. Each record that remains is a
        // main record and takes the next register number.
        if (ConGiro.contains(bkCodice.Value().toInt()))
            continue;
        ++numero;
        Distinte04.AddNew();
        codice = numero;
        for (size_t i = 0; i < kRegistrati.size(); ++i)
            *a[i] = da[i]->Value();
        // The register row gets all codes joined by commas and without the pending mark, unlike
        // the per-slot codes in Distinte.
        codP = CodiciUniti(codici);
        Distinte04.Update();
    }
    bk->Close();
}

} // namespace

QString CodiceSalvato(const QString &Codice)
{
    // The code is cut to kLunghezzaBuffer both before and after the mark is appended, so a code
    // that still fills the buffer after TogliSpazi keeps no mark.
    const QString codice = TogliSpazi(Codice.left(kLunghezzaBuffer));
    if (codice.isEmpty())
        return QStringLiteral(" ");
    return TogliSpazi((codice + kMarcaSospeso).left(kLunghezzaBuffer));
}

QString CodiciUniti(dao::Recordset &Record)
{
    return CodiciUniti(Campi(Record, kColonneCodice));
}

void SalvaDistinta(dao::Recordset &Distinte, dao::Recordset &Distinte04, dao::Database &Lavoro)
{
    WorkspacePtr ws = Lavoro.workspace();
    // Begun before the copies, so the two appends and the delete commit or roll back together.
    ws->BeginTrans();
    try {
        const QSet<qint32> conGiro = CopiaInDistinte(Distinte, Lavoro);
        CopiaInRegistro(Distinte04, Lavoro, conGiro);
        // Emptied only after both copies succeeded, inside the same transaction.
        Lavoro.Execute(QStringLiteral("DELETE FROM BkDistinte"));
        ws->CommitTrans();
    } catch (...) {
        ws->Rollback();
        throw;
    }
}
