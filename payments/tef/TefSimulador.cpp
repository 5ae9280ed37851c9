/*
 * Runs card transactions against the training sandbox's simulator by exchanging JSON over HTTP.
 * Inicializar has to succeed first, because it stores the address that the later calls use. A
 * payment or administrative request goes through Operar, which opens the operation, plays the
 * returned dialogue at the terminal and posts the answers; a cancellation is a single call without
 * dialogue. A completed operation and a cancellation both end in Responder, which turns the reply
 * into an approval or a refusal. Confirmation is a separate, later call that identifies the
 * transaction by its NSU.
 */
#include "payments/tef/TefSimulador.h"

#include "common/rede/FiscHttpCurl.h"
#include "payments/tef/TefExcecoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>

namespace {

struct NomeTipo
{
    TPassoDialogoTef::Tipo tipo;
    const char* nome;
};
// Read in both directions, by PassoParaJson and PassoDeJson. A step type without a row here would
// be sent without "tipo" and read back as the default type.
const NomeTipo kTipos[] = {{TPassoDialogoTef::Mensagem, "mensagem"},
                           {TPassoDialogoTef::Menu, "menu"},
                           {TPassoDialogoTef::Campo, "campo"},
                           {TPassoDialogoTef::Esperar, "esperar"},
                           {TPassoDialogoTef::QRCode, "qrcode"}};

QString nomeTela(TFiscTEFAPITela t)
{
    return t == telaCliente ? QStringLiteral("cliente")
           : t == telaTodas ? QStringLiteral("todas")
                            : QStringLiteral("operador");
}

// Reverse of nomeTela. A missing or unknown name falls back to the operator's screen, the same
// fallback nomeTela uses.
TFiscTEFAPITela telaDoNome(const QString& n)
{
    return n == QLatin1String("cliente") ? telaCliente : n == QLatin1String("todas") ? telaTodas : telaOperador;
}

// A value that is not an array gives an empty list. An element that is not a string becomes an
// empty string, so the positions of the others do not shift.
QStringList textos(const QJsonValue& v)
{
    QStringList r;
    for (const QJsonValue& x : v.toArray()) r << x.toString();
    return r;
}

// Names a card type only when exactly one is accepted: a set with just teftcDebito gives "debito",
// while credit and debit together give an empty text. The size test also keeps begin() from being
// dereferenced on an empty set.
QString nomeCartao(const TFiscTEFTiposCartao& cartoes)
{
    if (cartoes.size() != 1) return {};
    switch (*cartoes.begin()) {
    case teftcCredito:
        return QStringLiteral("credito");
    case teftcDebito:
        return QStringLiteral("debito");
    case teftcVoucher:
        return QStringLiteral("voucher");
    default:
        return {};
    }
}

const QString kSomenteHomologacao =
    QStringLiteral("O simulador de cartões do sandbox de treinamento só atende em homologação, e a NFC-e desta loja "
                   "está em produção: escolha um provedor TEF de verdade para este terminal.");

} // namespace

// "opcoes" is left out when there are none; PassoDeJson reads the missing key back as an empty
// list, so nothing is lost.
QJsonObject PassoParaJson(const TPassoDialogoTef& p)
{
    QJsonObject o;
    for (const NomeTipo& t : kTipos)
        if (t.tipo == p.tipo) o.insert(QStringLiteral("tipo"), QString::fromLatin1(t.nome));
    o.insert(QStringLiteral("texto"), p.texto);
    if (!p.opcoes.isEmpty()) o.insert(QStringLiteral("opcoes"), QJsonArray::fromStringList(p.opcoes));
    o.insert(QStringLiteral("tela"), nomeTela(p.tela));
    o.insert(QStringLiteral("ms"), p.milissegundos);
    o.insert(QStringLiteral("esperas"), p.esperas);
    o.insert(QStringLiteral("operacao"), int(p.operacao));
    o.insert(QStringLiteral("intervaloMs"), p.intervaloMs);
    return o;
}

// Accepts incomplete input: a missing field or one of the wrong type takes a default instead of
// raising, and the numbers that control waiting and the operation are brought into range.
TPassoDialogoTef PassoDeJson(const QJsonObject& o)
{
    TPassoDialogoTef p;
    const QString tipo = o.value(QStringLiteral("tipo")).toString();
    for (const NomeTipo& t : kTipos)
        if (tipo == QLatin1String(t.nome)) p.tipo = t.tipo;
    p.texto = o.value(QStringLiteral("texto")).toString();
    p.opcoes = textos(o.value(QStringLiteral("opcoes")));
    p.tela = telaDoNome(o.value(QStringLiteral("tela")).toString());
    p.milissegundos = o.value(QStringLiteral("ms")).toInt(-1);
    // Missing gives 3, 250 is cut to 100 and -4 is raised to 0.
    p.esperas = std::clamp(o.value(QStringLiteral("esperas")).toInt(3), 0, 100);
    const int op = o.value(QStringLiteral("operacao")).toInt(int(opapiAguardaUsuario));
    // The range is tested on the integer, before the cast, so a number outside the enum's span
    // never becomes a TFiscTEFAPIOperacaoAPI; it turns into opapiAguardaUsuario.
    p.operacao = op >= opapiFluxoAPI && op <= opapiLeituraQRCode ? TFiscTEFAPIOperacaoAPI(op) : opapiAguardaUsuario;
    p.intervaloMs = std::clamp(o.value(QStringLiteral("intervaloMs")).toInt(0), 0, 5000);
    return p;
}

// Writes approvals only, hence the fixed "aprovada": true that Responder tests. The keys "texto"
// and "cartao" carry textoOperador and tipoCartao, and must stay the same in AprovacaoDeJson.
QJsonObject AprovacaoParaJson(const TAprovacaoTef& a)
{
    return QJsonObject{{QStringLiteral("aprovada"), true},
                       {QStringLiteral("confirmar"), a.confirmar},
                       {QStringLiteral("rede"), a.rede},
                       {QStringLiteral("nsu"), a.nsu},
                       {QStringLiteral("autorizacao"), a.autorizacao},
                       {QStringLiteral("texto"), a.textoOperador},
                       {QStringLiteral("pan"), a.pan},
                       {QStringLiteral("bandeira"), a.bandeira},
                       {QStringLiteral("cartao"), a.tipoCartao},
                       {QStringLiteral("via1"), QJsonArray::fromStringList(a.via1)},
                       {QStringLiteral("via2"), QJsonArray::fromStringList(a.via2)}};
}

// Does not look at "aprovada"; the caller has to test it first, as Responder does. A reply without
// "confirmar" is taken as needing confirmation.
TAprovacaoTef AprovacaoDeJson(const QJsonObject& o)
{
    TAprovacaoTef a;
    a.confirmar = o.value(QStringLiteral("confirmar")).toBool(true);
    a.rede = o.value(QStringLiteral("rede")).toString();
    a.nsu = o.value(QStringLiteral("nsu")).toString();
    a.autorizacao = o.value(QStringLiteral("autorizacao")).toString();
    a.textoOperador = o.value(QStringLiteral("texto")).toString();
    a.pan = o.value(QStringLiteral("pan")).toString();
    a.bandeira = o.value(QStringLiteral("bandeira")).toString();
    a.tipoCartao = o.value(QStringLiteral("cartao")).toString();
    a.via1 = textos(o.value(QStringLiteral("via1")));
    a.via2 = textos(o.value(QStringLiteral("via2")));
    return a;
}

// Gives the same empty result for a missing file and for a file without the key, so callers have
// one case to test.
QString EnderecoSimuladorTef(const QString& pasta)
{
    const QString arquivo = QDir(pasta).filePath(kArquivoSimuladorTef);
    if (!QFileInfo::exists(arquivo)) return {};
    QSettings ini(arquivo, QSettings::IniFormat);
    return ini.value(QStringLiteral("Homologacao/Endereco")).toString().trimmed();
}

QString PastaSimuladorTef()
{
    const QString pasta = qEnvironmentVariable("FISC_SERVICOS_PASTA");
    if (!pasta.isEmpty()) return pasta;
    // applicationDirPath needs an application object, so the current folder is used when none
    // exists yet.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// ---------------------------------------------------------------------------------------------

TFiscTEFAPIClassSimulador::TFiscTEFAPIClassSimulador(TFiscTEFAPI* componente) : TFiscTEFAPIClassSimulada(componente) {}

// The order matters: the environment is checked before the file is read or the network used, and
// the base class is initialised only after the simulator has answered. The GET of /estado
// therefore serves as a reachability test as well as fetching the version, since Chamar raises
// when there is no usable answer.
void TFiscTEFAPIClassSimulador::Inicializar()
{
    if (FComponente->DadosTerminal().Ambiente != ambHomologacao) FComponente->DoException(kSomenteHomologacao);
    FEndereco = EnderecoSimuladorTef(PastaSimuladorTef());
    if (FEndereco.isEmpty())
        FComponente->DoException(
            QStringLiteral("Simulador de cartões não encontrado: o sandbox de treinamento não está em execução "
                           "(bash scripts/run.sh sandbox) ou não escreveu %1 em %2.")
                .arg(kArquivoSimuladorTef, PastaSimuladorTef()));
    FVersao = Chamar(QStringLiteral("GET"), QStringLiteral("/estado")).value(QStringLiteral("versao")).toString();
    TFiscTEFAPIClassSimulada::Inicializar();
}

QString TFiscTEFAPIClassSimulador::VersaoAPI()
{
    return QStringLiteral("simulador de treinamento ") + FVersao;
}

// Returns the reply's JSON object only for HTTP 200; a transport failure, an unreadable body and
// any other status each raise EFiscTEFErro with their own text. The body is ignored for GET.
QJsonObject TFiscTEFAPIClassSimulador::Chamar(const QString& metodo, const QString& caminho, const QJsonObject& corpo)
{
    fisc::HttpCurl http;
    fisc::HttpCurlConfig cfg;
    cfg.timeOutMs = 15000;
    cfg.raizesAdicionais = fisc::raizesConfiaveis();
    cfg.tamanhoMaximoResposta = 1 << 20;
    fisc::HttpCurlRequisicao req;
    req.method = metodo;
    req.url = FEndereco + caminho;
    if (metodo != QLatin1String("GET")) {
        // Copied because corpo is const. The insert below replaces any "ambiente" the caller may
        // have put in.
        QJsonObject c = corpo;
        // The simulator serves homologation only and says so if asked otherwise.
        c.insert(QStringLiteral("ambiente"), QStringLiteral("homologacao"));
        req.mimeType = QStringLiteral("application/json");
        req.body = QJsonDocument(c).toJson(QJsonDocument::Compact);
    }
    const fisc::HttpCurlResposta r = http.executar(cfg, req);
    if (!r.ok)
        throw EFiscTEFErro(
            QStringLiteral("O simulador de cartões não respondeu em %1: %2").arg(FEndereco, r.erroDescricao));
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson(r.body, &erro);
    // Parsed before the status is examined, because an error reply carries its explanation in the
    // "erro" field. An error page that is not JSON ends here, with the HTTP status as the only
    // clue.
    if (erro.error != QJsonParseError::NoError || !d.isObject())
        throw EFiscTEFErro(QStringLiteral("Resposta do simulador de cartões ilegível (HTTP %1)").arg(r.status));
    const QJsonObject o = d.object();
    if (r.status != 200)
        throw EFiscTEFErro(QStringLiteral("Simulador de cartões: ") + o.value(QStringLiteral("erro")).toString());
    return o;
}

QJsonObject TFiscTEFAPIClassSimulador::Estabelecimento()
{
    return QJsonObject{{QStringLiteral("cnpj"), FComponente->DadosEstabelecimento().CNPJ},
                       {QStringLiteral("razao"), FComponente->DadosEstabelecimento().RazaoSocial()},
                       {QStringLiteral("terminal"), FComponente->DadosTerminal().CodTerminal}};
}

// A reply without "aprovada" counts as declined. The default text is used only when "texto" is
// missing or not a string; an empty string is passed on as it is.
bool TFiscTEFAPIClassSimulador::Responder(const QJsonObject& resposta, Currency valor)
{
    if (!resposta.value(QStringLiteral("aprovada")).toBool())
        return Recusar(resposta.value(QStringLiteral("texto")).toString(QStringLiteral("Transação negada")));
    return Aprovar(AprovacaoDeJson(resposta), valor);
}

// Takes pedido by value because it adds the establishment to it. The id from the first reply ties
// the closing call to the operation: either "conclusao" with the collected answers or "abandono"
// when the dialogue was not completed.
bool TFiscTEFAPIClassSimulador::Operar(QJsonObject pedido, Currency valor)
{
    LimparResposta();
    pedido.insert(QStringLiteral("estabelecimento"), Estabelecimento());
    const QJsonObject inicio = Chamar(QStringLiteral("POST"), QStringLiteral("/operacoes"), pedido);
    const QString id = inicio.value(QStringLiteral("id")).toString();
    QList<TPassoDialogoTef> passos;
    for (const QJsonValue& v : inicio.value(QStringLiteral("passos")).toArray()) passos << PassoDeJson(v.toObject());
    QStringList respostas;
    QString recusa;
    // The dialogue runs entirely between two HTTP calls, so the simulator sees the answers
    // together at the end and not one by one.
    if (!ExecutarDialogoTef(*FTEFAPI, passos, respostas, recusa)) {
        Chamar(QStringLiteral("POST"), QStringLiteral("/operacoes/%1/abandono").arg(id));
        return Recusar(recusa);
    }
    return Responder(Chamar(QStringLiteral("POST"), QStringLiteral("/operacoes/%1/conclusao").arg(id),
                            QJsonObject{{QStringLiteral("respostas"), QJsonArray::fromStringList(respostas)}}),
                     valor);
}

// The pre-dated date and the additional data are unnamed because they are not sent. The value
// travels as text with two decimals, 12.5 as "12.50", so it does not pass through a JSON
// floating-point number.
bool TFiscTEFAPIClassSimulador::EfetuarPagamento(Currency valor, TFiscTEFModalidadePagamento modalidade,
                                                 const TFiscTEFTiposCartao& cartoes,
                                                 TFiscTEFModalidadeFinanciamento financiamento, quint8 parcelas,
                                                 const QDateTime&, const QString&)
{
    VerificarIdentificadorVendaInformado();
    if (modalidade == tefmpCarteiraVirtual)
        return Recusar(QStringLiteral("O simulador de cartões não faz pagamentos por carteira digital"));
    return Operar(QJsonObject{{QStringLiteral("operacao"), QStringLiteral("CRT")},
                              {QStringLiteral("valor"), valor.toString(2)},
                              {QStringLiteral("documento"), FComponente->RespostasTEF()->IdentificadorTransacao()},
                              {QStringLiteral("cartao"), nomeCartao(cartoes)},
                              {QStringLiteral("financiamento"), int(financiamento)},
                              {QStringLiteral("parcelas"), int(parcelas)}},
                  valor);
}

// Every operation except the communication test is sent as "ADM". The value is zero, since no
// money moves.
bool TFiscTEFAPIClassSimulador::EfetuarAdministrativa(TFiscTEFOperacao operacao)
{
    return Operar(QJsonObject{{QStringLiteral("operacao"),
                               operacao == tefopTesteComunicacao ? QStringLiteral("ATV") : QStringLiteral("ADM")}},
                  Currency());
}

// The code is ignored; the call always opens the general administrative operation.
bool TFiscTEFAPIClassSimulador::EfetuarAdministrativa(const QString&)
{
    return EfetuarAdministrativa(tefopAdministrativo);
}

bool TFiscTEFAPIClassSimulador::CancelarTransacao(const QString& nsu, const QString&, const QDateTime&, double valor,
                                                  const QString&, const QString&)
{
    LimparResposta();
    // The interface delivers a double. Rounding to cents once here makes the value sent and the
    // value given to Responder the same.
    const Currency v = Currency::fromDouble(valor).roundCents();
    return Responder(Chamar(QStringLiteral("POST"), QStringLiteral("/transacoes/%1/cancelamento").arg(nsu),
                            QJsonObject{{QStringLiteral("valor"), v.toString(2)},
                                        {QStringLiteral("estabelecimento"), Estabelecimento()}}),
                     v);
}

// Shared by FinalizarTransacao and ResolverTransacaoPendente. The reply's content is not used, but
// a failed call still raises, so the caller learns that the confirmation did not get through.
void TFiscTEFAPIClassSimulador::Confirmar(const QString& nsu, TFiscTEFStatusTransacao status)
{
    Chamar(QStringLiteral("POST"), QStringLiteral("/transacoes/%1/confirmacao").arg(nsu),
           QJsonObject{{QStringLiteral("confirmar"), StatusConfirma(status)},
                       {QStringLiteral("status"), NomeValor(status)}});
}

void TFiscTEFAPIClassSimulador::FinalizarTransacao(const QString&, const QString& nsu, const QString&,
                                                   TFiscTEFStatusTransacao status)
{
    Confirmar(nsu, status);
}

void TFiscTEFAPIClassSimulador::ResolverTransacaoPendente(TFiscTEFStatusTransacao status)
{
    // Only the last answer's NSU is resolved, so UltimaRespostaTEF must still hold the pending
    // transaction at this point.
    Confirmar(FComponente->UltimaRespostaTEF()->NSU, status);
}

void RegistrarTefSimulador()
{
    // The lambda builds a new driver for the component it is given. Its return is converted
    // explicitly to a pointer to the base class, so the lambda's result type is the base one.
    TFiscTEFAPI::RegistrarDriver(tefSimulador, [](TFiscTEFAPI* c) {
        return std::unique_ptr<TFiscTEFAPIClass>(std::make_unique<TFiscTEFAPIClassSimulador>(c));
    });
}
