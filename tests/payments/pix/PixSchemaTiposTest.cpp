/*
 * Proves that each PIX enumeration and its API texts convert both ways. A shared template takes
 * the two conversion functions and the texts in the order of the enumeration's values, then walks
 * the list by position. The single test calls it once per enumeration and adds two cases that the
 * walk does not reach.
 */
#include "payments/pix/FiscPIXTipos.h"

#include <gtest/gtest.h>

// Each enumeration: every value goes to its API text and back; "none" is the empty text.
template <typename E>
void conferir(QString (*paraTexto)(E), E (*deTexto)(const QString&), const QStringList& textos)
{
    EXPECT_TRUE(paraTexto(E(0)).isEmpty());
    for (int i = 0; i < textos.size(); ++i) {
        // The place in the list fixes the value, as 0 is kept for "none": "CONCLUIDA" at index 1
        // must be value 2. A value inserted in an enumeration needs its text at the same place in
        // the list.
        const E v = E(i + 1);
        EXPECT_EQ(paraTexto(v), textos[i]);
        EXPECT_EQ(deTexto(textos[i]), v) << textos[i].toStdString();
        // Reading ignores case and outer spaces, so " ativa " gives the same value as "ATIVA".
        EXPECT_EQ(deTexto(QStringLiteral(" ") + textos[i].toLower() + QStringLiteral(" ")), v);
    }
    EXPECT_EQ(deTexto(QString()), E(0));
    // Unknown text reads as "none" and raises nothing.
    EXPECT_EQ(deTexto(QStringLiteral("OUTRO")), E(0));
}

TEST(PixSchemaEnum, TextPairs)
{
    conferir(PIXStatusCobrancaToString, StringToPIXStatusCobranca,
             {"ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR", "REMOVIDA_PELO_PSP"});
    conferir(PIXModalidadeAgenteToString, StringToPIXModalidadeAgente, {"AGTEC", "AGTOT", "AGPSS"});
    conferir(PIXStatusDevolucaoToString, StringToPIXStatusDevolucao,
             {"EM_PROCESSAMENTO", "DEVOLVIDO", "NAO_REALIZADO"});
    conferir(PIXNaturezaDevolucaoToString, StringToPIXNaturezaDevolucao, {"ORIGINAL", "RETIRADA"});
    // These texts are lower case already, so the template's toLower does not change them; upper
    // case is tried separately at the end.
    conferir(PIXTipoCobrancaToString, StringToPIXTipoCobranca, {"cob", "cobv", "cobr"});
    conferir(PIXPeriodicidadeToString, StringToPIXPeriodicidade,
             {"SEMANAL", "MENSAL", "TRIMESTRAL", "SEMESTRAL", "ANUAL"});
    conferir(PIXStatusRecorrenciaToString, StringToPIXStatusRecorrencia,
             {"CRIADA", "APROVADA", "REJEITADA", "EXPIRADA", "CANCELADA"});
    conferir(PIXRetentativaToString, StringToPIXRetentativa, {"NAO_PERMITE", "PERMITE_3R_7D"});
    conferir(PIXCodRejeicaoToString, StringToPIXCodRejeicao, {"AP13", "AP14"});
    conferir(PIXCodCancelamentoToString, StringToPIXCodCancelamento,
             {"ACCL", "CPCL", "DCSD", "ERSL", "FRUD", "PCFD", "SLCR", "SLDB"});
    conferir(PIXTipoTentativaCobrancaToString, StringToPIXTipoTentativaCobranca, {"AGND", "NTAG", "RIFL"});
    conferir(PIXSolicitanteToString, StringToPIXSolicitante,
             {"PSP_PAGADOR", "USUARIO_PAGADOR", "PSP_RECEBEDOR", "USUARIO_RECEBEDOR"});
    conferir(PIXJornadaToString, StringToPIXJornada,
             {"JORNADA_1", "JORNADA_2", "JORNADA_3", "JORNADA_4", "AGUARDANDO_DEFINICAO"});
    conferir(PIXStatusSolicitacaoRecorrenciaToString, StringToPIXStatusSolicitacaoRecorrencia,
             {"CRIADA", "ENVIADA", "RECEBIDA", "REJEITADA", "ACEITA", "EXPIRADA", "CANCELADA"});
    conferir(PIXStatusRegistroCobrancaToString, StringToPIXStatusRegistroCobranca,
             {"CRIADA", "ATIVA", "CONCLUIDA", "EXPIRADA", "REJEITADA", "CANCELADA"});
    conferir(PIXTipoContaToString, StringToPIXTipoConta, {"CORRENTE", "POUPANCA", "PAGAMENTO"});
    conferir(PIXStatusTentativaCobrancaToString, StringToPIXStatusTentativaCobranca,
             {"SOLICITADA", "AGENDADA", "PAGA", "CANCELADA", "REJEITADA", "EXPIRADA"});

    // "REMOVIDA" begins two valid texts, so this shows that the whole text must match and a prefix
    // is not enough.
    EXPECT_EQ(StringToPIXStatusCobranca(QStringLiteral("REMOVIDA")), stcNENHUM);
    EXPECT_EQ(StringToPIXTipoCobranca(QStringLiteral("COBV")), tcoCobV);
}
