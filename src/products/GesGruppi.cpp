/*
 * Runs the generic pick-list frame on one of the two group tables, TabGruppi or TabGruppi2, named
 * by glNomeTabella. Carica checks that name, opens the shared lookup recordset through
 * ApriTabellaComune and sizes the search boxes from the description field. sorgente tells the
 * frame which fields and database to list. PrendiRiga copies a picked line into whichever box is
 * shown, and RisultatoPulsante hands the code back. done closes the shared table only when Carica
 * reached the point of opening it.
 */
#include "products/GesGruppi.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/TabellaComune.h"
#include "dialogs/ElencoCodici.h"
#include "platform/LimiteDigitazione.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The comparison ignores case, and only these two names pass; both Carica and sorgente rely on
// this check.
bool TabellaDiGruppi(const QString &tabella)
{
    return tabella.compare(QLatin1String("TabGruppi"), Qt::CaseInsensitive) == 0 ||
           tabella.compare(QLatin1String("TabGruppi2"), Qt::CaseInsensitive) == 0;
}

// Only trailing spaces are removed, so "A  " becomes "A" while leading spaces are kept.
QString SenzaCodaGruppi(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

GesGruppi::GesGruppi(QWidget *parent) : GesTabX(parent)
{
    setObjectName(QStringLiteral("GesGruppi"));
    setWindowTitle(QStringLiteral("GESTIONE GUPPI DI CATEGORIE"));
    // Tab order: both search boxes, the buttons, the list. No minimum size.
    setTabOrder(CodTab, DescTab);
    setTabOrder(DescTab, cmdRt[0]);
    setTabOrder(cmdRt[0], cmdRt[1]);
    setTabOrder(cmdRt[1], cmdRt[2]);
    setTabOrder(cmdRt[2], Lista);
    setMinimumSize(0, 0);
    m_salvaPosizione = false;
}

GesGruppi::~GesGruppi() = default;

void GesGruppi::Carica()
{
    FormCaricato(this);
    RipristinaPosizioneForm(this, false, 0, 0, QString());
    StatoIniziale();
    // The table name becomes part of the list's SQL: only the two group tables are opened.
    if (TabellaDiGruppi(glNomeTabella)) {
        ApriTabellaComune(statoTabella::Tabella);
    } else {
        MsgBox(QStringLiteral("ERRORE IN APERTURA TABELLA ") + glNomeTabella + QStringLiteral("\nTABELLA DI GRUPPI INESISTENTE"),
               vb::OKOnly | vb::Exclamation, QStringLiteral("ERRORE APERTURA TABELLA"));
        glStatoTabellaComune = statoTabella::Chiusa;
    }
    // Any failure marks the shared state as FinestraFallita, which tells done not to close a table
    // that was never opened.
    if (glStatoTabellaComune == statoTabella::Chiusa || !glRsTabellaComune) {
        glStatoTabellaComune = statoTabella::FinestraFallita;
        return;
    }
    glLungCodice = 1;
    try {
        // If the field size cannot be read, 40 is used.
        glLungDescrizione = glRsTabellaComune->Fields(QStringLiteral("GrpDescrizione")).Size();
    } catch (const dao::Error &) {
        glLungDescrizione = 40;
    }
    // A code is one character, so the box is (1 × 120 + 120) = 240 twips wide, converted to
    // pixels.
    CodTab->setFixedWidth(int((glLungCodice * 120 + 120) / TwipsPerPixelX()));
    // The typing limit uses the full field size, and only the width is capped at 40 characters; a
    // 60-character field still accepts 60 characters. The capped length is also where PrendiRiga
    // cuts a picked line.
    ImpostaLimiteDigitazione(DescTab, glLungDescrizione);
    glLungDescrizione = std::min(glLungDescrizione, 40);
    DescTab->setFixedWidth(int((glLungDescrizione * 120 + 120) / TwipsPerPixelX()));
    ImpostaLimiteDigitazione(CodTab, glLungCodice);
    CasellaIniziale(Lcod, CodTab, Ldesc, DescTab);
    m_caricamento = false;
}

GesTabX::Sorgente GesGruppi::sorgente() const
{
    // For any other table the frame gets an empty source.
    if (!TabellaDiGruppi(glNomeTabella))
        return {};
    return {QStringLiteral("GrpCodice"), QStringLiteral("GrpDescrizione"), glDbOperativo};
}

QString GesGruppi::testoRicerca(const QLineEdit *casella) const { return casella->text(); }

void GesGruppi::PrendiRiga()
{
    const QString riga = rigaScelta();
    if (riga.trimmed().isEmpty())
        return;
    // Which box takes the line follows whether CodTab is visible; the code is the first
    // glLungCodice characters of the line, trimmed.
    QLineEdit *casella = CodTab->isVisibleTo(this) ? CodTab : DescTab;
    if (casella == CodTab)
        CodTab->setText(riga.left(glLungCodice).trimmed());
    else
        DescTab->setText(riga.left(glLungDescrizione));
    casella->setFocus(Qt::OtherFocusReason);
}

void GesGruppi::RisultatoPulsante(int indice)
{
    Q_UNUSED(indice);
    // When the code box is hidden, glCodiceScelto is left as it was.
    if (CodTab->isVisibleTo(this))
        glCodiceScelto = SenzaCodaGruppi(CodTab->text());
}

QString GesGruppi::DescrizioneGruppo(const QString &codice)
{
    try {
        // Only TabGruppi is read, whatever glNomeTabella holds; a missing group and a read error
        // both give "******".
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT GrpDescrizione FROM TabGruppi WHERE GrpCodice = ?"), dao::dbOpenSnapshot, {codice});
        const QString descrizione = rs->Eof() ? QStringLiteral("******") : rs->Fields(0).Value().toString();
        rs->Close();
        return descrizione;
    } catch (const dao::Error &) {
        return QStringLiteral("******");
    }
}

void GesGruppi::done(int result)
{
    // The shared table is closed unless Carica ended in FinestraFallita.
    if (glStatoTabellaComune != statoTabella::FinestraFallita)
        ChiudiTabellaComune();
    GesTabX::done(result);
}
