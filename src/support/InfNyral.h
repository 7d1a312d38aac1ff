#pragma once
// The about window: who made the program and how to reach the maker, a legal notice, and a
// button that starts the system-information program (looking for it in a folder tree when the
// settings store does not name it). Shown modally; nothing is read back.
#include <QDialog>
#include <QString>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

class InfNyral : public QDialog {
    Q_OBJECT
public:
    explicit InfNyral(QWidget *parent = nullptr);

    // Where the search for the system-information program starts (the original's program-files
    // folder).
    QString cartellaRicerca = QStringLiteral("/opt/");

    QLabel *Picture1 = nullptr;
    std::vector<QLabel *> Lb_adp;
    QFrame *Line1 = nullptr;
    QLabel *lbIndirizzo = nullptr;
    QLabel *Lb_dati = nullptr;
    std::vector<QLabel *> Label3;
    QLabel *lbSito = nullptr;
    QLabel *lbMail = nullptr;
    QLabel *Lb_cr = nullptr;
    QFrame *Frame1 = nullptr;
    QPushButton *cmdInfoSys = nullptr;
    QPushButton *Command1 = nullptr;

    // The pointer at x, y (pixels, the label's own coordinates) over a link label.
    void MouseSuLink(QLabel *link, int x, int y);
    void RipristinaLink();
    void ClickLink(QLabel *link);
    void cmdInfoSys_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CercaCartella(const QString &cartella);
    static void Evidenzia(QLabel *link, bool acceso);

    QString trovato_;
};

// Lets the filler of the good/bad-payer list show this window when its table is missing.
void InstallaInformazioni();
