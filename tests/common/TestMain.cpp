// Shared main() of every test program: the program's own application object, on the offscreen
// platform unless the caller chose another, and a fixed locale so that number formats do not
// depend on the machine.
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "platform/ApplicazioneQuorvan.h"
#include "platform/Moduli.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ApplicazioneQuorvan app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The program looks for its modules in its own folder only; the tests stand elsewhere.
    ImpostaCartellaModuli(QStringLiteral(QUORVAN_CARTELLA_MODULI));
    // The machine's printers stay out of every test: a job never reaches a real printer, and no
    // result depends on which printers the machine has.
    FakePrintSystem stampanti;
    ::testing::InitGoogleTest(&argc, argv);
    // A wait for a modal window that a test left pending must not act in the next test.
    struct FineTest : ::testing::EmptyTestEventListener {
        void OnTestEnd(const ::testing::TestInfo &) override { tastiera::annullaModali(); }
    };
    ::testing::UnitTest::GetInstance()->listeners().Append(new FineTest);
    return RUN_ALL_TESTS();
}
