#pragma once
// The web look-ups of the product form without its window: the barcode database look-up with the
// picture of the barcode, the NCM suggestion and the picture of the product, over TCadastroProduto's
// row. The window runs the network part (the Trabalho* objects) on a worker and hands the result
// back here on the screen thread, only while it still lives.
//
// Settings are read when the form asks (on the screen thread) and copied into each piece of work,
// so a worker never touches the database, the row or the form.
#include "backoffice/produtos/servicos/ConfigProdutosWeb.h"
#include "backoffice/produtos/servicos/ConsultaCosmos.h"
#include "backoffice/produtos/servicos/DTImagem.h"
#include "backoffice/produtos/servicos/FotoGTIN.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class TCadastroProduto;
class TNCMResolverService;

// One barcode look-up: the database, then the picture of its link. Run on a worker; Abortar from
// any thread.
class TTrabalhoGTIN
{
public:
    struct TResultado
    {
        QString gtin;
        produtosweb::TRespostaCosmos resposta;
        QByteArray foto; // JPEG, empty when none
    };
    TTrabalhoGTIN(QString gtin, QString token, const produtosweb::TConfigProdutosWeb& config,
                  produtosweb::TFabricaClienteWeb fabrica = produtosweb::FabricaClienteCurl());
    TResultado Executar();
    void Abortar();
    const QString& Gtin() const { return m_gtin; }

private:
    QString m_gtin, m_token;
    produtosweb::TConsultaCosmos m_cosmos;
    produtosweb::TFotoGTIN m_fotos;
};

// One NCM suggestion: the texts in order until one gives a code.
class TTrabalhoNCM
{
public:
    struct TResultado
    {
        bool ok = false;
        QString ncm, erro, texto; // texto: the one that gave the answer (or failed last)
        bool excecao = false;
    };
    TTrabalhoNCM(QStringList textos, TNCMResolverService& resolver);
    TResultado Executar();
    void Abortar();

private:
    QStringList m_textos;
    TNCMResolverService& m_resolver;
    std::atomic<bool> m_abortado{false};
};

class TConsultasWebProduto
{
public:
    explicit TConsultasWebProduto(TCadastroProduto& cadastro);

    // The settings as they are now in the database (read again on every call).
    produtosweb::TConfigProdutosWeb LerConfig();

    // --- Barcode look-up
    // The work of a look-up of the typed barcode, or null with the warning to show (a barcode that
    // is not only digits, no token). Nothing is sent for a refused look-up.
    std::unique_ptr<TTrabalhoGTIN> PrepararGTIN(QString& aviso);
    // Fills the row from an answer (screen thread): returns the warning to show (empty when the
    // look-up succeeded). A picture is stored in FOTO and kept in the pictures folder.
    QString AplicarGTIN(const TTrabalhoGTIN::TResultado& r);

    // --- NCM suggestion
    // NCM empty or "00000000".
    bool PrecisaNCM() const;
    // Leaving the description: the description (5 characters or more), else the barcode (8 or
    // more), else the box barcode (more than 7); empty when none fits or the row has an NCM.
    QString TextoParaNCM() const;
    // The search button: description, barcode and box barcode (the non-empty ones), when the row
    // needs an NCM.
    QStringList TextosParaNCM() const;
    // Only 8 digits are taken; true when the row took the code.
    bool AplicarNCM(const QString& ncm);
    // The hidden log of the form ("NCM obtido com sucesso: ...", "Erro ao obter NCM: ...").
    QStringList& Log() { return m_log; }

    // --- Pictures
    QString PastaFotos();
    QString Placeholder();
    // The row's picture, or the placeholder when it has none (null image when neither).
    QImage ImagemAtual();
    // A picture file chosen by the user, drawn stretched into 300 x 300 and stored in FOTO as JPEG;
    // false when the file is no picture or the row is not being edited.
    bool CarregarArquivo(const QString& arquivo);
    // A picture found by the picture finder (its file) into FOTO.
    bool UsarImagem(const QImage& imagem);
    // "Limpar Imagem": FOTO cleared (stored with the next save); the control then shows the
    // placeholder.
    void LimparImagem();
    // "Google Imagens": the address of the image search of the description, or empty with the
    // warning (no description, no search address).
    QString UrlGoogleImagens(QString& aviso) const;
    // The picture finder set up for this product (code and folder).
    std::unique_ptr<produtosweb::TDTImagem> NovoDTImagem(const produtosweb::TConfigProdutosWeb& config) const;

    static QByteArray Jpeg(const QImage& imagem);

private:
    TCadastroProduto& m_cadastro;
    QStringList m_log;
    mutable std::optional<QString> m_urlPesquisa;
};
