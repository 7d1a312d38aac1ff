/*
 * Runs a one-record maintenance window over a table-type recordset opened on the code index. The
 * constructor lays out the code box, the value fields Btxt[1..N], the buttons and the status bar,
 * and Carica opens the table and starts code entry. Leaving the code box runs CodiceLasciato,
 * which shows an existing row (MostraRiga) or starts an insertion (StatoInserimento); Conferma and
 * Elimina then write or delete inside a transaction on glWsOperativo and return through
 * dopoAzione. Across these steps m_campoCorrente is -1 while the code box is current, m_muovi
 * stops the code and field checks while focus goes to the move buttons or the lookup, and glEsito
 * carries the number of the failing field.
 */
#include "products/AggRecord.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ScegliColore.h"
#include "data/SubRecord.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Panel 1's idle text, written back whenever the F4 hint or a field's entry clears it.
const QString kUndiciSpazi = QStringLiteral("           ");

// A button that was not created (ANNULLA when the window has none, the move buttons when they are
// off) is null and is skipped.
void Colora(QPushButton *b, int r, int g, int bl)
{
    if (b)
        b->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(bl));
}
}

AggRecord::AggRecord(const Struttura &struttura, QWidget *parent) : FormBase(parent), m_struttura(struttura)
{
    auto *principale = new QVBoxLayout(this);
    m_righe = new QFormLayout;
    Lcod = new QLabel(QStringLiteral("Codice"), this);
    Cod1 = new QLineEdit(this);
    Cod1->setObjectName(QStringLiteral("Cod1"));
    QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fisso.setBold(true);
    Cod1->setFont(fisso);
    ImpostaLimiteDigitazione(Cod1, struttura.lunghezzaCodice);
    if (struttura.ricerca)
        Cod1->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    LarghezzaDalLimite(Cod1);
    m_righe->addRow(Lcod, Cod1);
    const int n = int(struttura.lunghezzeCampi.size());
    // Slot 0 stays null so that Btxt[i] and Etichette[i] match field numbers 1..n, the numbers
    // glEsito, ControllaCampo and indiceCampo use (0 means "not a field").
    Btxt.assign(size_t(n + 1), nullptr);
    Etichette.assign(size_t(n + 1), nullptr);
    for (int i = 1; i <= n; ++i) {
        // A window that gives fewer labels than field lengths gets empty labels for the rest.
        Etichette[size_t(i)] = new QLabel(i - 1 < int(struttura.etichette.size()) ? struttura.etichette[size_t(i - 1)] : QString(), this);
        Btxt[size_t(i)] = new QLineEdit(this);
        Btxt[size_t(i)]->setObjectName(QStringLiteral("Btxt%1").arg(i));
        ImpostaLimiteDigitazione(Btxt[size_t(i)], struttura.lunghezzeCampi[size_t(i - 1)]);
        LarghezzaDalLimite(Btxt[size_t(i)]);
        m_righe->addRow(Etichette[size_t(i)], Btxt[size_t(i)]);
    }
    // The colour field only shows a caption in a colour, so typing is locked; the event filter
    // catches the click that opens the colour dialog.
    if (QLineEdit *colore = campoColore()) {
        colore->setReadOnly(true);
        QFont grassetto = colore->font();
        grassetto.setBold(true);
        colore->setFont(grassetto);
        colore->installEventFilter(this);
    }
    principale->addLayout(m_righe);

    auto *pulsanti = new QHBoxLayout;
    const char *testi[4] = {"&USCITA", "&CONFERMA", "&ELIMINA", "&ANNULLA"};
    for (int i = 0; i < 4; ++i) {
        // Without ANNULLA, Cmdv[3] stays null, which is why every later use of Cmdv checks for
        // null.
        if (i == 3 && !struttura.annulla)
            continue;
        Cmdv[size_t(i)] = new QPushButton(QString::fromUtf8(testi[i]), this);
        Cmdv[size_t(i)]->setObjectName(QStringLiteral("Cmdv%1").arg(i));
    }
    Colora(Cmdv[1], 200, 216, 200);
    Colora(Cmdv[2], 255, 224, 192);
    Colora(Cmdv[3], 198, 242, 242);
    Colora(Cmdv[0], 239, 186, 198);
    if (struttura.muoviti) {
        Muoviti[0] = new QPushButton(QStringLiteral("&+  >"), this);
        Muoviti[1] = new QPushButton(QStringLiteral("&-  <"), this);
        for (int i = 0; i < 2; ++i) {
            Muoviti[size_t(i)]->setObjectName(QStringLiteral("Muoviti%1").arg(i));
            Colora(Muoviti[size_t(i)], 224, 224, 224);
            Muoviti[size_t(i)]->installEventFilter(this);
        }
    }
    // The buttons are created in the order USCITA, CONFERMA, ELIMINA, ANNULLA, but they are laid
    // out and registered with USCITA last.
    for (int i : {1, 2, 3, 0})
        if (Cmdv[size_t(i)])
            pulsanti->addWidget(Cmdv[size_t(i)]);
    for (QPushButton *b : Muoviti)
        if (b)
            pulsanti->addWidget(b);
    principale->addLayout(pulsanti);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    // Pannello[0] is never created; only panels 1 and 2 exist.
    Pannello[1] = new QLabel(kUndiciSpazi, StatusBar1);
    Pannello[2] = new QLabel(QString(), StatusBar1);
    StatusBar1->addWidget(Pannello[1], 1);
    StatusBar1->addWidget(Pannello[2], 1);
    principale->addWidget(StatusBar1);

    addField(Cod1);
    for (int i = 1; i <= n; ++i)
        addField(Btxt[size_t(i)]);
    for (QPushButton *b : {Cmdv[1], Cmdv[2], Cmdv[3], Cmdv[0]})
        if (b)
            addButton(b, true);
    for (QPushButton *b : Muoviti)
        if (b)
            addButton(b);
    // Wide enough for the captions of the three states.
    resize(std::max(sizeHint().width(), int(6500 / TwipsPerPixelX())), sizeHint().height());
}

// done() already closes the recordset and resets it, so this only acts when the window is
// destroyed without done(); the DAO errors are swallowed so that the destructor cannot throw.
AggRecord::~AggRecord()
{
    if (m_rs) {
        try {
            m_rs->Close();
        } catch (const dao::Error &) {
        }
    }
}

QLabel *AggRecord::pannelloConteggio() const
{
    return m_struttura.avvisoRicerca ? Pannello[2] : Pannello[1];
}

QString AggRecord::titolo(const char *suffisso) const
{
    return kNomeEseguibile + QString::fromUtf8(suffisso);
}

QLineEdit *AggRecord::campoColore() const
{
    // The colour field is the last value field, and only when a caption is set and at least one
    // field exists (Btxt holds its null slot 0 plus N fields).
    return m_struttura.testoColore.isEmpty() || Btxt.size() < 2 ? nullptr : Btxt.back();
}

void AggRecord::MostraColore(qint32 colore)
{
    QLineEdit *campo = campoColore();
    if (!campo)
        return;
    // The colour is kept for coloreCampo; the text is always the fixed caption, and only its
    // palette colour changes.
    m_colore = colore;
    campo->setText(m_struttura.testoColore);
    QPalette p = campo->palette();
    p.setColor(QPalette::Text, ColoreDaRgb(colore));
    campo->setPalette(p);
}

void AggRecord::AggiungiRiga(QWidget *dopo, const QString &etichetta, QWidget *controllo)
{
    int riga = -1;
    QFormLayout::ItemRole ruolo;
    // If `dopo` is not in the rows, riga stays -1 and the new row goes in at the top (row 0).
    m_righe->getWidgetPosition(dopo, &riga, &ruolo);
    m_righe->insertRow(riga + 1, new QLabel(etichetta, this), controllo);
    QWidget::setTabOrder(dopo, controllo);
}

void AggRecord::Carica()
{
    FormCaricato(this);
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    // Prepara runs before the table is opened. If the table does not open, Carica stops here and
    // the deferred step in showEvent closes the window with Rejected.
    Prepara();
    ApriTabella();
    if (!m_aperta)
        return;
    setSkipFlag(false);
    m_muovi = false;
    glEsito = 0;
    m_campoCorrente = -1;
    setWindowTitle(DidascaliaCodice());
    for (int i = 1; i <= 3; ++i)
        if (Cmdv[size_t(i)])
            Cmdv[size_t(i)]->hide();
    if (QLineEdit *colore = campoColore())
        colore->clear();
    PulisciScheda();
}

void AggRecord::ApriTabella()
{
    for (;;) {
        try {
            const DatabasePtr db = Archivio();
            // A missing database is raised as errObjectInvalid, so it goes through the same
            // Retry/Cancel box as a failed open.
            m_rs = db ? db->OpenRecordset(NomeTabella()) : (dao::raise(dao::errObjectInvalid), RecordsetPtr());
            m_rs->SetIndex(kPrimaria);
            m_aperta = true;
            return;
        } catch (const dao::Error &e) {
            m_aperta = false;
            m_rs.reset();
            glRisposta = ErroreApertura(e);
            // Any answer but Retry leaves m_aperta false and m_rs empty.
            if (glRisposta != vb::Retry)
                return;
        }
    }
}

void AggRecord::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    // Deferred until the show is finished, so that the close or the focus change does not happen
    // while the window is still being shown.
    QTimer::singleShot(0, this, [this] {
        if (!m_aperta) {
            done(QDialog::Rejected);
            return;
        }
        if (Cod1->isEnabled() && !focusItemsPending() && focusWidget() != Cod1)
            Cod1->setFocus(Qt::OtherFocusReason);
        // std::exchange makes the handed-in code apply only on the first show; glCodiceScelto is
        // cleared so that a later window does not take it again.
        if (std::exchange(m_attivata, true) || !m_struttura.apreSuCodiceScelto || glCodiceScelto.isEmpty())
            return;
        // The code box must have been entered and left as the user would: that needs the window
        // active, which the window manager may grant only after the show.
        m_codiceDaAprire = glCodiceScelto;
        glCodiceScelto.clear();
        if (isActiveWindow())
            ApriSuCodice();
        else
            activateWindow();
    });
}

void AggRecord::changeEvent(QEvent *event)
{
    FormBase::changeEvent(event);
    // Covers the case where activation arrives after the show; the call is queued so that it runs
    // after the activation is handled.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_codiceDaAprire.isEmpty())
        QMetaObject::invokeMethod(this, [this] { ApriSuCodice(); }, Qt::QueuedConnection);
}

void AggRecord::ApriSuCodice()
{
    // m_codiceDaAprire is emptied on first use, so the show path and the activation path together
    // still open the code only once.
    if (m_codiceDaAprire.isEmpty() || !Cod1->isEnabled())
        return;
    // Leaving the code box shows the row of the code handed in, or starts its insertion.
    Cod1->setText(std::exchange(m_codiceDaAprire, QString()));
    if (focusWidget() != Cod1)
        Cod1->setFocus(Qt::OtherFocusReason);
    // The Tab takes focus out of the code box, and LostFocus then runs CodiceLasciato on the code.
    sendTab();
}

void AggRecord::done(int result)
{
    // The position is saved only while the window is visible.
    if (isVisible() && m_struttura.salvaPosizione)
        SalvaPosizioneForm(this, QString());
    if (m_rs) {
        try {
            m_rs->Close();
        } catch (const dao::Error &) {
        }
        m_rs.reset();
    }
    m_aperta = false;
    FormBase::done(result);
}

void AggRecord::PulisciScheda()
{
    for (size_t i = 1; i < Btxt.size(); ++i)
        Btxt[i]->setText(LimiteDigitazione(Btxt[i]) == 2 ? QStringLiteral("  ") : QStringLiteral(" "));
}

void AggRecord::ControllaCampo(int Indice)
{
    Q_UNUSED(Indice);
    // The default check accepts every field.
    glEsito = 0;
}

int AggRecord::indiceCampo(const QWidget *w) const
{
    for (size_t i = 1; i < Btxt.size(); ++i)
        if (Btxt[i] == w)
            return int(i);
    // 0 for the code box, the buttons and the window's own added controls.
    return 0;
}

void AggRecord::mostraMuoviti(bool visibili)
{
    for (QPushButton *b : Muoviti)
        if (b)
            b->setVisible(visibili);
}

// ---------------------------------------------------------------------------------------------
// Focus

void AggRecord::GotFocus(QWidget *control, bool skipped)
{
    // Entering the code box puts the window back into code-entry state: no field is current, only
    // the move buttons show, and the record count is read again. If reading the count fails, the
    // previous count stays.
    if (control == Cod1) {
        m_campoCorrente = -1;
        m_muovi = false;
        setSkipFlag(false);
        setWindowTitle(DidascaliaCodice());
        for (int i = 1; i <= 3; ++i)
            if (Cmdv[size_t(i)])
                Cmdv[size_t(i)]->hide();
        mostraMuoviti(true);
        try {
            m_conteggio = m_rs ? m_rs->RecordCount() : 0;
        } catch (const dao::Error &) {
        }
        // With both options on, panel 1 shows the F4 hint and the count goes to panel 2. With
        // avvisoRicerca off, pannelloConteggio puts the count in panel 1.
        if (m_struttura.ricerca && m_struttura.avvisoRicerca)
            Pannello[1]->setText(QStringLiteral(" F4=Ricerca"));
        pannelloConteggio()->setText(QStringLiteral(" Record totali=") + QString::number(m_conteggio));
        EvidenziaCampo(Cod1);
        return;
    }
    if (control == Muoviti[0] || control == Muoviti[1]) {
        m_muovi = true;
        return;
    }
    const int i = indiceCampo(control);
    // A focus change made with the skip flag set, or onto a control that is not a value field,
    // changes no state.
    if (i == 0 || skipped)
        return;
    m_muovi = false;
    glEsito = 0;
    m_campoCorrente = i;
    // The colour field becomes the current field, but the move buttons and panel 1 are left as
    // they were and the field is not highlighted.
    if (Btxt[size_t(i)] == campoColore())
        return;
    mostraMuoviti(false);
    Pannello[1]->setText(kUndiciSpazi);
    EvidenziaCampo(Btxt[size_t(i)]);
}

void AggRecord::LostFocus(QWidget *control, bool skipped)
{
    if (control == Muoviti[0] || control == Muoviti[1]) {
        m_muovi = false;
        return;
    }
    if (control == Cod1) {
        // Moving to a move button, or a skipped focus change, leaves the code unchecked; otherwise
        // leaving the box decides between showing a row and inserting.
        if (skipped || m_muovi)
            return;
        CodiceLasciato();
        return;
    }
    const int i = indiceCampo(control);
    if (i == 0 || skipped)
        return;
    // No check is made while moving between records, or while an earlier error is still pending in
    // glEsito.
    if (m_muovi || glEsito >= 1)
        return;
    ControllaCampo(i);
    if (glEsito > 0) {
        setSkipFlag(true);
        MostraErrore();
        setSkipFlag(false);
        const int torna = glEsito;
        if (torna >= 1 && torna < int(Btxt.size())) {
            // Focus goes back to the failing field with the skip flag set, so that the focus
            // change does not start another check.
            setSkipFlag(true);
            Btxt[size_t(torna)]->setFocus(Qt::OtherFocusReason);
        }
    }
}

void AggRecord::CodiceLasciato()
{
    glEsito = 0;
    Pannello[1]->setText(kUndiciSpazi);
    pannelloConteggio()->setText(QStringLiteral(" Record totali=") + QString::number(m_conteggio));
    mostraMuoviti(false);
    m_codice = Cod1->text().trimmed();
    if (m_codice.isEmpty()) {
        glRisposta = MsgBox(MessaggioCodiceVuoto(), vb::OKOnly, titolo(" -CODICE"));
        setSkipFlag(true);
        Cod1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!m_rs)
        return;
    const Qt::CaseSensitivity maiuscole = m_struttura.cercaPerPrefisso ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Seeks the first code at or after the typed one and tests whether it begins with the typed
    // text. Example: typed "AB", stored "ABC" gives "AB" == "AB", a match; stored "A" is padded to
    // "A " and does not match "AB".
    auto rigaCheInizia = [this, maiuscole] {
        m_rs->Seek(QStringLiteral(">="), m_codice);
        if (m_rs->NoMatch())
            return false;
        const QString stored = m_rs->Fields(m_struttura.colonnaCodice).Value().toString().leftJustified(m_codice.size(), QLatin1Char(' '));
        return stored.left(m_codice.size()).compare(m_codice, maiuscole) == 0;
    };
    // Prefix mode compares with case and shows the first row that begins with the text, even when
    // an exact code exists further on.
    if (m_struttura.cercaPerPrefisso) {
        if (rigaCheInizia()) {
            MostraRiga();
            return;
        }
    } else {
        // The exact code first, so that a new code that begins an existing one can still be added.
        m_rs->Seek(QStringLiteral("="), m_codice);
        if (!m_rs->NoMatch()) {
            MostraRiga();
            return;
        }
    }
    const QString domanda = DomandaNuovoCodice();
    // A window that asks no question shows a row that begins with the code if there is one, and
    // only otherwise inserts. Example: with "ABC" stored and no exact "AB", typing "AB" shows
    // "ABC".
    if (domanda.isEmpty()) {
        if (rigaCheInizia())
            MostraRiga();
        else
            StatoInserimento();
        return;
    }
    glRisposta = MsgBox(domanda, vb::YesNo + vb::Question + vb::DefaultButton2, titolo(" -INSERIMENTO"));
    if (glRisposta == vb::Yes) {
        StatoInserimento();
        return;
    }
    // The user declined: a row that begins with the code is shown; if none exists, focus returns
    // to the code box.
    if (rigaCheInizia()) {
        MostraRiga();
        return;
    }
    setSkipFlag(true);
    Cod1->setFocus(Qt::OtherFocusReason);
}

void AggRecord::StatoInserimento()
{
    InizioInserimento();
    // A table of codes alone has no fields to fill, so the new code is written at once.
    if (Btxt.size() <= 1) {
        Conferma();
        return;
    }
    MostraColore(ColoreNuovoCodice(m_codice));
    if (Cmdv[1])
        Cmdv[1]->show();
    if (Cmdv[2])
        Cmdv[2]->hide();
    if (Cmdv[3])
        Cmdv[3]->show();
    setWindowTitle(DidascaliaInserimento());
    // The code is locked for the whole insertion; TornaACodice enables it again.
    Cod1->setEnabled(false);
    if (Btxt.size() > 1)
        Btxt[1]->setText(QString());
}

void AggRecord::MostraRiga()
{
    PulisciScheda();
    // The code box takes the stored code as it is in the row, which may differ in case from the
    // typed text.
    Cod1->setText(m_rs->Fields(m_struttura.colonnaCodice).Value().toString());
    MostraCampi(*m_rs);
    for (int i = 1; i <= 3; ++i)
        if (Cmdv[size_t(i)])
            Cmdv[size_t(i)]->show();
    setWindowTitle(DidascaliaVariazione());
    Cod1->setEnabled(false);
}

void AggRecord::TornaACodice()
{
    Cod1->setEnabled(true);
    PulisciScheda();
    Cod1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Keys

void AggRecord::KeyPress(QWidget *control, int &keyAscii)
{
    // Enter is swallowed here; KeyDown decides what it does.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    MaiuscoloTasto(keyAscii);
    // Only a key typed into the field itself fills it (the window's own lists take keys too).
    if (m_campoCorrente >= 1 && m_campoCorrente < int(Btxt.size()) && control == Btxt[size_t(m_campoCorrente)]) {
        QLineEdit *f = Btxt[size_t(m_campoCorrente)];
        // Example: with a limit of 5 and 4 visible characters in the field, a Tab is sent to move
        // on.
        if (CaratteriVisti(f->text()) == LimiteDigitazione(f) - 1)
            sendTab();
    }
}

void AggRecord::KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode == vbKey::F4 && m_struttura.ricerca) {
        // m_muovi keeps the focus change to the lookup window from running CodiceLasciato.
        // RicercaCampo itself does nothing outside the code box.
        m_muovi = true;
        RicercaCampo();
        keyCode = 0;
        return;
    }
    const int ultimo = int(Btxt.size()) - 1;
    QWidget *fuoco = focusedControl();
    if (fuoco != Cod1 && indiceCampo(fuoco) == 0) {
        // The window's own lists keep their arrows; Enter moves on.
        if (keyCode == vbKey::Return) {
            sendTab();
            keyCode = 0;
        }
        return;
    }
    if (keyCode == vbKey::Return && fuoco == campoColore()) {
        ScegliColoreCampo();
        keyCode = 0;
        return;
    }
    if (keyCode == vbKey::Return) {
        // Enter in the code box sends a Tab, which runs the code check. Enter on the last field
        // sends a Tab only when the window asks for it; otherwise Enter acts as Down.
        if (m_campoCorrente < 1 || (m_campoCorrente == ultimo && InvioSuUltimoPassaOltre())) {
            sendTab();
            keyCode = 0;
            return;
        }
        keyCode = vbKey::Down;
    }
    if ((keyCode == vbKey::Up || keyCode == vbKey::Down) && m_campoCorrente >= 1) {
        int indice = m_campoCorrente;
        if (keyCode == vbKey::Up)
            IndiceCampoPrecedente(Btxt, indice, ultimo, true);
        else
            IndiceCampoSuccessivo(Btxt, indice, ultimo, true);
        // glEsito is cleared so that LostFocus checks the field being left; an indice of 0 means
        // there is no field to move to.
        glEsito = 0;
        if (indice > 0)
            Btxt[size_t(indice)]->setFocus(Qt::OtherFocusReason);
        keyCode = 0;
    }
}

void AggRecord::DblClick(QLineEdit *field)
{
    if (field == Cod1 && m_struttura.ricerca)
        RicercaCampo();
}

void AggRecord::RicercaCampo()
{
    // Only from the code box; m_campoCorrente is -1 only there.
    if (m_campoCorrente != -1)
        return;
    m_muovi = true;
    // The lookup starts from the typed text. A blank choice leaves the code box as it was.
    glCodiceScelto = Cod1->text().trimmed();
    glDescrizioneScelta.clear();
    Ricerca();
    m_muovi = false;
    if (!glCodiceScelto.trimmed().isEmpty())
        Cod1->setText(glCodiceScelto);
    DopoRicerca();
}

// ---------------------------------------------------------------------------------------------
// Buttons

bool AggRecord::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == campoColore() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, [this] { ScegliColoreCampo(); }, Qt::QueuedConnection);
    // The press is seen before the button takes focus, so m_muovi is already set when the code
    // box's LostFocus runs and CodiceLasciato is skipped.
    if ((watched == Muoviti[0] || watched == Muoviti[1]) && event->type() == QEvent::MouseButtonPress)
        m_muovi = true;
    return FormBase::eventFilter(watched, event);
}

void AggRecord::Click(QAbstractButton *button)
{
    if (button == Cmdv[0]) {
        // The skip flag keeps the focus loss on closing from checking the current field.
        setSkipFlag(true);
        done(QDialog::Rejected);
    } else if (button == Cmdv[1]) {
        Conferma();
    } else if (button == Cmdv[2]) {
        Elimina();
    } else if (button == Cmdv[3]) {
        Annulla();
    } else if (button == Muoviti[0]) {
        Muovi(0);
    } else if (button == Muoviti[1]) {
        Muovi(1);
    }
}

void AggRecord::ScegliColoreCampo()
{
    if (!campoColore() || Cod1->text().trimmed().isEmpty() || !ColoreDisponibile())
        return;
    QWidget *proprietario = this;
    QString scelto;
    try {
        scelto = ScegliColore(proprietario).trimmed();
    } catch (const dao::Error &e) {
        MsgBox(e.Description(), vb::Exclamation, titolo(" -ERRORE"));
        return;
    }
    if (!scelto.isEmpty())
        MostraColore(qint32(scelto.toLongLong()));
}

void AggRecord::Muovi(int Indice)
{
    m_muovi = true;
    if (!m_rs)
        return;
    try {
        // Index 0 seeks the next code after the code box text, index 1 the previous one; when
        // nothing lies in that direction, the current row stays on screen. DAO errors are ignored.
        m_rs->Seek(Indice == 0 ? QStringLiteral(">") : QStringLiteral("<"), Cod1->text());
        if (!m_rs->NoMatch())
            MostraRiga();
    } catch (const dao::Error &) {
    }
}

void AggRecord::Conferma()
{
    if (!m_rs)
        return;
    // Every field is checked, also when the button was pressed with the mouse.
    for (int i = 1; i < int(Btxt.size()); ++i) {
        ControllaCampo(i);
        if (glEsito > 0) {
            setSkipFlag(true);
            MostraErrore();
            setSkipFlag(false);
            const int torna = glEsito;
            // glEsito is cleared after reading it, so that the focus change that follows can check
            // fields again.
            glEsito = 0;
            if (torna >= 1 && torna < int(Btxt.size())) {
                setSkipFlag(true);
                Btxt[size_t(torna)]->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
    }
    const QString codice = Cod1->text().trimmed();
    dao::Workspace &ws = *glWsOperativo;
    bool inTransazione = false;
    try {
        ws.BeginTrans();
        inTransazione = true;
        m_rs->Seek(QStringLiteral("="), codice);
        // The exact-code seek decides between adding and editing; the code column is written only
        // on a new row.
        if (m_rs->NoMatch()) {
            m_rs->AddNew();
            m_rs->Fields(m_struttura.colonnaCodice) = codice;
            NuovaRiga(*m_rs);
        } else {
            m_rs->Edit();
        }
        ScriviCampi(*m_rs);
        m_rs->Update();
        ScriviAltreRighe(codice);
        ws.CommitTrans();
    } catch (const dao::Error &e) {
        // An edit or add still pending is cancelled before the rollback, so the recordset does not
        // keep a half-written row.
        if (m_rs->EditMode() != dao::dbEditNone) {
            try {
                m_rs->CancelUpdate();
            } catch (const dao::Error &) {
            }
        }
        if (inTransazione) {
            try {
                ws.Rollback();
            } catch (const dao::Error &) {
            }
        }
        ErroreScrittura(codice, e);
        return;
    }
    DopoConferma();
    dopoAzione();
}

void AggRecord::ErroreScrittura(const QString &codice, const dao::Error &e)
{
    glMessaggio = QStringLiteral("NON REGISTRO ") + codice + QLatin1Char('\n') + QString::number(e.Number()) +
                  QStringLiteral(": ") + e.Description();
    glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, titolo(" -ERRORE"));
}

void AggRecord::dopoAzione()
{
    // Either the window closes as Accepted, or code entry starts again with blank fields.
    if (m_struttura.chiudeDopoAzione)
        done(QDialog::Accepted);
    else
        TornaACodice();
}

void AggRecord::Elimina()
{
    glMessaggio = DomandaCancellazione();
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2, titolo(" -ELIMINAZIONE"));
    if (glRisposta != vb::Yes)
        return;
    if (!ConfermaEliminazione())
        return;
    const QString codice = Cod1->text();
    if (m_rs) {
        // The row and what goes with it leave together, or neither does.
        dao::Workspace &ws = *glWsOperativo;
        bool inTransazione = false;
        try {
            ws.BeginTrans();
            inTransazione = true;
            m_rs->Seek(QStringLiteral("="), codice.trimmed());
            if (!m_rs->NoMatch()) {
                // A nonzero result from CancellaRecord is raised as a DAO error so that it reaches
                // the rollback. catch(...) rolls back on any exception, including one from
                // EliminaCollegati.
                if (CancellaRecord(m_rs) != 0)
                    dao::raise(dao::errReserved);
                EliminaCollegati(codice.trimmed());
            }
            // A code that is no longer in the table commits an empty transaction and shows no
            // message.
            ws.CommitTrans();
        } catch (...) {
            if (inTransazione) {
                try {
                    ws.Rollback();
                } catch (const dao::Error &) {
                }
            }
            MsgBox(QStringLiteral("NON CANCELLO ") + codice, vb::OKOnly);
        }
    }
    // Whether or not the deletion succeeded, the code box is blanked and the window continues
    // through dopoAzione.
    Cod1->setText(QStringLiteral(" "));
    dopoAzione();
}

// By default the table is in glDbOperativo; a window may name another database.
DatabasePtr AggRecord::Archivio() const { return glDbOperativo; }

void AggRecord::Annulla()
{
    Cod1->setText(QStringLiteral(" "));
    TornaACodice();
}
