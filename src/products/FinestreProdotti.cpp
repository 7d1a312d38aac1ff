#include "products/FinestreProdotti.h"

#include "data/ModuloStampa.h"
#include "products/EspMovDt.h"
#include "products/GesProd.h"
#include "products/RicProd.h"
#include "shell/Global.h"
#include "shell/TastiFunzione.h"

#include <QPointer>

void InstallaFinestreProdotti()
{
    gmMostraRicProd = [](int Modo, const QString &SqlRicerca, int AncheChiusi) {
        // The placement clears glFormChiamante: the owner is taken first.
        QPointer<QWidget> owner = glFormChiamante;
        RicProd finestra(owner ? owner->window() : nullptr);
        finestra.setPlModo(Modo);
        finestra.setPlSqlRic(SqlRicerca);
        finestra.setPlAncheClose(AncheChiusi);
        finestra.Mostra(owner);
    };
    gmMostraGesProd = [](const QString &Codice) {
        QPointer<QWidget> owner = glFormChiamante;
        GesProd card(owner ? owner->window() : nullptr);
        card.plGestIns = QStringLiteral("9");
        card.plCodProd = Codice;
        return card.Mostra(owner) ? -1 : 0;
    };
    // F1 of the common keys (under the network code "ORV" only) shows the active company.
    ServiziTasti tasti = ServiziTastiInstallati();
    tasti.apriSocietaAttiva = EspMovDt::ApriDaTasto;
    ImpostaServiziTasti(std::move(tasti));
}
