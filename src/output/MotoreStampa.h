#pragma once
// What the print dispatcher and the report launcher ask of the report engine, behind one seam
// that tests replace. Both front ends run the engine of output/ReportEngine.h over the report
// work tables: the report-manager front end with ".rep" files and its handle calls, the launcher
// with ".rpt" files.
#include <QRect>
#include <QString>
#include <memory>

class QWidget;

class MotoreStampa {
public:
    virtual ~MotoreStampa() = default;

    // ---- Report-manager calls: a handle of 0 means failure; results above 0 mean done.
    virtual int rpOpen(const QString &percorso) = 0;
    virtual int rpSetAdoConnectionString(int handle, const QString &nome, const QString &connessione) = 0;
    virtual int rpPreview(int handle, const QString &titolo) = 0;
    // Dialogo 1 asks for the printer first (a cancelled dialog gives -1), 0 prints on the current one.
    virtual int rpPrint(int handle, const QString &titolo, int copie, int dialogo) = 0;
    virtual QString rpLastError() = 0;
    virtual void rpClose(int handle) = 0;

    // ---- Launcher calls over a ".rpt" file. Failures throw ReportError.
    // A preview window at the rectangle (pixels; empty leaves the window's own) with the zoom
    // (percent; 0 to 2 fit the page width).
    virtual void anteprima(const QString &percorso, const QString &titolo, const QRect &rettangolo, int zoom) = 0;
    // Prints on the current printer.
    virtual void stampa(const QString &percorso, const QString &titolo, int copie) = 0;
    // The printer dialog: true once the chosen printer is the current one, false when cancelled.
    virtual bool dialogoStampante(QWidget *proprietario, const QString &titolo) = 0;
};

// The engine in use; tests install a fake (nullptr restores the real one).
MotoreStampa &Motore();
void ImpostaMotore(std::shared_ptr<MotoreStampa> motore);

// The report file Nome (a plain file name) in the operator's report folder, else in the general
// one. Empty when it is in neither, or when Nome is not a plain file name; Cercato then holds the
// path looked for last.
QString PercorsoModulo(const QString &Nome, QString *Cercato = nullptr);
