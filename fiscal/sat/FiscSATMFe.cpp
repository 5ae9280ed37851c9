/*
 * Translates the SAT commands into requests made of a method name and "name=value" parameters. The
 * commands pass through enviar, which fills the owner's integrator and returns its answer as UTF-8
 * bytes. The payment messages go through mensagem instead, which opens the owner's command frame
 * itself and hands back a typed answer. Both share the one integrator, whose hooks this binding
 * holds for as long as it lives.
 */
#include "fiscal/sat/FiscSATMFe.h"

#include "fiscal/sat/FiscSAT.h"
#include "fiscal/sat/PagamentoMFe.h"

#include <QRegularExpression>

TFiscSATMFe_integrador_XML::TFiscSATMFe_integrador_XML(TFiscSAT& dono) : TFiscSATClass(dono)
{
    fpModeloStr = QStringLiteral("MFe_Integrador_XML");
    FIntegrador = dono.Integrador();
    // The check precedes any change to the hooks: a constructor that throws gets no destructor
    // call, so nothing could be put back afterwards.
    if (!FIntegrador) throw EFiscSATErro(QStringLiteral("Componente FiscIntegrador não atribuido a FiscSAT"));
    // The previous hooks must be saved before the assignments below overwrite them.
    FOldOnGetNumeroSessao = FIntegrador->OnGetNumeroSessao;
    FOldOnGravarLog = FIntegrador->OnGravarLog;
    // The hooks capture the owner and not this binding, so the owner has to live as long as they
    // are installed. The session number is read at the moment the integrator asks for it, not when
    // the hook is set.
    TFiscSAT* sat = &dono;
    FIntegrador->OnGetNumeroSessao = [sat](int& NumeroSessao) { NumeroSessao = sat->numeroSessao(); };
    FIntegrador->OnGravarLog = [sat](const QString& ALogLine, bool& Tratado) {
        sat->DoLog(ALogLine);
        Tratado = true;
    };
}

TFiscSATMFe_integrador_XML::~TFiscSATMFe_integrador_XML()
{
    // The pointer is null after IntegradorLiberado; the integrator may then be destroyed and must
    // not be touched.
    if (FIntegrador) {
        FIntegrador->OnGetNumeroSessao = FOldOnGetNumeroSessao;
        FIntegrador->OnGravarLog = FOldOnGravarLog;
    }
}

// Checked at each use, because IntegradorLiberado can clear the pointer long after the constructor
// accepted it. The commands then raise an error instead of following a null pointer.
TFiscIntegradorMFe& TFiscSATMFe_integrador_XML::integrador()
{
    if (!FIntegrador) throw EFiscSATErro(QStringLiteral("Componente FiscIntegrador não atribuido a FiscSAT"));
    return *FIntegrador;
}

// The order of the steps matters. "<a>", a line break, four blanks and "<b>" first become one
// line, then the blanks shrink from four to two to one, and only then does "> <" match and give
// "<a><b>". A line break is removed without leaving a blank, and tabs stay. The text in final goes
// after the XML but inside the CDATA section.
QString TFiscSATMFe_integrador_XML::CompactarXML(const QByteArray& xml, const QString& final)
{
    QString s = QString::fromUtf8(xml);
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    while (s.contains(QLatin1String("  "))) s.replace(QLatin1String("  "), QLatin1String(" "));
    s.replace(QLatin1String("> <"), QLatin1String("><"));
    return QStringLiteral("<![CDATA[") + s + final + QStringLiteral("]]>");
}

QByteArray TFiscSATMFe_integrador_XML::enviar(const QString& metodo, const QStringList& parametros)
{
    TFiscIntegradorMFe& i = integrador();
    // The integrator is reused from request to request and the parameters are appended, so it is
    // cleared before anything is set.
    i.Clear();
    i.SetNomeComponente(QStringLiteral("MF-e"));
    i.SetNomeMetodo(metodo);
    i.Parametros() << parametros;
    return i.EnviarTexto(true).toUtf8();
}

namespace {
QString p(const char* nome, const QString& valor)
{
    return QString::fromLatin1(nome) + QLatin1Char('=') + valor;
}
// Bytes are taken as UTF-8, the same encoding in which enviar returns the answer.
QString p(const char* nome, const QByteArray& valor)
{
    return p(nome, QString::fromUtf8(valor));
}
QString p(const char* nome, int valor)
{
    return p(nome, QString::number(valor));
}
} // namespace

QByteArray TFiscSATMFe_integrador_XML::AssociarAssinatura(const QByteArray& CNPJvalue, const QByteArray& assinaturaCNPJs)
{
    return enviar(QStringLiteral("AssociarAssinatura"), {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao()),
                                                         p("cnpjValue", CNPJvalue), p("assinaturaCNPJs", assinaturaCNPJs)});
}

// The name sent is the integrator's, not that of the C++ method. The spelling varies between
// commands, as in AtivarMFe and ConsultarStatusOperacionalMFE, so it cannot be derived by a rule.
QByteArray TFiscSATMFe_integrador_XML::AtivarSAT(int subComando, const QByteArray& CNPJ, int cUF)
{
    return enviar(QStringLiteral("AtivarMFe"), {p("subComando", subComando), p("codigoDeAtivacao", fpOwner.codigoDeAtivacao()),
                                                p("CNPJ", CNPJ), p("cUF", cUF)});
}

QByteArray TFiscSATMFe_integrador_XML::AtualizarSoftwareSAT()
{
    return enviar(QStringLiteral("AtualizarSoftwareMFe"), {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao())});
}

QByteArray TFiscSATMFe_integrador_XML::BloquearSAT()
{
    return enviar(QStringLiteral("BloquearMFe"), {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao())});
}

QByteArray TFiscSATMFe_integrador_XML::CancelarUltimaVenda(const QByteArray& chave, const QByteArray& dadosCancelamento)
{
    QString digitos = QString::fromLatin1(chave);
    // Only the digits of the key are sent: "CFe35-24" would go out as "3524".
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return enviar(QStringLiteral("CancelarUltimaVenda"), {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao()),
                                                          p("chave", digitos),
                                                          p("dadosCancelamento", CompactarXML(dadosCancelamento))});
}

QByteArray TFiscSATMFe_integrador_XML::ComunicarCertificadoICPBRASIL(const QByteArray& certificado)
{
    return enviar(QStringLiteral("ComunicarCertificadoICPBRASIL"),
                  {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao()), p("certificado", certificado)});
}

// The three bars end up within the CDATA section, directly after the configuration XML.
QByteArray TFiscSATMFe_integrador_XML::ConfigurarInterfaceDeRede(const QByteArray& dadosConfiguracao)
{
    return enviar(QStringLiteral("ConfigurarInterfaceDeRedeMFE"),
                  {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao()),
                   p("dadosConfiguracao", CompactarXML(dadosConfiguracao, QStringLiteral("|||")))});
}

QByteArray TFiscSATMFe_integrador_XML::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    return enviar(QStringLiteral("ConsultarNumeroSessao"),
                  {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao()), p("cNumeroDeSessao", cNumeroDeSessao)});
}

// The one request sent without parameters; it does not carry the activation code.
QByteArray TFiscSATMFe_integrador_XML::ConsultarSAT()
{
    return enviar(QStringLiteral("ConsultarMFe"), {});
}

QByteArray TFiscSATMFe_integrador_XML::ConsultarStatusOperacional()
{
    return enviar(QStringLiteral("ConsultarStatusOperacionalMFE"), {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao())});
}

QByteArray TFiscSATMFe_integrador_XML::DesbloquearSAT()
{
    return enviar(QStringLiteral("DesbloquearMFe"), {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao())});
}

// nrDocumento repeats the owner's session number, the same source that the OnGetNumeroSessao hook
// reads. TesteFimAFim sends the sale without it.
QByteArray TFiscSATMFe_integrador_XML::EnviarDadosVenda(const QByteArray& dadosVenda)
{
    return enviar(QStringLiteral("EnviarDadosVenda"),
                  {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao()), p("dadosVenda", CompactarXML(dadosVenda)),
                   p("nrDocumento", fpOwner.numeroSessao())});
}

QByteArray TFiscSATMFe_integrador_XML::ExtrairLogs()
{
    return enviar(QStringLiteral("ExtrairLogs"), {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao())});
}

QByteArray TFiscSATMFe_integrador_XML::TesteFimAFim(const QByteArray& dadosVenda)
{
    return enviar(QStringLiteral("TesteFimAFim"),
                  {p("codigoDeAtivacao", fpOwner.codigoDeAtivacao()), p("dadosVenda", CompactarXML(dadosVenda))});
}

QByteArray TFiscSATMFe_integrador_XML::TrocarCodigoDeAtivacao(const QByteArray& codigo, int opcao,
                                                              const QByteArray& novoCodigo)
{
    // An empty code means the activation code now in use; a code passed by the caller, such as the
    // emergency one, takes its place. The new code fills both novoCodigo and confNovoCodigo, so
    // the two cannot differ and a mistyped confirmation cannot be noticed here.
    const QByteArray cod = codigo.isEmpty() ? fpOwner.codigoDeAtivacao() : codigo;
    return enviar(QStringLiteral("TrocarCodigoDeAtivacao"), {p("codigoDeAtivacao", cod), p("opcao", opcao),
                                                             p("novoCodigo", novoCodigo), p("confNovoCodigo", novoCodigo)});
}

QByteArray TFiscSATMFe_integrador_XML::ConsultarUltimaSessaoFiscal()
{
    // NaoImplementado does not return, so no result is needed after it.
    NaoImplementado(QStringLiteral("ConsultarUltimaSessaoFiscal"));
}

// The frame receives only the XML bytes, while the typed answer leaves through the captured local
// variable. A null answer gives the frame empty bytes and the caller a null pointer. The
// integrator is fetched inside the lambda, so its absence is raised within the frame. Being
// defined here, the template serves only this file.
template <typename Resp, typename F>
std::unique_ptr<Resp> TFiscSATMFe_integrador_XML::mensagem(const QString& nome, F enviarMensagem)
{
    fpOwner.DoLog(nome);
    std::unique_ptr<Resp> resposta;
    fpOwner.ExecutarComando(nome, [&] {
        resposta = enviarMensagem(integrador());
        return resposta ? resposta->XML : QByteArray();
    });
    return resposta;
}

// Resp is named explicitly since it cannot be deduced from the lambda. The message is captured by
// reference, not copied, and the answer has to be tested for null before use.
std::unique_ptr<TRespostaPagamento> TFiscSATMFe_integrador_XML::EnviarPagamento(TEnviarPagamento& pagamento)
{
    return mensagem<TRespostaPagamento>(QStringLiteral("EnviarPagamento"),
                                        [&](TFiscIntegradorMFe& i) { return i.EnviarPagamento(pagamento); });
}

std::unique_ptr<TRespostaStatusPagamento> TFiscSATMFe_integrador_XML::EnviarStatusPagamento(TStatusPagamento& status)
{
    return mensagem<TRespostaStatusPagamento>(QStringLiteral("EnviarStatusPagamento"),
                                              [&](TFiscIntegradorMFe& i) { return i.EnviarStatusPagamento(status); });
}

std::unique_ptr<TRespostaVerificarStatusValidador>
TFiscSATMFe_integrador_XML::VerificarStatusValidador(TVerificarStatusValidador& v)
{
    return mensagem<TRespostaVerificarStatusValidador>(
        QStringLiteral("VerificarStatusValidador"), [&](TFiscIntegradorMFe& i) { return i.VerificarStatusValidador(v); });
}

std::unique_ptr<TRetornoRespostaFiscal> TFiscSATMFe_integrador_XML::RespostaFiscal(TRespostaFiscal& r)
{
    return mensagem<TRetornoRespostaFiscal>(QStringLiteral("RespostaFiscal"),
                                            [&](TFiscIntegradorMFe& i) { return i.RespostaFiscal(r); });
}
