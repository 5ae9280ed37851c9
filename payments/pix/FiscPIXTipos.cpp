/*
 * Converts the PIX enumerations to the API's texts and back, with one constant table of texts per
 * enumeration. The numeric value of a constant is its index in the table, so two small templates
 * do the work for all the tables. A macro then generates the public functions that bind each table
 * to its enumeration.
 */
#include "payments/pix/FiscPIXTipos.h"

#include <iterator>

namespace {

template <size_t N>
QString paraTexto(const char* const (&textos)[N], int valor)
{
    // Testing valor > 0 first keeps a negative number from becoming a huge size_t. Zero and
    // numbers past the end give a null QString: with the five entries of kStatusCobranca, 1 gives
    // ATIVA and 5 gives no text.
    return valor > 0 && size_t(valor) < N ? QString::fromLatin1(textos[valor]) : QString();
}

template <size_t N>
int deTexto(const char* const (&textos)[N], const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    // Starts at 1 because index 0 is the answer for no match. Whole texts are compared, so cobv
    // does not stop at cob and yields 2.
    for (size_t i = 1; i < N; ++i)
        if (t.compare(QLatin1String(textos[i]), Qt::CaseInsensitive) == 0) return int(i);
    return 0;
}

// Entries must keep the order of the enumeration's constants; one inserted or moved on one side
// only shifts the later conversions without a compile error.
const char* const kStatusCobranca[] = {"", "ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR",
                                       "REMOVIDA_PELO_PSP"};
const char* const kModalidadeAgente[] = {"", "AGTEC", "AGTOT", "AGPSS"};
const char* const kStatusDevolucao[] = {"", "EM_PROCESSAMENTO", "DEVOLVIDO", "NAO_REALIZADO"};
const char* const kNaturezaDevolucao[] = {"", "ORIGINAL", "RETIRADA"};
// Lower case matters here, since the text is written out exactly as it stands; only reading
// ignores case.
const char* const kTipoCobranca[] = {"", "cob", "cobv", "cobr"};
const char* const kPeriodicidade[] = {"", "SEMANAL", "MENSAL", "TRIMESTRAL", "SEMESTRAL", "ANUAL"};
const char* const kStatusRecorrencia[] = {"", "CRIADA", "APROVADA", "REJEITADA", "EXPIRADA", "CANCELADA"};
const char* const kRetentativa[] = {"", "NAO_PERMITE", "PERMITE_3R_7D"};
const char* const kCodRejeicao[] = {"", "AP13", "AP14"};
const char* const kCodCancelamento[] = {"", "ACCL", "CPCL", "DCSD", "ERSL", "FRUD", "PCFD", "SLCR", "SLDB"};
const char* const kTipoTentativaCobranca[] = {"", "AGND", "NTAG", "RIFL"};
const char* const kSolicitante[] = {"", "PSP_PAGADOR", "USUARIO_PAGADOR", "PSP_RECEBEDOR", "USUARIO_RECEBEDOR"};
const char* const kJornada[] = {"", "JORNADA_1", "JORNADA_2", "JORNADA_3", "JORNADA_4", "AGUARDANDO_DEFINICAO"};
// The same word has different positions across tables: CANCELADA is 7 here, 6 in
// kStatusRegistroCobranca and 5 in kStatusRecorrencia, so a number must not be carried from one
// enumeration to another.
const char* const kStatusSolicitacaoRecorrencia[] = {"",          "CRIADA", "ENVIADA",  "RECEBIDA",
                                                     "REJEITADA", "ACEITA", "EXPIRADA", "CANCELADA"};
const char* const kStatusRegistroCobranca[] = {"",         "CRIADA",    "ATIVA",    "CONCLUIDA",
                                               "EXPIRADA", "REJEITADA", "CANCELADA"};
const char* const kTipoConta[] = {"", "CORRENTE", "POUPANCA", "PAGAMENTO"};
const char* const kStatusTentativaCobranca[] = {"",          "SOLICITADA", "AGENDADA", "PAGA",
                                                "CANCELADA", "REJEITADA",  "EXPIRADA"};

} // namespace

// The header undefines its macro of this name, so it can be defined again here. The argument is
// pasted into the type, table and function names: StatusCobranca needs both TFiscPIXStatusCobranca
// and kStatusCobranca.
#define FISC_PIX_CONVERSAO(Nome)                                                                                       \
    QString PIX##Nome##ToString(TFiscPIX##Nome valor)                                                                  \
    {                                                                                                                  \
        return paraTexto(k##Nome, int(valor));                                                                         \
    }                                                                                                                  \
    TFiscPIX##Nome StringToPIX##Nome(const QString& texto)                                                             \
    {                                                                                                                  \
        return TFiscPIX##Nome(deTexto(k##Nome, texto));                                                                \
    }

FISC_PIX_CONVERSAO(StatusCobranca)
FISC_PIX_CONVERSAO(ModalidadeAgente)
FISC_PIX_CONVERSAO(StatusDevolucao)
FISC_PIX_CONVERSAO(NaturezaDevolucao)
FISC_PIX_CONVERSAO(TipoCobranca)
FISC_PIX_CONVERSAO(Periodicidade)
FISC_PIX_CONVERSAO(StatusRecorrencia)
FISC_PIX_CONVERSAO(Retentativa)
FISC_PIX_CONVERSAO(CodRejeicao)
FISC_PIX_CONVERSAO(CodCancelamento)
FISC_PIX_CONVERSAO(TipoTentativaCobranca)
FISC_PIX_CONVERSAO(Solicitante)
FISC_PIX_CONVERSAO(Jornada)
FISC_PIX_CONVERSAO(StatusSolicitacaoRecorrencia)
FISC_PIX_CONVERSAO(StatusRegistroCobranca)
FISC_PIX_CONVERSAO(TipoConta)
FISC_PIX_CONVERSAO(StatusTentativaCobranca)
