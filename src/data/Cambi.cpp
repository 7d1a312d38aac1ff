#include "data/Cambi.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/ArchivioAperto.h"
#include "data/SubRecord.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

namespace {


struct Passo {
    double valore = 0;
    bool zeroIncontrato = false;  // a row of value 0 was met
    bool cancellato = false;      // ... and deleted
    bool trovato = false;         // a row of the currency on or before the date
};

// One pass of the rate lookup.
Passo PassoCambio(const QString &Moneta, DataGiorno Data)
{
    Passo p;
    p.valore = 1;
    const ArchivioAperto cambi([] { ApriArchivio(QStringLiteral("TabCambi"), QStringLiteral("CAMBI")); },
                               ChiudiArchivio, gmApertoArchivio);
    if (!cambi.aperto() || !gmRsArchivio)
        return p;  // the user gave up the table: no rate
    dao::Recordset &rs = *gmRsArchivio;
    rs.SetIndex(kPrimaria);
    rs.Seek(QStringLiteral("<="), Moneta, Data);
    if (rs.NoMatch())
        return p;
    if (rs.Fields(QStringLiteral("CmbMoneta")).Value().toString() != Moneta ||
        ValoreNumerico(rs.Fields(QStringLiteral("CmbData")).Value()).toDouble() <= kGiornoMinimo)
        return p;
    p.valore = ValoreNumerico(rs.Fields(QStringLiteral("CmbValore")).Value()).toDouble();
    p.trovato = true;
    if (p.valore == 0) {
        p.zeroIncontrato = true;
        try {
            rs.Delete();
            p.cancellato = true;
        } catch (const dao::Error &) {
        }
    }
    return p;
}

dao::Recordset &Indici()
{
    if (!glRsIndici)
        dao::raise(dao::errObjectInvalid);
    return *glRsIndici;
}

double ValoreMon(dao::Recordset &rs)
{
    const QVariant v = rs.Fields(QStringLiteral("IndValoreMon")).Value();
    if (v.isNull())
        throw ErroreRuntime(94, QStringLiteral("Uso non valido di Null"));
    return v.toDouble();
}

double ValoreIndiceArrotondato(dao::Recordset &rs)
{
    return ArrotondaImporto(ValoreNumerico(rs.Fields(QStringLiteral("IndValore")).Value()).toDouble());
}

// The current row of Indici when it belongs to the product and lies inside the dates.
bool RigaDelProdotto(dao::Recordset &rs, const QString &Prodotto, bool primaDelFisso)
{
    if (rs.NoMatch())
        return false;
    if (rs.Fields(QStringLiteral("IndProdotto")).Value().toString().trimmed() != Prodotto.trimmed())
        return false;
    const double giorno = ValoreNumerico(rs.Fields(QStringLiteral("IndData")).Value()).toDouble();
    return primaDelFisso ? giorno < kGiornoIndiceFisso : giorno > kGiornoMinimo;
}

// Takes the value of the current row; a zero row is deleted.
Passo ValoreDellaRiga(dao::Recordset &rs)
{
    Passo p;
    p.valore = ValoreMon(rs);
    gmValoreIndice = ValoreIndiceArrotondato(rs);
    if (p.valore == 0) {
        p.zeroIncontrato = true;
        rs.Delete();
        p.cancellato = true;
    }
    return p;
}

Passo PassoSuccessivo(const QString &Prodotto, qint32 Data)
{
    dao::Recordset &rs = Indici();
    rs.Seek(QStringLiteral(">"), Prodotto, Data > kGiornoMinimo ? Data : kGiornoMinimo);
    if (!RigaDelProdotto(rs, Prodotto, true))
        return Passo{kNessunValore, false, false};
    return ValoreDellaRiga(rs);
}

QVariantList UnaRiga(const QString &sql, const QString &parametro)
{
    if (!glDbOperativo)
        dao::raise(dao::errObjectInvalid);
    RecordsetPtr rs = glDbOperativo->OpenRecordset(sql, dao::dbOpenSnapshot, {parametro});
    QVariantList riga;
    if (!rs->Eof()) {
        for (int i = 0; i < rs->FieldCount(); ++i)
            riga << rs->Fields(i).Value();
    }
    rs->Close();
    return riga;
}

// True when the product has no index values, by itself or by its category.
bool SenzaIndici(const QString &Prodotto)
{
    const QVariantList prodotto =
        UnaRiga(QStringLiteral("SELECT NoIndici, Moneta, Categoria FROM TabProdotti WHERE Codice = ?"),
                Prodotto);
    QString categoria;
    if (!prodotto.isEmpty()) {
        gmMonetaIndice = ValoreTesto(prodotto[1], QStringLiteral(" "));
        categoria = ValoreTesto(prodotto[2], QStringLiteral(" "));
        if (ValoreNumerico(prodotto[0]).toDouble() == 1)
            return true;
    }
    if (categoria.trimmed().isEmpty())
        return false;
    const QVariantList cat =
        UnaRiga(QStringLiteral("SELECT Tipo FROM TabCategorie WHERE Codice = ?"), categoria);
    return !cat.isEmpty() && ValoreTesto(cat[0], QStringLiteral("N")) == QLatin1String("S");
}

} // namespace

int DecimaliFormatoImporto()
{
    if (glFormatoImporto.isEmpty())
        return -1;
    const int punto = glFormatoImporto.indexOf(QLatin1Char('.'));
    return punto < 0 ? 0 : int(glFormatoImporto.size()) - punto - 1;
}

double ArrotondaImporto(double Valore)
{
    if (glFormatoImporto.isEmpty())
        return Valore;  // no amount format: the general format keeps every digit
    return NumeroDaTesto(FormattaNumero(Valore, DecimaliFormatoImporto())).value_or(Valore);
}

QString FormattaConFormatoImporto(double Valore)
{
    if (glFormatoImporto.isEmpty())
        return TestoDiValore(Valore);
    return FormattaNumero(Valore, DecimaliFormatoImporto());
}

double LeggiCambio(const QString &Moneta, DataGiorno Data, bool *Trovato)
{
    if (Trovato)
        *Trovato = true;
    const QString codice = Moneta.trimmed();
    if (codice == QLatin1String("HEU"))
        return 1;
    if (codice.isEmpty() || Moneta == glCodiceEuro)
        return 1;
    if (codice == glCodiceLire)
        return glCambioLire;
    // A zero rate is deleted and looked up once more; a delete that fails, or a second zero,
    // ends the lookup without a rate, so that a table that cannot be written is not retried forever.
    Passo p = PassoCambio(Moneta, Data);
    if (p.zeroIncontrato && p.cancellato)
        p = PassoCambio(Moneta, Data);
    if (Trovato)
        *Trovato = p.trovato && !p.zeroIncontrato;
    return p.zeroIncontrato ? 1 : p.valore;
}

double LeggiIndiceFisso(const QString &Prodotto)
{
    gmValoreIndice = 0;
    if (Prodotto.trimmed().isEmpty())
        return 0;
    dao::Recordset &rs = Indici();
    rs.Seek(QStringLiteral("="), Prodotto, kGiornoIndiceFisso);
    if (rs.NoMatch())
        return 0;
    gmValoreIndice = ValoreIndiceArrotondato(rs);
    return ArrotondaImporto(ValoreNumerico(rs.Fields(QStringLiteral("IndValoreMon")).Value()).toDouble());
}

double LeggiIndiceSuccessivo(const QString &Prodotto, qint32 Data)
{
    // Every repetition follows a deleted row, so the table shrinks until a value or nothing is met.
    Passo p;
    do
        p = PassoSuccessivo(Prodotto, Data);
    while (p.cancellato);
    return p.valore == kNessunValore ? kNessunValore : ArrotondaImporto(p.valore);
}

double LeggiValoreIndice(QString Prodotto, qint32 Data)
{
    Prodotto = Prodotto.trimmed();
    gmMonetaIndice = glCodiceEuro;
    if (Prodotto.isEmpty()) {
        gmValoreIndice = 0;
        return 0;
    }
    if (glCodiceRete == QLatin1String("UGE") && Prodotto.size() == 13 &&
        (Prodotto.endsWith(QLatin1Char('b')) || Prodotto.endsWith(QLatin1Char('z'))))
        Prodotto = Prodotto.left(12);

    double valore = 0;
    for (;;) {
        gmValoreIndice = 1;
        if (SenzaIndici(Prodotto))
            return 1;
        valore = LeggiIndiceFisso(Prodotto);
        if (valore != 0)
            break;
        dao::Recordset &rs = Indici();
        rs.Seek(QStringLiteral("<="), Prodotto, Data);
        if (!RigaDelProdotto(rs, Prodotto, false)) {
            // Already repeated over its own deleted rows: a value that rounds to 0 ends here.
            valore = LeggiIndiceSuccessivo(Prodotto, Data);
            break;
        }
        const Passo p = ValoreDellaRiga(rs);
        valore = p.valore;
        if (!p.cancellato)
            break;
    }
    if (valore == kNessunValore)
        valore = 1;
    return ArrotondaImporto(valore);
}
