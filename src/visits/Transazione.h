#pragma once
// The writes of the visits windows: each change runs in one transaction of the program's
// workspace, and a failure rolls all of it back and says so instead of leaving half a change.
#include <QString>
#include <functional>

// Runs Passi between BeginTrans and CommitTrans; a database failure rolls back, shows the failed
// write and gives false.
bool EseguiInTransazione(const std::function<void()> &Passi);

// The failed-write box: the engine's description, then "Errore in scrittura: operazione impossibile".
void ErroreScritturaVisite(const QString &Descrizione);

// Runs a step that reads the database; a failure is shown (number and description) and gives
// false, so that the window goes on with what it has.
bool EseguiLettura(const std::function<void()> &Passo);
