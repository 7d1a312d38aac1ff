/*
 * Fills combo boxes and lists with fixed code lists, builds the macro-category table, keeps the
 * good/bad class table and the per-client totals, and launches the programs named in the settings
 * file. Database work goes through glDbOperativo: Query raises errObjectInvalid when it is
 * missing, and Chiusura closes a recordset when its scope ends, whether by return or by throw.
 * Settings are read from glFileIni through LeggiIni, section APPLICATIVI for programs and MACROCAT
 * for the category list. Most functions swallow dao::Error and keep whatever was already added;
 * GestisciTotaliVari lets it reach the caller.
 */
#include "data/ListeFisse.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"

#include <QCoreApplication>
#include <QProcess>
#include <memory>

namespace {

const QString kApplicativi = QStringLiteral("APPLICATIVI");

QString Applicativo(const QString &chiave)
{
    // Trimmed, so a key that reads blank yields an empty name, which LanciaApplicativo treats as
    // no program.
    return ValoreTesto(LeggiIni(glFileIni, kApplicativi, chiave, 0), QStringLiteral(" ")).trimmed();
}

void NonTrovato(const QString &programma)
{
    MsgBox(programma + QStringLiteral("  NON TROVATO"), vb::OKOnly);
}

// Closes the recordset however its user ends.
struct Chiusura {
    RecordsetPtr rs;
    // An exception leaving a destructor during unwinding would end the program, so Close errors
    // are swallowed here.
    ~Chiusura()
    {
        if (rs) {
            try {
                rs->Close();
            } catch (const dao::Error &) {
            }
        }
    }
};

// Raising instead of returning null lets each caller's catch of dao::Error cover a missing
// database too.
RecordsetPtr Query(const QString &sql)
{
    if (!glDbOperativo)
        dao::raise(dao::errObjectInvalid);
    return glDbOperativo->OpenRecordset(sql, dao::dbOpenSnapshot);
}

} // namespace

// There are 1440 twips to the inch: at 96 DPI, 1500 twips give 100 pixels.
double PixelDaTwips(const QWidget *w, double twips) { return twips * w->logicalDpiX() / 1440.0; }

void CaricaComboSesso(QComboBox *Combo)
{
    Combo->clear();
    // Index -1 starts the combo with nothing shown, and the blank first item gives the user a way
    // back to no choice.
    Combo->addItems({QString(), QStringLiteral("F=Femmina"), QStringLiteral("M=Maschio"),
                     QStringLiteral("G=Pers.Giuridica"), QStringLiteral("S=Squadra"), QStringLiteral("X=Prova")});
    Combo->setCurrentIndex(-1);
}

// 0 gives documents, 1 nations, 2 sex or kind, and any other value the benefit codes.
QStringList ListaAnagrafica(int quale)
{
    switch (quale) {
    case 0:
        return {QString(), QStringLiteral("C =Carta d'identità"), QStringLiteral("P =Patente"),
                QStringLiteral("E =Passaporto"), QStringLiteral("A =Porto d'armi"),
                QStringLiteral("T =Tessera postale"), QStringLiteral("B =Tessera pubblica amm.ne"),
                QStringLiteral("N =Certificato di nascita")};
    case 1:
        return {QString(), QStringLiteral("IT =Italia"), QStringLiteral("AT =Austria"), QStringLiteral("BE =Belgio"),
                QStringLiteral("DK =Danimarca"), QStringLiteral("FR =Francia"), QStringLiteral("DE =Germania"),
                QStringLiteral("GB =Gran Bretagna"), QStringLiteral("GR =Grecia"), QStringLiteral("LU =Lussemburgo"),
                QStringLiteral("NL =Olanda"), QStringLiteral("ES =Spagna"), QStringLiteral("US =Stati Uniti"),
                QStringLiteral("CH =Svizzera")};
    case 2:
        return {QString(), QStringLiteral("F=Femmina"), QStringLiteral("M=Maschio"),
                QStringLiteral("G=Persona Giuridica"), QStringLiteral("S=Squadra"), QStringLiteral("X=Prova")};
    default:
        return {QString(), QStringLiteral("D "), QStringLiteral("IB"), QStringLiteral("P ")};
    }
}

// The first character is the sign, either "+", "-" or a space for none. Codes come in groups of
// ten, which CaricaComboOperazioni walks one group at a time.
QString DescrizioneOperazione(quint8 Codice)
{
    switch (Codice) {
    case 0: return QStringLiteral("+Versamento Iniziale");
    case 1: return QStringLiteral("+Versamento Successivo");
    case 2: return QStringLiteral("+Versamento Aggiuntivo");
    case 3: return QStringLiteral("+Saldo iniziale +");
    case 10: return QStringLiteral("-Liquidazione Parziale");
    case 11: return QStringLiteral("-Liquidazione Totale");
    case 12: return QStringLiteral("-Prelievo periodico");
    case 13: return QStringLiteral("-Saldo iniziale -");
    case 20: return QStringLiteral(" Trasferimento");
    case 21: return QStringLiteral(" Trasferimento Periodico");
    case 22: return QStringLiteral("-Liquidazione Tot. per Trasf.");
    case 30: return QStringLiteral(" Switch");
    case 31: return QStringLiteral("-Liquidazione Tot. per Switch");
    case 50: return QStringLiteral("+Saldo Skandia");
    case 60: return QStringLiteral("NReinverstimento");
    case 70: return QStringLiteral(" Plus/Minusvalenza");
    case 90: return QStringLiteral("-Pagamento Dividendi");
    case 91: return QStringLiteral("-Distacco Cedola (decrementa Inv.Eff)");
    default: return QString();
    }
}

void CaricaComboOperazioni(QComboBox *Combo, quint8 &Codice, QString &Segno)
{
    Segno.clear();
    Combo->clear();
    // Ten codes are walked from Codice, and Codice leaves ten higher, ready for the next group; a
    // quint8 wraps past 255.
    for (int i = 0; i < 10; ++i) {
        const QString testo = DescrizioneOperazione(Codice);
        if (!testo.isEmpty()) {
            // The item text drops the sign character, and the item data holds the code.
            Combo->addItem(testo.mid(1), int(Codice));
            // The first signed item sets Segno; a later item, signed or not, sets "!", and so does
            // an unsigned first item. Group 50 has a single "+" item and gives "+". Group 10 gives
            // "!", because its second item finds Segno already set.
            if (testo.at(0) > QLatin1Char(' ') && Segno.isEmpty())
                Segno = testo.left(1);
            else
                Segno = QStringLiteral("!");
        }
        ++Codice;
    }
    Combo->setCurrentIndex(0);
    QCoreApplication::processEvents();
}

void CaricaComboTipoMovimento(QComboBox *Combo)
{
    // The item data run 0 to 9 with 4 and 8 left out, so an item's position differs from its data
    // from "K" on.
    static const std::pair<const char *, int> voci[] = {
        {"V=VERSAMENTO", 0}, {"P=PRELIEVO", 1}, {"T=TRASFERIMENTO", 2}, {"S=SWITCH", 3},
        {"K=SALDO SKANDIA", 5}, {"R=REINVESTIMENTO", 6}, {"X=PLUS/MINUS", 7}, {"Y=CEDOLA", 9}};
    Combo->clear();
    for (const auto &[testo, dato] : voci)
        Combo->addItem(QString::fromLatin1(testo), dato);
    Combo->setCurrentIndex(-1);
}

int CaricaMacroCategorie()
{
    QString elenco = ValoreTesto(LeggiIni(glFileIni, QStringLiteral("MACROCAT"), QStringLiteral("ELENCO"), 0),
                                 QStringLiteral("MONETARIO|OBBLIGAZIONARIO|BILANCIATO|AZIONARIO|FLESSIBILE|ALTRO|"))
                         .trimmed();
    // Fifteen extra "|" give empty slots after the listed names. The default list splits into 6
    // names followed by 16 empty pieces, and the final piece serves as overflow.
    QStringList posti = (elenco + QString(15, QLatin1Char('|'))).split(QLatin1Char('|'));
    try {
        const RecordsetPtr rs =
            Query(QStringLiteral("SELECT DISTINCT CategMacro FROM TabProdotti WHERE ((CategMacro)>' ');"));
        Chiusura chiusura{rs};
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString valore = rs->Fields(0).Value().toString();
            qsizetype j = 0;
            // A value already listed stays in its own slot, and a new one takes the first empty
            // slot. When no slot is empty, the value goes to the last piece, which each further
            // new value overwrites and which is never counted.
            while (j < posti.size() - 1 && posti[j] != valore && !posti[j].isEmpty())
                ++j;
            posti[j] = valore;  // the last slot when every other one is taken
        }
    } catch (const dao::Error &) {
    }
    int n = 0;
    // Names from the settings that no product uses count as well; a product category "IMMOBILIARE"
    // added to the default list gives n 7.
    for (qsizetype j = 0; j < posti.size() - 1; ++j)
        n += posti[j].isEmpty() ? 0 : 1;
    // Index 0 stays empty so that entry i carries number i: with the default list, entry 1 is
    // "01MONETARIO".
    gmMacroCategorie.assign(size_t(n) + 1, QString());
    for (int i = 1; i <= n; ++i)
        gmMacroCategorie[size_t(i)] = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) + posti[i - 1];
    return n;
}

void CaricaComboBuoniCattivi(QComboBox *Combo)
{
    Combo->clear();
    RecordsetPtr rs;
    try {
        // A failed open is reported as a missing table, followed by the about window when one is
        // installed.
        rs = Query(QStringLiteral("SELECT * FROM TabBuoCat"));
    } catch (const dao::Error &) {
        MsgBox(QStringLiteral("ATTENZIONE: non esiste la tabella dei Buoni-Cattivi\nContattare NYRAL sas"), vb::OKOnly);
        if (gmMostraInfNyral)
            gmMostraInfNyral();
        return;
    }
    try {
        // An empty table is first filled with the default classes, and then read again.
        if (rs->Eof()) {
            rs->Close();
            InizializzaTabBuoCat();
            rs = Query(QStringLiteral("SELECT * FROM TabBuoCat"));
        }
        Chiusura chiusura{rs};
        // Each item reads "Codice-Descrizione", with the description cut to 25 characters and then
        // trimmed.
        for (; !rs->Eof(); rs->MoveNext())
            Combo->addItem(rs->Fields(QStringLiteral("Codice")).Value().toString() + QLatin1Char('-') +
                           ValoreTesto(rs->Fields(QStringLiteral("Descrizione")).Value(), QStringLiteral(" "))
                               .left(25)
                               .trimmed());
    } catch (const dao::Error &) {
    }
    Combo->setCurrentIndex(-1);
}

void InizializzaTabBuoCat()
{
    static const char *const righe[][3] = {
        {"0", "DA ESCLUDERE", "0"},         {"1", "Redd.Fisso: Breve", "1"},
        {"2", "Redd.Fisso: Medio", "1"},    {"3", "Redd.Fisso: Lungo", "1"},
        {"4", "Redd.Var.: G.P.F.", "2"},    {"5", "Redd.Var.: Azionario", "2"},
        {"6", "Redd.Var.: G.P.M.", "2"},    {"7", "Polizze", "3"},
        {"8", "Fondi Pensione", "3"},       {"9", "Ripartito", "9"}};
    try {
        if (!glDbOperativo)
            return;
        const RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("TabBuoCat"), dao::dbOpenTable);
        Chiusura chiusura{rs};
        // A table of 11 or more rows is left untouched. Below that, all ten rows are tried, and a
        // row whose add fails is cancelled while the next one is still tried.
        if (rs->RecordCount() >= 11)
            return;
        for (const auto &r : righe) {
            try {
                rs->AddNew();
                rs->Fields(QStringLiteral("Codice")) = QString::fromUtf8(r[0]);
                rs->Fields(QStringLiteral("Descrizione")) = QString::fromUtf8(r[1]);
                rs->Fields(QStringLiteral("Totalizzatore")) = QString::fromUtf8(r[2]);
                rs->Update();
            } catch (const dao::Error &) {
                if (rs->EditMode() != dao::dbEditNone)
                    rs->CancelUpdate();
            }
        }
    } catch (const dao::Error &) {
    }
}

void GestisciTotaliVari(qint32 &Cliente, const QString &Modo, qint32 &Data, double &Monetario,
                        double &TotaleAScadere, double &Totale1, double &Totale2)
{
    if (!glDbOperativo)
        dao::raise(dao::errObjectInvalid);
    const RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("TotaliVari"), dao::dbOpenTable);
    Chiusura chiusura{rs};
    rs->SetIndex(QStringLiteral("primaria"));
    // "R" seeks the last row at or before (Cliente, Data). That row may belong to an earlier
    // client, so the read checks UMCliente. The other modes seek the exact row.
    rs->Seek(Modo == QLatin1String("R") ? QStringLiteral("<=") : QStringLiteral("="), Cliente, Data);
    auto numero = [&rs](const char *campo) {
        return ValoreNumerico(rs->Fields(QLatin1String(campo)).Value()).toDouble();
    };
    if (Modo == QLatin1String("R")) {
        // Zeroed first, so a miss or another client's row returns zeros.
        Monetario = TotaleAScadere = Totale1 = Totale2 = 0;
        if (!rs->NoMatch() && rs->Fields(QStringLiteral("UMCliente")).Value().toInt() == Cliente) {
            Monetario = numero("UMMonetario");
            TotaleAScadere = numero("UMTotAScad");
            Totale1 = numero("UMTotale1");
            Totale2 = numero("UMTotale2");
        }
    } else if (Modo == QLatin1String("U")) {
        // "U" adds the row for Cliente and Data when none exists, otherwise edits it, then writes
        // all four totals. A Modo other than R, U or D does nothing after the seek.
        if (rs->NoMatch()) {
            rs->AddNew();
            rs->Fields(QStringLiteral("UMCliente")) = Cliente;
            rs->Fields(QStringLiteral("UMData")) = Data;
        } else {
            rs->Edit();
        }
        rs->Fields(QStringLiteral("UMMonetario")) = Monetario;
        rs->Fields(QStringLiteral("UMTotAScad")) = TotaleAScadere;
        rs->Fields(QStringLiteral("UMTotale1")) = Totale1;
        rs->Fields(QStringLiteral("UMTotale2")) = Totale2;
        rs->Update();
    } else if (Modo == QLatin1String("D")) {
        if (!rs->NoMatch())
            rs->Delete();
    }
}

void LanciaApplicativo(QString &Programma, QString &Documento, QString &Opzioni)
{
    // The name is matched case-insensitively, but for EXCEL and EDITOR the settings key read is
    // Programma as the caller spelt it.
    const QString quale = Programma.toUpper();
    if (quale == QLatin1String("EXCEL") || quale == QLatin1String("EDITOR")) {
        Programma = Applicativo(Programma);
    } else if (quale == QLatin1String("EXPLORER")) {
        // When the raw value is "~", the default path and parameters are written back to the
        // settings file, so later calls read them from there.
        const bool manca = LeggiIni(glFileIni, kApplicativi, QStringLiteral("EXPLORER"), 0) == QLatin1String("~");
        Programma = Applicativo(QStringLiteral("EXPLORER"));
        Documento = Applicativo(QStringLiteral("EXPLORER_PARAM"));
        if (manca) {
            Programma = QStringLiteral("C:\\WINDOWS\\explorer.exe");
            Documento = QStringLiteral("/n, /e, C:\\");
            ScriviIni(glFileIni, kApplicativi, QStringLiteral("EXPLORER"), Programma);
            ScriviIni(glFileIni, kApplicativi, QStringLiteral("EXPLORER_PARAM"), Documento);
        }
    } else if (quale == QLatin1String("SCHEDE")) {
        Programma = LeggiIni(glFileIni, kApplicativi, QStringLiteral("SCHEDE"), 0);
        if (Programma == QLatin1String("~"))
            Programma = Applicativo(QStringLiteral("Editor"));
    }

    // With no usable program, a document whose name contains a dot is passed to the desktop's
    // program for it; anything else reports "NON TROVATO".
    if (Programma.trimmed().isEmpty() || !EsistePercorso(Programma, vbAttr::Normal, true)) {
        if (Documento.isEmpty() || !Documento.contains(QLatin1Char('.'))) {
            NonTrovato(Programma);
            return;
        }
        // The program the desktop associates with the document.
        const LaunchResult esito = Launcher::apri(Documento);
        if (!esito.ok)
            MsgBox(esito.error.isEmpty() ? Programma + QStringLiteral("  NON TROVATO") : esito.error, vb::OKOnly);
        return;
    }
    // An argument list, never a command line: the document is one argument however it is spelt.
    QStringList argomenti;
    QString documento = Documento;
    // No shell parses the argument, so surrounding quotes would reach the program; "\"a b.xls\""
    // becomes a b.xls.
    if (documento.size() >= 2 && documento.startsWith(QLatin1Char('"')) && documento.endsWith(QLatin1Char('"')))
        documento = documento.mid(1, documento.size() - 2);
    if (!documento.isEmpty())
        argomenti << documento;
    // splitCommand honours quotes: /a "b c" gives the two arguments /a and b c.
    argomenti << QProcess::splitCommand(Opzioni);
    if (!Launcher::avvia(Programma, argomenti).ok)
        NonTrovato(Programma);
}
