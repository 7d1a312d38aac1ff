/*
 * Esegui builds the window on the owner's top-level window, and Form_Load places it, writes the
 * two dates and calls CaricaMovimenti. CaricaMovimenti empties MovCliInd, copies in the movements
 * of the client's mandates, reads them back through kElencoMovCliInd and replaces the grid model's
 * rows. A double click passes the row's code through glCodiceMovimento to GesMovim and reloads
 * when glDatiModificati is set. Form_Unload acts only once, from closeEvent or the destructor.
 */
#include "movements/NewMovim.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "movements/GesMovim.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The selected fields follow the Colonna enum, because CaricaMovimenti puts field c into grid
// column c; ColSegno (4) is TabCausali.Segno.
const QString kElencoMovCliInd = QStringLiteral(
    "SELECT MovCliInd.MovCodice, MovCliInd.MovMandato, TabProdotti.Descrizione, MovCliInd.MovData,"
    " TabCausali.Segno, MovCliInd.MovImporto, MovCliInd.MovIndice, MovCliInd.MovQuote,"
    " TabCausali.Descrizione, MovCliInd.MovSpese, MovCliInd.MovCommissioni, MovCliInd.MovMonetaImp,"
    " MovCliInd.MovImportoMon, MovCliInd.MovTipo"
    " FROM ((MovCliInd INNER JOIN Mandati ON MovCliInd.MovMandato = Mandati.ManMandato)"
    " INNER JOIN TabProdotti ON Mandati.ManProdotto = TabProdotti.Codice)"
    " INNER JOIN TabCausali ON MovCliInd.MovCausale = TabCausali.Codice"
    " ORDER BY MovCliInd.MovData");

// Minimum sizes in twips: at the load, and whenever the window is resized.
constexpr qint32 kLarghezzaIniziale = 10960, kAltezzaIniziale = 6480;
constexpr qint32 kLarghezzaMinima = 9500, kAltezzaMinima = 4300;

// glDataDal and glDataAl hold day numbers, and this shows them as dates in the caption.
QString DataDelGiorno(qint32 giorno) { return FormattaData(dao::dateFromDayNumber(giorno)); }

} // namespace

NewMovim::NewMovim(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("NewMovim"));
    setWindowTitle(QStringLiteral("ELENCO MOVIMENTI"));
    creaControlli();
}

NewMovim::~NewMovim()
{
    Form_Unload();
}

void NewMovim::Esegui(QWidget *owner)
{
    // The window exists only for this call; its destructor runs Form_Unload, which does nothing if
    // closeEvent already ran it.
    NewMovim finestra(owner ? owner->window() : nullptr);
    finestra.Form_Load();
    EseguiModale(&finestra, owner);
}

void NewMovim::creaControlli()
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Label2[0] and Label2[1] show the two dates in bold, with Label3 "ed il" between them.
    for (int i = 0; i < 2; ++i) {
        Label2[i] = new QLabel(this);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        QFont f = Label2[i]->font();
        f.setBold(true);
        Label2[i]->setFont(f);
    }
    Label3 = new QLabel(QStringLiteral("ed il"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Command1 = new QPushButton(QStringLiteral("&USCITA"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);

    TDBGrid1 = new QTableView(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->verticalHeader()->hide();
    modello = new QStandardItemModel(0, NumColonne, this);
    static const char *titoli[NumColonne] = {"Codice", "Mandato", "Prodotto", "Data",  "S",
                                             "Importo", "Indice", "Quote",   "Causale", "Spese",
                                             "Commissioni", "Val.", "Importo", "T"};
    for (int c = 0; c < NumColonne; ++c)
        modello->setHorizontalHeaderItem(c, new QStandardItem(QString::fromLatin1(titoli[c])));
    TDBGrid1->setModel(modello);
    connect(TDBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            DoppioClickRiga(i.row());
    });

    auto *testa = new QHBoxLayout;
    testa->addWidget(Label1);
    testa->addWidget(Label2[0]);
    testa->addWidget(Label3);
    testa->addWidget(Label2[1]);
    testa->addSpacing(24);
    testa->addWidget(Command1, 1);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(testa);
    tutto->addWidget(TDBGrid1, 1);

    addButton(Command1, true);
    addControl(TDBGrid1);
}

void NewMovim::Form_Load()
{
    FormCaricato(this);
    // Load applies the larger initial sizes and resizeEvent the smaller minimum ones, so the user
    // can shrink the window below its opening size down to 9500 by 4300 twips.
    qint32 larghezza = kLarghezzaIniziale, altezza = kAltezzaIniziale;
    ImponiDimensioniMinime(this, larghezza, altezza);
    RipristinaPosizioneForm(this, true, 0, 0, QString());
    Label1->setText(QStringLiteral("Movimenti effettuati tra la visita del"));
    Label2[0]->setText(DataDelGiorno(glDataDal));
    Label2[1]->setText(DataDelGiorno(glDataAl));
    CaricaMovimenti();
}

bool NewMovim::CaricaMovimenti()
{
    MouseAttesa();
    try {
        // The work table is emptied first, so each load lists only this client and period. The two
        // inserts below add the movements of mandates whose Cointestatari row has the client in
        // CoCliente, and then in CoIntestato.
        glDbLavoro->Execute(QStringLiteral("DELETE FROM MovCliInd"));
        QApplication::processEvents();
        const QString t = NomeTabellaMovimenti();
        // The WHERE is left with one parenthesis open, and each insert closes it: ((t.MovData
        // BETWEEN ? AND ?) AND (Cointestatari.CoCliente = ?)).
        const QString comune = QStringLiteral("INSERT INTO MovCliInd SELECT ") + t + QStringLiteral(".* FROM Cointestatari INNER JOIN (") +
                               t + QStringLiteral(" INNER JOIN Mandati ON ") + t +
                               QStringLiteral(".MovMandato = Mandati.ManMandato) ON Cointestatari.CoMandato = ") + t +
                               QStringLiteral(".MovMandato WHERE ((") + t + QStringLiteral(".MovData BETWEEN ? AND ?)");
        // Both inserts take the same parameters: the two dates fill the BETWEEN and the client
        // code fills the last placeholder.
        const QVariantList parametri = {glDataDal, glDataAl, glCliente.CliCodice};
        glDbLavoro->Execute(comune + QStringLiteral(" AND (Cointestatari.CoCliente = ?))"), parametri);
        glDbLavoro->Execute(comune + QStringLiteral(" AND (Cointestatari.CoIntestato = ?))"), parametri);

        RecordsetPtr rs = glDbLavoro->OpenRecordset(kElencoMovCliInd, dao::dbOpenSnapshot);
        // The rows are built into a list, and the model is replaced only after the whole recordset
        // is read, so a dao::Error partway leaves the previous grid showing.
        QList<QList<QStandardItem *>> righe;
        for (; !rs->Eof(); rs->MoveNext()) {
            QList<QStandardItem *> riga;
            // Red for the movements whose causal takes money out.
            const bool uscita = rs->Fields(ColSegno).Value().toString().endsWith(QLatin1Char('-'));
            for (int c = 0; c < NumColonne; ++c) {
                const QVariant v = rs->Fields(c).Value();
                // The day number shows as the program writes a short date.
                const QString testo = c == ColData && !v.isNull() ? FormattaData(dao::dateFromDayNumber(v.toDouble()))
                                                                  : TestoDiValore(v);
                auto *item = new QStandardItem(testo);
                // The raw value is kept in UserRole, and DoppioClickRiga reads the movement code
                // from it rather than from the formatted text.
                item->setData(v, Qt::UserRole);
                item->setForeground(uscita ? QColor(255, 0, 0) : QColor(0, 0, 0));
                riga << item;
            }
            righe << riga;
        }
        rs->Close();
        modello->setRowCount(0);
        for (const QList<QStandardItem *> &riga : std::as_const(righe))
            modello->appendRow(riga);
    } catch (const dao::Error &) {
        MouseNormale();
        MsgBox(QStringLiteral("ERRORE NELLA GENERAZIONE DEL TRANSITORIO: MovCliInd"), vb::OKOnly);
        return false;
    }
    MouseNormale();
    return true;
}

void NewMovim::DoppioClickRiga(int riga)
{
    // The client code is saved and put back after GesMovim, so a reload filters on the same client
    // that was listed when the window opened.
    const qint32 cliente = glCliente.CliCodice;
    const QStandardItem *cella = modello->item(riga, ColCodice);
    if (!cella)
        return;
    // A missing cell or a code of zero or less leaves the double click without effect.
    const qint32 codice = qint32(ValoreNumerico(cella->data(Qt::UserRole)).toDouble());
    if (codice <= 0)
        return;
    glCodiceMovimento = codice;
    GesMovim::Esegui(this);
    glCliente.CliCodice = cliente;
    if (glDatiModificati)
        CaricaMovimenti();
}

void NewMovim::Click(QAbstractButton *button)
{
    if (button == Command1)
        done(0);
}

void NewMovim::resizeEvent(QResizeEvent *event)
{
    FormBase::resizeEvent(event);
    if (isMinimized())
        return;
    qint32 larghezza = kLarghezzaMinima, altezza = kAltezzaMinima;
    ImponiDimensioniMinime(this, larghezza, altezza);
}

void NewMovim::closeEvent(QCloseEvent *event)
{
    // Form_Unload runs before the base closeEvent, and scaricato_ keeps the destructor from saving
    // the position a second time.
    Form_Unload();
    FormBase::closeEvent(event);
}

void NewMovim::Form_Unload()
{
    if (scaricato_)
        return;
    scaricato_ = true;
    SalvaPosizioneForm(this);
    // The dates go back to 0, so whoever opens the window next must set the period again.
    glDataDal = 0;
    glDataAl = 0;
}
