// Code the program loads, and the print system it reaches through it.
#include "platform/Moduli.h"
#include "platform/SistemaStampa.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Modules come from the program's own folder only: the folder they were built in is not looked
// at by a program that stands elsewhere (as this test does).
TEST(Moduli, OnlyTheProgramsOwnFolderIsLookedIn)
{
    const QString cartellaDeiModuli = CartelleModuli().value(0);
    ImpostaCartellaModuli(QString());
    EXPECT_EQ(CartelleModuli(), QStringList{QCoreApplication::applicationDirPath()});
    CercaModuloStampaIn({});
    QString motivo;
    EXPECT_EQ(ModuloDiStampa(&motivo), nullptr);
    EXPECT_EQ(motivo, QStringLiteral("componente di stampa mancante: quorvan-stampa.so"));

    ImpostaCartellaModuli(cartellaDeiModuli);
    CercaModuloStampaIn({});
    EXPECT_NE(ModuloDiStampa(), nullptr);
}

// Whether the print server answers is asked where Qt's print support asks it (here the server
// CUPS_SERVER names): one that is not there is said, one that listens is not.
TEST(Moduli, APrintServerThatDoesNotAnswerIsSaid)
{
    QTemporaryDir dir;
    const QByteArray presa = QFile::encodeName(dir.filePath(QStringLiteral("cups.sock")));
    qputenv("CUPS_SERVER", presa);
    const std::shared_ptr<SistemaStampa> finto = SistemaStampa::imposta(nullptr);
    EXPECT_EQ(SistemaStampa::attuale().guasto(), kSistemaStampaNonRisponde);
    EXPECT_TRUE(SistemaStampa::attuale().stampanti().isEmpty());

    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un indirizzo{};
    indirizzo.sun_family = AF_UNIX;
    std::strncpy(indirizzo.sun_path, presa.constData(), sizeof(indirizzo.sun_path) - 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&indirizzo), sizeof(indirizzo)), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    EXPECT_EQ(SistemaStampa::attuale().guasto(), QString());
    ::close(server);

    SistemaStampa::imposta(finto);
    qunsetenv("CUPS_SERVER");
}

} // namespace
