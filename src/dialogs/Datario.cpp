/*
 * Shows a month calendar for picking a date: arrows for day, month and year, a month combo, a year
 * field and a 42-cell grid. The choice goes into gmDataScelta as a day number, or -1 after F2.
 * Carica places the window, fills the lists and draws the month of gmDataScelta; DisegnaMese fills
 * the cells from m_data and EvidenziaGiorno marks the chosen one. An optional period frame sets
 * glOpzionePeriodo, gmAnnoDatario and glPeriodoCambiato, and a nested instance picks reference
 * dates. m_caricamento is raised while the code changes controls, so their handlers do nothing
 * then.
 */
#include "dialogs/Datario.h"

#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Geometria.h"
#include "dao/DaoTypes.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kSezione = QStringLiteral("PARAMETRI");
// Six weeks of seven days. A 31-day month starting on Sunday needs 6 leading cells plus 31, which
// is 37, so every month fits.
constexpr int kCelle = 42;
constexpr int kOpzioni = 7;
// First year in Combo1, whose index is the year minus this value; 2005 is index 25.
constexpr int kPrimoAnno = 1980;

// Colours of the original, as style-sheet texts.
const char *kRossoScuro = "#c00000";   // Saturday and Sunday cells
const char *kRosso = "#ff0000";        // their headings
const char *kColoreOggi = "#fff0c0";   // the "today" button and today's cell
const char *kVerdeAnnidato = "#80ff80";

QString Maiuscola(const QString &testo)
{
    return testo.isEmpty() ? testo : testo.left(1).toUpper() + testo.mid(1);
}

// A typed date (day/month/year, as the program's fields hold them); no value when it is none.
std::optional<QDate> DataDaCasella(const QString &testo)
{
    // The text needs exactly two slashes before it is converted with ValoreNumerico and read as a
    // day number. A conversion error or an invalid date gives no value, so '2024' or '1/2' are
    // refused at once.
    if (testo.count(QLatin1Char('/')) != 2)
        return std::nullopt;
    try {
        const QDate d = dao::dateFromDayNumber(ValoreNumerico(testo.trimmed()).toDouble());
        if (d.isValid())
            return d;
    } catch (const ErroreRuntime &) {
    }
    return std::nullopt;
}

// Builds one style sheet per cell: red text on weekends, bold for days of the shown month, and a
// 2-pixel border. The border is blue on the selected cell and transparent elsewhere, so moving the
// selection does not resize cells.
QString StileCella(bool delMese, bool festivo, const char *sfondo, bool cornice)
{
    QString s = QStringLiteral("QLabel{background:%1;%2%3%4}")
                    .arg(QLatin1String(sfondo))
                    .arg(festivo ? QStringLiteral("color:%1;").arg(QLatin1String(kRossoScuro)) : QString())
                    .arg(delMese ? QStringLiteral("font-weight:bold;") : QString())
                    .arg(cornice ? QStringLiteral("border:2px solid blue;") : QStringLiteral("border:2px solid transparent;"));
    return s;
}

} // namespace

Datario::Datario(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("Datario"));
    setWindowTitle(QStringLiteral("CALENDARIO"));
    creaControlli();
}

Datario::~Datario() = default;

Datario *Datario::Predefinito()
{
    // One window is reused across calls. The guarded pointer turns null if the window is deleted,
    // and a new one is then built.
    static QPointer<Datario> istanza;
    if (!istanza)
        istanza = new Datario();
    return istanza;
}

// Stores the owner, plus the button's top-left inside it converted to twips and shifted by dx and
// dy. Carica later turns these into a screen position relative to the owner.
void Datario::PressoBottone(QWidget *finestra, const QWidget *bottone, qint32 dx, qint32 dy)
{
    pldMask = finestra;
    const QPoint p = bottone->mapTo(finestra, QPoint(0, 0));
    pldPosX = qint32(std::lround(p.x() * TwipsPerPixelX())) + dx;
    pldPosY = qint32(std::lround(p.y() * TwipsPerPixelY())) + dy;
}

void Datario::creaControlli()
{
    auto *principale = new QVBoxLayout(this);

    auto *riga = new QHBoxLayout;
    lbG = new QLabel(this);
    lbG->setMinimumWidth(30);
    lbG->setAlignment(Qt::AlignCenter);
    cmbMesi = new QComboBox(this);
    cmbMesi->setObjectName(QStringLiteral("cmbMesi"));
    txtAnno = new QLineEdit(this);
    txtAnno->setObjectName(QStringLiteral("txtAnno"));
    txtAnno->setMaximumWidth(60);
    auto freccia = [this](const QString &testo, const QString &suggerimento) {
        auto *b = new QToolButton(this);
        b->setText(testo);
        b->setToolTip(suggerimento);
        return b;
    };
    cmdYear[0] = freccia(QStringLiteral("<<<"), QStringLiteral("All'Anno prima"));
    cmdMonth[0] = freccia(QStringLiteral("<<"), QStringLiteral("Al Mese prima"));
    cmdDay[0] = freccia(QStringLiteral("<"), QStringLiteral("Al giorno prima"));
    cmdDay[1] = freccia(QStringLiteral(">"), QStringLiteral("Al giorno dopo"));
    cmdMonth[1] = freccia(QStringLiteral(">>"), QStringLiteral("Al Mese dopo"));
    cmdYear[1] = freccia(QStringLiteral(">>>"), QStringLiteral("All'Anno dopo"));
    riga->addWidget(cmdYear[0]);
    riga->addWidget(cmdMonth[0]);
    riga->addWidget(cmdDay[0]);
    riga->addWidget(lbG);
    riga->addWidget(cmbMesi);
    riga->addWidget(txtAnno);
    riga->addWidget(cmdDay[1]);
    riga->addWidget(cmdMonth[1]);
    riga->addWidget(cmdYear[1]);
    principale->addLayout(riga);

    auto *cornice = new QFrame(this); // Shape2
    cornice->setFrameShape(QFrame::Box);
    auto *griglia = new QGridLayout(cornice);
    griglia->setSpacing(1);
    const QStringList giorni = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(giorni[i], cornice);
        l->setAlignment(Qt::AlignCenter);
        if (i >= 5)
            l->setStyleSheet(QStringLiteral("color:%1;").arg(QLatin1String(kRosso)));
        Label4.push_back(l);
        griglia->addWidget(l, 0, i);
    }
    // G[0] stays null so cells are numbered 1..42. Cell i sits in row 1 + (i-1)/7, under the day
    // headings, and column (i-1)%7; cell 8 is the Monday of the second week.
    G.assign(kCelle + 1, nullptr);
    for (int i = 1; i <= kCelle; ++i) {
        auto *l = new QLabel(cornice);
        l->setObjectName(QStringLiteral("G%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumSize(30, 19);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        G[i] = l;
        griglia->addWidget(l, 1 + (i - 1) / 7, (i - 1) % 7);
    }
    principale->addWidget(cornice);

    auto *pulsanti = new QHBoxLayout;
    Cmd_esci = new QPushButton(QStringLiteral("&USCITA"), this);
    Cmd_esci->setToolTip(QStringLiteral("Chiudi il Calendario"));
    cmdOK = new QPushButton(QStringLiteral("&CONFERMA"), this);
    Cmd_oggi = new QPushButton(QStringLiteral("&OGGI"), this);
    Cmd_oggi->setToolTip(QStringLiteral("Conferma la data odierna"));
    Cmd_oggi->setStyleSheet(QStringLiteral("background:%1;").arg(QLatin1String(kColoreOggi)));
    lblOra = new QLabel(this);
    pulsanti->addWidget(Cmd_esci);
    pulsanti->addWidget(Cmd_oggi);
    pulsanti->addWidget(lblOra);
    pulsanti->addWidget(cmdOK);
    principale->addLayout(pulsanti);

    Frame1 = new QGroupBox(QStringLiteral("PERIODO UTILE"), this);
    auto *periodo = new QGridLayout(Frame1);
    const QStringList opzioni = {"Apertura rapporto", "Ultimi 12 mesi", "Dal 1/1 anno corr.", "Anno ",
                                 "Range di date",     "Dal",            "Data Personalizza Portafoglio"};
    for (int i = 0; i < kOpzioni; ++i)
        Option1.push_back(new QRadioButton(opzioni[i], Frame1));
    Combo1 = new QComboBox(Frame1);
    cmbDate = new QComboBox(Frame1);
    cmbDate->setEditable(true);
    cmbDate->setInsertPolicy(QComboBox::NoInsert);
    cmdData = new QPushButton(QStringLiteral(">"), Frame1);
    TDataRend = new QLineEdit(Frame1);
    TDataRend->setObjectName(QStringLiteral("TDataRend"));
    cmdDataPP = new QPushButton(QStringLiteral(">"), Frame1);
    for (int i = 0; i < 3; ++i)
        periodo->addWidget(Option1[i], i, 0, 1, 3);
    periodo->addWidget(Option1[3], 3, 0);
    periodo->addWidget(Combo1, 3, 1);
    periodo->addWidget(Option1[4], 4, 0, 1, 3);
    periodo->addWidget(Option1[5], 5, 0);
    periodo->addWidget(cmbDate, 5, 1);
    periodo->addWidget(cmdData, 5, 2);
    periodo->addWidget(Option1[6], 6, 0);
    periodo->addWidget(TDataRend, 6, 1);
    periodo->addWidget(cmdDataPP, 6, 2);
    principale->addWidget(Frame1);
    principale->setSizeConstraint(QLayout::SetFixedSize);

    // Every control previews its keys through the window (F2 from anywhere).
    addCombo(cmbMesi);
    addField(txtAnno);
    for (auto *b : {cmdYear[0], cmdMonth[0], cmdDay[0], cmdDay[1], cmdMonth[1], cmdYear[1]})
        addButton(b);
    addButton(Cmd_esci, true);
    addButton(cmdOK);
    addButton(Cmd_oggi);
    for (auto *o : Option1)
        addButton(o);
    addCombo(Combo1);
    addCombo(cmbDate);
    addButton(cmdData);
    addField(TDataRend);
    addButton(cmdDataPP);

    // Picking a month keeps the remembered day and year and redraws. It is ignored during loading
    // and when the combo is emptied (-1).
    connect(cmbMesi, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_caricamento || i < 0)
            return;
        m_mese = i + 1;
        ComponiData();
        DisegnaMese();
    });
    // The period year is read from the item text, and the period is marked as changed.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_caricamento || i < 0)
            return;
        gmAnnoDatario = Combo1->itemText(i).toInt();
        glPeriodoCambiato = true;
    });
    // Remembers the last entry picked; TestoDateModificato removes that entry when its text is
    // cleared.
    connect(cmbDate, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            m_indiceLista = i;
    });
    connect(cmbDate->lineEdit(), &QLineEdit::textEdited, this, [this] { TestoDateModificato(); });

    // Every 10 ms AggiornaOra runs, and it writes the clock label only when the text differs.
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, [this] { AggiornaOra(); });
}

int Datario::Mostra(QWidget *owner)
{
    Carica();
    // Without an owner, the window stored by PressoBottone or ApriAnnidato is used.
    return EseguiModale(this, owner ? owner : pldMask.data());
}

int Datario::MostraDaPulsante(QWidget *finestra, const QWidget *pulsante)
{
    Datario *calendario = Predefinito();
    calendario->pldModo = ModoSenzaPeriodo;
    calendario->PressoBottone(finestra, pulsante);
    return calendario->Mostra(finestra);
}

void Datario::Carica()
{
    const QDate oggi = Clock::oggi();
    setWindowTitle(QStringLiteral("   ") + FormattaDataLunga(oggi));
    // A zero end date means today; its year then labels option 2.
    if (pldDataEnd == 0)
        pldDataEnd = dao::dayNumber(oggi);
    Option1[2]->setText(QStringLiteral("Dal 01/01/") + AnnoQuattroCifre(dao::dateFromDayNumber(pldDataEnd)));

    m_caricamento = true;
    // The period frame decides the window's height, so it is settled before the placement.
    const bool conPeriodo = glOpzionePeriodo >= 0 && pldModo >= 0;
    // The period frame shows only when both values are non-negative.
    Frame1->setVisible(conPeriodo);
    layout()->activate();
    adjustSize();

    // A nested calendar gets a green background and opens where the outer calendar was placed,
    // keeping its own size.
    if (annidato()) {
        setStyleSheet(QStringLiteral("Datario{background:%1;}").arg(QLatin1String(kVerdeAnnidato)));
        const GeometriaForm g = LeggiGeometria(this);
        ImpostaGeometria(this, gmDatarioLeft, gmDatarioTop, g.width, g.height);
    } else {
        setStyleSheet(QString());
        // The stored offsets are added to the owner's left and top with fixed corrections; a
        // negative offset is left unchanged.
        if (pldMask) {
            const GeometriaForm m = LeggiGeometria(pldMask);
            if (pldPosX >= 0)
                pldPosX = m.left + pldPosX - 1440;
            if (pldPosY >= 0)
                pldPosY = m.top + pldPosY + 770 + (m.height - m.innerHeight > 520 ? 370 : 0);
        }
        // Saved so that a nested calendar opens at the same place.
        gmDatarioLeft = pldPosX;
        gmDatarioTop = pldPosY;
        // When both offsets are negative, the window is centred instead.
        if (pldPosX >= 0 || pldPosY >= 0)
            RipristinaPosizioneForm(this, true, pldPosX, pldPosY, QString());
        else
            CentraForm(this);
    }

    cmbMesi->clear();
    for (int m = 1; m <= 12; ++m)
        cmbMesi->addItem(Maiuscola(NomeMese(m)));

    // A day number below 10 counts as no date, and the calendar starts from today.
    m_data = gmDataScelta < 10 ? oggi : dao::dateFromDayNumber(gmDataScelta);
    m_giorno = m_data.day();
    m_mese = m_data.month();
    m_anno = m_data.year();

    if (conPeriodo) {
        Combo1->clear();
        // Years run from 1980 to the current year. Option 3 selects gmAnnoDatario in the list and
        // shows the combo.
        for (int a = kPrimoAnno; a <= oggi.year(); ++a)
            Combo1->addItem(QString::number(a));
        if (gmAnnoDatario < 1)
            gmAnnoDatario = gmAnnoSolare;
        if (gmAnnoDatario > 3000)
            gmAnnoDatario -= 2000;
        if (glOpzionePeriodo == 3) {
            Combo1->setCurrentIndex(gmAnnoDatario - kPrimoAnno);
            Combo1->setVisible(true);
        } else {
            Combo1->setVisible(false);
        }
        if (glOpzionePeriodo < kOpzioni)
            Option1[glOpzionePeriodo]->setChecked(true);
    }

    CaricaDate();
    const int conteggio = cmbDate->count();
    // The stored list index is applied here. A negative index with a non-empty list selects the
    // first date; an index past the end, such as 5 of 3, leaves nothing selected.
    int i = int(ValoreNumerico(LeggiIni(glFileIni, kSezione, QStringLiteral("DataDefaultTmp"), TipoIni::Testo)).toDouble());
    if (conteggio > 0 && i < 0)
        i = 0;
    if (i >= 0 && i < conteggio)
        cmbDate->setCurrentIndex(i);

    TDataRend->setText(glDataRendim);
    glPeriodoCambiato = false;
    AggiornaOra();
    Timer1->start();

    // Activation: the grid.
    DisegnaMese();
    m_caricamento = false;
}

void Datario::CaricaDate()
{
    cmbDate->clear();
    m_indiceLista = -1;
    QString valore = LeggiIni(glFileIni, kSezione, QStringLiteral("Date"), TipoIni::Testo);
    // The trailing '|' gives split a final empty piece, which is skipped like blanks and '~'.
    // Pieces that are not dates are dropped, so '01/02/2020|~|xx' keeps one date.
    if (!valore.endsWith(QLatin1Char('|')))
        valore += QLatin1Char('|');
    const QStringList pezzi = valore.split(QLatin1Char('|'));
    for (const QString &p : pezzi) {
        const QString t = p.trimmed();
        if (t.isEmpty() || t == QLatin1String("~"))
            continue;
        if (DataDaCasella(t))
            cmbDate->addItem(t);
    }
    // Starts with nothing selected and an empty edit text; Carica then applies the stored index.
    cmbDate->setCurrentIndex(-1);
    cmbDate->setEditText(QString());
}

void Datario::SalvaDate()
{
    QString valore;
    // Writes each date followed by '|', as in 'a|b|'. An empty list writes an empty value.
    for (int i = 0; i < cmbDate->count(); ++i)
        valore += cmbDate->itemText(i) + QLatin1Char('|');
    ScriviIni(glFileIni, kSezione, QStringLiteral("Date"), valore);
}

// Reads back the tag DisegnaMese writes with FormattaData, using the pattern dd/MM/yyyy. The two
// must keep the same form, or clicked cells get no date.
QDate Datario::DataCella(int i) const
{
    return QDate::fromString(G[size_t(i)]->property("tag").toString(), QStringLiteral("dd/MM/yyyy"));
}

bool Datario::CellaDelMese(int i) const { return G[size_t(i)]->property("delMese").toBool(); }

void Datario::DisegnaMese()
{
    m_mese = m_data.month();
    m_anno = m_data.year();
    const QDate primo(m_anno, m_mese, 1);
    m_ultimoGiorno = primo.daysInMonth();
    // Qt numbers Monday as 1, so the cells taken from the previous month number dayOfWeek - 1. A
    // month starting on Wednesday has 2, its 1st sits in cell 3, and day 15 is highlighted in cell
    // 17.
    m_celleIniziali = primo.dayOfWeek() - 1;
    QDate d = primo.addDays(-m_celleIniziali);
    for (int i = 1; i <= kCelle; ++i, d = d.addDays(1)) {
        // Cells before and after the month show their own day and carry their own date; they are
        // only marked as outside the month.
        const bool delMese = i > m_celleIniziali && i <= m_celleIniziali + m_ultimoGiorno;
        QLabel *c = G[size_t(i)];
        c->setText(QString::number(d.day()));
        c->setProperty("delMese", delMese);
        c->setProperty("tag", FormattaData(d));
    }
    EvidenziaGiorno(m_celleIniziali + m_data.day());
}

void Datario::EvidenziaGiorno(int c)
{
    if (c < 1 || c > kCelle)
        return;
    lbG->setText(G[size_t(c)]->text());
    // The month combo is set with m_caricamento raised so its handler does not rebuild m_data. The
    // earlier value is restored because this also runs inside Carica.
    const bool eraCaricamento = m_caricamento;
    m_caricamento = true;
    cmbMesi->setCurrentIndex(m_mese - 1);
    m_caricamento = eraCaricamento;
    txtAnno->setText(QString::number(m_anno));

    const QDate oggi = Clock::oggi();
    bool oggiMostrato = false;
    // Only a cell of the shown month becomes the selection and changes m_data and the title. For
    // any other cell the previous selection stays marked.
    if (CellaDelMese(c)) {
        m_cellaEvidenziata = c;
        m_data = QDate(m_anno, m_mese, G[size_t(c)]->text().toInt());
        setWindowTitle(QStringLiteral("  ") + GiornoDueCifre(m_data) + QLatin1Char(' ') + Maiuscola(NomeMese(m_mese)) +
                       QLatin1Char(' ') + AnnoQuattroCifre(m_data) + QStringLiteral("   ") +
                       Maiuscola(NomeGiorno(m_data.dayOfWeek())));
        oggiMostrato = m_data == oggi;
        // The today button is hidden while today is the selected day.
        Cmd_oggi->setVisible(!oggiMostrato);
        if (!oggiMostrato)
            Cmd_oggi->setToolTip(QStringLiteral("Riporta alla data Odierna"));
    }
    // Columns 5 and 6 are Saturday and Sunday. The today background goes only on the selected
    // cell, and only when that cell is today.
    for (int i = 1; i <= kCelle; ++i) {
        const bool segnata = i == m_cellaEvidenziata;
        const char *sfondo = segnata && oggiMostrato ? kColoreOggi : "#ffffff";
        G[size_t(i)]->setStyleSheet(StileCella(CellaDelMese(i), (i - 1) % 7 >= 5, sfondo, segnata));
    }
    cmdOK->setToolTip(QStringLiteral("Conferma il ") + FormattaDataBreve(m_data));
    // Focus moves to the confirm button after each highlight.
    cmdOK->setFocus(Qt::OtherFocusReason);
}

// Lowers the day until the date exists, without changing m_giorno. Day 31 moved to February 2023
// gives the 28th, and moving on to March gives the 31st again.
void Datario::ComponiData()
{
    int giorno = m_giorno;
    while (giorno > 1 && !QDate::isValid(m_anno, m_mese, giorno))
        --giorno;
    m_data = QDate(m_anno, m_mese, giorno);
}

void Datario::ClickCella(int i)
{
    if (i < 1 || i > kCelle)
        return;
    // The clicked number becomes the remembered day. A cell of the previous or next month redraws
    // that month first, and the day is then found again in the new layout.
    m_giorno = G[size_t(i)]->text().toInt();
    const QDate d = DataCella(i);
    const bool altroMese = d.month() != m_data.month() || d.year() != m_data.year();
    m_data = d;
    if (altroMese)
        DisegnaMese();
    EvidenziaGiorno(m_celleIniziali + m_giorno);
}

void Datario::DblClickCella(int i)
{
    // Double clicks on cells outside the month are ignored. Otherwise the day is selected and
    // returned without saving settings.
    if (i < 1 || i > kCelle || !CellaDelMese(i))
        return;
    ClickCella(i);
    Esci(dao::dayNumber(m_data), false);
}

void Datario::AggiornaOra()
{
    const QString ora = FormattaOra(Clock::adesso().time());
    if (lblOra->text() != ora)
        lblOra->setText(ora);
}

bool Datario::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // F2 without Ctrl or Alt, on any watched object, leaves with -1 and is consumed.
        if (k->key() == Qt::Key_F2 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            Esci(-1, false);
            return true;
        }
    }
    if (watched->isWidgetType()) {
        // Finds the watched object in G from index 1. An object not found gives G.size(), outside
        // 1..42; before the cells exist the result is 0.
        const int i = int(G.size()) > 1 ? int(std::find(G.begin() + 1, G.end(), watched) - G.begin()) : 0;
        if (i >= 1 && i <= kCelle) {
            if (event->type() == QEvent::MouseButtonPress)
                ClickCella(i);
            else if (event->type() == QEvent::MouseButtonDblClick)
                DblClickCella(i);
            // Cell events are not consumed, so the labels still receive them.
            return false;
        }
    }
    return FormBase::eventFilter(watched, event);
}

void Datario::keyPressEvent(QKeyEvent *event)
{
    // The same F2 exit applies when the key reaches the window itself.
    if (event->key() == Qt::Key_F2 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Esci(-1, false);
        return;
    }
    FormBase::keyPressEvent(event);
}

void Datario::KeyPress(QWidget *control, int &keyAscii)
{
    // Enter in the year field is swallowed and turned into a Tab, so the field loses focus and
    // LostFocus applies the year.
    if (control == txtAnno && keyAscii == 13) {
        keyAscii = 0;
        sendTab();
    }
}

void Datario::LostFocus(QWidget *control, bool skipped)
{
    if (m_caricamento)
        return;
    if (control == txtAnno) {
        // The year is kept within 1900..2100 (before any narrowing: a typed date is a big number).
        double anno = 0;
        try {
            anno = ValoreNumerico(txtAnno->text()).toDouble();
        } catch (const ErroreRuntime &) {
        }
        // Text that fails to convert stays 0 and becomes 1900; '2150' becomes 2100.
        m_anno = int(std::clamp(anno, 1900.0, 2100.0));
        ComponiData();
        DisegnaMese();
    } else if (control == TDataRend) {
        // A wrong portfolio date sets the skip flag and puts focus back in its field.
        if (!ControllaDataPortafoglio()) {
            setSkipFlag(true);
            TDataRend->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool Datario::ControllaDataPortafoglio()
{
    const QString testo = TDataRend->text();
    // A blank field is accepted without writing anything. A negative day number counts as wrong,
    // and a valid date is saved to the ini at once.
    if (testo.trimmed().isEmpty())
        return true;
    const std::optional<QDate> d = DataDaCasella(testo);
    if (!d || dao::dayNumber(*d) < 0) {
        MsgBox(QStringLiteral("DATA PERSONALIZZA PORTAFOGLIO ERRATA"), vb::OKOnly);
        return false;
    }
    ScriviIni(glFileIni, kSezione, QStringLiteral("datarendim"), testo);
    return true;
}

void Datario::Click(QAbstractButton *button)
{
    if (button == cmdDay[0] || button == cmdDay[1]) {
        // The day arrows cross month and year ends through addDays and also update the remembered
        // day.
        m_data = m_data.addDays(button == cmdDay[0] ? -1 : 1);
        m_giorno = m_data.day();
        DisegnaMese();
    } else if (button == cmdMonth[0] || button == cmdMonth[1]) {
        // The month arrows take month and year from addMonths, so December steps to January of the
        // next year. The remembered day is then applied, clamped by ComponiData.
        const QDate d = m_data.addMonths(button == cmdMonth[0] ? -1 : 1);
        m_mese = d.month();
        m_anno = d.year();
        ComponiData();
        DisegnaMese();
    } else if (button == cmdYear[0] || button == cmdYear[1]) {
        // The year arrows move m_data directly and leave m_giorno unchanged.
        m_data = m_data.addYears(button == cmdYear[0] ? -1 : 1);
        DisegnaMese();
    } else if (button == Cmd_esci) {
        EsciUscita();
    } else if (button == cmdOK) {
        Esci(dao::dayNumber(m_data), false);
    } else if (button == Cmd_oggi) {
        Oggi();
    } else if (button == cmdData) {
        AggiungiDataRiferimento();
    } else if (button == cmdDataPP) {
        ScegliDataPortafoglio();
    } else {
        for (int i = 0; i < kOpzioni; ++i)
            if (button == Option1[size_t(i)])
                OpzioneCliccata(i);
    }
}

void Datario::Esci(DataGiorno risultato, bool scriviImpostazioni)
{
    // Esci always accepts the dialog, so callers read the outcome from gmDataScelta.
    gmDataScelta = risultato;
    // Settings are written only on request and never by a nested calendar: the list index, the
    // portfolio date and glDataRendim.
    if (scriviImpostazioni && !annidato()) {
        ScriviIni(glFileIni, kSezione, QStringLiteral("DataDefaultTmp"), QString::number(cmbDate->currentIndex()));
        ScriviIni(glFileIni, kSezione, QStringLiteral("datarendim"), TDataRend->text());
        glDataRendim = TDataRend->text();
    }
    // The clock stays stopped until the next Carica starts it.
    Timer1->stop();
    done(QDialog::Accepted);
}

// USCITA still returns the shown date, and it also saves the settings.
void Datario::EsciUscita() { Esci(dao::dayNumber(m_data), true); }

void Datario::Oggi()
{
    const QDate oggi = Clock::oggi();
    gmDataScelta = dao::dayNumber(oggi);
    m_data = oggi;
    m_giorno = oggi.day();
    DisegnaMese();
    // While glProceduraAttiva is 7 the window stays open on today; otherwise today is returned at
    // once.
    if (glProceduraAttiva != 7)
        Esci(gmDataScelta, false);
}

void Datario::OpzioneCliccata(int i)
{
    if (m_caricamento)
        return;
    glOpzionePeriodo = i;
    glPeriodoCambiato = true;
    // Option 3 sets the year combo without firing its handler, shows it and keeps the window open.
    // Every other option closes the window as USCITA does.
    if (i == 3) {
        m_caricamento = true;
        Combo1->setCurrentIndex(gmAnnoDatario - kPrimoAnno);
        m_caricamento = false;
        Combo1->setVisible(true);
        return;
    }
    Combo1->setVisible(false);
    EsciUscita();
}

DataGiorno Datario::ApriAnnidato(const QDate &iniziale)
{
    // Built once and reused. gmDataScelta is set to the start date so the nested Carica opens
    // there; after it closes, gmDataScelta holds its choice, or -1 after F2.
    if (!m_annidato)
        m_annidato = std::make_unique<Datario>(this);
    m_annidato->pldModo = ModoAnnidato;
    m_annidato->pldMask = this;
    gmDataScelta = dao::dayNumber(iniziale);
    m_annidato->Mostra(this);
    return gmDataScelta;
}

void Datario::AggiungiDataRiferimento()
{
    const std::optional<QDate> testo = DataDaCasella(cmbDate->currentText());
    const DataGiorno scelta = ApriAnnidato(testo ? *testo : Clock::oggi());
    if (scelta < 0)
        return; // left with F2: nothing to add
    const QDate nuova = dao::dateFromDayNumber(scelta);
    // The new date goes before the first later date, keeping the list ascending: 15/03/2021 lands
    // at position 1 between 01/01/2020 and 01/06/2021. An equal date adds nothing, and entries
    // that are not dates are passed over.
    int posizione = cmbDate->count();
    for (int i = 0; i < cmbDate->count(); ++i) {
        const std::optional<QDate> d = DataDaCasella(cmbDate->itemText(i));
        if (!d)
            continue;
        if (*d == nuova)
            return;
        if (*d > nuova) {
            posizione = i;
            break;
        }
    }
    cmbDate->insertItem(posizione, FormattaDataBreve(nuova));
    SalvaDate();
    // The list is saved at once and its first entry is selected.
    cmbDate->setCurrentIndex(0);
}

void Datario::ScegliDataPortafoglio()
{
    const std::optional<QDate> testo = DataDaCasella(TDataRend->text());
    const DataGiorno scelta = ApriAnnidato(testo ? *testo : Clock::oggi());
    // Only the field changes here; the ini gets it later, from ControllaDataPortafoglio or from
    // Esci.
    if (scelta >= 0)
        TDataRend->setText(FormattaDataBreve(dao::dateFromDayNumber(scelta)));
}

void Datario::TestoDateModificato()
{
    if (m_caricamento)
        return;
    // Clearing the text removes the entry last selected and saves the list. After any edit the
    // first entry is selected again, going through -1 so the change is signalled even when 0 was
    // already current.
    if (cmbDate->currentText().trimmed().isEmpty() && m_indiceLista >= 0 && m_indiceLista < cmbDate->count()) {
        cmbDate->removeItem(m_indiceLista);
        SalvaDate();
    }
    if (cmbDate->count() > 0) {
        cmbDate->setCurrentIndex(-1);
        cmbDate->setCurrentIndex(0);
    }
}
