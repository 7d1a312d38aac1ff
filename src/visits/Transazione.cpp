/*
 * Wraps the database work of the visits windows so that a failure ends in a message box and a
 * false result instead of an exception.
 */
#include "visits/Transazione.h"

#include "dao/DaoError.h"
#include "dao/Workspace.h"
#include "data/SubRecord.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

bool EseguiInTransazione(const std::function<void()> &Passi)
{
    const WorkspacePtr ws = glWsOperativo;
    QString descrizione;
    try {
        ws->BeginTrans();
        try {
            Passi();
            ws->CommitTrans();
            return true;
        } catch (...) {
            try {
                ws->Rollback();
            } catch (const dao::Error &) {
            }
            throw;
        }
    } catch (const dao::Error &e) {
        descrizione = e.Description();
    } catch (const ErroreRuntime &e) {
        descrizione = e.descrizione;
    }
    ErroreScritturaVisite(descrizione);
    return false;
}

void ErroreScritturaVisite(const QString &Descrizione)
{
    glMessaggio = Descrizione + QStringLiteral("\nErrore in scrittura: operazione impossibile");
    glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE"));
}

bool EseguiLettura(const std::function<void()> &Passo)
{
    QString testo;
    try {
        Passo();
        return true;
    } catch (const dao::Error &e) {
        // Reads report the error number as well, as 'number: description'.
        testo = QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
    } catch (const ErroreRuntime &e) {
        testo = QString::number(e.numero) + QStringLiteral(": ") + e.descrizione;
    }
    glRisposta = MsgBox(testo, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE"));
    return false;
}
