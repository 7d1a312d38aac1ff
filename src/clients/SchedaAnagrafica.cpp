/*
 * Implements what the registry cards share, on top of EntryForm: building fields, captions,
 * buttons and check boxes placed in twips; reading and writing the text fields by number; showing
 * and checking dates split over day, month and year fields; and the province, tax-key, code-table
 * and locality lookups. The constructor watches which window takes the focus and marks a return
 * from another form or main window of the program. event() then queues Attivazione, but only on
 * the first activation or after such a return, and only between CaricamentoFinito and Scaricata.
 * Each modal helper goes through ApriModale, which sets saltaAttivazione_ so that the derived
 * Attivazione, through AttivazioneSaltata, can skip the activation that follows. The focus
 * handlers record in nonControllati_ the numbered fields left without their check, and
 * ControllaPrimaDiSalvare checks them before a save.
 */
#include "clients/SchedaAnagrafica.h"

#include "clients/GesLocalita.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "data/TabellaComune.h"
#include "dialogs/EleCli.h"
#include "dialogs/GesTabel.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/KeyCodes.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QWindow>

namespace {

// A day, month or year typed in a date field as the platform reads it (its leading number with
// its sign); outside a byte it is no value at all.
bool ByteDiCampo(const QString &testo, int &valore)
{
    // Surrounding blanks are dropped and one leading minus is noted before the digits are read.
    const QString t = testo.trimmed();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    const QString cifre = negativo ? t.mid(1) : t;
    // At most nine leading digits are read, so toInt cannot overflow. "12a" gives 12 and an empty
    // text gives 0.
    qsizetype n = 0;
    while (n < cifre.size() && n < 9 && cifre.at(n).isDigit())
        ++n;
    valore = n ? cifre.left(n).toInt() : 0;
    // A minus passes only with the value zero, so "-0" is valid and "-5" fails. Anything over 255
    // fails, for example "300". The caller applies its own day or month limit on top of this.
    return !(negativo && valore != 0) && valore <= 255;
}

} // namespace

SchedaAnagrafica::SchedaAnagrafica(QWidget *parent) : EntryForm(parent)
{
    // Activation acts only when the user comes back from another window of the program.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
        // A null window (focus lost to another program) and the card's own window leave the flag
        // unchanged.
        if (!w || w == windowHandle())
            return;
        for (QWidget *finestra : QApplication::topLevelWidgets())
            if (finestra->windowHandle() == w) {
                // Only a form or main window of the program sets the flag. Any other top-level
                // window of the program returns here without setting it.
                if (qobject_cast<FormBase *>(finestra) || qobject_cast<QMainWindow *>(finestra))
                    daAltraForm_ = true;
                return;
            }
    });
}

SchedaAnagrafica::~SchedaAnagrafica() = default;

bool SchedaAnagrafica::event(QEvent *e)
{
    // Activations before the load has finished, or after the unload, queue nothing.
    if (e->type() == QEvent::WindowActivate && caricata_ && !scaricata_) {
        // The flag is consumed on every activation, so a return recorded earlier cannot trigger a
        // later activation.
        const bool daForm = std::exchange(daAltraForm_, false);
        if (std::exchange(primaAttivazione_, false) || daForm)
            QMetaObject::invokeMethod(this, [this] {
                if (!scaricata_ && isVisible())
                    Attivazione();
            }, Qt::QueuedConnection);
    }
    return EntryForm::event(e);
}

bool SchedaAnagrafica::AttivazioneSaltata()
{
    // Either flag is enough. Both are cleared together, so a single skipped activation uses them
    // up.
    if (!saltaAttivazione_ && !skipFlag())
        return false;
    saltaAttivazione_ = false;
    setSkipFlag(false);
    return true;
}

void SchedaAnagrafica::SaltaVerifica(bool attivo)
{
    // Turning the skip off leaves saltaAttivazione_ as it is, so an activation already set to be
    // skipped stays skipped.
    setSkipFlag(attivo);
    if (attivo)
        saltaAttivazione_ = true;
}

void SchedaAnagrafica::ApriModale(const std::function<void()> &mostra)
{
    // Set before the window is shown, so the next activation after it, once the card is active
    // again, returns early through AttivazioneSaltata.
    saltaAttivazione_ = true;
    mostra();
}

int SchedaAnagrafica::px(qint32 twips, bool orizzontale)
{
    // Converts twips to pixels at the screen scale for that axis. With 15 twips per pixel, 360
    // twips give 24 pixels.
    return qRound(twips / (orizzontale ? TwipsPerPixelX() : TwipsPerPixelY()));
}

// A frame's caption takes the top of the frame: its controls stand below it.
qint32 SchedaAnagrafica::SottoTitolo(QWidget *dentro, qint32 y)
{
    // Only group boxes shift their controls down, by 140 twips: y 240 inside a group box becomes
    // 380.
    return qobject_cast<QGroupBox *>(dentro) ? y + 140 : y;
}

QLineEdit *SchedaAnagrafica::CreaCampo(int n, QWidget *dentro, qint32 x, qint32 y, qint32 w, int lunghezza, int aspetto)
{
    y = SottoTitolo(dentro, y);
    auto *campo = new QLineEdit(dentro);
    // The object name carries the field's index in Txt, for example "Txt(3)".
    campo->setObjectName(QStringLiteral("Txt(%1)").arg(n));
    QFont carattere(QStringLiteral("Courier New"));
    carattere.setStyleHint(QFont::TypeWriter);
    carattere.setPointSizeF(9.75);
    carattere.setBold((aspetto & Disabilitato) != 0);
    campo->setFont(carattere);
    // Every field is 360 twips tall, whatever its width.
    campo->setGeometry(px(x), px(y, false), px(w), px(360, false));
    if (lunghezza > 0)
        ImpostaLimiteDigitazione(campo, lunghezza);
    QPalette p = campo->palette();
    // Text is dark blue unless TestoNero or Disabilitato asks for black. The Disabled colour group
    // is also set to black, so a disabled field keeps black text.
    p.setColor(QPalette::Text, aspetto & (TestoNero | Disabilitato) ? QColor(0, 0, 0) : QColor(0, 0, 64));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 0));
    campo->setPalette(p);
    if (aspetto & Ricercabile)
        ImpostaColoreSfondo(campo, glColoreRicerca);
    if (aspetto & Bloccato) {
        campo->setReadOnly(true);
        // A read-only field gets a light grey background, packed as R | G<<8 | B<<16 with 234 for
        // each component.
        ImpostaColoreSfondo(campo, 234 | (234 << 8) | (234 << 16));
    }
    if (aspetto & Centrato)
        campo->setAlignment(Qt::AlignCenter);
    if (aspetto & Disabilitato)
        campo->setEnabled(false);
    if (aspetto & Nascosto)
        campo->hide();
    // Txt must already have slot n, because this indexes it and does not grow it.
    Txt[size_t(n)] = campo;
    return campo;
}

QLabel *SchedaAnagrafica::CreaEtichetta(const QString &testo, QWidget *dentro, qint32 x, qint32 y, qint32 w)
{
    auto *l = new QLabel(testo, dentro);
    // A caption sits 40 twips below the given y, after the group-box shift, and is 300 twips tall.
    l->setGeometry(px(x), px(SottoTitolo(dentro, y) + 40, false), px(w), px(300, false));
    // The caption is never cut: a long one gets a smaller face.
    QFont f = l->font();
    f.setPointSizeF(8.25);
    // The font starts at 8.25 pt and shrinks in steps of 0.25 pt, stopping at 6.5 pt.
    while (QFontMetrics(f).horizontalAdvance(testo) > l->width() && f.pointSizeF() > 6.5)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    l->setFont(f);
    return l;
}

QPushButton *SchedaAnagrafica::CreaPulsante(const QString &testo, QWidget *dentro, qint32 x, qint32 y, qint32 w, qint32 h)
{
    auto *b = new QPushButton(testo, dentro);
    // Not auto-default, so the button never becomes the default one.
    b->setAutoDefault(false);
    // The caption never touches the border: a button too narrow for it in this font grows to the right.
    QString scritta = testo;
    // Ampersands only mark the mnemonic and take no width, so they are left out of the
    // measurement.
    scritta.remove(QLatin1Char('&'));
    // For example, w 1200 twips at 15 per pixel gives 80 px, and a caption 95 px wide widens the
    // button to 105 px.
    const int larghezza = qMax(px(w), b->fontMetrics().horizontalAdvance(scritta) + 10);
    b->setGeometry(px(x), px(SottoTitolo(dentro, y), false), larghezza, px(h, false));
    return b;
}

QCheckBox *SchedaAnagrafica::CreaCasella(const QString &testo, QWidget *dentro, qint32 x, qint32 y, qint32 w)
{
    auto *c = new QCheckBox(testo, dentro);
    QFont f = c->font();
    f.setBold(true);
    c->setFont(f);
    c->setGeometry(px(x), px(SottoTitolo(dentro, y), false), px(w), px(360, false));
    return c;
}

void SchedaAnagrafica::RegistraCampoCodice()
{
    // Field 0 is added to the form separately and typed as digits only.
    addField(Txt[0]);
    tipiCampo[0] = TipoCifre;
}

int SchedaAnagrafica::numeroCampo(const QWidget *control) const
{
    // Field 0 is matched directly. Any index from indiceCampo that is not above 0 counts as no
    // field.
    if (control && control == Txt[0])
        return 0;
    const int i = indiceCampo(control);
    return i > 0 ? i : -1;
}

QString SchedaAnagrafica::TestoScritto(const QString &valore)
{
    // An empty trimmed text falls back to a single blank through the ValoreTesto default.
    return ValoreTesto(valore.trimmed(), QStringLiteral(" "));
}

void SchedaAnagrafica::ScriviTesto(dao::Recordset &rs, const char *colonna, const QString &valore)
{
    rs.Fields(colonna).SetValue(TestoScritto(valore));
}

void SchedaAnagrafica::Testo(int campo, const QString &valore) { Txt[size_t(campo)]->setText(valore); }
QString SchedaAnagrafica::Testo(int campo) const { return Txt[size_t(campo)]->text(); }
QString SchedaAnagrafica::TestoPulito(int campo) const { return Txt[size_t(campo)]->text().trimmed(); }

void SchedaAnagrafica::MostraData(double Giorno, int campoGiorno)
{
    // A day number that rounds to 0 or below blanks all three fields.
    const bool assente = qRound64(Giorno) <= 0;
    const QDate d = dao::dateFromDayNumber(Giorno);
    Testo(campoGiorno, assente ? QString() : GiornoDueCifre(d));
    Testo(campoGiorno + 1, assente ? QString() : MeseDueCifre(d));
    Testo(campoGiorno + 2, assente ? QString() : AnnoQuattroCifre(d));
}

double SchedaAnagrafica::DataDaCampi(int campoGiorno) const
{
    QDate d;
    // The three texts are joined by TestoData. Text that forms no date gives 0, the same value as
    // no date.
    if (!DataDaTesto(TestoData(Txt[size_t(campoGiorno)], Txt[size_t(campoGiorno + 1)], Txt[size_t(campoGiorno + 2)]), &d))
        return 0;
    return dao::dayNumber(d);
}

bool SchedaAnagrafica::ControllaData(int index, int campoGiorno)
{
    int valore = 0;
    // Day and month are checked alone as soon as they are left: "32" fails as a day, and an empty
    // day passes as 0.
    if (index == campoGiorno)
        return ByteDiCampo(Testo(index), valore) && valore <= 31;
    if (index == campoGiorno + 1)
        return ByteDiCampo(Testo(index), valore) && valore <= 12;
    // Only the year field checks the full date, and an empty year passes even when day and month
    // are filled.
    if (TestoPulito(index).isEmpty())
        return true;
    // Here index is the year field, so it stands where campoGiorno + 2 would.
    return DataDaTesto(TestoData(Txt[size_t(campoGiorno)], Txt[size_t(campoGiorno + 1)], Txt[size_t(index)]));
}

bool SchedaAnagrafica::ControllaProvincia(int index)
{
    if (TestoPulito(index).isEmpty())
        return true;
    // ControllaCodiceTabella takes the table and the code from these globals. A nonzero result
    // fails the check.
    glNomeTabella = QStringLiteral("TabProvincie");
    glCodiceScelto = Testo(index);
    return !ControllaCodiceTabella(0);
}

bool SchedaAnagrafica::ControllaChiave(int index, int Lunghezza, const CercaChiave &Cerca, const QString &Memorizzato)
{
    const QString valore = TestoPulito(index);
    if (valore.isEmpty())
        return true;
    // A partial key is refused before any search: with Lunghezza 11, a 10-digit VAT number fails.
    if (valore.size() < Lunghezza)
        return false;
    QStringList righe;
    // Cerca fills righe with the records that carry the value. Zero from it lets the field pass.
    if (Cerca(valore, righe) == 0)
        return true;
    // The list only informs: whatever is done in it, the card keeps its client.
    const RecordCliente cliente = glCliente;
    // While glRicercaInCorso is set, leaving a field keeps its check pending instead of running
    // it. The next GotFocus clears the flag.
    glRicercaInCorso = true;
    ApriModale([&] {
        EleCli elenco(this);
        elenco.Lista1->addItems(righe);
        elenco.Mostra(this);
    });
    glCliente = cliente;
    // The field gets back the text it had when it took the focus. A non-null Memorizzato then
    // overrides that.
    Testo(index, glValorePrecedente);
    if (!Memorizzato.isNull())
        Testo(index, Memorizzato);
    return false;
}

bool SchedaAnagrafica::RicercaTabella(int campo, const QString &tabella)
{
    // Both are cleared first, so a window closed without a choice leaves them empty and the method
    // returns false.
    glCodiceScelto.clear();
    glDescrizioneScelta.clear();
    glNomeTabella = tabella;
    ApriModale([this] { GesTabel::EseguiSeAperta(this); });
    if (glCodiceScelto.trimmed().isEmpty())
        return false;
    Testo(campo, glCodiceScelto);
    return true;
}

bool SchedaAnagrafica::ScegliLocalita(int Campo, bool ConCap, bool ConProvincia)
{
    bool scelta = false;
    ApriModale([&] { scelta = GesLocalita::Esegui(this); });
    // Closed without a choice: the card keeps what its fields held.
    if (!scelta)
        return false;
    // Each value is copied only when the search filled it. An empty value leaves its field as it
    // was.
    if (!glLocalita.isEmpty())
        Testo(Campo, glLocalita);
    // The cards lay the postcode out just before the locality field and the province just after
    // it.
    if (ConCap && !glCap.isEmpty())
        Testo(Campo - 1, glCap);
    if (ConProvincia && !glProvincia.isEmpty())
        Testo(Campo + 1, glProvincia);
    return true;
}

void SchedaAnagrafica::GotFocus(QWidget *control, bool skipped)
{
    const int i = numeroCampo(control);
    if (i < 0)
        return;
    if (skipped) {
        // The skip holds until the field is left.
        setSkipFlag(true);
        return;
    }
    // While a picker list has the keys, the field neither becomes current nor is selected.
    if (FuocoSospeso())
        return;
    campoCorrente = i;
    // When the focus comes back from a lookup, list or button, the field becomes current but its
    // selection is left alone. The flag is consumed here.
    if (glRicercaInCorso) {
        glRicercaInCorso = false;
        return;
    }
    // A fresh entry starts with no pending error.
    glEsito = 0;
    EvidenziaCampo(Txt[size_t(i)]);
}

void SchedaAnagrafica::LostFocus(QWidget *control, bool skipped)
{
    const int i = numeroCampo(control);
    if (i < 0)
        return;
    // A field left while a picker or lookup holds the focus joins the pending set and is not
    // checked now.
    if (FuocoSospeso() || glRicercaInCorso) {
        if (skipped)
            setSkipFlag(true);
        // Field 0 never joins the pending set.
        if (i > 0)
            nonControllati_.insert(i);
        return;
    }
    if (i > 0) {
        // A skipped leave, or one while an error is outstanding (glEsito > 0), stays pending.
        // Otherwise EntryForm checks the field, so it leaves the set.
        if (skipped || glEsito > 0)
            nonControllati_.insert(i);
        else
            nonControllati_.erase(i);
        EntryForm::LostFocus(control, skipped);
        return;
    }
    // A disabled code field holds a record already loaded: leaving it loads nothing.
    if (skipped || glEsito > 0 || !Txt[0]->isEnabled())
        return;
    LasciaCodice();
}

bool SchedaAnagrafica::TastoComune(int &keyCode, int shift, int Campo)
{
    // Ctrl+R brings back glValorePrecedente, the text the field had when it took the focus, and
    // selects it again.
    if (keyCode == 'R' && (shift & vbKey::CtrlMask)) {
        Testo(Campo, glValorePrecedente);
        EvidenziaCampo(Txt[size_t(Campo)]);
        // Setting keyCode to 0 swallows the key for the caller.
        keyCode = 0;
        return true;
    }
    if (keyCode == vbKey::F4) {
        keyCode = 0;
        RicercaCampo();
        return true;
    }
    return false;
}

QString SchedaAnagrafica::TitoloErrore(int codice) const
{
    // For example, code 12 gives the executable name followed by " -ERRORE N. 12".
    return kNomeEseguibile + QStringLiteral(" -ERRORE N. ") + QString::number(codice);
}

void SchedaAnagrafica::MostraErrore()
{
    // A refused name has had its question: no message.
    if (glEsito == kNomeRifiutato) {
        // No message box is shown; glEsito becomes whatever CampoDiRitorno returns for it.
        glEsito = CampoDiRitorno(glEsito);
        return;
    }
    EntryForm::MostraErrore();
}

bool SchedaAnagrafica::ControllaNome(int Campo, const QString &Titolo, const std::function<qint32()> &Omonimi,
                                     const QString &Memorizzato)
{
    // An empty name fails with glEsito untouched, so the caller's own error code applies.
    if (TestoPulito(Campo).isEmpty())
        return false;
    // Set before the question, so a refusal below reports kNomeRifiutato and MostraErrore stays
    // silent for it.
    glEsito = kNomeRifiutato;
    // Omonimi also fills glMessaggio, which becomes the text of the question.
    if (Omonimi() == 0)
        return true;
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question, Titolo);
    if (glRisposta == vb::Yes)
        return true;
    Testo(Campo, glValorePrecedente);
    if (!Memorizzato.isNull())
        Testo(Campo, Memorizzato);
    return false;
}

bool SchedaAnagrafica::InserireCodiceNuovo()
{
    // glRisposta keeps the answer for callers that read it afterwards.
    glMessaggio = QStringLiteral("CODICE  ") + TestoPulito(0) + QStringLiteral("  INESISTENTE: LO VUOI INSERIRE");
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question, kNomeEseguibile + QStringLiteral(" -ERRORE"));
    // Only an explicit No refuses the insert.
    return glRisposta != vb::No;
}

bool SchedaAnagrafica::ControllaPrimaDiSalvare(int CampoNome)
{
    // A copy: the focus moves of a check may change the pending set.
    const std::set<int> campi = nonControllati_;
    for (int campo : campi) {
        // Indexes beyond Txt, and empty slots, are simply dropped. The first failing check returns
        // at once, so that field and the ones after it stay pending.
        if (size_t(campo) < Txt.size() && Txt[size_t(campo)] && !ControllaCampi({campo}))
            return false;
        nonControllati_.erase(campo);
    }
    // A name field the user never entered has never been checked.
    return CampoNome <= 0 || !TestoPulito(CampoNome).isEmpty() || ControllaCampi({CampoNome});
}
