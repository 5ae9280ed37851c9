#include "backoffice/produtos/servicos/ConfigProdutosWeb.h"

#include "common/base/LogOperacao.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/dados/PredicaoNCM.h"
#include "common/rede/FiscHttpCurl.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

namespace produtosweb {

namespace {

int positivo(const QVariant& v, int padrao)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : padrao;
}

QString pastaSistema(TDados& dados)
{
    return dados.Sispath.isEmpty() ? dados.PastaExe() : dados.Sispath;
}

} // namespace

TConfigCosmos TConfigProdutosWeb::Cosmos() const
{
    return {urlCosmos, limites};
}

TConfigFotos TConfigProdutosWeb::Fotos() const
{
    return {pastaFotos, urlCosmosSite, urlProxyImagem, limites};
}

TConfigProdutosWeb LerConfigProdutosWeb(TDados& dados)
{
    TConfigProdutosWeb c;
    c.ncm = LerConfigPredicaoNCM(dados);
    QVariantMap v;
    try {
        QSqlQuery q = dados.Executa(QStringLiteral("SELECT FIRST 1 * FROM CONFIG ORDER BY CODIGO"));
        if (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) v.insert(r.fieldName(i).toUpper(), r.value(i));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Produtos"), QStringLiteral("configuracao das consultas web"),
                    QString::fromUtf8(e.what()));
    }
    const auto texto = [&](const char* col) { return v.value(QString::fromLatin1(col)).toString().trimmed(); };
    c.urlCosmos = texto("URL_COSMOS");
    c.urlCosmosSite = texto("URL_COSMOS_SITE");
    c.urlCosmosImagem = texto("URL_COSMOS_IMAGEM");
    c.urlProxyImagem = texto("URL_PROXY_IMAGEM");
    c.urlPesquisaImagem = texto("URL_PESQUISA_IMAGEM");
    c.limites.conexaoMs = positivo(v.value(QStringLiteral("TEMPO_CONEXAO_WEB_MS")), 5000);
    c.limites.respostaMs = positivo(v.value(QStringLiteral("TEMPO_RESPOSTA_WEB_MS")), 10000);
    c.limites.tamanhoMaximo = qint64(positivo(v.value(QStringLiteral("TAMANHO_MAX_IMAGEM_KB")), 5120)) * 1024;
    c.limites.raizes = fisc::raizesConfiaveis();
    c.ncm.conexaoMs = positivo(v.value(QStringLiteral("TEMPO_CONEXAO_NCM_MS")), 10000);
    c.ncm.respostaMs = positivo(v.value(QStringLiteral("TEMPO_RESPOSTA_NCM_MS")), 30000);
    c.ncm.raizes = fisc::raizesConfiaveis();
    c.pastaFotos = PastaFotosProdutos(dados);
    c.placeholder = ArquivoPlaceholder(dados);
    return c;
}

QString LerTokenCosmos(TDados& dados, int empresa)
{
    QString guardado;
    try {
        guardado = dados.Valor(QStringLiteral("SELECT TOKEN_COSMOS FROM EMPRESA WHERE CODIGO = ?"), {empresa})
                       .toString()
                       .trimmed();
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Produtos"), QStringLiteral("token da Cosmos"), QString::fromUtf8(e.what()));
        return {};
    }
    if (guardado.isEmpty() || !TCrypt::EhFormaNova(guardado)) return guardado;
    return TDados::Crypt(QStringLiteral("D"), guardado).trimmed();
}

QString PastaFotosProdutos(TDados& dados)
{
    return PastaDadosGravavel(pastaSistema(dados), QStringLiteral("imgProdutos"));
}

QString ArquivoPlaceholder(TDados& dados)
{
    return QDir::cleanPath(QDir(pastaSistema(dados)).filePath(QStringLiteral("imgProdutos/indisponivel.png")));
}

} // namespace produtosweb
