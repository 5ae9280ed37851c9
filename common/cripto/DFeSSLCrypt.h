#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

// Client certificates behind a security facade: the data of a certificate, the list of them, and
// the crypto strategy that loads one (from PKCS#12 bytes, a file or an HTTPS address) and makes
// digests and signatures with it. The facade owns the settings; the strategy reads them through
// TDFeSSLCryptFachada.

// Choices, in the order the configuration stores them.
enum TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };
enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };

// Name of the value as it appears in messages ("dgstSHA256", ...).
QString SSLDgstNome(TSSLDgst v);

// Data of one certificate. Assigning SubjectName derives RazaoSocial and CNPJ; assigning
// IssuerName derives Certificadora (an assignment that does not change the value derives nothing).
// Dates are local date-times; an invalid QDateTime means "not set".
class TDadosCertificado
{
public:
    void Clear();

    QString ThumbPrint() const { return m_thumbPrint; }
    void SetThumbPrint(const QString& v) { m_thumbPrint = v; }
    QString Certificadora() const { return m_certificadora; }
    void SetCertificadora(const QString& v) { m_certificadora = v; }
    QString CNPJ() const { return m_cnpj; }
    void SetCNPJ(const QString& v) { m_cnpj = v; }
    QDateTime DataVenc() const { return m_dataVenc; }
    void SetDataVenc(const QDateTime& v) { m_dataVenc = v; }
    QDateTime DataInicioValidade() const { return m_dataInicioValidade; }
    void SetDataInicioValidade(const QDateTime& v) { m_dataInicioValidade = v; }
    QString IssuerName() const { return m_issuerName; }
    void SetIssuerName(const QString& v);
    QString NumeroSerie() const { return m_numeroSerie; }
    void SetNumeroSerie(const QString& v) { m_numeroSerie = v; }
    QString RazaoSocial() const { return m_razaoSocial; }
    void SetRazaoSocial(const QString& v) { m_razaoSocial = v; }
    QString SubjectName() const { return m_subjectName; }
    void SetSubjectName(const QString& v);
    TSSLTipoCertificado Tipo() const { return m_tipo; }
    void SetTipo(TSSLTipoCertificado v) { m_tipo = v; }
    QString DERBase64() const { return m_derBase64; }
    void SetDERBase64(const QString& v) { m_derBase64 = v; }

    // The derivations, usable on their own.
    static QString RazaoSocialDoSubject(const QString& subjectName);
    static QString CNPJDoSubject(const QString& subjectName);
    static QString CertificadoraDoIssuer(const QString& issuerName);

private:
    QString m_thumbPrint, m_certificadora, m_cnpj, m_issuerName, m_numeroSerie, m_razaoSocial, m_subjectName,
        m_derBase64;
    QDateTime m_dataVenc, m_dataInicioValidade;
    TSSLTipoCertificado m_tipo = tpcDesconhecido;
};

// Owning list of certificate data.
class TListaCertificados
{
public:
    TDadosCertificado* New();
    int Add(std::unique_ptr<TDadosCertificado> item);
    int Count() const { return int(m_items.size()); }
    TDadosCertificado* Objects(int i) const { return m_items.at(size_t(i)).get(); }
    void SetObjects(int i, std::unique_ptr<TDadosCertificado> item) { m_items.at(size_t(i)) = std::move(item); }
    void Delete(int i) { m_items.erase(m_items.begin() + i); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TDadosCertificado>> m_items;
};

// What a crypto strategy reads and asks of the facade that owns it: the certificate's source
// (exactly one of address, bytes, file or serial number is set; setting one may unload the
// loaded certificate) and password, and, for a certificate at an address, a plain GET made
// with the facade's transport.
class TDFeSSLCryptFachada
{
public:
    virtual ~TDFeSSLCryptFachada() = default;

    virtual QString ArquivoPFX() const = 0;
    virtual void SetArquivoPFX(const QString& v) = 0;
    virtual QByteArray DadosPFX() const = 0;
    virtual void SetDadosPFX(const QByteArray& v) = 0;
    virtual QString URLPFX() const = 0;
    virtual void SetURLPFX(const QString& v) = 0;
    virtual QString NumeroSerie() const = 0;
    virtual QByteArray Senha() const = 0;
    // Whether requests present the client certificate (turned off while the certificate itself
    // is downloaded).
    virtual bool UseCertificateHTTP() const = 0;
    virtual void SetUseCertificateHTTP(bool v) = 0;
    // A GET of the address: the response body; HTTPResultCode gives its status.
    virtual QByteArray HTTPGet(const QString& AURL) = 0;
    virtual int HTTPResultCode() const = 0;
};

// Base crypto strategy: certificate loading by source priority, certificate data; everything
// else fails as "not supported". A descendant that loads certificates must unload them in its
// own destructor (the base destructor cannot reach the overrides).
class TDFeSSLCryptClass
{
public:
    explicit TDFeSSLCryptClass(TDFeSSLCryptFachada* ADFeSSL);
    virtual ~TDFeSSLCryptClass();
    TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
    TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

    // Class name used in the engine's messages ("... não suportado em: TDFeOpenSSL").
    virtual QString ClassName() const { return QStringLiteral("TDFeSSLCryptClass"); }

    virtual void* GetCertContextWinApi();
    virtual QByteArray GetCertPFXData();
    virtual void CarregarCertificadoDeArquivoPFX();
    virtual void CarregarCertificadoDeURLPFX();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void LerInfoCertificadoCarregado();
    virtual void Clear();
    virtual QString Versao();
    // Digest of the stream, read from its start; with Assina the RSA PKCS#1 v1.5 signature of
    // the digest made with the certificate's private key (most significant byte first).
    virtual QByteArray CalcHash(QIODevice& AStream, TSSLDgst Digest, bool Assina);
    // The same of bytes in memory (not empty). This base reads them through a QBuffer.
    virtual QByteArray CalcHashBytes(const QByteArray& Dados, TSSLDgst Digest, bool Assina);
    // True when the digest of the stream equals Hash, or, with Assinado, when Hash is a valid
    // signature of it under the loaded certificate's public key.
    [[nodiscard]] virtual bool ValidarHash(QIODevice& AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado);
    virtual void DescarregarCertificado();
    // True when Hash is a valid signature of the stream under the public key of the certificate
    // given apart (Base64 of its DER). CertificadoOk tells whether that certificate could be
    // read; Signatario (optional) receives its data. The loaded certificate and key stay as they
    // are (this base goes through CarregarCertificadoPublico and leaves nothing loaded: a
    // strategy that can check with a certificate of its own overrides it).
    [[nodiscard]] virtual bool ValidarHashCertificado(QIODevice& AStream, TSSLDgst Digest, const QByteArray& Hash,
                                                      const QString& DadosX509Base64, bool& CertificadoOk,
                                                      TDadosCertificado* Signatario);
    virtual QString SelecionarCertificado();
    virtual void LerCertificadosStore();
    [[nodiscard]] virtual bool CarregarCertificadoPublico(const QString& DadosX509Base64);

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void CarregarCertificadoSeVazio();

    QDateTime GetCertDataVenc();
    QString GetCertNumeroSerie();
    QString GetCertSubjectName();
    TSSLTipoCertificado GetCertTipo();
    QString GetCertIssuerName();
    QString GetCertCertificadora();
    QString GetCertCNPJ();
    QString GetCertRazaoSocial();

    TDadosCertificado& DadosCertificado() { return *FpDadosCertificado; }
    TListaCertificados& ListaCertificados() { return *FpListaCertificados; }
    bool CertificadoLido() const { return FpCertificadoLido; }
    TDFeSSLCryptFachada* DFeSSL() const { return FpDFeSSL; }

protected:
    [[noreturn]] void NaoSuportado(const QString& operacao) const;
    // The cache check, download and cache write of CarregarCertificadoDeURLPFX.
    void BaixarCertificadoDeURLPFX(const QString& arquivo, const QString& url);

    std::unique_ptr<TDadosCertificado> FpDadosCertificado;
    std::unique_ptr<TListaCertificados> FpListaCertificados;
    TDFeSSLCryptFachada* FpDFeSSL;
    bool FpCertificadoLido = false;
};
