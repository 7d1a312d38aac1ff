/*
 * Keeps the installed windows in one function-local static, which ImpostaFinestreAnagrafiche
 * replaces as a whole and FinestreDiAnagrafica reads. MostraTabellaTipi calls aggTipi only when
 * one is installed and otherwise does nothing. ErroreScritturaAnagrafe leaves its text in
 * glMessaggio and the box's answer in glRisposta.
 */
#include "clients/FinestreAnagrafiche.h"

#include "data/SubRecord.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"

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

void ErroreScritturaAnagrafe(int numero, const QString &descrizione)
{
    glMessaggio = QStringLiteral("Errore in scrittura: operazione impossibile\n") + descrizione;
    glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE N. ") + QString::number(numero));
}
