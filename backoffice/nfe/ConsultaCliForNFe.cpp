/*
 * Turns a search type and a typed text into one bound query over PESSOA and keeps the rows found
 * in m_linhas. Pesquisar refills that list and returns it by reference, so a later search changes
 * what an earlier caller holds. Confirmar picks from the same list and therefore answers for the
 * latest search.
 */
#include "backoffice/nfe/ConsultaCliForNFe.h"

#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/PesquisaLista.h"

#include <QSqlQuery>

namespace {

const char* const kSql = "SELECT P.CODIGO, P.RAZAO, P.FANTASIA, P.CNPJ FROM PESSOA P "
                         "WHERE (P.CLI = 'S' OR P.FORN = 'S') AND P.ATIVO = 'S' /*where*/";

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

TConsultaCliForNFe::TConsultaCliForNFe(TDados& dados) : m_dados(dados) {}

const QStringList& TConsultaCliForNFe::Tipos()
{
    static const QStringList t = {QString::fromUtf8("Código"), QString::fromUtf8("Razão"), QStringLiteral("Fantasia"),
                                  QStringLiteral("CNPJ")};
    return t;
}

const std::vector<TLinhaCliForNFe>& TConsultaCliForNFe::Pesquisar(TTipoBuscaCliFor tipo, const QString& digitado)
{
    m_linhas.clear();
    QString t = digitado.trimmed();
    // Separators go before the empty test, so a code or tax number typed without a digit lists
    // nothing.
    if (SoDigitos(tipo)) t = TDados::SoNumero(t);
    if (t.isEmpty()) return m_linhas;
    TCondicaoPesquisa c;
    // Upper-casing pairs with UPPER() on the name columns and the escaping with each ESCAPE
    // clause, so change them together.
    const QString parte = QStringLiteral("%") + TDados::EscapaLike(t.toUpper()) + QStringLiteral("%");
    switch (tipo) {
    case TTipoBuscaCliFor::Codigo: {
        bool ok = false;
        const qlonglong codigo = t.toLongLong(&ok);
        // A number above 2147483647, or one toLongLong cannot read, becomes -1 instead of being
        // narrowed to another code.
        c = {QStringLiteral("P.CODIGO = ?"), {ok && codigo <= 2147483647 ? QVariant(int(codigo)) : QVariant(-1)}};
        break;
    }
    case TTipoBuscaCliFor::Razao:
        c = {QStringLiteral("UPPER(P.RAZAO) LIKE ? ESCAPE '\\'"), {parte}};
        break;
    case TTipoBuscaCliFor::Fantasia:
        c = {QStringLiteral("UPPER(P.FANTASIA) LIKE ? ESCAPE '\\'"), {parte}};
        break;
    case TTipoBuscaCliFor::CNPJ:
        // The stored number loses its separators first, so 2345 finds 12.345.678/0001-90.
        c = {QStringLiteral("REPLACE(REPLACE(REPLACE(REPLACE(P.CNPJ, '.', ''), '/', ''), '-', ''), ' ', '') "
                            "LIKE ? ESCAPE '\\'"),
             {parte}};
        break;
    }
    const TConsultaPesquisa q =
        TPesquisaLista::Montar(QString::fromLatin1(kSql), {c}, true, QStringLiteral("ORDER BY P.CODIGO"));
    try {
        QSqlQuery r = m_dados.Executa(q.sql, q.parametros);
        while (r.next())
            m_linhas.push_back({r.value(0).toInt(), texto(r.value(1)), texto(r.value(2)), texto(r.value(3))});
    } catch (const std::exception&) {
        IgnorarFalha(QStringLiteral("NFe"), QStringLiteral("pesquisa de cliente/fornecedor"));
        // A failure midway through the fetch would otherwise leave a partial list.
        m_linhas.clear();
    }
    return m_linhas;
}

std::optional<int> TConsultaCliForNFe::Confirmar(int linha)
{
    if (m_linhas.empty()) {
        TDialogo::Mensagem(QStringLiteral("Nenhum Cliente/Fornecedor Selecionado."));
        return std::nullopt;
    }
    // A row outside the list falls back to the first: with three rows, -1 and 3 both confirm row
    // 0.
    if (linha < 0 || linha >= int(m_linhas.size())) linha = 0;
    return m_linhas[size_t(linha)].codigo;
}
