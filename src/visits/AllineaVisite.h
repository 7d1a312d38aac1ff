#pragma once
// Carries changed visit dates to the other clients of a visit-pairing group: a paired client's
// visit found under an old date moves to the new one with its own amounts (and the balance date
// given), or goes when the visit was deleted (new date 0). Works on VisiteN inside the caller's
// transaction; a database failure reaches the caller.
#include <QtGlobal>
#include <vector>

struct CoppiaDate {
    qint32 precedente = 0;  // day number the visit had when it was taken out
    double nuova = 0;       // day number it was written back with; 0 when deleted
};

void AllineaVisiteAbbinati(qint32 Cliente, qint32 Abbinamento, const std::vector<CoppiaDate> &Coppie,
                           qint32 DataSaldo);
