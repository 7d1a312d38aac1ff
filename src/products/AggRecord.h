#pragma once
// The frame of the one-record maintenance windows: a code box, an array of value fields, the
// buttons USCITA / CONFERMA / ELIMINA / ANNULLA, the two record-move buttons and a status bar with
// the key hint and the record count. A typed or looked-up code that exists shows its row for
// change or deletion; a new code starts an insertion. The table is the window's own table-type
// recordset on index "primaria" (the code).
//
// A window derives from AggRecord, names its table, texts and fields, and supplies how a row is
// shown and written and how its fields are checked. The exact code is matched first; a code that
// only begins an existing one is a new code, and the existing row is shown when the user declines
// to insert it (at once, in a window that inserts without asking; not at all in a window that
// looks codes up by their beginning). A table of codes alone has no insertion state: confirming a
// new code writes it at once.
//
// Options of the frame: the key column; a colour field (the last of Btxt, locked, showing a fixed
// caption in the row's colour, which a click or Enter lets the user choose); controls of the
// window's own placed among the fields; closing after a save or a deletion instead of returning
// to code entry; and starting on the code handed in through glCodiceScelto.
#include "platform/FormBase.h"

#include <QString>
#include <array>
#include <vector>

#include "dao/DaoFwd.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
namespace dao {
class Error;
class Recordset;
}

class AggRecord : public FormBase {
    Q_OBJECT
public:
    struct Struttura {
        int lunghezzaCodice = 3;
        std::vector<int> lunghezzeCampi;   // maximum length of Btxt(1..N)
        std::vector<QString> etichette;    // their labels
        bool ricerca = true;               // F4 / double click on the code box
        bool muoviti = true;               // the two record-move buttons
        bool annulla = true;               // "&ANNULLA"
        QString colonnaCodice = QStringLiteral("Codice");
        QString testoColore;               // caption of the colour field; "" for none
        bool chiudeDopoAzione = false;     // a save or a deletion closes the window
        bool apreSuCodiceScelto = false;   // the first activation takes glCodiceScelto and moves on
        // Status panel 1 keeps " F4=Ricerca" (with the lookup) while the code is typed and the
        // record count goes to panel 2; without it the count stands in panel 1.
        bool avvisoRicerca = true;
        // A typed code shows the first row that begins with it, compared with its case, and only
        // text that begins no row asks to be inserted (tables whose codes are words).
        bool cercaPerPrefisso = false;
        bool salvaPosizione = true;        // the window's place is written on closing
    };
    AggRecord(const Struttura &struttura, QWidget *parent = nullptr);
    ~AggRecord() override;

    // Load: placement, the table, code entry with blank fields.
    void Carica();
    bool tabellaAperta() const { return m_aperta; }

    // ---- Controls.
    QLabel *Lcod = nullptr;
    QLineEdit *Cod1 = nullptr;
    std::vector<QLineEdit *> Btxt;             // 1..N
    std::vector<QLabel *> Etichette;           // 1..N
    std::array<QPushButton *, 4> Cmdv{};       // USCITA, CONFERMA, ELIMINA, ANNULLA (may be null)
    std::array<QPushButton *, 2> Muoviti{};    // "&+  >", "&-  <" (may be null)
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 3> Pannello{};        // panels 1 and 2

    // ---- Actions of the buttons, as a click runs them.
    void Conferma();
    void Elimina();
    void Annulla();
    void Muovi(int Indice);
    void RicercaCampo();
    // The colour dialog of the colour field (when the code box holds a code and the window allows it).
    void ScegliColoreCampo();

    // The colour field (null without one) and the colour it shows, RGB with red in the low byte.
    QLineEdit *campoColore() const;
    qint32 coloreCampo() const { return m_colore; }

protected:
    // ---- What each window supplies.
    // The window's own preparation at load, before its table is opened.
    virtual void Prepara() {}
    virtual QString NomeTabella() const = 0;
    // The Retry/Cancel box of a table that did not open; returns the answer.
    virtual int ErroreApertura(const dao::Error &e) = 0;
    virtual QString DidascaliaCodice() const = 0;
    virtual QString DidascaliaInserimento() const = 0;
    virtual QString DidascaliaVariazione() const = 0;
    virtual QString MessaggioCodiceVuoto() const = 0;
    // The new-code question; "" inserts at once.
    virtual QString DomandaNuovoCodice() const { return {}; }
    virtual QString DomandaCancellazione() const = 0;
    // Further questions before a deletion; false cancels it.
    virtual bool ConfermaEliminazione() { return true; }
    // What goes with a deleted row, inside the deletion's transaction; a failure undoes both.
    virtual void EliminaCollegati(const QString &Codice) { Q_UNUSED(Codice); }
    // The database that holds the table.
    virtual DatabasePtr Archivio() const;
    // The row's values into the fields (after PulisciScheda and the code).
    virtual void MostraCampi(dao::Recordset &rs) = 0;
    // The fields into the row being added or edited.
    virtual void ScriviCampi(dao::Recordset &rs) = 0;
    virtual void PulisciScheda();
    // glEsito = field number when the field is wrong, else 0.
    virtual void ControllaCampo(int Indice);
    virtual void MostraErrore() {}
    // The lookup window; afterwards the frame puts a chosen glCodiceScelto into the code box.
    virtual void Ricerca() {}
    virtual void DopoRicerca() {}
    // The window's own steps when the insert state starts.
    virtual void InizioInserimento() {}
    // A row just added by the save, before the fields are written.
    virtual void NuovaRiga(dao::Recordset &rs) { Q_UNUSED(rs); }
    // Further rows the save writes in its transaction.
    virtual void ScriviAltreRighe(const QString &codice) { Q_UNUSED(codice); }
    // Whether the colour dialog may open, and the colour a new code starts with.
    virtual bool ColoreDisponibile() const { return true; }
    virtual qint32 ColoreNuovoCodice(const QString &codice) { Q_UNUSED(codice); return 0; }
    // After a row is written by "&CONFERMA", before the code box is entered again.
    virtual void DopoConferma() {}
    // A write "&CONFERMA" could not make, after its transaction was rolled back.
    virtual void ErroreScrittura(const QString &codice, const dao::Error &e);
    // Enter on the last field sends a Tab instead of moving to the first field.
    virtual bool InvioSuUltimoPassaOltre() const { return false; }

    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void DblClick(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

    dao::Recordset *tabella() const { return m_rs.get(); }
    int campoCorrente() const { return m_campoCorrente; }
    // The colour field shows its caption in the colour.
    void MostraColore(qint32 colore);
    // A control of the window's own, in the rows and in tab order right after `dopo`.
    void AggiungiRiga(QWidget *dopo, const QString &etichetta, QWidget *controllo);

private:
    void ApriTabella();
    void MostraRiga();
    void CodiceLasciato();
    void StatoInserimento();
    void TornaACodice();
    int indiceCampo(const QWidget *w) const;
    void mostraMuoviti(bool visibili);
    QString titolo(const char *suffisso) const;
    void dopoAzione();
    void ApriSuCodice();
    QLabel *pannelloConteggio() const;

    Struttura m_struttura;
    RecordsetPtr m_rs;
    bool m_aperta = false;
    int m_campoCorrente = -1;
    bool m_muovi = false;
    qint64 m_conteggio = 0;
    QString m_codice;
    qint32 m_colore = 0;
    bool m_attivata = false;
    QString m_codiceDaAprire;
    QFormLayout *m_righe = nullptr;
};
