/*
 * Runs the linked-person search as one shared window: Predefinita builds and registers it once,
 * and Esegui activates it and runs it modally over its owner. EseguiRicerca turns the filled
 * filters Txt[1..6] and the sex combo into one WHERE and ORDER BY over CliCollegati. It keeps the
 * full SELECT and its bound values for the print button, and hands the grid a query that returns
 * rowids only. A row's fields are read by the kCampiChkCliC names when it is shown and turned into
 * cells by TestiChkCliC. Picking a row stores its code in glCollegato.CliCodice and loads that
 * person.
 */
#include "clients/ChkCliC.h"

#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "data/ListeFisse.h"
#include "dialogs/GesTabel.h"
#include "output/StampaElenco.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Highest filter number: Txt holds kUltimoFiltro + 1 slots, so filters are addressed 1 to 6 and
// slot 0 stays null.
constexpr int kUltimoFiltro = 6;

// The pointer is a function-local QPointer, so it goes back to null once the window is destroyed,
// and the next Predefinita builds a fresh one.
QPointer<ChkCliC> &istanzaCollegati()
{
    static QPointer<ChkCliC> p;
    return p;
}

std::vector<RicercaGriglia::Colonna> ColonneChkCliC()
{
    return {{"CODICE", 720, 6},  {"BASE", 720, 6},     {"TIPO", 1800},         {" RAGIONE SOCIALE", 3400},
            {" INDIRIZZO", 3400}, {" CAP", 600, 5},  {" LOCALITA'", 3400},   {"PV", 250},
            {"S", 150},           {" PART. IVA", 1100}, {" CODICE FISCALE", 1600}, {"NATO A", 3400},
            {"PRV", 250},         {"IL", 800},       {"NOTE", 2000}};
}

// The sort columns by grid column; the ones whose ties go by name.
const char *const kOrdineCollegati[15] = {"CliCodice",     "CliBase",          "CliTipoCollegamento", "CliRagsoc",
                                          "CliIndirizzo",  "CliCap",           "CliLocalita",         "CliProvincia",
                                          "CliSesso",      "CliPartitaIva",    "CliCodiceFiscale",    "CliNatoA",
                                          "CliNatoProv",   "CliNatoIl",        "CliNote"};
// Column 2 and columns 5 to 13 break ties by CliRagsoc; column 5, for instance, gives "ORDER BY
// CliCap ASC, CliRagsoc ASC". The code, base, name, address and notes columns add no second key.
bool PareggioPerNome(int colonna) { return colonna == 2 || (colonna >= 5 && colonna <= 13); }

// A value of 0 shows as six blanks, and 42 becomes "42    ". leftJustified only pads, so a
// seven-digit code keeps all seven characters.
QString CodiceInGriglia(const QVariant &v)
{
    const qint64 n = ValoreNumerico(v).toLongLong();
    return (n == 0 ? QString() : QString::number(n)).leftJustified(6);
}

// The fields of a person found, read when its row shows, and the fifteen cells made of them.
const char *const kCampiChkCliC[] = {"CliCodice",    "CliBase",          "CliTipoCollegamento", "CliRagsoc",
                                     "CliIndirizzo", "CliCap",           "CliLocalita",         "CliProvincia",
                                     "CliSesso",     "CliPartitaIva",    "CliCodiceFiscale",    "CliNatoA",
                                     "CliNatoProv",  "CliNatoIl",        "CliNote"};

QStringList TestiChkCliC(const ElencoPerChiavi &e, int riga)
{
    // Positions in kCampiChkCliC: 0 is the code, 1 the base, 2 to 12 the eleven text fields, 13
    // the birth date and 14 the notes, which makes fifteen cells.
    enum { fCodice, fBase, fPrimoTesto, fUltimoTesto = fPrimoTesto + 10, fNato, fNote };
    const QString bianco = QStringLiteral(" ");
    QStringList testi;
    testi.reserve(15);
    testi << CodiceInGriglia(e.valore(riga, fCodice)) << CodiceInGriglia(e.valore(riga, fBase));
    for (int c = fPrimoTesto; c <= fUltimoTesto; ++c)
        testi << ValoreTesto(e.valore(riga, c), bianco);
    // The birth date is held as a day number; one that rounds to 0 shows as a blank cell instead
    // of a date.
    const double giorno = ValoreNumerico(e.valore(riga, fNato)).toDouble();
    testi << (qRound64(giorno) == 0 ? bianco : FormattaData(dao::dateFromDayNumber(giorno)));
    testi << ValoreTesto(e.valore(riga, fNote), bianco);
    return testi;
}

} // namespace

ChkCliC *ChkCliC::Predefinita()
{
    if (!istanzaCollegati()) {
        istanzaCollegati() = new ChkCliC();
        FormCaricato(istanzaCollegati());
    }
    return istanzaCollegati();
}

ChkCliC *ChkCliC::Caricata() { return istanzaCollegati(); }

void ChkCliC::Esegui(QWidget *owner)
{
    ChkCliC *w = Predefinita();
    w->Attiva();
    EseguiModale(w, owner);
}

ChkCliC::ChkCliC(QWidget *parent)
    : RicercaGriglia(QStringLiteral("ChkCliC"), ColonneChkCliC(), QStringLiteral("&SELEZIONA"), 1, parent)
{
    setObjectName(QStringLiteral("ChkCliC"));
    ImpostaElenco(ElencoPerChiavi::Nomi(kCampiChkCliC), TestiChkCliC);
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    auto metti = [&](QWidget *w, qint32 x, qint32 y, qint32 l, qint32 a) {
        w->setGeometry(qRound(x / tx), qRound(y / ty), qRound(l / tx), qRound(a / ty));
    };
    struct Filtro {
        int n;
        const char *etichetta;
        int lunghezza;
        qint32 x, y, larghezza;
    };
    // Each entry gives the filter number, its caption, the typed-length limit, then left, top and
    // width in twips; metti divides these by the twips per pixel.
    const Filtro filtri[] = {
        {1, "P.I.", 11, 700, 45, 1500},  {2, "C.F.", 16, 3100, 45, 2200},        {3, "Nome", 35, 700, 405, 4200},
        {4, "CAP", 5, 5600, 405, 700},   {5, "Provincia", 3, 7600, 405, 600},    {6, "Cliente Base", 7, 7600, 765, 1000},
    };
    Txt.assign(kUltimoFiltro + 1, nullptr);
    for (const Filtro &f : filtri) {
        auto *t = new QLineEdit(this);
        ImpostaLimiteDigitazione(t, f.lunghezza);
        Txt[size_t(f.n)] = t;
        // The right-hand column's captions are longer: their fields stand further right.
        const qint32 largo = f.n == 6 ? 1180 : f.n == 5 ? 960 : 660;
        // The caption ends 20 twips left of its field and never starts below 0; filter 6 at 7600
        // gets its caption at 6400, 1180 twips wide.
        metti(new QLabel(QString::fromLatin1(f.etichetta), this), qMax(0, f.x - largo - 20), f.y, largo, 300);
        metti(t, f.x, f.y, f.larghezza, 300);
    }
    cmbSesso = new QComboBox(this);
    metti(new QLabel(QStringLiteral("Sesso"), this), 20, 765, 660, 300);
    metti(cmbSesso, 700, 765, 2400, 315);
    const char *const comandi[4] = {"&USCITA", "&RICERCA", "&ESEGUI", "&STAMPA"};
    // The order of creation fixes the indexes the connections below use: 0 is exit, 1 the grid
    // search, 2 runs the search and 3 prints.
    for (const char *c : comandi)
        CmdR.push_back(new QPushButton(QString::fromLatin1(c), this));
    cmdExcel = new QPushButton(QStringLiteral("Excel"), this);
    cmdExcel->setToolTip(QStringLiteral("Esporta la griglia"));

    attachFields();
    addCombo(cmbSesso);
    RegistraComandi();
    connect(CmdR[0], &QPushButton::clicked, this, &ChkCliC::Uscita);
    connect(CmdR[1], &QPushButton::clicked, this, &ChkCliC::CmdRGriglia);
    connect(CmdR[2], &QPushButton::clicked, this, &ChkCliC::EseguiRicerca);
    // Prints the last search that was run, with its query and bound values, together with the six
    // filter texts as they stand now, which may differ from the ones searched.
    connect(CmdR[3], &QPushButton::clicked, this, [this] {
        QStringList filtri;
        for (int i = 1; i <= kUltimoFiltro; ++i)
            filtri << Txt[size_t(i)]->text();
        StampaCollegati(ultimaQuery_, ultimiParametri_, filtri, QStringLiteral("CollTel"));
    });
    connect(cmdExcel, &QPushButton::clicked, this, &RicercaGriglia::Esporta);

    // ---- Load.
    setMinimumSize(qRound(9640 / tx), qRound(3700 / ty));
    // The width comes from glLarghezzaSchermo when it is set, otherwise from LarghezzaSchermo()
    // plus 120; the window is 40 twips narrower than that and sits 20 twips from the left.
    const qint32 schermoX = glLarghezzaSchermo > 0 ? glLarghezzaSchermo : LarghezzaSchermo() + 120;
    resize(qRound((schermoX - 40) / tx), qRound(7000 / ty));
    move(qRound(20 / tx), y());
    RipristinaPosizioneForm(this, false, 0, 0);
    caricamento_ = true;
    // Nothing counts as chosen until a row is picked, so a caller whose user leaves without a
    // choice finds 0.
    glCollegato.CliCodice = 0;
    setWindowTitle(QStringLiteral("(") + glOperatore + QStringLiteral(") RICERCA ANAGRAFICHE COLLEGATE         ") +
                   FormattaDataLunga(Clock::oggi()));
    CmdR[1]->setText(QStringLiteral("&RICERCA"));
    CmdR[1]->hide();
    CaricaComboSesso(cmbSesso);
    ImpostaGriglia(kUltimoFiltro, glCollegato.CliRagsoc.testo(), glCollegato.CliCodiceFiscale);
    // With a current client, its code fills the base filter and so restricts the search to that
    // client's linked persons.
    if (glCliente.CliCodice > 0) {
        Txt[6]->setText(QString::number(glCliente.CliCodice));
        glClientiModificati = true;
    }
    caricamento_ = false;
}

ChkCliC::~ChkCliC() = default;

void ChkCliC::ImpostaTipiCampo()
{
    // Every field starts as text; then 1 (VAT number), 4 (postcode) and 6 (base client) take
    // digits only.
    std::fill(tipiCampo.begin(), tipiCampo.end(), quint8(TipoTesto));
    for (int i : {1, 4, 6})
        tipiCampo[size_t(i)] = TipoCifre;
    // The province field gets the search colour, which Ricerca checks before it opens the province
    // table.
    ImpostaColoreSfondo(Txt[5], glColoreRicerca);
}

void ChkCliC::EseguiRicerca()
{
    MouseAttesa();
    // Filters 1 to 5 map to these columns in order. Each non-empty one becomes a prefix match: its
    // text goes through ModelloLike and gets '%' appended.
    static const char *const prefissi[5] = {"CliPartitaIva", "CliCodiceFiscale", "CliRagsoc", "CliCap", "CliProvincia"};
    QStringList condizioni;
    QVariantList parametri;
    for (int i = 0; i < 5; ++i) {
        const QString testo = Txt[size_t(i + 1)]->text().trimmed();
        if (testo.isEmpty())
            continue;
        condizioni << QString::fromLatin1(prefissi[i]) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        parametri << ModelloLike(testo, false) + QLatin1Char('%');
    }
    // Only the first character of the combo's text is compared, and a blank one adds no condition.
    const QString sesso = cmbSesso->currentText().left(1);
    if (!sesso.trimmed().isEmpty()) {
        condizioni << QStringLiteral("CliSesso = ?");
        parametri << sesso;
    }
    // A base at or below 0 adds no condition.
    const qint32 base = qint32(ValoreNumerico(Txt[6]->text().trimmed()).toDouble());
    if (base > 0) {
        condizioni << QStringLiteral("CliBase = ?");
        parametri << base;
    }
    // A sort column outside 0..14 falls back to the code column.
    const int colonna = colonnaOrdine_ >= 0 && colonnaOrdine_ < 15 ? colonnaOrdine_ : 0;
    const QString verso = ordineCrescente() ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString filtro;
    if (!condizioni.isEmpty())
        filtro += QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "));
    filtro += QStringLiteral(" ORDER BY ") + QLatin1String(kOrdineCollegati[colonna]) + verso;
    if (PareggioPerNome(colonna))
        filtro += QStringLiteral(", CliRagsoc ASC");
    // Both queries share filtro, so the rowids in the grid and the rows the print reads meet the
    // same conditions in the same order.
    ultimaQuery_ = QStringLiteral("SELECT * FROM CliCollegati") + filtro;
    ultimiParametri_ = parametri;

    // Only the keys of the rows found are kept; a row's fields are read when it is shown.
    MostraRisultati(QStringLiteral("CliCollegati"), QStringLiteral("SELECT CliCollegati.rowid FROM CliCollegati") + filtro,
                    parametri);
    MouseNormale();
}

void ChkCliC::CaricaScelta(qint32 Codice)
{
    glCollegato.CliCodice = Codice;
    LeggiClienteCollegato(Codice);
}

void ChkCliC::Ricerca(int index)
{
    // Only the province field searches, and only while it carries the search colour set in
    // ImpostaTipiCampo.
    if (index != 5 || ColoreSfondo(Txt[5]) != glColoreRicerca)
        return;
    // Both are cleared first so that a table closed without a choice leaves the field as it was.
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    glNomeTabella = QStringLiteral("TabProvincie");
    GesTabel::Esegui(this);
    if (!glCodiceScelto.trimmed().isEmpty())
        Txt[5]->setText(glCodiceScelto);
}

void ChkCliC::DopoControllo(int index) { CercaSeCambiato(index, kUltimoFiltro); }

void ChkCliC::resizeEvent(QResizeEvent *event)
{
    RicercaGriglia::resizeEvent(event);
    // A minimized window skips the layout, which keeps the commands and grid sized for the last
    // real size.
    if (isMinimized())
        return;
    DisponiComandi();
    AdattaGriglia(qRound(1200 / TwipsPerPixelY()));
}
