// The categories list and the category editor it opens.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "products/AggCateg.h"
#include "products/GesCategorie.h"
#include "shell/Global.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// Runs a statement on the operating database with positional parameters, so the tests can seed or
// change rows directly without going through the windows under test.
void sqlCat(const QString &testo, const QVariantList &p = {}) { glDbOperativo->Execute(testo, p); }

// Codice|Totale|Tipo|BuoniCattivi|Colore|ColonnaBC of a category, "" when missing.
QString categoria(const QString &codice)
{
    // The code is bound as a parameter, so a code holding an apostrophe needs no escaping. A null
    // field prints as "null", which keeps a null apart from an empty string. For example, the
    // seeded AZIONI row reads "AZIONI|2|N|5|255|null".
    auto rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM TabCategorie WHERE Codice = ?"), dao::dbOpenSnapshot, {codice});
    if (rs->Eof())
        return {};
    QStringList v;
    for (const char *f : {"Codice", "Totale", "Tipo", "BuoniCattivi", "Colore", "ColonnaBC"})
        v << (rs->Fields(f).Value().isNull() ? QStringLiteral("null") : rs->Fields(f).Value().toString());
    return v.join(QLatin1Char('|'));
}

// Reads the display text of column c row by row from the view's model. The result follows the
// grid's current sort and filter, not the order in which rows are stored.
QStringList colonnaGriglia(QTableView *g, int c)
{
    QStringList v;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        v << g->model()->index(r, c).data().toString();
    return v;
}

class CategorieTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Cleared so that no code chosen in an earlier test changes what the editor or a lookup
        // opens on.
        glCodiceScelto.clear();
        // The export CSV and the ini file both go under the fixture's folder, so the tests can
        // read them back there.
        glCartellaTemp = db.base();
        glFileIni = db.base() + QStringLiteral("quorvan.ini");
        // The doubled quote in the SQL literal stores MON'ETARI with a single apostrophe. AZ
        // ESTERO has no colour, OBBLIG has a null kind and class 42, and MON'ETARI has colour 0.
        sqlCat(QStringLiteral("INSERT INTO TabCategorie (Codice, Totale, Tipo, BuoniCattivi, Colore) VALUES "
                              "('AZIONI', '2', 'N', 5, 255), ('AZ ESTERO', '1', 'S', 5, NULL), ('OBBLIG', '1', NULL, 42, 65280), "
                              "('MON''ETARI', '3', 'T', 1, 0)"));
    }
    // Carica fills the window before it is shown. The pump lets queued events run, so the grid is
    // filled before any assertion reads it.
    std::unique_ptr<GesCategorie> apri()
    {
        auto w = std::make_unique<GesCategorie>();
        w->Carica();
        w->show();
        w->activateWindow();
        pump();
        return w;
    }
};

TEST_F(CategorieTest, ListFiltersSortsColoursAndExports)
{
    ScriptedMsgBox box;
    RecordingLauncher lanci;
    auto w = apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE CATEGORIE"));
    // The list opens sorted by code. "AZ ESTERO" comes before "AZIONI" because a space sorts
    // before "I".
    EXPECT_EQ(colonnaGriglia(w->TDBGrid2, 0), (QStringList{"AZ ESTERO", "AZIONI", "MON'ETARI", "OBBLIG"}));
    EXPECT_FALSE(w->cmdRt[1]->isHidden());
    // Each row in its category's colour; a row without one in the normal colour.
    EXPECT_EQ(w->TDBGrid2->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(w->TDBGrid2->model()->index(0, 0).data(Qt::ForegroundRole).isValid());

    // The left button sorts the clicked column up and the right button sorts it down. The expected
    // orders for column 2 follow the Totale values 1, 1, 2, 3. The two ties, AZ ESTERO and OBBLIG,
    // stay in code order in both directions.
    const struct {
        int colonna;
        Qt::MouseButton tasto;
        QStringList codici;
    } ordini[] = {
        {2, Qt::LeftButton, {"AZ ESTERO", "OBBLIG", "AZIONI", "MON'ETARI"}},
        {2, Qt::RightButton, {"MON'ETARI", "AZIONI", "AZ ESTERO", "OBBLIG"}},
        {0, Qt::RightButton, {"OBBLIG", "MON'ETARI", "AZIONI", "AZ ESTERO"}},
    };
    for (const auto &o : ordini) {
        QHeaderView *h = w->TDBGrid2->horizontalHeader();
        // The click lands 5 pixels inside the section's left edge and halfway down the header, so
        // it hits the section itself rather than a divider.
        QTest::mouseClick(h->viewport(), o.tasto, {}, QPoint(h->sectionViewportPosition(o.colonna) + 5, h->height() / 2));
        pump();
        EXPECT_EQ(colonnaGriglia(w->TDBGrid2, 0), o.codici) << o.colonna;
    }
    // Every keystroke filters, an apostrophe matching itself; the order stays.
    w->CodTab->setFocus();
    pump();
    // Lowercase typing still matches. AZIONI is listed before AZ ESTERO because the filter keeps
    // the last sort, which is column 0 downward, instead of resetting it.
    tastiera::tasti(QStringLiteral("az"));
    EXPECT_EQ(colonnaGriglia(w->TDBGrid2, 0), (QStringList{"AZIONI", "AZ ESTERO"}));
    w->CodTab->clear();
    tastiera::tasti(QStringLiteral("MON'"));
    EXPECT_EQ(colonnaGriglia(w->TDBGrid2, 0), (QStringList{"MON'ETARI"}));
    EXPECT_TRUE(w->cmdRt[0]->isVisible());
    // With no match the list is empty, and the same button now offers to insert the typed code.
    tastiera::tasti(QStringLiteral("X"));
    EXPECT_EQ(w->righe(), 0);
    EXPECT_EQ(w->cmdRt[1]->text(), QStringLiteral("&INSERISCI"));

    w->CodTab->clear();
    // Filtering on "A" leaves AZIONI and AZ ESTERO. The export writes exactly those two rows under
    // a header, giving three lines, with AZIONI first in the current downward order.
    tastiera::tasti(QStringLiteral("A"));
    tastiera::clic(w->cmdExcel);
    QFile csv(glCartellaTemp + QStringLiteral("EXPCategorie.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 and split on CRLF. Empty parts are skipped, which drops the
    // empty piece after the final line break.
    const QStringList linee = QString::fromLatin1(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linee.size(), 3);
    EXPECT_EQ(linee[0], QStringLiteral("CODICE;BC;Tot;Sv.Ind.;Colore;"));
    EXPECT_TRUE(linee[1].startsWith(QStringLiteral("AZIONI;")));
    EXPECT_TRUE(box.calls.empty());

    // A list query that fails: a message and an empty list.
    w.reset();
    // Dropping the table makes the list query fail when the window is opened again.
    glDbOperativo->DeleteTableDef(QStringLiteral("TabCategorie"));
    w = apri();
    EXPECT_EQ(w->righe(), 0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("ERRORE NELLA LETTURA DELLE CATEGORIE")));
}

TEST_F(CategorieTest, InsertFromTheListThenTheListIsReadAgain)
{
    ScriptedMsgBox box;
    auto w = apri();
    w->CodTab->setFocus();
    pump();
    tastiera::tasti(QStringLiteral("NUOVA"));
    ASSERT_EQ(w->cmdRt[1]->text(), QStringLiteral("&INSERISCI"));
    bool visto = false;
    // The first callback inspects the editor that opens as a modal. The second callback returns
    // true once the editor has disabled its code box, or when the modal is not an editor at all.
    tastiera::quandoModale([&](QWidget *m) {
        auto *e = qobject_cast<AggCateg *>(m);
        ASSERT_NE(e, nullptr);
        visto = true;
        // Opened on the code: straight into the insert state.
        EXPECT_EQ(e->windowTitle(), QStringLiteral("INSERIMENTO CATEGORIE DI PRODOTTI"));
        EXPECT_EQ(e->Cod1->text(), QStringLiteral("NUOVA"));
        EXPECT_FALSE(e->Cod1->isEnabled());
        EXPECT_EQ(e->Btxt[2]->text(), QStringLiteral("Colore della Categoria"));
        EXPECT_EQ(e->Btxt[1]->text(), QString());
        // Confirms the insert without touching any field.
        tastiera::clic(e->Cmdv[1]);
    }, [](QWidget *m) { auto *e = qobject_cast<AggCateg *>(m); return !e || !e->Cod1->isEnabled(); });
    // The handler is registered before this click because the click is what opens the modal
    // editor.
    tastiera::clic(w->cmdRt[1]);
    ASSERT_TRUE(visto);
    // Nothing chosen: an empty kind, the first class, black.
    EXPECT_EQ(categoria(QStringLiteral("NUOVA")), QStringLiteral("NUOVA|||0|0|0"));
    // The list that is read again still carries the filter "NUOVA", so only the new row shows.
    EXPECT_EQ(colonnaGriglia(w->TDBGrid2, 0), (QStringList{"NUOVA"}));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(CategorieTest, EditorShowsAndSavesTheKindAndTheClass)
{
    ScriptedMsgBox box;
    // FONDI's kind 'F' is one that the kind box has no entry for.
    sqlCat(QStringLiteral("INSERT INTO TabCategorie (Codice, Totale, Tipo, BuoniCattivi, Colore) VALUES "
                          "('FONDI', '1', 'F', 5, NULL)"));
    const struct {
        QString aperto, mostrato, tipo, classe, totale, salvato;
    } casi[] = {
        // A code that only begins a category shows the first one it begins.
        {"AZI", "AZIONI", "N=No", "5-", "", "AZIONI|2|N|5|255|null"},
        // What the window cannot show as stored (a null or unknown kind, a class no entry
        // matches, no colour) is shown as No, none and black, and a confirm writes none of it.
        {"OBBLIG", "OBBLIG", "N=No", "", "", "OBBLIG|1|null|42|65280|null"},
        {"FONDI", "FONDI", "N=No", "5-", "", "FONDI|1|F|5|null|null"},
        // A change writes that field alone.
        {"FONDI", "FONDI", "N=No", "5-", "4", "FONDI|4|F|5|null|null"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.aperto.toStdString());
        // Set before the editor is built, because Carica opens the category named by this global.
        glCodiceScelto = c.aperto;
        AggCateg e;
        e.Carica();
        e.show();
        e.activateWindow();
        pump();
        EXPECT_EQ(e.Cod1->text(), c.mostrato);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("VARIAZIONE CATEGORIE DI PRODOTTI"));
        EXPECT_EQ(e.cmbSvInd->currentText(), c.tipo);
        // Only the first two characters of the class text are compared. Class 5 shows as "5-", and
        // class 42, which matches no entry, shows as empty.
        EXPECT_EQ(e.cmbBuoniCattivi->currentText().left(2), c.classe);
        if (!c.totale.isEmpty()) {
            e.Btxt[1]->setFocus();
            pump();
            // Selecting all makes the typed value replace the stored Totale instead of being
            // appended to it.
            e.Btxt[1]->selectAll();
            tastiera::tasti(c.totale);
        }
        tastiera::clic(e.Cmdv[1]);
        EXPECT_FALSE(e.isVisible());
        EXPECT_EQ(categoria(c.mostrato), c.salvato);
    }
    // Each confirm leaves the global empty.
    EXPECT_TRUE(glCodiceScelto.isEmpty());
}

TEST_F(CategorieTest, KindToOrFromReleasedIsRefusedWhileTheCategoryHasMovements)
{
    // This insert and the next two build a chain from the category AZIONI to product P1, from P1
    // to mandate M1, and from M1 to one movement. That movement exists only in Movimenti_OR.
    sqlCat(QStringLiteral("INSERT INTO TabProdotti (Codice, Categoria) VALUES ('P1', 'AZIONI')"));
    sqlCat(QStringLiteral("INSERT INTO Mandati (ManMandato, ManProdotto) VALUES ('M1', 'P1')"));
    sqlCat(QStringLiteral("INSERT INTO Movimenti_OR (MovCodice, MovMandato) VALUES (1, 'M1')"));
    ScriptedMsgBox box;
    for (const QString &tabella : {QStringLiteral("Movimenti"), QStringLiteral("Movimenti_OR")}) {
        SCOPED_TRACE(tabella.toStdString());
        glTabellaMovimenti = tabella;
        glCodiceScelto = QStringLiteral("AZIONI");
        AggCateg e;
        e.Carica();
        e.show();
        e.activateWindow();
        pump();
        const size_t prima = box.calls.size();
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // handler the way a user's choice would.
        e.cmbSvInd->setCurrentIndex(0);
        emit e.cmbSvInd->activated(0);
        pump();
        // Only Movimenti_OR holds a movement for AZIONI, so the change is refused only there.
        const bool movimenti = tabella == QLatin1String("Movimenti_OR");
        EXPECT_EQ(box.calls.size(), prima + (movimenti ? 1 : 0));
        // When the change is refused, the box returns to index 1, the entry it showed before.
        EXPECT_EQ(e.cmbSvInd->currentIndex(), movimenti ? 1 : 0);
        if (movimenti)
            EXPECT_EQ(box.calls.back().text, QStringLiteral("ESISTONO MOVIMENTI CON QUESTA CATEGORIA\nVARIAZIONE IMPOSSIBILE"));
        tastiera::clic(e.Cmdv[0]);
    }
    // Restored so that later tests read movements from the default table.
    glTabellaMovimenti = QStringLiteral("Movimenti");
}

} // namespace

// Alt+U in the code box presses "&USCITA": the letter is not typed into the filter.
TEST_F(CategorieTest, AltUInTheCodeBoxLeaves)
{
    ScriptedMsgBox box;
    auto w = apri();
    w->CodTab->setFocus();
    pump();
    tastiera::tasti(QStringLiteral("az"));
    QTest::keyClick(w->CodTab, Qt::Key_U, Qt::AltModifier);
    pump();
    // The filter box holds the typed letters uppercased, and the U of Alt+U is not added to it.
    EXPECT_EQ(w->CodTab->text(), QStringLiteral("AZ"));
    EXPECT_FALSE(w->isVisible());
}
