// The movement window's save and deletion.
#include "movements/GesMovim.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/Cambi.h"
#include "data/SubRecord.h"
#include "movements/Cedole.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Message box titles are the executable name followed by the given suffix.
QString TitoloSalva(const char *suffisso) { return kNomeEseguibile + QLatin1String(suffisso); }

// Leaves a recordset with no edit pending after a failed write.
void AnnullaModifica(const RecordsetPtr &rs)
{
    // Errors from the cancel itself are swallowed, since this runs while a failure is already
    // being handled.
    try {
        if (rs && rs->IsOpen() && rs->EditMode() != dao::dbEditNone)
            rs->CancelUpdate();
    } catch (const dao::Error &) {
    }
}

// The code failed to come: NuovoCodiceMovimento has already said why.
struct CodiceNonDisponibile {};

// Whether the mandate has a movement other than Escluso, whatever the second key part holds.
bool MandatoHaAltriMovimenti(dao::Recordset &mov, const QString &Mandato, qint32 Escluso)
{
    // The index is left on PerMandato. A match is case-insensitive, and the walk stops at the
    // first record of another mandate.
    mov.SetIndex(QStringLiteral("PerMandato"));
    mov.Seek(QStringLiteral(">="), Mandato);
    if (mov.NoMatch())
        return false;
    for (; !mov.Eof(); mov.MoveNext()) {
        if (mov.Fields("MovMandato").Value().toString().compare(Mandato, Qt::CaseInsensitive) != 0)
            return false;
        if (mov.Fields("MovCodice").Value().toLongLong() != Escluso)
            return true;
    }
    return false;
}

} // namespace

// Rolls back an open transaction, drops any pending edit on movements and mandates, and shows a
// message only when given a description. An empty one is passed after CodiceNonDisponibile, which
// was already reported. A failing rollback is ignored.
void GesMovim::ErroreScrittura(const QString &descrizione)
{
    if (glWsOperativo && glWsOperativo->TransactionLevel() > 0) {
        try {
            glWsOperativo->Rollback();
        } catch (const dao::Error &) {
        }
    }
    AnnullaModifica(glRsMovimenti);
    AnnullaModifica(glRsMandati);
    if (!descrizione.isEmpty())
        MsgBox(descrizione + QStringLiteral("\nErrore in scrittura: operazione impossibile"), vb::Critical);
}

// Checks come first, and each failure returns with the focus on the field to fix: the required
// fields in the order 2, 3, 4, 5, then the date, then a possible duplicate. The movement and its
// mandate are then written in one transaction. Any failure rolls it back and puts back the mode
// and the code shown.
void GesMovim::Conferma()
{
    struct Mancante {
        int campo;
        const char *testo;
    };
    static const Mancante mancanti[] = {{2, "INDICARE IL MANDATO "}, {3, "INDICARE IL CLIENTE"},
                                        {4, "INDICARE IL PRODOTTO"}, {5, "INDICARE LA CAUSALE"}};
    for (const Mancante &m : mancanti) {
        if (Campo(m.campo).isEmpty()) {
            MsgBox(QString::fromLatin1(m.testo), vb::OKOnly + vb::Exclamation, TitoloSalva(" -DATI ASSENTI"));
            Txt[size_t(m.campo)]->setFocus();
            return;
        }
    }
    // Fields 7, 8 and 9 are joined with slashes and parsed by TestoInData.
    const QDate data = TestoInData(Txt[7]->text() + QLatin1Char('/') + Txt[8]->text() + QLatin1Char('/') +
                                   Txt[9]->text());
    if (!data.isValid()) {
        MsgBox(QStringLiteral("DATA MOVIMENTO ERRATA"), vb::OKOnly + vb::Exclamation, TitoloSalva(" -DATI ERRATI"));
        Txt[7]->setFocus();
        return;
    }
    const qint32 giorno = qint32(dao::dayNumber(data));
    const qint32 codice = qint32(TestoInDouble(Campo(1)));
    // Only products listed in glVitariv, looked up as the code followed by '|', get the check for
    // a movement with the same mandate and date.
    if (glVitariv.contains(Campo(4) + QLatin1Char('|'))) {
        bool esiste = false;
        try {
            // The movement being edited is no duplicate of itself.
            glRsAppoggio = glDbOperativo->OpenRecordset(
                QStringLiteral("SELECT MovCodice FROM ") + NomeTabellaMovimenti() +
                    QStringLiteral(" WHERE MovMandato = ? AND MovData = ? AND MovCodice <> ?"),
                dao::dbOpenSnapshot, {Campo(2), giorno, codice});
            esiste = !glRsAppoggio->Eof();
            glRsAppoggio->Close();
            glRsAppoggio.reset();
        } catch (const dao::Error &e) {
            glRsAppoggio.reset();
            MsgBox(e.Description(), vb::Critical);
            return;
        }
        // Yes by default, so with no duplicate the save goes on.
        glRisposta = vb::Yes;
        if (esiste) {
            glMessaggio = QStringLiteral("MOVIMENTO GIA' ESISTENTE\nCONFERMI L'INSERIMENTO");
            glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton1, TitoloSalva(" -DATI ERRATI"));
        }
        if (glRisposta == vb::No) {
            Txt[7]->setFocus();
            return;
        }
    }
    // The tick is offered only when it is off and the category is not "S", which LeggiTipoProdotto
    // already ticks.
    if (!Check1->isChecked() && TipoCategoria != QLatin1String("S")) {
        glMessaggio = QStringLiteral("MOVIMENTO DA NON CANCELLARE\nIN CASO DI INTEGRAZIONE DATI?");
        glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton1, TitoloSalva(" -MOVIMENTO EXTRA"));
        if (glRisposta == vb::Yes)
            Check1->setChecked(true);
    }
    ImportoMovimento = ImportoCampo(11);
    GiornoMovimento = giorno;

    // Saved because field 1 and the mode change inside the transaction and must go back when it
    // fails.
    const quint8 modoPrima = ModoMovimento;
    const QString codicePrima = Txt[1]->text();
    try {
        glWsOperativo->BeginTrans();
        dao::Recordset &mov = *glRsMovimenti;
        mov.SetIndex(QStringLiteral("primaria"));
        mov.Seek(QStringLiteral("="), codice);
        if (mov.NoMatch()) {
            // A code below 1 throws CodiceNonDisponibile, which the catch below handles like a
            // write error but without a second message.
            mov.AddNew();
            const qint32 nuovo = NuovoCodiceMovimento();
            if (nuovo < 1)
                throw CodiceNonDisponibile{};
            mov.Fields("MovCodice") = nuovo;
            // Mode 1 is a new movement and mode 2 an edit; the tick letter below and the message
            // after the commit depend on it.
            ModoMovimento = 1;
            ScriviCampo(1, QString::number(nuovo));
        } else {
            mov.Edit();
            ModoMovimento = 2;
        }
        const QString monetaImporto = Campo(10).isEmpty() ? glCodiceEuro : Campo(10);
        const QString monetaIndice = Campo(14).isEmpty() ? glCodiceEuro : Campo(14);
        const double indiceMon = ValoreQuoteMostrato();
        const double cambioCampo = TestoInDouble(Campo(15));
        // A rate of 0 is stored as 1, so the index division below never divides by 0.
        const double cambioIndice = cambioCampo == 0 ? 1 : cambioCampo;
        mov.Fields("MovMandato") = Campo(2);
        mov.Fields("MovRapporto") = QStringLiteral(" ");
        mov.Fields("MovCausale") = Campo(5);
        mov.Fields("MovData") = GiornoMovimento;
        mov.Fields("MovQuote") = QuoteMovimento;
        mov.Fields("MovMonetaImp") = monetaImporto;
        mov.Fields("MovImportoMon") = ImportoMovimento;
        mov.Fields("MovSpese") = ImportoCampo(12);
        mov.Fields("MovCommissioni") = ImportoCampo(13);
        mov.Fields("MovMonetaInd") = monetaIndice;
        mov.Fields("MovIndiceMon") = indiceMon;
        mov.Fields("MovIndiceCmb") = cambioIndice;

        // Example: 1200 in a currency with rate 1.2 stores 1000 in euro; with no rate found, the
        // amount is stored as typed.
        double importoEuro = ImportoMovimento;
        if (monetaImporto != glCodiceEuro) {
            const double r = LeggiCambio(monetaImporto, GiornoMovimento);
            if (r > 0)
                importoEuro = ImportoMovimento / r;
        }
        mov.Fields("MovImporto") = importoEuro;
        // Example: an index of 11 with rate 1.1 stores 10 in euro; type "S" always stores 1.
        double indiceEuro = indiceMon;
        if (TipoCategoria == QLatin1String("S"))
            indiceEuro = 1;
        else if (monetaIndice != glCodiceEuro && cambioIndice > 0)
            indiceEuro = indiceMon / cambioIndice;
        mov.Fields("MovIndice") = indiceEuro;

        // The letter beside the tick: "I" stays "I" and "Y" stays "Y" where the tick would
        // otherwise change them.
        const QString lettera = Ltipo->isHidden() ? QString() : Ltipo->text();
        // Ticked, a new movement gets "I" and an edited one "M" unless its letter is "I".
        // Unticked, it gets " " unless its letter is "Y". A hidden letter counts as none.
        if (Check1->isChecked()) {
            if (ModoMovimento == 1)
                mov.Fields("MovTipo") = QStringLiteral("I");
            else if (lettera != QLatin1String("I"))
                mov.Fields("MovTipo") = QStringLiteral("M");
        } else if (lettera != QLatin1String("Y")) {
            mov.Fields("MovTipo") = QStringLiteral(" ");
        }
        mov.Fields("MovPerc1") = TestoInDouble(Campo(16));
        mov.Fields("MovPerc2") = TestoInDouble(Campo(17));
        mov.Update();

        dao::Recordset &man = *glRsMandati;
        // glRsMandati is sought on whatever index it is already set to; none is set here.
        man.Seek(QStringLiteral("="), Campo(2));
        if (man.NoMatch()) {
            man.AddNew();
            man.Fields("ManMandato") = Campo(2);
        } else {
            man.Edit();
        }
        man.Fields("ManProdotto") = Campo(4);
        // An empty plan is stored as "00".
        man.Fields("ManPiano") = Campo(6).isEmpty() ? QStringLiteral("00") : Campo(6);
        // Coupons are generated for every mandate type except "4"; a mandate just added reads as "
        // " and so gets them.
        if (ValoreTesto(man.Fields("ManTipo").Value(), QStringLiteral(" ")) != QLatin1String("4"))
            GeneraCedole(man, Campo(2), GiornoMovimento, ImportoMovimento);
        man.Update();

        // The client's category is cleared in the same transaction.
        if (glCliente.CliCodice > 0)
            glDbOperativo->Execute(QStringLiteral("UPDATE Clienti SET CliCategoria = '' WHERE CliCodice = ?"),
                                   {glCliente.CliCodice});
        glWsOperativo->CommitTrans();
    } catch (const dao::Error &e) {
        ModoMovimento = modoPrima;
        ScriviCampo(1, codicePrima);
        ErroreScrittura(e.Description());
        return;
    } catch (const CodiceNonDisponibile &) {
        ModoMovimento = modoPrima;
        ScriviCampo(1, codicePrima);
        ErroreScrittura(QString());
        return;
    }

    // When the window was opened on a code, it closes with 1 and marks the data as changed.
    // Otherwise it clears for the next movement and, for a new one, first shows the code given.
    if (ApertoSuCodice) {
        glDatiModificati = 1;
        done(1);
        return;
    }
    if (ModoMovimento == 1) {
        glMessaggio = QStringLiteral("MOVIMENTO INSERITO COL CODICE ") + Campo(1);
        MsgBox(glMessaggio, vb::OKOnly);
    }
    PulisciVideo();
    Txt[size_t(campoCorrente)]->setFocus();
}

// Deletion asks twice: once for the movement and, when the mandate has no other movement, once for
// the mandate. The delete itself then runs in a transaction that checks everything again.
void GesMovim::Elimina()
{
    glRisposta = MsgBox(QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO"),
                        vb::YesNo + vb::Question + vb::DefaultButton1, TitoloSalva(" -ELIMINAZIONE"));
    if (glRisposta != vb::Yes)
        return;
    const qint32 codice = qint32(TestoInDouble(Campo(1)));
    dao::Recordset &mov = *glRsMovimenti;
    // The mandate question comes before the transaction: while a box waits inside it, no other
    // instance on the base could write.
    bool cancellaMandato = false;
    QString chiesto;
    try {
        mov.SetIndex(QStringLiteral("primaria"));
        mov.Seek(QStringLiteral("="), codice);
        if (!mov.NoMatch()) {
            MandatoEliminato = mov.Fields("MovMandato").Value().toString();
            chiesto = MandatoEliminato;
            // The movement being deleted is passed as the one to exclude, so only other movements
            // keep the mandate.
            if (!MandatoHaAltriMovimenti(mov, chiesto, codice))
                cancellaMandato = ConfermaCancellaMandato(chiesto);
        }
    } catch (const dao::Error &e) {
        ErroreScrittura(e.Description());
        return;
    }
    try {
        glWsOperativo->BeginTrans();
        // primaria is set again because MandatoHaAltriMovimenti left the recordset on PerMandato.
        mov.SetIndex(QStringLiteral("primaria"));
        mov.Seek(QStringLiteral("="), codice);
        if (!mov.NoMatch()) {
            MandatoEliminato = mov.Fields("MovMandato").Value().toString();
            mov.Delete();
            // What another instance changed since the question keeps the mandate.
            if (cancellaMandato && MandatoEliminato == chiesto && !MandatoHaAltriMovimenti(mov, chiesto, codice))
                CancellaMandato(MandatoEliminato);
        }
        // A code that is no longer found still commits an empty transaction and clears the window.
        glWsOperativo->CommitTrans();
    } catch (const dao::Error &e) {
        ErroreScrittura(e.Description());
        return;
    }
    if (ApertoSuCodice) {
        glDatiModificati = 1;
        done(1);
        return;
    }
    PulisciVideo();
    Txt[size_t(campoCorrente)]->setFocus();
}
