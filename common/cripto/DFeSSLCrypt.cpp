/*
 * Holds the certificate handling that does not depend on a crypto library: choosing the source,
 * downloading and caching a PFX, and taking names and tax numbers out of certificate text.
 * CarregarCertificado unloads what was there and picks one source; the file and URL routes both
 * end in CarregarCertificadoDeDadosPFX, which a subclass supplies. The results land in
 * FpDadosCertificado, and FpCertificadoLido marks a finished load. The getters load on demand, so
 * reading a property can touch the disk or network and can raise.
 */
#include "common/cripto/DFeSSLCrypt.h"

#include "common/base/Falhas.h"
#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/base/Validadores.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void raise(const QString& msg)
{
    throw EFiscDFeException(msg);
}

} // namespace

QString SSLDgstNome(TSSLDgst v)
{
    // The enum value is the index, so the names must stay in the order of the enum and a new
    // digest needs its name at the matching place.
    static const char* const n[] = {"dgstMD2", "dgstMD4",  "dgstMD5",    "dgstRMD160",
                                    "dgstSHA", "dgstSHA1", "dgstSHA256", "dgstSHA512"};
    return QString::fromLatin1(n[int(v)]);
}

// ---------------------------------------------------------------------------------------------
// TDadosCertificado

void TDadosCertificado::Clear()
{
    *this = TDadosCertificado();
}

void TDadosCertificado::SetSubjectName(const QString& v)
{
    // An unchanged name returns early and so keeps a CNPJ that was set separately; a new name
    // recomputes both derived fields, even to empty.
    if (v == m_subjectName) return;
    m_subjectName = v;
    m_razaoSocial = RazaoSocialDoSubject(v);
    m_cnpj = CNPJDoSubject(v);
}

void TDadosCertificado::SetIssuerName(const QString& v)
{
    if (v == m_issuerName) return;
    m_issuerName = v;
    m_certificadora = CertificadoraDoIssuer(v);
}

// "CN=EMPRESA LTDA:11222333000181,OU=X" gives "EMPRESA LTDA". The colon is tried before the comma,
// so a name that contains a comma, as in "CN=SILVA, FILHOS:...", is not cut short.
QString TDadosCertificado::RazaoSocialDoSubject(const QString& s)
{
    const int p = s.indexOf(QLatin1String("CN="));
    if (p < 0) return {};
    const int ini = p + 3;
    int fim = s.indexOf(QLatin1Char(':'), ini);
    if (fim < 0) fim = s.indexOf(QLatin1Char(','), ini);
    if (fim < 0) fim = s.size();
    return s.mid(ini, fim - ini);
}

QString TDadosCertificado::CNPJDoSubject(const QString& s)
{
    const int p = s.indexOf(QLatin1String("CN="));
    if (p < 0) return {};
    const int dp = s.indexOf(QLatin1Char(':'), p + 3);
    if (dp < 0) return {};
    const QString v = FiscTexto::SomenteLetrasEDigitos(s.mid(dp + 1, 14), true);
    // Text that validates as neither number gives an empty result, which leaves the field free for
    // a value found elsewhere in the certificate.
    if (Validadores::ValidarCNPJ(v) || Validadores::ValidarCPF(v)) return v;
    return {};
}

// "CN=AC EXEMPLO RFB v5,OU=X" is cut at "RFB" and trimmed to "AC EXEMPLO". Without that marker the
// name ends at the comma, or at the end of the text.
QString TDadosCertificado::CertificadoraDoIssuer(const QString& s)
{
    const int p = s.indexOf(QLatin1String("CN="));
    if (p < 0) return {};
    const int ini = p + 3;
    int fim = s.indexOf(QLatin1String("RFB"), ini);
    if (fim < 0) fim = s.indexOf(QLatin1Char(','), ini);
    if (fim < 0) fim = s.size();
    return s.mid(ini, fim - ini).trimmed();
}

// ---------------------------------------------------------------------------------------------
// TListaCertificados

TDadosCertificado* TListaCertificados::New()
{
    // The list owns the item. The returned pointer stays good while the list grows, since only the
    // unique_ptr moves, but not after the item is removed.
    m_items.push_back(std::make_unique<TDadosCertificado>());
    return m_items.back().get();
}

int TListaCertificados::Add(std::unique_ptr<TDadosCertificado> item)
{
    m_items.push_back(std::move(item));
    return int(m_items.size()) - 1;
}

// ---------------------------------------------------------------------------------------------
// TDFeSSLCryptClass

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSLCryptFachada* ADFeSSL)
    : FpDadosCertificado(std::make_unique<TDadosCertificado>()),
      FpListaCertificados(std::make_unique<TListaCertificados>()), FpDFeSSL(ADFeSSL)
{}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

void TDFeSSLCryptClass::NaoSuportado(const QString& operacao) const
{
    raise(QStringLiteral("\"%1\" não suportado em: %2").arg(operacao, ClassName()));
}

void* TDFeSSLCryptClass::GetCertContextWinApi()
{
    return nullptr;
}

QByteArray TDFeSSLCryptClass::GetCertPFXData()
{
    return FpDFeSSL->DadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX()
{
    const QString arq = FpDFeSSL->ArquivoPFX();
    QFile f(arq);
    if (!QFileInfo::exists(arq) || !f.open(QIODevice::ReadOnly))
        raise(QStringLiteral("Arquivo: %1 não encontrado").arg(arq));
    const QByteArray dados = f.readAll();
    f.close();
    // The bytes become the facade's current source, and the subclass reads them back from there
    // rather than from an argument.
    FpDFeSSL->SetDadosPFX(dados);
    CarregarCertificadoDeDadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX()
{
    // Both settings are copied first, because storing the PFX bytes displaces them and the restore
    // below needs the original values.
    const QString arquivo = FpDFeSSL->ArquivoPFX();
    const QString url = FpDFeSSL->URLPFX();
    try {
        BaixarCertificadoDeURLPFX(arquivo, url);
    } catch (...) {
        // Loading went through DadosPFX, which pushed the address and the cache out of the
        // settings. A failed load must not leave those bytes (another company's certificate,
        // or unreadable data) as the source of the next load, nor their key loaded: the
        // address and the cache come back, and the next load starts over.
        try {
            // The bytes are emptied before the address and the cache path are put back; in the
            // reverse order, storing them could push those two out again.
            FpDFeSSL->SetDadosPFX(QByteArray());
            FpDFeSSL->SetURLPFX(url);
            FpDFeSSL->SetArquivoPFX(arquivo);
            DescarregarCertificado();
        } catch (...) {
            // The download's failure is the one reported.
            IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("restauração do certificado após falha no download"));
        }
        // Rethrows the download's own exception; one raised while restoring has already been
        // handled by the inner block.
        throw;
    }
}

void TDFeSSLCryptClass::BaixarCertificadoDeURLPFX(const QString& arquivo, const QString& url)
{
    QString cnpjAnterior;
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
        CarregarCertificadoDeArquivoPFX();
        LerInfoCertificadoCarregado();
        // Kept so that a download for another company can be refused further down.
        cnpjAnterior = FpDadosCertificado->CNPJ();
        const QDate hoje = QDate::currentDate();
        const QDateTime venc = FpDadosCertificado->DataVenc();
        // An unreadable expiry date counts as 0 days left, which leads to a download unless the
        // file was written today.
        const qint64 dias = venc.isValid() ? hoje.daysTo(venc.date()) : 0;
        const QDate modificado = QFileInfo(arquivo).lastModified().date();
        // With 16 days left the cached certificate stays in use. With 15 it is renewed, unless the
        // file was already written today, which avoids fetching it again on every load of that
        // day. Returning here leaves the cached certificate loaded.
        if (dias > 15 || modificado >= hoje) return;
    }

    // The certificate and its key travel over the network: only an authenticated channel will do.
    const QUrl u(url);
    if (u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        raise(QStringLiteral("Endereço do Certificado deve usar HTTPS: %1").arg(url));

    QByteArray corpo;
    int status = 0;
    {
        const bool usarCert = FpDFeSSL->UseCertificateHTTP();
        // The download is made without the client certificate. The previous setting is put back on
        // both the normal and the failing path, as it belongs to the caller's configuration.
        FpDFeSSL->SetUseCertificateHTTP(false);
        try {
            corpo = FpDFeSSL->HTTPGet(url);
            status = FpDFeSSL->HTTPResultCode();
        } catch (...) {
            FpDFeSSL->SetUseCertificateHTTP(usarCert);
            throw;
        }
        FpDFeSSL->SetUseCertificateHTTP(usarCert);
    }
    // Only 200, 201 and 202 pass; a 204 or a redirect status such as 302 is reported as an error.
    if (status < 200 || status > 202)
        raise(QStringLiteral("Http erro %1, baixando Certificado de %2").arg(status).arg(url));
    if (corpo.isEmpty()) raise(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));

    try {
        FpDFeSSL->SetDadosPFX(corpo);
        // Unloads the cached certificate first, so none of its data or key can mix with the
        // downloaded one.
        DescarregarCertificado();
        CarregarCertificadoDeDadosPFX();
    } catch (const std::exception&) {
        raise(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));
    }

    // Checked before anything is written, so a refused certificate leaves the cache file as it
    // was. With no earlier CNPJ there is nothing to compare and the new one is accepted.
    if (!cnpjAnterior.isEmpty() && FpDadosCertificado->CNPJ() != cnpjAnterior)
        raise(QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url));

    if (!arquivo.isEmpty()) {
        // The cache holds a private key: written owner-only, through a temporary file renamed in place.
        const QFileInfo fi(arquivo);
        QDir().mkpath(fi.absolutePath());
        const QByteArray destino = QFile::encodeName(fi.absoluteFilePath());
        // The temporary file sits beside the target because rename works only within one file
        // system. The process number keeps two programs from using the same name.
        const QByteArray temp = destino + ".tmp" + QByteArray::number(qint64(::getpid()));
        ::unlink(temp.constData());
        // O_EXCL refuses a file that appeared after the unlink, so the key is written only to a
        // file created here.
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) raise(QStringLiteral("Erro ao gravar o Certificado em: %1").arg(arquivo));
        ::fchmod(fd, 0600);
        qint64 escrito = 0;
        bool ok = true;
        // write may take fewer bytes than asked. For 5000 bytes, if the first call takes 4096, the
        // next sends the remaining 904 from that offset.
        while (escrito < corpo.size()) {
            const ssize_t n = ::write(fd, corpo.constData() + escrito, size_t(corpo.size() - escrito));
            if (n <= 0) {
                ok = false;
                break;
            }
            escrito += n;
        }
        // Synced before the rename, so that after a crash the final name does not point to
        // contents that never reached the disk. fsync stands first in the expression, so it runs
        // even after a failed write.
        ok = (::fsync(fd) == 0) && ok;
        ::close(fd);
        // rename swaps the file in one step: a reader sees the old certificate or the new one,
        // never half of one. On failure the temporary file is removed and the old cache stays.
        if (!ok || ::rename(temp.constData(), destino.constData()) != 0) {
            ::unlink(temp.constData());
            raise(QStringLiteral("Erro ao gravar o Certificado em: %1").arg(arquivo));
        }
    }
}

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX()
{
    raise(QStringLiteral("\"CarregarCertificadoDeDadosPFX\" não implementado em: %1").arg(ClassName()));
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie()
{
    NaoSuportado(QStringLiteral("CarregarCertificadoDeNumeroSerie"));
}

// Empty by default, for subclasses that already fill the certificate data while loading, as
// TDFeOpenSSL does in LerPFXInfo.
void TDFeSSLCryptClass::LerInfoCertificadoCarregado() {}

void TDFeSSLCryptClass::Clear()
{
    FpDadosCertificado->Clear();
    FpListaCertificados->Clear();
}

QString TDFeSSLCryptClass::Versao()
{
    return {};
}

QByteArray TDFeSSLCryptClass::CalcHash(QIODevice&, TSSLDgst, bool)
{
    NaoSuportado(QStringLiteral("CalcHash"));
}

QByteArray TDFeSSLCryptClass::CalcHashBytes(const QByteArray& Dados, TSSLDgst Digest, bool Assina)
{
    // QBuffer needs a non-const array, hence the local copy. The call then goes through the
    // virtual CalcHash, so a subclass that overrides only that one gets this overload too.
    QByteArray dados = Dados;
    QBuffer b(&dados);
    b.open(QIODevice::ReadOnly);
    return CalcHash(b, Digest, Assina);
}

bool TDFeSSLCryptClass::ValidarHash(QIODevice&, TSSLDgst, const QByteArray&, bool)
{
    NaoSuportado(QStringLiteral("ValidarHash"));
}

void TDFeSSLCryptClass::DescarregarCertificado()
{
    // Clear alone leaves FpCertificadoLido set; resetting it here is what makes the next on-demand
    // call load again.
    Clear();
    FpCertificadoLido = false;
}

bool TDFeSSLCryptClass::ValidarHashCertificado(QIODevice& AStream, TSSLDgst Digest, const QByteArray& Hash,
                                               const QString& DadosX509Base64, bool& CertificadoOk,
                                               TDadosCertificado* Signatario)
{
    // This default borrows the place of the loaded certificate, so whatever was loaded before is
    // gone afterwards and must be loaded again from the settings. Each way out unloads the signer,
    // so it is never taken for the configured certificate.
    DescarregarCertificado();
    CertificadoOk = !DadosX509Base64.isEmpty() && CarregarCertificadoPublico(DadosX509Base64);
    bool ok = false;
    try {
        if (CertificadoOk) {
            // Copied now because the unload at the end clears FpDadosCertificado.
            if (Signatario) *Signatario = *FpDadosCertificado;
            ok = ValidarHash(AStream, Digest, Hash, true);
        }
    } catch (...) {
        DescarregarCertificado();
        throw;
    }
    DescarregarCertificado();
    return ok;
}

QString TDFeSSLCryptClass::SelecionarCertificado()
{
    NaoSuportado(QStringLiteral("SelecionarCertificado"));
}

void TDFeSSLCryptClass::LerCertificadosStore()
{
    NaoSuportado(QStringLiteral("LerCertificadosStore"));
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QString&)
{
    NaoSuportado(QStringLiteral("CarregarCertificadoPublico"));
}

void TDFeSSLCryptClass::CarregarCertificado()
{
    DescarregarCertificado();
    Clear();
    // The first source that is filled in wins: URL, then bytes in memory, then file, then serial
    // number. The later ones are not tried if the chosen one fails.
    if (!FpDFeSSL->URLPFX().isEmpty())
        CarregarCertificadoDeURLPFX();
    else if (!FpDFeSSL->DadosPFX().isEmpty())
        CarregarCertificadoDeDadosPFX();
    else if (!FpDFeSSL->ArquivoPFX().isEmpty())
        CarregarCertificadoDeArquivoPFX();
    else if (!FpDFeSSL->NumeroSerie().isEmpty())
        CarregarCertificadoDeNumeroSerie();
    else
        raise(QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    LerInfoCertificadoCarregado();
    // Set last, so a load that raised is tried again on the next request.
    FpCertificadoLido = true;
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario()
{
    if (!FpCertificadoLido) CarregarCertificado();
}

void TDFeSSLCryptClass::CarregarCertificadoSeVazio()
{
    // The serial number is tested first because CarregarCertificadoPublico fills the data without
    // setting FpCertificadoLido; loading then would replace that certificate with the configured
    // one. The flag in turn stops repeated loads when a certificate yields no serial number.
    if (FpDadosCertificado->NumeroSerie().isEmpty()) CarregarCertificadoSeNecessario();
}

QDateTime TDFeSSLCryptClass::GetCertDataVenc()
{
    CarregarCertificadoSeVazio();
    return FpDadosCertificado->DataVenc();
}
QString TDFeSSLCryptClass::GetCertNumeroSerie()
{
    CarregarCertificadoSeVazio();
    return FpDadosCertificado->NumeroSerie();
}
QString TDFeSSLCryptClass::GetCertSubjectName()
{
    CarregarCertificadoSeVazio();
    return FpDadosCertificado->SubjectName();
}
TSSLTipoCertificado TDFeSSLCryptClass::GetCertTipo()
{
    CarregarCertificadoSeVazio();
    return FpDadosCertificado->Tipo();
}
QString TDFeSSLCryptClass::GetCertIssuerName()
{
    CarregarCertificadoSeVazio();
    return FpDadosCertificado->IssuerName();
}
QString TDFeSSLCryptClass::GetCertCertificadora()
{
    CarregarCertificadoSeVazio();
    return FpDadosCertificado->Certificadora();
}
QString TDFeSSLCryptClass::GetCertCNPJ()
{
    // After a load the value can still be empty, when the certificate holds no number that could
    // be recognised.
    CarregarCertificadoSeVazio();
    return FpDadosCertificado->CNPJ();
}
QString TDFeSSLCryptClass::GetCertRazaoSocial()
{
    // The name comes from the subject, so it is empty when the subject has no "CN=" part.
    CarregarCertificadoSeVazio();
    return FpDadosCertificado->RazaoSocial();
}
