// Every window at the size it opens with: no control's caption or field is cut by a neighbour or
// by the edge of what holds it, no grid is too low to show rows, and the window is wide enough for
// its own title.
#include "clients/GesCli.h"
#include "clients/ChkCliC.h"
#include "clients/GesCliC.h"
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/OgniFinestra.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "data/TabellaComune.h"
#include "dialogs/ChkCli.h"
#include "dialogs/GesTabel.h"
#include "platform/LimiteDigitazione.h"
#include "products/RicProd.h"
#include "products/GesCambi.h"
#include "products/VValute.h"
#include "register04/GesDist4.h"
#include "register04/InsSald4.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/RecordCliente.h"
#include "statements/GesIntMd.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <vector>
#include <iostream>

namespace {

// One window and how to open it, shown, at the size it is designed with.
struct Finestra {
    QString nome;
    std::function<QWidget *()> apri;
};

QString Nome(const QWidget *w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    if (const auto *l = qobject_cast<const QLabel *>(w))
        n += QStringLiteral(" \"") + l->text() + QLatin1Char('"');
    else if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        n += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    return n;
}

QString Rett(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool Controllo(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// Widgets that stand for the program's own controls, not the parts Qt builds them with.
bool Proprio(const QWidget *w)
{
    return !w->isWindow() && !w->objectName().startsWith(QLatin1String("qt_")) &&
           !qobject_cast<const QMdiSubWindow *>(w);
}

// A label with nothing in it is a coloured strip or a frame drawn behind other controls; a
// disabled empty box without a frame is a value kept out of sight.
bool Decorazione(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text().isEmpty();
    const auto *e = qobject_cast<const QLineEdit *>(w);
    return e && !e->isEnabled() && !e->hasFrame() && e->text().isEmpty();
}

QString TestoSenzaTasto(QString t)
{
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// What the control's own text or rows need, checked against the size it has.
void ControllaContenuto(const QWidget *c, QStringList &difetti)
{
    const QFontMetrics fm = c->fontMetrics();
    if (const auto *l = qobject_cast<const QLabel *>(c)) {
        if (l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            return;
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height() + 1)
                difetti << Nome(c) + QStringLiteral(": testo tagliato in basso");
            return;
        }
        const int serve = fm.horizontalAdvance(l->buddy() ? TestoSenzaTasto(l->text()) : l->text()) +
                          2 * l->margin() + 2 * l->frameWidth();
        if (l->width() < serve)
            difetti << Nome(c) + QStringLiteral(": largo %1, il testo ne chiede %2").arg(l->width()).arg(serve);
        if (l->height() < fm.height())
            difetti << Nome(c) + QStringLiteral(": alto %1, il testo ne chiede %2").arg(l->height()).arg(fm.height());
        return;
    }
    if (qobject_cast<const QCheckBox *>(c) || qobject_cast<const QRadioButton *>(c)) {
        const auto *b = static_cast<const QAbstractButton *>(c);
        if (!b->text().isEmpty() && b->width() < b->sizeHint().width())
            difetti << Nome(c) + QStringLiteral(": largo %1, la casella ne chiede %2").arg(b->width()).arg(b->sizeHint().width());
        return;
    }
    if (const auto *b = qobject_cast<const QAbstractButton *>(c)) {
        if (b->text().isEmpty())
            return;
        // The caption clear of the button's border on each side.
        const int serve = fm.horizontalAdvance(TestoSenzaTasto(b->text())) + 8;
        if (b->width() < serve)
            difetti << Nome(c) + QStringLiteral(": largo %1, la scritta ne chiede %2").arg(b->width()).arg(serve);
        if (b->height() < fm.height())
            difetti << Nome(c) + QStringLiteral(": alto %1, la scritta ne chiede %2").arg(b->height()).arg(fm.height());
        return;
    }
    if (qobject_cast<const QLineEdit *>(c) || qobject_cast<const QComboBox *>(c) ||
        qobject_cast<const QAbstractSpinBox *>(c)) {
        if (c->height() < fm.height() + 2)
            difetti << Nome(c) + QStringLiteral(": alto %1, il testo ne chiede %2").arg(c->height()).arg(fm.height() + 2);
        if (c->width() < fm.horizontalAdvance(QLatin1Char('0')) + 4)
            difetti << Nome(c) + QStringLiteral(": largo %1, meno di un carattere").arg(c->width());
        // A short code's box keeps near its own width, leaving the room to its neighbours.
        const auto *e = qobject_cast<const QLineEdit *>(c);
        const int lunghezza = e ? LimiteDigitazione(e) : 0;
        if (lunghezza > 0 && lunghezza < 20 && e->width() > 4 * (lunghezza + 2) * fm.horizontalAdvance(QLatin1Char('W')))
            difetti << Nome(c) + QStringLiteral(": largo %1 per %2 caratteri").arg(e->width()).arg(lunghezza);
        return;
    }
    if (const auto *t = qobject_cast<const QTableView *>(c)) {
        // A grid shows three rows at least, or all it has when it is sized to what it found; one
        // row at least when it found nothing.
        const int riga = t->verticalHeader()->defaultSectionSize();
        const int righe = t->model() ? t->model()->rowCount() : 0;
        const int servono = qMin(3, qMax(1, righe));
        if (t->viewport()->height() < servono * riga)
            difetti << Nome(c) + QStringLiteral(": mostra meno di %1 righe su %2 (%3 px, riga %4)")
                                     .arg(servono).arg(righe).arg(t->viewport()->height()).arg(riga);
    }
}

void Esamina(const QWidget *contenitore, QStringList &difetti)
{
    std::vector<const QWidget *> figli;
    for (const QWidget *c : contenitore->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (Proprio(c) && c->isVisible())
            figli.push_back(c);
    const QRect dentro = contenitore->rect();
    if (qEnvironmentVariableIsSet("LAYOUT_DEBUG"))
        std::cerr << Nome(contenitore).toStdString() << " figli " << figli.size() << "\n";
    for (size_t i = 0; i < figli.size(); ++i) {
        const QWidget *c = figli[i];
        if (!dentro.contains(c->geometry()) && !Decorazione(c))
            difetti << Nome(c) + QStringLiteral(" (%1) esce da %2 (%3)").arg(Rett(c->geometry()), Nome(contenitore), Rett(dentro));
        for (size_t j = i + 1; j < figli.size(); ++j) {
            const QWidget *d = figli[j];
            const QRect comune = c->geometry().intersected(d->geometry());
            // Borders that touch are fine, and so is a panel shown over the others (whole inside a
            // list, or opaque like a pop-up); a covered caption or field is not.
            const auto pannello = [&](const QWidget *w) {
                return !Controllo(w) && (comune == w->geometry() || w->autoFillBackground());
            };
            const bool galleggia = pannello(c) || pannello(d);
            if (comune.width() > 2 && comune.height() > 2 && !galleggia && !Decorazione(c) && !Decorazione(d))
                difetti << Nome(c) + QStringLiteral(" e ") + Nome(d) + QStringLiteral(" si coprono (%1)").arg(Rett(comune));
        }
        if (Controllo(c))
            ControllaContenuto(c, difetti);
        else if (!qobject_cast<const QAbstractScrollArea *>(c))
            Esamina(c, difetti);
    }
}

// What is wrong with the window as it is shown now.
QStringList DifettiDiImpaginazione(QWidget *finestra)
{
    QStringList difetti;
    Esamina(finestra, difetti);
    // The title on the frame, with room for the frame's buttons.
    QWidget *cornice = qobject_cast<QMdiSubWindow *>(finestra->parentWidget()) ? finestra->parentWidget() : finestra;
    QFont grassetto = QApplication::font();
    grassetto.setBold(true);
    const int serve = QFontMetrics(grassetto).horizontalAdvance(finestra->windowTitle().trimmed()) + 90;
    if (!finestra->windowTitle().trimmed().isEmpty() && cornice->width() < serve)
        difetti << QStringLiteral("titolo \"%1\": finestra larga %2, ne chiede %3")
                       .arg(finestra->windowTitle()).arg(cornice->width()).arg(serve);
    return difetti;
}

// The windows checked here; each opens on the fixture's small base, in the state that shows the
// most of it.
// A list window with its new-movement panel open; Ripristinata: at the size it has when not
// maximised.
template <class T> QWidget *ConMovimentoNuovo(bool Ripristinata)
{
    T *w = T::Carica();
    w->show();
    w->NuovoMovimento();
    if (Ripristinata)
        w->setWindowState(Qt::WindowNoState);
    return w;
}

std::vector<Finestra> FinestreDaControllare()
{
    return {
        {QStringLiteral("GesCli"), [] {
             glCliente.CliCodice = 1;
             auto *w = new GesCli;
             w->Carica();
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesCli, parametri della mappa"), [] {
             glCliente.CliCodice = 1;
             auto *w = new GesCli;
             w->Carica();
             w->show();
             w->pctMappa->show();
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesCliC"), [] {
             auto *w = new GesCliC;
             w->Carica();
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesCliC, comandi di una persona collegata"), [] {
             auto *w = new GesCliC;
             w->Carica();
             w->show();
             for (QPushButton *b : w->findChildren<QPushButton *>())
                 b->show();
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("ChkCli"), [] { return static_cast<QWidget *>(ChkCli::Predefinita()); }},
        {QStringLiteral("ChkCliC"), [] { return static_cast<QWidget *>(ChkCliC::Predefinita()); }},
        {QStringLiteral("RicProd"), [] {
             auto *w = new RicProd;
             w->Carica();
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("RicProd, nessun prodotto trovato"), [] {
             auto *w = new RicProd;
             w->Carica();
             w->show();
             w->CodTab->setText(QStringLiteral("ZZZ"));
             w->EseguiRicerca();
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesDist4"), [] { return ConMovimentoNuovo<GesDist4>(false); }},
        {QStringLiteral("GesDist4 ripristinata"), [] { return ConMovimentoNuovo<GesDist4>(true); }},
        {QStringLiteral("InsSald4"), [] { return static_cast<QWidget *>(InsSald4::Carica()); }},
        {QStringLiteral("GesIntMd"), [] { return ConMovimentoNuovo<GesIntMd>(false); }},
        {QStringLiteral("GesIntMd ripristinata"), [] { return ConMovimentoNuovo<GesIntMd>(true); }},
        {QStringLiteral("GesIntMd, pannello di stampa"), [] {
             GesIntMd *w = GesIntMd::Carica();
             w->show();
             w->cbPrinter->setParent(w->pctInterMed);
             w->cbPrinter->move(84, 80);
             w->cbPrinter->show();
             MostraPannelloDentro(w->pctInterMed);
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesTabel TabModalita"), [] {
             glNomeTabella = QStringLiteral("TabModalita");
             auto *w = new GesTabel;
             w->Carica();
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("GesCambi, ricerca valute"), [] {
             glDbOperativo->Execute(QStringLiteral("INSERT INTO TabNazioni (Codice, Descrizione, GesCmb) VALUES"
                                                   " ('EUR', 'EURO', 1), ('LIT', 'LIRA', 2), ('USD', 'DOLLARO', 2),"
                                                   " ('CHF', 'FRANCO', 2)"));
             glModoCambi = 3;
             glDataCambio = DataGiorno(46000);
             glEsito = 1;
             auto *w = new GesCambi;
             w->Carica();
             return static_cast<QWidget *>(w);
         }},
        {QStringLiteral("VValute"), [] {
             auto *w = new VValute;
             w->plCod = QStringLiteral("USD");
             w->Carica();
             return static_cast<QWidget *>(w);
         }},
    };
}

class LayoutFinestre : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
        glFileIniComune = glFileIni;
        glOperatore = QStringLiteral("YYY");
        glAvvioAutonomo = true;
        glDataOggi = QStringLiteral("15/03/2024");
        glCliente = RecordCliente();
        glEsito = 0;
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (1, 'ROSSI MARIO')"));
    }
    void TearDown() override { ChiudiTabellaComune(); }
    QTemporaryDir impostazioni;
    ScriptedMsgBox box;
};

} // namespace

// Every window of the program, opened as its callers open it, held to the same rules.
TEST_F(LayoutFinestre, EveryWindowIsWholeAtTheSizeItOpensWith)
{
    // The windows' own base has client 1 again.
    glDbOperativo->Execute(QStringLiteral("DELETE FROM Clienti"));
    PreparaBaseFinestre();
    box.fallback = vb::Cancel;
    RecordingLauncher lanci;
    RecordingProgramEnd fine;
    FakeClock orologio{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    for (const FinestraDiProva &f : OgniFinestra()) {
        SCOPED_TRACE(f.nome.toStdString());
        QWidget *w = f.apri();
        if (!w) {
            ADD_FAILURE() << "the window did not open";
            continue;
        }
        tastiera::pump();
        const QStringList difetti = DifettiDiImpaginazione(w);
        EXPECT_TRUE(difetti.isEmpty()) << difetti.join(QLatin1Char('\n')).toStdString();
        ChiudiFinestraDiProva(w);
        tastiera::pump();
    }
}

TEST_F(LayoutFinestre, NoControlIsCutOrCoveredAtTheDesignedSize)
{
    for (const Finestra &f : FinestreDaControllare()) {
        SCOPED_TRACE(f.nome.toStdString());
        QPointer<QWidget> w = f.apri();
        ASSERT_TRUE(w);
        w->show();
        tastiera::pump();
        const QStringList difetti = DifettiDiImpaginazione(w);
        EXPECT_TRUE(difetti.isEmpty()) << difetti.join(QLatin1Char('\n')).toStdString();
        delete w.data();
        tastiera::pump();
    }
}

