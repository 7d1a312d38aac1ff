// The statement window's writes: the initial-balance row of the extraction, and the movement
// editor's adds, changes and deletions over the list.
#include "statements/GesIntMd.h"

#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "register04/EditorMovimento.h"
#include "register04/Registro04.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

// Nothing is written while the extraction table is not open. The amount is read from field 17 with
// the decimals of field 16's currency, and the row goes through InserisciSaldoIniziale with that
// currency and the company chosen in cmbSoc[1].
void GesIntMd::ScriviSaldoIniziale()
{
    if (!righe_)
        return;
    statements::SaldoIniziale s;
    s.importo = TestoInDouble(Txt[17]->text().trimmed(), DecimaliImporto(Txt[16]->text().trimmed()));
    s.data = registro04::GiornoDaTesto(registro04::TestoData(Txt[10], Txt[11], Txt[12]));
    // When fields 10-12 give no date, the row takes the date of the first movement.
    if (s.data == 0)
        s.data = primo_.data;
    // The client is read from field 20 only once and then kept in primo_, so later calls keep that
    // client even if field 20 has changed.
    if (primo_.cliente == 0)
        primo_.cliente = ValoreNumerico(Txt[20]->text().trimmed()).toInt();
    s.cliente = primo_.cliente;
    s.moneta = Txt[16]->text();
    s.ditta = cmbSoc[1]->currentText();
    statements::InserisciSaldoIniziale(*righe_, s);
}

void GesIntMd::NuovoMovimento()
{
    if (editor->Nuovo(0, Txt[20]->text(), Txt[21]->text(), TDBGrid1))
        SpostaTxt0(true);
}

void GesIntMd::DoppioClickGriglia(int riga)
{
    // Guards against a double-click outside the listed rows.
    if (riga < 0 || riga >= modello->rowCount())
        return;
    const qint32 numero = ValoreNumerico(modello->item(riga, 0)->text()).toInt();
    // A row whose first column holds no number, or a window without its Distinte04, opens nothing.
    if (numero == 0 || !rsDistinte04_)
        return;
    TDBGrid1->setCurrentIndex(modello->index(riga, 1));
    try {
        // Distinte04 is positioned on the movement before the editor opens the row, and an unknown
        // number leaves the editor closed.
        rsDistinte04_->Seek(QStringLiteral("="), numero);
        if (rsDistinte04_->NoMatch())
            return;
    } catch (const dao::Error &e) {
        registro04::MostraErroreArchivio(e);
        return;
    }
    editor->ApriSottoRiga(TDBGrid1, riga);
    SpostaTxt0(true);
}

void GesIntMd::DopoScrittura()
{
    // The list shows the last extraction: re-read, on the movement when it is listed.
    RiempiGriglia();
    // The number is taken here, before AzzeraMovimento clears the editor below.
    const QString numero = QString::number(editor->movimento());
    for (int r = 0; r < modello->rowCount(); ++r)
        if (modello->item(r, 0)->text() == numero) {
            TDBGrid1->setCurrentIndex(modello->index(r, 0));
            break;
        }
    editor->AzzeraMovimento();
    SpostaTxt0(false);
}
