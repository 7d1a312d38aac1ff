#pragma once
// The linked-person card: one row of CliCollegati (a relative, partner or employee kept beside a
// client) created, shown, changed or deleted, with its contact values (TabTelColl) in a grid that
// writes as the user edits it, and the copy of a client of the registry as a new linked person.
//
// The opener sets glCollegato.CliCodice (0 for a new person) with its client in glCliente, which
// becomes the card's base client, then runs Esegui. Afterwards glDatiModificati is 1 when the
// person the card was opened on was saved or deleted, glClientiModificati true when a person
// opened without a code was saved or any person deleted; glCliente is the base client again.
#include "clients/SchedaAnagrafica.h"
#include "data/ArchivioAperto.h"

#include <QString>
#include <array>
#include <optional>

class GrigliaContatti;
class QComboBox;
class QLabel;
class QPushButton;

class GesCliC : public SchedaAnagrafica {
    Q_OBJECT
public:
    explicit GesCliC(QWidget *parent = nullptr);
    ~GesCliC() override;

    static constexpr int kUltimoCampo = 15;

    // Load, modal run, unload.
    static void Esegui(QWidget *owner);
    // The load: false when CliCollegati could not be opened (the window is then not shown).
    bool Carica();

    // ---- Window state.
    quint8 StatoScheda = 0;         // 0 nothing to save, 1 new person, 2 existing person, 3 just deleted
    qint32 CollegatoIniziale = 0;   // the code given by the opener, 0 for a new person
    qint32 ClienteBase = 0;         // the base client, 0 for none

    // ---- Procedures.
    void PulisciScheda();
    void MostraCollegato();
    void LeggiNomeBase(qint32 Base);
    void CaricaTipiCollegamento();
    // Same-name check: the code of another linked person named as field Indice (0 when none);
    // glMessaggio lists them all.
    qint32 ControllaOmonimi(int Indice, qint32 Codice);
    // The client in glCliente stored as a new linked person of the base client; false when the
    // write failed (reported and rolled back).
    bool SalvaCollegato();
    // The buttons of CmdI: 0 save, 1 exit, 2 delete, 3 cancel.
    void CmdIClick(int Index);
    // "&Anagrafiche": a client of the registry copied as a new linked person.
    void CopiaCliente();
    // "&Tipi Telefono" and "&Tipi Collegam": the types editors.
    void TipiTelefono();
    void TipiCollegamento();
    // The next code of the numbering (1 in an empty table).
    qint32 ProssimoCodice();

    // ---- Controls.
    std::array<QPushButton *, 4> CmdI{};
    QPushButton *cmdClienti = nullptr;
    QPushButton *cmdTipColl = nullptr;
    QComboBox *cmbTipColl = nullptr;
    QComboBox *cmbSesso = nullptr;
    QPushButton *cmdTipiTel = nullptr;
    GrigliaContatti *TDBGrid1 = nullptr;
    QLabel *lbNome = nullptr;

protected:
    void Attivazione() override;
    void ImpostaTipiCampo() override;
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    int CampoDiRitorno(int codice) const override;
    void Ricerca(int index) override;
    bool CampoConRicerca(int index) const override { return index >= 0 && index <= kUltimoCampo; }
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ImpostaTelefoni();
    void MostraTelefoni();
    void LasciaCodice() override;
    bool ControllaNome();
    void RicercaCollegato();
    void RicercaLocalita(const QString &Localita, const QString &Cap, int Indice);
    void Salva();
    void Elimina();
    void Annulla();
    void TornaAllaRicerca();
    void SelezionaTipo(const QString &Tipo);
    // Contact rows left under the code of a new person that was never stored go with it.
    void LasciaNuovo();
    void PosizioneEditor(QPushButton *pulsante, float &x, float &y) const;

    bool codiceProposto_ = false;   // the code came from the numbering, not from the user
    std::optional<ArchivioAperto> collegati_;   // the linked-person table, held from the load to the unload
};
