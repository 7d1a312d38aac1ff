#include "clients/FinestreAnagrafiche.h"

namespace {
FinestreAnagrafiche &installate()
{
    static FinestreAnagrafiche f;
    return f;
}
}

void ImpostaFinestreAnagrafiche(FinestreAnagrafiche finestre) { installate() = std::move(finestre); }

const FinestreAnagrafiche &FinestreDiAnagrafica() { return installate(); }

void MostraTabellaTipi(QWidget *owner, const QString &NomeTabella, const QString &Titolo, const QString &DesCod,
                       float PosX, float PosY)
{
    if (installate().aggTipi)
        installate().aggTipi(owner, NomeTabella, Titolo, DesCod, PosX, PosY);
}
