/*
 * Cuts fixed-width record lines into named fields by a table of positions, and collects what
 * breaks the layout as messages instead of stopping. LinhasDoArquivo turns raw file bytes into
 * decoded lines; Ler then finds a line's type, looks up its fields and checks them one by one. The
 * table covers just the fixed start of record 90, so LerTotais90 reads the rest of that line on
 * its own. No state passes between calls: the table is constant, and errors travel in the returned
 * value or in the caller's list.
 */
#include "tests/support/sintegra/LeiauteSintegra.h"

#include "common/base/FiscTexto.h"

#include <QDate>

namespace LeiauteSintegra
{
namespace
{
using enum Tipo;
// Built on the first call and kept until the program ends, which lets Campos hand out references
// into it.
const QMap<QString, QList<Campo>>& Tabela()
{
    // Within a row the fields touch: a start plus its width gives the next start, as in 3 + 14 =
    // 17. The last field ends at position 126, except in "90", which stops at 30. A changed width
    // therefore moves all later starts of its row.
    static const QMap<QString, QList<Campo>> t = {
        {QStringLiteral("10"),
         {{"Tipo", 1, 2, N}, {"CNPJ", 3, 14, N}, {"InscricaoEstadual", 17, 14, X}, {"NomeContribuinte", 31, 35, X},
          {"Municipio", 66, 30, X}, {"UF", 96, 2, X}, {"Fax", 98, 10, N}, {"DataInicial", 108, 8, D},
          {"DataFinal", 116, 8, D}, {"CodigoEstrutura", 124, 1, X}, {"CodigoNatureza", 125, 1, X},
          {"CodigoFinalidade", 126, 1, X}}},
        {QStringLiteral("11"),
         {{"Tipo", 1, 2, N}, {"Logradouro", 3, 34, X}, {"Numero", 37, 5, N}, {"Complemento", 42, 22, X},
          {"Bairro", 64, 15, X}, {"CEP", 79, 8, N}, {"NomeContato", 87, 28, X}, {"Telefone", 115, 12, N}}},
        {QStringLiteral("50"),
         {{"Tipo", 1, 2, N}, {"CNPJ", 3, 14, N}, {"InscricaoEstadual", 17, 14, X}, {"DataEmissaoRecebimento", 31, 8, D},
          {"UF", 39, 2, X}, {"Modelo", 41, 2, N}, {"Serie", 43, 3, X}, {"Numero", 46, 6, N}, {"CFOP", 52, 4, N},
          {"Emitente", 56, 1, X}, {"ValorTotal", 57, 13, N}, {"BaseCalculoICMS", 70, 13, N}, {"ValorICMS", 83, 13, N},
          {"IsentaNaoTributada", 96, 13, N}, {"Outras", 109, 13, N}, {"Aliquota", 122, 4, N}, {"Situacao", 126, 1, X}}},
        {QStringLiteral("53"),
         {{"Tipo", 1, 2, N}, {"CNPJ", 3, 14, N}, {"InscricaoEstadual", 17, 14, X}, {"DataEmissaoRecebimento", 31, 8, D},
          {"UF", 39, 2, X}, {"Modelo", 41, 2, N}, {"Serie", 43, 3, X}, {"Numero", 46, 6, N}, {"CFOP", 52, 4, N},
          {"Emitente", 56, 1, X}, {"BaseCalculoICMSST", 57, 13, N}, {"ICMSRetido", 70, 13, N},
          {"DespesasAcessorias", 83, 13, N}, {"Situacao", 96, 1, X}, {"CodigoAntecipacao", 97, 1, X},
          {"Brancos", 98, 29, X}}},
        {QStringLiteral("54"),
         {{"Tipo", 1, 2, N}, {"CNPJ", 3, 14, N}, {"Modelo", 17, 2, N}, {"Serie", 19, 3, X}, {"Numero", 22, 6, N},
          {"CFOP", 28, 4, N}, {"CST", 32, 3, X}, {"NumeroItem", 35, 3, N}, {"CodigoProduto", 38, 14, X},
          {"Quantidade", 52, 11, N}, {"ValorProduto", 63, 12, N}, {"DescontoDespesa", 75, 12, N},
          {"BaseCalculoICMS", 87, 12, N}, {"BaseCalculoICMSST", 99, 12, N}, {"ValorIPI", 111, 12, N},
          {"AliquotaICMS", 123, 4, N}}},
        {QStringLiteral("61"),
         {{"Tipo", 1, 2, N}, {"Brancos", 3, 28, X}, {"DataEmissao", 31, 8, D}, {"Modelo", 39, 2, N},
          {"Serie", 41, 3, X}, {"Subserie", 44, 2, X}, {"NumeroInicial", 46, 6, N}, {"NumeroFinal", 52, 6, N},
          {"ValorTotal", 58, 13, N}, {"BaseCalculoICMS", 71, 13, N}, {"ValorICMS", 84, 12, N},
          {"IsentaNaoTributada", 96, 13, N}, {"Outras", 109, 13, N}, {"Aliquota", 122, 4, N}, {"Branco", 126, 1, X}}},
        {QStringLiteral("61R"),
         {{"Tipo", 1, 2, N}, {"Mestre", 3, 1, X}, {"MesAno", 4, 6, N}, {"CodigoProduto", 10, 14, X},
          {"Quantidade", 24, 13, N}, {"ValorBruto", 37, 16, N}, {"BaseCalculoICMS", 53, 16, N},
          {"Aliquota", 69, 4, N}, {"Brancos", 73, 54, X}}},
        {QStringLiteral("74"),
         {{"Tipo", 1, 2, N}, {"DataInventario", 3, 8, D}, {"CodigoProduto", 11, 14, X}, {"Quantidade", 25, 13, N},
          {"ValorProduto", 38, 13, N}, {"CodigoPosse", 51, 1, X}, {"CNPJPossuidor", 52, 14, N},
          {"InscricaoEstadualPossuidor", 66, 14, X}, {"UFPossuidor", 80, 2, X}, {"Brancos", 82, 45, X}}},
        {QStringLiteral("75"),
         {{"Tipo", 1, 2, N}, {"DataInicial", 3, 8, D}, {"DataFinal", 11, 8, D}, {"CodigoProduto", 19, 14, X},
          {"NCM", 33, 8, X}, {"Descricao", 41, 53, X}, {"Unidade", 94, 6, X}, {"AliquotaIPI", 100, 5, N},
          {"AliquotaICMS", 105, 4, N}, {"ReducaoBase", 109, 5, N}, {"BaseCalculoICMSST", 114, 13, N}}},
        {QStringLiteral("90"), {{"Tipo", 1, 2, N}, {"CNPJ", 3, 14, N}, {"InscricaoEstadual", 17, 14, X}}},
    };
    return t;
}

// Accepts ASCII digits alone, so a sign, a decimal comma or a number padded with blanks fails.
bool SoDigitos(const QString& s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    // Empty text is refused; LerTotais90 relies on this when position 126 is missing.
    return !s.isEmpty();
}
} // namespace

const QList<Campo>& Campos(const QString& tipo)
{
    // An unknown type gets this shared empty list, so the returned reference stays valid in both
    // cases.
    static const QList<Campo> vazio;
    const auto it = Tabela().find(tipo);
    return it == Tabela().end() ? vazio : *it;
}

QString TipoDe(const QString& linha)
{
    // Must come before left(2), which would report such a line as plain "61".
    if (linha.startsWith(QLatin1String("61R"))) return QStringLiteral("61R");
    return linha.left(2);
}

// Valores is filled even for faulty fields, so a test can inspect the text that caused an error.
Registro Ler(const QString& linha)
{
    Registro r;
    r.Tipo = TipoDe(linha);
    if (linha.size() != 126) r.Erros << QStringLiteral("tamanho %1 em vez de 126").arg(linha.size());
    const QList<Campo>& campos = Campos(r.Tipo);
    // With no fields to walk, Valores stays empty for such a line.
    if (campos.isEmpty()) r.Erros << QStringLiteral("tipo desconhecido \"%1\"").arg(r.Tipo);
    for (const Campo& c : campos) {
        // Inicio counts from 1 and mid from 0: a field at position 96 with width 2 is mid(95, 2).
        const QString v = linha.mid(c.Inicio - 1, c.Largura);
        r.Valores.insert(c.Nome, v);
        // On a short line mid returns what is left. With 100 characters, a field at 98 of width 10
        // yields 3, and one message replaces the content checks.
        if (v.size() != c.Largura) {
            r.Erros << QStringLiteral("%1: incompleto").arg(c.Nome);
            continue;
        }
        if (c.Tipo_ != X && !SoDigitos(v)) r.Erros << QStringLiteral("%1: \"%2\" não é numérico").arg(c.Nome, v);
        // Digits alone do not make a date: "20240230" passes the check above and fails here.
        if (c.Tipo_ == D && !QDate::fromString(v, QStringLiteral("yyyyMMdd")).isValid())
            r.Erros << QStringLiteral("%1: \"%2\" não é uma data").arg(c.Nome, v);
        // The prefix covers both "Branco" and "Brancos".
        if (c.Nome.startsWith(QLatin1String("Branco")) && !v.trimmed().isEmpty())
            r.Erros << QStringLiteral("%1: deveria estar em branco").arg(c.Nome);
    }
    return r;
}

Totais90 LerTotais90(const QString& linha)
{
    Totais90 t;
    if (linha.size() != 126) t.Erros << QStringLiteral("tamanho %1 em vez de 126").arg(linha.size());
    if (!linha.startsWith(QLatin1String("90"))) t.Erros << QStringLiteral("não é um registro 90");
    // Index 30 is position 31, just after the fixed fields.
    int p = 30;
    // A pair is 2 digits of type and 8 of count. p runs 30, 40 up to 110, so at most nine pairs
    // fit, and a blank type ends the list sooner.
    while (p + 10 <= 125 && !linha.mid(p, 2).trimmed().isEmpty()) {
        const QString tipo = linha.mid(p, 2);
        const QString qtd = linha.mid(p + 2, 8);
        if (!SoDigitos(tipo) || !SoDigitos(qtd)) t.Erros << QStringLiteral("par \"%1%2\" não é numérico").arg(tipo, qtd);
        // A faulty pair is still appended, with count 0 when toLongLong cannot read it.
        t.Pares.append({tipo, qtd.toLongLong()});
        p += 10;
    }
    // Catches a pair placed after a gap, which the loop did not reach.
    if (!linha.mid(p, 125 - p).trimmed().isEmpty()) t.Erros << QStringLiteral("texto após os totais");
    // Index 125 is position 126; on a shorter line n is empty, giving an error and a count of 0.
    const QString n = linha.mid(125, 1);
    if (!SoDigitos(n)) t.Erros << QStringLiteral("número de registros 90 ausente");
    t.Linhas90 = n.toInt();
    return t;
}

// Empty input gives no lines and no error, and a final CR LF adds no empty line at the end.
QStringList LinhasDoArquivo(const QByteArray& bytes, QStringList* erros)
{
    QStringList linhas;
    qsizetype inicio = 0;
    while (inicio < bytes.size()) {
        const qsizetype fim = bytes.indexOf("\r\n", inicio);
        if (fim < 0) {
            if (erros) *erros << QStringLiteral("última linha sem CR LF");
            linhas << FiscTexto::DeCP1252(bytes.mid(inicio));
            break;
        }
        const QByteArray l = bytes.mid(inicio, fim - inicio);
        // The line is not split at the stray break. It has not been appended yet, hence the + 1
        // for a number counting from 1.
        if (erros && (l.contains('\r') || l.contains('\n')))
            *erros << QStringLiteral("quebra de linha solta na linha %1").arg(linhas.size() + 1);
        linhas << FiscTexto::DeCP1252(l);
        inicio = fim + 2;
    }
    return linhas;
}
} // namespace LeiauteSintegra
