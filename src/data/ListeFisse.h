#pragma once
// Fixed code lists of the combo and list boxes, the macro-category list, the good/bad classes of
// products (TabBuoCat), the per-client totals (TotaliVari) and the launcher of the programs named
// in [APPLICATIVI].
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <vector>

// "" then "01MONETARIO", "02OBBLIGAZIONARIO", ...
inline std::vector<QString> gmMacroCategorie;

// Shows the about window modally; installed by the support layer at start-up.
inline std::function<void()> gmMostraInfNyral;

void CaricaComboSesso(QComboBox *Combo);

// The four item lists of the client registry: documents, nations, sex or kind, benefit codes.
QStringList ListaAnagrafica(int quale);
double PixelDaTwips(const QWidget *w, double twips);

// Hides the four controls, then sizes (twips) and fills each; they stay hidden.
template <class Lista>
void CaricaCombiAnagrafica(Lista *Documenti, Lista *Nazioni, Lista *Sesso, Lista *Agevolazioni)
{
    Lista *liste[] = {Documenti, Nazioni, Sesso, Agevolazioni};
    const int misure[][2] = {{1860, 3000}, {3420, 2600}, {1410, 2200}, {1000, 800}};
    for (Lista *l : liste)
        l->hide();
    for (int i = 0; i < 4; ++i) {
        liste[i]->resize(int(PixelDaTwips(liste[i], misure[i][1])), int(PixelDaTwips(liste[i], misure[i][0])));
        liste[i]->clear();
        liste[i]->addItems(ListaAnagrafica(i));
    }
}

// The text of an operation code: its first character is the sign; "" for an unknown code.
QString DescrizioneOperazione(quint8 Codice);
// The operations of the group of ten from Codice (advanced by 10). Segno: the group's sign when
// it has one item with a sign, else "!".
void CaricaComboOperazioni(QComboBox *Combo, quint8 &Codice, QString &Segno);
void CaricaComboTipoMovimento(QComboBox *Combo);

// Fills gmMacroCategorie from [MACROCAT] ELENCO and the macro categories of the products;
// returns the count.
int CaricaMacroCategorie();

void CaricaComboBuoniCattivi(QComboBox *Combo);
// Adds the ten default classes to a TabBuoCat of fewer than 11 rows (existing codes are kept).
void InizializzaTabBuoCat();

// Modo "R" reads the latest totals at or before Data (zeros when none), "U" writes, "D" deletes.
void GestisciTotaliVari(qint32 &Cliente, const QString &Modo, qint32 &Data, double &Monetario,
                        double &TotaleAScadere, double &Totale1, double &Totale2);

// Opens Documento with the program named by Programma ("Excel", "EDITOR", "SCHEDE", "EXPLORER"
// are keys of [APPLICATIVI]; anything else is the program itself). Without such a program, a
// document with an extension opens with the desktop's default program.
void LanciaApplicativo(QString &Programma, QString &Documento, QString &Opzioni);
