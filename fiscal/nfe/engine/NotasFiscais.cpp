// The document collection of the NF-e engine: NotaFiscal and TNotasFiscais.
#include "fiscal/nfe/engine/FiscNFe.h"

#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "common/xml/FiscXmlEntrada.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/rules/NFeValidarRegras.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <utility>

using namespace pcnConversaoNFe;

namespace {

const QString kQuebra = QStringLiteral("\n");

bool temPasta(const QString& nome)
{
    return nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'));
}

QString comBarra(const QString& p)
{
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))) return p;
    return p + QLatin1Char('/');
}

// The access key a file name may carry: exactly 44 digits, or empty.
QString chaveDeArquivo(const QString& numID)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{44}$"));
    return re.match(numID).hasMatch() ? numID : QString();
}

// Text of the first element `tag` (no prefix) of our own signed text.
QString textoDaTag(const QString& xml, const QString& tag)
{
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype de = xml.indexOf(abre);
    if (de < 0) return {};
    const qsizetype inicio = de + abre.size();
    const qsizetype ate = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), inicio);
    return ate < 0 ? QString() : xml.mid(inicio, ate - inicio).trimmed();
}

QString uriDaReferencia(const QString& xml)
{
    static const QRegularExpression re(QStringLiteral("<Reference\\s+URI=\"([^\"]*)\""));
    const auto m = re.match(xml);
    return m.hasMatch() ? m.captured(1) : QString();
}

void esvaziar(QIODevice& s)
{
    if (auto* b = qobject_cast<QBuffer*>(&s)) {
        b->buffer().clear();
        b->seek(0);
    } else if (auto* f = qobject_cast<QFileDevice*>(&s)) {
        f->resize(0);
        f->seek(0);
    } else if (!s.isSequential()) {
        s.seek(0);
    }
}

} // namespace

// ================================================================ NotaFiscal

NotaFiscal::NotaFiscal(TNotasFiscais& colecao)
    : FColecao(&colecao), FNFe(std::make_unique<TNFe>()), FNFeW(std::make_unique<TNFeXmlWriter>(*FNFe)),
      FNFeR(std::make_unique<TNFeXmlReader>(FNFe.get()))
{
    TNFe& n = *FNFe;
    const TConfiguracoesNFe& c = configuracoes();
    n.Ide.tpNF = TTipoNFe::tnSaida;
    n.Ide.indPag = TpcnIndicadorPagamento::ipVista;
    n.Ide.verProc = QStringLiteral("FiscNFe");
    n.Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    n.Emit.EnderEmit.cPais = 1058;
    n.Emit.EnderEmit.nro = QStringLiteral("SEM NUMERO");
    n.Dest.EnderDest.xPais = QStringLiteral("BRASIL");
    n.Dest.EnderDest.cPais = 1058;
    n.Ide.modelo = c.Geral().ModeloDFCodigo();
    n.infNFe.Versao = VersaoDFToDbl(c.Geral().VersaoDF());
    n.Ide.tpAmb = c.WebServices().Ambiente();
    n.Ide.tpEmis = c.Geral().FormaEmissao();
    if (const TFiscNFeDANFe* danfe = motor().DANFE()) n.Ide.tpImp = danfe->TipoImpressaoDANFE();
}

NotaFiscal::~NotaFiscal() = default;

TFiscNFe& NotaFiscal::motor() const
{
    return FColecao->FiscNFe();
}
TConfiguracoesNFe& NotaFiscal::configuracoes() const
{
    return FColecao->Configuracoes();
}

int NotaFiscal::Index() const
{
    return FColecao->IndexOf(this);
}

void NotaFiscal::Assign(const NotaFiscal& src)
{
    if (&src == this) return;
    FNFe->Assign(*src.FNFe);
    FIntacta = false;
    FXMLAssinado = src.FXMLAssinado;
    FXMLOriginal = src.FXMLOriginal;
    FAlertas = src.FAlertas;
    FAlertasLeitura = src.FAlertasLeitura;
    FErroValidacao = src.FErroValidacao;
    FErroValidacaoCompleto = src.FErroValidacaoCompleto;
    FErroRegrasdeNegocios = src.FErroRegrasdeNegocios;
    FNomeArq = src.FNomeArq;
}

void NotaFiscal::SetXMLOriginal(const QString& Value)
{
    FXMLOriginal = FiscDFeUtil::ComDeclaracaoUTF8(Value);
    FXMLAssinado = FiscDFeUtil::XmlEstaAssinado(FXMLOriginal) ? FXMLOriginal : QString();
    FIntacta = false;
}

bool NotaFiscal::LerXML(const QString& AXML)
{
    SetXMLOriginal(AXML);
    // Each text goes into a fresh tree: a second read must not add to the first one's lists.
    *FNFe = TNFe();
    FNFeR->Arquivo = FXMLOriginal;
    FAlertasLeitura.clear();
    FNFeR->LerXml();
    FAlertasLeitura = FNFeR->Alertas.join(kQuebra);
    FAlertas = FAlertasLeitura;
    // The tree was read from the signed text and is written back as it came (its key too, while
    // its key fields stay as read): it is that text's own while nothing changes it. A note whose
    // tree was ever handed out may have a reference to it kept and written through after this
    // read, so its tree is never taken for the text's.
    FIntacta = !FAlcancada && !FXMLAssinado.isEmpty() && FNFe->Lido && FNFe->IdaEVolta;
    return true;
}

QString NotaFiscal::GetXMLAssinado()
{
    if (FXMLAssinado.isEmpty()) Assinar();
    return FXMLAssinado;
}

bool NotaFiscal::Confirmada() const
{
    return TFiscNFe::CstatConfirmada(FNFe->procNFe.cStat);
}
bool NotaFiscal::Processada() const
{
    return TFiscNFe::CstatProcessado(FNFe->procNFe.cStat);
}
bool NotaFiscal::Cancelada() const
{
    return TFiscNFe::CstatCancelada(FNFe->procNFe.cStat);
}
int NotaFiscal::cStat() const
{
    return FNFe->procNFe.cStat;
}
QString NotaFiscal::Msg() const
{
    return FNFe->procNFe.xMotivo;
}
QString NotaFiscal::NumID() const
{
    return FiscDFeUtil::RemoverLiteralChave(FNFe->infNFe.ID);
}

QString NotaFiscal::GerarXML()
{
    gerarArvore();
    SetXMLOriginal(FNFeW->Xml());
    return FXMLOriginal;
}

void NotaFiscal::gerarArvore()
{
    const QString idAnterior = FNFe->infNFe.ID;
    const TConfiguracoesNFe& c = configuracoes();
    TNFeXmlWriterOptions& o = FNFeW->Opcoes();
    o.FormatoAlerta = c.Geral().FormatoAlerta();
    o.RetirarAcentos = c.Geral().RetirarAcentos();
    o.RetirarEspacos = c.Geral().RetirarEspacos();
    o.IdentarXML = c.Geral().IdentarXML();
    o.CamposFatObrigatorios = c.Geral().CamposFatObrigatorios();
    o.ForcarGerarTagRejeicao938 = c.Geral().ForcarGerarTagRejeicao938();
    o.ForcarGerarTagRejeicao906 = c.Geral().ForcarGerarTagRejeicao906();
    o.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios();
    o.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios();
    o.QuebraLinha = c.WebServices().QuebradeLinha();
    DefinirTimeZoneGlobal(c.WebServices().TimeZoneConf());
    FNFeW->IdCSRT = c.RespTec().IdCSRT();
    FNFeW->CSRT = c.RespTec().CSRT();

    FNFeW->GerarXml();

    // A new key (the key fields changed) renames the file within the same folder.
    if (!FNomeArq.isEmpty() && FNFe->infNFe.ID != idAnterior)
        FNomeArq = CalcularNomeArquivoCompleto(QString(), QFileInfo(FNomeArq).path());

    FAlertas = FNFeW->ListaDeAlertas.join(kQuebra);
    if (!FAlertasLeitura.isEmpty() && FNFe->Lido)
        FAlertas = FAlertas.isEmpty() ? FAlertasLeitura : FAlertasLeitura + kQuebra + FAlertas;
}

void NotaFiscal::Assinar()
{
    TFiscNFe& m = motor();
    TDFeSSL& ssl = m.SSL();
    FIntacta = false;
    if (!m.OnAntesDeAssinar()) ssl.ValidarCNPJCertificado(FNFe->Emit.CNPJCPF);

    // Signed from the writer's tree: the same bytes as signing its text, without writing it out.
    // The tree is handed to the signer, not copied; the writer is left empty until it generates
    // again (the QR code step below does), and nothing else reads it. The unsigned text is
    // written only when signing fails, as XMLOriginal then.
    gerarArvore();
    QString assinado;
    try {
        assinado = FiscDFeUtil::ComDeclaracaoUTF8(
            ssl.Assinar(std::move(FNFeW->Document()), QStringLiteral("NFe"), QStringLiteral("infNFe")));
    } catch (...) {
        try {
            GerarXML();
        } catch (...) {
            // The signing failure is the one reported; the document just keeps no unsigned text.
            IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("texto do documento após falha na assinatura"));
        }
        throw;
    }
    FXMLAssinado = assinado;
    FXMLOriginal = assinado;

    TSignature& s = FNFe->signature;
    s.URI = uriDaReferencia(assinado);
    s.DigestValue = textoDaTag(assinado, QStringLiteral("DigestValue"));
    s.SignatureValue = textoDaTag(assinado, QStringLiteral("SignatureValue"));
    s.X509Certificate = textoDaTag(assinado, QStringLiteral("X509Certificate"));

    if (FNFe->Ide.modelo == 65 ||
        (FNFe->Ide.modelo == 55 && FNFe->Ide.tpImp == TFiscTipoImpressao::tiSimplificadoTipo2))
        montarInfNFeSupl();

    const TConfiguracoesNFe& c = configuracoes();
    if (c.Arquivos().Salvar() && !c.Arquivos().SalvarApenasNFeProcessadas()) {
        const QString nome = FNomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : FNomeArq;
        m.Gravar(nome, FXMLAssinado);
    }
}

namespace {
// The signed element of a document's text (from "<infNFe" to its end), empty when it has none.
QString elementoAssinado(const QString& xml)
{
    const qsizetype de = xml.indexOf(QLatin1String("<infNFe"));
    if (de < 0) return {};
    const QLatin1String fim("</infNFe>");
    const qsizetype ate = xml.indexOf(fim, de);
    return ate < 0 ? QString() : xml.mid(de, ate + fim.size() - de);
}

// the white space of a regular expression's \s: space, tab, line feed, vertical tab, form feed,
// carriage return
bool branco(QChar c)
{
    return c.unicode() == u' ' || (c.unicode() >= u'\t' && c.unicode() <= u'\r');
}

// The two texts are the same once their white space is left out.
bool iguaisSemBrancos(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    for (;;) {
        while (i < a.size() && branco(a[i])) ++i;
        while (j < b.size() && branco(b[j])) ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i] != b[j]) return false;
        ++i;
        ++j;
    }
}
} // namespace

bool NotaFiscal::AssinaturaAtual()
{
    if (FXMLAssinado.isEmpty() || FNFe->signature.X509Certificate.trimmed().isEmpty()) return false;
    try {
        TDFeSSL& ssl = motor().SSL();
        ssl.CarregarCertificadoSeNecessario();
        const QString certificado = ssl.DadosCertificado().DERBase64();
        if (certificado.isEmpty() || !iguaisSemBrancos(certificado, FNFe->signature.X509Certificate)) return false;
        const QString assinado = elementoAssinado(FXMLAssinado);
        if (assinado.isEmpty()) return false;
        // The tree the signed text was read into (or signed from), untouched since: writing it
        // again gives back that text.
        if (FIntacta) return true;
        gerarArvore();
        return elementoAssinado(FNFeW->Xml()) == assinado;
    } catch (const std::exception&) {
        IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("conferência da assinatura guardada"));
        return false;
    }
}

void NotaFiscal::montarInfNFeSupl()
{
    TFiscNFe& m = motor();
    TNFe& n = *FNFe;
    // A QR code of an earlier signature is never carried over.
    n.infNFeSupl.qrCode.clear();
    n.infNFeSupl.urlChave.clear();
    n.infNFeSupl.qrCode = m.GetURLQRCode(n);
    const QString alertaQR = n.infNFeSupl.qrCode.isEmpty() ? m.UltimoAlertaQRCode() : QString();
    if (!n.infNFeSupl.qrCode.isEmpty() && n.infNFe.Versao >= 4.00 - 1e-9)
        n.infNFeSupl.urlChave = m.GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao);
    // The supplementary group lies outside the signed element: generating again keeps the
    // signature (written from the tree) valid.
    GerarXML();
    if (!alertaQR.isEmpty()) {
        FAlertas += (FAlertas.isEmpty() ? QString() : kQuebra) + alertaQR;
        TDialogo::Avisar(QStringLiteral("NFC-e nº %1").arg(n.Ide.nNF), alertaQR);
    }
}

QString NotaFiscal::textoParaVerificar(QString& erro) const
{
    const QString xml = FXMLAssinado.isEmpty() ? FXMLOriginal : FXMLAssinado;
    const QString nfe = FiscDFeUtil::ObterDFeXML(xml, QStringLiteral("NFe"), motor().GetNameSpaceURI());
    if (nfe.isEmpty()) erro = QStringLiteral("NFe não encontrada no XML");
    return nfe;
}

bool NotaFiscal::arvoreLidaE(const QString& nfe) const
{
    const TFiscXmlNode* raiz = FNFeR->Document().Root();
    return raiz && raiz->LocalName() == QLatin1String("NFe") && FNFeR->Arquivo == nfe;
}

bool NotaFiscal::ValidaNaArvoreLida() const
{
    if (!FIntacta) return false;
    QString erro;
    const QString nfe = textoParaVerificar(erro);
    return !nfe.isEmpty() && arvoreLidaE(nfe);
}

void NotaFiscal::Validar()
{
    TFiscNFe& m = motor();
    bool ok = false;
    const TpcnVersaoDF versao = DblToVersaoDF(ok, FNFe->infNFe.Versao);
    const TpcnModeloDF modelo = FNFe->Ide.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
    const TLayOut layout =
        TFiscNFe::EhAutorizacao(versao, modelo, FNFe->Ide.cUF) ? TLayOut::LayNfeAutorizacao : TLayOut::LayNfeRecepcao;

    QString erro;
    const QString nfe = textoParaVerificar(erro);
    bool valido = false;
    if (!nfe.isEmpty()) {
        // the schema of the package in force on the issue date
        QString arquivo = m.GerarNomeArqSchema(layout, FNFe->infNFe.Versao);
        const TArquivosConfNFe& a = configuracoes().Arquivos();
        const QString pacote = a.PathSchemasPara(FNFe->Ide.dEmi);
        if (!arquivo.isEmpty() && pacote != a.PathSchemas()) arquivo = pacote + QFileInfo(arquivo).fileName();
        // A tree read from the signed text and untouched since is checked on the reader's own parse
        // of that text (the same safe parser Validar uses, the same bytes), when the text is the
        // NFe checked here.
        if (FIntacta && arvoreLidaE(nfe))
            valido = m.SSL().ValidarArvore(FNFeR->Document(), arquivo, erro);
        else
            valido = m.SSL().Validar(nfe, arquivo, erro);
    }

    if (valido) {
        FErroValidacao.clear();
        FErroValidacaoCompleto.clear();
        return;
    }
    FErroValidacao =
        QStringLiteral("Falha na validação dos dados da nota: ") + QString::number(FNFe->Ide.nNF) + kQuebra + FAlertas;
    FErroValidacaoCompleto = FErroValidacao + kQuebra + erro;
    throw EFiscNFeException(configuracoes().Geral().ExibirErroSchema() ? FErroValidacaoCompleto : FErroValidacao);
}

bool NotaFiscal::VerificarAssinatura()
{
    QString erro;
    const QString nfe = textoParaVerificar(erro);
    bool ok = false;
    if (!nfe.isEmpty()) ok = motor().SSL().VerificarAssinatura(nfe, erro, QStringLiteral("infNFe"));
    if (!ok)
        FErroValidacao = QStringLiteral("Falha na validação da assinatura da nota: ") + QString::number(FNFe->Ide.nNF) +
                         kQuebra + erro;
    return ok;
}

bool NotaFiscal::ValidarRegrasdeNegocios()
{
    TFiscNFe& m = motor();
    const QDateTime agora = AgoraRegrasNegocio(m);
    TNFeValidarRegras regras(*FNFe);
    regras.Configurar(m);
    regras.VersaoDF = configuracoes().Geral().VersaoDF();
    regras.UFsEntregaDomicilioProibida = configuracoes().Geral().UFsEntregaDomicilioProibida();
    const bool ok = regras.Validar(agora);
    FErroRegrasdeNegocios = regras.Erros();
    return ok;
}

QString NotaFiscal::CalcularNomeArquivo() const
{
    // The identifier may come from an outside file: only a 44-digit key ever names a file.
    const QString chave = chaveDeArquivo(NumID());
    if (chave.isEmpty()) throw EFiscNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return chave + QStringLiteral("-nfe.xml");
}

QString NotaFiscal::CalcularPathArquivo()
{
    TConfiguracoesNFe& c = configuracoes();
    const QDateTime data = c.Arquivos().EmissaoPathNFe() ? FNFe->Ide.dEmi : QDateTime::currentDateTime();
    return comBarra(c.Arquivos().GetPathNFe(data, FNFe->Emit.CNPJCPF, FNFe->Emit.IE, FNFe->Ide.modelo));
}

QString NotaFiscal::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    if (NomeArquivo.isEmpty()) NomeArquivo = CalcularNomeArquivo();
    if (temPasta(NomeArquivo)) return NomeArquivo;
    PathArquivo = PathArquivo.isEmpty() ? CalcularPathArquivo() : comBarra(PathArquivo);
    return PathArquivo + NomeArquivo;
}

bool NotaFiscal::GravarXML(const QString& NomeArquivo, const QString& PathArquivo)
{
    if (FXMLOriginal.isEmpty()) GerarXML();
    FNomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return motor().Gravar(FNomeArq, FXMLOriginal);
}

bool NotaFiscal::GravarStream(QIODevice& AStream)
{
    if (FXMLOriginal.isEmpty()) GerarXML();
    esvaziar(AStream);
    AStream.write(FXMLOriginal.toUtf8());
    return true;
}

bool NotaFiscal::GravarTXT(const QString& NomeArquivo, const QString& PathArquivo)
{
    FNomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    const QFileInfo info(FNomeArq);
    QSaveFile f(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".txt"));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(GerarTXT().toUtf8());
    return f.commit();
}

void NotaFiscal::Imprimir()
{
    TFiscNFeDANFe* danfe = motor().DANFE();
    if (!danfe)
        throw EFiscNFeException(QStringLiteral("Componente DA") + motor().GetNomeModeloDFe() +
                                QStringLiteral(" não associado."));
    danfe->ImprimirDANFE(FNFe.get());
}

void NotaFiscal::ImprimirPDF()
{
    TFiscNFeDANFe* danfe = motor().DANFE();
    if (!danfe)
        throw EFiscNFeException(QStringLiteral("Componente DA") + motor().GetNomeModeloDFe() +
                                QStringLiteral(" não associado."));
    int indice = Index();
    const QString classe = danfe->NomeClasse();
    if (classe == QLatin1String("TFiscNFeDANFCEFR") || classe == QLatin1String("TFiscNFeDANFEFR")) ++indice;
    danfe->SetIndexImpressaoIndividual(indice);
    danfe->ImprimirDANFEPDF(FNFe.get());
}

bool NotaFiscal::ImprimirPDF(QIODevice& AStream)
{
    TFiscNFeDANFe* danfe = motor().DANFE();
    if (!danfe)
        throw EFiscNFeException(QStringLiteral("Componente DA") + motor().GetNomeModeloDFe() +
                                QStringLiteral(" não associado."));
    esvaziar(AStream);
    danfe->ImprimirDANFEPDF(AStream, FNFe.get());
    return true;
}

void NotaFiscal::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem, bool EnviaPDF,
                             const QStringList& sCC, const QStringList& Anexos, const QStringList& sReplyTo,
                             bool ManterPDFSalvo, const QStringList& sBCC)
{
    TFiscNFe& m = motor();
    if (!m.MAIL()) throw EFiscNFeException(QStringLiteral("Componente FiscMail não associado"));
    // The attachment is named after the key: checked before anything is produced.
    const QString nomeAnexo = CalcularNomeArquivo();
    QStringList anexos = Anexos;
    QString pdf;
    try {
        QByteArray xml;
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        GravarStream(buffer);
        buffer.close();
        if (EnviaPDF) {
            if (TFiscNFeDANFe* danfe = m.DANFE()) {
                danfe->ImprimirDANFEPDF(FNFe.get());
                pdf = danfe->ArquivoPDF();
                if (!pdf.isEmpty()) anexos << pdf;
            }
        }
        m.EnviarEmail(sPara, sAssunto, &sMensagem, &sCC, &anexos, &xml, nomeAnexo, &sReplyTo, &sBCC);
    } catch (...) {
        if (!ManterPDFSalvo && !pdf.isEmpty()) QFile::remove(pdf);
        throw;
    }
    if (!ManterPDFSalvo && !pdf.isEmpty()) QFile::remove(pdf);
}

// ================================================================ TNotasFiscais

TNotasFiscais::TNotasFiscais(TFiscDFe* AOwner) : FFiscNFe(dynamic_cast<TFiscNFe*>(AOwner))
{
    if (!FFiscNFe) throw EFiscNFeException(QStringLiteral("AOwner deve ser do tipo TFiscNFe"));
}

TNotasFiscais::~TNotasFiscais() = default;

TConfiguracoesNFe& TNotasFiscais::Configuracoes() const
{
    return FFiscNFe->Configuracoes();
}

std::unique_ptr<NotaFiscal> TNotasFiscais::novoItem()
{
    return std::make_unique<NotaFiscal>(*this);
}

NotaFiscal& TNotasFiscais::Add()
{
    FItens.push_back(novoItem());
    return *FItens.back();
}

NotaFiscal& TNotasFiscais::Insert(int Index)
{
    const int i = std::clamp(Index, 0, Count());
    auto it = FItens.insert(FItens.begin() + i, novoItem());
    return **it;
}

NotaFiscal& TNotasFiscais::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EFiscNFeException(QStringLiteral("Índice da lista fora dos limites (%1)").arg(Index));
    return *FItens[size_t(Index)];
}

void TNotasFiscais::SetItem(int Index, const NotaFiscal& Value)
{
    GetItem(Index).Assign(Value);
}

void TNotasFiscais::Clear()
{
    FItens.clear();
}

void TNotasFiscais::Delete(int Index)
{
    GetItem(Index);
    FItens.erase(FItens.begin() + Index);
}

int TNotasFiscais::IndexOf(const NotaFiscal* item) const
{
    for (size_t i = 0; i < FItens.size(); ++i)
        if (FItens[i].get() == item) return int(i);
    return -1;
}

void TNotasFiscais::GerarNFe()
{
    for (auto& n : FItens) n->GerarXML();
}

void TNotasFiscais::Assinar()
{
    for (auto& n : FItens) n->Assinar();
}

void TNotasFiscais::Validar()
{
    for (auto& n : FItens) n->Validar();
}

bool TNotasFiscais::VerificarAssinatura(QString& Erros)
{
    Erros.clear();
    if (FItens.empty()) {
        Erros = QStringLiteral("Nenhuma ") + FFiscNFe->GetNomeModeloDFe() + QStringLiteral(" carregada");
        return false;
    }
    bool ok = true;
    for (auto& n : FItens)
        if (!n->VerificarAssinatura()) {
            Erros += n->ErroValidacao() + kQuebra;
            ok = false;
        }
    return ok;
}

bool TNotasFiscais::ValidarRegrasdeNegocios(QString& Erros)
{
    Erros.clear();
    bool ok = true;
    for (auto& n : FItens)
        if (!n->ValidarRegrasdeNegocios()) {
            ok = false;
            const QString texto = n->ErroRegrasdeNegocios() + kQuebra;
            if (!Erros.contains(texto)) Erros += texto;
        }
    return ok;
}

bool TNotasFiscais::GravarXML(const QString& APathNomeArquivo)
{
    QString nome, pasta;
    if (!APathNomeArquivo.isEmpty()) {
        const qsizetype barra =
            std::max(APathNomeArquivo.lastIndexOf(QLatin1Char('/')), APathNomeArquivo.lastIndexOf(QLatin1Char('\\')));
        nome = APathNomeArquivo.mid(barra + 1);
        pasta = barra >= 0 ? APathNomeArquivo.left(barra + 1) : QString();
    }
    bool ok = true;
    for (auto& n : FItens) {
        QString nomeDoc = nome;
        if (!nome.isEmpty() && FItens.size() > 1) {
            // One name for several documents: each gets its own file, told apart by its key.
            const QString chave = n->CalcularNomeArquivo().chopped(int(qstrlen("-nfe.xml")));
            const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
            nomeDoc = ponto > 0 ? nome.left(ponto) + QLatin1Char('-') + chave + nome.mid(ponto)
                                : nome + QLatin1Char('-') + chave;
        }
        ok = n->GravarXML(nomeDoc, pasta);
        if (!ok) break;
    }
    return ok;
}

bool TNotasFiscais::GravarTXT(const QString& APathNomeArquivo)
{
    QStringList linhas;
    for (auto& n : FItens) {
        const QString t = n->GerarTXT();
        if (!t.isEmpty()) linhas << t;
    }
    if (linhas.isEmpty()) return false;
    linhas.prepend(QStringLiteral("NOTA FISCAL|") + QString::number(Count()));
    linhas.removeAll(QString());
    const QString arquivo = APathNomeArquivo.isEmpty()
                                ? Configuracoes().Arquivos().PathSalvar() + QStringLiteral("NFe.TXT")
                                : APathNomeArquivo;
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(linhas.join(QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

namespace {

bool ehDocumentoNFe(const QString& nome)
{
    return nome == QLatin1String("NFe") || nome == QLatin1String("nfeProc") || nome == QLatin1String("procNFe");
}

// One element at the top of a text: where it begins and ends, and the line it begins on.
struct Peca
{
    qsizetype inicio = 0;
    qsizetype fim = 0;
    int linha = 1;
};

[[noreturn]] void recusar(const QString& motivo)
{
    throw EFiscNFeException(QStringLiteral("Documento NF-e recusado: ") + motivo);
}

// The elements at the top of a text, found by a tokenizer of the markup (tags with their quoted
// attributes, comments, CDATA sections, processing instructions), never by searching for a
// closing tag. A DOCTYPE refuses the text, as the parser does; so does text outside every
// element. An element the text does not close runs to its end: the parser then says what is
// missing.
std::vector<Peca> pecasDoTexto(const QString& t)
{
    std::vector<Peca> pecas;
    const qsizetype n = t.size();
    int profundidade = 0;
    int linha = 1;
    Peca atual;
    const auto pular = [&](qsizetype de, const char* fim, qsizetype tamanho) {
        const qsizetype j = t.indexOf(QLatin1String(fim), de);
        const qsizetype ate = j < 0 ? n : j + tamanho;
        linha += int(QStringView(t).mid(de, ate - de).count(QLatin1Char('\n')));
        return ate;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = t.at(i);
        if (c != QLatin1Char('<')) {
            if (c == QLatin1Char('\n')) ++linha;
            if (profundidade == 0 && !c.isSpace())
                recusar(QStringLiteral("texto fora de um elemento XML na linha %1.").arg(linha));
            ++i;
            continue;
        }
        const QStringView resto = QStringView(t).mid(i);
        if (resto.startsWith(QLatin1String("<!--"))) {
            i = pular(i, "-->", 3);
            continue;
        }
        if (resto.startsWith(QLatin1String("<![CDATA["))) {
            i = pular(i, "]]>", 3);
            continue;
        }
        if (resto.startsWith(QLatin1String("<?"))) {
            i = pular(i, "?>", 2);
            continue;
        }
        if (resto.startsWith(QLatin1String("<!")))
            recusar(QStringLiteral("Documento XML com declaração DOCTYPE não é aceito."));
        // a tag: its end is the first '>' outside quotes
        qsizetype j = i + 1;
        QChar aspas;
        int linhasDaTag = 0;
        while (j < n) {
            const QChar d = t.at(j);
            if (d == QLatin1Char('\n')) ++linhasDaTag;
            if (!aspas.isNull()) {
                if (d == aspas) aspas = QChar();
            } else if (d == QLatin1Char('"') || d == QLatin1Char('\'')) {
                aspas = d;
            } else if (d == QLatin1Char('>')) {
                break;
            }
            ++j;
        }
        if (profundidade == 0) {
            atual.inicio = i;
            atual.linha = linha;
        }
        linha += linhasDaTag;
        if (j >= n) {
            profundidade = std::max(profundidade, 1);
            i = n;
            break;
        }
        const bool fechamento = t.at(i + 1) == QLatin1Char('/');
        const bool vazio = t.at(j - 1) == QLatin1Char('/');
        if (fechamento)
            --profundidade;
        else if (!vazio)
            ++profundidade;
        i = j + 1;
        if (profundidade <= 0) {
            profundidade = 0;
            atual.fim = i;
            pecas.push_back(atual);
        }
    }
    if (profundidade > 0) {
        atual.fim = n;
        pecas.push_back(atual);
    }
    return pecas;
}

// The name of an element's tag at the start of the text, without a prefix.
QString nomeDaTag(QStringView texto)
{
    qsizetype fim = 1;
    while (fim < texto.size() && !texto.at(fim).isSpace() && texto.at(fim) != QLatin1Char('>') &&
           texto.at(fim) != QLatin1Char('/'))
        ++fim;
    const QStringView nome = texto.mid(1, fim - 1);
    const qsizetype doisPontos = nome.indexOf(QLatin1Char(':'));
    return (doisPontos >= 0 ? nome.mid(doisPontos + 1) : nome).toString();
}

} // namespace

bool TNotasFiscais::LoadFromString(const QString& AXMLString, bool AGerarNFe)
{
    QString texto = AXMLString;
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    FiscXmlEntrada::VerificarTamanho(texto.toUtf8().size());

    // Each element at the top of the text is a document (NFe, nfeProc, procNFe) or a lot that
    // holds documents; every one goes through the reader, with all its refusals (size, DOCTYPE,
    // depth, truncation). A text with a damaged document is refused whole, naming the document
    // and why, before any document of it joins the collection.
    const std::vector<Peca> pecas = pecasDoTexto(texto);
    if (pecas.empty()) recusar(QStringLiteral("o texto está vazio: nenhum documento XML."));
    const bool varias = pecas.size() > 1;

    // A piece parsed alone counts its lines from 1: a refusal is read again from a copy set at
    // its own line of the text, so that the line it names is the text's.
    const auto naLinha = [](const QString& peca, int linha) {
        return QString(qMax(0, linha - 1), QLatin1Char('\n')) + peca;
    };
    std::vector<std::unique_ptr<NotaFiscal>> lidas;
    const auto ler = [&](const QString& peca, int linha) {
        auto nota = novoItem();
        try {
            nota->LerXML(peca);
        } catch (const EFiscException& e) {
            QString motivo = e.Message();
            if (linha > 1) {
                try {
                    novoItem()->LerXML(naLinha(peca, linha));
                } catch (const EFiscException& outra) {
                    motivo = outra.Message();
                }
            }
            if (!varias && lidas.empty()) recusar(motivo);
            recusar(QStringLiteral("lote recusado por inteiro: o documento %1 do texto (começa na linha %2) não pôde "
                                   "ser lido: %3")
                        .arg(lidas.size() + 1)
                        .arg(linha)
                        .arg(motivo));
        }
        lidas.push_back(std::move(nota));
    };
    for (const Peca& p : pecas) {
        const QString peca = texto.mid(p.inicio, p.fim - p.inicio);
        if (ehDocumentoNFe(nomeDaTag(peca))) {
            ler(peca, p.linha);
            continue;
        }
        // a lot: its documents, each with the namespaces it inherits
        TFiscXmlDocument lote;
        try {
            lote.LoadFromXml(naLinha(peca, p.linha).toUtf8(), "UTF-8");
        } catch (const EFiscXmlException& e) {
            recusar(QStringLiteral("documento %1 do texto (<%2>, começa na linha %3) não pôde ser lido: %4")
                        .arg(lidas.size() + 1)
                        .arg(nomeDaTag(peca))
                        .arg(p.linha)
                        .arg(e.Message()));
        }
        for (const TFiscXmlNode* filho : lote.Root()->Childrens())
            if (filho->NodeType() == TFiscXmlNodeType::ntElement && ehDocumentoNFe(filho->LocalName()))
                ler(filho->OuterXmlAutonomo(), p.linha);
    }
    if (lidas.empty())
        recusar(QStringLiteral("nenhum documento NF-e (NFe, nfeProc ou procNFe) no texto; o elemento raiz é <%1>.")
                    .arg(nomeDaTag(QStringView(texto).mid(pecas.front().inicio))));

    for (auto& nota : lidas) {
        NotaFiscal& n = *nota;
        FItens.push_back(std::move(nota));
        if (AGerarNFe) n.GerarXML();
    }
    return Count() > 0;
}

bool TNotasFiscais::LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe)
{
    // The reader base reads the file in its declared encoding and refuses one above the size
    // limit or with bytes not valid in that encoding.
    TNFeXmlReader leitor(nullptr);
    leitor.CarregarArquivo(CaminhoArquivo);
    const int antes = Count();
    bool ok = false;
    try {
        ok = LoadFromString(leitor.Arquivo, AGerarNFe);
    } catch (const EFiscNFeException& e) {
        throw EFiscNFeException(
            QStringLiteral("Arquivo \"%1\": %2").arg(QFileInfo(CaminhoArquivo).fileName(), e.Message()));
    }
    if (ok)
        for (int i = antes; i < Count(); ++i) GetItem(i).SetNomeArq(CaminhoArquivo);
    return ok;
}

bool TNotasFiscais::LoadFromStream(QIODevice& AStream, bool AGerarNFe)
{
    if (!AStream.isSequential()) AStream.seek(0);
    TNFeXmlReader leitor(nullptr);
    leitor.CarregarArquivo(AStream);
    return LoadFromString(leitor.Arquivo, AGerarNFe);
}

TFiscNFeDANFe& TNotasFiscais::VerificarDANFE() const
{
    TFiscNFeDANFe* danfe = FFiscNFe->DANFE();
    if (!danfe) throw EFiscNFeException(QStringLiteral("Componente DANFE não associado."));
    return *danfe;
}

void TNotasFiscais::Imprimir()
{
    VerificarDANFE().ImprimirDANFE(nullptr);
}
void TNotasFiscais::ImprimirCancelado()
{
    VerificarDANFE().ImprimirDANFECancelado(nullptr);
}
void TNotasFiscais::ImprimirResumido()
{
    VerificarDANFE().ImprimirDANFEResumido(nullptr);
}
void TNotasFiscais::ImprimirPDF()
{
    VerificarDANFE().ImprimirDANFEPDF(nullptr);
}
void TNotasFiscais::ImprimirPDF(QIODevice& AStream)
{
    VerificarDANFE().ImprimirDANFEPDF(AStream, nullptr);
}
void TNotasFiscais::ImprimirResumidoPDF()
{
    VerificarDANFE().ImprimirDANFEResumidoPDF(nullptr);
}
void TNotasFiscais::ImprimirResumidoPDF(QIODevice& AStream)
{
    VerificarDANFE().ImprimirDANFEResumidoPDF(AStream, nullptr);
}
