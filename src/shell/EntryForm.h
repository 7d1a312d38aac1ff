#pragma once
// The entry windows' field framework: the field array `Txt`, an input type per field, Enter and
// the arrows moving between fields, a full field moving on, F4 and double click opening the
// lookup of a field in the lookup colour, and the check made on leaving a field, whose failure
// shows one numbered message and puts the focus back.
//
// A window derives from EntryForm, creates its fields into Txt (index 0 may stay null), registers
// its other controls, calls attachFields() once, and supplies its field checks, messages,
// lookups and after-check actions through the virtual functions below.
#include "platform/FormBase.h"

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

class QLineEdit;

class EntryForm : public FormBase {
    Q_OBJECT
public:
    explicit EntryForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Input types of the fields.
    enum : quint8 { TipoTesto = 0, TipoCifre = 1, TipoDecimale = 2 };

    std::vector<QLineEdit *> Txt;

    // F4 and double click: the lookup of the current field, when it is shown in the lookup colour.
    void RicercaCampo();

    // A check's own focus move, to field `campo` (0 leaves the current field number alone) or to
    // the control `dopo`. Qt has already moved the focus on to the next control: that field is
    // passed over, its lost focus checks nothing.
    void SpostaFuoco(int campo, QWidget *dopo = nullptr);

    // A window whose looked-up field is checked when it is left even where the lookup moved the
    // focus on itself (without this such a field is passed over; one the lookup left the focus in
    // is checked when left, as a typed one, either way).
    void ControllaDopoRicerca(bool si) { controllaDopoRicerca_ = si; }

    // What field `campo` does when it gets the focus normally (current field, no outcome, its
    // default, its text selected), run without moving the focus: a check handing the entry on.
    void IngressoCampo(int campo);

    // The clearing of a card: no outcome, no skip, field 1 current, fields 1 to `ultimo` a blank,
    // written under the busy flag.
    void PulisciCampi(int ultimo);

    // The window writes a field: under the busy flag, so that a full field does not move on.
    void ScriviCampo(int index, const QString &testo);

    // The background colour of a field as the settings store colours (red in the low byte).
    static void ImpostaColoreSfondo(QLineEdit *campo, qint32 colore);
    static qint32 ColoreSfondo(const QLineEdit *campo);

protected:
    // Registers every field of Txt (from 1) with the form, sizes the input-type table and calls
    // ImpostaTipiCampo. Call once, after the fields exist.
    void attachFields();

    // ---- What each window supplies.
    // Fills tipiCampo (all TipoTesto until then).
    virtual void ImpostaTipiCampo() {}
    // Checks field `index`: glEsito = index when it is wrong, 0 when right. May correct or fill
    // fields, show boxes, or move the focus itself (then setting the skip flag first).
    virtual void ControllaCampo(int index);
    // Text of the message for an error code ("" keeps glMessaggio as it is).
    virtual QString TestoErrore(int codice) const { return {}; }
    // Title of that message.
    virtual QString TitoloErrore(int codice) const;
    // The field that gets the focus back after the message for `codice` (a whole-date error goes
    // back to the day field).
    virtual int CampoDiRitorno(int codice) const { return codice; }
    // The box for glEsito; afterwards glEsito holds the field that gets the focus back.
    virtual void MostraErrore();
    // The lookup proper of field `index`, run between the framework's steps: show the lookup and
    // write a choice back into the field(s).
    virtual void Ricerca(int index) {}
    // The fields that may have a lookup at all (a window whose field 0 is a field widens it).
    virtual bool CampoConRicerca(int index) const { return index >= 1 && index <= ultimoCampo(); }
    // Actions after field `index` was left with a right value.
    virtual void DopoControllo(int index) {}
    // The window's defaults for a field that gets the focus normally, before it is selected.
    virtual void PredefinitoCampo(int index) {}
    // The range of fields that Up and Down run over for field `index` (a window with two groups
    // keeps one range per group).
    virtual std::pair<int, int> GruppoCampi(int index) const { return {1, ultimoCampo()}; }
    // Up and Down: change campoCorrente to the previous / next enabled field of its group.
    virtual void CampoPrecedente();
    virtual void CampoSuccessivo();

    // The add or confirm button: checks `campi` in order with the final-check flag set; at the
    // first failure shows its message, puts the focus back and returns false.
    bool ControllaCampi(std::initializer_list<int> campi);

    // The field number of a control, 0 when it is no field.
    int indiceCampo(const QWidget *control) const;
    int ultimoCampo() const { return int(Txt.size()) - 1; }

    // ---- Window state.
    std::vector<quint8> tipiCampo;
    int campoCorrente = 0;      // 0: no entry field has the focus
    int ultimoTasto = 0;        // virtual-key code of the last key-down, Enter recorded as Down
    bool occupato = false;      // the window is writing its own fields: a full field does not move on
    bool controlloFinale = false; // the add/confirm button is checking: empty required fields fail
    QString dataTesto;          // day/month/year of the card, for windows with date fields

    // ---- The framework's handlers; a window overriding one calls it for what it does not handle.
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void DblClick(QLineEdit *field) override;

private:
    void tornaAlCampo(int index);
    void passoCampo(bool avanti);

    QWidget *nonControllare_ = nullptr;  // the field passed over by SpostaFuoco
    bool controllaDopoRicerca_ = false;
};
