// The exchange-rate window's exports: every stored rate to a file, and the grid.
#include "products/GesCambi.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/ListeFisse.h"
#include "data/SubRecord.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"

#include <QByteArray>
#include <QFile>


// Exports the rates with a value above zero, sorted by currency and then newest date first. Each
// one becomes a semicolon-separated line ending in CRLF, written to a file in the temp folder that
// is then opened with Excel. DAO errors and write errors both land in errore and are shown once,
// after cleanup.
void GesCambi::EsportaCambi()
{
    QString nome;
    QFile file;
    QString errore;
    try {
        glSql = QStringLiteral("SELECT * FROM TabCambi WHERE CmbValore > 0 ORDER BY CmbMoneta, CmbData DESC");
        glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot);
        if (glRsAppoggio->RecordCount() == 0) {
            MsgBox(QStringLiteral("Nessun Cambio da esportare"), vb::OKOnly);
            glRsAppoggio->Close();
            glRsAppoggio.reset();
            return;
        }
        // The name carries the time to the minute, so two exports in the same minute share one
        // name.
        nome = glCartellaTemp + QStringLiteral("EspCambi_") +
               Clock::adesso().toString(QStringLiteral("yyMMddHHmm")) + QStringLiteral(".csv");
        if (!PreparaFileEsportazione(nome, file)) {
            glRsAppoggio->Close();
            glRsAppoggio.reset();
            return; // the file helpers have told the user why
        }
        QByteArray testo = QByteArrayLiteral("MONETA;  DATA; CAMBIO;\r\n");
        while (!glRsAppoggio->Eof()) {
            // Dates are stored as day numbers; a Null date leaves its column empty.
            const QVariant data = glRsAppoggio->Fields("CmbData").Value();
            const QString riga = TestoDiValore(glRsAppoggio->Fields("CmbMoneta").Value()) + QLatin1Char(';') +
                                 (data.isNull() ? QString() : TestoDiValore(dao::dateFromDayNumber(data.toDouble()))) +
                                 QLatin1Char(';') + TestoDiValore(glRsAppoggio->Fields("CmbValore").Value()) +
                                 QStringLiteral(";\r\n");
            // Characters outside Latin-1 are written as '?'.
            testo += riga.toLatin1();
            glRsAppoggio->MoveNext();
        }
        // A partial write or a failed flush counts as a failure.
        if (file.write(testo) != testo.size() || !file.flush())
            errore = file.errorString();
    } catch (const dao::Error &e) {
        errore = QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
    }
    // Cleanup runs on every path. An error on Close is dropped so that the first error is the one
    // reported.
    if (glRsAppoggio) {
        try {
            glRsAppoggio->Close();
        } catch (const dao::Error &) {
        }
        glRsAppoggio.reset();
    }
    if (file.isOpen())
        file.close();
    if (!errore.isEmpty()) {
        glMessaggio = QStringLiteral("ESPORTAZIONE DEI CAMBI NON RIUSCITA\n") +
                      (nome.isEmpty() ? QString() : nome + QLatin1Char('\n')) + errore;
        glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE"));
        return;
    }
    QString programma = QStringLiteral("Excel");
    QString opzioni;
    LanciaApplicativo(programma, nome, opzioni);
}

void GesCambi::EsportaGrigliaCambi()
{
    // Nothing happens when no grid-export hook is set.
    if (finestre().esportaGriglia)
        finestre().esportaGriglia(tdbgCambi, m_righe);
}
