#pragma once
// A state tax authority on 127.0.0.1 for the tests of the fiscal web services: an HTTPS
// server with mutual TLS (TestPki's certificates) that routes each SOAP call by path and
// SOAP action, records it, and answers as an authority does: service status, batch
// authorisation (synchronous and asynchronous, zipped or not), batch result by receipt
// and protocol query by key. It remembers the keys it authorised: a second authorisation
// of a key is a duplicate (204) and a query by key answers the first protocol (100), an
// unknown key 217. Events it registered come back in the query of their key; a registered
// cancellation makes the query answer 101.
//
// Answers are built from templates filled from the request (key, DigestValue of the
// document, a rising protocol number, dhRecbto with the state's offset). A test scripts
// the next answers of a service (`programar`): another status, a denial, the result
// element with a namespace prefix, the message escaped as text, the wrong environment,
// a digest that differs, HTTP 500, a SOAP Fault, a connection closed mid-answer, a delay past
// the client's time-out (before or after the decision), an answer cut to 60 % or one of 25 MB.
//
// In strict mode every message is validated against the official schemas of
// FISC_SHARED_DATA and every document's signature is checked with xmlsec1 (trusting the
// test CA); failures are answered the authority's way: 215 for a message outside its
// schema, 225 for a document outside its schema, 297 for a signature that does not match.
//
// The services directory of the tests points every state at this server through "Usar"
// (`diretorio`, `gravarDiretorio`).
//
// Requests are answered concurrently, as an authority answers many terminals at once: each is
// read, checked and answered on the server thread it came on, and only the decisions on the
// authority's memory (keys and protocols, batches, events, codes) are taken one at a time, so a
// key sent twice at the same moment is authorised once and a duplicate (204) the other time.
// `setUmaDeCadaVez` (and a pace set with `setAtrasoPorResposta`) handles them one at a time
// instead, in the order they come.
//
// It plays the CT-e authority too (models 57 and 67, layout 4.00, routed by path and SOAP action
// of the CT-e WSDLs): the documents arrive compressed in Base64, are authorised one by one
// (retCTe / retCTeOS; a second send of a key is a duplicate, 204), queried by key
// (retConsSitCTe: 100, 101 once cancelled, 217 unknown) and take events (retEventoCTe: 135; a
// cancellation must name the document's protocol). In strict mode the document and its modal,
// the event and its detail are checked against the official CT-e schemas and every signature
// with xmlsec1 (215 outside a schema, 297 a signature that does not match). The directory has
// the sections CTe_<UF>_<P|H> with the QR base address.
//
// And the MDF-e authority (model 58, layout 3.00; one authority for every state): the manifest
// arrives compressed in Base64 (retMDFe; a second send of a key is a duplicate, 204), is queried by
// key (retConsSitMDFe: 100, 101 cancelled, 132 closed, 217 unknown), takes events (retEventoMDFe:
// 135; a cancellation or a closing names the manifest's protocol) and lists the authorised
// manifests of a CNPJ neither cancelled nor closed (retConsMDFeNaoEnc: 111, 112 when none). The
// services with mdfeCabecMsg must carry it, its cUF the key's for a query or an event (226). In
// strict mode the manifest and its modal, the event and its detail, every message are checked
// against the official MDF-e schemas and every signature with xmlsec1. The directory has the
// sections MDFe_<UF>_<P|H> with the QR base address.
//
// It also plays the national environment's distribution of documents (documents given with
// `distribuir` get rising NSUs and go out compressed), the registry query (entries given with
// `cadastrar`) and the administration of the NFC-e security codes (`setCSCs`).
#include "simulacao/TestHttpsServer.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace testsupport {

class SefazLocal
{
public:
    enum class Servico {
        Desconhecido,
        StatusServico,
        Autorizacao,
        RetAutorizacao,
        ConsultaProtocolo,
        Inutilizacao,
        RecepcaoEvento,
        ConsultaCadastro,
        DistribuicaoDFe,
        AdministrarCSC,
        // CT-e 4.00 (road and OS): status, synchronous reception of one document (compressed),
        // query by key and events.
        CTeStatusServico,
        CTeRecepcao,
        CTeRecepcaoOS,
        CTeConsulta,
        CTeRecepcaoEvento,
        // MDF-e 3.00: status, synchronous reception (compressed), query by key, events and the
        // manifests not closed of a CNPJ.
        MDFeStatusServico,
        MDFeRecepcao,
        MDFeConsulta,
        MDFeRecepcaoEvento,
        MDFeConsNaoEnc,
    };

    // How a distributed document is compressed.
    enum class Compactacao { GZip, ZLib, Zip };

    // How an answer goes out.
    enum class Forma {
        Normal,
        ResultadoComPrefixo, // <ns2:nfeResultMsg xmlns:ns2="...">
        CorpoEscapado,       // the message inside nfeResultMsg as escaped text
        TpAmbErrado,         // the answer names the other environment
        DigestDiferente,     // protocols carry a digVal that is not the document's
        Http500,             // status 500, plain text
        SoapFault,           // status 500, a SOAP 1.2 Fault
        FecharConexao,       // headers sent, then the connection is closed
        Atrasar,             // the normal answer after `atrasoMs`
        Segurar,             // decided and remembered as usual, then the answer is held until
                             // `soltar` (other requests are served meanwhile)
        DecidirEAtrasar,     // decided and remembered as usual, then the answer waits `atrasoMs`
                             // (other requests are served meanwhile)
        Truncada,            // a whole HTTP answer whose body is the first 60 % of the envelope
        Gigante,             // the envelope followed by 25 MB of blanks
        DecidirEFechar,      // decided and remembered as usual; headers and the first 60 % of the
                             // body sent, then the connection is closed
    };

    // One scripted answer of a service; zero and empty fields keep the authority's own.
    struct Roteiro
    {
        Roteiro(Forma f = Forma::Normal) : forma(f) {}
        Forma forma = Forma::Normal;
        int cStat = 0;             // status of the answer (of the batch, of the query)
        QString xMotivo;           // empty: the usual text of cStat
        int cStatProtocolo = 0;    // status of each document's protocol (302: denied ...)
        QString modelo;            // whole message in place of the built one, with {chNFe},
                                   // {digVal}, {nProt}, {dhRecbto}, {tpAmb}, {cUF}, {nRec}, {verAplic}
        int atrasoMs = 0;          // Forma::Atrasar
        bool ordemInversa = false; // protocols of a batch result listed from the last document
    };

    struct Requisicao
    {
        Servico servico = Servico::Desconhecido;
        std::string path;
        QString soapAction;
        QString envelope; // as received
        QString mensagem; // the body's message (unzipped)
        QString raiz;     // root element of the message
        bool zipado = false;
        QString clienteSubject;      // client certificate
        QStringList errosSchema;     // strict mode: schema errors found
        QStringList errosAssinatura; // strict mode: signature failures found
        QString cUFCabecalho;        // MDF-e: cUF of mdfeCabecMsg
        QString resposta;            // the message answered (empty for HTTP errors)
        int cStat = 0;               // status answered
    };

    // An event the authority registered (or refused), in the order received.
    struct EventoRecebido
    {
        QString chNFe;
        QString tpEvento;
        int nSeqEvento = 0;
        int cStat = 0;
        QString nProt;
        QString xml; // procEventoNFe of a registered event, as a query by key answers it
    };

    // A protocol the authority issued.
    struct Protocolo
    {
        QString chNFe;
        QString nProt;
        QString digVal;
        QString dhRecbto;
        int cStat = 0;
        QString xMotivo;
        QString xml; // the protNFe element
    };

    SefazLocal();
    ~SefazLocal();
    SefazLocal(const SefazLocal&) = delete;
    SefazLocal& operator=(const SefazLocal&) = delete;

    // Listens on `porta` (0: a free one).
    void iniciar(int porta = 0);
    // Ends the delays now (the destructor does it too).
    void liberar();

    // Strict mode: schemas and signatures checked on every request.
    void setEstrito(bool v);
    // Environment the server serves (1 production, 2 homologation, the default); a
    // request of the other environment is refused with 252.
    void setAmbiente(int tpAmb);
    // Answers 105 to this many result queries of each asynchronous batch before 104.
    void setConsultasEmProcessamento(int n);
    // Average time (tMed) announced by the status and the batch receipt, seconds.
    void setTempoMedio(int segundos);
    // The clock of the answers (default: now).
    void setRelogio(std::function<QDateTime()> relogio);
    // The next answers of a service, in order; afterwards the authority's own again.
    void programar(Servico s, const Roteiro& r);
    // Requests held by Forma::Segurar: waits until at least one is held (false when `ms` ran
    // out); lets every held answer go.
    bool aguardarSegurada(int ms);
    void soltar();
    // The authority's pace: one request at a time, each answer leaving no sooner than this long
    // after its handling began (its own work counted in it; 0: none).
    void setAtrasoPorResposta(int ms);
    // Requests handled one at a time so far and the time they held the authority: its own pace
    // (requests / seconds) as measured, the baseline of a client's figures.
    struct TempoEmSerie
    {
        long long tratadas = 0;
        double segundos = 0;
    };
    TempoEmSerie tempoEmSerie() const;
    // One request at a time, each handled whole before the next (the default answers them
    // concurrently).
    void setUmaDeCadaVez(bool v);

    // Address of a service on this server.
    QString url(Servico s) const;
    static QString soapActionDe(Servico s, bool zip = false);
    // Services directory (INI lines): sections of every state, models 55 and 65, both
    // environments, redirected by "Usar" to the sections of this server.
    QStringList diretorio() const;
    void gravarDiretorio(const QString& arquivo) const;

    // Distribution: the document gets the next NSU (returned, 15 digits) under the schema
    // ("resNFe_v1.01", "procNFe_v4.00"...); a distNSU request gets the documents after its
    // ultNSU (at most 50; 137 when none), consNSU the one of that NSU, consChNFe those whose
    // text holds the key.
    QString distribuir(const QString& schema, const QString& xml, Compactacao forma = Compactacao::GZip);
    // Data already compressed (or not at all) as the test made it.
    QString distribuirDados(const QString& schema, const QByteArray& dados);
    // Registry query: the infCad elements answered (111); without any, 259.
    void cadastrar(const QString& infCad);
    // Security codes of the issuer (identifier, code): a query lists them (150), a new one is
    // appended with the next identifier (151), a revocation removes the one named when its code
    // matches (152; else 462 "código não confere").
    void setCSCs(const std::vector<std::pair<int, QString>>& codigos);
    std::vector<std::pair<int, QString>> cscs() const;

    std::vector<Requisicao> requisicoes() const;
    // The authorisations it answered (status 100): of the key `chave` (its request names it), or
    // all of them when empty.
    int autorizacoes(const QString& chave = {}) const;
    int contar(Servico s) const;
    // What the authority holds for a key (a null protocol when it never authorised it).
    bool autorizada(const QString& chave) const;
    Protocolo protocoloDe(const QString& chave) const;
    // The events answered so far (event reception; Roteiro::cStatProtocolo sets each event's
    // status, Roteiro::ordemInversa lists the answers from the last event).
    std::vector<EventoRecebido> eventos() const;

    TestHttpsServer& servidor() { return *m_https; }

    // The usual texts of the status codes this server answers.
    static QString motivo(int cStat);

private:
    struct Lote
    {
        std::vector<Protocolo> protocolos;
        int consultasRestantes = 0;
        QString cUF;
    };
    struct Resposta
    {
        int http = 200;
        QString mensagem;
        int cStat = 0;
    };

    void tratar(const httplib::Request& req, httplib::Response& res);
    Resposta responder(Requisicao& r, const Roteiro& roteiro);
    Resposta status(Requisicao& r, const Roteiro& roteiro);
    Resposta autorizacao(Requisicao& r, const Roteiro& roteiro);
    Resposta retAutorizacao(Requisicao& r, const Roteiro& roteiro);
    Resposta consulta(Requisicao& r, const Roteiro& roteiro);
    Resposta distribuicao(Requisicao& r, const Roteiro& roteiro);
    Resposta cadastro(Requisicao& r, const Roteiro& roteiro);
    Resposta csc(Requisicao& r, const Roteiro& roteiro);
    struct Distribuido
    {
        qint64 nsu = 0;
        QString schema;
        QString xml;
        QByteArray dados; // compressed
    };
    Resposta evento(Requisicao& r, const Roteiro& roteiro);
    Resposta inutilizacao(Requisicao& r, const Roteiro& roteiro);
    Resposta cteStatus(Requisicao& r, const Roteiro& roteiro);
    Resposta cteRecepcao(Requisicao& r, const Roteiro& roteiro);
    Resposta cteConsulta(Requisicao& r, const Roteiro& roteiro);
    Resposta cteEvento(Requisicao& r, const Roteiro& roteiro);
    Resposta mdfeStatus(Requisicao& r, const Roteiro& roteiro);
    Resposta mdfeRecepcao(Requisicao& r, const Roteiro& roteiro);
    Resposta mdfeConsulta(Requisicao& r, const Roteiro& roteiro);
    Resposta mdfeEvento(Requisicao& r, const Roteiro& roteiro);
    Resposta mdfeNaoEncerrados(Requisicao& r, const Roteiro& roteiro);
    // cte: the document is a CT-e (infCte, protCTe) instead of an NF-e; mdfe: an MDF-e (infMDFe,
    // protMDFe of layout 3.00).
    Protocolo decidir(const QString& nfe, const QString& cUF, const Roteiro& roteiro, bool estritoFalhou,
                      int cStatFalha, bool cte = false, bool mdfe = false);
    QString agora(const QString& cUF) const;
    QString verAplic(const QString& cUF) const;
    QString tpAmbResposta(const Roteiro& roteiro) const;
    QString novoProtocolo(const QString& cUF);
    QString novoRecibo(const QString& cUF);
    QString preencher(const QString& modelo, const Requisicao& r, const Protocolo* p, const QString& cUF,
                      const QString& nRec) const;
    QString cabecalho(const QString& raiz) const;

    std::unique_ptr<TestHttpsServer> m_https;
    mutable std::mutex m_mutex; // state below
    std::mutex m_tratamento;    // one request at a time (setUmaDeCadaVez, a pace)
    long long m_emSerieNs = 0;  // under m_mutex: time and count of the requests handled so
    long long m_emSerieTratadas = 0;
    std::mutex m_decisao;       // one decision at a time on the authority's memory
    std::condition_variable m_cv;
    bool m_liberado = false;
    bool m_estrito = false;
    int m_ambiente = 2;
    int m_consultasEmProcessamento = 0;
    int m_tempoMedio = 1;
    std::function<QDateTime()> m_relogio;
    std::map<Servico, std::deque<Roteiro>> m_roteiros;
    std::vector<Requisicao> m_reqs;
    std::map<QString, Protocolo> m_autorizadas;
    std::map<QString, Lote> m_lotes;
    std::vector<EventoRecebido> m_eventos;
    qint64 m_sequencia = 0;
    std::vector<Distribuido> m_distribuidos;
    QStringList m_cadastro;
    std::vector<std::pair<int, QString>> m_cscs;
    int m_proximoIdCsc = 1;
    int m_seguradas = 0;
    quint64 m_geracaoSoltar = 0;
    int m_atrasoPorResposta = 0;
    bool m_umaDeCadaVez = false;
};

} // namespace testsupport
