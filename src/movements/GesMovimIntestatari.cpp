// The movement window's holders list: the mandates and clients of Cointestatari, by mandate code,
// by the current client or by client name, and the line chosen from it.
#include "movements/GesMovim.h"

#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "dialogs/ListaCli.h"
#include "movements/LineeIntestatari.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

// The client code of a line: 9 characters, or 10 as the client pick list shows it.
constexpr int kLarghezzaCodiceCliente = 9;

} // namespace

// Each line is built by LineaIntestatari from the mandate, the padded client code and the name;
// LeggiRigaIntestatari reads the same three parts back from a chosen line.
void GesMovim::AggiungiRiga(const QString &mandato, const QString &codice, const QString &nome)
{
    Lista->addItem(LineaIntestatari(mandato, codice, nome));
}

// The width must match the one the listings pad the client code to, or the name would be read from
// the wrong column. Only the chosen mandate and the client's code and name are set; the rest of
// glCliente stays as it was.
void GesMovim::LeggiRigaIntestatari(const QString &riga)
{
    const LineaIntestatariLetta letta = LeggiLineaIntestatari(riga, kLarghezzaCodiceCliente);
    glMandatoScelto = letta.mandato;
    glCliente.CliCodice = letta.cliente;
    glCliente.CliRagsoc = letta.nome;
}

// ContaMandatoLista works on the window's NumeroIntestatari. precedente is carried from call to
// call within one listing, so each listing starts it empty.
void GesMovim::ContaMandato(const QString &mandato, QString &precedente)
{
    ContaMandatoLista(mandato, precedente, NumeroIntestatari);
}

// With a mandate typed in field 2, the ManCli index is walked from the first key at or after
// (mandate, client). With no mandate, the current client's records are walked on CliMan. With
// neither, the list is left empty.
void GesMovim::ListaMandatiCliente()
{
    NumeroIntestatari = 0;
    Lista->clear();
    // Cleared so that LasciaLista applies no line picked from an earlier listing.
    sceltaLista_ = false;
    QString precedente;
    const QString mand = Campo(2);
    const qint32 cli = glCliente.CliCodice;
    if (mand.isEmpty() && cli == 0)
        return;
    dao::Recordset &co = *glRsCointestatari;
    if (!mand.isEmpty()) {
        co.SetIndex(QStringLiteral("ManCli"));
        // A partial code finds the first mandate at or above it, so typed "AB" can land on
        // "AB001".
        co.Seek(QStringLiteral(">="), mand, cli);
        if (co.NoMatch())
            return;
        for (; !co.Eof(); co.MoveNext()) {
            const QString codice = co.Fields("CoMandato").Value().toString();
            // The walk covers every mandate whose code begins with the typed text.
            if (codice.left(mand.size()) != mand)
                break;
            const qint32 cliente = co.Fields("CoCliente").Value().toInt();
            // With a client chosen, only its own lines are listed; with client 0, every holder of
            // the matching mandates is.
            if (cli != 0 && cliente != cli)
                continue;
            ContaMandato(codice.trimmed(), precedente);
            // The name is read for each record, so glCliente.CliRagsoc holds the last listed
            // holder's name when the walk ends.
            LeggiNomeCliente(cliente);
            AggiungiRiga(codice.trimmed(), RiempiSpazi(QString::number(cliente), kLarghezzaCodiceCliente),
                         glCliente.CliRagsoc);
        }
    } else {
        // Every line here has the same client, so its name is read once.
        LeggiNomeCliente(cli);
        co.SetIndex(QStringLiteral("CliMan"));
        // An empty mandate part starts the seek at the client's first mandate.
        co.Seek(QStringLiteral(">="), cli, QStringLiteral(""));
        if (co.NoMatch())
            return;
        for (; !co.Eof() && co.Fields("CoCliente").Value().toInt() == cli; co.MoveNext()) {
            const QString man = co.Fields("CoMandato").Value().toString();
            ContaMandato(man, precedente);
            AggiungiRiga(man, RiempiSpazi(QString::number(cli), kLarghezzaCodiceCliente), glCliente.CliRagsoc);
        }
    }
    // AggiornamentoInCorso is raised only around these field writes and then put back to its
    // earlier value.
    const bool prima = AggiornamentoInCorso;
    AggiornamentoInCorso = true;
    // A search by mandate alone with the counter at 1 fills the client field, its label and the
    // mandate's product straight away. Otherwise the client code goes back to the one the listing
    // began with.
    if (cli == 0 && NumeroIntestatari == 1) {
        ScriviCampo(3, glCliente.CliRagsoc.trimmed());
        LbCcli->setText(QString::number(glCliente.CliCodice));
        LeggiProdottoMandato();
    } else {
        glCliente.CliCodice = cli;
    }
    AggiornamentoInCorso = prima;
}

// Clients are found by the name in field 3 through the shared client pick list, with closed ones
// included when AncheChiusi is 1. Each found client's Cointestatari records are then walked on
// CliMan. The result is 0 on every path.
int GesMovim::ListaClientiMandato(quint8 AncheChiusi)
{
    NumeroIntestatari = 0;
    Lista->clear();
    sceltaLista_ = false;
    QString precedente;
    const QString mand = Campo(2);
    glListaClientiAttiva = false;
    ListaCli *lista = ListaCli::Predefinita();
    lista->chkClose->setChecked(AncheChiusi == 1);
    const int trovati = lista->CercaNomi(Campo(3));
    if (trovati == 0)
        return 0;
    MouseAttesa();
    dao::Recordset &co = *glRsCointestatari;
    co.SetIndex(QStringLiteral("CliMan"));
    const int righe = lista->modello->rowCount();
    // r counts from 1: codiceRiga takes it as it is, while the model item is read at r - 1.
    for (int r = 1; r <= righe; ++r) {
        // Padded or cut to 10 characters, the width the pick list shows; this text goes on the
        // line unchanged.
        const QString testoCodice = lista->codiceRiga(r).leftJustified(10, QLatin1Char(' '), true);
        const qint32 codice = qint32(TestoInDouble(testoCodice.trimmed()));
        LeggiCliente(codice);
        const QStandardItem *nome = lista->modello->item(r - 1, 1);
        glCliente.CliRagsoc = nome ? nome->text() : QString();
        co.Seek(QStringLiteral(">="), codice, mand);
        if (co.NoMatch())
            continue;
        for (; !co.Eof() && co.Fields("CoCliente").Value().toInt() == codice; co.MoveNext()) {
            const QString man = co.Fields("CoMandato").Value().toString().trimmed();
            // With a mandate typed, only lines equal to glMandatoScelto are kept.
            if (!mand.isEmpty() && man != glMandatoScelto.trimmed())
                continue;
            ContaMandato(man, precedente);
            AggiungiRiga(man, testoCodice, glCliente.CliRagsoc);
        }
    }
    MouseNormale();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The list box

void GesMovim::MostraLista()
{
    // Over the fields, from the client down to the buttons.
    const int top = Txt[3]->y();
    // Example: field 3 at y 100 and the first button at y 300 give a height of 200; a button at y
    // 120 still gives 40.
    Lista->setGeometry(Txt[3]->x(), top, width() - Txt[3]->x() - 8, qMax(CmdI[0]->y() - top, 40));
    Lista->show();
    Lista->raise();
}

// From here on, NumeroIntestatari holds the chosen row, not a count, and sceltaLista_ tells
// LasciaLista that a line was picked. currentRow is -1 when no row is current, which LasciaLista
// rejects.
void GesMovim::SceltaLista()
{
    ListaAttiva = false;
    NumeroIntestatari = Lista->currentRow();
    sceltaLista_ = true;
    Txt[5]->setFocus();
}

void GesMovim::LasciaLista()
{
    ListaAttiva = false;
    // Only a line the user chose is applied: leaving the list otherwise changes nothing.
    if (!sceltaLista_ || NumeroIntestatari < 0 || NumeroIntestatari >= Lista->count())
        return;
    // Cleared first, so the same choice is not applied twice.
    sceltaLista_ = false;
    RigaIntestatari = Lista->item(NumeroIntestatari)->text();
    if (RigaIntestatari.trimmed().isEmpty())
        return;
    // occupato is held while the fields are filled and restored afterwards.
    const bool prima = occupato;
    occupato = true;
    LeggiRigaIntestatari(RigaIntestatari);
    Txt[2]->setText(glMandatoScelto.trimmed());
    Txt[3]->setText(glCliente.CliRagsoc.trimmed());
    LbCcli->setText(QString::number(glCliente.CliCodice));
    LeggiProdottoMandato();
    Lista->hide();
    occupato = prima;
}
