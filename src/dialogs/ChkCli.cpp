/*
 * Builds the client search window on RicercaGriglia: criterion fields and combos in five rows,
 * twelve month boxes that toggle a visit month, three check boxes and the command buttons.
 * EseguiRicerca turns the controls into CriteriRicercaClienti, has QueryRicercaClienti build the
 * SQL with bound values, and fetches only rowids. Each row's fields are later read by the names in
 * kCampiChkCli and turned into twenty cells by TestiChkCli. One window is kept through
 * Predefinita, and both print buttons call the handler installed with ImpostaStampaElenco.
 */
#include "dialogs/ChkCli.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "data/LayoutGriglie.h"
#include "data/ListeFisse.h"
#include "dialogs/GesTabel.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

namespace {

constexpr int kUltimoCampo = 24;
// Packed colours for ImpostaColoreSfondo: an unselected month box and the selected one.
constexpr qint32 kGrigio = 192 | (192 << 8) | (192 << 16);
constexpr qint32 kVerde = 255 << 8;

// Converts twips to pixels by dividing by the twips-per-pixel factor and rounding; for example 120
// at 15 per pixel gives 8.
int pxChk(qint32 twips, double perPixel) { return qRound(twips / perPixel); }

// Function-local static, so it exists before any window and outlives the window. While it is
// empty, both print buttons do nothing.
ChkCli::StampaElencoHandler &stampaElenco()
{
    static ChkCli::StampaElencoHandler h;
    return h;
}


// A guarded pointer: it turns null when the window is deleted, so Predefinita then builds a new
// one and Caricata reports none.
QPointer<ChkCli> &istanza()
{
    static QPointer<ChkCli> p;
    return p;
}

QString testoCampo(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
// "#" of a number: empty for 0.
QString cancelletto(qint64 n) { return n == 0 ? QString() : QString::number(n); }
// Cells that show a blank when the value is empty.
QString bloccoVuoto(const QVariant &v)
{
    const QString t = testoCampo(v);
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

} // namespace

// Returns the previous handler so a caller can put it back.
ChkCli::StampaElencoHandler ChkCli::ImpostaStampaElenco(StampaElencoHandler handler)
{
    StampaElencoHandler vecchio = std::move(stampaElenco());
    stampaElenco() = std::move(handler);
    return vecchio;
}


ChkCli *ChkCli::Predefinita()
{
    if (!istanza()) {
        istanza() = new ChkCli();
        FormCaricato(istanza());
    }
    return istanza();
}

ChkCli *ChkCli::Caricata() { return istanza(); }

void ChkCli::Esegui(QWidget *owner)
{
    ChkCli *w = Predefinita();
    w->Attiva();
    EseguiModale(w, owner);
}

// Twenty columns, in the same order as the twenty texts TestiChkCli returns for each row.
std::vector<RicercaGriglia::Colonna> ColonneChkCli()
{
    return {{"CODICE", 720, 6},       {"ABBIN.", 720, 6},    {"GRUPPO", 720, 6},  {" RAGIONE SOCIALE", 3800},
            {" INDIRIZZO", 3800},     {" CAP", 600, 5},         {" LOCALITA'", 3800}, {"PV", 250},
            {"NAZ", 360},             {"S", 150},            {" TELEFONO", 2200}, {" TELEFONO1", 2200},
            {" TELEFONO2", 2200},     {" FAX", 2200},        {" CODICE FISCALE", 1600}, {" CONTO CORRENTE", 2800},
            {"ATT.", 480},            {"REL.", 480},         {"REF.", 480},       {"RIC.", 480}};
}

namespace {

// The fields of a client found, read when its row shows, and the twenty cells made of them.
const char *const kCampiChkCli[] = {"CliCodice",   "CliAbbinamento", "CliRagsocEstesa", "CliRagsoc",
                                    "CliIndirizzo", "CliCap",         "CliLocalita",     "CliProvincia",
                                    "CliNazione",  "CliSesso",       "CliCodiceFiscale", "CliContoCo",
                                    "CliAttivita", "CliRelazione",   "CliReferenze",    "CliRiconosci"};

QStringList TestiChkCli(const ElencoPerChiavi &e, int riga)
{
    // Positions in kCampiChkCli. The enum order must follow that array, because e.valore reads
    // fields by position.
    enum { fCodice, fAbbinamento, fEstesa, fRagsoc, fIndirizzo, fCap, fLocalita, fProvincia, fNazione, fSesso,
           fFiscale, fConto, fAttivita, fRelazione, fReferenze, fRiconosci };
    auto f = [&](int campo) { return e.valore(riga, campo); };
    bool numerico = false;
    // The GRUPPO cell is CliRagsocEstesa read as a whole number: ' 42 ' gives 42. Any text that is
    // not a whole number gives 0, which cancelletto shows as an empty cell.
    const qint64 gruppo = testoCampo(f(fEstesa)).trimmed().toLongLong(&numerico);
    return QStringList{RiempiSpazi(cancelletto(f(fCodice).toLongLong()), 6),
                       RiempiSpazi(cancelletto(f(fAbbinamento).toLongLong()), 6),
                       RiempiSpazi(cancelletto(numerico ? gruppo : 0), 6),
                       testoCampo(f(fRagsoc)), testoCampo(f(fIndirizzo)), testoCampo(f(fCap)),
                       testoCampo(f(fLocalita)), testoCampo(f(fProvincia)), bloccoVuoto(f(fNazione)),
                       bloccoVuoto(f(fSesso)), QString(), QString(), QString(), QString(),
                       testoCampo(f(fFiscale)), testoCampo(f(fConto)), bloccoVuoto(f(fAttivita)),
                       bloccoVuoto(f(fRelazione)), bloccoVuoto(f(fReferenze)), bloccoVuoto(f(fRiconosci))};
}

} // namespace

ChkCli::ChkCli(QWidget *parent)
    : RicercaGriglia(QStringLiteral("ChkCli"), ColonneChkCli(), QStringLiteral("&GRIGLIA"), 3, parent)
{
    // Registers the field names and the row builder, so a row's fields are read only when the grid
    // draws it.
    ImpostaElenco(ElencoPerChiavi::Nomi(kCampiChkCli), TestiChkCli);
    setObjectName(QStringLiteral("ChkCli"));
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // ---- Criterion fields, in the design's five rows; each label as wide as its text.
    criteri_ = new QWidget(this);
    auto *righe = new QVBoxLayout(criteri_);
    righe->setContentsMargins(pxChk(40, tx), pxChk(45, ty), 0, 0);
    righe->setSpacing(pxChk(60, ty));
    std::array<QHBoxLayout *, 5> riga{};
    for (QHBoxLayout *&r : riga) {
        r = new QHBoxLayout;
        righe->addLayout(r);
    }
    auto aggiungi = [&](int r, const QString &etichetta, QWidget *w, qint32 larghezza) {
        if (!etichetta.isEmpty())
            riga[size_t(r)]->addWidget(new QLabel(etichetta, criteri_));
        w->setFixedWidth(pxChk(larghezza, tx));
        riga[size_t(r)]->addWidget(w);
        riga[size_t(r)]->addSpacing(pxChk(120, tx));
    };
    struct Campo {
        int n;
        const char *etichetta;
        int lunghezza;
        int riga;
        qint32 larghezza;
    };
    // Each entry gives the Txt number, the label, the typing limit, the layout row (-1 for hidden)
    // and the width in twips.
    const Campo campi[] = {
        {1, "P.I.", 11, 0, 1500},       {2, "C.F.", 16, 0, 2200},
        {3, "Nome", 35, 1, 4200},       {4, "CAP", 5, 1, 700},
        {5, "Provincia", 3, 1, 600},    {6, "", 5, -1, 0},
        {7, "", 5, -1, 0},              {8, "Tel.", 13, 3, 1700},
        {9, "Attività", 30, 3, 900},    {10, "Relazioni", 30, 3, 900},
        {11, "Referenze", 30, 3, 900},  {12, "Riconoscim.", 30, 3, 900},
    };
    // Slot 0 stays null; 1..12 are filled here and 13..24 by the month loop below, so every index
    // up to kUltimoCampo is set before any handler runs.
    Txt.assign(kUltimoCampo + 1, nullptr);
    for (const Campo &c : campi) {
        auto *t = new QLineEdit(criteri_);
        ImpostaLimiteDigitazione(t, c.lunghezza);
        Txt[size_t(c.n)] = t;
        // Fields 6 and 7 are created with their limits but stay hidden and out of the layout.
        // Criteri still reads them into campo[6] and campo[7].
        if (c.riga < 0)
            t->hide();
        else
            aggiungi(c.riga, QString::fromUtf8(c.etichetta), t, c.larghezza);
    }
    cmbSesso = new QComboBox(criteri_);
    cmbAzioni = new QComboBox(criteri_);
    aggiungi(2, QStringLiteral("Sesso"), cmbSesso, 2000);
    aggiungi(2, QStringLiteral("Azione"), cmbAzioni, 4200);
    const char *const mesi[12] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                  "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    riga[4]->addWidget(new QLabel(QStringLiteral("Visite"), criteri_));
    riga[4]->setSpacing(0);
    for (int m = 0; m < 12; ++m) {
        auto *t = new QLineEdit(QString::fromLatin1(mesi[m]), criteri_);
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignCenter);
        // Each month box is 495 twips wide, or wider when the text 'MMM' plus 12 pixels needs more
        // in the current font.
        t->setFixedWidth(qMax(pxChk(495, tx), t->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 12));
        riga[4]->addWidget(t);
        Txt[size_t(13 + m)] = t;
    }
    riga[4]->addSpacing(pxChk(240, tx));
    chkTeam = new QCheckBox(QStringLiteral("Gruppi"), criteri_);
    chkAbbin = new QCheckBox(QStringLiteral("Abbin."), criteri_);
    chkChiuso = new QCheckBox(QStringLiteral("Chiusi"), criteri_);
    for (QCheckBox *c : {chkTeam, chkAbbin, chkChiuso}) {
        riga[4]->addWidget(c);
        riga[4]->addSpacing(pxChk(120, tx));
    }
    for (QHBoxLayout *r : riga)
        r->addStretch(1);
    criteri_->adjustSize();

    const char *const comandi[5] = {"&USCITA", "&RICERCA", "&ESEGUI", "&STAMPA", "&ETICHETTE"};
    for (int i = 0; i < 5; ++i)
        CmdR.push_back(new QPushButton(QString::fromLatin1(comandi[i]), this));
    cmdExcel = new QPushButton(QStringLiteral("Excel"), this);
    cmdExcel->setToolTip(QStringLiteral("Esporta la griglia"));

    attachFields();
    addCombo(cmbSesso);
    addCombo(cmbAzioni);
    addControl(chkAbbin);
    addControl(chkTeam);
    addControl(chkChiuso);
    RegistraComandi();
    // The month boxes get this window as their event filter, so eventFilter sees their left
    // clicks.
    for (int i = 13; i <= kUltimoCampo; ++i)
        Txt[size_t(i)]->installEventFilter(this);

    connect(CmdR[0], &QPushButton::clicked, this, &ChkCli::Uscita);
    connect(CmdR[1], &QPushButton::clicked, this, &ChkCli::CmdRGriglia);
    connect(CmdR[2], &QPushButton::clicked, this, &ChkCli::EseguiRicerca);
    connect(CmdR[3], &QPushButton::clicked, this, [this] {
        if (stampaElenco())
            stampaElenco()(*this, QStringLiteral("CliTel"));
    });
    connect(CmdR[4], &QPushButton::clicked, this, [this] {
        if (stampaElenco())
            stampaElenco()(*this, QStringLiteral("CliEtic"));
    });
    connect(cmdExcel, &QPushButton::clicked, this, &RicercaGriglia::Esporta);
    // Each check box reruns the search as soon as it is clicked.
    for (QCheckBox *c : {chkAbbin, chkTeam, chkChiuso})
        connect(c, &QCheckBox::clicked, this, &ChkCli::EseguiRicerca);

    // ---- Load.
    setMinimumSize(pxChk(9640, tx), pxChk(3700, ty));
    // glLarghezzaSchermo is used when it is positive; otherwise the screen width plus 120. The
    // window gets that width less 40 twips and starts 20 twips from the left, before
    // RipristinaPosizioneForm is applied.
    const qint32 schermoX = glLarghezzaSchermo > 0 ? glLarghezzaSchermo : LarghezzaSchermo() + 120;
    resize(pxChk(schermoX - 40, tx), pxChk(7000, ty));
    move(pxChk(20, tx), y());
    RipristinaPosizioneForm(this, false, 0, 0);
    caricamento_ = true;
    glNomeTabella = QStringLiteral("Clienti");
    glCliente.CliCodice = 0;
    setWindowTitle(QStringLiteral("(") + glOperatore + QStringLiteral(") RICERCA ANAGRAFICHE              ")
                   + FormattaDataLunga(Clock::oggi()));
    CmdR[1]->hide();
    CaricaComboSesso(cmbSesso);
    // The blank first item means no action filter. Each TabAzioni row then follows as its code
    // padded to six characters plus its description.
    cmbAzioni->addItem(QStringLiteral(" "));
    // Without glDbVisite the list keeps only the blank item. On a read error a message is shown
    // and the rows already added stay.
    try {
        if (glDbVisite) {
            glRsTabAzioni = glDbVisite->OpenRecordset(QStringLiteral("SELECT * FROM TabAzioni"), dao::dbOpenSnapshot);
            if (glRsTabAzioni->RecordCount() >= 1) {
                for (glRsTabAzioni->MoveFirst(); !glRsTabAzioni->Eof(); glRsTabAzioni->MoveNext())
                    cmbAzioni->addItem(testoCampo(glRsTabAzioni->Fields(QStringLiteral("TbaCodice")).Value()).leftJustified(6)
                                       + testoCampo(glRsTabAzioni->Fields(QStringLiteral("TbaDescrizione")).Value()));
            }
            glRsTabAzioni->Close();
        }
    } catch (const dao::Error &e) {
        MsgBox(QStringLiteral("ERRORE IN LETTURA AZIONI\n") + QString::number(e.Number()) + QStringLiteral(": ")
                   + e.Description(), vb::Exclamation);
    }
    // Released in every outcome, so glRsTabAzioni does not keep the TabAzioni rows.
    glRsTabAzioni.reset();
    cmbAzioni->setCurrentIndex(0);
    ImpostaGriglia(8, glCliente.CliRagsoc.trimmed(), glCliente.CliCodiceFiscale);
    caricamento_ = false;
}

ChkCli::~ChkCli() = default;

void ChkCli::ImpostaTipiCampo()
{
    // Every field is text except 1 (P.I.) and 4 (CAP), which take digits. Fields 5 and 9..12, the
    // ones Ricerca opens a table for, get the search colour; the month boxes start unselected.
    std::fill(tipiCampo.begin(), tipiCampo.end(), quint8(TipoTesto));
    tipiCampo[1] = TipoCifre;
    tipiCampo[4] = TipoCifre;
    for (int i : {5, 9, 10, 11, 12})
        ImpostaColoreSfondo(Txt[size_t(i)], glColoreRicerca);
    for (int i = 13; i <= kUltimoCampo; ++i)
        ImpostaColoreSfondo(Txt[size_t(i)], kGrigio);
}

CriteriRicercaClienti ChkCli::Criteri() const
{
    CriteriRicercaClienti c;
    for (int i = 1; i <= 8; ++i)
        c.campo[i] = Txt[size_t(i)]->text();
    for (int i = 0; i < 4; ++i)
        c.classe[i] = Txt[size_t(9 + i)]->text();
    c.sesso = cmbSesso->currentText().left(1);
    c.meseVisita = meseScelto_;
    // Index 0 is the blank item and sets no action. Otherwise the code is the first five
    // characters trimmed: 'AB    Visita' gives 'AB'.
    if (cmbAzioni->currentIndex() > 0)
        c.azione = cmbAzioni->currentText().left(5).trimmed();
    c.testoAzione = cmbAzioni->currentText();
    c.abbinati = chkAbbin->isChecked();
    c.inGruppo = chkTeam->isChecked();
    c.chiusi = chkChiuso->isChecked();
    c.colonnaOrdine = colonnaOrdine_;
    c.pulsanteOrdine = pulsanteOrdine_;
    return c;
}

void ChkCli::EseguiRicerca()
{
    MouseAttesa();
    UltimaRicercaClienti r;
    r.criteri = Criteri();
    r.query = QueryRicercaClienti(r.criteri);
    // Only the keys of the rows found are kept; a row's fields are read when it is shown.
    const qsizetype da = r.query.selezione.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    // Everything from the first ' FROM ' onward is kept, so 'SELECT Clienti.* FROM Clienti WHERE
    // ...' becomes 'SELECT Clienti.rowid FROM Clienti WHERE ...'. The order clause is then
    // appended.
    r.eseguita = MostraRisultati(QStringLiteral("Clienti"),
                                 QStringLiteral("SELECT Clienti.rowid") + r.query.selezione.mid(da) + r.query.ordine,
                                 r.query.parametri);
    // Stored even when eseguita is false, so the list print works from exactly these criteria and
    // this query.
    ultima_ = r;
    MouseNormale();
}

void ChkCli::ClickMese(int campo)
{
    if (campo < 13 || campo > kUltimoCampo)
        return;
    // Box 15 gives month 3. Clicking it again while 3 is chosen returns to 0, meaning no month
    // filter; only the chosen box is coloured.
    const int mese = campo - 12;
    meseScelto_ = meseScelto_ == mese ? 0 : mese;
    for (int i = 13; i <= kUltimoCampo; ++i)
        ImpostaColoreSfondo(Txt[size_t(i)], i - 12 == meseScelto_ ? kVerde : kGrigio);
    EseguiRicerca();
}

void ChkCli::CaricaScelta(qint32 Codice)
{
    glCliente.CliCodice = Codice;
    LeggiCliente(glCliente.CliCodice);
}


void ChkCli::Ricerca(int index)
{
    static const char *const tabelle[] = {"TabCliAttivita", "TabCliRelazioni", "TabCliReferenze",
                                          "TabCliRiconoscimenti"};
    // Only the province field (5) and the four class fields (9..12) have a table to pick from;
    // index 10, for example, opens TabCliRelazioni. Any other index returns before GesTabel runs.
    if (index == 5) {
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        glNomeTabella = QStringLiteral("TabProvincie");
    } else if (index >= 9 && index <= 12) {
        glNomeTabella = QLatin1String(tabelle[index - 9]);
        glCodiceScelto.clear();
    } else {
        return;
    }
    GesTabel::Esegui(this);
    // A blank choice leaves the field as it was.
    if (!glCodiceScelto.trimmed().isEmpty()) {
        Txt[size_t(index)]->setText(glCodiceScelto);
        if (index >= 9)
            glDescrizioneScelta.clear();
    }
}

void ChkCli::DopoControllo(int index) { CercaSeCambiato(index, 12); }

void ChkCli::InvioSuCampo(int campo)
{
    // Enter on a month box acts as a click on it.
    if (campo >= 13)
        ClickMese(campo);
}

void ChkCli::DblClick(QLineEdit *field)
{
    const int index = indiceCampo(field);
    // A double click on a criterion field runs RicercaCampo; on a month box it does nothing here.
    if (index >= 1 && index <= 12)
        RicercaCampo();
}

bool ChkCli::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 13; i <= kUltimoCampo; ++i)
            if (watched == Txt[size_t(i)] && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                const bool r = RicercaGriglia::eventFilter(watched, event);
                ClickMese(i);
                return r;
            }
    }
    return RicercaGriglia::eventFilter(watched, event);
}

void ChkCli::resizeEvent(QResizeEvent *event)
{
    RicercaGriglia::resizeEvent(event);
    // A minimized window is skipped, so the layout is never computed from a collapsed size.
    if (isMinimized())
        return;
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const int destra = width();
    // "&ETICHETTE" goes under "&USCITA", the export under it.
    const int b = DisponiComandi();
    // The criteria strip gets the width left after four button widths (b from DisponiComandi) less
    // 80 twips, but never less than its rows ask for.
    criteri_->setGeometry(0, 0, qMax(criteri_->sizeHint().width(), destra - 4 * b - pxChk(80, tx)),
                          criteri_->sizeHint().height());
    // The grid starts 60 twips under the criteria, and never above 1950 twips. At 15 twips per
    // pixel with criteria 150 pixels high, the top is max(130, 154) = 154.
    const int top = qMax(pxChk(1950, ty), criteri_->height() + pxChk(60, ty));
    AdattaGriglia(top);
}
