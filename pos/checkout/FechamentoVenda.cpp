/*
 * Takes a sale from its payment screen to its finished state. The steps work directly on the
 * sale's rows, so VENDAS_MASTER, VENDAS_DETALHE and VENDAS_FPG carry the state between calls,
 * while the object keeps a few flags and the discount it last compared with. Abrir comes first,
 * since it creates the payment lines that the later steps fill. btnConcluirClick checks the sale,
 * collects the operator's answers, writes the financial entries in one transaction, then runs the
 * electronic charges and the receipt, order or finish step. A sale counts as finished only when
 * SITUACAO reads F, and TEF confirmation waits for that.
 */
#include "pos/checkout/FechamentoVenda.h"

#include "common/base/Ambiente.h"
#include "common/base/LimitesItem.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/Validadores.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/nfe/rules/FormaPagamentoNFCe.h"
#include "fiscal/print/FiscDFeReport.h"
#include "pos/checkout/CreditoCliente.h"
#include "pos/checkout/DocumentosParcelas.h"
#include "pos/checkout/DocumentosVenda.h"
#include "pos/checkout/EmissorDocumento.h"
#include "pos/checkout/NFeVenda.h"
#include "pos/checkout/ParcelasCredito.h"
#include "pos/sale/BancoVenda.h"
#include "pos/sale/RepositorioVenda.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

using venda::Executa;

namespace {

// Relies on a default-constructed Currency being zero, as do the running sums below that are
// declared without a value.
const Currency kZero;

// The dates and times written by the methods below come through here, so they follow the clock of
// the installed TAmbiente.
QDateTime agora()
{
    return TAmbiente::Atual().Agora();
}

Currency dinheiro(const QVariant& v)
{
    return Currency::fromVariant(v);
}

// Percentage of an amount, or amount of a percentage, to cents with halves away from zero.
Currency porcento(Currency a, Currency b)
{
    // The product is symmetric, so the percentage and the amount may come in either order: 10 and
    // 250.00 give 2500 / 100 = 25.00.
    return (a * b / Currency::fromInt(100)).roundCents();
}
// A whole of zero or less gives 0 instead of a division by zero. 25.00 of 200.00 is 2500 / 200 =
// 12.50. The result has two decimals, so 1.00 of 3.00 gives 33.33, and the amount cannot always be
// rebuilt from the percentage.
Currency percentualDe(Currency parte, Currency todo)
{
    return todo > kZero ? (parte * Currency::fromInt(100) / todo).roundCents() : kZero;
}

// Removes the separators used in CPF, CNPJ, CEP and similar numbers: 12.345-678 becomes 12345678.
// Letters are kept, so callers still have to test the length or the digits.
QString semPontuacao(QString s)
{
    for (const QChar c : {QChar(' '), QChar('('), QChar(')'), QChar(','), QChar('-'), QChar('.'), QChar('/')})
        s.remove(c);
    return s.trimmed();
}

bool soDigitos(const QString& s)
{
    // The empty text is excluded explicitly, because all_of over an empty range is true.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

QString nVenda(int venda)
{
    return QStringLiteral("VENDA Nº") + QString::number(venda);
}

QString corta(const QString& s, int n)
{
    return s.left(n);
}

} // namespace

// The switch has no default, so a compiler can warn when a new stop has no text; a value outside
// the list falls through to the empty string.
QString TextoParada(TParadaConclusao p)
{
    switch (p) {
    case TParadaConclusao::SemCliente:
        return QStringLiteral("Selecione um cliente!");
    case TParadaConclusao::SemVendedor:
        return QStringLiteral("Selecione um vendedor!");
    case TParadaConclusao::DescontoAcimaMaximo:
        return QStringLiteral("ATENÇÃO! Desconto maior que o máximo permitido!");
    case TParadaConclusao::AcrescimoAcimaMaximo:
        return QStringLiteral("ATENÇÃO! Acrescimo maior que o máximo permitido!");
    case TParadaConclusao::TerminalNaoCadastrado:
        return QStringLiteral("Terminal não cadastrado!");
    case TParadaConclusao::PagamentoMenor:
        return QStringLiteral("Total do pagamento menor que Total da Venda!");
    case TParadaConclusao::TrocoOutrasEspecies:
        return QStringLiteral("Não exite troco para outras Especies!!!");
    case TParadaConclusao::TamanhoDocumento:
        return QStringLiteral("Tamanho do CPF/CNPJ Inválido!");
    case TParadaConclusao::VendaEmOutroTerminal:
        return QStringLiteral("Esta venda está sendo fechada em outro terminal.");
    case TParadaConclusao::VendaJaFinalizada:
        return QStringLiteral("Esta venda já foi finalizada.");
    }
    return {};
}

QString TextoTefDesligado(const QString& forma)
{
    return QStringLiteral("A forma de pagamento \"%1\" é cobrada pelo TEF, mas o TEF está desligado neste terminal.\n"
                          "Escolha outra forma de pagamento, ou ligue o TEF do terminal no Zorovezida "
                          "(menu Terminais, campo \"Usa TEF\").")
        .arg(forma);
}

// ---------------------------------------------------------------------------------------------
// Stand-ins

TServicosCheckout TServicosCheckout::Padrao()
{
    // Answers for a checkout that has no device or dialog installed. The instalments proposal is
    // accepted as it stands, the deposit account comes back without a value, which makes the
    // conclusion stop, and TEF fails with a message. The constructor uses these to fill the slots
    // its caller left empty.
    TServicosCheckout s;
    s.autorizarSupervisor = [] { return TAutorizacao{}; };
    s.parcelas = [](const TPedidoParcelas& p) { return std::optional<TRespostaParcelas>(p.proposta); };
    s.contaDeposito = [](int, int, Currency) { return std::optional<int>(); };
    s.processarTEF = [](int, QString& erro) {
        erro = QStringLiteral("TEF não configurado neste terminal.");
        return false;
    };
    s.confirmarTEF = [](int) {};
    s.cancelarTEF = [](int, QString& erro) {
        erro = QStringLiteral("TEF não configurado neste terminal.");
        return false;
    };
    // One function serves both PIX steps. A refusal is reported by throwing, because
    // btnConcluirClick reads no return value from them and catches EFechaVenda instead. An amount
    // of 12.50 is shown as 12,50.
    auto pix = [](int, Currency valor) {
        const bool recebido = TDialogo::Confirmar(
            QStringLiteral("PIX"), QStringLiteral("Confirma o recebimento do PIX de R$ %1?")
                                       .arg(valor.toString(2).replace(QLatin1Char('.'), QLatin1Char(','))));
        if (!recebido) throw EFechaVenda(QStringLiteral("PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!"));
    };
    s.receberPixEstatico = pix;
    s.receberPixDinamico = pix;
    s.transmitir = [](int) { return TEmissorDocumento::AvisarIndisponivel(); };
    return s;
}

// ---------------------------------------------------------------------------------------------

TFechamentoVenda::TFechamentoVenda(TDados& dados, int venda, TServicosCheckout servicos)
    : m_dados(dados), m_venda(venda), m_servicos(std::move(servicos))
{
    // An empty slot gets its default here, so later code can call these services without testing
    // them. verificarCredito and imprimirPedido are not filled; they are tested where they are
    // used, and an empty one there selects the built-in behaviour.
    const TServicosCheckout p = TServicosCheckout::Padrao();
    auto completa = [](auto& f, const auto& padrao) {
        if (!f) f = padrao;
    };
    completa(m_servicos.autorizarSupervisor, p.autorizarSupervisor);
    completa(m_servicos.parcelas, p.parcelas);
    completa(m_servicos.contaDeposito, p.contaDeposito);
    completa(m_servicos.processarTEF, p.processarTEF);
    completa(m_servicos.confirmarTEF, p.confirmarTEF);
    completa(m_servicos.cancelarTEF, p.cancelarTEF);
    completa(m_servicos.receberPixEstatico, p.receberPixEstatico);
    completa(m_servicos.receberPixDinamico, p.receberPixDinamico);
    completa(m_servicos.transmitir, p.transmitir);
    // This default is built here and not in Padrao because it needs `dados`, which it holds by
    // reference and which must therefore outlive the object.
    if (!m_servicos.documentosParcelas)
        m_servicos.documentosParcelas = [&dados](const TPedidoParcelas& pedido, const TRespostaParcelas& resposta) {
            TDocumentosParcelas(dados, pedido).Emitir(resposta);
        };
}

// Reads a terminal column as trimmed upper-case text, so comparisons with S or N ignore padding
// and case. A null value comes out empty and so counts as not S.
QString TFechamentoVenda::Flag(const char* coluna) const
{
    return m_dados.Terminal(QString::fromLatin1(coluna)).toString().trimmed().toUpper();
}

// The company's counterpart of Flag, with the same trimming and upper-casing, so a setting that is
// null also reads as switched off.
QString TFechamentoVenda::Emp(const char* coluna) const
{
    return m_dados.Empresa(QString::fromLatin1(coluna)).toString().trimmed().toUpper();
}

Currency TFechamentoVenda::EmpValor(const char* coluna) const
{
    return dinheiro(m_dados.Empresa(QString::fromLatin1(coluna)));
}

QDate TFechamentoVenda::Hoje() const
{
    return agora().date();
}

// With no parameter row for the company the result is 0, so no customer with a positive code is
// then taken for the default one.
int TFechamentoVenda::ClientePadrao() const
{
    return venda::Valor(m_dados, QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                        {m_dados.idEmpresa})
        .toInt();
}

QVariant TFechamentoVenda::Campo(const QString& coluna) const
{
    // The column name goes into the SQL text, since a placeholder can stand only for a value, and
    // passes through IdentificadorSql first. Each call is a query of its own, so it sees what was
    // written just before; callers rely on this when they read the discount or SITUACAO back.
    return venda::Valor(m_dados,
                        QStringLiteral("SELECT %1 FROM VENDAS_MASTER WHERE CODIGO = ?").arg(IdentificadorSql(coluna)),
                        {m_venda});
}

// True when FK_OS or FKORCAMENTO holds a code. For such a sale, entering a percentage does not
// touch the DESCONTO amount, and entering a surcharge does not clear the discount.
bool TFechamentoVenda::TemOrigem() const
{
    QSqlQuery q = Executa(
        m_dados,
        QStringLiteral("SELECT COALESCE(FK_OS, 0), COALESCE(FKORCAMENTO, 0) FROM VENDAS_MASTER WHERE CODIGO = ?"),
        {m_venda});
    return q.next() && (q.value(0).toInt() != 0 || q.value(1).toInt() != 0);
}

// ---------------------------------------------------------------------------------------------
// Opening and payment lines

void TFechamentoVenda::Abrir()
{
    // The order matters. A discount carried by the items is moved to the header before the initial
    // values are taken from it, and the payment lines are inserted before they are prepared, so
    // that a line just created can receive the proposed value.
    vFinalizou = false;
    if (vTelaPEDIDO.isEmpty()) vTelaPEDIDO = QStringLiteral("N");
    m_dados.AbreTerminal();
    vImprime = Flag("IMPRIME") == QLatin1String("S");
    // Discounts given on the items at the counter become the sale's discount.
    if (dinheiro(Campo(QStringLiteral("DESCONTO"))) == kZero) {
        // Two items with VDESCONTO 3.00 and 2.00 on a SUBTOTAL of 50.00 give DESCONTO 5.00 and
        // PERCENTUAL 10.00. A header that already has a discount is not overwritten.
        const Currency soma = TotalDescontoItens();
        if (soma > kZero) {
            const Currency subtotal = dinheiro(Campo(QStringLiteral("SUBTOTAL")));
            TransacaoDados t(m_dados.Conexao());
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET DESCONTO = ?, PERCENTUAL = ? WHERE CODIGO = ?"),
                    {soma.roundCents().toVariant(), percentualDe(soma, subtotal).toVariant(), m_venda});
            t.Confirma();
        }
    }
    // Baseline for the exit handlers: edtPercenutalExit and edtDescontoExit share the discount out
    // over the items again only when the entered value differs from these by more than a small
    // tolerance.
    FValorDescontoInicial = dinheiro(Campo(QStringLiteral("DESCONTO")));
    FPercentualInicial = dinheiro(Campo(QStringLiteral("PERCENTUAL")));
    vPessoa = Campo(QStringLiteral("NOME")).toString();
    InserirLinhasPagamento();
    PrepararLinhasPagamento();
}

// Adds a line of value zero for each active payment method the sale has no line for, and returns
// how many were added. Calling it again adds nothing while the methods stay the same. A blank or
// null ATIVO counts as active.
int TFechamentoVenda::InserirLinhasPagamento()
{
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery f =
        Executa(m_dados,
                QStringLiteral("SELECT F.CODIGO, F.TIPO FROM FORMA_PAGAMENTO F "
                               "WHERE COALESCE(TRIM(F.ATIVO), '') IN ('S', '') AND NOT EXISTS "
                               "(SELECT 1 FROM VENDAS_FPG L WHERE L.VENDAS_MASTER = ? AND L.ID_FORMA = F.CODIGO) "
                               "ORDER BY F.CODIGO"),
                {m_venda});
    // The methods are copied out and the query is finished before the first insert, so no cursor
    // is open on VENDAS_FPG while rows are added to it.
    std::vector<std::pair<int, QString>> novas;
    while (f.next()) novas.emplace_back(f.value(0).toInt(), f.value(1).toString().trimmed());
    f.finish();
    for (const auto& [forma, tipo] : novas) {
        const int codigo = ChaveNova(m_dados, QStringLiteral("VENDAS_FPG"));
        Executa(m_dados,
                QStringLiteral(
                    "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, FK_USUARIO, FEZ_TEF, TIPO) "
                    "VALUES (?, ?, ?, 0, 0, ?, 'N', ?)"),
                {codigo, m_venda, forma, m_dados.idUsuario, tipo});
    }
    t.Confirma();
    return int(novas.size());
}

// Builds the same list as Linhas() from a sale already in memory. btnConcluirClick uses it so that
// its sums and questions rest on a single reading. The trimming and upper-casing here match
// Linhas(), and a change to one has to be made in the other.
std::vector<TLinhaPagamento> TFechamentoVenda::LinhasDe(const TVenda& venda)
{
    std::vector<TLinhaPagamento> r;
    for (const TPagamentoVenda& p : venda.Pagamentos) {
        TLinhaPagamento l;
        l.codigo = p.Codigo;
        l.forma = p.Forma;
        l.tipo = p.Tipo.trimmed().toUpper();
        l.descricao = p.DescricaoForma.trimmed();
        l.atalho = p.AtalhoForma.trimmed().toUpper();
        l.geracr = p.GeraCrForma.trimmed().toUpper();
        l.valor = p.Valor;
        l.troco = p.Troco;
        l.fezTef = p.FezTef.trimmed() == QLatin1String("S");
        r.push_back(l);
    }
    return r;
}

// The LEFT JOIN keeps a line whose payment method no longer exists; its description, shortcut and
// geracr are then empty. The order by method decides which line comes first, and that is the line
// PrepararLinhasPagamento fills.
std::vector<TLinhaPagamento> TFechamentoVenda::Linhas() const
{
    std::vector<TLinhaPagamento> r;
    QSqlQuery q =
        Executa(m_dados,
                QStringLiteral(
                    "SELECT L.CODIGO, L.ID_FORMA, L.TIPO, F.DESCRICAO, F.ATALHO, F.GERACR, L.VALOR, L.TROCO, L.FEZ_TEF "
                    "FROM VENDAS_FPG L LEFT JOIN FORMA_PAGAMENTO F ON F.CODIGO = L.ID_FORMA "
                    "WHERE L.VENDAS_MASTER = ? ORDER BY L.ID_FORMA, L.CODIGO"),
                {m_venda});
    while (q.next()) {
        TLinhaPagamento l;
        l.codigo = q.value(0).toInt();
        l.forma = q.value(1).toInt();
        l.tipo = q.value(2).toString().trimmed().toUpper();
        l.descricao = q.value(3).toString().trimmed();
        l.atalho = q.value(4).toString().trimmed().toUpper();
        l.geracr = q.value(5).toString().trimmed().toUpper();
        l.valor = dinheiro(q.value(6));
        l.troco = dinheiro(q.value(7));
        l.fezTef = q.value(8).toString().trimmed() == QLatin1String("S");
        r.push_back(l);
    }
    return r;
}

void TFechamentoVenda::PrepararLinhasPagamento()
{
    // Clears the values typed so far and, when the company has PAGAMENTO_DINHEIRO set, proposes a
    // value on the first line. Lines marked as charged through TEF keep theirs, because zeroing
    // them would drop a charge already made from the sums. It is called after the total changes,
    // so typed values do not survive a new discount on a cash terminal.
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados, QStringLiteral("UPDATE VENDAS_FPG SET VALOR = 0 WHERE VENDAS_MASTER = ? AND FEZ_TEF = 'N'"),
            {m_venda});
    const Currency total = dinheiro(Campo(QStringLiteral("TOTAL"))).roundCents();
    const Currency linhas = TotalLinhas();
    // With a total of 80.00 and no charged line the sum is 0, so the first line gets 80.00. With a
    // charged line of 30.00 the sum is above zero, `valor` stays empty and nothing is proposed,
    // unless LOJA_ROUPA supplies a value.
    if (linhas.roundCents() != total && Emp("PAGAMENTO_DINHEIRO") == QLatin1String("S")) {
        const auto ls = Linhas();
        if (!ls.empty()) {
            std::optional<Currency> valor;
            if (linhas <= kZero) valor = total;
            if (Emp("LOJA_ROUPA") == QLatin1String("S"))
                valor = dinheiro(
                    venda::Valor(m_dados,
                                 QStringLiteral("SELECT O.TOTAL_PRODUTOS FROM OS_MASTER O JOIN VENDAS_MASTER V "
                                                "ON V.FK_OS = O.CODIGO WHERE V.CODIGO = ?"),
                                 {m_venda}));
            if (valor)
                Executa(m_dados, QStringLiteral("UPDATE VENDAS_FPG SET VALOR = ? WHERE CODIGO = ?"),
                        {valor->roundCents().toVariant(), ls.front().codigo});
        }
    }
    t.Confirma();
}

// The sale's code is part of the condition, so a line code of another sale changes nothing. There
// is no upper limit here: whether the payments suit the total is judged by btnConcluirClick.
void TFechamentoVenda::InformarValor(int codigoLinha, Currency valor)
{
    if (valor < kZero) throw EFechaVenda(QStringLiteral("Valor inválido!"));
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados, QStringLiteral("UPDATE VENDAS_FPG SET VALOR = ? WHERE CODIGO = ? AND VENDAS_MASTER = ?"),
            {valor.roundCents().toVariant(), codigoLinha, m_venda});
    t.Confirma();
}

// Puts the amount still missing into the line that has this shortcut; when two methods share a
// letter, the first in line order wins. Without a match the current line receives the amount, but
// the result is 0, so the caller can tell the cases apart. With a total of 100.00 and 60.00 on
// other lines, a chosen line at zero gets 40.00.
int TFechamentoVenda::TeclaAtalho(const QString& letra, int linhaAtual)
{
    const QString l = letra.trimmed().toUpper();
    if (!TDados::EhLetra(l)) return 0;
    int alvo = linhaAtual;
    int achou = 0;
    for (const auto& linha : Linhas())
        if (linha.atalho == l) {
            alvo = achou = linha.codigo;
            break;
        }
    const Currency restante = ValorRestante();
    if (alvo > 0 && restante > kZero) InformarValor(alvo, restante);
    return achou;
}

Currency TFechamentoVenda::TotalLinhas() const
{
    return dinheiro(venda::Valor(
        m_dados, QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM VENDAS_FPG WHERE VENDAS_MASTER = ?"), {m_venda}));
}

// An overpayment gives zero here, not a negative amount; what exceeds the total is the concern of
// TrocoExibido.
Currency TFechamentoVenda::ValorRestante() const
{
    const Currency total = dinheiro(Campo(QStringLiteral("TOTAL")));
    const Currency linhas = TotalLinhas();
    return linhas < total ? total - linhas : kZero;
}

// Change needs a cash line, type D, with a value. For a total of 70.00, a card of 30.00 and cash
// of 50.00 sum to 80.00, so 10.00 is shown. A card of 80.00 alone shows zero, and btnConcluirClick
// refuses it.
Currency TFechamentoVenda::TrocoExibido() const
{
    const Currency total = dinheiro(Campo(QStringLiteral("TOTAL")));
    Currency dinheiroLinhas, todas;
    for (const auto& l : Linhas()) {
        todas += l.valor;
        if (l.tipo == QLatin1String("D")) dinheiroLinhas += l.valor;
    }
    return dinheiroLinhas != kZero && todas > total ? todas - total : kZero;
}

// Rows count from 1. Row 1 is A, rows 2 to 21 run from B to U, rows 22 to 25 run from W to Z, and
// any other number gives A. Row 5, for example, is B plus 3, which is E.
QString TFechamentoVenda::TeclaDaLinha(int linha)
{
    if (linha == 1) return QStringLiteral("A");
    if (linha >= 2 && linha <= 21) return QString(QChar('B' + (linha - 2)));
    if (linha >= 22 && linha <= 25) return QString(QChar("WXYZ"[linha - 22]));
    return QStringLiteral("A");
}

Currency TFechamentoVenda::TotalCartoes() const
{
    return dinheiro(
        venda::Valor(m_dados,
                     QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM VENDAS_FPG WHERE VENDAS_MASTER = ? "
                                    "AND TIPO IN ('C', 'E', 'I')"),
                     {m_venda}));
}

// Counts lines by what their payment method is set to use, whether or not the charge has been
// made; TotalTEFRealizado gives the part already charged. The inner join drops a line whose method
// no longer exists.
Currency TFechamentoVenda::TotalLinhasTEF() const
{
    return dinheiro(
        venda::Valor(m_dados,
                     QStringLiteral("SELECT COALESCE(SUM(L.VALOR), 0) FROM VENDAS_FPG L JOIN FORMA_PAGAMENTO F "
                                    "ON F.CODIGO = L.ID_FORMA WHERE L.VENDAS_MASTER = ? "
                                    "AND L.TIPO IN ('C', 'E', 'I', 'R', 'O', 'P', 'A') "
                                    "AND (F.USA_TEF = 'S' OR F.USA_SUPERTEF = 'S')"),
                     {m_venda}));
}

Currency TFechamentoVenda::TotalTEFRealizado() const
{
    return dinheiro(
        venda::Valor(m_dados,
                     QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM VENDAS_FPG WHERE VENDAS_MASTER = ? "
                                    "AND FEZ_TEF = 'S'"),
                     {m_venda}));
}

QString TFechamentoVenda::ResumoPagamentos() const
{
    // The opening bar is there even without payments, so a sale with no positive line gives a
    // single bar. Two paid lines give the form |first:value|second:value|.
    QString r = QStringLiteral("|");
    for (const auto& l : Linhas())
        if (l.valor > kZero)
            r += l.descricao + QLatin1Char(':') + FiscTextoRelatorio::FormatFloatBr(l.valor, QStringLiteral("0.00")) +
                 QLatin1Char('|');
    return r;
}

int TFechamentoVenda::TipoParaFormaPagamento(const QString& letra)
{
    return uFormaPagamentoNFCe::OrdinalFormaPagamentoNFe(letra);
}

// Tells the kind of document by its length once the separators are gone: 11 digits are checked as
// CPF and 14 as CNPJ. Other lengths, other characters and an exception from a validator all give
// false, so callers need no try block. ValidarCPFNota is the variant that throws with a reason.
bool TFechamentoVenda::ValidarDocumento(const QString& texto)
{
    try {
        const QString d = semPontuacao(texto);
        if (!soDigitos(d)) return false;
        if (d.size() == 11) return Validadores::ValidarCPF(d);
        if (d.size() == 14) return Validadores::ValidarCNPJ(d);
        return false;
    } catch (...) {
        return false;
    }
}

// Rebuilds TOTAL from the header columns, so it has to run after a change of discount or
// surcharge. SUBTOTAL 100.00, DESCONTO 10.00 and ACRESCIMO 5.00 give 95.00; a null column counts
// as 0.
void TFechamentoVenda::CalcularTotalVenda()
{
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q = Executa(
        m_dados,
        QStringLiteral("SELECT V.ID_CLIENTE, P.CNPJ FROM VENDAS_MASTER V LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE "
                       "WHERE V.CODIGO = ?"),
        {m_venda});
    if (q.next()) {
        const int cliente = q.value(0).toInt();
        const QString cnpj = semPontuacao(q.value(1).toString());
        q.finish();
        // A side effect of each recalculation: the document of an identified customer replaces
        // CPF_NOTA. The default customer, or one without a document, leaves a number typed by the
        // operator in place.
        if (cliente != ClientePadrao() && !cnpj.isEmpty())
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET CPF_NOTA = ? WHERE CODIGO = ?"), {cnpj, m_venda});
    }
    Executa(
        m_dados,
        QStringLiteral(
            "UPDATE VENDAS_MASTER SET TOTAL = COALESCE(SUBTOTAL, 0) - COALESCE(DESCONTO, 0) + COALESCE(ACRESCIMO, 0) "
            "WHERE CODIGO = ?"),
        {m_venda});
    t.Confirma();
}

// ---------------------------------------------------------------------------------------------
// Discount and surcharge

void TFechamentoVenda::edtPercenutalExit(Currency percentual)
{
    // Checked before anything is written. The limit of 100 keeps the resulting discount from
    // exceeding the subtotal.
    if (percentual < kZero || percentual > Currency::fromInt(100))
        throw EFechaVenda(QStringLiteral("Desconto inválido!"));
    const Currency subtotal = dinheiro(Campo(QStringLiteral("SUBTOTAL")));
    {
        TransacaoDados t(m_dados.Conexao());
        // A sale without origin gets both the percentage and its amount: 10 percent of 80.00
        // writes DESCONTO 8.00. A positive percentage also clears the surcharge, as the two
        // exclude each other here. A sale with origin records the percentage and keeps its
        // discount amount.
        if (!TemOrigem()) {
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL = ?, DESCONTO = ? WHERE CODIGO = ?"),
                    {percentual.toVariant(), porcento(percentual, subtotal).toVariant(), m_venda});
            if (percentual > kZero)
                Executa(
                    m_dados,
                    QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL_ACRESCIMO = 0, ACRESCIMO = 0 WHERE CODIGO = ?"),
                    {m_venda});
        } else {
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL = ? WHERE CODIGO = ?"),
                    {percentual.toVariant(), m_venda});
        }
        CalcularTotalVenda();
        // Sharing out rewrites the items, so it runs only if the percentage moved beyond the
        // tolerance, up or down, from the stored baseline. Leaving the field unchanged costs no
        // item update.
        const bool mudou = (percentual - FPercentualInicial) > Currency::fromRaw(10) ||
                           (FPercentualInicial - percentual) > Currency::fromRaw(10);
        if (mudou) {
            // RatearItens reads DESCONTO and ACRESCIMO from the header, so the updates above have
            // to come first. The second call brings the items' surcharge in line with the header,
            // which takes it off when it was cleared.
            RatearItens(true);
            if (percentual > kZero) RatearItens(false);
            FPercentualInicial = percentual;
        }
        t.Confirma();
    }
    // The amount handler's baseline follows the percentage, so leaving the amount field afterwards
    // does not share the same discount out again.
    FValorDescontoInicial = dinheiro(Campo(QStringLiteral("DESCONTO")));
    // The total may have changed, which makes the payment values stale; a cash terminal has them
    // cleared and proposed again.
    if (m_dados.TerminalCaixa) PrepararLinhasPagamento();
}

void TFechamentoVenda::edtDescontoExit(Currency desconto)
{
    const Currency subtotal = dinheiro(Campo(QStringLiteral("SUBTOTAL")));
    // The upper limit keeps the discounted subtotal from going below zero; with a subtotal of zero
    // only a zero discount is accepted.
    if (desconto < kZero || desconto > subtotal) throw EFechaVenda(QStringLiteral("Desconto inválido!"));
    {
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET DESCONTO = ? WHERE CODIGO = ?"),
                {desconto.roundCents().toVariant(), m_venda});
        // Without a subtotal no percentage can be derived, and the stored one is left alone. 12.00
        // on 80.00 writes 15.00.
        if (subtotal > kZero)
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL = ? WHERE CODIGO = ?"),
                    {percentualDe(desconto, subtotal).toVariant(), m_venda});
        const bool limpaAcrescimo = desconto > kZero;
        if (limpaAcrescimo)
            Executa(m_dados,
                    QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL_ACRESCIMO = 0, ACRESCIMO = 0 WHERE CODIGO = ?"),
                    {m_venda});
        CalcularTotalVenda();
        // With a baseline of 5.00, leaving the field at 5.00 touches no item. Entering 8.00 shares
        // out the whole 8.00 again, not the extra 3.00, because RatearItens replaces the shares it
        // finds.
        const Currency dif = desconto - FValorDescontoInicial;
        if (dif > Currency::fromRaw(10) || -dif > Currency::fromRaw(10)) {
            RatearItens(true);
            FValorDescontoInicial = desconto;
        }
        if (limpaAcrescimo) RatearItens(false);
        t.Confirma();
    }
    FPercentualInicial = dinheiro(Campo(QStringLiteral("PERCENTUAL")));
    if (m_dados.TerminalCaixa) PrepararLinhasPagamento();
}

void TFechamentoVenda::edtPercentualAcrescimoExit(Currency percentual)
{
    // With the surcharge disabled for the company the entry is ignored without an error.
    if (Emp("HABILITA_ACRESCIMO") != QLatin1String("S")) return;
    // Only a negative value is refused here. The company's maximum is compared in
    // btnConcluirClick, where a supervisor can allow more.
    if (percentual < kZero) throw EFechaVenda(QStringLiteral("Acréscimo inválido!"));
    const Currency subtotal = dinheiro(Campo(QStringLiteral("SUBTOTAL")));
    {
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados,
                QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL_ACRESCIMO = ?, ACRESCIMO = ? WHERE CODIGO = ?"),
                {percentual.toVariant(), porcento(percentual, subtotal).toVariant(), m_venda});
        // A positive surcharge removes the discount, except on a sale with origin, whose discount
        // is kept.
        const bool limpaDesconto = percentual > kZero && !TemOrigem();
        if (limpaDesconto)
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL = 0, DESCONTO = 0 WHERE CODIGO = ?"),
                    {m_venda});
        // The surcharge goes first because only the discount pass rebuilds the items' TOTAL, and
        // it does so from the ACRESCIMO stored at that moment. In the reverse order TOTAL would
        // keep the old surcharge.
        RatearItens(false);
        if (limpaDesconto) RatearItens(true);
        CalcularTotalVenda();
        t.Confirma();
    }
    // Both baselines are read back because the discount may have been cleared above; the discount
    // handlers would otherwise compare with a value that no longer exists.
    FValorDescontoInicial = dinheiro(Campo(QStringLiteral("DESCONTO")));
    FPercentualInicial = dinheiro(Campo(QStringLiteral("PERCENTUAL")));
    PrepararLinhasPagamento();
}

void TFechamentoVenda::edtAcrescimoExit(Currency acrescimo)
{
    if (Emp("HABILITA_ACRESCIMO") != QLatin1String("S")) return;
    if (acrescimo < kZero) throw EFechaVenda(QStringLiteral("Acréscimo inválido!"));
    const Currency subtotal = dinheiro(Campo(QStringLiteral("SUBTOTAL")));
    {
        TransacaoDados t(m_dados.Conexao());
        const Currency perc = percentualDe(acrescimo, subtotal);
        Executa(m_dados,
                QStringLiteral("UPDATE VENDAS_MASTER SET ACRESCIMO = ?, PERCENTUAL_ACRESCIMO = ? WHERE CODIGO = ?"),
                {acrescimo.roundCents().toVariant(), perc.toVariant(), m_venda});
        // Both values must be positive. 5.00 on 200.00 is 2.50 percent and clears the discount,
        // while 0.01 on 1000.00 rounds to 0.00 percent and leaves it.
        const bool limpaDesconto = acrescimo > kZero && perc > kZero && !TemOrigem();
        if (limpaDesconto)
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL = 0, DESCONTO = 0 WHERE CODIGO = ?"),
                    {m_venda});
        CalcularTotalVenda();
        // The surcharge is again shared out before the discount, as the discount pass computes the
        // items' TOTAL with it.
        RatearItens(false);
        if (limpaDesconto) RatearItens(true);
        t.Confirma();
    }
    FValorDescontoInicial = dinheiro(Campo(QStringLiteral("DESCONTO")));
    FPercentualInicial = dinheiro(Campo(QStringLiteral("PERCENTUAL")));
    if (m_dados.TerminalCaixa) PrepararLinhasPagamento();
}

void TFechamentoVenda::DBLookupComboBox4Exit(int tabela)
{
    // ACRESCIMO of a price table is a percentage: 5 on a subtotal of 120.00 writes a surcharge of
    // 6.00. A table whose value is zero sets the sale's surcharge to zero and leaves the discount
    // as it is.
    const Currency perc = dinheiro(
        venda::Valor(m_dados, QStringLiteral("SELECT ACRESCIMO FROM TABELA_PRECO WHERE CODIGO = ?"), {tabela}));
    const Currency subtotal = dinheiro(Campo(QStringLiteral("SUBTOTAL")));
    {
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados,
                QStringLiteral(
                    "UPDATE VENDAS_MASTER SET FK_TABELA = ?, PERCENTUAL_ACRESCIMO = ?, ACRESCIMO = ? WHERE CODIGO = ?"),
                {tabela, perc.toVariant(), porcento(perc, subtotal).toVariant(), m_venda});
        const bool limpaDesconto = perc > kZero && !TemOrigem();
        if (limpaDesconto) {
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET PERCENTUAL = 0, DESCONTO = 0 WHERE CODIGO = ?"),
                    {m_venda});
            RatearItens(true);
        }
        CalcularTotalVenda();
        t.Confirma();
    }
    FValorDescontoInicial = dinheiro(Campo(QStringLiteral("DESCONTO")));
    FPercentualInicial = dinheiro(Campo(QStringLiteral("PERCENTUAL")));
    PrepararLinhasPagamento();
}

void TFechamentoVenda::RatearDesconto()
{
    RatearItens(true);
}
void TFechamentoVenda::RatearAcrescimo()
{
    RatearItens(false);
}

// Splits the header's discount (true) or surcharge (false) over the items in proportion to
// VALOR_ITEM, then gives what rounding left over to one item, so the shares add up to the header's
// amount. It replaces earlier shares and does not add to them. The header must hold the new amount
// before the call, and callers run it inside their own transaction.
void TFechamentoVenda::RatearItens(bool desconto)
{
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery v = Executa(
        m_dados, QStringLiteral("SELECT SUBTOTAL, DESCONTO, ACRESCIMO FROM VENDAS_MASTER WHERE CODIGO = ?"), {m_venda});
    if (!v.next()) return;
    const Currency subtotal = dinheiro(v.value(0));
    const Currency valor = dinheiro(v.value(desconto ? 1 : 2)).roundCents();
    v.finish();
    // Without a subtotal there is nothing to divide by; the items stay as they are.
    if (subtotal <= kZero) {
        t.Confirma();
        return;
    }
    if (valor == kZero) {
        // A discount or surcharge taken back takes its shares off the items too.
        if (desconto)
            Executa(
                m_dados,
                QStringLiteral("UPDATE VENDAS_DETALHE SET VDESCONTO = 0, TOTAL = VALOR_ITEM + COALESCE(ACRESCIMO, 0) "
                               "WHERE FKVENDA = ?"),
                {m_venda});
        else
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_DETALHE SET ACRESCIMO = 0 WHERE FKVENDA = ?"), {m_venda});
        t.Confirma();
        return;
    }
    QSqlQuery i =
        Executa(m_dados,
                QStringLiteral("SELECT CODIGO, VALOR_ITEM FROM VENDAS_DETALHE WHERE FKVENDA = ? ORDER BY ITEM, CODIGO"),
                {m_venda});
    // Codes and values are copied first, so the updates below do not run under an open cursor over
    // the same rows.
    std::vector<std::pair<int, Currency>> itens;
    while (i.next()) itens.emplace_back(i.value(0).toInt(), dinheiro(i.value(1)));
    i.finish();
    Currency acumulado;
    for (const auto& [codigo, valorItem] : itens) {
        // A discount of 10.00 on a subtotal of 80.00 gives an item of 20.00 a share of 10 x 20 /
        // 80 = 2.50, and its TOTAL becomes 17.50 plus its surcharge.
        const Currency parte = MultiplicaDivideABNT(valor, valorItem, subtotal, 2);
        if (desconto)
            Executa(m_dados,
                    QStringLiteral(
                        "UPDATE VENDAS_DETALHE SET VDESCONTO = ?, TOTAL = VALOR_ITEM - ? + COALESCE(ACRESCIMO, 0) "
                        "WHERE CODIGO = ?"),
                    {parte.toVariant(), parte.toVariant(), codigo});
        else
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_DETALHE SET ACRESCIMO = ? WHERE CODIGO = ?"),
                    {parte.toVariant(), codigo});
        acumulado += parte;
    }
    // The remainder can have either sign. Over three equal items, 10.00 gives 3.33 each and leaves
    // 0.01, while 20.00 gives 6.67 each and leaves -0.01.
    const Currency diferenca = ArredondaABNT(valor - acumulado, 2);
    if (diferenca != kZero && !itens.empty()) {
        // The item with the largest TOTAL takes the remainder, where a cent weighs least. ITEM and
        // CODIGO settle a tie, so a repeated run picks the same item.
        const int maior = venda::Valor(m_dados,
                                       QStringLiteral("SELECT FIRST 1 CODIGO FROM VENDAS_DETALHE WHERE FKVENDA = ? "
                                                      "ORDER BY TOTAL DESC, ITEM, CODIGO"),
                                       {m_venda})
                              .toInt();
        // The new TOTAL is worked out from the old VDESCONTO plus the remainder, which is why the
        // value is bound twice in the discount statement.
        if (desconto)
            Executa(
                m_dados,
                QStringLiteral(
                    "UPDATE VENDAS_DETALHE SET TOTAL = VALOR_ITEM - (COALESCE(VDESCONTO, 0) + ?) + COALESCE(ACRESCIMO, 0), "
                    "VDESCONTO = COALESCE(VDESCONTO, 0) + ? WHERE CODIGO = ?"),
                {diferenca.toVariant(), diferenca.toVariant(), maior});
        else
            Executa(m_dados,
                    QStringLiteral("UPDATE VENDAS_DETALHE SET ACRESCIMO = COALESCE(ACRESCIMO, 0) + ? WHERE CODIGO = ?"),
                    {diferenca.toVariant(), maior});
    }
    t.Confirma();
}

// Abrir lifts a positive sum to the header, and GravarConclusao takes a zero sum as the sign that
// the header's discount still has to be shared out.
Currency TFechamentoVenda::TotalDescontoItens() const
{
    return dinheiro(venda::Valor(
        m_dados, QStringLiteral("SELECT COALESCE(SUM(VDESCONTO), 0) FROM VENDAS_DETALHE WHERE FKVENDA = ?"),
        {m_venda}));
}

// GravarConclusao reads a zero here as a surcharge that has not reached the items yet.
Currency TFechamentoVenda::TotalAcrescimoItens() const
{
    return dinheiro(venda::Valor(
        m_dados, QStringLiteral("SELECT COALESCE(SUM(ACRESCIMO), 0) FROM VENDAS_DETALHE WHERE FKVENDA = ?"),
        {m_venda}));
}

// ---------------------------------------------------------------------------------------------
// Customer and document

std::vector<TFechamentoVenda::TClienteEncontrado> TFechamentoVenda::PesquisarClientes(const QString& texto) const
{
    // EscapaLike goes with the ESCAPE clause of the query, so that a % or _ typed by the operator
    // is searched as that character.
    const QString t = TDados::EscapaLike(texto.trimmed().toUpper());
    // With PESQUISA_POR_PARTE the text may stand anywhere in the name, otherwise only at its
    // start: LUZ finds LUZEIRO in both cases but CASA DA LUZ only in the first.
    const QString nome =
        (Emp("PESQUISA_POR_PARTE") == QLatin1String("S") ? QStringLiteral("%") : QString()) + t + QStringLiteral("%");
    // The document is compared as typed with the start of the CNPJ column, punctuation included.
    // An empty text matches any name, and FIRST 200 then bounds the list.
    const QString doc = TDados::EscapaLike(texto.trimmed().left(14)) + QStringLiteral("%");
    QSqlQuery q =
        Executa(m_dados,
                QStringLiteral("SELECT FIRST 200 CODIGO, RAZAO, CNPJ, TABELA_PRECO_PESSOA FROM PESSOA "
                               "WHERE (CLI = 'S' OR PARC = 'S') AND CCF IS DISTINCT FROM 'S' "
                               "AND (UPPER(RAZAO) LIKE ? ESCAPE '\\' OR CNPJ LIKE ? ESCAPE '\\') ORDER BY RAZAO"),
                {nome.left(102), doc});
    std::vector<TClienteEncontrado> r;
    while (q.next())
        r.push_back(
            {q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(), q.value(3).toInt()});
    return r;
}

void TFechamentoVenda::SelecionarCliente(const TClienteEncontrado& c)
{
    if (c.codigo <= 0) throw EFechaVenda(QStringLiteral("Pessoa não foi encontrada!"));
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = ?, NOME = ? WHERE CODIGO = ?"),
            {c.codigo, c.razao.left(100), m_venda});
    // Must follow the update above, since it copies the document of the customer now on the sale
    // to CPF_NOTA. It runs before the commit, so customer and document change together.
    CalcularTotalVenda();
    t.Confirma();
    // The customer's own price table brings its surcharge with it. This runs as a separate unit
    // after the customer is saved; without a table the sale keeps the one it has.
    if (c.tabelaPreco > 0) DBLookupComboBox4Exit(c.tabelaPreco);
}

void TFechamentoVenda::InformarCPF(const QString& documento)
{
    // The number is stored without being checked; ValidarCPFNota refuses a bad one when the sale
    // is concluded.
    const QString d = semPontuacao(documento);
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET CPF_NOTA = ? WHERE CODIGO = ?"), {d.left(20), m_venda});
    const int padrao = ClientePadrao();
    // A registered customer is looked up only for a number of CPF length, and only while the sale
    // has the default customer, so one chosen by the operator is not replaced.
    if (d.size() == 11 && Campo(QStringLiteral("ID_CLIENTE")).toInt() == padrao) {
        const QVariant vincula =
            venda::Valor(m_dados, QStringLiteral("SELECT VINCULA_CLIENTE_CPF FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                         {m_dados.idEmpresa});
        // Anything other than N leaves the linking on, including a null value or a missing
        // parameter row.
        if (vincula.toString().trimmed().toUpper() != QLatin1String("N")) {
            QSqlQuery q =
                Executa(m_dados,
                        QStringLiteral(
                            "SELECT FIRST 2 CODIGO, RAZAO FROM PESSOA WHERE COALESCE(ATIVO, 'S') = 'S' AND CODIGO <> ? "
                            "AND REPLACE(REPLACE(REPLACE(CNPJ, '.', ''), '-', ''), '/', '') = ?"),
                        {padrao, d});
            // Two rows are enough to tell a single match from an ambiguous one. If two
            // registrations share the number, the sale keeps the default customer and only
            // CPF_NOTA is set.
            std::vector<std::pair<int, QString>> achados;
            while (q.next()) achados.emplace_back(q.value(0).toInt(), q.value(1).toString().trimmed());
            q.finish();
            if (achados.size() == 1)
                Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = ?, NOME = ? WHERE CODIGO = ?"),
                        {achados[0].first, achados[0].second.left(100), m_venda});
        }
    }
    t.Confirma();
}

bool TFechamentoVenda::ValidarCPFNota() const
{
    return ValidarCPFNota(Campo(QStringLiteral("CPF_NOTA")).toString());
}

// Returns true or throws with the text for the operator; it has no false result. btnConcluirClick
// catches the exception and asks for the focus to go to the document field.
bool TFechamentoVenda::ValidarCPFNota(const QString& cpfNota)
{
    const QString d = semPontuacao(cpfNota);
    // An empty number or eleven zeros stands for a receipt without a document and passes.
    if (d.isEmpty() || d == QLatin1String("00000000000")) return true;
    if (d.size() != 11 && d.size() != 14) throw EFechaVenda(TextoParada(TParadaConclusao::TamanhoDocumento));
    // The number is checked by its own kind, whatever kind the shop itself is.
    QString erro;
    const bool ok = d.size() == 11 ? Validadores::ValidarCPF(d, &erro) : Validadores::ValidarCNPJ(d, &erro);
    if (!ok) throw EFechaVenda(erro.isEmpty() ? QStringLiteral("CPF/CNPJ inválido!") : erro);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Customer for an NF-e

bool TFechamentoVenda::ClienteIdentificadoNFe() const
{
    // Looks only at who the customer is: someone other than the default one, with a valid CPF or
    // CNPJ. The address and the other data are judged by CadastroClienteCompletoNFe.
    const int cliente = Campo(QStringLiteral("ID_CLIENTE")).toInt();
    if (cliente <= 0 || cliente == ClientePadrao()) return false;
    const QString d = semPontuacao(
        venda::Valor(m_dados, QStringLiteral("SELECT CNPJ FROM PESSOA WHERE CODIGO = ?"), {cliente}).toString());
    if (!soDigitos(d)) return false;
    if (d.size() == 14) return Validadores::ValidarCNPJ(d);
    if (d.size() == 11) return Validadores::ValidarCPF(d);
    return false;
}

std::optional<TFechamentoVenda::TCadastroClienteNFe> TFechamentoVenda::CadastroCliente() const
{
    QSqlQuery q = Executa(
        m_dados,
        QStringLiteral("SELECT P.CODIGO, P.RAZAO, P.CNPJ, P.IE, P.ISENTO, P.ENDERECO, P.NUMERO, P.BAIRRO, P.CEP, "
                       "P.MUNICIPIO, P.UF, P.EMAIL1, P.CODMUN FROM VENDAS_MASTER V "
                       "JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE WHERE V.CODIGO = ?"),
        {m_venda});
    if (!q.next()) return std::nullopt;
    TCadastroClienteNFe c;
    c.codigo = q.value(0).toInt();
    // The pointers follow the order of the SELECT, from RAZAO at column 1 to EMAIL1 at column 11.
    // A column added to one list needs the same place in the other, the loop bound must grow with
    // it, and CODMUN must keep the last index.
    QString* textos[] = {&c.razao,  &c.cnpj, &c.ie,        &c.isento, &c.endereco, &c.numero,
                         &c.bairro, &c.cep,  &c.municipio, &c.uf,     &c.email};
    for (int i = 0; i < 11; ++i) *textos[i] = q.value(i + 1).toString().trimmed();
    c.codmun = q.value(12).toInt();
    return c;
}

QString TFechamentoVenda::TextoCadastroIncompleto(TFaltaCadastro f)
{
    switch (f) {
    case TFaltaCadastro::IE:
        return QStringLiteral("• Inscrição Estadual obrigatória ou marcar cliente como ISENTO");
    case TFaltaCadastro::Endereco:
        return QStringLiteral("• Endereço obrigatório");
    case TFaltaCadastro::Numero:
        return QStringLiteral("• Número do endereço obrigatório");
    case TFaltaCadastro::Bairro:
        return QStringLiteral("• Bairro obrigatório");
    case TFaltaCadastro::CEP:
        return QStringLiteral("• CEP inválido (deve ter 8 dígitos)");
    case TFaltaCadastro::Municipio:
        return QStringLiteral("• Município obrigatório");
    case TFaltaCadastro::UF:
        return QStringLiteral("• UF obrigatória");
    case TFaltaCadastro::CodigoMunicipio:
        return QStringLiteral("• Código IBGE do município obrigatório");
    }
    return {};
}

bool TFechamentoVenda::CadastroClienteCompletoNFe(QString& faltas) const
{
    // Collects all the gaps instead of stopping at the first, one per line, so the operator can
    // fix them in one go. An empty `faltas` is what makes the result true.
    faltas.clear();
    const auto c = CadastroCliente();
    if (!c) {
        faltas = QStringLiteral("Cliente não encontrado no cadastro.");
        return false;
    }
    QStringList linhas;
    auto falta = [&](bool condicao, TFaltaCadastro f) {
        if (condicao) linhas << TextoCadastroIncompleto(f);
    };
    // An empty IE counts as missing only while ISENTO reads 0.
    falta(c->ie.isEmpty() && c->isento == QLatin1String("0"), TFaltaCadastro::IE);
    falta(c->endereco.isEmpty(), TFaltaCadastro::Endereco);
    falta(c->numero.isEmpty(), TFaltaCadastro::Numero);
    falta(c->bairro.isEmpty(), TFaltaCadastro::Bairro);
    // The CEP is judged by its length without separators: 12345-678 has 8 characters left and
    // passes.
    falta(semPontuacao(c->cep).size() != 8, TFaltaCadastro::CEP);
    falta(c->municipio.isEmpty(), TFaltaCadastro::Municipio);
    falta(c->uf.size() != 2, TFaltaCadastro::UF);
    falta(c->codmun == 0, TFaltaCadastro::CodigoMunicipio);
    faltas = linhas.join(QLatin1Char('\n'));
    return faltas.isEmpty();
}

QString TFechamentoVenda::CompletarCadastroCliente(const std::function<bool(TCadastroClienteNFe&)>& editar)
{
    // An empty result means there is nothing to report, which covers a sale without customer, a
    // cancelled form, a form without changes and a successful save. A text is an error to show;
    // exceptions are turned into one, so the caller needs no try block.
    if (Campo(QStringLiteral("ID_CLIENTE")).toInt() <= 0) return {};
    try {
        const auto antes = CadastroCliente();
        if (!antes) return QStringLiteral("Cliente não encontrado no cadastro.");
        // The form edits a copy, and the comparison with `antes` decides which columns are
        // written. Cancelling therefore leaves nothing to undo.
        TCadastroClienteNFe depois = *antes;
        if (!editar || !editar(depois)) return {};
        // Only the columns the form changed are written, each cut to its column.
        QStringList colunas;
        QVariantList valores;
        auto muda = [&](const char* coluna, const QString& a, QString b, int tamanho) {
            // The value is trimmed and cut before it is compared, so blanks added in the form do
            // not count as a change.
            b = b.trimmed().left(tamanho);
            if (b == a) return;
            colunas << QString::fromLatin1(coluna) + QStringLiteral(" = ?");
            // A field that was emptied is stored as NULL, not as an empty text.
            valores << (b.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(b));
        };
        // RAZAO and CNPJ have no entry in this list, so a change made to them in the form is not
        // written.
        muda("IE", antes->ie, depois.ie, 20);
        muda("ISENTO", antes->isento, depois.isento, 1);
        muda("ENDERECO", antes->endereco, depois.endereco, 50);
        muda("NUMERO", antes->numero, depois.numero, 10);
        muda("BAIRRO", antes->bairro, depois.bairro, 35);
        // The CEP is kept without separators, so a record that holds 12345-678 is rewritten as
        // 12345678 even if the form left it alone.
        muda("CEP", antes->cep, semPontuacao(depois.cep), 8);
        muda("MUNICIPIO", antes->municipio, depois.municipio, 35);
        muda("UF", antes->uf, depois.uf.toUpper(), 2);
        muda("EMAIL1", antes->email, depois.email, 60);
        if (depois.codmun != antes->codmun) {
            colunas << QStringLiteral("CODMUN = ?");
            valores << (depois.codmun > 0 ? QVariant(depois.codmun) : QVariant(QMetaType(QMetaType::Int)));
        }
        if (colunas.isEmpty()) return {};
        // The key goes last, because its placeholder stands after those of the SET list.
        valores << antes->codigo;
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados,
                QStringLiteral("UPDATE PESSOA SET %1 WHERE CODIGO = ?").arg(colunas.join(QStringLiteral(", "))),
                valores);
        t.Confirma();
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("Erro ao abrir o cadastro do cliente: ") + QString::fromUtf8(e.what());
    }
}

QString TFechamentoVenda::VendaJaTemDocumentoNFe() const
{
    QSqlQuery q =
        Executa(m_dados, QStringLiteral("SELECT FLAG_NFCE, FLAG_NFE FROM VENDAS_MASTER WHERE CODIGO = ?"), {m_venda});
    if (!q.next()) return {};
    // The receipt is looked at first, so its message is the one given if both flags are S. An
    // empty text means that neither flag is set.
    if (q.value(0).toString().trimmed() == QLatin1String("S"))
        return QStringLiteral("Esta venda já possui NFCe emitida.\nNão é possível emitir NFe para a mesma venda.");
    if (q.value(1).toString().trimmed() == QLatin1String("S"))
        return QStringLiteral("Esta venda já possui NFe emitida.");
    return {};
}

TFechamentoVenda::TResultadoNFe TFechamentoVenda::cxNFeClick(const std::function<bool(int codigo)>& abrir)
{
    // Creates or reuses the sale's NF-e, lets `abrir` show it, and closes the sale only if the
    // document then has a situation that counts as issued. On a terminal that is not a cash desk
    // it returns at once.
    TResultadoNFe r;
    if (!m_dados.TerminalCaixa) return r;
    // Once the work has started, each way out sends -1, which tells the listener that the progress
    // is over; a new return path needs it as well.
    auto progresso = [this](int p) {
        if (Progresso) Progresso(p);
    };
    TNFeVenda nfe(m_dados, m_venda);
    try {
        progresso(0);
        progresso(25);
        // A code found here skips both the creation and the window and goes straight to linking,
        // so a run interrupted after the issue can be completed without a second document. Failing
        // that, an open NF-e is updated rather than a new one created.
        int codigo = nfe.NFeEmitida();
        if (codigo == 0) {
            codigo = nfe.NFeAberta();
            if (codigo > 0)
                nfe.AtualizarNFeMaster(codigo);
            else
                codigo = nfe.CriarNFeMaster();
            progresso(40);
            nfe.CriarNFeDetalhe(codigo);
            progresso(50);
            // Without a callback, or when it returns false, the NF-e stays created and the sale
            // stays open, with a message saying so.
            if (!abrir || !abrir(codigo)) {
                progresso(-1);
                r.mensagem = TextoNFeCriada();
                return r;
            }
            progresso(90);
            const QString situacao = nfe.Situacao(codigo);
            if (situacao != QLatin1String("2") && situacao != QLatin1String("7")) {
                // Left without transmitting: its number goes back while it is the last of its
                // series; otherwise the next F7 reopens this very row.
                if (situacao.isEmpty() || situacao == QLatin1String("1")) nfe.DevolverNumero(codigo);
                progresso(-1);
                return r;
            }
        }
        {
            // The link and the closing share one transaction, so the sale is not finished without
            // its link and the link is not left on an open sale.
            TransacaoDados t(m_dados.Conexao());
            nfe.VincularNFeVenda(codigo);
            GravarFechamentoVenda(QStringLiteral("S"));
            t.Confirma();
        }
        // Comes after the commit: if the database refused the closing, the TEF payments would
        // otherwise be confirmed for a sale still open.
        ConfirmarTEFSeFinalizada();
        r.emitida = vFinalizou;
    } catch (const std::exception& e) {
        r.mensagem = QStringLiteral("Erro ao preparar NFe: ") + QString::fromUtf8(e.what());
    }
    progresso(-1);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Bill split and observations

bool TFechamentoVenda::MostraRateio() const
{
    return Emp("MOSTRA_RATEIO") == QLatin1String("S");
}

Currency TFechamentoVenda::ValorPorPessoa(Currency total, int pessoas)
{
    // The limits of 1 and 20 also rule out a division by zero. 100.00 for 3 people gives 33.33
    // each, so the shares need not add up to the total.
    pessoas = std::clamp(pessoas, 1, 20);
    return (total / Currency::fromInt(pessoas)).roundCents();
}

Currency TFechamentoVenda::ValorPorPessoa(int pessoas) const
{
    return ValorPorPessoa(dinheiro(Campo(QStringLiteral("TOTAL"))), pessoas);
}

QString TFechamentoVenda::Observacoes() const
{
    return Campo(QStringLiteral("OBSERVACOES")).toString();
}

void TFechamentoVenda::GravarObservacoes(const QString& texto)
{
    TransacaoDados t(m_dados.Conexao());
    // An empty text is stored as NULL, which clears the observations.
    Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET OBSERVACOES = ? WHERE CODIGO = ?"),
            {texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(texto), m_venda});
    t.Confirma();
}

// ---------------------------------------------------------------------------------------------
// Conclusion

struct TFechamentoVenda::Resposta
{
    // One answer for each payment line with a positive value. It carries what the operator chose
    // to GravarConclusao, which may run more than once, so the questions are asked a single time.
    TLinhaPagamento linha;
    std::vector<TParcelaProposta> parcelas; // receivable lines
    TPedidoParcelas pedido;                 // what the instalments dialog was asked
    TRespostaParcelas documentos;           // its boleto and booklet
    int conta = 0;                          // deposit lines
    QString opcao;                          // receivable letter
    bool caixa = false;                     // card line to the cash book
};

// Refusals come first, then the questions, then the single write, then the charges, and last the
// receipt, order or finish step. A stop before the write leaves no entries behind. A stop after it
// leaves them in place on a sale still open; the next conclusion reverses them at its start, and
// so does Sair. `ok` turns true only on the paths that reach their end.
TResultadoConclusao TFechamentoVenda::btnConcluirClick()
{
    TResultadoConclusao r;
    auto parar = [&](TParadaConclusao p) {
        r.mensagem = TextoParada(p);
        return r;
    };
    // The questions below are asked of the sale as read here, once.
    TVenda lida;
    try {
        lida = TRepositorioVenda::Padrao().Ler(m_dados, m_venda);
    } catch (const EVendaNaoEncontrada&) {
        throw EFechaVenda(QStringLiteral("Venda não encontrada!"));
    }
    const TCabecalhoVenda& cab = lida.Cabecalho;
    Currency totalCartao;
    for (const TPagamentoVenda& p : lida.Pagamentos) {
        const QString tipo = p.Tipo.trimmed();
        if (tipo == QLatin1String("C") || tipo == QLatin1String("E") || tipo == QLatin1String("I"))
            totalCartao += p.Valor;
    }
    m_dados.AbreTerminal();
    vImprime = Flag("IMPRIME") == QLatin1String("S");

    QString cliente, vendedor;
    {
        // A code of zero is bound as NULL, so its subselect finds nothing and the name comes back
        // empty, which the checks below read as no customer or no seller. RDB$DATABASE is
        // Firebird's one-row table and lets both names come from one query.
        auto chave = [](int c) { return c > 0 ? QVariant(c) : QVariant(QMetaType(QMetaType::Int)); };
        QSqlQuery q = Executa(m_dados,
                              QStringLiteral("SELECT (SELECT RAZAO FROM PESSOA WHERE CODIGO = ?), "
                                             "(SELECT NOME FROM VENDEDORES WHERE CODIGO = ?) FROM RDB$DATABASE"),
                              {chave(cab.Cliente), chave(cab.Vendedor)});
        if (q.next()) {
            cliente = q.value(0).toString().trimmed();
            vendedor = q.value(1).toString().trimmed();
        }
    }
    const Currency percDesc = cab.Percentual;
    const Currency percAcr = cab.PercentualAcrescimo;
    const int idCliente = cab.Cliente;
    const int idVendedor = cab.Vendedor;
    // Worked out from the header's parts instead of the stored TOTAL, with the same formula
    // GravarConclusao writes, so the payment checks use the amount that will be saved.
    const Currency total = (cab.Subtotal - cab.Desconto + cab.Acrescimo).roundCents();
    // An early answer for the operator. The check that decides is repeated in GravarConclusao once
    // the row is locked, as another terminal may finish the sale in between.
    if (cab.Finalizada()) return parar(TParadaConclusao::VendaJaFinalizada);
    // A line past the sale screen's caps (written by an older program or an import) is not closed.
    for (const TItemVenda& i : lida.Itens) {
        if (const QString acima = LimitesItem::Excede(i.Qtd, i.Preco, i.ValorItem); !acima.isEmpty()) {
            r.mensagem = QStringLiteral("Item %1: %2").arg(i.Item).arg(acima);
            return r;
        }
    }

    if (cliente.isEmpty()) return parar(TParadaConclusao::SemCliente);
    if (vendedor.isEmpty()) return parar(TParadaConclusao::SemVendedor);
    // A maximum of zero means that there is no limit. With a maximum of 10, a discount of 12.50
    // percent needs a supervisor; a refusal returns without a message, as the warning has just
    // been shown. The surcharge below follows the same rule.
    const Currency maxDesc = EmpValor("DESCONTO_MAXIMO");
    if (percDesc > maxDesc && maxDesc > kZero) {
        TDialogo::Avisar(QStringLiteral("Atenção"), TextoParada(TParadaConclusao::DescontoAcimaMaximo));
        if (!m_servicos.autorizarSupervisor().autorizado) return r;
    }
    const Currency maxAcr = EmpValor("ACRESCIMO_MAXIMO");
    if (percAcr > maxAcr && maxAcr > kZero) {
        TDialogo::Avisar(QStringLiteral("Atenção"), TextoParada(TParadaConclusao::AcrescimoAcimaMaximo));
        if (!m_servicos.autorizarSupervisor().autorizado) return r;
    }
    m_dados.vChamaImpressao = true;
    if (!m_dados.AbreTerminal()) return parar(TParadaConclusao::TerminalNaoCadastrado);

    // A terminal that is not a cash desk ends here with a fixed set of buttons: payments are
    // neither checked nor written, and the sale stays open for the cash desk.
    if (!m_dados.TerminalCaixa) {
        r.botoes = {false, true, true, false};
        r.ok = true;
        return r;
    }

    // Sums of the lines, the sale's cash and change.
    const auto linhas = LinhasDe(lida);
    Currency somaDinheiro, somaOutras;
    for (const auto& l : linhas) (l.tipo == QLatin1String("D") ? somaDinheiro : somaOutras) += l.valor;
    const Currency somaLinhas = somaDinheiro + somaOutras;
    // Change is counted only when there is cash. For a total of 70.00, a card of 30.00 and cash of
    // 50.00 give 80.00 and a change of 10.00. A negative result is possible for a moment, but the
    // next test stops that case.
    const Currency troco = somaDinheiro != kZero ? somaLinhas - total : kZero;
    if (total > somaLinhas) {
        r.focarGrade = true;
        return parar(TParadaConclusao::PagamentoMenor);
    }
    // The other kinds may not exceed the total by themselves: 80.00 on a card for a total of 70.00
    // stops here, even with cash added. Past this point the change cannot be more than the cash
    // received.
    if (somaOutras > total) return parar(TParadaConclusao::TrocoOutrasEspecies);
    // A card method charged through TEF on a terminal whose TEF is off would close the sale
    // without a transaction: refused before anything is written.
    const QString usaTef = (Flag("USA_TEF") == QLatin1String("S") || Emp("SUPER_TEF_ATIVO") == QLatin1String("1"))
                               ? QStringLiteral("S")
                               : QStringLiteral("N");
    // A line already charged is let through, since its transaction exists. One line that still
    // needs TEF is enough to stop, and its name goes into the message.
    if (usaTef != QLatin1String("S")) {
        const QVariant forma = venda::Valor(
            m_dados,
            QStringLiteral(
                "SELECT FIRST 1 FP.DESCRICAO FROM VENDAS_FPG F JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
                "WHERE F.VENDAS_MASTER = ? AND F.VALOR > 0 AND F.TIPO IN ('C', 'E', 'I', 'R', 'O', 'P', 'A') "
                "AND COALESCE(F.FEZ_TEF, 'N') = 'N' "
                "AND (COALESCE(FP.USA_TEF, 'N') = 'S' OR COALESCE(FP.USA_SUPERTEF, 'N') = 'S') "
                "ORDER BY F.ID_FORMA, F.CODIGO"),
            {m_venda});
        if (forma.isValid()) {
            r.focarGrade = true;
            r.mensagem = TextoTefDesligado(forma.toString().trimmed());
            return r;
        }
    }
    try {
        // The exception becomes part of the result, so the window can show the text and move to
        // the document field.
        ValidarCPFNota(cab.CpfNota);
    } catch (const EFechaVenda& e) {
        r.mensagem = e.Texto();
        r.focarDocumento = true;
        return r;
    }
    // An installed verificarCredito replaces the built-in check and is not added to it. A refusal
    // ends the conclusion without a message here.
    if (!(m_servicos.verificarCredito ? m_servicos.verificarCredito(m_venda) : VerificarCredito())) return r;

    // The answers of the instalments and deposit questions, before anything is written.
    const bool cartaoNoCaixa = Emp("LANCAR_CARTAO_CR") == QLatin1String("S");
    std::vector<Resposta> respostas;
    for (const auto& l : linhas) {
        // Methods the customer did not use have a line of zero and need neither a question nor an
        // entry.
        if (l.valor <= kZero) continue;
        Resposta resp;
        resp.linha = l;
        // R needs instalments and D a deposit account. The other kinds need no answer, but they
        // are put in the list as well, because GravarConclusao takes its lines from there.
        if (l.geracr == QLatin1String("R")) {
            // Types B and T are asked for under option F. A type outside this table gets no
            // instalments, and ConferirLancamentos then refuses the line if no receivable exists
            // for it.
            static const QHash<QString, QString> opcoes{{"Q", "Q"}, {"F", "F"}, {"C", "C"},
                                                        {"E", "E"}, {"B", "F"}, {"T", "F"}};
            if (opcoes.contains(l.tipo)) {
                // With LANCAR_CARTAO_CR set, card lines go to the cash book instead of becoming
                // receivables, so there is nothing to ask.
                if ((l.tipo == QLatin1String("C") || l.tipo == QLatin1String("E")) && cartaoNoCaixa) {
                    resp.caixa = true;
                } else {
                    TPedidoParcelas p;
                    p.venda = m_venda;
                    p.forma = l.forma;
                    p.cliente = idCliente;
                    p.vendedor = idVendedor;
                    p.opcao = opcoes.value(l.tipo);
                    p.valor = l.valor;
                    QSqlQuery f = Executa(
                        m_dados,
                        QStringLiteral("SELECT PARCELAS, INTERVALO, FK_PESSOA FROM FORMA_PAGAMENTO WHERE CODIGO = ?"),
                        {l.forma});
                    if (f.next()) {
                        p.parcelas = std::max(0, f.value(0).toInt());
                        p.intervalo = std::max(0, f.value(1).toInt());
                        // For the card options the debt is that of the person registered on the
                        // payment method, when there is one; for the other options it is that of
                        // the sale's customer.
                        if ((p.opcao == QLatin1String("C") || p.opcao == QLatin1String("E")) && !f.value(2).isNull() &&
                            f.value(2).toInt() > 0)
                            p.cliente = f.value(2).toInt();
                    }
                    f.finish();
                    // At least one part is asked for, so a method with 0 instalments is still
                    // proposed as a single one for the whole value.
                    p.proposta = TParcelasCredito::Dividir(l.valor, std::max(1, p.parcelas), p.intervalo, Hoje());
                    m_dados.vChamaImpressao = false;
                    auto resposta = m_servicos.parcelas(p);
                    // No answer means that the operator gave up. Nothing has been written yet, so
                    // returning is enough.
                    if (!resposta) {
                        m_dados.vChamaImpressao = false;
                        return r;
                    }
                    m_dados.vChamaImpressao = true;
                    resp.pedido = p;
                    resp.parcelas = resposta->parcelas;
                    resp.documentos = *resposta;
                    resp.opcao = p.opcao;
                    resp.linha.forma = l.forma;
                    resp.conta = p.cliente; // debtor of the instalments
                }
            }
        } else if (l.geracr == QLatin1String("D")) {
            // The account is asked for now and used in GravarConclusao, so no dialog is open while
            // the sale's row is locked.
            auto conta = m_servicos.contaDeposito(m_venda, l.forma, l.valor);
            if (!conta) {
                m_dados.vChamaImpressao = false;
                return r;
            }
            resp.conta = *conta;
        }
        respostas.push_back(resp);
    }

    // One transaction; a key taken by another terminal meanwhile, or the customer's credit held
    // by another terminal's conclusion, makes it run again (the balance read anew).
    for (int tentativa = 1;; ++tentativa) {
        // Three runs at most. A run that fails does not reach its commit, and each run starts by
        // reversing the sale's earlier entries, so trying again does not double them. The
        // operator's answers are reused.
        try {
            GravarConclusao(respostas, somaDinheiro, troco);
            break;
        } catch (const ErroBanco& e) {
            // A third duplicate key goes on to the throw at the end. A lock conflict is not tried
            // again: another terminal holds this very sale, and the operator is told so.
            if (e.tipo() == TipoErroBanco::ChaveDuplicada && tentativa < 3) continue;
            if (e.tipo() == TipoErroBanco::Bloqueio) return parar(TParadaConclusao::VendaEmOutroTerminal);
            throw;
        } catch (const ECreditoEmUso& e) {
            if (tentativa < 3) continue;
            r.mensagem = e.Message();
            return r;
        } catch (const EFechaVenda& e) {
            r.mensagem = e.Texto();
            return r;
        }
    }
    // Stays outside the loop above and after the commit, so a repeated run does not print twice
    // and the papers refer to instalments that exist.
    DocumentosParcelas(respostas);

    // Finishing page.
    const bool f3 = Flag("EXIBE_F3") == QLatin1String("S");
    // EXIBE_F3 shows the receipt button by itself; without it EXIBE_F4 decides.
    r.botoes.nfce = f3 ? true : Flag("EXIBE_F4") == QLatin1String("S");
    r.botoes.pedido = Flag("EXIBE_F5") == QLatin1String("S");
    r.botoes.finalizar = Flag("EXIBE_F6") == QLatin1String("S");
    r.botoes.nfe = Flag("EXIBE_F7") == QLatin1String("S");

    // Electronic payments: TEF, then PIX for PIX lines not charged through TEF, and the receipt
    // only after every charge succeeded.
    const bool temTef =
        usaTef == QLatin1String("S") &&
        venda::Valor(m_dados,
                     QStringLiteral(
                         "SELECT FIRST 1 1 FROM VENDAS_FPG F JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
                         "WHERE F.VENDAS_MASTER = ? AND F.VALOR > 0 AND F.TIPO IN ('C', 'E', 'I', 'R', 'O', 'P', 'A') "
                         "AND (COALESCE(FP.USA_TEF, 'N') = 'S' OR COALESCE(FP.USA_SUPERTEF, 'N') = 'S')"),
                     {m_venda})
            .isValid();
    const bool cartaoAuto = Emp("TRANSMITIR_CARTAO_AUTO") == QLatin1String("S");
    try {
        if (temTef) {
            QString erro;
            // The financial entries are already committed, so a refused charge leaves the sale
            // open with them in place, and the next conclusion begins by reversing them.
            if (!m_servicos.processarTEF(m_venda, erro)) {
                r.mensagem = erro;
                return r;
            }
        }
        // A PIX line charged through TEF is left out, or the customer would pay twice. IS DISTINCT
        // FROM makes a null FEZ_TEF count as not charged.
        const Currency pix = dinheiro(
            venda::Valor(m_dados,
                         QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM VENDAS_FPG WHERE VENDAS_MASTER = ? "
                                        "AND TIPO = 'I' AND VALOR > 0 AND FEZ_TEF IS DISTINCT FROM 'S'"),
                         {m_venda}));
        // Keeps a second conclusion on the same object from asking for the PIX again. The flag is
        // set only after the call returns, and a refusal throws, so a PIX that was not received is
        // asked for next time.
        if (pix > kZero && !bPixJaFeito) {
            if (EmpValor("API_PIX_BANCO") == Currency::fromInt(5))
                m_servicos.receberPixEstatico(m_venda, pix);
            else
                m_servicos.receberPixDinamico(m_venda, pix);
            bPixJaFeito = true;
        }
    } catch (const EFechaVenda& e) {
        r.mensagem = e.Texto();
        return r;
    }

    // Automatic action.
    ExcluirLinhasZeradas();
    const QString flag = Flag("FLAG");
    if (temTef) {
        // A sale with an electronic line makes exactly one receipt request, whatever the
        // terminal's default operation: its card payments are confirmed only once the receipt
        // finished the sale, and undone when it did not.
        ++r.pedidosEmissao;
        if (!EmitirComPagamentoEletronico(r.mensagem)) return r;
        r.finalizou = true;
        r.ok = true;
        return r;
    }
    const bool emitir = (totalCartao > kZero && cartaoAuto) || flag == QLatin1String("N");
    const bool posAuto = Flag("USA_TEF") == QLatin1String("S") && Flag("USA_POS") == QLatin1String("S") && cartaoAuto;
    if (emitir) {
        ++r.pedidosEmissao;
        // The result of the call is not taken as proof; the sale counts as finished only if its
        // row now reads F.
        if (m_servicos.transmitir(m_venda))
            vFinalizou = Campo(QStringLiteral("SITUACAO")).toString().trimmed() == QLatin1String("F");
    }
    // Reached with an open sale if no receipt was asked for or if it did not finish the sale. FLAG
    // P or the order screen takes the order, and FLAG F finishes without a document. With another
    // value, or with posAuto, the sale stays open and the operator chooses a button.
    if (!vFinalizou && !posAuto) {
        if (flag == QLatin1String("P") || vTelaPEDIDO == QLatin1String("S")) cxPedidoClick();
        // Tested again because the order step above may already have finished the sale.
        if (!vFinalizou && flag == QLatin1String("F")) cxFinalizarClick();
    }
    r.finalizou = vFinalizou;
    r.ok = true;
    return r;
}

// Writes what the conclusion owes to the database as one unit: the lock, the reversal of earlier
// entries, the store credit, the totals and change, and then one set of entries for each answer.
// The lock comes first so that a single terminal gets through, and the check of the entries comes
// last, so an incomplete set is not committed. It does not mark the sale as finished; that is left
// to GravarFechamentoVenda.
void TFechamentoVenda::GravarConclusao(const std::vector<Resposta>& respostas, Currency somaDinheiro, Currency troco)
{
    TransacaoDados t(m_dados.Conexao());
    // An optional hook that runs in the open transaction, before the row is held.
    if (AntesDoBloqueio) AntesDoBloqueio();
    // WITH LOCK makes Firebird hold the row until the transaction ends, so a second terminal
    // concluding the same sale meets a conflict here instead of writing a second set of entries.
    QSqlQuery l =
        Executa(m_dados, QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ? WITH LOCK"), {m_venda});
    if (!l.next()) {
        // A row held by another transaction is reported when the row is fetched.
        if (l.lastError().isValid()) throw ErroBanco(l.lastError(), QStringLiteral("bloqueio da venda"));
        throw EFechaVenda(QStringLiteral("Venda não encontrada!"));
    }
    if (l.value(0).toString().trimmed() == QLatin1String("F"))
        throw EFechaVenda(TextoParada(TParadaConclusao::VendaJaFinalizada));
    l.finish();

    // A sale concluded once and left open still has its entries. Without this step a second
    // conclusion would add to them.
    m_dados.EstornaFinanceiro(m_venda);
    // Store credit spent under the customer's lock, its balance read again inside this unit.
    TCreditoCliente(m_dados, m_venda).ConsumirCreditoCliente();
    // Covers amounts that stand only on the header, such as the surcharge of a price table, which
    // DBLookupComboBox4Exit does not spread. Shares already on the items are kept. The surcharge
    // goes first, as the discount pass builds the items' TOTAL from it.
    if (TotalAcrescimoItens() == kZero) RatearItens(false);
    if (TotalDescontoItens() == kZero) RatearItens(true);

    const QDateTime agoraT = agora();
    const QString doc = QString::number(m_venda);
    const int empresa = m_dados.idEmpresa;
    // The lines with GERACR T are summed in TOTAL_TROCA, from which the closing takes the TROCA of
    // the cash movement.
    Currency totalTroca;
    for (const auto& r : respostas)
        if (r.linha.geracr == QLatin1String("T")) totalTroca += r.linha.valor;
    Executa(
        m_dados,
        QStringLiteral(
            "UPDATE VENDAS_MASTER SET DINHEIRO = ?, TROCO = ?, TOTAL = COALESCE(SUBTOTAL, 0) - COALESCE(DESCONTO, 0) "
            "+ COALESCE(ACRESCIMO, 0), TOTAL_TROCA = ? WHERE CODIGO = ?"),
        {somaDinheiro.toVariant(), troco.toVariant(), totalTroca.toVariant(), m_venda});
    // The change left by an earlier conclusion is cleared from the lines before the new one is
    // written.
    Executa(m_dados, QStringLiteral("UPDATE VENDAS_FPG SET TROCO = 0 WHERE VENDAS_MASTER = ?"), {m_venda});
    if (troco > kZero) {
        // The whole change goes to the first cash line with a value. Cash of 50.00 with a change
        // of 10.00 later gives that line a TOTAL of 40.00 in GravarFechamentoVenda.
        const QVariant linha =
            venda::Valor(m_dados,
                         QStringLiteral("SELECT FIRST 1 CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND TIPO = 'D' "
                                        "AND VALOR > 0 ORDER BY ID_FORMA, CODIGO"),
                         {m_venda});
        if (linha.isValid())
            Executa(m_dados, QStringLiteral("UPDATE VENDAS_FPG SET TROCO = ? WHERE CODIGO = ?"),
                    {troco.toVariant(), linha});
    }

    // Shared by card, card fee and deposit entries. In each of the calls below one of `entrada`
    // and `saida` is zero. The history is cut to 50 characters, and FKVENDA and FPG tie the row to
    // the sale and the payment method, which is how ConferirLancamentos finds the deposits.
    auto caixa = [&](const QDate& emissao, const char* tipo, const QString& historico, Currency entrada, Currency saida,
                     const QVariant& plano, const QVariant& conta, const QVariant& cartao, int forma,
                     const QVariant& ecartao) {
        const int codigo = ChaveNova(m_dados, QStringLiteral("CAIXA"));
        Executa(
            m_dados,
            QStringLiteral(
                "INSERT INTO CAIXA (CODIGO, EMISSAO, EMPRESA, DOC, TIPO_MOVIMENTO, HISTORICO, ENTRADA, SAIDA, HORA_EMISSAO, "
                "ID_USUARIO, FKPLANO, FKCONTA, FK_CARTAO, FPG, ECARTAO, FKVENDA, TRANSFERENCIA, DT_CADASTRO) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
            {codigo, emissao, empresa, doc, QString::fromLatin1(tipo), corta(historico, 50), entrada.toVariant(),
             saida.toVariant(), agoraT.time(), m_dados.idUsuario, plano, conta, cartao, forma, ecartao, m_venda,
             agoraT.date()});
    };

    for (const auto& r : respostas) {
        const auto& l = r.linha;
        if (l.geracr == QLatin1String("R") && r.caixa) {
            QSqlQuery f = Executa(
                m_dados,
                QStringLiteral("SELECT PARCELAS, INTERVALO, DIAS, TAXA, FKCONTADESTINO, DESCRICAO FROM FORMA_PAGAMENTO "
                               "WHERE CODIGO = ?"),
                {l.forma});
            f.next();
            // Only types C and E get `caixa`, so what is not credit here is debit. The flag
            // decides the account, the text, the dates and the movement letters.
            const bool credito = l.tipo == QLatin1String("C");
            // At least one part, which also keeps the divisions below from dividing by zero.
            const int n = std::max(1, f.value(0).toInt());
            const int intervalo = std::max(0, f.value(1).toInt());
            const int dias = f.value(2).toInt();
            const Currency taxa = dinheiro(f.value(3));
            const int destino = f.value(4).toInt();
            const QString descricao = f.value(5).toString().trimmed();
            f.finish();
            // 100.00 in 3 parts at a rate of 2.50 gives a fee of 2.50, or 0.83 a part, and parts
            // of 33.33. The rows written are 33.33, 33.33 and 33.34, with fees of 0.83, 0.83 and
            // 0.84.
            const Currency tarifa = l.valor * taxa / Currency::fromInt(100);
            const Currency tarifaParcela = (tarifa / Currency::fromInt(n)).roundCents();
            const Currency valorParcela = (l.valor / Currency::fromInt(n)).roundCents();
            // Credit without a destination account falls back to the company's ID_CAIXA_GERAL;
            // debit uses the method's destination as it stands.
            const QVariant conta =
                credito ? QVariant(destino >= 1 ? destino : m_dados.Empresa(QStringLiteral("ID_CAIXA_GERAL")).toInt())
                        : QVariant(destino);
            const QString hist = credito ? nVenda(m_venda) + QStringLiteral(" - ") + descricao
                                         : nVenda(m_venda) + QStringLiteral(" - CARTÃO DE DÉBITO");
            Currency somaValor, somaTarifa;
            for (int i = 1; i <= n; ++i) {
                // Credit parts are one interval apart, the first one interval from today: with 30
                // they fall after 30, 60 and 90 days. Debit parts share one date, `dias` days
                // ahead.
                const QDate emissao = credito ? Hoje().addDays(qint64(intervalo) * i) : Hoje().addDays(dias);
                // The last part takes what is left, so the parts add up to the line's value
                // despite rounding.
                const Currency v = i == n ? l.valor - somaValor : valorParcela;
                somaValor += v;
                caixa(emissao, credito ? "CC" : "CD", hist, v, kZero, m_dados.Empresa(QStringLiteral("ID_PLANO_VENDA")),
                      conta, credito ? QVariant(l.forma) : QVariant(), l.forma,
                      QString::fromLatin1(credito ? "C" : "D"));
                // The fee is a separate outgoing row on the same date and account, so the sale's
                // income is recorded in full. Its last part also absorbs the rounding.
                if (tarifaParcela > kZero) {
                    const Currency tv = i == n ? tarifa.roundCents() - somaTarifa : tarifaParcela;
                    somaTarifa += tv;
                    caixa(emissao, credito ? "TC" : "TD", nVenda(m_venda) + QStringLiteral(" - TAXA CARTÃO"), kZero, tv,
                          m_dados.Empresa(QStringLiteral("ID_PLANO_TAXA_CARTAO")), conta, QVariant(), l.forma,
                          QString::fromLatin1(credito ? "C" : "D"));
                }
            }
        } else if (l.geracr == QLatin1String("R") && !r.parcelas.empty()) {
            TParcelasCredito::Gravar(m_dados, r.pedido, r.parcelas, Hoje());
        } else if (l.geracr == QLatin1String("D")) {
            // ConferirLancamentos adds up these DP rows by payment method and expects the line's
            // full value.
            caixa(Hoje(), "DP", nVenda(m_venda) + QStringLiteral(" DINHEIRO"), l.valor, kZero,
                  m_dados.Empresa(QStringLiteral("ID_PLANO_VENDA")), r.conta, QVariant(), l.forma, QVariant());
        } else if (l.geracr == QLatin1String("C")) {
            // A sale on the customer's account is recorded as SAIDA. The customer is read from the
            // sale's row, so the sale's code is bound twice, once for FKVENDA and once for the
            // subselect.
            const int codigo = ChaveNova(m_dados, QStringLiteral("PESSOA_CONTA"));
            Executa(
                m_dados,
                QStringLiteral(
                    "INSERT INTO PESSOA_CONTA (CODIGO, DATA_EMISSAO, DATA_VENCIMENTO, DOCUMENTO, HISTORICO, ENTRADA, SAIDA, "
                    "FKVENDA, FKPESSOA, FKEMPRESA, BLOQUEADO) VALUES (?, ?, ?, ?, ?, 0, ?, ?, "
                    "(SELECT ID_CLIENTE FROM VENDAS_MASTER WHERE CODIGO = ?), ?, 'S')"),
                {codigo, Hoje(), Hoje(), doc.left(10), QStringLiteral("REF.A VENDA Nº") + doc, l.valor.toVariant(),
                 m_venda, m_venda, empresa});
        }
    }
    // Placed before the commit, so a line without its entry throws and the whole unit is given up.
    ConferirLancamentos();
    if (AntesDoCommit) AntesDoCommit();
    t.Confirma();
}

void TFechamentoVenda::ConferirLancamentos()
{
    // Compares the payment lines in the database with the entries in the database, not with the
    // answers in memory. This also catches a line whose value was changed after btnConcluirClick
    // read the sale.
    const bool cartaoNoCaixa = Emp("LANCAR_CARTAO_CR") == QLatin1String("S");
    for (const auto& l : Linhas()) {
        if (l.valor <= kZero) continue;
        if (l.geracr == QLatin1String("R")) {
            const bool tem =
                venda::Valor(m_dados,
                             QStringLiteral("SELECT FIRST 1 1 FROM CRECEBER WHERE FK_VENDA = ? AND FPG_VENDA = ?"),
                             {m_venda, l.forma})
                    .isValid();
            // Card lines sent to the cash book have no CRECEBER row and are let through.
            if (!tem && !((l.tipo == QLatin1String("C") || l.tipo == QLatin1String("E")) && cartaoNoCaixa))
                throw EFechaVenda(QStringLiteral("Não foi gerado ") + l.descricao +
                                  QStringLiteral(" [CONTAS RECEBER]"));
        } else if (l.geracr == QLatin1String("C")) {
            if (!venda::Valor(m_dados, QStringLiteral("SELECT FIRST 1 1 FROM PESSOA_CONTA WHERE FKVENDA = ?"),
                              {m_venda})
                     .isValid())
                throw EFechaVenda(QStringLiteral("Não foi gerado ") + l.descricao + QStringLiteral(" [FICHA CLIENTE]"));
        } else if (l.geracr == QLatin1String("D")) {
            const Currency dep =
                dinheiro(venda::Valor(m_dados,
                                      QStringLiteral("SELECT COALESCE(SUM(ENTRADA), 0) FROM CAIXA WHERE FKVENDA = ? "
                                                     "AND TIPO_MOVIMENTO = 'DP' AND FPG = ?"),
                                      {m_venda, l.forma}));
            // The sum must be equal, not merely present, so a doubled or partial deposit is
            // refused as well as a missing one.
            if (dep != l.valor)
                throw EFechaVenda(QStringLiteral("Não foi gerado ") + l.descricao + QStringLiteral(" [DEPÓSITO]"));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Finish

bool TFechamentoVenda::EmitirComPagamentoEletronico(QString& falha)
{
    // Asks for the receipt and then lets SITUACAO decide. If the sale reads F, the TEF payments
    // are confirmed and true is returned, even when the call threw after finishing the sale.
    // Otherwise `falha` receives the reason and the payments that can be undone are undone.
    QString erro;
    try {
        m_servicos.transmitir(m_venda);
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
        if (erro.isEmpty()) erro = QStringLiteral("Falha na emissão do documento fiscal.");
    } catch (...) {
        erro = QStringLiteral("Falha na emissão do documento fiscal.");
    }
    if (ConfirmarTEFSeFinalizada()) return true;
    // The sale stays open: its approved card payments must not outlive a receipt that failed.
    falha = erro.isEmpty() ? QStringLiteral("A emissão do documento fiscal não foi concluída.") : erro;
    QString erroDesfazer;
    // Lines paid through TEF (a cloud terminal's payment is final and has nothing to undo).
    const bool temTefPago =
        venda::Valor(m_dados,
                     QStringLiteral("SELECT FIRST 1 1 FROM VENDAS_FPG L WHERE L.VENDAS_MASTER = ? AND L.FEZ_TEF = 'S' "
                                    "AND NOT EXISTS (SELECT 1 FROM FORMA_PAGAMENTO F WHERE F.CODIGO = L.ID_FORMA "
                                    "AND F.USA_SUPERTEF = 'S' AND COALESCE(F.USA_TEF, 'N') <> 'S')"),
                     {m_venda})
            .isValid();
    // A method set for USA_SUPERTEF alone does not count; one set for both does. Without such a
    // line cancelarTEF is not called and the message says nothing about TEF.
    if (temTefPago) {
        if (m_servicos.cancelarTEF(m_venda, erroDesfazer))
            falha += QStringLiteral("\n\nAs transações TEF desta venda foram desfeitas.");
        else
            falha += QStringLiteral("\n\nAs transações TEF desta venda não puderam ser desfeitas: ") + erroDesfazer;
    }
    return false;
}

// Sets vFinalizou from the sale's row, so the flag follows what was saved and not what a step
// reported. TEF is confirmed only for a finished sale. The closing steps call this whether or not
// the sale has TEF lines, so confirmarTEF must cope with a sale that has none.
bool TFechamentoVenda::ConfirmarTEFSeFinalizada()
{
    vFinalizou = Campo(QStringLiteral("SITUACAO")).toString().trimmed() == QLatin1String("F");
    if (vFinalizou) m_servicos.confirmarTEF(m_venda);
    return vFinalizou;
}

bool TFechamentoVenda::cxTransmitirClick()
{
    const bool finalizou = m_servicos.transmitir(m_venda);
    // The confirmation stands on the left of && on purpose: if `finalizou` came first, a false
    // from the issuer would skip it, and a sale that did finish would keep its payments
    // unconfirmed.
    return ConfirmarTEFSeFinalizada() && finalizou;
}

bool TFechamentoVenda::cxFinalizarClick()
{
    m_dados.AbreTerminal();
    // The question is asked only when vImprime is set; otherwise the sale is finished at once. A
    // no leaves it open.
    if (vImprime && !TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Finalizar Venda?"))) {
        vFinalizou = false;
        return false;
    }
    FinalizarSemDocumento();
    return vFinalizou;
}

bool TFechamentoVenda::cxPedidoClick()
{
    try {
        // An installed imprimirPedido replaces the built-in order document, which is also the only
        // one of the two that reports its progress through Progresso.
        if (m_servicos.imprimirPedido) {
            m_servicos.imprimirPedido(m_venda);
        } else {
            TDocumentosVenda d(m_dados, m_venda);
            d.Progresso = Progresso;
            d.Pedido(vImprime, vEntrega);
        }
    } catch (const std::exception& e) {
        // The order was taken: a printer or a file that failed does not keep the sale open.
        TDialogo::Avisar(QStringLiteral("Pedido"), QString::fromUtf8(e.what()));
    }
    // Ends the progress display after a failed print as well, before the sale is finished.
    if (Progresso) Progresso(-1);
    FinalizarSemDocumento();
    return vFinalizou;
}

void TFechamentoVenda::DocumentosParcelas(const std::vector<Resposta>& respostas)
{
    for (const Resposta& r : respostas) {
        // Skips lines without instalments and those for which neither boleto nor booklet was
        // asked. Each line has its own try, so a failure does not stop the papers of the next.
        if (r.parcelas.empty() || (!r.documentos.boleto && r.documentos.carne == TRespostaParcelas::TCarne::Nenhum))
            continue;
        try {
            m_servicos.documentosParcelas(r.pedido, r.documentos);
        } catch (const std::exception& e) {
            // The instalments are written: a boleto or booklet that failed is told, not undone.
            TDialogo::Erro(QStringLiteral("Parcelas"), QString::fromUtf8(e.what()));
        }
    }
}

bool TFechamentoVenda::VerificarCredito()
{
    // The decision to go on is passed in as a callback, so the operator is asked only if the
    // credit check calls it.
    return TCreditoCliente(m_dados, m_venda).Verificar([this] { return AutorizarContinuar(); });
}

bool TFechamentoVenda::AutorizarContinuar()
{
    // A supervisor at the terminal only has to confirm; anyone else needs a supervisor's
    // authorisation. vAutorizar ends up equal to the result in both cases.
    m_dados.vAutorizar = true;
    if (m_dados.eSupervisor)
        return m_dados.vAutorizar =
                   TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja continuar a venda?"));
    // Set to false before the request, so an exception in it leaves no permission behind.
    m_dados.vAutorizar = false;
    m_dados.vAutorizar = m_servicos.autorizarSupervisor().autorizado;
    return m_dados.vAutorizar;
}

void TFechamentoVenda::FinalizarSemDocumento()
{
    {
        // The inner block ends the transaction before the TEF confirmation below, which reads
        // SITUACAO and reaches out of the database.
        TransacaoDados t(m_dados.Conexao());
        GravarFechamentoVenda(QStringLiteral("N"));
        t.Confirma();
    }
    ConfirmarTEFSeFinalizada();
}

void TFechamentoVenda::GravarFechamentoVenda(const QString& flag)
{
    // The sale is read inside the transaction that closes it, so the totals below are made from
    // the state they are written over.
    TransacaoDados t(m_dados.Conexao());
    GravarFechamentoVenda(TRepositorioVenda::Padrao().Ler(m_dados, m_venda), flag);
    t.Confirma();
}

void TFechamentoVenda::GravarFechamentoVenda(const TVenda& v, const QString& flag)
{
    // Subtotal and discount are rebuilt from the items and only the surcharge comes from the
    // header, so the discount must have been shared out before. Items of 60.00 and 40.00 with
    // discounts of 6.00 and 4.00 and a surcharge of 5.00 give a subtotal of 100.00, a discount of
    // 10.00, a total of 95.00 and a percentage of 10.00.
    TransacaoDados t(m_dados.Conexao());
    Currency subtotal, desconto;
    for (const TItemVenda& i : v.Itens) {
        subtotal += i.ValorItem;
        desconto += i.Desconto;
    }
    const Currency total = subtotal - desconto + v.Cabecalho.Acrescimo;
    // The receipt number is looked up only for flag S; another flag writes 0.
    const int necf = flag == QLatin1String("S") ? venda::NumeroNFCeEmitida(m_dados, m_venda) : 0;
    Executa(m_dados,
            QStringLiteral(
                "UPDATE VENDAS_MASTER SET SITUACAO = 'F', FLAG_NFCE = ?, TIPO = 'V', LOTE = ?, NECF = ?, SUBTOTAL = ?, "
                "DESCONTO = ?, TOTAL = ?, PERCENTUAL = ? WHERE CODIGO = ?"),
            {flag, m_dados.Lote, necf, subtotal.toVariant(), desconto.toVariant(), total.toVariant(),
             percentualDe(desconto, subtotal).toVariant(), m_venda});
    // The unused lines go first, so only lines that count are marked as finished below.
    ExcluirLinhasZeradas();
    Executa(m_dados,
            QStringLiteral("UPDATE VENDAS_FPG SET SITUACAO = 'F', TOTAL = COALESCE(VALOR, 0) - COALESCE(TROCO, 0) "
                           "WHERE VENDAS_MASTER = ?"),
            {m_venda});
    GravarMovimentoCaixa(total, v.Cabecalho.TotalTroca);
    t.Confirma();
}

void TFechamentoVenda::ExcluirLinhasZeradas()
{
    // A null value counts as zero. A line charged through TEF is kept even at zero, because it
    // records a transaction.
    TransacaoDados t(m_dados.Conexao());
    Executa(
        m_dados,
        QStringLiteral(
            "DELETE FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND COALESCE(VALOR, 0) = 0 AND FEZ_TEF IS DISTINCT FROM 'S'"),
        {m_venda});
    t.Confirma();
}

void TFechamentoVenda::GravarMovimentoCaixa()
{
    // Writes the cash movement again for a sale already finished, from its stored total; for an
    // open sale nothing changes.
    TransacaoDados t(m_dados.Conexao());
    const TVenda v = TRepositorioVenda::Padrao().Ler(m_dados, m_venda);
    if (v.Cabecalho.Finalizada()) GravarMovimentoCaixa(v.Cabecalho.Total, v.Cabecalho.TotalTroca);
    t.Confirma();
}

// Reuses the sale's row in CONTAS_MOVIMENTO when there is one, so running it twice updates the
// same income instead of counting it twice.
void TFechamentoVenda::GravarMovimentoCaixa(Currency total, Currency troca)
{
    TransacaoDados t(m_dados.Conexao());
    const QDateTime a = agora();
    const QVariant existente = venda::Valor(
        m_dados, QStringLiteral("SELECT FIRST 1 CODIGO FROM CONTAS_MOVIMENTO WHERE FKVENDA = ? ORDER BY CODIGO"),
        {m_venda});
    // Both statements below use this order. The UPDATE appends the key for its WHERE and the
    // INSERT puts a new key in front; SAIDA is a fixed 0 in the SQL and takes no place here.
    const QVariantList valores{
        m_dados.idCaixa,   m_dados.idUsuario, QStringLiteral("REF.VENDA Nº") + QString::number(m_venda),
        a.date(),          a.time(),          total.toVariant(),
        troca.toVariant(), m_venda,           m_dados.Lote};
    if (existente.isValid()) {
        QVariantList p = valores;
        p << existente;
        Executa(
            m_dados,
            QStringLiteral(
                "UPDATE CONTAS_MOVIMENTO SET ID_CONTA_CAIXA = ?, ID_USUARIO = ?, HISTORICO = ?, DATA = ?, HORA = ?, "
                "ENTRADA = ?, TROCA = ?, SAIDA = 0, FKVENDA = ?, LOTE = ? WHERE CODIGO = ?"),
            p);
    } else {
        QVariantList p{ChaveNova(m_dados, QStringLiteral("CONTAS_MOVIMENTO"))};
        p += valores;
        Executa(
            m_dados,
            QStringLiteral(
                "INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, ENTRADA, TROCA, "
                "SAIDA, FKVENDA, LOTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
            p);
    }
    t.Confirma();
}

// True means that the window may close. A finished sale leaves at once, with nothing reversed and
// nothing asked.
bool TFechamentoVenda::Sair(bool paginaFinalizacao)
{
    if (vFinalizou) return true;
    // Comes before the question, so the entries are reversed even if the operator then stays; the
    // next conclusion writes them again.
    m_dados.EstornaFinanceiro(m_venda);
    // Leaving the finishing page only takes back the entries; the window stays open.
    if (paginaFinalizacao) return false;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                             QStringLiteral("Tem certeza de que deseja sair da tela de forma de pagamento?")))
        return false;
    // Leaving undoes the card payments approved for this sale and not confirmed.
    if (TotalTEFRealizado() > kZero) {
        QString erro;
        // FEZ_TEF is reset only after the cancellation succeeded. If it failed, the lines stay
        // marked as paid and the operator sees the reason when one is given, but the window still
        // closes.
        if (m_servicos.cancelarTEF(m_venda, erro)) {
            TransacaoDados t(m_dados.Conexao());
            // A cloud terminal's payment is final: its line stays paid, or the next conclusion
            // would charge the customer again.
            Executa(
                m_dados,
                QStringLiteral("UPDATE VENDAS_FPG L SET L.FEZ_TEF = 'N' WHERE L.VENDAS_MASTER = ? AND L.FEZ_TEF = 'S' "
                               "AND NOT EXISTS (SELECT 1 FROM FORMA_PAGAMENTO F WHERE F.CODIGO = L.ID_FORMA "
                               "AND F.USA_SUPERTEF = 'S' AND COALESCE(F.USA_TEF, 'N') <> 'S')"),
                {m_venda});
            t.Confirma();
        } else if (!erro.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("TEF"), erro);
        }
    }
    return true;
}
