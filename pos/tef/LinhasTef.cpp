/*
 * Turns a checkout index into the TEF component's parameters, stores an approved payment on its
 * VENDAS_FPG row and clears that row when the payment is undone. FEZ_TEF and NSU tie the two
 * writes together: the store sets both, and the clear finds its rows by them within one sale. The
 * undo after a power failure receives the sale lookup and the clear as callbacks, which catch
 * their own exceptions.
 */
#include "pos/tef/LinhasTef.h"

#include "common/base/Falhas.h"
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/tef/TefDesfazimentoEnergia.h"

namespace {

QString Cortar(const QString& texto, int tamanho)
{
    return texto.left(tamanho);
}

// Drops punctuation, so 12.345.678/0001-90 becomes 12345678000190; letters stay, in upper case.
QString SoLetrasEDigitos(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (c.isLetterOrNumber()) r += c.toUpper();
    return r;
}

} // namespace

TParametrosPagamentoTef ParametrosPagamentoTef(const QString& indice, int financiamento)
{
    bool ok = false;
    const int n = indice.trimmed().toInt(&ok);
    TParametrosPagamentoTef p;
    p.indice = n;
    // Text that is no number becomes -1 and so reaches the default branch, like an unknown index.
    switch (ok ? n : -1) {
    case 2:
        // A card of any kind: the terminal asks credit or debit, the response tells which.
        p.modalidade = tefmpCartao;
        // Only 1 to 5 are cast to the enum; 0 from an unanswered menu, or the checkout's 99,
        // becomes tefmfNaoDefinido.
        p.financiamento = financiamento >= 1 && financiamento <= 5 ? TFiscTEFModalidadeFinanciamento(financiamento)
                                                                   : tefmfNaoDefinido;
        break;
    case 3:
        p.modalidade = tefmpCartao;
        p.cartoes = {teftcCredito};
        p.financiamento = financiamento >= 1 && financiamento <= 5 ? TFiscTEFModalidadeFinanciamento(financiamento)
                                                                   : tefmfNaoDefinido;
        p.tipoTef = QStringLiteral("2");
        break;
    case 4:
        // Debit ignores the caller's financing: the struct's defaults, card and tefmfAVista,
        // stand.
        p.cartoes = {teftcDebito};
        p.tipoTef = QStringLiteral("1");
        break;
    case 5:
        p.modalidade = tefmpCarteiraVirtual;
        p.tipoTef = QStringLiteral("3");
        break;
    case 6:
        p.cartoes = {teftcVoucher};
        p.tipoTef = QStringLiteral("4");
        break;
    default:
        throw EFiscException(QStringLiteral("Índice de pagamento TEF desconhecido: ") + indice);
    }
    return p;
}

QString TipoTefDaResposta(const TParametrosPagamentoTef& p, const TFiscTEFResp& r)
{
    // Only index 2 leaves tipoTef empty, so only there do the response's flags decide, debit
    // before voucher.
    if (!p.tipoTef.isEmpty()) return p.tipoTef;
    if (r.Debito) return QStringLiteral("1");
    if (r.Voucher) return QStringLiteral("4");
    return QStringLiteral("2");
}

void GravarPagamentoTef(TDados& dados, int linha, const TParametrosPagamentoTef& p, const QString& indice,
                        TFiscTEFResp& r)
{
    TransacaoDados t(dados.Conexao());
    // The values follow the order of the placeholders, with the line's code last for the WHERE, so
    // a column added to the SET needs its value at the same position. Index "2" is stored as "02",
    // and the amount goes as text rounded to two decimals.
    dados.Executa(
        QStringLiteral("UPDATE VENDAS_FPG SET NSU = ?, INDICE = ?, REDE = ?, REDECNPJ = ?, TIPO_TEF = ?, "
                       "CODIGOAUTORIZACAO = ?, CODIGOPAGAMENTOPIX = ?, PARCELAS = ?, PGWEB_RECNUM = ?, BANDEIRA = ?, "
                       "REDECOD = ?, DONOCARTAO = ?, TEF_STATUS = ?, BIN = ?, VALORPAGAMENTO = ?, DT_TEF = ?, "
                       "DT_TEF_AUTORIZADO = ?, FEZ_TEF = 'S' WHERE CODIGO = ?"),
        {Cortar(r.NSU, 20), Cortar(indice.trimmed().rightJustified(2, QLatin1Char('0')), 10), Cortar(r.Rede, 50),
         Cortar(SoLetrasEDigitos(r.NFCeSAT.CNPJCredenciadora), 50), TipoTefDaResposta(p, r),
         Cortar(r.CodigoAutorizacaoTransacao, 60), Cortar(r.CodigoPSP, 250), r.QtdParcelas,
         Cortar(r.LeInformacao(50, 0).AsString(), 20), Cortar(r.CodigoBandeiraPadrao, 50),
         Cortar(r.CodigoRedeAutorizada, 60), Cortar(r.NFCeSAT.DonoCartao, 100), Cortar(r.StatusTransacao, 20),
         Cortar(r.BIN, 20), Currency::fromDouble(r.ValorTotal).roundCents().toString(2), r.DataHoraTransacaoLocal,
         r.DataHoraTransacaoComprovante, linha});
    t.Confirma();
}

void LimparLinhasTef(TDados& dados, int venda, const QStringList& nsus)
{
    if (nsus.isEmpty()) return;
    TransacaoDados t(dados.Conexao());
    // The NSU is cut to 20 characters, as GravarPagamentoTef stored it; uncut, a longer one would
    // match no row. All the updates share the one commit after the loop.
    for (const QString& nsu : nsus)
        dados.Executa(
            QStringLiteral(
                "UPDATE VENDAS_FPG SET FEZ_TEF = 'N', NSU = NULL, INDICE = NULL, REDE = NULL, REDECNPJ = NULL, "
                "TIPO_TEF = NULL, CODIGOAUTORIZACAO = NULL, CODIGOPAGAMENTOPIX = NULL, PARCELAS = NULL, "
                "PGWEB_RECNUM = NULL, BANDEIRA = NULL, REDECOD = NULL, DONOCARTAO = NULL, TEF_STATUS = NULL, "
                "BIN = NULL, VALORPAGAMENTO = NULL, DT_TEF = NULL, DT_TEF_AUTORIZADO = NULL "
                "WHERE VENDAS_MASTER = ? AND FEZ_TEF = 'S' AND NSU = ?"),
            {venda, Cortar(nsu, 20)});
    t.Confirma();
}

QString SituacaoVendaTef(TDados& dados, const QString& venda)
{
    bool ok = false;
    const int codigo = venda.trimmed().toInt(&ok);
    if (!ok) return {};
    return dados.Valor(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?"), {codigo})
        .toString()
        .trimmed();
}

int DesfazerPendentesDaLoja(TDados* dados, const QString& pasta)
{
    uTefDesfazimentoEnergia::TOpcoes o;
    o.situacaoVenda = [dados](const QString& venda) -> QString {
        bool ok = false;
        venda.toInt(&ok);
        if (!ok || !dados) return {};
        try {
            return SituacaoVendaTef(*dados, venda);
        } catch (...) {
            // Unreadable: the payment is left to the TEF start.
            IgnorarFalha(QStringLiteral("TEF"), QStringLiteral("situação da venda ") + venda);
            return {};
        }
    };
    // Clears by this NSU alone, so the sale's payments with other NSUs keep their data. A failed
    // clear is caught here and does not propagate into the undo that called it.
    o.desfeita = [dados](const QString& venda, const QString& nsu) {
        if (!dados) return;
        try {
            LimparLinhasTef(*dados, venda.toInt(), {nsu});
        } catch (...) {
            IgnorarFalha(QStringLiteral("TEF"),
                         QStringLiteral("linha da venda ") + venda + QStringLiteral(" NSU ") + nsu);
        }
    };
    return uTefDesfazimentoEnergia::DesfazerPendentesPorQuedaDeEnergia(pasta, o);
}

QString MascararDocumento(const QString& documento)
{
    QString r = documento;
    int digitos = 0;
    // Counting from the right spares the last two digits and keeps punctuation in place:
    // 123.456.789-09 becomes ***.***.***-09.
    for (int i = int(r.size()) - 1; i >= 0; --i) {
        if (!r[i].isDigit()) continue;
        if (++digitos > 2) r[i] = QLatin1Char('*');
    }
    return r;
}
