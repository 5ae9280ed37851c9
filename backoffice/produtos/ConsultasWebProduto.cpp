/*
 * Serves the web look-ups of the product form: a barcode query with its picture, an NCM suggestion
 * and the handling of the product picture. TConsultasWebProduto reads the row and the settings on
 * the screen thread and builds a TTrabalhoGTIN that carries copies of what it needs. The work
 * object's Executar does the network calls and returns a plain result, and AplicarGTIN or
 * AplicarNCM then writes that result into the row. Every change to the row goes through
 * TCadastroProduto::Define, so nothing here posts it. LerConfig also refreshes the cached
 * image-search address that UrlGoogleImagens uses.
 */
#include "backoffice/produtos/ConsultasWebProduto.h"

#include "backoffice/produtos/CadastroProduto.h"
#include "backoffice/produtos/servicos/NCMResolverService.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

using namespace produtosweb;

namespace {

const QString kModulo = QStringLiteral("Produtos");

// Compares with '0' to '9' directly, so digits of other scripts and dotted forms such as
// "0901.21.00" are refused.
bool oitoDigitos(const QString& s)
{
    if (s.size() != 8) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Work done on a worker

TTrabalhoGTIN::TTrabalhoGTIN(QString gtin, QString token, const TConfigProdutosWeb& config,
                             TFabricaClienteWeb fabrica)
    : m_gtin(std::move(gtin)), m_token(std::move(token)), m_cosmos(config.Cosmos(), fabrica),
      m_fotos(config.Fotos(), fabrica)
{}

TTrabalhoGTIN::TResultado TTrabalhoGTIN::Executar()
{
    TResultado r;
    // The barcode travels with the result, because the row may hold another one by the time
    // AplicarGTIN logs the look-up and files the picture.
    r.gtin = m_gtin;
    r.resposta = m_cosmos.Consultar(m_gtin, m_token);
    // The picture is fetched only after a successful answer that has a link; a failed download
    // leaves foto empty and the product data still counts.
    if (r.resposta.ok && r.resposta.produto.linkFoto) r.foto = m_fotos.Baixar(*r.resposta.produto.linkFoto, m_gtin);
    return r;
}

// Both parts are told to stop, since the caller can't know whether the query or the download is
// running.
void TTrabalhoGTIN::Abortar()
{
    m_cosmos.Abortar();
    m_fotos.Abortar();
}

// The resolver is held by reference and must outlive this object, including a run still going on
// the worker.
TTrabalhoNCM::TTrabalhoNCM(QStringList textos, TNCMResolverService& resolver)
    : m_textos(std::move(textos)), m_resolver(resolver)
{}

// Tries each text until one gives an 8-digit code. With "CAFE" answered by "0901" and a barcode
// answered by "09012100", the first is turned into an error and the second ends the loop. When no
// text is usable the result is a failure with an empty erro.
TTrabalhoNCM::TResultado TTrabalhoNCM::Executar()
{
    TResultado r;
    for (const QString& t : m_textos) {
        if (m_abortado) break;
        if (t.trimmed().isEmpty()) continue;
        r.texto = t;
        try {
            QString ncm, erro;
            r.ok = m_resolver.Resolver(t, ncm, erro);
            r.ncm = ncm.trimmed();
            r.erro = erro;
            // r is reused from text to text, so the flag of an earlier exception has to be cleared
            // here.
            r.excecao = false;
        } catch (const std::exception& e) {
            r.ok = false;
            r.excecao = true;
            r.erro = QString::fromUtf8(e.what());
        }
        // Only 8 digits are a suggestion.
        if (r.ok && !oitoDigitos(r.ncm)) {
            r.ok = false;
            r.erro = QStringLiteral("API NCM retornou codigo NCM invalido: ") + r.ncm;
        }
        if (r.ok) break;
    }
    return r;
}

void TTrabalhoNCM::Abortar()
{
    // Set before the resolver is stopped: when the interrupted call returns, the loop finds the
    // flag and doesn't start the next text.
    m_abortado = true;
    m_resolver.Abortar();
}

// ---------------------------------------------------------------------------------------------
// The form's side

TConsultasWebProduto::TConsultasWebProduto(TCadastroProduto& cadastro) : m_cadastro(cadastro) {}

TConfigProdutosWeb TConsultasWebProduto::LerConfig()
{
    TConfigProdutosWeb c = LerConfigProdutosWeb(m_cadastro.Dados());
    m_urlPesquisa = c.urlPesquisaImagem;
    return c;
}

// The refusal check comes first, so a bad barcode or a lacking token is reported before the web
// settings are read. A null return always comes with a filled `aviso`.
std::unique_ptr<TTrabalhoGTIN> TConsultasWebProduto::PrepararGTIN(QString& aviso)
{
    const QString gtin = m_cadastro.Linha().Texto(QStringLiteral("CODBARRA"));
    TDados& dados = m_cadastro.Dados();
    const QString token = LerTokenCosmos(dados, dados.idEmpresa);
    aviso = TConsultaCosmos::Recusa(gtin, token);
    if (!aviso.isEmpty()) return nullptr;
    const TConfigProdutosWeb c = LerConfig();
    if (c.urlCosmos.isEmpty()) {
        aviso = QStringLiteral("Endereço da Cosmos não configurado (CONFIG.URL_COSMOS).");
        return nullptr;
    }
    return std::make_unique<TTrabalhoGTIN>(gtin, token, c);
}

// A failed answer is logged and leaves the row untouched. Otherwise only the values present in the
// answer overwrite the row; the rest keep what the operator typed.
QString TConsultasWebProduto::AplicarGTIN(const TTrabalhoGTIN::TResultado& r)
{
    if (!r.resposta.ok) {
        TLog::Aviso(kModulo, QStringLiteral("consulta Cosmos ") + r.gtin, r.resposta.erro);
        return r.resposta.erro;
    }
    const TProdutoCosmos& p = r.resposta.produto;
    if (p.descricao) m_cadastro.Define(QStringLiteral("DESCRICAO"), *p.descricao);
    if (p.ncm) m_cadastro.Define(QStringLiteral("NCM"), *p.ncm);
    if (p.cest) m_cadastro.Define(QStringLiteral("CEST"), *p.cest);
    if (p.peso) {
        m_cadastro.Define(QStringLiteral("PESO"), *p.peso);
        // The net weight the form shows ("Peso L."), when the operator left it empty.
        if (m_cadastro.Linha().Moeda(QStringLiteral("PESO_L")).isZero())
            m_cadastro.Define(QStringLiteral("PESO_L"), *p.peso);
    }
    if (p.preco) {
        m_cadastro.Define(QStringLiteral("PR_VENDA"), *p.preco);
        // Define alone only sets the column; leaving the field is what makes the linked prices
        // follow the new sale price.
        m_cadastro.SaiuDoCampo(QStringLiteral("PR_VENDA"));
    }
    if (!r.foto.isEmpty()) {
        if (!m_cadastro.Linha().EmEdicao()) m_cadastro.Linha().Editar();
        m_cadastro.Define(QStringLiteral("FOTO"), r.foto);
        TFotoGTIN(LerConfig().Fotos()).Guardar(r.gtin, r.foto);
    }
    TLog::Info(kModulo, QStringLiteral("consulta Cosmos ") + r.gtin, QStringLiteral("produto preenchido"));
    return {};
}

bool TConsultasWebProduto::PrecisaNCM() const
{
    const QString ncm = m_cadastro.Linha().Texto(QStringLiteral("NCM"));
    return ncm.isEmpty() || ncm == QLatin1String("00000000");
}

// The first text long enough wins. With the description "CAFE" (4 characters) and a 13-digit
// barcode, the barcode is returned.
QString TConsultasWebProduto::TextoParaNCM() const
{
    if (!PrecisaNCM()) return {};
    const TEditorRegistro& r = m_cadastro.Linha();
    const QString descricao = r.Texto(QStringLiteral("DESCRICAO"));
    if (descricao.size() >= 5) return descricao;
    const QString barra = r.Texto(QStringLiteral("CODBARRA"));
    if (barra.size() >= 8) return barra;
    const QString caixa = r.Texto(QStringLiteral("COD_BARRA_ATACADO"));
    if (caixa.size() > 7) return caixa;
    return {};
}

// Unlike TextoParaNCM there is no minimum length here, and all candidates are returned in order of
// preference, which is the order TTrabalhoNCM tries them.
QStringList TConsultasWebProduto::TextosParaNCM() const
{
    QStringList l;
    if (!PrecisaNCM()) return l;
    for (const char* c : {"DESCRICAO", "CODBARRA", "COD_BARRA_ATACADO"}) {
        const QString t = m_cadastro.Linha().Texto(QString::fromLatin1(c));
        if (!t.isEmpty()) l << t;
    }
    return l;
}

bool TConsultasWebProduto::AplicarNCM(const QString& ncm)
{
    if (!oitoDigitos(ncm.trimmed()) || !m_cadastro.Linha().TemLinha()) return false;
    m_cadastro.Define(QStringLiteral("NCM"), ncm.trimmed());
    return true;
}

QString TConsultasWebProduto::PastaFotos()
{
    return PastaFotosProdutos(m_cadastro.Dados());
}

QString TConsultasWebProduto::Placeholder()
{
    return ArquivoPlaceholder(m_cadastro.Dados());
}

// Stored bytes that can't be decoded as an image fall back to the placeholder, just like an empty
// FOTO.
QImage TConsultasWebProduto::ImagemAtual()
{
    QImage img;
    const QByteArray foto = m_cadastro.Linha().Campo(QStringLiteral("FOTO")).toByteArray();
    if (!foto.isEmpty() && img.loadFromData(foto)) return img;
    const QString p = Placeholder();
    if (QFile::exists(p)) img.load(p);
    return img;
}

QByteArray TConsultasWebProduto::Jpeg(const QImage& imagem)
{
    if (imagem.isNull()) return {};
    QImage fundo(imagem.size(), QImage::Format_RGB32);
    // JPEG has no transparency, so the image is painted over white; transparent areas of a PNG
    // come out white.
    fundo.fill(Qt::white);
    QPainter p(&fundo);
    p.drawImage(0, 0, imagem);
    // The painter must finish before the image is saved.
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    if (!fundo.save(&buf, "JPEG", 90)) return {};
    return b;
}

bool TConsultasWebProduto::CarregarArquivo(const QString& arquivo)
{
    if (!m_cadastro.Linha().EmEdicao()) return false;
    QImageReader leitor(arquivo);
    // The format is taken from the content, so a PNG named ".jpg" still loads.
    leitor.setDecideFormatFromContent(true);
    const QImage img = leitor.read();
    if (img.isNull()) return false;
    // The proportions are not kept: a 600 x 200 picture is squeezed to 300 x 300.
    return UsarImagem(img.scaled(300, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

bool TConsultasWebProduto::UsarImagem(const QImage& imagem)
{
    const QByteArray jpeg = Jpeg(imagem);
    // An empty result from Jpeg means a null image or a failed encoding; FOTO then keeps its old
    // picture.
    if (jpeg.isEmpty() || !m_cadastro.Linha().TemLinha()) return false;
    m_cadastro.Define(QStringLiteral("FOTO"), jpeg);
    return true;
}

void TConsultasWebProduto::LimparImagem()
{
    if (m_cadastro.Linha().TemLinha()) m_cadastro.Define(QStringLiteral("FOTO"), QVariant());
}

QString TConsultasWebProduto::UrlGoogleImagens(QString& aviso) const
{
    aviso.clear();
    const QString descricao = m_cadastro.Linha().Texto(QStringLiteral("DESCRICAO"));
    if (descricao.isEmpty()) {
        aviso = QStringLiteral("Digite a descrição do produto primeiro!\r\nCampo: Descrição");
        return {};
    }
    // The cached address is used once LerConfig has run, so a changed setting shows up here after
    // the next LerConfig. Before that it is read directly and not cached.
    const QString base = m_urlPesquisa ? *m_urlPesquisa : LerConfigProdutosWeb(m_cadastro.Dados()).urlPesquisaImagem;
    if (base.isEmpty()) {
        aviso = QStringLiteral("Endereço da pesquisa de imagens não configurado (CONFIG.URL_PESQUISA_IMAGEM).");
        return {};
    }
    // The description is percent-encoded, so it stays one query value whatever it holds.
    return Juntar(base, QStringLiteral("search?tbm=isch&q=")) + Codificar(descricao);
}

std::unique_ptr<TDTImagem> TConsultasWebProduto::NovoDTImagem(const TConfigProdutosWeb& config) const
{
    auto t = std::make_unique<TDTImagem>(
        TConfigDTImagem{config.urlCosmosImagem, config.urlPesquisaImagem, config.pastaFotos, config.limites});
    t->CaminhoDaImagem = config.pastaFotos;
    t->ConsultarNaCosmos = true;
    t->MostrarBarraStatus = true;
    return t;
}
