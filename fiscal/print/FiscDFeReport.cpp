/*
 * Turns numbers and dates into Brazilian-style text, fits text into fixed columns, and keeps the
 * folder and name of the PDF. Numbers take one path: lerMascara splits the mask, FormatFloatBr
 * rounds and separates the digits, and montar puts the pieces together. The Formatar methods of
 * TFiscDFeReport only choose the mask and hand over to that path. The two path setters share
 * state, since either can change both the folder and the document name.
 */
#include "fiscal/print/FiscDFeReport.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace FiscTextoRelatorio {

namespace {

struct Mascara
{
    QString sinal;
    bool milhar = false;
    int decimais = 0;
    int inteiros = 1; // digits at least before the comma
};

Mascara lerMascara(const QString& m)
{
    Mascara r;
    QString s = m;
    // A literal text in front ("R$ ", a sign) is written as it is.
    while (!s.isEmpty() && s[0] != u'#' && s[0] != u'0' && s[0] != u',' && s[0] != u'.') {
        r.sinal += s[0];
        s.remove(0, 1);
    }
    // A comma anywhere in the rest of the mask turns on grouping; its position is not used.
    r.milhar = s.contains(u',');
    const qsizetype p = s.indexOf(u'.');
    if (p >= 0)
        for (qsizetype i = p + 1; i < s.size() && (s[i] == u'0' || s[i] == u'#'); ++i) ++r.decimais;
    // Zeros are counted only before the point, and "#" adds no minimum digit, so "#,##0.00" asks
    // for one digit.
    const int zeros = int(s.left(p < 0 ? s.size() : p).count(u'0'));
    r.inteiros = zeros > 1 ? zeros : 1;
    return r;
}

// Digits of |value| scaled to `decimais` places (already rounded), formatted.
QString montar(bool negativo, QString inteiro, const QString& fracao, const Mascara& m)
{
    if (inteiro.size() < m.inteiros) inteiro = inteiro.rightJustified(m.inteiros, u'0');
    // Works from the right so earlier insertions do not shift later positions: 1234567 becomes
    // 1234.567, then 1.234.567.
    if (m.milhar)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, u'.');
    QString r = m.sinal + (negativo ? QStringLiteral("-") : QString()) + inteiro;
    if (m.decimais > 0) r += u',' + fracao;
    return r;
}

} // namespace

QString FormatFloatBr(Currency valor, const QString& mascara)
{
    const Mascara m = lerMascara(mascara);
    // Beyond four decimals the double overload takes over.
    if (m.decimais > 4) return FormatFloatBr(valor.toDouble(), mascara);
    const Currency r = valor.roundTo(m.decimais);
    const QString texto = r.abs().toString(m.decimais); // "1234.50"
    const qsizetype p = texto.indexOf(u'.');
    // The sign comes from the rounded value, so -0.004 at two places prints 0,00 without a minus.
    const bool negativo = r.raw() < 0;
    return montar(negativo, p < 0 ? texto : texto.left(p), p < 0 ? QString() : texto.mid(p + 1), m);
}

QString FormatFloatBr(double valor, const QString& mascara)
{
    const Mascara m = lerMascara(mascara);
    const long double escala = std::pow(10.0L, m.decimais);
    const long double v = std::fabs(static_cast<long double>(valor)) * escala;
    // The tiny addend makes up for binary fractions just below a half: 1.005 at two places scales
    // to about 100.49999999999999 and still gives 101, printed 1,01. The scaled result must fit in
    // 64 unsigned bits.
    const long double arred = std::floor(v + 0.5L + 1e-9L);
    const bool negativo = valor < 0 && arred > 0;
    QString digitos = QString::number(static_cast<qulonglong>(arred));
    // Guarantees a digit before the comma: 0.05 at two places gives "5", padded to "005" and split
    // into "0" and "05".
    if (digitos.size() <= m.decimais) digitos = digitos.rightJustified(m.decimais + 1, u'0');
    return montar(negativo, digitos.left(digitos.size() - m.decimais), digitos.right(m.decimais), m);
}

QString Poem_Zeros(qint64 numero, int tamanho)
{
    return QString::number(numero).rightJustified(tamanho, u'0');
}

QString PadRight(const QString& texto, int n, QChar c)
{
    // The last argument also cuts longer text, so the result has exactly n characters.
    return texto.leftJustified(n, c, true);
}
QString PadLeft(const QString& texto, int n, QChar c)
{
    // Text that is too long keeps its left part, even though padding goes on the left.
    return texto.size() >= n ? texto.left(n) : texto.rightJustified(n, c);
}

QString PadCenter(const QString& texto, int n, QChar c)
{
    if (texto.size() >= n) return texto.left(n);
    // An odd blank ends up on the right: "abc" in 6 columns gets one before and two after.
    const int esquerda = int((n - texto.size()) / 2);
    return (QString(esquerda, c) + texto).leftJustified(n, c);
}

QString PadSpace(const QString& texto, int n, QChar sep)
{
    // The cut comes first and counts the separators, so long input loses its end before anything
    // is spread.
    QString t = texto.left(n);
    const int k = int(t.count(sep));
    if (k == 0) return t.leftJustified(n, u' ');
    t = t.trimmed();
    const int semSeparadores = int(t.size()) - k;
    const int brancos = std::max(0, n - semSeparadores);
    const int g = brancos / k;
    // With "A|B|C" in 10 columns, 7 blanks go to 2 gaps: 3 each and 1 left over, so the gaps are 3
    // and 4.
    int sobra = brancos - g * k;
    QStringList partes = t.split(sep);
    QString r = partes[0];
    for (int i = 1; i < partes.size(); ++i) {
        // the remaining blanks go one each to the last separators
        const bool extra = (k - i) < sobra;
        r += QString(g + (extra ? 1 : 0), u' ') + partes[i];
    }
    return r;
}

QString QuebraLinhas(const QString& texto, int n)
{
    if (n <= 0) return texto;
    QStringList saida;
    for (const QString& paragrafo : texto.split(u'\n')) {
        QString resto = paragrafo;
        bool continuacao = false;
        for (;;) {
            // Only wrapped lines lose leading blanks; a paragraph's own indentation stays.
            if (continuacao) {
                qsizetype i = 0;
                while (i < resto.size() && resto[i] == u' ') ++i;
                resto = resto.mid(i);
            }
            if (resto.size() <= n) {
                // An empty paragraph is kept as an empty line, but an empty remainder after a wrap
                // adds none.
                if (!continuacao || !resto.isEmpty()) saida << resto;
                break;
            }
            QString linha;
            // The blank right after a full line is the break itself and is dropped.
            if (resto[n] == u' ') {
                linha = resto.left(n);
                resto = resto.mid(n + 1);
            } else {
                const qsizetype b = resto.left(n).lastIndexOf(u' ');
                // With no usable blank the word is cut at n. Either branch consumes at least one
                // character, so the loop ends.
                if (b <= 0) {
                    linha = resto.left(n);
                    resto = resto.mid(n);
                } else {
                    linha = resto.left(b + 1);
                    resto = resto.mid(b + 1);
                }
            }
            saida << linha;
            continuacao = true;
        }
    }
    return saida.join(u'\n');
}

QString FormatDateTimeBr(const QDateTime& v)
{
    return v.isValid() ? v.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString FormatDateBr(const QDateTime& v)
{
    return v.isValid() ? v.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace FiscTextoRelatorio

namespace {
QString mascaraDecimais(int n)
{
    // Without decimals the mask also has no grouping: 1234 stays 1234, while two places give
    // 1.234,00.
    return n < 1 ? QStringLiteral("0") : QStringLiteral(",0.") + QString(n, u'0');
}
} // namespace

QString TFiscDFeReport::FormatarQuantidade(Currency valor, bool forcarDecimais) const
{
    const Currency fracao = valor - valor.truncTo(0);
    // With forcarDecimais false, a whole quantity such as 3 prints as "3" and bypasses even a
    // custom mask.
    if (!(fracao.raw() > 0) && !forcarDecimais) return QString::number(valor.truncTo(0).raw() / Currency::kScale);
    return FiscTextoRelatorio::FormatFloatBr(
        valor, CasasDecimais.Formato == tdetMascara ? CasasDecimais.MaskqCom : mascaraDecimais(CasasDecimais.qCom()));
}

QString TFiscDFeReport::FormatarValorUnitario(double valor) const
{
    return FiscTextoRelatorio::FormatFloatBr(valor, CasasDecimais.Formato == tdetMascara
                                                        ? CasasDecimais.MaskvUnCom
                                                        : mascaraDecimais(CasasDecimais.vUnCom()));
}

QString TFiscDFeReport::FormatarAliquota(double valor) const
{
    return FiscTextoRelatorio::FormatFloatBr(valor, CasasDecimais.Formato == tdetMascara
                                                        ? CasasDecimais.MaskAliquota
                                                        : mascaraDecimais(CasasDecimais.Aliquota()));
}

QString TFiscDFeReport::DestacarTexto(const QString& texto, const QString& palavra, const QString& tag)
{
    // An empty word would match at every position. The closing tag is the tag with a slash after
    // its first character, hence the minimum length of two.
    if (palavra.isEmpty() || tag.size() < 2) return texto;
    QString fecha = tag;
    fecha.insert(1, u'/');
    QString r = texto;
    r.replace(palavra, tag + palavra + fecha);
    return r;
}

namespace {

bool ehSeparador(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The folder with a trailing delimiter in the style it already uses.
QString comDelimitador(const QString& pasta)
{
    // Empty stays empty, so that no folder set does not turn into the root folder. The test must
    // also precede back(), which needs a non-empty string.
    if (pasta.isEmpty() || ehSeparador(pasta.back())) return pasta;
    const bool windows = pasta.contains(u'\\') && !pasta.contains(u'/');
    return pasta + (windows ? u'\\' : u'/');
}

// Position of the last folder delimiter, -1 when none.
qsizetype ultimoSeparador(const QString& s)
{
    return std::max(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\'));
}

// The dot must follow the last delimiter and be neither first nor last: "v1.2/nota", ".pdf" and
// "nota." all count as having no extension.
bool temExtensao(const QString& nome)
{
    const qsizetype ponto = nome.lastIndexOf(u'.');
    return ponto > 0 && ponto > ultimoSeparador(nome) && ponto < nome.size() - 1;
}

} // namespace

QString TFiscDFeReport::PathPDF() const
{
    QString pasta = m_pathPDF.trimmed();
    if (pasta.isEmpty()) pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/pdf/");
    // Worked out on every call and never stored, so the folder follows the current document.
    if (UsaSeparadorPathPDF) pasta = GetSeparadorPathPDF(pasta);
    return comDelimitador(pasta);
}

void TFiscDFeReport::SetPathPDF(const QString& valor)
{
    QString v = valor.trimmed();
    if (v == m_pathPDF) return;
    // A folder whose last part contains a dot needs its trailing delimiter, or that part is taken
    // as the file name. A bare "nota.pdf" empties the folder, and PathPDF then uses its default.
    if (temExtensao(v)) {
        const qsizetype sep = ultimoSeparador(v);
        m_nomeDocumento = v.mid(sep + 1);
        v = sep >= 0 ? v.left(sep + 1) : QString();
    }
    m_pathPDF = comDelimitador(v);
}

void TFiscDFeReport::SetNomeDocumento(const QString& valor)
{
    QString v = valor.trimmed();
    const qsizetype sep = ultimoSeparador(v);
    if (sep >= 0) {
        m_pathPDF = comDelimitador(v.left(sep + 1));
        v = v.mid(sep + 1);
    }
    // Comes after the folder is stored, so "out/" changes the folder and keeps the name.
    if (v.isEmpty()) return;
    if (!temExtensao(v)) v += QStringLiteral(".pdf");
    m_nomeDocumento = v;
}
