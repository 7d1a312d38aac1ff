/*
 * Keeps one shared recordset, glRsTabellaComune, with its state in glStatoTabellaComune, and uses
 * it for code-table lookups and for parameterised queries on the operational database.
 * ApriTabellaComune either reuses what is open or closes it and reopens it in the requested mode:
 * a table through ApriTabellaCondivisa, a query through a Retry/Cancel loop. CercaInTabella seeks
 * on that table by code or by description and fills glCodiceTrovato and glDescrizioneTrovata.
 * ControllaCodiceTabella wraps one code search and closes the table afterwards.
 */
#include "data/TabellaComune.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

namespace {

// The table the shared recordset holds in state 1: a later lookup on another table reopens it.
QString gmTabellaTenuta;

constexpr int kLunghezzaConfronto = 17;

QString PrimaRiga()
{
    return QStringLiteral("ERRORE IN APERTURA TABELLA ") + glNomeTabella;
}

// Each attempt sets state 2 first. A DAO error, or a missing database, puts the state back to 0
// and asks Retry/Cancel, showing the error number and text. Retry loops again; any other answer
// returns with the state at 0 and the answer left in glRisposta.
void ApriQuery(const QVariantList &Parametri)
{
    for (;;) {
        glStatoTabellaComune = statoTabella::Query;
        try {
            if (!glDbOperativo)
                dao::raise(dao::errObjectInvalid);
            glRsTabellaComune = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot, Parametri);
            return;
        } catch (const dao::Error &e) {
            glStatoTabellaComune = statoTabella::Chiusa;
            glMessaggio = PrimaRiga() + QLatin1Char('\n') + QString::number(e.Number()) +
                          QStringLiteral(": ") + e.Description();
        }
        glRisposta = MsgBox(glMessaggio, vb::RetryCancel | vb::Exclamation,
                            QStringLiteral("ERRORE APERTURA TABELLA"));
        if (glRisposta != vb::Retry)
            return;
    }
}

// Cuts to 17 characters and pads with blanks. So a typed 'ROSSI MARIO' (plus six blanks) differs
// from a description 'ROSSI MARIO SRL' (plus two blanks).
QString Primi17(const QString &testo)
{
    return testo.left(kLunghezzaConfronto).leftJustified(kLunghezzaConfronto, QLatin1Char(' '));
}

} // namespace

void ApriTabellaComune(quint8 Modo, const QVariantList &Parametri)
{
    // Reuse needs the same state and, in state 1, the same table name compared without case, so a
    // held 'Clienti' serves a request for 'CLIENTI'. In state 2 any open query counts as reusable,
    // whatever glSql or Parametri hold.
    if (glStatoTabellaComune == Modo &&
        (Modo != statoTabella::Tabella ||
         gmTabellaTenuta.compare(glNomeTabella, Qt::CaseInsensitive) == 0))
        return;
    // States 1, 2, 5 and 9 are closed before reopening; state 99 is not closed, only overwritten.
    if (glStatoTabellaComune != statoTabella::Chiusa &&
        glStatoTabellaComune < statoTabella::FinestraFallita)
        ChiudiTabellaComune();
    glStatoTabellaComune = Modo;
    if (Modo == statoTabella::Tabella) {
        const QString nome = glNomeTabella;
        // The callback sets the state to 1, or back to 0, from the outcome it is given. The copied
        // name becomes the held table only when the call returns true.
        if (ApriTabellaCondivisa(glDbOperativo, nome, PrimaRiga(), QString(), glRsTabellaComune,
                                 [Modo](bool aperta) {
                                     glStatoTabellaComune = aperta ? Modo : quint8(statoTabella::Chiusa);
                                 }))
            gmTabellaTenuta = nome;
    } else if (Modo == statoTabella::Query) {
        ApriQuery(Parametri);
    }
}

void ChiudiTabellaComune()
{
    if (glStatoTabellaComune != statoTabella::Chiusa && glRsTabellaComune) {
        try {
            glRsTabellaComune->Close();
        } catch (const dao::Error &) {
        }
        glRsTabellaComune.reset();
    }
    gmTabellaTenuta.clear();
    glStatoTabellaComune = statoTabella::Chiusa;
}

void CercaInTabella(const QString &Valore, quint8 Modo, const QString &CampoCodice,
                    const QString &CampoDescrizione)
{
    // Cleared first, so a miss or a cancelled open leaves both results empty.
    glCodiceTrovato.clear();
    glDescrizioneTrovata.clear();
    ApriTabellaComune(statoTabella::Tabella);
    // State 0 here means the open was cancelled. It becomes 9 so callers can tell 'no table' from
    // 'not found' (5).
    if (glStatoTabellaComune == statoTabella::Chiusa) {
        glStatoTabellaComune = statoTabella::SenzaTabella;
        return;
    }
    // Failures during the search leave the results as far as they were read.
    try {
        dao::Recordset &rs = *glRsTabellaComune;
        // Any other Modo seeks nothing and reads the record the recordset is on.
        if (Modo == 1) {
            rs.SetIndex(QStringLiteral("primaria"));
            rs.Seek(QStringLiteral("="), Valore);
            if (rs.NoMatch()) {
                glStatoTabellaComune = statoTabella::NonTrovato;
                return;
            }
        } else if (Modo == 2) {
            rs.SetIndex(QStringLiteral("secondaria"));
            rs.Seek(QStringLiteral(">="), Valore);
            if (rs.NoMatch() ||
                Primi17(Valore) != Primi17(rs.Fields(CampoDescrizione).Value().toString())) {
                glStatoTabellaComune = statoTabella::NonTrovato;
                return;
            }
        }
        glCodiceTrovato = rs.Fields(CampoCodice).Value().toString();
        glDescrizioneTrovata = ValoreTesto(rs.Fields(CampoDescrizione).Value(), QStringLiteral(" "));
    } catch (const dao::Error &) {
    } catch (const ErroreRuntime &) {
    }
}

// The search always uses the fields Codice and Descrizione, and the table is closed after it
// whatever it finds. A code that is blank after trimming is not searched at all.
bool ControllaCodiceTabella(quint8 VuotoNonAmmesso)
{
    MouseAttesa();
    bool errato;
    if (!glCodiceScelto.trimmed().isEmpty()) {
        CercaInTabella(glCodiceScelto, 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
        ChiudiTabellaComune();
        errato = glCodiceTrovato.isEmpty();
    } else {
        errato = VuotoNonAmmesso != 0;
    }
    MouseNormale();
    return errato;
}
