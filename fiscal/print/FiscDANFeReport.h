/*
 * Declares the printer layer for NF-e and NFC-e documents. TFiscDFeDANFeReport joins two bases:
 * TFiscDFeReport, which handles file names and number formats, and TFiscNFeDANFe, the side the
 * engine holds. On top of them it puts the virtual print operations and the text builders. The A4
 * and DANFCe classes derive from it, adding settings and builders of their own, and a concrete
 * printer overrides the operations it supports. Settings are mostly plain public fields on the
 * object, while the const builders receive the note as an argument.
 */
#pragma once
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "fiscal/nfe/model/FiscNFeImpressao.h"
#include "fiscal/print/FiscDFeReport.h"

#include <QIODevice>
#include <QList>
#include <QSet>

// Failures of the NF-e printers ("... não implementado em: ...", missing component or data).
class EFiscDANFeException : public EFiscDFeException
{
public:
    using EFiscDFeException::EFiscDFeException;
};

// The structures and the link with the engine (TFiscNFeServicoImpressao, TFiscNFeDANFe) live
// with the document model (FiscNFeImpressao.h), where the engine reaches them too.

enum TpcnTributos { trbNenhum, trbNormal, trbSeparadamente };
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };

// The one interface through which the NF-e engine prints (virtual print operations per
// document kind), with the settings that decide what a DANFE shows and the text builders
// shared by every DANFE and DANFCe layout.
class TFiscDFeDANFeReport : public TFiscDFeReport, public TFiscNFeDANFe
{
public:
    // TFiscDFeReport deletes its copy operations, so a printer cannot be copied either; hand it
    // around by pointer or reference.
    TFiscDFeDANFeReport() = default;
    ~TFiscDFeDANFeReport() override;
    // Each class of the family overrides this; a concrete printer that does not will appear in
    // failure messages under its parent's name.
    QString NomeClasse() const override { return QStringLiteral("TFiscDFeDANFeReport"); }
    // The folder of the note at FIndexImpressaoIndividual of the bound engine, else the folder.
    QString GetSeparadorPathPDF(const QString& pasta) const override;

    // The engine's view of this printer (FiscNFe / SetFiscNFe come from TFiscNFeDANFe).
    TFiscTipoImpressao TipoImpressaoDANFE() const override { return TipoDANFE; }
    // Both bases offer this name, and the override answers the engine with the value stored in
    // TFiscDFeReport. The qualifier is essential: without it the function would call itself
    // without end.
    QString ArquivoPDF() const override { return TFiscDFeReport::ArquivoPDF(); }
    // Stores the index in the public field inherited from TFiscDFeReport, without a range check.
    // GetSeparadorPathPDF picks the note by it, so set it before reading PathPDF with
    // UsaSeparadorPathPDF on.
    void SetIndexImpressaoIndividual(int indice) override { FIndexImpressaoIndividual = indice; }

    // The engine reads this through TipoImpressaoDANFE. SetTipoDANFE is virtual, so assigning the
    // field directly skips whatever a derived printer does in its override.
    TFiscTipoImpressao TipoDANFE = TFiscTipoImpressao::tiRetrato;
    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = false;
    TpcnTributos ImprimeTributos = trbNormal;
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;

    QString Protocolo;
    // Belongs to a single print: ImprimirDANFECancelado clears it at the end, so a true set by
    // hand does not survive that call.
    bool Cancelada = false;
    Currency vTribFed;
    Currency vTribEst;
    Currency vTribMun;
    QString FonteTributos;
    QString ChaveTributos;

    // --- print operations; the base fails with "<name> não implementado em: <class>" ---
    virtual void SetTipoDANFE(TFiscTipoImpressao v) { TipoDANFE = v; }
    // The nullptr default is taken from the static type of the caller's pointer, not from the
    // override that runs. Overrides of these operations should therefore repeat the same default.
    virtual void ImprimirDANFE(const TNFe* nfe = nullptr);
    // Sets Cancelada, prints ImprimirDANFE and clears it (also on failure).
    virtual void ImprimirDANFECancelado(const TNFe* nfe = nullptr);
    virtual void ImprimirDANFEResumido(const TNFe* nfe = nullptr);
    virtual void ImprimirDANFEPDF(const TNFe* nfe = nullptr);
    // Overload that writes to a device instead of a file. A derived class overriding just one of
    // the two hides the other from callers using the derived type, so override both or bring the
    // base names in with a using declaration. The same goes for the other PDF pairs below.
    virtual void ImprimirDANFEPDF(QIODevice& stream, const TNFe* nfe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(const TNFe* nfe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(QIODevice& stream, const TNFe* nfe = nullptr);
    virtual void ImprimirEVENTO(const TNFe* nfe = nullptr);
    virtual void ImprimirEVENTOPDF(const TNFe* nfe = nullptr);
    virtual void ImprimirEVENTOPDF(QIODevice& stream, const TNFe* nfe = nullptr);
    virtual void ImprimirINUTILIZACAO(const TNFe* nfe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(const TNFe* nfe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(QIODevice& stream, const TNFe* nfe = nullptr);
    virtual void ImprimirCupomVerde(const QString& qrCode, const QString& mensagem, const TNFe* nfe = nullptr);

    // --- text builders ---
    virtual QString SeparadorDetalhamentos() const;
    virtual QString ManterCodigo(const QString& cEAN, const QString& cProd) const;
    virtual QString ManterNomeImpresso(const QString& xNome, const QString& xFant) const;
    virtual QString ManterUnidades(const QString& uCom, const QString& uTrib) const;
    virtual QString ManterQuantidades(Currency qCom, Currency qTrib) const;
    // Unit values are double rather than Currency because SetvUnCom allows up to 10 decimal
    // places, while the Currency formatter handles no more than four itself.
    virtual QString ManterValoresUnitarios(double vUnCom, double vUnTrib) const;
    virtual QString ManterInfAdFisco(const TNFe& nfe) const;
    virtual QString TrataDocumento(const QString& cnpjCpf) const;
    virtual QString ManterinfAdProd(const TNFe& nfe, int item) const;
    virtual QString ManterXPedNItemPed(const TNFe& nfe, int item) const;
    virtual QString ManterInfCompl(const TNFe& nfe) const;
    virtual QString ManterInfContr(const TNFe& nfe) const;
    virtual QString ManterObsFisco(const TNFe& nfe) const;
    virtual QString ManterProcreferenciado(const TNFe& nfe) const;
    virtual QString ManterVprod(Currency vProd, Currency vDesc) const;
    virtual QString ManterCst(TpcnCRT crt, TCSOSNIcms csosn, TCSTIcms cst) const;
    virtual QString ManterdvTotTrib(Currency valor) const;

    // "|", or the line-break character of the bound engine.
    QString CaractereQuebraDeLinha() const;
    // Not virtual, like the value calculations below: a function of the same name in a derived
    // class would hide it, and calls through this base would still run this one.
    QString ManterXProd(const TNFe& nfe, int item) const;
    // Bit flags for the partes argument, which is an int because combining two enumerators with |
    // gives an int. For example pvFreteSeguro | pvOutros is 5 and leaves the discount out. A
    // further part would need the value 8, with pvTodas raised to 15.
    enum ParteValor { pvFreteSeguro = 1, pvDesconto = 2, pvOutros = 4, pvTodas = 7 };
    Currency CalcularValorLiquidoItem(const TNFe& nfe, int item, int partes = pvTodas) const;
    Currency CalcularValorDescontoItem(const TNFe& nfe, int item) const;
    Currency CalcularValorDescontoTotal(const TNFe& nfe) const;

protected:
    // Must leave by an exception on every path, since returning from a noreturn function is
    // undefined behaviour. In exchange, operations that end with this call need no return
    // statement.
    [[noreturn]] void naoImplementado(const QString& operacao) const;
    // Static, so the lookup works from the note and the index, not from this printer's settings.
    static const TDetCollectionItem* itemDe(const TNFe& nfe, int item);
    // The text arrives by value, so the replacement works on a copy and the caller's string stays
    // as it was.
    static QString substituirSemCaixa(QString texto, const QString& de, const QString& para);
};

// Each enumerator selects one vehicle detail by its presence in DetVeiculos. QSet keeps no order,
// so code that prints the details must set their sequence itself instead of iterating the set.
enum TDetVeiculo {
    dv_tpOp,
    dv_chassi,
    dv_cCor,
    dv_xCor,
    dv_pot,
    dv_cilin,
    dv_pesoL,
    dv_pesoB,
    dv_nSerie,
    dv_tpComb,
    dv_nMotor,
    dv_CMT,
    dv_dist,
    dv_anoMod,
    dv_anoFab,
    dv_tpPint,
    dv_tpVeic,
    dv_espVeic,
    dv_VIN,
    dv_condVeic,
    dv_cMod,
    dv_cCorDENATRAN,
    dv_lota,
    dv_tpRest
};
// These enums are unscoped and share one namespace, so the prefixes are needed: nLote and qLote
// occur here and in TDetRastro, and nSerie in both TDetVeiculo and TDetArmamento.
enum TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel { dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE };
enum TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };

// The A4 DANFE family.
class TFiscNFeDANFEClass : public TFiscDFeDANFeReport
{
public:
    TFiscNFeDANFEClass();
    QString NomeClasse() const override { return QStringLiteral("TFiscNFeDANFEClass"); }

    TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
    bool ImprimeDescPorPercentual = false;
    bool ImprimeDetalhamentoEspecifico = true;
    TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiSempre;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    // None of the five Det sets has an initial value here, so each is empty until the constructor
    // or a caller fills it.
    QSet<TDetVeiculo> DetVeiculos;
    QSet<TDetMedicamento> DetMedicamentos;
    QSet<TDetArmamento> DetArmamentos;
    QSet<TDetCombustivel> DetCombustiveis;
    QSet<TDetRastro> DetRastros;
    bool ExpandirDadosAdicionaisAuto = false;
    TpcnInformacoesDePagamento ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipNunca;
    bool Etiqueta = false;
    // Declared separately in the A4 and DANFCe classes, not in their base, so code holding a
    // TFiscDFeDANFeReport cannot reach it.
    bool FormatarNumeroDocumento = true;
    bool ExibeCampoDuplicata = true;
    bool LogoemCima = false;

    TpcnPercentualTributos TributosPercentual() const { return m_tributosPercentual; }
    void SetTributosPercentual(TpcnPercentualTributos v);
    double TributosPercentualPersonalizado() const { return m_personalizado; }
    void SetTributosPercentualPersonalizado(double v);

    virtual QString ManterVeiculos(const TNFe& nfe, int item) const;
    virtual QString ManterMedicamentos(const TNFe& nfe, int item) const;
    virtual QString ManterArma(const TNFe& nfe, int item) const;
    virtual QString ManterCombustivel(const TNFe& nfe, int item) const;
    virtual QString ManterRastro(const TNFe& nfe, int item) const;
    // Returns a number, not text, as does ManterVTribPerc; the caller still has to format it.
    virtual double ManterVDesc(Currency vDesc, double vUnCom, Currency qCom) const;
    virtual QString ManterDocreferenciados(const TNFe& nfe) const;
    virtual QString ManterContingencia(const TNFe& nfe) const;
    virtual double ManterVTribPerc(Currency vTotTrib, Currency vProd, Currency vNF) const;
    virtual QString ManterValAprox(const TNFe& nfe, int item) const;
    // The one inherited text builder replaced in this class. Being virtual, it also answers calls
    // made through the base; the base text is reachable only by the qualified name.
    QString ManterinfAdProd(const TNFe& nfe, int item) const override;

    QString ManterProtocolo(const TNFe& nfe) const;
    QString ManterSuframa(const TNFe& nfe) const;
    QString ManterPagamentos(const TNFe& nfe) const;
    QString ManterInformacoesDadosAdicionais(const TNFe& nfe) const;
    bool ManterColunaDesconto(Currency valor) const;

private:
    // Private, unlike the settings above, together with m_personalizado: outside code changes the
    // pair through the setters.
    TpcnPercentualTributos m_tributosPercentual = TpcnPercentualTributos::ptValorProdutos;
    double m_personalizado = 0;
};

enum TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };

// The DANFCe family.
class TFiscNFeDANFCEClass : public TFiscDFeDANFeReport
{
public:
    TFiscNFeDANFCEClass();
    QString NomeClasse() const override { return QStringLiteral("TFiscNFeDANFCEClass"); }

    int LarguraBobina = 302;
    // A plain bool here, whereas the A4 class has an enum of the same name; the two settings are
    // not interchangeable.
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int EspacoFinal = 38;
    // icaAutorizacao is left out by default and has to be inserted by the caller.
    QSet<TDescricaoPagamento> DescricaoPagamentos{icaTipo, icaBandeira};
    bool FormatarNumeroDocumento = true;
    bool ViaConsumidor = false;
    Currency vTroco;

    bool ImprimeEmUmaLinha() const { return m_umaLinha; }
    void SetImprimeEmUmaLinha(bool v);
    bool ImprimeEmDuasLinhas() const { return m_duasLinhas; }
    void SetImprimeEmDuasLinhas(bool v);

    // Handles a single payment entry, so a layout calls it once for each payment it prints.
    virtual QString ManterDescricaoPagamentos(const TpagCollectionItem& pag) const;

protected:
    // The note given, else the engine's first ("Componente FiscNFe não atribuído", "Nenhuma NFC-e
    // carregada para imprimir").
    const TNFe& NFCeAImprimir(const TNFe* nfe) const;

private:
    // Both flags start false. As two separate bools they could hold any combination, so a rule
    // between them can be kept only in the setters; do not assign them elsewhere.
    bool m_umaLinha = false;
    bool m_duasLinhas = false;
};
