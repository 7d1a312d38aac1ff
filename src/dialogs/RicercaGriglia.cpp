/*
 * Implements the behaviour shared by the search windows over one grid. A derived window calls
 * ImpostaElenco to create the list model, then RegistraComandi to create the grid on it, then
 * ImpostaGriglia to set captions, widths and the saved layout. Its EseguiRicerca calls
 * MostraRisultati, which fills the model and then runs FineRicerca. Scegli hands column 0 of the
 * current row to CaricaScelta and leaves through Uscita, which saves the layout. modoGriglia_
 * records whether the grid or the criteria are in use, and it governs both key handling and the
 * search that starts when a field is left.
 */
#include "dialogs/RicercaGriglia.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "data/LayoutGriglie.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTableView>

RicercaGriglia::RicercaGriglia(const QString &Chiave, std::vector<Colonna> Colonne, const QString &Seleziona,
                               int ColonnaGriglia, QWidget *parent)
    : EntryForm(parent), chiave_(Chiave), colonne_(std::move(Colonne)), seleziona_(Seleziona),
      colonnaGriglia_(ColonnaGriglia)
{
}

// The model has this window as parent. It must exist before RegistraComandi, which gives it to the
// grid.
void RicercaGriglia::ImpostaElenco(std::vector<QString> Campi, GrigliaTesti::TestiRiga Testi)
{
    // The blank row of the empty grid starts with a space, as the grid always showed it.
    modello = new GrigliaTesti(std::move(Campi), int(colonne_.size()), std::move(Testi), this, QStringLiteral(" "));
}

RicercaGriglia::~RicercaGriglia() = default;

namespace {
// A function-local static, so every search window shares one exporter.
RicercaGriglia::EsportaGrigliaHandler &esportatore()
{
    static RicercaGriglia::EsportaGrigliaHandler h;
    return h;
}
} // namespace

// Returns the previous handler so a caller can put it back.
RicercaGriglia::EsportaGrigliaHandler RicercaGriglia::ImpostaEsportaGriglia(EsportaGrigliaHandler handler)
{
    EsportaGrigliaHandler vecchio = std::move(esportatore());
    esportatore() = std::move(handler);
    return vecchio;
}

// Without an installed exporter the button does nothing.
void RicercaGriglia::Esporta()
{
    if (esportatore())
        esportatore()(GridRic, chiave_);
}

void RicercaGriglia::RegistraComandi()
{
    // Created after the window's own controls: the grid comes last in the tab order.
    GridRic = new QTableView(this);
    GridRic->setObjectName(QStringLiteral("GridRic"));
    GridRic->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    GridRic->setModel(modello);
    GridRic->verticalHeader()->hide();
    GridRic->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRic->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridRic->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sections are not clickable, so the header's own click handling never runs. Presses reach
    // eventFilter instead.
    GridRic->horizontalHeader()->setSectionsClickable(false);
    GridRic->horizontalHeader()->viewport()->installEventFilter(this);
    connect(GridRic, &QTableView::doubleClicked, this, &RicercaGriglia::Scegli);
    for (QPushButton *b : CmdR)
        addButton(b, true);
    if (cmdExcel)
        addButton(cmdExcel, true);
    addControl(GridRic);
}

void RicercaGriglia::IntestaGriglia()
{
    // A column is never narrower than its caption, nor than the digits it must show whole.
    const QFontMetrics cifre(GridRic->font());
    const QFontMetrics titoli(GridRic->horizontalHeader()->font());
    for (int c = 0; c < int(colonne_.size()); ++c) {
        const Colonna &colonna = colonne_[size_t(c)];
        const QString titolo = QString::fromLatin1(colonna.titolo);
        modello->Intestazione(c, titolo);
        int minimo = titoli.horizontalAdvance(titolo);
        if (colonna.cifre > 0)
            minimo = qMax(minimo, cifre.horizontalAdvance(QString(colonna.cifre, QLatin1Char('0'))));
        // 1200 twips at 15 twips per pixel gives 80 px. If the caption needs 90 px, the column
        // gets 102 px.
        GridRic->setColumnWidth(c, qMax(qRound(colonna.larghezza / TwipsPerPixelX()), minimo + 12));
    }
    SvuotaGriglia();
    QString mappa;
    int numero = 0;
    // CaricaLayoutGriglia fills mappa and numero, but they are not used here.
    CaricaLayoutGriglia(GridRic, chiave_, mappa, numero);
}

void RicercaGriglia::ImpostaGriglia(int UltimoCriterio, const QString &Nome, const QString &CodiceFiscale)
{
    glEsito = 0;
    campoCorrente = 1;
    for (int i = 1; i <= UltimoCriterio; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    if (!Nome.trimmed().isEmpty())
        Txt[3]->setText(Nome);
    const QString cf = CodiceFiscale.trimmed();
    if (!cf.isEmpty()) {
        bool numerico = false;
        // Only the parse result is used. "01234567890" goes to field 1; a code containing letters
        // goes to field 2.
        cf.toLongLong(&numerico);
        Txt[numerico ? 1 : 2]->setText(cf);
    }
    IntestaGriglia();
}

void RicercaGriglia::SvuotaGriglia() { modello->Svuota(); }

bool RicercaGriglia::MostraRisultati(const QString &Tabella, const QString &Estrazione, const QVariantList &Parametri)
{
    SvuotaGriglia();
    bool eseguita = false;
    try {
        // A missing database is reported the same way as a refused query.
        if (!glDbOperativo)
            throw dao::Error(dao::errReserved, QStringLiteral("database non aperto"));
        // Estrazione selects only keys. Each row's fields are read later by rowid, with the rowid
        // aliased as ChiaveElenco.
        modello->Estrai(glDbOperativo, Estrazione, Parametri,
                        QStringLiteral("SELECT %1.rowid AS ChiaveElenco, %1.* FROM %1").arg(Tabella),
                        Tabella + QStringLiteral(".rowid"));
        eseguita = true;
    } catch (const dao::Error &e) {
        MsgBox(QStringLiteral("RICERCA NON ESEGUITA\n") + QString::number(e.Number()) + QStringLiteral(": ")
                   + e.Description(), vb::Exclamation);
    }
    // Runs even after a failure, so the toggle and the current row are set either way.
    FineRicerca();
    return eseguita;
}

void RicercaGriglia::CercaSeCambiato(int index, int UltimoCriterio)
{
    // In grid mode, leaving a field never searches.
    if (index >= 1 && index <= UltimoCriterio && !modoGriglia_
        && Txt[size_t(index)]->text().trimmed() != glValorePrecedente)
        EseguiRicerca();
}

void RicercaGriglia::FineRicerca()
{
    cercato_ = true;
    // Every search leaves the first row current, so that Enter (or a click made while the rows
    // were coming) chooses it and not nothing.
    GridRic->setCurrentIndex(modello->index(0, 0));
    CmdR[1]->setText(seleziona_);
    CmdR[1]->setVisible(modello->conRighe());
}

void RicercaGriglia::IntestazionePremuta(int colonna, int pulsante)
{
    // Grid mode is set even for a press outside the columns.
    modoGriglia_ = true;
    if (colonna < 0 || colonna >= int(colonne_.size()))
        return;
    colonnaOrdine_ = colonna;
    pulsanteOrdine_ = pulsante;
    EseguiRicerca();
}

void RicercaGriglia::Scegli()
{
    const QModelIndex attuale = GridRic->currentIndex();
    if (!attuale.isValid())
        return;
    // Rows are stored 1-based, so a rigaSuperiore_ of 0 means no choice has been made yet.
    rigaSuperiore_ = GridRic->rowAt(0) + 1;
    rigaSalvata_ = attuale.row() + 1;
    colonnaSalvata_ = attuale.column();
    // caricamento_ stays true only while CaricaScelta runs.
    caricamento_ = true;
    GridRic->setCurrentIndex(modello->index(attuale.row(), 0));
    // A blank cell gives 0. The double is truncated to qint32.
    CaricaScelta(qint32(ValoreNumerico(modello->cella(attuale.row(), 0)).toDouble()));
    caricamento_ = false;
    Uscita();
}

void RicercaGriglia::Uscita()
{
    QString mappa;
    int numero = 0;
    // The layout is saved on every exit, reject included.
    SalvaLayoutGriglia(GridRic, chiave_, mappa, numero);
    setSkipFlag(true);
    done(0);
    // As a lookup from a card, the window is only hidden by done(0). Otherwise its position is
    // saved and the form is unloaded.
    if (!glRicercaDaScheda) {
        SalvaPosizioneForm(this);
        ScaricaForm(this);
    }
}

void RicercaGriglia::reject() { Uscita(); }

void RicercaGriglia::CmdRGriglia()
{
    // The choice rests on the caption, so seleziona_ must differ from "&RICERCA".
    if (CmdR[1]->text() == seleziona_) {
        modoGriglia_ = true;
        CmdR[1]->setText(QStringLiteral("&RICERCA"));
        GridRic->setFocus();
    } else {
        CmdR[1]->setText(seleziona_);
        Txt[1]->setFocus();
    }
}

void RicercaGriglia::Attiva()
{
    // Shown again, the window lists the rows as they are now: others may have changed them since.
    if (glClientiModificati || cercato_)
        EseguiRicerca();
    glClientiModificati = false;
    // The search ran again, so the position of the last choice comes back even when the grid
    // had not been scrolled.
    if (rigaSuperiore_ >= 1) {
        const int righe = modello->rowCount();
        // With 12 saved and 8 rows now, the current row becomes 8.
        rigaSalvata_ = qMin(rigaSalvata_, righe);
        if (rigaSalvata_ >= 1) {
            GridRic->scrollTo(modello->index(rigaSuperiore_ - 1, 0), QAbstractItemView::PositionAtTop);
            GridRic->setCurrentIndex(modello->index(rigaSalvata_ - 1, colonnaSalvata_));
        }
        GridRic->setFocus();
    }
}

int RicercaGriglia::LarghezzaPulsanti(int Progetto) const
{
    // The swapped captions are measured too, so the width does not change when the toggle's
    // caption does.
    QStringList scritte{seleziona_, QStringLiteral("&RICERCA"), QStringLiteral("&GRIGLIA")};
    for (const QPushButton *b : CmdR)
        if (b)
            scritte << b->text();
    int larghezza = Progetto;
    for (QString s : scritte)
        larghezza = qMax(larghezza, fontMetrics().horizontalAdvance(s.remove(QLatin1Char('&'))) + 12);
    return larghezza;
}

int RicercaGriglia::DisponiComandi()
{
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const int b = LarghezzaPulsanti(qRound(1095 / tx)), h = qRound(345 / ty);
    const int destra = width() - qRound(40 / tx), alto = qRound(45 / ty);
    // Slots run left to right in the order CmdR[2], CmdR[1], CmdR[3], CmdR[0]. With b 80 and
    // destra 600 they start at 280, 360, 440 and 520. CmdR needs at least four buttons.
    const int ordine[4] = {2, 1, 3, 0};
    for (int i = 0; i < 4; ++i)
        CmdR[size_t(ordine[i])]->setGeometry(destra - (4 - i) * b, alto, b, h);
    int riga = 1;
    // Further buttons stack under CmdR[0] in the right column, and the export button goes under
    // the last of them.
    for (size_t i = 4; i < CmdR.size(); ++i, ++riga)
        CmdR[i]->setGeometry(destra - b, alto + riga * h, b, h);
    if (cmdExcel)
        cmdExcel->setGeometry(destra - b, alto + riga * h, b, h);
    return b;
}

void RicercaGriglia::AdattaGriglia(int Alto)
{
    // qMax keeps the size from going negative in a small window.
    GridRic->setGeometry(0, Alto, qMax(0, width() - qRound(20 / TwipsPerPixelX())),
                         qMax(0, height() - Alto - qRound(20 / TwipsPerPixelY())));
}

void RicercaGriglia::GotFocus(QWidget *control, bool skipped)
{
    if (control == GridRic) {
        modoGriglia_ = true;
        CmdR[1]->setText(QStringLiteral("&RICERCA"));
        // Keeps the current row and moves to column colonnaGriglia_.
        const int riga = GridRic->currentIndex().isValid() ? GridRic->currentIndex().row() : 0;
        GridRic->setCurrentIndex(modello->index(riga, colonnaGriglia_));
        return;
    }
    // Index 0 is not a criterion field. A skipped focus leaves grid mode as it is.
    if (indiceCampo(control) > 0 && !skipped) {
        modoGriglia_ = false;
        CmdR[1]->setText(seleziona_);
    }
    EntryForm::GotFocus(control, skipped);
}

bool RicercaGriglia::TastoGriglia(int &keyCode)
{
    if (focusedControl() != GridRic)
        return false;
    // Returns true for every key while the grid has the focus, so KeyDown does nothing more with
    // it.
    if (keyCode == vbKey::Return) {
        keyCode = 0;
        Scegli();
    }
    return true;
}

void RicercaGriglia::KeyDown(int &keyCode, int shift)
{
    if (TastoGriglia(keyCode))
        return;
    // Outside the criterion fields, or in grid mode, the base handler is not called.
    if (modoGriglia_ || indiceCampo(focusedControl()) == 0)
        return;
    switch (keyCode) {
    case vbKey::Home:
        keyCode = 0;
        Txt[1]->setFocus();
        return;
    case vbKey::Return:
        keyCode = 0;
        // In the last field Enter only sends a Tab.
        if (campoCorrente == ultimoCampo()) {
            sendTab();
            return;
        }
        InvioSuCampo(campoCorrente);
        // Enter is handled by the base as Down, then cleared so it goes no further.
        keyCode = vbKey::Down;
        EntryForm::KeyDown(keyCode, shift);
        keyCode = 0;
        return;
    default:
        EntryForm::KeyDown(keyCode, shift);
    }
}

bool RicercaGriglia::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == GridRic->horizontalHeader()->viewport()) {
        const auto *m = static_cast<QMouseEvent *>(event);
        // IntestazioneGrigliaCliccata takes grid coordinates, so the point is mapped from the
        // viewport.
        const QPoint p = GridRic->horizontalHeader()->viewport()->mapTo(GridRic, m->position().toPoint());
        modoGriglia_ = true;
        if (IntestazioneGrigliaCliccata(GridRic, p.x(), p.y()))
            IntestazionePremuta(gmColonnaMouse,
                                m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4);
        // The press is consumed even when no column was hit.
        return true;
    }
    return EntryForm::eventFilter(watched, event);
}
