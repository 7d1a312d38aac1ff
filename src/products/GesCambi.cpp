#include "products/GesCambi.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ListeFisse.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "dialogs/Datario.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/AggNazioni.h"
#include "products/VValute.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kColonneCambi = 6;
constexpr int kColonnaCambio = 3;

GesCambi::Finestre &finestre()
{
    static GesCambi::Finestre f;
    return f;
}

QString FormatoCambio(double v) { return FormattaNumero(v, 6); }

// The date of a day/month/year text, when it is one.
std::optional<DataGiorno> DataDi(const QString &testo)
{
    if (testo.count(QLatin1Char('/')) != 2)
        return std::nullopt;
    try {
        return ValoreNumerico(testo).toDouble();
    } catch (const ErroreRuntime &) {
        return std::nullopt;
    }
}

int NumeroIniziale(const QString &testo)
{
    // The leading number of a text, as the platform's Val reads it; -1 when there is none.
    const QString t = testo.trimmed();
    int i = 0;
    while (i < t.size() && t[i].isDigit())
        ++i;
    if (i == 0)
        return -1;
    return t.left(i).toInt();
}

// The rate cell's editor: at most 11 characters, selected whole, typed keys through the decimal
// filter.
class DelegatoCambio : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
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
        e->setSelection(0, 20);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

protected:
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

// The grid over the rate array.
class ModelloCambi : public QAbstractTableModel {
public:
    explicit ModelloCambi(GesCambi *w) : QAbstractTableModel(w), m_w(w) {}
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_w->RigheCambi(); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : kColonneCambi; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return {};
        const auto &r = m_w->m_righe[size_t(i.row() + 1)];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            const QVariant &v = r[size_t(i.column() + 1)];
            return v.typeId() == QMetaType::Int ? QVariant(QString::number(v.toInt())) : v;
        }
        case Qt::ForegroundRole:
            return r[4].toString() == QLatin1String("N") ? QColor(Qt::red) : QColor(Qt::black);
        case Qt::TextAlignmentRole:
            return i.column() >= 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const char *titoli[kColonneCambi] = {"COD.", "DESCRIZIONE", "RAPPORTO", "", "VAR. %", "RAPP. ORIGIN."};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < kColonneCambi)
            return QString::fromLatin1(titoli[s]);
        return QAbstractTableModel::headerData(s, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (i.column() == kColonnaCambio - 1 && !m_w->m_solaLettura)
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &i, const QVariant &v, int role) override
    {
        if (role != Qt::EditRole || i.column() != kColonnaCambio - 1)
            return false;
        m_w->m_righe[size_t(i.row() + 1)][kColonnaCambio] = v.toString();
        m_w->CellaModificata(i.row() + 1);
        return true;
    }
    void rilegge()
    {
        beginResetModel();
        endResetModel();
    }
    void ridisegna(int riga)
    {
        emit dataChanged(index(riga - 1, 0), index(riga - 1, kColonneCambi - 1));
    }

private:
    GesCambi *m_w;
};

GesCambi::GesCambi(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("GesCambi"));
    setWindowTitle(QStringLiteral("Gestione cambi"));
    creaControlli();
}

GesCambi::~GesCambi()
{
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
    Txt.assign(4, nullptr);
    const int lunghezze[4] = {0, 2, 2, 4};
    for (int i = 1; i <= 3; ++i) {
        Txt[size_t(i)] = new QLineEdit(this);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
        Txt[size_t(i)]->setFont(fisso);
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
    tdbgCambi->setItemDelegateForColumn(kColonnaCambio - 1, new DelegatoCambio(tdbgCambi));
    tdbgCambi->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    tdbgCambi->setSelectionMode(QAbstractItemView::SingleSelection);
    tdbgCambi->verticalHeader()->hide();
    tdbgCambi->viewport()->installEventFilter(this);
    tdbgCambi->viewport()->setMouseTracking(true);
    connect(tdbgCambi, &QAbstractItemView::doubleClicked, this, [this] { SceltaRiga(); });
    principale->addWidget(tdbgCambi, 1);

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
    connect(imgUp, &QToolButton::clicked, this, [this] { Giorno(1); });
    connect(imgDown, &QToolButton::clicked, this, [this] { Giorno(-1); });
}

// ---------------------------------------------------------------------------------------------
// Opening

QString GesCambi::RicercaValuta(QWidget *chiamante, DataGiorno Data, bool SolaLettura)
{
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
    GesCambi finestra(owner);
    finestra.Carica();
    EseguiModale(&finestra, owner);
}

void GesCambi::Carica()
{
    FormCaricato(this);
    ApriCambi();
    if (!m_apertoCambi)
        return;
    RipristinaPosizioneForm(this, true, 0, 0, QString());
    m_caricamento = true;
    m_solaLettura = glEsito > 0;
    CmdRp[1]->setVisible(!m_solaLettura);
    glEsito = 0;
    setSkipFlag(false);
    m_campoCorrente = 1;
    for (int i = 1; i <= 3; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    m_change = false;
    Label2->hide();
    m_righe.assign(2, {});
    for (int c = 1; c <= kColonneCambi; ++c)
        m_righe[1][size_t(c)] = QStringLiteral(" ");

    const QDate data = dao::dateFromDayNumber(glDataCambio);
    switch (glModoCambi) {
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
    CaricaMonete();
    CaricaCambi();
    m_caricamento = false;
}

void GesCambi::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    // The least size holds from the first show, not only after the user resizes.
    ImponiMinimo();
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
    for (;;) {
        m_apertoCambi = true;
        try {
            m_rsCambi = glDbOperativo ? glDbOperativo->OpenRecordset(QStringLiteral("TabCambi"))
                                      : (dao::raise(dao::errObjectInvalid), RecordsetPtr());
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
    return int(m_righe.size()) - 1;
}

QVariant GesCambi::Cella(int riga, int colonna) const
{
    if (riga < 1 || riga > RigheCambi() || colonna < 1 || colonna > kColonneCambi)
        return {};
    return m_righe[size_t(riga)][size_t(colonna)];
}

QString GesCambi::TestoData() const
{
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
    m_righe.assign(1, {});
    glNomeTabella = QStringLiteral("TabNazioni");
    glSql = QStringLiteral("SELECT * FROM TabNazioni WHERE GesCmb > 0");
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
            r[3] = 0;
            r[4] = r[5] = r[6] = QStringLiteral(" ");
            m_righe.push_back(r);
            glRsAppoggio->MoveNext();
        }
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
        // The grid stays as far as it was filled.
    }
    glRsAppoggio.reset();
    m_modello->rilegge();
    MouseNormale();
}

void GesCambi::CaricaCambi()
{
    MouseAttesa();
    m_caricamento = true;
    const auto data = DataDi(TestoData());
    if (data) {
        m_dataCambio = *data;
    } else {
        const QDate oggi = Clock::oggi();
        ImpostaCaselle(oggi);
        m_dataCambio = dao::dayNumber(oggi);
    }
    for (int i = 1; i <= RigheCambi() && m_rsCambi; ++i) {
        auto &r = m_righe[size_t(i)];
        const QString codice = r[1].toString();
        bool trovato = false;
        try {
            m_rsCambi->Seek(QStringLiteral("<="), codice, m_dataCambio);
            if (!m_rsCambi->NoMatch() && m_rsCambi->Fields("CmbMoneta").Value().toString() == codice) {
                const double valore = ValoreNumerico(m_rsCambi->Fields("CmbValore").Value()).toDouble();
                const double giorno = ValoreNumerico(m_rsCambi->Fields("CmbData").Value()).toDouble();
                r[3] = FormatoCambio(valore);
                r[4] = std::floor(giorno) == std::floor(m_dataCambio) ? QStringLiteral(" ") : QStringLiteral("N");
                r[5] = QStringLiteral(" ");
                r[6] = FormatoCambio(valore);
                trovato = true;
            }
        } catch (const dao::Error &) {
        }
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

void GesCambi::CellaModificata(int riga)
{
    auto &r = m_righe[size_t(riga)];
    const QString testo = r[3].toString().trimmed();
    const auto nuovo = NumeroDaTesto(testo);
    if (testo.isEmpty() || !nuovo)
        r[3] = QStringLiteral("0");
    const auto caricato = NumeroDaTesto(r[6].toString().trimmed());
    if (caricato && *caricato != 0) {
        const double n = NumeroDaTesto(r[3].toString().trimmed()).value_or(0);
        r[5] = FormattaFisso((n - *caricato) * 100 / *caricato, 3);
    }
    m_modello->ridisegna(riga);
}

// ---------------------------------------------------------------------------------------------
// Store

bool GesCambi::SalvaCambi()
{
    if (!m_apertoCambi || !m_rsCambi)
        return false;
    dao::Workspace &ws = *glWsOperativo;
    bool inTransazione = false;
    try {
        ws.BeginTrans();
        inTransazione = true;
        for (int i = 1; i <= RigheCambi(); ++i) {
            const auto &r = m_righe[size_t(i)];
            const QString codice = r[1].toString();
            const QVariant cella = r[kColonnaCambio];
            double cambio = 0;
            if (cella.typeId() == QMetaType::Int || cella.typeId() == QMetaType::Double) {
                cambio = cella.toDouble();
            } else {
                const auto n = NumeroDaTesto(cella.toString());
                if (!n)
                    throw ErroreRuntime(kErroreTipo, QStringLiteral("Tipo non corrispondente"));
                cambio = *n;
            }
            m_rsCambi->Seek(QStringLiteral("="), codice, m_dataCambio);
            const bool trovato = !m_rsCambi->NoMatch();
            if (cambio > 0) {
                if (trovato)
                    m_rsCambi->Edit();
                else
                    m_rsCambi->AddNew();
                m_rsCambi->Fields("CmbMoneta") = codice;
                m_rsCambi->Fields("CmbData") = m_dataCambio;
                m_rsCambi->Fields("CmbValore") = cambio;
                m_rsCambi->Update();
            } else if (trovato) {
                m_rsCambi->Delete();
            }
        }
        ws.CommitTrans();
        m_change = true;
        return true;
    } catch (const std::exception &e) {
        int numero = kErroreTipo;
        QString descrizione = QString::fromStdString(e.what());
        if (const auto *d = dynamic_cast<const dao::Error *>(&e)) {
            numero = d->Number();
            descrizione = d->Description();
        } else if (const auto *r = dynamic_cast<const ErroreRuntime *>(&e)) {
            numero = r->numero;
            descrizione = r->descrizione;
        }
        if (m_rsCambi && m_rsCambi->EditMode() != dao::dbEditNone) {
            try {
                m_rsCambi->CancelUpdate();
            } catch (const dao::Error &) {
            }
        }
        if (inTransazione) {
            try {
                ws.Rollback();
            } catch (const dao::Error &) {
            }
        }
        glMessaggio = QStringLiteral("CAMBI NON REGISTRATI\n") + QString::number(numero) + QStringLiteral(": ") + descrizione;
        glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE"));
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Currency order

bool GesCambi::SalvaOrdineMonete()
{
    MouseAttesa();
    glNomeTabella = QStringLiteral("TabNazioni");
    glStatoTabellaComune = statoTabella::Chiusa;
    ApriTabellaComune(statoTabella::Tabella);
    if (glStatoTabellaComune == statoTabella::Chiusa || !glRsTabellaComune) {
        MsgBox(QStringLiteral("Errore in apertura tabella NAZIONI"), vb::OKOnly);
        MouseNormale();
        return false;
    }
    dao::Workspace &ws = *glWsOperativo;
    bool inTransazione = false;
    bool ok = true;
    try {
        dao::Recordset &rs = *glRsTabellaComune;
        rs.SetIndex(kPrimaria);
        ws.BeginTrans();
        inTransazione = true;
        for (int i = 1; i <= RigheCambi(); ++i) {
            rs.Seek(QStringLiteral("="), m_righe[size_t(i)][1].toString());
            if (!rs.NoMatch()) {
                rs.Edit();
                rs.Fields("GesCmb") = i;
                rs.Update();
            }
        }
        ws.CommitTrans();
    } catch (const dao::Error &e) {
        ok = false;
        if (glRsTabellaComune && glRsTabellaComune->EditMode() != dao::dbEditNone) {
            try {
                glRsTabellaComune->CancelUpdate();
            } catch (const dao::Error &) {
            }
        }
        if (inTransazione) {
            try {
                ws.Rollback();
            } catch (const dao::Error &) {
            }
        }
        glMessaggio = QStringLiteral("ORDINE DELLE MONETE NON REGISTRATO\n") + QString::number(e.Number()) +
                      QStringLiteral(": ") + e.Description();
        glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE"));
    }
    ChiudiTabellaComune();
    MouseNormale();
    return ok;
}

void GesCambi::SpostaRiga(int Sorgente, int Destinazione)
{
    const int n = RigheCambi();
    if (Sorgente < 1 || Sorgente > n)
        return;
    if (Destinazione < 0)
        Destinazione = 1;
    if (Destinazione > n)
        Destinazione = n;
    if (Sorgente == Destinazione)
        return;
    const auto tenuta = m_righe[size_t(Sorgente)];
    if (Sorgente < Destinazione) {
        for (int i = Sorgente; i < Destinazione; ++i)
            m_righe[size_t(i)] = m_righe[size_t(i + 1)];
    } else {
        for (int i = Sorgente; i > Destinazione; --i)
            m_righe[size_t(i)] = m_righe[size_t(i - 1)];
    }
    m_righe[size_t(Destinazione)] = tenuta;
    m_modello->rilegge();
    tdbgCambi->setCurrentIndex(m_modello->index(Destinazione - 1, 0));
    QCoreApplication::processEvents();
    SalvaOrdineMonete();
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// Exports

void GesCambi::EsportaCambi()
{
    QString nome;
    QFile file;
    QString errore;
    try {
        glSql = QStringLiteral("SELECT * FROM TabCambi WHERE CmbValore > 0 ORDER BY CmbMoneta, CmbData DESC");
        glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot);
        if (glRsAppoggio->RecordCount() == 0) {
            MsgBox(QStringLiteral("Nessun Cambio da esportare"), vb::OKOnly);
            glRsAppoggio->Close();
            glRsAppoggio.reset();
            return;
        }
        nome = glCartellaTemp + QStringLiteral("EspCambi_") +
               Clock::adesso().toString(QStringLiteral("yyMMddHHmm")) + QStringLiteral(".csv");
        if (!PreparaFileEsportazione(nome, file)) {
            glRsAppoggio->Close();
            glRsAppoggio.reset();
            return; // the file helpers have told the user why
        }
        QByteArray testo = QByteArrayLiteral("MONETA;  DATA; CAMBIO;\r\n");
        while (!glRsAppoggio->Eof()) {
            const QVariant data = glRsAppoggio->Fields("CmbData").Value();
            const QString riga = TestoDiValore(glRsAppoggio->Fields("CmbMoneta").Value()) + QLatin1Char(';') +
                                 (data.isNull() ? QString() : TestoDiValore(dao::dateFromDayNumber(data.toDouble()))) +
                                 QLatin1Char(';') + TestoDiValore(glRsAppoggio->Fields("CmbValore").Value()) +
                                 QStringLiteral(";\r\n");
            testo += riga.toLatin1();
            glRsAppoggio->MoveNext();
        }
        if (file.write(testo) != testo.size() || !file.flush())
            errore = file.errorString();
    } catch (const dao::Error &e) {
        errore = QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
    }
    if (glRsAppoggio) {
        try {
            glRsAppoggio->Close();
        } catch (const dao::Error &) {
        }
        glRsAppoggio.reset();
    }
    if (file.isOpen())
        file.close();
    if (!errore.isEmpty()) {
        glMessaggio = QStringLiteral("ESPORTAZIONE DEI CAMBI NON RIUSCITA\n") +
                      (nome.isEmpty() ? QString() : nome + QLatin1Char('\n')) + errore;
        glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE"));
        return;
    }
    QString programma = QStringLiteral("Excel");
    QString opzioni;
    LanciaApplicativo(programma, nome, opzioni);
}

void GesCambi::EsportaGrigliaCambi()
{
    if (finestre().esportaGriglia)
        finestre().esportaGriglia(tdbgCambi, m_righe);
}

// ---------------------------------------------------------------------------------------------
// Date boxes, calendar and arrows

int GesCambi::indiceCasella(const QWidget *w) const
{
    for (int i = 1; i <= 3; ++i)
        if (Txt[size_t(i)] == w)
            return i;
    return 0;
}

bool GesCambi::ControllaData(int box)
{
    glEsito = 0;
    const QString testo = TestoData();
    if (box == 1) {
        const int g = NumeroIniziale(Txt[1]->text());
        if (g < 1 || g > 31)
            glEsito = 1;
    } else if (box == 2) {
        const int m = NumeroIniziale(Txt[2]->text());
        if (m < 1 || m > 12)
            glEsito = 2;
    } else if (box == 3) {
        if (!DataDi(testo))
            glEsito = 3;
    }
    return glEsito == 0;
}

void GesCambi::ErroreData()
{
    switch (glEsito) {
    case 1: glMessaggio = QStringLiteral("GIORNO DATA INDICE ERRATO"); break;
    case 2: glMessaggio = QStringLiteral("MESE DATA INDICE ERRATO"); break;
    case 3: glMessaggio = QStringLiteral("DATA INDICE ERRATA"); break;
    default: break;
    }
    glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly,
                        kNomeEseguibile + QStringLiteral(" -ERRORE N. ") + QString::number(glEsito));
    if (glEsito == 3)
        glEsito = 1;
}

void GesCambi::GotFocus(QWidget *control, bool skipped)
{
    if (control == tdbgCambi) {
        if (!skipped)
            m_campoCorrente = 99;
        return;
    }
    const int i = indiceCasella(control);
    if (i == 0 || skipped)
        return;
    glRicercaInCorso = false;
    glEsito = 0;
    m_campoCorrente = i;
    EvidenziaCampo(Txt[size_t(i)]);
}

void GesCambi::LostFocus(QWidget *control, bool skipped)
{
    if (control == tdbgCambi) {
        // The grid's own cell editor taking the focus is no leaving.
        QWidget *f = QApplication::focusWidget();
        if (f && tdbgCambi->isAncestorOf(f))
            return;
        m_campoCorrente = 0;
        return;
    }
    const int i = indiceCasella(control);
    if (i == 0 || skipped)
        return;
    if (glRicercaInCorso || glEsito >= 1)
        return;
    const bool ok = ControllaData(i);
    m_caricamento = false;
    if (ok) {
        if (Txt[size_t(i)]->text().trimmed() != glValorePrecedente)
            CaricaCambi();
        return;
    }
    setSkipFlag(true);
    ErroreData();
    setSkipFlag(false);
    const int torna = glEsito;
    glEsito = 0;
    if (torna >= 1 && torna <= 3) {
        setSkipFlag(true);
        Txt[size_t(torna)]->setFocus(Qt::OtherFocusReason);
    }
}

void GesCambi::Change(QLineEdit *field)
{
    if (m_caricamento || indiceCasella(field) == 0)
        return;
    AvanzaSeCampoPieno(field);
}

void GesCambi::KeyPress(QWidget *control, int &keyAscii)
{
    if (indiceCasella(control) != 0 && keyAscii == 13)
        keyAscii = 0;
}

void GesCambi::KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    QWidget *f = focusedControl();
    if (f == tdbgCambi) {
        if (keyCode == vbKey::Return) {
            if (glModoCambi == 3) {
                SceltaRiga();
            } else {
                const int r = tdbgCambi->currentIndex().row();
                if (r + 1 < m_modello->rowCount())
                    tdbgCambi->setCurrentIndex(m_modello->index(r + 1, std::max(0, tdbgCambi->currentIndex().column())));
            }
            keyCode = 0;
        }
        return;
    }
    const int i = indiceCasella(f);
    if (i == 0)
        return;
    if (keyCode == vbKey::Return && i == 3) {
        tdbgCambi->setFocus(Qt::OtherFocusReason);
        keyCode = 0;
        return;
    }
    if (keyCode == vbKey::Return || keyCode == vbKey::Down || keyCode == vbKey::Up) {
        int indice = i;
        if (keyCode == vbKey::Up)
            IndiceCampoPrecedente(Txt, indice, 3, true);
        else
            IndiceCampoSuccessivo(Txt, indice, 3, true);
        if (indice > 0)
            Txt[size_t(indice)]->setFocus(Qt::OtherFocusReason);
        keyCode = 0;
    }
}

void GesCambi::Calendario()
{
    QString testo = TestoData();
    auto data = DataDi(testo);
    if (!data)
        data = dao::dayNumber(Clock::oggi());
    const DataGiorno iniziale = *data;
    gmDataScelta = iniziale;
    Datario *cal = Datario::Predefinito();
    cal->pldMask = this;
    const GeometriaForm g = LeggiGeometria(cmdData);
    cal->pldPosX = g.left;
    cal->pldPosY = g.top;
    cal->Mostra(this);
    if (gmDataScelta < 0)
        return;
    m_caricamento = true;
    ImpostaCaselle(dao::dateFromDayNumber(gmDataScelta));
    if (std::floor(gmDataScelta) != std::floor(iniziale))
        CaricaCambi();
    m_caricamento = false;
}

void GesCambi::Giorno(int passo)
{
    const auto data = DataDi(TestoData());
    if (!data)
        return;
    if (passo < 0) {
        for (int i = 1; i <= 3; ++i)
            Txt[size_t(i)]->setEnabled(true);
    } else if (!Txt[1]->isEnabled()) {
        return;
    }
    m_caricamento = true;
    ImpostaCaselle(dao::dateFromDayNumber(*data + passo));
    CaricaCambi();
    m_caricamento = false;
}

// ---------------------------------------------------------------------------------------------
// Grid choice, buttons

void GesCambi::SceltaRiga()
{
    const QModelIndex i = tdbgCambi->currentIndex();
    if (!i.isValid())
        return;
    glCodiceScelto = m_righe[size_t(i.row() + 1)][1].toString();
    if (glCodiceScelto.trimmed().isEmpty())
        return;
    if (glModoCambi == 2) {
        const GeometriaForm g = LeggiGeometria(this);
        if (finestre().storico)
            finestre().storico(this, glCodiceScelto, g.left + 1040, g.top + 1120);
        else
            VValute::Esegui(this, glCodiceScelto, g.left + 1040, g.top + 1120);
    } else if (glModoCambi == 3) {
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
    CaricaMonete();
    CaricaCambi();
}

void GesCambi::Click(QAbstractButton *button)
{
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

// ---------------------------------------------------------------------------------------------
// Drag of a row: Ctrl and a released button over a row picks it up; the bar follows the pointer
// and the next press over the grid drops it there.

int GesCambi::RigaDestinazione(int y) const
{
    const int r = tdbgCambi->rowAt(y);
    if (r >= 0)
        return r + 1;
    // Below the last row: the last place.
    if (RigheCambi() > 0 && y > tdbgCambi->rowViewportPosition(RigheCambi() - 1))
        return RigheCambi() + 1;
    return -1;
}

void GesCambi::InizioTrascinamento(int riga)
{
    m_trascinamento = true;
    m_sorgente = riga;
    m_destinazione = riga;
    const int y = tdbgCambi->rowViewportPosition(riga - 1);
    Label2->setGeometry(0, y, tdbgCambi->viewport()->width(), tdbgCambi->rowHeight(riga - 1));
    Label2->show();
    Label2->raise();
    tdbgCambi->viewport()->grabMouse();
}

void GesCambi::FineTrascinamento()
{
    if (!m_trascinamento)
        return;
    m_trascinamento = false;
    Label2->hide();
    tdbgCambi->viewport()->releaseMouse();
    tdbgCambi->viewport()->unsetCursor();
}

bool GesCambi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tdbgCambi->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (m_ignoraRilascio) {
                m_ignoraRilascio = false;
                return true;
            }
            const QPoint p = me->position().toPoint();
            const int riga = tdbgCambi->rowAt(p.y());
            const int colonna = tdbgCambi->columnAt(p.x());
            if (riga >= 0 && colonna >= 0) {
                tdbgCambi->setCurrentIndex(m_modello->index(riga, colonna));
                if (me->modifiers() & Qt::ControlModifier) {
                    InizioTrascinamento(riga + 1);
                    return true;
                }
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_trascinamento) {
                auto *me = static_cast<QMouseEvent *>(event);
                const QPoint p = me->position().toPoint();
                if (!tdbgCambi->viewport()->rect().contains(p)) {
                    tdbgCambi->viewport()->setCursor(Qt::ForbiddenCursor);
                } else {
                    m_destinazione = RigaDestinazione(p.y());
                    tdbgCambi->viewport()->unsetCursor();
                    Label2->move(0, p.y() - Label2->height() / 2);
                }
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_trascinamento) {
                auto *me = static_cast<QMouseEvent *>(event);
                const QPoint p = me->position().toPoint();
                const bool sullaGriglia = tdbgCambi->viewport()->rect().contains(p);
                const int sorgente = m_sorgente;
                const int destinazione = sullaGriglia ? RigaDestinazione(p.y()) : 0;
                FineTrascinamento();
                m_ignoraRilascio = true;
                if (sullaGriglia)
                    SpostaRiga(sorgente, destinazione);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return FormBase::eventFilter(watched, event);
}
