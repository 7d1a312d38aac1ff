// The remittance entry window's field checks, their messages, the actions after a field is left,
// the lookups of its fields and the calendar of its date.
#include "remittances/InsDist.h"

#include "data/ClienteCorrente.h"
#include "data/ModuloStampa.h"
#include "dialogs/GesTabel.h"
#include "dialogs/ListaCli.h"
#include "platform/KeyCodes.h"
#include "remittances/ControlliDistinta.h"
#include "remittances/SchedaDistinta.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// ---------------------------------------------------------------------------------------------
// Checks

void InsDist::PredefinitoCampo(int index)
{
    // A currency left empty is filled with glMonetaBase.
    if (index == 17 && distinta::CampoVuoto(Txt[17]))
        ScriviCampo(17, glMonetaBase);
}

// Reads the date text cached by ControllaCampo or Calendario, not the three fields themselves.
bool InsDist::DataValida(QDate *data) const
{
    return distinta::DataDaTesto(dataTesto, data);
}

void InsDist::ControllaCampo(int index)
{
    // dataTesto is rebuilt on every check, so the date and currency checks always use the day,
    // month and year on screen.
    dataTesto = distinta::TestoData(Txt[1], Txt[2], Txt[3]);
    // glEsito is set to the field's number before each check; an early return leaves that number
    // as the error, which TestoErrore turns into a message and CampoDiRitorno into the field to go
    // back to.
    glEsito = 0;
    const QString testo = Txt[size_t(index)]->text().trimmed();
    switch (index) {
    case 1:
    case 2: {
        glEsito = index;
        const int n = distinta::NumeroIniziale(testo);
        // Only the leading number is tested: 1–31 for the day and 1–12 for the month, so a month
        // of "13" fails with code 2; whether the day fits the month is left to the year check.
        if (n < 1 || n > (index == 1 ? 31 : 12))
            return;
        break;
    }
    case 3: {
        glEsito = 3;
        QDate data;
        if (!DataValida(&data))
            return;
        // Not confirmed: the date is wrong, the day gets the focus back.
        if (!distinta::DataConfermata(data))
            return;
        break;
    }
    case 4:
        ControllaCliente();
        return;
    case 5:
        ControllaNome();
        return;
    case 6: {
        glEsito = 6;
        // The previous value is restored rather than false, so a check run while the card is
        // already busy stays busy.
        const bool prima = occupato;
        occupato = true;  // the padded code fills the field: it must not move on
        const bool valida = distinta::CausaleValida(Txt[6], CauDes, controlloFinale);
        occupato = prima;
        if (!valida)
            return;
        break;
    }
    case 17: {
        glEsito = 17;
        const bool prima = occupato;
        occupato = true;
        const bool valida = distinta::MonetaValida(Txt[17], distinta::GiornoDellaData(dataTesto));
        occupato = prima;
        if (!valida)
            return;
        break;
    }
    case 18:
        // The amount is required only on the final check; an amount of 0 then fails with code 18.
        if (controlloFinale) {
            glEsito = 18;
            if (distinta::Importo(Txt[18], Txt[17]) == 0)
                return;
        }
        break;
    default:
        // A code longer than the 14 characters of the field would lose its pending mark.
        if (index >= 7 && index <= 16) {
            glEsito = index;
            if (!distinta::CodiceAmmesso(Txt[size_t(index)]))
                return;
        }
        break;
    }
    // Reached only when the check passed; the client and name checks set glEsito themselves.
    glEsito = 0;
}

// A numeric code reads the client and writes its name; an empty or non-numeric code passes with
// CliCodice at 0 unless this is the final check.
void InsDist::ControllaCliente()
{
    glEsito = 4;
    glCliente.CliCodice = 0;
    const QString testo = Txt[4]->text().trimmed();
    // For example "12" is read as client 12, while a code such as "12a" gets no client and fails.
    if (distinta::NumeroIniziale(testo) > 0 || (testo.toLongLong() > 0)) {
        glRicercaInCorso = true;
        bool ok = false;
        const qint32 codice = testo.toInt(&ok);
        if (!ok)
            return;  // digits mixed with letters: no such client
        LeggiCliente(codice);
        if (glCliente.CliCodice == 0)
            return;
        ScriviCampo(5, glCliente.CliRagsoc.testo().trimmed());
        // Left with Enter or Down (not checked by the add button): the name is passed over.
        if (ultimoTasto == vbKey::Down && !controlloFinale) {
            setSkipFlag(true);
            campoCorrente = 6;
            Txt[6]->setFocus();
        }
    } else if (controlloFinale) {
        return;  // no client: a movement needs one
    }
    glEsito = 0;
}

// An empty name passes. With a single match, the code and name are written from glCliente; with
// more than one, the client list is shown below the name field.
void InsDist::ControllaNome()
{
    glEsito = 5;
    glCliente.CliCodice = 0;
    const QString nome = Txt[5]->text().trimmed();
    if (!nome.isEmpty()) {
        glListaClientiAttiva = false;
        ListaCli *lista = ListaCli::Predefinita();
        lista->chkClose->setChecked(false);
        const int trovati = lista->CercaNomi(nome);
        if (trovati == 0)
            return;
        if (trovati > 1) {
            setSkipFlag(true);
            const GeometriaForm g = LeggiGeometria(this);
            lista->plPosX = g.left;
            // The list's top is the window's top plus the bottom of the name field, converted from
            // pixels to twips, plus 360 twips.
            lista->plPosY = g.top + qint32((Txt[5]->y() + Txt[5]->height()) * TwipsPerPixelY()) + 360;
            lista->Mostra(this);
            if (glCliente.CliCodice <= 0) {
                // Nothing chosen: back to the name, the field passed over left unchecked.
                ScriviCampo(4, QString());
                glRicercaInCorso = true;
                Txt[5]->setFocus();
                glEsito = 0;
                return;
            }
            LeggiCliente(glCliente.CliCodice);
        }
        ScriviCampo(4, QString::number(glCliente.CliCodice));
        ScriviCampo(5, glCliente.CliRagsoc.testo().trimmed());
    }
    glEsito = 0;
}

QString InsDist::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("GIORNO ERRATO");
    case 2: return QStringLiteral("MESE ERRATO");
    case 3: return QStringLiteral("DATA MOVIMENTO ERRATA");
    case 4:
    case 5: return QStringLiteral("CLIENTE NON CODIFICATO");
    case 6: return QStringLiteral("CAUSALE NON CODIFICATA");
    case 17: return QStringLiteral("MONETA NON CODIFICATA");
    case 18: return QStringLiteral("IMPORTO NON INDICATO");
    default:
        // All ten code fields share the same message.
        if (codice >= 7 && codice <= 16)
            return distinta::TestoCodiceTroppoLungo();
        return {};
    }
}

// A wrong year sends the focus back to the day (code 3 to field 1); every other error returns to
// its own field.
int InsDist::CampoDiRitorno(int codice) const { return codice == 3 ? 1 : codice; }

void InsDist::DopoControllo(int index)
{
    // The add button is shown only with a client, a causal and at least one of the ten codes
    // filled.
    bool codici = false;
    for (int i = 7; i <= 16; ++i)
        codici = codici || !distinta::CampoVuoto(Txt[size_t(i)]);
    Command1[1]->setVisible(!distinta::CampoVuoto(Txt[4]) && !distinta::CampoVuoto(Txt[6]) && codici);

    const bool giu = ultimoTasto == vbKey::Down;
    // Down on an empty product code jumps to the next filled, enabled code in the row, otherwise
    // to the first giro code: leaving an empty 8 with 9 and 10 empty lands on 12.
    if (index >= 7 && index <= 11) {
        if (distinta::CampoVuoto(Txt[size_t(index)]) && giu) {
            int destinazione = 12;
            for (int i = index + 1; i <= 11; ++i)
                if (!distinta::CampoVuoto(Txt[size_t(i)]) && Txt[size_t(i)]->isEnabled()) {
                    destinazione = i;
                    break;
                }
            setSkipFlag(true);
            glRicercaInCorso = true;
            campoCorrente = destinazione;
            Txt[size_t(destinazione)]->setFocus();
        }
        return;
    }
    // In the giro row, the jump stops at a code that is filled, or whose product code above it (i
    // - 5) is: leaving an empty 12 while 8 is filled lands on 13; otherwise it goes to the
    // currency, 17.
    if (index >= 12 && index <= 16) {
        if (distinta::CampoVuoto(Txt[size_t(index)]) && giu) {
            int destinazione = 17;
            for (int i = index + 1; i <= 16; ++i)
                if ((!distinta::CampoVuoto(Txt[size_t(i)]) || !distinta::CampoVuoto(Txt[size_t(i - 5)])) &&
                    Txt[size_t(i)]->isEnabled()) {
                    destinazione = i;
                    break;
                }
            setSkipFlag(true);
            glRicercaInCorso = true;
            campoCorrente = destinazione;
            Txt[size_t(destinazione)]->setFocus();
        }
        return;
    }
    // The amount and the expenses are rewritten in their display format once the field is left.
    if (index == 18)
        ScriviCampo(18, distinta::ImportoMostrato(Txt[18], Txt[17]));
    else if (index == 20)
        ScriviCampo(20, FormattaImporto(glCodiceEuro, distinta::Spese(Txt[20]), QStringLiteral("0")));
}

// ---------------------------------------------------------------------------------------------
// Lookups

void InsDist::Ricerca(int index)
{
    // A client chosen from the lookup moves the focus straight to the causal.
    if (index == 4) {
        if (distinta::ScegliCliente(this, Txt[4], Txt[5]))
            Txt[6]->setFocus();
    } else if (index == 6) {
        // glCodiceScelto is cleared first, so a causal lookup closed without a choice leaves the
        // field as it was.
        glCodiceScelto.clear();
        glNomeTabella = QStringLiteral("DistCausali");
        GesTabel::Esegui(this);
        if (!glCodiceScelto.trimmed().isEmpty())
            Txt[6]->setText(glCodiceScelto.trimmed());
    } else if (index >= 7 && index <= 16) {
        RicercaProdotto(this, Txt[size_t(index)]->text(), 0, 0);
        if (!glCodiceScelto.trimmed().isEmpty())
            distinta::ScriviCodiceScelto(Txt[size_t(index)], glCodiceScelto.trimmed());
    } else if (index == 17) {
        distinta::ScegliMoneta(this, Txt[17], distinta::GiornoDellaData(dataTesto));
    }
}

// ---------------------------------------------------------------------------------------------
// Side controls

void InsDist::Calendario()
{
    // The date on screen is handed to the calendar as its starting point.
    dataTesto = distinta::TestoData(Txt[1], Txt[2], Txt[3]);
    const std::optional<QDate> scelta = distinta::DataDalCalendario(this, cmdData, dataTesto);
    if (!scelta)
        return;  // the card keeps its date
    // occupato is held while the three date fields are rewritten with the chosen date.
    occupato = true;
    Txt[1]->setText(GiornoDueCifre(*scelta));
    Txt[2]->setText(MeseDueCifre(*scelta));
    Txt[3]->setText(AnnoQuattroCifre(*scelta));
    occupato = false;
}
