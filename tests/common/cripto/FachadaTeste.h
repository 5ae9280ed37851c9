#pragma once
#include "common/base/FiscException.h"
#include "common/cripto/DFeSSLCrypt.h"

#include <memory>

namespace testes {

// The message of the engine exception the call raises ("<nenhuma exceção>" when none).
template <typename F>
QString mensagemDe(F&& f)
{
    try {
        f();
    } catch (const EFiscDFeException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

// A facade as a crypto strategy sees it: one certificate source at a time (setting one clears
// the others and unloads the certificate, as the document facade does), the password, and a GET
// that answers what the test scripted and records how it was asked.
class FachadaTeste : public TDFeSSLCryptFachada
{
public:
    ~FachadaTeste() override = default;

    // Makes the strategy of type C over this facade.
    template <typename C>
    C& Usar()
    {
        auto c = std::make_unique<C>(this);
        C& r = *c;
        m_crypt = std::move(c);
        return r;
    }
    TDFeSSLCryptClass& Crypt() { return *m_crypt; }

    QString ArquivoPFX() const override { return m_arquivo; }
    void SetArquivoPFX(const QString& v) override
    {
        if (v == m_arquivo) return;
        m_arquivo = v;
        if (!v.isEmpty()) {
            m_serie.clear();
            m_dados.clear();
            Descarregar();
        }
    }
    QByteArray DadosPFX() const override { return m_dados; }
    void SetDadosPFX(const QByteArray& v) override
    {
        if (v == m_dados) return;
        m_dados = v;
        if (!v.isEmpty()) {
            m_arquivo.clear();
            m_url.clear();
            m_serie.clear();
            Descarregar();
        }
    }
    QString URLPFX() const override { return m_url; }
    void SetURLPFX(const QString& v) override
    {
        if (v == m_url) return;
        m_url = v;
        if (!v.isEmpty()) {
            m_serie.clear();
            m_dados.clear();
            Descarregar();
        }
    }
    QString NumeroSerie() const override { return m_serie; }
    void SetNumeroSerie(const QString& v)
    {
        m_serie = v;
        if (!v.isEmpty()) {
            m_arquivo.clear();
            m_dados.clear();
            m_url.clear();
            Descarregar();
        }
    }
    QByteArray Senha() const override { return m_senha; }
    void SetSenha(const QByteArray& v)
    {
        m_senha = v;
        Descarregar();
    }
    bool UseCertificateHTTP() const override { return m_usarCertificado; }
    void SetUseCertificateHTTP(bool v) override { m_usarCertificado = v; }

    QByteArray HTTPGet(const QString& AURL) override
    {
        ++chamadas;
        url = AURL;
        comCertificado = m_usarCertificado;
        m_status = status;
        return resposta;
    }
    int HTTPResultCode() const override { return m_status; }

    // The GET's answer, and what it saw.
    int status = 200;
    QByteArray resposta;
    int chamadas = 0;
    QString url;
    bool comCertificado = false;

private:
    void Descarregar()
    {
        if (m_crypt) m_crypt->DescarregarCertificado();
    }

    QString m_arquivo, m_url, m_serie;
    QByteArray m_dados, m_senha;
    bool m_usarCertificado = true;
    int m_status = 0;
    std::unique_ptr<TDFeSSLCryptClass> m_crypt;
};

} // namespace testes
