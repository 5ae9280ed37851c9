/*
 * Turns the events held in FEvento into one envEvento document. GerarXml builds the root and the
 * batch number, Gerar_Evento wraps each event with its Id and signature, Gerar_InfEvento writes
 * the fields common to every type, and Gerar_DetEvento picks the member function that fills in the
 * detail of the type. Faults in the data become alerts while the writing goes on, so the caller
 * has to read ListaDeAlertas after the call. Writing also changes state: each event receives its
 * computed id, and the accents option is switched for some types and then put back.
 */
#include "fiscal/nfe/events/EventoNFe.h"
#include "fiscal/nfe/events/EventoNFeWriterUtil.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/engine/pcnConversao.h"

#include "common/base/Validadores.h"

using namespace EventoNFeWriterUtil;

namespace {

// The recipient of the note is the author of these events, so the series in the key, which
// describes the issuer, must not be used to reinterpret the author's document.
bool ehManifestacao(TFiscTipoEvento t)
{
    return t == T::teManifDestConfirmacao || t == T::teManifDestCiencia || t == T::teManifDestDesconhecimento ||
           t == T::teManifDestOperNaoRealizada;
}

// Puts the accents switch back once an event is written, also when the writing fails: a
// type that must keep its accents never changes the texts of the next event or document.
class GuardaAcentos
{
public:
    // Only remembers the current value; Gerar_InfEvento does the switching. The guard must
    // therefore be created before that call.
    explicit GuardaAcentos(TFiscXmlWriterOptions& op) : m_op(op), m_valor(op.RetirarAcentos) {}
    ~GuardaAcentos() { m_op.RetirarAcentos = m_valor; }
    // A copy would write the remembered value back a second time, at the end of its own life, so
    // copying is ruled out.
    GuardaAcentos(const GuardaAcentos&) = delete;
    GuardaAcentos& operator=(const GuardaAcentos&) = delete;

private:
    TFiscXmlWriterOptions& m_op;
    bool m_valor;
};

} // namespace

// Letters are kept because a CNPJ may contain them: "12.abc.345/0001-90" becomes "12ABC345000190".
// Only ASCII letters and digits pass, so an accented letter is dropped rather than converted.
QString EventoNFeWriterUtil::apenasAlfanumericos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            r += c;
    return r.toUpper();
}

TEventoNFe::TEventoNFe() = default;
TEventoNFe::~TEventoNFe() = default;

std::unique_ptr<TFiscXmlWriterOptions> TEventoNFe::CreateOptions()
{
    return std::make_unique<TFiscXmlWriterOptions>();
}

// The field description comes before the message here but after it in wAlerta. The two wrapper
// types make the compiler notice if they are swapped.
void TEventoNFe::Alerta(const QString& id, const QString& tag, const QString& descricao, const QString& mensagem)
{
    wAlerta(id, tag, TMensagemAlerta(mensagem), TDescricaoCampo(descricao));
}

QString TEventoNFe::DataHoraComZonaDoOrgao(const QDateTime& dh, int cOrgao)
{
    const int uf = (cOrgao == 90 || cOrgao == 91) ? 53 : cOrgao;
    // An invalid date is written as 1899-12-30 00:00, so the element still appears with a value
    // that is plainly not a real event date.
    const QDateTime d = dh.isValid() ? dh : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return DataHoraComOffset(d, uf);
}

// Trims and upper-cases the abbreviation before the lookup, so " sp " is treated as "SP" and gets
// the offset of code 35.
QString TEventoNFe::DataHoraComZonaDaUF(const QDateTime& dh, const QString& uf)
{
    return DataHoraComZonaDoOrgao(dh, pcnConversao::UFtoCUF(uf.trimmed().toUpper()));
}

// With a six-digit type code, a 44-character key and a sequence of 1, the length is 2 + 6 + 44 + 2
// = 54. The padding never cuts, so sequence 100 would give 55.
QString TEventoNFe::GerarIdEvento(const TInfEvento& e)
{
    return QStringLiteral("ID") + e.getTipoEvento() + FiscDFeUtil::RemoverLiteralChave(e.chNFe) +
           QString::number(e.nSeqEvento).rightJustified(2, QLatin1Char('0'));
}

// The switch acts on the whole detail, not just on descEvento: teAtorInteressadoNFe is listed
// although its description has no accents. For the types left out, the option set by the caller
// applies.
bool TEventoNFe::DescricaoEventoPrecisaDeAcentos(TFiscTipoEvento t)
{
    switch (t) {
    case T::teAtorInteressadoNFe:
    case T::teCancConcFinanceira:
    case T::tePagIntegLibCredPresAdq:
    case T::teImporALCZFM:
    case T::tePerecPerdaRouboFurtoTranspContratFornec:
    case T::teFornecNaoRealizPagAntec:
    case T::teSolicApropCredPres:
    case T::teDestItemConsPessoal:
    case T::tePerecPerdaRouboFurtoTranspContratAqu:
    case T::teAceiteDebitoApuracaoNotaCredito:
    case T::teImobilizacaoItem:
    case T::teSolicApropCredCombustivel:
    case T::teSolicApropCredBensServicos:
    case T::teManifPedTransfCredIBSSucessao:
    case T::teManifPedTransfCredCBSSucessao:
    case T::teAtualizacaoDataPrevisaoEntrega:
        return true;
    default:
        return false;
    }
}

// Starts from an empty document and an empty alert list, so it can be called again after the
// events change. The result is true even when alerts were raised, which means that true says
// nothing about the quality of the data.
bool TEventoNFe::GerarXml()
{
    ListaDeAlertas.clear();
    Document().Clear();
    No env = CreateElement(QStringLiteral("envEvento"), kNsNFe);
    env->SetAttribute(QStringLiteral("versao"), Versao);
    // The document takes ownership of the root. `raiz` is only a borrowed pointer for appending
    // children.
    TFiscXmlNode* raiz = Document().SetRoot(std::move(env));
    anexar(raiz, AddNode(TC::tcInt, QStringLiteral("#1"), QStringLiteral("idLote"), 1, 15, 1, idLote,
                         QStringLiteral("Numero do Lote")));
    // The items are taken as modifiable because Gerar_Evento stores the computed id in each event
    // of FEvento.
    for (int i = 0; i < FEvento.Count(); ++i) anexar(raiz, Gerar_Evento(FEvento.Items(i)));
    // Exceeding the limit only raises an alert: with 21 events all 21 are in the document, and the
    // caller has to split the batch.
    if (FEvento.Count() > kMaximoEventos)
        Alerta(QStringLiteral("#1"), QStringLiteral("evento"), QString(),
               QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") +
                   QString::number(kMaximoEventos));
    // Removes line breaks from the finished text, so XmlEnvio holds the document on a single line.
    QString xml = QString::fromUtf8(Document().Xml());
    xml.remove(QLatin1Char('\r'));
    xml.remove(QLatin1Char('\n'));
    FXmlEnvio = xml;
    return true;
}

// The id is computed anew at each writing, and whatever the caller had put in it is overwritten.
// This has to happen before Gerar_InfEvento, which writes e.id as the Id attribute.
TEventoNFe::No TEventoNFe::Gerar_Evento(TInfEventoCollectionItem& item)
{
    TInfEvento& e = item.InfEvento;
    e.id = GerarIdEvento(e);
    // 54 is the length of a complete Id, so a shorter one points to a key that is too short or a
    // missing type code. The event is written all the same.
    if (e.id.size() < 54)
        Alerta(QStringLiteral("HP07"), QStringLiteral("ID"), QString(), QStringLiteral("ID de Evento inválido"));
    No evento = CreateElement(QStringLiteral("evento"), kNsNFe);
    evento->SetAttribute(QStringLiteral("versao"), Versao);
    {
        // The block ends the guard's life right after infEvento, so the signature and the next
        // event are written with the caller's accents option again.
        GuardaAcentos guarda(Opcoes());
        anexar(evento.get(), Gerar_InfEvento(e));
    }
    // An empty URI marks an event that carries no signature data, and its evento element then ends
    // after infEvento.
    if (!item.signature.URI.isEmpty()) anexar(evento.get(), GerarSignature(item.signature));
    return evento;
}

// The nodes are appended in the order in which they stand in the document, so moving a call here
// moves the element in the XML.
TEventoNFe::No TEventoNFe::Gerar_InfEvento(TInfEvento& e)
{
    No inf = CreateElement(QStringLiteral("infEvento"));
    inf->SetAttribute(QStringLiteral("Id"), e.id);
    TFiscXmlNode* p = inf.get();
    anexar(p, AddNode(TC::tcInt, QStringLiteral("HP08"), QStringLiteral("cOrgao"), 1, 2, 1, e.getcOrgao()));
    anexar(p, AddNode(TC::tcStr, QStringLiteral("HP09"), QStringLiteral("tpAmb"), 1, 1, 1,
                      pcnConversao::TpAmbToStr(e.tpAmb), QStringLiteral("Identificação do Ambiente")));

    const QString chave = FiscDFeUtil::RemoverLiteralChave(e.chNFe);
    QString autor = apenasAlfanumericos(e.CNPJ);
    // An event without an author is taken as coming from the issuer, whose document is read from
    // the key.
    if (autor.isEmpty()) autor = FiscDFeUtil::ExtrairCNPJCPFChaveAcesso(chave);
    // The key keeps the author's document in 14 positions, so a CPF arrives as "000" plus 11
    // digits. With series 920, "00011122233344" is cut to "11122233344" and goes out as a CPF. The
    // manifestation types are left alone, since their author is not the issuer.
    if (autor.size() == 14 && !ehManifestacao(e.tpEvento)) {
        bool ok = false;
        // The series starts at position 22, after the state (2), the year and month (4), the
        // issuer (14) and the model (2). On a key that is too short `ok` stays false and nothing
        // is cut.
        const int serie = chave.mid(22, 3).toInt(&ok);
        // An issuer that is a person carries "000" and its CPF in the key (series 910-969).
        if (ok && serie >= 910 && serie <= 969) autor = autor.mid(3);
    }
    // The length alone chooses the element: 14 characters make a CNPJ, and any other length,
    // including none, takes the CPF branch.
    if (autor.size() == 14) {
        anexar(p, AddNode(TC::tcStr, QStringLiteral("HP10"), QStringLiteral("CNPJ"), 14, 14, 1, autor,
                          QStringLiteral("CNPJ(MF)")));
        if (!Validadores::ValidarCNPJ(autor))
            Alerta(QStringLiteral("HP10"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                   QStringLiteral("Conteúdo inválido"));
    } else {
        anexar(p, AddNode(TC::tcStr, QStringLiteral("HP11"), QStringLiteral("CPF"), 11, 11, 1, autor,
                          QStringLiteral("CPF")));
        if (!Validadores::ValidarCPF(autor))
            Alerta(QStringLiteral("HP11"), QStringLiteral("CPF"), QStringLiteral("CPF"),
                   QStringLiteral("Conteúdo inválido"));
    }

    anexar(p, AddNode(TC::tcStr, QStringLiteral("HP12"), QStringLiteral("chNFe"), 44, 44, 1, e.chNFe,
                      QStringLiteral("Chave do DFe")));
    if (!FiscDFeUtil::ValidarChave(chave))
        Alerta(QStringLiteral("HP12"), QStringLiteral("chNFe"), QString(), QStringLiteral("Chave de NF-e inválida"));
    // Uses the same organ code as the cOrgao element, so when that code was derived from the key
    // the offset follows the state in the key.
    anexar(p, AddNode(TC::tcStr, QStringLiteral("HP13"), QStringLiteral("dhEvento"), 1, 50, 1,
                      DataHoraComZonaDoOrgao(e.dhEvento, e.getcOrgao())));
    anexar(p, AddNode(TC::tcInt, QStringLiteral("HP14"), QStringLiteral("tpEvento"), 6, 6, 1, e.getTipoEvento()));
    anexar(p, AddNode(TC::tcInt, QStringLiteral("HP15"), QStringLiteral("nSeqEvento"), 1, 2, 1, e.nSeqEvento));
    // The same Versao fills this element and the versao attributes of envEvento, evento and
    // detEvento, so the four agree.
    anexar(p, AddNode(TC::tcStr, QStringLiteral("HP16"), QStringLiteral("verEvento"), 1, 4, 1, Versao));

    // Has to come before Gerar_DetEvento, where the accented texts are written. It only ever turns
    // the option off; the guard in Gerar_Evento puts it back.
    if (DescricaoEventoPrecisaDeAcentos(e.tpEvento)) Opcoes().RetirarAcentos = false;
    Gerar_DetEvento(p, e);
    return inf;
}

// Writes descEvento at once, which makes it the first child, ahead of the fields the type's own
// function adds. `idDesc` is the field id handed to AddNode, "HP19" or "P19" depending on the
// type.
TEventoNFe::No TEventoNFe::NovoDetEvento(const TInfEvento& e, const char* idDesc)
{
    No d = CreateElement(QStringLiteral("detEvento"));
    d->SetAttribute(QStringLiteral("versao"), Versao);
    anexar(d.get(),
           AddNode(TC::tcStr, QString::fromLatin1(idDesc), QStringLiteral("descEvento"), 4, 60, 1, e.getDescEvento()));
    return d;
}

// Maps each type to the function that fills its detail. A new type needs a case here, a text in
// DescricaoEventoXML and, if that text has accents, an entry in DescricaoEventoPrecisaDeAcentos.
void TEventoNFe::Gerar_DetEvento(TFiscXmlNode* inf, const TInfEvento& e)
{
    // The detail is filled while `d` still owns it, and only then moved into infEvento. If the
    // writer function throws, the half-built node is released and never attached.
    auto escrever = [&](const char* idDesc, void (TEventoNFe::*f)(TFiscXmlNode*, const TInfEvento&)) {
        No d = NovoDetEvento(e, idDesc);
        (this->*f)(d.get(), e);
        anexar(inf, std::move(d));
    };
    switch (e.tpEvento) {
    case T::teCCe:
        escrever("HP19", &TEventoNFe::Gerar_Evento_CCe);
        break;
    case T::teCancelamento:
        escrever("HP19", &TEventoNFe::Gerar_Evento_Cancelamento);
        break;
    case T::teCancSubst:
        escrever("HP19", &TEventoNFe::Gerar_Evento_CancSubstituicao);
        break;
    case T::teManifDestConfirmacao:
    case T::teManifDestCiencia:
    case T::teManifDestDesconhecimento:
    case T::teManifDestOperNaoRealizada:
        escrever("HP19", &TEventoNFe::Gerar_Evento_ManifDest);
        break;
    case T::teEPECNFe:
        escrever("HP19", &TEventoNFe::Gerar_Evento_EPEC);
        break;
    case T::tePedProrrog1:
    case T::tePedProrrog2:
        escrever("HP19", &TEventoNFe::Gerar_Evento_PedProrrogacao);
        break;
    case T::teCanPedProrrog1:
    case T::teCanPedProrrog2:
        escrever("HP19", &TEventoNFe::Gerar_Evento_CancPedProrrogacao);
        break;
    case T::teComprEntregaNFe:
        escrever("HP19", &TEventoNFe::Gerar_Evento_ComprEntrega);
        break;
    case T::teCancComprEntregaNFe:
        escrever("HP19", &TEventoNFe::Gerar_Evento_CancComprEntrega);
        break;
    case T::teAtorInteressadoNFe:
        escrever("HP19", &TEventoNFe::Gerar_Evento_AtorInteressado);
        break;
    case T::teInsucessoEntregaNFe:
        escrever("HP19", &TEventoNFe::Gerar_Evento_InsucessoEntrega);
        break;
    case T::teCancInsucessoEntregaNFe:
        escrever("HP19", &TEventoNFe::Gerar_Evento_CancInsucessoEntrega);
        break;
    case T::teAtualizacaoDataPrevisaoEntrega:
        escrever("P19", &TEventoNFe::Gerar_Evento_AtualizacaoDataPrevisaoEntrega);
        break;
    case T::teConcFinanceira:
        escrever("P19", &TEventoNFe::Gerar_Evento_ConciliacaoFinanceira);
        break;
    case T::teCancConcFinanceira:
        escrever("P19", &TEventoNFe::Gerar_Evento_CancConciliacaoFinanceira);
        break;
    case T::teCancGenerico:
        escrever("HP19", &TEventoNFe::Gerar_Evento_CancelamentoGenerico);
        break;
    // These types share one function, which receives the type through `e`.
    case T::tePagIntegLibCredPresAdq:
    case T::teImporALCZFM:
    case T::tePerecPerdaRouboFurtoTranspContratFornec:
    case T::teFornecNaoRealizPagAntec:
    case T::teSolicApropCredPres:
    case T::teDestItemConsPessoal:
    case T::tePerecPerdaRouboFurtoTranspContratAqu:
    case T::teAceiteDebitoApuracaoNotaCredito:
    case T::teImobilizacaoItem:
    case T::teSolicApropCredCombustivel:
    case T::teSolicApropCredBensServicos:
    case T::teManifPedTransfCredIBSSucessao:
    case T::teManifPedTransfCredCBSSucessao:
        escrever("P19", &TEventoNFe::Gerar_Evento_Reforma);
        break;
    default:
        break; // no detail: infEvento ends after verEvento
    }
}

// ==================================================================== classic details

void TEventoNFe::Gerar_Evento_CCe(TFiscXmlNode* d, const TInfEvento& e)
{
    // The numbers after the tag are the minimum length, the maximum length and the occurrence,
    // where 1 means required and 0 optional.
    anexar(d,
           AddNode(TC::tcStr, QStringLiteral("HP20"), QStringLiteral("xCorrecao"), 15, 1000, 1, e.detEvento.xCorrecao));
    // FxCondUso is empty unless setxCondUso was called, so the standard text is also supplied
    // here.
    const QString cond = e.detEvento.xCondUso().isEmpty() ? TDetEvento::kCondUsoCCe : e.detEvento.xCondUso();
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP20a"), QStringLiteral("xCondUso"), 1, 5000, 1, cond));
}

void TEventoNFe::Gerar_Evento_Cancelamento(TFiscXmlNode* d, const TInfEvento& e)
{
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 17, 1, e.detEvento.nProt));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, e.detEvento.xJust));
}

void TEventoNFe::Gerar_Evento_CancSubstituicao(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    anexar(d, AddNode(TC::tcInt, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, x.cOrgaoAutor));
    // The author type is fixed for this event; the tpAutor of the detail is not consulted. The
    // EPEC detail does the same.
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, QStringLiteral("1")));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP22"), QStringLiteral("verAplic"), 1, 20, 1, x.verAplic));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP23"), QStringLiteral("nProt"), 15, 17, 1, x.nProt));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP24"), QStringLiteral("xJust"), 15, 255, 1, x.xJust));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP25"), QStringLiteral("chNFeRef"), 44, 44, 1, x.chNFeRef,
                      QStringLiteral("Chave do DFe")));
    // The check runs on the key without its literal, and a bad key only adds an alert after the
    // element has been written.
    if (!FiscDFeUtil::ValidarChave(FiscDFeUtil::RemoverLiteralChave(x.chNFeRef)))
        Alerta(QStringLiteral("HP31"), QStringLiteral("chNFeRef"), QString(),
               QStringLiteral("Chave de NF-e Refenciada inválida"));
}

void TEventoNFe::Gerar_Evento_ManifDest(TFiscXmlNode* d, const TInfEvento& e)
{
    // The justification is optional for an unknown operation and required for one that did not
    // take place. Confirmation and awareness add nothing, so their detail holds descEvento alone.
    if (e.tpEvento == T::teManifDestDesconhecimento)
        anexar(d, AddNode(TC::tcStr, QStringLiteral("HP20"), QStringLiteral("xJust"), 15, 255, 0, e.detEvento.xJust));
    else if (e.tpEvento == T::teManifDestOperNaoRealizada)
        anexar(d, AddNode(TC::tcStr, QStringLiteral("HP20"), QStringLiteral("xJust"), 15, 255, 1, e.detEvento.xJust));
}

void TEventoNFe::Gerar_Evento_EPEC(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    anexar(d, AddNode(TC::tcInt, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, x.cOrgaoAutor));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, QStringLiteral("1")));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP22"), QStringLiteral("verAplic"), 1, 20, 1, x.verAplic));
    // The offset follows cOrgaoAutor, not the state in the key, so that field must be filled in
    // before the event is written.
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP23"), QStringLiteral("dhEmi"), 1, 50, 1,
                      DataHoraComZonaDoOrgao(x.dhEmi, x.cOrgaoAutor)));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP24"), QStringLiteral("tpNF"), 1, 1, 1,
                      x.tpNF == TTipoNFe::tnSaida ? QStringLiteral("1") : QStringLiteral("0")));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP25"), QStringLiteral("IE"), 2, 14, 1, x.IE));
    // The model stands at position 20 of the key, after the state (2), the year and month (4) and
    // the issuer (14). Anything other than "55", including a key that is too short, takes the
    // NFC-e layout.
    const QString modelo = FiscDFeUtil::RemoverLiteralChave(e.chNFe).mid(20, 2);
    if (modelo == QLatin1String("55"))
        Gerar_DestNFe(d, e);
    else
        Gerar_DestNFCe(d, e);
}

void TEventoNFe::Gerar_DocumentoDest(TFiscXmlNode* dest, const TDestinatario& r)
{
    // A foreign identifier takes precedence over CNPJCPF. State "EX" leads here even without an
    // identifier, so a recipient abroad never gets a CNPJ or CPF element.
    if (!r.idEstrangeiro.isEmpty() || r.UF == QLatin1String("EX")) {
        anexar(dest,
               AddNode(TC::tcStr, QStringLiteral("HP30"), QStringLiteral("idEstrangeiro"), 5, 20, 1, r.idEstrangeiro));
        return;
    }
    const QString doc = apenasAlfanumericos(r.CNPJCPF);
    // As with the event's author, 14 characters mean CNPJ and every other length is written and
    // checked as a CPF.
    if (doc.size() == 14) {
        anexar(dest, AddNode(TC::tcStr, QStringLiteral("HP28"), QStringLiteral("CNPJ"), 14, 14, 1, doc,
                             QStringLiteral("CNPJ(MF)")));
        if (!Validadores::ValidarCNPJ(doc))
            Alerta(QStringLiteral("HP28"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                   QStringLiteral("Conteúdo inválido"));
    } else {
        anexar(dest, AddNode(TC::tcStr, QStringLiteral("HP29"), QStringLiteral("CPF"), 11, 11, 1, doc,
                             QStringLiteral("CPF")));
        if (!Validadores::ValidarCPF(doc))
            Alerta(QStringLiteral("HP29"), QStringLiteral("CPF"), QStringLiteral("CPF"),
                   QStringLiteral("Conteúdo inválido"));
    }
}

// In this layout the totals, vST among them, are children of dest; Gerar_DestNFCe places its
// totals beside the group instead.
void TEventoNFe::Gerar_DestNFe(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    No dest = CreateElement(QStringLiteral("dest"));
    anexar(dest.get(), AddNode(TC::tcStr, QStringLiteral("HP27"), QStringLiteral("UF"), 2, 2, 1, x.dest.UF));
    Gerar_DocumentoDest(dest.get(), x.dest);
    anexar(dest.get(), AddNode(TC::tcStr, QStringLiteral("HP31"), QStringLiteral("IE"), 2, 14, 0, x.dest.IE));
    anexar(dest.get(), AddNode(TC::tcDe2, QStringLiteral("HP32"), QStringLiteral("vNF"), 1, 15, 1, valor(x.vNF),
                               QStringLiteral("Valor Total do DF-e")));
    anexar(dest.get(), AddNode(TC::tcDe2, QStringLiteral("HP33"), QStringLiteral("vICMS"), 1, 15, 1, valor(x.vICMS),
                               QStringLiteral("Valor do ICMS")));
    anexar(dest.get(), AddNode(TC::tcDe2, QStringLiteral("HP34"), QStringLiteral("vST"), 1, 15, 1, valor(x.vST),
                               QStringLiteral("Valor TOTAL Icms substituição Tributária")));
    anexar(d, std::move(dest));
}

void TEventoNFe::Gerar_DestNFCe(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    // The official schema of the NFC-e's EPEC asks for the group always: a consumer without a
    // document is written with the state of the document (the consumer's, in an operation that
    // never leaves it) and an empty foreign identifier, the one empty choice the schema allows.
    No dest = CreateElement(QStringLiteral("dest"));
    // Without a state for the consumer, the first two digits of the key decide: 35 gives "SP".
    const QString uf = !x.dest.UF.trimmed().isEmpty()
                           ? x.dest.UF
                           : pcnConversao::CUFtoUF(FiscDFeUtil::RemoverLiteralChave(e.chNFe).left(2).toInt());
    anexar(dest.get(), AddNode(TC::tcStr, QStringLiteral("HP27"), QStringLiteral("UF"), 2, 2, 1, uf));
    // The minimum length of 0 is what permits the empty identifier; Gerar_DocumentoDest asks for 5
    // to 20 characters. A consumer with state "EX" is kept out of this case and handled there.
    if (x.dest.CNPJCPF.trimmed().isEmpty() && x.dest.idEstrangeiro.isEmpty() && x.dest.UF != QLatin1String("EX"))
        anexar(dest.get(),
               AddNode(TC::tcStr, QStringLiteral("HP30"), QStringLiteral("idEstrangeiro"), 0, 20, 1, QString()));
    else
        Gerar_DocumentoDest(dest.get(), x.dest);
    // The group is attached before the totals, which follow it as siblings and do not include vST.
    anexar(d, std::move(dest));
    anexar(d, AddNode(TC::tcDe2, QStringLiteral("HP32"), QStringLiteral("vNF"), 1, 15, 1, valor(x.vNF),
                      QStringLiteral("Valor Total do DF-e")));
    anexar(d, AddNode(TC::tcDe2, QStringLiteral("HP33"), QStringLiteral("vICMS"), 1, 15, 1, valor(x.vICMS),
                      QStringLiteral("Valor do ICMS")));
}

void TEventoNFe::Gerar_Evento_PedProrrogacao(TFiscXmlNode* d, const TInfEvento& e)
{
    const TDetEvento& x = e.detEvento;
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 17, 1, x.nProt));
    for (int i = 0; i < x.itemPedido.Count(); ++i) {
        const TitemPedidoCollectionItem& it = x.itemPedido.Items(i);
        No item = CreateElement(QStringLiteral("itemPedido"));
        item->SetAttribute(QStringLiteral("numItem"), QString::number(it.numItem));
        anexar(item.get(),
               AddNode(TC::tcDe2, QStringLiteral("HP22"), QStringLiteral("qtdeItem"), 1, 15, 1, valor(it.qtdeItem)));
        anexar(d, std::move(item));
    }
    // Checked once after the loop, so the items beyond 990 are in the document as well.
    limite(x.itemPedido.Count(), 990, QStringLiteral("itemPedido"));
}

void TEventoNFe::Gerar_Evento_CancPedProrrogacao(TFiscXmlNode* d, const TInfEvento& e)
{
    // The 54 characters match the Id that GerarIdEvento builds for the request being cancelled.
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP20"), QStringLiteral("idPedidoCancelado"), 54, 54, 1,
                      e.detEvento.idPedidoCancelado));
    anexar(d, AddNode(TC::tcStr, QStringLiteral("HP21"), QStringLiteral("nProt"), 15, 17, 1, e.detEvento.nProt));
}

// The maximum itself is still accepted: 990 items raise nothing, while 991 raise a single alert
// for the whole list.
void TEventoNFe::limite(int quantidade, int maximo, const QString& tag)
{
    if (quantidade > maximo)
        Alerta(QStringLiteral("#1"), tag, QString(),
               QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") +
                   QString::number(maximo));
}

// Some types are named after the batch number and others after the key of the first event, so
// batch 7 of correction letters becomes "7-cce.xml". ATipo is not compared with the events held,
// so the caller must pass the type that the batch really contains.
QString TEventoNFe::ObterNomeArquivo(TFiscTipoEvento ATipo) const
{
    const QString lote = QString::number(idLote);
    const QString chave = FEvento.Count() > 0 ? FEvento.Items(0).InfEvento.chNFe : QString();
    switch (ATipo) {
    case T::teCCe:
        return lote + QStringLiteral("-cce.xml");
    case T::teCancelamento:
    case T::teCancSubst:
        return lote + QStringLiteral("-can-eve.xml");
    case T::teManifDestConfirmacao:
    case T::teManifDestCiencia:
    case T::teManifDestDesconhecimento:
    case T::teManifDestOperNaoRealizada:
        return lote + QStringLiteral("-man-des.xml");
    case T::teEPECNFe:
        return chave + QStringLiteral("-ped-epec.xml");
    case T::tePedProrrog1:
    case T::tePedProrrog2:
        return chave + QStringLiteral("-ped-prorr.xml");
    case T::teCanPedProrrog1:
    case T::teCanPedProrrog2:
        return chave + QStringLiteral("-can-prorr.xml");
    case T::teComprEntregaNFe:
        return chave + QStringLiteral("-comp-entr.xml");
    case T::teCancComprEntregaNFe:
        return chave + QStringLiteral("-can-entr.xml");
    case T::teAtorInteressadoNFe:
        return chave + QStringLiteral("-ator-inter.xml");
    default:
        // Unlike GerarXml, this stops with an exception. It also affects types that can be written
        // but have no name here, such as teConcFinanceira, so callers must be ready to name those
        // files themselves.
        throw EventoException(QStringLiteral("Obter nome do arquivo de Evento não Implementado!"));
    }
}
