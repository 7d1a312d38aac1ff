/*
 * Runs a modal card for the persons linked to a client. It looks a person up by code, shows and
 * edits its fields, saves or deletes it in the linked-persons archive inside a transaction, and
 * keeps a grid of that person's phone contacts. StatoScheda drives the card: 0 waits for a code, 1
 * enters a new person, 2 changes a stored one and 3 marks one just deleted, and the save, delete
 * and cancel commands act on it. The person being worked on lives in the shared glCollegato
 * record, while ClienteBase, taken from glCliente at load, fills and locks the base client fields.
 * Contact rows are written under the card's code before the person exists, so LasciaNuovo drops
 * them whenever an unsaved new person is left. Esegui runs Carica before the window is shown, and
 * closeEvent releases the archive and restores glCliente.
 */
#include "clients/GesCliC.h"

#include "clients/CercaPivaCf.h"
#include "clients/ChkCliC.h"
#include "clients/FinestreAnagrafiche.h"
#include "clients/GrigliaContatti.h"
#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ClienteCorrente.h"
#include "data/ListeFisse.h"
#include "data/SubRecord.h"
#include "dialogs/ChkCli.h"
#include "platform/KeyCodes.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>

#include <utility>

namespace {

// Name of the index that Seek uses on the linked-persons recordset, both to find one code and to
// find the highest code.
const QString kIndiceCollegati = QStringLiteral("primaria");
// Seeking below this value on that index lands on the highest stored code, as ProssimoCodice does.
constexpr qint32 kLimiteCollegati = 999999999;

// Title for message boxes: the executable's name followed by the given suffix, such as "
// -INSERIMENTO".
QString TitoloCollegato(const char *suffisso) { return kNomeEseguibile + QString::fromLatin1(suffisso); }

// Colours a button through a style sheet; each channel is 0 to 255, as in the command colours
// below.
void ColoreSfondoPulsante(QPushButton *b, int r, int g, int bl)
{
    b->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(bl));
}

} // namespace

// Builds every control at fixed positions, fills Txt slot by slot, sets the tab order, then
// registers fields, buttons, combos and the grid with the base card. Txt is sized to kUltimoCampo
// + 1 first because the fields are reached below as Txt[0] onward.
GesCliC::GesCliC(QWidget *parent) : SchedaAnagrafica(parent)
{
    setObjectName(QStringLiteral("GesCliC"));
    Txt.assign(kUltimoCampo + 1, nullptr);
    QWidget *p = this;

    CreaEtichetta(QStringLiteral("Codice"), p, 45, 45, 1150);
    CreaCampo(0, p, 1260, 45, 980, 7, Ricercabile);
    cmdClienti = CreaPulsante(QStringLiteral("&Anagrafiche"), p, 45, 450, 1180, 360);
    cmdTipColl = CreaPulsante(QStringLiteral("&Tipi Collegam"), p, 45, 855, 1180, 360);
    cmbTipColl = new QComboBox(p);
    cmbTipColl->setGeometry(px(1420), px(855, false), px(3455), px(360, false));  // clear of "Tipi Collegam"
    CreaEtichetta(QStringLiteral("Sesso"), p, 45, 1260, 1150);
    cmbSesso = new QComboBox(p);
    cmbSesso->setGeometry(px(1260), px(1260, false), px(2445), px(360, false));
    CreaEtichetta(QStringLiteral("Cod. Fiscale"), p, 45, 1665, 1150);
    CreaEtichetta(QStringLiteral("Part. IVA"), p, 3550, 1665, 1000);
    lbNome = CreaEtichetta(QStringLiteral("Rag. Sociale"), p, 45, 2070, 1150);
    CreaEtichetta(QStringLiteral("Indirizzo"), p, 45, 2430, 1150);
    CreaEtichetta(QStringLiteral("CAP, Loc., Prv"), p, 45, 2790, 1190);
    CreaEtichetta(QStringLiteral("Nato a"), p, 45, 3195, 1150);
    CreaEtichetta(QStringLiteral("il"), p, 6700, 3195, 230);
    CreaEtichetta(QStringLiteral("Note"), p, 45, 5040, 1150);
    // Fields in number order: they follow each other in the focus chain.
    CreaCampo(1, p, 1260, 450, 980, 7, Ricercabile);
    CreaCampo(2, p, 2250, 450, 4785, 35, Ricercabile);
    CreaCampo(3, p, 1260, 1665, 2190, 16);
    CreaCampo(4, p, 4605, 1665, 1485, 11);
    CreaCampo(5, p, 1260, 2070, 4815, 35);
    CreaCampo(6, p, 1260, 2430, 4815, 35);
    CreaCampo(7, p, 1260, 2790, 870, 5, Ricercabile);
    CreaCampo(8, p, 2130, 2790, 4785, 35, Ricercabile);
    CreaCampo(9, p, 6900, 2790, 420, 2, Ricercabile | Centrato);
    CreaCampo(10, p, 1260, 3195, 4965, 35, Ricercabile);
    CreaCampo(11, p, 6230, 3195, 420, 2, Ricercabile | Centrato);
    CreaCampo(12, p, 6945, 3195, 380, 2);
    CreaCampo(13, p, 7305, 3195, 380, 2);
    CreaCampo(14, p, 7665, 3195, 620, 4);
    cmdTipiTel = CreaPulsante(QStringLiteral("&Tipi Telefono"), p, 45, 3640, 1180, 360);
    // The notes field alone is made taller after it is created.
    QLineEdit *note = CreaCampo(15, p, 1260, 5040, 7050, 231);
    note->resize(note->width(), px(1080, false));

    // CmdI index 0 to 3 is the order CmdIClick dispatches on: save, exit, delete, cancel. Their
    // heights are not in index order, so from the top they read CONFERMA, ANNULLA, ELIMINA,
    // USCITA.
    const char *comandi[4] = {"&CONFERMA", "&USCITA", "&ELIMINA", "&ANNULLA"};
    const qint32 alti[4] = {945, 2025, 1665, 1305};
    const int colori[4][3] = {{200, 216, 200}, {239, 186, 198}, {255, 224, 192}, {198, 242, 242}};
    for (int i = 0; i < 4; ++i) {
        CmdI[size_t(i)] = CreaPulsante(QString::fromLatin1(comandi[i]), p, 6570, alti[i], 1725);
        ColoreSfondoPulsante(CmdI[size_t(i)], colori[i][0], colori[i][1], colori[i][2]);
    }

    TDBGrid1 = new GrigliaContatti(QStringLiteral("TabTelColl"), QStringLiteral("TipiTelefono"),
                                   QStringLiteral("Tipo Telefono"), p);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    // Beside its button, which grows to the right when its caption needs it.
    const int sinistra = qMax(px(1260), cmdTipiTel->geometry().right() + 2);
    // The right edge stays where a grid starting at 1260 with width 7035 would end, so a wider
    // button only narrows the grid.
    TDBGrid1->setGeometry(sinistra, px(3600, false), px(1260) + px(7035) - sinistra, px(1380, false));
    // A row belongs to the code the card shows when it is written, saved person or not.
    TDBGrid1->ImpostaProprietario([this] {
        glCollegato.CliCodice = qint32(ValoreNumerico(Testo(0)).toDouble());
        return glCollegato.CliCodice;
    });

    // The tab order: code, personal data, notes, sex, the buttons, the grid, then the base client.
    QWidget::setTabOrder(Txt[14], cmdTipiTel);
    QWidget::setTabOrder(cmdTipiTel, Txt[15]);
    QWidget::setTabOrder(Txt[15], cmbSesso);
    QWidget::setTabOrder(cmbSesso, CmdI[0]);
    // The commands are tabbed in their on-screen order, top to bottom.
    QWidget::setTabOrder(CmdI[0], CmdI[3]);
    QWidget::setTabOrder(CmdI[3], CmdI[2]);
    QWidget::setTabOrder(CmdI[2], CmdI[1]);
    QWidget::setTabOrder(CmdI[1], TDBGrid1);
    QWidget::setTabOrder(TDBGrid1, cmbTipColl);
    // The base client fields come last, after the link-type combo, each followed by its button.
    QWidget::setTabOrder(cmbTipColl, Txt[1]);
    QWidget::setTabOrder(Txt[1], cmdTipColl);
    QWidget::setTabOrder(cmdTipColl, Txt[2]);
    QWidget::setTabOrder(Txt[2], cmdClienti);

    attachFields();
    RegistraCampoCodice();
    for (QPushButton *b : CmdI)
        addButton(b, true);
    addButton(cmdClienti, true);
    addButton(cmdTipColl, true);
    addButton(cmdTipiTel, true);
    addCombo(cmbSesso);
    addCombo(cmbTipColl);
    addControl(TDBGrid1);
    resize(px(8355), px(6165, false));
}

GesCliC::~GesCliC() = default;

// Runs the card modally on a local window; when Carica fails nothing is shown. Closing after the
// modal loop is harmless when the user has already closed it, because closeEvent does its cleanup
// only once.
void GesCliC::Esegui(QWidget *owner)
{
    GesCliC finestra(owner);
    if (!finestra.Carica())
        return;
    EseguiModale(&finestra, owner);
    finestra.close();
}

bool GesCliC::Carica()
{
    // The code present on entry sets the mode: above 0 the card was opened on one person and
    // closes after a save or delete, while 0 lets the card go on to more persons.
    CollegatoIniziale = glCollegato.CliCodice;
    glDatiModificati = 0;
    // The archive stays open for the card's lifetime: on success the object moves into collegati_,
    // which closeEvent releases. When it fails to open, Carica returns false.
    ArchivioAperto collegati(ApriClientiCollegati, ChiudiClientiCollegati, glApertoCliCollegati);
    if (!collegati.aperto())
        return false;
    collegati_.emplace(std::move(collegati));
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    setWindowTitle(QStringLiteral("GESTIONE ANAGRAFICHE COLLEGATE"));
    glRicercaDaScheda = false;
    glClientiModificati = false;
    StatoScheda = 0;
    occupato = true;
    // The client current at load becomes the base of any person entered here; 0 leaves the base
    // fields free.
    ClienteBase = glCliente.CliCodice;
    ImpostaTelefoni();
    PulisciScheda();
    CaricamentoFinito();
    return true;
}

// Fields 1 (base code), 4 (VAT number) and the three birth-date parts 12, 13 and 14 take digits
// only.
void GesCliC::ImpostaTipiCampo()
{
    for (int i : {1, 4, 12, 13, 14})
        tipiCampo[size_t(i)] = TipoCifre;
}

void GesCliC::ImpostaTelefoni()
{
    CaricaComboSesso(cmbSesso);
    CaricaTipiCollegamento();
    TDBGrid1->Carica(glCollegato.CliCodice);
}

// Reads the person whose code is in field 0 and shows it, or readies the card for a code. It does
// nothing when activation is skipped.
void GesCliC::Attivazione()
{
    if (AttivazioneSaltata())
        return;
    // A person being entered is not read back: the card holds what the user typed.
    if (StatoScheda == 1)
        return;
    // With no code the card waits on field 0. When a base client is set, its code is written in
    // field 1 and both base fields are locked, so the user cannot change the base.
    if (qint32(ValoreNumerico(Testo(0)).toDouble()) == 0) {
        Txt[0]->setEnabled(true);
        Txt[0]->setFocus();
        EvidenziaCampo(Txt[0]);
        if (ClienteBase > 0) {
            occupato = true;
            Testo(1, QString::number(ClienteBase));
            Txt[1]->setEnabled(false);
            Txt[2]->setEnabled(false);
            occupato = false;
        }
        return;
    }
    const qint32 codice = qint32(ValoreNumerico(Testo(0)).toDouble());
    LeggiClienteCollegato(codice);
    if (glCollegato.CliCodice == 0) {
        // The person is gone: offered as a new one under its code, never as a change of code 0.
        glCollegato.CliCodice = codice;
        StatoScheda = 1;
        CmdI[0]->setText(QStringLiteral("&INSERISCI"));
    } else {
        StatoScheda = 2;
    }
    MostraCollegato();
    // The code cannot change once a person is shown. Focus goes to the base code if that field is
    // editable, otherwise to the tax code in field 3.
    Txt[0]->setEnabled(false);
    (Txt[1]->isEnabled() ? Txt[1] : Txt[3])->setFocus();
}

// Returns the card to its waiting state: every field is emptied, only USCITA stays visible, and
// field 0 is reset to the code the card was opened with, which is 0 when browsing. LasciaNuovo
// runs before PulisciRecordCollegato because it needs the new person's code.
void GesCliC::PulisciScheda()
{
    DimenticaControlli();
    glEsito = 0;
    setSkipFlag(false);
    glRicercaInCorso = false;
    occupato = true;
    campoCorrente = 0;
    LasciaNuovo();
    Txt[0]->setEnabled(true);
    for (QLineEdit *t : Txt)
        t->clear();
    PulisciRecordCollegato();
    codiceProposto_ = false;
    for (QPushButton *b : CmdI)
        b->hide();
    cmbSesso->setCurrentIndex(0);
    cmbTipColl->setCurrentIndex(-1);
    CmdI[1]->show();
    Testo(0, QString::number(CollegatoIniziale));
    glCollegato.CliCodice = CollegatoIniziale;
    // The link-type editor is offered only when a person code is shown.
    cmdTipColl->setVisible(glCollegato.CliCodice > 0);
    occupato = false;
    // The grid is loaded for the reset code but stays hidden until a person is shown.
    TDBGrid1->Carica(glCollegato.CliCodice);
    TDBGrid1->hide();
    cmdTipiTel->hide();
}

// Copies glCollegato into the controls and sets the title and buttons from StatoScheda. ELIMINA
// shows only for a person not being entered; CONFERMA/INSERISCI and ANNULLA show only with a code
// above 0.
void GesCliC::MostraCollegato()
{
    DimenticaControlli();
    occupato = true;
    setWindowTitle(StatoScheda == 1 ? QStringLiteral("INSERIMENTO ANAGRAFICHE COLLEGATE")
                                    : QStringLiteral("VARIAZIONE ANAGRAFICHE COLLEGATE"));
    CmdI[2]->setVisible(StatoScheda != 1);
    CmdI[0]->setVisible(glCollegato.CliCodice > 0);
    CmdI[3]->setVisible(glCollegato.CliCodice > 0);
    Testo(0, QString::number(glCollegato.CliCodice));
    // The card's base goes only to a person that has none: a person of another client keeps it.
    if (ClienteBase > 0 && (StatoScheda == 1 || glCollegato.CliBase == 0))
        glCollegato.CliBase = ClienteBase;
    // The base client's name is looked up into field 2; with no base, field 2 keeps what it held.
    if (glCollegato.CliBase > 0)
        LeggiNomeBase(glCollegato.CliBase);
    Testo(1, QString::number(glCollegato.CliBase));
    if (glCollegato.CliBase > 0) {
        Txt[1]->setEnabled(false);
        Txt[2]->setEnabled(false);
    }
    const QString sesso = glCollegato.CliSesso.testo();
    // The sex combo is matched on the first letter of each entry, the form in which Salva stores
    // it. With no match the previous choice stays.
    for (int i = 0; i < cmbSesso->count(); ++i)
        if (cmbSesso->itemText(i).left(1) == sesso) {
            cmbSesso->setCurrentIndex(i);
            break;
        }
    SelezionaTipo(glCollegato.CliTipoCollegamento);
    const RecordCollegato &c = glCollegato;
    Testo(3, c.CliCodiceFiscale.trimmed());
    Testo(4, c.CliPartitaIva.trimmed());
    Testo(5, c.CliRagsoc.trimmed());
    Testo(6, c.CliIndirizzo.trimmed());
    Testo(7, c.CliCap.trimmed());
    Testo(8, c.CliLocalita.trimmed());
    Testo(9, c.CliProvincia.trimmed());
    Testo(10, c.CliNatoA.trimmed());
    Testo(11, c.CliNatoProv.trimmed());
    // The birth date is spread over the fields starting at 12.
    MostraData(c.CliNatoIl, 12);
    Testo(15, c.CliNote.trimmed());
    TDBGrid1->Carica(c.CliCodice);
    // The grid, the phone-types button and the link-types button all need a code to attach to.
    const bool conCodice = c.CliCodice > 0;
    TDBGrid1->setVisible(conCodice);
    cmdTipiTel->setVisible(conCodice);
    cmdTipColl->setVisible(conCodice);
    occupato = false;
}

// Selects the link type equal to Tipo, comparing trimmed text. With no match the combo is left
// with no selection (-1).
void GesCliC::SelezionaTipo(const QString &Tipo)
{
    cmbTipColl->setCurrentIndex(-1);
    for (int i = 0; i < cmbTipColl->count(); ++i)
        if (cmbTipColl->itemText(i).trimmed() == Tipo.trimmed()) {
            cmbTipColl->setCurrentIndex(i);
            break;
        }
}

// Reads the base client's name into field 2. A missing client or a database error leaves the field
// as it was.
void GesCliC::LeggiNomeBase(qint32 Base)
{
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT CliRagsoc FROM Clienti WHERE CliCodice = ?"), dao::dbOpenSnapshot, {Base});
        if (!rs->Eof())
            Testo(2, ValoreTesto(rs->Fields("CliRagsoc").Value(), QString()));
        rs->Close();
    } catch (const dao::Error &) {
    }
}

// Refills the link-type combo from TipiCollegati. An error stops the fill part way, and the shared
// glRsAppoggio is closed either way.
void GesCliC::CaricaTipiCollegamento()
{
    cmbTipColl->clear();
    try {
        glRsAppoggio = glDbOperativo->OpenRecordset(QStringLiteral("SELECT Codice FROM TipiCollegati"),
                                                    dao::dbOpenForwardOnly);
        for (; !glRsAppoggio->Eof(); glRsAppoggio->MoveNext())
            cmbTipColl->addItem(ValoreTesto(glRsAppoggio->Fields("Codice").Value(), QString()));
    } catch (const dao::Error &) {
    }
    ChiudiRecordset(glRsAppoggio);
    // No type is preselected; SelezionaTipo chooses one when a person is shown.
    cmbTipColl->setCurrentIndex(-1);
}

// Gives the next free code: seeking "<" the limit on the primary index finds the highest code
// below it. With codes 5, 12 and 41 stored it returns 42, and with none it returns 1. It moves the
// shared recordset's position.
qint32 GesCliC::ProssimoCodice()
{
    dao::Recordset &rs = *glRsCliCollegati;
    rs.SetIndex(kIndiceCollegati);
    rs.Seek(QStringLiteral("<"), kLimiteCollegati);
    return rs.NoMatch() ? 1 : qint32(ValoreNumerico(rs.Fields("CliCodice").Value()).toDouble()) + 1;
}

// ---------------------------------------------------------------------------------------------
// Field entry

void GesCliC::LasciaCodice()
{
    // Runs when the code field is left. A code of 0 starts a new person under the next free code,
    // marked as proposed, and a stored code opens that person for change. An unknown code is
    // offered as new through InserireCodiceNuovo; a refusal puts the user back on the code field
    // in state 0. Database and runtime errors are swallowed.
    try {
        // The contact rows of an earlier unsaved new person are dropped before the record is
        // cleared.
        LasciaNuovo();
        PulisciRecordCollegato();
        codiceProposto_ = false;
        const qint32 codice = qint32(ValoreNumerico(Testo(0)).toDouble());
        glCollegato.CliCodice = codice;
        if (codice != 0) {
            StatoScheda = 2;
            LeggiClienteCollegato(codice);
            if (glCollegato.CliCodice != 0) {
                CmdI[0]->setText(QStringLiteral("&CONFERMA"));
            } else {
                if (!InserireCodiceNuovo()) {
                    StatoScheda = 0;
                    Txt[0]->setEnabled(true);
                    SpostaFuoco(0, Txt[0]);
                    return;
                }
                glCollegato.CliCodice = codice;
                StatoScheda = 1;
                CmdI[0]->setText(QStringLiteral("&INSERISCI"));
            }
        } else {
            StatoScheda = 1;
            glCollegato.CliCodice = ProssimoCodice();
            // Only a proposed code may be moved at save time if someone takes it meanwhile; a
            // typed code is never moved.
            codiceProposto_ = true;
            CmdI[0]->setText(QStringLiteral("&INSERISCI"));
        }
        QApplication::processEvents();
        MostraCollegato();
        Txt[0]->setEnabled(false);
        SpostaFuoco(Txt[1]->isEnabled() ? 1 : 3);
    } catch (const dao::Error &) {
    } catch (const ErroreRuntime &) {
    }
}

// Enter is swallowed here so it never reaches a field as a character; KeyDown treats it as a move.
// Other keys go through EntryForm::KeyPress only on fields 1 to kUltimoCampo, never on the code
// field.
void GesCliC::KeyPress(QWidget *control, int &keyAscii)
{
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    if (campoCorrente >= 1 && campoCorrente <= kUltimoCampo)
        EntryForm::KeyPress(control, keyAscii);
}

// Moves between fields with Enter, Up and Down, after TastoComune has had the chance to take the
// key. Enter on the last field sends a tab, so it follows the tab order instead.
void GesCliC::KeyDown(int &keyCode, int shift)
{
    const int i = campoCorrente;
    if (i < 0 || i > kUltimoCampo)
        return;
    if (TastoComune(keyCode, shift, i))
        return;
    bool avanti = keyCode == vbKey::Down;
    if (keyCode == vbKey::Return) {
        // Zeroing here lets Enter move between fields even while the grid or another non-field
        // control has the focus, because the check below stops only a non-zero key.
        keyCode = 0;
        if (i == kUltimoCampo) {
            sendTab();
            return;
        }
        avanti = true;
    } else if (keyCode != vbKey::Up && keyCode != vbKey::Down) {
        return;
    }
    // The grid and the lists keep their own arrows.
    if (numeroCampo(focusedControl()) < 0 && keyCode != 0)
        return;
    keyCode = 0;
    int n = i;
    if (avanti)
        IndiceCampoSuccessivo(Txt, n, kUltimoCampo, true);
    else
        IndiceCampoPrecedente(Txt, n, kUltimoCampo, true);
    campoCorrente = n;
    // The move never puts the focus on the code field, index 0.
    if (n > 0)
        Txt[size_t(n)]->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Checks

void GesCliC::ControllaCampo(int index)
{
    // glEsito starts as the field number and is cleared only when the check passes, so a failed
    // check or a database error leaves it naming the field, using the same numbers TestoErrore
    // maps to messages.
    glEsito = index;
    try {
        bool passa = true;
        switch (index) {
        case 3:
            // The tax code (16 characters) and the VAT number (11) are checked through
            // CercaCollegatiPivaCf. When a stored person is being changed, its own stored value is
            // passed so that it does not count as a clash with itself.
            passa = ControllaChiave(3, 16, CercaCollegatiPivaCf,
                                    StatoScheda == 2 ? glCollegato.CliCodiceFiscale.trimmed() : QString());
            break;
        case 4:
            passa = ControllaChiave(4, 11, CercaCollegatiPivaCf,
                                    StatoScheda == 2 ? glCollegato.CliPartitaIva.trimmed() : QString());
            break;
        // The save asks about an empty name itself.
        case 5: passa = (controlloFinale && TestoPulito(5).isEmpty()) || ControllaNome(); break;
        case 9:
        case 11: passa = ControllaProvincia(index); break;
        // The three date parts are checked together as the date starting at field 12.
        case 12:
        case 13:
        case 14: passa = ControllaData(index, 12); break;
        default: break;
        }
        if (passa)
            glEsito = 0;
    } catch (const dao::Error &) {
    } catch (const ErroreRuntime &) {
    }
}

bool GesCliC::ControllaNome()
{
    return SchedaAnagrafica::ControllaNome(5, QStringLiteral("Collegati omonimi"),
                                           [this] { return ControllaOmonimi(5, glCollegato.CliCodice); },
                                           StatoScheda == 2 ? glCollegato.CliRagsoc.trimmed() : QString());
}

// Looks for other linked persons with exactly the trimmed name in field Indice, skipping the row
// whose code is Codice; passing 0 counts every match. Returns the last clashing code in recordset
// order, or 0. For any non-empty name it sets glMessaggio, listing each clash, for example two
// clashes add "\ncodice = 7" and "\ncodice = 9".
qint32 GesCliC::ControllaOmonimi(int Indice, qint32 Codice)
{
    const QString nome = TestoPulito(Indice);
    if (nome.isEmpty())
        return 0;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT CliCodice, CliRagsoc FROM CliCollegati WHERE CliRagsoc = ?"), dao::dbOpenSnapshot, {nome});
    glMessaggio = QStringLiteral("CLIENTE COLLEGATO GIA' ESISTENTE!");
    qint32 trovato = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint32 codice = qint32(ValoreNumerico(rs->Fields("CliCodice").Value()).toDouble());
        if (codice != Codice) {
            trovato = codice;
            glMessaggio += QStringLiteral("\ncodice = ") + QString::number(codice);
        }
    }
    rs->Close();
    return trovato;
}

// Message for each field number whose check can fail. Any other number gives an empty text.
QString GesCliC::TestoErrore(int codice) const
{
    switch (codice) {
    case 3: return QStringLiteral("CODICE FISCALE ERRATO O ESISTENTE");
    case 4: return QStringLiteral("PARTITA IVA ERRATA O ESISTENTE");
    case 5: return QStringLiteral("INDICARE LA RAGIONE SOCIALE");
    case 9:
    case 11: return QStringLiteral("PROVINCIA ERRATA");
    case 12: return QStringLiteral("GIORNO DI NASCITA ERRATO");
    case 13: return QStringLiteral("MESE DI NASCITA ERRATO");
    case 14: return QStringLiteral("ANNO DI NASCITA ERRATO");
    default: return {};
    }
}

// Field to move the focus back to after an error: a rejected name goes to the name field 5, a
// wrong year (14) goes back to the day field (12), and any other error returns to its own field.
int GesCliC::CampoDiRitorno(int codice) const
{
    if (codice == kNomeRifiutato)
        return 5;
    if (codice == 14)
        return 12;
    return codice;
}

// ---------------------------------------------------------------------------------------------
// Lookups

void GesCliC::Ricerca(int index)
{
    // Opens the lookup for a searchable field, using the field's trimmed text as the starting code
    // and clearing any earlier description.
    SaltaVerifica(true);
    glCodiceScelto = TestoPulito(index);
    glDescrizioneScelta.clear();
    switch (index) {
    case 0: RicercaCollegato(); break;
    // The postal code looks up by code and the locality looks up by name, both passing field 8;
    // the birthplace passes field 10.
    case 7: RicercaLocalita(QString(), Testo(7), 8); break;
    case 8: RicercaLocalita(Testo(8), QString(), 8); break;
    case 10: RicercaLocalita(Testo(10), QString(), 10); break;
    case 9:
    case 11: RicercaTabella(index, QStringLiteral("TabProvincie")); break;
    default: break;
    }
}

void GesCliC::RicercaCollegato()
{
    // Marks that a search window now sits behind the card; Annulla, TornaAllaRicerca and
    // closeEvent unload it when this flag is set.
    glRicercaDaScheda = true;
    // The search pre-fills from the person's name and tax code; only a choice sets a code.
    glCollegato.CliCodice = 0;
    ApriModale([this] { ChkCliC::Esegui(this); });
    // A code below 1 means the search closed without a choice, and the card is left as it was.
    if (glCollegato.CliCodice < 1)
        return;
    // Switching to another person first drops an unsaved new person's contact rows.
    LasciaNuovo();
    StatoScheda = 2;
    Testo(0, QString::number(glCollegato.CliCodice));
    Txt[0]->setEnabled(false);
    MostraCollegato();
}

void GesCliC::RicercaLocalita(const QString &Localita, const QString &Cap, int Indice)
{
    // The lookup's keys are the card's; the program's own locality stays as it was.
    const QString cap = glCap, localita = glLocalita, provincia = glProvincia;
    glCap = Cap;
    glLocalita = Localita;
    glProvincia.clear();
    ScegliLocalita(Indice, Indice < 10, true);
    glCap = cap;
    glLocalita = localita;
    glProvincia = provincia;
}

// ---------------------------------------------------------------------------------------------
// Buttons

void GesCliC::Click(QAbstractButton *button)
{
    // CmdI buttons are matched by index first; each of the other three buttons opens its own
    // window.
    for (int i = 0; i < 4; ++i)
        if (button == CmdI[size_t(i)]) {
            CmdIClick(i);
            return;
        }
    if (button == cmdClienti)
        CopiaCliente();
    else if (button == cmdTipiTel)
        TipiTelefono();
    else if (button == cmdTipColl)
        TipiCollegamento();
}

void GesCliC::CmdIClick(int Index)
{
    // Every command marks a search as running and clears the changed flag before it acts; Salva
    // and Elimina may set that flag again.
    glRicercaInCorso = true;
    glClientiModificati = false;
    switch (Index) {
    case 0: Salva(); break;
    case 1: close(); break;
    case 2: Elimina(); break;
    case 3: Annulla(); break;
    default: break;
    }
}

// Saves in this order: the field checks, a confirmation for an empty link type and for an empty
// name (No cancels the save), then one transaction that adds or edits the row with the card's
// code. A database error cancels a pending edit, rolls the transaction back and moves the focus to
// the tax code field.
void GesCliC::Salva()
{
    if (StatoScheda == 0 || !ControllaPrimaDiSalvare(0))
        return;
    RecordCollegato &c = glCollegato;
    // The code and the base are read back from the fields, so the code shown is the one written.
    c.CliCodice = qint32(ValoreNumerico(Testo(0)).toDouble());
    c.CliBase = qint32(ValoreNumerico(Testo(1)).toDouble());
    c.CliTipoCollegamento = cmbTipColl->currentText();
    if (c.CliTipoCollegamento.trimmed().isEmpty() &&
        MsgBox(QStringLiteral("TIPO COLLEGAMENTO NON INDICATO\nCONFERMI COMUNQUE?"), vb::YesNo + vb::Question,
               QStringLiteral("CONFERMA DATI")) == vb::No)
        return;
    // Only the first letter of the chosen sex is stored.
    c.CliSesso = cmbSesso->currentText().left(1);
    c.CliCodiceFiscale = Testo(3);
    c.CliPartitaIva = Testo(4);
    c.CliRagsoc = Testo(5);
    if (c.CliRagsoc.trimmed().isEmpty() &&
        MsgBox(QStringLiteral("NOMINATIVO CLIENTE COLLEGATO NON INDICATO\nCONFERMI COMUNQUE?"),
               vb::YesNo + vb::Question, QStringLiteral("CONFERMA DATI")) == vb::No)
        return;
    c.CliIndirizzo = Testo(6);
    c.CliCap = Testo(7);
    c.CliLocalita = Testo(8);
    c.CliProvincia = Testo(9);
    c.CliNatoA = Testo(10);
    c.CliNatoProv = Testo(11);
    c.CliNatoIl = DataDaCampi(12);
    c.CliNote = Testo(15);

    dao::Recordset &rs = *glRsCliCollegati;
    QString avviso;
    glWsOperativo->BeginTrans();
    try {
        rs.SetIndex(kIndiceCollegati);
        rs.Seek(QStringLiteral("="), c.CliCodice);
        bool nuovo = rs.NoMatch();
        if (!nuovo && StatoScheda == 1) {
            // A new person never goes over a row the card did not load: a proposed code taken
            // meanwhile gives way to the next free one; a typed one is refused.
            if (!codiceProposto_)
                dao::raise(dao::errDuplicateKey);
            // Example: code 42 was proposed, but another save stored 42 meanwhile, so the highest
            // code is now 42. The person goes in as 43, and the warning names both codes.
            const qint32 libero = ProssimoCodice();
            avviso = QStringLiteral("CODICE  ") + QString::number(c.CliCodice) +
                     QStringLiteral("  GIA' IN USO: IL COLLEGATO E' INSERITO CON IL CODICE  ") + QString::number(libero);
            c.CliCodice = libero;
            nuovo = true;
        }
        if (nuovo) {
            rs.AddNew();
            rs.Fields("CliCodice").SetValue(c.CliCodice);
        } else {
            rs.Edit();
        }
        // The remaining columns are written for both new and existing rows; CliCodice is set only
        // on a new row, so an edit never changes a row's code.
        rs.Fields("CliBase").SetValue(c.CliBase);
        ScriviTesto(rs, "CliRagsoc", c.CliRagsoc);
        ScriviTesto(rs, "CliIndirizzo", c.CliIndirizzo);
        ScriviTesto(rs, "CliLocalita", c.CliLocalita);
        ScriviTesto(rs, "CliCap", c.CliCap);
        ScriviTesto(rs, "CliProvincia", c.CliProvincia);
        ScriviTesto(rs, "CliPartitaIva", c.CliPartitaIva);
        ScriviTesto(rs, "CliCodiceFiscale", c.CliCodiceFiscale);
        rs.Fields("CliSesso").SetValue(c.CliSesso.testo());
        ScriviTesto(rs, "CliNatoA", c.CliNatoA);
        ScriviTesto(rs, "CliNatoProv", c.CliNatoProv);
        rs.Fields("CliNatoIl").SetValue(double(c.CliNatoIl));
        ScriviTesto(rs, "CliNote", c.CliNote);
        ScriviTesto(rs, "CliTipoCollegamento", c.CliTipoCollegamento);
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
    // Stored: its contact rows are its own now.
    StatoScheda = 2;
    // The warning about a changed code is shown only after the commit.
    if (!avviso.isEmpty())
        MsgBox(avviso, vb::Information, TitoloCollegato(" -INSERIMENTO"));
    // A card opened on one person closes after the save and reports the change. One opened from a
    // client also closes. Otherwise the card clears and returns to the search, if one was open.
    if (CollegatoIniziale > 0) {
        glDatiModificati = 1;
        close();
        return;
    }
    glClientiModificati = true;
    if (ClienteBase > 0) {
        close();
        return;
    }
    StatoScheda = 0;
    PulisciScheda();
    SpostaFuoco(0, Txt[0]);
    TornaAllaRicerca();
}

// Asks before deleting the person whose code is shown; answering No leaves everything as it was.
void GesCliC::Elimina()
{
    const qint32 codice = qint32(ValoreNumerico(Testo(0)).toDouble());
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL CLIENTE COLLEGATO") + QString::number(codice);
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question, TitoloCollegato(" -CANCELLAZIONE"));
    if (glRisposta == vb::No)
        return;
    // The row of the code shown and its contact rows go together, or neither.
    glWsOperativo->BeginTrans();
    try {
        dao::Recordset &rs = *glRsCliCollegati;
        rs.SetIndex(kIndiceCollegati);
        rs.Seek(QStringLiteral("="), codice);
        if (!rs.NoMatch())
            rs.Delete();
        // Contact rows are deleted by code even when no person row was found.
        glDbOperativo->Execute(QStringLiteral("DELETE FROM TabTelColl WHERE TelCliente = ?"), {codice});
    } catch (const dao::Error &e) {
        glWsOperativo->Rollback();
        ErroreScritturaAnagrafe(e.Number(), e.Description());
        return;
    }
    glWsOperativo->CommitTrans();
    // State 3 tells TornaAllaRicerca that a person was just deleted.
    StatoScheda = 3;
    glClientiModificati = true;
    if (CollegatoIniziale >= 1) {
        glDatiModificati = 1;
        close();
        return;
    }
    PulisciScheda();
    if (!glRicercaDaScheda)
        SpostaFuoco(0, Txt[0]);
    TornaAllaRicerca();
}

// With a base client the card simply closes. Otherwise it drops the code the card was opened with,
// so PulisciScheda resets field 0 to 0, and it unloads any search window left behind the card.
void GesCliC::Annulla()
{
    if (ClienteBase > 0) {
        close();
        return;
    }
    setSkipFlag(false);
    saltaAttivazione_ = false;
    StatoScheda = 0;
    CollegatoIniziale = 0;
    PulisciScheda();
    if (glRicercaDaScheda) {
        ScaricaForm(ChkCliC::Caricata());
        glRicercaDaScheda = false;
        glClientiModificati = false;
    }
    SpostaFuoco(0, Txt[0]);
}

// After a save or a delete, reopens the search the person came from, unless no search was used or
// the card has already been unloaded.
void GesCliC::TornaAllaRicerca()
{
    if (!glRicercaDaScheda || scaricata())
        return;
    ChkCliC *ricerca = ChkCliC::Caricata();
    // The grid's rows with its header: the deleted person was the only one or one of two.
    const int righe = ricerca ? ricerca->GridRic->model()->rowCount() + 1 : 0;
    // Example: a grid of 2 rows gives righe 3, so the search is unloaded instead of reopened.
    if (StatoScheda == 3 && righe <= 3) {
        ScaricaForm(ricerca);
        glRicercaDaScheda = false;
        glClientiModificati = false;
        return;
    }
    SaltaVerifica(true);
    glCollegato.CliCodice = 0;
    // The code is zeroed first so that only a choice in the search sets it. The chosen code goes
    // into field 0, where Attivazione reads it.
    ApriModale([this] { ChkCliC::Esegui(this); });
    glRicercaInCorso = false;
    if (glCollegato.CliCodice > 0) {
        occupato = true;
        Testo(0, QString::number(glCollegato.CliCodice));
        occupato = false;
    }
}

// Drops the contact rows written for a new person that was never saved. It acts only in state 1
// with a code above 0, and the NOT EXISTS clause keeps the rows whenever a person with that code
// is stored, so after a save it deletes nothing. Errors are ignored.
void GesCliC::LasciaNuovo()
{
    if (StatoScheda != 1 || glCollegato.CliCodice <= 0 || !glDbOperativo)
        return;
    try {
        glDbOperativo->Execute(QStringLiteral("DELETE FROM TabTelColl WHERE TelCliente = ? AND NOT EXISTS "
                                              "(SELECT 1 FROM CliCollegati WHERE CliCodice = ?)"),
                               {glCollegato.CliCodice, glCollegato.CliCodice});
    } catch (const dao::Error &) {
    }
}

// Creates a linked person directly from a client picked in the client search. The client's name
// goes into field 5 and is checked against every linked person, since code 0 skips none. Any clash
// stops the copy and shows the list from glMessaggio.
void GesCliC::CopiaCliente()
{
    PulisciRecordCliente();
    SaltaVerifica(true);
    ApriModale([this] { ChkCli::Esegui(this); });
    if (glCliente.CliCodice < 1)
        return;
    occupato = true;
    Testo(5, glCliente.CliRagsoc.trimmed());
    occupato = false;
    if (ControllaOmonimi(5, 0) > 0) {
        glRisposta = MsgBox(glMessaggio, vb::Critical, QStringLiteral("COLLEGATO ESISTENTE"));
        return;
    }
    // An unsaved new person's contact rows are dropped before the copy takes the next free code.
    LasciaNuovo();
    if (!SalvaCollegato())
        return;
    StatoScheda = 1;
    LeggiClienteCollegato(glCollegato.CliCodice);
    MostraCollegato();
    Txt[0]->setEnabled(false);
}

// Adds a row copied from glCliente under the next free code, with ClienteBase as its base and a
// single space as its link type, in its own transaction. Text is trimmed except the notes. On
// success glCollegato.CliCodice gets the new code; on error it is unchanged, and false is returned
// after the rollback.
bool GesCliC::SalvaCollegato()
{
    dao::Recordset &rs = *glRsCliCollegati;
    const RecordCliente &k = glCliente;
    glWsOperativo->BeginTrans();
    try {
        const qint32 codice = ProssimoCodice();
        rs.AddNew();
        rs.Fields("CliCodice").SetValue(codice);
        rs.Fields("CliBase").SetValue(ClienteBase);
        rs.Fields("CliTipoCollegamento").SetValue(QStringLiteral(" "));
        rs.Fields("CliRagsoc").SetValue(k.CliRagsoc.trimmed());
        rs.Fields("CliIndirizzo").SetValue(k.CliIndirizzo.trimmed());
        rs.Fields("CliLocalita").SetValue(k.CliLocalita.trimmed());
        rs.Fields("CliCap").SetValue(k.CliCap.trimmed());
        rs.Fields("CliProvincia").SetValue(k.CliProvincia.trimmed());
        rs.Fields("CliPartitaIva").SetValue(k.CliPartitaIva.trimmed());
        rs.Fields("CliCodiceFiscale").SetValue(k.CliCodiceFiscale.trimmed());
        rs.Fields("CliSesso").SetValue(k.CliSesso.trimmed());
        rs.Fields("CliNatoA").SetValue(k.CliNatoA.trimmed());
        rs.Fields("CliNatoProv").SetValue(k.CliNatoProv.trimmed());
        rs.Fields("CliNatoIl").SetValue(double(k.CliNatoIl));
        rs.Fields("CliNote").SetValue(k.CliNote);
        rs.Update();
        glWsOperativo->CommitTrans();
        glCollegato.CliCodice = codice;
        return true;
    } catch (const dao::Error &e) {
        if (rs.EditMode() != dao::dbEditNone)
            rs.CancelUpdate();
        glWsOperativo->Rollback();
        ErroreScritturaAnagrafe(e.Number(), e.Description());
        return false;
    }
}

// Screen position in twips for a type editor opened beside pulsante: 40 past the button's right
// edge and 300 below its top, counted from the window's geometry. Example: with the window at x
// 100, the button at x 200 and width 80, and 15 twips per pixel, x = 380 × 15 + 40 = 5740.
void GesCliC::PosizioneEditor(QPushButton *pulsante, float &x, float &y) const
{
    const QPoint angolo = pulsante->mapTo(this, QPoint(0, 0));
    x = float((geometry().x() + angolo.x() + pulsante->width()) * TwipsPerPixelX() + 40);
    y = float((geometry().y() + angolo.y()) * TwipsPerPixelY() + 300);
}

void GesCliC::TipiTelefono()
{
    float x = 0, y = 0;
    PosizioneEditor(cmdTipiTel, x, y);
    SaltaVerifica(true);
    ApriModale([&] {
        MostraTabellaTipi(this, QStringLiteral("TipiTelefono"), QStringLiteral("TIPI COMUNICAZIONE TEL./FAX"),
                          QStringLiteral("Tipo"), x, y);
    });
    // The grid reloads its type list so that phone types changed in the editor show at once.
    TDBGrid1->CaricaTipi();
}

void GesCliC::TipiCollegamento()
{
    float x = 0, y = 0;
    PosizioneEditor(cmdTipColl, x, y);
    SaltaVerifica(true);
    ApriModale([&] {
        MostraTabellaTipi(this, QStringLiteral("TipiCollegati"), QStringLiteral("TIPI COLLEGAMENTO CLIENTI"),
                          QStringLiteral("Tipo"), x, y);
    });
    // The combo is refilled and the current person's type chosen again, which leaves no selection
    // if that type was removed.
    CaricaTipiCollegamento();
    SelezionaTipo(glCollegato.CliTipoCollegamento);
}

// Cleanup runs once, guarded by scaricata(). It drops unsaved contact rows, unloads a search
// window left behind the card, rereads glCliente for the base client because the client search may
// have replaced it, releases the archive and saves the window position.
void GesCliC::closeEvent(QCloseEvent *e)
{
    if (!scaricata()) {
        Scaricata();
        LasciaNuovo();
        if (glRicercaDaScheda)
            ScaricaForm(ChkCliC::Caricata());
        if (ClienteBase > 0) {
            glCliente.CliCodice = ClienteBase;
            LeggiCliente(ClienteBase);
        }
        collegati_.reset();
        if (caricata())
            SalvaPosizioneForm(this);
        glRicercaDaScheda = false;
    }
    SchedaAnagrafica::closeEvent(e);
}
