#pragma once
#include "fiscal/engine/pcnGerador.h"
#include "fiscal/sat/FiscIntegradorMFe.h"

#include <QByteArray>
#include <QString>

// The payment validator's four messages over the MF-e integrator: announcing a card payment,
// reporting the authorised payment's card data, asking the status of a queued payment and tying
// the payment to the receipt. Requests are written under the frame
// Integrador/Identificador/Componente "VFP-e"/Metodo/Construtor/Parametros.

// The validator's test environment key: ValorTotalVenda goes as text with a comma there.
inline const QString kChaveValidadorTeste = QStringLiteral("7A1B04E6-C2D9-4F83-B6E0-59D1A7C3E8F2");

// Frame writers.
class TParametro
{
public:
    explicit TParametro(TGerador& g) : m_g(g) {}
    void GerarParametro(const QString& nome, const QString& valor);
    void GerarParametro(const QString& nome, int valor);
    void GerarParametro(const QString& nome, double valor);
    void GerarParametro(const QString& nome, bool valor);

private:
    TGerador& m_g;
};

class TConstrutor
{
public:
    explicit TConstrutor(TGerador& g) : m_g(g) {}
    void GerarConstrutor(const QString& chaveAcessoValidador);

private:
    TGerador& m_g;
};

class TMetodo
{
public:
    explicit TMetodo(TGerador& g) : m_g(g) {}
    void GerarMetodo(int identificador, const QString& componente, const QString& metodo);
    void FinalMetodo();

private:
    TGerador& m_g;
};

class TEnviarPagamento
{
public:
    TEnviarPagamento() { Clear(); }
    int Identificador = 0;
    QString ChaveAcessoValidador, ChaveRequisicao, Estabelecimento, SerialPOS, CNPJ;
    double IcmsBase = 0, ValorTotalVenda = 0;
    bool HabilitarMultiplosPagamentos = false, HabilitarControleAntiFraude = false;
    QString CodigoMoeda;
    bool EmitirCupomNFCE = false;
    QString OrigemPagamento;
    // Resets the number, the keys and identity texts and the amounts; the flags, the currency
    // and the origin stay.
    void Clear();
    QByteArray AsXMLString() const;
    void SetXMLString(const QByteArray& xml);
};

class TStatusPagamento
{
public:
    TStatusPagamento() { Clear(); }
    int Identificador = 0;
    QString ChaveAcessoValidador, CodigoAutorizacao, Bin, DonoCartao, DataExpiracao, InstituicaoFinanceira;
    int Parcelas = 0;
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo;
    int UltimosQuatroDigitos = 0;
    void Clear() { *this = TStatusPagamento(0); }
    QByteArray AsXMLString() const;

private:
    explicit TStatusPagamento(int) {}
};

class TVerificarStatusValidador
{
public:
    int Identificador = 0;
    QString ChaveAcessoValidador;
    int IDFila = 0;
    QString CNPJ;
    void Clear() { *this = TVerificarStatusValidador(); }
    QByteArray AsXMLString() const;
};

class TRespostaFiscal
{
public:
    int Identificador = 0;
    QString ChaveAcessoValidador;
    int IDFila = 0;
    QString ChaveAcesso, Nsu, NumerodeAprovacao, Bandeira, Adquirente, CNPJ, ImpressaoFiscal, NumeroDocumento;
    void Clear() { *this = TRespostaFiscal(); }
    QByteArray AsXMLString() const;
};

// Answers: each keeps the whole text in XML and the integrator's frame in IntegradorResposta.
class TRespostaPagamento
{
public:
    TIntegradorResposta IntegradorResposta;
    int IDPagamento = 0;
    QString Mensagem, StatusPagamento, Retorno;
    QByteArray XML;
    void SetXML(const QByteArray& xml);
    void Clear();
};

class TRespostaStatusPagamento
{
public:
    TIntegradorResposta IntegradorResposta;
    QString Retorno;
    QByteArray XML;
    void SetXML(const QByteArray& xml);
};

class TRespostaVerificarStatusValidador
{
public:
    TIntegradorResposta IntegradorResposta;
    QString CodigoAutorizacao, Bin, DonoCartao, DataExpiracao, InstituicaoFinanceira;
    int Parcelas = 0, UltimosQuatroDigitos = 0;
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo, Retorno;
    QByteArray XML;
    void SetXML(const QByteArray& xml);
};

class TRetornoRespostaFiscal
{
public:
    TIntegradorResposta IntegradorResposta;
    QString IdRespostaFiscal;
    QByteArray XML;
    void SetXML(const QByteArray& xml);
};
