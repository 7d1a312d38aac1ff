#pragma once
// A folder with little room left: a limit on the size of the files this process writes, past which
// a write fails as on a full disk (part of a write may still get through, as on a disk with a few
// bytes free). libera() gives the room back; the end of the object too.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

class CartellaPiena {
public:
    // Room for `byte` bytes in a file.
    explicit CartellaPiena(rlim_t byte = 256);
    ~CartellaPiena();
    CartellaPiena(const CartellaPiena &) = delete;
    CartellaPiena &operator=(const CartellaPiena &) = delete;

    void lascia(rlim_t byte);
    void libera();
    // The folder, with a final "/".
    QString percorso() const { return m_dir.path() + QLatin1Char('/'); }
    // The files in it, hidden ones too.
    QStringList file() const;

private:
    QTemporaryDir m_dir;
    rlimit m_limite{};
    void (*m_segnale)(int) = nullptr;
};
