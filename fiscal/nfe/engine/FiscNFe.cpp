/*
 * Joins the general engine base to the NF-e configuration and the document collection: the
 * constructor makes both, in that order, and the destructor drops the collection first. The
 * lookups turn the configured model, state, environment and layout version into schema paths and
 * service addresses, and leave the search itself to TFiscDFe. The static tests classify status
 * codes, layouts and XML text from their arguments alone. The rest reports status changes around a
 * mailing and gives the printers bounds-checked access to the documents and their PDF folder.
 */
#include "fiscal/nfe/engine/FiscNFe.h"

#include "common/base/FiscTimeZone.h"

#include <QDir>

using namespace pcnConversaoNFe;

// The call stands in this body because a virtual call made while TFiscDFe is still being
// constructed would not reach this class's CreateConfiguracoes.
TFiscNFe::TFiscNFe()
{
    // The configuration is made now, by this class's factory.
    Configuracoes();
    FNotasFiscais = std::make_unique<TNotasFiscais>(this);
}

TFiscNFe::~TFiscNFe()
{
    // The documents go before the configuration they read.
    FNotasFiscais.reset();
}

// Configuracoes() casts the base's object to TConfiguracoesNFe unchecked, so this factory must
// keep returning that type or one derived from it.
std::unique_ptr<TConfiguracoes> TFiscNFe::CreateConfiguracoes()
{
    return std::make_unique<TConfiguracoesNFe>(this);
}

void TFiscNFe::SetStatus(TStatusFiscNFe stNewStatus)
{
    if (stNewStatus == FStatus) return;
    // Stored before the callback, so a handler that reads Status() sees the new value.
    FStatus = stNewStatus;
    if (OnStatusChange) OnStatusChange();
}

QString TFiscNFe::GetNomeModeloDFe() const
{
    return Configuracoes().Geral().ModeloDF() == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

QString TFiscNFe::GetNameSpaceURI() const
{
    return QString::fromLatin1(TNFeXmlWriter::kNamespace);
}

QString TFiscNFe::NomeServicoToNomeSchema(const QString& NomeServico) const
{
    bool ok = false;
    const TLayOut layout = ServicoToLayOut(ok, NomeServico);
    return ok ? SchemaNFeToStr(LayOutToSchema(layout)) : QString();
}

bool TFiscNFe::CstatConfirmada(int AValue)
{
    return AValue == 100 || AValue == 120 || AValue == 150;
}

bool TFiscNFe::CstatProcessado(int AValue)
{
    return AValue == 100 || AValue == 120 || AValue == 150;
}

bool TFiscNFe::CstatCancelada(int AValue)
{
    return AValue == 101 || AValue == 135 || AValue == 151 || AValue == 155;
}

bool TFiscNFe::EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo)
{
    // Relies on the enumerators being declared in version order. For state 13 an NFC-e gives false
    // on 3.10 and true on a later layout.
    if (AVersao < TpcnVersaoDF::ve310) return false;
    // Amazonas kept the old reception of the NFC-e on layout 3.10.
    return !(AModelo == TpcnModeloDF::moNFCe && AVersao == TpcnVersaoDF::ve310 && AUFCodigo == 13);
}

// Plain text search, first match wins, so the order of the tests matters. The tags are sought
// without their closing bracket because they may carry attributes; text that matches none counts
// as schNfe.
TSchemaNFe TFiscNFe::IdentificaSchema(const QString& AXML)
{
    if (AXML.contains(QLatin1String("<infNFe"))) return TSchemaNFe::schNfe;
    if (AXML.contains(QLatin1String("<infCanc"))) return TSchemaNFe::schcancNFe;
    if (AXML.contains(QLatin1String("<infInut"))) return TSchemaNFe::schInutNFe;
    if (AXML.contains(QLatin1String("<infEvento"))) {
        QString tipo;
        const qsizetype de = AXML.indexOf(QLatin1String("<tpEvento>"));
        if (de >= 0) {
            const qsizetype inicio = de + qsizetype(qstrlen("<tpEvento>"));
            const qsizetype ate = AXML.indexOf(QLatin1String("</tpEvento>"), inicio);
            if (ate >= 0) tipo = AXML.mid(inicio, ate - inicio).trimmed();
        }
        if (tipo == QLatin1String("110111")) return TSchemaNFe::schEnvEventoCancNFe;
        if (tipo == QLatin1String("210200") || tipo == QLatin1String("210210") || tipo == QLatin1String("210220") ||
            tipo == QLatin1String("210240"))
            return TSchemaNFe::schEnvConfRecebto;
        if (tipo == QLatin1String("110140")) return TSchemaNFe::schEnvEPEC;
        // An event with any other type, or with no readable tpEvento, ends here.
        return TSchemaNFe::schEnvCCe;
    }
    return TSchemaNFe::schNfe;
}

QString TFiscNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico)
{
    const QString schema = NomeServicoToNomeSchema(LayOutToServico(ALayOut));
    if (schema.isEmpty()) return {};
    double versao = VersaoServico;
    QString arquivo;
    AchaArquivoSchema(schema, versao, arquivo);
    return arquivo;
}

QString TFiscNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico)
{
    // Zero means no version is known. Otherwise the path is only composed, not looked up on disk:
    // folder "schemas" and version 1 give "schemas/", the event's name and "_v1.00.xsd".
    if (VersaoServico == 0) return {};
    QString pasta = Configuracoes().Arquivos().PathSchemas();
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    QString nome = SchemaEventoToStr(ASchemaEventoNFe);
    if (ASchemaEventoNFe == TSchemaNFe::schEnvEPEC) nome += GetNomeModeloDFe();
    return pasta + nome + QStringLiteral("_v") + QString::number(VersaoServico, 'f', 2) + QStringLiteral(".xsd");
}

void TFiscNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, QString& URL, QString& Servico,
                                  QString& SoapAction)
{
    TConfiguracoesNFe& c = Configuracoes();
    QString uf;
    // In the two SVC contingency forms the contingency environment's name takes the place of the
    // state in the lookup.
    switch (c.Geral().FormaEmissao()) {
    case TFiscTipoEmissao::teSVCAN:
        uf = QStringLiteral("SVC-AN");
        break;
    case TFiscTipoEmissao::teSVCRS:
        uf = QStringLiteral("SVC-RS");
        break;
    default:
        uf = c.WebServices().UF();
        break;
    }
    Versao = VersaoDFToDbl(c.Geral().VersaoDF());
    // Emptied so that no text from an earlier call goes into the lookup.
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    TFiscDFe::LerServicoDeParams(GetNomeModeloDFe(), uf, c.WebServices().Ambiente(), LayOutToServico(LayOutServico),
                                 Versao, URL, Servico, SoapAction);
}

QString TFiscNFe::LerVersaoDeParams(TLayOut LayOutServico)
{
    TConfiguracoesNFe& c = Configuracoes();
    const double v = TFiscDFe::LerVersaoDeParams(GetNomeModeloDFe(), c.WebServices().UF(), c.WebServices().Ambiente(),
                                                 LayOutToServico(LayOutServico), VersaoDFToDbl(c.Geral().VersaoDF()));
    return QString::number(v, 'f', 2);
}

void TFiscNFe::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem,
                           const QStringList* sCC, const QStringList* Anexos, const QByteArray* StreamNFe,
                           const QString& NomeArq, const QStringList* sReplyTo, const QStringList* sBCC)
{
    SetStatus(TStatusFiscNFe::stNFeEmail);
    try {
        TFiscDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo, sBCC);
    } catch (...) {
        // The status must fall back before the same exception travels on, or the engine would go
        // on reporting a mailing.
        SetStatus(TStatusFiscNFe::stIdle);
        throw;
    }
    SetStatus(TStatusFiscNFe::stIdle);
}

int TFiscNFe::NotasFiscaisCount() const
{
    return FNotasFiscais ? FNotasFiscais->Count() : 0;
}

const TNFe* TFiscNFe::NotaFiscalImpressao(int indice) const
{
    // The pointer leads into the collection's item, so it is good only until that item is deleted
    // or the collection cleared.
    if (!FNotasFiscais || indice < 0 || indice >= FNotasFiscais->Count()) return nullptr;
    return &FNotasFiscais->GetItem(indice).NFe();
}

QString TFiscNFe::QuebradeLinha() const
{
    return Configuracoes().WebServices().QuebradeLinha();
}

QString TFiscNFe::PastaPDFDocumento(const QString& pasta, const TNFe& nfe) const
{
    auto& arquivos = const_cast<TFiscNFe*>(this)->Configuracoes().Arquivos();
    // A null date stands for "not filed by issue date".
    const QDateTime data = arquivos.EmissaoPathNFe() ? nfe.Ide.dEmi : QDateTime();
    QString modelo;
    // The document's own model decides the folder, since a collection may hold a model other than
    // the configured one; the configured name serves only for models other than 65 and 55.
    if (nfe.Ide.modelo == 65)
        modelo = QStringLiteral("NFCe");
    else if (nfe.Ide.modelo == 55)
        modelo = QStringLiteral("NFe");
    else
        modelo = GetNomeModeloDFe();
    return arquivos.GetPath(pasta, modelo, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, modelo);
}
