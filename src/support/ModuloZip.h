#pragma once
// Compressing a folder into a zip file with an outside zip program, started without waiting.
// The program and its command form come from the settings, [ZIP] PROGRAMMA (an absolute path;
// default Debian's 7z) and TIPO (0, the default: "7z a -tzip"; any other value the WinZip-style
// command line form). The program is never looked up in the current folder or the PATH.
#include "platform/Launcher.h"

#include <QString>
#include <memory>

inline QString gmProgrammaZip;
inline qint16 gmTipoZip = 0;
inline qint32 gmAzioneZip = 0;        // WinZip form: 2 freshen, 3 update, 4 move, else add
inline qint32 gmCompressioneZip = 0;  // WinZip form: 1 maximum, 3 fast, 4 super fast, 5 none, else normal
inline qint32 gmNascostiZip = 0;      // WinZip form: 1 takes hidden and system files
inline qint32 gmPercorsiZip = 0;      // WinZip form: 2 stores paths, else recurses into subfolders
inline QString gmPasswordZip;         // WinZip form: "1" asks for a password
// The zip program started last: the zip is finished when it has ended with exit code 0.
inline std::shared_ptr<ProcessoAvviato> gmProcessoZip;

inline constexpr const char *kProgrammaZipPredefinito = "/usr/bin/7z";

// A failure to start the zip program, with its run-time error number and description.
struct ErroreZip {
    int numero;
    QString descrizione;
};

// Reads the zip program and its command form from the settings.
void LeggiProgrammaZip();
// Starts the compression of Cartella (which gets a final "/") into FileZip, deleting an older
// FileZip first. "" when the program was started, else the error text; throws ErroreZip when the
// program cannot be started.
QString ZippaCartella(QString &Cartella, QString &FileZip);
void LanciaZip(const QString &Cartella, const QString &FileZip);
QString OpzioniWinZip();
// Tipo 1: the folder exists (Elemento gets a final "/"); 2: the file exists; any other: false.
bool EsisteElemento(QString &Elemento, qint32 Tipo);
