#include "support/FirmaAggiornamento.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
bool leggiTutto(const QString &percorso, QByteArray &contenuto)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    contenuto = f.readAll();
    return f.error() == QFile::NoError;
}
}

bool FirmaValida(const QString &File, const QString &Firma, const QString &ChiavePubblica)
{
    QByteArray dati, firma, pem;
    if (!leggiTutto(File, dati) || !leggiTutto(Firma, firma) || !leggiTutto(ChiavePubblica, pem))
        return false;
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return false;
    EVP_PKEY *chiave = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!chiave)
        return false;
    bool valida = false;
    if (EVP_PKEY_get_id(chiave) == EVP_PKEY_ED25519) {
        if (EVP_MD_CTX *ctx = EVP_MD_CTX_new()) {
            valida = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, chiave) == 1 &&
                     EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(firma.constData()), size_t(firma.size()),
                                      reinterpret_cast<const unsigned char *>(dati.constData()), size_t(dati.size())) == 1;
            EVP_MD_CTX_free(ctx);
        }
    }
    EVP_PKEY_free(chiave);
    return valida;
}
