#pragma once
// The desktop's print system (CUPS through Qt's print support) behind one seam that tests replace:
// the printers it offers now, its default one, and the device a job is painted on. Only the
// printers of the system are here; the program's own PDF printer lives in the output layer.
//
//   std::unique_ptr<DispositivoStampa> p = SistemaStampa::attuale().dispositivo("Ufficio", "DistXdit", 1);
//   if (!p) { the printer cannot take a job now: say so, print nothing }
#include "platform/ModuloStampa.h"

#include <QString>
#include <QStringList>
#include <memory>

inline const QString kSistemaStampaNonRisponde = QStringLiteral("IL SISTEMA DI STAMPA NON RISPONDE");

class SistemaStampa {
public:
    virtual ~SistemaStampa() = default;

    // The names of the printers the system offers now, in its own order; none when it is down.
    virtual QStringList stampanti() = 0;
    // Its default printer; "" when it has none (or is down).
    virtual QString predefinita() = 0;
    // A high-resolution device that sends what is painted on it to the printer `nome` as one job
    // named `lavoro`, with the copies given (at least one). nullptr when that printer cannot take
    // a job now: the job is never moved to another printer or into a file.
    virtual std::unique_ptr<DispositivoStampa> dispositivo(const QString &nome, const QString &lavoro, int copie) = 0;
    // Why no printer of the system can be reached at all, in Italian (kSistemaStampaNonRisponde
    // when its server does not answer); "" when the system answers.
    virtual QString guasto() { return QString(); }

    // The system in use; tests install their own (nullptr restores the real one) and get the
    // previous back.
    static SistemaStampa &attuale();
    static std::shared_ptr<SistemaStampa> imposta(std::shared_ptr<SistemaStampa> sistema);
};

// Qt's print support, loaded with its module on first use; nullptr, with the reason, when the
// module cannot be loaded. The real print system, the preview and the print dialog go through it.
const ModuloStampa *ModuloDiStampa(QString *motivo = nullptr);
// Tests look for the module in the folders given (none: where the program looks); it is looked
// for again at the next use.
void CercaModuloStampaIn(const QStringList &cartelle);
