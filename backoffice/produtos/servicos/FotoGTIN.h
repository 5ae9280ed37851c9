#pragma once
// The picture of a barcode from the barcode database's image link, kept in the pictures folder
// ("imgProdutos"): one JPEG file per GTIN, named by its digits and ".jpg".
//
// Baixar: the folder's file when it holds a readable picture (no request); else the link with the
// headers of a browser (the database's public product page as "Referer"); no answer, 403 or an
// empty body: once more through the image-resizing proxy ("?url=<link without scheme>&w=500&
// output=jpg&bg=white&q=95&we=1", the link percent-encoded). Only http/https links (and redirects)
// are fetched, answers above the size cap are dropped, and a body counts only when it decodes as a
// picture; it comes back as JPEG. Failures are silent (empty result).
// Guardar writes the JPEG as the GTIN's file (atomically; a GTIN that is not only digits writes
// nothing). The two are apart so that a screen writes only while it still wants the picture.
#include "backoffice/produtos/servicos/ConsultaCosmos.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <mutex>

namespace produtosweb {

struct TConfigFotos
{
    QString pasta;      // the pictures folder
    QString siteCosmos; // public product pages (CONFIG.URL_COSMOS_SITE), for "Referer"
    QString proxy;      // image-resizing proxy (CONFIG.URL_PROXY_IMAGEM); empty: no second try
    TLimitesWeb limites;
};

class TFotoGTIN
{
public:
    explicit TFotoGTIN(TConfigFotos config, TFabricaClienteWeb fabrica = FabricaClienteCurl());

    // JPEG bytes of the GTIN's picture, or empty.
    QByteArray Baixar(const QString& link, const QString& gtin);
    // True when the file was written.
    bool Guardar(const QString& gtin, const QByteArray& jpeg) const;
    // The GTIN's file in the folder; empty for a GTIN that is not only digits.
    QString Arquivo(const QString& gtin) const;
    void Abortar();

    // The picture in the bytes, whatever their name says (null when none), and its format.
    static QImage LerImagem(const QByteArray& bytes, QByteArray* formato = nullptr);
    // The picture as JPEG bytes (already JPEG: as it is), or empty when the bytes are no picture.
    static QByteArray ComoJpeg(const QByteArray& bytes);
    static const char* const kAgenteNavegador;

private:
    TRespostaWeb get(const TPedidoWeb& p);

    TConfigFotos m_config;
    TSessaoWeb m_sessao;
};

} // namespace produtosweb
