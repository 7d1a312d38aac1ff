/*
 * Implements the report engine seam on ReportEngine. rpOpen loads a report into a numbered slot,
 * and rpSetAdoConnectionString stores the database taken from the connection string. rpPreview and
 * rpPrint read that database's work tables, then show or print them, and rpClose drops the slot.
 * The rp calls turn a ReportError into a 0 result and keep its text for rpLastError, while the
 * launcher calls let it reach the caller. Motore() builds the real engine on first use unless one
 * was installed.
 */
#include "output/MotoreStampa.h"

#include "dao/Database.h"
#include "output/DatiStampa.h"
#include "output/ReportEngine.h"
#include "output/StampantePredefinita.h"
#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <map>

namespace {

// The work database when the connection names it (or names nothing).
DatabasePtr databaseDi(const QString &percorso)
{
    // Only the work database is served: an empty path, its configured path or its own name all
    // give it, while any other path, or no open work database, throws.
    if (glDbLavoro && (percorso.isEmpty() || percorso == glPathDbLavoro || percorso == glDbLavoro->Name()))
        return glDbLavoro;
    throw ReportError(QStringLiteral("DATABASE %1 NON DISPONIBILE").arg(percorso));
}

ReportData datiPer(const ReportEngine &engine, const QString &database = QString())
{
    // The rows come from the work table that the report definition names as its body table.
    return LeggiDatiStampa(databaseDi(database), engine.definition().bodyTable);
}

void stampaSuCorrente(const ReportEngine &engine, const ReportData &dati, const QString &titolo, int copie)
{
    const QString nome = StampanteCorrente();
    // The PDF printer writes a file named through FileStampantePdf instead of opening a device;
    // the copies count is not used on this path.
    if (nome == kStampantePdf) {
        bool aprire = false;
        const QString file = FileStampantePdf(titolo, &aprire);
        engine.toPdf(dati, file, titolo);
        if (aprire) {
            // The file is written either way: a desktop that cannot show it says where it is.
            const LaunchResult r = Launcher::apri(file);
            if (!r.ok)
                MsgBox(r.error, vb::Exclamation);
        }
        return;
    }
    // A printer gone, or a print system down, is said: the job never lands on another printer.
    const std::unique_ptr<DispositivoStampa> printer = ApriStampante(nome, titolo, copie);
    if (!printer)
        throw ReportError(StampanteNonDisponibile(nome));
    engine.print(dati, *printer);
}

QString sorgenteDati(const QString &connessione)
{
    // "...;Data Source=<path>;..." names the database the report reads.
    const QString chiave = QStringLiteral("Data Source=");
    // Example: "Provider=P;data source=C:\w.mdb;Persist Security Info=False" gives "C:\w.mdb",
    // since the key is found in any case. With no ';' after it the rest of the string is taken,
    // and with no key the result is empty, which databaseDi reads as the work database.
    const int da = connessione.indexOf(chiave, 0, Qt::CaseInsensitive);
    if (da < 0)
        return QString();
    const int inizio = da + chiave.size();
    const int fine = connessione.indexOf(QLatin1Char(';'), inizio);
    return connessione.mid(inizio, fine < 0 ? -1 : fine - inizio);
}

class MotoreReale : public MotoreStampa {
public:
    int rpOpen(const QString &percorso) override
    {
        try {
            // Handles come from a counter that starts at 1 and only grows, so 0 stays free to mean
            // failure and a closed handle is not handed out again.
            m_aperti.emplace(m_prossimo, Aperto{ReportEngine::fromFile(percorso), QString(),
                                                QFileInfo(percorso).completeBaseName()});
            return m_prossimo++;
        } catch (const ReportError &e) {
            m_errore = e.message();
            return 0;
        }
    }
    // The name argument is ignored; an unknown handle gives 0 and changes nothing.
    int rpSetAdoConnectionString(int handle, const QString &, const QString &connessione) override
    {
        auto it = m_aperti.find(handle);
        if (it == m_aperti.end())
            return 0;
        it->second.database = sorgenteDati(connessione);
        return 1;
    }
    int rpPreview(int handle, const QString &titolo) override
    {
        return esegui(handle, [&](const Aperto &a) {
            a.engine.preview(datiPer(a.engine, a.database), titolo, QApplication::activeWindow(), QRect(), 0,
                             StampanteAnteprima(StampanteCorrente(), a.nome));
        });
    }
    int rpPrint(int handle, const QString &titolo, int copie, int dialogo) override
    {
        // When the dialog is asked for, a cancel gives -1 before any data is read; a choice
        // becomes the current printer, which stampaSuCorrente then prints on.
        if (dialogo && !dialogoStampante(QApplication::activeWindow(), titolo))
            return -1;
        return esegui(handle, [&](const Aperto &a) {
            stampaSuCorrente(a.engine, datiPer(a.engine, a.database), titolo, copie);
        });
    }
    QString rpLastError() override { return m_errore; }
    void rpClose(int handle) override { m_aperti.erase(handle); }

    void anteprima(const QString &percorso, const QString &titolo, const QRect &rettangolo, int zoom) override
    {
        // Unlike the rp calls, a ReportError from loading, reading or showing reaches the caller.
        // A zoom of 0 to 2 is passed as 0 and a larger one as it is, so 150 stays 150.
        const ReportEngine engine = ReportEngine::fromFile(percorso);
        // Its print dialog starts from the printer of the print; the job is named by its report.
        engine.preview(datiPer(engine), titolo, QApplication::activeWindow(), rettangolo, zoom > 2 ? zoom : 0,
                       StampanteAnteprima(StampanteCorrente(), QFileInfo(percorso).completeBaseName()));
    }
    void stampa(const QString &percorso, const QString &titolo, int copie) override
    {
        const ReportEngine engine = ReportEngine::fromFile(percorso);
        stampaSuCorrente(engine, datiPer(engine), titolo, copie);
    }
    bool dialogoStampante(QWidget *proprietario, const QString &titolo) override
    {
        const QStringList nomi = StampantiInstallate();
        bool ok = false;
        // The list starts on the current printer, or on the first entry when the current one is
        // not installed (indexOf gives -1, which qMax makes 0). The list cannot be edited.
        const QString scelta = QInputDialog::getItem(proprietario, titolo, QStringLiteral("Stampante:"), nomi,
                                                     qMax(0, int(nomi.indexOf(StampanteCorrente()))), false, &ok);
        if (!ok || scelta.isEmpty())
            return false;
        ImpostaStampantePredefinita(scelta);
        return true;
    }

private:
    struct Aperto {
        ReportEngine engine;
        QString database;
        QString nome; // the report file's name, for the PDF the print dialog offers
    };
    // Only ReportError is caught; an unknown handle sets the error text without running the
    // action.
    template <class F>
    int esegui(int handle, F &&f)
    {
        auto it = m_aperti.find(handle);
        if (it == m_aperti.end()) {
            m_errore = QStringLiteral("REPORT NON APERTO");
            return 0;
        }
        try {
            f(it->second);
            return 1;
        } catch (const ReportError &e) {
            m_errore = e.message();
            return 0;
        }
    }

    std::map<int, Aperto> m_aperti;
    int m_prossimo = 1;
    QString m_errore;
};

// One slot shared by Motore and ImpostaMotore; setting it to nullptr makes the next Motore() build
// a new real engine.
std::shared_ptr<MotoreStampa> &motore()
{
    static std::shared_ptr<MotoreStampa> m;
    return m;
}

} // namespace

MotoreStampa &Motore()
{
    if (!motore())
        motore() = std::make_shared<MotoreReale>();
    return *motore();
}

void ImpostaMotore(std::shared_ptr<MotoreStampa> nuovo)
{
    motore() = std::move(nuovo);
}

QString PercorsoModulo(const QString &Nome, QString *Cercato)
{
    // Cercato gets the general-folder path before any check, so a rejected or missing name still
    // reports it. The operator folder is tried first, and only when it is set.
    QString percorso = glCartellaModuli + Nome;
    if (Cercato)
        *Cercato = percorso;
    // A name from the Moduli table must stay inside the report folders.
    const QString nome = Nome.trimmed();
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'))
        || nome.contains(QLatin1String("..")))
        return QString();
    QString operatore = glCartellaModuliOperatore + Nome;
    if (!glCartellaModuliOperatore.isEmpty() && EsistePercorso(operatore, 0, true))
        return operatore;
    if (EsistePercorso(percorso, 0, true))
        return percorso;
    return QString();
}
