#pragma once
// Saving a remittance: every movement of the working copy (BkDistinte) goes into Distinte under a
// new number with each product code marked pending, every movement without a giro record gets a
// row in the remittance range of register 04 (Distinte04, below 800000000), and the working copy
// is emptied.
//
// All of it is one transaction of the databases' workspace: a failure anywhere rolls everything
// back, so the working copy, Distinte and Distinte04 stay exactly as they were and a later save
// cannot copy a movement twice.
#include "dao/DaoFwd.h"

#include <QString>

// Register-04 numbers from here up are entered by hand; saving numbers below it.
inline constexpr qint32 kLimiteRegistro04 = 800000000;

// Distinte and Distinte04 are table-type recordsets on index "primaria"; Lavoro is the work
// database holding BkDistinte. Throws dao::Error after rolling back.
void SalvaDistinta(dao::Recordset &Distinte, dao::Recordset &Distinte04, dao::Database &Lavoro);

// A product code as saving writes it into Distinte: trimmed and marked pending, cut to the 15
// characters of the field (so a code of 15 characters loses its mark); " " for no code.
QString CodiceSalvato(const QString &Codice);

// The codes of a working-copy record joined for its register row: trimmed, empty ones skipped,
// separated by ",".
QString CodiciUniti(dao::Recordset &Record);
