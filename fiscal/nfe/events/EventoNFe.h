#pragma once
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "fiscal/engine/FiscConversao.h"
#include "common/base/FiscObjectList.h"
#include "fiscal/engine/FiscXmlBase.h"
#include "fiscal/engine/FiscXmlWriter.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

// NF-e events in memory and as the envEvento request: one event (TInfEvento, the future
// infEvento) with its type's detail (TDetEvento, the future detEvento), the item groups some
// types carry, the authority's result of one event (TRetInfEvento), the batch list, and the
// writer TEventoNFe that turns a batch into the envEvento document. Every record is a value:
// copying an event copies all of it, and nothing is shared between two events.

// Raised by the writer for what it cannot do (a file name for a type without one).
class EventoException : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// ---------------------------------------------------------------- detail records

class TDestinatario
{
public:
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};

class TitemPedidoCollectionItem
{
public:
    Currency qtdeItem;
    int numItem = 0;
};
using TitemPedidoCollection = TFiscObjectList<TitemPedidoCollectionItem>;

// TautXMLCollection (CNPJCPF of each party) is the document model's own.

class TdetPagCollectionItem
{
public:
    TpcnIndicadorPagamento indPag = TpcnIndicadorPagamento::ipVista;
    TpcnFormaPagamento tPag = TpcnFormaPagamento::fpDinheiro;
    QString xPag;
    Currency vPag;
    QDate dPag;
    QString CNPJPag;
    QString UFPag;
    QString CNPJIF;
    TpcnBandeiraCartao tBand = tBandNenhuma;
    QString cAut;
    QString CNPJReceb;
    QString UFReceb;
};
using TdetPagCollection = TFiscObjectList<TdetPagCollectionItem>;

class TgIBSgCBS_CredPres
{
public:
    double pCredPres = 0;
    double vCredPres = 0;
};

class TgCredPresCollectionItem
{
public:
    int nItem = 0;
    double vBCCredPres = 0;
    TgIBSgCBS_CredPres gIBSCredPres;
    TgIBSgCBS_CredPres gCBSCredPres;
    TcCredPres cCredPres = TcCredPres::cpNenhum;
};
using TgCredPresCollection = TFiscObjectList<TgCredPresCollectionItem>;

// An item of the events that use up, lose or keep goods: its number, its IBS and CBS values
// and its stock control group, whose quantity and unit each event names its own way.
template <typename Estoque>
class TItemIBSCBSComEstoque
{
public:
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    Estoque gControleEstoque;
};

class TgControleEstoque
{
public:
    double qConsumo = 0;
    QString uConsumo;
};

class TgConsumoCollectionItem : public TItemIBSCBSComEstoque<TgControleEstoque>
{
public:
    TDFeReferenciado DFeReferenciado;
};
using TgConsumoCollection = TFiscObjectList<TgConsumoCollectionItem>;

class TgControleEstoqueZFM
{
public:
    double qtde = 0;
    QString unidade;
};

class TgConsumoZFMCollectionItem : public TItemIBSCBSComEstoque<TgControleEstoqueZFM>
{};
using TgConsumoZFMCollection = TFiscObjectList<TgConsumoZFMCollectionItem>;

class TgControleEstoquePerecimento
{
public:
    double qPerecimento = 0;
    QString uPerecimento;
};

class TgPerecimentoCollectionItem : public TItemIBSCBSComEstoque<TgControleEstoquePerecimento>
{};
using TgPerecimentoCollection = TFiscObjectList<TgPerecimentoCollectionItem>;

class TgControleEstoquePerecimentoForn
{
public:
    double qPerecimento = 0;
    QString uPerecimento;
    double vCBS = 0;
    double vIBS = 0;
};

class TgPerecimentoFornCollectionItem : public TItemIBSCBSComEstoque<TgControleEstoquePerecimentoForn>
{};
using TgPerecimentoFornCollection = TFiscObjectList<TgPerecimentoFornCollectionItem>;

class TgControleEstoqueImobilizacao
{
public:
    double qImobilizado = 0;
    QString uImobilizado;
};

class TgImobilizacaoCollectionItem : public TItemIBSCBSComEstoque<TgControleEstoqueImobilizacao>
{};
using TgImobilizacaoCollection = TFiscObjectList<TgImobilizacaoCollectionItem>;

class TgControleEstoqueComb
{
public:
    double qComb = 0;
    QString uComb;
};

class TgConsumoCombCollectionItem : public TItemIBSCBSComEstoque<TgControleEstoqueComb>
{};
using TgConsumoCombCollection = TFiscObjectList<TgConsumoCombCollectionItem>;

class TgCreditoCollectionItem
{
public:
    int nItem = 0;
    double vCredIBS = 0;
    double vCredCBS = 0;
};
using TgCreditoCollection = TFiscObjectList<TgCreditoCollectionItem>;

class TgControleEstoqueItemNaoFornecido
{
public:
    double qNaoFornecida = 0;
    QString uNaoFornecida;
};

class TgItemNaoFornecidoCollectionItem : public TItemIBSCBSComEstoque<TgControleEstoqueItemNaoFornecido>
{};
using TgItemNaoFornecidoCollection = TFiscObjectList<TgItemNaoFornecidoCollectionItem>;

// ---------------------------------------------------------------- the event

// The detail of an event (detEvento); each type uses its own fields.
class TDetEvento
{
public:
    QString versao;
    QString descEvento;
    QString xCorrecao;
    QString xCondUso() const { return FxCondUso; }
    // An empty text stores the standard text of the correction letter.
    void setxCondUso(const QString& Value);
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    TpcnTipoAutor tpAutor = TpcnTipoAutor::taEmpresaEmitente;
    QString verAplic;
    QDateTime dhEmi;
    TTipoNFe tpNF = TTipoNFe::tnEntrada;
    QString IE;
    TDestinatario dest;
    Currency vNF;
    Currency vICMS;
    Currency vST;
    TitemPedidoCollection itemPedido;
    QString idPedidoCancelado;
    QString chNFeRef;
    QDateTime dhEntrega;
    QString nDoc;
    QString xNome;
    double latGPS = 0;
    double longGPS = 0;
    QString hashComprovante;
    QDateTime dhHashComprovante;
    QString nProtEvento;
    TautXMLCollection autXML;
    TAutorizacao tpAutorizacao = TAutorizacao::taNaoPermite;
    QDateTime dhTentativaEntrega;
    int nTentativa = 0;
    TtpMotivo tpMotivo = TtpMotivo::tmNaoEncontrado;
    QString xJustMotivo;
    QString hashTentativaEntrega;
    QDateTime dhHashTentativaEntrega;
    QString UF;
    TdetPagCollection detPag;
    QString tpEventoAut;
    TgCredPresCollection gCredPres;
    TgConsumoCollection gConsumo;
    TgPerecimentoCollection gPerecimento;
    TgImobilizacaoCollection gImobilizacao;
    TgConsumoCombCollection gConsumoComb;
    TgCreditoCollection gCredito;
    TIndAceitacao indAceitacao = TIndAceitacao::iaNaoAceite;
    TgConsumoZFMCollection gConsumoZFM;
    TgPerecimentoFornCollection gPerecimentoForn;
    TgItemNaoFornecidoCollection gItemNaoFornecido;
    QDate dPrevEntrega;

    // The standard conditions-of-use text of the correction letter (without accents).
    static const QString kCondUsoCCe;

private:
    QString FxCondUso;
};

// One event (infEvento).
class TInfEvento
{
public:
    QString id;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QString CNPJ;
    int cOrgao = 0;
    QString chNFe;
    QDateTime dhEvento;
    TFiscTipoEvento tpEvento = TFiscTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

    // cOrgao when set; otherwise the state code at the start of the key as stored (0 when
    // those two characters are not digits).
    int getcOrgao() const;
    // The type's description as the XML carries it ("descEvento"); empty when it has none.
    QString getDescEvento() const { return DescricaoEventoXML(tpEvento); }
    QString DescEvento() const { return getDescEvento(); }
    // The type's six-digit code.
    QString getTipoEvento() const;
    QString TipoEvento() const { return getTipoEvento(); }

    static QString DescricaoEventoXML(TFiscTipoEvento t);
    // The description printed for a type; "Não Definido" for one without.
    static QString DescricaoTipoEvento(TFiscTipoEvento t);
};

class TRetchNFePendCollectionItem
{
public:
    QString ChavePend;
};
using TRetchNFePendCollection = TFiscObjectList<TRetchNFePendCollectionItem>;

// The authority's result of one event.
class TRetInfEvento
{
public:
    QString Id;
    QString NomeArquivo;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TFiscTipoEvento tpEvento = TFiscTipoEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
    TRetchNFePendCollection chNFePend;
    // The result's infEvento element, UTF-8 text.
    QString XML;
};

// One event of a batch with its signature and its result.
class TInfEventoCollectionItem
{
public:
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    // The event's XML when the batch was loaded from XML.
    QString XML;
};
using TInfEventoCollection = TFiscObjectList<TInfEventoCollectionItem>;

// ---------------------------------------------------------------- the writer

class TEventoNFe : public TFiscXmlWriter
{
public:
    TEventoNFe();
    ~TEventoNFe() override;

    qint64 idLote = 0;
    TInfEventoCollection& Evento() { return FEvento; }
    const TInfEventoCollection& Evento() const { return FEvento; }
    // The writer's list becomes a copy of the given one.
    void SetEvento(const TInfEventoCollection& Value) { FEvento = Value; }
    QString Versao;
    QString XmlEnvio() const { return FXmlEnvio; }

    // Writes the whole envEvento document into XmlEnvio. Bad data never stops it: every
    // problem is one line of ListaDeAlertas.
    bool GerarXml() override;
    // File name of a batch of that type; raises EventoException for a type without one.
    QString ObterNomeArquivo(TFiscTipoEvento ATipo) const;

    // The event Id: "ID" + type code + key without literal + sequence with at least two digits.
    static QString GerarIdEvento(const TInfEvento& AEvento);
    // Whether the fixed texts of the type keep their accents whatever the options say.
    static bool DescricaoEventoPrecisaDeAcentos(TFiscTipoEvento t);
    // Largest batch the authority takes.
    static constexpr int kMaximoEventos = 20;

protected:
    std::unique_ptr<TFiscXmlWriterOptions> CreateOptions() override;

private:
    using No = std::unique_ptr<TFiscXmlNode>;
    No Gerar_Evento(TInfEventoCollectionItem& AItem);
    No Gerar_InfEvento(TInfEvento& AEvento);
    void Gerar_DetEvento(TFiscXmlNode* AInf, const TInfEvento& AEvento);
    // "detEvento" with its version and "descEvento".
    No NovoDetEvento(const TInfEvento& AEvento, const char* idDesc);
    void Gerar_Evento_CCe(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_Cancelamento(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_CancSubstituicao(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_ManifDest(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_EPEC(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_DestNFe(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_DestNFCe(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_DocumentoDest(TFiscXmlNode* dest, const TDestinatario& d);
    void Gerar_Evento_PedProrrogacao(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_CancPedProrrogacao(TFiscXmlNode* d, const TInfEvento& e);
    // Delivery, conciliation and tax-reform details.
    void Gerar_Evento_ComprEntrega(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_CancComprEntrega(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_AtorInteressado(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_InsucessoEntrega(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_CancInsucessoEntrega(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_AtualizacaoDataPrevisaoEntrega(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_ConciliacaoFinanceira(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_CancConciliacaoFinanceira(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_CancelamentoGenerico(TFiscXmlNode* d, const TInfEvento& e);
    void Gerar_Evento_Reforma(TFiscXmlNode* d, const TInfEvento& e);
    // The author block: cOrgaoAutor, tpAutor (omitted when tpAutor is null), verAplic.
    void Gerar_Autor(TFiscXmlNode* d, const TInfEvento& e, const char* idOrgao, const char* idTpAutor,
                     const QString& tpAutor, const char* idVerAplic);
    void Alerta(const QString& id, const QString& tag, const QString& descricao, const QString& mensagem);
    // The alert of a list longer than the layout allows (all items are written).
    void limite(int quantidade, int maximo, const QString& tag);
    // A date-time with the UTC offset of a state code (90 and 91 count as the Federal District).
    static QString DataHoraComZonaDoOrgao(const QDateTime& dh, int cOrgao);
    static QString DataHoraComZonaDaUF(const QDateTime& dh, const QString& uf);

    TInfEventoCollection FEvento;
    QString FXmlEnvio;
};

// Correction letters prepared apart from the component's event batch and copied into it
// when they are sent.
class TCartaCorrecao
{
public:
    TEventoNFe& CCe() { return FCCe; }
    const TEventoNFe& CCe() const { return FCCe; }

private:
    TEventoNFe FCCe;
};
