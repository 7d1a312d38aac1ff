#include "platform/SistemaStampa.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

class SistemaReale : public SistemaStampa {
public:
    QStringList stampanti() override { return QPrinterInfo::availablePrinterNames(); }
    QString predefinita() override { return QPrinterInfo::defaultPrinterName(); }
    std::unique_ptr<QPrinter> dispositivo(const QString &nome, const QString &lavoro, int copie) override
    {
        if (nome.isEmpty())
            return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setPrinterName(nome);
        // A name the system does not know leaves Qt's printer on another one, or writing a PDF
        // when the system has no printer at all: neither is the job asked for.
        if (!p->isValid() || p->outputFormat() != QPrinter::NativeFormat || p->printerName() != nome)
            return nullptr;
        p->setDocName(lavoro);
        p->setCopyCount(qMax(1, copie));
        return p;
    }
};

std::shared_ptr<SistemaStampa> &sistema()
{
    static std::shared_ptr<SistemaStampa> s;
    return s;
}

} // namespace

SistemaStampa &SistemaStampa::attuale()
{
    if (!sistema())
        sistema() = std::make_shared<SistemaReale>();
    return *sistema();
}

std::shared_ptr<SistemaStampa> SistemaStampa::imposta(std::shared_ptr<SistemaStampa> nuovo)
{
    std::shared_ptr<SistemaStampa> vecchio = std::move(sistema());
    sistema() = std::move(nuovo);
    return vecchio;
}
