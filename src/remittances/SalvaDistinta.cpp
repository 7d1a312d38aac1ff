#include "remittances/SalvaDistinta.h"

#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "remittances/ControlliDistinta.h"
#include "shell/SubRoutines.h"

#include <array>

namespace {

using distinta::kMarcaSospeso;
using distinta::TogliSpazi;

constexpr int kLunghezzaBuffer = distinta::kLunghezzaCodice + 1;  // the code buffer: the code and its pending mark
constexpr qint32 kNumeroMassimo = 2147483646;

const std::array<const char *, 5> kColonneCodice = {"dstCodP0", "dstCodP1", "dstCodP2", "dstCodP3", "dstCodP4"};

// The last number in use below Limite on index "primaria", 0 when there is none.
qint32 UltimoNumero(dao::Recordset &Rs, qint32 Limite)
{
    Rs.Seek(QStringLiteral("<"), Limite);
    return Rs.NoMatch() ? 0 : Rs.Fields("dstCodice").Value().toInt();
}

void CopiaInDistinte(dao::Recordset &Distinte, dao::Database &Lavoro)
{
    const QString spazio = QStringLiteral(" ");
    qint32 numero = UltimoNumero(Distinte, kNumeroMassimo);
    RecordsetPtr bk = Lavoro.OpenRecordset(
        QStringLiteral("SELECT * FROM BkDistinte ORDER BY dstCodice, dstPrg"), dao::dbOpenSnapshot);
    dao::Field &bkCodice = bk->Fields("dstCodice");
    dao::Field &bkPrg = bk->Fields("dstPrg");
    for (; !bk->Eof(); bk->MoveNext()) {
        const QVariant lavoro = bkCodice.Value();
        const QString tipo = bkPrg.Value().toString();
        if (tipo == QLatin1String("0"))
            ++numero;
        Distinte.AddNew();
        Distinte.Fields("dstCodice") = numero;
        Distinte.Fields("dstPrg") = tipo;
        for (const char *campo : {"dstData", "dstCliente", "dstCausale", "dstMoneta", "dstImporto", "dstChiusa"})
            Distinte.Fields(campo) = bk->Fields(campo).Value();
        for (const char *campo : {"dstDitta", "dstAssegno", "dstBanca"})
            Distinte.Fields(campo) = ValoreTesto(bk->Fields(campo).Value(), spazio);
        Distinte.Fields("dstSpeseUT") = ValoreNumerico(bk->Fields("dstSpeseUT").Value());
        for (const char *campo : kColonneCodice)
            Distinte.Fields(campo) = CodiceSalvato(ValoreTesto(bk->Fields(campo).Value(), spazio));
        Distinte.Update();
        // A giro record follows its main record: both have been copied.
        if (tipo == QLatin1String("1"))
            Lavoro.Execute(QStringLiteral("DELETE FROM BkDistinte WHERE dstCodice = ?"), {lavoro});
    }
    bk->Close();
}

void CopiaInRegistro(dao::Recordset &Distinte04, dao::Database &Lavoro)
{
    qint32 numero = UltimoNumero(Distinte04, kLimiteRegistro04);
    // What is left are the movements without a giro record, taken in number order.
    RecordsetPtr bk = Lavoro.OpenRecordset(QStringLiteral("SELECT * FROM BkDistinte ORDER BY dstCodice, dstPrg"),
                                           dao::dbOpenSnapshot);
    for (; !bk->Eof(); bk->MoveNext()) {
        ++numero;
        Distinte04.AddNew();
        Distinte04.Fields("dstCodice") = numero;
        for (const char *campo : {"dstData", "dstDitta", "dstCliente", "dstCausale", "dstMoneta", "dstImporto"})
            Distinte04.Fields(campo) = bk->Fields(campo).Value();
        Distinte04.Fields("dstCodP") = CodiciUniti(*bk);
        Distinte04.Update();
    }
    bk->Close();
}

} // namespace

QString CodiceSalvato(const QString &Codice)
{
    const QString codice = TogliSpazi(Codice.left(kLunghezzaBuffer));
    if (codice.isEmpty())
        return QStringLiteral(" ");
    return TogliSpazi((codice + kMarcaSospeso).left(kLunghezzaBuffer));
}

QString CodiciUniti(dao::Recordset &Record)
{
    QString uniti;
    for (const char *campo : kColonneCodice) {
        const QString codice = TogliSpazi(ValoreTesto(Record.Fields(campo).Value(), QStringLiteral(" "))
                                              .left(kLunghezzaBuffer));
        if (codice.isEmpty())
            continue;
        if (!uniti.isEmpty())
            uniti += QLatin1Char(',');
        uniti += codice;
    }
    return uniti.trimmed();
}

void SalvaDistinta(dao::Recordset &Distinte, dao::Recordset &Distinte04, dao::Database &Lavoro)
{
    WorkspacePtr ws = Lavoro.workspace();
    ws->BeginTrans();
    try {
        CopiaInDistinte(Distinte, Lavoro);
        CopiaInRegistro(Distinte04, Lavoro);
        Lavoro.Execute(QStringLiteral("DELETE FROM BkDistinte"));
        ws->CommitTrans();
    } catch (...) {
        ws->Rollback();
        throw;
    }
}
