// The entry panel of the visits window: field checks and their messages, keys, the calendars.
#include "visits/GesVisit.h"

#include "dao/DaoTypes.h"
#include "data/SubRecord.h"
#include "dialogs/Datario.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The panel's fields are Txt[1] to Txt[13]; on the last one Return tabs out of the panel instead
// of moving down.
constexpr int kCampiPannello = 13;

// A field's number as typed, 0 when empty or unreadable.
double NumeroCampo(const QLineEdit *campo) { return NumeroDaTesto(campo->text().trimmed()).value_or(0); }

} // namespace

// Both date texts are rebuilt on every check, whatever the field, so TestoDataVisita and
// TestoDataSaldo always follow the current fields. glEsito 0 accepts the field; otherwise it holds
// the field's index, which is then the code read by TestoErrore and CampoDiRitorno. Day and month
// only get an upper bound here: day 32 gives glEsito 1, while 31 in month 2 passes and is left to
// the check of the year field, which parses the whole date.
void GesVisit::ControllaCampo(int index)
{
    TestoDataVisita = TestoData(Txt[1], Txt[2], Txt[3]);
    TestoDataSaldo = TestoData(Txt[9], Txt[10], Txt[11]);
    glEsito = 0;
    switch (index) {
    case 1:
    case 9:
        if (NumeroCampo(Txt[size_t(index)]) > 31)
            glEsito = index;
        break;
    case 2:
    case 10:
        if (NumeroCampo(Txt[size_t(index)]) > 12)
            glEsito = index;
        break;
    case 3:
        if (!DataDaTesto(TestoDataVisita))
            glEsito = 3;
        break;
    case 11:
        if (!DataDaTesto(TestoDataSaldo))
            glEsito = 11;
        break;
    default:
        break;
    }
}

// The codes are the field indices ControllaCampo leaves in glEsito; any other code gives an empty
// text.
QString GesVisit::TestoErrore(int codice) const
{
    switch (codice) {
    case 1: return QStringLiteral("GIORNO VISITA ERRATO");
    case 2: return QStringLiteral("MESE VISITA ERRATO");
    case 3: return QStringLiteral("DATA VISITA ERRATA");
    case 9: return QStringLiteral("GIORNO SALDO ERRATO");
    case 10: return QStringLiteral("MESE SALDO ERRATO");
    case 11: return QStringLiteral("DATA SALDO ERRATA");
    default: return {};
    }
}

// For code 3 the title is the executable name followed by " -ERRORE N. 3".
QString GesVisit::TitoloErrore(int codice) const
{
    return kNomeEseguibile + QStringLiteral(" -ERRORE N. ") + QString::number(codice);
}

// Day and month errors (1, 2, 9, 10) go back to their own field.
int GesVisit::CampoDiRitorno(int codice) const
{
    // A wrong date goes back to its day.
    if (codice == 3)
        return 1;
    if (codice == 11)
        return 9;
    return codice;
}

// With no panel field current (campoCorrente 0) the base handling of the change is skipped.
void GesVisit::Change(QLineEdit *field)
{
    if (campoCorrente == 0)
        return;
    EntryForm::Change(field);
}

void GesVisit::KeyDown(int &keyCode, int shift)
{
    // The panel's keys act only in its fields.
    if (!pctModifica->isVisible() || indiceCampo(focusedControl()) == 0 || campoCorrente < 1 ||
        campoCorrente > kCampiPannello)
        return;
    // Ctrl+R puts the field's previous value back and selects it; keyCode 0 consumes the key.
    if (keyCode == 'R' && (shift & vbKey::CtrlMask)) {
        QLineEdit *campo = Txt[size_t(campoCorrente)];
        campo->setText(glValorePrecedente);
        EvidenziaCampo(campo);
        keyCode = 0;
        return;
    }
    switch (keyCode) {
    case vbKey::Home:
        campoCorrente = 1;
        Txt[1]->setFocus();
        keyCode = 0;
        return;
    // Return moves down like the Down key, except from field 13, where it tabs out of the panel.
    case vbKey::Return:
        if (campoCorrente == kCampiPannello) {
            sendTab();
            keyCode = 0;
            return;
        }
        keyCode = vbKey::Down;
        EntryForm::KeyDown(keyCode, shift);
        keyCode = 0;
        return;
    // Up and Down are consumed after the base moves the focus.
    case vbKey::Up:
    case vbKey::Down:
        EntryForm::KeyDown(keyCode, shift);
        keyCode = 0;
        return;
    // Every other key goes to the base handling and keeps its code.
    default:
        EntryForm::KeyDown(keyCode, shift);
        return;
    }
}

// The date opened is the visit date (fields 1 to 3) or the balance date (9 to 11). A text that
// does not parse opens the calendar on today and sets the text to today.
void GesVisit::Calendario(bool saldo)
{
    const int primo = saldo ? 9 : 1;
    QString &testo = saldo ? TestoDataSaldo : TestoDataVisita;
    testo = TestoData(Txt[size_t(primo)], Txt[size_t(primo + 1)], Txt[size_t(primo + 2)]);
    QDate data;
    if (!DataDaTesto(testo, &data)) {
        data = Clock::oggi();
        testo = FormattaData(data);
    }
    // gmDataScelta carries the starting day into the calendar and the chosen day back; below 1
    // means no choice.
    gmDataScelta = dao::dayNumber(data);
    QPushButton *pulsante = saldo ? cmdDataSld : cmdData;
    Datario::MostraDaPulsante(this, pulsante);
    if (gmDataScelta < 1)
        return;  // left with F2: the date stays
    // After writing the three fields the text is rebuilt from them, so it matches what is shown.
    ScriviData(primo, dao::dateFromDayNumber(gmDataScelta));
    testo = TestoData(Txt[size_t(primo)], Txt[size_t(primo + 1)], Txt[size_t(primo + 2)]);
}
