// The client card's visit months and the windows opened from the card: visits, pairing, group,
// interventions.
#include "clients/SchedaCliente.h"

#include "clients/FinestreAnagrafiche.h"
#include "dao/DaoError.h"
#include "data/ClienteCorrente.h"
#include "output/StampaElenco.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A mouse press on an enabled field from kPrimoMese to kUltimoCampo is handled as a click on that
// field, and the loop stops at the first match. The event still goes on to the base filter, so it
// is not consumed here.
bool SchedaCliente::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = kPrimoMese; i <= kUltimoCampo; ++i)
            if (watched == Txt[size_t(i)] && Txt[size_t(i)]->isEnabled()) {
                ClickCampo(i);
                break;
            }
    return SchedaAnagrafica::eventFilter(watched, event);
}

void SchedaCliente::ClickCampo(int index)
{
    if (index < kPrimoMese || index > kUltimoCampo || !frmVisite->isEnabled())
        return;
    // Field kPrimoMese is month 1, the next field is month 2, and so on.
    const int m = index - kPrimoMese + 1;
    // An unmarked month is marked with its stored appointment action, and then its visit window
    // opens.
    if (!meseMarcato(m)) {
        ImpostaMese(m, true, LeggiAzioneAppuntamento(m));
        ClickMese(m);
        return;
    }
    QPushButton *azione = cmdCau[size_t(m)];
    // A marked month whose action button shows text has scheduled visits. The user must confirm,
    // and those appointments are deleted before the month is unmarked. A No answer or a write
    // failure leaves the month marked.
    if (azione->isVisible() && !azione->text().trimmed().isEmpty()) {
        RiempiMesi();
        glRisposta = MsgBox(QStringLiteral("ESISTONO DELLE VISITE PROGRAMMATE PER ") + glMesi[size_t(m)] +
                                QStringLiteral("\nCANCELLO LE VISITE PERIODICHE DEL MESE?"),
                            vb::YesNo + vb::Question + vb::DefaultButton2, QStringLiteral("CANCELLAZIONE VISITE MENSILI"));
        if (glRisposta == vb::No)
            return;
        try {
            AnnullaAppuntamentiMese(glCliente.CliCodice, m);
        } catch (const dao::Error &e) {
            ErroreScritturaAnagrafe(e.Number(), e.Description());
            return;
        }
    }
    ImpostaMese(m, false);
}

void SchedaCliente::ClickMese(int Mese)
{
    // glEsito passes the month to the window opened next. After that window closes, the button
    // text is read again because the window may have changed the month's appointments.
    glEsito = Mese;
    if (const auto &apri = FinestreDiAnagrafica().insAssis)
        ApriModale([&] { apri(this); });
    cmdCau[size_t(Mese)]->setText(LeggiAzioneAppuntamento(Mese));
    SaltaVerifica(true);
}

void SchedaCliente::ClickVisite()
{
    // The client code comes from the text of field 0. Text that is not a number leaves it at 0.
    glCliente.CliCodice = 0;
    if (const auto n = NumeroDaTesto(TestoPulito(0)))
        glCliente.CliCodice = qint32(*n);
    SaltaVerifica(true);
    if (const auto &apri = FinestreDiAnagrafica().gesVisit)
        ApriModale([&] { apri(this); });
    // The ledger may end with another visit now: a stored client's row takes it at once, as
    // every reading of the client makes it do.
    if (const qint32 codice = glCliente.CliCodice; clienteCaricato_ && codice > 0) {
        LeggiCliente(codice);
        glCliente.CliCodice = codice;
    }
    Rinfresca([this] {
        const auto campi = CampiUltimaVisita();
        // When no last visit is stored (a value below 1), every last-visit field is blanked.
        // Otherwise the date is shown in the first of those fields.
        if (glCliente.CliUltimaVisita < 1)
            for (int c : campi)
                Testo(c, QStringLiteral(" "));
        else
            MostraData(glCliente.CliUltimaVisita, campi[0]);
    });
}

// Hides the command buttons while the modal window is open, then gives each one back its earlier
// visibility. visibili holds five entries, so CmdI must have at most five buttons.
void SchedaCliente::SenzaComandi(const std::function<void(QWidget *)> &Finestra)
{
    SaltaVerifica(true);
    std::array<bool, 5> visibili{};
    for (size_t i = 0; i < CmdI.size(); ++i) {
        visibili[i] = CmdI[i]->isVisible();
        CmdI[i]->hide();
    }
    if (Finestra)
        ApriModale([&] { Finestra(this); });
    for (size_t i = 0; i < CmdI.size(); ++i)
        CmdI[i]->setVisible(visibili[i]);
}

void SchedaCliente::ClickAbbinamento()
{
    QString visite;
    // One character per month: 'S' if marked, blank if not, plus a trailing blank. For example,
    // with only January and March marked, CliVisite is "S S" followed by ten blanks, 13 characters
    // in all.
    for (int m = 1; m <= 12; ++m)
        visite += meseMarcato(m) ? QLatin1Char('S') : QLatin1Char(' ');
    glCliente.CliVisite = visite + QLatin1Char(' ');
    // The visit time is read from the field three places after the first last-visit field.
    glCliente.CliOraVisita = Testo(CampiUltimaVisita()[0] + 3);
    SenzaComandi(FinestreDiAnagrafica().abbinamenti);
    LabAbb->setText(QString::number(glCliente.CliAbbinamento));
}

void SchedaCliente::ClickGruppo()
{
    SenzaComandi(FinestreDiAnagrafica().gesTeam);
    // The number alone: the blanks that fill the record's text would push it out of the box.
    Rinfresca([this] { Testo(CampoGruppo(), glCliente.CliRagsocEstesa.trimmed()); });
}

void SchedaCliente::ClickInterventi()
{
    // No skip here: the card reads the client back when it is active again.
    if (const auto &apri = FinestreDiAnagrafica().insAzion) {
        // The interventions window opens at the point that PosizioneInterventi returns.
        const QPoint dove = PosizioneInterventi();
        apri(this, dove.x(), dove.y());
    }
}
