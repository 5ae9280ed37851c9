/*
 * Keeps a purchase's instalments in memory and decides whether they add up. Paid instalments from
 * the request are loaded first; unpaid rows then come from Gerar or from ImportarDuplicatasDaNota,
 * and may be changed by Alterar and Excluir. m_total is the amount to be split, the purchase total
 * less the down payment, so DefinirEntrada comes before Gerar. Concluir compares the rows with
 * that total, and Plano hands over the unpaid rows, the down payment and whether the rows came
 * from the invoice's duplicates.
 */
#include "backoffice/compras/ParcelasCompra.h"

#include "backoffice/compras/DuplicatasEntrada.h"
#include "backoffice/compras/TextosCompras.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/CustoEntrada.h"

#include <algorithm>

namespace {

const QString kModulo = QStringLiteral("Compras");
const QString kTitulo = QStringLiteral("Parcelas da compra");

// Takes the date from the application's environment, so due dates follow the same clock as the
// rest of the program.
QDate Hoje()
{
    return TAmbiente::Atual().Agora().date();
}

QString Dois(Currency v)
{
    return v.toString(2);
}

} // namespace

// m_total is read from m_pedido, not from the parameter, which has already been moved from. This
// relies on m_pedido being declared before m_total in the class.
TParcelasCompra::TParcelasCompra(TPedidoParcelas pedido) : m_pedido(std::move(pedido)), m_total(m_pedido.Total)
{
    for (const TParcelaCompra& p : m_pedido.Pagas) m_linhas.append({p, true});
    TLog::Passo(kModulo, QStringLiteral("Parcelas: abrindo a tela"), QString::number(m_pedido.Compra));
    TLog::Passo(kModulo, QStringLiteral("Parcelas: parcelas existentes"), QString::number(m_linhas.size()));
}

// Includes the paid rows, since Concluir checks the whole list.
Currency TParcelasCompra::SomaParcelas() const
{
    Currency s;
    for (const TLinha& l : m_linhas) s += l.Parcela.Valor;
    return s.roundCents();
}

// A negative down payment counts as zero. Rows already listed are not recalculated: with a total
// of 500,00 and 100,00 down, m_total becomes 400,00, and rows that still add up to 500,00 are
// stopped by Concluir.
void TParcelasCompra::DefinirEntrada(Currency entrada)
{
    m_entrada = entrada < Currency() ? Currency() : entrada.roundCents();
    m_total = SubTotal() - m_entrada;
}

void TParcelasCompra::ExcluirSemPagamento()
{
    // remove_if keeps the order of what stays, so the paid rows remain at the front. Whatever is
    // left is paid, hence the warning counts the remaining rows.
    const qsizetype antes = m_linhas.size();
    m_linhas.erase(std::remove_if(m_linhas.begin(), m_linhas.end(), [](const TLinha& l) { return !l.Paga; }),
                   m_linhas.end());
    const int pagas = static_cast<int>(m_linhas.size());
    if (pagas > 0 && antes > 0) TDialogo::Avisar(kTitulo, uTextosCompras::TextoParcelasComPagamento(pagas));
}

bool TParcelasCompra::Gerar(int parcelas, int intervalo)
{
    if (parcelas <= 0) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Informe o número de parcelas."));
        return false;
    }
    if (intervalo <= 0) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Informe o intervalo, em dias, entre as parcelas."));
        return false;
    }
    // Nothing is left to split, for instance when the down payment covers the purchase. This is a
    // success, and the rows stay untouched.
    if (m_total <= Currency()) return true;
    // Runs after the checks above, so a refused call does not cost the operator the rows already
    // listed.
    ExcluirSemPagamento();
    m_leuDuplicata = false;
    const QDate hoje = Hoje();
    // Splits into equal cents: 100,00 in 3 gives 33,33 each, 99,99 together, and the missing 0,01
    // makes the first one 33,34. The cast widens the divisor before it is multiplied by the scale.
    const Currency parte = TCustoEntrada::Fracao(m_total.raw(), static_cast<__int128>(parcelas) * Currency::kScale, 2);
    // Index of the first new row, just after the paid ones kept, so the rounding difference never
    // lands on a paid instalment. It exists because `parcelas` is at least 1 here.
    const int primeira = static_cast<int>(m_linhas.size());
    Currency soma;
    for (int i = 1; i <= parcelas; ++i) {
        TParcelaCompra p;
        p.Doc = QStringLiteral("%1/%2").arg(m_pedido.Compra).arg(i);
        // The first due date is one full interval from today: with 30 days, the rows fall on day
        // 30, 60, 90. Widening to qint64 keeps the product from overflowing int.
        p.Vencimento = hoje.addDays(qint64(i) * intervalo);
        p.Valor = parte;
        p.Historico = QStringLiteral("REF.COMPRA Nº") + QString::number(m_pedido.Compra);
        m_linhas.append({p, false});
        soma += parte;
    }
    // The first instalment takes what the rounding left.
    m_linhas[primeira].Parcela.Valor = (m_linhas[primeira].Parcela.Valor + (m_total - soma)).roundCents();
    return true;
}

// The amount removed is not spread over the other rows; Concluir reports the gap if it is not made
// up.
void TParcelasCompra::Excluir(int indice)
{
    if (indice < 0 || indice >= m_linhas.size()) return;
    if (m_linhas.at(indice).Paga) {
        TDialogo::Avisar(kTitulo, uTextosCompras::TextoParcelasComPagamento(1));
        return;
    }
    m_linhas.removeAt(indice);
}

// Paid rows and bad indexes are ignored silently. An invalid date keeps the old due date while the
// value is still taken.
void TParcelasCompra::Alterar(int indice, const QDate& vencimento, Currency valor)
{
    if (indice < 0 || indice >= m_linhas.size() || m_linhas.at(indice).Paga) return;
    if (vencimento.isValid()) m_linhas[indice].Parcela.Vencimento = vencimento;
    m_linhas[indice].Parcela.Valor = valor.roundCents();
}

int TParcelasCompra::ImportarDuplicatasDaNota()
{
    using namespace uTextosCompras;
    // Duplicates are offered for a numbered purchase with an empty list, so they never mix with
    // paid or generated rows.
    if (m_pedido.Compra <= 0 || !m_linhas.isEmpty()) return 0;
    TLog::Passo(kModulo, QStringLiteral("Duplicatas: lendo o XML da compra"));
    const QVector<TDuplicataNF> dups = uDuplicatasEntrada::LerDuplicatas(m_pedido.Xml);
    TLog::Passo(kModulo, QStringLiteral("Duplicatas: encontradas no XML"), QString::number(dups.size()));
    if (dups.isEmpty()) {
        TLog::Passo(kModulo, QStringLiteral("Duplicatas: a nota nao traz duplicata"));
        return 0;
    }
    const TResultadoDuplicatas resumo = uDuplicatasEntrada::ResumirDuplicatas(dups);
    QString mensagem;
    const bool confere = uDuplicatasEntrada::ConferirTotal(resumo, m_pedido.Total, mensagem);
    const Currency bonus = m_pedido.Bonificacao;
    TLog::Passo(kModulo, QStringLiteral("Duplicatas: perguntando ao operador"));
    bool aceito = false;
    const QString manual = QStringLiteral("Parcelar manualmente");
    if (confere) {
        // The text takes the last due date before the first; both are QDate, so the compiler would
        // not notice a swap.
        aceito = TDialogo::Confirmar(TituloDuplicatasDaNota(),
                                     TextoDuplicatasDaNota(resumo.Quantidade, resumo.UltimoVencimento,
                                                           resumo.PrimeiroVencimento, resumo.Total),
                                     {}, DicaParcelarManualmente(), QStringLiteral("Usar os vencimentos"), manual);
    } else if (bonus > Currency() && (m_pedido.Total - bonus - resumo.Total).abs() <= Currency::fromRaw(200)) {
        // Two cents of slack. With a total of 1.000,00, bonus goods of 50,00 and duplicates of
        // 949,99, the gap is 0,01 and the operator gets the bonus explanation instead of a
        // mismatch warning.
        TLog::Info(kModulo, QStringLiteral("Duplicatas: diferenca explicada por bonificacao"),
                   QStringLiteral("nota=%1 duplicatas=%2 bonificacao=%3")
                       .arg(Dois(m_pedido.Total), Dois(resumo.Total), Dois(bonus)));
        aceito = TDialogo::Confirmar(TituloDuplicataMenor(), TextoDiferencaBonificacao(bonus, resumo.Total, m_pedido.Total),
                                     {}, PerguntaUsarVencimentos(), QStringLiteral("Usar os vencimentos"), manual);
    } else {
        aceito = TDialogo::Confirmar(TituloDuplicatasDaNota(),
                                     mensagem + QStringLiteral("\r\n\r\nUsar as duplicatas da nota mesmo assim?"), {},
                                     DicaParcelarManualmente(), QStringLiteral("Usar mesmo assim"), manual);
    }
    if (!aceito) return 0;
    const QVector<TParcelaCompra> parcelas =
        uDuplicatasEntrada::GerarParcelasDasDuplicatas(dups, m_pedido.Compra, m_pedido.NotaFiscal, Hoje());
    for (const TParcelaCompra& p : parcelas) m_linhas.append({p, false});
    // Set only when rows were really made; Gerar clears it again when it replaces them. Editing or
    // deleting a row does not.
    m_leuDuplicata = !parcelas.isEmpty();
    TLog::Info(kModulo, QStringLiteral("Duplicatas: parcelas geradas"),
               QStringLiteral("compra=%1 parcelas=%2 total=%3 nota=%4")
                   .arg(m_pedido.Compra)
                   .arg(parcelas.size())
                   .arg(Dois(resumo.Total), m_pedido.NotaFiscal));
    return static_cast<int>(parcelas.size());
}

bool TParcelasCompra::Concluir()
{
    using namespace uTextosCompras;
    const Currency t = m_total.roundCents();
    if (t <= Currency()) return true;
    if (m_linhas.isEmpty()) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Gere as parcelas antes de concluir."));
        return false;
    }
    const Currency s = SomaParcelas();
    // One cent per row, paid rows counted: three rows may differ by up to 0,03 in total.
    const Currency tolerancia = Currency::fromRaw(100) * m_linhas.size();
    Currency diferenca = (s - t).abs();
    const Currency b = m_pedido.Bonificacao;
    // With bonus goods the rows may match either the total or the total less the bonus: for
    // 1.000,00 and a bonus of 50,00, rows adding up to 950,00 pass, and so do rows adding up to
    // 1.000,00.
    if (b > Currency() && (s - (t - b).roundCents()).abs() <= tolerancia) {
        TLog::Info(kModulo, QStringLiteral("Parcelas: total confere descontando a bonificacao"),
                   QStringLiteral("compra=%1 parcelas=%2 nota=%3 bonificacao=%4")
                       .arg(m_pedido.Compra)
                       .arg(Dois(s), Dois(t), Dois(b)));
        diferenca = Currency();
    }
    if (diferenca > tolerancia) {
        TDialogo::Avisar(kTitulo, TextoDiferencaParcelas(b, t, s), {}, DicaAjustarParcelas());
        return false;
    }
    return true;
}

// Paid instalments are left out because they came in with the request; both duplicate flags carry
// the same value.
TPlanoParcelas TParcelasCompra::Plano() const
{
    TPlanoParcelas p;
    for (const TLinha& l : m_linhas)
        if (!l.Paga) p.Parcelas.append(l.Parcela);
    p.Entrada = m_entrada;
    p.LeuDuplicata = m_leuDuplicata;
    p.DaDuplicata = m_leuDuplicata;
    return p;
}
