/*
 * Builds the XML requests for the payment validator and parses its answers into plain fields. Each
 * request goes through mensagem, which opens the frame, writes the validator key, lets a lambda
 * add the parameters and closes the frame, all on one local TGerador whose text is returned as
 * UTF-8. The frame writers hold just a reference to that generator, so the order of their calls is
 * the order of the XML. On the way back, the SetXML methods reset their object's fields, keep the
 * raw text and read tags through TLeitor; two of the answers also accept plain text.
 */
#include "fiscal/sat/PagamentoMFe.h"

#include "fiscal/sat/CFe.h"
#include "fiscal/sat/LeituraSAT.h"

namespace {
using T = TFiscTipoCampo;

TGerador novoGerador()
{
    TGerador g;
    g.Opcoes.IdentarXML = false;
    return g;
}

QString lerTexto(TLeitor& L, const char* tag)
{
    return L.rCampo(T::tcStr, QString::fromLatin1(tag)).toString();
}

// QVariant::toInt gives 0 for a value it cannot convert, so a 0 here does not tell an unreadable
// number from a real zero.
int lerInteiro(TLeitor& L, const char* tag)
{
    return L.rCampo(T::tcInt, QString::fromLatin1(tag)).toInt();
}

// Grupo starts as the whole text, so rCampo can find a tag without a prior rExtrai; a caller that
// narrows the group must set it back before reading the whole text again.
TLeitor leitorDe(const QByteArray& xml)
{
    TLeitor L;
    L.Arquivo = QString::fromUtf8(xml);
    L.Grupo = L.Arquivo;
    return L;
}
} // namespace

// ---- frame writers --------------------------------------------------------------------------

void TParametro::GerarParametro(const QString& nome, const QString& valor)
{
    m_g.wGrupo(QStringLiteral("Parametro"));
    m_g.wCampo(T::tcStr, QString(), QStringLiteral("Nome"), 1, 99, 1, nome);
    m_g.wCampo(T::tcStr, QString(), QStringLiteral("Valor"), 0, 99, 1, valor);
    m_g.wGrupo(QStringLiteral("/Parametro"));
}

void TParametro::GerarParametro(const QString& nome, int valor)
{
    GerarParametro(nome, QString::number(valor));
}

// Two decimals with a point whatever the locale, and no thousands separator: 1234.5 becomes
// "1234.50".
void TParametro::GerarParametro(const QString& nome, double valor)
{
    GerarParametro(nome, QString::number(valor, 'f', 2));
}

// Pass values as QString, not as bare string literals: a const char* converts to bool before it
// converts to QString, so a literal would land in this overload and be written as "true".
void TParametro::GerarParametro(const QString& nome, bool valor)
{
    GerarParametro(nome, valor ? QStringLiteral("true") : QStringLiteral("false"));
}

void TConstrutor::GerarConstrutor(const QString& chaveAcessoValidador)
{
    m_g.wGrupo(QStringLiteral("Construtor"));
    m_g.wGrupo(QStringLiteral("Parametros"));
    TParametro(m_g).GerarParametro(QStringLiteral("chaveAcessoValidador"), chaveAcessoValidador);
    m_g.wGrupo(QStringLiteral("/Parametros"));
    m_g.wGrupo(QStringLiteral("/Construtor"));
}

// Leaves Integrador, Componente and Metodo open for the constructor and the parameters;
// FinalMetodo must follow on the same generator. The opening groups carry the Nome attribute
// inside the group text, while the closing ones use the bare name.
void TMetodo::GerarMetodo(int identificador, const QString& componente, const QString& metodo)
{
    m_g.wGrupo(QStringLiteral("Integrador"));
    m_g.wGrupo(QStringLiteral("Identificador"));
    m_g.wCampo(T::tcStr, QString(), QStringLiteral("Valor"), 1, 99, 1, QString::number(identificador));
    m_g.wGrupo(QStringLiteral("/Identificador"));
    m_g.wGrupo(QStringLiteral("Componente Nome=\"") + componente + QLatin1Char('"'));
    m_g.wGrupo(QStringLiteral("Metodo Nome=\"") + metodo + QLatin1Char('"'));
}

void TMetodo::FinalMetodo()
{
    // Closes innermost first, the reverse of the order in which GerarMetodo opened them.
    m_g.wGrupo(QStringLiteral("/Metodo"));
    m_g.wGrupo(QStringLiteral("/Componente"));
    m_g.wGrupo(QStringLiteral("/Integrador"));
}

namespace {
// The frame around the parameters of one message.
template <typename F>
QByteArray mensagem(int identificador, const QString& metodo, const QString& chave, F parametros)
{
    // A fresh generator for each message keeps the AsXMLString methods const and their results
    // independent of earlier calls. The parameter lambda runs before this function returns, so its
    // captures by reference stay valid.
    TGerador g = novoGerador();
    TMetodo m(g);
    m.GerarMetodo(identificador, QStringLiteral("VFP-e"), metodo);
    TConstrutor(g).GerarConstrutor(chave);
    g.wGrupo(QStringLiteral("Parametros"));
    TParametro p(g);
    parametros(p);
    g.wGrupo(QStringLiteral("/Parametros"));
    m.FinalMetodo();
    return g.ArquivoFormatoXML.toUtf8();
}
} // namespace

// ---- requests -------------------------------------------------------------------------------

void TEnviarPagamento::Clear()
{
    // SetXMLString starts from this reset; a field added here is also blanked before a text is
    // read.
    Identificador = 0;
    ChaveAcessoValidador.clear();
    ChaveRequisicao.clear();
    Estabelecimento.clear();
    SerialPOS.clear();
    CNPJ.clear();
    IcmsBase = 0;
    ValorTotalVenda = 0;
}

QByteArray TEnviarPagamento::AsXMLString() const
{
    return mensagem(Identificador, QStringLiteral("EnviarPagamento"), ChaveAcessoValidador, [&](TParametro& p) {
        p.GerarParametro(QStringLiteral("ChaveRequisicao"), ChaveRequisicao);
        p.GerarParametro(QStringLiteral("Estabelecimento"), Estabelecimento);
        p.GerarParametro(QStringLiteral("SerialPos"), SerialPOS);
        p.GerarParametro(QStringLiteral("Cnpj"), CNPJ);
        p.GerarParametro(QStringLiteral("IcmsBase"), IcmsBase);
        // The key is compared exactly, including letter case. Other keys take the double overload,
        // which writes 10.5 as "10.50"; the test key goes through the text overload with the point
        // turned into a comma.
        if (ChaveAcessoValidador == kChaveValidadorTeste)
            p.GerarParametro(QStringLiteral("ValorTotalVenda"),
                             CFeTexto::DoubleMaisCurto(ValorTotalVenda).replace(QLatin1Char('.'), QLatin1Char(',')));
        else
            p.GerarParametro(QStringLiteral("ValorTotalVenda"), ValorTotalVenda);
        p.GerarParametro(QStringLiteral("HabilitarMultiplosPagamentos"), HabilitarMultiplosPagamentos);
        p.GerarParametro(QStringLiteral("HabilitarControleAntiFraude"), HabilitarControleAntiFraude);
        p.GerarParametro(QStringLiteral("CodigoMoeda"), CodigoMoeda);
        p.GerarParametro(QStringLiteral("EmitirCupomNFCE"), EmitirCupomNFCE);
        p.GerarParametro(QStringLiteral("OrigemPagamento"), OrigemPagamento);
    });
}

void TEnviarPagamento::SetXMLString(const QByteArray& xml)
{
    // The flags, the currency and the origin are not read from the text, so after this call they
    // still hold what the object had before.
    Clear();
    TLeitor L = leitorDe(xml);
    // Parameters are Nome/Valor pairs: the value of the pair named `nome`.
    auto valor = [&](const QString& nome) {
        // Each lookup restarts at the first Parametro and narrows the reader to one pair at a
        // time, so the order of the pairs does not matter and the first of two equal names wins.
        // An empty extraction means the pairs have run out, and a name not found gives an empty
        // text.
        for (int n = 1;; ++n) {
            if (L.rExtrai(1, QStringLiteral("Parametro"), QString(), n).isEmpty()) return QString();
            if (lerTexto(L, "Nome").compare(nome, Qt::CaseInsensitive) == 0) return lerTexto(L, "Valor");
        }
    };
    // The identifier is read with the whole text as the group, before the first call of valor
    // narrows it. It works because GerarMetodo writes Identificador ahead of the parameters, whose
    // own Valor tags come later.
    L.Grupo = L.Arquivo;
    Identificador = lerInteiro(L, "Valor"); // the first Valor is the identifier's
    ChaveAcessoValidador = valor(QStringLiteral("chaveAcessoValidador"));
    ChaveRequisicao = valor(QStringLiteral("ChaveRequisicao"));
    Estabelecimento = valor(QStringLiteral("Estabelecimento"));
    CNPJ = valor(QStringLiteral("Cnpj"));
    SerialPOS = valor(QStringLiteral("SerialPos"));
    // A missing pair arrives as an empty text and, like any text that is no number, ends as 0.
    // Amounts pass through Currency, so at most four decimals survive.
    IcmsBase = LeituraSAT::decimal(valor(QStringLiteral("IcmsBase"))).value_or(Currency()).toDouble();
    ValorTotalVenda = LeituraSAT::decimal(valor(QStringLiteral("ValorTotalVenda"))).value_or(Currency()).toDouble();
}

QByteArray TStatusPagamento::AsXMLString() const
{
    return mensagem(Identificador, QStringLiteral("EnviarStatusPagamento"), ChaveAcessoValidador, [&](TParametro& p) {
        p.GerarParametro(QStringLiteral("CodigoAutorizacao"), CodigoAutorizacao);
        p.GerarParametro(QStringLiteral("Bin"), Bin);
        p.GerarParametro(QStringLiteral("DonoCartao"), DonoCartao);
        p.GerarParametro(QStringLiteral("DataExpiracao"), DataExpiracao);
        p.GerarParametro(QStringLiteral("InstituicaoFinanceira"), InstituicaoFinanceira);
        p.GerarParametro(QStringLiteral("Parcelas"), Parcelas);
        p.GerarParametro(QStringLiteral("CodigoPagamento"), CodigoPagamento);
        p.GerarParametro(QStringLiteral("ValorPagamento"), ValorPagamento);
        p.GerarParametro(QStringLiteral("idFila"), IDFila);
        p.GerarParametro(QStringLiteral("Tipo"), Tipo);
        p.GerarParametro(QStringLiteral("UltimosQuatroDigitos"), UltimosQuatroDigitos);
    });
}

QByteArray TVerificarStatusValidador::AsXMLString() const
{
    return mensagem(Identificador, QStringLiteral("VerificarStatusValidador"), ChaveAcessoValidador,
                    [&](TParametro& p) {
                        p.GerarParametro(QStringLiteral("idFila"), IDFila);
                        // The spelling of this name differs by message: "Cnpj" in EnviarPagamento,
                        // "cnpj" here and "CNPJ" in RespostaFiscal. Making them uniform would
                        // change the requests.
                        p.GerarParametro(QStringLiteral("cnpj"), CNPJ);
                    });
}

QByteArray TRespostaFiscal::AsXMLString() const
{
    return mensagem(Identificador, QStringLiteral("RespostaFiscal"), ChaveAcessoValidador, [&](TParametro& p) {
        p.GerarParametro(QStringLiteral("idFila"), IDFila);
        p.GerarParametro(QStringLiteral("ChaveAcesso"), ChaveAcesso);
        p.GerarParametro(QStringLiteral("Nsu"), Nsu);
        p.GerarParametro(QStringLiteral("NumerodeAprovacao"), NumerodeAprovacao);
        p.GerarParametro(QStringLiteral("Bandeira"), Bandeira);
        p.GerarParametro(QStringLiteral("Adquirente"), Adquirente);
        p.GerarParametro(QStringLiteral("CNPJ"), CNPJ);
        p.GerarParametro(QStringLiteral("ImpressaoFiscal"), ImpressaoFiscal);
        p.GerarParametro(QStringLiteral("NumeroDocumento"), NumeroDocumento);
    });
}

// ---- answers --------------------------------------------------------------------------------

void TRespostaPagamento::Clear()
{
    // XML is not reset here; SetXML overwrites it right after calling this.
    IntegradorResposta.Clear();
    IDPagamento = 0;
    Mensagem.clear();
    StatusPagamento.clear();
    Retorno.clear();
}

void TRespostaPagamento::SetXML(const QByteArray& xml)
{
    Clear();
    XML = xml;
    TLeitor L = leitorDe(xml);
    IDPagamento = lerInteiro(L, "IDPagamento");
    Mensagem = lerTexto(L, "Mensagem");
    StatusPagamento = lerTexto(L, "StatusPagamento");
    Retorno = lerTexto(L, "retorno");
    IntegradorResposta.LerResposta(L.Arquivo);
}

namespace {
// The two tolerant answers: a text without "retorno" nor "Integrador" is taken whole.
void lerTolerante(const QByteArray& xml, QString& destino, TIntegradorResposta& frame)
{
    // Both outputs are reset before the choice, so a plain-text answer leaves an empty frame
    // instead of the one from an earlier call.
    frame.Clear();
    destino.clear();
    const QString texto = QString::fromUtf8(xml);
    // An answer such as "12345" holds neither word and goes whole into destino, while one with a
    // retorno tag has just that tag's value taken. The words are searched anywhere in the text and
    // in any letter case, so a plain sentence containing "retorno" also takes the XML path.
    if (!texto.contains(QLatin1String("retorno"), Qt::CaseInsensitive) &&
        !texto.contains(QLatin1String("Integrador"), Qt::CaseInsensitive)) {
        destino = texto;
        return;
    }
    TLeitor L = leitorDe(xml);
    destino = lerTexto(L, "retorno");
    frame.LerResposta(texto);
}
} // namespace

void TRespostaStatusPagamento::SetXML(const QByteArray& xml)
{
    XML = xml;
    lerTolerante(xml, Retorno, IntegradorResposta);
}

void TRetornoRespostaFiscal::SetXML(const QByteArray& xml)
{
    XML = xml;
    lerTolerante(xml, IdRespostaFiscal, IntegradorResposta);
}

// The argument must not be this object's own XML field: the reset empties that field before the
// text is copied and read.
void TRespostaVerificarStatusValidador::SetXML(const QByteArray& xml)
{
    *this = TRespostaVerificarStatusValidador();
    XML = xml;
    TLeitor L = leitorDe(xml);
    CodigoAutorizacao = lerTexto(L, "CodigoAutorizacao");
    Bin = lerTexto(L, "Bin");
    DonoCartao = lerTexto(L, "DonoCartao");
    DataExpiracao = lerTexto(L, "DataExpiracao");
    InstituicaoFinanceira = lerTexto(L, "InstituicaoFinanceira");
    Parcelas = lerInteiro(L, "Parcelas");
    UltimosQuatroDigitos = lerInteiro(L, "UltimosQuatroDigitos");
    CodigoPagamento = lerTexto(L, "CodigoPagamento");
    // The decimal text is rounded to four places as Currency first and turned into a double last.
    ValorPagamento = LeituraSAT::dinheiro(L, QStringLiteral("ValorPagamento")).toDouble();
    IDFila = lerInteiro(L, "idFila");
    Tipo = lerTexto(L, "Tipo");
    Retorno = lerTexto(L, "retorno");
    IntegradorResposta.LerResposta(L.Arquivo);
}
