/*
 * Builds and runs a client card: fields 0 to 38 and the monthly visit cells, laid out in card
 * units converted by px, plus four hidden lists that drop down under fields 18, 10, 6 and 11 to
 * offer their codes. The overridden hooks split the work: ImpostaDati fills the lists and the age
 * combo, MostraVersione and CopiaVersione move this card's extra columns between glCliente and the
 * widgets, ScriviVersione writes some of them, and ControllaVersione checks the list-backed codes.
 * A list opens from RicercaVersione, preselects the field's code in GotFocus, and on LostFocus
 * TornaDallaLista copies the chosen entry into the field. Return and a double click both just move
 * focus back to the field.
 */
#include "clients/GesCliB.h"

#include "dao/Recordset.h"
#include "data/ListeFisse.h"
#include "platform/KeyCodes.h"
#include "platform/LimiteDigitazione.h"
#include "shell/Global.h"
#include "shell/RecordCliente.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Every vertical position and height goes through px with false, and every horizontal one without
// it.
GesCliB::GesCliB(QWidget *parent) : SchedaCliente(false, parent)
{
    setObjectName(QStringLiteral("GesCliB"));
    QWidget *p = this;
    frmVisite = new QGroupBox(QStringLiteral("Visite period."), p);
    // The month cells are children of this group, so AbilitaVisite can enable or disable them all
    // at once through frmVisite.
    frmVisite->setGeometry(px(60), px(5520, false), px(8850), px(960, false));

    CreaEtichetta(QStringLiteral("Codice"), p, 60, 45, 1150);
    CreaCampo(0, p, 1230, 45, 1100, 8, Ricercabile);
    CreaEtichetta(QStringLiteral("Cod. Fiscale"), p, 60, 450, 1150);
    CreaCampo(1, p, 1230, 450, 2370, 16);
    CreaEtichetta(QStringLiteral("Part. IVA"), p, 3700, 450, 900);
    CreaCampo(2, p, 4620, 450, 1440, 11);
    CreaEtichetta(QStringLiteral("Rag. Sociale"), p, 60, 810, 1150);
    CreaCampo(3, p, 1230, 810, 4815, 35);
    // Field 4 is locked: it is filled from CliRagsocEstesa by MostraVersione and read back by
    // CopiaVersione.
    CreaCampo(4, p, 7635, 810, 810, 6, Bloccato | Centrato);
    CreaEtichetta(QStringLiteral("Indirizzo"), p, 60, 1170, 1150);
    CreaCampo(5, p, 1230, 1170, 4815, 35);
    CreaEtichetta(QStringLiteral("Sesso"), p, 7350, 1170, 700);
    CreaCampo(6, p, 8070, 1170, 375, 1, Ricercabile | Centrato);
    CreaEtichetta(QStringLiteral("C.A.P."), p, 60, 1530, 1150);
    CreaCampo(7, p, 1230, 1530, 870, 5, Ricercabile);
    CreaEtichetta(QStringLiteral("Localita'-  Prv."), p, 2150, 1530, 1140);
    CreaCampo(8, p, 3300, 1530, 4785, 35, Ricercabile);
    CreaCampo(9, p, 8070, 1530, 375, 2, Ricercabile | Centrato);
    CreaEtichetta(QStringLiteral("Stato"), p, 60, 1890, 1150);
    CreaCampo(10, p, 1230, 1890, 510, 3, Ricercabile);
    // Field 11 stays hidden but is searchable, and it is checked against list 3; its codes are two
    // characters, as the width 2 here.
    CreaCampo(11, p, 3300, 1890, 375, 2, Ricercabile | Nascosto);
    CreaEtichetta(QStringLiteral("Telefono"), p, 5400, 1890, 940);
    CreaCampo(12, p, 6345, 1890, 2100, 14);
    CreaEtichetta(QStringLiteral("Nato a"), p, 60, 2355, 1150);
    CreaCampo(13, p, 1230, 2355, 4965, 35, Ricercabile);
    CreaEtichetta(QStringLiteral("il"), p, 6800, 2355, 300);
    CreaCampo(14, p, 7110, 2355, 380, 2);
    CreaCampo(15, p, 7470, 2355, 380, 2);
    CreaCampo(16, p, 7825, 2355, 620, 4);
    CreaEtichetta(QStringLiteral("Documento"), p, 60, 2760, 1150);
    CreaCampo(17, p, 1230, 2760, 2060, 15);
    CreaCampo(18, p, 3300, 2760, 375, 1, Ricercabile);
    CreaEtichetta(QStringLiteral("Rilasc."), p, 3720, 2760, 650);
    CreaCampo(19, p, 4380, 2760, 4350, 35);
    CreaEtichetta(QStringLiteral("il"), p, 8740, 2760, 170);
    CreaCampo(20, p, 8910, 2760, 1335, 10);
    CreaEtichetta(QStringLiteral("Conto Corrente"), p, 60, 3165, 1160);
    CreaCampo(21, p, 1230, 3165, 3900, 30);
    CreaEtichetta(QStringLiteral("Ultima visita"), p, 5200, 3165, 1140);
    // Fields 22 to 24 are disabled, so they can't be typed into.
    CreaCampo(22, p, 6345, 3165, 380, 2, Disabilitato);
    CreaCampo(23, p, 6705, 3165, 380, 2, Disabilitato);
    CreaCampo(24, p, 7065, 3165, 620, 4, Disabilitato);
    CreaEtichetta(QStringLiteral("ora di visita"), p, 8150, 3165, 1260);
    CreaCampo(25, p, 9420, 3165, 825, 5);
    CreaEtichetta(QStringLiteral("Telefoni:"), p, 60, 3570, 1150);
    CreaCampo(26, p, 1230, 3570, 2060, 15);
    CreaCampo(27, p, 3300, 3570, 2055, 15);
    CreaEtichetta(QStringLiteral("Fax"), p, 5400, 3570, 400);
    CreaCampo(28, p, 5805, 3570, 2100, 15);
    const char *mappa[4] = {"Relazioni", "Riconoscim.", "Referenze", "Attività"};
    // Places the four map fields in a two-by-two grid: i=0 at (1230,3975), i=1 at (6345,3975), i=2
    // at (1230,4335), i=3 at (6345,4335). Each label sits 1170 to the left, and each description
    // sits 495 to the right of its field.
    for (int i = 0; i < 4; ++i) {
        const qint32 x = i % 2 ? 6345 : 1230, y = i < 2 ? 3975 : 4335;
        CreaEtichetta(QString::fromUtf8(mappa[i]), p, x - 1170, y, 1160);
        CreaCampo(29 + i, p, x, y, 500, 3, Ricercabile);
        CreaDescrizione(i, p, x + 495, y);
    }
    CreaEtichetta(QStringLiteral("Profilo rischio"), p, 60, 4740, 1160);
    CreaCampo(33, p, 1230, 4740, 345, 1, Centrato);
    CreaEtichetta(QStringLiteral("Data effetto"), p, 1650, 4740, 1030);
    CreaCampo(34, p, 2685, 4740, 380, 2, TestoNero);
    CreaCampo(35, p, 3045, 4740, 380, 2, TestoNero);
    CreaCampo(36, p, 3405, 4740, 620, 4, TestoNero);
    // LbNote is kept so that CaricaVersione can hide it together with field 37.
    LbNote = CreaEtichetta(QStringLiteral("Buoni/Cattivi"), p, 4100, 4740, 1170);
    CreaCampo(37, p, 5280, 4740, 4980, 40);
    CreaEtichetta(QStringLiteral("Dossier Titoli"), p, 60, 5130, 1150);
    CreaCampo(38, p, 1215, 5130, 2550, 20);
    // Each month cell is 720 to the right of the one before, starting at 90 for kPrimoMese.
    for (int n = kPrimoMese; n <= kUltimoCampo; ++n)
        CreaCampo(n, frmVisite, 90 + 720 * (n - kPrimoMese), 180, 735, 13, CasellaMese);

    const char *comandi[5] = {"&CONFERMA", "&USCITA", "&ELIMINA", "&ANNULLA", "&STAMPA"};
    // The heights are matched to the labels by index, so down the column the order is CONFERMA
    // 450, ANNULLA 810, ELIMINA 1170, STAMPA 1575, USCITA 1980. The other methods refer to these
    // buttons only by their CmdI index.
    const qint32 alti[5] = {450, 1980, 1170, 810, 1575};
    for (int i = 0; i < 5; ++i)
        CmdI[size_t(i)] = CreaPulsante(QString::fromLatin1(comandi[i]), p, 8670, alti[i], 1590);
    chkChiuso = CreaCasella(QStringLiteral("Chiuso"), p, 2500, 45, 1200);
    chkFinto = CreaCasella(QStringLiteral("Finto"), p, 3750, 45, 1100);
    chkOrvent = CreaCasella(QStringLiteral("Orvent"), p, 4900, 45, 1200);
    cmdAbbin = CreaPulsante(QStringLiteral("A&BBINAMENTO"), p, 6150, 30, 1550);
    LabAbb = new QLabel(p);
    LabAbb->setAlignment(Qt::AlignCenter);
    LabAbb->setGeometry(px(7750), px(30, false), px(700), px(375, false));
    cmdTeam = CreaPulsante(QStringLiteral("&GRUPPO"), p, 6150, 810, 1450, 360);
    cmdVisite = CreaPulsante(QStringLiteral("?"), p, 7750, 3165, 350, 360);
    CreaEtichetta(QStringLiteral("Età pensionabile"), p, 7950, 3570, 1460);
    cmbEta = new QComboBox(p);
    cmbEta->setGeometry(px(9420), px(3570, false), px(825), px(360, false));
    cmdAzione = CreaPulsante(QStringLiteral("&INTERVENTI"), p, 3900, 5130, 1500);
    cmbAzioni = new QComboBox(p);
    cmbAzioni->setGeometry(px(5450), px(5130, false), px(1500), px(360, false));
    cmdAppuntamenti = CreaPulsante(QStringLiteral("A&PPUNTAMENTI"), p, 7000, 5130, 1650);
    CreaPulsantiMesi(90, 560, 230);
    // The lists start hidden. A double click first records which field the list feeds, then moves
    // focus to that field.
    for (int k = 0; k < 4; ++k) {
        Lista[size_t(k)] = new QListWidget(p);
        Lista[size_t(k)]->setObjectName(QStringLiteral("Lista(%1)").arg(k));
        Lista[size_t(k)]->hide();
        connect(Lista[size_t(k)], &QListWidget::itemDoubleClicked, this, [this, k] {
            CampoDiLista(k);
            Txt[size_t(CampoLista)]->setFocus();
        });
    }

    CreaComuni();
    addButton(chkOrvent);
    addCombo(cmbEta);
    for (QListWidget *l : Lista)
        addControl(l);
    resize(px(10305), px(6520, false));
}

GesCliB::~GesCliB() = default;

void GesCliB::CaricaVersione()
{
    // Orvent can be seen only by operator "YYY". The check also runs for others through
    // MostraVersione and CopiaVersione.
    chkOrvent->setVisible(glOperatore == QLatin1String("YYY"));
    // The BuoniCattivi setting is kept in the global glMessaggio, trimmed, and any other code that
    // reads glMessaggio sees it. "s" or "S" shows the notes field 37 with its label.
    glMessaggio = ValoreTesto(LeggiIni(glFileIniComune, QStringLiteral("PARAMETRI"), QStringLiteral("BuoniCattivi"), 0),
                              QStringLiteral(" "))
                      .trimmed();
    const bool note = glMessaggio.toUpper() == QLatin1String("S");
    LbNote->setVisible(note);
    Txt[37]->setVisible(note);
}

void GesCliB::ImpostaDati()
{
    // These six fields (code, VAT number, postal code and the three risk-date parts) take digits
    // only.
    for (int i : {0, 2, 7, 34, 35, 36})
        tipiCampo[size_t(i)] = TipoCifre;
    CaricaCombiAnagrafica(Lista[0], Lista[1], Lista[2], Lista[3]);
    cmbEta->clear();
    cmbEta->addItem(QStringLiteral(" "));
    // Entry 0 is blank and entries 1 to 26 are ages 50 to 75. MostraVersione and CopiaVersione
    // rely on the offset 49 between them.
    for (int eta = 50; eta <= 75; ++eta)
        cmbEta->addItem(QString::number(eta));
}

void GesCliB::PulisciVersione()
{
    chkOrvent->setChecked(false);
    cmbEta->setCurrentIndex(0);
    // Hides CONFERMA, ELIMINA, ANNULLA and STAMPA. MostraVersione shows ANNULLA again, and
    // CONFERMA too when the card was not opened on a client.
    for (int i : {0, 2, 3, 4})
        CmdI[size_t(i)]->hide();
}

void GesCliB::MostraVersione()
{
    const RecordCliente &c = glCliente;
    CmdI[3]->show();
    // The card can save whenever it was not opened on one client, as its activation says.
    CmdI[0]->setVisible(ClienteIniziale == 0);
    // A new client has no visits nor interventions yet: their commands come with the stored client.
    AbilitaVisite(clienteCaricato());
    LabAbb->show();
    Testo(4, c.CliRagsocEstesa.trimmed());
    Testo(6, c.CliSesso.trimmed());
    Testo(12, c.CliTelefono.trimmed());
    Testo(13, c.CliNatoA.trimmed());
    Testo(17, c.CliDocumento.trimmed());
    Testo(18, c.CliDocumTipo.trimmed());
    Testo(19, c.CliDocRilascA.trimmed());
    Testo(20, c.CliDocRilascIl.trimmed());
    Testo(21, c.CliContoCo.trimmed());
    Testo(25, c.CliOraVisita.trimmed());
    Testo(26, c.CliTelefono1.trimmed());
    Testo(27, c.CliTelefono2.trimmed());
    Testo(28, c.CliTelefono3.trimmed());
    Testo(33, c.CliRischio.trimmed());
    Testo(37, c.CliNote.trimmed());
    Testo(38, c.CliDossier.trimmed());
    chkOrvent->setChecked(!c.CliAgevolazione.trimmed().isEmpty());
    MostraData(c.CliRischioData, 34);
    // An age outside the list shows no entry.
    const int voce = c.CliEta > 0 ? int(c.CliEta) - 49 : 0;
    cmbEta->setCurrentIndex(voce >= 0 && voce < cmbEta->count() ? voce : -1);
}

void GesCliB::CopiaVersione(RecordCliente &c) const
{
    c.CliRagsocEstesa = Testo(4);
    c.CliSesso = Testo(6);
    c.CliAgevolazione = chkOrvent->isChecked() ? QStringLiteral("A") : QString();
    c.CliTelefono = Testo(12);
    c.CliNatoA = Testo(13);
    c.CliDocumento = Testo(17);
    c.CliDocumTipo = Testo(18);
    c.CliDocRilascA = Testo(19);
    c.CliDocRilascIl = Testo(20);
    c.CliContoCo = Testo(21);
    c.CliOraVisita = Testo(25);
    c.CliTelefono1 = Testo(26);
    c.CliTelefono2 = Testo(27);
    c.CliTelefono3 = Testo(28);
    c.CliRischio = Testo(33);
    c.CliRischioData = DataDaCampi(34);
    c.CliNote = Testo(37);
    c.CliDossier = Testo(38);
    // With no current entry, CliEta keeps the value it had. Otherwise entry 1 gives back 50.
    if (cmbEta->currentIndex() >= 0)
        c.CliEta = quint8(cmbEta->currentIndex() + 49);
}

void GesCliB::ScriviVersione(const RecordCliente &c, const ScriviColonna &scrivi) const
{
    const std::pair<const char *, QString> testi[] = {{"CliTelefono", c.CliTelefono},
                                                       {"CliTelefono1", c.CliTelefono1},
                                                       {"CliTelefono2", c.CliTelefono2},
                                                       {"CliTelefono3", c.CliTelefono3}};
    // Only the four phones pass through TestoScritto. The risk code is written as its text and the
    // risk date as it is.
    for (const auto &[colonna, valore] : testi)
        scrivi(colonna, TestoScritto(valore));
    scrivi("CliRischio", c.CliRischio.testo());
    scrivi("CliRischioData", c.CliRischioData);
}

// Compares the first caratteri characters of each entry, trimmed, with valore. An entry whose code
// part is blank never matches, so only a non-empty valore can be found. Example: the entry "M
// Maschio" with caratteri 1 matches "M".
bool GesCliB::CodiceInLista(int k, const QString &valore, int caratteri) const
{
    const QListWidget *l = Lista[size_t(k)];
    for (int i = 0; i < l->count(); ++i) {
        const QString codice = l->item(i)->text().left(caratteri).trimmed();
        if (!codice.isEmpty() && codice == valore)
            return true;
    }
    return false;
}

bool GesCliB::ControllaVersione(int index)
{
    const QString valore = TestoPulito(index);
    // Each checked field uses the list that CampoDiLista ties to it, and the number of characters
    // equals the field's width: 1 for sex, 3 for nation, 2 for the field 11 code, 1 for document
    // type. An empty value passes; any other field is always accepted.
    switch (index) {
    case 6: return valore.isEmpty() || CodiceInLista(2, valore, 1);
    case 10: return valore.isEmpty() || CodiceInLista(1, valore, 3);
    case 11: return valore.isEmpty() || CodiceInLista(3, valore, 2);
    case 18: return valore.isEmpty() || CodiceInLista(0, valore, 1);
    default: return true;
    }
}

QString GesCliB::TestoErrore(int codice) const
{
    // The messages are keyed by the same field indexes that ControllaVersione checks. Every other
    // code is left to SchedaCliente.
    switch (codice) {
    case 6: return QStringLiteral("SESSO ERRATO O NON INDICATO");
    case 10: return QStringLiteral("NAZIONALITA' INESISTENTE");
    case 11: return QStringLiteral("AGEVOLAZIONE INESISTENTE");
    case 18: return QStringLiteral("TIPO DOCUMENTO ERRATO");
    default: return SchedaCliente::TestoErrore(codice);
    }
}

void GesCliB::CampoDiLista(int Lista)
{
    // The list to field map is 0 to 18, 1 to 10, 2 to 6, 3 to 11. An index out of range leaves
    // CampoLista as it was.
    static const int campi[4] = {18, 10, 6, 11};
    if (Lista >= 0 && Lista < 4)
        CampoLista = campi[Lista];
}

void GesCliB::ApriLista(int k)
{
    CampoDiLista(k);
    QListWidget *l = Lista[size_t(k)];
    const QLineEdit *campo = Txt[size_t(CampoLista)];
    const QPoint sotto = campo->mapTo(this, QPoint(0, campo->height()));
    // Drops the list just under the field, pushed left or up so it stays inside the card. Example:
    // a card 700 wide, a list 200 wide and a field at x 600 give x = min(600, 500) = 500. The qMax
    // keeps it at 0 or more when the list is wider than the card.
    l->move(qMin(sotto.x(), qMax(0, width() - l->width())), qMin(sotto.y(), qMax(0, height() - l->height())));
    l->show();
    l->raise();
    l->setFocus();
}

void GesCliB::RicercaVersione(int index)
{
    switch (index) {
    case 0: RicercaCliente(); break;
    case 6: ApriLista(2); break;
    case 7:
    // Postal code and town both search towns, and the second argument is 8 for both. The
    // birthplace field passes 13 for both arguments.
    case 8: RicercaLocalita(index, 8); break;
    case 9: RicercaTabella(9, QStringLiteral("TabProvincie")); break;
    case 10: ApriLista(1); break;
    case 11: ApriLista(3); break;
    case 13: RicercaLocalita(13, 13); break;
    case 18: ApriLista(0); break;
    case 29:
    case 30:
    case 31:
    // Fields 29 to 32 use TabelleMappa entries 0 to 3, and the third argument is the same index
    // that CreaDescrizione got for that field.
    case 32: RicercaTabella(index, TabelleMappa[size_t(index - 29)], index - 29); break;
    default: break;
    }
}

// Returns -1 for any control that is not one of the four lists, and the focus and key handlers use
// this to pass the control on to SchedaCliente.
int GesCliB::numeroLista(const QWidget *control) const
{
    for (int k = 0; k < 4; ++k)
        if (control == Lista[size_t(k)])
            return k;
    return -1;
}

void GesCliB::GotFocus(QWidget *control, bool skipped)
{
    const int k = numeroLista(control);
    if (k < 0) {
        SchedaCliente::GotFocus(control, skipped);
        return;
    }
    ListaAttiva = true;
    CampoDiLista(k);
    QListWidget *l = Lista[size_t(k)];
    const QString t = TestoPulito(CampoLista);
    const int lunghezza = LimiteDigitazione(Txt[size_t(CampoLista)]);
    // Clears any earlier choice first, so with an empty field no row is current or selected.
    // TornaDallaLista then copies nothing.
    l->setCurrentRow(-1);
    l->clearSelection();
    if (t.isEmpty())
        return;
    // Two passes. The first pass looks for the code part, cut to the field's typing limit, that
    // equals the text exactly. The second pass, only when the first finds nothing, takes the first
    // entry whose whole text starts with the text.
    int scelta = -1;
    for (int i = 0; i < l->count() && scelta < 0; ++i)
        if (PrimiCaratteri(l->item(i)->text(), lunghezza).trimmed() == t)
            scelta = i;
    for (int i = 0; i < l->count() && scelta < 0; ++i)
        if (l->item(i)->text().startsWith(t))
            scelta = i;
    if (scelta >= 0)
        l->setCurrentRow(scelta);
}

void GesCliB::LostFocus(QWidget *control, bool skipped)
{
    const int k = numeroLista(control);
    if (k < 0) {
        SchedaCliente::LostFocus(control, skipped);
        return;
    }
    TornaDallaLista(k);
}

void GesCliB::TornaDallaLista(int k)
{
    CampoDiLista(k);
    QListWidget *l = Lista[size_t(k)];
    // Only a current item that is also selected is copied, cut to what the field can hold and
    // trimmed. occupato is true just around that write.
    if (QListWidgetItem *voce = l->currentItem(); voce && voce->isSelected()) {
        occupato = true;
        Testo(CampoLista, PrimiCaratteri(voce->text(), LimiteDigitazione(Txt[size_t(CampoLista)])).trimmed());
        occupato = false;
    }
    l->hide();
    // Clears both flags, whether or not anything was copied.
    ListaAttiva = false;
    glRicercaInCorso = false;
    // A value picked from a list is not checked again when its field is left.
    setSkipFlag(true);
}

void GesCliB::KeyDown(int &keyCode, int shift)
{
    const int k = numeroLista(focusedControl());
    // Return on a list is consumed, so SchedaCliente never sees it. Moving focus to the field then
    // runs the list's LostFocus, which copies the choice.
    if (k >= 0 && keyCode == vbKey::Return) {
        keyCode = 0;
        CampoDiLista(k);
        Txt[size_t(CampoLista)]->setFocus();
        return;
    }
    SchedaCliente::KeyDown(keyCode, shift);
}

void GesCliB::DopoAttivazione()
{
    // A card opened on one client hides CONFERMA and ANNULLA, and a card opened without one shows
    // them.
    const bool conCliente = ClienteIniziale != 0;
    CmdI[0]->setVisible(!conCliente);
    CmdI[3]->setVisible(!conCliente);
}

void GesCliB::AbilitaVisite(bool attivo)
{
    for (QPushButton *b : {cmdAbbin, cmdTeam, cmdAzione, cmdAppuntamenti})
        b->setVisible(attivo);
    // The visits option is character 4 of glOpzioni. The second assignment to cmdAppuntamenti
    // overrides the loop, so with attivo true and the option not "S", it ends up hidden.
    const bool visite = glOpzioni.mid(4, 1) == QLatin1String("S");
    cmdVisite->setVisible(visite && attivo);
    cmdAppuntamenti->setVisible(visite && attivo);
    frmVisite->setEnabled(visite && attivo);
}
