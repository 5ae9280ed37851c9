/*
 * Carries one web-service call from its setup to the reading of the answer, using the object's own
 * fields as the working state. Executar checks the owner, has the address, service and action set,
 * and then runs executarPassos between that setup and FinalizarServico. The request travels from
 * FPDadosMsg into FPEnvelopeSoap and out through transmitir, whose raw answer lands in FPRetornoWS
 * and is cut down to the message in FPRetWS. The order matters, since each step reads fields that
 * the step before it filled. The failures raised while the request is built happen outside the try
 * block that logs and translates the later ones.
 */
#include "fiscal/engine/DFeWebService.h"

#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "fiscal/engine/Configuracoes.h"
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/engine/FiscXmlWriter.h"
#include "fiscal/engine/pcnGerador.h"

#include <QDateTime>
#include <QRegularExpression>

#include <map>

namespace {
// Tells transmitir whether the integrator's answer is worth decoding. An XML answer fails at its
// first angle bracket. The test covers only the alphabet and the length, so a plain word of four
// letters passes too, and the strict decoding that follows has the last word.
bool pareceBase64(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty() || t.size() % 4 != 0) return false;
    // isLetterOrNumber accepts accented letters and digits of other scripts, hence the extra limit
    // to codes below 128.
    for (QChar c : t)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('/') &&
            c != QLatin1Char('='))
            return false;
    return true;
}
} // namespace

// DefinirEnvelopeSoap uses FPSoapVersion as the element prefix, so the prefix declared here must
// be the same text, soap12. A descendant that changes one has to change the other, or the envelope
// would use an undeclared prefix.
const QString TDFeWebService::kSoapEnvelopeAtributtesPadrao =
    QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                   "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                   "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");

TDFeWebService::TDFeWebService(TFiscDFe* AOwner) : FPDFeOwner(AOwner)
{
    // Without an owner FPConfiguracoes stays null. The object can still be built and queried, but
    // Executar refuses to run it.
    if (AOwner) FPConfiguracoes = &AOwner->Configuracoes();
    FPSoapVersion = QStringLiteral("soap12");
    FPSoapEnvelopeAtributtes = kSoapEnvelopeAtributtesPadrao;
    FPHeaderElement = QStringLiteral("nfeCabecMsg");
    FPBodyElement = QStringLiteral("nfeDadosMsg");
    FPValidateReturnCode = true;
    // Clear() is virtual: here it is the base one (a descendant's state starts empty anyway).
    TDFeWebService::Clear();
}

TDFeWebService::~TDFeWebService() = default;

bool TDFeWebService::TemIntegrador() const
{
    return FPDFeOwner && FPDFeOwner->Integrador();
}

namespace {
// One body serves both option types, which only need to have these five fields under the same
// names.
template <class TOpcoes>
void ajustar(const TConfiguracoes* c, TOpcoes& o)
{
    if (!c) return;
    o.FormatoAlerta = c->Geral().FormatoAlerta();
    o.RetirarAcentos = c->Geral().RetirarAcentos();
    o.RetirarEspacos = c->Geral().RetirarEspacos();
    o.IdentarXML = c->Geral().IdentarXML();
    o.QuebraLinha = c->WebServices().QuebradeLinha();
    DefinirTimeZoneGlobal(c->WebServices().TimeZoneConf());
}
} // namespace

void TDFeWebService::AjustarOpcoes(TGeradorOpcoes& AOpcoes) const
{
    ajustar(FPConfiguracoes, AOpcoes);
}

void TDFeWebService::AjustarOpcoes(TFiscXmlWriterOptions& AOpcoes) const
{
    ajustar(FPConfiguracoes, AOpcoes);
}

// Empties what belongs to one exchange and leaves the address, service, action and file suffixes
// alone. InicializarServico calls it before every run, so nothing of an earlier answer survives
// into the next; the envelope is simply overwritten later.
void TDFeWebService::Clear()
{
    FPDadosMsg.clear();
    FPRetornoWS.clear();
    FPRetWS.clear();
    FPMsg.clear();
    FPRetornoComum = TRetornoComum();
    if (TemIntegrador()) FPDFeOwner->Integrador()->Clear();
}

void TDFeWebService::FazerLog(const QString& Msg, bool Exibir)
{
    // The base GerarMsgLog returns an empty text, so a service that defines no log message passes
    // through here without a line or a message box.
    if (Msg.isEmpty()) return;
    bool tratado = false;
    if (FPDFeOwner) FPDFeOwner->FazerLog(Msg, tratado);
    if (!tratado && Exibir && FPConfiguracoes && FPConfiguracoes->WebServices().Visualizar()) TDialogo::Mensagem(Msg);
}

// With an owner the decision belongs to the owner's GerarException, and control comes back here if
// that returns. Without one the texts are joined and thrown: a message "A" and an exception "B"
// give A and B on two lines, and an empty message gives B alone.
void TDFeWebService::GerarException(const QString& Msg, const std::exception* E)
{
    if (FPDFeOwner) {
        FPDFeOwner->GerarException(Msg, E);
        return;
    }
    QString texto = Msg;
    if (E) texto = Msg.isEmpty() ? TFiscDFe::MensagemDe(*E) : Msg + QStringLiteral("\r\n") + TFiscDFe::MensagemDe(*E);
    throw EFiscDFeException(texto);
}

void TDFeWebService::InicializarServico()
{
    // Clearing comes first because the Definir methods below may be overridden and store values
    // that must last through the call.
    Clear();
    DefinirURL();
    if (FPURL.isEmpty()) GerarException(QStringLiteral("URL não definida para: ") + ClassName());
    DefinirServicoEAction();
    if (FPServico.isEmpty()) GerarException(QStringLiteral("Servico não definido para: ") + ClassName());
    if (FPSoapAction.isEmpty()) GerarException(QStringLiteral("SoapAction não definido para: ") + ClassName());
    // An asterisk lets a service declare that its action is blank on purpose: it gets past the
    // empty check above and is then turned into the empty text that is sent.
    if (FPSoapAction == QLatin1String("*")) FPSoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction()
{
    FPServico.clear();
    FPSoapAction.clear();
    GerarException(QStringLiteral("DefinirServicoEAction não implementado para: ") + ClassName());
}

void TDFeWebService::DefinirURL()
{
    GerarException(QStringLiteral("DefinirURL não implementado para: ") + ClassName());
}

// Like DefinirURL and DefinirServicoEAction, this base version only reports that the descendant
// did not supply the step. An override has to leave the finished request body in FPDadosMsg, which
// DefinirEnvelopeSoap wraps next.
void TDFeWebService::DefinirDadosMsg()
{
    FPDadosMsg.clear();
    GerarException(QStringLiteral("DefinirDadosMsg não implementado para: ") + ClassName());
}

void TDFeWebService::DefinirDadosIntegrador()
{
    if (!TemIntegrador()) return;
    TFiscIntegrador* integ = FPDFeOwner->Integrador();
    // Parameters are rebuilt from nothing for each call. The envelope itself is added later, by
    // transmitir, under "dados".
    integ->Clear();
    integ->SetParametro(QStringLiteral("versaoDados"), FPVersaoServico);
    integ->SetParametro(QStringLiteral("cUF"), QString::number(FPConfiguracoes->WebServices().UFCodigo()));
}

QString TDFeWebService::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(FPConfiguracoes ? FPConfiguracoes->WebServices().UFCodigo() : 0) +
           QStringLiteral("</cUF>");
}

QString TDFeWebService::GerarVersaoDadosSoap()
{
    GerarException(QStringLiteral("GerarVersaoDadosSoap não implementado para: ") + ClassName());
    return {};
}

QString TDFeWebService::GerarCabecalhoSoap()
{
    return GerarUFSoap() + GerarVersaoDadosSoap();
}

QString TDFeWebService::GerarPrefixoArquivo()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString TDFeWebService::GetUrlWsd()
{
    return (FPDFeOwner ? FPDFeOwner->GetNameSpaceURI() : QString()) + QStringLiteral("/wsdl/");
}

void TDFeWebService::DefinirEnvelopeSoap()
{
    const QString p = FPSoapVersion;
    const QChar q = QLatin1Char('"');
    QString e = QLatin1Char('<') + p + QStringLiteral(":Envelope ") + FPSoapEnvelopeAtributtes + QLatin1Char('>');
    // An empty FPHeaderElement leaves the whole SOAP header out, and GerarCabecalhoSoap is then
    // not called. That spares a headerless service from implementing GerarVersaoDadosSoap, whose
    // base version raises an error.
    if (!FPHeaderElement.isEmpty()) {
        e += QLatin1Char('<') + p + QStringLiteral(":Header>");
        e += QLatin1Char('<') + FPHeaderElement + QStringLiteral(" xmlns=") + q + FPServico + q + QLatin1Char('>');
        e += GerarCabecalhoSoap();
        e += QStringLiteral("</") + FPHeaderElement + QLatin1Char('>');
        e += QStringLiteral("</") + p + QStringLiteral(":Header>");
    }
    e += QLatin1Char('<') + p + QStringLiteral(":Body>");
    e += QLatin1Char('<') + FPBodyElement + QStringLiteral(" xmlns=") + q + FPServico + q + QLatin1Char('>');
    // The body goes in unescaped, so FPDadosMsg must already be well-formed XML that can stand
    // inside another element.
    e += FPDadosMsg;
    e += QStringLiteral("</") + FPBodyElement + QLatin1Char('>');
    e += QStringLiteral("</") + p + QStringLiteral(":Body>");
    e += QStringLiteral("</") + p + QStringLiteral(":Envelope>");
    FPEnvelopeSoap = e;
}

// Writes up to two files, the bare message and the full SOAP text, each under its own setting. An
// empty suffix switches both off, which is how a service without file names skips saving.
void TDFeWebService::salvar(const QString& sufixo, const QString& conteudoXml, const QString& conteudoSoap, bool envio)
{
    if (sufixo.isEmpty() || !FPDFeOwner) return;
    // Taken once so that both files carry the same time stamp even if the second changes between
    // the two writes.
    const QString prefixo = GerarPrefixoArquivo();
    if (FPConfiguracoes->Geral().Salvar())
        FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + sufixo + QStringLiteral(".xml"), conteudoXml, QString(),
                           envio ? FiscDFeUtil::XmlEstaAssinado(conteudoXml) : true);
    if (FPConfiguracoes->WebServices().Salvar())
        FPDFeOwner->Gravar(prefixo + QLatin1Char('-') + sufixo + QStringLiteral("-soap.xml"), conteudoSoap, QString(),
                           envio ? FiscDFeUtil::XmlEstaAssinado(conteudoSoap) : true);
}

void TDFeWebService::SalvarEnvio()
{
    salvar(FPArqEnv, FPDadosMsg, FPEnvelopeSoap, true);
}

void TDFeWebService::SalvarResposta()
{
    salvar(FPArqResp, FPRetWS, FPRetornoWS, false);
}

bool TDFeWebService::TratarResposta()
{
    const QStringList nomes = NomesResultado();
    if (nomes.isEmpty()) {
        GerarException(QStringLiteral("TratarResposta não implementado para: ") + ClassName());
        // Reached only when GerarException returns instead of throwing.
        return false;
    }
    ExtrairResposta(nomes);
    // A null header keeps the blank one left by Clear. FPMsg is taken from xMotivo after this line
    // because that getter reads FPRetornoComum; ConcluirResposta comes last and can rely on both.
    if (const TRetornoComum* cabecalho = LerResposta()) FPRetornoComum = cabecalho->RetornoComum();
    FPMsg = xMotivo();
    return ConcluirResposta();
}

void TDFeWebService::VerificarSemResposta()
{
    if (!FPRetWS.isEmpty()) return;
    QString msg = QStringLiteral("Erro ao obter resposta do webservice.");
    // The raw answer is appended so that a reply without the expected element, such as an HTML
    // error page, can be seen in the message.
    if (!FPRetornoWS.isEmpty()) msg += QStringLiteral("\r\n") + FPRetornoWS;
    throw EFiscDFeException(msg);
}

void TDFeWebService::ExtrairResposta(const QStringList& ANomes)
{
    Q_ASSERT(!ANomes.isEmpty()); // every service names the result elements of its answer
    FPRetWS.clear();
    for (const QString& nome : ANomes) {
        // "<name" followed by a blank or ">", in any letter case; the answer's own prefix
        // before it when the plain name is absent.
        // compiled once per name and thread: a service asks for the same few names every time
        thread_local std::map<QString, QRegularExpression> compiladas;
        auto c = compiladas.find(nome);
        if (c == compiladas.end())
            c = compiladas
                    .emplace(nome, QRegularExpression(QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?)%1(?=[\\s>])[^>]*>")
                                                          .arg(QRegularExpression::escape(nome)),
                                                      QRegularExpression::CaseInsensitiveOption))
                    .first;
        const QRegularExpression& abre = c->second;
        auto it = abre.globalMatch(FPRetornoWS);
        QRegularExpressionMatch escolhido;
        while (it.hasNext()) {
            const auto m = it.next();
            // The first match is held, and a prefixed one gives way only to an unprefixed one.
            // With a:ret, b:ret and ret in the answer, ret wins; without the last, a:ret does.
            if (!escolhido.hasMatch() || (m.captured(1).isEmpty() && !escolhido.captured(1).isEmpty())) escolhido = m;
            if (m.captured(1).isEmpty()) break;
        }
        if (!escolhido.hasMatch()) continue;
        // The closing tag must carry the prefix of the opening one, otherwise the end of a
        // different element could be taken.
        const QString fim = QStringLiteral("</") + escolhido.captured(1) + nome + QLatin1Char('>');
        const qsizetype f = FPRetornoWS.indexOf(fim, escolhido.capturedEnd(), Qt::CaseInsensitive);
        // An element that is not closed, or is blank inside, does not end the search: the next
        // name in the list gets its turn.
        if (f < 0) continue;
        const QString t = FPRetornoWS.mid(escolhido.capturedEnd(), f - escolhido.capturedEnd()).trimmed();
        if (!t.isEmpty()) {
            FPRetWS = FiscCodificacao::DecodificarSeEscapado(t);
            break;
        }
    }
    VerificarSemResposta();
}

void TDFeWebService::AssinarXML(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
                                const QString& MsgErro, const QString& SignatureNode,
                                const QString& SelectionNamespaces, const QString& IdSignature)
{
    try {
        FPDadosMsg = FPDFeOwner->SSL().Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                                               IdSignature);
    } catch (const std::exception& e) {
        // The cause is already part of the text, so the exception is not passed as a second
        // argument, which would make its message appear twice. FPDadosMsg is assigned only when
        // signing succeeds.
        GerarException(MsgErro.isEmpty() ? TFiscDFe::MensagemDe(e)
                                         : MsgErro + QStringLiteral("\r\n") + TFiscDFe::MensagemDe(e));
    }
}

// Uses the first transport available: the OnTransmit handler, then the integrator, then the SSL
// facade. The answer goes to FPRetornoWS, and the two codes are references so that EnviarDados can
// hand them to the error handler even when this throws.
void TDFeWebService::transmitir(int& httpResultCode, int& internalErrorCode)
{
    if (FPDFeOwner->OnTransmit) {
        QString resposta;
        FPDFeOwner->OnTransmit(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, resposta, httpResultCode,
                               internalErrorCode);
        FPRetornoWS = resposta;
        if (internalErrorCode != 0) throw EFiscDFeException(QStringLiteral("Erro ao Transmitir"));
        return;
    }
    if (TemIntegrador()) {
        TFiscIntegrador* integ = FPDFeOwner->Integrador();
        integ->SetParametro(QStringLiteral("dados"), QString::fromLatin1(FPEnvelopeSoap.toUtf8().toBase64()));
        integ->Enviar(true);
        const QStringList& r = integ->Respostas();
        // The reply is read by position: under two items it is unusable, from two to six it is a
        // failure whose text is item 2 (empty if there are just two), and from seven on the answer
        // is item 6.
        if (r.size() < 2) throw EFiscDFeException(QStringLiteral("Resposta do Integrador inválida"));
        if (r.size() < 7) throw EFiscDFeException(r.value(2));
        const QString ws = r.at(6);
        if (pareceBase64(ws)) {
            const auto dec =
                QByteArray::fromBase64Encoding(ws.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            // If strict decoding fails, the text is kept as it came.
            FPRetornoWS = dec ? QString::fromUtf8(dec.decoded) : ws;
        } else {
            FPRetornoWS = ws;
        }
        return;
    }
    TDFeSSL& ssl = FPDFeOwner->SSL();
    try {
        FPRetornoWS =
            ssl.Enviar(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, FPAuthorizationHeader, FPValidateReturnCode);
    } catch (...) {
        // The codes are copied before rethrowing, since the caller sees only these variables and
        // not the facade.
        httpResultCode = ssl.HTTPResultCode();
        internalErrorCode = ssl.InternalErrorCode();
        throw;
    }
    httpResultCode = ssl.HTTPResultCode();
    internalErrorCode = ssl.InternalErrorCode();
}

void TDFeWebService::EnviarDados()
{
    FPRetWS.clear();
    FPRetornoWS.clear();

    const TCertificadosConf& cert = FPConfiguracoes->Certificados();
    // An expired certificate stops the call before anything is sent. A missing or invalid expiry
    // date does not count as expired.
    if (cert.TemCertificado() && cert.VerificarValidade()) {
        const QDateTime venc = FPDFeOwner->SSL().CertDataVenc();
        if (venc.isValid() && venc < QDateTime::currentDateTime())
            throw EFiscDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ") +
                                    venc.toString(QStringLiteral("dd/MM/yyyy")));
    }

    // The declaration is added only to an XML envelope without a signature; a signed one is sent
    // exactly as it was built.
    if ((FPMimeType.isEmpty() || FPMimeType.contains(QLatin1String("xml"), Qt::CaseInsensitive)) &&
        !FPEnvelopeSoap.isEmpty() && !FiscDFeUtil::XmlEstaAssinado(FPEnvelopeSoap))
        FPEnvelopeSoap = FiscDFeUtil::ComDeclaracaoUTF8(FPEnvelopeSoap);

    bool retentar = true;
    int tentativas = 0;
    while (retentar) {
        retentar = false;
        bool tratado = false;
        // Each attempt starts with empty answers, so text from a failed attempt cannot pass for
        // the answer of the next.
        FPRetWS.clear();
        FPRetornoWS.clear();
        int httpResultCode = 0;
        int internalErrorCode = 0;
        ++tentativas;
        try {
            transmitir(httpResultCode, internalErrorCode);
        } catch (const std::exception& e) {
            // The handler answers through retentar and tratado. Asking for a retry repeats the
            // loop; marking the failure as handled ends it without an exception, and the call goes
            // on to TratarResposta; leaving both false rethrows.
            if (FPDFeOwner->OnTransmitError)
                FPDFeOwner->OnTransmitError(httpResultCode, internalErrorCode, FPURL, FPEnvelopeSoap, FPSoapAction,
                                            retentar, tratado);
            // On the tenth failed attempt a further retry is refused, and tratado is reset as well
            // so that the failure is really thrown.
            if (retentar && tentativas >= kMaxTentativasEnvio) {
                FazerLog(QStringLiteral("Limite de %1 tentativas de envio atingido").arg(kMaxTentativasEnvio), false);
                retentar = false;
                tratado = false;
            }
            if (!retentar && !tratado) {
                if (internalErrorCode == 10060) throw EFiscDFeExceptionTimeOut(QStringLiteral("Connection Time Out"));
                throw;
            }
        }
    }
}

bool TDFeWebService::Executar()
{
    // Every step reads the owner's configuration and sends through its facade.
    if (!FPDFeOwner) throw EFiscDFeException(QStringLiteral("Componente DFe não definido para: ") + ClassName());
    FazerLog(QStringLiteral("Inicio ") + ClassName(), false);
    // Stands outside the try block, so a call that fails during its setup does not reach
    // FinalizarServico.
    InicializarServico();

    // FinalizarServico ends every initialised call, failed or not; a failure of its own
    // takes the place of the call's outcome.
    bool resultado = false;
    try {
        resultado = executarPassos();
    } catch (...) {
        FinalizarServico();
        throw;
    }
    FinalizarServico();
    return resultado;
}

bool TDFeWebService::executarPassos()
{
    bool resultado = false;
    DefinirDadosMsg();
    if (TemIntegrador()) DefinirDadosIntegrador();
    DefinirEnvelopeSoap();
    // Saved before sending, so the request file exists even when the transmission fails.
    SalvarEnvio();

    try {
        EnviarDados();
        // The answer is logged and saved even when reading it fails.
        try {
            resultado = TratarResposta();
            if (FPDFeOwner->OnTransmitted)
                FPDFeOwner->OnTransmitted(FPEnvelopeSoap.toUtf8(), FPDFeOwner->SSL().HTTPResultCode());
        } catch (...) {
            try {
                FazerLog(GerarMsgLog(), true);
                SalvarResposta();
            } catch (...) {
                // The failure of reading the answer is the one reported.
                IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("log e gravação da resposta de ") + ClassName());
            }
            throw;
        }
        FazerLog(GerarMsgLog(), true);
        SalvarResposta();
    } catch (const EFiscDFeException& e) {
        bool tratado = false;
        FPDFeOwner->FazerLog(QStringLiteral("ERRO: ") + e.Message(), tratado);
        // A log handler that marks the error as handled turns the exception into a plain false
        // result; otherwise the original exception goes on to the caller.
        if (!tratado) throw;
        return false;
    } catch (const std::exception& e) {
        resultado = false;
        // Other exceptions are reported through GerarException with the service's own wording. If
        // that returns, the call ends with the false set above.
        GerarException(GerarMsgErro(e), &e);
    }
    return resultado;
}
