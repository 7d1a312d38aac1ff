/*
 * Helpers the entry and management windows call to move a movement between the card's widgets and
 * a record, fill and read the company and bank lists, and open the client, currency and calendar
 * lookups. ScriviDatiMovimento and MostraDatiMovimento are the two directions of the same field
 * mapping; the codes, the closed flag and the Update are left to the caller. Several helpers work
 * through shared globals: glCliente holds the current client, the lookups return their choice in
 * glCodiceScelto and gmDataScelta, and RiempiListe reads through glRsAppoggio.
 */
#include "remittances/SchedaDistinta.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "data/TabellaComune.h"
#include "dialogs/ChkCli.h"
#include "dialogs/Datario.h"
#include "platform/MsgBox.h"
#include "products/GesCambi.h"
#include "remittances/ControlliDistinta.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace distinta {

std::vector<QWidget *> OrdineScheda(const SchedaMovimento &scheda)
{
    const std::vector<QLineEdit *> &Txt = scheda.Txt;
    // The company list sits between the year and the client code, so Tab goes from the date to the
    // company and then to the client.
    std::vector<QWidget *> ordine = {Txt[1], Txt[2], Txt[3], scheda.ditta, Txt[4], Txt[5], Txt[6]};
    for (int i = 7; i <= 19; ++i)
        ordine.push_back(Txt[size_t(i)]);
    ordine.push_back(scheda.banca);
    ordine.push_back(Txt[20]);
    return ordine;
}

QString CampoCodice(int slot) { return QStringLiteral("dstCodP") + QString::number(slot); }

// Text made only of blanks counts as empty.
bool CampoVuoto(const QLineEdit *campo) { return campo->text().trimmed().isEmpty(); }

void RiempiListe(const QString &sql, const QString &campo, const std::vector<QComboBox *> &liste)
{
    try {
        // Read as a snapshot. glRsAppoggio is reset at the end whether the query worked or threw.
        glRsAppoggio = glDbOperativo->OpenRecordset(sql, dao::dbOpenSnapshot);
        QStringList voci;
        for (; !glRsAppoggio->Eof(); glRsAppoggio->MoveNext())
            voci << ValoreTesto(glRsAppoggio->Fields(campo).Value(), QStringLiteral(" "));
        // The same entries are appended to every list, after whatever each one already holds.
        for (QComboBox *c : liste)
            c->addItems(voci);
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
        // The lists keep only their blank entries.
    }
    glRsAppoggio.reset();
}

QString TestoCombo(const QComboBox *lista)
{
    const QString t = lista->currentText();
    // Example: "   " becomes " ", so a record never gets an empty string from a list.
    return t.trimmed().isEmpty() ? QStringLiteral(" ") : t;
}

void SelezionaVoce(QComboBox *lista, const QString &testo, int nessuna)
{
    // The fallback is selected first, so text that matches no entry leaves it selected; -1 leaves
    // the list with no selection.
    lista->setCurrentIndex(nessuna);
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemText(i).trimmed() == testo.trimmed()) {
            lista->setCurrentIndex(i);
            return;
        }
}

double GiornoDellaData(const QString &testoData)
{
    QDate d;
    if (!DataDaTesto(testoData, &d))
        d = OggiDelProgramma();
    return dao::dayNumber(d);
}

bool DataConfermata(const QDate &data)
{
    // Example: a date 180 days from the program's today passes silently, while 181 days before or
    // after asks for confirmation.
    if (qAbs(dao::dayNumber(data) - dao::dayNumber(OggiDelProgramma())) <= 180)
        return true;
    glRisposta = MsgBox(QStringLiteral("DATA DI OLTRE 6 MESI: CONFERMI?"), vb::YesNo + vb::Question,
                        QStringLiteral("VARNIX - DATA VECCHIA"));
    return glRisposta == vb::Yes;
}

double Importo(const QLineEdit *importo, const QLineEdit *moneta)
{
    // The amount's decimals follow the currency in field moneta; expenses always use the euro's
    // decimals.
    return TestoInDouble(importo->text(), DecimaliImporto(moneta->text()));
}

double Spese(const QLineEdit *spese) { return TestoInDouble(spese->text(), DecimaliImporto(glCodiceEuro)); }

QString ImportoMostrato(const QLineEdit *importo, const QLineEdit *moneta)
{
    return FormattaImporto(moneta->text(), Importo(importo, moneta), QStringLiteral("0"));
}

void ScriviDatiMovimento(dao::Recordset &rs, const SchedaMovimento &scheda, const QDate &data,
                         const QString &moneta)
{
    const std::vector<QLineEdit *> &Txt = scheda.Txt;
    // Stored as an engine day number, which MostraDatiMovimento turns back with dateFromDayNumber.
    rs.Fields("dstData") = dao::dayNumber(data);
    rs.Fields("dstDitta") = TestoCombo(scheda.ditta);
    // The client comes from glCliente, not from field 4, so the current client has to be loaded
    // before writing, as ScegliCliente or MostraDatiMovimento do.
    rs.Fields("dstCliente") = glCliente.CliCodice;
    rs.Fields("dstCausale") = Txt[6]->text();
    rs.Fields("dstMoneta") = moneta;
    rs.Fields("dstImporto") = Importo(Txt[18], Txt[17]);
    rs.Fields("dstAssegno") = Txt[19]->text();
    rs.Fields("dstBanca") = TestoCombo(scheda.banca);
    rs.Fields("dstSpeseUT") = Spese(Txt[20]);
}

void MostraDatiMovimento(dao::Recordset &rs, const SchedaMovimento &scheda)
{
    const std::vector<QLineEdit *> &Txt = scheda.Txt;
    // A company with no matching entry is left unselected (-1), while the bank falls back to entry
    // 0.
    SelezionaVoce(scheda.ditta, ValoreTesto(rs.Fields("dstDitta").Value()), -1);
    SelezionaVoce(scheda.banca, ValoreTesto(rs.Fields("dstBanca").Value(), QStringLiteral(" ")), 0);
    const QDate data = dao::dateFromDayNumber(rs.Fields("dstData").Value().toDouble());
    Txt[1]->setText(GiornoDueCifre(data));
    Txt[2]->setText(MeseDueCifre(data));
    Txt[3]->setText(AnnoQuattroCifre(data));
    // Loads the record's client as the current one, so a later ScriviDatiMovimento writes the same
    // client back.
    glCliente.CliCodice = rs.Fields("dstCliente").Value().toInt();
    LeggiCliente(glCliente.CliCodice);
    Txt[5]->setText(glCliente.CliRagsoc.testo().trimmed());
    Txt[6]->setText(ValoreTesto(rs.Fields("dstCausale").Value()));
    // The lookup takes its table from glNomeTabella, set just before, and its result is read from
    // glDescrizioneTrovata.
    glNomeTabella = QStringLiteral("DistCausali");
    CercaInTabella(Txt[6]->text().trimmed(), 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    scheda.descrizioneCausale->setText(glDescrizioneTrovata);
    Txt[17]->setText(ValoreTesto(rs.Fields("dstMoneta").Value()));
    Txt[18]->setText(TestoDiValore(rs.Fields("dstImporto").Value()));
    Txt[19]->setText(ValoreTesto(rs.Fields("dstAssegno").Value(), QStringLiteral(" ")));
    Txt[20]->setText(TestoDiValore(ValoreNumerico(rs.Fields("dstSpeseUT").Value())));
}

bool ScegliCliente(QWidget *finestra, QLineEdit *codice, QLineEdit *nome)
{
    ChkCli::Esegui(finestra);
    // A code of 0 or below after the search counts as no choice, and both fields stay as they
    // were.
    if (glCliente.CliCodice <= 0)
        return false;
    codice->setText(QString::number(glCliente.CliCodice));
    nome->setText(glCliente.CliRagsoc.testo().trimmed());
    return true;
}

void ScegliMoneta(QWidget *finestra, QLineEdit *campo, double giorno)
{
    // Cleared first so that an earlier choice is not taken for this one. The mode and the day are
    // set in globals before the window opens.
    glCodiceScelto.clear();
    glModoCambi = 3;
    glDataCambio = giorno;
    GesCambi::Esegui(finestra);
    if (!glCodiceScelto.trimmed().isEmpty())
        campo->setText(glCodiceScelto.trimmed());
}

std::optional<QDate> DataDalCalendario(QWidget *finestra, const QWidget *bottone, const QString &testoData,
                                       int dx, int dy)
{
    QDate data;
    if (!DataDaTesto(testoData, &data))
        data = OggiDelProgramma();
    // The calendar starts from the day in gmDataScelta and leaves its choice there; a value below
    // 1 means no date was chosen.
    gmDataScelta = dao::dayNumber(data);
    Datario *calendario = Datario::Predefinito();
    calendario->PressoBottone(finestra, bottone, dx, dy);
    calendario->Mostra(finestra);
    if (gmDataScelta < 1)
        return std::nullopt;  // left with F2
    return dao::dateFromDayNumber(gmDataScelta);
}

QString OrdinePer(const char *campo, bool ascendente)
{
    const QString verso = ascendente ? QStringLiteral("ASC") : QStringLiteral("DESC");
    const QString nome = QString::fromLatin1(campo);
    // Sorting by date adds only number and record. Other columns break ties by date first, for
    // example OrdinePer("dstImporto", false) gives " ORDER BY dstImporto DESC, dstData, dstCodice,
    // dstPrg".
    if (nome == QLatin1String("dstData"))
        return QStringLiteral(" ORDER BY dstData ") + verso + QStringLiteral(", dstCodice, dstPrg");
    return QStringLiteral(" ORDER BY ") + nome + QLatin1Char(' ') + verso +
           QStringLiteral(", dstData, dstCodice, dstPrg");
}

void MostraErroreDao(const dao::Error &e)
{
    MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
           QStringLiteral("VARNIX - ERRORE"));
}

}
