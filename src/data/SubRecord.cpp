#include "data/SubRecord.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"

#include <map>

namespace {


// The engine's error as the boxes show it after their first line.
QString TestoErrore(const dao::Error &e)
{
    return QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
}

RecordsetPtr ApriTabella(const DatabasePtr &Db, const QString &Tabella, const QString &Indice)
{
    if (!Db)
        dao::raise(dao::errObjectInvalid);
    RecordsetPtr rs = Db->OpenRecordset(Tabella, dao::dbOpenTable);
    if (!Indice.isEmpty())
        rs->SetIndex(Indice);
    return rs;
}

auto Flag(bool &aperto)
{
    return [&aperto](bool v) { aperto = v; };
}

void Apri(const QString &Tabella, const QString &PrimaRiga, const QString &Indice, RecordsetPtr &Rs,
          bool &Aperto)
{
    ApriTabellaCondivisa(glDbOperativo, Tabella, PrimaRiga, Indice, Rs, Flag(Aperto));
}

// How many windows and routines hold each shared recordset open: two client cards, or a card and
// a routine reading through the card's table, share one, and it closes only when the last lets go.
std::map<const RecordsetPtr *, int> &Titolari()
{
    static std::map<const RecordsetPtr *, int> titolari;
    return titolari;
}

// One more holder of a shared recordset: one open on the same table is shared (with the opener's
// index selected again); otherwise the table is opened.
void Prendi(const QString &Tabella, const QString &PrimaRiga, const QString &Indice, RecordsetPtr &Rs,
            bool &Aperto, const QString &TabellaRiprova = QString())
{
    int &titolari = Titolari()[&Rs];
    if (Aperto && Rs && Rs->IsOpen() && titolari > 0 && Rs->Name().compare(Tabella, Qt::CaseInsensitive) == 0) {
        ++titolari;
        // The index as a fresh opening would give it; a holder that needs another sets its own.
        try {
            if (!Indice.isEmpty())
                Rs->SetIndex(Indice);
        } catch (const dao::Error &) {
        }
        return;
    }
    titolari = ApriTabellaCondivisa(glDbOperativo, Tabella, PrimaRiga, Indice, Rs, Flag(Aperto), TabellaRiprova)
                   ? 1
                   : 0;
}

// The remittance tables report through glEsito: 0 open, 9 given up.
void ApriConEsito(const QString &Tabella, const QString &PrimaRiga, RecordsetPtr &Rs)
{
    ApriTabellaCondivisa(glDbOperativo, Tabella, PrimaRiga, kPrimaria, Rs,
                         [](bool aperto) { glEsito = aperto ? 0 : 9; });
}

void Chiudi(RecordsetPtr &Rs, bool &Aperto)
{
    if (Aperto && Rs) {
        Rs->Close();
        Rs.reset();
    }
    Aperto = false;
}

// One holder fewer: the recordset closes with its last holder.
void Lascia(RecordsetPtr &Rs, bool &Aperto)
{
    int &titolari = Titolari()[&Rs];
    if (Aperto && Rs && titolari > 1) {
        --titolari;
        return;
    }
    titolari = 0;
    Chiudi(Rs, Aperto);
}

} // namespace

bool ApriTabellaCondivisa(const DatabasePtr &Db, const QString &Tabella, const QString &PrimaRiga,
                          const QString &Indice, RecordsetPtr &Rs,
                          const std::function<void(bool)> &Segna,
                          const QString &TabellaRiprova)
{
    QString tabella = Tabella;
    for (;;) {
        Segna(true);
        try {
            // The new recordset (with its index) replaces the old one only once it is complete.
            Rs = ApriTabella(Db, tabella, Indice);
            return true;
        } catch (const dao::Error &e) {
            Segna(false);
            glMessaggio = PrimaRiga + QLatin1Char('\n') + TestoErrore(e);
        }
        glRisposta = MsgBox(glMessaggio, vb::RetryCancel | vb::Exclamation,
                            QStringLiteral("ERRORE APERTURA TABELLA"));
        if (glRisposta != vb::Retry)
            return false;
        if (!TabellaRiprova.isEmpty())
            tabella = TabellaRiprova;
    }
}

void ApriClienti(const QString &NomeTabella)
{
    Prendi(NomeTabella, QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'CLIENTI'"), kPrimaria, glRsClienti,
           glApertoClienti, QStringLiteral("Clienti"));
}

void ApriCointestatari()
{
    Prendi(QStringLiteral("Cointestatari"), QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'COINTESTATARI'"),
         QString(), glRsCointestatari, glApertoCointestatari);
}

void ApriClientiCollegati()
{
    Prendi(QStringLiteral("CliCollegati"), QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'CLIENTI COLLEGATI'"),
         kPrimaria, glRsCliCollegati, glApertoCliCollegati);
}

void ApriColori()
{
    Apri(QStringLiteral("Colori"), QStringLiteral("ERRORE IN APERTURA TABELLA 'COLORI'"), kPrimaria,
         glRsColori, glApertoColori);
}

void ApriColoriGruppi()
{
    Apri(QStringLiteral("ColoriGrp"), QStringLiteral("ERRORE IN APERTURA TABELLA 'COLORIGRP'"),
         kPrimaria, glRsColoriGrp, glApertoColoriGrp);
}

void ApriDistinte()
{
    ApriConEsito(QStringLiteral("Distinte"), QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'DISTINTE'"),
                 glRsDistinte);
}

void ApriDistinte04()
{
    ApriConEsito(QStringLiteral("Distinte04"),
                 QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'DISTINTE04'"), glRsDistinte04);
}

void ApriMandati()
{
    Prendi(QStringLiteral("Mandati"), QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'MANDATI'"), kPrimaria,
         glRsMandati, glApertoMandati);
}

void ApriMovimenti()
{
    Prendi(glTabellaMovimenti, QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'MOVIMENTI'"), QString(),
         glRsMovimenti, glApertoMovimenti);
}

void ApriSquadre()
{
    Prendi(QStringLiteral("Squadre"), QStringLiteral("ERRORE IN APERTURA TABELLA 'SQUADRE'"), kPrimaria,
         glRsSquadre, glApertoSquadre);
}

void ApriArchivio(QString NomeTabella, QString NomeMostrato)
{
    Apri(NomeTabella, QStringLiteral("ERRORE IN APERTURA ARCHIVIO ") + NomeMostrato, QString(),
         gmRsArchivio, gmApertoArchivio);
}

void ChiudiClienti() { Lascia(glRsClienti, glApertoClienti); }
void ChiudiCointestatari() { Lascia(glRsCointestatari, glApertoCointestatari); }
void ChiudiClientiCollegati() { Lascia(glRsCliCollegati, glApertoCliCollegati); }
void ChiudiMandati() { Lascia(glRsMandati, glApertoMandati); }
void ChiudiMovimenti() { Lascia(glRsMovimenti, glApertoMovimenti); }
void ChiudiSquadre() { Lascia(glRsSquadre, glApertoSquadre); }

void ChiudiArchivio()
{
    ChiudiRecordset(gmRsArchivio);
    gmApertoArchivio = false;
}

void ChiudiRecordset(RecordsetPtr &Rs)
{
    if (!Rs)
        return;
    try {
        if (Rs->IsOpen())
            Rs->Close();
    } catch (const dao::Error &) {
    }
    Rs.reset();
}

QString NomeTabellaMovimenti()
{
    for (const char *nome : {"Movimenti", "Movimenti_OR"})
        if (glTabellaMovimenti.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return QLatin1String(nome);
    dao::raise(dao::errTableNotFound, glTabellaMovimenti);
}

qint32 NuovoCodiceMovimento()
{
    try {
        RecordsetPtr rs = ApriTabella(glDbOperativo, glTabellaMovimenti, kPrimaria);
        // One below the largest 32-bit number, so that the sum below still fits.
        rs->Seek(QStringLiteral("<="), 2147483646);
        const qint32 ultimo = rs->NoMatch() ? 0 : rs->Fields(QStringLiteral("MovCodice")).Value().toInt();
        rs->Close();
        return ultimo + 1;
    } catch (const dao::Error &e) {
        // A number made up here could duplicate one in use: the caller must give up the write.
        glMessaggio = QStringLiteral("ERRORE IN LETTURA ARCHIVIO '") + glTabellaMovimenti.toUpper() +
                      QStringLiteral("'") + QLatin1Char('\n') + TestoErrore(e);
        MsgBox(glMessaggio, vb::OKOnly | vb::Critical, kNomeEseguibile + QStringLiteral(" -ERRORE"));
        return 0;
    }
}
