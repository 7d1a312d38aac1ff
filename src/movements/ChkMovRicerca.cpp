// The movement search proper: the query over the movements, their mandates, holders and causals,
// the lines of the grid, the question every 1000 rows and the totals of the status bar, made again
// whenever the list is read again.
#include "movements/ChkMov.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "data/Cambi.h"
#include "data/SubRecord.h"
#include "dialogs/GrigliaTesti.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <optional>

namespace {

// The order of each grid column: its sort key, then the date.
const char *const kOrdineRicerca[ChkMov::NumColonne] = {
    nullptr,           "T.MovCodice",  "T.MovMandato",       "T.MovData",           "Clienti.CliRagsoc",
    "Mandati.ManProdotto", "TabCausali.Descrizione", "TabCausali.Segno", "T.MovImporto", "T.MovIndice",
    "T.MovQuote",      "T.MovSpese",   "T.MovCommissioni",   nullptr};

// "#,###,###,###": a whole number with groups, nothing at all for 0.
QString InteroSenzaZero(double valore)
{
    // Rounding happens before the zero test, so any total that rounds to 0 shows as an empty panel
    // value; for example 0.4 gives "" while 0.6 rounds to 1 and is formatted.
    const double arrotondato = ArrotondaComeTesto(valore, 0);
    return arrotondato == 0 ? QString() : FormattaNumero(arrotondato, 0);
}

// A column value as a number; nullopt when it is Null, empty or no number.
std::optional<double> NumeroColonna(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString)
        return NumeroDaTesto(v.toString().trimmed());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Today, as the program took it at start-up.
QDate OggiRicerca()
{
    // glDataOggi is text. When it does not parse as a date, the current date from Clock is used
    // instead.
    const QDate oggi = TestoInData(glDataOggi);
    return oggi.isValid() ? oggi : Clock::oggi();
}

// Shows the DAO error as "number: description" in a critical message box titled with the
// executable name.
void ErroreRicerca(const dao::Error &e)
{
    MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
           kNomeEseguibile + QStringLiteral(" -ERRORE"));
}

// Formats a numeric cell with the given decimals and pads it to larghezza with RiempiSpazi. A Null
// or non-numeric cell becomes blank padding of the same width, so the grid's columns stay aligned.
QString Formattato(const QVariant &v, int decimali, int larghezza)
{
    const std::optional<double> n = NumeroColonna(v);
    return RiempiSpazi(n ? FormattaNumero(*n, decimali) : QString(), larghezza);
}

} // namespace

// Text of the criteria box at this index in Txt, trimmed. The search reads index 1 (mandate), 3
// (product), 4 (causal), 6 to 8 (first day, month, year) and 9 to 11 (last day, month, year).
QString ChkMov::Campo(int index) const { return Txt[size_t(index)]->text().trimmed(); }

// Builds the grid model with two parts: a line builder that turns the fields read by key into the
// cell texts of one row, and a summary whose three callbacks bracket every extraction to recompute
// the counter and totals.
void ChkMov::ImpostaElenco()
{
    // The fields of a line, read by its movement and holder when the line shows.
    static const char *const campi[] = {"MovCodice", "MovMandato", "ManProdotto", "CauDescrizione", "Segno",
                                        "MovImporto", "MovQuote", "MovData", "MovIndice", "MovSpese",
                                        "MovCommissioni", "CliRagsoc"};
    modello = new GrigliaTesti(
        ElencoPerChiavi::Nomi(campi), NumColonne,
        [](const ElencoPerChiavi &e, int riga) {
            enum { fCodice, fMandato, fProdotto, fDescrizione, fSegno, fImporto, fQuote, fData, fIndice, fSpese,
                   fCommissioni, fRagsoc };
            auto f = [&](int campo) { return e.valore(riga, campo); };
            const QVariant data = f(fData);
            const QVariant indice = f(fIndice);
            // A movement whose MovIndice is 1 shows "=" in both the index and the quotes columns
            // instead of numbers.
            const bool senzaIndice = NumeroColonna(indice).value_or(0) == 1;
            QStringList testi;
            testi.reserve(NumColonne);
            // The first cell is the row's position counted from 1, padded to 4. MovData is held as
            // a day number and converted back to a date before it is formatted.
            testi << RiempiSpazi(QString::number(riga + 1), 4) << TestoDiValore(f(fCodice)) << f(fMandato).toString()
                  << (data.isNull() ? QString() : FormattaDataBreve(dao::dateFromDayNumber(data.toDouble())))
                  << f(fRagsoc).toString() << f(fProdotto).toString() << f(fDescrizione).toString()
                  << f(fSegno).toString() << Formattato(f(fImporto), 2, 15);
            if (senzaIndice) {
                testi << RiempiSpazi(QStringLiteral("="), 7) << RiempiSpazi(QStringLiteral("="), 6);
            } else {
                const std::optional<double> n = NumeroColonna(indice);
                testi << RiempiSpazi(n ? FormattaConFormatoImporto(*n) : QString(), 13) << Formattato(f(fQuote), 3, 10);
            }
            testi << Formattato(f(fSpese), 2, 13) << Formattato(f(fCommissioni), 2, 13);
            return testi;
        },
        this);

    // Inizia runs before the first row, Riga runs once per extracted row (returning false ends the
    // extraction early), and Mostra runs after the rows to update the grid's cursor, the panels
    // and the selection button.
    ElencoPerChiavi::Riepilogo riepilogo;
    riepilogo.Inizia = [this](bool aggiornamento) {
        InCaricamento = true;
        totali_ = {};
        // Only a new search asks the question and forgets the previous stopping row. A reread
        // keeps fermata_, so if the user answered No at 3000 rows, the reread stops silently at
        // row 3000 too.
        chiedi_ = !aggiornamento;
        if (!aggiornamento)
            fermata_ = 0;
    };
    // Each row of the extraction: the key, the holder, then what the totals need.
    riepilogo.Riga = [this](const RigaEstratta &r) {
        enum { fChiave, fCliente, fProdotto, fTipo, fSegno, fImporto, fQuote, fSpese, fCommissioni };
        TotaliRicerca &t = totali_;
        ++t.contatore;
        // The check runs only on every thousandth row: 1000, 2000 and so on.
        if (t.contatore % 1000 == 0) {
            bool basta = t.contatore == fermata_;
            if (chiedi_) {
                glMessaggio = QStringLiteral("ESTRATTI ") + QString::number(t.contatore) + QStringLiteral(" MOVIMENTI: CONTINUO");
                glRisposta = MsgBox(glMessaggio, vb::YesNo | vb::Question | vb::DefaultButton2,
                                    kNomeEseguibile + QStringLiteral(" -MOVIMENTI"));
                basta = glRisposta == vb::No;
                if (basta)
                    fermata_ = t.contatore;
            }
            if (basta)
                return false;
        }

        // The first row's product is kept. As soon as a row with a different product appears the
        // value becomes "#", and from then on each row compares against "#", so it stays "#".
        const QString prodottoRiga = r.valore(fProdotto).toString();
        if (t.prodotto.isEmpty())
            t.prodotto = prodottoRiga;
        else if (prodottoRiga != t.prodotto)
            t.prodotto = QStringLiteral("#");

        const QString segno = r.valore(fSegno).toString();
        const QString tipo = r.valore(fTipo).toString();
        // Only these sign and type pairs count. Sign "-" with type P, T or S subtracts; any other
        // sign with type V, T or S adds. So sign "-" with type V contributes to no total, though
        // the row is still counted.
        const bool uscita = segno == QLatin1String("-") &&
                            (tipo == QLatin1String("P") || tipo == QLatin1String("T") || tipo == QLatin1String("S"));
        const bool entrata = segno != QLatin1String("-") &&
                             (tipo == QLatin1String("V") || tipo == QLatin1String("T") || tipo == QLatin1String("S"));
        if (uscita || entrata) {
            const double verso = uscita ? -1 : 1;
            if (const auto v = NumeroColonna(r.valore(fImporto)))
                t.importo += verso * *v;
            if (const auto v = NumeroColonna(r.valore(fQuote)))
                t.quote += verso * *v;
            // Commissions and expenses are added without the sign, whichever way the movement
            // goes.
            if (const auto v = NumeroColonna(r.valore(fCommissioni)))
                t.commissioni += *v;
            if (const auto v = NumeroColonna(r.valore(fSpese)))
                t.spese += *v;
        }
        return true;
    };
    riepilogo.Mostra = [this] {
        InCaricamento = false;
        const TotaliRicerca &t = totali_;
        if (t.contatore > 0)
            Grid1->setCurrentIndex(modello->index(0, ColCodice));
        // Example: importo 1000, commissioni 10, spese 40 and quote 50 give (1000 - 10 - 40) / 50
        // = 19.000. With no quotes the result is 0, and a negative result is shown as 0.
        double costoMedio = t.quote != 0 ? (t.importo - t.commissioni - t.spese) / t.quote : 0;
        if (costoMedio < 0)
            costoMedio = 0;
        Pannello[1]->setText(QStringLiteral("Mov.  ") + QString::number(t.contatore));
        Pannello[2]->setText(QStringLiteral("Imp.  ") + InteroSenzaZero(t.importo));
        Pannello[3]->setText(QStringLiteral("Quote  ") + FormattaNumero(t.quote, 3));
        // When the lines have several products an average cost would mix them, so the panel is
        // left empty.
        Pannello[4]->setText(t.prodotto == QLatin1String("#")
                                 ? QString()
                                 : QStringLiteral("Cst medio  ") + FormattaNumero(costoMedio, 3));
        Pannello[5]->setText(QStringLiteral("Sp./Comm.  ") + InteroSenzaZero(t.spese + t.commissioni));
        // The selection button is visible only when at least one line was found.
        CmdR[1]->setText(QStringLiteral("&X SELEZIONA"));
        CmdR[1]->setVisible(t.contatore > 0);
    };
    modello->ImpostaRiepilogo(std::move(riepilogo));
}

void ChkMov::EseguiRicerca()
{
    MouseAttesa();
    // The dates are built from the day, month and year boxes. An invalid first date becomes day
    // number 0, which gives no lower bound. An invalid last date becomes today.
    const QDate dal = TestoInData(Campo(6) + QLatin1Char('/') + Campo(7) + QLatin1Char('/') + Campo(8));
    QDate al = TestoInData(Campo(9) + QLatin1Char('/') + Campo(10) + QLatin1Char('/') + Campo(11));
    if (!al.isValid())
        al = OggiRicerca();
    const qint64 primo = dal.isValid() ? dao::dayNumber(dal) : 0;
    const qint64 ultimo = dao::dayNumber(al);

    // The extraction reads, besides each line's movement and holder (its keys), only what the
    // totals need; the texts of a line are made from its movement and holder, read again by key
    // when the line shows.
    QString sql, pagina;
    // The placeholders are filled in order, so the two dates come first and each optional filter
    // appends its value in the same order it appends its condition to sql.
    QVariantList parametri{primo, ultimo};
    try {
        const QString t = NomeTabellaMovimenti();
        // The extraction query returns only the keys (movement rowid and client) plus the columns
        // the totals need. pagina reads the display fields of the rows by those keys.
        sql = QStringLiteral("SELECT T.rowid, Clienti.CliCodice, Mandati.ManProdotto, TabCausali.Tipo, TabCausali.Segno,"
                             " T.MovImporto, T.MovQuote, T.MovSpese, T.MovCommissioni"
                             " FROM Clienti INNER JOIN Cointestatari ON Clienti.CliCodice = Cointestatari.CoCliente"
                             " INNER JOIN Mandati ON Mandati.ManMandato = Cointestatari.CoMandato"
                             " INNER JOIN ") +
              t + QStringLiteral(" AS T ON Mandati.ManMandato = T.MovMandato"
                                 " INNER JOIN TabCausali ON TabCausali.Codice = T.MovCausale"
                                 " WHERE T.MovData BETWEEN ? AND ?");
        pagina = QStringLiteral("SELECT T.rowid AS ChiaveElenco, Clienti.CliCodice AS ChiaveCliente, T.MovCodice,"
                                " T.MovMandato, Mandati.ManProdotto, TabCausali.Descrizione AS CauDescrizione,"
                                " TabCausali.Segno, T.MovImporto, T.MovQuote, T.MovData, T.MovIndice, T.MovSpese,"
                                " T.MovCommissioni, Clienti.CliRagsoc FROM ") +
                 t + QStringLiteral(" AS T INNER JOIN Mandati ON Mandati.ManMandato = T.MovMandato"
                                    " INNER JOIN Cointestatari ON Cointestatari.CoMandato = Mandati.ManMandato"
                                    " INNER JOIN Clienti ON Clienti.CliCodice = Cointestatari.CoCliente"
                                    " INNER JOIN TabCausali ON TabCausali.Codice = T.MovCausale");
        // Typed texts are values: "%" or "_" in the mandate are plain characters.
        if (!Campo(1).isEmpty()) {
            // instr with upper on both sides matches the typed text anywhere in the mandate,
            // ignoring case.
            sql += QStringLiteral(" AND instr(upper(T.MovMandato), upper(?)) > 0");
            parametri << Campo(1);
        }
        // The client filter applies only when glCliente.CliCodice is positive.
        if (glCliente.CliCodice > 0) {
            sql += QStringLiteral(" AND Clienti.CliCodice = ?");
            parametri << glCliente.CliCodice;
        }
        if (!Campo(3).isEmpty()) {
            sql += QStringLiteral(" AND Mandati.ManProdotto = ?");
            parametri << Campo(3);
        }
        if (!Campo(4).isEmpty()) {
            sql += QStringLiteral(" AND T.MovCausale = ?");
            parametri << Campo(4);
        }
        // The progressive column and the mode column have no sort key, so they add no ORDER BY.
        // The secondary key is the date, or the mandate when sorting by date; a descending sort by
        // amount gives "ORDER BY T.MovImporto DESC, T.MovData".
        const int colonna = ColonnaOrdine >= 0 && ColonnaOrdine < NumColonne ? ColonnaOrdine : 0;
        if (kOrdineRicerca[colonna]) {
            sql += QStringLiteral(" ORDER BY ") + QLatin1String(kOrdineRicerca[colonna]) +
                   (VersoOrdine == 1 ? QString() : QStringLiteral(" DESC"));
            sql += colonna == ColData ? QStringLiteral(", T.MovMandato") : QStringLiteral(", T.MovData");
        }
    } catch (const dao::Error &e) {
        // An error while building the text empties sql, so the next block raises errObjectInvalid
        // and reports it through the same error path as a failed extraction.
        sql.clear();
    }

    // Until the extraction ends the grid keeps showing the lines of the last search.
    try {
        if (sql.isEmpty())
            dao::raise(dao::errObjectInvalid);
        // The extraction runs on the operational database, with T.rowid as the key column of the
        // paging query.
        modello->Estrai(glDbOperativo, sql, parametri, pagina, QStringLiteral("T.rowid"), 1);
    } catch (const dao::Error &e) {
        // A search that the database refuses lists nothing.
        if (sql.isEmpty())
            modello->Svuota();
        ErroreRicerca(e);
    }
    MouseNormale();
}

void ChkMov::RileggiRicerca()
{
    // Nothing is read again unless the model reports that data changed since the last extraction.
    // Aggiorna starts the summary as a reread, so no question is asked.
    if (!modello->DatiCambiati())
        return;
    MouseAttesa();
    try {
        modello->Aggiorna();
    } catch (const dao::Error &e) {
        ErroreRicerca(e);
    }
    MouseNormale();
}
