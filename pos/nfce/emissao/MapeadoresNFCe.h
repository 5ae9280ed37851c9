#pragma once
// The groups of a sale's NFC-e, each filled by a mapper of its own from values already read:
// identification, issuer, recipient, each item (product, batch, fuel, ICMS, PIS/COFINS, IBS/CBS),
// totals, payments, technical contact, additional information. Nothing here reads the database;
// TMontarNFCe reads the receipt rows and their surroundings into these values and calls them in
// the document's order.
#include "common/base/Currency.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct TPagamentoVenda;

namespace uMapeadoresNFCe {

// Texts are as their columns hold them without the blanks around; whole numbers read from the
// text (0 when it is not one).

// The receipt row (NFCE_MASTER).
struct TCupom
{
    int Codigo = 0;
    int CNF = 0;
    QString CpfNota;
    QString Observacoes;
    Currency Subtotal, Desconto, Outros, Total, Troco;
    Currency BaseIcms, TotalIcms, TotalPis, TotalCofins;
    Currency TribFed, TribEst, TribMun, TribImp;
};

// The company (EMPRESA).
struct TEmpresa
{
    QString CNPJ, IE, Razao, Fantasia, IM, Endereco, Numero, Complemento, Bairro, Cidade, UF, Fone, ObsNFCe;
    int Crt = 0, IdCidade = 0, IdUF = 0, CEP = 0;
    bool InformarGtin = false;
    bool AtivarReforma = true; // null: on
    bool ResponsavelTecnico = false;
    Currency AliqIbs, AliqCbs; // the reform's rates (0.1 and 0.9 when not numbers)

    // CRT 1 or 4.
    bool Simples() const { return Crt == 1 || Crt == 4; }
    // UF in upper case.
    QString UFMaiuscula() const { return UF.toUpper(); }
};

// The sale settings (VENDAS_PARAMETROS) and the terminal (VENDAS_TERMINAIS).
struct TParametros
{
    int Ambiente = 0;
    bool CFe = false; // TIPO_APLICATIVO "S": model 59
    int ClientePadrao = 0;
    int Serie = 0;
    QString TipoImpressora;
};

// The customer (PESSOA).
struct TPessoa
{
    QString Razao, Fone1, CEP, Endereco, Numero, Bairro, Municipio, UF;
    int CodMun = 0;
};

// What the product of a line says for the document (PRODUTO; empty when the product is gone).
struct TProduto
{
    QString CodBeneficio, Combustivel, Descricao, CstIcms, UnidadeTributavel;
    int Origem = 0;
    int MotivoDesoneracao = -1;
    int ANP = 0;
    Currency PBio, GLP, GNn, GNi, AdRemIcmsRet, PesoLiq, FatorConvTributavel, PercDifMono;
};

// The batch of a line (ESTOQUE_LOTE).
struct TLote
{
    QString Numero;
    std::optional<QDate> Fabricacao, Validade;
};

// The single-phase IBS/CBS data of a line's product (PRODUTO and its official class).
struct TMonofasico
{
    Currency QtdBC, AdRemIbsUf, AdRemIbsMun, AdRemCbs;
    bool Retido = false; // IND_GMONO_RET 1
};

// One receipt line (NFCE_DETALHE) with what the document needs of its product.
struct TLinha
{
    int Produto = 0;
    int Item = 0;
    QString CodBarra, NCM, CFOP, CEST, Unidade, CST, CSOSN, CstPis, CstCofins;
    QString Descricao; // product description and variant suffix
    Currency Qtd, Preco, ValorItem, Desconto, Outros, Total;
    Currency TribFed, TribEst, TribMun, TribImp;
    Currency BaseIcms, AliqIcms, ValorIcms;
    Currency BasePis, AliqPis, ValorPis, BaseCofins, AliqCofins, ValorCofins;
    TProduto Fiscal;
    std::optional<TLote> Lote;
    // ICMS rate of the company's state for a line with a benefit code (the exempted ICMS).
    std::optional<Currency> AliqIcmsDesoneracao;
    // The reform's class and situation (when the reform is on).
    QString ClasseTributaria;
    TCSTIBSCBS CstIbsCbs = TCSTIBSCBS::cst000;
    std::optional<TMonofasico> Monofasico; // CST 620
    // Rate reductions of a CST 200 line, percent (the class's PREDIBS and PREDCBS); none: the
    // nominal rates apply.
    std::optional<Currency> ReducaoIbs, ReducaoCbs;
};

// The technical contact (RESPONSAVEL_TECNICO).
struct TResponsavelTecnico
{
    QString CNPJ, Nome, Email, Telefone;
    int IdCSRT = 0;
};

// What the items add up to beyond the receipt row's totals.
struct TAcumulados
{
    Currency qBCMono, vICMSMono, qBCMonoReten, vICMSMonoReten, qBCMonoRet, vICMSMonoRet;
    Currency vICMSDeson;
    Currency vBCIBSCBS, vIBS, vIBSUF, vCBS, vIBSMono, vCBSMono, vIBSMonoRet, vCBSMonoRet;
    bool temCst20 = false;
};

void MapearIdentificacao(TIde& ide, const TCupom& cupom, const TParametros& par, const TEmpresa& emp, int nNF,
                         const QDateTime& momento, const QString& tipoEmissao);
void MapearEmitente(TEmit& emit, const TEmpresa& emp);
// `documento` the consumer document typed at the counter; `avulso` the walk-in customer.
void MapearDestinatario(TDest& dest, const QString& cpfNota, bool avulso, const TPessoa& pessoa, const TEmpresa& emp);
// The consumer document's digits; an all-zero one identifies nobody.
QString DocumentoConsumidor(const QString& cpfNota);

// The product group of a line; returns the unit value (four places) the fuel group reuses.
Currency MapearProduto(TProd& prod, const TLinha& linha, bool informarGtin);
void MapearRastro(TProd& prod, const TLinha& linha);
// The fuel group and its single-phase ICMS; the CST the item takes, when it is single-phase.
std::optional<TCSTIcms> MapearCombustivel(TDetCollectionItem& det, const TLinha& linha, Currency vUnCom,
                                          const QString& ufEmpresa, const QString& ufConsumo, TAcumulados& acc);
void MapearICMS(TICMS& icms, const TLinha& linha, int crt, std::optional<TCSTIcms> cstCombustivel, TAcumulados& acc);
void MapearPisCofins(TImposto& imp, const TLinha& linha);
// A CST 200 line with a reduction above 0 gets the reduced group (gRed): its values are the
// effective rate, nominal rate x (1 - reduction / 100) to four places, times the base.
void MapearIBSCBS(TIBSCBS& ibs, const TProd& prod, Currency base, const TLinha& linha, Currency pIBS, Currency pCBS,
                  TAcumulados& acc);

void MapearTotais(TTotal& total, const TCupom& cupom, const TAcumulados& acc, bool reforma);
// One entry per payment line of value; when the receipt and sale totals differ by half a cent or
// more, one cash entry of the receipt's total and the alert's text is returned instead.
std::optional<QString> MapearPagamentos(TpagCollection& pag, const std::vector<TPagamentoVenda>& pagamentos, int venda,
                                        Currency totalCupom, Currency totalVenda, Currency troco, bool vinculacao);
void MapearResponsavelTecnico(TinfRespTec& resp, const TResponsavelTecnico& r);
void MapearInformacoesAdicionais(TInfAdic& inf, const QString& observacoes, const QString& obsNFCe, bool contingencia,
                                 bool temCst20, const QString& textoContingencia, const QString& textoCreditoPresumido);

} // namespace uMapeadoresNFCe
