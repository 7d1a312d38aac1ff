#include "movements/InstallaMovimenti.h"

#include "data/AperturaMovimenti.h"
#include "movements/GesCaus.h"
#include "movements/GesMovim.h"
#include "movements/NewMovim.h"

void InstallaFinestreMovimenti()
{
    gmMostraGesMovim = [](QWidget *Chiamante) { GesMovim::Esegui(Chiamante); };
    gmMostraNewMovim = [](QWidget *Chiamante) { NewMovim::Esegui(Chiamante); };
    GesMovim::ImpostaRicerche({
        {},
        [](QWidget *Chiamante) { GesCaus::Esegui(Chiamante); },
    });
}
