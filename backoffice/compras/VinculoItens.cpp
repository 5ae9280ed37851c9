/*
 * Ties the lines of a supplier's invoice, held in the staging, to products: it finds existing
 * ones, creates new ones, fills in missing groups and undoes links. CadastrarTodos drives the
 * batch: groups first, then the margin, then a link or a new product for each unlinked line inside
 * one transaction. A line counts as linked when its product code is at least 1, and that test
 * decides which lines the batch steps skip. Changes set on a line with Definir are followed by
 * Gravar, and the loops commit once at their end.
 */
#include "backoffice/compras/VinculoItens.h"

#include "backoffice/compras/CustoStaging.h"
#include "backoffice/compras/TabelasCompras.h"
#include "backoffice/compras/TextosCompras.h"
#include "backoffice/compras/TributacaoPadrao.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/CustoEntrada.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("Compras");

// A null group reads as 0, so null, zero and negative all count as no group.
bool SemGrupo(const TCustoStaging& s, int i)
{
    return s.Campo(i, "FK_GRUPO").toInt() <= 0;
}

} // namespace

TVinculoItens::TVinculoItens(TDados& dados, TCustoStaging& staging, TTabelasCompras& tabelas)
    : m_dados(dados), m_staging(staging), m_tabelas(tabelas)
{
}

// Tries the barcode first and the description second, within the current company. When several
// products match, the lowest code is taken, so repeated runs give the same answer. The result does
// not tell which key matched; CadastrarTodos checks that for itself.
bool TVinculoItens::ProdutoJaCadastrado(int i, int& codigo)
{
    codigo = 0;
    const QString barra = m_staging.Texto(i, "CODBARRA").left(20);
    // Cut to 100 characters like the description MontarProdutoNovo stores, so a product created
    // from a long description is found again by the same text.
    const QString descricao = m_staging.Texto(i, "DESCRICAO_LOCAL").toUpper().left(100);
    // "SEM GTIN" is what an invoice carries for goods without a barcode; matching on it would tie
    // unrelated products together.
    const bool comBarra = !barra.isEmpty() && barra.toUpper() != QLatin1String("SEM GTIN");
    if (comBarra) {
        const QVariant v = m_dados.Valor(
            QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE EMPRESA = ? AND TRIM(CODBARRA) = ? AND "
                           "UPPER(TRIM(CODBARRA)) <> 'SEM GTIN' ORDER BY CODIGO"),
            {m_dados.idEmpresa, barra});
        if (v.isValid()) {
            codigo = v.toInt();
            return true;
        }
    }
    if (!descricao.isEmpty()) {
        const QVariant v = m_dados.Valor(
            QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE EMPRESA = ? AND UPPER(TRIM(DESCRICAO)) = ? ORDER BY CODIGO"),
            {m_dados.idEmpresa, descricao});
        if (v.isValid()) {
            codigo = v.toInt();
            return true;
        }
    }
    return false;
}

// Refuses a line that is already linked, with a warning, and a non-positive product, silently; to
// change a link it must first be undone. Group and grid are written only when positive, but the
// price is written as given, even zero.
bool TVinculoItens::Vincular(int i, int produto, int grupo, Currency preco)
{
    if (m_staging.Produto(i) >= 1) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Este item já está vinculado a um produto."));
        return false;
    }
    if (produto <= 0) return false;
    m_staging.Definir(i, QStringLiteral("ID_PRODUTO_LOC"), produto);
    if (grupo > 0) m_staging.Definir(i, QStringLiteral("FK_GRUPO"), grupo);
    m_staging.Definir(i, QStringLiteral("PR_VENDA"), preco.toVariant());
    // The grid is asked for only when the callback has been set and the company has not switched
    // the step off with "S".
    if (m_dados.Empresa(QStringLiteral("NAO_ATUALIZA_GRADE")).toString().trimmed() != QLatin1String("S") && EscolherGrade) {
        const int g = EscolherGrade(produto);
        if (g > 0) m_staging.Definir(i, QStringLiteral("FK_GRADE_PRODUTO"), g);
    }
    // The order matters: the product's data is loaded once the line has its code, the
    // recalculation follows that load, and the line is stored last so that it includes both.
    m_staging.CarregarDadosProduto(i, produto);
    m_staging.RecalcularLinha(i, TModoRecalculo::Leitura);
    m_staging.Gravar(i);
    return true;
}

// Looks for a group in two places: what was recorded for this supplier's own item code, then the
// highest-numbered product of the company with the same NCM. Only unlinked lines without a group
// take part. With five such lines and three found, it returns 3 and sets `restantes` to 2.
int TVinculoItens::ResolverGruposFaltantes(int& restantes)
{
    restantes = 0;
    int preenchidos = 0;
    const int fornecedor = m_staging.Cabecalho().value(QStringLiteral("ID_FORNECEDOR")).toInt();
    for (int i = 0; i < m_staging.Quantas(); ++i) {
        if (m_staging.Produto(i) >= 1 || !SemGrupo(m_staging, i)) continue;
        int grupo = 0;
        try {
            grupo = m_dados.Valor(QStringLiteral("SELECT FIRST 1 FK_GRUPO FROM XMLPRODUTO WHERE ID_FORNECEDOR = ? AND "
                                                 "FKEMPRESA = ? AND ID_PRODUTO_FORN = ? AND FK_GRUPO > 0"),
                                  {fornecedor, m_dados.idEmpresa, m_staging.Texto(i, "ID_PRODUTO_FOR").left(30)})
                        .toInt();
            const QString ncm = m_staging.Texto(i, "NCM").left(10);
            if (grupo <= 0 && !ncm.isEmpty())
                grupo = m_dados.Valor(QStringLiteral("SELECT FIRST 1 GRUPO FROM PRODUTO WHERE EMPRESA = ? AND GRUPO > 0 AND "
                                                     "TRIM(NCM) = ? ORDER BY CODIGO DESC"),
                                      {m_dados.idEmpresa, ncm})
                            .toInt();
        } catch (const std::exception&) {
            // A failed lookup only leaves this line without a group; it is counted in `restantes`
            // and the loop goes on.
            grupo = 0;
        }
        if (grupo > 0) {
            m_staging.Definir(i, QStringLiteral("FK_GRUPO"), grupo);
            m_staging.Gravar(i, false);
            ++preenchidos;
        } else {
            ++restantes;
        }
    }
    // Committed here, before CadastrarTodos opens its transaction, so the groups found do not
    // depend on how the creation of products ends.
    m_dados.Commit();
    return preenchidos;
}

// Uses the same filter as ResolverGruposFaltantes, so the count returned can be subtracted from
// its `restantes`. Groups already chosen are never overwritten, and a non-positive group changes
// nothing.
int TVinculoItens::AplicarGrupoEmTodosSemGrupo(int grupo)
{
    if (grupo <= 0) return 0;
    int n = 0;
    for (int i = 0; i < m_staging.Quantas(); ++i) {
        if (m_staging.Produto(i) >= 1 || !SemGrupo(m_staging, i)) continue;
        m_staging.Definir(i, QStringLiteral("FK_GRUPO"), grupo);
        m_staging.Gravar(i, false);
        ++n;
    }
    m_dados.Commit();
    return n;
}

// `valor` goes in as the amount first offered and is changed only if the user accepts. Accepting
// zero also returns true, so a caller that needs a margin must test the amount as well.
bool TVinculoItens::PerguntarPercentualLucro(Currency& valor)
{
    double v = valor.toDouble();
    if (!TDialogo::PedirValor(uTextosCompras::TituloMargemNota(),
                              uTextosCompras::TextoEmpresaSemMargem(), uTextosCompras::TextoInformeMargem(), v,
                              QStringLiteral("%"), uTextosCompras::DicaMargemEmBranco()))
        return false;
    valor = Currency::fromDouble(v);
    return true;
}

// Collects the supplier's codes from the line, and the state from the invoice header, as input for
// the tax resolution.
TContextoFiscalEntrada TVinculoItens::MontarContextoFiscal(int i)
{
    TContextoFiscalEntrada c;
    uTributacaoPadrao::LimparContextoFiscal(c);
    c.NCM = m_staging.Texto(i, "NCM");
    c.CEST = m_staging.Texto(i, "CEST");
    c.CFOPFornecedor = m_staging.Texto(i, "CFOP_E");
    // The entry CST comes first, and the ICMS one serves only when it is empty.
    const QString cst = m_staging.Texto(i, "CST_E").isEmpty() ? m_staging.Texto(i, "CST_ICMS") : m_staging.Texto(i, "CST_E");
    c.CSTFornecedor = cst;
    c.CSOSNFornecedor = m_staging.Texto(i, "CSOSN");
    c.UFFornecedor = m_staging.TextoCabecalho("VITUAL_UF");
    // Only a CST of three or more characters carries the origin in front: "160" gives 1, while
    // "60" gives 0 and its 6 is not mistaken for an origin.
    c.Origem = cst.size() >= 3 && cst.at(0).isDigit() ? cst.at(0).digitValue() : 0;
    c.FornecedorSimples = false;
    return c;
}

// Builds the column values of a new product without touching the database beyond reads. It starts
// with every PRODUTO column as null, fills in what the line and the company provide, adds the
// taxation, and returns only real columns that have a value. The code is missing on purpose:
// CriarProduto adds it.
QVariantMap TVinculoItens::MontarProdutoNovo(int i)
{
    // The column list is read from the Firebird catalogue once and kept for the life of this
    // object, in upper case to match the keys of TCamposMapa.
    if (m_colunasProduto.isEmpty()) {
        QSqlQuery q = m_dados.Executa(QStringLiteral(
            "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE TRIM(RDB$RELATION_NAME) = 'PRODUTO'"));
        while (q.next()) m_colunasProduto << q.value(0).toString().trimmed().toUpper();
    }
    // Cost and price from the row, with the costing's formulas.
    const TItemEntrada item = m_staging.MontarItemEntrada(i);
    Currency a = TCustoEntrada::CustoUnitarioMercadoria(item);
    // Without a positive merchandise cost, the line's own unit price stands in for it.
    if (a <= Currency()) a = m_staging.Valor(i, "PRECO_S");
    const bool comEncargos = m_dados.Empresa(QStringLiteral("NT_COMPRA_IMP_CUSTO")).toString().trimmed() == QLatin1String("S");
    // `c` is the cost with charges when the company asks for that, otherwise the same as `a`; if
    // the result is not positive it falls back to `a`.
    Currency c = comEncargos ? TCustoEntrada::CustoUnitarioEfetivo(item, TCustoEntrada::OpcoesPadrao()) : a;
    if (c <= Currency()) c = a;
    // A lot cost of exactly zero is accepted and replaces the computed cost; only a negative one
    // is ignored.
    if (m_staging.CustoDoLote(i) >= Currency()) c = m_staging.CustoDoLote(i);
    Currency margem, venda;
    // When this test holds, margin and sale price stay at their defaults, so the line produces no
    // price.
    if (!m_staging.LoteSoBrinde(i)) {
        venda = m_staging.Valor(i, "PR_VENDA");
        margem = m_staging.Valor(i, "PR_SUGESTAO");
        // The line's own margin comes before the company's default. CadastrarTodos puts the margin
        // typed by the user into PR_SUGESTAO, and this is where it takes effect.
        if (margem <= Currency()) margem = Currency::fromVariant(m_dados.Empresa(QStringLiteral("LUCRO_PADRAO")));
        // A price already on the line wins and the margin is worked back from it; only without a
        // price is the price computed from the margin.
        if (venda > Currency())
            margem = TCustoEntrada::MargemSobreCusto(c, venda);
        else if (margem > Currency())
            venda = TCustoEntrada::PrecoPorMargem(c, margem);
        else
            venda = Currency();
    }

    TCamposMapa p;
    // Seeding each column as null makes TemCampo answer true for it; without this the tax step
    // would skip its fields.
    for (const QString& coluna : std::as_const(m_colunasProduto)) p.Definir(coluna, QVariant());
    const auto def = [&p](const char* c, const QVariant& v) { p.Definir(QString::fromLatin1(c), v); };
    def("ATIVO", "S");
    def("PR_CUSTO", a.toVariant());
    def("PERC_CUSTO", TCustoEntrada::VariacaoPercentual(a, c).toVariant());
    def("PR_CUSTO2", c.toVariant());
    def("MARGEM", margem.toVariant());
    def("PR_VENDA", venda.toVariant());
    def("DESCRICAO", m_staging.Texto(i, "DESCRICAO_LOCAL").left(100));
    const QString barra = m_staging.Texto(i, "CODBARRA");
    // A barcode longer than 13 characters is left out rather than cut, since a 14-digit code short
    // of one digit would be a different code. Such a product can later be matched only by its
    // description.
    def("CODBARRA", barra.size() <= 13 ? barra : QString());
    def("REFERENCIA", m_staging.Texto(i, "REFERENCIA"));
    def("ULTFORN", m_staging.Cabecalho().value(QStringLiteral("ID_FORNECEDOR")));
    for (const char* zero : {"PR_CUSTO_ANTERIOR", "PR_VENDA_ANTERIOR", "PRECO_ATACADO", "QTD_ATACADO", "COMISSAO", "ULT_COMPRA",
                             "ULT_COMPRA_ANTERIOR", "QTD_ATUAL", "E_MEDIO"})
        def(zero, 0);
    def("EMPRESA", m_dados.idEmpresa);
    def("APLICACAO", QString());
    def("PRECO_VARIAVEL", "N");
    def("GRADE", "N");
    def("GRUPO", m_staging.Campo(i, "FK_GRUPO").toInt());
    def("CEST", m_staging.Texto(i, "CEST"));
    def("UNIDADE", m_staging.Texto(i, "UND_S").left(3));
    def("QTD_MIN", 2);
    def("NCM", m_staging.Texto(i, "NCM"));
    def("TIPO", QStringLiteral("00-MERCADORIA PARA REVENDA"));
    def("PAGA_COMISSAO", "N");
    def("EFISCAL", "S");
    const TCamposEmpresa empresa(m_dados);
    // Has to come after the seeding above, and writes into the same map, so the filter below
    // applies to the tax columns too.
    uTributacaoPadrao::ResolverTributacaoEntrada(&p, &empresa, MontarContextoFiscal(i), &m_tabelas);

    QVariantMap r;
    // `def` can add names this database's table does not have, and they are dropped here. Nulls
    // are left out as well, so the INSERT lets the table's own column defaults apply.
    for (auto it = p.Linha().cbegin(); it != p.Linha().cend(); ++it)
        if (m_colunasProduto.contains(it.key()) && !it.value().isNull()) r.insert(it.key(), it.value());
    return r;
}

// Takes the next code from the numbering, inserts the row and links the line to it. It neither
// commits nor checks the group: CadastrarTodos does both around the call.
int TVinculoItens::CriarProduto(int i)
{
    QVariantMap p = MontarProdutoNovo(i);
    const int codigo = m_dados.Numerador(QStringLiteral("PRODUTO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    p.insert(QStringLiteral("CODIGO"), codigo);
    QStringList colunas, marcas;
    QVariantList valores;
    // One loop fills the three lists, so the nth marker always belongs to the nth column and the
    // nth value.
    for (auto it = p.cbegin(); it != p.cend(); ++it) {
        colunas << it.key();
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    m_dados.Executa(QStringLiteral("INSERT INTO PRODUTO (%1) VALUES (%2)").arg(colunas.join(", "), marcas.join(", ")), valores);
    VincularCriado(i, codigo);
    return codigo;
}

// Unlike Vincular, it does not load the product back or recalculate, because the product was just
// built from this very line.
void TVinculoItens::VincularCriado(int i, int codigo)
{
    m_staging.Definir(i, QStringLiteral("ID_PRODUTO_LOC"), codigo);
    m_staging.RegistrarProdutoCriado(codigo);
    if (m_dados.Empresa(QStringLiteral("NAO_ATUALIZA_GRADE")).toString().trimmed() != QLatin1String("S") && EscolherGrade) {
        const int g = EscolherGrade(codigo);
        if (g > 0) m_staging.Definir(i, QStringLiteral("FK_GRADE_PRODUTO"), g);
    }
    m_staging.Gravar(i, false);
}

// Creates or links every unlinked line. Missing permission, or missing groups with none on the
// current line to offer, ends it with Recusado set and no product created, though groups found
// automatically stay filled. `linhaAtual` matters only as the source of the group offered to the
// other lines.
TResumoCadastro TVinculoItens::CadastrarTodos(int linhaAtual)
{
    TResumoCadastro r;
    if (!m_dados.vLiberaProduto) {
        TDialogo::Avisar(QStringLiteral("Permissão negada"),
                         QStringLiteral("Seu usuário não tem permissão para alterar o cadastro de produtos."));
        r.Recusado = true;
        return r;
    }
    int restantes = 0;
    r.GruposPreenchidos = ResolverGruposFaltantes(restantes);
    QString inicio;
    if (r.GruposPreenchidos > 0)
        inicio = QStringLiteral("%1 item(ns) tiveram o grupo preenchido automaticamente (pelo historico deste fornecedor "
                                "ou pelo NCM).\r\n")
                     .arg(r.GruposPreenchidos);
    if (restantes > 0) {
        const int candidato = m_staging.Campo(linhaAtual, "FK_GRUPO").toInt();
        if (candidato < 1) {
            TDialogo::Avisar(uTextosCompras::TituloGrupoProdutosNovos(), uTextosCompras::TextoGrupoObrigatorio(restantes), {},
                             uTextosCompras::DicaBotaoGrupo());
            r.Recusado = true;
            return r;
        }
        const QString nome = m_staging.Texto(linhaAtual, "VIRTUAL_GRUPO");
        // Declining does not stop the run; the lines still without a group are passed over later
        // and counted.
        if (TDialogo::Confirmar(uTextosCompras::TituloGrupoProdutosNovos(), uTextosCompras::PerguntaAplicarGrupo(restantes, nome),
                                {}, {}, QStringLiteral("Aplicar a todos"), QStringLiteral("Agora nao")))
            restantes -= AplicarGrupoEmTodosSemGrupo(candidato);
    }
    // Asked only when neither the company nor an earlier answer gives a margin; MargemDaNota keeps
    // the answer, so a second run does not ask again. Cancelling lets the run continue, and
    // products that end up without a price are reported.
    if (Currency::fromVariant(m_dados.Empresa(QStringLiteral("LUCRO_PADRAO"))) <= Currency() && MargemDaNota <= Currency()) {
        Currency margem;
        if (PerguntarPercentualLucro(margem) && margem > Currency()) {
            m_staging.AplicarValorATodos(QStringLiteral("PR_SUGESTAO"), margem);
            MargemDaNota = margem;
            TLog::Info(kModulo, QStringLiteral("Margem informada para a nota"), QStringLiteral("%1%").arg(margem.toDouble()));
        }
    }

    enum class Escolha { Nenhuma, VincularTodos, CadastrarNovos };
    // Remembers an answer meant for all lines. Deciding item by item leaves it at Nenhuma, so the
    // question returns at the next match by description.
    Escolha global = Escolha::Nenhuma;
    // Confirma is reached only after the last line, so an exception midway leaves without
    // confirming any of the products.
    TransacaoDados t(m_dados.Conexao());
    for (int i = 0; i < m_staging.Quantas(); ++i) {
        if (m_staging.Produto(i) >= 1) continue;
        int existente = 0;
        // A barcode already registered always links its product: a shop never wants two products
        // with one barcode.
        const bool achou = ProdutoJaCadastrado(i, existente);
        const QString barra = m_staging.Texto(i, "CODBARRA");
        // Asks again whether the product found has this barcode, because a match by description
        // alone must be put to the user.
        const bool pelaBarra = achou && !barra.isEmpty() && barra.toUpper() != QLatin1String("SEM GTIN") &&
                               m_dados.Valor(QStringLiteral("SELECT 1 FROM PRODUTO WHERE CODIGO = ? AND TRIM(CODBARRA) = ?"),
                                             {existente, barra})
                                   .isValid();
        if (achou) {
            // A barcode match links even after the user has chosen to register everything as new.
            bool vincular = pelaBarra || global == Escolha::VincularTodos;
            if (!vincular && global == Escolha::Nenhuma) {
                const int e = TDialogo::Perguntar(uTextosCompras::TituloProdutoJaCadastrado(),
                                                  uTextosCompras::TextoProdutoJaCadastrado(),
                                                  {uTextosCompras::BotaoCadastrarNovos(), uTextosCompras::BotaoDecidirItemAItem(),
                                                   uTextosCompras::BotaoVincularTodos()},
                                                  {}, uTextosCompras::DicaCadastrarNovos(), 2);
                // The answer is the position in the button list: 0 registers new products, 1
                // decides item by item, 2 links all.
                if (e == 2) {
                    global = Escolha::VincularTodos;
                    vincular = true;
                } else if (e == 0) {
                    global = Escolha::CadastrarNovos;
                } else {
                    vincular = TDialogo::Confirmar(uTextosCompras::TituloProdutoJaCadastrado(),
                                                   uTextosCompras::PerguntaVincularProduto(m_staging.Texto(i, "DESCRICAO_LOCAL")),
                                                   {}, uTextosCompras::DicaVincularProduto(), QStringLiteral("Vincular"),
                                                   QStringLiteral("Cadastrar novo"));
                }
            }
            if (vincular) {
                m_staging.Definir(i, QStringLiteral("ID_PRODUTO_LOC"), existente);
                m_staging.CarregarDadosProduto(i, existente);
                m_staging.RecalcularLinha(i, TModoRecalculo::Leitura);
                m_staging.Gravar(i, false);
                ++r.Vinculados;
                continue;
            }
        }
        // Checked only after linking was ruled out, because a line tied to an existing product
        // needs no group; only creation does.
        if (SemGrupo(m_staging, i)) {
            ++r.SemGrupo;
            r.Linhas << QStringLiteral("sem grupo: ") + m_staging.Texto(i, "DESCRICAO_LOCAL");
            continue;
        }
        CriarProduto(i);
        ++r.Cadastrados;
        // The price is read back from the new row, reached through the code CriarProduto has just
        // put on the line. Such a product counts both as created and as without price.
        if (Currency::fromVariant(m_dados.Valor(QStringLiteral("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = ?"),
                                                {m_staging.Produto(i)})) <= Currency()) {
            ++r.SemPreco;
            r.Linhas << QStringLiteral("cadastrado SEM preco de venda: ") + m_staging.Texto(i, "DESCRICAO_LOCAL");
        }
    }
    t.Confirma();
    // With ten unlinked lines, two matched, one without a group and seven created, one of them
    // unpriced, this logs 7, 2, 1 and 1.
    TLog::Info(kModulo, QStringLiteral("Cadastro dos produtos da nota"),
               QStringLiteral("cadastrados=%1 vinculados=%2 sem preco=%3 sem grupo=%4")
                   .arg(r.Cadastrados)
                   .arg(r.Vinculados)
                   .arg(r.SemPreco)
                   .arg(r.SemGrupo));
    TDialogo::Informar(uTextosCompras::TituloCadastroProdutosNota(),
                       inicio + uTextosCompras::TextoResumoCadastro(r.Cadastrados, r.Vinculados, r.SemPreco, r.SemGrupo),
                       r.Linhas, r.SemGrupo > 0 ? uTextosCompras::DicaSemGrupo(r.SemGrupo) : QString());
    return r;
}

// Also deletes what was remembered for this supplier and product, which ResolverGruposFaltantes
// would otherwise use to suggest a group. The product itself stays. The code must be read before
// the line is cleared, and the caller commits.
void TVinculoItens::DesfazerVinculo(int i)
{
    const int produto = m_staging.Produto(i);
    if (produto > 0)
        m_dados.Executa(QStringLiteral("DELETE FROM XMLPRODUTO WHERE ID_FORNECEDOR = ? AND ID_PRODUTO_LOCAL = ?"),
                        {m_staging.Cabecalho().value(QStringLiteral("ID_FORNECEDOR")), produto});
    m_staging.Definir(i, QStringLiteral("ID_PRODUTO_LOC"), QVariant());
    m_staging.Gravar(i, false);
}

bool TVinculoItens::Desvincular(int i)
{
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                             QStringLiteral("Tem certeza de que deseja desvincular os produtos desta nota")))
        return false;
    DesfazerVinculo(i);
    m_dados.Commit();
    return true;
}

bool TVinculoItens::DesvincularTodos()
{
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                             QStringLiteral("Tem certeza de que deseja desvincular os produtos desta nota")))
        return false;
    // Lines without a product pass through without a delete, and a single commit covers the whole
    // invoice.
    for (int i = 0; i < m_staging.Quantas(); ++i) DesfazerVinculo(i);
    m_dados.Commit();
    return true;
}

// A non-positive code answers false without running the query.
bool TVinculoItens::ProdutoComGrade(TDados& dados, int produto)
{
    return produto > 0 &&
           dados.Valor(QStringLiteral("SELECT GRADE FROM PRODUTO WHERE CODIGO = ?"), {produto}).toString().trimmed() ==
               QLatin1String("S");
}

// A grid row with a null description is named by its size and colour: "M" and "AZUL" give "M
// AZUL", and with no colour the trim leaves just "M".
QVector<TGradeEntrada> TVinculoItens::GradesDoProduto(TDados& dados, int produto)
{
    QVector<TGradeEntrada> r;
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT CODIGO, COALESCE(DESCRICAO, TRIM(COALESCE(TAMANHO, '') || ' ' || "
                                               "COALESCE(COR, ''))), PRECO FROM PRODUTO_GRADE WHERE FK_PRODUTO = ? "
                                               "ORDER BY DESCRICAO, CODIGO"),
                                {produto});
    while (q.next()) r << TGradeEntrada{q.value(0).toInt(), q.value(1).toString().trimmed(), Currency::fromVariant(q.value(2))};
    return r;
}
