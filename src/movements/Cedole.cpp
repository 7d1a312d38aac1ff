/*
 * Builds a mandate's coupon rows from its first movement, and removes a mandate together with its
 * holders. GeneraCedole reads the coupon terms from the open Mandati row and asks the movements
 * table for the mandate's earliest date. It then stamps the purchase onto the row and rewrites
 * Cedole with one row per period, stepped by AvanzaPeriodo. The deletion is split in two so the
 * question can be asked before the caller's transaction and the deletes can run inside it.
 */
#include "movements/Cedole.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <cmath>

// A unit outside 1 to 3 returns the day unchanged, so a caller that loops on the result must
// reject such units first, as GeneraCedole does.
qint32 AvanzaPeriodo(qint32 Giorno, int Periodo, int Unita)
{
    const QDate d = dao::dateFromDayNumber(Giorno);
    switch (Unita) {
    // Day numbers are consecutive integers, so days are plain addition, while months and years go
    // through QDate.
    case 1: return Giorno + Periodo;
    case 2: return qint32(dao::dayNumber(d.addMonths(Periodo)));
    case 3: return qint32(dao::dayNumber(d.addYears(Periodo)));
    default: return Giorno;
    }
}

void GeneraCedole(dao::Recordset &Mandato, const QString &CodiceMandato, qint32 GiornoMovimento,
                  double ImportoMovimento)
{
    const auto numero = [&Mandato](const char *campo) {
        return ValoreNumerico(Mandato.Fields(campo).Value()).toDouble();
    };
    // A recorded purchase date means the schedule was already written, so later movements never
    // rebuild it.
    if (numero("ManAcquistoDat") > 0)
        return;
    const int n = int(std::lround(numero("ManPeriodo")));
    const int u = int(std::lround(numero("ManTipoPeriodo")));
    // These bounds also keep the loop below finite: a period of 0 or an unknown unit would leave d
    // unchanged forever.
    if (n < 1 || u < 1 || u > 3)
        return;
    const qint32 primaCedola = AvanzaPeriodo(GiornoMovimento, n, u);

    const QString mand = CodiceMandato.trimmed();
    bool primoMovimento = false;
    {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT MovMandato, Min(MovData) AS PrimaData FROM ") + NomeTabellaMovimenti() +
                QStringLiteral(" WHERE MovMandato = ? GROUP BY MovMandato"),
            dao::dbOpenSnapshot, {mand});
        // Only the minimum date is compared, so any movement dated on the mandate's earliest day
        // passes.
        primoMovimento = !rs->Eof() &&
                         ValoreNumerico(rs->Fields("PrimaData").Value()).toDouble() == GiornoMovimento;
        rs->Close();
    }
    const double cedola = numero("ManCedola");
    if (cedola == 0)
        return;
    // Without the purchase the schedule would have no start: a later movement writes nothing.
    if (!primoMovimento)
        return;
    double scadenza = numero("ManScadenza");
    // Without a maturity the first coupon date takes its place, so the loop writes two rows: the
    // purchase day and one period later.
    if (scadenza == 0)
        scadenza = primaCedola;
    // The rate is a percentage of the movement amount: a rate of 2.5 on 10000 gives 250.
    const double importoCedola = cedola * ImportoMovimento / 100;

    Mandato.Fields("ManAcquistoDat") = GiornoMovimento;
    Mandato.Fields("ManRata") = double(primaCedola);
    Mandato.Fields("ManScadenza") = scadenza;
    Mandato.Fields("ManAcquistoImp") = ImportoMovimento;
    Mandato.Fields("ManRataImp") = importoCedola;

    // The mandate's old rows are deleted first, so a rerun leaves only the new schedule.
    glDbOperativo->Execute(QStringLiteral("DELETE FROM Cedole WHERE CeMandato = ?"), {mand});
    // ManRataImp above keeps the unrounded amount, while each Cedole row gets the value passed
    // through ArrotondaComeTesto with 2.
    const double rata = ArrotondaComeTesto(importoCedola, 2);
    // The first row falls on the purchase day itself. Example: purchase on day D, ManPeriodo 6,
    // ManTipoPeriodo 2, maturity 24 months later gives rows at D, D+6, D+12, D+18 and D+24 months,
    // five rows in all, each with CeStato 1.
    for (qint32 d = GiornoMovimento; d <= scadenza; d = AvanzaPeriodo(d, n, u))
        glDbOperativo->Execute(
            QStringLiteral("INSERT INTO Cedole (CeMandato, CeData, CeImporto, CeStato) VALUES (?, ?, ?, 1)"),
            {mand, d, rata});
}

bool ConfermaCancellaMandato(const QString &MandatoEliminato)
{
    glMessaggio = QStringLiteral("NON CI SONO PIU' MOVIMENTI PER IL MANDATO") + QLatin1Char('\n') +
                  QStringLiteral("CANCELLO ANCHE IL MANDATO  ") + MandatoEliminato;
    // The text is also left in glMessaggio and the answer in glRisposta; the first button (Yes) is
    // the default.
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton1,
                        kNomeEseguibile + QStringLiteral(" -ELIMINAZIONE"));
    return glRisposta == vb::Yes;
}

void CancellaMandato(const QString &MandatoEliminato)
{
    dao::Recordset &co = *glRsCointestatari;
    // ManCli orders holders by mandate and then client, so seeking with the mandate alone lands on
    // its first holder.
    co.SetIndex(QStringLiteral("ManCli"));
    co.Seek(QStringLiteral(">="), MandatoEliminato);
    if (!co.NoMatch()) {
        // Codes that merely begin with the deleted one are other mandates.
        while (!co.Eof() && co.Fields("CoMandato").Value().toString() == MandatoEliminato) {
            co.Delete();
            // After Delete the recordset still needs MoveNext to reach the next holder.
            co.MoveNext();
        }
    }
    dao::Recordset &man = *glRsMandati;
    // This seek uses whatever index glRsMandati already has, because none is set here.
    man.Seek(QStringLiteral("="), MandatoEliminato);
    if (!man.NoMatch())
        man.Delete();
}
