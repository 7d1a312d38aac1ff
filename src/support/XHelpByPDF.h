#pragma once
// The assistance request: a picture of the screen (Ctrl+0) or of the active window (Ctrl+1) put
// on the clipboard, printed as one page on the built-in PDF printer and mailed to the maker's
// assistance through the sending window, or opened when no mail server is set.
#include <QString>

// The PDF of the request: the PDF printer's folder, "/", the application title and ".pdf".
inline QString gmFilePdfAssistenza;

// Puts the picture of the whole screen (Finestra 0) or of the active window (1) on the clipboard.
// The window's picture is its own rendering, so windows above it do not show.
void CatturaSchermo(int &Finestra);

// Prints the clipboard's picture to the PDF printer, waits for the file, then mails or opens it
// and tells the user the outcome. Always true.
bool InviaRichiestaAssistenza(int &Finestra);

// Where a picture of W x H twips lands on a page whose drawable area is Larghezza x Altezza twips:
// 300 twips of margin on each side, shrunk to fit (height first, then width) keeping its
// proportions, never enlarged, centred.
struct RiquadroPagina {
    double x, y, larghezza, altezza;
};
RiquadroPagina AdattaAllaPagina(double W, double H, double Larghezza, double Altezza);

// Serves Ctrl+0 / Ctrl+1 of every window with the two procedures above.
void InstallaRichiestaAssistenza();
