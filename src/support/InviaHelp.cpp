/*
 * Window that sends the assistance file. Form_Load sets glEsito to 2 and shows the text box and
 * buttons only in free-text mode; otherwise showEvent queues InviaFile, so the file is sent as
 * soon as the window appears. InviaFile sends through ZipMail when it names a mail program, or
 * else builds a mailto link for the default mail handler; it then writes 0 or 9 to glEsito and
 * closes. inviato_ limits sending to once, and the layout is recomputed in twips on each resize.
 */
#include "support/InviaHelp.h"

#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"
#include "shell/TastiFunzione.h"
#include "support/ZipMail.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

namespace {
// Height of the bottom button bar, in twips.
constexpr qint32 kAltezzaBarra = 405;
}

InviaHelp::InviaHelp(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("InviaHelp"));
    setWindowTitle(QStringLiteral("INVIO MODULI"));
    lbMess = new QLabel(QStringLiteral(" azione in corso ..."), this);
    lbMess->setObjectName(QStringLiteral("lbMess"));
    lbNote = new QLabel(this);
    lbNote->setObjectName(QStringLiteral("lbNote"));
    lbNote->setWordWrap(true);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(QFont(QStringLiteral("MS Sans Serif")));
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Command1.push_back(new QPushButton(QStringLiteral("&USCITA"), Picture1));
    Command1.push_back(new QPushButton(QStringLiteral("&INVIA"), Picture1));
    Command1[0]->setObjectName(QStringLiteral("Command1(0)"));
    Command1[1]->setObjectName(QStringLiteral("Command1(1)"));
    addControl(Text1);
    addButton(Command1[1]);
    addButton(Command1[0], true);
    // The starting size of 5800 by 3000 twips, converted to pixels.
    resize(PixelDaTwipsX(5800), PixelDaTwipsY(3000));
}

void InviaHelp::Form_Load()
{
    RipristinaPosizioneForm(this, false, 0, 0);
    glEsito = 2;
    lbMess->clear();
    Picture1->show();
    Text1->hide();
    setWindowTitle(QStringLiteral("INVIO FILE per Assistenza da NYRAL"));
    Text1->setVisible(plFreeText);
    Command1[0]->setVisible(plFreeText);
    Command1[1]->setVisible(plFreeText);
    if (plFreeText) {
        lbMess->setText(QStringLiteral("RICHIESTA DI ASSISTENZA A NYRAL sas"));
        // repaint draws the text immediately rather than on the next event-loop pass.
        lbMess->repaint();
    }
    Form_Resize();
}

void InviaHelp::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    if (!plFreeText && !inviato_)
        QMetaObject::invokeMethod(this, [this] { InviaFile(); }, Qt::QueuedConnection);
}

void InviaHelp::resizeEvent(QResizeEvent *event)
{
    FormBase::resizeEvent(event);
    Form_Resize();
}

void InviaHelp::Form_Resize()
{
    if (isMinimized())
        return;
    qint32 larghezza = 5800, altezza = 3000;
    ImponiDimensioniMinime(this, larghezza, altezza);
    const GeometriaForm g = LeggiGeometria(this);
    const qint32 w = g.innerWidth, h = g.innerHeight;
    lbMess->setGeometry(0, PixelDaTwipsY(60), PixelDaTwipsX(w), PixelDaTwipsY(330));
    lbNote->setGeometry(0, PixelDaTwipsY(405), PixelDaTwipsX(w), PixelDaTwipsY(510));
    Picture1->setGeometry(0, PixelDaTwipsY(h - kAltezzaBarra), PixelDaTwipsX(w), PixelDaTwipsY(kAltezzaBarra));
    const qint32 top = 675;
    // The text fills the space between top and the bar, less 40 twips. With h = 3000 its height is
    // 1880 twips; max(0, …) keeps it non-negative in a small window.
    Text1->setGeometry(PixelDaTwipsX(45), PixelDaTwipsY(top), PixelDaTwipsX(std::max(0, w - 90)),
                       PixelDaTwipsY(std::max(0, h - top - kAltezzaBarra - 40)));
    // The bar is split in halves: with w = 5800, INVIA spans 0 to 2890 and USCITA starts at 2920
    // with width 2880.
    Command1[1]->setGeometry(0, PixelDaTwipsY(15), PixelDaTwipsX(w / 2 - 10), PixelDaTwipsY(375));
    Command1[0]->setGeometry(PixelDaTwipsX(w / 2 + 20), PixelDaTwipsY(15), PixelDaTwipsX(w / 2 - 20), PixelDaTwipsY(375));
}

void InviaHelp::Click(QAbstractButton *button)
{
    if (button == Command1[0])
        Command1_Click(0);
    else if (button == Command1[1])
        Command1_Click(1);
}

void InviaHelp::Command1_Click(int Index)
{
    if (Index == 0)
        close();
    else if (Index == 1)
        InviaFile();
}

void InviaHelp::InviaFile()
{
    if (inviato_)
        return;
    // Set before anything else, so a second call, from the button or the queued call, returns at
    // once.
    inviato_ = true;
    Command1[0]->hide();
    Command1[1]->hide();
    Text1->setEnabled(false);
    ImpostaInPrimoPiano(this, true);
    lbMess->setText(QStringLiteral("INVIO del file ") + NomeFile(plMailFile) + QStringLiteral("  in corso ..."));
    lbNote->setText(plNote);
    // Painted now because the send that follows may block the event loop.
    lbMess->repaint();
    lbNote->repaint();

    ZipMail &mail = ZipMail::istanza();
    const QString mittente = mail.zmExeMail();
    QString testo = QStringLiteral("In allegato la Videata con gli errori");
    const QString libero = Text1->toPlainText().trimmed();
    // The user's text, if any, follows the fixed sentence on a new line.
    if (!libero.isEmpty())
        testo += QLatin1Char('\n') + libero;
    const QDateTime adesso = Clock::adesso();
    const QString oggetto = QStringLiteral("Richiesta assistenza: ") + FormattaDataOra(adesso);
    const QString indirizzo = QString::fromLatin1(kIndirizzoAssistenza);

    if (!mittente.isEmpty()) {
        mail.plDirToZip.clear();
        mail.plCliCod.clear();
        mail.pLMailTo = indirizzo;
        mail.pLMailBcc.clear();
        mail.plMailSubject = oggetto;
        mail.plMailTesto = testo;
        mail.plMailBody.clear();
        mail.plZipFile = plMailFile;
        // A result above 32 counts as sent (0); any other result gives 9.
        glEsito = mail.zmLanciaMail() > 32 ? 0 : 9;
    } else {
        // A mail link (RFC 6068): each value percent-encoded, line breaks as CR LF.
        const auto valore = [](QString v) {
            // Line breaks are normalised first, so that both "\n" and "\r\n" become "%0D%0A" after
            // encoding.
            v.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            return QString::fromLatin1(QUrl::toPercentEncoding(v));
        };
        const QString link = QStringLiteral("mailto:") + indirizzo + QStringLiteral("?subject=") + valore(oggetto) +
                             QStringLiteral("&body=") + valore(testo) + QStringLiteral("&attach=") + valore(plMailFile);
        glEsito = Launcher::apri(link).ok ? 0 : 9;
    }
    // Closes in every case, whether the send succeeded or failed.
    close();
}
