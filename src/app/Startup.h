#pragma once
// The main window: start-up from the command line and the settings files, the menu and its
// dispatch to the function windows (children inside its area), and the hand-over to the program
// end. One instance for the run.
//
// Menu windows are installed per entry number with a factory that creates (loads) the window; a
// window whose load leaves glEsito other than 0 is unloaded again. An entry without a factory
// opens nothing.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

class Startup : public QMainWindow {
    Q_OBJECT
public:
    explicit Startup(QWidget *parent = nullptr);
    ~Startup() override;
    static Startup *istanza();

    // ---- What other layers install.
    // Creates and loads the window of a menu entry (0..7). The window sets glEsito in its load,
    // carries its own name as object name and shows itself only when told to.
    using FabbricaFinestra = std::function<QWidget *()>;
    static void RegistraFinestra(int indice, FabbricaFinestra crea);
    static void CancellaFinestre();
    // The client cards of the stand-alone menu "&Anagrafiche": entry 0 the first version, 1 the
    // second; each opens its card on no client.
    using ApriScheda = std::function<void(QWidget *principale)>;
    static void RegistraScheda(int indice, ApriScheda apri);
    // The tables of the stand-alone menu "A&rchivi", each opened over the main window: 0 the
    // movements (empty, for new ones), 1 the intervention catalogue, 2 the movement causals,
    // 3 the phone kinds, 4 the link kinds.
    using ApriFinestraArchivi = std::function<void(QWidget *principale)>;
    static void RegistraArchivio(int indice, ApriFinestraArchivi apri);

    struct Servizi {
        std::function<void()> verificaPDFCreator;     // finds the PDF printer and its auto-save settings
        std::function<bool()> apriMotoreStampa;        // false when the print engine cannot be opened
        std::function<void()> chiudiMotoreStampa;
        std::function<void()> precaricaListaCli;       // loads the client pick list without showing it
        std::function<void()> paginaProva;             // the graphic test page on the PDF printer
        std::function<void()> informazioni;            // the about window, modal; InfNyral when unset
        std::function<void()> nuovaVersione;           // the update check asked for; Aggiorna when unset
    };
    static void ImpostaServizi(Servizi servizi);
    static const Servizi &servizi();

    // ---- The classic handlers. Initialize and Load return false when the program ended.
    bool MDIForm_Initialize(const QString &rigaComando);
    bool MDIForm_Load();
    void MDIForm_Activate();
    void Mu_GesDis_Click(int Index);
    void MDIForm_Resize();
    void Mu_end_Click();
    void Mu_newexe_Click();
    void Mu_nuovaVersione_Click();
    void Mu_Anagrafiche_Click(int Index);
    void Mu_Archivi_Click(int Index);

    // The window loaded for a menu entry, if any.
    QWidget *finestra(int indice) const;
    int modoAvvio() const { return ModoAvvio; }
    qint32 posXAvvio() const { return PosXAvvio; }
    qint32 posYAvvio() const { return PosYAvvio; }

    QWidget *Picture1 = nullptr;
    QLabel *aspetta = nullptr;
    QMdiArea *mdiArea = nullptr;
    QAction *Mu_end = nullptr;
    QMenu *Mu_Distinte = nullptr;
    std::vector<QAction *> Mu_GesDis;
    QAction *Mu_newexe = nullptr;
    QAction *Mu_nuovaVersione = nullptr;
    QMenu *Mu_Anagrafiche = nullptr;
    std::vector<QAction *> Mu_Schede;
    QMenu *Mu_Archivi = nullptr;
    std::vector<QAction *> Mu_Tabelle;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void LeggiParametriAvvio();
    void DimensionaFiglio(QWidget *Frm);
    QWidget *CaricaFinestra(int indice);
    void MostraFiglio(int indice, QWidget *w);
    void AccogliFiglio(QWidget *w);
    void AttivazioneDifferita();
    void FuocoNelSuoFiglio();
    void ImponiMinimoPrincipale();
    void TieniNelloSchermo();
    void FiglioNellArea(QMdiSubWindow *sub);
    void TitoloDelFiglio(QMdiSubWindow *sub);
    static QString TitoloTabella(int indice);

    QString ParametriAvvio;
    QString TitoloPrincipale;
    int ModoAvvio = 9;
    qint32 PosXAvvio = 0;
    qint32 PosYAvvio = 0;
    bool MostraDiagnostica = false;
    bool IniMancante = false;
    bool PrimaAttivazione = false;
    qint32 LarghezzaPrincipale = 0;
    qint32 AltezzaPrincipale = 0;
    std::map<int, QPointer<QWidget>> finestre_;
};

// The orderly end of the program (installed as ChiudiProgramma by the main window).
void ChiusuraProgramma();

// The menu windows of the program, each wired with one RegistraFinestra line.
void InstallaFinestreMenu();
// The entries of "A&rchivi" (part of InstallaFinestreMenu).
void InstallaMenuArchivi();

// The whole start: menu windows, main window, Initialize, Load, shown and activated. Null when the
// program ended during the start.
Startup *AvviaProgramma(const QString &rigaComando);

// The command line as one text (the arguments after the program, joined by blanks).
QString RigaComando(const QStringList &argomenti);
