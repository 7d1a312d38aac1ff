/*
 * Runs the locality search window. Carica opens LOCALITA on its primary index and sets up the box
 * and a five-column grid. From then on each change of the box text reruns RigheLocalita and
 * refills the grid below a blank first row. A row is taken by Conferma (the CONFERMA button, a
 * double click, or Enter in the grid), or by PrendiPrima when the box is left by the keyboard;
 * ConfermaLocalita then seeks that row's name and postcode in the open table and copies its values
 * into glLocalita, glCap and glProvincia. Mouse presses set griglia_ and uscita_, which stop
 * PrendiPrima from taking a row when the user is heading for the grid or the exit.
 */
#include "clients/GesLocalita.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Twips to pixels at the screen's ratio, rounded: 900 twips at 15 twips per pixel give 60 pixels.
int pxLoc(qint32 twips, double perPixel) { return qRound(twips / perPixel); }

// The two captions of cmdRt[1]; Click tells by the caption whether the grid or the box has the
// focus.
const QString kSeleziona = QStringLiteral("&X SELEZIONA");
const QString kRicerca = QStringLiteral("&X RICERCA");

// One cell of a list line: the value as text, brought to larghezza characters by AllaLarghezza, so
// each field keeps a fixed column width.
QString ColonnaLocalita(const QVariant &v, int larghezza)
{
    return AllaLarghezza(ValoreTesto(v, QStringLiteral(" ")), larghezza);
}

} // namespace

GesLocalita::GesLocalita(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("GesLocalita"));
    setWindowTitle(QStringLiteral("Ricerca Localita'"));
    // The geometry below is given in twips and converted with these ratios; the fixed font keeps
    // the padded columns aligned.
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Lcod = new QLabel(QStringLiteral("Località"), Frame1);
    CodTab = new QLineEdit(Frame1);
    CodTab->setObjectName(QStringLiteral("CodTab"));
    CodTab->setFont(fisso);
    Lcod->setGeometry(pxLoc(60, tx), pxLoc(90, ty), pxLoc(900, tx), pxLoc(300, ty));
    CodTab->move(pxLoc(1000, tx), pxLoc(60, ty));
    Frame1->setGeometry(0, 0, pxLoc(8760, tx), pxLoc(450, ty));

    Grid1 = new QTableWidget(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFont(fisso);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->verticalHeader()->hide();
    Grid1->setGeometry(0, pxLoc(480, ty), pxLoc(8700, tx), pxLoc(4200, ty));

    const char *testi[3] = {"&CONFERMA", "&X SELEZIONA", "&USCITA"};
    for (int i = 0; i < 3; ++i) {
        cmdRt[i] = new QPushButton(QString::fromLatin1(testi[i]), this);
        cmdRt[i]->setObjectName(QStringLiteral("cmdRt(%1)").arg(i));
        cmdRt[i]->setGeometry(pxLoc(60 + 1900 * i, tx), pxLoc(4760, ty), pxLoc(1800, tx), pxLoc(375, ty));
        // The filter sees a mouse press on a button before the box loses the focus (see
        // eventFilter).
        cmdRt[i]->installEventFilter(this);
    }
    resize(pxLoc(8760, tx), pxLoc(5200, ty));

    addField(CodTab);
    addControl(Grid1);
    addButton(cmdRt[0]);
    addButton(cmdRt[1]);
    addButton(cmdRt[2], true);
    // A press on the list area sets griglia_, so leaving the box for the grid does not take the
    // first row.
    Grid1->viewport()->installEventFilter(this);
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this] { Conferma(); });
}

// Closes the table also when the window goes away without passing through done.
GesLocalita::~GesLocalita() { ChiudiRecordset(rs_); }

bool GesLocalita::Esegui(QWidget *owner)
{
    // The window lives only for this call; when the load fails it is never shown, and false comes
    // back with glStatoTabellaComune already set.
    GesLocalita finestra(owner);
    if (!finestra.Carica())
        return false;
    EseguiModale(&finestra, owner);
    return finestra.scelta();
}

bool GesLocalita::ApriLocalita()
{
    aperta_ = false;
    // The open is retried as long as the user answers Retry; any other answer gives false with no
    // recordset held.
    for (;;) {
        try {
            rs_ = glDbOperativo->OpenRecordset(QStringLiteral("LOCALITA"), dao::dbOpenTable);
            // ConfermaLocalita seeks on this index with a name and a postcode.
            rs_->SetIndex(kPrimaria);
            aperta_ = true;
            return true;
        } catch (const dao::Error &e) {
            rs_.reset();
            glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA LOCALITA'");
            glRisposta = MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(),
                                vb::RetryCancel + vb::Exclamation, glMessaggio);
            if (glRisposta != vb::Retry)
                return false;
        }
    }
}

bool GesLocalita::Carica()
{
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    // Set while the box is filled, so that Change runs no search during the load.
    caricamento_ = true;
    uscita_ = false;
    griglia_ = false;
    cmdRt[1]->setText(kSeleziona);
    if (!ApriLocalita()) {
        glStatoTabellaComune = statoTabella::FinestraFallita;
        caricamento_ = false;
        return false;
    }
    // The box accepts at most the size of LocLocalita and never more than 60 characters; a size of
    // zero or less falls back to 60.
    dimensioneCampo_ = qMin(rs_->Fields("LocLocalita").Size(), 60);
    if (dimensioneCampo_ <= 0)
        dimensioneCampo_ = 60;
    ImpostaLimiteDigitazione(CodTab, dimensioneCampo_);
    // One 120-twip character per allowed character, plus one: 60 characters give 7320 twips.
    CodTab->resize(pxLoc(120 * (dimensioneCampo_ + 1), TwipsPerPixelX()), pxLoc(330, TwipsPerPixelY()));
    CodTab->setText(glLocalita);

    const char *intestazioni[5] = {"Localita'", " CAP ", "REG", "PRV", "PREF"};
    const int larghezze[5] = {6000, 680, 500, 400, 580};
    Grid1->setColumnCount(5);
    for (int c = 0; c < 5; ++c) {
        Grid1->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(intestazioni[c])));
        Grid1->setColumnWidth(c, pxLoc(larghezze[c], TwipsPerPixelX()));
    }
    Grid1->setRowCount(1);  // the blank row that no search fills
    // Result rows start at 1, which conRisultati, Conferma and PrendiPrima rely on.
    for (int c = 0; c < 5; ++c)
        Grid1->setItem(0, c, new QTableWidgetItem());
    caricamento_ = false;
    return true;
}

bool GesLocalita::event(QEvent *e)
{
    // Only on the first activation. When a locality was handed in, the focus goes to the grid;
    // while it has no results yet, GotFocus sends the focus back to the box.
    if (e->type() == QEvent::WindowActivate && primaAttivazione_) {
        primaAttivazione_ = false;
        if (!glLocalita.isEmpty())
            Grid1->setFocus();
        else
            CodTab->setFocus();
    }
    return FormBase::event(e);
}

QStringList GesLocalita::RigheLocalita(const QString &Prefisso)
{
    // The prefix as typed, compared as the table compares its names: every name from the prefix
    // up to the prefix followed by the highest character begins with it.
    static const QString kMassimo = QString::fromUcs4(U"\U0010FFFF", 1);
    // With the prefix ROMA, for example, the range holds ROMA and ROMANO but not RON. Both the
    // LIMIT and the loop stop at kMassimoRighe rows.
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT * FROM LOCALITA WHERE LocLocalita >= ? AND LocLocalita < ? ORDER BY LocLocalita LIMIT ") +
            QString::number(kMassimoRighe),
        dao::dbOpenSnapshot, {Prefisso, Prefisso + kMassimo});
    QStringList righe;
    dao::Field &loc = rs->Fields("LocLocalita");
    dao::Field &cap = rs->Fields("LocCAP");
    dao::Field &reg = rs->Fields("LocRegione");
    dao::Field &prv = rs->Fields("LocProvincia");
    dao::Field &pref = rs->Fields("LocPrefisso");
    const QChar tab(QLatin1Char('\t'));
    while (!rs->Eof() && righe.size() < kMassimoRighe) {
        // Widths 50, 5, 3, 2 and 5 for name, postcode, region, province and prefix; PopolaLocalita
        // splits the line back into cells at the TABs.
        righe << ColonnaLocalita(loc.Value(), 50) + tab + ColonnaLocalita(cap.Value(), 5) + tab +
                     ColonnaLocalita(reg.Value(), 3) + tab + ColonnaLocalita(prv.Value(), 2) + tab +
                     ColonnaLocalita(pref.Value(), 5);
        rs->MoveNext();
    }
    rs->Close();
    return righe;
}

void GesLocalita::PopolaLocalita()
{
    if (!aperta_)
        return;
    const QString testo = CodTab->text();
    // Fewer than two non-blank characters leave the grid as it is; the search itself uses the text
    // untrimmed.
    if (testo.trimmed().size() < 2)
        return;
    QStringList righe;
    try {
        righe = RigheLocalita(testo);
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical);
        return;
    }
    // Cutting back to the blank row first drops every earlier result, so no old row survives under
    // a shorter list.
    Grid1->setRowCount(1);
    Grid1->setRowCount(int(righe.size()) + 1);
    for (int r = 0; r < righe.size(); ++r) {
        const QStringList celle = righe[r].split(QLatin1Char('\t'));
        for (int c = 0; c < celle.size() && c < 5; ++c) {
            auto *item = new QTableWidgetItem(celle[c]);
            if (c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid1->setItem(r + 1, c, item);
        }
    }
}

bool GesLocalita::conRisultati() const { return Grid1->rowCount() >= 2; }

void GesLocalita::VisibilitaSeleziona() { cmdRt[1]->setVisible(conRisultati()); }

void GesLocalita::ScegliRiga()
{
    if (!conRisultati())
        return;
    // Only a current row whose name cell is not blank is taken; name and postcode are stripped of
    // their padding before the seek.
    const int riga = Grid1->currentRow();
    if (riga < 0)
        return;
    const QTableWidgetItem *loc = Grid1->item(riga, 0);
    const QTableWidgetItem *cap = Grid1->item(riga, 1);
    if (!loc || loc->text().trimmed().isEmpty())
        return;
    ConfermaLocalita(loc->text().trimmed(), cap ? cap->text().trimmed() : QString());
}

void GesLocalita::ConfermaLocalita(const QString &localita, const QString &cap)
{
    if (!aperta_)
        return;
    try {
        // Exact seek on name and postcode; with no match, the globals and scelta_ keep what they
        // held.
        rs_->Seek(QStringLiteral("="), {localita, cap});
        if (rs_->NoMatch())
            return;
        // The values come from the table record, not from the padded grid text.
        glLocalita = ValoreTesto(rs_->Fields("LocLocalita").Value()).trimmed();
        glCap = ValoreTesto(rs_->Fields("LocCAP").Value()).trimmed();
        glProvincia = ValoreTesto(rs_->Fields("LocProvincia").Value()).trimmed();
        scelta_ = true;
    } catch (const dao::Error &e) {
        MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical);
    }
}

void GesLocalita::Conferma()
{
    // With the blank row 0 current, or no row at all, nothing happens and the window stays open.
    // Any other row closes it with 1, even if the seek found no match.
    if (Grid1->currentRow() < 1)
        return;
    ScegliRiga();
    done(1);
}

void GesLocalita::done(int r)
{
    // The table is closed before the window ends on every path that goes through done.
    ChiudiRecordset(rs_);
    aperta_ = false;
    FormBase::done(r);
}

void GesLocalita::Click(QAbstractButton *button)
{
    uscita_ = button == cmdRt[2];
    if (button == cmdRt[0]) {
        Conferma();
    } else if (button == cmdRt[1]) {
        // A caption other than SELEZIONA means the grid has the focus, so the button returns to
        // the box; otherwise it moves into the grid.
        if (cmdRt[1]->text() != kSeleziona) {
            cmdRt[1]->setText(kSeleziona);
            CodTab->setFocus();
        } else {
            Grid1->setFocus();
        }
    } else if (button == cmdRt[2]) {
        done(0);
    }
}

bool GesLocalita::eventFilter(QObject *watched, QEvent *e)
{
    // Presses arrive here before the box loses the focus, so the flags are already set when
    // LostFocus calls PrendiPrima.
    if (e->type() == QEvent::MouseButtonPress) {
        if (watched == Grid1->viewport())
            griglia_ = true;
        for (int i = 0; i < 3; ++i)
            if (watched == cmdRt[i])
                uscita_ = i == 2;
    }
    return FormBase::eventFilter(watched, e);
}

void GesLocalita::GotFocus(QWidget *control, bool skipped)
{
    if (control == CodTab) {
        griglia_ = false;
        EvidenziaCampo(CodTab);
        PopolaLocalita();
        VisibilitaSeleziona();
    } else if (control == Grid1) {
        // An empty list cannot be entered: the focus goes back to the box.
        if (!conRisultati()) {
            CodTab->setFocus();
            return;
        }
        griglia_ = true;
        if (Grid1->currentRow() < 1)
            Grid1->setCurrentCell(1, 0);
        cmdRt[1]->setText(kRicerca);
    }
}

void GesLocalita::PrendiPrima()
{
    // Does nothing when the exit was pressed, the grid is being entered or there are no results.
    // Otherwise row 1 becomes current and is taken, and the window stays open.
    if (uscita_ || griglia_ || !conRisultati())
        return;
    Grid1->setCurrentCell(1, 0);
    ScegliRiga();
}

void GesLocalita::LostFocus(QWidget *control, bool skipped)
{
    if (control == CodTab) {
        // Leaving the box by the keyboard takes the first listed locality.
        if (!skipped)
            PrendiPrima();
    } else if (control == Grid1) {
        cmdRt[1]->setText(kSeleziona);
    }
}

void GesLocalita::Change(QLineEdit *field)
{
    if (field != CodTab || caricamento_)
        return;
    PopolaLocalita();
    VisibilitaSeleziona();
}

void GesLocalita::KeyPress(QWidget *control, int &keyAscii)
{
    // Enter is swallowed here and handled in KeyDown; every other key goes through MaiuscoloTasto.
    if (keyAscii == 13)
        keyAscii = 0;
    else
        MaiuscoloTasto(keyAscii);
}

void GesLocalita::KeyDown(int &keyCode, int shift)
{
    // F2 leaves through "&USCITA" as its access key does: the box is left by the keyboard.
    if (keyCode == vbKey::F2 && focusedControl() == CodTab)
        PrendiPrima();
    if (keyCode != vbKey::Return)
        return;
    keyCode = 0;
    // Enter confirms only in the grid. Elsewhere it moves to the next control; leaving the box
    // that way takes the first row through LostFocus.
    if (griglia_ && focusedControl() == Grid1)
        Conferma();
    else
        sendTab();
}
