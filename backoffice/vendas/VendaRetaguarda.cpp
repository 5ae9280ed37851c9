/*
 * Runs one back-office sale from opening to checkout, with a copy of its database row held in
 * m_venda. Header changes go through Editar, stay in memory and reach the database at Post, which
 * then reads the row back. Items take another path: m_entrada looks up and prices the product,
 * m_itens stores the line, and GravaTotais brings the new totals into m_venda. The register, lot,
 * terminal flag and screen name live in the shared TDados, so VerificaTerminal and CaixaEstaAberto
 * must run before VendaExiste, which stamps their values on the sale.
 */
#include "backoffice/vendas/VendaRetaguarda.h"

#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/sale/BancoVenda.h"
#include "pos/sale/ExcecoesVenda.h"

#include <QDateTime>
#include <QSqlQuery>

using venda::Executa;
using venda::Valor;

namespace {

const Currency kCem = Currency::fromInt(100);

// NULL and blank text both come out empty, so callers need a single test for "nothing there".
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

int inteiro(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

// a / b x 100 to cents, halves away from zero; 0 when b is not positive.
Currency percentualDe(Currency a, Currency b)
{
    if (b <= Currency{}) return {};
    // Multiplies before dividing to keep the precision: 10.00 of 30.00 is 1000 / 30 = 33.33.
    return (a * kCem / b).roundTo(2);
}

// An empty QVariant is bound as NULL, so a code of 0, which means "none" in memory, is never
// stored as a reference to a row 0.
QVariant nuloSeZero(int v)
{
    return v > 0 ? QVariant(v) : QVariant();
}

} // namespace

// The settings and the stock module come first because the entry and the item service are built
// from them. Members are destroyed in reverse order of declaration, so m_itens goes before the
// stock module it was given.
TVendaRetaguarda::TVendaRetaguarda(TDados& dados)
    : m_dados(dados), m_par(TParametrosVenda::Ler(dados)), m_estoque(std::make_unique<TDMEstoque>(&dados))
{
    m_entrada = std::make_unique<TEntradaProduto>(m_dados, m_par);
    m_entrada->retaguarda = true;
    m_itens = std::make_unique<TItensVenda>(m_dados, m_par, *m_estoque);
    m_itens->retaguarda = true;
    m_dados.tela = QString::fromLatin1(kTela);
}

// Defined here, where TDMEstoque is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TVendaRetaguarda::~TVendaRetaguarda() = default;

// ---------------------------------------------------------------------------------------------
// Opening

bool TVendaRetaguarda::VerificaTerminal()
{
    if (!m_dados.AbreTerminal()) return false;
    // inserevenda reads this flag: a register terminal gives the new sale the TIPO "V", another
    // one leaves it NULL.
    m_dados.TerminalCaixa = texto(m_dados.Terminal(QStringLiteral("EH_CAIXA"))).toUpper() == QLatin1String("S");
    return true;
}

// With several open registers the lowest CODIGO wins. When none is open, idCaixa and Lote keep the
// values they had.
bool TVendaRetaguarda::CaixaEstaAberto()
{
    QSqlQuery q = Executa(m_dados,
                          QStringLiteral("SELECT FIRST 1 CODIGO, LOTE FROM CONTAS WHERE ID_USUARIO = ? AND SITUACAO = 'A' "
                                         "ORDER BY CODIGO"),
                          {m_dados.idUsuario});
    if (!q.next()) return false;
    m_dados.idCaixa = inteiro(q.value(0));
    m_dados.Lote = inteiro(q.value(1));
    return true;
}

int TVendaRetaguarda::BuscaVendaAberta() const
{
    // MAX without matching rows still returns one row holding NULL, which becomes the 0 that
    // callers read as "no open sale".
    return inteiro(Valor(m_dados,
                         QStringLiteral("SELECT MAX(CODIGO) FROM VENDAS_MASTER WHERE SITUACAO = 'X' AND FK_USUARIO = ? "
                                        "AND FKEMPRESA = ? AND TELA = ?"),
                         {m_dados.idUsuario, m_par.Empresa, QString::fromLatin1(kTela)}));
}

// A resumed sale is left in edit without a Post, while a new one is not in edit. Fechar relies on
// that difference: without items, it keeps the first and deletes the second.
void TVendaRetaguarda::VendaExiste()
{
    const int aberta = BuscaVendaAberta();
    if (aberta == 0) {
        inserevenda();
        return;
    }
    AbreVenda(aberta);
    TVendaPedido& v = Editar();
    // Without a customer the name and address fields are emptied, so no stale name stays on the
    // sale.
    if (v.ID_CLIENTE == 0) LimpaCliente();
    const QDateTime agora = TAmbiente::Atual().Agora();
    v.DATA_EMISSAO = v.DATA_SAIDA = agora.date();
    v.HORA = agora.time();
    v.FK_CAIXA = m_dados.idCaixa;
    v.LOTE = m_dados.Lote;
}

// Commits before AbreVenda, so the row that enters m_venda is the one stored, with the customer's
// display fields joined in.
void TVendaRetaguarda::inserevenda()
{
    const QDateTime agora = TAmbiente::Atual().Agora();
    // The seller is the one linked to the user, else the default of the settings; if both are 0
    // the column gets NULL.
    int vendedor = inteiro(Valor(m_dados, QStringLiteral("SELECT FK_VENDEDOR FROM USUARIOS WHERE CODIGO = ?"),
                                 {m_dados.idUsuario}));
    if (vendedor == 0) vendedor = m_par.VENDEDOR_PADRAO;
    TransacaoDados t(m_dados.Conexao());
    // The key comes from the sequence the counter draws its sales from.
    const int codigo = venda::InserirComChave(m_dados, "VENDAS_MASTER", [&] {
        QSqlQuery q = Executa(
            m_dados,
            QStringLiteral(
                "INSERT INTO VENDAS_MASTER (CODIGO, DATA_EMISSAO, DATA_SAIDA, HORA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, "
                "LOTE, FK_VENDEDOR, FKEMPRESA, TELA, SITUACAO, TIPO, TIPO_DESCONTO, FK_TABELA, CPF_NOTA, SUBTOTAL, "
                "DESCONTO, PERCENTUAL, ACRESCIMO, TOTAL, TROCO, DINHEIRO, FK_MESA, NECF, FKORCAMENTO, GERA_FINANCEIRO, "
                "PERCENTUAL_ACRESCIMO, PEDIDO, OS, FK_OS, TOTAL_TROCA, FORMA_PAGAMENTO, FK_ENTREGADOR, FLAG_NFCE) "
                "VALUES (NEXT VALUE FOR GEN_VENDAS_MASTER_ID, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'X', ?, 'D', 1, '', 0, 0, 0, "
                "0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) RETURNING CODIGO"),
            {agora.date(), agora.date(), agora.time(), m_par.CLIENTE_PADRAO, m_dados.idUsuario, m_dados.idCaixa,
             m_dados.Lote, nuloSeZero(vendedor), m_par.Empresa, QString::fromLatin1(kTela),
             m_dados.TerminalCaixa ? QVariant(QStringLiteral("V")) : QVariant()});
        return q.next() ? q.value(0).toInt() : 0;
    });
    t.Confirma();
    AbreVenda(codigo);
}

// The values are read by position: the pointer lists below must follow the SELECT's column order
// exactly, and a column added to one side must be added at the same place on the other. The LEFT
// JOIN keeps a sale whose customer has no PESSOA row.
void TVendaRetaguarda::lerVenda(int codigo, const QString& tela)
{
    QSqlQuery q = Executa(
        m_dados,
        QStringLiteral(
            "SELECT V.CODIGO, V.ID_CLIENTE, V.FK_VENDEDOR, V.FK_USUARIO, V.FK_CAIXA, V.LOTE, V.FKEMPRESA, V.FK_OS, "
            "V.FKORCAMENTO, V.DATA_EMISSAO, V.DATA_SAIDA, V.HORA, V.CPF_NOTA, V.NOME, V.OBSERVACOES, V.SITUACAO, "
            "V.TIPO, V.TELA, V.SUBTOTAL, V.DESCONTO, V.PERCENTUAL, V.ACRESCIMO, V.PERCENTUAL_ACRESCIMO, V.TOTAL, "
            "P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.MUNICIPIO, P.UF, P.CEP, P.FONE1, P.CELULAR1, P.COMPLEMENTO "
            "FROM VENDAS_MASTER V LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE WHERE V.CODIGO = ? AND V.TELA = ?"),
        {codigo, tela});
    // Cleared before the row is tested, so a sale that is not found leaves CODIGO 0, the value
    // AbreVenda checks. Pending changes of the previous sale are dropped here too.
    m_venda = {};
    m_edicao = false;
    if (!q.next()) return;
    TVendaPedido& v = m_venda;
    int i = 0;
    for (int* c : {&v.CODIGO, &v.ID_CLIENTE, &v.FK_VENDEDOR, &v.FK_USUARIO, &v.FK_CAIXA, &v.LOTE, &v.FKEMPRESA,
                   &v.FK_OS, &v.FKORCAMENTO})
        *c = inteiro(q.value(i++));
    v.DATA_EMISSAO = q.value(i++).toDate();
    v.DATA_SAIDA = q.value(i++).toDate();
    v.HORA = q.value(i++).toTime();
    for (QString* c : {&v.CPF_NOTA, &v.NOME, &v.OBSERVACOES, &v.SITUACAO, &v.TIPO, &v.TELA}) *c = texto(q.value(i++));
    for (Currency* c : {&v.SUBTOTAL, &v.DESCONTO, &v.PERCENTUAL, &v.ACRESCIMO, &v.PERCENTUAL_ACRESCIMO, &v.TOTAL})
        *c = Currency::fromVariant(q.value(i++));
    QString fone, celular;
    for (QString* c : {&v.VIRTUAL_CNPJ, &v.VIRTUAL_ENDERECO, &v.VIRTUAL_NUMERO, &v.VIRTUAL_BAIRRO, &v.VIRTUAL_CIDADE,
                       &v.VIRTUAL_UF, &v.VIRTUAL_CEP, &fone, &celular, &v.VIRTUAL_COMPLEMENTO})
        *c = texto(q.value(i++));
    // The first phone has priority and the mobile number only fills in for an empty one;
    // SelecionaCliente follows the same rule.
    v.VIRTUAL_CELULAR = fone.isEmpty() ? celular : fone;
}

bool TVendaRetaguarda::AbreVenda(int codigo, const QString& tela)
{
    lerVenda(codigo, tela);
    return m_venda.CODIGO != 0;
}

// Marks the row as changed even if the caller then alters nothing; without this mark Post returns
// at once and the changes stay in memory.
TVendaPedido& TVendaRetaguarda::Editar()
{
    m_edicao = true;
    return m_venda;
}

// SUBTOTAL is not among the columns written; AtualizarTotais runs after the header in the same
// transaction, so both are committed together or not at all.
void TVendaRetaguarda::Post()
{
    if (!m_edicao || m_venda.CODIGO == 0) return;
    const TVendaPedido& v = m_venda;
    int alteradas = 0;
    {
        TransacaoDados t(m_dados.Conexao());
        // A sale finished or cancelled meanwhile (another instance, the list) stays as it is.
        QSqlQuery u = Executa(
            m_dados,
            QStringLiteral(
                "UPDATE VENDAS_MASTER SET DATA_EMISSAO = ?, DATA_SAIDA = ?, HORA = ?, ID_CLIENTE = ?, FK_VENDEDOR = ?, "
                "FK_CAIXA = ?, LOTE = ?, CPF_NOTA = ?, NOME = ?, OBSERVACOES = ?, SITUACAO = ?, DESCONTO = ?, "
                "PERCENTUAL = ?, ACRESCIMO = ?, PERCENTUAL_ACRESCIMO = ?, TOTAL = ? "
                "WHERE CODIGO = ? AND SITUACAO IN ('X', 'A', 'G')"),
            {v.DATA_EMISSAO, v.DATA_SAIDA, v.HORA, v.ID_CLIENTE, nuloSeZero(v.FK_VENDEDOR), nuloSeZero(v.FK_CAIXA),
             nuloSeZero(v.LOTE), v.CPF_NOTA, v.NOME.isEmpty() ? QVariant() : QVariant(v.NOME.toUpper().left(100)),
             v.OBSERVACOES.isEmpty() ? QVariant() : QVariant(v.OBSERVACOES.toUpper()), v.SITUACAO,
             v.DESCONTO.toVariant(), v.PERCENTUAL.toVariant(), v.ACRESCIMO.toVariant(),
             v.PERCENTUAL_ACRESCIMO.toVariant(), v.TOTAL.toVariant(), v.CODIGO});
        alteradas = u.numRowsAffected();
        // No row changed means the sale has left the states X, A and G, so its totals are left
        // alone as well.
        if (alteradas > 0) m_itens->AtualizarTotais(v.CODIGO);
        t.Confirma();
    }
    m_edicao = false;
    // Read back in either case: after a refused update the screen shows the stored row and the
    // unsaved changes are gone.
    lerVenda(m_venda.CODIGO, QString::fromLatin1(kTela));
}

// Works on the stored row, not on m_venda, so header changes count in the totals only after a
// Post.
void TVendaRetaguarda::GravaTotais(int codigo)
{
    if (codigo == 0) return;
    {
        TransacaoDados t(m_dados.Conexao());
        m_itens->AtualizarTotais(codigo);
        t.Confirma();
    }
    // For another sale the totals are stored and the one on screen is not touched.
    if (codigo != m_venda.CODIGO) return;
    QSqlQuery q = Executa(m_dados,
                          QStringLiteral("SELECT SUBTOTAL, DESCONTO, PERCENTUAL, ACRESCIMO, PERCENTUAL_ACRESCIMO, TOTAL "
                                         "FROM VENDAS_MASTER WHERE CODIGO = ?"),
                          {codigo});
    if (!q.next()) return;
    int i = 0;
    // Only the six money fields are replaced by the stored ones; a customer, seller or note still
    // in edit survives.
    for (Currency* c : {&m_venda.SUBTOTAL, &m_venda.DESCONTO, &m_venda.PERCENTUAL, &m_venda.ACRESCIMO,
                        &m_venda.PERCENTUAL_ACRESCIMO, &m_venda.TOTAL})
        *c = Currency::fromVariant(q.value(i++));
}

// ---------------------------------------------------------------------------------------------
// Discount and surcharge

void TVendaRetaguarda::RecalculaTotal()
{
    TVendaPedido& v = Editar();
    // For example, 200.00 - 10.00 + 0 = 190.00. Callers must set DESCONTO and ACRESCIMO first.
    v.TOTAL = v.SUBTOTAL - v.DESCONTO + v.ACRESCIMO;
}

// 10 percent of 59.90 gives a discount of 5.99. A discount above 0 removes the surcharge, while 0
// clears only the discount. In a sale made from an order or a quote the money discount and the
// surcharge stay and only the percentage changes.
void TVendaRetaguarda::SairPercentualDesconto(Currency percentual)
{
    TVendaPedido& v = Editar();
    v.PERCENTUAL = percentual;
    if (!v.DeOrdemOuOrcamento()) {
        v.DESCONTO = (percentual * v.SUBTOTAL / kCem).roundTo(2);
        if (percentual > Currency{}) v.PERCENTUAL_ACRESCIMO = v.ACRESCIMO = {};
    }
    RecalculaTotal();
}

// The reverse path: 15.00 on a subtotal of 200.00 gives 7.50 percent. With a subtotal of 0 there
// is nothing to divide by, so the percentage keeps its value.
void TVendaRetaguarda::SairDesconto(Currency valor)
{
    TVendaPedido& v = Editar();
    v.DESCONTO = valor;
    if (v.SUBTOTAL > Currency{}) v.PERCENTUAL = percentualDe(valor, v.SUBTOTAL);
    if (valor > Currency{}) v.PERCENTUAL_ACRESCIMO = v.ACRESCIMO = {};
    RecalculaTotal();
}

// 5 percent of 80.00 adds 4.00 and removes the discount. A sale made from an order or a quote
// keeps its discount beside the surcharge: with 8.00 off, the total is 80.00 - 8.00 + 4.00 =
// 76.00.
void TVendaRetaguarda::SairPercentualAcrescimo(Currency percentual)
{
    TVendaPedido& v = Editar();
    v.PERCENTUAL_ACRESCIMO = percentual;
    v.ACRESCIMO = (percentual * v.SUBTOTAL / kCem).roundTo(2);
    if (percentual > Currency{} && !v.DeOrdemOuOrcamento()) v.PERCENTUAL = v.DESCONTO = {};
    RecalculaTotal();
}

void TVendaRetaguarda::SairAcrescimo(Currency valor)
{
    TVendaPedido& v = Editar();
    v.ACRESCIMO = valor;
    if (v.SUBTOTAL > Currency{}) v.PERCENTUAL_ACRESCIMO = percentualDe(valor, v.SUBTOTAL);
    // The discount goes only if the surcharge also has a percentage above 0: 0.01 on 1000.00
    // rounds to 0.00 percent, and the discount stays.
    if (valor > Currency{} && v.PERCENTUAL_ACRESCIMO > Currency{} && !v.DeOrdemOuOrcamento())
        v.PERCENTUAL = v.DESCONTO = {};
    RecalculaTotal();
}

// ---------------------------------------------------------------------------------------------
// Customer and seller

QVector<TClienteVenda> TVendaRetaguarda::PesquisaClientes(const QString& t) const
{
    return PesquisaClientesVenda(m_dados, t);
}

QVector<TClienteVenda> PesquisaClientesVenda(TDados& m_dados, const QString& t)
{
    // Escaped to match the ESCAPE clause of the query, so a "%" or "_" typed by the user is
    // searched as a plain character.
    const QString digitado = TDados::EscapaLike(t.trimmed().toUpper());
    const bool porParte = texto(m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE"))).toUpper() == QLatin1String("S");
    // "silva" becomes "SILVA%", or "%SILVA%" when searching by part; the tax number below is
    // matched from its start in both cases.
    const QString razao = (porParte ? QStringLiteral("%") : QString()) + digitado + QStringLiteral("%");
    const QString cnpj = TDados::EscapaLike(t.trimmed().left(14)) + QStringLiteral("%");
    QSqlQuery q = Executa(
        m_dados,
        QStringLiteral("SELECT FIRST 100 CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, FONE1, "
                       "CELULAR1, COMPLEMENTO FROM PESSOA WHERE CLI = 'S' AND (UPPER(RAZAO) LIKE ? ESCAPE '\\' "
                       "OR CNPJ LIKE ? ESCAPE '\\') ORDER BY RAZAO"),
        {razao, cnpj});
    QVector<TClienteVenda> r;
    while (q.next()) {
        TClienteVenda c;
        c.CODIGO = inteiro(q.value(0));
        int i = 1;
        for (QString* s : {&c.RAZAO, &c.CNPJ, &c.ENDERECO, &c.NUMERO, &c.BAIRRO, &c.MUNICIPIO, &c.UF, &c.CEP, &c.FONE1,
                           &c.CELULAR1, &c.COMPLEMENTO})
            *s = texto(q.value(i++));
        r.append(c);
    }
    return r;
}

// ID_CLIENTE is left as it is; a caller that changes the customer sets the code itself.
void TVendaRetaguarda::LimpaCliente()
{
    TVendaPedido& v = Editar();
    v.NOME.clear();
    for (QString* s : {&v.VIRTUAL_CNPJ, &v.VIRTUAL_ENDERECO, &v.VIRTUAL_NUMERO, &v.VIRTUAL_BAIRRO, &v.VIRTUAL_CIDADE,
                       &v.VIRTUAL_UF, &v.VIRTUAL_CEP, &v.VIRTUAL_CELULAR, &v.VIRTUAL_COMPLEMENTO})
        s->clear();
}

void TVendaRetaguarda::SelecionaCliente(const TClienteVenda* c)
{
    if (!c) {
        // No customer chosen: the counter's own consumer, never a sale without a person.
        Editar().ID_CLIENTE = m_par.CLIENTE_PADRAO.isNull() ? 0 : m_par.CLIENTE_PADRAO.toInt();
        LimpaCliente();
        return;
    }
    TVendaPedido& v = Editar();
    v.ID_CLIENTE = c->CODIGO;
    v.NOME = c->RAZAO;
    v.VIRTUAL_CNPJ = c->CNPJ;
    v.VIRTUAL_ENDERECO = c->ENDERECO;
    v.VIRTUAL_NUMERO = c->NUMERO;
    v.VIRTUAL_BAIRRO = c->BAIRRO;
    v.VIRTUAL_CIDADE = c->MUNICIPIO;
    v.VIRTUAL_UF = c->UF;
    v.VIRTUAL_CEP = c->CEP;
    v.VIRTUAL_CELULAR = c->FONE1.isEmpty() ? c->CELULAR1 : c->FONE1;
    v.VIRTUAL_COMPLEMENTO = c->COMPLEMENTO;
}

QVector<TVendedorVenda> TVendaRetaguarda::Vendedores() const
{
    // A seller whose ATIVO is NULL counts as active; only an explicit "N" hides one.
    QSqlQuery q = Executa(m_dados, QStringLiteral("SELECT CODIGO, NOME FROM VENDEDORES WHERE COALESCE(ATIVO, 'S') <> 'N' "
                                                  "ORDER BY NOME"));
    QVector<TVendedorVenda> r;
    while (q.next()) r.append({inteiro(q.value(0)), texto(q.value(1))});
    return r;
}

void TVendaRetaguarda::SelecionaVendedor(int codigo)
{
    // A code of 0 means no seller and is stored as NULL by Post.
    Editar().FK_VENDEDOR = codigo;
}

// ---------------------------------------------------------------------------------------------
// Items

QList<TLinhaBusca> TVendaRetaguarda::PesquisaDescricao(const QString& t) const
{
    const bool porParte = texto(m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE"))).toUpper() == QLatin1String("S");
    return PesquisarPorDescricao(m_dados, m_par.Empresa, t.trimmed().toUpper(), porParte);
}

TResultadoEntrada TVendaRetaguarda::EnterProduto(const QString& t)
{
    // Emptied before the lookup, so nothing typed for the previous product carries over to the
    // next.
    m_entrada->LimparCampos();
    return m_entrada->EdtProdutoPKeyPressEnter(t);
}

TResultadoEntrada TVendaRetaguarda::EscolherProduto(int codigo, const QString& textoDigitado)
{
    TEntradaProduto& e = *m_entrada;
    e.LimparCampos();
    e.NovaEntrada();
    TResultadoEntrada r;
    if (!e.CarregarProdutoPorCodigo(codigo)) {
        r.acao = TAcaoEntrada::NaoEncontrado;
        return r;
    }
    // "3*arr" keeps "3*" in front of the product's description. A star in the first position has
    // no quantity before it, so no prefix is kept.
    const int estrela = textoDigitado.indexOf(QLatin1Char('*'));
    r.textoProduto = (estrela >= 1 ? textoDigitado.left(estrela + 1) : QString()) + e.produto->DESCRICAO;
    e.PreencherCamposItem(r.textoProduto);
    r.acao = TAcaoEntrada::Preencher;
    return r;
}

bool TVendaRetaguarda::PrecoSomenteLeitura() const
{
    // Any value other than "N", an empty one included, counts as fast mode.
    return m_par.CAIXA_RAPIDO.trimmed().toUpper() != QLatin1String("N") && m_par.Sim(m_par.BLOQUEAR_PRECO);
}

void TVendaRetaguarda::SairQuantidade()
{
    TEntradaProduto& e = *m_entrada;
    if (e.produto) {
        const TProdutoPesquisa& p = *e.produto;
        const Currency q = e.QuantidadeCampo();
        // Needs both a wholesale quantity and a wholesale price. With a threshold of 12, a
        // quantity of 12 reprices the item; with 11 the price box stays as it is.
        if (p.QTD_ATACADO > Currency{} && p.PRECO_ATACADO > Currency{} && q >= p.QTD_ATACADO)
            e.preco = TEntradaProduto::FormataValor(e.CalcularPrecoVirtual(p, QString()), 2);
    }
    // Computed even without a product, from whatever the two boxes hold: 3 x 2.50 = 7.50.
    e.total = TEntradaProduto::FormataValor(MultiplicaABNT(e.QuantidadeCampo(), e.PrecoCampo()), 2);
}

TResultadoItem TVendaRetaguarda::InsereItem(const QString& textoProduto)
{
    // Posted first because GravaTotais below overwrites the money fields in m_venda; a discount
    // still in edit would be lost.
    Post();
    TEntradaProduto& e = *m_entrada;
    // An empty quantity box counts as 1 and an empty price box as 0.
    const TItemDigitado item{textoProduto, QString(), e.total,
                             e.quantidade.trimmed().isEmpty() ? QStringLiteral("1") : e.quantidade,
                             e.preco.trimmed().isEmpty() ? QStringLiteral("0") : e.preco};
    TResultadoItem r = m_itens->InsereItem(e, m_venda.CODIGO, item);
    // A refused item can also ask for the entry to be emptied; otherwise the typed values stay for
    // the user to correct. Dropping the product keeps SairQuantidade from pricing by the previous
    // one.
    if (r.ok || r.limparEntrada) {
        e.LimparCampos();
        e.produto.reset();
    }
    if (r.ok) GravaTotais(m_venda.CODIGO);
    return r;
}

QVector<TItemVendaRetaguarda> TVendaRetaguarda::ItensDaVenda() const
{
    // The LEFT JOIN keeps an item whose product row is gone, with an empty description.
    QSqlQuery q = Executa(m_dados,
                          QStringLiteral("SELECT D.CODIGO, D.ITEM, D.ID_PRODUTO, P.DESCRICAO, D.UNIDADE, D.OBSERVACAO, "
                                         "D.QTD, D.PRECO, D.TOTAL FROM VENDAS_DETALHE D LEFT JOIN PRODUTO P ON "
                                         "P.CODIGO = D.ID_PRODUTO WHERE D.FKVENDA = ? ORDER BY D.ITEM DESC"),
                          {m_venda.CODIGO});
    QVector<TItemVendaRetaguarda> r;
    while (q.next()) {
        TItemVendaRetaguarda i;
        i.CODIGO = inteiro(q.value(0));
        i.ITEM = inteiro(q.value(1));
        i.ID_PRODUTO = inteiro(q.value(2));
        i.DESCRICAO = texto(q.value(3));
        i.UNIDADE = texto(q.value(4));
        i.OBSERVACAO = texto(q.value(5));
        i.QTD = Currency::fromVariant(q.value(6));
        i.PRECO = Currency::fromVariant(q.value(7));
        i.TOTAL = Currency::fromVariant(q.value(8));
        r.append(i);
    }
    return r;
}

bool TVendaRetaguarda::TemItens() const
{
    // The query returns a row only if an item exists, so a valid value is the answer; with no sale
    // loaded it is not run.
    return m_venda.CODIGO != 0 &&
           Valor(m_dados, QStringLiteral("SELECT FIRST 1 1 FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {m_venda.CODIGO})
               .isValid();
}

void TVendaRetaguarda::ExcluirItem(int codigoItem)
{
    const int dona = inteiro(
        Valor(m_dados, QStringLiteral("SELECT FKVENDA FROM VENDAS_DETALHE WHERE CODIGO = ?"), {codigoItem}));
    // An unknown item, or one of another sale, is ignored without a message. The test for 0
    // matters when no sale is loaded, as both codes would then be 0 and match.
    if (dona == 0 || dona != m_venda.CODIGO) return;
    m_itens->ExcluirItem(codigoItem);
    GravaTotais(m_venda.CODIGO);
}

// ---------------------------------------------------------------------------------------------
// Saving and concluding

void TVendaRetaguarda::GravaVenda()
{
    TVendaPedido& v = Editar();
    const QDateTime agora = TAmbiente::Atual().Agora();
    // From here BuscaVendaAberta, which looks for "X", no longer finds the sale, so the user's
    // next opening does not resume it. Post still accepts "G", so a saved order can be saved
    // again.
    v.SITUACAO = QStringLiteral("G");
    v.DATA_EMISSAO = v.DATA_SAIDA = agora.date();
    v.HORA = agora.time();
    v.FK_CAIXA = m_dados.idCaixa;
    v.LOTE = m_dados.Lote;
    Post();
}

bool TVendaRetaguarda::PreparaFinalizacao(QString& mensagem)
{
    if (m_dados.VerificaCodigoVenda(m_venda.CODIGO)) {
        // The sale on screen is replaced before returning, so the caller must show the message and
        // display the new one.
        VendaExiste();
        mensagem = QStringLiteral("Venda foi finalizada em outra instância do sistema!\r\n"
                                  "Evite abrir o Tarnelo com o mesmo usuário em mais de uma instância do Sistema!");
        return false;
    }
    if (m_par.CLIENTE_PADRAO.isNull() || !m_par.CLIENTE_PADRAO.isValid()) {
        mensagem = QStringLiteral("Vá em configurações e informe o código do cliente Consumidor Final!");
        return false;
    }
    TVendaPedido& v = Editar();
    // An empty name is filled from the customer's record, and the Post below commits it before the
    // checkout opens.
    if (v.NOME.trimmed().isEmpty())
        v.NOME = texto(Valor(m_dados, QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {v.ID_CLIENTE}));
    Post();
    return true;
}

void TVendaRetaguarda::AposFinalizacao(bool finalizou)
{
    // The screen name is shared state, so it is set back to this screen even when the checkout was
    // abandoned.
    m_dados.tela = QString::fromLatin1(kTela);
    if (finalizou) NovaVenda();
}

// Unlike VendaExiste, this posts the new date, register and lot at once, so the resumed sale ends
// out of edit and Fechar will delete it if it has no items.
void TVendaRetaguarda::NovaVenda()
{
    const int aberta = BuscaVendaAberta();
    if (aberta == 0) {
        inserevenda();
        return;
    }
    AbreVenda(aberta);
    TVendaPedido& v = Editar();
    const QDateTime agora = TAmbiente::Atual().Agora();
    v.DATA_EMISSAO = v.DATA_SAIDA = agora.date();
    v.HORA = agora.time();
    v.FK_CAIXA = m_dados.idCaixa;
    v.LOTE = m_dados.Lote;
    Post();
}

void TVendaRetaguarda::Fechar()
{
    if (m_venda.CODIGO == 0) return;
    if (TemItens()) {
        Post();
        return;
    }
    if (m_edicao) {
        // A resumed sale keeps its row; only the pending changes go.
        m_edicao = false;
        // Reading the row again puts back the stored values in place of the discarded changes.
        lerVenda(m_venda.CODIGO, QString::fromLatin1(kTela));
        return;
    }
    TransacaoDados t(m_dados.Conexao());
    // State and items are tested again in the DELETE itself, so a sale that was finished or given
    // an item elsewhere since TemItens is kept.
    Executa(m_dados,
            QStringLiteral("DELETE FROM VENDAS_MASTER V WHERE V.CODIGO = ? AND V.SITUACAO = 'X' AND NOT EXISTS "
                           "(SELECT 1 FROM VENDAS_DETALHE D WHERE D.FKVENDA = V.CODIGO)"),
            {m_venda.CODIGO});
    t.Confirma();
    // With CODIGO back to 0, a second Fechar or a late Post does nothing.
    m_venda = {};
}
