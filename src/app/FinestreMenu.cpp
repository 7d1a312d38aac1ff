#include "app/Startup.h"
#include "output/PaginaProva.h"
#include "output/StampaElenco.h"
#include "output/StampantePredefinita.h"
#include "register04/GesDist4.h"
#include "register04/InsSald4.h"
#include "remittances/InsDist.h"

// One line per menu entry whose window exists:
//   Startup::RegistraFinestra(1, [] { return new GesDist; });
void InstallaFinestreMenu()
{
    Startup::RegistraFinestra(0, [] { return InsDist::Carica(); });
    Startup::RegistraFinestra(2, [] { return GesDist4::Carica(); });
    Startup::RegistraFinestra(4, [] { return InsSald4::Carica(); });

    // Prints: the PDF printer looked up at start-up, the test page, the client search's list print.
    Startup::Servizi servizi = Startup::servizi();
    servizi.verificaPDFCreator = VerificaPDFCreator;
    servizi.paginaProva = PaginaProva;
    Startup::ImpostaServizi(std::move(servizi));
    InstallaStampaElenco();
}
