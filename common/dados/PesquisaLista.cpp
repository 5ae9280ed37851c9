#include "common/dados/PesquisaLista.h"

#include "common/base/Currency.h"
#include "common/dados/Dados.h"

#include <algorithm>
#include <limits>

namespace {

// Typed texts compared as text are bound as VARCHAR(200): wider than any list column, so a long
// text finds nothing instead of failing on the column's own length.
const char* const kTexto = "CAST(? AS VARCHAR(200))";

} // namespace

const QString& TPesquisaLista::kAsc()
{
    static const QString s = QStringLiteral(" ASC");
    return s;
}

const QString& TPesquisaLista::kDesc()
{
    static const QString s = QStringLiteral(" DESC");
    return s;
}

TPesquisaLista::TPesquisaLista(QVector<TColunaPesquisa> colunas, int inicial)
    : m_colunas(std::move(colunas)), m_direcao(kAsc())
{
    if (m_colunas.isEmpty()) m_colunas.append(TColunaPesquisa{});
    m_coluna = inicial >= 0 && inicial < m_colunas.size() ? inicial : 0;
}

bool TPesquisaLista::Clicar(int coluna)
{
    if (coluna < 0 || coluna >= m_colunas.size()) return false;
    m_direcao = m_ordenada && coluna == m_coluna && m_direcao == kAsc() ? kDesc() : kAsc();
    m_coluna = coluna;
    m_ordenada = true;
    return true;
}

bool TPesquisaLista::Escolher(int coluna)
{
    if (coluna < 0 || coluna >= m_colunas.size()) return false;
    if (coluna != m_coluna) m_ordenada = false;
    m_coluna = coluna;
    return true;
}

QString TPesquisaLista::Moldura(const QString& tecla) const
{
    return tecla + QStringLiteral(" | Localizar <<") + Escolhida().titulo + QStringLiteral(">>");
}

QString TPesquisaLista::TituloMostrado(int coluna) const
{
    if (coluna < 0 || coluna >= m_colunas.size()) return {};
    return (coluna == m_coluna ? QStringLiteral(">>") : QString()) + m_colunas.at(coluna).titulo;
}

bool TPesquisaLista::PorParteDaEmpresa(const TDados& dados)
{
    return dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed().toUpper() == QLatin1String("S");
}

std::optional<QString> TPesquisaLista::LerValor(const QString& texto)
{
    QString t = texto.trimmed();
    const int virgula = t.indexOf(QLatin1Char(','));
    if (virgula >= 0) t[virgula] = QLatin1Char('.');
    if (t.count(QLatin1Char('.')) > 1) return std::nullopt;
    const std::optional<Currency> v = Currency::parse(t);
    if (!v) return std::nullopt;
    return v->toString(4);
}

std::optional<QDate> TPesquisaLista::LerData(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy", "ddMMyyyy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (!d.isValid()) continue;
        // Two-digit years are of this century.
        if (QString::fromLatin1(f).endsWith(QLatin1String("/yy"))) d = d.addYears(100);
        return d;
    }
    return std::nullopt;
}

std::optional<TCondicaoPesquisa> TPesquisaLista::Condicao(const QString& texto) const
{
    return Condicao(m_coluna, texto);
}

std::optional<TCondicaoPesquisa> TPesquisaLista::Condicao(int coluna, const QString& texto) const
{
    if (coluna < 0 || coluna >= m_colunas.size()) return std::nullopt;
    const TColunaPesquisa& c = m_colunas.at(coluna);
    const QString t = texto.trimmed();
    if (t.isEmpty() || c.campo.isEmpty()) return std::nullopt;
    const QString literal = QString::fromLatin1(kTexto);
    switch (c.tipo) {
    case TTipoPesquisa::Codigo: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
        return TCondicaoPesquisa{c.campo + QStringLiteral(" = ?"), {int(n)}};
    }
    case TTipoPesquisa::CodigoTexto:
        return TCondicaoPesquisa{QStringLiteral("CAST(%1 AS VARCHAR(20)) STARTING WITH %2").arg(c.campo, literal),
                                 {t.left(10)}};
    case TTipoPesquisa::Inicio:
        return TCondicaoPesquisa{c.campo + QStringLiteral(" STARTING WITH ") + literal, {t}};
    case TTipoPesquisa::Parte:
        if (!m_porParte) return TCondicaoPesquisa{c.campo + QStringLiteral(" STARTING WITH ") + literal, {t}};
        [[fallthrough]];
    case TTipoPesquisa::Contem:
        return TCondicaoPesquisa{c.campo + QStringLiteral(" LIKE ") + literal + QStringLiteral(" ESCAPE '\\'"),
                                 {QStringLiteral("%") + TDados::EscapaLike(t) + QStringLiteral("%")}};
    case TTipoPesquisa::Valor: {
        const std::optional<QString> v = LerValor(t);
        if (!v) throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
        return TCondicaoPesquisa{c.campo + QStringLiteral(" >= CAST(? AS NUMERIC(18,4))"), {*v}};
    }
    case TTipoPesquisa::Data: {
        const std::optional<QDate> d = LerData(t);
        if (!d) throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(t));
        return TCondicaoPesquisa{c.campo + QStringLiteral(" = CAST(? AS DATE)"), {*d}};
    }
    case TTipoPesquisa::Periodo: {
        const std::optional<QDate> d = LerData(t);
        if (!d) throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(t));
        return Periodo(coluna, *d, *d);
    }
    case TTipoPesquisa::Nenhuma:
        break;
    }
    return std::nullopt;
}

TCondicaoPesquisa TPesquisaLista::Periodo(const QDate& de, const QDate& ate) const
{
    return Periodo(m_coluna, de, ate);
}

TCondicaoPesquisa TPesquisaLista::Periodo(int coluna, const QDate& de, const QDate& ate) const
{
    const TColunaPesquisa& c = m_colunas.at(std::clamp(coluna, 0, int(m_colunas.size()) - 1));
    // Days of a date or a timestamp column: from the first day's start to the next day after the last.
    return TCondicaoPesquisa{QStringLiteral("%1 >= CAST(? AS DATE) AND %1 < CAST(? AS DATE)").arg(c.campo),
                             {std::min(de, ate), std::max(de, ate).addDays(1)}};
}

QString TPesquisaLista::Ordem() const
{
    const TColunaPesquisa& c = Escolhida();
    const QStringList expressoes = c.ordem.isEmpty() ? QStringList{c.campo} : c.ordem;
    QStringList partes;
    for (const QString& e : expressoes)
        if (!e.isEmpty()) partes << e + m_direcao;
    return partes.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + partes.join(QStringLiteral(", "));
}

TConsultaPesquisa TPesquisaLista::Montar(const QString& base, const QList<TCondicaoPesquisa>& condicoes,
                                         bool baseComWhere, const QString& ordem, const QVariantList& parametrosBase,
                                         const QString& sufixo, const QString& marcador)
{
    TConsultaPesquisa r;
    r.parametros = parametrosBase;
    QStringList partes;
    for (const TCondicaoPesquisa& c : condicoes) {
        if (c.sql.isEmpty()) continue;
        partes << QStringLiteral("(") + c.sql + QStringLiteral(")");
        r.parametros += c.parametros;
    }
    QString trecho;
    if (!partes.isEmpty())
        trecho =
            (baseComWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + partes.join(QStringLiteral(" AND "));
    if (!ordem.isEmpty()) trecho += QLatin1Char(' ') + ordem;
    if (!sufixo.isEmpty()) trecho += QLatin1Char(' ') + sufixo;
    r.sql = base;
    const int p = r.sql.indexOf(marcador);
    if (p >= 0)
        r.sql.replace(p, marcador.size(), trecho);
    else
        r.sql += trecho;
    return r;
}
