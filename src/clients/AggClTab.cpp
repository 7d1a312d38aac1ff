/*
 * An editing window for one client classification table, fixed at construction from glNomeTabella.
 * It fills the AggRecord hooks: captions and messages are built from the table's singular and
 * plural word, the Descrizione field goes to and from Btxt[1], and search opens GesTabel on the
 * same table. Esegui creates and loads a window, and runs it modally only when its table opened.
 */
#include "clients/AggClTab.h"

#include "clients/FinestreAnagrafiche.h"
#include "dao/DaoError.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dialogs/GesTabel.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"

#include <QLineEdit>

namespace {
// The layout handed to AggRecord: a code 3 long and one field, Descrizione, 30 long, with prefix
// search on and position saving off.
AggRecord::Struttura StrutturaClassificazione()
{
    AggRecord::Struttura s;
    s.lunghezzaCodice = 3;
    s.lunghezzeCampi = {30};
    s.etichette = {QStringLiteral("Descrizione")};
    s.cercaPerPrefisso = true;
    s.salvaPosizione = false;
    return s;
}

struct Parole {
    const char *tabella;
    const char *voce;
    const char *voci;
};
// Captions join these words, e.g. "TabCliReferenze" gives "GESTIONE " + "REFERENZE" + " CLIENTI".
// A name missing here gives "", so the caption reads "GESTIONE  CLIENTI".
constexpr Parole kParole[] = {
    {"TabCliAttivita", "ATTIVITA'", "ATTIVITA'"},
    {"TabCliReferenze", "REFERENZA", "REFERENZE"},
    {"TabCliRelazioni", "RELAZIONE", "RELAZIONI"},
    {"TabCliRiconoscimenti", "RICONOSCIMENTO", "RICONOSCIMENTI"},
};

// Exact, case-sensitive match on the table name; the first hit wins, and null means unknown.
const Parole *ParoleDi(const QString &tabella)
{
    for (const Parole &p : kParole)
        if (tabella == QLatin1String(p.tabella))
            return &p;
    return nullptr;
}
}

// m_tabella holds its own copy of glNomeTabella, so this window keeps its table even when the
// global changes later.
AggClTab::AggClTab(QWidget *parent) : AggRecord(StrutturaClassificazione(), parent), m_tabella(glNomeTabella)
{
    setObjectName(QStringLiteral("AggClTab"));
    setWindowTitle(QStringLiteral("VARIAZIONE AZIONI CLIENTI"));
}

AggClTab::~AggClTab() = default;

// The window lives on the stack and is destroyed on return; a table that failed to open skips the
// modal run.
void AggClTab::Esegui(QWidget *owner)
{
    AggClTab finestra(owner);
    finestra.Carica();
    if (finestra.tabellaAperta())
        EseguiModale(&finestra, owner);
}

QString AggClTab::NomeVoce(const QString &tabella)
{
    const Parole *p = ParoleDi(tabella);
    return p ? QString::fromUtf8(p->voce) : QString();
}

QString AggClTab::NomeVoci(const QString &tabella)
{
    const Parole *p = ParoleDi(tabella);
    return p ? QString::fromUtf8(p->voci) : QString();
}

int AggClTab::ErroreApertura(const dao::Error &e)
{
    glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA '") + m_tabella + QStringLiteral("'\n") +
                  QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
    // The answer (Retry or Cancel) goes back to AggRecord, which decides whether to try the
    // opening again.
    return MsgBox(glMessaggio, vb::RetryCancel + vb::Exclamation, QStringLiteral("ERRORE IN APERTURA TABELLA"));
}

QString AggClTab::DidascaliaCodice() const
{
    return QStringLiteral("GESTIONE ") + NomeVoci(m_tabella) + QStringLiteral(" CLIENTI");
}

QString AggClTab::DidascaliaInserimento() const
{
    return QStringLiteral("INSERIMENTO ") + NomeVoci(m_tabella) + QStringLiteral(" CLIENTI");
}

QString AggClTab::DidascaliaVariazione() const
{
    return QStringLiteral("VARIAZIONE ") + NomeVoci(m_tabella) + QStringLiteral(" CLIENTI");
}

QString AggClTab::MessaggioCodiceVuoto() const
{
    return QStringLiteral("INDICARE ") + NomeVoce(m_tabella);
}

QString AggClTab::DomandaNuovoCodice() const
{
    return NomeVoce(m_tabella) + QStringLiteral(" INESISTENTE: INSERISCI");
}

QString AggClTab::DomandaCancellazione() const
{
    return QStringLiteral("CONFERMI LA CANCELLAZIONE DI ") + NomeVoce(m_tabella);
}

void AggClTab::MostraCampi(dao::Recordset &rs)
{
    // The stored description is shown trimmed; ScriviCampi writes the box text back untrimmed.
    Btxt[1]->setText(rs.Fields("Descrizione").Value().toString().trimmed());
}

void AggClTab::ScriviCampi(dao::Recordset &rs)
{
    rs.Fields("Descrizione") = Btxt[1]->text();
}

void AggClTab::ErroreScrittura(const QString &codice, const dao::Error &e)
{
    // The message does not name the code, only the error.
    Q_UNUSED(codice);
    ErroreScritturaAnagrafe(e.Number(), e.Description());
}

void AggClTab::Ricerca()
{
    // The global is set back to this window's table just before the search window opens.
    glNomeTabella = m_tabella;
    GesTabel::EseguiSeAperta(this);
}

void AggClTab::DopoRicerca()
{
    // Takes the description chosen in the search window.
    Btxt[1]->setText(glDescrizioneScelta);
}
