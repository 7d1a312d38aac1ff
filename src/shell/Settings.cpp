/*
 * Reads and writes the settings files and turns them into the program-wide paths and options.
 * LeggiIni cleans one raw value and maps a missing one to a marker for its kind. ScriviIni writes
 * a value and reports each failure once per file. At start-up LeggiPercorsiBase must run before
 * LeggiParametri: it picks the PATH section and sets the base and work folders, the operator and
 * the shared settings file. LeggiParametri then builds the database paths and folders from those
 * globals and reads the options from the local and shared files.
 */
#include "shell/Settings.h"

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "shell/Global.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <optional>

namespace {

// The numeric value of a read value, as text: a date (two "/") gives its day number, a number
// its value, anything else "0". An impossible date gives "0" too: reading never fails.
QString ValoreNumericoTesto(const QString &testo)
{
    try {
        return TestoDiValore(ValoreNumerico(testo));
    } catch (const ErroreRuntime &) {
        return QStringLiteral("0");
    }
}

// A text setting: kind 0, missing or blank gives the default, trimmed.
QString LeggiTesto(const QString &file, const QString &sezione, const QString &chiave,
                   const QString &predefinito = QStringLiteral(" "))
{
    // With the default blank, a missing or blank key reads as an empty string once trimmed.
    return ValoreTesto(LeggiIni(file, sezione, chiave, TipoIni::Testo), predefinito).trimmed();
}

// The value as a byte, when it is a number that rounds into 0..255.
std::optional<quint8> Byte(const QString &testo)
{
    const auto v = NumeroDaTesto(testo);
    if (!v)
        return std::nullopt;
    // nearbyint rounds half to even in the default mode: "12.6" gives 13 and "2.5" gives 2.
    // "255.5" rounds to 256 and, like "-1", gives no byte.
    const double r = std::nearbyint(*v);
    if (r < 0 || r > 255)
        return std::nullopt;
    return static_cast<quint8>(r);
}

bool EsisteCartella(const QString &cartella)
{
    // An empty path is refused before QFileInfo sees it.
    return !cartella.isEmpty() && QFileInfo(cartella).isDir();
}

struct ErroreCartella {
    int numero = 0;
    QString descrizione;
};

// Creates one folder level, as the program always did: a missing parent is an error.
std::optional<ErroreCartella> CreaCartella(const QString &cartella)
{
    if (EsisteCartella(cartella))
        return std::nullopt;
    QString senzaBarra = cartella;
    // Trailing slashes are removed so QFileInfo sees the folder itself, but at least one character
    // stays, so "/" survives. Example: "/data/temp/" becomes "/data/temp", whose parent "/data"
    // must already be a folder.
    while (senzaBarra.size() > 1 && senzaBarra.endsWith(QLatin1Char('/')))
        senzaBarra.chop(1);
    const QFileInfo info(senzaBarra);
    if (!QFileInfo(info.absolutePath()).isDir())
        return ErroreCartella{76, QStringLiteral("Impossibile trovare il percorso")};
    // Something other than a folder already at the path, such as a file, is error 75, as is a
    // failed mkdir.
    if (info.exists() || !QDir().mkdir(senzaBarra))
        return ErroreCartella{75, QStringLiteral("Errore di accesso al percorso/file")};
    return std::nullopt;
}

void MostraErroreCartella(const QString &chiave, const QString &cartella, const ErroreCartella &e)
{
    // Example: key TEMP with error 76 shows "ERRORE TEMP", then the folder, then "76-Impossibile
    // trovare il percorso".
    MsgBox(QStringLiteral("ERRORE ") + chiave + QLatin1Char('\n') + cartella + QLatin1Char('\n')
               + QString::number(e.numero) + QLatin1Char('-') + e.descrizione,
           vb::OKOnly);
}

QString TitoloErrore()
{
    return Paths::nomeEseguibile().toUpper() + QStringLiteral(" -ERRORE");
}

} // namespace

QString LeggiIni(const QString &NomeFile, const QString &Sezione, const QString &Chiave, quint8 Tipo)
{
    // Cut to the reader's length only once the blanks around the value are gone, as the settings
    // files' own reader does, so leading blanks do not shorten it.
    QString valore = ini::Leggi(NomeFile, Sezione, Chiave, 0).value_or(QString());
    // A missing or empty value returns a marker at once, uncut and unconverted: "~" for text,
    // "-999" for Numero, "0" for NumeroZero, and empty for any other kind. Callers compare against
    // these markers.
    if (valore.isEmpty()) {
        switch (Tipo) {
        case TipoIni::Testo: return QStringLiteral("~");
        case TipoIni::Numero: return QStringLiteral("-999");
        case TipoIni::NumeroZero: return QStringLiteral("0");
        default: return QString();
        }
    }
    // Each end marker truncates in turn: character 0, tab, or a blank followed by ";". Example:
    // "C:/x  ; note" becomes "C:/x " and then "C:/x". "a;b" keeps its ";".
    for (const QString &fine : {QString(QChar(0)), QStringLiteral("\t"), QStringLiteral(" ;")}) {
        const qsizetype dove = valore.indexOf(fine);
        if (dove >= 0)
            valore.truncate(dove);
    }
    valore = valore.trimmed();
    // A value written in quotes reads without them when both ends carry the same quote.
    if (valore.size() >= 2 && (valore.front() == QLatin1Char('"') || valore.front() == QLatin1Char('\''))
        && valore.back() == valore.front())
        valore = valore.mid(1, valore.size() - 2);
    // Example: "'abc'" reads as abc. "'abc" has unmatched quotes and keeps them.
    valore.truncate(ini::LunghezzaValore);
    return Tipo == TipoIni::Testo ? valore : ValoreNumericoTesto(valore);
}

void ScriviIni(const QString &NomeFile, const QString &Sezione, const QString &Chiave, const QString &Valore)
{
    // Without a settings file in use there is nothing to write, and nothing failed.
    if (!NomeFile.isEmpty()) {
        int errore = 0;
        ini::Scrivi(NomeFile, Sezione, Chiave, Valore, &errore);
        SegnalaScritturaImpostazioni(NomeFile, errore);
    }
    // Events are processed after every call, with or without a file.
    QCoreApplication::processEvents();
}

void SegnalaScritturaImpostazioni(const QString &File, int Errore)
{
    // Kept for the whole run. Errors 5, 5, 5 on one file give one message. Errors 5, 0, 5 give
    // two, because a success forgets the file. Errors 5 then 3 give two.
    static QHash<QString, int> detti;  // file -> the failure last said
    if (Errore == 0) {
        detti.remove(File);
        return;
    }
    const auto it = detti.constFind(File);
    if (it != detti.constEnd() && *it == Errore)
        return;
    detti.insert(File, Errore);
    MsgBox(TestoFileNonScritto(File, Errore), vb::Exclamation);
}

int CercaPercorsoBase()
{
    // Tries PATH, then PATH1 to PATH9. The first whose FILE is an existing folder wins: its suffix
    // is remembered in [BASE] POSIZ and its number (0..9) is returned. The result is -1 when none
    // is found.
    for (int n = 0; n <= 9; ++n) {
        const QString suffisso = n == 0 ? QString() : QString::number(n);
        const QString cartella = LeggiTesto(glFileIni, QStringLiteral("PATH") + suffisso, QStringLiteral("FILE"));
        if (EsisteCartella(cartella)) {
            glSuffissoPath = suffisso;
            ScriviIni(glFileIni, QStringLiteral("BASE"), QStringLiteral("POSIZ"), suffisso);
            return n;
        }
    }
    return -1;
}

void LeggiPercorsiBase()
{
    glEsito = 0;
    // The remembered section is checked first; the search runs only when its folder is gone.
    const QString base = LeggiTesto(glFileIni, QStringLiteral("PATH") + glSuffissoPath, QStringLiteral("FILE"));
    if (!EsisteCartella(base))
        glEsito = CercaPercorsoBase();

    // On -1 only the shared settings file is set, to the local one. The folders and operator keep
    // their earlier values, and glEsito stays -1 for the caller.
    if (glEsito < 0) {
        glMessaggio = QStringLiteral("CARTELLA BASE DI VARNIX INESISTENTE");
        glRisposta = MsgBox(glMessaggio, vb::Critical | vb::OKOnly, TitoloErrore());
        glFileIniComune = glFileIni;
        return;
    }

    // Reset because the search left the found index in glEsito.
    glEsito = 0;
    glSezionePath = QStringLiteral("PATH") + glSuffissoPath;
    glCartellaBase = Paths::conBarra(LeggiTesto(glFileIni, glSezionePath, QStringLiteral("FILE")));

    QString lavoro = LeggiTesto(glFileIni, glSezionePath, QStringLiteral("WORK"));
    if (lavoro.isEmpty())
        lavoro = Paths::radiceDisco(QDir::currentPath());
    glCartellaLavoro = Paths::conBarra(lavoro);

    glCartellaPrevidenza = Paths::conBarra(LeggiTesto(glFileIni, glSezionePath, QStringLiteral("PREVIDREMOTO")));
    // An empty or slash-only result means no remote folder.
    if (glCartellaPrevidenza.isEmpty() || glCartellaPrevidenza == QLatin1String("/"))
        glCartellaPrevidenza.clear();

    QString moduli = LeggiTesto(glFileIni, QStringLiteral("REPORT") + glSuffissoPath, QStringLiteral("MODULI"));
    glCartellaModuli = Paths::conBarra(moduli.isEmpty() ? glCartellaBase : moduli);

    // The operator name defaults to the user-name prefix. glOperatore is its capitalised form and
    // names the operator sub-folders built later.
    glNomeOperatore = LeggiTesto(glFileIni, QStringLiteral("BASE"), QStringLiteral("OPERATORE"), glUtenteWindows);
    glOperatore = glNomeOperatore.toUpper();

    glSocAttiva = LeggiTesto(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("SOC_ACTIV"));
    // Example: SOC_ACTIV "_OR" gives table "Movimenti_OR"; a blank value gives "Movimenti".
    glTabellaMovimenti = QStringLiteral("Movimenti") + glSocAttiva;

    const QString comune = LeggiIni(glFileIni, glSezionePath, QStringLiteral("Fileini"), TipoIni::Testo);
    // Read through LeggiIni so that a missing key shows as "~". A missing key, or a path that is
    // not a file, falls back to the local settings file.
    if (comune == QLatin1String("~") || !QFileInfo(comune).isFile())
        glFileIniComune = glFileIni;
    else
        glFileIniComune = comune;
}

QString PreparaCartella(const QString &NomeChiave, QString &Cartella)
{
    // A "%" marks an operator sub-folder, and whatever follows it is dropped. Example:
    // "/srv/temp/%X" creates "/srv/temp/" and then "/srv/temp/OP1/" for operator OP1.
    const qsizetype percento = Cartella.indexOf(QLatin1Char('%'));
    if (percento >= 0)
        Cartella.truncate(percento);
    Cartella = Paths::conBarra(Cartella);
    // An empty setting becomes the root folder.
    if (Cartella.isEmpty())
        Cartella = QStringLiteral("/");

    if (auto errore = CreaCartella(Cartella)) {
        MostraErroreCartella(NomeChiave, Cartella, *errore);
        // On any failure the message is shown and the folder comes back empty, both in Cartella
        // and as the result.
        Cartella.clear();
        return Cartella;
    }
    if (percento >= 0) {
        Cartella += glOperatore + QLatin1Char('/');
        if (auto errore = CreaCartella(Cartella)) {
            MostraErroreCartella(NomeChiave, Cartella, *errore);
            Cartella.clear();
            return Cartella;
        }
    }
    return Cartella;
}

void LeggiParametri()
{
    const QString O = glOperatore;
    const QString& locale = glFileIni;
    const QString& comune = glFileIniComune;

    // Database paths
    glPathDbOperativo = glCartellaBase + O + QLatin1Char('/') + glNomeDbOperativo;
    glPathDbVisite = glCartellaBase + O + QLatin1Char('/') + glNomeDbVisite;
    glCartellaLavoroOperatore = glCartellaLavoro + O + QLatin1Char('/');
    glPathDbLavoro = glCartellaLavoroOperatore + glNomeDbLavoro;
    const QString previdenza = glCartellaPrevidenza + glNomeDbPrevidenza;
    // The remote folder is used only when a database name is set and the file exists there.
    // Otherwise the database sits in the operator folder under the base.
    glPathDbPrevidenza = !glNomeDbPrevidenza.isEmpty() && QFileInfo::exists(previdenza)
        ? previdenza
        : glCartellaBase + O + QLatin1Char('/') + glNomeDbPrevidenza;

    // A blank operator leaves glCartellaModuliOperatore as it was.
    if (!O.trimmed().isEmpty())
        glCartellaModuliOperatore = glCartellaModuli + O + QLatin1Char('/');

    // Save folder, then the operator's sub-folder of it
    QString save = LeggiTesto(locale, glSezionePath, QStringLiteral("SAVE"));
    if (save.isEmpty())
        save = glCartellaBase + QStringLiteral("save/");
    glCartellaSave = Paths::conBarra(save);
    // Two passes create the save folder and then the operator's folder inside it, one level each.
    // A failure is shown but, unlike PreparaCartella, the path is kept.
    for (int livello = 0; livello < 2; ++livello) {
        if (livello == 1)
            glCartellaSave += O + QLatin1Char('/');
        if (auto errore = CreaCartella(glCartellaSave))
            MsgBox(QStringLiteral("ERRORE SAVE\n") + glCartellaSave + QLatin1Char('\n')
                       + QString::number(errore->numero) + QLatin1Char('-') + errore->descrizione,
                   vb::OKOnly);
    }

    glCartellaTemp = LeggiTesto(locale, glSezionePath, QStringLiteral("TEMP"));
    if (glCartellaTemp.isEmpty())
        glCartellaTemp = glCartellaBase + QStringLiteral("temp/");
    // The order of the steps below matters. FOGLI defaults to the already prepared TESTI folder
    // and IMPEXP to the prepared TEMP folder, so an operator sub-folder in those carries over.
    glCartellaTemp = PreparaCartella(QStringLiteral("TEMP"), glCartellaTemp);

    glCartellaTesti = LeggiTesto(locale, glSezionePath, QStringLiteral("TESTI"));
    if (glCartellaTesti.isEmpty())
        glCartellaTesti = glCartellaBase;
    glCartellaTesti = PreparaCartella(QStringLiteral("TESTI"), glCartellaTesti);

    glCartellaFogli = LeggiTesto(locale, glSezionePath, QStringLiteral("FOGLI"));
    if (glCartellaFogli.isEmpty())
        glCartellaFogli = glCartellaTesti;
    glCartellaFogli = PreparaCartella(QStringLiteral("FOGLI"), glCartellaFogli);

    glCartellaImpExp = LeggiTesto(locale, glSezionePath, QStringLiteral("IMPEXP"));
    if (glCartellaImpExp.isEmpty())
        glCartellaImpExp = glCartellaTemp;
    glCartellaImpExp = PreparaCartella(QStringLiteral("IMPEXP"), glCartellaImpExp);

    // Shared percentage rules
    glPercAss = LeggiTesto(comune, QStringLiteral("PARAMETRI"), QStringLiteral("PercAss")).left(1);
    // Anything but "V", including blank, means "I".
    if (glPercAss != QLatin1String("V"))
        glPercAss = QStringLiteral("I");
    if (auto v = NumeroDaTesto(LeggiIni(comune, QStringLiteral("PARAMETRI"), QStringLiteral("PercMax"), TipoIni::NumeroZero)))
        glPercMax = static_cast<float>(*v);
    // A missing key reads as "0", so a missing key and a value of 0 both end at 95.
    if (glPercMax == 0)
        glPercMax = 95;
    // A value outside 0..255, or one that is not a number, leaves glVersTrasf as it was. The same
    // holds for PREVIEW and ZOOM below.
    if (auto v = Byte(LeggiIni(comune, QStringLiteral("PARAMETRI"), QStringLiteral("VersTrasf"), TipoIni::NumeroZero)))
        glVersTrasf = *v;

    // Printing
    // Blank means the system's default printer. Naming it takes a round trip to the print server,
    // so the printing that needs it asks when it runs instead of every start-up.
    glStampante = LeggiTesto(locale, QStringLiteral("STAMPA"), QStringLiteral("STAMPANTE"));
    glTipoStampa = LeggiTesto(locale, QStringLiteral("STAMPA"), QStringLiteral("TIPO")).left(1);
    // Only V, D or P are kept; any other first letter, or none, gives V.
    if (glTipoStampa != QLatin1String("V") && glTipoStampa != QLatin1String("D") && glTipoStampa != QLatin1String("P"))
        glTipoStampa = QStringLiteral("V");
    if (auto v = Byte(LeggiIni(locale, QStringLiteral("STAMPA"), QStringLiteral("PREVIEW"), TipoIni::NumeroZero)))
        glPreview = *v;
    if (auto v = Byte(LeggiIni(locale, QStringLiteral("STAMPA"), QStringLiteral("ZOOM"), TipoIni::NumeroZero)))
        glZoom = *v;

    // Currency
    glCodiceLire = LeggiTesto(locale, QStringLiteral("EURO"), QStringLiteral("CODLIT"), QStringLiteral("LIT"));
    glCodiceEuro = LeggiTesto(locale, QStringLiteral("EURO"), QStringLiteral("CODEUR"), QStringLiteral("EUR"));
    // The default rate, replaced by any number in [EURO] LIRE.
    glCambioLire = 1936.27;
    if (auto v = NumeroDaTesto(LeggiTesto(locale, QStringLiteral("EURO"), QStringLiteral("LIRE"))))
        glCambioLire = *v;
    // Red is in the low byte: 255 red, 255 green and 192 blue pack as 12648447.
    glColoreRicerca = 255 | (255 << 8) | (192 << 16);
    glMonetaBase = glCodiceEuro;
    if (const QString base = LeggiTesto(locale, QStringLiteral("EURO"), QStringLiteral("CODBASE")); !base.isEmpty())
        glMonetaBase = base;

    // Amount format
    const QString decimali = LeggiIni(locale, QStringLiteral("PARAMETRI"), QStringLiteral("DECIMALI"), TipoIni::Numero);
    // Numero reads a missing key as "-999", which gives 2 decimals. A value that is not a number
    // leaves glDecimali as it was.
    if (decimali == QLatin1String("-999"))
        glDecimali = 2;
    else if (auto v = NumeroDaTesto(decimali))
        glDecimali = static_cast<int>(std::nearbyint(*v));
    // Example: 3 decimals give "#,###,###,##0.000"; 0 or fewer give the integer format.
    glFormatoImporto = glDecimali > 0
        ? QStringLiteral("#,###,###,##0.") + QString(glDecimali, QLatin1Char('0'))
        : QStringLiteral("###,###,##0");

    // Mandate code length: the whole number after the first "-"
    glLungMandato = 9;
    const QString mandato = LeggiIni(comune, QStringLiteral("PARAMETRI"), QStringLiteral("MANDATO"), TipoIni::Testo).trimmed();
    // Example: "ABC-12" gives 12. "ABC-0", "ABC-300", "ABC-" and "A-1-2" keep 9, because only an
    // integer from 1 to 255 after the first "-" counts.
    if (mandato != QLatin1String("~") && mandato.contains(QLatin1Char('-'))) {
        bool ok = false;
        const int lunghezza = mandato.mid(mandato.indexOf(QLatin1Char('-')) + 1).trimmed().toInt(&ok);
        if (ok && lunghezza >= 1 && lunghezza <= 255)
            glLungMandato = static_cast<quint8>(lunghezza);
    }

    // Not trimmed, unlike LeggiTesto.
    glDataRendim = ValoreTesto(LeggiIni(locale, QStringLiteral("PARAMETRI"), QStringLiteral("datarendim"), TipoIni::Testo),
                               QStringLiteral(" "));

    // Defaults to last year. Only a positive value, rounded, replaces it, so the "-999" of a
    // missing key is ignored.
    gmAnnoSolare = Clock::oggi().year() - 1;
    if (auto v = NumeroDaTesto(LeggiIni(locale, QStringLiteral("PARAMETRI"), QStringLiteral("AnnoSolare"), TipoIni::Numero));
        v && std::nearbyint(*v) > 0)
        gmAnnoSolare = static_cast<int>(std::nearbyint(*v));

    // Program options and the network firm code: in the family the companion programs handed
    // them over; a program run on its own takes them from its local settings.
    glOpzioni = LeggiTesto(locale, QStringLiteral("OPZIONI"), QStringLiteral("OPZIONI"));
    glCodiceRete = LeggiTesto(locale, QStringLiteral("OPZIONI"), QStringLiteral("CODICERETE"));

    glOblbank = LeggiTesto(comune, QStringLiteral("PARAMETRI"), QStringLiteral("oblbank"));
    glVitariv = LeggiTesto(comune, QStringLiteral("PARAMETRI"), QStringLiteral("vitariv"));

    // Keys TIPOEC0 to TIPOEC15 fill the 16 entries; a blank or missing key gives "TUTTO".
    for (int i = 0; i < int(glTipoEC.size()); ++i) {
        glTipoEC[i] = LeggiTesto(locale, QStringLiteral("PARAMETRI"), QStringLiteral("TIPOEC") + QString::number(i));
        if (glTipoEC[i].isEmpty())
            glTipoEC[i] = QStringLiteral("TUTTO");
    }
}
