#pragma once
// The client card: one row of Clienti created, shown, changed, closed, printed or deleted. Both
// versions of the card (GesCli, GesCliB) share this core: the window state, the client-code
// field, the save, the deletion with the client's mandates, the sheet print, the checks and the
// lookups; each version supplies its field map and the columns it shows and writes.
//
// An opener sets glCliente.CliCodice (0: an empty card) and calls Carica(), then shows the window.
// Afterwards glDatiModificati is 1 when the client the card was opened on was saved or deleted,
// and glClientiModificati true after any save or deletion.
#include "clients/SchedaAnagrafica.h"

#include "dao/DaoFwd.h"
#include "data/ArchivioAperto.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
struct RecordCliente;

class SchedaCliente : public SchedaAnagrafica {
    Q_OBJECT
public:
    ~SchedaCliente() override;

    // One column the save writes, with its value.
    using ScriviColonna = std::function<void(const char *colonna, const QVariant &valore)>;

    // Fields 0 to 50: 39 to 50 are the visit months.
    static constexpr int kUltimoCampo = 50;
    static constexpr int kPrimoMese = 39;
    static constexpr int kUltimoTesto = 38;

    // The load: false when Clienti could not be opened (the window is then not to be shown).
    bool Carica();

    // ---- Window state.
    quint8 StatoScheda = 0;       // 0 nothing to save, 1 new client, 2 code given, 3 just deleted
    qint32 ClienteIniziale = 0;   // the client the card was opened on, 0 for none
    bool ListaAttiva = false;     // a picker list has the focus (second version)
    std::array<QString, 5> TabelleMappa;
    // The card shows a row it read from Clienti (not a new client still to be saved).
    bool clienteCaricato() const { return clienteCaricato_; }
    // The card shows a client, and in some column its save would write something other than the
    // card showed when it was last cleared or filled.
    bool ConModifiche() const;
    bool erroreCaricamento() const { return erroreCaricamento_; }

    // ---- Procedures.
    void PulisciScheda();
    void CaricaScheda();
    QString DescrizioneTabella(int Indice);
    void TogliClienteNuovo();
    void StampaScheda();
    virtual void AbilitaVisite(bool attivo) = 0;
    qint32 ControllaOmonimi();
    // The buttons of CmdI: 0 save, 1 exit, 2 delete, 3 cancel, 4 print.
    void CmdIClick(int Index);
    // What the window does when it becomes active.
    void Attivazione() override;
    // The code the card proposes for a new client: the highest below the version's bound plus one
    // (1 in an empty table); 0 when that code is in use (the bound itself is taken).
    qint32 ProssimoCodice();

    // ---- Visit months: one mark per month drives the boxes and the save.
    bool meseMarcato(int Mese) const { return mesi_[size_t(Mese)]; }
    void ImpostaMese(int Mese, bool Marcato, const QString &Azione = QString());
    // CliVisite as the marks give it: twelve "S"/blank and a thirteenth "S" when no month is marked.
    QString VisiteDaMesi() const;

    // ---- Controls shared by both versions.
    std::array<QPushButton *, 5> CmdI{};
    QCheckBox *chkChiuso = nullptr;
    QCheckBox *chkFinto = nullptr;
    QLabel *LabAbb = nullptr;
    QComboBox *cmbAzioni = nullptr;
    std::array<QLabel *, 4> lbCliTab{};
    QGroupBox *frmVisite = nullptr;
    std::array<QPushButton *, 13> cmdCau{};   // 1..12
    QPushButton *cmdVisite = nullptr;
    QPushButton *cmdAbbin = nullptr;
    QPushButton *cmdTeam = nullptr;
    QPushButton *cmdAzione = nullptr;
    QPushButton *cmdAppuntamenti = nullptr;

protected:
    SchedaCliente(bool primaVersione, QWidget *parent);

    // ---- What each version supplies.
    virtual qint32 LimiteCodice() const = 0;
    virtual int PrimoCampoMappa() const = 0;
    // Day, month and year fields of the last visit.
    virtual std::array<int, 3> CampiUltimaVisita() const = 0;
    virtual void CaricaVersione() {}        // the load's own step of the version
    virtual void ImpostaDati() = 0;
    virtual void PulisciVersione() = 0;     // the clear's steps of the version
    virtual void MostraVersione() = 0;      // the fields and controls of the version from glCliente
    virtual void CopiaVersione(RecordCliente &c) const = 0;   // the version's fields into c
    // The columns only the version writes, from c.
    virtual void ScriviVersione(const RecordCliente &c, const ScriviColonna &scrivi) const = 0;
    // The version's own field rules (the shared ones cover the visit date and the map codes
    // wherever the version places them): true when the field passes.
    virtual bool ControllaVersione(int index) { return true; }
    virtual void RicercaVersione(int index) = 0;
    virtual void RiassuntoMappa() {}
    // A month box clicked, or Enter on it: the month's mark switched; unmarking a month with
    // planned interventions asks before it drops them.
    void ClickCampo(int index);
    // The month button: the periodic visits of month Mese, then its intervention again.
    void ClickMese(int Mese);
    // The visits, pairing, group, interventions and appointments buttons.
    void ClickVisite();
    void ClickAbbinamento();
    void ClickGruppo();
    void ClickInterventi();
    // Where the version places the interventions window (twips, 0 and 0: its own place).
    virtual QPoint PosizioneInterventi() const { return {}; }
    // The field showing the client's group.
    virtual int CampoGruppo() const = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The keys apply to the current field whatever control has the focus (second version).
    virtual bool TastiDiFinestra() const { return false; }
    virtual void DopoAttivazione() {}

    // ---- Framework hooks.
    void ImpostaTipiCampo() override {}
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void Ricerca(int index) override;
    bool CampoConRicerca(int index) const override { return index >= 0 && index <= kUltimoTesto; }
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    void closeEvent(QCloseEvent *event) override;

    // ---- Building blocks for the versions.
    static constexpr int CasellaMese = 64;   // a month box (beside the aspects of the base)
    QLineEdit *CreaCampo(int n, QWidget *dentro, qint32 x, qint32 y, qint32 w, int lunghezza, int aspetto = Normale);
    // The description label of map code k, right of its field.
    QLabel *CreaDescrizione(int k, QWidget *dentro, qint32 x, qint32 y);
    // The intervention buttons under the month boxes, the first at x.
    void CreaPulsantiMesi(qint32 x, qint32 y, qint32 h);
    void CreaComuni();   // registers the fields and the shared controls (after all exist)
    // The lookups shared by the versions.
    void RicercaCliente();
    void RicercaTabella(int campo, const QString &tabella, int etichetta = -1);
    void RicercaLocalita(int daCampo, int campoLocalita);
    void ScegliLocalita(int Campo);
    void CampoMappa(int campo);       // the map code of `campo` into its description label
    void Chiudi();

    bool prima_;                       // first version
    QWidget *pannello_ = nullptr;      // where the versions place their controls
    QGroupBox *frmMesi_ = nullptr;

private:
    // The title of the card's boxes: the executable's name and the suffix.
    static QString TitoloScheda(const char *suffisso);
    void LasciaCodice() override;
    bool FuocoSospeso() const override { return ListaAttiva; }
    // The command buttons hidden while Finestra runs modally over the card (skip flag set).
    void SenzaComandi(const std::function<void(QWidget *)> &Finestra);
    void Salva();
    void Elimina();
    void Annulla();
    void Esci();
    void TornaAllaRicerca();
    // The sheet printed is the stored row: a card holding changes says so, and that the return to
    // the search will drop them, and asks (No by default). True to print.
    bool ConfermaStampa();
    // The card into c, as the save takes it; then the columns the save writes from c, named
    // once here and in the versions.
    void CopiaNelRecord(RecordCliente &c) const;
    void ScriviRecord(const RecordCliente &c, const ScriviColonna &scrivi) const;
    bool ControllaNome();
    // A map code: empty passes; otherwise its description into its label, and it must have one.
    bool ControllaMappa(int index);
    void CaricaAzioni();
    void CancellaClienteNuovo();

    // The columns the save would write, with their values, from what the card shows now.
    using Colonne = std::map<QString, QVariant>;
    Colonne ColonneDaSalvare() const;
    // Shows what a window opened from the card changed (mostra writes the card's fields): for a
    // stored client the window has stored it as well, so it is no change of the card's own.
    void Rinfresca(const std::function<void()> &mostra);

    std::optional<ArchivioAperto> clienti_;   // the client table, held from the load to the unload
    std::array<bool, 13> mesi_{};
    Colonne mostrato_;                 // ColonneDaSalvare() when the card was last cleared or filled
    bool clienteCaricato_ = false;     // the card shows a row it read from Clienti
    bool erroreCaricamento_ = false;
};
