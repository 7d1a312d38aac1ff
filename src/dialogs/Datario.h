#pragma once
// The calendar: a modal month grid (Monday first) that hands a date back in gmDataScelta, keeps
// the remembered reference dates and the portfolio personalisation date in the local settings
// file, and in its "PERIODO UTILE" frame publishes a period option.
//
// A caller puts the starting date into gmDataScelta (below 10: none, today is shown), sets
// pldMask, pldPosX, pldPosY (and pldModo -99 for no period frame) and calls Mostra(). Afterwards
// gmDataScelta holds the chosen day number, or -1 when the user left with F2.
#include "platform/FormBase.h"
#include "shell/RecordCliente.h" // DataGiorno

#include <QDate>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

// Date handed to and back from the calendar (day number; -1 after F2).
inline DataGiorno gmDataScelta = 0;
// Year of the year option (option 3).
inline int gmAnnoDatario = 0;
// Position (twips) of the last normal calendar: where a nested one opens.
inline qint32 gmDatarioLeft = 0;
inline qint32 gmDatarioTop = 0;

class Datario : public FormBase {
    Q_OBJECT
public:
    // Modes of pldModo.
    enum : int { ModoNormale = 0, ModoAnnidato = -55, ModoSenzaPeriodo = -99 };

    explicit Datario(QWidget *parent = nullptr);
    ~Datario() override;

    // The one calendar the program's windows share, created on first use.
    static Datario *Predefinito();

    QPointer<QWidget> pldMask;
    int pldModo = ModoNormale;
    DataGiorno pldDataEnd = 0;
    qint32 pldPosX = -1;
    qint32 pldPosY = -1;

    // The calling window and its date button: pldMask, and pldPosX, pldPosY at the button's place
    // within the window (twips) moved by `dx`, `dy` twips.
    void PressoBottone(QWidget *finestra, const QWidget *bottone, qint32 dx = 0, qint32 dy = 0);

    // Load, activation and the modal run; the result is in gmDataScelta.
    int Mostra(QWidget *owner = nullptr);
    // The shared calendar for a field's calendar button, without the period frame, its top-left
    // corner at the button's: the date in gmDataScelta goes in and comes back there.
    static int MostraDaPulsante(QWidget *finestra, const QWidget *pulsante);
    // Load and activation without the modal run (a caller that shows the window itself).
    void Carica();

    // ---- Controls, named as the window's users know them.
    std::vector<QLabel *> G;               // day cells 1..42 (index 0 unused)
    std::vector<QLabel *> Label4;          // weekday headings 0..6
    QLabel *lbG = nullptr;
    QComboBox *cmbMesi = nullptr;
    QLineEdit *txtAnno = nullptr;
    QToolButton *cmdDay[2] = {};
    QToolButton *cmdMonth[2] = {};
    QToolButton *cmdYear[2] = {};
    QPushButton *Cmd_esci = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *Cmd_oggi = nullptr;
    QLabel *lblOra = nullptr;
    QTimer *Timer1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::vector<QRadioButton *> Option1;   // 0..6
    QComboBox *Combo1 = nullptr;
    QComboBox *cmbDate = nullptr;
    QPushButton *cmdData = nullptr;
    QLineEdit *TDataRend = nullptr;
    QPushButton *cmdDataPP = nullptr;

    // The shown date and the cell marked for it.
    QDate DataMostrata() const { return m_data; }
    int CelleIniziali() const { return m_celleIniziali; }
    int UltimoGiorno() const { return m_ultimoGiorno; }
    // The date a cell stands for (its tag).
    QDate DataCella(int i) const;
    bool CellaDelMese(int i) const;
    int CellaEvidenziata() const { return m_cellaEvidenziata; }

    // Mouse on a day cell (the same as the user's click and double click).
    void ClickCella(int i);
    void DblClickCella(int i);

    // The nested calendar (created on the first ">"); null until then.
    Datario *Annidato() const { return m_annidato.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void Click(QAbstractButton *button) override;

private:
    void creaControlli();
    void DisegnaMese();
    void EvidenziaGiorno(int c);
    void ComponiData();
    void SalvaDate();
    void CaricaDate();
    void AggiornaOra();
    void Esci(DataGiorno risultato, bool scriviImpostazioni);
    void EsciUscita();
    void Oggi();
    void OpzioneCliccata(int i);
    void AggiungiDataRiferimento();
    void ScegliDataPortafoglio();
    void TestoDateModificato();
    bool ControllaDataPortafoglio();
    // Runs the nested calendar on `iniziale`; the returned day number (or -1).
    DataGiorno ApriAnnidato(const QDate &iniziale);
    bool annidato() const { return pldModo == ModoAnnidato; }

    bool m_caricamento = false;
    int m_giorno = 1, m_mese = 1, m_anno = 1900;
    int m_ultimoGiorno = 31;
    int m_celleIniziali = 0;
    int m_cellaEvidenziata = 0;
    QDate m_data;
    int m_indiceLista = -1;
    std::unique_ptr<Datario> m_annidato;
};
