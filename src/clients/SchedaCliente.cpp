// The client card: its building blocks, load, activation and unload, clearing and display, and its
// buttons and commands.
#include "clients/SchedaCliente.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "dialogs/ChkCli.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <utility>

namespace {

// Colours are packed R | G<<8 | B<<16 for ImpostaColoreSfondo: kGrigio is an unmarked month box
// and kVerde a marked one.
constexpr qint32 kGrigio = 192 | (192 << 8) | (192 << 16);
constexpr qint32 kVerde = 0 | (255 << 8) | (0 << 16);
// Indexed by month - 1, so the box kPrimoMese shows "GEN".
const char *kMesi[12] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};

} // namespace

QString SchedaCliente::TitoloScheda(const char *suffisso) { return kNomeEseguibile + QString::fromLatin1(suffisso); }

SchedaCliente::SchedaCliente(bool primaVersione, QWidget *parent) : SchedaAnagrafica(parent), prima_(primaVersione)
{
    setWindowTitle(QStringLiteral("INSERIMENTO ANAGRAFICHE "));
    // Every field slot up to kUltimoCampo exists before any CreaCampo writes into it.
    Txt.assign(kUltimoCampo + 1, nullptr);
    ControllaDopoRicerca(true);
    // Indexed by the offset from PrimoCampoMappa, 0 to 3, as DescrizioneTabella uses it. The fifth
    // entry is an empty name.
    TabelleMappa = {QStringLiteral("TabCliRelazioni"), QStringLiteral("TabCliRiconoscimenti"),
                    QStringLiteral("TabCliReferenze"), QStringLiteral("TabCliAttivita"), QString()};
}

SchedaCliente::~SchedaCliente() = default;

QLineEdit *SchedaCliente::CreaCampo(int n, QWidget *dentro, qint32 x, qint32 y, qint32 w, int lunghezza, int aspetto)
{
    // CasellaMese is stripped before the base call, so the base never sees that bit.
    QLineEdit *campo = SchedaAnagrafica::CreaCampo(n, dentro, x, y, w, lunghezza, aspetto & ~CasellaMese);
    if (aspetto & CasellaMese) {
        QPalette p = campo->palette();
        p.setColor(QPalette::Text, QColor(0, 0, 128));
        campo->setPalette(p);
        campo->setReadOnly(true);
        ImpostaColoreSfondo(campo, kGrigio);
        // n must lie between kPrimoMese and kPrimoMese + 11 to index kMesi.
        campo->setText(QString::fromLatin1(kMesi[n - kPrimoMese]));
        campo->setAlignment(Qt::AlignCenter);
    }
    return campo;
}

QLabel *SchedaCliente::CreaDescrizione(int k, QWidget *dentro, qint32 x, qint32 y)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(9);
    auto *l = new QLabel(dentro);
    l->setFont(f);
    l->setFrameShape(QFrame::Box);
    l->setStyleSheet(QStringLiteral("background: white;"));
    // Every description label is 3390 by 345 twips.
    l->setGeometry(px(x), px(y, false), px(3390), px(345, false));
    // k follows the order of TabelleMappa.
    lbCliTab[size_t(k)] = l;
    return l;
}

void SchedaCliente::CreaPulsantiMesi(qint32 x, qint32 y, qint32 h)
{
    QFont piccolo(QStringLiteral("Arial"));
    piccolo.setPointSizeF(6.75);
    for (int m = 1; m <= 12; ++m) {
        // Button m is placed 720 twips to the right of the one before and is 735 wide, so
        // neighbours overlap by 15 twips. Each starts hidden until ImpostaMese marks its month.
        // Slot 0 of cmdCau stays unused.
        cmdCau[size_t(m)] = CreaPulsante(QString(), frmVisite, x + 720 * (m - 1), y, 735, h);
        cmdCau[size_t(m)]->setFont(piccolo);
        cmdCau[size_t(m)]->hide();
    }
}

void SchedaCliente::CreaComuni()
{
    // The field array is complete: the form sees every field, field 0 included.
    attachFields();
    RegistraCampoCodice();
    for (QPushButton *b : CmdI)
        addButton(b, true);
    addButton(chkChiuso);
    addButton(chkFinto);
    for (int m = 1; m <= 12; ++m)
        addButton(cmdCau[size_t(m)]);
    // The buttons in this list may be absent, so each is registered only when it exists.
    for (QPushButton *b : {cmdVisite, cmdAbbin, cmdTeam, cmdAzione, cmdAppuntamenti})
        if (b)
            addButton(b, true);
    if (cmbAzioni)
        addCombo(cmbAzioni);
}

// ---------------------------------------------------------------------------------------------
// Load, activation, unload

bool SchedaCliente::Carica()
{
    // The client in glCliente at load time becomes the code that every clear starts from.
    ClienteIniziale = glCliente.CliCodice;
    glDatiModificati = 0;
    // When the client archive cannot be opened, the card records the error and Carica returns
    // false.
    ArchivioAperto clienti([] { ApriClienti(QStringLiteral("Clienti")); }, ChiudiClienti, glApertoClienti);
    if (!clienti.aperto()) {
        erroreCaricamento_ = true;
        return false;
    }
    // The archive stays open until closeEvent resets it.
    clienti_.emplace(std::move(clienti));
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    setWindowTitle(QStringLiteral("GESTIONE ANAGRAFICHE"));
    glRicercaDaScheda = false;
    glClientiModificati = false;
    StatoScheda = 0;
    CaricaVersione();
    // occupato stays true through ImpostaDati. PulisciScheda releases it at its end.
    occupato = true;
    ImpostaDati();
    PulisciScheda();
    // From here on, event() may queue Attivazione.
    CaricamentoFinito();
    // The shell asks ConModifiche whether the card holds unsaved changes.
    RegistraModifiche(this, [this] { return ConModifiche(); });
    return true;
}

void SchedaCliente::Rinfresca(const std::function<void()> &mostra)
{
    // A snapshot is taken before mostra, so only the columns that mostra changes are merged into
    // mostrato_.
    const Colonne prima = ColonneDaSalvare();
    occupato = true;
    mostra();
    occupato = false;
    // Without a loaded client there is no baseline to update.
    if (!clienteCaricato_)
        return;
    for (const auto &[colonna, valore] : ColonneDaSalvare())
        if (const auto p = prima.find(colonna); p == prima.end() || p->second != valore)
            mostrato_[colonna] = valore;
}

bool SchedaCliente::ConModifiche() const
{
    // Only insert (1) or change (2) can have changes, measured against the columns as last shown.
    return (StatoScheda == 1 || StatoScheda == 2) && ColonneDaSalvare() != mostrato_;
}

void SchedaCliente::Attivazione()
{
    // A skip asked for by SaltaVerifica or ApriModale is consumed here, and nothing else runs.
    if (AttivazioneSaltata())
        return;
    ListaAttiva = false;
    // A new client being entered has nothing stored to read back.
    const bool senzaRiga = StatoScheda == 1 || (StatoScheda == 2 && !clienteCaricato_);
    // Text in field 0 that gives 0 as a number is treated as no code.
    const qint32 codice = qint32(ValoreNumerico(Testo(0)).toDouble());
    if (senzaRiga) {
        // nothing to reload
    } else if (StatoScheda == 2 && ConModifiche()) {
        // The fields keep what the user typed (the stored row is older); the record under them,
        // which other windows use meanwhile, and the interventions are read again.
        LeggiCliente(codice);
        // A code of 0 after the read means no stored row has the code.
        clienteCaricato_ = glCliente.CliCodice != 0;
        if (!clienteCaricato_) {
            glCliente.CliCodice = codice;
            CmdI[0]->setText(QStringLiteral("&INSERISCI"));
        }
        CaricaAzioni();
    } else if (codice == 0) {
        Txt[0]->setEnabled(true);
        Txt[0]->setFocus();
        EvidenziaCampo(Txt[0]);
        AbilitaVisite(false);
    } else {
        LeggiCliente(codice);
        // Any other state with a code reads the stored row again and shows it as a change.
        StatoScheda = 2;
        clienteCaricato_ = glCliente.CliCodice != 0;
        if (!clienteCaricato_) {
            // The client is gone: the card offers it as a new one under its code, never as a change.
            glCliente.CliCodice = codice;
            CmdI[0]->setText(QStringLiteral("&INSERISCI"));
        }
        CaricaScheda();
        // The code can no longer be edited, and LostFocus skips LasciaCodice for a disabled code
        // field.
        Txt[0]->setEnabled(false);
        Txt[1]->setFocus();
        AbilitaVisite(true);
    }
    DopoAttivazione();
}

void SchedaCliente::closeEvent(QCloseEvent *e)
{
    // The unload steps run only on the first close.
    if (!scaricata()) {
        Scaricata();
        // The search window opened from this card is unloaded with it.
        if (glRicercaDaScheda)
            ScaricaForm(ChkCli::Caricata());
        // This closes the client archive that Carica opened.
        clienti_.reset();
        // The position is saved only if the load finished.
        if (caricata())
            SalvaPosizioneForm(this);
        glRicercaDaScheda = false;
    }
    EntryForm::closeEvent(e);
}

void SchedaCliente::Chiudi() { close(); }

// ---------------------------------------------------------------------------------------------
// Clearing and loading

void SchedaCliente::ImpostaMese(int Mese, bool Marcato, const QString &Azione)
{
    // Months outside 1 to 12 are ignored. Slot 0 of mesi_ and cmdCau stays unused.
    if (Mese < 1 || Mese > 12)
        return;
    mesi_[size_t(Mese)] = Marcato;
    QLineEdit *casella = Txt[size_t(kPrimoMese + Mese - 1)];
    ImpostaColoreSfondo(casella, Marcato ? kVerde : kGrigio);
    QFont f = casella->font();
    f.setBold(Marcato);
    casella->setFont(f);
    // A month's button shows its action text and is visible only while the month is marked.
    if (QPushButton *b = cmdCau[size_t(Mese)]) {
        b->setText(Azione);
        b->setVisible(Marcato);
    }
}

QString SchedaCliente::VisiteDaMesi() const
{
    QString visite;
    for (int m = 1; m <= 12; ++m)
        visite += mesi_[size_t(m)] ? QLatin1Char('S') : QLatin1Char(' ');
    visite += visite.contains(QLatin1Char('S')) ? QLatin1Char(' ') : QLatin1Char('S');
    return visite;
}

void SchedaCliente::PulisciScheda()
{
    // A cleared card has no pending checks, no error, no skip and no lookup in progress.
    DimenticaControlli();
    glEsito = 0;
    setSkipFlag(false);
    glRicercaInCorso = false;
    // occupato is held for the whole clear and released just before the baseline is taken.
    occupato = true;
    campoCorrente = 0;
    AbilitaVisite(false);
    Txt[0]->setEnabled(true);
    for (int i = 0; i <= kUltimoTesto; ++i)
        if (Txt[size_t(i)])
            Txt[size_t(i)]->clear();
    LabAbb->clear();
    chkChiuso->setChecked(false);
    for (int m = 1; m <= 12; ++m)
        ImpostaMese(m, false);
    for (QLabel *l : lbCliTab)
        l->clear();
    PulisciRecordCliente();
    cmbAzioni->clear();
    CmdI[0]->setText(QStringLiteral("&CONFERMA"));
    clienteCaricato_ = false;
    PulisciVersione();
    chkFinto->setChecked(false);
    // The code field starts from ClienteIniziale, which Annulla sets to 0 in the first version.
    Testo(0, QString::number(ClienteIniziale));
    glCliente.CliCodice = ClienteIniziale;
    occupato = false;
    // This is the baseline for ConModifiche, so a freshly cleared card shows no changes.
    mostrato_ = ColonneDaSalvare();
}

void SchedaCliente::CaricaScheda()
{
    DimenticaControlli();
    occupato = true;
    const bool nuovo = StatoScheda == 1;
    // StatoScheda 1 is an insert and any other state shows as a change. The delete and print
    // buttons (CmdI 2 and 4) show only for a change.
    setWindowTitle(nuovo ? QStringLiteral("INSERIMENTO ANAGRAFICHE") : QStringLiteral("VARIAZIONE ANAGRAFICHE"));
    CmdI[2]->setVisible(!nuovo);
    CmdI[4]->setVisible(!nuovo);
    Testo(0, QString::number(glCliente.CliCodice));
    const RecordCliente &c = glCliente;
    // The fields both versions show, by column.
    Testo(1, c.CliCodiceFiscale.trimmed());
    Testo(2, c.CliPartitaIva.trimmed());
    Testo(3, c.CliRagsoc.trimmed());
    Testo(5, c.CliIndirizzo.trimmed());
    Testo(7, c.CliCap.trimmed());
    Testo(8, c.CliLocalita.trimmed());
    Testo(9, c.CliProvincia.trimmed());
    Testo(10, c.CliNazione.trimmed());
    MostraData(c.CliNatoIl, 14);
    // The first entry of CampiUltimaVisita is the day field of the last-visit date.
    const auto visita = CampiUltimaVisita();
    MostraData(c.CliUltimaVisita, visita[0]);
    chkFinto->setChecked(c.CliSesso.testo() == QLatin1String("X"));
    MostraVersione();
    // The four map codes fill consecutive fields from PrimoCampoMappa, in TabelleMappa order.
    const int mappa = PrimoCampoMappa();
    Testo(mappa, c.CliRelazione.trimmed());
    Testo(mappa + 1, c.CliRiconosci.trimmed());
    Testo(mappa + 2, c.CliReferenze.trimmed());
    Testo(mappa + 3, c.CliAttivita.trimmed());
    for (int k = 0; k < 4; ++k)
        lbCliTab[size_t(k)]->setText(DescrizioneTabella(k));
    RiassuntoMappa();
    // Category "ZZZZZ" checks chkChiuso.
    chkChiuso->setChecked(c.CliCategoria.testo() == QLatin1String("ZZZZZ"));
    LabAbb->setText(QString::number(c.CliAbbinamento));

    // The marks of CliVisite, then the months with an intervention planned: those show (and are
    // saved) as marked too.
    const QString visite = glCliente.CliVisite.testo();
    // Character m - 1 of CliVisite belongs to month m, and any non-blank character marks it.
    for (int m = 1; m <= 12; ++m)
        if (visite.at(m - 1) != QLatin1Char(' '))
            ImpostaMese(m, true, LeggiAzioneAppuntamento(m));
        else
            ImpostaMese(m, false);
    // A second pass marks the months left blank in CliVisite that have a planned action, so they
    // are saved as marked.
    for (int m = 1; m <= 12; ++m)
        if (visite.at(m - 1) == QLatin1Char(' ')) {
            const QString azione = LeggiAzioneAppuntamento(m);
            if (!azione.isEmpty())
                ImpostaMese(m, true, azione);
        }
    occupato = false;
    CaricaAzioni();
    // The baseline is taken after both passes, so marks added from appointments count as shown,
    // not as changes.
    mostrato_ = ColonneDaSalvare();
}

void SchedaCliente::CaricaAzioni()
{
    cmbAzioni->clear();
    // Only rows whose AzDelete sorts below 'S' are listed, bound to the current client's code.
    glSql = QStringLiteral("SELECT AzCodice FROM Azioni WHERE AzCliente = ? AND AzDelete <'S'");
    try {
        // Without the visits database the list stays empty.
        if (!glDbVisite)
            return;
        glRsTabAzioni = glDbVisite->OpenRecordset(glSql, dao::dbOpenSnapshot, {glCliente.CliCodice});
        while (!glRsTabAzioni->Eof()) {
            cmbAzioni->addItem(ValoreTesto(glRsTabAzioni->Fields("AzCodice").Value(), QString()));
            glRsTabAzioni->MoveNext();
        }
        // The first action is selected when there is at least one.
        if (cmbAzioni->count() > 0)
            cmbAzioni->setCurrentIndex(0);
        ChiudiRecordset(glRsTabAzioni);
    } catch (const dao::Error &e) {
        // On an error the recordset is still closed, and the error is shown with its number.
        ChiudiRecordset(glRsTabAzioni);
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               TitoloScheda(" -ERRORE"));
    }
}

QString SchedaCliente::DescrizioneTabella(int Indice)
{
    // Only the four map tables have descriptions; any other index gives empty text.
    if (Indice < 0 || Indice > 3)
        return {};
    glNomeTabella = TabelleMappa[size_t(Indice)];
    const QString codice = TestoPulito(PrimoCampoMappa() + Indice);
    try {
        // The field's code is looked up in column Codice, and its Descrizione comes back through
        // glDescrizioneTrovata. A database error gives empty text.
        CercaInTabella(codice, 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    } catch (const dao::Error &) {
        glDescrizioneTrovata.clear();
    }
    // The table is closed whether or not the lookup succeeded.
    ChiudiTabellaComune();
    return glDescrizioneTrovata;
}
// ---------------------------------------------------------------------------------------------
// Buttons

void SchedaCliente::Click(QAbstractButton *button)
{
    // The five CmdI buttons map by index to CmdIClick.
    for (int i = 0; i < 5; ++i)
        if (button == CmdI[size_t(i)]) {
            CmdIClick(i);
            return;
        }
    for (int m = 1; m <= 12; ++m)
        if (button == cmdCau[size_t(m)]) {
            ClickMese(m);
            return;
        }
    if (button == chkFinto)
        Testo(6, chkFinto->isChecked() ? QStringLiteral("X") : QStringLiteral(" "));
    else if (button == cmdVisite)
        ClickVisite();
    else if (button == cmdAbbin)
        ClickAbbinamento();
    else if (button == cmdTeam)
        ClickGruppo();
    else if (button == cmdAzione)
        ClickInterventi();
    else if (button == cmdAppuntamenti) {
        // The appointments button only resets the date range and the error.
        glDataDal = 0;
        glDataAl = 0;
        glEsito = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void SchedaCliente::CmdIClick(int Index)
{
    // Set before each command, so the focus moves it causes leave field checks pending instead of
    // running them.
    glRicercaInCorso = true;
    glClientiModificati = false;
    switch (Index) {
    case 0: Salva(); break;
    case 1: Esci(); break;
    case 2: Elimina(); break;
    case 3: Annulla(); break;
    case 4:
        // Printing needs confirmation. After it, the card returns to the search window when it was
        // opened from there.
        if (!ConfermaStampa())
            break;
        StampaScheda();
        TornaAllaRicerca();
        break;
    default: break;
    }
}

void SchedaCliente::Esci()
{
    // In the second version, with a result list active, exiting returns to the search instead of
    // closing the card.
    if (!prima_ && ListaAttiva) {
        TornaAllaRicerca();
        return;
    }
    Chiudi();
}

void SchedaCliente::Annulla()
{
    setSkipFlag(false);
    saltaAttivazione_ = false;
    StatoScheda = 0;
    // The first version also forgets the initial client, so the cleared card shows code 0.
    if (prima_)
        ClienteIniziale = 0;
    PulisciScheda();
    if (glRicercaDaScheda) {
        ScaricaForm(ChkCli::Caricata());
        glRicercaDaScheda = false;
        glClientiModificati = false;
    }
    SpostaFuoco(0, Txt[0]);
}

void SchedaCliente::TornaAllaRicerca()
{
    // Acts only when the card was opened from its search and has not been unloaded.
    if (!glRicercaDaScheda || scaricata())
        return;
    ChkCli *ricerca = ChkCli::Caricata();
    // The result grid's row count plus one, so 2 results give 3. With no grid or model it is 0.
    const int righe = ricerca && ricerca->GridRic->model() ? ricerca->GridRic->model()->rowCount() + 1 : 0;
    // A new client, or state 3 with fewer than three results, closes the search instead of opening
    // it again.
    if (StatoScheda == 1 || (StatoScheda == 3 && righe < 4)) {
        ScaricaForm(ricerca);
        glRicercaDaScheda = false;
        glClientiModificati = false;
        return;
    }
    // The skip keeps the code field's check and the next activation quiet while the search runs.
    SaltaVerifica(true);
    // Cleared so that a search closed without a pick leaves 0.
    glCliente.CliCodice = 0;
    ApriModale([this] { ChkCli::Esegui(this); });
    glRicercaInCorso = false;
    // The card shows the client picked, or nothing: a save never writes the fields of the client
    // shown before under the code of the one picked.
    if (glCliente.CliCodice > 0) {
        // occupato is held while the code is written into field 0.
        occupato = true;
        Testo(0, QString::number(glCliente.CliCodice));
        occupato = false;
        StatoScheda = 2;
        Txt[0]->setEnabled(false);
        // The picked client is loaded just as leaving the code field would load it.
        LasciaCodice();
    } else {
        // State 3 is kept; any other state returns to the empty one.
        if (StatoScheda != 3)
            StatoScheda = 0;
        PulisciScheda();
        SpostaFuoco(0, Txt[0]);
    }
}
