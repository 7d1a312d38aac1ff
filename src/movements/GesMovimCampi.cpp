// The movement window's field checks, their messages and the lookups of its fields.
#include "movements/GesMovim.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/Cambi.h"
#include "data/ModuloStampa.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "dialogs/GesTabel.h"
#include "platform/MsgBox.h"
#include "products/GesCambi.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// 20/12/1962: no movement is dated before it.
constexpr qint32 kPrimoGiornoMovimento = 23000;
// Days back beyond which a date is asked about.
constexpr qint32 kGiorniVecchi = 180;

// Window titles are kNomeEseguibile followed by a suffix; TitoloErrore appends the error number to
// " -ERRORE N. ", so error 4 reads "<name> -ERRORE N. 4".
QString TitoloMovim(const char *suffisso) { return kNomeEseguibile + QLatin1String(suffisso); }

} // namespace

bool GesMovim::ProdottoInElenco() const
{
    // The product code of field 4 followed by "|" is searched in glVitariv and glOblbank joined,
    // so both hold "|"-ended codes; a match lets ControllaData accept dates up to GiorniPolizze
    // days ahead instead of GiorniFondi.
    return (glVitariv + glOblbank).contains(Campo(4) + QLatin1Char('|'));
}

void GesMovim::ControllaCampo(int index)
{
    // A check the database could not finish is no verdict on the field.
    if (!SenzaErrori([this, index] { ControllaCampoMovimento(index); }))
        glEsito = 0;
}

void GesMovim::ControllaCampoMovimento(int index)
{
    // Brings DataVista up to date from fields 7 to 9 before any case reads it.
    GiornoDataVista();
    // Each case sets glEsito to its own field number before any early return, so a return reports
    // that number as the error, whose text TestoErrore gives; reaching the end clears it.
    glEsito = 0;
    switch (index) {
    case 1: {
        // An empty code becomes "0"; below 1 means a new movement (mode 1) with the Extra tick set
        // and the ANNULLA button shown.
        glEsito = 1;
        if (Campo(1).isEmpty())
            ScriviCampo(1, QStringLiteral("0"));
        const qint32 codice = qint32(TestoInDouble(Campo(1)));
        if (codice < 1) {
            ModoMovimento = 1;
            Check1->setChecked(true);
            CmdI[2]->setVisible(true);
        } else {
            dao::Recordset &mov = *glRsMovimenti;
            mov.SetIndex(QStringLiteral("primaria"));
            mov.Seek(QStringLiteral("="), codice);
            // An unknown code returns with error 1; a found one is loaded in mode 2 and field 1 is
            // locked.
            if (mov.NoMatch())
                return;
            ModoMovimento = 2;
            CaricaMovimento();
            Txt[1]->setEnabled(false);
        }
        break;
    }
    case 2:
        glMandatoScelto.clear();
        if (!Campo(2).isEmpty()) {
            ListaMandatiCliente();
            // No mandate gives error 2; several holders open the list so the user picks one; a
            // single holder is taken at once and focus goes to the product, or to the client when
            // the product is locked.
            if (NumeroIntestatari == 0) {
                glEsito = 2;
                return;
            }
            if (NumeroIntestatari > 1) {
                MostraLista();
                SpostaFuoco(0, Lista);
            } else {
                RigaIntestatari = Lista->item(0)->text();
                LbCcli->setText(QString::number(glCliente.CliCodice));
                LeggiProdottoMandato();
                SpostaFuoco(Txt[4]->isEnabled() ? 4 : 3);
            }
        }
        break;
    case 3:
        glEsito = 3;
        // Only a client not yet resolved (LbCcli shows 0) is looked up; a typed name searches
        // closed mandates too (AncheChiusi = 1).
        if (qint32(TestoInDouble(LbCcli->text())) == 0) {
            glCliente.CliCodice = 0;
            if (!Campo(3).isEmpty())
                ListaClientiMandato(1);
            // With a mandate typed, anything but exactly one holder fails with error 3; otherwise
            // the first line, or an empty one when the list is empty, is read back.
            if (!Campo(2).isEmpty() && NumeroIntestatari != 1)
                return;
            const QString riga = Lista->count() > 0 ? Lista->item(0)->text() : QString();
            LeggiRigaIntestatari(riga);
            ScriviCampo(3, glCliente.CliRagsoc.trimmed());
            LbCcli->setText(QString::number(glCliente.CliCodice));
        }
        break;
    case 4:
        glEsito = 4;
        if (!Campo(4).isEmpty()) {
            // The product is padded to 4 digits ("12" becomes "0012"); LeggiProdotto returning
            // true means no such product, error 4.
            ScriviCampo(4, RiempiZeri(Campo(4), 4));
            if (LeggiProdotto(Campo(4)))
                return;
            LeggiTipoProdotto();
        }
        break;
    case 5:
        glEsito = 5;
        if (!Campo(5).isEmpty()) {
            ScriviCampo(5, RiempiZeri(Campo(5), 3));
            glNomeTabella = QStringLiteral("TabCausali");
            CercaInTabella(Campo(5), 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
            // A table state of 3 or more counts as not found; the table is closed on both paths.
            if (glStatoTabellaComune >= 3) {
                ChiudiTabellaComune();
                return;
            }
            CauDes->setText(glDescrizioneTrovata);
            // Only the first character of Segno is kept, " " being the fallback ValoreTesto is
            // given.
            SegnoCausale = ValoreTesto(glRsTabellaComune->Fields("Segno").Value(), QStringLiteral(" ")).left(1);
            ChiudiTabellaComune();
        }
        break;
    case 6:
        glEsito = 6;
        if (Campo(6).isEmpty()) {
            ModDes->clear();
        } else {
            ScriviCampo(6, RiempiZeri(Campo(6), 2));
            glNomeTabella = QStringLiteral("TabModalita");
            CercaInTabella(Campo(6), 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
            // The state is read before ChiudiTabellaComune; an empty modality is allowed and just
            // clears its description.
            const bool trovato = glStatoTabellaComune < 3;
            ChiudiTabellaComune();
            if (!trovato)
                return;
            ModDes->setText(glDescrizioneTrovata);
        }
        break;
    case 7:
    case 8: {
        glEsito = index;
        const int valore = int(TestoInDouble(Campo(index)));
        // Day and month are checked alone, so 31 in month 4 passes here and falls to field 9,
        // which checks the whole date.
        if (valore < 1 || valore > (index == 7 ? 31 : 12))
            return;
        break;
    }
    case 9:
        // ControllaData manages glEsito itself, so this returns before the final clear.
        ControllaData();
        return;
    case 10:
        glEsito = 10;
        // The amount's currency defaults to glCodiceEuro; one with no rate at the movement date
        // fails with error 10.
        if (Campo(10).isEmpty())
            ScriviCampo(10, glCodiceEuro);
        if (CambioAllaData(Campo(10), 1) == 0)
            return;
        break;
    case 11:
        glEsito = 11;
        if (Campo(11).isEmpty())
            return;
        break;
    case 14:
        glEsito = 14;
        if (Campo(14).isEmpty()) {
            ScriviCampo(14, glCodiceEuro);
            ScriviCampo(15, QStringLiteral("1"));
        } else {
            if (MonetaNonCodificata(Campo(14)) == 1)
                return;
            // The rate is fetched again unless field 15 already holds one and the currency is the
            // one the field had on entry, so a rate typed by hand survives; with no rate it
            // becomes "1".
            if (!(!Campo(15).isEmpty() && Campo(14) == glValorePrecedente)) {
                const double cambio = CambioAllaData(Campo(14), 0);
                ScriviCampo(15, cambio != 0 ? FormattaFisso(cambio, 6) : QStringLiteral("1"));
            }
        }
        break;
    default:
        break;
    }
    glEsito = 0;
}

// Field 9: the whole date, its range and the questions about a date in the future or far back.
void GesMovim::ControllaData()
{
    glEsito = 9;
    const QDate data = TestoInData(ComponiData());
    if (!data.isValid())
        return;
    // Example: with today as day N, a product in the list accepts up to N + 30 and rejects N + 31;
    // otherwise only N + 3 is accepted.
    const qint32 limite = ProdottoInElenco() ? GiorniPolizze : GiorniFondi;
    const qint32 giorno = qint32(dao::dayNumber(data));
    const qint32 oggi = qint32(dao::dayNumber(TestoInData(glDataOggi)));
    if (giorno < kPrimoGiornoMovimento || giorno > oggi + limite)
        return;
    bool chiesto = false;
    // A date cannot be both ahead of today and over 180 days back, so at most one question is
    // asked.
    if (giorno > oggi) {
        glRisposta = MsgBox(QStringLiteral("DATA OLTRE L'ODIERNA: CONFERMI?"), vb::YesNo + vb::Question + vb::DefaultButton1,
                            TitoloMovim(" -DATA FUTURA"));
        chiesto = true;
    }
    if (oggi - giorno > kGiorniVecchi) {
        glRisposta = MsgBox(QStringLiteral("DATA DI OLTRE 6 MESI: CONFERMI?"), vb::YesNo + vb::Question + vb::DefaultButton1,
                            TitoloMovim(" -DATA VECCHIA"));
        chiesto = true;
    }
    // Either answer passes the check; "No" only sends the focus back to the day.
    glEsito = 0;
    if (chiesto)
        SpostaFuoco(glRisposta == vb::Yes ? CampoDopoData() : 7);
}

int GesMovim::CampoDopoData() const
{
    // Field 11 only when the currency already holds a code and the amount can take the focus.
    return !Campo(10).isEmpty() && CampoUsabile(Txt[11]) ? 11 : 10;
}

QString GesMovim::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("MOVIMENTO INESISTENTE");
    case 2: return QStringLiteral("MANDATO INESISTENTE!\nCrearlo con la 'Gestione Mandati'");
    case 3: return QStringLiteral("CLIENTE NON ABBINATO AL MANDATO");
    case 4: return QStringLiteral("PRODOTTO NON CODIFICATO");
    case 5: return QStringLiteral("CAUSALE NON CODIFICATA");
    case 6: return QStringLiteral("MODALITA' NON CODIFICATA");
    case 7: return QStringLiteral("GIORNO ERRATO");
    case 8: return QStringLiteral("MESE ERRATO");
    case 9: return QStringLiteral("DATA MOVIMENTO ERRATA");
    case 10: return QStringLiteral("MONETA DELL'IMPORTO ERRATA O SENZA CAMBIO");
    case 11: return QStringLiteral("INDICARE L'IMPORTO");
    case 14: return QStringLiteral("MONETA DELL'INDICE ERRATA O SENZA CAMBIO");
    // Fields 12, 13 and 15 have no check of their own, hence no text.
    default: return {};
    }
}

// A wrong whole date sends the user back to the day; every other error stays on its own field.
int GesMovim::CampoDiRitorno(int codice) const { return codice == 9 ? 7 : codice; }

QString GesMovim::TitoloErrore(int codice) const { return TitoloMovim(" -ERRORE N. ") + QString::number(codice); }

quint8 GesMovim::MonetaNonCodificata(const QString &Moneta)
{
    // The euro is never looked up; any other code is 1 (not coded) when TabNazioni has no row for
    // it.
    if (Moneta == glCodiceEuro)
        return 0;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT CODICE, TipoNaz FROM TabNazioni WHERE CODICE = ?"), dao::dbOpenSnapshot, {Moneta});
    const bool trovata = !rs->Eof();
    rs->Close();
    return trovata ? 0 : 1;
}

void GesMovim::DopoControllo(int index)
{
    SenzaErrori([this, index] { DopoControlloMovimento(index); });
}

void GesMovim::DopoControlloMovimento(int index)
{
    // Units are recomputed only when the value changed since the field was entered, and only for
    // the product or fields 7 onward.
    if (Campo(index) != glValorePrecedente && (index == 4 || index >= 7))
        CalcolaQuote();
    if (index >= 11 && index <= 13)
        ScriviCampo(index, FormattaImporto(Campo(10), ImportoCampo(index), QStringLiteral("0")));
}

// ---------------------------------------------------------------------------------------------
// Lookups

void GesMovim::Ricerca(int index)
{
    // A field the window has locked (the code of a loaded movement, the mandate and client of one
    // opened from a list) takes nothing from a lookup: the buttons would act on a value the
    // window does not show.
    if (!Txt[size_t(index)]->isEnabled())
        return;
    SenzaErrori([this, index] { RicercaMovimento(index); });
}

void GesMovim::RicercaMovimento(int index)
{
    // The movement date's day number is the date the currency and rate lookups work at.
    const qint32 giorno = GiornoDataVista();
    // After a lookup window the field has the focus again without having left it: its check runs
    // when it is left, as for a typed code, so the lookup must not count as still running then.
    const auto scelta = [this](int campo) {
        // A blank choice leaves the field as it was.
        if (!glCodiceScelto.trimmed().isEmpty())
            Txt[size_t(campo)]->setText(glCodiceScelto);
        // Queued, the reset runs only after the current event has been handled, when the focus is
        // back in the field.
        QMetaObject::invokeMethod(this, [] { glRicercaInCorso = false; }, Qt::QueuedConnection);
    };
    switch (index) {
    case 1:
        if (ricercheInstallate().movimenti) {
            ricercheInstallate().movimenti(this);
            if (glCodiceMovimento >= 1) {
                Txt[1]->setText(QString::number(glCodiceMovimento));
                // Enter moves on, and leaving the field loads the movement: the lookup must not
                // count as still running by then.
                QMetaObject::invokeMethod(this, [] { glRicercaInCorso = false; }, Qt::QueuedConnection);
                // The posted Return makes the chosen code go through field 1's check as a typed
                // one would.
                QCoreApplication::postEvent(Txt[1], new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                                                  QStringLiteral("\r")));
            }
        }
        break;
    case 2:
        ListaMandatiCliente();
        // The list opens only when at least one line was found.
        if (NumeroIntestatari >= 1) {
            MostraLista();
            Lista->setFocus();
        }
        break;
    case 3:
        ListaClientiMandato(1);
        if (NumeroIntestatari >= 1) {
            MostraLista();
            Lista->setFocus();
        }
        break;
    case 4:
        RicercaProdotto(this, Txt[4]->text(), 0, 0);
        scelta(4);
        break;
    case 5:
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        // The causal lookup runs only once installed with ImpostaRicerche.
        glFormChiamante = this;
        if (ricercheInstallate().causali) {
            ricercheInstallate().causali(this);
            scelta(5);
        }
        break;
    case 6:
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        glNomeTabella = QStringLiteral("TabModalita");
        GesTabel::Esegui(this);
        scelta(6);
        break;
    case 10:
    case 14:
        // Both currency fields use the same currency lookup at the movement date.
        GesCambi::RicercaValuta(this, giorno, true);
        scelta(index);
        break;
    case 15: {
        const double cambio = LeggiCambio(Campo(14), giorno);
        // Only a positive rate is written; units are recomputed only when its six-decimal text
        // differs from the value on entry, so 1.1 meeting a rate of 1.100000 changes nothing.
        if (cambio > 0) {
            const QString testo = FormattaFisso(cambio, 6);
            Txt[15]->setText(testo);
            if (testo != FormattaFisso(TestoInDouble(glValorePrecedente), 6))
                CalcolaQuote();
            EvidenziaCampo(Txt[15]);
        }
        break;
    }
    default:
        break;
    }
}
