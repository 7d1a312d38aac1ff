#pragma once
// The locality search: the localities whose name begins with the typed text, listed as the user
// types; the confirmed row goes back as locality, postcode and province.
//
// Caller: glLocalita = text to search for (may be empty); GesLocalita::Esegui(owner). Afterwards
// glLocalita, glCap and glProvincia hold the chosen row's values when scelta() (a row was taken),
// otherwise what they held before. glStatoTabellaComune is 99 when LOCALITA could not be opened
// (the window then closes at once).
#include "dao/DaoFwd.h"
#include "platform/FormBase.h"

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class GesLocalita : public FormBase {
    Q_OBJECT
public:
    explicit GesLocalita(QWidget *parent = nullptr);
    ~GesLocalita() override;

    // Load, modal run, unload. True when a row was taken.
    static bool Esegui(QWidget *owner = nullptr);
    // The load: opens LOCALITA and sets the window up; false when the table is not open.
    bool Carica();
    // Runs the search for the text of CodTab and refills the grid.
    void PopolaLocalita();
    bool scelta() const { return scelta_; }

    // At most this many localities are listed.
    static constexpr int kMassimoRighe = 99;
    // The list lines of the localities beginning with Prefisso as typed (a trailing blank
    // included), in name order: name, postcode, region, province, prefix separated by TABs.
    static QStringList RigheLocalita(const QString &Prefisso);

    QWidget *Frame1 = nullptr;
    QLabel *Lcod = nullptr;
    QLineEdit *CodTab = nullptr;
    QTableWidget *Grid1 = nullptr;
    QPushButton *cmdRt[3] = {};

protected:
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void done(int r) override;

private:
    bool ApriLocalita();
    void ScegliRiga();
    // Row 2 taken as the choice, unless the mouse is on its way to "&USCITA" or to the grid.
    void PrendiPrima();
    void ConfermaLocalita(const QString &localita, const QString &cap);
    void Conferma();
    void VisibilitaSeleziona();
    bool conRisultati() const;

    RecordsetPtr rs_;
    bool aperta_ = false;
    bool caricamento_ = false;
    bool uscita_ = false;       // the mouse went down on, or a click fell on, "&USCITA"
    bool griglia_ = false;      // the grid has (or is about to get) the focus
    bool scelta_ = false;
    bool primaAttivazione_ = true;
    int dimensioneCampo_ = 60;
};
