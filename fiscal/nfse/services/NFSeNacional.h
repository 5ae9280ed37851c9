#pragma once
#include "fiscal/nfse/model/NFSeDPS.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TDFeSSL;
class TFiscRelogio;

// The national NFS-e environment: the issuing service (Sefin Nacional) and the national data
// environment (ADN: the DANFSE and the municipalities' parameters). Every document goes signed
// and checked against its schema; every answer's errors become one message. A call that gets no
// answer (a time-out, a connection dropped after the request went) is "unknown", never a
// rejection: the issue then asks the environment for the DPS by its id before it says so.
namespace fisc::nfse {

struct TConfigNFSeNacional
{
    QString urlSefin;      // base of the issuing service (".../SefinNacional")
    QString urlAdn;        // base of the national data environment (the DANFSE)
    QString urlParametros; // base of the municipalities' parameters
    QString pastaSchemas;  // folder of DPS_v1.01.xsd and pedRegEvento_v1.01.xsd
    int timeOutMs = 30000;
    // Waits before each query of a DPS whose issue got no answer.
    std::vector<int> esperasRecuperacaoMs{0, 2000, 5000};

    // Production or restricted production (homologation) addresses of the national environment.
    static TConfigNFSeNacional Padrao(TAmbienteNFSe ambiente);
};

struct TErroNFSe
{
    QString codigo, descricao, complemento;
};

enum class TSituacaoNFSe {
    Sucesso,     // done: issued, found, registered
    Rejeitada,   // answered with errors (4xx): nothing was done
    NaoEncontrada, // 404 of a query
    Desconhecida,  // no answer, or one that tells nothing: the outcome is not known
};

struct TRetornoNFSe
{
    TSituacaoNFSe situacao = TSituacaoNFSe::Desconhecida;
    int http = 0;
    QList<TErroNFSe> erros;
    QString mensagem; // the errors one a line, or the cause of the failure
    QString chaveAcesso;
    QString idDps;
    QString xmlEnviado;  // the signed document sent
    QString xmlRetorno;  // the NFS-e or the event registered, unpacked
    QByteArray pdf;      // DANFSE
    QString corpo;       // the answer's body as received (JSON), for the record
    bool recuperada = false; // the outcome came from the query of the DPS

    bool Ok() const { return situacao == TSituacaoNFSe::Sucesso; }
};

// code + " - " + description (+ " (" + complement + ")") + CR LF, per error.
QString MensagemErrosNFSe(const QList<TErroNFSe>& erros);

// gzip + Base64 of the UTF-8 text, and back (false for anything that is not a gzip stream of
// at most 16 MB).
QString CompactarXmlNFSe(const QString& xml);
bool DescompactarXmlNFSe(const QString& b64, QString& xml);

class TNFSeNacional
{
public:
    TNFSeNacional();
    ~TNFSeNacional();
    TNFSeNacional(const TNFSeNacional&) = delete;
    TNFSeNacional& operator=(const TNFSeNacional&) = delete;

    // The security facade: certificate, libraries and transport settings.
    TDFeSSL& SSL();
    TConfigNFSeNacional& Config() { return FConfig; }
    // Waits of the recovery go through the clock (tests record them); default: the engine's.
    void SetRelogio(TFiscRelogio* relogio);

    // The DPS written, signed over infDPS and checked against its schema; raises
    // EFiscDFeException with the schema's errors.
    QString AssinarDPS(const TDPS& dps);
    QString AssinarPedidoCancelamento(const TPedidoCancelamentoNFSe& pedido);

    // POST /nfse. Success: the key and the NFS-e. No answer: GET /dps/{id} (then the NFS-e by
    // its key) with the configured waits; still nothing: unknown.
    TRetornoNFSe Emitir(const TDPS& dps);
    // GET /nfse/{chave}
    TRetornoNFSe ConsultarNFSe(const QString& chave);
    // GET /dps/{id}: the key of the NFS-e made from the DPS.
    TRetornoNFSe ConsultarDPS(const QString& idDps);
    // POST /nfse/{chave}/eventos
    TRetornoNFSe Cancelar(const TPedidoCancelamentoNFSe& pedido);
    // GET /nfse/{chave}/eventos/{tipo}/{sequencia}: Sucesso when registered, NaoEncontrada when not.
    TRetornoNFSe ConsultarEvento(const QString& chave, const QString& tipoEvento, int sequencia);
    // ADN GET /danfse/{chave}: the PDF.
    TRetornoNFSe BaixarDANFSe(const QString& chave);
    // Municipality's agreement with the national environment: Sucesso when it has one.
    TRetornoNFSe ConsultarConvenio(const QString& codigoMunicipio);

private:
    struct Resposta;
    Resposta Chamar(const QString& metodo, const QString& url, const QByteArray& corpo);
    TRetornoNFSe Recuperar(const QString& idDps, TRetornoNFSe falha);

    std::unique_ptr<TDFeSSL> FSSL;
    std::unique_ptr<TFiscRelogio> FRelogioPadrao;
    TFiscRelogio* FRelogio = nullptr;
    TConfigNFSeNacional FConfig;
};

} // namespace fisc::nfse
