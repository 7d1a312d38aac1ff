#include "ClientiDiProva.h"
#include "clients/GesCli.h"
#include "clients/GesCliB.h"
#include "clients/CkDelCli.h"
#include "clients/GesLocalita.h"
#include "clients/GrigliaContatti.h"
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/DaoTypes.h"
#include "data/SubRecord.h"
#include "shell/Forms.h"
#include "dialogs/ChkCli.h"
#include "dialogs/EleCli.h"
#include "output/StampeProva.h"

#include <QGroupBox>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QtTest/QTest>

#include <sqlite3.h>

using namespace clienti_prova;
using tastiera::pump;

namespace {

constexpr qint32 kGialloRicerca = 255 | (255 << 8) | (192 << 16);

double giorno(int a, int m, int g) { return dao::dayNumber(QDate(a, m, g)); }

class SchedaClienteTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
        glFileIniComune = glFileIni;
        glColoreRicerca = kGialloRicerca;
        glOpzioni.clear();
        glOperatore = QStringLiteral("YYY");
        glEsito = 0;
        glRicercaInCorso = false;
        glRicercaDaScheda = false;
        glTabellaMovimenti = QStringLiteral("Movimenti");
        glLungMandato = 9;
        glCliente = RecordCliente();
    }
    void TearDown() override
    {
        if (scheda)
            scheda->close();
        scheda.reset();
        ScaricaForm(ChkCli::Caricata());
        pump();
    }

    // The client search as it comes up modally: `nome` typed as the name criterion, the search
    // run, Enter on the first row found; an empty name leaves the search without a choice.
    static void scegliCliente(const QString &nome)
    {
        tastiera::quandoModale([nome](QWidget *m) {
            auto *r = qobject_cast<ChkCli *>(m);
            if (!r) {
                ADD_FAILURE() << "not the client search";
                m->close();
                return;
            }
            if (nome.isEmpty()) {
                tastiera::clic(r->CmdR[0]);
                return;
            }
            tastiera::clic(r->Txt[3]);
            tastiera::tasti(nome);
            tastiera::clic(r->CmdR[2]);
            r->GridRic->setFocus();
            pump();
            QTest::keyClick(r->GridRic, Qt::Key_Return);
            pump();
        });
    }

    // A card opened from the menu on the client `codice` (0: an empty card), shown and active.
    template <class S>
    S *apri(qint32 codice = 0)
    {
        glCliente = RecordCliente();
        glCliente.CliCodice = codice;
        auto *s = new S;
        scheda.reset(s);
        EXPECT_TRUE(s->Carica());
        s->show();
        s->activateWindow();
        pump();
        return s;
    }
    // Types a code into field 0 and leaves it with Tab.
    void codice(const QString &testo)
    {
        EXPECT_EQ(tastiera::fuoco(), scheda->Txt[0]);
        tastiera::tasto(Qt::Key_Backspace);
        tastiera::tasti(testo);
        tastiera::tasto(Qt::Key_Tab);
    }
    // Gives field i the focus as a click does, writes `testo` (a full field not moving on by
    // itself) and leaves it with Tab.
    void scrivi(int i, const QString &testo)
    {
        tastiera::clic(scheda->Txt[size_t(i)]);
        metti(i, testo);
        tastiera::tasto(Qt::Key_Tab);
    }
    void metti(int i, const QString &testo)
    {
        const QSignalBlocker fermo(scheda->Txt[size_t(i)]);
        scheda->Txt[size_t(i)]->setText(testo);
    }
    QVariant colonna(qint32 cod, const char *nome)
    {
        return valore(QStringLiteral("SELECT %1 FROM Clienti WHERE CliCodice = ?").arg(QLatin1String(nome)), {cod});
    }

    QTemporaryDir impostazioni;
    ScriptedMsgBox box;
    std::unique_ptr<SchedaCliente> scheda;
};

// Code 0 typed over, an existing code left: the stored client fills the card, dates in three
// fields, a month with a planned intervention shown (and saved) as marked.
TEST_F(SchedaClienteTest, ExistingCodeLoadsTheClient)
{
    cliente(5, QStringLiteral("ROSSI MARIO"), QStringLiteral("RSSMRA60C05H501U"));
    esegui(QStringLiteral("UPDATE Clienti SET CliNatoIl = ?, CliUltimaVisita = ?, CliSesso = 'M', CliCategoria = 'ZZZZZ', "
                          "CliEta = 60, CliRischioData = 0 WHERE CliCodice = 5"),
           {giorno(1960, 3, 5), qint32(giorno(2023, 10, 2))});
    glDbVisite->Execute(QStringLiteral("INSERT INTO VisiteN (VsCliente, VsData) VALUES (5, ?)"), {giorno(2023, 10, 2)});
    glDbVisite->Execute(QStringLiteral("INSERT INTO Appuntamenti (ApCliente, ApData, ApAzione, ApDelete) VALUES (5, ?, 'VIS', ' ')"),
                        {giorno(1900, 3, 1)});
    GesCliB *b = apri<GesCliB>();
    EXPECT_EQ(b->Txt[0]->text(), "0");
    EXPECT_TRUE(b->Txt[0]->isEnabled());
    EXPECT_EQ(b->Txt[0]->selectedText(), "0");

    codice(QStringLiteral("5"));
    EXPECT_EQ(b->windowTitle(), "VARIAZIONE ANAGRAFICHE");
    EXPECT_FALSE(b->Txt[0]->isEnabled());
    EXPECT_EQ(tastiera::fuoco(), b->Txt[1]);
    EXPECT_EQ(b->StatoScheda, 2);
    EXPECT_EQ(b->Txt[3]->text(), "ROSSI MARIO");
    EXPECT_EQ(b->Txt[6]->text(), "M");
    EXPECT_EQ(b->Txt[14]->text() + b->Txt[15]->text() + b->Txt[16]->text(), "05031960");
    EXPECT_EQ(b->Txt[22]->text() + b->Txt[23]->text() + b->Txt[24]->text(), "02102023");
    EXPECT_EQ(b->Txt[34]->text() + b->Txt[35]->text() + b->Txt[36]->text(), "");
    EXPECT_TRUE(b->chkChiuso->isChecked());
    EXPECT_EQ(b->cmbEta->currentText(), "60");
    EXPECT_TRUE(b->meseMarcato(3));
    EXPECT_EQ(EntryForm::ColoreSfondo(b->Txt[41]), 0 | (255 << 8));
    EXPECT_EQ(b->cmdCau[3]->text(), "VIS");
    EXPECT_FALSE(b->meseMarcato(4));
    EXPECT_TRUE(b->CmdI[0]->isVisible());
    EXPECT_TRUE(b->CmdI[2]->isVisible());

    b->CmdIClick(0);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(colonna(5, "CliVisite").toString(), "  S          ");
    EXPECT_EQ(colonna(5, "CliCategoria").toString(), "ZZZZZ");
    EXPECT_EQ(b->Txt[0]->text(), "0");
    EXPECT_TRUE(b->Txt[0]->isEnabled());
}

// A new client takes the highest code below the version's bound plus one; no code is offered
// when the code after the highest is the bound itself, in use.
TEST_F(SchedaClienteTest, NewCodeBelowTheVersionsBound)
{
    struct Caso {
        bool prima;
        std::vector<qint32> codici;
        qint32 atteso;
    };
    const Caso casi[] = {
        {true, {}, 1},           {false, {}, 1},
        {true, {5, 9999999}, 6}, {false, {5, 9999999}, 10000000},
        {true, {9999998, 9999999}, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << (c.prima ? "GesCli " : "GesCliB ") << c.atteso);
        esegui(QStringLiteral("DELETE FROM Clienti"));
        for (qint32 cod : c.codici)
            cliente(cod, QStringLiteral("C%1").arg(cod));
        box.calls.clear();
        SchedaCliente *s = c.prima ? static_cast<SchedaCliente *>(apri<GesCli>()) : apri<GesCliB>();
        codice(QStringLiteral("0"));
        if (c.atteso == 0) {
            ASSERT_EQ(box.calls.size(), 1u);
            EXPECT_EQ(s->StatoScheda, 0);
            EXPECT_TRUE(s->Txt[0]->isEnabled());
            EXPECT_EQ(tastiera::fuoco(), s->Txt[0]);
        } else {
            EXPECT_TRUE(box.calls.empty());
            EXPECT_EQ(s->StatoScheda, 1);
            EXPECT_EQ(s->Txt[0]->text(), QString::number(c.atteso));
            EXPECT_EQ(s->CmdI[0]->text(), "&INSERISCI");
            EXPECT_EQ(s->windowTitle(), "INSERIMENTO ANAGRAFICHE");
            EXPECT_FALSE(s->CmdI[2]->isVisible());
            EXPECT_FALSE(s->CmdI[4]->isVisible());
        }
        scheda->close();
    }
}

// A typed code that does not exist: No leaves an empty card with nothing to save; Yes starts a
// new client under that code.
TEST_F(SchedaClienteTest, UnknownCodeAsksBeforeCreating)
{
    GesCliB *s = apri<GesCliB>();
    box.answer(vb::No);
    codice(QStringLiteral("77"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CODICE  77  INESISTENTE: LO VUOI INSERIRE");
    EXPECT_EQ(box.calls[0].title, "QUORVAN -ERRORE");
    EXPECT_EQ(s->StatoScheda, 0);
    EXPECT_TRUE(s->Txt[0]->isEnabled());
    EXPECT_EQ(s->Txt[0]->text(), "77");
    EXPECT_EQ(tastiera::fuoco(), s->Txt[0]);
    tastiera::clic(s->CmdI[0]);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM Clienti")), 0);
    EXPECT_EQ(box.calls.size(), 1u);

    box.answer(vb::Yes);
    tastiera::clic(s->Txt[0]);
    tastiera::tasto(Qt::Key_Tab);
    EXPECT_EQ(s->StatoScheda, 2);
    EXPECT_EQ(s->CmdI[0]->text(), "&INSERISCI");
    EXPECT_EQ(s->Txt[0]->text(), "77");
}

// Every column of a new client as each version writes it; the columns a version leaves alone keep
// what is stored.
TEST_F(SchedaClienteTest, NewClientReadBackColumnByColumn)
{
    esegui(QStringLiteral("INSERT INTO ClientiNew (CliCodice) VALUES (1)"));
    GesCliB *b = apri<GesCliB>();
    codice(QStringLiteral("0"));
    const std::pair<int, const char *> testi[] = {
        {1, "RSSMRA80A01H501U"}, {2, "12345678901"}, {3, " ROSSI MARIO "}, {5, "VIA ROMA 1"}, {6, "M"},
        {7, "00100"}, {8, "ROMA"}, {9, "RM"}, {10, "IT"}, {12, "06123"}, {13, "ROMA"}, {14, "1"}, {15, "2"},
        {16, "1980"}, {17, "AB123"}, {18, "C"}, {19, "COMUNE"}, {20, "01/02/2003"}, {21, ""}, {25, "10:30"},
        {26, "333"}, {27, "334"}, {28, "335"}, {33, "2"}, {34, "31"}, {35, "2"}, {36, "2020"}, {38, "DOSS"}};
    for (const auto &[campo, testo] : testi)
        metti(campo, QString::fromLatin1(testo));
    b->chkOrvent->setChecked(true);
    b->cmbEta->setCurrentIndex(11);
    b->ImpostaMese(3, true);
    b->CmdIClick(0);
    ASSERT_TRUE(box.calls.empty());

    struct Atteso {
        const char *colonna;
        QVariant valore;
    };
    const Atteso attesi[] = {
        {"CliRagsoc", "ROSSI MARIO"},     {"CliCodiceFiscale", "RSSMRA80A01H501U"}, {"CliSesso", "M"},
        {"CliDocumTipo", "C"},            {"CliDocRilascIl", "01/02/2003"},         {"CliContoCo", " "},
        {"CliCategoria", "ZZZZZ"},        {"CliAgevolazione", "A"},                 {"CliEta", 60},
        {"CliVisite", "  S          "},   {"CliNatoIl", giorno(1980, 2, 1)},        {"CliRischioData", 0},
        {"CliTelefono", "06123"},         {"CliTelefono3", "335"},                  {"CliOraVisita", "10:30"},
        {"CliRelazione", " "},            {"CliNote", " "},                         {"CliDossier", "DOSS"},
        {"CliNatoProv", QVariant()},      {"CliCorRagsoc", QVariant()},             {"CliCorrispondenza", QVariant()},
        {"CliAbbinamento", QVariant()},
    };
    for (const Atteso &a : attesi) {
        SCOPED_TRACE(a.colonna);
        const QVariant v = colonna(1, a.colonna);
        if (a.valore.isNull())
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), a.valore.toString());
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM ClientiNew")), 0);
    // A client code typed next is entered with the save button shown.
    codice(QStringLiteral("1"));
    EXPECT_TRUE(b->CmdI[0]->isVisible());
    b->close();

    // The first version writes its own columns, keeps the others and clears the "A".
    GesCli *a = apri<GesCli>();
    codice(QStringLiteral("1"));
    metti(27, QStringLiteral("PRESSO STUDIO"));
    EXPECT_TRUE(a->chkChiuso->isChecked());
    a->chkChiuso->setChecked(false);
    a->CmdIClick(0);
    ASSERT_TRUE(box.calls.empty());
    EXPECT_EQ(colonna(1, "CliAgevolazione").toString(), " ");
    EXPECT_EQ(colonna(1, "CliCorRagsoc").toString(), "PRESSO STUDIO");
    EXPECT_EQ(colonna(1, "CliCorrispondenza").toInt(), 0);
    EXPECT_EQ(colonna(1, "CliTelefono3").toString(), "335");
    EXPECT_EQ(colonna(1, "CliDocRilascIl").toString(), "01/02/2003");
    EXPECT_EQ(colonna(1, "CliEta").toInt(), 60);
    EXPECT_EQ(colonna(1, "CliSesso").toString(), "M");
    EXPECT_EQ(colonna(1, "CliCategoria").toString(), " ");
}

// What the user pastes or types is what is stored: a name pasted at the field's width keeps its
// last character whole (an emoji is one character, as the user sees it), and the letters a text
// field turns into capitals include the accented ones.
TEST_F(SchedaClienteTest, PastedAndTypedTextIsStoredAsShown)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Caso { QString incollato; QString atteso; };
    const Caso casi[] = {
        {QString(80, QLatin1Char('Z')) + emoji, QString(80, QLatin1Char('Z')) + emoji},
        {QString(81, QLatin1Char('Z')) + emoji, QString(81, QLatin1Char('Z'))},
    };
    qint32 codiceCliente = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.incollato.size());
        GesCli *s = apri<GesCli>();
        codice(QStringLiteral("0"));
        codiceCliente = s->Txt[0]->text().toInt();
        tastiera::clic(s->Txt[3]);
        QApplication::clipboard()->setText(c.incollato);
        tastiera::tasto(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(s->Txt[3]->text(), c.atteso);
        tastiera::clic(s->Txt[5]);
        tastiera::tasti(QString::fromUtf8("Società più è"));
        EXPECT_EQ(s->Txt[5]->text(), QString::fromUtf8("SOCIETÀ PIÙ È"));
        s->CmdIClick(0);
        ASSERT_TRUE(box.calls.empty());
        EXPECT_EQ(colonna(codiceCliente, "CliRagsoc").toString(), c.atteso);
        EXPECT_EQ(colonna(codiceCliente, "CliIndirizzo").toString(), QString::fromUtf8("SOCIETÀ PIÙ È"));
        scheda->close();
        scheda.reset();
        pump();
    }
}

// A refused write: the message, nothing stored, the card as it was.
TEST_F(SchedaClienteTest, RefusedWriteKeepsTheCard)
{
    esegui(QStringLiteral("INSERT INTO ClientiNew (CliCodice) VALUES (1)"));
    GesCli *s = apri<GesCli>();
    codice(QStringLiteral("0"));
    metti(3, QStringLiteral("BIANCHI ANNA"));
    rifiuta("INSERT", "Clienti");
    tastiera::clic(s->CmdI[0]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith("Errore in scrittura: operazione impossibile\n"));
    EXPECT_TRUE(box.calls[0].title.startsWith("QUORVAN -ERRORE N. "));
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM Clienti")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM ClientiNew")), 1);
    EXPECT_EQ(s->StatoScheda, 1);
    EXPECT_EQ(s->Txt[3]->text(), "BIANCHI ANNA");
    EXPECT_EQ(tastiera::fuoco(), s->Txt[3]);
}

// A new client never goes over a row it did not load: a proposed code taken meanwhile gives the
// next free one, a typed one is a failed write.
TEST_F(SchedaClienteTest, CodeTakenMeanwhileIsNotOverwritten)
{
    GesCliB *s = apri<GesCliB>();
    codice(QStringLiteral("0"));
    ASSERT_EQ(s->Txt[0]->text(), "1");
    cliente(1, QStringLiteral("ALTRO CLIENTE"));
    metti(3, QStringLiteral("NUOVO CLIENTE"));
    s->CmdIClick(0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.contains("2")) << box.calls[0].text.toStdString();
    EXPECT_EQ(colonna(1, "CliRagsoc").toString(), "ALTRO CLIENTE");
    EXPECT_EQ(colonna(2, "CliRagsoc").toString(), "NUOVO CLIENTE");

    box.calls.clear();
    box.answer(vb::Yes);
    codice(QStringLiteral("7"));
    cliente(7, QStringLiteral("SETTE"));
    metti(3, QStringLiteral("ALTRO SETTE"));
    s->CmdIClick(0);
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_TRUE(box.calls[1].text.startsWith("Errore in scrittura"));
    EXPECT_EQ(colonna(7, "CliRagsoc").toString(), "SETTE");
}

TEST_F(SchedaClienteTest, ExitWithTheMouseOnAWrongFieldShowsNoBox)
{
    cliente(5, QStringLiteral("ROSSI MARIO"));
    GesCli *s = apri<GesCli>();
    codice(QStringLiteral("5"));
    tastiera::clic(s->Txt[3]);
    tastiera::tasto(Qt::Key_Backspace);
    ASSERT_EQ(s->Txt[3]->text(), "");
    tastiera::clic(s->CmdI[1]);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_FALSE(s->isVisible());
}

// The checks of the fields and their messages; a duplicate list only informs.
TEST_F(SchedaClienteTest, FieldChecks)
{
    cliente(1, QStringLiteral("ROSSI MARIO"), QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("11111111111"));
    cliente(2, QStringLiteral("VERDI LUCA"), QStringLiteral("VRDLCU75C03F205Z"), QStringLiteral("22222222222"));
    cliente(3, QStringLiteral("D'ANGELO PIA"));
    esegui(QStringLiteral("INSERT INTO TabCliRelazioni (Codice, Descrizione) VALUES ('AMI', 'AMICO')"));
    struct Caso {
        int campo;
        const char *testo;
        std::vector<int> risposte;
        const char *messaggio;   // "" none
        const char *dopo;        // the field's text afterwards
        int fuoco;
        const char *poi;         // a right value, so that the field passes when it is left next
    };
    const Caso casi[] = {
        {1, "RSSMRA80A01H50", {}, "CODICE FISCALE ERRATO O ESISTENTE", "RSSMRA80A01H50", 1, "RSSMRA80A01H501U"},
        {2, "1234567", {}, "PARTITA IVA ERRATA O ESISTENTE", "1234567", 2, ""},
        {3, "", {}, "INDICARE LA RAGIONE SOCIALE", "", 3, "ROSSI MARIO"},
        {3, "VERDI LUCA", {vb::No}, "", "ROSSI MARIO", 3, "ROSSI MARIO"},
        {3, "d'angelo pia", {vb::Yes}, "", "d'angelo pia", 4, "ROSSI MARIO"},
        {16, "2000", {}, "ANNO DI NASCITA ERRATO", "2000", 14, ""},
        {32, "XX", {}, "CODICE ERRATO", "XX", 32, ""},
        {32, "AMI", {}, "", "AMI", 0, "AMI"},
    };
    GesCli *s = apri<GesCli>();
    codice(QStringLiteral("1"));
    metti(14, QStringLiteral("31"));
    metti(15, QStringLiteral("04"));
    s->cmdMappa->click();
    pump();
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.campo << " " << c.testo);
        box.calls.clear();
        for (int r : c.risposte)
            box.answer(r);
        scrivi(c.campo, QString::fromUtf8(c.testo));
        std::vector<QString> testi;
        for (const MsgBoxCall &m : box.calls)
            if (m.style & vb::Critical)
                testi.push_back(m.text);
        EXPECT_EQ(testi, c.messaggio[0] ? std::vector<QString>{QString::fromUtf8(c.messaggio)} : std::vector<QString>{});
        EXPECT_EQ(s->Txt[size_t(c.campo)]->text(), QString::fromUtf8(c.dopo));
        if (c.fuoco)
            EXPECT_EQ(tastiera::fuoco(), s->Txt[size_t(c.fuoco)]);
        else
            EXPECT_NE(tastiera::fuoco(), s->Txt[size_t(c.campo)]);
        if (c.campo == 3 && !c.risposte.empty()) {
            ASSERT_FALSE(box.calls.empty());
            EXPECT_EQ(box.calls[0].title, "Clienti omonimi");
            EXPECT_TRUE(box.calls[0].text.startsWith("CLIENTE GIA' ESISTENTE!\ncodice = "));
        }
        metti(c.campo, QString::fromUtf8(c.poi));
    }
    EXPECT_EQ(s->lbCliTab[0]->text(), "AMICO");

    // Another client's tax code: the list, whatever is chosen in it, the stored value back.
    box.calls.clear();
    tastiera::quandoModale([](QWidget *m) {
        auto *elenco = qobject_cast<EleCli *>(m);
        ASSERT_NE(elenco, nullptr);
        ASSERT_EQ(elenco->Lista1->count(), 1);
        EXPECT_TRUE(elenco->Lista1->item(0)->text().startsWith("2     -VRDLCU75C03F205Z-VERDI LUCA"));
        elenco->Lista1->setCurrentRow(0);
        elenco->Cmde[0]->click();
    });
    scrivi(1, QStringLiteral("VRDLCU75C03F205Z"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CODICE FISCALE ERRATO O ESISTENTE");
    EXPECT_EQ(glCliente.CliCodice, 1);
    EXPECT_EQ(glCliente.CliRagsoc.trimmed(), "ROSSI MARIO");
    EXPECT_EQ(s->Txt[1]->text(), "RSSMRA80A01H501U");
    EXPECT_EQ(tastiera::fuoco(), s->Txt[1]);
}

// Each version's own rules beside the shared ones: the first checks its province of birth, the
// second takes any place of birth; both check their map codes wherever they place them, a known
// one showing its description.
TEST_F(SchedaClienteTest, EachVersionChecksItsOwnFields)
{
    cliente(1, QStringLiteral("ROSSI MARIO"));
    esegui(QStringLiteral("INSERT INTO TabProvincie (Codice, Descrizione) VALUES ('MI', 'MILANO')"));
    esegui(QStringLiteral("INSERT INTO TabCliRelazioni (Codice, Descrizione) VALUES ('AMI', 'AMICO')"));
    struct Caso {
        bool prima;
        int campo;
        const char *testo;
        const char *messaggio;   // "" none
    };
    const Caso casi[] = {
        {true, 13, "XX", "PROVINCIA ERRATA"}, {true, 13, "MI", ""},   {true, 32, "XX", "CODICE ERRATO"},
        {false, 13, "XX", ""},                {false, 29, "XX", "CODICE ERRATO"},
        {false, 29, "AMI", ""},               {false, 6, "Q", "SESSO ERRATO O NON INDICATO"},
    };
    for (const bool prima : {true, false}) {
        SchedaCliente *s = prima ? static_cast<SchedaCliente *>(apri<GesCli>()) : apri<GesCliB>();
        codice(QStringLiteral("1"));
        if (prima)
            static_cast<GesCli *>(s)->cmdMappa->click();
        for (const Caso &c : casi) {
            if (c.prima != prima)
                continue;
            SCOPED_TRACE(testing::Message() << (prima ? "first " : "second ") << c.campo << " " << c.testo);
            box.calls.clear();
            scrivi(c.campo, QString::fromLatin1(c.testo));
            std::vector<QString> testi;
            for (const MsgBoxCall &m : box.calls)
                if (m.style & vb::Critical)
                    testi.push_back(m.text);
            EXPECT_EQ(testi, c.messaggio[0] ? std::vector<QString>{QString::fromLatin1(c.messaggio)} : std::vector<QString>{});
            if (c.messaggio[0])
                EXPECT_EQ(tastiera::fuoco(), s->Txt[size_t(c.campo)]);
            else
                EXPECT_NE(tastiera::fuoco(), s->Txt[size_t(c.campo)]);
            // An empty field passes when it is left next.
            metti(c.campo, QString());
        }
        if (!prima)
            EXPECT_EQ(s->lbCliTab[0]->text(), "AMICO");
        s->close();
    }
}

// "Corrispondenza" ticked straight from a field whose check fails: the error, and the box and its
// mailing frame agree.
TEST_F(SchedaClienteTest, MailingBoxTickedAfterAFieldErrorShowsItsFrame)
{
    cliente(1, QStringLiteral("ROSSI MARIO"));
    GesCli *s = apri<GesCli>();
    codice(QStringLiteral("1"));
    ASSERT_FALSE(s->chkPosta->isChecked());
    tastiera::clic(s->Txt[2]);
    metti(2, QStringLiteral("AB12cd"));
    box.calls.clear();
    // Press and release in one go, as a real click reaches the box before the field's check runs.
    QTest::mouseClick(s->chkPosta, Qt::LeftButton);
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "PARTITA IVA ERRATA O ESISTENTE");
    EXPECT_TRUE(s->chkPosta->isChecked());
    EXPECT_TRUE(s->frmPosta->isVisibleTo(s));
    EXPECT_EQ(glCliente.CliCorrispondenza, 1);
}

// A new client: the visits and interventions commands stay hidden until the client exists, so
// Alt+I is "&INSERISCI", on both cards.
TEST_F(SchedaClienteTest, NewClientAltIInserts)
{
    for (bool prima : {true, false}) {
        SCOPED_TRACE(prima ? "GesCli" : "GesCliB");
        SchedaCliente *s = prima ? static_cast<SchedaCliente *>(apri<GesCli>()) : apri<GesCliB>();
        codice(QStringLiteral("0"));
        ASSERT_EQ(s->CmdI[0]->text(), "&INSERISCI");
        EXPECT_EQ(FormBase::accessKeyButton(s, Qt::Key_I), s->CmdI[0]);
        EXPECT_FALSE(s->cmdAzione->isVisible());
        s->close();
        scheda.reset();
        pump();
    }
}

// Deleting a co-holder: the list of the mandates, then every trace of the client and of its
// mandates in one go; a failed step leaves everything as it was and is reported once undone.
TEST_F(SchedaClienteTest, DeletionWithMandates)
{
    cliente(5, QStringLiteral("ROSSI MARIO"));
    cliente(6, QStringLiteral("ROSSI ANNA"));
    esegui(QStringLiteral("INSERT INTO Mandati (ManMandato) VALUES ('M00000001'), ('M00000002'), ('M00000009')"));
    esegui(QStringLiteral("INSERT INTO Cointestatari (CoMandato, CoCliente) VALUES ('M00000001', 5), ('M00000002', 5), "
                          "('M00000001', 6), ('M00000009', 6)"));
    esegui(QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato) VALUES (1, 'M00000001'), (2, 'M00000001'), "
                          "(3, 'M00000001'), (4, 'M00000009')"));
    esegui(QStringLiteral("INSERT INTO TabTelefoni (TelCliente, TelTipo, TelNumero) VALUES (5, 'TEL', '1'), (6, 'TEL', '2')"));
    esegui(QStringLiteral("INSERT INTO ClientiNew (CliCodice) VALUES (5)"));
    const auto righe = [] {
        std::vector<qint64> n;
        for (const char *t : {"Clienti", "Mandati", "Cointestatari", "Movimenti", "TabTelefoni", "ClientiNew"})
            n.push_back(conta(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(t)));
        return n;
    };
    const std::vector<qint64> prima = righe();

    GesCli *s = apri<GesCli>();
    codice(QStringLiteral("5"));
    // Every box is shown with no write transaction open: the other operators' writes never wait
    // on an answer, and what failed is undone first.
    std::vector<bool> inTransazione;
    const MsgBoxHandler scriptato = SetMsgBoxHandler({});
    SetMsgBoxHandler([&](const MsgBoxCall &c) {
        inTransazione.push_back(sqlite3_get_autocommit(glWsOperativo->handle()) == 0);
        return scriptato(c);
    });
    QStringList lista;
    QString testata;
    const auto cancella = [&](QWidget *m) {
        auto *w = qobject_cast<CkDelCli *>(m);
        ASSERT_NE(w, nullptr);
        // Asked with no write transaction open: the other operators' writes do not wait on it.
        EXPECT_NE(sqlite3_get_autocommit(glWsOperativo->handle()), 0);
        for (int i = 0; i < w->List1->count(); ++i)
            lista << w->List1->item(i)->text();
        testata = w->Label5->text();
        w->Command1[0]->click();
    };
    // A step of the cascade refused: its message, then nothing deleted.
    rifiuta("DELETE", "Mandati");
    box.answer(vb::Yes);
    tastiera::quandoModale(cancella);
    s->CmdIClick(2);
    EXPECT_EQ(lista, QStringList({"M00000001 = 3", "M00000002 = "}));
    EXPECT_EQ(testata, "MANDATI     MOVIM.");
    ASSERT_EQ(box.calls.size(), 3u);
    EXPECT_EQ(box.calls[0].text, "CONFERMI LA CANCELLAZIONE DEL CLIENTE 5");
    EXPECT_TRUE(box.calls[1].text.startsWith("Errore in cancellazione dei Mandati\n"));
    EXPECT_EQ(box.calls[1].title, "ERRORE CANCELLAZIONE");
    EXPECT_EQ(box.calls[1].style, vb::Critical);
    EXPECT_EQ(box.calls[2].text, "Cancellazione non effettuata");
    EXPECT_EQ(inTransazione, std::vector<bool>(3, false));
    EXPECT_EQ(righe(), prima);
    sqlite3_exec(glWsOperativo->handle(), "DROP TRIGGER temp.rifiuto_Mandati", nullptr, nullptr, nullptr);

    // The client's row refused: the failed write alone reports it.
    rifiuta("DELETE", "Clienti");
    box.calls.clear();
    inTransazione.clear();
    box.answer(vb::Yes);
    tastiera::quandoModale(cancella);
    s->CmdIClick(2);
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_TRUE(box.calls[1].text.startsWith("Errore in scrittura"));
    EXPECT_EQ(inTransazione, std::vector<bool>(2, false));
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(s->Txt[3]->text(), "ROSSI MARIO");

    sqlite3_exec(glWsOperativo->handle(), "DROP TRIGGER temp.rifiuto_Clienti", nullptr, nullptr, nullptr);
    box.calls.clear();
    box.answer(vb::Yes);
    lista.clear();
    tastiera::quandoModale(cancella);
    s->CmdIClick(2);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(righe(), (std::vector<qint64>{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(valore(QStringLiteral("SELECT CoMandato FROM Cointestatari")).toString(), "M00000009");
    EXPECT_EQ(valore(QStringLiteral("SELECT TelCliente FROM TabTelefoni")).toInt(), 6);
    EXPECT_EQ(s->StatoScheda, 3);
    EXPECT_EQ(s->Txt[0]->text(), "0");
    SetMsgBoxHandler(scriptato);
}

TEST_F(SchedaClienteTest, ClientWithoutMandatesIsDeletedAtOnce)
{
    cliente(5, QStringLiteral("ROSSI MARIO"));
    GesCliB *s = apri<GesCliB>();
    codice(QStringLiteral("5"));
    box.answer(vb::No);
    s->CmdIClick(2);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM Clienti")), 1);
    box.answer(vb::Yes);
    s->CmdIClick(2);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM Clienti")), 0);
    EXPECT_EQ(box.calls.size(), 2u);
}

// The sheet prints the stored row: each print empties the work table first; a statement that
// fails is reported and prints nothing.
TEST_F(SchedaClienteTest, SheetPrintedFromTheStoredRow)
{
    AmbienteStampa amb;
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rpt");
    glTipoStampa = QStringLiteral("V");
    cliente(5, QStringLiteral("ROSSI MARIO"));
    GesCli *s = apri<GesCli>();
    codice(QStringLiteral("5"));
    tastiera::clic(s->CmdI[4]);
    tastiera::clic(s->CmdI[4]);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM PrtClienti"), {}, glDbLavoro), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT CliRagsoc FROM PrtClienti"), {}, glDbLavoro).toString(), "ROSSI MARIO");
    ASSERT_EQ(amb.motore->chiamate.size(), 2u);
    EXPECT_TRUE(amb.motore->chiamate[0].contains("Cliente1.rpt"));

    glDbLavoro->Execute(QStringLiteral("DROP TABLE PrtClienti"));
    tastiera::clic(s->CmdI[4]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith("Errore in scrittura"));
    EXPECT_EQ(amb.motore->chiamate.size(), 2u);
}

// The locality search from the postcode fills locality, postcode and province; closed without a
// choice it leaves the card alone.
TEST_F(SchedaClienteTest, LocalityLookup)
{
    localita(QStringLiteral("ROMA"), QStringLiteral("00100"), QStringLiteral("RM"));
    localita(QStringLiteral("ROMANO CANAVESE"), QStringLiteral("10090"), QStringLiteral("TO"));
    cliente(5, QStringLiteral("ROSSI MARIO"));
    GesCli *s = apri<GesCli>();
    codice(QStringLiteral("5"));
    metti(3, QStringLiteral("NOME NON SALVATO"));
    tastiera::clic(s->Txt[7]);
    tastiera::quandoModale([](QWidget *m) {
        tastiera::tasti(QStringLiteral("RO"));
        tastiera::tasto(Qt::Key_Tab);
        tastiera::clic(static_cast<GesLocalita *>(m)->cmdRt[2]);
    });
    tastiera::tasto(Qt::Key_F4);
    EXPECT_EQ(s->Txt[8]->text(), "ROMA");
    EXPECT_EQ(s->Txt[7]->text(), "00100");
    EXPECT_EQ(s->Txt[9]->text(), "RM");
    // Back from the lookup the card is not read again.
    EXPECT_EQ(s->Txt[3]->text(), "NOME NON SALVATO");

    metti(7, QStringLiteral("99999"));
    tastiera::quandoModale([](QWidget *m) {
        tastiera::tasti(QStringLiteral("RO"));
        tastiera::clic(static_cast<GesLocalita *>(m)->cmdRt[2]);
    });
    tastiera::tasto(Qt::Key_F4);
    EXPECT_EQ(s->Txt[8]->text(), "ROMA");
    EXPECT_EQ(s->Txt[7]->text(), "99999");
    EXPECT_TRUE(box.calls.empty());

    // The place of birth: the first version takes its province too.
    tastiera::clic(s->Txt[12]);
    metti(12, QStringLiteral("ROMAN"));
    tastiera::quandoModale([](QWidget *m) {
        static_cast<GesLocalita *>(m)->Grid1->setCurrentCell(1, 0);
        tastiera::clic(static_cast<GesLocalita *>(m)->cmdRt[0]);
    });
    tastiera::tasto(Qt::Key_F4);
    EXPECT_EQ(s->Txt[12]->text(), "ROMANO CANAVESE");
    EXPECT_EQ(s->Txt[13]->text(), "TO");
}

// The picker lists of the second version: the entry of the field's code selected, Enter writes it
// back, a click elsewhere too; the value picked is not checked again.
TEST_F(SchedaClienteTest, PickerLists)
{
    GesCliB *s = apri<GesCliB>();
    codice(QStringLiteral("0"));
    tastiera::clic(s->Txt[10]);
    metti(10, QStringLiteral("DE"));
    tastiera::tasto(Qt::Key_F4);
    QListWidget *nazioni = s->Lista[1];
    ASSERT_TRUE(nazioni->isVisible());
    EXPECT_EQ(tastiera::fuoco(), nazioni);
    EXPECT_TRUE(s->ListaAttiva);
    ASSERT_NE(nazioni->currentItem(), nullptr);
    EXPECT_EQ(nazioni->currentItem()->text(), "DE =Germania");
    tastiera::tasto(Qt::Key_Down);
    tastiera::tasto(Qt::Key_Return);
    EXPECT_EQ(s->Txt[10]->text(), "GB");
    EXPECT_FALSE(nazioni->isVisible());
    EXPECT_FALSE(s->ListaAttiva);
    EXPECT_EQ(tastiera::fuoco(), s->Txt[10]);

    metti(10, QStringLiteral("G"));
    tastiera::tasto(Qt::Key_F4);
    ASSERT_NE(nazioni->currentItem(), nullptr);
    EXPECT_EQ(nazioni->currentItem()->text(), "GB =Gran Bretagna");
    tastiera::clic(s->Txt[12]);
    EXPECT_EQ(s->Txt[10]->text(), "GB");
    EXPECT_FALSE(nazioni->isVisible());
    EXPECT_TRUE(box.calls.empty());
}

// The phone grid of the first version: types checked, rows owned by the code the card shows,
// header releases sorting both ways, a refused write reported.
TEST_F(SchedaClienteTest, PhoneGrid)
{
    cliente(5, QStringLiteral("ROSSI MARIO"));
    esegui(QStringLiteral("INSERT INTO TipiTelefono (Codice) VALUES ('CELL'), ('TEL')"));
    esegui(QStringLiteral("INSERT INTO TabTelefoni (TelCliente, TelTipo, TelNumero) VALUES (5, 'CELL', '333'), (6, 'TEL', '1')"));
    GesCli *s = apri<GesCli>();
    codice(QStringLiteral("5"));
    GrigliaContatti *g = s->TDBGrid1;
    ASSERT_TRUE(g->isVisible());
    QAbstractItemModel *m = g->model();
    ASSERT_EQ(m->rowCount(), 2);  // the client's row and the adding row

    // Refused inside the commit, reported once the commit has returned.
    EXPECT_FALSE(m->setData(m->index(1, 1), QStringLiteral(" XX "), Qt::EditRole));
    EXPECT_TRUE(box.calls.empty());
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "Tipo Telefono  'XX'  inesistente");
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM TabTelefoni")), 2);

    glCliente.CliCodice = 99;
    EXPECT_TRUE(m->setData(m->index(1, 1), QStringLiteral("TEL"), Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(1, 2), QStringLiteral("0612345"), Qt::EditRole));
    EXPECT_EQ(glCliente.CliCodice, 5);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM TabTelefoni WHERE TelCliente = 5")), 2);
    EXPECT_EQ(valore(QStringLiteral("SELECT TelNumero FROM TabTelefoni WHERE TelTipo = 'TEL' AND TelCliente = 5")).toString(),
              "0612345");
    ASSERT_EQ(m->rowCount(), 3);

    QHeaderView *testata = g->horizontalHeader();
    const QPoint tipo(testata->sectionViewportPosition(1) + testata->sectionSize(1) / 2, testata->height() / 2);
    QTest::mouseRelease(testata->viewport(), Qt::RightButton, {}, tipo);
    EXPECT_EQ(m->index(0, 1).data().toString(), "TEL");
    QTest::mouseRelease(testata->viewport(), Qt::LeftButton, {}, tipo);
    EXPECT_EQ(m->index(0, 1).data().toString(), "CELL");

    // A number in the adding row, which has no type: refused like an unknown type, no row written.
    box.calls.clear();
    const int nuova = m->rowCount() - 1;
    EXPECT_FALSE(m->setData(m->index(nuova, 2), QStringLiteral("0699"), Qt::EditRole));
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "Tipo Telefono  ''  inesistente");
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM TabTelefoni WHERE TelCliente = 5")), 2);

    // Typed in the grid: after the message the edit stays on the type.
    box.calls.clear();
    g->setFocus();
    g->setCurrentIndex(m->index(nuova, 1));
    g->edit(m->index(nuova, 1));
    pump();
    tastiera::tasti(QStringLiteral("XYZ"));
    tastiera::tasto(Qt::Key_Tab);
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "Tipo Telefono  'XYZ'  inesistente");
    EXPECT_EQ(g->currentIndex(), m->index(nuova, 1));
    // The type's drop-down is open for editing again.
    QWidget *editore = tastiera::fuoco();
    ASSERT_NE(editore, nullptr);
    EXPECT_TRUE(g->isAncestorOf(editore));
    EXPECT_TRUE(qobject_cast<QComboBox *>(editore) || qobject_cast<QComboBox *>(editore->parentWidget()));
    tastiera::tasti(QStringLiteral("5"));
    tastiera::tasto(Qt::Key_Tab);
    pump();
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM TabTelefoni WHERE TelCliente = 5")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM TabTelefoni WHERE TelTipo IS NULL OR trim(TelTipo) = ''")), 0);
    QTest::keyClick(tastiera::fuoco(), Qt::Key_Escape);
    pump();

    rifiuta("UPDATE", "TabTelefoni");
    box.calls.clear();
    EXPECT_FALSE(m->setData(m->index(0, 2), QStringLiteral("999"), Qt::EditRole));
    EXPECT_TRUE(box.calls.empty());
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith("Errore in scrittura"));
    EXPECT_EQ(m->index(0, 2).data().toString(), "333");
}


// Two cards share the client table: closing one leaves the other's table open, and the last
// one closes it.
TEST_F(SchedaClienteTest, TwoCardsShareTheClientTable)
{
    cliente(5, QStringLiteral("ROSSI MARIO"));
    GesCli *a = apri<GesCli>();
    auto b = std::make_unique<GesCliB>();
    glCliente = RecordCliente();
    ASSERT_TRUE(b->Carica());
    b->show();
    pump();
    b->close();
    b.reset();
    pump();
    ASSERT_TRUE(glApertoClienti);
    a->activateWindow();
    pump();
    codice(QStringLiteral("0"));
    EXPECT_EQ(a->Txt[0]->text(), "6");
    EXPECT_EQ(a->StatoScheda, 1);
    metti(3, QStringLiteral("NUOVO"));
    a->CmdIClick(0);
    EXPECT_EQ(colonna(6, "CliRagsoc").toString(), "NUOVO");
    a->close();
    EXPECT_FALSE(glApertoClienti);
}

// Back from the other card, the card reads its client again but leaves the cursor where the user
// left it: the next key goes on the name, the tax code keeps its text.
TEST_F(SchedaClienteTest, BackFromTheOtherCardTheCursorIsWhereTheUserLeftIt)
{
    cliente(5, QStringLiteral("ROSSI MARIO"), QStringLiteral("RSSMRA60A01F205X"));
    GesCli *a = apri<GesCli>(5);
    ASSERT_EQ(a->Txt[1]->text(), "RSSMRA60A01F205X");
    tastiera::clic(a->Txt[3]);
    tastiera::tasto(Qt::Key_End);
    auto b = std::make_unique<GesCliB>();
    glCliente = RecordCliente();
    ASSERT_TRUE(b->Carica());
    b->show();
    b->activateWindow();
    pump();
    a->activateWindow();
    pump();
    EXPECT_EQ(tastiera::fuoco(), a->Txt[3]);
    tastiera::tasti(QStringLiteral(" JR"));
    EXPECT_EQ(a->Txt[3]->text(), "ROSSI MARIO JR");
    EXPECT_EQ(a->Txt[1]->text(), "RSSMRA60A01F205X");
    b->close();
}

// After a print the client search comes back: the client picked there is the one the card
// shows and saves; leaving the search without a choice clears the card.
TEST_F(SchedaClienteTest, ClientPickedAfterAPrintIsTheOneSaved)
{
    AmbienteStampa amb;
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rpt");
    glTipoStampa = QStringLiteral("V");
    cliente(5, QStringLiteral("ROSSI MARIO"));
    cliente(6, QStringLiteral("VERDI LUCA"));
    GesCli *s = apri<GesCli>();
    scegliCliente(QStringLiteral("ROSSI"));
    tastiera::tasto(Qt::Key_F4);
    ASSERT_EQ(s->Txt[3]->text(), "ROSSI MARIO");

    scegliCliente(QStringLiteral("VERDI"));
    tastiera::clic(s->CmdI[4]);
    EXPECT_EQ(s->Txt[0]->text(), "6");
    EXPECT_EQ(s->Txt[3]->text(), "VERDI LUCA");
    // The save returns to the search too: nothing picked there.
    scegliCliente(QString());
    tastiera::clic(s->CmdI[0]);
    EXPECT_EQ(colonna(5, "CliRagsoc").toString(), "ROSSI MARIO");
    EXPECT_EQ(colonna(6, "CliRagsoc").toString(), "VERDI LUCA");
    ASSERT_EQ(s->Txt[0]->text(), "0");

    // A print, then nothing picked: the card is cleared.
    scegliCliente(QStringLiteral("ROSSI"));
    tastiera::clic(s->Txt[0]);
    tastiera::tasto(Qt::Key_F4);
    ASSERT_EQ(s->Txt[3]->text(), "ROSSI MARIO");
    scegliCliente(QString());
    tastiera::clic(s->CmdI[4]);
    EXPECT_EQ(s->Txt[0]->text(), "0");
    EXPECT_EQ(s->Txt[3]->text(), "");
    EXPECT_EQ(s->StatoScheda, 0);
    EXPECT_TRUE(box.calls.empty());
}

// A mouse press on the save button skips the check of the field being left: the save runs it,
// and a name never entered is refused as well; nothing is stored.
TEST_F(SchedaClienteTest, SaveChecksWhatTheMouseSkipped)
{
    struct Caso {
        const char *testo;     // typed into field 1 after the new code
        const char *messaggio;
        int fuoco;
    };
    const Caso casi[] = {
        {"RSSMRA80A01H50", "CODICE FISCALE ERRATO O ESISTENTE", 1},
        {"RSSMRA80A01H501U", "INDICARE LA RAGIONE SOCIALE", 3},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        box.calls.clear();
        GesCliB *s = apri<GesCliB>();
        codice(QStringLiteral("0"));
        ASSERT_EQ(tastiera::fuoco(), s->Txt[1]);
        tastiera::tasti(QString::fromLatin1(c.testo));
        tastiera::clic(s->CmdI[0]);
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, QString::fromLatin1(c.messaggio));
        EXPECT_EQ(tastiera::fuoco(), s->Txt[size_t(c.fuoco)]);
        EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM Clienti")), 0);
        EXPECT_EQ(s->StatoScheda, 1);
        scheda->close();
    }
}

// The card reads its client back when it is active again: the latest visit as the visits
// ledger has it, never the older date of the row; a card holding changes keeps them.
TEST_F(SchedaClienteTest, ActivationNeverBringsBackAnOlderCopy)
{
    cliente(5, QStringLiteral("ROSSI MARIO"));
    esegui(QStringLiteral("UPDATE Clienti SET CliUltimaVisita = ? WHERE CliCodice = 5"), {qint32(giorno(2024, 12, 1))});
    glDbVisite->Execute(QStringLiteral("INSERT INTO VisiteN (VsCliente, VsData) VALUES (5, ?)"), {giorno(2024, 12, 5)});
    GesCli *s = apri<GesCli>(5);
    EXPECT_EQ(s->Txt[23]->text() + s->Txt[24]->text() + s->Txt[25]->text(), "05122024");
    s->Attivazione();
    EXPECT_EQ(s->Txt[23]->text() + s->Txt[24]->text() + s->Txt[25]->text(), "05122024");
    EXPECT_FALSE(s->ConModifiche());

    metti(5, QStringLiteral("VIA NUOVA 2"));
    EXPECT_TRUE(s->ConModifiche());
    EXPECT_TRUE(ConModificheNonSalvate(s));
    glCliente = RecordCliente();  // another window used the current-client record meanwhile
    s->Attivazione();
    EXPECT_EQ(s->Txt[5]->text(), "VIA NUOVA 2");
    s->CmdIClick(0);
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM Clienti")), 1);
    EXPECT_EQ(colonna(5, "CliUltimaVisita").toInt(), qint32(giorno(2024, 12, 5)));
    EXPECT_EQ(colonna(5, "CliIndirizzo").toString(), "VIA NUOVA 2");
}

// The card holds changes exactly when its save would write something other than the card showed:
// a field, box, list or month the save writes counts; a field without a column, a blank the save
// trims away or a control the save never reads does not.
TEST_F(SchedaClienteTest, ChangesAreWhatTheSaveWouldWrite)
{
    cliente(5, QStringLiteral("ROSSI MARIO"));
    GesCli *s = apri<GesCli>();
    codice(QStringLiteral("5"));
    ASSERT_FALSE(s->ConModifiche());
    auto *altraCasella = new QCheckBox(s);
    auto *altroElenco = new QComboBox(s);
    altroElenco->addItems({QStringLiteral("A"), QStringLiteral("B")});
    struct Caso {
        const char *nome;
        std::function<void()> cambia;
        bool modifica;
    };
    const Caso casi[] = {
        {"address", [&] { metti(5, QStringLiteral("VIA NUOVA 2")); }, true},
        {"closed box", [&] { s->chkChiuso->setChecked(true); }, true},
        {"kind of client", [&] { s->cmbSesso->setCurrentIndex(s->cmbSesso->count() - 1); }, true},
        {"visit month", [&] { s->ImpostaMese(3, true); }, true},
        {"field without a column", [&] { metti(18, QStringLiteral("3")); }, false},
        {"trailing blank", [&] { metti(5, s->Txt[5]->text() + QLatin1Char(' ')); }, false},
        {"another check box", [&] { altraCasella->setChecked(true); }, false},
        {"another list", [&] { altroElenco->setCurrentIndex(1); }, false},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        tastiera::clic(s->CmdI[3]);  // the card cleared and the client shown again
        codice(QStringLiteral("5"));
        ASSERT_FALSE(s->ConModifiche());
        k.cambia();
        EXPECT_EQ(s->ConModifiche(), k.modifica);
    }
}

// A card holding changes asks before it prints, No by default: No prints nothing and keeps the
// card; Yes prints the stored row, and the search then replaces the card.
TEST_F(SchedaClienteTest, UnsavedChangesAskBeforeThePrint)
{
    AmbienteStampa amb;
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rpt");
    glTipoStampa = QStringLiteral("V");
    cliente(5, QStringLiteral("ROSSI MARIO"));
    GesCli *s = apri<GesCli>();
    scegliCliente(QStringLiteral("ROSSI"));
    tastiera::tasto(Qt::Key_F4);
    ASSERT_EQ(s->Txt[3]->text(), "ROSSI MARIO");
    scrivi(5, QStringLiteral("VIA NUOVA 2"));
    ASSERT_TRUE(box.calls.empty());

    bool ricerca = false;
    tastiera::quandoModale([&](QWidget *m) {
        ricerca = true;
        m->close();
    });
    box.answer(vb::No);
    tastiera::clic(s->CmdI[4]);
    tastiera::annullaModali();
    EXPECT_FALSE(ricerca);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "MODIFICHE NON SALVATE AL CLIENTE 5\nLA STAMPA RIPORTA I DATI SALVATI E LE "
                                 "MODIFICHE ANDRANNO PERSE\nCONFERMI LA STAMPA?");
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton2);
    EXPECT_TRUE(amb.motore->chiamate.empty());
    EXPECT_EQ(s->Txt[5]->text(), "VIA NUOVA 2");
    EXPECT_TRUE(s->ConModifiche());

    box.answer(vb::Yes);
    scegliCliente(QString());
    tastiera::clic(s->CmdI[4]);
    EXPECT_EQ(box.calls.size(), 2u);
    ASSERT_EQ(amb.motore->chiamate.size(), 1u);
    EXPECT_EQ(valore(QStringLiteral("SELECT CliIndirizzo FROM PrtClienti"), {}, glDbLavoro).toString(), "VIA ROMA 1");
    EXPECT_EQ(s->Txt[0]->text(), "0");
    EXPECT_EQ(colonna(5, "CliIndirizzo").toString(), "VIA ROMA 1");
}
}
