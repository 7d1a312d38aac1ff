/*
 * Opens a table on construction and closes it at most once, through destruction, a move-assignment
 * or Rilascia, and only when the flag read after opening was set.
 */
#include "data/ArchivioAperto.h"

#include "dao/DaoError.h"

#include <utility>

ArchivioAperto::ArchivioAperto(const std::function<void()> &Apri, std::function<void()> Chiudi, const bool &Aperto)
{
    Apri();
    if (Aperto)
        chiudi_ = std::move(Chiudi);
}

ArchivioAperto::ArchivioAperto(ArchivioAperto &&altro) noexcept : chiudi_(std::exchange(altro.chiudi_, {})) {}

ArchivioAperto &ArchivioAperto::operator=(ArchivioAperto &&altro) noexcept
{
    if (this != &altro) {
        Rilascia();
        chiudi_ = std::exchange(altro.chiudi_, {});
    }
    return *this;
}

ArchivioAperto::~ArchivioAperto() { Rilascia(); }

void ArchivioAperto::Rilascia()
{
    // chiudi_ is emptied before the call, so a second release, or one from a moved-from guard,
    // does nothing.
    const std::function<void()> chiudi = std::exchange(chiudi_, {});
    if (!chiudi)
        return;
    try {
        chiudi();
    } catch (const dao::Error &) {
    }
}
