#pragma once
// The code tables both remittance windows read at load: two clients, two causals, two companies
// and a bank.
#include "dao/Database.h"
#include "shell/Global.h"

inline void InserisciTabelleDistinte()
{
    glDbOperativo->Execute(QStringLiteral(
        "INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (1, 'ROSSI MARIO'), (2, 'BIANCHI ANNA')"));
    glDbOperativo->Execute(QStringLiteral(
        "INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('001', 'VERSAMENTO', '+'),"
        " ('007', 'PRELIEVO', '-')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Societa (SocNome) VALUES ('BETA'), ('ALFA')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO DistBanche (CodBanca) VALUES ('BPM')"));
}
