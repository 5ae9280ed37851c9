/*
 * Settles receivables: it proposes a receipt, checks and records it, posts it to the cash book,
 * reverses it and prints its slip. Abrir fills a TRecebimento from the open title, the ...Saiu
 * methods keep percentages and amounts in step while it is edited, and Gravar writes it. Gravar
 * and Estornar each lock the CRECEBER row, change CRRECEBIMENTO and CAIXA, and then call
 * Recalcular, all in one transaction. Recalcular derives the title's totals and status from the
 * stored receipts, so it must run after they change. Business refusals come back as text, with an
 * empty string meaning success, while Abrir throws them.
 */
#include "backoffice/finance/receber/BaixaReceber.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/turno/Bobina.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/CustoEntrada.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "devices/impressora/PosTags.h"

#include <QSqlQuery>

namespace {
// The date comes from TAmbiente, the same clock that supplies the time on cash entries and slips.
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}
// Codes of zero or below are stored as a typed NULL, so an unset reference does not become a row
// pointing at code 0.
QVariant inteiroOuNulo(int v)
{
    return v > 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}
__int128 potencia10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}
const Currency kCem = Currency::fromInt(100);
// Raw values carry four decimals, so raw 100 is 0.01.
const Currency kUmCentavo = Currency::fromRaw(100);

std::vector<TItemLookup> lista(TDados& dados, const QString& sql)
{
    std::vector<TItemLookup> r;
    QSqlQuery q = dados.Executa(sql);
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}
} // namespace

TBaixaReceber::TBaixaReceber(TDados& dados) : m_dados(dados) {}

// Computes a * b / c rounded to `casas` decimals. For 2.5% of 33.33, 2.5 * 33.33 / 100 = 0.83325,
// which gives 0.83 at two decimals. The callers here that divide by valorParcela test it for zero
// first.
Currency TBaixaReceber::Fracao(Currency a, Currency b, Currency c, int casas)
{
    // (A/1e4)(B/1e4)/(C/1e4) = A*B / (C*1e4), exact before the one rounding.
    return TCustoEntrada::Fracao(__int128(a.raw()) * b.raw(), __int128(c.raw()) * Currency::kScale, casas);
}

// Same quotient as Fracao, but the excess decimals are dropped: 20.00 * 1 / 3 at two decimals
// gives 6.66, where rounding would give 6.67. A zero divisor yields zero.
Currency TBaixaReceber::FracaoTruncada(Currency a, Currency b, Currency c, int casas)
{
    if (c.isZero()) return Currency();
    casas = std::clamp(casas, 0, 4);
    // The product is taken in 128 bits because two raw amounts can exceed 64: 1,000,000.00 *
    // 100,000.00 is already 10^19 in raw units.
    __int128 num = __int128(a.raw()) * b.raw() * potencia10(casas);
    __int128 den = __int128(c.raw()) * Currency::kScale;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // The integer division cuts toward zero at `casas` decimals, and the last factor restores the
    // four-decimal raw scale: 666 at two decimals becomes raw 66600, that is 6.66.
    return Currency::fromRaw(int64_t((num / den) * potencia10(4 - casas)));
}

int TBaixaReceber::DiasAtraso(TDados& dados, const QDate& vencimento)
{
    // CARENCIA_JUROS is read as a decimal and cut to whole days, so 2.9 counts as 2.
    const int carencia = int(Currency::fromVariant(dados.Empresa(QStringLiteral("CARENCIA_JUROS"))).truncTo(0).raw() /
                             Currency::kScale);
    return int(TDados::DiasAtraso(vencimento, hoje(), carencia));
}

// Simple interest: the daily rate times the days late, with no compounding. The percentage is
// rounded to two decimals, so 0.033 a day over 10 days gives 0.33.
Currency TBaixaReceber::PercentualJuros(TDados& dados, const QDate& vencimento)
{
    const Currency jurosDia = Currency::fromVariant(dados.Empresa(QStringLiteral("JUROS_DIA")));
    return (jurosDia * int64_t(DiasAtraso(dados, vencimento))).roundCents();
}

// Prepares a receipt without writing anything. It also replaces conta, razao and diasAtraso, which
// describe the title last opened and feed RotuloAtraso. A missing title or one already in status T
// throws before those members change.
TRecebimento TBaixaReceber::Abrir(int receber)
{
    const std::optional<TReceber> r = TCadastroReceber(m_dados).Ler(receber);
    if (!r) throw EFiscException(QStringLiteral("Conta não encontrada!"));
    if (r->situacao == QLatin1String("T")) throw EFiscException(QStringLiteral("Conta já baixada!"));
    conta = *r;
    razao = m_dados.PegaNomePessoa(r->cliente);
    diasAtraso = DiasAtraso(m_dados, r->vencimento);
    TRecebimento b;
    b.receber = receber;
    b.conta = m_dados.Empresa(QStringLiteral("ID_CAIXA_GERAL")).toInt();
    b.forma = 1;
    b.data = hoje();
    // The base is what is still owed, not the title's original value, so a second partial receipt
    // works on the remainder. Gravar later compares this figure with the database to detect a
    // receipt recorded in between.
    b.valorParcela = r->restante;
    b.empresa = m_dados.idEmpresa;
    b.percJuros = PercentualJuros(m_dados, r->vencimento);
    // Needs percJuros and valorParcela already set, since it derives the interest amount from
    // both.
    PercJurosSaiu(b);
    return b;
}

QString TBaixaReceber::RotuloAtraso() const
{
    return QString::number(diasAtraso) + QStringLiteral(" dias de atraso");
}

// After the percentage is edited, the amount follows: 2.5% on 200.00 gives 5.00.
void TBaixaReceber::PercJurosSaiu(TRecebimento& r)
{
    r.juros = Fracao(r.percJuros, r.valorParcela, kCem, 2);
}

// The reverse direction of PercJurosSaiu: 5.00 on 200.00 gives 2.5%. The percentage keeps four
// decimals because two would often not lead back to the typed amount. A zero instalment gives 0%
// instead of a division by zero.
void TBaixaReceber::JurosSaiu(TRecebimento& r)
{
    r.juros = r.juros.roundCents();
    r.percJuros = r.valorParcela.isZero() ? Currency() : Fracao(r.juros, kCem, r.valorParcela, 4);
}

void TBaixaReceber::PercDescontoSaiu(TRecebimento& r)
{
    r.desconto = Fracao(r.percDesconto, r.valorParcela, kCem, 2);
}

// Follows the same rule as JurosSaiu: the amount is first brought to cents, then the percentage is
// derived from it.
void TBaixaReceber::DescontoSaiu(TRecebimento& r)
{
    r.desconto = r.desconto.roundCents();
    r.percDesconto = r.valorParcela.isZero() ? Currency() : Fracao(r.desconto, kCem, r.valorParcela, 4);
}

std::vector<TItemLookup> TBaixaReceber::Planos() const
{
    return lista(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM PLANO WHERE DC = 'C' ORDER BY DESCRICAO"));
}

std::vector<TItemLookup> TBaixaReceber::Contas() const
{
    // Without COALESCE, a NULL TIPO would make the comparison unknown and drop the account from
    // the list. The filter in Formas relies on the same treatment.
    return lista(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE COALESCE(TIPO, '') <> 'S' "
                                         "ORDER BY DESCRICAO"));
}

std::vector<TItemLookup> TBaixaReceber::Formas() const
{
    return lista(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM FORMA_PAGAMENTO "
                                         "WHERE COALESCE(TIPO, '') NOT IN ('F', 'N') ORDER BY DESCRICAO"));
}

// Returns the message of the first rule that fails, or an empty string when the receipt may be
// recorded. It looks only at the receipt and the session; whether the title is still open is
// checked by Gravar under the lock.
QString TBaixaReceber::Recusa(const TRecebimento& r) const
{
    if (r.plano <= 0) return QStringLiteral("Digite PLANO DE CONTAS!");
    if (r.conta <= 0) return QStringLiteral("Configure a conta caixa no cadastro de empresa!");
    if (!r.data.isValid()) return QStringLiteral("Digite DATA DE  PAGAMENTO!");
    // Both sides are compared in cents, so a fraction of a cent left by a calculation does not
    // cause a refusal.
    if (r.valorRecebido.roundCents() > r.Saldo().roundCents())
        return QStringLiteral("VALOR RECEBIDO não pode ser maior que valor da conta!");
    // A zero amount passes only when no balance is left to pay, for example when the discount
    // covers the whole instalment. Gravar then records the receipt without a cash entry.
    if (r.Saldo() > Currency() && r.valorRecebido <= Currency()) return QStringLiteral("Digite o valor Recebido!");
    if (r.valorRecebido < Currency() || r.desconto < Currency() || r.juros < Currency())
        return QStringLiteral("Digite o valor Recebido!");
    // When receipts go through a cashier session, one must be open, because its number is stored
    // on the receipt and checked again on reversal.
    if (m_dados.vLancamentoCaixa && m_dados.vidLote <= 0)
        return QStringLiteral("Caixa fechado! Abra o caixa para receber.");
    return {};
}

// Amounts are stored in cents, while the percentages keep their full decimals. The values must
// stay in the order of the column list, as they are bound by position.
void TBaixaReceber::Inserir(const TRecebimento& r)
{
    m_dados.Executa(
        QStringLiteral("INSERT INTO CRRECEBIMENTO (CODIGO, FKRECEBER, FKCLIENTE, DATA, FKPLANO, FKCONTA, FK_FORMA_PGTO, "
                       "NUMERO_CHEQUE, VALOR_PARCELA, PERC_JUROS, JUROS, PERC_DESCONTO, DESCONTO, VALOR_RECEBIDO, "
                       "FKUSUARIO, FKKEMPRESA, ID_SUBCAIXA, FKLOTE) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.codigo, r.receber, inteiroOuNulo(r.cliente), r.data, inteiroOuNulo(r.plano), inteiroOuNulo(r.conta),
         inteiroOuNulo(r.forma), inteiroOuNulo(r.cheque), r.valorParcela.roundCents().toVariant(),
         r.percJuros.toVariant(), r.juros.roundCents().toVariant(), r.percDesconto.toVariant(),
         r.desconto.roundCents().toVariant(), r.valorRecebido.roundCents().toVariant(), inteiroOuNulo(r.usuario),
         inteiroOuNulo(r.empresa), inteiroOuNulo(r.subcaixa), inteiroOuNulo(r.lote)});
}

// Records the receipt, its cash entries and the title's new totals together. Refusals return a
// text and leave r untouched; r receives the new code and session data only after the commit. An
// EFiscException is rethrown with a prefix for the user.
QString TBaixaReceber::Gravar(TRecebimento& r)
{
    const QString recusa = Recusa(r);
    if (!recusa.isEmpty()) return recusa;
    try {
        // Each pass opens a new transaction and draws a new code. Only a duplicate key leads to
        // another pass, with three attempts at most.
        for (int tentativa = 1;; ++tentativa) {
            try {
                TransacaoDados t(m_dados.Conexao());
                // The receivable's row is the lock of its settlement: a second terminal waits here
                // and then finds what the first one left.
                QSqlQuery trava = m_dados.Executa(
                    QStringLiteral("SELECT SITUACAO, VL_RESTANTE FROM CRECEBER WHERE CODIGO = ? WITH LOCK"), {r.receber});
                if (!trava.next()) throw EFiscException(QStringLiteral("Conta não encontrada!"));
                const QString situacao = trava.value(0).toString().trimmed();
                const Currency restante = Currency::fromVariant(trava.value(1));
                // The cursor is closed here because the same row is updated further down, in
                // Recalcular.
                trava.finish();
                if (situacao == QLatin1String("T")) return QStringLiteral("Conta já baixada!");
                // The receipt was calculated on the balance read by Abrir. If that was 100.00 and
                // another terminal has since received 40.00, the row now holds 60.00 and the
                // interest, discount and limit on screen no longer apply.
                if (restante != r.valorParcela.roundCents())
                    return QStringLiteral("A conta recebeu outra baixa enquanto esta era digitada!\r\n"
                                          "Abra a baixa novamente.");
                // Working on a copy keeps a failed attempt from leaving a code or session number
                // in the caller's receipt.
                TRecebimento linha = r;
                linha.codigo = m_dados.Numerador(QStringLiteral("CRRECEBIMENTO"), QStringLiteral("CODIGO"),
                                                 QStringLiteral("N"), {}, {});
                if (m_dados.vLancamentoCaixa) {
                    linha.subcaixa = m_dados.vidLote;
                    linha.usuario = m_dados.idUsuario;
                }
                if (linha.empresa <= 0) linha.empresa = m_dados.idEmpresa;
                Inserir(linha);
                TPontosDeFalha::Passar("receber.baixa.recebimento");
                // A settlement made entirely by discount moves no money, so it gets no cash entry.
                if (linha.valorRecebido > Currency()) LancarCaixa(linha);
                TPontosDeFalha::Passar("receber.baixa.caixa");
                // Must follow Inserir, because the totals are summed from CRRECEBIMENTO and have
                // to include the new row.
                Recalcular(m_dados, linha.receber, linha.data);
                t.Confirma();
                r = linha;
                return {};
            } catch (const ErroBanco& e) {
                // A lock conflict means another transaction holds the title, so it is reported as
                // a refusal and not retried.
                if (e.tipo() == TipoErroBanco::Bloqueio) return QStringLiteral("Conta já baixada!");
                if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= 3) throw;
            }
        }
    } catch (const EFiscException& e) {
        throw EFiscException(QStringLiteral("Erro ao Baixar parcela!\r") + e.Message());
    }
}

// Posts the gross amount as an entry and, if the payment form has a rate, the fee as a separate
// outgoing entry. A receipt of 200.00 at 3.5% gives 200.00 in and 7.00 out. It runs inside the
// transaction opened by Gravar.
void TBaixaReceber::LancarCaixa(const TRecebimento& r)
{
    // CAIXA.FKRECEBER holds the receipt's code (CRRECEBIMENTO.CODIGO), not the title's. Passing
    // the title's code here would delete the entries of an unrelated receipt.
    m_dados.Executa(QStringLiteral("DELETE FROM CAIXA WHERE FKRECEBER = ?"), {r.codigo});
    bool cartao = false;
    const Currency taxa = TaxaDaForma(m_dados, r.forma, cartao);
    const Currency recebido = r.valorRecebido.roundCents();
    const Currency tarifa = Fracao(recebido, taxa, kCem, 2);
    const std::optional<TReceber> conta = TCadastroReceber(m_dados).Ler(r.receber);
    const QString nome = m_dados.PegaNomePessoa(conta ? conta->cliente : 0);
    const QDate dia = hoje();
    const QTime agora = TAmbiente::Atual().Agora().time();
    TServicoCaixa caixa(m_dados);
    TLancamentoCaixa l;
    l.empresa = conta && conta->empresa > 0 ? conta->empresa : m_dados.idEmpresa;
    // The entry is dated by the receipt, while `cadastro` keeps the day it was typed; the two
    // differ when a payment is recorded under another date.
    l.emissao = r.data;
    l.hora = agora;
    l.cadastro = dia;
    // Title and receipt codes together, such as REC.812/45, tell apart several receipts of one
    // title.
    l.doc = QStringLiteral("REC.%1/%2").arg(r.receber).arg(r.codigo);
    l.historico = nome.left(50);
    l.entrada = recebido;
    l.tipoMovimento = QStringLiteral("RE");
    l.ecartao = cartao ? QStringLiteral("C") : QString();
    l.plano = r.plano;
    l.conta = r.conta;
    l.fpg = r.forma;
    l.fkReceber = r.codigo;
    l.usuario = m_dados.idUsuario;
    l.idSubcaixa = m_dados.vLancamentoCaixa ? m_dados.vidLote : 0;
    caixa.Lancar(l);
    if (tarifa > Currency()) {
        // The copy keeps the document, account and fkReceber of the main entry, so Estornar
        // removes both by the receipt's code. What differs is set again below, including the
        // incoming amount, which must be zeroed.
        TLancamentoCaixa t = l;
        t.empresa = m_dados.idEmpresa;
        t.historico = (nome + QStringLiteral(" - TAXA CARTÃO")).left(50);
        t.entrada = Currency();
        t.saida = tarifa;
        t.plano = m_dados.Empresa(QStringLiteral("ID_PLANO_TAXA_CARTAO")).toInt();
        caixa.Lancar(t);
    }
}

// Returns the form's percentage rate whatever its type; `cartao` is set only for types C and E. An
// unknown form gives a zero rate and no card mark, hence no fee entry.
Currency TBaixaReceber::TaxaDaForma(TDados& dados, int forma, bool& cartao)
{
    QSqlQuery f = dados.Executa(QStringLiteral("SELECT TAXA, TIPO FROM FORMA_PAGAMENTO WHERE CODIGO = ?"), {forma});
    cartao = false;
    if (!f.next()) return Currency();
    const QString tipo = f.value(1).toString().trimmed();
    cartao = tipo == QLatin1String("C") || tipo == QLatin1String("E");
    return Currency::fromVariant(f.value(0));
}

// COALESCE matters for a title without receipts, where SUM gives NULL; the totals then come out as
// zero.
TSomaRecebimentos TBaixaReceber::Somas(TDados& dados, int receber)
{
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT COALESCE(SUM(JUROS), 0), COALESCE(SUM(DESCONTO), 0), COALESCE(SUM(VALOR_PARCELA), 0), "
                       "COALESCE(SUM(VALOR_RECEBIDO), 0) FROM CRRECEBIMENTO WHERE FKRECEBER = ?"),
        {receber});
    TSomaRecebimentos s;
    if (q.next()) {
        s.juros = Currency::fromVariant(q.value(0));
        s.desconto = Currency::fromVariant(q.value(1));
        s.valor = Currency::fromVariant(q.value(2));
        s.recebido = Currency::fromVariant(q.value(3));
    }
    return s;
}

// Credits from DEVOLUCAO_ABATIMENTO lower the debt without being receipts. Recalcular adds them to
// the discounts.
Currency TBaixaReceber::Abatimentos(TDados& dados, int receber)
{
    return Currency::fromVariant(dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM DEVOLUCAO_ABATIMENTO WHERE ORIGEM = 'V' AND FK_TITULO = ?"),
        {receber}));
}

// Rebuilds the title's totals from its receipts instead of adjusting the old ones, so repeating it
// gives the same result. A valid date means a receipt was just recorded; an invalid one means a
// reversal, which clears DATA_RECEBIMENTO and takes the status from what remains.
void TBaixaReceber::Recalcular(TDados& dados, int receber, const QDate& dataRecebimento)
{
    const TSomaRecebimentos s = Somas(dados, receber);
    const Currency desconto = s.desconto + Abatimentos(dados, receber);
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT VALOR, SITUACAO FROM CRECEBER WHERE CODIGO = ?"), {receber});
    if (!q.next()) throw EFiscException(QStringLiteral("Conta não encontrada!"));
    const Currency valor = Currency::fromVariant(q.value(0));
    QString situacao = q.value(1).toString().trimmed();
    q.finish();
    // Interest is taken out of the received sum because it pays no principal, while discounts
    // count as paid. For a title of 100.00 with 52.00 received, 2.00 of it interest, and a 5.00
    // discount: 100 - (52 - 2 + 5) = 45.00.
    const Currency restante = (valor - (s.recebido - s.juros + desconto)).roundCents();
    if (dataRecebimento.isValid()) {
        // After a receipt, a remainder of up to 0.01 still closes the title, which absorbs a cent
        // lost in rounding; 0.02 leaves it partial.
        situacao = restante <= kUmCentavo ? QStringLiteral("T") : QStringLiteral("P");
    } else if (s.recebido.isZero()) {
        // Nothing received any more; an abatement may still have settled it.
        situacao = restante <= Currency::fromRaw(50) ? QStringLiteral("T") : QStringLiteral("A");
    } else if (restante > Currency()) {
        // If receipts remain and nothing is owed, no branch applies and SITUACAO keeps the value
        // read above.
        situacao = QStringLiteral("P");
    }
    dados.Executa(QStringLiteral("UPDATE CRECEBER SET DATA_RECEBIMENTO = ?, DESCONTO = ?, JUROS = ?, VRECEBIDO = ?, "
                                 "VL_RESTANTE = ?, SITUACAO = ? WHERE CODIGO = ?"),
                  {dataRecebimento.isValid() ? QVariant(dataRecebimento) : QVariant(QMetaType(QMetaType::QDate)),
                   desconto.roundCents().toVariant(), s.juros.roundCents().toVariant(),
                   s.recebido.roundCents().toVariant(), restante.toVariant(), situacao, receber});
}

std::vector<TRecebimento> TBaixaReceber::Recebimentos(int receber) const
{
    std::vector<TRecebimento> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO FROM CRRECEBIMENTO WHERE FKRECEBER = ? ORDER BY CODIGO"),
                                  {receber});
    // The codes are collected first, so the list query is read to its end before LerRecebimento
    // runs one query per receipt.
    std::vector<int> codigos;
    while (q.next()) codigos.push_back(q.value(0).toInt());
    for (int c : codigos)
        if (std::optional<TRecebimento> x = LerRecebimento(c)) r.push_back(*x);
    return r;
}

// Columns are read by position and must match the SELECT order. NULL references come back as 0,
// the counterpart of inteiroOuNulo on writing.
std::optional<TRecebimento> TBaixaReceber::LerRecebimento(int codigo) const
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, FKRECEBER, FKCLIENTE, DATA, FKPLANO, FKCONTA, FK_FORMA_PGTO, NUMERO_CHEQUE, "
                       "VALOR_PARCELA, PERC_JUROS, JUROS, PERC_DESCONTO, DESCONTO, VALOR_RECEBIDO, FKUSUARIO, "
                       "FKKEMPRESA, ID_SUBCAIXA, FKLOTE FROM CRRECEBIMENTO WHERE CODIGO = ?"),
        {codigo});
    if (!q.next()) return std::nullopt;
    TRecebimento r;
    r.codigo = q.value(0).toInt();
    r.receber = q.value(1).toInt();
    r.cliente = q.value(2).toInt();
    r.data = q.value(3).toDate();
    r.plano = q.value(4).toInt();
    r.conta = q.value(5).toInt();
    r.forma = q.value(6).toInt();
    r.cheque = q.value(7).toInt();
    r.valorParcela = Currency::fromVariant(q.value(8));
    r.percJuros = Currency::fromVariant(q.value(9));
    r.juros = Currency::fromVariant(q.value(10));
    r.percDesconto = Currency::fromVariant(q.value(11));
    r.desconto = Currency::fromVariant(q.value(12));
    r.valorRecebido = Currency::fromVariant(q.value(13));
    r.usuario = q.value(14).toInt();
    r.empresa = q.value(15).toInt();
    r.subcaixa = q.value(16).toInt();
    r.lote = q.value(17).toInt();
    return r;
}

// In session mode, only the session that took the receipt may reverse it. In either mode, a
// receipt tied to a session also needs that session still open in CONTAS (SITUACAO 'A'); one
// without a session skips this second test.
QString TBaixaReceber::RecusaEstorno(int recebimento) const
{
    const std::optional<TRecebimento> r = LerRecebimento(recebimento);
    if (!r) return QStringLiteral("Recebimento não encontrado!");
    if (m_dados.vLancamentoCaixa && r->subcaixa != m_dados.vidLote)
        return QStringLiteral("Recebimento não foi feita por este caixa!");
    if (r->subcaixa > 0 &&
        !m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CONTAS WHERE LOTE = ? AND SITUACAO = 'A'"), {r->subcaixa})
             .isValid())
        return QStringLiteral("Recebimento de um caixa já fechado não pode ser estornado!");
    return {};
}

// Removes the receipt and its cash entries, then recalculates the title. A lock conflict is tried
// once more in a new transaction; a second conflict, or another database error, goes to the
// caller.
QString TBaixaReceber::Estornar(int recebimento)
{
    for (int tentativa = 1;; ++tentativa) {
        try {
            TransacaoDados t(m_dados.Conexao());
            const std::optional<TRecebimento> r = LerRecebimento(recebimento);
            if (!r) return QStringLiteral("Recebimento não encontrado!");
            // This first read only finds which title to lock. The refusal rules run once the lock
            // is held, so Gravar cannot change the same title between the check and the deletes.
            m_dados.Executa(QStringLiteral("SELECT CODIGO FROM CRECEBER WHERE CODIGO = ? WITH LOCK"), {r->receber});
            const QString recusa = RecusaEstorno(recebimento);
            if (!recusa.isEmpty()) return recusa;
            m_dados.Executa(QStringLiteral("DELETE FROM CAIXA WHERE FKRECEBER = ?"), {recebimento});
            m_dados.Executa(QStringLiteral("DELETE FROM CRRECEBIMENTO WHERE CODIGO = ?"), {recebimento});
            // Runs after the deletes so the removed receipt is no longer summed. The empty date
            // selects the reversal rules.
            Recalcular(m_dados, r->receber, QDate());
            t.Confirma();
            return {};
        } catch (const ErroBanco& e) {
            if (e.tipo() != TipoErroBanco::Bloqueio || tentativa >= 2) throw;
        }
    }
}

// Builds the slip from the receipt and a new read of the title. SALDO RESTANTE is therefore the
// balance at printing time, so the slip has to be built after Gravar to show the effect of this
// receipt.
QString TBaixaReceber::TextoComprovante(const TRecebimento& r) const
{
    // Names and documents are escaped so that characters in them are not taken as printer tags.
    auto esc = [](const QString& s) { return PosTags::EscaparTexto(s); };
    const std::optional<TReceber> c = TCadastroReceber(m_dados).Ler(r.receber);
    // The title's customer takes precedence; the one on the receipt serves only when the title
    // cannot be read.
    const int cliente = c ? c->cliente : r.cliente;
    QString cpf;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT RAZAO, CNPJ FROM PESSOA WHERE CODIGO = ?"), {cliente});
    QString nome;
    if (q.next()) {
        nome = q.value(0).toString().trimmed();
        cpf = q.value(1).toString().trimmed();
    }
    // This is the moment of printing, shown apart from the receipt's own date in RECEBIDO EM.
    const QDateTime agora = TAmbiente::Atual().Agora();
    QStringList l = CabecalhoEmpresaBobina(m_dados, QStringLiteral("<N>"), 44);
    l << QStringLiteral("<N><ce>COMPROVANTE DE PAGAMENTO</CE></n>") << QString()
      << QStringLiteral("CLIENTE: ") + esc(nome) << QStringLiteral("CPF: ") + esc(cpf)
      << QStringLiteral("DOCUMENTO: ") + esc(c ? c->doc : QString())
      << QStringLiteral("VENCIMENTO: ") + (c ? c->vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString())
      << QStringLiteral("VALOR DA PARCELA: ") + MoedaBr(r.valorParcela)
      << QStringLiteral("JUROS: ") + MoedaBr(r.juros) << QStringLiteral("DESCONTO: ") + MoedaBr(r.desconto)
      << QStringLiteral("<N>VALOR RECEBIDO: ") + MoedaBr(r.valorRecebido) + QStringLiteral("</n>")
      << QStringLiteral("SALDO RESTANTE: ") + MoedaBr(c ? c->restante : Currency())
      << QStringLiteral("RECEBIDO EM: ") + r.data.toString(QStringLiteral("dd/MM/yyyy"))
      << QStringLiteral("</linha_simples>")
      << QStringLiteral("DATA/HORA: ") + agora.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("- ") +
             agora.toString(QStringLiteral("HH:mm:ss"))
      << QStringLiteral("USUARIO:") + esc(m_dados.vUsuario) << QStringLiteral("CAIXA:CAIXA GERAL") << QString()
      << QStringLiteral("<ce>** Obrigado pela preferência **</CE>") << QStringLiteral("</corte>");
    return l.join(QLatin1Char('\n'));
}

void TBaixaReceber::ImprimirComprovante(const TRecebimento& r)
{
    ImprimirBobina(m_dados, QStringLiteral("ReciboReceber.txt"), TextoComprovante(r));
}
