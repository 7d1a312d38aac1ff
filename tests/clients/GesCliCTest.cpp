#include "ClientiDiProva.h"
#include "clients/GesCli.h"
#include "clients/GesCliB.h"
#include "clients/GesCliC.h"
#include "clients/FinestreAnagrafiche.h"
#include "clients/GrigliaContatti.h"
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/DaoTypes.h"
#include "data/ClienteCorrente.h"
#include "dialogs/ChkCli.h"
#include "movements/AggTipi.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace clienti_prova;
using tastiera::pump;

namespace {

constexpr qint32 kGialloCollegati = 255 | (255 << 8) | (192 << 16);

void collegato(qint32 codice, qint32 base, const QString &nome, const QString &cf = QStringLiteral(" "),
               const QString &tipo = QStringLiteral("FIGLIO"), double nato = 0)
{
    esegui(QStringLiteral("INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc, CliCodiceFiscale, CliPartitaIva, "
                          "CliTipoCollegamento, CliNatoIl) VALUES (?, ?, ?, ?, ' ', ?, ?)"),
           {codice, base, nome, cf, tipo, nato});
}

// The windows of other folders the cards open, as the test sets them, for the test's length.
class FinestreProva {
public:
    FinestreProva() : prima_(FinestreDiAnagrafica()) {}
    ~FinestreProva() { ImpostaFinestreAnagrafiche(prima_); }
    void imposta(FinestreAnagrafiche f) { ImpostaFinestreAnagrafiche(std::move(f)); }

private:
    FinestreAnagrafiche prima_;
};

class GesCliCTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
        glFileIniComune = glFileIni;
        glColoreRicerca = kGialloCollegati;
        glOpzioni.clear();
        glEsito = 0;
        glRicercaInCorso = false;
        glRicercaDaScheda = false;
        glClientiModificati = false;
        glDatiModificati = 0;
        glCliente = RecordCliente();
        glCollegato = RecordCollegato();
        cliente(5, QStringLiteral("ROSSI MARIO"));
        cliente(6, QStringLiteral("VERDI ANNA"));
        esegui(QStringLiteral("INSERT INTO TipiCollegati (Codice) VALUES ('CONIUGE'), ('FIGLIO')"));
    }
    void TearDown() override
    {
        if (scheda)
            scheda->close();
        scheda.reset();
        ScaricaForm(ChkCli::Caricata());
        pump();
    }

    // The linked-person card as the client card opens it: on `codice` (0 for a new person) with
    // the client `base` current.
    GesCliC *apri(qint32 codice, qint32 base = 5)
    {
        glCliente = RecordCliente();
        if (base)
            LeggiCliente(base);
        glCollegato = RecordCollegato();
        glCollegato.CliCodice = codice;
        scheda = std::make_unique<GesCliC>();
        EXPECT_TRUE(scheda->Carica());
        scheda->show();
        scheda->activateWindow();
        pump();
        return scheda.get();
    }
    // The client card as the menu opens it, on client `codice`, shown and active.
    bool mostraCliente(GesCli &carta, qint32 codice)
    {
        glCliente = RecordCliente();
        glCliente.CliCodice = codice;
        if (!carta.Carica())
            return false;
        carta.show();
        carta.activateWindow();
        pump();
        return true;
    }
    void metti(int i, const QString &testo)
    {
        const QSignalBlocker fermo(scheda->Txt[size_t(i)]);
        scheda->Txt[size_t(i)]->setText(testo);
    }
    void scrivi(int i, const QString &testo)
    {
        tastiera::clic(scheda->Txt[size_t(i)]);
        metti(i, testo);
        tastiera::tasto(Qt::Key_Tab);
    }
    QVariant colonna(qint32 cod, const char *nome)
    {
        return valore(QStringLiteral("SELECT %1 FROM CliCollegati WHERE CliCodice = ?").arg(QLatin1String(nome)), {cod});
    }

    QTemporaryDir impostazioni;
    ScriptedMsgBox box{vb::Yes};
    std::unique_ptr<GesCliC> scheda;
};

// The client card's "&Collegati": a new person of the shown client, numbered after the highest
// code below the bound, saved after the missing-type question, listed back on the client card.
TEST_F(GesCliCTest, NewPersonFromTheClientCard)
{
    for (qint32 c : {1, 2, 7, 999999999})
        collegato(c, 6, QStringLiteral("ALTRO %1").arg(c));
    GesCli carta;
    ASSERT_TRUE(mostraCliente(carta, 5));
    tastiera::clic(carta.cmdAnaColl);
    pump();
    ASSERT_TRUE(carta.pctCollegati->isVisible());
    EXPECT_TRUE(carta.cmdCollegati->isVisible());
    EXPECT_EQ(carta.TDBGrid2->model()->rowCount(), 0);

    bool fatto = false;
    tastiera::quandoModale([&](QWidget *m) {
        auto *c = qobject_cast<GesCliC *>(m);
        ASSERT_NE(c, nullptr);
        pump();
        EXPECT_EQ(c->Txt[0]->text(), "0");
        EXPECT_EQ(c->Txt[0]->selectedText(), "0");
        tastiera::tasto(Qt::Key_Tab);
        EXPECT_EQ(c->Txt[0]->text(), "8");
        EXPECT_EQ(c->windowTitle(), "INSERIMENTO ANAGRAFICHE COLLEGATE");
        EXPECT_EQ(c->CmdI[0]->text(), "&INSERISCI");
        EXPECT_FALSE(c->CmdI[2]->isVisible());
        EXPECT_EQ(c->Txt[1]->text(), "5");
        EXPECT_FALSE(c->Txt[1]->isEnabled());
        EXPECT_EQ(c->Txt[2]->text(), "ROSSI MARIO");
        {
            const QSignalBlocker fermo(c->Txt[5]);
            c->Txt[5]->setText(QStringLiteral("ROSSI LUCA"));
        }
        // No link type, No: nothing written, the card stays.
        box.answer(vb::No);
        tastiera::clic(c->CmdI[0]);
        EXPECT_EQ(box.calls.back().text, "TIPO COLLEGAMENTO NON INDICATO\nCONFERMI COMUNQUE?");
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CliCollegati WHERE CliCodice = 8")), 0);
        ASSERT_TRUE(c->isVisible());
        c->cmbTipColl->setCurrentIndex(c->cmbTipColl->findText(QStringLiteral("FIGLIO")));
        tastiera::clic(c->CmdI[0]);
        fatto = true;
    });
    tastiera::clic(carta.cmdCollegati);
    pump();
    ASSERT_TRUE(fatto);
    EXPECT_EQ(colonna(8, "CliBase").toInt(), 5);
    EXPECT_EQ(colonna(8, "CliRagsoc").toString(), "ROSSI LUCA");
    EXPECT_EQ(colonna(8, "CliTipoCollegamento").toString(), "FIGLIO");
    EXPECT_EQ(colonna(8, "CliIndirizzo").toString(), " ");
    EXPECT_EQ(colonna(8, "CliNatoIl").toDouble(), 0.0);
    EXPECT_TRUE(glClientiModificati);
    EXPECT_EQ(glDatiModificati, 0);
    EXPECT_EQ(glCliente.CliCodice, 5);
    // The list of the client card shows the new person.
    ASSERT_EQ(carta.TDBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(carta.TDBGrid2->model()->index(0, 0).data().toString(), "8");
    EXPECT_EQ(carta.TDBGrid2->model()->index(0, 2).data().toString(), "ROSSI LUCA");
    carta.close();
}

// With the linked persons' panel open over the card, Alt+C (shown by the panel's "&Collegati" and
// by the card's "&CONFERMA") opens the linked-person card: the client being changed is neither
// saved nor cleared.
TEST_F(GesCliCTest, AltCOverTheLinkedPanelOpensTheLinkedCardAndSavesNothing)
{
    GesCli carta;
    ASSERT_TRUE(mostraCliente(carta, 5));
    tastiera::clic(carta.cmdAnaColl);
    ASSERT_TRUE(carta.pctCollegati->isVisible());
    tastiera::clic(carta.Txt[3]);
    tastiera::tasto(Qt::Key_End);
    tastiera::tasti(QStringLiteral(" JR"));
    bool aperta = false;
    tastiera::quandoModale([&](QWidget *m) {
        aperta = qobject_cast<GesCliC *>(m) != nullptr;
        m->close();
    });
    tastiera::tasto(Qt::Key_C, Qt::AltModifier);
    pump();
    EXPECT_TRUE(aperta);
    EXPECT_EQ(carta.Txt[0]->text(), "5");
    EXPECT_EQ(carta.Txt[3]->text(), "ROSSI MARIO JR");
    EXPECT_EQ(valore(QStringLiteral("SELECT CliRagsoc FROM Clienti WHERE CliCodice = 5")).toString(), "ROSSI MARIO");
    carta.close();
}

// A card opened on a code closes after the save with glDatiModificati; a person of another client
// keeps its own base.
TEST_F(GesCliCTest, SavedPersonOfAnotherBaseKeepsIt)
{
    collegato(3, 6, QStringLiteral("BIANCHI ELSA"));
    GesCliC *c = apri(3, 5);
    EXPECT_EQ(c->windowTitle(), "VARIAZIONE ANAGRAFICHE COLLEGATE");
    EXPECT_FALSE(c->Txt[0]->isEnabled());
    EXPECT_EQ(c->Txt[1]->text(), "6");
    EXPECT_EQ(c->Txt[2]->text(), "VERDI ANNA");
    EXPECT_EQ(c->cmbTipColl->currentText(), "FIGLIO");
    metti(6, QStringLiteral("VIA ROMA 1"));
    tastiera::clic(c->CmdI[0]);
    pump();
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(colonna(3, "CliBase").toInt(), 6);
    EXPECT_EQ(colonna(3, "CliIndirizzo").toString(), "VIA ROMA 1");
    EXPECT_EQ(glDatiModificati, 1);
    EXPECT_EQ(glCliente.CliCodice, 5);
}

// One table of field checks: value, expected outcome, message, field with the focus afterwards.
TEST_F(GesCliCTest, FieldChecks)
{
    collegato(3, 5, QStringLiteral("NERI PAOLO"), QStringLiteral("NRIPLA70A01F205X"));
    collegato(4, 6, QStringLiteral("NERI PAOLO"));
    GesCliC *c = apri(0);
    tastiera::tasto(Qt::Key_Tab);
    ASSERT_EQ(c->StatoScheda, 1);
    struct Caso {
        int campo;
        const char *testo;
        const char *messaggio;   // "" no box
        int fuoco;
    };
    const Caso casi[] = {
        {3, "NRIPLA70A01F20", "CODICE FISCALE ERRATO O ESISTENTE", 3},
        {9, "ZZ", "PROVINCIA ERRATA", 9},
        {11, "ZZ", "PROVINCIA ERRATA", 11},
        {12, "32", "GIORNO DI NASCITA ERRATO", 12},
        {13, "13", "MESE DI NASCITA ERRATO", 13},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.campo);
        box.calls.clear();
        scrivi(k.campo, QString::fromLatin1(k.testo));
        pump();
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, QString::fromLatin1(k.messaggio));
        EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. %1").arg(k.campo));
        EXPECT_EQ(tastiera::fuoco(), c->Txt[size_t(k.fuoco)]);
        metti(k.campo, QString());
    }
    // 31/02/1990: the year reports the date, the focus goes to the day.
    metti(12, QStringLiteral("31"));
    metti(13, QStringLiteral("02"));
    box.calls.clear();
    scrivi(14, QStringLiteral("1990"));
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "ANNO DI NASCITA ERRATO");
    EXPECT_EQ(tastiera::fuoco(), c->Txt[12]);
    metti(12, QString());
    metti(13, QString());
    metti(14, QString());

    // A name two others have: both codes listed, No puts the old text back, no error box.
    box.calls.clear();
    box.answer(vb::No);
    scrivi(5, QStringLiteral("NERI PAOLO"));
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLIENTE COLLEGATO GIA' ESISTENTE!\ncodice = 3\ncodice = 4");
    EXPECT_EQ(box.calls[0].title, "Collegati omonimi");
    EXPECT_EQ(c->Txt[5]->text(), "");
    EXPECT_EQ(tastiera::fuoco(), c->Txt[5]);

    // Another person's tax code: the list, the old value back, the message.
    metti(5, QStringLiteral("BIANCHI"));
    bool lista = false;
    tastiera::quandoModale([&](QWidget *m) {
        lista = true;
        m->close();
    });
    box.calls.clear();
    scrivi(3, QStringLiteral("NRIPLA70A01F205X"));
    pump();
    EXPECT_TRUE(lista);
    EXPECT_EQ(c->Txt[3]->text(), "");
    ASSERT_FALSE(box.calls.empty());
    EXPECT_EQ(box.calls.back().text, "CODICE FISCALE ERRATO O ESISTENTE");
}

// Delete: the question names the code with no blank, the row and its contact values go
// together; a new person left unsaved leaves no contact value behind.
TEST_F(GesCliCTest, DeleteAndCancelledNewPerson)
{
    collegato(12, 5, QStringLiteral("GIALLI RITA"));
    esegui(QStringLiteral("INSERT INTO TabTelColl (TelCliente, TelTipo, TelNumero) VALUES (12, 'TEL', '0212345')"));
    GesCliC *c = apri(12);
    ASSERT_TRUE(c->CmdI[2]->isVisible());
    tastiera::clic(c->CmdI[2]);
    pump();
    ASSERT_FALSE(box.calls.empty());
    EXPECT_EQ(box.calls[0].text, "CONFERMI LA CANCELLAZIONE DEL CLIENTE COLLEGATO12");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CliCollegati WHERE CliCodice = 12")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TabTelColl WHERE TelCliente = 12")), 0);
    EXPECT_EQ(glDatiModificati, 1);
    EXPECT_TRUE(glClientiModificati);
    scheda.reset();
    pump();

    // A new person gets a contact value, then the card is cancelled.
    c = apri(0);
    tastiera::tasto(Qt::Key_Tab);
    ASSERT_EQ(c->Txt[0]->text(), "1");
    esegui(QStringLiteral("INSERT INTO TabTelColl (TelCliente, TelTipo, TelNumero) VALUES (1, 'TEL', '0299')"));
    tastiera::clic(c->CmdI[3]);
    pump();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TabTelColl WHERE TelCliente = 1")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CliCollegati")), 0);
}

// A proposed code taken meanwhile: the new person gets the next free code, the other row stays.
TEST_F(GesCliCTest, ProposedCodeTakenMeanwhileIsNotOverwritten)
{
    GesCliC *c = apri(0);
    tastiera::tasto(Qt::Key_Tab);
    ASSERT_EQ(c->Txt[0]->text(), "1");
    collegato(1, 6, QStringLiteral("PRIMO"));
    metti(5, QStringLiteral("SECONDO"));
    c->cmbTipColl->setCurrentIndex(0);
    tastiera::clic(c->CmdI[0]);
    pump();
    EXPECT_EQ(colonna(1, "CliRagsoc").toString(), "PRIMO");
    EXPECT_EQ(colonna(2, "CliRagsoc").toString(), "SECONDO");
    EXPECT_EQ(colonna(2, "CliBase").toInt(), 5);
}

// "&Anagrafiche": a client picked in the client search becomes a linked person of the card's
// base, stored at once with the client's data; a name a linked person already has creates nothing.
TEST_F(GesCliCTest, CopyingAClientOfTheRegistry)
{
    collegato(3, 5, QStringLiteral("VERDI ANNA"));
    cliente(7, QStringLiteral("GIALLI PIETRO"), QStringLiteral("GLLPTR80A01F205Z"), QStringLiteral("01234567890"));
    esegui(QStringLiteral("UPDATE Clienti SET CliIndirizzo = ' VIA PO 3 ', CliCap = '20100', CliSesso = 'M', "
                          "CliNatoA = 'PAVIA', CliNatoProv = 'PV', CliNatoIl = ?, CliNote = ' nota ' WHERE CliCodice = 7"),
           {dao::dayNumber(QDate(1980, 1, 1))});
    // The client search comes up empty: the name typed, the search run, Enter on the row found.
    const auto scegli = [&](const QString &nome) {
        tastiera::quandoModale([nome](QWidget *m) {
            auto *r = qobject_cast<ChkCli *>(m);
            if (!r) {
                ADD_FAILURE() << "not the client search";
                m->close();
                return;
            }
            EXPECT_EQ(r->modello->rowCount(), 1);
            tastiera::clic(r->Txt[3]);
            tastiera::tasti(nome);
            tastiera::clic(r->CmdR[2]);
            r->GridRic->setFocus();
            pump();
            QTest::keyClick(r->GridRic, Qt::Key_Return);
            pump();
        });
    };
    // The card shows a stored person: the copy becomes a new one beside it.
    GesCliC *c = apri(3);
    ASSERT_EQ(c->StatoScheda, 2);

    scegli(QStringLiteral("VERDI"));
    tastiera::clic(c->cmdClienti);
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLIENTE COLLEGATO GIA' ESISTENTE!\ncodice = 3");
    EXPECT_EQ(box.calls[0].title, "COLLEGATO ESISTENTE");
    EXPECT_EQ(box.calls[0].style, vb::Critical);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CliCollegati")), 1);

    scegli(QStringLiteral("GIALLI"));
    tastiera::clic(c->cmdClienti);
    pump();
    EXPECT_EQ(box.calls.size(), 1u);
    const QVariantList atteso = {5, " ", "GIALLI PIETRO", "VIA PO 3", "MILANO", "20100", "MI", "01234567890",
                                 "GLLPTR80A01F205Z", "M", "PAVIA", "PV", dao::dayNumber(QDate(1980, 1, 1)), " nota "};
    const char *const colonne[] = {"CliBase",       "CliTipoCollegamento", "CliRagsoc",   "CliIndirizzo", "CliLocalita",
                                   "CliCap",        "CliProvincia",        "CliPartitaIva", "CliCodiceFiscale", "CliSesso",
                                   "CliNatoA",      "CliNatoProv",         "CliNatoIl",   "CliNote"};
    for (size_t i = 0; i < std::size(colonne); ++i)
        EXPECT_EQ(colonna(4, colonne[i]).toString(), atteso[qsizetype(i)].toString()) << colonne[i];
    // Shown at once as a new person of the base, with no link type, its code locked.
    EXPECT_EQ(c->StatoScheda, 1);
    EXPECT_EQ(c->windowTitle(), "INSERIMENTO ANAGRAFICHE COLLEGATE");
    EXPECT_EQ(c->Txt[0]->text(), "4");
    EXPECT_FALSE(c->Txt[0]->isEnabled());
    EXPECT_EQ(c->Txt[1]->text(), "5");
    EXPECT_EQ(c->Txt[5]->text(), "GIALLI PIETRO");
    EXPECT_EQ(c->Txt[3]->text(), "GLLPTR80A01F205Z");
    EXPECT_EQ(c->cmbTipColl->currentIndex(), -1);
    EXPECT_FALSE(c->CmdI[2]->isVisible());
    EXPECT_EQ(colonna(3, "CliRagsoc").toString(), "VERDI ANNA");
    // Closed without a save: the person stays, the card's base client is current again.
    tastiera::clic(c->CmdI[1]);
    pump();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CliCollegati WHERE CliCodice = 4")), 1);
    EXPECT_EQ(glCliente.CliCodice, 5);
    EXPECT_EQ(glCliente.CliRagsoc.trimmed(), "ROSSI MARIO");
}

// "&Tipi Collegam": after the types editor the list offers the types as edited and selects the
// person's stored type, not the one picked meanwhile, also when the stored type was only just added.
TEST_F(GesCliCTest, LinkTypesEditedMeanwhile)
{
    collegato(3, 5, QStringLiteral("NERI PAOLO"), QStringLiteral(" "), QStringLiteral("NIPOTE"));
    FinestreProva finestre;
    FinestreAnagrafiche f;
    f.aggTipi = [](QWidget *owner, const QString &tabella, const QString &titolo, const QString &descrizione,
                   float x, float y) { AggTipi::Mostra(owner, tabella, titolo, descrizione, x, y); };
    finestre.imposta(f);
    GesCliC *c = apri(3);
    ASSERT_TRUE(c->cmdTipColl->isVisible());
    EXPECT_EQ(c->cmbTipColl->count(), 2);
    EXPECT_EQ(c->cmbTipColl->currentIndex(), -1);
    c->cmbTipColl->setCurrentIndex(c->cmbTipColl->findText(QStringLiteral("CONIUGE")));

    bool editore = false;
    tastiera::quandoModale([&](QWidget *m) {
        auto *e = qobject_cast<AggTipi *>(m);
        if (!e) {
            ADD_FAILURE() << "not the types editor";
            m->close();
            return;
        }
        editore = true;
        EXPECT_EQ(e->windowTitle(), "  GESTIONE TIPI COLLEGAMENTO CLIENTI");
        tastiera::clic(e->Cod1);
        tastiera::tasti(QStringLiteral("nipote"));
        tastiera::tasto(Qt::Key_Return);
        EXPECT_EQ(box.calls.back().text, "TIPO INESISTENTE: INSERISCI");
        tastiera::clic(e->Cmdv[0]);
    });
    tastiera::clic(c->cmdTipColl);
    pump();
    ASSERT_TRUE(editore);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TipiCollegati WHERE Codice = 'NIPOTE'")), 1);
    QStringList offerti;
    for (int i = 0; i < c->cmbTipColl->count(); ++i)
        offerti << c->cmbTipColl->itemText(i).trimmed();
    offerti.sort();
    EXPECT_EQ(offerti, (QStringList{"CONIUGE", "FIGLIO", "NIPOTE"}));
    EXPECT_EQ(c->cmbTipColl->currentText(), "NIPOTE");
    EXPECT_TRUE(c->isVisible());
}

} // namespace

namespace {

// Unmarking March with planned interventions, Yes: the client's March visits with an intervention
// are dropped whatever their year; other months, other clients and visits without one stay.
TEST_F(GesCliCTest, UnmarkingAMonthDropsItsPlannedVisits)
{
    glOpzioni = QStringLiteral("    S");
    glMesi = {};
    const auto giorno = [](int a, int m, int g) { return dao::dayNumber(QDate(a, m, g)); };
    struct Visita {
        qint32 cliente;
        double data;
        const char *azione;
        const char *cancellata;  // expected ApDelete afterwards
    };
    const Visita visite[] = {
        {5, giorno(1900, 3, 1), "VIS", "S"}, {5, giorno(2020, 3, 2), "VIS", "S"}, {5, giorno(2023, 3, 30), "TEL", "S"}, {5, giorno(2023, 4, 1), "VIS", " "},
        {6, giorno(2023, 3, 2), "VIS", " "}, {5, giorno(2022, 3, 9), "", " "},
    };
    for (const Visita &v : visite)
        glDbVisite->Execute(QStringLiteral("INSERT INTO Appuntamenti (ApCliente, ApData, ApAzione, ApDelete) VALUES (?, ?, ?, ' ')"),
                            {v.cliente, v.data, QString::fromLatin1(v.azione)});
    GesCli carta;
    ASSERT_TRUE(mostraCliente(carta, 5));
    ASSERT_TRUE(carta.meseMarcato(3));
    QLineEdit *marzo = carta.Txt[size_t(SchedaCliente::kPrimoMese + 2)];

    box.answer(vb::No);
    QTest::mouseClick(marzo, Qt::LeftButton);
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "ESISTONO DELLE VISITE PROGRAMMATE PER Marzo\nCANCELLO LE VISITE PERIODICHE DEL MESE?");
    EXPECT_EQ(box.calls[0].title, "CANCELLAZIONE VISITE MENSILI");
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton2);
    EXPECT_TRUE(carta.meseMarcato(3));

    box.answer(vb::Yes);
    QTest::mouseClick(marzo, Qt::LeftButton);
    pump();
    EXPECT_FALSE(carta.meseMarcato(3));
    EXPECT_FALSE(carta.cmdCau[3]->isVisible());
    int i = 0;
    RecordsetPtr rs = glDbVisite->OpenRecordset(QStringLiteral("SELECT ApDelete FROM Appuntamenti ORDER BY rowid"),
                                                dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext(), ++i)
        EXPECT_EQ(rs->Fields("ApDelete").Value().toString(), QString::fromLatin1(visite[i].cancellata)) << i;
    EXPECT_EQ(i, 6);
    carta.close();
}

} // namespace

namespace {

// "Corrispondenza" shows the mailing frame and sizes the window to it, and back; "Finto" also
// selects kind "X" in the sex list, and unticking clears it there.
TEST_F(GesCliCTest, MailingFrameAndTestBox)
{
    GesCli carta;
    ASSERT_TRUE(mostraCliente(carta, 5));
    ASSERT_TRUE(carta.chkPosta->isVisible());
    EXPECT_FALSE(carta.frmPosta->isVisible());
    const int basso = carta.height();
    tastiera::clic(carta.chkPosta);
    EXPECT_TRUE(carta.frmPosta->isVisible());
    EXPECT_EQ(carta.height(), basso + carta.frmPosta->height());
    EXPECT_EQ(glCliente.CliCorrispondenza, 1);
    carta.Txt[27]->setText(QStringLiteral("STUDIO BIANCHI"));
    tastiera::clic(carta.chkPosta);
    EXPECT_FALSE(carta.frmPosta->isVisible());
    EXPECT_EQ(carta.height(), basso);
    EXPECT_EQ(carta.Txt[27]->text(), "STUDIO BIANCHI");

    carta.cmbSesso->setCurrentIndex(carta.cmbSesso->findText(QStringLiteral("F"), Qt::MatchStartsWith));
    tastiera::clic(carta.chkFinto);
    EXPECT_TRUE(carta.cmbSesso->currentText().startsWith(QLatin1Char('X')));
    EXPECT_EQ(carta.Txt[6]->text(), "X");
    tastiera::clic(carta.chkFinto);
    EXPECT_EQ(carta.cmbSesso->currentIndex(), 0);
    EXPECT_EQ(carta.Txt[6]->text(), " ");
    carta.close();
}

} // namespace

namespace {

// The client card's list of linked persons: a release on a column header sorts by that column,
// ascending for the left button and descending for any other; only the shown client's persons.
TEST_F(GesCliCTest, LinkedPersonListSortsByHeader)
{
    const auto nato = [](int a) { return dao::dayNumber(QDate(a, 1, 1)); };
    collegato(3, 5, QStringLiteral("NERI PAOLO"), QStringLiteral(" "), QStringLiteral("FIGLIO"), nato(1990));
    collegato(4, 5, QStringLiteral("BIANCHI LIA"), QStringLiteral(" "), QStringLiteral("CONIUGE"), nato(1960));
    collegato(8, 5, QStringLiteral("AMATI EVA"), QStringLiteral(" "), QStringLiteral("NIPOTE"), nato(2010));
    collegato(2, 6, QStringLiteral("ALTRO"), QStringLiteral(" "), QStringLiteral("AMICO"), nato(2000));
    GesCli carta;
    ASSERT_TRUE(mostraCliente(carta, 5));
    tastiera::clic(carta.cmdAnaColl);
    QTableView *lista = carta.TDBGrid2;
    QHeaderView *testata = lista->horizontalHeader();
    const auto codici = [&] {
        QStringList c;
        for (int r = 0; r < lista->model()->rowCount(); ++r)
            c << lista->model()->index(r, 0).data().toString();
        return c;
    };
    EXPECT_EQ(codici(), (QStringList{"4", "3", "8"}));   // by link type at the load

    struct Caso {
        Qt::MouseButton tasto;
        int colonna;
        QStringList codici;
    };
    const Caso casi[] = {
        {Qt::LeftButton, 2, {"8", "4", "3"}},   {Qt::RightButton, 2, {"3", "4", "8"}}, {Qt::RightButton, 0, {"8", "4", "3"}},
        {Qt::LeftButton, 0, {"3", "4", "8"}},   {Qt::MiddleButton, 3, {"8", "3", "4"}}, {Qt::LeftButton, 3, {"4", "3", "8"}},
        {Qt::RightButton, 1, {"8", "3", "4"}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(testing::Message() << k.tasto << " on column " << k.colonna);
        const int x = testata->sectionViewportPosition(k.colonna) + testata->sectionSize(k.colonna) / 2;
        QTest::mouseClick(testata->viewport(), k.tasto, {}, QPoint(x, testata->height() / 2));
        pump();
        EXPECT_EQ(codici(), k.codici);
    }
    // A release over the rows is no header click.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 2)).center());
    pump();
    EXPECT_EQ(codici(), (QStringList{"8", "3", "4"}));
    EXPECT_EQ(lista->model()->index(0, 2).data().toString(), "AMATI EVA");
    EXPECT_EQ(lista->model()->index(0, 3).data().toString(), "01/01/2010");
    carta.close();
}

// The visits buttons with the visits windows as recording stand-ins: what each hands over in
// the program-wide variables before its window, and what the card shows after it.
TEST_F(GesCliCTest, VisitsButtonsAroundTheirWindows)
{
    glOpzioni = QStringLiteral("    S");
    esegui(QStringLiteral("UPDATE Clienti SET CliVisite = '  S   S      ', CliOraVisita = '09:30' WHERE CliCodice = 5"));
    struct Aperta {
        QString finestra;
        qint32 cliente = 0;
        int esito = 0;
        QString visite, ora;
        bool comandi = false;   // the card's command buttons shown while the window is open
        QPoint posizione;
    };
    std::vector<Aperta> aperte;
    GesCli carta;
    const auto registra = [&](const char *finestra) {
        Aperta a;
        a.finestra = QString::fromLatin1(finestra);
        a.cliente = glCliente.CliCodice;
        a.esito = glEsito;
        a.visite = glCliente.CliVisite;
        a.ora = glCliente.CliOraVisita;
        a.comandi = carta.CmdI[0]->isVisible();
        aperte.push_back(a);
        return &aperte.back();
    };
    FinestreProva finestre;
    FinestreAnagrafiche f;
    f.gesVisit = [&](QWidget *) {
        registra("gesVisit");
        glDbVisite->Execute(QStringLiteral("INSERT INTO VisiteN (VsCliente, VsData) VALUES (?, ?)"),
                            {glCliente.CliCodice, dao::dayNumber(QDate(2024, 2, 9))});
        glCliente.CliUltimaVisita = qint32(dao::dayNumber(QDate(2024, 2, 9)));
    };
    f.abbinamenti = [&](QWidget *) {
        registra("abbinamenti");
        glCliente.CliAbbinamento = 42;
    };
    f.gesTeam = [&](QWidget *) {
        registra("gesTeam");
        glCliente.CliRagsocEstesa = QStringLiteral("17");
    };
    f.insAzion = [&](QWidget *, qint32 x, qint32 y) { registra("insAzion")->posizione = QPoint(x, y); };
    f.insAssis = [&](QWidget *) {
        registra("insAssis");
        glDbVisite->Execute(QStringLiteral("INSERT INTO Appuntamenti (ApCliente, ApData, ApAzione, ApDelete) "
                                           "VALUES (?, ?, 'TEL', ' ')"),
                            {glCliente.CliCodice, dao::dayNumber(QDate(1900, glEsito, 1))});
    };
    finestre.imposta(f);
    ASSERT_TRUE(mostraCliente(carta, 5));
    ASSERT_TRUE(carta.cmdVisite->isVisible());
    ASSERT_TRUE(carta.cmdCau[3]->isVisible());
    EXPECT_EQ(carta.cmdCau[3]->text(), "");
    {
        const QSignalBlocker fermo(carta.Txt[26]);
        carta.Txt[26]->setText(QStringLiteral("10:15"));
    }
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    struct Caso {
        const char *nome;
        QAbstractButton *pulsante;
        const char *finestra;   // "" none
        int esito;              // glEsito handed over
        bool comandi;
        std::function<void(const Aperta &)> durante;
        std::function<void()> dopo;
    };
    const Caso casi[] = {
        {"?", carta.cmdVisite, "gesVisit", -1, true, {}, [&] {
             EXPECT_EQ(carta.Txt[23]->text(), "09");
             EXPECT_EQ(carta.Txt[24]->text(), "02");
             EXPECT_EQ(carta.Txt[25]->text(), "2024");
         }},
        {"A&BBINAMENTO", carta.cmdAbbin, "abbinamenti", -1, false,
         [](const Aperta &a) {
             EXPECT_EQ(a.visite, "  S   S      ");
             EXPECT_EQ(a.ora, "10:15");
         },
         [&] { EXPECT_EQ(carta.LabAbb->text(), "42"); }},
        {"&GRUPPO", carta.cmdTeam, "gesTeam", -1, false, {}, [&] { EXPECT_EQ(carta.Txt[11]->text().trimmed(), "17"); }},
        {"March", carta.cmdCau[3], "insAssis", 3, true, {}, [&] {
             EXPECT_EQ(carta.cmdCau[3]->text(), "TEL");
             EXPECT_EQ(carta.cmdCau[7]->text(), "");
         }},
        {"&INTERVENTI", carta.cmdAzione, "insAzion", -1, true,
         [&](const Aperta &a) {
             EXPECT_EQ(a.posizione.x(), qRound((carta.pctComandi[1]->x() + carta.geometry().x()) * tx) - 5940);
             EXPECT_EQ(a.posizione.y(), -qRound((carta.height() + carta.geometry().y()) * ty));
         },
         {}},
        {"A&PPUNTAMENTI", carta.cmdAppuntamenti, "", -1, true, {}, [] {
             EXPECT_EQ(glDataDal, 0);
             EXPECT_EQ(glDataAl, 0);
             EXPECT_EQ(glEsito, 0);
         }},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        ASSERT_TRUE(k.pulsante->isVisible());
        aperte.clear();
        glEsito = 9;
        glDataDal = 1;
        glDataAl = 1;
        glCliente.CliCodice = 5;
        tastiera::clic(k.pulsante);
        pump();
        if (!*k.finestra) {
            EXPECT_TRUE(aperte.empty());
        } else {
            ASSERT_EQ(aperte.size(), 1u);
            const Aperta &a = aperte[0];
            EXPECT_EQ(a.finestra, k.finestra);
            EXPECT_EQ(a.cliente, 5);
            if (k.esito >= 0)
                EXPECT_EQ(a.esito, k.esito);
            EXPECT_EQ(a.comandi, k.comandi);
            if (k.durante)
                k.durante(a);
        }
        // The command buttons are back whatever the window did.
        EXPECT_TRUE(carta.CmdI[0]->isVisible());
        if (k.dopo)
            k.dopo();
    }
    carta.close();
}


// A person deleted from the card opened by "&Collegati" leaves the client card's list, whatever
// button closed that card afterwards.
TEST_F(GesCliCTest, ClientCardListReadAgainAfterADelete)
{
    collegato(12, 5, QStringLiteral("GIALLI RITA"));
    GesCli carta;
    ASSERT_TRUE(mostraCliente(carta, 5));
    tastiera::clic(carta.cmdAnaColl);
    pump();
    ASSERT_EQ(carta.TDBGrid2->model()->rowCount(), 1);
    tastiera::quandoModale([&](QWidget *m) {
        auto *c = qobject_cast<GesCliC *>(m);
        ASSERT_NE(c, nullptr);
        pump();
        tastiera::tasto(Qt::Key_Backspace);
        tastiera::tasti(QStringLiteral("12"));
        tastiera::tasto(Qt::Key_Tab);
        ASSERT_EQ(c->StatoScheda, 2);
        tastiera::clic(c->CmdI[2]);
        pump();
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CliCollegati")), 0);
        tastiera::clic(c->CmdI[1]);
    });
    tastiera::clic(carta.cmdCollegati);
    pump();
    EXPECT_EQ(carta.TDBGrid2->model()->rowCount(), 0);
    carta.close();
}

// The save checks the field that a mouse press on it left unchecked; nothing is stored.
TEST_F(GesCliCTest, SaveChecksWhatTheMouseSkipped)
{
    GesCliC *c = apri(0);
    tastiera::tasto(Qt::Key_Tab);
    ASSERT_EQ(c->StatoScheda, 1);
    tastiera::clic(c->Txt[3]);
    tastiera::tasti(QStringLiteral("RSSMRA80A01H50"));
    tastiera::clic(c->CmdI[0]);
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CODICE FISCALE ERRATO O ESISTENTE");
    EXPECT_EQ(tastiera::fuoco(), c->Txt[3]);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CliCollegati")), 0);
}

// A number typed in the adding row before its type, the message answered in a real box: the box
// takes the focus from the grid's editor, and the program lives on with the edit back on the
// type; the save button, taking the focus from that editor, then saves the person.
TEST_F(GesCliCTest, ContactWithoutTypeAnsweredInARealBox)
{
    GesCliC *c = apri(0);
    tastiera::tasto(Qt::Key_Tab);
    ASSERT_EQ(c->StatoScheda, 1);
    const QString codice = c->Txt[0]->text();
    tastiera::clic(c->Txt[5]);
    tastiera::tasti(QStringLiteral("VERDI ANNA"));

    GrigliaContatti *g = c->TDBGrid1;
    QAbstractItemModel *m = g->model();
    const int nuova = m->rowCount() - 1;
    const QPoint cella = g->visualRect(m->index(nuova, 2)).center();
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, cella);
    pump();
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, cella);
    pump();

    // Qt's warnings are kept: the view is never handed an editor it has closed already.
    static QStringList avvisi;
    avvisi.clear();
    const QtMessageHandler gestore = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &testo) { avvisi << testo; });
    const MsgBoxHandler scriptato = SetMsgBoxHandler({});
    QString testo;
    tastiera::quandoModale([&](QWidget *modale) {
        auto *messaggio = qobject_cast<QMessageBox *>(modale);
        ASSERT_NE(messaggio, nullptr);
        testo = messaggio->text();
        tastiera::clic(messaggio->button(QMessageBox::Ok));
    });
    tastiera::tasti(QStringLiteral("011 1231231"));
    tastiera::tasto(Qt::Key_Return);
    pump();
    SetMsgBoxHandler(scriptato);
    EXPECT_EQ(testo, "Tipo Telefono  ''  inesistente");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The edit is back on the row's type, in the type's drop-down.
    EXPECT_EQ(g->currentIndex(), m->index(nuova, 1));
    QWidget *editore = tastiera::fuoco();
    ASSERT_NE(editore, nullptr);
    EXPECT_TRUE(g->isAncestorOf(editore));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TabTelColl")), 0);

    // The focus leaves the editor for the save button.
    ASSERT_EQ(c->CmdI[0]->text(), "&INSERISCI");
    tastiera::clic(c->CmdI[0]);
    pump();
    qInstallMessageHandler(gestore);
    EXPECT_TRUE(avvisi.filter(QStringLiteral("does not belong to this view")).isEmpty())
        << avvisi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(colonna(codice.toInt(), "CliRagsoc").toString(), "VERDI ANNA");
}
// What the group and visits windows stored shows on either card when they close, as stored: the
// group's number, and the ledger's latest visit, which the client's row takes at once; neither is
// a change of the card's own to save or to ask about.
TEST_F(GesCliCTest, WindowsOfTheCardShowWhatTheyStored)
{
    glOpzioni = QStringLiteral("    S");
    const qint32 visita = qint32(dao::dayNumber(QDate(2024, 2, 9)));
    FinestreProva finestre;
    FinestreAnagrafiche f;
    f.gesVisit = [visita](QWidget *) {
        glDbVisite->Execute(QStringLiteral("INSERT INTO VisiteN (VsCliente, VsData) VALUES (?, ?)"),
                            {glCliente.CliCodice, visita});
        glCliente.CliUltimaVisita = visita;
    };
    f.gesTeam = [](QWidget *) {
        esegui(QStringLiteral("UPDATE Clienti SET CliRagsocEstesa = '3' WHERE CliCodice = ?"), {glCliente.CliCodice});
        glCliente.CliRagsocEstesa = QStringLiteral("3");
    };
    finestre.imposta(f);
    struct Versione {
        const char *nome;
        std::function<std::unique_ptr<SchedaCliente>()> crea;
        int gruppo, giorno;
    };
    const Versione versioni[] = {
        {"GesCli", [] { return std::make_unique<GesCli>(); }, 11, 23},
        {"GesCliB", [] { return std::make_unique<GesCliB>(); }, 4, 22},
    };
    for (const Versione &v : versioni) {
        SCOPED_TRACE(v.nome);
        esegui(QStringLiteral("UPDATE Clienti SET CliRagsocEstesa = ' ', CliUltimaVisita = 0"));
        glDbVisite->Execute(QStringLiteral("DELETE FROM VisiteN"));
        std::unique_ptr<SchedaCliente> carta = v.crea();
        glCliente = RecordCliente();
        glCliente.CliCodice = 5;
        ASSERT_TRUE(carta->Carica());
        carta->show();
        carta->activateWindow();
        pump();
        ASSERT_EQ(carta->Txt[3]->text(), "ROSSI MARIO");

        tastiera::clic(carta->cmdTeam);
        pump();
        EXPECT_EQ(carta->Txt[size_t(v.gruppo)]->text(), "3");
        tastiera::clic(carta->cmdVisite);
        pump();
        const int g = v.giorno;
        EXPECT_EQ(carta->Txt[size_t(g)]->text() + carta->Txt[size_t(g + 1)]->text() + carta->Txt[size_t(g + 2)]->text(),
                  "09022024");
        EXPECT_EQ(valore(QStringLiteral("SELECT CliUltimaVisita FROM Clienti WHERE CliCodice = 5")).toInt(), visita);
        EXPECT_FALSE(carta->ConModifiche());
        carta->close();
    }
}
} // namespace
