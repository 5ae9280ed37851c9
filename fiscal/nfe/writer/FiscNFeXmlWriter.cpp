/*
 * Builds the XML of an NF-e or NFC-e from the model in FNFe, from the root element down to the
 * issuer, recipient, pickup, delivery and authorised-reader groups. GerarXml drives the run: it
 * settles formats and access key first, creates the root, then hangs infNFe, the supplement, the
 * signature and the protocol on it in that order. Group methods return a node they own, or null
 * when the group does not apply, and repeated groups fill a list; the caller attaches both with
 * anexar. The run also writes to the model (key fields, signature URI, some recipient fields), so
 * later steps depend on earlier ones. Doubtful content is mostly reported through alerts, while a
 * key that contradicts the protocol raises an exception.
 */
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"

#include "common/base/Validadores.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "common/tabelas/CodigosOficiais.h"
#include "common/base/FiscTimeZone.h"
#include "common/base/InscricaoEstadual.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriterUtil.h"

using namespace FiscNFeEscrita;
using namespace pcnConversaoNFe;

TNFeXmlWriter::TNFeXmlWriter(TNFe& nfe) : FNFe(nfe) {}

// The NF-e options are handed back through the general options type. The group methods later read
// NF-e settings such as NormatizarMunicipios and GerarTagAssinatura from Opcoes().
std::unique_ptr<TFiscXmlWriterOptions> TNFeXmlWriter::CreateOptions()
{
    return std::make_unique<TNFeXmlWriterOptions>();
}

// The name follows infNFe.ID, which iniciarGeracao may rewrite. Ask for it after GerarXml when key
// fields have changed, or the name will carry the previous key.
QString TNFeXmlWriter::ObterNomeArquivo() const
{
    return FiscDFeUtil::RemoverLiteralChave(FNFe.infNFe.ID) + QStringLiteral("-nfe.xml");
}

// Returns the document as text without trailing line breaks. The loop takes CR and LF in any mix,
// and stops on an empty string because endsWith is then false.
QString TNFeXmlWriter::Xml() const
{
    QString xml = QString::fromUtf8(Document().Xml());
    while (xml.endsWith(QLatin1Char('\n')) || xml.endsWith(QLatin1Char('\r'))) xml.chop(1);
    return xml;
}

// Gives the date and time text with the offset of the state in Ide.cUF. A local-time value is
// taken as the state's own wall clock and is not converted; a value with UTC, an offset or a zone
// is converted so that it still names the same instant.
QString TNFeXmlWriter::DataHoraComZona(const QDateTime& dh) const
{
    if (!dh.isValid() || dh.timeSpec() == Qt::LocalTime) return DataHoraComOffset(dh, FNFe.Ide.cUF);
    // An instant (UTC, an offset or a zone): the same instant on the state's clock. The state's
    // offset is that of its own wall-clock time, found from a first guess at -03:00.
    int offset = -3 * 3600;
    // Kept outside the loop because the text of the last pass is the result, also when the loop
    // ends by its limit and not by a break.
    QString texto;
    // Example: 12:00 UTC becomes 09:00 with the first guess of -03:00. If the state writes -04:00,
    // escrito is -14400 and differs from -10800, so the second pass converts again to 08:00 and
    // the text ends in -04:00, which now agrees. Two passes allow one correction of the guess.
    for (int passo = 0; passo < 2; ++passo) {
        const QDateTime naUF = dh.toOffsetFromUtc(offset);
        // Rebuilding from date and time drops the numeric offset and leaves a bare wall clock, the
        // form DataHoraComOffset also receives for local values.
        texto = DataHoraComOffset(QDateTime(naUF.date(), naUF.time()), FNFe.Ide.cUF);
        const QStringView z = QStringView(texto).right(6);
        // Without a six-character tail that starts with a sign there is no offset to compare, so
        // the text is returned as it is.
        if (z.size() != 6 || (z[0] != QLatin1Char('+') && z[0] != QLatin1Char('-'))) break;
        // The tail has the form -03:00: hours at position 1, minutes at position 4, with the colon
        // skipped. The sign multiplies the whole sum, so -03:30 gives -12600 and not -9000.
        const int escrito =
            (z.mid(1, 2).toInt() * 3600 + z.mid(4, 2).toInt() * 60) * (z[0] == QLatin1Char('-') ? -1 : 1);
        if (escrito == offset) break;
        offset = escrito;
    }
    return texto;
}

// Takes the description before the message, while wAlerta wants the message first; the wrapper
// types TMensagemAlerta and TDescricaoCampo keep the two strings from being swapped. The id and
// tag are read as Latin-1, which suits their plain ASCII literals.
void TNFeXmlWriter::Alerta(const char* id, const char* tag, const QString& descricao, const QString& mensagem)
{
    wAlerta(QString::fromLatin1(id), QString::fromLatin1(tag), TMensagemAlerta(mensagem), TDescricaoCampo(descricao));
}

// Reports a list that is longer than its limit but removes nothing from it. The limit itself is
// accepted: with maximo 10, ten items pass and eleven raise the alert. The description is read as
// UTF-8 because these literals may hold accented letters.
void TNFeXmlWriter::Ocorrencias(int quantidade, int maximo, const char* id, const char* tag, const char* descricao)
{
    if (quantidade > maximo)
        Alerta(id, tag, QString::fromUtf8(descricao),
               QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") +
                   QString::number(maximo));
}

namespace {

// Decides whether an option applies in the current environment. Values other than the three named
// here, or an option meant for the other environment, give false.
bool forcar(TForcarGeracaoTag f, TFiscTipoAmbiente amb)
{
    return f == TForcarGeracaoTag::fgtSempre ||
           (f == TForcarGeracaoTag::fgtSomenteProducao && amb == TFiscTipoAmbiente::taProducao) ||
           (f == TForcarGeracaoTag::fgtSomenteHomologacao && amb == TFiscTipoAmbiente::taHomologacao);
}

QString versaoTexto(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

// Gives 1 when the option applies to the document's environment and 0 otherwise. With
// fgtSomenteProducao, for instance, it is 1 in taProducao and 0 in taHomologacao.
int TNFeXmlWriter::OcorrenciasVICMSSubstituto() const
{
    return forcar(const_cast<TNFeXmlWriter*>(this)->Opcoes().ForcarGerarTagRejeicao938, FNFe.Ide.tpAmb) ? 1 : 0;
}

// Needs both conditions: even with fgtSempre the result stays 0 unless the operation is marked as
// being with a final consumer.
int TNFeXmlWriter::OcorrenciasICMSEfetivo() const
{
    return FNFe.Ide.indFinal == TpcnConsumidorFinal::cfConsumidorFinal &&
                   forcar(const_cast<TNFeXmlWriter*>(this)->Opcoes().ForcarGerarTagRejeicao906, FNFe.Ide.tpAmb)
               ? 1
               : 0;
}

// Prepares the state that the group methods read, so it must run before any of them. Pass true for
// manterChaveLida only when FNFe.Lido is set, because it is dereferenced here without a further
// test; GerarXml tests the pointer before it asks for this.
void TNFeXmlWriter::iniciarGeracao(bool manterChaveLida)
{
    // This flag and the alert list are reset so that a second run of the same writer does not
    // start with results of the first.
    FpGerarGrupoIBSCBSTot = false;
    ListaDeAlertas.clear();

    // The number formats depend on the layout version: value fields take four decimals under 3.10
    // and two otherwise, and the second format takes ten under 2.00 and four otherwise.
    FpUsar_tcDe4 = versao(3.10);
    FormatoValor4ou2 = FpUsar_tcDe4 ? T::tcDe4 : T::tcDe2;
    FormatoValor10ou4 = versao(2.00) ? T::tcDe10 : T::tcDe4;

    // The access key, written back into the model; a read key stays while its fields do.
    FpChaveNFe = FNFe.ChaveDosCampos();
    // The key computed now is compared with the one computed when the document was read, not with
    // the key that was read. If they match, the fields behind the key have not changed, and the
    // read key is kept even where it differs from the computed one. The early return then leaves
    // ID, cDV and cNF as they stand.
    if (manterChaveLida && FNFe.Lido->ChaveLida.size() == 44 && FpChaveNFe == FNFe.Lido->ChaveCalculada) {
        FpChaveNFe = FNFe.Lido->ChaveLida;
        return;
    }
    // ID becomes the literal NFe plus the key. The check digit and numeric code are taken back out
    // of the same key, so that GerarIde, which writes both, agrees with the Id attribute.
    FNFe.infNFe.ID = QStringLiteral("NFe") + FpChaveNFe;
    FNFe.Ide.cDV = FiscDFeUtil::ExtrairDigitoChaveAcesso(FpChaveNFe);
    FNFe.Ide.cNF = FiscDFeUtil::ExtrairCodigoChaveAcesso(FpChaveNFe);
}

// Runs one complete generation. A protocol number in procNFe decides the shape of the result: with
// one, NFe is wrapped in nfeProc and followed by its protocol; without one, NFe itself is the
// root.
bool TNFeXmlWriter::GerarXml()
{
    const bool idaEVolta = FNFe.Lido && FNFe.IdaEVolta;
    iniciarGeracao(idaEVolta);

    const bool processada = !FNFe.procNFe.nProt.isEmpty();
    const QString chaveProtocolo = FNFe.procNFe.chNFe.trimmed();
    // A protocol must belong to the key being written. A blank protocol key is not compared. The
    // test comes before Document().Clear(), so when it throws the previous document has not yet
    // been cleared here.
    if (processada && !chaveProtocolo.isEmpty() && chaveProtocolo != FpChaveNFe)
        throw EFiscException(QStringLiteral("Documento autorizado não gerado: a chave de acesso %1 difere da chave %2 "
                                            "do protocolo %3.")
                                 .arg(FpChaveNFe, chaveProtocolo, FNFe.procNFe.nProt));

    Document().Clear();
    const QString ns = QString::fromLatin1(kNamespace);
    No nfe = CreateElement(QStringLiteral("NFe"), ns);
    // Plain pointers into the tree, which do not own their nodes. Ownership moves to the parent or
    // to Document, so the local No variables must not be used after std::move; the code goes on
    // with raiz and noNFe. Both name the same node when there is no nfeProc.
    TFiscXmlNode* raiz = nullptr;
    TFiscXmlNode* noNFe = nullptr;
    if (processada) {
        No proc = CreateElement(QStringLiteral("nfeProc"), ns);
        proc->SetAttribute(QStringLiteral("versao"), versaoTexto(FNFe.infNFe.Versao));
        noNFe = proc->AppendChild(std::move(nfe));
        raiz = Document().SetRoot(std::move(proc));
    } else {
        raiz = noNFe = Document().SetRoot(std::move(nfe));
    }

    No inf = GerarInfNFe();
    // Only a document that was read and is marked for the round trip takes this step. It works on
    // the finished infNFe, so it has to come after GerarInfNFe and before the node is attached.
    if (idaEVolta) inf = reconciliar(std::move(inf));
    anexar(noNFe, std::move(inf));

    if (!FNFe.infNFeSupl.qrCode.isEmpty()) {
        No supl = CreateElement(QStringLiteral("infNFeSupl"));
        const QString qr = FNFe.infNFeSupl.qrCode;
        // An address with the ?p= parameter is written as ordinary text; other forms go through
        // the CDATA branch.
        if (qr.contains(QLatin1String("?p="))) {
            AppendNode(supl.get(), T::tcStr, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 60, 1000, 1, qr,
                       QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false);
        } else {
            // Kept as a CDATA section; the size limits count the wrapper.
            const QString envolto = QStringLiteral("<![CDATA[") + qr + QStringLiteral("]]>");
            // This node serves to apply the size limits and is then thrown away, since its text
            // holds the wrapper as plain characters. The wrapper adds 9 + 3 = 12 characters, so
            // limits of 60 to 1000 leave 48 to 988 for the code itself. When a node comes back, a
            // fresh qrCode element with a real CDATA child takes its place.
            No no = AddNode(T::tcStr, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 60, 1000, 1, envolto,
                            QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false);
            if (no) {
                No limpo = CreateElement(QStringLiteral("qrCode"));
                limpo->AppendChild(Document().CreateCDATA(qr));
                anexar(supl.get(), std::move(limpo));
            }
        }
        if (versao(4.00))
            AppendNode(supl.get(), T::tcStr, QStringLiteral("ZX03"), QStringLiteral("urlChave"), 21, 85, 1,
                       FNFe.infNFeSupl.urlChave,
                       QStringLiteral("URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"), false);
        anexar(noNFe, std::move(supl));
    }

    const TSignature& s = FNFe.signature;
    // assinada and vazia are not opposites. With only one or two of the three parts filled both
    // are false, so taSomenteSeAssinada and taSomenteParaNaoAssinada each leave the signature out,
    // and only taSempre writes it.
    const bool assinada = !s.DigestValue.isEmpty() && !s.SignatureValue.isEmpty() && !s.X509Certificate.isEmpty();
    const bool vazia = s.DigestValue.isEmpty() && s.SignatureValue.isEmpty() && s.X509Certificate.isEmpty();
    bool assinatura = false;
    switch (Opcoes().GerarTagAssinatura) {
    case TFiscTagAssinatura::taSempre:
        assinatura = true;
        break;
    case TFiscTagAssinatura::taNunca:
        break;
    case TFiscTagAssinatura::taSomenteSeAssinada:
        assinatura = assinada;
        break;
    case TFiscTagAssinatura::taSomenteParaNaoAssinada:
        assinatura = vazia;
        break;
    }
    if (assinatura) {
        // The reference must point at the Id attribute of infNFe, so it is built from the ID
        // settled in iniciarGeracao. The value is stored in the model before GerarSignature reads
        // it.
        FNFe.signature.URI = QStringLiteral("#NFe") + FiscDFeUtil::RemoverLiteralChave(FNFe.infNFe.ID);
        anexar(noNFe, GerarSignature(FNFe.signature));
    }

    // The protocol hangs on raiz, which here is nfeProc, and so becomes a sibling of NFe rather
    // than a part of it.
    if (processada) anexar(raiz, GerarProtNFe());
    return false;
}

// Assembles infNFe. The order of the calls is the order of the elements in the XML, and the NF-e
// schema prescribes that sequence, so a new group has to be inserted at its schema position and
// not at the end.
TNFeXmlWriter::No TNFeXmlWriter::GerarInfNFe()
{
    No inf = CreateElement(QStringLiteral("infNFe"));
    inf->SetAttribute(QStringLiteral("Id"), FNFe.infNFe.ID);
    inf->SetAttribute(QStringLiteral("versao"), versaoTexto(FNFe.infNFe.Versao));
    TFiscXmlNode* p = inf.get();

    anexar(p, GerarIde());
    anexar(p, GerarEmit());
    anexar(p, GerarAvulsa());
    const TDest& d = FNFe.Dest;
    // Only model 65 may go without a recipient, and only if it has neither a tax number nor a
    // foreign document. An address with UF EX still keeps the group, because a foreign buyer may
    // have no document. Model 55 always calls GerarDest.
    const bool semDest = FNFe.Ide.modelo == 65 && d.CNPJCPF.trimmed().isEmpty() &&
                         d.idEstrangeiro.trimmed().isEmpty() && d.EnderDest.UF != QLatin1String("EX");
    if (!semDest) anexar(p, GerarDest());
    {
        const TRetirada& r = FNFe.Retirada;
        // Both places share one builder. The letter is the prefix of the field ids, and the last
        // argument selects which municipality and UF are checked: the adjusted ones for retirada,
        // the model's own for entrega.
        anexar(p, GerarLocal("retirada", "F", r.CNPJCPF, r.xNome, r.xLgr, r.nro, r.xCpl, r.xBairro, r.cMun, r.xMun,
                             r.UF, r.CEP, r.cPais, r.xPais, r.fone, r.Email, r.IE, true));
        const TEntrega& e = FNFe.Entrega;
        anexar(p, GerarLocal("entrega", "G", e.CNPJCPF, e.xNome, e.xLgr, e.nro, e.xCpl, e.xBairro, e.cMun, e.xMun, e.UF,
                             e.CEP, e.cPais, e.xPais, e.fone, e.Email, e.IE, false));
    }
    // One list serves the three repeated groups in turn. Each must be attached before the next one
    // is generated, or their elements would be mixed.
    Lista lista;
    GerarautXML(lista);
    anexar(p, lista);
    GerarDet(lista);
    anexar(p, lista);
    anexar(p, GerarTotal());
    anexar(p, GerarTransp());
    anexar(p, GerarCobr());
    // Payments are written under layout 4.00 for every model, but under 3.00 only for models other
    // than 55.
    if (versao(4.00) || (versao(3.00) && FNFe.Ide.modelo != 55)) {
        Gerarpag(lista);
        anexar(p, lista);
    }
    anexar(p, GerarInfIntermed());
    anexar(p, GerarInfAdic());
    anexar(p, GerarExporta());
    anexar(p, GerarCompra());
    anexar(p, GerarCana());
    if (versao(4.00)) anexar(p, GerarinfRespTec());
    anexar(p, GerarAgropecuario());
    return inf;
}

// Builds the identification group. Validity alerts follow the writing of a field, so a value that
// fails its check is still present in the XML. iniciarGeracao must have run, as cNF and cDV are
// taken from the model.
TNFeXmlWriter::No TNFeXmlWriter::GerarIde()
{
    const TIde& ide = FNFe.Ide;
    No no = CreateElement(QStringLiteral("ide"));
    TFiscXmlNode* p = no.get();

    NFE_ADD(p, T::tcInt, "B02", "cUF", 2, 2, 1, ide.cUF, "Código IBGE da UF");
    if (!FiscDFeUtil::ValidarCodigoUF(ide.cUF)) Alerta("B02", "cUF", QStringLiteral("Código IBGE da UF"));
    NFE_ADD(p, T::tcInt, "B03", "cNF", 8, 8, 1, ide.cNF, "Código do Documento Fiscal");
    NFE_ADD(p, T::tcStr, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
    if (!versao(4.00))
        NFE_ADD(p, T::tcStr, "B05", "indPag", 1, 1, 1, IndpagToStrEX(ide.indPag), "Indicador da forma de pagamento");
    NFE_ADD(p, T::tcInt, "B06", "mod", 2, 2, 1, ide.modelo, "Modelo do Documento Fiscal");
    NFE_ADD(p, T::tcInt, "B07", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal");
    NFE_ADD(p, T::tcInt, "B08", "nNF", 1, 9, 1, ide.nNF, "Numero do Documento Fiscal");
    // Layout 3.00 joins date and time in one 25-character field with offset, such as
    // 2024-01-10T09:00:00-03:00. Older layouts have a separate date and an exit time, and the time
    // is written only when there is an exit date for it to belong to.
    if (versao(3.00)) {
        NFE_ADD(p, T::tcStr, "B09", "dhEmi", 25, 25, 1, DataHoraComZona(ide.dEmi), "Data de emissão");
        // In this layout the exit date belongs to model 55 alone; for other models a filled
        // dSaiEnt is ignored.
        if (ide.modelo == 55 && ide.dSaiEnt.isValid())
            NFE_ADD(p, T::tcStr, "B10", "dhSaiEnt", 25, 25, 0, DataHoraComZona(ide.dSaiEnt),
                    "Data de saída ou entrada da mercadoria/produto");
    } else {
        NFE_ADD(p, T::tcDat, "B09", "dEmi", 10, 10, 1, ide.dEmi, "Data de emissão");
        NFE_ADD(p, T::tcDat, "B10", "dSaiEnt", 10, 10, 0, ide.dSaiEnt,
                "Data de saída ou entrada da mercadoria/produto");
        if (ide.dSaiEnt.isValid())
            NFE_ADD(p, T::tcHor, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt,
                    "Hora de saída ou entrada da mercadoria/produto");
    }
    NFE_ADD(p, T::tcDat, "B09", "dPrevEntrega", 10, 10, 0, ide.dPrevEntrega, "Data de previsão de entrega");
    NFE_ADD(p, T::tcStr, "B11", "tpNF", 1, 1, 1, pcnConversao::tpNFToStr(ide.tpNF), "Tipo do Documento Fiscal");
    if (versao(3.00))
        NFE_ADD(p, T::tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoToStr(ide.idDest), "Destino da Operação");
    NFE_ADD(p, T::tcInt, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG");
    if (!FiscDFeUtil::ValidarMunicipio(ide.cMunFG)) Alerta("B12", "cMunFG", QStringLiteral("Código do Município FG"));
    // Zero stands for not informed, so neither the element nor its alert is produced.
    if (ide.cMunFGIBS > 0) {
        NFE_ADD(p, T::tcInt, "B12a", "cMunFGIBS", 7, 7, 0, ide.cMunFGIBS,
                "Código do Município de consumo, fato gerador do IBS / CBS");
        if (!FiscDFeUtil::ValidarMunicipio(ide.cMunFGIBS))
            Alerta("B12", "cMunFGIBS", QStringLiteral("Código do Município de consumo, fato gerador do IBS / CBS"));
    }
    Lista refs;
    // The place of the references depends on the layout: before tpImp in the older ones, after the
    // contingency fields under 3.00. The two tests are opposites, so the list is generated exactly
    // once.
    if (!versao(3.00)) {
        GerarIdeNFref(refs);
        anexar(p, refs);
    }
    NFE_ADD(p, T::tcStr, "B21", "tpImp", 1, 1, 1, pcnConversao::TpImpToStr(ide.tpImp),
            "Formato de Impressão do Documento Auxiliar");
    NFE_ADD(p, T::tcStr, "B22", "tpEmis", 1, 1, 1, pcnConversao::TpEmisToStr(ide.tpEmis), "Tipo de Emissão");
    NFE_ADD(p, T::tcInt, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
    NFE_ADD(p, T::tcStr, "B24", "tpAmb", 1, 1, 1, pcnConversao::TpAmbToStr(ide.tpAmb), "Identificação do Ambiente");
    NFE_ADD(p, T::tcStr, "B25", "finNFe", 1, 1, 1, FinNFeToStr(ide.finNFe), "Finalidade de emissão da NFe");
    // The debit and credit kinds depend on finNFe. A value left in the model for another purpose
    // is not written.
    if (versao(4.00) && ide.finNFe == TpcnFinalidadeNFe::fnDebito)
        NFE_ADD(p, T::tcStr, "B25a", "tpNFDebito", 2, 2, 0, tpNFDebitoToStr(ide.tpNFDebito), "Tipo de Nota de Débito");
    if (versao(4.00) && ide.finNFe == TpcnFinalidadeNFe::fnCredito)
        NFE_ADD(p, T::tcStr, "B25b", "tpNFCredito", 2, 2, 0, tpNFCreditoToStr(ide.tpNFCredito),
                "Tipo de Nota de Crédito");
    if (versao(3.00)) {
        NFE_ADD(p, T::tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
                "Indicador de Operação com Consumidor Final");
        NFE_ADD(p, T::tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorToStr(ide.indPres),
                "Indicador de Presença do Consumidor Final");
    }
    if (versao(4.00)) {
        NFE_ADD(p, T::tcStr, "B25b", "indIntermed", 1, 1, 0, IndIntermedToStr(ide.indIntermed),
                "Indicador de Intermediador/marketplace");
        NFE_ADD(p, T::tcNumStr, "B25c", "cIndOp", 6, 6, 0, ide.cIndOp,
                "Código indicador do local da operação de fornecimento");
    }
    NFE_ADD(p, T::tcStr, "B26", "procEmi", 1, 1, 1, pcnConversao::procEmiToStr(ide.procEmi),
            "Processo de emissão do DF-e");
    NFE_ADD(p, T::tcStr, "B27", "verProc", 1, 20, 1, ide.verProc, "Versão do processo de emissão");
    // Either field alone opens the contingency pair, and both are then generated as required. A
    // justification without a valid date therefore still produces a dhCont entry, with no usable
    // date in it.
    if (ide.dhCont.isValid() || !ide.xJust.isEmpty()) {
        // The text is 25 characters with the offset and 19 without it, which is why the size
        // limits differ between the branches.
        if (versao(3.00))
            NFE_ADD(p, T::tcStr, "B28", "dhCont", 25, 25, 1, DataHoraComZona(ide.dhCont),
                    "Data e Hora da entrada em contingência");
        else
            NFE_ADD(p, T::tcStr, "B28", "dhCont", 19, 19, 1,
                    ide.dhCont.isValid() ? ide.dhCont.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) : QString(),
                    "Data e Hora da entrada em contingência");
        NFE_ADD(p, T::tcStr, "B29", "xJust", 1, 256, 1, ide.xJust, "Justificativa da entrada em contingência");
    }
    if (versao(3.00)) {
        GerarIdeNFref(refs);
        anexar(p, refs);
    }
    anexar(p, Gerar_Ide_CompraGov());
    anexar(p, Gerar_gPagAntecipado());
    return no;
}

// Adds one NFref element to the list for each item of the collection, in the same order. The
// groups inside are chosen by which fields are filled: a number of zero or an empty text means
// that kind of reference is not present.
void TNFeXmlWriter::GerarIdeNFref(Lista& lista)
{
    const TNFrefCollection& refs = FNFe.Ide.NFref;
    for (const TNFrefCollectionItem& r : refs) {
        No no = CreateElement(QStringLiteral("NFref"));
        TFiscXmlNode* p = no.get();
        // refNFe takes precedence: refNFeSig is considered only when refNFe is empty. The
        // remaining kinds are tested independently of these two.
        if (!r.refNFe.isEmpty()) {
            NFE_ADD(p, T::tcStr, "B13", "refNFe", 44, 44, 1, FiscDFeUtil::RemoverLiteralChave(r.refNFe),
                    "Chave de acesso das NF-e referenciadas");
            // The check receives the key as stored in the model, while the element gets it after
            // RemoverLiteralChave.
            if (!FiscDFeUtil::ValidarChave(r.refNFe))
                Alerta("B13", "refNFe", QStringLiteral("Chave de acesso das NF-e referenciadas"));
        } else if (!r.refNFeSig.isEmpty()) {
            NFE_ADD(p, T::tcStr, "B13", "refNFeSig", 44, 44, 1, FiscDFeUtil::RemoverLiteralChave(r.refNFeSig),
                    "Chave de acesso das NF-e referenciadas");
        }
        if (r.RefNF.nNF > 0) {
            No g = CreateElement(QStringLiteral("refNF"));
            NFE_ADD(g.get(), T::tcInt, "B15", "cUF", 2, 2, 1, r.RefNF.cUF, "Código IBGE da UF");
            if (!FiscDFeUtil::ValidarCodigoUF(r.RefNF.cUF)) Alerta("B15", "cUF", QStringLiteral("Código IBGE da UF"));
            NFE_ADD(g.get(), T::tcEsp, "B16", "AAMM", 4, 4, 1, r.RefNF.AAMM, "Ano e Mês");
            if (!FiscDFeUtil::ValidarAAMM(r.RefNF.AAMM))
                Alerta("B16", "AAMM", QStringLiteral("Ano e Mês"), QStringLiteral("Periodo inválido"));
            anexar(g.get(), AddNodeCNPJ(QStringLiteral("B17"), r.RefNF.CNPJ, 1058, true));
            NFE_ADD(g.get(), T::tcInt, "B18", "mod", 2, 2, 1, r.RefNF.modelo, "Modelo do Documento Fiscal");
            if (!FiscDFeUtil::ValidarMod(r.RefNF.modelo, FNFe.infNFe.Versao))
                Alerta("B18", "mod", QStringLiteral("Modelo do Documento Fiscal"),
                       QStringLiteral("Modelo de documento inválido"));
            NFE_ADD(g.get(), T::tcInt, "B19", "serie", 1, 3, 1, r.RefNF.serie, "Série do Documento Fiscal");
            NFE_ADD(g.get(), T::tcInt, "B20", "nNF", 1, 9, 1, r.RefNF.nNF, "Numero do Documento Fiscal");
            anexar(p, std::move(g));
        }
        if (r.RefNFP.nNF > 0) {
            No g = CreateElement(QStringLiteral("refNFP"));
            NFE_ADD(g.get(), T::tcInt, "B20b", "cUF", 2, 2, 1, r.RefNFP.cUF, "Código IBGE da UF");
            if (!FiscDFeUtil::ValidarCodigoUF(r.RefNFP.cUF)) Alerta("B20b", "cUF", QStringLiteral("Código IBGE da UF"));
            NFE_ADD(g.get(), T::tcEsp, "B20c", "AAMM", 4, 4, 1, r.RefNFP.AAMM, "Ano e Mês");
            if (!FiscDFeUtil::ValidarAAMM(r.RefNFP.AAMM))
                Alerta("B20c", "AAMM", QStringLiteral("Ano e Mês"), QStringLiteral("Periodo inválido"));
            anexar(g.get(), AddNodeCNPJCPF(QStringLiteral("B20d"), QStringLiteral("B20e"), r.RefNFP.CNPJCPF));
            NFE_ADD(g.get(), T::tcStr, "B20f", "IE", 1, 14, 1, r.RefNFP.IE, "Inscrição Estadual");
            // The model is held as text here, unlike in RefNF. toInt returns 0 for text that is
            // not a whole number.
            NFE_ADD(g.get(), T::tcInt, "B20f", "mod", 2, 2, 1, r.RefNFP.modelo.toInt(), "Modelo do Documento Fiscal");
            NFE_ADD(g.get(), T::tcInt, "B20g", "serie", 1, 3, 1, r.RefNFP.serie, "Série do Documento Fiscal");
            NFE_ADD(g.get(), T::tcInt, "B20h", "nNF", 1, 9, 1, r.RefNFP.nNF, "Numero do Documento Fiscal");
            anexar(p, std::move(g));
        }
        if (!r.refCTe.isEmpty()) {
            NFE_ADD(p, T::tcStr, "B20i", "refCTe", 44, 44, 1, FiscDFeUtil::RemoverLiteralChave(r.refCTe),
                    "Chave de acesso do CT-e referenciado");
            if (!FiscDFeUtil::ValidarChave(r.refCTe))
                Alerta("B20i", "refCTe", QStringLiteral("Chave de acesso do CT-e referenciado"));
        }
        if (!r.RefECF.nCOO.isEmpty()) {
            No g = CreateElement(QStringLiteral("refECF"));
            NFE_ADD(g.get(), T::tcStr, "B20k", "mod", 2, 2, 1, ECFModRefToStr(r.RefECF.modelo),
                    "Modelo do Documento Fiscal");
            NFE_ADD(g.get(), T::tcInt, "B20l", "nECF", 3, 3, 1, r.RefECF.nECF, "Número de ordem seqüencial do ECF");
            NFE_ADD(g.get(), T::tcInt, "B20m", "nCOO", 6, 6, 1, r.RefECF.nCOO,
                    "Número do Contador de Ordem de Operação - COO");
            anexar(p, std::move(g));
        }
        lista.push_back(std::move(no));
    }
    Ocorrencias(refs.Count(), 999, "B12a", "NFref", "Quantidade de Documento Fiscal");
}

// Brings municipality, name and UF into agreement. The arguments are changed in place, so callers
// pass local copies and the model keeps its own values.
void TNFeXmlWriter::AjustarMunicipioUF(int& cMun, QString& xMun, QString& UF, int cPais)
{
    // A country of 0 counts as not informed and is treated like 1058, the home country. The
    // replacement for foreign addresses comes before the option test because it applies even with
    // NormatizarMunicipios off.
    if (cPais != 0 && cPais != 1058) {
        cMun = 9999999;
        xMun = QStringLiteral("EXTERIOR");
        UF = QStringLiteral("EX");
    }
    if (!Opcoes().NormatizarMunicipios) return;
    // Fills in whichever half is missing. Code 0 is looked up from name and UF; an empty name, say
    // with code 3550308, is looked up from the code, and the UF is then replaced too. If no name
    // is found the UF is emptied as well. Foreign addresses skip both branches, having code
    // 9999999 and a name by now.
    if (cMun == 0 && xMun != QLatin1String("EXTERIOR")) {
        cMun = FiscDFeUtil::ObterCodigoMunicipio(xMun, UF, Opcoes().PathArquivoMunicipios);
    } else if (xMun.isEmpty() && cMun != 9999999) {
        QString uf;
        xMun = FiscDFeUtil::ObterNomeMunicipio(cMun, uf, Opcoes().PathArquivoMunicipios, true);
        UF = xMun.isEmpty() ? QString() : uf;
    }
}

TNFeXmlWriter::No TNFeXmlWriter::GerarEmit()
{
    const TEmit& e = FNFe.Emit;
    No no = CreateElement(QStringLiteral("emit"));
    TFiscXmlNode* p = no.get();
    anexar(p, AddNodeCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), e.CNPJCPF));
    NFE_ADD(p, T::tcStr, "C03", "xNome", 2, 60, 1, e.xNome, "Razão social ou Nome");
    NFE_ADD(p, T::tcStr, "C04", "xFant", 1, 60, 0, e.xFant, "Nome fantasia");
    anexar(p, GerarEmitEnderEmit());
    // ISENTO is written unchanged because it has no digits and would be lost in SomenteDigitos.
    // The minimum size of 0 goes with a field that is required but may be empty.
    NFE_ADD(p, T::tcStr, "C17", "IE", 0, 14, 1,
            e.IE == QLatin1String("ISENTO") ? e.IE : FiscTexto::SomenteDigitos(e.IE), "Inscrição Estadual");
    // The check uses the state in Ide.cUF, not the UF of the issuer's address. Documents issued by
    // the tax office itself (peAvulsaFisco) are exempt from it.
    if (Opcoes().ValidarInscricoes && FNFe.Ide.procEmi != TFiscProcessoEmissao::peAvulsaFisco) {
        if (e.IE.isEmpty())
            Alerta("C17", "IE", QStringLiteral("Inscrição Estadual"), QStringLiteral("Nenhum valor informado"));
        else if (!FiscDFeUtil::ValidarIE(e.IE, pcnConversao::CUFtoUF(FNFe.Ide.cUF)))
            Alerta("C17", "IE", QStringLiteral("Inscrição Estadual"));
    }
    NFE_ADD(p, T::tcStr, "C18", "IEST", 2, 14, 0, e.IEST, "Inscrição Estadual do Substituto tributário");
    NFE_ADD(p, T::tcStr, "C19", "IM", 1, 15, 0, e.IM, "Inscrição Municipal");
    // CNAE accompanies the municipal registration: without IM it is not written, even if filled.
    if (!e.IM.isEmpty())
        NFE_ADD(p, T::tcStr, "C20", "CNAE", 7, 7, 0, e.CNAE, "Classificação Nacional de Atividades Econômicas");
    if (versao(2.00)) NFE_ADD(p, T::tcStr, "C21", "CRT", 1, 1, 1, CRTToStr(e.CRT), "Código de Regime Tributário");
    NFE_ADD(p, T::tcStr, "C22", "ISUFEmit", 8, 9, 0, e.ISUFEmit, "Inscrição do emitente da Suframa");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarEmitEnderEmit()
{
    const TenderEmit& a = FNFe.Emit.EnderEmit;
    int cMun = a.cMun;
    QString xMun = a.xMun, UF = a.UF;
    // The issuer is always treated as being in the home country, so the foreign replacement cannot
    // occur here. The cPais element below uses the same fixed 1058 whatever the model holds.
    AjustarMunicipioUF(cMun, xMun, UF, 1058);
    No no = CreateElement(QStringLiteral("enderEmit"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "C06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro");
    NFE_ADD(p, T::tcStr, "C07", "nro", 1, 60, 1, FiscDFeUtil::ExecutarAjusteTagNro(Opcoes().AjustarTagNro, a.nro),
            "Número do Logradouro");
    NFE_ADD(p, T::tcStr, "C08", "xCpl", 1, 60, 0, a.xCpl, "Complemento");
    NFE_ADD(p, T::tcStr, "C09", "xBairro", 2, 60, 1, a.xBairro, "Bairro");
    NFE_ADD(p, T::tcInt, "C10", "cMun", 1, 7, 1, cMun, "Código IBGE do município");
    if (!FiscDFeUtil::ValidarMunicipio(cMun)) Alerta("C10", "cMun", QStringLiteral("Código IBGE do município"));
    NFE_ADD(p, T::tcStr, "C11", "xMun", 2, 60, 1, xMun, "Nome do município");
    NFE_ADD(p, T::tcStr, "C12", "UF", 2, 2, 1, UF, "Sigla da UF");
    if (!FiscDFeUtil::ValidarUF(UF)) Alerta("C12", "UF", QStringLiteral("Sigla da UF"));
    NFE_ADD(p, T::tcInt, "C13", "CEP", 8, 8, 1, a.CEP, "CEP");
    NFE_ADD(p, T::tcInt, "C14", "cPais", 4, 4, 0, 1058, "Código do País");
    NFE_ADD(p, T::tcStr, "C15", "xPais", 1, 60, 0, a.xPais, "Nome do País");
    NFE_ADD(p, T::tcStr, "C16", "fone", 6, 14, 0, FiscTexto::SomenteDigitos(a.fone), "Telefone");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarAvulsa()
{
    const TAvulsa& a = FNFe.Avulsa;
    // The CNPJ alone decides whether the group exists; other filled fields do not bring it out.
    if (a.CNPJ.trimmed().isEmpty()) return nullptr;
    No no = CreateElement(QStringLiteral("avulsa"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)");
    NFE_ADD(p, T::tcStr, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente");
    NFE_ADD(p, T::tcStr, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente");
    NFE_ADD(p, T::tcStr, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente");
    NFE_ADD(p, T::tcStr, "D06", "fone", 6, 14, 0, FiscTexto::SomenteDigitos(a.fone), "Telefone");
    NFE_ADD(p, T::tcStr, "D07", "UF", 2, 2, 1, a.UF, "Sigla da UF");
    if (!FiscDFeUtil::ValidarUF(a.UF)) Alerta("D07", "UF", QStringLiteral("Sigla da UF"));
    NFE_ADD(p, T::tcStr, "D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento Arrecadação de Receita");
    NFE_ADD(p, T::tcDat, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão");
    NFE_ADD(p, T::tcDe2, "D10", "vDAR", 1, 15, 0, v(a.vDAR),
            "Valor total constante no Documento de arrecadação de Receita");
    NFE_ADD(p, T::tcStr, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente");
    NFE_ADD(p, T::tcDat, "D12", "dPag", 10, 10, 0, a.dPag, "Data de pagamento do Documento de Arrecadação");
    return no;
}

// Works on a reference that is not const because some values are changed in the model on the way.
// The address has to be generated before the state registration, since it supplies the UF for that
// check.
TNFeXmlWriter::No TNFeXmlWriter::GerarDest()
{
    TDest& d = FNFe.Dest;
    const bool nfe = FNFe.Ide.modelo == 55;
    No no = CreateElement(QStringLiteral("dest"));
    TFiscXmlNode* p = no.get();
    // A foreign document or a foreign country selects idEstrangeiro in place of CNPJ/CPF. The
    // field is required with a minimum size of 0, so a foreign recipient without a document is
    // still accepted.
    if (versao(3.00) && (!d.idEstrangeiro.isEmpty() || (d.EnderDest.cPais != 0 && d.EnderDest.cPais != 1058)))
        NFE_ADD(p, T::tcStr, "E03a", "idEstrangeiro", 0, 20, 1, d.idEstrangeiro,
                "Documento de Identificação do Estrangeiro");
    else
        anexar(p, AddNodeCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), d.CNPJCPF, nfe));

    // The test environment demands this fixed text as the recipient's name. It replaces the name
    // in the model too, so keep the real one elsewhere if it is needed after generation.
    if (FNFe.Ide.tpAmb == TFiscTipoAmbiente::taHomologacao)
        d.xNome = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    NFE_ADD(p, T::tcStr, "E04", "xNome", 2, 60, nfe ? 1 : 0, d.xNome, "Razão social ou Nome");

    QString UFDest;
    // For model 55 the address is always generated; for other models only when a street is given.
    // When it is skipped, UFDest stays empty.
    if (nfe || !d.EnderDest.xLgr.isEmpty()) anexar(p, GerarDestEnderDest(UFDest));

    if (versao(3.10))
        NFE_ADD(p, T::tcStr, "E16a", "indIEDest", 1, 1, 1, pcnConversao::indIEDestToStr(d.indIEDest),
                "Indicador da IE do Destinatário");
    else
        d.indIEDest = TindIEDest::inContribuinte;

    // Under 3.00 an empty IE is simply left out, whereas older layouts get the element with empty
    // content. A recipient marked inIsento gets no IE in either case.
    if (d.indIEDest != TindIEDest::inIsento && (!d.IE.isEmpty() || !versao(3.00))) {
        if (d.IE.isEmpty())
            NFE_ADD(p, T::tcStr, "E17", "IE", 0, 14, 1, QString(), "Inscrição Estadual");
        else if (d.IE == QLatin1String("ISENTO"))
            NFE_ADD(p, T::tcStr, "E17", "IE", 0, 14, 1, d.IE, "Inscrição Estadual");
        else if (!(FNFe.Ide.modelo == 65 && d.IE.trimmed().isEmpty()))
            NFE_ADD(p, T::tcStr, "E17", "IE", 0, 14, 1, FiscTexto::SomenteDigitos(d.IE), "Inscrição Estadual");
        if (Opcoes().ValidarInscricoes && !d.IE.isEmpty() && d.IE != QLatin1String("ISENTO") &&
            !FiscDFeUtil::ValidarIE(d.IE, UFDest))
            Alerta("E17", "IE", QStringLiteral("Inscrição Estadual"));
    }
    NFE_ADD(p, T::tcStr, "E18", "ISUF", 8, 9, 0, d.ISUF, "Inscrição na SUFRAMA");
    if (Opcoes().ValidarInscricoes && !d.ISUF.isEmpty() && !FiscDFeUtil::ValidarISUF(d.ISUF))
        Alerta("E18", "ISUF", QStringLiteral("Inscrição na SUFRAMA"));
    NFE_ADD(p, T::tcStr, "E18a", "IM", 1, 15, 0, d.IM, "Inscrição Municipal");
    NFE_ADD(p, T::tcStr, "E19", "email", 1, 60, 0, d.Email, "Endereço de E-mail");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::GerarDestEnderDest(QString& UFDest)
{
    const TEnderDest& a = FNFe.Dest.EnderDest;
    int cMun = a.cMun;
    QString xMun = a.xMun, UF = a.UF;
    AjustarMunicipioUF(cMun, xMun, UF, a.cPais);
    // Hands back the adjusted UF, so GerarDest checks the registration against the same state that
    // appears in the XML, EX for a foreign address.
    UFDest = UF;
    No no = CreateElement(QStringLiteral("enderDest"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "E06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro");
    NFE_ADD(p, T::tcStr, "E07", "nro", 1, 60, 1, FiscDFeUtil::ExecutarAjusteTagNro(Opcoes().AjustarTagNro, a.nro),
            "Número do Logradouro");
    NFE_ADD(p, T::tcStr, "E08", "xCpl", 1, 60, 0, a.xCpl, "Complemento");
    NFE_ADD(p, T::tcStr, "E09", "xBairro", 1, 60, 1, a.xBairro, "Bairro");
    NFE_ADD(p, T::tcInt, "E10", "cMun", 1, 7, 1, cMun, "Código IBGE do município");
    if (!FiscDFeUtil::ValidarMunicipio(cMun)) Alerta("E10", "cMun", QStringLiteral("Código IBGE do município"));
    NFE_ADD(p, T::tcStr, "E11", "xMun", 2, 60, 1, xMun, "Nome do município");
    NFE_ADD(p, T::tcStr, "E12", "UF", 2, 2, 1, UF, "Sigla da UF");
    if (!FiscDFeUtil::ValidarUF(UF)) Alerta("E12", "UF", QStringLiteral("Sigla da UF"));
    NFE_ADD(p, T::tcInt, "E13", "CEP", 8, 8, 0, a.CEP, "CEP");
    NFE_ADD(p, T::tcInt, "E14", "cPais", 2, 4, 0, a.cPais, "Código do País");
    if (!FiscDFeUtil::ValidarCodigoPais(a.cPais)) Alerta("E14", "cPais", QStringLiteral("Código do País"));
    NFE_ADD(p, T::tcStr, "E15", "xPais", 2, 60, 0, a.xPais, "Nome do País");
    NFE_ADD(p, T::tcStr, "E16", "fone", 6, 14, 0, FiscTexto::SomenteDigitos(a.fone), "Telefone");
    return no;
}

// Shared builder for retirada and entrega. The street decides whether the group exists: a blank
// xLgr gives null, whatever the other fields hold.
TNFeXmlWriter::No TNFeXmlWriter::GerarLocal(const char* nome, const char* letra, const QString& CNPJCPF,
                                            const QString& xNome, const QString& xLgr, const QString& nro,
                                            const QString& xCpl, const QString& xBairro, int cMunModelo,
                                            const QString& xMunModelo, const QString& UFModelo, int CEP, int cPais,
                                            const QString& xPais, const QString& fone, const QString& email,
                                            const QString& IE, bool validarAjustado)
{
    if (xLgr.trimmed().isEmpty()) return nullptr;
    int cMun = cMunModelo;
    QString xMun = xMunModelo, UF = UFModelo;
    AjustarMunicipioUF(cMun, xMun, UF, cPais);
    const QString L = QString::fromLatin1(letra);
    // Joins prefix and number, so that F and 02b give F02b. The result is a QString, which is why
    // the alerts below call wAlerta directly instead of Alerta with its const char pointers.
    auto id = [&L](const char* n) { return L + QLatin1String(n); };
    No no = CreateElement(QString::fromLatin1(nome));
    TFiscXmlNode* p = no.get();
    anexar(p, AddNodeCNPJCPF(id("02"), id("02a"), CNPJCPF, true, false));
    AppendNode(p, T::tcStr, id("02b"), QStringLiteral("xNome"), 2, 60, 0, xNome,
               QStringLiteral("Razão social ou Nome"));
    AppendNode(p, T::tcStr, id("03"), QStringLiteral("xLgr"), 2, 60, 1, xLgr, QStringLiteral("Logradouro"));
    AppendNode(p, T::tcStr, id("04"), QStringLiteral("nro"), 1, 60, 1,
               FiscDFeUtil::ExecutarAjusteTagNro(Opcoes().AjustarTagNro, nro), QStringLiteral("Número do Logradouro"));
    AppendNode(p, T::tcStr, id("05"), QStringLiteral("xCpl"), 1, 60, 0, xCpl, QStringLiteral("Complemento"));
    AppendNode(p, T::tcStr, id("06"), QStringLiteral("xBairro"), 2, 60, 1, xBairro, QStringLiteral("Bairro"));
    AppendNode(p, T::tcInt, id("07"), QStringLiteral("cMun"), 1, 7, 1, cMun,
               QStringLiteral("Código IBGE do município"));
    // The element always carries the adjusted code; validarAjustado only selects what is checked.
    // For a foreign country the check sees 9999999 when it is true and the code from the model
    // when it is false. The UF below follows the same rule.
    if (!FiscDFeUtil::ValidarMunicipio(validarAjustado ? cMun : cMunModelo))
        wAlerta(id("07"), QStringLiteral("cMun"), TMensagemAlerta(QStringLiteral("Conteúdo inválido")),
                TDescricaoCampo(QStringLiteral("Código IBGE do município")));
    AppendNode(p, T::tcStr, id("08"), QStringLiteral("xMun"), 2, 60, 1, xMun, QStringLiteral("Nome do município"));
    AppendNode(p, T::tcStr, id("09"), QStringLiteral("UF"), 2, 2, 1, UF, QStringLiteral("Sigla da UF"));
    if (!FiscDFeUtil::ValidarUF(validarAjustado ? UF : UFModelo))
        wAlerta(id("09"), QStringLiteral("UF"), TMensagemAlerta(QStringLiteral("Conteúdo inválido")),
                TDescricaoCampo(QStringLiteral("Sigla da UF")));
    AppendNode(p, T::tcInt, id("10"), QStringLiteral("CEP"), 8, 8, 0, CEP, QStringLiteral("CEP"));
    AppendNode(p, T::tcInt, id("11"), QStringLiteral("cPais"), 1, 4, 0, cPais, QStringLiteral("Código do País"));
    if (!FiscDFeUtil::ValidarCodigoPais(cPais))
        wAlerta(id("11"), QStringLiteral("cPais"), TMensagemAlerta(QStringLiteral("Conteúdo inválido")),
                TDescricaoCampo(QStringLiteral("Código do País")));
    AppendNode(p, T::tcStr, id("12"), QStringLiteral("xPais"), 2, 60, 0, xPais, QStringLiteral("Nome do País"));
    AppendNode(p, T::tcStr, id("13"), QStringLiteral("fone"), 6, 14, 0, FiscTexto::SomenteDigitos(fone),
               QStringLiteral("Telefone"));
    AppendNode(p, T::tcStr, id("14"), QStringLiteral("email"), 1, 60, 0, email, QStringLiteral("Endereço de E-mail"));
    AppendNode(p, T::tcStr, id("15"), QStringLiteral("IE"), 2, 14, 0, FiscTexto::SomenteDigitos(IE),
               QStringLiteral("Inscrição Estadual"));
    return no;
}

// Adds one autXML element for each person or company allowed to fetch the XML. All entries are
// generated, and more than ten of them raise an alert afterwards.
void TNFeXmlWriter::GerarautXML(Lista& lista)
{
    for (const TautXMLCollectionItem& a : FNFe.autXML) {
        No no = CreateElement(QStringLiteral("autXML"));
        anexar(no.get(), AddNodeCNPJCPF(QStringLiteral("G51"), QStringLiteral("G52"), a.CNPJCPF));
        lista.push_back(std::move(no));
    }
    Ocorrencias(FNFe.autXML.Count(), 10, "G50", "autXML", "");
}
