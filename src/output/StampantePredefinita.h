#pragma once
// The program's current printer, switched by name, and the built-in PDF printer.
//
// The current printer stands for the printer object of the program and for the system default
// the reports print on: switching it never changes the desktop's own default printer. The
// installed printers are the system's plus the built-in PDF printer "PDFCreator", which writes
// each document as a PDF file. Its settings live in the settings store (registry.ini) under
// "SOFTWARE\PDFCreator\Program" of the current user: "UseAutosave", "AutosaveFilename"
// ("<Title>": the document's title), "AutosaveDirectory", "FilenameSubstitutions".
#include "platform/ModuloStampa.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

inline const QString kStampantePdf = QStringLiteral("PDFCreator");
inline const QString kChiaveStampantePdf = QStringLiteral("SOFTWARE\\PDFCreator\\Program");

// Device names of the installed printers, the built-in PDF printer last. Tests replace the list
// (an empty function restores the real one) and get the previous function back.
QStringList StampantiInstallate();
using ElencoStampanti = std::function<QStringList()>;
ElencoStampanti ImpostaElencoStampanti(ElencoStampanti elenco);

// The system's default printer (platform/SistemaStampa.h), else the first installed one; "" when
// the print system does not answer (its default is not known then, and no other printer is taken
// in its place).
QString StampanteDiSistema();
// The device name of the program's current printer: at first the system's default printer ("" as
// long as that is not known).
QString StampanteCorrente();

// Makes the installed printer named exactly Nome the current one; an empty or unknown name, or
// the printer already current, changes nothing.
void ImpostaStampantePredefinita(const QString &Nome);
// The same, with the name matched without regard to case.
void SelezionaStampante(const QString &NomeStampante);

// Fills gmStampantePdf, gmPdfCartella and gmPdfNomeFile from the PDF printer's settings.
void VerificaPDFCreator();

// The file the built-in PDF printer writes for a document of this title: the auto-save folder and
// name when it saves automatically ("<Title>" giving the title after the substitutions, ".pdf"
// added when missing); otherwise the title in the temporary folder, and Aprire tells the caller
// to open it, the user having no folder to find it in.
QString FileStampantePdf(const QString &Titolo, bool *Aprire = nullptr);

// The installed printer named Nome without regard to case, as the system spells it; "" when there
// is none (a printer removed, or the print system down).
QString StampanteInstallata(const QString &Nome);
// What a print that cannot reach its printer says, and why when no printer of the system can be
// reached at all (the print system not answering); the second without the words that the print
// was not done. With no printer named, the reason alone.
QString TestoStampanteNonDisponibile(const QString &Nome);
QString StampanteNonDisponibile(const QString &Nome);
// Before a choice of printer: when the system's printers cannot be reached, says so and that only
// the PDF printer is left to choose (true); false, saying nothing, otherwise.
bool SegnalaStampantiNonRaggiungibili();
// The device of a job named Lavoro on the system printer Nome; nullptr when Nome is not installed,
// is the PDF printer, or cannot take the job now.
std::unique_ptr<DispositivoStampa> ApriStampante(const QString &Nome, const QString &Lavoro, int Copie = 1);
// The printer a preview's print dialog starts from: the job named Lavoro, the
// installed printer Nome chosen, or the PDF printer's file when Nome is the PDF printer; a name
// that is not installed leaves the system's default.
StampanteDiPartenza StampanteAnteprima(const QString &Nome, const QString &Lavoro);

// Makes the installed printer named Nome (without regard to case) the current one, where a dialog
// or a preview starts from; a name not installed changes nothing.
void ProponiStampante(const QString &Nome);
// The printer last picked in the program's printer dialog during this run ("" before the first
// pick): the next dialog starts from it.
QString &StampanteSceltaNelDialogo();
