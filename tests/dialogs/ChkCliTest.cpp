// The client search: criteria combined, the sort with its fixed secondary keys, the choice that
// loads the client, and the query kept for the list print, with real keys one at a time.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dialogs/ChkCli.h"
#include "shell/Global.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

class ChkCliTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO Clienti (CliCodice, CliRagsoc, CliCodiceFiscale, CliPartitaIva, CliProvincia, CliCap,"
            " CliAttivita, CliVisite, CliAbbinamento, CliRagsocEstesa, CliCategoria, CliSesso, CliTelefono) VALUES"
            " (1, 'ROSSI MARIO', 'RSSMRA60A01F205X', NULL, 'MI', '20100', 'AGR', 'S??????????? ', 0, '', '', 'M', '02123'),"
            " (2, 'ROSSI LUCA', 'RSSLCU70B01F205Y', NULL, 'MI', '20100', 'AGR', '            ', 3, '7', '', 'M', NULL),"
            " (3, 'BIANCHI ANNA', 'BNCNNA80C41L219Z', NULL, 'TO', '10100', 'COM', 'S??????????? ', 3, '', '', 'F', NULL),"
            " (4, 'VERDI SRL', '01234567890', '01234567890', 'MI', '20121', 'AGR', 'SSSSSSSSSSSS ', 0, '', 'ZZZZZ', 'G', NULL),"
            " (5, 'D''AMICO PIA', 'DMCPIA55D41F205W', NULL, 'MIL', '20100', 'AGRI', 'S??????????? ', 0, 'X', NULL, 'F', NULL)"));
        glDbOperativo->Execute(QStringLiteral("UPDATE Clienti SET CliVisite = 'S' || substr('           ', 1, 11) || ' ' WHERE CliVisite LIKE 'S?%'"));
        glDbVisite->Execute(QStringLiteral(
            "INSERT INTO TabAzioni (TbaCodice, TbaDescrizione) VALUES ('AZ1', 'TELEFONATA');"
            "INSERT INTO Azioni (AzCliente, AzCodice, AzDelete) VALUES (1, 'AZ1', ' '), (1, 'AZ1', ' '), (2, 'AZ1', 'S')"));
        glCliente = RecordCliente{};
        glRicercaDaScheda = true;  // hidden, not unloaded, so the test keeps its window
        glFileIni = db.base() + QStringLiteral("quorvan.ini");
        w = new ChkCli();
    }
    void TearDown() override
    {
        delete w;
        glRicercaDaScheda = false;
        glFileIni.clear();
    }

    QStringList codici() const
    {
        QStringList r;
        for (int i = 0; i < w->modello->rowCount(); ++i)
            r << w->modello->cella(i, 0).trimmed();
        return r;
    }
    void mostra()
    {
        w->show();
        w->activateWindow();
        pump();
    }
    void digita(QWidget *dove, const QString &testo)
    {
        for (QChar c : testo) {
            QTest::keyClick(dove, c.toLatin1());
            pump();
        }
    }

    ChkCli *w = nullptr;
    ScriptedMsgBox box;
};

TEST_F(ChkCliTest, CriteriaCombine)
{
    // Everything empty: every client that is not closed, by code (5 has no category: not closed).
    w->EseguiRicerca();
    EXPECT_EQ(codici(), (QStringList{"1", "2", "3", "5"}));

    struct Caso {
        const char *descrizione;
        std::function<void(CriteriRicercaClienti &)> imposta;
        QStringList attesi;
    };
    const Caso casi[] = {
        {"tax code prefix", [](auto &c) { c.codiceFiscale() = QStringLiteral("RSS"); }, {"1", "2"}},
        {"province prefix", [](auto &c) { c.provincia() = QStringLiteral("MI"); }, {"1", "2", "5"}},
        {"province and class", [](auto &c) { c.provincia() = QStringLiteral("MI"); c.classe[0] = QStringLiteral("AGR"); }, {"1", "2", "5"}},
        {"province, class and January", [](auto &c) { c.provincia() = QStringLiteral("MI"); c.classe[0] = QStringLiteral("AGR"); c.meseVisita = 1; }, {"1", "5"}},
        {"February", [](auto &c) { c.meseVisita = 2; }, {}},
        {"closed only, February", [](auto &c) { c.chiusi = true; c.meseVisita = 2; }, {"4"}},
        {"name with apostrophe", [](auto &c) { c.nome() = QStringLiteral("D'AM"); }, {"5"}},
        {"name anywhere", [](auto &c) { c.nome() = QStringLiteral("ross"); }, {"1", "2"}},
        {"paired", [](auto &c) { c.abbinati = true; }, {"2", "3"}},
        {"in a group", [](auto &c) { c.inGruppo = true; }, {"2", "5"}},
        {"sex", [](auto &c) { c.sesso = QStringLiteral("F"); }, {"3", "5"}},
        {"telephone inside", [](auto &c) { c.telefono() = QStringLiteral("212"); }, {"1"}},
        {"live intervention, once per row", [](auto &c) { c.azione = QStringLiteral("AZ1"); }, {"1", "1"}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.descrizione);
        CriteriRicercaClienti c;
        k.imposta(c);
        const QueryClienti q = QueryRicercaClienti(c);
        RecordsetPtr rs = glDbOperativo->OpenRecordset(q.testo(), dao::dbOpenSnapshot, q.parametri);
        QStringList trovati;
        for (; !rs->Eof(); rs->MoveNext())
            trovati << rs->Fields(QStringLiteral("CliCodice")).Value().toString();
        EXPECT_EQ(trovati, k.attesi);
    }
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(ChkCliTest, SortCarriesTheDirectionOnItsFirstColumnOnly)
{
    struct Caso {
        int colonna, pulsante;
        const char *ordine;
        QStringList attesi;
    };
    const Caso casi[] = {
        {5, 2, " ORDER BY CliCap DESC, CliAbbinamento ASC, CliRagSoc", {"5", "1", "2", "3"}},
        {7, 1, " ORDER BY CliProvincia ASC, CliAbbinamento ASC, CliRagSoc", {"1", "2", "5", "3"}},
        {3, 2, " ORDER BY CliRagsoc DESC", {"1", "2", "5", "3"}},
        {14, 1, " ORDER BY CliCodiceFiscale ASC, CliRagSoc ASC", {"3", "5", "2", "1"}},
        {0, 2, " ORDER BY CliCodice DESC", {"5", "3", "2", "1"}},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.ordine);
        w->IntestazionePremuta(k.colonna, k.pulsante);
        EXPECT_EQ(w->UltimaRicerca().query.ordine, QString::fromLatin1(k.ordine));
        EXPECT_EQ(codici(), k.attesi);
    }
}

TEST_F(ChkCliTest, TypedCriterionSearchesOnLeavingAndIsKeptBound)
{
    mostra();
    w->Txt[2]->setFocus();
    pump();
    digita(w->Txt[2], QStringLiteral("rss'"));
    EXPECT_EQ(w->Txt[2]->text().trimmed(), QStringLiteral("RSS'"));  // upper case as typed
    QTest::keyClick(w->Txt[2], Qt::Key_Backspace);
    pump();
    QTest::keyClick(w->Txt[2], Qt::Key_Tab);
    pump();
    EXPECT_TRUE(w->UltimaRicerca().eseguita);
    EXPECT_EQ(codici(), (QStringList{"1", "2"}));
    const QueryClienti &q = w->UltimaRicerca().query;
    EXPECT_FALSE(q.selezione.contains(QStringLiteral("RSS")));
    EXPECT_TRUE(q.parametri.contains(QStringLiteral("RSS*")));
    EXPECT_EQ(w->UltimaRicerca().criteri.campo[2].trimmed(), QStringLiteral("RSS"));

    // Leaving a field unchanged does not search again.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc, CliCodiceFiscale) VALUES (8, 'NUOVO', 'RSSNVO')"));
    w->Txt[2]->setFocus();
    pump();
    QTest::keyClick(w->Txt[2], Qt::Key_Tab);
    pump();
    EXPECT_EQ(codici().size(), 2);

    // A month box: Enter toggles it green and searches, then moves on.
    w->Txt[13]->setFocus();
    pump();
    QTest::keyClick(w->Txt[13], Qt::Key_Return);
    pump();
    EXPECT_EQ(w->meseScelto(), 1);
    EXPECT_EQ(codici(), (QStringList{"1"}));
    EXPECT_EQ(QApplication::focusWidget(), w->Txt[14]);
    // Enter in December does not toggle it.
    w->Txt[24]->setFocus();
    pump();
    QTest::keyClick(w->Txt[24], Qt::Key_Return);
    pump();
    EXPECT_EQ(w->meseScelto(), 1);
}

TEST_F(ChkCliTest, EnterInTheGridLoadsTheChosenClient)
{
    mostra();
    w->IntestazionePremuta(3, 1);  // by name: BIANCHI, D'AMICO, ROSSI LUCA, ROSSI MARIO
    ASSERT_EQ(codici(), (QStringList{"3", "5", "2", "1"}));
    w->GridRic->setFocus();
    pump();
    EXPECT_TRUE(w->modoGriglia());
    QTest::keyClick(w->GridRic, Qt::Key_Down);
    pump();
    QTest::keyClick(w->GridRic, Qt::Key_Down);
    pump();
    QTest::keyClick(w->GridRic, Qt::Key_Return);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 2);
    EXPECT_EQ(glCliente.CliCodiceFiscale.trimmed(), QStringLiteral("RSSLCU70B01F205Y"));
    EXPECT_FALSE(w->isVisible());  // hidden: opened from a client card

    // Shown again: criteria and results as they were, the rows as they are now (a client deleted
    // and one added meanwhile by another window, which said nothing).
    glDbOperativo->Execute(QStringLiteral("DELETE FROM Clienti WHERE CliCodice = 5"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc, CliVisite) VALUES (6, 'ALBA', ?)"),
                           {QStringLiteral("            S")});
    mostra();
    w->Attiva();
    EXPECT_EQ(codici(), (QStringList{"6", "3", "2", "1"}));
    EXPECT_EQ(w->GridRic->currentIndex().row(), 2);
}

// A search leaves its first row current: a row clicked while the results were coming, or none
// clicked at all, chooses the first client found, never nothing.
TEST_F(ChkCliTest, EachSearchLeavesItsFirstRowCurrent)
{
    mostra();
    w->GridRic->setCurrentIndex(w->modello->index(0, 4));
    w->IntestazionePremuta(3, 2);  // by name, descending: ROSSI MARIO first
    ASSERT_EQ(codici().value(0), QStringLiteral("1"));
    EXPECT_EQ(w->GridRic->currentIndex().row(), 0);
    w->GridRic->setFocus();
    pump();
    QTest::keyClick(w->GridRic, Qt::Key_Return);
    pump();
    EXPECT_EQ(glCliente.CliCodice, 1);
}

TEST_F(ChkCliTest, ExitChoosesNothingAndCurrentClientPrefillsTheCriteria)
{
    glCliente.CliRagsoc = QStringLiteral("VERDI SRL");
    glCliente.CliCodiceFiscale = QStringLiteral("01234567890");
    glCliente.CliCodice = 4;
    ChkCli altra;
    EXPECT_EQ(glCliente.CliCodice, 0);
    EXPECT_EQ(altra.Txt[3]->text(), QStringLiteral("VERDI SRL"));
    EXPECT_EQ(altra.Txt[1]->text(), QStringLiteral("01234567890"));
    EXPECT_EQ(altra.Txt[2]->text(), QStringLiteral(" "));
    EXPECT_EQ(altra.modello->rowCount(), 1);  // no search at load

    QString chiave;
    ChkCli::ImpostaStampaElenco([&chiave](ChkCli &, const QString &k) { chiave = k; });
    altra.show();
    pump();
    QTest::mouseClick(altra.CmdR[4], Qt::LeftButton);
    pump();
    EXPECT_EQ(chiave, QStringLiteral("CliEtic"));
    ChkCli::ImpostaStampaElenco({});
    QTest::mouseClick(altra.CmdR[0], Qt::LeftButton);
    pump();
    EXPECT_FALSE(altra.isVisible());
    EXPECT_EQ(glCliente.CliCodice, 0);
}

} // namespace

namespace {

TEST_F(ChkCliTest, LabelsAndCodesShowWhole)
{
    mostra();
    // Every caption beside its field whole, the fields of a row apart, the codes' six digits and
    // the postcode's five in their columns.
    for (QLabel *etichetta : w->findChildren<QLabel *>()) {
        if (!etichetta->isVisible() || etichetta->text().isEmpty())
            continue;
        SCOPED_TRACE(etichetta->text().toStdString());
        EXPECT_GE(etichetta->width(), etichetta->sizeHint().width());
        for (int i = 1; i <= 12; ++i)
            if (w->Txt[size_t(i)]->isVisible())
                EXPECT_FALSE(etichetta->geometry().intersects(w->Txt[size_t(i)]->geometry())) << i;
    }
    const QFontMetrics cifre(w->GridRic->font());
    EXPECT_GE(w->GridRic->columnWidth(0), cifre.horizontalAdvance(QStringLiteral("000000")));
    EXPECT_GE(w->GridRic->columnWidth(5), cifre.horizontalAdvance(QStringLiteral("00000")) + 12); // the postcode
}

TEST_F(ChkCliTest, RowsListedTwiceShowWholeInEachPlace)
{
    // Client 1 has the intervention twice: the grid lists it twice, each row read whole by its key.
    w->cmbAzioni->setCurrentIndex(1);
    w->EseguiRicerca();
    ASSERT_EQ(codici(), (QStringList{"1", "1"}));
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(w->modello->cella(r, 3), QStringLiteral("ROSSI MARIO"));
        EXPECT_EQ(w->modello->cella(r, 5), QStringLiteral("20100"));
    }
}

} // namespace
