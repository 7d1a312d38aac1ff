#pragma once
// A temporary folder standing for the user's own: XDG_CONFIG_HOME points into it for the object's
// lifetime, so the settings store (registry.ini) and the settings file are the test's own.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTemporaryDir>

class CartellaProva {
public:
    CartellaProva();
    ~CartellaProva();
    CartellaProva(const CartellaProva &) = delete;
    CartellaProva &operator=(const CartellaProva &) = delete;

    // A path inside the folder ("" the folder itself, without a final "/").
    QString percorso(const QString &relativo = QString()) const;
    // A folder inside, created; ends with "/".
    QString cartella(const QString &relativo) const;
    // The program's settings file in the configuration folder (not created).
    QString fileImpostazioni() const;

private:
    QTemporaryDir dir_;
    QByteArray xdg_;
    bool aveva_ = false;
};

// Writes the file whole (its folder must exist); false when it cannot.
bool ScriviFileProva(const QString &percorso, const QByteArray &contenuto);
// Sets the time of last change of a file or folder to noon of the day.
void DataModificaProva(const QString &percorso, const QDate &giorno);
