// The movement search proper: the query over the movements, their mandates, holders and causals,
// the lines of the grid, the question every 1000 rows and the totals of the status bar.
#include "movements/ChkMov.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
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
#include <QTableView>

namespace {

// The order of each grid column: its sort key, then the date.
const char *const kOrdineRicerca[ChkMov::NumColonne] = {
    nullptr,           "T.MovCodice",  "T.MovMandato",       "T.MovData",           "Clienti.CliRagsoc",
    "Mandati.ManProdotto", "TabCausali.Descrizione", "TabCausali.Segno", "T.MovImporto", "T.MovIndice",
    "T.MovQuote",      "T.MovSpese",   "T.MovCommissioni",   nullptr};

// "#,###,###,###": a whole number with groups, nothing at all for 0.
QString InteroSenzaZero(double valore)
{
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
    const QDate oggi = TestoInData(glDataOggi);
    return oggi.isValid() ? oggi : Clock::oggi();
}

QString Formattato(const QVariant &v, int decimali, int larghezza)
{
    const std::optional<double> n = NumeroColonna(v);
    return RiempiSpazi(n ? FormattaNumero(*n, decimali) : QString(), larghezza);
}

} // namespace

QString ChkMov::Campo(int index) const { return Txt[size_t(index)]->text().trimmed(); }

void ChkMov::EseguiRicerca()
{
    MouseAttesa();
    const QDate dal = TestoInData(Campo(6) + QLatin1Char('/') + Campo(7) + QLatin1Char('/') + Campo(8));
    QDate al = TestoInData(Campo(9) + QLatin1Char('/') + Campo(10) + QLatin1Char('/') + Campo(11));
    if (!al.isValid())
        al = OggiRicerca();
    const qint64 primo = dal.isValid() ? dao::dayNumber(dal) : 0;
    const qint64 ultimo = dao::dayNumber(al);

    // The extraction reads, besides each line's key and holder, only what the totals need; the
    // texts of a line are made from its movement, read again by key when the line shows.
    QString sql, pagina;
    QVariantList parametri{primo, ultimo};
    try {
        const QString t = NomeTabellaMovimenti();
        sql = QStringLiteral("SELECT T.rowid, Clienti.CliCodice, Mandati.ManProdotto, TabCausali.Tipo, TabCausali.Segno,"
                             " T.MovImporto, T.MovQuote, T.MovSpese, T.MovCommissioni"
                             " FROM Clienti INNER JOIN Cointestatari ON Clienti.CliCodice = Cointestatari.CoCliente"
                             " INNER JOIN Mandati ON Mandati.ManMandato = Cointestatari.CoMandato"
                             " INNER JOIN ") +
              t + QStringLiteral(" AS T ON Mandati.ManMandato = T.MovMandato"
                                 " INNER JOIN TabCausali ON TabCausali.Codice = T.MovCausale"
                                 " WHERE T.MovData BETWEEN ? AND ?");
        pagina = QStringLiteral("SELECT T.rowid AS ChiaveElenco, T.MovCodice, T.MovMandato, Mandati.ManProdotto,"
                                " TabCausali.Descrizione AS CauDescrizione, TabCausali.Segno, T.MovImporto, T.MovQuote,"
                                " T.MovData, T.MovIndice, T.MovSpese, T.MovCommissioni FROM ") +
                 t + QStringLiteral(" AS T INNER JOIN Mandati ON Mandati.ManMandato = T.MovMandato"
                                    " INNER JOIN TabCausali ON TabCausali.Codice = T.MovCausale");
        // Typed texts are values: "%" or "_" in the mandate are plain characters.
        if (!Campo(1).isEmpty()) {
            sql += QStringLiteral(" AND instr(upper(T.MovMandato), upper(?)) > 0");
            parametri << Campo(1);
        }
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
        const int colonna = ColonnaOrdine >= 0 && ColonnaOrdine < NumColonne ? ColonnaOrdine : 0;
        if (kOrdineRicerca[colonna]) {
            sql += QStringLiteral(" ORDER BY ") + QLatin1String(kOrdineRicerca[colonna]) +
                   (VersoOrdine == 1 ? QString() : QStringLiteral(" DESC"));
            sql += colonna == ColData ? QStringLiteral(", T.MovMandato") : QStringLiteral(", T.MovData");
        }
    } catch (const dao::Error &e) {
        sql.clear();
    }

    static const char *const campi[] = {"MovCodice", "MovMandato", "ManProdotto", "CauDescrizione", "Segno", "MovImporto",
                                        "MovQuote",  "MovData",    "MovIndice",   "MovSpese",       "MovCommissioni"};
    if (!trovati_) {
        trovati_ = new ChiaviTrovate(ElencoPerChiavi::Nomi(campi), this);
        trovati_->TieniPagine(16);
    }

    // Until the extraction ends the grid keeps showing the lines of the last search.
    InCaricamento = true;
    std::vector<qint64> chiavi;
    std::vector<qint32> clienti;
    double importo = 0, quote = 0, spese = 0, commissioni = 0;
    QString prodotto;
    qint32 contatore = 0;
    try {
        if (sql.isEmpty())
            dao::raise(dao::errObjectInvalid);
        RecordsetPtr rs = glDbOperativo->OpenRecordset(sql, dao::dbOpenForwardOnly, parametri);
        enum { fChiave, fCliente, fProdotto, fTipo, fSegno, fImporto, fQuote, fSpese, fCommissioni };
        for (; !rs->Eof(); rs->MoveNext()) {
            ++contatore;
            if (contatore % 1000 == 0) {
                glMessaggio = QStringLiteral("ESTRATTI ") + QString::number(contatore) + QStringLiteral(" MOVIMENTI: CONTINUO");
                glRisposta = MsgBox(glMessaggio, vb::YesNo | vb::Question | vb::DefaultButton2,
                                    kNomeEseguibile + QStringLiteral(" -MOVIMENTI"));
                if (glRisposta == vb::No)
                    break;
            }
            chiavi.push_back(rs->Fields(fChiave).Value().toLongLong());
            clienti.push_back(rs->Fields(fCliente).Value().toInt());

            const QString prodottoRiga = rs->Fields(fProdotto).Value().toString();
            if (prodotto.isEmpty())
                prodotto = prodottoRiga;
            else if (prodottoRiga != prodotto)
                prodotto = QStringLiteral("#");

            const QString segno = rs->Fields(fSegno).Value().toString();
            const QString tipo = rs->Fields(fTipo).Value().toString();
            const bool uscita = segno == QLatin1String("-") &&
                                (tipo == QLatin1String("P") || tipo == QLatin1String("T") || tipo == QLatin1String("S"));
            const bool entrata = segno != QLatin1String("-") &&
                                 (tipo == QLatin1String("V") || tipo == QLatin1String("T") || tipo == QLatin1String("S"));
            if (uscita || entrata) {
                const double verso = uscita ? -1 : 1;
                if (const auto v = NumeroColonna(rs->Fields(fImporto).Value()))
                    importo += verso * *v;
                if (const auto v = NumeroColonna(rs->Fields(fQuote).Value()))
                    quote += verso * *v;
                if (const auto v = NumeroColonna(rs->Fields(fCommissioni).Value()))
                    commissioni += *v;
                if (const auto v = NumeroColonna(rs->Fields(fSpese).Value()))
                    spese += *v;
            }
        }
        rs->Close();
    } catch (const dao::Error &e) {
        // A search that the database refuses lists nothing.
        chiavi.clear();
        clienti.clear();
        importo = quote = spese = commissioni = 0;
        prodotto.clear();
        contatore = 0;
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               kNomeEseguibile + QStringLiteral(" -ERRORE"));
    }
    InCaricamento = false;
    clientiRighe_ = std::move(clienti);
    nomiClienti_.clear();
    if (chiavi.empty())
        trovati_->Svuota();
    else
        trovati_->ImpostaChiavi(glDbOperativo, std::move(chiavi), pagina, QStringLiteral("T.rowid"));

    modello->Imposta(trovati_, [this](const ElencoPerChiavi &e, int riga) {
        enum { fCodice, fMandato, fProdotto, fDescrizione, fSegno, fImporto, fQuote, fData, fIndice, fSpese,
               fCommissioni };
        auto f = [&](int campo) { return e.valore(riga, campo); };
        const QVariant data = f(fData);
        const QVariant indice = f(fIndice);
        const bool senzaIndice = NumeroColonna(indice).value_or(0) == 1;
        const qint32 cliente = size_t(riga) < clientiRighe_.size() ? clientiRighe_[size_t(riga)] : 0;
        QStringList testi;
        testi.reserve(NumColonne);
        testi << RiempiSpazi(QString::number(riga + 1), 4) << TestoDiValore(f(fCodice)) << f(fMandato).toString()
              << (data.isNull() ? QString() : FormattaDataBreve(dao::dateFromDayNumber(data.toDouble())))
              << NomeCliente(cliente) << f(fProdotto).toString() << f(fDescrizione).toString() << f(fSegno).toString()
              << Formattato(f(fImporto), 2, 15);
        if (senzaIndice) {
            testi << RiempiSpazi(QStringLiteral("="), 7) << RiempiSpazi(QStringLiteral("="), 6);
        } else {
            const std::optional<double> n = NumeroColonna(indice);
            testi << RiempiSpazi(n ? FormattaConFormatoImporto(*n) : QString(), 13) << Formattato(f(fQuote), 3, 10);
        }
        testi << Formattato(f(fSpese), 2, 13) << Formattato(f(fCommissioni), 2, 13);
        return testi;
    });
    if (contatore > 0)
        Grid1->setCurrentIndex(modello->index(0, ColCodice));

    double costoMedio = quote != 0 ? (importo - commissioni - spese) / quote : 0;
    if (costoMedio < 0)
        costoMedio = 0;
    Pannello[1]->setText(QStringLiteral("Mov.  ") + QString::number(contatore));
    Pannello[2]->setText(QStringLiteral("Imp.  ") + InteroSenzaZero(importo));
    Pannello[3]->setText(QStringLiteral("Quote  ") + FormattaNumero(quote, 3));
    Pannello[4]->setText(prodotto == QLatin1String("#") ? QString()
                                                         : QStringLiteral("Cst medio  ") + FormattaNumero(costoMedio, 3));
    Pannello[5]->setText(QStringLiteral("Sp./Comm.  ") + InteroSenzaZero(spese + commissioni));
    CmdR[1]->setText(QStringLiteral("&X SELEZIONA"));
    CmdR[1]->setVisible(contatore > 0);
    MouseNormale();
}

QString ChkMov::NomeCliente(qint32 codice)
{
    auto trovato = nomiClienti_.find(codice);
    if (trovato != nomiClienti_.end())
        return trovato->second;
    // A few screens' worth of holders are kept.
    if (nomiClienti_.size() >= 4096)
        nomiClienti_.clear();
    QString nome;
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT CliRagsoc FROM Clienti WHERE CliCodice = ?"),
                                                       dao::dbOpenForwardOnly, QVariantList{codice});
        if (!rs->Eof())
            nome = rs->Fields(0).Value().toString();
        rs->Close();
    } catch (const dao::Error &) {
        // A holder that cannot be read shows no name.
    }
    nomiClienti_.emplace(codice, nome);
    return nome;
}
