/*
 * Decides whether a sale's credit lines may go through, and later spends the store credit they
 * use. Ler sums the payment lines into four totals, and each check compares one of them with the
 * customer's situation and returns a TAvisoCredito without showing anything. Verificar runs the
 * checks, shows the messages and asks for authorisation. ConsumirCreditoCliente belongs to the
 * later writing stage, inside the caller's transaction. The sums are kept in m_linhas after the
 * first read, so a new object is needed once the payment lines have changed.
 */
#include "pos/checkout/CreditoCliente.h"

#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/print/FiscDFeReport.h"
#include "pos/checkout/FechamentoVenda.h"

#include <QSqlQuery>

using FiscTextoRelatorio::FormatFloatBr;

namespace {

const Currency kZero;
// Raw units are ten-thousandths: 50 / 10000 = 0.005, half a cent. Rounding residue passes, a whole
// cent does not.
const Currency kTolerancia = Currency::fromRaw(50); // 0.005

Currency dinheiro(const QVariant& v)
{
    return Currency::fromVariant(v);
}

const QString kSelecioneCliente = QStringLiteral("Selecione o CLIENTE!");

} // namespace

// The sums of the sale's lines that the checks read.
struct TCreditoCliente::Linhas
{
    Currency chequeOuLoja; // letters Q and F
    Currency conta;        // letter N
    Currency aPrazo;       // GERACR R or C, letters other than C, E, A, I
    Currency creditoLoja;  // methods that spend store credit
};

TCreditoCliente::TCreditoCliente(TDados& dados, int venda) : m_dados(dados), m_venda(venda) {}

// One line can feed several sums: a letter F line of 100,00 with GERACR "R" adds 100,00 to both
// chequeOuLoja and aPrazo. The LEFT JOIN keeps lines whose payment method is not found; they count
// by letter alone.
TCreditoCliente::Linhas TCreditoCliente::Ler() const
{
    if (m_linhas) return *m_linhas;
    Linhas r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral(
            "SELECT L.TIPO, L.VALOR, F.GERACR, F.USA_CREDITO_CLIENTE FROM VENDAS_FPG L "
            "LEFT JOIN FORMA_PAGAMENTO F ON F.CODIGO = L.ID_FORMA WHERE L.VENDAS_MASTER = ? AND L.VALOR > 0"),
        {m_venda});
    while (q.next()) {
        const QString letra = q.value(0).toString().trimmed().toUpper();
        const Currency valor = dinheiro(q.value(1));
        const QString geracr = q.value(2).toString().trimmed().toUpper();
        if (letra == QLatin1String("Q") || letra == QLatin1String("F")) r.chequeOuLoja += valor;
        if (letra == QLatin1String("N")) r.conta += valor;
        // The letter list wins over GERACR: a line with letter C and GERACR "R" is not added to
        // aPrazo.
        if ((geracr == QLatin1String("C") || geracr == QLatin1String("R")) &&
            !QStringList{"C", "E", "A", "I"}.contains(letra))
            r.aPrazo += valor;
        if (q.value(3).toString().trimmed().toUpper() == QLatin1String("S")) r.creditoLoja += valor;
    }
    m_linhas = std::make_shared<const Linhas>(r);
    return r;
}

// Gives 0 when the sale has no customer or is not found.
int TCreditoCliente::Cliente() const
{
    return m_dados.Valor(QStringLiteral("SELECT ID_CLIENTE FROM VENDAS_MASTER WHERE CODIGO = ?"), {m_venda}).toInt();
}

int TCreditoCliente::ClientePadrao() const
{
    return m_dados
        .Valor(QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {m_dados.idEmpresa})
        .toInt();
}

TAvisoCredito TCreditoCliente::VerificarParcelasAtraso() const
{
    if (Ler().chequeOuLoja <= kZero) return TAvisoCredito::Passa();
    const int cliente = Cliente();
    if (cliente == ClientePadrao()) throw EFechaVenda(kSelecioneCliente);
    // An instalment due today is not yet overdue, as the date must be earlier than today. IS
    // DISTINCT FROM treats null as an ordinary value, so instalments with a null SITUACAO or
    // FK_VENDA still count; a plain <> would drop them.
    const Currency atraso = dinheiro(m_dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(VL_RESTANTE), 0) FROM CRECEBER WHERE FKCLIENTE = ? AND DTVENCIMENTO < ? "
                       "AND SITUACAO IS DISTINCT FROM 'T' AND FK_VENDA IS DISTINCT FROM ?"),
        {cliente, TAmbiente::Atual().Agora().date(), m_venda}));
    if (atraso > kZero)
        return {TAvisoCredito::TResultado::Autorizar, QStringLiteral("ATENÇÃO! Existem parcelas em atraso!")};
    return TAvisoCredito::Passa();
}

TAvisoCredito TCreditoCliente::VerificarDebitosVencidos() const
{
    if (Ler().conta <= kZero) return TAvisoCredito::Passa();
    const int cliente = Cliente();
    if (cliente == ClientePadrao()) throw EFechaVenda(kSelecioneCliente);
    const QVariant prazoLido =
        m_dados.Valor(QStringLiteral("SELECT PRAZO_MAXIMO FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa});
    // A null term is a refusal that no authorisation can lift, whereas a stored 0 or less, tested
    // further down, switches the check off.
    if (!prazoLido.isValid() || prazoLido.isNull())
        return {TAvisoCredito::TResultado::Recusa,
                QStringLiteral("Atenção! Vá em cadastro de empresa, configurações e informe o Prazo Máximo da Nota!")};
    const int prazo = prazoLido.toInt();
    const Currency saldo = dinheiro(m_dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(COALESCE(ENTRADA, 0) - COALESCE(SAIDA, 0)), 0) FROM PESSOA_CONTA "
                       "WHERE FKPESSOA = ? AND FKVENDA IS DISTINCT FROM ?"),
        {cliente, m_venda}));
    if (prazo <= 0) return TAvisoCredito::Passa();
    // The balance is entries minus exits, so a debt is negative: entries of 200,00 and exits of
    // 500,00 give -300,00, and debito becomes 300,00.
    const Currency debito = saldo < kZero ? kZero - saldo : kZero;
    if (debito <= kZero) return TAvisoCredito::Passa();
    // The start day itself is excluded: with a term of 30 on 31 March, the limit date is 1 March
    // and an entry counts from 2 March on. One such entry of any size is enough to pass, whatever
    // debt remains.
    const Currency recentes = dinheiro(m_dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(ENTRADA), 0) FROM PESSOA_CONTA WHERE FKPESSOA = ? AND ENTRADA > 0 "
                       "AND DATA_EMISSAO > ? AND FKVENDA IS DISTINCT FROM ?"),
        {cliente, TAmbiente::Atual().Agora().date().addDays(-prazo), m_venda}));
    if (recentes == kZero)
        return {TAvisoCredito::TResultado::Autorizar,
                QStringList{QStringLiteral("ATENÇÃO! EXISTEM DÉBITOS A MAIS DE %1 DIAS").arg(prazo),
                            QStringLiteral("EM NOME DESTE CLIENTE."),
                            QStringLiteral("TOTAL DO DÉBITO ....:") + FormatFloatBr(debito)}
                    .join(QLatin1Char('\n'))};
    return TAvisoCredito::Passa();
}

// Adds this sale's credit lines to what the customer already owes. With a limit of 500,00 and
// debts of 300,00, a sale of 200,00 reaches exactly 500,00 and passes, while 250,00 gives 550,00
// and asks for authorisation. The default customer passes here instead of raising an error.
TAvisoCredito TCreditoCliente::VerificarLimiteCredito() const
{
    const int cliente = Cliente();
    if (cliente == ClientePadrao()) return TAvisoCredito::Passa();
    if (m_dados.Valor(QStringLiteral("SELECT CHECA_LIMITE FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa})
            .toString()
            .trimmed()
            .toUpper() != QLatin1String("S"))
        return TAvisoCredito::Passa();
    const Currency venda = Ler().aPrazo;
    if (venda <= kZero) return TAvisoCredito::Passa();
    // A null limit reads as 0, so any credit sale then needs authorisation.
    const Currency limite =
        dinheiro(m_dados.Valor(QStringLiteral("SELECT COALESCE(LIMITE, 0) FROM PESSOA WHERE CODIGO = ?"), {cliente}));
    Currency debitos =
        dinheiro(m_dados.Valor(QStringLiteral("SELECT COALESCE(SUM(VL_RESTANTE), 0) FROM CRECEBER WHERE FKCLIENTE = ? "
                                              "AND FK_VENDA IS DISTINCT FROM ?"),
                               {cliente, m_venda}));
    // The signs are the reverse of VerificarDebitosVencidos: here a positive result is debt. Money
    // in the customer's favour is negative and lowers the instalments added above.
    debitos += dinheiro(m_dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(COALESCE(SAIDA, 0) - COALESCE(ENTRADA, 0)), 0) FROM PESSOA_CONTA "
                       "WHERE FKPESSOA = ? AND FKVENDA IS DISTINCT FROM ?"),
        {cliente, m_venda}));
    // Without this floor, a customer with money in the account would get a limit larger than the
    // one registered.
    if (debitos < kZero) debitos = kZero;
    const Currency total = venda + debitos;
    if (total > limite)
        return {TAvisoCredito::TResultado::Autorizar,
                QStringList{QStringLiteral("ATENÇÃO! VENDA à PRAZO ACIMA DO LIMITE PERMITIDO P/ O CLIENTE"),
                            QStringLiteral("LIMITE DO CLIENTE....:") + FormatFloatBr(limite),
                            QStringLiteral("TOTAL DE DÉBITOS ....:") + FormatFloatBr(debitos),
                            QStringLiteral("TOTAL DA VENDA ......:") + FormatFloatBr(venda),
                            QStringLiteral("TOTAL................:") + FormatFloatBr(total)}
                    .join(QLatin1Char('\n'))};
    return TAvisoCredito::Passa();
}

TAvisoCredito TCreditoCliente::ValidarCreditoCliente() const
{
    const Currency usado = CreditoUsado();
    if (usado <= kZero) return TAvisoCredito::Passa();
    const int cliente = Cliente();
    // Zero is tested on its own because a sale without a customer need not match the default
    // customer's code.
    if (cliente <= 0 || cliente == ClientePadrao())
        return {TAvisoCredito::TResultado::Recusa,
                QStringLiteral("CREDITO DE CLIENTE exige cliente identificado na venda\n"
                               "(nao pode ser o consumidor padrao).")};
    // This sale's own earlier use is not spent: it goes with the conclusion's undo.
    const Currency saldo =
        TDevolucaoController::SaldoCreditoCliente(m_dados, cliente) +
        dinheiro(
            m_dados.Valor(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM CLIENTE_CREDITO WHERE FK_CLIENTE = ? "
                                         "AND FK_VENDA = ? AND TIPO = 'U'"),
                          {cliente, m_venda}));
    // With a balance of 100,00, using 100,00 passes and 100,01 is refused, since it exceeds
    // 100,005.
    if (usado > saldo + kTolerancia)
        return {TAvisoCredito::TResultado::Recusa,
                QStringList{QStringLiteral("Saldo de credito do cliente insuficiente!"),
                            QStringLiteral("Saldo disponivel: R$") + FormatFloatBr(saldo),
                            QStringLiteral("Valor informado..: R$") + FormatFloatBr(usado)}
                    .join(QLatin1Char('\n'))};
    return TAvisoCredito::Passa();
}

bool TCreditoCliente::Verificar(const std::function<bool()>& autorizar) const
{
    // All three checks run before the first message, so an EFechaVenda from any of them reaches
    // the caller before the user has been asked anything.
    const TAvisoCredito avisos[] = {VerificarParcelasAtraso(), VerificarDebitosVencidos(), VerificarLimiteCredito()};
    for (const TAvisoCredito& a : avisos) {
        if (a.resultado == TAvisoCredito::TResultado::Passa) continue;
        TDialogo::Avisar(QStringLiteral("Atenção"), a.mensagem);
        // Each warning asks again, so two warnings need two authorisations. An empty autorizar
        // counts as a no.
        if (a.resultado == TAvisoCredito::TResultado::Recusa || !autorizar || !autorizar()) return false;
    }
    // Comes last, after every earlier warning was authorised; whatever it reports stops the sale
    // without asking.
    const TAvisoCredito c = ValidarCreditoCliente();
    if (c.resultado == TAvisoCredito::TResultado::Passa) return true;
    TDialogo::Avisar(QStringLiteral("Atenção"), c.mensagem);
    return false;
}

Currency TCreditoCliente::CreditoUsado() const
{
    return Ler().creditoLoja;
}

// Does nothing when no line spends store credit, so it can be called for any sale. The amount
// comes from the payment lines, while customer and company come from the sale's own row, not from
// the session.
void TCreditoCliente::ConsumirCreditoCliente() const
{
    const Currency usado = CreditoUsado();
    if (usado <= kZero) return;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT ID_CLIENTE, FKEMPRESA FROM VENDAS_MASTER WHERE CODIGO = ?"), {m_venda});
    if (!q.next()) throw EFechaVenda(QStringLiteral("Venda não encontrada!"));
    const int cliente = q.value(0).toInt();
    const int empresa = q.value(1).toInt();
    // Ends the read before the credit is written; the values needed are already copied.
    q.finish();
    // Turns errors into those the checkout handles: a refusal keeps its text as EFechaVenda, and a
    // lock conflict becomes ECreditoEmUso. Other database errors go on unchanged.
    try {
        TDevolucaoController::UtilizarCreditoCliente(m_dados, cliente, m_venda, usado, empresa);
    } catch (const EDevolucao& e) {
        throw EFechaVenda(e.Message());
    } catch (const ErroBanco& e) {
        if (e.tipo() == TipoErroBanco::Bloqueio) throw ECreditoEmUso();
        throw;
    }
}

// The balance stays zero for a missing or default customer, which leads to the usual caption. A
// balance of 0,01 is already above the tolerance and is highlighted.
TCreditoCliente::TLegenda TCreditoCliente::ExibirCreditoCliente() const
{
    Currency saldo;
    const int cliente = Cliente();
    if (cliente >= 1 && cliente != ClientePadrao()) saldo = TDevolucaoController::SaldoCreditoCliente(m_dados, cliente);
    if (saldo > kTolerancia)
        return {QStringLiteral("Cliente possui CRÉDITO de R$") + FormatFloatBr(saldo) +
                    QStringLiteral(" — use a forma CRÉDITO CLIENTE"),
                true};
    return {QStringLiteral("F2 | Selecione o Cliente"), false};
}
