/*
 * Handles the group label's click. It reads a group's members from Squadre and looks each one up
 * in the shared client table. It fills an EleCli pick list with fixed-width lines and shows it
 * through a replaceable hook. Depending on the pick, it then either restores glCliente or hands
 * the chosen member to the window. The hook held by mostra() defaults to EleCli::Mostra;
 * ImpostaMostraMembriGruppo swaps it and returns the previous hook so the caller can put it back.
 */
#include "register04/SelezioneGruppo.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/ArchivioAperto.h"
#include "data/SubRecord.h"
#include "dialogs/EleCli.h"
#include "platform/MsgBox.h"
#include "dao/DaoError.h"
#include "shell/Global.h"
#include "platform/LimiteDigitazione.h"
#include "shell/SubRoutines.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPalette>

#include <utility>

namespace {

MostraMembriGruppo &mostra()
{
    // A function-local static holds one hook for the whole program, built on first use.
    static MostraMembriGruppo m = [](EleCli &lista, QWidget *finestra) { lista.Mostra(finestra); };
    return m;
}

QString Colonna(const QString &testo, int larghezza) { return AllaLarghezza(testo, larghezza); }

} // namespace

MostraMembriGruppo ImpostaMostraMembriGruppo(MostraMembriGruppo m)
{
    MostraMembriGruppo prima = std::move(mostra());
    mostra() = std::move(m);
    return prima;
}

QString RigaMembroGruppo(qint32 Codice, const QString &Ragsoc, const QString &Localita, const QString &Indirizzo)
{
    // The widths 6, 30, 22 and 22 plus three blanks make an 83-column line when each piece comes
    // back at its width.
    return Colonna(QString::number(Codice), 6) + QLatin1Char(' ') + Colonna(Ragsoc, 30) +
           QLatin1Char(' ') + Colonna(Localita, 22) + QLatin1Char(' ') + Colonna(Indirizzo, 22);
}

void ClickGruppo(QWidget *Finestra, const QString &Gruppo, qint32 ClienteEstratto, RecordsetPtr &RsMembri,
                 const std::function<void()> &Passa)
{
    const qint32 gruppo = ValoreNumerico(Gruppo.trimmed()).toInt();
    // A caption whose value is 0 ends the click before the wait cursor or any query.
    if (gruppo == 0)
        return;
    MouseAttesa();
    try {
        glSql = QStringLiteral("SELECT * FROM Squadre WHERE Squadra = ?");
        RsMembri = glDbOperativo->OpenRecordset(glSql, dao::dbOpenForwardOnly, {gruppo});
        // A group with no members opens no client table and shows no list.
        if (!RsMembri->Eof()) {
            // The client table is shared with the client cards: only this routine's holder goes.
            const ArchivioAperto clienti([] { ApriClienti(QStringLiteral("Clienti")); }, ChiudiClienti,
                                         glApertoClienti);
            if (clienti.aperto()) {
                // Seek "=" on the client code needs the primaria index to be current.
                glRsClienti->SetIndex(QStringLiteral("primaria"));
                EleCli lista(Finestra);
                lista.Lista1->clear();
                lista.setWindowTitle(QStringLiteral("ELENCO CLIENTI COMPONENTI IL GRUPPO N. ") + Gruppo.trimmed());
                const QString spazio = QStringLiteral(" ");
                for (; !RsMembri->Eof(); RsMembri->MoveNext()) {
                    const qint32 codice = ValoreNumerico(RsMembri->Fields("Cliente").Value()).toInt();
                    glRsClienti->Seek(QStringLiteral("="), codice);
                    // A member missing from Clienti still gets a line, marked as a nonexistent
                    // code, so the list shows every Squadre row.
                    if (glRsClienti->NoMatch())
                        lista.Lista1->addItem(RigaMembroGruppo(codice, QStringLiteral("*** CODICE INESISTENTE ***"),
                                                               spazio, spazio));
                    else
                        lista.Lista1->addItem(RigaMembroGruppo(
                            codice, ValoreTesto(glRsClienti->Fields("CliRagsoc").Value(), spazio),
                            ValoreTesto(glRsClienti->Fields("CliLocalita").Value(), spazio),
                            ValoreTesto(glRsClienti->Fields("CliIndirizzo").Value(), spazio)));
                }
                if (lista.Lista1->count() > 0) {
                    // Only a member actually chosen counts: glCliente is put back after "&USCITA".
                    const RecordCliente prima = glCliente;
                    // The list loads glCliente only when a member is picked, so a code still 0
                    // afterwards means "&USCITA". Example: with client 15 extracted, picking 15
                    // keeps glCliente as loaded but skips Passa; picking 20 calls Passa.
                    glCliente.CliCodice = 0;
                    mostra()(lista, Finestra);
                    if (glCliente.CliCodice == 0)
                        glCliente = prima;
                    else if (glCliente.CliCodice != ClienteEstratto)
                        Passa();
                }
            }
        }
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               kNomeEseguibile + QStringLiteral(" -ERRORE"));
    }
    // The recordset is closed after a normal run or a dao::Error, a failing Close is ignored, and
    // reset leaves the caller's holder empty.
    if (RsMembri) {
        try {
            RsMembri->Close();
        } catch (...) {
        }
        RsMembri.reset();
    }
    // This restores the cursor set at the wait step; the early return for group 0 never changed
    // it.
    MouseNormale();
}

QLabel *CreaEtichettaGruppo(QWidget *Padre, QObject *Filtro)
{
    auto *etichetta = new QLabel(Padre);
    etichetta->setObjectName(QStringLiteral("lbTeam"));
    etichetta->setFont(QFont(QStringLiteral("Courier New")));
    // The label paints its own background only with auto-fill on, so the light-grey palette colour
    // would not show otherwise.
    etichetta->setAutoFillBackground(true);
    QPalette sfondo = etichetta->palette();
    sfondo.setColor(QPalette::Window, QColor(240, 240, 240));
    etichetta->setPalette(sfondo);
    // The filter object receives the label's events, which is how the window learns of the click.
    etichetta->installEventFilter(Filtro);
    return etichetta;
}
