/*
 * Fits the generic record window to TabCategorie and adds two lists: the kind and the good/bad
 * class. MostraCampi keeps a copy of every value as shown, and ScriviCampi compares the window
 * against those copies, so a stored row is given only the columns the user changed. m_caricamento
 * is set around each change the code makes to the lists, and the kind list's activated handler
 * skips the movements check while it is set.
 */
#include "products/AggCateg.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/ListeFisse.h"
#include "data/SubRecord.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
AggRecord::Struttura strutturaCategorie()
{
    AggRecord::Struttura s;
    s.lunghezzaCodice = 40;
    s.lunghezzeCampi = {1, 25};
    s.etichette = {QStringLiteral("Totalizzatore in Situazione per Cliente"), QStringLiteral("Colore")};
    s.ricerca = false;
    s.muoviti = false;
    s.annulla = false;
    s.testoColore = QStringLiteral("Colore della Categoria");
    s.chiudeDopoAzione = true;
    s.apreSuCodiceScelto = true;
    return s;
}

QComboBox *nuovaLista(QWidget *parent)
{
    auto *lista = new QComboBox(parent);
    // The list is editable so that a blank text can be shown with no item selected. NoInsert stops
    // typed text from being added as a new item.
    lista->setEditable(true);
    lista->setInsertPolicy(QComboBox::NoInsert);
    return lista;
}
}

AggCateg::AggCateg(QWidget *parent) : AggRecord(strutturaCategorie(), parent)
{
    setObjectName(QStringLiteral("AggCateg"));
    setWindowTitle(QStringLiteral("VARIAZIONE CATEGORIE"));
    cmbSvInd = nuovaLista(this);
    cmbSvInd->setObjectName(QStringLiteral("cmbSvInd"));
    cmbBuoniCattivi = nuovaLista(this);
    cmbBuoniCattivi->setObjectName(QStringLiteral("cmbBuoniCattivi"));
    AggiungiRiga(Btxt[1], QStringLiteral("Svincolata dagli Indici / Titolo"), cmbSvInd);
    AggiungiRiga(cmbSvInd, QStringLiteral("Buoni/Cattivi per prodotti ripartiti"), cmbBuoniCattivi);
    addCombo(cmbSvInd);
    addCombo(cmbBuoniCattivi);
    // The item order gives each kind its position: S is 0, N is 1 and T is 2. MostraCampi,
    // ScriviCampi and ControllaMovimenti all compare these positions.
    cmbSvInd->addItems({QStringLiteral("S=Si"), QStringLiteral("N=No"), QStringLiteral("T=Titolo")});
    connect(cmbSvInd, &QComboBox::activated, this, [this] {
        if (!m_caricamento)
            ControllaMovimenti();
    });
}

AggCateg::~AggCateg() = default;

void AggCateg::Esegui(QWidget *owner)
{
    AggCateg finestra(owner);
    finestra.Carica();
    EseguiModale(&finestra, owner);
}

int AggCateg::ErroreApertura(const dao::Error &e)
{
    glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA 'CATEGORIE'\n") + QString::number(e.Number()) +
                  QStringLiteral(": ") + e.Description();
    return MsgBox(glMessaggio, vb::RetryCancel + vb::Exclamation, QStringLiteral("ERRORE IN APERTURA TABELLA"));
}

void AggCateg::Prepara()
{
    // The class list is cleared and filled again on every preparation, with m_caricamento set
    // around the refill.
    m_caricamento = true;
    cmbBuoniCattivi->clear();
    CaricaComboBuoniCattivi(cmbBuoniCattivi);
    m_caricamento = false;
}

void AggCateg::PulisciScheda()
{
    AggRecord::PulisciScheda();
    m_caricamento = true;
    for (QComboBox *lista : {cmbSvInd, cmbBuoniCattivi}) {
        // Index -1 together with an empty edit text shows no choice at all.
        lista->setCurrentIndex(-1);
        lista->setEditText(QString());
    }
    m_caricamento = false;
}

void AggCateg::MostraCampi(dao::Recordset &rs)
{
    Btxt[1]->setText(rs.Fields("Totale").Value().toString().trimmed());
    m_totaleMostrato = Btxt[1]->text();
    const QVariant colore = rs.Fields("Colore").Value();
    MostraColore(colore.isNull() ? 0 : colore.toInt());
    m_coloreMostrato = coloreCampo();
    // Any kind other than S or T maps to position 1, "N=No". For example, "X" gives 1.
    const QString tipo = ValoreTesto(rs.Fields("Tipo").Value(), QStringLiteral("N"));
    m_tipoMostrato = tipo == QLatin1String("S") ? 0 : tipo == QLatin1String("T") ? 2 : 1;
    m_caricamento = true;
    cmbSvInd->setCurrentIndex(m_tipoMostrato);
    // The stored class is compared with the first character of each item. When nothing matches,
    // the list is left blank.
    const QString classe = ValoreTesto(rs.Fields("BuoniCattivi").Value(), QStringLiteral(" "));
    cmbBuoniCattivi->setCurrentIndex(-1);
    for (int i = 0; i < cmbBuoniCattivi->count(); ++i)
        if (cmbBuoniCattivi->itemText(i).left(1) == classe) {
            cmbBuoniCattivi->setCurrentIndex(i);
            break;
        }
    if (cmbBuoniCattivi->currentIndex() < 0)
        cmbBuoniCattivi->setEditText(QString());
    // These copies of what is shown are the values ScriviCampi compares against.
    m_tipoTestoMostrato = cmbSvInd->currentText();
    m_classeMostrata = cmbBuoniCattivi->currentIndex();
    m_classeTestoMostrato = cmbBuoniCattivi->currentText();
    m_caricamento = false;
}

void AggCateg::NuovaRiga(dao::Recordset &rs) { rs.Fields("ColonnaBC") = 0; }

void AggCateg::ScriviCampi(dao::Recordset &rs)
{
    // A stored row gets only what the user changed: the window shows a kind it does not know as
    // "N=No" and a colour never chosen as black, and neither may be written back on its own.
    const bool nuova = rs.EditMode() == dao::dbEditAdd;
    if (nuova || Btxt[1]->text() != m_totaleMostrato)
        rs.Fields("Totale") = Btxt[1]->text();
    // The text is compared as well as the index, so edited text at the same index also counts as a
    // change. Only the first letter, the kind code, is stored.
    if (nuova || cmbSvInd->currentIndex() != m_tipoMostrato || cmbSvInd->currentText() != m_tipoTestoMostrato)
        rs.Fields("Tipo") = cmbSvInd->currentText().left(1);
    if (nuova || cmbBuoniCattivi->currentIndex() != m_classeMostrata ||
        cmbBuoniCattivi->currentText() != m_classeTestoMostrato)
        rs.Fields("BuoniCattivi") = std::max(cmbBuoniCattivi->currentIndex(), 0);
    if (nuova || coloreCampo() != m_coloreMostrato)
        rs.Fields("Colore") = coloreCampo();
}

void AggCateg::ControllaMovimenti()
{
    // Only a move into or out of position 0 (S) is checked. For example, a row shown as 1 with 2
    // chosen returns at once. For a new code (-1), only a choice of S runs the query.
    const int scelto = cmbSvInd->currentIndex();
    if (scelto == m_tipoMostrato || (scelto != 0 && m_tipoMostrato != 0))
        return;
    qint64 conteggio = 0;
    try {
        const QString movimenti = NomeTabellaMovimenti();
        // Counts the movements whose mandate's product belongs to the category in Cod1, joining
        // through Mandati and TabProdotti. The name of the movements table comes from
        // NomeTabellaMovimenti.
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT Count(*) FROM (%1 INNER JOIN Mandati ON %1.MovMandato = Mandati.ManMandato) "
                           "INNER JOIN TabProdotti ON Mandati.ManProdotto = TabProdotti.Codice "
                           "WHERE TabProdotti.Categoria = ?")
                .arg(movimenti),
            dao::dbOpenSnapshot, {Cod1->text().trimmed()});
        conteggio = rs->Fields(0).Value().toLongLong();
        rs->Close();
    } catch (const dao::Error &e) {
        MsgBox(e.Description(), vb::Exclamation);
        return;
    }
    if (conteggio < 1)
        return;
    MsgBox(QStringLiteral("ESISTONO MOVIMENTI CON QUESTA CATEGORIA\nVARIAZIONE IMPOSSIBILE"));
    // The list goes back to the kind that was shown. For a new code (-1) its text is cleared as
    // well, since there is no item to select.
    m_caricamento = true;
    cmbSvInd->setCurrentIndex(m_tipoMostrato);
    if (m_tipoMostrato < 0)
        cmbSvInd->setEditText(QString());
    m_caricamento = false;
    cmbSvInd->setFocus(Qt::OtherFocusReason);
}
