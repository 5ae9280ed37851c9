/*
 * Splits a payment line's value into dated instalments, lets them be edited in memory and writes
 * them as receivables. Gerar replaces the list through Dividir, the Alterar methods change single
 * rows without rebalancing the others, and ConferirTotal tells whether the sum still matches.
 * Gravar is static and takes its list as an argument, so it neither reads this object's state nor
 * checks the total.
 */
#include "pos/checkout/ParcelasCredito.h"

#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "fiscal/print/FiscDFeReport.h"

namespace {

// Zero means "not usable": "", "abc", "0" and "-3" all give 0, which Gerar answers with a message.
int numeroDaCaixa(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

TParcelasCredito::TParcelasCredito(const TPedidoParcelas& pedido, const QDate& hoje) : m_pedido(pedido), m_hoje(hoje) {}

QString TParcelasCredito::TextoTotal() const
{
    return FiscTextoRelatorio::FormatFloatBr(m_pedido.valor, QStringLiteral("0.00"));
}

std::vector<TParcelaProposta> TParcelasCredito::Dividir(Currency valor, int n, int intervalo, const QDate& hoje)
{
    std::vector<TParcelaProposta> r;
    // Leaves before the division by n and before front(), which needs a non-empty list.
    if (n <= 0) return r;
    const Currency parte = (valor / Currency::fromInt(n)).roundCents();
    Currency soma;
    for (int i = 1; i <= n; ++i) {
        r.push_back({hoje.addDays(qint64(intervalo) * i), parte});
        soma += parte;
    }
    // 100.00 in 3 gives 33.33 each, 99.99 in all, so the first becomes 33.34. 200.00 in 3 gives
    // 66.67 each, 200.01 in all, so the first drops to 66.66.
    r.front().valor = (r.front().valor + (valor - soma)).roundCents();
    return r;
}

QString TParcelasCredito::Gerar(const QString& parcelas, const QString& intervalo)
{
    const int n = numeroDaCaixa(parcelas);
    if (n == 0) return QStringLiteral("Digite o numero de parcelas ");
    const int d = numeroDaCaixa(intervalo);
    if (d == 0) return QStringLiteral("Digite o Intervalo entre parcelas ");
    // Reached only when both boxes hold a positive number; edits made to the previous list are
    // lost.
    m_lista = Dividir(m_pedido.valor, n, d, m_hoje);
    return {};
}

void TParcelasCredito::AlterarVencimento(int i, const QDate& data)
{
    // A row out of range or an invalid date is ignored silently, and the old due date stays.
    if (i >= 0 && i < int(m_lista.size()) && data.isValid()) m_lista[size_t(i)].vencimento = data;
}

void TParcelasCredito::AlterarValor(int i, Currency valor)
{
    if (i >= 0 && i < int(m_lista.size())) m_lista[size_t(i)].valor = valor.roundCents();
}

Currency TParcelasCredito::TotalParcelas() const
{
    Currency s;
    for (const auto& p : m_lista) s += p.valor;
    return s;
}

bool TParcelasCredito::ConferirTotal() const
{
    // Compared in whole cents, without tolerance: 99.99 against 100.00 fails.
    return m_lista.empty() || TotalParcelas().roundCents() == m_pedido.valor.roundCents();
}

QString TParcelasCredito::TextoTotalDifere()
{
    return QStringLiteral("Atenção!Não é possivel avançar. Total das parcelas difere do Valor total da venda!");
}

QString TParcelasCredito::Documento(int i) const
{
    return QString::number(m_pedido.venda) + QLatin1Char('/') + QString::number(i + 1);
}

void TParcelasCredito::Gravar(TDados& dados, const TPedidoParcelas& pedido,
                              const std::vector<TParcelaProposta>& parcelas, const QDate& hoje)
{
    const QString letra = pedido.opcao.trimmed().toUpper();
    const QString tipo = letra == QLatin1String("Q")   ? QStringLiteral("C")
                         : letra == QLatin1String("F") ? QStringLiteral("T")
                                                       : QStringLiteral("R");
    int i = 0;
    for (const TParcelaProposta& p : parcelas) {
        // Numbering follows the list's order from 1, matching Documento, which adds 1 to its
        // zero-based row.
        ++i;
        const Currency v = p.valor.roundCents();
        const int codigo = ChaveNova(dados, QStringLiteral("CRECEBER"));
        // The rounded value goes to both VALOR and VL_RESTANTE, as nothing has been received yet.
        // A customer or seller of 0 is stored as NULL.
        dados.Executa(
            QStringLiteral(
                "INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, HISTORICO, SITUACAO, FKEMPRESA, "
                "FK_VENDA, TIPO, VALOR, DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, ID_VENDEDOR, CARTAO, FPG_VENDA, "
                "REMESSA, REMESSA_REENVIAR) VALUES (?, ?, ?, ?, ?, ?, 'A', ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, 'N', 'S')"),
            {codigo, hoje, pedido.cliente > 0 ? QVariant(pedido.cliente) : QVariant(QMetaType(QMetaType::Int)),
             (QString::number(pedido.venda) + QLatin1Char('/') + QString::number(i)).left(15), p.vencimento,
             QStringLiteral("REF.VENDA Nº") + QString::number(pedido.venda), dados.idEmpresa, pedido.venda, tipo,
             v.toVariant(), v.toVariant(),
             pedido.vendedor > 0 ? QVariant(pedido.vendedor) : QVariant(QMetaType(QMetaType::Int)), letra.left(1),
             pedido.forma});
    }
}
