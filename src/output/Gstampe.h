#pragma once
// The print dispatcher: every report of the program goes through it. The caller fills the report
// work tables, sets glModuloStampa := LeggiModuloStampa(key) and calls Gstampe::Stampa(), which
// runs the whole print (the original's load and unload of an invisible window) and leaves
// glEsito at 0.
//
// [PARAMETRI] GesStampe = 1 of the local settings file selects the report-manager path (a ".rep"
// file in the operator's report folder, then in the general one); any other value, or a failure
// of that path, the report launcher over the ".rpt" file. The printer current at the start is
// put back afterwards.
#include <QString>

class Gstampe {
public:
    QString plPathDB;   // database of the report-manager path; blank: the work database
    QString plTipoPrt;  // "V", "P" or "D"; blank: glTipoStampa; emptied after every print
    QString plStampante; // printer the caller chose for this print; blank: glStampante; emptied
                         // after every print

    static Gstampe &Predefinita();
    // Load and unload of the default instance: the print runs in between.
    static void Stampa();

    void Form_Load();

private:
    int StampaReportMan();
    void StampaCrystal();

    QString m_errore;
};
