#include "clients/SchedaCliente.h"

#include "clients/CercaPivaCf.h"
#include "clients/FinestreAnagrafiche.h"
#include "clients/CkDelCli.h"
#include "clients/GesLocalita.h"
#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ClienteCorrente.h"
#include "data/ModuloStampa.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "dialogs/ChkCli.h"
#include "dialogs/EleCli.h"
#include "dialogs/GesTabel.h"
#include "output/DatiStampa.h"
#include "output/Gstampe.h"
#include "output/StampaElenco.h"
#include "platform/FormBase.h"
#include "platform/KeyCodes.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QWindow>

#include <optional>

namespace {

constexpr qint32 kGrigio = 192 | (192 << 8) | (192 << 16);
constexpr qint32 kVerde = 0 | (255 << 8) | (0 << 16);
const char *kMesi[12] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};

QString TitoloScheda(const char *suffisso) { return kNomeEseguibile + QString::fromLatin1(suffisso); }

// The columns of a client record as the save writes them: texts trimmed and a single blank when
// empty, the fixed-width codes at their full width.
struct ColonneCliente {
    const SchedaCliente::ScriviColonna &scrivi;
    void testo(const char *colonna, const QString &valore) { scrivi(colonna, SchedaCliente::TestoScritto(valore)); }
    void pieno(const char *colonna, const QString &valore) { scrivi(colonna, valore); }
    void valore(const char *colonna, const QVariant &v) { scrivi(colonna, v); }
};

} // namespace

SchedaCliente::SchedaCliente(bool primaVersione, QWidget *parent) : SchedaAnagrafica(parent), prima_(primaVersione)
{
    setWindowTitle(QStringLiteral("INSERIMENTO ANAGRAFICHE "));
    Txt.assign(kUltimoCampo + 1, nullptr);
    ControllaDopoRicerca(true);
    TabelleMappa = {QStringLiteral("TabCliRelazioni"), QStringLiteral("TabCliRiconoscimenti"),
                    QStringLiteral("TabCliReferenze"), QStringLiteral("TabCliAttivita"), QString()};
}

SchedaCliente::~SchedaCliente() = default;

QLineEdit *SchedaCliente::CreaCampo(int n, QWidget *dentro, qint32 x, qint32 y, qint32 w, int lunghezza, int aspetto)
{
    QLineEdit *campo = SchedaAnagrafica::CreaCampo(n, dentro, x, y, w, lunghezza, aspetto & ~CasellaMese);
    if (aspetto & CasellaMese) {
        QPalette p = campo->palette();
        p.setColor(QPalette::Text, QColor(0, 0, 128));
        campo->setPalette(p);
        campo->setReadOnly(true);
        ImpostaColoreSfondo(campo, kGrigio);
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
    l->setGeometry(px(x), px(y, false), px(3390), px(345, false));
    lbCliTab[size_t(k)] = l;
    return l;
}

void SchedaCliente::CreaPulsantiMesi(qint32 x, qint32 y, qint32 h)
{
    QFont piccolo(QStringLiteral("Arial"));
    piccolo.setPointSizeF(6.75);
    for (int m = 1; m <= 12; ++m) {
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
    ClienteIniziale = glCliente.CliCodice;
    glDatiModificati = 0;
    ApriClienti(QStringLiteral("Clienti"));
    if (!glApertoClienti) {
        erroreCaricamento_ = true;
        return false;
    }
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    setWindowTitle(QStringLiteral("GESTIONE ANAGRAFICHE"));
    glRicercaDaScheda = false;
    glClientiModificati = false;
    StatoScheda = 0;
    CaricaVersione();
    occupato = true;
    ImpostaDati();
    PulisciScheda();
    CaricamentoFinito();
    RegistraModifiche(this, [this] { return ConModifiche(); });
    return true;
}

SchedaCliente::Colonne SchedaCliente::ColonneDaSalvare() const
{
    RecordCliente c;
    CopiaNelRecord(c);
    Colonne colonne;
    ScriviRecord(c, [&colonne](const char *colonna, const QVariant &valore) {
        colonne[QString::fromLatin1(colonna)] = valore;
    });
    return colonne;
}

void SchedaCliente::Rinfresca(const std::function<void()> &mostra)
{
    const Colonne prima = ColonneDaSalvare();
    occupato = true;
    mostra();
    occupato = false;
    if (!clienteCaricato_)
        return;
    for (const auto &[colonna, valore] : ColonneDaSalvare())
        if (const auto p = prima.find(colonna); p == prima.end() || p->second != valore)
            mostrato_[colonna] = valore;
}

bool SchedaCliente::ConModifiche() const
{
    return (StatoScheda == 1 || StatoScheda == 2) && ColonneDaSalvare() != mostrato_;
}

void SchedaCliente::Attivazione()
{
    if (AttivazioneSaltata())
        return;
    ListaAttiva = false;
    // A new client being entered has nothing stored to read back.
    const bool senzaRiga = StatoScheda == 1 || (StatoScheda == 2 && !clienteCaricato_);
    const qint32 codice = qint32(ValoreNumerico(Testo(0)).toDouble());
    if (senzaRiga) {
        // nothing to reload
    } else if (StatoScheda == 2 && ConModifiche()) {
        // The fields keep what the user typed (the stored row is older); the record under them,
        // which other windows use meanwhile, and the interventions are read again.
        LeggiCliente(codice);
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
        StatoScheda = 2;
        clienteCaricato_ = glCliente.CliCodice != 0;
        if (!clienteCaricato_) {
            // The client is gone: the card offers it as a new one under its code, never as a change.
            glCliente.CliCodice = codice;
            CmdI[0]->setText(QStringLiteral("&INSERISCI"));
        }
        CaricaScheda();
        Txt[0]->setEnabled(false);
        Txt[1]->setFocus();
        AbilitaVisite(true);
    }
    DopoAttivazione();
}

void SchedaCliente::closeEvent(QCloseEvent *e)
{
    if (!scaricata()) {
        Scaricata();
        if (glRicercaDaScheda)
            ScaricaForm(ChkCli::Caricata());
        if (caricata()) {
            ChiudiClienti();
            SalvaPosizioneForm(this);
        }
        glRicercaDaScheda = false;
    }
    EntryForm::closeEvent(e);
}

void SchedaCliente::Chiudi() { close(); }

// ---------------------------------------------------------------------------------------------
// Clearing and loading

void SchedaCliente::ImpostaMese(int Mese, bool Marcato, const QString &Azione)
{
    if (Mese < 1 || Mese > 12)
        return;
    mesi_[size_t(Mese)] = Marcato;
    QLineEdit *casella = Txt[size_t(kPrimoMese + Mese - 1)];
    ImpostaColoreSfondo(casella, Marcato ? kVerde : kGrigio);
    QFont f = casella->font();
    f.setBold(Marcato);
    casella->setFont(f);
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
    DimenticaControlli();
    glEsito = 0;
    setSkipFlag(false);
    glRicercaInCorso = false;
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
    Testo(0, QString::number(ClienteIniziale));
    glCliente.CliCodice = ClienteIniziale;
    occupato = false;
    mostrato_ = ColonneDaSalvare();
}

void SchedaCliente::CaricaScheda()
{
    DimenticaControlli();
    occupato = true;
    const bool nuovo = StatoScheda == 1;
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
    const auto visita = CampiUltimaVisita();
    MostraData(c.CliUltimaVisita, visita[0]);
    chkFinto->setChecked(c.CliSesso.testo() == QLatin1String("X"));
    MostraVersione();
    const int mappa = PrimoCampoMappa();
    Testo(mappa, c.CliRelazione.trimmed());
    Testo(mappa + 1, c.CliRiconosci.trimmed());
    Testo(mappa + 2, c.CliReferenze.trimmed());
    Testo(mappa + 3, c.CliAttivita.trimmed());
    for (int k = 0; k < 4; ++k)
        lbCliTab[size_t(k)]->setText(DescrizioneTabella(k));
    RiassuntoMappa();
    chkChiuso->setChecked(c.CliCategoria.testo() == QLatin1String("ZZZZZ"));
    LabAbb->setText(QString::number(c.CliAbbinamento));

    // The marks of CliVisite, then the months with an intervention planned: those show (and are
    // saved) as marked too.
    const QString visite = glCliente.CliVisite.testo();
    for (int m = 1; m <= 12; ++m)
        if (visite.at(m - 1) != QLatin1Char(' '))
            ImpostaMese(m, true, LeggiAzioneAppuntamento(m));
        else
            ImpostaMese(m, false);
    for (int m = 1; m <= 12; ++m)
        if (visite.at(m - 1) == QLatin1Char(' ')) {
            const QString azione = LeggiAzioneAppuntamento(m);
            if (!azione.isEmpty())
                ImpostaMese(m, true, azione);
        }
    occupato = false;
    CaricaAzioni();
    mostrato_ = ColonneDaSalvare();
}

void SchedaCliente::CaricaAzioni()
{
    cmbAzioni->clear();
    glSql = QStringLiteral("SELECT AzCodice FROM Azioni WHERE AzCliente = ? AND AzDelete <'S'");
    try {
        if (!glDbVisite)
            return;
        glRsTabAzioni = glDbVisite->OpenRecordset(glSql, dao::dbOpenSnapshot, {glCliente.CliCodice});
        while (!glRsTabAzioni->Eof()) {
            cmbAzioni->addItem(ValoreTesto(glRsTabAzioni->Fields("AzCodice").Value(), QString()));
            glRsTabAzioni->MoveNext();
        }
        if (cmbAzioni->count() > 0)
            cmbAzioni->setCurrentIndex(0);
        ChiudiRecordset(glRsTabAzioni);
    } catch (const dao::Error &e) {
        ChiudiRecordset(glRsTabAzioni);
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
               TitoloScheda(" -ERRORE"));
    }
}

QString SchedaCliente::DescrizioneTabella(int Indice)
{
    if (Indice < 0 || Indice > 3)
        return {};
    glNomeTabella = TabelleMappa[size_t(Indice)];
    const QString codice = TestoPulito(PrimoCampoMappa() + Indice);
    try {
        CercaInTabella(codice, 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    } catch (const dao::Error &) {
        glDescrizioneTrovata.clear();
    }
    ChiudiTabellaComune();
    return glDescrizioneTrovata;
}

// ---------------------------------------------------------------------------------------------
// Field entry

void SchedaCliente::LasciaCodice()
{
    try {
        AbilitaVisite(false);
        PulisciRecordCliente();
        clienteCaricato_ = false;
        glCliente.CliCodice = qint32(ValoreNumerico(Testo(0)).toDouble());
        if (glCliente.CliCodice == 0) {
            const qint32 nuovo = ProssimoCodice();
            if (nuovo == 0) {
                MsgBox(QStringLiteral("NESSUN CODICE LIBERO PER UN NUOVO CLIENTE"), vb::Exclamation,
                       TitoloScheda(" -CODICE"));
                StatoScheda = 0;
                SpostaFuoco(0, Txt[0]);
                return;
            }
            StatoScheda = 1;
            glCliente.CliCodice = nuovo;
            CmdI[0]->setText(QStringLiteral("&INSERISCI"));
        } else {
            StatoScheda = 2;
            const qint32 digitato = glCliente.CliCodice;
            LeggiCliente(digitato);
            if (glCliente.CliCodice == 0) {
                if (!InserireCodiceNuovo()) {
                    StatoScheda = 0;
                    Txt[0]->setEnabled(true);
                    SpostaFuoco(0, Txt[0]);
                    return;
                }
                glCliente.CliCodice = digitato;
                CmdI[0]->setText(QStringLiteral("&INSERISCI"));
            } else {
                clienteCaricato_ = true;
                AbilitaVisite(true);
                CmdI[0]->setText(QStringLiteral("&CONFERMA"));
            }
        }
        CaricaScheda();
        Txt[0]->setEnabled(false);
        SpostaFuoco(1);
    } catch (const dao::Error &) {
    } catch (const ErroreRuntime &) {
    }
}

qint32 SchedaCliente::ProssimoCodice()
{
    dao::Recordset &rs = *glRsClienti;
    rs.SetIndex(kPrimaria);
    rs.Seek(QStringLiteral("<"), LimiteCodice());
    const qint32 codice = rs.NoMatch() ? 1 : qint32(ValoreNumerico(rs.Fields("CliCodice").Value()).toDouble()) + 1;
    rs.Seek(QStringLiteral("="), codice);
    return rs.NoMatch() ? codice : 0;
}

void SchedaCliente::KeyPress(QWidget *control, int &keyAscii)
{
    if (ListaAttiva)
        return;
    if (campoCorrente > kUltimoTesto) {
        if (keyAscii == 13)
            keyAscii = 0;
        return;
    }
    EntryForm::KeyPress(control, keyAscii);
}

void SchedaCliente::KeyDown(int &keyCode, int shift)
{
    if (TastiDiFinestra() ? ListaAttiva : numeroCampo(focusedControl()) < 0)
        return;
    const int i = campoCorrente;
    if (i < 0 || i > kUltimoCampo)
        return;
    if (TastoComune(keyCode, shift, i))
        return;
    if (keyCode == vbKey::Home) {
        campoCorrente = 1;
        Txt[1]->setFocus();
        keyCode = 0;
        return;
    }
    bool avanti = keyCode == vbKey::Down;
    if (keyCode == vbKey::Return) {
        keyCode = 0;
        if (i == kUltimoCampo) {
            sendTab();
            return;
        }
        ClickCampo(i);
        avanti = true;
    } else if (keyCode != vbKey::Up && keyCode != vbKey::Down) {
        return;
    }
    keyCode = 0;
    int n = i;
    if (avanti)
        IndiceCampoSuccessivo(Txt, n, kUltimoCampo, true);
    else
        IndiceCampoPrecedente(Txt, n, kUltimoCampo, true);
    campoCorrente = n;
    QLineEdit *verso = Txt[3];
    if (prima_ ? (n >= 0 && Txt[size_t(n)] && Txt[size_t(n)]->isVisible()) : n > 0)
        verso = Txt[size_t(n)];
    verso->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Checks

void SchedaCliente::ControllaCampo(int index)
{
    glEsito = index;
    // A conversion that fails leaves the field's number: the check has failed.
    try {
        bool passa = true;
        switch (index) {
        case 1:
            passa = ControllaChiave(1, 16, CercaClientiPivaCf,
                                    StatoScheda == 2 ? glCliente.CliCodiceFiscale.trimmed() : QString());
            break;
        case 2:
            passa = ControllaChiave(2, 11, CercaClientiPivaCf,
                                    StatoScheda == 2 ? glCliente.CliPartitaIva.trimmed() : QString());
            break;
        case 3: passa = ControllaNome(); break;
        case 9: passa = ControllaProvincia(9); break;
        case 14:
        case 15:
        case 16: passa = ControllaData(index, 14); break;
        default: passa = ControllaVersione(index); break;
        }
        if (passa)
            glEsito = 0;
    } catch (const dao::Error &) {
    } catch (const ErroreRuntime &) {
    }
}

bool SchedaCliente::ControllaMappa(int index)
{
    if (TestoPulito(index).isEmpty())
        return true;
    const int k = index - PrimoCampoMappa();
    lbCliTab[size_t(k)]->setText(DescrizioneTabella(k));
    RiassuntoMappa();
    return !lbCliTab[size_t(k)]->text().isEmpty();
}

bool SchedaCliente::ControllaNome()
{
    return SchedaAnagrafica::ControllaNome(3, QStringLiteral("Clienti omonimi"), [this] { return ControllaOmonimi(); },
                                           StatoScheda == 2 ? glCliente.CliRagsoc.trimmed() : QString());
}

qint32 SchedaCliente::ControllaOmonimi()
{
    const QString nome = TestoPulito(3);
    if (nome.isEmpty())
        return 0;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT CliCodice, CliRagsoc, CliRagsocEstesa FROM Clienti WHERE CliRagsoc = ?"),
        dao::dbOpenSnapshot, {nome});
    glMessaggio = QStringLiteral("CLIENTE GIA' ESISTENTE!");
    qint32 ultimo = 0;
    while (!rs->Eof()) {
        const qint32 codice = qint32(ValoreNumerico(rs->Fields("CliCodice").Value()).toDouble());
        if (codice != glCliente.CliCodice) {
            glMessaggio += QStringLiteral("\ncodice = ") + QString::number(codice) + QStringLiteral(" - squadra = ") +
                           ValoreTesto(rs->Fields("CliRagsocEstesa").Value(), QString());
            ultimo = codice;
        }
        rs->MoveNext();
    }
    rs->Close();
    return ultimo;
}

QString SchedaCliente::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("CODICE FISCALE ERRATO O ESISTENTE");
    case 2: return QStringLiteral("PARTITA IVA ERRATA O ESISTENTE");
    case 3: return QStringLiteral("INDICARE LA RAGIONE SOCIALE");
    case 9: return QStringLiteral("PROVINCIA ERRATA");
    case 14: return QStringLiteral("GIORNO DI NASCITA ERRATO");
    case 15: return QStringLiteral("MESE DI NASCITA ERRATO");
    case 16: return QStringLiteral("ANNO DI NASCITA ERRATO");
    default: break;
    }
    const int visita = CampiUltimaVisita()[0];
    if (codice == visita)
        return QStringLiteral("GIORNO ULTIMA VISITA ERRATO");
    if (codice == visita + 1)
        return QStringLiteral("MESE ULTIMA VISITA  ERRATO");
    if (codice == visita + 2)
        return QStringLiteral("ANNO ULTIMA VISITA  ERRATO");
    if (codice >= PrimoCampoMappa() && codice <= PrimoCampoMappa() + 3)
        return QStringLiteral("CODICE ERRATO");
    return {};
}

int SchedaCliente::CampoDiRitorno(int codice) const
{
    if (codice == kNomeRifiutato)
        return 3;
    if (codice == 16)
        return 14;
    if (codice == CampiUltimaVisita()[2])
        return CampiUltimaVisita()[0];
    return codice;
}

// ---------------------------------------------------------------------------------------------
// Lookups

void SchedaCliente::Ricerca(int index)
{
    SaltaVerifica(true);
    RicercaVersione(index);
}

void SchedaCliente::RicercaCliente()
{
    const qint32 prima = glCliente.CliCodice;
    glCliente.CliCodice = 0;
    glRicercaDaScheda = true;
    ApriModale([this] { ChkCli::Esegui(this); });
    if (glCliente.CliCodice > 0) {
        StatoScheda = 2;
        Testo(0, QString::number(glCliente.CliCodice));
        Txt[0]->setEnabled(false);
        LasciaCodice();
    } else {
        glCliente.CliCodice = prima;
    }
}

void SchedaCliente::RicercaTabella(int campo, const QString &tabella, int etichetta)
{
    if (!SchedaAnagrafica::RicercaTabella(campo, tabella) || etichetta < 0)
        return;
    lbCliTab[size_t(etichetta)]->setText(glDescrizioneScelta);
    RiassuntoMappa();
}

void SchedaCliente::RicercaLocalita(int daCampo, int campoLocalita)
{
    const QString testo = Testo(daCampo);
    if (daCampo == 7) {
        glCap = testo;
        glLocalita.clear();
    } else {
        glCap.clear();
        glLocalita = testo;
    }
    if (testo.isEmpty())
        glCap = QStringLiteral(".");
    ScegliLocalita(campoLocalita);
}

void SchedaCliente::ScegliLocalita(int Campo)
{
    const int nascita = prima_ ? 12 : 13;
    SchedaAnagrafica::ScegliLocalita(Campo, Campo < nascita, prima_ || Campo < nascita);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void SchedaCliente::Click(QAbstractButton *button)
{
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
        glDataDal = 0;
        glDataAl = 0;
        glEsito = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Visit months and the visits windows

bool SchedaCliente::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = kPrimoMese; i <= kUltimoCampo; ++i)
            if (watched == Txt[size_t(i)] && Txt[size_t(i)]->isEnabled()) {
                ClickCampo(i);
                break;
            }
    return SchedaAnagrafica::eventFilter(watched, event);
}

void SchedaCliente::ClickCampo(int index)
{
    if (index < kPrimoMese || index > kUltimoCampo || !frmVisite->isEnabled())
        return;
    const int m = index - kPrimoMese + 1;
    if (!meseMarcato(m)) {
        ImpostaMese(m, true, LeggiAzioneAppuntamento(m));
        ClickMese(m);
        return;
    }
    QPushButton *azione = cmdCau[size_t(m)];
    if (azione->isVisible() && !azione->text().trimmed().isEmpty()) {
        RiempiMesi();
        glRisposta = MsgBox(QStringLiteral("ESISTONO DELLE VISITE PROGRAMMATE PER ") + glMesi[size_t(m)] +
                                QStringLiteral("\nCANCELLO LE VISITE PERIODICHE DEL MESE?"),
                            vb::YesNo + vb::Question + vb::DefaultButton2, QStringLiteral("CANCELLAZIONE VISITE MENSILI"));
        if (glRisposta == vb::No)
            return;
        try {
            AnnullaAppuntamentiMese(glCliente.CliCodice, m);
        } catch (const dao::Error &e) {
            ErroreScritturaAnagrafe(e.Number(), e.Description());
            return;
        }
    }
    ImpostaMese(m, false);
}

void SchedaCliente::ClickMese(int Mese)
{
    glEsito = Mese;
    if (const auto &apri = FinestreDiAnagrafica().insAssis)
        ApriModale([&] { apri(this); });
    cmdCau[size_t(Mese)]->setText(LeggiAzioneAppuntamento(Mese));
    SaltaVerifica(true);
}

void SchedaCliente::ClickVisite()
{
    glCliente.CliCodice = 0;
    if (const auto n = NumeroDaTesto(TestoPulito(0)))
        glCliente.CliCodice = qint32(*n);
    SaltaVerifica(true);
    if (const auto &apri = FinestreDiAnagrafica().gesVisit)
        ApriModale([&] { apri(this); });
    // The ledger may end with another visit now: a stored client's row takes it at once, as
    // every reading of the client makes it do.
    if (const qint32 codice = glCliente.CliCodice; clienteCaricato_ && codice > 0) {
        LeggiCliente(codice);
        glCliente.CliCodice = codice;
    }
    Rinfresca([this] {
        const auto campi = CampiUltimaVisita();
        if (glCliente.CliUltimaVisita < 1)
            for (int c : campi)
                Testo(c, QStringLiteral(" "));
        else
            MostraData(glCliente.CliUltimaVisita, campi[0]);
    });
}

void SchedaCliente::SenzaComandi(const std::function<void(QWidget *)> &Finestra)
{
    SaltaVerifica(true);
    std::array<bool, 5> visibili{};
    for (size_t i = 0; i < CmdI.size(); ++i) {
        visibili[i] = CmdI[i]->isVisible();
        CmdI[i]->hide();
    }
    if (Finestra)
        ApriModale([&] { Finestra(this); });
    for (size_t i = 0; i < CmdI.size(); ++i)
        CmdI[i]->setVisible(visibili[i]);
}

void SchedaCliente::ClickAbbinamento()
{
    QString visite;
    for (int m = 1; m <= 12; ++m)
        visite += meseMarcato(m) ? QLatin1Char('S') : QLatin1Char(' ');
    glCliente.CliVisite = visite + QLatin1Char(' ');
    glCliente.CliOraVisita = Testo(CampiUltimaVisita()[0] + 3);
    SenzaComandi(FinestreDiAnagrafica().abbinamenti);
    LabAbb->setText(QString::number(glCliente.CliAbbinamento));
}

void SchedaCliente::ClickGruppo()
{
    SenzaComandi(FinestreDiAnagrafica().gesTeam);
    // The number alone: the blanks that fill the record's text would push it out of the box.
    Rinfresca([this] { Testo(CampoGruppo(), glCliente.CliRagsocEstesa.trimmed()); });
}

void SchedaCliente::ClickInterventi()
{
    // No skip here: the card reads the client back when it is active again.
    if (const auto &apri = FinestreDiAnagrafica().insAzion) {
        const QPoint dove = PosizioneInterventi();
        apri(this, dove.x(), dove.y());
    }
}

void SchedaCliente::CmdIClick(int Index)
{
    glRicercaInCorso = true;
    glClientiModificati = false;
    switch (Index) {
    case 0: Salva(); break;
    case 1: Esci(); break;
    case 2: Elimina(); break;
    case 3: Annulla(); break;
    case 4:
        if (!ConfermaStampa())
            break;
        StampaScheda();
        TornaAllaRicerca();
        break;
    default: break;
    }
}

void SchedaCliente::CopiaNelRecord(RecordCliente &c) const
{
    // The code the card shows: other windows change the current-client record meanwhile.
    if (const auto codice = NumeroDaTesto(TestoPulito(0)); codice && *codice > 0)
        c.CliCodice = qint32(*codice);
    c.CliCodiceFiscale = Testo(1);
    c.CliPartitaIva = Testo(2);
    c.CliRagsoc = Testo(3);
    c.CliIndirizzo = Testo(5);
    c.CliCap = Testo(7);
    c.CliLocalita = Testo(8);
    c.CliProvincia = Testo(9);
    c.CliNazione = Testo(10);
    c.CliNatoIl = DataDaCampi(14);
    const auto visita = CampiUltimaVisita();
    c.CliUltimaVisita = qint32(DataDaCampi(visita[0]));
    const int mappa = PrimoCampoMappa();
    c.CliRelazione = Testo(mappa);
    c.CliRiconosci = Testo(mappa + 1);
    c.CliReferenze = Testo(mappa + 2);
    c.CliAttivita = Testo(mappa + 3);
    c.CliCategoria = chkChiuso->isChecked() ? QStringLiteral("ZZZZZ") : QString();
    c.CliVisite = VisiteDaMesi();
    const auto abbinamento = NumeroDaTesto(LabAbb->text().trimmed());
    c.CliAbbinamento = abbinamento ? qint32(*abbinamento) : 0;
    CopiaVersione(c);
}

void SchedaCliente::ScriviRecord(const RecordCliente &c, const ScriviColonna &scrivi) const
{
    ColonneCliente col{scrivi};
    col.testo("CliRagsoc", c.CliRagsoc);
    col.testo("CliRagsocEstesa", c.CliRagsocEstesa);
    col.testo("CliIndirizzo", c.CliIndirizzo);
    col.testo("CliLocalita", c.CliLocalita);
    col.testo("CliCap", c.CliCap);
    col.testo("CliProvincia", c.CliProvincia);
    col.testo("CliNazione", c.CliNazione);
    col.testo("CliPartitaIva", c.CliPartitaIva);
    col.testo("CliCodiceFiscale", c.CliCodiceFiscale);
    col.testo("CliAgevolazione", c.CliAgevolazione);
    col.pieno("CliSesso", c.CliSesso);
    col.valore("CliUltimaVisita", c.CliUltimaVisita);
    col.testo("CliNatoA", c.CliNatoA);
    col.valore("CliNatoIl", c.CliNatoIl);
    col.pieno("CliDocumTipo", c.CliDocumTipo);
    col.testo("CliDocumento", c.CliDocumento);
    col.testo("CliDocRilascA", c.CliDocRilascA);
    col.pieno("CliDocRilascIl", c.CliDocRilascIl);
    col.testo("CliContoCo", c.CliContoCo);
    col.pieno("CliVisite", c.CliVisite);
    col.testo("CliOraVisita", c.CliOraVisita);
    col.testo("CliCategoria", c.CliCategoria);
    col.testo("CliNote", c.CliNote);
    col.valore("CliEta", c.CliEta);
    col.testo("CliRelazione", c.CliRelazione);
    col.testo("CliRiconosci", c.CliRiconosci);
    col.testo("CliReferenze", c.CliReferenze);
    col.testo("CliAttivita", c.CliAttivita);
    col.testo("CliDossier", c.CliDossier);
    ScriviVersione(c, scrivi);
}

void SchedaCliente::Salva()
{
    if (StatoScheda == 0 || !ControllaPrimaDiSalvare(3))
        return;
    CopiaNelRecord(glCliente);
    QString avviso;
    dao::Recordset &rs = *glRsClienti;
    glWsOperativo->BeginTrans();
    try {
        rs.SetIndex(kPrimaria);
        rs.Seek(QStringLiteral("="), glCliente.CliCodice);
        bool nuovo = rs.NoMatch();
        if (!nuovo && !clienteCaricato_) {
            // A new client never goes over a row the card did not load: a proposed code taken
            // meanwhile gives way to the next free one; a typed one is refused.
            const qint32 libero = StatoScheda == 1 ? ProssimoCodice() : 0;
            if (libero == 0)
                dao::raise(dao::errDuplicateKey);
            avviso = QStringLiteral("CODICE  ") + QString::number(glCliente.CliCodice) +
                     QStringLiteral("  GIA' IN USO: IL CLIENTE E' INSERITO CON IL CODICE  ") + QString::number(libero);
            glCliente.CliCodice = libero;
            nuovo = true;
        }
        if (nuovo) {
            rs.AddNew();
            rs.Fields("CliCodice").SetValue(glCliente.CliCodice);
            glCliente.CliCategoria = QStringLiteral("ZZZZZ");
        } else {
            rs.Edit();
        }
        ScriviRecord(glCliente,
                     [&rs](const char *colonna, const QVariant &valore) { rs.Fields(colonna).SetValue(valore); });
        rs.Update();
    } catch (const dao::Error &e) {
        if (rs.EditMode() != dao::dbEditNone)
            rs.CancelUpdate();
        glWsOperativo->Rollback();
        ErroreScritturaAnagrafe(e.Number(), e.Description());
        SpostaFuoco(3);
        return;
    }
    glWsOperativo->CommitTrans();
    TogliClienteNuovo();
    if (!avviso.isEmpty())
        MsgBox(avviso, vb::Information, TitoloScheda(" -INSERIMENTO"));
    if (ClienteIniziale > 0) {
        glDatiModificati = 1;
        Chiudi();
        return;
    }
    glClientiModificati = true;
    StatoScheda = 0;
    PulisciScheda();
    SpostaFuoco(0, Txt[0]);
    TornaAllaRicerca();
}

void SchedaCliente::CancellaClienteNuovo()
{
    RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("ClientiNew"), dao::dbOpenTable);
    rs->SetIndex(kPrimaria);
    rs->Seek(QStringLiteral("="), glCliente.CliCodice);
    if (!rs->NoMatch())
        rs->Delete();
    rs->Close();
}

void SchedaCliente::TogliClienteNuovo()
{
    try {
        CancellaClienteNuovo();
    } catch (const dao::Error &) {
    }
}

void SchedaCliente::Esci()
{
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

void SchedaCliente::Elimina()
{
    const qint32 codice = glCliente.CliCodice;
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL CLIENTE ") + QString::number(codice);
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question, TitoloScheda(" -CANCELLAZIONE"));
    if (glRisposta == vb::No)
        return;
    if (prima_)
        glCliente.CliRagsoc = TestoPulito(3);

    // The list of mandates is asked about before anything is written: no transaction stays open
    // while the user answers, which would hold every other operator's writes.
    QStringList mandati;
    try {
        CkDelCli finestra(this);
        finestra.Carica();
        mandati = finestra.Mandati();
        SaltaVerifica(true);
        if (glEsito > 0)
            ApriModale([&] { EseguiModale(&finestra, this); });
        SaltaVerifica(false);
    } catch (const dao::Error &e) {
        ErroreScritturaAnagrafe(e.Number(), e.Description());
        glEsito = 1;
    }

    // Then one transaction: the mandates' cascade, the client's phones, its new-client mark and
    // its row. Mandates added meanwhile were not in the list: nothing is deleted then.
    bool fatto = false;
    QString cascata;                       // the failed step of the mandates' cascade
    std::optional<dao::Error> scrittura;   // a failed write of the client's own rows
    if (glEsito == 0) {
        glWsOperativo->BeginTrans();
        try {
            if (CkDelCli::MandatiDi(codice) == mandati &&
                (mandati.isEmpty() || (cascata = CkDelCli::CancellaMandati(codice)).isEmpty())) {
                glDbOperativo->Execute(QStringLiteral("DELETE FROM TabTelefoni WHERE TelCliente = ?"), {codice});
                glCliente.CliCodice = codice;
                CancellaClienteNuovo();
                dao::Recordset &rs = *glRsClienti;
                rs.SetIndex(kPrimaria);
                rs.Seek(QStringLiteral("="), codice);
                if (!rs.NoMatch())
                    rs.Delete();
                fatto = true;
            }
        } catch (const dao::Error &e) {
            scrittura = e;
        }
        if (fatto)
            glWsOperativo->CommitTrans();
        else
            glWsOperativo->Rollback();
    }
    if (!fatto) {
        // Reported once the transaction is rolled back, so that no box waits with the writes
        // held; a failed write is the whole report.
        if (scrittura) {
            ErroreScritturaAnagrafe(scrittura->Number(), scrittura->Description());
        } else {
            if (!cascata.isEmpty())
                CkDelCli::ErroreCancellazione(cascata);
            MsgBox(QStringLiteral("Cancellazione non effettuata"));
        }
        glEsito = 0;
        return;
    }
    StatoScheda = 3;
    glClientiModificati = true;
    if (ClienteIniziale < 1) {
        PulisciScheda();
        if (!glRicercaDaScheda)
            SpostaFuoco(0, Txt[0]);
    } else {
        glDatiModificati = 1;
        Chiudi();
        return;
    }
    TornaAllaRicerca();
}

void SchedaCliente::StampaScheda()
{
    try {
        SvuotaTemporaneiStampa(glDbLavoro, QStringLiteral("PrtClienti"));
        glDbLavoro->Execute(QStringLiteral("INSERT INTO PrtClienti SELECT * FROM Clienti WHERE CliCodice = ?"),
                            {glCliente.CliCodice});
    } catch (const dao::Error &e) {
        ErroreScritturaAnagrafe(e.Number(), e.Description());
        return;
    }
    glModuloStampa = LeggiModuloStampa(QStringLiteral("Cliente1"));
    Gstampe::Stampa();
    glEsito = 0;
}

bool SchedaCliente::ConfermaStampa()
{
    if (!ConModifiche())
        return true;
    glMessaggio = QStringLiteral("MODIFICHE NON SALVATE AL CLIENTE ") + TestoPulito(0) +
                  QStringLiteral("\nLA STAMPA RIPORTA I DATI SALVATI") +
                  (glRicercaDaScheda ? QStringLiteral(" E LE MODIFICHE ANDRANNO PERSE") : QString()) +
                  QStringLiteral("\nCONFERMI LA STAMPA?");
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2, TitoloScheda(" -STAMPA"));
    return glRisposta == vb::Yes;
}

void SchedaCliente::TornaAllaRicerca()
{
    if (!glRicercaDaScheda || scaricata())
        return;
    ChkCli *ricerca = ChkCli::Caricata();
    const int righe = ricerca && ricerca->GridRic->model() ? ricerca->GridRic->model()->rowCount() + 1 : 0;
    if (StatoScheda == 1 || (StatoScheda == 3 && righe < 4)) {
        ScaricaForm(ricerca);
        glRicercaDaScheda = false;
        glClientiModificati = false;
        return;
    }
    SaltaVerifica(true);
    glCliente.CliCodice = 0;
    ApriModale([this] { ChkCli::Esegui(this); });
    glRicercaInCorso = false;
    // The card shows the client picked, or nothing: a save never writes the fields of the client
    // shown before under the code of the one picked.
    if (glCliente.CliCodice > 0) {
        occupato = true;
        Testo(0, QString::number(glCliente.CliCodice));
        occupato = false;
        StatoScheda = 2;
        Txt[0]->setEnabled(false);
        LasciaCodice();
    } else {
        if (StatoScheda != 3)
            StatoScheda = 0;
        PulisciScheda();
        SpostaFuoco(0, Txt[0]);
    }
}
