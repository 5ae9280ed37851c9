#include "backoffice/fiscalfiles/taxtables/TabelaCFOP.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace tabelas {

namespace {

QVector<TColunaPesquisa> colunas()
{
    const QStringList t = TTabelaCFOP::Titulos();
    return {{t[0], QStringLiteral("CODIGO"), TTipoPesquisa::Codigo, {}},
            // The official descriptions are in mixed case; the search box types upper case.
            {t[1], QStringLiteral("UPPER(DESCRICAO)"), TTipoPesquisa::Parte, {QStringLiteral("DESCRICAO")}}};
}

QString letra(const QVariant& v)
{
    return v.toString().trimmed().toUpper();
}

} // namespace

TTabelaCFOP::TTabelaCFOP(TDados& dados) : m_dados(dados), m_pesquisa(colunas()) {}

QStringList TTabelaCFOP::Titulos()
{
    return {QStringLiteral("Código"), QStringLiteral("Descrição")};
}

void TTabelaCFOP::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, QString::fromLatin1(kMenu), form);
}

TConsultaPesquisa TTabelaCFOP::MontarConsulta(const QString& texto, TSituacaoCfop situacao) const
{
    TPesquisaLista p = m_pesquisa;
    p.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(m_dados));
    QList<TCondicaoPesquisa> c;
    c << TCondicaoPesquisa{QStringLiteral("CODIGO > 0"), {}};
    try {
        if (const auto k = p.Condicao(texto.trimmed().toUpper())) c << *k;
    } catch (const EConvertError&) {
        c << TCondicaoPesquisa{QStringLiteral("1 = 0"), {}};
    }
    if (situacao == TSituacaoCfop::Ativos) c << TCondicaoPesquisa{QStringLiteral("ATIVO = ?"), {QStringLiteral("S")}};
    if (situacao == TSituacaoCfop::Inativos) c << TCondicaoPesquisa{QStringLiteral("ATIVO = ?"), {QStringLiteral("N")}};
    QString ordem = p.Ordem();
    if (ordem.isEmpty()) ordem = QStringLiteral("ORDER BY CODIGO");
    return TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO, DESCRICAO FROM CFOP /*where*/"), c, false, ordem);
}

void TTabelaCFOP::Localizar(const QString& texto, TSituacaoCfop situacao)
{
    std::vector<TLinhaCfop> linhas;
    try {
        const TConsultaPesquisa q = MontarConsulta(texto, situacao);
        QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
        while (s.next()) {
            TLinhaCfop l;
            l.codigo = s.value(0).toInt();
            l.colunas << s.value(0).toString() << s.value(1).toString().trimmed();
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("CFOP"), QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

int TTabelaCFOP::Posicao(int codigo) const
{
    for (size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].codigo == codigo) return int(i);
    return -1;
}

std::optional<TCfop> TTabelaCFOP::Ler(int codigo)
{
    QSqlQuery s = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, DESCRICAO, OPERACAO, TIPO, MOV_ES, ATIVO FROM CFOP WHERE CODIGO = ?"), {codigo});
    if (!s.next()) return std::nullopt;
    TCfop c;
    c.codigo = s.value(0).toInt();
    c.descricao = s.value(1).toString().trimmed();
    c.operacao = letra(s.value(2));
    c.tipo = letra(s.value(3));
    c.movimentaEstoque = letra(s.value(4)) == QLatin1String("S");
    c.ativo = letra(s.value(5)) != QLatin1String("N");
    return c;
}

bool TTabelaCFOP::Salvar(const TCfop& c)
{
    if (c.descricao.trimmed().isEmpty()) {
        TDialogo::Mensagem(QString::fromUtf8(kSemDescricao));
        return false;
    }
    if (!m_direitos.alterar) return false;
    auto escolha = [](const QString& v, const char* a, const char* b) -> QVariant {
        const QString t = v.trimmed().toUpper();
        if (t == QLatin1String(a) || t == QLatin1String(b)) return t;
        return QVariant();
    };
    try {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("UPDATE CFOP SET DESCRICAO = ?, OPERACAO = ?, TIPO = ?, MOV_ES = ?, ATIVO = ? "
                                       "WHERE CODIGO = ?"),
                        {c.descricao.trimmed().toUpper().left(150), escolha(c.operacao, "I", "E"),
                         escolha(c.tipo, "E", "S"), c.movimentaEstoque ? QStringLiteral("S") : QStringLiteral("N"),
                         c.ativo ? QStringLiteral("S") : QStringLiteral("N"), c.codigo});
        t.Confirma();
        m_dados.Commit();
        return true;
    } catch (const std::exception& e) {
        m_dados.Rollback();
        TDialogo::Erro(QStringLiteral("CFOP"), QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace tabelas
