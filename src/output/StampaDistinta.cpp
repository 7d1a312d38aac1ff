/*
 * Writes the remittance extraction into the report work tables and prints it. In order, it opens
 * the source sorted by date, number and line and leaves quietly when it is empty. Then it clears
 * the temporary tables, opens PrtTesta and PrtCorpo, and writes one body row per record and a
 * single header row inside one transaction. It then commits, closes, and picks the report by
 * client code before printing. glEsito records the step under way, so the catch block knows what
 * to close and which message to show.
 */
#include "output/StampaDistinta.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ModuloStampa.h"
#include "output/DatiStampa.h"
#include "output/Gstampe.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"
#include "data/SubRecord.h"

#include <QDate>
#include <cmath>

namespace {

// Appended by the remittance save to a product code that is still pending.
constexpr QChar kMarcaSospeso = QChar(10);

// The date text when it reads as a date, else " ".
QString dataOBianco(const QString &testo)
{
    // Unreadable or empty text gives a single space. Accepted text comes back trimmed.
    const QString t = testo.trimmed();
    for (const char *formato : {"d/M/yyyy", "d/M/yy"})
        if (QDate::fromString(t, QLatin1String(formato)).isValid())
            return t;
    return QStringLiteral(" ");
}

// The number a text begins with, 0 when none.
double numeroIniziale(const QString &testo)
{
    const QString t = testo.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    while (i < t.size() && (t[i].isDigit() || t[i] == QLatin1Char('.')))
        ++i;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

QString CodiceStampato(const QVariant &Codice)
{
    // An empty or null value reads as " ", which the final trim turns into "".
    QString t = ValoreTesto(Codice, QStringLiteral(" "));
    const int marca = t.indexOf(kMarcaSospeso);
    // A pending code keeps only the text before its mark. Any other code that is not blank gets
    // "*" in front: "AB12" prints as "*AB12".
    if (marca >= 0)
        t = t.left(marca);
    else if (!t.trimmed().isEmpty())
        t = QLatin1Char('*') + t;
    return t.trimmed();
}

void StampaDistinta(const DatiStampaDistinta &Dati)
{
    RecordsetPtr sorgente;
    bool inTransazione = false;
    try {
        // The order clause is appended here, so the extraction query must not carry its own.
        sorgente = glDbOperativo->OpenRecordset(Dati.sqlEstrazione + QStringLiteral(" ORDER BY dstData, dstCodice, dstPrg"),
                                                dao::dbOpenForwardOnly, Dati.parametri);
        // With no rows nothing is printed, no message is shown and glEsito keeps its value.
        if (sorgente->Eof()) {
            ChiudiRecordset(sorgente);
            return;
        }
        glEsito = 1;
        SvuotaTemporaneiStampa(glDbLavoro);

        glEsito = 2;
        glRsPrtTesta = glDbLavoro->OpenRecordset(QStringLiteral("PrtTesta"), dao::dbOpenTable);
        glRsPrtCorpo = glDbLavoro->OpenRecordset(QStringLiteral("PrtCorpo"), dao::dbOpenTable);

        const double codice = numeroIniziale(Dati.codiceCliente);
        // std::llround rounds halves away from zero. A filter with no leading number gives 0,
        // which also selects "DistXdit" below.
        glCliente.CliCodice = qint32(std::llround(codice));

        glEsito = 3;
        double piu = 0, meno = 0;
        glWsLavoro->BeginTrans();
        inTransazione = true;
        dao::Recordset &c = *glRsPrtCorpo;
        for (; !sorgente->Eof(); sorgente->MoveNext()) {
            auto f = [&](const char *nome) { return sorgente->Fields(nome).Value(); };
            c.AddNew();
            // The product codes dstCodP0 to dstCodP3 go to CCampo3 to CCampo6.
            for (int i = 0; i < 4; ++i)
                c.Fields(QStringLiteral("CCampo%1").arg(3 + i)) = CodiceStampato(f(QStringLiteral("dstCodP%1").arg(i).toLatin1().constData()));
            // Only line "0" of a remittance carries the amount and the details; its other lines
            // print only their product codes, with the rest blank and CCampo14 set to "X".
            if (ValoreTesto(f("dstPrg")).trimmed() == QLatin1String("0")) {
                const double importo = ValoreDouble(f("dstImporto"));
                const QString segno = ValoreTesto(f("Segno"), QStringLiteral(" "));
                c.Fields("CNumero1") = f("dstCodice");
                c.Fields("CNumero2") = importo;
                c.Fields("CNumero3") = ValoreDouble(f("dstSpeseUT"));
                const QVariant data = f("dstData");
                // dstData is stored as a day number and printed as a short date.
                c.Fields("CCampo1") = data.isNull() ? QStringLiteral(" ")
                                                    : FormattaDataBreve(dao::dateFromDayNumber(data.toDouble()));
                c.Fields("CCampo2") = ValoreTesto(f("CliRagsoc"), QStringLiteral(" "));
                c.Fields("CCampo8") = ValoreTesto(f("Descrizione"), QStringLiteral(" "));
                c.Fields("CCampo9") = ValoreTesto(f("dstAssegno"), QStringLiteral(" "));
                c.Fields("CCampo10") = ValoreTesto(f("dstBanca"), QStringLiteral(" "));
                c.Fields("CCampo12") = ValoreTesto(f("dstMoneta"), QStringLiteral(" "));
                c.Fields("CCampo13") = segno;
                c.Fields("CCampo14") = QStringLiteral(" ");
                (segno == QLatin1String("-") ? meno : piu) += importo;
            } else {
                c.Fields("CNumero1") = 0;
                c.Fields("CNumero2") = 0;
                c.Fields("CNumero3") = 0;
                for (const char *campo : {"CCampo1", "CCampo2", "CCampo8", "CCampo9", "CCampo10", "CCampo12", "CCampo13"})
                    c.Fields(campo) = QStringLiteral(" ");
                c.Fields("CCampo14") = QStringLiteral("X");
            }
            c.Update();
        }

        dao::Recordset &t = *glRsPrtTesta;
        t.AddNew();
        t.Fields("TCampo1") = dataOBianco(Dati.primaData);
        t.Fields("TCampo2") = dataOBianco(Dati.ultimaData);
        t.Fields("TCampo3") = Dati.societa;
        // TCampo4 to TCampo8 are blanked first, so they stay blank when the company is not found.
        for (int i = 4; i <= 8; ++i)
            t.Fields(QStringLiteral("TCampo%1").arg(i)) = QStringLiteral(" ");
        if (!Dati.societa.trimmed().isEmpty()) {
            glRsAppoggio = glDbOperativo->OpenRecordset(
                QStringLiteral("SELECT SocNome, SocIndirizzo, SocCap, SocLocalita, SocProvincia FROM Societa WHERE SocNome = ?"),
                dao::dbOpenSnapshot, {Dati.societa.trimmed()});
            if (!glRsAppoggio->Eof()) {
                static const char *const colonne[] = {"SocNome", "SocIndirizzo", "SocCap", "SocLocalita", "SocProvincia"};
                for (int i = 0; i < 5; ++i)
                    t.Fields(QStringLiteral("TCampo%1").arg(4 + i)) = ValoreTesto(glRsAppoggio->Fields(colonne[i]).Value(), QStringLiteral(" "));
            }
            ChiudiRecordset(glRsAppoggio);
        }
        t.Fields("TCampo9") = Dati.codiceCliente;
        t.Fields("TCampo10") = Dati.nomeCliente;
        t.Fields("TNumero1") = piu - meno;
        t.Update();

        glWsLavoro->CommitTrans();
        inTransazione = false;
        ChiudiRecordset(sorgente);
        ChiudiRecordset(glRsPrtTesta);
        ChiudiRecordset(glRsPrtCorpo);

        // A client code of 0 means no client was given.
        glModuloStampa = LeggiModuloStampa(codice == 0 ? QStringLiteral("DistXdit") : QStringLiteral("DistXcli"));
    } catch (const std::exception &) {
        ChiudiRecordset(sorgente);
        switch (glEsito) {
        case 1:
            MsgBox(QStringLiteral("ERRORE 1: PULIZIA TEMPORANEI DI STAMPA"), vb::OKOnly);
            break;
        case 2:
            ChiudiRecordset(glRsPrtTesta);
            ChiudiRecordset(glRsPrtCorpo);
            MsgBox(QStringLiteral("ERRORE 2: APERTURA TEMPORANEI DI STAMPA"), vb::OKOnly);
            break;
        case 3:
            // The rollback has its own try, so a failed rollback still lets the tables close and
            // the message show.
            try {
                if (inTransazione)
                    glWsLavoro->Rollback();
            } catch (const std::exception &) {
            }
            ChiudiRecordset(glRsPrtTesta);
            ChiudiRecordset(glRsPrtCorpo);
            MsgBox(QStringLiteral("ERRORE 3: AGGIORNAMENTO TEMPORANEI DI STAMPA"), vb::OKOnly);
            break;
        // Any other glEsito gets no cleanup and no message.
        default:
            break;
        }
        return;
    }
    // The print runs only after a complete write, and glEsito goes back to 0 after it.
    Gstampe::Stampa();
    glEsito = 0;
}
