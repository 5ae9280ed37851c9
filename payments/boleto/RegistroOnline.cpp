/*
 * Registers titles with a bank over HTTP: it asks for an access token, posts one JSON body per
 * title and turns each reply into a TRespostaAPI. TRegistroOnline::Registrar drives the exchange
 * and asks its TAdaptadorAPI for the addresses, headers, body and reading of the reply, so a
 * bank's particulars stay in the adapter. A null adapter, an unreadable certificate or a refused
 * token ends the call with an empty list and the cause in m_erro, while a failed title request is
 * kept in that title's own answer. Log lines pass through SemSegredos before they reach the
 * callback.
 */
#include "payments/boleto/RegistroOnline.h"

#include "common/cripto/FiscOpenSSL.h"
#include "common/rede/FiscHttpCurl.h"
#include "payments/boleto/CodigoBarras.h"
#include "payments/boleto/ErrosBoleto.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace boleto {

namespace {

QString texto(const QJsonValue& v)
{
    if (v.isString()) return v.toString().trimmed();
    if (v.isDouble()) return QString::number(qint64(v.toDouble()));
    return {};
}

// The first of the keys present in the object.
QJsonValue campo(const QJsonObject& o, std::initializer_list<const char*> chaves)
{
    // The order of the keys is the order of preference. A null value counts as absent and the
    // search goes on, but an empty string counts as found and ends it.
    for (const char* c : chaves) {
        const QJsonValue v = o.value(QLatin1String(c));
        if (!v.isUndefined() && !v.isNull()) return v;
    }
    // The default QJsonValue is null, so texto turns it into an empty text and the isArray and
    // isObject tests in Ler fail on it.
    return {};
}

QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Amounts go into the JSON as decimal text of two places, never through a binary fraction.
const QString kMarcaNumero = QStringLiteral("@@numero:");
// Returns a marked string such as "@@numero:150.00", not yet a JSON number. A body that uses it
// has to go through comNumeros, or the bank would receive the marker itself.
QJsonValue numero(Currency v)
{
    return kMarcaNumero + v.roundCents().toString(2);
}
// Works on the finished JSON text: the quotes and the marker go and the digits stay, so
// "@@numero:150.00" becomes 150.00 with both decimals kept. The pattern spells out the text of
// kMarcaNumero again, so the two must change together.
QByteArray comNumeros(const QJsonObject& o)
{
    QByteArray j = QJsonDocument(o).toJson(QJsonDocument::Compact);
    static const QRegularExpression re(QStringLiteral("\"@@numero:(-?[0-9]+(?:\\.[0-9]+)?)\""));
    return QString::fromUtf8(j).replace(re, QStringLiteral("\\1")).toUtf8();
}

// The cut to 18 digits keeps the value within a qint64, which holds any number of 18 digits.
// Punctuation is dropped, so "12.345-6" gives 123456, and a text without digits gives 0.
qint64 inteiro(const QString& s)
{
    return SoDigitos(s).left(18).toLongLong();
}

// Sicoob's collection API (version 3): token at the cooperative's authentication realm, the
// boleto at /boletos with the client id in its own header.
class TAdaptadorSicoob : public TAdaptadorAPI
{
public:
    QString UrlToken(bool) const override
    {
        return QStringLiteral("https://auth.sicoob.com.br/auth/realms/cooperado/protocol/openid-connect/token");
    }
    QString UrlBoletos(bool homologacao, const QString& versao) const override
    {
        // The version becomes part of the path, hence the lower case: a stored "V3" gives
        // ".../v3/boletos", the same as an empty version.
        const QString v = versao.trimmed().isEmpty() ? QStringLiteral("v3") : versao.trimmed().toLower();
        return homologacao ? QStringLiteral("https://sandbox.sicoob.com.br/sicoob/sandbox/cobranca-bancaria/") + v +
                                 QStringLiteral("/boletos")
                           : QStringLiteral("https://api.sicoob.com.br/cobranca-bancaria/") + v +
                                 QStringLiteral("/boletos");
    }
    QList<QByteArray> Cabecalhos(const TCredenciaisAPI& c) const override
    {
        // This list replaces that of the base class rather than adding to it, so the Accept line
        // has to be repeated here.
        return {QByteArrayLiteral("client_id: ") + c.ClientId.toUtf8(), QByteArrayLiteral("Accept: application/json")};
    }
    QByteArray Corpo(const TBancoBoleto& banco, const TBeneficiarioBoleto& b, const TTituloCobranca& t,
                     const TCredenciaisAPI& c) const override
    {
        QJsonObject o;
        o.insert(QStringLiteral("numeroCliente"), inteiro(b.CodigoCedente));
        o.insert(QStringLiteral("codigoModalidade"), b.Modalidade.trimmed().isEmpty() ? 1 : inteiro(b.Modalidade));
        // The account and its check digit travel as one number: account "12345" with digit "6" is
        // sent as 123456.
        o.insert(QStringLiteral("numeroContaCorrente"), inteiro(b.Conta + b.ContaDigito));
        o.insert(QStringLiteral("codigoEspecieDocumento"), t.Especie);
        o.insert(QStringLiteral("dataEmissao"), data(t.Emissao.isValid() ? t.Emissao : QDate::currentDate()));
        // NossoNumero runs before the insertion, so when it throws the key is left out of the
        // object altogether instead of being sent as zero.
        try {
            o.insert(QStringLiteral("nossoNumero"), inteiro(banco.NossoNumero(b, t)));
        } catch (const EBoleto&) {
            // The bank numbers the title itself when the shop's sequential does not fit.
        }
        o.insert(QStringLiteral("seuNumero"), t.SeuNumeroOuDocumento().left(18));
        o.insert(QStringLiteral("identificacaoBoletoEmpresa"), t.NumeroDocumento.left(25));
        o.insert(QStringLiteral("identificacaoEmissaoBoleto"), 2);
        o.insert(QStringLiteral("identificacaoDistribuicaoBoleto"), 2);
        o.insert(QStringLiteral("valor"), numero(t.Valor));
        o.insert(QStringLiteral("dataVencimento"), data(t.Vencimento));
        o.insert(QStringLiteral("numeroParcela"), t.Parcela);
        o.insert(QStringLiteral("aceite"), t.Aceite);
        o.insert(QStringLiteral("tipoDesconto"), 0);
        // The fine is a percentage (type 2). Without a valid date of its own it starts the day
        // after the due date: a title due on 10 March is fined from 11 March.
        if (t.PercentualMulta > Currency()) {
            o.insert(QStringLiteral("tipoMulta"), 2);
            o.insert(QStringLiteral("dataMulta"), data(t.DataMulta.isValid() ? t.DataMulta : t.Vencimento.addDays(1)));
            o.insert(QStringLiteral("valorMulta"), numero(t.PercentualMulta));
        } else {
            o.insert(QStringLiteral("tipoMulta"), 0);
        }
        if (t.Juros == TJurosCobranca::TaxaMensal && t.ValorJuros > Currency()) {
            o.insert(QStringLiteral("tipoJurosMora"), 2);
            o.insert(QStringLiteral("dataJurosMora"), data(t.DataJuros.isValid() ? t.DataJuros : t.Vencimento.addDays(1)));
            o.insert(QStringLiteral("valorJurosMora"), numero(t.ValorJuros));
        } else {
            o.insert(QStringLiteral("tipoJurosMora"), 3);
        }
        // Both protest keys are left out when no days are set, rather than sent as zeros.
        if (t.DiasProtesto > 0) {
            o.insert(QStringLiteral("codigoProtesto"), 1);
            o.insert(QStringLiteral("numeroDiasProtesto"), t.DiasProtesto);
        }
        QJsonObject p;
        p.insert(QStringLiteral("numeroCpfCnpj"), t.Pagador.CNPJCPF);
        p.insert(QStringLiteral("nome"), t.Pagador.Nome.left(50));
        // The limit of 40 characters applies to street, comma and number together, since the cut
        // comes after they are joined.
        p.insert(QStringLiteral("endereco"),
                 (t.Pagador.Logradouro + (t.Pagador.Numero.isEmpty() ? QString() : QStringLiteral(", ") + t.Pagador.Numero))
                     .left(40));
        p.insert(QStringLiteral("bairro"), t.Pagador.Bairro.left(30));
        p.insert(QStringLiteral("cidade"), t.Pagador.Cidade.left(40));
        p.insert(QStringLiteral("cep"), SoDigitos(t.Pagador.CEP));
        p.insert(QStringLiteral("uf"), t.Pagador.UF);
        o.insert(QStringLiteral("pagador"), p);
        QJsonArray mensagens;
        // At most five lines of 40 characters go out, and without instructions the key is omitted
        // instead of carrying an empty list.
        for (const QString& l : t.Instrucoes.mid(0, 5)) mensagens.append(l.left(40));
        if (!mensagens.isEmpty()) o.insert(QStringLiteral("mensagensInstrucao"), mensagens);
        o.insert(QStringLiteral("gerarPdf"), false);
        o.insert(QStringLiteral("codigoCadastrarPIX"), c.PixIndicador ? 1 : 0);
        // Has to be the last step, because the amounts above are still marked strings inside the
        // object.
        return comNumeros(o);
    }
};

// Failure is told by erro and not by the returned bytes, as an empty file gives an empty array
// too. On success erro is left untouched, so the caller must pass it in empty.
QByteArray lerArquivo(const QString& caminho, QString& erro)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("arquivo não encontrado: ") + caminho;
        return {};
    }
    return f.readAll();
}

} // namespace

QList<QByteArray> TAdaptadorAPI::Cabecalhos(const TCredenciaisAPI&) const
{
    return {QByteArrayLiteral("Accept: application/json")};
}

// A tolerant reading shared by adapters that don't override it: each field is looked up under
// several spellings, and what is not found stays empty.
TRespostaAPI TAdaptadorAPI::Ler(int status, const QByteArray& corpo) const
{
    TRespostaAPI r;
    r.HttpStatus = status;
    // A body that isn't JSON gives a null document and so an empty object. The lookups below then
    // find nothing, and a failing status still gets its message at the end.
    const QJsonDocument d = QJsonDocument::fromJson(corpo);
    QJsonObject raiz = d.object();
    if (d.isArray() && !d.array().isEmpty()) raiz = d.array().first().toObject();
    r.Codigo = texto(campo(raiz, {"codigo", "code", "codigoRetorno"}));
    r.Mensagem = texto(campo(raiz, {"mensagem", "message", "mensagemRetorno"}));
    // The boleto's data may sit in a nested object, in the first item of a list or directly in the
    // root. The last case is the fallback when no nested object is found.
    QJsonValue res = campo(raiz, {"resultado", "result", "boleto"});
    if (res.isArray() && !res.toArray().isEmpty()) res = res.toArray().first();
    const QJsonObject dadosBoleto = res.isObject() ? res.toObject() : raiz;
    r.NossoNumero = texto(campo(dadosBoleto, {"nossoNumero", "nosso_numero"}));
    r.LinhaDigitavel = SoDigitos(texto(campo(dadosBoleto, {"linhaDigitavel", "linha_digitavel"})));
    r.CodigoBarras = SoDigitos(texto(campo(dadosBoleto, {"codigoBarras", "codigo_barras"})));
    r.Url = texto(campo(dadosBoleto, {"url", "linkBoleto", "urlBoleto"}));
    r.PixCopiaCola = texto(campo(dadosBoleto, {"qrCode", "pixCopiaECola", "emv"}));
    // A bank that returns just the barcode still yields a payable line, derived from the code once
    // CodigoBarrasValido accepts it.
    if (r.LinhaDigitavel.isEmpty() && CodigoBarrasValido(r.CodigoBarras)) r.LinhaDigitavel = LinhaDigitavel(r.CodigoBarras);
    // A missing list reads as an empty array and is skipped. Since Aceita() requires an empty
    // Rejeicoes, a 200 reply that carries messages but no result object counts as not accepted.
    for (const char* lista : {"mensagens", "erros", "errors", "rejeicoes"}) {
        for (const QJsonValue& v : raiz.value(QLatin1String(lista)).toArray()) {
            const QJsonObject e = v.toObject();
            TRejeicaoAPI j;
            j.Codigo = texto(campo(e, {"codigo", "code"}));
            j.Mensagem = texto(campo(e, {"mensagem", "message", "descricao"}));
            j.Ocorrencia = texto(campo(e, {"ocorrencia", "campo", "field"}));
            // Sicoob lists information next to a successful boleto too: only an answer that
            // failed counts its messages as rejections.
            if (status >= 300 || !res.isObject()) r.Rejeicoes << j;
        }
    }
    // Gives the user something to read when a failing reply explains nothing, for example "HTTP
    // 503" for an empty body.
    if (status >= 300 && r.Rejeicoes.isEmpty() && r.Codigo.isEmpty() && r.Mensagem.isEmpty())
        r.Mensagem = QStringLiteral("HTTP %1").arg(status);
    return r;
}

// Two stored names share the Sicoob adapter. For other names the result is null, which Registrar
// accepts and reports as registration not available.
std::unique_ptr<TAdaptadorAPI> TAdaptadorAPI::DoBanco(const QString& nome)
{
    if (nome == QLatin1String("cobBancoSicoob") || nome == QLatin1String("cobBancoob"))
        return std::make_unique<TAdaptadorSicoob>();
    return nullptr;
}

TRegistroOnline::TRegistroOnline(TCredenciaisAPI credenciais, std::unique_ptr<TAdaptadorAPI> adaptador, TLogAPI log)
    : m_c(std::move(credenciais)), m_adaptador(std::move(adaptador)), m_log(std::move(log))
{}

// Knows the client secret but not the token, which is why Registrar masks the lines of the title
// requests itself with a longer list.
void TRegistroOnline::log(const QString& linha) const
{
    if (m_log) m_log(SemSegredos(linha, {m_c.ClientSecret}));
}

// Returns the client certificate as PKCS#12 bytes. A PFX file takes precedence over the
// certificate and key pair; with neither configured the result is empty and erro stays empty,
// which is not treated as a failure.
QByteArray TRegistroOnline::certificado(QString& erro) const
{
    if (!m_c.ArquivoPfx.trimmed().isEmpty()) return lerArquivo(m_c.ArquivoPfx.trimmed(), erro);
    if (m_c.ArquivoCrt.trimmed().isEmpty()) return {};
    const QByteArray crt = lerArquivo(m_c.ArquivoCrt.trimmed(), erro);
    if (!erro.isEmpty()) return {};
    // Without a key file the certificate file is used for both, so it must then contain the
    // private key as well.
    const QByteArray key = m_c.ArquivoKey.trimmed().isEmpty() ? crt : lerArquivo(m_c.ArquivoKey.trimmed(), erro);
    if (!erro.isEmpty()) return {};
    const QByteArray pfx = fisc::openssl::pfxDeCertificadoEChave(crt, key, m_c.SenhaPfx, erro);
    if (!erro.isEmpty()) erro = QStringLiteral("certificado do cliente: ") + erro;
    return pfx;
}

QList<TRespostaAPI> TRegistroOnline::Registrar(const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                                              const QList<TTituloCobranca>& titulos)
{
    // Erro() therefore speaks of the latest call and not of an earlier one.
    m_erro.clear();
    if (!m_adaptador) {
        m_erro = QStringLiteral("Registro online não disponível para o banco ") + banco.NomeBanco() + QLatin1Char('.');
        log(m_erro);
        return {};
    }
    fisc::HttpCurlConfig cfg;
    cfg.timeOutMs = m_c.TimeOutMs;
    cfg.raizesAdicionais = m_c.Raizes.isEmpty() ? fisc::raizesConfiaveis() : m_c.Raizes;
    cfg.versaoMin = fisc::VersaoTls::Tls1_2;
    cfg.userAgent = QStringLiteral("Fisc-Boleto");
    cfg.tamanhoMaximoResposta = 4 * 1024 * 1024;
    QString erro;
    cfg.pfx = certificado(erro);
    cfg.senhaPfx = m_c.SenhaPfx;
    // Tests erro rather than cfg.pfx, because an empty certificate is a valid outcome when none is
    // configured. Stopping here means nothing has been sent yet.
    if (!erro.isEmpty()) {
        m_erro = erro;
        log(QStringLiteral("ERRO ") + erro);
        return {};
    }

    fisc::HttpCurl http;
    // The token: client credentials.
    fisc::HttpCurlRequisicao tok;
    tok.method = QStringLiteral("POST");
    tok.url = m_c.UrlToken.trimmed().isEmpty() ? m_adaptador->UrlToken(m_c.Homologacao) : m_c.UrlToken.trimmed();
    tok.mimeType = QStringLiteral("application/x-www-form-urlencoded");
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("client_credentials"));
    form.addQueryItem(QStringLiteral("client_id"), m_c.ClientId);
    if (!m_c.Scope.trimmed().isEmpty()) form.addQueryItem(QStringLiteral("scope"), m_c.Scope.trimmed());
    tok.body = form.toString(QUrl::FullyEncoded).toUtf8();
    // The secret travels in the Basic header, as the base64 of id, colon and secret, and is not
    // repeated in the form.
    if (!m_c.ClientSecret.isEmpty())
        tok.headers << QStringLiteral("Authorization: Basic ") +
                           QString::fromLatin1((m_c.ClientId + QLatin1Char(':') + m_c.ClientSecret).toUtf8().toBase64());
    log(QStringLiteral("POST ") + tok.url);
    const fisc::HttpCurlResposta rt = http.executar(cfg, tok);
    // Here ok tells whether the exchange itself worked. A reply with an error status is dealt with
    // further down, by its status.
    if (!rt.ok) {
        m_erro = QStringLiteral("Falha de comunicação com o banco: ") + rt.erroDescricao;
        log(QStringLiteral("ERRO ") + m_erro);
        return {};
    }
    log(QStringLiteral("HTTP %1 ").arg(rt.status) + QString::fromUtf8(rt.body));
    const QString token = QJsonDocument::fromJson(rt.body).object().value(QStringLiteral("access_token")).toString();
    // A successful status is not enough: a reply without access_token as a text is refused too,
    // since the title requests couldn't be authorized.
    if (rt.status >= 300 || token.isEmpty()) {
        m_erro = QStringLiteral("O banco recusou a autenticação (HTTP %1).").arg(rt.status);
        log(QStringLiteral("ERRO ") + m_erro);
        return {};
    }
    // The token exists from here on, so lines and replies that may echo it are masked with this
    // list instead of through log().
    const QStringList segredos{token, m_c.ClientSecret};

    QList<TRespostaAPI> respostas;
    const QString url = m_c.UrlBoletos.trimmed().isEmpty() ? m_adaptador->UrlBoletos(m_c.Homologacao, m_c.Versao)
                                                           : m_c.UrlBoletos.trimmed();
    // One token serves the whole list, and a failed title doesn't stop the ones after it.
    for (const TTituloCobranca& t : titulos) {
        fisc::HttpCurlRequisicao req;
        req.method = QStringLiteral("POST");
        req.url = url;
        req.mimeType = QStringLiteral("application/json");
        req.headers << QStringLiteral("Authorization: Bearer ") + token;
        for (const QByteArray& h : m_adaptador->Cabecalhos(m_c)) req.headers << QString::fromUtf8(h);
        req.body = m_adaptador->Corpo(banco, b, t, m_c);
        // The callback is tested first because calling an empty std::function throws.
        if (m_log) m_log(SemSegredos(QStringLiteral("POST ") + url + QLatin1Char(' ') + QString::fromUtf8(req.body), segredos));
        const fisc::HttpCurlResposta rr = http.executar(cfg, req);
        TRespostaAPI r;
        if (!rr.ok) {
            r.Rejeicoes << TRejeicaoAPI{QStringLiteral("COM"), QStringLiteral("Falha de comunicação: ") + rr.erroDescricao,
                                        QString()};
        } else {
            r = m_adaptador->Ler(rr.status, rr.body);
            r.Json = SemSegredos(QString::fromUtf8(rr.body), segredos);
        }
        if (m_log)
            m_log(SemSegredos(QStringLiteral("HTTP %1 ").arg(rr.status) +
                                  (rr.ok ? QString::fromUtf8(rr.body) : rr.erroDescricao),
                              segredos));
        // Appended after success and failure alike, so answer i belongs to title i.
        respostas << r;
    }
    return respostas;
}

// Known secrets are replaced by value first; the patterns then catch credentials that the caller
// didn't list, such as the token in the reply that delivers it.
QString SemSegredos(const QString& texto, const QStringList& segredos)
{
    QString r = texto;
    // The length limit keeps out an empty secret, whose replacement would put asterisks between
    // all the characters of the text.
    for (const QString& s : segredos)
        if (s.size() >= 4) r.replace(s, QStringLiteral("***"));
    // Masks up to the end of the line, scheme included: "Authorization: Basic abc" becomes
    // "Authorization: ***".
    static const QRegularExpression cabecalho(QStringLiteral("(Authorization\\s*:\\s*)[^\\r\\n]*"),
                                              QRegularExpression::CaseInsensitiveOption);
    r.replace(cabecalho, QStringLiteral("\\1***"));
    static const QRegularExpression esquema(QStringLiteral("\\b(Bearer|Basic)\\s+[A-Za-z0-9._~+/=\\-]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    r.replace(esquema, QStringLiteral("\\1 ***"));
    // The value part steps over escaped quotes, so a secret containing \" is masked to its real
    // end. The key name stays readable.
    static const QRegularExpression json(
        QStringLiteral("(\"(?:access_token|refresh_token|id_token|token|client_secret|clientSecret|password|senha|"
                       "senhaPfx|authorization)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\""),
        QRegularExpression::CaseInsensitiveOption);
    r.replace(json, QStringLiteral("\\1\"***\""));
    // A form value ends at & or a space: "client_secret=abc&scope=x" becomes
    // "client_secret=***&scope=x".
    static const QRegularExpression form(
        QStringLiteral("\\b((?:access_token|refresh_token|client_secret|password)=)[^&\\s]*"),
        QRegularExpression::CaseInsensitiveOption);
    r.replace(form, QStringLiteral("\\1***"));
    return r;
}

} // namespace boleto
