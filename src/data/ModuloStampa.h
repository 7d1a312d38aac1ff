#pragma once
// The report file of a report key (table Moduli), and the openers of the product search and of
// the product card. The product windows live above this layer: the products layer installs the
// two calls at start-up; until then the openers show nothing and nothing is chosen.
#include <QString>
#include <functional>

class QWidget;

// The report file for the key: MdFile of its first Moduli row, else Chiave + ".rpt". A table that
// cannot be read shows "Tabella dei moduli non aggiornata!" and gives the default.
QString LeggiModuloStampa(const QString &Chiave);

// Shows the product search modally with plModo, then plSqlRic, then plAncheClose set; the choice
// comes back in glCodiceScelto / glDescrizioneScelta.
inline std::function<void(int Modo, const QString &SqlRicerca, int AncheChiusi)> gmMostraRicProd;
// Shows the product card modally with plGestIns "9" and plCodProd; returns its pgChange.
inline std::function<int(const QString &Codice)> gmMostraGesProd;

void RicercaProdotto(QWidget *Chiamante, const QString &SqlRicerca, int Modo, int AncheChiusi);
int GestioneProdotto(QWidget *Chiamante, const QString &Codice);
