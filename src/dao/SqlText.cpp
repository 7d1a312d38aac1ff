/*
 * Splits SQL text into tokens (words, quoted names, string literals, numbers and single
 * punctuation characters), skipping blanks and comments, and then finds the names that stand where
 * a table is expected. qualifyTableNames tracks, for each parenthesis depth, whether the scan is
 * inside a FROM list. It classifies each candidate name by the word before it and asks the
 * resolver for replacement text. Only the names the resolver replaces are spliced in; all other
 * text is copied from the original by token offsets. isDefinition reuses the tokenizer on the
 * text's first 200 characters.
 */
#include "dao/SqlText.h"

#include <optional>
#include <vector>

namespace dao {

namespace {

enum class Kind { Word, Quoted, String, Number, Punct };

// start and length are offsets into the original text, so a replacement can be spliced exactly
// over the token.
struct Token {
    Kind kind;
    int start;
    int length;
    QString upper;  // words in capitals, quoted names unquoted, punctuation as is
};

// Every character above 127 counts as a word character, so names with non-ASCII letters are read
// as whole words.
bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 127; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 127; }

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        const int start = i;
        // A doubled quote inside a literal is an escaped quote, not its end, and an unterminated
        // literal runs to the end of the text; upper stays empty because a literal is never a
        // name.
        if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({Kind::String, start, i - start, {}});
            continue;
        }
        // For double quotes and backticks, a doubled closing character gives one character of the
        // name; brackets have no such escape, so the first "]" ends the name. upper keeps the
        // unquoted name in its case.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString name;
            ++i;
            while (i < n) {
                if (s[i] == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && s[i + 1] == close) { name += close; i += 2; continue; }
                    ++i;
                    break;
                }
                name += s[i++];
            }
            out.push_back({Kind::Quoted, start, i - start, name});
            continue;
        }
        if (isWordStart(c)) {
            while (i < n && isWordChar(s[i])) ++i;
            out.push_back({Kind::Word, start, i - start, s.mid(start, i - start).toUpper()});
            continue;
        }
        if (c.isDigit()) {
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.'))) ++i;
            out.push_back({Kind::Number, start, i - start, {}});
            continue;
        }
        // Any other character is a one-character token, so "<=" becomes two tokens and "(" and ")"
        // can be counted for depth.
        ++i;
        out.push_back({Kind::Punct, start, 1, QString(c)});
    }
    return out;
}

bool isName(const Token& t) { return t.kind == Kind::Word || t.kind == Kind::Quoted; }

bool endsFromList(const QString& w)
{
    static const char* words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT",
                                  "ON", "USING", "SET", "VALUES", "SELECT", "WINDOW", "RETURNING"};
    for (const char* k : words)
        if (w == QLatin1String(k))
            return true;
    return false;
}

// Words that may follow a table name and so are not an alias of it.
bool isClauseWord(const QString& w)
{
    static const char* words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT",
                                  "ON", "USING", "SET", "VALUES", "SELECT", "WINDOW", "JOIN", "LEFT", "RIGHT",
                                  "INNER", "OUTER", "CROSS", "NATURAL", "FULL", "AS", "DEFAULT", "RETURNING", "INDEXED", "NOT"};
    for (const char* k : words)
        if (w == QLatin1String(k))
            return true;
    return false;
}

// Words that may stand right after FROM, INTO, UPDATE or TABLE without being a name.
bool isKeyword(const QString& w)
{
    static const char* words[] = {"IF", "NOT", "EXISTS", "OR", "SELECT", "VALUES", "DEFAULT", "ROLLBACK", "ABORT",
                                  "REPLACE", "FAIL", "IGNORE", "WITH", "LATERAL"};
    for (const char* k : words)
        if (w == QLatin1String(k))
            return true;
    return false;
}

}

bool isDefinition(const QString& sql)
{
    // A leading comment that fills the 200 characters leaves no word token, so such text counts as
    // not a definition.
    const auto t = tokenize(sql.left(200));
    return !t.empty() && t[0].kind == Kind::Word
        && (t[0].upper == QLatin1String("CREATE") || t[0].upper == QLatin1String("DROP") || t[0].upper == QLatin1String("ALTER"));
}

QString qualifyTableNames(const QString& sql, const NameResolver& resolve)
{
    const auto t = tokenize(sql);
    if (t.empty())
        return sql;
    const bool definition = t[0].kind == Kind::Word
        && (t[0].upper == QLatin1String("CREATE") || t[0].upper == QLatin1String("DROP") || t[0].upper == QLatin1String("ALTER"));
    // In CREATE TEMP or TEMPORARY statements the defined name gets no Define position and is left
    // as written; names after FROM in the same text are still offered.
    bool temporary = false;
    if (definition && t.size() > 1 && t[1].kind == Kind::Word)
        temporary = t[1].upper == QLatin1String("TEMP") || t[1].upper == QLatin1String("TEMPORARY");

    // One flag per open parenthesis depth, starting with the outermost; an unmatched ")" never
    // pops that first entry, so back() is always valid.
    std::vector<bool> fromList{false};
    QString out;
    int copied = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.kind == Kind::Punct) {
            if (k.upper == QLatin1String("("))
                fromList.push_back(false);
            else if (k.upper == QLatin1String(")") && fromList.size() > 1)
                fromList.pop_back();
            continue;
        }
        if (k.kind == Kind::Word) {
            // In "FROM a, b WHERE x IN (c, d)", b follows a comma while the flag is set, so it is
            // read as a table; WHERE clears the flag, and the parenthesis opens a fresh false
            // level, so c and d are not.
            if (k.upper == QLatin1String("FROM") || k.upper == QLatin1String("JOIN"))
                fromList.back() = true;
            else if (endsFromList(k.upper))
                fromList.back() = false;
        }
        // Keywords such as IF, NOT or SELECT right after FROM, INTO or TABLE are not names.
        if (!isName(k) || i == 0 || (k.kind == Kind::Word && isKeyword(k.upper)))
            continue;
        const Token& prev = t[i - 1];
        const bool dotBefore = prev.kind == Kind::Punct && prev.upper == QLatin1String(".");
        const bool dotAfter = i + 1 < t.size() && t[i + 1].kind == Kind::Punct && t[i + 1].upper == QLatin1String(".");
        // A dot on either side means part of a qualified name (schema.table or table.column),
        // which is left alone.
        if (dotBefore || dotAfter)
            continue;
        // Skip "IF [NOT] EXISTS" back to the word that names the kind of object.
        size_t p = i - 1;
        // For "CREATE TABLE IF NOT EXISTS t", p starts at EXISTS and steps back over NOT and IF to
        // TABLE, which then decides the position.
        if (t[p].kind == Kind::Word && t[p].upper == QLatin1String("EXISTS") && p >= 2) {
            p -= 1;
            if (t[p].upper == QLatin1String("NOT") && p >= 1) p -= 1;
            if (t[p].upper == QLatin1String("IF") && p >= 1) p -= 1;
        }
        const Token& lead = t[p];
        std::optional<NamePosition> where;
        bool aliasable = false;
        if (lead.kind == Kind::Word) {
            const QString& w = lead.upper;
            if (definition && (w == QLatin1String("TABLE") || w == QLatin1String("VIEW") || w == QLatin1String("INDEX")
                               || w == QLatin1String("TRIGGER"))) {
                if (!temporary)
                    where = NamePosition::Define;
            } else if (w == QLatin1String("FROM") || w == QLatin1String("JOIN")) {
                // DELETE FROM is a write and takes no alias; a plain FROM or JOIN is a read that
                // may take one.
                const bool deleting = p >= 1 && t[p - 1].kind == Kind::Word && t[p - 1].upper == QLatin1String("DELETE");
                where = deleting ? NamePosition::Write : NamePosition::Read;
                aliasable = !deleting;
            } else if (w == QLatin1String("INTO") || w == QLatin1String("UPDATE")) {
                where = NamePosition::Write;
            }
        } else if (lead.kind == Kind::Punct && lead.upper == QLatin1String(",") && fromList.back()) {
            where = NamePosition::Read;
            aliasable = true;
        }
        if (!where)
            continue;
        // In "FROM t x" the following name x is already an alias, so aliasable becomes false; in
        // "FROM t WHERE" the clause word is not an alias and aliasable stays true. A "(" after the
        // name marks a table-valued function, which is skipped without calling the resolver.
        if (aliasable && i + 1 < t.size()) {
            const Token& next = t[i + 1];
            if (isName(next) && !(next.kind == Kind::Word && isClauseWord(next.upper)))
                aliasable = false;  // an alias follows already
            if (next.kind == Kind::Word && next.upper == QLatin1String("AS"))
                aliasable = false;
            if (next.kind == Kind::Punct && next.upper == QLatin1String("("))
                continue;  // a table-valued function
        }
        // Quoted names go to the resolver unquoted; bare words go in their original case, not
        // upper-cased.
        const QString name = k.kind == Kind::Quoted ? k.upper : sql.mid(k.start, k.length);
        const QString replacement = resolve(name, *where, aliasable);
        if (replacement.isEmpty())
            continue;
        // Copies the text between the last replacement and this token, then the replacement in
        // place of the token's full span, quotes included.
        out += sql.mid(copied, k.start - copied);
        out += replacement;
        copied = k.start + k.length;
    }
    // With no replacement made, the original string is returned as it is.
    if (copied == 0)
        return sql;
    out += sql.mid(copied);
    return out;
}

}
