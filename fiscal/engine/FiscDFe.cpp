/*
 * Shared engine base for fiscal documents: it resolves which web service address, WSDL and SOAP
 * action serve a given model, state, environment and version, finds the matching XSD schema, saves
 * XML files and sends e-mails. Configuration is created on first access, which also fills the SSL
 * object and resets the parameter caches. Service lookups load the INI parameters on demand,
 * search a section and follow its "Usar" redirections, then keep the answer in FServicosLidos
 * until the parameters are loaded again. Linked mail and integrator components hold a
 * back-reference to the engine, so either side can be destroyed first. Failures are logged first
 * in GerarException and Gravar, where the log handler may mark them as handled and so suppress the
 * exception.
 */
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeUtil.h"

#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/GravacaoAdiada.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/FiscMail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace {

// Two fixed decimals with a point, because the result is compared with key suffixes and file
// names: 4 becomes "4.00" and 3.1 becomes "3.10".
QString formatarVersao(double v)
{
    return QString::number(v, 'f', 2);
}

// Accepts a comma or a point, so "3,10" and "3.10" both give 3.1. Text that is not a number gives
// 0, which the searches below treat as no version.
double lerVersao(const QString& s)
{
    bool ok = false;
    const double v = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

// Tells the engines still linked that this component is going away, so they drop their pointers to
// it. The list is moved to a local first, so the loop does not depend on the member.
TFiscComponenteLigavel::~TFiscComponenteLigavel()
{
    const std::vector<TFiscDFe*> motores = std::move(m_motoresLigados);
    for (TFiscDFe* m : motores) m->Notification(this);
}

TFiscDFe::TFiscDFe() = default;

// Removes this engine from the lists of components that outlive it; otherwise their destructors
// would call Notification on a destroyed engine.
TFiscDFe::~TFiscDFe()
{
    religar(FMAILLigado, nullptr);
    religar(FIntegradorLigado, nullptr);
}

// Moves one link from the old component to the new one; either may be null. A single entry is
// erased per call, matching the single entry added per link, so assigning the same component again
// leaves its list with one entry for that link.
void TFiscDFe::religar(TFiscComponenteLigavel* antigo, TFiscComponenteLigavel* novo)
{
    if (antigo) {
        auto& l = antigo->m_motoresLigados;
        if (const auto it = std::find(l.begin(), l.end(), this); it != l.end()) l.erase(it);
    }
    if (novo) novo->m_motoresLigados.push_back(this);
}

// The link is stored twice: FMAIL for use and FMAILLigado as the base pointer that Notification
// compares. Both must change together, and religar must run before FMAILLigado is overwritten,
// since it needs the old value.
void TFiscDFe::SetMAIL(TFiscMail* m)
{
    religar(FMAILLigado, m);
    FMAIL = m;
    FMAILLigado = m;
}

void TFiscDFe::SetIntegrador(TFiscIntegrador* i)
{
    religar(FIntegradorLigado, i);
    FIntegrador = i;
    FIntegradorLigado = i;
}

// Clears whichever links point at the dying component. It does not touch the component's own list,
// which the destructor has already emptied into its local copy.
void TFiscDFe::Notification(TFiscComponenteLigavel* AComponent)
{
    // Compared by the base pointers kept at linking time: the component's own class is
    // already gone when it notifies.
    if (!AComponent) return;
    if (FMAILLigado == AComponent) {
        FMAIL = nullptr;
        FMAILLigado = nullptr;
    }
    if (FIntegradorLigado == AComponent) {
        FIntegrador = nullptr;
        FIntegradorLigado = nullptr;
    }
}

std::unique_ptr<TConfiguracoes> TFiscDFe::CreateConfiguracoes()
{
    return std::make_unique<TConfiguracoes>(this);
}

std::unique_ptr<TDFeSSL> TFiscDFe::CreateSSL()
{
    return std::make_unique<TDFeSSL>();
}

// Creates the configuration on first use. Anything read from the parameters before that moment is
// discarded, so the next lookup loads them from the new configuration.
TConfiguracoes& TFiscDFe::Configuracoes()
{
    if (!FConfiguracoes) {
        FConfiguracoes = CreateConfiguracoes();
        FConfiguracoes->SetName(QStringLiteral("Configuracoes"));
        // FConfiguracoes must already be assigned here, because the copy dereferences it directly
        // instead of calling this accessor.
        copiarConfiguracoesParaSSL();
        FPIniParams.SetFileName(FConfiguracoes->Arquivos().IniServicos());
        FPIniParamsCarregado = false;
        FServicosLidos.clear();
    }
    return *FConfiguracoes;
}

// Transfers certificate, proxy, timeout and library choices to the SSL object. The values are a
// snapshot: changing the configuration afterwards does not reach the SSL object through this
// accessor path, which copies once, at creation.
void TFiscDFe::copiarConfiguracoesParaSSL()
{
    TDFeSSL& ssl = SSL();
    TConfiguracoes& c = *FConfiguracoes;
    ssl.SetURLPFX(c.Certificados().URLPFX());
    ssl.SetArquivoPFX(c.Certificados().ArquivoPFX());
    ssl.SetDadosPFX(c.Certificados().DadosPFX());
    ssl.SetNameSpaceURI(GetNameSpaceURI());
    ssl.SetNumeroSerie(c.Certificados().NumeroSerie());
    ssl.SetSenha(c.Certificados().Senha());
    ssl.SetProxyHost(c.WebServices().ProxyHost());
    ssl.SetProxyPass(c.WebServices().ProxyPass());
    ssl.SetProxyPort(c.WebServices().ProxyPort());
    ssl.SetProxyUser(c.WebServices().ProxyUser());
    ssl.SetTimeOut(c.WebServices().TimeOut());
    ssl.SetTimeOutPorThread(c.WebServices().TimeOutPorThread());
    ssl.SetManterConexao(c.WebServices().ManterConexao());
    ssl.SetSSLType(c.WebServices().SSLType());
    ssl.SetSSLCryptLib(c.Geral().SSLCryptLib());
    ssl.SetSSLHttpLib(c.Geral().SSLHttpLib());
    ssl.SetSSLXmlSignLib(c.Geral().SSLXmlSignLib());
}

// The library's own exceptions carry their text as a QString; for others, what() is decoded as
// UTF-8.
QString TFiscDFe::MensagemDe(const std::exception& e)
{
    if (const auto* fe = dynamic_cast<const EFiscException*>(&e)) return fe->Message();
    return QString::fromUtf8(e.what());
}

// Tratado is an output: it is reset to false first, so with an empty message or no handler the
// caller sees the error as unhandled.
void TFiscDFe::FazerLog(const QString& Msg, bool& Tratado)
{
    Tratado = false;
    if (!Msg.isEmpty() && OnGerarLog) OnGerarLog(Msg, Tratado);
}

// Joins the context and the cause on separate lines, or uses the cause alone when Msg is empty. It
// returns normally if the log handler sets tratado, so callers need a valid path after the call.
void TFiscDFe::GerarException(const QString& Msg, const std::exception* E)
{
    QString texto = Msg;
    if (E) {
        const QString m = MensagemDe(*E);
        texto = Msg.isEmpty() ? m : Msg + QStringLiteral("\r\n") + m;
    }
    bool tratado = false;
    FazerLog(QStringLiteral("ERRO: ") + texto, tratado);
    if (!tratado) throw EFiscDFeException(texto);
}

// Returns true once the content is written or handed to FGravacaoAdiada. On failure it returns
// false if the log handler took the error, and throws otherwise.
bool TFiscDFe::Gravar(const QString& NomeArquivo, const QString& ConteudoXML, const QString& aPath, bool ConteudoEhUTF8)
{
    try {
        const QFileInfo info(NomeArquivo);
        if (NomeArquivo.isEmpty() || NomeArquivo.endsWith(QLatin1Char('/')) ||
            NomeArquivo.endsWith(QDir::separator()) || info.fileName().isEmpty())
            throw EFiscDFeException(QStringLiteral("Nome de arquivo não informado"));

        // The folder inside the name wins, then aPath, then the configured PathSalvar. With aPath
        // "/xml", "nota.xml" goes to "/xml/nota.xml", while "saida/nota.xml" goes to "saida/" and
        // aPath is ignored.
        QString pasta = NomeArquivo.contains(QLatin1Char('/')) ? info.path() : QString();
        if (pasta.isEmpty()) pasta = aPath;
        if (pasta.isEmpty()) pasta = Configuracoes().Arquivos().PathSalvar();
        if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');

        QString conteudo = ConteudoXML;
        conteudo.remove(QStringLiteral("<-><->"));
        // A declaration of another encoding would leave two declarations: it is replaced.
        conteudo = FiscDFeUtil::ComDeclaracaoUTF8(conteudo);

        if (!QDir().mkpath(pasta)) throw EFiscException(QStringLiteral("Não foi possível criar a pasta ") + pasta);
        // With deferred writing active, true means the content was accepted, not that it is on
        // disk yet.
        if (FGravacaoAdiada) {
            FGravacaoAdiada->Gravar(pasta + info.fileName(), conteudo.toUtf8());
            return true;
        }
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // write leaves an earlier file intact. The result of write() need not be tested, because
        // commit() fails after a write error.
        QSaveFile f(pasta + info.fileName());
        if (!f.open(QIODevice::WriteOnly)) throw EFiscException(f.errorString());
        f.write(conteudo.toUtf8());
        if (!f.commit()) throw EFiscException(f.errorString());
        return true;
    } catch (const EFiscDFeException& e) {
        // These messages are already complete, so they are logged as they are and the original
        // exception is rethrown. Other failures go through GerarException, which puts "Erro ao
        // salvar." in front.
        bool tratado = false;
        FazerLog(QStringLiteral("ERRO: ") + e.Message(), tratado);
        if (!tratado) throw;
        return false;
    } catch (const std::exception& e) {
        GerarException(QStringLiteral("Erro ao salvar."), &e);
        return false;
    }
}

// Null pointers mean that the part is left out. A mail component must be linked beforehand; it is
// cleared first so that nothing from an earlier message is carried over.
void TFiscDFe::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem,
                           const QStringList* sCC, const QStringList* Anexos, const QByteArray* StreamNFe,
                           const QString& NomeArq, const QStringList* sReplyTo, const QStringList* sBCC)
{
    if (!FMAIL) throw EFiscDFeException(QStringLiteral("Componente FiscMail não associado"));
    FMAIL->Clear();
    FMAIL->AddAddress(sPara, QString());
    FMAIL->SetSubject(sAssunto);
    if (sMensagem) {
        const QString corpo = sMensagem->join(QLatin1Char('\n'));
        FMAIL->SetBody(corpo);
        QString texto = corpo;
        // The plain-text alternative is the body without its tags: "<p>Olá</p>" becomes "Olá". The
        // pattern also matches a tag split across lines, since [^>] includes line breaks.
        texto.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        FMAIL->SetAltBody(texto);
    }
    FMAIL->ClearAttachments();
    if (StreamNFe) FMAIL->AddAttachment(*StreamNFe, NomeArq);
    if (Anexos)
        for (const QString& a : *Anexos) FMAIL->AddAttachmentFile(a);
    if (sCC)
        for (const QString& a : *sCC) FMAIL->AddCC(a, QString());
    if (sBCC)
        for (const QString& a : *sBCC) FMAIL->AddBCC(a);
    if (sReplyTo)
        for (const QString& a : *sReplyTo) FMAIL->AddReplyTo(a, QString());
    FMAIL->Send();
}

// With true, it does nothing once the parameters are loaded. With false, it parses the lines held
// by the configuration again; LerParams is called just when those lines are empty.
void TFiscDFe::LerParamsIni(bool somenteSeNaoCarregado)
{
    if (somenteSeNaoCarregado && FPIniParamsCarregado) return;
    // This call may create the configuration, which resets FPIniParamsCarregado, so it has to come
    // before the flag is set to true.
    TWebServicesConf& ws = Configuracoes().WebServices();
    if (ws.Params().isEmpty()) ws.LerParams();
    FPIniParams.SetLines(ws.Params());
    FPIniParamsCarregado = true;
    // Cached answers were derived from the previous lines and would otherwise outlive them.
    FServicosLidos.clear();
    QString origem = ws.OrigemParams().isEmpty() ? QStringLiteral("parâmetros informados") : ws.OrigemParams();
    const QString vigencia = FPIniParams.ReadString(QStringLiteral("Origem"), QStringLiteral("Vigencia"));
    if (!vigencia.isEmpty()) origem += QStringLiteral(" (endereços de ") + vigencia + QLatin1Char(')');
    FazerLog(QStringLiteral("Serviços: ") + origem);
}

// Looks up a service key in one section. On entry Versao is the highest version accepted; on
// return it is the version found, or 0 when the key without a suffix was used. A missing section
// leaves Versao unchanged and URL empty.
void TFiscDFe::LerServicoChaveDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao,
                                       QString& URL)
{
    URL.clear();
    LerParamsIni(true);
    const double desejada = Versao;
    if (!FPIniParams.SectionExists(NomeSessao)) return;
    const QString prefixo = NomeServico.toUpper() + QLatin1Char('_');
    double encontrada = desejada;
    QString chave = prefixo + formatarVersao(desejada);
    // Without a value for the exact version, the highest one not above it is taken. Asking for
    // 4.00 with keys ending in _2.00, _3.10 and _5.00 selects _3.10 and sets Versao to 3.1.
    if (FPIniParams.ReadString(NomeSessao, chave).trimmed().isEmpty()) {
        encontrada = 0;
        chave.clear();
        for (const QString& k : FPIniParams.ReadSection(NomeSessao)) {
            const QString ku = k.toUpper();
            if (!ku.startsWith(prefixo)) continue;
            const double v = lerVersao(ku.mid(prefixo.size()));
            if (v > encontrada && v <= desejada) {
                encontrada = v;
                chave = k;
            }
        }
    }
    Versao = encontrada;
    if (encontrada > 0)
        URL = FPIniParams.ReadString(NomeSessao, chave).trimmed();
    else
        URL = FPIniParams.ReadString(NomeSessao, NomeServico).trimmed();
}

// Resolves the service and settles the version to use. Versao goes in as the requested version and
// comes out adjusted; it stays as requested when neither the parameters nor the schemas give one
// above zero.
void TFiscDFe::LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                                  const QString& NomeServico, double& Versao, QString& URL, QString& Servico,
                                  QString& SoapAction)
{
    if (ModeloDFe.isEmpty()) throw EFiscDFeException(QStringLiteral("ModeloDFe não pode ser vazio"));
    if (UF.isEmpty()) throw EFiscDFeException(QStringLiteral("UF não pode ser vazia"));
    LerParamsIni(true);
    double versaoTrabalho = Versao;
    // The key uses the requested version, not the resolved one, so it must be built before Versao
    // is changed at the end.
    const auto chaveLida = std::make_tuple(ModeloDFe, UF, int(TipoAmbiente), NomeServico, Versao);
    const auto lido = FServicosLidos.find(chaveLida);
    if (lido != FServicosLidos.end()) {
        versaoTrabalho = lido->second.Versao;
        URL = lido->second.URL;
        Servico = lido->second.Servico;
        SoapAction = lido->second.SoapAction;
    } else {
        lerServicoDoIni(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, versaoTrabalho, URL, Servico, SoapAction);
        // Reached only after a successful lookup, so a failed one is tried again next time. The
        // stored version is the one from the parameters; the schema search below runs on cached
        // answers too.
        FServicosLidos[chaveLida] = ServicoLido{versaoTrabalho, URL, Servico, SoapAction};
    }

    const QString schema = NomeServicoToNomeSchema(NomeServico);
    if (!schema.isEmpty()) {
        double versaoSchema = Versao;
        QString arq;
        AchaArquivoSchema(schema, versaoSchema, arq);
        // A schema version takes precedence over the one from the parameters. If no schema fits,
        // versaoSchema comes back as 0 and the parameter version stands.
        if (versaoSchema > 0) versaoTrabalho = versaoSchema;
    }
    if (versaoTrabalho > 0) Versao = versaoTrabalho;
}

// Searches the section named after model, state and environment, such as "NFe_SP_P" for model
// "NFe" and state "SP" in production; any other environment ends in H. It returns with a non-empty
// URL or throws.
void TFiscDFe::lerServicoDoIni(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                               const QString& NomeServico, double Versao, double& versaoTrabalho, QString& URL,
                               QString& Servico, QString& SoapAction)
{
    const QString recurso = Configuracoes().WebServices().ResourceName();
    const QString aspas = QStringLiteral("\"");
    QString sessao = ModeloDFe + QLatin1Char('_') + UF + QLatin1Char('_') +
                     (TipoAmbiente == TFiscTipoAmbiente::taProducao ? QLatin1Char('P') : QLatin1Char('H'));

    auto consultar = [&](const QString& s) {
        // Each section starts again from the requested version, because the previous section's
        // lookup may have lowered it or set it to 0.
        versaoTrabalho = Versao;
        LerServicoChaveDeParams(s, NomeServico, versaoTrabalho, URL);
        Servico.clear();
        SoapAction.clear();
        const QString wsdl = FPIniParams.ReadString(s, QStringLiteral("WSDL")).trimmed();
        // The "WSDL" and "SoapAction" keys hold names of other sections, where the same service
        // name is searched. versaoTrabalho passes from one lookup to the next: if the URL was
        // found at 3.10, the WSDL search accepts at most 3.10.
        if (!wsdl.isEmpty()) LerServicoChaveDeParams(wsdl, NomeServico, versaoTrabalho, Servico);
        const QString soap = FPIniParams.ReadString(s, QStringLiteral("SoapAction")).trimmed();
        if (!soap.isEmpty()) LerServicoChaveDeParams(soap, NomeServico, versaoTrabalho, SoapAction);
    };

    consultar(sessao);
    QStringList visitadas;
    while (URL.isEmpty()) {
        // Each section is visited at most once: a chain of "Usar" that comes back is an error.
        if (visitadas.contains(sessao, Qt::CaseInsensitive))
            throw EFiscDFeException(QStringLiteral("Redirecionamento circular detectado: Sessão ") + aspas + sessao +
                                    aspas + QStringLiteral(" no arquivo ") + aspas + recurso + aspas);
        visitadas << sessao;
        if (!FPIniParams.SectionExists(sessao))
            throw EFiscDFeException(QStringLiteral("Sessão ") + aspas + sessao + aspas +
                                    QStringLiteral(", não encontrada no arquivo ") + aspas + recurso + aspas);
        // "Usar" names the section to try next. Servico and SoapAction are cleared on each
        // consultation, so they belong to the section that finally supplied the URL.
        const QString usar = FPIniParams.ReadString(sessao, QStringLiteral("Usar")).trimmed();
        if (usar.isEmpty())
            throw EFiscDFeException(QStringLiteral("URL para o serviço ") + aspas + NomeServico + aspas +
                                    QStringLiteral(" não encontrada na sessão ") + aspas + sessao + aspas +
                                    QStringLiteral(" no arquivo ") + aspas + recurso + aspas);
        sessao = usar;
        consultar(sessao);
    }

    // Consumer-facing addresses ("URL-...") stay as the states publish them; a web
    // service is only ever called over https.
    if (!NomeServico.startsWith(QLatin1String("URL-"), Qt::CaseInsensitive) &&
        !URL.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw EFiscDFeException(QStringLiteral("Endereço do serviço ") + aspas + NomeServico + aspas +
                                QStringLiteral(" na sessão ") + aspas + sessao + aspas +
                                QStringLiteral(" não usa https: ") + URL);
}

void TFiscDFe::LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                                  const QString& NomeServico, double& Versao, QString& URL)
{
    QString servico, soap;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, soap);
}

// Runs the full lookup on a local copy, so a service without a URL throws here too, even though
// just the version is wanted.
double TFiscDFe::LerVersaoDeParams(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                                   const QString& NomeServico, double VersaoBase)
{
    double v = VersaoBase;
    QString url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, v, url);
    return v;
}

QString TFiscDFe::LerURLDeParams(const QString& ModeloDFe, const QString& UF, TFiscTipoAmbiente TipoAmbiente,
                                 const QString& NomeServico, double VersaoBase)
{
    double v = VersaoBase;
    QString url;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, v, url);
    return url;
}

QString TFiscDFe::VersaoSchemaDoubleToString(double AVersao) const
{
    return AVersao <= 0 ? QString() : formatarVersao(AVersao);
}

double TFiscDFe::VersaoSchemaStringToDouble(const QString& AVersao) const
{
    return lerVersao(AVersao.trimmed());
}

// Takes the text after the last separator and drops the extension. If the separator were "_v",
// "nfe_v4.00.xsd" would give 4. A name without the separator, or with an unreadable version, gives
// 0.
double TFiscDFe::ExtrairVersaoNomeArquivoSchema(const QString& NomeArquivo) const
{
    const QString nome = QFileInfo(NomeArquivo).fileName();
    const int p = nome.lastIndexOf(FPSeparadorVersaoSchema);
    if (p < 0) return 0;
    QString v = nome.mid(p + FPSeparadorVersaoSchema.size());
    if (v.endsWith(QLatin1String(".xsd"), Qt::CaseInsensitive)) v.chop(4);
    return lerVersao(v);
}

// Finds the schema file for a version and returns its path in ArqSchema. An exact match keeps
// Versao; a fallback lowers it to the version found; with no match for a positive version, it
// becomes 0 and the result is false. A folder without schemas throws.
bool TFiscDFe::AchaArquivoSchema(const QString& NomeSchema, double& Versao, QString& ArqSchema)
{
    ArqSchema.clear();
    if (NomeSchema.isEmpty()) return false;
    const QString pasta = Configuracoes().Arquivos().PathSchemas();
    // The file list is kept until the configured folder changes, so files added to the same folder
    // after a successful listing are not noticed.
    if (pasta != FPathSchemas) {
        FListaDeSchemas.clear();
        FListaCarregada = false;
        FPathSchemas = pasta;
    }
    if (FListaDeSchemas.isEmpty()) {
        const QStringList arquivos =
            QDir(pasta).entryList({QStringLiteral("*.xsd"), QStringLiteral("*.XSD")}, QDir::Files, QDir::Name);
        for (const QString& a : arquivos)
            if (a.endsWith(QLatin1String(".xsd"), Qt::CaseInsensitive)) FListaDeSchemas << a;
        if (FListaDeSchemas.isEmpty())
            throw EFiscDFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: ") +
                                    QStringLiteral("\r\n") + pasta);
        FListaDeSchemas.sort();
        FListaCarregada = true;
    }

    // Version 0 asks for the file without a version suffix, and the search for a lower version is
    // then skipped.
    const QString exato = Versao != 0
                              ? NomeSchema + FPSeparadorVersaoSchema + formatarVersao(Versao) + QStringLiteral(".xsd")
                              : NomeSchema + QStringLiteral(".xsd");
    for (const QString& a : std::as_const(FListaDeSchemas))
        if (a.compare(exato, Qt::CaseInsensitive) == 0) {
            ArqSchema = a;
            break;
        }
    if (ArqSchema.isEmpty() && Versao > 0) {
        const QString prefixo = NomeSchema + FPSeparadorVersaoSchema;
        double melhor = 0;
        for (const QString& a : std::as_const(FListaDeSchemas)) {
            if (!a.startsWith(prefixo)) continue;
            QString v = a.mid(prefixo.size());
            if (v.endsWith(QLatin1String(".xsd"), Qt::CaseInsensitive)) v.chop(4);
            const double ver = lerVersao(v);
            // Keeps the highest version not above the requested one: with 3.10 and 4.00 available,
            // a request for 3.50 picks 3.10.
            if (ver > 0 && ver > melhor && ver <= Versao) {
                melhor = ver;
                ArqSchema = a;
            }
        }
        Versao = melhor;
    }
    // The folder is prepended as configured, with no separator added, so PathSchemas needs to end
    // in one.
    if (!ArqSchema.isEmpty()) ArqSchema = pasta + ArqSchema;
    return !ArqSchema.isEmpty();
}

// Gives the current time in the zone chosen by the configuration. System mode returns local time
// and leaves the global zone setting untouched; other modes update that setting as a side effect.
QDateTime FiscDFeUtil::DataHoraTimeZoneModoDeteccao(TFiscDFe& AOwner)
{
    const TWebServicesConf& ws = AOwner.Configuracoes().WebServices();
    const TTimeZoneConf& conf = ws.TimeZoneConf();
    if (conf.ModoDeteccao() == tzSistema) return QDateTime::currentDateTime();
    DefinirTimeZoneGlobal(conf);
    // One instant serves both the offset calculation and the conversion, so the offset is the one
    // in force at that moment. An offset of -10800 seconds turns 15:00 UTC into 12:00 at -03:00,
    // still the same instant.
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    return agora.toOffsetFromUtc(conf.OffsetSegundos(ws.UF(), agora));
}
