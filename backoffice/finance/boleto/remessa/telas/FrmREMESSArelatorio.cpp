/*
 * Builds the printed report of one remittance and shows it. Montar() reads the header and the
 * lines through TRemessaBoleto and fills a TRelatorioPintado with header variables, one data set
 * and the columns that refer to its fields by name. ShowRelatorio() calls it and opens the
 * preview, or returns false when there is no report.
 */
#include "backoffice/finance/boleto/remessa/telas/FrmREMESSArelatorio.h"

#include "backoffice/finance/boleto/base/FuncoesCobranca.h"
#include "backoffice/finance/boleto/remessa/RemessaBoleto.h"
#include "common/base/Ambiente.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"

namespace {
const QString kDataHora = QStringLiteral("dd/MM/yyyy hh:mm:ss");
}

std::unique_ptr<TRelatorioPintado> TfrmREMESSArelatorio::Montar(TDados& dados, TdtmCBR& cbr, qint64 id)
{
    TRemessaBoleto rem(dados, cbr);
    const std::optional<TCabecalhoRemessa> c = rem.Ler(id);
    if (!c || c->cancelada == QLatin1String("S")) return nullptr;
    auto r = std::make_unique<TRelatorioPintado>(dados, QStringLiteral("RelRemessa"));
    r->DefinirEmpresa();
    r->titulo = QStringLiteral("Remessa de Boletos");
    bool ok = false;
    const int agencia = c->agencia.toInt(&ok);
    // A numeric branch is padded to five digits, so "123" prints as "00123". Text that toInt()
    // rejects, such as "12-3", is printed as stored.
    const QString ag = ok ? QStringLiteral("%1").arg(agencia, 5, 10, QLatin1Char('0')) : c->agencia;
    const QStringList cabecalho{
        dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed(),
        QStringLiteral("Remessa Número.: ") + QString::number(c->id),
        QStringLiteral("Data Geração...: ") + (c->dataGeracao.isValid() ? c->dataGeracao.toString(kDataHora) : QString()),
        QStringLiteral("Arquivo Gerado.: ") + c->localArquivo,
        QStringLiteral("Conta Cedente..: ") + QStringLiteral("%1").arg(c->banco, 3, 10, QLatin1Char('0')) +
            QLatin1Char(' ') + ag + QLatin1Char(' ') + c->conta,
        QStringLiteral("Impresso em....: ") + TAmbiente::Atual().Agora().toString(kDataHora)};
    // The six texts become CABECALHO1 to CABECALHO6. Each name is both defined as a variable and
    // added to the header list, in the order of the array.
    for (int i = 0; i < cabecalho.size(); ++i) {
        const QString nome = QStringLiteral("CABECALHO%1").arg(i + 1);
        r->DefinirVariavel(nome, cabecalho.at(i));
        r->variaveisNoCabecalho << nome;
    }
    TConjuntoRelatorio linhas;
    // The values of each row below are matched to these names by position, so both lists must keep
    // the same order and length.
    linhas.campos = QStringList{QStringLiteral("ID_CBR_TITULOS"), QStringLiteral("VALOR"), QStringLiteral("DT_VENCIMENTO"),
                                QStringLiteral("CLI_RAZAOSOCIAL"), QStringLiteral("PAGAMENTO_LOJA"),
                                QStringLiteral("ALTERACAO_LOJA"), QStringLiteral("CANCELAMENTO_LOJA"),
                                QStringLiteral("CLI_CNPJCPF")};
    // Amounts, dates and documents are turned into text here, so the data set holds strings only.
    // The customer's name is cut to its first 22 characters.
    for (const TLinhaRemessa& l : rem.Linhas(id))
        linhas.linhas << QStringList{QString::number(l.titulo), MoedaBr(l.valor), l.vencimento.toString(QStringLiteral("dd/MM/yyyy")),
                                     l.razao.left(22), l.pagamentoLoja, l.alteracaoLoja, l.cancelamentoLoja,
                                     FormatoCPFCNPJ(l.cnpjcpf)};
    r->DefinirConjunto(QStringLiteral("frxDBRemessaTitulos"), linhas);
    // Must be the same name as in DefinirConjunto() above, as it selects the data set that
    // supplies the rows.
    r->conjuntoPrincipal = QStringLiteral("frxDBRemessaTitulos");
    r->colunas = {{QStringLiteral("ID_CBR_TITULOS"), QStringLiteral("Cód.Tit."), 0},
                  {QStringLiteral("VALOR"), QStringLiteral("Valor R$"), 120, true},
                  {QStringLiteral("DT_VENCIMENTO"), QStringLiteral("Vencimento"), 150},
                  {QStringLiteral("CLI_RAZAOSOCIAL"), QStringLiteral("Cliente"), 230},
                  {QStringLiteral("PAGAMENTO_LOJA"), QStringLiteral("Pag.Loja"), 420},
                  {QStringLiteral("ALTERACAO_LOJA"), QStringLiteral("Alt.Loja"), 475},
                  {QStringLiteral("CANCELAMENTO_LOJA"), QStringLiteral("Canc.Loja"), 530},
                  {QStringLiteral("CLI_CNPJCPF"), QStringLiteral("Doc."), 590}};
    return r;
}

bool TfrmREMESSArelatorio::ShowRelatorio(TDados& dados, TdtmCBR& cbr, qint64 id, QWidget* pai)
{
    TfrmREMESSArelatorio f;
    f.FID_CBR_REMESSA = id;
    std::unique_ptr<TRelatorioPintado> r = Montar(dados, cbr, f.FID_CBR_REMESSA);
    // Montar() gives null for an unknown or cancelled remittance; the caller learns of it only
    // through this false.
    if (!r) return false;
    // r owns the report and frees it on return, so it has to outlive the preview, which is modal.
    r->Visualizar(pai);
    return true;
}
