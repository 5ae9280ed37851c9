/*
 * Turns the XML text in XmlRetorno into the fields of TRetEventoNFe. LerXml looks at the root's
 * name and sends the tree down two paths: Ler_InfEvento fills InfEvento with the event itself, and
 * Ler_RetEvento fills the header and adds an item to retEvento for an answer found. On the first
 * path the event type has to be stored before Ler_DetEvento runs, because it decides which item
 * lists are read and where they go. The small helpers at the top accept a missing node, so the
 * readers ask for a child without testing its parent first.
 */
#include "fiscal/nfe/events/RetEventoNFe.h"

#include "common/xml/FiscXmlDocument.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <cmath>
#include <memory>

namespace {

using TC = TFiscTipoCampo;
using T = TFiscTipoEvento;

// Null in, null out. Lookups can therefore be nested, and a gap at an upper level ends as a null
// node rather than a crash.
TFiscXmlNode* filho(TFiscXmlNode* no, const QString& nome)
{
    return no ? no->Childrens().FindAnyNs(nome) : nullptr;
}

QString texto(TFiscXmlNode* no, const QString& nome)
{
    return FiscXmlBase::ObterConteudoTag(filho(no, nome), TC::tcStr).toString();
}

// Gives 0 for a missing element as well as for a written zero. Where the difference matters, test
// with filho first, as Ler_gCredPres does for vBC.
int inteiro(TFiscXmlNode* no, const QString& nome)
{
    return FiscXmlBase::ObterConteudoTag(filho(no, nome), TC::tcInt).toInt();
}

double decimal(TFiscXmlNode* no, const QString& nome, TC tipo = TC::tcDe2)
{
    return FiscXmlBase::ObterConteudoTag(filho(no, nome), tipo).toDouble();
}

// The value passes through double and lands in Currency, which keeps four places. The default type
// is tcDe2, so a quantity has to pass tcDe4 itself, as Ler_itemPedido does.
Currency moeda(TFiscXmlNode* no, const QString& nome, TC tipo = TC::tcDe2)
{
    return Currency::fromDouble(decimal(no, nome, tipo));
}

// An absent or empty element gives no date.
QDateTime dataHora(TFiscXmlNode* no, const QString& nome, TC tipo = TC::tcDatHor)
{
    TFiscXmlNode* f = filho(no, nome);
    // The content is trimmed before the test, so an element holding only blanks counts as empty
    // too and never reaches the date conversion.
    if (!f || f->Content().trimmed().isEmpty()) return QDateTime();
    return FiscXmlBase::ObterConteudoTag(f, tipo).toDateTime();
}

QString atributo(TFiscXmlNode* no, const QString& nome)
{
    // The empty text given for a null node makes a later toInt fail or give 0, which numeroItem
    // and Ler_itemPedido use as their sign to look elsewhere.
    if (!no) return QString();
    return FiscXmlBase::ObterConteudoTag(no->Attributes().Items(nome));
}

TFiscTipoAmbiente ambiente(const QString& t)
{
    bool ok = false;
    const TFiscTipoAmbiente a = pcnConversao::StrToTpAmb(ok, t);
    // Text the converter does not accept ends as production, so after reading, that value alone
    // does not prove that the document stated it.
    return ok ? a : TFiscTipoAmbiente::taProducao;
}

TFiscTipoEvento tipoEvento(const QString& t)
{
    bool ok = false;
    // The flag is not looked at: whatever type the converter gives for a code it does not know is
    // passed on, and the switch in Ler_DetEvento works with that.
    return pcnConversaoNFe::StrToTpEventoNFe(ok, t);
}

// The item's number: its own nItem attribute when it carries one, else its position.
int numeroItem(TFiscXmlNode* no, int posicao)
{
    bool ok = false;
    const int n = atributo(no, QStringLiteral("nItem")).toInt(&ok);
    // With nItem="7" on the first element the result is 7; with no attribute, or one that is not a
    // number, toInt fails and the position, here 1, is used. A written 0 converts, so it is kept.
    return ok ? n : posicao;
}

// Every direct child of that name, in order, with its 1-based position.
template <typename F>
void cadaFilho(TFiscXmlNode* no, const QString& nome, F&& f)
{
    if (!no) return;
    int i = 0;
    // The counter goes up before the call, so the first match gets 1. Siblings of another name do
    // not count, and a second call on the same parent starts again at 1.
    for (TFiscXmlNode* c : no->Childrens().FindAllAnyNs(nome)) f(c, ++i);
}

// What the items of the events that use up, lose or keep goods share: the item's number, its
// IBS and CBS values, and its stock control group, which this gives back.
template <typename Item>
TFiscXmlNode* lerItemIBSCBS(Item& it, TFiscXmlNode* no, int posicao)
{
    it.nItem = numeroItem(no, posicao);
    it.vIBS = decimal(no, QStringLiteral("vIBS"));
    it.vCBS = decimal(no, QStringLiteral("vCBS"));
    // Null when the item has no stock group. Callers hand it straight to lerQuantidade, which then
    // stores a quantity of 0 and an empty unit.
    return filho(no, QStringLiteral("gControleEstoque"));
}

// A stock control group's quantity (four places) and unit, under each event's own names.
template <typename Quantidade>
void lerQuantidade(TFiscXmlNode* estoque, const QString& nomeQuantidade, Quantidade& quantidade,
                   const QString& nomeUnidade, QString& unidade)
{
    // The template parameter lets the quantity field keep its own numeric type; it only has to
    // accept a double. Both targets are overwritten even when the group is missing.
    quantidade = decimal(estoque, nomeQuantidade, TC::tcDe4);
    unidade = texto(estoque, nomeUnidade);
}

} // namespace

TRetEventoNFe::TRetEventoNFe() = default;
TRetEventoNFe::~TRetEventoNFe() = default;

bool TRetEventoNFe::LerXml()
{
    if (XmlRetorno.isEmpty()) return false;
    try {
        TFiscXmlDocument doc;
        QString t = XmlRetorno;
        // The bytes handed to the parser are UTF-8, so a declaration naming another encoding would
        // contradict them and is cut off. In a declaration of 21 characters the closing mark
        // stands at position 19, and adding its 2 characters makes the kept text start at 21.
        if (t.startsWith(QLatin1String("<?xml"))) // the text is already decoded
            t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
        doc.LoadFromXml(t.toUtf8(), "UTF-8");
        TFiscXmlNode* raiz = doc.Root();
        if (!raiz) return false;
        // The local name leaves out any prefix, so a root written with a namespace prefix is
        // matched like one without.
        const QString nome = raiz->LocalName();
        if (nome == QLatin1String("procEventoNFe") || nome == QLatin1String("envEvento")) {
            versao = atributo(raiz, QStringLiteral("versao"));
            // filho hands back one node, so a single evento ends up in InfEvento even when an
            // envEvento holds several.
            Ler_InfEvento(filho(filho(raiz, QStringLiteral("evento")), QStringLiteral("infEvento")));
            // The results hang directly below the root of a processed event. An envEvento has no
            // results to add, but its idLote is picked up here.
            Ler_RetEvento(raiz);
        } else if (nome == QLatin1String("retEnvEvento")) {
            Ler_RetEvento(raiz);
        } else if (nome == QLatin1String("evento")) {
            Ler_InfEvento(filho(raiz, QStringLiteral("infEvento")));
        }
        // Only a direct child of the root is looked at, which is where a bare evento carries its
        // signature.
        if (TFiscXmlNode* s = raiz->Childrens().Find(QStringLiteral("Signature")))
            FiscXmlBase::LerSignature(s, signature);
        // Reached for any root that parses, also one with a name not handled above; in that case
        // no event or result has been read.
        return true;
    } catch (...) {
        return false;
    }
}

void TRetEventoNFe::Ler_RetEvento(TFiscXmlNode* no)
{
    if (!no) return;
    LerRetornoComum(no, no, TLeituraRetorno(TLeituraRetorno::TValores::Campo, TLeituraRetorno::TAmbiente::SeInformado));
    // Read as 64 bits because a batch number may have up to 15 digits, while an int ends at
    // 2147483647.
    idLote = FiscXmlBase::ObterConteudoTag(filho(no, QStringLiteral("idLote")), TC::tcInt64).toLongLong();
    // Set on each pass, so a root without this element puts the field back to 0.
    cOrgao = inteiro(no, QStringLiteral("cOrgao"));
    cadaFilho(no, QStringLiteral("retEvento"),
              [&](TFiscXmlNode* r, int) { Ler_InfEventos(filho(r, QStringLiteral("infEvento"))); });
}

void TRetEventoNFe::Ler_InfEventos(TFiscXmlNode* no)
{
    // The test comes before New, so a retEvento without infEvento adds no empty item to the list.
    if (!no) return;
    TRetInfEvento& r = retEvento.New().RetInfEvento;
    // Keeps the text of infEvento alone, without the retEvento element around it.
    r.XML = no->OuterXml();
    r.Id = atributo(no, QStringLiteral("Id"));
    r.tpAmb = ambiente(texto(no, QStringLiteral("tpAmb")));
    r.verAplic = texto(no, QStringLiteral("verAplic"));
    r.cOrgao = inteiro(no, QStringLiteral("cOrgao"));
    // The status of this one event. It is separate from the header's cStat: a batch can be
    // accepted while an event in it is refused, so both have to be looked at.
    r.cStat = inteiro(no, QStringLiteral("cStat"));
    r.nSeqEvento = inteiro(no, QStringLiteral("nSeqEvento"));
    r.cOrgaoAutor = inteiro(no, QStringLiteral("cOrgaoAutor"));
    r.xMotivo = texto(no, QStringLiteral("xMotivo"));
    r.chNFe = texto(no, QStringLiteral("chNFe"));
    r.xEvento = texto(no, QStringLiteral("xEvento"));
    r.emailDest = texto(no, QStringLiteral("emailDest"));
    r.nProt = texto(no, QStringLiteral("nProt"));
    r.tpEvento = tipoEvento(texto(no, QStringLiteral("tpEvento")));
    r.CNPJDest = texto(no, QStringLiteral("CNPJDest"));
    // A recipient is a company or a person, and CNPJDest serves for both. The CPF is read only
    // when the CNPJ is empty, so a CNPJ wins if both are there.
    if (r.CNPJDest.isEmpty()) r.CNPJDest = texto(no, QStringLiteral("CPFDest"));
    r.dhRegEvento = dataHora(no, QStringLiteral("dhRegEvento"));
    Ler_chNFePend(no, r);
}

void TRetEventoNFe::Ler_chNFePend(TFiscXmlNode* no, TRetInfEvento& r)
{
    // The list gets one item per element, in document order, and an empty element gives an item
    // with an empty key.
    cadaFilho(no, QStringLiteral("chNFePend"),
              [&](TFiscXmlNode* c, int) { r.chNFePend.New().ChavePend = c->Content().trimmed(); });
}

void TRetEventoNFe::Ler_InfEvento(TFiscXmlNode* no)
{
    if (!no) return;
    TInfEvento& e = InfEvento;
    e.id = atributo(no, QStringLiteral("Id"));
    e.cOrgao = inteiro(no, QStringLiteral("cOrgao"));
    e.tpAmb = ambiente(texto(no, QStringLiteral("tpAmb")));
    // Takes the parent node, not the tag itself, because the number may stand in either a CNPJ or
    // a CPF element.
    e.CNPJ = FiscXmlBase::ObterConteudoTagCNPJCPF(no);
    e.chNFe = texto(no, QStringLiteral("chNFe"));
    e.dhEvento = dataHora(no, QStringLiteral("dhEvento"));
    // Has to be stored before Ler_DetEvento is called below: its switch reads InfEvento.tpEvento,
    // and with the type of an earlier event the item lists would be skipped or put in the wrong
    // place.
    e.tpEvento = tipoEvento(texto(no, QStringLiteral("tpEvento")));
    e.nSeqEvento = inteiro(no, QStringLiteral("nSeqEvento"));
    e.versaoEvento = texto(no, QStringLiteral("verEvento"));
    Ler_DetEvento(filho(no, QStringLiteral("detEvento")));
}

void TRetEventoNFe::Ler_DetEvento(TFiscXmlNode* no)
{
    // Without a detEvento the details keep what they held before, which on a reused object are
    // those of the last event read.
    if (!no) return;
    TDetEvento& d = InfEvento.detEvento;
    // The fields from here to the switch are read for any event type. Those the event does not
    // have come out empty or 0, so no test by type is needed for them.
    d.descEvento = texto(no, QStringLiteral("descEvento"));
    d.xCorrecao = texto(no, QStringLiteral("xCorrecao"));
    d.nProt = texto(no, QStringLiteral("nProt"));
    d.xJust = texto(no, QStringLiteral("xJust"));
    d.verAplic = texto(no, QStringLiteral("verAplic"));
    d.IE = texto(no, QStringLiteral("IE"));
    d.nDoc = texto(no, QStringLiteral("nDoc"));
    d.xNome = texto(no, QStringLiteral("xNome"));
    d.hashComprovante = texto(no, QStringLiteral("hashComprovante"));
    d.nProtEvento = texto(no, QStringLiteral("nProtEvento"));
    d.idPedidoCancelado = texto(no, QStringLiteral("idPedidoCancelado"));
    d.xJustMotivo = texto(no, QStringLiteral("xJustMotivo"));
    d.hashTentativaEntrega = texto(no, QStringLiteral("hashTentativaEntrega"));
    d.setxCondUso(texto(no, QStringLiteral("xCondUso")));
    d.cOrgaoAutor = inteiro(no, QStringLiteral("cOrgaoAutor"));
    d.nTentativa = inteiro(no, QStringLiteral("nTentativa"));
    bool ok = false;
    QString t = texto(no, QStringLiteral("tpAutor"));
    // The converter is called only for a text that is there. When the element is missing the
    // enumeration keeps its present value instead of being set from empty text; tpNF and
    // tpAutorizacao below follow the same rule.
    if (!t.isEmpty()) d.tpAutor = pcnConversaoNFe::StrToTipoAutor(ok, t);
    t = texto(no, QStringLiteral("tpNF"));
    if (!t.isEmpty()) d.tpNF = pcnConversao::StrToTpNF(ok, t);
    t = texto(no, QStringLiteral("tpAutorizacao"));
    if (!t.isEmpty()) d.tpAutorizacao = pcnConversaoNFe::StrToAutorizacao(ok, t);
    d.tpMotivo = pcnConversaoNFe::StrTotpMotivo(ok, texto(no, QStringLiteral("tpMotivo")));
    d.dhEmi = dataHora(no, QStringLiteral("dhEmi"));
    d.dhEntrega = dataHora(no, QStringLiteral("dhEntrega"));
    d.dhHashComprovante = dataHora(no, QStringLiteral("dhHashComprovante"));
    d.dhTentativaEntrega = dataHora(no, QStringLiteral("dhTentativaEntrega"));
    d.dhHashTentativaEntrega = dataHora(no, QStringLiteral("dhHashTentativaEntrega"));
    // Coordinates need six decimal places; with the default tcDe2 they would be asked for as a
    // two-place value.
    d.latGPS = decimal(no, QStringLiteral("latGPS"), TC::tcDe6);
    d.longGPS = decimal(no, QStringLiteral("longGPS"), TC::tcDe6);
    // Must run before the vNF test below. Ler_Dest writes vNF and vICMS from inside dest, as 0
    // when they are not there; an outer vNF of 150.00 then replaces that 0. In the other order the
    // 0 would replace the 150.00.
    Ler_Dest(filho(no, QStringLiteral("dest")));
    // The values of an NFC-e EPEC stand outside its dest group (which it always has).
    if (filho(no, QStringLiteral("vNF"))) {
        d.vNF = moeda(no, QStringLiteral("vNF"));
        d.vICMS = moeda(no, QStringLiteral("vICMS"));
    }
    Ler_autXML(filho(no, QStringLiteral("autXML")));
    cadaFilho(no, QStringLiteral("itemPedido"), [&](TFiscXmlNode* c, int) { Ler_itemPedido(c); });
    cadaFilho(no, QStringLiteral("detPag"), [&](TFiscXmlNode* c, int) { Ler_detPag(c); });

    // The type, not the tag, picks the list, since events share tag names. gConsumo goes to
    // gConsumoZFM for teImporALCZFM and to gConsumo for teDestItemConsPessoal, and gPerecimento is
    // split in two the same way. A new event with items needs its own case here, or they are
    // passed over in silence.
    switch (InfEvento.tpEvento) {
    case T::teCancSubst:
        d.chNFeRef = texto(no, QStringLiteral("chNFeRef"));
        break;
    case T::teCancGenerico:
        d.tpEventoAut = texto(no, QStringLiteral("tpEventoAut"));
        d.nProtEvento = texto(no, QStringLiteral("nProtEvento"));
        break;
    case T::teImporALCZFM:
        cadaFilho(no, QStringLiteral("gConsumo"), [&](TFiscXmlNode* c, int i) { Ler_gConsumoZFM(c, i); });
        break;
    case T::tePerecPerdaRouboFurtoTranspContratFornec:
        cadaFilho(no, QStringLiteral("gPerecimento"), [&](TFiscXmlNode* c, int i) { Ler_gPerecimentoForn(c, i); });
        break;
    case T::teFornecNaoRealizPagAntec:
        cadaFilho(no, QStringLiteral("gItemNaoFornecido"),
                  [&](TFiscXmlNode* c, int i) { Ler_gItemNaoFornecido(c, i); });
        break;
    case T::teSolicApropCredPres:
        cadaFilho(no, QStringLiteral("gCredPres"), [&](TFiscXmlNode* c, int i) { Ler_gCredPres(c, i); });
        // Both tag names feed the same list through the same reader. The position starts again at
        // 1 here, so items without nItem are numbered within their own tag name.
        cadaFilho(no, QStringLiteral("gCredPresOper"), [&](TFiscXmlNode* c, int i) { Ler_gCredPres(c, i); });
        break;
    case T::teDestItemConsPessoal:
        cadaFilho(no, QStringLiteral("gConsumo"), [&](TFiscXmlNode* c, int i) { Ler_gConsumo(c, i); });
        break;
    case T::tePerecPerdaRouboFurtoTranspContratAqu:
        cadaFilho(no, QStringLiteral("gPerecimento"), [&](TFiscXmlNode* c, int i) { Ler_gPerecimento(c, i); });
        break;
    case T::teAceiteDebitoApuracaoNotaCredito:
    case T::teManifPedTransfCredIBSSucessao:
    case T::teManifPedTransfCredCBSSucessao:
        d.indAceitacao = FiscDFe::Conversao::StrToIndAceitacao(texto(no, QStringLiteral("indAceitacao")));
        break;
    case T::teImobilizacaoItem:
        cadaFilho(no, QStringLiteral("gImobilizacao"), [&](TFiscXmlNode* c, int i) { Ler_gImobilizacao(c, i); });
        break;
    case T::teSolicApropCredCombustivel:
        cadaFilho(no, QStringLiteral("gConsumoComb"), [&](TFiscXmlNode* c, int i) { Ler_gConsumoComb(c, i); });
        break;
    case T::teSolicApropCredBensServicos:
        cadaFilho(no, QStringLiteral("gCredito"), [&](TFiscXmlNode* c, int i) { Ler_gCredito(c, i); });
        break;
    case T::teAtualizacaoDataPrevisaoEntrega: {
        const QDateTime p = dataHora(no, QStringLiteral("dPrevEntrega"), TC::tcDat);
        // Only the day is kept. A missing or empty element gives an invalid date-time, which
        // becomes a null date.
        d.dPrevEntrega = p.isValid() ? p.date() : QDate();
        break;
    }
    default:
        break;
    }
}

void TRetEventoNFe::Ler_Dest(TFiscXmlNode* no)
{
    if (!no) return;
    TDetEvento& d = InfEvento.detEvento;
    d.dest.UF = texto(no, QStringLiteral("UF"));
    d.dest.CNPJCPF = FiscXmlBase::ObterConteudoTagCNPJCPF(no);
    d.dest.idEstrangeiro = texto(no, QStringLiteral("idEstrangeiro"));
    d.dest.IE = texto(no, QStringLiteral("IE"));
    // These three stand inside dest here and are overwritten even when absent, which is why the
    // caller looks for outer values only afterwards.
    d.vNF = moeda(no, QStringLiteral("vNF"));
    d.vICMS = moeda(no, QStringLiteral("vICMS"));
    d.vST = moeda(no, QStringLiteral("vST"));
}

void TRetEventoNFe::Ler_autXML(TFiscXmlNode* no)
{
    if (!no) return;
    InfEvento.detEvento.autXML.New().CNPJCPF = FiscXmlBase::ObterConteudoTagCNPJCPF(no);
}

void TRetEventoNFe::Ler_itemPedido(TFiscXmlNode* no)
{
    TitemPedidoCollectionItem& it = InfEvento.detEvento.itemPedido.New();
    it.numItem = atributo(no, QStringLiteral("numItem")).toInt();
    // The number may be an attribute or a child element. A missing or non-numeric attribute
    // converts to 0, which is no item number, so the element is then tried.
    if (it.numItem == 0) it.numItem = inteiro(no, QStringLiteral("numItem"));
    it.qtdeItem = moeda(no, QStringLiteral("qtdeItem"), TC::tcDe4);
}

void TRetEventoNFe::Ler_detPag(TFiscXmlNode* no)
{
    TdetPagCollectionItem& p = InfEvento.detEvento.detPag.New();
    bool ok = false;
    p.indPag = pcnConversaoNFe::StrToIndpagEX(texto(no, QStringLiteral("indPag")));
    QString t = texto(no, QStringLiteral("tPag"));
    // As in Ler_DetEvento, a missing code leaves the default of the new item, and the converter
    // sees only text that is there; tBand below does the same.
    if (!t.isEmpty()) p.tPag = pcnConversaoNFe::StrToFormaPagamento(ok, t);
    p.xPag = texto(no, QStringLiteral("xPag"));
    p.vPag = moeda(no, QStringLiteral("vPag"));
    const QDateTime dPag = dataHora(no, QStringLiteral("dPag"), TC::tcDat);
    p.dPag = dPag.isValid() ? dPag.date() : QDate();
    p.CNPJPag = texto(no, QStringLiteral("CNPJPag"));
    p.UFPag = texto(no, QStringLiteral("UFPag"));
    p.CNPJIF = texto(no, QStringLiteral("CNPJIF"));
    t = texto(no, QStringLiteral("tBand"));
    if (!t.isEmpty()) p.tBand = pcnConversaoNFe::StrToBandeiraCartao(ok, t);
    p.cAut = texto(no, QStringLiteral("cAut"));
    p.CNPJReceb = texto(no, QStringLiteral("CNPJReceb"));
    p.UFReceb = texto(no, QStringLiteral("UFReceb"));
}

void TRetEventoNFe::Ler_gCredPres(TFiscXmlNode* no, int posicao)
{
    // New adds the item before anything is read, so the list keeps the document's order and length
    // even when an element has no known content.
    TgCredPresCollectionItem& it = InfEvento.detEvento.gCredPres.New();
    it.nItem = numeroItem(no, posicao);
    // Tests that vBC exists, not that it has a value: a vBC of 0.00 is kept as 0 and does not fall
    // through to vBCCredPres.
    it.vBCCredPres = filho(no, QStringLiteral("vBC")) ? decimal(no, QStringLiteral("vBC"))
                                                      : decimal(no, QStringLiteral("vBCCredPres"));
    TFiscXmlNode* ibs = filho(no, QStringLiteral("gIBS"));
    // The groups go by two names, and the longer one is tried only when the shorter is missing.
    // Both may be null; the rates and amounts below then read as 0.
    if (!ibs) ibs = filho(no, QStringLiteral("gIBSCredPres"));
    TFiscXmlNode* cbs = filho(no, QStringLiteral("gCBS"));
    if (!cbs) cbs = filho(no, QStringLiteral("gCBSCredPres"));
    // The code stands in each tax's group (or, in the older form, in the item).
    QString codigo = texto(no, QStringLiteral("cCredPres"));
    // First the item, then the IBS group, then the CBS group: the first text that is not empty
    // wins. One code is stored for both taxes, so a different one in the CBS group is not kept.
    if (codigo.isEmpty()) codigo = texto(ibs, QStringLiteral("cCredPres"));
    if (codigo.isEmpty()) codigo = texto(cbs, QStringLiteral("cCredPres"));
    it.cCredPres = FiscDFe::Conversao::StrTocCredPres(codigo);
    it.gIBSCredPres.pCredPres = decimal(ibs, QStringLiteral("pCredPres"));
    it.gIBSCredPres.vCredPres = decimal(ibs, QStringLiteral("vCredPres"));
    it.gCBSCredPres.pCredPres = decimal(cbs, QStringLiteral("pCredPres"));
    it.gCBSCredPres.vCredPres = decimal(cbs, QStringLiteral("vCredPres"));
}

void TRetEventoNFe::Ler_gConsumo(TFiscXmlNode* no, int posicao)
{
    TgConsumoCollectionItem& it = InfEvento.detEvento.gConsumo.New();
    TFiscXmlNode* c = lerItemIBSCBS(it, no, posicao);
    lerQuantidade(c, QStringLiteral("qConsumo"), it.gControleEstoque.qConsumo, QStringLiteral("uConsumo"),
                  it.gControleEstoque.uConsumo);
    // Null when the item refers to no document, which leaves item number 0 and an empty key.
    TFiscXmlNode* r = filho(no, QStringLiteral("DFeReferenciado"));
    it.DFeReferenciado.nItem = inteiro(r, QStringLiteral("nItem"));
    it.DFeReferenciado.chaveAcesso = texto(r, QStringLiteral("chaveAcesso"));
}

void TRetEventoNFe::Ler_gConsumoZFM(TFiscXmlNode* no, int posicao)
{
    TgConsumoZFMCollectionItem& it = InfEvento.detEvento.gConsumoZFM.New();
    TFiscXmlNode* c = lerItemIBSCBS(it, no, posicao);
    lerQuantidade(c, QStringLiteral("qtde"), it.gControleEstoque.qtde, QStringLiteral("unidade"),
                  it.gControleEstoque.unidade);
}

void TRetEventoNFe::Ler_gConsumoComb(TFiscXmlNode* no, int posicao)
{
    TgConsumoCombCollectionItem& it = InfEvento.detEvento.gConsumoComb.New();
    TFiscXmlNode* c = lerItemIBSCBS(it, no, posicao);
    lerQuantidade(c, QStringLiteral("qComb"), it.gControleEstoque.qComb, QStringLiteral("uComb"),
                  it.gControleEstoque.uComb);
}

void TRetEventoNFe::Ler_gImobilizacao(TFiscXmlNode* no, int posicao)
{
    TgImobilizacaoCollectionItem& it = InfEvento.detEvento.gImobilizacao.New();
    TFiscXmlNode* c = lerItemIBSCBS(it, no, posicao);
    lerQuantidade(c, QStringLiteral("qImobilizado"), it.gControleEstoque.qImobilizado, QStringLiteral("uImobilizado"),
                  it.gControleEstoque.uImobilizado);
}

void TRetEventoNFe::Ler_gItemNaoFornecido(TFiscXmlNode* no, int posicao)
{
    TgItemNaoFornecidoCollectionItem& it = InfEvento.detEvento.gItemNaoFornecido.New();
    TFiscXmlNode* c = lerItemIBSCBS(it, no, posicao);
    lerQuantidade(c, QStringLiteral("qNaoFornecida"), it.gControleEstoque.qNaoFornecida,
                  QStringLiteral("uNaoFornecida"), it.gControleEstoque.uNaoFornecida);
}

void TRetEventoNFe::Ler_gPerecimento(TFiscXmlNode* no, int posicao)
{
    // Same tags as in Ler_gPerecimentoForn but another list; the two are kept apart because only
    // the supplier's stock group has tax values of its own.
    TgPerecimentoCollectionItem& it = InfEvento.detEvento.gPerecimento.New();
    TFiscXmlNode* c = lerItemIBSCBS(it, no, posicao);
    lerQuantidade(c, QStringLiteral("qPerecimento"), it.gControleEstoque.qPerecimento, QStringLiteral("uPerecimento"),
                  it.gControleEstoque.uPerecimento);
}

void TRetEventoNFe::Ler_gPerecimentoForn(TFiscXmlNode* no, int posicao)
{
    TgPerecimentoFornCollectionItem& it = InfEvento.detEvento.gPerecimentoForn.New();
    TFiscXmlNode* c = lerItemIBSCBS(it, no, posicao);
    lerQuantidade(c, QStringLiteral("qPerecimento"), it.gControleEstoque.qPerecimento, QStringLiteral("uPerecimento"),
                  it.gControleEstoque.uPerecimento);
    // The tax values occur at two levels: lerItemIBSCBS has stored the item's own pair, and these
    // come from inside the stock group. They are different fields and neither replaces the other.
    it.gControleEstoque.vIBS = decimal(c, QStringLiteral("vIBS"));
    it.gControleEstoque.vCBS = decimal(c, QStringLiteral("vCBS"));
}

void TRetEventoNFe::Ler_gCredito(TFiscXmlNode* no, int posicao)
{
    TgCreditoCollectionItem& it = InfEvento.detEvento.gCredito.New();
    // This item has no stock group and names its values differently, so the shared lerItemIBSCBS
    // does not fit.
    it.nItem = numeroItem(no, posicao);
    it.vCredIBS = decimal(no, QStringLiteral("vCredIBS"));
    it.vCredCBS = decimal(no, QStringLiteral("vCredCBS"));
}
