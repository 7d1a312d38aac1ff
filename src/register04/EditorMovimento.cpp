/*
 * Builds and drives a panel for entering or changing one movement of the recordset reached through
 * o_.distinte04, inside the EntryForm passed in the Ospite. The constructor creates fields 1 to 9
 * in the host's Txt vector: day, month and year, client code and name, causal code, product,
 * currency and amount. The host sends its per-field hooks (ControllaCampo, PredefinitoCampo,
 * DopoControllo, Ricerca) here; a check reports failure by leaving the field index in glEsito and
 * success by clearing it to 0. Apri, ApriSottoRiga and Nuovo fill the panel and show it, disabling
 * the host's list. Conferma writes the record and calls o_.salvato; Elimina deletes it inside a
 * transaction and calls o_.eliminato. Both paths close the panel. The code shares glCliente,
 * glEsito, glRisposta and glRicercaInCorso with the rest of the program.
 */
#include "register04/EditorMovimento.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/ClienteCorrente.h"
#include "data/TabellaComune.h"
#include "dialogs/ChkCli.h"
#include "dialogs/Datario.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "products/GesCambi.h"
#include "register04/Registro04.h"
#include "shell/EntryForm.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace registro04;

namespace {

// One static callback for the causal lookup window, shared by every editor. While it is empty,
// Ricerca(6) only clears the chosen values.
std::function<void(QWidget *)> &finestraCausali()
{
    static std::function<void(QWidget *)> f;
    return f;
}

// The trimmed name of whichever client glCliente currently holds.
QString NomeDelCliente() { return glCliente.CliRagsoc.testo().trimmed(); }

} // namespace

void EditorMovimento::ImpostaFinestraCausali(std::function<void(QWidget *)> mostra)
{
    finestraCausali() = std::move(mostra);
}

// The host window is the QObject parent, so the editor is deleted along with it.
EditorMovimento::EditorMovimento(Ospite ospite) : QObject(ospite.finestra), o_(std::move(ospite))
{
    EntryForm *f = o_.finestra;
    // The windows carrying this editor end every lookup with no lookup in progress.
    f->ControllaDopoRicerca(true);
    // Maximum input length for each field index: 2, 2 and 4 for the date, 6 and 35 for the client
    // code and name, 3 for the causal, 60 for the product, 3 for the currency and 16 for the
    // amount. Slot 0 is unused.
    static const int lunghezze[10] = {0, 2, 2, 4, 6, 35, 3, 60, 3, 16};
    // The vector grows so that indices 1 to 9 are valid. A longer vector is left as it is.
    if (f->Txt.size() < 10)
        f->Txt.resize(10, nullptr);
    pctMod = new QFrame(f);
    pctMod->setObjectName(QStringLiteral("pctMod"));
    pctMod->setFrameShape(QFrame::Panel);
    pctMod->setAutoFillBackground(true);
    pctMod->hide();
    for (int i = 1; i <= 9; ++i) {
        // Slots 1 to 9 are overwritten with fields owned by the panel, so the host and the editor
        // share the same pointers.
        f->Txt[size_t(i)] = new QLineEdit(pctMod);
        f->Txt[size_t(i)]->setObjectName(QStringLiteral("Txt%1").arg(i));
        ImpostaLimiteDigitazione(f->Txt[size_t(i)], lunghezze[i]);
    }
    // These three fields have a lookup in Ricerca and get the lookup colour.
    for (int i : {4, 6, 8})
        EntryForm::ImpostaColoreSfondo(campo(i), glColoreRicerca);

    auto bottone = [this](const QString &testo, const QString &nome) {
        auto *b = new QPushButton(testo, pctMod);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        return b;
    };
    auto freccia = [this](Qt::ArrowType verso, const QString &nome) {
        auto *b = new QToolButton(pctMod);
        b->setArrowType(verso);
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    cmdData = new QToolButton(pctMod);
    cmdData->setText(QStringLiteral(">"));
    cmdData->setObjectName(QStringLiteral("cmdData_2"));
    cmdData->setFocusPolicy(Qt::NoFocus);
    imgUpM = freccia(Qt::UpArrow, QStringLiteral("imgUpM"));
    imgDownM = freccia(Qt::DownArrow, QStringLiteral("imgDownM"));
    connect(cmdData, &QToolButton::clicked, this, [this] { Calendario(cmdData, 1); });
    // The arrows step the date by one day, starting from today when the fields hold no valid date.
    connect(imgUpM, &QToolButton::clicked, this, [this] { ImpostaData(1, 1); });
    connect(imgDownM, &QToolButton::clicked, this, [this] { ImpostaData(-1, 1); });
    cmbSoc = new QComboBox(pctMod);
    cmbSoc->setObjectName(QStringLiteral("cmbSoc_0"));
    LbTitolo = new QLabel(pctMod);
    LbTitolo->setObjectName(o_.nomeTitolo);
    CauDes = new QLabel(pctMod);
    CauDes->setObjectName(QStringLiteral("CauDes"));
    QFont grassetto = CauDes->font();
    grassetto.setBold(true);
    CauDes->setFont(grassetto);
    // The checkbox exists only on request, so every later use checks it for null.
    if (o_.conTrasferimento) {
        chkTrasfer = new QCheckBox(QStringLiteral("Trasferimento"), pctMod);
        chkTrasfer->setObjectName(QStringLiteral("chkTrasfer"));
    }
    cmdMOD = bottone(QStringLiteral("&CONFERMA"), QStringLiteral("cmdMOD"));
    cmdDEL = bottone(QStringLiteral("&ELIMINA"), QStringLiteral("cmdDEL"));
    cmdESCI = bottone(QStringLiteral("&USCITA"), o_.nomeUscita);

    auto etichetta = [this](const char *t) { return new QLabel(QString::fromLatin1(t), pctMod); };
    auto *m = new QGridLayout(pctMod);
    m->addWidget(LbTitolo, 0, 0, 1, 6);
    m->addWidget(etichetta("Data"), 1, 0);
    // The date line is a grid of its own so that a window can put a control under the day field;
    // its second row takes no room while it is empty.
    dataM_ = new QGridLayout;
    // Zero spacing keeps the empty second row from adding a gap under the date.
    dataM_->setVerticalSpacing(0);
    int colonna = 0;
    for (QWidget *w : {static_cast<QWidget *>(campo(1)), static_cast<QWidget *>(campo(2)),
                       static_cast<QWidget *>(campo(3)), static_cast<QWidget *>(cmdData),
                       static_cast<QWidget *>(imgUpM), static_cast<QWidget *>(imgDownM)})
        dataM_->addWidget(w, 0, colonna++);
    m->addLayout(dataM_, 1, 1);
    m->addWidget(etichetta("Ditta"), 1, 2);
    m->addWidget(cmbSoc, 1, 3, 1, 3);
    m->addWidget(etichetta("Cliente"), 2, 0);
    m->addWidget(campo(4), 2, 1);
    m->addWidget(campo(5), 2, 2, 1, 4);
    m->addWidget(etichetta("Caus."), 3, 0);
    m->addWidget(campo(6), 3, 1);
    m->addWidget(CauDes, 3, 2, 1, 2);
    if (chkTrasfer)
        m->addWidget(chkTrasfer, 3, 4, 1, 2);
    m->addWidget(etichetta("Prod."), 4, 0);
    m->addWidget(campo(7), 4, 1, 1, 5);
    m->addWidget(etichetta("Imp."), 5, 0);
    m->addWidget(campo(8), 5, 1);
    m->addWidget(campo(9), 5, 2, 1, 2);
    auto *pm = new QHBoxLayout;
    for (QWidget *w : {cmdMOD, cmdDEL, cmdESCI})
        pm->addWidget(w);
    m->addLayout(pm, 6, 0, 1, 6);
    // The codes keep their own width; the descriptions take what the panel has over.
    m->setColumnStretch(2, 1);
    m->setColumnStretch(3, 1);
    // For example, with a digit 7 px wide, a two-digit field gets at most 7*(2+2)+12 = 40 px and
    // the year 7*(4+2)+12 = 54 px.
    const int cifra = pctMod->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i : {1, 2, 3})
        campo(i)->setMaximumWidth(cifra * (campo(i)->maxLength() + 2) + 12);
    for (int i : {4, 6, 8})
        m->setAlignment(campo(i), Qt::AlignLeft);
}

void EditorMovimento::AggiungiSottoGiorno(QWidget *controllo)
{
    // Puts the control in row 1, column 0 of the date grid, under the day field.
    dataM_->addWidget(controllo, 1, 0, Qt::AlignLeft | Qt::AlignTop);
}

QLineEdit *EditorMovimento::campo(int i) const { return o_.finestra->Txt[size_t(i)]; }

double EditorMovimento::Importo() const
{
    // The number of decimals comes from the currency code in field 8.
    return TestoInDouble(campo(9)->text(), DecimaliImporto(campo(8)->text().trimmed()));
}

QString EditorMovimento::testoMovimento() const { return TestoData(campo(1), campo(2), campo(3)); }

void EditorMovimento::ScriviCampo(int index, const QString &testo)
{
    // Writes go through the host, so indices above 9, such as 13 to 15, reach the host's own
    // fields.
    o_.scriviCampo(index, testo);
}

void EditorMovimento::PulisciScheda(int ultimoCampo, QLabel *gruppo)
{
    gruppo->clear();
    o_.finestra->PulisciCampi(ultimoCampo);
    // Characters 0-1, 3-4 and 6-9 of glDataOggi fill the day, month and year of fields 13 to 15.
    ScriviCampo(13, glDataOggi.mid(0, 2));
    ScriviCampo(14, glDataOggi.mid(3, 2));
    ScriviCampo(15, glDataOggi.mid(6, 4));
    CauDes->clear();
    // Resetting this makes the old-date question come up again for any date.
    ultimaDataVecchia_ = 0;
    glCliente.CliCodice = 0;
}

// ---------------------------------------------------------------------------------------------
// Fields

bool EditorMovimento::ValutaConTasso(const QString &moneta, qint32 giorno)
{
    // The rate lookup gives these a rate of their own, a blank code included.
    if (moneta.isEmpty() || moneta == glMonetaBase || moneta == glCodiceEuro || moneta == glCodiceLire
        || moneta == QLatin1String("HEU"))
        return true;
    // "CmbData < giorno + 1" accepts a non-zero rate dated up to and including the day itself.
    try {
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT CmbValore FROM TabCambi WHERE CmbMoneta = ? AND CmbData < ? AND CmbValore <> 0"),
            dao::dbOpenSnapshot, {moneta, double(giorno) + 1});
        return !rs->Eof();
    } catch (const dao::Error &) {
        // A database error counts as the currency having no rate.
        return false;
    }
}

// Maps an error code to the field that gets the focus back: whole-date errors 3, 12 and 15 return
// to their day fields 1, 10 and 13; every other code returns to its own field.
int EditorMovimento::CampoDiRitorno(int codice)
{
    switch (codice) {
    case 3: return 1;
    case 12: return 10;
    case 15: return 13;
    default: return codice;
    }
}

QString EditorMovimento::TestoErrore(int codice)
{
    switch (codice) {
    case 1: return QStringLiteral("GIORNO ERRATO");
    case 2: return QStringLiteral("MESE ERRATO");
    case 3: return QStringLiteral("DATA MOVIMENTO ERRATA");
    // Both client fields share one message; code 7 and unknown codes give an empty text.
    case 4: case 5: return QStringLiteral("CLIENTE NON CODIFICATO");
    case 6: return QStringLiteral("CAUSALE NON CODIFICATA");
    case 8: return QStringLiteral("MONETA NON CODIFICATA");
    case 9: return QStringLiteral("IMPORTO NON INDICATO");
    case 10: return QStringLiteral("GIORNO INIZIALE ERRATO");
    case 11: return QStringLiteral("MESE INIZIALE ERRATO");
    case 12: return QStringLiteral("DATA MOVIMENTO INIZIALE ERRATA");
    case 13: return QStringLiteral("GIORNO FINALE ERRATO");
    case 14: return QStringLiteral("MESE FINALE ERRATO");
    case 15: return QStringLiteral("DATA MOVIMENTO FINALE ERRATA");
    default: return {};
    }
}

void EditorMovimento::ControllaCodiceCliente(int campoCodice, int campoNome, QLabel *gruppo, int poi, QWidget *dopo)
{
    bool vuoto = false;
    // The flag is raised only for the duration of the lookup.
    glRicercaInCorso = true;
    const bool trovato = ClienteDaCodice(campo(campoCodice)->text(), &vuoto);
    glRicercaInCorso = false;
    // An empty code leaves glEsito as the caller set it, and the focus does not move.
    if (vuoto)
        return;
    if (!trovato) {
        glEsito = campoCodice;
        return;
    }
    ScriviCampo(campoNome, NomeDelCliente());
    if (gruppo)
        gruppo->setText(glCliente.CliRagsocEstesa.testo().trimmed());
    o_.finestra->SpostaFuoco(poi, dopo);
}

void EditorMovimento::ControllaNomeCliente(int campoCodice, int campoNome, QLabel *gruppo)
{
    // When no callback is given, closed clients are not included.
    const bool chiusi = o_.chiusi && o_.chiusi();
    switch (ClienteDaNome(campo(campoNome)->text(), o_.finestra, campo(campoNome), chiusi)) {
    // The code is cleared only when a group label is given.
    case EsitoNome::Vuoto:
        if (gruppo)
            ScriviCampo(campoCodice, QString());
        return;
    case EsitoNome::Nessuno:
        glEsito = campoNome;
        return;
    // With no choice made, the code is cleared and the focus goes back to the name field; glEsito
    // stays as the caller left it.
    case EsitoNome::NonScelto:
        ScriviCampo(campoCodice, QString());
        if (gruppo)
            gruppo->clear();
        o_.finestra->SpostaFuoco(campoNome, nullptr);
        return;
    case EsitoNome::Trovato:
        ScriviCampo(campoCodice, QString::number(glCliente.CliCodice));
        ScriviCampo(campoNome, NomeDelCliente());
        if (gruppo)
            gruppo->setText(glCliente.CliRagsocEstesa.testo().trimmed());
        return;
    }
}

void EditorMovimento::ControllaCampo(int index)
{
    const QString testoMov = testoMovimento();
    // glEsito starts as the field index, so every failing path leaves it set; it is cleared to 0
    // at the end only when ok holds.
    glEsito = index;
    const int valore = NumeroIniziale(campo(index)->text().trimmed());
    // A period date left empty passes; a typed one must be a real day.
    const auto periodoValido = [this](int primo) {
        const QString testo = TestoData(campo(primo), campo(primo + 1), campo(primo + 2));
        // Three empty fields give "//", which counts as no period date.
        return testo == QLatin1String("//") || GiornoDaTesto(testo) != 0;
    };
    bool ok = true;
    switch (index) {
    case 1:
    case 13: ok = valore >= 1 && valore <= 31; break;
    case 2:
    case 14: ok = valore >= 1 && valore <= 12; break;
    // The start fields of a period also accept 0, unlike the movement and end fields (1 to 31 and
    // 1 to 12).
    case 10: ok = valore <= 31; break;
    case 11: ok = valore <= 12; break;
    case 12: ok = periodoValido(10); break;
    case 15: ok = periodoValido(13); break;
    case 3: {
        const qint32 d = GiornoDaTesto(testoMov);
        ok = d != 0;
        // The question is asked once per distinct date, because ultimaDataVecchia_ remembers the
        // last date asked. For example, a date 200 days before today asks (200 > 180), while 100
        // days does not.
        if (ok && d != ultimaDataVecchia_ && qAbs(GiornoOggi() - d) > 180) {
            glRicercaInCorso = true;
            glRisposta = MsgBox(QStringLiteral("DATA DI OLTRE 6 MESI: CONFERMI?"),
                                vb::YesNo + vb::Question + vb::DefaultButton1, QStringLiteral("VARNIX - DATA VECCHIA"));
            o_.finestra->setSkipFlag(false);
            if (glRisposta != vb::Yes)
                o_.finestra->SpostaFuoco(1, nullptr);
            glRicercaInCorso = false;
            ultimaDataVecchia_ = d;
        }
        break;
    }
    case 4:
        glEsito = 0;
        ControllaCodiceCliente(4, 5, nullptr, 6, nullptr);
        return;
    case 5:
        glEsito = 0;
        ControllaNomeCliente(4, 5, nullptr);
        return;
    case 6: {
        const QString codice = RiempiZeri(campo(6)->text().trimmed(), 3);
        ScriviCampo(6, codice);
        if (codice.trimmed().isEmpty()) {
            // An empty causal fails only when the host's salvataggio callback returns true.
            ok = !(o_.salvataggio && o_.salvataggio());
            break;
        }
        glNomeTabella = QStringLiteral("DistCausali");
        CercaInTabella(codice, 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
        // The table is closed only when it was opened.
        ok = glStatoTabellaComune != statoTabella::SenzaTabella;
        if (ok) {
            CauDes->setText(glDescrizioneTrovata);
            ChiudiTabellaComune();
        }
        break;
    }
    case 8: {
        const QString moneta = campo(8)->text().trimmed();
        qint32 d = GiornoDaTesto(testoMov);
        // The rate lookup gives a blank code the rate 1: a blank currency has its rate.
        if (moneta != glMonetaBase && !ValutaConTasso(moneta, d ? d : GiornoOggi())) {
            ok = false;
            break;
        }
        if (d == 0)
            d = GiornoOggi();
        bool domanda = false;
        // From kGiornoEuro on, any currency other than the base one asks for confirmation; before
        // it, any currency other than the lire code asks. Answering No rewrites the code.
        if (d >= kGiornoEuro && moneta != glMonetaBase) {
            domanda = true;
            glRisposta = MsgBox(QStringLiteral("MOVIMENTO DOPO IL 2001 IN LIRE; Confermi"),
                                vb::YesNo + vb::Question, QStringLiteral("MOVIMENTO IN LIRE"));
            if (glRisposta == vb::No)
                ScriviCampo(8, glMonetaBase);
        } else if (d < kGiornoEuro && moneta != glCodiceLire) {
            domanda = true;
            glRisposta = MsgBox(QStringLiteral("MOVIMENTO PRIMA DEL 2002 NON IN LIRE; Confermi"),
                                vb::YesNo + vb::Question, QStringLiteral("MOVIMENTO NON IN LIRE"));
            if (glRisposta == vb::No)
                ScriviCampo(8, glCodiceLire);
        }
        // After the question the entry goes on with the amount, whatever the answer.
        if (domanda)
            o_.finestra->IngressoCampo(9);
        break;
    }
    default:
        break;
    }
    if (ok)
        glEsito = 0;
}

void EditorMovimento::PredefinitoCampo(int index)
{
    // Acts only on an empty currency field. It fills the base currency from kGiornoEuro on and the
    // lire code before, taking the date from the fields or today.
    if (index != 8 || !campo(8)->text().trimmed().isEmpty())
        return;
    qint32 d = GiornoDaTesto(testoMovimento());
    if (d == 0)
        d = GiornoOggi();
    ScriviCampo(8, d >= kGiornoEuro ? glMonetaBase : glCodiceLire);
}

void EditorMovimento::DopoControllo(int index)
{
    // Rewrites the amount in the format of the currency in field 8.
    if (index == 9)
        ScriviCampo(9, FormattaImporto(campo(8)->text().trimmed(), Importo(), QStringLiteral("0")));
}

bool EditorMovimento::RicercaCliente(int campoCodice, int campoNome)
{
    ChkCli::Esegui(o_.finestra);
    // A code below 1 means ChkCli left no client chosen.
    if (glCliente.CliCodice < 1)
        return false;
    campo(campoCodice)->setText(QString::number(glCliente.CliCodice));
    campo(campoNome)->setText(NomeDelCliente());
    return true;
}

void EditorMovimento::Ricerca(int index)
{
    switch (index) {
    case 4:
        // The code just chosen needs no check on the way to the name.
        if (RicercaCliente(4, 5))
            o_.finestra->SpostaFuoco(5);
        break;
    case 6:
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        glNomeTabella = QStringLiteral("DistCausali");
        if (finestraCausali())
            finestraCausali()(o_.finestra);
        break;
    case 8:
        glCodiceScelto.clear();
        // GesCambi reads the mode and the date of the movement; a non-blank glCodiceScelto on
        // return replaces the currency.
        glModoCambi = 3;
        glDataCambio = GiornoDaTesto(testoMovimento());
        GesCambi::Esegui(o_.finestra);
        if (!glCodiceScelto.trimmed().isEmpty())
            campo(8)->setText(glCodiceScelto.trimmed());
        break;
    default:
        break;
    }
}

void EditorMovimento::ImpostaData(int Passo, int PrimoCampo)
{
    const qint32 giorno = GiornoDaTesto(TestoData(campo(PrimoCampo), campo(PrimoCampo + 1), campo(PrimoCampo + 2)));
    // For example, with empty fields, giorno is 0 and the new date is today plus Passo.
    const QDate d = dao::dateFromDayNumber((giorno ? giorno : GiornoOggi()) + Passo);
    ScriviCampo(PrimoCampo, GiornoDueCifre(d));
    ScriviCampo(PrimoCampo + 1, MeseDueCifre(d));
    ScriviCampo(PrimoCampo + 2, AnnoQuattroCifre(d));
}

void EditorMovimento::Calendario(QToolButton *bottone, int PrimoCampo)
{
    // The calendar does not open while the host's skip flag is set.
    if (o_.finestra->skipFlag())
        return;
    const qint32 giorno = GiornoDaTesto(TestoData(campo(PrimoCampo), campo(PrimoCampo + 1), campo(PrimoCampo + 2)));
    // The calendar starts on the fields' date or today; a value below 1 afterwards means no date
    // was picked.
    gmDataScelta = giorno ? giorno : GiornoOggi();
    Datario *calendario = Datario::Predefinito();
    calendario->PressoBottone(o_.finestra, bottone, -240, 250);
    calendario->Mostra(o_.finestra);
    if (gmDataScelta < 1)
        return;
    const QDate scelta = dao::dateFromDayNumber(gmDataScelta);
    ScriviCampo(PrimoCampo, GiornoDueCifre(scelta));
    ScriviCampo(PrimoCampo + 1, MeseDueCifre(scelta));
    ScriviCampo(PrimoCampo + 2, AnnoQuattroCifre(scelta));
}

// ---------------------------------------------------------------------------------------------
// The panel

void EditorMovimento::Mostra(const QString &titolo)
{
    // Numbers above kBaseManuali are shown less that base; for example, kBaseManuali + 5 shows as
    // 5.
    LbTitolo->setText(titolo + QString::number(movimento_ > kBaseManuali ? movimento_ - kBaseManuali : movimento_));
    pctMod->raise();
    pctMod->show();
    // The list stays disabled while the panel is open; Chiudi enables it again.
    o_.lista->setEnabled(false);
    o_.finestra->setSkipFlag(false);
    campo(1)->setFocus();
}

void EditorMovimento::Chiudi()
{
    o_.lista->setEnabled(true);
    pctMod->hide();
}

void EditorMovimento::Apri(int top)
{
    // The recordset's current record must be the movement being opened.
    dao::Recordset &rs = **o_.distinte04;
    const QString ditta = ValoreTesto(rs.Fields("dstDitta").Value()).trimmed();
    // The company is matched by trimmed text; with no match the selection stays unchanged.
    for (int i = 0; i < cmbSoc->count(); ++i)
        if (cmbSoc->itemText(i).trimmed() == ditta) {
            cmbSoc->setCurrentIndex(i);
            break;
        }
    movimento_ = rs.Fields("dstCodice").Value().toInt();
    nuovo_ = false;
    const QDate data = dao::dateFromDayNumber(ValoreNumerico(rs.Fields("dstData").Value()).toDouble());
    ScriviCampo(1, GiornoDueCifre(data));
    ScriviCampo(2, MeseDueCifre(data));
    ScriviCampo(3, AnnoQuattroCifre(data));
    glCliente.CliCodice = ValoreNumerico(rs.Fields("dstCliente").Value()).toInt();
    // The client is loaded into glCliente first, so the name written next comes from it.
    LeggiCliente(glCliente.CliCodice);
    ScriviCampo(4, QString::number(ValoreNumerico(rs.Fields("dstCliente").Value()).toInt()));
    ScriviCampo(5, NomeDelCliente());
    ScriviCampo(6, ValoreTesto(rs.Fields("dstCausale").Value()));
    glNomeTabella = QStringLiteral("DistCausali");
    CercaInTabella(campo(6)->text().trimmed(), 1, QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    CauDes->setText(glDescrizioneTrovata);
    ChiudiTabellaComune();
    ScriviCampo(7, ValoreTesto(rs.Fields("dstCodP").Value(), QStringLiteral(" ")).trimmed());
    ScriviCampo(8, ValoreTesto(rs.Fields("dstMoneta").Value()));
    ScriviCampo(9, TestoDiValore(rs.Fields("dstImporto").Value()));
    if (chkTrasfer)
        chkTrasfer->setChecked(ValoreNumerico(rs.Fields("dstTrasfer").Value()).toInt() != 0);
    pctMod->adjustSize();
    // The top is clamped at 0 so the panel never starts above the window.
    pctMod->move(10, qMax(0, top));
    Mostra(QStringLiteral("MODIFICA MOVIMENTO N. "));
}

void EditorMovimento::ApriSottoRiga(QTableView *griglia, int riga, qint32 scartoSopra)
{
    const double ty = TwipsPerPixelY();
    // A negative row is treated as row 0.
    const QRect r = griglia->visualRect(griglia->model()->index(qMax(riga, 0), 0));
    const int rigaTop = griglia->viewport()->mapTo(griglia, r.topLeft()).y();
    const int grigliaTop = griglia->mapTo(o_.finestra, QPoint(0, 0)).y();
    const int altezzaRiga = griglia->verticalHeader()->defaultSectionSize();
    pctMod->adjustSize();
    // The panel goes 50 twips below the row. If it would run past the window's bottom, it is
    // placed above the row instead, shifted by scartoSopra twips.
    int top = rigaTop + grigliaTop + altezzaRiga + qRound(50 / ty);
    if (top > o_.finestra->height() - pctMod->height())
        top = rigaTop + grigliaTop - pctMod->height() + qRound(scartoSopra / ty);
    Apri(top);
}

bool EditorMovimento::Nuovo(int posizioneSoc, const QString &codice, const QString &nome, QTableView *griglia)
{
    try {
        // The number is reserved before the panel opens; on a database error the panel stays
        // closed and false is returned.
        movimento_ = ProssimoNumero(**o_.distinte04);
    } catch (const dao::Error &e) {
        MostraErroreArchivio(e);
        return false;
    }
    nuovo_ = true;
    cmbSoc->setCurrentIndex(posizioneSoc);
    const QDate oggi = dao::dateFromDayNumber(GiornoOggi());
    ScriviCampo(1, GiornoDueCifre(oggi));
    ScriviCampo(2, MeseDueCifre(oggi));
    ScriviCampo(3, AnnoQuattroCifre(oggi));
    CauDes->setText(QStringLiteral(" "));
    // Fields 4 to 9 are set to a space, and the client code and name then overwrite the first two.
    for (int i = 4; i <= 9; ++i)
        ScriviCampo(i, QStringLiteral(" "));
    ScriviCampo(4, codice);
    ScriviCampo(5, nome);
    glCliente.CliCodice = ValoreNumerico(codice.trimmed()).toInt();
    if (chkTrasfer)
        chkTrasfer->setChecked(false);
    pctMod->adjustSize();
    // The panel opens 1000 twips below the top of the grid.
    pctMod->move(10, qMax(0, griglia->mapTo(o_.finestra, QPoint(0, 0)).y() + qRound(1000 / TwipsPerPixelY())));
    Mostra(QStringLiteral("INSERIMENTO MOVIMENTO N. "));
    return true;
}

void EditorMovimento::Conferma()
{
    // The host's validation must pass before anything is written.
    if (!o_.controllaCampi())
        return;
    const qint32 giorno = GiornoDaTesto(testoMovimento());
    auto riempi = [this, giorno](dao::Recordset &rs) {
        rs.Fields("dstDitta") = ValoreTesto(cmbSoc->currentText(), QStringLiteral(" "));
        rs.Fields("dstData") = giorno;
        rs.Fields("dstCliente") = glCliente.CliCodice;
        rs.Fields("dstCausale") = campo(6)->text();
        rs.Fields("dstCodP") = campo(7)->text().trimmed();
        rs.Fields("dstMoneta") = campo(8)->text();
        rs.Fields("dstImporto") = Importo();
        if (chkTrasfer)
            rs.Fields("dstTrasfer") = chkTrasfer->isChecked() ? 1 : 0;
    };
    dao::Recordset &rs = **o_.distinte04;
    // A movement that is no longer found is inserted as a new one, and aggiunto reports that to
    // salvato.
    bool aggiunto = nuovo_;
    try {
        if (!nuovo_) {
            rs.Seek(QStringLiteral("="), movimento_);
            aggiunto = rs.NoMatch();  // gone meanwhile: stored as a new movement
        }
        if (aggiunto) {
            // InserisciRiga returns the number the row was stored under.
            movimento_ = InserisciRiga(rs, riempi);
        } else {
            rs.Edit();
            riempi(rs);
            rs.Update();
        }
    } catch (const std::exception &e) {
        // A pending edit is cancelled so the recordset is not left in edit mode.
        if (rs.EditMode() != dao::dbEditNone)
            rs.CancelUpdate();
        // Database errors use the write-error display; any other exception shows its text in a
        // message box.
        if (const auto *d = dynamic_cast<const dao::Error *>(&e))
            MostraErroreScrittura(*d);
        else
            MsgBox(QString::fromUtf8(e.what()), vb::Critical, QStringLiteral("VARNIX - ERRORE"));
        return;
    }
    nuovo_ = false;
    Chiudi();
    if (o_.salvato)
        o_.salvato(aggiunto);
}

void EditorMovimento::Elimina()
{
    glMessaggio = QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO ");
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2, QStringLiteral("VARNIX - ELIMINAZIONE"));
    if (glRisposta != vb::Yes)
        return;
    dao::Recordset &rs = **o_.distinte04;
    WorkspacePtr ws = glDbOperativo->workspace();
    try {
        ws->BeginTrans();
        // The message is set before the operations, so the error box after a failure shows it.
        glMessaggio = QStringLiteral("NON CANCELLO IL MOVIMENTO  ");
        rs.Seek(QStringLiteral("="), movimento_);
        // A movement already gone is skipped, and the transaction still commits.
        if (!rs.NoMatch())
            rs.Delete();
        ws->CommitTrans();
    } catch (const dao::Error &) {
        try {
            // A failing rollback is ignored so that the message is still shown.
            ws->Rollback();
        } catch (...) {
        }
        MsgBox(glMessaggio, vb::OKOnly);
        return;
    }
    QCoreApplication::processEvents();
    // Clearing the number and the new flag leaves the editor with no movement before the panel
    // closes.
    movimento_ = 0;
    nuovo_ = false;
    Chiudi();
    if (o_.eliminato)
        o_.eliminato();
}
