/*
 * Asks the authority to void a range of invoice numbers and keeps the request and its answer
 * together as one record. TinutNFe writes and reads the request, TRetInutNFe reads the answer, and
 * TNFeInutilizacao drives the exchange. DefinirURL must run before DefinirDadosMsg, which copies
 * the version it found, and DefinirDadosMsg sets the FID used in file names. LerResposta must run
 * before ConcluirResposta, which reads FRetorno and joins the sent and received texts. TinutNFe
 * can load such a joined record again.
 */
#include "fiscal/nfe/services/NFeInutilizacao.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/FiscServicosSoap.h"
#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/pcnConversao.h"

#include <QFile>

namespace {

using TC = TFiscTipoCampo;

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Zeros on the left to the width; a longer text keeps its first `largura` characters.
QString zeros(const QString& s, int largura)
{
    return s.size() > largura ? s.left(largura) : s.rightJustified(largura, QLatin1Char('0'));
}
QString zeros(qint64 v, int largura)
{
    return zeros(QString::number(v), largura);
}

// Drops punctuation and anything outside ASCII but keeps letters, in upper case: 12.abc/01 becomes
// 12ABC01.
QString emitente(int cUF, const QString& cnpj)
{
    QString r;
    for (QChar c : cnpj)
        if (c.isLetterOrNumber() && c.unicode() < 128) r += c.toUpper();
    return r;
}

// Accepts a null node and returns null for it, so lookups can be chained through a missing group
// without a check at each level.
TFiscXmlNode* filho(TFiscXmlNode* no, const QString& nome)
{
    return no ? no->Childrens().FindAnyNs(nome) : nullptr;
}

QString texto(TFiscXmlNode* no, const QString& nome)
{
    return FiscXmlBase::ObterConteudoTag(filho(no, nome), TC::tcStr).toString();
}

int inteiro(TFiscXmlNode* no, const QString& nome)
{
    return FiscXmlBase::ObterConteudoTag(filho(no, nome), TC::tcInt).toInt();
}

QString atributo(TFiscXmlNode* no, const QString& nome)
{
    return no ? FiscXmlBase::ObterConteudoTag(no->Attributes().Items(nome)) : QString();
}

// Text that is not a known environment is read as production.
TFiscTipoAmbiente ambiente(const QString& t)
{
    bool ok = false;
    const TFiscTipoAmbiente a = pcnConversao::StrToTpAmb(ok, t);
    return ok ? a : TFiscTipoAmbiente::taProducao;
}

void carregar(TFiscXmlDocument& doc, const QString& xml)
{
    QString t = xml.trimmed();
    // The text is handed over as UTF-8 bytes, so a declaration naming another encoding would
    // contradict them; it is removed first.
    if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
    doc.LoadFromXml(t.toUtf8(), "UTF-8");
}

// Needed when a document is placed inside another one, where a second XML declaration would make
// the result malformed.
QString semDeclaracao(const QString& xml)
{
    QString t = xml.trimmed();
    if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
    return t;
}

} // namespace

// ==================================================================== answer

bool TRetInutNFe::LerXml()
{
    // False means that there was no text or that reading it threw. A document without a root
    // returns true and leaves the fields as they were.
    if (XmlRetorno.isEmpty()) return false;
    try {
        TFiscXmlDocument doc;
        carregar(doc, XmlRetorno);
        TFiscXmlNode* raiz = doc.Root();
        if (!raiz) return true;
        // The answer may sit inside a processed record or be the root itself. Without a retInutNFe
        // child the root is taken as the group, so both forms reach the same infInut.
        TFiscXmlNode* grupo = filho(raiz, QStringLiteral("retInutNFe"));
        if (!grupo) grupo = raiz;
        TFiscXmlNode* inf = filho(grupo, QStringLiteral("infInut"));
        LerRetornoComum(raiz, inf, TLeituraRetorno(TLeituraRetorno::TValores::Campo));
        Id = atributo(inf, QStringLiteral("Id"));
        ano = inteiro(inf, QStringLiteral("ano"));
        CNPJ = inf ? FiscXmlBase::ObterConteudoTagCNPJCPF(inf) : QString();
        Modelo = inteiro(inf, QStringLiteral("mod"));
        Serie = inteiro(inf, QStringLiteral("serie"));
        nNFIni = inteiro(inf, QStringLiteral("nNFIni"));
        nNFFin = inteiro(inf, QStringLiteral("nNFFin"));
        nProt = texto(inf, QStringLiteral("nProt"));
        xJust = texto(inf, QStringLiteral("xJust"));
        return true;
    } catch (...) {
        return false;
    }
}

// ==================================================================== request

TinutNFe::TinutNFe() = default;
TinutNFe::~TinutNFe() = default;

// The fixed widths make an id of 43 characters. UF 35, year 2024, model 55, series 1 and numbers
// 10 to 12 give ID, 35, 24, the 14-character document, 55, 001, 000000010 and 000000012. The year
// is padded to four digits and its last two are taken, so 2024 and 24 give the same id.
QString TinutNFe::GerarID(int cUF, int ano, const QString& CNPJ, int modelo, int serie, int nNFIni, int nNFFin)
{
    QString doc = emitente(cUF, CNPJ);
    if (cUF == 51 && doc.size() == 11) doc = QStringLiteral("000") + doc;
    return QStringLiteral("ID") + zeros(cUF, 2) + zeros(ano, 4).mid(2, 2) + zeros(doc, 14) + zeros(modelo, 2) +
           zeros(serie, 3) + zeros(nNFIni, 9) + zeros(nNFFin, 9);
}

// Changes the object as well as returning text: ID is recalculated and a full year is cut to two
// digits, 2024 to 24. A second call gives the same id, since GerarID accepts both forms.
QString TinutNFe::GerarXML()
{
    ID = GerarID(cUF, ano, CNPJ, modelo, serie, nNFIni, nNFFin);
    if (ano > 2000) ano -= 2000;
    const QString doc = emitente(cUF, CNPJ);
    // Only UF 51 with an 11-character document is sent as CPF; other cases use the CNPJ tag.
    const QString tagDoc = cUF == 51 && doc.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    // Values are escaped here, which matters for xJust, the free text typed by a user. The version
    // and the id go into attributes without passing through it.
    const auto el = [](const QString& tag, const QString& v) {
        return QLatin1Char('<') + tag + QLatin1Char('>') + FiscCodificacao::EscaparXml(v) + QStringLiteral("</") + tag +
               QLatin1Char('>');
    };
    QString x =
        QStringLiteral("<inutNFe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + Versao +
        QStringLiteral("\"><infInut Id=\"") + ID + QStringLiteral("\">") +
        el(QStringLiteral("tpAmb"), pcnConversao::TpAmbToStr(tpAmb)) +
        el(QStringLiteral("xServ"), QStringLiteral("INUTILIZAR")) + el(QStringLiteral("cUF"), QString::number(cUF)) +
        el(QStringLiteral("ano"), QString::number(ano)) + el(tagDoc, doc) +
        el(QStringLiteral("mod"), QString::number(modelo)) + el(QStringLiteral("serie"), QString::number(serie)) +
        el(QStringLiteral("nNFIni"), QString::number(nNFIni)) + el(QStringLiteral("nNFFin"), QString::number(nNFFin)) +
        el(QStringLiteral("xJust"), xJust) + QStringLiteral("</infInut>");
    // Written only for a signature that was already loaded or set. In DefinirDadosMsg the object
    // is new, and the signature is added afterwards by AssinarXML.
    if (!signature.URI.isEmpty()) x += signature.GerarXML();
    return x + QStringLiteral("</inutNFe>");
}

// Needs ID to be filled, by GerarXML or by loading a document.
QString TinutNFe::ObterNomeArquivo() const
{
    return FiscDFeUtil::RemoverLiteralChave(ID) + QStringLiteral("-ped-inu.xml");
}

bool TinutNFe::LerXML(const QString& CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return LerXMLFromString(QString::fromUtf8(f.readAll()));
}

// Accepts a request alone or a processed record, and fills FRetInutNFe from the same text. On an
// exception it returns false, but fields assigned before that point keep their new values.
bool TinutNFe::LerXMLFromString(const QString& AXML)
{
    try {
        TFiscXmlDocument doc;
        carregar(doc, AXML);
        TFiscXmlNode* raiz = doc.Root();
        if (!raiz) return true;
        FXML = AXML;
        TFiscXmlNode* grupo = raiz;
        // Compared in lower case because the record written by ConcluirResposta has a root
        // beginning with a capital. In a record the request is one level down, and the version is
        // taken from the outer element.
        if (raiz->LocalName().toLower() == QLatin1String("procinutnfe")) {
            Versao = atributo(raiz, QStringLiteral("versao"));
            grupo = filho(raiz, QStringLiteral("inutNFe"));
        }
        TFiscXmlNode* inf = filho(grupo, QStringLiteral("infInut"));
        if (inf) {
            ID = atributo(inf, QStringLiteral("Id"));
            tpAmb = ambiente(texto(inf, QStringLiteral("tpAmb")));
            cUF = inteiro(inf, QStringLiteral("cUF"));
            ano = inteiro(inf, QStringLiteral("ano"));
            CNPJ = FiscXmlBase::ObterConteudoTagCNPJCPF(inf);
            modelo = inteiro(inf, QStringLiteral("mod"));
            serie = inteiro(inf, QStringLiteral("serie"));
            nNFIni = inteiro(inf, QStringLiteral("nNFIni"));
            nNFFin = inteiro(inf, QStringLiteral("nNFFin"));
            xJust = texto(inf, QStringLiteral("xJust"));
        }
        if (grupo)
            if (TFiscXmlNode* s = grupo->Childrens().Find(QStringLiteral("Signature")))
                FiscXmlBase::LerSignature(s, signature);

        TRetInutNFe r;
        r.XmlRetorno = AXML;
        // The whole text is read a second time as an answer. For a plain request LerXml finds no
        // retInutNFe and reads the root's own infInut, so FRetInutNFe then repeats the request's
        // data.
        if (r.LerXml()) {
            // Applies when the text gave no request id; the answer's id and environment then stand
            // in for it.
            if (ID.isEmpty()) {
                ID = r.Id;
                tpAmb = r.tpAmb;
            }
            TRetInutNFe& m = FRetInutNFe;
            m.Id = r.Id;
            m.tpAmb = r.tpAmb;
            m.verAplic = r.verAplic;
            m.cStat = r.cStat;
            m.xMotivo = r.xMotivo;
            m.cUF = r.cUF;
            // Falls back to the request's justification when the answer does not carry one.
            m.xJust = r.xJust.isEmpty() ? xJust : r.xJust;
            m.ano = r.ano;
            m.CNPJ = r.CNPJ;
            m.Modelo = r.Modelo;
            m.Serie = r.Serie;
            m.nNFIni = r.nNFIni;
            m.nNFFin = r.nNFFin;
            m.dhRecbto = r.dhRecbto;
            m.nProt = r.nProt;
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ==================================================================== web service

TNFeInutilizacao::TNFeInutilizacao(TFiscNFe* AOwner) : TNFeWebService(AOwner)
{
    Clear();
}

// Resets the results and the file labels only. The year, issuer, model, series, number range and
// justification given by the caller remain set.
void TNFeInutilizacao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stNFeInutilizacao;
    FPLayout = TLayOut::LayNfeInutilizacao;
    FPArqEnv = QStringLiteral("ped-inu");
    FPArqResp = QStringLiteral("inu");
    FProtocolo.clear();
    FXML_ProcInutNFe.clear();
    FNomeArquivo.clear();
}

void TNFeInutilizacao::SetJustificativa(const QString& Value)
{
    // The length is measured after trimming, so 14 characters padded with spaces are still
    // refused. Only an accepted text replaces the stored one, and it is stored trimmed.
    const QString t = Value.trimmed();
    if (t.isEmpty())
        GerarException(
            QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    else if (t.size() < 15)
        GerarException(QStringLiteral(
            "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"));
    else
        FJustificativa = t;
}

void TNFeInutilizacao::DefinirURL()
{
    // Cleared before the model check, so an unsupported model leaves no address or version from an
    // earlier send. DefinirServicoEAction also relies on empty meaning "not configured".
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    QString nomeModelo;
    if (FModelo == 55)
        nomeModelo = QStringLiteral("NFe");
    else if (FModelo == 65)
        nomeModelo = QStringLiteral("NFCe");
    else
        throw EFiscNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(FModelo));
    double versao = pcnConversaoNFe::VersaoDFToDbl(ConfNFe().Geral().VersaoDF());
    FPOwnerNFe->TFiscDFe::LerServicoDeParams(nomeModelo, ConfNFe().WebServices().UF(),
                                             ConfNFe().WebServices().Ambiente(), QStringLiteral("NfeInutilizacao"),
                                             versao, FPURL, FPServico, FPSoapAction);
    // Formatted with two decimals, 4 as 4.00; the request and the joined record both carry this
    // text.
    FPVersaoServico = QString::number(versao, 'f', 2);
}

// From ve400 on, configured values are kept and only gaps are filled. The UF 29 case keeps a
// configured service but always derives the action from it. The remaining cases replace both with
// the same address.
void TNFeInutilizacao::DefinirServicoEAction()
{
    const TpcnVersaoDF v = ConfNFe().Geral().VersaoDF();
    const QString wsdl = kNs + QStringLiteral("/wsdl/");
    if (v >= TpcnVersaoDF::ve400) {
        if (FPServico.isEmpty()) FPServico = wsdl + QStringLiteral("NFeInutilizacao4");
        // Built from FPServico, so the service name has to be settled first.
        if (FPSoapAction.isEmpty()) FPSoapAction = FPServico + QStringLiteral("/nfeInutilizacaoNF");
    } else if (ConfNFe().WebServices().UFCodigo() == 29 && FModelo == 55 && v == TpcnVersaoDF::ve310 &&
               ConfNFe().Geral().FormaEmissao() == TFiscTipoEmissao::teNormal) {
        if (FPServico.isEmpty()) FPServico = wsdl + QStringLiteral("NfeInutilizacao");
        FPSoapAction = FPServico + QStringLiteral("/NfeInutilizacao");
    } else {
        FPServico = wsdl + QStringLiteral("NfeInutilizacao2");
        FPSoapAction = FPServico;
    }
}

void TNFeInutilizacao::DefinirDadosIntegrador()
{
    TNFeWebService::DefinirDadosIntegrador();
    if (TFiscIntegrador* i = FPOwnerNFe->Integrador()) {
        i->SetParametro(QStringLiteral("versaoDados"), pcnConversaoNFe::VersaoDFToStr(ConfNFe().Geral().VersaoDF()));
        SetNomeMetodoIntegrador(QStringLiteral("NfeInutilizacao2Soap12"));
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe inut;
    inut.tpAmb = ConfNFe().WebServices().Ambiente();
    inut.cUF = ConfNFe().WebServices().UFCodigo();
    inut.ano = FAno;
    inut.CNPJ = FCNPJ;
    inut.modelo = FModelo;
    inut.serie = FSerie;
    inut.nNFIni = FNumeroInicial;
    inut.nNFFin = FNumeroFinal;
    inut.xJust = FJustificativa;
    inut.Versao = FPVersaoServico;
    AssinarXML(inut.GerarXML(), QStringLiteral("inutNFe"), QStringLiteral("infInut"),
               QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
    // GerarXML created the id while the message was being built, so it can be read only after that
    // call; GerarPrefixoArquivo takes the file name from it.
    FID = inut.ID;
}

// The issuer is passed only when folders are separated by CNPJ. Model 65 has its own folder name
// and every other model uses NFe.
QString TNFeInutilizacao::GerarPathPorCNPJ()
{
    TArquivosConfNFe& a = ConfNFe().Arquivos();
    return a.GetPathInu(a.SepararPorCNPJ() ? FCNPJ : QString(), QString(),
                        FModelo == 65 ? QStringLiteral("NFCe") : QStringLiteral("NFe"));
}

QString TNFeInutilizacao::GerarPrefixoArquivo()
{
    return FiscDFeUtil::RemoverLiteralChave(FID).trimmed();
}

QStringList TNFeInutilizacao::NomesResultado() const
{
    return {QStringLiteral("nfeInutilizacaoNF2Result"), QStringLiteral("nfeInutilizacaoNFResult"),
            QStringLiteral("nfeResultMsg")};
}

const TRetornoComum* TNFeInutilizacao::LerResposta()
{
    // A new object for each answer, so no field of an earlier answer survives a failed read. The
    // returned pointer is still owned by FRetorno and ends with the next call.
    FRetorno = std::make_unique<TRetInutNFe>();
    FRetorno->XmlRetorno = FPRetWS;
    // Not examined: the header is read whole or not at all, so an answer that cannot be read
    // leaves the status 0, which no status check here accepts.
    (void)FRetorno->LerXml();
    return FRetorno.get();
}

// Statuses 102 and 563 both produce the joined record, but only 102 returns true. After 563 a
// caller can therefore find a record and a file name although the result is false.
bool TNFeInutilizacao::ConcluirResposta()
{
    const TRetInutNFe& r = *FRetorno;
    FProtocolo = r.nProt;
    FPMsg = r.xMotivo;
    if (cStat() == 102 || cStat() == 563) {
        // Request and answer are joined as text, leaving the signed request unaltered. Both lose
        // their own declaration, because the record already begins with one.
        FXML_ProcInutNFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"") +
                           FPVersaoServico + QStringLiteral("\" xmlns=\"") + kNs + QStringLiteral("\">") +
                           semDeclaracao(FPDadosMsg) + semDeclaracao(FPRetWS) + QStringLiteral("</ProcInutNFe>");
        QString pasta = GerarPathPorCNPJ();
        if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
        const QString nome = GerarPrefixoArquivo() + QStringLiteral("-procInutNFe.xml");
        // Set even when saving is turned off, so a name here does not prove that the file exists.
        FNomeArquivo = pasta + nome;
        if (ConfNFe().Arquivos().Salvar()) FPOwnerNFe->Gravar(nome, FXML_ProcInutNFe, pasta);
    }
    return cStat() == 102;
}

// All seven values go in through one arg call, so percent signs in the authority's text are not
// taken as markers. An invalid receipt date is shown as blank.
QString TNFeInutilizacao::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\nRecebimento: %7 \r\n")
        .arg(versao(), pcnConversao::TpAmbToStr(tpAmb()), verAplic(), QString::number(cStat()), xMotivo(),
             pcnConversao::CUFtoUF(cUF()),
             dhRecbto().isValid() ? dhRecbto().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
}
