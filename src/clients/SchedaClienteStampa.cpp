// The client card's sheet print.
#include "clients/SchedaCliente.h"

#include "clients/FinestreAnagrafiche.h"
#include "dao/Database.h"
#include "dao/DaoError.h"
#include "data/ModuloStampa.h"
#include "output/DatiStampa.h"
#include "output/Gstampe.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"

// Copies the current client's row into PrtClienti, then reads the Cliente1 print module and
// prints. If the write fails, the failure is reported and the method returns without printing, so
// glEsito is not changed.
void SchedaCliente::StampaScheda()
{
    try {
        SvuotaTemporaneiStampa(glDbLavoro, QStringLiteral("PrtClienti"));
        // INSERT ... SELECT * copies the columns by position, so PrtClienti must have the same
        // columns in the same order as Clienti.
        glDbLavoro->Execute(QStringLiteral("INSERT INTO PrtClienti SELECT * FROM Clienti WHERE CliCodice = ?"),
                            {glCliente.CliCodice});
    } catch (const dao::Error &e) {
        ErroreScritturaAnagrafe(e.Number(), e.Description());
        return;
    }
    glModuloStampa = LeggiModuloStampa(QStringLiteral("Cliente1"));
    Gstampe::Stampa();
    glEsito = 0;
}

// Returns true at once when the card has no unsaved changes. Otherwise it asks the user, with No
// as the default button, and only Yes lets the print go ahead. The warning adds that the changes
// will be lost only when glRicercaDaScheda is set.
bool SchedaCliente::ConfermaStampa()
{
    if (!ConModifiche())
        return true;
    glMessaggio = QStringLiteral("MODIFICHE NON SALVATE AL CLIENTE ") + TestoPulito(0) +
                  QStringLiteral("\nLA STAMPA RIPORTA I DATI SALVATI") +
                  (glRicercaDaScheda ? QStringLiteral(" E LE MODIFICHE ANDRANNO PERSE") : QString()) +
                  QStringLiteral("\nCONFERMI LA STAMPA?");
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2, TitoloScheda(" -STAMPA"));
    return glRisposta == vb::Yes;
}
