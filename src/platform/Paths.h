#pragma once
// Where the Windows folders and names of the program land on Linux. Every such mapping is here:
//   program folder        the folder of the running executable
//   Windows folder        $XDG_CONFIG_HOME/quorvan/, else ~/.config/quorvan/ (settings file,
//                         registry.ini); kept in its own case, Linux paths being case-sensitive
//   drive root            "/" (the root of any current folder)
//   Windows user name     the login name of the effective user
//   temporary folder      $TMPDIR, else /tmp
// Every folder returned ends with "/", where the Windows code added "\".
#include <QString>

namespace Paths {

QString cartellaProgramma();
QString cartellaWindows();
QString radiceDisco(const QString &cartella = QString());
QString utenteWindows();
QString cartellaTemporanea();

// The executable's name without folder and extension ("quorvan").
QString nomeEseguibile();

// The folder with a final "/" added when missing ("" stays "").
QString conBarra(const QString &cartella);

} // namespace Paths
