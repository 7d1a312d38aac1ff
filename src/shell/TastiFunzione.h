#pragma once
// The keys every window serves before its own: F2 presses the window's "&USCITA", Ctrl+Alt+F2
// ends the program, Ctrl+F opens the file manager on the drive root, Ctrl+Shift+C and
// Ctrl+Shift+S start the companion programs, Ctrl+F8 marks the caption with the window's name,
// Ctrl+0 / Ctrl+1 send an assistance request with a picture of the screen or of the window.
#include <QString>
#include <functional>

class QWidget;

// KeyCode is the virtual-key code (never changed), Shift the 1/2/4 mask.
void GestisciTastiFunzione(int &KeyCode, int Shift, QWidget *Frm);

// Makes every window's key handling call GestisciTastiFunzione first.
void InstallaTastiFunzione();

// What the support services supply: the picture of the screen (0) or of the active window (1)
// put on the clipboard, and the request that sends it (false when it did not reach its end).
// F1's active-company window comes from the products layer. Missing ones are skipped.
struct ServiziTasti {
    std::function<void(int finestra)> catturaSchermo;
    std::function<bool(int finestra)> inviaRichiestaAssistenza;
    std::function<void(QWidget *Frm)> apriSocietaAttiva;
};
void ImpostaServiziTasti(ServiziTasti servizi);
const ServiziTasti &ServiziTastiInstallati();

// The PDF printer found at start-up: its device, auto-save file name and folder ("" when missing).
// Without all three the assistance request falls back to a new mail message.
inline QString gmStampantePdf;
inline QString gmPdfNomeFile;
inline QString gmPdfCartella;

// The maker's assistance address of the fallback mail message.
inline constexpr const char *kIndirizzoAssistenza = "assistenza@nyral.it";
