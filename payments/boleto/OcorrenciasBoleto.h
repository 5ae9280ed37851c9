#pragma once
#include <QString>

// The kinds of occurrence of a title, remittance and return. The value of each kind is what the
// return tables store (CBR_RETORNO_TITULOS.TIPO_OCORRENCIA): the values named below never change.
namespace boleto {

enum class TTipoOcorrenciaBoleto : int {
    Nenhuma = 0,
    // remittance
    RemessaRegistrar = 1,
    RemessaBaixar = 2,
    RemessaConcederAbatimento = 3,
    RemessaCancelarAbatimento = 4,
    RemessaAlterarVencimento = 5,
    RemessaProtestar = 6,
    RemessaSustarProtesto = 7,
    // return (stored values)
    RetornoBaixadoInstAgencia = 118,
    RetornoBaixadoViaArquivo = 120,
    RetornoBaixaSimples = 127,
    RetornoDebitoTarifas = 173,
    RetornoLiquidado = 205,
    RetornoLiquidadoAposBaixaOuNaoRegistro = 206,
    RetornoRegistroConfirmado = 246,
    RetornoRegistroRecusado = 247,
    // other returns
    RetornoTransferenciaCarteiraEntrada = 300,
    RetornoTransferenciaCarteiraBaixa = 301,
    RetornoRecebimentoInstrucaoConcederDesconto = 302,
    RetornoRecebimentoInstrucaoCancelarDesconto = 303,
    RetornoTituloEmSer = 304,
    RetornoAbatimentoConcedido = 305,
    RetornoAbatimentoCancelado = 306,
    RetornoVencimentoAlterado = 307,
    RetornoFrancoPagamento = 308,
    RetornoRecebimentoInstrucaoProtestar = 309,
    RetornoRecebimentoInstrucaoSustarProtesto = 310,
    RetornoEncaminhadoACartorio = 311,
    RetornoRetiradoDeCartorio = 312,
    RetornoBaixaPorProtesto = 313,
    RetornoInstrucaoRejeitada = 314,
    RetornoAlteracaoOutrosDadosConfirmada = 315,
    RetornoOcorrenciasDoPagador = 316,
    RetornoAlteracaoDadosRejeitada = 317,
    RetornoLiquidadoEmCartorio = 318,
    RetornoOutras = 345,
};

// "Registro Confirmado", "Liquidado", ... (the description stored beside the value).
QString DescricaoOcorrencia(TTipoOcorrenciaBoleto t);

// The kind of a return's occurrence code: FEBRABAN's CNAB 240 codes, or the CNAB 400 codes
// of Banco do Brasil and Sicoob. Unknown codes give RetornoOutras.
TTipoOcorrenciaBoleto OcorrenciaRetorno240(const QString& codigo);
TTipoOcorrenciaBoleto OcorrenciaRetorno400(const QString& codigo);

// The description of a FEBRABAN rejection reason of an entry (occurrence 03); empty when unknown.
QString DescricaoMotivoRejeicao(const QString& codigo);

} // namespace boleto
