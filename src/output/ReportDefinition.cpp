/*
 * Parses the report text format into a ReportDefinition, one line at a time. Lines are trimmed,
 * and blank ones or those starting with '#' or ';' are skipped. A bracketed header starts the
 * report settings or a new band, key = value lines set report or band values, and every other line
 * inside a band is an item split by tokenize. Each error throws a ReportError naming the source
 * and the line. After the last line the open band gets its computed height and labels are checked
 * against groups.
 */
#include "output/ReportDefinition.h"

#include <QFile>
#include <QRegularExpression>

ReportError::ReportError(const QString &message, int line)
    : std::runtime_error(message.toStdString()), m_line(line)
{
}

namespace {

// Tokens split at whitespace outside double quotes; eq is an offset into text, not into the line.
struct Token
{
    QString text;
    int eq = -1;         // position of an '=' outside quotes
    bool quoted = false; // held a quoted part
};

class Parser
{
public:
    Parser(const QString &source) : m_source(source) {}
    ReportDefinition run(const QString &text);

private:
    [[noreturn]] void fail(const QString &detail) const
    {
        const QString where = m_source.isEmpty() ? QStringLiteral("Riga %1").arg(m_line)
                                                 : QStringLiteral("Modulo %1, riga %2").arg(m_source).arg(m_line);
        throw ReportError(where + QStringLiteral(": ") + detail, m_line);
    }
    std::vector<Token> tokenize(const QString &line) const;
    double number(const QString &s) const;
    int fontIndex(const QString &name) const;
    void section(const QString &header);
    void reportSetting(const QString &key, const QString &value);
    void bandSetting(const QString &key, const QString &value);
    void item(const std::vector<Token> &tokens);
    int groupLevel(const QString &field);
    void closeBand();

    QString m_source;
    int m_line = 0;
    ReportDefinition m_def;
    enum class Where { Nowhere, Report, Band } m_where = Where::Nowhere;
    int m_labelsLine = 0;
};

// Example: text 10 5 40 "Tot ""A""" font=big gives text, 10, 5, 40, then Tot "A" marked quoted,
// then font=big with eq 4. A quoted part can sit inside a word, so ab"c d"e is the one token abc
// de. A quote left open fails.
std::vector<Token> Parser::tokenize(const QString &line) const
{
    std::vector<Token> out;
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        Token t;
        while (i < n && !line[i].isSpace()) {
            if (line[i] == QLatin1Char('"')) {
                t.quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (line[i] == QLatin1Char('"')) {
                        if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                            t.text += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    t.text += line[i++];
                }
                if (!closed)
                    fail(QStringLiteral("virgolette non chiuse"));
            } else {
                // Only the first '=' outside quotes counts, so format=a=b later splits into key
                // format and value a=b; an '=' inside quotes never counts.
                if (line[i] == QLatin1Char('=') && t.eq < 0)
                    t.eq = int(t.text.size());
                t.text += line[i++];
            }
        }
        out.push_back(t);
    }
    return out;
}

double Parser::number(const QString &s) const
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("numero non valido \"%1\"").arg(s));
    return v;
}

// A font must be declared before an item names it. The match ignores case, and the result is the
// font's position, which items keep.
int Parser::fontIndex(const QString &name) const
{
    for (size_t i = 0; i < m_def.fonts.size(); ++i)
        if (m_def.fonts[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    fail(QStringLiteral("carattere \"%1\" non dichiarato").arg(name));
}

// Group levels follow first mention: [groupheader cliente] makes cliente level 0, a later
// [groupfooter Cliente] reuses it, and a new field gets level 1.
int Parser::groupLevel(const QString &field)
{
    for (size_t i = 0; i < m_def.groups.size(); ++i)
        if (m_def.groups[i].compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    m_def.groups.push_back(field);
    return int(m_def.groups.size() - 1);
}

void Parser::closeBand()
{
    // Only a band whose height is still negative gets a computed one; an explicit height, even 0,
    // is kept.
    if (m_where != Where::Band)
        return;
    ReportBand &b = m_def.bands.back();
    if (b.height >= 0)
        return;
    double h = 0;
    // Lines reach the larger of y and h, boxes reach y + h, and text-drawing items reach y plus
    // the font size times 0.3528 times 1.3. Example: a field at y = 5 in a size-10 font ends at 5
    // + 4.5864 = 9.5864.
    for (const ReportItem &it : b.items) {
        switch (it.kind) {
        case ReportItem::Kind::Line: h = std::max({h, it.y, it.h}); break;
        case ReportItem::Kind::Box: h = std::max(h, it.y + it.h); break;
        default: h = std::max(h, it.y + m_def.fonts[size_t(it.font)].size * 0.3528 * 1.3); break;
        }
    }
    b.height = h;
}

void Parser::section(const QString &header)
{
    closeBand();
    const QStringList words = header.simplified().split(QLatin1Char(' '));
    // "report" alone opens the report settings; any other first word must name a band kind, with
    // case ignored.
    const QString name = words.value(0).toLower();
    if (name == QLatin1String("report") && words.size() == 1) {
        m_where = Where::Report;
        return;
    }
    ReportBand band;
    band.line = m_line;
    static const std::pair<const char *, ReportBand::Kind> kinds[] = {
        {"title", ReportBand::Kind::Title},        {"pageheader", ReportBand::Kind::PageHeader},
        {"groupheader", ReportBand::Kind::GroupHeader}, {"body", ReportBand::Kind::Body},
        {"groupfooter", ReportBand::Kind::GroupFooter}, {"summary", ReportBand::Kind::Summary},
        {"pagefooter", ReportBand::Kind::PageFooter},
    };
    bool found = false;
    for (const auto &k : kinds) {
        if (name == QLatin1String(k.first)) {
            band.kind = k.second;
            found = true;
        }
    }
    if (!found)
        fail(QStringLiteral("sezione sconosciuta [%1]").arg(header));
    const bool isGroup = band.kind == ReportBand::Kind::GroupHeader || band.kind == ReportBand::Kind::GroupFooter;
    // Group bands need exactly one more word, the grouping field, and other bands need none:
    // [groupheader] and [body x] both fail, as does any header of three words.
    if (isGroup != (words.size() == 2) || words.size() > 2)
        fail(isGroup ? QStringLiteral("[%1] vuole il nome di un campo").arg(name)
                     : QStringLiteral("sezione sconosciuta [%1]").arg(header));
    if (isGroup)
        band.group = groupLevel(words[1]);
    // Bands keep file order; the items and band settings below this header apply to bands.back().
    m_def.bands.push_back(band);
    m_where = Where::Band;
}

void Parser::reportSetting(const QString &key, const QString &value)
{
    const QStringList v = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString k = key.toLower();
    if (k == QLatin1String("page")) {
        // Example: page = A4 landscape. The orientation may be left out, giving portrait, while a
        // third word or an unknown size fails.
        static const std::pair<const char *, QPageSize::PageSizeId> sizes[] = {
            {"a4", QPageSize::A4}, {"a3", QPageSize::A3}, {"a5", QPageSize::A5}, {"letter", QPageSize::Letter}};
        bool found = false;
        for (const auto &s : sizes) {
            if (v.value(0).toLower() == QLatin1String(s.first)) {
                m_def.pageSize = s.second;
                found = true;
            }
        }
        const QString o = v.value(1, QStringLiteral("portrait")).toLower();
        if (!found || v.size() > 2 || (o != QLatin1String("portrait") && o != QLatin1String("landscape")))
            fail(QStringLiteral("pagina non valida \"%1\"").arg(value));
        m_def.orientation = o == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait;
    } else if (k == QLatin1String("margins")) {
        if (v.size() != 4)
            fail(QStringLiteral("margins vuole quattro misure: sinistro alto destro basso"));
        m_def.marginLeft = number(v[0]);
        m_def.marginTop = number(v[1]);
        m_def.marginRight = number(v[2]);
        m_def.marginBottom = number(v[3]);
    } else if (k == QLatin1String("body")) {
        static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
        if (v.size() != 1 || !nome.match(v[0]).hasMatch())
            fail(QStringLiteral("body vuole il nome di una tabella di lavoro"));
        m_def.bodyTable = v[0];
    } else if (k == QLatin1String("labels")) {
        if (v.size() != 3)
            fail(QStringLiteral("labels vuole: colonne larghezza altezza"));
        // The label count is truncated: "2.7" gives 2, and "0.5" gives 0, which fails the check
        // below.
        m_def.labelsAcross = int(number(v[0]));
        m_def.labelWidth = number(v[1]);
        m_def.labelHeight = number(v[2]);
        if (m_def.labelsAcross < 1 || m_def.labelWidth <= 0 || m_def.labelHeight <= 0)
            fail(QStringLiteral("etichette non valide \"%1\"").arg(value));
        // Remembered so that the check against groups after the last line can report this line.
        m_labelsLine = m_line;
    } else if (k == QLatin1String("font") || k.startsWith(QLatin1String("font "))) {
        ReportFont f;
        // "font" alone declares the font named default, while font titolo = Arial, 12, bold
        // declares titolo, whose name keeps its written case.
        f.name = k == QLatin1String("font") ? QStringLiteral("default") : key.mid(5).trimmed();
        const QStringList parts = value.split(QLatin1Char(','));
        if (parts.size() < 2 || parts[0].trimmed().isEmpty())
            fail(QStringLiteral("carattere non valido \"%1\": famiglia, dimensione[, bold][, italic]").arg(value));
        f.family = parts[0].trimmed();
        f.size = number(parts[1].trimmed());
        if (f.size <= 0)
            fail(QStringLiteral("dimensione del carattere non valida"));
        for (int i = 2; i < parts.size(); ++i) {
            const QString s = parts[i].trimmed().toLower();
            if (s == QLatin1String("bold"))
                f.bold = true;
            else if (s == QLatin1String("italic"))
                f.italic = true;
            else
                fail(QStringLiteral("stile sconosciuto \"%1\"").arg(parts[i].trimmed()));
        }
        // Declaring a name again replaces that font in place, so items already pointing at its
        // position print with the new values.
        for (ReportFont &old : m_def.fonts) {
            if (old.name.compare(f.name, Qt::CaseInsensitive) == 0) {
                old = f;
                return;
            }
        }
        m_def.fonts.push_back(f);
    } else {
        fail(QStringLiteral("impostazione sconosciuta \"%1\"").arg(key));
    }
}

void Parser::bandSetting(const QString &key, const QString &value)
{
    ReportBand &b = m_def.bands.back();
    const QString k = key.toLower();
    if (k == QLatin1String("height")) {
        b.height = number(value.trimmed());
        if (b.height < 0)
            fail(QStringLiteral("altezza negativa"));
        return;
    }
    if (k != QLatin1String("when"))
        fail(QStringLiteral("impostazione sconosciuta \"%1\"").arg(key));
    // Any number of when lines may be given, and each adds one condition to the band.
    ReportCondition c;
    static const QRegularExpression fieldTest(QStringLiteral("^(\\w+)\\s*(=|<>)\\s*(.*)$"));
    const QRegularExpressionMatch m = fieldTest.match(value.trimmed());
    // Example: when = stato <> "X" gives a field test on stato, negated, with value X. The value
    // must be one token, so unquoted text with spaces fails, and nothing after the operator
    // compares with an empty string.
    if (m.hasMatch()) {
        c.kind = ReportCondition::Kind::FieldEquals;
        c.field = m.captured(1);
        c.negate = m.captured(2) == QLatin1String("<>");
        const std::vector<Token> t = tokenize(m.captured(3));
        if (t.size() > 1)
            fail(QStringLiteral("valore della condizione non valido; racchiudere il testo fra virgolette"));
        c.value = t.empty() ? QString() : t[0].text;
    } else {
        // Otherwise it is a table test: header, body and footer map to 0, 1 and 2, so when = no
        // footer gives a negated TableHasRows test on table 2.
        QStringList w = value.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() == 2 && w[0] == QLatin1String("no")) {
            c.negate = true;
            w.removeFirst();
        }
        const int table = w.size() != 1 ? -1
                          : w[0] == QLatin1String("header") ? 0
                          : w[0] == QLatin1String("body")   ? 1
                          : w[0] == QLatin1String("footer") ? 2 : -1;
        if (table < 0)
            fail(QStringLiteral("condizione non valida \"%1\"").arg(value.trimmed()));
        c.kind = ReportCondition::Kind::TableHasRows;
        c.table = table;
    }
    b.when.push_back(c);
}

void Parser::item(const std::vector<Token> &tokens)
{
    if (m_where != Where::Band)
        fail(QStringLiteral("elemento fuori da una sezione di stampa"));
    ReportBand &band = m_def.bands.back();
    ReportItem it;
    it.line = m_line;
    const QString kind = tokens[0].text.toLower();
    // Text, field and sum take x, y, width and a name, and page takes x, y, width and an optional
    // text (default "%1"). Line and box take four numbers.
    int coords = 3;
    bool needsName = false, namedOptional = false;
    if (kind == QLatin1String("text")) { it.kind = ReportItem::Kind::Text; needsName = true; }
    else if (kind == QLatin1String("field")) { it.kind = ReportItem::Kind::Field; needsName = true; }
    else if (kind == QLatin1String("sum")) { it.kind = ReportItem::Kind::Sum; needsName = true; }
    else if (kind == QLatin1String("page")) { it.kind = ReportItem::Kind::Page; namedOptional = true; it.text = QStringLiteral("%1"); }
    else if (kind == QLatin1String("line")) { it.kind = ReportItem::Kind::Line; coords = 4; }
    else if (kind == QLatin1String("box")) { it.kind = ReportItem::Kind::Box; coords = 4; }
    else fail(QStringLiteral("elemento sconosciuto \"%1\"").arg(tokens[0].text));

    std::vector<Token> args, options;
    for (size_t i = 1; i < tokens.size(); ++i)
        (tokens[i].eq > 0 ? options : args).push_back(tokens[i]);
    const size_t wanted = size_t(coords) + (needsName ? 1 : 0);
    if (args.size() < wanted || args.size() > wanted + (namedOptional ? 1 : 0))
        fail(QStringLiteral("\"%1\" vuole %2 argomenti").arg(kind).arg(wanted));
    double c[4] = {0, 0, 0, 0};
    for (int i = 0; i < coords; ++i)
        c[i] = number(args[size_t(i)].text);
    // Items with three coordinates leave h at 0.
    it.x = c[0];
    it.y = c[1];
    it.w = c[2];
    it.h = c[3];
    if (args.size() > size_t(coords))
        it.text = args[size_t(coords)].text;
    // For field and sum, args[3] is the field name, after the three coordinates.
    if ((it.kind == ReportItem::Kind::Field || it.kind == ReportItem::Kind::Sum) && args[3].quoted)
        fail(QStringLiteral("il nome del campo va scritto senza virgolette"));

    // align and font apply to text, field, sum and page, width (the pen) applies to line and box,
    // and format applies to field and sum only. Any other option fails.
    const bool drawsText = coords == 3;
    for (const Token &o : options) {
        const QString key = o.text.left(o.eq).toLower();
        const QString val = o.text.mid(o.eq + 1);
        if (key == QLatin1String("align") && drawsText) {
            const QString a = val.toLower();
            it.align = a == QLatin1String("left")     ? int(Qt::AlignLeft)
                       : a == QLatin1String("right")  ? int(Qt::AlignRight)
                       : a == QLatin1String("center") ? int(Qt::AlignHCenter) : -1;
            if (it.align < 0)
                fail(QStringLiteral("allineamento sconosciuto \"%1\"").arg(val));
        } else if (key == QLatin1String("font") && drawsText) {
            it.font = fontIndex(val);
        } else if (key == QLatin1String("format") && (it.kind == ReportItem::Kind::Field || it.kind == ReportItem::Kind::Sum)) {
            it.format = ReportFormat(val);
            if (!it.format.isValid())
                fail(QStringLiteral("formato non valido \"%1\"").arg(val));
        } else if (key == QLatin1String("width") && !drawsText) {
            it.pen = number(val);
        } else {
            fail(QStringLiteral("opzione \"%1\" non ammessa per \"%2\"").arg(key, kind));
        }
    }
    if (it.kind == ReportItem::Kind::Sum) {
        auto &sums = m_def.sums;
        auto found = std::find_if(sums.begin(), sums.end(), [&](const QString &s) {
            return s.compare(it.text, Qt::CaseInsensitive) == 0;
        });
        // The index is taken before any push_back, so a new name gets the position it is appended
        // at; Importo and importo share one sum.
        it.sumIndex = int(found - sums.begin());
        if (found == sums.end())
            sums.push_back(it.text);
    }
    band.items.push_back(it);
}

ReportDefinition Parser::run(const QString &text)
{
    // A setting is a key of one word, or of two words as in font titolo, then '=' and the value.
    static const QRegularExpression setting(QStringLiteral("^([A-Za-z]+(?:[ \\t]+\\w+)?)\\s*=(.*)$"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        // m_line counts every line from 1, skipped ones included. Splitting at '\n' leaves any
        // '\r', which trimmed() removes.
        ++m_line;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                fail(QStringLiteral("sezione senza \"]\""));
            section(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const QRegularExpressionMatch m = setting.match(line);
        // In the report section every line shaped like a setting, two-word keys included, goes to
        // reportSetting.
        if (m.hasMatch() && m_where == Where::Report) {
            reportSetting(m.captured(1), m.captured(2));
            continue;
        }
        // In a band only one-word keys are settings; a line with a two-word key falls through to
        // item and fails there as an unknown element.
        if (m.hasMatch() && m_where == Where::Band && !m.captured(1).contains(QLatin1Char(' '))) {
            bandSetting(m.captured(1), m.captured(2));
            continue;
        }
        if (m_where == Where::Nowhere)
            fail(QStringLiteral("riga fuori da ogni sezione"));
        if (m_where == Where::Report)
            fail(QStringLiteral("impostazione non valida, atteso chiave = valore"));
        item(tokenize(line));
    }
    closeBand();
    // The labels-and-groups check runs only after the whole text, since groups can appear after
    // the labels line; m_line is moved to the labels line for the message.
    if (m_def.labelsAcross > 0 && !m_def.groups.empty()) {
        m_line = m_labelsLine;
        fail(QStringLiteral("le etichette non ammettono raggruppamenti"));
    }
    return m_def;
}

} // namespace

ReportDefinition ReportDefinition::parse(const QString &text, const QString &source)
{
    return Parser(source).run(text);
}

ReportDefinition ReportDefinition::fromFile(const QString &path)
{
    // The file is read whole as UTF-8, and its path becomes the source named in error messages.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Modulo %1 illeggibile: %2").arg(path, f.errorString()));
    return parse(QString::fromUtf8(f.readAll()), path);
}
