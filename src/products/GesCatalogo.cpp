/*
 * A modal sheet for one product's record in the Catalogo table. Each field after the first becomes
 * a row with its name and its value. Esegui creates the sheet and shows it only when Carica has
 * opened the table and filled the grid. Moving to a value cell makes ModificaCella lay the edit
 * box Text1 over it, with typing limited by the field's type. Enter or the arrows copy the text
 * back through PrendiValore, and Conferma checks every value before writing them into the record
 * keyed by the code, adding it when missing. On closing, done saves the layout and position and
 * closes the recordset.
 */
#include "products/GesCatalogo.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/LayoutGriglie.h"
#include "data/SubRecord.h"
#include "platform/KeyCodes.h"
#include "platform/Launcher.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/CasellaLimitata.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

namespace {

// The horizontal ratio is used for both widths and heights.
int PixelCatalogo(double twips) { return int(twips / TwipsPerPixelX()); }

bool TestoCatalogo(int tipo) { return tipo == dao::dbText || tipo == 18; }

// The value of a field as the sheet shows it: one blank for an empty or Null value.
QString ValoreFoglio(const QVariant &v, int tipo)
{
    // Dates are day numbers, and day 0 shows as a blank.
    if (tipo == dao::dbDate && !v.isNull()) {
        const double giorno = v.toDouble();
        return giorno == 0 ? QStringLiteral(" ") : FormattaData(dao::dateFromDayNumber(giorno));
    }
    return ValoreTesto(v, QStringLiteral(" "));
}

} // namespace

GesCatalogo::GesCatalogo(QWidget *parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("GesCatalogo"));
    setWindowTitle(QStringLiteral("SINOTTICA"));
    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setColumnCount(2);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    MSFlexGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Text1 = new CasellaLimitata(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    Command1[0] = new QPushButton(QStringLiteral("&CONFERMA"), this);
    Command1[1] = new QPushButton(QStringLiteral("&USCITA"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1_0"));
    Command1[1]->setObjectName(QStringLiteral("Command1_1"));

    addControl(MSFlexGrid1);
    addField(Text1);
    addButton(Command1[0], true);
    addButton(Command1[1], true);
    // A move to the name column is sent to column 1, so the current cell is always a value.
    // m_caricata keeps the editor away while the grid is being filled.
    connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this, [this](int riga, int colonna) {
        if (riga < 0 || !m_caricata)
            return;
        if (colonna != 1) {
            MSFlexGrid1->setCurrentCell(riga, 1);
            return;
        }
        ModificaCella();
    });
    // A click on the cell that is already current changes no cell, so it opens the editor here.
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int riga) {
        if (riga >= 0 && m_caricata)
            ModificaCella();
    });
    MSFlexGrid1->viewport()->installEventFilter(this);
    resize(PixelCatalogo(6000), PixelCatalogo(6000));
}

GesCatalogo::~GesCatalogo() { ChiudiRecordset(m_rs); }

void GesCatalogo::Esegui(QWidget *owner, const QString &codice, const QString &suffisso)
{
    // The sheet lives on the stack for the modal run; when Carica fails nothing is shown.
    GesCatalogo finestra(owner);
    finestra.plCodice = codice;
    finestra.plSuff = suffisso;
    if (finestra.Carica())
        EseguiModale(&finestra, owner);
}

// Any DAO error gives an empty description.
QString GesCatalogo::LeggiDescrizioneProdotto(const QString &codice)
{
    QString descrizione;
    try {
        glSql = QStringLiteral("SELECT Descrizione FROM TabProdotti WHERE Codice = ?");
        glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot, {codice});
        if (!glRsAppoggio->Eof())
            descrizione = ValoreTesto(glRsAppoggio->Fields(0).Value(), QString()).trimmed();
    } catch (const dao::Error &) {
    }
    ChiudiRecordset(glRsAppoggio);
    return descrizione;
}

bool GesCatalogo::Carica()
{
    FormCaricato(this);
    RipristinaPosizioneForm(this, true, 0, 0, plSuff);
    // A missing table gives the openers' Retry/Cancel box; after Cancel there is no sheet.
    if (!ApriTabellaCondivisa(glDbOperativo, QStringLiteral("Catalogo"), QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'CATALOGO'"),
                              kPrimaria, m_rs, [](bool) {}))
        return false;
    // A failed seek counts as no record, so every value starts blank.
    bool trovato = false;
    try {
        m_rs->Seek(QStringLiteral("="), plCodice);
        trovato = !m_rs->NoMatch();
    } catch (const dao::Error &) {
    }
    // Field 0 is the code and gets no row, so grid row r shows field r+1: 5 fields give 4 rows,
    // with field 3 in row 1.
    m_numeroCampi = m_rs->FieldCount();
    setWindowTitle(QStringLiteral("Dettagli prodotto:  ") + plCodice);
    MSFlexGrid1->setRowCount(std::max(m_numeroCampi - 1, 0));
    MSFlexGrid1->setHorizontalHeaderLabels(
        {QString(), plCodice + QStringLiteral("  -  ") + LeggiDescrizioneProdotto(plCodice)});
    // Indexed by field number; slot 0 goes unused.
    m_tipi.assign(size_t(std::max(m_numeroCampi, 1)), 0);
    m_dimensioni.assign(size_t(std::max(m_numeroCampi, 1)), 0);
    for (int i = 1; i < m_numeroCampi; ++i) {
        dao::Field &campo = m_rs->Fields(i);
        m_tipi[size_t(i)] = campo.Type();
        m_dimensioni[size_t(i)] = campo.Size();
        auto *nome = new QTableWidgetItem(campo.Name());
        nome->setFlags(Qt::ItemIsEnabled);
        nome->setBackground(palette().button());
        MSFlexGrid1->setItem(i - 1, 0, nome);
        QString valore;
        try {
            if (trovato)
                valore = ValoreFoglio(campo.Value(), m_tipi[size_t(i)]);
        } catch (const dao::Error &) {
        }
        MSFlexGrid1->setItem(i - 1, 1, new QTableWidgetItem(valore));
    }
    QString mappa;
    int colonne = 0;
    CaricaLayoutGriglia(MSFlexGrid1, QStringLiteral("GesCatalogo"), mappa, colonne);
    // The name column gets a fixed width when CaricaLayoutGriglia leaves gmLayoutTrovato at 1.
    if (gmLayoutTrovato == 1)
        MSFlexGrid1->setColumnWidth(0, PixelCatalogo(1330));
    m_caricata = true;
    // A null event lays out the controls without the base handling.
    resizeEvent(nullptr);
    return true;
}

void GesCatalogo::ModificaCella()
{
    const int riga = MSFlexGrid1->currentRow();
    if (riga < 0)
        return;
    // m_riga is the field number, one above the grid row.
    m_riga = riga + 1;
    const QRect cella = MSFlexGrid1->visualItemRect(MSFlexGrid1->item(riga, 1));
    const QPoint angolo = MSFlexGrid1->viewport()->mapTo(this, cella.topLeft());
    Text1->setGeometry(angolo.x(), angolo.y(), cella.width() - 1, cella.height() - 1);
    Text1->raise();
    Text1->setFont(MSFlexGrid1->font());
    const int tipo = m_tipi[size_t(m_riga)];
    // Text fields are limited to their size, dates to 10 characters and every other type to 6.
    Text1->ImpostaLimite(tipo == dao::dbText ? m_dimensioni[size_t(m_riga)] : tipo == dao::dbDate ? 10 : 6);
    Text1->setText(MSFlexGrid1->item(riga, 1)->text());
    Text1->show();
    // After the sheet has finished with the click that moved its current cell.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The box may have been hidden before the queued call runs.
            if (!Text1->isVisible())
                return;
            Text1->setFocus(Qt::OtherFocusReason);
            EvidenziaCampo(Text1);
            Text1->selectAll();
        },
        Qt::QueuedConnection);
}

void GesCatalogo::PrendiValore()
{
    // The text is copied back only for a valid field row; the box is always cleared and hidden.
    if (m_riga >= 1 && m_riga < m_numeroCampi)
        MSFlexGrid1->item(m_riga - 1, 1)->setText(Text1->text());
    Text1->clear();
    Text1->hide();
}

void GesCatalogo::ApriIndirizzo()
{
    const int riga = MSFlexGrid1->currentRow();
    if (riga < 0)
        return;
    const QString valore = MSFlexGrid1->item(riga, 1)->text().trimmed();
    // Only a web address opens: a file path or any other scheme in the table runs nothing.
    const QUrl indirizzo(valore, QUrl::StrictMode);
    if (!valore.left(4).toUpper().startsWith(QLatin1String("HTTP")) || !indirizzo.isValid() || indirizzo.host().isEmpty() ||
        (indirizzo.scheme() != QLatin1String("http") && indirizzo.scheme() != QLatin1String("https")))
        return;
    Launcher::apri(indirizzo.toString());
}

bool GesCatalogo::Conferma()
{
    if (Text1->isVisible())
        PrendiValore();
    if (!m_rs)
        return false;
    // Every value is read first, so that an impossible one stores nothing.
    std::vector<QVariant> valori(size_t(std::max(m_numeroCampi, 1)));
    for (int i = 1; i < m_numeroCampi; ++i) {
        const QString testo = MSFlexGrid1->item(i - 1, 1)->text();
        const int tipo = m_tipi[size_t(i)];
        // Text and memo fields are stored as text, with a blank for an empty value; every other
        // type must parse as a number.
        if (TestoCatalogo(tipo) || tipo == dao::dbMemo) {
            valori[size_t(i)] = ValoreTesto(testo, QStringLiteral(" "));
            continue;
        }
        try {
            valori[size_t(i)] = ValoreNumerico(testo);
        } catch (const ErroreRuntime &) {
            glMessaggio = QStringLiteral("VALORE ERRATO NELLA RIGA ") + MSFlexGrid1->item(i - 1, 0)->text() +
                          QStringLiteral(": ") + testo.trimmed();
            MsgBox(glMessaggio, vb::OKOnly + vb::Exclamation, kNomeEseguibile + QStringLiteral(" -DATI ERRATI"));
            return false;
        }
    }
    // riga names the field being written, so an error message can point to its row. It goes back
    // to 0 before Update, so a failed Update reports the whole record.
    int riga = 0;
    try {
        m_rs->Seek(QStringLiteral("="), plCodice);
        if (m_rs->NoMatch()) {
            m_rs->AddNew();
            // A new record gets the code in field 0.
            m_rs->Fields(0) = plCodice;
        } else {
            m_rs->Edit();
        }
        for (riga = 1; riga < m_numeroCampi; ++riga)
            m_rs->Fields(riga) = valori[size_t(riga)];
        riga = 0;
        m_rs->Update();
    } catch (const dao::Error &e) {
        if (m_rs->EditMode() != dao::dbEditNone) {
            try {
                m_rs->CancelUpdate();
            } catch (const dao::Error &) {
            }
        }
        glMessaggio = (riga > 0 ? QStringLiteral("VALORE NON REGISTRABILE NELLA RIGA ") + MSFlexGrid1->item(riga - 1, 0)->text()
                                : QStringLiteral("RIGA NON REGISTRABILE")) +
                      QStringLiteral("\n") + QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
        MsgBox(glMessaggio, vb::OKOnly + vb::Exclamation, kNomeEseguibile + QStringLiteral(" -DATI ERRATI"));
        return false;
    }
    // The sheet closes only after the record has been stored.
    done(QDialog::Accepted);
    return true;
}

void GesCatalogo::KeyPress(QWidget *control, int &keyAscii)
{
    // Enter is swallowed in every control; the filters below apply only in the edit box, by the
    // type of its field.
    if (keyAscii == 13) {
        keyAscii = 0;
        return;
    }
    if (control != Text1 || m_riga < 1 || m_riga >= m_numeroCampi)
        return;
    const int tipo = m_tipi[size_t(m_riga)];
    if (TestoCatalogo(tipo))
        MaiuscoloTasto(keyAscii);
    else if (tipo == dao::dbDate)
        SoloCifreEBarra(keyAscii);
    else if (tipo == dao::dbByte || tipo == dao::dbInteger || tipo == dao::dbLong)
        SoloCifre(keyAscii);
    else
        SoloNumeroDecimale(keyAscii, Text1);
}

void GesCatalogo::KeyDown(int &keyCode, int shift)
{
    if (focusedControl() != Text1)
        return;
    // Ctrl+R puts back glValorePrecedente.
    if (keyCode == 'R' && (shift & vbKey::CtrlMask)) {
        keyCode = 0;
        Text1->setText(glValorePrecedente);
        Text1->selectAll();
        return;
    }
    if (keyCode != vbKey::Return && keyCode != vbKey::Up && keyCode != vbKey::Down)
        return;
    // Return keeps the row, while Up and Down move one row. The new current cell reopens the
    // editor through the currentCellChanged handler.
    const int passo = keyCode == vbKey::Up ? -1 : keyCode == vbKey::Down ? 1 : 0;
    keyCode = 0;
    PrendiValore();
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
    const int riga = MSFlexGrid1->currentRow() + passo;
    if (passo != 0 && riga >= 0 && riga < MSFlexGrid1->rowCount())
        MSFlexGrid1->setCurrentCell(riga, 1);
}

void GesCatalogo::Click(QAbstractButton *button)
{
    if (button == Command1[0])
        Conferma();
    else if (button == Command1[1])
        done(QDialog::Rejected);
}

bool GesCatalogo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MSFlexGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        QMetaObject::invokeMethod(this, [this] { ApriIndirizzo(); }, Qt::QueuedConnection);
    return FormBase::eventFilter(watched, event);
}

void GesCatalogo::resizeEvent(QResizeEvent *event)
{
    if (event)
        FormBase::resizeEvent(event);
    const int minimo = PixelCatalogo(1860);
    // Below the minimum the window grows and returns; the new size brings another resize event,
    // which does the layout.
    if (width() < minimo) {
        resize(minimo, height());
        return;
    }
    if (height() < minimo) {
        resize(width(), minimo);
        return;
    }
    const int altezzaPulsante = Command1[0]->sizeHint().height();
    MSFlexGrid1->setGeometry(0, 0, width() - PixelCatalogo(40), height() - std::max(PixelCatalogo(380), altezzaPulsante + 6));
    // The value column takes the width that the name column leaves.
    MSFlexGrid1->setColumnWidth(1, std::max(0, MSFlexGrid1->width() - MSFlexGrid1->columnWidth(0) - PixelCatalogo(120)));
    const int x = MSFlexGrid1->x() + MSFlexGrid1->columnWidth(0) + PixelCatalogo(40);
    const int y = MSFlexGrid1->y() + MSFlexGrid1->height() + 3;
    Command1[0]->setGeometry(x, y, Command1[0]->sizeHint().width(), altezzaPulsante);
    Command1[1]->setGeometry(Command1[0]->x() + Command1[0]->width() - PixelCatalogo(10), y, Command1[1]->sizeHint().width(),
                             altezzaPulsante);
}

void GesCatalogo::done(int result)
{
    // Clearing m_caricata saves the layout and position only once and also stops the cell handler.
    if (m_caricata) {
        m_caricata = false;
        QString mappa;
        int colonne = 0;
        SalvaLayoutGriglia(MSFlexGrid1, QStringLiteral("GesCatalogo"), mappa, colonne);
        SalvaPosizioneForm(this, plSuff);
    }
    ChiudiRecordset(m_rs);
    FormBase::done(result);
}
