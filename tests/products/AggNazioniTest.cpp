// The nations editor on the one-record frame, driven key by key.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "products/AggNazioni.h"
#include "shell/Global.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// Sends each character as its own key click to whichever widget has focus at that moment, pumping
// events between keys, so a field that moves focus by itself passes the next characters to the
// following widget.
void digita(const QString &testo)
{
    for (const QChar ch : testo) {
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        pump();
    }
}

// One key to the focused widget, then a pump so any focus move or dialog it causes has happened
// before the test checks.
void tasto(Qt::Key k)
{
    QTest::keyClick(QApplication::focusWidget(), k);
    pump();
}

// Each test starts from three nations: CHF with rate order 3, EUR with 1 and USD with 0. This
// gives the "Record totali=3" shown on the frame and the CHF, EUR, USD order the move buttons
// walk.
class AggNazioniTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        nazione("CHF", "SVIZZERA", "N", 3);
        nazione("EUR", "EUROPA", "S", 1);
        nazione("USD", "STATI UNITI", "N", 0);
    }
    // Parameters bind in the column order of the INSERT, so the order argument lands in GesCmb.
    static void nazione(const QString &c, const QString &d, const QString &tipo, int ordine)
    {
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabNazioni (Codice, Descrizione, TipoNaz, GesCmb) VALUES (?, ?, ?, ?)"),
                               {c, d, tipo, ordine});
    }
    // Descrizione|TipoNaz|GesCmb of a code, "" when missing.
    static QString riga(const QString &c)
    {
        // A code with no row reaches Eof, and the empty QString lets a deleted code compare equal
        // to QString().
        auto rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM TabNazioni WHERE Codice = ?"), dao::dbOpenSnapshot, {c});
        if (rs->Eof())
            return {};
        // Joins Descrizione, CodiceISO, TipoNaz and GesCmb. A null CodiceISO gives an empty part,
        // as in "EUROPA||S|1", and GesCmb always comes out as a number.
        return rs->Fields("Descrizione").Value().toString() + QLatin1Char('|') + rs->Fields("CodiceISO").Value().toString() +
               QLatin1Char('|') + rs->Fields("TipoNaz").Value().toString() + QLatin1Char('|') +
               QString::number(rs->Fields("GesCmb").Value().toInt());
    }
    // Showing and activating the window gives it a focus widget, which digita and tasto need;
    // focus then goes to the code box.
    void apri(AggNazioni &w)
    {
        w.Carica();
        w.show();
        w.activateWindow();
        pump();
        w.Cod1->setFocus();
        pump();
    }
};

TEST_F(AggNazioniTest, MoveButtonsWalkTheCodes)
{
    ScriptedMsgBox box;
    AggNazioni w;
    apri(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("GESTIONE DELLE NAZIONI"));
    EXPECT_EQ(w.Pannello[1]->text(), QStringLiteral(" F4=Ricerca"));
    EXPECT_EQ(w.Pannello[2]->text(), QStringLiteral(" Record totali=3"));
    // The confirm button Cmdv[1] stays hidden until a record is shown.
    EXPECT_FALSE(w.Cmdv[1]->isVisible());
    // With a blank code box "+" shows the first row; "-" on the first leaves it shown.
    QTest::mouseClick(w.Muoviti[0], Qt::LeftButton);
    pump();
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("CHF"));
    EXPECT_EQ(w.Btxt[1]->text(), QStringLiteral("SVIZZERA"));
    // CHF was seeded with TipoNaz N but rate order 3, yet Btxt[5] shows S; USD, with order 0,
    // shows N further on.
    EXPECT_EQ(w.Btxt[5]->text(), QStringLiteral("S"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VARIAZIONE NAZIONI"));
    // While a record is shown the code box is disabled.
    EXPECT_FALSE(w.Cod1->isEnabled());
    QTest::mouseClick(w.Muoviti[1], Qt::LeftButton);
    pump();
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("CHF"));
    QTest::mouseClick(w.Muoviti[0], Qt::LeftButton);
    pump();
    QTest::mouseClick(w.Muoviti[0], Qt::LeftButton);
    pump();
    // From CHF, two "+" presses pass EUR and stop on USD, the last code.
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("USD"));
    EXPECT_EQ(w.Btxt[5]->text(), QStringLiteral("N"));
    EXPECT_TRUE(box.calls.empty());
    // ANNULLA goes back to code entry.
    QTest::mouseClick(w.Cmdv[3], Qt::LeftButton);
    pump();
    // After ANNULLA the code box is enabled again and has the focus.
    EXPECT_TRUE(w.Cod1->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w.Cod1);
    w.close();
}

TEST_F(AggNazioniTest, TypedCodesAndTheInsertQuestion)
{
    ScriptedMsgBox box;
    AggNazioni w;
    apri(w);
    // An exact code shows its row.
    digita(QStringLiteral("eur"));
    // Typed in lower case, the code still finds EUR; Tab out of the box runs the lookup.
    tasto(Qt::Key_Tab);
    EXPECT_EQ(w.Btxt[1]->text(), QStringLiteral("EUROPA"));
    EXPECT_TRUE(box.calls.empty());
    QTest::mouseClick(w.Cmdv[3], Qt::LeftButton);
    pump();

    // "E" begins "EUR": the question comes first; No shows the existing row.
    box.answer(vb::No);
    digita(QStringLiteral("E"));
    tasto(Qt::Key_Tab);
    // "E" has no row of its own, so the question is asked even though EUR starts with it.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("NAZIONE INESISTENTE: INSERISCI"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -INSERIMENTO"));
    // A Yes/No question whose default is the second button, No.
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton2);
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("EUR"));
    QTest::mouseClick(w.Cmdv[3], Qt::LeftButton);
    pump();

    // Yes inserts "E", switched on for rates: 999, also after a listed currency was shown.
    box.answer(vb::Yes);
    digita(QStringLiteral("E"));
    tasto(Qt::Key_Tab);
    // In insert mode the delete button is hidden and focus moves to the description.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("INSERIMENTO NAZIONI"));
    EXPECT_FALSE(w.Cmdv[2]->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.Btxt[1]);
    digita(QStringLiteral("spagna"));
    tasto(Qt::Key_Return);
    digita(QStringLiteral("es"));      // the second letter fills the field: on to field 3
    EXPECT_EQ(QApplication::focusWidget(), w.Btxt[3]);
    // Down leaves field 3 as it is; the next "s" goes into field 4.
    tasto(Qt::Key_Down);
    digita(QStringLiteral("s"));
    tasto(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.Btxt[5]);
    digita(QStringLiteral("s"));
    QTest::mouseClick(w.Cmdv[1], Qt::LeftButton);
    pump();
    // The lower-case input is stored in upper case under its own code "E", and the EUR row is
    // untouched.
    EXPECT_EQ(riga(QStringLiteral("E")), QStringLiteral("SPAGNA|ES|S|999"));
    EXPECT_EQ(riga(QStringLiteral("EUR")), QStringLiteral("EUROPA||S|1"));
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("E"));
    // After the save the frame is back on code entry, with the new code still in the box.
    EXPECT_TRUE(w.Cod1->isEnabled());
    // One box each time "E" was typed; saving adds none.
    EXPECT_EQ(box.calls.size(), 2u);
    w.close();
}

TEST_F(AggNazioniTest, ConfirmChecksEveryFieldAlsoWithTheMouse)
{
    ScriptedMsgBox box;
    AggNazioni w;
    apri(w);
    digita(QStringLiteral("CHF"));
    tasto(Qt::Key_Tab);
    ASSERT_EQ(w.Btxt[1]->text(), QStringLiteral("SVIZZERA"));
    // Focus is put straight on the rate field, skipping the fields before it, so only the confirm
    // button's check can catch the bad value.
    w.Btxt[5]->setFocus();
    pump();
    w.Btxt[5]->selectAll();
    digita(QStringLiteral("x"));
    QTest::mouseClick(w.Cmdv[1], Qt::LeftButton);
    pump();
    // "x" gives one error, focus returns to the field at fault, and the row stays as seeded.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("INDICARE SE SOGGETTA A CAMBIO"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. 5"));
    EXPECT_EQ(QApplication::focusWidget(), w.Btxt[5]);
    EXPECT_EQ(riga(QStringLiteral("CHF")), QStringLiteral("SVIZZERA||N|3"));
    // Switching rates off takes the currency out of the list.
    w.Btxt[5]->selectAll();
    digita(QStringLiteral("n"));
    QTest::mouseClick(w.Cmdv[1], Qt::LeftButton);
    pump();
    // Once "n" is saved, GesCmb drops from 3 to 0, and CodiceISO, null before, comes back as one
    // space.
    EXPECT_EQ(riga(QStringLiteral("CHF")), QStringLiteral("SVIZZERA| |N|0"));
    w.close();
}

TEST_F(AggNazioniTest, EmptyCodeAndDeletion)
{
    ScriptedMsgBox box;
    AggNazioni w;
    apri(w);
    // A code made of one blank counts as no code.
    digita(QStringLiteral(" "));
    tasto(Qt::Key_Tab);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("INDICARE UNA NAZIONE"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -CODICE"));
    EXPECT_EQ(QApplication::focusWidget(), w.Cod1);
    w.Cod1->selectAll();
    digita(QStringLiteral("USD"));
    tasto(Qt::Key_Tab);
    box.answer(vb::No);
    // After No the record stays shown and the delete button stays available.
    QTest::mouseClick(w.Cmdv[2], Qt::LeftButton);
    pump();
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("USD"));
    EXPECT_TRUE(w.Cmdv[2]->isVisible());
    box.answer(vb::Yes);
    QTest::mouseClick(w.Cmdv[2], Qt::LeftButton);
    pump();
    EXPECT_EQ(box.calls.back().text, QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA NAZIONE"));
    // After Yes the USD row is gone and the frame is back on code entry.
    EXPECT_EQ(riga(QStringLiteral("USD")), QString());
    EXPECT_TRUE(w.Cod1->isEnabled());
    w.close();
}

} // namespace
