#pragma once
// Engine errors: every failing operation throws dao::Error with the number the program tests
// (the numbers of the engine the program was written for) and a short Italian description.
#include "platform/ErroreNumerato.h"

#include <QString>
#include <stdexcept>

struct sqlite3;

namespace dao {

enum ErrorNumber {
    errReserved = 3000,
    errInvalidArgument = 3001,
    errTooManyTransactions = 3003,
    errTableExists = 3010,
    errObjectNotFound = 3011,
    errNotAnIndex = 3015,
    errNoCurrentIndex = 3019,
    errUpdateWithoutEdit = 3020,
    errNoCurrentRecord = 3021,
    errDuplicateKey = 3022,
    errFileNotFound = 3024,
    errDiskFull = 3026,
    errReadOnly = 3027,
    errNoTransaction = 3034,
    errDiskOrNetwork = 3043,
    errInvalidPath = 3044,
    errCorrupt = 3049,
    errCannotOpenFile = 3051,
    errUnknownField = 3061,
    errInvalidBookmark = 3159,
    errSyntax = 3075,
    errTableNotFound = 3078,
    errFieldTooSmall = 3163,
    errRecordDeleted = 3167,
    errConcurrentChange = 3197,
    errRelatedRecordRequired = 3201,
    errLocked = 3218,
    errNotSupported = 3251,
    errLockedByOther = 3260,
    errItemNotFound = 3265,
    errNullNotAllowed = 3314,
    errValidationRule = 3317,
    errUnrecognizedFormat = 3343,
    errNumericOverflow = 3349,
    errIndexExists = 3375,
    errObjectInvalid = 3420,
    errConversion = 3421,
    errTypeMismatch = 3464,
};

class Error : public ErroreNumerato {
public:
    Error(int number, const QString& description, const QString& reason = {});
    int Number() const { return Numero(); }
    const QString& Description() const { return Descrizione(); }
    // SQLite's own text for the failure behind the error, when SQLite reported it.
    const QString& Reason() const { return m_reason; }

private:
    QString m_reason;
};

// The fixed description of an engine error; "%1" in it stands for the object named.
QString descriptionOf(int number, const QString& object = {});
[[noreturn]] void raise(int number, const QString& object = {}, const QString& reason = {});
// Maps the connection's last SQLite failure (rc is the extended result code) to an engine error.
[[noreturn]] void raiseSqlite(sqlite3* db, int rc);
// reason, when given, gets the reason of a refused write (see noteRefusedWrite).
int numberForSqlite(int extendedRc, const QString& message, QString* object, QString* reason = nullptr);
// A statement was refused because it would write into the file at path before its structure
// check found it sound: its failure is raised as number (3049 for a damaged file) naming that
// file, with reason as its reason.
void noteRefusedWrite(const QString& path, int number, const QString& reason);

}
