// The details of the delivery, interested-party, conciliation, generic-cancellation and
// tax-reform events of the envEvento writer.
#include "fiscal/nfe/events/EventoNFe.h"
#include "fiscal/nfe/events/EventoNFeWriterUtil.h"

#include "fiscal/nfe/model/pcnConversaoNFe.h"

using namespace EventoNFeWriterUtil;

namespace {

// Text of xCondUso, written by Gerar_Evento_AtorInteressado when the authorisation is granted. The
// two literals join into one string, so the space that ends the first is needed to keep "deste"
// and "evento" apart. The joined text has 210 characters, and the xCondUso node is given 255 as
// its upper size, so a longer wording has to stay below that.
const QString kCondUsoAtorInteressado = QStringLiteral(
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste "
    "evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e");

// Author type as XML text for the events that take it from the event data: interested party, new
// delivery forecast and tax reform. The delivery-proof events bypass it and pass the literal "1".
QString codigoTpAutor(TpcnTipoAutor t)
{
    return pcnConversaoNFe::TipoAutorToStr(t);
}

} // namespace

// Writes the fields that open the detail of most events here, in the order cOrgaoAutor, tpAutor,
// verAplic. The ids are parameters because the same tags carry different ids from event to event.
// tpAutor arrives as ready text, so a caller can pass a converted enum or a fixed value.
void TEventoNFe::Gerar_Autor(TFiscXmlNode* d, const TInfEvento& e, const char* idOrgao, const char* idTpAutor,
                             const QString& tpAutor, const char* idVerAplic)
{
    anexar(d, AddNode(TC::tcInt, QString::fromLatin1(idOrgao), QStringLiteral("cOrgaoAutor"), 1, 2, 1,
                      e.detEvento.cOrgaoAutor));
    // A null id is the switch that leaves tpAutor out, and the tpAutor argument is then ignored.
    // Gerar_Evento_InsucessoEntrega, for instance, passes "P20", nullptr and "P21" and gets
    // cOrgaoAutor followed directly by verAplic.
    if (idTpAutor)
        anexar(d, AddNode(TC::tcStr, QString::fromLatin1(idTpAutor), QStringLiteral("tpAutor"), 1, 1, 1, tpAutor));
    anexar(d, AddNode(TC::tcStr, QString::fromLatin1(idVerAplic), QStringLiteral("verAplic"), 1, 20, 1,
                      e.detEvento.verAplic));
}

// Adds the proof-of-delivery fields after the common opening. The author type is always "1" here,
// whatever detEvento.tpAutor holds.
void TEventoNFe::Gerar_Evento_ComprEntrega(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    Gerar_Autor(d, e, "HP20", "HP21", QStringLiteral("1"), "HP22");
    // The zone offset is derived from cOrgaoAutor, the same code Gerar_Autor has just written,
    // whereas the failed-delivery event derives it from UF. A date-time with its offset, such as
    // 2025-03-10T14:30:00-03:00, takes 10 + 1 + 8 + 6 = 25 characters, which matches both size
    // arguments.
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP23"), QStringLiteral("dhEntrega"), 25, 25, 1,
                      DataHoraComZonaDoOrgao(x.dhEntrega, x.cOrgaoAutor), QStringLiteral("Data de emissão")));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP24"), QStringLiteral("nDoc"), 2, 20, 1, x.nDoc));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP25"), QStringLiteral("xNome"), 2, 60, 1, x.xNome));
    // With six decimals a latitude needs up to 10 characters, as in -23.550520, and a longitude up
    // to 11, as in -180.000000, hence the different upper sizes of the two fields.
    anexar(d, AddNode(TC::tcDe6, QStringLiteral("HP26"), QStringLiteral("latGPS"), 1, 10, 0, x.latGPS));
    anexar(d, AddNode(TC::tcDe6, QStringLiteral("HP27"), QStringLiteral("longGPS"), 1, 11, 0, x.longGPS));
    anexar(d,
           AddNode(TC::tcStr, QStringLiteral("HP28"), QStringLiteral("hashComprovante"), 28, 28, 1, x.hashComprovante));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP29"), QStringLiteral("dhHashComprovante"), 25, 25, 1,
                      DataHoraComZonaDoOrgao(x.dhHashComprovante, x.cOrgaoAutor), QStringLiteral("Data de emissão")));
}

// Repeats the opening of the delivery-proof event, with the same ids and fixed author type, then
// adds only the protocol number taken from nProtEvento.
void TEventoNFe::Gerar_Evento_CancComprEntrega(TFiscXmlNode* d, const TInfEvento& e)
{
    Gerar_Autor(d, e, "HP20", "HP21", QStringLiteral("1"), "HP22");
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP23"), QStringLiteral("nProtEvento"), 15, 17, 1,
                      e.detEvento.nProtEvento));
}

// Writes one autXML group per listed document, then the authorisation and, when it is granted, the
// conditions text. The author type comes from the event data here.
void TEventoNFe::Gerar_Evento_AtorInteressado(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    Gerar_Autor(d, e, "HP20", "HP21", codigoTpAutor(x.tpAutor), "HP22");
    for (int i = 0; i < x.autXML.Count(); ++i) {
        // aut owns the element until std::move hands it over to d, so its child has to be appended
        // before that call.
        No aut = CreateElement(QStringLiteral("autXML"));
        anexar(aut.get(), AddNodeCNPJCPF(QStringLiteral("HP24"), QStringLiteral("HP25"), x.autXML.Items(i).CNPJCPF));
        anexar(d, std::move(aut));
    }
    // The count is checked after the loop, so nothing is cut off: with two items, both autXML
    // groups are already in d when limite receives 2 against 1.
    limite(x.autXML.Count(), 1, QStringLiteral("autXML"));
    // taNaoInformar leaves out both tpAutorizacao and xCondUso. taPermite writes both, and any
    // other value writes tpAutorizacao alone.
    if (x.tpAutorizacao != TAutorizacao::taNaoInformar)
        anexar(d, AddNode(TC::tcStr, QStringLiteral("HP27"), QStringLiteral("tpAutorizacao"), 1, 1, 0,
                          pcnConversaoNFe::AutorizacaoToStr(x.tpAutorizacao)));
    if (x.tpAutorizacao == TAutorizacao::taPermite)
        anexar(d, AddNode(TC::tcStr, QStringLiteral("HP28"), QStringLiteral("xCondUso"), 1, 255, 1,
                          kCondUsoAtorInteressado));
}

// Writes the details of a failed delivery attempt. This event has no tpAutor, and its times take
// their zone from UF instead of cOrgaoAutor.
void TEventoNFe::Gerar_Evento_InsucessoEntrega(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    Gerar_Autor(d, e, "P20", nullptr, QString(), "P21");
    anexar(d, AddNode(TC::tcStr, QStringLiteral("P30"), QStringLiteral("dhTentativaEntrega"), 1, 50, 1,
                      DataHoraComZonaDaUF(x.dhTentativaEntrega, x.UF)));
    anexar(d, AddNode(TC::tcInt, QStringLiteral("P31"), QStringLiteral("nTentativa"), 3, 3, 0, x.nTentativa));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("P32"), QStringLiteral("tpMotivo"), 1, 1, 1,
                      pcnConversaoNFe::tpMotivoToStr(x.tpMotivo)));
    // The free-text reason goes out only with tmOutro. Text left in xJustMotivo under another
    // reason is silently skipped.
    if (x.tpMotivo == TtpMotivo::tmOutro)
        anexar(d, AddNode(TC::tcStr, QStringLiteral("P33"), QStringLiteral("xJustMotivo"), 25, 250, 0, x.xJustMotivo));
    anexar(d, AddNode(TC::tcDe6, QStringLiteral("P34"), QStringLiteral("latGPS"), 1, 10, 0, x.latGPS));
    anexar(d, AddNode(TC::tcDe6, QStringLiteral("P35"), QStringLiteral("longGPS"), 1, 11, 0, x.longGPS));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("P36"), QStringLiteral("hashTentativaEntrega"), 20, 20, 1,
                      x.hashTentativaEntrega));
    // An unset or invalid QDateTime leaves the tag out. The attempt time above has no such test,
    // so its node is requested in every case.
    if (x.dhHashTentativaEntrega.isValid())
        anexar(d, AddNode(TC::tcStr, QStringLiteral("P37"), QStringLiteral("dhHashTentativaEntrega"), 25, 25, 0,
                          DataHoraComZonaDaUF(x.dhHashTentativaEntrega, x.UF)));
}

// Uses the same opening as the failed-delivery event, again without tpAutor, and identifies the
// event by its protocol number.
void TEventoNFe::Gerar_Evento_CancInsucessoEntrega(TFiscXmlNode* d, const TInfEvento& e)
{
    Gerar_Autor(d, e, "P20", nullptr, QString(), "P21");
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP23"), QStringLiteral("nProtEvento"), 15, 17, 1,
                      e.detEvento.nProtEvento));
}

// Unlike the proof-of-delivery events, this one takes the author type from the event data. The
// forecast goes out as a plain date, so no zone is worked out for it.
void TEventoNFe::Gerar_Evento_AtualizacaoDataPrevisaoEntrega(TFiscXmlNode* d, const TInfEvento& e)
{
    Gerar_Autor(d, e, "P20", "P21", codigoTpAutor(e.detEvento.tpAutor), "P22");
    anexar(d, AddNode(TC::tcDat, QStringLiteral("P23"), QStringLiteral("dPrevEntrega"), 10, 10, 1,
                      e.detEvento.dPrevEntrega));
}

// Does not go through Gerar_Autor: verAplic is the one field written ahead of the payments, with
// no cOrgaoAutor or tpAutor. Each item of detPag then becomes its own group, in list order.
void TEventoNFe::Gerar_Evento_ConciliacaoFinanceira(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    anexar(d, AddNode(TC::tcStr, QStringLiteral("P20"), QStringLiteral("verAplic"), 1, 20, 1, x.verAplic));
    for (int i = 0; i < x.detPag.Count(); ++i) {
        const TdetPagCollectionItem& p = x.detPag.Items(i);
        No g = CreateElement(QStringLiteral("detPag"));
        // n is a borrowed pointer to the element that g owns. It serves to fill the group while g
        // is still held here.
        TFiscXmlNode* n = g.get();
        anexar(n, AddNode(TC::tcStr, QStringLiteral("P22"), QStringLiteral("indPag"), 1, 1, 0,
                          pcnConversaoNFe::IndpagToStrEX(p.indPag), QStringLiteral("Indicador da forma de pagamento")));
        anexar(n, AddNode(TC::tcStr, QStringLiteral("P23"), QStringLiteral("tPag"), 2, 2, 1,
                          pcnConversaoNFe::FormaPagamentoToStr(p.tPag), QStringLiteral("Forma de Pagamento")));
        anexar(n, AddNode(TC::tcStr, QStringLiteral("P24"), QStringLiteral("xPag"), 2, 60, 0, p.xPag,
                          QStringLiteral("Descrição da forma de Pagamento")));
        anexar(n, AddNode(TC::tcDe2, QStringLiteral("P25"), QStringLiteral("vPag"), 1, 15, 1, valor(p.vPag),
                          QStringLiteral("Valor do Pagamento")));
        anexar(n, AddNode(TC::tcDat, QStringLiteral("P26"), QStringLiteral("dPag"), 10, 10, 1, p.dPag,
                          QStringLiteral("Data de pagamento do Documento de Arrecadação")));
        // Either CNPJPag or UFPag opens this block, and then both tags are requested, even if one
        // is empty. The block also governs CNPJIF, tBand and cAut: an item with cAut set but
        // neither CNPJPag nor UFPag gets none of the five.
        if (!p.CNPJPag.isEmpty() || !p.UFPag.isEmpty()) {
            anexar(n, AddNode(TC::tcStr, QStringLiteral("P28"), QStringLiteral("CNPJPag"), 14, 14, 1, p.CNPJPag,
                              QStringLiteral("CNPJ Transacional do Pagamento")));
            anexar(n, AddNode(TC::tcStr, QStringLiteral("P29"), QStringLiteral("UFPag"), 2, 2, 1, p.UFPag,
                              QStringLiteral("UF do CNPJ do estabelecimento onde o pagamento foi "
                                             "processado/transacionado/recebido")));
            anexar(n, AddNode(TC::tcStr, QStringLiteral("P30"), QStringLiteral("CNPJIF"), 14, 14, 0, p.CNPJIF,
                              QStringLiteral("CNPJ da instituição financeira, de pagamento, adquirente ou "
                                             "subadquirente.")));
            anexar(n, AddNode(TC::tcStr, QStringLiteral("P31"), QStringLiteral("tBand"), 2, 2, 0,
                              pcnConversaoNFe::BandeiraCartaoToStr(p.tBand),
                              QStringLiteral("Bandeira da Operadora de Cartão")));
            anexar(n, AddNode(TC::tcStr, QStringLiteral("P32"), QStringLiteral("cAut"), 1, 128, 0, p.cAut,
                              QStringLiteral("Número da Autorização")));
        }
        // Tested apart from the payer block, so an item can carry both, one or neither. When both
        // are present, the payer's fields come first.
        if (!p.CNPJReceb.isEmpty() || !p.UFReceb.isEmpty()) {
            anexar(n, AddNode(TC::tcStr, QStringLiteral("P28"), QStringLiteral("CNPJReceb"), 14, 14, 1, p.CNPJReceb,
                              QStringLiteral("CNPJ do beneficiário do pagamento")));
            anexar(n, AddNode(TC::tcStr, QStringLiteral("P29"), QStringLiteral("UFReceb"), 2, 2, 1, p.UFReceb,
                              QStringLiteral("UF do CNPJ do estabelecimento beneficiário do pagamento.")));
        }
        // Ownership passes to d only once the group is complete, which also fixes its place after
        // the groups of earlier items.
        anexar(d, std::move(g));
    }
    // limite gets the full count once every group is in d; an item beyond the hundredth is not
    // dropped by the loop.
    limite(x.detPag.Count(), 100, QStringLiteral("detPag"));
}

// Like the conciliation event, it skips Gerar_Autor and opens with verAplic, followed by the
// protocol number.
void TEventoNFe::Gerar_Evento_CancConciliacaoFinanceira(TFiscXmlNode* d, const TInfEvento& e)
{
    anexar(d, AddNode(TC::tcStr, QStringLiteral("P22"), QStringLiteral("verAplic"), 1, 20, 1, e.detEvento.verAplic));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("P23"), QStringLiteral("nProtEvento"), 15, 17, 1,
                      e.detEvento.nProtEvento));
}

// The cancelled event is given by two fields, its six-character tpEventoAut and its nProtEvento,
// since this one method is not tied to a single kind of event as the other cancellations are. No
// tpAutor is written.
void TEventoNFe::Gerar_Evento_CancelamentoGenerico(TFiscXmlNode* d, const TInfEvento& e)
{
    Gerar_Autor(d, e, "HP20", nullptr, QString(), "P21");
    anexar(d,
           AddNode(TC::tcStr, QStringLiteral("HP22"), QStringLiteral("tpEventoAut"), 6, 6, 1, e.detEvento.tpEventoAut));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP23"), QStringLiteral("nProtEvento"), 15, 17, 1,
                      e.detEvento.nProtEvento));
}

// ---------------------------------------------------------------- tax-reform events

namespace {

// Writes the group of every item of a list, with its nItem attribute.
template <typename Lista, typename F>
void grupos(TEventoNFe& w, TFiscXmlNode* d, const Lista& lista, const QString& nome, F&& filhos)
{
    for (int i = 0; i < lista.Count(); ++i) {
        const auto& it = lista.Items(i);
        // This helper is not a member of the class, so it creates elements through w, and
        // CreateElement has to stay accessible from outside TEventoNFe.
        auto g = w.CreateElement(nome);
        // The number comes from the item, not from the loop index. A list holding items 2 and 5
        // yields nItem="2" and nItem="5", and repeated numbers pass through unchanged.
        g->SetAttribute(QStringLiteral("nItem"), QString::number(it.nItem));
        // filhos receives a borrowed pointer and adds the children while g still owns the element;
        // the next step gives the finished group to d.
        filhos(g.get(), it);
        anexar(d, std::move(g));
    }
}

} // namespace

// Chooses the layout by e.tpEvento. Each handled case writes the author fields first and then
// either a single indicator or one group per item. The lambdas append at once, so the order of the
// calls is the order of the tags in the XML.
void TEventoNFe::Gerar_Evento_Reforma(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    const QString tpAutor = codigoTpAutor(x.tpAutor);
    // The parent is a parameter because the same tag can appear at two levels: the supplier's loss
    // event writes vIBS in the group and again in its gControleEstoque.
    auto dec2 = [&](TFiscXmlNode* p, const char* id, const char* tag, double v) {
        anexar(p, AddNode(TC::tcDe2, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 15, 1, v));
    };
    // Quantities go out with four decimals. The upper size is 15 unless the caller gives another,
    // as qNaoFornecida does with 14.
    auto dec4 = [&](TFiscXmlNode* p, const char* id, const char* tag, double v, int max = 15) {
        anexar(p, AddNode(TC::tcDe4, QString::fromLatin1(id), QString::fromLatin1(tag), 1, max, 1, v));
    };
    auto unidade = [&](TFiscXmlNode* p, const char* id, const char* tag, const QString& v) {
        anexar(p, AddNode(TC::tcStr, QString::fromLatin1(id), QString::fromLatin1(tag), 1, 6, 1, v));
    };
    // Attaches an empty gControleEstoque straight away and returns a pointer to it, to be filled
    // afterwards. Its position is therefore set by the moment of the call, which has to come after
    // the group's own vIBS and vCBS.
    auto estoque = [&](TFiscXmlNode* g) { return g->AppendChild(CreateElement(QStringLiteral("gControleEstoque"))); };

    switch (e.tpEvento) {
    // No item list here: the indicator is the constant "1" and is not read from the event data.
    case T::tePagIntegLibCredPresAdq:
        Gerar_Autor(d, e, "HP20", "HP21", tpAutor, "P22");
        anexar(d,
               AddNode(TC::tcStr, QStringLiteral("P23"), QStringLiteral("indQuitacao"), 1, 1, 1, QStringLiteral("1")));
        break;
    case T::teImporALCZFM:
        Gerar_Autor(d, e, "P20", "P21", tpAutor, "P22");
        // The list is gConsumoZFM but the tag is gConsumo, the same tag the personal-consumption
        // event writes from x.gConsumo. The two item types have different stock fields, so the
        // lists are not interchangeable.
        grupos(*this, d, x.gConsumoZFM, QStringLiteral("gConsumo"), [&](TFiscXmlNode* g, const auto& it) {
            dec2(g, "P25", "vIBS", it.vIBS);
            dec2(g, "P26", "vCBS", it.vCBS);
            TFiscXmlNode* c = estoque(g);
            dec4(c, "P28", "qtde", it.gControleEstoque.qtde);
            unidade(c, "P29", "unidade", it.gControleEstoque.unidade);
        });
        // As with the other lists, the check follows the writing: with 991 items, all 991 groups
        // are in d when limite is called with 990.
        limite(x.gConsumoZFM.Count(), 990, QStringLiteral("gConsumo"));
        break;
    case T::tePerecPerdaRouboFurtoTranspContratFornec:
        Gerar_Autor(d, e, "P20", "P21", tpAutor, "P22");
        // The supplier's variant reads gPerecimentoForn and adds a second vIBS and vCBS pair
        // inside the stock group. The buyer's variant further down writes the same gPerecimento
        // tag from another list, without that pair.
        grupos(*this, d, x.gPerecimentoForn, QStringLiteral("gPerecimento"), [&](TFiscXmlNode* g, const auto& it) {
            dec2(g, "P25", "vIBS", it.vIBS);
            dec2(g, "P26", "vCBS", it.vCBS);
            TFiscXmlNode* c = estoque(g);
            dec4(c, "P28", "qPerecimento", it.gControleEstoque.qPerecimento);
            unidade(c, "P29", "uPerecimento", it.gControleEstoque.uPerecimento);
            dec2(c, "P31", "vIBS", it.gControleEstoque.vIBS);
            dec2(c, "P32", "vCBS", it.gControleEstoque.vCBS);
        });
        limite(x.gPerecimentoForn.Count(), 990, QStringLiteral("gPerecimento"));
        break;
    case T::teFornecNaoRealizPagAntec:
        Gerar_Autor(d, e, "P20", "P21", tpAutor, "P22");
        grupos(*this, d, x.gItemNaoFornecido, QStringLiteral("gItemNaoFornecido"),
               [&](TFiscXmlNode* g, const auto& it) {
                   dec2(g, "P24", "vIBS", it.vIBS);
                   dec2(g, "P25", "vCBS", it.vCBS);
                   TFiscXmlNode* c = estoque(g);
                   dec4(c, "P28", "qNaoFornecida", it.gControleEstoque.qNaoFornecida, 14);
                   unidade(c, "P29", "uNaoFornecida", it.gControleEstoque.uNaoFornecida);
               });
        limite(x.gItemNaoFornecido.Count(), 990, QStringLiteral("gItemNaoFornecido"));
        break;
    case T::teSolicApropCredPres:
        // Under the official schema's names: gCredPres with vBC, and one gIBS and one gCBS
        // group each carrying the presumed-credit code.
        Gerar_Autor(d, e, "HP20", "HP21", tpAutor, "P22");
        grupos(*this, d, x.gCredPres, QStringLiteral("gCredPres"), [&](TFiscXmlNode* g, const auto& it) {
            dec2(g, "HP22", "vBC", it.vBCCredPres);
            // Builds one tax group inside the current item. The code comes from the item, so gIBS
            // and gCBS carry the same cCredPres, while the percentage and the value come from the
            // c passed in. The references it captures stay valid because it is called within the
            // same pass.
            auto credito = [&](const char* nome, const TgIBSgCBS_CredPres& c) {
                TFiscXmlNode* n = g->AppendChild(CreateElement(QString::fromLatin1(nome)));
                anexar(n, AddNode(TC::tcStr, QStringLiteral("P25a"), QStringLiteral("cCredPres"), 1, 2, 1,
                                  FiscDFe::Conversao::cCredPresToStr(it.cCredPres)));
                anexar(n,
                       AddNode(TC::tcDe2, QStringLiteral("HP28"), QStringLiteral("pCredPres"), 1, 7, 1, c.pCredPres));
                dec2(n, "HP29", "vCredPres", c.vCredPres);
            };
            credito("gIBS", it.gIBSCredPres);
            credito("gCBS", it.gCBSCredPres);
        });
        limite(x.gCredPres.Count(), 990, QStringLiteral("gCredPres"));
        break;
    case T::teDestItemConsPessoal:
        Gerar_Autor(d, e, "HP20", "HP21", tpAutor, "P22");
        grupos(*this, d, x.gConsumo, QStringLiteral("gConsumo"), [&](TFiscXmlNode* g, const auto& it) {
            dec2(g, "HP25", "vIBS", it.vIBS);
            dec2(g, "HP26", "vCBS", it.vCBS);
            TFiscXmlNode* c = estoque(g);
            dec4(c, "HP28", "qConsumo", it.gControleEstoque.qConsumo);
            unidade(c, "HP29", "uConsumo", it.gControleEstoque.uConsumo);
            // Attached to g, not to c, so DFeReferenciado is a sibling that follows
            // gControleEstoque. The nItem tag inside it belongs to the referenced document and is
            // independent of the nItem attribute on gConsumo.
            TFiscXmlNode* r = g->AppendChild(CreateElement(QStringLiteral("DFeReferenciado")));
            anexar(r, AddNode(TC::tcStr, QStringLiteral("HP31"), QStringLiteral("chaveAcesso"), 1, 44, 1,
                              it.DFeReferenciado.chaveAcesso));
            anexar(r, AddNode(TC::tcInt, QStringLiteral("HP32"), QStringLiteral("nItem"), 1, 3, 1,
                              it.DFeReferenciado.nItem));
        });
        limite(x.gConsumo.Count(), 990, QStringLiteral("gConsumo"));
        break;
    case T::tePerecPerdaRouboFurtoTranspContratAqu:
        Gerar_Autor(d, e, "HP20", "HP21", tpAutor, "P22");
        // Reads the buyer's own list, x.gPerecimento, whose stock group holds just the quantity
        // and the unit.
        grupos(*this, d, x.gPerecimento, QStringLiteral("gPerecimento"), [&](TFiscXmlNode* g, const auto& it) {
            dec2(g, "HP25", "vIBS", it.vIBS);
            dec2(g, "HP26", "vCBS", it.vCBS);
            TFiscXmlNode* c = estoque(g);
            dec4(c, "HP28", "qPerecimento", it.gControleEstoque.qPerecimento);
            unidade(c, "HP29", "uPerecimento", it.gControleEstoque.uPerecimento);
        });
        limite(x.gPerecimento.Count(), 990, QStringLiteral("gPerecimento"));
        break;
    // Writes a single answer for the whole event, so there is no list to go through or to limit.
    case T::teAceiteDebitoApuracaoNotaCredito:
        Gerar_Autor(d, e, "HP20", "HP21", tpAutor, "P22");
        anexar(d, AddNode(TC::tcStr, QStringLiteral("P23"), QStringLiteral("indAceitacao"), 1, 2, 1,
                          FiscDFe::Conversao::indAceitacaoToStr(x.indAceitacao)));
        break;
    case T::teImobilizacaoItem:
        Gerar_Autor(d, e, "HP20", "HP21", tpAutor, "P22");
        grupos(*this, d, x.gImobilizacao, QStringLiteral("gImobilizacao"), [&](TFiscXmlNode* g, const auto& it) {
            dec2(g, "HP25", "vIBS", it.vIBS);
            dec2(g, "HP26", "vCBS", it.vCBS);
            TFiscXmlNode* c = estoque(g);
            dec4(c, "HP28", "qImobilizado", it.gControleEstoque.qImobilizado);
            unidade(c, "HP29", "uImobilizado", it.gControleEstoque.uImobilizado);
        });
        limite(x.gImobilizacao.Count(), 990, QStringLiteral("gImobilizacao"));
        break;
    case T::teSolicApropCredCombustivel:
        Gerar_Autor(d, e, "HP20", "HP21", tpAutor, "P22");
        grupos(*this, d, x.gConsumoComb, QStringLiteral("gConsumoComb"), [&](TFiscXmlNode* g, const auto& it) {
            dec2(g, "HP25", "vIBS", it.vIBS);
            dec2(g, "HP26", "vCBS", it.vCBS);
            TFiscXmlNode* c = estoque(g);
            dec4(c, "HP28", "qComb", it.gControleEstoque.qComb);
            unidade(c, "HP29", "uComb", it.gControleEstoque.uComb);
        });
        limite(x.gConsumoComb.Count(), 990, QStringLiteral("gConsumoComb"));
        break;
    case T::teSolicApropCredBensServicos:
        Gerar_Autor(d, e, "HP20", "HP21", tpAutor, "P22");
        // These items hold two credit values and no stock data, so estoque is not called and the
        // group has no gControleEstoque.
        grupos(*this, d, x.gCredito, QStringLiteral("gCredito"), [&](TFiscXmlNode* g, const auto& it) {
            dec2(g, "HP25", "vCredIBS", it.vCredIBS);
            dec2(g, "HP26", "vCredCBS", it.vCredCBS);
        });
        limite(x.gCredito.Count(), 990, QStringLiteral("gCredito"));
        break;
    // Both succession events share one layout; within this method nothing but e.tpEvento tells the
    // IBS request from the CBS one.
    case T::teManifPedTransfCredIBSSucessao:
    case T::teManifPedTransfCredCBSSucessao:
        Gerar_Autor(d, e, "P20", "P21", tpAutor, "P22");
        anexar(d, AddNode(TC::tcStr, QStringLiteral("P23"), QStringLiteral("indAceitacao"), 1, 1, 1,
                          FiscDFe::Conversao::indAceitacaoToStr(x.indAceitacao)));
        break;
    // Any other event type leaves d untouched, without even the author fields, because Gerar_Autor
    // is called inside each case. A new tax-reform event needs its own case here to get any detail
    // from this method.
    default:
        break;
    }
}
