/*
 * Routes certificate, digest, XML signature, schema and HTTP calls to three replaceable strategy
 * objects: cryptography, signing and transport. Construction and Clear install base-class
 * strategies, and the library setters swap them, building the new object before dropping the old
 * one. A new non-empty certificate source or a new password unloads the certificate, so the next
 * use has to load it again. Calls to Enviar take turns under a token lock and run in the calling
 * thread or, with FTimeOutPorThread, in a detached worker that the caller abandons at the
 * deadline. Clear, destruction and a change of crypt or HTTP library wait for such workers before
 * replacing anything.
 */
#include "fiscal/engine/DFeSSL.h"

#include "common/base/Falhas.h"
#include "common/cripto/DFeOpenSSL.h"
#include "common/rede/DFeHttpOpenSSL.h"
#include "fiscal/engine/DFeSSLXmlSignLibXml2.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/base/FiscTexto.h"
#include "common/xml/FiscXmlDocument.h"
#include "common/base/Validadores.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Being noreturn, it lets value-returning methods such as Assinar and GetSignDigestAlgorithm end
// here without a return statement.
[[noreturn]] void raise(const QString& msg)
{
    throw EFiscDFeException(msg);
}

// The bytes 0A FF come out as the text "0AFF" in hexadecimal, as "Cv8=" in Base64, and unchanged
// as two raw bytes in binary mode.
QByteArray formatarSaida(const QByteArray& bin, TSSLHashOutput modo)
{
    switch (modo) {
    case outHexa:
        return bin.toHex().toUpper();
    case outBase64:
        return bin.toBase64().trimmed();
    case outBinary:
        break;
    }
    return bin;
}

// Every line gets a CRLF, the last one included: the list a, b becomes 6 bytes. An empty list
// gives an empty array, which CalcHash and ValidarHash refuse, while a list with one empty string
// gives 2 bytes and is accepted.
QByteArray listaParaBytes(const QStringList& l)
{
    QByteArray r;
    for (const QString& s : l) {
        r += s.toUtf8();
        r += "\r\n";
    }
    return r;
}

// Gives the name under which CalcHMAC fetches the digest from OpenSSL. A digest that the loaded
// providers lack is noticed there, when the fetch returns null.
const char* nomeOpenSSLDigest(TSSLDgst d)
{
    switch (d) {
    case dgstMD2:
        return "md2";
    case dgstMD4:
        return "md4";
    case dgstMD5:
        return "md5";
    case dgstRMD160:
        return "ripemd160";
    case dgstSHA:
    case dgstSHA1:
        return "sha1";
    case dgstSHA256:
        return "sha256";
    case dgstSHA512:
        return "sha512";
    }
    return "sha1";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Names of enumeration values

QString SSLCryptLibNome(TSSLCryptLib v)
{
    // Indexed by the enumeration value, so the entries must stay in the order of TSSLCryptLib, and
    // a new value needs its name at the same position.
    static const char* const n[] = {"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt", "cryCNGCrypt"};
    return QString::fromLatin1(n[int(v)]);
}

QString SSLHttpLibNome(TSSLHttpLib v)
{
    // Same rule as above: the position is the value of TSSLHttpLib.
    static const char* const n[] = {"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy"};
    return QString::fromLatin1(n[int(v)]);
}

QString SSLXmlSignLibNome(TSSLXmlSignLib v)
{
    static const char* const n[] = {"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2"};
    return QString::fromLatin1(n[int(v)]);
}

// ---------------------------------------------------------------------------------------------
// TDFeSSLXmlSignClass

TDFeSSLXmlSignClass::TDFeSSLXmlSignClass(TDFeSSL* ADFeSSL) : FpDFeSSL(ADFeSSL) {}

TDFeSSLXmlSignClass::~TDFeSSLXmlSignClass() = default;

// The base class stands for "no library chosen" (xsNone): signing, schema validation and signature
// checking raise with the class name until a real strategy is installed.
QString TDFeSSLXmlSignClass::Assinar(const QString&, const QString&, const QString&, const QString&, const QString&,
                                     const QString&, const QString&, const QString&)
{
    raise(ClassName() + QStringLiteral(".Assinar, não implementado"));
}

// Serialises the tree and passes the text on, so a strategy that implements text signing alone can
// serve documents too.
QString TDFeSSLXmlSignClass::AssinarDocumento(const TFiscXmlDocument& Documento, const QString& docElement,
                                              const QString& infElement, const QString& SignatureNode,
                                              const QString& SelectionNamespaces, const QString& IdSignature,
                                              const QString& IdAttr, const QString& IdSignatureValue)
{
    return Assinar(QString::fromUtf8(Documento.Xml()), docElement, infElement, SignatureNode, SelectionNamespaces,
                   IdSignature, IdAttr, IdSignatureValue);
}

// The caller gives the document up. The local guard empties it when the method ends, whether by
// return or by exception, and a normal return has built its result before that happens.
QString TDFeSSLXmlSignClass::AssinarDocumentoCedido(TFiscXmlDocument& Documento, const QString& docElement,
                                                    const QString& infElement, const QString& SignatureNode,
                                                    const QString& SelectionNamespaces, const QString& IdSignature,
                                                    const QString& IdAttr, const QString& IdSignatureValue)
{
    struct Limpar
    {
        TFiscXmlDocument& d;
        ~Limpar() { d.Clear(); }
    } limpar{Documento};
    return AssinarDocumento(Documento, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature, IdAttr,
                            IdSignatureValue);
}

bool TDFeSSLXmlSignClass::Validar(const QString&, const QString&, QString&)
{
    raise(QStringLiteral("\"Validar\" não suportado em: ") + ClassName());
}

// Same fallback as AssinarDocumento: the tree is turned into text for Validar.
bool TDFeSSLXmlSignClass::ValidarArvore(const TFiscXmlDocument& Documento, const QString& ArqSchema, QString& MsgErro)
{
    return Validar(QString::fromUtf8(Documento.Xml()), ArqSchema, MsgErro);
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const QString&, QString&, const QString&, const QString&, const QString&,
                                              const QString&, const QString&, TDadosCertificado*)
{
    raise(QStringLiteral("\"ValidarAssinatura\" não suportado em: ") + ClassName());
}

// Searches the text instead of parsing it: Algorithm must follow SignatureMethod after one space,
// with its value in double quotes. A value ending in "xmldsig-more#rsa-sha256" is missed by the
// first search, found by the second as "rsa-sha256", and gives dgstSHA256. An element prefix does
// no harm, as the search starts at the local name.
TSSLDgst TDFeSSLXmlSignClass::GetSignDigestAlgorithm(const QString& ConteudoXML)
{
    auto procurar = [&](const QString& ns) -> QString {
        const QString alvo = QStringLiteral("SignatureMethod Algorithm=\"") + ns + QLatin1Char('#');
        const int p = ConteudoXML.indexOf(alvo);
        if (p < 0) return {};
        const int ini = p + alvo.size();
        const int fim = ConteudoXML.indexOf(QLatin1Char('"'), ini);
        // An unclosed value counts as not found, so the caller tries the next namespace or raises.
        if (fim < 0) return {};
        return ConteudoXML.mid(ini, fim - ini).toLower();
    };
    // Two namespaces are tried because XML Signature defines rsa-sha1 in the first one and the
    // SHA-256 and SHA-512 variants in the second.
    QString nome = procurar(QStringLiteral("http://www.w3.org/2000/09/xmldsig"));
    if (nome.isEmpty()) nome = procurar(QStringLiteral("http://www.w3.org/2001/04/xmldsig-more"));
    if (nome.isEmpty()) raise(QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    if (nome == QLatin1String("rsa-sha1")) return dgstSHA1;
    if (nome == QLatin1String("rsa-sha256")) return dgstSHA256;
    if (nome == QLatin1String("rsa-sha512")) return dgstSHA512;
    // The algorithm was found but is not one of the three handled, hence a message of its own that
    // names it.
    raise(QStringLiteral("Digest Algorithm, \"%1\" não suportado").arg(nome));
}

// ---------------------------------------------------------------------------------------------
// Send lock and send thread
//
// The send lock serialises the HTTP exchanges of Enviar. It is a lock with an owner token rather
// than a plain mutex, so that a request abandoned on time-out can be stripped of the lock by the
// caller: the worker's late release is then a no-op and the next Enviar does not wait for a request
// nobody is waiting for any more.

struct TDFeSSL::SendState
{
    // Guards owner, nextToken and workers, and also the token of each SendJob.
    std::mutex m;
    // Shared by two kinds of waiter: senders queued in acquire and callers of AguardarEnvios.
    std::condition_variable cv;
    // Zero means free. Tokens start at 1, so a returned 0 can stand for "abandoned" without being
    // mistaken for a holder.
    std::uint64_t owner = 0;
    std::uint64_t nextToken = 1;
    int workers = 0; // live send threads

    // Blocks until the lock is free (or *abandonado turns true); returns the token, 0 when abandoned.
    std::uint64_t acquire(const std::atomic<bool>* abandonado = nullptr)
    {
        std::unique_lock lk(m);
        cv.wait(lk, [&] { return owner == 0 || (abandonado && abandonado->load()); });
        // Tested again after the wait, because the wait also ends when the lock is free: an
        // abandoned job must not take it.
        if (abandonado && abandonado->load()) return 0;
        owner = nextToken++;
        return owner;
    }

    void release(std::uint64_t token)
    {
        {
            std::lock_guard lk(m);
            // Only the current holder can free the lock. If a worker with token 1 was stripped and
            // the next sender holds token 2, the late release(1) finds owner 2 and changes
            // nothing.
            if (token == 0 || owner != token) return;
            owner = 0;
        }
        // Waking a single waiter could pick one in AguardarEnvios, which would go back to sleep
        // and leave a queued sender waiting.
        cv.notify_all();
    }
};

namespace {

// One request of the thread mode. Shared by the caller and the worker; the worker's HTTP strategy
// lives here so that an abandoned worker can finish on its own.
struct SendJob
{
    // Guards the outcome fields, from terminado to internalCode. The worker fills them together
    // and the caller copies them together.
    std::mutex m;
    std::condition_variable cv;
    bool terminado = false;
    QByteArray resposta;
    QString erro;
    int httpCode = 0;
    int internalCode = 0;
    std::atomic<bool> abandonado{false};
    std::uint64_t token = 0; // send-lock token while the request runs (guarded by SendState::m)
    // Not guarded by a mutex: once the worker runs, the caller's one use of it is Abortar, which
    // must therefore be callable while Enviar is running in the other thread.
    std::unique_ptr<TDFeSSLHttpClass> http;

    // Done: terminated, or a response, or an error text.
    bool feito() const { return terminado || !resposta.isEmpty() || !erro.isEmpty(); }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// TDFeSSL

TDFeSSL::TDFeSSL() : FSend(std::make_shared<SendState>())
{
    // Besides the defaults, this creates the three base strategies. The methods that delegate
    // without a null test rely on it.
    Clear();
}

TDFeSSL::~TDFeSSL()
{
    // Comes first, so that no threaded request is still running while the strategies are taken
    // down.
    AguardarEnvios();
    if (FSSLCryptClass) {
        try {
            // The unload may raise, and an exception leaving a destructor would end the program.
            FSSLCryptClass->DescarregarCertificado();
        } catch (...) {
            IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("descarregar o certificado"));
        }
    }
    // The crypt strategy goes last, so it still exists while the other two are being destroyed.
    FSSLXmlSignClass.reset();
    FSSLHttpClass.reset();
    FSSLCryptClass.reset();
}

// Waits until the count of send threads is zero. Abandoned workers count too, so this can last
// beyond the time-out that their caller saw. Requests made in the calling thread are not counted.
void TDFeSSL::AguardarEnvios()
{
    std::unique_lock lk(FSend->m);
    FSend->cv.wait(lk, [&] { return FSend->workers == 0; });
}

void TDFeSSL::Clear()
{
    AguardarEnvios();
    FArquivoPFX.clear();
    FDadosPFX.clear();
    FURLPFX.clear();
    FNumeroSerie.clear();
    FProxyHost.clear();
    FProxyPort.clear();
    FProxyUser.clear();
    FProxyPass.clear();
    FSenha.clear();
    // With the key empty, the next SetSenha skips its "same password" test and stores the value,
    // whatever it is.
    FChaveSenha.clear();
    FNameSpaceURI.clear();

    FSSLType = LT_TLSv1_2;
    FSSLDgst = dgstSHA1;
    FSSLC14NMode = cmC14N_1_0;
    FStoreLocation = slCurrentUser;
    FStoreName = QStringLiteral("My");
    FTimeOut = 5000;
    FTimeOutPorThread = false;
    FUseCertificateHTTP = true;

    // The three settings go back to "none" together with the strategies below. Otherwise a setter
    // called later with the former library would see no change and leave the base strategy in
    // place.
    FSSLCryptLib = cryNone;
    FSSLHttpLib = httpNone;
    FSSLXmlSignLib = xsNone;
    // During construction there is no crypt object yet, hence the test.
    if (FSSLCryptClass) {
        try {
            FSSLCryptClass->DescarregarCertificado();
        } catch (...) {
            IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("descarregar o certificado"));
        }
    }
    FSSLCryptClass = std::make_unique<TDFeSSLCryptClass>(this);
    FSSLHttpClass = std::make_unique<TDFeSSLHttpClass>(this);
    FSSLXmlSignClass = std::make_unique<TDFeSSLXmlSignClass>(this);
}

// --- strategies ------------------------------------------------------------------------------

std::unique_ptr<TDFeSSLCryptClass> TDFeSSL::CriarSSLCryptClass(TSSLCryptLib lib)
{
    switch (lib) {
    case cryNone:
        return std::make_unique<TDFeSSLCryptClass>(this);
    case cryOpenSSL:
        return std::make_unique<TDFeOpenSSL>(this);
    case cryCapicom:
    case cryWinCrypt:
    case cryCNGCrypt:
        break;
    }
    // Null means "not supported"; SetSSLCryptLib turns it into an exception and keeps the current
    // strategy.
    return nullptr;
}

std::unique_ptr<TDFeSSLHttpClass> TDFeSSL::CriarSSLHttpClass(TSSLHttpLib lib)
{
    switch (lib) {
    case httpNone:
        return std::make_unique<TDFeSSLHttpClass>(this);
    case httpWinINet:
    case httpWinHttp:
    case httpOpenSSL:
    case httpIndy:
        // One transport serves every choice: there is no WinHTTP, WinINet or runtime SOAP object here.
        return std::make_unique<TDFeHttpOpenSSL>(this);
    }
    // Reached only with a value outside the enumeration, as the switch answers all the declared
    // ones it lists.
    return nullptr;
}

std::unique_ptr<TDFeSSLXmlSignClass> TDFeSSL::CriarSSLXmlSignClass(TSSLXmlSignLib lib)
{
    switch (lib) {
    case xsNone:
        return std::make_unique<TDFeSSLXmlSignClass>(this);
    case xsXmlSec:
    case xsMsXml:
    case xsMsXmlCapicom:
        break;
    case xsLibXml2:
        return std::make_unique<TDFeSSLXmlSignLibXml2>(this);
    }
    return nullptr;
}

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib v)
{
    // Choosing the same library again keeps the strategy and the certificate it has loaded.
    if (v == FSSLCryptLib) return;
    if (v == cryCapicom)
        raise(QStringLiteral("Suporte a libCapicom foi desativado por compilação {$DEFINE DFE_SEM_CAPICOM}"));
    // Made before anything is changed, so a failure here or a null result leaves the old strategy
    // and its certificate in use.
    auto nova = CriarSSLCryptClass(v);
    // A running worker may still depend on the crypt strategy, so the exchange waits for it.
    AguardarEnvios();
    if (!nova)
        raise(QStringLiteral("Suporte a \"%1\" disponível apenas em MSWINDOWS (repositório de certificados do Windows)")
                  .arg(SSLCryptLibNome(v)));
    if (FSSLCryptClass) {
        try {
            FSSLCryptClass->DescarregarCertificado();
        } catch (...) {
            IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("descarregar o certificado"));
        }
    }
    FSSLCryptClass = std::move(nova);
    FSSLCryptLib = v;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib v)
{
    if (v == FSSLHttpLib) return;
    AguardarEnvios();
    const TSSLHttpLib anterior = FSSLHttpLib;
    FSSLHttpLib = v; // a transport may read the setting while it is created
    std::unique_ptr<TDFeSSLHttpClass> nova;
    try {
        nova = CriarSSLHttpClass(v);
    } catch (...) {
        // Puts the setting back so that it keeps matching the transport still installed. The null
        // case below does the same.
        FSSLHttpLib = anterior;
        throw;
    }
    if (!nova) {
        FSSLHttpLib = anterior;
        raise(QStringLiteral("Suporte a \"%1\" não disponível nesta plataforma").arg(SSLHttpLibNome(v)));
    }
    FSSLHttpClass = std::move(nova);
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib v)
{
    if (v == FSSLXmlSignLib) return;
    // The three libraries for which CriarSSLXmlSignClass returns null are refused here first, each
    // with its own message.
    switch (v) {
    case xsXmlSec:
        raise(QStringLiteral("Suporte a \"xsXmlSec\" foi desativado por compilação {$DEFINE DFE_SEM_OPENSSL} ou "
                             "{$DEFINE DFE_SEM_XMLSEC}"));
    case xsMsXml:
        raise(QStringLiteral("Suporte a \"xsMsXml\" foi desativado por compilação {$DEFINE DFE_SEM_MSXML}"));
    case xsMsXmlCapicom:
        raise(QStringLiteral("Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS, e sem a diretiva de "
                             "compilação {$DEFINE DFE_SEM_MSXML}"));
    default:
        break;
    }
    auto nova = CriarSSLXmlSignClass(v);
    if (!nova) raise(QStringLiteral("Suporte a \"%1\" não disponível nesta plataforma").arg(SSLXmlSignLibNome(v)));
    // The strategy and the setting change together, after every step that can raise.
    FSSLXmlSignClass = std::move(nova);
    FSSLXmlSignLib = v;
}

// --- certificate sources ---------------------------------------------------------------------

void TDFeSSL::SetArquivoPFX(const QString& v)
{
    // An unchanged value returns early, which keeps a certificate that is already loaded.
    if (v == FArquivoPFX) return;
    FArquivoPFX = v;
    // An empty value just clears this field: the other sources and the loaded certificate stay, so
    // forwarding an unused, empty setting does not undo the source chosen before.
    if (!v.isEmpty()) {
        // The URL is left alone here, as SetURLPFX leaves the file name alone, so those two can be
        // set together. Raw PFX data and the serial number each clear all the other sources.
        FNumeroSerie.clear();
        FDadosPFX.clear();
        DescarregarCertificado();
    }
}

void TDFeSSL::SetDadosPFX(const QByteArray& v)
{
    if (v == FDadosPFX) return;
    FDadosPFX = v;
    if (!v.isEmpty()) {
        FArquivoPFX.clear();
        FURLPFX.clear();
        FNumeroSerie.clear();
        DescarregarCertificado();
    }
}

void TDFeSSL::SetURLPFX(const QString& v)
{
    if (v == FURLPFX) return;
    FURLPFX = v;
    if (!v.isEmpty()) {
        FNumeroSerie.clear();
        FDadosPFX.clear();
        DescarregarCertificado();
    }
}

void TDFeSSL::SetNumeroSerie(const QString& v)
{
    if (v == FNumeroSerie) return;
    QString n = v;
    n.remove(QLatin1Char(' '));
    // Stored without spaces and in upper case: "1a 2b 3c" becomes "1A2B3C".
    FNumeroSerie = n.toUpper().trimmed();
    if (!v.isEmpty()) {
        FArquivoPFX.clear();
        FDadosPFX.clear();
        FURLPFX.clear();
        DescarregarCertificado();
    }
}

// --- password custody ------------------------------------------------------------------------

// Reversible keyed scrambler: XOR with a SHA-256 key stream. Keeps the password out of plain
// sight in memory; it is not encryption at rest.
QByteArray TDFeSSL::Embaralhar(const QByteArray& dados, const QByteArray& chave)
{
    // XOR with the same key stream undoes itself, so this one function both hides and restores.
    // Block n of the stream is SHA-256 of the key followed by n as four big-endian bytes. Byte 40,
    // for instance, uses block 1 (40 / 32) at position 8 (40 % 32).
    QByteArray r = dados;
    QByteArray bloco;
    for (int i = 0; i < r.size(); ++i) {
        // A SHA-256 digest has 32 bytes, so a new block is due at every multiple of 32. Index 0 is
        // one of them, which fills the block before its first use.
        if (i % 32 == 0) {
            QCryptographicHash h(QCryptographicHash::Sha256);
            h.addData(chave);
            const quint32 n = quint32(i / 32);
            const char c[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
            h.addData(QByteArrayView(c, 4));
            bloco = h.result();
        }
        r[i] = char(r[i] ^ bloco[i % 32]);
    }
    return r;
}

QByteArray TDFeSSL::Senha() const
{
    return Embaralhar(FSenha, FChaveSenha);
}

void TDFeSSL::SetSenha(const QByteArray& v)
{
    // The same password again changes nothing and keeps the certificate loaded. The comparison is
    // between scrambled values, so the stored one need not be restored. The key is empty until the
    // first password and after Clear, so in those states the value is stored.
    if (!FChaveSenha.isEmpty() && Embaralhar(v, FChaveSenha) == FSenha) return;
    // Each change of password gets a key from the time of day: 14:05:09.123 gives "140509123". The
    // key and the scrambled text must be replaced together, because Senha needs the matching pair.
    FChaveSenha = QTime::currentTime().toString(QStringLiteral("hhmmsszzz")).toLatin1();
    FSenha = Embaralhar(v, FChaveSenha);
    // The loaded certificate was opened under the former password, so it is dropped and the next
    // use has to load it again.
    DescarregarCertificado();
}

// --- certificate ----------------------------------------------------------------------------

void TDFeSSL::CarregarCertificado()
{
    FSSLCryptClass->CarregarCertificado();
}

void TDFeSSL::CarregarCertificadoSeNecessario()
{
    FSSLCryptClass->CarregarCertificadoSeNecessario();
}

void TDFeSSL::DescarregarCertificado()
{
    if (FSSLCryptClass) FSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::LerCertificadosStore()
{
    FSSLCryptClass->LerCertificadosStore();
}

QString TDFeSSL::SelecionarCertificado()
{
    const QString serie = FSSLCryptClass->SelecionarCertificado();
    // An empty serial means that nothing was selected, and then no load is attempted.
    if (!serie.isEmpty()) CarregarCertificado();
    return serie;
}

bool TDFeSSL::CarregarCertificadoPublico(const QString& DadosX509Base64)
{
    // Unloads before looking at the data, so even with an empty argument the previous certificate
    // is no longer in use.
    DescarregarCertificado();
    if (DadosX509Base64.isEmpty()) return false;
    return FSSLCryptClass->CarregarCertificadoPublico(DadosX509Base64);
}

void TDFeSSL::ValidarCNPJCertificado(const QString& CNPJDocumento)
{
    const QString doc = FiscTexto::SomenteLetrasEDigitos(CNPJDocumento, true);
    // Anything that does not reduce to 14 characters, such as an 11-digit CPF, is not compared and
    // passes without an error. The same holds below when the certificate yields no CNPJ.
    if (doc.size() != 14) return;
    const QString cert = FiscTexto::SomenteLetrasEDigitos(CertCNPJ(), true);
    if (cert.size() != 14) return;
    QString erro;
    if (!Validadores::ValidarCNPJ(doc, &erro)) raise(QStringLiteral("Erro CNPJ Documento: ") + erro);
    // The first 8 characters identify the company and the next 4 the branch, so a certificate
    // serves all branches: 12345678000195 and 12345678000276 match on 12345678.
    if (doc.left(8) != cert.left(8))
        raise(QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

void* TDFeSSL::CertContextWinApi()
{
    // The context is taken from a loaded certificate, so loading comes first. The getters below
    // pass straight to the strategy without this step.
    CarregarCertificadoSeNecessario();
    return FSSLCryptClass->GetCertContextWinApi();
}

bool TDFeSSL::CertificadoLido() const
{
    return FSSLCryptClass && FSSLCryptClass->CertificadoLido();
}
QString TDFeSSL::CertNumeroSerie()
{
    return FSSLCryptClass->GetCertNumeroSerie();
}
QDateTime TDFeSSL::CertDataVenc()
{
    return FSSLCryptClass->GetCertDataVenc();
}
QString TDFeSSL::CertCertificadora()
{
    return FSSLCryptClass->GetCertCertificadora();
}
QString TDFeSSL::CertIssuerName()
{
    return FSSLCryptClass->GetCertIssuerName();
}
QString TDFeSSL::CertSubjectName()
{
    return FSSLCryptClass->GetCertSubjectName();
}
QString TDFeSSL::CertRazaoSocial()
{
    return FSSLCryptClass->GetCertRazaoSocial();
}
QString TDFeSSL::CertCNPJ()
{
    return FSSLCryptClass->GetCertCNPJ();
}
TSSLTipoCertificado TDFeSSL::CertTipo()
{
    return FSSLCryptClass->GetCertTipo();
}
TDadosCertificado& TDFeSSL::DadosCertificado()
{
    return FSSLCryptClass->DadosCertificado();
}
TListaCertificados& TDFeSSL::ListaCertificados()
{
    return FSSLCryptClass->ListaCertificados();
}
int TDFeSSL::HTTPResultCode() const
{
    return FSSLHttpClass->HTTPResultCode();
}
int TDFeSSL::InternalErrorCode() const
{
    return FSSLHttpClass->InternalErrorCode();
}

// --- digests ------------------------------------------------------------------------------

QByteArray TDFeSSL::CalcHash(QIODevice* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    if (!AStream) raise(QStringLiteral("Stream inválido"));
    // Empty input raises in all the overloads, instead of yielding the digest of zero bytes.
    if (AStream->size() == 0) raise(QStringLiteral("Stream vazio"));
    return formatarSaida(FSSLCryptClass->CalcHash(*AStream, Digest, Assina), ModoSaida);
}

QByteArray TDFeSSL::CalcHash(const QByteArray& BinaryString, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    if (BinaryString.isEmpty()) raise(QStringLiteral("Stream vazio"));
    return formatarSaida(FSSLCryptClass->CalcHashBytes(BinaryString, Digest, Assina), ModoSaida);
}

QByteArray TDFeSSL::CalcHash(const QStringList& AStringList, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    // The lines are joined with CRLF by listaParaBytes, and the list form of ValidarHash joins
    // them the same way. The two must stay alike, or a hash made from a list would no longer
    // verify.
    return CalcHash(listaParaBytes(AStringList), Digest, ModoSaida, Assina);
}

QByteArray TDFeSSL::CalcHashArquivo(const QString& NomeArquivo, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    QFile f(NomeArquivo);
    if (!f.open(QIODevice::ReadOnly)) raise(QStringLiteral("Arquivo: %1 não encontrado").arg(NomeArquivo));
    // An existing but empty file is refused by the stream overload. The file closes when f goes
    // out of scope, also on an exception.
    return CalcHash(&f, Digest, ModoSaida, Assina);
}

bool TDFeSSL::ValidarHash(QIODevice* AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado)
{
    if (!AStream) raise(QStringLiteral("Stream inválido"));
    if (AStream->size() == 0) raise(QStringLiteral("Stream vazio"));
    if (Hash.isEmpty()) raise(QStringLiteral("Hash vazio"));
    return FSSLCryptClass->ValidarHash(*AStream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const QByteArray& SourceString, TSSLDgst Digest, const QByteArray& Hash, bool Assinado)
{
    // QBuffer needs a non-const array. It is declared before the buffer so that it outlives it.
    QByteArray dados = SourceString;
    QBuffer b(&dados);
    b.open(QIODevice::ReadOnly);
    return ValidarHash(&b, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const QStringList& AStringList, TSSLDgst Digest, const QByteArray& Hash, bool Assinado)
{
    return ValidarHash(listaParaBytes(AStringList), Digest, Hash, Assinado);
}

QByteArray TDFeSSL::CalcHMAC(const QByteArray& BinaryString, const QByteArray& AKey, TSSLDgst Digest)
{
    // OpenSSL's HMAC uses the block size of each digest (128 bytes for SHA-512).
    const char* nome = nomeOpenSSLDigest(Digest);
    // A fetched digest is owned by this method and must be given back with EVP_MD_free.
    EVP_MD* md = EVP_MD_fetch(nullptr, nome, nullptr);
    if (!md) raise(QStringLiteral("Erro ao carregar Digest: %1").arg(QString::fromLatin1(nome)));
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    static const unsigned char vazio = 0;
    // An empty key is passed as the address of a static byte with length 0, so HMAC gets a
    // non-null pointer and the byte is not used as key material.
    const unsigned char* chave = AKey.isEmpty() ? &vazio : reinterpret_cast<const unsigned char*>(AKey.constData());
    const unsigned char* r =
        HMAC(md, chave, int(AKey.size()), reinterpret_cast<const unsigned char*>(BinaryString.constData()),
             size_t(BinaryString.size()), out, &len);
    // Freed before the result is tested, so the raise below does not leak it.
    EVP_MD_free(md);
    if (!r) raise(QStringLiteral("Erro ao calcular HMAC"));
    // Copies the raw bytes out of the local buffer, 32 of them for SHA-256. Unlike CalcHash, there
    // is no output format to choose.
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

// --- XML ------------------------------------------------------------------------------------

QString TDFeSSL::Assinar(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
                         const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
                         const QString& IdAttr, const QString& IdSignatureValue)
{
    QString declaracao;
    {
        // Remembers the XML declaration when the first 50 characters name utf-8 as the encoding,
        // in any letter case. The usual declaration, with version 1.0 and UTF-8, takes 38
        // characters and fits. Without such a declaration the signer's output is returned as it
        // is.
        const QString ini = ConteudoXML.left(50).toLower();
        const int pEnc = ini.indexOf(QLatin1String("encoding"));
        if (pEnc >= 0 && ini.indexOf(QLatin1String("utf-8"), pEnc) >= 0) {
            const int a = ConteudoXML.indexOf(QLatin1String("<?"));
            const int b = a >= 0 ? ConteudoXML.indexOf(QLatin1String("?>"), a) : -1;
            if (a >= 0 && b >= 0) declaracao = ConteudoXML.mid(a, b + 2 - a);
        }
    }

    if (AntesDeAssinar) {
        QString copia = ConteudoXML;
        AntesDeAssinar(copia, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
        // A hook that changes its copy has done the signing itself: its text is returned as it
        // stands, and neither the strategy nor the declaration step below runs. A hook that leaves
        // the copy alone lets normal signing go on.
        if (copia != ConteudoXML) return copia;
    }

    QString r = FSSLXmlSignClass->Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                                          IdSignature, IdAttr, IdSignatureValue);
    if (!declaracao.isEmpty()) {
        // Gives the signed text the caller's declaration back. If the text does not start with
        // one, it is put in front; if it starts with a different one, that is replaced; an
        // identical one stays. The 2 added to b covers the closing mark itself.
        const int a = r.indexOf(QLatin1String("<?"));
        const int b = a >= 0 ? r.indexOf(QLatin1String("?>"), a) : -1;
        if (a != 0 || b < 0)
            r = declaracao + r;
        else if (r.left(b + 2) != declaracao)
            r = declaracao + r.mid(b + 2);
    }
    return r;
}

QString TDFeSSL::Assinar(const TFiscXmlDocument& Documento, const QString& docElement, const QString& infElement,
                         const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
                         const QString& IdAttr, const QString& IdSignatureValue)
{
    // The hook works on text, so with a hook the tree is serialised and takes the text overload.
    // Without one the tree goes straight to the strategy, and no declaration is restored.
    if (AntesDeAssinar)
        return Assinar(QString::fromUtf8(Documento.Xml()), docElement, infElement, SignatureNode, SelectionNamespaces,
                       IdSignature, IdAttr, IdSignatureValue);
    return FSSLXmlSignClass->AssinarDocumento(Documento, docElement, infElement, SignatureNode, SelectionNamespaces,
                                              IdSignature, IdAttr, IdSignatureValue);
}

QString TDFeSSL::Assinar(TFiscXmlDocument&& Documento, const QString& docElement, const QString& infElement,
                         const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
                         const QString& IdAttr, const QString& IdSignatureValue)
{
    // The ceded document ends up empty on every path: here it is cleared by hand, also when
    // serialising raises, and without a hook AssinarDocumentoCedido does it.
    if (AntesDeAssinar) {
        QString texto;
        try {
            texto = QString::fromUtf8(Documento.Xml());
        } catch (...) {
            Documento.Clear();
            throw;
        }
        // Cleared before signing, so the tree is not kept in memory beside the text while the
        // signature is made.
        Documento.Clear();
        return Assinar(texto, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature, IdAttr,
                       IdSignatureValue);
    }
    return FSSLXmlSignClass->AssinarDocumentoCedido(Documento, docElement, infElement, SignatureNode,
                                                    SelectionNamespaces, IdSignature, IdAttr, IdSignatureValue);
}

namespace {
// A schema check needs its schema file named and present.
void ExigirArquivoDeSchema(const QString& ArqSchema)
{
    // A missing schema is a mistake in the call and raises, before MsgErro is touched. The verdict
    // on the document itself travels in the return value and MsgErro.
    if (ArqSchema.isEmpty()) raise(QStringLiteral("Arquivo de Schema não especificado"));
    if (!QFileInfo::exists(ArqSchema))
        raise(QStringLiteral("Arquivo ") + kCRLF + ArqSchema + kCRLF + QStringLiteral("Não encontrado"));
}
} // namespace

bool TDFeSSL::Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro)
{
    ExigirArquivoDeSchema(ArqSchema);
    // Removes the text of an earlier call, so that what the caller reads belongs to this
    // validation.
    MsgErro.clear();
    return FSSLXmlSignClass->Validar(ConteudoXML, ArqSchema, MsgErro);
}

bool TDFeSSL::ValidarArvore(const TFiscXmlDocument& Documento, const QString& ArqSchema, QString& MsgErro)
{
    ExigirArquivoDeSchema(ArqSchema);
    MsgErro.clear();
    return FSSLXmlSignClass->ValidarArvore(Documento, ArqSchema, MsgErro);
}

bool TDFeSSL::VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro, const QString& infElement,
                                  const QString& SignatureNode, const QString& SelectionNamespaces,
                                  const QString& IdSignature, const QString& IdAttr, TDadosCertificado* Signatario)
{
    MsgErro.clear();
    return FSSLXmlSignClass->VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode, SelectionNamespaces,
                                                 IdSignature, IdAttr, Signatario);
}

// --- HTTP -----------------------------------------------------------------------------------

void TDFeSSL::HTTPMethod(const QString& AMethod, const QString& AURL)
{
    // Passes the request on without clearing the transport, so a caller can prepare it beforehand.
    // HTTPGet and HTTPPost start from a cleared one.
    FSSLHttpClass->HTTPMethod(AMethod, AURL);
}

QByteArray TDFeSSL::HTTPGet(const QString& AURL)
{
    FSSLHttpClass->Clear();
    FSSLHttpClass->HTTPMethod(QStringLiteral("GET"), AURL);
    return FSSLHttpClass->DataResp();
}

QByteArray TDFeSSL::HTTPPost(const QByteArray& ADataToSend, const QString& AURL)
{
    // Must come before the body is stored, since the request is built up on the cleared transport.
    FSSLHttpClass->Clear();
    FSSLHttpClass->DataReq() = ADataToSend;
    FSSLHttpClass->HTTPMethod(QStringLiteral("POST"), AURL);
    return FSSLHttpClass->DataResp();
}

QString TDFeSSL::Enviar(const QString& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                        const QString& AMimeType, const QString& AAuthorizationHeader, bool AValidateReturnCode)
{
    // Done in the calling thread and before the lock is taken: a certificate error reaches the
    // caller as it is, not wrapped as a send-thread error, and does not hold up other senders.
    if (FUseCertificateHTTP) CarregarCertificadoSeNecessario();
    const QString mime = AMimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : AMimeType;
    const QByteArray corpo = ConteudoXML.toUtf8();

    if (FTimeOutPorThread)
        return EnviarPorThread(corpo, AURL, ASoapAction, mime, AAuthorizationHeader, AValidateReturnCode);

    // Without an abandon flag the wait has no limit, and the token returned is not 0.
    const std::uint64_t token = FSend->acquire();
    struct Liberar
    {
        SendState* s;
        std::uint64_t t;
        // Frees the lock when the method ends, also when the transport raises; otherwise the next
        // Enviar would wait forever.
        ~Liberar() { s->release(t); }
    } liberar{FSend.get(), token};
    return QString::fromUtf8(
        FSSLHttpClass->Enviar(corpo, AURL, ASoapAction, mime, AAuthorizationHeader, AValidateReturnCode));
}

// The worker runs the request the caller asked for, with its authorization header and its choice of
// status check: dropping them would send an API call unauthenticated, or turn an error answer the
// caller wants to read into a failure.
QString TDFeSSL::EnviarPorThread(const QByteArray& conteudo, const QString& AURL, const QString& ASoapAction,
                                 const QString& AMimeType, const QString& AAuthorizationHeader,
                                 bool AValidateReturnCode)
{
    if (conteudo.isEmpty() || AURL.isEmpty()) raise(QStringLiteral("TDFeSendThread, parâmetros inválidos"));

    using Clock = std::chrono::steady_clock;
    // Fixed before the worker queues for the lock, so waiting there uses up the same allowance:
    // with 5000 ms and a lock busy for 3 s, about 2 s remain for the request. A negative time-out
    // counts as 0, and the steady clock ignores changes to the system time.
    const auto prazo = Clock::now() + std::chrono::milliseconds(std::max(0, FTimeOut));

    // Owned jointly by caller and worker, so an abandoned worker still has valid memory to write
    // its outcome to.
    auto job = std::make_shared<SendJob>();
    // The worker gets a transport of its own; FSSLHttpClass only receives the result codes
    // afterwards, from the calling thread.
    job->http = CriarSSLHttpClass(FSSLHttpLib);
    if (!job->http) raise(QStringLiteral("TDFeSendThread, parâmetros inválidos"));

    // The worker keeps its own reference because it notifies this state after lowering the count,
    // when a waiting destructor may already have gone on.
    std::shared_ptr<SendState> send = FSend;
    {
        std::lock_guard lk(send->m);
        // Counted before the thread starts, so AguardarEnvios cannot overlook one that has not
        // begun to run.
        ++send->workers;
    }
    try {
        // Everything is captured by value, because the detached thread can outlive this call and
        // its arguments.
        std::thread([job, send, conteudo, AURL, ASoapAction, AMimeType, AAuthorizationHeader, AValidateReturnCode]() {
            const std::uint64_t token = send->acquire(&job->abandonado);
            bool registrado = false;
            if (token != 0) {
                // Registers the token under the mutex that the abandoning caller also takes after
                // raising its flag. Whichever comes second sees the other: either the flag is
                // noticed here, or the token is noticed there and the lock is taken away.
                std::lock_guard lk(send->m);
                if (job->abandonado.load()) {
                    // abandoned between acquiring and registering: give the lock back at once
                } else {
                    job->token = token;
                    registrado = true;
                }
            }
            // Done after the block above has let the mutex go, because release locks it again.
            if (token != 0 && !registrado) send->release(token);

            QByteArray resposta;
            QString erro;
            if (registrado) {
                // An exception leaving a thread function would end the program, so each kind is
                // turned into text for the caller to raise.
                try {
                    resposta = job->http->Enviar(conteudo, AURL, ASoapAction, AMimeType, AAuthorizationHeader,
                                                 AValidateReturnCode);
                } catch (const EFiscException& e) {
                    erro = e.Message();
                } catch (const std::exception& e) {
                    erro = QString::fromUtf8(e.what());
                } catch (...) {
                    erro = QStringLiteral("Erro desconhecido");
                }
                // Frees the lock before the outcome is published, so the next sender need not wait
                // for that. It does nothing if the caller has already taken the lock away.
                send->release(token);
            }
            {
                // Response, error and codes are written under one lock, so the waiting caller sees
                // all of them or none.
                std::lock_guard lk(job->m);
                job->resposta = resposta;
                job->erro = erro;
                job->httpCode = job->http->HTTPResultCode();
                job->internalCode = job->http->InternalErrorCode();
                job->terminado = true;
            }
            job->cv.notify_all();
            {
                std::lock_guard lk(send->m);
                --send->workers;
            }
            send->cv.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lk(send->m);
        // The thread could not be started, so nobody else would lower the count, and
        // AguardarEnvios would never return.
        --send->workers;
        throw;
    }

    // Wait for the worker, looking at it at least every 50 ms, until the deadline.
    bool feito = false;
    {
        std::unique_lock lk(job->m);
        while (!(feito = job->feito())) {
            const auto agora = Clock::now();
            // The test is strict, so the wait below aims 1 ms past the deadline; a wake-up exactly
            // on it would loop without sleeping. With a time-out of 120 ms the checks come at
            // about 0, 50, 100 and 121 ms, and the last one leaves the loop.
            if (agora > prazo) break;
            job->cv.wait_until(lk,
                               std::min(prazo + std::chrono::milliseconds(1), agora + std::chrono::milliseconds(50)));
        }
    }

    QByteArray resposta;
    QString erro;
    if (feito) {
        int http = 0, interno = 0;
        {
            // Copies the outcome and lets this mutex go before taking the one of the send lock.
            // The two are not held together anywhere in this exchange, so they cannot deadlock.
            std::lock_guard lk(job->m);
            resposta = job->resposta;
            erro = job->erro;
            http = job->httpCode;
            interno = job->internalCode;
        }
        std::lock_guard lk(send->m);
        // Copied to the facade's own transport so that HTTPResultCode and InternalErrorCode answer
        // for this request.
        FSSLHttpClass->SetResultCodes(http, interno);
        // The transport's own time-out may end the request a moment before the deadline
        // does: either way the caller sees one time-out.
        if (interno == 10060 && resposta.isEmpty()) erro.clear();
    } else {
        // Abandon the request: it loses the send lock now, and is cut short.
        job->abandonado.store(true);
        {
            // Taking this mutex after raising the flag also keeps a queued worker from missing the
            // news: it either reads the flag before it sleeps or is already asleep when the
            // notification comes.
            std::lock_guard lk(send->m);
            // A token of 0 means that the job is still queued and has nothing to give up. The
            // owner is compared because the worker may have released the lock meanwhile and
            // another sender may hold it.
            if (job->token != 0 && send->owner == job->token) send->owner = 0;
        }
        // Wakes this job's worker if it is still queued, so that it gives up, and also the next
        // sender.
        send->cv.notify_all();
        job->http->Abortar();
        std::lock_guard lk(send->m);
        // Reports no HTTP status and the same internal code that the branch above treats as a
        // time-out, so both ways of running out of time look alike to the caller.
        FSSLHttpClass->SetResultCodes(0, 10060);
    }

    // Tested before the empty response, because a failed request has no response either and would
    // otherwise be reported as a time-out.
    if (!erro.isEmpty()) raise(QStringLiteral("Erro na thread de envio: ") + erro);
    // Both time-out paths arrive here with no error text and no response.
    if (resposta.isEmpty()) raise(QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    return QString::fromUtf8(resposta);
}
