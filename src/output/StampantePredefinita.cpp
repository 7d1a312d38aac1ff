/*
 * Keeps the program's own record of which printers are installed and which one is current. The
 * installed list comes from the print system, with the built-in PDF printer always placed last,
 * unless a list function has been set in its place. The current printer is a stored name, taken
 * from the system default the first time it is asked for and replaced only by choosing a name on
 * the list. The code also reads the PDF printer's auto-save settings to work out where its file
 * goes, and builds the messages shown when a printer or the print system cannot be reached.
 */
#include "output/StampantePredefinita.h"

#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "platform/SistemaStampa.h"
#include "shell/GestReg.h"
#include "shell/SubRoutines.h"
#include "shell/TastiFunzione.h"

#include <QCoreApplication>
#include <optional>

namespace {

// An empty function means the print system is asked; ImpostaElencoStampanti sets or clears it.
ElencoStampanti &elenco()
{
    static ElencoStampanti e;
    return e;
}

// Empty until the current printer is known; replacing the list empties it again.
std::optional<QString> &corrente()
{
    static std::optional<QString> c;
    return c;
}

QStringList stampantiDiSistema()
{
    QStringList nomi = SistemaStampa::attuale().stampanti();
    // Removed in any spelling and appended, so the PDF printer appears exactly once and always
    // last.
    nomi.removeIf([](const QString &n) { return n.compare(kStampantePdf, Qt::CaseInsensitive) == 0; });
    nomi << kStampantePdf;
    return nomi;
}

QString leggiPdf(const char *nome)
{
    return LeggiRegistro(RadiceRegistro::CurrentUser, kChiaveStampantePdf, QLatin1String(nome));
}

// Only the stored name changes.
void attiva(const QString &nome)
{
    QCoreApplication::processEvents();
    corrente() = nome;
    QCoreApplication::processEvents();
}

// The title with the printer's substitutions applied: entries "search|replace" separated by "\".
QString sostituisci(QString titolo)
{
    // Example: the value "Dist|Distinta\Cli|Clienti" turns "DistCli" into "DistintaCli" and then
    // "DistintaClienti". Entries with no "|", or with "|" first, are skipped.
    const QStringList voci = leggiPdf("FilenameSubstitutions").split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString &voce : voci) {
        const int bar = voce.indexOf(QLatin1Char('|'));
        if (bar > 0)
            titolo.replace(voce.left(bar), voce.mid(bar + 1));
    }
    return titolo;
}

// A title made fit to be a file name: no folder separators.
QString nomeSicuro(QString nome)
{
    // Trimmed after replacing: " a/b " becomes "a_b".
    nome.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    nome = nome.trimmed();
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        nome = QStringLiteral("Documento");
    return nome;
}

} // namespace

QStringList StampantiInstallate()
{
    return elenco() ? elenco()() : stampantiDiSistema();
}

// Returns the list it replaces, so the caller can put it back. The current printer is forgotten
// because it may not be on the new list.
ElencoStampanti ImpostaElencoStampanti(ElencoStampanti nuovo)
{
    ElencoStampanti vecchio = std::move(elenco());
    elenco() = std::move(nuovo);
    corrente().reset();
    return vecchio;
}

// With a list set, its first entry counts as the system printer.
QString StampanteDiSistema()
{
    if (elenco())
        return StampantiInstallate().value(0);
    SistemaStampa &sistema = SistemaStampa::attuale();
    if (const QString predefinita = sistema.predefinita(); !predefinita.isEmpty())
        return predefinita;
    // A system that cannot be reached lists none of its printers, its default among them: the
    // first printer left (the program's own PDF printer) is not the default then.
    if (!sistema.guasto().isEmpty())
        return QString();
    return StampantiInstallate().value(0);
}

// An empty answer is not stored, so the next call asks again.
QString StampanteCorrente()
{
    if (corrente())
        return *corrente();
    // Not known while the print system does not answer: asked again next time.
    const QString sistema = StampanteDiSistema();
    if (!sistema.isEmpty())
        corrente() = sistema;
    return sistema;
}

// An empty name or the printer already current does nothing. The match against the list is exact,
// so an unknown name leaves the current printer as it was.
void ImpostaStampantePredefinita(const QString &Nome)
{
    if (Nome.isEmpty() || StampanteCorrente() == Nome)
        return;
    if (StampantiInstallate().contains(Nome))
        attiva(Nome);
    else
        QCoreApplication::processEvents();
}

// Matches ignoring case and makes the list's own spelling current; a name not on the list changes
// nothing.
void SelezionaStampante(const QString &NomeStampante)
{
    if (StampanteCorrente().compare(NomeStampante, Qt::CaseInsensitive) == 0)
        return;
    for (const QString &nome : StampantiInstallate()) {
        if (nome.compare(NomeStampante, Qt::CaseInsensitive) == 0) {
            attiva(nome);
            return;
        }
    }
}

void VerificaPDFCreator()
{
    gmStampantePdf.clear();
    gmPdfNomeFile.clear();
    gmPdfCartella.clear();
    // The PDF printer is built in and always among the system's printers, so asking the print
    // system (a round trip to its server) is only needed for a list set in its place.
    bool trovata = !elenco();
    // Only a list set in place of the system's is searched; without one the PDF printer counts as
    // found.
    for (const QString &nome : elenco() ? elenco()() : QStringList())
        if (nome.toUpper() == QLatin1String("PDFCREATOR")) {
            trovata = true;
            break;
        }
    if (!trovata)
        return;
    gmStampantePdf = kStampantePdf;
    // With auto-save off there is no PDF job.
    if (ValoreNumerico(leggiPdf("UseAutosave")).toDouble() == 0) {
        gmStampantePdf.clear();
        return;
    }
    // The folder and file name are read only when the auto-save name is exactly "<Title>";
    // otherwise both stay empty.
    if (leggiPdf("AutosaveFilename").trimmed() != QLatin1String("<Title>"))
        return;
    gmPdfCartella = leggiPdf("AutosaveDirectory").trimmed();
    // The settings may come from Windows ("\") or from here ("/").
    if (gmPdfCartella.endsWith(QLatin1Char('\\')) || (gmPdfCartella.endsWith(QLatin1Char('/')) && gmPdfCartella.size() > 1))
        gmPdfCartella.chop(1);
    gmPdfNomeFile = Paths::nomeEseguibile();
    QString s = QLatin1Char('\\') + leggiPdf("FilenameSubstitutions").trimmed();
    // Example: with the name from Paths::nomeEseguibile "Gest" and substitutions
    // "Gest|Gestionale\X|Y", the text after "|" up to the next "\" gives "Gestionale". With no
    // entry for that name, the name itself stays.
    const int da = s.indexOf(QLatin1Char('\\') + gmPdfNomeFile);
    if (da < 0)
        return;
    s = s.mid(da);
    const int bar = s.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return;
    s = s.mid(bar + 1);
    const int fine = s.indexOf(QLatin1Char('\\'));
    gmPdfNomeFile = fine >= 0 ? s.left(fine) : s;
}

// Example: with auto-save on, folder "/pdf", name "<Title>-x" and title "Rep", the result is
// "/pdf/Rep-x.pdf". With auto-save off or no folder, the file goes to the temporary folder and
// Aprire is set true.
QString FileStampantePdf(const QString &Titolo, bool *Aprire)
{
    const bool automatico = ValoreNumerico(leggiPdf("UseAutosave")).toDouble() != 0;
    const QString cartella = leggiPdf("AutosaveDirectory").trimmed();
    QString nome = leggiPdf("AutosaveFilename").trimmed();
    // A title that names its file already (a graphic job's "TestGrafica.pdf") keeps its extension.
    const auto conPdf = [](QString n) {
        return n.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? n : n + QStringLiteral(".pdf");
    };
    if (Aprire)
        *Aprire = !automatico || cartella.isEmpty();
    if (!automatico || cartella.isEmpty())
        return Paths::cartellaTemporanea() + conPdf(nomeSicuro(Titolo));
    if (nome.isEmpty())
        nome = QStringLiteral("<Title>");
    nome.replace(QLatin1String("<Title>"), sostituisci(Titolo));
    return Paths::conBarra(cartella) + conPdf(nomeSicuro(nome));
}

// Compares the trimmed name ignoring case and returns the list's spelling, or an empty string when
// it is not found.
QString StampanteInstallata(const QString &Nome)
{
    for (const QString &nome : StampantiInstallate())
        if (nome.compare(Nome.trimmed(), Qt::CaseInsensitive) == 0)
            return nome;
    return QString();
}

QString TestoStampanteNonDisponibile(const QString &Nome)
{
    return QStringLiteral("STAMPA NON ESEGUITA\n") + StampanteNonDisponibile(Nome);
}

// With no name and a print system that cannot be reached, that system's message alone is returned;
// otherwise the printer message is followed by the system's message when there is one.
QString StampanteNonDisponibile(const QString &Nome)
{
    const QString guasto = SistemaStampa::attuale().guasto();
    if (Nome.trimmed().isEmpty() && !guasto.isEmpty())
        return guasto;
    QString testo = Nome.trimmed().isEmpty() ? QStringLiteral("STAMPANTE NON DISPONIBILE")
                                             : QStringLiteral("STAMPANTE %1 NON DISPONIBILE").arg(Nome.trimmed());
    if (!guasto.isEmpty())
        testo += QLatin1Char('\n') + guasto;
    return testo;
}

// Returns true only when the message was shown; with a list set in place of the system's it never
// is.
bool SegnalaStampantiNonRaggiungibili()
{
    if (elenco())
        return false;
    const QString guasto = SistemaStampa::attuale().guasto();
    if (guasto.isEmpty())
        return false;
    MsgBox(guasto + QStringLiteral("\nSOLO LA STAMPANTE %1 È DISPONIBILE").arg(kStampantePdf), vb::Exclamation);
    return true;
}

std::unique_ptr<DispositivoStampa> ApriStampante(const QString &Nome, const QString &Lavoro, int Copie)
{
    const QString nome = StampanteInstallata(Nome);
    // The PDF printer is never opened as a device: an empty pointer comes back, as for a name not
    // installed.
    if (nome.isEmpty() || nome == kStampantePdf)
        return nullptr;
    return SistemaStampa::attuale().dispositivo(nome, Lavoro, Copie);
}

StampanteDiPartenza StampanteAnteprima(const QString &Nome, const QString &Lavoro)
{
    const QString nome = StampanteInstallata(Nome);
    // The PDF file is offered with a printer of the system too, under the job's name.
    return StampanteDiPartenza{Lavoro, FileStampantePdf(Lavoro), nome == kStampantePdf ? QString() : nome,
                               nome == kStampantePdf};
}

// Names that are not installed leave the current printer as it was.
void ProponiStampante(const QString &Nome)
{
    const QString nome = StampanteInstallata(Nome);
    if (!nome.isEmpty())
        ImpostaStampantePredefinita(nome);
}

QString &StampanteSceltaNelDialogo()
{
    // Remembered for the rest of the session.
    static QString scelta;
    return scelta;
}
