/*
 * Shows the rows of TabCategorie as a list narrowed to the codes that begin with the text in
 * CodTab, and lets the user sort, export, confirm a code or open the category editor on one. Each
 * keystroke in CodTab rebuilds the query in FiltraElenco, and OrdinaElenco adds the ORDER BY and
 * reloads ModelloCategorie. ImpostaPulsanti then relabels and shows the buttons from the row
 * count. Bottone writes the chosen code to glCodiceScelto and either closes or runs AggCateg and
 * filters again. m_quieto marks text changes made by the code itself so that Change does not
 * filter on them and GotFocus puts the cursor at the end instead of selecting. Carica must run
 * before the modal loop.
 */
#include "products/GesCategorie.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "output/EsportaCsv.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "products/AggCateg.h"
#include "products/ModelloLetto.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order of these columns fixes the indexes used elsewhere: data() reads the colour from column
// 4, OrdinaElenco adds the secondary Codice order for any column but 0, and ClickIntestazione
// accepts only 0 to 4.
const std::vector<ModelloLetto::Colonna> kColonneCategorie = {
    {"CODICE", "Codice"}, {"BC", "BuoniCattivi"}, {"Tot", "Totale"}, {"Sv.Ind.", "Tipo"}, {"Colore", "Colore"}};

} // namespace

// The selected categories, each row in its category's colour.
class ModelloCategorie : public ModelloLetto {
public:
    explicit ModelloCategorie(QObject *parent) : ModelloLetto(kColonneCategorie, parent) {}

    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid())
            return {};
        if (role == Qt::ForegroundRole) {
            // A row whose colour is not a number keeps the normal text colour.
            const QVariant &colore = valore(i.row(), 4);
            bool ok = false;
            // The colour text is trimmed and read as an integer, so " 255 " gives 255, while empty
            // or non-numeric text fails and leaves the default foreground.
            const qint64 rgb = colore.toString().trimmed().toLongLong(&ok);
            return ok && !colore.isNull() ? QVariant(ColoreDaRgb(rgb)) : QVariant();
        }
        if (role == Qt::DisplayRole)
            return TestoDiValore(valore(i.row(), i.column()));
        return {};
    }
};

GesCategorie::GesCategorie(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("GesCategorie"));
    setWindowTitle(QStringLiteral("GESTIONE CATEGORIE"));
    auto *principale = new QVBoxLayout(this);
    auto *banda = new QHBoxLayout;
    Lcod = new QLabel(QStringLiteral("Codice"), this);
    CodTab = new QLineEdit(this);
    CodTab->setObjectName(QStringLiteral("CodTab"));
    ImpostaLimiteDigitazione(CodTab, 40);
    banda->addWidget(Lcod);
    banda->addWidget(CodTab, 1);
    const char *testi[3] = {"&CONFERMA", "&X SELEZIONA", "&USCITA"};
    for (int i = 0; i < 3; ++i) {
        cmdRt[size_t(i)] = new QPushButton(QString::fromLatin1(testi[i]), this);
        cmdRt[size_t(i)]->setObjectName(QStringLiteral("cmdRt%1").arg(i));
        banda->addWidget(cmdRt[size_t(i)]);
    }
    cmdExcel = new QPushButton(QStringLiteral("CSV"), this);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setToolTip(QStringLiteral("Esporta"));
    banda->addWidget(cmdExcel);
    principale->addLayout(banda);

    TDBGrid2 = new QTableView(this);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    m_modello = new ModelloCategorie(this);
    ImpostaGrigliaElenco(TDBGrid2, m_modello);
    TDBGrid2->horizontalHeader()->setStretchLastSection(true);
    TDBGrid2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    principale->addWidget(TDBGrid2, 1);

    setTabOrder(CodTab, cmdRt[0]);
    setTabOrder(cmdRt[0], cmdRt[1]);
    setTabOrder(cmdRt[1], cmdRt[2]);
    setTabOrder(cmdRt[2], cmdExcel);
    setTabOrder(cmdExcel, TDBGrid2);

    addField(CodTab);
    for (QPushButton *b : cmdRt)
        addButton(b, b == cmdRt[2]);
    addButton(cmdExcel);
    addControl(TDBGrid2);
    // The grid filter turns typed letters and digits into a new search, and the header filter
    // turns clicks into sorting.
    TDBGrid2->installEventFilter(this);
    TDBGrid2->horizontalHeader()->viewport()->installEventFilter(this);
    // A double click on a row acts like button 1 coming from the grid, so it skips the branch that
    // only moves focus and opens the editor on the row's code.
    connect(TDBGrid2, &QTableView::doubleClicked, this, [this] { Bottone(1, true); });
    // The designed size: its width is also the window's minimum width.
    resize(int(7000 / TwipsPerPixelX()), int(5500 / TwipsPerPixelY()));
}

GesCategorie::~GesCategorie() = default;

void GesCategorie::Esegui(QWidget *owner)
{
    // The window lives on the stack, so it is destroyed when the modal run ends; Carica fills it
    // before it is shown.
    GesCategorie finestra(owner);
    finestra.Carica();
    EseguiModale(&finestra, owner);
}

void GesCategorie::Carica()
{
    FormCaricato(this);
    // m_quieto stays true while CodTab is filled, so Change ignores the setText below and the list
    // is filtered once, explicitly, by FiltraElenco.
    m_quieto = true;
    // The width is taken before the saved position is restored, so a restored geometry cannot
    // shrink the window below its designed width.
    const int larghezzaMinima = width();
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    setMinimumWidth(larghezzaMinima);
    cmdRt[0]->setText(QStringLiteral("&CONFERMA"));
    cmdRt[1]->setText(QStringLiteral("&X SELEZIONA"));
    cmdRt[2]->setText(QStringLiteral("&USCITA"));
    cmdRt[0]->hide();
    cmdRt[1]->hide();
    cmdRt[2]->show();
    m_colonnaOrdine = 0;
    m_direzione = 1;
    Lcod->show();
    CodTab->show();
    // The caller's code seeds the search box, and both globals are then cleared so a leftover
    // value cannot be handed back unchanged.
    CodTab->setText(glCodiceScelto);
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    FiltraElenco(CodTab->text());
    ImpostaPulsanti();
    // Focus arrives while m_quieto is still true, so GotFocus puts the cursor after the seeded
    // text instead of selecting it.
    CodTab->setFocus(Qt::OtherFocusReason);
    m_quieto = false;
}

void GesCategorie::FiltraElenco(const QString &testo)
{
    m_query = QStringLiteral("SELECT * FROM TabCategorie WHERE Codice LIKE ? ESCAPE '\\'");
    // The typed text travels as a bound parameter, never spliced into the SQL; the trailing %
    // makes it a prefix match, so "AB" finds AB and ABC.
    m_parametri = {ModelloLike(testo, true) + QLatin1Char('%')};
    OrdinaElenco();
}

void GesCategorie::OrdinaElenco()
{
    // campo() gives the model's field for the sort column; m_direzione 1 sorts ascending, any
    // other value descending.
    QString ordine = QStringLiteral(" ORDER BY TabCategorie.") + m_modello->campo(m_colonnaOrdine) +
                     (m_direzione == 1 ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    // Sorting on any column but the code adds Codice as a tie-breaker, so rows with equal values
    // keep a stable order.
    if (m_colonnaOrdine != 0)
        ordine += QStringLiteral(", TabCategorie.Codice ASC");
    try {
        m_modello->carica(glDbOperativo->OpenRecordset(m_query + ordine, dao::dbOpenSnapshot, m_parametri));
    } catch (const dao::Error &e) {
        // On a read error the model is emptied, so the list and the buttons reflect zero rows
        // rather than stale data.
        m_modello->carica(nullptr);
        MsgBox(QStringLiteral("ERRORE NELLA LETTURA DELLE CATEGORIE\n") + QString::number(e.Number()) + QStringLiteral(": ") +
                   e.Description(),
               vb::OKOnly + vb::Exclamation, kNomeEseguibile + QStringLiteral(" -ERRORE"));
    }
    if (m_modello->rowCount() > 0)
        TDBGrid2->setCurrentIndex(m_modello->index(0, 0));
}

int GesCategorie::righe() const { return m_modello->rowCount(); }

void GesCategorie::ImpostaPulsanti()
{
    // Only trailing spaces are dropped, so text of spaces alone counts as empty.
    QString testo = CodTab->text();
    while (testo.endsWith(QLatin1Char(' ')))
        testo.chop(1);
    const int n = righe();
    // With no rows the user can only insert the typed code; with one row and typed text both
    // confirm and insert-or-select are offered; with several rows confirm and select are shown.
    if (n == 0) {
        cmdRt[0]->hide();
        if (!testo.isEmpty()) {
            cmdRt[1]->setText(QStringLiteral("&INSERISCI"));
            cmdRt[1]->show();
        } else {
            cmdRt[1]->hide();
        }
    } else if (n == 1) {
        if (!testo.isEmpty()) {
            cmdRt[0]->setText(QStringLiteral("&CONFERMA"));
            cmdRt[0]->show();
            cmdRt[1]->show();
        } else {
            cmdRt[0]->hide();
            cmdRt[1]->setText(QStringLiteral("&X SELEZIONA"));
            cmdRt[1]->show();
        }
    } else {
        cmdRt[0]->show();
        cmdRt[1]->setText(QStringLiteral("&X SELEZIONA"));
        cmdRt[1]->show();
    }
    cmdRt[2]->show();
}

void GesCategorie::ClickIntestazione(int colonna, int pulsante)
{
    // logicalIndexAt returns -1 when the click lands past the last column, so such clicks are
    // ignored.
    if (colonna < 0 || colonna >= 5)
        return;
    m_colonnaOrdine = colonna;
    m_direzione = pulsante;
    OrdinaElenco();
}

void GesCategorie::Click(QAbstractButton *button)
{
    for (int i = 0; i < 3; ++i)
        if (button == cmdRt[size_t(i)])
            Bottone(i, false);
    if (button == cmdExcel)
        Esporta();
}

void GesCategorie::Bottone(int indice, bool dallaGriglia)
{
    // The globals are cleared first, so USCITA always hands back an empty code.
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    if (indice == 2) {
        done(QDialog::Accepted);
        return;
    }
    // Button 1 labelled X SELEZIONA only moves focus into the list; the same button relabelled
    // INSERISCI or X RICERCA, or a call from the grid, goes on to the editor.
    if (indice == 1 && !dallaGriglia && cmdRt[1]->text() == QLatin1String("&X SELEZIONA")) {
        TDBGrid2->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QModelIndex corrente = TDBGrid2->currentIndex();
    if (corrente.isValid())
        glCodiceScelto = m_modello->valore(corrente.row(), 0).toString();
    // Without a usable current row the typed code is used, which is how INSERISCI passes a new
    // code to the editor.
    if (glCodiceScelto.trimmed().isEmpty())
        glCodiceScelto = CodTab->text().trimmed();
    if (indice == 0) {
        done(QDialog::Accepted);
        return;
    }
    AggCateg::Esegui(this);
    // After the editor closes the list is filtered again with the same text, so insertions and
    // changes appear.
    FiltraElenco(CodTab->text());
}

void GesCategorie::Esporta()
{
    // Exporting needs a loaded recordset with rows; a failed read leaves the model without one.
    if (!m_modello->recordset() || m_modello->rowCount() == 0) {
        MsgBox(QStringLiteral("NESSUN DATO DA ESPORTARE"));
        return;
    }
    EsportaGrigliaDati(TDBGrid2, *m_modello->recordset(), QStringLiteral("Categorie"), -1);
}

void GesCategorie::GotFocus(QWidget *control, bool skipped)
{
    Q_UNUSED(skipped);
    if (control == CodTab) {
        if (m_quieto)
            CodTab->setCursorPosition(CodTab->text().size());
        else
            EvidenziaCampo(CodTab);
        m_quieto = false;
    } else if (control == TDBGrid2) {
        // An empty list cannot take focus usefully, so focus goes back to the code box.
        if (righe() == 0)
            CodTab->setFocus(Qt::OtherFocusReason);
        else
            cmdRt[1]->setText(QStringLiteral("&X RICERCA"));
    }
}

void GesCategorie::LostFocus(QWidget *control, bool skipped)
{
    Q_UNUSED(skipped);
    if (control == TDBGrid2)
        cmdRt[1]->setText(QStringLiteral("&X SELEZIONA"));
}

void GesCategorie::Change(QLineEdit *field)
{
    // Only edits made while the box has focus and m_quieto is off filter the list.
    if (field != CodTab || m_quieto || focusedControl() != CodTab)
        return;
    FiltraElenco(CodTab->text());
    ImpostaPulsanti();
}

void GesCategorie::KeyPress(QWidget *control, int &keyAscii)
{
    Q_UNUSED(control);
    // Enter is swallowed here because KeyDown acts on it.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    MaiuscoloTasto(keyAscii);
}

void GesCategorie::KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    if (keyCode != vbKey::Return)
        return;
    keyCode = 0;
    // Return on the list opens the editor on the current row; anywhere else it moves to the next
    // control.
    if (focusedControl() == TDBGrid2)
        Bottone(1, true);
    else
        sendTab();
}

bool GesCategorie::eventFilter(QObject *watched, QEvent *event)
{
    // Header releases are consumed, so the header's own click handling never runs; the left button
    // sorts ascending, any other descending.
    if (watched == TDBGrid2->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(event);
        ClickIntestazione(TDBGrid2->horizontalHeader()->logicalIndexAt(m->position().toPoint()),
                          m->button() == Qt::LeftButton ? 1 : 2);
        return true;
    }
    if (watched == TDBGrid2 && event->type() == QEvent::KeyPress) {
        // A letter or digit typed on the list starts a new code in the code box; it filters from
        // the next keystroke on.
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text().toUpper();
        // An access key or a Ctrl combination types nothing.
        const bool tipo = !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
        if (tipo && t.size() == 1 && ((t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')) ||
                              (t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')))) {
            m_quieto = true;
            CodTab->setText(t);
            CodTab->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

void GesCategorie::done(int result)
{
    // The position is saved only while the window is shown, so a window never displayed does not
    // overwrite the saved geometry.
    if (isVisible())
        SalvaPosizioneForm(this, QString());
    FormBase::done(result);
}
