/*
 * Takes one payment of a payable from an editable draft to committed rows, and undoes it later.
 * Abrir loads conta and pagamento, the Sair methods keep percentages and amounts in step, and
 * Gravar runs Validar before writing. Gravar compares against the balance Abrir remembered, so
 * Abrir must succeed first; Estornar needs only a payment code. FKPAGAR means two things here: in
 * CPPAGAMENTO it holds the payable's code, in CAIXA the payment's.
 */
#include "backoffice/finance/pagar/BaixaPagar.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/Ambiente.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {
const Currency kCem = Currency::fromInt(100);

QDateTime agora()
{
    return TAmbiente::Atual().Agora();
}

std::vector<TItemLookup> lookup(TDados& d, const QString& sql)
{
    std::vector<TItemLookup> r;
    QSqlQuery q = d.Executa(sql);
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}
} // namespace

// Single and batch payments choose fpg and emissao differently, so the caller passes them. p must
// already carry its drawn code: payable 12 and payment 34 give the document PAG.12/34.
TLancamentoCaixa LancamentoPagamento(TDados& dados, const TContaPagar& conta, const TPagamentoPagar& p, int fpg,
                                     const QDate& emissao)
{
    TLancamentoCaixa l;
    // The row belongs to the payable's own company; the working company only fills in when the
    // payable has none.
    l.empresa = conta.empresa > 0 ? conta.empresa : dados.idEmpresa;
    l.emissao = emissao;
    l.hora = agora().time();
    l.doc = QStringLiteral("PAG.") + QString::number(conta.codigo) + QLatin1Char('/') + QString::number(p.codigo);
    l.tipoMovimento = QStringLiteral("PA");
    l.conta = p.conta;
    l.plano = p.plano;
    l.fpg = fpg;
    l.historico = dados.PegaNomePessoa(conta.fornecedor);
    l.saida = p.valorRecebido;
    // Estornar finds the cash-book rows by this payment code; the payable's code here would break
    // reversals.
    l.fkPagar = p.codigo;
    l.usuario = dados.idUsuario;
    return l;
}

TBaixaPagar::TBaixaPagar(TDados& dados) : m_dados(dados) {}

// conta and pagamento are replaced only once both refusals are passed, so a refused call leaves an
// earlier opening untouched.
TRecusaPagar TBaixaPagar::Abrir(int titulo)
{
    const std::optional<TContaPagar> c = LerContaPagar(m_dados, titulo);
    if (!c) return {QStringLiteral("Não existem contas a serem baixadas")};
    if (c->Paga()) return {QStringLiteral("Conta já baixada!")};
    conta = *c;
    pagamento = {};
    pagamento.titulo = titulo;
    // An unset parameter converts to 0, which Validar later refuses with the message about
    // configuring the cash account.
    pagamento.conta = m_dados.Empresa(QStringLiteral("ID_CAIXA_GERAL")).toInt();
    pagamento.formaPagamento = 1;
    pagamento.data = agora().date();
    pagamento.valorParcela = conta.restante;
    return {};
}

Currency TBaixaPagar::SaldoComJuros() const
{
    return (conta.restante + pagamento.juros).roundCents();
}

Currency TBaixaPagar::ValorAPagar() const
{
    return (SaldoComJuros() - pagamento.desconto).roundCents();
}

// Interest is taken on valorParcela: 2 percent of 150.00 gives 3.00. ValorAPagar reads only the
// amount, so a new percentage changes nothing until this runs.
void TBaixaPagar::SairPercJuros()
{
    pagamento.juros = (pagamento.percJuros * pagamento.valorParcela / kCem).roundCents();
}

// The typed amount is rounded first so that the percentage describes the figure kept: 3.00 on
// 150.00 gives 2. A zero balance yields 0 percent instead of a division by zero.
void TBaixaPagar::SairJuros()
{
    pagamento.juros = pagamento.juros.roundCents();
    pagamento.percJuros =
        pagamento.valorParcela.isZero() ? Currency() : (pagamento.juros / pagamento.valorParcela * kCem).roundCents();
}

void TBaixaPagar::SairPercDesconto()
{
    pagamento.desconto = (pagamento.percDesconto * pagamento.valorParcela / kCem).roundCents();
}

void TBaixaPagar::SairDesconto()
{
    pagamento.desconto = pagamento.desconto.roundCents();
    pagamento.percDesconto = pagamento.valorParcela.isZero()
                                 ? Currency()
                                 : (pagamento.desconto / pagamento.valorParcela * kCem).roundCents();
}

std::vector<TItemLookup> TBaixaPagar::Planos() const
{
    return lookup(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM PLANO WHERE DC = 'D' ORDER BY DESCRICAO"));
}

std::vector<TItemLookup> TBaixaPagar::Contas() const
{
    return lookup(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE TIPO IS DISTINCT FROM 'S' "
                                          "ORDER BY DESCRICAO"));
}

TRecusaPagar TBaixaPagar::Validar() const
{
    const TPagamentoPagar& p = pagamento;
    if (p.plano <= 0) return {QStringLiteral("Digite o TIPO DE CONTA!"), TRecusaPagar::Plano};
    if (!p.data.isValid()) return {QStringLiteral("Digite DATA DE  PAGAMENTO!"), TRecusaPagar::Data};
    // This also stops a discount above the balance plus interest: 100.00 less 110.00 leaves
    // -10.00, and even a received amount of 0.00 exceeds that.
    if (p.valorRecebido.roundCents() > ValorAPagar())
        return {QStringLiteral("VALOR PAGO não pode ser maior que valor da conta!"), TRecusaPagar::ValorPago};
    if (p.conta <= 0) return {QStringLiteral("Configure a conta caixa no cadastro de empresa!"), TRecusaPagar::Conta};
    // Paying zero passes only when nothing is due: 100.00 with a 100.00 discount leaves 0.00, and
    // Gravar then writes the payment without a cash-book row.
    if (ValorAPagar() > Currency() && p.valorRecebido <= Currency())
        return {QStringLiteral("Digite o valor Pago!"), TRecusaPagar::ValorPago};
    if (p.valorRecebido < Currency() || p.juros < Currency() || p.desconto < Currency())
        return {QStringLiteral("Digite o valor Pago!"), TRecusaPagar::ValorPago};
    return {};
}

TRecusaPagar TBaixaPagar::Gravar()
{
    if (TRecusaPagar r = Validar()) return r;
    // The work is done on a copy, so pagamento receives the drawn code only after the commit.
    TPagamentoPagar p = pagamento;
    p.valorRecebido = p.valorRecebido.roundCents();
    TransacaoDados t(m_dados.Conexao());
    // The payable as it is now, held until the commit: another terminal's payment in between is seen.
    const std::optional<TContaPagar> atual = LerContaPagar(m_dados, p.titulo, true);
    if (!atual) return {QStringLiteral("Não existem contas a serem baixadas")};
    if (atual->Paga()) return {QStringLiteral("Conta já baixada!")};
    // If 40.00 of 100.00 was paid elsewhere, 60.00 differs from the remembered balance. The draft
    // must be reopened because its limit and percentages were worked out on the old one.
    if (atual->restante != conta.restante)
        return {QStringLiteral("A conta foi alterada em outro terminal!\r\nAbra a baixa novamente."),
                TRecusaPagar::Nenhum, true};
    p.codigo = ChaveNova(m_dados, QStringLiteral("CPPAGAMENTO"));
    m_dados.Executa(
        QStringLiteral("INSERT INTO CPPAGAMENTO (CODIGO, FKPAGAR, DATA, FKPLANO, FKKEMPRESA, FKCONTA, FK_FORMA_PGTO, "
                       "VALOR_PARCELA, PERC_JUROS, JUROS, PERC_DESCONTO, DESCONTO, VALOR_RECEBIDO) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {p.codigo, p.titulo, p.data, p.plano, m_dados.idEmpresa, p.conta, p.formaPagamento,
         p.valorParcela.roundCents().toVariant(), p.percJuros.roundTo(4).toVariant(), p.juros.roundCents().toVariant(),
         p.percDesconto.roundTo(4).toVariant(), p.desconto.roundCents().toVariant(), p.valorRecebido.toVariant()});
    // The cash-book row takes the method found for 'D'; p.formaPagamento is stored only in
    // CPPAGAMENTO.
    if (p.valorRecebido > Currency())
        TServicoCaixa(m_dados).Lancar(
            LancamentoPagamento(m_dados, *atual, p, m_dados.buscafpg(QStringLiteral("D")), p.data));
    RecalcularContaPagar(m_dados, p.titulo, TRecalculoPagar::Pagamento, p.data);
    t.Confirma();
    pagamento = p;
    return {};
}

bool TBaixaPagar::Estornar(TDados& dados, int pagamento)
{
    TransacaoDados t(dados.Conexao());
    const int titulo =
        dados.Valor(QStringLiteral("SELECT FKPAGAR FROM CPPAGAMENTO WHERE CODIGO = ?"), {pagamento}).toInt();
    if (titulo <= 0) return false;
    // Called for its lock alone: Gravar holds the same payable, so a payment and a reversal of it
    // take turns.
    LerContaPagar(dados, titulo, true);
    struct Linha
    {
        int codigo, lote, empresa, plano, conta, fpg;
        Currency saida;
        QString doc;
        bool resumo;
    };
    // The rows are collected and the query finished first, because the loop below deletes or
    // updates the same CAIXA rows.
    std::vector<Linha> linhas;
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT CODIGO, COALESCE(ID_SUBCAIXA, 0), EMPRESA, COALESCE(FKPLANO, 0), COALESCE(FKCONTA, 0), "
                       "COALESCE(FPG, 0), COALESCE(SAIDA, 0) - COALESCE(ENTRADA, 0), DOC, RESUMO_CAIXA "
                       "FROM CAIXA WHERE FKPAGAR = ?"),
        {pagamento});
    while (q.next())
        linhas.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                          q.value(4).toInt(), q.value(5).toInt(), Currency::fromVariant(q.value(6)),
                          q.value(7).toString().trimmed(), q.value(8).toString().trimmed() == QLatin1String("S")});
    q.finish();
    // A shift counts as closed when no CONTAS row with that LOTE has SITUACAO 'A'. Lot 0 means the
    // row has no shift, so it is not treated as closed.
    auto loteFechado = [&](int lote) {
        return lote > 0 &&
               !dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CONTAS WHERE LOTE = ? AND SITUACAO = 'A'"), {lote})
                    .isValid();
    };
    for (const Linha& l : linhas) {
        if (l.resumo || loteFechado(l.lote)) {
            // A closed shift keeps its rows: the money comes back through a counter-entry of today.
            TLancamentoCaixa e;
            e.empresa = l.empresa;
            e.emissao = agora().date();
            e.hora = agora().time();
            e.doc = QStringLiteral("EST.") + l.doc;
            e.historico = QStringLiteral("ESTORNO ") + l.doc;
            e.tipoMovimento = QStringLiteral("PA");
            // l.saida is SAIDA minus ENTRADA, so its sign picks the side: 50.00 returns as entrada
            // 50.00, while -20.00 becomes saida 20.00.
            e.entrada = l.saida > Currency() ? l.saida : Currency();
            e.saida = l.saida < Currency() ? -l.saida : Currency();
            e.plano = l.plano;
            e.conta = l.conta;
            e.fpg = l.fpg;
            e.usuario = dados.idUsuario;
            e.bloqueado = true;
            TServicoCaixa(dados).Lancar(e);
            // Unlinks the kept row from the payment deleted below, and blocks it like its
            // counter-entry.
            dados.Executa(QStringLiteral("UPDATE CAIXA SET FKPAGAR = NULL, BLOQUEADO = 'S' WHERE CODIGO = ?"), {l.codigo});
        } else {
            dados.Executa(QStringLiteral("DELETE FROM CAIXA WHERE CODIGO = ?"), {l.codigo});
        }
    }
    dados.Executa(QStringLiteral("DELETE FROM CPPAGAMENTO WHERE CODIGO = ?"), {pagamento});
    RecalcularContaPagar(dados, titulo, TRecalculoPagar::Estorno);
    t.Confirma();
    return true;
}
