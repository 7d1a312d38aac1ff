#pragma once
// The maker's update program is started only when a manifest signed with the maker's key names
// it: its name, the version it brings, its size and its SHA-256. The key is built into the program
// (never read from the settings), so a download that was altered, one signed by anyone else, or a
// manifest made for another file is refused; the version lets the caller refuse an older program
// that the maker once signed.
//
// The manifest is UTF-8 text, one "KEY=value" a line:
//   NOME=NyralSWAgg.exe
//   VERSIONE=16.0.0
//   DIMENSIONE=123456
//   SHA256=<64 hexadecimal digits>
// and its signature is the raw 64-byte Ed25519 signature of the manifest's exact bytes.
#include <QByteArray>
#include <QString>
#include <optional>

struct ManifestoAggiornamento {
    QString nome;
    QString versione;       // as written, "16.0.0"
    qint32 numeroVersione;  // major * 10000 + minor * 100 + revision
    qint64 dimensione;
    QByteArray sha256;      // raw, 32 bytes
};

// The manifest when Firma signs the whole of Manifesto with the maker's key and File is the file it
// describes (its name, size and SHA-256); std::nullopt for anything else, a missing or unreadable
// file included.
std::optional<ManifestoAggiornamento> VerificaAggiornamento(const QString &File, const QString &Manifesto,
                                                            const QString &Firma);

// The public key (PEM) that manifests are checked with: the maker's, built into the program.
QByteArray ChiaveAggiornamenti();
// Puts another key in its place (a test's own); an empty one gives the maker's back. Returns the
// key in use before.
QByteArray ImpostaChiaveAggiornamenti(const QByteArray &Pem);
