/*
 * Drives the product search window through its widgets against a database that SetUp seeds afresh
 * with one category and six products. Each product is tied to its own mandate and has movements in
 * the base table, the second company's table, both or neither. Each test opens a window with apri,
 * which sets the mode, the search text and the closed-products flag before Carica loads the list.
 * It then clicks and types through QTest, pumping events after each step so the window reacts
 * before the next one. Results are read from the grid's first column, the window title and the
 * buttons' visibility, while ScriptedMsgBox records any message box shown.
 */
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "data/ModuloStampa.h"
#include "products/FinestreProdotti.h"
#include "products/RicProd.h"
#include "shell/Global.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include <set>
#include <utility>

namespace {

using tastiera::pump;

// Sends the text one key at a time and pumps after each key, so the window filters the list on
// every keystroke as it would for a user; each QChar is sent as its Latin-1 byte.
void tasti(QWidget *w, const QString &testo)
{
    for (QChar c : testo) {
        QTest::keyClick(w, c.toLatin1());
        pump();
    }
}

// Presses Backspace `volte` times, pumping after each press; a zero or negative count sends
// nothing.
void cancella(QWidget *w, int volte)
{
    for (int i = 0; i < volte; ++i) {
        QTest::keyClick(w, Qt::Key_Backspace);
        pump();
    }
}

// Runs a statement on the operational database, binding the values of `p` in order to the
// statement's "?" placeholders.
void eseguiSql(const QString &sql, const QVariantList &p = {}) { glDbOperativo->Execute(sql, p); }

class RicProdTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Clearing the firm code and the active company makes every window load as an ordinary
        // firm; the company-box test sets the firm code itself.
        glCodiceRete.clear();
        glSocAttiva.clear();
        // The category that every seeded product points to.
        eseguiSql(QStringLiteral("INSERT INTO TabCategorie (Codice, Tipo, Colore) VALUES ('AZ', 'N', 255)"));
        // code, description, NoIndici, Finanziaria, movements in the base / second company
        struct P {
            const char *codice, *descrizione;
            int noIndici;
            const char *finanziaria;
            bool base, secondo;
        };
        // ABC1 has base movements only, ABD2 has movements in both companies, XAB3 in the second
        // only and A_C9 in neither; CLO1 and SVI1 differ from the rest by NoIndici 2 and 1, which
        // the chkClose and chkSvinc boxes select.
        const P prodotti[] = {
            {"ABC1", "FONDO L'ORO", 0, "A", true, false},  {"ABD2", "OBBLIG ABC", 0, "R", true, true},
            {"XAB3", "ALTRO ABC", 0, "R", false, true},    {"CLO1", "CHIUSO", 2, "R", true, false},
            {"SVI1", "SVINCOLATO", 1, "R", true, false},   {"A_C9", "TRATTINO", 0, "R", false, false},
        };
        // `n` numbers the mandates M1 to M6 and keeps movement codes unique: product 3 gets base
        // codes 30 and 31 and second-company code 3.
        int n = 1;
        for (const P &p : prodotti) {
            eseguiSql(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione, Categoria, NoIndici, Finanziaria, Perc1, Perc2) "
                                  "VALUES (?, ?, 'AZ', ?, ?, 1.5, 40)"),
                   {QString::fromLatin1(p.codice), QString::fromLatin1(p.descrizione), p.noIndici, QString::fromLatin1(p.finanziaria)});
            const QString mandato = QStringLiteral("M%1").arg(n);
            eseguiSql(QStringLiteral("INSERT INTO Mandati (ManMandato, ManProdotto) VALUES (?, ?)"), {mandato, QString::fromLatin1(p.codice)});
            for (int k = 0; k < 2; ++k) // two movements each: the list shows the product once
                if (p.base)
                    eseguiSql(QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato) VALUES (?, ?)"), {n * 10 + k, mandato});
            if (p.secondo)
                eseguiSql(QStringLiteral("INSERT INTO Movimenti_OR (MovCodice, MovMandato) VALUES (?, ?)"), {n, mandato});
            ++n;
        }
    }

    // Everything is set before Carica because Carica reads the mode, text and flag to build its
    // first list. Showing and activating the window lets key clicks and focus checks reach it, and
    // the unique_ptr deletes it when the test's scope ends.
    std::unique_ptr<RicProd> apri(int modo, const QString &testo, int ancheChiusi = 0)
    {
        auto w = std::make_unique<RicProd>();
        w->setPlModo(modo);
        w->setPlSqlRic(testo);
        w->setPlAncheClose(ancheChiusi);
        w->Carica();
        w->show();
        w->activateWindow();
        pump();
        return w;
    }

    // Collects the column-0 codes of every model row into a set, so comparisons ignore row order.
    static std::set<std::string> codici(RicProd &w)
    {
        std::set<std::string> s;
        auto *m = w.TDBGrid2->model();
        for (int r = 0; r < m->rowCount(); ++r)
            s.insert(m->index(r, 0).data().toString().toStdString());
        return s;
    }
    // The same codes in row order, for the sorting test.
    static std::vector<std::string> ordine(RicProd &w)
    {
        std::vector<std::string> v;
        auto *m = w.TDBGrid2->model();
        for (int r = 0; r < m->rowCount(); ++r)
            v.push_back(m->index(r, 0).data().toString().toStdString());
        return v;
    }
    using S = std::set<std::string>;
};

TEST_F(RicProdTest, CodeIsAPrefixDescriptionIsContainedAndTextIsLiteral)
{
    ScriptedMsgBox box;
    // Mode 0, with "AB" as the caller's text.
    auto w = apri(0, QStringLiteral("AB"));
    // As loaded for an ordinary firm: base company, only products with movements there.
    EXPECT_EQ(codici(*w), (S{"ABC1", "ABD2"}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE PRODOTTI:     totale =     2"));
    // The first click on chkMovim lifts the movement condition applied at load; the list stays the
    // same only because XAB3 fails the prefix.
    QTest::mouseClick(w->chkMovim, Qt::LeftButton);
    pump();
    EXPECT_EQ(codici(*w), (S{"ABC1", "ABD2"})); // XAB3 holds AB but does not begin with it
    w->CodTab->setFocus();
    pump();
    cancella(w->CodTab, 2);
    // Lower-case keys arrive upper-cased. If "_" matched any single character, "A_" would also
    // bring in ABC1 and ABD2.
    tasti(w->CodTab, QStringLiteral("a_"));
    EXPECT_EQ(w->CodTab->text(), QStringLiteral("A_"));
    EXPECT_EQ(codici(*w), (S{"A_C9"})); // "_" is a character, not a wildcard
    cancella(w->CodTab, 2);
    QTest::keyClick(w->CodTab, Qt::Key_Tab); // empty code box: the description box takes over
    pump();
    EXPECT_TRUE(w->CodTab->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w->DescTab);
    // The description search matches inside the text: OBBLIG ABC and ALTRO ABC contain ABC, FONDO
    // L'ORO does not.
    tasti(w->DescTab, QStringLiteral("ABC"));
    EXPECT_EQ(codici(*w), (S{"ABD2", "XAB3"}));
    cancella(w->DescTab, 3);
    // The apostrophe is matched as an ordinary character; a failed query would have left a message
    // in box.calls.
    tasti(w->DescTab, QStringLiteral("L'ORO"));
    EXPECT_EQ(codici(*w), (S{"ABC1"}));
    // Only closed products are listed now. ABC1 is not one of them, so the list empties while the
    // typed description is kept.
    QTest::mouseClick(w->chkClose, Qt::LeftButton);
    pump();
    EXPECT_TRUE(codici(*w).empty());
    EXPECT_EQ(w->DescTab->text(), QStringLiteral("L'ORO"));
    EXPECT_TRUE(box.calls.empty());
}

// The caller hands over its field's text as it stands: an empty field's placeholder blank, or the
// blanks after a code, are no part of what is searched.
TEST_F(RicProdTest, ACallersTrailingBlanksAreNoPartOfTheSearch)
{
    ScriptedMsgBox box;
    // The empty and single-blank texts give the ordinary-firm list of products with base
    // movements; "ABC  " narrows to ABC1 just as "ABC" would.
    const std::pair<const char *, S> casi[] = {
        {"", S{"ABC1", "ABD2"}}, {" ", S{"ABC1", "ABD2"}}, {"ABC  ", S{"ABC1"}}};
    for (const auto &[testo, attesi] : casi) {
        auto w = apri(0, QString::fromLatin1(testo));
        EXPECT_EQ(codici(*w), attesi) << '"' << testo << '"';
        EXPECT_EQ(w->CodTab->text(), QString::fromLatin1(testo).trimmed());
    }
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(RicProdTest, IndexStateMatrix)
{
    struct Caso {
        bool chiusi, svincolati;
        S attesi;
    } casi[] = {
        {false, false, {"ABC1", "ABD2", "XAB3", "A_C9"}},
        {false, true, {"SVI1"}},
        {true, false, {"CLO1"}},
        {true, true, {"CLO1", "SVI1"}},
    };
    auto w = apri(0, QString());
    // Lifting the movement condition lets the matrix see every product, A_C9 included.
    QTest::mouseClick(w->chkMovim, Qt::LeftButton);
    pump();
    // A box is clicked only when its state differs from the case, so each case starts from the
    // previous case's boxes. With neither box the list shows products with NoIndici 0, with
    // chkSvinc only NoIndici 1, with chkClose only NoIndici 2, and both with both boxes.
    for (const Caso &c : casi) {
        if (w->chkClose->isChecked() != c.chiusi)
            QTest::mouseClick(w->chkClose, Qt::LeftButton);
        if (w->chkSvinc->isChecked() != c.svincolati)
            QTest::mouseClick(w->chkSvinc, Qt::LeftButton);
        pump();
        EXPECT_EQ(codici(*w), c.attesi) << c.chiusi << c.svincolati;
    }
}

TEST_F(RicProdTest, CompanyBoxesChooseTheMovementsTableAndTheNetwork)
{
    // The company boxes are shown only for the firm code "ORV"; elsewhere the base company's
    // movements filter the list (first test).
    glCodiceRete = QStringLiteral("ORV");
    auto w = apri(0, QString());
    // Clicks and pumps, so the list reloads before the next check.
    auto clic = [&](QWidget *c) {
        QTest::mouseClick(c, Qt::LeftButton);
        pump();
    };
    // Both company boxes start ticked and the movement box unticked, so the first list shows every
    // open product.
    EXPECT_TRUE(w->chkDitta[0]->isChecked() && w->chkDitta[1]->isChecked());
    EXPECT_FALSE(w->chkMovim->isChecked());
    EXPECT_EQ(codici(*w), (S{"ABC1", "ABD2", "A_C9", "XAB3"})); // both companies: no network condition
    clic(w->chkMovim);
    EXPECT_EQ(codici(*w), (S{"ABD2", "XAB3"})); // both ticked: the second company's movements
    clic(w->chkDitta[0]);
    EXPECT_EQ(codici(*w), S{});                 // second company's network only: ABC1, without movements there
    clic(w->chkMovim);
    EXPECT_EQ(codici(*w), (S{"ABC1"}));
    clic(w->chkDitta[1]);                       // the only ticked box stays ticked
    EXPECT_TRUE(w->chkDitta[1]->isChecked());
    ASSERT_TRUE(w->cmdDitta->isVisibleTo(w.get()));
    // cmdDitta swaps the ticked box. Before it only the second company was ticked; after it only
    // the first is, and ABC1, listed through the second company's network, leaves the list.
    clic(w->cmdDitta);
    EXPECT_TRUE(w->chkDitta[0]->isChecked());
    EXPECT_FALSE(w->chkDitta[1]->isChecked());
    EXPECT_EQ(codici(*w), (S{"ABD2", "A_C9", "XAB3"}));
    // Keeps the firm-code global from reaching code that runs after this test.
    glCodiceRete.clear();
}

TEST_F(RicProdTest, ButtonsFollowTheRowCount)
{
    // "ZZ" matches no code.
    auto w = apri(0, QStringLiteral("ZZ"));
    QTest::mouseClick(w->chkMovim, Qt::LeftButton);
    pump();
    auto visibili = [&] { return std::pair{w->cmdRt[0]->isVisibleTo(w.get()), w->cmdRt[1]->isVisibleTo(w.get())}; };
    EXPECT_EQ(w->righe(), 0);
    // With no rows, the lookup button hides and the second button offers to insert the typed code.
    EXPECT_EQ(visibili(), (std::pair{false, true}));
    EXPECT_EQ(w->cmdRt[1]->text(), QStringLiteral("&INSERISCI"));
    w->CodTab->setFocus();
    pump();
    cancella(w->CodTab, 2);
    // With one match, both buttons show and the second one manages the product.
    tasti(w->CodTab, QStringLiteral("ABC"));
    EXPECT_EQ(w->righe(), 1);
    EXPECT_EQ(visibili(), (std::pair{true, true}));
    EXPECT_EQ(w->cmdRt[1]->text(), QStringLiteral("&GESTISCI"));
    // Removing the C leaves "AB", which matches ABC1 and ABD2; with two rows, both buttons hide
    // until the choice narrows to one.
    cancella(w->CodTab, 1);
    EXPECT_EQ(w->righe(), 2);
    EXPECT_EQ(visibili(), (std::pair{false, false}));
    // Emptying the code box and pressing Tab hands the search to the description box.
    cancella(w->CodTab, 2);
    QTest::keyClick(w->CodTab, Qt::Key_Tab);
    pump();
    tasti(w->DescTab, QStringLiteral("QQQ"));
    EXPECT_EQ(w->righe(), 0);
    EXPECT_EQ(visibili(), (std::pair{false, false})); // no insert from a description

    // Mode 1 ticks Check1 at load; with one row, only the second button shows.
    auto gestione = apri(1, QStringLiteral("ABC"));
    QTest::mouseClick(gestione->chkMovim, Qt::LeftButton);
    pump();
    EXPECT_TRUE(gestione->Check1->isChecked());
    EXPECT_EQ(gestione->righe(), 1);
    EXPECT_FALSE(gestione->cmdRt[0]->isVisibleTo(gestione.get()));
    EXPECT_TRUE(gestione->cmdRt[1]->isVisibleTo(gestione.get()));
}

TEST_F(RicProdTest, HeaderSortAndComputedColumnsStillFilter)
{
    ScriptedMsgBox box;
    auto w = apri(0, QString());
    QTest::mouseClick(w->chkMovim, Qt::LeftButton);
    pump();
    // The first order is by code.
    EXPECT_EQ(ordine(*w), (std::vector<std::string>{"A_C9", "ABC1", "ABD2", "XAB3"}));
    // Descending by description gives TRATTINO, OBBLIG ABC, FONDO L'ORO, ALTRO ABC.
    w->ClickIntestazione(1, 2); // description, descending
    EXPECT_EQ(ordine(*w), (std::vector<std::string>{"A_C9", "ABD2", "ABC1", "XAB3"}));
    w->ClickIntestazione(11, 1); // "Tot. %": the order stays
    // Every seeded product has Perc1 1.5 and Perc2 40, so this computed column holds the same
    // value on every row.
    EXPECT_EQ(w->TDBGrid2->model()->index(0, 11).data().toString(), QStringLiteral("0,600"));
    w->CodTab->setFocus();
    pump();
    // A code typed after the sort filters the sorted list, and the title counts the one remaining
    // row.
    tasti(w->CodTab, QStringLiteral("X"));
    EXPECT_EQ(ordine(*w), (std::vector<std::string>{"XAB3"}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE PRODOTTI:     totale =     1"));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(RicProdTest, LookupHandsBackTheChosenProductThroughTheDataLayer)
{
    InstallaFinestreProdotti();
    auto w = apri(0, QStringLiteral("ABC"));
    EXPECT_EQ(w->righe(), 1);
    // cmdRt[0] hands the single row's code and description to the globals and hides the window.
    QTest::mouseClick(w->cmdRt[0], Qt::LeftButton);
    pump();
    EXPECT_EQ(glCodiceScelto, QStringLiteral("ABC1"));
    EXPECT_EQ(glDescrizioneScelta, QStringLiteral("FONDO L'ORO"));
    EXPECT_FALSE(w->isVisible());

    auto u = apri(0, QStringLiteral("NEW9"));
    // With no row, cmdRt[2] hands back the typed code itself, with no description.
    QTest::mouseClick(u->cmdRt[2], Qt::LeftButton);
    pump();
    EXPECT_EQ(glCodiceScelto, QStringLiteral("NEW9"));
    EXPECT_EQ(glDescrizioneScelta, QString());

    auto t = apri(0, QStringLiteral("ABC"));
    // Closing without a choice clears the chosen code, even after earlier choices.
    t->close();
    EXPECT_EQ(glCodiceScelto, QString());
}

// In the grid's edit mode a write the database refuses is reported once the grid's commit has
// returned, never from inside it, and the cell keeps the stored value.
TEST_F(RicProdTest, RefusedCellWriteIsReportedAfterTheCommit)
{
    ScriptedMsgBox box;
    auto w = apri(0, QString());
    QTest::mouseClick(w->chkMovim, Qt::LeftButton);
    pump();
    w->TDBGrid2->setFocus();
    // F5 puts the grid into edit mode.
    QTest::keyClick(w->TDBGrid2, Qt::Key_F5);
    pump();
    ASSERT_TRUE(w->inModifica());
    // A temporary trigger aborts every update of TabProdotti, so the database refuses the model's
    // write.
    eseguiSql(QStringLiteral("CREATE TEMP TRIGGER rifiuto_RicProd BEFORE UPDATE ON TabProdotti "
                             "BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END"));
    QAbstractItemModel *m = w->TDBGrid2->model();
    const QString prima = m->index(0, 1).data().toString();
    // setData returns false and no box appears yet; the report waits until events are pumped.
    EXPECT_FALSE(m->setData(m->index(0, 1), QStringLiteral("NUOVA"), Qt::EditRole));
    EXPECT_TRUE(box.calls.empty());
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.endsWith(QStringLiteral("\nErrore in scrittura: operazione impossibile")));
    // The cell reads back the value stored before.
    EXPECT_EQ(m->index(0, 1).data().toString(), prima);
    // Dropped so that no later statement on this connection meets the trigger.
    eseguiSql(QStringLiteral("DROP TRIGGER temp.rifiuto_RicProd"));
}

} // namespace
