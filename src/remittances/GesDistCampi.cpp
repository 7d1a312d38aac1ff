// The remittance management window's field checks, their messages and the lookups of its fields,
// and the date boxes' calendar and arrows.
#include "remittances/GesDist.h"

#include "data/ClienteCorrente.h"
#include "dialogs/GesTabel.h"
#include "products/GesProd.h"
#include "remittances/ControlliDistinta.h"
#include "remittances/SchedaDistinta.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QLineEdit>
#include <QPushButton>

using namespace distinta;

// ---------------------------------------------------------------------------------------------
// Checks and lookups

// Whatever field is entered: a main record rebuilt from its giro record comes without currency.
void GesDist::PredefinitoCampo(int)
{
    if (CampoVuoto(Txt[17]))
        ScriviCampo(17, glMonetaBase);
}

// Moves the focus from inside a check: the field passed over on the way is neither selected nor
// checked.
void GesDist::vaiA(int campo, QWidget *controllo)
{
    // Called while a check is still running, so the focus move is flagged both as a skip and as a
    // search in progress. A campo of 0 leaves campoCorrente unchanged, which is how the client
    // filter sends the focus to the ESTRAI button instead of to a field.
    setSkipFlag(true);
    glRicercaInCorso = true;
    if (campo > 0)
        campoCorrente = campo;
    (controllo ? controllo : Txt[size_t(campo)])->setFocus();
}

void GesDist::ControllaCampo(int index)
{
    // All three date texts are rebuilt on every check, whichever field is checked, so the period
    // that Stampa reads and the edit date used by the currency check follow the boxes as they
    // stand now.
    dataIniziale_ = TestoData(Txt[21], Txt[22], Txt[23]);
    dataFinale_ = TestoData(Txt[24], Txt[25], Txt[26]);
    dataModifica_ = TestoData(Txt[1], Txt[2], Txt[3]);
    // glEsito starts as the field index, which is also the code TestoErrore turns into a message.
    // Only a passing field reaches the reset to 0 at the end; every early return leaves the field
    // failing.
    glEsito = index;
    const QString testo = Txt[size_t(index)]->text().trimmed();
    // The leading number of the text is what gets tested, e.g. a day typed as "07" gives 7 and
    // passes the 1 to 31 range.
    const int n = NumeroIniziale(testo) & 0xFF;
    switch (index) {
    case 1: case 24:
        if (n < 1 || n > 31)
            return;
        break;
    case 2: case 25:
        if (n < 1 || n > 12)
            return;
        break;
    // The first date's day and month may be 0, while the last date's must be at least 1. For 23
    // and 26, a date whose three boxes are all empty ("//") is accepted.
    case 21:
        if (n > 31)
            return;
        break;
    case 22:
        if (n > 12)
            return;
        break;
    // If the edit date does not parse, the check fails. If it parses but DataConfermata refuses
    // it, the focus goes back to the day, yet the check still passes.
    case 3: {
        QDate data;
        if (!DataDaTesto(dataModifica_, &data))
            return;
        if (!DataConfermata(data))
            vaiA(1);
        break;
    }
    case 23: case 26: {
        const QString t = index == 23 ? dataIniziale_ : dataFinale_;
        if (t != QLatin1String("//") && !DataDaTesto(t))
            return;
        break;
    }
    // The client checks set glEsito themselves, so they return instead of breaking to the reset.
    case 4: case 27:
        ControllaCliente(index);
        return;
    case 5: case 28:
        ControllaNome(index);
        return;
    case 6:
        if (!CausaleValida(Txt[6], CauDes, controlloFinale))
            return;
        break;
    case 17:
        if (!MonetaValida(Txt[17], GiornoDellaData(dataModifica_)))
            return;
        break;
    default:
        // Fields 7 to 10 and 12 to 15 are the four code slots of the records with prg "0" and prg
        // "1"; field 11 is not checked here.
        if (((index >= 7 && index <= 10) || (index >= 12 && index <= 15)) && !CodiceAmmesso(Txt[size_t(index)]))
            return;
        break;
    }
    glEsito = 0;
}

void GesDist::ControllaCliente(int campoCodice)
{
    glEsito = campoCodice;
    const bool filtro = campoCodice == 27;
    bool vuoto = false;
    glRicercaInCorso = true;
    // ClienteDaCodice loads glCliente and reports an empty code through vuoto. A lookup that fails
    // leaves glEsito at the field index.
    if (!ClienteDaCodice(Txt[size_t(campoCodice)]->text(), &vuoto))
        return;
    glRicercaInCorso = false;
    if (!vuoto) {
        // The found name goes into the next field (5 or 28). The focus then moves to ESTRAI for
        // the filter, or to the causal field in the panel.
        ScriviCampo(campoCodice + 1, glCliente.CliRagsoc.testo().trimmed());
        if (filtro)
            vaiA(0, Command1[1]);
        else
            vaiA(6);
    } else if (!filtro && controlloFinale) {
        return;  // a movement needs its client
    }
    glEsito = 0;
    // The filter extracts again only when the client differs from the code held in
    // glValorePrecedente, so retyping the same code leaves the list as it is.
    if (filtro && qint64(ValoreNumerico(glValorePrecedente.trimmed()).toDouble()) != glCliente.CliCodice)
        Estrai();
}

void GesDist::ControllaNome(int campoNome)
{
    glEsito = campoNome;
    const bool filtro = campoNome == 28;
    // The filter's code is read before the lookup rewrites field 27, so that only a real change of
    // client starts a new extraction.
    const qint64 vecchio = qint64(ValoreNumerico(Txt[27]->text().trimmed()).toDouble());
    glRicercaInCorso = true;
    const EsitoNome esito = ClienteDaNome(Txt[size_t(campoNome)]->text(), this, Txt[size_t(campoNome)]);
    glRicercaInCorso = false;
    switch (esito) {
    case EsitoNome::Vuoto:
        ScriviCampo(campoNome - 1, QString());
        break;
    case EsitoNome::Nessuno:
        return;
    // A name the user did not pick clears the code in both places. In the panel the check fails
    // and the name field stays focused; in the filter the check passes with no client.
    case EsitoNome::NonScelto:
        ScriviCampo(campoNome - 1, QString());
        if (!filtro) {
            vaiA(campoNome);
            glEsito = campoNome;
            return;
        }
        vaiA(campoNome);
        break;
    case EsitoNome::Trovato:
        ScriviCampo(campoNome - 1, QString::number(glCliente.CliCodice));
        ScriviCampo(campoNome, glCliente.CliRagsoc.testo().trimmed());
        break;
    }
    glEsito = 0;
    if (filtro && vecchio != glCliente.CliCodice)
        Estrai();
}

QString GesDist::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("GIORNO ERRATO");
    case 2: return QStringLiteral("MESE ERRATO");
    case 3: return QStringLiteral("DATA MOVIMENTO ERRATA");
    case 4: case 5: case 27: case 28: return QStringLiteral("CLIENTE NON CODIFICATO");
    case 6: return QStringLiteral("CAUSALE NON CODIFICATA");
    case 17: return QStringLiteral("MONETA NON CODIFICATA");
    case 21: return QStringLiteral("GIORNO INIZIALE ERRATO");
    case 22: return QStringLiteral("MESE INIZIALE ERRATO");
    case 23: return QStringLiteral("DATA MOVIMENTO INIZIALE ERRATA");
    case 24: return QStringLiteral("GIORNO FINALE ERRATO");
    case 25: return QStringLiteral("MESE FINALE ERRATO");
    case 26: return QStringLiteral("DATA MOVIMENTO FINALE ERRATA");
    default:
        if (codice >= 7 && codice <= 15)
            return TestoCodiceTroppoLungo();
        return {};
    }
}

int GesDist::CampoDiRitorno(int codice) const
{
    // A failed year sends the focus back to the day of the same date (3→1, 23→21, 26→24); every
    // other field returns to itself.
    switch (codice) {
    case 3: return 1;
    case 23: return 21;
    case 26: return 24;
    default: return codice;
    }
}

void GesDist::DopoControllo(int index)
{
    // Once field 18 passes, its amount is rewritten in the form ImportoMostrato derives with the
    // currency in field 17.
    if (index == 18)
        ScriviCampo(18, ImportoMostrato(Txt[18], Txt[17]));
}

std::pair<int, int> GesDist::GruppoCampi(int index) const
{
    // There are two field groups: 21 to kCampiGesDist (28) for the list filter, and 1 to 20 for
    // the edit panel.
    return index >= 21 ? std::pair{21, kCampiGesDist} : std::pair{1, 20};
}

void GesDist::Ricerca(int index)
{
    if (index == 4 || index == 27) {
        // The old filter code is kept so that picking the same client again does not start a new
        // extraction.
        const qint64 vecchio = qint64(ValoreNumerico(Txt[27]->text().trimmed()).toDouble());
        if (ScegliCliente(this, Txt[size_t(index)], Txt[size_t(index + 1)])) {
            Txt[size_t(index + 1)]->setFocus();
            if (index == 27 && vecchio != glCliente.CliCodice)
                Estrai();
        }
    } else if (index == 6) {
        // The shared choice is cleared first, so a table window closed without a choice leaves
        // field 6 untouched.
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        glNomeTabella = QStringLiteral("DistCausali");
        GesTabel::Esegui(this);
        if (!glCodiceScelto.trimmed().isEmpty())
            Txt[6]->setText(glCodiceScelto);
    } else if ((index >= 7 && index <= 10) || (index >= 12 && index <= 15)) {
        const QString scelto = GesProd::ApriPerRicerca(this, Txt[size_t(index)]->text()).trimmed();
        if (!scelto.isEmpty())
            ScriviCodiceScelto(Txt[size_t(index)], scelto);
    } else if (index == 17) {
        // The currency choice depends on the movement date, which is rebuilt from fields 1 to 3
        // because it may have changed since the last check.
        dataModifica_ = TestoData(Txt[1], Txt[2], Txt[3]);
        ScegliMoneta(this, Txt[17], GiornoDellaData(dataModifica_));
    }
}

// ---------------------------------------------------------------------------------------------
// Date boxes: the calendar and the arrows

void GesDist::Calendario(int indice)
{
    // While a focus move is still flagged as skipped, the date buttons do nothing.
    if (skipFlag())
        return;
    // Button 0 edits the first date (21 to 23), button 1 the last date (24 to 26), and button 2
    // the edit date (1 to 3).
    const int f = indice == 0 ? 21 : indice == 1 ? 24 : 1;
    const std::optional<QDate> scelta = DataDalCalendario(
        this, cmdData[size_t(indice)], TestoData(Txt[size_t(f)], Txt[size_t(f + 1)], Txt[size_t(f + 2)]), -240, 250);
    if (!scelta)
        return;  // the boxes keep their date
    // The chosen date is written as a two-digit day and month and a four-digit year, e.g. day 5 of
    // month 3 becomes "05" and "03".
    ScriviCampo(f, GiornoDueCifre(*scelta));
    ScriviCampo(f + 1, MeseDueCifre(*scelta));
    ScriviCampo(f + 2, AnnoQuattroCifre(*scelta));
}

void GesDist::ImpostaData(int delta, int giorno)
{
    QDate data;
    // A date that cannot be read starts from the program's today, so an arrow on empty boxes gives
    // today moved by delta.
    if (!DataDaTesto(TestoData(Txt[size_t(giorno)], Txt[size_t(giorno + 1)], Txt[size_t(giorno + 2)]), &data))
        data = OggiDelProgramma();
    // addDays crosses month and year ends, e.g. day 31 of month 12 plus 1 gives day 1 of month 1
    // of the next year.
    data = data.addDays(delta);
    ScriviCampo(giorno, GiornoDueCifre(data));
    ScriviCampo(giorno + 1, MeseDueCifre(data));
    ScriviCampo(giorno + 2, AnnoQuattroCifre(data));
}
