#pragma once
// The causals of the movements (TabCausali): the list, filtered by the beginning of the code or by
// a description range and ordered by any column, from which a causal is picked; and the detail
// panel that adds, changes or deletes one causal with its sign, kind and action.
//
// Caller: glCodiceScelto = the search key ("" for the list), glDescrizioneScelta = "",
// glFormChiamante = itself, then GesCaus::Esegui(owner). Afterwards a non-empty glCodiceScelto is
// the picked causal and glDescrizioneScelta its description; both are "" after "&USCITA". A table
// that cannot be opened shows its Retry/Cancel box and then no window.
#include "shell/EntryForm.h"

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <array>

class ElencoCausali;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

class GesCaus : public EntryForm {
    Q_OBJECT
public:
    explicit GesCaus(QWidget *parent = nullptr);
    ~GesCaus() override;

    // Loads a window and, when its table could be opened, runs it modally.
    static void Esegui(QWidget *owner = nullptr);

    // The load: false when the table could not be opened (the window must not be shown).
    bool Form_Load();

    // ---- Public members, set before the load.
    qint16 plInsCau = 0;   // insert mode: the detail panel on glCodiceScelto / glDescrizioneScelta
    qint16 plCedola = 0;   // with plInsCau: kind "X=PLUS/MINUS" and its first action
    QString plSegno;       // with plInsCau: the sign
    float plPosX = 0, plPosY = 0;

    // ---- List panel.
    QWidget *pctElenco = nullptr;
    QLabel *Lcod = nullptr;
    QLineEdit *CodTab = nullptr;
    QLabel *Ldesc = nullptr;
    QLineEdit *DescTab = nullptr;
    QTableView *TDBGrid1 = nullptr;
    ElencoCausali *dataCaus = nullptr;
    std::array<QPushButton *, 3> cmdRt{};  // CONFERMA, GESTISCI / INSERISCI, USCITA
    QPushButton *cmdExcel = nullptr;

    // ---- Detail panel (Txt[1] description, Txt[2] sign).
    QWidget *pctDati = nullptr;
    QLineEdit *Cod2 = nullptr;
    QComboBox *cmbCaus = nullptr;
    QComboBox *cmbAzione = nullptr;
    QLabel *lbAzione = nullptr;
    std::array<QPushButton *, 3> CmdT{};   // CONFERMA, USCITA, ELIMINA

    // Grid columns.
    enum Colonna : int { ColCodice = 0, ColSegno, ColTipo, ColAzione, ColDescrizione, NumColonne };

    quint8 statoElenco() const { return StatoElenco; }
    bool grigliaAttiva() const { return GrigliaAttiva; }

    // The list's query without its order, and the order (a grid column, 1 ascending).
    void FiltraElenco(const QString &Testo, int Modo);
    void OrdinaElenco();
    void MostraPannello(int Modo);

protected:
    void ControllaCampo(int index) override;
    QString TestoErrore(int codice) const override;
    QString TitoloErrore(int codice) const override;
    std::pair<int, int> GruppoCampi(int index) const override { return {1, 2}; }
    void GotFocus(QWidget *control, bool skipped) override;
    void LostFocus(QWidget *control, bool skipped) override;
    void KeyDown(int &keyCode, int shift) override;
    void Change(QLineEdit *field) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void creaControlli();
    void ImpostaPulsanti();
    void PulsanteElenco(int Indice);
    void PulsanteDati(int Indice);
    void Scegli();
    void IngressoDati();
    // The kind and the action stored for a causal, set without their sign proposals.
    void MostraTipoEAzione(const QString &Tipo, int Azione);
    void TipoScelto();
    void AzioneScelta();
    void TipoLasciato();
    bool Salva(const QString &Codice);
    void Elimina(const QString &Codice);
    // Back to the list after a save: the panel emptied, the list filtered by the code box again.
    void SvuotaDati();
    QLineEdit *filtroVisibile() const;
    void Form_Unload();

    bool InCaricamento = false;
    bool GrigliaAttiva = false;
    quint8 StatoElenco = 0;
    qint32 AltezzaElenco = 0;
    QString SqlElenco;
    QVariantList ParametriElenco;
    int ColonnaOrdine = 0;
    int VersoOrdine = 1;
    bool scaricato_ = false;
};
