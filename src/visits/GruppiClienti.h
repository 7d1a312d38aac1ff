#pragma once
// The two windows that put clients into numbered groups for the current client (glCliente): the
// visit pairing and the client teams. Both show the current client, the group number (its own
// group, or the number a new group will get), every client in a combo and the members in a list,
// in a fixed-pitch font so that the columns line up; they add the chosen client to the group and
// remove members, each change in one transaction. Every line carries its client code as item
// data (Qt::UserRole), so that no code is read back from the text.
#include "dao/DaoFwd.h"
#include "data/ArchivioAperto.h"
#include "platform/FormBase.h"
#include "platform/Modal.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class GruppiClienti : public FormBase {
    Q_OBJECT
public:
    // What tells the two windows apart.
    struct Testi {
        QString titolo;          // window caption
        QString aggiungi;        // caption of CmdI(1) while the combo has the focus
        QString membri;          // label over the members list
        qint32 altezzaMinima;    // twips
        bool indirizzoPrima;     // the combo shows the address before the locality
        bool tildeVuota;         // a "~" text shows as blanks too
    };
    GruppiClienti(const Testi &testi, QWidget *parent = nullptr);
    ~GruppiClienti() override;

    // The load; false when the group table could not be opened (the window then stays empty).
    bool Form_Load();

    // ---- Controls, named as the window's users know them.
    std::array<QLabel *, 3> LbTitolo{};      // client code, client name, group number
    std::array<QPushButton *, 2> CmdI{};     // USCITA; add or "&DISABBINA"
    std::array<QLabel *, 2> Label1{};        // over the members list, over the combo
    QComboBox *Combo1 = nullptr;
    QListWidget *List1 = nullptr;

    // ---- Actions as the user starts them.
    // Adds the client of the combo's current line to the group.
    void Aggiungi();
    // Removes the member of the list's current line, after the question.
    void Rimuovi();

    qint32 numeroGruppo() const { return NumeroGruppo; }

protected:
public:
    // Loads a window of the kind on glCliente and runs it modally.
    template <class Finestra>
    static void EseguiGruppi(QWidget *owner)
    {
        Finestra finestra(owner ? owner->window() : nullptr);
        finestra.Form_Load();
        EseguiModale(&finestra, owner);
    }
    // A whole-number column of the current row (0 when null).
    static qint32 Intero(dao::Recordset &rs, const char *campo);

protected:
    // ---- What each window supplies.
    // Opens its group table (with its retry box); false when the user gave up.
    virtual bool ApriTabella() = 0;
    virtual void ChiudiTabella() = 0;
    // The group number at load: the current client's group, else the next free number.
    virtual qint32 CalcolaNumeroGruppo() = 0;
    // The query of every client: CliCodice, CliRagsoc, CliIndirizzo, CliLocalita in its order.
    virtual QString SqlClienti() const = 0;
    // The members of the group in list order: code and group of each.
    struct Membro {
        qint32 cliente;
        qint32 gruppo;
    };
    virtual std::vector<Membro> LeggiMembri() = 0;
    // Asks before taking a client from another group; false when the user declines.
    virtual bool ConfermaAggiunta(qint32 Cliente) = 0;
    // The addition and the removal proper, inside the transaction; a database failure reaches
    // the caller. RimuoviCliente answers whether it removed anything.
    virtual void AggiungiCliente(qint32 Cliente) = 0;
    virtual bool RimuoviCliente(qint32 Cliente) = 0;
    // After a committed change.
    virtual void DopoAggiunta() {}
    virtual void DopoRimozione(qint32 Cliente) {}
    // The members list came out empty.
    virtual void ListaVuota() {}

    void CaricaClienti();
    void CaricaMembri();
    // Lets go of the tables; the derived window's destructor calls it while ChiudiTabella exists.
    void Form_Unload();
    // A text column cut or padded to its width (Null, and "~" when asked, as blanks); a code
    // column right-aligned to six.
    QString Colonna(const QVariant &Testo, int Larghezza) const;
    void AccodaColonna(QString &Riga, const QVariant &Testo, int Larghezza) const;
    static QString ColonnaNumero(qint64 Numero);
    // A member's line from the open Clienti table.
    QString RigaMembro(qint32 Cliente, qint32 Gruppo) const;

    void GotFocus(QWidget *control, bool skipped) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    qint32 CodiceCorrente = 0;
    qint32 NumeroGruppo = 0;

private:
    class Righe;
    void creaControlli();

    Testi m_testi;
    Righe *m_righe = nullptr;
    // The group table, and Clienti when no client card held it open at the load: each let go on
    // its own at the unload, whatever the other's closing does.
    std::optional<ArchivioAperto> m_tabella;
    std::optional<ArchivioAperto> m_clienti;
};
