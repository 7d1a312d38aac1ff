#pragma once
// The catalogue sheet of a product: the Catalogo row of a code as a sheet of name and value
// lines, one per field of the table whatever fields it has (field 0, Codice, is the key), every
// value editable in place with the filter of its field type. "&CONFERMA" writes the sheet back
// (creating the row when the code has none); a value that is a web address (http or https) opens
// in the browser on a double click.
#include "platform/FormBase.h"

#include <QString>
#include <array>
#include <vector>

#include "dao/DaoFwd.h"

class CasellaLimitata;
class QPushButton;
class QTableWidget;

class GesCatalogo : public FormBase {
    Q_OBJECT
public:
    explicit GesCatalogo(QWidget *parent = nullptr);
    ~GesCatalogo() override;

    QString plCodice;
    QString plSuff;

    // Loads a window on the code, runs it modally and gives it up.
    static void Esegui(QWidget *owner, const QString &codice, const QString &suffisso);

    // False when the table could not be opened (the sheet is then not shown).
    bool Carica();
    static QString LeggiDescrizioneProdotto(const QString &codice);

    void ModificaCella();
    // Enter, Up or Down in the edit box: the box's text goes into the sheet.
    void PrendiValore();
    void ApriIndirizzo();
    // Writes the sheet; false (the window stays open) when a line could not be stored.
    bool Conferma();

    QTableWidget *MSFlexGrid1 = nullptr;
    CasellaLimitata *Text1 = nullptr;
    std::array<QPushButton *, 2> Command1{};

protected:
    void KeyPress(QWidget *control, int &keyAscii) override;
    void KeyDown(int &keyCode, int shift) override;
    void Click(QAbstractButton *button) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    RecordsetPtr m_rs;
    int m_numeroCampi = 0;
    int m_riga = 0;
    std::vector<int> m_tipi;
    std::vector<int> m_dimensioni;
    bool m_caricata = false;
};
