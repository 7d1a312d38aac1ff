#pragma once
// The register-04 movement editor: the floating panel over a list window in which one Distinte04
// row is changed or deleted, or a hand-entered movement is added. Its fields 1-9 are created into
// the window's Txt so that they run on the window's entry-field framework; the window hands the
// checks, messages, lookups, defaults and buttons of those fields over to the editor.
//
// The windows that carry the panel share their list's period too (start 10-12, end 13-15): its
// checks and the clearing at load are the editor's. The client checks, the client search and the
// date groups serve the window's list fields too.
#include "dao/DaoFwd.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>

class EntryForm;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

class EditorMovimento : public QObject {
    Q_OBJECT
public:
    struct Ospite {
        EntryForm *finestra = nullptr;
        QWidget *lista = nullptr;                 // disabled while the panel is shown
        RecordsetPtr *distinte04 = nullptr;       // the window's recordset on Distinte04, index "primaria"
        bool conTrasferimento = true;             // the panel shows and writes dstTrasfer
        QString nomeTitolo = QStringLiteral("LbTitolo");
        QString nomeUscita = QStringLiteral("cndEND");
        std::function<void(int campo, const QString &testo)> scriviCampo;  // under the writing flag
        std::function<bool()> controllaCampi;     // checks 1, 2, 3, 4, 6 as the confirm button does
        std::function<bool()> salvataggio;        // the window's final-check flag
        std::function<bool()> chiusi;             // closed clients offered by the pick list
        std::function<void(bool aggiunto)> salvato;  // after a stored movement (panel already hidden)
        std::function<void()> eliminato;          // after a deleted movement (panel already hidden)
    };

    explicit EditorMovimento(Ospite ospite);

    // The causal table window, shown without waiting (installed by the layer that owns it).
    static void ImpostaFinestraCausali(std::function<void(QWidget *chiamante)> mostra);
    // True when the currency has a rate at the day (the base, euro and lira codes always).
    static bool ValutaConTasso(const QString &moneta, qint32 giorno);
    // Messages of the shared codes 1-15 ("" for the others).
    static QString TestoErrore(int codice);
    // The field that gets the focus back after the message for `codice`: a whole date (the movement
    // date, the period's start or end) goes back to its day, where it can be put right.
    static int CampoDiRitorno(int codice);

    // ---- Field handling of fields 1-9 (checks of 1-15), forwarded by the window.
    void ControllaCampo(int index);
    void PredefinitoCampo(int index);
    void DopoControllo(int index);
    void Ricerca(int index);
    // The clearing at load: fields 1 to ultimoCampo blank, the period end today, no client, the
    // group label empty.
    void PulisciScheda(int ultimoCampo, QLabel *gruppo);

    // ---- Shared with the window's list fields.
    // The client of a code field: found fills the name and moves on to poi (a field, or the
    // control dopo); unknown sets glEsito to the code field. Gruppo, when given, gets the group.
    void ControllaCodiceCliente(int campoCodice, int campoNome, QLabel *gruppo, int poi, QWidget *dopo);
    // The client of a name field through the pick list.
    void ControllaNomeCliente(int campoCodice, int campoNome, QLabel *gruppo);
    // Client search into a code and a name field.
    bool RicercaCliente(int campoCodice, int campoNome);
    // A date group of three fields moved by a number of days, or set from the calendar.
    void ImpostaData(int Passo, int PrimoCampo);
    void Calendario(QToolButton *bottone, int PrimoCampo);
    void ScriviCampo(int index, const QString &testo);

    // ---- The panel.
    // Opens the row the recordset is positioned on, the panel's top at `top` (window pixels; a
    // top above the window is held at its edge, so the title that drags the panel stays in reach).
    void Apri(int top);
    // The same, placed 50 twips below the grid's row; when the panel would then reach past the
    // window's bottom, it ends at the row's top, moved down by scartoSopra twips (the register
    // window 20, the statement window 0).
    void ApriSottoRiga(QTableView *griglia, int riga, qint32 scartoSopra = 0);
    // Prepares a new movement, the panel 1000 twips below the grid's top; false (and a message)
    // when the numbering cannot be read.
    bool Nuovo(int posizioneSoc, const QString &codice, const QString &nome, QTableView *griglia);
    // Puts a control of the window's own in the panel, under the day field.
    void AggiungiSottoGiorno(QWidget *controllo);
    void Conferma();
    void Elimina();
    void Chiudi();
    qint32 movimento() const { return movimento_; }
    void AzzeraMovimento() { movimento_ = 0; }

    QFrame *pctMod = nullptr;
    QComboBox *cmbSoc = nullptr;
    QCheckBox *chkTrasfer = nullptr;           // null without the transfer flag
    QLabel *LbTitolo = nullptr;
    QLabel *CauDes = nullptr;
    QToolButton *cmdData = nullptr, *imgUpM = nullptr, *imgDownM = nullptr;
    QPushButton *cmdMOD = nullptr, *cmdDEL = nullptr, *cmdESCI = nullptr;

private:
    QLineEdit *campo(int i) const;
    // The amount (field 9) read in the currency of field 8, as it shows it.
    double Importo() const;
    void Mostra(const QString &titolo);
    QString testoMovimento() const;

    Ospite o_;
    QGridLayout *dataM_ = nullptr;  // the date line: day, month, year, calendar, arrows
    qint32 movimento_ = 0;
    bool nuovo_ = false;            // the panel holds a movement not yet stored
    qint32 ultimaDataVecchia_ = 0;
};
