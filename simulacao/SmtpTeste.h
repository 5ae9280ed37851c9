#pragma once
// A tiny SMTP server on 127.0.0.1 (random port) for the e-mail tests, on its own thread:
// plain, STARTTLS or implicit TLS, with AUTH PLAIN/LOGIN against one account.
#include <QString>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using SSL_CTX = struct ssl_ctx_st;

namespace testsupport {

class ServidorSmtpTeste
{
public:
    enum class Modo { Plano, StartTls, TlsImplicito };
    struct Mensagem
    {
        std::string de;
        std::vector<std::string> para;
        std::string dados;
        bool tls = false;
        std::string usuario;
    };

    // On `porta` of 127.0.0.1 (0: a free one; a port in use raises std::runtime_error).
    ServidorSmtpTeste(Modo modo, const QString& certFile, const QString& keyFile, std::string usuario,
                      std::string senha, int porta = 0);
    ~ServidorSmtpTeste();

    int Porta() const { return m_porta; }
    std::vector<Mensagem> Mensagens() const;
    int Conexoes() const { return m_conexoes; }

private:
    void Rodar();
    void Atender(int fd);

    Modo m_modo;
    std::string m_usuario, m_senha;
    SSL_CTX* m_ctx = nullptr;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_conexoes{0};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Mensagem> m_mensagens;
};

// A port on 127.0.0.1 where nothing listens (bound, then released).
int PortaFechada();

} // namespace testsupport
