// The exchange-rate window's saves: the rates of the date and the currency order.
#include "products/GesCambi.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "platform/MsgBox.h"
#include "products/ModelloCambi.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"


// Writes every grid row's rate for m_dataCambio inside one transaction. A positive rate edits the
// record or adds it, a zero or negative rate deletes an existing record, and a missing record with
// no rate is left alone. Returns false at once when the rate table is not open.
bool GesCambi::SalvaCambi()
{
    if (!m_apertoCambi || !m_rsCambi)
        return false;
    dao::Workspace &ws = *glWsOperativo;
    bool inTransazione = false;
    try {
        ws.BeginTrans();
        inTransazione = true;
        for (int i = 1; i <= RigheCambi(); ++i) {
            const auto &r = m_righe[size_t(i)];
            // Column 1 of a row holds the currency code.
            const QString codice = r[1].toString();
            const QVariant cella = r[kColonnaCambio];
            double cambio = 0;
            // Numeric cells are used as they are; text is parsed, and text that is not a number
            // throws, so the whole save is rolled back.
            if (cella.typeId() == QMetaType::Int || cella.typeId() == QMetaType::Double) {
                cambio = cella.toDouble();
            } else {
                const auto n = NumeroDaTesto(cella.toString());
                if (!n)
                    throw ErroreRuntime(kErroreTipo, QStringLiteral("Tipo non corrispondente"));
                cambio = *n;
            }
            // The recordset's current index must take the code and then the date.
            m_rsCambi->Seek(QStringLiteral("="), codice, m_dataCambio);
            const bool trovato = !m_rsCambi->NoMatch();
            if (cambio > 0) {
                if (trovato)
                    m_rsCambi->Edit();
                else
                    m_rsCambi->AddNew();
                m_rsCambi->Fields("CmbMoneta") = codice;
                m_rsCambi->Fields("CmbData") = m_dataCambio;
                m_rsCambi->Fields("CmbValore") = cambio;
                m_rsCambi->Update();
            } else if (trovato) {
                m_rsCambi->Delete();
            }
        }
        ws.CommitTrans();
        // Set only after a successful commit.
        m_change = true;
        return true;
    } catch (const std::exception &e) {
        int numero = kErroreTipo;
        QString descrizione = QString::fromStdString(e.what());
        // The number and text come from the DAO error or the runtime error when the exception is
        // one of those; otherwise the error number is kErroreTipo.
        if (const auto *d = dynamic_cast<const dao::Error *>(&e)) {
            numero = d->Number();
            descrizione = d->Description();
        } else if (const auto *r = dynamic_cast<const ErroreRuntime *>(&e)) {
            numero = r->numero;
            descrizione = r->descrizione;
        }
        // A pending Edit or AddNew is cancelled before the rollback.
        if (m_rsCambi && m_rsCambi->EditMode() != dao::dbEditNone) {
            try {
                m_rsCambi->CancelUpdate();
            } catch (const dao::Error &) {
            }
        }
        // Rolls back only when BeginTrans has succeeded.
        if (inTransazione) {
            try {
                ws.Rollback();
            } catch (const dao::Error &) {
            }
        }
        glMessaggio = QStringLiteral("CAMBI NON REGISTRATI\n") + QString::number(numero) + QStringLiteral(": ") + descrizione;
        glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE"));
        return false;
    }
}

// Stores each currency's grid position in GesCmb of TabNazioni, found through the primary index.
// Codes not in the table are skipped: a row 3 with a known code gets GesCmb = 3. The shared table
// is opened here and closed at the end on both paths.
bool GesCambi::SalvaOrdineMonete()
{
    MouseAttesa();
    glNomeTabella = QStringLiteral("TabNazioni");
    // The state is set to closed first, so a failed open still reads as closed below.
    glStatoTabellaComune = statoTabella::Chiusa;
    ApriTabellaComune(statoTabella::Tabella);
    if (glStatoTabellaComune == statoTabella::Chiusa || !glRsTabellaComune) {
        MsgBox(QStringLiteral("Errore in apertura tabella NAZIONI"), vb::OKOnly);
        MouseNormale();
        return false;
    }
    dao::Workspace &ws = *glWsOperativo;
    bool inTransazione = false;
    bool ok = true;
    try {
        dao::Recordset &rs = *glRsTabellaComune;
        rs.SetIndex(kPrimaria);
        ws.BeginTrans();
        inTransazione = true;
        for (int i = 1; i <= RigheCambi(); ++i) {
            rs.Seek(QStringLiteral("="), m_righe[size_t(i)][1].toString());
            if (!rs.NoMatch()) {
                rs.Edit();
                rs.Fields("GesCmb") = i;
                rs.Update();
            }
        }
        ws.CommitTrans();
    } catch (const dao::Error &e) {
        ok = false;
        if (glRsTabellaComune && glRsTabellaComune->EditMode() != dao::dbEditNone) {
            try {
                glRsTabellaComune->CancelUpdate();
            } catch (const dao::Error &) {
            }
        }
        if (inTransazione) {
            try {
                ws.Rollback();
            } catch (const dao::Error &) {
            }
        }
        glMessaggio = QStringLiteral("ORDINE DELLE MONETE NON REGISTRATO\n") + QString::number(e.Number()) +
                      QStringLiteral(": ") + e.Description();
        glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE"));
    }
    // Reached on success and on failure alike, so the table never stays open.
    ChiudiTabellaComune();
    MouseNormale();
    return ok;
}
