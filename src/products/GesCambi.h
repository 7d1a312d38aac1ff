#pragma once
// The exchange-rate window: the currencies kept for rates (TabNazioni.GesCmb > 0, in that order)
// with the rate of each at one date, the latest TabCambi row on or before it. Rates are units of
// the currency per euro. The window edits and stores the rates of its date, keeps the currency
// order by dragging rows, exports every stored rate, and is the currency lookup of the entry
// windows (mode 3).
//
// Modes (glModoCambi): 1 euro-area currencies at 01/01/1999, 2 other currencies at glDataCambio
// (a double click opens the rate history), 3 every currency at glDataCambio, a double click or
// Enter hands the code back in glCodiceScelto and closes. glEsito > 0 at the opening makes the
// rates read-only; the load resets glEsito to 0.
#include "platform/FormBase.h"
#include "shell/RecordCliente.h" // DataGiorno

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "dao/DaoFwd.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class ModelloCambi;

class GesCambi : public FormBase {
    Q_OBJECT
public:
    explicit GesCambi(QWidget *parent = nullptr);
    ~GesCambi() override;

    // The currency lookup of the entry windows: mode 3 at the record's date. SolaLettura locks the
    // rates (the product card and the movement window). Returns glCodiceScelto: the code as
    // stored in TabNazioni, "" when the user closed the window without choosing.
    static QString RicercaValuta(QWidget *chiamante, DataGiorno Data, bool SolaLettura);
    // Loads a window with the mode and date the opener set, runs it modally and gives it up.
    static void Esegui(QWidget *owner = nullptr);

    // Load (as at the opening); the caller shows the window.
    void Carica();
    bool pgChange() const { return m_change; }
    bool cambiAperti() const { return m_apertoCambi; }

    // ---- Procedures.
    void CaricaMonete();
    void CaricaCambi();
    // Stores the rates of the array for the rate date in one transaction; false when it failed
    // (rolled back and reported).
    bool SalvaCambi();
    // Stores the grid order in TabNazioni.GesCmb; false when it failed (rolled back, reported).
    bool SalvaOrdineMonete();
    // Every stored rate to glCartellaTemp + "EspCambi_yymmddhhmm.csv", then the spreadsheet.
    void EsportaCambi();
    // Moves row Sorgente (1-based) to Destinazione: -1 the first place, above the row count the
    // last; then stores the order. Nothing happens when they are the same row.
    void SpostaRiga(int Sorgente, int Destinazione);
    // Double click or Enter in mode 3 on the current row.
    void SceltaRiga();

    // ---- The rate array: rows 1..RigheCambi(), columns 1..6 (code, description, rate, flag
    // "N"/" ", change %, loaded rate).
    int RigheCambi() const;
    QVariant Cella(int riga, int colonna) const;
    DataGiorno DataCambio() const { return m_dataCambio; }
    QString TestoData() const;

    // ---- Controls.
    QLabel *Label1 = nullptr;
    std::vector<QLineEdit *> Txt;        // 1 day, 2 month, 3 year
    QPushButton *cmdData = nullptr;
    QWidget *pctUpDw = nullptr;
    QToolButton *imgUp = nullptr;
    QToolButton *imgDown = nullptr;
    QTableView *tdbgCambi = nullptr;
    std::array<QPushButton *, 3> CmdRp{}; // USCITA, CONFERMA, MONETE
    QPushButton *CmdExp = nullptr;
    QPushButton *cmdExcel = nullptr;
    QLabel *Label2 = nullptr;

    // The windows opened from here that live elsewhere: the rate history of a currency (mode 2)
    // and the nations editor. Defaults are this folder's own windows.
    struct Finestre {
        std::function<void(QWidget *owner, const QString &codice, qint32 posX, qint32 posY)> storico;
        std::function<void(QWidget *owner)> nazioni;
        // The grid export to the spreadsheet ("GesCambi"): the captions and the array rows.
        std::function<void(QTableView *griglia, const std::vector<std::array<QVariant, 7>> &righe)> esportaGriglia;
    };
    static void ImpostaFinestre(Finestre finestre);

protected:
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    // The windows set by ImpostaFinestre, for every window of the program.
    static Finestre &finestre();
    // The date of a day/month/year text, when it is one.
    static std::optional<DataGiorno> DataDi(const QString &testo);
    void ImponiMinimo();
    void creaControlli();
    void ApriCambi();
    void ChiudiCambi();
    bool ControllaData(int box);
    void ErroreData();
    void ImpostaCaselle(const QDate &data);
    void Calendario();
    void Giorno(int passo);
    void Monete();
    void EsportaGrigliaCambi();
    void CellaModificata(int riga);
    int indiceCasella(const QWidget *w) const;
    // Manual drag of a row.
    void InizioTrascinamento(int riga);
    void FineTrascinamento();
    int RigaDestinazione(int y) const;

    friend class ModelloCambi;
    ModelloCambi *m_modello = nullptr;
    std::vector<std::array<QVariant, 7>> m_righe; // index 0 unused
    RecordsetPtr m_rsCambi;
    bool m_apertoCambi = false;
    DataGiorno m_dataCambio = 0;
    int m_campoCorrente = 1;
    bool m_caricamento = false;
    bool m_change = false;
    bool m_solaLettura = false;
    bool m_trascinamento = false;
    int m_sorgente = 0;
    int m_destinazione = 0;
    bool m_ignoraRilascio = false;
};
