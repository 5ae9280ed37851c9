/*
 * Cuts a script into statements in one pass from left to right. Dividir jumps over comments and
 * literals with PulaNaoCodigo, and at each terminator, and once more at the end of the text,
 * passes the piece since the last cut to its local emite. That step drops blank pieces and client
 * commands, switches the terminator on SET TERM, or appends the statement with its line.
 */
#include "common/db/ScriptSql.h"

#include <QRegularExpression>

namespace {

// Skips a comment or literal that starts at `i`; returns the index just after it, or -1 when
// nothing starts there. `fim` receives true when the text ended inside it.
int PulaNaoCodigo(const QString& s, int i)
{
    const int n = s.size();
    const QChar c = s.at(i);
    if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
        // Stops on the line break, not after it, so callers meet the break as ordinary white
        // space.
        int j = i + 2;
        while (j < n && s.at(j) != QLatin1Char('\n') && s.at(j) != QLatin1Char('\r')) ++j;
        return j;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
        const int p = s.indexOf(QLatin1String("*/"), i + 2);
        return p < 0 ? n : p + 2;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < n) {
            if (s.at(j) == c) {
                // In 'it''s' the quotes at 3 and 4 are a pair, so j goes from 3 to 5 and the
                // literal ends at 6, returning 7.
                if (j + 1 < n && s.at(j + 1) == c) { // doubled quote inside the literal
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    return -1;
}

} // namespace

// Empty text also gives true. Quotes count as content, so a lone literal gives false.
bool TScriptSql::SoComentarios(const QString& texto)
{
    int i = 0;
    const int n = texto.size();
    while (i < n) {
        const QChar c = texto.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if ((c == QLatin1Char('-') && i + 1 < n && texto.at(i + 1) == QLatin1Char('-')) ||
            (c == QLatin1Char('/') && i + 1 < n && texto.at(i + 1) == QLatin1Char('*'))) {
            i = PulaNaoCodigo(texto, i);
            continue;
        }
        return false;
    }
    return true;
}

namespace {

// Text of a statement without its leading comments, to recognise client commands.
QString SemComentariosIniciais(const QString& t)
{
    int i = 0;
    const int n = t.size();
    while (i < n) {
        const QChar c = t.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if ((c == QLatin1Char('-') && i + 1 < n && t.at(i + 1) == QLatin1Char('-')) ||
            (c == QLatin1Char('/') && i + 1 < n && t.at(i + 1) == QLatin1Char('*'))) {
            i = PulaNaoCodigo(t, i);
            continue;
        }
        break;
    }
    return t.mid(i);
}

} // namespace

QList<TScriptSql::Statement> TScriptSql::Dividir(const QString& script)
{
    // Matches text already cut at the old terminator: "SET TERM ^ ;" arrives as "SET TERM ^" and
    // captures "^". Later "SET TERM ; ^" is cut at "^" and brings ";" back. \S+ needs at least one
    // character, so the terminator is never empty; an empty one would match everywhere without
    // moving i forward.
    static const QRegularExpression reSetTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // COMMIT and ROLLBACK must stand alone or with WORK, so "COMMIT RETAIN" is kept as a
    // statement. The dot also matches line breaks, so a setting spread over several lines is
    // dropped whole.
    static const QRegularExpression reIgnorar(
        QStringLiteral(
            "^(COMMIT(\\s+WORK)?|ROLLBACK(\\s+WORK)?|SET\\s+(NAMES|SQL\\s+DIALECT|AUTODDL|ECHO|BAIL|LIST|STATS|WARNINGS|HEADING)\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    QList<Statement> r;
    QString term = QStringLiteral(";");
    const int n = script.size();
    int inicio = 0;
    int i = 0;

    // Line numbers are counted forward only (statements come in order).
    int linhaContada = 1, posContada = 0;
    // Keeps its position between calls, so the whole script is scanned once at most; `pos` must
    // not go backwards. CR LF counts as one break, and a lone CR or LF as one each.
    auto linhaDe = [&](int pos) {
        for (; posContada < pos && posContada < n; ++posContada) {
            const QChar c = script.at(posContada);
            if (c == QLatin1Char('\n'))
                ++linhaContada;
            else if (c == QLatin1Char('\r') && !(posContada + 1 < n && script.at(posContada + 1) == QLatin1Char('\n')))
                ++linhaContada;
        }
        return linhaContada;
    };

    // Reads `inicio`, so it has to run before the main loop moves `inicio` past the terminator.
    auto emite = [&](int fimTexto) {
        const QString bruto = script.mid(inicio, fimTexto - inicio);
        const QString t = bruto.trimmed();
        if (t.isEmpty() || SoComentarios(t)) return;
        // Only the recognition uses the stripped text; the statement stored keeps its leading
        // comments.
        const QString cmd = SemComentariosIniciais(t);
        const QRegularExpressionMatch m = reSetTerm.match(cmd);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        if (reIgnorar.match(cmd).hasMatch()) return;
        // Leading blank lines do not count for the statement's line number.
        int p = inicio;
        while (p < fimTexto && script.at(p).isSpace()) ++p;
        r.append(Statement{t, linhaDe(p)});
    };

    while (i < n) {
        const int pulo = PulaNaoCodigo(script, i);
        if (pulo >= 0) {
            i = pulo;
            continue;
        }
        // Near the end mid returns fewer characters, so a long terminator cannot match past the
        // text.
        if (script.mid(i, term.size()) == term) {
            emite(i);
            i += term.size();
            inicio = i;
            continue;
        }
        ++i;
    }
    // The last statement may come without a terminator.
    emite(n);
    return r;
}

QStringList TScriptSql::DividirTextos(const QString& script)
{
    QStringList r;
    for (const Statement& s : Dividir(script)) r << s.texto;
    return r;
}
