/*
 * Builds the shared data for the movement window tests. giorno turns a day, month and year into
 * the dao day number the tables store. ImpostaProgramma sets the program's globals to known
 * values. InserisciDati fills the operational and index databases with clients, products, causals,
 * index values, mandates, holders and two movements. Righe reads any query back as text. Tests
 * call ImpostaProgramma after DbTest::SetUp and, where they need the rows, InserisciDati after it.
 */
#pragma once
// A small book of mandates for the movement windows: clients, products of three kinds, causals of
// each sign, rates, index values, mandates with their holders and a few movements. Today is
// 15/03/2024 (day 45366).
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "shell/Global.h"

#include <QDate>
#include <QStringList>

namespace movimenti_prova {

// Arguments go day, month, year, the reverse of QDate's constructor.
inline qint32 giorno(int g, int m, int a) { return qint32(dao::dayNumber(QDate(a, m, g))); }

// Sets or clears each global listed, so none of these values carry over from an earlier test.
// glDataOggi is the day the header names as today.
inline void ImpostaProgramma()
{
    // Three bytes packed with the first in the lowest byte.
    glColoreRicerca = 255 | (255 << 8) | (192 << 16);
    glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
    glCodiceLire = QStringLiteral("LIT");
    glCambioLire = 1936.27;
    glFormatoImporto = QStringLiteral("#,###,###,##0.00");
    glDataOggi = QStringLiteral("15/03/2024");
    glLungMandato = 9;
    glVitariv = QStringLiteral("POL1|");
    glOblbank.clear();
    glFileIniComune.clear();
    glAvvioAutonomo = true;
    glCliente = RecordCliente{};
    glEsito = 0;
    glRicercaInCorso = false;
    glCodiceMovimento = 0;
    glDatiModificati = 0;
    glMandatoScelto.clear();
}

inline void InserisciDati()
{
    // sql runs a fixed text; rows that need a parameter go through Execute with a value list.
    const auto sql = [](const char *testo) { glDbOperativo->Execute(QString::fromLatin1(testo)); };
    sql("INSERT INTO Clienti (CliCodice, CliRagsoc, CliCategoria) VALUES (1, 'ROSSI MARIO', 'ZZZZZ'),"
        " (2, 'ROSSINI LUCA', 'A'), (3, 'ROSSETTI ANNA', 'A'), (4, 'BIANCHI ANNA', 'B')");
    sql("INSERT INTO TabCategorie (Codice, Tipo) VALUES ('FON', 'N'), ('LIQ', 'S')");
    sql("INSERT INTO TabProdotti (Codice, Descrizione, Categoria, Moneta) VALUES"
        " ('0012', 'FONDO EURO', 'FON', 'EUR'), ('LIRA', 'FONDO LIRE', 'FON', 'LIT'),"
        " ('CC', 'CONTO LIQUIDITA', 'LIQ', 'EUR'), ('POL1', 'POLIZZA', 'FON', 'EUR')");
    // Causals carry only a sign here. The tests that need a kind set it themselves.
    sql("INSERT INTO TabCausali (Codice, Descrizione, Segno) VALUES ('001', 'VERSAMENTO', '+'),"
        " ('002', 'RIMBORSO', '-'), ('003', 'GIROCONTO', 'N')");
    sql("INSERT INTO TabModalita (Codice, Descrizione) VALUES ('01', 'UNICA SOLUZIONE')");
    sql("INSERT INTO TabNazioni (Codice, Descrizione) VALUES ('USD', 'STATI UNITI'), ('LIT', 'ITALIA')");
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCambi (CmbMoneta, CmbData, CmbValore) VALUES ('USD', ?, 1.1)"),
                           {giorno(1, 1, 2024)});
    const qint32 indice = giorno(1, 3, 2024);
    // ?1 is used by all three rows, so every index value is dated 1/3/2024. They go to glDbIndici,
    // not glDbOperativo.
    glDbIndici->Execute(QStringLiteral("INSERT INTO Indici (IndProdotto, IndData, IndValore, IndMoneta, IndValoreMon)"
                                       " VALUES ('0012', ?1, 12.5, 'EUR', 12.5), ('LIRA', ?1, 0.0052, 'LIT', 10),"
                                       " ('POL1', ?1, 5, 'EUR', 5)"),
                        {indice});
    // M100 is held by two clients; M10's code is the beginning of M100's. The three ROSS... clients
    // hold two mandates each.
    sql("INSERT INTO Mandati (ManMandato, ManProdotto, ManPiano) VALUES ('M100', '0012', '01'),"
        " ('M10', '0012', '01'), ('M200', 'POL1', '01'), ('R2A', '0012', '01'), ('R2B', 'CC', '01'),"
        " ('R3A', '0012', '01'), ('R3B', '0012', '01')");
    sql("INSERT INTO Cointestatari (CoMandato, CoCliente, CoIntestato) VALUES ('M100', 1, 0), ('M100', 4, 0),"
        " ('M10', 4, 0), ('M200', 1, 0), ('R2A', 2, 0), ('R2B', 2, 0), ('R3A', 3, 0), ('R3B', 3, 0)");
    // Two movements on 1/3/2024, codes 5 and 3; the second has a NULL MovTipo. Tests that call
    // movimenti() delete them first.
    glDbOperativo->Execute(
        QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato, MovRapporto, MovCausale, MovData, MovQuote,"
                       " MovMonetaImp, MovImportoMon, MovSpese, MovCommissioni, MovMonetaInd, MovIndiceMon,"
                       " MovIndiceCmb, MovImporto, MovIndice, MovTipo, MovPerc1, MovPerc2) VALUES"
                       " (5, 'M100', ' ', '001', ?1, 80, 'EUR', 1000, 0, 0, 'EUR', 12.5, 1, 1000, 12.5, ' ', 4, 25),"
                       " (3, 'M10', ' ', '002', ?1, 10, 'EUR', 125, 0, 0, 'EUR', 12.5, 1, 125, 12.5, NULL, 0, 0)"),
        {giorno(1, 3, 2024)});
}

// One row of a table as text, for comparing a row before and after.
inline QStringList Righe(const QString &sql)
{
    // Each row becomes one string of its fields in column order, joined by '|', as in
    // "NUOVA|+|K|50". A query with no rows gives an empty list. The recordset is closed before
    // returning.
    QStringList r;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList campi;
        for (int i = 0; i < rs->FieldCount(); ++i)
            campi << rs->Fields(i).Value().toString();
        r << campi.join(QLatin1Char('|'));
    }
    rs->Close();
    return r;
}

} // namespace movimenti_prova
