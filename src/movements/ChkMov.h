#pragma once
// The movement search: movements of the movements table by period, text in the mandate code,
// holder, product and causal, one line per movement and holder with running totals in the status
// bar; a line picked (double click, or Enter in selection mode) hands its movement code back in
// glCodiceMovimento (0 when none was picked).
//
// The holders table (glRsCointestatari) is opened by the movement window that opens this one; the
// client filter is glCliente.CliCodice, as the criteria set it.
#include "shell/EntryForm.h"

#include <QString>
#include <QtGlobal>
#include <array>

class GrigliaTesti;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTableView;

class ChkMov : public EntryForm {
    Q_OBJECT
public:
    explicit ChkMov(QWidget *parent = nullptr);
    ~ChkMov() override;

    // Loads a window, runs it modally and gives it up.
    static void Esegui(QWidget *owner = nullptr);
    void Form_Load();

    // Grid columns.
    enum Colonna : int {
        ColPrg = 0, ColCodice, ColMandato, ColData, ColRagsoc, ColProdotto, ColCausale, ColSegno, ColImporto,
        ColIndice, ColQuote, ColSpese, ColCommissioni, ColModalita, NumColonne
    };

    // ---- Procedures.
    void EseguiRicerca();
    void PulisciScheda();
    void ListaMandatiCliente();
    void ListaClientiMandato();

    // ---- Controls.
    std::array<QPushButton *, 3> CmdR{};    // USCITA, X SELEZIONA / X RICERCA, ?
    std::array<QPushButton *, 2> cmdData{}; // calendars of the first and the last day
    QListWidget *Lista = nullptr;
    QTableView *Grid1 = nullptr;
    GrigliaTesti *modello = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 6> Pannello{};    // panels 1..5

    // ---- Window state, for the window's users and tests.
    bool listaAttiva() const { return ListaAttiva; }
    bool modoSelezione() const { return ModoSelezione; }
    int indiceLista() const { return IndiceLista; }
    // The text of a cell (row 0 = the first line under the header).
    QString cella(int riga, int colonna) const;
    int righe() const;

protected:
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    QString TitoloErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void Ricerca(int index) override;
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void creaControlli();
    QString Campo(int index) const;
    void ScegliMovimento();
    void OrdinaPerIntestazione(int colonna, int pulsante);
    void MostraLista();
    void AltezzaLista();
    void SceltaLista();
    void LasciaLista();
    void Calendario(int indice);
    void Form_Unload();
    // The grid's list: the lines' fields and texts, and the counter and totals of the status bar
    // made again by every extraction of its keys.
    void ImpostaElenco();
    // The lines of the last search read again, with their counter and totals, when the program
    // wrote to the database since they were found.
    void RileggiRicerca();

    bool InCaricamento = false;
    bool ListaAttiva = false;
    bool ModoSelezione = false;
    int ColonnaOrdine = 0;
    int VersoOrdine = 1;
    int IndiceLista = 0;
    QString RigaLista;
    int NumeroClienti = 0;
    bool sceltaLista_ = false;  // a line of the popup list was chosen (double click, Enter)
    bool scaricato_ = false;
    // What the lines found add up to, for the status bar.
    struct TotaliRicerca {
        qint32 contatore = 0;
        double importo = 0, quote = 0, spese = 0, commissioni = 0;
        QString prodotto;  // the lines' product, "#" when they have several
    };
    TotaliRicerca totali_;
    // The question every 1000 rows is asked by a search, not by the list read again; a search the
    // user stopped stops at the same row when read again.
    bool chiedi_ = false;
    qint32 fermata_ = 0;
};
