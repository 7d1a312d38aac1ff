/*
 * A product search window. The user types the beginning of a code or part of a description, and
 * each keystroke rebuilds the WHERE clause in ComponiFiltro, after which EseguiRicerca reloads the
 * grid from a snapshot in the chosen order. The buttons hand the chosen code back in
 * glCodiceScelto and glDescrizioneScelta, or open the product card or the bulk editor. Carica
 * opens the shared recordset glRsProdotti, which is used for field lengths and for CercaProdotto's
 * seek; closeEvent or the destructor closes it. m_quieto silences the handlers while the code sets
 * boxes itself, and m_puntatore and m_griglia record mouse use and grid focus so that an empty box
 * swaps only when left by keyboard.
 */
#include "products/RicProd.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/LayoutGriglie.h"
#include "data/ModuloStampa.h"
#include "data/SubRecord.h"
#include "output/EsportaCsv.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/AggProd.h"
#include "products/GesProd.h"
#include "products/ModelloLetto.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid's columns and the field each is bound to; the sort column refers to this order.
struct ColonnaProdotti {
    // A null caption takes the grid header from titoloColonna.
    const char *titolo;
    const char *campo;
    // Whether the cell can be typed into once F5 has turned on editing.
    bool modificabile;
};
// The indices matter: 16 (Colore) colours the row, 3 and 4 are shown as short labels, 11 and 14
// are computed totals with no sort, and ClickIntestazione accepts 0 to 20.
const ColonnaProdotti kColonne[21] = {
    {"CODICE", "Codice", false},        {"DESCRIZIONE", "Descrizione", true},
    {"CATEGORIA", "Categoria", true},   {"Ind Pr", "NoIndici", false},
    {"Ind Ct", "Tipo", false},          {"Gr 1", "Gruppo", true},
    {"Gr 2", "Gruppo2", true},          {"MON", "Moneta", true},
    {"BC", "BuoniCattivi", true},       {"Gest. %", "Perc1", true},
    {"Prom. %", "Perc2", true},         {"Tot. %", "YPercTot", false},
    {"Varie  %", "Perc3", true},        {"Prom. %", "Perc4", true},
    {"Tot. %", "ZpercTot", false},      {"Spese %", "PercSpese", true},
    {"Colore", "Colore", false},        {"Descrizione Ufficiale", "DescrDitta", true},
    {"Macro Categoria", "CategMacro", true}, {"Categoria AssoGestioni", "CategAssoGest", true},
    {nullptr, "CodiceWKD", true},
};

// A search box's or a caller's text without its trailing blanks.
QString TestoRicercaProdotto(QString s)
{
    // Only trailing blanks go: "  AB  " becomes "  AB".
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

std::vector<ModelloLetto::Colonna> colonneProdotti()
{
    std::vector<ModelloLetto::Colonna> v;
    for (const ColonnaProdotti &c : kColonne)
        v.push_back({c.titolo, c.campo});
    return v;
}

// Fields stored as numbers when edited: BuoniCattivi and every field starting with "Perc",
// PercSpese included.
bool numerico(const QString &campo)
{
    return campo == QLatin1String("BuoniCattivi") || campo.startsWith(QLatin1String("Perc"));
}

// The totals are computed per row: with Perc1 10 and Perc2 50, YPercTot is 10 * 50 / 100 = 5.
// DISTINCT folds the repeated rows that the mandate and movement joins give a product.
const QString kColonneQuery = QStringLiteral(
    "SELECT DISTINCT TabProdotti.Codice, TabProdotti.Descrizione, TabProdotti.Categoria, TabProdotti.Gruppo, "
    "TabProdotti.Gruppo2, TabProdotti.Moneta, TabProdotti.BuoniCattivi, TabProdotti.NoIndici, TabProdotti.Perc1, "
    "TabProdotti.Perc2, TabProdotti.Perc1 * TabProdotti.Perc2 / 100 AS YPercTot, TabProdotti.Perc3, TabProdotti.Perc4, "
    "TabProdotti.Perc3 * TabProdotti.Perc4 / 100 AS ZPercTot, TabProdotti.PercSpese, TabCategorie.Colore, "
    "TabCategorie.Tipo, TabProdotti.DescrDitta, TabProdotti.CategMacro, TabProdotti.CategAssoGest, TabProdotti.CodiceWKD");

} // namespace

// ---- The listed rows, read whole from the query's snapshot.
class ModelloProdotti : public ModelloLetto {
public:
    explicit ModelloProdotti(QObject *parent) : ModelloLetto(colonneProdotti(), parent) {}

    // Switched by AttivaModifica; while false, no cell is editable.
    bool modifica = false;

    // The last column carries the network's own code name.
    QString titoloColonna(int) const override { return glCodiceRete; }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (modifica && kColonne[i.column()].modificabile)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return {};
        const QVariant &v = valore(i.row(), i.column());
        if (role == Qt::ForegroundRole) {
            bool ok = false;
            // Column 16 holds the category's colour as an RGB integer; a null or unreadable value
            // keeps the view's own text colour.
            const qint64 colore = valore(i.row(), 16).toLongLong(&ok);
            if (ok && !valore(i.row(), 16).isNull())
                return ColoreDaRgb(colore);
            return {};
        }
        if (role == Qt::EditRole)
            return v.isNull() ? QVariant() : QVariant(TestoDiValore(v));
        if (role != Qt::DisplayRole)
            return {};
        switch (i.column()) {
        case 3: {
            const int n = v.toInt();
            // NoIndici: null or 0 shows a blank, 1 "Sv", 2 "Ch", and any other value as stored.
            return v.isNull() || n == 0 ? QStringLiteral(" ") : n == 1 ? QStringLiteral("Sv") : n == 2 ? QStringLiteral("Ch") : v;
        }
        case 4: return v.toString() == QLatin1String("S") ? QStringLiteral("Sv") : QStringLiteral(" ");
        case 11:
        // The computed totals are shown with three decimals.
        case 14: return v.isNull() ? QString() : FormattaNumero(v.toDouble(), 3);
        default: return v.isNull() ? QString() : TestoDiValore(v);
        }
    }
    bool setData(const QModelIndex &i, const QVariant &scritto, int role) override
    {
        if (!i.isValid() || role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable))
            return false;
        const QString campo = QString::fromLatin1(kColonne[i.column()].campo);
        QVariant nuovo = scritto.toString();
        if (numerico(campo))
            nuovo = NumeroDaTesto(scritto.toString()).value_or(0);
        try {
            // The field name comes from the fixed column table, never from the user.
            glDbOperativo->Execute(QStringLiteral("UPDATE TabProdotti SET %1 = ? WHERE Codice = ?").arg(campo),
                                   {nuovo, valore(i.row(), 0)});
        } catch (const dao::Error &e) {
            // Shown once the grid's commit has returned.
            DopoIlCommit(this, [descrizione = e.Description()] {
                MsgBox(descrizione + QStringLiteral("\nErrore in scrittura: operazione impossibile"), vb::Critical,
                       kNomeEseguibile + QStringLiteral(" -ERRORE"));
            });
            return false;
        }
        // Only this cached cell changes; the computed totals follow on the next search.
        righe_[size_t(i.row())][size_t(i.column())] = nuovo;
        emit dataChanged(i, i);
        return true;
    }
};

RicProd::RicProd(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("RicProd"));
    setWindowTitle(QStringLiteral("GESTIONE PRODOTTI"));
    creaControlli();
}

// Closes the product recordset if this window opened it and closeEvent has not already closed it.
RicProd::~RicProd() { ChiudiMerci(); }

void RicProd::creaControlli()
{
    auto *banda = new QHBoxLayout;
    QFont fisso(QStringLiteral("Monospace"));
    fisso.setStyleHint(QFont::TypeWriter);
    Lcod = new QLabel(QStringLiteral("Codice"));
    CodTab = new QLineEdit;
    CodTab->setFont(fisso);
    Ldesc = new QLabel(QStringLiteral("Descr."));
    DescTab = new QLineEdit;
    DescTab->setFont(fisso);
    Check1 = new QCheckBox(QStringLiteral("Gestione"));
    chkClose = new QCheckBox(QStringLiteral("  Chiusi"));
    chkClose->setToolTip(QStringLiteral("Anche i prodotti Chiusi"));
    chkSvinc = new QCheckBox(QStringLiteral(" Svincol."));
    chkSvinc->setToolTip(QStringLiteral("Anche gli Svincolati dagli Indici"));
    chkMovim = new QCheckBox(QStringLiteral("  Movim."));
    chkMovim->setToolTip(QStringLiteral("Solo se movimentati"));
    frmDitta = new QGroupBox;
    auto *ditta = new QHBoxLayout(frmDitta);
    chkDitta[0] = new QCheckBox(QStringLiteral("Seriivan"));
    chkDitta[1] = new QCheckBox(QStringLiteral("Orvent"));
    cmdDitta = new QPushButton(QStringLiteral("&Cambia"));
    ditta->addWidget(chkDitta[0]);
    ditta->addWidget(chkDitta[1]);
    ditta->addWidget(cmdDitta);
    for (QWidget *w : std::initializer_list<QWidget *>{Lcod, CodTab, Ldesc, DescTab, Check1, chkClose, chkSvinc, chkMovim, frmDitta})
        banda->addWidget(w);
    // Button indices used by Bottone: 0 confirm, 1 insert or manage, 2 exit, 3 the bulk editor.
    const char *testi[4] = {"&CONFERMA", "&INSERISCI", "&USCITA", "&MODIFICA"};
    for (int i = 0; i < 4; ++i) {
        cmdRt[size_t(i)] = new QPushButton(QString::fromLatin1(testi[i]));
        // The band keeps room for a button shown later, or the filters are squeezed over each other.
        QSizePolicy posto = cmdRt[size_t(i)]->sizePolicy();
        posto.setRetainSizeWhenHidden(true);
        cmdRt[size_t(i)]->setSizePolicy(posto);
        banda->addWidget(cmdRt[size_t(i)]);
    }
    cmdExcel = new QPushButton(QStringLiteral("CSV"));
    cmdExcel->setToolTip(QStringLiteral("Esporta"));
    banda->addWidget(cmdExcel);

    TDBGrid2 = new QTableView;
    m_modello = new ModelloProdotti(this);
    ImpostaGrigliaElenco(TDBGrid2, m_modello);
    TDBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QPalette p = TDBGrid2->palette();
    // The grid's base takes the button colour while read-only; AttivaModifica switches it to pink
    // while editing.
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    TDBGrid2->setPalette(p);

    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(banda);
    tutto->addWidget(TDBGrid2);

    addField(CodTab);
    addField(DescTab);
    for (QCheckBox *c : {Check1, chkClose, chkSvinc, chkMovim, chkDitta[0], chkDitta[1]})
        addControl(c);
    addControl(TDBGrid2);
    for (int i = 0; i < 4; ++i)
        addButton(cmdRt[size_t(i)], i == 2);
    addButton(cmdDitta);
    addButton(cmdExcel);
    // The grid filter catches F5, Enter and mouse releases; the header filter turns clicks into
    // sorting.
    TDBGrid2->installEventFilter(this);
    TDBGrid2->horizontalHeader()->viewport()->installEventFilter(this);

    connect(chkClose, &QCheckBox::clicked, this, [this] { ClickFiltro(); });
    connect(chkSvinc, &QCheckBox::clicked, this, [this] { ClickFiltro(); });
    connect(chkMovim, &QCheckBox::clicked, this, [this] { ClickFiltro(); });
    connect(Check1, &QCheckBox::clicked, this, [this] {
        if (m_quieto)
            return;
        // Manage mode is taken straight from the check, unless the window is setting it itself.
        m_gestione = Check1->isChecked() ? 1 : 0;
        ImpostaPulsanti();
    });
    connect(chkDitta[0], &QCheckBox::clicked, this, [this] { ClickDitta(0); });
    connect(chkDitta[1], &QCheckBox::clicked, this, [this] { ClickDitta(1); });
    connect(TDBGrid2, &QTableView::doubleClicked, this, [this] { DoppioClickGriglia(); });
    // The minimum size is given in twips, converted to pixels.
    setMinimumSize(int(11500 / TwipsPerPixelX()), int(5300 / TwipsPerPixelY()));
}

void RicProd::setPlModo(int modo)
{
    // Only the low byte is kept. Modes 0 and 1 are also the manage flag, and 2 and 3 give 0 and 1:
    // a modo of 3 gives m_modo 3 and m_gestione 1.
    m_modo = modo & 0xFF;
    m_gestione = m_modo > 1 ? m_modo - 2 : m_modo;
}

void RicProd::setPlSqlRic(const QString &testo)
{
    // A caller passes its field's text as it stands: an empty field's placeholder blank, or the
    // blanks after a code, would search for codes beginning with blanks and list nothing.
    if (m_modo < 2) {
        m_codiceIniziale = TestoRicercaProdotto(testo);
        m_descrizioneIniziale.clear();
    } else {
        m_descrizioneIniziale = TestoRicercaProdotto(testo);
        m_codiceIniziale.clear();
    }
}

// ---- Load, show, unload.

void RicProd::Mostra(QWidget *owner)
{
    // Carica runs before the modal loop; with no owner given, the window is shown over
    // glFormChiamante.
    Carica();
    EseguiModale(this, owner ? owner : glFormChiamante.data());
}

void RicProd::Carica()
{
    // m_caricata makes closeEvent save and close only once per load.
    m_caricata = true;
    m_chiusoDaBottone = false;
    m_apertoProdotti = GesProd::ApriArchivioProdotti(glRsProdotti);
    // When the product archive cannot be opened, none of the setup below runs.
    if (!m_apertoProdotti)
        return;
    // Silences ClickDitta, Change and the box focus handlers while the controls are set from code.
    m_quieto = true;
    RipristinaPosizioneForm(this, false, 0, 0);
    // Each load starts sorted by code, ascending.
    m_colonnaOrdine = 0;
    m_direzione = 1;
    m_puntatore = false;
    Check1->setChecked(m_gestione == 1);
    Check1->setVisible(m_gestione == 1);
    chkClose->setChecked(m_ancheClose > 0);
    chkSvinc->setChecked(false);
    m_griglia = false;
    cmdRt[0]->setText(QStringLiteral("&CONFERMA"));
    cmdRt[2]->setText(QStringLiteral("&USCITA"));
    // The company checks follow the active company, but the network check below overrides the
    // second one.
    chkDitta[1]->setChecked(glSocAttiva == QLatin1String("_OR"));
    chkDitta[0]->setChecked(glSocAttiva != QLatin1String("_OR"));
    CaricaLayoutTDBGrid(TDBGrid2, QStringLiteral("RicProd"));
    const int lCodice = glRsProdotti->Fields(QStringLiteral("Codice")).Size();
    ImpostaLimiteDigitazione(CodTab, lCodice);
    // The box is as wide as one character more than the field, at 120 twips a character: a field
    // of 10 gives 1320 twips, which is 88 pixels at 15 twips per pixel.
    CodTab->setFixedWidth(int((lCodice + 1) * 120 / TwipsPerPixelX()));
    // The description box accepts at most 60 characters, fewer if the field is shorter.
    ImpostaLimiteDigitazione(DescTab, std::min(glRsProdotti->Fields(QStringLiteral("Descrizione")).Size(), 60));
    // The results are cleared first, so a window closed without a choice hands back nothing.
    glEsito = 0;
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    if (glCodiceRete == QLatin1String("ORV")) {
        frmDitta->show();
        chkDitta[1]->setChecked(true);
        chkMovim->setChecked(false);
    } else {
        frmDitta->hide();
        chkDitta[1]->setChecked(false);
        chkMovim->setChecked(true);
    }
    // Confirm and insert stay hidden until ImpostaPulsanti sees the first result.
    cmdRt[0]->hide();
    cmdRt[1]->hide();
    cmdDitta->hide();
    cmdRt[2]->show();
    // A preset description means a description search: only that box and its label are shown.
    const bool perCodice = m_descrizioneIniziale.isEmpty();
    CodTab->setText(m_codiceIniziale);
    DescTab->setText(m_descrizioneIniziale);
    CodTab->setVisible(perCodice);
    Lcod->setVisible(perCodice);
    DescTab->setVisible(!perCodice);
    Ldesc->setVisible(!perCodice);
    (perCodice ? CodTab : DescTab)->setFocus();
    // Never narrower than the band of filters and buttons, which the code box has just widened.
    layout()->activate();
    setMinimumWidth(qMax(minimumWidth(), layout()->minimumSize().width()));
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
    m_quieto = false;
}

void RicProd::ChiudiMerci()
{
    // The recordset is closed only if this window opened it; a close error is ignored and the
    // pointer is dropped anyway.
    if (m_apertoProdotti && glRsProdotti) {
        try {
            glRsProdotti->Close();
        } catch (const dao::Error &) {
        }
        glRsProdotti.reset();
    }
    m_apertoProdotti = false;
}

void RicProd::Chiudi()
{
    // Tells closeEvent that the results were set by a button and must be kept.
    m_chiusoDaBottone = true;
    close();
}

void RicProd::closeEvent(QCloseEvent *event)
{
    if (!m_chiusoDaBottone) {
        // Closed from the title bar: nothing is handed back.
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
    }
    // Cleared first, so a second close event neither saves nor closes again.
    if (m_caricata) {
        m_caricata = false;
        ChiudiMerci();
        SalvaPosizioneForm(this);
        SalvaLayoutTDBGrid(TDBGrid2, QStringLiteral("RicProd"));
    }
    FormBase::closeEvent(event);
}

void RicProd::resizeEvent(QResizeEvent *event) { FormBase::resizeEvent(event); }

// ---- Filter and query.

void RicProd::ComponiFiltro()
{
    // With both companies checked, the second one's table, Movimenti_OR, is the one joined.
    QString movimenti;
    if (chkDitta[0]->isChecked())
        movimenti = QStringLiteral("Movimenti");
    if (chkDitta[1]->isChecked())
        movimenti = QStringLiteral("Movimenti_OR");
    QString da = QStringLiteral(" FROM TabProdotti INNER JOIN TabCategorie ON TabProdotti.Categoria = TabCategorie.Codice");
    // The joins keep only products with a mandate that has movements, and they apply only when
    // "Movim." is checked.
    if (!movimenti.isEmpty() && chkMovim->isChecked())
        da += QStringLiteral(" INNER JOIN Mandati ON TabProdotti.Codice = Mandati.ManProdotto INNER JOIN %1 ON Mandati.ManMandato = %1.MovMandato")
                  .arg(movimenti);
    QStringList condizioni;
    m_parametri.clear();
    // A code search matches the beginning, "AB" becoming "AB%"; a description search matches
    // anywhere, "%AB%". ModelloLike prepares the text for LIKE with backslash as the escape.
    if (m_tipo == 1) {
        condizioni << QStringLiteral("TabProdotti.Codice LIKE ? ESCAPE '\\'");
        m_parametri << ModelloLike(m_testo, false) + QLatin1Char('%');
    } else if (m_tipo == 2) {
        condizioni << QStringLiteral("TabProdotti.Descrizione LIKE ? ESCAPE '\\'");
        m_parametri << QLatin1Char('%') + ModelloLike(m_testo, false) + QLatin1Char('%');
    }
    const bool chiusi = chkClose->isChecked(), svinc = chkSvinc->isChecked();
    // Closed and unlinked: NoIndici > 0; closed only: = 2; unlinked only: = 1; neither: = 0.
    condizioni << (chiusi ? (svinc ? QStringLiteral("TabProdotti.NoIndici > 0") : QStringLiteral("TabProdotti.NoIndici = 2"))
                          : (svinc ? QStringLiteral("TabProdotti.NoIndici = 1") : QStringLiteral("TabProdotti.NoIndici = 0")));
    // Only for ORV: the second company alone keeps Finanziaria 'A', the first alone excludes it,
    // and both together add nothing.
    if (glCodiceRete == QLatin1String("ORV")) {
        if (chkDitta[1]->isChecked() && !chkDitta[0]->isChecked())
            condizioni << QStringLiteral("TabProdotti.Finanziaria = 'A'");
        else if (chkDitta[0]->isChecked() && !chkDitta[1]->isChecked())
            condizioni << QStringLiteral("TabProdotti.Finanziaria <> 'A'");
    }
    // Kept apart from the order so that a header click can re-sort without rebuilding the filter,
    // and so that the bulk editor can take it.
    m_daWhere = da + QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "));
    EseguiRicerca();
    ImpostaPulsanti();
}

void RicProd::EseguiRicerca()
{
    const QString campo = QString::fromLatin1(kColonne[m_colonnaOrdine].campo);
    // The computed totals cannot be sorted: the order stays, the filter still applies.
    if (campo != QLatin1String("YPercTot") && campo != QLatin1String("ZpercTot")) {
        // Colore and Tipo come from TabCategorie; every other column comes from TabProdotti.
        const QString tabella = campo == QLatin1String("Colore") || campo == QLatin1String("Tipo") ? QStringLiteral("TabCategorie.")
                                                                                                   : QStringLiteral("TabProdotti.");
        // A left click on column 1 gives " ORDER BY TabProdotti.Descrizione ASC".
        m_orderBy = QStringLiteral(" ORDER BY ") + tabella + campo + (m_direzione == 1 ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    // Before the first filter has been built, a header click only changes the stored order.
    if (m_daWhere.isEmpty())
        return;
    try {
        m_modello->carica(glDbOperativo->OpenRecordset(kColonneQuery + m_daWhere + m_orderBy, dao::dbOpenSnapshot, m_parametri));
    } catch (const dao::Error &e) {
        // After a failed query the list is empty and the count below is 0.
        m_modello->carica(nullptr);
        MsgBox(QStringLiteral("ERRORE NELLA RICERCA DEI PRODOTTI\n") + e.Description(), vb::OKOnly + vb::Exclamation,
               kNomeEseguibile + QStringLiteral(" -ERRORE"));
    }
    // The row count drives which buttons ImpostaPulsanti shows.
    m_righe = m_modello->rowCount();
    if (m_righe > 0)
        TDBGrid2->selectRow(0);
    setWindowTitle(QStringLiteral("GESTIONE PRODOTTI:     totale = ") + RiempiSpazi(m_righe, 5));
}

void RicProd::ImpostaPulsanti()
{
    // The box on screen decides the kind of search and which text counts as typed.
    int tipo = m_tipo;
    QString testo;
    if (CodTab->isVisible() || !CodTab->isHidden()) {
        tipo = 1;
        testo = TestoRicercaProdotto(CodTab->text());
    }
    if (!DescTab->isHidden()) {
        tipo = 2;
        testo = TestoRicercaProdotto(DescTab->text());
    }
    // No rows with a code typed offers INSERISCI; one row with text offers GESTISCI, plus CONFERMA
    // unless in manage mode; more rows offer neither, so the user narrows the search or
    // double-clicks a row.
    if (m_righe == 0) {
        cmdRt[0]->hide();
        if (!testo.isEmpty() && tipo != 2) {
            cmdRt[1]->setText(QStringLiteral("&INSERISCI"));
            cmdRt[1]->show();
        } else {
            cmdRt[1]->hide();
        }
    } else if (m_righe == 1) {
        if (testo.isEmpty()) {
            cmdRt[0]->hide();
            cmdRt[1]->hide();
        } else {
            cmdRt[0]->setText(QStringLiteral("&CONFERMA"));
            cmdRt[1]->setText(QStringLiteral("&GESTISCI"));
            cmdRt[0]->setVisible(!Check1->isChecked());
            cmdRt[1]->show();
        }
    } else {
        cmdRt[0]->hide();
        cmdRt[1]->hide();
    }
}

int RicProd::righe() const { return m_righe; }

void RicProd::ClickIntestazione(int colonna, int pulsante)
{
    // A click outside the columns gives -1 and is ignored.
    if (colonna < 0 || colonna >= 21)
        return;
    // 1 means ascending (left button), 2 descending (right button).
    m_direzione = pulsante;
    m_colonnaOrdine = colonna;
    EseguiRicerca();
}

// ---- Boxes and buttons.

void RicProd::ClickFiltro()
{
    if (!m_quieto)
        ComponiFiltro();
}

void RicProd::ClickDitta(int i)
{
    // A click that arrives while quiet only clears the flag and changes nothing.
    if (m_quieto) {
        m_quieto = false;
        return;
    }
    // The last checked company cannot be unchecked: the clicked one is checked again.
    if (!chkDitta[0]->isChecked() && !chkDitta[1]->isChecked()) {
        chkDitta[size_t(i)]->setChecked(true);
        return;
    }
    // Cambia is offered only while exactly one company is checked.
    cmdDitta->setVisible(chkDitta[0]->isChecked() != chkDitta[1]->isChecked());
    ComponiFiltro();
}

void RicProd::Cambia()
{
    // The two checks swap, so a search for one company becomes a search for the other, and then
    // the filter is rebuilt.
    const bool base = chkDitta[0]->isChecked();
    chkDitta[1]->setChecked(base);
    chkDitta[0]->setChecked(!base);
    ClickDitta(base ? 0 : 1);
}

void RicProd::CercaProdotto(const QString &Codice)
{
    // Both results stay empty when there is no exact match or the seek fails.
    glCodiceTrovato.clear();
    glDescrizioneTrovata.clear();
    if (!glRsProdotti)
        return;
    try {
        glRsProdotti->Seek(QStringLiteral("="), Codice);
        if (!glRsProdotti->NoMatch()) {
            glCodiceTrovato = glRsProdotti->Fields(QStringLiteral("Codice")).Value().toString();
            glDescrizioneTrovata = ValoreTesto(glRsProdotti->Fields(QStringLiteral("Descrizione")).Value(), QString());
        }
    } catch (const dao::Error &) {
    }
}

void RicProd::Bottone(int i)
{
    if (i == 3) {
        m_puntatore = true;
        // The editor gets the selection's filter, values and order apart: a header click there
        // replaces the order only.
        if (AggProd::Esegui(this, m_daWhere, m_parametri, m_orderBy))
            ComponiFiltro();
        m_quieto = false;
        return;
    }
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    // The exit button hands back only the text of the code box.
    if (!CodTab->isHidden())
        glCodiceScelto = TestoRicercaProdotto(CodTab->text());
    if (i == 2) {
        m_puntatore = true;
        Chiudi();
        return;
    }
    const QModelIndex corrente = TDBGrid2->currentIndex();
    // The current grid row's code comes first, then the typed code; the seek then replaces it with
    // the stored code and takes its description.
    glCodiceScelto = corrente.isValid() ? m_modello->valore(corrente.row(), 0).toString() : QString();
    if (glCodiceScelto.trimmed().isEmpty())
        glCodiceScelto = CodTab->text().trimmed();
    CercaProdotto(glCodiceScelto);
    if (!glCodiceTrovato.isEmpty())
        glCodiceScelto = glCodiceTrovato;
    if (glCodiceScelto.trimmed().isEmpty())
        glCodiceScelto = CodTab->text().trimmed();
    glDescrizioneScelta = glDescrizioneTrovata;
    // Confirm, or any button outside manage mode, closes the window with the choice; otherwise the
    // product card opens and the list is searched again on return.
    if (i == 0 || m_gestione == 0) {
        m_puntatore = true;
        Chiudi();
        return;
    }
    GestioneProdotto(this, glCodiceScelto);
    m_quieto = false;
    CodTab->setText(m_testo);
    DescTab->setText(m_testo);
    QLineEdit *visibile = CodTab->isHidden() ? DescTab : CodTab;
    visibile->setFocus();
    ComponiFiltro();
}

void RicProd::DoppioClickGriglia()
{
    // Keeps the code box's change from starting a search before Bottone runs.
    m_quieto = true;
    const QModelIndex corrente = TDBGrid2->currentIndex();
    if (corrente.isValid())
        CodTab->setText(m_modello->valore(corrente.row(), 0).toString().trimmed());
    // 9 matches none of the special buttons, so it closes with the row outside manage mode and
    // otherwise opens the product card.
    Bottone(9);
}

void RicProd::Esporta()
{
    if (!m_modello->recordset() || m_modello->rowCount() == 0) {
        MsgBox(QStringLiteral("NESSUN DATO DA ESPORTARE"));
        return;
    }
    // Exports from the recordset the model kept, which carica left on its first row.
    EsportaGrigliaDati(TDBGrid2, *m_modello->recordset(), QStringLiteral("Prodotti"), -1);
}

void RicProd::AttivaModifica()
{
    m_modifica = !m_modifica;
    m_modello->modifica = m_modifica;
    // Editing selects single cells and opens the editor on any trigger; leaving it goes back to
    // whole rows and read-only.
    TDBGrid2->setSelectionBehavior(m_modifica ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    TDBGrid2->setEditTriggers(m_modifica ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    QPalette p = TDBGrid2->palette();
    p.setColor(QPalette::Base, m_modifica ? QColor(255, 176, 176) : palette().color(QPalette::Button));
    TDBGrid2->setPalette(p);
}

void RicProd::Click(QAbstractButton *button)
{
    for (int i = 0; i < 4; ++i)
        if (button == cmdRt[size_t(i)]) {
            Bottone(i);
            return;
        }
    if (button == cmdDitta)
        Cambia();
    else if (button == cmdExcel)
        Esporta();
}

// ---- Focus and keys.

void RicProd::GotFocus(QWidget *control, bool skipped)
{
    if (control == CodTab || control == DescTab) {
        m_griglia = false;
        // A focus that arrives while quiet only clears the flag, so a focus moved by code starts
        // no search.
        if (m_quieto) {
            m_quieto = false;
            return;
        }
        const bool codice = control == CodTab;
        Lcod->setVisible(codice);
        Ldesc->setVisible(!codice);
        (codice ? DescTab : CodTab)->hide();
        m_puntatore = false;
        EvidenziaCampo(static_cast<QLineEdit *>(control));
        m_testo = static_cast<QLineEdit *>(control)->text();
        m_tipo = codice ? 1 : 2;
        ComponiFiltro();
        return;
    }
    if (control == chkClose || control == chkSvinc || control == chkMovim)
        m_puntatore = true;
    if (control == TDBGrid2) {
        // An empty grid sends the focus back to the search box on screen.
        if (m_righe == 0)
            (CodTab->isHidden() ? DescTab : CodTab)->setFocus();
        else
            m_griglia = true;
    }
}

void RicProd::LostFocus(QWidget *control, bool skipped)
{
    if (control == TDBGrid2) {
        m_griglia = false;
        return;
    }
    // Only when an empty box is left by keyboard, and not into the grid: the other box is shown,
    // emptied quietly and focused, so tabbing out of an empty code box moves to a description
    // search.
    if ((control != CodTab && control != DescTab) || m_puntatore || m_griglia)
        return;
    auto *box = static_cast<QLineEdit *>(control);
    if (!box->text().trimmed().isEmpty())
        return;
    QLineEdit *altro = box == CodTab ? DescTab : CodTab;
    altro->show();
    m_quieto = true;
    altro->clear();
    m_quieto = false;
    altro->setFocus();
}

void RicProd::Change(QLineEdit *field)
{
    // Each keystroke in either box searches again, unless the code itself is setting the text.
    if (m_quieto || (field != CodTab && field != DescTab))
        return;
    m_testo = field->text();
    ComponiFiltro();
}

void RicProd::KeyPress(QWidget *control, int &keyAscii)
{
    // Enter is dropped here, since KeyDown handles it; every other key is turned into a capital.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    MaiuscoloTasto(keyAscii);
}

void RicProd::KeyDown(int &keyCode, int shift)
{
    // In the grid, Return chooses the row; in a box, it moves on to the next control.
    if (keyCode == vbKey::Return) {
        keyCode = 0;
        if (m_griglia)
            DoppioClickGriglia();
        else
            sendTab();
        return;
    }
    if (keyCode == vbKey::F9) {
        keyCode = 0;
        GesProd::RiparaNulli(QStringLiteral("R"));
    }
}

bool RicProd::eventFilter(QObject *watched, QEvent *event)
{
    // Header releases are consumed so that Qt does not act on them; the left button sorts
    // ascending and the right button descending.
    if (watched == TDBGrid2->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(event);
        m_griglia = true;
        const int colonna = TDBGrid2->horizontalHeader()->logicalIndexAt(m->position().toPoint());
        if (m->button() == Qt::LeftButton || m->button() == Qt::RightButton)
            ClickIntestazione(colonna, m->button() == Qt::LeftButton ? 1 : 2);
        return true;
    }
    if (watched == TDBGrid2 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F5) {
            AttivaModifica();
            return true;
        }
        // While editing, Enter goes to the cell editor rather than choosing the row.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !m_modifica) {
            DoppioClickGriglia();
            return true;
        }
    }
    if (watched == TDBGrid2 && event->type() == QEvent::MouseButtonRelease)
        m_griglia = true;
    // A press on any button counts as mouse use, so LostFocus does not swap the boxes.
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QAbstractButton *>(watched))
        m_puntatore = true;
    return FormBase::eventFilter(watched, event);
}
