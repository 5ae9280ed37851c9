#include "backoffice/vendas/Orcamento.h"

#include "backoffice/vendas/SaidaBobina.h"

#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "devices/impressora/PosTags.h"
#include "pos/sale/BancoVenda.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>

using venda::Executa;
using venda::Valor;

namespace {

const Currency kCem = Currency::fromInt(100);
const Currency kQtdMaxima = Currency::fromInt(99999);
const Currency kPrecoMaximo = Currency::fromInt(999999);

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

int inteiro(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

Currency dinheiro(const QVariant& v)
{
    return v.isNull() ? Currency{} : Currency::fromVariant(v);
}

QVariant nuloSeZero(int v)
{
    return v > 0 ? QVariant(v) : QVariant();
}

QVariant nuloSeVazio(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

QString soDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rules without the database

QString uOrcamento::TextoSituacao(const QString& situacao)
{
    const QString s = situacao.trimmed().toUpper();
    if (s == QLatin1String("A")) return QStringLiteral("ABERTO");
    if (s == QLatin1String("F")) return QStringLiteral("FECHADO");
    if (s == QLatin1String("C")) return QStringLiteral("CANCELADO");
    return {};
}

QList<Currency> uOrcamento::RateiaDesconto(const QList<Currency>& totais, Currency desconto, Currency subtotal)
{
    QList<Currency> partes(totais.size(), Currency{});
    if (totais.isEmpty() || subtotal <= Currency{} || desconto <= Currency{}) return partes;
    const Currency valor = std::min(desconto, subtotal).roundCents();
    Currency soma;
    for (int i = 0; i < totais.size(); ++i) {
        const Currency total = std::max(totais[i], Currency{});
        partes[i] = std::min(MultiplicaDivideABNT(valor, total, subtotal, 2), total);
        soma += partes[i];
    }
    Currency resto = ArredondaABNT(valor - soma, 2);
    if (resto.isZero()) return partes;
    // The rest lands on the first item of the largest total, within what that item can take;
    // what it cannot take goes on down the items in order of total.
    QList<int> ordem;
    for (int i = 0; i < totais.size(); ++i) ordem.append(i);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return totais[a] > totais[b]; });
    for (int i : ordem) {
        const Currency cabe = resto > Currency{} ? std::max(totais[i], Currency{}) - partes[i] : -partes[i];
        const Currency d = resto > Currency{} ? std::min(resto, cabe) : std::max(resto, cabe);
        partes[i] += d;
        resto -= d;
        if (resto.isZero()) break;
    }
    return partes;
}

uOrcamento::TEntradaCodigo uOrcamento::LerEntradaCodigo(const QString& t)
{
    TEntradaCodigo r;
    const int estrela = t.indexOf(QLatin1Char('*'));
    if (estrela < 0) {
        r.codigo = t.trimmed();
        return r;
    }
    r.codigo = t.mid(estrela + 1).trimmed();
    const QString q = t.left(estrela).trimmed();
    if (q.isEmpty()) return r;
    bool ok = false;
    const double d = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(q, &ok);
    if (ok && d > 0) r.qtd = Currency::fromDouble(d).roundTo(3);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Opening

TOrcamento::TOrcamento(TDados& dados) : m_dados(dados)
{
    m_entrada = std::make_unique<TEntradaProduto>(m_dados, TParametrosVenda::Ler(m_dados));
    m_entrada->retaguarda = true;
}

TOrcamento::~TOrcamento() = default;

void TOrcamento::Novo()
{
    const TParametrosVenda par = TParametrosVenda::Ler(m_dados);
    TOrcamentoCab c;
    c.SITUACAO = QStringLiteral("A");
    c.DATA = TAmbiente::Atual().Agora().date();
    c.FKEMPRESA = m_dados.idEmpresa;
    c.FKVENDEDOR = par.VENDEDOR_PADRAO;
    {
        TransacaoDados t(m_dados.Conexao());
        c.CODIGO = ChaveNova(m_dados, QStringLiteral("ORCAMENTO"));
        Executa(m_dados,
                QStringLiteral("INSERT INTO ORCAMENTO (CODIGO, SITUACAO, DATA, TOTAL, SUBTOTAL, DESCONTO, PERCENTUAL, "
                               "FKEMPRESA, FKVENDEDOR, FK_CLIENTE) VALUES (?, 'A', ?, 0, 0, 0, 0, ?, ?, 0)"),
                {c.CODIGO, c.DATA, c.FKEMPRESA, nuloSeZero(c.FKVENDEDOR)});
        t.Confirma();
    }
    m_cab = c;
    m_edicao = false;
}

bool TOrcamento::Abrir(int codigo)
{
    QSqlQuery q = Executa(m_dados, QStringLiteral("SELECT 1 FROM ORCAMENTO WHERE CODIGO = ?"), {codigo});
    if (!q.next()) return false;
    q.finish();
    m_cab.CODIGO = codigo;
    lerCabecalho();
    m_edicao = false;
    return true;
}

void TOrcamento::lerCabecalho()
{
    QSqlQuery q = Executa(
        m_dados,
        QStringLiteral("SELECT CODIGO, FKVENDEDOR, FK_CLIENTE, FKEMPRESA, VALIDADE, DATA, CLIENTE, TELEFONE, CELULAR, "
                       "ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, CNPJ, FORMA_PAGAMENTO, OBS, SITUACAO, SUBTOTAL, "
                       "PERCENTUAL, DESCONTO, TOTAL FROM ORCAMENTO WHERE CODIGO = ?"),
        {m_cab.CODIGO});
    if (!q.next()) return;
    TOrcamentoCab c;
    c.CODIGO = inteiro(q.value(0));
    c.FKVENDEDOR = inteiro(q.value(1));
    c.FK_CLIENTE = inteiro(q.value(2));
    c.FKEMPRESA = inteiro(q.value(3));
    c.VALIDADE = inteiro(q.value(4));
    c.DATA = q.value(5).toDate();
    int i = 6;
    for (QString* s : {&c.CLIENTE, &c.TELEFONE, &c.CELULAR, &c.ENDERECO, &c.NUMERO, &c.BAIRRO, &c.CIDADE, &c.UF,
                       &c.CEP, &c.CNPJ, &c.FORMA_PAGAMENTO, &c.OBS, &c.SITUACAO})
        *s = texto(q.value(i++));
    c.SUBTOTAL = dinheiro(q.value(19));
    c.PERCENTUAL = dinheiro(q.value(20));
    c.DESCONTO = dinheiro(q.value(21));
    c.TOTAL = dinheiro(q.value(22));
    m_cab = c;
}

TOrcamentoCab& TOrcamento::Editar()
{
    m_edicao = true;
    return m_cab;
}

void TOrcamento::Post()
{
    if (!m_edicao) return;
    TOrcamentoCab& c = m_cab;
    c.TOTAL = c.SUBTOTAL - c.DESCONTO;
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados,
            QStringLiteral("UPDATE ORCAMENTO SET FKVENDEDOR = ?, FK_CLIENTE = ?, VALIDADE = ?, DATA = ?, CLIENTE = ?, "
                           "TELEFONE = ?, CELULAR = ?, ENDERECO = ?, NUMERO = ?, BAIRRO = ?, CIDADE = ?, UF = ?, "
                           "CEP = ?, CNPJ = ?, FORMA_PAGAMENTO = ?, OBS = ?, SITUACAO = ?, SUBTOTAL = ?, "
                           "PERCENTUAL = ?, DESCONTO = ?, TOTAL = ? WHERE CODIGO = ?"),
            {nuloSeZero(c.FKVENDEDOR), c.FK_CLIENTE, c.VALIDADE, c.DATA, c.CLIENTE.left(50),
             soDigitos(c.TELEFONE).left(13), soDigitos(c.CELULAR).left(13), c.ENDERECO.left(50), c.NUMERO.left(10),
             c.BAIRRO.left(35), c.CIDADE.left(45), c.UF.left(2), soDigitos(c.CEP).left(8), c.CNPJ.left(20),
             c.FORMA_PAGAMENTO.left(60), nuloSeVazio(c.OBS), c.SITUACAO, c.SUBTOTAL.toVariant(),
             c.PERCENTUAL.toVariant(), c.DESCONTO.toVariant(), c.TOTAL.toVariant(), c.CODIGO});
    t.Confirma();
    m_edicao = false;
    lerCabecalho();
}

// ---------------------------------------------------------------------------------------------
// Customer and seller

QVector<TClienteVenda> TOrcamento::PesquisaClientes(const QString& t) const
{
    return PesquisaClientesVenda(m_dados, t);
}

void TOrcamento::PreencheCliente(const TClienteVenda* cli, const QString& nomeDigitado)
{
    TOrcamentoCab& c = Editar();
    if (cli) {
        c.FK_CLIENTE = cli->CODIGO;
        c.CLIENTE = cli->RAZAO;
        c.ENDERECO = cli->ENDERECO;
        c.NUMERO = cli->NUMERO;
        c.BAIRRO = cli->BAIRRO;
        c.CIDADE = cli->MUNICIPIO;
        c.UF = cli->UF;
        c.CEP = cli->CEP;
        c.CNPJ = cli->CNPJ;
        c.TELEFONE = cli->FONE1;
        c.CELULAR = cli->CELULAR1;
        return;
    }
    c.FK_CLIENTE = 0;
    c.CLIENTE = nomeDigitado.trimmed();
    for (QString* s : {&c.ENDERECO, &c.NUMERO, &c.BAIRRO, &c.CIDADE, &c.UF, &c.CEP, &c.CNPJ, &c.TELEFONE, &c.CELULAR})
        s->clear();
}

QVector<TVendedorVenda> TOrcamento::Vendedores() const
{
    QSqlQuery q = Executa(m_dados, QStringLiteral("SELECT CODIGO, NOME FROM VENDEDORES WHERE COALESCE(ATIVO, 'S') <> 'N' "
                                                  "ORDER BY NOME"));
    QVector<TVendedorVenda> r;
    while (q.next()) r.append({inteiro(q.value(0)), texto(q.value(1))});
    return r;
}

// ---------------------------------------------------------------------------------------------
// Pricing and items

QVector<TOrcamento::TProdutoBusca> TOrcamento::PesquisaProdutos(const QString& t) const
{
    const QString x = t.trimmed().toUpper();
    QVector<TProdutoBusca> r;
    if (x.isEmpty()) return r;
    bool digitos = true;
    for (QChar c : x) digitos = digitos && c.isDigit();
    QSqlQuery q = digitos && x.size() < 10
                      ? Executa(m_dados,
                                QStringLiteral("SELECT CODIGO, DESCRICAO, UNIDADE, PR_VENDA, QTD_ATUAL FROM PRODUTO "
                                               "WHERE EMPRESA = ? AND ATIVO = 'S' AND CODIGO = ?"),
                                {m_dados.idEmpresa, x.toInt()})
                      : Executa(m_dados,
                                QStringLiteral("SELECT FIRST 50 CODIGO, DESCRICAO, UNIDADE, PR_VENDA, QTD_ATUAL FROM PRODUTO "
                                               "WHERE EMPRESA = ? AND ATIVO = 'S' AND UPPER(DESCRICAO) LIKE ? ESCAPE '\\' "
                                               "ORDER BY DESCRICAO"),
                                {m_dados.idEmpresa, QStringLiteral("%") + TDados::EscapaLike(x) + QStringLiteral("%")});
    while (q.next())
        r.append({inteiro(q.value(0)), texto(q.value(1)), texto(q.value(2)), dinheiro(q.value(3)), dinheiro(q.value(4))});
    return r;
}

Currency TOrcamento::PrecoProduto(int produto, int grade, Currency qtd) const
{
    if (grade > 0)
        return dinheiro(Valor(m_dados, QStringLiteral("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = ?"), {grade}));
    QSqlQuery q = Executa(m_dados,
                          QStringLiteral("SELECT INICIO_PROMOCAO, FIM_PROMOCAO, PR_VENDA, PRECO_PROMO_VAREJO, "
                                         "PRECO_PROMO_ATACADO, PRECO_ATACADO, QTD_ATACADO FROM PRODUTO WHERE CODIGO = ?"),
                          {produto});
    if (!q.next()) return {};
    TProdutoPesquisa p;
    p.INICIO_PROMOCAO = q.value(0).toDate();
    p.FIM_PROMOCAO = q.value(1).toDate();
    p.PR_VENDA = dinheiro(q.value(2));
    p.PRECO_PROMO_VAREJO = dinheiro(q.value(3));
    p.PRECO_PROMO_ATACADO = dinheiro(q.value(4));
    p.PRECO_ATACADO = dinheiro(q.value(5));
    p.QTD_ATACADO = dinheiro(q.value(6));
    // The counter's rule reads the quantity from its quantity field.
    m_entrada->quantidade = TEntradaProduto::FormataNumero(std::max(qtd, Currency{}));
    return m_entrada->CalcularPrecoVirtual(p, QString());
}

int TOrcamento::InsereItem(int produto, Currency qtd, int grade)
{
    if (qtd < Currency{}) throw EOrcamento(QStringLiteral("Quantidade Inválida!"));
    if (qtd > kQtdMaxima) throw EOrcamento(QStringLiteral("Quantidade maior que o permitido!"));
    QSqlQuery p = Executa(m_dados, QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = ?"), {produto});
    if (!p.next()) throw EOrcamento(QStringLiteral("Produto não encontrado!"));
    const QString descricao = texto(p.value(0));
    p.finish();
    if (descricao.isEmpty()) throw EOrcamento(QStringLiteral("Informe a Descrição do Produto"));
    Post(); // the quote exists before its items
    const Currency preco = PrecoProduto(produto, grade, qtd);
    int codigo = 0;
    {
        TransacaoDados t(m_dados.Conexao());
        codigo = ChaveNova(m_dados, QStringLiteral("ORCAMENTO_ITEM"));
        const int item = Valor(m_dados,
                               QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = ?"),
                               {m_cab.CODIGO})
                             .toInt();
        Executa(m_dados,
                QStringLiteral("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, DESCRICAO, QTD, PRECO, "
                               "TOTAL, FK_GRADE, DESCONTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                {codigo, m_cab.CODIGO, item, produto, descricao.left(100), qtd.roundTo(3).toVariant(),
                 preco.roundCents().toVariant(), MultiplicaABNT(qtd, preco.roundCents(), 2).toVariant(),
                 nuloSeZero(grade)});
        t.Confirma();
    }
    CalculaTotais();
    return codigo;
}

int TOrcamento::InsereItemCodigoBarras(const QString& t)
{
    const uOrcamento::TEntradaCodigo e = uOrcamento::LerEntradaCodigo(t);
    const int produto =
        inteiro(Valor(m_dados,
                      QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE CODBARRA = ? AND EMPRESA = ? "
                                     "AND COALESCE(ATIVO, 'S') = 'S' ORDER BY CODIGO"),
                      {e.codigo, m_dados.idEmpresa}));
    if (produto <= 0 || e.codigo.isEmpty()) throw EOrcamento(QStringLiteral("Produto não encontrado!"));
    return InsereItem(produto, e.qtd);
}

TItemOrcamento TOrcamento::lerItem(int item) const
{
    for (const TItemOrcamento& i : Itens())
        if (i.CODIGO == item) return i;
    throw EOrcamento(QStringLiteral("Item não encontrado!"));
}

void TOrcamento::AlteraQuantidade(int item, Currency qtd)
{
    if (qtd < Currency{}) throw EOrcamento(QStringLiteral("Quantidade Inválida!"));
    if (qtd > kQtdMaxima) throw EOrcamento(QStringLiteral("Quantidade maior que o permitido!"));
    const TItemOrcamento i = lerItem(item);
    {
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados, QStringLiteral("UPDATE ORCAMENTO_ITEM SET QTD = ?, TOTAL = ? WHERE CODIGO = ?"),
                {qtd.roundTo(3).toVariant(), MultiplicaABNT(qtd.roundTo(3), i.PRECO, 2).toVariant(), item});
        t.Confirma();
    }
    CalculaTotais();
}

void TOrcamento::AlteraPreco(int item, Currency preco)
{
    if (preco < Currency{}) throw EOrcamento(QStringLiteral("Valor Inválido!"));
    if (preco > kPrecoMaximo) throw EOrcamento(QStringLiteral("Valor maior que o permitido!"));
    const TItemOrcamento i = lerItem(item);
    {
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados, QStringLiteral("UPDATE ORCAMENTO_ITEM SET PRECO = ?, TOTAL = ? WHERE CODIGO = ?"),
                {preco.roundCents().toVariant(), MultiplicaABNT(i.QTD, preco.roundCents(), 2).toVariant(), item});
        t.Confirma();
    }
    CalculaTotais();
}

void TOrcamento::AlteraProduto(int item, int produto)
{
    const TItemOrcamento i = lerItem(item);
    QSqlQuery p = Executa(m_dados, QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = ?"), {produto});
    if (!p.next()) throw EOrcamento(QStringLiteral("Produto não encontrado!"));
    const QString descricao = texto(p.value(0));
    p.finish();
    const Currency preco = PrecoProduto(produto, 0, i.QTD).roundCents();
    {
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados,
                QStringLiteral("UPDATE ORCAMENTO_ITEM SET FK_PRODUTO = ?, DESCRICAO = ?, FK_GRADE = NULL, PRECO = ?, "
                               "TOTAL = ? WHERE CODIGO = ?"),
                {produto, descricao.left(100), preco.toVariant(), MultiplicaABNT(i.QTD, preco, 2).toVariant(), item});
        t.Confirma();
    }
    CalculaTotais();
}

void TOrcamento::AlteraGrade(int item, int grade)
{
    const TItemOrcamento i = lerItem(item);
    if (grade > 0) {
        const int dono =
            inteiro(Valor(m_dados, QStringLiteral("SELECT FK_PRODUTO FROM PRODUTO_GRADE WHERE CODIGO = ?"), {grade}));
        if (dono != i.FK_PRODUTO) throw EOrcamento(QStringLiteral("Grade não pertence ao produto!"));
    }
    const Currency preco = grade > 0 ? PrecoProduto(i.FK_PRODUTO, grade, i.QTD).roundCents() : Currency{};
    {
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados, QStringLiteral("UPDATE ORCAMENTO_ITEM SET FK_GRADE = ? WHERE CODIGO = ?"),
                {nuloSeZero(grade), item});
        if (preco > Currency{})
            Executa(m_dados, QStringLiteral("UPDATE ORCAMENTO_ITEM SET PRECO = ?, TOTAL = ? WHERE CODIGO = ?"),
                    {preco.toVariant(), MultiplicaABNT(i.QTD, preco, 2).toVariant(), item});
        t.Confirma();
    }
    CalculaTotais();
}

QVector<TOrcamento::TGradeProduto> TOrcamento::Grades(int produto) const
{
    QVector<TGradeProduto> r;
    if (produto <= 0) return r;
    QSqlQuery q = Executa(m_dados,
                          QStringLiteral("SELECT CODIGO, DESCRICAO, PRECO FROM PRODUTO_GRADE WHERE FK_PRODUTO = ? "
                                         "ORDER BY DESCRICAO, CODIGO"),
                          {produto});
    while (q.next()) r.append({inteiro(q.value(0)), texto(q.value(1)), dinheiro(q.value(2))});
    return r;
}

void TOrcamento::AlteraDescricao(int item, const QString& descricao)
{
    if (descricao.trimmed().isEmpty()) throw EOrcamento(QStringLiteral("Informe a Descrição do Produto"));
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados, QStringLiteral("UPDATE ORCAMENTO_ITEM SET DESCRICAO = ? WHERE CODIGO = ? AND FK_ORCAMENTO = ?"),
            {descricao.trimmed().left(100), item, m_cab.CODIGO});
    t.Confirma();
}

void TOrcamento::ExcluirItem(int item)
{
    {
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados, QStringLiteral("DELETE FROM ORCAMENTO_ITEM WHERE CODIGO = ? AND FK_ORCAMENTO = ?"),
                {item, m_cab.CODIGO});
        t.Confirma();
    }
    CalculaTotais();
}

QVector<TItemOrcamento> TOrcamento::Itens() const
{
    QSqlQuery q = Executa(
        m_dados,
        QStringLiteral("SELECT I.CODIGO, I.ITEM, I.FK_PRODUTO, I.FK_GRADE, I.DESCRICAO, P.UNIDADE, G.DESCRICAO, "
                       "P.REFERENCIA, P.LOCALIZACAO, I.QTD, I.PRECO, I.TOTAL, I.DESCONTO, P.QTD_ATUAL "
                       "FROM ORCAMENTO_ITEM I LEFT JOIN PRODUTO P ON P.CODIGO = I.FK_PRODUTO "
                       "LEFT JOIN PRODUTO_GRADE G ON G.CODIGO = I.FK_GRADE WHERE I.FK_ORCAMENTO = ? "
                       "ORDER BY I.ITEM, I.CODIGO"),
        {m_cab.CODIGO});
    QVector<TItemOrcamento> r;
    while (q.next()) {
        TItemOrcamento i;
        i.CODIGO = inteiro(q.value(0));
        i.ITEM = inteiro(q.value(1));
        i.FK_PRODUTO = inteiro(q.value(2));
        i.FK_GRADE = inteiro(q.value(3));
        i.DESCRICAO = texto(q.value(4));
        i.UNIDADE = texto(q.value(5));
        i.GRADE = texto(q.value(6));
        i.REFERENCIA = texto(q.value(7));
        i.LOCALIZACAO = texto(q.value(8));
        i.QTD = dinheiro(q.value(9));
        i.PRECO = dinheiro(q.value(10));
        i.TOTAL = dinheiro(q.value(11));
        i.DESCONTO = dinheiro(q.value(12));
        i.ESTOQUE = dinheiro(q.value(13));
        r.append(i);
    }
    return r;
}

bool TOrcamento::TemItens() const
{
    return inteiro(Valor(m_dados, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = ?"),
                         {m_cab.CODIGO})) > 0;
}

void TOrcamento::CalculaTotais()
{
    const Currency soma = dinheiro(Valor(
        m_dados, QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = ?"),
        {m_cab.CODIGO}));
    TOrcamentoCab& c = Editar();
    c.SUBTOTAL = soma;
    // A discount never takes the total below zero: it shrinks with the items.
    if (c.DESCONTO > c.SUBTOTAL) c.DESCONTO = c.SUBTOTAL;
    if (c.SUBTOTAL <= Currency{}) c.PERCENTUAL = Currency{};
    Post();
}

// ---------------------------------------------------------------------------------------------
// Discount

void TOrcamento::SairPercentual(Currency percentual)
{
    if (percentual < Currency{} || percentual > kCem) throw EOrcamento(QStringLiteral("Desconto inválido!"));
    TOrcamentoCab& c = Editar();
    c.PERCENTUAL = percentual.roundCents();
    c.DESCONTO = MultiplicaDivideABNT(c.SUBTOTAL, c.PERCENTUAL, kCem, 2);
    Post();
}

void TOrcamento::SairDesconto(Currency desconto)
{
    if (desconto < Currency{} || desconto > m_cab.SUBTOTAL) throw EOrcamento(QStringLiteral("Desconto inválido!"));
    TOrcamentoCab& c = Editar();
    c.DESCONTO = desconto.roundCents();
    c.TOTAL = c.SUBTOTAL - c.DESCONTO;
    if (c.SUBTOTAL > Currency{}) c.PERCENTUAL = kCem - MultiplicaDivideABNT(c.TOTAL, kCem, c.SUBTOTAL, 2);
    Post();
}

void TOrcamento::RateiaDesconto()
{
    Post();
    const QVector<TItemOrcamento> itens = Itens();
    QList<Currency> totais;
    for (const TItemOrcamento& i : itens) totais.append(i.TOTAL);
    const QList<Currency> partes = uOrcamento::RateiaDesconto(totais, m_cab.DESCONTO, m_cab.SUBTOTAL);
    TransacaoDados t(m_dados.Conexao());
    for (int k = 0; k < itens.size(); ++k)
        Executa(m_dados, QStringLiteral("UPDATE ORCAMENTO_ITEM SET DESCONTO = ? WHERE CODIGO = ?"),
                {partes[k].toVariant(), itens[k].CODIGO});
    t.Confirma();
}

// ---------------------------------------------------------------------------------------------
// Closing

void TOrcamento::checaCabecalho() const
{
    if (m_cab.FKVENDEDOR <= 0) throw EOrcamento(QStringLiteral("Informe o Vendedor!"));
    if (m_cab.CLIENTE.trimmed().isEmpty()) throw EOrcamento(QStringLiteral("Informe o Cliente!"));
}

void TOrcamento::Gravar()
{
    checaCabecalho();
    Post();
    RateiaDesconto();
}

void TOrcamento::Finalizar()
{
    if (!TemItens()) throw EOrcamento(QStringLiteral("Informe os Itens do Orçamento!"));
    checaCabecalho();
    Editar().SITUACAO = QStringLiteral("F");
    Post();
    RateiaDesconto();
}

void TOrcamento::Fechar()
{
    m_edicao = false;
    if (m_cab.CODIGO <= 0 || TemItens()) return;
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados, QStringLiteral("DELETE FROM ORCAMENTO WHERE CODIGO = ?"), {m_cab.CODIGO});
    t.Confirma();
}

// ---------------------------------------------------------------------------------------------
// Receipt roll

namespace {

QString esc(const QString& s)
{
    return PosTags::EscaparTexto(s);
}

// "0.00" with the decimal comma, no grouping.
QString virgula(Currency v)
{
    return v.roundCents().toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString numero(Currency v)
{
    QString s = v.toString(4);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString TOrcamento::TextoBobina(const QDateTime& agora) const
{
    auto emp = [&](const char* c) { return texto(m_dados.Empresa(QString::fromLatin1(c))); };
    const TOrcamentoCab& c = m_cab;
    const QString vendedor =
        texto(Valor(m_dados, QStringLiteral("SELECT NOME FROM VENDEDORES WHERE CODIGO = ?"), {c.FKVENDEDOR}));
    QStringList l;
    l << QStringLiteral("<N>") + esc(emp("FANTASIA").left(44)) + QStringLiteral("</n>");
    l << esc(emp("ENDERECO") + QStringLiteral(",") + emp("NUMERO"));
    l << esc(emp("BAIRRO") + QStringLiteral(" - ") + emp("CIDADE") + QStringLiteral("-") + emp("UF"));
    l << QStringLiteral("Fone: ") + esc(emp("FONE"));
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<N><ce>*** ORÇAMENTO No. ") + QStringLiteral("%1").arg(c.CODIGO, 4, 10, QLatin1Char('0')) +
             QStringLiteral(" ***</CE></n>");
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("Cliente...: ") + esc(c.CLIENTE.left(33));
    l << QStringLiteral("Endereco..: ") + esc((c.ENDERECO.left(30) + QStringLiteral(",") + c.NUMERO).left(33));
    l << QStringLiteral("Bairro....: ") + esc(c.BAIRRO.left(33));
    l << QStringLiteral("Telefone..: ") + esc(c.TELEFONE.left(33));
    l << QStringLiteral("Data:") + c.DATA.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Hora:") +
             agora.time().toString(QStringLiteral("HH:mm:ss"));
    l << QStringLiteral("Vendedor:") + esc(vendedor);
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<C>COD PRODUTO                       QTD    VALOR     TOTAL</C>");
    l << QStringLiteral("</linha_simples>");
    for (const TItemOrcamento& i : Itens()) {
        const QString desc = (i.DESCRICAO.left(22) + QStringLiteral(" ") + i.GRADE.left(8)).leftJustified(22);
        l << QStringLiteral("<C> ") + esc(QString::number(i.FK_PRODUTO).leftJustified(4)) + QStringLiteral(" ") +
                 esc(desc) + QStringLiteral(" ") + numero(i.QTD).rightJustified(6) + QStringLiteral(" ") +
                 virgula(i.PRECO).rightJustified(8) + QStringLiteral(" ") + virgula(i.TOTAL).rightJustified(9) +
                 QStringLiteral(" </C>");
    }
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral(" ") + QStringLiteral("SUBTOTAL.: ").leftJustified(12) + MoedaBr(c.SUBTOTAL).rightJustified(10);
    l << QStringLiteral(" ") + QStringLiteral("DESCONTO.: ").leftJustified(12) + virgula(c.DESCONTO).rightJustified(10);
    l << QStringLiteral(" ") + QStringLiteral("TOTAL....: ").leftJustified(12) + MoedaBr(c.TOTAL).rightJustified(10);
    l << QString(29, QLatin1Char(' ')) << QString(29, QLatin1Char(' '));
    l << QStringLiteral("</linha_simples>") << QStringLiteral("<ce><<Obrigado Pela Preferencia>></CE>")
      << QStringLiteral("</linha_simples>");
    l << esc(c.OBS);
    l << QStringLiteral("</linha_dupla>");
    l << QStringLiteral("Relatório emitido em ") + agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    l << QStringLiteral("</corte>");
    return l.join(QLatin1Char('\n'));
}

void TOrcamento::ImprimeBobina() const
{
    uSaidaBobina::Imprimir(m_dados, TextoBobina(TAmbiente::Atual().Agora()), QStringLiteral("orcamento.txt"));
}
