/*
 * Runs a fixed sequence of checks over one SPED run and collects what they find in FResult.
 * Validar empties that list and hands each check to ExecutarChecagem, which keeps the check's name
 * in FChecagem so that Adicionar can stamp it on every finding added meanwhile. Consulta binds the
 * run and the company into a check's SQL, and Listar builds on it to turn a TListagem into at most
 * one finding. Grouping, counting and the text output work on findings already collected and run
 * no query.
 */
#include "backoffice/fiscalfiles/sped/prevalidacao/SpedPreValidator.h"

#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

// A query of a check that could not run: the driver's own text.
class EChecagem : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

const QString kCrLf = QStringLiteral("\r\n");

// The check names, in the order Validar runs them.
const char* const kNomes[] = {
    "Contador",
    "Unidades dos produtos",
    "Codigo de barras",
    "Chave NFe vs NUM_DOC",
    "Itens com valor negativo",
    "VL_MERC vs soma itens",
    "CST_IPI em saida",
    "CST_ICMS invalido",
    "Serie vs chave NFe",
    "COD_MUN participantes",
    "CFOP vazio em itens",
    "CST_PIS invalido",
    "CST_COFINS invalido",
    "CST PIS/COFINS em entrada",
    "SPED_CONFIG completo",
    "Obrigatoriedade EFD Simples",
    "CFOP vs IND_OPER",
    "Numero do documento",
};

} // namespace

QString SeveridadeStr(TInconsistenciaSeveridade s)
{
    switch (s) {
    case TInconsistenciaSeveridade::isCritica:
        return QStringLiteral("CRITICO");
    case TInconsistenciaSeveridade::isAviso:
        return QStringLiteral("AVISO");
    case TInconsistenciaSeveridade::isInfo:
        return QStringLiteral("INFO");
    }
    return QStringLiteral("?");
}

// The pattern tries CR LF before a lone LF, so no CR stays at the end of a line. The break that
// closes the last line leaves an empty part, which SkipEmptyParts drops: "  a\r\n  b\r\n" gives
// two lines, and a detail without a break gives one.
QStringList TInconsistencia::Linhas() const
{
    QStringList l = Detalhes.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
    return l;
}

// QSqlDatabase is a handle: the stored copy refers to the caller's connection, so queries run
// inside whatever transaction is open there.
TSpedPreValidator::TSpedPreValidator(QSqlDatabase Conexao, int CodSped, int Empresa)
    : FConexao(std::move(Conexao)), FCodSped(CodSped), FEmpresa(Empresa)
{}

QStringList TSpedPreValidator::NomesChecagens()
{
    QStringList l;
    for (const char* n : kNomes) l << QString::fromLatin1(n);
    return l;
}

QString TSpedPreValidator::FormatarMoeda(const Currency& valor)
{
    return MoedaBr(valor);
}

const TInconsistencias& TSpedPreValidator::Validar()
{
    FResult.clear();
    using C = TSpedPreValidator;
    const std::function<void(C*)> checagens[] = {
        &C::ChecarContador,       &C::ChecarUnidades,
        &C::ChecarCodigoBarras,   &C::ChecarChaveNumero,
        &C::ChecarItensNegativos, &C::ChecarVlMerc,
        &C::ChecarCstIpiSaida,    &C::ChecarCstIcms,
        &C::ChecarSerieChave,     &C::ChecarCodMunParticipantes,
        &C::ChecarCfopVazio,      &C::ChecarCstPis,
        &C::ChecarCstCofins,      &C::ChecarCstPisCofinsEntrada,
        &C::ChecarSpedConfig,     &C::ChecarObrigatoriedadeSimples,
        &C::ChecarCfopIndOper,    &C::ChecarNumeroDocumento,
    };
    // The assertion compares lengths, not order. A new check needs its method and its name at the
    // same index in both tables, or its findings carry another check's name.
    static_assert(std::size(checagens) == std::size(kNomes));
    for (size_t i = 0; i < std::size(checagens); ++i)
        ExecutarChecagem(QString::fromLatin1(kNomes[i]), [&] { checagens[i](this); });
    return FResult;
}

// Works on a copy, so the caller's list keeps its order.
TInconsistencias TSpedPreValidator::AgruparPorSeveridade(const TInconsistencias& lista)
{
    TInconsistencias r = lista;
    auto peso = [](TInconsistenciaSeveridade s) {
        switch (s) {
        case TInconsistenciaSeveridade::isCritica:
            return 0;
        case TInconsistenciaSeveridade::isAviso:
            return 1;
        case TInconsistenciaSeveridade::isInfo:
            return 2;
        }
        return 3;
    };
    // The sort has to be stable to keep the order of discovery inside a severity: INFO a, CRITICO
    // b, AVISO c, CRITICO d becomes b, d, c, a.
    std::stable_sort(r.begin(), r.end(), [&](const TInconsistencia& a, const TInconsistencia& b) {
        return peso(a.Severidade) < peso(b.Severidade);
    });
    return r;
}

TInconsistencias TSpedPreValidator::Agrupadas() const
{
    return AgruparPorSeveridade(FResult);
}

int TSpedPreValidator::Quantidade(TInconsistenciaSeveridade s) const
{
    return int(
        std::count_if(FResult.begin(), FResult.end(), [&](const TInconsistencia& i) { return i.Severidade == s; }));
}

QString TSpedPreValidator::TextoPendencias(const TInconsistencias& lista)
{
    const QString igual = QString(80, QLatin1Char('='));
    const QString traco = QString(80, QLatin1Char('-'));
    QString t;
    for (const TInconsistencia& i : lista) {
        t += igual + kCrLf;
        // The three-argument arg fills all markers in one pass, so a "%1" inside a category or
        // title is printed as it is and not replaced.
        t += QStringLiteral("[%1] %2 - %3").arg(::SeveridadeStr(i.Severidade), i.Categoria, i.Titulo) + kCrLf;
        t += traco + kCrLf;
        t += i.Descricao + kCrLf;
        if (!i.Detalhes.trimmed().isEmpty()) {
            t += kCrLf + QStringLiteral("Registros afetados:") + kCrLf;
            t += i.Detalhes;
            // Listing details already end in a line break, while single-line details have none.
            // Adding it here keeps the blank line after the block in both cases.
            if (!i.Detalhes.endsWith(QLatin1Char('\n'))) t += kCrLf;
        }
        t += kCrLf;
    }
    t += igual + kCrLf;
    t += QStringLiteral("Total: %1 pendencia(s).").arg(lista.size()) + kCrLf;
    return t;
}

// --- Running the checks ----------------------------------------------------------------------

void TSpedPreValidator::Adicionar(TInconsistenciaSeveridade Severidade, const QString& Categoria, const QString& Titulo,
                                  const QString& Descricao, const QString& Detalhes, int Quantidade)
{
    TInconsistencia i;
    i.Severidade = Severidade;
    i.Categoria = Categoria;
    i.Titulo = Titulo;
    i.Descricao = Descricao;
    i.Detalhes = Detalhes;
    i.Checagem = FChecagem;
    i.Quantidade = Quantidade;
    FResult.append(i);
}

// Findings the check added before it failed stay in the list, followed by the INFO one. The error
// text has its runs of line breaks turned into one blank, so it remains a single detail line.
// FChecagem is cleared last because Adicionar still reads it in the catch block. Exceptions of
// other types pass through and end Validar.
void TSpedPreValidator::ExecutarChecagem(const QString& Nome, const std::function<void()>& Checagem)
{
    FChecagem = Nome;
    try {
        Checagem();
    } catch (const EFiscException& e) {
        // A database or conversion error: the check is skipped, the others still run.
        Adicionar(TInconsistenciaSeveridade::isInfo, QStringLiteral("CHECAGEM"),
                  QStringLiteral("Checagem \"%1\" nao pode rodar nesta base").arg(Nome),
                  QStringLiteral(
                      "A checagem foi pulada porque a query falhou (provavelmente nome de coluna ou tabela diferente "
                      "nesta versao do banco). ISTO NAO IMPEDE A GERACAO DO SPED. Outras checagens continuaram "
                      "normalmente."),
                  QStringLiteral("Erro tecnico: ") +
                      QString(e.Message()).replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" ")),
                  0);
    }
    FChecagem.clear();
}

QSqlQuery TSpedPreValidator::Consulta(const QString& sql)
{
    // The run and the company go as bound values: ":SPED" and ":EMP" become positional markers.
    static const QRegularExpression marca(QStringLiteral(":(SPED|EMP)\\b"));
    QString texto;
    // One value is stored per marker found, in text order, because positional markers are matched
    // by position. "A = :EMP AND B = :SPED AND C = :EMP" becomes three "?" with company, run,
    // company. The word boundary in the pattern leaves a longer name such as ":EMPRESA" untouched.
    QVariantList valores;
    qsizetype ultimo = 0;
    for (auto it = marca.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        texto += sql.mid(ultimo, m.capturedStart() - ultimo) + QLatin1Char('?');
        valores << (m.captured(1) == QLatin1String("SPED") ? FCodSped : FEmpresa);
        ultimo = m.capturedEnd();
    }
    texto += sql.mid(ultimo);

    QSqlQuery q(FConexao);
    // Both settings have to precede the execution. Forward-only suits callers that read the rows
    // once from first to last, and the high precision policy keeps decimals from being rounded
    // through a double.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(texto)) throw EChecagem(q.lastError().text());
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) throw EChecagem(q.lastError().text());
    return q;
}

// The limit fills "%1" first, then the remaining three markers are filled together, so percent
// signs in the check's own SQL are not taken for markers.
void TSpedPreValidator::Listar(const TListagem& l)
{
    // One pass: the first 50 rows in the check's order, each carrying the count of all the rows
    // that meet the condition (QTD); no row, no finding.
    QSqlQuery lista = Consulta(QStringLiteral("SELECT FIRST %1 %2, COUNT(*) OVER () AS QTD %3 %4")
                                   .arg(LimiteLista)
                                   .arg(l.Colunas, l.De, l.Ordem));
    // QTD is appended after the check's columns, so it is the last one however many the check
    // selects.
    const int colunaQtd = lista.record().count() - 1;
    QStringList linhas;
    int qtd = 0;
    while (lista.next()) {
        qtd = lista.value(colunaQtd).toInt();
        linhas << l.Linha(lista);
    }
    // next() returns false at the end of the rows and also on a fetch error. Without this test a
    // broken read would pass for a complete, shorter list.
    if (lista.lastError().isValid()) throw EChecagem(lista.lastError().text());
    if (qtd <= 0) return;
    // With 53 matching rows the list holds 50 lines plus "  ... e mais 3" and the noun, while the
    // title and Quantidade say 53.
    if (qtd > LimiteLista) linhas << QStringLiteral("  ... e mais %1 %2").arg(qtd - LimiteLista).arg(l.Substantivo);
    QString detalhes;
    for (const QString& s : linhas) detalhes += s + kCrLf;
    Adicionar(l.Severidade, l.Categoria, l.Titulo.arg(qtd), l.Descricao, detalhes, qtd);
}
