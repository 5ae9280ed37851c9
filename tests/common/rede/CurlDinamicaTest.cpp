#include "common/rede/CurlDinamica.h"
#include "common/rede/CurlHandle.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <string>

using namespace fisc;

namespace {

size_t descartar(char*, size_t size, size_t n, void*)
{
    return size * n;
}

struct SemLibcurlCaso
{
    const char* arquivo;
    const char* motivo; // part of the reason after "libcurl não encontrada"
};

class SemLibcurl : public ::testing::TestWithParam<SemLibcurlCaso>
{};

// A file that is not there, and a library that is not libcurl: the reason names it, and the
// functions make nothing and send nothing.
TEST_P(SemLibcurl, FuncoesQueNaoFazemNadaEOMotivo)
{
    QString erro;
    const curl::Funcoes f = curl::carregar(GetParam().arquivo, &erro);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("libcurl não encontrada (")));
    EXPECT_TRUE(erro.contains(QString::fromUtf8(GetParam().motivo))) << erro.toStdString();

    EXPECT_EQ(f.global_init(CURL_GLOBAL_DEFAULT), CURLE_FAILED_INIT);
    EXPECT_EQ(f.easy_init(), nullptr);
    EXPECT_EQ(f.easy_setopt(nullptr, CURLOPT_URL, "https://127.0.0.1/"), CURLE_FAILED_INIT);
    long codigo = 0;
    EXPECT_EQ(f.easy_getinfo(nullptr, CURLINFO_RESPONSE_CODE, &codigo), CURLE_FAILED_INIT);
    EXPECT_EQ(f.easy_perform(nullptr), CURLE_FAILED_INIT);
    f.easy_reset(nullptr);
    f.easy_cleanup(nullptr);
    EXPECT_STREQ(f.easy_strerror(CURLE_OK), "libcurl não encontrada");
    EXPECT_EQ(f.slist_append(nullptr, "Accept:"), nullptr);
    f.slist_free_all(nullptr);
    EXPECT_EQ(f.share_init(), nullptr);
    EXPECT_NE(f.share_setopt(nullptr, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION), CURLSHE_OK);
    EXPECT_EQ(f.share_cleanup(nullptr), CURLSHE_OK);
    EXPECT_EQ(f.version_info(CURLVERSION_NOW), nullptr);
    EXPECT_EQ(f.ssl_ctx_use_certificate(nullptr, nullptr), 0);
    EXPECT_EQ(f.ssl_ctx_use_privatekey(nullptr, nullptr), 0);
    EXPECT_EQ(f.ssl_ctx_check_private_key(nullptr), 0);
    EXPECT_EQ(f.ssl_ctx_ctrl(nullptr, SSL_CTRL_CHAIN_CERT, 1, nullptr), 0);
    f.ssl_ctx_set1_cert_store(nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(CurlDinamica, SemLibcurl,
                         ::testing::Values(SemLibcurlCaso{"libcurl-que-nao-existe.so.4", "libcurl-que-nao-existe.so.4"},
                                           SemLibcurlCaso{"libz.so.1", "libz.so.1 não tem curl_global_init"}));

// A libcurl whose OpenSSL is not in the process is refused: the TLS context callback would get
// objects of another library.
TEST(CurlDinamica, SemOpenSSLDaLibcurlNaoAbre)
{
    QString erro;
    const curl::Funcoes f = curl::carregar(curl::kArquivoLibcurl, &erro, "libssl-que-nao-esta-carregada.so.3");
    EXPECT_TRUE(erro.startsWith(QStringLiteral("libcurl não encontrada ("))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("libssl-que-nao-esta-carregada.so.3"))) << erro.toStdString();
    EXPECT_EQ(f.easy_init(), nullptr);
}

// The Debian package's library opens with every function, in its OpenSSL flavour (the TLS context
// callback of CurlHandle hands it OpenSSL objects).
TEST(CurlDinamica, AbreALibcurlDoSistemaComOpenSSL)
{
    QString erro = QStringLiteral("nada");
    const curl::Funcoes f = curl::carregar(curl::kArquivoLibcurl, &erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    const curl_version_info_data* v = f.version_info(CURLVERSION_NOW);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->ssl_version, nullptr);
    EXPECT_NE(std::string(v->ssl_version).find("OpenSSL"), std::string::npos) << v->ssl_version;

    // The TLS functions are those of the OpenSSL this process already has (the test links it).
    EXPECT_EQ(f.ssl_ctx_use_certificate, &SSL_CTX_use_certificate);
    EXPECT_EQ(f.ssl_ctx_use_privatekey, &SSL_CTX_use_PrivateKey);
    EXPECT_EQ(f.ssl_ctx_check_private_key, &SSL_CTX_check_private_key);
    EXPECT_EQ(f.ssl_ctx_ctrl, &SSL_CTX_ctrl);
    EXPECT_EQ(f.ssl_ctx_set1_cert_store, &SSL_CTX_set1_cert_store);

    EXPECT_TRUE(curl::erroCarga().isEmpty()) << curl::erroCarga().toStdString();
    ASSERT_NE(curl::version_info(), nullptr);
    EXPECT_STREQ(curl::version_info()->version, v->version);
}

// Each option gets its argument in the type libcurl reads for it; a value of another kind is
// refused before it reaches libcurl.
TEST(CurlDinamica, ArgumentoNoTipoDaOpcao)
{
    CurlHandle h;
    ASSERT_TRUE(h);
    CURL* c = h.get();
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_TIMEOUT_MS, 1500), CURLE_OK); // an int given, a long read
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L), CURLE_OK);
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_URL, "https://127.0.0.1:1/"), CURLE_OK);
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr), CURLE_OK);
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_WRITEFUNCTION, descartar), CURLE_OK);
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(10)), CURLE_OK);
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, 10), CURLE_OK); // widened to curl_off_t

    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_URL, 1L), CURLE_BAD_FUNCTION_ARGUMENT);
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_WRITEFUNCTION, 0L), CURLE_BAD_FUNCTION_ARGUMENT);
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_TIMEOUT_MS, "1500"), CURLE_BAD_FUNCTION_ARGUMENT);
    EXPECT_EQ(curl::easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, nullptr), CURLE_BAD_FUNCTION_ARGUMENT);

    long codigo = -1;
    EXPECT_EQ(curl::easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo), CURLE_OK);
    EXPECT_EQ(codigo, 0);
    int curto = -1;
    EXPECT_EQ(curl::easy_getinfo(c, CURLINFO_RESPONSE_CODE, &curto), CURLE_BAD_FUNCTION_ARGUMENT);
    const char* url = nullptr;
    EXPECT_EQ(curl::easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
    EXPECT_EQ(curl::easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &codigo), CURLE_BAD_FUNCTION_ARGUMENT);

    CURLSH* s = curl::share_init();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(curl::share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION), CURLSHE_OK);
    EXPECT_EQ(curl::share_setopt(s, CURLSHOPT_USERDATA, nullptr), CURLSHE_OK);
    EXPECT_EQ(curl::share_setopt(s, CURLSHOPT_SHARE, nullptr), CURLSHE_BAD_OPTION);
    EXPECT_EQ(curl::share_setopt(s, CURLSHOPT_USERDATA, 1), CURLSHE_BAD_OPTION);
    EXPECT_EQ(curl::share_cleanup(s), CURLSHE_OK);
}

} // namespace
