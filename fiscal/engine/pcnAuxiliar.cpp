/*
 * Prepares text for XML and answers questions about access keys. Every key function first passes
 * its argument through chaveLimpa, so the fixed positions hold for formatted keys as well, and
 * then leaves the rule itself to FiscDFeUtil or compares lengths. The functions share no state.
 */
#include "fiscal/engine/pcnAuxiliar.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "common/tabelas/CodigosOficiais.h"
#include "common/base/FiscTexto.h"
#include "common/base/Validadores.h"

namespace pcnAuxiliar {

namespace {

// Only ASCII digits; QChar::isDigit would also accept digits of other scripts.
bool ehDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The key without literal prefix, reduced to its ASCII letters (upper case) and digits.
QString chaveLimpa(const QString& chave)
{
    const QString semLiteral = FiscDFeUtil::RemoverLiteralChave(chave);
    QString r;
    r.reserve(semLiteral.size());
    for (QChar c : semLiteral) {
        // Separators and non-ASCII letters are dropped, so 35-24.ab becomes 3524AB.
        if (ehDigito(c))
            r.append(c);
        else if (c.unicode() < 128 && c.isLetter())
            r.append(c.toUpper());
    }
    return r;
}

} // namespace

QString FiltrarTextoXML(bool RetirarEspacos, const QString& aTexto, bool RetirarAcentos, bool SubstituirQuebrasLinha,
                        const QString& QuebraDeLinha)
{
    QString t = RetirarAcentos ? FiscTexto::RetirarAcentos(aTexto) : aTexto;
    t = FiscTexto::PassarPorCP1252(t);
    // The ampersand goes first; later it would escape the ampersands of the entities added below.
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    t.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    // Repeated because one pass only halves a run: four spaces become two, then one.
    if (RetirarEspacos)
        while (t.contains(QLatin1String("  "))) t.replace(QLatin1String("  "), QLatin1String(" "));
    // Every kind of break is first brought to a single line feed, so a CR LF pair gives one
    // replacement and not two.
    if (SubstituirQuebrasLinha && !t.trimmed().isEmpty()) {
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (QuebraDeLinha != QLatin1String("\n")) t.replace(QLatin1Char('\n'), QuebraDeLinha);
    }
    // Trims characters up to code 32 only; a non-breaking space stays, which trimmed() would
    // remove.
    qsizetype ini = 0;
    qsizetype fim = t.size();
    while (ini < fim && t.at(ini).unicode() <= 32) ++ini;
    while (fim > ini && t.at(fim - 1).unicode() <= 32) --fim;
    return t.mid(ini, fim - ini);
}

bool ValidarCNPJ(const QString& s)
{
    return Validadores::ValidarCNPJ(s);
}
bool ValidarCPF(const QString& s)
{
    return Validadores::ValidarCPF(s);
}

bool ValidarNumeros(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!ehDigito(c)) return false;
    return true;
}

int RetornarPosEx(const QString& subtexto, const QString& texto, int offset)
{
    // An offset below 1 counts as 1. Searching for b in abcb from 3 starts at index 2, finds index
    // 3 and returns 4.
    if (offset < 1) offset = 1;
    const qsizetype p = texto.indexOf(subtexto, offset - 1);
    return p < 0 ? 0 : int(p) + 1;
}

bool GerarDigitoChaveAcesso(int& digito, const QString& chave)
{
    digito = 0;
    const QString corpo = chaveLimpa(chave);
    // The body is the key without its check digit, hence 43 characters here and 44 in
    // ValidarChaveAcesso. On any other length digito stays 0.
    if (corpo.size() != 43) return false;
    return FiscDFeUtil::GerarDigito(digito, corpo);
}

bool ValidarCUF(int cUF)
{
    return FiscDFeUtil::ValidarCodigoUF(cUF);
}

bool ValidarAnoMesChave(const QString& AAMM)
{
    return FiscDFeUtil::ValidarAAMM(AAMM);
}

QString ExtrairModeloChave(const QString& chave)
{
    // The model is the 21st and 22nd characters, after state (2), year and month (4) and issuer
    // (14). A shorter key gives a short or empty text.
    return chaveLimpa(chave).mid(20, 2);
}

int ExtrairSerieChave(const QString& chave)
{
    return FiscDFeUtil::ExtrairSerieChaveAcesso(chaveLimpa(chave));
}

int ExtrairTipoEmissaoChave(const QString& chave)
{
    return FiscDFeUtil::ExtrairTipoEmissaoChaveAcesso(chaveLimpa(chave));
}

QString ExtrairCNPJCPFChave(const QString& chave)
{
    return FiscDFeUtil::ExtrairCNPJCPFChaveAcesso(chaveLimpa(chave));
}

bool ValidarChaveAcesso(const QString& chave)
{
    const QString c = chaveLimpa(chave);
    return c.size() == 44 && FiscDFeUtil::ValidarChave(c);
}

} // namespace pcnAuxiliar
