/*
 * Builds the printed report of one bank return and shows it in a preview. Montar reads the
 * return's header and titles through TRetornoBoleto, turns them into finished text (header
 * variables, one row of strings per title, a column plan) and hands over the TRelatorioPintado, or
 * null when no return is found for the id. ShowRelatorio builds on it: it previews the report and
 * tells the caller whether there was one to show.
 */
#include "backoffice/finance/boleto/remessa/telas/FrmRETORNOrelatorio.h"

#include "backoffice/finance/boleto/remessa/RetornoBoleto.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"

namespace {
const QString kDataHora = QStringLiteral("dd/MM/yyyy hh:mm:ss");
}

std::unique_ptr<TRelatorioPintado> TfrmRETORNOrelatorio::Montar(TDados& dados, TdtmCBR& cbr, qint64 id)
{
    TRetornoBoleto ret(dados, cbr);
    const std::optional<TCabecalhoRetorno> c = ret.Ler(id);
    // An id without a return ends here, before a report object exists; ShowRelatorio turns this
    // null into false.
    if (!c) return nullptr;
    auto r = std::make_unique<TRelatorioPintado>(dados, QStringLiteral("RelRetorno"));
    r->DefinirEmpresa();
    r->titulo = QStringLiteral("Retorno de Boletos");
    QString situacao;
    // The processing date wins: a return that has both dates shows only this one, and the
    // archiving date is looked at only when this one is not valid.
    if (c->processamento.isValid()) situacao = QStringLiteral("Data Processamento.: ") + c->processamento.toString(kDataHora);
    else if (c->arquivamento.isValid()) situacao = QStringLiteral("Data Arquivamento..: ") + c->arquivamento.toString(kDataHora);
    else situacao = QStringLiteral("Data Arquivamento..: Arquivo ainda não processado.");
    const QStringList cabecalho{dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed(),
                                QStringLiteral("Retorno Número.....: ") + QString::number(c->id),
                                QStringLiteral("Data Cadastro......: ") + c->cadastro.toString(kDataHora), situacao,
                                QStringLiteral("Arquivo............: ") + c->local + c->nome};
    // The variables are numbered by position: entry 0 becomes CABECALHO1 and entry 4 becomes
    // CABECALHO5, so a line inserted in the middle renumbers those after it.
    for (int i = 0; i < cabecalho.size(); ++i) {
        const QString nome = QStringLiteral("CABECALHO%1").arg(i + 1);
        r->DefinirVariavel(nome, cabecalho.at(i));
        r->variaveisNoCabecalho << nome;
    }
    TConjuntoRelatorio linhas;
    // These 14 names and the 14 values of each row below pair up by position, so a field has to be
    // added, moved or removed in both lists.
    linhas.campos = QStringList{QStringLiteral("NOSSO_NUMERO"), QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("VALOR_PAGO"),
                                QStringLiteral("VALOR_JUROS"), QStringLiteral("VALOR_DESCONTO"), QStringLiteral("VALOR_DESPESA"),
                                QStringLiteral("OCORRENCIA"), QStringLiteral("RC"), QStringLiteral("NR"), QStringLiteral("JL"),
                                QStringLiteral("LT"), QStringLiteral("LC"), QStringLiteral("SACADO"), QStringLiteral("DOC")};
    // Cells are stored as text: amounts are formatted here, the occurrence is cut to 15 characters
    // and the payer's name to 22.
    for (const TLinhaRetorno& l : ret.Linhas(id))
        linhas.linhas << QStringList{l.nossoNumero, MoedaBr(l.valorDocumento), MoedaBr(l.valorPago), MoedaBr(l.valorJuros),
                                     MoedaBr(l.valorDesconto), MoedaBr(l.valorDespesa), l.ocorrenciaDescricao.left(15),
                                     l.recusado, l.semRegistro, l.jaLiquidado, l.liquidadoLimite, l.localizado,
                                     l.clienteNome.left(22), l.clienteDocumento};
    r->DefinirConjunto(QStringLiteral("frxDBRetornoTitulos"), linhas);
    r->conjuntoPrincipal = QStringLiteral("frxDBRetornoTitulos");
    // Each entry starts with a name from linhas.campos; a renamed field has to change here too.
    r->colunas = {{QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Noss.Num."), 0},
                  {QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("Vl.Docum."), 150, true},
                  {QStringLiteral("VALOR_PAGO"), QStringLiteral("Vl.Pago"), 210, true},
                  {QStringLiteral("VALOR_JUROS"), QStringLiteral("Vl.Juros"), 265, true},
                  {QStringLiteral("VALOR_DESCONTO"), QStringLiteral("Vl.Desc."), 315, true},
                  {QStringLiteral("VALOR_DESPESA"), QStringLiteral("Vl.Desp."), 365, true},
                  {QStringLiteral("OCORRENCIA"), QStringLiteral("Ocorrência"), 375},
                  {QStringLiteral("RC"), QStringLiteral("Rc."), 470},
                  {QStringLiteral("NR"), QStringLiteral("Nr."), 490},
                  {QStringLiteral("JL"), QStringLiteral("Jl."), 510},
                  {QStringLiteral("LT"), QStringLiteral("Lt."), 530},
                  {QStringLiteral("LC"), QStringLiteral("Lc."), 550},
                  {QStringLiteral("SACADO"), QStringLiteral("Sacado"), 570},
                  {QStringLiteral("DOC"), QStringLiteral("Doc."), 700}};
    r->linhasFinais << QStringLiteral("Legenda: [Rc - Recusado], [Nr  Não Registrado], [Jl - Já Liquidado], "
                                      "[Lt - Liquidado por Limite de Tempo], [Lc - Localizado]");
    return r;
}

bool TfrmRETORNOrelatorio::ShowRelatorio(TDados& dados, TdtmCBR& cbr, qint64 id, QWidget* pai)
{
    TfrmRETORNOrelatorio f;
    f.FID_CBR_RETORNO = id;
    std::unique_ptr<TRelatorioPintado> r = Montar(dados, cbr, f.FID_CBR_RETORNO);
    if (!r) return false;
    // The report is owned by this function and freed when it returns, so Visualizar must be done
    // with it by then.
    r->Visualizar(pai);
    return true;
}
