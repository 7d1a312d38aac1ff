/*
 * Checks shared by the remittance windows. Each one reads or writes the fields it is given and the
 * program's globals. The client lookups reset glCliente.CliCodice first and leave any client they
 * find there. The causal lookup goes through the common table (glNomeTabella,
 * glStatoTabellaComune), and the currency check goes through the rate reader. The product-code
 * pair works in turn: ScriviCodiceScelto lets a picked code run past the slot, and CodiceAmmesso
 * then refuses it and puts the slot's limit back.
 */
#include "remittances/ControlliDistinta.h"

#include "dao/DaoTypes.h"
#include "data/Cambi.h"
#include "data/ClienteCorrente.h"
#include "data/TabellaComune.h"
#include "dialogs/ListaCli.h"
#include "platform/Clock.h"
#include "platform/LimiteDigitazione.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <algorithm>
#include <QLineEdit>
#include <QStringList>

namespace distinta {

int NumeroIniziale(const QString &testo, int cifre)
{
    // Digits are read left to right until a non-digit or until `cifre` have been taken: with the
    // default 3, "12/05" gives 12 and "0712" gives 71.
    int n = 0, lette = 0;
    for (QChar c : testo) {
        if (!c.isDigit() || lette == cifre)
            break;
        n = n * 10 + c.digitValue();
        ++lette;
    }
    return n;
}

QDate OggiDelProgramma()
{
    // A glDataOggi that does not parse as dd/MM/yyyy (an empty one included) falls back to the
    // clock's day.
    const QDate d = QDate::fromString(glDataOggi, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : Clock::oggi();
}

bool CausaleValida(QLineEdit *campo, QLineEdit *descrizione, bool richiesta)
{
    // The padded code is written back before any check, so the field shows it even when the lookup
    // then fails.
    const QString codice = RiempiZeri(campo->text().trimmed(), 3);
    campo->setText(codice);
    if (codice.trimmed().isEmpty())
        return !richiesta;
    // The common table reads its table name from glNomeTabella, so the name must be set before the
    // search.
    glNomeTabella = QStringLiteral("DistCausali");
    CercaInTabella(codice, 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    // Only the Tabella state counts as found. Any other state returns false and leaves the
    // description box untouched.
    if (glStatoTabellaComune != statoTabella::Tabella)
        return false;
    descrizione->setText(glDescrizioneTrovata);
    ChiudiTabellaComune();
    return true;
}

bool MonetaValida(QLineEdit *campo, double giorno)
{
    // An empty box is filled with the base currency, which passes without a rate. Any other code
    // needs a nonzero rate from LeggiCambio on that day.
    if (campo->text().trimmed().isEmpty())
        campo->setText(glMonetaBase);
    const QString moneta = campo->text().trimmed();
    return moneta == glMonetaBase || LeggiCambio(moneta, giorno) != 0;
}

bool ClienteDaCodice(const QString &testo, bool *vuoto)
{
    // Reset first, so a client from an earlier lookup never survives a failed or empty one.
    glCliente.CliCodice = 0;
    const double codice = ValoreNumerico(testo.trimmed()).toDouble();
    *vuoto = codice <= 0;
    if (*vuoto)
        return true;
    // Codes past the qint32 range or with a fraction (for example "12.5") are refused before the
    // client read.
    if (codice > 2147483647.0 || codice != qint64(codice))
        return false;
    LeggiCliente(qint32(codice));
    return glCliente.CliCodice != 0;
}

EsitoNome ClienteDaNome(const QString &nome, QWidget *finestra, const QLineEdit *campoNome, bool chiusi)
{
    glCliente.CliCodice = 0;
    if (nome.trimmed().isEmpty())
        return EsitoNome::Vuoto;
    glListaClientiAttiva = false;
    ListaCli *lista = ListaCli::Predefinita();
    lista->chkClose->setChecked(chiusi);
    const int trovati = lista->CercaNomi(nome.trimmed());
    if (trovati == 0)
        return EsitoNome::Nessuno;
    // With exactly one match the list is not shown and the result is Trovato directly.
    if (trovati > 1) {
        const GeometriaForm g = LeggiGeometria(finestra);
        const QPoint sotto = campoNome->mapTo(finestra, QPoint(0, campoNome->height()));
        lista->plPosX = g.left;
        // The list opens below the name field. For example, with the field's bottom 100 pixels
        // down and 15 twips per pixel, its top is the form top plus 1500 + 360 twips.
        lista->plPosY = g.top + qint32(sotto.y() * TwipsPerPixelY()) + 360;
        // The search flag is raised only while the list is open and then restored to its earlier
        // value, not simply cleared.
        const bool prima = glRicercaInCorso;
        glRicercaInCorso = true;
        lista->Mostra(finestra);
        glRicercaInCorso = prima;
        if (glCliente.CliCodice <= 0)
            return EsitoNome::NonScelto;
        // The client picked in the list is read again whole through its code.
        LeggiCliente(glCliente.CliCodice);
    }
    return EsitoNome::Trovato;
}

QString TogliSpazi(const QString &testo)
{
    qsizetype inizio = 0, fine = testo.size();
    // Only plain blanks are stripped. QString::trimmed would also drop the line-feed pending mark,
    // so " AB\n " gives "AB\n" here.
    while (inizio < fine && testo[inizio] == QLatin1Char(' '))
        ++inizio;
    while (fine > inizio && testo[fine - 1] == QLatin1Char(' '))
        --fine;
    return testo.mid(inizio, fine - inizio);
}

void ScriviCodiceScelto(QLineEdit *campo, const QString &codice)
{
    // The limit is raised to the code's own length (16 for a 16-character code) so setText keeps
    // it whole.
    ImpostaLimiteDigitazione(campo, std::max<int>(kLunghezzaCodice, int(codice.size())));
    campo->setText(codice);
}

bool CodiceAmmesso(QLineEdit *campo)
{
    // The trimmed length decides the result. The limit goes back to one slot only when the raw
    // text already fits within it.
    if (campo->text().trimmed().size() > kLunghezzaCodice)
        return false;
    if (campo->text().size() <= kLunghezzaCodice)
        ImpostaLimiteDigitazione(campo, kLunghezzaCodice);
    return true;
}

QString TestoCodiceTroppoLungo() { return QStringLiteral("CODICE PRODOTTO TROPPO LUNGO (MASSIMO 14 CARATTERI)"); }

}
