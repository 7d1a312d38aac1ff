#pragma once
// The databases of the run: the four files opened in the one workspace at start-up (with their
// progress shown on a label), the links of the work database, the index table that stays open for
// the whole run, and giving every database up at the end.
#include "dao/FileCheck.h"

#include <QString>

class QLabel;

// Full path of the indices database: the base folder followed by its file name.
inline QString gmPathDbIndici;
// The pension database is open; only firm codes that nothing sets ever open it.
inline bool glApertoDbPrevidenza = false;

// Opens the operational, work, visits and indices databases, the index table and the links,
// captions on Etichetta (may be null). A failure shows a Retry/Cancel box naming the file
// ("INESISTENTE" when it is missing, "DANNEGGIATO O NON APRIBILE" with SQLite's reason when it is
// there but unusable, the 3260 text of a save when another program keeps it busy): Retry starts
// again, Cancel ends the program (and returns at once). From here on a run-time error that escapes
// an event handler rolls back the workspace's open transaction before its box.
// The structure of each file is checked apart, so that start-up does not wait for it (see
// ControllaDatabase); whatever would write into a file first waits until its check knows the file
// sound, and a file found damaged is never written: a box names it and why, and the program goes
// on (Retry checks the file again).
void ApriDatabase(QLabel *Etichetta);
// Starts the structure checks of the open databases, one after the other in a thread apart (the
// operational file first); called once the main window shows. A file whose check a write ran
// earlier is passed over.
void ControllaDatabase();
// Opens glRsIndici on table Indici with index "primaria"; glApertoIndici tells the outcome.
void ApriIndici();
// Rebuilds every link of the work database unless exactly 52 links point at existing files.
// True when a link could not be made: its box has been shown and the later links were not made.
// A failure while counting is thrown to the caller.
bool ConnettiTabelle(QLabel *Etichetta);
void ApriDatabasePrevidenza(QLabel *Etichetta);
// Links the pension tables into the operational database; true on failure.
bool ConnettiTabellePrevidenza();
// Releases every database and workspace handle; recordsets and open flags are left as they are.
void ChiudiDatabase();
// The structure of a database file checked now, as the program checks its files (a file that
// cannot be one by its size alone, then SQLite's quick check), for whoever writes into a file
// only once it is known sound.
dao::FileCheck::Verdict ControllaFileOra(const QString &Percorso);
