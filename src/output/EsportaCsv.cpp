#include "output/EsportaCsv.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ListeFisse.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <cerrno>
#include <cmath>
#include <functional>
#include <unistd.h>

namespace {

// Clean text of one cell: no line break, no ";", no surrounding blanks.
QString Pulisci(QString testo)
{
    testo.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    testo.replace(QLatin1Char(';'), QLatin1Char(':'));
    return testo.trimmed();
}

// The split column: "a-b" gives two cells, a text without "-" an empty second one.
QString Dividi(const QString &testo, const QString &senzaTrattino)
{
    if (testo.contains(QLatin1Char('-')))
        return QString(testo).replace(QLatin1Char('-'), QLatin1Char(';'));
    return testo + senzaTrattino;
}

QString Numero(double valore) { return TestoDiValore(valore); }

// One field of the current record, by its type.
QString CellaCampo(dao::Field &campo, bool diviso)
{
    const QVariant v = campo.Value();
    switch (campo.Type()) {
    case dao::dbText: {
        QString t = Pulisci(v.isNull() ? QString() : v.toString());
        return diviso ? Dividi(t, QStringLiteral(";")) : t;
    }
    case dao::dbDate: {
        if (v.isNull())
            return {};
        // The whole day: an afternoon time stays on its own date.
        const double giorno = std::floor(v.toDouble());
        if (giorno <= 0)
            return {};
        // The year in four digits: a spreadsheet must not guess the century of a 19xx date.
        return FormattaData(dao::dateFromDayNumber(giorno));
    }
    default: {
        double n = 0;
        try {
            n = ValoreNumerico(v).toDouble();
        } catch (const ErroreRuntime &) {
        }
        return Numero(n);
    }
    }
}

// The export file. Every write and the close are checked: a file cut short by a full disk must
// not reach the spreadsheet as if it were the whole export.
class FileCsv {
public:
    explicit FileCsv(const QString &chiave) : m_nome(glCartellaTemp + QStringLiteral("EXP") + chiave + QStringLiteral(".csv")) {}
    bool apri()
    {
        m_errore = 0;
        m_buffer.clear();
        return PreparaFileEsportazione(m_nome, m_file, modoFile::Output);
    }
    void riga(const QStringList &celle)
    {
        QString testo;
        for (const QString &c : celle) {
            if (c.contains(QLatin1Char('"')))
                testo += QLatin1Char('"') + QString(c).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
            else
                testo += c;
            testo += QLatin1Char(';');
        }
        m_buffer += ACp1252(testo) + "\r\n";
        if (m_buffer.size() >= kBlocco)
            scarica();
    }
    // Writes what is left and closes the file. On a failure the file error is shown, the partial
    // file removed, and the result tells whether the user asked to try again.
    enum class Esito { Scritto, Riprova, Fallito };
    Esito chiudi()
    {
        scarica();
        if (m_errore == 0 && ::fsync(m_file.handle()) != 0)
            m_errore = errno;
        m_file.close();
        if (m_errore == 0 && m_file.error() != QFileDevice::NoError)
            m_errore = EIO;
        if (m_errore == 0)
            return Esito::Scritto;
        QFile::remove(m_nome);
        int esito = ErroriFile(NumeroErroreFile(m_errore, m_nome), m_nome);
        // Every failure is told, also one the table gives no message of its own.
        if (esito == esitoFile::InUso || esito == esitoFile::Altro)
            esito = ErroriFile(75, m_nome);
        return esito == esitoFile::Riprova ? Esito::Riprova : Esito::Fallito;
    }
    void apriNelFoglio()
    {
        QString programma = QStringLiteral("Excel"), opzioni;
        LanciaApplicativo(programma, m_nome, opzioni);
    }

private:
    static constexpr qsizetype kBlocco = 64 * 1024;

    void scarica()
    {
        qsizetype fatto = 0;
        while (m_errore == 0 && fatto < m_buffer.size()) {
            const ssize_t n = ::write(m_file.handle(), m_buffer.constData() + fatto, size_t(m_buffer.size() - fatto));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                m_errore = n < 0 ? errno : ENOSPC;
            else
                fatto += n;
        }
        m_buffer.clear();
    }

    QString m_nome;
    QFile m_file;
    QByteArray m_buffer;
    int m_errore = 0;
};

void NessunDato() { MsgBox(QStringLiteral("NESSUN DATO DA ESPORTARE"), vb::OKOnly); }

// Busy cursor and hidden grid for the time of the export.
class Lavoro {
public:
    explicit Lavoro(QTableView *griglia) : m_griglia(griglia)
    {
        MouseAttesa();
        m_visibile = griglia && griglia->isVisible();
        if (m_visibile)
            griglia->hide();
    }
    ~Lavoro()
    {
        if (m_visibile)
            m_griglia->show();
        MouseNormale();
    }

private:
    QTableView *m_griglia;
    bool m_visibile = false;
};

QString Intestazione(const QAbstractItemModel *m, int colonna)
{
    return m->headerData(colonna, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The data lines of a recordset: one per record over the given fields.
void RigheRecordset(FileCsv &file, dao::Recordset &rs, const std::vector<int> &campi, const QString &chiave, int colonna)
{
    const bool distinte = chiave.toUpper().contains(QLatin1String("DISTINTE"));
    int indicePrg = -1;
    if (distinte) {
        for (int i = 0; i < rs.FieldCount(); ++i)
            if (rs.Fields(i).Name().compare(QLatin1String("dstPrg"), Qt::CaseInsensitive) == 0)
                indicePrg = i;
    }
    rs.MoveFirst();
    while (!rs.Eof()) {
        bool continuazione = false;
        if (indicePrg >= 0) {
            double prg = 0;
            try {
                prg = ValoreNumerico(rs.Fields(indicePrg).Value()).toDouble();
            } catch (const ErroreRuntime &) {
            }
            continuazione = prg > 0;
        }
        QStringList celle;
        for (size_t p = 0; p < campi.size(); ++p) {
            dao::Field &f = rs.Fields(campi[p]);
            if (continuazione && !f.Name().toUpper().startsWith(QLatin1String("DSTCODP")))
                celle << QString();
            else
                celle << CellaCampo(f, int(p) == colonna);
        }
        file.riga(celle);
        rs.MoveNext();
    }
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
}

// The frame every export shares: the emptiness test, the file, busy cursor and hidden grid while
// the lines are written, then the spreadsheet program.
void Esporta(bool vuoto, const QString &chiave, QTableView *griglia, const std::function<void(FileCsv &)> &scrivi)
{
    if (vuoto) {
        NessunDato();
        return;
    }
    FileCsv file(chiave);
    for (;;) {
        if (!file.apri())
            return;
        {
            Lavoro lavoro(griglia);
            scrivi(file);
        }
        switch (file.chiudi()) {
        case FileCsv::Esito::Scritto:
            file.apriNelFoglio();
            return;
        case FileCsv::Esito::Riprova:
            continue;
        case FileCsv::Esito::Fallito:
            return;
        }
    }
}

} // namespace

void EsportaGrigliaDati(QTableView *Griglia, dao::Recordset &Dati, const QString &Chiave, int Colonna)
{
    Esporta(Dati.RecordCount() < 1, Chiave, Griglia, [&](FileCsv &file) {
        const QAbstractItemModel *m = Griglia->model();
        QStringList intestazioni;
        std::vector<int> campi;
        for (int v = 0; v < m->columnCount(); ++v) {
            const int c = Griglia->horizontalHeader()->logicalIndex(v);
            if (Griglia->isColumnHidden(c))
                continue;
            QString t = Pulisci(Intestazione(m, c));
            if (int(campi.size()) == Colonna)
                t = Dividi(t, QStringLiteral(";ISIN")).trimmed();
            intestazioni << t;
            const QString nome = m->headerData(c, Qt::Horizontal, kRuoloCampoColonna).toString();
            campi.push_back(nome.isEmpty() ? c : Dati.Fields(nome).OrdinalPosition());
        }
        file.riga(intestazioni);
        RigheRecordset(file, Dati, campi, Chiave, Colonna);
    });
}

void EsportaGriglia(QTableView *Griglia, const std::vector<std::vector<QVariant>> &Matrice, const QString &Chiave,
                    int PrimaRiga, int PrimaColonna)
{
    Esporta(int(Matrice.size()) - 1 < PrimaRiga, Chiave, Griglia, [&](FileCsv &file) {
        const QAbstractItemModel *m = Griglia->model();
        QStringList intestazioni;
        for (int c = 0; c < m->columnCount(); ++c)
            intestazioni << Pulisci(Intestazione(m, c));
        file.riga(intestazioni);
        for (size_t r = size_t(PrimaRiga); r < Matrice.size(); ++r) {
            QStringList celle;
            for (size_t c = size_t(PrimaColonna); c < Matrice[r].size(); ++c)
                celle << Pulisci(Matrice[r][c].isNull() ? QString() : TestoDiValore(Matrice[r][c]));
            file.riga(celle);
        }
    });
}

void EsportaSituazione(QTableView *Griglia, const QString &Chiave)
{
    const QAbstractItemModel *m = Griglia->model();
    Esporta(m->rowCount() == 1 && m->data(m->index(0, 0)).toString().isEmpty(), Chiave, Griglia, [&](FileCsv &file) {
        std::vector<int> colonne;
        for (int v = 0; v < m->columnCount(); ++v) {
            const int c = Griglia->horizontalHeader()->logicalIndex(v);
            if (!Griglia->isColumnHidden(c) && Griglia->columnWidth(c) > 0)
                colonne.push_back(c);
        }
        QStringList intestazioni;
        for (int c : colonne)
            intestazioni << Pulisci(Intestazione(m, c));
        file.riga(intestazioni);
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList celle;
            for (int c : colonne)
                celle << Pulisci(m->data(m->index(r, c)).toString());
            file.riga(celle);
        }
    });
}

void EsportaRecordset(dao::Recordset &Dati, const QString &Chiave, int Colonna)
{
    Esporta(Dati.RecordCount() < 1, Chiave, nullptr, [&](FileCsv &file) {
        std::vector<int> campi;
        for (int i = 0; i < Dati.FieldCount(); ++i)
            campi.push_back(i);
        RigheRecordset(file, Dati, campi, Chiave, Colonna);
    });
}
