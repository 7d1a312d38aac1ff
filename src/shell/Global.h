#pragma once
// Program-wide state shared by every window and module. One instance of each, for the whole run.
// Flags that nothing stores as a number are bool; folders end with "/".
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <array>
#include <memory>

#include "dao/DaoFwd.h"
#include "shell/RecordCliente.h"

class OpenSave;

// Settings files and sections
inline QString glFileIni;            // local settings file
inline QString glFileIniComune;      // shared settings file; glFileIni when none is configured
inline QString glSuffissoPath;       // "" or "1".."9"
inline QString glSezionePath;        // "PATH" + suffix

// Folders and database paths
inline QString glCartellaBase;
inline QString glCartellaLavoro;
inline QString glCartellaLavoroOperatore;
inline QString glCartellaPrevidenza;
inline QString glCartellaModuli;
inline QString glCartellaModuliOperatore;   // searched first by the report lookup; "" without operator
inline QString glCartellaTemp;
inline QString glCartellaSave;
inline QString glCartellaTesti;
inline QString glCartellaFogli;
inline QString glCartellaImpExp;
inline QString glNomeDbOperativo;
inline QString glNomeDbVisite;
inline QString glNomeDbIndici;
inline QString glNomeDbLavoro;
inline QString glNomeDbPrevidenza;          // never set
inline QString glPathDbOperativo;
inline QString glPathDbVisite;
inline QString glPathDbLavoro;
inline QString glPathDbPrevidenza;
inline QString glStringaConnessione;
inline QString glImmagineSfondo;

// Run mode, operator and screen
inline bool glAvvioAutonomo = false;
inline QString glOperatore;                 // in capitals
inline QString glNomeOperatore;
inline QString glUtenteWindows;             // first five characters of the user name
inline QString glSocAttiva;                 // "" or "_OR"
inline QString glTabellaMovimenti;
inline QString glCodiceRete;                // local settings [OPZIONI] CODICERETE
inline QString glDiscoSubst;                // never set
inline quint8 glProceduraAttiva = 0;
inline QString glDataOggi;                  // "dd/mm/yyyy"
inline int glLarghezzaSchermo = 0;          // twips + 120
inline int glAltezzaSchermo = 0;

// Databases and workspaces: all workspace handles hold the one workspace of the run
inline WorkspacePtr glWsOperativo;
inline WorkspacePtr glWsIndici;
inline WorkspacePtr glWsLavoro;
inline WorkspacePtr glWsVisite;
inline WorkspacePtr glWsPrevidenza;
inline DatabasePtr glDbOperativo;
inline DatabasePtr glDbIndici;
inline DatabasePtr glDbLavoro;
inline DatabasePtr glDbVisite;
inline DatabasePtr glDbPrevidenza;
inline bool glApertoDbOperativo = false;
inline bool glApertoDbLavoro = false;

// Shared recordsets and their open flags
inline RecordsetPtr glRsClienti;
inline bool glApertoClienti = false;
inline RecordsetPtr glRsCliCollegati;
inline bool glApertoCliCollegati = false;
inline RecordsetPtr glRsCointestatari;
inline bool glApertoCointestatari = false;
inline RecordsetPtr glRsMandati;
inline bool glApertoMandati = false;
inline RecordsetPtr glRsMovimenti;
inline bool glApertoMovimenti = false;
inline RecordsetPtr glRsIndici;
inline bool glApertoIndici = false;
inline RecordsetPtr glRsColoriGrp;
inline bool glApertoColoriGrp = false;
inline RecordsetPtr glRsSquadre;
inline bool glApertoSquadre = false;
inline RecordsetPtr glRsColori;
inline bool glApertoColori = false;
inline RecordsetPtr glRsDistinte;
inline RecordsetPtr glRsDistinte04;
inline RecordsetPtr glRsPrtTesta;
inline RecordsetPtr glRsPrtCorpo;
inline RecordsetPtr glRsPrtPiede;
inline RecordsetPtr glRsAppoggio;
inline RecordsetPtr glRsElencoClienti;
inline RecordsetPtr glRsTabAzioni;

// Shared code-table lookup
inline RecordsetPtr glRsTabellaComune;
inline quint8 glStatoTabellaComune = 0;     // 0 closed, 1 table, 2 query, 5 not found, 9 no table, 99 window failed
inline QString glNomeTabella;
inline QString glCodiceTrovato;
inline QString glDescrizioneTrovata;
inline QString glSql;

// Current client and linked person
inline RecordCliente glCliente;
inline RecordCollegato glCollegato;

// Lookup protocol and exchange between windows
inline QString glCodiceScelto;              // "" = nothing chosen
inline QString glDescrizioneScelta;
inline bool glRicercaInCorso = false;
inline bool glListaClientiAttiva = false;
inline QString glValorePrecedente;
inline QPointer<QWidget> glFormChiamante;
inline QPointer<QWidget> glFormAttesa;
inline quint8 glModoCambi = 0;
inline DataGiorno glDataCambio = 0;
inline int glOpzionePeriodo = 0;            // -99 = calendar without the period choice
inline bool glPeriodoCambiato = false;
inline int glRispostaElencoLungo = 0;
inline int glLungCodice = 0;
inline int glLungDescrizione = 0;
inline quint8 glDatiModificati = 0;
inline bool glClientiModificati = false;
inline bool glRicercaDaScheda = false;
inline QString glCap;
inline QString glLocalita;
inline QString glProvincia;
inline QString glUltimoProdotto;
inline qint32 glCodiceMovimento = 0;
inline QString glMandatoScelto;             // mandate taken from a holders list
inline qint32 glDataDal = 0;
inline qint32 glDataAl = 0;

// Outcome, messages and keyboard
inline int glEsito = 0;
inline QString glMessaggio;
inline int glRisposta = 0;                  // 6 Yes, 7 No, 4 Retry, 2 Cancel, 1 OK
inline bool glTastoShift = false;
inline bool glTastoAlt = false;
inline bool glTastoCtrl = false;
inline QString glTitoloSalvato;

// Settings values
inline qint32 glColoreRicerca = 0;          // RGB as the platform packs it: red in the low byte
inline int glDecimali = 0;
inline QString glFormatoImporto;
inline quint8 glLungMandato = 0;
inline QString glPercAss;                   // one character: "V" or "I"
inline float glPercMax = 0;
inline quint8 glVersTrasf = 0;
inline QString glOblbank;
inline QString glVitariv;
inline QString glDataRendim;
inline std::array<QString, 16> glTipoEC;
inline QString glOpzioni;                   // local settings [OPZIONI] OPZIONI
inline std::array<QString, 15> glMesi;      // elements 1..14; never filled

// Currency
inline double glCambioLire = 0;
inline QString glCodiceEuro;
inline QString glCodiceLire;
inline QString glMonetaBase;

// Printing
inline QString glStampante;
inline QString glTipoStampa;                // one character: "V", "D" or "P"
inline quint8 glPreview = 0;
inline quint8 glZoom = 0;
inline QString glModuloStampa;
inline QString glStampanteDevice;
inline QString glStampanteDriver;
inline QString glStampantePorta;
inline int glJobStampa = 0;
inline std::shared_ptr<OpenSave> glOpenSave;   // created on first use
inline std::array<quint8, 64> glColoriPersonali{};

// Kept by the calendar, which sits above this layer; its default is set with the settings.
inline int gmAnnoSolare = 0;
