#pragma once
#include "common/base/FiscException.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscConversao.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TFiscSAT;

// Every failure of the SAT component and its bindings.
class EFiscSATErro : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The identity written into every CF-e and the encoding of the device's answers.
class TFiscSATConfig
{
public:
    explicit TFiscSATConfig(TFiscSAT& dono);

    double infCFe_versaoDadosEnt = 0.07; // 0 or less: Inicializar asks the device
    QString ide_CNPJ;                    // software house
    int ide_numeroCaixa = 0;
    TFiscTipoAmbiente ide_tpAmb = TFiscTipoAmbiente::taHomologacao;
    QString emit_CNPJ, emit_IE, emit_IM;
    TRegTrib emit_cRegTrib = TRegTrib::RTSimplesNacional;
    TRegTribISSQN emit_cRegTribISSQN = TRegTribISSQN::RTISSMicroempresaMunicipal;
    TindRatISSQN emit_indRatISSQN = TindRatISSQN::irSim;
    // Code page of the text exchanged with the library: 0 and 65001 UTF-8, 1252 Windows-1252,
    // 850 the DOS Latin-1 page.
    quint16 PaginaDeCodigo = 0;
    QString ArqSchema;

    bool EhUTF8() const { return PaginaDeCodigo == 65001; }
    void SetEhUTF8(bool v);
    TSSLXmlSignLib XmlSignLib() const { return m_xmlSignLib; }
    void SetXmlSignLib(TSSLXmlSignLib v);
    void Clear();

private:
    TFiscSAT& m_dono;
    TSSLXmlSignLib m_xmlSignLib = xsNone;
};

// Where and under which names the document files are saved.
class TFiscSATConfigArquivos
{
public:
    explicit TFiscSATConfigArquivos(TFiscSAT& dono);

    bool SalvarCFe = false;
    bool SalvarCFeCanc = false;
    bool SalvarEnvio = false;
    bool SepararPorCNPJ = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    QString PrefixoArqCFe = QStringLiteral("AD");
    QString PrefixoArqCFeCanc = QStringLiteral("ADC");

    bool SepararPorMes() const { return m_mes; }
    void SetSepararPorMes(bool v); // false also clears SepararPorDia
    bool SepararPorDia() const { return m_dia; }
    void SetSepararPorDia(bool v); // true also sets SepararPorMes

    // Empty reads as the program's folder followed by "Vendas", "Cancelamentos", "Enviado".
    QString PastaCFeVenda();
    void SetPastaCFeVenda(const QString& v);
    QString PastaCFeCancelamento();
    void SetPastaCFeCancelamento(const QString& v);
    QString PastaEnvio();
    void SetPastaEnvio(const QString& v);

    // The folder of a document file (ends with the separator).
    QString CalcPath(const QString& APath, const QString& CNPJ, const QDateTime& Data);
    void Clear();

private:
    QString pasta(QString& valor, const QString& padrao);
    TFiscSAT& m_dono;
    bool m_mes = false;
    bool m_dia = false;
    QString m_venda, m_cancelamento, m_envio;
};

// The device's answer, split at "|".
class TFiscSATResposta
{
public:
    int codigoDeErro = 0;
    int numeroSessao = 0;
    int codigoDeRetorno = 0;
    QString mensagemRetorno;
    int codigoSEFAZ = 0;
    QString mensagemSEFAZ;
    QStringList RetornoLst;

    const QString& RetornoStr() const { return m_retorno; }
    void SetRetornoStr(const QString& resposta);
    void Clear();
    // Field i, empty when the answer has no such field.
    QString Campo(int i) const { return RetornoLst.value(i); }

private:
    QString m_retorno;
};

enum class TFiscSATStatusLan : std::uint8_t { lanCONECTADO, lanNAO_CONECTADO };
enum class TFiscSATNivelBateria : std::uint8_t { batALTO, batMEDIO, batBAIXO };
enum class TFiscSATEstadoOperacao : std::uint8_t {
    opDESBLOQUEADO,
    opBLOQUEIO_SEFAZ,
    opBLOQUEIO_CONTRIBUINTE,
    opBLOQUEIO_AUTONOMO,
    opBLOQUEIO_DESATIVACAO
};

// The device's operational status (answer 10000).
class TFiscSATStatus
{
public:
    QString NSERIE, LAN_MAC;
    TFiscSATStatusLan STATUS_LAN = TFiscSATStatusLan::lanCONECTADO;
    TFiscSATNivelBateria NIVEL_BATERIA = TFiscSATNivelBateria::batALTO;
    QString MT_TOTAL, MT_USADA;
    QDateTime DH_ATUAL;
    QString VER_SB, VER_LAYOUT, ULTIMO_CFe, LISTA_INICIAL, LISTA_FINAL;
    QDateTime DH_CFe, DH_ULTIMA, CERT_EMISSAO, CERT_VENCIMENTO;
    TFiscSATEstadoOperacao ESTADO_OPERACAO = TFiscSATEstadoOperacao::opDESBLOQUEADO;

    void Clear();

    static QString StatusLanToStr(TFiscSATStatusLan v);
    static TFiscSATStatusLan StrToStatusLan(const QString& s);
    static QString NivelBateriaToStr(TFiscSATNivelBateria v);
    static TFiscSATNivelBateria StrToNivelBateria(const QString& s);
    static QString EstadoOperacaoToStr(TFiscSATEstadoOperacao v);
    static TFiscSATEstadoOperacao StrToEstadoOperacao(const QString& s);
    // "yyyymmddhhnnss"; the zero date-time when unreadable.
    static QDateTime LerDataHora(const QString& s);
};
