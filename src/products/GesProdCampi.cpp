// The product card's field checks and their messages, the lookups of its fields (currency,
// calendar, fund sheet and catalogue) and the codes typed for a product or its duplicate.
#include "products/GesProd.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "dialogs/Datario.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "products/GesCatalogo.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Twelve letters and digits: nothing else may reach the fund-data address.
bool IsinValido(const QString &isin)
{
    // Checks the upper-cased text, so a lower-case code such as "it0001234567" passes; Scheda then
    // sends the upper-cased form.
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{12}$"));
    return re.match(isin.toUpper()).hasMatch();
}

const char *kIndirizzoSchedaFondi = "https://markets.ft.com/data/funds/tearsheet/summary?s=";

} // namespace

// Day, month and year boxes as a date: the day number, 0 when they form no valid date.
std::optional<QDate> GesProd::dataDaParti(const QString &g, const QString &m, const QString &a)
{
    bool okG = false, okM = false, okA = false;
    const int giorno = g.trimmed().toInt(&okG);
    const int mese = m.trimmed().toInt(&okM);
    int anno = a.trimmed().toInt(&okA);
    if (!okG || !okM || !okA)
        return std::nullopt;
    // A year of one or two digits is widened by a pivot of 30. For example "5" gives 2005, "29"
    // gives 2029 and "85" gives 1985. A four-digit year is kept as typed.
    if (a.trimmed().size() <= 2)
        anno += anno < 30 ? 2000 : 1900;
    // QDate rejects impossible days, so 31/02/2023 ends as nullopt here even though each box
    // passed its own range check.
    const QDate d(anno, mese, giorno);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QVariant GesProd::giornoDaParti(const QString &g, const QString &m, const QString &a)
{
    const auto d = dataDaParti(g, m, a);
    // A failed date becomes 0 rather than a null variant, so a caller storing it always writes a
    // number.
    return d ? QVariant(qint32(dao::dayNumber(*d))) : QVariant(0);
}

// ---- Fields.

void GesProd::ImpostaTipiCampo()
{
    // Index 0 is left untouched. Every box from 1 on starts as digits, then boxes 1 and 2 are
    // switched to free text and the listed ones to decimals.
    for (size_t i = 1; i < tipiCampo.size(); ++i)
        tipiCampo[i] = TipoCifre;
    tipiCampo[1] = tipiCampo[2] = TipoTesto;
    for (int i : {6, 10, 14, 16, 17, 18, 19, 20, 21, 22})
        tipiCampo[size_t(i)] = TipoDecimale;
}

void GesProd::ControllaCampo(int index)
{
    // glEsito 0 means the box passed. Any other value is the error code that MostraErrore shows
    // and CampoDiRitorno maps to the box to return to.
    glEsito = 0;
    QLineEdit *campo = Txt[size_t(index)];
    const QString v = campo->text().trimmed();
    switch (index) {
    case 1: {
        // An empty currency box is filled with glCodiceEuro, which is accepted without a lookup in
        // TabNazioni.
        if (v.isEmpty())
            campo->setText(glCodiceEuro);
        if (campo->text().trimmed() == glCodiceEuro)
            return;
        glSql = QStringLiteral("SELECT CODICE FROM TabNazioni WHERE CODICE = ?");
        try {
            glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot, {campo->text()});
            // An unknown code and an engine error both give error 1.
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
        // An empty or non-numeric day counts as 0 and passes. The error code is the box's own
        // index, so 3, 7 and 11 select the matching "GIORNO" message.
        if (NumeroDaTesto(v).value_or(0) > 31)
            glEsito = index;
        return;
    case 4: case 8: case 12:
        if (NumeroDaTesto(v).value_or(0) > 12)
            glEsito = index;
        return;
    case 5: case 9: case 13: {
        // The year box sits two places after its day box and one after its month box, as in 3/4/5,
        // 7/8/9 and 11/12/13.
        const QString g = Txt[size_t(index - 2)]->text().trimmed(), m = Txt[size_t(index - 1)]->text().trimmed();
        const QString testo = g + QLatin1Char('/') + m + QLatin1Char('/') + v;
        // A date left fully blank ("//") or all zeros passes unchecked. Any other combination must
        // form a real date, or error 5, 9 or 13 is set.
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
    // A bad whole date sends focus back to its day box: error 13 returns to box 11. Day and month
    // errors return to their own box.
    return codice == 5 || codice == 9 || codice == 13 ? codice - 2 : codice;
}

void GesProd::MostraErrore()
{
    const QString testo = TestoErrore(glEsito);
    if (!testo.isEmpty())
        glMessaggio = testo;
    // When TestoErrore has no text for the code, the last glMessaggio is shown instead. The title
    // carries the error number before glEsito is turned into a box index.
    glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE N. ") + QString::number(glEsito));
    glEsito = CampoDiRitorno(glEsito);
}

void GesProd::Ricerca(int index)
{
    // Only the currency box has a lookup, and only once ImpostaFinestre has installed the rate
    // window.
    if (index != 1 || !finestre().cambi)
        return;
    glCodiceScelto.clear();
    glModoCambi = 3;
    // The rate window opens in mode 3, dated at the maturity of the product last displayed.
    glDataCambio = m_scadenza;
    setSkipFlag(true);
    glEsito = 1;
    finestre().cambi(this);
    // A lookup left without a choice keeps the currency already typed.
    if (!glCodiceScelto.trimmed().isEmpty())
        Txt[1]->setText(glCodiceScelto);
    setSkipFlag(false);
}

void GesProd::CalcolaCommissioni()
{
    for (int k = 0; k < 2; ++k) {
        // Pair k reads boxes 18/19 for k 0 and boxes 20/21 for k 1.
        float a = float(NumeroDaTesto(Txt[size_t(18 + 2 * k)]->text()).value_or(0));
        const float b = float(NumeroDaTesto(Txt[size_t(19 + 2 * k)]->text()).value_or(0));
        // With a positive second value the first is taken as a percentage of it. For example 2 and
        // 500 show 10.000. Otherwise the first value is shown as it stands.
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
    // Index 0 or no selection means no period unit. A unit and a count must be given together, or
    // both left empty. A mismatch sets error 9 and moves focus to the missing part.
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
    // Button 0, 1 or 2 maps to the day box 3, 7 or 11. The month and year boxes follow it.
    const size_t b = size_t(3 + Indice * 4);
    auto data = dataDaParti(Txt[b]->text(), Txt[b + 1]->text(), Txt[b + 2]->text());
    // The calendar opens on the typed date, or on today when the boxes form none.
    if (!data)
        data = Clock::oggi();
    gmDataScelta = dao::dayNumber(*data);
    Datario *calendario = Datario::Predefinito();
    calendario->pldModo = Datario::ModoSenzaPeriodo;
    calendario->PressoBottone(this, cmdData[size_t(Indice)]);
    calendario->Mostra(this);
    // A negative day number means the calendar was closed without a choice, so the boxes are kept.
    if (gmDataScelta < 0)
        return;
    const QDate scelta = dao::dateFromDayNumber(gmDataScelta);
    // Both flags stay raised while the three boxes are rewritten and are lowered together
    // afterwards.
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
    // The base address comes from LinkSkdProd in the PARAMETRI section of the shared settings
    // file. The built-in address is used only when that entry is blank.
    QString base = ValoreTesto(LeggiIni(glFileIniComune, QStringLiteral("PARAMETRI"), QStringLiteral("LinkSkdProd"), 0),
                               QStringLiteral(" ")).trimmed();
    if (base.isEmpty())
        base = QString::fromLatin1(kIndirizzoSchedaFondi);
    RunFile(this, base + isin.toUpper(), QString(), QString(), 1);
}

void GesProd::Dettagli()
{
    QString chiave = Txt[2]->text().trimmed();
    // Without an ISIN the catalogue is opened on the product code. The key used is kept in plISIN.
    if (chiave.isEmpty())
        chiave = plCodProd;
    plISIN = chiave;
    if (!chiave.isEmpty())
        GesCatalogo::Esegui(this, chiave, QStringLiteral("_GP"));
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
        // The code is looked up exactly as typed, with its spaces. An engine error during the seek
        // counts as "not found", so such a code is accepted.
        m_rsProdotti->Seek(QStringLiteral("="), testo);
        esiste = !m_rsProdotti->NoMatch();
    } catch (const dao::Error &) {
    }
    if (esiste) {
        MsgBox(QStringLiteral("NUOVO CODICE GIA' ESISTENTE"));
        TxtNC->setFocus();
        return;
    }
    // Only a code that is new reaches the code box.
    Cod2->setText(testo);
}

void GesProd::CodiceDigitato()
{
    // A typed code that names a stored product shows that product, never overwrites it.
    const QString codice = Cod2->text().trimmed();
    // The lookup runs only on an enabled code box, outside duplication, for a non-blank code other
    // than the one already shown, and with TabProdotti open.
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
    // plGestIns is forced to "0" only for this load and then restored, so the opener's setting
    // survives.
    plGestIns = QStringLiteral("0");
    glCodiceScelto = codice;
    CaricaProdotto();
    plGestIns = prima;
    // Recorded so that ApriPerRicerca hands this product back.
    m_codiceScelto = codice;
}
