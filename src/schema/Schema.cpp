/*
 * Describes the tables of four database files (operational, work, visits, indices) as column and
 * index specs, turns those specs into SQLite statements, and creates whatever tables a file lacks.
 * The table list and the link list are each built once, on first use, and then only read; lookups
 * hand out pointers into them. A table belongs to exactly one database kind, and lookups match the
 * name without case. percorsi maps an operator to four file paths; creaCartellaOperatore checks
 * the name and then creates the four databases in a fixed order, each inside its own transaction.
 */
#include "schema/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <memory>

namespace {

using Colonne = std::vector<ColumnSpec>;
using Indici = std::vector<IndexSpec>;

// Builds a sized text type: T(35) gives "TEXT(35)", and larghezzaTesto reads the 35 back out.
// SQLite keeps the size only in the declared type and does not enforce it.
QString T(int n) { return QStringLiteral("TEXT(%1)").arg(n); }

// These strings are written as the declared column types. eTesto counts "LONGTEXT" and anything
// starting with "TEXT" as text, which is what earns a column the NOCASE collation.
const QString kMemo = QStringLiteral("LONGTEXT");
const QString kByte = QStringLiteral("TINYINT");
const QString kShort = QStringLiteral("SMALLINT");
const QString kLong = QStringLiteral("INTEGER");
const QString kSingle = QStringLiteral("FLOAT");
const QString kDouble = QStringLiteral("DOUBLE");
const QString kData = QStringLiteral("DATETIME");

// Widths shared by several tables, so that copies and joins line up.
constexpr int kProdotto = 15;   // product code: 14 characters plus the pending mark
constexpr int kMandato = 20;    // mandate code; its configured length defaults to 9
constexpr int kCategoria = 40;  // category code, shown as its name
constexpr int kDitta = 35;      // company name (Societa.SocNome)
constexpr int kRagsoc = 99;     // client name, as the current-client record holds it
constexpr int kTipo = 20;       // phone and link kinds

// nome is the schema-level index name; nomeIndiceSqlite later prefixes it with the table name to
// form the name used in SQLite.
IndexSpec idx(const QString& nome, bool unico, QStringList colonne)
{
    return IndexSpec{nome, unico, std::move(colonne)};
}

// With the default empty index list, a table gets only its CREATE TABLE and no index statements.
TableSpec tab(const QString& nome, DbKind db, Colonne c, Indici i = {})
{
    return TableSpec{nome, db, std::move(c), std::move(i)};
}

// A code table served by the shared code-table window: code and description first.
TableSpec tabellaCodici(const QString& nome, int lCodice, int lDescrizione, Colonne altre = {})
{
    // Codice and Descrizione always come first, and any further columns follow in the order given.
    // Example: DistCausali is Codice TEXT(3), Descrizione TEXT(20), Segno TEXT(1), with a unique
    // "primaria" on Codice and a plain "secondaria" on Descrizione.
    Colonne c{{"Codice", T(lCodice), {}}, {"Descrizione", T(lDescrizione), {}}};
    c.insert(c.end(), altre.begin(), altre.end());
    return tab(nome, DbKind::Operativo, std::move(c),
               {idx("primaria", true, {"Codice"}), idx("secondaria", false, {"Descrizione"})});
}

Colonne colonneDistinte()
{
    // Distinte and BkDistinte both take this list, so the two tables have the same columns in the
    // same order: eleven fixed columns, five product codes and dstChiusa, 17 in all.
    Colonne c{{"dstCodice", kLong, {}},     {"dstPrg", T(1), {}},       {"dstData", kData, {}},
              {"dstDitta", T(kDitta), {}},  {"dstCliente", kLong, {}},  {"dstCausale", T(3), {}},
              {"dstMoneta", T(3), {}},      {"dstImporto", kDouble, {}}, {"dstAssegno", T(20), {}},
              {"dstBanca", T(30), {}},      {"dstSpeseUT", kDouble, {}}};
    // The names are zero-based, dstCodP0 to dstCodP4, and each is as wide as a product code.
    for (int i = 0; i < 5; ++i)
        c.push_back({QStringLiteral("dstCodP%1").arg(i), T(kProdotto), {}});
    c.push_back({"dstChiusa", T(1), {}});
    return c;
}

// PrtClienti and WPrtClienti are filled by position from Clienti rows: same order.
Colonne colonneClienti()
{
    return {{"CliCodice", kLong, {}},         {"CliRagsoc", T(kRagsoc), {}},
            {"CliRagsocEstesa", T(35), {}},   {"CliIndirizzo", T(35), {}},
            {"CliLocalita", T(35), {}},       {"CliCap", T(5), {}},
            {"CliProvincia", T(3), {}},       {"CliNazione", T(3), {}},
            {"CliTelefono", T(14), {}},       {"CliTelefono1", T(15), {}},
            {"CliTelefono2", T(15), {}},      {"CliTelefono3", T(15), {}},
            {"CliPartitaIva", T(11), {}},     {"CliCodiceFiscale", T(16), {}},
            {"CliCategoria", T(5), {}},       {"CliAgevolazione", T(5), {}},
            {"CliSesso", T(1), {}},           {"CliNatoA", T(35), {}},
            {"CliNatoIl", kData, {}},         {"CliNatoProv", T(2), {}},
            {"CliDocumTipo", T(1), {}},       {"CliDocumento", T(20), {}},
            {"CliDocRilascA", T(35), {}},     {"CliDocRilascIl", T(10), {}},
            {"CliContoCo", T(30), {}},        {"CliVisite", T(13), {}},
            {"CliAbbinamento", kLong, {}},    {"CliUltimaVisita", kLong, {}},
            {"CliOraVisita", T(5), {}},       {"CliNote", T(255), {}},
            {"CliEta", kByte, {}},            {"CliRischio", T(1), {}},
            {"CliRischioData", kData, {}},    {"CliRelazione", T(3), {}},
            {"CliRiconosci", T(3), {}},       {"CliReferenze", T(3), {}},
            {"CliAttivita", T(3), {}},        {"CliCorrispondenza", kByte, {}},
            {"CliCorRagsoc", T(35), {}},      {"CliCorIndirizzo", T(35), {}},
            {"CliCorCap", T(5), {}},          {"CliCorLocalita", T(35), {}},
            {"CliCorProvincia", T(3), {}},    {"CliDossier", T(20), {}}};
}

// WPrtCollegati and PrtCollegati are filled by position from CliCollegati rows.
Colonne colonneCollegati()
{
    // This list differs from the clients one: it carries CliBase and CliTipoCollegamento and a
    // 35-wide CliRagsoc. Rows therefore cannot move by position between the clients tables and the
    // linked-persons tables.
    return {{"CliCodice", kLong, {}},        {"CliBase", kLong, {}},
            {"CliRagsoc", T(35), {}},        {"CliIndirizzo", T(35), {}},
            {"CliLocalita", T(35), {}},      {"CliCap", T(5), {}},
            {"CliProvincia", T(3), {}},      {"CliPartitaIva", T(11), {}},
            {"CliCodiceFiscale", T(16), {}}, {"CliSesso", T(1), {}},
            {"CliNatoA", T(35), {}},         {"CliNatoProv", T(3), {}},
            {"CliNatoIl", kData, {}},        {"CliNote", T(255), {}},
            {"CliTipoCollegamento", T(kTipo), {}}};
}

// MovCliInd is filled with whole movement rows: same order.
Colonne colonneMovimenti()
{
    // MovData is an INTEGER, not a DATETIME. MovMandato is kMandato wide, the same width as
    // Mandati.ManMandato and Cointestatari.CoMandato.
    return {{"MovCodice", kLong, {}},         {"MovMandato", T(kMandato), {}},
            {"MovRapporto", T(20), {}},       {"MovCausale", T(5), {}},
            {"MovData", kLong, {}},           {"MovQuote", kDouble, {}},
            {"MovMonetaImp", T(3), {}},       {"MovImportoMon", kDouble, {}},
            {"MovSpese", kDouble, {}},        {"MovCommissioni", kDouble, {}},
            {"MovMonetaInd", T(3), {}},       {"MovIndiceMon", kDouble, {}},
            {"MovIndiceCmb", kDouble, {}},    {"MovImporto", kDouble, {}},
            {"MovIndice", kDouble, {}},       {"MovTipo", T(1), {}},
            {"MovPerc1", kDouble, {}},        {"MovPerc2", kDouble, {}}};
}

// Shared by Movimenti and Movimenti_OR. In SQLite the indexes become Movimenti__primaria and
// Movimenti_OR__primaria, so the two tables never clash over index names.
Indici indiciMovimenti()
{
    // The second part of PerMandato is sought with a one-blank text.
    return {idx("primaria", true, {"MovCodice"}),
            idx("PerMandato", false, {"MovMandato", "MovRapporto"})};
}

// VisiteNBk is a copy of VisiteN moved back and forth with SELECT *: same order.
Colonne colonneVisite()
{
    // Eleven columns. The two percentages are single-precision FLOAT while the amounts are DOUBLE.
    return {{"VsCliente", kLong, {}},     {"VsData", kData, {}},
            {"VsVersato", kDouble, {}},   {"VsPrelevato", kDouble, {}},
            {"VsTrasferitoP", kDouble, {}}, {"VsTrasferitoN", kDouble, {}},
            {"VsSaldo", kDouble, {}},     {"VsDataSaldo", kData, {}},
            {"VsPercAss", kSingle, {}},   {"VsPercTir", kSingle, {}},
            {"VsTipoElenco", T(1), {}}};
}

Colonne colonneAzioniCatalogo()
{
    // Used both by TabAzioni, which keeps a unique key on TbaCodice, and by WkAzioni, which has no
    // index.
    return {{"TbaCodice", T(5), {}}, {"TbaDescrizione", T(25), {}}, {"TbaColore", kLong, {}}};
}

Colonne colonneGruppi()
{
    return {{"GrpCodice", T(2), {}}, {"GrpDescrizione", T(30), {}}};
}

// The report work tables take any text a print writes.
Colonne famiglia(const QString& testo, int nTesto, const QString& numero, int nNumero)
{
    // Text columns come first, then numeric ones, each numbered from 1. Example:
    // famiglia("TCampo", 18, "TNumero", 10) gives TCampo1..TCampo18 as LONGTEXT, then
    // TNumero1..TNumero10 as DOUBLE, 28 columns in all. A count of zero adds nothing.
    Colonne c;
    for (int i = 1; i <= nTesto; ++i) c.push_back({testo + QString::number(i), kMemo, {}});
    for (int i = 1; i <= nNumero; ++i) c.push_back({numero + QString::number(i), kDouble, {}});
    return c;
}

Colonne colonnePiede()
{
    Colonne c;
    // The numbering has gaps exactly as called below: PCampo 1-8 and 11-20 give 18 text columns;
    // Pnumero 1-6, 11-16 and 21-26 give 18 numbers; 36 columns in all. Column lookups ignore case,
    // so "Pnumero" also matches "PNumero".
    auto testi = [&](int da, int a) {
        for (int i = da; i <= a; ++i) c.push_back({QStringLiteral("PCampo%1").arg(i), kMemo, {}});
    };
    auto numeri = [&](int da, int a) {
        for (int i = da; i <= a; ++i) c.push_back({QStringLiteral("Pnumero%1").arg(i), kDouble, {}});
    };
    testi(1, 8);
    testi(11, 20);
    numeri(1, 6);
    numeri(11, 16);
    numeri(21, 26);
    return c;
}

Colonne colonneLayout()
{
    // At least as many width columns as the widest grid that keeps a layout (30 columns).
    Colonne c{{"Griglia", T(50), {}}};
    // The suffix is zero-padded to three digits, so Griglia is followed by forty INTEGER columns,
    // Col000 through Col039.
    for (int i = 0; i < 40; ++i)
        c.push_back({QStringLiteral("Col%1").arg(i, 3, 10, QLatin1Char('0')), kLong, {}});
    return c;
}

// Tables the link list names that nothing in the program reads: a key only.
TableSpec soloChiave(const QString& nome)
{
    // Each such table is a single Codice TEXT(20) column with a unique "primaria".
    return tab(nome, DbKind::Operativo, {{"Codice", T(20), {}}},
               {idx("primaria", true, {"Codice"})});
}

std::vector<TableSpec> costruisciTabelle()
{
    // Single-letter shorthands for the three database kinds used most below.
    const auto O = DbKind::Operativo;
    const auto L = DbKind::Lavoro;
    const auto V = DbKind::Visite;
    std::vector<TableSpec> v;

    // Remittances
    v.push_back(tab("Distinte", O, colonneDistinte(),
                    {idx("primaria", true, {"dstCodice", "dstPrg"})}));
    // The work-database copy of Distinte, with the same columns and key. Because the key is the
    // pair (dstCodice, dstPrg), one code may hold several rows that differ in dstPrg.
    v.push_back(tab("BkDistinte", L, colonneDistinte(),
                    {idx("primaria", true, {"dstCodice", "dstPrg"})}));
    // Unlike Distinte, the key here is dstCodice alone, so one code holds one row. Its product
    // codes are held in a single dstCodP text.
    v.push_back(tab("Distinte04", O,
                    {{"dstCodice", kLong, {}},
                     {"dstData", kData, {}},
                     {"dstDitta", T(kDitta), {}},
                     {"dstCliente", kLong, {}},
                     {"dstCausale", T(3), {}},
                     {"dstMoneta", T(3), {}},
                     {"dstImporto", kDouble, {}},
                     {"dstCodP", T(100), {}},  // five codes of 14 joined by "," need 74
                     {"dstTrasfer", kShort, "0"},  // rows added without it count as movements
                     {"dstPrg", T(1), {}}},
                    {idx("primaria", true, {"dstCodice"})}));
    // The code is 3 wide, matching dstCausale.
    v.push_back(tabellaCodici("DistCausali", 3, 20, {{"Segno", T(1), {}}}));
    // A single column with no index, so the database accepts the same bank name twice.
    v.push_back(tab("DistBanche", O, {{"CodBanca", T(30), {}}}));
    // SocNome is kDitta wide, like dstDitta. There is no index, so repeated company names are not
    // refused.
    v.push_back(tab("Societa", O,
                    {{"SocNome", T(kDitta), {}},
                     {"SocIndirizzo", T(35), {}},
                     {"SocCap", T(5), {}},
                     {"SocLocalita", T(35), {}},
                     {"SocProvincia", T(2), {}}}));

    // Report work tables
    v.push_back(tab("PrtTesta", L, famiglia("TCampo", 18, "TNumero", 10)));
    // Built by famiglia: CCampo1..CCampo14 as text, then CNumero1..CNumero20 as numbers.
    v.push_back(tab("PrtCorpo", L, famiglia("CCampo", 14, "CNumero", 20)));
    v.push_back(tab("PrtPiede", L, colonnePiede()));
    // PrtClienti and WPrtClienti have the same columns. Only the W copy has an index: the
    // non-unique PerNome on CliRagsoc.
    v.push_back(tab("PrtClienti", L, colonneClienti()));
    v.push_back(tab("WPrtClienti", L, colonneClienti(),
                    {idx("PerNome", false, {"CliRagsoc"})}));
    v.push_back(tab("PrtCollegati", L, colonneCollegati()));
    v.push_back(tab("WPrtCollegati", L, colonneCollegati(),
                    {idx("PerNome", false, {"CliRagsoc", "CliCodice"})}));
    // Joins a client name, the Distinte04 columns and a causal's Descrizione and Segno into one
    // row. The widths match their sources: CliRagsoc is kRagsoc, Descrizione is 20 as in
    // DistCausali.
    v.push_back(tab("WInterMedi", L,
                    {{"CliRagsoc", T(kRagsoc), {}},
                     {"dstCodice", kLong, {}},
                     {"dstDitta", T(kDitta), {}},
                     {"dstData", kData, {}},
                     {"dstCliente", kLong, {}},
                     {"dstCausale", T(3), {}},
                     {"dstMoneta", T(3), {}},
                     {"dstImporto", kDouble, {}},
                     {"dstCodP", T(100), {}},
                     {"dstTrasfer", kShort, {}},
                     {"Descrizione", T(20), {}},
                     {"Segno", T(1), {}},
                     {"dstPrg", T(1), {}}},  // bound by the statement grid, never written
                    {idx("primaria", true, {"dstCodice"})}));
    // No index, so rows may repeat.
    v.push_back(tab("MovCliInd", L, colonneMovimenti()));

    // Data layer's own tables
    v.push_back(tab("LayOutCol", O, colonneLayout(), {idx("primaria", true, {"Griglia"})}));
    // Two text columns with no index.
    v.push_back(tab("Moduli", O, {{"MdKey", T(20), {}}, {"MdFile", T(255), {}}}));
    v.push_back(tab("TabBuoCat", O,
                    {{"Codice", T(1), {}}, {"Descrizione", T(30), {}}, {"Totalizzatore", T(1), {}}},
                    {idx("primaria", true, {"Codice"})}));
    // The key (UMCliente, UMData) allows one totals row per client per date.
    v.push_back(tab("TotaliVari", O,
                    {{"UMCliente", kLong, {}},
                     {"UMData", kLong, {}},
                     {"UMMonetario", kDouble, {}},
                     {"UMTotAScad", kDouble, {}},
                     {"UMTotale1", kDouble, {}},
                     {"UMTotale2", kDouble, {}}},
                    {idx("primaria", true, {"UMCliente", "UMData"})}));
    // Keyed by ColInd, so each colour index appears once.
    v.push_back(tab("Colori", O, {{"ColInd", kShort, {}}, {"ColRgb", kByte, {}}},
                    {idx("primaria", true, {"ColInd"})}));

    // Code tables of the code-table window
    v.push_back(tabellaCodici("TabProvincie", 3, 30));
    // Two-character codes with thirty-character descriptions.
    v.push_back(tabellaCodici("TabModalita", 2, 30));
    // Appointment states, listed by the generic pick-list.
    v.push_back(tabellaCodici("tabStatiApp", 1, 20));
    // This table and the three that follow share one shape: a 3-wide code, matching the 3-wide
    // Clienti columns CliRelazione, CliRiconosci, CliReferenze and CliAttivita.
    v.push_back(tabellaCodici("TabCliRelazioni", 3, 30));
    v.push_back(tabellaCodici("TabCliRiconoscimenti", 3, 30));
    v.push_back(tabellaCodici("TabCliReferenze", 3, 30));
    v.push_back(tabellaCodici("TabCliAttivita", 3, 30));
    // The 3-wide code matches CliNazione. The four extra columns follow Codice and Descrizione in
    // this order.
    v.push_back(tabellaCodici("TabNazioni", 3, 17,
                              {{"CodiceISO", T(2), {}},
                               {"CodiceISTAT", T(3), {}},
                               {"TipoNaz", T(1), {}},
                               {"GesCmb", kShort, {}}}));
    // The 5-wide code matches MovCausale.
    v.push_back(tabellaCodici("TabCausali", 5, 40,
                              {{"Segno", T(1), {}}, {"Tipo", T(1), {}}, {"Azione", kShort, {}}}));

    // Products, classification and rates; the bulk editor's grid needs this column order
    v.push_back(tab("TabProdotti", O,
                    {{"Codice", T(kProdotto), {}},   {"Descrizione", T(60), {}},
                     {"Categoria", T(kCategoria), {}}, {"DescrDitta", T(99), {}},
                     {"Gruppo", T(2), {}},           {"Gruppo2", T(2), {}},
                     {"Moneta", T(3), {}},           {"BuoniCattivi", kShort, {}},
                     {"Periodo", kShort, {}},        {"TipoPeriodo", kShort, {}},
                     {"Perc1", kDouble, {}},         {"Perc2", kDouble, {}},
                     {"Perc3", kDouble, {}},         {"Perc4", kDouble, {}},
                     {"PercSpese", kDouble, {}},     {"ISIN", T(12), {}},
                     {"EmissioneDat", kData, {}},    {"EmissioneImp", kDouble, {}},
                     {"AcquistoDat", kData, {}},     {"AcquistoImp", kDouble, {}},
                     {"ScadenzaDat", kData, {}},     {"ScadenzaImp", kDouble, {}},
                     {"Tasso", kDouble, {}},         {"Tassazione", kDouble, {}},
                     {"AcqInvEff", kShort, {}},      {"NoIndici", kShort, {}},
                     {"Finanziaria", T(1), {}},      {"CategMacro", T(20), {}},
                     {"CategAssoGest", T(60), {}},   {"CodiceWKD", T(10), {}},
                     {"DescrQuadro", T(99), {}}},
                    {idx("primaria", true, {"Codice"})}));
    // The key is the pair, so a product may carry several categories, each at most once.
    v.push_back(tab("TabMultiPartner", O,
                    {{"MpProdotto", T(kProdotto), {}},
                     {"MpCategoria", T(kCategoria), {}},
                     {"MpPercentuale", kDouble, {}}},
                    {idx("primaria", true, {"MpProdotto", "MpCategoria"})}));
    // Keyed by riga, so each row number holds one product code.
    v.push_back(tab("TabProdExpo", O,
                    {{"riga", kShort, {}}, {"Codice", T(kProdotto), {}}, {"Colonna", kShort, {}}},
                    {idx("primaria", true, {"riga"})}));
    // The key (CmbMoneta, CmbData) allows one rate per currency per date.
    v.push_back(tab("TabCambi", O,
                    {{"CmbMoneta", T(3), {}}, {"CmbData", kData, {}}, {"CmbValore", kDouble, {}}},
                    {idx("primaria", true, {"CmbMoneta", "CmbData"})}));
    // Codice is kCategoria wide, like TabProdotti.Categoria and TabMultiPartner.MpCategoria.
    v.push_back(tab("TabCategorie", O,
                    {{"Codice", T(kCategoria), {}},
                     {"Totale", T(1), {}},
                     {"Tipo", T(1), {}},
                     {"BuoniCattivi", kShort, {}},
                     {"Colore", kLong, {}},
                     {"ColonnaBC", kShort, {}}},
                    {idx("primaria", true, {"Codice"})}));
    // TabGruppi and TabGruppi2 have the same columns. Their indexes become TabGruppi__primaria and
    // TabGruppi2__primaria. GrpCodice is 2 wide, like TabProdotti' Gruppo and Gruppo2.
    v.push_back(tab("TabGruppi", O, colonneGruppi(), {idx("primaria", true, {"GrpCodice"})}));
    v.push_back(tab("TabGruppi2", O, colonneGruppi(), {idx("primaria", true, {"GrpCodice"})}));
    // ColGrp is 2 wide, the width of a group code.
    v.push_back(tab("ColoriGrp", O, {{"ColGrp", T(2), {}}, {"ColRgb", kLong, {}}},
                    {idx("primaria", true, {"ColGrp"})}));
    // Only the key is fixed; the catalogue sheet shows whatever further fields it finds.
    v.push_back(tab("Catalogo", O, {{"Codice", T(kProdotto), {}}},
                    {idx("primaria", true, {"Codice"})}));

    // Client registry
    // The tax-code and VAT searches read a range of one column.
    v.push_back(tab("Clienti", O, colonneClienti(),
                    {idx("primaria", true, {"CliCodice"}), idx("PerPartitaIva", false, {"CliPartitaIva"}),
                     idx("PerCodiceFiscale", false, {"CliCodiceFiscale"})}));
    // Only the client code, unique.
    v.push_back(tab("ClientiNew", O, {{"CliCodice", kLong, {}}},
                    {idx("primaria", true, {"CliCodice"})}));
    // Same columns as TabTelColl but without an index.
    v.push_back(tab("TabTelefoni", O,
                    {{"TelCliente", kLong, {}}, {"TelTipo", T(kTipo), {}}, {"TelNumero", T(60), {}}}));
    // Same three indexes as Clienti, so the tax-code and VAT searches work the same way on linked
    // persons.
    v.push_back(tab("CliCollegati", O, colonneCollegati(),
                    {idx("primaria", true, {"CliCodice"}), idx("PerPartitaIva", false, {"CliPartitaIva"}),
                     idx("PerCodiceFiscale", false, {"CliCodiceFiscale"})}));
    // A person's contact values are read, and deleted with the person, by owner.
    v.push_back(tab("TabTelColl", O,
                    {{"TelCliente", kLong, {}}, {"TelTipo", T(kTipo), {}}, {"TelNumero", T(60), {}}},
                    {idx("PerCliente", false, {"TelCliente"})}));
    // The link list spells this table "Localita". Both tabella() and esisteTabella compare names
    // without case, so the two spellings name the same table.
    v.push_back(tab("LOCALITA", O,
                    {{"LocLocalita", T(60), {}},
                     {"LocCAP", T(5), {}},
                     {"LocRegione", T(3), {}},
                     {"LocProvincia", T(2), {}},
                     {"LocPrefisso", T(5), {}}},
                    {idx("primaria", true, {"LocLocalita", "LocCAP"})}));

    // Visits, interventions and teams
    v.push_back(tab("VisiteN", V, colonneVisite(), {idx("primaria", true, {"VsCliente", "VsData"})}));
    // Same columns as VisiteN, but no index, so the backup accepts duplicate client/date rows.
    v.push_back(tab("VisiteNBk", V, colonneVisite()));
    // A client appears at most once, while one pairing code may group many clients.
    v.push_back(tab("AbbVisite", O, {{"Abbinamento", kLong, {}}, {"AbbCliente", kLong, {}}},
                    {idx("primaria", true, {"AbbCliente"}),
                     idx("abbinati", false, {"Abbinamento"})}));
    // The unique key on Cliente puts each client in at most one team.
    v.push_back(tab("Squadre", O, {{"Squadra", kLong, {}}, {"Cliente", kLong, {}}},
                    {idx("primaria", true, {"Cliente"})}));
    // Lives in the visits database, and so does WkAzioni.
    v.push_back(tab("TabAzioni", V, colonneAzioniCatalogo(),
                    {idx("primaria", true, {"TbaCodice"})}));
    v.push_back(tab("Azioni", V,
                    {{"AzCliente", kLong, {}}, {"AzCodice", T(5), {}}, {"AzDelete", T(1), {}}}));
    v.push_back(tab("WkAzioni", V, colonneAzioniCatalogo()));
    // The key (ApCliente, ApData, ApAzione) allows one appointment per client, date and action.
    v.push_back(tab("Appuntamenti", V,
                    {{"ApCliente", kLong, {}},
                     {"ApData", kData, {}},
                     {"ApAzione", T(5), {}},
                     {"ApNote", T(50), {}},
                     {"ApStato", T(1), {}},
                     {"ApCausa", T(50), {}},
                     {"ApDelete", T(1), {}},
                     {"ApAllarm", kShort, {}},
                     {"ApAnno", kShort, {}}},
                    {idx("primaria", true, {"ApCliente", "ApData", "ApAzione"})}));

    // Mandates, movements and causals
    v.push_back(tab("Movimenti", O, colonneMovimenti(), indiciMovimenti()));
    // Same columns and same index names as Movimenti; nomeIndiceSqlite keeps their SQLite names
    // apart.
    v.push_back(tab("Movimenti_OR", O, colonneMovimenti(), indiciMovimenti()));
    // One row per mandate code.
    v.push_back(tab("Mandati", O,
                    {{"ManMandato", T(kMandato), {}},
                     {"ManProdotto", T(kProdotto), {}},
                     {"ManPiano", T(2), {}},
                     {"ManTipo", T(1), {}},
                     {"ManCedola", kDouble, {}},
                     {"ManPeriodo", kShort, {}},
                     {"ManTipoPeriodo", kByte, {}},
                     {"ManScadenza", kData, {}},
                     {"ManAcquistoDat", kLong, {}},
                     {"ManAcquistoImp", kDouble, {}},
                     {"ManRata", kDouble, {}},
                     {"ManRataImp", kDouble, {}}},
                    {idx("primaria", true, {"ManMandato"})}));
    // Two non-unique indexes over the same pair in both orders, serving lookups by mandate and by
    // client. A pair may repeat.
    v.push_back(tab("Cointestatari", O,
                    {{"CoMandato", T(kMandato), {}},
                     {"CoCliente", kLong, {}},
                     {"CoIntestato", kLong, {}}},
                    {idx("ManCli", false, {"CoMandato", "CoCliente"}),
                     idx("CliMan", false, {"CoCliente", "CoMandato"})}));
    // No index: several coupons may share a mandate and a date.
    v.push_back(tab("Cedole", O,
                    {{"CeMandato", T(kMandato), {}},
                     {"CeData", kData, {}},
                     {"CeImporto", kDouble, {}},
                     {"CeStato", kShort, {}}}));
    // TipiTelefono and TipiCollegati are one-column lists of kinds. Each is kTipo wide, like
    // TelTipo and CliTipoCollegamento.
    v.push_back(tab("TipiTelefono", O, {{"Codice", T(kTipo), {}}},
                    {idx("primaria", true, {"Codice"})}));
    v.push_back(tab("TipiCollegati", O, {{"Codice", T(kTipo), {}}},
                    {idx("primaria", true, {"Codice"})}));

    // Indices database
    v.push_back(tab("Indici", DbKind::Indici,
                    {{"IndProdotto", T(kProdotto), {}},
                     {"IndData", kData, {}},
                     {"IndValore", kDouble, {}},
                     {"IndMoneta", T(3), {}},
                     {"IndValoreMon", kDouble, {}}},
                    {idx("primaria", true, {"IndProdotto", "IndData"})}));

    // Fifteen key-only tables in the operational database. Every one of them also appears in the
    // link list below.
    for (const char* nome : {"FondiPensione", "Layout", "ParamImp", "Percorsi", "Performance",
                             "PersPortafoglio", "RelProd", "TabCategExpo", "TabEspApp",
                             "TabStanley", "TabStanleyC", "TabTipoEC", "Documenti",
                             "DocumentiCli", "ClientiMM"})
        v.push_back(soloChiave(QString::fromLatin1(nome)));
    // The order of v is the creation order used by tabelleDi and creaDatabase.
    return v;
}

std::vector<LinkSpec> costruisciCollegamenti()
{
    // Slots are given in array order from 0: AbbVisite 0, Clienti 1, through Movimenti_OR 46.
    // Inserting or moving a name shifts the slot of every name after it.
    static const char* const operativi[] = {
        "AbbVisite",     "Clienti",        "ClientiNew",      "Cointestatari", "Colori",
        "ColoriGrp",     "DistBanche",     "DistCausali",     "Distinte",      "Distinte04",
        "FondiPensione", "Layout",         "LayOutCol",       "Localita",      "Mandati",
        "Catalogo",      "Moduli",         "Movimenti",       "ParamImp",      "Percorsi",
        "Performance",   "PersPortafoglio", "RelProd",        "Societa",       "Squadre",
        "TabCambi",      "TabCategExpo",   "TabCategorie",    "TabCausali",    "TabEspApp",
        "TabGruppi",     "TabModalita",    "TabMultiPartner", "TabNazioni",    "TabProdExpo",
        "TabProdotti",   "TabProvincie",   "TabStanley",      "TabStanleyC",   "tabStatiApp",
        "TabTipoEC",     "Documenti",      "DocumentiCli",    "ClientiMM",     "Cedole",
        "TabGruppi2",    "Movimenti_OR"};
    // These take slots 55 to 58 in this order.
    static const char* const visite[] = {"VisiteN", "Azioni", "Appuntamenti", "TabAzioni"};

    std::vector<LinkSpec> v;
    int slot = 0;
    for (const char* n : operativi) {
        const QString nome = QString::fromLatin1(n);
        // Each link uses the table name for both of its name fields.
        v.push_back({slot++, nome, nome, DbKind::Operativo});
    }
    // The visits slots restart at a fixed 55 rather than continuing from the operational count.
    slot = 55;
    for (const char* n : visite) {
        const QString nome = QString::fromLatin1(n);
        v.push_back({slot++, nome, nome, DbKind::Visite});
    }
    // Indici gets slot -1, outside both ranges above.
    v.push_back({-1, "Indici", "Indici", DbKind::Indici});
    return v;
}

QString quota(const QString& nome)
{
    // Wraps a name in double quotes and doubles any quote inside it: a"b becomes "a""b".
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

bool eTesto(const QString& tipo)
{
    // The text check ignores case: "text(5)" and "LongText" both count.
    return tipo.startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive) ||
           tipo.compare(QLatin1String("LONGTEXT"), Qt::CaseInsensitive) == 0;
}

// The deleter closes the handle when a DbPtr goes out of scope, so every return in creaDatabase
// closes the database. That includes a failed open that still produced a handle; sqlite3_close on
// null does nothing.
struct ChiudiDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, ChiudiDb>;

bool esegui(sqlite3* db, const QString& sql, QString* errore)
{
    // On failure, SQLite's own message is preferred, then the handle's last error. The text is
    // copied before sqlite3_free, which accepts null.
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    if (errore) *errore = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return false;
}

// Table names compare without case, as the database engine does.
bool esisteTabella(sqlite3* db, const QString& nome, bool* esiste, QString* errore)
{
    // Returns false only on an engine error, and *esiste is set only when it returns true. Views
    // count as well, so a view with the table's name stops its creation.
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                      "AND name = ?1 COLLATE NOCASE";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        if (errore) *errore = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    const QByteArray n = nome.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since n dies with this function.
    sqlite3_bind_text(st, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (errore) *errore = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    *esiste = rc == SQLITE_ROW;
    return true;
}

// Joins with "/". QDir::filePath returns an absolute nome unchanged.
QString unisci(const QString& cartella, const QString& nome)
{
    return QDir(cartella).filePath(nome);
}

}  // namespace

// A linear scan that ignores case and returns the first match, or null when there is none. indice
// below works the same way over the indexes.
const ColumnSpec* TableSpec::colonna(const QString& nomeColonna) const
{
    for (const auto& c : colonne)
        if (c.nome.compare(nomeColonna, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const IndexSpec* TableSpec::indice(const QString& nomeIndice) const
{
    for (const auto& i : indici)
        if (i.nome.compare(nomeIndice, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

namespace Schema {

// The names keep an .mdb extension, although the files are SQLite databases. An out-of-range kind
// gives an empty name.
QString nomeFile(DbKind db)
{
    switch (db) {
    case DbKind::Operativo: return QStringLiteral("DatiKZ.mdb");
    case DbKind::Lavoro: return QStringLiteral("WorkKZ.mdb");
    case DbKind::Visite: return QStringLiteral("VisiteKZ.mdb");
    case DbKind::Indici: return QStringLiteral("IndiciKZ.mdb");
    }
    return {};
}

// Built on the first call; a C++ function-local static is initialised once, even with threads. The
// vector never changes afterwards, so pointers from tabella and tabelleDi stay valid for the whole
// run.
const std::vector<TableSpec>& tabelle()
{
    static const std::vector<TableSpec> t = costruisciTabelle();
    return t;
}

// Both kind and name must match: tabella("Distinte", DbKind::Lavoro) is null, because the work
// copy is BkDistinte.
const TableSpec* tabella(const QString& nome, DbKind db)
{
    for (const auto& t : tabelle())
        if (t.db == db && t.nome.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Keeps declaration order, so tables are created in the order costruisciTabelle lists them.
std::vector<const TableSpec*> tabelleDi(DbKind db)
{
    std::vector<const TableSpec*> v;
    for (const auto& t : tabelle())
        if (t.db == db) v.push_back(&t);
    return v;
}

const std::vector<LinkSpec>& collegamenti()
{
    static const std::vector<LinkSpec> l = costruisciCollegamenti();
    return l;
}

// ("Clienti", "primaria") gives "Clienti__primaria". SQLite index names share one namespace per
// database, and the prefix keeps the many "primaria" indexes apart.
QString nomeIndiceSqlite(const QString& tabella, const QString& indice)
{
    return tabella + QStringLiteral("__") + indice;
}

// "TEXT(35)" gives 35, " text ( 3 )" gives 3, and "LONGTEXT" or "INTEGER" gives 0, as does any
// type that is not TEXT(n).
int larghezzaTesto(const QString& tipo)
{
    static const QRegularExpression re(QStringLiteral("^\\s*TEXT\\s*\\(\\s*(\\d+)\\s*\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(tipo);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Example: DistCausali gives CREATE TABLE "DistCausali" ("Codice" TEXT(3) COLLATE NOCASE,
// "Descrizione" TEXT(20) COLLATE NOCASE, "Segno" TEXT(1) COLLATE NOCASE).
QString ddl(const TableSpec& t)
{
    QStringList defs;
    for (const auto& c : t.colonne) {
        QString d = quota(c.nome) + QLatin1Char(' ') + c.tipo;
        // NOCASE makes comparisons, and lookups through indexes, on these columns ignore ASCII
        // case.
        if (eTesto(c.tipo)) d += QStringLiteral(" COLLATE NOCASE");
        // The default goes in unquoted, so "0" becomes DEFAULT 0, and a text default would need
        // its own quotes.
        if (!c.predefinito.isEmpty()) d += QStringLiteral(" DEFAULT ") + c.predefinito;
        defs << d;
    }
    return QStringLiteral("CREATE TABLE ") + quota(t.nome) + QStringLiteral(" (") +
           defs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Example: CREATE UNIQUE INDEX "Distinte__primaria" ON "Distinte" ("dstCodice", "dstPrg").
QStringList ddlIndici(const TableSpec& t)
{
    QStringList out;
    for (const auto& i : t.indici) {
        QStringList cols;
        for (const auto& c : i.colonne) cols << quota(c);
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(),
                        quota(nomeIndiceSqlite(t.nome, i.nome)), quota(t.nome),
                        cols.join(QStringLiteral(", ")));
    }
    return out;
}

// Tables that already exist are left as they are, even if their columns differ, and none of their
// indexes are added. A second run on the same file therefore creates nothing. Any failure rolls
// back this run's tables, but the file itself stays.
bool creaDatabase(DbKind kind, const QString& path, QString* error)
{
    // Always returns false, so each failure path can return it directly. The message names the
    // file path, then the detail.
    auto fallito = [&](const QString& dettaglio) {
        if (error)
            *error = QStringLiteral("IMPOSSIBILE CREARE IL DATABASE ") + path +
                     QStringLiteral(": ") + dettaglio;
        return false;
    };

    const QFileInfo fi(path);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(fi.absolutePath()))
        return fallito(QStringLiteral("cartella non creata"));

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK)
        return fallito(raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("memoria"));

    QString dettaglio;
    // IMMEDIATE takes the write lock at once, so a concurrent writer makes the call fail here
    // rather than partway through the tables.
    if (!esegui(db.get(), QStringLiteral("BEGIN IMMEDIATE"), &dettaglio)) return fallito(dettaglio);
    for (const TableSpec* t : tabelleDi(kind)) {
        bool esiste = false;
        bool ok = esisteTabella(db.get(), t->nome, &esiste, &dettaglio);
        if (ok && !esiste) {
            ok = esegui(db.get(), ddl(*t), &dettaglio);
            // Indexes are built only for a table created in this run. The && stops at the first
            // failed statement, so dettaglio keeps that statement's message.
            for (const QString& sql : ddlIndici(*t))
                ok = ok && esegui(db.get(), sql, &dettaglio);
        }
        if (!ok) {
            esegui(db.get(), QStringLiteral("ROLLBACK"), nullptr);
            return fallito(t->nome + QStringLiteral(": ") + dettaglio);
        }
    }
    // If COMMIT fails, an explicit ROLLBACK ends the transaction before reporting.
    if (!esegui(db.get(), QStringLiteral("COMMIT"), &dettaglio)) {
        esegui(db.get(), QStringLiteral("ROLLBACK"), nullptr);
        return fallito(dettaglio);
    }
    return true;
}

// Example: base "/dati", work "/tmp/w", operator "rossi" gives /dati/rossi/DatiKZ.mdb,
// /tmp/w/rossi/WorkKZ.mdb, /dati/rossi/VisiteKZ.mdb and /dati/IndiciKZ.mdb. The indices file sits
// in the base folder and is shared by every operator.
PercorsiOperatore percorsi(const QString& cartellaBase, const QString& cartellaLavoro,
                           const QString& operatore)
{
    const QString dirOperatore = unisci(cartellaBase, operatore);
    const QString dirLavoro = unisci(cartellaLavoro, operatore);
    return {unisci(dirOperatore, nomeFile(DbKind::Operativo)),
            unisci(dirLavoro, nomeFile(DbKind::Lavoro)),
            unisci(dirOperatore, nomeFile(DbKind::Visite)),
            unisci(cartellaBase, nomeFile(DbKind::Indici))};
}

bool operatoreValido(const QString& operatore, QString* error)
{
    // Refuses a blank name, a name containing '/', and "." or "..", since any of these would place
    // the files outside a subfolder of its own.
    if (operatore.trimmed().isEmpty() || operatore.contains(QLatin1Char('/')) ||
        operatore == QLatin1String(".") || operatore == QLatin1String("..")) {
        if (error) *error = QStringLiteral("NOME OPERATORE NON VALIDO: ") + operatore;
        return false;
    }
    return true;
}

// Creation stops at the first database that fails; the ones already created stay on disk, and
// error holds that first failure. For a second operator, the shared indices database already has
// its tables, so that step creates nothing.
bool creaCartellaOperatore(const QString& cartellaBase, const QString& cartellaLavoro,
                           const QString& operatore, QString* error)
{
    if (!operatoreValido(operatore, error))
        return false;
    const PercorsiOperatore p = percorsi(cartellaBase, cartellaLavoro, operatore);
    return creaDatabase(DbKind::Operativo, p.operativo, error) &&
           creaDatabase(DbKind::Lavoro, p.lavoro, error) &&
           creaDatabase(DbKind::Visite, p.visite, error) &&
           creaDatabase(DbKind::Indici, p.indici, error);
}

}  // namespace Schema
