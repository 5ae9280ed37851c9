#include "backoffice/produtos/ListaProdutos.h"

#include "backoffice/produtos/CadastroProduto.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const char* const kBase =
    "SELECT P.CODIGO, P.CODBARRA, P.REFERENCIA, P.DESCRICAO, P.COR, P.MEDIDAS, P.DT_CADASTRO, P.PR_VENDA, "
    "P.QTD_ATUAL, P.ORDEM_TOUCH, P.QTD_FISCAL, P.ATIVO, P.QTD_ATACADO, P.FIM_PROMOCAO, M.DESCRICAO AS MARCA_SL, "
    "G.DESCRICAO AS GRUPO_SL, P.EXCLUIR, P.ALT_SALDO, P.ROTINA, P.TIPO_RESTAURANTE, P.IMPRIME_TICKET, P.CHATBOOT "
    "FROM PRODUTO P LEFT JOIN GRUPO G ON G.CODIGO = P.GRUPO LEFT JOIN MARCA M ON M.CODIGO = P.FK_MARCA "
    "WHERE P.EMPRESA = ? /*where*/";

const char* const kRelatorio =
    "SELECT P.CODIGO, P.CODBARRA, P.DESCRICAO, P.REFERENCIA, P.UNIDADE, P.QTD_ATUAL, P.PR_CUSTO, P.PR_VENDA, "
    "G.DESCRICAO AS GRUPO_SL, F.RAZAO AS FORNECEDOR_SL FROM PRODUTO P LEFT JOIN GRUPO G ON G.CODIGO = P.GRUPO "
    "LEFT JOIN MARCA M ON M.CODIGO = P.FK_MARCA LEFT JOIN PESSOA F ON F.CODIGO = P.ULTFORN "
    "WHERE P.EMPRESA BETWEEN ? AND ? /*ordem*/";

QVector<TColunaPesquisa> ColunasDosModos()
{
    // Each mode orders by its column, the code breaking ties so that a list reads the same twice.
    const QStringList& m = TListaProdutos::Modos();
    const auto modo = [&m](int i, const char* campo, TTipoPesquisa tipo, QStringList ordem = {}) {
        if (ordem.isEmpty()) ordem = QStringList{QString::fromLatin1(campo)};
        if (!ordem.contains(QStringLiteral("P.CODIGO"))) ordem << QStringLiteral("P.CODIGO");
        return TColunaPesquisa{m[i], QString::fromLatin1(campo), tipo, ordem};
    };
    return {
        modo(0, "P.CODIGO", TTipoPesquisa::Codigo),
        modo(1, "P.CODBARRA", TTipoPesquisa::Inicio),
        modo(2, "P.REFERENCIA", TTipoPesquisa::Parte),
        modo(3, "P.DESCRICAO", TTipoPesquisa::Parte),
        modo(4, "M.DESCRICAO", TTipoPesquisa::Inicio),
        modo(5, "G.DESCRICAO", TTipoPesquisa::Inicio),
        modo(6, "P.PR_VENDA", TTipoPesquisa::Valor),
        modo(7, "P.QTD_ATUAL", TTipoPesquisa::Valor),
        modo(8, "P.QTD_FISCAL", TTipoPesquisa::Valor),
        modo(9, "P.LOCALIZACAO", TTipoPesquisa::Parte),
        modo(10, "P.DESCRICAO", TTipoPesquisa::Parte, {QStringLiteral("P.DESCRICAO"), QStringLiteral("P.CODIGO")}),
        modo(11, "P.DT_CADASTRO", TTipoPesquisa::Data,
             {QStringLiteral("P.DT_CADASTRO"), QStringLiteral("P.DESCRICAO")}),
    };
}

// The movements that keep a product from being deleted: table, column.
const std::pair<const char*, const char*> kMovimentos[] = {
    {"VENDAS_DETALHE", "ID_PRODUTO"},     {"VENDAS_DETALHE", "ID_PRODUTO_SIMILAR"},
    {"NFCE_DETALHE", "ID_PRODUTO"},       {"NFE_DETALHE", "ID_PRODUTO"},
    {"PRE_VENDA_DETALHE", "ID_PRODUTO"},  {"ACERTA_ESTOQUE", "FKPRODUTO"},
    {"COMPRA_ITENS", "FK_PRODUTO"},       {"COMPRA_GRADE", "FK_PRODUTO"},
    {"ORCAMENTO_ITEM", "FK_PRODUTO"},     {"DEVOLUCAO_DETALHE", "FK_PRODUTO"},
    {"DEVOLUCAO_COMPRA_D", "ID_PRODUTO"}, {"DEVOLUCAO_COMPRA_GRADE", "FK_PRODUTO"},
    {"DEVOLUCA_COMPRA_M", "ID_PRODUTO"},  {"OS_DETALHE", "FK_PRODUTO"},
    {"PEDIDO_WEB_ITEM", "FK_PRODUTO"},    {"VENDAS_COMPOSICAO", "ID_PRODUTO"},
    {"PRODUTO_COMPOSICAO", "ID_PRODUTO"}, {"PRODUTO_FABRICADOS", "FK_PRODUTO"},
    {"PRODUTO_SERIAL", "ID_PRODUTO"},     {"ESTOQUE_LOTE", "FK_PRODUTO"},
    {"INVENTARIO", "FK_PRODUTO"},         {"SPED_C170", "FK_PRODUTO"},
    {"SPED_H010", "FK_PRODUTO"},          {"PRODUTO", "ID_PRODUTO_SIMILAR"},
};

// The rows that belong to the product alone and go with it.
const std::pair<const char*, const char*> kProprios[] = {
    {"PRODUTO_GRADE", "FK_PRODUTO"},      {"PRODUTO_COMPOSICAO", "FK_PRODUTO"},
    {"EMBALAGEM", "FK_CODPRO"},           {"PROD_ULTIMOS_PRECOS", "FKPRODUTO"},
    {"ETIQUETA_IMPRESSAO", "FK_PRODUTO"}, {"TABELA_PRECO_PROD_DETALHE", "FK_PRODUTO"},
    {"XMLPRODUTO", "ID_PRODUTO_LOCAL"},   {"PROMOCAO_PRODUTOS", "ID_PRODUTO"},
    {"SPED_PRODUTOS", "FK_PRODUTO"},      {"CURVA_ABC", "ID_PRODUTO"},
};

bool TemColuna(TDados& d, const char* tabela, const char* coluna)
{
    return d
        .Valor(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE TRIM(RDB$RELATION_NAME) = ? "
                              "AND TRIM(RDB$FIELD_NAME) = ?"),
               {QString::fromLatin1(tabela), QString::fromLatin1(coluna)})
        .isValid();
}

bool CodigoDeBarrasReal(const QString& b)
{
    const QString t = b.trimmed();
    return !t.isEmpty() && t.toUpper() != QLatin1String("SEM GTIN");
}

} // namespace

// ------------------------------------------------------------------------------------------------

TListaProdutos::TListaProdutos(TDados& dados) : m_dados(dados), m_pesquisa(ColunasDosModos(), 3) {}

const QStringList& TListaProdutos::Modos()
{
    static const QStringList m{u("Código Interno"), QStringLiteral("Código Barras"), u("Referência"),
                               u("Descrição"),      QStringLiteral("Marca"),         QStringLiteral("Grupo"),
                               u("Preço Venda"),    QStringLiteral("Estoque Atual"), QStringLiteral("Estoque Fiscal"),
                               u("Localização"),    u("Descrição + Codigo"),         QStringLiteral("Data Cadastro")};
    return m;
}

const QStringList& TListaProdutos::Status()
{
    static const QStringList s{QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")};
    return s;
}

void TListaProdutos::CarregarDireitos()
{
    m_direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnProdutos"), QStringLiteral("frmProdutos"));
}

int TListaProdutos::ModoDaColuna(int posicao)
{
    // Grid positions: 6 code, 7 barcode, 8 reference, 9 description, 12 registration date,
    // 13 price, 14 stock, 16 brand, 17 group, 18 fiscal stock; the action cells, colour, size and
    // touch order choose nothing.
    switch (posicao) {
    case 6:
        return 0;
    case 7:
        return 1;
    case 8:
        return 2;
    case 9:
        return 3;
    case 12:
        return 11;
    case 13:
        return 6;
    case 14:
        return 7;
    case 16:
        return 4;
    case 17:
        return 5;
    case 18:
        return 8;
    default:
        return -1;
    }
}

QVariant TListaProdutos::empresaAtual() const
{
    const QVariant e = m_dados.Empresa(QStringLiteral("CODIGO"));
    return e.isValid() && !e.isNull() ? e : QVariant(m_dados.idEmpresa);
}

bool TListaProdutos::ExibeEstoqueFiscal() const
{
    return m_dados.Empresa(QStringLiteral("EXIBE_ESTOQUE_FISCAL")).toString().trimmed().toUpper() == QLatin1String("S");
}

QList<TCondicaoPesquisa> TListaProdutos::condicoesBase() const
{
    if (m_status == 0) return {{QStringLiteral("P.ATIVO = 'S'"), {}}};
    if (m_status == 1) return {{QStringLiteral("P.ATIVO = 'N'"), {}}};
    return {};
}

void TListaProdutos::carregar(const TConsultaPesquisa& q, bool acrescentar)
{
    if (!acrescentar) m_linhas.clear();
    QSqlQuery r = m_dados.Executa(q.sql, q.parametros);
    int lidas = 0;
    while (r.next()) {
        ++lidas;
        TLinhaProduto l;
        l.codigo = r.value(0).toInt();
        l.codbarra = r.value(1).toString().trimmed();
        l.referencia = r.value(2).toString().trimmed();
        l.descricao = r.value(3).toString().trimmed();
        l.cor = r.value(4).toString().trimmed();
        l.medidas = r.value(5).toString().trimmed();
        l.dtCadastro = r.value(6).toDate();
        l.prVenda = Currency::fromVariant(r.value(7));
        l.qtdAtual = Currency::fromVariant(r.value(8));
        l.ordemTouch = r.value(9).toString().trimmed();
        l.qtdFiscal = Currency::fromVariant(r.value(10));
        l.ativo = r.value(11).toString().trimmed();
        l.qtdAtacado = Currency::fromVariant(r.value(12));
        l.fimPromocao = r.value(13).toDate();
        l.marca = r.value(14).toString().trimmed();
        l.grupo = r.value(15).toString().trimmed();
        for (int i = 16; i < 22; ++i) l.acoes << r.value(i).toString().trimmed();
        m_linhas.push_back(std::move(l));
    }
    m_temMais = m_paginado && lidas == m_pagina;
}

void TListaProdutos::Localizar(const QString& texto)
{
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(m_dados));
    QList<TCondicaoPesquisa> condicoes;
    if (const auto c = m_pesquisa.Condicao(texto)) condicoes << *c; // EConvertError: the list stays
    condicoes += condicoesBase();
    const bool vazio = texto.trimmed().isEmpty();
    m_ordem = m_pesquisa.Ordem();
    // An empty box asks for the first 500 rows only; a search brings its rows 500 at a time, the
    // next ones when the grid reaches the end.
    const TConsultaPesquisa q =
        TPesquisaLista::Montar(QString::fromLatin1(kBase), condicoes, true, m_ordem, {empresaAtual()},
                               vazio ? QStringLiteral("OFFSET 0 ROWS FETCH FIRST %1 ROWS ONLY").arg(kLimite)
                                     : QStringLiteral("OFFSET 0 ROWS FETCH NEXT %1 ROWS ONLY").arg(kLimite));
    m_paginado = !vazio;
    m_pagina = kLimite;
    carregar(q, false);
    m_condicoes = condicoes;
    m_ultima = q;
}

void TListaProdutos::Geral()
{
    m_pesquisa.Escolher(3);
    m_pesquisa.DefinirDirecao(true);
    m_status = 0;
    m_condicoes = condicoesBase();
    m_ordem = m_pesquisa.Ordem();
    m_paginado = true;
    m_pagina = kPagina;
    m_ultima = TPesquisaLista::Montar(QString::fromLatin1(kBase), m_condicoes, true, m_ordem, {empresaAtual()},
                                      QStringLiteral("OFFSET 0 ROWS FETCH NEXT %1 ROWS ONLY").arg(kPagina));
    carregar(m_ultima, false);
}

bool TListaProdutos::BuscarMais()
{
    if (!m_paginado || !m_temMais) return false;
    const TConsultaPesquisa q = TPesquisaLista::Montar(
        QString::fromLatin1(kBase), m_condicoes, true, m_ordem, {empresaAtual()},
        QStringLiteral("OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(m_linhas.size()).arg(m_pagina));
    const size_t antes = m_linhas.size();
    carregar(q, true);
    return m_linhas.size() > antes;
}

void TListaProdutos::Limpar()
{
    m_linhas.clear();
    m_paginado = false;
    m_temMais = false;
}

TIconePromocao TListaProdutos::IconePromocao(const TLinhaProduto& l, const QDate& hoje)
{
    if (l.qtdAtacado > Currency() || (l.fimPromocao.isValid() && l.fimPromocao > hoje)) return TIconePromocao::Marca;
    if (!l.fimPromocao.isValid() || l.fimPromocao < hoje) return TIconePromocao::Bandeira;
    return TIconePromocao::Nenhum;
}

const QStringList& TListaProdutos::OrdensTouch()
{
    static const QStringList o = QStringList{QString()} + TCadastroProduto::OrdensTouch();
    return o;
}

void TListaProdutos::GravarOrdemTouch(int codigo, const QString& ordem)
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET ORDEM_TOUCH = ? WHERE CODIGO = ?"), {ordem.left(4), codigo});
    t.Confirma();
    for (TLinhaProduto& l : m_linhas)
        if (l.codigo == codigo) l.ordemTouch = ordem.left(4);
}

// ------------------------------------------------------------------------------------------------
// New and Duplicate

void TListaProdutos::PrepararNovo(TCadastroProduto& cadastro)
{
    TEditorRegistro& r = cadastro.Linha();
    const auto define = [&r](const char* c, const QVariant& v) {
        if (r.ColunaDaTabela(QLatin1String(c))) r.Define(QLatin1String(c), v);
    };
    define("TIPO", QStringLiteral("00-MERCADORIA PARA REVENDA"));
    for (const char* c : {"ATIVO", "EFISCAL", "RESTAUTANTE"}) define(c, QStringLiteral("S"));
    for (const char* c : {"REMEDIO", "FABRICADO", "GRADE", "COMPOSICAO", "CONTROLA_ESTOQUE_GRADE", "COMBUSTIVEL",
                          "PRECO_VARIAVEL", "IMPCOZ", "PAGA_COMISSAO", "SERVICO", "PRODUTO_PESADO", "USA_TAB_PRECO",
                          "INTERNET", "TRIBUTACAO_MONOFASICA", "IND_MONOFASICO_IBSCBS"})
        define(c, QStringLiteral("N"));
    define("APLICACAO", QString());
    define("UNIDADE", QStringLiteral("UN"));
    for (const char* c : {"PR_CUSTO2", "PERC_CUSTO", "PR_VENDA", "PR_CUSTO", "ESTOQUE_INICIAL", "E_MEDIO", "MARGEM",
                          "QTD_ATUAL", "QTD_ATACADO", "PR_CUSTO_ANTERIOR", "PR_VENDA_ANTERIOR", "PRECO_ATACADO",
                          "COMISSAO", "DESCONTO", "REDUCAO_BASE", "FCP", "ULT_COMPRA", "ULT_COMPRA_ANTERIOR"})
        define(c, 0);
    define("QTD_MIN", 1);
    define("TEMPO_ESPERA", 1);
    define("NCM", QStringLiteral("00000000"));
    define("ORDEM_TOUCH", QStringLiteral("A"));
    define("EMPRESA", empresaAtual());
    const auto empresa = [this](const char* c) { return m_dados.Empresa(QLatin1String(c)); };
    static const std::pair<const char*, const char*> daEmpresa[] = {
        {"CFOP", "CFOP"},         {"ALIQ_ICM", "ALIQ_ICMS"}, {"ALIQ_PIS", "ALIQ_PIS"}, {"ALIQ_COF", "ALIQ_COF"},
        {"ALIQ_IPI", "ALIQ_IPI"}, {"CSTICMS", "CST_ICMS"},   {"CSTE", "CST_ENTRADA"},  {"CSTS", "CST_SAIDA"},
        {"CSTIPI", "CST_IPI"},    {"CSOSN", "CSOSN"},
    };
    for (const auto& [produto, col] : daEmpresa) {
        const QVariant v = empresa(col);
        if (v.isValid()) define(produto, v);
    }
    QString classe = empresa("CCLASSTRIB").toString().trimmed();
    if (classe.isEmpty()) classe = QStringLiteral("000001");
    define("CCLASSTRIB", classe);
    define("CST_IBS_CBS", classe.left(3));
}

bool TListaProdutos::PrepararDuplicata(int codigo, TCadastroProduto& cadastro)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT * FROM PRODUTO WHERE CODIGO = ?"), {codigo});
    if (!q.next()) return false;
    const QSqlRecord origem = q.record();
    if (!cadastro.Linha().Inserindo()) cadastro.Novo();
    TEditorRegistro& r = cadastro.Linha();
    // Not copied: the key, the stock, every code a till reads (barcodes, the scale code) and the
    // dates of the source's history.
    static const QSet<QString> fora{QStringLiteral("CODIGO"),
                                    QStringLiteral("QTD_ATUAL"),
                                    QStringLiteral("QTD_FISCAL"),
                                    QStringLiteral("CODBARRA"),
                                    QStringLiteral("COD_BARRA_ATACADO"),
                                    QStringLiteral("PREFIXO_BALANCA"),
                                    QStringLiteral("ESTOQUE_INICIAL"),
                                    QStringLiteral("DT_CADASTRO"),
                                    QStringLiteral("DT_ULT_COMP"),
                                    QStringLiteral("DATA_PRECO"),
                                    QStringLiteral("ANTATU")};
    for (int i = 0; i < origem.count(); ++i) {
        const QString c = origem.fieldName(i).toUpper();
        if (fora.contains(c) || !r.ColunaDaTabela(c)) continue;
        try {
            r.Define(c, origem.value(i));
        } catch (...) {
            IgnorarFalha(QStringLiteral("Produtos"), QStringLiteral("duplicar coluna ") + c);
        }
    }
    r.Define(QStringLiteral("QTD_ATUAL"), 0);
    if (r.ColunaDaTabela(QStringLiteral("QTD_FISCAL"))) r.Define(QStringLiteral("QTD_FISCAL"), 0);
    r.Define(QStringLiteral("ESTOQUE_INICIAL"), 0);
    r.Define(QStringLiteral("CODBARRA"), QString());
    r.Define(QStringLiteral("COD_BARRA_ATACADO"), QString());
    r.Define(QStringLiteral("PREFIXO_BALANCA"), QString());
    r.Define(QStringLiteral("DT_CADASTRO"), TAmbiente::Atual().Agora().date());
    return true;
}

// ------------------------------------------------------------------------------------------------
// Clone

std::vector<TEmpresaClone> TListaProdutos::Empresas()
{
    std::vector<TEmpresaClone> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, CNPJ, RAZAO, FANTASIA FROM EMPRESA WHERE CODIGO <> ? ORDER BY CODIGO"),
        {empresaAtual()});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                     q.value(3).toString().trimmed()});
    return r;
}

int TListaProdutos::Clonar(int destino, const std::function<bool()>& autorizar)
{
    const QVariant atual = empresaAtual();
    if (!m_direitos.incluir || destino <= 0 || destino == atual.toInt()) return -1;
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Confirma Duplicar Todos Produtos?"))) {
        TDialogo::Mensagem(u("Operação cancelada. Nenhum produto foi duplicado."));
        return -1;
    }
    if (!autorizar || !autorizar()) return -1;
    const QString fantasia =
        m_dados.Valor(QStringLiteral("SELECT FANTASIA FROM EMPRESA WHERE CODIGO = ?"), {destino}).toString().trimmed();
    int copiados = 0;
    try {
        TransacaoDados t(m_dados.Conexao());
        // The current company's products the target company lacks: the same reference, or the same
        // real barcode, is the same product (earlier clones included).
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT * FROM PRODUTO P WHERE P.EMPRESA = ? AND NOT EXISTS (SELECT 1 FROM PRODUTO T "
                           "WHERE T.EMPRESA = ? AND ((COALESCE(TRIM(P.REFERENCIA), '') <> '' AND T.REFERENCIA = "
                           "P.REFERENCIA) OR (COALESCE(TRIM(P.CODBARRA), '') NOT IN ('', 'SEM GTIN') AND T.CODBARRA "
                           "= P.CODBARRA))) ORDER BY P.CODIGO"),
            {atual, destino});
        std::vector<QSqlRecord> origens;
        while (q.next()) origens.push_back(q.record());
        for (const QSqlRecord& o : origens) {
            QStringList nomes, marcas;
            QVariantList valores;
            for (int i = 0; i < o.count(); ++i) {
                const QString c = IdentificadorSql(o.fieldName(i).toUpper());
                QVariant v = o.value(i);
                if (c == QLatin1String("CODIGO"))
                    v = ChaveNova(m_dados, QStringLiteral("PRODUTO"));
                else if (c == QLatin1String("EMPRESA"))
                    v = destino;
                else if (c == QLatin1String("PR_CUSTO") || c == QLatin1String("PR_VENDA") ||
                         c == QLatin1String("QTD_ATUAL") || c == QLatin1String("QTD_FISCAL"))
                    v = 0;
                nomes << c;
                marcas << QStringLiteral("?");
                valores << v;
            }
            m_dados.Executa(QStringLiteral("INSERT INTO PRODUTO (%1) VALUES (%2)")
                                .arg(nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                            valores);
            ++copiados;
        }
        t.Confirma();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("clonar produtos"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("Produtos"), QStringLiteral("Ocorreu um erro ao tentar clonar: ") +
                                                       QString::fromUtf8(e.what()) + QStringLiteral("\r\n") +
                                                       u("Operação cancelada. Nenhum produto foi duplicado."));
        return -1;
    }
    TLog::Info(QStringLiteral("Produtos"), QStringLiteral("produtos clonados"),
               QString::number(copiados) + QStringLiteral(" para a empresa ") + QString::number(destino));
    TDialogo::Mensagem(QStringLiteral("Produtos Clonados com Sucesso!") + QStringLiteral("\r") +
                       QStringLiteral("Empresa Atual: ") + fantasia);
    return copiados;
}

// ------------------------------------------------------------------------------------------------
// Delete

bool TListaProdutos::TemMovimentacoes(int codigo)
{
    for (const auto& [tabela, coluna] : kMovimentos) {
        if (!TemColuna(m_dados, tabela, coluna)) continue;
        const QString extra =
            QLatin1String(tabela) == QLatin1String("PRODUTO") ? QStringLiteral(" AND CODIGO <> ?") : QString();
        QVariantList p{codigo};
        if (!extra.isEmpty()) p << codigo;
        if (m_dados
                .Valor(QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2 = ?%3")
                           .arg(QLatin1String(tabela), QLatin1String(coluna), extra),
                       p)
                .isValid())
            return true;
    }
    return false;
}

bool TListaProdutos::Excluir(int codigo, const std::function<bool()>& autorizar)
{
    if (!m_direitos.excluir || codigo <= 0) return false;
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Tem certeza que Excluir este Registro ?"))) return false;
    if (!autorizar || !autorizar()) return false;
    const QString recusa = u("O produto possui movimentações e não pode ser excluído!") + QStringLiteral("\n");
    try {
        TransacaoDados t(m_dados.Conexao());
        // The product row is locked first, so that an edit or another deletion of it waits for this one.
        QSqlQuery trava =
            m_dados.Executa(QStringLiteral("SELECT CODIGO FROM PRODUTO WHERE CODIGO = ? WITH LOCK"), {codigo});
        if (!trava.next()) return false;
        if (TemMovimentacoes(codigo)) {
            t.Desfaz();
            TDialogo::Erro(QStringLiteral("Produtos"), recusa);
            return false;
        }
        for (const auto& [tabela, coluna] : kProprios)
            if (TemColuna(m_dados, tabela, coluna))
                m_dados.Executa(
                    QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(tabela), QLatin1String(coluna)),
                    {codigo});
        m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO WHERE CODIGO = ?"), {codigo});
        t.Confirma();
    } catch (const ErroBanco& e) {
        // A row the check does not know still refers to the product (a foreign key refused), or
        // another terminal holds it.
        TLog::Aviso(QStringLiteral("Produtos"), QStringLiteral("exclusao recusada pelo banco"),
                    QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("Produtos"), recusa);
        return false;
    }
    TLog::Info(QStringLiteral("Produtos"), QStringLiteral("produto excluido"), QString::number(codigo));
    m_linhas.erase(std::remove_if(m_linhas.begin(), m_linhas.end(),
                                  [codigo](const TLinhaProduto& l) { return l.codigo == codigo; }),
                   m_linhas.end());
    return true;
}

// ------------------------------------------------------------------------------------------------
// Listing

std::vector<TLinhaRelEstoque> TListaProdutos::RelatorioEstoque()
{
    const TConsultaPesquisa q = TPesquisaLista::Montar(QString::fromLatin1(kRelatorio), m_condicoes, true, m_ordem,
                                                       {0, 1000}, {}, QStringLiteral("/*ordem*/"));
    std::vector<TLinhaRelEstoque> r;
    QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
    while (s.next()) {
        TLinhaRelEstoque l;
        l.codigo = s.value(0).toInt();
        l.codbarra = s.value(1).toString().trimmed();
        l.descricao = s.value(2).toString().trimmed();
        l.referencia = s.value(3).toString().trimmed();
        l.unidade = s.value(4).toString().trimmed();
        l.qtdAtual = Currency::fromVariant(s.value(5));
        l.prCusto = Currency::fromVariant(s.value(6));
        l.prVenda = Currency::fromVariant(s.value(7));
        l.grupo = s.value(8).toString().trimmed();
        l.fornecedor = s.value(9).toString().trimmed();
        l.totalCompra = (l.qtdAtual * l.prCusto).roundTo(2);
        l.totalVenda = (l.qtdAtual * l.prVenda).roundTo(2);
        r.push_back(std::move(l));
    }
    return r;
}

QString TListaProdutos::ParametroRelatorio(const QString& texto) const
{
    QString p = u(" | SITUAÇÃO:") + Status().value(m_status);
    if (!texto.trimmed().isEmpty()) p += QStringLiteral(" | FILTRO:") + texto.trimmed();
    return p + QStringLiteral(" | ORDENADO: ") + m_pesquisa.Escolhida().titulo;
}

// ------------------------------------------------------------------------------------------------
// Serials

TBuscaSeriais::TBuscaSeriais(TDados& dados, QObject* parent) : QObject(parent), m_dados(dados) {}

TBuscaSeriais::~TBuscaSeriais()
{
    // A search still reading leaves its connection before the data module may go.
    m_pesquisa.Encerrar();
}

bool TBuscaSeriais::Aguardar(int ms)
{
    return m_pesquisa.Aguardar(ms);
}

void TBuscaSeriais::Pesquisar(const QString& texto)
{
    // The settings are read now, on this thread; the task only queries.
    TPesquisaLista p({{QStringLiteral("Produto"), QStringLiteral("P.DESCRICAO"), TTipoPesquisa::Parte, {}},
                      {u("Número de Série"), QStringLiteral("S.NUMERO_SERIE"), TTipoPesquisa::Parte, {}}},
                     idx);
    p.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(m_dados));
    p.DefinirDirecao(ascendente);
    QList<TCondicaoPesquisa> c;
    if (const auto k = p.Condicao(texto.trimmed())) c << *k;
    const TConsultaPesquisa q = TPesquisaLista::Montar(
        QStringLiteral("SELECT S.CODIGO, S.ID_PRODUTO, P.DESCRICAO, S.NUMERO_SERIE, S.DOC_SAIDA, S.SITUACAO, "
                       "S.DATA_BAIXA FROM PRODUTO_SERIAL S LEFT JOIN PRODUTO P ON P.CODIGO = S.ID_PRODUTO "
                       "/*where*/"),
        c, false, p.Ordem());
    m_pesquisa.Executar<std::vector<TLinhaSerial>>(
        m_dados.Conexao().connectionName(),
        [q](QSqlDatabase& db, const TPesquisaSegundoPlano::TSuperada& superada) {
            std::vector<TLinhaSerial> linhas;
            QSqlQuery s(db);
            s.setForwardOnly(true);
            if (s.prepare(q.sql)) {
                for (const QVariant& v : q.parametros) s.addBindValue(v);
                if (s.exec())
                    while (s.next() && !superada())
                        linhas.push_back({s.value(0).toInt(), s.value(1).toInt(), s.value(2).toString().trimmed(),
                                          s.value(3).toString().trimmed(), s.value(4).toString().trimmed(),
                                          s.value(5).toString().trimmed(), s.value(6).toDate()});
            }
            return linhas;
        },
        [this](std::vector<TLinhaSerial> linhas, const QString& erro) {
            if (!erro.isEmpty())
                TLog::Aviso(QStringLiteral("Produtos"), QStringLiteral("falha ignorada: pesquisa de seriais"), erro);
            if (AoConcluir) AoConcluir(linhas);
        });
}
