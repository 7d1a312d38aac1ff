#include "app/Startup.h"

// One line per menu entry whose window exists:
//   Startup::RegistraFinestra(1, [] { return new GesDist; });
void InstallaFinestreMenu()
{
}
