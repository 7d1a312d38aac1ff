/*
 * Checks a downloaded update against a signed manifest. The manifest and signature files are each
 * read whole, and the signature is verified over the manifest's exact bytes with an Ed25519 public
 * key, through OpenSSL functions resolved at run time. Only then is the text parsed and the file's
 * name, size and SHA-256 compared with it, so the parser only ever sees signed text. The key is
 * the built-in resource unless ImpostaChiaveAggiornamenti has stored a replacement in
 * gmChiaveSostituita.
 */
#include "support/FirmaAggiornamento.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <type_traits>

namespace {
// Empty means the built-in key is in use.
QByteArray gmChiaveSostituita;

bool LeggiTuttoFirma(const QString &percorso, QByteArray &contenuto)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    contenuto = f.readAll();
    // A read error after a successful open still counts as failure.
    return f.error() == QFile::NoError;
}

// The encryption library is loaded when a signature is first checked, not at start-up, where it
// would be a good part of what the program loads before its window shows. Without it no signature
// is valid.
struct Cifratura {
    decltype(&BIO_new_mem_buf) nuovoBio = nullptr;
    decltype(&BIO_free) liberaBio = nullptr;
    decltype(&PEM_read_bio_PUBKEY) leggiChiave = nullptr;
    decltype(&EVP_PKEY_get_id) tipoChiave = nullptr;
    decltype(&EVP_PKEY_free) liberaChiave = nullptr;
    decltype(&EVP_MD_CTX_new) nuovoContesto = nullptr;
    decltype(&EVP_MD_CTX_free) liberaContesto = nullptr;
    decltype(&EVP_DigestVerifyInit) iniziaVerifica = nullptr;
    decltype(&EVP_DigestVerify) verifica = nullptr;

    bool caricata() const
    {
        // All nine functions must resolve; if any is missing, every signature check returns false.
        return nuovoBio && liberaBio && leggiChiave && tipoChiave && liberaChiave && nuovoContesto && liberaContesto &&
               iniziaVerifica && verifica;
    }
};

const Cifratura &LibreriaCifratura()
{
    // The function-local static is initialised once. A failed load is kept as well, so it is never
    // retried.
    static const Cifratura c = [] {
        Cifratura r;
        // With version 3, QLibrary looks for libcrypto.so.3 on Unix.
        QLibrary libreria(QStringLiteral("crypto"), 3);
        if (!libreria.load())
            return r;
        auto simbolo = [&libreria](auto &funzione, const char *nome) {
            // Casts the resolved address to the field's own pointer type, which decltype took from
            // the OpenSSL declaration.
            funzione = reinterpret_cast<std::remove_reference_t<decltype(funzione)>>(libreria.resolve(nome));
        };
        simbolo(r.nuovoBio, "BIO_new_mem_buf");
        simbolo(r.liberaBio, "BIO_free");
        simbolo(r.leggiChiave, "PEM_read_bio_PUBKEY");
        simbolo(r.tipoChiave, "EVP_PKEY_get_id");
        simbolo(r.liberaChiave, "EVP_PKEY_free");
        simbolo(r.nuovoContesto, "EVP_MD_CTX_new");
        simbolo(r.liberaContesto, "EVP_MD_CTX_free");
        simbolo(r.iniziaVerifica, "EVP_DigestVerifyInit");
        simbolo(r.verifica, "EVP_DigestVerify");
        return r;
    }();
    return c;
}

bool FirmaDiChiave(const QByteArray &dati, const QByteArray &firma, const QByteArray &pem)
{
    const Cifratura &c = LibreriaCifratura();
    if (!c.caricata())
        return false;
    // The memory BIO reads from pem's buffer and is freed as soon as the key has been read from
    // it.
    BIO *bio = c.nuovoBio(pem.constData(), int(pem.size()));
    if (!bio)
        return false;
    EVP_PKEY *chiave = c.leggiChiave(bio, nullptr, nullptr, nullptr);
    c.liberaBio(bio);
    if (!chiave)
        return false;
    bool valida = false;
    // A key of any other type is refused.
    if (c.tipoChiave(chiave) == EVP_PKEY_ED25519) {
        if (EVP_MD_CTX *ctx = c.nuovoContesto()) {
            // Ed25519 takes no separate digest, so the digest argument is null and the one-shot
            // EVP_DigestVerify checks the whole message. Only a result of 1 counts as valid.
            valida = c.iniziaVerifica(ctx, nullptr, nullptr, nullptr, chiave) == 1 &&
                     c.verifica(ctx, reinterpret_cast<const unsigned char *>(firma.constData()), size_t(firma.size()),
                                reinterpret_cast<const unsigned char *>(dati.constData()), size_t(dati.size())) == 1;
            c.liberaContesto(ctx);
        }
    }
    c.liberaChiave(chiave);
    return valida;
}

// The manifest's fields; any line or value out of its format refuses the whole.
std::optional<ManifestoAggiornamento> LeggiManifesto(const QByteArray &testo)
{
    static const QRegularExpression riga(QStringLiteral("^([A-Z0-9]+)=(.*)$"));
    static const QRegularExpression versione(QStringLiteral("^(\\d{1,4})\\.(\\d{1,2})\\.(\\d{1,2})$"));
    static const QRegularExpression esadecimale(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    QString nome, testoVersione, dimensione, sha;
    // Blank lines are skipped, and a trailing CR is chopped so CRLF files parse the same.
    for (QString r : QString::fromUtf8(testo).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
        const QRegularExpressionMatch m = riga.match(r);
        if (!m.hasMatch())
            return std::nullopt;
        const QString chiave = m.captured(1), valore = m.captured(2).trimmed();
        QString *campo = chiave == QLatin1String("NOME")         ? &nome
                         : chiave == QLatin1String("VERSIONE")   ? &testoVersione
                         : chiave == QLatin1String("DIMENSIONE") ? &dimensione
                         : chiave == QLatin1String("SHA256")     ? &sha
                                                                 : nullptr;
        // A key given twice is refused because its field is already set.
        if (!campo || !campo->isNull())
            return std::nullopt;   // an unknown key, or one given twice
        *campo = valore;
    }
    const QRegularExpressionMatch v = versione.match(testoVersione);
    bool numero = false;
    const qint64 byte = dimensione.toLongLong(&numero);
    // A negative or non-numeric size, a version not in a.b.c form, or a hash that is not exactly
    // 64 hex digits refuses the manifest.
    if (nome.isEmpty() || !v.hasMatch() || !numero || byte < 0 || !esadecimale.match(sha).hasMatch())
        return std::nullopt;
    return ManifestoAggiornamento{nome, testoVersione,
                                  v.captured(1).toInt() * 10000 + v.captured(2).toInt() * 100 + v.captured(3).toInt(),
                                  byte, QByteArray::fromHex(sha.toLatin1())};
}
} // namespace

QByteArray ChiaveAggiornamenti()
{
    if (!gmChiaveSostituita.isEmpty())
        return gmChiaveSostituita;
    QByteArray pem;
    // The result of the read is ignored; an unreadable resource leaves pem empty.
    LeggiTuttoFirma(QStringLiteral(":/aggiornamenti/ChiaveAggiornamenti.pem"), pem);
    return pem;
}

QByteArray ImpostaChiaveAggiornamenti(const QByteArray &Pem)
{
    // Returns the key in effect, which is the built-in one when no replacement is set.
    const QByteArray prima = ChiaveAggiornamenti();
    gmChiaveSostituita = Pem;
    return prima;
}

std::optional<ManifestoAggiornamento> VerificaAggiornamento(const QString &File, const QString &Manifesto,
                                                            const QString &Firma)
{
    QByteArray testo, firma;
    if (!LeggiTuttoFirma(Manifesto, testo) || !LeggiTuttoFirma(Firma, firma) ||
        !FirmaDiChiave(testo, firma, ChiaveAggiornamenti()))
        return std::nullopt;
    const std::optional<ManifestoAggiornamento> m = LeggiManifesto(testo);
    // Only the file-name part of File is compared, so the folder it lives in does not matter.
    if (!m || m->nome != QFileInfo(File).fileName())
        return std::nullopt;
    QFile f(File);
    // The size is checked before hashing, so a file of the wrong length is never read.
    if (!f.open(QIODevice::ReadOnly) || f.size() != m->dimensione)
        return std::nullopt;
    QCryptographicHash impronta(QCryptographicHash::Sha256);
    // addData reads the device to its end; a read error refuses the file even if the hash were to
    // match.
    if (!impronta.addData(&f) || f.error() != QFile::NoError || impronta.result() != m->sha256)
        return std::nullopt;
    return m;
}
