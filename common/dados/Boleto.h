#pragma once
#include "common/base/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The boleto (bank payment slip) component as the data module uses it: a list of titles, the
// bank's bar code and bank number of a title, the PDF of the list, and the online registration
// of the titles with the bank. The finance module provides the real banks and layouts; the
// stand-in below keeps the list, writes a plain PDF and answers registrations from a script.

enum class TTipoCobranca { cobNenhum, cobBancoDoBrasil, cobBancoInter, cobOutro };

// Print layouts, in the component's order (the position is the layout number).
enum TLayoutBoleto {
    lPadrao = 0,
    lCarne,
    lFatura,
    lPadraoEntrega,
    lReciboTopo,
    lPadraoEntrega2,
    lFaturaDetal,
    lTermica80mm,
    lPadraoPIX,
    lPrestaServicos,
    lCarneA5
};
// Names of the layouts in that order ("lPadrao" ... "lCarneA5").
const QStringList& NomesLayoutBoleto();

enum class TAceiteTitulo { atSim, atNao };
enum class TCodigoMoraJuros { cjValorDia, cjTaxaMensal, cjIsento };
enum class TTipoOcorrencia { toRemessaRegistrar, toRemessaBaixar };
enum class TTipoPagamento { tpAceita_Qualquer_Valor, tpNao_Aceita_Valor_Divergente };
enum class TOperacaoWeb { tpInclui, tpAltera, tpBaixa, tpConsulta };

struct TSacado
{
    QString NomeSacado, CNPJCPF, Logradouro, Numero, Bairro, Cidade, UF, CEP;
    QString Complemento;
};

struct TTituloBoleto
{
    QDate Vencimento, DataDocumento;
    QString NumeroDocumento, EspecieDoc;
    TAceiteTitulo Aceite = TAceiteTitulo::atNao;
    QDateTime DataProcessamento;
    QString Carteira;
    Currency ValorDocumento, ValorAbatimento, ValorMoraJuros, ValorDesconto, PercentualMulta;
    TSacado Sacado;
    QString LocalPagamento;
    QDate DataMoraJuros, DataDesconto, DataAbatimento, DataProtesto, DataLimitePagto;
    TCodigoMoraJuros CodigoMoraJuros = TCodigoMoraJuros::cjIsento;
    TTipoOcorrencia OcorrenciaOriginal = TTipoOcorrencia::toRemessaRegistrar;
    QString Instrucao1, Instrucao2;
    int QtdePagamentoParcial = 0;
    TTipoPagamento TipoPagamento = TTipoPagamento::tpAceita_Qualquer_Valor;
    Currency ValorMinPagamento, ValorMaxPagamento, PercentualMinPagamento, PercentualMaxPagamento;
    QString NossoNumero, SeuNumero;
    QStringList Detalhamento;
    QString ArquivoLogoEmp;
    bool Verso = false;
    int Layout = lPadrao;
};

struct TRejeicaoBoleto
{
    QString Campo, Codigo, Versao, Mensagem, Ocorrencia, Valor;
};

// One answer of the bank's registration service.
struct TRetornoRegistro
{
    QString CodRetorno, MsgRetorno, OriRetorno;
    int HTTPResultCode = 0;
    QString JSON;
    QString PixCopiaCola; // the PIX text the bank added to the slip
    QList<TRejeicaoBoleto> Rejeicoes;
    struct
    {
        QString Versao, Autenticacao, Usuario_Servico, Usuario, Operacao;
        int Indice = 0;
        QString Sistema_Origem, Agencia, ID_Origem;
        QDateTime Data_Hora;
        QString ID_Processo;
    } Header;
    QString Excecao;
    struct
    {
        QString Origem_Retorno, NSU, Cod_Retorno, Msg_Retorno;
    } ControleNegocial;
    struct
    {
        QDate Data;
        QString Hora;
    } Comprovante;
    struct
    {
        QString CodBarras, LinhaDig, NossoNum, URL;
    } IDBoleto;
    struct
    {
        QString NumeroDocumento;
        QDate DataVencimento;
        Currency ValorDocumento;
    } ConsultaBoleto;
    struct
    {
        QDate Vencimento;
        QString Carteira, NossoNumero, SeuNumero, EspecieDoc, CodBarras, LinhaDig, LocalPagamento;
        QDate DataProcessamento, DataDocumento;
        QString UsoBanco;
        Currency ValorDocumento, ValorDesconto, ValorDespesaCobranca, ValorMoraJuros, ValorOutrosCreditos, ValorPago;
        QString Informativo;
    } TituloRet;
};

class TFiscBoleto
{
public:
    virtual ~TFiscBoleto() = default;

    QList<TTituloBoleto> ListadeBoletos;
    QString PastaLog;
    TOperacaoWeb OperacaoWeb = TOperacaoWeb::tpInclui;

    virtual TTipoCobranca TipoCobranca() const = 0;
    // Reads the component's settings file.
    virtual void LerConfiguracao(const QString& arquivo) = 0;
    virtual bool LayoutVinculado() const = 0;
    virtual void VincularLayout() = 0;
    virtual QString MontarCodigoBarras(const TTituloBoleto& titulo) = 0;
    virtual QString MontarNossoNumero(const TTituloBoleto& titulo) = 0;
    // Writes the PDF of the whole list to `arquivo`; raises EDados on failure.
    virtual void GerarPDF(const QString& arquivo) = 0;
    virtual void Imprimir() = 0;
    // Sends the titles of the list to the bank's web service (OperacaoWeb); the answers.
    virtual QList<TRetornoRegistro> EnviarBoleto() = 0;
};

// The small data module holding the boleto component.
class TdmForte
{
public:
    explicit TdmForte(std::unique_ptr<TFiscBoleto> boleto);
    TFiscBoleto& FiscBoleto() { return *m_boleto; }

private:
    std::unique_ptr<TFiscBoleto> m_boleto;
};

// Stand-in until the finance module's banks exist: no bank (bar code and bank number are the
// document number), a plain PDF listing the titles, registration answers taken from
// `Respostas` (empty: the bank gave no answer).
class TFiscBoletoSubstituto : public TFiscBoleto
{
public:
    TTipoCobranca Tipo = TTipoCobranca::cobNenhum;
    QList<TRetornoRegistro> Respostas;
    QString ArquivoConfiguracao;
    int Impressoes = 0;
    bool Vinculado = false;

    TTipoCobranca TipoCobranca() const override { return Tipo; }
    void LerConfiguracao(const QString& arquivo) override { ArquivoConfiguracao = arquivo; }
    bool LayoutVinculado() const override { return Vinculado; }
    void VincularLayout() override { Vinculado = true; }
    QString MontarCodigoBarras(const TTituloBoleto& titulo) override;
    QString MontarNossoNumero(const TTituloBoleto& titulo) override;
    void GerarPDF(const QString& arquivo) override;
    void Imprimir() override { ++Impressoes; }
    QList<TRetornoRegistro> EnviarBoleto() override { return Respostas; }
};
