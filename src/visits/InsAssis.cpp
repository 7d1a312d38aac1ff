/*
 * Fills one month's work list from Appuntamenti and writes it back, on the list-and-catalogue
 * window of ElencoInterventi. Form_Load takes the month from glEsito and the client from
 * glCliente, then calls the base class's CaricaElenco. The overrides supply the window's part:
 * RiempiLavoro fills the work table, DopoConteggio sizes both grids after a count, and
 * ScriviElenco writes the list on confirmation. Each row is keyed by client, the month's first day
 * in 1900 and the intervention code, so the same month of every year shares one key. Rows leave
 * the list through EliminaRigaLista, reached by the Delete key.
 */
#include "visits/InsAssis.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "output/StampaElenco.h"
#include "platform/KeyCodes.h"
#include "platform/Modal.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Heights in twips: one grid row, then the caps for the list grid and the catalogue grid.
constexpr qint32 kRigaGriglia = 255, kMassimoLista = 1360, kMassimoCatalogo = 2250;  // twips

// Room for the rows plus one more for the header, plus 10, capped: 3 rows give 255*4+10 = 1030; 5
// rows give 1540, cut to the list's 1360; the catalogue's cap of 2250 is first reached at 8 rows
// (2305).
qint32 AltezzaGriglia(int righe, qint32 massimo) { return qMin(kRigaGriglia * (righe + 1) + 10, massimo); }
} // namespace

InsAssis::InsAssis(QWidget *parent)
    : ElencoInterventi(QStringLiteral("GESTIONE DELLE VISITE PERIODICHE AI CLIENTI"),
                       QStringLiteral("Posibili motivi di intervento"), parent)
{
    LbMotivo = new QLabel(QStringLiteral("Motivi delle visite di"), this);
    LbMotivo->setObjectName(QStringLiteral("LbMotivo"));
    LbMese = new QLabel(this);
    LbMese->setObjectName(QStringLiteral("LbMese"));
    // Only the month's name is bold; the caption label beside it keeps the plain font.
    QFont grassetto = LbMese->font();
    grassetto.setBold(true);
    LbMese->setFont(grassetto);

    auto *testa = new QHBoxLayout;
    testa->addWidget(LbMotivo);
    testa->addWidget(LbMese, 1);
    Disponi(testa, true);
    // The starting size is given in twips and turned into pixels for the screen.
    resize(PixelDaTwipsX(6600), PixelDaTwipsY(5400));

    // A click in the list makes the code column current, as the deletion reads it.
    connect(TDBGrid1, &QTableView::clicked, this,
            [this](const QModelIndex &i) { TDBGrid1->setCurrentIndex(modelloLista->index(i.row(), 0)); });
}

InsAssis::~InsAssis() = default;

void InsAssis::Esegui(QWidget *owner)
{
    // The window is parented to the owner's top-level window, and Form_Load runs before the modal
    // loop so the list is already filled when it shows.
    InsAssis finestra(owner ? owner->window() : nullptr);
    finestra.Form_Load();
    EseguiModale(&finestra, owner);
}

qint32 InsAssis::GiornoMese(int Mese) { return qint32(dao::dayNumber(QDate(1900, Mese, 1))); }

void InsAssis::Form_Load()
{
    CentraForm(this);
    // glEsito brings the month in from the caller and is cleared just below, so a later window
    // does not read the same month again; a value outside 1 to 12 leaves the month label empty.
    MeseScelto = quint8(glEsito);
    RiempiMesi();
    LbMese->setText(MeseScelto >= 1 && MeseScelto <= 12 ? glMesi[MeseScelto] : QString());
    glEsito = 0;
    // The client code is copied once at the load, and both the reads and the writes use that copy.
    CodiceCliente = glCliente.CliCodice;
    CaricaElenco();
}

void InsAssis::RiempiLavoro()
{
    // ApDelete < 'S' keeps rows whose flag sorts below 'S', such as the 'N' that ScriviElenco
    // writes, and leaves out rows marked 'S'.
    glDbVisite->Execute(QStringLiteral("INSERT INTO WkAzioni (TbaCodice, TbaDescrizione, TbaColore)"
                                       " SELECT T.TbaCodice, T.TbaDescrizione, T.TbaColore FROM TabAzioni AS T"
                                       " INNER JOIN Appuntamenti AS A ON T.TbaCodice = A.ApAzione"
                                       " WHERE A.ApCliente = ? AND A.ApData = ? AND A.ApDelete < 'S'"
                                       " ORDER BY T.TbaCodice"),
                        {CodiceCliente, GiornoMese(MeseScelto)});
}

void InsAssis::ScriviElenco()
{
    // AnnullaAppuntamentiMese runs before the loop; the loop then touches only the listed codes,
    // each through its full key.
    AnnullaAppuntamentiMese(CodiceCliente, MeseScelto);
    const qint32 giorno = GiornoMese(MeseScelto);
    for (const Voce &v : lista()) {
        // A blank code is written as a single space, so the key passed to the lookup and to the
        // write is never an empty string.
        const QString codice = v.codice.trimmed().isEmpty() ? QStringLiteral(" ") : v.codice.trimmed();
        const QVariantList chiave{CodiceCliente, giorno, codice};
        RecordsetPtr rs = glDbVisite->OpenRecordset(
            QStringLiteral("SELECT ApCliente FROM Appuntamenti WHERE ApCliente = ? AND ApData = ? AND ApAzione = ?"),
            dao::dbOpenSnapshot, chiave);
        // The snapshot only answers whether the key exists and is closed before the write, so each
        // key gets either an UPDATE back to an active row (ApDelete 'N', ApAnno 0) or an INSERT,
        // never both.
        const bool trovato = !rs->Eof();
        rs->Close();
        if (trovato)
            glDbVisite->Execute(QStringLiteral("UPDATE Appuntamenti SET ApNote = ' ', ApStato = 'A', ApCausa = ' ',"
                                               " ApDelete = 'N', ApAllarm = 0, ApAnno = 0"
                                               " WHERE ApCliente = ? AND ApData = ? AND ApAzione = ?"),
                                chiave);
        else
            glDbVisite->Execute(QStringLiteral("INSERT INTO Appuntamenti (ApCliente, ApData, ApAzione, ApNote, ApStato,"
                                               " ApCausa, ApDelete, ApAllarm, ApAnno)"
                                               " VALUES (?, ?, ?, ' ', 'A', ' ', 'N', 0, 0)"),
                                chiave);
    }
}

void InsAssis::ElencoCambiato() { glDatiModificati = 1; }

void InsAssis::DopoConteggio()
{
    // These twips heights feed altezzaLista and altezzaCatalogo; the screen heights below are
    // figured from the drawn header and row size instead.
    m_altezzaLista = AltezzaGriglia(modelloLista->rowCount(), kMassimoLista);
    m_altezzaCatalogo = AltezzaGriglia(modelloCatalogo->rowCount(), kMassimoCatalogo);
    // On screen: the header as drawn and the rows as drawn, within the same cap.
    const auto imposta = [](QTableView *griglia, int righe, qint32 massimo) {
        const int cornice = griglia->horizontalHeader()->sizeHint().height() + 2 * griglia->frameWidth() + 2;
        const int riga = griglia->verticalHeader()->defaultSectionSize();
        // An empty grid still gets room for one row; the cap keeps, in pixels, the row room of the
        // twips cap less one row and the extra 10, e.g. 1360-255-10 = 1095 twips for the list.
        griglia->setFixedHeight(qMin(cornice + qMax(righe, 1) * riga, cornice + PixelDaTwipsY(massimo - kRigaGriglia - 10)));
    };
    imposta(TDBGrid1, modelloLista->rowCount(), kMassimoLista);
    imposta(TDBGrid2, modelloCatalogo->rowCount(), kMassimoCatalogo);
}

QString InsAssis::MessaggioCatalogoVuoto() const
{
    return QStringLiteral("Non è stata codificata nessun Intervento\nMenu: 'Archivi',  Funzione: '9) Interventi'");
}

QString InsAssis::SuggerimentoCatalogo() const { return QStringLiteral(" Doppio click per aggiungere l'Intervento"); }

void InsAssis::EliminaRigaLista()
{
    const QModelIndex corrente = TDBGrid1->currentIndex();
    // With no current cell, or with a row beyond the list, nothing happens.
    if (!corrente.isValid() || corrente.row() >= int(lista().size()))
        return;
    // The list is copied, the row dropped and the work table rewritten from the copy; the change
    // is flagged in glDatiModificati like any other edit.
    std::vector<Voce> voci = lista();
    voci.erase(voci.begin() + corrente.row());
    glDatiModificati = 1;
    RiscriviLavoro(voci);
}

void InsAssis::KeyDown(int &keyCode, int shift)
{
    // Delete in the list grid removes the row first, and the base class still handles the key
    // afterwards.
    if (keyCode == vbKey::Delete && TDBGrid1->hasFocus())
        EliminaRigaLista();
    ElencoInterventi::KeyDown(keyCode, shift);
}
