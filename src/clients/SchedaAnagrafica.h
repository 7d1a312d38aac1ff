#pragma once
// What the registry's cards (the client card in both versions and the linked-person card) share:
// fields placed in twips with a code field 0 before the numbered ones, the skip flag that also
// makes the next activation do nothing, the activation that acts only when the user comes back
// from another window of the program (not from another program, a message box or a preview),
// the day/month/year fields of a date, the check of a tax code or VAT number carried by another
// record, and the province and locality lookups.
#include "shell/EntryForm.h"

#include "dao/DaoFwd.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <set>

class QCheckBox;
class QLabel;
class QPushButton;

class SchedaAnagrafica : public EntryForm {
    Q_OBJECT
public:
    ~SchedaAnagrafica() override;

    // Skips the check of the field being left and makes the next activation do nothing else but
    // clear it. Clearing affects the field check only: the activation clears its own part.
    void SaltaVerifica(bool attivo);
    bool saltaVerifica() const { return skipFlag() || saltaAttivazione_; }
    bool CaricamentoInCorso() const { return occupato; }
    int CampoCorrente() const { return campoCorrente; }

    // A text column as the registry writes it: trimmed, a single blank when empty.
    static QString TestoScritto(const QString &valore);
    static void ScriviTesto(dao::Recordset &rs, const char *colonna, const QString &valore);

    // The search by tax code or VAT number of the card's records (see CercaPivaCf).
    using CercaChiave = std::function<int(const QString &Valore, QStringList &Righe)>;

protected:
    explicit SchedaAnagrafica(QWidget *parent);

    // What the card does when it becomes active (queued after the activation).
    virtual void Attivazione() = 0;
    // The activation runs only between the load and the unload.
    void CaricamentoFinito() { caricata_ = true; }
    bool caricata() const { return caricata_; }
    bool scaricata() const { return scaricata_; }
    void Scaricata() { scaricata_ = true; }
    // True once when the skip flag or a modal window of the card asked the activation to do
    // nothing; both are cleared.
    bool AttivazioneSaltata();

    enum Aspetto : int {
        Normale = 0, Ricercabile = 1, Centrato = 2, Nascosto = 4, Bloccato = 8, Disabilitato = 16, TestoNero = 32,
    };
    QLineEdit *CreaCampo(int n, QWidget *dentro, qint32 x, qint32 y, qint32 w, int lunghezza, int aspetto = Normale);
    QLabel *CreaEtichetta(const QString &testo, QWidget *dentro, qint32 x, qint32 y, qint32 w);
    QPushButton *CreaPulsante(const QString &testo, QWidget *dentro, qint32 x, qint32 y, qint32 w, qint32 h = 375);
    QCheckBox *CreaCasella(const QString &testo, QWidget *dentro, qint32 x, qint32 y, qint32 w);
    static int px(qint32 twips, bool orizzontale = true);
    static qint32 SottoTitolo(QWidget *dentro, qint32 y);
    // Registers field 0 (digits) with the form: call after attachFields().
    void RegistraCampoCodice();
    // The field number of a control: 0 for the code field, -1 for no field.
    int numeroCampo(const QWidget *control) const;

    void Testo(int campo, const QString &valore);
    QString Testo(int campo) const;
    QString TestoPulito(int campo) const;
    // A day number into the day, month and year fields from campoGiorno (empty for no date).
    void MostraData(double Giorno, int campoGiorno);
    // The date of the three fields from campoGiorno, the day number 0 when they form none.
    double DataDaCampi(int campoGiorno) const;
    // Day up to 31, month up to 12, and the year forming a date with them (an empty year passes).
    bool ControllaData(int index, int campoGiorno);
    // An empty province passes; any other must be in TabProvincie.
    bool ControllaProvincia(int index);
    // A tax code (Lunghezza 16) or VAT number (11) of field `index`: empty passes, a shorter one
    // fails; one that other records carry is listed (the list only informs: glCliente stays as
    // it was), the field gets back its value from before (or Memorizzato, the stored value, unless it
    // is a null text) and fails.
    bool ControllaChiave(int index, int Lunghezza, const CercaChiave &Cerca, const QString &Memorizzato);

    // Runs a modal window of the program over the card: its return makes no reload.
    void ApriModale(const std::function<void()> &mostra);
    // The code-table window on `tabella`; a chosen code goes into field `campo` (true then).
    bool RicercaTabella(int campo, const QString &tabella);
    // The locality search with glLocalita / glCap / glProvincia as the caller set them; a choice
    // goes into field Campo, its postcode into the field before it (ConCap) and its province
    // into the field after it (ConProvincia). False when nothing was chosen.
    bool ScegliLocalita(int Campo, bool ConCap, bool ConProvincia);

    // Field entry shared by the cards: the field getting the focus becomes current and is
    // selected unless a lookup or button of the card gives it back; leaving a numbered field
    // checks it; leaving the enabled code field runs LasciaCodice.
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    virtual void LasciaCodice() = 0;
    // True while the card's focus handling stands aside (a picker list has the keys).
    virtual bool FuocoSospeso() const { return false; }
    // Ctrl+R gives field Campo back its text from when it got the focus; F4 opens its lookup.
    // True when the key was one of these (keyCode is then 0).
    bool TastoComune(int &keyCode, int shift, int Campo);

    // The error code of a name the user chose not to keep: its question stood for the message.
    static constexpr int kNomeRifiutato = 51;
    QString TitoloErrore(int codice) const override;
    void MostraErrore() override;
    // The same-name question of name field Campo: Omonimi gives the code of another record so
    // named (0: none) with glMessaggio listing them; Yes keeps the name, No gives the field back
    // its value from before (or Memorizzato when not null) and fails with kNomeRifiutato. An
    // empty name fails with glEsito as the caller set it.
    bool ControllaNome(int Campo, const QString &Titolo, const std::function<qint32()> &Omonimi,
                       const QString &Memorizzato);
    // The question for a typed code that no row has; true when the user wants it inserted.
    bool InserireCodiceNuovo();
    // What the save checks before it writes: the fields left without their check (a mouse press
    // on the save button skips the check of the field being left) are checked now, then the name
    // field CampoNome (0: none) must not be empty. A failure shows the field's message, puts the
    // focus back and returns false.
    bool ControllaPrimaDiSalvare(int CampoNome);
    // A card cleared or filled anew has no field pending its check.
    void DimenticaControlli() { nonControllati_.clear(); }

    bool event(QEvent *event) override;

    bool saltaAttivazione_ = false;

private:
    bool caricata_ = false;
    bool scaricata_ = false;
    bool primaAttivazione_ = true;
    bool daAltraForm_ = false;
    std::set<int> nonControllati_;   // fields left without their check since they were last checked
};
