#include "data/ScegliColore.h"

#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "shell/Global.h"
#include "shell/OpenSave.h"

QString ScegliColore(QWidget *&Proprietario)
{
    glColoriPersonali.fill(0);
    ApriColori();
    const bool aperto = glApertoColori && glRsColori;
    if (aperto) {
        glRsColori->SetIndex(QStringLiteral("primaria"));
        glRsColori->Seek(QStringLiteral("="), 0);
        if (!glRsColori->NoMatch()) {
            for (; !glRsColori->Eof(); glRsColori->MoveNext()) {
                const int posizione = glRsColori->Fields("ColInd").Value().toInt();
                if (posizione >= 0 && posizione < int(glColoriPersonali.size()))
                    glColoriPersonali[posizione] = quint8(glRsColori->Fields("ColRgb").Value().toInt());
            }
        }
    }
    // The table is closed whatever happens below, as the shared openers expect.
    struct Chiusura {
        bool aperto;
        ~Chiusura()
        {
            if (aperto && glRsColori) {
                glRsColori->Close();
                glRsColori.reset();
                glApertoColori = false;
            }
        }
    } chiusura{aperto};

    const EsitoColore esito = Dialoghi().colore(Proprietario, glColoriPersonali);
    if (!esito.ok)
        return QString();
    glColoriPersonali = esito.personali;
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
