#pragma once
// Helpers of the update check: the installed date of a program of the family, the browser
// download of an address, and a wait cursor that also covers the main window.
//
// Family programs record their folder and version at their end in the per-user settings store
// (application = product name, section "Setting", ExePath and ExeVersion "a.b.c"); a version a.b.c
// is read as the date c/b/a (day, month, two-digit year).
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// Outcome of the update check: -2 not due, -1 no new version, 0 new version (or a page that is
// not the versions page), any other value the error number of the page request.
inline qint32 gmEsitoAggiornamento = 0;
// The window whose cursor MouseAttesaAgg changed; empty when no wait is in progress.
inline QPointer<QWidget> gmFormAttesaAgg;

// The installed date (a day number) of the program of a list entry of the versions page: field 2
// is its registration name, field 3 its name suffix ("?" a family program, "" a folder, else an
// extension); Cartella its folder. 0 when none can be found.
qint32 DataVersioneInstallata(const QStringList &Campi, const QString &Cartella);

// Hands an https address to the browser, which downloads it; anything else is refused with
// "indirizzo errato". A blank address does nothing.
void ScaricaConBrowser(const QString &Indirizzo);

void MouseAttesaAgg();
void MouseNormaleAgg();
