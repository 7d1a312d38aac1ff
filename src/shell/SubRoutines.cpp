#include "shell/SubRoutines.h"

#include "dao/DaoTypes.h"
#include "platform/FormBase.h"
#include "platform/LimiteDigitazione.h"
#include "platform/TraduzioniQt.h"
#include "shell/Global.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTableView>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool Cifra(int k) { return k >= '0' && k <= '9'; }
// Ctrl+C, Backspace, Ctrl+R, Ctrl+V pass every filter.
bool TastoDiServizio(int k) { return k == 3 || k == 8 || k == 18 || k == 22; }

bool Numerico(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::SChar: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool Nullo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Twips of the original's margins in pixels of the widget's screen.
double PixelDaTwips(const QWidget *w, double twips) { return twips * w->logicalDpiX() / 1440.0; }

QVariant Estremo(const QVariant &A, const QVariant &B, const std::optional<QVariant> &C,
                 const std::optional<QVariant> &D, bool minimo)
{
    QVariant r = A;
    auto confronta = [&](const QVariant &v) {
        const QPartialOrdering o = QVariant::compare(v, r);
        if ((minimo && o == QPartialOrdering::Less) || (!minimo && o == QPartialOrdering::Greater))
            r = v;
    };
    confronta(B);
    if (C)
        confronta(*C);
    if (D)
        confronta(*D);
    return r;
}

// What the key, already past the character filter, may do to the field's text, judged from the
// text alone (a value the program wrote is read like a typed one): the text keeps one decimal
// separator, thousands marks only before it, and a minus only in front. A separator typed where the
// digits before it, the decimal separator read as a thousands mark, stand in thousands ("1,234"
// but not "0,001" or "1,5") shows that separator was a thousands mark: it becomes one, and the key
// goes in as typed (a full stop another thousands mark, a comma the decimal separator).
void FormaDiNumero(int &KeyAscii, int digitato, QLineEdit *campo)
{
    const QChar separatore = SeparatoreDecimale();
    const QChar migliaia = separatore == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const QString testo = campo->text();
    const int lunghezza = campo->selectionLength();
    const int inizio = lunghezza > 0 ? campo->selectionStart() : campo->cursorPosition();
    const QString resto = QString(testo).remove(inizio, lunghezza);
    const int meno = int(resto.indexOf(QLatin1Char('-')));
    if (KeyAscii == '-') {
        if (meno >= 0 || !resto.left(inizio).trimmed().isEmpty())
            KeyAscii = 0;
        return;
    }
    if (meno >= 0 && inizio <= meno) {
        KeyAscii = 0; // nothing goes in front of the minus
        return;
    }
    if (KeyAscii != separatore.unicode())
        return;
    const bool punto = digitato == migliaia.unicode();
    const int decimale = int(resto.indexOf(separatore));
    if (decimale < 0) {
        // No decimal separator yet: a full stop after a thousands mark is another one; the
        // decimal separator goes only where no thousands mark follows it.
        const bool dopoMigliaia = resto.left(inizio).contains(migliaia);
        if (punto && dopoMigliaia)
            KeyAscii = migliaia.unicode();
        else if (resto.mid(inizio).contains(migliaia))
            KeyAscii = punto ? migliaia.unicode() : 0;
        return;
    }
    if (inizio <= decimale) {
        // Before the decimal separator only a thousands mark may go.
        KeyAscii = punto ? migliaia.unicode() : 0;
        return;
    }
    // Only where the digits then stand in thousands: 1 to 3 digits (not a lone 0 in front), then
    // groups of three up to the key.
    const QString cifre = resto.left(inizio).trimmed().remove(QLatin1Char('-')).replace(separatore, migliaia);
    const QStringList gruppi = cifre.split(migliaia);
    bool migliaiaValide = gruppi.size() >= 2 && !gruppi.front().isEmpty() && gruppi.front().size() <= 3
                          && gruppi.front().front() != QLatin1Char('0');
    for (const QString &g : gruppi)
        migliaiaValide = migliaiaValide && std::all_of(g.begin(), g.end(), [](QChar c) { return c.isDigit(); });
    for (qsizetype i = 1; i < gruppi.size(); ++i)
        migliaiaValide = migliaiaValide && gruppi[i].size() == 3;
    if (!migliaiaValide || resto.count(separatore) > 1 || SuperaLimite(campo, QString(migliaia))) {
        KeyAscii = 0;
        return;
    }
    // The decimal separator lies before the selection, at the same place in the field's text.
    const int cursore = campo->cursorPosition();
    campo->setSelection(decimale, 1);
    campo->insert(QString(migliaia));
    if (lunghezza > 0)
        campo->setSelection(inizio, lunghezza);
    else
        campo->setCursorPosition(cursore);
    if (punto)
        KeyAscii = migliaia.unicode();
}

} // namespace

// ---- Key filters

int SoloCifre(int &KeyAscii)
{
    if (!Cifra(KeyAscii) && !TastoDiServizio(KeyAscii))
        KeyAscii = 0;
    return KeyAscii;
}

int SoloCifreEBarra(int &KeyAscii)
{
    if (!Cifra(KeyAscii) && !TastoDiServizio(KeyAscii) && KeyAscii != '/')
        KeyAscii = 0;
    return KeyAscii;
}

int SoloNumeroDecimale(int &KeyAscii) { return SoloNumeroDecimale(KeyAscii, nullptr); }

int SoloNumeroDecimale(int &KeyAscii, QLineEdit *campo)
{
    const int separatore = SeparatoreDecimale().unicode();
    const int digitato = KeyAscii;
    if (KeyAscii == '.' || KeyAscii == ',')
        KeyAscii = separatore;
    if (!Cifra(KeyAscii) && !TastoDiServizio(KeyAscii) && KeyAscii != separatore && KeyAscii != '-')
        KeyAscii = 0;
    if (campo && KeyAscii != 0 && !TastoDiServizio(KeyAscii))
        FormaDiNumero(KeyAscii, digitato, campo);
    return KeyAscii;
}

int MaiuscoloTasto(int &KeyAscii)
{
    // Accented letters too ("à" to "À"); a letter whose capital is more than one letter stays.
    if (KeyAscii > 0 && QChar::isLower(char32_t(KeyAscii)))
        KeyAscii = int(QChar::toUpper(char32_t(KeyAscii)));
    return KeyAscii;
}

QChar SeparatoreDecimale()
{
    return LocaleProgramma().toString(0.5) == QLatin1String("0.5") ? QLatin1Char('.') : QLatin1Char(',');
}

// ---- Field focus and change

void EvidenziaCampo(QLineEdit *Casella)
{
    if (!Casella)
        return;
    QPointer<QLineEdit> campo(Casella);
    QCoreApplication::processEvents();
    if (!campo)
        return;
    const int massimo = LimiteDigitazione(campo);
    // A stored value longer than the field is selected whole, as typing replaces it whole.
    if (massimo > 0 && massimo < kSenzaLunghezzaMassima)
        campo->setSelection(0, std::max(massimo, int(campo->text().size())));
    glValorePrecedente = campo->text().trimmed();
}

void AvanzaSeCampoPieno(QLineEdit *Casella)
{
    if (!Casella)
        return;
    if (!CampoPieno(Casella))
        return;
    for (QWidget *w = Casella->parentWidget(); w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<FormBase *>(w)) {
            form->moveOnWhenFull();
            return;
        }
    }
    // A field outside the entry-window framework gets the keystroke itself.
    QCoreApplication::postEvent(Casella, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

// ---- Field-array navigation

bool CampoUsabile(const QWidget *campo)
{
    return campo && campo->isEnabled() && campo->isVisibleTo(campo->window());
}

int PassoCampo(int Indice, int Ultimo, bool SoloAttivi, bool avanti, const std::function<bool(int)> &usabile)
{
    for (int passi = 1;; ++passi) {
        if (passi > 2 * Ultimo)
            return 0;
        if (avanti)
            Indice = Indice == Ultimo ? 1 : Indice + 1;
        else
            Indice = Indice <= 1 ? Ultimo : Indice - 1;
        if (!SoloAttivi || usabile(Indice))
            return Indice;
    }
}

// ---- Conversions

std::optional<double> NumeroDaTesto(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale locale = LocaleProgramma();
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (ok)
        return v;
    // Group separators the locale does not accept where they stand: with no decimal separator a
    // lone one is the keypad's decimal mark ("12.5" is twelve and a half, not 125); written twice,
    // or before the decimal separator, they group thousands.
    const QString gruppo = locale.groupSeparator();
    const QString decimale = locale.decimalPoint();
    if (!gruppo.isEmpty() && gruppo != decimale && t.contains(gruppo)) {
        QString u(t);
        if (!t.contains(decimale) && t.count(gruppo) == 1)
            u.replace(gruppo, decimale);
        else
            u.remove(gruppo);
        v = locale.toDouble(u, &ok);
        if (ok)
            return v;
    }
    return std::nullopt;
}

QString TestoDiValore(const QVariant &valore)
{
    if (Nullo(valore))
        return QString();
    switch (valore.typeId()) {
    case QMetaType::Double: case QMetaType::Float: {
        QLocale locale = LocaleProgramma();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(valore.toDouble(), 'g', 15);
    }
    case QMetaType::QDate:
        return FormattaData(valore.toDate());
    case QMetaType::QDateTime:
        return FormattaDataOra(valore.toDateTime());
    default:
        return valore.toString();
    }
}

QVariant ValoreNumerico(const QVariant &Campo)
{
    if (Nullo(Campo))
        return 0;
    if (Numerico(Campo))
        return Campo;
    if (Campo.typeId() == QMetaType::QDate)
        return dao::dayNumber(Campo.toDate());
    if (Campo.typeId() == QMetaType::QDateTime)
        return dao::dayNumber(Campo.toDateTime());
    const QString testo = Campo.toString().trimmed();
    if (testo.isEmpty())
        return 0;
    if (testo.count(QLatin1Char('/')) == 2) {
        QDate data;
        if (!DataDaTesto(testo, &data))
            throw ErroreRuntime(kErroreTipo, QStringLiteral("Tipo non corrispondente"));
        return dao::dayNumber(data);
    }
    if (const auto numero = NumeroDaTesto(testo))
        return *numero;
    return 0;
}

QString ValoreTesto(const QVariant &Campo, QString &Predefinito)
{
    if (Predefinito.trimmed().isEmpty())
        Predefinito = QStringLiteral(" ");
    if (Nullo(Campo))
        return Predefinito;
    const QString testo = TestoDiValore(Campo);
    const QString pulito = testo.trimmed();
    if (pulito.isEmpty() || pulito == QLatin1String("~") || testo.startsWith(QChar(0)))
        return Predefinito;
    return testo;
}

QString ValoreTesto(const QVariant &Campo, const QString &Predefinito)
{
    QString copia = Predefinito;
    return ValoreTesto(Campo, copia);
}

double ValoreDouble(const QVariant &Campo)
{
    if (Nullo(Campo))
        return 0;
    if (Numerico(Campo))
        return Campo.toDouble();
    if (Campo.typeId() == QMetaType::QDate || Campo.typeId() == QMetaType::QDateTime)
        return ValoreNumerico(Campo).toDouble();
    const QString testo = Campo.toString();
    if (testo.trimmed().isEmpty())
        return 0;
    if (const auto numero = NumeroDaTesto(testo))
        return *numero;
    throw ErroreRuntime(kErroreTipo, QStringLiteral("Tipo non corrispondente"));
}

double TestoInDouble(const QVariant &Valore, int Decimali)
{
    QString testo;
    if (Nullo(Valore))
        testo = QStringLiteral("0");
    else if (Numerico(Valore))
        return Valore.toDouble();
    else {
        testo = TestoDiValore(Valore).trimmed();
        if (!NumeroDaTesto(testo))
            testo = QStringLiteral("0");
    }
    const QChar L = SeparatoreDecimale();
    const QChar F = L == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    if (testo.contains(L)) {
        // Both marks: the one that comes first is the thousands mark.
        const qsizetype primaF = testo.indexOf(F);
        if (primaF > testo.indexOf(L))
            testo.remove(L);
        else
            testo.remove(F);
        if (const qsizetype f = testo.indexOf(F); f >= 0)
            testo[f] = L;
    } else if (testo.count(F) > 1 || Decimali == 0) {
        // A mark written twice cannot be the decimal one, and an amount without decimals has none.
        testo.remove(F);
    } else if (const qsizetype f = testo.indexOf(F); f >= 0) {
        testo[f] = L; // the keypad's full stop
    }
    bool ok = false;
    const double v = LocaleProgramma().toDouble(testo, &ok);
    return ok ? v : 0;
}

QString TogliCarattere(const QString &Carattere, const QString &Testo)
{
    if (Carattere.isEmpty())
        return Testo;
    return QString(Testo).remove(Carattere);
}

QString ModelloLike(const QString &Testo, bool Jolly)
{
    QString modello;
    modello.reserve(Testo.size() + 4);
    for (const QChar c : Testo) {
        if (Jolly && c == QLatin1Char('*'))
            modello += QLatin1Char('%');
        else if (Jolly && c == QLatin1Char('?'))
            modello += QLatin1Char('_');
        else if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            modello += QLatin1Char('\\') + c;
        else
            modello += c;
    }
    return modello;
}

QColor ColoreDaRgb(qint64 Rgb) { return QColor(int(Rgb & 0xFF), int((Rgb >> 8) & 0xFF), int((Rgb >> 16) & 0xFF)); }

QString ScambiaSeparatori(const QString &Testo)
{
    QString t = Testo.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    for (QChar &c : t) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return t;
}

// ---- Fixed-width texts and amounts

QString RiempiSpazi(const QVariant &Valore, int Lunghezza)
{
    const QString testo = TestoDiValore(Valore);
    const QString pulito = testo.trimmed();
    if (!pulito.isEmpty() && pulito.size() < Lunghezza)
        return pulito.rightJustified(Lunghezza, QLatin1Char(' '));
    return testo;
}

QString RiempiZeri(const QVariant &Valore, int Lunghezza)
{
    const QString pulito = TestoDiValore(Valore).trimmed();
    if (!pulito.isEmpty() && pulito.size() < Lunghezza && (Numerico(Valore) || NumeroDaTesto(pulito)))
        return pulito.rightJustified(Lunghezza, QLatin1Char('0'));
    return pulito;
}

double ArrotondaComeTesto(double valore, int decimali)
{
    const double scala = std::pow(10.0, decimali);
    // Through 15 significant digits first, so 2.675 rounds as written, not as stored. The
    // conversions are exact both ways and allocate nothing: prints round every row this way.
    double scalato = valore * scala;
    char testo[32];
    const auto scritto = std::to_chars(testo, testo + sizeof testo, scalato, std::chars_format::general, 15);
    if (scritto.ec == std::errc())
        std::from_chars(testo, scritto.ptr, scalato);
    const double arrotondato = std::round(scalato) / scala;
    return arrotondato == 0 ? 0 : arrotondato;  // no "-0"
}

QString FormattaNumero(double valore, int decimali)
{
    const double arrotondato = ArrotondaComeTesto(valore, decimali);
    QLocale locale = LocaleProgramma();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(arrotondato, 'f', decimali);
}

QString FormattaFisso(double valore, int decimali)
{
    QLocale locale = LocaleProgramma();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(ArrotondaComeTesto(valore, decimali), 'f', decimali);
}

int DecimaliImporto(const QString &Moneta) { return Moneta == glCodiceLire ? 0 : 2; }

QString FormattaImporto(const QString &Moneta, double Importo, const QString &Predefinito)
{
    QString testo = FormattaNumero(Importo, DecimaliImporto(Moneta));
    if (testo.endsWith(QLatin1Char('.')) || testo.endsWith(QLatin1Char(',')))
        testo.chop(1);
    if (testo.trimmed().isEmpty())
        return Predefinito;
    return testo;
}

double ConvertiMoneta(double Importo)
{
    return glCodiceLire == glMonetaBase ? Importo * glCambioLire : Importo;
}

QString FormattaValore(double Importo, int Larghezza)
{
    if (Importo == 0)
        return QString(qMax(Larghezza, 0), QLatin1Char(' '));
    const QString testo = FormattaNumero(ConvertiMoneta(Importo), glCodiceEuro == glMonetaBase ? 2 : 0);
    return Larghezza >= 0 ? RiempiSpazi(testo, Larghezza) : testo;
}

// ---- Dates and numbers

QString FormattaData(const QDate &Data) { return Data.isValid() ? LocaleProgramma().toString(Data, QStringLiteral("dd/MM/yyyy")) : QString(); }
QString FormattaDataBreve(const QDate &Data) { return Data.isValid() ? LocaleProgramma().toString(Data, QStringLiteral("dd/MM/yy")) : QString(); }
QString FormattaDataLunga(const QDate &Data) { return LocaleProgramma().toString(Data, QLocale::LongFormat); }
QString FormattaOra(const QTime &Ora) { return LocaleProgramma().toString(Ora, QStringLiteral("HH:mm:ss")); }
QString FormattaDataOra(const QDateTime &Momento) { return FormattaData(Momento.date()) + QLatin1Char(' ') + FormattaOra(Momento.time()); }
QString NomeMese(int Mese) { return LocaleProgramma().standaloneMonthName(Mese, QLocale::LongFormat); }
QString NomeGiorno(int GiornoSettimana) { return LocaleProgramma().dayName(GiornoSettimana, QLocale::LongFormat); }

QString GiornoDueCifre(const QDate &Data) { return QStringLiteral("%1").arg(Data.day(), 2, 10, QLatin1Char('0')); }
QString MeseDueCifre(const QDate &Data) { return QStringLiteral("%1").arg(Data.month(), 2, 10, QLatin1Char('0')); }
QString AnnoQuattroCifre(const QDate &Data) { return QStringLiteral("%1").arg(Data.year(), 4, 10, QLatin1Char('0')); }

qint32 DifferenzaGiorni(qint32 A, qint32 B) { return A == B ? 1 : A - B; }

bool DataDaTesto(const QString &testo, QDate *data)
{
    const QStringList parti = testo.trimmed().split(QLatin1Char('/'));
    if (parti.size() != 3)
        return false;
    int numeri[3];
    for (int i = 0; i < 3; ++i) {
        const QString parte = parti[i].trimmed();
        bool ok = false;
        numeri[i] = parte.toInt(&ok);
        if (!ok || parte.startsWith(QLatin1Char('-')) || parte.startsWith(QLatin1Char('+')))
            return false;
    }
    const qsizetype cifreAnno = parti[2].trimmed().size();
    if (cifreAnno > 4)
        return false;
    int anno = numeri[2];
    if (cifreAnno <= 2)
        anno += anno < 30 ? 2000 : 1900;
    const QDate d(anno, numeri[1], numeri[0]);
    if (!d.isValid())
        return false;
    if (data)
        *data = d;
    return true;
}

QVariant MinimoDi(const QVariant &A, const QVariant &B, const std::optional<QVariant> &C,
                  const std::optional<QVariant> &D)
{
    return Estremo(A, B, C, D, true);
}

QVariant MassimoDi(const QVariant &A, const QVariant &B, const std::optional<QVariant> &C,
                   const std::optional<QVariant> &D)
{
    return Estremo(A, B, C, D, false);
}

bool PercentualeSottoSoglia(double A, double B)
{
    const double percentuale = B == 0 ? 0 : std::fabs(A * 100 / B);
    return float(percentuale) < glPercMax;
}

// ---- Busy cursor

QWidget *FinestraAttiva()
{
    QWidget *attiva = QApplication::activeWindow();
    if (!attiva)
        return nullptr;
    if (auto *area = attiva->findChild<QMdiArea *>(); area && area->activeSubWindow() && area->activeSubWindow()->widget())
        return area->activeSubWindow()->widget();
    return attiva;
}

// The cursor reaches the window system as it is set: neither routine runs the event loop, which
// would repaint the window and run whatever was pending in the middle of the caller's work.
void MouseAttesa()
{
    glFormAttesa = FinestraAttiva();
    if (glFormAttesa)
        glFormAttesa->setCursor(Qt::WaitCursor);
}

void MouseNormale()
{
    if (glFormAttesa)
        glFormAttesa->unsetCursor();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Startup"))
            w->unsetCursor();
    if (QWidget *attiva = FinestraAttiva())
        attiva->unsetCursor();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// ---- Grid header hit tests

bool IntestazioneCliccata(QTableView *Griglia, double X, double Y, int Divisione)
{
    if (!Griglia)
        return false;
    const QWidget *vista = Griglia->viewport();
    const QHeaderView *testata = Griglia->horizontalHeader();
    if (Griglia->rowAt(int(Y) - vista->y()) >= 0)
        return false;
    // Only the header band counts; the empty area under the last row is no header.
    if (!testata->isVisible() || Y < testata->y() || Y >= testata->y() + testata->height())
        return false;
    int colonna = Griglia->columnAt(int(X) - vista->x());
    if (colonna < 0)
        colonna = 0;
    if (colonna >= testata->count())
        return false;
    if (testata->sectionResizeMode(colonna) != QHeaderView::Interactive)
        return true;
    const double sinistra = testata->sectionViewportPosition(colonna) + testata->x();
    const double margine = PixelDaTwips(Griglia, 100);
    return X >= sinistra + margine && X <= sinistra + testata->sectionSize(colonna) - margine;
}

bool IntestazioneGrigliaCliccata(QTableView *Griglia, double X, double Y)
{
    if (!Griglia)
        return false;
    const QWidget *vista = Griglia->viewport();
    const QHeaderView *testata = Griglia->horizontalHeader();
    const bool suTestata = testata->isVisible() && Y >= testata->y() && Y < testata->y() + testata->height();
    if (suTestata) {
        gmRigaMouse = 0;
    } else {
        const int riga = Griglia->rowAt(int(Y) - vista->y());
        gmRigaMouse = riga >= 0 ? riga + 1 : -1;
    }
    gmColonnaMouse = Griglia->columnAt(int(X) - vista->x());
    if (!suTestata || gmColonnaMouse < 0)
        return false;
    const double sinistra = testata->sectionViewportPosition(gmColonnaMouse) + testata->x();
    const double destra = sinistra + testata->sectionSize(gmColonnaMouse);
    return !(X < sinistra + PixelDaTwips(Griglia, 40) || destra - X < PixelDaTwips(Griglia, 50));
}

QString TestoData(const QLineEdit *giorno, const QLineEdit *mese, const QLineEdit *anno)
{
    return giorno->text().trimmed() + QLatin1Char('/') + mese->text().trimmed() + QLatin1Char('/') +
           anno->text().trimmed();
}
