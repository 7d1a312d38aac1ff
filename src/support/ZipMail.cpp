/*
 * Sends one mail through a command-line mail program, optionally after compressing a folder into
 * the attachment. A single lazily created ZipMail dialog is shared through istanzaCaricata.
 * Callers fill its pl* members and either call zmLanciaMail directly or show the dialog, whose
 * first show queues zmZippaEdInvia and then closes and deletes the window. zmZippaEdInvia starts
 * the zip through ModuloZip and spins the event loop while Timer1 polls gmProcessoZip once a
 * second and draws a progress block per tick; it then mails and leaves the outcome in glEsito and
 * stato_. zmExeMail must run before the arguments are built, since it sets separatore_.
 */
#include "support/ZipMail.h"

#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "shell/Geometria.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"
#include "support/ModuloZip.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <arpa/inet.h>

namespace {
// One pointer shared by istanza, Scarica and the destructor, held in a function-local static.
ZipMail *&istanzaCaricata()
{
    static ZipMail *w = nullptr;
    return w;
}

// A value of [EMAIL], trimmed; "" when missing, empty or "~".
QString ImpostazioneMail(const char *chiave)
{
    const QString v = LeggiIni(glFileIni, QStringLiteral("EMAIL"), QString::fromLatin1(chiave), TipoIni::Testo);
    // Compared before trimming, so only an exact "~" counts as unset.
    return v == QLatin1String("~") ? QString() : v.trimmed();
}

QString MittenteDaImpostazioni()
{
    const QString v = LeggiIni(glFileIni, QStringLiteral("EMAIL"), QStringLiteral("IDFROM"), TipoIni::Testo).trimmed();
    // Trimmed before comparing; only "~" maps to kMittentePredefinito, while an empty value stays
    // empty.
    return v == QLatin1String("~") ? QString::fromLatin1(kMittentePredefinito) : v;
}

// Credentials sent in the clear can be read on the way: only a server on this machine may do
// without TLS.
bool ServerLocale(QString server)
{
    // A bracketed IPv6 literal such as "[::1]" is unwrapped to "::1" before parsing.
    if (server.startsWith(QLatin1Char('[')) && server.endsWith(QLatin1Char(']')))
        server = server.mid(1, server.size() - 2);
    if (server.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // 127.0.0.0/8, ::1 and IPv4 loopback written as IPv6.
    const QByteArray testo = server.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, testo.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, testo.constData(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

bool EstensioneBinaria(const QString &estensione)
{
    // Matched against an upper-cased extension; any other extension is attached as text.
    static const char *binarie[] = {"PDF", "GIF", "JPG", "BMP", "DOC", "DOCX", "XLS", "XLSX", "ZIP"};
    for (const char *e : binarie)
        if (estensione == QLatin1String(e))
            return true;
    return false;
}

// The send ran and ended well, or the reason it did not.
enum : qint32 { kInviato = EsitoShell::Riuscito, kNonAvviato = EsitoShell::FileNonTrovato, kInvioFallito = 1 };

// At 1000 ms per timer tick, this is about one minute of waiting and one progress block per tick.
// Shape1 has one more slot, at index 0, for the design block.
constexpr int kTickMassimi = 60;
// Sizes in twips. Block n starts at (n-1)*100, so the 60th spans 5900 to 6005, inside Picture1's
// 6200.
constexpr qint32 kLarghezzaBlocco = 105, kAltezzaBlocco = 285, kPassoBlocchi = 100;
} // namespace

ZipMail &ZipMail::istanza()
{
    // Built with no parent on first use. Scarica deletes it and the destructor clears the pointer,
    // so a later call builds a fresh instance with empty members.
    if (!istanzaCaricata())
        istanzaCaricata() = new ZipMail;
    return *istanzaCaricata();
}

void ZipMail::Scarica()
{
    // Deleting a null pointer does nothing, so Scarica may be called when nothing is loaded.
    delete istanzaCaricata();
}

ZipMail::ZipMail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZipMail"));
    setWindowTitle(QStringLiteral("INVIO BOLLE"));
    resize(PixelDaTwipsX(6400), PixelDaTwipsY(1400));
    Label1 = new QLabel(QStringLiteral("messaggio azione in corso"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(PixelDaTwipsX(60), PixelDaTwipsY(60), PixelDaTwipsX(6200), PixelDaTwipsY(330));
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(PixelDaTwipsX(60), PixelDaTwipsY(480), PixelDaTwipsX(6200), PixelDaTwipsY(400));
    auto *blocco = new QFrame(Picture1);
    blocco->setObjectName(QStringLiteral("Shape1"));
    blocco->setGeometry(0, 0, PixelDaTwipsX(kLarghezzaBlocco), PixelDaTwipsY(kAltezzaBlocco));
    blocco->setStyleSheet(QStringLiteral("background-color: navy;"));
    blocco->hide();
    // Slots 1..kTickMassimi start null; MostraStato(7) fills them and MostraStato(6) empties them.
    Shape1.assign(kTickMassimi + 1, nullptr);
    Shape1[0] = blocco;
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &ZipMail::Timer1_Timer);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();

    // Load.
    move(PixelDaTwipsX(100), PixelDaTwipsY(100));
    Label1->clear();
    Picture1->hide();
    // The members are still empty at construction, so this yields ""; zmZippaEdInvia repeats the
    // step once callers have set plZipFile.
    if (plCliCod.trimmed().isEmpty())
        plCliCod = plZipFile.right(10).toUpper();
    setWindowTitle(QStringLiteral("INVIO BOLLE:  ") + plCliCod);
}

ZipMail::~ZipMail()
{
    // Clears the shared pointer only when it points to this window, so deleting another ZipMail
    // leaves it alone.
    if (istanzaCaricata() == this)
        istanzaCaricata() = nullptr;
}

QString ZipMail::zmExeMail()
{
    // conBarra is applied so that the file name can be appended directly.
    const QString cartella = cartellaBlat.isEmpty() ? Paths::cartellaProgramma() : Paths::conBarra(cartellaBlat);
    QString candidato = cartella + QStringLiteral("blat");
    separatore_ = QStringLiteral("|");
    // A PASSWD setting forces the programmaSendEmail path, because the first candidate is given no
    // password option. Each choice also fixes separatore_: "|" or a literal backslash-n.
    if (!ImpostazioneMail("PASSWD").isEmpty() || !EsistePercorso(candidato, vbAttr::Normal, true)) {
        candidato = programmaSendEmail;
        separatore_ = QStringLiteral("\\n");
        // If neither program is found, the result is "", which callers treat as no mail program.
        if (!EsistePercorso(candidato, vbAttr::Normal, true))
            candidato.clear();
    }
    programmaMail_ = candidato;
    return candidato;
}

QStringList ZipMail::OpzioniAllegati()
{
    QStringList binari, testi;
    QString allegato = plZipFile;
    // The main attachment is added only when it exists and is not empty. The extension picks the
    // list: "X.ZIP" goes with -attach, "X.TXT" with -attacht.
    if (EsistePercorso(allegato, vbAttr::Normal, true) && QFileInfo(allegato).size() >= 1) {
        const QString estensione = EstensioneFile(NomeFile(plZipFile)).toUpper();
        if (EstensioneBinaria(estensione))
            binari << QStringLiteral("-attach") << plZipFile;
        else
            testi << QStringLiteral("-attacht") << plZipFile;
    }
    // Extra attachments are added without a check; names are trimmed and blank pieces between
    // commas skipped.
    for (const QString &f : plMailAllBin.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            binari << QStringLiteral("-attach") << f.trimmed();
    for (const QString &f : plMailAllTxt.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            testi << QStringLiteral("-attacht") << f.trimmed();
    // Binary options come before text options, whatever order they were given in.
    return binari + testi;
}

qint32 ZipMail::zmLanciaMail()
{
    // Must come first, because it sets separatore_, which the replacements below use.
    const QString programma = zmExeMail();
    if (programma.isEmpty())
        return -1;
    if (plSMTPServer.trimmed().isEmpty())
        plSMTPServer = ImpostazioneMail("SERVER");
    if (plSMTPUser.trimmed().isEmpty())
        plSMTPUser = ImpostazioneMail("UTENTE");
    if (plSMTPServer.trimmed().isEmpty() || plSMTPUser.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Parametri per Richiesta Assistenza incompleti"), vb::OKOnly);
        return -1;
    }
    // Password and port always come from the settings and override whatever the caller set; an
    // unset port becomes 25.
    plSMTPPasswd = ImpostazioneMail("PASSWD");
    plSMTPPorta = ImpostazioneMail("NPORTA");
    if (plSMTPPorta.isEmpty())
        plSMTPPorta = QStringLiteral("25");
    if (plMailFrom.trimmed().isEmpty())
        plMailFrom = MittenteDaImpostazioni();

    // With the programmaSendEmail path, "Riga1~Riga2" becomes "Riga1\nRiga2", written as
    // backslash-n text.
    plMailSubject.replace(QLatin1Char('~'), separatore_);
    if (!plMailTesto.isEmpty()) {
        plMailTesto.replace(QLatin1Char('~'), separatore_);
        // "\r\n" is replaced before lone '\r' and '\n', so a CRLF line end yields one separator,
        // not two.
        plMailTesto.replace(QLatin1String("\r\n"), separatore_);
        plMailTesto.replace(QLatin1Char('\r'), separatore_);
        plMailTesto.replace(QLatin1Char('\n'), separatore_);
    }
    plMailBody.clear();
    // The default text is set after the replacements, so it passes through unchanged.
    if (plMailTesto.isEmpty())
        plMailTesto = QStringLiteral("Cordiali Saluti");

    const auto pieno = [](const QString &v) { return !v.trimmed().isEmpty(); };
    // For example, server "smtp.x" with port "25" gives "smtp.x:25".
    const QString server = plSMTPServer + QLatin1Char(':') + plSMTPPorta;
    QStringList a;
    QByteArray ingresso;
    if (QFileInfo(programma).fileName().toLower() == QLatin1String("blat")) {
        // This form takes comma-separated recipients, so lists written with ';' are converted.
        const auto virgole = [](QString v) { return v.replace(QLatin1Char(';'), QLatin1Char(',')); };
        if (pieno(plMailTesto))
            a << QStringLiteral("-body") << plMailTesto;
        a << QStringLiteral("-f") << virgole(plMailFrom);
        a << QStringLiteral("-to") << virgole(pLMailTo);
        if (pieno(pLMailCc))
            a << QStringLiteral("-cc") << virgole(pLMailCc);
        if (pieno(pLMailBcc))
            a << QStringLiteral("-bcc") << virgole(pLMailBcc);
        if (pieno(plMailSubject))
            a << QStringLiteral("-subject") << plMailSubject;
        a << OpzioniAllegati();
        a << QStringLiteral("-dsn") << QStringLiteral("sdf");
        a << QStringLiteral("-priority") << QStringLiteral("1");
        a << QStringLiteral("-server") << server;
        if (pieno(plSMTPUser))
            a << QStringLiteral("-u") << plSMTPUser;
        // No password option: blat is chosen only when no password is set.
    } else {
        a << QStringLiteral("-f") << plMailFrom;
        a << QStringLiteral("-t") << pLMailTo;
        if (pieno(pLMailCc))
            a << QStringLiteral("-cc") << pLMailCc;
        if (pieno(pLMailBcc))
            a << QStringLiteral("-bcc") << pLMailBcc;
        if (pieno(plMailSubject))
            a << QStringLiteral("-u") << plMailSubject;
        if (pieno(plMailTesto))
            a << QStringLiteral("-m") << plMailTesto;
        // Only the main attachment is passed in this form; plMailAllBin and plMailAllTxt are not
        // used here.
        if (QFileInfo(plZipFile).isFile() && QFileInfo(plZipFile).size() > 0)
            a << QStringLiteral("-a") << plZipFile;
        a << QStringLiteral("-o") << QStringLiteral("message-header=X-Priority: 1");
        if (pieno(plSMTPServer))
            a << QStringLiteral("-s") << server;
        if (pieno(plSMTPUser)) {
            // Without -xp the program asks for the password on its standard input.
            a << QStringLiteral("-xu") << plSMTPUser;
            // The password goes to standard input with a newline, which keeps it off the command
            // line.
            ingresso = plSMTPPasswd.toUtf8() + '\n';
        }
        // TLS is required unless ServerLocale finds the server on this machine, where tls=auto is
        // allowed.
        a << QStringLiteral("-o")
          << (ServerLocale(plSMTPServer.trimmed()) ? QStringLiteral("tls=auto") : QStringLiteral("tls=yes"));
        a << QStringLiteral("-v") << QStringLiteral("-q");
    }
    const LaunchResult avvio = Launcher::avviaSeguito(programma, a, ingresso);
    if (!avvio.ok)
        return kNonAvviato;
    // Waits up to attesaInvioMs. Exit code 0 gives kInviato and anything else kInvioFallito; a
    // failure to start gives kNonAvviato.
    return Launcher::esitoSeguito(avvio, attesaInvioMs) == 0 ? kInviato : kInvioFallito;
}

void ZipMail::MostraStato(int fase)
{
    // Only the first six characters of the code appear in the messages.
    const QString codice = plCliCod.left(6);
    switch (fase) {
    case 1:
        Label1->setText(QStringLiteral("COMPRESSIONE  ") + codice + QStringLiteral("  in corso ..."));
        // repaint draws at once, because the caller may block before the event loop runs again.
        Label1->repaint();
        break;
    case 2: Picture1->show(); break;
    case 3: Picture1->hide(); break;
    case 4:
        Label1->setText(QStringLiteral("INVIO  ") + codice + QStringLiteral("  in corso ..."));
        Label1->repaint();
        break;
    case 5:
        Label1->setText(QStringLiteral("Compressione ed Invio con ERRORI"));
        Label1->repaint();
        break;
    case 6:
        // Index 0, the hidden design block, is kept as the template for later blocks.
        for (size_t i = 1; i < Shape1.size(); ++i) {
            delete Shape1[i];
            Shape1[i] = nullptr;
        }
        break;
    case 7:
        // Each slot is filled once. For example, tick_ 3 puts a block at x = 200 twips, with the
        // design block's style and size.
        if (tick_ >= 1 && tick_ <= kTickMassimi && !Shape1[size_t(tick_)]) {
            auto *blocco = new QFrame(Picture1);
            blocco->setObjectName(QStringLiteral("Shape1"));
            blocco->setStyleSheet(Shape1[0]->styleSheet());
            blocco->setGeometry(PixelDaTwipsX((tick_ - 1) * kPassoBlocchi), 0, Shape1[0]->width(), Shape1[0]->height());
            blocco->show();
            Shape1[size_t(tick_)] = blocco;
        }
        break;
    default:
        break;
    }
}

void ZipMail::Timer1_Timer()
{
    // Once the zip has finished, ticks still count but nothing more is polled.
    if (finito_) {
        ++tick_;
        return;
    }
    QCoreApplication::processEvents();
    // The zip is finished when its program has ended: a zip file that keeps its length for two
    // seconds may still be growing.
    if (!gmProcessoZip || gmProcessoZip->terminato()) {
        if (!gmProcessoZip || gmProcessoZip->codiceUscita() == 0)
            finito_ = true;
        else
            zipFallito_ = true;
        return;
    }
    ++tick_;
    // Ticks 1..60 each add a progress block; the 61st asks the user.
    if (tick_ <= kTickMassimi) {
        MostraStato(7);
        return;
    }
    stato_ = QStringLiteral("COMPRESSIONE NON ANCORA CONCLUSA\nVuoi attendere un altro minuto");
    // No further ticks while the question waits for its answer.
    Timer1->stop();
    const int risposta = MsgBox(stato_, vb::YesNo | vb::Question, QStringLiteral("FASE DI COMPRESSIONE"));
    // Yes clears the blocks and restarts the count for another minute. No leaves tick_ above
    // kTickMassimi, which ends zmZippaEdInvia's wait loop with finito_ false, and so outcome 2.
    if (risposta == vb::Yes) {
        MostraStato(6);
        tick_ = 0;
    }
    Timer1->start();
}

void ZipMail::zmZippaEdInvia()
{
    if (plCliCod.trimmed().isEmpty())
        plCliCod = plZipFile.right(10).toUpper();
    if (plMailFrom.trimmed().isEmpty())
        plMailFrom = MittenteDaImpostazioni();
    if (plSMTPPorta.trimmed().isEmpty())
        plSMTPPorta = QStringLiteral("25");
    setWindowTitle(QStringLiteral("INVIO BOLLE:  ") + plCliCod);

    // Chosen before the zip, so the outcome branch below knows whether a mail program exists.
    const QString programmaMail = zmExeMail();
    tick_ = 0;
    glEsito = 0;
    stato_.clear();
    zipFallito_ = false;
    // Tells whether the window was deleted while the wait loop below processed events.
    QPointer<ZipMail> self(this);
    try {
        if (!plDirToZip.trimmed().isEmpty()) {
            // An older zip is removed before compressing.
            CancellaFile(plZipFile);
            MostraStato(1);
            LeggiProgrammaZip();
            // LeggiProgrammaZip must come first, since ZippaCartella reads the globals it sets. A
            // non-empty return is the missing-folder text; plDirToZip also gets a final '/'.
            stato_ = ZippaCartella(plDirToZip, plZipFile);
            if (!stato_.isEmpty()) {
                glEsito = 1;
            } else {
                finito_ = false;
                MostraStato(2);
                Timer1->start();
                // WaitForMoreEvents sleeps until the next event, such as a Timer1 tick, instead of
                // looping without pause.
                while (self && !finito_ && !zipFallito_ && tick_ <= kTickMassimi)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                // The window was deleted meanwhile, so none of its members may be touched.
                if (!self)
                    return;
                Timer1->stop();
                MostraStato(3);
            }
        } else {
            // With no folder to compress, the zip counts as finished and the mail is sent
            // directly.
            finito_ = true;
        }
        if (glEsito == 0) {
            if (zipFallito_) {
                glEsito = 75;
                // zipFallito_ is set only after gmProcessoZip has ended, so the pointer is set
                // here.
                stato_ = QStringLiteral("ZIP: ERRORE compressione, codice di uscita %1").arg(gmProcessoZip->codiceUscita());
            } else if (!finito_) {
                // Given up: the zip must not go on writing a file nobody waits for.
                if (gmProcessoZip)
                    gmProcessoZip->ferma();
                glEsito = 2;
                stato_ = QStringLiteral("ZIP: ERRORE compressione oltre il TimeOut");
            } else if (!programmaMail.isEmpty()) {
                MostraStato(4);
                // A zmLanciaMail result above 32 means sent (0); anything else, -1 included,
                // becomes 9.
                glEsito = zmLanciaMail() > 32 ? 0 : 9;
            } else {
                stato_ = QStringLiteral("MAIL: non esiste il programma per l'invio della posta");
                glEsito = 1;
            }
        }
    } catch (const ErroreZip &e) {
        // An ErroreZip thrown by LanciaZip carries its own number into glEsito.
        glEsito = e.numero;
        stato_ = e.descrizione;
    }
    // Dropped on every path, so the next run does not see this process.
    gmProcessoZip.reset();
    if (glEsito != 0) {
        MostraStato(5);
        // A predicate that never holds makes this wait the full 5000 ms, with the error text
        // shown.
        Clock::attendiFinche([] { return false; }, 5000);
    }
}

void ZipMail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, but the sequence runs only on the first.
    if (avviato_)
        return;
    avviato_ = true;
    // The activation runs the whole sequence, then unloads the window.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Queued so that the window appears before the blocking sequence starts. The window
            // then closes and deletes itself, and the destructor clears the shared pointer.
            ImpostaInPrimoPiano(this, true);
            zmZippaEdInvia();
            close();
            deleteLater();
        },
        Qt::QueuedConnection);
}
