#pragma once
// The coupon schedule of a mandate, written by the save of its first movement, and the deletion of
// a mandate left without movements. Both run inside the movement window's transaction and let
// the engine's errors reach it; the question before the deletion is asked before that transaction.
#include <QString>
#include <QtGlobal>

#include "dao/DaoFwd.h"

// Mandato is the Mandati row being edited (its changes are stored by the caller's Update). While
// the mandate has no purchase date and its coupon terms are complete, the save of its earliest
// movement records the purchase on it and rewrites its rows of Cedole: one on the purchase date,
// then one a period apart up to the maturity. Nothing is written for a movement that is not the
// mandate's earliest, nor for terms that could never reach the maturity (a period below 1 or a
// unit other than days, months, years).
void GeneraCedole(dao::Recordset &Mandato, const QString &CodiceMandato, qint32 GiornoMovimento,
                  double ImportoMovimento);

// The day advanced by Periodo units (1 days, 2 months, 3 years); a month or a year keeps the day,
// cut to the end of a shorter month.
qint32 AvanzaPeriodo(qint32 Giorno, int Periodo, int Unita);

// Asks whether to delete the mandate whose last movement is going; true for Yes.
bool ConfermaCancellaMandato(const QString &MandatoEliminato);
// Deletes the mandate's holders (exactly that code) and its Mandati row, through
// glRsCointestatari and glRsMandati.
void CancellaMandato(const QString &MandatoEliminato);
