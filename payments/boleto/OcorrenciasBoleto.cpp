/*
 * Translates between the two-digit codes of bank return files, the program's own occurrence type
 * and the Portuguese texts for it. A return code goes through the table of its file format, 240 or
 * 400, and the resulting occurrence can then be given to DescricaoOcorrencia; rejection reasons
 * have a separate table that leads straight to a text. The two formats give several codes
 * different meanings, so the caller must pick the function that matches the file. The tables are
 * constant after their first use and the lookups raise no error for an unknown code.
 */
#include "payments/boleto/OcorrenciasBoleto.h"

#include <QHash>

namespace boleto {

using T = TTipoOcorrenciaBoleto;

// Gives the text of an occurrence, whichever file format it came from. The empty result stands for
// no occurrence as well as for a value outside the list, so it cannot tell the two apart.
QString DescricaoOcorrencia(T t)
{
    // There is no default case, which lets a compiler with switch warnings on point out an
    // enumerator that was added without a text.
    switch (t) {
    case T::Nenhuma: return QString();
    // The seven Remessa values describe instructions sent to the bank. Neither return table below
    // yields them.
    case T::RemessaRegistrar: return QStringLiteral("Remessa - Registrar");
    case T::RemessaBaixar: return QStringLiteral("Remessa - Baixar");
    case T::RemessaConcederAbatimento: return QStringLiteral("Remessa - Conceder Abatimento");
    case T::RemessaCancelarAbatimento: return QStringLiteral("Remessa - Cancelar Abatimento");
    case T::RemessaAlterarVencimento: return QStringLiteral("Remessa - Alterar Vencimento");
    case T::RemessaProtestar: return QStringLiteral("Remessa - Protestar");
    case T::RemessaSustarProtesto: return QStringLiteral("Remessa - Sustar Protesto");
    // Comes from code 10 of the 400 table alone; the 240 table has no entry with this meaning.
    case T::RetornoBaixadoInstAgencia: return QStringLiteral("Baixado conforme instruções da agência");
    case T::RetornoBaixadoViaArquivo: return QStringLiteral("Baixado via arquivo");
    case T::RetornoBaixaSimples: return QStringLiteral("Baixa simples");
    // Code 28 leads here in both formats, and the 400 table adds 96, 97 and 98.
    case T::RetornoDebitoTarifas: return QStringLiteral("Débito de tarifas/custas");
    // In the 400 table codes 06, 07 and 08 all end here, so the text no longer shows which of them
    // the bank sent. In the 240 table it is 06 alone.
    case T::RetornoLiquidado: return QStringLiteral("Liquidação");
    // Reached by code 17 in the 240 table and by 05 in the 400 table.
    case T::RetornoLiquidadoAposBaixaOuNaoRegistro: return QStringLiteral("Liquidação após baixa ou título não registrado");
    case T::RetornoRegistroConfirmado: return QStringLiteral("Entrada confirmada");
    case T::RetornoRegistroRecusado: return QStringLiteral("Entrada rejeitada");
    // This value and the next three come from codes 04, 05, 07 and 08 of the 240 table. In the 400
    // table 05, 07 and 08 report settlements and 04 is not listed.
    case T::RetornoTransferenciaCarteiraEntrada: return QStringLiteral("Transferência de carteira/entrada");
    case T::RetornoTransferenciaCarteiraBaixa: return QStringLiteral("Transferência de carteira/baixa");
    case T::RetornoRecebimentoInstrucaoConcederDesconto: return QStringLiteral("Confirmação da instrução de desconto");
    case T::RetornoRecebimentoInstrucaoCancelarDesconto: return QStringLiteral("Confirmação do cancelamento do desconto");
    case T::RetornoTituloEmSer: return QStringLiteral("Título em ser");
    case T::RetornoAbatimentoConcedido: return QStringLiteral("Confirmação da instrução de abatimento");
    case T::RetornoAbatimentoCancelado: return QStringLiteral("Confirmação do cancelamento do abatimento");
    case T::RetornoVencimentoAlterado: return QStringLiteral("Confirmação da alteração de vencimento");
    case T::RetornoFrancoPagamento: return QStringLiteral("Franco de pagamento");
    case T::RetornoRecebimentoInstrucaoProtestar: return QStringLiteral("Confirmação da instrução de protesto");
    // Code 20 in the 240 table but 24 in the 400 table, where 20 means a write-off by file.
    case T::RetornoRecebimentoInstrucaoSustarProtesto: return QStringLiteral("Confirmação da sustação de protesto");
    case T::RetornoEncaminhadoACartorio: return QStringLiteral("Remessa a cartório");
    case T::RetornoRetiradoDeCartorio: return QStringLiteral("Retirada de cartório e manutenção em carteira");
    case T::RetornoBaixaPorProtesto: return QStringLiteral("Protestado e baixado");
    case T::RetornoInstrucaoRejeitada: return QStringLiteral("Instrução rejeitada");
    case T::RetornoAlteracaoOutrosDadosConfirmada: return QStringLiteral("Confirmação da alteração de outros dados");
    case T::RetornoOcorrenciasDoPagador: return QStringLiteral("Ocorrências do pagador");
    case T::RetornoAlteracaoDadosRejeitada: return QStringLiteral("Alteração de dados rejeitada");
    // Code 15 of the 400 table; the same code in the 240 table is RetornoFrancoPagamento.
    case T::RetornoLiquidadoEmCartorio: return QStringLiteral("Liquidação em cartório");
    // No table entry names this value: it is the fallback of both lookups, so it marks a code that
    // the table does not know.
    case T::RetornoOutras: return QStringLiteral("Outras ocorrências");
    }
    return QString();
}

// Maps an occurrence code of the 240 layout. The keys are two-character texts, so the leading zero
// counts: "06" is a settlement, while "6" finds nothing and gives RetornoOutras.
T OcorrenciaRetorno240(const QString& codigo)
{
    // Built once, on the first call, and only read afterwards.
    static const QHash<QString, T> mapa{
        {QStringLiteral("02"), T::RetornoRegistroConfirmado},
        {QStringLiteral("03"), T::RetornoRegistroRecusado},
        {QStringLiteral("04"), T::RetornoTransferenciaCarteiraEntrada},
        {QStringLiteral("05"), T::RetornoTransferenciaCarteiraBaixa},
        {QStringLiteral("06"), T::RetornoLiquidado},
        {QStringLiteral("07"), T::RetornoRecebimentoInstrucaoConcederDesconto},
        {QStringLiteral("08"), T::RetornoRecebimentoInstrucaoCancelarDesconto},
        {QStringLiteral("09"), T::RetornoBaixaSimples},
        {QStringLiteral("11"), T::RetornoTituloEmSer},
        {QStringLiteral("12"), T::RetornoAbatimentoConcedido},
        {QStringLiteral("13"), T::RetornoAbatimentoCancelado},
        {QStringLiteral("14"), T::RetornoVencimentoAlterado},
        {QStringLiteral("15"), T::RetornoFrancoPagamento},
        {QStringLiteral("17"), T::RetornoLiquidadoAposBaixaOuNaoRegistro},
        {QStringLiteral("19"), T::RetornoRecebimentoInstrucaoProtestar},
        {QStringLiteral("20"), T::RetornoRecebimentoInstrucaoSustarProtesto},
        {QStringLiteral("23"), T::RetornoEncaminhadoACartorio},
        {QStringLiteral("24"), T::RetornoRetiradoDeCartorio},
        {QStringLiteral("25"), T::RetornoBaixaPorProtesto},
        {QStringLiteral("26"), T::RetornoInstrucaoRejeitada},
        {QStringLiteral("27"), T::RetornoAlteracaoOutrosDadosConfirmada},
        {QStringLiteral("28"), T::RetornoDebitoTarifas},
        {QStringLiteral("29"), T::RetornoOcorrenciasDoPagador},
        {QStringLiteral("30"), T::RetornoAlteracaoDadosRejeitada},
    };
    // Blanks around the code are removed first, so a field cut from a fixed-width line can be
    // passed directly. An empty field also ends as RetornoOutras.
    return mapa.value(codigo.trimmed(), T::RetornoOutras);
}

// Same lookup for the 400 layout, kept in its own table because codes such as 05, 07, 08, 15, 20
// and 24 mean something else there. Merging the two would, for example, turn a 400 settlement with
// code 07 into a discount confirmation.
T OcorrenciaRetorno400(const QString& codigo)
{
    static const QHash<QString, T> mapa{
        {QStringLiteral("02"), T::RetornoRegistroConfirmado},
        {QStringLiteral("03"), T::RetornoRegistroRecusado},
        {QStringLiteral("05"), T::RetornoLiquidadoAposBaixaOuNaoRegistro},
        {QStringLiteral("06"), T::RetornoLiquidado},
        {QStringLiteral("07"), T::RetornoLiquidado},
        {QStringLiteral("08"), T::RetornoLiquidado},
        {QStringLiteral("09"), T::RetornoBaixaSimples},
        {QStringLiteral("10"), T::RetornoBaixadoInstAgencia},
        {QStringLiteral("11"), T::RetornoTituloEmSer},
        {QStringLiteral("12"), T::RetornoAbatimentoConcedido},
        {QStringLiteral("13"), T::RetornoAbatimentoCancelado},
        {QStringLiteral("14"), T::RetornoVencimentoAlterado},
        {QStringLiteral("15"), T::RetornoLiquidadoEmCartorio},
        {QStringLiteral("19"), T::RetornoRecebimentoInstrucaoProtestar},
        {QStringLiteral("20"), T::RetornoBaixadoViaArquivo},
        {QStringLiteral("23"), T::RetornoEncaminhadoACartorio},
        {QStringLiteral("24"), T::RetornoRecebimentoInstrucaoSustarProtesto},
        {QStringLiteral("26"), T::RetornoInstrucaoRejeitada},
        {QStringLiteral("28"), T::RetornoDebitoTarifas},
        {QStringLiteral("96"), T::RetornoDebitoTarifas},
        {QStringLiteral("97"), T::RetornoDebitoTarifas},
        {QStringLiteral("98"), T::RetornoDebitoTarifas},
    };
    return mapa.value(codigo.trimmed(), T::RetornoOutras);
}

// Explains why an entry or instruction was refused. These codes are numbered apart from the
// occurrence codes: 06 is an invalid beneficiary registration here and a settlement above. One
// code is looked up per call, so a field holding several, such as "0816", has to be split by the
// caller into "08" and "16".
QString DescricaoMotivoRejeicao(const QString& codigo)
{
    static const QHash<QString, QString> mapa{
        {QStringLiteral("01"), QStringLiteral("Código do banco inválido")},
        {QStringLiteral("02"), QStringLiteral("Código do registro detalhe inválido")},
        {QStringLiteral("03"), QStringLiteral("Código do segmento inválido")},
        {QStringLiteral("04"), QStringLiteral("Código de movimento não permitido para a carteira")},
        {QStringLiteral("05"), QStringLiteral("Código de movimento inválido")},
        {QStringLiteral("06"), QStringLiteral("Tipo/número de inscrição do beneficiário inválidos")},
        {QStringLiteral("07"), QStringLiteral("Agência/conta/dígito inválido")},
        {QStringLiteral("08"), QStringLiteral("Nosso número inválido")},
        {QStringLiteral("09"), QStringLiteral("Nosso número duplicado")},
        {QStringLiteral("10"), QStringLiteral("Carteira inválida")},
        {QStringLiteral("16"), QStringLiteral("Data de vencimento inválida")},
        {QStringLiteral("17"), QStringLiteral("Data de vencimento anterior à data de emissão")},
        {QStringLiteral("20"), QStringLiteral("Valor do título inválido")},
        {QStringLiteral("21"), QStringLiteral("Espécie do título inválida")},
        {QStringLiteral("23"), QStringLiteral("Aceite inválido")},
        {QStringLiteral("24"), QStringLiteral("Data de emissão inválida")},
        {QStringLiteral("26"), QStringLiteral("Código de juros de mora inválido")},
        {QStringLiteral("27"), QStringLiteral("Valor/taxa de juros de mora inválido")},
        {QStringLiteral("28"), QStringLiteral("Código do desconto inválido")},
        {QStringLiteral("45"), QStringLiteral("Nome do pagador não informado")},
        {QStringLiteral("46"), QStringLiteral("Tipo/número de inscrição do pagador inválidos")},
        {QStringLiteral("47"), QStringLiteral("Endereço do pagador não informado")},
        {QStringLiteral("48"), QStringLiteral("CEP inválido")},
    };
    // An unlisted code gives an empty text, unlike the occurrence lookups with their catch-all
    // value. A caller that shows the reason should be ready to print the bare code instead.
    return mapa.value(codigo.trimmed());
}

} // namespace boleto
