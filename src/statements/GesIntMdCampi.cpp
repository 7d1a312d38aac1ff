// The statement window's field checks and their messages, the fields' defaults and lookups, what
// follows a checked filter, and the client and balance a print needs.
#include "statements/GesIntMd.h"

#include "dao/DaoError.h"
#include "platform/MsgBox.h"
#include "register04/EditorMovimento.h"
#include "register04/Registro04.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

qint32 GesIntMd::GiornoSaldo(int campo)
{
    DateComandi();
    if (campo == 18)
        return dataFine_;
    return dataInizio_ ? dataInizio_ : registro04::GiornoOggi();
}

bool GesIntMd::ClienteESaldo()
{
    glCliente.CliCodice = ValoreNumerico(Txt[20]->text().trimmed()).toInt();
    if (glCliente.CliCodice == 0) {
        MsgBox(QStringLiteral("INDICARE IL CLIENTE"), vb::OKOnly);
        return false;
    }
    saldoFinale_ = TestoInDouble(Txt[19]->text().trimmed(), DecimaliImporto(Txt[18]->text().trimmed()));
    if (saldoFinale_ == 0) {
        MsgBox(QStringLiteral("INDICARE IL SALDO"), vb::OKOnly);
        return false;
    }
    return true;
}

void GesIntMd::ImpostaTipiCampo()
{
    for (quint8 &t : tipiCampo)
        t = TipoTesto;
    for (int i : {1, 2, 3, 6, 10, 11, 12, 13, 14, 15, 20})
        tipiCampo[size_t(i)] = TipoCifre;
    for (int i : {9, 17, 19})
        tipiCampo[size_t(i)] = TipoDecimale;
    tipiCampo[7] = 9;
}

void GesIntMd::ControllaCampo(int index)
{
    if (index <= 15) {
        editor->ControllaCampo(index);
        return;
    }
    glEsito = 0;
    const QString t = Txt[size_t(index)]->text().trimmed();
    if (index == 16 || index == 18) {
        // A balance currency other than the base one needs a rate on its balance's day.
        if (t == glMonetaBase)
            return;
        if (!EditorMovimento::ValutaConTasso(t, GiornoSaldo(index)))
            glEsito = index;
    } else if (index == 20) {
        // An empty code passes and keeps the group: only another client ends group mode.
        editor->ControllaCodiceCliente(20, 21, lbTeam, 0, Command1[1]);
    } else if (index == 21) {
        editor->ControllaNomeCliente(20, 21, lbTeam);
    }
}

QString GesIntMd::TestoErrore(int codice) const
{
    switch (codice) {
    case 16:
    case 18: return QStringLiteral("MONETA SENZA CAMBIO");
    case 20:
    case 21: return QStringLiteral("CLIENTE NON CODIFICATO");
    default: return EditorMovimento::TestoErrore(codice);
    }
}

int GesIntMd::CampoDiRitorno(int codice) const { return EditorMovimento::CampoDiRitorno(codice); }

void GesIntMd::Ricerca(int index)
{
    if (index == 20)
        editor->RicercaCliente(20, 21);
    else if (index <= 9)
        editor->Ricerca(index);
}

void GesIntMd::DopoControllo(int index)
{
    if (index < 10) {
        editor->DopoControllo(index);
        return;
    }
    const bool uguale = Txt[size_t(index)]->text().trimmed() == glValorePrecedente.trimmed();
    Command1[2]->setVisible(uguale);
    Command1[4]->setVisible(uguale);
    DateComandi();
    try {
        ScriviSaldoIniziale();
        RiempiGriglia();  // the list shows the row as now stored
    } catch (const dao::Error &e) {
        MsgBox(e.Description(), vb::Critical);
    }
}

void GesIntMd::PredefinitoCampo(int index)
{
    editor->PredefinitoCampo(index);
    if ((index == 16 || index == 18) && Txt[size_t(index)]->text().trimmed().isEmpty()) {
        occupato = true;
        Txt[size_t(index)]->setText(GiornoSaldo(index) < registro04::kGiornoEuro ? glCodiceLire : glMonetaBase);
        occupato = false;
    }
}
