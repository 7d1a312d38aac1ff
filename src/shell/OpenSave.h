#pragma once
// The common dialogs: open file, save file, printer (OpenSave) and the colour dialog behind one
// seam that tests replace. A file dialog gets the Windows-style request the callers build (filter
// pairs joined by "|", flags, a 255-character file buffer) and hands the buffer back.
//
// The program's printer: its device name and the installed printers come from the output layer,
// which installs them (ImpostaAccessoStampanti); until it does, the name chosen last is kept here.
// The page settings of the last print dialog are kept here (Printer()).
#include "platform/ModuloStampa.h"  // ImpostazioniStampante

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QWidget;

// Flags of the file dialogs.
inline constexpr int kOfnHideReadOnly = 4;
inline constexpr int kOfnOverwritePrompt = 2;
inline constexpr int kOfnPathMustExist = 2048;
inline constexpr int kOfnFileMustExist = 4096;
inline constexpr int kOfnPredefiniti = kOfnHideReadOnly | kOfnPathMustExist | kOfnFileMustExist;  // 6148
inline constexpr int kLunghezzaBuffer = 255;

struct RichiestaFile {
    QWidget *owner = nullptr;
    int flags = 0;
    QString title;
    QString defaultExt;
    QString initDir;
    QString filter;     // description and pattern pairs, each ended by a character 0, then one more
    int filterIndex = 0;
    QString buffer;     // the initial name followed by characters 0, kLunghezzaBuffer in all
};

struct EsitoColore {
    bool ok = false;
    quint32 rgb = 0;                  // red in the low byte
    std::array<quint8, 64> personali{};
};

class DialoghiComuni {
public:
    virtual ~DialoghiComuni() = default;
    // The result as the dialog returns it (1 chosen, 0 cancelled or failed); the chosen path is
    // written into the buffer, ended by characters 0. Filter index: the one chosen.
    virtual int apriFile(RichiestaFile &r) = 0;
    virtual int salvaFile(RichiestaFile &r) = 0;
    // Shows the printer dialog over the settings given; 0 when cancelled, else the choice in them.
    virtual int stampante(QWidget *owner, int flags, ImpostazioniStampante &impostazioni) = 0;
    virtual EsitoColore colore(QWidget *owner, const std::array<quint8, 64> &personali) = 0;
};

// The dialogs in use; tests install their own (nullptr restores Qt's) and get the previous back.
DialoghiComuni &Dialoghi();
std::shared_ptr<DialoghiComuni> ImpostaDialoghi(std::shared_ptr<DialoghiComuni> dialoghi);

struct AccessoStampanti {
    std::function<QString()> corrente;               // device name of the program's printer
    std::function<QStringList()> installate;         // device names of the installed printers
    std::function<void(const QString &)> attiva;     // makes the named one the program's printer
};
void ImpostaAccessoStampanti(AccessoStampanti accesso);
// The program's printer: device name as the output layer reports it, page settings kept here.
ImpostazioniStampante &Printer();
QString DeviceStampanteCorrente();

class OpenSave {
public:
    void Filter(const QString &v) { m_filter = v; }
    void Flag(int v) { m_flags = v; }
    int Flag() const { return m_flags; }
    void DialogTitle(const QString &v) { m_title = v; }
    void hOwner(QWidget *v) { m_owner = v; }
    void DefaultExt(const QString &v) { m_defaultExt = v; }
    void InitDir(const QString &v) { m_initDir = v; }
    void FilterIndex(int v) { m_filterIndex = v; }
    int FilterIndex() const { return m_filterIndex; }
    void FileName(const QString &v) { m_initialName = v; }
    QString FileName() const { return m_path; }
    QString FileTitle() const;
    bool CancelErr() const { return m_result != 1; }

    void ShowOpen();
    void ShowSave();
    void ShowPrinter(QWidget *&Frm, int &Flag);

private:
    RichiestaFile prepara();

    QString m_filter;
    int m_flags = 0;
    QString m_title = QStringLiteral("Gestione FILES");
    QWidget *m_owner = nullptr;
    QString m_defaultExt;
    QString m_initDir;
    int m_filterIndex = 0;
    QString m_initialName = QStringLiteral("*.*");
    QString m_path;
    int m_result = 0;
};
