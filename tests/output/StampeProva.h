#pragma once
// What the print tests share: a recording engine, a fixed list of printers, an isolated settings
// store and report folders of their own.
#include "common/Seams.h"
#include "output/MotoreStampa.h"
#include "output/StampantePredefinita.h"
#include "platform/IniFile.h"
#include "shell/GestReg.h"
#include "shell/Global.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <vector>

class MotoreRegistrato : public MotoreStampa {
public:
    std::vector<QString> chiamate;
    std::deque<int> risultati;      // of rpPreview / rpPrint, then 1
    int handle = 7;
    QString errore = QStringLiteral("REPORT RIFIUTATO");
    QString sceltaDialogo;          // "" cancels the printer dialog
    QString stampanteInStampa;      // current printer when stampa() ran
    QString stampanteProposta;      // current printer when the preview or the dialog opened

    int rpOpen(const QString &p) override { chiamate.push_back("rpOpen " + p); return handle; }
    int rpSetAdoConnectionString(int, const QString &n, const QString &c) override
    {
        chiamate.push_back("rpConn " + n + " " + c);
        return 1;
    }
    int rpPreview(int, const QString &t) override { chiamate.push_back("rpPreview " + t); return prossimo(); }
    int rpPrint(int, const QString &t, int, int d) override
    {
        if (d)
            stampanteProposta = StampanteCorrente();
        chiamate.push_back(QStringLiteral("rpPrint %1 %2").arg(t).arg(d));
        return prossimo();
    }
    QString rpLastError() override { return errore; }
    void rpClose(int) override { chiamate.push_back("rpClose"); }
    void anteprima(const QString &p, const QString &t, const QRect &, int z) override
    {
        stampanteProposta = StampanteCorrente();
        chiamate.push_back(QStringLiteral("anteprima %1 %2 %3").arg(p, t).arg(z));
    }
    void stampa(const QString &p, const QString &t, int c) override
    {
        stampanteInStampa = StampanteCorrente();
        chiamate.push_back(QStringLiteral("stampa %1 %2 %3").arg(p, t).arg(c));
    }
    bool dialogoStampante(QWidget *, const QString &t) override
    {
        stampanteProposta = StampanteCorrente();
        chiamate.push_back("dialogo " + t);
        if (sceltaDialogo.isEmpty())
            return false;
        ImpostaStampantePredefinita(sceltaDialogo);
        return true;
    }

private:
    int prossimo()
    {
        if (risultati.empty())
            return 1;
        const int r = risultati.front();
        risultati.pop_front();
        return r;
    }
};

// A print system with "Ufficio" (its default, current) and "Magazzino", then the PDF printer; the
// settings store in a folder of its own; empty report folders; the recording engine installed.
// All put back at the end.
class AmbienteStampa {
public:
    AmbienteStampa()
    {
        m_xdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + "/config"));
        QDir().mkpath(m_dir.path() + "/config/quorvan");
        QDir().mkpath(m_dir.path() + "/operatore");
        QDir().mkpath(m_dir.path() + "/generale");
        QDir().mkpath(m_dir.path() + "/pdf");
        // No list in place of the system's: the current printer starts again from its default.
        m_elenco = ImpostaElencoStampanti({});
        m_ini = glFileIni;
        m_operatore = glCartellaModuliOperatore;
        m_generale = glCartellaModuli;
        glFileIni = m_dir.path() + "/locale.ini";
        glCartellaModuliOperatore = m_dir.path() + "/operatore/";
        glCartellaModuli = m_dir.path() + "/generale/";
        motore = std::make_shared<MotoreRegistrato>();
        ImpostaMotore(motore);
    }
    ~AmbienteStampa()
    {
        ImpostaMotore(nullptr);
        ImpostaElencoStampanti(m_elenco);
        glFileIni = m_ini;
        glCartellaModuliOperatore = m_operatore;
        glCartellaModuli = m_generale;
        if (m_xdg.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_xdg);
    }

    QString cartella(const char *nome) const { return m_dir.path() + "/" + nome + "/"; }
    static void crea(const QString &percorso, const QByteArray &testo = "# vuoto\n")
    {
        QFile f(percorso);
        f.open(QIODevice::WriteOnly);
        f.write(testo);
    }
    // The PDF printer saving automatically into the "pdf" folder (or the one given).
    void pdfAutomatico(const QString &nomeFile = QStringLiteral("<Title>"), const QString &cartellaPdf = QString())
    {
        const auto r = RadiceRegistro::CurrentUser;
        RegistryScrivi(SezioneRegistro(r, kChiaveStampantePdf), "UseAutosave", "1");
        RegistryScrivi(SezioneRegistro(r, kChiaveStampantePdf), "AutosaveFilename", nomeFile);
        RegistryScrivi(SezioneRegistro(r, kChiaveStampantePdf), "AutosaveDirectory",
                       cartellaPdf.isEmpty() ? cartella("pdf") : cartellaPdf);
    }
    static QString valorePdf(const char *nome)
    {
        return LeggiRegistro(RadiceRegistro::CurrentUser, kChiaveStampantePdf, QLatin1String(nome));
    }

    std::shared_ptr<MotoreRegistrato> motore;
    FakePrintSystem sistema{{QStringLiteral("Ufficio"), QStringLiteral("Magazzino")}, QStringLiteral("Ufficio")};

private:
    QTemporaryDir m_dir;
    QByteArray m_xdg;
    ElencoStampanti m_elenco;
    QString m_ini, m_operatore, m_generale;
};
