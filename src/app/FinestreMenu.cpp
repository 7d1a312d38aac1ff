#include "app/Startup.h"
#include <QPointer>
#include "clients/FinestreAnagrafiche.h"
#include "clients/GesCli.h"
#include "clients/GesCliB.h"
#include "dialogs/ChkCli.h"
#include "dialogs/ListaCli.h"
#include "output/EsportaCsv.h"
#include "output/PaginaProva.h"
#include "output/StampaElenco.h"
#include "output/StampantePredefinita.h"
#include "register04/GesDist4.h"
#include "register04/InsSald4.h"
#include "movements/AggTipi.h"
#include "movements/GesCaus.h"
#include "movements/GesMovim.h"
#include "movements/InstallaMovimenti.h"
#include "products/FinestreProdotti.h"
#include "products/GesCambi.h"
#include "products/GesProd.h"
#include "products/VValute.h"
#include "remittances/GesBanca.h"
#include "remittances/GesCauDs.h"
#include "shell/Forms.h"
#include "remittances/GesDist.h"
#include "remittances/GesSoc.h"
#include "remittances/InsDist.h"
#include "shell/Global.h"
#include "shell/OpenSave.h"
#include "statements/GesIntMd.h"
#include "support/InfNyral.h"
#include "support/XHelpByPDF.h"
#include "visits/Abbinamenti.h"
#include "visits/AggAzion.h"
#include "visits/GesTeam.h"
#include "visits/GesVisit.h"
#include "visits/InsAssis.h"
#include "visits/InsAzion.h"

namespace {

// One card of each version at a time: the menu brings an open one to the front.
template <class Scheda>
void ApriSchedaCliente(QWidget *principale)
{
    static QPointer<Scheda> aperta;
    if (aperta && aperta->isVisible()) {
        aperta->raise();
        aperta->activateWindow();
        return;
    }
    auto *scheda = new Scheda(principale);
    scheda->setWindowFlag(Qt::Window);
    scheda->setAttribute(Qt::WA_DeleteOnClose);
    if (!scheda->Carica()) {
        delete scheda;
        return;
    }
    FormCaricato(scheda);  // unloaded at the program end like the menu's windows
    aperta = scheda;
    scheda->show();
    scheda->activateWindow();
}

} // namespace

// "A&rchivi": each window modal over the main window, as its other openers show it.
void InstallaMenuArchivi()
{
    Startup::RegistraArchivio(0, [](QWidget *principale) {
        // Empty, for one new movement after another; a client card left open keeps its client.
        const RecordCliente cliente = glCliente;
        glCodiceMovimento = 0;
        GesMovim::Esegui(principale);
        glCliente = cliente;
    });
    Startup::RegistraArchivio(1, [](QWidget *principale) { AggAzion::Esegui(principale); });
    Startup::RegistraArchivio(2, [](QWidget *principale) {
        glFormChiamante = principale;
        GesCaus::Esegui(principale);
        glCodiceScelto.clear();  // a causal picked here goes nowhere
        glDescrizioneScelta.clear();
    });
    Startup::RegistraArchivio(3, [](QWidget *principale) {
        AggTipi::Mostra(principale, QStringLiteral("TipiTelefono"), QStringLiteral("TIPI COMUNICAZIONE TEL./FAX"),
                        QStringLiteral("Tipo"), 0, 0);
    });
    Startup::RegistraArchivio(4, [](QWidget *principale) {
        AggTipi::Mostra(principale, QStringLiteral("TipiCollegati"), QStringLiteral("TIPI COLLEGAMENTO CLIENTI"),
                        QStringLiteral("Tipo"), 0, 0);
    });
}

// One line per menu entry whose window exists:
//   Startup::RegistraFinestra(1, [] { return new GesDist; });
void InstallaFinestreMenu()
{
    Startup::RegistraScheda(0, ApriSchedaCliente<GesCli>);
    Startup::RegistraScheda(1, ApriSchedaCliente<GesCliB>);
    InstallaMenuArchivi();

    Startup::RegistraFinestra(0, [] { return InsDist::Carica(); });
    Startup::RegistraFinestra(1, [] { return GesDist::Carica(); });
    Startup::RegistraFinestra(5, [] { return GesSoc::Carica(); });
    Startup::RegistraFinestra(6, [] { return GesBanca::Carica(); });
    Startup::RegistraFinestra(7, [] { return GesCauDs::Carica(); });
    Startup::RegistraFinestra(3, [] { return GesIntMd::Carica(); });
    Startup::RegistraFinestra(2, [] { return GesDist4::Carica(); });
    Startup::RegistraFinestra(4, [] { return InsSald4::Carica(); });

    // Prints: the PDF printer looked up at start-up, the test page, the client search's list print.
    Startup::Servizi servizi = Startup::servizi();
    servizi.verificaPDFCreator = VerificaPDFCreator;
    servizi.paginaProva = PaginaProva;
    servizi.precaricaListaCli = [] { ListaCli::Carica(); };
    Startup::ImpostaServizi(std::move(servizi));
    InstallaStampaElenco();
    // Ctrl+0 / Ctrl+1 of every window: the assistance request with a picture of the screen.
    InstallaRichiestaAssistenza();
    // The about window where the good/bad-payer table is missing.
    InstallaInformazioni();

    // The printer dialog of the common dialogs works on the program's current printer.
    ImpostaAccessoStampanti({StampanteCorrente, StampantiInstallate, SelezionaStampante});

    // Product search and card where the data layer opens them; the card's currency lookup.
    InstallaFinestreProdotti();
    // The movement windows, opened by the client and visits windows.
    InstallaFinestreMovimenti();
    // The client cards' kind tables.
    FinestreAnagrafiche anagrafiche = FinestreDiAnagrafica();
    anagrafiche.aggTipi = [](QWidget *owner, const QString &tabella, const QString &titolo, const QString &descrizione,
                             float posX, float posY) { AggTipi::Mostra(owner, tabella, titolo, descrizione, posX, posY); };
    // The visits, pairing, team and intervention windows of the client cards.
    anagrafiche.gesVisit = [](QWidget *owner) { GesVisit::Esegui(owner); };
    anagrafiche.abbinamenti = [](QWidget *owner) { Abbinamenti::Esegui(owner); };
    anagrafiche.gesTeam = [](QWidget *owner) { GesTeam::Esegui(owner); };
    anagrafiche.insAzion = [](QWidget *owner, qint32 posX, qint32 posY) { InsAzion::Esegui(owner, posX, posY); };
    anagrafiche.insAssis = [](QWidget *owner) { InsAssis::Esegui(owner); };
    ImpostaFinestreAnagrafiche(std::move(anagrafiche));
    GesProd::Finestre prodotti;
    prodotti.cambi = [](QWidget *card) { GesCambi::Esegui(card); };
    GesProd::ImpostaFinestre(std::move(prodotti));

    // The register's causal field opens the causals table without waiting.
    GesDist4::ImpostaFinestraCausali([](QWidget *) {
        GesCauDs *w = GesCauDs::Carica();
        if (w->erroreCaricamento() != 0) {
            delete w;
            return;
        }
        w->plFineProgramma = false;
        w->setAttribute(Qt::WA_DeleteOnClose);
        FormCaricato(w);  // counted and unloaded at the program end like the menu's windows
        w->show();
        w->activateWindow();
    });

    // Grid exports to the spreadsheet: the grid as it is shown.
    ChkCli::ImpostaEsportaGriglia(EsportaSituazione);
    VValute::ImpostaEsportazione(EsportaSituazione);
    GesCambi::Finestre cambi;
    cambi.esportaGriglia = [](QTableView *griglia, const auto &) { EsportaSituazione(griglia, QStringLiteral("GesCambi")); };
    GesCambi::ImpostaFinestre(std::move(cambi));
}
