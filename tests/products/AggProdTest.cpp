// The bulk product editor, opened from the product search and driven with clicks and keys.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "products/AggProd.h"
#include "products/GesProd.h"
#include "products/ModelloAggProd.h"
#include "products/RicProd.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest/QTest>
#include <sqlite3.h>

namespace {

using tastiera::pump;

// Runs one statement on the operative database, with optional bound parameters.
void sqlAgg(const QString &testo, const QVariantList &p = {}) { glDbOperativo->Execute(testo, p); }

// The column name is spliced into the SQL while the code is bound. A missing product gives a null
// QVariant, so before/after comparisons also work on absent rows.
QVariant campoProdotto(const QString &codice, const QString &nome)
{
    auto rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT %1 FROM TabProdotti WHERE Codice = ?").arg(nome),
                                           dao::dbOpenSnapshot, {codice});
    return rs->Eof() ? QVariant() : rs->Fields(0).Value();
}

// Reads the first column of the first row as a 64-bit number. It is meant for Count(*) queries,
// which always return one row.
qint64 contaRighe(const DatabasePtr &db, const QString &testo)
{
    auto rs = db->OpenRecordset(testo, dao::dbOpenSnapshot);
    return rs->Fields(0).Value().toLongLong();
}

// A left (or right) click on a column heading.
void clicIntestazione(QTableView *g, int colonna, Qt::MouseButton tasto = Qt::LeftButton)
{
    QHeaderView *h = g->horizontalHeader();
    // Clicks the middle of the column's section, halfway down the header. sectionViewportPosition
    // already allows for horizontal scrolling.
    const QPoint p(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), tasto, {}, p);
    pump();
}

// Gives the codes of all model rows in order, trimmed so padded codes compare as plain strings.
std::vector<QString> codiciElenco(QAbstractItemModel *m)
{
    std::vector<QString> v;
    for (int r = 0; r < m->rowCount(); ++r)
        v.push_back(m->index(r, 0).data().toString().trimmed());
    return v;
}

class AggProdTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The ini file sits in the test database's folder, so masks saved by the editor stay
        // there. The network code and active company are cleared for every test.
        glFileIni = db.base() + QStringLiteral("quorvan.ini");
        glCodiceRete.clear();
        glSocAttiva.clear();
        sqlAgg(QStringLiteral("INSERT INTO TabCategorie (Codice, Tipo) VALUES ('AZ', 'N'), ('OB', 'N')"));
        sqlAgg(QStringLiteral("INSERT INTO TabGruppi (GrpCodice, GrpDescrizione) VALUES ('G1', 'UNO'), ('G2', 'DUE')"));
        // Rate orders are EUR 1, USD 2, GBP 3 and CHF 0; the currency pick list later expects EUR,
        // GBP and USD but not CHF.
        sqlAgg(QStringLiteral("INSERT INTO TabNazioni (Codice, Descrizione, TipoNaz, GesCmb) VALUES "
                           "('EUR', 'EURO', 'S', 1), ('USD', 'USA', 'N', 2), ('GBP', 'UK', 'N', 3), ('CHF', 'CH', 'N', 0)"));
        struct P {
            const char *codice, *descrizione, *categoria, *gruppo, *moneta;
            double perc2;
        };
        // P02 points at group ZZ and currency XXX, neither of which is seeded. Three descriptions
        // contain "ORDER" for the search test, and each DescrDitta has 99 characters for the
        // length test.
        const P prodotti[] = {{"P01", "ALFA ORDER", "AZ", "G1", "USD", 40},
                              {"P02", "BETA", "OB", "ZZ", "XXX", 50},
                              {"P03", "GAMMA ORDER", "AZ", "G2", "GBP", 60},
                              {"P04", "DELTA ORDER", "OB", "G1", "EUR", 30}};
        // Numbers mandates M1 to M4 and movement codes n*10+k, so P01 gets M1 with movements 10
        // and 11.
        int n = 1;
        for (const P &p : prodotti) {
            sqlAgg(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione, Categoria, Gruppo, Moneta, Perc1, Perc2, "
                               "NoIndici, DescrDitta) VALUES (?, ?, ?, ?, ?, 1.5, ?, 0, ?)"),
                {QString::fromLatin1(p.codice), QString::fromLatin1(p.descrizione), QString::fromLatin1(p.categoria),
                 QString::fromLatin1(p.gruppo), QString::fromLatin1(p.moneta), p.perc2, QString(99, QLatin1Char('D'))});
            const QString mandato = QStringLiteral("M%1").arg(n);
            sqlAgg(QStringLiteral("INSERT INTO Mandati (ManMandato, ManProdotto) VALUES (?, ?)"), {mandato, QString::fromLatin1(p.codice)});
            // Two movements each: the editor still shows the product once.
            for (int k = 0; k < 2; ++k)
                sqlAgg(QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato) VALUES (?, ?)"), {n * 10 + k, mandato});
            ++n;
        }
    }

    std::unique_ptr<AggProd> apri(const QString &filtro = {}, const QVariantList &parametri = {}, const QString &ordine = {})
    {
        // Filter, parameters and order are set before Carica so the load uses them. The fixed size
        // keeps enough columns and rows on screen for header clicks.
        auto w = std::make_unique<AggProd>();
        w->plFiltro = filtro;
        w->plParametri = parametri;
        w->plOrdine = ordine;
        w->Carica();
        w->resize(1200, 500);
        w->show();
        w->activateWindow();
        pump();
        return w;
    }

    // Types into a cell as a user does: the first key opens the cell, Enter writes it.
    static void scriviCella(AggProd &w, int riga, int colonna, const QString &testo)
    {
        // The target cell must be current and the grid focused for the typed keys to open that
        // cell's editor.
        w.TDBGrid1->setCurrentIndex(w.Data1->index(riga, colonna));
        w.TDBGrid1->setFocus();
        pump();
        tastiera::tasti(testo);
        tastiera::tasto(Qt::Key_Return);
    }
    // An entry of the open pick-list chosen with the arrows.
    static void scegli(AggProd &w, const QString &voce)
    {
        const int i = w.cbValori->findText(voce);
        // Setting both the combo index and its popup view's current index makes a later Return or
        // Escape act on that entry.
        w.cbValori->setCurrentIndex(i);
        w.cbValori->view()->setCurrentIndex(w.cbValori->model()->index(i, 0));
    }
    static int riga(AggProd &w, const QString &codice)
    {
        // Matches column 0 without trimming; returns -1 when the code is not in the grid.
        for (int r = 0; r < w.Data1->rowCount(); ++r)
            if (w.Data1->testo(r, 0) == codice)
                return r;
        return -1;
    }
};

TEST_F(AggProdTest, OpensFromModificaOnTheSearchSelectionAndTheSearchShowsTheChange)
{
    ScriptedMsgBox box;
    // A description search for text holding " ORDER", ordered by currency.
    RicProd ric;
    ric.setPlModo(2);
    ric.setPlSqlRic(QStringLiteral("ORDER"));
    ric.Carica();
    ric.show();
    ric.activateWindow();
    pump();
    // Column 7 is the currency, so EUR, GBP, USD orders the rows P04, P03, P01; the filter leaves
    // out P02 (BETA).
    clicIntestazione(ric.TDBGrid2, 7);
    ASSERT_EQ(codiciElenco(ric.TDBGrid2->model()), (std::vector<QString>{"P04", "P03", "P01"}));

    bool visto = false;
    // The editor opens modally from the search's button below, so every check on it runs in this
    // callback before that click returns.
    tastiera::quandoModale([&](QWidget *m) {
        auto *w = qobject_cast<AggProd *>(m);
        ASSERT_NE(w, nullptr);
        visto = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("MODIFICA DATI DEI PRODOTTI"));
        // The editor starts with the search's rows, in the search's order.
        EXPECT_EQ(codiciElenco(w->Data1), (std::vector<QString>{"P04", "P03", "P01"}));
        // A header click replaces the order only: the description filter stays.
        const struct {
            int colonna;
            Qt::MouseButton tasto;
            std::vector<QString> righe;
        } ordini[] = {{11, Qt::RightButton, {"P03", "P01", "P04"}},
                      {11, Qt::LeftButton, {"P04", "P01", "P03"}},
                      {1, Qt::LeftButton, {"P01", "P04", "P03"}}};
        // Column 11 holds Perc2 (P01 40, P03 60, P04 30). A right click sorts 60, 40, 30 and a
        // left click 30, 40, 60; column 1 sorts ALFA, DELTA, GAMMA.
        for (const auto &o : ordini) {
            clicIntestazione(w->TDBGrid1, o.colonna, o.tasto);
            EXPECT_EQ(codiciElenco(w->Data1), o.righe) << o.colonna;
        }
        EXPECT_EQ(w->ordineCorrente(), QStringLiteral(" ORDER BY TabProdotti.Descrizione ASC"));
        // One cell changed, another edited and left as it was: the visit has changed a product.
        scriviCella(*w, riga(*w, QStringLiteral("P03")), 1, QStringLiteral("gamma nuova"));
        // Row 0, column 15 is opened and closed with Return without any typing.
        const QModelIndex isin = w->Data1->index(0, 15);
        w->TDBGrid1->setCurrentIndex(isin);
        w->TDBGrid1->edit(isin);
        pump();
        tastiera::tasto(Qt::Key_Return);
        EXPECT_TRUE(w->pgChange());
        // Command1 closes the editor, which lets the modal call return.
        tastiera::clic(w->Command1);
    });
    tastiera::clic(ric.cmdRt[3]);
    ASSERT_TRUE(visto);
    // The lower-case text was stored in upper case.
    EXPECT_EQ(campoProdotto(QStringLiteral("P03"), QStringLiteral("Descrizione")).toString(), QStringLiteral("GAMMA NUOVA"));
    // The search read its list again: the changed product no longer matches "ORDER".
    EXPECT_EQ(codiciElenco(ric.TDBGrid2->model()), (std::vector<QString>{"P04", "P01"}));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(AggProdTest, ColumnMaskChooserAndWidths)
{
    ScriptedMsgBox box;
    auto w = apri();
    // The count matches the saved mask further on: "SS" plus 29 "N" is 31 letters.
    EXPECT_EQ(w->fieldCount(), 31);
    std::vector<int> visibili;
    for (int c = 0; c < ModelloAggProd::kColonne; ++c)
        if (!w->TDBGrid1->isColumnHidden(c))
            visibili.push_back(c);
    EXPECT_EQ(visibili, (std::vector<int>{0, 1, 2, 6, 10, 11, 15, 25, 27}));

    // Without a saved layout: text columns by their size, a date column by the text before it.
    const double tpp = TwipsPerPixelX();
    // c is the width of "W" in twips plus 10, rounded; a column character then takes c/12 + c.
    // With c = 120 that is 130 twips, so column 15 gets 12 × 130 = 1560 and the date column 16
    // gets 10 × 130 = 1300, each divided by twips per pixel.
    const double c = std::nearbyint(w->fontMetrics().horizontalAdvance(QLatin1Char('W')) * tpp + 10);
    const double wIsin = std::nearbyint(c / 12 + c);
    // Hidden columns are shown first so their widths can be read.
    for (int col : {3, 16})
        w->TDBGrid1->setColumnHidden(col, false);
    EXPECT_EQ(w->TDBGrid1->columnWidth(15), int(std::lround(12 * wIsin / tpp)));
    EXPECT_EQ(w->TDBGrid1->columnWidth(16), int(std::lround(10 * wIsin / tpp)));
    // Column 10 has a fixed 900 twips.
    EXPECT_EQ(w->TDBGrid1->columnWidth(10), int(std::lround(900 / tpp)));
    EXPECT_EQ(w->TDBGrid1->columnWidth(3), w->TDBGrid1->columnWidth(1)); // 99 and 60 both cut to 50

    // "&ANNULLA" keeps the ticks in the list without applying them; "&CONFERMA" applies them all.
    tastiera::clic(w->cmdParam);
    // cmdParam opens the column chooser pctColonne.
    EXPECT_TRUE(w->pctColonne->isVisible());
    tastiera::clic(w->Command3[1]);
    tastiera::clic(w->Command2[1]);
    EXPECT_FALSE(w->pctColonne->isVisible());
    EXPECT_FALSE(w->TDBGrid1->isColumnHidden(2));
    // After ANNULLA the stored mask still reads "~", and column 2 is still shown.
    EXPECT_EQ(LeggiIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("AggProd"), 0), QStringLiteral("~"));
    tastiera::clic(w->cmdParam);
    tastiera::clic(w->Command2[0]);
    // The mask has one letter per column, with S meaning shown, so only columns 0 and 1 stay
    // visible.
    EXPECT_EQ(LeggiIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("AggProd"), 0),
              QStringLiteral("SS") + QString(29, QLatin1Char('N')));
    for (int col = 0; col < ModelloAggProd::kColonne; ++col)
        EXPECT_EQ(w->TDBGrid1->isColumnHidden(col), col > 1) << col;

    // F2 closes the open chooser first, the window on the second press.
    tastiera::clic(w->cmdParam);
    // F2 is sent with focus on the grid, not on the chooser.
    w->TDBGrid1->setFocus();
    pump();
    tastiera::tasto(Qt::Key_F2);
    EXPECT_FALSE(w->pctColonne->isVisible());
    // The first F2 only hides the chooser; the window stays open.
    EXPECT_TRUE(w->isVisible());

    // A saved layout gives the widths; the mask read back shows the two columns only.
    w->close();
    // Widths are stored in twips per column under the grid name AggProd; only columns 0, 1 and 15
    // are given.
    sqlAgg(QStringLiteral("DELETE FROM LayOutCol"));
    sqlAgg(QStringLiteral("INSERT INTO LayOutCol (Griglia, Col000, Col001, Col015) VALUES ('AggProd', 3000, 1500, 750)"));
    auto w2 = apri();
    // The saved mask still hides column 15, so it is shown before its width is read.
    EXPECT_TRUE(w2->TDBGrid1->isColumnHidden(15));
    w2->TDBGrid1->setColumnHidden(15, false);
    // At 15 twips per pixel, for example, 3000 gives 200 pixels and 750 gives 50.
    EXPECT_EQ(w2->TDBGrid1->columnWidth(0), int(std::lround(3000 / tpp)));
    EXPECT_EQ(w2->TDBGrid1->columnWidth(15), int(std::lround(750 / tpp)));
}

TEST_F(AggProdTest, PickListsOfferValidCodesReadOncePerColumn)
{
    ScriptedMsgBox box;
    auto w = apri();
    // P02's group ZZ is not in the list, so nothing is selected; its currency XXX opens the list
    // on EUR.
    const struct {
        const char *codice;
        int colonna;
        QString scelta; // the entry selected when the list opens
    } casi[] = {{"P02", 4, QString()}, {"P02", 6, QStringLiteral("EUR")}, {"P01", 2, QStringLiteral("AZ")},
                {"P01", 6, QStringLiteral("USD")}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.colonna);
        w->TDBGrid1->setCurrentIndex(w->Data1->index(riga(*w, QString::fromLatin1(caso.codice)), caso.colonna));
        w->TDBGrid1->setFocus();
        pump();
        // Return on a code column opens the pick list instead of a text editor.
        tastiera::tasto(Qt::Key_Return);
        EXPECT_TRUE(w->cbValori->isVisible());
        EXPECT_EQ(w->cbValori->currentText(), caso.scelta);
        // Each list starts with an empty entry.
        EXPECT_EQ(w->cbValori->itemText(0), QString());
        // AnnullaValore closes the list between cases; the last list read, P01's currencies, stays
        // in the combo.
        w->AnnullaValore();
    }
    // Currencies: the empty entry, the euro, then the listed ones (CHF is not listed).
    QStringList monete;
    for (int i = 0; i < w->cbValori->count(); ++i)
        monete << w->cbValori->itemText(i);
    EXPECT_EQ(monete, (QStringList{QString(), "EUR", "GBP", "USD"}));

    // Enter takes the chosen group; Esc puts back the value the cell had.
    const int p01 = riga(*w, QStringLiteral("P01"));
    w->TDBGrid1->setCurrentIndex(w->Data1->index(p01, 4));
    // CaricaValori opens the current cell's list without a key press.
    w->CaricaValori();
    scegli(*w, QStringLiteral("G2"));
    tastiera::tasto(Qt::Key_Return);
    // Return writes the chosen group to the database at once, hides the list and marks the visit
    // as changed.
    EXPECT_EQ(campoProdotto(QStringLiteral("P01"), QStringLiteral("Gruppo")).toString(), QStringLiteral("G2"));
    EXPECT_FALSE(w->cbValori->isVisible());
    EXPECT_TRUE(w->pgChange());
    w->TDBGrid1->setCurrentIndex(w->Data1->index(p01, 2));
    w->CaricaValori();
    scegli(*w, QStringLiteral("OB"));
    tastiera::tasto(Qt::Key_Escape);
    // After Escape the database still holds AZ.
    EXPECT_EQ(campoProdotto(QStringLiteral("P01"), QStringLiteral("Categoria")).toString(), QStringLiteral("AZ"));

    // The list of a column is read once while that column asks for it again.
    sqlAgg(QStringLiteral("INSERT INTO TabCategorie (Codice) VALUES ('NUOVA')"));
    // Asked again for the same column, the list is not read again, so the new category is missing.
    w->CaricaValori();
    EXPECT_EQ(w->cbValori->findText(QStringLiteral("NUOVA")), -1);
    w->AnnullaValore();
    w->TDBGrid1->setCurrentIndex(w->Data1->index(p01, 4));
    // Asking for the group column in between makes the next category request read the table again.
    w->CaricaValori();
    w->AnnullaValore();
    w->TDBGrid1->setCurrentIndex(w->Data1->index(p01, 2));
    w->CaricaValori();
    EXPECT_NE(w->cbValori->findText(QStringLiteral("NUOVA")), -1);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(AggProdTest, PercentageSetsTheRowsOnTheScreenOnly)
{
    // Forty more products, Q10 to Q49, make the list longer than the 300-pixel grid below.
    for (int i = 10; i < 50; ++i)
        sqlAgg(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione, Categoria, Perc2) VALUES (?, 'X', 'AZ', 20)"),
            {QStringLiteral("Q%1").arg(i)});
    ScriptedMsgBox box;
    // The queued No answers the question asked for the value 0.
    box.answer(vb::No);
    auto w = apri();
    w->resize(1200, 300);
    pump();
    // prima and ultima are the first and last rows that fit in the viewport, and the asserts
    // require at least one row after them.
    const int prima = w->TDBGrid1->rowAt(0);
    const int ultima = w->TDBGrid1->rowAt(w->TDBGrid1->viewport()->height() - 1);
    ASSERT_GE(prima, 0);
    ASSERT_GT(ultima, prima);
    ASSERT_LT(ultima, w->Data1->rowCount() - 1);

    // Making a Perc2 cell current shows the txtPerc box.
    w->TDBGrid1->setCurrentIndex(w->Data1->index(prima, 11));
    pump();
    ASSERT_TRUE(w->txtPerc->isVisible());
    tastiera::clic(w->txtPerc);
    // Enter on the text as it was does nothing; 0 asks, and No changes nothing.
    tastiera::tasto(Qt::Key_Return);
    EXPECT_TRUE(box.calls.empty());
    tastiera::tasti(QStringLiteral("0"));
    tastiera::tasto(Qt::Key_Return);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("PERCENTUALE = 0"));
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Valore percentuale = 0\nCONFERMI?"));
    // After the No, no row has Perc2 = 0 and nothing counts as changed.
    EXPECT_EQ(contaRighe(glDbOperativo, QStringLiteral("SELECT Count(*) FROM TabProdotti WHERE Perc2 = 0")), 0);
    EXPECT_FALSE(w->pgChange());

    w->txtPerc->selectAll();
    // The comma is the decimal mark, so "7,5" is 7.5.
    tastiera::tasti(QStringLiteral("7,5"));
    tastiera::tasto(Qt::Key_Return);
    // Only rows on screen change: with rows 0 to 9 visible, ten products get 7.5.
    EXPECT_EQ(contaRighe(glDbOperativo, QStringLiteral("SELECT Count(*) FROM TabProdotti WHERE Perc2 = 7.5")), ultima - prima + 1);
    for (int r : {prima, ultima})
        EXPECT_EQ(w->Data1->testo(r, 11), QStringLiteral("7,5"));
    // The first row below the screen keeps its value.
    EXPECT_NE(w->Data1->testo(ultima + 1, 11), QStringLiteral("7,5"));
    EXPECT_TRUE(w->pgChange());
}

TEST_F(AggProdTest, CellsTakeOnlyWhatTheirFieldHolds)
{
    ScriptedMsgBox box;
    auto w = apri();
    const int p01 = riga(*w, QStringLiteral("P01"));
    // Worked cases: "1.234.567,89" becomes 1234567.89, and "12.5" becomes 12.5. "1,5,3" is refused
    // for its two commas, "31/02/2020" names no real day, and "2020" has no day or month.
    const struct {
        int colonna;
        QString digitato;
        QVariant atteso; // Null: the old value stays and a message is shown
    } casi[] = {
        {10, QStringLiteral("ab"), QVariant()},
        {10, QStringLiteral("2,25"), 2.25},
        // The keypad's full stop is the decimal comma; written twice, the marks group thousands.
        {10, QStringLiteral("12.5"), 12.5},
        {10, QStringLiteral("1.234.567"), 1234567.0},
        {10, QStringLiteral("1.234.567,89"), 1234567.89},
        {7, QStringLiteral("1,5,3"), QVariant()},
        {16, QStringLiteral("31/02/2020"), QVariant()},
        {16, QStringLiteral("15/03/2020"), 43905.0},
        {16, QStringLiteral("2020"), QVariant()},
    };
    // Each case reads the column's field before and after typing and counts boxes. A refusal
    // therefore shows as one new box with the value unchanged.
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.digitato.toStdString());
        const QVariant prima = campoProdotto(QStringLiteral("P01"), w->Data1->campo(caso.colonna));
        const size_t messaggi = box.calls.size();
        scriviCella(*w, p01, caso.colonna, caso.digitato);
        const QVariant dopo = campoProdotto(QStringLiteral("P01"), w->Data1->campo(caso.colonna));
        if (caso.atteso.isNull()) {
            EXPECT_EQ(box.calls.size(), messaggi + 1);
            EXPECT_EQ(dopo, prima);
        } else {
            EXPECT_EQ(box.calls.size(), messaggi);
            EXPECT_DOUBLE_EQ(dopo.toDouble(), caso.atteso.toDouble());
        }
    }
    // The cell still shows the last accepted date; the refused "2020" did not replace it.
    EXPECT_EQ(w->Data1->testo(p01, 16), QStringLiteral("15/03/2020"));
    // An emptied date stores 0.
    w->TDBGrid1->setCurrentIndex(w->Data1->index(p01, 16));
    w->TDBGrid1->edit(w->Data1->index(p01, 16));
    pump();
    auto *casella = qobject_cast<QLineEdit *>(tastiera::fuoco());
    ASSERT_NE(casella, nullptr);
    // The editor's text is cleared directly, and Return commits the empty date.
    casella->clear();
    tastiera::tasto(Qt::Key_Return);
    EXPECT_EQ(campoProdotto(QStringLiteral("P01"), QStringLiteral("EmissioneDat")), QVariant(0.0));

    // A 99-character value in a column that takes 50: kept whole when left alone, not lengthened
    // by typing, shortened by a deletion.
    const QModelIndex ditta = w->Data1->index(p01, 3);
    // Column 3, hidden by default, is shown so it can be edited.
    w->TDBGrid1->setColumnHidden(3, false);
    w->TDBGrid1->setCurrentIndex(ditta);
    w->TDBGrid1->edit(ditta);
    pump();
    tastiera::tasto(Qt::Key_End);
    tastiera::tasti(QStringLiteral("X"));
    tastiera::tasto(Qt::Key_Return);
    // The X typed at the end is not kept, and the stored text stays at 99 characters.
    EXPECT_EQ(campoProdotto(QStringLiteral("P01"), QStringLiteral("DescrDitta")).toString(), QString(99, QLatin1Char('D')));
    w->TDBGrid1->edit(ditta);
    pump();
    tastiera::tasto(Qt::Key_End);
    tastiera::tasto(Qt::Key_Backspace);
    tastiera::tasto(Qt::Key_Return);
    // Backspace at the end takes one character off the full value, leaving 98.
    EXPECT_EQ(campoProdotto(QStringLiteral("P01"), QStringLiteral("DescrDitta")).toString(), QString(98, QLatin1Char('D')));
}

TEST_F(AggProdTest, DoubleClickOnTheCodeOpensTheCardAndTheGridShowsWhatItSaved)
{
    ScriptedMsgBox box;
    auto w = apri();
    // A single click before the double click gives the viewport a full press sequence at the
    // cell's centre.
    const auto doppioClic = [&](const QString &codice) {
        const QModelIndex i = w->Data1->index(riga(*w, codice), 0);
        w->TDBGrid1->setCurrentIndex(i);
        const QPoint p = w->TDBGrid1->visualRect(i).center();
        QTest::mouseClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, p);
        pump();
    };
    // Closed unchanged: nothing to tell the search, the cell back on its row.
    QString mostrato;
    tastiera::quandoModale([&](QWidget *m) {
        auto *card = qobject_cast<GesProd *>(m);
        ASSERT_NE(card, nullptr);
        // The card's code is recorded, then CmdT[1] closes the card.
        mostrato = card->Cod2->text().trimmed();
        tastiera::clic(card->CmdT[1]);
    });
    doppioClic(QStringLiteral("P03"));
    EXPECT_EQ(mostrato, QStringLiteral("P03"));
    EXPECT_FALSE(w->pgChange());
    // The current cell stays on P03's row.
    EXPECT_EQ(w->TDBGrid1->currentIndex().row(), riga(*w, QStringLiteral("P03")));

    // Saved from the card: the grid is read again and the visit has changed a product.
    tastiera::quandoModale([&](QWidget *m) {
        auto *card = qobject_cast<GesProd *>(m);
        ASSERT_NE(card, nullptr);
        card->Des2->setFocus();
        pump();
        card->Des2->selectAll();
        tastiera::tasti(QStringLiteral("BETA DALLA SCHEDA"));
        // CmdT[0] saves; if the card is still open afterwards, CmdT[1] closes it so the modal call
        // returns.
        tastiera::clic(card->CmdT[0]);
        if (card->isVisible())
            tastiera::clic(card->CmdT[1]);
    });
    doppioClic(QStringLiteral("P02"));
    // The grid row shows the description written in the card.
    EXPECT_EQ(w->Data1->testo(riga(*w, QStringLiteral("P02")), 1), QStringLiteral("BETA DALLA SCHEDA"));
    EXPECT_TRUE(w->pgChange());
    EXPECT_TRUE(box.calls.empty());
}

class AggProdCancellaTest : public AggProdTest {
protected:
    void SetUp() override
    {
        AggProdTest::SetUp();
        // M1 and M2 each get a co-holder and an order movement, and P01 and P02 each get a share
        // row.
        sqlAgg(QStringLiteral("INSERT INTO Cointestatari (CoMandato, CoCliente) VALUES ('M1', 1), ('M2', 1)"));
        sqlAgg(QStringLiteral("INSERT INTO Movimenti_OR (MovCodice, MovMandato) VALUES (1, 'M1'), (2, 'M2')"));
        sqlAgg(QStringLiteral("INSERT INTO TabMultiPartner (MpProdotto, MpCategoria, MpPercentuale) VALUES ('P01', 'AZ', 60), ('P02', 'AZ', 50)"));
        // The base rows the product card writes (day 2), and one true value of P01's index.
        glDbIndici->Execute(QStringLiteral("INSERT INTO Indici (IndProdotto, IndData, IndValore) VALUES"
                                           " ('P01', 2, 999999999), ('P02', 2, 999999999), ('P01', 45000, 101.5)"));
    }
    // Counts rows in the six operative tables, then Indici from the index database as the last
    // element. Comparing whole vectors shows a row removed from any table.
    std::vector<qint64> conteggi()
    {
        std::vector<qint64> n;
        for (const char *t : {"TabProdotti", "Mandati", "Movimenti", "Movimenti_OR", "Cointestatari", "TabMultiPartner"})
            n.push_back(contaRighe(glDbOperativo, QStringLiteral("SELECT Count(*) FROM %1").arg(QLatin1String(t))));
        n.push_back(contaRighe(glDbIndici, QStringLiteral("SELECT Count(*) FROM Indici")));
        return n;
    }
    void cancella(AggProd &w, const QString &codice, int colonna)
    {
        // Delete is pressed with the grid focused on the product's row, in the given column.
        w.TDBGrid1->setCurrentIndex(w.Data1->index(riga(w, codice), colonna));
        w.TDBGrid1->setFocus();
        pump();
        tastiera::tasto(Qt::Key_Delete);
    }
};

// A product still in use is refused with what uses it named; nothing is asked or deleted.
TEST_F(AggProdCancellaTest, DeleteRefusesAProductStillInUseNamingWhatUsesIt)
{
    ScriptedMsgBox box;
    // Two Yes answers are queued, so a missing refusal would go on to delete.
    box.answer(vb::Yes).answer(vb::Yes);
    auto w = apri();
    const auto prima = conteggi();
    struct Caso {
        const char *codice;
        const char *usato;
    };
    // P01 has mandate M1, one share row and one index value (45000); its day-2 base row is not
    // counted. P03 has only mandate M3.
    const Caso casi[] = {{"P01", "1 MANDATI, 1 RIPARTIZIONI, 1 VALORI DI INDICE"}, {"P03", "1 MANDATI"}};
    for (const Caso &c : casi) {
        box.calls.clear();
        cancella(*w, QString::fromLatin1(c.codice), 1);
        ASSERT_EQ(box.calls.size(), 1u) << c.codice;
        EXPECT_EQ(box.calls[0].text, QStringLiteral("IL PRODOTTO %1 NON SI PUO' CANCELLARE\nE' ANCORA USATO DA: %2")
                                         .arg(QLatin1String(c.codice), QLatin1String(c.usato)));
        EXPECT_EQ(box.calls[0].title, QStringLiteral("CANCELLA PRODOTTO"));
        EXPECT_NE(riga(*w, QString::fromLatin1(c.codice)), -1);
    }
    // No table lost a row, and the visit counts as unchanged.
    EXPECT_EQ(conteggi(), prima);
    EXPECT_FALSE(w->pgChange());
}

// A product nobody uses goes with its base index row, in one transaction; another product's base
// row stays.
TEST_F(AggProdCancellaTest, DeleteOfAnUnusedProductRemovesItsRowAndItsBaseIndexRow)
{
    // P-05 has no mandate, no share and no index value, only a base index row.
    sqlAgg(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione) VALUES ('P-05', 'EPSILON')"));
    glDbIndici->Execute(QStringLiteral("INSERT INTO Indici (IndProdotto, IndData, IndValore) VALUES ('P-05', 2, 999999999)"));
    ScriptedMsgBox box;
    // No answers the first delete and Yes the second.
    box.answer(vb::No).answer(vb::Yes);
    auto w = apri();
    const auto prima = conteggi();
    cancella(*w, QStringLiteral("P-05"), 0);
    ASSERT_EQ(box.calls.size(), 1u);
    // The question quotes the code and the description, with two blanks after "prodotto".
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Vuoi cancellare il prodotto  P-05 - EPSILON"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("CANCELLA PRODOTTO"));
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton2);
    EXPECT_EQ(conteggi(), prima);

    cancella(*w, QStringLiteral("P-05"), 0);
    ASSERT_EQ(box.calls.size(), 2u);
    // Only TabProdotti (first count) and Indici (last count) lose one row each.
    auto dopo = prima;
    --dopo[0];
    --dopo.back();
    EXPECT_EQ(conteggi(), dopo);
    EXPECT_EQ(contaRighe(glDbIndici, QStringLiteral("SELECT Count(*) FROM Indici WHERE IndProdotto = 'P-05'")), 0);
    EXPECT_EQ(riga(*w, QStringLiteral("P-05")), -1);
    EXPECT_TRUE(w->pgChange());
    // No transaction is left open once the delete returns.
    EXPECT_EQ(glWsOperativo->TransactionLevel(), 0);
}

TEST_F(AggProdCancellaTest, MisplacedOrFailedDeleteChangesNothing)
{
    sqlAgg(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione) VALUES ('P05', 'EPSILON')"));
    glDbIndici->Execute(QStringLiteral("INSERT INTO Indici (IndProdotto, IndData, IndValore) VALUES ('P05', 2, 999999999)"));
    ScriptedMsgBox box;
    box.answer(vb::Yes);
    auto w = apri();
    // Delete on a share column is no deletion.
    cancella(*w, QStringLiteral("P05"), 10);
    EXPECT_TRUE(box.calls.empty());
    // The engine refuses the base index row: the product stays with it.
    sqlite3 *conn = glDbOperativo->workspace()->handle();
    const QByteArray rifiuto = QStringLiteral("CREATE TEMP TRIGGER rifiuto BEFORE DELETE ON %1.Indici"
                                              " BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                                   .arg(glDbIndici->SchemaName())
                                   .toUtf8();
    ASSERT_EQ(sqlite3_exec(conn, rifiuto.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    cancella(*w, QStringLiteral("P05"), 0);
    // The first box is the confirmation and the second is the error.
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_TRUE(box.calls[1].text.startsWith(QStringLiteral("ERRORE IN CANCELLAZIONE: non cancello\n")))
        << box.calls[1].text.toStdString();
    // Everything is rolled back: the product and its base row both remain, and no transaction
    // stays open.
    EXPECT_EQ(glWsOperativo->TransactionLevel(), 0);
    EXPECT_EQ(contaRighe(glDbOperativo, QStringLiteral("SELECT Count(*) FROM TabProdotti WHERE Codice = 'P05'")), 1);
    EXPECT_EQ(contaRighe(glDbIndici, QStringLiteral("SELECT Count(*) FROM Indici WHERE IndProdotto = 'P05'")), 1);
    // Dropping the trigger leaves the next failure to the missing table alone.
    ASSERT_EQ(sqlite3_exec(conn, "DROP TRIGGER temp.rifiuto", nullptr, nullptr, nullptr), SQLITE_OK);
    box.calls.clear();
    // A table that cannot be read is said, and nothing goes.
    glDbOperativo->DeleteTableDef(QStringLiteral("TabMultiPartner"));
    cancella(*w, QStringLiteral("P05"), 0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("ERRORE IN CANCELLAZIONE: non cancello\n")))
        << box.calls[0].text.toStdString();
    EXPECT_EQ(glWsOperativo->TransactionLevel(), 0);
    EXPECT_NE(riga(*w, QStringLiteral("P05")), -1);
    EXPECT_EQ(contaRighe(glDbOperativo, QStringLiteral("SELECT Count(*) FROM TabProdotti WHERE Codice = 'P05'")), 1);
    EXPECT_FALSE(w->pgChange());
}

// A value a cell cannot take is refused inside the grid's commit and reported once the commit has
// returned, never from inside it.
TEST_F(AggProdTest, RefusedCellIsReportedAfterTheCommit)
{
    ScriptedMsgBox box;
    auto w = apri();
    const int p01 = riga(*w, QStringLiteral("P01"));
    // setData refuses "2020" for the date column and returns false, with no box yet; the box
    // appears only after the event loop runs.
    EXPECT_FALSE(w->Data1->setData(w->Data1->index(p01, 16), QStringLiteral("2020"), Qt::EditRole));
    EXPECT_TRUE(box.calls.empty());
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    // The message names the field and the expected date format.
    EXPECT_EQ(box.calls[0].text, QStringLiteral("EmissioneDat: DATA ERRATA (gg/mm/aaaa)"));
}

} // namespace
