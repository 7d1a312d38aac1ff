// The product card: its controls, opening, loads and display of the product and its split,
// closing, and its events.
#include "products/GesProd.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ListeFisse.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/ModelloRipartizione.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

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
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Any exception while converting the value yields the text "0".
QString numeroTesto(const QVariant &v)
{
    try {
        return TestoDiValore(ValoreNumerico(v));
    } catch (...) {
        return QStringLiteral("0");
    }
}

} // namespace

GesProd::Finestre &GesProd::finestre()
{
    // A function-local static, built on first use and shared by every card; ImpostaFinestre
    // replaces it as a whole.
    static GesProd::Finestre f;
    return f;
}

void GesProd::ImpostaFinestre(Finestre f) { finestre() = std::move(f); }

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

    // The limits are indexed by Txt number, and 0 means no limit. Txt[0] stays null, so the loops
    // use indexes 1 to 22.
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
        // Each date row uses four consecutive fields: day, month, year, then price. For d = 1, b =
        // 7, giving Txt7 to Txt9 for the date and Txt10 for the price.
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
        // The seven percentages go two per grid row starting at row 9: i = 0 goes to row 9, column
        // 0; i = 1 to row 9, column 2; i = 6 to row 12, column 0.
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
    // The macro-category combo sits in the same cell as txtWKD[0] and starts hidden; Escape in it
    // hides it again and returns focus to txtWKD[0].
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
    // The filter lets Delete remove a split row and makes a click give the grid focus.
    TDBGrid1->installEventFilter(this);

    // currentIndexChanged also fires on the setCurrentIndex calls made while loading, not only on
    // user choices.
    connect(cmbBuoniCattivi, &QComboBox::currentIndexChanged, this, [this] { ClickBuoniCattivi(); });
    connect(cmbCateg, &QComboBox::currentIndexChanged, this, [this] { ClickCategoria(); });
}

// ---- Opening.

bool GesProd::Mostra(QWidget *owner)
{
    Carica();
    EseguiModale(this, owner ? owner : glFormChiamante.data());
    // m_change is reset by Carica, so the result reflects this run only.
    return m_change;
}

QString GesProd::ApriPerRicerca(QWidget *chiamante, const QString &codice)
{
    const QString digitato = codice.trimmed();
    glCodiceScelto = digitato;
    glDescrizioneScelta.clear();
    glFormChiamante = chiamante;
    // The card is parented to the caller's top-level window, not to the calling widget itself.
    GesProd card(chiamante ? chiamante->window() : nullptr);
    card.Carica();
    // A typed code is applied only when the archive opened; CodiceDigitato then loads it as if the
    // user had typed it.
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
    // The chosen code is checked against TabProdotti, and the code and description are taken from
    // the table. When the code is missing or the read fails, the caller gets an empty string.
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
    // If the user gives up on opening the archive, nothing else is loaded.
    if (!m_apertoProdotti)
        return;
    ApriMultiPartner();
    CaricaProdExpo();
    m_caricamento = true;
    occupato = true;
    // The saved position plPosX, plPosY is used only when both are at least 1.
    RipristinaPosizioneForm(this, plPosX >= 1 && plPosY >= 1, plPosX, plPosY);

    // Macro categories: the data layer's list, each without its two-digit position.
    cmbMacroCat->clear();
    cmbMacroCat->addItem(QStringLiteral(" "));
    CaricaMacroCategorie();
    // Entry 0 of the list is skipped.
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

    // The code limits follow the table's field size, and the box width allows 120 twips per
    // character plus 120; a 15-character code gives 1920 twips.
    const int lCodice = m_rsProdotti->Fields(QStringLiteral("Codice")).Size();
    ImpostaLimiteDigitazione(Cod2, lCodice);
    ImpostaLimiteDigitazione(TxtNC, lCodice);
    Cod2->setMinimumWidth(int((120 * lCodice + 120) / TwipsPerPixelX()));
    ImpostaLimiteDigitazione(Des2, m_rsProdotti->Fields(QStringLiteral("Descrizione")).Size());
    // The code can be edited only when no product was passed in plCodProd.
    Cod2->setEnabled(plCodProd.trimmed().isEmpty());

    PulisciScheda();

    const bool orv = glCodiceRete == QLatin1String("ORV");
    const bool wkd = glCodiceRete == QLatin1String("WKD") || glCodiceRete == QLatin1String("WKF");
    chkOrvent->setVisible(orv);
    lbQuadro->setVisible(orv);
    DesQuadro->setVisible(orv);
    pctWKD->setVisible(wkd);

    // These are set after PulisciScheda, which clears the same globals.
    glCodiceScelto = plCodProd;
    glDescrizioneScelta = plDesProd;
    CaricaProdotto();
    m_caricamento = false;
    occupato = false;
}

void GesProd::CaricaProdotto()
{
    // When plGestIns reads 1, the card is filled from the caller's pl values without reading the
    // table, and ELIMINA and DUPLICA are hidden.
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
    // A code that is not in the table leaves Cod2 empty, unless plGestIns is 9, in which case the
    // caller's code stays.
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
    // Categories match on trimmed text; with no match the combo has no selection.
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
    // NoIndici indexes the Si, No, Chiuso items; a value outside 0 to 2 leaves no selection.
    cmbIndici->setCurrentIndex(m_noIndici >= 0 && m_noIndici < cmbIndici->count() ? m_noIndici : -1);
    m_caricamento = occupato = prima;
    CmdT[2]->show();
    CmdT[3]->show();
    // The split is read for whatever code Cod2 now shows, which may be empty.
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
    // m_codiceMostrato stays empty unless the product is found below.
    m_codiceMostrato.clear();
    PulisciScheda();
    m_caricamento = occupato = true;

    bool trovato = false;
    if (!Codice.trimmed().isEmpty() && m_apertoProdotti) {
        try {
            // Seek runs on the "primaria" index set by ApriArchivioProdotti; a Seek error counts
            // as not found.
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
                // The date is stored as a day number, and 0 means no date, leaving the three
                // fields blank. m_scadenza takes the maturity day number even when it is 0.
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
        // TipoPeriodo indexes the Combo3 items, so 2 selects "mesi".
        leggi([&] { Combo3->setCurrentIndex(int(ValoreNumerico(valore("TipoPeriodo")).toDouble())); });
        leggi([&] { cmbInvEff->setCurrentIndex(int(ValoreNumerico(valore("AcqInvEff")).toDouble())); });
        leggi([&] { m_buoniCattivi = int(ValoreNumerico(valore("BuoniCattivi")).toDouble()); });
        leggi([&] { m_noIndici = int(ValoreNumerico(valore("NoIndici")).toDouble()); });
        const char *perc[6] = {"Tasso", "Tassazione", "Perc1", "Perc2", "Perc3", "Perc4"};
        for (int i = 0; i < 6; ++i)
            leggi([&] { Txt[size_t(16 + i)]->setText(numeroTesto(valore(perc[i]))); });
        leggi([&] {
            QVariant spese = ValoreNumerico(valore("PercSpese"));
            // A stored charge of 0 falls back to PercCommissioni in the PARAMETRI section of the
            // ini file, and to 0 when that is not a number.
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
    // The card's reset also clears the shared choice globals, which is why callers set them again
    // afterwards.
    glEsito = 0;
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    chkOrvent->setChecked(false);
    campoCorrente = 0;
    // Txt starts at 1 because Txt[0] is null.
    for (size_t i = 1; i < Txt.size(); ++i)
        Txt[i]->clear();
    lbTot->clear();
    // The investment combo goes back to its first item ("No") when it has been filled.
    cmbInvEff->setCurrentIndex(cmbInvEff->count() > 0 ? 0 : -1);
    frmRipartiz->hide();
    m_ripartizione->carica({});
    m_caricamento = occupato = prima;
}

// ---- Tables of the card.

bool GesProd::ApriArchivioProdotti(RecordsetPtr &Rs)
{
    // Opening is retried for as long as the user answers Retry; any other answer gives up. The
    // "primaria" index is needed by the Seek in MostraProdotto.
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
        // Failing to open the partner table is silent and only clears m_apertoMulti.
        m_apertoMulti = false;
    }
}

void GesProd::CaricaProdExpo()
{
    // Slot 0 is kept empty, and the list grows to the highest row number read; a row 5 gives six
    // slots, with 1 to 4 empty unless they are read too.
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
        // On an error part-way through, the list read so far is kept, and the table counts as open
        // if the recordset was obtained.
        m_apertoExpo = m_rsExpo != nullptr;
    }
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
            // categoriaSalvata and salvata mark each row as already in the table, as distinct from
            // rows added in the grid.
            r.categoriaSalvata = r.categoria;
            r.percentuale = rs->Fields(QStringLiteral("MpPercentuale")).Value();
            r.salvata = true;
            righe.push_back(r);
            rs->MoveNext();
        }
    } catch (const dao::Error &) {
    }
    // On a read error the rows read so far are still shown.
    m_ripartizione->carica(std::move(righe));
    TotaleRipartizione();
}

void GesProd::TotaleRipartizione()
{
    lbTot->clear();
    try {
        glSql = QStringLiteral("SELECT Sum(MpPercentuale) AS Totale FROM TabMultiPartner WHERE MpProdotto = ? GROUP BY MpProdotto");
        // The total is computed for the code in Cod2, not for the codice argument, and the label
        // stays empty when the product has no split rows.
        glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot, {Cod2->text()});
        if (!glRsAppoggio->Eof())
            lbTot->setText(FormattaNumero(glRsAppoggio->Fields(0).Value().toDouble(), 2));
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
    }
    // The shared appoggio recordset is released so it is not held past this call.
    glRsAppoggio.reset();
}

void GesProd::ChiudiScheda()
{
    m_chiusa = true;
    close();
}

void GesProd::Scarica()
{
    // m_caricata makes the unload run once per Carica, even if both closeEvent and another path
    // reach it.
    if (!m_caricata)
        return;
    m_caricata = false;
    for (RecordsetPtr *rs : {&m_rsProdotti, &m_rsMulti, &m_rsExpo}) {
        if (*rs) {
            // Errors while closing are ignored, so every recordset is still released.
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
        // A new code is checked only when focus left normally and the box is shown.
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
    // Leaving the split grid reloads it from the table unless m_rigaRifiutata is set, so the grid
    // then shows what is stored.
    if (control == TDBGrid1) {
        if (!m_rigaRifiutata)
            CaricaRipartizione(Cod2->text());
        return;
    }
    // Only numbered fields reach the base handler, after the current field index is reset.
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
    // Enter is swallowed outside the numbered fields; Cod2 and the macro combo are uppercased.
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
    // F9 works from any control.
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
    // On controls outside the numbered fields only Return reaches the base handler.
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
        // Fields 18 to 21, the commissions and their promoter shares, trigger a new commission
        // calculation.
        if (i >= 18 && i <= 21)
            CalcolaCommissioni();
    } else if (field == DesDitta || field == DesQuadro) {
        // Full description boxes move focus on by themselves.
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
            // The button index goes to SalvaProdotto: 0 confirm, 1 exit, 2 delete, 3 duplicate.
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
            // With no current row the row passed is -1.
            CancellaRigaRipartizione(TDBGrid1->currentIndex().row());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease)
            TDBGrid1->setFocus();
    }
    return EntryForm::eventFilter(watched, event);
}
