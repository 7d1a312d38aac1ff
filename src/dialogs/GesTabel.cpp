/*
 * Edits a code table whose first two columns are Codice and Descrizione, using two panels in one
 * modal window. In Picture1, each change in the code or description box reruns a range query into
 * Lista, and ImpostaPulsanti picks the visible buttons and sets m_modoPannello; picking a row
 * returns its code in glCodiceScelto. In Picture2 one row is edited: CONFERMA writes or adds it,
 * ELIMINA deletes it after a question, and both return to the list. The shared table is opened
 * through ApriTabellaComune, with its state in glStatoTabellaComune. Carica must run before the
 * window is shown, and done closes the table unless loading failed.
 */
#include "dialogs/GesTabel.h"

#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/TabellaComune.h"
#include "dialogs/ElencoCodici.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "schema/Schema.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxCodice = 10;
constexpr int kMaxDescrizione = 40;
const QString kSeparatore = QStringLiteral(" - ");
const QString kSeleziona = QStringLiteral("&X SELEZIONA");
const QString kRicerca = QStringLiteral("&X RICERCA");
const QString kGestisci = QStringLiteral("&GESTISCI");
const QString kInserisci = QStringLiteral("&INSERISCI");
const QString kConferma = QStringLiteral("&CONFERMA");

// Brings each field to a fixed width so that, in the fixed-pitch list, the second column starts at
// the same place on every line; PrendiRiga and PulsanteLista cut lines by these widths.
QString Colonna(const QVariant &valore, int larghezza)
{
    return AllaLarghezza(valore.toString(), larghezza);
}

void LarghezzaCaratteri(QLineEdit *casella, int caratteri)
{
    // One character more than the limit, measured on 'W': a 10-character code gets the width of 11
    // W's.
    casella->setFixedWidth(casella->fontMetrics().horizontalAdvance(QLatin1Char('W')) * (caratteri + 1));
}

void ErroreScrittura(const dao::Error &e)
{
    MsgBox(e.Description() + QStringLiteral("\nErrore in scrittura: operazione impossibile"), vb::Critical);
}

} // namespace

GesTabel::GesTabel(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("GesTabel"));
    setWindowTitle(QStringLiteral("GESTIONE XXX"));
    setStyleSheet(QStringLiteral("GesTabel{background:#ffe0c0;}"));
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto *principale = new QVBoxLayout(this);
    Picture1 = new QWidget(this);
    auto *lista = new QVBoxLayout(Picture1);
    lista->addLayout(CreaRigaRicerca(Picture1, Lcod, CodTab, Ldesc, DescTab));
    Lista = new QListWidget(Picture1);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setFont(fisso);
    Lista->viewport()->installEventFilter(this);
    lista->addWidget(Lista);
    auto *pulsanti = new QHBoxLayout;
    cmdRt[0] = new QPushButton(kConferma, Picture1);
    cmdRt[1] = new QPushButton(kSeleziona, Picture1);
    cmdRt[2] = new QPushButton(QStringLiteral("&USCITA"), Picture1);
    for (auto *b : cmdRt)
        pulsanti->addWidget(b);
    lista->addLayout(pulsanti);
    principale->addWidget(Picture1);

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAttribute(Qt::WA_StyledBackground);
    Picture2->setStyleSheet(QStringLiteral("#Picture2{background:#c0ffc0;}"));
    auto *modifica = new QVBoxLayout(Picture2);
    auto *campi = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Codice"), Picture2);
    Cod2 = new QLineEdit(Picture2);
    Cod2->setObjectName(QStringLiteral("Cod2"));
    // The code of the row being edited is the key the panel saves under: it is shown, not typed.
    Cod2->setReadOnly(true);
    Cod2->setFocusPolicy(Qt::NoFocus);
    Label2 = new QLabel(QStringLiteral("Descrizione"), Picture2);
    Des2 = new QLineEdit(Picture2);
    Des2->setObjectName(QStringLiteral("Des2"));
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Cod2),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(Des2)})
        campi->addWidget(w);
    campi->addStretch();
    modifica->addLayout(campi);
    auto *pulsantiModifica = new QHBoxLayout;
    CmdT[0] = new QPushButton(kConferma, Picture2);
    CmdT[1] = new QPushButton(QStringLiteral("&USCITA"), Picture2);
    CmdT[2] = new QPushButton(QStringLiteral("&ELIMINA"), Picture2);
    for (auto *b : CmdT)
        pulsantiModifica->addWidget(b);
    modifica->addLayout(pulsantiModifica);
    principale->addWidget(Picture2);
    for (QLineEdit *e : {CodTab, DescTab, Cod2, Des2})
        e->setFont(fisso);

    addField(CodTab);
    addField(DescTab);
    addControl(Lista);
    addButton(cmdRt[0]);
    addButton(cmdRt[1]);
    addButton(cmdRt[2], true);
    addField(Des2);
    addButton(CmdT[0]);
    addButton(CmdT[1], true);
    addButton(CmdT[2]);
}

GesTabel::~GesTabel() = default;

void GesTabel::Esegui(QWidget *owner)
{
    // The window lives on the stack for one run, so each call builds and loads a fresh one.
    GesTabel finestra(owner);
    finestra.Carica();
    EseguiModale(&finestra, owner);
}

void GesTabel::EseguiSeAperta(QWidget *owner)
{
    GesTabel finestra(owner);
    finestra.Carica();
    // Skips the modal run when Carica could not open the table. Esegui shows the window even then,
    // with the search boxes hidden.
    if (glStatoTabellaComune < statoTabella::FinestraFallita)
        EseguiModale(&finestra, owner);
}

bool GesTabel::TabellaDiCodici(const QString &nome)
{
    const TableSpec *t = Schema::tabella(nome, DbKind::Operativo);
    // Only a table the schema lists with Codice then Descrizione as its first two columns
    // qualifies, compared case-insensitively. An unknown name gives null and so false.
    return t && t->colonne.size() >= 2 &&
           t->colonne[0].nome.compare(QLatin1String("Codice"), Qt::CaseInsensitive) == 0 &&
           t->colonne[1].nome.compare(QLatin1String("Descrizione"), Qt::CaseInsensitive) == 0;
}

void GesTabel::Carica()
{
    FormCaricato(this);
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    // mid(3) drops the first three characters of the table name from the title.
    setWindowTitle(QStringLiteral("GESTIONE ") + glNomeTabella.mid(3));

    m_caricamento = true;
    m_flagLista = false;
    m_flagPulsante = false;
    m_modoPannello = 0;
    // Reset so that the long-list question is asked again at this window's first long search.
    glRispostaElencoLungo = 0;
    cmdRt[0]->setText(kConferma);
    cmdRt[1]->setText(kSeleziona);
    cmdRt[2]->setText(QStringLiteral("&USCITA"));
    cmdRt[0]->hide();
    cmdRt[1]->hide();
    cmdRt[2]->show();
    Picture1->show();
    Picture2->hide();
    Lista->clear();

    // The table name becomes part of the list's SQL: only the program's code tables are opened.
    if (TabellaDiCodici(glNomeTabella)) {
        ApriTabellaComune(statoTabella::Tabella);
    } else {
        glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA ") + glNomeTabella +
                      QStringLiteral("\nTABELLA DI CODICI INESISTENTE");
        MsgBox(glMessaggio, vb::OKOnly | vb::Exclamation, QStringLiteral("ERRORE APERTURA TABELLA"));
        glStatoTabellaComune = statoTabella::Chiusa;
    }
    // A failure leaves FinestraFallita, which EseguiSeAperta and done test; done then does not
    // close the table.
    if (glStatoTabellaComune != statoTabella::Tabella || !glRsTabellaComune) {
        glStatoTabellaComune = statoTabella::FinestraFallita;
        Lcod->hide();
        CodTab->hide();
        Ldesc->hide();
        DescTab->hide();
        m_caricamento = false;
        return;
    }

    // Sizes come from the first two fields of the open table. DescTab's typing limit uses the full
    // description size, while the widths and the other limits are capped at 10 and 40 characters.
    int lungCodice = glRsTabellaComune->Fields(0).Size();
    int lungDescrizione = glRsTabellaComune->Fields(1).Size();
    ImpostaLimiteDigitazione(DescTab, lungDescrizione);
    glLungCodice = std::min(lungCodice, kMaxCodice);
    glLungDescrizione = std::min(lungDescrizione, kMaxDescrizione);
    LarghezzaCaratteri(CodTab, glLungCodice);
    LarghezzaCaratteri(Cod2, glLungCodice);
    LarghezzaCaratteri(DescTab, glLungDescrizione);
    LarghezzaCaratteri(Des2, glLungDescrizione);
    ImpostaLimiteDigitazione(CodTab, glLungCodice);
    ImpostaLimiteDigitazione(Cod2, glLungCodice);
    ImpostaLimiteDigitazione(Des2, glLungDescrizione);

    QLineEdit *casella = CasellaIniziale(Lcod, CodTab, Ldesc, DescTab);
    // Cleared only after CasellaIniziale has set the box text, so that setting it ran no search.
    // The focus then builds the first list through GotFocus.
    m_caricamento = false;
    casella->setFocus(Qt::OtherFocusReason);
}

// The box in use is DescTab while it is shown inside Picture1, otherwise CodTab. tipoRicerca maps
// this to 1 for code and 2 for description.
QLineEdit *GesTabel::casellaVisibile() const { return DescTab->isVisibleTo(Picture1) ? DescTab : CodTab; }

int GesTabel::tipoRicerca() const { return casellaVisibile() == DescTab ? 2 : 1; }

void GesTabel::CaricaLista(const QString &testo, int tipo)
{
    // The upper bound is the text plus "zzz": "AB" gives BETWEEN 'AB' AND 'ABzzz'. A blank text
    // gives just "zzz" as the upper bound.
    const QString superiore = testo.trimmed().isEmpty() ? QString() : testo;
    // The bounds travel as parameters; the table name was checked at load.
    glSql = QStringLiteral("SELECT * FROM %1 WHERE %2 BETWEEN ? AND ?")
                .arg(glNomeTabella, tipo == 1 ? QStringLiteral("Codice") : QStringLiteral("Descrizione"));
    ApriTabellaComune(statoTabella::Query, {testo, superiore + QStringLiteral("zzz")});
    // If the query could not open, the previous list stays as it was.
    if (glStatoTabellaComune != statoTabella::Query || !glRsTabellaComune)
        return;
    Lista->clear();
    try {
        // Each row becomes "code - description" for a code search and "description - code" for a
        // description search. PrendiRiga relies on this order to cut the code back out.
        LeggiElencoLungo(*glRsTabellaComune, [this, tipo](dao::Recordset &rs) {
            const QString codice = Colonna(rs.Fields(0).Value(), glLungCodice);
            const QString descrizione = Colonna(rs.Fields(1).Value(), glLungDescrizione);
            Lista->addItem(tipo == 1 ? codice + kSeparatore + descrizione : descrizione + kSeparatore + codice);
        });
    } catch (const dao::Error &e) {
        // A read error ends the filling but keeps the rows already added; the table is still
        // closed below.
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Exclamation);
    }
    if (Lista->count() > 0)
        Lista->setCurrentRow(0);
    ChiudiTabellaComune();
}

// With no rows and a typed code, INSERISCI is offered (panel mode 2). With exactly one row and
// typed text, CONFERMA and GESTISCI are offered (mode 1, which shows ELIMINA). Otherwise only X
// SELEZIONA shows, and m_modoPannello keeps its earlier value.
void GesTabel::ImpostaPulsanti()
{
    const QString testo = casellaVisibile()->text().trimmed();
    const int righe = Lista->count();
    if (righe == 0) {
        cmdRt[0]->hide();
        if (tipoRicerca() == 1 && !testo.isEmpty()) {
            cmdRt[1]->setText(kInserisci);
            cmdRt[1]->show();
            m_modoPannello = 2;
        } else {
            cmdRt[1]->hide();
        }
    } else if (righe == 1 && !testo.isEmpty()) {
        cmdRt[0]->setText(kConferma);
        cmdRt[0]->show();
        cmdRt[1]->setText(kGestisci);
        cmdRt[1]->show();
        m_modoPannello = 1;
    } else {
        cmdRt[0]->hide();
        cmdRt[1]->setText(kSeleziona);
        cmdRt[1]->show();
    }
}

void GesTabel::GotFocus(QWidget *control, bool skipped)
{
    if (control == CodTab || control == DescTab) {
        auto *casella = static_cast<QLineEdit *>(control);
        m_flagLista = false;
        const bool codice = casella == CodTab;
        (codice ? Ldesc : Lcod)->hide();
        (codice ? DescTab : CodTab)->hide();
        EvidenziaCampo(casella);
        CaricaLista(casella->text(), codice ? 1 : 2);
        ImpostaPulsanti();
    } else if (control == Lista) {
        // An empty list cannot be picked from, so the focus goes back to the search box.
        if (Lista->count() == 0) {
            casellaVisibile()->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Marks the list as in use: Return then takes the current row, and leaving a blank search
        // box does not jump to the other one.
        m_flagLista = true;
        cmdRt[1]->setText(kRicerca);
    }
}

void GesTabel::LostFocus(QWidget *control, bool skipped)
{
    if (control == Lista) {
        cmdRt[1]->setText(kSeleziona);
        return;
    }
    if ((control != CodTab && control != DescTab) || !Picture1->isVisible())
        return;
    auto *casella = static_cast<QLineEdit *>(control);
    // The switch happens only when the box is left blank and neither the list nor the button flow
    // has set its flag.
    if (!casella->text().trimmed().isEmpty() || m_flagLista || m_flagPulsante)
        return;
    setSkipFlag(false);
    PassaAllAltraCasella(casella, Lcod, CodTab, Ldesc, DescTab, m_caricamento);
}

void GesTabel::Change(QLineEdit *field)
{
    // Ignored during loading and programmatic clearing, and for a box hidden in Picture1.
    if (m_caricamento || (field != CodTab && field != DescTab) || !field->isVisibleTo(Picture1))
        return;
    CaricaLista(field->text(), field == CodTab ? 1 : 2);
    ImpostaPulsanti();
}

void GesTabel::KeyPress(QWidget *control, int &keyAscii)
{
    // Enter in a box moves on like Tab; in the list it takes the current row.
    if (keyAscii == 13) {
        keyAscii = 0;
        if (m_flagLista)
            PrendiRiga();
        else
            sendTab();
        return;
    }
    MaiuscoloTasto(keyAscii);
}

void GesTabel::KeyDown(int &keyCode, int shift)
{
    // Return on the list is consumed here, and takes the row only when m_flagLista is set.
    if (keyCode == vbKey::Return && focusedControl() == Lista) {
        keyCode = 0;
        if (m_flagLista)
            PrendiRiga();
    }
}

bool GesTabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Lista->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_flagLista = true;
        else if (event->type() == QEvent::MouseButtonDblClick) {
            // Queued, so the row is taken after the list has finished handling the double click.
            // Returning false lets the list see every mouse event.
            QMetaObject::invokeMethod(this, [this] { PrendiRiga(); }, Qt::QueuedConnection);
        }
        return false;
    }
    return FormBase::eventFilter(watched, event);
}

void GesTabel::PrendiRiga()
{
    QListWidgetItem *riga = Lista->currentItem();
    if (!riga || riga->text().trimmed().isEmpty())
        return;
    m_rigaLista = riga->text();
    // Cuts the code back out of the line built by CaricaLista: the first glLungCodice characters
    // for a code search. For a description search it takes what follows the description column and
    // the three-character separator, so with glLungDescrizione 40 the code starts at position 43.
    const QString codice = tipoRicerca() == 1 ? m_rigaLista.left(glLungCodice)
                                              : m_rigaLista.mid(glLungDescrizione + kSeparatore.size());
    glCodiceScelto = codice.trimmed();
    glDescrizioneScelta.clear();
    done(QDialog::Accepted);
}

void GesTabel::Click(QAbstractButton *button)
{
    // cmdRt and CmdT each hold three buttons, and the index is passed on.
    for (int i = 0; i < 3; ++i) {
        if (button == cmdRt[i])
            return PulsanteLista(i);
        if (button == CmdT[i])
            return PulsanteModifica(i);
    }
}

void GesTabel::PulsanteLista(int i)
{
    m_flagPulsante = true;
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    const bool perCodice = tipoRicerca() == 1;
    // Only a code search carries the typed code out, with trailing spaces removed. USCITA (i 2)
    // then closes with it.
    if (perCodice) {
        QString testo = CodTab->text();
        while (testo.endsWith(QLatin1Char(' ')))
            testo.chop(1);
        glCodiceScelto = testo;
    }
    if (i == 2) {
        done(QDialog::Accepted);
        return;
    }
    // While X SELEZIONA shows, a press only moves into the list to choose a row.
    if (cmdRt[1]->text() == kSeleziona) {
        Lista->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The first row is looked up for its full code and description. The code is taken from the
    // left of the line for a code search and from its right end for a description search; a found
    // code replaces the typed one.
    if (Lista->count() > 0 && !Lista->item(0)->text().trimmed().isEmpty()) {
        m_rigaLista = Lista->item(0)->text();
        const QString codice = (perCodice ? m_rigaLista.left(glLungCodice) : m_rigaLista.right(glLungCodice)).trimmed();
        CercaInTabella(codice, 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
        ChiudiTabellaComune();
        if (!glCodiceTrovato.isEmpty())
            glCodiceScelto = glCodiceTrovato;
        glDescrizioneScelta = glDescrizioneTrovata;
    }
    // CONFERMA returns the code. GESTISCI or INSERISCI (i 1) opens the edit panel on it, which for
    // an empty list is the typed code.
    if (i == 0) {
        done(QDialog::Accepted);
        return;
    }
    Picture1->hide();
    Cod2->setText(glCodiceScelto);
    Des2->setText(glDescrizioneScelta.trimmed().isEmpty() ? QString() : glDescrizioneScelta);
    CmdT[2]->setVisible(m_modoPannello == 1);
    Picture2->show();
    Des2->setFocus(Qt::OtherFocusReason);
}

void GesTabel::PulsanteModifica(int i)
{
    m_flagPulsante = false;
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    // CONFERMA (0) and ELIMINA (2) write; USCITA (1) only returns to the list.
    if (i == 0 || i == 2) {
        ApriTabellaComune(statoTabella::Tabella);
        if (glStatoTabellaComune == statoTabella::Tabella && glRsTabellaComune) {
            dao::Recordset &rs = *glRsTabellaComune;
            const QString codice = Cod2->text();
            try {
                // The row is sought by its code on the "primaria" index. An existing row is edited
                // and a missing one added, so CONFERMA serves both GESTISCI and INSERISCI.
                rs.SetIndex(QStringLiteral("primaria"));
                rs.Seek(QStringLiteral("="), codice);
                const bool trovato = !rs.NoMatch();
                if (i == 0) {
                    if (trovato)
                        rs.Edit();
                    else
                        rs.AddNew();
                    rs.Fields(0) = codice;
                    rs.Fields(1) = Des2->text();
                    rs.Update();
                } else if (trovato) {
                    // The question has No as its default button; a code not in the table deletes
                    // nothing.
                    glRisposta = MsgBox(QStringLiteral("Elimino il codice ") + codice + QStringLiteral(" ?"),
                                        vb::YesNo | vb::Exclamation | vb::DefaultButton2,
                                        QStringLiteral("ELIMINAZIONE RECORD"));
                    if (glRisposta == vb::Yes)
                        rs.Delete();
                }
            } catch (const dao::Error &e) {
                // Nothing is lost: the panel stays as typed, so the user can correct it.
                if (rs.EditMode() != dao::dbEditNone)
                    rs.CancelUpdate();
                ErroreScrittura(e);
                return;
            }
        }
    }
    // Reached after a write, a refusal, USCITA, or a table that could not be opened.
    TornaAllaLista();
}

void GesTabel::TornaAllaLista()
{
    Cod2->clear();
    Des2->clear();
    Picture1->show();
    Picture2->hide();
    // The list is not rebuilt here: focusing the search box does that through GotFocus.
    QLineEdit *casella = casellaVisibile();
    casella->setFocus(Qt::OtherFocusReason);
}

void GesTabel::done(int result)
{
    // After a failed load the table was never opened, so it is not closed.
    if (glStatoTabellaComune != statoTabella::FinestraFallita)
        ChiudiTabellaComune();
    FormBase::done(result);
}
