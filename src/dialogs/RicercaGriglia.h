#pragma once
// What the search windows over one result grid share: the grid with its fixed captions and the
// column widths kept per window, emptied to one blank row before a search and showing the results
// from its first row; a press on a column header sorting by that column (left button ascending,
// any other descending) and searching again; a row chosen by a double click or by Enter in the
// grid; the toggle button between the criteria and the grid; the exit that only hides the window
// while a card uses it as a lookup (glRicercaDaScheda), so that the next lookup finds criteria,
// results and grid position as they were; the activation that searches again after an editor
// changed the rows (glClientiModificati) and whenever the window is shown again after a search.
//
// A window derives from it, gives the grid's list the fields its rows are read with and the texts
// of a row made of them, creates its criterion fields and buttons (CmdR(0) the exit, CmdR(1) the
// toggle), runs its query into the grid's list in EseguiRicerca and loads the chosen code in
// CaricaScelta.
#include "dialogs/GrigliaTesti.h"
#include "shell/EntryForm.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class QPushButton;
class QTableView;

class RicercaGriglia : public EntryForm {
    Q_OBJECT
public:
    struct Colonna {
        const char *titolo;
        qint32 larghezza;   // twips
        int cifre = 0;      // digits the column must show whole (codes, postcodes)
    };

    ~RicercaGriglia() override;

    // What activation does: the search again when an editor changed the rows or when the window
    // is shown again after a search, then the grid position of the last choice back, with the
    // focus in the grid.
    void Attiva();
    virtual void EseguiRicerca() = 0;
    // A mouse press on the grid header: column and button (1 left, 2 right, 4 middle).
    void IntestazionePremuta(int colonna, int pulsante);
    bool modoGriglia() const { return modoGriglia_; }
    // The sort as the last header press chose it.
    int colonnaOrdine() const { return colonnaOrdine_; }
    bool ordineCrescente() const { return pulsanteOrdine_ == 1; }

    // The export button hands the grid and the window's layout key to the grid exporter
    // installed here.
    using EsportaGrigliaHandler = std::function<void(QTableView *Griglia, const QString &Chiave)>;
    static EsportaGrigliaHandler ImpostaEsportaGriglia(EsportaGrigliaHandler handler);
    void Esporta();

    std::vector<QPushButton *> CmdR;
    QPushButton *cmdExcel = nullptr;
    QTableView *GridRic = nullptr;
    GrigliaTesti *modello = nullptr;

protected:
    // Chiave: the layout key of the grid; Seleziona: the toggle's caption while the criteria have
    // the focus; ColonnaGriglia: the column made current when the grid gets the focus.
    RicercaGriglia(const QString &Chiave, std::vector<Colonna> Colonne, const QString &Seleziona, int ColonnaGriglia,
                   QWidget *parent = nullptr);

    // The grid's list (before RegistraComandi): the fields a row found is read with, and its
    // texts made of them.
    void ImpostaElenco(std::vector<QString> Campi, GrigliaTesti::TestiRiga Testi);

    // Captions and widths of the columns, one blank row, then the widths the user left.
    void IntestaGriglia();
    // The criteria and the grid at the window's load: fields 1 to UltimoCriterio hold a blank; a
    // name that is not blank goes into field 3, a tax code into field 1 when it is all digits (a
    // VAT number), else into field 2; then the grid's header (IntestaGriglia).
    void ImpostaGriglia(int UltimoCriterio, const QString &Nome, const QString &CodiceFiscale);
    // Before a search: the header and one blank row.
    void SvuotaGriglia();
    // After a search has filled the grid's list: the first row current and the toggle shown;
    // without rows the blank row stays and the toggle hides.
    void FineRicerca();
    // A search's rows into the grid: Estrazione selects the keys (rowid) of Tabella's rows found,
    // with Parametri bound; a row's fields are read when it is shown. A query the engine refuses
    // is reported and leaves the grid with its blank row, the window usable. True when it ran.
    bool MostraRisultati(const QString &Tabella, const QString &Estrazione, const QVariantList &Parametri);
    // After criterion field `index` was checked: outside grid mode, a field 1 to UltimoCriterio
    // left with a value other than the one it had on getting the focus searches again.
    void CercaSeCambiato(int index, int UltimoCriterio);
    // The choice of the grid's current row: its position is kept, CaricaScelta gets the number
    // in column 0 (0 when blank), then the window exits.
    void Scegli();
    virtual void CaricaScelta(qint32 Codice) = 0;
    void Uscita();
    // The toggle between the criteria and the grid.
    void CmdRGriglia();
    // The grid from Alto (pixels) down to 20 twips above the bottom, 20 twips narrower than the window.
    void AdattaGriglia(int Alto);
    // The width of the command buttons: the designed one (pixels), or more where a caption the
    // buttons show, the swapped ones included, needs more in this font.
    int LarghezzaPulsanti(int Progetto) const;
    // The command buttons at the top right: "&ESEGUI", the toggle, "&STAMPA" and "&USCITA" side
    // by side, each further button under the last of them, then the export button. Returns their
    // width (pixels).
    int DisponiComandi();
    // Creates the grid and registers it and the buttons with the form (after the criterion
    // fields and buttons exist): the buttons leave the field being left unchecked and unsearched.
    void RegistraComandi();

    void GotFocus(QWidget *control, bool skipped) override;
    // Enter in the grid chooses its row; true when the key was the grid's.
    bool TastoGriglia(int &keyCode);
    // The keys of the criterion fields while the grid is not in use: Home to field 1, Enter as
    // Down (in the last field a Tab, after InvioSuCampo), Up and Down between the fields.
    void KeyDown(int &keyCode, int shift) override;
    virtual void InvioSuCampo(int campo) {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

    bool caricamento_ = false;
    int colonnaOrdine_ = 0;
    int pulsanteOrdine_ = 1;
    bool modoGriglia_ = false;

private:
    QString chiave_;
    std::vector<Colonna> colonne_;
    QString seleziona_;
    int colonnaGriglia_ = 0;
    int rigaSuperiore_ = 0;
    int rigaSalvata_ = 0;
    int colonnaSalvata_ = 0;
    bool cercato_ = false;   // the grid shows the rows of a search
};
