/*
 * A modal lookup dialog for three kinds of small table (GRUP, AZIO, STAP). The user types into
 * either a code box or a description box, with only one shown at a time, and every change reloads
 * the list with the rows whose chosen column starts with the typed text. setPlTipo must run before
 * Carica, which sizes the boxes from the table's field widths. The choice leaves through globals:
 * a picked row, or the single listed match, sets glCodiceScelto; otherwise the typed code or
 * description does. m_flagLista and m_flagPulsante keep LostFocus from switching boxes while the
 * user works in the list or on the buttons.
 */
#include "products/GesTabX.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "dialogs/ElencoCodici.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The three separator characters sit between the padded columns of each list line. PrendiRiga and
// RisultatoPulsante rely on this length when they cut the code back out.
const QString kSeparatoreTabX = QStringLiteral(" - ");

// The tables each kind may list: the name in glNomeTabella becomes part of the SQL text.
bool TabellaDelTipo(const QString &tipo, const QString &tabella)
{
    // Names are compared without case. An unknown kind accepts no table, so sorgente comes back
    // empty and nothing is listed.
    if (tipo == QLatin1String("GRUP"))
        return tabella.compare(QLatin1String("TabGruppi"), Qt::CaseInsensitive) == 0 ||
               tabella.compare(QLatin1String("TabGruppi2"), Qt::CaseInsensitive) == 0;
    if (tipo == QLatin1String("AZIO"))
        return tabella.compare(QLatin1String("TabAzioni"), Qt::CaseInsensitive) == 0;
    if (tipo == QLatin1String("STAP"))
        return tabella.compare(QLatin1String("tabStatiApp"), Qt::CaseInsensitive) == 0;
    return false;
}

QString SenzaCoda(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Converts a width in twips to pixels through TwipsPerPixelX, dropping the fraction.
void LarghezzaTwips(QLineEdit *casella, int twips)
{
    casella->setFixedWidth(int(twips / TwipsPerPixelX()));
}

} // namespace

// Builds the search row, the list and three buttons. Filters on the buttons and on the list's
// viewport feed m_flagPulsante and m_flagLista. The boxes and the list share one fixed-pitch font,
// so the padded columns of each line line up.
GesTabX::GesTabX(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("GesTabX"));
    setWindowTitle(QStringLiteral("GESTIONE GRUPPI"));
    QFont fisso(QStringLiteral("Courier New"));
    fisso.setStyleHint(QFont::TypeWriter);
    fisso.setFixedPitch(true);

    auto *principale = new QVBoxLayout(this);
    principale->addLayout(CreaRigaRicerca(this, Lcod, CodTab, Ldesc, DescTab));
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    principale->addWidget(Lista, 1);
    auto *pulsanti = new QHBoxLayout;
    const char *testi[3] = {"&CONFERMA", "&X SELEZIONA", "&USCITA"};
    for (int i = 0; i < 3; ++i) {
        cmdRt[size_t(i)] = new QPushButton(QString::fromLatin1(testi[i]), this);
        cmdRt[size_t(i)]->setObjectName(QStringLiteral("cmdRt%1").arg(i));
        pulsanti->addWidget(cmdRt[size_t(i)]);
        cmdRt[size_t(i)]->installEventFilter(this);
    }
    principale->addLayout(pulsanti);
    for (QWidget *w : {static_cast<QWidget *>(CodTab), static_cast<QWidget *>(DescTab), static_cast<QWidget *>(Lista)})
        w->setFont(fisso);
    Lista->viewport()->installEventFilter(this);

    // Tab order: code box, the buttons, the list, the description box.
    setTabOrder(CodTab, cmdRt[0]);
    setTabOrder(cmdRt[0], cmdRt[1]);
    setTabOrder(cmdRt[1], cmdRt[2]);
    setTabOrder(cmdRt[2], Lista);
    setTabOrder(Lista, DescTab);

    addField(CodTab);
    addField(DescTab);
    addControl(Lista);
    for (QPushButton *b : cmdRt)
        addButton(b, true);
    // The minimum size is given in twips and converted on each axis separately.
    setMinimumSize(int(5700 / TwipsPerPixelX()), int(5985 / TwipsPerPixelY()));
}

GesTabX::~GesTabX() = default;

// The kind is trimmed and upper-cased, so " grup" matches GRUP.
void GesTabX::setPlTipo(const QString &tipo) { m_tipo = tipo.trimmed().toUpper(); }

// Returns the code column, the description column and the database for the kind. The result is
// empty when glNomeTabella is not one of the kind's tables. AZIO reads glDbVisite, and GRUP and
// STAP read glDbOperativo; STAP uses the plain Codice and Descrizione columns.
GesTabX::Sorgente GesTabX::sorgente() const
{
    if (!TabellaDelTipo(m_tipo, glNomeTabella))
        return {};
    if (m_tipo == QLatin1String("GRUP"))
        return {QStringLiteral("GrpCodice"), QStringLiteral("GrpDescrizione"), glDbOperativo};
    if (m_tipo == QLatin1String("AZIO"))
        return {QStringLiteral("TbaCodice"), QStringLiteral("TbaDescrizione"), glDbVisite};
    return {QStringLiteral("Codice"), QStringLiteral("Descrizione"), glDbOperativo};
}

// Sets default widths for the kind, then LeggiLarghezzeCampi overrides them from the table, and
// the boxes are limited and sized from the result. A 2-character code box, for example, gets
// 2*120+60 = 300 twips.
void GesTabX::Carica()
{
    FormCaricato(this);
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    if (m_tipo == QLatin1String("GRUP")) {
        glLungCodice = 2;
        glLungDescrizione = 40;
        setWindowTitle(QStringLiteral("GESTIONE GRUPPI  DI  PRODOTTI  ") +
                       (plQualeGruppo.isEmpty() ? QString() : QStringLiteral("(") + plQualeGruppo + QStringLiteral(")")));
    } else if (m_tipo == QLatin1String("AZIO")) {
        glLungCodice = 5;
        glLungDescrizione = 25;
        setWindowTitle(QStringLiteral("GESTIONE DEGLI INTERVENTI SUI CLIENTI"));
    } else if (m_tipo == QLatin1String("STAP")) {
        glLungCodice = 1;
        glLungDescrizione = 20;
        setWindowTitle(QStringLiteral("GESTIONE STATI DEGLI APPUNTAMENTI"));
    }
    LeggiLarghezzeCampi();
    StatoIniziale();
    ImpostaLimiteDigitazione(CodTab, glLungCodice);
    LarghezzaTwips(CodTab, glLungCodice * 120 + 60);
    ImpostaLimiteDigitazione(DescTab, glLungDescrizione);
    LarghezzaTwips(DescTab, glLungDescrizione * 120 + 120);
    CasellaIniziale(Lcod, CodTab, Ldesc, DescTab);
    // StatoIniziale set m_caricamento. Until it is cleared here, Change ignores edits, so the
    // setup does not reload the list.
    m_caricamento = false;
}

void GesTabX::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    // The first visible control in tab order: the code box, else the buttons (the list, still
    // empty, hands the focus on to the description box when the user moves).
    QTimer::singleShot(0, this, [this] {
        // Nothing is done if focus changes are still pending or a visible widget already holds the
        // focus.
        if (focusItemsPending() || (focusWidget() && focusWidget()->isVisible()))
            return;
        for (QWidget *w = CodTab; w; w = w->nextInFocusChain()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
            // The loop stops after one full turn of the chain, so a chain with nothing focusable
            // cannot spin forever.
            if (w->nextInFocusChain() == CodTab)
                return;
        }
    });
}

// Reads the sizes of the table's first two fields into glLungCodice and glLungDescrizione. A DAO
// error, a missing database or an unknown table keeps the defaults set by Carica.
void GesTabX::LeggiLarghezzeCampi()
{
    if (TabellaDelTipo(m_tipo, glNomeTabella)) {
        const DatabasePtr db = m_tipo == QLatin1String("AZIO") ? glDbVisite : glDbOperativo;
        try {
            // A recordset of its own: the shared lookup recordset stays as it is.
            RecordsetPtr rs = db ? db->OpenRecordset(glNomeTabella, dao::dbOpenTable) : RecordsetPtr();
            if (rs) {
                glLungCodice = rs->Fields(0).Size();
                glLungDescrizione = rs->Fields(1).Size();
                rs->Close();
            }
        } catch (const dao::Error &) {
        }
    }
    // The description width is capped at 40 on every path.
    glLungDescrizione = std::min(glLungDescrizione, 40);
}

// Resets the flags and leaves only the exit button showing, with the button captions restored.
void GesTabX::StatoIniziale()
{
    m_caricamento = true;
    m_flagPulsante = false;
    m_flagLista = false;
    glRispostaElencoLungo = 0;
    cmdRt[0]->setText(QStringLiteral("&CONFERMA"));
    cmdRt[2]->setText(QStringLiteral("&USCITA"));
    cmdRt[0]->hide();
    cmdRt[1]->hide();
    cmdRt[2]->show();
}

// The description box being shown means a search by description; otherwise the search is by code.
QLineEdit *GesTabX::casellaVisibile() const { return DescTab->isVisibleTo(this) ? DescTab : CodTab; }

QString GesTabX::testoRicerca(const QLineEdit *casella) const { return casella->text().trimmed(); }

// Rebuilds the list from the rows whose code or description, depending on the box, matches the
// typed text. The first row is selected when any rows are listed.
void GesTabX::CaricaLista(QLineEdit *casella)
{
    const bool perCodice = casella == CodTab;
    const QString testo = testoRicerca(casella);
    const Sorgente s = sorgente();
    Lista->clear();
    if (s.codice.isEmpty())
        return;
    try {
        if (!s.db)
            dao::raise(dao::errObjectInvalid);
        // Typed text only travels as a bound pattern; the table name was checked against the kind.
        glSql = QStringLiteral("SELECT * FROM %1 WHERE %2 LIKE ? ESCAPE '\\'")
                    .arg(glNomeTabella, perCodice ? s.codice : s.descrizione);
        // The typed text goes through ModelloLike and gets a trailing %, so the query matches
        // values that start with it.
        RecordsetPtr rs = s.db->OpenRecordset(glSql, dao::dbOpenSnapshot, {ModelloLike(testo, true) + QLatin1Char('%')});
        LeggiElencoLungo(*rs, [&](dao::Recordset &r) {
            // Padding and then cutting fixes each column to its width. With glLungCodice 2, code
            // "7" becomes "7 ", and a longer value is cut to two characters.
            const QString codice = (r.Fields(s.codice).Value().toString() + QString(30, QLatin1Char(' '))).left(glLungCodice);
            const QString descrizione =
                (r.Fields(s.descrizione).Value().toString() + QString(60, QLatin1Char(' '))).left(glLungDescrizione);
            // The searched column comes first on each line, which is what PrendiRiga expects when
            // it reads the line back.
            Lista->addItem(perCodice ? codice + kSeparatoreTabX + descrizione : descrizione + kSeparatoreTabX + codice);
        });
        rs->Close();
    } catch (const dao::Error &e) {
        // The list is cleared again so that rows read before the error are not left on show.
        Lista->clear();
        MsgBox(QStringLiteral("ERRORE NELLA LETTURA DELL'ELENCO\n") + QString::number(e.Number()) + QStringLiteral(": ") +
                   e.Description(),
               vb::OKOnly + vb::Exclamation, kNomeEseguibile + QStringLiteral(" -ERRORE"));
    }
    if (Lista->count() > 0)
        Lista->setCurrentRow(0);
}

// With no rows, CONFERMA is hidden, and X is offered only for a code search with text typed. With
// exactly one row and text typed, both are shown. Otherwise only X is shown.
void GesTabX::ImpostaPulsanti()
{
    const bool perCodice = casellaVisibile() == CodTab;
    const QString testo = SenzaCoda(casellaVisibile()->text());
    const int righe = Lista->count();
    if (righe == 0) {
        cmdRt[0]->hide();
        cmdRt[1]->setVisible(perCodice && !testo.isEmpty());
    } else if (righe == 1 && !testo.isEmpty()) {
        cmdRt[0]->setText(QStringLiteral("&CONFERMA"));
        cmdRt[0]->show();
        cmdRt[1]->show();
    } else {
        cmdRt[0]->hide();
        cmdRt[1]->show();
    }
}

// A search box taking the focus hides the other box and its label, then reloads the list and the
// buttons. The list taking the focus while empty sends the focus back to the box; otherwise it
// enters list mode and renames the X button.
void GesTabX::GotFocus(QWidget *control, bool skipped)
{
    Q_UNUSED(skipped);
    if (control == CodTab || control == DescTab) {
        auto *casella = static_cast<QLineEdit *>(control);
        m_flagLista = false;
        const bool codice = casella == CodTab;
        (codice ? Ldesc : Lcod)->hide();
        (codice ? DescTab : CodTab)->hide();
        (codice ? Lcod : Ldesc)->show();
        EvidenziaCampo(casella);
        CaricaLista(casella);
        ImpostaPulsanti();
    } else if (control == Lista) {
        if (Lista->count() == 0) {
            casellaVisibile()->setFocus(Qt::OtherFocusReason);
            return;
        }
        m_flagLista = true;
        cmdRt[1]->setText(QStringLiteral("&X RICERCA"));
    }
}

void GesTabX::LostFocus(QWidget *control, bool skipped)
{
    Q_UNUSED(skipped);
    if (control != CodTab && control != DescTab)
        return;
    auto *casella = static_cast<QLineEdit *>(control);
    // A press on the list may reach the window after the focus it moved: the list taking the
    // focus counts as the user working in it.
    if (m_flagPulsante || m_flagLista || focusedControl() == Lista || !casella->text().trimmed().isEmpty())
        return;
    // Only a box left empty, with neither the list nor a button in use, hands over to the other
    // box.
    PassaAllAltraCasella(casella, Lcod, CodTab, Ldesc, DescTab, m_caricamento);
}

void GesTabX::Change(QLineEdit *field)
{
    // Edits are ignored during loading and in a hidden box.
    if (m_caricamento || (field != CodTab && field != DescTab) || !field->isVisibleTo(this))
        return;
    CaricaLista(field);
    ImpostaPulsanti();
}

void GesTabX::KeyPress(QWidget *control, int &keyAscii)
{
    Q_UNUSED(control);
    // Enter is swallowed here, and KeyDown handles it instead. Every other key is upper-cased by
    // MaiuscoloTasto.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    MaiuscoloTasto(keyAscii);
}

void GesTabX::KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    // Return takes the current row in list mode, and acts as Tab in a search box.
    if (keyCode != vbKey::Return)
        return;
    keyCode = 0;
    if (m_flagLista)
        PrendiRiga();
    else
        sendTab();
}

bool GesTabX::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the list enters list mode. A double click takes the row through a queued call,
    // once the list has moved its current item. The filter returns false, so the list still gets
    // every event.
    if (watched == Lista->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_flagLista = true;
        else if (event->type() == QEvent::MouseButtonDblClick)
            QMetaObject::invokeMethod(this, [this] { PrendiRiga(); }, Qt::QueuedConnection);
        return false;
    }
    // Set before the search box loses the focus to the button.
    if (event->type() == QEvent::MouseButtonPress)
        for (QPushButton *b : cmdRt)
            if (watched == b)
                m_flagPulsante = true;
    return FormBase::eventFilter(watched, event);
}

QString GesTabX::rigaScelta() const
{
    QListWidgetItem *riga = Lista->currentItem();
    return riga ? riga->text() : QString();
}

// PrendiRiga does nothing when no row is chosen or the row is blank; otherwise it stores the row's
// code and closes with Accepted.
void GesTabX::PrendiRiga()
{
    const QString riga = rigaScelta();
    if (riga.trimmed().isEmpty())
        return;
    // A code line starts with the code. A description line, for example with glLungDescrizione 20,
    // holds 20 characters of description, then " - ", then the code. mid(22) starts on the
    // separator's last space, which trimmed() removes.
    if (casellaVisibile() == CodTab)
        glCodiceScelto = riga.left(glLungCodice).trimmed();
    else
        glCodiceScelto = riga.mid(glLungDescrizione + 2).trimmed();
    done(QDialog::Accepted);
}

void GesTabX::Click(QAbstractButton *button)
{
    for (int i = 0; i < 3; ++i)
        if (button == cmdRt[size_t(i)])
            Pulsante(i);
}

void GesTabX::Pulsante(int indice)
{
    // Both results are cleared before RisultatoPulsante fills one. X (index 1) moves the focus to
    // the list and leaves the dialog open. CONFERMA and USCITA both close with Accepted, so the
    // caller reads the outcome from the globals.
    m_flagPulsante = true;
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    RisultatoPulsante(indice);
    if (indice == 1)
        Lista->setFocus(Qt::OtherFocusReason);
    else
        done(QDialog::Accepted);
}

void GesTabX::RisultatoPulsante(int indice)
{
    if (indice == 0 && Lista->count() == 1 && !Lista->item(0)->text().trimmed().isEmpty()) {
        // The one line listed is the choice: its code, not the prefix typed to find it.
        Lista->setCurrentRow(0);
        const QString riga = rigaScelta();
        glCodiceScelto = (casellaVisibile() == CodTab ? riga.left(glLungCodice) : riga.mid(glLungDescrizione + 2)).trimmed();
        return;
    }
    // Otherwise the typed text, with trailing spaces cut, becomes the chosen code or description,
    // depending on the visible box.
    if (casellaVisibile() == CodTab)
        glCodiceScelto = SenzaCoda(CodTab->text());
    else
        glDescrizioneScelta = SenzaCoda(DescTab->text());
}

void GesTabX::done(int result)
{
    // The position is saved only when m_salvaPosizione is set and the window is visible.
    if (m_salvaPosizione && isVisible())
        SalvaPosizioneForm(this, QString());
    FormBase::done(result);
}
