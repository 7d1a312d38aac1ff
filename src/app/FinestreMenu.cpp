#include "app/Startup.h"
#include "remittances/InsDist.h"

// One line per menu entry whose window exists:
//   Startup::RegistraFinestra(1, [] { return new GesDist; });
void InstallaFinestreMenu()
{
    Startup::RegistraFinestra(0, [] { return InsDist::Carica(); });
}
