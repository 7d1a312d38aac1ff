// The remittance management window's writes: a code toggled and the closing rule, the edit panel's
// confirm and delete.
#include "remittances/GesDist.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "platform/MsgBox.h"
#include "remittances/ControlliDistinta.h"
#include "remittances/ElencoDistinte.h"
#include "remittances/SchedaDistinta.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCoreApplication>
#include <QLineEdit>

using namespace distinta;

namespace {

// This message is shown for a failed toggle or confirm; a failed delete shows the step it had
// reached instead.
const QString kErroreModifica = QStringLiteral("Errore in aggiornamento del movimento");

// The workspace transaction around one change of Distinte: rolled back unless committed.
class Transazione {
public:
    // The transaction begins on construction. Any exit without conferma, whether a return or an
    // exception, rolls it back in the destructor, which swallows errors from the rollback.
    explicit Transazione(WorkspacePtr ws) : ws_(std::move(ws)) { ws_->BeginTrans(); }
    ~Transazione()
    {
        if (aperta_) {
            try {
                ws_->Rollback();
            } catch (const dao::Error &) {
            }
        }
    }
    void conferma()
    {
        ws_->CommitTrans();
        // The flag is cleared only after a commit that did not throw, so a failed commit is still
        // rolled back.
        aperta_ = false;
    }

private:
    WorkspacePtr ws_;
    bool aperta_ = true;
};

} // namespace

// The toggle and the closed flags it changes are written together. The movement open in the edit
// panel stays the one the panel edits: Ctrl+R can toggle a code of another movement meanwhile.
void GesDist::Commuta(qint32 numero, const QString &prg, int slot)
{
    dao::Recordset &rs = *rsDistinte_;
    try {
        Transazione t(glDbOperativo->workspace());
        // A missing record or an empty slot ends the toggle with no change, and the transaction is
        // rolled back.
        rs.Seek(QStringLiteral("="), numero, prg);
        if (rs.NoMatch())
            return;
        const QString codice = TogliSpazi(ValoreTesto(rs.Fields(CampoCodice(slot)).Value(), QStringLiteral(" ")));
        if (codice.trimmed().isEmpty())
            return;
        const qsizetype marca = codice.indexOf(kMarcaSospeso);
        // A pending code drops the mark and everything after it; a plain code gets the mark
        // appended.
        const QString nuovo = TogliSpazi(marca >= 0 ? codice.left(marca) : codice + kMarcaSospeso);
        rs.Edit();
        // A code reduced to nothing is stored as a single space, the way blank code fields are
        // stored elsewhere.
        rs.Fields(CampoCodice(slot)) = nuovo.trimmed().isEmpty() ? QStringLiteral(" ") : nuovo;
        rs.Update();
        AggiornaChiusa(numero);
        t.conferma();
    } catch (const dao::Error &) {
        MsgBox(kErroreModifica, vb::OKOnly);
        return;
    }
    // Only a committed toggle becomes the one Ctrl+R reverses.
    ultimoCambio_ = {numero, prg, slot};
    // The list is filtered by closed state, so a change of the flag extracts again; otherwise the
    // rows are only redrawn.
    if (chiusaPrima_ != chiusaDopo_) {
        Estrai();
    } else {
        Data1->Ridisegna();
    }
}

void GesDist::AnnullaUltimoCambio()
{
    if (ultimoCambio_.numero == 0)
        return;
    // The change is copied first because Commuta overwrites ultimoCambio_. It is cleared
    // afterwards, so a second Ctrl+R does nothing.
    const UltimoCambio cambio = ultimoCambio_;
    Commuta(cambio.numero, cambio.prg, cambio.slot);
    ultimoCambio_ = {};
}

void GesDist::AggiornaChiusa(qint32 numero)
{
    dao::Recordset &rs = *rsDistinte_;
    // The movement is closed ("S") unless either record holds a pending code. chiusaPrima_ keeps
    // the prg "0" record's flag from before the change, so Commuta can tell whether it flipped.
    chiusaDopo_ = chiusaPrima_ = QStringLiteral("S");
    auto sospesi = [&rs] {
        for (int slot = 0; slot < 4; ++slot)
            if (ValoreTesto(rs.Fields(CampoCodice(slot)).Value(), QStringLiteral(" ")).contains(kMarcaSospeso))
                return true;
        return false;
    };
    rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
    if (!rs.NoMatch() && sospesi())
        chiusaDopo_ = QStringLiteral(" ");
    rs.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
    // Without a prg "0" record, both values are blank and no flag is written.
    if (rs.NoMatch()) {
        chiusaDopo_ = chiusaPrima_ = QStringLiteral(" ");
        return;
    }
    chiusaPrima_ = ValoreTesto(rs.Fields("dstChiusa").Value(), QStringLiteral(" "));
    if (sospesi())
        chiusaDopo_ = QStringLiteral(" ");
    rs.Edit();
    rs.Fields("dstChiusa") = chiusaDopo_;
    rs.Update();
    // The prg "1" record carries the same flag as prg "0".
    rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
    if (!rs.NoMatch()) {
        rs.Edit();
        rs.Fields("dstChiusa") = chiusaDopo_;
        rs.Update();
    }
}

void GesDist::Conferma()
{
    // Fields 5, 11 and 16 to 20 are not checked again here.
    if (!ControllaCampi({1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15}))
        return;
    controlloFinale = false;
    try {
        Transazione t(glDbOperativo->workspace());
        ScriviMovimento();
        t.conferma();
    } catch (const dao::Error &) {
        MsgBox(kErroreModifica, vb::OKOnly);
        return;
    }
    // The list, the buttons and the panel change only after a commit; a failure leaves the panel
    // open with what was typed.
    Data1->Aggiorna();
    ImpostaPulsanti();
    movimentoCorrente_ = 0;
    ChiudiPannello();
}

void GesDist::ScriviMovimento()
{
    dao::Recordset &rs = *rsDistinte_;
    const qint32 numero = movimentoCorrente_;
    QDate data;
    DataDaTesto(TestoData(Txt[1], Txt[2], Txt[3]), &data);
    // The giro record repeats the main record's data, currency included.
    auto scriviDati = [&] { ScriviDatiMovimento(rs, schedaMovimento(), data, Txt[17]->text()); };
    // apri puts the record of that prg into edit, or starts a new one with a blank closed flag and
    // dstCodP4. It returns true only for a new record.
    auto apri = [&](const QString &prg) {
        rs.Seek(QStringLiteral("="), numero, prg);
        if (!rs.NoMatch()) {
            rs.Edit();
            return false;
        }
        rs.AddNew();
        rs.Fields("dstCodice") = numero;
        rs.Fields("dstPrg") = prg;
        rs.Fields("dstChiusa") = QStringLiteral(" ");
        rs.Fields("dstCodP4") = QStringLiteral(" ");
        return true;
    };
    apri(QStringLiteral("0"));
    scriviDati();
    // The movement starts as closed; RiscriviCodici blanks the flag when any code stays pending.
    chiusaDopo_ = QStringLiteral("S");
    RiscriviCodici(vecchiCodici0_, vecchieMarche0_, 7);
    rs.Update();

    // The prg "1" record is kept only while one of fields 12 to 15 holds a code; otherwise an
    // existing one is deleted.
    bool giro = false;
    for (int i = 12; i <= 15; ++i)
        giro = giro || !CampoVuoto(Txt[size_t(i)]);
    if (giro) {
        // A newly added prg "1" record leaves the movement open.
        if (apri(QStringLiteral("1")))
            chiusaDopo_ = QStringLiteral(" ");
        scriviDati();
        RiscriviCodici(vecchiCodici1_, vecchieMarche1_, 12);
        rs.Update();
    } else {
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
        if (!rs.NoMatch())
            rs.Delete();
    }
    // Both records end up with the same closed flag.
    for (const QString prg : {QStringLiteral("0"), QStringLiteral("1")}) {
        rs.Seek(QStringLiteral("="), numero, prg);
        if (!rs.NoMatch()) {
            rs.Edit();
            rs.Fields("dstChiusa") = chiusaDopo_;
            rs.Update();
        }
    }
}

// A code already on the record keeps its mark, whichever slot it stood in; a new one is pending.
void GesDist::RiscriviCodici(const std::array<QString, 4> &codici, const std::array<QString, 4> &marche,
                             int primoCampo)
{
    // Each typed code is looked up among the codes loaded for the same record. E.g. a code loaded
    // pending in slot 2 and typed into slot 0 is stored in slot 0 with its mark, and the movement
    // stays open.
    for (int i = 0; i < 4; ++i) {
        const QString digitato = Txt[size_t(primoCampo + i)]->text().trimmed();
        QString buffer = QStringLiteral(" ");
        for (int j = 0; j < 4; ++j)
            if (codici[size_t(j)].trimmed() == digitato) {
                buffer = TogliSpazi(codici[size_t(j)]) + marche[size_t(j)];
                if (marche[size_t(j)] == kMarcaSospeso)
                    chiusaDopo_ = QStringLiteral(" ");
                break;
            }
        // A code with no match is new and is stored pending; an empty box is stored as a single
        // space.
        if (buffer.trimmed().isEmpty()) {
            buffer = digitato;
            if (!buffer.isEmpty()) {
                buffer += kMarcaSospeso;
                chiusaDopo_ = QStringLiteral(" ");
            }
        }
        const QString valore = TogliSpazi(buffer);
        rsDistinte_->Fields(CampoCodice(i)) = valore.trimmed().isEmpty() ? QStringLiteral(" ") : valore;
    }
}

void GesDist::Elimina()
{
    const qint32 numero = movimentoCorrente_;
    // glMessaggio is set before each delete, so an error names the record that was being deleted.
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO ") + QString::number(numero);
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2,
                        QStringLiteral("VARNIX - ELIMINAZIONE"));
    if (glRisposta != vb::Yes)
        return;
    dao::Recordset &rs = *rsDistinte_;
    try {
        Transazione t(glDbOperativo->workspace());
        glMessaggio = QStringLiteral("NON CANCELLO IL MOVIMENTO (0)") + QString::number(numero);
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("0"));
        if (!rs.NoMatch())
            rs.Delete();
        glMessaggio = QStringLiteral("NON CANCELLO IL MOVIMENTO (g1)") + QString::number(numero);
        rs.Seek(QStringLiteral("="), numero, QStringLiteral("1"));
        if (!rs.NoMatch())
            rs.Delete();
        t.conferma();
    } catch (const dao::Error &) {
        MsgBox(glMessaggio, vb::OKOnly);
        return;
    }
    QCoreApplication::processEvents();
    Data1->Aggiorna();
    ImpostaPulsanti();
    // The number is zeroed before closing, so no movement stays tied to the hidden panel.
    movimentoCorrente_ = 0;
    ChiudiPannello();
}
