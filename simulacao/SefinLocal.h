#pragma once
// The national NFS-e environment on 127.0.0.1 for the tests and the training sandbox: an HTTPS
// server with mutual TLS (TestPki's certificates) playing the issuing service (Sefin Nacional:
// issue, note by key, DPS by id, events and their query) and the national data environment (ADN:
// the DANFSE and the municipalities' agreement), answering in JSON as the national API does.
//
// It remembers each DPS id it turned into a note and its key: a second issue of the same DPS is
// refused (E0014) and GET /dps/{id} gives the key; a registered cancellation makes the event
// query answer it (404 before). A test scripts the next answers of a service (`programar`): a
// status with errors, 500, a delay past the client's time-out (before deciding, or after deciding
// and remembering), or the connection dropped after the note was made.
//
// In strict mode every DPS and event is unpacked, validated against DPS_v1.01.xsd /
// pedRegEvento_v1.01.xsd and its signature checked with xmlsec1 (trusting the test CA); a failure
// is answered 400 with the failure's text.
#include "simulacao/TestHttpsServer.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

class SefinLocal
{
public:
    enum class Servico { Desconhecido, Emissao, ConsultaNFSe, ConsultaDPS, Evento, ConsultaEvento, Danfse, Convenio };

    enum class Forma {
        Normal,
        Erros,           // `status` (400 by default) with `erros`
        Http500,         // plain text
        Html200,         // status 200 with an HTML page (a portal's error page instead of the document)
        Atrasar,         // waits `atrasoMs`, then decides and answers
        DecidirEAtrasar, // decides and remembers, then the answer waits `atrasoMs`
        FecharConexao,   // decides and remembers, then the connection is dropped mid-answer
    };

    struct Erro
    {
        QString codigo, descricao, complemento;
    };

    struct Roteiro
    {
        Roteiro(Forma f = Forma::Normal) : forma(f) {}
        Forma forma = Forma::Normal;
        int status = 0;
        QList<Erro> erros;
        int atrasoMs = 0;
    };

    struct Requisicao
    {
        Servico servico = Servico::Desconhecido;
        std::string method, path;
        QString clienteSubject;
        QString xml;          // the DPS or event unpacked
        QStringList falhas;   // strict mode: schema and signature failures
        int status = 0;       // answered
    };

    struct Nota
    {
        QString idDps, chave, nNFSe;
        QString xmlDps, xmlNFSe;
        bool cancelada = false;
        QString xmlEvento;
    };

    SefinLocal();
    ~SefinLocal();
    SefinLocal(const SefinLocal&) = delete;
    SefinLocal& operator=(const SefinLocal&) = delete;

    void iniciar(int porta = 0);
    // Ends the delays now (the destructor does it too).
    void liberar();
    void setEstrito(bool v);
    void programar(Servico s, const Roteiro& r);
    // Municipalities with an agreement (convenio): the default is every one.
    void setConvenios(const QSet<QString>& municipios);

    QString urlSefin() const;
    QString urlAdn() const;
    QString urlParametros() const;
    int porta() const;

    std::vector<Requisicao> requisicoes() const;
    int contar(Servico s) const;
    std::vector<Nota> notas() const;
    Nota notaDaDps(const QString& idDps) const;

    static QString schemaNFSe(const QString& arquivo);
    // A one-page PDF whose text lines are the given ones (Helvetica, uncompressed).
    static QByteArray pdfSimples(const QStringList& linhas);

private:
    struct Resposta
    {
        int status = 200;
        std::string corpo;
        std::string tipo = "application/json";
    };
    void tratar(Servico s, const httplib::Request& req, httplib::Response& res);
    Resposta emitir(Requisicao& r, const httplib::Request& req);
    Resposta consultarNFSe(const std::string& chave);
    Resposta consultarDps(const std::string& id);
    Resposta evento(Requisicao& r, const httplib::Request& req, const std::string& chave);
    Resposta consultarEvento(const std::string& chave, const std::string& tipo, const std::string& seq);
    Resposta danfse(const std::string& chave);
    Resposta convenio(const std::string& municipio);
    bool verificar(Requisicao& r, const QString& json, const char* campo, const QString& schema,
                   const QString& noId, Resposta& falha);
    QString novaChave(const QString& dps, QString& nNFSe);

    std::unique_ptr<TestHttpsServer> m_https;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_liberado = false;
    bool m_estrito = false;
    bool m_todosConvenios = true;
    QSet<QString> m_convenios;
    int m_proximoNumero = 1;
    std::map<Servico, std::deque<Roteiro>> m_roteiros;
    std::vector<Requisicao> m_reqs;
    std::vector<Nota> m_notas;
};

} // namespace testsupport
