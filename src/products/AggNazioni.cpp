/*
 * Fits the generic record window to TabNazioni: description, ISO and ISTAT codes, euro membership
 * and exchange handling. ControllaCampo checks the two S/N flags and leaves the index of the
 * failing field in glEsito for MostraErrore to report. GesCmb is shown as S or N but stored as a
 * number, and the number shown is kept in m_gesCmb so that a save with S keeps it.
 */
#include "products/AggNazioni.h"

#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "dialogs/GesTabel.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QLineEdit>

namespace {
AggRecord::Struttura struttura()
{
    AggRecord::Struttura s;
    s.lunghezzaCodice = 3;
    s.lunghezzeCampi = {17, 2, 3, 1, 1};
    s.etichette = {QStringLiteral("Descrizione"), QStringLiteral("Cod. ISO"), QStringLiteral("Cod. ISTAT"),
                   QStringLiteral("aderente EURO"), QStringLiteral("Gestione cambi")};
    return s;
}

QString ColonnaNazioni(const QVariant &v)
{
    // A Null column is shown as a single space.
    return v.isNull() ? QStringLiteral(" ") : v.toString();
}
}

AggNazioni::AggNazioni(QWidget *parent) : AggRecord(struttura(), parent)
{
    setObjectName(QStringLiteral("AggNazioni"));
    setWindowTitle(QStringLiteral("VARIAZIONE NAZIONI"));
}

AggNazioni::~AggNazioni() = default;

void AggNazioni::Esegui(QWidget *owner)
{
    AggNazioni finestra(owner);
    finestra.Carica();
    EseguiModale(&finestra, owner);
}

int AggNazioni::ErroreApertura(const dao::Error &e)
{
    return MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::RetryCancel + vb::Exclamation,
                  QStringLiteral("ERRORE IN APERTURA TABELLA NAZIONI"));
}

void AggNazioni::MostraCampi(dao::Recordset &rs)
{
    Btxt[1]->setText(rs.Fields("Descrizione").Value().toString().trimmed());
    Btxt[2]->setText(ColonnaNazioni(rs.Fields("CodiceISO").Value()));
    Btxt[3]->setText(ColonnaNazioni(rs.Fields("CodiceISTAT").Value()));
    Btxt[4]->setText(ColonnaNazioni(rs.Fields("TipoNaz").Value()));
    // Any TipoNaz other than S or N is shown as N.
    if (Btxt[4]->text() != QLatin1String("S") && Btxt[4]->text() != QLatin1String("N"))
        Btxt[4]->setText(QStringLiteral("N"));
    const QVariant g = rs.Fields("GesCmb").Value();
    // A GesCmb below 1, Null included, shows N. For example, 5 shows S.
    m_gesCmb = g.isNull() ? 0 : g.toInt();
    Btxt[5]->setText(m_gesCmb < 1 ? QStringLiteral("N") : QStringLiteral("S"));
}

void AggNazioni::ScriviCampi(dao::Recordset &rs)
{
    for (int i = 1; i <= 5; ++i)
        if (Btxt[size_t(i)]->text().trimmed().isEmpty())
            Btxt[size_t(i)]->setText(QStringLiteral(" "));
    rs.Fields("Descrizione") = Btxt[1]->text();
    rs.Fields("CodiceISO") = Btxt[2]->text();
    rs.Fields("CodiceISTAT") = Btxt[3]->text();
    rs.Fields("TipoNaz") = Btxt[4]->text();
    int gesCmb = 0;
    // S keeps the positive number that was shown, or stores 999 when there was none, and N stores
    // 0. For example, a 5 left on S writes 5, and a 0 changed to S writes 999.
    if (Btxt[5]->text().toUpper() == QLatin1String("S"))
        gesCmb = m_gesCmb >= 1 ? m_gesCmb : 999;
    rs.Fields("GesCmb") = gesCmb;
}

void AggNazioni::ControllaCampo(int Indice)
{
    glEsito = 0;
    // Only fields 4 and 5 are checked. glEsito 0 means no error; otherwise it holds the index of
    // the failing field.
    if (Indice == 4 || Indice == 5) {
        const QString t = Btxt[size_t(Indice)]->text().trimmed();
        if (t != QLatin1String("S") && t != QLatin1String("N"))
            glEsito = Indice;
    }
}

void AggNazioni::MostraErrore()
{
    switch (glEsito) {
    case 4: glMessaggio = QStringLiteral("INDICARE SE ADERENTE ALL'EURO (S/N)"); break;
    case 5: glMessaggio = QStringLiteral("INDICARE SE SOGGETTA A CAMBIO"); break;
    default: glMessaggio = QStringLiteral("ERRORE GENERICO"); break;
    }
    // The error number in the title is glEsito, which is the index of the failing field.
    glRisposta = MsgBox(glMessaggio, vb::Critical + vb::OKOnly, kNomeEseguibile + QStringLiteral(" -ERRORE N. ") + QString::number(glEsito));
}

void AggNazioni::Ricerca()
{
    // The table to search is handed to GesTabel through glNomeTabella.
    glNomeTabella = QStringLiteral("TabNazioni");
    GesTabel::EseguiSeAperta(this);
}

void AggNazioni::DopoRicerca()
{
    // The chosen description is copied in and the focus goes back to the code box.
    Btxt[1]->setText(glDescrizioneScelta);
    Cod1->setFocus(Qt::OtherFocusReason);
}
