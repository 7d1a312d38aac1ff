// Keys over every window, each opened on a fresh base (and in the states that show its later
// panels): Tab walks the fields in their order, and an access key reaches one button, the one
// meant where two captions share it, from a field, a list, a cell editor or an open combo list,
// never typing its letter.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/OgniFinestra.h"
#include "common/Seams.h"
#include "platform/FormBase.h"
#include "shell/EntryForm.h"
#include "shell/Global.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The controls Tab stops at, in the order Tab visits them from the window's first one.
std::vector<QWidget *> TappeTab(QWidget *finestra)
{
    std::vector<QWidget *> tappe;
    QWidget *w = finestra;
    for (int giri = 0; giri < 5000; ++giri) {
        w = w->nextInFocusChain();
        if (!w || w == finestra)
            break;
        if (w->window() == finestra && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(finestra) && !w->focusProxy())
            tappe.push_back(w);
    }
    return tappe;
}

QString Nome(const QWidget *w)
{
    QString testo;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        testo = b->text();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), testo);
}

QString Elenco(const std::vector<QWidget *> &controlli)
{
    QStringList nomi;
    for (const QWidget *w : controlli)
        nomi << Nome(w);
    return nomi.join(QStringLiteral("\n  "));
}

// Windows whose fields follow an order of their own rather than their numbers.
const QMap<QString, std::vector<int>> kOrdiniPropri = {
    // The code, the person's fields, then the base client's code and name at the bottom.
    {QStringLiteral("GesCliC"), {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2}},
};

// The numbered fields of an entry window come in number order (other controls in between), or in
// the window's own order. The walk is a ring: it may start anywhere, but goes round once.
QString FuoriOrdineCampi(QWidget *finestra, const std::vector<QWidget *> &tappe)
{
    auto *form = qobject_cast<EntryForm *>(finestra);
    if (!form)
        return {};
    std::vector<int> numeri;
    for (QWidget *w : tappe)
        for (size_t i = 0; i < form->Txt.size(); ++i)
            if (form->Txt[i] == w)
                numeri.push_back(int(i));
    const std::vector<int> proprio = kOrdiniPropri.value(finestra->objectName());
    const auto posto = [&proprio](int n) {
        const auto it = std::find(proprio.begin(), proprio.end(), n);
        return it == proprio.end() ? n : int(it - proprio.begin());
    };
    int discese = 0;
    for (size_t i = 0; i < numeri.size(); ++i)
        if (posto(numeri[(i + 1) % numeri.size()]) < posto(numeri[i]))
            ++discese;
    if (discese <= 1)
        return {};
    QStringList testo;
    for (int n : numeri)
        testo << QString::number(n);
    return QStringLiteral("fields in Tab order: ") + testo.join(QLatin1Char(' '));
}

// Controls with an access key: buttons, labels that hand the focus to their buddy, checkable
// frames; those the user can reach now.
QMap<QKeySequence, std::vector<QWidget *>> TastiDiAccesso(QWidget *finestra)
{
    QMap<QKeySequence, std::vector<QWidget *>> tasti;
    const auto usabile = [finestra](const QWidget *w) { return w->isEnabled() && w->isVisibleTo(finestra); };
    for (QWidget *w : finestra->findChildren<QWidget *>()) {
        if (w->window() != finestra || !usabile(w))
            continue;
        QString testo;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            testo = b->text();
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy() && usabile(l->buddy()))
            testo = l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w); g && g->isCheckable())
            testo = g->title();
        const QKeySequence tasto = QKeySequence::mnemonic(testo);
        if (!tasto.isEmpty())
            tasti[tasto].push_back(w);
    }
    return tasti;
}

class TastiFinestreTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(impostazioni.isValid());
        glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
        glFileIniComune = glFileIni;
        glEsito = 0;
        PreparaBaseFinestre();
    }

    QTemporaryDir impostazioni;
    ScriptedMsgBox box{vb::Cancel};
    RecordingLauncher lanci;
    RecordingProgramEnd fine;
    FakeClock orologio{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
};

TEST_F(TastiFinestreTest, EveryWindowOpensOnAFreshBase)
{
    for (const FinestraDiProva &f : OgniFinestra()) {
        SCOPED_TRACE(f.nome.toStdString());
        box.calls.clear();
        QWidget *w = f.apri();
        EXPECT_TRUE(w && w->isVisible());
        for (const MsgBoxCall &c : box.calls)
            ADD_FAILURE() << "box: " << c.text.toStdString();
        ChiudiFinestraDiProva(w);
    }
}

TEST_F(TastiFinestreTest, TabVisitsTheFieldsInTheirOrder)
{
    for (const FinestraDiProva &f : OgniFinestra()) {
        SCOPED_TRACE(f.nome.toStdString());
        QWidget *w = f.apri();
        if (!w)
            continue;
        const std::vector<QWidget *> tappe = TappeTab(w);
        const QString campi = FuoriOrdineCampi(w, tappe);
        EXPECT_TRUE(campi.isEmpty()) << campi.toStdString() << "\n  " << Elenco(tappe).toStdString();
        ChiudiFinestraDiProva(w);
    }
}

// Tab pressed in a numbered field of an entry window goes to the next control of the walk: the
// handlers of the field left do not send the focus elsewhere. A check that stops the walk (a
// message shown) ends it.
TEST_F(TastiFinestreTest, TabFromEachFieldReachesTheNextControl)
{
    for (const FinestraDiProva &f : OgniFinestra()) {
        SCOPED_TRACE(f.nome.toStdString());
        QWidget *w = f.apri();
        auto *form = qobject_cast<EntryForm *>(w);
        if (!form) {
            ChiudiFinestraDiProva(w);
            continue;
        }
        const std::vector<QWidget *> tappe = TappeTab(w);
        for (size_t i = 0; i < tappe.size() && w->isVisible(); ++i) {
            QWidget *da = tappe[i];
            if (!da->isVisible() || !da->isEnabled() || std::find(form->Txt.begin(), form->Txt.end(), da) == form->Txt.end())
                continue;
            da->setFocus(Qt::TabFocusReason);
            tastiera::pump();
            if (QApplication::focusWidget() != da)
                continue;
            box.calls.clear();
            QTest::keyClick(da, Qt::Key_Tab);
            tastiera::pump();
            if (!box.calls.empty() || !w->isVisible())
                break;
            QWidget *atteso = tappe[(i + 1) % tappe.size()];
            EXPECT_EQ(QApplication::focusWidget(), atteso)
                << "Tab from " << Nome(da).toStdString() << " reached "
                << (QApplication::focusWidget() ? Nome(QApplication::focusWidget()).toStdString() : std::string("nothing"))
                << " instead of " << Nome(atteso).toStdString();
        }
        ChiudiFinestraDiProva(w);
    }
}

// Every key shown by two captions, in every window and state, and the button it presses: a
// panel's own command before the window's, a look before a print, a delete or a cancel, the first
// met reading. A caption added later that shows a key twice fails here until its button is decided.
TEST_F(TastiFinestreTest, EveryKeyShownTwiceReachesTheButtonMeant)
{
    struct Caso {
        const char *finestra;
        Qt::Key tasto;
        const char *pulsante;
        bool visto = false;
    } casi[] = {
        {"GesCli collegati", Qt::Key_C, "&Collegati"},       // not the card's save
        {"GesCliC inserimento", Qt::Key_A, "&Anagrafiche"},  // not the cancel: a search left empty changes nothing
        {"GesCliC inserimento", Qt::Key_T, "&Tipi Collegam"},
        {"ChkCliC elenco", Qt::Key_S, "&SELEZIONA"},         // not the print
        {"ChkCli", Qt::Key_E, "&ESEGUI"},                    // not the labels' print
        {"GesProd", Qt::Key_G, "&Gruppo 1"},
        {"GesVisit visita", Qt::Key_E, "&ESCI"},             // not the visit's deletion
    };
    for (const FinestraDiProva &f : OgniFinestra()) {
        SCOPED_TRACE(f.nome.toStdString());
        QWidget *w = f.apri();
        if (!w)
            continue;
        const auto tasti = TastiDiAccesso(w);
        for (auto it = tasti.begin(); it != tasti.end(); ++it) {
            if (it.value().size() < 2)
                continue;
            const std::string chi = it.key().toString().toStdString() + ":\n  " + Elenco(it.value()).toStdString();
            // The rule chooses among buttons only: a label's or a frame's key is its own.
            for (QWidget *c : it.value())
                EXPECT_TRUE(qobject_cast<QAbstractButton *>(c)) << chi;
            const int tasto = it.key()[0].key();
            Caso *caso = std::find_if(std::begin(casi), std::end(casi), [&](const Caso &c) {
                return f.nome == QLatin1String(c.finestra) && c.tasto == tasto;
            });
            if (caso == std::end(casi)) {
                ADD_FAILURE() << "no button decided for " << chi;
                continue;
            }
            caso->visto = true;
            QAbstractButton *scelto = FormBase::accessKeyButton(w, tasto);
            EXPECT_EQ(scelto ? scelto->text() : QString(), QString::fromLatin1(caso->pulsante)) << chi;
        }
        ChiudiFinestraDiProva(w);
    }
    for (const Caso &c : casi)
        EXPECT_TRUE(c.visto) << c.finestra << " " << c.pulsante << ": the key is not shown twice there";
}

// Where an access key can be pressed: the first fields, every list or grid, every combo with
// its list open, and the editor of a grid's cell.
struct Posto {
    QString nome;
    std::function<QWidget *()> entra;  // enters it as the user would; the widget the key goes to
    QPointer<QComboBox> aperto;        // the combo whose open list has the key
};

std::vector<Posto> Posti(QWidget *finestra)
{
    std::vector<Posto> posti;
    int campi = 0;
    for (QWidget *t : TappeTab(finestra)) {
        if (auto *c = qobject_cast<QLineEdit *>(t)) {
            if (!c->isReadOnly() && campi++ < 2)
                posti.push_back({Nome(c), [c] { c->setFocus(Qt::OtherFocusReason); return c; }, nullptr});
        } else if (auto *v = qobject_cast<QAbstractItemView *>(t)) {
            // A list with no rows hands the focus back to the window's search box.
            QAbstractItemModel *m = v->model();
            if (!m || m->rowCount() == 0)
                continue;
            posti.push_back({Nome(v), [v] { v->setFocus(Qt::OtherFocusReason); return v; }, nullptr});
            if (v->editTriggers() == QAbstractItemView::NoEditTriggers)
                continue;
            QPersistentModelIndex cella;
            for (int r = 0; r < m->rowCount() && !cella.isValid(); ++r)
                for (int k = 0; k < m->columnCount() && !cella.isValid(); ++k)
                    if (m->flags(m->index(r, k)) & Qt::ItemIsEditable)
                        cella = m->index(r, k);
            if (cella.isValid())
                posti.push_back({Nome(v) + " cell editor", [v, cella] {
                                     v->setFocus(Qt::OtherFocusReason);
                                     v->setCurrentIndex(cella);
                                     v->edit(cella);
                                     tastiera::pump();
                                     QWidget *e = QApplication::focusWidget();
                                     return e && v->isAncestorOf(e) ? e : nullptr;
                                 }, nullptr});
        } else if (auto *cb = qobject_cast<QComboBox *>(t); cb && cb->count() > 0) {
            posti.push_back({Nome(cb) + " open", [cb] {
                                 cb->setFocus(Qt::OtherFocusReason);
                                 tastiera::pump();
                                 cb->showPopup();
                                 return cb->view();
                             }, cb});
        }
    }
    return posti;
}

// The buttons an access key reached: each takes the focus as the key presses it.
struct Raggiunti : QObject {
    std::vector<QObject *> pulsanti;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(e)->reason() == Qt::ShortcutFocusReason)
            pulsanti.push_back(o);
        return false;
    }
};

// An access key pressed anywhere in a window presses the button it belongs to: it never types its
// letter into a field, a list or a cell, and an open list closes for it. Each place takes one key
// (a letter typed is the place's fault, whatever the letter) and each key is pressed once, each
// time in the window as it opens.
TEST_F(TastiFinestreTest, AccessKeysAreNeverTypedAndReachTheirButton)
{
    for (const FinestraDiProva &f : OgniFinestra()) {
        SCOPED_TRACE(f.nome.toStdString());
        std::vector<std::pair<int, QKeySequence>> prove; // a place by its number, a key
        {
            QWidget *w = f.apri();
            if (!w)
                continue;
            const size_t posti = Posti(w).size();
            const QList<QKeySequence> tasti = TastiDiAccesso(w).keys();
            for (size_t i = 0; i < posti && !tasti.empty(); ++i)
                prove.push_back({int(i), tasti[qsizetype(i) % tasti.size()]});
            for (const QKeySequence &t : tasti) {
                if (posti > 0)
                    prove.push_back({0, t});
            }
            ChiudiFinestraDiProva(w);
        }
        for (const auto &[numero, tasto] : prove) {
            QWidget *w = f.apri();
            if (!w)
                break;
            // The buttons stay quiet: only where the key goes is looked at.
            Raggiunti raggiunti;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                b->blockSignals(true);
                b->installEventFilter(&raggiunti);
            }
            const std::vector<Posto> posti = Posti(w);
            const Posto *p = size_t(numero) < posti.size() ? &posti[size_t(numero)] : nullptr;
            QPointer<QWidget> ricevente = p ? p->entra() : nullptr;
            tastiera::pump();
            if (!ricevente || !w->isVisible()
                || (p->aperto ? !p->aperto->view()->isVisible() : QApplication::focusWidget() != ricevente)) {
                ChiudiFinestraDiProva(w);
                continue;
            }
            const int k = tasto[0].key();
            QAbstractButton *bottone = FormBase::accessKeyButton(w, k);
            std::vector<std::pair<QPointer<QLineEdit>, QString>> testi;
            for (QLineEdit *c : w->findChildren<QLineEdit *>())
                testi.push_back({c, c->text()});
            QTest::keyClick(ricevente, Qt::Key(k), Qt::AltModifier);
            tastiera::pump();
            const std::string chi = "Alt+" + QKeySequence(k).toString().toStdString() + " in " + p->nome.toStdString();
            for (const auto &[c, testo] : testi) {
                if (c)
                    EXPECT_EQ(c->text(), testo) << chi << " typed into " << Nome(c).toStdString();
            }
            if (p->aperto) {
                EXPECT_FALSE(p->aperto->view()->isVisible()) << chi << " left the list open";
                p->aperto->hidePopup();
            }
            if (bottone && (bottone->focusPolicy() & Qt::TabFocus)) {
                EXPECT_EQ(raggiunti.pulsanti, std::vector<QObject *>{bottone})
                    << chi << " did not press " << Nome(bottone).toStdString();
            }
            ChiudiFinestraDiProva(w);
        }
    }
}

} // namespace
