#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TDFeSSL;
class TFiscXmlDocument;

// Library choices, in the order the configuration stores them.
enum TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomRtlSoap, libWinCrypt, libCustom };
enum TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt, cryCNGCrypt };
enum TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };
enum TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum TSSLHashOutput { outHexa, outBase64, outBinary };
enum TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum TSSLC14NMode { cmC14N_1_0, cmC14N_EXCLUSIVE };
// TLS version choice of the HTTP transports.
enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };

// Names of the values as they appear in messages ("LT_TLSv1_2", "dgstSHA256", ...).
QString SSLTypeNome(TSSLType v);
QString SSLDgstNome(TSSLDgst v);
QString SSLCryptLibNome(TSSLCryptLib v);
QString SSLHttpLibNome(TSSLHttpLib v);
QString SSLXmlSignLibNome(TSSLXmlSignLib v);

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
    QString m_thumbPrint, m_certificadora, m_cnpj, m_issuerName, m_numeroSerie, m_razaoSocial,
        m_subjectName, m_derBase64;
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

// Base crypto strategy: certificate loading by source priority, certificate data; everything
// else fails as "not supported". A descendant that loads certificates must unload them in its
// own destructor (the base destructor cannot reach the overrides).
class TDFeSSLCryptClass
{
public:
    explicit TDFeSSLCryptClass(TDFeSSL* ADFeSSL);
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
    TDFeSSL* DFeSSL() const { return FpDFeSSL; }

protected:
    [[noreturn]] void NaoSuportado(const QString& operacao) const;
    // The cache check, download and cache write of CarregarCertificadoDeURLPFX.
    void BaixarCertificadoDeURLPFX(const QString& arquivo, const QString& url);

    std::unique_ptr<TDadosCertificado> FpDadosCertificado;
    std::unique_ptr<TListaCertificados> FpListaCertificados;
    TDFeSSL* FpDFeSSL;
    bool FpCertificadoLido = false;
};

// Base HTTP strategy: prepares one request (method, URL, MIME type, SOAP action, extra headers,
// body) and turns failures into the engine's composite error text. A transport overrides
// ConfigConnection/Execute/GetLastErrorDesc/Abortar. Abortar may be called from another thread
// while Execute runs (the send thread's time-out): it must be safe to call concurrently.
class TDFeSSLHttpClass
{
public:
    explicit TDFeSSLHttpClass(TDFeSSL* ADFeSSL);
    virtual ~TDFeSSLHttpClass();
    TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
    TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLHttpClass"); }

    // Base: empties the response body and zeroes both codes.
    virtual void ConfigConnection();
    virtual QString GetLastErrorDesc();
    // Base: ConfigConnection only. A transport runs the request after it and raises on failure.
    virtual void Execute();
    virtual void Abortar();

    // One request: a non-empty body is POSTed, an empty one is a GET. Returns the response body.
    QByteArray Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                      const QString& AMimeType, const QString& AAuthorizationHeader, bool AValidateReturnCode);
    void HTTPMethod(const QString& AMethod, const QString& AURL);
    void Clear();

    QByteArray& DataReq() { return FDataReq; }
    QByteArray& DataResp() { return FDataResp; }
    // One header per line, "Name: value".
    QStringList& HeaderReq() { return FHeaderReq; }
    QStringList& HeaderResp() { return FHeaderResp; }
    QString URL() const { return FURL; }
    QString Method() const { return FMethod; }
    QString MimeType() const { return FMimeType; }
    QString SoapAction() const { return FSoapAction; }
    int HTTPResultCode() const { return FpHTTPResultCode; }
    int InternalErrorCode() const { return FpInternalErrorCode; }
    void SetResultCodes(int httpResultCode, int internalErrorCode)
    {
        FpHTTPResultCode = httpResultCode;
        FpInternalErrorCode = internalErrorCode;
    }
    TDFeSSL* DFeSSL() const { return FpDFeSSL; }

protected:
    QByteArray FDataReq, FDataResp;
    QStringList FHeaderReq, FHeaderResp;
    QString FURL, FMethod, FMimeType, FSoapAction;
    TDFeSSL* FpDFeSSL;
    int FpHTTPResultCode = 0;
    int FpInternalErrorCode = 0;
};

// Base XML-signing strategy: every operation fails.
class TDFeSSLXmlSignClass
{
public:
    explicit TDFeSSLXmlSignClass(TDFeSSL* ADFeSSL);
    virtual ~TDFeSSLXmlSignClass();
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
    TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLXmlSignClass"); }

    virtual QString Assinar(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
                            const QString& SignatureNode, const QString& SelectionNamespaces,
                            const QString& IdSignature, const QString& IdAttr, const QString& IdSignatureValue);
    // Signs a document built in memory (a writer's): the same result as Assinar of its text. This
    // base writes the text out and signs that.
    virtual QString AssinarDocumento(const TFiscXmlDocument& Documento, const QString& docElement,
                                     const QString& infElement, const QString& SignatureNode,
                                     const QString& SelectionNamespaces, const QString& IdSignature,
                                     const QString& IdAttr, const QString& IdSignatureValue);
    // The same result, the document's tree taken over instead of copied where the strategy can:
    // afterwards the document holds no root (see TFiscXmlDocument::Clear), whether signing
    // succeeded or raised. This base signs as AssinarDocumento and then clears the document.
    virtual QString AssinarDocumentoCedido(TFiscXmlDocument& Documento, const QString& docElement,
                                           const QString& infElement, const QString& SignatureNode,
                                           const QString& SelectionNamespaces, const QString& IdSignature,
                                           const QString& IdAttr, const QString& IdSignatureValue);
    [[nodiscard]] virtual bool Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro);
    // Signatario (optional) receives the data of the certificate that made the signature.
    [[nodiscard]] virtual bool VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro, const QString& infElement,
                                     const QString& SignatureNode, const QString& SelectionNamespaces,
                                     const QString& IdSignature, const QString& IdAttr,
                                     TDadosCertificado* Signatario);

    // Digest named by the SignatureMethod of a signed XML text.
    static TSSLDgst GetSignDigestAlgorithm(const QString& ConteudoXML);

    TDFeSSL* DFeSSL() const { return FpDFeSSL; }

protected:
    TDFeSSL* FpDFeSSL;
};

// Handler called before signing: it may sign the XML itself (changing ConteudoXML), which then
// becomes the result of Assinar.
using TDFeSSLAntesDeAssinar =
    std::function<void(QString& ConteudoXML, const QString& docElement, const QString& infElement,
                       const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature)>;

// The security facade: settings, certificate, digests, signatures, schema validation and HTTPS,
// delegated to the three strategies chosen by the library settings.
class TDFeSSL
{
public:
    TDFeSSL();
    virtual ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    void Clear();

    QString Assinar(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
                    const QString& SignatureNode = {}, const QString& SelectionNamespaces = {},
                    const QString& IdSignature = {}, const QString& IdAttr = {},
                    const QString& IdSignatureValue = {});
    // Signs the document a writer built without reading its text back: the same result as
    // Assinar of the document's text (with AntesDeAssinar set, that text goes through it).
    QString Assinar(const TFiscXmlDocument& Documento, const QString& docElement, const QString& infElement,
                    const QString& SignatureNode = {}, const QString& SelectionNamespaces = {},
                    const QString& IdSignature = {}, const QString& IdAttr = {},
                    const QString& IdSignatureValue = {});
    // The same, handing the document's tree over to the signer (ssl.Assinar(std::move(w.Document()),
    // ...)): nothing is copied, and the document is left without root whether signing succeeded
    // or raised (a writer builds its next document in it as before). What the signed text needs
    // afterwards comes from the result.
    QString Assinar(TFiscXmlDocument&& Documento, const QString& docElement, const QString& infElement,
                    const QString& SignatureNode = {}, const QString& SelectionNamespaces = {},
                    const QString& IdSignature = {}, const QString& IdAttr = {},
                    const QString& IdSignatureValue = {});
    // Sends one request under the send lock and returns the response body (UTF-8 decoded). With
    // TimeOutPorThread the same request runs on a worker thread and the caller waits at most TimeOut ms.
    QString Enviar(const QString& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                   const QString& AMimeType = {}, const QString& AAuthorizationHeader = {},
                   bool AValidateReturnCode = true);
    void HTTPMethod(const QString& AMethod, const QString& AURL);
    QByteArray HTTPGet(const QString& AURL);
    QByteArray HTTPPost(const QByteArray& ADataToSend, const QString& AURL);
    [[nodiscard]] bool Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro);
    [[nodiscard]] bool VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro, const QString& infElement = {},
                             const QString& SignatureNode = {}, const QString& SelectionNamespaces = {},
                             const QString& IdSignature = {}, const QString& IdAttr = {},
                             TDadosCertificado* Signatario = nullptr);

    QByteArray CalcHash(QIODevice* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa, bool Assina = false);
    QByteArray CalcHash(const QByteArray& BinaryString, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                        bool Assina = false);
    QByteArray CalcHash(const QStringList& AStringList, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                        bool Assina = false);
    QByteArray CalcHashArquivo(const QString& NomeArquivo, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                               bool Assina = false);
    [[nodiscard]] bool ValidarHash(QIODevice* AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado = false);
    [[nodiscard]] bool ValidarHash(const QByteArray& SourceString, TSSLDgst Digest, const QByteArray& Hash, bool Assinado = false);
    [[nodiscard]] bool ValidarHash(const QStringList& AStringList, TSSLDgst Digest, const QByteArray& Hash, bool Assinado = false);
    // Binary HMAC (RFC 2104) of the data with the key.
    QByteArray CalcHMAC(const QByteArray& BinaryString, const QByteArray& AKey, TSSLDgst Digest);

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado();
    void LerCertificadosStore();
    QString SelecionarCertificado();
    [[nodiscard]] virtual bool CarregarCertificadoPublico(const QString& DadosX509Base64);
    void ValidarCNPJCertificado(const QString& CNPJDocumento);
    void* CertContextWinApi();

    bool CertificadoLido() const;
    QString CertNumeroSerie();
    QDateTime CertDataVenc();
    QString CertCertificadora();
    QString CertIssuerName();
    QString CertSubjectName();
    QString CertRazaoSocial();
    QString CertCNPJ();
    TSSLTipoCertificado CertTipo();
    TDadosCertificado& DadosCertificado();
    TListaCertificados& ListaCertificados();
    int HTTPResultCode() const;
    int InternalErrorCode() const;

    TDFeSSLCryptClass* SSLCryptClass() const { return FSSLCryptClass.get(); }
    TDFeSSLHttpClass* SSLHttpClass() const { return FSSLHttpClass.get(); }
    TDFeSSLXmlSignClass* SSLXmlSignClass() const { return FSSLXmlSignClass.get(); }

    // Settings.
    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib v);
    TSSLType SSLType() const { return FSSLType; }
    void SetSSLType(TSSLType v) { FSSLType = v; }
    TSSLDgst SSLDgst() const { return FSSLDgst; }
    void SetSSLDgst(TSSLDgst v) { FSSLDgst = v; }
    TSSLC14NMode SSLC14NMode() const { return FSSLC14NMode; }
    void SetSSLC14NMode(TSSLC14NMode v) { FSSLC14NMode = v; }
    TSSLStoreLocation StoreLocation() const { return FStoreLocation; }
    void SetStoreLocation(TSSLStoreLocation v) { FStoreLocation = v; }
    QString StoreName() const { return FStoreName; }
    void SetStoreName(const QString& v) { FStoreName = v; }
    QString ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const QString& v);
    QByteArray DadosPFX() const { return FDadosPFX; }
    void SetDadosPFX(const QByteArray& v);
    QString URLPFX() const { return FURLPFX; }
    void SetURLPFX(const QString& v);
    QString NumeroSerie() const { return FNumeroSerie; }
    void SetNumeroSerie(const QString& v);
    // The password is held scrambled; reading it unscrambles.
    QByteArray Senha() const;
    void SetSenha(const QByteArray& v);
    QString ProxyHost() const { return FProxyHost; }
    void SetProxyHost(const QString& v) { FProxyHost = v; }
    QString ProxyPort() const { return FProxyPort; }
    void SetProxyPort(const QString& v) { FProxyPort = v; }
    QString ProxyUser() const { return FProxyUser; }
    void SetProxyUser(const QString& v) { FProxyUser = v; }
    QString ProxyPass() const { return FProxyPass; }
    void SetProxyPass(const QString& v) { FProxyPass = v; }
    // Milliseconds.
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int v) { FTimeOut = v; }
    bool TimeOutPorThread() const { return FTimeOutPorThread; }
    void SetTimeOutPorThread(bool v) { FTimeOutPorThread = v; }
    QString NameSpaceURI() const { return FNameSpaceURI; }
    void SetNameSpaceURI(const QString& v) { FNameSpaceURI = v; }
    bool UseCertificateHTTP() const { return FUseCertificateHTTP; }
    void SetUseCertificateHTTP(bool v) { FUseCertificateHTTP = v; }

    TDFeSSLAntesDeAssinar AntesDeAssinar;

protected:
    // Blocks until every abandoned send thread has ended (they read the settings and strategies).
    // A derived facade whose strategies use its own members calls it in its destructor.
    void AguardarEnvios();

    // Makes the strategy for a library value (null for a value that is refused); a derived
    // facade may supply its own strategies.
    virtual std::unique_ptr<TDFeSSLCryptClass> CriarSSLCryptClass(TSSLCryptLib lib);
    virtual std::unique_ptr<TDFeSSLHttpClass> CriarSSLHttpClass(TSSLHttpLib lib);
    virtual std::unique_ptr<TDFeSSLXmlSignClass> CriarSSLXmlSignClass(TSSLXmlSignLib lib);

private:
    struct SendState;
    QString EnviarPorThread(const QByteArray& conteudo, const QString& AURL, const QString& ASoapAction,
                            const QString& AMimeType, const QString& AAuthorizationHeader, bool AValidateReturnCode);
    static QByteArray Embaralhar(const QByteArray& dados, const QByteArray& chave);

    std::shared_ptr<SendState> FSend;
    std::unique_ptr<TDFeSSLCryptClass> FSSLCryptClass;
    std::unique_ptr<TDFeSSLHttpClass> FSSLHttpClass;
    std::unique_ptr<TDFeSSLXmlSignClass> FSSLXmlSignClass;

    TSSLCryptLib FSSLCryptLib = cryNone;
    TSSLHttpLib FSSLHttpLib = httpNone;
    TSSLXmlSignLib FSSLXmlSignLib = xsNone;
    TSSLType FSSLType = LT_TLSv1_2;
    TSSLDgst FSSLDgst = dgstSHA1;
    TSSLC14NMode FSSLC14NMode = cmC14N_1_0;
    TSSLStoreLocation FStoreLocation = slCurrentUser;
    QString FStoreName = QStringLiteral("My");
    QString FArquivoPFX;
    QByteArray FDadosPFX;
    QString FURLPFX;
    QString FNumeroSerie;
    QByteArray FSenha;      // scrambled
    QByteArray FChaveSenha; // scramble key
    QString FProxyHost, FProxyPort, FProxyUser, FProxyPass;
    int FTimeOut = 5000;
    bool FTimeOutPorThread = false;
    QString FNameSpaceURI;
    bool FUseCertificateHTTP = true;
};
