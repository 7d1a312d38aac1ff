/*
 * Turns database failures into dao::Error exceptions that carry the numbers the program tests.
 * raiseSqlite reads the SQLite message and numberForSqlite maps the extended result code, and for
 * some codes the message text, to a number and a named object. descriptionOf then builds the
 * Italian text and raise throws it. A refused write noted earlier on the same thread with
 * noteRefusedWrite supplies the number, file and reason for the authorization failure it caused,
 * and the mapping consumes the note.
 */
#include "dao/DaoError.h"

#include <QRegularExpression>
#include <sqlite3.h>
#include <utility>

namespace dao {

Error::Error(int number, const QString& description, const QString& reason)
    : ErroreNumerato(number, description, QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      m_reason(reason)
{
}

// Unknown numbers, errReserved included, get the generic engine text with the object after the
// colon. Since numberForSqlite leaves the object as the whole SQLite message for unmapped codes,
// that message ends up in the description.
QString descriptionOf(int number, const QString& object)
{
    const char* text = nullptr;
    switch (number) {
    case errInvalidArgument: text = "Argomento non valido."; break;
    case errTooManyTransactions: text = "Impossibile avviare la transazione: troppe transazioni nidificate."; break;
    case errTableExists: text = "La tabella '%1' esiste già."; break;
    case errObjectNotFound: text = "Impossibile trovare l'oggetto '%1'."; break;
    case errNotAnIndex: text = "'%1' non è un indice di questa tabella."; break;
    case errNoCurrentIndex: text = "Operazione non valida senza un indice corrente."; break;
    case errUpdateWithoutEdit: text = "Update o CancelUpdate senza AddNew o Edit."; break;
    case errNoCurrentRecord: text = "Nessun record corrente."; break;
    case errDuplicateKey: text = "Le modifiche richieste creerebbero valori duplicati nell'indice, nella chiave primaria o nella relazione."; break;
    case errFileNotFound: text = "Impossibile trovare il file '%1'."; break;
    case errDiskFull: text = "Spazio su disco insufficiente."; break;
    case errReadOnly: text = "Impossibile aggiornare. Database o oggetto di sola lettura."; break;
    case errNoTransaction: text = "Commit o rollback senza una transazione iniziata."; break;
    case errDiskOrNetwork: text = "Errore del disco o della rete."; break;
    case errInvalidPath: text = "'%1' non è un percorso valido."; break;
    case errCorrupt: text = "Impossibile aprire il database '%1'. Il file potrebbe essere danneggiato."; break;
    case errCannotOpenFile: text = "Impossibile aprire il file '%1'."; break;
    case errUnknownField: text = "Campo sconosciuto: '%1'."; break;
    case errInvalidBookmark: text = "Segnalibro non valido."; break;
    case errSyntax: text = "Errore di sintassi: %1"; break;
    case errTableNotFound: text = "Impossibile trovare la tabella o la query di input '%1'."; break;
    case errFieldTooSmall: text = "Il campo '%1' è troppo piccolo per accettare la quantità di dati inserita."; break;
    case errRecordDeleted: text = "Il record è stato eliminato."; break;
    case errConcurrentChange: text = "Dati modificati contemporaneamente da un altro utente."; break;
    case errRelatedRecordRequired: text = "Impossibile aggiungere o modificare il record: è necessario un record correlato."; break;
    case errLocked: text = "Impossibile aggiornare. Attualmente bloccato."; break;
    case errNotSupported: text = "Operazione non supportata per questo tipo di oggetto."; break;
    case errLockedByOther: text = "Impossibile aggiornare. Attualmente bloccato da un altro utente."; break;
    case errItemNotFound: text = "Elemento non trovato nell'insieme."; break;
    case errNullNotAllowed: text = "Il campo '%1' non può contenere un valore Null."; break;
    case errValidationRule: text = "Uno o più valori non sono consentiti dalla regola di convalida."; break;
    case errUnrecognizedFormat: text = "Formato di database '%1' non riconosciuto."; break;
    case errNumericOverflow: text = "Overflow del campo numerico '%1'."; break;
    case errIndexExists: text = "Esiste già un indice '%1'."; break;
    case errObjectInvalid: text = "Oggetto non valido o non più impostato."; break;
    case errConversion: text = "Errore di conversione del tipo di dati."; break;
    case errTypeMismatch: text = "Tipo di dati non corrispondente nell'espressione."; break;
    default: text = "Errore del motore di database: %1"; break;
    }
    QString d = QString::fromUtf8(text);
    // Only texts that contain "%1" use the object; the others ignore it. An empty object leaves
    // nothing after the quotes or colon.
    return d.contains(QLatin1String("%1")) ? d.arg(object) : d;
}

void raise(int number, const QString& object, const QString& reason)
{
    throw Error(number, descriptionOf(number, object), reason);
}

namespace {
// Set by the authorizer, on the thread that prepares, and taken by the failure it causes.
struct RefusedWrite {
    QString path;
    int number = 0;
    QString reason;
};
// Because the note is thread_local, a failure on one thread can never consume a note made on
// another.
thread_local RefusedWrite tlRefusedWrite;
}

void noteRefusedWrite(const QString& path, int number, const QString& reason)
{
    // A newer note replaces any earlier one that has not been consumed yet.
    tlRefusedWrite = {path, number, reason};
}

// The object starts as the whole message and is narrowed only for some codes. The exact extended
// codes are tested first because their low byte equals SQLITE_CONSTRAINT or SQLITE_BUSY, which the
// second switch maps to more general numbers.
int numberForSqlite(int rc, const QString& msg, QString* object, QString* reason)
{
    auto after = [&](const char* prefix) {
        const int at = msg.indexOf(QLatin1String(prefix));
        // Returns the trimmed text after the prefix, or empty if the prefix is absent. For
        // example, "NOT NULL constraint failed: Clienti.CliCodice" gives "Clienti.CliCodice".
        return at < 0 ? QString() : msg.mid(at + int(qstrlen(prefix))).trimmed();
    };
    *object = msg;
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID: return errDuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL: *object = after("failed:"); return errNullNotAllowed;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return errRelatedRecordRequired;
    case SQLITE_BUSY_SNAPSHOT: return errConcurrentChange;
    }
    // The low byte of an extended code is its primary result code.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT: return errValidationRule;
    case SQLITE_BUSY: return errLockedByOther;
    case SQLITE_LOCKED: return errLocked;
    case SQLITE_READONLY: return errReadOnly;
    case SQLITE_NOTADB: return errUnrecognizedFormat;
    case SQLITE_CORRUPT: return errCorrupt;
    case SQLITE_FULL: return errDiskFull;
    case SQLITE_IOERR: return errDiskOrNetwork;
    case SQLITE_CANTOPEN: return errCannotOpenFile;
    case SQLITE_MISMATCH: return errTypeMismatch;
    case SQLITE_AUTH:
        if (tlRefusedWrite.number != 0) {
            // The note is cleared as it is taken, so a later authorization failure without a new
            // note maps to errReserved. reason is replaced only when the note carries one;
            // otherwise it keeps what the caller put there, which in raiseSqlite is the message.
            const RefusedWrite refused = std::exchange(tlRefusedWrite, RefusedWrite());
            *object = refused.path;
            if (reason && !refused.reason.isEmpty())
                *reason = refused.reason;
            return refused.number;
        }
        return errReserved;
    // The object is emptied so that the "%1" in the description gets nothing.
    case SQLITE_TOOBIG: *object = QString(); return errFieldTooSmall;
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such table:"))) {
            *object = after("no such table:");
            // The schema prefix is dropped: "no such table: main.Clienti" gives "Clienti".
            const int dot = object->lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                *object = object->mid(dot + 1);
            return errTableNotFound;
        }
        if (msg.startsWith(QLatin1String("no such column:"))) { *object = after("no such column:"); return errUnknownField; }
        if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("incomplete input")))
            return errSyntax;
        if (msg.startsWith(QLatin1String("table ")) && msg.endsWith(QLatin1String("already exists"))) {
            *object = msg.section(QLatin1Char(' '), 1, 1);
            return errTableExists;
        }
        if (msg.startsWith(QLatin1String("index ")) && msg.endsWith(QLatin1String("already exists"))) {
            *object = msg.section(QLatin1Char(' '), 1, 1);
            return errIndexExists;
        }
        return errReserved;
    }
    return errReserved;
}

void raiseSqlite(sqlite3* db, int rc)
{
    // Without a connection, only SQLite's generic text for rc is available. The message is also
    // the default reason.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    QString object, reason = msg;
    const int number = numberForSqlite(rc, msg, &object, &reason);
    raise(number, object, reason);
}

}
