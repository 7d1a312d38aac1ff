#pragma once
// The windows of the program that are loaded, in load order (the main window first), and the two
// ways of ending: unloading a window and the orderly end of the program. A window counts as loaded
// from FormCaricato until it is unloaded or destroyed. The end itself belongs to the main window,
// which installs it at start-up.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// Adds the window at the end of the list (once).
void FormCaricato(QWidget *form);
// The loaded windows still alive, in load order.
std::vector<QWidget *> FormsCaricati();
// The window's name as the program knows it (its object name).
QString NomeForm(const QWidget *form);
// The first loaded window: the main window once the program runs.
QWidget *FormPrincipale();

// A window that can hold changes not yet saved registers the question whether it holds any now;
// the program's end asks the user before it unloads such a window.
void RegistraModifiche(QWidget *form, std::function<bool()> ConModifiche);
bool ConModificheNonSalvate(const QWidget *form);

// Closes the window (its frame inside the main window when it has one), takes it off the list
// and destroys it once the running event is over. False when the window refused to close.
bool ScaricaForm(QWidget *form);

// A window that lives inside the main window (a child of its area) calls this once it is created,
// before its load, so that what its load does to its size, place and state is done to its frame
// there. The main window installs how; without it the window stays a window of its own.
void FormFiglio(QWidget *form);
using OspiteFigliHandler = std::function<void(QWidget *)>;
OspiteFigliHandler ImpostaOspiteFigli(OspiteFigliHandler handler);

// The orderly end of the program: returns only when the user chose to go on (glEsito = 1).
// Without an installed end the program ends at once.
void ChiudiProgramma();
using FineProgrammaHandler = std::function<void()>;
FineProgrammaHandler ImpostaChiudiProgramma(FineProgrammaHandler handler);
