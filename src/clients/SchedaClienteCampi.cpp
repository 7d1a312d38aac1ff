// The client card's field entry: the code field, the keys, the field checks with their messages,
// and the lookups of the fields.
#include "clients/SchedaCliente.h"

#include "clients/CercaPivaCf.h"
#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "data/SubRecord.h"
#include "dialogs/ChkCli.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// ---------------------------------------------------------------------------------------------
// Field entry

void SchedaCliente::LasciaCodice()
{
    // Reads the code typed in field 0. A 0 asks for a new client under the code ProssimoCodice
    // proposes (state 1). Any other code is read from Clienti (state 2): a row found is loaded,
    // and a code with no row becomes a new client under that code if InserireCodiceNuovo agrees. A
    // DAO or runtime error is swallowed and leaves the card as that step left it.
    try {
        AbilitaVisite(false);
        PulisciRecordCliente();
        // Set again only when LeggiCliente finds the row, so Salva takes the card as a new client
        // in every other case.
        clienteCaricato_ = false;
        glCliente.CliCodice = qint32(ValoreNumerico(Testo(0)).toDouble());
        if (glCliente.CliCodice == 0) {
            const qint32 nuovo = ProssimoCodice();
            // With no free code the focus stays on field 0 and state 0 makes Salva return without
            // writing.
            if (nuovo == 0) {
                MsgBox(QStringLiteral("NESSUN CODICE LIBERO PER UN NUOVO CLIENTE"), vb::Exclamation,
                       TitoloScheda(" -CODICE"));
                StatoScheda = 0;
                SpostaFuoco(0, Txt[0]);
                return;
            }
            StatoScheda = 1;
            glCliente.CliCodice = nuovo;
            CmdI[0]->setText(QStringLiteral("&INSERISCI"));
        } else {
            StatoScheda = 2;
            const qint32 digitato = glCliente.CliCodice;
            LeggiCliente(digitato);
            // The read leaves CliCodice at 0 when no row has the typed code.
            if (glCliente.CliCodice == 0) {
                if (!InserireCodiceNuovo()) {
                    // Refused: field 0 is enabled again for another code, and state 0 blocks the
                    // save.
                    StatoScheda = 0;
                    Txt[0]->setEnabled(true);
                    SpostaFuoco(0, Txt[0]);
                    return;
                }
                // The read zeroed the code, so the typed one is put back for the new client.
                glCliente.CliCodice = digitato;
                CmdI[0]->setText(QStringLiteral("&INSERISCI"));
            } else {
                // Only a client read from Clienti enables the visit buttons and lets Salva edit
                // its row in place.
                clienteCaricato_ = true;
                AbilitaVisite(true);
                CmdI[0]->setText(QStringLiteral("&CONFERMA"));
            }
        }
        CaricaScheda();
        // The code is locked once the card is filled; Home therefore goes to field 1.
        Txt[0]->setEnabled(false);
        SpostaFuoco(1);
    } catch (const dao::Error &) {
    } catch (const ErroreRuntime &) {
    }
}

// The "<" seek on the primary index lands on the highest code below LimiteCodice. With a bound of
// 1000 and 998 as the highest below it, 999 is proposed and, being free, returned; with 999
// already the highest, 1000 is proposed and returned only when no client has it.
qint32 SchedaCliente::ProssimoCodice()
{
    dao::Recordset &rs = *glRsClienti;
    rs.SetIndex(kPrimaria);
    rs.Seek(QStringLiteral("<"), LimiteCodice());
    // No code below the bound (an empty table) proposes 1.
    const qint32 codice = rs.NoMatch() ? 1 : qint32(ValoreNumerico(rs.Fields("CliCodice").Value()).toDouble()) + 1;
    rs.Seek(QStringLiteral("="), codice);
    return rs.NoMatch() ? codice : 0;
}

void SchedaCliente::KeyPress(QWidget *control, int &keyAscii)
{
    // While a picker list has the focus its keys are left to it.
    if (ListaAttiva)
        return;
    // Past field 38 are the month boxes: their Enter character is dropped, and KeyDown switches
    // the month's mark.
    if (campoCorrente > kUltimoTesto) {
        if (keyAscii == 13)
            keyAscii = 0;
        return;
    }
    EntryForm::KeyPress(control, keyAscii);
}

void SchedaCliente::KeyDown(int &keyCode, int shift)
{
    // The second version takes the keys whatever control has the focus unless a list is active;
    // the first takes them only when a registered field has the focus.
    if (TastiDiFinestra() ? ListaAttiva : numeroCampo(focusedControl()) < 0)
        return;
    const int i = campoCorrente;
    if (i < 0 || i > kUltimoCampo)
        return;
    // The keys shared with the base are handled first; true means the key is used up.
    if (TastoComune(keyCode, shift, i))
        return;
    if (keyCode == vbKey::Home) {
        campoCorrente = 1;
        Txt[1]->setFocus();
        keyCode = 0;
        return;
    }
    bool avanti = keyCode == vbKey::Down;
    // Return on field 50 leaves the fields by tab; on any other field it acts as the field's click
    // and then moves on like Down.
    if (keyCode == vbKey::Return) {
        keyCode = 0;
        if (i == kUltimoCampo) {
            sendTab();
            return;
        }
        ClickCampo(i);
        avanti = true;
    } else if (keyCode != vbKey::Up && keyCode != vbKey::Down) {
        return;
    }
    keyCode = 0;
    int n = i;
    if (avanti)
        IndiceCampoSuccessivo(Txt, n, kUltimoCampo, true);
    else
        IndiceCampoPrecedente(Txt, n, kUltimoCampo, true);
    campoCorrente = n;
    // Field 3 is the fallback target: the first version needs an existing, visible field n, and
    // the second accepts any n above 0.
    QLineEdit *verso = Txt[3];
    if (prima_ ? (n >= 0 && Txt[size_t(n)] && Txt[size_t(n)]->isVisible()) : n > 0)
        verso = Txt[size_t(n)];
    verso->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Checks

void SchedaCliente::ControllaCampo(int index)
{
    glEsito = index;
    // A conversion that fails leaves the field's number: the check has failed.
    try {
        bool passa = true;
        switch (index) {
        case 1:
            // Codice fiscale is 16 characters and partita IVA 11; the stored value is passed only
            // for a client read from Clienti (state 2), an empty one for a new client.
            passa = ControllaChiave(1, 16, CercaClientiPivaCf,
                                    StatoScheda == 2 ? glCliente.CliCodiceFiscale.trimmed() : QString());
            break;
        case 2:
            passa = ControllaChiave(2, 11, CercaClientiPivaCf,
                                    StatoScheda == 2 ? glCliente.CliPartitaIva.trimmed() : QString());
            break;
        case 3: passa = ControllaNome(); break;
        case 9: passa = ControllaProvincia(9); break;
        case 14:
        case 15:
        // The three parts of the birth date are each checked as the date beginning at field 14.
        case 16: passa = ControllaData(index, 14); break;
        default: {
            // The ranges come from the version: the three last-visit fields, then the four map
            // codes, then the version's own rules.
            const int visita = CampiUltimaVisita()[0];
            const int mappa = PrimoCampoMappa();
            if (index >= visita && index <= visita + 2)
                passa = ControllaData(index, visita);
            else if (index >= mappa && index <= mappa + 3)
                passa = ControllaMappa(index);
            else
                passa = ControllaVersione(index);
            break;
        }
        }
        if (passa)
            glEsito = 0;
    } catch (const dao::Error &) {
    } catch (const ErroreRuntime &) {
    }
}

bool SchedaCliente::ControllaMappa(int index)
{
    if (TestoPulito(index).isEmpty())
        return true;
    // k is the map code's place, 0 to 3: with the codes from field 30, field 32 gives k 2 and
    // label lbCliTab[2]. A code with no description fails.
    const int k = index - PrimoCampoMappa();
    lbCliTab[size_t(k)]->setText(DescrizioneTabella(k));
    RiassuntoMappa();
    return !lbCliTab[size_t(k)]->text().isEmpty();
}

bool SchedaCliente::ControllaNome()
{
    return SchedaAnagrafica::ControllaNome(3, QStringLiteral("Clienti omonimi"), [this] { return ControllaOmonimi(); },
                                           StatoScheda == 2 ? glCliente.CliRagsoc.trimmed() : QString());
}

qint32 SchedaCliente::ControllaOmonimi()
{
    // Returns the code of the last other client with the same CliRagsoc, and 0 when there is none
    // or the name is empty. glMessaggio gains one line per match, with CliRagsocEstesa as its
    // team.
    const QString nome = TestoPulito(3);
    if (nome.isEmpty())
        return 0;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT CliCodice, CliRagsoc, CliRagsocEstesa FROM Clienti WHERE CliRagsoc = ?"),
        dao::dbOpenSnapshot, {nome});
    glMessaggio = QStringLiteral("CLIENTE GIA' ESISTENTE!");
    qint32 ultimo = 0;
    while (!rs->Eof()) {
        const qint32 codice = qint32(ValoreNumerico(rs->Fields("CliCodice").Value()).toDouble());
        // The card's own client is skipped by its code.
        if (codice != glCliente.CliCodice) {
            glMessaggio += QStringLiteral("\ncodice = ") + QString::number(codice) + QStringLiteral(" - squadra = ") +
                           ValoreTesto(rs->Fields("CliRagsocEstesa").Value(), QString());
            ultimo = codice;
        }
        rs->MoveNext();
    }
    rs->Close();
    return ultimo;
}

QString SchedaCliente::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("CODICE FISCALE ERRATO O ESISTENTE");
    case 2: return QStringLiteral("PARTITA IVA ERRATA O ESISTENTE");
    case 3: return QStringLiteral("INDICARE LA RAGIONE SOCIALE");
    case 9: return QStringLiteral("PROVINCIA ERRATA");
    case 14: return QStringLiteral("GIORNO DI NASCITA ERRATO");
    case 15: return QStringLiteral("MESE DI NASCITA ERRATO");
    case 16: return QStringLiteral("ANNO DI NASCITA ERRATO");
    default: break;
    }
    // Codes past the fixed ones map by the version's field positions; any other code has no text.
    const int visita = CampiUltimaVisita()[0];
    if (codice == visita)
        return QStringLiteral("GIORNO ULTIMA VISITA ERRATO");
    if (codice == visita + 1)
        return QStringLiteral("MESE ULTIMA VISITA  ERRATO");
    if (codice == visita + 2)
        return QStringLiteral("ANNO ULTIMA VISITA  ERRATO");
    if (codice >= PrimoCampoMappa() && codice <= PrimoCampoMappa() + 3)
        return QStringLiteral("CODICE ERRATO");
    return {};
}

int SchedaCliente::CampoDiRitorno(int codice) const
{
    // A refused name goes back to field 3; a wrong birth year goes back to the day, field 14, and
    // a wrong last-visit year to that date's day.
    if (codice == kNomeRifiutato)
        return 3;
    if (codice == 16)
        return 14;
    if (codice == CampiUltimaVisita()[2])
        return CampiUltimaVisita()[0];
    return codice;
}

// ---------------------------------------------------------------------------------------------
// Lookups

void SchedaCliente::Ricerca(int index)
{
    SaltaVerifica(true);
    RicercaVersione(index);
}

void SchedaCliente::RicercaCliente()
{
    // The code is zeroed so a picker closed with no choice leaves it at 0, and the previous code
    // is put back.
    const qint32 prima = glCliente.CliCodice;
    glCliente.CliCodice = 0;
    glRicercaDaScheda = true;
    ApriModale([this] { ChkCli::Esegui(this); });
    if (glCliente.CliCodice > 0) {
        StatoScheda = 2;
        // The chosen code is shown in field 0 and loaded as if it had been typed there.
        Testo(0, QString::number(glCliente.CliCodice));
        Txt[0]->setEnabled(false);
        LasciaCodice();
    } else {
        glCliente.CliCodice = prima;
    }
}

void SchedaCliente::RicercaTabella(int campo, const QString &tabella, int etichetta)
{
    // The label is set only when the lookup chose a row and the caller named a label.
    if (!SchedaAnagrafica::RicercaTabella(campo, tabella) || etichetta < 0)
        return;
    lbCliTab[size_t(etichetta)]->setText(glDescrizioneScelta);
    RiassuntoMappa();
}

void SchedaCliente::RicercaLocalita(int daCampo, int campoLocalita)
{
    const QString testo = Testo(daCampo);
    // Field 7 is the CAP; text from any other field is taken as a locality.
    if (daCampo == 7) {
        glCap = testo;
        glLocalita.clear();
    } else {
        glCap.clear();
        glLocalita = testo;
    }
    if (testo.isEmpty())
        glCap = QStringLiteral(".");
    ScegliLocalita(campoLocalita);
}

void SchedaCliente::ScegliLocalita(int Campo)
{
    // The birth-place field is 12 in the first version and 13 in the second. In the first version
    // field 8 passes true and true and field 12 false and true; in the second both flags are false
    // from field 13 on.
    const int nascita = prima_ ? 12 : 13;
    SchedaAnagrafica::ScegliLocalita(Campo, Campo < nascita, prima_ || Campo < nascita);
}
