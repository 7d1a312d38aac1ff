/*
 * Checks the shell's general routines: key filters, stepping between fields, selecting a field on
 * entry, and reading numbers and dates from text. It also covers formatting amounts, dates and
 * padded values, the busy cursor, hit tests on a grid header, and record deletion. Many cases run
 * once under each desktop locale in kDesktop, to show that the program's Italian formats do not
 * follow the default locale. LocaleDefault sets one locale for a scope and puts the Italian one
 * back. Valute fills the currency globals with the values LeggiParametri gives by default, for the
 * cases that format amounts, and clears them afterwards.
 */
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include "platform/FormBase.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The locale every scope goes back to, so the tests after a locale case still run under Italian.
const QLocale kItaliano(QLocale::Italian, QLocale::Italy);
// Desktops the program runs on: what they set as the default locale changes none of its formats.
const QLocale kDesktop[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)};

// Runs a test body under a locale and puts the Italian one back.
struct LocaleDefault {
    explicit LocaleDefault(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleDefault() { QLocale::setDefault(kItaliano); }
};

struct Valute {
    Valute()
    {
        glCodiceLire = "LIT";
        glCodiceEuro = "EUR";
        glMonetaBase = "EUR";
        glCambioLire = 1936.27;
        glPercMax = 95;
    }
    ~Valute()
    {
        glCodiceLire.clear();
        glCodiceEuro.clear();
        glMonetaBase.clear();
        glCambioLire = 0;
        glPercMax = 0;
    }
};

// A filter gets the key by reference and may change it, with 0 meaning the key is swallowed. It
// must also return that same value, which is checked here for every case.
int filtra(int (*filtro)(int &), int tasto)
{
    int k = tasto;
    const int r = filtro(k);
    EXPECT_EQ(r, k) << "the filter returns what it leaves in the argument";
    return k;
}

} // namespace

TEST(KeyFilters, PassSwallowOrChangeEachKey)
{
    struct Caso { const char *nome; int (*filtro)(int &); int tasto; int atteso; };
    // SoloCifre passes digits and the control codes 8, 3, 22 and 18, but swallows 13 and other
    // signs. SoloNumeroDecimale turns '.' into ',' and keeps '-' and 8. MaiuscoloTasto capitalises
    // by code point and leaves 0x1F600, outside the 16-bit range, as it is.
    const Caso casi[] = {
        {"SoloCifre", SoloCifre, '7', '7'},      {"SoloCifre", SoloCifre, 8, 8},
        {"SoloCifre", SoloCifre, 3, 3},          {"SoloCifre", SoloCifre, 22, 22},
        {"SoloCifre", SoloCifre, 18, 18},        {"SoloCifre", SoloCifre, 'a', 0},
        {"SoloCifre", SoloCifre, '/', 0},        {"SoloCifre", SoloCifre, 13, 0},
        {"SoloCifreEBarra", SoloCifreEBarra, '/', '/'}, {"SoloCifreEBarra", SoloCifreEBarra, '0', '0'},
        {"SoloCifreEBarra", SoloCifreEBarra, '-', 0},   {"SoloCifreEBarra", SoloCifreEBarra, '.', 0},
        {"SoloNumeroDecimale", SoloNumeroDecimale, '.', ','}, {"SoloNumeroDecimale", SoloNumeroDecimale, ',', ','},
        {"SoloNumeroDecimale", SoloNumeroDecimale, '-', '-'}, {"SoloNumeroDecimale", SoloNumeroDecimale, '9', '9'},
        {"SoloNumeroDecimale", SoloNumeroDecimale, 8, 8},     {"SoloNumeroDecimale", SoloNumeroDecimale, '+', 0},
        {"SoloNumeroDecimale", SoloNumeroDecimale, 'e', 0},
        {"MaiuscoloTasto", MaiuscoloTasto, 'a', 'A'}, {"MaiuscoloTasto", MaiuscoloTasto, 'z', 'Z'},
        {"MaiuscoloTasto", MaiuscoloTasto, 'Q', 'Q'},
        // à è é ì ò ù become À È É Ì Ò Ù; ß has no one-letter capital and stays.
        {"MaiuscoloTasto", MaiuscoloTasto, 0xE0, 0xC0}, {"MaiuscoloTasto", MaiuscoloTasto, 0xE8, 0xC8},
        {"MaiuscoloTasto", MaiuscoloTasto, 0xE9, 0xC9}, {"MaiuscoloTasto", MaiuscoloTasto, 0xEC, 0xCC},
        {"MaiuscoloTasto", MaiuscoloTasto, 0xF2, 0xD2}, {"MaiuscoloTasto", MaiuscoloTasto, 0xF9, 0xD9},
        {"MaiuscoloTasto", MaiuscoloTasto, 0xC8, 0xC8}, {"MaiuscoloTasto", MaiuscoloTasto, 0xDF, 0xDF},
        {"MaiuscoloTasto", MaiuscoloTasto, 0x1F600, 0x1F600},
        {"MaiuscoloTasto", MaiuscoloTasto, '1', '1'}, {"MaiuscoloTasto", MaiuscoloTasto, 13, 13},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(filtra(c.filtro, c.tasto), c.atteso) << c.nome << " key " << c.tasto;
}

TEST(KeyFilters, DecimalKeyIsTheProgramsWhateverTheDesktop)
{
    for (const QLocale &l : kDesktop) {
        LocaleDefault desktop(l);
        // The decimal key is ',' under C and US English alike, and a typed '.' still becomes ','.
        EXPECT_EQ(SeparatoreDecimale(), QLatin1Char(',')) << l.name().toStdString();
        EXPECT_EQ(filtra(SoloNumeroDecimale, ','), ',');
        EXPECT_EQ(filtra(SoloNumeroDecimale, '.'), ',');
    }
}

TEST(FieldNavigation, StepsOverUnusableFieldsAndWraps)
{
    QWidget finestra;
    // Index 0 stays empty so field numbers start at 1. Field 2 is disabled and field 3 is hidden.
    std::vector<QLineEdit *> Txt(5, nullptr); // index 0 unused
    for (int i = 1; i <= 4; ++i)
        Txt[i] = new QLineEdit(&finestra);
    Txt[2]->setEnabled(false);
    Txt[3]->hide();

    struct Caso { bool avanti; int da; bool soloAttivi; int atteso; };
    // Without the usable-only flag, a disabled field is still a stop: next from 1 gives 2. With
    // the flag, next from 1 skips 2 and 3 and lands on 4. Both directions wrap, and going back
    // from a start of 0 begins at the last field.
    const Caso casi[] = {
        {true, 4, false, 1}, {true, 1, false, 2}, {false, 1, false, 4}, {false, 0, false, 4},
        {false, 3, false, 2}, {true, 1, true, 4}, {false, 4, true, 1}, {true, 4, true, 1},
        {false, 1, true, 4},
    };
    for (const Caso &c : casi) {
        int indice = c.da;
        if (c.avanti)
            IndiceCampoSuccessivo(Txt, indice, 4, c.soloAttivi);
        else
            IndiceCampoPrecedente(Txt, indice, 4, c.soloAttivi);
        EXPECT_EQ(indice, c.atteso) << (c.avanti ? "next" : "previous") << " from " << c.da
                                    << (c.soloAttivi ? " usable only" : "");
    }

    // Usable is judged before the window is shown, by the field's own state.
    EXPECT_FALSE(finestra.isVisible());
    // The window was never shown, so isVisible is false for every field. Only the field's own
    // hidden state can keep field 3 out while field 1 stays usable.
    EXPECT_TRUE(CampoUsabile(Txt[1]));
}

TEST(FieldNavigation, NoUsableFieldGivesZeroAfterTwiceTheFields)
{
    QWidget finestra;
    std::vector<QLineEdit *> Txt{nullptr, new QLineEdit(&finestra), new QLineEdit(&finestra)};
    Txt[1]->setEnabled(false);
    Txt[2]->setEnabled(false);
    int passi = 0;
    // With no usable field, the step gives up after twice the field count (4 tries for 2 fields)
    // and returns 0, and IndiceCampoSuccessivo passes that 0 on.
    EXPECT_EQ(PassoCampo(1, 2, true, true, [&](int) { ++passi; return false; }), 0);
    EXPECT_EQ(passi, 4);
    int indice = 2;
    IndiceCampoSuccessivo(Txt, indice, 2, true);
    EXPECT_EQ(indice, 0);
}

TEST(FieldFocus, EvidenziaCampoSelectsUpToTheMaximumAndKeepsTheOldValue)
{
    QLineEdit conLimite;
    conLimite.setMaxLength(6);
    conLimite.setText(" ab  ");
    // With a maximum length set, the whole text is selected, and glValorePrecedente keeps it
    // trimmed, "ab".
    EvidenziaCampo(&conLimite);
    EXPECT_EQ(conLimite.selectedText(), " ab  ");
    EXPECT_EQ(glValorePrecedente, "ab");

    QLineEdit senzaLimite;
    senzaLimite.setText("xyz");
    senzaLimite.deselect();
    // Without a maximum set, nothing is selected, yet the old value is still saved.
    EvidenziaCampo(&senzaLimite);
    EXPECT_FALSE(senzaLimite.hasSelectedText());
    EXPECT_EQ(glValorePrecedente, "xyz");
    EvidenziaCampo(nullptr); // never fails
}

namespace {
class DueCampi : public FormBase {
public:
    // Both fields are registered with addField in order, which gives AvanzaSeCampoPieno a next
    // field to move to.
    DueCampi()
    {
        auto *l = new QVBoxLayout(this);
        primo = new QLineEdit(this);
        secondo = new QLineEdit(this);
        l->addWidget(primo);
        l->addWidget(secondo);
        addField(primo);
        addField(secondo);
    }
    QLineEdit *primo;
    QLineEdit *secondo;
};
} // namespace

TEST(FieldFocus, AvanzaSeCampoPienoMovesOnOnlyWhenTheFieldIsFull)
{
    DueCampi form;
    form.show();
    form.activateWindow();
    // Focus moves only inside the active window, so the case waits for activation before starting.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.primo->setFocus();
    QTRY_VERIFY(form.primo->hasFocus());

    // No maximum length: never moves on.
    form.primo->setText("abcdefgh");
    AvanzaSeCampoPieno(form.primo);
    // The move may happen after the call returns. So the checks that expect no move wait 20 ms
    // first, and the last one polls with QTRY_VERIFY.
    QTest::qWait(20);
    EXPECT_TRUE(form.primo->hasFocus());

    form.primo->setMaxLength(3);
    form.primo->setText("ab");
    AvanzaSeCampoPieno(form.primo);
    QTest::qWait(20);
    EXPECT_TRUE(form.primo->hasFocus());

    form.primo->setText("abc");
    AvanzaSeCampoPieno(form.primo);
    QTRY_VERIFY(form.secondo->hasFocus());
}

TEST(Conversions, ValoreNumericoUnderItalianAndC)
{
    EXPECT_EQ(ValoreNumerico(QVariant()).toDouble(), 0);
    EXPECT_EQ(ValoreNumerico(QString("   ")).toDouble(), 0);
    EXPECT_EQ(ValoreNumerico(QString("parola")).toDouble(), 0);
    // Dates give day numbers counted so that 30/12/1899 is 0. The two-digit year 24 is read as
    // 2024, so " 1/2/24 " gives the same 45323.
    EXPECT_EQ(ValoreNumerico(QString("01/02/2024")).toDouble(), 45323); // 1 Feb 2024
    EXPECT_EQ(ValoreNumerico(QString(" 1/2/24 ")).toDouble(), 45323);
    EXPECT_EQ(ValoreNumerico(QString("30/12/1899")).toDouble(), 0);
    EXPECT_EQ(ValoreNumerico(QDate(2024, 2, 1)).toDouble(), 45323);
    EXPECT_EQ(ValoreNumerico(12.5).toDouble(), 12.5);
    // An integer keeps its Int type instead of turning into a double.
    EXPECT_EQ(ValoreNumerico(7).typeId(), QMetaType::Int);
    EXPECT_EQ(ValoreNumerico(QString("12,5")).toDouble(), 12.5);
    EXPECT_EQ(ValoreNumerico(QString("1.234,5")).toDouble(), 1234.5);
    // A full stop the grouping cannot explain is the keypad's decimal comma; twice, it groups.
    EXPECT_EQ(ValoreNumerico(QString("12.5")).toDouble(), 12.5);
    EXPECT_EQ(ValoreNumerico(QString("-1234.5")).toDouble(), -1234.5);
    // Two full stops are both grouping, even when spaced unevenly: "1234.567.8" loses both and
    // reads 12345678.
    EXPECT_EQ(ValoreNumerico(QString("1.234.567")).toDouble(), 1234567);
    EXPECT_EQ(ValoreNumerico(QString("1234.567.8")).toDouble(), 12345678);
    // An impossible date throws ErroreRuntime rather than giving 0.
    EXPECT_THROW(ValoreNumerico(QString("31/02/2024")), ErroreRuntime);

    for (const QLocale &l : kDesktop) {
        LocaleDefault desktop(l);
        EXPECT_EQ(ValoreNumerico(QString("1.234,5")).toDouble(), 1234.5) << l.name().toStdString();
        EXPECT_EQ(ValoreNumerico(QString("01/02/2024")).toDouble(), 45323);
    }
}

TEST(Conversions, ValoreTestoFallsBackToTheDefault)
{
    QString predefinito = "";
    EXPECT_EQ(ValoreTesto(QVariant(), predefinito), " ");
    EXPECT_EQ(predefinito, " ") << "the caller's blank default becomes one blank";

    QString altro = "N/D";
    struct Caso { QVariant valore; QString atteso; };
    // "~", blank text and text starting with a NUL all give the default. Other text keeps its
    // blanks, and numbers use ',' with no grouping.
    const Caso casi[] = {
        {QString("~"), "N/D"}, {QString(" ~ "), "N/D"}, {QString("   "), "N/D"},
        {QString(QChar(0)) + "abc", "N/D"}, {QString(" abc "), " abc "}, {1.5, "1,5"}, {42, "42"},
        {1234567.25, "1234567,25"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ValoreTesto(c.valore, altro), c.atteso) << c.valore.toString().toStdString();
    EXPECT_EQ(altro, "N/D");
    // A default given as a temporary works too and is returned as it is.
    EXPECT_EQ(ValoreTesto(QVariant(), "x"), "x");

    for (const QLocale &l : kDesktop) {
        LocaleDefault desktop(l);
        EXPECT_EQ(ValoreTesto(1234567.25), "1234567,25") << l.name().toStdString();
        EXPECT_EQ(ValoreTesto(QDate(2026, 12, 10)), "10/12/2026");
    }
}

TEST(Conversions, ValoreDoubleFailsOnlyOnText)
{
    // An empty value or blank text gives 0, and a number passes through; only text that is no
    // number throws.
    EXPECT_EQ(ValoreDouble(QVariant()), 0);
    EXPECT_EQ(ValoreDouble(QString("  ")), 0);
    EXPECT_EQ(ValoreDouble(QString("2,25")), 2.25);
    EXPECT_EQ(ValoreDouble(3), 3);
    EXPECT_THROW(ValoreDouble(QString("abc")), ErroreRuntime);
    for (const QLocale &l : kDesktop) {
        LocaleDefault desktop(l);
        EXPECT_EQ(ValoreDouble(QString("2,25")), 2.25) << l.name().toStdString();
    }
}

// One rule reads a number written with either mark: the first of two marks groups thousands, so
// does a mark written twice, and in a text with no decimals (an amount in lire) a lone full stop.
TEST(Conversions, TestoInDoubleReadsEitherSeparator)
{
    struct Caso { const char *testo; double atteso; double senzaDecimali; };
    // Each case gives the value read with the default decimals, with 2, and with 0. "1234.56" is
    // 1234.56 in the first two but 123456 with 0, where the lone '.' groups; "-1.234" likewise
    // turns from -1.234 into -1234.
    const Caso comuni[] = {
        {"1.234,56", 1234.56, 1234.56},     {"1234.56", 1234.56, 123456},       {"1234,56", 1234.56, 1234.56},
        {"1,234.56", 1234.56, 1234.56},     {"1.5", 1.5, 15},                   {"1,5", 1.5, 1.5},
        {"1.000", 1, 1000},                 {"1.234.567", 1234567, 1234567},    {"1.234.567,89", 1234567.89, 1234567.89},
        {"12.345.678.901", 12345678901, 12345678901},                           {"-1.234.567", -1234567, -1234567},
        {"-1.234", -1.234, -1234},          {"-3,5", -3.5, -3.5},               {"-1.234,5", -1234.5, -1234.5},
        {"12", 12, 12},                     {"abc", 0, 0},                      {"", 0, 0},
    };
    // The same table must hold under Italian, C and US English as the default locale.
    for (const QLocale &l : {kItaliano, kDesktop[0], kDesktop[1]}) {
        LocaleDefault scelto(l);
        for (const Caso &c : comuni) {
            EXPECT_DOUBLE_EQ(TestoInDouble(QString(c.testo)), c.atteso) << l.name().toStdString() << " " << c.testo;
            EXPECT_DOUBLE_EQ(TestoInDouble(QString(c.testo), 2), c.atteso) << l.name().toStdString() << " " << c.testo;
            EXPECT_DOUBLE_EQ(TestoInDouble(QString(c.testo), 0), c.senzaDecimali) << l.name().toStdString() << " " << c.testo;
        }
        EXPECT_EQ(TestoInDouble(QVariant()), 0);
        EXPECT_EQ(TestoInDouble(2.5), 2.5);
    }
}

// Every amount an amount field shows reads back as the amount it stands for.
TEST(Conversions, AnAmountShownReadsBackUnchanged)
{
    Valute valute;
    // The amounts include the grouping edges 999, 1000 and 1000000, ten- and eleven-digit values,
    // and fractions finer than two decimals.
    const double importi[] = {0, 1, 999, 1000, 1234, 1234.5, 999999.99, 1000000, 12345678901, 1234567890,
                               0.01, 12.345};
    for (const char *moneta : {"LIT", "EUR", "USD"}) {
        for (const double importo : importi) {
            for (const double segno : {1.0, -1.0}) {
                const double x = segno * importo;
                const QString mostrato = FormattaImporto(moneta, x, "0");
                // The shown text must read back, with the currency's decimals, as the amount
                // rounded to those decimals the same way the text was.
                EXPECT_DOUBLE_EQ(TestoInDouble(mostrato, DecimaliImporto(moneta)),
                                 ArrotondaComeTesto(x, DecimaliImporto(moneta)))
                    << moneta << " " << mostrato.toStdString();
            }
        }
    }
}

TEST(Conversions, SeparatorsAndCharacters)
{
    // ScambiaSeparatori trims and swaps '.' and ','; a blank text gives "0".
    EXPECT_EQ(ScambiaSeparatori("  "), "0");
    EXPECT_EQ(ScambiaSeparatori(" 1.234,5 "), "1,234.5");
    // TogliCarattere removes every occurrence, and an empty character removes nothing.
    EXPECT_EQ(TogliCarattere(".", "1.234.567"), "1234567");
    EXPECT_EQ(TogliCarattere("", "abc"), "abc");
}

TEST(Padding, RiempiSpaziAndRiempiZeri)
{
    struct Caso { QVariant valore; int lunghezza; QString spazi; QString zeri; };
    // RiempiSpazi trims and pads on the left to the length, keeps longer text whole, and leaves
    // empty or blank text unpadded. RiempiZeri pads only digit text, so " 7 " gives "007", while
    // "A2" stays as it is and blank text becomes empty.
    const Caso casi[] = {
        {QString("AB"), 5, "   AB", "AB"},
        {QString("ABCDEF"), 5, "ABCDEF", "ABCDEF"},
        {QString(""), 5, "", ""},
        {QString("   "), 5, "   ", ""},
        {QString("12"), 5, "   12", "00012"},
        {QString(" 7 "), 3, "  7", "007"},
        {QString("A2"), 5, "   A2", "A2"},
        {42, 4, "  42", "0042"},
        {QVariant(), 3, "", ""},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(RiempiSpazi(c.valore, c.lunghezza), c.spazi) << c.valore.toString().toStdString();
        EXPECT_EQ(RiempiZeri(c.valore, c.lunghezza), c.zeri) << c.valore.toString().toStdString();
    }
}

TEST(Amounts, FormattaImportoPerCurrencyWhateverTheDesktop)
{
    Valute valute;
    struct Caso { const char *moneta; double importo; const char *atteso; };
    // Lire show no decimals, and 1234.5 rounds up to 1.235. Euro and USD show two, so 2.675 gives
    // 2,68. A tiny negative rounds to 0,00 with no sign.
    const Caso casi[] = {
        {"LIT", 1234, "1.234"},
        {"LIT", 1234.5, "1.235"},
        {"LIT", 0, "0"},
        {"LIT", -1234567, "-1.234.567"},
        {"EUR", 1234.5, "1.234,50"},
        {"EUR", 2.675, "2,68"},
        {"EUR", -0.001, "0,00"},
        {"EUR", 1234567.891, "1.234.567,89"},
        {"USD", 12, "12,00"},
    };
    for (const QLocale &l : {kItaliano, kDesktop[0], kDesktop[1]}) {
        LocaleDefault desktop(l);
        for (const Caso &c : casi)
            EXPECT_EQ(FormattaImporto(c.moneta, c.importo, "-"), c.atteso) << l.name().toStdString() << " " << c.moneta << " " << c.importo;
        // FormattaFisso writes the number of decimals asked for, with ',' and no grouping.
        EXPECT_EQ(FormattaFisso(1500.5, 3), "1500,500");
    }
}

// Dates shown, written to files and sent are the program's Italian ones on any desktop.
TEST(Dates, TheProgramsFormsWhateverTheDesktop)
{
    const QDate data(2026, 12, 14);
    for (const QLocale &l : kDesktop) {
        LocaleDefault desktop(l);
        SCOPED_TRACE(l.name().toStdString());
        EXPECT_EQ(FormattaData(data), "14/12/2026");
        EXPECT_EQ(FormattaData(QDate(1972, 5, 5)), "05/05/1972");
        EXPECT_EQ(FormattaDataBreve(data), "14/12/26");
        EXPECT_EQ(FormattaDataLunga(data), QString::fromUtf8("lunedì 14 dicembre 2026"));
        EXPECT_EQ(FormattaDataOra(QDateTime(data, QTime(9, 5, 7))), "14/12/2026 09:05:07");
        EXPECT_EQ(NomeMese(8), "agosto");
        EXPECT_EQ(NomeGiorno(1), QString::fromUtf8("lunedì"));
        EXPECT_EQ(FormattaData(QDate()), "");
    }
}

TEST(Amounts, FormattaValoreInTheBaseCurrency)
{
    Valute valute;
    // FormattaValore writes zero as blanks filling the width, or as nothing when the width is -1.
    // A width shorter than the text does not cut it.
    EXPECT_EQ(FormattaValore(0, 5), "     ");
    EXPECT_EQ(FormattaValore(0, -1), "");
    EXPECT_EQ(FormattaValore(1234.5, 12), "    1.234,50");
    EXPECT_EQ(FormattaValore(1234.5, -1), "1.234,50");
    EXPECT_EQ(FormattaValore(1234.5, 3), "1.234,50");
    EXPECT_EQ(ConvertiMoneta(2), 2);

    // ConvertiMoneta multiplies by glCambioLire when the base is lire: 2 * 1936.27 = 3872.54.
    // FormattaValore then shows 1 euro as 1936.27 lire rounded with no decimals, "1.936", padded
    // to 8.
    glMonetaBase = "LIT"; // the program shows lire: euro amounts are converted
    EXPECT_DOUBLE_EQ(ConvertiMoneta(2), 3872.54);
    EXPECT_EQ(FormattaValore(1, 8), "   1.936");
}

TEST(DatesAndNumbers, PartsDifferencesExtremesAndThreshold)
{
    const QDate d(2024, 2, 3);
    EXPECT_EQ(GiornoDueCifre(d), "03");
    EXPECT_EQ(MeseDueCifre(d), "02");
    EXPECT_EQ(AnnoQuattroCifre(d), "2024");
    EXPECT_EQ(AnnoQuattroCifre(QDate(999, 1, 1)), "0999");

    // Equal day numbers count as one day; otherwise the result is the first minus the second.
    EXPECT_EQ(DifferenzaGiorni(45000, 45000), 1);
    EXPECT_EQ(DifferenzaGiorni(10, 12), -2);
    EXPECT_EQ(DifferenzaGiorni(12, 10), 2);

    EXPECT_EQ(MinimoDi(3, 1).toInt(), 1);
    EXPECT_EQ(MinimoDi(3, 4, 2.5).toDouble(), 2.5);
    EXPECT_EQ(MassimoDi(3, 4, 2, 9).toInt(), 9);
    // Strings compare as text, so "b" is the larger.
    EXPECT_EQ(MassimoDi(QString("b"), QString("a")).toString(), "b");

    Valute valute; // threshold 95
    // The share is the first value over the second as a percentage, sign ignored, and it must stay
    // below glPercMax, 95. So 94 of 100 passes, 95 does not, and a zero total passes.
    EXPECT_TRUE(PercentualeSottoSoglia(10, 0));
    EXPECT_TRUE(PercentualeSottoSoglia(94, 100));
    EXPECT_TRUE(PercentualeSottoSoglia(-94, 100));
    EXPECT_FALSE(PercentualeSottoSoglia(95, 100));
    EXPECT_FALSE(PercentualeSottoSoglia(96, -100));
}

TEST(BusyCursor, HourglassOnTheActiveWindowAndBack)
{
    QWidget finestra;
    finestra.show();
    finestra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));
    // An override cursor is set first so that MouseNormale's removal of it can be checked.
    QApplication::setOverrideCursor(Qt::BusyCursor);

    // MouseAttesa puts the wait cursor on the active window and remembers that window in
    // glFormAttesa; MouseNormale sets the arrow back there.
    MouseAttesa();
    EXPECT_EQ(glFormAttesa.data(), &finestra);
    EXPECT_EQ(finestra.cursor().shape(), Qt::WaitCursor);

    MouseNormale();
    EXPECT_EQ(finestra.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(glFormAttesa.data(), &finestra) << "the waiting window is kept";
}

// The hourglass comes and goes without running the event loop: what is pending (a repaint, a
// queued focus step) waits for the caller's work to end.
TEST(BusyCursor, ChangesTheCursorWithoutRunningPendingEvents)
{
    QWidget finestra;
    finestra.show();
    finestra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));
    int eseguiti = 0;
    // A queued call notices any run of the event loop. It must still be pending after both cursor
    // changes.
    QMetaObject::invokeMethod(&finestra, [&eseguiti] { ++eseguiti; }, Qt::QueuedConnection);

    MouseAttesa();
    EXPECT_EQ(finestra.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(eseguiti, 0);
    MouseNormale();
    EXPECT_EQ(finestra.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(eseguiti, 0);

    QCoreApplication::processEvents();
    EXPECT_EQ(eseguiti, 1);
}

namespace {
struct Griglia {
    Griglia()
    {
        modello.setColumnCount(3);
        modello.setRowCount(2);
        vista.setModel(&modello);
        vista.resize(400, 300);
        for (int c = 0; c < 3; ++c)
            vista.setColumnWidth(c, 100);
        vista.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&vista));
    }
    // A point of the header band, `dx` pixels right of column c's left edge, in grid coordinates.
    QPointF testata(int c, double dx) const
    {
        const QHeaderView *h = vista.horizontalHeader();
        // sectionViewportPosition is relative to the header, so the header's own position is added
        // to reach the view's coordinates.
        return {h->x() + h->sectionViewportPosition(c) + dx, h->y() + h->height() / 2.0};
    }
    QPointF cella(int riga, int c) const
    {
        const QRect r = vista.visualRect(modello.index(riga, c));
        return QPointF(vista.viewport()->mapTo(&vista, r.center()));
    }
    QStandardItemModel modello;
    QTableView vista;
};
} // namespace

TEST(GridHeader, IntestazioneCliccataAwayFromResizableEdges)
{
    Griglia g; // 100 twips are 6.7 pixels at 96 dpi
    auto colpita = [&](QPointF p) { return IntestazioneCliccata(&g.vista, p.x(), p.y(), 0); };
    // A click counts only away from the resizable edges. A point 3 pixels from either edge is
    // within the 6.7-pixel margin; a point 50 pixels in is not.
    EXPECT_TRUE(colpita(g.testata(1, 50)));
    EXPECT_FALSE(colpita(g.testata(1, 3)));
    EXPECT_FALSE(colpita(g.testata(1, 97)));
    EXPECT_FALSE(colpita(g.cella(0, 1)));
    // The area under the last row is no header.
    EXPECT_FALSE(IntestazioneCliccata(&g.vista, g.testata(1, 50).x(), 280, 0));

    g.vista.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With fixed sections there is no edge to drag, so the margin no longer applies.
    EXPECT_TRUE(colpita(g.testata(1, 3)));
}

TEST(GridHeader, IntestazioneGrigliaCliccataRecordsRowAndColumn)
{
    Griglia g; // 40 twips are 2.7 pixels, 50 twips 3.3 pixels
    const QPointF centro = g.testata(2, 50);
    EXPECT_TRUE(IntestazioneGrigliaCliccata(&g.vista, centro.x(), centro.y()));
    EXPECT_EQ(gmRigaMouse, 0);
    EXPECT_EQ(gmColonnaMouse, 2);

    const QPointF bordo = g.testata(1, 2); // 30 twips right of the left edge
    EXPECT_FALSE(IntestazioneGrigliaCliccata(&g.vista, bordo.x(), bordo.y()));
    EXPECT_EQ(gmColonnaMouse, 1);

    // Row and column are recorded even when the answer is false. The header is row 0, so data row
    // 1 is recorded as 2.
    const QPointF cella = g.cella(1, 0);
    EXPECT_FALSE(IntestazioneGrigliaCliccata(&g.vista, cella.x(), cella.y()));
    EXPECT_EQ(gmRigaMouse, 2);
    EXPECT_EQ(gmColonnaMouse, 0);
}

namespace {
struct RecordsetFinto {
    int errore = 0;
    int cancellati = 0;
    // With errore at 0, Delete succeeds and counts the deletion. With 1 it throws an exception
    // outside dao, and any other number throws dao::Error with that number.
    void Delete()
    {
        if (errore == 1)
            throw std::logic_error("unexpected");
        if (errore)
            throw dao::Error(errore, "Nessun record corrente.");
        ++cancellati;
    }
};
} // namespace

TEST(Records, CancellaRecordHandsBackTheErrorNumber)
{
    auto rs = std::make_shared<RecordsetFinto>();
    // CancellaRecord takes the record set either as a shared pointer or directly. It gives back 0
    // on success, or the dao error number, here 3021.
    EXPECT_EQ(CancellaRecord(rs), 0);
    EXPECT_EQ(rs->cancellati, 1);
    rs->errore = dao::errNoCurrentRecord;
    EXPECT_EQ(CancellaRecord(rs), 3021);
    RecordsetFinto diretto;
    diretto.errore = 1;
    EXPECT_EQ(CancellaRecord(diretto), dao::errReserved) << "any other failure still gives a number";
    EXPECT_EQ(diretto.cancellati, 0);
}
