#pragma once
// The settings of the product form's web look-ups, read on the screen thread and handed to the
// workers: the single CONFIG row (addresses, time-outs, the picture size cap) and the company's
// barcode-database token.
//
//   URL_COSMOS             the barcode database's API ("<base>/gtins/<gtin>.json")
//   URL_COSMOS_SITE        its public product pages ("<base>/produtos/<gtin>", sent as Referer)
//   URL_COSMOS_IMAGEM      its image service ("<base>/products/<code>")
//   URL_PROXY_IMAGEM       the image-resizing proxy tried when the image host refuses
//   URL_PESQUISA_IMAGEM    the web image search ("<base>/search?q=...&tbm=isch"), also opened in
//                          the browser by "Google Imagens"
//   TEMPO_CONEXAO_WEB_MS / TEMPO_RESPOSTA_WEB_MS   5000 / 10000 when empty or not above 0
//   TEMPO_CONEXAO_NCM_MS / TEMPO_RESPOSTA_NCM_MS   10000 / 30000 likewise
//   TAMANHO_MAX_IMAGEM_KB  5120 likewise
// Every address is empty by default: the look-up then says which setting is missing and sends
// nothing. A column the database does not have yet reads as empty. The trusted roots are the
// program's (fisc::raizesConfiaveis).
#include "backoffice/produtos/servicos/FotoGTIN.h"
#include "common/integracao/ConsultaPredicaoNCM.h"

#include <QString>

class TDados;

namespace produtosweb {

struct TConfigProdutosWeb
{
    QString urlCosmos, urlCosmosSite, urlCosmosImagem, urlProxyImagem, urlPesquisaImagem;
    TLimitesWeb limites;        // the web look-ups (size cap: TAMANHO_MAX_IMAGEM_KB)
    integracao::TConfigPredicaoNCM ncm;
    QString pastaFotos;         // the pictures folder (PastaFotosProdutos)
    QString placeholder;        // "indisponivel.png" in imgProdutos of the system folder

    TConfigCosmos Cosmos() const;
    TConfigFotos Fotos() const;
};

TConfigProdutosWeb LerConfigProdutosWeb(TDados& dados);

// EMPRESA.TOKEN_COSMOS of the company, made clear (TDados::Crypt "D"); a value an older program
// stored in clear is taken as it is. Empty when none. Never logged.
QString LerTokenCosmos(TDados& dados, int empresa);

// "imgProdutos" in the system folder when that may be written to, else in the user's data folder.
QString PastaFotosProdutos(TDados& dados);
// "imgProdutos/indisponivel.png" in the system folder.
QString ArquivoPlaceholder(TDados& dados);

} // namespace produtosweb
