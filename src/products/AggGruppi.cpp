/*
 * Fits the generic record window to the two group tables and adds a colour kept in a separate
 * recordset, which ApriColoriGruppi opens into glRsColoriGrp and glApertoColoriGrp. MostraCampi
 * reads the colour by seeking the code there. ScriviAltreRighe writes it back by adding or editing
 * that row, and done closes the recordset and clears the shared flag when the window ends. The
 * search opens GesTabX on the same grouping.
 */
#include "products/AggGruppi.h"

#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/GesTabX.h"
#include "shell/Global.h"

#include <QLineEdit>

namespace {
AggRecord::Struttura strutturaGruppi()
{
    AggRecord::Struttura s;
    s.lunghezzaCodice = 2;
    s.lunghezzeCampi = {30, 20};
    s.etichette = {QStringLiteral("Descrizione"), QStringLiteral("Colore")};
    s.colonnaCodice = QStringLiteral("GrpCodice");
    s.testoColore = QStringLiteral("Colore del gruppo");
    return s;
}
}

AggGruppi::AggGruppi(QWidget *parent) : AggRecord(strutturaGruppi(), parent)
{
    setObjectName(QStringLiteral("AggGruppi"));
    setWindowTitle(QStringLiteral("VARIAZIONE GRUPPI "));
}

AggGruppi::~AggGruppi() = default;

void AggGruppi::Esegui(QWidget *owner, const QString &QualeGruppo)
{
    AggGruppi finestra(owner);
    finestra.plQualeGruppo = QualeGruppo;
    finestra.Carica();
    EseguiModale(&finestra, owner);
}

QString AggGruppi::suffisso() const
{
    // For example, "2" gives "(2)" and "" gives an empty suffix.
    return plQualeGruppo.isEmpty() ? QString() : QStringLiteral("(") + plQualeGruppo + QStringLiteral(")");
}

QString AggGruppi::NomeTabella() const
{
    // Only the two group tables: the suffix names no other table.
    return plQualeGruppo == QLatin1String("2") ? QStringLiteral("TabGruppi2") : QStringLiteral("TabGruppi");
}

void AggGruppi::Prepara()
{
    // Opens the shared colour recordset, then stores this window's table name in glNomeTabella.
    ApriColoriGruppi();
    glNomeTabella = NomeTabella();
}

int AggGruppi::ErroreApertura(const dao::Error &e)
{
    glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA 'GRUPPI'\n") + QString::number(e.Number()) +
                  QStringLiteral(": ") + e.Description();
    return MsgBox(glMessaggio, vb::RetryCancel + vb::Exclamation, QStringLiteral("ERRORE IN APERTURA TABELLA"));
}

std::optional<qint32> AggGruppi::coloreDelCodice(const QString &codice)
{
    // A closed table, a missing row or a DAO error all give an empty result, and the callers then
    // use 0.
    if (!glApertoColoriGrp || !glRsColoriGrp)
        return std::nullopt;
    try {
        glRsColoriGrp->Seek(QStringLiteral("="), codice);
        if (glRsColoriGrp->NoMatch())
            return std::nullopt;
        return glRsColoriGrp->Fields("ColRgb").Value().toInt();
    } catch (const dao::Error &) {
        return std::nullopt;
    }
}

void AggGruppi::MostraCampi(dao::Recordset &rs)
{
    Btxt[1]->setText(rs.Fields("GrpDescrizione").Value().toString().trimmed());
    // With no colour table, the colour already in the field is shown again unchanged.
    if (glApertoColoriGrp)
        MostraColore(coloreDelCodice(Cod1->text()).value_or(0));
    else
        MostraColore(coloreCampo());
}

qint32 AggGruppi::ColoreNuovoCodice(const QString &codice)
{
    // A new group takes the colour its code already has in the other grouping, so that saving it
    // does not change that group's colour.
    return coloreDelCodice(codice).value_or(0);
}

bool AggGruppi::ColoreDisponibile() const { return glApertoColoriGrp && glRsColoriGrp; }

void AggGruppi::ScriviCampi(dao::Recordset &rs)
{
    // Blank fields become a single space before saving. Both fields are padded, but only the
    // description is written to the group row.
    for (int i = 1; i <= 2; ++i)
        if (Btxt[size_t(i)]->text().trimmed().isEmpty())
            Btxt[size_t(i)]->setText(QStringLiteral(" "));
    rs.Fields("GrpDescrizione") = Btxt[1]->text();
}

void AggGruppi::ScriviAltreRighe(const QString &codice)
{
    if (!glApertoColoriGrp || !glRsColoriGrp)
        return;
    glRsColoriGrp->Seek(QStringLiteral("="), codice);
    // A code with no colour row gets a new one here; otherwise its existing row is edited.
    if (glRsColoriGrp->NoMatch()) {
        glRsColoriGrp->AddNew();
        glRsColoriGrp->Fields("ColGrp") = codice;
    } else {
        glRsColoriGrp->Edit();
    }
    glRsColoriGrp->Fields("ColRgb") = coloreCampo();
    // A failed Update is cancelled so the shared recordset is not left in edit mode, and the error
    // is then passed on to the caller.
    try {
        glRsColoriGrp->Update();
    } catch (const dao::Error &) {
        glRsColoriGrp->CancelUpdate();
        throw;
    }
}

void AggGruppi::Ricerca()
{
    GesTabX finestra(this);
    finestra.setPlTipo(QStringLiteral("GRUP"));
    finestra.plQualeGruppo = plQualeGruppo;
    finestra.Carica();
    EseguiModale(&finestra, this);
}

void AggGruppi::DopoRicerca()
{
    if (!glCodiceScelto.trimmed().isEmpty()) {
        // Leaving the code box for the description shows the chosen group (or offers to insert it).
        Btxt[1]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // When no code was chosen, only the chosen description is copied in.
    Btxt[1]->setText(glDescrizioneScelta);
}

void AggGruppi::done(int result)
{
    // The base class runs first. Then the colour recordset is closed, with DAO errors ignored, and
    // it is released and the flag cleared even when it was never open.
    AggRecord::done(result);
    if (glApertoColoriGrp && glRsColoriGrp) {
        try {
            glRsColoriGrp->Close();
        } catch (const dao::Error &) {
        }
    }
    glRsColoriGrp.reset();
    glApertoColoriGrp = false;
}
