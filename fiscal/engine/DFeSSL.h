#pragma once
#include "common/cripto/DFeSSLCrypt.h"
#include "common/rede/DFeSSLHttp.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class TDFeSSL;
class TFiscXmlDocument;

// Library choices, in the order the configuration stores them.
enum TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomRtlSoap, libWinCrypt, libCustom };
enum TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt, cryCNGCrypt };
enum TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLHashOutput { outHexa, outBase64, outBinary };
enum TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum TSSLC14NMode { cmC14N_1_0, cmC14N_EXCLUSIVE };

// Names of the values as they appear in messages ("cryOpenSSL", ...); SSLTypeNome and
// SSLDgstNome come with their enumerations.
QString SSLCryptLibNome(TSSLCryptLib v);
QString SSLHttpLibNome(TSSLHttpLib v);
QString SSLXmlSignLibNome(TSSLXmlSignLib v);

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
    // The schema check of a tree the document model's safe parser made of a text (the tree
    // Validar makes of that same text), without parsing the text again. The base checks the
    // tree's text.
    [[nodiscard]] virtual bool ValidarArvore(const TFiscXmlDocument& Documento, const QString& ArqSchema,
                                             QString& MsgErro);
    // Signatario (optional) receives the data of the certificate that made the signature.
    [[nodiscard]] virtual bool VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro,
                                                   const QString& infElement, const QString& SignatureNode,
                                                   const QString& SelectionNamespaces, const QString& IdSignature,
                                                   const QString& IdAttr, TDadosCertificado* Signatario);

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
class TDFeSSL : public TDFeSSLHttpFachada
{
public:
    TDFeSSL();
    ~TDFeSSL() override;
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    void Clear();

    QString Assinar(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
                    const QString& SignatureNode = {}, const QString& SelectionNamespaces = {},
                    const QString& IdSignature = {}, const QString& IdAttr = {}, const QString& IdSignatureValue = {});
    // Signs the document a writer built without reading its text back: the same result as
    // Assinar of the document's text (with AntesDeAssinar set, that text goes through it).
    QString Assinar(const TFiscXmlDocument& Documento, const QString& docElement, const QString& infElement,
                    const QString& SignatureNode = {}, const QString& SelectionNamespaces = {},
                    const QString& IdSignature = {}, const QString& IdAttr = {}, const QString& IdSignatureValue = {});
    // The same, handing the document's tree over to the signer (ssl.Assinar(std::move(w.Document()),
    // ...)): nothing is copied, and the document is left without root whether signing succeeded
    // or raised (a writer builds its next document in it as before). What the signed text needs
    // afterwards comes from the result.
    QString Assinar(TFiscXmlDocument&& Documento, const QString& docElement, const QString& infElement,
                    const QString& SignatureNode = {}, const QString& SelectionNamespaces = {},
                    const QString& IdSignature = {}, const QString& IdAttr = {}, const QString& IdSignatureValue = {});
    // Sends one request under the send lock and returns the response body (UTF-8 decoded). With
    // TimeOutPorThread the same request runs on a worker thread and the caller waits at most TimeOut ms.
    QString Enviar(const QString& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                   const QString& AMimeType = {}, const QString& AAuthorizationHeader = {},
                   bool AValidateReturnCode = true);
    void HTTPMethod(const QString& AMethod, const QString& AURL);
    QByteArray HTTPGet(const QString& AURL) override;
    QByteArray HTTPPost(const QByteArray& ADataToSend, const QString& AURL);
    [[nodiscard]] bool Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro);
    // Validar of the text `Documento` was parsed from (by the document model's safe parser),
    // checked on that tree.
    [[nodiscard]] bool ValidarArvore(const TFiscXmlDocument& Documento, const QString& ArqSchema, QString& MsgErro);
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
    [[nodiscard]] bool ValidarHash(const QByteArray& SourceString, TSSLDgst Digest, const QByteArray& Hash,
                                   bool Assinado = false);
    [[nodiscard]] bool ValidarHash(const QStringList& AStringList, TSSLDgst Digest, const QByteArray& Hash,
                                   bool Assinado = false);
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
    int HTTPResultCode() const override;
    int InternalErrorCode() const;

    TDFeSSLCryptClass* SSLCryptClass() const override { return FSSLCryptClass.get(); }
    TDFeSSLHttpClass* SSLHttpClass() const { return FSSLHttpClass.get(); }
    TDFeSSLXmlSignClass* SSLXmlSignClass() const { return FSSLXmlSignClass.get(); }

    // Settings.
    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib v);
    TSSLType SSLType() const override { return FSSLType; }
    void SetSSLType(TSSLType v) { FSSLType = v; }
    TSSLDgst SSLDgst() const { return FSSLDgst; }
    void SetSSLDgst(TSSLDgst v) { FSSLDgst = v; }
    TSSLC14NMode SSLC14NMode() const { return FSSLC14NMode; }
    void SetSSLC14NMode(TSSLC14NMode v) { FSSLC14NMode = v; }
    TSSLStoreLocation StoreLocation() const { return FStoreLocation; }
    void SetStoreLocation(TSSLStoreLocation v) { FStoreLocation = v; }
    QString StoreName() const { return FStoreName; }
    void SetStoreName(const QString& v) { FStoreName = v; }
    QString ArquivoPFX() const override { return FArquivoPFX; }
    void SetArquivoPFX(const QString& v) override;
    QByteArray DadosPFX() const override { return FDadosPFX; }
    void SetDadosPFX(const QByteArray& v) override;
    QString URLPFX() const override { return FURLPFX; }
    void SetURLPFX(const QString& v) override;
    QString NumeroSerie() const override { return FNumeroSerie; }
    void SetNumeroSerie(const QString& v);
    // The password is held scrambled; reading it unscrambles.
    QByteArray Senha() const override;
    void SetSenha(const QByteArray& v);
    QString ProxyHost() const override { return FProxyHost; }
    void SetProxyHost(const QString& v) { FProxyHost = v; }
    QString ProxyPort() const override { return FProxyPort; }
    void SetProxyPort(const QString& v) { FProxyPort = v; }
    QString ProxyUser() const override { return FProxyUser; }
    void SetProxyUser(const QString& v) { FProxyUser = v; }
    QString ProxyPass() const override { return FProxyPass; }
    void SetProxyPass(const QString& v) { FProxyPass = v; }
    // Milliseconds.
    int TimeOut() const override { return FTimeOut; }
    void SetTimeOut(int v) { FTimeOut = v; }
    bool TimeOutPorThread() const { return FTimeOutPorThread; }
    void SetTimeOutPorThread(bool v) { FTimeOutPorThread = v; }
    bool ManterConexao() const override { return FManterConexao; }
    void SetManterConexao(bool v) { FManterConexao = v; }
    QString NameSpaceURI() const { return FNameSpaceURI; }
    void SetNameSpaceURI(const QString& v) { FNameSpaceURI = v; }
    bool UseCertificateHTTP() const override { return FUseCertificateHTTP; }
    void SetUseCertificateHTTP(bool v) override { FUseCertificateHTTP = v; }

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
    bool FManterConexao = false;
    QString FNameSpaceURI;
    bool FUseCertificateHTTP = true;
};
