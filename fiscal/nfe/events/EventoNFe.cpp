/*
 * Supplies the values that an event record derives from its fields and the two sets of texts that
 * describe an event type. The organ code and the type code are worked out on each call from
 * cOrgao, chNFe and tpEvento, so a changed field takes effect at once. DescricaoEventoXML gives
 * the text that goes into the document, while DescricaoTipoEvento has its own wording for some
 * types and falls back on the first set for the rest.
 */
#include "fiscal/nfe/events/EventoNFe.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/engine/pcnConversao.h"

#include "common/base/Validadores.h"

using T = TFiscTipoEvento;

// ==================================================================== model

const QString TDetEvento::kCondUsoCCe = QStringLiteral(
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o "
    "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de "
    "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de "
    "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.");

// Only a truly empty text is replaced; one made of blanks is stored as given. Until this is called
// FxCondUso is empty, and Gerar_Evento_CCe then puts in the same standard text while writing.
void TDetEvento::setxCondUso(const QString& Value)
{
    FxCondUso = Value.isEmpty() ? kCondUsoCCe : Value;
}

// A key stored as "3524..." gives 35, while one stored with a literal in front, such as
// "NFe3524...", gives 0 because its first two characters are letters. The writer uses the result
// both for the cOrgao element and for the UTC offset of dhEvento.
int TInfEvento::getcOrgao() const
{
    // A code that was set wins without being compared with the key. This is how an event can go to
    // an organ other than the state in its key.
    if (cOrgao != 0) return cOrgao;
    const QString uf = chNFe.left(2);
    // The size test keeps at(1) within the string. The digit tests are needed because toInt would
    // also accept a sign or a blank, so that "+5" would pass as state 5.
    if (uf.size() < 2 || !uf.at(0).isDigit() || !uf.at(1).isDigit()) return 0;
    return uf.toInt();
}

// GerarIdEvento and the tpEvento element both take the code from here, so the Id and the body of
// an event agree on the type.
QString TInfEvento::getTipoEvento() const
{
    return pcnConversao::TpEventoToStr(tpEvento);
}

// NovoDetEvento puts this text into descEvento, so changing a word here changes the document that
// is sent. The types whose text below has accents are all listed in
// TEventoNFe::DescricaoEventoPrecisaDeAcentos; a new accented text needs an entry there too, or
// the RetirarAcentos option applies to it.
QString TInfEvento::DescricaoEventoXML(TFiscTipoEvento t)
{
    switch (t) {
    case T::teCCe:
        return QStringLiteral("Carta de Correcao");
    case T::teCancelamento:
        return QStringLiteral("Cancelamento");
    case T::teCancSubst:
        return QStringLiteral("Cancelamento por substituicao");
    case T::teManifDestConfirmacao:
        return QStringLiteral("Confirmacao da Operacao");
    case T::teManifDestCiencia:
        return QStringLiteral("Ciencia da Operacao");
    case T::teManifDestDesconhecimento:
        return QStringLiteral("Desconhecimento da Operacao");
    case T::teManifDestOperNaoRealizada:
        return QStringLiteral("Operacao nao Realizada");
    case T::teEPECNFe:
        return QStringLiteral("EPEC");
    // Both extension types share one text, as do their two cancellations below, so a type cannot
    // be found again from its description; only the type code tells them apart.
    case T::tePedProrrog1:
    case T::tePedProrrog2:
        return QStringLiteral("Pedido de Prorrogacao");
    case T::teCanPedProrrog1:
    case T::teCanPedProrrog2:
        return QStringLiteral("Cancelamento de Pedido de Prorrogacao");
    case T::teComprEntregaNFe:
        return QStringLiteral("Comprovante de Entrega da NF-e");
    case T::teCancComprEntregaNFe:
        return QStringLiteral("Cancelamento Comprovante de Entrega da NF-e");
    case T::teAtorInteressadoNFe:
        return QStringLiteral("Ator interessado na NF-e");
    case T::teInsucessoEntregaNFe:
        return QStringLiteral("Insucesso na Entrega da NF-e");
    case T::teCancInsucessoEntregaNFe:
        return QStringLiteral("Cancelamento Insucesso na Entrega da NF-e");
    case T::teConcFinanceira:
        return QStringLiteral("ECONF");
    case T::teCancConcFinanceira:
        return QStringLiteral("Cancelamento Conciliação Financeira");
    case T::teCancGenerico:
        return QStringLiteral("Cancelamento de Evento");
    case T::tePagIntegLibCredPresAdq:
        return QStringLiteral("Informação de efetivo pagamento integral para liberar crédito presumido do adquirente");
    case T::teImporALCZFM:
        return QStringLiteral("Importação em ALC/ZFM não convertida em isenção");
    case T::tePerecPerdaRouboFurtoTranspContratFornec:
        return QStringLiteral("Perecimento, perda, roubo ou furto durante o transporte contratado pelo fornecedor");
    case T::teFornecNaoRealizPagAntec:
        return QStringLiteral("Fornecimento não realizado com pagamento antecipado");
    case T::teAtualizacaoDataPrevisaoEntrega:
        return QStringLiteral("Atualização da Data de Previsão de Entrega");
    case T::teSolicApropCredPres:
        return QStringLiteral("Solicitação de Apropriação de crédito presumido");
    case T::teDestItemConsPessoal:
        return QStringLiteral("Destinação de item para consumo pessoal");
    case T::tePerecPerdaRouboFurtoTranspContratAqu:
        return QStringLiteral("Perecimento, perda, roubo ou furto durante o transporte contratado pelo adquirente");
    case T::teAceiteDebitoApuracaoNotaCredito:
        return QStringLiteral("Aceite de débito na apuração por emissão de nota de crédito");
    case T::teImobilizacaoItem:
        return QStringLiteral("Imobilização de Item");
    case T::teSolicApropCredCombustivel:
        return QStringLiteral("Solicitação de Apropriação de Crédito de Combustível");
    case T::teSolicApropCredBensServicos:
        return QStringLiteral(
            "Solicitação de Apropriação de Crédito para bens e serviços que dependem de atividade do adquirente");
    case T::teManifPedTransfCredIBSSucessao:
        return QStringLiteral("Manifestação sobre Pedido de Transferência de Crédito de IBS em Operação de Sucessão");
    case T::teManifPedTransfCredCBSSucessao:
        return QStringLiteral("Manifestação sobre Pedido de Transferência de Crédito de CBS em Operação de Sucessão");
    // Events other parties register on a document.
    case T::teEncerramento:
        return QStringLiteral("Encerramento");
    // A different type from teEPECNFe with the same text: the writer builds a detail for teEPECNFe
    // only.
    case T::teEPEC:
        return QStringLiteral("EPEC");
    case T::teInclusaoCondutor:
        return QStringLiteral("Inclusao Condutor");
    case T::teMultiModal:
        return QStringLiteral("Registro Multimodal");
    case T::teRegistroPassagem:
        return QStringLiteral("Registro de Passagem");
    case T::teRegistroPassagemBRId:
        return QStringLiteral("Registro de Passagem BRId");
    case T::teRegistroCTe:
        return QStringLiteral("CT-e Autorizado para NF-e");
    case T::teRegistroPassagemNFeCancelado:
        return QStringLiteral("Registro de Passagem para NF-e Cancelado");
    case T::teRegistroPassagemNFeRFID:
        return QStringLiteral("Registro de Passagem para NF-e RFID");
    case T::teCTeCancelado:
        return QStringLiteral("CT-e Cancelado");
    case T::teMDFeCancelado:
    case T::teMDFeCancelado2:
        return QStringLiteral("MDF-e Cancelado");
    case T::teVistoriaSuframa:
        return QStringLiteral("Vistoria SUFRAMA");
    case T::teEventoFiscoPP1:
    case T::teEventoFiscoPP2:
    case T::teEventoFiscoCPP1:
    case T::teEventoFiscoCPP2:
        return QStringLiteral("Evento Fisco");
    case T::teRegistroPassagemNFe:
        return QStringLiteral("Registro de Passagem NF-e");
    case T::teConfInternalizacao:
        return QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA");
    case T::teCTeAutorizado:
        return QStringLiteral("CT-e Autorizado");
    case T::teMDFeAutorizado:
    case T::teMDFeAutorizado2:
        return QStringLiteral("MDF-e Autorizado");
    // Not to be confused with teComprEntregaNFe above, which is the delivery receipt of the NF-e
    // and has a detail in the writer.
    case T::teComprEntrega:
        return QStringLiteral("Comprovante de Entrega do CT-e");
    default:
        // The empty string means that the type has no text, and DescricaoTipoEvento tests for it.
        // Every type that Gerar_DetEvento writes a detail for has a text above, so no descEvento
        // is built from this value.
        return QString();
    }
}

// Looks in its own list first and then in the XML texts. For example, teCancelamento gives
// "CANCELAMENTO DE NF-e" here against "Cancelamento" in the XML, while teCancSubst has no entry of
// its own and comes out as "Cancelamento por substituicao".
QString TInfEvento::DescricaoTipoEvento(TFiscTipoEvento t)
{
    switch (t) {
    case T::teCCe:
        return QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
    case T::teCancelamento:
        return QStringLiteral("CANCELAMENTO DE NF-e");
    case T::teManifDestConfirmacao:
        return QStringLiteral("CONFIRMAÇÃO DA OPERAÇÃO");
    case T::teManifDestCiencia:
        return QStringLiteral("CIÊNCIA DA OPERAÇÃO");
    case T::teManifDestDesconhecimento:
        return QStringLiteral("DESCONHECIMENTO DA OPERAÇÃO");
    case T::teManifDestOperNaoRealizada:
        return QStringLiteral("OPERAÇÃO NÃO REALIZADA");
    case T::teCancGenerico:
        return QStringLiteral("Evento de Cancelamento");
    case T::teEncerramento:
        return QStringLiteral("ENCERRAMENTO");
    case T::teInclusaoCondutor:
        return QStringLiteral("INCLUSAO CONDUTOR");
    case T::teMultiModal:
        return QStringLiteral("REGISTRO MULTIMODAL");
    case T::teRegistroPassagem:
        return QStringLiteral("REGISTRO DE PASSAGEM");
    case T::teRegistroPassagemBRId:
        return QStringLiteral("REGISTRO DE PASSAGEM BRId");
    case T::teRegistroPassagemNFe:
        return QStringLiteral("REGISTRO DE PASSAGEM NF-e");
    default:
        break;
    }
    // Reached only by types without wording of their own. One that is missing from both lists,
    // such as teNaoMapeado, ends as "Não Definido", so the result is never empty.
    const QString xml = DescricaoEventoXML(t);
    return xml.isEmpty() ? QStringLiteral("Não Definido") : xml;
}
