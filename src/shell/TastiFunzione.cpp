/*
 * Routes the keys common to every window. The modifier bits of each keystroke are copied into the
 * glTasto* globals, then the first matching combination runs its action and the rest are ignored.
 * Actions that depend on other layers go through a ServiziTasti set kept in a single
 * function-local static: ImpostaServiziTasti replaces the whole set, and any member left empty is
 * skipped. InstallaTastiFunzione registers the handler with FormBase, so each form passes itself
 * in with every keystroke.
 */
#include "shell/TastiFunzione.h"

#include "platform/FormBase.h"
#include "platform/KeyCodes.h"
#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/ModuliOpzionali.h"

#include <QAbstractButton>
#include <QDir>
#include <QKeySequence>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace {

ServiziTasti &servizi()
{
    // Function-local static built on first use, so ImpostaServiziTasti may run before or after the
    // first keystroke.
    static ServiziTasti s;
    return s;
}

// The keystroke went to the window's queue: the button is pressed once this key is handled.
void PremiUscita(QWidget *Frm)
{
    // The QPointer becomes null if the button is destroyed before the queued call runs, and the
    // lambda checks it again at that moment.
    QPointer<QAbstractButton> pulsante(FormBase::accessKeyButton(Frm, Qt::Key_U));
    if (!pulsante)
        return;
    QMetaObject::invokeMethod(
        pulsante, [pulsante] { if (pulsante) pulsante->click(); }, Qt::QueuedConnection);
}

int NuovoMessaggioAssistenza()
{
    // Opens a new mail message to the assistance address and maps the launcher's result to
    // Riuscito or FileNonTrovato.
    return Launcher::apri(QStringLiteral("mailto:") + QLatin1String(kIndirizzoAssistenza)).ok
               ? EsitoShell::Riuscito : EsitoShell::FileNonTrovato;
}

void Compagno(const char *nome)
{
    QString n = QString::fromLatin1(nome);
    AttivaModuloOpzionale(n);
}

} // namespace

void ImpostaServiziTasti(ServiziTasti s)
{
    servizi() = std::move(s);
}

const ServiziTasti &ServiziTastiInstallati() { return servizi(); }

void GestisciTastiFunzione(int &KeyCode, int Shift, QWidget *Frm)
{
    // Shift carries the 1, 2 and 4 bits, and the globals keep the split state for later code to
    // read.
    glTastoShift = (Shift & vbKey::ShiftMask) != 0;
    glTastoCtrl = (Shift & vbKey::CtrlMask) != 0;
    glTastoAlt = (Shift & vbKey::AltMask) != 0;

    if (KeyCode == 'F' && glTastoCtrl) {
        CercaFileWindows(Paths::radiceDisco(QDir::currentPath()));
        return;
    }
    // This test must come before the plain F2 branch, which would otherwise catch the key. The
    // default button is No, so pressing Enter does not end the program.
    if (KeyCode == vbKey::F2 && glTastoCtrl && glTastoAlt) {
        glRisposta = MsgBox(QStringLiteral("FINE DI VARNIX?"), vb::YesNo | vb::Exclamation | vb::DefaultButton2,
                            QStringLiteral("USCITA FORZATA"));
        if (glRisposta == vb::Yes)
            ChiudiProgramma();
        return;
    }
    if (KeyCode == vbKey::F1) {
        // F1 acts only when the network code is ORV and a handler was installed.
        if (glCodiceRete == QLatin1String("ORV") && servizi().apriSocietaAttiva)
            servizi().apriSocietaAttiva(Frm);
    } else if (KeyCode == vbKey::F2) {
        if (Frm)
            PremiUscita(Frm);
    } else if (KeyCode == 'C' && glTastoCtrl && glTastoShift) {
        Compagno("Zideviza");
    } else if (KeyCode == 'S' && glTastoCtrl && glTastoShift) {
        Compagno("Diverad");
    } else if (KeyCode == vbKey::F8 && glTastoCtrl) {
        // Toggles a mark. A caption ending in '!' is restored from glTitoloSalvato; any other
        // caption is saved there and replaced by the form's name plus " !".
        if (Frm && FormConBordo(Frm)) {
            const QString titolo = Frm->windowTitle();
            if (titolo.endsWith(QLatin1Char('!'))) {
                Frm->setWindowTitle(glTitoloSalvato);
            } else {
                glTitoloSalvato = titolo;
                Frm->setWindowTitle(NomeForm(Frm) + QStringLiteral(" !"));
            }
        }
    } else if ((KeyCode == '0' || KeyCode == '1') && glTastoCtrl) {
        // '0' gives 0, the whole screen, and '1' gives 1, the active window.
        glEsito = KeyCode - '0';
        if (servizi().catturaSchermo)
            servizi().catturaSchermo(glEsito);
        // Sending needs all three PDF settings and the send service. Without them, or when sending
        // returns false, a mail message is opened instead.
        if (gmStampantePdf.isEmpty() || gmPdfNomeFile.isEmpty() || gmPdfCartella.isEmpty() ||
            !servizi().inviaRichiestaAssistenza) {
            glEsito = NuovoMessaggioAssistenza();
        } else if (!servizi().inviaRichiestaAssistenza(glEsito)) {
            glEsito = NuovoMessaggioAssistenza();
        }
        // glEsito ends at 0 whatever the outcome.
        glEsito = 0;
    }
}

void InstallaTastiFunzione()
{
    // The lambda receives keyCode by value, so any change GestisciTastiFunzione makes to it does
    // not reach FormBase.
    FormBase::setCommonKeyHandler([](FormBase *form, int keyCode, int shift) {
        GestisciTastiFunzione(keyCode, shift, form);
    });
}
