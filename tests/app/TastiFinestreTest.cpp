// Keys over every window, each opened on a fresh base: Tab walks the fields in their order, and no
// two controls answer to one access key, which is never typed into a field instead.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/OgniFinestra.h"
#include "common/Seams.h"
#include "platform/FormBase.h"
#include "shell/EntryForm.h"
#include "shell/Global.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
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

TEST_F(TastiFinestreTest, NoTwoControlsShareAnAccessKey)
{
    for (const FinestraDiProva &f : OgniFinestra()) {
        SCOPED_TRACE(f.nome.toStdString());
        QWidget *w = f.apri();
        if (!w)
            continue;
        const auto tasti = TastiDiAccesso(w);
        for (auto it = tasti.begin(); it != tasti.end(); ++it) {
            // Two captions may show one key only where one of them yields it to the other.
            std::vector<QWidget *> padroni;
            for (QWidget *c : it.value())
                if (!c->property("yieldsAccessKey").toBool())
                    padroni.push_back(c);
            EXPECT_TRUE(padroni.size() == 1 || it.value().size() == 1)
                << it.key().toString().toStdString() << ":\n  " << Elenco(it.value()).toStdString();
            // The key presses the button that kept it.
            if (padroni.size() == 1 && it.value().size() > 1)
                EXPECT_EQ(FormBase::accessKeyButton(w, it.key()[0].key()), padroni[0]) << it.key().toString().toStdString();
        }
        ChiudiFinestraDiProva(w);
    }
}

// An access key pressed in a field presses its button: it is never typed into the field.
TEST_F(TastiFinestreTest, AccessKeysAreNeverTypedIntoAField)
{
    for (const FinestraDiProva &f : OgniFinestra()) {
        SCOPED_TRACE(f.nome.toStdString());
        QWidget *w = f.apri();
        if (!w)
            continue;
        // The buttons stay quiet: only where the key goes is looked at.
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            b->blockSignals(true);
        std::vector<QLineEdit *> campi;
        for (QWidget *t : TappeTab(w))
            if (auto *c = qobject_cast<QLineEdit *>(t); c && !c->isReadOnly())
                campi.push_back(c);
        const auto tasti = TastiDiAccesso(w);
        if (campi.size() > 2)
            campi.resize(2);
        for (QLineEdit *campo : campi) {
            for (auto it = tasti.begin(); it != tasti.end(); ++it) {
                if (!w->isVisible())
                    break;
                campo->setFocus(Qt::OtherFocusReason);
                tastiera::pump();
                if (QApplication::focusWidget() != campo)
                    continue;
                const QString prima = campo->text();
                const QKeyCombination k = it.key()[0];
                QTest::keyClick(campo, k.key(), Qt::AltModifier);
                tastiera::pump();
                EXPECT_EQ(campo->text(), prima) << "Alt+" << QKeySequence(k.key()).toString().toStdString() << " typed into "
                                                << Nome(campo).toStdString();
            }
        }
        ChiudiFinestraDiProva(w);
    }
}

} // namespace
