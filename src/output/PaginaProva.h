#pragma once
// The main window's graphic test page: lines of growing width and boxes on the PDF printer, saved
// as "TestGrafica.pdf" and opened.
void PaginaProva();
