#pragma once
// The surroundings of the support tests: a folder of their own with the settings file and the
// settings store, the built-in PDF printer saving on its own into a pdf folder, the program's
// folder (where "blat" and the update program are looked for) and the packaged mail sender.
// Everything is put back at the end.
#include "common/CartellaProva.h"

#include <QString>
#include <functional>

class AmbienteSupporto {
public:
    AmbienteSupporto();
    ~AmbienteSupporto();

    void imposta(const QString &sezione, const QString &chiave, const QString &valore) const;
    QString cartellaPdf() const { return pdf_; }
    QString cartellaProgramma() const { return programma_; }

    CartellaProva cartella;

private:
    QString pdf_, programma_;
    QString fileIni_;
    std::function<QStringList()> elenco_;
};
