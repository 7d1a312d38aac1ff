// Window geometry kept in the settings file and placement inside the screen.
#include "common/Seams.h"
#include "platform/IniFile.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh, empty settings file: glFileIni is pointed at q.ini in a temporary folder
// and put back in TearDown. glFormChiamante is cleared so a caller set by an earlier test cannot
// steer where a window is placed.
class GeometriaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The old path is saved before it is overwritten, so TearDown can restore it for the code
        // outside these tests.
        vecchioIni = glFileIni;
        glFileIni = dir.filePath(QStringLiteral("q.ini"));
        glFormChiamante = nullptr;
    }
    void TearDown() override { glFileIni = vecchioIni; }
    // Reads a key from section "Scheda", the object name nuova gives every dialog. It returns "-"
    // when the key is absent, so a key never written can be told apart from one written as an
    // empty string.
    QString leggi(const char *chiave)
    {
        return ini::Leggi(glFileIni, QStringLiteral("Scheda"), QString::fromLatin1(chiave)).value_or(QStringLiteral("-"));
    }
    QTemporaryDir dir;
    QString vecchioIni;
};

// The dialog is 300 by 200 pixels and is named "Scheda", so it saves into the same section that
// leggi reads. With sizable false its size is fixed, which is the case the restore must not
// resize. The caller owns the result; the tests wrap it in unique_ptr.
QDialog *nuova(bool sizable = true)
{
    auto *d = new QDialog;
    d->setObjectName(QStringLiteral("Scheda"));
    d->resize(300, 200);
    if (!sizable)
        d->setFixedSize(300, 200);
    return d;
}

TEST_F(GeometriaTest, ClosedWindowReopensAtItsSizeAndPlace)
{
    std::unique_ptr<QDialog> a(nuova());
    a->show();
    // The numbers given to ImpostaGeometria come back unchanged from the file below, so the store
    // keeps the same units the geometry functions use.
    ImpostaGeometria(a.get(), 1500, 1200, 6000, 4500);
    SalvaPosizioneForm(a.get());
    // WSTATE "0" is what a shown window that is neither maximised nor minimised saves.
    EXPECT_EQ(leggi("WSTATE"), QStringLiteral("0"));
    EXPECT_EQ(leggi("DIMX"), QStringLiteral("6000"));
    EXPECT_EQ(leggi("DIMY"), QStringLiteral("4500"));
    EXPECT_EQ(leggi("POSX"), QStringLiteral("1500"));
    EXPECT_EQ(leggi("POSY"), QStringLiteral("1200"));

    // A second, separate dialog proves the place comes from the file and not from the first
    // window's object.
    std::unique_ptr<QDialog> b(nuova());
    RipristinaPosizioneForm(b.get(), true, 0, 0);
    const GeometriaForm g = LeggiGeometria(b.get());
    EXPECT_EQ(g.left, 1500);
    EXPECT_EQ(g.top, 1200);
    EXPECT_EQ(g.width, 6000);
    EXPECT_EQ(g.height, 4500);
}

// Worked case: with screen width L, a stored width of 2L is cut to L. Left then becomes 0, because
// 600 + L would run past the right edge. A top of screen height - 1000 with height 3000 would run
// past the bottom, so top is moved up, but never above 0.
TEST_F(GeometriaTest, StoredValuesAreBoundedByTheScreen)
{
    const qint32 schermoL = LarghezzaSchermo(), schermoA = AltezzaSchermo();
    ini::Scrivi(glFileIni, QStringLiteral("Scheda"), QStringLiteral("DIMX"), QString::number(schermoL * 2));
    ini::Scrivi(glFileIni, QStringLiteral("Scheda"), QStringLiteral("DIMY"), QStringLiteral("3000"));
    ini::Scrivi(glFileIni, QStringLiteral("Scheda"), QStringLiteral("POSX"), QStringLiteral("600"));
    ini::Scrivi(glFileIni, QStringLiteral("Scheda"), QStringLiteral("POSY"), QString::number(schermoA - 1000));
    std::unique_ptr<QDialog> d(nuova());
    RipristinaPosizioneForm(d.get(), true, 0, 0);
    const GeometriaForm g = LeggiGeometria(d.get());
    EXPECT_EQ(g.width, schermoL);
    EXPECT_EQ(g.left, 0);
    EXPECT_EQ(g.height, 3000);
    EXPECT_LE(g.top + g.height, schermoA);
    EXPECT_GE(g.top, 0);
}

TEST_F(GeometriaTest, FixedWindowKeepsItsSizeAndNoStoredPositionCentres)
{
    // The fixed dialog must ignore the stored DIMX of 9000. Only DIMX is written, so no stored
    // position exists and the window is centred.
    std::unique_ptr<QDialog> d(nuova(false));
    ini::Scrivi(glFileIni, QStringLiteral("Scheda"), QStringLiteral("DIMX"), QStringLiteral("9000"));
    RipristinaPosizioneForm(d.get(), true, 0, 0);
    const GeometriaForm g = LeggiGeometria(d.get());
    // 300 * 15 is the fixed 300-pixel width as LeggiGeometria reports it.
    EXPECT_EQ(g.width, 300 * 15);
    EXPECT_EQ(g.left, (LarghezzaSchermo() - g.width) / 2);
    EXPECT_EQ(g.top, (AltezzaSchermo() - g.height) / 2);
    d->show();
    SalvaPosizioneForm(d.get());
    EXPECT_EQ(leggi("DIMX"), QStringLiteral("9000")); // never written by a fixed window
}

// Both states save WSTATE 2, so a window closed while minimised reopens maximised rather than
// minimised.
TEST_F(GeometriaTest, MaximisedOrMinimisedIsStoredAsMaximised)
{
    for (Qt::WindowState stato : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        std::unique_ptr<QDialog> d(nuova());
        d->setWindowState(stato);
        d->show();
        SalvaPosizioneForm(d.get());
        EXPECT_EQ(leggi("WSTATE"), QStringLiteral("2"));
        std::unique_ptr<QDialog> e(nuova());
        RipristinaPosizioneForm(e.get(), true, 0, 0);
        EXPECT_TRUE(e->windowState() & Qt::WindowMaximized);
    }
}

// Passing false with an offset of 600 and no stored position places the new window relative to
// glFormChiamante.
TEST_F(GeometriaTest, WithoutStoredPositionOpensAtTheCaller)
{
    std::unique_ptr<QDialog> chiamante(nuova());
    chiamante->setObjectName(QStringLiteral("Chiamante"));
    chiamante->show();
    ImpostaGeometria(chiamante.get(), 1500, 1500, 6000, 4500);
    glFormChiamante = chiamante.get();
    std::unique_ptr<QDialog> d(nuova());
    RipristinaPosizioneForm(d.get(), false, 600, 0);
    const GeometriaForm c = LeggiGeometria(chiamante.get());
    const GeometriaForm g = LeggiGeometria(d.get());
    EXPECT_EQ(g.left, c.left + 600);
    // The top is the caller's top plus the difference between its outer and inner heights, less
    // 90.
    EXPECT_EQ(g.top, c.top + std::abs(c.height - c.innerHeight) - 90);
    // The restore consumes glFormChiamante: it is null afterwards even though the caller window
    // still exists.
    EXPECT_TRUE(glFormChiamante.isNull());
}

// Starting from 1500 by 1500 with a minimum of 3000 by 3000, the first call widens only the width.
// The second call then raises the height.
TEST_F(GeometriaTest, MinimumSizeOneAdjustmentPerCall)
{
    std::unique_ptr<QDialog> d(nuova());
    d->show();
    ImpostaGeometria(d.get(), 0, 0, 1500, 1500);
    qint32 l = 3000, a = 3000;
    ImponiDimensioniMinime(d.get(), l, a);
    EXPECT_EQ(LeggiGeometria(d.get()).width, 3000);
    EXPECT_EQ(LeggiGeometria(d.get()).height, 1500);
    ImponiDimensioniMinime(d.get(), l, a);
    EXPECT_EQ(LeggiGeometria(d.get()).height, 3000);
    // The minimum is passed by reference. A width larger than the screen is lowered to the screen
    // width in the caller's variable.
    qint32 troppo = LarghezzaSchermo() + 1000;
    ImponiDimensioniMinime(d.get(), troppo, a);
    EXPECT_EQ(troppo, LarghezzaSchermo());
}

} // namespace

// The window is 600 by 400. At x 500 and width 420 the panel reaches 920, so x becomes 600 - 420 =
// 180. At y 300 and height 150 it reaches 450, so y becomes 250. A panel that fits stays put. One
// 800 wide, wider than the window, goes to x 0. In every case the hidden panel ends up shown.
TEST(MostraPannelloDentro, APanelPlacedPastItsWindowsEdgeIsMovedInsideAndOneThatFitsStays)
{
    QWidget finestra;
    finestra.resize(600, 400);
    QWidget pannello(&finestra);
    pannello.hide();
    struct Caso { QRect prima; QPoint dopo; };
    for (const Caso &c : {Caso{{500, 20, 420, 200}, {180, 20}}, Caso{{50, 300, 200, 150}, {50, 250}},
                          Caso{{10, 10, 100, 100}, {10, 10}}, Caso{{100, 0, 800, 100}, {0, 0}}}) {
        pannello.setGeometry(c.prima);
        MostraPannelloDentro(&pannello);
        EXPECT_EQ(pannello.pos(), c.dopo) << c.prima.x() << "," << c.prima.y();
        EXPECT_TRUE(pannello.isVisibleTo(&finestra));
    }
}
