/*
 * Enters balance rows into Distinte04 for one client and one year. The client is found by code in
 * field 1, which also has a search dialog, or by name in field 2. The year in field 3 dates the
 * row 1 January and fills the description in field 4 from a saved prefix and suffix. The amount in
 * field 5 is stored as causale 007 (Versamento) or 008 (Prelievo) in lire. The grid lists the
 * client's rows after each client check and each insert. Conferma relies on glCliente.CliCodice
 * and dataSaldo_, which the field checks and CaricaMovimenti leave behind.
 */
#include "register04/InsSald4.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "dialogs/ChkCli.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "register04/Registro04.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"
#include "data/SubRecord.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace registro04;

namespace {

const QString kSezione = QStringLiteral("DIST04");
const QString kPrimaDefault = QStringLiteral("al 31/12/");
const QString kDopoDefault = QStringLiteral(" Movimenti vari");

// The settings reader trims values: the two texts are stored between double quotes so that their
// leading and trailing blanks come back.
QString LeggiTesto(const QString &chiave, const QString &predefinito)
{
    // A value of "~" or an empty value falls back to the default, and so does a pair of bare
    // quotes once they are stripped. For example, a stored "al 31/12/" in quotes comes back as al
    // 31/12/ with its trailing blank.
    QString v = LeggiIni(glFileIni, kSezione, chiave, 0);
    if (v == QLatin1String("~") || v.isEmpty())
        return predefinito;
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v.isEmpty() ? predefinito : v;
}

void ScriviTesto(const QString &chiave, const QString &valore)
{
    // An empty text is written without quotes rather than as a quoted empty string.
    ScriviIni(glFileIni, kSezione, chiave, valore.isEmpty() ? QString() : QLatin1Char('"') + valore + QLatin1Char('"'));
}

} // namespace

InsSald4::InsSald4(QWidget *parent) : EntryForm(parent)
{
    setObjectName(QStringLiteral("InsSald4"));
    setWindowTitle(QStringLiteral("GESTIONE DISTINTA DOCUMENTI 04"));
    creaControlli();
    attachFields();
}

InsSald4::~InsSald4() { Form_Unload(); }

InsSald4 *InsSald4::Carica()
{
    auto *w = new InsSald4();
    w->Form_Load();
    return w;
}

void InsSald4::creaControlli()
{
    // The limits are indexed by field number; slot 0 matches Txt[0], which is left null, so fields
    // 1 to 5 take 6, 35, 4, 60 and 16 characters.
    static const int lunghezze[6] = {0, 6, 35, 4, 60, 16};
    Txt.assign(6, nullptr);
    for (int i = 1; i <= 5; ++i) {
        Txt[size_t(i)] = new QLineEdit(this);
        Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(Txt[size_t(i)], lunghezze[i]);
    }
    // Only the code field gets the search colour, because Ricerca answers only for field 1.
    ImpostaColoreSfondo(Txt[1], glColoreRicerca);
    cmbSoc = new QComboBox(this);
    cmbSoc->setObjectName(QStringLiteral("cmbSoc"));
    Option1[0] = new QRadioButton(QStringLiteral("Versamento"), this);
    Option1[1] = new QRadioButton(QStringLiteral("Prelievo"), this);
    Option1[0]->setChecked(true);
    static const char *didascalie[2] = {"&USCITA", "&CONFERMA"};
    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Command1[size_t(i)] = new QPushButton(QString::fromLatin1(didascalie[i]), this);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[size_t(i)]->setAutoDefault(false);
    }
    Command2 = new QPushButton(QStringLiteral("&Imposta"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    TDBGrid1 = new QTableView(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->verticalHeader()->hide();
    modello = new QStandardItemModel(0, 8, this);
    modello->setHorizontalHeaderLabels({QStringLiteral("PRG"), QStringLiteral("T"), QStringLiteral("DATA"),
                                        QStringLiteral("NOMINATIVO"), QStringLiteral("OPERAZIONE"),
                                        QStringLiteral("CAUSALE"), QStringLiteral("MON"), QStringLiteral("IMPORTO")});
    TDBGrid1->setModel(modello);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Ditta"), this), 0, 0);
    g->addWidget(cmbSoc, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), this), 1, 0);
    g->addWidget(Txt[1], 1, 1);
    g->addWidget(Txt[2], 1, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Anno"), this), 2, 0);
    g->addWidget(Txt[3], 2, 1);
    g->addWidget(Txt[4], 2, 2, 1, 2);
    g->addWidget(Command2, 2, 4);
    g->addWidget(Option1[0], 3, 1);
    g->addWidget(Option1[1], 3, 2);
    g->addWidget(new QLabel(QStringLiteral("Lire"), this), 4, 0);
    g->addWidget(Txt[5], 4, 1, 1, 2, Qt::AlignLeft);
    // The codes keep their own width; the names take what the window has over.
    g->setColumnStretch(2, 1);
    auto *p = new QHBoxLayout;
    p->addWidget(Command1[1]);
    p->addWidget(Command1[0]);
    p->addStretch();
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(g);
    tutto->addLayout(p);
    tutto->addWidget(TDBGrid1, 1);

    // Tab goes from the name through year, description, the radios, amount, CONFERMA and USCITA to
    // the company, the code, the grid and Imposta. Each pair links one widget to the next.
    const std::vector<QWidget *> ordine = {Txt[2], Txt[3], Txt[4], Option1[0], Option1[1], Txt[5], Command1[1],
                                           Command1[0], cmbSoc, Txt[1], TDBGrid1, Command2};
    for (size_t i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
    addCombo(cmbSoc);
    addButton(Command1[0], true);
    addButton(Command1[1]);
    addButton(Command2);
    addControl(Option1[0]);
    addControl(Option1[1]);
    addControl(TDBGrid1);
}

void InsSald4::ImpostaTipiCampo()
{
    // Code, year and amount (fields 1, 3, 5) take digits; name and description (2, 4) take text.
    const quint8 tipi[6] = {0, TipoCifre, TipoTesto, TipoCifre, TipoTesto, TipoCifre};
    for (int i = 1; i <= 5; ++i)
        tipiCampo[size_t(i)] = tipi[i];
}

void InsSald4::Form_Load()
{
    glEsito = 0;
    // ApriDistinte04 reports failure through glEsito, so that is reset first. On failure the
    // window is left unfilled.
    ApriDistinte04(rsDistinte04_);
    if (glEsito >= 1)
        return;
    RipristinaPosizioneForm(this, false, 0, 0);
    setWindowState(windowState() | Qt::WindowMaximized);
    cmbSoc->clear();
    try {
        glRsAppoggio = glDbOperativo->OpenRecordset(QStringLiteral("SELECT SocNome FROM Societa ORDER BY SocNome"),
                                                    dao::dbOpenSnapshot);
        for (; !glRsAppoggio->Eof(); glRsAppoggio->MoveNext())
            cmbSoc->addItem(ValoreTesto(glRsAppoggio->Fields("SocNome").Value()));
        glRsAppoggio->Close();
    } catch (const dao::Error &) {
        // The list stays as far as it got.
    }
    // The box starts with no company chosen: the first name added would otherwise be taken.
    cmbSoc->setCurrentIndex(-1);
    glRsAppoggio.reset();
    // The description prefix and suffix are loaded before the first year is checked, because
    // ControllaCampo(3) joins them around the year.
    prima_ = LeggiTesto(QStringLiteral("CAUSALE1"), kPrimaDefault);
    dopo_ = LeggiTesto(QStringLiteral("CAUSALE2"), kDopoDefault);
    PulisciScheda();
    glOpzionePeriodo = -99;
    // Entry starts on the client name, not on the code.
    Txt[2]->setFocus();
}

void InsSald4::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    EntryForm::closeEvent(event);
}

void InsSald4::Form_Unload()
{
    // The guard runs the unload once, although both closeEvent and the destructor call it.
    if (scaricato_)
        return;
    scaricato_ = true;
    ChiudiRecordset(rsDistinte04_);
    if (!glAvvioAutonomo)
        ChiudiProgramma();
}

void InsSald4::PulisciScheda()
{
    PulisciCampi(5);
    glCliente.CliCodice = 0;
}

void InsSald4::ControllaCampo(int index)
{
    glEsito = 0;
    switch (index) {
    case 1: {
        bool vuoto = false;
        glRicercaInCorso = true;
        // An empty code is accepted without an error and without a lookup result. An unknown code
        // raises error 1.
        const bool trovato = ClienteDaCodice(Txt[1]->text(), &vuoto);
        glRicercaInCorso = false;
        if (vuoto)
            return;
        if (!trovato) {
            glEsito = 1;
            return;
        }
        occupato = true;
        Txt[2]->setText(glCliente.CliRagsoc.testo().trimmed());
        occupato = false;
        // Once the code is found, focus moves to the year field, past the name that was just
        // filled in.
        SpostaFuoco(3);
        return;
    }
    case 2: {
        glRicercaInCorso = true;
        const auto esito = ClienteDaNome(Txt[2]->text(), this, Txt[2], false);
        glRicercaInCorso = false;
        // Nessuno raises error 2. NonScelto clears the code and keeps focus on the name. Trovato
        // fills both the code and the name from glCliente.
        if (esito == EsitoNome::Nessuno) {
            glEsito = 2;
        } else if (esito == EsitoNome::NonScelto) {
            Txt[1]->setText(QString());
            SpostaFuoco(2);
        } else if (esito == EsitoNome::Trovato) {
            occupato = true;
            Txt[1]->setText(QString::number(glCliente.CliCodice));
            Txt[2]->setText(glCliente.CliRagsoc.testo().trimmed());
            occupato = false;
        }
        return;
    }
    case 3: {
        const QString anno = Txt[3]->text().trimmed();
        // A year before 1900 is no balance year: a cut year (202) would date the row 1 January 202.
        if (NumeroIniziale(anno) < 1900) {
            glEsito = 3;
            return;
        }
        // For example, year 2023 gives the day number of 01/01/2023 in dataSaldo_. With the
        // default texts the description becomes "al 31/12/2023 Movimenti vari". A day number of 0
        // means the date was not valid.
        const qint32 giorno = GiornoDaTesto(QStringLiteral("01/01/") + anno);
        if (giorno == 0) {
            glEsito = 3;
            return;
        }
        dataSaldo_ = giorno;
        occupato = true;
        Txt[4]->setText(prima_ + anno + dopo_);
        occupato = false;
        return;
    }
    default:
        return;
    }
}

QString InsSald4::TestoErrore(int codice) const
{
    switch (codice) {
    // Codes 1 and 2 come from the code and name checks and share one message. Code 5 is used only
    // by Conferma.
    case 1: case 2: return QStringLiteral("CLIENTE NON CODIFICATO");
    case 3: return QStringLiteral("ANNO NON INDICATO");
    case 5: return QStringLiteral("IMPORTO NON INDICATO");
    default: return {};
    }
}

void InsSald4::DopoControllo(int index)
{
    // After either client field the grid is reloaded. That reload also puts the code field's value
    // into glCliente.CliCodice.
    if (index == 1 || index == 2) {
        CaricaMovimenti();
    } else if (index == 5) {
        occupato = true;
        // The amount is rewritten with no decimals once it has been checked.
        Txt[5]->setText(FormattaNumero(ValoreNumerico(Txt[5]->text()).toDouble(), 0));
        occupato = false;
    }
}

void InsSald4::Ricerca(int index)
{
    if (index != 1)
        return;
    ChkCli::Esegui(this);
    if (glCliente.CliCodice > 0) {
        Txt[1]->setText(QString::number(glCliente.CliCodice));
        Txt[2]->setText(glCliente.CliRagsoc.testo().trimmed());
        Txt[2]->setFocus();
    }
}

void InsSald4::KeyDown(int &keyCode, int shift)
{
    // Return in the amount field goes straight to CONFERMA. keyCode is zeroed so the base class
    // does not also move the focus.
    if (keyCode == vbKey::Return && campoCorrente == 5) {
        Command1[1]->setFocus();
        keyCode = 0;
        return;
    }
    EntryForm::KeyDown(keyCode, shift);
}

void InsSald4::Click(QAbstractButton *button)
{
    if (button == Command1[0])
        ScaricaForm(this);
    else if (button == Command1[1])
        Conferma();
    else if (button == Command2)
        Imposta();
}

void InsSald4::CaricaMovimenti()
{
    // A code that is empty or not a number gives 0. No WHERE clause is added then, and the grid
    // lists the rows of every client.
    glCliente.CliCodice = ValoreNumerico(Txt[1]->text().trimmed()).toInt();
    QString sql = kSelezione;
    if (glCliente.CliCodice > 0)
        sql += QStringLiteral(" WHERE dstCliente = %1").arg(glCliente.CliCodice);
    sql += QStringLiteral(" ORDER BY dstData, dstCodice");
    modello->removeRows(0, modello->rowCount());
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QList<QStandardItem *> riga;
            // The fields are read in the order of the grid's eight header labels. dstData holds a
            // day number and is shown as a date, and dstImporto is shown with two decimals. Null
            // values are shown as TestoDiValore gives them.
            for (const char *c : {"dstCodice", "dstPrg", "dstData", "CliRagsoc", "dstCodP", "Descrizione", "dstMoneta",
                                  "dstImporto"}) {
                const QVariant v = rs->Fields(c).Value();
                QString testo = TestoDiValore(v);
                if (QByteArray(c) == "dstData" && !v.isNull())
                    testo = FormattaData(dao::dateFromDayNumber(v.toDouble()));
                else if (QByteArray(c) == "dstImporto" && !v.isNull())
                    testo = FormattaNumero(v.toDouble(), 2);
                riga << new QStandardItem(testo);
            }
            modello->appendRow(riga);
        }
        rs->Close();
    } catch (const dao::Error &e) {
        MostraErroreArchivio(e);
    }
}

void InsSald4::Imposta()
{
    const QString descrizione = Txt[4]->text().trimmed();
    // Example: "al 31/12/2023 Movimenti vari" gives p = 3. The prefix is left(9), "al 31/12/". The
    // first blank after position 9 is at 13, so the suffix is " Movimenti vari".
    const qsizetype p = descrizione.indexOf(QLatin1String("31/12/"));
    if (p < 0) {
        MsgBox(QStringLiteral("IMPOSTARE LA DESCRIZIONE CON LA DATA '31/12/XXXX'"), vb::OKOnly);
        Txt[4]->setFocus();
        return;
    }
    prima_ = descrizione.left(p + 6);
    const qsizetype spazio = descrizione.indexOf(QLatin1Char(' '), p + 6);
    // When no blank follows the year, the suffix becomes empty.
    dopo_ = spazio < 0 ? QString() : descrizione.mid(spazio);
    ScriviTesto(QStringLiteral("CAUSALE1"), prima_);
    ScriviTesto(QStringLiteral("CAUSALE2"), dopo_);
}

void InsSald4::Conferma()
{
    const double importo = ValoreNumerico(Txt[5]->text().trimmed()).toDouble();
    // Without a client and a year the row would belong to nobody, dated 30/12/1899.
    int mancante = 0;
    // The amount is checked first, then the client, then the year. Only the first missing item is
    // reported, and its field takes the focus.
    if (importo == 0)
        mancante = 5;
    else if (glCliente.CliCodice <= 0 || Txt[1]->text().trimmed().isEmpty())
        mancante = 1;
    else if (dataSaldo_ == 0 || Txt[3]->text().trimmed().isEmpty())
        mancante = 3;
    if (mancante != 0) {
        glMessaggio = TestoErrore(mancante);
        glRisposta = MsgBox(glMessaggio, vb::Critical, QStringLiteral("VARNIX - ERRORE N. ") + QString::number(glEsito));
        Txt[size_t(mancante == 5 ? 5 : mancante)]->setFocus();
        return;
    }
    const bool versamento = Option1[0]->isChecked();
    try {
        // The code returned for the new row is kept in ultimoCodice_. A write error leaves the
        // fields as they were, so the entry can be tried again.
        ultimoCodice_ = InserisciRiga(*rsDistinte04_, [&](dao::Recordset &rs) {
            rs.Fields("dstDitta") = cmbSoc->currentText();
            rs.Fields("dstData") = dataSaldo_;
            rs.Fields("dstCliente") = glCliente.CliCodice;
            rs.Fields("dstCausale") = versamento ? QStringLiteral("007") : QStringLiteral("008");
            rs.Fields("dstMoneta") = glCodiceLire;
            rs.Fields("dstImporto") = importo;
            rs.Fields("dstCodP") = Txt[4]->text().trimmed();
        });
    } catch (const dao::Error &e) {
        MostraErroreScrittura(e);
        return;
    }
    CaricaMovimenti();
    occupato = true;
    // After a Versamento, only the amount is cleared and Prelievo is selected, so the second row
    // can be entered for the same client and year. After a Prelievo, everything is reset for the
    // next client.
    if (versamento) {
        Txt[5]->setText(QStringLiteral(" "));
        Option1[1]->setChecked(true);
        occupato = false;
        Txt[5]->setFocus();
    } else {
        for (int i = 1; i <= 5; ++i)
            Txt[size_t(i)]->setText(QStringLiteral(" "));
        glCliente.CliCodice = 0;
        dataSaldo_ = 0;
        Option1[0]->setChecked(true);
        occupato = false;
        Txt[1]->setFocus();
    }
    setSkipFlag(false);
}
