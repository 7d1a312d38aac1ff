#pragma once
// The windows the client registry opens that belong to other parts of the program: the visits,
// interventions and teams windows and the type-table editor. The application installs them at
// start-up; until then the buttons that open them open nothing. Each runs modally over its owner
// and works on glCliente as it finds it.
#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

struct FinestreAnagrafiche {
    std::function<void(QWidget *owner)> gesVisit;      // visits ledger
    std::function<void(QWidget *owner)> abbinamenti;   // visit pairing
    std::function<void(QWidget *owner)> gesTeam;       // client groups
    std::function<void(QWidget *owner, qint32 posX, qint32 posY)> insAzion;  // interventions
    std::function<void(QWidget *owner)> insAssis;      // periodic visits of the month in glEsito
    // Type-table editor: table, title, caption of the code field, left and top (twips; 0 and 0
    // place it by its saved position).
    std::function<void(QWidget *owner, const QString &tabella, const QString &titolo, const QString &descrizioneCodice,
                       float posX, float posY)>
        aggTipi;
};

void ImpostaFinestreAnagrafiche(FinestreAnagrafiche finestre);
const FinestreAnagrafiche &FinestreDiAnagrafica();

// Opens the type-table editor on NomeTabella at the given position (see above) and waits for it.
void MostraTabellaTipi(QWidget *owner, const QString &NomeTabella, const QString &Titolo, const QString &DesCod,
                       float PosX, float PosY);

// The client registry's failed-write message: "Errore in scrittura: operazione impossibile", a line
// feed and the engine's description, titled with the program's name, " -ERRORE N. " and the number.
void ErroreScritturaAnagrafe(int numero, const QString &descrizione);
