#include "backoffice/produtos/SatelitesProduto.h"

#include "backoffice/produtos/CadastroProduto.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <cmath>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

int proximoCodigo(TDados& d, const char* tabela)
{
    return d.Numerador(QString::fromLatin1(tabela), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
}

} // namespace

// ------------------------------------------------------------------------------------------
// Barcodes

bool CodigosDeBarra::EmUso(TDados& dados, const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return false;
    return dados
        .Valor(
            QStringLiteral("SELECT FIRST 1 1 FROM RDB$DATABASE WHERE "
                           "EXISTS (SELECT 1 FROM PRODUTO WHERE TRIM(CODBARRA) = CAST(? AS VARCHAR(60))) "
                           "OR EXISTS (SELECT 1 FROM PRODUTO WHERE TRIM(COD_BARRA_ATACADO) = CAST(? AS VARCHAR(60))) "
                           "OR EXISTS (SELECT 1 FROM PRODUTO_GRADE WHERE TRIM(CODBARRAS) = CAST(? AS VARCHAR(60))) "
                           "OR EXISTS (SELECT 1 FROM EMBALAGEM WHERE UPPER(TRIM(AUXILIAR)) = CAST(? AS VARCHAR(60)))"),
            {c, c, c, c.toUpper()})
        .isValid();
}

QString CodigosDeBarra::EANInterno(TDados& dados, int semente)
{
    int n = std::abs(semente) % 100000;
    for (int i = 0; i < 100000; ++i, n = (n + 1) % 100000) {
        const QString doze = QStringLiteral("7898888") + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
        const QString ean = doze + QString::number(TCadastroProduto::DigitoEAN13(doze));
        if (!EmUso(dados, ean)) return ean;
    }
    throw EFiscException(u("Nao foi possivel gerar um codigo de barras unico."));
}

void MovimentoDeSaldo(TDados& dados, TDMEstoque& estoque, int produto, double quantidade, const QString& transacao)
{
    if (quantidade == 0) return;
    const QString es = quantidade > 0 ? QStringLiteral("E") : QStringLiteral("S");
    const double q = std::fabs(quantidade);
    const int codigo = ChaveNova(dados, QStringLiteral("ACERTA_ESTOQUE"));
    dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO) "
                                 "VALUES (?, ?, ?, ?, 0, CAST(? AS DOUBLE PRECISION), ?)"),
                  {codigo, produto, TAmbiente::Atual().Agora().date(), es, q, transacao});
    estoque.AtualizaEstoque(produto, q, 0, es, QStringLiteral("R"), true);
}

// ------------------------------------------------------------------------------------------
// Variants

TGradeProduto::TGradeProduto(TDados& dados, TDMEstoque& estoque, int produto)
    : m_dados(dados), m_estoque(estoque), m_produto(produto)
{}

QList<TLinhaGrade> TGradeProduto::Linhas()
{
    QList<TLinhaGrade> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("select codigo, descricao, cor, tamanho, medidas, codbarras, qtd, preco, "
                                       "preco_atacado from produto_grade pg where pg.fk_produto = ? "
                                       "order by descricao, cor, tamanho"),
                        {m_produto});
    while (q.next()) {
        TLinhaGrade l;
        l.codigo = q.value(0).toInt();
        l.descricao = q.value(1).toString();
        l.cor = q.value(2).toString();
        l.tamanho = q.value(3).toString();
        l.medidas = q.value(4).toString();
        l.codBarras = q.value(5).toString().trimmed();
        l.qtd = q.value(6).toDouble();
        l.preco = Currency::fromVariant(q.value(7));
        l.precoAtacado = Currency::fromVariant(q.value(8));
        r.append(l);
    }
    return r;
}

int TGradeProduto::Gravar(TLinhaGrade l)
{
    l.descricao = l.descricao.toUpper();
    l.cor = l.cor.toUpper();
    l.tamanho = l.tamanho.toUpper();
    const bool nova = l.codigo <= 0;
    if (nova) l.codigo = proximoCodigo(m_dados, "PRODUTO_GRADE");
    if (l.codBarras.trimmed().isEmpty()) l.codBarras = CodigosDeBarra::EANInterno(m_dados, l.codigo);
    const QVariantList v{l.descricao,
                         l.cor,
                         l.tamanho,
                         l.medidas,
                         l.codBarras.trimmed(),
                         l.qtd,
                         l.preco.toVariant(),
                         l.precoAtacado.toVariant(),
                         m_produto,
                         l.codigo};
    if (nova)
        m_dados.Executa(QStringLiteral("INSERT INTO PRODUTO_GRADE (DESCRICAO, COR, TAMANHO, MEDIDAS, CODBARRAS, QTD, "
                                       "PRECO, PRECO_ATACADO, FK_PRODUTO, CODIGO) VALUES (?, ?, ?, ?, ?, "
                                       "CAST(? AS DOUBLE PRECISION), ?, ?, ?, ?)"),
                        v);
    else
        m_dados.Executa(QStringLiteral("UPDATE PRODUTO_GRADE SET DESCRICAO = ?, COR = ?, TAMANHO = ?, MEDIDAS = ?, "
                                       "CODBARRAS = ?, QTD = CAST(? AS DOUBLE PRECISION), PRECO = ?, PRECO_ATACADO = ? "
                                       "WHERE FK_PRODUTO = ? AND CODIGO = ?"),
                        v);
    return l.codigo;
}

bool TGradeProduto::Excluir(int codigo)
{
    if (!TDialogo::Confirmar(u("Confirmação"), u("Tem certeza que Excluir Item ?"))) return false;
    m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO_GRADE WHERE FK_PRODUTO = ? AND CODIGO = ?"),
                    {m_produto, codigo});
    return true;
}

double TGradeProduto::Total()
{
    return m_dados
        .Valor(QStringLiteral("SELECT COALESCE(SUM(QTD), 0) FROM PRODUTO_GRADE WHERE FK_PRODUTO = ?"), {m_produto})
        .toDouble();
}

double TGradeProduto::AplicarTotalAoProduto(double saldoLido)
{
    const double diferenca = std::round((Total() - saldoLido) * 1000.0) / 1000.0;
    TransacaoDados t(m_dados.Conexao());
    MovimentoDeSaldo(m_dados, m_estoque, m_produto, diferenca, u("ACERTO SALDO GRADE"));
    t.Confirma();
    m_dados.Commit();
    return diferenca;
}

// ------------------------------------------------------------------------------------------
// Kit components

TComposicaoProduto::TComposicaoProduto(TDados& dados, TEditorRegistro& produto, std::function<void()> postarProduto)
    : m_dados(dados), m_produto(produto), m_postar(std::move(postarProduto))
{}

QList<TLinhaComposicao> TComposicaoProduto::Linhas()
{
    QList<TLinhaComposicao> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("select pc.id_produto, p.descricao, pc.quantidade, pc.preco, pc.custo, "
                                       "pc.total, p.pr_custo from produto_composicao pc left join produto p "
                                       "on p.codigo = pc.id_produto where pc.fk_produto = ? "
                                       "order by pc.id_produto"),
                        {m_produto.Inteiro(QStringLiteral("CODIGO"))});
    while (q.next()) {
        TLinhaComposicao l;
        l.componente = q.value(0).toInt();
        l.descricao = q.value(1).toString();
        l.quantidade = q.value(2).toDouble();
        l.preco = Currency::fromVariant(q.value(3));
        l.custo = Currency::fromVariant(q.value(4));
        l.total = Currency::fromVariant(q.value(5));
        l.custoAtual = Currency::fromVariant(q.value(6));
        r.append(l);
    }
    return r;
}

TLinhaComposicao TComposicaoProduto::Escolher(int componente, double quantidade)
{
    TLinhaComposicao l;
    l.componente = componente;
    l.quantidade = quantidade;
    QSqlQuery q = m_dados.Executa(QStringLiteral("select descricao, pr_venda, pr_custo from produto where codigo = ?"),
                                  {componente});
    if (q.next()) {
        l.descricao = q.value(0).toString();
        l.preco = Currency::fromVariant(q.value(1));
        l.custo = Currency::fromVariant(q.value(2));
        l.custoAtual = l.custo;
    }
    return l;
}

void TComposicaoProduto::Gravar(TLinhaComposicao l)
{
    const int kit = m_produto.Inteiro(QStringLiteral("CODIGO"));
    if (l.componente == kit) throw EFiscException(u("O componente nao pode ser o proprio produto (auto-referencia)."));
    if (!(l.quantidade > 0)) throw EFiscException(u("Informe uma quantidade maior que zero para o componente."));
    if (m_dados.Valor(QStringLiteral("select composicao from produto where codigo = ?"), {l.componente})
            .toString()
            .trimmed() == QLatin1String("S"))
        throw EFiscException(u("O componente tambem e uma composicao (kit). Nao e permitido kit dentro de kit."));
    const Currency qtd = Currency::fromDouble(l.quantidade);
    l.total = (l.preco * qtd).roundCents();
    {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ? AND ID_PRODUTO = ?"),
                        {kit, l.componente});
        m_dados.Executa(
            QStringLiteral("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO, "
                           "CUSTO, TOTAL) VALUES (?, ?, CAST(? AS DOUBLE PRECISION), ?, ?, ?)"),
            {kit, l.componente, l.quantidade, l.preco.toVariant(), l.custo.toVariant(), l.total.toVariant()});
        t.Confirma();
    }
    Recalcular();
}

void TComposicaoProduto::Excluir(int componente)
{
    m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ? AND ID_PRODUTO = ?"),
                    {m_produto.Inteiro(QStringLiteral("CODIGO")), componente});
    Recalcular();
}

void TComposicaoProduto::Recalcular()
{
    const Currency soma = Currency::fromVariant(
        m_dados.Valor(QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ?"),
                      {m_produto.Inteiro(QStringLiteral("CODIGO"))}));
    const Currency custo = soma > Currency() ? soma : Currency();
    if (!m_produto.EmEdicao()) m_produto.Editar();
    m_produto.Define(QStringLiteral("PR_CUSTO"), custo);
    m_produto.Define(QStringLiteral("PR_VENDA"),
                     PrecificadorProduto::AplicarPercentual(m_produto.Moeda(QStringLiteral("MARGEM")), custo));
    if (m_postar) m_postar();
}

Currency TComposicaoProduto::TotalCusto()
{
    Currency soma;
    for (const TLinhaComposicao& l : Linhas()) soma = soma + (l.custoAtual * Currency::fromDouble(l.quantidade));
    return soma.roundCents();
}

QString TComposicaoProduto::TextoTotalCusto()
{
    return QStringLiteral("R$ ") + MoedaBr(TotalCusto());
}

// ------------------------------------------------------------------------------------------
// Label queue

TFilaEtiquetas& TFilaEtiquetas::DoPrograma()
{
    static TFilaEtiquetas fila;
    return fila;
}

Currency TFilaEtiquetas::PrecoVista(Currency preco, Currency desconto)
{
    const Currency d = desconto.abs();
    if (d.isZero()) return preco;
    return (preco - (preco * d / Currency::fromInt(100))).roundTo(4);
}

Currency TFilaEtiquetas::ValorParcela(Currency preco, int parcelas)
{
    if (parcelas < 1) parcelas = 1;
    return (preco / Currency::fromInt(parcelas)).roundTo(3);
}

int IncluirEtiquetas(TDados& dados, TDMEstoque& estoque, TEditorRegistro& produto, TFilaEtiquetas& fila)
{
    if (!produto.TemLinha()) {
        TDialogo::Mensagem(u("Selecione um Item para Gerar Etiqueta."));
        return 0;
    }
    if (!fila.Ativa()) fila.Abrir();

    const int proposta = dados.Valor(QStringLiteral("SELECT PARCELAS FROM FORMA_PAGAMENTO WHERE CODIGO = 6")).toInt();
    int parcelas = proposta;
    if (const auto t = ServicoDialogo::Atual().PedirTexto(u("Parcelas Etiqueta"), u("Parcelas Max:"),
                                                          QString::number(proposta), {}, {});
        t && !t->trimmed().isEmpty()) {
        bool ok = false;
        parcelas = t->trimmed().toInt(&ok);
        if (!ok) parcelas = proposta;
    }
    if (parcelas > 99) {
        TDialogo::Mensagem(u("Parcela Inválida!"));
        return 0;
    }
    if (parcelas < 1) parcelas = 1; // no instalment count divides the price by zero

    const int codigo = produto.Inteiro(QStringLiteral("CODIGO"));
    const double saldo = produto.Numero(QStringLiteral("QTD_ATUAL"));
    QString sugestao = QString::number(saldo);
    if (saldo == 0) {
        sugestao = QStringLiteral("1");
        if (TDialogo::Confirmar(u("Confirmação"), u("Atualizar o Saldo do Produto ?"))) {
            // One relative entry: a sale made meanwhile elsewhere is not overwritten.
            TransacaoDados t(dados.Conexao());
            MovimentoDeSaldo(dados, estoque, codigo, 1, u("IMPLANTAÇÃO DE SALDO"));
            t.Confirma();
            dados.Commit();
        }
    }
    int n = sugestao.toInt();
    if (const auto t = ServicoDialogo::Atual().PedirTexto(produto.Texto(QStringLiteral("DESCRICAO")), u("Quantidade:"),
                                                          sugestao, {}, {});
        t && !t->trimmed().isEmpty()) {
        bool ok = false;
        n = t->trimmed().toInt(&ok);
        if (!ok) throw EFiscException(u("'%1' is not a valid integer value").arg(t->trimmed()));
    }
    if (n > 9999) {
        TDialogo::Mensagem(u("Quantidade Inválida !"));
        return 0;
    }

    TEtiqueta e;
    e.CODIGO = codigo;
    e.fk_produto = codigo;
    e.CODBARRA = produto.Texto(QStringLiteral("CODBARRA"));
    e.DESCRICAO = produto.Texto(QStringLiteral("DESCRICAO"));
    e.PR_VENDA = produto.Moeda(QStringLiteral("PR_VENDA"));
    e.PRECO_ATACADO = produto.Moeda(QStringLiteral("PRECO_ATACADO"));
    e.REFERENCIA = produto.Texto(QStringLiteral("REFERENCIA"));
    e.APLICACAO = produto.Texto(QStringLiteral("APLICACAO"));
    e.UNIDADE = produto.Texto(QStringLiteral("UNIDADE"));
    e.DESC_GRUPO = dados
                       .Valor(QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE CODIGO = ?"),
                              {produto.Inteiro(QStringLiteral("GRUPO"))})
                       .toString()
                       .trimmed();
    e.DESC_MARCA = dados
                       .Valor(QStringLiteral("SELECT DESCRICAO FROM MARCA WHERE CODIGO = ?"),
                              {produto.Inteiro(QStringLiteral("FK_MARCA"))})
                       .toString()
                       .trimmed();
    e.qtd_atacado = int(produto.Numero(QStringLiteral("QTD_ATACADO")));
    e.tamanho = produto.Texto(QStringLiteral("MEDIDAS"));
    e.prazo_etiq = parcelas;
    const Currency desconto = Currency::parse(dados.Empresa(QStringLiteral("DESC_AVISTA_ETIQUETAS"))
                                                  .toString()
                                                  .trimmed()
                                                  .replace(QLatin1Char(','), QLatin1Char('.')))
                                  .value_or(Currency());
    e.preco_vista = TFilaEtiquetas::PrecoVista(e.PR_VENDA, desconto);
    e.valor_parcela = TFilaEtiquetas::ValorParcela(e.PR_VENDA, parcelas);
    for (int i = 0; i < n; ++i) fila.Adicionar(e);
    return n > 0 ? n : 0;
}
