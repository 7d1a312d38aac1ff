// The exchange-rate window: its controls, opening, loads and display, and its buttons.
#include "products/GesCambi.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/Clock.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/AggNazioni.h"
#include "products/ModelloCambi.h"
#include "products/VValute.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Rates are held in the array and shown as text with six decimals.
QString FormatoCambio(double v) { return FormattaNumero(v, 6); }

// The rate cell's editor: at most 11 characters, selected whole, typed keys through the decimal
// filter.
class DelegatoCambio : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The filter is installed on the delegate itself so its eventFilter sees the editor's keys;
    // the const_cast is needed only because createEditor is const.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *e = new QLineEdit(parent);
        ImpostaLimiteDigitazione(e, 11);
        e->setFrame(false);
        e->installEventFilter(const_cast<DelegatoCambio *>(this));
        Q_UNUSED(option);
        Q_UNUSED(index);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        e->setText(index.data(Qt::EditRole).toString());
        // Twenty is past the 11-character limit, so the whole text is selected and the first typed
        // key replaces it.
        e->setSelection(0, 20);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

protected:
    // Single-character keys other than Return, Enter, Tab and Esc pass through SoloNumeroDecimale.
    // A key it turns to 0 is swallowed. A key it changes is swallowed, and the replacement is
    // inserted as far as the length limit allows. An unchanged key goes on to the editor through
    // the base filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            const QString t = ke->text();
            if (t.size() == 1 && ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter &&
                ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Escape) {
                int k = t[0].unicode();
                const int originale = k;
                SoloNumeroDecimale(k, static_cast<QLineEdit *>(watched));
                if (k == 0)
                    return true;
                if (k != originale) {
                    auto *e = static_cast<QLineEdit *>(watched);
                    e->insert(ParteCheCiSta(e, QString(QChar(k))));
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }
};

} // namespace

// A function-local static shared by every GesCambi window of the program; it starts empty, so the
// default windows are used until ImpostaFinestre replaces it.
GesCambi::Finestre &GesCambi::finestre()
{
    static GesCambi::Finestre f;
    return f;
}

// The date of a day/month/year text, when it is one.
std::optional<DataGiorno> GesCambi::DataDi(const QString &testo)
{
    // Exactly two slashes are required before parsing: "12/2020" gives nullopt at once, while
    // "31/12/2020" is handed to ValoreNumerico, whose ErroreRuntime also gives nullopt.
    if (testo.count(QLatin1Char('/')) != 2)
        return std::nullopt;
    try {
        return ValoreNumerico(testo).toDouble();
    } catch (const ErroreRuntime &) {
        return std::nullopt;
    }
}

GesCambi::GesCambi(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("GesCambi"));
    setWindowTitle(QStringLiteral("Gestione cambi"));
    creaControlli();
}

GesCambi::~GesCambi()
{
    // Closing here covers a window destroyed without done; ChiudiCambi can run twice because it
    // resets the recordset and clears the flag.
    ChiudiCambi();
}

void GesCambi::ImpostaFinestre(Finestre f)
{
    finestre() = std::move(f);
}

void GesCambi::creaControlli()
{
    auto *principale = new QVBoxLayout(this);
    auto *alto = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Valute del"), this);
    alto->addWidget(Label1);
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Slot 0 stays null so boxes 1 to 3 are day, month and year.
    Txt.assign(4, nullptr);
    const int lunghezze[4] = {0, 2, 2, 4};
    for (int i = 1; i <= 3; ++i) {
        Txt[size_t(i)] = new QLineEdit(this);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
        Txt[size_t(i)]->setFont(fisso);
        // Each box is its length plus two digits wide, so the year box is six digits wide.
        Txt[size_t(i)]->setFixedWidth(QFontMetrics(fisso).horizontalAdvance(QLatin1Char('0')) * (lunghezze[i] + 2));
        alto->addWidget(Txt[size_t(i)]);
    }
    cmdData = new QPushButton(QStringLiteral("..."), this);
    cmdData->setObjectName(QStringLiteral("cmdData"));
    alto->addWidget(cmdData);
    pctUpDw = new QWidget(this);
    auto *frecce = new QVBoxLayout(pctUpDw);
    frecce->setContentsMargins(0, 0, 0, 0);
    frecce->setSpacing(0);
    imgUp = new QToolButton(pctUpDw);
    imgUp->setArrowType(Qt::UpArrow);
    imgUp->setFocusPolicy(Qt::NoFocus);
    imgDown = new QToolButton(pctUpDw);
    imgDown->setArrowType(Qt::DownArrow);
    imgDown->setFocusPolicy(Qt::NoFocus);
    frecce->addWidget(imgUp);
    frecce->addWidget(imgDown);
    alto->addWidget(pctUpDw);
    alto->addStretch();
    principale->addLayout(alto);

    tdbgCambi = new QTableView(this);
    tdbgCambi->setObjectName(QStringLiteral("tdbgCambi"));
    m_modello = new ModelloCambi(this);
    tdbgCambi->setModel(m_modello);
    // kColonnaCambio counts from 1 and view columns from 0.
    tdbgCambi->setItemDelegateForColumn(kColonnaCambio - 1, new DelegatoCambio(tdbgCambi));
    // Only typing starts an edit, so a double click stays free for SceltaRiga.
    tdbgCambi->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    tdbgCambi->setSelectionMode(QAbstractItemView::SingleSelection);
    tdbgCambi->verticalHeader()->hide();
    // The window's own eventFilter watches the grid viewport; mouse tracking delivers moves even
    // with no button held.
    tdbgCambi->viewport()->installEventFilter(this);
    tdbgCambi->viewport()->setMouseTracking(true);
    connect(tdbgCambi, &QAbstractItemView::doubleClicked, this, [this] { SceltaRiga(); });
    principale->addWidget(tdbgCambi, 1);

    // A transparent dashed box over the grid viewport that lets mouse events through, so it never
    // takes the events the filter watches; it is hidden at the start and again by Carica.
    Label2 = new QLabel(tdbgCambi->viewport());
    Label2->setFrameShape(QFrame::Box);
    Label2->setStyleSheet(QStringLiteral("background: transparent; border: 2px dashed black;"));
    Label2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label2->hide();

    auto *basso = new QHBoxLayout;
    const char *testi[3] = {"&USCITA", "&CONFERMA", "&MONETE"};
    for (int i = 0; i < 3; ++i) {
        CmdRp[size_t(i)] = new QPushButton(QString::fromUtf8(testi[i]), this);
        CmdRp[size_t(i)]->setObjectName(QStringLiteral("CmdRp%1").arg(i));
        basso->addWidget(CmdRp[size_t(i)]);
    }
    CmdExp = new QPushButton(QStringLiteral("&ESPORTA"), this);
    CmdExp->setObjectName(QStringLiteral("CmdExp"));
    basso->addWidget(CmdExp);
    cmdExcel = new QPushButton(QStringLiteral("XLS"), this);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setToolTip(QStringLiteral("Esporta la griglia"));
    basso->addWidget(cmdExcel);
    principale->addLayout(basso);

    for (int i = 1; i <= 3; ++i)
        addField(Txt[size_t(i)]);
    addButton(cmdData);
    addControl(tdbgCambi);
    addButton(CmdRp[0], true);
    addButton(CmdRp[1]);
    addButton(CmdRp[2]);
    addButton(CmdExp);
    addButton(cmdExcel);
    // The arrows step the date by one day forward or back.
    connect(imgUp, &QToolButton::clicked, this, [this] { Giorno(1); });
    connect(imgDown, &QToolButton::clicked, this, [this] { Giorno(-1); });
}

// ---------------------------------------------------------------------------------------------
// Opening

QString GesCambi::RicercaValuta(QWidget *chiamante, DataGiorno Data, bool SolaLettura)
{
    // Cleared first, so a close without choosing returns "". glEsito is set only for read-only
    // use; Carica reads it and resets it.
    glCodiceScelto.clear();
    glModoCambi = 3;
    glDataCambio = Data;
    if (SolaLettura)
        glEsito = 1;
    Esegui(chiamante);
    return glCodiceScelto;
}

void GesCambi::Esegui(QWidget *owner)
{
    // The window lives on the stack and is destroyed when Esegui returns, which closes the rates
    // table.
    GesCambi finestra(owner);
    finestra.Carica();
    EseguiModale(&finestra, owner);
}

void GesCambi::Carica()
{
    FormCaricato(this);
    ApriCambi();
    // When the table stayed closed (the user cancelled the retry), the load stops here and
    // showEvent rejects the window.
    if (!m_apertoCambi)
        return;
    RipristinaPosizioneForm(this, true, 0, 0, QString());
    m_caricamento = true;
    // glEsito is reset just below, so the next opener gets editable rates unless it sets glEsito
    // again.
    m_solaLettura = glEsito > 0;
    CmdRp[1]->setVisible(!m_solaLettura);
    glEsito = 0;
    setSkipFlag(false);
    m_campoCorrente = 1;
    for (int i = 1; i <= 3; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    m_change = false;
    Label2->hide();
    // Row 0 is the unused slot and row 1 is a blank placeholder; CaricaMonete rebuilds the rows.
    m_righe.assign(2, {});
    for (int c = 1; c <= kColonneCambi; ++c)
        m_righe[1][size_t(c)] = QStringLiteral(" ");

    const QDate data = dao::dateFromDayNumber(glDataCambio);
    switch (glModoCambi) {
    // Mode 1 has a fixed date: the boxes are locked and the day arrows hidden. In mode 3 the date
    // shows but only mode 2 can edit it.
    case 1:
        setWindowTitle(QStringLiteral("Valute area EURO: Gestione rapporti rispetto un EURO"));
        Txt[1]->setText(QStringLiteral("01"));
        Txt[2]->setText(QStringLiteral("01"));
        Txt[3]->setText(QStringLiteral("1999"));
        for (int i = 1; i <= 3; ++i)
            Txt[size_t(i)]->setEnabled(false);
        pctUpDw->hide();
        break;
    case 2:
    case 3:
        setWindowTitle(glModoCambi == 2 ? QStringLiteral("Valute extraEURO: Gestione rapporti rispetto un EURO")
                                        : QStringLiteral("Ricerca valute generiche"));
        ImpostaCaselle(data);
        for (int i = 1; i <= 3; ++i)
            Txt[size_t(i)]->setEnabled(glModoCambi == 2);
        break;
    default:
        break;
    }
    // Currencies come first because CaricaCambi walks the rows CaricaMonete builds and reads the
    // date from the boxes filled above.
    CaricaMonete();
    CaricaCambi();
    m_caricamento = false;
}

void GesCambi::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    // The least size holds from the first show, not only after the user resizes.
    ImponiMinimo();
    // Deferred until the show has finished. A window whose table did not open closes itself.
    // Otherwise the grid takes focus, except in mode 2 where date entry comes first.
    QTimer::singleShot(0, this, [this] {
        if (!m_apertoCambi) {
            done(QDialog::Rejected);
            return;
        }
        if (glModoCambi != 2)
            tdbgCambi->setFocus(Qt::OtherFocusReason);
    });
}

void GesCambi::resizeEvent(QResizeEvent *event)
{
    FormBase::resizeEvent(event);
    // The minimum is not enforced while the window is minimized or hidden.
    if (isMinimized() || !isVisible())
        return;
    ImponiMinimo();
}

void GesCambi::ImponiMinimo()
{
    // One side per call, as the shared routine raises them.
    qint32 larghezza = 7900, altezza = 0;
    ImponiDimensioniMinime(this, larghezza, altezza);
    larghezza = 0;
    altezza = 4300;
    ImponiDimensioniMinime(this, larghezza, altezza);
}

void GesCambi::done(int result)
{
    // Any drag is ended and the table closed before the modal loop ends. The position is saved
    // only if the window was actually shown.
    FineTrascinamento();
    ChiudiCambi();
    if (isVisible())
        SalvaPosizioneForm(this, QString());
    FormBase::done(result);
}

// ---------------------------------------------------------------------------------------------
// The rates table

void GesCambi::ApriCambi()
{
    // Each attempt sets the flag and opens TabCambi. On a dao error the flag and recordset are
    // cleared and Retry/Cancel is offered; Retry loops and any other answer returns with the table
    // closed.
    for (;;) {
        m_apertoCambi = true;
        try {
            // With no operative database, errObjectInvalid is raised so the same message and retry
            // apply.
            m_rsCambi = glDbOperativo ? glDbOperativo->OpenRecordset(QStringLiteral("TabCambi"))
                                      : (dao::raise(dao::errObjectInvalid), RecordsetPtr());
            // The primary index is what CaricaCambi's Seek on code and date relies on.
            m_rsCambi->SetIndex(kPrimaria);
            return;
        } catch (const dao::Error &e) {
            m_apertoCambi = false;
            m_rsCambi.reset();
            glMessaggio = QStringLiteral("ERRORE IN APERTURA ARCHIVIO Cambi");
            glRisposta = MsgBox(e.Description(), vb::RetryCancel | vb::Exclamation, glMessaggio);
            if (glRisposta != vb::Retry)
                return;
        }
    }
}

void GesCambi::ChiudiCambi()
{
    // Errors while closing are ignored; the recordset and flag are cleared regardless.
    if (m_apertoCambi && m_rsCambi) {
        try {
            m_rsCambi->Close();
        } catch (const dao::Error &) {
        }
    }
    m_rsCambi.reset();
    m_apertoCambi = false;
}

// ---------------------------------------------------------------------------------------------
// Loads

int GesCambi::RigheCambi() const
{
    // Minus one for the unused slot 0.
    return int(m_righe.size()) - 1;
}

QVariant GesCambi::Cella(int riga, int colonna) const
{
    // Out-of-range cells give an invalid QVariant rather than failing.
    if (riga < 1 || riga > RigheCambi() || colonna < 1 || colonna > kColonneCambi)
        return {};
    return m_righe[size_t(riga)][size_t(colonna)];
}

QString GesCambi::TestoData() const
{
    // Trimmed parts are joined: "1", "3", "2024" give "1/3/2024". Blank boxes give "//", which
    // passes DataDi's slash count and is then parsed.
    return Txt[1]->text().trimmed() + QLatin1Char('/') + Txt[2]->text().trimmed() + QLatin1Char('/') +
           Txt[3]->text().trimmed();
}

void GesCambi::ImpostaCaselle(const QDate &data)
{
    Txt[1]->setText(GiornoDueCifre(data));
    Txt[2]->setText(MeseDueCifre(data));
    Txt[3]->setText(AnnoQuattroCifre(data));
}

void GesCambi::CaricaMonete()
{
    MouseAttesa();
    // Only the unused slot 0 is kept; if the query fails, the rows read so far remain.
    m_righe.assign(1, {});
    glNomeTabella = QStringLiteral("TabNazioni");
    glSql = QStringLiteral("SELECT * FROM TabNazioni WHERE GesCmb > 0");
    // Mode 1 adds TipoNaz 'S', mode 2 adds 'N', and mode 3 lists every currency kept for rates.
    if (glModoCambi == 1)
        glSql += QStringLiteral(" AND TipoNaz = 'S'");
    else if (glModoCambi == 2)
        glSql += QStringLiteral(" AND TipoNaz = 'N'");
    glSql += QStringLiteral(" ORDER BY GesCmb");
    try {
        glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot);
        while (!glRsAppoggio->Eof()) {
            std::array<QVariant, 7> r;
            r[1] = ValoreTesto(glRsAppoggio->Fields("Codice").Value(), QStringLiteral(" "));
            r[2] = ValoreTesto(glRsAppoggio->Fields("Descrizione").Value(), QStringLiteral(" "));
            // Rate placeholders until CaricaCambi fills them.
            r[3] = 0;
            r[4] = r[5] = r[6] = QStringLiteral(" ");
            m_righe.push_back(r);
            glRsAppoggio->MoveNext();
        }
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
        // The grid stays as far as it was filled.
    }
    // Released even after an error; it is closed only on success.
    glRsAppoggio.reset();
    m_modello->rilegge();
    MouseNormale();
}

void GesCambi::CaricaCambi()
{
    MouseAttesa();
    m_caricamento = true;
    // A date that does not parse becomes today, written back into the boxes.
    const auto data = DataDi(TestoData());
    if (data) {
        m_dataCambio = *data;
    } else {
        const QDate oggi = Clock::oggi();
        ImpostaCaselle(oggi);
        m_dataCambio = dao::dayNumber(oggi);
    }
    // With no open table the loop does not run, and the rows keep CaricaMonete's placeholders.
    for (int i = 1; i <= RigheCambi() && m_rsCambi; ++i) {
        auto &r = m_righe[size_t(i)];
        const QString codice = r[1].toString();
        bool trovato = false;
        try {
            // "<=" lands on the last key not above (code, date). The code check drops a landing on
            // another currency: if the code has no rate on or before the date, the row found
            // belongs to a different code and counts as not found.
            m_rsCambi->Seek(QStringLiteral("<="), codice, m_dataCambio);
            if (!m_rsCambi->NoMatch() && m_rsCambi->Fields("CmbMoneta").Value().toString() == codice) {
                const double valore = ValoreNumerico(m_rsCambi->Fields("CmbValore").Value()).toDouble();
                const double giorno = ValoreNumerico(m_rsCambi->Fields("CmbData").Value()).toDouble();
                r[3] = FormatoCambio(valore);
                // "N" marks a rate from an earlier day. Whole days are compared, so a rate from
                // day 45000 looked up at 45002 is flagged.
                r[4] = std::floor(giorno) == std::floor(m_dataCambio) ? QStringLiteral(" ") : QStringLiteral("N");
                r[5] = QStringLiteral(" ");
                // The loaded rate is kept as the base for the change percentage.
                r[6] = FormatoCambio(valore);
                trovato = true;
            }
        } catch (const dao::Error &) {
        }
        // Without a rate the loaded column is blank, so CellaModificata computes no change.
        if (!trovato) {
            r[3] = QStringLiteral("0");
            r[4] = QStringLiteral("N");
            r[5] = QStringLiteral(" ");
            r[6] = QStringLiteral(" ");
        }
    }
    QCoreApplication::processEvents();
    m_caricamento = false;
    m_modello->rilegge();
    MouseNormale();
}

// An empty or unreadable entry becomes "0". The change is measured against the loaded rate: loaded
// 1.1 and new 1.155 give (0.055 × 100) / 1.1 = 5.000. With a loaded rate that is blank or zero the
// change column is left as it was.
void GesCambi::CellaModificata(int riga)
{
    auto &r = m_righe[size_t(riga)];
    const QString testo = r[3].toString().trimmed();
    const auto nuovo = NumeroDaTesto(testo);
    if (testo.isEmpty() || !nuovo)
        r[3] = QStringLiteral("0");
    const auto caricato = NumeroDaTesto(r[6].toString().trimmed());
    if (caricato && *caricato != 0) {
        // The rate is read again because it may just have been reset to "0".
        const double n = NumeroDaTesto(r[3].toString().trimmed()).value_or(0);
        r[5] = FormattaFisso((n - *caricato) * 100 / *caricato, 3);
    }
    m_modello->ridisegna(riga);
}

// ---------------------------------------------------------------------------------------------
// Grid choice, buttons

void GesCambi::SceltaRiga()
{
    const QModelIndex i = tdbgCambi->currentIndex();
    if (!i.isValid())
        return;
    // View rows count from 0 and array rows from 1. A row with a blank code does nothing.
    glCodiceScelto = m_righe[size_t(i.row() + 1)][1].toString();
    if (glCodiceScelto.trimmed().isEmpty())
        return;
    if (glModoCambi == 2) {
        const GeometriaForm g = LeggiGeometria(this);
        // Mode 2 opens the rate history offset from this window, through the installed function or
        // VValute.
        if (finestre().storico)
            finestre().storico(this, glCodiceScelto, g.left + 1040, g.top + 1120);
        else
            VValute::Esegui(this, glCodiceScelto, g.left + 1040, g.top + 1120);
    } else if (glModoCambi == 3) {
        // Mode 3 has already stored the code in glCodiceScelto and closes accepted, setting the
        // skip flag as the exit button does.
        setSkipFlag(true);
        done(QDialog::Accepted);
    }
}

void GesCambi::Monete()
{
    if (finestre().nazioni)
        finestre().nazioni(this);
    else
        AggNazioni::Esegui(this);
    // The nations editor can change the currency list and order, so both loads run again.
    CaricaMonete();
    CaricaCambi();
}

void GesCambi::Click(QAbstractButton *button)
{
    // Exit closes rejected without saving; CONFERMA saves and keeps the window open.
    if (button == CmdRp[0]) {
        setSkipFlag(true);
        done(QDialog::Rejected);
    } else if (button == CmdRp[1]) {
        SalvaCambi();
    } else if (button == CmdRp[2]) {
        Monete();
    } else if (button == CmdExp) {
        EsportaCambi();
    } else if (button == cmdExcel) {
        EsportaGrigliaCambi();
    } else if (button == cmdData) {
        Calendario();
    }
}
