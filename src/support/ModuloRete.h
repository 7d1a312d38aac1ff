#pragma once
// The network library is loaded with its own module the first time the program reads an address,
// not at start-up: what the module offers, found by the name of its one entry point.
#include "support/XXIpPublic.h"

#include <QUrl>

struct ModuloRete {
    int versione;  // kVersioneModuloRete of the module's build
    RispostaRete (*leggi)(const QUrl &url, int LimiteMs);
};

constexpr int kVersioneModuloRete = 1;
#define QUORVAN_ENTRATA_MODULO_RETE "quorvan_modulo_rete"
