#pragma once
// Parts of the program that bring a large library with them (the network, the print system) are
// modules of their own, loaded the first time they are needed rather than at start-up. A module
// offers a table of what it does, beginning with its version, through one entry point.
#include <QString>
#include <QStringList>
#include <functional>

// Where modules are looked for: the program's own folder, and no other. Code is never loaded from
// a folder the program was not installed in (the folder it was built in may be anyone's later).
QStringList CartelleModuli();
// Programs that do not stand beside the modules (tests, benchmarks) name the folder that holds
// them; an empty name goes back to the program's own folder.
void ImpostaCartellaModuli(const QString &cartella);

// The table that the entry point `entrata` of the module file `nome` returns, from the first of
// `cartelle` that holds one `accetta` takes (the right version); nullptr otherwise, with the reason
// in `motivo`, in Italian, naming the component `componente` ("di rete", "di stampa").
const void *CaricaModulo(const QString &nome, const char *entrata, const std::function<bool(const void *)> &accetta,
                         const QString &componente, const QStringList &cartelle, QString *motivo);

template <class Tabella>
const Tabella *CaricaModulo(const QString &nome, const char *entrata, int versione, const QString &componente,
                            const QStringList &cartelle, QString *motivo)
{
    const auto accetta = [versione](const void *t) { return static_cast<const Tabella *>(t)->versione == versione; };
    return static_cast<const Tabella *>(CaricaModulo(nome, entrata, accetta, componente, cartelle, motivo));
}
