/*
 * Fills a caller's TNFe from the XML text of an NF-e, either bare or wrapped together with its
 * protocol. LerXml parses the text, reads the protocol, stores Id and version, and then hands each
 * group of infNFe to its own method; at the end it compares the access keys and keeps a snapshot
 * of the document as read. The version has to be stored before the groups are read, since they
 * choose their fields by it. Absent optional groups are skipped, while a missing infNFe, Id or
 * versao raises an exception. The target is not emptied first, so list entries are added to those
 * it already has.
 */
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/reader/FiscNFeXmlReaderUtil.h"

#include <QHash>

using namespace FiscNFeLeitura;
using namespace pcnConversaoNFe;
namespace C = FiscDFe::Conversao;

// The argument must be a literal, because QStringLiteral builds the string at compile time.
#define L(texto) QStringLiteral(texto)

// Only the pointer is kept, so the TNFe must outlive the reading. A null pointer is accepted here
// and refused by LerXml.
TNFeXmlReader::TNFeXmlReader(TNFe* nfe) : NFe(nfe) {}

namespace {

double lerVersao(const QString& texto)
{
    // point or comma; the last one is the decimal mark
    QString t = texto.trimmed();
    // The mark furthest to the right separates the decimals and the others are dropped as
    // grouping: "4,00" becomes "4.00", and "1.234,50" becomes "1234.50".
    const qsizetype marca = std::max(t.lastIndexOf(QLatin1Char('.')), t.lastIndexOf(QLatin1Char(',')));
    if (marca >= 0) {
        QString inteira = t.left(marca);
        inteira.remove(QLatin1Char('.')).remove(QLatin1Char(','));
        t = inteira + QLatin1Char('.') + t.mid(marca + 1);
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // An empty text and any leftover that is not a number are refused, and the message quotes the
    // text as it was received.
    if (!ok || t.isEmpty())
        throw EConvertError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto));
    return v;
}

} // namespace

bool TNFeXmlReader::LerXml()
{
    if (!NFe) throw EFiscDFeException(L("Destino não informado, informe a classe [TNFe] de destino."));
    if (Arquivo.isEmpty()) throw EFiscDFeException(L("Arquivo xml da Nfe não carregado."));

    // Alerts and tree of an earlier read are dropped, so one reader can load several texts in
    // turn.
    Alertas.clear();
    Document().Clear();
    CarregarDocumento();

    No raiz = Document().Root();
    No documento = raiz;
    const QString nomeRaiz = raiz ? raiz->LocalName() : QString();
    // The wrapper is accepted under either of two names. Any other root is taken to be the NFe
    // element itself, and the search for infNFe below decides whether it really is one.
    if (nomeRaiz == QLatin1String("nfeProc") || nomeRaiz == QLatin1String("procNFe")) {
        LerProtNFe(filho(raiz, L("protNFe")));
        documento = filho(raiz, L("NFe"));
    }
    // A wrapper that holds no NFe is not an error: the protocol has been read and the rest of the
    // target stays as it was.
    if (!documento) return true;

    No inf = filho(documento, L("infNFe"));
    if (!inf) throw EFiscDFeException(L("Arquivo xml incorreto."));
    const TFiscXmlAttribute* id = inf->Attributes().Items(L("Id"));
    if (!id) throw EFiscDFeException(L("Não encontrei o atributo: Id"));
    NFe->infNFe.ID = id->Content();
    const TFiscXmlAttribute* versaoAttr = inf->Attributes().Items(L("versao"));
    if (!versaoAttr) throw EFiscDFeException(L("Não encontrei o atributo: versao"));
    // This must precede LerInfNFe, whose methods ask versao(...) which fields the layout has.
    NFe->infNFe.Versao = lerVersao(versaoAttr->Content());

    LerInfNFe(inf);

    LerInfNFeSupl(filho(documento, L("infNFeSupl")));
    LerInfPAA(filho(documento, L("infPAA")));
    FiscXmlBase::LerSignature(filho(documento, L("Signature")), NFe->signature);

    auto lido = std::make_shared<TNFeLido>();
    lido->Xml = Arquivo;
    // The Id carries a literal prefix before the key; it is removed so that the key can be
    // compared with the calculated one and with that of the protocol.
    lido->ChaveLida = FiscDFeUtil::RemoverLiteralChave(NFe->infNFe.ID);
    try {
        lido->ChaveCalculada = NFe->ChaveDosCampos();
    } catch (const EFiscException&) {
        // fields that form no key (no issue date, say): nothing to compare the read key with
        lido->ChaveCalculada.clear();
    }
    // A key that does not match the fields only raises an alert; the document is still loaded,
    // with the key it came with.
    if (!lido->ChaveCalculada.isEmpty() && lido->ChaveLida != lido->ChaveCalculada)
        Alertas << QStringLiteral("Chave de acesso do documento (%1) difere da chave formada pelos grupos ide e emit "
                                  "(%2): a chave lida é mantida.")
                       .arg(lido->ChaveLida, lido->ChaveCalculada);
    // A document without a protocol key, such as a bare NFe read into a new target, has nothing to
    // compare and raises no alert.
    const QString chaveProtocolo = NFe->procNFe.chNFe.trimmed();
    if (!chaveProtocolo.isEmpty() && chaveProtocolo != lido->ChaveLida)
        Alertas << QStringLiteral("Chave de acesso do documento (%1) difere da chave do protocolo de autorização (%2).")
                       .arg(lido->ChaveLida, chaveProtocolo);
    // The record of an earlier read is released before the copy is made. Otherwise the snapshot
    // would hold on to it, and repeated reads would build a chain of old documents.
    NFe->Lido.reset();
    // The snapshot is a separate, constant copy, so later changes to the live TNFe do not reach
    // it.
    lido->ComoLido = std::make_shared<const TNFe>(*NFe);
    NFe->Lido = std::move(lido);
    return true;
}

void TNFeXmlReader::LerProtNFe(No no)
{
    No inf = filho(no, L("infProt"));
    if (!inf) return;
    TProcNFe& p = NFe->procNFe;
    p.tpAmb = leniente(pcnConversao::StrToTpAmb, texto(inf, L("tpAmb")), TFiscTipoAmbiente::taProducao);
    p.verAplic = texto(inf, L("verAplic"));
    p.chNFe = texto(inf, L("chNFe"));
    p.dhRecbto = dataHora(inf, L("dhRecbto"));
    p.nProt = texto(inf, L("nProt"));
    p.digVal = texto(inf, L("digVal"));
    p.cStat = inteiro(inf, L("cStat"));
    p.xMotivo = texto(inf, L("xMotivo"));
    p.cMsg = inteiro(inf, L("cMsg"));
    p.xMsg = texto(inf, L("xMsg"));
}

void TNFeXmlReader::LerInfNFe(No no)
{
    LerIde(filho(no, L("ide")));
    LerEmit(filho(no, L("emit")));
    LerAvulsa(filho(no, L("avulsa")));
    LerDest(filho(no, L("dest")));
    LerLocal(filho(no, L("retirada")), NFe->Retirada);
    LerLocal(filho(no, L("entrega")), NFe->Entrega);
    // Each autXML element adds one entry, which holds nothing but the CNPJ or CPF found in it.
    for (No aut : filhos(no, L("autXML"))) NFe->autXML.New().CNPJCPF = ObterCNPJCPF(aut);
    // Every item costs its whole tree: an outside text with more items than the layout allows
    // is refused before any is made.
    const TFiscXmlNodeArray itens = filhos(no, L("det"));
    // The limit itself is still accepted; the refusal starts at one item more.
    if (itens.size() > size_t(kMaximoItens))
        throw EFiscDFeException(QStringLiteral("Arquivo xml com %1 itens (det): o leiaute aceita no máximo %2.")
                                    .arg(itens.size())
                                    .arg(kMaximoItens));
    for (No det : itens) LerDet(det);
    LerTotal(filho(no, L("total")));
    LerTransp(filho(no, L("transp")));
    // LerCobr receives infNFe itself rather than a child, unlike its neighbours, and finds its
    // groups from there.
    LerCobr(no);
    LerInfIntermed(filho(no, L("infIntermed")));
    LerInfAdic(filho(no, L("infAdic")));
    LerExporta(filho(no, L("exporta")));
    LerCompra(filho(no, L("compra")));
    LerCana(filho(no, L("cana")));
    LerInfRespTec(filho(no, L("infRespTec")));
    LerAgropecuario(filho(no, L("agropecuario")));
}

void TNFeXmlReader::LerIde(No no)
{
    if (!no) return;
    TIde& ide = NFe->Ide;
    ide.cUF = inteiro(no, L("cUF"));
    ide.cNF = inteiro(no, L("cNF"));
    // A zero code is not kept as zero, so code that looks for a missing cNF after a read must test
    // for -2.
    if (ide.cNF == 0) ide.cNF = -2;
    ide.natOp = texto(no, L("natOp"));
    ide.indPag = StrToIndpagEX(texto(no, L("indPag")));
    ide.modelo = inteiro(no, L("mod"));
    ide.serie = inteiro(no, L("serie"));
    ide.nNF = inteiro(no, L("nNF"));
    // Newer layouts give issue and exit as full date-times. Older ones have plain dates, with the
    // time of exit in an element of its own.
    if (versao(3.00)) {
        ide.dEmi = dataHora(no, L("dhEmi"));
        ide.dSaiEnt = dataHora(no, L("dhSaiEnt"));
    } else {
        ide.dEmi = data(no, L("dEmi"));
        ide.dSaiEnt = data(no, L("dSaiEnt"));
        const QTime h = conteudo(filho(no, L("hSaiEnt")), T::tcHor).toTime();
        // Only the time of this value has meaning; its date is the zero date used as a filler. The
        // newer layouts leave hSaiEnt untouched, since their exit time is already part of dSaiEnt.
        ide.hSaiEnt = QDateTime(FiscCampo::DataHoraZero().date(), h);
    }
    ide.dPrevEntrega = data(no, L("dPrevEntrega"));
    ide.tpNF = leniente(pcnConversao::StrToTpNF, texto(no, L("tpNF")), TTipoNFe::tnEntrada);
    // A field guarded by a version test is not assigned at all in older layouts: it keeps what the
    // TNFe already held, not the default named in the call.
    if (versao(3.00))
        ide.idDest = leniente(StrToDestinoOperacao, texto(no, L("idDest")), TpcnDestinoOperacao::doInterna);
    ide.cMunFG = inteiro(no, L("cMunFG"));
    ide.cMunFGIBS = inteiro(no, L("cMunFGIBS"));
    ide.tpImp = leniente(pcnConversao::StrToTpImp, texto(no, L("tpImp")), TFiscTipoImpressao::tiSemGeracao);
    ide.tpEmis = leniente(pcnConversao::StrToTpEmis, texto(no, L("tpEmis")), TFiscTipoEmissao::teNormal);
    ide.cDV = inteiro(no, L("cDV"));
    ide.tpAmb = leniente(pcnConversao::StrToTpAmb, texto(no, L("tpAmb")), TFiscTipoAmbiente::taProducao);
    ide.finNFe = leniente(StrToFinNFe, texto(no, L("finNFe")), TpcnFinalidadeNFe::fnNormal);
    if (versao(4.00)) {
        ide.tpNFDebito = StrTotpNFDebito(texto(no, L("tpNFDebito")));
        ide.tpNFCredito = StrTotpNFCredito(texto(no, L("tpNFCredito")));
    }
    if (versao(3.00)) {
        ide.indFinal = leniente(StrToConsumidorFinal, texto(no, L("indFinal")), TpcnConsumidorFinal::cfNao);
        ide.indPres = leniente(StrToPresencaComprador, texto(no, L("indPres")), TpcnPresencaComprador::pcNao);
    }
    if (versao(4.00))
        ide.indIntermed = leniente(StrToIndIntermed, texto(no, L("indIntermed")), TindIntermed::iiSemOperacao);
    ide.procEmi =
        leniente(pcnConversao::StrToprocEmi, texto(no, L("procEmi")), TFiscProcessoEmissao::peAplicativoContribuinte);
    ide.verProc = texto(no, L("verProc"));
    ide.dhCont = dataHora(no, L("dhCont"));
    ide.xJust = texto(no, L("xJust"));
    ide.cIndOp = texto(no, L("cIndOp"));
    for (No ref : filhos(no, L("NFref"))) LerIdeNFref(ref);
    Ler_gCompraGov(ide.gCompraGov, filho(no, L("gCompraGov")));
    Ler_gPagAntecipado(ide.gPagAntecipado, filho(no, L("gPagAntecipado")));
}

// Adds one item per NFref element. The layout allows one kind of reference in each, so the parts
// for the other kinds stay as New() created them.
void TNFeXmlReader::LerIdeNFref(No no)
{
    TNFrefCollectionItem& r = NFe->Ide.NFref.New();
    r.refNFe = texto(no, L("refNFe"));
    r.refNFeSig = texto(no, L("refNFeSig"));
    if (No g = filho(no, L("refNF"))) {
        r.RefNF.cUF = inteiro(g, L("cUF"));
        // Year and month stay text, which preserves the leading zero of a value such as 0901.
        r.RefNF.AAMM = texto(g, L("AAMM"));
        r.RefNF.CNPJ = texto(g, L("CNPJ"));
        r.RefNF.modelo = inteiro(g, L("mod"));
        r.RefNF.serie = inteiro(g, L("serie"));
        r.RefNF.nNF = inteiro(g, L("nNF"));
    }
    if (No g = filho(no, L("refNFP"))) {
        r.RefNFP.cUF = inteiro(g, L("cUF"));
        r.RefNFP.AAMM = texto(g, L("AAMM"));
        r.RefNFP.CNPJCPF = ObterCNPJCPF(g);
        r.RefNFP.IE = texto(g, L("IE"));
        // The model is text in this group but a number in refNF. Passing it through an integer
        // removes leading zeros, so "04" is stored as "4".
        r.RefNFP.modelo = QString::number(inteiro(g, L("mod")));
        r.RefNFP.serie = inteiro(g, L("serie"));
        r.RefNFP.nNF = inteiro(g, L("nNF"));
    }
    r.refCTe = texto(no, L("refCTe"));
    if (No g = filho(no, L("refECF"))) {
        r.RefECF.modelo = leniente(StrToECFModRef, texto(g, L("mod")), TpcnECFModRef::ECFModRefVazio);
        r.RefECF.nECF = texto(g, L("nECF"));
        r.RefECF.nCOO = texto(g, L("nCOO"));
    }
}

void TNFeXmlReader::LerEmit(No no)
{
    if (!no) return;
    TEmit& e = NFe->Emit;
    e.CNPJCPF = ObterCNPJCPF(no);
    e.xNome = texto(no, L("xNome"));
    e.xFant = texto(no, L("xFant"));
    e.IE = texto(no, L("IE"));
    e.IEST = texto(no, L("IEST"));
    e.IM = texto(no, L("IM"));
    e.CNAE = texto(no, L("CNAE"));
    e.CRT = leniente(StrToCRT, texto(no, L("CRT")), TpcnCRT::crtRegimeNormal);
    e.ISUFEmit = texto(no, L("ISUFEmit"));
    TenderEmit& d = e.EnderEmit;
    // The address fields are passed one by one because issuer and recipient use different address
    // types; both share LerEndereco this way.
    LerEndereco(filho(no, L("enderEmit")), d.xLgr, d.nro, d.xCpl, d.xBairro, d.cMun, d.xMun, d.UF, d.CEP, d.cPais,
                d.xPais, d.fone);
}

void TNFeXmlReader::LerEndereco(No no, QString& xLgr, QString& nro, QString& xCpl, QString& xBairro, int& cMun,
                                QString& xMun, QString& UF, int& CEP, int& cPais, QString& xPais, QString& fone)
{
    // When the whole group is absent nothing is assigned, not even the default country below.
    if (!no) return;
    xLgr = texto(no, L("xLgr"));
    nro = texto(no, L("nro"));
    xCpl = texto(no, L("xCpl"));
    xBairro = texto(no, L("xBairro"));
    cMun = inteiro(no, L("cMun"));
    xMun = texto(no, L("xMun"));
    UF = texto(no, L("UF"));
    // The postal code is held as a number, so 01001000 becomes 1001000 and has to be padded to
    // eight digits again wherever it is written out.
    CEP = inteiro(no, L("CEP"));
    cPais = inteiro(no, L("cPais"));
    // Code and name are completed independently: an address with neither ends up as 1058 and
    // BRASIL, while one that has only the code keeps it and receives the name.
    if (cPais == 0) cPais = 1058;
    xPais = texto(no, L("xPais"));
    if (xPais.isEmpty()) xPais = L("BRASIL");
    fone = texto(no, L("fone"));
}

void TNFeXmlReader::LerAvulsa(No no)
{
    if (!no) return;
    TAvulsa& a = NFe->Avulsa;
    a.CNPJ = texto(no, L("CNPJ"));
    a.xOrgao = texto(no, L("xOrgao"));
    a.matr = texto(no, L("matr"));
    a.xAgente = texto(no, L("xAgente"));
    a.fone = texto(no, L("fone"));
    a.UF = texto(no, L("UF"));
    a.nDAR = texto(no, L("nDAR"));
    a.dEmi = data(no, L("dEmi"));
    a.vDAR = moeda(no, L("vDAR"));
    a.repEmi = texto(no, L("repEmi"));
    a.dPag = data(no, L("dPag"));
}

void TNFeXmlReader::LerDest(No no)
{
    TDest& d = NFe->Dest;
    if (!no) {
        // An absent recipient has a meaning of its own: the buyer is not identified and so counts
        // as a non-taxpayer. A recipient that is present has inContribuinte as its default
        // instead.
        d.indIEDest = TindIEDest::inNaoContribuinte;
        return;
    }
    d.CNPJCPF = ObterCNPJCPF(no);
    if (versao(3.00)) d.idEstrangeiro = texto(no, L("idEstrangeiro"));
    // Within this group only the name has its entities decoded; the other fields are stored as
    // texto returns them.
    d.xNome = DecodeHTMLEntities(texto(no, L("xNome")));
    if (versao(3.00))
        d.indIEDest = leniente(pcnConversao::StrToindIEDest, texto(no, L("indIEDest")), TindIEDest::inContribuinte);
    d.IE = texto(no, L("IE"));
    d.ISUF = texto(no, L("ISUF"));
    if (versao(3.00)) d.IM = texto(no, L("IM"));
    d.Email = texto(no, L("email"));
    TEnderDest& e = d.EnderDest;
    LerEndereco(filho(no, L("enderDest")), e.xLgr, e.nro, e.xCpl, e.xBairro, e.cMun, e.xMun, e.UF, e.CEP, e.cPais,
                e.xPais, e.fone);
}

// One body serves both the pickup and the delivery place. As the template is defined in this
// source file, it can be instantiated only by calls made here, such as the two in LerInfNFe.
template <typename Local>
void TNFeXmlReader::LerLocal(No no, Local& l)
{
    if (!no) return;
    l.CNPJCPF = ObterCNPJCPF(no);
    l.xNome = DecodeHTMLEntities(texto(no, L("xNome")));
    l.xLgr = texto(no, L("xLgr"));
    l.nro = texto(no, L("nro"));
    l.xCpl = texto(no, L("xCpl"));
    l.xBairro = texto(no, L("xBairro"));
    l.cMun = inteiro(no, L("cMun"));
    l.xMun = texto(no, L("xMun"));
    l.UF = texto(no, L("UF"));
    l.CEP = inteiro(no, L("CEP"));
    // No default country is filled in here, unlike in LerEndereco, so a place without one can be
    // told apart.
    l.cPais = inteiro(no, L("cPais"));
    l.xPais = texto(no, L("xPais"));
    l.fone = texto(no, L("fone"));
    l.Email = texto(no, L("email"));
    l.IE = texto(no, L("IE"));
}

void TNFeXmlReader::LerInfNFeSupl(No no)
{
    if (!no) return;
    QString qr = texto(no, L("qrCode"));
    const qsizetype abre = qr.indexOf(QLatin1String("<![CDATA["));
    // Some texts carry the CDATA markers as literal characters; 9 and 3 are the lengths of the two
    // markers. `<![CDATA[abc]]>` becomes abc, and a text without markers passes unchanged.
    if (abre >= 0) qr.remove(abre, 9);
    const qsizetype fecha = qr.indexOf(QLatin1String("]]>"));
    if (fecha >= 0) qr.remove(fecha, 3);
    NFe->infNFeSupl.qrCode = qr;
    NFe->infNFeSupl.urlChave = texto(no, L("urlChave"));
}

void TNFeXmlReader::LerInfPAA(No no)
{
    if (!no) return;
    TinfPAA& p = NFe->infPAA;
    p.CNPJPAA = texto(no, L("CNPJPAA"));
    if (No ass = filho(no, L("PAASignature"))) {
        p.SignatureValue = texto(ass, L("SignatureValue"));
        // The key values are looked for inside the signature element, so without a signature
        // Modulus and Exponent are not assigned.
        if (No rsa = filho(ass, L("RSAKeyValue"))) {
            p.Modulus = texto(rsa, L("Modulus"));
            p.Exponent = texto(rsa, L("Exponent"));
        }
    }
}

// ---------------------------------------------------------------- HTML entities

QString TNFeXmlReader::DecodeHTMLEntities(const QString& texto)
{
    // The table is built once, on the first call, and shared by later ones. Lookup is
    // case-sensitive, which is what keeps Agrave and agrave apart.
    static const QHash<QString, QChar> nomeadas = [] {
        QHash<QString, QChar> h;
        const struct
        {
            const char* nome;
            char16_t c;
        } tabela[] = {
            {"nbsp", 0xA0},   {"amp", '&'},     {"lt", '<'},      {"gt", '>'},      {"quot", '"'},    {"#39", '\''},
            {"cent", 0xA2},   {"pound", 0xA3},  {"yen", 0xA5},    {"euro", 0x20AC}, {"copy", 0xA9},   {"reg", 0xAE},
            {"Agrave", 0xC0}, {"Aacute", 0xC1}, {"Acirc", 0xC2},  {"Atilde", 0xC3}, {"Auml", 0xC4},   {"Egrave", 0xC8},
            {"Eacute", 0xC9}, {"Ecirc", 0xCA},  {"Euml", 0xCB},   {"Igrave", 0xCC}, {"Iacute", 0xCD}, {"Icirc", 0xCE},
            {"Iuml", 0xCF},   {"Ograve", 0xD2}, {"Oacute", 0xD3}, {"Ocirc", 0xD4},  {"Otilde", 0xD5}, {"Ouml", 0xD6},
            {"Ugrave", 0xD9}, {"Uacute", 0xDA}, {"Ucirc", 0xDB},  {"Uuml", 0xDC},   {"Ccedil", 0xC7}, {"agrave", 0xE0},
            {"aacute", 0xE1}, {"acirc", 0xE2},  {"atilde", 0xE3}, {"auml", 0xE4},   {"egrave", 0xE8}, {"eacute", 0xE9},
            {"ecirc", 0xEA},  {"euml", 0xEB},   {"igrave", 0xEC}, {"iacute", 0xED}, {"icirc", 0xEE},  {"iuml", 0xEF},
            {"ograve", 0xF2}, {"oacute", 0xF3}, {"ocirc", 0xF4},  {"otilde", 0xF5}, {"ouml", 0xF6},   {"ugrave", 0xF9},
            {"uacute", 0xFA}, {"ucirc", 0xFB},  {"uuml", 0xFC},   {"ccedil", 0xE7},
        };
        for (const auto& e : tabela) h.insert(QString::fromLatin1(e.nome), QChar(e.c));
        return h;
    }();

    // Text without an ampersand holds no entity and is returned at once, without building a second
    // string.
    if (!texto.contains(QLatin1Char('&'))) return texto;
    // The text is decoded in a single pass and the output is never scanned again: `&amp;lt;` gives
    // `&lt;`, not `<`.
    QString saida;
    saida.reserve(texto.size());
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = texto.at(i);
        if (c != QLatin1Char('&')) {
            saida += c;
            ++i;
            continue;
        }
        const qsizetype fim = texto.indexOf(QLatin1Char(';'), i + 1);
        // The name between the marks must have 1 to 11 characters, which also rules out a missing
        // semicolon, where `fim` is -1. In "A & B; C" the candidate is " B", which is no known
        // name, so the ampersand stays.
        if (fim > i + 1 && fim - i <= 12) {
            const QString nome = texto.mid(i + 1, fim - i - 1);
            if (const auto it = nomeadas.constFind(nome); it != nomeadas.constEnd()) {
                saida += *it;
                i = fim + 1;
                continue;
            }
            if (nome.startsWith(QLatin1Char('#')) && nome.size() > 1) {
                bool ok = false;
                const bool hexa = nome.at(1) == QLatin1Char('x') || nome.at(1) == QLatin1Char('X');
                // Hexadecimal digits start after "#x" and decimal ones after "#": both `&#x41;`
                // and `&#65;` give the letter A.
                const uint codigo = hexa ? nome.mid(2).toUInt(&ok, 16) : nome.mid(1).toUInt(&ok, 10);
                // Zero, values beyond the Unicode range and surrogate halves stand for no
                // character of their own, so such a reference is left in the text as written.
                if (ok && codigo > 0 && codigo <= 0x10FFFF && !(codigo >= 0xD800 && codigo <= 0xDFFF)) {
                    const char32_t cp = char32_t(codigo);
                    // A code above 0xFFFF needs two UTF-16 units, which a single QChar could not
                    // hold: 0x1F600 is appended as D83D DE00.
                    saida += QString::fromUcs4(&cp, 1);
                    i = fim + 1;
                    continue;
                }
            }
        }
        // Nothing matched, so only the ampersand is copied and the scan resumes right after it.
        // The following characters are then read normally, and a real entity further on is still
        // found.
        saida += c;
        ++i;
    }
    return saida;
}
