/*
 * Signs CT-e documents, sends them, queries them and registers their events, keeping the last
 * answer in FUltimo. Enviar takes each document through signing, schema validation, reception and
 * joining with its protocol. The other operations write their message as XML text, validate it and
 * send it through a TCTeWebService made for that one call. In each operation retornoDe condenses
 * the answer, FUltimo receives it, and only then is the status judged, so a caller that catches a
 * refusal can still read the answer there.
 */
#include "fiscal/cte/services/FiscCTe.h"

#include "common/base/FiscTexto.h"
#include "common/base/FiscTimeZone.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/cte/reader/CTeXmlReader.h"
#include "fiscal/cte/services/CTeWebService.h"
#include "fiscal/cte/writer/CTeXmlWriter.h"
#include "fiscal/engine/FiscDFeUtil.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QString kNs = QString::fromLatin1(CTe::kNamespace);
const QString kVersao = QString::fromLatin1(CTe::kVersao);

QString ambienteTexto(TFiscTipoAmbiente a)
{
    return a == TFiscTipoAmbiente::taProducao ? QStringLiteral("1") : QStringLiteral("2");
}

// Messages here are joined as text, so free text such as a justification has to pass through this
// first; a bare & or < in it would break the XML.
QString esc(const QString& t)
{
    return FiscCodificacao::EscaparXml(t);
}

// Callers append a file name directly to the result, so a folder must end in a separator: "dir"
// becomes "dir/". An empty path stays empty, because adding a slash would turn it into the root
// folder.
QString comBarra(const QString& p)
{
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))) return p;
    return p + QLatin1Char('/');
}

// AProtocoloDecide: the status of the document's protocol is the answer's (a reception); else the
// answer's own status stands (a query: 101 for a cancelled document whose protocol says 100).
TRetornoCTe retornoDe(const TCTeWebService& ws, bool AProtocoloDecide = true)
{
    TRetornoCTe r;
    const TRespostaDFe& resp = ws.Resposta();
    r.cStat = ws.cStat();
    r.xMotivo = ws.xMotivo();
    r.dhRecbto = ws.dhRecbto();
    r.XML = resp.XmlRetorno;
    // An event's answer has no document protocol, so its number is taken from the nProt element of
    // the answer instead.
    r.nProt = resp.Protocolo.Presente ? resp.Protocolo.nProt : resp.Texto(QStringLiteral("nProt"));
    r.chCTe = resp.Protocolo.chDFe;
    // With a header status of 104 and a protocol status of 100 the result is 100, together with
    // the protocol's reason. A protocol without a status above zero does not replace the header,
    // and the header's time stays unless the protocol has a valid one.
    if (AProtocoloDecide && resp.Protocolo.Presente && resp.Protocolo.cStat > 0) {
        r.cStat = resp.Protocolo.cStat;
        r.xMotivo = resp.Protocolo.xMotivo;
        if (resp.Protocolo.dhRecbto.isValid()) r.dhRecbto = resp.Protocolo.dhRecbto;
    }
    // A duplicate names the protocol of the first authorisation in its reason.
    if (r.nProt.isEmpty()) {
        static const QRegularExpression reProt(QStringLiteral("nProt:\\s*(\\d{15})"));
        // Runs after the reason has been chosen above, since the reason that counts may be the
        // protocol's. It takes the 15 digits that follow "nProt:"; without a match the capture,
        // and so the number, stays empty.
        r.nProt = reProt.match(r.xMotivo).captured(1);
    }
    return r;
}

// Raises the refusal with status, reason and protocol number as separate values, so that callers
// need not take the message apart. Status 0 means no status could be read from the answer, and
// gets its own wording with the reader's reason in brackets when there is one.
[[noreturn]] void recusar(const TRetornoCTe& r, const QString& oQue)
{
    if (r.cStat == 0)
        throw EFiscCTeException(oQue + QStringLiteral(": resposta da SEFAZ sem status") +
                                    (r.xMotivo.isEmpty() ? QString() : QStringLiteral(" (") + r.xMotivo + QLatin1Char(')')),
                                0, r.xMotivo, r.nProt);
    QString msg = oQue + QStringLiteral(": ") + QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo;
    if (!r.nProt.isEmpty()) msg += QStringLiteral(" (protocolo ") + r.nProt + QLatin1Char(')');
    throw EFiscCTeException(msg, r.cStat, r.xMotivo, r.nProt);
}

} // namespace

// ---- TConhecimento

TConhecimento::TConhecimento(TFiscCTe& AOwner) : FOwner(AOwner) {}

// The order matters: the environment goes into the tree first because the QR code depends on it,
// the key comes next because the QR code contains it, and the XML is written last from the
// completed tree. A key or QR code already present is kept, so signing again does not change the
// document's identity.
void TConhecimento::Assinar()
{
    TConfiguracoes& c = FOwner.Configuracoes();
    FCTe.ide.tpAmb = c.WebServices().Ambiente();
    if (FCTe.Id.isEmpty()) CTeUtil::GerarChave(FCTe);
    if (FCTe.qrCodCTe.isEmpty()) {
        const QString base = FOwner.UrlQRCode(c.WebServices().UF(), FCTe.ide.tpAmb);
        FCTe.qrCodCTe = CTeUtil::MontarQRCode(base, FCTe.Chave(), FCTe.ide.tpAmb);
    }
    TCTeXmlWriter w(FCTe);
    w.IdCSRT = c.RespTec().IdCSRT();
    w.CSRT = c.RespTec().CSRT();
    (void)w.GerarXml(); // the alerts stand; the schema check that follows names what is wrong
    TDFeSSL& ssl = FOwner.SSL();
    // The comparison of the certificate with the issuer's CNPJ comes before signing, and is left
    // out when OnAntesDeAssinar() yields true.
    if (!FOwner.OnAntesDeAssinar()) ssl.ValidarCNPJCertificado(FCTe.Emit.CNPJ);
    // The tree is moved out of the writer, so w must not be used for it afterwards. The root tag
    // depends on whether the document is a CT-e or a CT-e OS, but the signed element is infCte in
    // both.
    FXMLAssinado = FiscDFeUtil::ComDeclaracaoUTF8(
        ssl.Assinar(std::move(w.Document()), TCTeXmlWriter::TagDocumento(FCTe), QStringLiteral("infCte")));
}

// Validates the signed text, not the tree. Changes made to the tree after signing reach neither
// this check nor Enviar until Assinar is called again.
void TConhecimento::Validar()
{
    if (FXMLAssinado.isEmpty()) Assinar();
    TCTeValidador::ValidarDocumento(FOwner.SSL(), FOwner.PastaSchemas(), FXMLAssinado);
}

bool TConhecimento::VerificarAssinatura(QString& AErro)
{
    return FOwner.SSL().VerificarAssinatura(FXMLAssinado, AErro, QStringLiteral("infCte"));
}

void TConhecimento::LerXML(const QString& AXml)
{
    // Reading comes first, so text that cannot be read raises before any member has changed.
    FCTe = TCTeXmlReader::Ler(AXml);
    const QString t = FiscDFeUtil::SemDeclaracao(AXml);
    if (t.startsWith(QLatin1String("<cteProc")) || t.startsWith(QLatin1String("<cteOSProc"))) {
        FXMLProcessado = FiscDFeUtil::ComDeclaracaoUTF8(t);
        // The signed document is cut out of the wrapper character by character, not written again
        // from the tree, because rewriting could change the content the signature covers. "<CTe"
        // also matches "<CTeOS", but the closing tags differ and must be chosen. With the start at
        // 60 and "</CTe>" at 5000, the piece is 5000 + 6 - 60 = 4946 characters long.
        const qsizetype i = t.indexOf(QLatin1String("<CTe"));
        const QString fim = FCTe.EhOS() ? QStringLiteral("</CTeOS>") : QStringLiteral("</CTe>");
        const qsizetype f = t.indexOf(fim);
        if (i >= 0 && f > i) FXMLAssinado = FiscDFeUtil::ComDeclaracaoUTF8(t.mid(i, f + fim.size() - i));
    } else {
        FXMLAssinado = FiscDFeUtil::ComDeclaracaoUTF8(t);
    }
}

// ---- TFiscCTe

TFiscCTe::TFiscCTe() = default;
TFiscCTe::~TFiscCTe() = default;

// Listeners hear only real changes, and the new status is stored before the call so that they can
// read it.
void TFiscCTe::SetStatus(TStatusFiscCTe s)
{
    if (FStatus == s) return;
    FStatus = s;
    if (OnStatusChange) OnStatusChange();
}

TConhecimento& TFiscCTe::Adicionar()
{
    // Each document is allocated on its own, so the reference returned stays valid when later
    // additions make the vector grow.
    FConhecimentos.push_back(std::make_unique<TConhecimento>(*this));
    TConhecimento& c = *FConhecimentos.back();
    c.CTe().ide.tpAmb = Configuracoes().WebServices().Ambiente();
    return c;
}

QString TFiscCTe::PastaSchemas() const
{
    return comBarra(Configuracoes().Arquivos().PathSchemas());
}

QString TFiscCTe::UrlQRCode(const QString& AUF, TFiscTipoAmbiente AAmbiente)
{
    double versao = kVersao.toDouble();
    QString url, servico, acao;
    try {
        // Of the values returned only the address is used. The QR code address is looked up like a
        // service, under the key URL-QRCode, and a failure is raised again with the state and
        // environment in its message.
        LerServicoDeParams(QStringLiteral("CTe"), AUF, AAmbiente, QStringLiteral("URL-QRCode"), versao, url, servico,
                           acao);
    } catch (const EFiscDFeException& e) {
        throw EFiscCTeException(QStringLiteral("Endereço do QR Code do CT-e não encontrado para %1 (%2): %3")
                                    .arg(AUF, AAmbiente == TFiscTipoAmbiente::taProducao ? QStringLiteral("produção")
                                                                                          : QStringLiteral("homologação"),
                                         e.Message()));
    }
    return url;
}

QString TFiscCTe::PastaDocumento(const QString& ABase, const QString& ALiteral, const QString& ACNPJ,
                                 const QDateTime& AData)
{
    return comBarra(Configuracoes().Arquivos().GetPath(ABase, ALiteral, ACNPJ, QString(), AData));
}

TRetornoCTe TFiscCTe::StatusServico()
{
    const TWebServicesConf& w = Configuracoes().WebServices();
    const QString msg = QStringLiteral("<consStatServCTe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + kVersao +
                        QStringLiteral("\"><tpAmb>") + ambienteTexto(w.Ambiente()) + QStringLiteral("</tpAmb><cUF>") +
                        QString::number(w.UFCodigo()) + QStringLiteral("</cUF><xServ>STATUS</xServ></consStatServCTe>");
    TCTeWebService::TDefinicao d;
    d.Chave = QStringLiteral("CTeStatusServico");
    d.Resultados = {QStringLiteral("cteStatusServicoCTResult")};
    d.RaizResposta = QStringLiteral("retConsStatServCTe");
    d.Status = TStatusFiscCTe::stCTeStatusServico;
    d.ArqEnv = QStringLiteral("ped-sta");
    d.ArqResp = QStringLiteral("sta");
    // A message that breaks the schema is stopped here, before any call is made.
    TCTeValidador::ValidarMensagem(SSL(), PastaSchemas(), msg, QStringLiteral("consStatServCTe_v4.00.xsd"));
    TCTeWebService ws(*this, d, msg);
    (void)ws.Executar();
    FUltimo = retornoDe(ws);
    // 107 means the service is in operation. Any other status raises, including 108 and 109, which
    // report it as stopped, so a normal return already means that it is available.
    if (FUltimo.cStat != 107) recusar(FUltimo, QStringLiteral("Status do serviço do CT-e"));
    return FUltimo;
}

// Documents go one by one in the order they were added, and the first failure raises. Those before
// it keep their protocols and files, those after it are not sent, and the return value is the
// answer for the last document.
TRetornoCTe TFiscCTe::Enviar()
{
    if (FConhecimentos.empty()) throw EFiscCTeException(QStringLiteral("Nenhum CT-e adicionado"));
    TRetornoCTe ultimo;
    for (auto& item : FConhecimentos) {
        TConhecimento& c = *item;
        if (c.FXMLAssinado.isEmpty()) c.Assinar();
        c.Validar();
        const bool os = c.CTe().EhOS();
        TCTeWebService::TDefinicao d;
        // A CT-e OS has its own reception service, with different result and root names, so these
        // three values must change together.
        d.Chave = os ? QStringLiteral("CTeRecepcaoOS") : QStringLiteral("CTeRecepcaoSinc");
        d.Resultados = {os ? QStringLiteral("cteRecepcaoOSResult") : QStringLiteral("cteRecepcaoResult")};
        d.RaizResposta = os ? QStringLiteral("retCTeOS") : QStringLiteral("retCTe");
        d.Status = TStatusFiscCTe::stCTeRecepcao;
        d.Compactar = true;
        d.ArqEnv = QStringLiteral("env");
        d.ArqResp = QStringLiteral("rec");
        d.Prefixo = c.CTe().Chave();
        TCTeWebService ws(*this, d, FiscDFeUtil::SemDeclaracao(c.FXMLAssinado));
        (void)ws.Executar();
        FUltimo = retornoDe(ws);
        const TProtocoloDFe& p = ws.Resposta().Protocolo;
        // Copied before the status is judged, so a refused document also keeps the protocol that
        // explains why. The key is compared so that a protocol for another document is never
        // attached to this one.
        if (p.Presente && p.chDFe == c.CTe().Chave()) {
            TProtCTe& pc = c.CTe().protCTe;
            pc.versao = p.versao;
            pc.tpAmb = p.tpAmb;
            pc.verAplic = p.verAplic;
            pc.chCTe = p.chDFe;
            pc.dhRecbto = p.dhRecbto;
            pc.nProt = p.nProt;
            pc.digVal = p.digVal;
            pc.cStat = p.cStat;
            pc.xMotivo = p.xMotivo;
            pc.XML = p.XML;
        }
        // 100 is authorised and 150 is authorised after the deadline. Other statuses raise: a
        // duplicate (204) ends here too, with the number of the first protocol when retornoDe
        // found it in the reason.
        if (FUltimo.cStat != 100 && FUltimo.cStat != 150) recusar(FUltimo, QStringLiteral("CT-e não autorizado"));
        // The processed document is the signed one joined with its own protocol, so an
        // authorisation without that protocol cannot go on to the next step.
        if (!p.Presente || p.chDFe != c.CTe().Chave())
            throw EFiscCTeException(QStringLiteral("CT-e autorizado sem protocolo da sua chave"), FUltimo.cStat,
                                    FUltimo.xMotivo, FUltimo.nProt);
        c.FXMLProcessado = TCTeXmlWriter::GerarProcessado(c.CTe(), c.FXMLAssinado, p.XML);
        if (Configuracoes().Arquivos().Salvar()) {
            // The setting chooses which date the folder is asked for. A document issued on 31
            // January and authorised on 1 February is filed under the first date when
            // EmissaoPathCTe is set, and under the second otherwise.
            const QDateTime data = FArquivos.EmissaoPathCTe ? c.CTe().ide.dhEmi : QDateTime::currentDateTime();
            const QString pasta = PastaDocumento(FArquivos.PathCTe, QStringLiteral("CTe"), c.CTe().Emit.CNPJ, data);
            c.FArquivoProcessado = pasta + CTeUtil::NomeArquivo(c.CTe());
            (void)Gravar(c.FArquivoProcessado, c.FXMLProcessado);
        }
        ultimo = FUltimo;
    }
    return ultimo;
}

TRetornoCTe TFiscCTe::Consultar(const QString& AChave)
{
    // The key may come with its literal prefix, as in the Id attribute. It is stripped and checked
    // before it goes into the XML unescaped, and before it becomes the file prefix.
    const QString chave = FiscDFeUtil::RemoverLiteralChave(AChave).trimmed();
    if (!FiscDFeUtil::ValidarChave(chave)) throw EFiscCTeException(QStringLiteral("Chave inválida: ") + AChave);
    const QString msg = QStringLiteral("<consSitCTe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + kVersao +
                        QStringLiteral("\"><tpAmb>") + ambienteTexto(Configuracoes().WebServices().Ambiente()) +
                        QStringLiteral("</tpAmb><xServ>CONSULTAR</xServ><chCTe>") + chave +
                        QStringLiteral("</chCTe></consSitCTe>");
    TCTeValidador::ValidarMensagem(SSL(), PastaSchemas(), msg, QStringLiteral("consSitCTe_v4.00.xsd"));
    TCTeWebService::TDefinicao d;
    d.Chave = QStringLiteral("CTeConsultaProtocolo");
    d.Resultados = {QStringLiteral("cteConsultaCTResult")};
    d.RaizResposta = QStringLiteral("retConsSitCTe");
    d.Status = TStatusFiscCTe::stCTeConsulta;
    d.ArqEnv = QStringLiteral("ped-sit");
    d.ArqResp = QStringLiteral("sit");
    d.Prefixo = chave;
    TCTeWebService ws(*this, d, msg);
    (void)ws.Executar();
    FUltimo = retornoDe(ws, false);
    // The query answers the document's situation: authorised (100), cancelled (101), denied (110...);
    // an unknown key or a refusal of the request raises.
    if (FUltimo.cStat != 100 && FUltimo.cStat != 101 && FUltimo.cStat != 110 && FUltimo.cStat != 150 &&
        FUltimo.cStat != 301 && FUltimo.cStat != 302)
        recusar(FUltimo, QStringLiteral("Consulta do CT-e"));
    return FUltimo;
}

// Only the inner part of the event: GerarEvento adds the envelope, key and sequence. Both values
// are trimmed before they are escaped.
QString TFiscCTe::DetalheCancelamento(const QString& AnProt, const QString& AxJust)
{
    return QStringLiteral("<evCancCTe><descEvento>Cancelamento</descEvento><nProt>") + esc(AnProt.trimmed()) +
           QStringLiteral("</nProt><xJust>") + esc(AxJust.trimmed()) + QStringLiteral("</xJust></evCancCTe>");
}

QString TFiscCTe::DetalheCartaCorrecao(const std::vector<TCorrecaoCTe>& AItens)
{
    // A correction letter needs at least one correction, so an empty list is refused before any
    // XML is built.
    if (AItens.empty()) throw EFiscCTeException(QStringLiteral("Carta de correção sem correções"));
    QString det = QStringLiteral("<evCCeCTe><descEvento>Carta de Correcao</descEvento>");
    for (const TCorrecaoCTe& i : AItens) {
        det += QStringLiteral("<infCorrecao><grupoAlterado>") + esc(i.grupoAlterado.trimmed()) +
               QStringLiteral("</grupoAlterado><campoAlterado>") + esc(i.campoAlterado.trimmed()) +
               QStringLiteral("</campoAlterado><valorAlterado>") + esc(i.valorAlterado.trimmed()) +
               QStringLiteral("</valorAlterado>");
        // Zero or less means that the field is not in a repeated group, and the element is then
        // left out; 2 writes <nroItemAlterado>2</nroItemAlterado>.
        if (i.nroItemAlterado > 0)
            det += QStringLiteral("<nroItemAlterado>") + QString::number(i.nroItemAlterado) +
                   QStringLiteral("</nroItemAlterado>");
        det += QStringLiteral("</infCorrecao>");
    }
    // A fixed legal text, written without accents. The pieces join with nothing between them, so
    // the blank at the end of a piece is part of the text and must survive any new line split.
    det += QStringLiteral(
        "<xCondUso>A Carta de Correcao e disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89: Fica permitida a "
        "utilizacao de carta de correcao, para regularizacao de erro ocorrido na emissao de documentos fiscais "
        "relativos a prestacao de servico de transporte, desde que o erro nao esteja relacionado com: I - as "
        "variaveis que determinam o valor do imposto tais como: base de calculo, aliquota, diferenca de preco, "
        "quantidade, valor da prestacao;II - a correcao de dados cadastrais que implique mudanca do emitente, "
        "tomador, remetente ou do destinatario;III - a data de emissao ou de saida.</xCondUso></evCCeCTe>");
    return det;
}

TRetornoCTe TFiscCTe::Cancelar(const QString& AChave, const QString& ACNPJ, const QString& AnProt,
                               const QString& AxJust, int AnSeqEvento)
{
    // The type code and the detail must match: 110111 goes with evCancCTe, and 110110 in
    // CartaCorrecao goes with evCCeCTe.
    return enviarEvento(AChave, ACNPJ, QStringLiteral("110111"), AnSeqEvento, DetalheCancelamento(AnProt, AxJust),
                        TStatusFiscCTe::stCTeCancelamento);
}

TRetornoCTe TFiscCTe::CartaCorrecao(const QString& AChave, const QString& ACNPJ, int AnSeqEvento,
                                    const std::vector<TCorrecaoCTe>& AItens)
{
    return enviarEvento(AChave, ACNPJ, QStringLiteral("110110"), AnSeqEvento, DetalheCartaCorrecao(AItens),
                        TStatusFiscCTe::stCTeCCe);
}

// Builds, signs and validates an event without sending it, so it can also be used alone. ADetalhe
// is inserted as it stands and must already be well-formed XML with its text escaped.
QString TFiscCTe::GerarEvento(const QString& AChave, const QString& ACNPJ, const QString& AtpEvento, int AnSeq,
                              const QString& ADetalhe)
{
    const QString chave = FiscDFeUtil::RemoverLiteralChave(AChave).trimmed();
    if (!FiscDFeUtil::ValidarChave(chave)) throw EFiscCTeException(QStringLiteral("Chave inválida: ") + AChave);
    // The Id has room for exactly three digits of sequence, hence the upper limit of 999.
    if (AnSeq < 1 || AnSeq > 999) throw EFiscCTeException(QStringLiteral("Sequência do evento inválida"));
    const TWebServicesConf& w = Configuracoes().WebServices();
    const QString doc = FiscTexto::SomenteLetrasEDigitos(ACNPJ);
    const QString seq3 = QString::number(AnSeq).rightJustified(3, QLatin1Char('0'));
    // "ID", the 6 digits of the type, the 44 characters of the key and 3 of sequence give 55
    // characters. A first cancellation starts with ID110111 and ends in 001, while nSeqEvento
    // below carries the plain 1.
    const QString id = QStringLiteral("ID") + AtpEvento + chave + seq3;
    // The state comes from the key, not from the configuration. It decides both cOrgao and the
    // time offset of dhEvento, so a key starting with 35 gives cOrgao 35 whatever state is
    // configured.
    const int cUF = FiscDFeUtil::ExtrairUFChaveAcesso(chave);
    const QString dh = DataHoraComOffset(FiscDFeUtil::DataHoraTimeZoneModoDeteccao(*this), cUF);
    // A document number of 11 characters is written as CPF, and any other length as CNPJ.
    const QString evento =
        QStringLiteral("<eventoCTe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + kVersao +
        QStringLiteral("\"><infEvento Id=\"") + id + QStringLiteral("\"><cOrgao>") + QString::number(cUF) +
        QStringLiteral("</cOrgao><tpAmb>") + ambienteTexto(w.Ambiente()) + QStringLiteral("</tpAmb>") +
        (doc.size() == 11 ? QStringLiteral("<CPF>") + doc + QStringLiteral("</CPF>")
                          : QStringLiteral("<CNPJ>") + doc + QStringLiteral("</CNPJ>")) +
        QStringLiteral("<chCTe>") + chave + QStringLiteral("</chCTe><dhEvento>") + dh +
        QStringLiteral("</dhEvento><tpEvento>") + AtpEvento + QStringLiteral("</tpEvento><nSeqEvento>") +
        QString::number(AnSeq) + QStringLiteral("</nSeqEvento><detEvento versaoEvento=\"") + kVersao +
        QStringLiteral("\">") + ADetalhe + QStringLiteral("</detEvento></infEvento></eventoCTe>");
    // The declaration is removed because this text is later placed inside procEventoCTe, and XML
    // allows a declaration only at the very start.
    const QString assinado =
        FiscDFeUtil::SemDeclaracao(SSL().Assinar(evento, QStringLiteral("eventoCTe"), QStringLiteral("infEvento")));
    TCTeValidador::ValidarEvento(SSL(), PastaSchemas(), assinado);
    return assinado;
}

TRetornoCTe TFiscCTe::enviarEvento(const QString& AChave, const QString& ACNPJ, const QString& AtpEvento, int AnSeq,
                                   const QString& ADetalhe, TStatusFiscCTe AStatus)
{
    const QString assinado = GerarEvento(AChave, ACNPJ, AtpEvento, AnSeq, ADetalhe);
    const QString chave = FiscDFeUtil::RemoverLiteralChave(AChave).trimmed();
    const QString doc = FiscTexto::SomenteLetrasEDigitos(ACNPJ);
    // Formed as in GerarEvento, so the file names carry the same key, type and sequence as the
    // event's Id.
    const QString seq3 = QString::number(AnSeq).rightJustified(3, QLatin1Char('0'));

    TCTeWebService::TDefinicao d;
    d.Chave = QStringLiteral("RecepcaoEvento");
    d.Resultados = {QStringLiteral("cteRecepcaoEventoResult")};
    d.RaizResposta = QStringLiteral("retEventoCTe");
    // The status of an event's answer lies inside infEvento, not directly under the root, so the
    // reader has to be told where to look.
    d.GrupoCabecalho = QStringLiteral("infEvento");
    d.Status = AStatus;
    d.ArqEnv = QStringLiteral("ped-eve");
    d.ArqResp = QStringLiteral("eve");
    d.Prefixo = chave + AtpEvento + seq3;
    TCTeWebService ws(*this, d, assinado);
    (void)ws.Executar();
    FUltimo = retornoDe(ws);
    // 135 is registered and linked to the document, 134 is the same with an alert about its
    // situation, and 136 is registered but not linked. All three count as success.
    if (FUltimo.cStat != 135 && FUltimo.cStat != 134 && FUltimo.cStat != 136)
        recusar(FUltimo, AtpEvento == QLatin1String("110111") ? QStringLiteral("Cancelamento do CT-e")
                                                               : QStringLiteral("Evento do CT-e"));
    QString ret = FiscDFeUtil::SemDeclaracao(ws.Resposta().XmlRetorno);
    // The signed event and the answer are placed side by side as received, since rebuilding them
    // could invalidate the signature. This is reached only after success, so a refused event
    // leaves the previous one's text in place.
    FUltimoEventoProcessado = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoCTe xmlns=\"") +
                              kNs + QStringLiteral("\" versao=\"") + kVersao + QStringLiteral("\">") + assinado + ret +
                              QStringLiteral("</procEventoCTe>");
    // Cleared first so that, when saving is turned off, the path of an earlier event is not taken
    // for this one's.
    FUltimoArquivoEvento.clear();
    if (FArquivos.SalvarEvento && Configuracoes().Arquivos().Salvar()) {
        const QString pasta =
            PastaDocumento(FArquivos.PathEvento, QStringLiteral("Evento"), doc, QDateTime::currentDateTime());
        // Type and sequence in the name keep events of one document apart: a second correction
        // letter has 110110002 after the key and does not overwrite the first.
        FUltimoArquivoEvento = pasta + chave + AtpEvento + seq3 + QStringLiteral("-procEventoCTe.xml");
        (void)Gravar(FUltimoArquivoEvento, FUltimoEventoProcessado);
    }
    return FUltimo;
}
