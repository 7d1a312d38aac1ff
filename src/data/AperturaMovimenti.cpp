/*
 * Forward to the installed openers, doing nothing while an opener is still empty.
 */
#include "data/AperturaMovimenti.h"

void MostraGesMovim(QWidget *Chiamante)
{
    if (gmMostraGesMovim)
        gmMostraGesMovim(Chiamante);
}

void MostraNewMovim(QWidget *Chiamante)
{
    if (gmMostraNewMovim)
        gmMostraNewMovim(Chiamante);
}
