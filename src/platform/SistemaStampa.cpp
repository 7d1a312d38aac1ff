/*
 * Loads the print module lazily and keeps the result and the failure reason in one static record.
 * The real print system passes each question on to that module, and answers empty or null when the
 * module is missing. The system in use is a shared static that attuale creates on demand and
 * imposta swaps, returning the previous one. CercaModuloStampaIn resets the record, so the next
 * ModuloDiStampa call loads the module again from the folders given.
 */
#include "platform/SistemaStampa.h"

#include "platform/Moduli.h"

namespace {

struct CaricamentoStampa {
    bool provato = false;
    const ModuloStampa *modulo = nullptr;
    // Why loading failed, kept so that each later call can report it without trying again.
    QString motivo;
    QStringList cartelle;  // none: CartelleModuli()
};

CaricamentoStampa &caricamentoStampa()
{
    static CaricamentoStampa c;
    return c;
}

class SistemaReale : public SistemaStampa {
public:
    QStringList stampanti() override
    {
        const ModuloStampa *m = ModuloDiStampa();
        return m ? m->stampanti() : QStringList();
    }
    QString predefinita() override
    {
        const ModuloStampa *m = ModuloDiStampa();
        return m ? m->predefinita() : QString();
    }
    std::unique_ptr<DispositivoStampa> dispositivo(const QString &nome, const QString &lavoro, int copie) override
    {
        const ModuloStampa *m = ModuloDiStampa();
        return std::unique_ptr<DispositivoStampa>(m ? m->dispositivo(nome, lavoro, copie) : nullptr);
    }
    QString guasto() override
    {
        QString motivo;
        const ModuloStampa *m = ModuloDiStampa(&motivo);
        if (!m)
            return motivo;
        // When the module is present but its server does not answer, the fixed Italian message is
        // returned; otherwise "" means the system works.
        return m->serverRisponde() ? QString() : kSistemaStampaNonRisponde;
    }
};

std::shared_ptr<SistemaStampa> &sistemaInUso()
{
    static std::shared_ptr<SistemaStampa> s;
    return s;
}

} // namespace

SistemaStampa &SistemaStampa::attuale()
{
    // After imposta(nullptr), the next call builds a fresh real system.
    if (!sistemaInUso())
        sistemaInUso() = std::make_shared<SistemaReale>();
    return *sistemaInUso();
}

std::shared_ptr<SistemaStampa> SistemaStampa::imposta(std::shared_ptr<SistemaStampa> nuovo)
{
    std::shared_ptr<SistemaStampa> vecchio = std::move(sistemaInUso());
    sistemaInUso() = std::move(nuovo);
    return vecchio;
}

const ModuloStampa *ModuloDiStampa(QString *motivo)
{
    CaricamentoStampa &c = caricamentoStampa();
    // Only the first call tries to load the module. A failure is cached too, so the module is not
    // looked for again until CercaModuloStampaIn resets the record.
    if (!c.provato) {
        c.provato = true;
        c.modulo = CaricaModulo<ModuloStampa>(QStringLiteral("quorvan-stampa.so"), QUORVAN_ENTRATA_MODULO_STAMPA,
                                              kVersioneModuloStampa, QStringLiteral("di stampa"),
                                              c.cartelle.isEmpty() ? CartelleModuli() : c.cartelle, &c.motivo);
    }
    if (motivo)
        *motivo = c.motivo;
    return c.modulo;
}

void CercaModuloStampaIn(const QStringList &cartelle)
{
    caricamentoStampa() = CaricamentoStampa{false, nullptr, QString(), cartelle};
}
