/*
 * Shows the colour dialog preloaded with the custom colours kept in the colour table, and stores
 * them back when the user confirms. ArchivioAperto opens the table through ApriColori and runs the
 * closing lambda when the function ends. glColoriPersonali carries the colours to and from
 * Dialoghi().colore. The result is the chosen colour as decimal text, or "" on cancel.
 */
#include "data/ScegliColore.h"

#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ArchivioAperto.h"
#include "data/SubRecord.h"
#include "shell/Global.h"
#include "shell/OpenSave.h"

QString ScegliColore(QWidget *&Proprietario)
{
    // Cleared first, so positions missing from the table start at 0.
    glColoriPersonali.fill(0);
    // The table is let go however this ends, as the shared openers expect.
    const ArchivioAperto colori(
        ApriColori,
        [] {
            ChiudiRecordset(glRsColori);
            glApertoColori = false;
        },
        glApertoColori);
    const bool aperto = colori.aperto() && glRsColori;
    if (aperto) {
        glRsColori->SetIndex(QStringLiteral("primaria"));
        // The seek lands on ColInd 0 and the walk reads forward in index order; a ColInd outside
        // the array is skipped.
        glRsColori->Seek(QStringLiteral("="), 0);
        if (!glRsColori->NoMatch()) {
            for (; !glRsColori->Eof(); glRsColori->MoveNext()) {
                const int posizione = glRsColori->Fields("ColInd").Value().toInt();
                if (posizione >= 0 && posizione < int(glColoriPersonali.size()))
                    glColoriPersonali[posizione] = quint8(glRsColori->Fields("ColRgb").Value().toInt());
            }
        }
    }

    const EsitoColore esito = Dialoghi().colore(Proprietario, glColoriPersonali);
    if (!esito.ok)
        return QString();
    glColoriPersonali = esito.personali;
    // Each position is sought and then edited or added, so after a save the table holds one row
    // for every slot of the array.
    if (aperto) {
        for (int posizione = 0; posizione < int(glColoriPersonali.size()); ++posizione) {
            glRsColori->Seek(QStringLiteral("="), posizione);
            if (glRsColori->NoMatch()) {
                glRsColori->AddNew();
                glRsColori->Fields("ColInd") = posizione;
            } else {
                glRsColori->Edit();
            }
            glRsColori->Fields("ColRgb") = int(glColoriPersonali[posizione]);
            glRsColori->Update();
        }
    }
    return QString::number(esito.rgb);
}
