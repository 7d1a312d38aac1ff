#pragma once
// The pick-list of a two-column code table (a code and a description): the user types the
// beginning of the code or of the description, the list follows every keystroke, and the chosen
// code goes back in glCodiceScelto (or the typed description in glDescrizioneScelta). One window
// serves three kinds, set through plTipo: product groups ("GRUP", the table named by glNomeTabella:
// TabGruppi or TabGruppi2), the intervention catalogue of the visits database ("AZIO", TabAzioni)
// and appointment states ("STAP", tabStatiApp).
//
// A typed "*" stands for any characters and "?" for one; every other character matches itself.
// Past 300 rows the user is asked once whether to read them all.
#include "platform/FormBase.h"

#include <QString>
#include <array>

#include "dao/DaoFwd.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class GesTabX : public FormBase {
    Q_OBJECT
public:
    explicit GesTabX(QWidget *parent = nullptr);
    ~GesTabX() override;

    // Stored trimmed and in capitals.
    void setPlTipo(const QString &tipo);
    QString plTipo() const { return m_tipo; }
    QString plQualeGruppo;

    // Load: widths, caption, the start box from glCodiceScelto / glDescrizioneScelta.
    virtual void Carica();

    QLabel *Lcod = nullptr;
    QLineEdit *CodTab = nullptr;
    QLabel *Ldesc = nullptr;
    QLineEdit *DescTab = nullptr;
    QListWidget *Lista = nullptr;
    std::array<QPushButton *, 3> cmdRt{};

protected:
    // What one kind of table reads: its columns and database; "" names when nothing is listed.
    struct Sorgente {
        QString codice;
        QString descrizione;
        DatabasePtr db;
    };
    virtual Sorgente sorgente() const;
    // The text searched for in a box.
    virtual QString testoRicerca(const QLineEdit *casella) const;
    // A line chosen with a double click or Enter.
    virtual void PrendiRiga();
    // A button: the result it hands back.
    virtual void RisultatoPulsante(int indice);

    void CaricaLista(QLineEdit *casella);
    void ImpostaPulsanti();
    QLineEdit *casellaVisibile() const;
    // Every load: the flags, the long-list answer and the buttons as a new search starts them.
    void StatoIniziale();
    QString rigaScelta() const;

    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

    bool m_caricamento = false;
    bool m_flagLista = false;
    bool m_flagPulsante = false;
    bool m_salvaPosizione = true;

private:
    void LeggiLarghezzeCampi();
    void Pulsante(int indice);

    QString m_tipo;
};
