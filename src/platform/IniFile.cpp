#include "platform/IniFile.h"

#include "platform/FileIntero.h"
#include "platform/Paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>
#include <time.h>

#include <memory>
#include <vector>

namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes map to the C1 controls, as Windows
// itself converts them, so that every byte survives a read and a write.
constexpr char16_t Cp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString DaCp1252(const QByteArray &byte)
{
    QString testo;
    testo.reserve(byte.size());
    for (char c : byte) {
        const auto b = static_cast<unsigned char>(c);
        testo.append(b >= 0x80 && b < 0xA0 ? QChar(Cp1252Alto[b - 0x80]) : QChar(b));
    }
    return testo;
}

QByteArray ACp1252(const QString &testo)
{
    QByteArray byte;
    byte.reserve(testo.size());
    for (QChar ch : testo) {
        const char16_t u = ch.unicode();
        char c = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            c = static_cast<char>(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (Cp1252Alto[i] == u)
                    c = static_cast<char>(0x80 + i);
        }
        byte.append(c);
    }
    return byte;
}

namespace {

const QByteArray BomUtf8("\xEF\xBB\xBF");

// A settings file as lines of bytes, each with its own line end, and how to encode new text.
struct FileIni {
    QByteArray bom;
    bool utf8 = true;
    QByteArray fineRiga = "\n";
    std::vector<QByteArray> righe;     // without the line end
    std::vector<QByteArray> fini;      // the line end each line had ("" for a last line without)
    bool esiste = false;

    QString decodifica(const QByteArray &riga) const
    {
        return utf8 ? QString::fromUtf8(riga) : DaCp1252(riga);
    }
    QByteArray codifica(const QString &testo) const
    {
        return utf8 ? testo.toUtf8() : ACp1252(testo);
    }
};

FileIni Carica(const QString &nomeFile)
{
    FileIni f;
    QFile file(nomeFile);
    if (!file.open(QIODevice::ReadOnly))
        return f;
    f.esiste = true;
    QByteArray dati = file.readAll();
    if (dati.startsWith(BomUtf8)) {
        f.bom = BomUtf8;
        dati.remove(0, BomUtf8.size());
    }
    QStringDecoder prova(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decodificato = prova.decode(dati);  // decoding is lazy: convert to see errors
    f.utf8 = !prova.hasError();

    // A line ends with CR LF, LF or a CR alone (files written on old Macs and by some editors).
    qsizetype inizio = 0;
    while (inizio < dati.size()) {
        qsizetype fine = inizio;
        while (fine < dati.size() && dati.at(fine) != '\n' && dati.at(fine) != '\r')
            ++fine;
        if (fine == dati.size()) {
            f.righe.push_back(dati.mid(inizio));
            f.fini.push_back(QByteArray());
            break;
        }
        const qsizetype lunghezzaFine = dati.at(fine) == '\r' && fine + 1 < dati.size() && dati.at(fine + 1) == '\n' ? 2 : 1;
        f.righe.push_back(dati.mid(inizio, fine - inizio));
        f.fini.push_back(dati.mid(fine, lunghezzaFine));
        inizio = fine + lunghezzaFine;
    }
    if (dati.contains("\r\n"))
        f.fineRiga = "\r\n";
    else if (dati.contains('\r') && !dati.contains('\n'))
        f.fineRiga = "\r";
    return f;
}

// The name of a section header line, or nullopt for any other line.
std::optional<QString> NomeSezione(const QString &riga)
{
    const QString t = riga.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    qsizetype chiusa = t.indexOf(QLatin1Char(']'));
    return t.mid(1, chiusa < 0 ? -1 : chiusa - 1).trimmed();
}

// Key and raw value of a key line; nullopt for comments and lines without "=".
std::optional<std::pair<QString, QString>> Coppia(const QString &riga)
{
    const QString t = riga.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    qsizetype uguale = t.indexOf(QLatin1Char('='));
    if (uguale < 0)
        return std::nullopt;
    return std::make_pair(t.left(uguale).trimmed(), t.mid(uguale + 1).trimmed());
}

// Everything after the "=" of a key line, blanks included: the readers decide what to trim.
QString ValoreGrezzo(const QString &riga)
{
    return riga.mid(riga.indexOf(QLatin1Char('=')) + 1);
}

bool Uguali(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Posizione {
    int sezione = -1;        // header line of the first section of that name
    int chiave = -1;         // line of the first key of that name in it
    int ultimaRiga = -1;     // last non-blank line of that section
};

Posizione Trova(const FileIni &f, const QString &sezione, const QString &chiave)
{
    Posizione p;
    bool dentro = false;
    for (int i = 0; i < int(f.righe.size()); ++i) {
        const QString riga = f.decodifica(f.righe[i]);
        if (auto nome = NomeSezione(riga)) {
            if (dentro)
                break;
            dentro = Uguali(*nome, sezione);
            if (dentro) {
                p.sezione = i;
                p.ultimaRiga = i;
            }
            continue;
        }
        if (!dentro)
            continue;
        if (!riga.trimmed().isEmpty())
            p.ultimaRiga = i;
        if (p.chiave < 0) {
            if (auto coppia = Coppia(riga); coppia && Uguali(coppia->first, chiave))
                p.chiave = i;
        }
    }
    return p;
}

// Start-up alone reads the settings file some seventy times. A read reuses the file's keys while
// a stat shows the same file unchanged; a file changed too recently to tell a later change of the
// same size from it by its time stamp is not kept.
class CacheIni {
public:
    using Chiavi = QHash<QString, QString>;                  // lower-case key -> raw value
    using Sezioni = QHash<QString, Chiavi>;                  // lower-case section -> its keys

    std::shared_ptr<const Sezioni> leggi(const QString &nomeFile)
    {
        struct stat st {};
        const QByteArray percorso = QFile::encodeName(nomeFile);
        if (::stat(percorso.constData(), &st) != 0) {
            dimentica(nomeFile);
            return nullptr;
        }
        {
            QMutexLocker blocco(&m_mutex);
            const auto it = m_voci.constFind(nomeFile);
            if (it != m_voci.constEnd() && it->uguale(st))
                return it->sezioni;
        }
        const FileIni f = Carica(nomeFile);
        if (!f.esiste)
            return nullptr;
        auto sezioni = std::make_shared<Sezioni>(Indice(f));
        if (Stabile(st)) {
            QMutexLocker blocco(&m_mutex);
            m_voci.insert(nomeFile, Voce{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, sezioni});
        }
        return sezioni;
    }

    void dimentica(const QString &nomeFile)
    {
        QMutexLocker blocco(&m_mutex);
        m_voci.remove(nomeFile);
    }

private:
    struct Voce {
        dev_t dev;
        ino_t ino;
        off_t size;
        timespec mtime, ctime;
        std::shared_ptr<const Sezioni> sezioni;

        bool uguale(const struct stat &st) const
        {
            return dev == st.st_dev && ino == st.st_ino && size == st.st_size
                && mtime.tv_sec == st.st_mtim.tv_sec && mtime.tv_nsec == st.st_mtim.tv_nsec
                && ctime.tv_sec == st.st_ctim.tv_sec && ctime.tv_nsec == st.st_ctim.tv_nsec;
        }
    };

    // File time stamps advance by the kernel's coarse clock tick (at most 10 ms): a file last
    // changed well before now gets a different time stamp from any later change.
    static bool Stabile(const struct stat &st)
    {
        timespec ora {};
        clock_gettime(CLOCK_REALTIME, &ora);
        const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
        constexpr qint64 Margine = 50 * 1000000LL;
        return ns(ora) - std::max(ns(st.st_mtim), ns(st.st_ctim)) > Margine;
    }

    // The first section of each name and, in it, the first key of each name: what a read finds.
    static Sezioni Indice(const FileIni &f)
    {
        Sezioni sezioni;
        QString corrente;
        bool dentro = false;       // inside the first section of its name
        for (const QByteArray &byte : f.righe) {
            const QString riga = f.decodifica(byte);
            if (auto nome = NomeSezione(riga)) {
                const QString k = nome->toLower();
                dentro = !sezioni.contains(k);
                corrente = k;
                if (dentro)
                    sezioni.insert(k, Chiavi());
                continue;
            }
            if (!dentro)
                continue;
            if (auto coppia = Coppia(riga)) {
                Chiavi &chiavi = sezioni[corrente];
                const QString k = coppia->first.toLower();
                if (!chiavi.contains(k))
                    chiavi.insert(k, ValoreGrezzo(riga));
            }
        }
        return sezioni;
    }

    QMutex m_mutex;
    QHash<QString, Voce> m_voci;
};

CacheIni &Cache()
{
    static CacheIni c;
    return c;
}

} // namespace

namespace ini {

std::optional<QString> Leggi(const QString &nomeFile, const QString &sezione, const QString &chiave,
                             int lunghezzaMassima)
{
    const auto sezioni = Cache().leggi(nomeFile);
    if (!sezioni)
        return std::nullopt;
    const auto s = sezioni->constFind(sezione.toLower());
    if (s == sezioni->constEnd())
        return std::nullopt;
    const auto k = s->constFind(chiave.toLower());
    if (k == s->constEnd())
        return std::nullopt;
    QString valore = *k;
    if (lunghezzaMassima > 0)
        valore.truncate(lunghezzaMassima);
    return valore;
}

bool Scrivi(const QString &nomeFile, const QString &sezione, const QString &chiave, const QString &valoreDato,
           int *errore)
{
    FileIni f = Carica(nomeFile);
    const Posizione p = Trova(f, sezione, chiave);
    // A line break in a value would add lines of its own (another key, another section).
    QString valore = valoreDato;
    valore.replace(QLatin1String("\r\n"), QLatin1String(" "));
    valore.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (p.chiave >= 0) {
        const QString vecchia = f.decodifica(f.righe[p.chiave]);
        const QString nomeChiave = Coppia(vecchia)->first;
        f.righe[p.chiave] = f.codifica(nomeChiave + QLatin1Char('=') + valore);
    } else {
        auto inserisci = [&f](int dove, const QString &testo) {
            f.righe.insert(f.righe.begin() + dove, f.codifica(testo));
            f.fini.insert(f.fini.begin() + dove, f.fineRiga);
        };
        if (!f.fini.empty() && f.fini.back().isEmpty() && !f.righe.back().isEmpty())
            f.fini.back() = f.fineRiga;   // the last line gets its end before anything follows it
        if (p.sezione >= 0) {
            inserisci(p.ultimaRiga + 1, chiave + QLatin1Char('=') + valore);
        } else {
            const int fine = int(f.righe.size());
            inserisci(fine, QLatin1Char('[') + sezione + QLatin1Char(']'));
            inserisci(fine + 1, chiave + QLatin1Char('=') + valore);
        }
    }

    QByteArray dati = f.bom;
    for (size_t i = 0; i < f.righe.size(); ++i)
        dati += f.righe[i] + f.fini[i];
    Cache().dimentica(nomeFile);
    // A settings file may hold the mail password: one made here is its owner's alone. A file that
    // exists keeps its mode. The old file stays whole unless the new one was written whole.
    const int codice = SostituisciFile(nomeFile, dati, FileIntero::Permessi::SoloProprietario);
    if (errore)
        *errore = codice;
    return codice == 0;
}

} // namespace ini

QString RegistryFile()
{
    return Paths::cartellaWindows() + QStringLiteral("registry.ini");
}

QString RegistryLeggi(const QString &percorso, const QString &nome, const QString &predefinito)
{
    return ini::Leggi(RegistryFile(), percorso, nome, 0).value_or(predefinito);
}

bool RegistryScrivi(const QString &percorso, const QString &nome, const QString &valore, int *errore)
{
    QDir().mkpath(Paths::cartellaWindows());
    return ini::Scrivi(RegistryFile(), percorso, nome, valore, errore);
}
