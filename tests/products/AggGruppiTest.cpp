// The group editor of either grouping, with the colours the two share.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "products/AggGruppi.h"
#include "products/GesTabX.h"
#include "shell/Global.h"
#include "shell/OpenSave.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// The colour dialog: answers with the colour set, and counts its openings.
struct ColoreScelto : DialoghiComuni {
    // rgb is the colour every opening returns. aperture counts the openings, so a test can prove
    // the dialog was or was not shown.
    quint32 rgb = 0;
    int aperture = 0;
    // These dialogs are never expected here, so each just returns 0.
    int apriFile(RichiestaFile &) override { return 0; }
    int salvaFile(RichiestaFile &) override { return 0; }
    int stampante(QWidget *, int, ImpostazioniStampante &) override { return 0; }
    // The dialog always reports success and hands the custom colours back unchanged.
    EsitoColore colore(QWidget *, const std::array<quint8, 64> &personali) override
    {
        ++aperture;
        EsitoColore e;
        e.ok = true;
        e.rgb = rgb;
        e.personali = personali;
        return e;
    }
};

// A null QVariant when the code has no row keeps "no colour" apart from colour 0.
QVariant coloreDi(const QString &codice)
{
    auto rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT ColRgb FROM ColoriGrp WHERE ColGrp = ?"), dao::dbOpenSnapshot, {codice});
    return rs->Eof() ? QVariant() : rs->Fields(0).Value();
}

QString descrizioneDi(const QString &tabella, const QString &codice)
{
    auto rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT GrpDescrizione FROM %1 WHERE GrpCodice = ?").arg(tabella),
                                           dao::dbOpenSnapshot, {codice});
    return rs->Eof() ? QStringLiteral("<none>") : rs->Fields(0).Value().toString();
}

class AggGruppiTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The ini path and the fake dialogs are set before any window opens. The previous dialogs
        // are kept so TearDown can put them back.
        glFileIni = db.base() + QStringLiteral("quorvan.ini");
        dialogo = std::make_shared<ColoreScelto>();
        precedente = ImpostaDialoghi(dialogo);
        // Both groupings hold A1, but only the first holds B2.
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabGruppi (GrpCodice, GrpDescrizione) VALUES ('A1', 'AZIONARI'), ('B2', 'BOND')"));
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabGruppi2 (GrpCodice, GrpDescrizione) VALUES ('A1', 'SECONDO A1')"));
    }
    void TearDown() override { ImpostaDialoghi(precedente); }

    std::unique_ptr<AggGruppi> apri(const QString &quale)
    {
        // plQualeGruppo must be set before Carica: empty selects the first grouping and "2" the
        // second. Showing and activating the window, then pumping events, lets key presses reach
        // Cod1.
        auto w = std::make_unique<AggGruppi>();
        w->plQualeGruppo = quale;
        w->Carica();
        w->show();
        w->activateWindow();
        pump();
        w->Cod1->setFocus();
        pump();
        return w;
    }
    // A code typed and the code box left.
    static void codice(AggGruppi &w, const QString &testo)
    {
        // selectAll makes the typed code replace the old one. Tab leaves the box, which runs the
        // lookup the window titles below reflect.
        w.Cod1->selectAll();
        tastiera::tasti(testo);
        tastiera::tasto(Qt::Key_Tab);
    }

    std::shared_ptr<ColoreScelto> dialogo;
    std::shared_ptr<DialoghiComuni> precedente;
};

TEST_F(AggGruppiTest, SecondGroupingEditsItsOwnTableAndLooksItUp)
{
    ScriptedMsgBox box;
    auto w = apri(QStringLiteral("2"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE GRUPPI DI PRODOTTI  (2)"));
    EXPECT_EQ(glNomeTabella, QStringLiteral("TabGruppi2"));
    QString titoloRicerca;
    int righeRicerca = -1;
    // The first lambda acts on the modal search window. The second makes it wait until the list is
    // filled; an empty list is closed so the test cannot hang.
    tastiera::quandoModale([&](QWidget *m) {
        auto *r = qobject_cast<GesTabX *>(m);
        ASSERT_NE(r, nullptr);
        titoloRicerca = r->windowTitle();
        righeRicerca = r->Lista->count();
        if (righeRicerca < 1) {
            r->close();
            return;
        }
        r->Lista->setCurrentRow(0);
        QTest::mouseDClick(r->Lista->viewport(), Qt::LeftButton, {}, r->Lista->visualItemRect(r->Lista->item(0)).center());
    }, [](QWidget *m) { return static_cast<GesTabX *>(m)->Lista->count() > 0; });
    tastiera::tasto(Qt::Key_F4);
    pump();
    EXPECT_EQ(titoloRicerca, QStringLiteral("GESTIONE GRUPPI  DI  PRODOTTI  (2)"));
    // Only one row is shown because only A1 is in TabGruppi2, so the search reads the second
    // grouping's table.
    EXPECT_EQ(righeRicerca, 1);
    // The chosen code is shown once the code box is left for the description.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("VARIAZIONE GRUPPI PRODOTTI  (2)"));
    EXPECT_EQ(w->Btxt[1]->text(), QStringLiteral("SECONDO A1"));
    w->Btxt[1]->selectAll();
    tastiera::tasti(QStringLiteral("nuovo"));
    tastiera::clic(w->Cmdv[1]);
    // The description is stored in capitals, and the first grouping's A1 is untouched.
    EXPECT_EQ(descrizioneDi(QStringLiteral("TabGruppi2"), QStringLiteral("A1")), QStringLiteral("NUOVO"));
    EXPECT_EQ(descrizioneDi(QStringLiteral("TabGruppi"), QStringLiteral("A1")), QStringLiteral("AZIONARI"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE GRUPPI DI PRODOTTI  (2)"));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(AggGruppiTest, TheTwoGroupingsShareTheColourOfACode)
{
    ScriptedMsgBox box;
    // The single Yes answers the insert question raised in the third block.
    box.answer(vb::Yes);
    {
        auto w = apri(QString());
        codice(*w, QStringLiteral("A1"));
        ASSERT_EQ(w->windowTitle(), QStringLiteral("VARIAZIONE GRUPPI PRODOTTI  "));
        dialogo->rgb = 0x0000FF;
        tastiera::clic(w->Btxt[2]);
        EXPECT_EQ(dialogo->aperture, 1);
        EXPECT_EQ(w->coloreCampo(), 0x0000FF);
        tastiera::clic(w->Cmdv[1]);
        // ColoriGrp is keyed by code alone, so the second grouping finds the same colour.
        EXPECT_EQ(coloreDi(QStringLiteral("A1")).toInt(), 0x0000FF);
    }
    {
        // The same code of the other grouping shows it.
        auto w = apri(QStringLiteral("2"));
        codice(*w, QStringLiteral("A1"));
        EXPECT_EQ(w->coloreCampo(), 0x0000FF);
        tastiera::clic(w->Cmdv[0]);
    }
    {
        // A new group under a coloured code, saved without choosing a colour, keeps the colour.
        auto w = apri(QStringLiteral("2"));
        // A1 is removed after the window opens, so typing it raises the insert question that the
        // queued Yes accepts.
        glDbOperativo->Execute(QStringLiteral("DELETE FROM TabGruppi2"));
        codice(*w, QStringLiteral("A1"));
        ASSERT_EQ(w->windowTitle(), QStringLiteral("INSERIMENTO GRUPPI PRODOTTI  (2)"));
        EXPECT_EQ(w->Btxt[2]->text(), QStringLiteral("Colore del gruppo"));
        EXPECT_EQ(w->coloreCampo(), 0x0000FF);
        tastiera::tasti(QStringLiteral("x"));
        tastiera::clic(w->Cmdv[1]);
        EXPECT_EQ(descrizioneDi(QStringLiteral("TabGruppi2"), QStringLiteral("A1")), QStringLiteral("X"));
        EXPECT_EQ(coloreDi(QStringLiteral("A1")).toInt(), 0x0000FF);
    }
    // Across all three windows only the insert question was asked.
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("GRUPPO INESISTENTE: INSERISCI"));
}

TEST_F(AggGruppiTest, WithoutTheColourTableGroupsAreStillSavedAndNoDialogOpens)
{
    // The colour table is dropped before the window loads. Carica then reports one opening error,
    // which Cancel answers.
    glDbOperativo->DeleteTableDef(QStringLiteral("ColoriGrp"));
    ScriptedMsgBox box;
    box.answer(vb::Cancel);
    auto w = apri(QString());
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("ERRORE APERTURA TABELLA"));
    EXPECT_FALSE(glApertoColoriGrp);
    codice(*w, QStringLiteral("B2"));
    // With no colour table, the colour button opens no dialog.
    tastiera::clic(w->Btxt[2]);
    EXPECT_EQ(dialogo->aperture, 0);
    w->Btxt[1]->setFocus();
    pump();
    w->Btxt[1]->selectAll();
    tastiera::tasti(QStringLiteral("obbligazioni"));
    tastiera::clic(w->Cmdv[1]);
    EXPECT_EQ(descrizioneDi(QStringLiteral("TabGruppi"), QStringLiteral("B2")), QStringLiteral("OBBLIGAZIONI"));
    // Saving raises no further message, even without the colour table.
    EXPECT_EQ(box.calls.size(), 1u);
}

} // namespace
