/*
 * Lists every window the tests open, each under a name with a function that builds it, loads it
 * the way the program does and returns it shown, or null when its load failed. Helper templates
 * cover the loading patterns: a static Carica returning the window, a Carica or Form_Load member,
 * a load flag, a table named in glNomeTabella, or a search's default instance. PreparaBaseFinestre
 * adds the rows some windows need and needs the databases open. OgniFinestra builds the list once,
 * and ChiudiFinestraDiProva closes a window and unloads every loaded form after it.
 */
#include "common/OgniFinestra.h"

#include "clients/AggClTab.h"
#include "clients/ChkCliC.h"
#include "clients/CkDelCli.h"
#include "clients/GesCli.h"
#include "clients/GesCliB.h"
#include "clients/GesCliC.h"
#include "clients/GesLocalita.h"
#include "dialogs/ChkCli.h"
#include "dialogs/Datario.h"
#include "dialogs/EleCli.h"
#include "dialogs/GesTabel.h"
#include "dialogs/ListaCli.h"
#include "movements/AggTipi.h"
#include "movements/ChkMov.h"
#include "movements/GesCaus.h"
#include "movements/GesMovim.h"
#include "movements/GesTipi.h"
#include "movements/NewMovim.h"
#include "products/AggCateg.h"
#include "products/AggGruppi.h"
#include "products/AggNazioni.h"
#include "products/AggProd.h"
#include "products/EspMovDt.h"
#include "products/GesCambi.h"
#include "products/GesCatalogo.h"
#include "products/GesCategorie.h"
#include "products/GesGruppi.h"
#include "products/GesProd.h"
#include "products/GesTabX.h"
#include "products/RicProd.h"
#include "products/VValute.h"
#include "register04/GesDist4.h"
#include "register04/InsSald4.h"
#include "remittances/GesBanca.h"
#include "remittances/GesCauDs.h"
#include "remittances/GesDist.h"
#include "remittances/ElencoDistinte.h"
#include "remittances/GesSoc.h"
#include "remittances/InsDist.h"
#include "dao/Database.h"
#include "data/ClienteCorrente.h"
#include "platform/IniFile.h"
#include "shell/Forms.h"
#include "shell/Global.h"
#include "shell/RecordCliente.h"
#include "statements/GesIntMd.h"
#include "support/Aggiorna.h"
#include "support/InfNyral.h"
#include "support/InviaHelp.h"
#include "visits/AggAzion.h"
#include "visits/Abbinamenti.h"
#include "visits/GesTeam.h"
#include "visits/GesVisit.h"
#include "visits/InsAssis.h"
#include "visits/InsAzion.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include <functional>

namespace {

// Shows and activates the window, then runs pending events once so its show handling has happened
// before the caller goes on. Null passes straight through, so a static Carica that returns null
// yields null.
QWidget *Mostrata(QWidget *w)
{
    if (!w)
        return nullptr;
    w->show();
    w->activateWindow();
    QCoreApplication::processEvents();
    return w;
}

// A window whose load reports failure through a flag is given back only when it loaded.
template <class W>
QWidget *SeCaricata(W *w, bool caricata)
{
    // On a failed load the window is deleted here, so the caller gets null and has nothing to
    // close.
    if (!caricata) {
        delete w;
        return nullptr;
    }
    return Mostrata(w);
}

template <class W>
QWidget *FiglioDelMenu()
{
    // Used for windows whose static Carica builds and returns the instance; the result is checked
    // only for null.
    return Mostrata(W::Carica());
}

template <class W>
QWidget *ConCarica()
{
    auto *w = new W;
    // Whatever Carica returns is not looked at: these windows are shown whatever their load did.
    w->Carica();
    return Mostrata(w);
}

template <class W>
QWidget *ConFormLoad()
{
    auto *w = new W;
    w->Form_Load();
    return Mostrata(w);
}

template <class W>
QWidget *ArchivioDiTipi(const QString &tabella)
{
    // The table is named in glNomeTabella before the window exists. Success is judged afterwards
    // by tabellaAperta, not by Carica.
    glNomeTabella = tabella;
    auto *w = new W;
    w->Carica();
    return SeCaricata(w, w->tabellaAperta());
}

template <class W>
QWidget *Ricerca()
{
    // The instance comes from W::Predefinita and is activated rather than loaded.
    W *w = W::Predefinita();
    w->Attiva();
    return Mostrata(w);
}

// The client card on client 1, shown, with `poi` done on it as the user would.
QWidget *SchedaSuCliente1(const std::function<void(GesCli *)> &poi)
{
    // A fresh client record holding only code 1. The client row itself is inserted by
    // PreparaBaseFinestre. glCliente is not restored afterwards.
    glCliente = RecordCliente();
    glCliente.CliCodice = 1;
    auto *w = new GesCli;
    // On a failed load SeCaricata has already deleted the window, so poi never sees it.
    if (!SeCaricata(w, w->Carica()))
        return nullptr;
    poi(w);
    return Mostrata(w);
}

// The statement window with client 1 and a balance in euro, shown, with `poi` done on it. The
// current client is left as it was, for the windows opened next.
QWidget *ConSaldo(const std::function<void(GesIntMd *)> &poi)
{
    // glCliente is copied before the statement window loads and put back at the end, whatever the
    // load and poi did to it.
    const RecordCliente cliente = glCliente;
    GesIntMd *w = GesIntMd::Carica();
    Mostrata(w);
    // The fields are filled after the first Mostrata. poi then runs with these values in place,
    // and the second Mostrata lets the panel it opened process its events.
    w->Txt[20]->setText(QStringLiteral("1"));
    w->Txt[19]->setText(QStringLiteral("1000"));
    w->Txt[18]->setText(glCodiceEuro);
    poi(w);
    Mostrata(w);
    glCliente = cliente;
    return w;
}

std::vector<FinestraDiProva> Elenco()
{
    return {
        // Menu windows, inside the main window when there is one.
        {"InsDist", FiglioDelMenu<InsDist>},
        {"GesDist", FiglioDelMenu<GesDist>},
        {"GesSoc", FiglioDelMenu<GesSoc>},
        {"GesBanca", FiglioDelMenu<GesBanca>},
        {"GesCauDs", FiglioDelMenu<GesCauDs>},
        {"GesDist4", FiglioDelMenu<GesDist4>},
        {"InsSald4", FiglioDelMenu<InsSald4>},
        {"GesIntMd", FiglioDelMenu<GesIntMd>},
        // The register's movement panel, open on a new movement, in both windows that have it.
        {"GesDist4 movimento", [] {
             // Shown before NuovoMovimento and again after, so the movement panel the call opens
             // also has its events run.
             GesDist4 *w = GesDist4::Carica();
             Mostrata(w);
             w->NuovoMovimento();
             return Mostrata(w);
         }},
        {"GesIntMd movimento", [] {
             GesIntMd *w = GesIntMd::Carica();
             Mostrata(w);
             w->NuovoMovimento();
             return Mostrata(w);
         }},
        // The statement's print and chart panels, laid over the list for client 1's balance.
        {"GesIntMd stampa", [] { return ConSaldo([](GesIntMd *w) { w->ApriStampa(); }); }},
        {"GesIntMd grafico", [] { return ConSaldo([](GesIntMd *w) { w->ApriGrafico(); }); }},
        // The remittance management's edit panel, open on the first movement extracted.
        {"GesDist movimento", [] {
             const RecordCliente cliente = glCliente;  // left as it was, as in ConSaldo
             GesDist *w = GesDist::Carica();
             Mostrata(w);
             const char *periodo[6] = {"01", "01", "1990", "31", "12", "2099"};  // whatever today is
             // The six fields from index 21 take, in order, day, month and year of the start, then
             // of the end.
             for (int i = 0; i < 6; ++i)
                 w->Txt[size_t(21 + i)]->setText(QString::fromLatin1(periodo[i]));
             w->Command1[1]->click();
             QTableView *griglia = w->TDBGrid1;
             // When the extraction finds no row, the window is returned without the edit panel,
             // and this path does not restore glCliente.
             if (!griglia->model() || griglia->model()->rowCount() == 0)
                 return static_cast<QWidget *>(w);
             const QRect cella = griglia->visualRect(griglia->model()->index(0, ElencoDistinte::ColData));
             // A single click selects the date cell of row 0 and its events run before the double
             // click that opens the edit panel.
             QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, cella.center());
             QCoreApplication::processEvents();
             QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, cella.center());
             Mostrata(w);
             glCliente = cliente;
             return static_cast<QWidget *>(w);
         }},
        // Client cards and what they open.
        {"GesCli", [] { auto *w = new GesCli; return SeCaricata(w, w->Carica()); }},
        {"GesCliB", [] { auto *w = new GesCliB; return SeCaricata(w, w->Carica()); }},
        {"GesCliC", [] { auto *w = new GesCliC(nullptr); return SeCaricata(w, w->Carica()); }},
        // The client card on client 1 with the map parameters' panel open over it.
        {"GesCli mappa", [] { return SchedaSuCliente1([](GesCli *w) { w->cmdMappa->click(); }); }},
        // The client card on client 1 with the linked persons' panel open over it.
        {"GesCli collegati", [] { return SchedaSuCliente1([](GesCli *w) { w->cmdAnaColl->click(); }); }},
        // A new linked person of client 1 being entered: the cancel and the type buttons shown.
        {"GesCliC inserimento", [] {
             glCliente = RecordCliente();
             // glCliente is reset before client 1 is read. glCollegato is emptied so the
             // linked-person window starts with no person.
             LeggiCliente(1);
             glCollegato = RecordCollegato();
             auto *w = new GesCliC(nullptr);
             if (!SeCaricata(w, w->Carica()))
                 return static_cast<QWidget *>(nullptr);
             // The Tab is sent straight to the first field rather than through the focus.
             QTest::keyClick(w->Txt[0], Qt::Key_Tab);
             return Mostrata(w);
         }},
        {"GesLocalita", [] { auto *w = new GesLocalita; return SeCaricata(w, w->Carica()); }},
        {"CkDelCli", ConCarica<CkDelCli>},
        {"AggClTab", [] { return ArchivioDiTipi<AggClTab>(QStringLiteral("TabCliAttivita")); }},
        {"AggTipi", [] {
             auto *w = new AggTipi;
             // AggTipi and GesTipi take their table, title and code label through public fields,
             // which must be set before Carica.
             w->plTabNome = QStringLiteral("TipiTelefono");
             w->plTitolo = QStringLiteral("TIPI COMUNICAZIONE TEL./FAX");
             w->plDesCod = QStringLiteral("TIPO");
             w->Carica();
             return SeCaricata(w, w->tabellaAperta());
         }},
        {"GesTipi", [] {
             auto *w = new GesTipi;
             w->plMaxLen = 5;
             w->plTabNome = QStringLiteral("TipiTelefono");
             w->plTitolo = QStringLiteral("     TIPI COMUNICAZIONE TEL./FAX");
             return SeCaricata(w, w->Carica());
         }},
        // Searches and pickers.
        {"ChkCli", Ricerca<ChkCli>},
        {"ChkCliC", Ricerca<ChkCliC>},
        // The linked-person search with a person found: its selection button shown.
        {"ChkCliC elenco", [] {
             QWidget *w = Ricerca<ChkCliC>();
             // Clicking CmdR[2] on the default search is what brings up the found person and its
             // selection button.
             static_cast<ChkCliC *>(w)->CmdR[2]->click();
             return Mostrata(w);
         }},
        {"ListaCli", [] { ListaCli *w = ListaCli::Predefinita(); w->Attiva(); return Mostrata(w); }},
        {"Datario", [] { Datario *w = Datario::Predefinito(); w->Carica(); return Mostrata(w); }},
        {"EleCli", [] { return Mostrata(new EleCli); }},
        {"GesTabel", [] {
             // The table is named before ConCarica builds the window.
             glNomeTabella = QStringLiteral("TabProvincie");
             return ConCarica<GesTabel>();
         }},
        // Movements.
        {"ChkMov", ConFormLoad<ChkMov>},
        {"GesCaus", [] { auto *w = new GesCaus; return SeCaricata(w, w->Form_Load()); }},
        // The causal's detail panel in place of the list.
        {"GesCaus dati", [] {
             auto *w = new GesCaus;
             if (!SeCaricata(w, w->Form_Load()))
                 return static_cast<QWidget *>(nullptr);
             w->MostraPannello(1);
             return Mostrata(w);
         }},
        {"NewMovim", ConFormLoad<NewMovim>},
        {"GesMovim", [] { auto *w = new GesMovim; return SeCaricata(w, w->Form_Load()); }},
        // Products.
        {"GesProd", ConCarica<GesProd>},
        {"RicProd", ConCarica<RicProd>},
        {"AggProd", ConCarica<AggProd>},
        // The bulk editor's column chooser laid over its grid.
        {"AggProd colonne", [] {
             // ConCarica returns QWidget*, so a cast back is needed to reach cmdParam. The cast
             // holds because ConCarica<AggProd> builds an AggProd and never returns null for it.
             auto *w = static_cast<AggProd *>(ConCarica<AggProd>());
             w->cmdParam->click();
             return Mostrata(w);
         }},
        {"GesCategorie", ConCarica<GesCategorie>},
        {"AggCateg", [] { return ArchivioDiTipi<AggCateg>(QStringLiteral("TabCategorie")); }},
        {"AggNazioni", [] { return ArchivioDiTipi<AggNazioni>(QStringLiteral("TabNazioni")); }},
        {"AggGruppi", [] {
             auto *w = new AggGruppi;
             // The group is given as text, set before Carica; success is again judged by
             // tabellaAperta.
             w->plQualeGruppo = QStringLiteral("1");
             w->Carica();
             return SeCaricata(w, w->tabellaAperta());
         }},
        {"GesTabX", [] {
             auto *w = new GesTabX;
             w->setPlTipo(QStringLiteral("GRUP"));
             w->Carica();
             return Mostrata(w);
         }},
        {"GesGruppi", [] {
             glNomeTabella = QStringLiteral("TabGruppi");
             return ConCarica<GesGruppi>();
         }},
        {"GesCatalogo", [] {
             auto *w = new GesCatalogo;
             // The catalogue opens on product code P1; a false Carica drops the window through
             // SeCaricata.
             w->plCodice = QStringLiteral("P1");
             return SeCaricata(w, w->Carica());
         }},
        {"VValute", [] {
             auto *w = new VValute;
             // The currency code is set before Carica, and the window is shown whatever Carica
             // did.
             w->plCod = QStringLiteral("EUR");
             w->Carica();
             return Mostrata(w);
         }},
        {"EspMovDt", ConCarica<EspMovDt>},
        {"GesCambi", ConCarica<GesCambi>},
        // Visits.
        {"GesVisit", ConFormLoad<GesVisit>},
        // Client 1's visit taken from the list into the panel: the panel's exit and the delete.
        {"GesVisit visita", [] {
             // glCliente is set to client 1 before the visits window loads and is left set
             // afterwards.
             glCliente = RecordCliente();
             glCliente.CliCodice = 1;
             auto *w = static_cast<GesVisit *>(ConFormLoad<GesVisit>());
             // Row 0 of the list is taken into the panel; in the prepared base that row is client
             // 1's visit from PreparaBaseFinestre.
             w->PrendiVisita(0);
             return Mostrata(w);
         }},
        {"InsAssis", ConFormLoad<InsAssis>},
        {"InsAzion", ConFormLoad<InsAzion>},
        {"AggAzion", [] { return ArchivioDiTipi<AggAzion>(QStringLiteral("TabAzioni")); }},
        {"GesTeam", [] { auto *w = new GesTeam; return SeCaricata(w, w->Form_Load()); }},
        {"Abbinamenti", [] { auto *w = new Abbinamenti; return SeCaricata(w, w->Form_Load()); }},
        // Support.
        {"InviaHelp", [] {
             auto *w = new InviaHelp;
             w->plNote = QStringLiteral("Richiesta assistenza");
             w->plFreeText = true;
             // The note and the free-text flag are set before Form_Load.
             w->Form_Load();
             return Mostrata(w);
         }},
        {"InfNyral", [] { return Mostrata(new InfNyral); }},
        {"Aggiorna", [] { return Mostrata(new Aggiorna); }},
    };
}

} // namespace

// Writes through glDbOperativo and glDbVisite, so a BaseDiProva must have the databases open. No
// Execute result is checked, so a failed insert shows up only as a window with less in it.
void PreparaBaseFinestre()
{
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (1, 'ROSSI MARIO')"));
    glDbOperativo->Execute(
        QStringLiteral("INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc) VALUES (1, 1, 'ROSSI ANNA')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCategorie (Codice, Tipo) VALUES ('FONDI', 'N')"));
    // One remittance movement of client 1, for the management's edit panel.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Societa (SocNome) VALUES ('ALFA')"));
    glDbOperativo->Execute(
        QStringLiteral("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('001', 'VERSAMENTO', '+')"));
    // The remittance refers by value to the company ALFA, the causal 001 and client 1, which are
    // inserted before it.
    glDbOperativo->Execute(
        QStringLiteral("INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstDitta, dstCliente, dstCausale, dstMoneta,"
                       " dstImporto, dstAssegno, dstBanca, dstSpeseUT, dstCodP0, dstCodP1, dstCodP2, dstCodP3, dstCodP4,"
                       " dstChiusa) VALUES (1, '0', 46000, 'ALFA', 1, '001', 'EUR', 100, ' ', ' ', 0, 'A', ' ', ' ', ' ',"
                       " ' ', ' ')"));
    // The visit and the action code go into the visits database, not the operating one.
    glDbVisite->Execute(QStringLiteral("INSERT INTO VisiteN (VsCliente, VsData) VALUES (1, 46000)"));
    glDbVisite->Execute(
        QStringLiteral("INSERT INTO TabAzioni (TbaCodice, TbaDescrizione, TbaColore) VALUES ('VIS', 'VISITA', 0)"));
    // Two entries in the EMAIL section of glFileIni, written after the database rows.
    ini::Scrivi(glFileIni, QStringLiteral("EMAIL"), QStringLiteral("SERVER"), QStringLiteral("127.0.0.1"));
    ini::Scrivi(glFileIni, QStringLiteral("EMAIL"), QStringLiteral("UTENTE"), QStringLiteral("studio"));
}

const std::vector<FinestraDiProva> &OgniFinestra()
{
    // Built on the first call and kept for the whole program; each builder runs only when a test
    // calls it.
    static const std::vector<FinestraDiProva> elenco = Elenco();
    return elenco;
}

void ChiudiFinestraDiProva(QWidget *finestra)
{
    // Held in a QPointer because closing the window, or ScaricaForm, may delete it. The final
    // delete then acts only if the window still exists, since data() is null once it is gone.
    QPointer<QWidget> w(finestra);
    if (w)
        w->close();
    // Every form still loaded is unloaded, including any the tested window opened over itself.
    for (QWidget *caricata : FormsCaricati())
        ScaricaForm(caricata);
    // Deferred deletions run now, so the next window starts without leftovers of this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete w.data();
}
