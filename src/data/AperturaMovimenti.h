#pragma once
// The openers of the movement window and of the movements-between-visits list, for the windows
// below or beside them (client cards, visits ledger). The movements layer installs them at
// start-up; until then they show nothing.
#include <functional>

class QWidget;

// Shows the movement window modally on glCodiceMovimento (above 0: that movement; otherwise empty
// for new movements); afterwards glDatiModificati is 1 when it saved or deleted.
inline std::function<void(QWidget *Chiamante)> gmMostraGesMovim;
// Shows the list of the movements of glCliente.CliCodice between glDataDal and glDataAl modally.
inline std::function<void(QWidget *Chiamante)> gmMostraNewMovim;

void MostraGesMovim(QWidget *Chiamante);
void MostraNewMovim(QWidget *Chiamante);
