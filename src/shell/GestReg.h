#pragma once
// Registry, shell and system helpers.
//
// On this platform the registry is the settings store of platform/IniFile.h (registry.ini): the
// section is the root's name, a backslash and the key path ("HKEY_LOCAL_MACHINE\SOFTWARE\..."),
// the key is the value name. Values are kept as text; a key exists when its section does.
// Programs and documents open through the launcher (argument lists, no shell); the file search
// is the desktop's file manager opened on the folder.
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>

class QWidget;

// Registry roots, as the Windows handle values.
namespace RadiceRegistro {
enum : qint32 {
    ClassesRoot = qint32(0x80000000), CurrentUser = qint32(0x80000001),
    LocalMachine = qint32(0x80000002), Users = qint32(0x80000003),
};
}
// Value types.
namespace TipoValore {
enum : qint32 { Testo = 1, TestoEspandibile = 2, Binario = 3, Numero = 4, ElencoTesti = 7 };
}

// The store section that stands for a key under a root.
QString SezioneRegistro(qint32 Radice, const QString &Chiave);

bool LeggiValoreChiave(qint32 Radice, const QString &Chiave, const QString &NomeValore, QString &Valore);
QString LeggiRegistro(qint32 Radice, const QString &Chiave, const QString &NomeValore);
// False when the key does not exist (nothing is created then), or when the store could not be
// written: that leaves it as it was and is said (SegnalaScritturaImpostazioni).
bool ScriviValoreRegistro(qint32 Radice, const QString &Chiave, const QString &NomeValore,
                          const QVariant &Valore, qint32 Tipo);
// Nothing is held open by the store: records success and lets pending events run.
bool ChiudiChiaveRegistro(qint64 Chiave);

// The per-user settings of a program (application, section, key), as the family's programs read them.
// A write that fails is said as ScriviValoreRegistro's.
void SalvaImpostazione(const QString &Applicazione, const QString &Sezione, const QString &Chiave,
                       const QString &Valore);
QString LeggiImpostazione(const QString &Applicazione, const QString &Sezione, const QString &Chiave,
                          const QString &Predefinito = QString());

// The system-information program: the registry store's entries name it. glEsito = 1 when it cannot
// be found.
void AvviaInfoSistema();
// Name of the system-information program file looked for in a folder.
inline constexpr const char *kFileInfoSistema = "MSINFO32.EXE";

// Shell result codes the helpers report (above 32 is success).
namespace EsitoShell {
enum : int { Risorse = 0, FileNonTrovato = 2, CartellaNonTrovata = 3, FormatoErrato = 11,
             NessunaAssociazione = 31, Riuscito = 42 };
}

// Opens the file (or address) with its program; failures are explained in a box. The parameters
// and folder are shown in the explanation only: a document opener takes no arguments.
int RunFile(QWidget *Frm, const QString &PercorsoFile, const QString &Parametri, const QString &Cartella,
            qint32 Mostra = 1);
// Starts a program with its parameters as one argument, or opens a document or address.
void EseguiProgramma(QString &Programma, const QString &Parametri = QString(), const QString &Cartella = QString(),
                     const QString &Verbo = QString(), const QString &Riservato = QString(), qint32 Mostra = 1);
// Opens the file manager on the folder.
void CercaFileWindows(const QString &Cartella);
// The program that opens the document, or "#..." + line feed + document when none can be told.
QString TrovaEseguibile(const QString &Documento);
QString RacchiudiVirgolette(QString &Percorso);

// The file version words (major, minor, revision, build) of a file. Executables here carry no
// version record: only the running program has one, its application version.
bool LeggiInfoVersione(const QString &PercorsoFile, std::array<quint16, 4> &Info);
QString LeggiVersioneFile(const QString &PercorsoFile);

// The settings folder in capitals of the original is kept in its own case here: Linux paths are
// case-sensitive. Always ends with "/".
QString LeggiCartellaWindows();
QString LeggiUtenteWindows();
QString TagliaAlNullo(const QString &Testo);
QString CartellaSuperiore(const QString &Percorso);
