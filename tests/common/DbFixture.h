#pragma once
// A fresh base folder with the four empty databases of one operator, the path variables pointing
// at it, and the databases opened as at start-up (work database linked). Each instance is its own
// folder; destruction releases every shared recordset and database and clears the paths.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class BaseDiProva {
public:
    // Apri false leaves the databases closed (the files exist, the paths are set).
    explicit BaseDiProva(bool Apri = true, const QString &Operatore = QStringLiteral("DEMO"));
    ~BaseDiProva();
    BaseDiProva(const BaseDiProva &) = delete;
    BaseDiProva &operator=(const BaseDiProva &) = delete;

    // ApriDatabase with no label; fails the current test when a box was shown.
    void apri();
    // Releases every shared recordset and the databases (the files stay).
    void chiudi();

    QString base() const;    // ends with "/"
    QString lavoro() const;  // work folder, ends with "/"
    bool valida() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// GoogleTest fixture over one BaseDiProva, opened.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.valida()); }
    BaseDiProva db;
};
