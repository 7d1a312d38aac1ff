#include "common/CartellaPiena.h"

#include <QDir>
#include <csignal>

CartellaPiena::CartellaPiena(rlim_t byte)
{
    // Past the limit a write fails with EFBIG instead of ending the process.
    m_segnale = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_limite);
    lascia(byte);
}

CartellaPiena::~CartellaPiena()
{
    libera();
    std::signal(SIGXFSZ, m_segnale);
}

void CartellaPiena::lascia(rlim_t byte)
{
    rlimit stretto = m_limite;
    stretto.rlim_cur = byte;
    ::setrlimit(RLIMIT_FSIZE, &stretto);
}

void CartellaPiena::libera() { ::setrlimit(RLIMIT_FSIZE, &m_limite); }

QStringList CartellaPiena::file() const
{
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
}
