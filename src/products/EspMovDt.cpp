/*
 * Shows which of two companies is active and lets the user switch to the other. The opener sets
 * plModif, plPosX and plPosY, then calls Carica, which places the window and fills the two labels
 * from glSocAttiva. Bottone, reached from either button, toggles glSocAttiva, writes it to the ini
 * file and rebuilds glTabellaMovimenti before accepting. pgModif then tells the opener whether a
 * switch happened. ApriDaTasto is the read-only path: it builds a window on the stack with plModif
 * 0 and runs it modally.
 */
#include "products/EspMovDt.h"

#include "platform/Modal.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kSerivan = QStringLiteral(" SERIVAN BANK");
const QString kOrvent = QStringLiteral(" ORVENT");

QLabel *EtichettaDitta(QWidget *parent, const char *colori)
{
    auto *l = new QLabel(parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QString::fromLatin1(colori));
    return l;
}

} // namespace

EspMovDt::EspMovDt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EspMovDt"));
    setWindowTitle(QStringLiteral("            DITTA ATTIVA"));
    auto *colonna = new QVBoxLayout(this);
    LbDitBase[0] = EtichettaDitta(this, "color: rgb(0, 0, 128); background-color: rgb(255, 255, 192);");
    LbDitBase[1] = EtichettaDitta(this, "color: rgb(192, 192, 192); background-color: rgb(224, 224, 224);");
    Command1[0] = new QPushButton(QStringLiteral("&USCITA"), this);
    Command1[1] = new QPushButton(QStringLiteral("&CAMBIA"), this);
    LbDitBase[0]->setObjectName(QStringLiteral("LbDitBase0"));
    LbDitBase[1]->setObjectName(QStringLiteral("LbDitBase1"));
    Command1[0]->setObjectName(QStringLiteral("Command1_0"));
    Command1[1]->setObjectName(QStringLiteral("Command1_1"));
    colonna->addWidget(LbDitBase[0]);
    // Top to bottom: active company, switch button, other company, exit button.
    colonna->addWidget(Command1[1]);
    colonna->addWidget(LbDitBase[1]);
    colonna->addWidget(Command1[0]);
    setTabOrder(Command1[1], Command1[0]);
    for (int i = 0; i < 2; ++i) {
        // With autoDefault off neither button becomes the dialog's default, so Enter alone does
        // not press one.
        Command1[size_t(i)]->setAutoDefault(false);
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Bottone(i); });
    }
    // The size is given in twips and converted to pixels; at 15 twips per pixel that is 164 by 92.
    resize(int(2460 / TwipsPerPixelX()), int(1380 / TwipsPerPixelY()));
}

EspMovDt::~EspMovDt() = default;

void EspMovDt::Carica()
{
    m_modif = false;
    move(int(std::lround(plPosX / TwipsPerPixelX())), int(std::lround(plPosY / TwipsPerPixelY())));
    // An empty code means the Serivan company and "_OR" means Orvent; any other code leaves both
    // labels blank.
    if (glSocAttiva.isEmpty()) {
        LbDitBase[0]->setText(kSerivan);
        LbDitBase[1]->setText(kOrvent);
    } else if (glSocAttiva == QLatin1String("_OR")) {
        LbDitBase[0]->setText(kOrvent);
        LbDitBase[1]->setText(kSerivan);
    } else {
        LbDitBase[0]->clear();
        LbDitBase[1]->clear();
    }
    // With plModif 0 only the active company shows.
    Command1[1]->setVisible(plModif != 0);
    LbDitBase[1]->setVisible(plModif != 0);
}

void EspMovDt::Bottone(int indice)
{
    m_modif = false;
    if (indice == 1) {
        m_modif = true;
        // Any non-empty code, not only "_OR", switches back to empty.
        glSocAttiva = glSocAttiva.isEmpty() ? QStringLiteral("_OR") : QString();
        ScriviIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("SOC_ACTIV"), glSocAttiva);
        glTabellaMovimenti = QStringLiteral("Movimenti") + glSocAttiva;
    }
    accept();
}

void EspMovDt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        Command1[0]->click();
        return;
    }
    // Closing is the buttons' or the title bar's, never Esc's.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void EspMovDt::ApriDaTasto(QWidget *Frm)
{
    const GeometriaForm g = Frm ? LeggiGeometria(Frm) : GeometriaForm{};
    EspMovDt finestra(Frm ? Frm->window() : nullptr);
    finestra.plModif = 0;
    // Centred over the caller: left 1000 and width 9000 give 1000 + 6435 / 2 = 4217.
    finestra.plPosX = float(qint32(g.left + (g.width - 2565) / 2));
    finestra.plPosY = float(qint32(g.top + 500));
    finestra.Carica();
    EseguiModale(&finestra, Frm);
}
