#include "shell/EntryForm.h"

#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

EntryForm::EntryForm(QWidget *parent, Qt::WindowFlags flags) : FormBase(parent, flags) {}

void EntryForm::attachFields()
{
    for (size_t i = 1; i < Txt.size(); ++i) {
        QLineEdit *campo = Txt[i];
        if (!campo)
            continue;
        addField(campo);
        // A short field that a layout places (a day, a year, a code) is never squeezed below its
        // whole value.
        const int lunghezza = LimiteDigitazione(campo);
        if (lunghezza > 0 && lunghezza <= 4 && campo->parentWidget() && campo->parentWidget()->layout()) {
            QStyleOptionFrame opzione;
            opzione.initFrom(campo);
            const QSize testo(campo->fontMetrics().horizontalAdvance(QString(lunghezza, QLatin1Char('0'))) + 6, 0);
            campo->setMinimumWidth(qMax(campo->minimumWidth(),
                                        campo->style()->sizeFromContents(QStyle::CT_LineEdit, &opzione, testo, campo).width()));
        }
    }
    tipiCampo.assign(Txt.size(), TipoTesto);
    ImpostaTipiCampo();
}

int EntryForm::indiceCampo(const QWidget *control) const
{
    if (!control)
        return 0;
    for (size_t i = 1; i < Txt.size(); ++i)
        if (Txt[i] == control)
            return int(i);
    return 0;
}

void EntryForm::ImpostaColoreSfondo(QLineEdit *campo, qint32 colore)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, QColor(colore & 0xFF, (colore >> 8) & 0xFF, (colore >> 16) & 0xFF));
    campo->setPalette(p);
}

qint32 EntryForm::ColoreSfondo(const QLineEdit *campo)
{
    const QColor c = campo->palette().color(QPalette::Base);
    return qint32(c.red()) | (qint32(c.green()) << 8) | (qint32(c.blue()) << 16);
}

void EntryForm::ControllaCampo(int index) { glEsito = 0; }

QString EntryForm::TitoloErrore(int codice) const
{
    return QStringLiteral("VARNIX - ERRORE N. ") + QString::number(codice);
}

void EntryForm::MostraErrore()
{
    const QString testo = TestoErrore(glEsito);
    if (!testo.isEmpty())
        glMessaggio = testo;
    glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, TitoloErrore(glEsito));
    glEsito = CampoDiRitorno(glEsito);
}

void EntryForm::tornaAlCampo(int index)
{
    if (index < 1 || index > ultimoCampo() || !Txt[size_t(index)])
        return;
    QLineEdit *campo = Txt[size_t(index)];
    if (focusedControl() == campo && !focusItemsPending()) {
        // Already there: no focus event will come to clear the outcome and select the text.
        GotFocus(campo, false);
        return;
    }
    campo->setFocus();
}

bool EntryForm::ControllaCampi(std::initializer_list<int> campi)
{
    controlloFinale = true;
    for (int campo : campi) {
        ControllaCampo(campo);
        if (glEsito > 0) {
            MostraErrore();
            tornaAlCampo(glEsito);
            return false;
        }
    }
    return true;
}

void EntryForm::GotFocus(QWidget *control, bool skipped)
{
    const int index = indiceCampo(control);
    if (index == 0)
        return;
    ultimoTasto = 0;
    campoCorrente = index;
    if (skipped)
        return;
    glRicercaInCorso = false;
    glEsito = 0;
    PredefinitoCampo(index);
    EvidenziaCampo(Txt[size_t(index)]);
}

void EntryForm::IngressoCampo(int campo)
{
    if (campo >= 1 && campo <= ultimoCampo() && Txt[size_t(campo)])
        GotFocus(Txt[size_t(campo)], false);
}

void EntryForm::SpostaFuoco(int campo, QWidget *dopo)
{
    QWidget *ora = QApplication::focusWidget();
    // Right after a modal window closes this window may not be active again yet: the control it
    // gives the focus back to is the one being left.
    if (!ora || ora->window() != window())
        ora = focusWidget();
    QWidget *verso = dopo ? dopo : Txt[size_t(campo)];
    if (ora != verso && indiceCampo(ora) != 0)
        nonControllare_ = ora;
    if (campo)
        campoCorrente = campo;
    verso->setFocus();
}

void EntryForm::PulisciCampi(int ultimo)
{
    glEsito = 0;
    occupato = true;
    setSkipFlag(false);
    campoCorrente = 1;
    for (int i = 1; i <= ultimo; ++i)
        Txt[size_t(i)]->setText(QStringLiteral(" "));
    occupato = false;
}

void EntryForm::ScriviCampo(int index, const QString &testo)
{
    const bool prima = occupato;
    occupato = true;
    Txt[size_t(index)]->setText(testo);
    occupato = prima;
}

void EntryForm::LostFocus(QWidget *control, bool skipped)
{
    if (control != nullptr && control == nonControllare_) {
        nonControllare_ = nullptr;
        return;
    }
    const int index = indiceCampo(control);
    if (index == 0 || skipped || glRicercaInCorso || glEsito > 0)
        return;
    occupato = true;
    controlloFinale = false;
    {
        // A check's run-time error must not leave the window writing: a full field would never move on.
        struct FineControllo {
            bool &occupato;
            ~FineControllo() { occupato = false; }
        } fine{occupato};
        ControllaCampo(index);
    }
    if (glEsito > 0) {
        setSkipFlag(true);
        noteFailedCheck();
        MostraErrore();
        tornaAlCampo(glEsito);
        return;
    }
    DopoControllo(index);
}

void EntryForm::KeyPress(QWidget *control, int &keyAscii)
{
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    const int tipo = size_t(campoCorrente) < tipiCampo.size() ? int(tipiCampo[size_t(campoCorrente)]) : int(TipoTesto);
    switch (tipo) {
    case TipoTesto: MaiuscoloTasto(keyAscii); break;
    case TipoCifre: SoloCifre(keyAscii); break;
    case TipoDecimale: SoloNumeroDecimale(keyAscii, qobject_cast<QLineEdit *>(control)); break;
    default: break;  // a type with no filter takes the key as typed
    }
}

void EntryForm::KeyDown(int &keyCode, int shift)
{
    if (keyCode == vbKey::Return) {
        ultimoTasto = vbKey::Down;
        sendTab();
        return;
    }
    ultimoTasto = keyCode;
    if (campoCorrente == 0)
        return;
    switch (keyCode) {
    case vbKey::F4:
        RicercaCampo();
        break;
    case vbKey::Up:
    case vbKey::Down:
        if (keyCode == vbKey::Up)
            CampoPrecedente();
        else
            CampoSuccessivo();
        if (campoCorrente >= 1 && campoCorrente <= ultimoCampo() && Txt[size_t(campoCorrente)])
            Txt[size_t(campoCorrente)]->setFocus();
        break;
    default:
        break;
    }
}

void EntryForm::Change(QLineEdit *field)
{
    if (!occupato)
        AvanzaSeCampoPieno(field);
}

void EntryForm::DblClick(QLineEdit *field) { RicercaCampo(); }

void EntryForm::RicercaCampo()
{
    const int index = campoCorrente;
    if (!CampoConRicerca(index) || index < 0 || index > ultimoCampo() || !Txt[size_t(index)])
        return;
    QLineEdit *campo = Txt[size_t(index)];
    if (ColoreSfondo(campo) != glColoreRicerca)
        return;
    glRicercaInCorso = true;
    occupato = true;
    glCodiceScelto = campo->text().trimmed();
    glDescrizioneScelta.clear();
    Ricerca(index);
    occupato = false;
    // A picked value is checked when the field is left, as a typed one. A lookup that moved the
    // focus on has written all it picked: the field it left is passed over, unless the window
    // checks a looked-up field whenever it is left.
    glRicercaInCorso = focusedControl() != campo && !controllaDopoRicerca_;
}

void EntryForm::passoCampo(bool avanti)
{
    const auto [primo, ultimo] = GruppoCampi(campoCorrente);
    if (campoCorrente < primo || campoCorrente > ultimo || ultimo < primo)
        return;
    int indice = campoCorrente;
    // Bounded: a group whose fields are all disabled leaves the current field where it is.
    for (int passi = 0; passi <= ultimo - primo; ++passi) {
        if (avanti)
            indice = indice >= ultimo ? primo : indice + 1;
        else
            indice = indice <= primo ? ultimo : indice - 1;
        QLineEdit *campo = Txt[size_t(indice)];
        if (campo && campo->isEnabled()) {
            campoCorrente = indice;
            return;
        }
    }
}

void EntryForm::CampoPrecedente() { passoCampo(false); }
void EntryForm::CampoSuccessivo() { passoCampo(true); }
