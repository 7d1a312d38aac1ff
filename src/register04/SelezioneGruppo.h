#pragma once
// The group label of the list windows (register 04 and the statements): a click on it lists the
// members of the client's group (table Squadre) in the member pick list and, when the user picks
// a member other than the client last extracted, hands that client to the window, which writes
// it into its list client fields and extracts again. The label itself never changes here.
//
//   ClickGruppo(this, lbTeam->text(), clienteEstratto, rsMembri, [this] {
//       occupato = true; Txt[16]->setText(...glCliente...); occupato = false; Estrai(); });
//
// "&USCITA" of the member list changes nothing: neither the window nor glCliente.
#include "dao/DaoFwd.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class EleCli;
class QLabel;
class QObject;
class QWidget;

// The group label as both list windows show it (Courier New on light grey), its clicks sent to
// the window's event filter.
QLabel *CreaEtichettaGruppo(QWidget *Padre, QObject *Filtro);

// Runs the click. Gruppo: the label's caption (nothing happens when its value is 0). RsMembri:
// the recordset the member query is read into (the register window passes glRsAppoggio, the
// statement window one of its own); it is closed and released at the end. Passa runs, with the
// chosen member loaded in glCliente, only for a member other than ClienteEstratto.
void ClickGruppo(QWidget *Finestra, const QString &Gruppo, qint32 ClienteEstratto, RecordsetPtr &RsMembri,
                 const std::function<void()> &Passa);

// A member's line: code (6), name (30), locality (22), address (22), one blank between.
QString RigaMembroGruppo(qint32 Codice, const QString &Ragsoc, const QString &Localita, const QString &Indirizzo);

// Runs the filled member list modally (EleCli::Mostra unless replaced); returns the previous.
using MostraMembriGruppo = std::function<void(EleCli &Lista, QWidget *Finestra)>;
MostraMembriGruppo ImpostaMostraMembriGruppo(MostraMembriGruppo mostra);
