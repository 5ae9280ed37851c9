#include "fiscal/mdfe/services/FiscMDFe.h"

#include "common/base/FiscTexto.h"
#include "common/base/FiscTimeZone.h"
#include "common/xml/FiscCodificacao.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/mdfe/reader/MDFeXmlReader.h"
#include "fiscal/mdfe/services/MDFeWebService.h"
#include "fiscal/mdfe/writer/MDFeXmlWriter.h"

namespace {

const QString kNs = QString::fromLatin1(MDFe::kNamespace);
const QString kVersao = QString::fromLatin1(MDFe::kVersao);

QString ambienteTexto(TFiscTipoAmbiente a)
{
    return a == TFiscTipoAmbiente::taProducao ? QStringLiteral("1") : QStringLiteral("2");
}

QString comBarra(const QString& p)
{
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))) return p;
    return p + QLatin1Char('/');
}

QString documentoXml(const QString& doc)
{
    return doc.size() == 11 ? QStringLiteral("<CPF>") + doc + QStringLiteral("</CPF>")
                            : QStringLiteral("<CNPJ>") + doc + QStringLiteral("</CNPJ>");
}

TRetornoMDFe retornoDe(const TMDFeWebService& ws, bool AProtocoloDecide = true)
{
    TRetornoMDFe r;
    const TRespostaDFe& resp = ws.Resposta();
    r.cStat = ws.cStat();
    r.xMotivo = ws.xMotivo();
    r.dhRecbto = ws.dhRecbto();
    r.XML = resp.XmlRetorno;
    r.nProt = resp.Protocolo.Presente ? resp.Protocolo.nProt : resp.Texto(QStringLiteral("nProt"));
    r.chMDFe = resp.Protocolo.chDFe;
    if (AProtocoloDecide && resp.Protocolo.Presente && resp.Protocolo.cStat > 0) {
        r.cStat = resp.Protocolo.cStat;
        r.xMotivo = resp.Protocolo.xMotivo;
        if (resp.Protocolo.dhRecbto.isValid()) r.dhRecbto = resp.Protocolo.dhRecbto;
    }
    return r;
}

[[noreturn]] void recusar(const TRetornoMDFe& r, const QString& oQue)
{
    if (r.cStat == 0)
        throw EFiscMDFeException(oQue + QStringLiteral(": resposta da SEFAZ sem status") +
                                     (r.xMotivo.isEmpty() ? QString() : QStringLiteral(" (") + r.xMotivo + QLatin1Char(')')),
                                 0, r.xMotivo, r.nProt);
    QString msg = oQue + QStringLiteral(": ") + QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo;
    if (!r.nProt.isEmpty()) msg += QStringLiteral(" (protocolo ") + r.nProt + QLatin1Char(')');
    throw EFiscMDFeException(msg, r.cStat, r.xMotivo, r.nProt);
}

QString chaveValida(const QString& AChave)
{
    const QString chave = FiscDFeUtil::RemoverLiteralChave(AChave).trimmed();
    if (!FiscDFeUtil::ValidarChave(chave)) throw EFiscMDFeException(QStringLiteral("Chave inválida: ") + AChave);
    return chave;
}

} // namespace

// ---- TManifestoMDFe

TManifestoMDFe::TManifestoMDFe(TFiscMDFe& AOwner) : FOwner(AOwner) {}

void TManifestoMDFe::Assinar()
{
    TConfiguracoes& c = FOwner.Configuracoes();
    FMDFe.ide.tpAmb = c.WebServices().Ambiente();
    if (FMDFe.Id.isEmpty()) MDFeUtil::GerarChave(FMDFe);
    if (FMDFe.qrCodMDFe.isEmpty()) {
        const QString base = FOwner.UrlQRCode(c.WebServices().UF(), FMDFe.ide.tpAmb);
        FMDFe.qrCodMDFe = MDFeUtil::MontarQRCode(base, FMDFe.Chave(), FMDFe.ide.tpAmb);
    }
    TMDFeXmlWriter w(FMDFe);
    w.IdCSRT = c.RespTec().IdCSRT();
    w.CSRT = c.RespTec().CSRT();
    (void)w.GerarXml(); // the alerts stand; the schema check that follows names what is wrong
    TDFeSSL& ssl = FOwner.SSL();
    if (!FOwner.OnAntesDeAssinar()) ssl.ValidarCNPJCertificado(FMDFe.Emit.CNPJCPF);
    FXMLAssinado = FiscDFeUtil::ComDeclaracaoUTF8(
        ssl.Assinar(std::move(w.Document()), QStringLiteral("MDFe"), QStringLiteral("infMDFe")));
}

void TManifestoMDFe::Validar()
{
    if (FXMLAssinado.isEmpty()) Assinar();
    TMDFeValidador::ValidarDocumento(FOwner.SSL(), FOwner.PastaSchemas(), FXMLAssinado);
}

bool TManifestoMDFe::VerificarAssinatura(QString& AErro)
{
    return FOwner.SSL().VerificarAssinatura(FXMLAssinado, AErro, QStringLiteral("infMDFe"));
}

void TManifestoMDFe::LerXML(const QString& AXml)
{
    FMDFe = TMDFeXmlReader::Ler(AXml);
    const QString t = FiscDFeUtil::SemDeclaracao(AXml);
    if (t.startsWith(QLatin1String("<mdfeProc"))) {
        FXMLProcessado = FiscDFeUtil::ComDeclaracaoUTF8(t);
        const qsizetype i = t.indexOf(QLatin1String("<MDFe"));
        const QString fim = QStringLiteral("</MDFe>");
        const qsizetype f = t.indexOf(fim);
        if (i >= 0 && f > i) FXMLAssinado = FiscDFeUtil::ComDeclaracaoUTF8(t.mid(i, f + fim.size() - i));
    } else {
        FXMLAssinado = FiscDFeUtil::ComDeclaracaoUTF8(t);
    }
}

// ---- TFiscMDFe

TFiscMDFe::TFiscMDFe() = default;
TFiscMDFe::~TFiscMDFe() = default;

void TFiscMDFe::SetStatus(TStatusFiscMDFe s)
{
    if (FStatus == s) return;
    FStatus = s;
    if (OnStatusChange) OnStatusChange();
}

TManifestoMDFe& TFiscMDFe::Adicionar()
{
    FManifestos.push_back(std::make_unique<TManifestoMDFe>(*this));
    TManifestoMDFe& m = *FManifestos.back();
    m.MDFe().ide.tpAmb = Configuracoes().WebServices().Ambiente();
    return m;
}

QString TFiscMDFe::PastaSchemas() const
{
    return comBarra(Configuracoes().Arquivos().PathSchemas());
}

void TFiscMDFe::LerServico(const QString& AChave, QString& AURL)
{
    const TWebServicesConf& ws = Configuracoes().WebServices();
    double versao = kVersao.toDouble();
    QString servico, acao;
    try {
        LerServicoDeParams(QStringLiteral("MDFe"), ws.UF(), ws.Ambiente(), AChave, versao, AURL, servico, acao);
    } catch (const EFiscDFeException&) {
        if (ws.UF() == QLatin1String("RS")) throw;
        versao = kVersao.toDouble();
        LerServicoDeParams(QStringLiteral("MDFe"), QStringLiteral("RS"), ws.Ambiente(), AChave, versao, AURL, servico,
                           acao);
    }
}

QString TFiscMDFe::UrlQRCode(const QString& AUF, TFiscTipoAmbiente AAmbiente)
{
    (void)AUF;
    (void)AAmbiente;
    QString url;
    try {
        LerServico(QStringLiteral("URL-QRCode"), url);
    } catch (const EFiscDFeException& e) {
        throw EFiscMDFeException(QStringLiteral("Endereço do QR Code do MDF-e não encontrado: ") + e.Message());
    }
    return url;
}

QString TFiscMDFe::PastaDocumento(const QString& ABase, const QString& ALiteral, const QString& ACNPJ,
                                  const QDateTime& AData)
{
    return comBarra(Configuracoes().Arquivos().GetPath(ABase, ALiteral, ACNPJ, QString(), AData));
}

TRetornoMDFe TFiscMDFe::StatusServico()
{
    const TWebServicesConf& w = Configuracoes().WebServices();
    const QString msg = QStringLiteral("<consStatServMDFe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + kVersao +
                        QStringLiteral("\"><tpAmb>") + ambienteTexto(w.Ambiente()) +
                        QStringLiteral("</tpAmb><xServ>STATUS</xServ></consStatServMDFe>");
    TMDFeValidador::ValidarMensagem(SSL(), PastaSchemas(), msg, QStringLiteral("consStatServMDFe_v3.00.xsd"));
    TMDFeWebService::TDefinicao d;
    d.Chave = QStringLiteral("MDFeStatusServico");
    d.Resultados = {QStringLiteral("mdfeStatusServicoMDFResult")};
    d.RaizResposta = QStringLiteral("retConsStatServMDFe");
    d.Status = TStatusFiscMDFe::stMDFeStatusServico;
    d.ArqEnv = QStringLiteral("ped-sta");
    d.ArqResp = QStringLiteral("sta");
    TMDFeWebService ws(*this, d, msg);
    (void)ws.Executar();
    FUltimo = retornoDe(ws);
    if (FUltimo.cStat != 107) recusar(FUltimo, QStringLiteral("Status do serviço do MDF-e"));
    return FUltimo;
}

TRetornoMDFe TFiscMDFe::Enviar()
{
    if (FManifestos.empty()) throw EFiscMDFeException(QStringLiteral("Nenhum MDF-e adicionado"));
    TRetornoMDFe ultimo;
    for (auto& item : FManifestos) {
        TManifestoMDFe& m = *item;
        if (m.FXMLAssinado.isEmpty()) m.Assinar();
        m.Validar();
        TMDFeWebService::TDefinicao d;
        d.Chave = QStringLiteral("MDFeRecepcaoSinc");
        d.Resultados = {QStringLiteral("mdfeRecepcaoResult")};
        d.RaizResposta = QStringLiteral("retMDFe");
        d.Status = TStatusFiscMDFe::stMDFeRecepcao;
        d.Compactar = true;
        d.Cabecalho = false; // the synchronous reception's WSDL has no header
        d.ArqEnv = QStringLiteral("env");
        d.ArqResp = QStringLiteral("rec");
        d.Prefixo = m.MDFe().Chave();
        TMDFeWebService ws(*this, d, FiscDFeUtil::SemDeclaracao(m.FXMLAssinado));
        (void)ws.Executar();
        FUltimo = retornoDe(ws);
        const TProtocoloDFe& p = ws.Resposta().Protocolo;
        if (p.Presente && p.chDFe == m.MDFe().Chave()) {
            TProtMDFe& pm = m.MDFe().protMDFe;
            pm.versao = p.versao;
            pm.tpAmb = p.tpAmb;
            pm.verAplic = p.verAplic;
            pm.chMDFe = p.chDFe;
            pm.dhRecbto = p.dhRecbto;
            pm.nProt = p.nProt;
            pm.digVal = p.digVal;
            pm.cStat = p.cStat;
            pm.xMotivo = p.xMotivo;
            pm.XML = p.XML;
        }
        if (FUltimo.cStat != 100) recusar(FUltimo, QStringLiteral("MDF-e não autorizado"));
        if (!p.Presente || p.chDFe != m.MDFe().Chave())
            throw EFiscMDFeException(QStringLiteral("MDF-e autorizado sem protocolo da sua chave"), FUltimo.cStat,
                                     FUltimo.xMotivo, FUltimo.nProt);
        m.FXMLProcessado = TMDFeXmlWriter::GerarProcessado(m.FXMLAssinado, p.XML);
        if (Configuracoes().Arquivos().Salvar()) {
            const QDateTime data = FArquivos.EmissaoPathMDFe ? m.MDFe().ide.dhEmi : QDateTime::currentDateTime();
            const QString pasta = PastaDocumento(FArquivos.PathMDFe, QStringLiteral("MDFe"), m.MDFe().Emit.CNPJCPF, data);
            m.FArquivoProcessado = pasta + MDFeUtil::NomeArquivo(m.MDFe());
            (void)Gravar(m.FArquivoProcessado, m.FXMLProcessado);
        }
        ultimo = FUltimo;
    }
    return ultimo;
}

TRetornoMDFe TFiscMDFe::Consultar(const QString& AChave)
{
    const QString chave = chaveValida(AChave);
    const QString msg = QStringLiteral("<consSitMDFe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + kVersao +
                        QStringLiteral("\"><tpAmb>") + ambienteTexto(Configuracoes().WebServices().Ambiente()) +
                        QStringLiteral("</tpAmb><xServ>CONSULTAR</xServ><chMDFe>") + chave +
                        QStringLiteral("</chMDFe></consSitMDFe>");
    TMDFeValidador::ValidarMensagem(SSL(), PastaSchemas(), msg, QStringLiteral("consSitMDFe_v3.00.xsd"));
    TMDFeWebService::TDefinicao d;
    d.Chave = QStringLiteral("MDFeConsulta");
    d.Resultados = {QStringLiteral("mdfeConsultaMDFResult")};
    d.RaizResposta = QStringLiteral("retConsSitMDFe");
    d.Status = TStatusFiscMDFe::stMDFeConsulta;
    d.cUF = FiscDFeUtil::ExtrairUFChaveAcesso(chave);
    d.ArqEnv = QStringLiteral("ped-sit");
    d.ArqResp = QStringLiteral("sit");
    d.Prefixo = chave;
    TMDFeWebService ws(*this, d, msg);
    (void)ws.Executar();
    FUltimo = retornoDe(ws, false);
    if (FUltimo.cStat != 100 && FUltimo.cStat != 101 && FUltimo.cStat != 132)
        recusar(FUltimo, QStringLiteral("Consulta do MDF-e"));
    return FUltimo;
}

std::vector<TMDFeNaoEncerrado> TFiscMDFe::ConsultarNaoEncerrados(const QString& ACNPJCPF)
{
    const QString doc = FiscTexto::SomenteLetrasEDigitos(ACNPJCPF);
    const QString msg = QStringLiteral("<consMDFeNaoEnc xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + kVersao +
                        QStringLiteral("\"><tpAmb>") + ambienteTexto(Configuracoes().WebServices().Ambiente()) +
                        QStringLiteral("</tpAmb><xServ>CONSULTAR NÃO ENCERRADOS</xServ>") + documentoXml(doc) +
                        QStringLiteral("</consMDFeNaoEnc>");
    TMDFeValidador::ValidarMensagem(SSL(), PastaSchemas(), msg, QStringLiteral("consMDFeNaoEnc_v3.00.xsd"));
    TMDFeWebService::TDefinicao d;
    d.Chave = QStringLiteral("MDFeConsNaoEnc");
    d.Resultados = {QStringLiteral("mdfeConsNaoEncResult")};
    d.RaizResposta = QStringLiteral("retConsMDFeNaoEnc");
    d.Status = TStatusFiscMDFe::stMDFeConsNaoEnc;
    d.ArqEnv = QStringLiteral("ped-ne");
    d.ArqResp = QStringLiteral("ne");
    TMDFeWebService ws(*this, d, msg);
    (void)ws.Executar();
    FUltimo = retornoDe(ws, false);
    if (FUltimo.cStat != 111 && FUltimo.cStat != 112)
        recusar(FUltimo, QStringLiteral("Consulta de MDF-e não encerrados"));
    std::vector<TMDFeNaoEncerrado> r;
    TFiscXmlDocument x;
    x.LoadFromXml(FiscDFeUtil::SemDeclaracao(FUltimo.XML).toUtf8(), "UTF-8");
    if (const TFiscXmlNode* raiz = x.Root())
        for (TFiscXmlNode* inf : raiz->Childrens().FindAllAnyNs(QStringLiteral("infMDFe"))) {
            const TFiscXmlNode* ch = inf->Childrens().FindAnyNs(QStringLiteral("chMDFe"));
            const TFiscXmlNode* pr = inf->Childrens().FindAnyNs(QStringLiteral("nProt"));
            r.push_back({ch ? ch->Content().trimmed() : QString(), pr ? pr->Content().trimmed() : QString()});
        }
    return r;
}

QString TFiscMDFe::GerarEvento(const QString& AChave, const QString& ACNPJ, const QString& AtpEvento, int AnSeq,
                               const QString& ADetalhe)
{
    const QString chave = chaveValida(AChave);
    if (AnSeq < 1 || AnSeq > 999) throw EFiscMDFeException(QStringLiteral("Sequência do evento inválida"));
    // The detail first: its own schema names the field at fault.
    TMDFeValidador::ValidarDetalhe(SSL(), PastaSchemas(), ADetalhe);
    const TWebServicesConf& w = Configuracoes().WebServices();
    const QString doc = FiscTexto::SomenteLetrasEDigitos(ACNPJ);
    const QString seq3 = QString::number(AnSeq).rightJustified(3, QLatin1Char('0'));
    const QString id = QStringLiteral("ID") + AtpEvento + chave + seq3;
    const int cUF = FiscDFeUtil::ExtrairUFChaveAcesso(chave);
    const QString dh = DataHoraComOffset(FiscDFeUtil::DataHoraTimeZoneModoDeteccao(*this), cUF);
    QString det = FiscDFeUtil::SemDeclaracao(ADetalhe);
    // The detail takes the namespace of the request it goes into.
    det.replace(QStringLiteral(" xmlns=\"") + kNs + QLatin1Char('"'), QString());
    const QString evento =
        QStringLiteral("<eventoMDFe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + kVersao +
        QStringLiteral("\"><infEvento Id=\"") + id + QStringLiteral("\"><cOrgao>") + QString::number(cUF) +
        QStringLiteral("</cOrgao><tpAmb>") + ambienteTexto(w.Ambiente()) + QStringLiteral("</tpAmb>") +
        documentoXml(doc) + QStringLiteral("<chMDFe>") + chave + QStringLiteral("</chMDFe><dhEvento>") + dh +
        QStringLiteral("</dhEvento><tpEvento>") + AtpEvento + QStringLiteral("</tpEvento><nSeqEvento>") +
        QString::number(AnSeq) + QStringLiteral("</nSeqEvento><detEvento versaoEvento=\"") + kVersao +
        QStringLiteral("\">") + det + QStringLiteral("</detEvento></infEvento></eventoMDFe>");
    const QString assinado =
        FiscDFeUtil::SemDeclaracao(SSL().Assinar(evento, QStringLiteral("eventoMDFe"), QStringLiteral("infEvento")));
    TMDFeValidador::ValidarEvento(SSL(), PastaSchemas(), assinado);
    return assinado;
}

TRetornoMDFe TFiscMDFe::EnviarEvento(const QString& AChave, const QString& ACNPJ, const QString& AtpEvento, int AnSeq,
                                     const QString& ADetalhe)
{
    const QString assinado = GerarEvento(AChave, ACNPJ, AtpEvento, AnSeq, ADetalhe);
    const QString chave = FiscDFeUtil::RemoverLiteralChave(AChave).trimmed();
    const QString doc = FiscTexto::SomenteLetrasEDigitos(ACNPJ);
    const QString seq3 = QString::number(AnSeq).rightJustified(3, QLatin1Char('0'));

    TMDFeWebService::TDefinicao d;
    d.Chave = QStringLiteral("MDFeRecepcaoEvento");
    d.Resultados = {QStringLiteral("mdfeRecepcaoEventoResult")};
    d.RaizResposta = QStringLiteral("retEventoMDFe");
    d.GrupoCabecalho = QStringLiteral("infEvento");
    d.Status = TStatusFiscMDFe::stMDFeEvento;
    d.cUF = FiscDFeUtil::ExtrairUFChaveAcesso(chave);
    d.ArqEnv = QStringLiteral("ped-eve");
    d.ArqResp = QStringLiteral("eve");
    d.Prefixo = chave + AtpEvento + seq3;
    TMDFeWebService ws(*this, d, assinado);
    (void)ws.Executar();
    FUltimo = retornoDe(ws);
    if (FUltimo.cStat == 0) recusar(FUltimo, QStringLiteral("Evento do MDF-e"));
    FUltimoEventoProcessado.clear();
    FUltimoArquivoEvento.clear();
    if (FUltimo.cStat != 135 && FUltimo.cStat != 136) return FUltimo;
    FUltimoEventoProcessado = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoMDFe xmlns=\"") +
                              kNs + QStringLiteral("\" versao=\"") + kVersao + QStringLiteral("\">") + assinado +
                              FiscDFeUtil::SemDeclaracao(ws.Resposta().XmlRetorno) + QStringLiteral("</procEventoMDFe>");
    if (FArquivos.SalvarEvento && Configuracoes().Arquivos().Salvar()) {
        const QString pasta =
            PastaDocumento(FArquivos.PathEvento, QStringLiteral("Evento"), doc, QDateTime::currentDateTime());
        FUltimoArquivoEvento = pasta + chave + AtpEvento + seq3 + QStringLiteral("-procEventoMDFe.xml");
        (void)Gravar(FUltimoArquivoEvento, FUltimoEventoProcessado);
    }
    return FUltimo;
}
