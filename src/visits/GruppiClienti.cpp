/*
 * Links clients to the group of the current client: a combo lists every client, a list shows the
 * members with their group numbers, and the second button adds the combo's choice or removes the
 * list's selection. Titles, captions, column order, minimum height and the treatment of a lone "~"
 * come from the Testi passed in. Form_Load must run before use: it opens the window's table
 * through an ArchivioAperto guard, opens Clienti when it is closed, and fills both lists;
 * Form_Unload releases both guards. Reads run through EseguiLettura and each change through
 * EseguiInTransazione, followed by a reload of the members.
 */
#include "visits/GruppiClienti.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/KeyCodes.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"
#include "visits/Transazione.h"

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Used for the fixed width in pixels and for centring: the left edge is (glLarghezzaSchermo -
// 9640) / 2.
constexpr qint32 kLarghezzaGruppi = 9640;  // twips; the window keeps this width
// Widths in characters: a combo line is 22 + 23 + 20 + 6 plus three blanks, 74 characters.
constexpr int kLarghezzaNome = 22, kLarghezzaIndirizzo = 23, kLarghezzaLocalita = 20, kLarghezzaCodice = 6;

// A fixed-pitch font lines up the blank-padded columns of the combo and the list.
QFont CaratterePasso()
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

QLabel *Titolo(QWidget *parent, const QString &nome, const QColor &sfondo)
{
    auto *l = new QLabel(parent);
    l->setObjectName(nome);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, sfondo);
    l->setPalette(p);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

// The combo's lines: every client, so many that the combo gets them in one piece.
class GruppiClienti::Righe : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // A flat list: a valid parent has no rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(testi.size()); }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || i.row() >= int(testi.size()))
            return {};
        if (ruolo == Qt::DisplayRole || ruolo == Qt::EditRole)
            return testi[size_t(i.row())];
        // Qt::UserRole gives the client code, which Aggiungi reads back through itemData.
        if (ruolo == Qt::UserRole)
            return codici[size_t(i.row())];
        return {};
    }
    // The reset makes the combo drop all old rows at once; testi and codici are matched by
    // position and must have the same length.
    void imposta(std::vector<QString> t, std::vector<qint32> c)
    {
        beginResetModel();
        testi = std::move(t);
        codici = std::move(c);
        endResetModel();
    }
    std::vector<QString> testi;
    std::vector<qint32> codici;
};

// The controls are built at once; the data are loaded only by Form_Load.
GruppiClienti::GruppiClienti(const Testi &testi, QWidget *parent) : FormBase(parent), m_testi(testi)
{
    creaControlli();
}

GruppiClienti::~GruppiClienti() = default;

void GruppiClienti::creaControlli()
{
    setWindowTitle(m_testi.titolo);
    const QColor grigio(192, 192, 192);
    LbTitolo[0] = Titolo(this, QStringLiteral("LbTitolo0"), grigio);
    LbTitolo[1] = Titolo(this, QStringLiteral("LbTitolo1"), grigio);
    LbTitolo[2] = Titolo(this, QStringLiteral("LbTitolo2"), grigio);
    Label1[1] = Titolo(this, QStringLiteral("Label1_1"), QColor(255, 192, 128));
    Label1[1]->setText(QStringLiteral("CLIENTI "));
    Label1[0] = Titolo(this, QStringLiteral("Label1_0"), QColor(192, 255, 192));
    Label1[0]->setText(m_testi.membri);
    CmdI[0] = new QPushButton(QStringLiteral("&USCITA"), this);
    CmdI[1] = new QPushButton(m_testi.aggiungi, this);
    // Neither button becomes the default on focus, so Return is left to KeyDown.
    for (int i = 0; i < 2; ++i) {
        CmdI[size_t(i)]->setObjectName(QStringLiteral("CmdI%1").arg(i));
        CmdI[size_t(i)]->setAutoDefault(false);
    }
    m_righe = new Righe(this);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Uniform item sizes let the list view lay out thousands of lines without measuring each one.
    auto *vista = new QListView(Combo1);
    vista->setUniformItemSizes(true);
    Combo1->setView(vista);
    Combo1->setModel(m_righe);
    Combo1->setMaxVisibleItems(20);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    for (QWidget *w : {static_cast<QWidget *>(Combo1), static_cast<QWidget *>(List1)})
        w->setFont(CaratterePasso());
    // A double click removes a member, like Delete and the second button.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Rimuovi(); });

    auto *testa = new QHBoxLayout;
    testa->addWidget(LbTitolo[0]);
    testa->addWidget(LbTitolo[1], 1);
    testa->addWidget(LbTitolo[2]);
    testa->addWidget(CmdI[1]);
    testa->addWidget(CmdI[0]);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(testa);
    tutto->addWidget(Label1[1]);
    tutto->addWidget(Combo1);
    tutto->addWidget(Label1[0]);
    tutto->addWidget(List1, 1);

    addCombo(Combo1);
    addControl(List1);
    addButton(CmdI[0]);
    addButton(CmdI[1]);
    // Only the height can grow, from m_testi.altezzaMinima up.
    setFixedWidth(PixelDaTwipsX(kLarghezzaGruppi));
    setMinimumHeight(PixelDaTwipsY(m_testi.altezzaMinima));
}

// Returns false when the table cannot be opened. The top is 650 twips below the main window's top,
// or below the screen's top when there is no other main window.
bool GruppiClienti::Form_Load()
{
    FormCaricato(this);
    // Below the main window's top, across the middle of the screen.
    qint32 alto = 650;
    // A main window at top 1000 puts this one at 1650.
    if (QWidget *principale = FormPrincipale(); principale && principale != this)
        alto += LeggiGeometria(principale).top;
    const GeometriaForm g = LeggiGeometria(this);
    // The current height is kept unless it is below altezzaMinima.
    const qint32 altezza = qMax(g.height, m_testi.altezzaMinima);
    ImpostaGeometria(this, (glLarghezzaSchermo - kLarghezzaGruppi) / 2, alto, kLarghezzaGruppi, altezza);

    bool aperta = false;
    // ApriTabella reports success through aperta; only an open guard is moved into m_tabella, so
    // after a failure Aggiungi and Rimuovi do nothing.
    ArchivioAperto tabella([this, &aperta] { aperta = ApriTabella(); }, [this] { ChiudiTabella(); }, aperta);
    if (!tabella.aperto())
        return false;
    m_tabella = std::move(tabella);
    glEsito = 0;
    // CodiceCorrente keeps the client current when the window loads.
    CodiceCorrente = glCliente.CliCodice;
    LbTitolo[0]->setText(QString::number(CodiceCorrente));
    LbTitolo[1]->setText(glCliente.CliRagsoc.trimmed());
    NumeroGruppo = CalcolaNumeroGruppo();
    LbTitolo[2]->setText(QString::number(NumeroGruppo));
    // m_clienti takes Clienti only when it was closed, so Form_Unload closes only what this window
    // opened.
    if (!glApertoClienti)
        m_clienti.emplace([] { ApriClienti(QStringLiteral("Clienti")); }, ChiudiClienti, glApertoClienti);
    CaricaClienti();
    CaricaMembri();
    return true;
}

void GruppiClienti::showEvent(QShowEvent *event)
{
    FormBase::showEvent(event);
    // The zero-delay timer sets the focus after the show: the list when it has members, otherwise
    // the combo.
    QTimer::singleShot(0, this, [this] {
        if (List1->count() > 0)
            List1->setFocus();
        else
            Combo1->setFocus();
    });
}

void GruppiClienti::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    FormBase::closeEvent(event);
}

void GruppiClienti::Form_Unload()
{
    m_tabella.reset();
    m_clienti.reset();
}

// ---------------------------------------------------------------------------------------------
// Lines

QString GruppiClienti::Colonna(const QVariant &Testo, int Larghezza) const
{
    QString t;
    t.reserve(Larghezza);
    // Padding to the full width keeps the columns aligned in the fixed-pitch font.
    AccodaColonna(t, Testo, Larghezza);
    return t;
}

// A null value counts as empty, and with tildeVuota so does a lone "~" among blanks; the text is
// then cut to the width and padded with blanks, so "ROSSI" at width 8 gives "ROSSI   ".
void GruppiClienti::AccodaColonna(QString &Riga, const QVariant &Testo, int Larghezza) const
{
    QStringView t;
    QString testo;
    if (!Testo.isNull()) {
        testo = Testo.toString();
        t = testo;
    }
    if (m_testi.tildeVuota && t.trimmed() == QLatin1String("~"))
        t = {};
    t = t.left(Larghezza);
    Riga += t;
    for (qsizetype i = t.size(); i < Larghezza; ++i)
        Riga += QLatin1Char(' ');
}

// Right-aligned to 6 characters: 42 gives "    42"; a longer number, such as 1234567, is kept
// whole and widens the line.
QString GruppiClienti::ColonnaNumero(qint64 Numero)
{
    QString t = QString::number(Numero);
    return t.size() < kLarghezzaCodice ? t.rightJustified(kLarghezzaCodice, QLatin1Char(' ')) : t;
}

// The field's value is read as a number and truncated to qint32.
qint32 GruppiClienti::Intero(dao::Recordset &rs, const char *campo)
{
    return qint32(ValoreNumerico(rs.Fields(campo).Value()).toDouble());
}


// The client is sought on the primary index of glRsClienti; when it is missing or the table is
// closed, the placeholder name shows with blank columns. The order is always name, place, address,
// code, group, whatever indirizzoPrima says.
QString GruppiClienti::RigaMembro(qint32 Cliente, qint32 Gruppo) const
{
    QString nome = QStringLiteral("*** CODICE INESISTENTE ***");
    QVariant indirizzo, localita;
    if (glApertoClienti && glRsClienti) {
        dao::Recordset &rs = *glRsClienti;
        rs.SetIndex(kPrimaria);
        rs.Seek(QStringLiteral("="), Cliente);
        if (!rs.NoMatch()) {
            const QVariant n = rs.Fields("CliRagsoc").Value();
            // A null name shows as empty.
            nome = n.isNull() ? QString() : n.toString();
            indirizzo = rs.Fields("CliIndirizzo").Value();
            localita = rs.Fields("CliLocalita").Value();
        }
    }
    return Colonna(nome, kLarghezzaNome) + QLatin1Char(' ') + Colonna(localita, kLarghezzaLocalita) + QLatin1Char(' ') +
           Colonna(indirizzo, kLarghezzaIndirizzo) + QLatin1Char(' ') + ColonnaNumero(Cliente) + QLatin1Char(' ') +
           ColonnaNumero(Gruppo);
}

void GruppiClienti::CaricaClienti()
{
    std::vector<QString> testi;
    std::vector<qint32> codici;
    EseguiLettura([&] {
        glSql = SqlClienti();
        // Read forward once: a copy of every row before the lines are built doubled the time.
        RecordsetPtr rs = glDbOperativo->OpenRecordset(glSql, dao::dbOpenForwardOnly);
        // Positions are looked up once, so each row reads its fields by position instead of by
        // name.
        const int codice = rs->Fields("CliCodice").OrdinalPosition();
        const int nome = rs->Fields("CliRagsoc").OrdinalPosition();
        const int indirizzo = rs->Fields("CliIndirizzo").OrdinalPosition();
        const int localita = rs->Fields("CliLocalita").OrdinalPosition();
        // indirizzoPrima decides whether the address or the place comes right after the name, each
        // with its own width.
        const int primo = m_testi.indirizzoPrima ? indirizzo : localita;
        const int secondo = m_testi.indirizzoPrima ? localita : indirizzo;
        const int larghezzaPrimo = m_testi.indirizzoPrima ? kLarghezzaIndirizzo : kLarghezzaLocalita;
        const int larghezzaSecondo = m_testi.indirizzoPrima ? kLarghezzaLocalita : kLarghezzaIndirizzo;
        // Either way lunghezza is 22 + 23 + 20 + 6 + 3 = 74.
        const int lunghezza = kLarghezzaNome + larghezzaPrimo + larghezzaSecondo + kLarghezzaCodice + 3;
        // Every line is written once into its own buffer: the combo holds thousands of them.
        for (; !rs->Eof(); rs->MoveNext()) {
            const qint32 c = qint32(ValoreNumerico(rs->Fields(codice).Value()).toDouble());
            QString riga;
            riga.reserve(lunghezza);
            AccodaColonna(riga, rs->Fields(nome).Value(), kLarghezzaNome);
            riga += QLatin1Char(' ');
            AccodaColonna(riga, rs->Fields(primo).Value(), larghezzaPrimo);
            riga += QLatin1Char(' ');
            AccodaColonna(riga, rs->Fields(secondo).Value(), larghezzaSecondo);
            riga += QLatin1Char(' ');
            riga += ColonnaNumero(c);
            testi.push_back(std::move(riga));
            codici.push_back(c);
        }
        rs->Close();
    });
    // Both vectors go to the model in one reset.
    m_righe->imposta(std::move(testi), std::move(codici));
    // No line is chosen, so Aggiungi does nothing until the user picks one.
    Combo1->setCurrentIndex(-1);
}

void GruppiClienti::CaricaMembri()
{
    // The members are rebuilt from LeggiMembri, each item keeping its client code under
    // Qt::UserRole.
    List1->clear();
    EseguiLettura([&] {
        for (const Membro &m : LeggiMembri()) {
            auto *item = new QListWidgetItem(RigaMembro(m.cliente, m.gruppo), List1);
            item->setData(Qt::UserRole, m.cliente);
        }
    });
    // The first member is selected; an empty list goes to ListaVuota.
    if (List1->count() > 0)
        List1->setCurrentRow(0);
    else
        ListaVuota();
}

// ---------------------------------------------------------------------------------------------
// Additions and removals

void GruppiClienti::Aggiungi()
{
    // Needs an open table and a chosen line; a code of 0 is ignored.
    const int riga = Combo1->currentIndex();
    if (!m_tabella || riga < 0)
        return;
    const qint32 cliente = Combo1->itemData(riga, Qt::UserRole).toInt();
    if (cliente == 0)
        return;
    bool conferma = false;
    // The confirmation is read first; a failed read or a refusal stops before any write.
    if (!EseguiLettura([&] { conferma = ConfermaAggiunta(cliente); }) || !conferma)
        return;
    // DopoAggiunta and the reload run only when the transaction succeeded.
    if (!EseguiInTransazione([&] { AggiungiCliente(cliente); }))
        return;
    DopoAggiunta();
    CaricaMembri();
}

void GruppiClienti::Rimuovi()
{
    QListWidgetItem *item = List1->currentItem();
    if (!m_tabella || !item)
        return;
    const qint32 cliente = item->data(Qt::UserRole).toInt();
    glMessaggio = QStringLiteral("CONFERMI IL DISABBINAMENTO DEL CLIENTE ") + QString::number(cliente) + QLatin1Char('?');
    // No is the default button.
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2,
                        kNomeEseguibile + QStringLiteral(" -DISABBINAMENTO"));
    if (glRisposta == vb::No)
        return;
    bool rimosso = false;
    // DopoRimozione runs only when the transaction succeeded and RimuoviCliente returned true; the
    // list is reloaded either way.
    if (EseguiInTransazione([&] { rimosso = RimuoviCliente(cliente); }) && rimosso)
        DopoRimozione(cliente);
    CaricaMembri();
}

// ---------------------------------------------------------------------------------------------
// Focus, keys and buttons

void GruppiClienti::GotFocus(QWidget *control, bool skipped)
{
    // The button's caption follows the focus, and Click reads that caption to choose the action.
    if (control == Combo1)
        CmdI[1]->setText(m_testi.aggiungi);
    else if (control == List1)
        CmdI[1]->setText(QStringLiteral("&DISABBINA"));
}

void GruppiClienti::KeyDown(int &keyCode, int shift)
{
    QWidget *fuoco = focusedControl();
    // Return in the combo adds and Delete in the list removes, both consuming the key; other keys
    // pass untouched.
    if (fuoco == Combo1 && keyCode == vbKey::Return) {
        Aggiungi();
        keyCode = 0;
    } else if (fuoco == List1 && keyCode == vbKey::Delete) {
        Rimuovi();
        keyCode = 0;
    }
}

void GruppiClienti::Click(QAbstractButton *button)
{
    // The guards are released before the window closes with result 0.
    if (button == CmdI[0]) {
        Form_Unload();
        done(0);
    } else if (button == CmdI[1]) {
        // The caption set by the last GotFocus on the combo or the list picks the action.
        if (CmdI[1]->text() == m_testi.aggiungi)
            Aggiungi();
        else
            Rimuovi();
    }
}
