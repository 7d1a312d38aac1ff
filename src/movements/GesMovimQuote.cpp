// The movement window's product, rate and units routines.
#include "movements/GesMovim.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/Cambi.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Sets a flag for the length of a scope.
class FlagAttivo {
public:
    // The earlier value is kept and put back by the destructor. An early return or an exception
    // therefore restores the flag, and nested uses restore the outer value rather than false.
    explicit FlagAttivo(bool &flag) : flag_(flag), prima_(flag) { flag_ = true; }
    ~FlagAttivo() { flag_ = prima_; }
    FlagAttivo(const FlagAttivo &) = delete;
    FlagAttivo &operator=(const FlagAttivo &) = delete;

private:
    bool &flag_;
    bool prima_;
};

// True when the trimmed text parses as a number through NumeroDaTesto.
bool Numerico(const QString &testo) { return NumeroDaTesto(testo.trimmed()).has_value(); }

} // namespace

// The day is the one of the date shown on the window. With Mostra above 0, the rate is also
// written to lbCmbMon, left empty when there is no rate. The caller always gets 0 for no rate.
double GesMovim::CambioAllaData(const QString &Moneta, quint8 Mostra)
{
    const qint32 giorno = GiornoDataVista();
    bool trovato = false;
    double cambio = LeggiCambio(Moneta.trimmed(), giorno, &trovato);
    // The lookup answers 1 for a currency without rates too: here that is no rate.
    if (!trovato)
        cambio = 0;
    if (Mostra > 0)
        lbCmbMon->setText(cambio == 0 ? QString() : TestoDiValore(cambio));
    return cambio;
}

// Returns true when there is no product (an empty code or no record) and false once it is loaded,
// so callers go on only on false. A null currency on the product means euro.
bool GesMovim::LeggiProdotto(const QString &Codice)
{
    const QString codice = Codice.trimmed();
    if (codice.isEmpty())
        return true;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("TabProdotti"), dao::dbOpenTable);
    rs->SetIndex(QStringLiteral("primaria"));
    rs->Seek(QStringLiteral("="), codice);
    if (rs->NoMatch()) {
        rs->Close();
        return true;
    }
    const FlagAttivo caricamento(occupato);
    MerDes->setText(ValoreTesto(rs->Fields("Descrizione").Value()));
    const QVariant moneta = rs->Fields("Moneta").Value();
    MonetaDefault = moneta.isNull() ? glCodiceEuro.trimmed() : moneta.toString().trimmed();
    rs->Close();
    // ModoMovimento 2 is an existing movement, so its amount currency in field 10 is kept.
    if (ModoMovimento != 2) {
        Txt[10]->setText(MonetaDefault);
        CambioAllaData(MonetaDefault, 1);
    }
    Txt[14]->setText(MonetaDefault);
    Txt[15]->setText(TestoDiValore(CambioAllaData(MonetaDefault, 0)));
    return false;
}

// The category type and product currency are read by a join on field 4's code. With no row, the
// type stays " ", the currency stays euro and the enable states are left as they were. Only the
// first letter of the type counts.
void GesMovim::LeggiTipoProdotto()
{
    TipoCategoria = QStringLiteral(" ");
    MonetaDefault = glCodiceEuro;
    const FlagAttivo caricamento(occupato);
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT TabCategorie.Tipo, TabProdotti.Moneta FROM TabProdotti INNER JOIN TabCategorie"
                       " ON TabProdotti.Categoria = TabCategorie.Codice WHERE TabProdotti.Codice = ?"),
        dao::dbOpenSnapshot, {Campo(4)});
    if (!rs->Eof()) {
        TipoCategoria = ValoreTesto(rs->Fields("Tipo").Value(), QStringLiteral(" ")).left(1);
        MonetaDefault = ValoreTesto(rs->Fields("Moneta").Value(), glCodiceEuro);
        // Type "S" disables the index controls and forces the units and the unit value to 1 with
        // the tick set.
        const bool senzaIndice = TipoCategoria == QLatin1String("S");
        AbilitaIndice(!senzaIndice);
        LbCambio->setEnabled(!senzaIndice);
        Label2->setEnabled(!senzaIndice);
        if (senzaIndice) {
            NumQuote->setText(QStringLiteral("1"));
            ValQuote->setText(QStringLiteral("1"));
            Check1->setChecked(true);
        }
    }
    // A new movement takes the product currency in both fields; an existing one fills only the
    // empty ones.
    if (ModoMovimento != 2) {
        Txt[10]->setText(MonetaDefault);
        Txt[14]->setText(MonetaDefault);
    } else {
        for (int i : {10, 14})
            if (Campo(i).isEmpty())
                Txt[size_t(i)]->setText(MonetaDefault);
    }
    rs->Close();
    CambioAllaData(Campo(10), 1);
}

void GesMovim::LeggiProdottoMandato()
{
    {
        const FlagAttivo caricamento(occupato);
        // Blanked and enabled first, so a mandate with no record leaves the product editable.
        Txt[4]->setText(QStringLiteral(" "));
        Txt[4]->setEnabled(true);
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT ManProdotto FROM Mandati WHERE ManMandato = ?"), dao::dbOpenSnapshot, {Campo(2)});
        if (rs->Eof()) {
            rs->Close();
            return;
        }
        Txt[4]->setText(ValoreTesto(rs->Fields("ManProdotto").Value(), QStringLiteral(" ")));
        // The mandate fixes the product.
        if (!Campo(4).isEmpty())
            Txt[4]->setEnabled(false);
        // The braces end the flag before the product is read and the units are computed.
        rs->Close();
    }
    // LeggiProdotto answers false only when the product was found.
    if (!LeggiProdotto(Txt[4]->text())) {
        LeggiTipoProdotto();
        CalcolaQuote();
    }
}

// Units are the net amount in the index currency divided by the unit value, rounded to 3 decimals.
// Example: an amount of 1000 with costs of 10 and 5 on a "+" cause, both currencies euro and a
// unit value of 10, gives 985 / 10 = 98.5.
void GesMovim::CalcolaQuote()
{
    const FlagAttivo aggiornamento(AggiornamentoInCorso);
    // Non-numeric amounts and costs become 0, the index rate 1 and the unit value 0, so the
    // arithmetic below always has numbers.
    for (int i : {11, 12, 13})
        if (!Numerico(Campo(i)))
            Txt[size_t(i)]->setText(QStringLiteral("0"));
    if (!Numerico(Campo(15)))
        Txt[15]->setText(QStringLiteral("1"));
    if (!Numerico(ValQuote->text()))
        ValQuote->setText(QStringLiteral("0"));

    ProdottoVisto = Campo(4);
    DataVista = ComponiData();
    const QDate data = TestoInData(DataVista);
    // An invalid date stops here with the units unchanged.
    if (!data.isValid())
        return;
    const qint32 giorno = qint32(dao::dayNumber(data));
    const bool senzaIndice = TipoCategoria == QLatin1String("S");

    double valore = 0;
    if (senzaIndice) {
        ValQuote->setText(QStringLiteral("1"));
        valore = 1;
    }
    // The index value is read again when the date or product differs from the last one seen or no
    // value is shown; otherwise the shown value is used.
    if (DataVista != DataPrecedente || ProdottoVisto != ProdottoPrecedente || ValoreQuoteMostrato() == 0) {
        valore = LeggiValoreIndice(ProdottoVisto, giorno);
        Txt[14]->setText(gmMonetaIndice);
        if (Campo(10).isEmpty()) {
            Txt[10]->setText(Txt[14]->text());
            CambioAllaData(Campo(10), 1);
        }
        ValQuote->setText(FormattaConFormatoImporto(valore));
        // glEsito is saved around the field check, so the check does not change it for the caller.
        const int esito = glEsito;
        ControllaCampo(14);
        glEsito = esito;
    } else {
        valore = ValoreQuoteMostrato();
    }
    // With no unit value the user is told, the focus goes to the product field only if it can be
    // edited, and the units are not recomputed.
    if (valore == 0) {
        MsgBox(QStringLiteral("AL PRODOTTO '") + ProdottoVisto + QStringLiteral("' MANCANO GLI INDICI"), vb::OKOnly);
        if (Txt[4]->isEnabled())
            SpostaFuoco(4);
        return;
    }
    if (Campo(10).isEmpty()) {
        Txt[10]->setText(MonetaDefault);
        CambioAllaData(MonetaDefault, 1);
    }
    if (Campo(14).isEmpty())
        Txt[14]->setText(MonetaDefault);

    double importo = ImportoCampo(11);
    if (SegnoCausale == QLatin1String("+")) {
        // Only costs whose text sorts above "0" are taken off: a negative or zero figure stays.
        for (int i : {12, 13})
            if (Campo(i) > QLatin1String("0"))
                importo -= ImportoCampo(i);
    }
    bool convertito = false;
    // Example: 1200 with an amount rate of 1.2 and an index rate of 1.1 gives 1200 / 1.2 * 1.1 =
    // 1100. A zero rate skips its step, and type "S" never converts.
    if (Campo(10) != Campo(14) && !senzaIndice) {
        const double cambioImporto = LeggiCambio(Campo(10), giorno);
        if (cambioImporto != 0)
            importo /= cambioImporto;
        const double cambioIndice = TestoInDouble(Campo(15));
        if (cambioIndice != 0)
            importo *= cambioIndice;
        convertito = true;
    }
    double quote = importo / valore;
    // Lira amounts still in lire become euro units; an amount already converted stays as it is.
    if (Campo(10) == glCodiceLire && !convertito)
        quote /= glCambioLire;
    QuoteMovimento = ArrotondaComeTesto(quote, 3);
    NumQuote->setText(TestoDiValore(QuoteMovimento));
}

// Field 16 times field 17 divided by 100 when field 17 is above 0, otherwise field 16 alone; for
// example, 200 and 1.5 give 3.000. The product is computed in float and shown with 3 decimals.
void GesMovim::CalcolaCompenso()
{
    float compenso = float(ValoreNumerico(Campo(16)).toDouble());
    const float parte = float(ValoreNumerico(Campo(17)).toDouble());
    if (parte > 0)
        compenso = compenso / 100 * parte;
    lbFee->setText(FormattaFisso(double(compenso), 3));
}
