/*
 * Puts the movement windows' launchers into the global hooks gmMostraGesMovim and
 * gmMostraNewMovim, and gives GesMovim its two search actions.
 */
#include "movements/InstallaMovimenti.h"

#include "data/AperturaMovimenti.h"
#include "movements/ChkMov.h"
#include "movements/GesCaus.h"
#include "movements/GesMovim.h"
#include "movements/NewMovim.h"
#include "shell/Global.h"

void InstallaFinestreMovimenti()
{
    gmMostraGesMovim = [](QWidget *Chiamante) { GesMovim::Esegui(Chiamante); };
    gmMostraNewMovim = [](QWidget *Chiamante) { NewMovim::Esegui(Chiamante); };
    // The first search runs ChkMov and then restores glCliente; the second opens the causals
    // window.
    GesMovim::ImpostaRicerche({
        [](QWidget *Chiamante) {
            // The search filters through the current client: the movement window gets its own back.
            const RecordCliente cliente = glCliente;
            ChkMov::Esegui(Chiamante);
            glCliente = cliente;
        },
        [](QWidget *Chiamante) { GesCaus::Esegui(Chiamante); },
    });
}
