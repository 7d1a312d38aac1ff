#pragma once
// The maker's update program is started only when its detached Ed25519 signature verifies against
// the maker's public key (a PEM file named in the settings): a download that was altered, or
// signed by anyone else, is refused.
#include <QString>

// True when Firma (the raw 64-byte signature) signs the whole content of File with the key in
// ChiavePubblica. Any missing or unreadable file, or another kind of key, gives false.
bool FirmaValida(const QString &File, const QString &Firma, const QString &ChiavePubblica);
