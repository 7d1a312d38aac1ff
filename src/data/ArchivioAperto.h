#pragma once
// One holder of a shared table for as long as the guard lives. The constructor takes the table
// through its opener (which shows its own Retry/Cancel box); the destructor, or Rilascia, lets it
// go through its closer. No path out of a lookup or out of a window's load can then keep a table
// it took, and none can let go of one it never had.
#include <functional>

class ArchivioAperto {
public:
    // Apri takes the table; Aperto is the table's open flag, read right after it: the guard holds
    // the table only when it opened. Chiudi lets one holder go.
    ArchivioAperto(const std::function<void()> &Apri, std::function<void()> Chiudi, const bool &Aperto);
    ArchivioAperto(ArchivioAperto &&altro) noexcept;
    ArchivioAperto &operator=(ArchivioAperto &&altro) noexcept;
    ArchivioAperto(const ArchivioAperto &) = delete;
    ArchivioAperto &operator=(const ArchivioAperto &) = delete;
    ~ArchivioAperto();

    bool aperto() const { return static_cast<bool>(chiudi_); }
    // Lets the table go now, ignoring a failure to close (nothing is left to do about it on an
    // unload or an error path); the guard holds nothing afterwards.
    void Rilascia();

private:
    std::function<void()> chiudi_;  // empty when nothing is held
};
