/*
 * Builds a TMensagemSEFAZ from a status code or from free text, with a fixed table for codes and
 * word searches for texts. TraduzirMensagem sorts the input: text that looks like a schema failure
 * goes to TraduzirErroSchema, text that opens with a three-digit code goes to TraduzirCStat, and
 * the rest is matched by phrases or passed on as it came. The schema path cuts out the field name,
 * names the kind of failure and asks SugestaoPorCampo for advice. Results are filled through
 * PreencherMensagem. The only state that changes at run time is the NCM table address, kept behind
 * a mutex.
 */
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"

#include <QMutex>

namespace uTradutorRetornoSEFAZ {

namespace {

// One fixed answer of the table. The texts are plain pointers to literals, so the whole table can
// be constexpr; QString objects are made only for the row that is found.
struct TLinhaCatalogo
{
    // The lookup key. TraduzirCStat stops at the first row that matches, so a second row with the
    // same code would never be reached.
    int cStat;
    const char* Titulo;
    const char* Descricao;    // nullptr: the authority's reason
    const char* AcaoSugerida; // nullptr: see the original message
    // Independent of PermiteRetry: 108 is an alert that may be sent again, while 110 is an error
    // that may not.
    TSeveridadeSEFAZ Severidade;
    // Copied unchanged into the result. Nothing in this namespace sends again by itself; the flag
    // only informs the caller.
    bool PermiteRetry;
};

// Kept apart from the table because of its length; only row 462 uses it. The inner quotes are
// escaped because they show the user the field labels.
constexpr const char* kAcao462 =
    "Em Configuracoes > Config. Fiscais > aba Certificado: \"IdToken/IdCSC\" leva SO o numero; a chave "
    "vai em \"Token/CSC\". Estando certo, confira se o CSC foi gerado no mesmo ambiente "
    "(producao/homologacao) e para a mesma Inscricao Estadual desta empresa.";

// Stands in for a null AcaoSugerida, so a row without its own advice still gives the user a next
// step.
constexpr const char* kAcaoSemDetalhe = "Confira a mensagem original para mais detalhes.";

// Rows are in ascending order for the reader, but the search is linear and does not depend on it.
// Title, severity and retry flag are set in each row; only description and advice may be null. Row
// 0 serves a caller that passes cStat 0 to TraduzirCStat. The schema and phrase messages also
// carry cStat 0 but bring their own titles, so a 0 in a result does not by itself mean that SEFAZ
// gave no answer.
constexpr TLinhaCatalogo kCatalogo[] = {
    {0, "Sem retorno da SEFAZ", nullptr,
     "A comunicacao falhou antes de a SEFAZ responder. Verifique a conexao e tente retransmitir.",
     TSeveridadeSEFAZ::svErro, true},
    {100, "Autorizado o uso da NFCe", "A NFCe foi aceita pela SEFAZ.", "Nenhuma acao necessaria.",
     TSeveridadeSEFAZ::svSucesso, false},
    {101, "Cancelamento homologado", "O cancelamento da NFCe foi aceito pela SEFAZ.",
     "A NFCe foi cancelada com sucesso. Verifique se o estoque foi devolvido.", TSeveridadeSEFAZ::svSucesso, false},
    {102, "Inutilizacao homologada", "A faixa de numeracao foi inutilizada com sucesso.",
     "Os numeros estao registrados como inutilizados na SEFAZ.", TSeveridadeSEFAZ::svSucesso, false},
    {103, "Lote recebido", "O lote foi recebido pela SEFAZ e esta em processamento.",
     "Aguarde alguns segundos e consulte o protocolo.", TSeveridadeSEFAZ::svInfo, false},
    {104, "Lote processado", "A SEFAZ terminou de processar o lote.", "Consulte a NFCe para obter o protocolo.",
     TSeveridadeSEFAZ::svSucesso, false},
    {105, "Lote em processamento", "O lote ainda nao foi processado pela SEFAZ.",
     "Aguarde mais alguns segundos antes de tentar consultar novamente.", TSeveridadeSEFAZ::svInfo, true},
    {107, "Servico em operacao", "A SEFAZ esta online e operando normalmente.", "Pode emitir NFCe normalmente.",
     TSeveridadeSEFAZ::svSucesso, false},
    {108, "Servico paralisado momentaneamente", "A SEFAZ esta temporariamente indisponivel.",
     "A retransmissao automatica tentara novamente em breve. Para vendas urgentes, entre em contingencia (NFCe offline).",
     TSeveridadeSEFAZ::svAlerta, true},
    {109, "Servico paralisado sem previsao", "A SEFAZ esta fora do ar sem previsao de retorno.",
     "Entre em contingencia (NFCe offline) e retransmita quando o servico voltar.", TSeveridadeSEFAZ::svAlerta, true},
    {110, "Uso denegado", "A SEFAZ recusou o uso por situacao fiscal do emitente ou destinatario.",
     "Nao retransmita esta NFCe. Consulte a regularidade do CNPJ no portal da SEFAZ. Para concluir a venda, emita uma NFCe substituta apos resolver a pendencia.",
     TSeveridadeSEFAZ::svErro, false},
    {135, "Evento registrado e vinculado a NFCe", nullptr, nullptr, TSeveridadeSEFAZ::svSucesso, false},
    {150, "Autorizado fora de prazo", "A NFCe foi autorizada apos o prazo normal.",
     "Nenhuma acao necessaria. A NFCe esta valida.", TSeveridadeSEFAZ::svAlerta, false},
    {151, "Cancelamento homologado fora de prazo", nullptr, nullptr, TSeveridadeSEFAZ::svAlerta, false},
    {155, "Cancelamento homologado fora de prazo", nullptr, nullptr, TSeveridadeSEFAZ::svAlerta, false},
    {204, "Duplicidade de NFCe", "Ja existe uma NFCe autorizada com esta chave.",
     "O sistema vai consultar a chave automaticamente e marcar como Transmitida.", TSeveridadeSEFAZ::svAlerta, false},
    {207, "CNPJ do emitente invalido", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {209, "IE do emitente invalida", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {213, "CNPJ-base divergente", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {215, "Falha no schema XML", "O XML enviado nao respeita o schema da NFCe.",
     "Pode haver um campo invalido ou faltando. Veja os detalhes tecnicos e confira o cadastro.",
     TSeveridadeSEFAZ::svErro, true},
    {217, "NFCe nao consta na base da SEFAZ", "A NFCe consultada nao foi localizada.",
     "Verifique a chave de acesso. Para envios em contingencia, aguarde retransmissao.", TSeveridadeSEFAZ::svAlerta,
     true},
    {218, "NFCe ja cancelada", "A NFCe ja consta como cancelada na SEFAZ.", "Nao e necessario cancelar novamente.",
     TSeveridadeSEFAZ::svInfo, false},
    {226, "Codigo da UF do emitente diverge da UF autorizadora", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {228, "Data de emissao muito atrasada", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {229, "IE do emitente nao informada", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {231, "IE do emitente nao vinculada ao CNPJ", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {232, "IE do destinatario nao informada", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {233, "IE do destinatario nao cadastrada na UF", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {236, "Chave de acesso com digito verificador invalido", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {239, "Versao do leiaute nao suportada", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {241, "Numero da faixa ja utilizado", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {243, "XML mal formado", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {244, "Serie incompativel com o processo de emissao", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {252, "Ambiente informado diverge do ambiente de recebimento", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {256, "Numero da faixa ja inutilizado", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {257, "Emitente nao habilitado para emitir NF-e", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {259, "CNPJ consultado nao e contribuinte na UF", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {260, "IE informada na consulta invalida", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {266, "Serie nao permitida neste servico", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {282, "Certificado sem CNPJ/CPF", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {297, "Assinatura digital nao confere", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {301, "Uso denegado: irregularidade fiscal do emitente", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {302, "Uso denegado: irregularidade fiscal do destinatario", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {303, "Uso denegado: destinatario nao habilitado a operar na UF", nullptr, nullptr, TSeveridadeSEFAZ::svErro,
     false},
    {321, "Devolucao sem a nota de origem no item", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {376, "Data do desembaraco aduaneiro invalida", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {382, "CFOP incompativel com o CST do item", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {386, "CFOP incompativel com o CSOSN do item", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {404, "Prefixo de namespace nao permitido", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {461, "Percentual de GLP informado em produto que nao e GLP", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {462, "Identificador do CSC nao cadastrado na SEFAZ",
     "A SEFAZ nao reconheceu o identificador do CSC enviado no QR-Code. Esse campo e o NUMERO do CSC no portal (1, 2, ...), e nao a chave de 32 ou 36 caracteres.",
     kAcao462, TSeveridadeSEFAZ::svErro, false},
    {484, "Chave de acesso com tipo de emissao diferente de 4", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {489, "CNPJ invalido (digito verificador ou zeros)", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {495, "Serie incompativel com emitente CPF", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {501, "Cancelamento fora do prazo", "O prazo legal de 30 minutos para cancelamento ja expirou.",
     "Nao e possivel cancelar. Emita uma NFe de devolucao para reverter a operacao.", TSeveridadeSEFAZ::svErro, false},
    {502, "Campo Id nao corresponde a chave de acesso", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {503, "Serie incompativel com emitente CNPJ", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {508, "CST incompativel na operacao com nao contribuinte", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {517, "Falta o atributo versao na raiz da mensagem", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {528, "Valor do ICMS difere de base x aliquota", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {532, "Total do ICMS difere da soma dos itens", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {539, "Duplicidade com chave divergente", "Existe transmissao anterior bem-sucedida com chave diferente.",
     "O sistema vai recuperar a chave correta a partir da resposta da SEFAZ.", TSeveridadeSEFAZ::svAlerta, false},
    {540, "CPF do local de retirada invalido", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {560, "Emitente diferente da primeira nota do lote", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {561, "Mes na chave de acesso difere da data de emissao", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {562, "Codigo numerico da chave difere do cNF da nota", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {563, "Ja existe pedido de inutilizacao para a faixa",
     "A faixa informada ja foi objeto de um pedido de inutilizacao na SEFAZ.",
     "Nao e preciso inutilizar de novo. Consulte a situacao da faixa na SEFAZ.", TSeveridadeSEFAZ::svErro, false},
    {568, "Falta o atributo versao na raiz do lote", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {587, "Namespace fora do padrao da NF-e", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {597, "CFOP de importacao sem os dados de IPI", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {605, "Total dos servicos difere da soma dos itens de ISSQN", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {613, "Chave de acesso difere da que a SEFAZ tem",
     "Ja existe nota com esta serie e numero na base da SEFAZ, gravada com chave de acesso diferente.",
     "O sistema vai recuperar a chave correta a partir da resposta da SEFAZ.", TSeveridadeSEFAZ::svAlerta, true},
    {614, "Chave de acesso com codigo de UF invalido", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {615, "Chave de acesso com ano invalido", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {626, "CFOP de isencao para Zona Franca fora do previsto", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {627, "Valor do ICMS desonerado nao informado", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {628, "Total da nota acima do limite da SEFAZ", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {656, "Consumo indevido", "Excesso de consultas ou envios em curto periodo.",
     "O sistema vai aguardar 5 minutos antes de tentar novamente.", TSeveridadeSEFAZ::svAlerta, true},
    {678, "NF referenciada de outra UF", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {692, "Ja existe EPEC para esta serie e numero", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {704, "NFCe com data-hora de emissao atrasada",
     "A NFCe tem data de emissao com diferenca superior ao permitido pela SEFAZ (geralmente > 24h em contingencia).",
     "Nao adianta retransmitir - a SEFAZ nao aceita data atrasada. Cancele a venda (se ainda dentro do prazo) ou faca inutilizacao do numero.",
     TSeveridadeSEFAZ::svErro, false},
    {705, "NFC-e com data de entrada/saida", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {720, "Operacao com o exterior sem o idEstrangeiro", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {721, "Identificacao do destinatario incompativel com a operacao", nullptr, nullptr, TSeveridadeSEFAZ::svErro,
     false},
    {725, "CFOP nao permitido em NFC-e",
     "A NFCe so aceita os CFOP 5101, 5102, 5103, 5104, 5115, 5405, 5656, 5667 e 5933. O 5949 vale apenas em RS, SP e ES; o 5403, apenas no CE.",
     "Troque o CFOP do produto (Cadastros > Produtos) ou emita a operacao como NFe modelo 55, onde a regra nao se aplica.",
     TSeveridadeSEFAZ::svErro, false},
    {728, "Nota sem a IE do destinatario", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {753, "NFC-e com frete", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {755, "NFC-e com retencao de ICMS no transporte", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {762, "NFC-e com dados de compra (empenho, pedido, contrato)", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {770, "CFOP inexistente", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {778, "NCM nao registrado na tabela", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {794, "NF-e com indicativo de entrega a domicilio de NFC-e", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {850, "Vencimento de parcela ausente ou fora de ordem", nullptr, nullptr, TSeveridadeSEFAZ::svErro, true},
    {893, "Grupo do PAA informado indevidamente", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {999, "Erro nao catalogado", "A SEFAZ retornou um erro generico.",
     "Confira a mensagem original para mais detalhes. Tente retransmitir em alguns minutos.", TSeveridadeSEFAZ::svErro,
     true},
    {1010, "Origem informada duas vezes", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {1048, "Item da nota de origem nao informado", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {1193, "Devolucao com notas de emitentes diferentes", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
    {1194, "Destinatario nao e o emitente da nota de origem", nullptr, nullptr, TSeveridadeSEFAZ::svErro, false},
};

// Guards gEnderecoNCM and nothing else. It is not recursive, so code that holds it must not call
// EnderecoTabelaNCM or DefinirEnderecoTabelaNCM, or the thread would block on itself.
QMutex gMutex;
// The default holds until DefinirEnderecoTabelaNCM replaces it. Read it through EnderecoTabelaNCM,
// not directly, so that the lock is taken.
QString gEnderecoNCM = QStringLiteral(
    "https://www.gov.br/receitafederal/pt-br/assuntos/aduana-e-comercio-exterior/classificacao-fiscal-de-mercadorias/ncm");

// Finds the name of the failing field in a validation message, or returns an empty string when
// neither known layout fits. The first layout has an ID: mark and a slash before the name; the
// second has a namespace in braces before it. The name keeps the letter case of the message,
// because it is shown to the user.
QString campoDoSchema(const QString& texto)
{
    // Upper case is used only to find the mark in any letter case; the pieces themselves are cut
    // from the original text.
    const QString up = texto.toUpper();
    QString nome;
    const int pId = up.indexOf(QLatin1String("ID:"));
    if (pId >= 0) {
        // The search starts at the mark, so a slash earlier in the message is not taken for the
        // one before the field name.
        const int barra = texto.indexOf(QLatin1Char('/'), pId);
        if (barra >= 0) {
            // Sixty characters are enough for a tag name and its closing mark, and they keep the
            // rest of a long message out of the search.
            QString s = texto.mid(barra + 1, 60);
            // The end marks are tried in turn: parenthesis, then space, then apostrophe. With
            // "ID:I03/cProd(Codigo)" the piece is "cProd(Codigo)", the cut is at 5 and the name is
            // "cProd". With no end mark the whole piece is kept.
            int corte = s.indexOf(QLatin1Char('('));
            if (corte < 0) corte = s.indexOf(QLatin1Char(' '));
            if (corte < 0) corte = s.indexOf(QLatin1Char('\''));
            if (corte >= 0) s = s.left(corte);
            nome = s.trimmed();
        }
    }
    // Second layout, tried also when the first one found its mark but gave a blank name. In
    // "Element '{ns}CEST': '123'" the piece after the brace starts with "CEST'", so the cut at the
    // apostrophe gives "CEST".
    if (nome.isEmpty()) {
        const int chave = texto.indexOf(QLatin1Char('}'));
        if (chave >= 0) {
            const QString s = texto.mid(chave + 1, 60);
            const int ap = s.indexOf(QLatin1Char('\''));
            // Here the closing apostrophe is required. Without it the name stays empty, and the
            // caller falls back to its general message.
            if (ap >= 0) nome = s.left(ap).trimmed();
        }
    }
    return nome;
}

// Names the kind of failure by looking for known Portuguese and English phrases. The text must
// already be in upper case, because the comparison is case-sensitive. The first match wins, so the
// order of the tests is part of the result.
QString tipoDeFalha(const QString& up)
{
    auto tem = [&](const char* s) { return up.contains(QLatin1String(s)); };
    if (tem("TAMANHO MENOR")) return QStringLiteral("tamanho abaixo do minimo");
    if (tem("TAMANHO MAIOR") || tem("LONGER THAN")) return QStringLiteral("tamanho acima do maximo");
    // Comes before the DECIMAL test on purpose of order: "NOT A VALID VALUE OF THE ATOMIC TYPE
    // 'XS:DECIMAL'" holds both phrases and is reported as a bad format, not as a problem with
    // decimal places.
    if (tem("NOT A VALID") || tem("NOT VALID")) return QStringLiteral("valor invalido para o formato esperado");
    // "OBRIGAT" is a stem, so it matches the word with or without an accent and in either gender.
    if (tem("OBRIGAT") || tem(" MUST APPEAR") || tem("REQUIRED"))
        return QStringLiteral("campo obrigatorio nao informado");
    if (tem("DECIMAL") || tem("FRACTION DIGITS")) return QStringLiteral("valor com casas decimais incompativeis");
    if (tem("PATTERN")) return QStringLiteral("formato (mascara) invalido");
    if (tem("MIN INCLUSIVE") || tem("MAX INCLUSIVE")) return QStringLiteral("valor fora do intervalo permitido");
    // An empty result means that no phrase was known; TraduzirErroSchema then uses a sentence that
    // gives no cause.
    return {};
}

} // namespace

// Replaces the address for the whole process. The text is stored as given, with no check, and an
// empty one would leave the NCM advice without an address.
void DefinirEnderecoTabelaNCM(const QString& endereco)
{
    QMutexLocker l(&gMutex);
    gEnderecoNCM = endereco;
}

// May be called from several threads at once, together with the setter.
QString EnderecoTabelaNCM()
{
    QMutexLocker l(&gMutex);
    // The returned copy is made before the lock is released, so the caller keeps a stable value
    // even if the setting changes straight afterwards.
    return gEnderecoNCM;
}

// Taken from the array itself, so an added row is counted without any other change.
int QuantidadeCatalogo()
{
    return int(std::size(kCatalogo));
}

// Sets all six fields, so nothing from an earlier use of m remains. No parameter has a default:
// each caller has to decide the severity and the retry flag instead of inheriting the values of
// the struct.
void PreencherMensagem(TMensagemSEFAZ& m, int cStat, const QString& titulo, const QString& descricao,
                       const QString& acao, TSeveridadeSEFAZ severidade, bool permiteRetry)
{
    m.cStat = cStat;
    m.Titulo = titulo;
    m.Descricao = descricao;
    m.AcaoSugerida = acao;
    m.Severidade = severidade;
    m.PermiteRetry = permiteRetry;
}

// Looks the code up and fills the gaps of the row with what the caller knows. For 135 the title
// comes from the table, the description is motivo and the advice is kAcaoSemDetalhe. For 204 the
// table has its own description and motivo is not used, so a caller that needs the original reason
// must keep it.
TMensagemSEFAZ TraduzirCStat(int cStat, const QString& motivo)
{
    TMensagemSEFAZ m;
    // A plain scan is enough for a table of this size, and it lets rows be added anywhere.
    for (const TLinhaCatalogo& l : kCatalogo) {
        if (l.cStat != cStat) continue;
        // motivo may be empty, and the description is then empty too for rows that have none of
        // their own.
        PreencherMensagem(m, cStat, QString::fromUtf8(l.Titulo), l.Descricao ? QString::fromUtf8(l.Descricao) : motivo,
                          QString::fromUtf8(l.AcaoSugerida ? l.AcaoSugerida : kAcaoSemDetalhe), l.Severidade,
                          l.PermiteRetry);
        return m;
    }
    // Codes outside the table still give a complete message: 300 becomes "Rejeicao 300" with the
    // given reason. It counts as an error that may be sent again, since nothing is known that
    // speaks against it.
    PreencherMensagem(m, cStat, QStringLiteral("Rejeicao %1").arg(cStat), motivo,
                      QStringLiteral("Codigo nao traduzido. Consulte o Manual de Integracao do Contribuinte "
                                     "(Tabela de cStat) ou o portal SEFAZ da UF."),
                      TSeveridadeSEFAZ::svErro, true);
    return m;
}

// Explains a validation failure by field. "Element '{ns}CEST': '123' is not a valid value" gives
// the field CEST, the title "Campo CEST invalido" and the description "CEST com valor invalido
// para o formato esperado.", followed by the CEST advice. cStat is 0 because the message is not
// built from an authority code.
TMensagemSEFAZ TraduzirErroSchema(const QString& texto)
{
    TMensagemSEFAZ m;
    const QString campo = campoDoSchema(texto);
    // Without a field name there is nothing to look advice up by, so a general message is
    // returned. It does not contain texto; the caller must show the technical detail itself.
    if (campo.isEmpty()) {
        PreencherMensagem(
            m, 0, QStringLiteral("Falha na validacao local"), QStringLiteral("XML nao passou na validacao do Fisc."),
            QStringLiteral("Veja o detalhe tecnico e corrija o cadastro."), TSeveridadeSEFAZ::svErro, true);
        return m;
    }
    // tipoDeFalha compares upper-case phrases, so the conversion has to be done here.
    const QString tipo = tipoDeFalha(texto.toUpper());
    // The two-argument form of arg fills both places in one pass, so a percent sign inside the
    // field name is not taken for a place marker. The field keeps its original case here, while
    // SugestaoPorCampo does its own conversion.
    PreencherMensagem(m, 0, QStringLiteral("Campo ") + campo + QStringLiteral(" invalido"),
                      tipo.isEmpty() ? QStringLiteral("%1 nao passou na validacao do XML.").arg(campo)
                                     : QStringLiteral("%1 com %2.").arg(campo, tipo),
                      SugestaoPorCampo(campo), TSeveridadeSEFAZ::svErro, true);
    return m;
}

// Entry point for a text whose origin is not known. The tests run from the most specific layout to
// the most general, and the last branch accepts whatever is left, so a filled message is returned
// for an empty text as well.
TMensagemSEFAZ TraduzirMensagem(const QString& texto)
{
    const QString up = texto.toUpper();
    // This test runs before the one for a code, so a text that has both a code and the word
    // ELEMENT is explained by its field and comes back with cStat 0. "TAMANHO M" covers both MENOR
    // and MAIOR, the two size phrases that tipoDeFalha knows.
    if (up.contains(QLatin1String("ID:")) || up.contains(QLatin1String("ELEMENT")) ||
        up.contains(QLatin1String("TAMANHO M")))
        return TraduzirErroSchema(texto);
    // The first dash must be the fourth character, as in "539-Duplicidade". That also proves that
    // at least four characters exist, so at(0) to at(2) below stay within the text.
    if (texto.indexOf(QLatin1Char('-')) == 3) {
        const QString tres = texto.left(3);
        bool ok = false;
        int codigo = 0;
        // The digit tests are stricter than toInt, which would also accept a sign or a leading
        // space: "+12-" and " 12-" are not codes.
        if (tres.at(0).isDigit() && tres.at(1).isDigit() && tres.at(2).isDigit()) codigo = tres.toInt(&ok);
        // The whole text, code included, is passed as the reason, so rows without a description
        // show it in full.
        if (ok) return TraduzirCStat(codigo, texto);
    }
    TMensagemSEFAZ m;
    // "CFOP DE OPERA" stops before the letters that may carry an accent, so both spellings match.
    // "IDDEST" is the tag idDest after the conversion to upper case.
    if (up.contains(QLatin1String("CFOP DE OPERA")) && up.contains(QLatin1String("IDDEST"))) {
        // The message names the kind of CFOP used in the items. Without INTERESTADUAL they are
        // taken as internal (5.xxx) and the advice is 6.xxx; with it the advice is the reverse.
        if (!up.contains(QLatin1String("INTERESTADUAL")))
            PreencherMensagem(
                m, 0, QStringLiteral("CFOP nao combina com o destino"),
                QStringLiteral("Os itens estao com CFOP de operacao INTERNA (5.xxx), mas o cliente e de outra UF."),
                QStringLiteral("Troque o CFOP dos itens para 6.xxx, ou corrija a UF do cliente no cadastro."),
                TSeveridadeSEFAZ::svErro, true);
        else
            PreencherMensagem(
                m, 0, QStringLiteral("CFOP nao combina com o destino"),
                QStringLiteral(
                    "Os itens estao com CFOP de operacao INTERESTADUAL (6.xxx), mas o cliente e da mesma UF da empresa."),
                QStringLiteral("Troque o CFOP dos itens para 5.xxx, ou corrija a UF do cliente no cadastro."),
                TSeveridadeSEFAZ::svErro, true);
    } else if (up.contains(QLatin1String("CONTRIBUINTE")) && up.contains(QLatin1String("CONSUMIDOR FINAL"))) {
        // Both words are needed, since either one alone also occurs in messages about other
        // matters.
        PreencherMensagem(
            m, 0, QStringLiteral("Falta marcar Consumidor Final"),
            QStringLiteral(
                "O cliente esta cadastrado como NAO contribuinte de ICMS, e nesse caso a nota tem de sair como venda a consumidor final."),
            QStringLiteral(
                "Marque Consumidor Final na nota, ou informe a IE do cliente no cadastro se ele for contribuinte."),
            TSeveridadeSEFAZ::svErro, true);
    } else {
        // No phrase matched, so the authority's text itself becomes the description and nothing of
        // it is lost.
        PreencherMensagem(m, 0, QStringLiteral("A SEFAZ recusou a nota"), texto,
                          QStringLiteral("Confira o cadastro do cliente e os dados da nota conforme o texto acima."),
                          TSeveridadeSEFAZ::svErro, true);
    }
    return m;
}

// Gives advice for one tag in three steps: exact name in the table, then a partial match for the
// IBS and CBS families, then a general sentence. It never returns an empty text. The tag may come
// in any letter case and with blanks around it.
QString SugestaoPorCampo(const QString& tag)
{
    // The names in the table are in upper case, so "vUnCom" has to become "VUNCOM" before it is
    // compared.
    const QString t = tag.trimmed().toUpper();
    struct Regra
    {
        // Room for six tags that share one advice. Places not filled in are null, and the loop
        // skips them. The PIS/COFINS row uses all six, so a seventh tag there needs a larger
        // array.
        const char* nomes[6];
        // Null marks the NCM row, whose advice cannot be a literal because it ends with the
        // configurable address.
        const char* texto;
    };
    // Built once and shared by later calls. A new tag must be written in upper case, or it will
    // never match.
    static const Regra regras[] = {
        {{"CEST"}, "Corrija o CEST no cadastro do produto (Estoque > Produtos > aba Tributario)."},
        {{"NCM"}, nullptr},
        {{"CFOP"},
         "Verifique o CFOP no cadastro de operacao ou no proprio produto (CFOP de saida interna/interestadual)."},
        {{"XPROD"}, "Descricao do produto invalida ou com caracteres especiais. Edite em Estoque > Produtos."},
        {{"CPROD", "CEAN", "CEANTRIB"},
         "Codigo ou GTIN/EAN do produto invalido. Use \"SEM GTIN\" se nao tem codigo de barras valido."},
        {{"UCOM", "UTRIB"}, "Unidade de medida invalida. Use UN, KG, PC, M, M2, L, etc. no cadastro."},
        {{"QCOM", "QTRIB"}, "Quantidade invalida (zero ou negativa). Verifique a digitacao na venda."},
        {{"VUNCOM", "VUNTRIB", "VPROD"}, "Valor unitario ou total do produto invalido. Verifique preco no cadastro."},
        {{"CST"},
         "CST do ICMS invalido. Para empresa do Simples Nacional use CSOSN, nao CST. Em Estoque > Produtos > aba Tributario."},
        {{"CSOSN"}, "CSOSN invalido. Confira no cadastro tributario do produto (geralmente 101, 102, 500, 900)."},
        {{"ORIG"},
         "Origem da mercadoria invalida (0=nacional, 1=estrangeira import. direta, etc.). Verifique no produto."},
        {{"VBC", "PICMS", "VICMS"},
         "Base/aliquota/valor de ICMS divergente. Confira a aliquota no cadastro tributario e recalcule no Painel."},
        {{"MODBC", "MODBCST"}, "Modalidade da base de calculo ICMS invalida. Verifique em Cadastros > Tributacao."},
        {{"PIS", "COFINS", "VPIS", "VCOFINS", "PPIS", "PCOFINS"},
         "Valor/aliquota de PIS ou COFINS invalido. Confira no cadastro tributario do produto."},
        {{"VNF"}, "Total da NFCe divergente. Verifique pagamentos, descontos e o cadastro do produto."},
        {{"VDESC"}, "Total do desconto divergente. Confira descontos aplicados na venda."},
        {{"VFRETE", "VSEG", "VOUTRO"}, "Valor de frete/seguro/outras despesas com formato invalido."},
        {{"NNF", "CNF"}, "Numero ou codigo numerico da NFCe invalido. Verifique a sequencia em Cadastros > Empresa."},
        {{"SERIE"}, "Serie da NFCe invalida. Verifique em Cadastros > Empresa."},
        {{"DHEMI", "DHSAIENT"}, "Data/hora de emissao invalida. Verifique data e hora do servidor."},
        {{"DHCONT", "XJUST"},
         "Dados de contingencia (dhCont/xJust) faltando ou invalidos. Use F5 manual para regenerar."},
        {{"TPEMIS", "TPNF", "TPAMB"}, "Tipo de emissao/operacao/ambiente invalido. Verifique configuracao da empresa."},
        {{"CNPJ"}, "CNPJ informado invalido. Verifique digitos no cadastro."},
        {{"CPF"}, "CPF informado invalido. Confira digitos no cadastro do cliente."},
        {{"IE"},
         "Inscricao Estadual invalida ou nao vinculada ao CNPJ. Verifique em Cadastros > Empresa ou no cliente."},
        {{"XNOME", "XFANT"}, "Razao social ou nome fantasia invalido. Edite em Cadastros > Empresa ou cliente."},
        {{"CEP"}, "CEP invalido. Use formato 8 digitos sem traco."},
        {{"CMUN", "CMUNFG"}, "Codigo IBGE do municipio invalido. Verifique cadastro de cidades."},
        {{"TPAG", "VPAG"}, "Tipo ou valor do pagamento invalido. Verifique o cadastro de formas de pagamento."},
    };
    // Whole names are compared, so "CST" does not catch "CSOSN" and "CPROD" does not catch
    // "XPROD". The address is read at each call, so a change of the setting shows in the next
    // advice.
    for (const Regra& r : regras)
        for (const char* n : r.nomes)
            if (n && t == QLatin1String(n))
                return r.texto
                           ? QString::fromUtf8(r.texto)
                           : QStringLiteral(
                                 "Confira o NCM (8 digitos) no cadastro do produto. Consulte a tabela oficial em ") +
                                 EnderecoTabelaNCM() + QLatin1Char('.');
    // A partial match, because these taxes have many tags: "vIBS" and "pCBS" both end here. It
    // follows the table so that an exact row, if one is added, takes precedence.
    if (t.contains(QLatin1String("IBS")) || t.contains(QLatin1String("CBS")))
        return QStringLiteral(
            "Campo de IBS/CBS (reforma tributaria) invalido. Verifique cadastro tributario do produto.");
    // Reached for tags without a rule, and also for an empty tag.
    return QStringLiteral("Corrija no cadastro do produto ou da empresa e retransmita pelo Painel.");
}

} // namespace uTradutorRetornoSEFAZ
