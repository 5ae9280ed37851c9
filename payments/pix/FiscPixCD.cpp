/*
 * Builds static and dynamic PIX QR texts for a receiver and talks to a payment provider's API over
 * HTTP. TFiscPixCD holds the shared settings and is linked both ways with one TFiscPSP. A request
 * starts with PrepararHTTP, which authenticates and empties the request state, continues with
 * AcessarEndPoint, which adds the bearer and builds the URL, and ends in TransmitirHttp, which
 * sends, follows redirects and decompresses. TFiscPSPCertificate and TFiscPSPPadrao override steps
 * of this path to add the client certificate, extra headers and the token request. Token request
 * and API calls share fHttp, so the order of clearing and filling matters.
 */
#include "payments/pix/FiscPixCD.h"

#include "common/cripto/FiscSegredo.h"
#include "common/base/Validadores.h"
#include "common/cripto/FiscOpenSSL.h"
#include "common/base/FiscTexto.h"
#include "common/base/FiscTimeZone.h"
#include "payments/pix/FiscBRCode.h"
#include "payments/pix/FiscPIXUtil.h"
#include "payments/pix/FiscPixEndPoints.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <zip.h>
#include <zlib.h>

namespace {

// Raised from both sides of the link: by a component without a PSP and by a PSP without a
// component.
const QString kSemComponente = QStringLiteral("Componente FiscPSP não atribuido");

// The key of this process under which the client's secrets are kept in memory.
const QByteArray& chaveDoProcesso()
{
    // Created on first use and then constant until the process ends; a second key would make the
    // values already encrypted with the first one unreadable.
    static const QByteArray chave = FiscSegredo::Aleatorio(32);
    return chave;
}

// Empty input stays empty instead of being encrypted, so an unset secret can be told from a set
// one without decrypting it.
QByteArray cifrar(const QByteArray& claro)
{
    return claro.isEmpty() ? QByteArray() : FiscSegredo::CifrarComChave(claro, chaveDoProcesso());
}

QByteArray decifrar(const QByteArray& cifrado)
{
    QByteArray claro;
    if (!cifrado.isEmpty()) FiscSegredo::DecifrarComChave(cifrado, chaveDoProcesso(), claro);
    return claro;
}

// Needs at least one character before the colon. Blanks around the name and its case are ignored,
// so "content-encoding : gzip" matches "Content-Encoding".
bool nomeCabecalho(const QString& linha, const QString& nome)
{
    const int p = linha.indexOf(QLatin1Char(':'));
    return p > 0 && linha.left(p).trimmed().compare(nome, Qt::CaseInsensitive) == 0;
}

// The first matching line wins. The value is cut after the first colon only, so colons inside it,
// as in a Location address, survive.
QString valorCabecalho(const QStringList& linhas, const QString& nome)
{
    for (const QString& l : linhas)
        if (nomeCabecalho(l, nome)) return l.mid(l.indexOf(QLatin1Char(':')) + 1).trimmed();
    return {};
}

// Credentials never reach the log: the authorization value keeps its scheme only.
QString mascarar(const QString& linha)
{
    if (!nomeCabecalho(linha, QStringLiteral("Authorization")) &&
        !nomeCabecalho(linha, QStringLiteral("Proxy-Authorization")))
        return linha;
    const int p = linha.indexOf(QLatin1Char(':'));
    const QString valor = linha.mid(p + 1).trimmed();
    const QString esquema = valor.section(QLatin1Char(' '), 0, 0);
    // With "Bearer abc" the scheme is "Bearer" and the result ends in "Bearer ***". A value
    // without a blank makes section() return the whole value, which would be the credential
    // itself, so that case prints "***" alone.
    return linha.left(p + 1) + QLatin1Char(' ') +
           (esquema.isEmpty() || esquema == valor ? QString() : esquema + QLatin1Char(' ')) + QStringLiteral("***");
}

// Fills in the default port, so an address that spells out 443 and one that leaves it out count as
// the same https origin. TransmitirHttp compares redirect targets with this text.
QString origemDe(const QUrl& u)
{
    return u.scheme().toLower() + QStringLiteral("://") + u.host().toLower() + QLatin1Char(':') +
           QString::number(u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

// The cast to quint8 matters: char may be signed, and a byte such as 0x8B would then be negative
// and never equal its unsigned signature value.
bool comecaCom(const QByteArray& b, std::initializer_list<unsigned char> sig)
{
    if (b.size() < qsizetype(sig.size())) return false;
    int i = 0;
    for (unsigned char c : sig)
        if (quint8(b.at(i++)) != c) return false;
    return true;
}

// Unpacks in 16384-byte rounds: 40000 bytes of output are appended as 16384, 16384 and 7232. `ok`
// becomes true only when zlib reports the end of the stream, so truncated or damaged data returns
// with false even though `saida` may already hold part of the text.
QByteArray inflar(const QByteArray& dados, bool& ok)
{
    ok = false;
    z_stream zs{};
    // 15 is the largest window and the added 32 makes zlib detect a gzip or a zlib header by
    // itself, so one routine serves both formats.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return {};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    zs.avail_in = uInt(dados.size());
    QByteArray saida;
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        saida.append(buf, qsizetype(sizeof buf - zs.avail_out));
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
    }
    inflateEnd(&zs);
    ok = rc == Z_STREAM_END;
    return saida;
}

// Reads entry 0 only; further entries are ignored. An empty archive leaves `ok` false.
QByteArray primeiroDoZip(const QByteArray& dados, bool& ok)
{
    ok = false;
    zip_error_t erro;
    zip_error_init(&erro);
    // The 0 tells libzip not to free the buffer, which still belongs to `dados`; `dados` therefore
    // has to outlive the archive handle.
    zip_source_t* src = zip_source_buffer_create(dados.constData(), zip_uint64_t(dados.size()), 0, &erro);
    if (!src) return {};
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &erro);
    if (!z) {
        // Only a successful open hands the source over to the archive, so it is released by hand
        // here and by zip_close on the normal path.
        zip_source_free(src);
        return {};
    }
    QByteArray saida;
    zip_stat_t st;
    if (zip_get_num_entries(z, 0) > 0 && zip_stat_index(z, 0, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen_index(z, 0, 0)) {
            saida.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(f, saida.data(), st.size);
            zip_fclose(f);
            // A short read or a read error (-1) differs from the size in the directory and is
            // reported as a failure.
            ok = n == zip_int64_t(st.size);
        }
    }
    zip_close(z);
    return saida;
}

// An invalid date gives an empty text, so a token without a known expiry is logged with nothing
// after the label.
QString textoDataHora(const QDateTime& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

} // namespace

// ---- receiver ----------------------------------------------------------------------------

void TFiscPixRecebedor::SetNome(const QString& v)
{
    if (v == fNome) return;
    // Trimmed before the cut, so leading blanks do not use up any of the 25 characters.
    fNome = FiscTexto::RetirarAcentos(v.trimmed().left(25));
}

// Keeps 15 characters: "São José dos Campos" is cut to "São José dos Ca" and then loses its
// accents.
void TFiscPixRecebedor::SetCidade(const QString& v)
{
    if (v == fCidade) return;
    fCidade = FiscTexto::RetirarAcentos(v.trimmed().left(15));
}

// An empty text and "EX" are accepted without a lookup; any other value must have a state code.
// The check comes before the assignment, so a refused value leaves the old one in place.
void TFiscPixRecebedor::SetUF(const QString& v)
{
    if (v == fUF) return;
    const QString uf = v.trimmed();
    if (!uf.isEmpty() && uf != QLatin1String("EX") && FiscUF::codigoDaSigla(uf) == 0)
        throw EFiscPixException(QStringLiteral("UF inválida: %1").arg(uf));
    fUF = uf;
}

// Keeps digits only, so "01001-000" is stored as "01001000". The length is not checked here.
void TFiscPixRecebedor::SetCEP(const QString& v)
{
    fCEP = FiscTexto::SomenteDigitos(v);
}

// 0 means that no category is set. Otherwise the range is 100 to 9999, where 100 stands for the
// four-digit code 0100: 99 and 10000 are refused, and the previous value stays.
void TFiscPixRecebedor::SetCodCategoriaComerciante(int v)
{
    if (v == fMCC) return;
    if (v != 0 && (v < 100 || v > 9999)) throw EFiscPixException(QStringLiteral("MCC fora da Faixa, 0100-9999"));
    fMCC = v;
}

void TFiscPixRecebedor::Clear()
{
    fNome.clear();
    fCidade.clear();
    fUF.clear();
    fCEP.clear();
    fMCC = 0;
}

// ---- component ---------------------------------------------------------------------------

TFiscPixCD::TFiscPixCD() = default;

// Writes the PSP's pointer directly instead of calling SetFiscPixCD, which would call back into
// this half-destroyed component. The PSP itself is not deleted: this class does not own it.
TFiscPixCD::~TFiscPixCD()
{
    if (fPSP) fPSP->fFiscPixCD = nullptr;
}

// SetPSP and TFiscPSP::SetFiscPixCD call each other to keep both pointers in step. The recursion
// ends at the equality test at the top of each, which works only because each stores its new
// pointer before it calls the other side.
void TFiscPixCD::SetPSP(TFiscPSP* psp)
{
    if (psp == fPSP) return;
    RegistrarLog(psp ? QStringLiteral("Atribuindo PSP: %1, Nome: %2").arg(psp->NomeClasse(), psp->Nome)
                     : QStringLiteral("Atribuindo PSP: Nil"),
                 1);
    TFiscPSP* antigo = fPSP;
    // Has to be set before the old PSP is detached: SetFiscPixCD(nullptr) looks at PSP() and would
    // otherwise find itself still assigned and call SetPSP(nullptr).
    fPSP = psp;
    // The class name is kept for pspDestruido, which runs when the derived part of the PSP no
    // longer exists.
    fNomePSP = psp ? psp->NomeClasse() : QString();
    if (antigo) antigo->SetFiscPixCD(nullptr);
    if (psp) psp->SetFiscPixCD(this);
    if (OnQuandoAlterarPSP) OnQuandoAlterarPSP(this);
}

// Called from the destructor of TFiscPSP. It only drops the pointer; calling SetPSP(nullptr)
// instead would call methods on an object that is being destroyed. A PSP that is no longer the
// current one is ignored.
void TFiscPixCD::pspDestruido(TFiscPSP* psp)
{
    if (psp != fPSP) return;
    RegistrarLog(QStringLiteral("Removendo PSP: %1, Nome: %2").arg(fNomePSP, psp->Nome), 1);
    fPSP = nullptr;
}

// The event sees the line first, whatever its level, and can set `tratado` to keep it out of the
// file. The file gets it only if NivelLog is at least aNivelLog: with NivelLog 2, a level 3 line
// is not written. A file that cannot be opened is skipped silently, so logging never stops a
// payment operation.
void TFiscPixCD::RegistrarLog(const QString& ALinha, int aNivelLog)
{
    bool tratado = false;
    if (QuandoGravarLog) QuandoGravarLog(ALinha, tratado);
    if (tratado || NivelLog < aNivelLog || ArqLOG.isEmpty()) return;
    QFile f(ArqLOG);
    if (!f.open(QIODevice::Append | QIODevice::WriteOnly)) return;
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) + QStringLiteral(" - ") +
             ALinha + QLatin1Char('\n'))
                .toUtf8());
}

QString TFiscPixCD::GerarQRCodeEstatico(const Currency& Valor, const QString& infoAdicional, const QString& TxId)
{
    // The next line dereferences fPSP, so this relies on Disparar not returning.
    if (!fPSP) Disparar(EFiscPixException(kSemComponente));
    return GerarQRCodeEstatico(fPSP->ChavePIX(), Valor, infoAdicional, TxId);
}

QString TFiscPixCD::GerarQRCodeEstatico(const QString& ChavePix, const Currency& Valor, const QString& infoAdicional,
                                        const QString& TxId)
{
    RegistrarLog(
        QStringLiteral("GerarQRCodeEstatico( %1, %2, %3, %4 )").arg(Valor.toString(2), ChavePix, infoAdicional, TxId),
        1);
    // The problems are collected and raised together, one per line, so the caller sees everything
    // that has to be corrected in a single exception.
    QString erros;
    if (Recebedor.Nome().isEmpty()) erros += QStringLiteral("Nome do Recebedor não informado\r\n");
    if (Recebedor.Cidade().isEmpty()) erros += QStringLiteral("Cidade do Recebedor não informada\r\n");
    if (ChavePix.trimmed().isEmpty()) erros += QStringLiteral("Chave Pix não informada\r\n");
    if (FiscPIXUtil::DetectarTipoChave(ChavePix) == tchNenhuma) erros += QStringLiteral("Chave Pix inválida\r\n");
    if (!erros.isEmpty()) Disparar(EFiscPixException(erros));
    TFiscPIXQRCodeEstatico qr;
    qr.SetMerchantName(Recebedor.Nome());
    qr.SetMerchantCity(Recebedor.Cidade());
    qr.SetPostalCode(Recebedor.CEP());
    qr.SetPixKey(ChavePix);
    qr.SetTransactionAmount(Valor);
    qr.SetAdditionalInfo(infoAdicional);
    qr.SetTxId(TxId);
    const QString r = qr.AsString();
    RegistrarLog(QStringLiteral("   ") + r, 1);
    return r;
}

// Unlike the static form, it needs no PIX key: the text carries the location instead. TxID and
// Valor are optional, and an empty id or a zero amount is left out of the QR text.
QString TFiscPixCD::GerarQRCodeDinamico(const QString& Location, const QString& TxID, const Currency& Valor)
{
    QString linha = QStringLiteral("GerarQRCodeDinamico( ") + Location;
    if (!TxID.isEmpty()) linha += QStringLiteral(", ") + TxID;
    if (Valor > Currency()) linha += QStringLiteral(", ") + Valor.toString(2);
    RegistrarLog(linha + QStringLiteral(" )"), 1);
    QString erros;
    if (Recebedor.Nome().isEmpty()) erros += QStringLiteral("Nome do Recebedor não informado\r\n");
    if (Recebedor.Cidade().isEmpty()) erros += QStringLiteral("Cidade do Recebedor não informada\r\n");
    if (!erros.isEmpty()) Disparar(EFiscPixException(erros));
    TFiscPIXQRCodeDinamico qr;
    qr.SetMerchantName(Recebedor.Nome());
    qr.SetMerchantCity(Recebedor.Cidade());
    qr.SetPostalCode(Recebedor.CEP());
    qr.SetURL(Location);
    if (!TxID.isEmpty()) qr.SetTxId(TxID);
    if (!Valor.isZero()) qr.SetTransactionAmount(Valor);
    const QString r = qr.AsString();
    RegistrarLog(QStringLiteral("   ") + r, 1);
    return r;
}

// ---- query parameters and URL encoding ---------------------------------------------------

QString FiscPixCodificarURL(const QString& texto)
{
    // Works byte by byte on the UTF-8 text: "ã" becomes "%C3%A3" and a blank "%20", not "+". Since
    // "%" is itself encoded, text that is already encoded would be encoded twice, so callers pass
    // raw text.
    static const QByteArray especiais = " \"`#%&+/:;<=>?@[\\]^{|}";
    QString r;
    for (char ch : texto.toUtf8()) {
        const quint8 b = quint8(ch);
        if (b <= 0x1F || b >= 0x7F || especiais.contains(ch))
            r += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        else
            r += QLatin1Char(ch);
    }
    return r;
}

// Items without a name are dropped, while an empty value still gives "name=". No leading "?" is
// added; CalcularURLEndPoint does that, and only for a non-empty result.
QString TFiscQueryParams::AsURL() const
{
    QStringList partes;
    for (const auto& [nome, valor] : fItens)
        if (!nome.isEmpty()) partes << FiscPixCodificarURL(nome) + QLatin1Char('=') + FiscPixCodificarURL(valor);
    return partes.join(QLatin1Char('&'));
}

void TFiscQueryParams::SetAsURL(const QString& texto)
{
    fItens.clear();
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('?'))) t.remove(0, 1);
    t = QUrl::fromPercentEncoding(t.toUtf8());
    if (t.isEmpty()) return;
    for (const QString& item : t.split(QLatin1Char('&'))) {
        const int p = item.indexOf(QLatin1Char('='));
        // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c". An item
        // without "=" becomes a name with an empty value.
        fItens.append(p < 0 ? qMakePair(item, QString()) : qMakePair(item.left(p), item.mid(p + 1)));
    }
}

void TFiscPixHttp::Clear()
{
    Headers.clear();
    Document.clear();
    MimeType.clear();
    UserName.clear();
    Password.clear();
    ResultCode = 0;
    ResultString.clear();
    ResponseHeaders.clear();
    Resposta.clear();
    LastError = 0;
}

// ---- PSP client --------------------------------------------------------------------------

TFiscPSP::TFiscPSP()
{
    // The end points receive `this` and are owned by this object, so the pointer they hold lasts
    // as long as they do.
    fEpPix = std::make_unique<TFiscPixEndPointPix>(this);
    fEpCob = std::make_unique<TFiscPixEndPointCob>(this);
    fEpCobV = std::make_unique<TFiscPixEndPointCobV>(this);
    fEpCobR = std::make_unique<TFiscPixEndPointCobR>(this);
    fEpRec = std::make_unique<TFiscPixEndPointRec>(this);
    fEpSolicRec = std::make_unique<TFiscPixEndPointSolicRec>(this);
    fEpLocRec = std::make_unique<TFiscPixEndPointLocRec>(this);
    fEpWebhook = std::make_unique<TFiscPixEndPointWebhook>(this);
    fEpWebhookRec = std::make_unique<TFiscPixEndPointWebhookRec>(this);
    fEpWebhookCobR = std::make_unique<TFiscPixEndPointWebhookCobR>(this);
}

// Tells the component to forget this PSP; otherwise its pointer would dangle and its own
// destructor would write through it.
TFiscPSP::~TFiscPSP()
{
    if (fFiscPixCD) fFiscPixCD->pspDestruido(this);
}

// The mirror of TFiscPixCD::SetPSP. The new pointer is stored first, and the old component is told
// to let go only if it still points here, which keeps the two methods from calling each other
// without end.
void TFiscPSP::SetFiscPixCD(TFiscPixCD* cd)
{
    if (cd == fFiscPixCD) return;
    TFiscPixCD* antigo = fFiscPixCD;
    fFiscPixCD = cd;
    if (antigo && antigo->PSP() == this) antigo->SetPSP(nullptr);
    if (cd) cd->SetPSP(this);
}

// The key type is detected first and an unknown kind raises an error, so key and type change
// together or not at all.
void TFiscPSP::SetChavePIX(const QString& chave)
{
    if (chave == fChavePIX) return;
    const TFiscPIXTipoChave tipo = FiscPIXUtil::DetectarTipoChave(chave);
    if (tipo == tchNenhuma) Disparar(EFiscPixException(QStringLiteral("Chave Inválida: %1").arg(chave)));
    fChavePIX = chave.trimmed();
    fTipoChave = tipo;
}

QString TFiscPSP::ClientID() const
{
    return QString::fromUtf8(decifrar(fClientID));
}
QString TFiscPSP::ClientSecret() const
{
    return QString::fromUtf8(decifrar(fClientSecret));
}

// New credentials end the current authentication, so the next request obtains a token for them.
// Setting the same value again keeps the token; the comparison decrypts the stored one.
void TFiscPSP::SetClientID(const QString& v)
{
    if (v == ClientID()) return;
    fClientID = cifrar(v.toUtf8());
    fAutenticado = false;
}

void TFiscPSP::SetClientSecret(const QString& v)
{
    if (v == ClientSecret()) return;
    fClientSecret = cifrar(v.toUtf8());
    fAutenticado = false;
}

// The enum value is used as the index, so the texts must stay in the order of TFiscPSPScope and a
// new scope needs its text at the same position. There is no range check.
QString TFiscPSP::ScopeToString(TFiscPSPScope s) const
{
    static const char* const textos[] = {"cob.write",
                                         "cob.read",
                                         "cobv.write",
                                         "cobv.read",
                                         "lotecobv.write",
                                         "lotecobv.read",
                                         "pix.write",
                                         "pix.read",
                                         "webhook.write",
                                         "webhook.read",
                                         "payloadlocation.write",
                                         "payloadlocation.read",
                                         "rec.write",
                                         "rec.read",
                                         "solicrec.write",
                                         "solicrec.read",
                                         "cobr.write",
                                         "cobr.read",
                                         "webhookrec.write",
                                         "webhookrec.read",
                                         "webhookcobr.write",
                                         "webhookcobr.read",
                                         "payloadlocationrec.write",
                                         "payloadlocationrec.read",
                                         "bolepix.read",
                                         "bolepix.write"};
    return QString::fromLatin1(textos[int(s)]);
}

// A single blank joins the scopes, the separator OAuth 2.0 expects in its "scope" parameter.
QString TFiscPSP::ScopesToString() const
{
    QStringList r;
    for (TFiscPSPScope s : Scopes) r << ScopeToString(s);
    return r.join(QLatin1Char(' '));
}

int TFiscPSP::nivelLog() const
{
    return fFiscPixCD ? fFiscPixCD->NivelLog : 1;
}

// Filters by level before the component is called, so a line above NivelLog does not reach the
// QuandoGravarLog event either.
void TFiscPSP::log(int nivel, const QString& linha)
{
    if (fFiscPixCD && fFiscPixCD->NivelLog >= nivel) fFiscPixCD->RegistrarLog(linha, nivel);
}

// Leaves the level test to RegistrarLog, so the event receives the line at any NivelLog and only
// the file is filtered.
void TFiscPSP::logSempre(int nivel, const QString& linha)
{
    if (fFiscPixCD) fFiscPixCD->RegistrarLog(linha, nivel);
}

void TFiscPSP::verificarComponente()
{
    if (!fFiscPixCD) throw EFiscPixException(kSemComponente);
}

// Empties the request, the answer and the end points' data. The token, its expiry and the
// credentials are kept.
void TFiscPSP::Clear()
{
    fHttp.Clear();
    fQueryParams.Clear();
    fEpPix->Clear();
    fEpCob->Clear();
    fEpCobV->Clear();
    fEpCobR->Clear();
    fEpRec->Clear();
    fEpSolicRec->Clear();
    fEpLocRec->Clear();
    fEpWebhook->Clear();
    fEpWebhookRec->Clear();
    fEpWebhookCobR->Clear();
}

// ---- authentication ----------------------------------------------------------------------

void TFiscPSP::Autenticar()
{
    // The base class has no token request: it only marks the client as authenticated. A derived
    // class that needs a token overrides this, as TFiscPSPPadrao does.
    fAutenticado = true;
}

void TFiscPSP::VerificarValidadeToken()
{
    // An invalid date means that the expiry is unknown, and the token is then used until the
    // server answers 401, which TratarRetornoComErro turns into a new authentication.
    if (!fValidadeToken.isValid()) return;
    if (Relogio() > fValidadeToken) {
        log(3, QStringLiteral("RenovarToken"));
        RenovarToken();
    }
}

// An assigned OnPrecisaAutenticar takes the place of Autenticar and writes token and expiry
// straight into the fields. OnDepoisAutenticar then sees the result, for instance to store it.
void TFiscPSP::RenovarToken()
{
    if (OnPrecisaAutenticar)
        OnPrecisaAutenticar(fpToken, fValidadeToken);
    else
        Autenticar();
    if (OnDepoisAutenticar) OnDepoisAutenticar(fpToken, fValidadeToken);
}

void TFiscPSP::VerificarAutenticacao()
{
    // Gives the application a chance to hand in a token it has stored. Both a token and a valid
    // expiry are required; otherwise the normal authentication below runs.
    if (!fAutenticado && OnAntesAutenticar) {
        QString token;
        QDateTime validade;
        OnAntesAutenticar(token, validade);
        if (!token.isEmpty() && validade.isValid()) {
            fpToken = token;
            fValidadeToken = validade;
            fAutenticado = true;
            log(2, QStringLiteral("Efetuada autenticação manual - Validade: ") + textoDataHora(validade));
        }
    }
    if (!fAutenticado) {
        log(3, QStringLiteral("Autenticar"));
        if (OnPrecisaAutenticar)
            OnPrecisaAutenticar(fpToken, fValidadeToken);
        else
            Autenticar();
        if (OnDepoisAutenticar) OnDepoisAutenticar(fpToken, fValidadeToken);
    }
    // Also covers a token just taken from OnAntesAutenticar: if its expiry has already passed, it
    // is renewed before the request goes out.
    VerificarValidadeToken();
}

// Obtains a token for the caller's own use and leaves this client unauthenticated, so its next
// request authenticates again. An error raised by Autenticar passes through before anything is
// cleared.
bool TFiscPSP::GerarToken(QString& aToken, QDateTime& aValidadeToken)
{
    log(1, QStringLiteral("GerarToken"));
    Autenticar();
    // Copied out before the fields are wiped below.
    aToken = fpToken;
    aValidadeToken = fValidadeToken;
    const bool ok = !aToken.isEmpty();
    Clear();
    fpToken.clear();
    fValidadeToken = QDateTime();
    fAutenticado = false;
    logSempre(3, QStringLiteral("Validade: ") + textoDataHora(aValidadeToken));
    return ok;
}

// ---- base address and URL ----------------------------------------------------------------

QString TFiscPSP::ObterURLAmbiente(TFiscPixCDAmbiente amb)
{
    // A custom address wins over the class's default one. Every environment other than ambProducao
    // uses the sandbox address.
    if (amb == ambProducao && !URLProducao.trimmed().isEmpty()) {
        logSempre(2, QStringLiteral("ObterURLAmbiente: usando URLProducao customizada -> ") + URLProducao);
        return URLProducao;
    }
    if (amb != ambProducao && !URLSandbox.trimmed().isEmpty()) {
        logSempre(2, QStringLiteral("ObterURLAmbiente: usando URLSandbox customizada -> ") + URLSandbox);
        return URLSandbox;
    }
    return ObterURLAmbientePadrao(amb);
}

QString TFiscPSP::ObterURLAmbientePadrao(TFiscPixCDAmbiente)
{
    // The function has no return statement, so it relies on Disparar not returning. A class
    // without its own override works only with the custom addresses.
    Disparar(EFiscPixHttpException(QStringLiteral("Método %1 não implementado na Classe %2")
                                       .arg(QStringLiteral("ObterURLAmbientePadrao"), NomeClasse())));
}

// By default the end point is its own path. The method is passed so that an override can choose a
// path by it.
QString TFiscPSP::CalcularEndPointPath(const QString&, const QString& EndPoint)
{
    return EndPoint.trimmed();
}

// Joins base, path, path parameters and query. With a base ending in "/api/", the end point "/cob"
// and the parameter "a/b", the URL ends in "/api/cob/a%2Fb": the slash inside a parameter is
// encoded, so it remains one segment.
QString TFiscPSP::CalcularURLEndPoint(const QString& Method, const QString& EndPoint)
{
    log(4, QStringLiteral("CalcularURLEndPoint( %1, %2 )").arg(Method, EndPoint));
    const QString path = CalcularEndPointPath(Method, EndPoint);
    QString url = ObterURLAmbiente(fFiscPixCD ? fFiscPixCD->Ambiente : ambTeste).trimmed();
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    // Appended as it stands, after the base has lost its trailing slashes, so the path has to
    // bring its own leading slash.
    if (!path.isEmpty()) url += path;
    // These two hooks let a derived class add parameters and must run before the lists are read
    // below.
    ConfigurarPathParameters(Method, EndPoint);
    ConfigurarQueryParameters(Method, EndPoint);
    for (const QString& p : fPathParams) {
        QString seg = FiscPixCodificarURL(p).trimmed();
        while (seg.endsWith(QLatin1Char('/'))) seg.chop(1);
        if (!url.endsWith(QLatin1Char('/'))) url += QLatin1Char('/');
        url += seg;
    }
    const QString q = fQueryParams.AsURL();
    if (!q.isEmpty()) url += QLatin1Char('?') + q;
    log(4, QStringLiteral("  ") + url);
    return url;
}

// ---- pipeline steps ----------------------------------------------------------------------

void TFiscPSP::ConfigurarHTTP()
{
    log(3, QStringLiteral("ConfigurarHTTP"));
    ConfigurarProxy();
    ConfigurarTimeOut();
}

// Copied again for each send, so a change to the component's proxy applies from the next request
// on.
void TFiscPSP::ConfigurarProxy()
{
    log(4, QStringLiteral("ConfigurarProxy"));
    if (!fFiscPixCD) return;
    fCfg.proxyHost = fFiscPixCD->Proxy.Host;
    fCfg.proxyPort = fFiscPixCD->Proxy.Port;
    fCfg.proxyUser = fFiscPixCD->Proxy.User;
    fCfg.proxyPass = fFiscPixCD->Proxy.Pass;
}

void TFiscPSP::ConfigurarTimeOut()
{
    log(4, QStringLiteral("ConfigurarTimeOut"));
    // 0 means "not configured" and leaves the value already in fCfg.
    if (fFiscPixCD && fFiscPixCD->TimeOut != 0) fCfg.timeOutMs = fFiscPixCD->TimeOut;
}

// Runs once per send, redirects included, and appends to the headers. It also forgets the
// certificate of the previous send; TFiscPSPCertificate calls it first and then fills these fields
// again.
void TFiscPSP::ConfigurarHeaders(const QString& Method, const QString& AURL)
{
    log(3, QStringLiteral("ConfigurarHeaders( %1, %2 )").arg(Method, AURL));
    fHttp.Headers << QStringLiteral("Accept-Encoding: gzip, compress, deflate");
    fPfxEmUso.clear();
    fSenhaEmUso.clear();
    fLinhasTls.clear();
}

void TFiscPSP::ConfigurarAutenticacao(const QString& Method, const QString& EndPoint)
{
    log(3, QStringLiteral("ConfigurarAutenticacao( %1, %2 )").arg(Method, EndPoint));
    // Without a token no header is added, so a PSP that authenticates in another way can use the
    // same path.
    if (!fpToken.isEmpty()) fHttp.Headers.prepend(QStringLiteral("Authorization:Bearer ") + fpToken);
}

void TFiscPSP::ConfigurarPathParameters(const QString&, const QString&) {}
void TFiscPSP::ConfigurarQueryParameters(const QString&, const QString&) {}
void TFiscPSP::ConfigurarBody(const QString&, const QString&, QByteArray&) {}

void TFiscPSP::LimparHTTP()
{
    log(3, QStringLiteral("LimparHTTP"));
    fHttp.Clear();
    fPathParams.clear();
    fQueryParams.Clear();
}

// Has to come before the caller sets body and parameters, because LimparHTTP discards them.
void TFiscPSP::PrepararHTTP()
{
    log(3, QStringLiteral("PrepararHTTP"));
    if (!fFiscPixCD) throw EFiscPixException(kSemComponente);
    // Authentication must precede the clearing: the token request uses fHttp too, and its Basic
    // header and form body would otherwise remain in the API request.
    VerificarAutenticacao();
    LimparHTTP();
}

// Runs one API call from the bearer header to the final log lines. The return value tells only
// whether the transfer itself worked; an HTTP error such as 404 arrives in ResultCode, so callers
// have to look at both.
bool TFiscPSP::AcessarEndPoint(const QString& Method, const QString& EndPoint, QByteArray& ResultString,
                               int& ResultCode)
{
    log(2, QStringLiteral("AcessarEndPoint( %1, %2 )").arg(Method, EndPoint));
    ConfigurarAutenticacao(Method, EndPoint);
    QString url = CalcularURLEndPoint(Method, EndPoint);
    QString metodo = Method;
    if (fpQuandoAcessarEndPoint) {
        log(3, QStringLiteral("ChamarEventoQuandoAcessarEndPoint( %1, %2, %3 )").arg(EndPoint, url, metodo));
        // The handler works on copies so that its changes can be logged as old and new values
        // before they are adopted. The body is not a parameter; a handler changes it through the
        // request object, hence the comparison with corpoAntes.
        QString u = url, m = metodo;
        const QByteArray corpoAntes = fHttp.Document;
        fpQuandoAcessarEndPoint(EndPoint, u, m);
        if (u != url) log(3, QStringLiteral("  URL modificada: %1 -> %2").arg(url, u));
        if (m != metodo) log(3, QStringLiteral("  Method modificado: %1 -> %2").arg(metodo, m));
        if (nivelLog() >= 3 && corpoAntes != fHttp.Document)
            log(3, nivelLog() >= 4 ? QStringLiteral("  Body Original:") + QString::fromUtf8(corpoAntes)
                                   : QStringLiteral("  Body Modificado"));
        url = u;
        metodo = m;
    }
    const bool ok = TransmitirHttp(metodo, url, ResultString, ResultCode);
    if (fpQuandoReceberRespostaEndPoint) {
        log(3, QStringLiteral("ChamarEventoQuandoReceberRespostaEndPoint( %1, %2 )").arg(EndPoint, metodo));
        int codigo = ResultCode;
        QByteArray corpo = ResultString;
        // The handler may rewrite status and body, and the caller receives what it leaves. `ok` is
        // not affected.
        fpQuandoReceberRespostaEndPoint(EndPoint, url, metodo, codigo, corpo);
        if (codigo != ResultCode)
            log(3, QStringLiteral("  ResultCode modificado: %1 -> %2").arg(ResultCode).arg(codigo));
        if (corpo != ResultString)
            log(3, nivelLog() >= 4 ? QStringLiteral("  RespostaHttp Original:") + QString::fromUtf8(ResultString)
                                   : QStringLiteral("  RespostaHTTP Modificada:"));
        ResultCode = codigo;
        ResultString = corpo;
    }
    log(2, QStringLiteral("  ResultCode:") + QString::number(ResultCode));
    log(3, QStringLiteral("  RespostaHttp: ") + QString::fromUtf8(ResultString));
    return ok;
}

void TFiscPSP::logCabecalhos()
{
    if (nivelLog() < 3) return;
    QStringList linhas;
    for (const QString& h : fHttp.Headers) linhas << mascarar(h);
    log(3, QStringLiteral("  Req.Headers:") + linhas.join(QStringLiteral("\r\n")));
    // The body of a token request is left out of the log, as is its answer in TransmitirHttp.
    if (!fRequisicaoToken) log(3, QStringLiteral("  Req.Body:") + QString::fromUtf8(fHttp.Document));
}

// Sends exactly one request and stores the answer in fHttp. `method` and `url` are passed by
// reference because the event may change them, and the caller needs the values really used to
// resolve redirects.
bool TFiscPSP::enviarUmaVez(QString& method, QString& url)
{
    ConfigurarHTTP();
    ConfigurarHeaders(method, url);
    if (QuandoTransmitirHttp) {
        log(3, QStringLiteral("ChamarEventoQuandoTransmitirHttp( %1, %2 )").arg(url, method));
        QString u = url, m = method;
        // Called after ConfigurarHeaders, so the handler sees the complete headers and can edit
        // headers and body in place.
        QuandoTransmitirHttp(u, m, fHttp.Headers, fHttp.Document);
        if (u != url) log(3, QStringLiteral("  URL modificada: %1 -> %2").arg(url, u));
        if (m != method) log(3, QStringLiteral("  Method modificado: %1 -> %2").arg(method, m));
        url = u;
        method = m;
    }
    logCabecalhos();
    for (const QString& l : fLinhasTls) logSempre(4, l);

    fisc::HttpCurlRequisicao req;
    req.method = method;
    req.url = url;
    req.mimeType = fHttp.MimeType;
    req.headers = fHttp.Headers;
    req.body = fHttp.Document;
    // A copy, so the certificate and its password do not stay behind in fCfg.
    fisc::HttpCurlConfig cfg = fCfg;
    cfg.pfx = fPfxEmUso;
    cfg.senhaPfx = fSenhaEmUso;
    cfg.raizesAdicionais = fisc::raizesConfiaveis();
    fHttp.Resposta.clear();
    const fisc::HttpCurlResposta r = fCurl.executar(cfg, req);
    fHttp.ResultCode = r.status;
    fHttp.ResultString = r.ok ? r.razao : r.erroDescricao;
    fHttp.ResponseHeaders = r.headers;
    fHttp.Resposta = r.body;
    fHttp.LastError = r.erroInterno;
    log(2, QStringLiteral("  ResultCode: %1 - %2").arg(r.status).arg(fHttp.ResultString));
    log(4, QStringLiteral("  Sock.LastError: %1").arg(r.erroInterno));
    log(4, QStringLiteral("  Resp.Headers:") + r.headers.join(QStringLiteral("\r\n")));
    return r.ok;
}

// Goes by the first bytes of the body and not by the encoding the server announced. A body that
// matches no signature, or fails to unpack, comes back unchanged, so plain JSON wrongly labelled
// as gzip can still be read.
QByteArray TFiscPSP::descomprimir(const QByteArray& corpo)
{
    bool ok = false;
    QByteArray r;
    if (comecaCom(corpo, {0x1F, 0x8B, 0x08}) || comecaCom(corpo, {0x78, 0x9C}) || comecaCom(corpo, {0x78, 0x01}) ||
        comecaCom(corpo, {0x78, 0xDA}) || comecaCom(corpo, {0x78, 0x5E}))
        r = inflar(corpo, ok);
    else if (comecaCom(corpo, {0x50, 0x4B, 0x03, 0x04}))
        r = primeiroDoZip(corpo, ok);
    return ok ? r : corpo;
}

bool TFiscPSP::TransmitirHttp(const QString& AMethod, const QString& AURL, QByteArray& ResultString, int& ResultCode)
{
    verificarComponente();
    log(2, QStringLiteral("TransmitirHttp( %1, %2 )").arg(AMethod, AURL));
    // Saved before the first send because enviarUmaVez appends headers; reusing fHttp.Headers for
    // a redirect would repeat them.
    const QStringList cabecalhos = fHttp.Headers;
    const QByteArray documento = fHttp.Document;
    const QString mime = fHttp.MimeType;
    QString method = AMethod, url = AURL;
    bool ok = enviarUmaVez(method, url);
    // Taken after the first send, so it reflects a URL changed by the event. Later hops are
    // compared with this origin and not with the previous hop.
    const QUrl primeira(url);

    // Redirects: only to https of the same origin (the bearer and the body never go elsewhere).
    fRedirects = 0;
    // At most 11 redirects are followed. When the limit is reached or a target is refused, the
    // loop ends and the caller receives the last 3xx answer as it is.
    while (ok &&
           (fHttp.ResultCode == 301 || fHttp.ResultCode == 302 || fHttp.ResultCode == 303 || fHttp.ResultCode == 307) &&
           fRedirects < 11) {
        QString location = valorCabecalho(fHttp.ResponseHeaders, QStringLiteral("Location"));
        location = location.section(QLatin1Char(';'), 0, 0).trimmed();
        QUrl destino;
        if (location.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            destino = QUrl(QStringLiteral("http://") + location);
        else
            destino = QUrl(url).resolved(QUrl(location));
        if (location.isEmpty() || !destino.isValid() ||
            destino.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
            origemDe(destino) != origemDe(primeira)) {
            log(3, QStringLiteral("  Redirect não seguido (outra origem): ") + location);
            break;
        }
        ++fRedirects;
        log(3, QStringLiteral("  Redirect: %1").arg(fRedirects));
        url = destino.toString(QUrl::FullyEncoded);
        const int status = fHttp.ResultCode;
        // Each hop starts again from the saved request; enviarUmaVez then adds the standard
        // headers and calls the event again.
        fHttp.Headers = cabecalhos;
        fHttp.Document = documento;
        fHttp.MimeType = mime;
        // 303 always turns into a GET, 301 and 302 only for a POST. A 307 repeats method and body,
        // as does a 301 for a PUT.
        if (status == 303 ||
            ((status == 301 || status == 302) && method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0)) {
            method = QStringLiteral("GET");
            fHttp.Document.clear(); // a GET carries no body
            fHttp.MimeType.clear();
        }
        ok = enviarUmaVez(method, url);
    }

    QByteArray corpo = fHttp.Resposta;
    const QString codificacao = valorCabecalho(fHttp.ResponseHeaders, QStringLiteral("Content-Encoding"));
    if (codificacao.contains(QLatin1String("gzip")) || codificacao.contains(QLatin1String("compress")) ||
        codificacao.contains(QLatin1String("deflate"))) {
        log(3, QStringLiteral("    Decompress Content"));
        corpo = descomprimir(corpo);
    }
    if (!fRequisicaoToken) log(3, QStringLiteral("Resp.Body:") + QString::fromUtf8(corpo));

    int codigo = fHttp.ResultCode;
    if (QuandoReceberRespostaHttp) {
        log(3, QStringLiteral("ChamarEventoQuandoReceberRespostaHttp( %1, %2 )").arg(url, method));
        int novo = codigo;
        QByteArray novoCorpo = corpo;
        // The handler receives the unpacked body, and its status and body become the result.
        QuandoReceberRespostaHttp(url, method, fHttp.ResponseHeaders, novo, novoCorpo);
        if (novo != codigo) log(3, QStringLiteral("  ResultCode modificado: %1 -> %2").arg(codigo).arg(novo));
        if (novoCorpo != corpo && !fRequisicaoToken)
            log(3, nivelLog() >= 4 ? QStringLiteral("  RespostaHttp Original:") + QString::fromUtf8(corpo)
                                   : QStringLiteral("  RespostaHttp Modificada:"));
        codigo = novo;
        corpo = novoCorpo;
    }
    ResultCode = codigo;
    ResultString = corpo;
    return ok;
}

// Turns an error answer into a filled Problema: first from the JSON the PSP sent and, if that
// gives no detail, from the raw status and body.
void TFiscPSP::TratarRetornoComErro(int ResultCode, const QByteArray& RespostaHttp, TFiscPIXProblema& Problema)
{
    log(3, QStringLiteral("TratarRetornoComErro( %1 )").arg(ResultCode));
    // The server refused the token, so the next PrepararHTTP authenticates again even if the
    // expiry has not passed. The failed request is not repeated here.
    if (ResultCode == 401) fAutenticado = false;
    Problema.Clear();
    if (!RespostaHttp.trimmed().isEmpty()) {
        try {
            Problema.SetAsJSON(QString::fromUtf8(RespostaHttp));
        } catch (const EFiscPixException&) {
            // Parsing may have filled some fields before it failed, so they are discarded.
            Problema.Clear();
        }
    }
    if (Problema.detail.isEmpty()) {
        // Handed over in fields because AtribuirErroHTTPProblema takes only the problem object.
        fCodigoErro = ResultCode;
        fCorpoErro = RespostaHttp;
        AtribuirErroHTTPProblema(Problema);
    }
}

// Fills gaps only, so a title or status sent by the PSP is kept. A 502 with an HTML page and no
// parsed fields gives status 502, the reason phrase as title and the page text as detail.
void TFiscPSP::AtribuirErroHTTPProblema(TFiscPIXProblema& Problema)
{
    if (Problema.status.valor() == 0) Problema.status = fCodigoErro;
    if (Problema.title.isEmpty()) Problema.title = fHttp.ResultString;
    if (Problema.detail.isEmpty()) Problema.detail = QString::fromUtf8(fCorpoErro);
}

// ---- verification of the copy-and-paste text of a new charge -----------------------------

namespace {

// Makes comparisons ignore accents, outer blanks and case, so "São Paulo " equals "SAO PAULO".
QString normalizado(const QString& s)
{
    return FiscTexto::RetirarAcentos(s).trimmed().toUpper();
}
QString aspas(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

void TFiscPSP::ValidarSegurancaCopiaECola(const QString& CopiaECola, const QString& Location,
                                          const QString& TxIdEsperado)
{
    // Without a copy-and-paste text there is nothing to compare, and the method accepts it.
    if (CopiaECola.trimmed().isEmpty()) return;
    const QString texto = CopiaECola.trimmed();
    TFiscPIXQRCodeDinamico qr;
    qr.SetIgnoreErrors(true);
    try {
        qr.SetAsString(texto);
    } catch (const EFiscPixException&) {
        throw EFiscPixException(QStringLiteral(
            "Falha de seguranca: CRC16 CopiaECola invalido. A resposta do PSP pode ter sido adulterada"));
    }
    // The last four characters are the CRC itself, so it is computed over everything before them.
    // A text of four characters or fewer gives an empty CRC and is refused below. The comparison
    // is case-sensitive, and lower-case digits fail.
    const QString crc = texto.length() > 4 ? FiscPIXUtil::Crc16BRCode(texto.left(texto.length() - 4)) : QString();
    if (crc.isEmpty() || texto.right(4) != crc || qr.CRC16() != crc)
        throw EFiscPixException(QStringLiteral(
            "Falha de seguranca: CRC16 CopiaECola invalido. A resposta do PSP pode ter sido adulterada"));

    const QString chave = qr.PixKey();
    const QString url = qr.URL();
    const QString txid = qr.TxId();

    if (!Location.isEmpty() && !url.isEmpty()) {
        QString loc = Location;
        int p = loc.indexOf(QLatin1String("https://"), 0, Qt::CaseInsensitive);
        if (p >= 0) loc.remove(p, 8);
        p = loc.indexOf(QLatin1String("http://"), 0, Qt::CaseInsensitive);
        if (p >= 0) loc.remove(p, 7);
        if (normalizado(loc) != normalizado(url))
            throw EFiscPixException(QStringLiteral("Falha de seguranca: location ") + aspas(url) +
                                    QStringLiteral(" difere da location do PSP ") + aspas(Location));
    }
    // A charge with a location is dynamic and takes its key from there, so a key inside the text
    // contradicts it.
    if (!Location.isEmpty() && !chave.isEmpty())
        throw EFiscPixException(QStringLiteral("Falha de seguranca: QR dinamico com chave estatica(") + aspas(chave) +
                                QStringLiteral("). Possivel substituicao."));
    const QString esperado = TxIdEsperado.trimmed();
    // "***" is the BR Code's mark for "no txid". The ids are compared only when both sides carry a
    // real one.
    if (!esperado.isEmpty() && esperado != QLatin1String("***") && !txid.isEmpty() && txid != QLatin1String("***") &&
        txid.compare(esperado, Qt::CaseInsensitive) != 0)
        throw EFiscPixException(QStringLiteral("Falha de seguranca: txid ") + aspas(txid) +
                                QStringLiteral(" difere do esperado ") + aspas(TxIdEsperado));

    // Differences in name or city are only logged and do not refuse the charge, unlike the checks
    // above.
    if (fFiscPixCD) {
        const QString nome = qr.MerchantName(), cidade = qr.MerchantCity();
        const QString cfgNome = fFiscPixCD->Recebedor.Nome(), cfgCidade = fFiscPixCD->Recebedor.Cidade();
        if (!nome.isEmpty() && !cfgNome.isEmpty() && normalizado(nome) != normalizado(cfgNome))
            logSempre(3, QStringLiteral("seguranca: nome do recebedor ") + aspas(nome) +
                             QStringLiteral(" difere do configurado ") + aspas(cfgNome));
        if (!cidade.isEmpty() && !cfgCidade.isEmpty() && normalizado(cidade) != normalizado(cfgCidade))
            logSempre(3, QStringLiteral("seguranca: cidade do recebedor ") + aspas(cidade) +
                             QStringLiteral(" difere da configurada ") + aspas(cfgCidade));
    }

    if (url.isEmpty()) return;
    if (url.left(7).compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0)
        throw EFiscPixException(QStringLiteral("Falha de seguranca: location usa HTTP(nao HTTPS): ") + url);
    // The request below serves only to compare the key, so without a configured key it is not
    // made.
    if (fChavePIX.isEmpty()) return;

    // The payload at the location: its own request, without client certificate or bearer.
    log(1, QStringLiteral("- HTTPMethod(GET): Consultando location"));
    fisc::HttpCurl http;
    fisc::HttpCurlConfig cfg;
    if (fFiscPixCD) {
        cfg.proxyHost = fFiscPixCD->Proxy.Host;
        cfg.proxyPort = fFiscPixCD->Proxy.Port;
        cfg.proxyUser = fFiscPixCD->Proxy.User;
        cfg.proxyPass = fFiscPixCD->Proxy.Pass;
        cfg.timeOutMs = fFiscPixCD->TimeOut > 0 ? fFiscPixCD->TimeOut : 0;
    }
    cfg.raizesAdicionais = fisc::raizesConfiaveis();
    fisc::HttpCurlRequisicao req;
    req.method = QStringLiteral("GET");
    req.url = QStringLiteral("https://") + url;
    const fisc::HttpCurlResposta r = http.executar(cfg, req);
    // From here on a failed request, an unexpected status or an unreadable answer is logged or
    // ignored and ends the check without an error; only a key that was read and differs raises
    // one.
    if (!r.ok) {
        log(1, QStringLiteral("ALERTA seguranca: falha no GET da location: ") + r.erroDescricao);
        return;
    }
    if (r.status < 200 || r.status > 299) {
        log(1, QStringLiteral("ALERTA seguranca: GET na location retornou HTTP %1").arg(r.status));
        return;
    }
    const QString corpo = QString::fromUtf8(r.body).trimmed();
    if (corpo.isEmpty()) return;
    const int p1 = corpo.indexOf(QLatin1Char('.'));
    const int p2 = p1 < 0 ? -1 : corpo.indexOf(QLatin1Char('.'), p1 + 1);
    if (p1 < 0 || p2 < 0) {
        log(1, QStringLiteral("ALERTA seguranca: location nao retornou um JWT valido (sem pontos)"));
        return;
    }
    // A JWT is three parts joined by dots, and the middle one holds the data. It uses the URL
    // variant of base64, so "-" and "_" are mapped back and the padding is restored: 30 characters
    // get two "=".
    QString parte = corpo.mid(p1 + 1, p2 - p1 - 1).trimmed();
    parte.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (parte.length() % 4) parte += QLatin1Char('=');
    const QByteArray json = QByteArray::fromBase64(parte.toLatin1());
    // The false turns off exceptions: invalid JSON gives a value that is not an object, chaveJwt
    // stays empty and no comparison is made.
    const nlohmann::json j = nlohmann::json::parse(json.toStdString(), nullptr, false);
    QString chaveJwt;
    if (j.is_object() && j.contains("chave") && j["chave"].is_string())
        chaveJwt = QString::fromStdString(j["chave"].get<std::string>()).trimmed();
    if (!chaveJwt.isEmpty() && chaveJwt.compare(fChavePIX.trimmed(), Qt::CaseInsensitive) != 0)
        throw EFiscPixException(QStringLiteral("Falha de seguranca: chave no JWT da location ") + aspas(chaveJwt) +
                                QStringLiteral(" difere da chave configurada ") + aspas(fChavePIX));
}

// ---- client certificate ------------------------------------------------------------------

QByteArray TFiscPSPCertificate::SenhaPFX() const
{
    // Decrypted at each call; the field itself holds only the encrypted form.
    return decifrar(fSenha);
}
void TFiscPSPCertificate::SetSenhaPFX(const QByteArray& v)
{
    if (v == SenhaPFX()) return;
    fSenha = cifrar(v);
}

bool TFiscPSPCertificate::UsarCertificadoPFX(const QString&, const QString&) const
{
    // Either source is enough; ConfigurarHeaders prefers the data in memory to the file. The
    // parameters are ignored here.
    return !fPfx.isEmpty() || !fArqPfx.isEmpty();
}
bool TFiscPSPCertificate::UsarCertificado(const QString&, const QString&) const
{
    return !fCert.isEmpty() || !fArqCert.isEmpty();
}
bool TFiscPSPCertificate::UsarChavePrivada(const QString&, const QString&) const
{
    return !fChave.isEmpty() || !fArqChave.isEmpty();
}

void TFiscPSPCertificate::ConfigurarHeaders(const QString& Method, const QString& AURL)
{
    // Has to run first, because it clears the certificate fields that are filled below.
    TFiscPSP::ConfigurarHeaders(Method, AURL);
    auto lerArquivo = [this](const QString& arq) {
        QFile f(arq);
        // The file is read at each send, so a replaced certificate takes effect without a restart.
        // Execution must not continue past Disparar here.
        if (!f.open(QIODevice::ReadOnly))
            Disparar(
                EFiscPixHttpException(QStringLiteral("Certificado do cliente: arquivo não encontrado: %1").arg(arq)));
        return f.readAll();
    };
    const QByteArray senha = SenhaPFX();
    // A PFX has priority over a separate certificate and key. If neither is configured, the fields
    // stay empty and the request carries no client certificate.
    if (UsarCertificadoPFX(Method, AURL)) {
        const QString nome = fPfx.isEmpty() ? fArqPfx : QStringLiteral("PFX em memória");
        const QByteArray pfx = fPfx.isEmpty() ? lerArquivo(fArqPfx) : fPfx;
        fisc::openssl::inicializar();
        fisc::openssl::ConteudoPfx conteudo;
        // Opened here only as a test, so a wrong password gives a clear message naming the
        // certificate before any connection is attempted.
        if (fisc::openssl::lerPfx(pfx, senha, conteudo) != fisc::openssl::ResultadoPfx::Ok)
            Disparar(EFiscPixHttpException(
                QStringLiteral("Certificado do cliente %1: senha incorreta ou conteúdo inválido").arg(nome)));
        fPfxEmUso = pfx;
        fSenhaEmUso = senha;
        fLinhasTls << (fPfx.isEmpty() ? QStringLiteral("Http.Sock.SSL.PFX: ") + fArqPfx
                                      : QStringLiteral("Http.Sock.SSL.PFX: (em memória)"));
    } else if (UsarCertificado(Method, AURL)) {
        const QString nome = fCert.isEmpty() ? fArqCert : QStringLiteral("certificado em memória");
        const QByteArray cert = fCert.isEmpty() ? lerArquivo(fArqCert) : fCert;
        const QByteArray chave =
            !UsarChavePrivada(Method, AURL) ? cert : (fChave.isEmpty() ? lerArquivo(fArqChave) : fChave);
        QString erro;
        // Packed into a PFX in memory, so enviarUmaVez has only one form to pass on.
        const QByteArray pfx = fisc::openssl::pfxDeCertificadoEChave(cert, chave, senha, erro);
        if (pfx.isEmpty())
            Disparar(EFiscPixHttpException(QStringLiteral("Certificado do cliente %1: %2").arg(nome, erro)));
        fPfxEmUso = pfx;
        fSenhaEmUso = senha;
        fLinhasTls << (fCert.isEmpty() ? QStringLiteral("Http.Sock.SSL.CertificateFile: ") + fArqCert
                                       : QStringLiteral("Http.Sock.SSL.Certificate: (em memória)"));
        if (UsarChavePrivada(Method, AURL))
            fLinhasTls << (fChave.isEmpty() ? QStringLiteral("Http.Sock.SSL.PrivateKeyFile: ") + fArqChave
                                            : QStringLiteral("Http.Sock.SSL.PrivateKey: (em memória)"));
    }
}

// ---- the standard API client -------------------------------------------------------------

QString TFiscPSPPadrao::ObterURLAmbientePadrao(TFiscPixCDAmbiente amb)
{
    const QString url = amb == ambProducao ? URLPadraoProducao : URLPadraoSandbox;
    // The message names the property that is missing for the chosen environment.
    if (url.trimmed().isEmpty())
        Disparar(EFiscPixHttpException(
            QStringLiteral("Propriedade %1 não atribuida")
                .arg(amb == ambProducao ? QStringLiteral("URLPadraoProducao") : QStringLiteral("URLPadraoSandbox"))));
    return url;
}

// Added at each send, so redirects and the token request carry the extra headers too. Blank
// entries are skipped.
void TFiscPSPPadrao::ConfigurarHeaders(const QString& Method, const QString& AURL)
{
    TFiscPSPCertificate::ConfigurarHeaders(Method, AURL);
    for (const QString& h : CabecalhosExtras)
        if (!h.trimmed().isEmpty()) Http().Headers << h;
}

// The default keeps only scheme, host and port of the base address and drops its path: host "h",
// port 8443 and path "/pix/v2" give "h:8443/oauth/token".
QString TFiscPSPPadrao::URLTokenEfetiva()
{
    if (!URLToken.trimmed().isEmpty()) return URLToken.trimmed();
    const QUrl base(ObterURLAmbiente(FiscPixCD() ? FiscPixCD()->Ambiente : ambTeste).trimmed());
    QString origem = base.scheme() + QStringLiteral("://") + base.host();
    // port() is -1 when the address names none, and then nothing is appended.
    if (base.port() > 0) origem += QLatin1Char(':') + QString::number(base.port());
    return origem + QStringLiteral("/oauth/token");
}

void TFiscPSPPadrao::Autenticar()
{
    // Removes what an earlier request left in fHttp before the token request is filled in.
    LimparHTTP();
    const QString url = URLTokenEfetiva();
    QByteArray corpo = "grant_type=client_credentials";
    // The blank between scopes is encoded: "cob.read pix.read" is sent as "cob.read%20pix.read".
    if (EnviarScopes && !Scopes.empty()) corpo += "&scope=" + FiscPixCodificarURL(ScopesToString()).toLatin1();
    Http().Headers << QStringLiteral("Authorization: Basic ") +
                          QString::fromLatin1((ClientID() + QLatin1Char(':') + ClientSecret()).toUtf8().toBase64());
    Http().Document = corpo;
    Http().MimeType = QStringLiteral("application/x-www-form-urlencoded");
    QByteArray resposta;
    int status = 0;
    // Keeps the credentials and the new token out of the body log. It is reset on both paths,
    // since a flag left on would suppress the bodies of later API calls too.
    fRequisicaoToken = true;
    try {
        // Calls TransmitirHttp directly: AcessarEndPoint would add the old bearer and write the
        // answer, with the token in it, to the log.
        TransmitirHttp(QStringLiteral("POST"), url, resposta, status);
    } catch (...) {
        fRequisicaoToken = false;
        throw;
    }
    fRequisicaoToken = false;
    if (status != 200 && status != 201)
        Disparar(EFiscPixHttpException(
            QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3").arg(status).arg(QStringLiteral("POST"), url)));
    const nlohmann::json j = nlohmann::json::parse(resposta.toStdString(), nullptr, false);
    const QString token = j.is_object() && j.contains("access_token") && j["access_token"].is_string()
                              ? QString::fromStdString(j["access_token"].get<std::string>())
                              : QString();
    // Also reached when the answer is not JSON or the token is not a text. The fields are assigned
    // only after this test, so a failure does not overwrite the previous token.
    if (token.isEmpty()) Disparar(EFiscPixHttpException(QStringLiteral("Erro de Autenticação")));
    fpToken = token;
    fpRefreshToken = j.contains("refresh_token") && j["refresh_token"].is_string()
                         ? QString::fromStdString(j["refresh_token"].get<std::string>())
                         : QString();
    const qint64 segundos = j.contains("expires_in") && j["expires_in"].is_number() ? j["expires_in"].get<qint64>() : 0;
    // With 3600 at 10:00:00 the token counts as valid up to and including 11:00:00. A missing,
    // zero or non-numeric value gives an invalid date, which VerificarValidadeToken reads as no
    // known expiry.
    fValidadeToken = segundos > 0 ? Relogio().addSecs(segundos) : QDateTime();
    fAutenticado = true;
}
