#pragma once
// The update check ("NUOVA VERSIONE"): reads the maker's versions page, compares the running
// program's version with it, lists the family programs that have a newer published date than the
// installed one, and shows one of three panels: error, up to date, new version. From the last the
// user opens the program's page on the site, downloads a listed program with the browser, starts
// the maker's update program (after its signature is verified; the program then ends), or asks to
// be reminded after some days.
//
//   Aggiorna w(owner);
//   w.AgInforma = 1;          // 0: the automatic check, with the reminder
//   w.Form_Load();            // the whole check; outcome in gmEsitoAggiornamento
//   if (gmEsitoAggiornamento != -2) EseguiModale(&w);
//
// Settings, section [AGGIORNA] of the local settings file: the program key (the day from which
// the automatic check runs again), NYRAL and AGGIORNAMENTI (page path and site folder of a second
// reading) and SITO (the maker's host, default "www.nyral.it"). The key that the update program's
// manifest must be signed with is built into the program (support/FirmaAggiornamento.h).
#include <QDialog>
#include <QString>
#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

class Aggiorna : public QDialog {
    Q_OBJECT
public:
    explicit Aggiorna(QWidget *parent = nullptr);

    qint16 AgInforma = 0;
    // The running program's folder, where the update program is kept and "$X\" points.
    QString cartellaProgramma;

    void Form_Load();
    // 1 the page was read and is the versions page, 0 read but not it, 9 the request failed.
    qint16 LeggiPaginaVersioni();
    void RipristinaColoriEtichette();
    void cmdAggiorna_Click(int Index);
    void cmbNum_Click();
    void cmdRicorda_Click();
    void cmdOK_Click(int Index);
    void lbAgg_DblClick(int Index);
    void lbAgg_MouseMove(int Index);

    std::vector<QLabel *> lbDescr;      // 0, 1
    std::vector<QLabel *> lbVersion;    // 0 in use, 1 published
    QLabel *lbExe = nullptr;
    std::vector<QWidget *> Picture1;    // 0 new version, 1 up to date, 2 error, 3 list
    std::vector<QLabel *> lbMess;       // 0..4
    QLabel *lbMessErr = nullptr;
    std::vector<QPushButton *> cmdOK;   // 0..2
    std::vector<QPushButton *> cmdAggiorna; // 0 "&VAI AL SITO", 1 "&AGGIORNA"
    QLabel *Label1 = nullptr;
    std::vector<QLabel *> lbAgg;        // 0 the template, 1..10 the list
    QWidget *pctRicorda = nullptr;
    std::vector<QLabel *> lbRemember;   // 2
    QComboBox *cmbNum = nullptr;
    QPushButton *cmdRicorda = nullptr;

    // State of the check.
    QString chiaveProgramma;
    qint32 versioneInUso = 0;
    QString testoVersione;
    QString cartellaSito;
    QString percorsoPagina;
    QString indirizzoPagina;
    QString testoPagina;
    QString testoErrore;
    qint32 versionePagina = 0;
    QString percorsoProprio;
    int numeroElenco = 0;
    std::array<QString, 11> indirizziElenco;
    int giorniRicordo = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PannelloErrore(bool connessione);
    void SecondaLettura();
    void VocePropria();
    void ProgrammaAssente();
    void NuovaVersione();
    void ImpostaAltezza(qint32 altezza);
    QString Sito() const;
    QString FileAggiornamento() const;
    void AggiornamentoNonRiuscito(const QString &indirizzo);
};
