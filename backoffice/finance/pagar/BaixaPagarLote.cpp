/*
 * Pays several ticked payables of one supplier with a single amount. Abrir takes a snapshot of the
 * selection and sums its balances, the Sair methods adjust interest and discount and end in
 * Totais, and Gravar reads the selection again and writes only if it still matches the snapshot.
 * Distribuir works out the split from amounts alone, without the database. The order of the
 * payables matters throughout, because shares point back to them by position.
 */
#include "backoffice/finance/pagar/BaixaPagarLote.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/Ambiente.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
const Currency kCem = Currency::fromInt(100);

QDateTime agora()
{
    return TAmbiente::Atual().Agora();
}
} // namespace

TBaixaPagarLote::TBaixaPagarLote(TDados& dados) : m_dados(dados) {}

// Reads the codes first and then loads each payable through LerContaPagar, locking it when
// bloquear is set. The fixed ORDER BY lets Gravar compare two readings position by position. A
// NULL SITUACAO counts as open.
std::vector<TContaPagar> TBaixaPagarLote::LerSelecao(bool bloquear) const
{
    std::vector<int> codigos;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO FROM CPAGAR WHERE FLAG = 'S' AND FKFORNECE = ? AND FK_USUARIO = ? AND FKEMPRESA = ? "
                       "AND COALESCE(SITUACAO, 'A') <> 'T' ORDER BY DTVENCIMENTO, CODIGO"),
        {fornecedor, m_dados.idUsuario, m_dados.idEmpresa});
    while (q.next()) codigos.push_back(q.value(0).toInt());
    q.finish();
    std::vector<TContaPagar> r;
    for (int c : codigos)
        if (std::optional<TContaPagar> p = LerContaPagar(m_dados, c, bloquear)) r.push_back(*p);
    return r;
}

TRecusaPagar TBaixaPagarLote::Abrir(int fornecedorEscolhido, int atual)
{
    if (fornecedorEscolhido <= 0) return {QStringLiteral("Selecione o fornecedor!"), TRecusaPagar::Fornecedor};
    // The current payable only decides whether the batch may open; what gets paid comes from the
    // ticks.
    const std::optional<TContaPagar> c = LerContaPagar(m_dados, atual);
    if (!c) return {QStringLiteral("Não existem contas a serem baixadas")};
    if (c->Paga()) return {QStringLiteral("Conta já baixada!")};
    // Must be set before LerSelecao, which filters by this member.
    fornecedor = fornecedorEscolhido;
    selecao = LerSelecao(false);
    if (selecao.size() < 2)
        return {QStringLiteral("Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!")};
    lote = {};
    lote.data = agora().date();
    for (const TContaPagar& p : selecao) lote.saldo += p.restante;
    lote.totalComJuros = lote.saldo;
    lote.totalFinal = lote.totalComJuros.roundCents() - lote.descontoValor.roundCents();
    m_parcelas.clear();
    return {};
}

// Every change of interest or discount has to end here, since Validar checks the amount paid
// against totalFinal. A balance of 300.00 with 6.00 interest and 15.00 discount gives 306.00 and
// then 291.00.
void TBaixaPagarLote::Totais()
{
    lote.totalComJuros = (lote.saldo + lote.jurosValor).roundCents();
    lote.totalFinal = (lote.totalComJuros - lote.descontoValor).roundCents();
}

void TBaixaPagarLote::SairJurosPerc()
{
    lote.jurosValor = (lote.jurosPerc * lote.saldo / kCem).roundCents();
    Totais();
}

// Derives the percentage from the typed amount: 6.00 on 300.00 gives 2. A zero balance gives 0
// percent rather than a division by zero.
void TBaixaPagarLote::SairJurosValor()
{
    const Currency saldo = lote.saldo.roundCents();
    lote.jurosPerc = saldo.isZero() ? Currency() : (lote.jurosValor.roundCents() / saldo * kCem).roundCents();
    Totais();
}

// Unlike interest, the discount is cut to cents, not rounded: 5 percent of 33.35 is 1.6675 and
// becomes 1.66. The percentage is also cut to two decimals first.
void TBaixaPagarLote::SairDescontoPerc()
{
    lote.descontoValor = (lote.saldo.truncTo(2) * lote.descontoPerc.truncTo(2) / kCem).truncTo(2);
    Totais();
}

void TBaixaPagarLote::SairDescontoValor()
{
    const Currency saldo = lote.saldo.roundCents();
    lote.descontoPerc = saldo.isZero() ? Currency() : (lote.descontoValor.roundCents() / saldo * kCem).roundCents();
    Totais();
}

std::vector<TItemLookup> TBaixaPagarLote::FormasPagamento() const
{
    // COALESCE keeps methods without a TIPO, because NULL NOT IN (...) is not true in SQL and
    // would drop them.
    std::vector<TItemLookup> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM FORMA_PAGAMENTO WHERE COALESCE(TIPO, '') "
                                                 "NOT IN ('F', 'N') ORDER BY DESCRICAO"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

std::vector<TItemLookup> TBaixaPagarLote::Planos() const
{
    // A temporary TBaixaPagar is enough, as the lookup needs no opened payable; both windows thus
    // share one list.
    return TBaixaPagar(m_dados).Planos();
}

std::vector<TItemLookup> TBaixaPagarLote::Contas() const
{
    return TBaixaPagar(m_dados).Contas();
}

TRecusaPagar TBaixaPagarLote::Validar() const
{
    if (lote.plano <= 0) return {QStringLiteral("Preencha Plano de Contas"), TRecusaPagar::Plano};
    if (lote.conta <= 0) return {QStringLiteral("Preencha Contas"), TRecusaPagar::Conta};
    if (lote.formaPagamento <= 0) return {QStringLiteral("Preencha Forma de Pagamento"), TRecusaPagar::FormaPagamento};
    if (lote.totalPago > lote.totalFinal)
        return {QStringLiteral("Valor Pago não pode ser maior que Valor à Pagar!"), TRecusaPagar::ValorPago};
    // Keeps the principal that Distribuir computes, paid minus interest, from going negative.
    if (lote.jurosValor > lote.totalPago)
        return {QStringLiteral("Valor Pago não pode ser menor que o Juros!"), TRecusaPagar::ValorPago};
    if (lote.totalPago <= Currency()) return {QStringLiteral("Informe o Valor Pago!"), TRecusaPagar::ValorPago};
    if (!lote.data.isValid()) return {QStringLiteral("Digite DATA DE  PAGAMENTO!"), TRecusaPagar::Data};
    return {};
}

// Interest comes out of the payment first and the rest covers the balances in order. Balances
// 100.00 and 200.00, paid 156.00 with 6.00 interest: the principal is 150.00, the first share is
// 100.00 plus 4.00 interest, the second 50.00 plus 2.00, and 104.00 plus 52.00 makes 156.00.
std::vector<TParcelaLote> TBaixaPagarLote::Distribuir(const TLotePagar& l, const std::vector<Currency>& saldos)
{
    std::vector<TParcelaLote> r;
    const Currency p = l.totalPago;
    const Currency j = l.jurosValor;
    const Currency a = p - j; // the principal paid
    Currency s, q;
    // s is the running sum of balances including this one, q that of the payables already given a
    // share. With a 5 percent discount (15.00) on 100.00 and 200.00 and 285.00 paid, the second
    // share is 15.00 + (285.00 - 100.00) = 200.00, so both are covered in full and receive 95.00
    // and 190.00.
    for (size_t i = 0; i < saldos.size(); ++i) {
        s += saldos[i];
        // Paid whole while the principal lasts; else what is left of it, plus the batch discount
        // the principal was already lowered by.
        const Currency x = a >= s ? saldos[i] : l.descontoValor + (a - q);
        if (x > Currency()) {
            TParcelaLote t;
            t.indice = i;
            t.valorParcela = x.roundCents();
            // Interest follows the share's part of the principal; the test avoids dividing by zero
            // when the payment equals the interest.
            t.juros = a > Currency() ? (j * x / a).roundCents() : Currency();
            t.percJuros = std::max(Currency(), (t.juros / x * kCem).roundCents());
            t.desconto = (l.descontoPerc * x / kCem).roundCents();
            t.valorRecebido = (t.valorParcela + t.juros - t.desconto).roundCents();
            r.push_back(t);
            // Adds the full balance even after a partial share, so that without a discount a later
            // payable gets a negative x and is skipped.
            q += saldos[i];
        }
        if (s > p) break;
    }
    return r;
}

TRecusaPagar TBaixaPagarLote::Gravar()
{
    if (TRecusaPagar r = Validar()) return r;
    TransacaoDados t(m_dados.Conexao());
    // The ticked rows held until the commit and read again: a batch paid meanwhile by another
    // terminal, or ticks changed since the window opened, pay nothing.
    const std::vector<TContaPagar> atual = LerSelecao(true);
    // Size, code and balance must agree at each position, so a due date change that reorders the
    // payables is refused too.
    bool igual = atual.size() == selecao.size();
    for (size_t i = 0; igual && i < atual.size(); ++i)
        igual = atual[i].codigo == selecao[i].codigo && atual[i].restante == selecao[i].restante;
    if (!igual)
        return {QStringLiteral("As contas selecionadas foram alteradas em outro terminal!\r\nAbra a baixa em lote "
                               "novamente."),
                TRecusaPagar::Nenhum, true};

    // The batch row goes in first because the payments below store its code in FK_LOTE.
    lote.codigo = ChaveNova(m_dados, QStringLiteral("CPPAGAMENTO_LOTE"));
    m_dados.Executa(
        QStringLiteral("INSERT INTO CPPAGAMENTO_LOTE (CODIGO, DATA, FK_PLANO, FK_CONTA, FK_FPG, SALDO, JUROS_PERC, "
                       "JUROS_VALOR, TOTAL_C_JUROS, DESCONTO_PERC, DESCONTO_VALOR, TOTAL_FINAL, TOTAL_PAGO, FK_EMPRESA, "
                       "FK_USUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {lote.codigo, lote.data, lote.plano, lote.conta, lote.formaPagamento, lote.saldo.roundCents().toVariant(),
         lote.jurosPerc.roundTo(4).toVariant(), lote.jurosValor.roundCents().toVariant(),
         lote.totalComJuros.roundCents().toVariant(), lote.descontoPerc.roundTo(4).toVariant(),
         lote.descontoValor.roundCents().toVariant(), lote.totalFinal.roundCents().toVariant(),
         lote.totalPago.roundCents().toVariant(), m_dados.idEmpresa, m_dados.idUsuario});

    std::vector<Currency> saldos;
    for (const TContaPagar& c : atual) saldos.push_back(c.restante);
    const std::vector<TParcelaLote> parcelas = Distribuir(lote, saldos);
    // Cash-book rows are dated today, while the payments carry the date chosen for the batch.
    const QDate hoje = agora().date();
    for (const TParcelaLote& x : parcelas) {
        const TContaPagar& c = atual[x.indice];
        // Filled for LancamentoPagamento, which needs the code, account, plan and money paid; the
        // other amounts are inserted straight from x.
        TPagamentoPagar p;
        p.codigo = ChaveNova(m_dados, QStringLiteral("CPPAGAMENTO"));
        p.titulo = c.codigo;
        p.plano = lote.plano;
        p.conta = lote.conta;
        p.formaPagamento = lote.formaPagamento;
        p.valorRecebido = x.valorRecebido;
        m_dados.Executa(
            QStringLiteral("INSERT INTO CPPAGAMENTO (CODIGO, FKFORNECEDOR, FK_LOTE, FKPAGAR, DATA, FKPLANO, FKCONTA, "
                           "FK_FORMA_PGTO, FKUSUARIO, FKKEMPRESA, VALOR_PARCELA, JUROS, PERC_JUROS, DESCONTO, "
                           "PERC_DESCONTO, VALOR_RECEBIDO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {p.codigo, c.fornecedor, lote.codigo, c.codigo, lote.data, lote.plano, lote.conta, lote.formaPagamento,
             m_dados.idUsuario, m_dados.idEmpresa, x.valorParcela.toVariant(), x.juros.toVariant(),
             x.percJuros.roundTo(4).toVariant(), x.desconto.toVariant(), lote.descontoPerc.roundTo(4).toVariant(),
             x.valorRecebido.toVariant()});
        RecalcularContaPagar(m_dados, c.codigo, TRecalculoPagar::Pagamento, lote.data);
        if (x.valorRecebido > Currency())
            TServicoCaixa(m_dados).Lancar(LancamentoPagamento(m_dados, c, p, lote.formaPagamento, hoje));
    }
    // Clears the ticks of payables that received no share as well. There is no SITUACAO test as in
    // LerSelecao, so settled payables lose their tick too.
    m_dados.Executa(QStringLiteral("UPDATE CPAGAR SET FLAG = 'N' WHERE FKFORNECE = ? AND FLAG = 'S' AND FK_USUARIO = ? "
                                   "AND FKEMPRESA = ?"),
                    {fornecedor, m_dados.idUsuario, m_dados.idEmpresa});
    t.Confirma();
    // Set only after the commit, so Parcelas() does not report shares of a batch that failed.
    m_parcelas = parcelas;
    return {};
}
