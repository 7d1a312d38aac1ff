#include "products/GesProd.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ListeFisse.h"
#include "data/SubRecord.h"
#include "dialogs/Datario.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/AggGruppi.h"
#include "products/GesCatalogo.h"
#include "products/GesCategorie.h"
#include "shell/Geometria.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

// ---- The split grid's rows: the stored rows of the product shown, then one row for adding.
class ModelloRipartizione : public QAbstractTableModel {
public:
    struct Riga {
        QString prodotto;
        QString categoria;
        QString categoriaSalvata; // key of the stored row ("" for the adding row)
        QVariant percentuale;
        bool salvata = false;
        bool percentualeDigitata = false;
    };
    explicit ModelloRipartizione(GesProd *card) : QAbstractTableModel(card), m_card(card) { m_righe.push_back({}); }

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char *titoli[] = {"PROD", "CATEGORIA", "%"};
        return s >= 0 && s < 3 ? QString::fromLatin1(titoli[s]) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() > 0)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const Riga &r = m_righe[size_t(i.row())];
        switch (i.column()) {
        case 0: return r.prodotto;
        case 1: return r.categoria;
        default: return r.percentuale.isNull() ? QVariant() : QVariant(TestoDiValore(r.percentuale));
        }
    }
    bool setData(const QModelIndex &i, const QVariant &v, int role) override
    {
        if (!i.isValid() || role != Qt::EditRole || i.column() == 0)
            return false;
        Riga &r = m_righe[size_t(i.row())];
        if (i.column() == 1) {
            r.categoria = v.toString().trimmed().toUpper();
        } else {
            const auto n = NumeroDaTesto(v.toString());
            r.percentuale = n ? QVariant(*n) : QVariant();
            r.percentualeDigitata = n.has_value();
        }
        emit dataChanged(index(i.row(), 0), index(i.row(), 2));
        if (r.categoria.isEmpty() && !r.salvata)
            return true; // nothing to store yet
        m_card->SalvaRigaRipartizione(i.row());
        return true;
    }

    void carica(std::vector<Riga> righe)
    {
        beginResetModel();
        m_righe = std::move(righe);
        m_righe.push_back({});
        endResetModel();
    }
    Riga &riga(int i) { return m_righe[size_t(i)]; }
    void rigaSalvata(int i)
    {
        emit dataChanged(index(i, 0), index(i, 2));
        if (i == int(m_righe.size()) - 1) {
            beginInsertRows({}, int(m_righe.size()), int(m_righe.size()));
            m_righe.push_back({});
            endInsertRows();
        }
    }
    void togli(int i)
    {
        beginRemoveRows({}, i, i);
        m_righe.erase(m_righe.begin() + i);
        endRemoveRows();
    }

private:
    GesProd *m_card;
    std::vector<Riga> m_righe;
};

namespace {

GesProd::Finestre gFinestre;

const QString kTitoloErrore = kNomeEseguibile + QStringLiteral(" -ERRORE");

// Day, month and year boxes as a date: the day number, 0 when they form no valid date.
std::optional<QDate> dataDaParti(const QString &g, const QString &m, const QString &a)
{
    bool okG = false, okM = false, okA = false;
    const int giorno = g.trimmed().toInt(&okG);
    const int mese = m.trimmed().toInt(&okM);
    int anno = a.trimmed().toInt(&okA);
    if (!okG || !okM || !okA)
        return std::nullopt;
    if (a.trimmed().size() <= 2)
        anno += anno < 30 ? 2000 : 1900;
    const QDate d(anno, mese, giorno);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QVariant giornoDaParti(const QString &g, const QString &m, const QString &a)
{
    const auto d = dataDaParti(g, m, a);
    return d ? QVariant(qint32(dao::dayNumber(*d))) : QVariant(0);
}

QString numeroTesto(const QVariant &v)
{
    try {
        return TestoDiValore(ValoreNumerico(v));
    } catch (...) {
        return QStringLiteral("0");
    }
}

// A write the database refused: its description and the program's own line.
void ErroreScrittura(const QString &descrizione)
{
    MsgBox(descrizione + QStringLiteral("\nErrore in scrittura: operazione impossibile"), vb::Critical, kTitoloErrore);
}

// Twelve letters and digits: nothing else may reach the fund-data address.
bool IsinValido(const QString &isin)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{12}$"));
    return re.match(isin.toUpper()).hasMatch();
}

const char *kIndirizzoSchedaFondi = "https://markets.ft.com/data/funds/tearsheet/summary?s=";

} // namespace

void GesProd::ImpostaFinestre(Finestre finestre) { gFinestre = std::move(finestre); }

GesProd::GesProd(QWidget *parent) : EntryForm(parent)
{
    setObjectName(QStringLiteral("GesProd"));
    setWindowTitle(QStringLiteral("GESTIONE PRODOTTI"));
    creaControlli();
}

GesProd::~GesProd() = default;

void GesProd::creaControlli()
{
    auto *griglia = new QGridLayout;
    auto etichetta = [](const char *t) { return new QLabel(QString::fromUtf8(t)); };
    auto campo = [](int lunghezza) {
        auto *e = new QLineEdit;
        if (lunghezza > 0)
            ImpostaLimiteDigitazione(e, lunghezza);
        return e;
    };

    Cod2 = campo(15);
    Des2 = campo(60);
    DesDitta = campo(99);
    DesQuadro = campo(99);
    lbQuadro = etichetta("Quadro");
    chkOrvent = new QCheckBox(QStringLiteral("Orvent"));
    griglia->addWidget(etichetta("Codice"), 0, 0);
    griglia->addWidget(Cod2, 0, 1);
    griglia->addWidget(chkOrvent, 0, 2);
    griglia->addWidget(etichetta("Descrizioni:        Interna"), 1, 0);
    griglia->addWidget(Des2, 1, 1, 1, 3);
    griglia->addWidget(etichetta("Ufficiale"), 2, 0);
    griglia->addWidget(DesDitta, 2, 1, 1, 3);
    griglia->addWidget(lbQuadro, 3, 0);
    griglia->addWidget(DesQuadro, 3, 1, 1, 3);

    const int limiti[23] = {0, 3, 12, 2, 2, 4, 11, 2, 2, 4, 11, 2, 2, 4, 11, 3, 6, 6, 6, 6, 6, 6, 6};
    Txt.assign(23, nullptr);
    for (int i = 1; i <= 22; ++i) {
        Txt[size_t(i)] = campo(limiti[i]);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
    }
    for (int i : {6, 10, 14, 16, 17, 18, 19, 20, 21, 22})
        Txt[size_t(i)]->setAlignment(Qt::AlignRight);
    ImpostaColoreSfondo(Txt[1], glColoreRicerca);

    griglia->addWidget(etichetta("Valuta"), 4, 0);
    griglia->addWidget(Txt[1], 4, 1);
    griglia->addWidget(etichetta("Codice ISIN"), 4, 2);
    griglia->addWidget(Txt[2], 4, 3);
    const char *date[3] = {"Emissione", "Acquisto", "Scadenza"};
    for (int d = 0; d < 3; ++d) {
        const int b = 3 + d * 4;
        auto *riga = new QHBoxLayout;
        riga->addWidget(Txt[size_t(b)]);
        riga->addWidget(Txt[size_t(b + 1)]);
        riga->addWidget(Txt[size_t(b + 2)]);
        cmdData[size_t(d)] = new QPushButton(QStringLiteral(">"));
        riga->addWidget(cmdData[size_t(d)]);
        riga->addWidget(etichetta("prezzo"));
        riga->addWidget(Txt[size_t(b + 3)]);
        griglia->addWidget(etichetta(date[d]), 5 + d, 0);
        griglia->addLayout(riga, 5 + d, 1, 1, 3);
    }
    Combo3 = new QComboBox;
    Combo3->addItems({QStringLiteral(" "), QStringLiteral("giorni"), QStringLiteral("mesi"), QStringLiteral("anni")});
    griglia->addWidget(etichetta("Periodicità"), 8, 0);
    griglia->addWidget(Txt[15], 8, 1);
    griglia->addWidget(Combo3, 8, 2);
    const char *percentuali[7] = {"Tasso int.", "Tassazione", "Commiss. di gestione", "di cui al promotore",
                                  "Commissioni varie", "di cui al promotore", "Su Spese o Commissioni"};
    for (int i = 0; i < 7; ++i) {
        griglia->addWidget(etichetta(percentuali[i]), 9 + i / 2, (i % 2) * 2);
        griglia->addWidget(Txt[size_t(16 + i)], 9 + i / 2, (i % 2) * 2 + 1);
    }

    cmbInvEff = new QComboBox;
    cmbIndici = new QComboBox;
    cmbBuoniCattivi = new QComboBox;
    cmbCateg = new QComboBox;
    cmdCateg = new QPushButton(QStringLiteral("C&ategoria"));
    griglia->addWidget(etichetta("Esponi prezzo d'acquisto come Invest. Effettivo"), 13, 0);
    griglia->addWidget(cmbInvEff, 13, 1);
    griglia->addWidget(etichetta("Gest. Indici"), 13, 2);
    griglia->addWidget(cmbIndici, 13, 3);
    griglia->addWidget(etichetta("Buoni/Cattivi "), 14, 0);
    griglia->addWidget(cmbBuoniCattivi, 14, 1);
    griglia->addWidget(cmdCateg, 14, 2);
    griglia->addWidget(cmbCateg, 14, 3);
    for (int g = 0; g < 2; ++g) {
        cmdGruppi[size_t(g)] = new QPushButton(g == 0 ? QStringLiteral("&Gruppo 1") : QStringLiteral("&Gruppo 2"));
        cmbGruppi[size_t(g)] = new QComboBox;
        griglia->addWidget(cmdGruppi[size_t(g)], 15, g * 2);
        griglia->addWidget(cmbGruppi[size_t(g)], 15, g * 2 + 1);
    }
    txtWKD[0] = campo(20);
    txtWKD[1] = campo(60);
    txtWKD[2] = campo(10);
    ImpostaColoreSfondo(txtWKD[0], glColoreRicerca);
    cmbMacroCat = new QComboBox;
    cmbMacroCat->setEditable(true);
    cmbMacroCat->hide();
    griglia->addWidget(etichetta("Macro Cat."), 16, 0);
    griglia->addWidget(txtWKD[0], 16, 1);
    griglia->addWidget(cmbMacroCat, 16, 1);
    pctWKD = new QWidget;
    auto *wkd = new QHBoxLayout(pctWKD);
    wkd->addWidget(etichetta("Categ. AssoG"));
    wkd->addWidget(txtWKD[1]);
    wkd->addWidget(etichetta("Codice WKD"));
    wkd->addWidget(txtWKD[2]);
    Command2 = new QPushButton(QStringLiteral("DETTA&GLI"));
    wkd->addWidget(Command2);
    griglia->addWidget(pctWKD, 17, 0, 1, 4);

    frmRipartiz = new QGroupBox;
    auto *rip = new QVBoxLayout(frmRipartiz);
    TDBGrid1 = new QTableView;
    m_ripartizione = new ModelloRipartizione(this);
    TDBGrid1->setModel(m_ripartizione);
    TDBGrid1->verticalHeader()->hide();
    rip->addWidget(TDBGrid1);
    auto *tot = new QHBoxLayout;
    tot->addWidget(new QLabel(QStringLiteral("Totale")));
    lbTot = new QLabel;
    tot->addWidget(lbTot);
    rip->addLayout(tot);
    frmRipartiz->hide();

    auto *frame1 = new QGroupBox(QStringLiteral("Management Fee"));
    auto *fee = new QHBoxLayout(frame1);
    for (auto &l : lbFee) {
        l = new QLabel;
        fee->addWidget(l);
    }
    Command1 = new QPushButton(QStringLiteral("&SCHEDA"));
    TxtNC = new QLineEdit;
    ImpostaLimiteDigitazione(TxtNC, 15);
    TxtNC->hide();
    auto *bottoni = new QHBoxLayout;
    const char *testi[4] = {"&CONFERMA", "&USCITA", "&ELIMINA", "&DUPLICA"};
    for (int i = 0; i < 4; ++i) {
        CmdT[size_t(i)] = new QPushButton(QString::fromLatin1(testi[i]));
        bottoni->addWidget(CmdT[size_t(i)]);
    }
    bottoni->addWidget(TxtNC);
    bottoni->addWidget(Command1);

    auto *principale = new QGridLayout(this);
    principale->addLayout(griglia, 0, 0);
    auto *destra = new QVBoxLayout;
    destra->addWidget(frmRipartiz);
    destra->addWidget(frame1);
    principale->addLayout(destra, 0, 1);
    principale->addLayout(bottoni, 1, 0, 1, 2);

    // Focus sequence: code, descriptions, fields, lists, then the buttons.
    for (QLineEdit *e : {Cod2, Des2, DesDitta, DesQuadro})
        addField(e);
    attachFields();
    for (QComboBox *c : {Combo3, cmbInvEff, cmbIndici, cmbBuoniCattivi, cmbCateg, cmbGruppi[0], cmbGruppi[1]})
        addCombo(c);
    for (QLineEdit *e : txtWKD)
        addField(e);
    addCombo(cmbMacroCat);
    addField(TxtNC);
    addControl(TDBGrid1);
    addControl(chkOrvent);
    for (int i = 0; i < 4; ++i)
        addButton(CmdT[size_t(i)], i == 1);
    for (QPushButton *b : {cmdCateg, cmdGruppi[0], cmdGruppi[1], cmdData[0], cmdData[1], cmdData[2], Command1, Command2})
        addButton(b);
    TDBGrid1->installEventFilter(this);

    connect(cmbBuoniCattivi, &QComboBox::currentIndexChanged, this, [this] { ClickBuoniCattivi(); });
    connect(cmbCateg, &QComboBox::currentIndexChanged, this, [this] { ClickCategoria(); });
}

// ---- Opening.

bool GesProd::Mostra(QWidget *owner)
{
    Carica();
    EseguiModale(this, owner ? owner : glFormChiamante.data());
    return m_change;
}

QString GesProd::ApriPerRicerca(QWidget *chiamante, const QString &codice)
{
    const QString digitato = codice.trimmed();
    glCodiceScelto = digitato;
    glDescrizioneScelta.clear();
    glFormChiamante = chiamante;
    GesProd card(chiamante ? chiamante->window() : nullptr);
    card.Carica();
    if (!digitato.isEmpty() && card.m_apertoProdotti) {
        card.Cod2->setText(digitato);
        card.CodiceDigitato();
    }
    // The product the card opens on is the caller's own, not a choice.
    card.m_codiceScelto.clear();
    EseguiModale(&card, chiamante);
    // Only a product the user chose goes back, and only while it is in the table, whatever a
    // picker of the card left behind.
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    const QString finale = card.m_codiceScelto;
    if (!finale.isEmpty() && glDbOperativo) {
        try {
            RecordsetPtr rs = glDbOperativo->OpenRecordset(
                QStringLiteral("SELECT Codice, Descrizione FROM TabProdotti WHERE Codice = ?"), dao::dbOpenSnapshot, {finale});
            if (rs->RecordCount() > 0) {
                glCodiceScelto = rs->Fields(QStringLiteral("Codice")).Value().toString();
                glDescrizioneScelta = ValoreTesto(rs->Fields(QStringLiteral("Descrizione")).Value(), QStringLiteral(" ")).trimmed();
            }
        } catch (const dao::Error &) {
        }
    }
    return glCodiceScelto;
}

void GesProd::Carica()
{
    m_change = false;
    m_chiusa = false;
    m_caricata = true;
    m_codiceScelto.clear();
    ApriProdotti();
    if (!m_apertoProdotti)
        return;
    ApriMultiPartner();
    CaricaProdExpo();
    m_caricamento = true;
    occupato = true;
    RipristinaPosizioneForm(this, plPosX >= 1 && plPosY >= 1, plPosX, plPosY);

    // Macro categories: the data layer's list, each without its two-digit position.
    cmbMacroCat->clear();
    cmbMacroCat->addItem(QStringLiteral(" "));
    CaricaMacroCategorie();
    for (size_t i = 1; i < gmMacroCategorie.size(); ++i)
        cmbMacroCat->addItem(gmMacroCategorie[i].mid(2));
    cmbMacroCat->hide();
    txtWKD[0]->setToolTip(QStringLiteral("Doppio Click o F4 per modificarla"));

    setSkipFlag(false);
    glRispostaElencoLungo = 0;
    glUltimoProdotto.clear();

    CaricaComboBuoniCattivi(cmbBuoniCattivi);
    cmbBuoniCattivi->setCurrentIndex(-1);
    CaricaComboCategorie();
    CaricaComboGruppi(0);
    CaricaComboGruppi(1);
    Combo3->setCurrentIndex(0);
    cmbInvEff->clear();
    cmbInvEff->addItems({QStringLiteral("No"), QStringLiteral("Si")});
    cmbIndici->clear();
    cmbIndici->addItems({QStringLiteral("Si"), QStringLiteral("No"), QStringLiteral("Chiuso")});

    const int lCodice = m_rsProdotti->Fields(QStringLiteral("Codice")).Size();
    ImpostaLimiteDigitazione(Cod2, lCodice);
    ImpostaLimiteDigitazione(TxtNC, lCodice);
    Cod2->setMinimumWidth(int((120 * lCodice + 120) / TwipsPerPixelX()));
    ImpostaLimiteDigitazione(Des2, m_rsProdotti->Fields(QStringLiteral("Descrizione")).Size());
    Cod2->setEnabled(plCodProd.trimmed().isEmpty());

    PulisciScheda();

    const bool orv = glCodiceRete == QLatin1String("ORV");
    const bool wkd = glCodiceRete == QLatin1String("WKD") || glCodiceRete == QLatin1String("WKF");
    chkOrvent->setVisible(orv);
    lbQuadro->setVisible(orv);
    DesQuadro->setVisible(orv);
    pctWKD->setVisible(wkd);

    glCodiceScelto = plCodProd;
    glDescrizioneScelta = plDesProd;
    CaricaProdotto();
    m_caricamento = false;
    occupato = false;
}

void GesProd::CaricaProdotto()
{
    if (plGestIns.trimmed().toInt() == 1) {
        const bool prima = m_caricamento;
        m_caricamento = occupato = true;
        CmdT[2]->hide();
        CmdT[3]->hide();
        Cod2->setText(plCodProd);
        Des2->setText(plDesProd);
        DesDitta->setText(plDesProd);
        DesQuadro->setText(plDesProd);
        chkOrvent->setChecked(PlDitta.toString() == QLatin1String("A"));
        Txt[1]->setText(PlMoneta.toString());
        Txt[2]->setText(plISIN.toString());
        m_caricamento = occupato = prima;
        return;
    }
    MostraProdotto(glCodiceScelto);
    if (glCodiceTrovato.isEmpty())
        Cod2->setText(plGestIns.trimmed().toInt() == 9 ? plCodProd : QString());
    else
        Cod2->setText(glCodiceTrovato);
    CalcolaCommissioni();
    if (!glCodiceTrovato.isEmpty())
        Des2->setText(glDescrizioneTrovata);

    const bool prima = m_caricamento;
    m_caricamento = occupato = true;
    cmbCateg->setCurrentIndex(-1);
    for (int i = 0; i < cmbCateg->count(); ++i)
        if (cmbCateg->itemText(i).trimmed() == m_categoria.trimmed()) {
            cmbCateg->setCurrentIndex(i);
            break;
        }
    for (int g = 0; g < 2; ++g) {
        cmbGruppi[size_t(g)]->setCurrentIndex(-1);
        for (int i = 0; i < cmbGruppi[size_t(g)]->count(); ++i)
            if (cmbGruppi[size_t(g)]->itemText(i).left(2) == m_gruppi[size_t(g)]) {
                cmbGruppi[size_t(g)]->setCurrentIndex(i);
                break;
            }
    }
    cmbBuoniCattivi->setCurrentIndex(m_buoniCattivi < cmbBuoniCattivi->count() ? m_buoniCattivi : -1);
    ApplicaVisibilitaRipartizione();
    cmbIndici->setCurrentIndex(m_noIndici >= 0 && m_noIndici < cmbIndici->count() ? m_noIndici : -1);
    m_caricamento = occupato = prima;
    CmdT[2]->show();
    CmdT[3]->show();
    CaricaRipartizione(Cod2->text());
    setSkipFlag(false);
}

void GesProd::MostraProdotto(const QString &CodiceDato)
{
    const QString Codice = CodiceDato; // the clearing below empties glCodiceScelto, often passed here
    const bool prima = m_caricamento;
    m_caricamento = occupato = true;
    glCodiceTrovato.clear();
    glDescrizioneTrovata.clear();
    m_categoria.clear();
    m_gruppi = {};
    m_buoniCattivi = -1;
    m_noIndici = 0;
    m_codiceMostrato.clear();
    PulisciScheda();
    m_caricamento = occupato = true;

    bool trovato = false;
    if (!Codice.trimmed().isEmpty() && m_apertoProdotti) {
        try {
            m_rsProdotti->Seek(QStringLiteral("="), Codice);
            trovato = !m_rsProdotti->NoMatch();
        } catch (const dao::Error &) {
        }
    }
    if (trovato) {
        m_scadenza = 0;
        const QString vuoto = QStringLiteral(" ");
        auto valore = [this](const char *nome) { return m_rsProdotti->Fields(QString::fromLatin1(nome)).Value(); };
        // Each column on its own: a column that cannot be read leaves what the clearing left.
        auto leggi = [](const std::function<void()> &f) {
            try {
                f();
            } catch (...) {
            }
        };
        leggi([&] {
            glCodiceTrovato = valore("Codice").toString();
            m_codiceMostrato = glCodiceTrovato;
        });
        leggi([&] { glDescrizioneTrovata = valore("Descrizione").toString(); });
        leggi([&] { DesDitta->setText(ValoreTesto(valore("DescrDitta"), vuoto)); });
        leggi([&] { DesQuadro->setText(ValoreTesto(valore("DescrQuadro"), vuoto)); });
        leggi([&] { chkOrvent->setChecked(ValoreTesto(valore("Finanziaria"), vuoto).trimmed() == QLatin1String("A")); });
        leggi([&] { m_categoria = ValoreTesto(valore("Categoria"), vuoto); });
        leggi([&] { m_gruppi[0] = ValoreTesto(valore("Gruppo"), vuoto).left(2); });
        leggi([&] { m_gruppi[1] = ValoreTesto(valore("Gruppo2"), vuoto).left(2); });
        leggi([&] { Txt[1]->setText(ValoreTesto(valore("Moneta"), vuoto)); });
        leggi([&] { Txt[2]->setText(ValoreTesto(valore("ISIN"), vuoto)); });
        const char *date[3] = {"EmissioneDat", "AcquistoDat", "ScadenzaDat"};
        const char *prezzi[3] = {"EmissioneImp", "AcquistoImp", "ScadenzaImp"};
        for (int d = 0; d < 3; ++d) {
            const size_t b = size_t(3 + d * 4);
            leggi([&] {
                const qint32 giorno = qint32(ValoreNumerico(valore(date[d])).toDouble());
                if (d == 2)
                    m_scadenza = giorno;
                if (giorno == 0)
                    return;
                const QDate data = dao::dateFromDayNumber(giorno);
                Txt[b]->setText(GiornoDueCifre(data));
                Txt[b + 1]->setText(MeseDueCifre(data));
                Txt[b + 2]->setText(AnnoQuattroCifre(data));
            });
            leggi([&] { Txt[b + 3]->setText(numeroTesto(valore(prezzi[d]))); });
        }
        leggi([&] { Txt[15]->setText(numeroTesto(valore("Periodo"))); });
        leggi([&] { Combo3->setCurrentIndex(int(ValoreNumerico(valore("TipoPeriodo")).toDouble())); });
        leggi([&] { cmbInvEff->setCurrentIndex(int(ValoreNumerico(valore("AcqInvEff")).toDouble())); });
        leggi([&] { m_buoniCattivi = int(ValoreNumerico(valore("BuoniCattivi")).toDouble()); });
        leggi([&] { m_noIndici = int(ValoreNumerico(valore("NoIndici")).toDouble()); });
        const char *perc[6] = {"Tasso", "Tassazione", "Perc1", "Perc2", "Perc3", "Perc4"};
        for (int i = 0; i < 6; ++i)
            leggi([&] { Txt[size_t(16 + i)]->setText(numeroTesto(valore(perc[i]))); });
        leggi([&] {
            QVariant spese = ValoreNumerico(valore("PercSpese"));
            if (spese.toDouble() == 0)
                spese = NumeroDaTesto(LeggiIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("PercCommissioni"), 2)).value_or(0);
            Txt[22]->setText(numeroTesto(spese));
        });
        leggi([&] { txtWKD[0]->setText(ValoreTesto(valore("CategMacro"), vuoto)); });
        leggi([&] { txtWKD[1]->setText(ValoreTesto(valore("CategAssoGest"), vuoto)); });
        leggi([&] { txtWKD[2]->setText(ValoreTesto(valore("CodiceWKD"), vuoto)); });
    }
    m_caricamento = occupato = prima;
}

void GesProd::PulisciScheda()
{
    const bool prima = m_caricamento;
    m_caricamento = occupato = true;
    glEsito = 0;
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    chkOrvent->setChecked(false);
    campoCorrente = 0;
    for (size_t i = 1; i < Txt.size(); ++i)
        Txt[i]->clear();
    lbTot->clear();
    cmbInvEff->setCurrentIndex(cmbInvEff->count() > 0 ? 0 : -1);
    frmRipartiz->hide();
    m_ripartizione->carica({});
    m_caricamento = occupato = prima;
}

// ---- Tables of the card.

bool GesProd::ApriArchivioProdotti(RecordsetPtr &Rs)
{
    for (;;) {
        try {
            Rs = glDbOperativo->OpenRecordset(QStringLiteral("TabProdotti"), dao::dbOpenTable);
            Rs->SetIndex(QStringLiteral("primaria"));
            return true;
        } catch (const dao::Error &e) {
            glMessaggio = QStringLiteral("ERRORE IN APERTURA ARCHIVIO PRODOTTI");
            glRisposta = MsgBox(e.Description(), vb::RetryCancel + vb::Exclamation, glMessaggio);
            if (glRisposta != vb::Retry)
                return false;
        }
    }
}

void GesProd::ApriProdotti() { m_apertoProdotti = ApriArchivioProdotti(m_rsProdotti); }

void GesProd::ApriMultiPartner()
{
    m_apertoMulti = true;
    try {
        m_rsMulti = glDbOperativo->OpenRecordset(QStringLiteral("TabMultiPartner"), dao::dbOpenTable);
        m_rsMulti->SetIndex(QStringLiteral("primaria"));
    } catch (const dao::Error &) {
        m_apertoMulti = false;
    }
}

void GesProd::CaricaProdExpo()
{
    m_prodExpo.assign(1, QString());
    m_apertoExpo = true;
    try {
        m_rsExpo = glDbOperativo->OpenRecordset(QStringLiteral("TabProdExpo"), dao::dbOpenTable);
        m_rsExpo->SetIndex(QStringLiteral("primaria"));
        m_rsExpo->Seek(QStringLiteral(">"), 0);
        while (!m_rsExpo->NoMatch() && !m_rsExpo->Eof()) {
            const int riga = m_rsExpo->Fields(QStringLiteral("riga")).Value().toInt();
            if (riga >= int(m_prodExpo.size()))
                m_prodExpo.resize(size_t(riga) + 1);
            m_prodExpo[size_t(riga)] = ValoreTesto(m_rsExpo->Fields(QStringLiteral("Codice")).Value(), QString()).trimmed();
            m_rsExpo->MoveNext();
        }
    } catch (const dao::Error &) {
        m_apertoExpo = m_rsExpo != nullptr;
    }
}

void GesProd::AggiungiProdExpo()
{
    if (!m_apertoExpo)
        return;
    const QString nuovo = TxtNC->text();
    for (const QString &c : m_prodExpo)
        if (c == nuovo)
            return;
    int n = int(m_prodExpo.size()) - 1;
    if (n < 200)
        n = 200;
    ++n;
    m_prodExpo.resize(size_t(n) + 1);
    m_prodExpo[size_t(n)] = nuovo;
    try {
        m_rsExpo->Seek(QStringLiteral("="), n);
        if (m_rsExpo->NoMatch()) {
            m_rsExpo->AddNew();
            m_rsExpo->Fields(QStringLiteral("riga")) = n;
            m_rsExpo->Fields(QStringLiteral("Codice")) = nuovo;
            m_rsExpo->Fields(QStringLiteral("Colonna")) = 0;
            m_rsExpo->Update();
        }
    } catch (const dao::Error &e) {
        ErroreScrittura(e.Description());
    }
}

void GesProd::DuplicaRipartizione()
{
    if (!m_apertoMulti)
        return;
    const QString nuovo = TxtNC->text();
    try {
        RecordsetPtr righe = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT * FROM TabMultiPartner WHERE MpProdotto = ?"), dao::dbOpenSnapshot, {m_codiceMostrato});
        while (!righe->Eof()) {
            const QVariant cat = righe->Fields(QStringLiteral("MpCategoria")).Value();
            m_rsMulti->Seek(QStringLiteral("="), nuovo, cat);
            if (m_rsMulti->NoMatch()) {
                m_rsMulti->AddNew();
                m_rsMulti->Fields(QStringLiteral("MpProdotto")) = nuovo;
                m_rsMulti->Fields(QStringLiteral("MpCategoria")) = cat;
            } else {
                m_rsMulti->Edit();
            }
            m_rsMulti->Fields(QStringLiteral("MpPercentuale")) = righe->Fields(QStringLiteral("MpPercentuale")).Value();
            m_rsMulti->Update();
            righe->MoveNext();
        }
        righe->Close();
    } catch (const dao::Error &e) {
        ErroreScrittura(e.Description());
    }
}

GesProd::EsitoCancellazione GesProd::CancellaProdotto(const QString &Codice, bool ConIndiceBase)
{
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEI SUOI MANDATI  E DEI LORO MOVIMENTI?");
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question, kNomeEseguibile + QStringLiteral(" -CANCELLAZIONE"));
    if (glRisposta != vb::Yes)
        return EsitoCancellazione::Rifiutata;
    const QVariantList codice{Codice};
    const QString mandati = QStringLiteral("(SELECT ManMandato FROM Mandati WHERE ManProdotto = ?)");
    glWsOperativo->BeginTrans();
    try {
        // Both companies' movements go: a movement left behind would point at no mandate.
        for (const char *tabella : {"Movimenti", "Movimenti_OR"})
            glDbOperativo->Execute(QStringLiteral("DELETE FROM %1 WHERE MovMandato IN ").arg(QLatin1String(tabella)) + mandati, codice);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Cointestatari WHERE CoMandato IN ") + mandati, codice);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Mandati WHERE ManProdotto = ?"), codice);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM TabMultiPartner WHERE MpProdotto = ?"), codice);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM TabProdotti WHERE Codice = ?"), codice);
        if (ConIndiceBase)
            glDbIndici->Execute(QStringLiteral("DELETE FROM Indici WHERE IndProdotto = ? AND IndData = 2"), codice);
        glWsOperativo->CommitTrans();
        return EsitoCancellazione::Cancellato;
    } catch (const std::exception &) {
        try {
            glWsOperativo->Rollback();
        } catch (const std::exception &) {
        }
        MsgBox(QStringLiteral("ERRORE IN CANCELLAZIONE: non cancello"));
        return EsitoCancellazione::Fallita;
    }
}

// ---- Classification.

void GesProd::CaricaComboCategorie()
{
    const bool prima = m_caricamento;
    m_caricamento = true;
    cmbCateg->clear();
    cmbCateg->addItem(QStringLiteral(" "));
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("TabCategorie"), dao::dbOpenTable);
        rs->SetIndex(QStringLiteral("Primaria"));
        rs->Seek(QStringLiteral(">="), QStringLiteral(" "));
        while (!rs->NoMatch() && !rs->Eof()) {
            cmbCateg->addItem(rs->Fields(QStringLiteral("Codice")).Value().toString());
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Error &e) {
        glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA CATEGORIE");
        glRisposta = MsgBox(e.Description(), vb::OKOnly + vb::Critical, glMessaggio);
    }
    cmbCateg->setCurrentIndex(-1);
    m_caricamento = prima;
}

void GesProd::CaricaComboGruppi(int Indice)
{
    const QString suffisso = Indice == 0 ? QString() : QStringLiteral("2");
    QComboBox *lista = cmbGruppi[size_t(Indice)];
    lista->clear();
    lista->addItem(QStringLiteral(" "));
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("TabGruppi") + suffisso, dao::dbOpenTable);
        rs->SetIndex(QStringLiteral("Primaria"));
        rs->Seek(QStringLiteral(">="), QStringLiteral(" "));
        while (!rs->NoMatch() && !rs->Eof()) {
            const QString codice = ValoreTesto(rs->Fields(QStringLiteral("GrpCodice")).Value(), QString()).leftJustified(2, QLatin1Char(' '), true);
            lista->addItem(codice + QStringLiteral(" - ") + ValoreTesto(rs->Fields(QStringLiteral("GrpDescrizione")).Value(), QString()));
            rs->MoveNext();
        }
        rs->Close();
    } catch (const dao::Error &e) {
        glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA GRUPPI") + suffisso;
        glRisposta = MsgBox(e.Description(), vb::OKOnly + vb::Critical, glMessaggio);
    }
    lista->setCurrentIndex(-1);
}

int GesProd::PosizioneCategoria(const QString &Valore) const
{
    for (int i = 0; i < cmbCateg->count(); ++i)
        if (cmbCateg->itemText(i) == Valore)
            return i;
    return -1;
}

void GesProd::ApplicaVisibilitaRipartizione()
{
    const int p = cmbBuoniCattivi->currentIndex();
    frmRipartiz->setVisible(p == 7 || p == 9);
}

void GesProd::ClickBuoniCattivi() { ApplicaVisibilitaRipartizione(); }

void GesProd::ClickCategoria()
{
    if (cmbBuoniCattivi->currentIndex() >= 9 || cmbCateg->currentText().trimmed().isEmpty() || m_caricamento || skipFlag())
        return;
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("TabCategorie"), dao::dbOpenTable);
        rs->SetIndex(QStringLiteral("Primaria"));
        rs->Seek(QStringLiteral("="), cmbCateg->currentText().trimmed());
        if (!rs->NoMatch() && cmbBuoniCattivi->currentIndex() < 0)
            cmbBuoniCattivi->setCurrentIndex(int(ValoreNumerico(rs->Fields(QStringLiteral("BuoniCattivi")).Value()).toDouble()));
        rs->Close();
    } catch (...) {
    }
}

void GesProd::BottoneCategoria()
{
    glCodiceScelto.clear();
    const QString prima = cmbCateg->currentText();
    GesCategorie::Esegui(this);
    CaricaComboCategorie();
    if (!prima.trimmed().isEmpty())
        cmbCateg->setCurrentIndex(PosizioneCategoria(prima));
}

void GesProd::BottoneGruppo(int Indice)
{
    const QString prima = cmbGruppi[size_t(Indice)]->currentText().left(2);
    AggGruppi::Esegui(this, Indice == 0 ? QString() : QStringLiteral("2"));
    glCodiceScelto.clear();
    CaricaComboGruppi(Indice);
    if (prima.trimmed().isEmpty())
        return;
    QComboBox *lista = cmbGruppi[size_t(Indice)];
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemText(i).left(2) == prima) {
            lista->setCurrentIndex(i);
            return;
        }
}

void GesProd::ApriMacroCategorie()
{
    if (focusedControl() != txtWKD[0])
        return;
    const int i = cmbMacroCat->findText(txtWKD[0]->text().trimmed(), Qt::MatchExactly);
    if (i >= 0)
        cmbMacroCat->setCurrentIndex(i);
    cmbMacroCat->show();
    cmbMacroCat->raise();
    cmbMacroCat->setFocus();
}

void GesProd::LasciaMacroCategorie()
{
    const QString testo = cmbMacroCat->currentText().trimmed();
    if (!testo.isEmpty()) {
        txtWKD[0]->setText(testo);
        if (cmbMacroCat->findText(testo, Qt::MatchExactly) < 0)
            cmbMacroCat->addItem(testo);
    }
    cmbMacroCat->hide();
    txtWKD[0]->setFocus();
}

// ---- Split among partners.

void GesProd::CaricaRipartizione(const QString &codice)
{
    std::vector<ModelloRipartizione::Riga> righe;
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT * FROM TabMultiPartner WHERE MpProdotto = ? ORDER BY MpCategoria"), dao::dbOpenSnapshot, {codice});
        while (!rs->Eof()) {
            ModelloRipartizione::Riga r;
            r.prodotto = rs->Fields(QStringLiteral("MpProdotto")).Value().toString();
            r.categoria = rs->Fields(QStringLiteral("MpCategoria")).Value().toString();
            r.categoriaSalvata = r.categoria;
            r.percentuale = rs->Fields(QStringLiteral("MpPercentuale")).Value();
            r.salvata = true;
            righe.push_back(r);
            rs->MoveNext();
        }
    } catch (const dao::Error &) {
    }
    m_ripartizione->carica(std::move(righe));
    TotaleRipartizione();
}

void GesProd::TotaleRipartizione()
{
    lbTot->clear();
    try {
        glSql = QStringLiteral("SELECT Sum(MpPercentuale) AS Totale FROM TabMultiPartner WHERE MpProdotto = ? GROUP BY MpProdotto");
        glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot, {Cod2->text()});
        if (!glRsAppoggio->Eof())
            lbTot->setText(FormattaNumero(glRsAppoggio->Fields(0).Value().toDouble(), 2));
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
    }
    glRsAppoggio.reset();
}

bool GesProd::SalvaRigaRipartizione(int riga)
{
    if (skipFlag())
        return false;
    m_rigaRifiutata = false;
    ModelloRipartizione::Riga &r = m_ripartizione->riga(riga);
    // Reached from the grid's commit: the messages show once it has returned.
    if (PosizioneCategoria(r.categoria) < 0) {
        DopoIlCommit(this, [] { MsgBox(QStringLiteral("CATEGORIA INESISTENTE")); });
        m_rigaRifiutata = true;
        return false;
    }
    const QString prodotto = Cod2->text();
    // A new row without a share takes what is still missing to 100; a stored row keeps its own.
    if (!r.salvata && !r.percentualeDigitata)
        r.percentuale = 100.0 - NumeroDaTesto(lbTot->text()).value_or(0);
    try {
        if (r.salvata)
            glDbOperativo->Execute(QStringLiteral("UPDATE TabMultiPartner SET MpProdotto = ?, MpCategoria = ?, MpPercentuale = ? "
                                                  "WHERE MpProdotto = ? AND MpCategoria = ?"),
                                   {prodotto, r.categoria, r.percentuale, r.prodotto, r.categoriaSalvata});
        else
            glDbOperativo->Execute(QStringLiteral("INSERT INTO TabMultiPartner (MpProdotto, MpCategoria, MpPercentuale) VALUES (?, ?, ?)"),
                                   {prodotto, r.categoria, r.percentuale});
    } catch (const dao::Error &e) {
        DopoIlCommit(this, [descrizione = e.Description()] { ErroreScrittura(descrizione); });
        m_rigaRifiutata = true;
        return false;
    }
    r.prodotto = prodotto;
    r.categoriaSalvata = r.categoria;
    r.salvata = true;
    r.percentualeDigitata = false;
    m_ripartizione->rigaSalvata(riga);
    TotaleRipartizione();
    return true;
}

bool GesProd::CancellaRigaRipartizione(int riga)
{
    if (riga < 0 || riga >= m_ripartizione->rowCount())
        return false;
    ModelloRipartizione::Riga r = m_ripartizione->riga(riga);
    if (r.salvata) {
        try {
            glDbOperativo->Execute(QStringLiteral("DELETE FROM TabMultiPartner WHERE MpProdotto = ? AND MpCategoria = ?"),
                                   {r.prodotto, r.categoriaSalvata});
        } catch (const dao::Error &e) {
            MsgBox(e.Description(), vb::Critical, kTitoloErrore);
            return false;
        }
    } else if (riga == m_ripartizione->rowCount() - 1) {
        return false;
    }
    m_ripartizione->togli(riga);
    TotaleRipartizione();
    return true;
}

// ---- Fields.

void GesProd::ImpostaTipiCampo()
{
    for (size_t i = 1; i < tipiCampo.size(); ++i)
        tipiCampo[i] = TipoCifre;
    tipiCampo[1] = tipiCampo[2] = TipoTesto;
    for (int i : {6, 10, 14, 16, 17, 18, 19, 20, 21, 22})
        tipiCampo[size_t(i)] = TipoDecimale;
}

void GesProd::ControllaCampo(int index)
{
    glEsito = 0;
    QLineEdit *campo = Txt[size_t(index)];
    const QString v = campo->text().trimmed();
    switch (index) {
    case 1: {
        if (v.isEmpty())
            campo->setText(glCodiceEuro);
        if (campo->text().trimmed() == glCodiceEuro)
            return;
        glSql = QStringLiteral("SELECT CODICE FROM TabNazioni WHERE CODICE = ?");
        try {
            glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot, {campo->text()});
            if (glRsAppoggio->RecordCount() == 0)
                glEsito = 1;
            glRsAppoggio->Close();
        } catch (const dao::Error &) {
            glEsito = 1;
        }
        glRsAppoggio.reset();
        return;
    }
    case 3: case 7: case 11:
        if (NumeroDaTesto(v).value_or(0) > 31)
            glEsito = index;
        return;
    case 4: case 8: case 12:
        if (NumeroDaTesto(v).value_or(0) > 12)
            glEsito = index;
        return;
    case 5: case 9: case 13: {
        const QString g = Txt[size_t(index - 2)]->text().trimmed(), m = Txt[size_t(index - 1)]->text().trimmed();
        const QString testo = g + QLatin1Char('/') + m + QLatin1Char('/') + v;
        if (testo != QLatin1String("00/00/0000") && testo != QLatin1String("//") && !dataDaParti(g, m, v))
            glEsito = index;
        return;
    }
    default:
        return;
    }
}

QString GesProd::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("VALUTA INESISTENTE");
    case 3: return QStringLiteral("GIORNO EMISSIONE ERRATO");
    case 4: return QStringLiteral("MESE EMISSIONE ERRATO");
    case 5: return QStringLiteral("DATA EMISSIONE ERRATA");
    case 7: return QStringLiteral("GIORNO ACQUISTO ERRATO");
    case 8: return QStringLiteral("MESE ACQUISTO ERRATO");
    case 9: return QStringLiteral("DATA ACQUISTO ERRATA");
    case 11: return QStringLiteral("GIORNO SCADENZA ERRATO");
    case 12: return QStringLiteral("MESE SCADENZA ERRATO");
    case 13: return QStringLiteral("DATA SCADENZA ERRATA");
    default: return {};
    }
}

int GesProd::CampoDiRitorno(int codice) const
{
    return codice == 5 || codice == 9 || codice == 13 ? codice - 2 : codice;
}

void GesProd::MostraErrore()
{
    const QString testo = TestoErrore(glEsito);
    if (!testo.isEmpty())
        glMessaggio = testo;
    glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE N. ") + QString::number(glEsito));
    glEsito = CampoDiRitorno(glEsito);
}

void GesProd::Ricerca(int index)
{
    if (index != 1 || !gFinestre.cambi)
        return;
    glCodiceScelto.clear();
    glModoCambi = 3;
    glDataCambio = m_scadenza;
    setSkipFlag(true);
    glEsito = 1;
    gFinestre.cambi(this);
    if (!glCodiceScelto.trimmed().isEmpty())
        Txt[1]->setText(glCodiceScelto);
    setSkipFlag(false);
}

void GesProd::CalcolaCommissioni()
{
    for (int k = 0; k < 2; ++k) {
        float a = float(NumeroDaTesto(Txt[size_t(18 + 2 * k)]->text()).value_or(0));
        const float b = float(NumeroDaTesto(Txt[size_t(19 + 2 * k)]->text()).value_or(0));
        if (b > 0)
            a = a / 100 * b;
        lbFee[size_t(k)]->setText(FormattaNumero(double(a), 3));
    }
}

bool GesProd::ControlloPeriodo()
{
    glEsito = 0;
    const int unita = Combo3->currentIndex();
    const double quanti = NumeroDaTesto(Txt[15]->text()).value_or(0);
    if (unita <= 0 && quanti > 0) {
        glEsito = 9;
        MsgBox(QStringLiteral("Indicare il tipo periodo"));
        Combo3->setFocus();
        return false;
    }
    if (unita > 0 && quanti == 0) {
        glEsito = 9;
        MsgBox(QStringLiteral("Indicare quanti ") + Combo3->currentText());
        Txt[15]->setFocus();
        return false;
    }
    return true;
}

void GesProd::BottoneData(int Indice)
{
    const size_t b = size_t(3 + Indice * 4);
    auto data = dataDaParti(Txt[b]->text(), Txt[b + 1]->text(), Txt[b + 2]->text());
    if (!data)
        data = Clock::oggi();
    gmDataScelta = dao::dayNumber(*data);
    Datario *calendario = Datario::Predefinito();
    calendario->pldModo = Datario::ModoSenzaPeriodo;
    calendario->PressoBottone(this, cmdData[size_t(Indice)]);
    calendario->Mostra(this);
    if (gmDataScelta < 0)
        return;
    const QDate scelta = dao::dateFromDayNumber(gmDataScelta);
    m_caricamento = occupato = true;
    Txt[b]->setText(GiornoDueCifre(scelta));
    Txt[b + 1]->setText(MeseDueCifre(scelta));
    Txt[b + 2]->setText(AnnoQuattroCifre(scelta));
    m_caricamento = occupato = false;
}

void GesProd::Scheda()
{
    const QString isin = Txt[2]->text().trimmed();
    if (isin.isEmpty())
        return;
    if (!IsinValido(isin)) {
        MsgBox(QStringLiteral("CODICE ISIN ERRATO"), vb::OKOnly + vb::Exclamation);
        return;
    }
    QString base = ValoreTesto(LeggiIni(glFileIniComune, QStringLiteral("PARAMETRI"), QStringLiteral("LinkSkdProd"), 0),
                               QStringLiteral(" ")).trimmed();
    if (base.isEmpty())
        base = QString::fromLatin1(kIndirizzoSchedaFondi);
    RunFile(this, base + isin.toUpper(), QString(), QString(), 1);
}

void GesProd::Dettagli()
{
    QString chiave = Txt[2]->text().trimmed();
    if (chiave.isEmpty())
        chiave = plCodProd;
    plISIN = chiave;
    if (!chiave.isEmpty())
        GesCatalogo::Esegui(this, chiave, QStringLiteral("_GP"));
}

void GesProd::SistemaNulli() { RiparaNulli(chkOrvent->isChecked() ? QStringLiteral("A") : QStringLiteral("R")); }

void GesProd::RiparaNulli(const QString &Finanziaria)
{
    MouseAttesa();
    try {
        glSql = QStringLiteral("UPDATE TabProdotti SET Finanziaria = ? WHERE Finanziaria IS NULL");
        glDbOperativo->Execute(glSql, {Finanziaria});
        glSql = QStringLiteral("UPDATE TabProdotti SET Gruppo2 = '0' WHERE Gruppo2 IS NULL");
        glDbOperativo->Execute(glSql);
    } catch (const dao::Error &e) {
        MouseNormale();
        ErroreScrittura(e.Description());
        return;
    }
    MouseNormale();
}

// ---- New code of a duplicate, and a code typed into the empty code box.

void GesProd::ControllaNuovoCodice()
{
    const QString testo = TxtNC->text();
    if (testo.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("INDICARE IL NUOVO CODICE"));
        TxtNC->setFocus();
        return;
    }
    bool esiste = false;
    try {
        m_rsProdotti->Seek(QStringLiteral("="), testo);
        esiste = !m_rsProdotti->NoMatch();
    } catch (const dao::Error &) {
    }
    if (esiste) {
        MsgBox(QStringLiteral("NUOVO CODICE GIA' ESISTENTE"));
        TxtNC->setFocus();
        return;
    }
    Cod2->setText(testo);
}

void GesProd::CodiceDigitato()
{
    // A typed code that names a stored product shows that product, never overwrites it.
    const QString codice = Cod2->text().trimmed();
    if (!Cod2->isEnabled() || TxtNC->isVisible() || codice.isEmpty() || codice == m_codiceMostrato || !m_apertoProdotti)
        return;
    bool esiste = false;
    try {
        m_rsProdotti->Seek(QStringLiteral("="), codice);
        esiste = !m_rsProdotti->NoMatch();
    } catch (const dao::Error &) {
    }
    if (!esiste)
        return;
    const QString prima = plGestIns;
    plGestIns = QStringLiteral("0");
    glCodiceScelto = codice;
    CaricaProdotto();
    plGestIns = prima;
    m_codiceScelto = codice;
}

// ---- Buttons.

void GesProd::SalvaProdotto(int Index)
{
    if (Index == 1) {
        m_change = false;
        ChiudiScheda();
        return;
    }
    if (Index == 3) {
        TxtNC->show();
        TxtNC->setFocus();
        return;
    }
    if (!ControlloPeriodo())
        return;
    if (cmbIndici->currentIndex() < 0)
        cmbIndici->setCurrentIndex(0);
    plCodProd = Cod2->text().trimmed();
    bool trovato = false;
    if (m_apertoProdotti && !plCodProd.isEmpty()) {
        try {
            m_rsProdotti->Seek(QStringLiteral("="), plCodProd);
            trovato = !m_rsProdotti->NoMatch();
        } catch (const dao::Error &) {
        }
    }
    const QString moneta = Txt[1]->text().trimmed().isEmpty() ? glCodiceEuro : Txt[1]->text();

    if (Index == 2) {
        if (trovato) {
            glRisposta = MsgBox(QStringLiteral("ELIMINO IL CODICE ") + plCodProd + QStringLiteral(" ?"),
                                vb::YesNo + vb::Exclamation + vb::DefaultButton2, QStringLiteral("ELIMINAZIONE RECORD"));
            if (glRisposta != vb::Yes) {
                ChiudiScheda();
                return;
            }
            // The base index row goes in the same transaction as the product.
            CancellaProdotto(plCodProd, cmbIndici->currentIndex() == 0);
            m_change = true;
            ChiudiScheda();
            return;
        }
        IndiceBase(false, moneta);
        ChiudiScheda();
        return;
    }

    if (!m_apertoProdotti)
        return;
    if (plCodProd.isEmpty()) {
        MsgBox(QStringLiteral("INDICARE IL CODICE DEL PRODOTTO"));
        if (Cod2->isEnabled())
            Cod2->setFocus();
        return;
    }
    if (TxtNC->isVisible() && (TxtNC->text().trimmed().isEmpty() || trovato)) {
        MsgBox(TxtNC->text().trimmed().isEmpty() ? QStringLiteral("INDICARE IL NUOVO CODICE")
                                                 : QStringLiteral("NUOVO CODICE GIA' ESISTENTE"));
        TxtNC->setFocus();
        return;
    }
    if (trovato && plCodProd != m_codiceMostrato && !TxtNC->isVisible()) {
        // The box names a stored product that the card is not showing: show it, write nothing.
        CodiceDigitato();
        return;
    }
    const double totale = NumeroDaTesto(lbTot->text()).value_or(0);
    if (Des2->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("INDICARE LA DESCRIZIONE"));
        Des2->setFocus();
        return;
    }
    const int classe = cmbBuoniCattivi->currentIndex();
    if ((classe == 7 || classe == 9) && totale != 100) {
        if (MsgBox(QStringLiteral("PERCENTUALE RIPARTIZIONE NON = 100%"), vb::OKCancel + vb::Question,
                   QStringLiteral("RIPARTIZIONE ERRATA")) == vb::Cancel)
            return;
    } else if (classe != 7 && classe != 9 && totale != 0) {
        if (MsgBox(QStringLiteral("PERCENTUALE RIPARTIZIONE NON = 0%"), vb::OKCancel + vb::Question,
                   QStringLiteral("RIPARTIZIONE ERRATA")) == vb::Cancel)
            return;
    }
    if (classe < 0) {
        MsgBox(QStringLiteral("INDICARE BUONI/CATTIVI"));
        cmbBuoniCattivi->setFocus();
        return;
    }
    if (cmbCateg->currentIndex() <= 0) {
        MsgBox(QStringLiteral("INDICARE LA CATEGORIA DI APPARTENENZA"));
        cmbCateg->setFocus();
        return;
    }
    if (!ScriviProdotto(trovato, moneta))
        return;
    m_change = true;
    glUltimoProdotto = plCodProd;
    m_codiceScelto = plCodProd;
    if (TxtNC->isVisible()) {
        DuplicaRipartizione();
        AggiungiProdExpo();
    }
    IndiceBase(true, moneta);
    ChiudiScheda();
}

bool GesProd::ScriviProdotto(bool trovato, const QString &moneta)
{
    try {
        if (trovato)
            m_rsProdotti->Edit();
        else
            m_rsProdotti->AddNew();
        auto f = [this](const char *nome) -> dao::Field & { return m_rsProdotti->Fields(QString::fromLatin1(nome)); };
        auto senzaCoda = [](const QString &s) {
            int n = int(s.size());
            while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
                --n;
            return s.left(n);
        };
        auto numero = [this](int i) { return ValoreNumerico(Txt[size_t(i)]->text()); };
        f("Codice") = plCodProd;
        f("Descrizione") = senzaCoda(Des2->text());
        f("DescrDitta") = senzaCoda(DesDitta->text());
        f("DescrQuadro") = senzaCoda(DesQuadro->text());
        f("Finanziaria") = chkOrvent->isChecked() ? QStringLiteral("A") : QStringLiteral("R");
        f("Categoria") = cmbCateg->currentText();
        f("Gruppo") = cmbGruppi[0]->currentText().left(2);
        f("Gruppo2") = cmbGruppi[1]->currentText().left(2);
        f("Moneta") = moneta;
        f("ISIN") = Txt[2]->text();
        f("Periodo") = numero(15);
        f("TipoPeriodo") = std::max(Combo3->currentIndex(), 0);
        f("AcqInvEff") = std::max(cmbInvEff->currentIndex(), 0);
        f("BuoniCattivi") = cmbBuoniCattivi->currentIndex();
        f("NoIndici") = cmbIndici->currentIndex();
        f("EmissioneDat") = giornoDaParti(Txt[3]->text(), Txt[4]->text(), Txt[5]->text());
        f("EmissioneImp") = numero(6);
        f("AcquistoDat") = giornoDaParti(Txt[7]->text(), Txt[8]->text(), Txt[9]->text());
        f("AcquistoImp") = numero(10);
        f("ScadenzaDat") = giornoDaParti(Txt[11]->text(), Txt[12]->text(), Txt[13]->text());
        f("ScadenzaImp") = numero(14);
        f("Tasso") = numero(16);
        f("Tassazione") = numero(17);
        f("Perc1") = numero(18);
        f("Perc2") = numero(19);
        f("PercSpese") = numero(22);
        f("Perc3") = numero(20);
        f("Perc4") = numero(21);
        f("CategMacro") = txtWKD[0]->text().trimmed();
        f("CategAssoGest") = txtWKD[1]->text().trimmed();
        f("CodiceWKD") = txtWKD[2]->text().trimmed();
        m_rsProdotti->Update();
        return true;
    } catch (const std::exception &e) {
        if (m_rsProdotti->EditMode() != dao::dbEditNone)
            m_rsProdotti->CancelUpdate();
        const auto *d = dynamic_cast<const dao::Error *>(&e);
        const auto *r = dynamic_cast<const ErroreRuntime *>(&e);
        const QString descrizione = d ? d->Description() : r ? r->descrizione : QString::fromUtf8(e.what());
        ErroreScrittura(descrizione);
        return false;
    }
}

void GesProd::IndiceBase(bool conferma, const QString &moneta)
{
    if (cmbIndici->currentIndex() != 0 || !glRsIndici)
        return;
    try {
        glRsIndici->Seek(QStringLiteral("="), plCodProd, 2);
        if (conferma && glRsIndici->NoMatch()) {
            glRsIndici->AddNew();
            glRsIndici->Fields(QStringLiteral("IndProdotto")) = plCodProd;
            glRsIndici->Fields(QStringLiteral("IndData")) = 2;
            glRsIndici->Fields(QStringLiteral("IndValore")) = 999999999.0;
            glRsIndici->Fields(QStringLiteral("IndMoneta")) = moneta;
            glRsIndici->Fields(QStringLiteral("IndValoreMon")) = 0;
            glRsIndici->Update();
        } else if (!conferma && !glRsIndici->NoMatch()) {
            glRsIndici->Delete();
        }
        if (conferma)
            glDbIndici->Execute(QStringLiteral("UPDATE Indici SET IndMoneta = ? WHERE IndProdotto = ?"), {moneta, plCodProd});
    } catch (const dao::Error &e) {
        if (glRsIndici->EditMode() != dao::dbEditNone)
            glRsIndici->CancelUpdate();
        ErroreScrittura(e.Description());
    }
}

void GesProd::ChiudiScheda()
{
    m_chiusa = true;
    close();
}

void GesProd::Scarica()
{
    if (!m_caricata)
        return;
    m_caricata = false;
    for (RecordsetPtr *rs : {&m_rsProdotti, &m_rsMulti, &m_rsExpo}) {
        if (*rs) {
            try {
                (*rs)->Close();
            } catch (const dao::Error &) {
            }
            rs->reset();
        }
    }
    m_apertoProdotti = m_apertoMulti = m_apertoExpo = false;
    SalvaPosizioneForm(this);
}

void GesProd::closeEvent(QCloseEvent *event)
{
    m_chiusa = true;
    Scarica();
    EntryForm::closeEvent(event);
}

// ---- Events.

void GesProd::GotFocus(QWidget *control, bool skipped)
{
    if (control == TxtNC) {
        campoCorrente = 0;
        setSkipFlag(false);
        return;
    }
    if (control == Des2 || control == DesDitta || control == DesQuadro) {
        EvidenziaCampo(static_cast<QLineEdit *>(control));
        return;
    }
    EntryForm::GotFocus(control, skipped);
}

void GesProd::LostFocus(QWidget *control, bool skipped)
{
    if (control == TxtNC) {
        if (!skipped && TxtNC->isVisible())
            ControllaNuovoCodice();
        return;
    }
    if (control == Cod2) {
        if (!skipped)
            CodiceDigitato();
        return;
    }
    if (control == Combo3) {
        if (!skipped)
            ControlloPeriodo();
        return;
    }
    if (control == cmbMacroCat) {
        if (cmbMacroCat->isVisible())
            LasciaMacroCategorie();
        return;
    }
    if (control == TDBGrid1) {
        if (!m_rigaRifiutata)
            CaricaRipartizione(Cod2->text());
        return;
    }
    if (indiceCampo(control) > 0) {
        campoCorrente = 0;
        EntryForm::LostFocus(control, skipped);
    }
}

void GesProd::KeyPress(QWidget *control, int &keyAscii)
{
    if (indiceCampo(control) > 0) {
        EntryForm::KeyPress(control, keyAscii);
        return;
    }
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    if (control == Cod2 || control == cmbMacroCat)
        MaiuscoloTasto(keyAscii);
}

void GesProd::KeyDown(int &keyCode, int shift)
{
    QWidget *fuoco = focusedControl();
    if (keyCode == vbKey::F9) {
        SistemaNulli();
        keyCode = 0;
        return;
    }
    if (fuoco == cmbMacroCat && keyCode == vbKey::Escape) {
        cmbMacroCat->setCurrentIndex(0);
        cmbMacroCat->hide();
        txtWKD[0]->setFocus();
        keyCode = 0;
        return;
    }
    if (fuoco == txtWKD[0] || fuoco == txtWKD[1] || fuoco == txtWKD[2]) {
        if (keyCode == vbKey::F4) {
            ApriMacroCategorie();
            keyCode = 0;
            return;
        }
    }
    if (indiceCampo(fuoco) == 0 && keyCode != vbKey::Return)
        return;
    EntryForm::KeyDown(keyCode, shift);
}

void GesProd::Change(QLineEdit *field)
{
    if (m_caricamento)
        return;
    const int i = indiceCampo(field);
    if (i > 0) {
        EntryForm::Change(field);
        if (i >= 18 && i <= 21)
            CalcolaCommissioni();
    } else if (field == DesDitta || field == DesQuadro) {
        AvanzaSeCampoPieno(field);
    }
}

void GesProd::DblClick(QLineEdit *field)
{
    if (field == txtWKD[0])
        ApriMacroCategorie();
    else if (indiceCampo(field) > 0)
        EntryForm::DblClick(field);
}

void GesProd::Click(QAbstractButton *button)
{
    for (int i = 0; i < 4; ++i)
        if (button == CmdT[size_t(i)]) {
            SalvaProdotto(i);
            return;
        }
    for (int i = 0; i < 3; ++i)
        if (button == cmdData[size_t(i)]) {
            BottoneData(i);
            return;
        }
    if (button == cmdCateg)
        BottoneCategoria();
    else if (button == cmdGruppi[0])
        BottoneGruppo(0);
    else if (button == cmdGruppi[1])
        BottoneGruppo(1);
    else if (button == Command1)
        Scheda();
    else if (button == Command2)
        Dettagli();
}

bool GesProd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TDBGrid1) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            CancellaRigaRipartizione(TDBGrid1->currentIndex().row());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease)
            TDBGrid1->setFocus();
    }
    return EntryForm::eventFilter(watched, event);
}
