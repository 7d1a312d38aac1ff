/*
 * Lists the mandates glCliente co-holds, each with its movement count, and leaves the answer in
 * glEsito, which Carica first sets to the number of mandates found. When that number is 0, the
 * window closes itself as soon as it is activated. CancellaMandati runs apart from the window as
 * three DELETEs whose targets all come from the same sub-select on Cointestatari. They delete
 * movements, then mandates, then the co-holder rows last, because emptying Cointestatari first
 * would leave the other two sub-selects nothing to match.
 */
#include "clients/CkDelCli.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/MsgBox.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

// Converts twips to pixels with rounding: 1440 twips at 15 per pixel give 96.
int pxDel(qint32 twips, double perPixel) { return qRound(twips / perPixel); }

} // namespace

CkDelCli::CkDelCli(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("CkDelCli"));
    setWindowTitle(QStringLiteral("Cancellazione clienti"));
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    auto metti = [&](QWidget *w, qint32 x, qint32 y, qint32 l, qint32 a) {
        w->setGeometry(pxDel(x, tx), pxDel(y, ty), pxDel(l, tx), pxDel(a, ty));
    };
    QFont grassetto = font();
    grassetto.setBold(true);

    auto *ilCliente = new QLabel(QStringLiteral("Il Cliente"), this);
    metti(ilCliente, 120, 120, 1200, 285);
    LbCod = new QLabel(this);
    LbCod->setFont(grassetto);
    metti(LbCod, 1320, 120, 1300, 285);
    lbNome = new QLabel(this);
    lbNome->setFont(grassetto);
    metti(lbNome, 120, 450, 4800, 285);
    auto *attenzione = new QLabel(QStringLiteral("ATTENZIONE"), this);
    attenzione->setFont(grassetto);
    attenzione->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    metti(attenzione, 120, 840, 4800, 285);
    auto *abbinati = new QLabel(QStringLiteral("ha abbinati i seguenti mandati e relativi movimenti"), this);
    metti(abbinati, 120, 1140, 4800, 285);
    // A fixed-pitch font lets the heading padded in Carica line up with the mandate codes listed
    // below it.
    const QFont fisso(QStringLiteral("Courier New"), 9);
    Label5 = new QLabel(this);
    Label5->setFont(fisso);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(fisso);
    auto *conferma = new QLabel(QStringLiteral("conferma la loro cancellazione"), this);
    metti(conferma, 120, 3600, 4800, 285);
    Command1[0] = new QPushButton(QStringLiteral("&CANCELLA"), this);
    Command1[1] = new QPushButton(QStringLiteral("&NON CANCELLARE"), this);
    Command2 = new QPushButton(QStringLiteral("&U"), this);
    metti(Command1[0], 120, 3960, 2000, 375);
    metti(Command1[1], 2200, 3960, 2000, 375);
    metti(Command2, 4300, 3960, 400, 375);
    resize(pxDel(5000, tx), pxDel(4500, ty));

    addControl(List1);
    addButton(Command1[0]);
    addButton(Command1[1], true);
    addButton(Command2, true);
}

CkDelCli::~CkDelCli() = default;

qint32 CkDelCli::ContaMovimenti(const QString &Mandato)
{
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT Count(*) AS Nmov FROM ") + NomeTabellaMovimenti() +
            QStringLiteral(" WHERE MovMandato = ?"),
        dao::dbOpenSnapshot, {Mandato});
    // A count query gives one row; the Eof guard makes a missing row read as 0 movements.
    const qint32 n = rs->Eof() ? 0 : qint32(ValoreNumerico(rs->Fields("Nmov").Value()).toDouble());
    rs->Close();
    return n;
}

void CkDelCli::Carica()
{
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    CentraForm(this);
    LbCod->setText(QString::number(glCliente.CliCodice));
    lbNome->setText(glCliente.CliRagsoc.trimmed());
    // The layout follows the mandate length, with a minimum of 4. With 10, "MANDATI" gets 6 blanks
    // before "MOVIM.", the heading is (10 + 11) * 120 = 2520 twips wide and the list is 240 wider.
    const int lung = qMax(int(glLungMandato), 4);
    Label5->setText(QStringLiteral("MANDATI") + QString(lung - 4, QLatin1Char(' ')) + QStringLiteral("MOVIM."));
    Label5->setGeometry(pxDel(120, tx), pxDel(1440, ty), pxDel((lung + 11) * 120, tx), pxDel(285, ty));
    List1->setGeometry(pxDel(120, tx), pxDel(1740, ty), pxDel((lung + 11) * 120 + 240, tx), pxDel(1800, ty));

    // glEsito counts the lines as they are added; if it stays at 0, event() closes the window.
    glEsito = 0;
    List1->clear();
    mandati_ = MandatiDi(glCliente.CliCodice);
    for (const QString &mandato : mandati_) {
        ++glEsito;
        const qint32 movimenti = ContaMovimenti(mandato);
        // "#" shows nothing for no movements.
        List1->addItem(mandato + QStringLiteral(" = ") + (movimenti ? QString::number(movimenti) : QString()));
    }
}

QStringList CkDelCli::MandatiDi(qint32 Cliente)
{
    QStringList mandati;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT CoMandato FROM Cointestatari WHERE CoCliente = ? ORDER BY CoMandato"),
        dao::dbOpenSnapshot, {Cliente});
    // A client with no co-holder rows gives an empty list.
    for (; !rs->Eof(); rs->MoveNext())
        mandati << ValoreTesto(rs->Fields("CoMandato").Value());
    rs->Close();
    return mandati;
}

// The close is posted with a zero-delay timer, so the window goes after the activation has been
// handled rather than from inside the event.
bool CkDelCli::event(QEvent *e)
{
    // Nothing to ask: the window goes at once and the card deletes the client.
    if (e->type() == QEvent::WindowActivate && glEsito == 0)
        QTimer::singleShot(0, this, [this] { done(0); });
    return FormBase::event(e);
}

QString CkDelCli::CancellaMandati(qint32 Cliente)
{
    static const char *passi[3] = {"Errore in cancellazione dei Movimenti", "Errore in cancellazione dei Mandati",
                                   "Errore in cancellazione dei Cointestatari"};
    const QString mandati = QStringLiteral("SELECT CoMandato FROM Cointestatari WHERE CoCliente = ?");
    // passo names the step that was running when an exception left. A failure on the mandates, for
    // instance, reports passi[1] followed by the engine's number and description.
    int passo = 0;
    try {
        glDbOperativo->Execute(QStringLiteral("DELETE FROM ") + NomeTabellaMovimenti() +
                                   QStringLiteral(" WHERE MovMandato IN (") + mandati + QLatin1Char(')'),
                               {Cliente});
        passo = 1;
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Mandati WHERE ManMandato IN (") + mandati + QLatin1Char(')'),
                               {Cliente});
        passo = 2;
        // Every co-holder of those mandates, so that no row points to a deleted mandate.
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Cointestatari WHERE CoMandato IN (") + mandati +
                                   QLatin1Char(')'),
                               {Cliente});
        return {};
    } catch (const dao::Error &e) {
        return QString::fromLatin1(passi[passo]) + QLatin1Char('\n') + QString::number(e.Number()) +
               QStringLiteral(": ") + e.Description();
    }
}

void CkDelCli::ErroreCancellazione(const QString &Messaggio)
{
    MsgBox(Messaggio, vb::Critical, QStringLiteral("ERRORE CANCELLAZIONE"));
}

void CkDelCli::Click(QAbstractButton *button)
{
    if (button == Command1[0]) {
        // "&CANCELLA" sets glEsito to 0, "&NON CANCELLARE" leaves the count Carica set, and "&U"
        // sets 1; every button closes with done(0).
        glEsito = 0;
        done(0);
    } else if (button == Command1[1]) {
        done(0);
    } else if (button == Command2) {
        glEsito = 1;
        done(0);
    }
}
