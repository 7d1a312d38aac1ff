// The exchange-rate window's date boxes: their checks and messages, focus and keys, the
// calendar and the day arrows.
#include "products/GesCambi.h"

#include "dao/DaoTypes.h"
#include "data/SubRecord.h"
#include "dialogs/Datario.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "products/ModelloCambi.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {


// Reads the leading digits only, with no sign: " 12ab" trims to "12ab", stops at index 2 and gives
// 12; "-5" and "ab" give -1; "0" gives 0.
int NumeroIniziale(const QString &testo)
{
    // The leading number of a text, as the platform's Val reads it; -1 when there is none.
    const QString t = testo.trimmed();
    int i = 0;
    while (i < t.size() && t[i].isDigit())
        ++i;
    if (i == 0)
        return -1;
    return t.left(i).toInt();
}

} // namespace

// Maps a widget to its date box by comparing it with Txt[1] to Txt[3]. Any other widget, the grid
// included, gives 0, which callers read as "not a date box". Txt[0] is never compared.
int GesCambi::indiceCasella(const QWidget *w) const
{
    for (int i = 1; i <= 3; ++i)
        if (Txt[size_t(i)] == w)
            return i;
    return 0;
}

// Checks only the named box. The day must be 1 to 31 with no regard to the month, and the month 1
// to 12. The year box checks the whole date with DataDi, so 31 in a February date passes the day
// check and fails only on box 3. On failure glEsito holds the box number, which ErroreData and
// LostFocus read.
bool GesCambi::ControllaData(int box)
{
    glEsito = 0;
    const QString testo = TestoData();
    if (box == 1) {
        const int g = NumeroIniziale(Txt[1]->text());
        if (g < 1 || g > 31)
            glEsito = 1;
    } else if (box == 2) {
        const int m = NumeroIniziale(Txt[2]->text());
        if (m < 1 || m > 12)
            glEsito = 2;
    } else if (box == 3) {
        if (!DataDi(testo))
            glEsito = 3;
    }
    return glEsito == 0;
}

// Picks the message from glEsito; any other value leaves glMessaggio as it was. The title shows
// the number before the change below. A whole-date error (3) then becomes 1, so LostFocus sends
// the focus back to the day box.
void GesCambi::ErroreData()
{
    switch (glEsito) {
    case 1: glMessaggio = QStringLiteral("GIORNO DATA INDICE ERRATO"); break;
    case 2: glMessaggio = QStringLiteral("MESE DATA INDICE ERRATO"); break;
    case 3: glMessaggio = QStringLiteral("DATA INDICE ERRATA"); break;
    default: break;
    }
    glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly,
                        kNomeEseguibile + QStringLiteral(" -ERRORE N. ") + QString::number(glEsito));
    if (glEsito == 3)
        glEsito = 1;
}

// Focus moves made by code with the skip flag set are ignored. The grid sets m_campoCorrente to
// 99. A date box records its number and clears glEsito, so its next leave is checked again.
void GesCambi::GotFocus(QWidget *control, bool skipped)
{
    if (control == tdbgCambi) {
        if (!skipped)
            m_campoCorrente = 99;
        return;
    }
    const int i = indiceCasella(control);
    if (i == 0 || skipped)
        return;
    glRicercaInCorso = false;
    glEsito = 0;
    m_campoCorrente = i;
    EvidenziaCampo(Txt[size_t(i)]);
}

void GesCambi::LostFocus(QWidget *control, bool skipped)
{
    if (control == tdbgCambi) {
        // The grid's own cell editor taking the focus is no leaving.
        QWidget *f = QApplication::focusWidget();
        if (f && tdbgCambi->isAncestorOf(f))
            return;
        m_campoCorrente = 0;
        return;
    }
    const int i = indiceCasella(control);
    if (i == 0 || skipped)
        return;
    // No check while a search is running or an error is still pending, so focus moves caused by
    // the first message do not raise a second one.
    if (glRicercaInCorso || glEsito >= 1)
        return;
    const bool ok = ControllaData(i);
    m_caricamento = false;
    if (ok) {
        // Rates are reloaded only when the box's trimmed text differs from glValorePrecedente.
        if (Txt[size_t(i)]->text().trimmed() != glValorePrecedente)
            CaricaCambi();
        return;
    }
    // The skip flag is on while the message box is shown, so the focus it takes and gives back
    // starts no new check.
    setSkipFlag(true);
    ErroreData();
    setSkipFlag(false);
    // glEsito is cleared before the refocus, and the skip flag stays set across it.
    const int torna = glEsito;
    glEsito = 0;
    if (torna >= 1 && torna <= 3) {
        setSkipFlag(true);
        Txt[size_t(torna)]->setFocus(Qt::OtherFocusReason);
    }
}

void GesCambi::Change(QLineEdit *field)
{
    // Boxes filled by code with m_caricamento set do not jump ahead.
    if (m_caricamento || indiceCasella(field) == 0)
        return;
    AvanzaSeCampoPieno(field);
}

void GesCambi::KeyPress(QWidget *control, int &keyAscii)
{
    // The Enter character is swallowed in the date boxes; KeyDown handles Return.
    if (indiceCasella(control) != 0 && keyAscii == 13)
        keyAscii = 0;
}

// In the grid, Return chooses the row in mode 3. In any other mode it moves one row down in the
// same column, using column 0 when there is no current column, and does nothing on the last row.
void GesCambi::KeyDown(int &keyCode, int shift)
{
    Q_UNUSED(shift);
    QWidget *f = focusedControl();
    if (f == tdbgCambi) {
        if (keyCode == vbKey::Return) {
            if (glModoCambi == 3) {
                SceltaRiga();
            } else {
                const int r = tdbgCambi->currentIndex().row();
                if (r + 1 < m_modello->rowCount())
                    tdbgCambi->setCurrentIndex(m_modello->index(r + 1, std::max(0, tdbgCambi->currentIndex().column())));
            }
            keyCode = 0;
        }
        return;
    }
    const int i = indiceCasella(f);
    if (i == 0)
        return;
    // Return in the year box leaves the date for the grid; Return or Down goes to the next box and
    // Up to the previous one. When the helper gives 0, no box takes the focus.
    if (keyCode == vbKey::Return && i == 3) {
        tdbgCambi->setFocus(Qt::OtherFocusReason);
        keyCode = 0;
        return;
    }
    if (keyCode == vbKey::Return || keyCode == vbKey::Down || keyCode == vbKey::Up) {
        int indice = i;
        if (keyCode == vbKey::Up)
            IndiceCampoPrecedente(Txt, indice, 3, true);
        else
            IndiceCampoSuccessivo(Txt, indice, 3, true);
        if (indice > 0)
            Txt[size_t(indice)]->setFocus(Qt::OtherFocusReason);
        keyCode = 0;
    }
}

// Starts from the date in the boxes or, failing that, today. The calendar returns its choice in
// gmDataScelta, and a negative value there changes nothing.
void GesCambi::Calendario()
{
    QString testo = TestoData();
    auto data = DataDi(testo);
    if (!data)
        data = dao::dayNumber(Clock::oggi());
    const DataGiorno iniziale = *data;
    gmDataScelta = iniziale;
    Datario *cal = Datario::Predefinito();
    cal->pldMask = this;
    const GeometriaForm g = LeggiGeometria(cmdData);
    cal->pldPosX = g.left;
    cal->pldPosY = g.top;
    cal->Mostra(this);
    if (gmDataScelta < 0)
        return;
    m_caricamento = true;
    ImpostaCaselle(dao::dateFromDayNumber(gmDataScelta));
    // Only whole days are compared: 45000.0 and 45000.5 count as the same day and cause no reload.
    if (std::floor(gmDataScelta) != std::floor(iniziale))
        CaricaCambi();
    m_caricamento = false;
}

// Moves the date by passo days through day numbers, so 31/01 plus 1 gives 01/02. An invalid date
// does nothing. A backward step enables all three boxes, while a forward step works only when the
// day box is enabled.
void GesCambi::Giorno(int passo)
{
    const auto data = DataDi(TestoData());
    if (!data)
        return;
    if (passo < 0) {
        for (int i = 1; i <= 3; ++i)
            Txt[size_t(i)]->setEnabled(true);
    } else if (!Txt[1]->isEnabled()) {
        return;
    }
    m_caricamento = true;
    ImpostaCaselle(dao::dateFromDayNumber(*data + passo));
    CaricaCambi();
    m_caricamento = false;
}
