#pragma once
// Closes and releases the recordset of ApriArchivio however its user's lookup ends.
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"

struct ArchivioAperto {
    ArchivioAperto() = default;
    ArchivioAperto(const ArchivioAperto &) = delete;
    ArchivioAperto &operator=(const ArchivioAperto &) = delete;
    ~ArchivioAperto()
    {
        if (gmRsArchivio) {
            try {
                gmRsArchivio->Close();
            } catch (const dao::Error &) {
            }
        }
        gmRsArchivio.reset();
        gmApertoArchivio = false;
    }
};
