#pragma once
// The current client and the current linked person: one row each, held in memory.
// Text columns of fixed width pad with blanks on the right and cut what exceeds the width (in
// characters as the user sees them), so readers trim, as the stored rows are read.
#include "platform/LimiteDigitazione.h"

#include <QString>
#include <QtGlobal>

template <int N>
class TestoFisso
{
public:
    static constexpr int larghezza = N;

    TestoFisso() : m_testo(N, QLatin1Char(' ')) {}
    TestoFisso(const QString& testo) { assegna(testo); }
    TestoFisso& operator=(const QString& testo)
    {
        assegna(testo);
        return *this;
    }

    // The whole padded text, as the field holds it.
    const QString& testo() const { return m_testo; }
    operator const QString&() const { return m_testo; }
    QString trimmed() const { return m_testo.trimmed(); }
    void pulisci() { m_testo = QString(N, QLatin1Char(' ')); }

    bool operator==(const TestoFisso& altro) const { return m_testo == altro.m_testo; }

private:
    void assegna(const QString& testo) { m_testo = AllaLarghezza(testo, N); }

    QString m_testo;
};

// Dates are day numbers since 30/12/1899 with a time fraction; 0 is that day.
using DataGiorno = double;

struct RecordCliente
{
    qint32 CliCodice = 0;               // 0 = no current client
    TestoFisso<99> CliRagsoc;
    TestoFisso<35> CliRagsocEstesa;
    TestoFisso<35> CliIndirizzo;
    TestoFisso<35> CliLocalita;
    TestoFisso<5> CliCap;
    TestoFisso<3> CliProvincia;
    TestoFisso<3> CliNazione;
    quint8 CliCorrispondenza = 0;
    TestoFisso<35> CliCorRagsoc;
    TestoFisso<35> CliCorIndirizzo;
    TestoFisso<35> CliCorLocalita;
    TestoFisso<5> CliCorCap;
    TestoFisso<3> CliCorProvincia;
    TestoFisso<11> CliPartitaIva;
    TestoFisso<16> CliCodiceFiscale;
    TestoFisso<5> CliCategoria;         // "ZZZZZ" marks a closed client
    TestoFisso<5> CliAgevolazione;
    TestoFisso<1> CliSesso;
    TestoFisso<14> CliTelefono;
    TestoFisso<35> CliNatoA;
    TestoFisso<2> CliNatoProv;
    DataGiorno CliNatoIl = 0;
    TestoFisso<1> CliDocumTipo;
    TestoFisso<20> CliDocumento;
    TestoFisso<35> CliDocRilascA;
    TestoFisso<10> CliDocRilascIl;
    TestoFisso<30> CliContoCo;
    qint32 CliAbbinamento = 0;
    TestoFisso<13> CliVisite;
    qint32 CliUltimaVisita = 0;
    TestoFisso<5> CliOraVisita;
    QString Nominativo;                 // display name, not a column
    TestoFisso<15> CliTelefono1;
    TestoFisso<15> CliTelefono2;
    TestoFisso<15> CliTelefono3;
    QString CliNote;
    quint8 CliEta = 0;
    TestoFisso<1> CliRischio;
    DataGiorno CliRischioData = 0;
    TestoFisso<3> CliRelazione;
    TestoFisso<3> CliRiconosci;
    TestoFisso<3> CliReferenze;
    TestoFisso<3> CliAttivita;
    QString CliDossier;
};

struct RecordCollegato
{
    qint32 CliCodice = 0;
    qint32 CliBase = 0;                 // client the person is linked to
    TestoFisso<35> CliRagsoc;
    TestoFisso<35> CliIndirizzo;
    TestoFisso<35> CliLocalita;
    TestoFisso<5> CliCap;
    TestoFisso<3> CliProvincia;
    TestoFisso<11> CliPartitaIva;
    TestoFisso<16> CliCodiceFiscale;
    TestoFisso<1> CliSesso;
    TestoFisso<35> CliNatoA;
    TestoFisso<3> CliNatoProv;
    DataGiorno CliNatoIl = 0;
    QString CliNote;
    QString CliTipoCollegamento;
};
