#pragma once
// The movement window: one movement of a client's mandate with its holder, product, causal,
// modality, date, amount and currency, costs, commissions, index value and rate, units, the two
// commission percentages and the Extra tick. Saves the movement and its mandate in one
// transaction (with the mandate's coupon schedule), deletes movements and offers to delete a
// mandate left without any.
//
// Opened on glCodiceMovimento > 0 it shows that movement and closes after a save or a deletion,
// leaving glDatiModificati = 1; otherwise it starts empty and takes movements one after another.
#include "data/ArchivioAperto.h"
#include "shell/EntryForm.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class GesMovim : public EntryForm {
    Q_OBJECT
public:
    explicit GesMovim(QWidget *parent = nullptr);
    ~GesMovim() override;

    // Loads the window and, when its tables could be opened, runs it modally; then gives it up.
    static void Esegui(QWidget *owner = nullptr);

    // The load: false when a table could not be opened (the window must not be shown).
    bool Form_Load();

    // Lookups of the movement and causal fields, provided by the windows that serve them; until
    // they are installed those fields look up nothing.
    struct Ricerche {
        std::function<void(QWidget *chiamante)> movimenti; // movement code back in glCodiceMovimento
        std::function<void(QWidget *chiamante)> causali;   // causal code back in glCodiceScelto
    };
    static void ImpostaRicerche(Ricerche ricerche);
    static const Ricerche &ricercheInstallate();

    // ---- Procedures.
    void PulisciVideo();
    void CaricaMovimento();
    void CalcolaQuote();
    void CalcolaCompenso();
    // True when the code is empty or no product.
    bool LeggiProdotto(const QString &Codice);
    void LeggiTipoProdotto();
    void LeggiProdottoMandato();
    // The rate of the currency at the movement date, 0 when it has none; Mostra > 0 shows it
    // beside the amount's currency.
    double CambioAllaData(const QString &Moneta, quint8 Mostra);
    void ListaMandatiCliente();
    int ListaClientiMandato(quint8 AncheChiusi);
    quint8 MonetaNonCodificata(const QString &Moneta);

    // ---- Controls, named as the window's users know them.
    QCheckBox *Check1 = nullptr;
    QLabel *Ltipo = nullptr;
    QLabel *LbCcli = nullptr;
    QLineEdit *MerDes = nullptr;
    QLineEdit *CauDes = nullptr;
    QLineEdit *ModDes = nullptr;
    QLineEdit *NumQuote = nullptr;
    QLineEdit *ValQuote = nullptr;
    QLabel *lbCmbMon = nullptr;
    QLabel *LbIndice = nullptr;
    QLabel *LbQuote = nullptr;
    QLabel *LbCambio = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lbFee = nullptr;
    QPushButton *cmdData = nullptr;
    std::array<QPushButton *, 4> CmdI{}; // CONFERMA, USCITA, ANNULLA, ELIMINA
    QListWidget *Lista = nullptr;

    // ---- Window state, for the window's users and tests.
    quint8 modoMovimento() const { return ModoMovimento; }
    double quoteMovimento() const { return QuoteMovimento; }
    bool listaAttiva() const { return ListaAttiva; }
    int numeroIntestatari() const { return NumeroIntestatari; }
    qint32 giorniFondi() const { return GiorniFondi; }
    qint32 giorniPolizze() const { return GiorniPolizze; }

protected:
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    QString TitoloErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void Ricerca(int index) override;
    void DopoControllo(int index) override;
    void PredefinitoCampo(int index) override;
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    void CampoSuccessivo() override;
    QWidget *nextAfter(QWidget *from) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Runs a step that reads or writes the database; a failure is shown and the step given up.
    bool SenzaErrori(const std::function<void()> &passo);
    void ControllaCampoMovimento(int index);
    void DopoControlloMovimento(int index);
    void RicercaMovimento(int index);
    void creaControlli();
    void Form_Unload();
    QString Campo(int index) const;
    // Amount field 11, 12 or 13 read in the movement's currency (field 10), as it shows it.
    double ImportoCampo(int index) const;
    // The index value read as ValQuote shows it (the amount format, or the index currency's).
    double ValoreQuoteMostrato() const;
    // Trim(day) & "/" & Trim(month) & "/" & Trim(year).
    QString ComponiData() const;
    // Day, month and year of the date into fields 7, 8 and 9.
    void ScriviData(const QDate &data);
    // DataVista composed again, today when it is no date; its day number.
    qint32 GiornoDataVista();
    bool ProdottoInElenco() const;
    void Calendario();
    void Conferma();
    void Elimina();
    // Reports a failed write and rolls the open transaction back.
    void ErroreScrittura(const QString &descrizione);
    void MostraLista();
    void SceltaLista();
    void LasciaLista();
    // Reads a line of the holders list back into the mandate and the current client.
    void LeggiRigaIntestatari(const QString &riga);
    // Counts a mandate not met just before; the first becomes glMandatoScelto.
    void ContaMandato(const QString &mandato, QString &precedente);
    void AggiungiRiga(const QString &mandato, const QString &codice, const QString &nome);
    void AbilitaIndice(bool abilita);
    void ControllaData();
    // The field a move forward from the date reaches: the amount when the currency already holds
    // a code (the product's or the movement's), so that the amount typed next never replaces it.
    int CampoDopoData() const;

    // State, as the procedures name it.
    bool ListaAttiva = false;
    bool AggiornamentoInCorso = false;
    quint8 ModoMovimento = 0;
    int NumeroIntestatari = 0;
    QString RigaIntestatari;
    QString SegnoCausale;
    QString TipoCategoria = QStringLiteral(" ");
    QString MonetaDefault;
    QString ProdottoVisto, ProdottoPrecedente;
    double QuoteMovimento = 0;
    double ImportoMovimento = 0;
    qint32 GiornoMovimento = 0;
    QString MandatoEliminato;
    QString DataVista, DataPrecedente;
    bool ApertoSuCodice = false;
    qint32 GiorniFondi = 3, GiorniPolizze = 30;

    bool sceltaLista_ = false;  // a line of the holders list was chosen (double click, Enter)
    bool scaricato_ = false;
    bool caricato_ = false;
    std::vector<ArchivioAperto> tabelle_;  // the shared tables held from the load to the unload
};
