/*
 * Implements the common dialogs with Qt, together with the OpenSave object that drives them.
 * OpenSave::prepara turns the object's settings into a Windows-style request. The installed
 * DialoghiComuni (DialoghiQt unless a test replaced it) shows the dialog and writes the chosen
 * path back into the 255-character buffer, and ShowOpen or ShowSave cut the path out again. The
 * printer's page settings, and its device name when no output layer is installed, live in
 * function-local statics reached through Printer() and accesso().
 */
#include "shell/OpenSave.h"

#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "platform/SistemaStampa.h"

#include <QColorDialog>
#include <QFileDialog>
#include <memory>

namespace {

const QChar kNul(0);

// Windows filter text (pairs ended by characters 0) as Qt's name filters; patterns "*.a;*.b".
QStringList filtriQt(const QString &filtro)
{
    // Example: "Testi\0*.txt;*.doc\0\0" splits into "Testi", "*.txt;*.doc", "", "" and gives
    // "Testi (*.txt *.doc)". The empty pair stops the loop. A filter made only of characters 0
    // gives no filters at all.
    QStringList parti = filtro.split(kNul);
    QStringList filtri;
    for (int i = 0; i + 1 < parti.size(); i += 2) {
        if (parti[i].isEmpty() && parti[i + 1].isEmpty())
            break;
        QString modelli = parti[i + 1];
        modelli.replace(QLatin1Char(';'), QLatin1Char(' '));
        filtri << parti[i] + QStringLiteral(" (") + modelli.trimmed() + QLatin1Char(')');
    }
    return filtri;
}

class DialoghiQt : public DialoghiComuni {
public:
    int apriFile(RichiestaFile &r) override { return file(r, false); }
    int salvaFile(RichiestaFile &r) override { return file(r, true); }

    int stampante(QWidget *owner, int, ImpostazioniStampante &imp) override
    {
        QString motivo;
        // Without a print module, the reason comes back in motivo and no dialog is shown.
        const ModuloStampa *modulo = ModuloDiStampa(&motivo);
        if (!modulo) {
            MsgBox(QStringLiteral("STAMPA NON ESEGUITA\n") + motivo, vb::Exclamation);
            return 0;
        }
        // The dialog is deleted on return. imp changes only when the dialog is accepted.
        const std::unique_ptr<QDialog> dialogo(modulo->dialogoStampante(owner, imp));
        if (EseguiModale(dialogo.get(), owner) != QDialog::Accepted)
            return 0;
        modulo->leggiDialogo(dialogo.get(), imp);
        return 1;
    }

    EsitoColore colore(QWidget *owner, const std::array<quint8, 64> &personali) override
    {
        // Each custom colour takes four bytes: red, green, blue and one unused byte, so 16 colours
        // fill the 64. The fourth byte is left 0 in the result.
        for (int n = 0; n < 16; ++n)
            QColorDialog::setCustomColor(n, QColor(personali[4 * n], personali[4 * n + 1], personali[4 * n + 2]));
        QColorDialog dialogo(QColor(0, 0, 0), owner);
        EsitoColore esito;
        if (EseguiModale(&dialogo, owner) != QDialog::Accepted)
            return esito;
        const QColor c = dialogo.selectedColor();
        esito.ok = true;
        // Example: pure blue (0,0,255) packs as 255 << 16 = 16711680.
        esito.rgb = quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
        for (int n = 0; n < 16; ++n) {
            const QColor p = QColorDialog::customColor(n);
            esito.personali[4 * n] = quint8(p.red());
            esito.personali[4 * n + 1] = quint8(p.green());
            esito.personali[4 * n + 2] = quint8(p.blue());
        }
        return esito;
    }

private:
    static int file(RichiestaFile &r, bool salva)
    {
        QFileDialog dialogo(r.owner, r.title, r.initDir);
        dialogo.setAcceptMode(salva ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Only opening with kOfnFileMustExist insists on an existing file. Saving accepts any
        // name, and asks before overwriting only when kOfnOverwritePrompt is set.
        dialogo.setFileMode(!salva && (r.flags & kOfnFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (salva && !(r.flags & kOfnOverwritePrompt))
            dialogo.setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList filtri = filtriQt(r.filter);
        if (!filtri.isEmpty()) {
            dialogo.setNameFilters(filtri);
            // filterIndex is 1-based; 0 and 1 both select the first filter.
            dialogo.selectNameFilter(filtri.value(qMax(0, r.filterIndex - 1)));
        }
        dialogo.setDefaultSuffix(r.defaultExt);
        // The initial name is the text before the first character 0. A pattern such as the default
        // "*.*" is not preselected.
        const QString iniziale = r.buffer.left(r.buffer.indexOf(kNul));
        if (!iniziale.contains(QLatin1Char('*')) && !iniziale.contains(QLatin1Char('?')))
            dialogo.selectFile(iniziale);
        if (EseguiModale(&dialogo, r.owner) != QDialog::Accepted)
            return 0;
        const QString scelto = dialogo.selectedFiles().value(0);
        if (scelto.isEmpty() || scelto.size() >= kLunghezzaBuffer)
            return 0;  // the buffer cannot hold it: the dialog fails
        // The path is padded back to kLunghezzaBuffer, so callers can look for the characters 0
        // that end it.
        r.buffer = scelto + QString(kLunghezzaBuffer - scelto.size(), kNul);
        // The chosen filter's position plus one, or 0 when the selected filter is not in the list.
        r.filterIndex = int(filtri.indexOf(dialogo.selectedNameFilter())) + 1;
        return 1;
    }
};

std::shared_ptr<DialoghiComuni> &dialoghi()
{
    static std::shared_ptr<DialoghiComuni> d;
    return d;
}

AccessoStampanti &accesso()
{
    static AccessoStampanti a;
    return a;
}

} // namespace

DialoghiComuni &Dialoghi()
{
    // The Qt dialogs are created on first use, and again after ImpostaDialoghi(nullptr).
    if (!dialoghi())
        dialoghi() = std::make_shared<DialoghiQt>();
    return *dialoghi();
}

std::shared_ptr<DialoghiComuni> ImpostaDialoghi(std::shared_ptr<DialoghiComuni> nuovi)
{
    // The previous set is null when Dialoghi() was never called.
    std::shared_ptr<DialoghiComuni> vecchi = std::move(dialoghi());
    dialoghi() = std::move(nuovi);
    return vecchi;
}

void ImpostaAccessoStampanti(AccessoStampanti a)
{
    accesso() = std::move(a);
}

ImpostazioniStampante &Printer()
{
    static ImpostazioniStampante p;
    return p;
}

QString DeviceStampanteCorrente()
{
    // Once the output layer is installed its answer wins. Before that, the name stored in
    // Printer() counts as current.
    return accesso().corrente ? accesso().corrente() : Printer().device;
}

QString OpenSave::FileTitle() const
{
    // Both separators count. With neither, barra is -1 and the whole text is the title, so
    // "C:\doc\a.txt" and "/doc/a.txt" both give "a.txt".
    const qsizetype barra = qMax(m_path.lastIndexOf(QLatin1Char('\\')), m_path.lastIndexOf(QLatin1Char('/')));
    QString nome = m_path.mid(barra + 1);
    nome.replace(QLatin1Char('"'), QLatin1Char(' '));
    return nome.trimmed();
}

RichiestaFile OpenSave::prepara()
{
    RichiestaFile r;
    r.owner = m_owner;
    // A flag value of 0 means the defaults (6148). The defaults are stored back, so Flag() reports
    // them.
    if (m_flags == 0)
        m_flags = kOfnPredefiniti;
    r.flags = m_flags;
    r.defaultExt = m_defaultExt;
    r.initDir = m_initDir.isEmpty() ? Paths::cartellaProgramma() : m_initDir;
    r.buffer = m_initialName.left(kLunghezzaBuffer);
    r.buffer += QString(kLunghezzaBuffer - r.buffer.size(), kNul);
    r.filter = m_filter;
    // Pairs come in joined by "|". Two extra characters 0 end the list, as filtriQt expects.
    r.filter.replace(QLatin1Char('|'), kNul);
    r.filter += QString(2, kNul);
    r.filterIndex = m_filterIndex;
    r.title = m_title;
    return r;
}

void OpenSave::ShowOpen()
{
    RichiestaFile r = prepara();
    m_result = Dialoghi().apriFile(r);
    // Any result of 1 or more counts as chosen. The path ends at the first two consecutive
    // characters 0.
    if (m_result >= 1) {
        const qsizetype fine = r.buffer.indexOf(QString(2, kNul));
        if (fine >= 0)
            m_path = r.buffer.left(fine);
    } else {
        m_path.clear();
    }
}

void OpenSave::ShowSave()
{
    RichiestaFile r = prepara();
    m_result = Dialoghi().salvaFile(r);
    // Here the path ends at the first character 0. A cancel clears it, as in ShowOpen.
    m_path = m_result >= 1 ? r.buffer.left(r.buffer.indexOf(kNul)) : QString();
}

void OpenSave::ShowPrinter(QWidget *&Frm, int &Flag)
{
    // The dialog edits a copy, so a cancel leaves both the stored settings and the printer
    // untouched.
    ImpostazioniStampante scelta = Printer();
    scelta.device = DeviceStampanteCorrente();
    m_result = Dialoghi().stampante(Frm, Flag, scelta);
    if (m_result == 0)
        return;
    const QString nome = scelta.device.left(scelta.device.indexOf(kNul));
    if (nome.toUpper() != DeviceStampanteCorrente().toUpper()) {
        // With the output layer installed, the choice must match an installed printer by trimmed,
        // case-insensitive name; it is then activated under its installed spelling, and no match
        // leaves the printer as it was. Without the output layer, the trimmed name is simply
        // stored.
        if (accesso().installate && accesso().attiva) {
            for (const QString &n : accesso().installate())
                if (n.toUpper() == nome.trimmed().toUpper()) {
                    accesso().attiva(n);
                    break;
                }
        } else {
            Printer().device = nome.trimmed();
        }
    }
    // The page settings go with the program's printer, whichever it is now.
    ImpostazioniStampante &p = Printer();
    const QString device = p.device;
    p = scelta;
    p.device = device;
}
