#pragma once
// The baselines' own table on PDF pages, written as a careful hand-made program would: a title on
// the first page, headings and a rule at the top of every page, one line of cells per row, a rule
// and "Pagina n di m" (small italic) at the bottom;
// texts drawn as glyph runs of the font's own glyphs (short single-line texts need no shaping).
// A4 landscape, 10 mm margins, positions in millimetres.
#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <vector>

class TabellaPdf {
public:
    struct Colonna {
        double x, w;
        bool destra;
    };

    // Righe: how many rows the table will have, for the page count.
    TabellaPdf(const QString &file, const QString &titolo, std::vector<Colonna> colonne, QStringList titoli,
               double altezzaRiga, qint64 righe)
        : writer_(file), colonne_(std::move(colonne)), titoli_(std::move(titoli)), altezza_(altezzaRiga)
    {
        writer_.setResolution(600);
        writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(),
                                          QPageLayout::Millimeter));
        painter_.begin(&writer_);
        mm_ = writer_.logicalDpiY() / 25.4;
        auto font = [this](double punti, bool grassetto, bool corsivo) {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPointSizeF(punti);
            f.setBold(grassetto);
            f.setItalic(corsivo);
            return QRawFont::fromFont(QFont(f, &writer_));
        };
        normale_ = font(7.5, false, false);
        grassetto_ = font(7.5, true, false);
        piccolo_ = font(7, false, true);
        const QRawFont grande = font(13, true, false);
        perPagina_ = int((210 - 20 - 6 - 6) / altezza_);
        pagine_ = qMax<qint64>(1, (righe + perPagina_ - 1) / perPagina_);
        testo(grande, {0, 150, false}, 0, titolo);
        inizioPagina();
    }

    void Riga(const QString *celle)
    {
        if (righeInPagina_ == perPagina_) {
            finePagina();
            writer_.newPage();
            inizioPagina();
        }
        for (size_t c = 0; c < colonne_.size(); ++c)
            testo(normale_, colonne_[c], y_, celle[c]);
        y_ += altezza_;
        ++righeInPagina_;
    }

    void Fine()
    {
        finePagina();
        painter_.end();
    }

private:
    void testo(const QRawFont &font, const Colonna &c, double y, const QString &t)
    {
        if (t.isEmpty())
            return;
        const QList<quint32> glifi = font.glyphIndexesForString(t);
        const QList<QPointF> avanzamenti = font.advancesForGlyphIndexes(glifi);
        posizioni_.resize(glifi.size());
        double larghezza = 0;
        for (qsizetype g = 0; g < glifi.size(); ++g) {
            posizioni_[g] = QPointF(larghezza, 0);
            larghezza += avanzamenti[g].x();
        }
        const double x = (10 + c.x) * mm_ + (c.destra ? c.w * mm_ - larghezza : 0);
        run_.setRawFont(font);
        run_.setGlyphIndexes(glifi);
        run_.setPositions(posizioni_);
        painter_.drawGlyphRun(QPointF(x, (10 + y) * mm_ + font.ascent()), run_);
    }

    void inizioPagina()
    {
        ++pagina_;
        for (size_t c = 0; c < colonne_.size() && int(c) < titoli_.size(); ++c)
            testo(grassetto_, colonne_[c], 0, titoli_[int(c)]);
        painter_.drawLine(QPointF(10 * mm_, 14.5 * mm_), QPointF(287 * mm_, 14.5 * mm_));
        y_ = 6;
        righeInPagina_ = 0;
    }

    void finePagina()
    {
        painter_.drawLine(QPointF(10 * mm_, 194 * mm_), QPointF(287 * mm_, 194 * mm_));
        testo(piccolo_, {197, 80, true}, 185.5, QStringLiteral("Pagina %1 di %2").arg(pagina_).arg(pagine_));
    }

    QPdfWriter writer_;
    QPainter painter_;
    std::vector<Colonna> colonne_;
    QStringList titoli_;
    double altezza_;
    double mm_ = 1;
    QRawFont normale_, grassetto_, piccolo_;
    QGlyphRun run_;
    QList<QPointF> posizioni_;
    int perPagina_ = 1;
    qint64 pagine_ = 1;
    qint64 pagina_ = 0;
    int righeInPagina_ = 0;
    double y_ = 0;
};
