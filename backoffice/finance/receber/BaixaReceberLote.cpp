/*
 * Settles a customer's ticked receivables with one payment, from the ticking to the printed
 * receipt. Marcar sets the ticks in CRECEBER, Abrir turns them through Selecao into a TLote with
 * its totals, the conversions keep percentages, amounts and totals in step while the user types,
 * and Gravar checks the TLote and writes it in one transaction. The items of the TLote are a
 * snapshot taken without locks, so Gravar reads the rows again under lock and refuses when one has
 * changed. TextoComprovante needs the code that Gravar puts into the TLote, because it reads the
 * receipts back by it.
 */
#include "backoffice/finance/receber/BaixaReceberLote.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/turno/Bobina.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "devices/impressora/PosTags.h"

#include <QSqlQuery>

namespace {
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}
// Zero stands for "none" and is bound as a NULL of integer type, so a receipt taken outside the
// point of sale has an empty ID_SUBCAIXA instead of 0.
QVariant inteiroOuNulo(int v)
{
    return v > 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}
// Percentages are held as plain numbers (3 means 3%), hence the factor of 100 in the conversions.
const Currency kCem = Currency::fromInt(100);
// Cuts instead of rounding: 150.4999 becomes 150.499.
Currency corta(Currency v)
{
    return v.truncTo(3);
}
} // namespace

TBaixaReceberLote::TBaixaReceberLote(TDados& dados) : m_dados(dados) {}

QString TBaixaReceberLote::Marcar(int receber, bool marcado)
{
    TransacaoDados t(m_dados.Conexao());
    // The row stays locked from this read to the commit, so of two users ticking it at once the
    // second waits or fails, and cannot overwrite the first one's tick unseen.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT VL_RESTANTE, SITUACAO, FLAG, FK_USUARIO FROM CRECEBER WHERE CODIGO = ? WITH LOCK"),
        {receber});
    if (!q.next()) return QStringLiteral("Conta não encontrada!");
    const Currency restante = Currency::fromVariant(q.value(0));
    const bool settled = q.value(1).toString().trimmed() == QLatin1String("T");
    // FK_USUARIO names the ticking user only while FLAG is 'S': TCadastroReceber::Inserir fills
    // the same column with the user who entered the receivable, and unticking leaves it as it was.
    const bool marcadaPorOutro = q.value(2).toString().trimmed() == QLatin1String("S") &&
                                 q.value(3).toInt() != m_dados.idUsuario;
    q.finish();
    if (marcado) {
        if (settled || restante.roundCents() <= Currency()) return QStringLiteral("Conta já baixada!");
        if (marcadaPorOutro) return QStringLiteral("Conta selecionada por outro usuário!");
        m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET FLAG = 'S', FK_USUARIO = ? WHERE CODIGO = ?"),
                        {m_dados.idUsuario, receber});
    } else {
        // Unticking looks at neither balance nor status, so a tick left on a row settled meanwhile
        // can still be removed.
        if (marcadaPorOutro) return QStringLiteral("Conta selecionada por outro usuário!");
        m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET FLAG = 'N' WHERE CODIGO = ?"), {receber});
    }
    t.Confirma();
    return {};
}

std::vector<TItemLote> TBaixaReceberLote::Selecao(int cliente) const
{
    std::vector<TItemLote> r;
    const Currency taxa = Currency::fromVariant(m_dados.Empresa(QStringLiteral("JUROS_DIA")));
    // SITUACAO is not filtered here; a row settled after it was ticked is refused by Gravar. The
    // order matters beyond display, since Gravar hands out the money in this sequence.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, DTVENCIMENTO, VL_RESTANTE, FKEMPRESA FROM CRECEBER WHERE FKCLIENTE = ? "
                       "AND FKEMPRESA = ? AND FLAG = 'S' AND FK_USUARIO = ? ORDER BY DTVENCIMENTO, CODIGO"),
        {cliente, m_dados.idEmpresa, m_dados.idUsuario});
    while (q.next()) {
        TItemLote i;
        i.receber = q.value(0).toInt();
        i.vencimento = q.value(1).toDate();
        i.restante = Currency::fromVariant(q.value(2));
        i.empresa = q.value(3).toInt();
        // The percentage is not rounded to 2 places as PercentualJuros does for a single receipt.
        // With a rate of 0.0333 and 10 days late it is 0.333; on a balance of 150.00 that gives
        // 0.4995, cut to 0.499, and a balance with interest of 150.499.
        const Currency taxaDias = taxa * int64_t(TBaixaReceber::DiasAtraso(m_dados, i.vencimento));
        i.juros = TBaixaReceber::FracaoTruncada(taxaDias, i.restante, kCem, 3);
        i.saldoComJuros = corta(i.restante + i.juros);
        r.push_back(i);
    }
    return r;
}

bool TBaixaReceberLote::JurosSomenteLeitura() const
{
    return Currency::fromVariant(m_dados.Empresa(QStringLiteral("JUROS_DIA"))) > Currency();
}

// `atual` only gates the opening: it must exist and be unsettled, but the batch is built from the
// ticks and the current row need not be among them. On a refusal `lote` is left untouched.
QString TBaixaReceberLote::Abrir(int cliente, int atual, TLote& lote)
{
    if (cliente <= 0) return QStringLiteral("Selecione o Cliente!");
    if (atual <= 0) return QStringLiteral("Não existem contas a serem baixadas");
    const QVariant situacao = m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = ?"), {atual});
    if (!situacao.isValid()) return QStringLiteral("Não existem contas a serem baixadas");
    if (situacao.toString().trimmed() == QLatin1String("T")) return QStringLiteral("Conta já baixada!");
    std::vector<TItemLote> itens = Selecao(cliente);
    if (itens.size() < 2)
        return QStringLiteral("Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!");
    // Starting from an empty TLote leaves plan and payment method at 0, which Recusa rejects until
    // the user picks them; the account is proposed from the company's settings.
    lote = TLote();
    lote.cliente = cliente;
    lote.empresa = m_dados.idEmpresa;
    lote.usuario = m_dados.idUsuario;
    lote.data = hoje();
    lote.conta = m_dados.Empresa(QStringLiteral("ID_CAIXA_GERAL")).toInt();
    Currency saldo, juros, comJuros;
    // The rows are summed at 3 places and rounded once afterwards. Three interests of 0.333 make
    // 0.999 and so 1.00, where rounding them one by one would give 0.99.
    for (const TItemLote& i : itens) {
        saldo += i.restante;
        juros += i.juros;
        comJuros += i.saldoComJuros;
    }
    lote.itens = std::move(itens);
    lote.saldo = saldo.roundCents();
    lote.jurosValor = juros.roundCents();
    lote.totalComJuros = comJuros.roundCents();
    if (lote.saldo > Currency()) {
        // The effective percentage of the whole batch, for display and storage: interest of 1.00
        // on a balance of 300.00 gives 0.33. Rows with different days late have no common rate, so
        // it is derived from the sums.
        lote.jurosPerc = TBaixaReceber::Fracao(lote.jurosValor, kCem, lote.saldo, 2);
        if (lote.jurosPerc < Currency()) lote.jurosPerc = Currency();
    }
    lote.totalFinal = (lote.totalComJuros - lote.descontoValor).roundCents();
    return {};
}

// Must run after a change of interest or discount, because Recusa compares the received amount
// with totalFinal. The total with interest may keep a third decimal here; the final total is in
// cents.
void TBaixaReceberLote::Totais(TLote& l)
{
    l.totalComJuros = l.saldo + l.jurosValor;
    l.totalFinal = (l.totalComJuros - l.descontoValor).roundCents();
}

void TBaixaReceberLote::JurosPercSaiu(TLote& l)
{
    l.jurosValor = TBaixaReceber::FracaoTruncada(l.jurosPerc, l.saldo, kCem, 3);
    Totais(l);
}

// Interest of 1.00 on 300.00 gives 0.333%. A negative amount shows as 0%, but the amount itself
// stays negative and is refused by Recusa.
void TBaixaReceberLote::JurosValorSaiu(TLote& l)
{
    l.jurosPerc = l.saldo.isZero() ? Currency() : TBaixaReceber::FracaoTruncada(l.jurosValor, kCem, l.saldo, 3);
    if (l.jurosPerc < Currency()) l.jurosPerc = Currency();
    Totais(l);
}

void TBaixaReceberLote::DescontoPercSaiu(TLote& l)
{
    l.descontoValor = TBaixaReceber::FracaoTruncada(l.descontoPerc, l.saldo, kCem, 3);
    Totais(l);
}

// Rounded to 4 places instead of cut at 3, because Gravar works out the row discounts from this
// percentage and not from the amount: 10.00 on 300.00 becomes 3.3333.
void TBaixaReceberLote::DescontoValorSaiu(TLote& l)
{
    l.descontoPerc = l.saldo.isZero() ? Currency() : TBaixaReceber::Fracao(l.descontoValor, kCem, l.saldo, 4);
    Totais(l);
}

// The checks run in a fixed order and the first that fails gives the message. Amounts are compared
// in cents, so a third decimal left by the conversions cannot cause a refusal by itself.
QString TBaixaReceberLote::Recusa(const TLote& l) const
{
    if (l.plano <= 0) return QStringLiteral("Preencha Plano de Contas");
    if (l.conta <= 0) return QStringLiteral("Preencha Contas");
    if (l.forma <= 0) return QStringLiteral("Preencha Forma de Pagamento");
    if (l.totalRecebido.roundCents() > l.totalFinal.roundCents())
        return QStringLiteral("Valor Recebido não pode ser maior que Valor à Receber!");
    // Interest is taken out of the money first; with less money than interest the principal
    // computed in Gravar would be negative.
    if (l.jurosValor.roundCents() > l.totalRecebido.roundCents())
        return QStringLiteral("Valor Recebido não pode ser menor que o Juros!");
    if (l.totalRecebido <= Currency()) return QStringLiteral("Informe o valor Pago!");
    if (l.descontoValor < Currency() || l.jurosValor < Currency()) return QStringLiteral("Informe o valor Pago!");
    // At the point of sale the receipts and cash rows carry the shift number, so a shift must be
    // open.
    if (m_dados.vLancamentoCaixa && m_dados.vidLote <= 0)
        return QStringLiteral("Caixa fechado! Abra o caixa para receber.");
    if (!l.data.isValid()) return QStringLiteral("Digite DATA DE  PAGAMENTO!");
    return {};
}

// Each attempt runs in a new transaction and repeats the locks, the checks and the numbering. The
// early returns leave before Confirma, and `l` is assigned only after it, so a refusal or an
// exception leaves the caller's batch as it was typed.
QString TBaixaReceberLote::Gravar(TLote& l)
{
    const QString recusa = Recusa(l);
    if (!recusa.isEmpty()) return recusa;
    for (int tentativa = 1;; ++tentativa) {
        try {
            TransacaoDados t(m_dados.Conexao());
            // The ticked rows are locked: a second terminal paying the same ticks waits here and
            // then finds them paid.
            for (const TItemLote& i : l.itens) {
                QSqlQuery q = m_dados.Executa(
                    QStringLiteral("SELECT VL_RESTANTE, SITUACAO, FLAG, FK_USUARIO FROM CRECEBER WHERE CODIGO = ? "
                                   "WITH LOCK"),
                    {i.receber});
                if (!q.next()) return QStringLiteral("Conta já baixada!");
                // The balance must equal the one read by Abrir, since the totals the user agreed
                // to were built on it. A partial payment, a reversal or a lost tick in between
                // therefore refuses the whole batch.
                const bool igual = Currency::fromVariant(q.value(0)) == i.restante &&
                                   q.value(1).toString().trimmed() != QLatin1String("T") &&
                                   q.value(2).toString().trimmed() == QLatin1String("S") &&
                                   q.value(3).toInt() == m_dados.idUsuario;
                q.finish();
                if (!igual) return QStringLiteral("Conta já baixada!");
            }
            // Works on a copy, so that a rerun after a duplicate key starts again from the typed
            // values.
            TLote lote = l;
            lote.codigo = m_dados.Numerador(QStringLiteral("CRRECEBIMENTO_LOTE"), QStringLiteral("CODIGO"),
                                            QStringLiteral("N"), {}, {});
            lote.empresa = m_dados.idEmpresa;
            lote.usuario = m_dados.idUsuario;
            m_dados.Executa(
                QStringLiteral("INSERT INTO CRRECEBIMENTO_LOTE (CODIGO, DATA, FK_PLANO, FK_CONTA, FK_FPG, SALDO, "
                               "JUROS_PERC, JUROS_VALOR, TOTAL_C_JUROS, DESCONTO_PERC, DESCONTO_VALOR, TOTAL_FINAL, "
                               "TOTAL_RECEBIDO, FK_EMPRESA, FK_USUARIO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {lote.codigo, lote.data, lote.plano, lote.conta, lote.forma, lote.saldo.roundCents().toVariant(),
                 lote.jurosPerc.toVariant(), lote.jurosValor.roundCents().toVariant(),
                 lote.totalComJuros.roundCents().toVariant(), lote.descontoPerc.toVariant(),
                 lote.descontoValor.roundCents().toVariant(), lote.totalFinal.roundCents().toVariant(),
                 lote.totalRecebido.roundCents().toVariant(), lote.empresa, lote.usuario});

            // The principal the money covers: what is left after the interest, grossed up by the
            // discount percentage, never more than the balance.
            const Currency p = lote.descontoPerc;
            // Example used below: rows of 100.00 and 200.00, interest 6.00, discount 3%, received
            // 200.00. The money left for principal is 194.00.
            const Currency dinheiro = lote.totalRecebido - lote.jurosValor;
            Currency principal = lote.saldo;
            // A discount of 3% means 97.00 of money settles 100.00 of debt, so 194.00 x 100 / 97
            // covers a principal of 200.00. At 100% the divisor would be zero; the principal then
            // stays the full balance.
            if (p < kCem) principal = TBaixaReceber::FracaoTruncada(dinheiro, kCem, kCem - p, 3);
            if (principal > lote.saldo) principal = lote.saldo;
            const Currency juros = lote.jurosValor;
            Currency aplicado;
            TServicoCaixa caixa(m_dados);
            bool cartao = false;
            const Currency taxa = TBaixaReceber::TaxaDaForma(m_dados, lote.forma, cartao);
            const QString nome = m_dados.PegaNomePessoa(lote.cliente);
            const QTime agora = TAmbiente::Atual().Agora().time();
            for (const TItemLote& i : lote.itens) {
                // The first row takes its full 100.00 and the second the remaining 100.00 of its
                // 200.00. Once the principal is used up, later rows get no receipt and keep their
                // balance.
                Currency q = principal - aplicado;
                if (q > i.restante) q = i.restante;
                if (q <= Currency()) continue;
                TRecebimento r;
                r.codigo = m_dados.Numerador(QStringLiteral("CRRECEBIMENTO"), QStringLiteral("CODIGO"),
                                             QStringLiteral("N"), {}, {});
                r.receber = i.receber;
                r.cliente = lote.cliente;
                r.lote = lote.codigo;
                r.data = lote.data;
                r.plano = lote.plano;
                r.conta = lote.conta;
                r.forma = lote.forma;
                r.usuario = m_dados.idUsuario;
                r.empresa = m_dados.idEmpresa;
                r.valorParcela = q;
                // The share follows the principal applied: 6.00 x 100 / 200 is 3.00 for both rows.
                // With a discount of 3.00 each, both receipts come to 100.00 and together match
                // the 200.00 received.
                r.juros = principal > Currency() ? TBaixaReceber::FracaoTruncada(juros, q, principal, 3) : Currency();
                r.percJuros = TBaixaReceber::FracaoTruncada(r.juros, kCem, q, 3);
                r.desconto = TBaixaReceber::FracaoTruncada(p, q, kCem, 3);
                r.percDesconto = p;
                r.valorRecebido = corta(q + r.juros - r.desconto);
                r.subcaixa = m_dados.vLancamentoCaixa ? m_dados.vidLote : 0;
                aplicado += q;
                m_dados.Executa(
                    QStringLiteral("INSERT INTO CRRECEBIMENTO (CODIGO, FKRECEBER, FKCLIENTE, FKLOTE, DATA, FKPLANO, "
                                   "FKCONTA, FK_FORMA_PGTO, FKUSUARIO, FKKEMPRESA, VALOR_PARCELA, JUROS, PERC_JUROS, "
                                   "DESCONTO, PERC_DESCONTO, VALOR_RECEBIDO, ID_SUBCAIXA) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {r.codigo, r.receber, r.cliente, r.lote, r.data, r.plano, r.conta, r.forma, r.usuario, r.empresa,
                     r.valorParcela.roundCents().toVariant(), r.juros.roundCents().toVariant(),
                     r.percJuros.roundTo(4).toVariant(), r.desconto.roundCents().toVariant(), r.percDesconto.toVariant(),
                     r.valorRecebido.roundCents().toVariant(), inteiroOuNulo(r.subcaixa)});
                TPontosDeFalha::Passar("receber.lote.recebimento");
                // Has to follow the insert, because the receivable is recomputed from the sums of
                // its stored receipts.
                TBaixaReceber::Recalcular(m_dados, r.receber, lote.data);

                const Currency recebido = r.valorRecebido.roundCents();
                // A row settled by discount alone keeps its receipt but has no money to enter in
                // the cash book.
                if (recebido <= Currency()) continue;
                TLancamentoCaixa c;
                // The money is booked in the receivable's own company, while the fee row below
                // goes to the working company.
                c.empresa = i.empresa > 0 ? i.empresa : m_dados.idEmpresa;
                c.emissao = lote.data;
                c.hora = agora;
                c.doc = QStringLiteral("REC.%1/%2").arg(r.receber).arg(r.codigo);
                c.historico = nome.left(50);
                c.entrada = recebido;
                c.tipoMovimento = QStringLiteral("RE");
                c.plano = lote.plano;
                c.conta = lote.conta;
                c.fpg = lote.forma;
                // This links to the receipt, not to the receivable; DOC carries both numbers.
                c.fkReceber = r.codigo;
                c.usuario = m_dados.vLancamentoCaixa ? m_dados.idUsuario : 0;
                c.idSubcaixa = m_dados.vLancamentoCaixa ? m_dados.vidLote : 0;
                caixa.Lancar(c);
                // 100.00 received at a fee of 2.5% gives 2.50. A method without a fee gives 0 and
                // no second row.
                const Currency tarifa = TBaixaReceber::Fracao(recebido, taxa, kCem, 2);
                if (tarifa > Currency()) {
                    // The copy keeps the document, date, account, receipt link and shift of the
                    // money row; entrada must be cleared, or the receipt would be counted twice.
                    TLancamentoCaixa x = c;
                    x.empresa = m_dados.idEmpresa;
                    x.historico = (QStringLiteral("TX CARTÃO-") + nome).left(50);
                    x.entrada = Currency();
                    x.saida = tarifa;
                    x.tipoMovimento = QStringLiteral("TC");
                    x.ecartao = cartao ? QStringLiteral("C") : QString();
                    x.plano = m_dados.Empresa(QStringLiteral("ID_PLANO_TAXA_CARTAO")).toInt();
                    x.usuario = m_dados.idUsuario;
                    caixa.Lancar(x);
                }
            }
            // Covers the customer's rows that the principal did not reach as well, so an unpaid
            // rest has to be ticked again for the next batch. There is no company condition here,
            // unlike in Selecao.
            m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET FLAG = 'N' WHERE FKCLIENTE = ? AND FK_USUARIO = ? "
                                           "AND FLAG = 'S'"),
                            {lote.cliente, m_dados.idUsuario});
            t.Confirma();
            l = lote;
            return {};
        } catch (const ErroBanco& e) {
            // A lock conflict means another terminal is working on one of these rows, so it is
            // answered like a row already paid instead of being raised.
            if (e.tipo() == TipoErroBanco::Bloqueio) return QStringLiteral("Conta já baixada!");
            // A duplicate key comes from a number taken meanwhile and is worth another run; the
            // third failure and other database errors go to the caller.
            if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= 3) throw;
        }
    }
}

std::vector<TRecebimento> TBaixaReceberLote::Recebimentos(int lote) const
{
    std::vector<TRecebimento> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO FROM CRRECEBIMENTO WHERE FKLOTE = ? ORDER BY CODIGO"), {lote});
    // The codes are collected before the receipts are read, so that LerRecebimento does not run
    // its queries while this one is still being stepped through.
    std::vector<int> codigos;
    while (q.next()) codigos.push_back(q.value(0).toInt());
    TBaixaReceber b(m_dados);
    for (int c : codigos)
        if (std::optional<TRecebimento> x = b.LerRecebimento(c)) r.push_back(*x);
    return r;
}

// The lines per receivable come from the stored receipts, the totals from `l`, so `l` must be the
// batch as Gravar returned it. Names and documents pass through `esc`, as the printer would
// otherwise take tag characters in them as commands.
QString TBaixaReceberLote::TextoComprovante(const TLote& l) const
{
    auto esc = [](const QString& s) { return PosTags::EscaparTexto(s); };
    QString nome, cpf;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT RAZAO, CNPJ FROM PESSOA WHERE CODIGO = ?"), {l.cliente});
    if (q.next()) {
        nome = q.value(0).toString().trimmed();
        cpf = q.value(1).toString().trimmed();
    }
    const QDateTime agora = TAmbiente::Atual().Agora();
    QStringList t = CabecalhoEmpresaBobina(m_dados, QStringLiteral("<N>"), 44);
    t << QStringLiteral("<N><ce>COMPROVANTE DE PAGAMENTO</CE></n>")
      << QStringLiteral("<ce>LOTE No. ") + QString::number(l.codigo) + QStringLiteral("</CE>") << QString()
      << QStringLiteral("CLIENTE: ") + esc(nome) << QStringLiteral("CPF: ") + esc(cpf);
    for (const TRecebimento& r : Recebimentos(l.codigo)) {
        const std::optional<TReceber> c = TCadastroReceber(m_dados).Ler(r.receber);
        t << esc(c ? c->doc : QString()) + QStringLiteral(" VENC.") +
                 (c ? c->vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + QStringLiteral(" R$") +
                 MoedaBr(r.valorRecebido);
    }
    t << QStringLiteral("</linha_simples>") << QStringLiteral("SALDO: ") + MoedaBr(l.saldo)
      << QStringLiteral("JUROS: ") + MoedaBr(l.jurosValor) << QStringLiteral("DESCONTO: ") + MoedaBr(l.descontoValor)
      << QStringLiteral("<N>TOTAL RECEBIDO: ") + MoedaBr(l.totalRecebido) + QStringLiteral("</n>")
      << QStringLiteral("</linha_simples>")
      << QStringLiteral("DATA/HORA: ") + agora.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("- ") +
             agora.toString(QStringLiteral("HH:mm:ss"))
      << QStringLiteral("USUARIO:") + esc(m_dados.vUsuario) << QStringLiteral("CAIXA:CAIXA GERAL") << QString()
      << QStringLiteral("<ce>** Obrigado pela preferência **</CE>") << QStringLiteral("</corte>");
    return t.join(QLatin1Char('\n'));
}

void TBaixaReceberLote::ImprimirComprovante(const TLote& l)
{
    ImprimirBobina(m_dados, QStringLiteral("ReciboReceberLote.txt"), TextoComprovante(l));
}
