// Windows lie whole in their room as they show: top-level windows on the screen's free area,
// frames inside the main window's area, panels inside their window.
#include "platform/Collocazione.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QRect Libero() { return QGuiApplication::primaryScreen()->availableGeometry(); }

std::string Testo(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

} // namespace

TEST(Collocazione, RectangleMovesAndShrinksIntoTheArea)
{
    const QRect area(0, 0, 1000, 800);
    struct Caso {
        QRect dato, atteso;
        QSize minimo;
    } casi[] = {
        {{10, 20, 300, 200}, {10, 20, 300, 200}, {}},    // inside: left alone
        {{-40, -60, 300, 200}, {0, 0, 300, 200}, {}},    // above and left of the area
        {{900, 700, 300, 200}, {700, 600, 300, 200}, {}}, // past the right and bottom edges
        {{2, 5, 1280, 900}, {0, 0, 1000, 800}, {}},      // larger than the area
        {{50, 50, 400, 300}, {0, 50, 1200, 300}, {1200, 0}}, // least size wider: its left edge kept inside
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(Testo(c.dato));
        EXPECT_EQ(DentroArea(c.dato, area, c.minimo), c.atteso) << Testo(DentroArea(c.dato, area, c.minimo));
    }
}

TEST(Collocazione, WindowsShowWholeOnTheScreen)
{
    const QRect libero = Libero();
    // Placed with its title above the screen, and one wider than the screen at its left edge.
    QDialog sopra;
    sopra.resize(300, 200);
    sopra.move(libero.left() + 100, libero.top() - 150);
    QWidget largo;
    largo.resize(libero.width() + 200, 300);
    largo.move(libero.left() + 2, libero.top() + 10);
    for (QWidget *w : {static_cast<QWidget *>(&sopra), &largo}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_TRUE(libero.contains(w->frameGeometry())) << Testo(w->frameGeometry());
    }
    EXPECT_EQ(sopra.size(), QSize(300, 200));
}

TEST(Collocazione, ChildFramesShowWholeInsideTheirArea)
{
    QWidget principale;
    principale.resize(600, 400);
    auto *area = new QMdiArea(&principale);
    area->setGeometry(principale.rect());
    principale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
    auto *figlio = new QWidget;
    figlio->resize(200, 150);
    QMdiSubWindow *sub = area->addSubWindow(figlio);
    sub->setGeometry(500, -30, 220, 170);
    sub->show();
    EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry())) << Testo(sub->geometry());
    EXPECT_EQ(sub->size(), QSize(220, 170));

    // A panel shown by the program lies inside its window too.
    QWidget pannello(&principale);
    pannello.setGeometry(550, 350, 100, 80);
    TieniIntera(&pannello);
    EXPECT_TRUE(principale.rect().contains(pannello.geometry())) << Testo(pannello.geometry());
}

TEST(Collocazione, WindowsShowWideEnoughForTheirTitle)
{
    QDialog stretta;
    stretta.setWindowTitle(QStringLiteral("GESTIONE Causali"));
    stretta.resize(60, 100);
    stretta.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stretta));
    QFont grassetto = QApplication::font();
    grassetto.setBold(true);
    EXPECT_GE(stretta.frameGeometry().width(), QFontMetrics(grassetto).horizontalAdvance(stretta.windowTitle()) + 90);
}
