/*
 * Builds the full client card on SchedaCliente: numbered fields 0 to 38 plus the month fields, the
 * command buttons, a phone grid, a movable panel of linked persons and a panel of map parameters.
 * The field numbers are the keys that Testo, tipiCampo and the search and check methods use. The
 * Versione methods move the card's own fields between screen and record: MostraVersione shows
 * glCliente, CopiaVersione reads the fields back into a RecordCliente, ScriviVersione passes the
 * mailing columns and birth province to the column writer, and PulisciVersione resets the panels.
 * The linked-person list reads CliCollegati by CliBase and opens persons through GesCliC, with
 * glCliente saved and restored around that call.
 */
#include "clients/GesCli.h"

#include "clients/AggClTab.h"
#include "clients/FinestreAnagrafiche.h"
#include "clients/GesCliC.h"
#include "clients/GrigliaContatti.h"
#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ListeFisse.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/RecordCliente.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Positions and sizes are in twips; px turns them into pixels, horizontally unless its second
// argument is false.
GesCli::GesCli(QWidget *parent) : SchedaCliente(true, parent)
{
    setObjectName(QStringLiteral("GesCli"));
    const int w = 11385;
    QWidget *p = this;

    // Containers first, so that the fields follow each other in the focus chain by number.
    pctComandi[0] = new QWidget(p);
    pctComandi[0]->setGeometry(px(9015), px(1605, false), px(2300), px(750, false));
    pctComandi[1] = new QWidget(p);
    pctComandi[1]->setGeometry(px(9345), px(2790, false), px(1960), px(2300, false));
    frmVisite = new QGroupBox(QStringLiteral("Visite"), p);
    frmVisite->setGeometry(px(60), px(6100, false), px(w - 120), px(1250, false));
    frmPosta = new QGroupBox(QStringLiteral("Corrispondenza"), p);
    frmPosta->setGeometry(px(60), px(7400, false), px(w - 120), px(1250, false));
    pctMappa = new QFrame(p);
    pctMappa->setFrameShape(QFrame::Box);
    pctMappa->setGeometry(px(4200), px(3540, false), px(5300), px(1850, false));
    pctMappa->setAutoFillBackground(true);

    CreaEtichetta(QStringLiteral("Codice"), p, 60, 45, 1150);
    CreaCampo(0, p, 1260, 45, 980, 7, Ricercabile);
    CreaEtichetta(QStringLiteral("C.Fisc./P.IVA"), p, 60, 450, 1190);
    CreaCampo(1, p, 1260, 450, 2190, 16);
    CreaCampo(2, p, 3480, 450, 1485, 11);
    CreaEtichetta(QStringLiteral("Nominativo"), p, 60, 840, 1150);
    CreaCampo(3, p, 1260, 840, 9990, 81);
    CreaEtichetta(QStringLiteral("Dossier Titoli"), p, 60, 1230, 1190);
    CreaCampo(4, p, 1260, 1230, 2550, 20);
    CreaEtichetta(QStringLiteral("Indirizzo"), p, 60, 1605, 1150);
    CreaCampo(5, p, 1260, 1605, 4410, 35);
    // Fields 6, 37 and 38 are created hidden, so their numbers are taken without anything showing.
    CreaCampo(6, p, 6030, 1605, 240, 35, Nascosto);
    CreaEtichetta(QStringLiteral("CAP, Loc., Prv"), p, 60, 1965, 1190);
    CreaCampo(7, p, 1260, 1965, 870, 5, Ricercabile);
    CreaCampo(8, p, 2130, 1965, 4425, 35, Ricercabile);
    CreaCampo(9, p, 6540, 1965, 375, 2, Ricercabile | Centrato);
    CreaEtichetta(QStringLiteral("Naz."), p, 7050, 1995, 550);
    CreaCampo(10, p, 7620, 1995, 380, 35, Ricercabile);
    // Field 11 sits on the first commands container, so it shows and hides with that container in
    // AbilitaVisite.
    CreaCampo(11, pctComandi[0], 1440, 345, 810, 6, Bloccato | Centrato);
    CreaEtichetta(QStringLiteral("Nato a"), p, 60, 2370, 1150);
    CreaCampo(12, p, 1260, 2370, 5280, 35, Ricercabile);
    CreaCampo(13, p, 6540, 2370, 375, 2, Ricercabile | Centrato);
    CreaEtichetta(QStringLiteral("il"), p, 7000, 2370, 250);
    CreaCampo(14, p, 7260, 2370, 380, 2);
    CreaCampo(15, p, 7620, 2370, 380, 2);
    CreaCampo(16, p, 7980, 2370, 620, 4);
    CreaEtichetta(QStringLiteral("Conto Corrente"), p, 60, 4440, 1190);
    CreaCampo(17, p, 1260, 4440, 3900, 30);
    CreaEtichetta(QStringLiteral("Profilo rischio"), p, 5250, 4440, 1230);
    CreaCampo(18, p, 6495, 4440, 345, 1, Centrato);
    CreaEtichetta(QStringLiteral("Data effetto"), p, 6900, 4440, 1080);
    CreaCampo(19, p, 7995, 4440, 380, 2, TestoNero);
    CreaCampo(20, p, 8355, 4440, 380, 2, TestoNero);
    CreaCampo(21, p, 8715, 4440, 620, 4, TestoNero);
    CreaEtichetta(QStringLiteral("Buoni/Cattivi"), p, 60, 4815, 1190);
    CreaCampo(22, p, 1260, 4815, 4980, 40);
    CreaEtichetta(QStringLiteral("Ultima"), frmVisite, 60, 160, 560);
    CreaCampo(23, frmVisite, 630, 160, 380, 2, Disabilitato);
    CreaCampo(24, frmVisite, 990, 160, 380, 2, Disabilitato);
    CreaCampo(25, frmVisite, 1350, 160, 620, 4, Disabilitato);
    CreaEtichetta(QStringLiteral("orario"), frmVisite, 60, 530, 560);
    CreaCampo(26, frmVisite, 630, 530, 825, 5);
    CreaEtichetta(QStringLiteral("Rag. Sociale"), frmPosta, 60, 225, 1150);
    CreaCampo(27, frmPosta, 1245, 225, 4410, 35);
    CreaEtichetta(QStringLiteral("Indirizzo"), frmPosta, 5750, 225, 1000);
    CreaCampo(28, frmPosta, 6780, 225, 4410, 35);
    CreaEtichetta(QStringLiteral("CAP, Loc., Prv"), frmPosta, 60, 630, 1180);
    CreaCampo(29, frmPosta, 1245, 630, 870, 5, Ricercabile);
    CreaCampo(30, frmPosta, 2100, 630, 4425, 35, Ricercabile);
    CreaCampo(31, frmPosta, 6510, 630, 465, 2, Ricercabile | Centrato);

    lbTitMappa = new QLabel(QStringLiteral("Parametri per la MAPPA"), pctMappa);
    lbTitMappa->setGeometry(0, 0, px(4880), px(300, false));
    lbTitMappa->setStyleSheet(QStringLiteral("background: rgb(0, 0, 128); color: rgb(255, 255, 0);"));
    const char *parametri[4] = {"Relazioni", "Riconoscim", "Referenze", "Attività"};
    for (int i = 0; i < 4; ++i) {
        // Four rows 360 twips apart start at 315; row i holds button i, code field 32 + i and
        // description i, and button i opens TabelleMappa[i] in Click.
        const qint32 y = 315 + 360 * i;
        cmdParMappa[size_t(i)] = CreaPulsante(QString::fromUtf8(parametri[i]), pctMappa, 60, y, 1000, 345);
        CreaCampo(32 + i, pctMappa, 1300, y, 500, 3, Ricercabile);
        CreaDescrizione(i, pctMappa, 1800, y);
    }
    cmdMappaX = CreaPulsante(QStringLiteral("&X"), pctMappa, 4880, 0, 400, 300);

    CreaEtichetta(QStringLiteral("Note"), p, 60, 5220, 600);
    QLineEdit *note = CreaCampo(36, p, 675, 5220, 10605, 246);
    note->resize(note->width(), px(820, false));
    QPalette rosso = note->palette();
    rosso.setColor(QPalette::Text, QColor(128, 0, 0));
    note->setPalette(rosso);
    CreaCampo(37, p, 8055, 4830, 240, 35, Nascosto);
    CreaCampo(38, p, 8370, 4830, 240, 35, Nascosto);
    // There is one month box per field from kPrimoMese to kUltimoCampo, 720 twips apart along the
    // visits frame.
    for (int n = kPrimoMese; n <= kUltimoCampo; ++n)
        CreaCampo(n, frmVisite, 2520 + 720 * (n - kPrimoMese), 225, 735, 13, CasellaMese);

    // The other controls.
    const char *comandi[5] = {"&CONFERMA", "&USCITA", "&ELIMINA", "&ANNULLA", "&STAMPA"};
    // The lefts follow the order of comandi, and CmdI keeps that order: 0 confirm, 1 exit, 2
    // delete, 3 cancel, 4 print. MostraVersione and PulisciVersione use these indexes.
    const qint32 sinistre[5] = {3375, 9675, 6525, 4950, 8100};
    for (int i = 0; i < 5; ++i)
        CmdI[size_t(i)] = CreaPulsante(QString::fromLatin1(comandi[i]), p, sinistre[i], 15, 1590);
    chkChiuso = CreaCasella(QStringLiteral("Chiuso"), p, 5200, 450, 1100);
    chkFinto = CreaCasella(QStringLiteral("Finto"), p, 6400, 450, 1000);
    chkPosta = CreaCasella(QStringLiteral("Corrispondenza"), p, 7500, 450, 2100);
    // The frame follows the box however it changed: also when the click itself was dropped because
    // the field left before it failed its check.
    connect(chkPosta, &QCheckBox::toggled, this, [this] { Corrispondenza(); });
    CreaEtichetta(QStringLiteral("Sesso"), p, 8700, 2370, 600);
    cmbSesso = new QComboBox(p);
    cmbSesso->setGeometry(px(9315), px(2355, false), px(2010), px(360, false));

    cmdAbbin = CreaPulsante(QStringLiteral("A&BBINAMENTO"), pctComandi[0], 0, 0, 1400, 345);
    cmdAbbin->setToolTip(QStringLiteral("Abbinamento per la Visita"));
    LabAbb = new QLabel(pctComandi[0]);
    LabAbb->setAlignment(Qt::AlignCenter);
    LabAbb->setGeometry(px(1500), 0, px(750), px(345, false));
    cmdTeam = CreaPulsante(QStringLiteral("&GRUPPO"), pctComandi[0], 0, 345, 1400, 345);
    cmdTeam->setToolTip(QStringLiteral("Gruppo per Estratto Conto consolidato"));

    Command5 = CreaPulsante(QStringLiteral("&DOCUMENTI"), pctComandi[1], 0, 0, 1900, 330);
    cmdAnaColl = CreaPulsante(QStringLiteral("ANAGR. CO&LLEGATE"), pctComandi[1], 0, 330, 1900, 330);
    cmdMappa = CreaPulsante(QStringLiteral("PARAM. &MAPPA"), pctComandi[1], 0, 660, 1900, 330);
    lbPMappa = new QLabel(pctComandi[1]);
    lbPMappa->setAlignment(Qt::AlignCenter);
    lbPMappa->setGeometry(0, px(990, false), px(1900), px(250, false));
    cmdAzione = CreaPulsante(QStringLiteral("&INTERVENTI"), pctComandi[1], 0, 1240, 1900, 330);
    cmbAzioni = new QComboBox(pctComandi[1]);
    cmbAzioni->setGeometry(0, px(1570, false), px(1900), px(330, false));
    cmdAppuntamenti = CreaPulsante(QStringLiteral("A&PPUNTAMENTI"), pctComandi[1], 0, 1900, 1900, 330);

    cmdVisite = CreaPulsante(QStringLiteral("?"), frmVisite, 1560, 530, 400, 360);
    CreaPulsantiMesi(2520, 620, 300);

    cmdTipiTel = CreaPulsante(QStringLiteral("&Tipi Telefono"), p, 60, 2790, 1550);
    TDBGrid1 = new GrigliaContatti(QStringLiteral("TabTelefoni"), QStringLiteral("TipiTelefono"),
                                   QStringLiteral("Tipo Telefono"), p);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setGeometry(px(1700), px(2790, false), px(7600), px(1560, false));
    // A row belongs to the code the card shows when it is written.
    TDBGrid1->ImpostaProprietario([this] {
        // The code is stored into glCliente.CliCodice each time the grid asks for it, so the
        // record follows the field.
        glCliente.CliCodice = qint32(ValoreNumerico(Testo(0)).toDouble());
        return glCliente.CliCodice;
    });

    // Linked persons: the panel's own content comes with the linked-person card.
    pctCollegati = new QFrame(p);
    pctCollegati->setFrameShape(QFrame::Box);
    pctCollegati->setAutoFillBackground(true);
    pctCollegati->setGeometry(px(2400), px(3120, false), px(6800), px(2400, false));
    cmdCollegX = CreaPulsante(QStringLiteral("&X"), pctCollegati, 6400, 0, 400, 300);
    // The close button at the panel's right edge, the title bar up to it.
    cmdCollegX->move(pctCollegati->width() - cmdCollegX->width(), 0);
    lbTitColleg = new QLabel(QStringLiteral("Anagrafiche Collegate"), pctCollegati);
    lbTitColleg->setGeometry(0, 0, cmdCollegX->x(), px(300, false));
    lbTitColleg->setStyleSheet(QStringLiteral("background: rgb(0, 0, 128); color: rgb(255, 255, 0);"));
    cmdCollegati = CreaPulsante(QStringLiteral("&Collegati"), pctCollegati, 60, 2000, 1500, 345);
    // A press on the title bar drags the whole panel; see eventFilter.
    lbTitColleg->installEventFilter(this);
    TDBGrid2 = new QTableView(pctCollegati);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    TDBGrid2->setGeometry(px(60), px(330, false), px(6680), px(1620, false));
    collegati_ = new QStandardItemModel(0, 4, TDBGrid2);
    collegati_->setHorizontalHeaderLabels(
        {QStringLiteral("Cod."), QStringLiteral("Collegamento"), QStringLiteral("Nominativo"), QStringLiteral("Nascita")});
    TDBGrid2->setModel(collegati_);
    TDBGrid2->verticalHeader()->hide();
    TDBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own header clicks are off; instead, a release on the header viewport, caught in
    // eventFilter, re-sorts the list.
    TDBGrid2->horizontalHeader()->setSectionsClickable(false);
    TDBGrid2->horizontalHeader()->setStretchLastSection(true);
    TDBGrid2->horizontalHeader()->viewport()->installEventFilter(this);
    {
        const int carattere = TDBGrid2->fontMetrics().averageCharWidth();
        // The first three columns are sized in average characters (11, 20 and 35), and the fourth
        // stretches to the edge.
        const int larghezze[3] = {11, 20, 35};
        for (int c = 0; c < 3; ++c)
            TDBGrid2->setColumnWidth(c, larghezze[c] * carattere);
    }
    connect(TDBGrid2, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // Opens the person whose code is in column 0 of the clicked row.
        ApriCollegato(qint32(ValoreNumerico(collegati_->index(i.row(), 0).data()).toDouble()));
    });
    pctCollegati->hide();
    pctMappa->hide();
    // Raised so that, when shown, the map panel covers the controls beneath it.
    pctMappa->raise();

    CreaComuni();
    addCombo(cmbSesso);
    addButton(chkPosta);
    addControl(TDBGrid1);
    addButton(cmdTipiTel, true);
    for (QPushButton *b : {Command5, cmdAnaColl, cmdMappa, cmdMappaX, cmdCollegX})
        addButton(b);
    addButton(cmdCollegati, true);
    for (QPushButton *b : cmdParMappa)
        addButton(b, true);
    // The first size includes the mail frame; Corrispondenza cuts it off when the box is
    // unchecked.
    resize(px(w), px(7400 + 1250, false));
}

GesCli::~GesCli() = default;

void GesCli::CaricaVersione()
{
    // This is the window frame's extra height in twips plus 40: a 30-pixel frame at 15 twips per
    // pixel gives 490.
    AltezzaCornice = qint32(qRound((frameGeometry().height() - height()) * TwipsPerPixelY())) + 40;
    const int alto = pctComandi[1]->y();
    // Each panel moves to the level of the button that opens it: the button's y within the second
    // commands container plus that container's y.
    pctCollegati->move(pctCollegati->x(), cmdAnaColl->y() + alto);
    pctMappa->move(pctMappa->x(), cmdMappa->y() + alto);
}

void GesCli::ImpostaDati()
{
    // Fields 0, 2, 7, 14 to 19 and 23 accept digits only.
    for (int i : {0, 2, 7, 14, 15, 16, 17, 18, 19, 23})
        tipiCampo[size_t(i)] = TipoCifre;
    CaricaComboSesso(cmbSesso);
}

void GesCli::Corrispondenza()
{
    glCliente.CliCorrispondenza = chkPosta->isChecked() ? 1 : 0;
    // The frame is the card's lowest element: the window ends 40 twips below its top, or below its
    // bottom when it is shown (the outer height is this plus the frame of the window).
    frmPosta->setVisible(glCliente.CliCorrispondenza != 0);
    // With the frame at y 500 and 83 pixels high, the height is 583 plus 40 twips' worth of pixels
    // when the frame shows, and 500 plus that when it is hidden.
    resize(width(), frmPosta->y() + (glCliente.CliCorrispondenza ? frmPosta->height() : 0) + px(40, false));
}

QPoint GesCli::PosizioneInterventi() const
{
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // x is the second commands container's left plus the window's left, in twips, less 5940; y is
    // the window's top plus its height, in twips, negated. With the container at 623, the window
    // at 100 and 15 twips per pixel, x = 723 * 15 - 5940 = 4905.
    return {qRound((pctComandi[1]->x() + geometry().x()) * tx) - 5940, -qRound((height() + geometry().y()) * ty)};
}

void GesCli::CaricaCollegati(int Colonna, bool Crescente)
{
    // The sort columns by grid column, in the order of the header labels.
    static const char *const ordini[4] = {"CliCodice", "CliTipoCollegamento", "CliRagsoc", "CliNatoIl"};
    collegati_->removeRows(0, collegati_->rowCount());
    const qint32 codice = glCliente.CliCodice;
    const bool conCliente = codice > 0;
    TDBGrid2->setVisible(conCliente);
    cmdCollegati->setVisible(conCliente);
    // Without a stored code, the grid and its button hide and stay empty; a column outside 0..3,
    // or no database, also leaves the grid empty.
    if (!conCliente || Colonna < 0 || Colonna > 3 || !glDbOperativo)
        return;
    // A failed read is dropped, and the grid keeps whatever rows were appended before the error.
    try {
        // Only one of the four fixed names and ASC or DESC enter the query text; the code is a
        // bound value.
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT CliCodice, CliTipoCollegamento, CliRagsoc, CliNatoIl FROM CliCollegati "
                           "WHERE CliBase = ? ORDER BY %1%2")
                .arg(QLatin1String(ordini[Colonna]), Crescente ? QLatin1String(" ASC") : QLatin1String(" DESC")),
            dao::dbOpenSnapshot, {codice});
        for (; !rs->Eof(); rs->MoveNext()) {
            // A birth day number that rounds to 0 or below shows as a blank.
            const double nato = ValoreNumerico(rs->Fields("CliNatoIl").Value()).toDouble();
            QList<QStandardItem *> riga{
                new QStandardItem(ValoreTesto(rs->Fields("CliCodice").Value(), QString())),
                new QStandardItem(ValoreTesto(rs->Fields("CliTipoCollegamento").Value(), QString())),
                new QStandardItem(ValoreTesto(rs->Fields("CliRagsoc").Value(), QString())),
                new QStandardItem(qRound64(nato) > 0 ? FormattaData(dao::dateFromDayNumber(nato))
                                                     : QString())};
            collegati_->appendRow(riga);
        }
        rs->Close();
    } catch (const dao::Error &) {
    }
}

void GesCli::ApriCollegato(qint32 Codice)
{
    // A code of 0 goes on after SaltaVerifica(true). A negative code stops here, even though
    // glCollegato.CliCodice already holds it.
    glCollegato.CliCodice = Codice;
    if (Codice == 0)
        SaltaVerifica(true);
    else if (Codice < 0)
        return;
    // The card's record stays as the card holds it, saved or still being entered.
    const RecordCliente cliente = glCliente;
    ApriModale([this] { GesCliC::Esegui(this); });
    glCliente = cliente;
    // Read again whatever the card says: each of its buttons clears the flags of a change made
    // before it (a person deleted, then the card left with "&USCITA").
    CaricaCollegati();
}

bool GesCli::eventFilter(QObject *watched, QEvent *event)
{
    // Pressing the panel title starts a drag of the whole panel, and the press goes no further.
    if (watched == lbTitColleg && event->type() == QEvent::MouseButtonPress) {
        TrascinaFinestra(pctCollegati);
        return true;
    }
    // A release on the header re-sorts by the column under the mouse when IntestazioneCliccata
    // accepts the point: the left button sorts ascending, any other descending. Every release
    // there is consumed.
    if (event->type() == QEvent::MouseButtonRelease && watched == TDBGrid2->horizontalHeader()->viewport()) {
        const auto *m = static_cast<QMouseEvent *>(event);
        const QPoint punto = TDBGrid2->horizontalHeader()->viewport()->mapTo(TDBGrid2, m->position().toPoint());
        if (IntestazioneCliccata(TDBGrid2, punto.x(), punto.y()))
            CaricaCollegati(TDBGrid2->columnAt(punto.x()), m->button() == Qt::LeftButton);
        return true;
    }
    return SchedaCliente::eventFilter(watched, event);
}

void GesCli::MostraTelefoni(qint32 codice)
{
    // The grid loads in every case, but it and its types button show only for a code of 1 or more
    // on a stored client.
    TDBGrid1->Carica(codice);
    // Phones belong to a stored client: a new one gets them once it is saved.
    const bool conCliente = codice >= 1 && clienteCaricato();
    TDBGrid1->setVisible(conCliente);
    cmdTipiTel->setVisible(conCliente);
}

void GesCli::PulisciVersione()
{
    // All five commands hide and only exit comes back; the linked panel, the map panel and the map
    // summary are cleared.
    cmbSesso->setCurrentIndex(0);
    lbPMappa->clear();
    pctCollegati->hide();
    for (QPushButton *b : CmdI)
        b->hide();
    pctMappa->hide();
    CmdI[1]->show();
    MostraTelefoni(ClienteIniziale);
    CaricaCollegati();
    // Corrispondenza is called after setChecked because toggled does not fire when the box was
    // already unchecked. This way glCliente.CliCorrispondenza and the frame are reset in either
    // case.
    chkPosta->setChecked(false);
    Corrispondenza();
    chkPosta->hide();
}

void GesCli::MostraVersione()
{
    const RecordCliente &c = glCliente;
    const bool conCodice = c.CliCodice > 0;
    // Confirm and cancel show only for a code above 0.
    CmdI[0]->setVisible(conCodice);
    CmdI[3]->setVisible(conCodice);
    Testo(4, c.CliDossier.trimmed());
    Testo(11, c.CliRagsocEstesa.trimmed());
    Testo(12, c.CliNatoA.trimmed());
    Testo(13, c.CliNatoProv.trimmed());
    Testo(17, c.CliContoCo.trimmed());
    Testo(26, c.CliOraVisita.trimmed());
    Testo(27, c.CliCorRagsoc.trimmed());
    Testo(28, c.CliCorIndirizzo.trimmed());
    Testo(29, c.CliCorCap.trimmed());
    Testo(30, c.CliCorLocalita.trimmed());
    Testo(31, c.CliCorProvincia.trimmed());
    Testo(36, c.CliNote.trimmed());
    // Selects the first entry whose initial matches the first character of CliSesso; if none
    // matches, the selection stays as it is.
    for (int i = 0; i < cmbSesso->count(); ++i)
        if (!cmbSesso->itemText(i).isEmpty() && cmbSesso->itemText(i).at(0) == c.CliSesso.testo().at(0)) {
            cmbSesso->setCurrentIndex(i);
            break;
        }
    chkPosta->setChecked(c.CliCorrispondenza != 0);
    // Called explicitly here as well, because no toggled signal comes when the box keeps its
    // state.
    Corrispondenza();
    MostraTelefoni(c.CliCodice);
    CaricaCollegati();
    // A new client has no visits nor interventions yet: their commands come with the stored client.
    AbilitaVisite(conCodice && clienteCaricato());
    chkPosta->show();
}

// CliAgevolazione is always emptied, and only the first letter of the sex entry is kept.
void GesCli::CopiaVersione(RecordCliente &c) const
{
    c.CliRagsocEstesa = Testo(11);
    c.CliSesso = cmbSesso->currentText().left(1);
    c.CliAgevolazione = QString();
    c.CliNatoA = Testo(12);
    c.CliNatoProv = Testo(13);
    c.CliContoCo = Testo(17);
    c.CliOraVisita = Testo(26);
    c.CliCorrispondenza = chkPosta->isChecked() ? 1 : 0;
    c.CliCorRagsoc = Testo(27);
    c.CliCorIndirizzo = Testo(28);
    c.CliCorCap = Testo(29);
    c.CliCorLocalita = Testo(30);
    c.CliCorProvincia = Testo(31);
    c.CliNote = Testo(36);
    c.CliDossier = Testo(4);
}

void GesCli::ScriviVersione(const RecordCliente &c, const ScriviColonna &scrivi) const
{
    // Only the mail flag, the five mailing columns and the birth province are written here, the
    // texts through TestoScritto.
    scrivi("CliCorrispondenza", c.CliCorrispondenza);
    const std::pair<const char *, QString> testi[] = {
        {"CliCorRagsoc", c.CliCorRagsoc},   {"CliCorIndirizzo", c.CliCorIndirizzo},
        {"CliCorLocalita", c.CliCorLocalita}, {"CliCorCap", c.CliCorCap},
        {"CliCorProvincia", c.CliCorProvincia}, {"CliNatoProv", c.CliNatoProv}};
    for (const auto &[colonna, valore] : testi)
        scrivi(colonna, TestoScritto(valore));
}

bool GesCli::ControllaVersione(int index)
{
    // The province of birth, as the client's own.
    return index != 13 || ControllaProvincia(13);
}

QString GesCli::TestoErrore(int codice) const
{
    // Error code 13 comes from the birth-province check in ControllaVersione; every other code
    // goes to the base.
    if (codice == 13)
        return QStringLiteral("PROVINCIA ERRATA");
    return SchedaCliente::TestoErrore(codice);
}

void GesCli::RicercaVersione(int index)
{
    // Field 0 searches clients, 9 provinces and 10 nations. Postcode and locality (7 and 8) both
    // search localities with 8 as second argument, birth place searches on itself, and map fields
    // 32 to 35 use table index - 32.
    switch (index) {
    case 0: RicercaCliente(); break;
    case 7:
    case 8: RicercaLocalita(index, 8); break;
    case 9: RicercaTabella(9, QStringLiteral("TabProvincie")); break;
    case 10: RicercaTabella(10, QStringLiteral("TabNazioni")); break;
    case 12: RicercaLocalita(12, 12); break;
    case 32:
    case 33:
    case 34:
    case 35: RicercaTabella(index, TabelleMappa[size_t(index - 32)], index - 32); break;
    default: break;
    }
}

void GesCli::RiassuntoMappa()
{
    // Empty map fields leave only the dashes, so "---" shows nothing; with only the first field
    // filled, the summary is "A---".
    const QString riassunto = TestoPulito(32) + QLatin1Char('-') + TestoPulito(33) + QLatin1Char('-') + TestoPulito(34) +
                              QLatin1Char('-') + TestoPulito(35);
    lbPMappa->setText(riassunto == QLatin1String("---") ? QString() : riassunto);
}

void GesCli::AbilitaVisite(bool attivo)
{
    pctComandi[0]->setVisible(attivo);
    pctComandi[1]->setVisible(attivo);
    // The visit commands exist only when the fifth character of glOpzioni is "S"; the command
    // containers follow attivo alone.
    const bool visite = glOpzioni.mid(4, 1) == QLatin1String("S");
    cmdVisite->setVisible(visite && attivo);
    cmdAppuntamenti->setVisible(visite && attivo);
    frmVisite->setEnabled(visite && attivo);
}

void GesCli::TipiTelefono()
{
    const QPoint angolo = cmdTipiTel->mapTo(this, QPoint(0, 0));
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // The editor opens 40 twips right of the button's right edge and 300 twips below its top,
    // counted from the window's position.
    const float x = float((geometry().x() + angolo.x() + cmdTipiTel->width()) * tx + 40);
    const float y = float((geometry().y() + angolo.y()) * ty + 300);
    SaltaVerifica(true);
    ApriModale([&] {
        MostraTabellaTipi(this, QStringLiteral("TipiTelefono"), QStringLiteral("TIPI COMUNICAZIONE TEL./FAX"),
                          QStringLiteral("Tipo"), x, y);
    });
    // The phone grid reloads its type list afterwards, since the editor may have changed it.
    TDBGrid1->CaricaTipi();
}

void GesCli::Click(QAbstractButton *button)
{
    // Buttons this card adds are handled here; anything else goes to SchedaCliente::Click, and so
    // does the test-client box, before its extra handling.
    if (button == cmdTipiTel)
        TipiTelefono();
    else if (button == cmdAnaColl)
        pctCollegati->show(), pctCollegati->raise();
    else if (button == cmdCollegX)
        pctCollegati->hide();
    else if (button == cmdCollegati)
        ApriCollegato(0);
    else if (button == chkFinto) {
        // The base handles the box first, then the sex list is adjusted; when no "X" entry is
        // found, index 0 is selected.
        SchedaCliente::Click(button);
        // The test client is also of kind "X": the sex list follows the box.
        if (chkFinto->isChecked())
            cmbSesso->setCurrentIndex(qMax(0, cmbSesso->findText(QStringLiteral("X"), Qt::MatchStartsWith)));
        else if (cmbSesso->currentText().startsWith(QLatin1Char('X')))
            cmbSesso->setCurrentIndex(0);
    }
    else if (button == cmdMappa)
        pctMappa->show();
    else if (button == cmdMappaX)
        pctMappa->hide();
    else if (const auto riga = std::find(cmdParMappa.begin(), cmdParMappa.end(), button); riga != cmdParMappa.end()) {
        // The code field and its description keep what they show until the field is checked again.
        SaltaVerifica(true);
        // The button's position in cmdParMappa picks its table from TabelleMappa.
        glNomeTabella = TabelleMappa[size_t(riga - cmdParMappa.begin())];
        ApriModale([this] { AggClTab::Esegui(this); });
    } else
        SchedaCliente::Click(button);
}
