/*
 * Keeps the loaded windows as guarded pointers in function-local statics, so a destroyed window
 * drops out at the next pulisci. Alongside them sit each window's unsaved-changes question and the
 * installed handlers for hosting child windows and ending the program. FormCaricato appends a
 * window, ScaricaForm closes and removes it, and FormsCaricati lists the survivors in load order.
 */
#include "shell/Forms.h"

#include "platform/ProgramEnd.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {
// A static built on first use, so the list exists before any window registers.
std::vector<QPointer<QWidget>> &elenco()
{
    static std::vector<QPointer<QWidget>> forms;
    return forms;
}

OspiteFigliHandler &ospite()
{
    static OspiteFigliHandler handler;
    return handler;
}

std::vector<std::pair<QPointer<QWidget>, std::function<bool()>>> &modifiche()
{
    static std::vector<std::pair<QPointer<QWidget>, std::function<bool()>>> domande;
    return domande;
}

FineProgrammaHandler &fine()
{
    static FineProgrammaHandler handler;
    return handler;
}

void pulisci()
{
    auto &forms = elenco();
    // A QPointer turns null once its widget is deleted, so this removes only windows already
    // destroyed.
    forms.erase(std::remove_if(forms.begin(), forms.end(), [](const QPointer<QWidget> &f) { return f.isNull(); }),
                forms.end());
}
}

void FormCaricato(QWidget *form)
{
    pulisci();
    if (!form)
        return;
    auto &forms = elenco();
    if (std::find(forms.begin(), forms.end(), form) == forms.end())
        forms.emplace_back(form);
}

std::vector<QWidget *> FormsCaricati()
{
    pulisci();
    std::vector<QWidget *> forms;
    for (const QPointer<QWidget> &f : elenco())
        forms.push_back(f.data());
    return forms;
}

void RegistraModifiche(QWidget *form, std::function<bool()> ConModifiche)
{
    auto &domande = modifiche();
    // Registering again replaces the window's earlier question and prunes the questions of
    // destroyed windows; a null form or empty function only removes.
    domande.erase(std::remove_if(domande.begin(), domande.end(),
                                 [form](const auto &d) { return d.first.isNull() || d.first == form; }),
                  domande.end());
    if (form && ConModifiche)
        domande.emplace_back(form, std::move(ConModifiche));
}

bool ConModificheNonSalvate(const QWidget *form)
{
    // The first matching entry answers; a window with no question counts as unchanged.
    for (const auto &[finestra, domanda] : modifiche())
        if (finestra && finestra == form)
            return domanda();
    return false;
}

QString NomeForm(const QWidget *form)
{
    return form ? form->objectName() : QString();
}

QWidget *FormPrincipale()
{
    const auto forms = FormsCaricati();
    return forms.empty() ? nullptr : forms.front();
}

bool ScaricaForm(QWidget *form)
{
    if (!form)
        return true;
    QPointer<QWidget> guardia(form);
    // A window inside an MDI area is closed through its frame, so the frame's own close handling
    // runs.
    auto *cornice = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QPointer<QWidget> guardiaCornice(cornice);
    const bool chiuso = cornice ? cornice->close() : form->close();
    if (!chiuso)
        return false;
    auto &forms = elenco();
    forms.erase(std::remove(forms.begin(), forms.end(), guardia), forms.end());
    // Later, not now: the window may be the one whose own handler asked for its unloading.
    if (guardiaCornice)
        guardiaCornice->deleteLater();
    else if (guardia)
        guardia->deleteLater();
    pulisci();
    return true;
}

void ChiudiProgramma()
{
    // With an empty handler the program ends at once with code 0.
    if (fine())
        fine()();
    else
        ProgramEnd::termina(0);
}

void FormFiglio(QWidget *form)
{
    // Only a window not yet framed is handed to the host, so a second call does nothing.
    if (form && ospite() && !qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        ospite()(form);
}

OspiteFigliHandler ImpostaOspiteFigli(OspiteFigliHandler handler)
{
    // The previous handler is returned so the caller can put it back.
    OspiteFigliHandler vecchio = std::move(ospite());
    ospite() = std::move(handler);
    return vecchio;
}

FineProgrammaHandler ImpostaChiudiProgramma(FineProgrammaHandler handler)
{
    FineProgrammaHandler vecchio = std::move(fine());
    fine() = std::move(handler);
    return vecchio;
}
