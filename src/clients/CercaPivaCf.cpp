/*
 * Finds clients, or linked clients, by VAT number or tax code and builds one fixed-width text line
 * per match for a pick list. CercaPivaCf picks the column from whether the value is all digits,
 * queries an exact match or a range, and walks the shared glRsElencoClienti, which it closes at
 * the end. The count it returns leaves out the client being edited. Past 200 matches the user is
 * asked once whether to go on.
 */
#include "clients/CercaPivaCf.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "platform/LimiteDigitazione.h"
#include "shell/SubRoutines.h"

namespace {

// Null values become a blank before AllaLarghezza fits the text to the column width.
QString ColonnaPivaCf(const QVariant &v, int larghezza)
{
    return AllaLarghezza(ValoreTesto(v, QStringLiteral(" ")), larghezza);
}

// An empty text counts as not digits, so an empty value searches the tax code column over the
// range " " to "zzz".
bool SoloCifreTesto(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString RigaPivaCf(const QVariant &Codice, const QVariant &Chiave, const QVariant &Ragsoc,
                   const QVariant &Indirizzo, const QVariant &Localita, const QVariant &Provincia)
{
    // The whole code, at least six wide: the list window reads the code from a line's leading digits.
    const QString codice = ValoreTesto(Codice, QStringLiteral(" ")).trimmed().leftJustified(6, QLatin1Char(' '));
    // Example: code 42 with key "01234567890" starts "42    -01234567890-", followed by name 30,
    // address 20, town 30 and province 2, each separated by a blank.
    return codice + QLatin1Char('-') + ValoreTesto(Chiave, QStringLiteral(" ")) + QLatin1Char('-') +
           ColonnaPivaCf(Ragsoc, 30) + QLatin1Char(' ') + ColonnaPivaCf(Indirizzo, 20) + QLatin1Char(' ') +
           ColonnaPivaCf(Localita, 30) + QLatin1Char(' ') + ColonnaPivaCf(Provincia, 2);
}

int CercaPivaCf(const QString &Tabella, const QString &Valore, qint32 CodiceInModifica, QStringList &Righe)
{
    // Righe starts empty, so an opening failure returns it empty along with 0.
    Righe.clear();
    MouseAttesa();
    QString valore = Valore.trimmed();
    // Only the first word is searched: "01234567890 X" becomes "01234567890".
    if (const qsizetype blank = valore.indexOf(QLatin1Char(' ')); blank >= 0)
        valore.truncate(blank);

    // Digits only make a VAT number: a sign or a decimal point would not belong in one.
    const bool partitaIva = SoloCifreTesto(valore);
    const QString colonna = partitaIva ? QStringLiteral("CliPartitaIva") : QStringLiteral("CliCodiceFiscale");
    // Example: "01234567890" (11 digits) is complete and matched exactly, while "0123" lists from
    // "0123 " to "0123zzz".
    const bool completo = partitaIva ? valore.size() == 11 : valore.size() >= 16;
    // A partial code lists the longer codes that begin with it: a range, so that the code itself
    // stays out and no character of it acts as a wildcard.
    QString sql = QStringLiteral("SELECT CliCodice, CliRagsoc, CliIndirizzo, CliLocalita, CliProvincia, "
                                 "CliPartitaIva, CliCodiceFiscale FROM ") + Tabella + QStringLiteral(" WHERE ") + colonna;
    QVariantList parametri;
    if (completo) {
        sql += QStringLiteral(" = ?");
        parametri << valore;
    } else {
        sql += QStringLiteral(" BETWEEN ? AND ?");
        parametri << valore + QLatin1Char(' ') << valore + QStringLiteral("zzz");
    }
    sql += QStringLiteral(" ORDER BY ") + colonna;

    int altri = 0;
    try {
        // On a failed opening the recordset is reset, the mouse is restored and 0 is returned.
        glRsElencoClienti = glDbOperativo->OpenRecordset(sql, dao::dbOpenSnapshot, parametri);
    } catch (const dao::Error &) {
        glRsElencoClienti.reset();
        MouseNormale();
        return 0;
    }
    bool tutti = false;
    dao::Recordset &rs = *glRsElencoClienti;
    // The fields are looked up once; fChiave is whichever column was searched.
    dao::Field &fCodice = rs.Fields("CliCodice");
    dao::Field &fChiave = rs.Fields(colonna);
    dao::Field &fRagsoc = rs.Fields("CliRagsoc");
    dao::Field &fIndirizzo = rs.Fields("CliIndirizzo");
    dao::Field &fLocalita = rs.Fields("CliLocalita");
    dao::Field &fProvincia = rs.Fields("CliProvincia");
    while (!rs.Eof()) {
        // The client being edited is listed but not counted.
        if (ValoreNumerico(fCodice.Value()).toDouble() != CodiceInModifica)
            ++altri;
        // The question comes when the 201st counted match is reached; No stops before that line is
        // added, and Yes suppresses any further asking.
        if (altri > 200 && !tutti) {
            glRisposta = MsgBox(QStringLiteral("OLTRE 200 CLIENTI: ESTRAGGO TUTTO?"), vb::YesNo + vb::Question,
                                QStringLiteral("ELENCO LUNGO"));
            if (glRisposta == vb::No)
                break;
            tutti = true;
        }
        Righe << RigaPivaCf(fCodice.Value(), fChiave.Value(), fRagsoc.Value(), fIndirizzo.Value(),
                            fLocalita.Value(), fProvincia.Value());
        rs.MoveNext();
    }
    // Also reached after the break, so the shared recordset is closed in both cases.
    ChiudiRecordset(glRsElencoClienti);
    MouseNormale();
    // Returns the count of other clients, which can differ from the number of lines.
    return altri;
}

int CercaClientiPivaCf(const QString &Valore, QStringList &Righe)
{
    // Searches the client table, leaving out the client currently in glCliente.
    return CercaPivaCf(QStringLiteral("Clienti"), Valore, glCliente.CliCodice, Righe);
}

int CercaCollegatiPivaCf(const QString &Valore, QStringList &Righe)
{
    // The same search on linked clients, leaving out glCollegato.
    return CercaPivaCf(QStringLiteral("CliCollegati"), Valore, glCollegato.CliCodice, Righe);
}
