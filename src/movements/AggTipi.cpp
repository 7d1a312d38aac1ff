/*
 * Edits a kind table one code at a time on top of AggRecord. Mostra builds the window on the
 * stack, sets the pl members and calls Carica. Carica lets AggRecord open the table, then sizes
 * the code box to the Codice field. The window runs modally only when the table opened.
 * NomeTabella allows only the two kind tables, ErroreApertura reports a failed open with a retry
 * choice, and Ricerca opens the GesTipi grid over the whole table.
 */
#include "movements/AggTipi.h"

#include "dao/DaoError.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "movements/GesTipi.h"
#include "platform/LimiteDigitazione.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>

namespace {
AggRecord::Struttura StrutturaTipi()
{
    AggRecord::Struttura s;
    s.lunghezzaCodice = 1;  // the field's size, once the table is open
    s.avvisoRicerca = false;
    // The lookup matches codes by prefix.
    s.cercaPerPrefisso = true;
    s.salvaPosizione = false;
    return s;
}
}

AggTipi::AggTipi(QWidget *parent) : AggRecord(StrutturaTipi(), parent)
{
    setObjectName(QStringLiteral("AggTipi"));
    // The "&" makes Alt with "+" or "-" the buttons' shortcuts.
    Muoviti[0]->setText(QStringLiteral("&+ >"));
    Muoviti[1]->setText(QStringLiteral("< &-"));
}

AggTipi::~AggTipi() = default;

bool AggTipi::TabellaDiTipi(const QString &nome)
{
    return nome == QLatin1String("TipiTelefono") || nome == QLatin1String("TipiCollegati");
}

void AggTipi::Mostra(QWidget *owner, const QString &NomeTabella, const QString &Titolo, const QString &DesCod,
                     float PosX, float PosY)
{
    // The window lives only until Mostra returns.
    AggTipi finestra(owner);
    finestra.plTabNome = NomeTabella;
    finestra.plTitolo = Titolo;
    finestra.plDesCod = DesCod;
    finestra.plPosX = PosX;
    finestra.plPosY = PosY;
    finestra.Carica();
    if (finestra.tabellaAperta())
        EseguiModale(&finestra, owner);
}

QString AggTipi::NomeTabella() const
{
    // Any other name opens nothing and is reported as a table that cannot be opened.
    return TabellaDiTipi(plTabNome) ? plTabNome : QString();
}

int AggTipi::ErroreApertura(const dao::Error &e)
{
    glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA '") + plTabNome + QStringLiteral("'\n") +
                  QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
    // Returns the button pressed, Retry or Cancel.
    return MsgBox(glMessaggio, vb::RetryCancel + vb::Exclamation, QStringLiteral("ERRORE IN APERTURA TABELLA"));
}

void AggTipi::Carica()
{
    AggRecord::Carica();
    // With 0 and 0 the placement from AggRecord::Carica stays. Otherwise only the position changes
    // and the size is kept.
    if (plPosX != 0 || plPosY != 0) {
        const GeometriaForm g = LeggiGeometria(this);
        ImpostaGeometria(this, qint32(plPosX), qint32(plPosY), g.width, g.height);
    }
    if (!tabellaAperta())
        return;
    m_lunghezza = tabella()->Fields("Codice").Size();
    setWindowTitle(didascalia());
    // Wide enough for the caption, which names the table.
    setMinimumWidth(std::max(minimumWidth(), fontMetrics().horizontalAdvance(didascalia()) + 140));
    Muoviti[0]->setToolTip(QStringLiteral("Al Record Successivo (Alt +)"));
    Muoviti[1]->setToolTip(QStringLiteral("Al Record Precedente (Alt -)"));
    Lcod->setText(plDesCod);
    ImpostaLimiteDigitazione(Cod1, m_lunghezza);
    // (length + 1) × 120 + 30 twips: a field of 5 gives 750 twips.
    Cod1->setFixedWidth(PixelDaTwipsX((m_lunghezza + 1) * 120 + 30));
    // The box starts with a single space.
    Cod1->setText(QStringLiteral(" "));
    glEsito = 0;
}

void AggTipi::Ricerca()
{
    // glFormChiamante is set to this window before the grid opens.
    glFormChiamante = this;
    GesTipi griglia(this);
    griglia.plMaxLen = qint16(m_lunghezza);
    griglia.plTabNome = plTabNome;
    griglia.plTitolo = plTitolo;
    griglia.PlTop = 0;
    // The grid runs only when its Carica succeeds.
    if (griglia.Carica())
        EseguiModale(&griglia, this);
    // Nothing comes back from the grid: the code box keeps what was typed.
    glCodiceScelto.clear();
}
