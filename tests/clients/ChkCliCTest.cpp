#include "ClientiDiProva.h"
#include "clients/ChkCliC.h"
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/DaoTypes.h"
#include "output/EsportaCsv.h"
#include "shell/Forms.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace clienti_prova;
using tastiera::pump;

namespace {

class ChkCliCTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
        glFileIniComune = glFileIni;
        glRicercaDaScheda = false;
        glClientiModificati = false;
        glCliente = RecordCliente();
        glCollegato = RecordCollegato();
        struct Persona {
            qint32 codice, base;
            const char *nome, *localita, *piva;
        };
        const Persona persone[] = {
            {3, 5, "ROSSI LUCA", "MILANO", "12345678901"}, {1, 6, "BIANCHI ELSA", "ROMA", " "},
            {2, 5, "D'AMICO PIA", "MILANO", " "},           {4, 5, "AMATI ELIO", "TORINO", " "},
        };
        for (const Persona &p : persone)
            esegui(QStringLiteral("INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc, CliLocalita, CliPartitaIva, "
                                  "CliNatoIl) VALUES (?, ?, ?, ?, ?, 0)"),
                   {p.codice, p.base, QString::fromLatin1(p.nome), QString::fromLatin1(p.localita),
                    QString::fromLatin1(p.piva)});
    }
    void TearDown() override
    {
        glRicercaDaScheda = false;
        glCartellaTemp.clear();
        ScaricaForm(ChkCliC::Caricata());
        pump();
    }
    ChkCliC *mostra()
    {
        ChkCliC *w = ChkCliC::Predefinita();
        w->Attiva();
        w->show();
        w->activateWindow();
        pump();
        return w;
    }
    static QStringList codici(ChkCliC *w)
    {
        QStringList c;
        for (int r = 0; r < w->GridRic->model()->rowCount(); ++r)
            c << w->GridRic->model()->index(r, 0).data().toString().trimmed();
        return c;
    }

    QTemporaryDir impostazioni;
    ScriptedMsgBox box;
};

// No filter: every person by code; a right press on " LOCALITA'" sorts descending with ties by
// name; a name with a quote is a literal prefix.
TEST_F(ChkCliCTest, FiltersAndHeaderSort)
{
    ChkCliC *w = mostra();
    w->EseguiRicerca();
    EXPECT_EQ(codici(w), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(w->GridRic->model()->columnCount(), 15);
    EXPECT_EQ(w->GridRic->model()->index(0, 1).data().toString(), "6     ");

    w->IntestazionePremuta(6, 2);
    EXPECT_EQ(codici(w), (QStringList{"4", "1", "2", "3"}));
    EXPECT_TRUE(w->UltimaQuery().endsWith("ORDER BY CliLocalita DESC, CliRagsoc ASC"));
    w->IntestazionePremuta(14, 1);
    EXPECT_TRUE(w->UltimaQuery().endsWith("ORDER BY CliNote ASC"));

    w->IntestazionePremuta(0, 1);
    w->Txt[3]->setText(QStringLiteral("D'A"));
    w->EseguiRicerca();
    EXPECT_EQ(codici(w), (QStringList{"2"}));
    w->Txt[3]->setText(QStringLiteral("%"));
    w->EseguiRicerca();
    EXPECT_EQ(codici(w), (QStringList{""}));
    EXPECT_FALSE(w->CmdR[1]->isVisible());
}

// Opened from a card: the current client is the base filter, searched at once; a numeric tax
// code pre-fills the VAT filter; Enter in the grid loads the person and only hides the window.
TEST_F(ChkCliCTest, PrefillAndLookupMode)
{
    glCliente.CliCodice = 5;
    glCollegato.CliCodiceFiscale = QStringLiteral("123");
    glRicercaDaScheda = true;
    ChkCliC *w = mostra();
    EXPECT_EQ(w->Txt[6]->text(), "5");
    EXPECT_EQ(w->Txt[1]->text(), "123");
    EXPECT_EQ(codici(w), (QStringList{"3"}));
    w->Txt[1]->setText(QString());
    w->EseguiRicerca();
    ASSERT_EQ(codici(w), (QStringList{"2", "3", "4"}));
    w->GridRic->setFocus();
    pump();
    QTest::keyClick(w->GridRic, Qt::Key_Down);
    QTest::keyClick(w->GridRic, Qt::Key_Return);
    pump();
    EXPECT_EQ(glCollegato.CliCodice, 3);
    EXPECT_EQ(glCollegato.CliRagsoc.trimmed(), "ROSSI LUCA");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ChkCliC::Caricata(), w);
}

// A search the engine refuses says so; the grid keeps its blank row and the next search runs.
TEST_F(ChkCliCTest, RefusedSearchIsReportedAndTheWindowStaysUsable)
{
    ChkCliC *w = mostra();
    esegui(QStringLiteral("ALTER TABLE CliCollegati RENAME TO CliCollegatiVia"));
    w->EseguiRicerca();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith("RICERCA NON ESEGUITA\n")) << box.calls[0].text.toStdString();
    EXPECT_EQ(codici(w), (QStringList{""}));
    EXPECT_FALSE(w->CmdR[1]->isVisible());

    esegui(QStringLiteral("ALTER TABLE CliCollegatiVia RENAME TO CliCollegati"));
    w->EseguiRicerca();
    EXPECT_EQ(codici(w), (QStringList{"1", "2", "3", "4"}));
    EXPECT_TRUE(w->CmdR[1]->isVisible());
    EXPECT_EQ(box.calls.size(), 1u);
}

// "Excel": the grid as shown, its captions and rows in the search's order, into "EXPChkCliC.csv"
// of the temporary folder, which is then opened.
TEST_F(ChkCliCTest, ExportWritesTheGridAsShown)
{
    esegui(QStringLiteral("UPDATE CliCollegati SET CliTipoCollegamento = 'FIGLIO', CliNatoIl = ?, CliNote = 'A;B', "
                          "CliSesso = 'M' WHERE CliCodice = 3"),
           {dao::dayNumber(QDate(1970, 5, 4))});
    QTemporaryDir temp;
    glCartellaTemp = temp.path() + QLatin1Char('/');
    RecordingLauncher lanci;
    struct Esportatore {
        RicercaGriglia::EsportaGrigliaHandler prima = RicercaGriglia::ImpostaEsportaGriglia(EsportaSituazione);
        ~Esportatore() { RicercaGriglia::ImpostaEsportaGriglia(std::move(prima)); }
    } esportatore;
    ChkCliC *w = mostra();
    w->IntestazionePremuta(3, 1);
    ASSERT_EQ(codici(w), (QStringList{"4", "1", "2", "3"}));
    tastiera::clic(w->cmdExcel);
    pump();
    EXPECT_TRUE(box.calls.empty());
    const QString percorso = glCartellaTemp + QStringLiteral("EXPChkCliC.csv");
    QFile file(percorso);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> righe = file.readAll().split('\n');
    ASSERT_EQ(righe.size(), 6);   // captions, four persons, nothing after the last line end
    EXPECT_EQ(righe[0], "CODICE;BASE;TIPO;RAGIONE SOCIALE;INDIRIZZO;CAP;LOCALITA';PV;S;PART. IVA;CODICE FISCALE;"
                        "NATO A;PRV;IL;NOTE;\r");
    EXPECT_EQ(righe[1], "4;5;;AMATI ELIO;;;TORINO;;;;;;;;;\r");
    EXPECT_EQ(righe[2], "1;6;;BIANCHI ELSA;;;ROMA;;;;;;;;;\r");
    EXPECT_EQ(righe[3], "2;5;;D'AMICO PIA;;;MILANO;;;;;;;;;\r");
    EXPECT_EQ(righe[4], "3;5;FIGLIO;ROSSI LUCA;;;MILANO;;M;12345678901;;;;04/05/1970;A:B;\r");
    EXPECT_TRUE(righe[5].isEmpty());
    ASSERT_EQ(lanci.requests.size(), 1u);
    // Opened by the spreadsheet program set up, or else by the desktop.
    EXPECT_TRUE(lanci.requests[0].program == percorso || lanci.requests[0].arguments.contains(percorso));
}

} // namespace
