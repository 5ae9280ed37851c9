#pragma once
#include "payments/tef/TefArquivo.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// System identification 899 of a response's content.
constexpr int CTEF_RESP_IDENTIFICACAO = 899;
constexpr int CTEF_RESP_CONFIRMADO = 1;
constexpr int CTEF_RESP_INDICE_PAGTO = 2;
constexpr int CTEF_RESP_ORDEM_PAGTO = 3;
constexpr int CTEF_RESP_HEADER = 100;
constexpr int CTEF_RESP_ID = 101;
constexpr int CTEF_RESP_DOCTO_VINCULADO = 102;
constexpr int CTEF_RESP_VALOR_TRANSACAO = 103;
constexpr int CTEF_RESP_REDE = 104;
constexpr int CTEF_RESP_CONFIRMAR = 105;
constexpr int CTEF_RESP_DATA_HORA = 106;
constexpr int CTEF_RESP_FUNCAO = 110;
constexpr int CTEF_RESP_TEXTO_OPERADOR = 130;
constexpr int CTEF_RESP_JSON = 200;
constexpr int CTEF_RESP_TEXTO_CUPOM = 300;
constexpr int CTEF_RESP_ID_PAGAMENTO = 500;
constexpr int CTEF_RESP_RESPOSTA_FISCAL = 501;
constexpr int CTEF_RESP_SERIAL_POS = 502;
constexpr int CTEF_RESP_ESTABELECIMENTO = 503;

constexpr int CMODEDA_BRL = 986;
constexpr int CMODEDA_USD = 840;
constexpr int CMODEDA_EUR = 978;

inline const QString CPREFIXO_ARQUIVO_TEF = QStringLiteral("Fisc_");
inline const QString CEXTENSAO_ARQUIVO_TEF = QStringLiteral(".tef");
inline const QString CDIRETORIO_TRABALHO_PADRAO = QStringLiteral("tef");

struct TFiscTEFRespNFCeSAT
{
    QString CodCredenciadora, CNPJCredenciadora, Bandeira, Autorizacao, DonoCartao, DataExpiracao, UltimosQuatroDigitos;
};

struct TFiscTEFRespParcela
{
    QDateTime Vencimento;
    double Valor = 0;
    QString NSUParcela;
};
using TFiscTEFRespParcelas = QList<TFiscTEFRespParcela>;

// One title paid through correspondent banking.
struct TFiscTEFRespCB
{
    double Acrescimo = 0, Desconto = 0, ValorOriginal = 0, ValorPago = 0;
    QDateTime DataVencimento, DataPagamento;
    QString Documento, NSUCancelamento, NSUTransacaoCB;
    int TipoDocumento = 0;
};

class TFiscTEFRespListaCB : public QList<TFiscTEFRespCB>
{
public:
    double TotalTitulos = 0;
    double TotalTitulosNaoPago = 0;
    void Limpar()
    {
        clear();
        TotalTitulos = 0;
        TotalTitulosNaoPago = 0;
    }
};

enum TFiscTEFRespParceladoPor { parcNenhum, parcADM, parcLoja };
enum TFiscTEFRespTipoOperacao { opOutras, opAvista, opParcelado, opPreDatado };

// First digits of a card number (at most six while they are digits; empty when fewer than
// six and the number shows no "*") and its last four digits.
QString ExtrairBINdePAN(const QString& pan);
QString ExtrairEmbossodePAN(const QString& pan);
// The card number with only its first six and last four digits kept, the others as "*".
QString MascararPAN(const QString& pan);
// A text with every run of 13 to 19 digits that checks as a card number masked as above.
QString MascararNumerosDeCartao(const QString& texto);

// The plain properties of a response (copied and cleared as a whole).
struct TFiscTEFRespDados
{
    QString DocumentoVinculado;
    double ValorTotal = 0, ValorOriginal = 0, Saque = 0, Desconto = 0, TaxaServico = 0;
    int Moeda = 0;
    QString CMC7;
    char TipoPessoa = ' ';
    QString DocumentoPessoa;
    QDateTime DataCheque;
    QString Rede, NSU, Finalizacao, StatusTransacao;
    int TipoTransacao = 0;
    QString CodigoAutorizacaoTransacao;
    qint64 NumeroLoteTransacao = 0;
    QDateTime DataHoraTransacaoHost, DataHoraTransacaoLocal;
    int TipoParcelamento = 0, QtdParcelas = 0;
    QDateTime DataPreDatado;
    QString NSUTransacaoCancelada;
    QDateTime DataHoraTransacaoCancelada;
    int QtdLinhasComprovante = 0;
    QString TextoEspecialOperador, TextoEspecialCliente, Autenticacao;
    QString Banco, Agencia, AgenciaDC, Conta, ContaDC, Cheque, ChequeDC;
    QString NomeAdministradora;
    QDateTime DataHoraTransacaoComprovante;
    QString Trailer, BIN, CodigoBandeiraPadrao;
    TFiscTEFRespListaCB CorrespBancarios;
    QString CodigoOperadoraCelular, NomeOperadoraCelular, NumeroRecargaCelular;
    double ValorRecargaCelular = 0;
    TFiscTEFRespParcelas Parcelas;
    QStringList ImagemComprovante1aVia, ImagemComprovante2aVia;
    QString ArqRespPendente;
    bool Confirmar = false;
    bool ViaClienteReduzida = false;
    QDateTime DataVencimento;
    QString Instituicao, ModalidadePagto, ModalidadePagtoDescrita, ModalidadePagtoExtenso, CodigoRedeAutorizada;
    bool Debito = false, Credito = false, Voucher = false, Digitado = false;
    TFiscTEFRespParceladoPor ParceladoPor = parcNenhum;
    double ValorEntradaCDC = 0;
    QDateTime DataEntradaCDC;
    TFiscTEFRespTipoOperacao TipoOperacao = opOutras;
    QString QRCode, IdCarteiraDigital, NomeCarteiraDigital, CodigoPSP, NSU_TEF, EndToEndID;
    TFiscTEFRespNFCeSAT NFCeSAT;
    qint64 IdPagamento = 0, IdRespostaFiscal = 0;
    QString SerialPOS, Estabelecimento;
    bool Sucesso = false;
};

// One card-payment response: what the provider answered and whether it still has to be
// confirmed. Each provider's response class derives from it and decodes its own lines.
class TFiscTEFResp : public TFiscTEFRespDados
{
public:
    TFiscTEFResp();
    virtual ~TFiscTEFResp() = default;
    TFiscTEFResp(const TFiscTEFResp&) = delete;
    TFiscTEFResp& operator=(const TFiscTEFResp&) = delete;

    virtual bool GetTransacaoAprovada() const { return Sucesso; }
    virtual void Assign(const TFiscTEFResp& origem);
    virtual void ConteudoToProperty() {}
    virtual void ProcessarTipoInterno(const TFiscTEFLinha& linha);
    virtual void Clear();

    void LeArquivo(const QString& arquivo);
    const TFiscInformacao& LeInformacao(int identificacao, int sequencia)
    {
        return FConteudo.LeInformacao(identificacao, sequencia);
    }
    static QString AjustaLinhaImagemComprovante(const QString& linha);

    TFiscTEFArquivo& Conteudo() { return FConteudo; }
    const TFiscTEFArquivo& Conteudo() const { return FConteudo; }
    QString Header() const { return FHeader; }
    qint64 ID() const { return FID; }
    bool TransacaoAprovada() const { return GetTransacaoAprovada(); }
    QString PAN() const { return FPAN; }
    // Takes BIN and the last four digits from the number given, then keeps it masked; the
    // number in clear is also masked wherever it stands in the content.
    void SetPAN(const QString& valor);
    bool CNFEnviado() const { return FCNFEnviado; }
    // Writes 899-001 "S"/"N" into the content (the store rewrites the file).
    void SetCNFEnviado(bool valor);
    QString ArqBackup() const { return FArqBackup; }
    void SetArqBackup(const QString& valor) { FArqBackup = valor.trimmed(); }
    // Header of the operation ("CRT", "CNC", "ADM"), also written as 899-100.
    void AtualizarHeader(const QString& header);
    // The sale identifier, also written as 899-102.
    void AtualizarDocumentoVinculado(const QString& documento);

protected:
    TFiscTEFArquivo FConteudo;
    QString FHeader;
    qint64 FID = 0;
    QString FPAN;
    bool FCNFEnviado = false;
    QString FArqBackup;
};

// Provider parameters as "name=value" lines; ValueInfo reads and writes the value whose name
// is the decimal text of the index (an empty value removes the line).
class TFiscTEFParametros : public QStringList
{
public:
    QString ValueInfo(quint16 indice) const;
    void SetValueInfo(quint16 indice, const QString& valor);
};

// Makes an empty response of a provider's class.
using TFiscTEFRespClass = std::function<std::unique_ptr<TFiscTEFResp>()>;

template <class T>
TFiscTEFRespClass ClasseResposta()
{
    return [] { return std::unique_ptr<TFiscTEFResp>(new T()); };
}

// Owning lists of responses.
class TFiscTEFRespostas
{
public:
    int Count() const { return int(FItens.size()); }
    TFiscTEFResp* operator[](int i) const { return FItens[size_t(i)].get(); }
    TFiscTEFResp* Items(int i) const { return FItens[size_t(i)].get(); }
    int Add(std::unique_ptr<TFiscTEFResp> r)
    {
        FItens.push_back(std::move(r));
        return Count() - 1;
    }
    void Insert(int i, std::unique_ptr<TFiscTEFResp> r) { FItens.insert(FItens.begin() + i, std::move(r)); }
    void SetItem(int i, std::unique_ptr<TFiscTEFResp> r) { FItens[size_t(i)] = std::move(r); }
    void Delete(int i) { FItens.erase(FItens.begin() + i); }
    int IndexOf(const TFiscTEFResp* r) const
    {
        for (int i = 0; i < Count(); ++i)
            if (FItens[size_t(i)].get() == r) return i;
        return -1;
    }
    void Clear() { FItens.clear(); }

private:
    std::vector<std::unique_ptr<TFiscTEFResp>> FItens;
};

class TFiscTEFRespostasPendentes : public TFiscTEFRespostas
{
public:
    // Sum of ValorTotal minus Saque, to cents.
    double TotalPago() const;
    // Sum of Desconto to cents, as a negative number.
    double TotalDesconto() const;
};
