#pragma once
// TDTImagem: a picture for a product from its barcode and description, for any screen that wants
// one (the product form's picture menu). First the barcode database's image service
// ("<URL_COSMOS_IMAGEM>/products/<code>"), else the web image search page
// ("<URL_PESQUISA_IMAGEM>/search?q=<code + description>&tbm=isch") read with libxml2's HTML parser:
// the second <img> of the page is the candidate, or the one the user picks in the selector
// (ISeletorImagens, with HabilitaSeletor). The picture is saved as "<digits>.jpg" in the pictures
// folder, loaded into Imagem and given as MIME base64 in ImgBase64 with TamanhoKB.
//
// Safety of what is saved: the file name is the digits of NomeDaImagem, else of Codigo (nothing is
// written when neither has one), always inside the pictures folder; an earlier file of that name is
// replaced only by a new picture. Only http/https addresses are fetched (redirects too), an answer
// above the size cap (TAMANHO_MAX_IMAGEM_KB) is dropped, and only bytes that decode as a picture
// are saved (as JPEG).
//
// Buscar blocks for the requests (run it off the screen thread; Abortar from any thread ends it).
// Errors of the network reach the caller as EFiscException; "not found" is no error (CaminhoDaImagem
// then names the file that was not written, Imagem and ImgBase64 keep their values).
#include "backoffice/produtos/servicos/ClienteWeb.h"
#include "backoffice/produtos/servicos/ConsultaCosmos.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace produtosweb {

// The user's choice among the images of the search page: (position from 1, address) pairs; the
// chosen address, empty when none.
class ISeletorImagens
{
public:
    virtual ~ISeletorImagens() = default;
    virtual QString Escolher(const QList<QPair<int, QString>>& imagens) = 0;
};

struct TConfigDTImagem
{
    QString urlImagemCosmos; // CONFIG.URL_COSMOS_IMAGEM; empty: that step is skipped
    QString urlPesquisa;     // CONFIG.URL_PESQUISA_IMAGEM; empty: that step is skipped
    QString pastaFotos;      // the pictures folder
    TLimitesWeb limites;
};

class TDTImagem
{
public:
    explicit TDTImagem(TConfigDTImagem config, TFabricaClienteWeb fabrica = FabricaClienteCurl());

    // On input the folder (inside the pictures folder; empty: the pictures folder itself); after
    // Buscar the full path of the file.
    QString CaminhoDaImagem;
    QImage Imagem;
    bool ConsultarNaCosmos = true;
    bool HabilitaSeletor = false;
    QString TipoImagem; // kept, not used by the search
    QString ImgBase64;
    double TamanhoKB = 0;
    bool MostrarBarraStatus = false;
    // Shows (true) and hides (false) the caller's wait window when MostrarBarraStatus is set.
    std::function<void(bool)> BarraStatus;
    ISeletorImagens* Seletor = nullptr;

    void Buscar(const QString& Codigo, const QString& Descricao, const QString& NomeDaImagem);
    void Abortar();

    // The steps of Buscar, for a screen that asks the user between them on its own thread:
    // Preparar sets the target file (false: no safe name, nothing to do); BuscarNaCosmos asks the
    // image service (true: saved); PesquisarNaWeb gives the <img> addresses of the search page;
    // BaixarCandidato fetches one address (true: saved).
    bool Preparar(const QString& Codigo, const QString& NomeDaImagem);
    bool BuscarNaCosmos(const QString& Codigo);
    QStringList PesquisarNaWeb(const QString& Codigo, const QString& Descricao);
    bool BaixarCandidato(const QString& candidato);
    // The candidate of a result list: the second entry without an inline JPEG prefix (empty with
    // fewer than two), and the entries the selector offers (those holding "http", by position).
    static QString Candidato(const QStringList& imagens);
    static QList<QPair<int, QString>> Opcoes(const QStringList& imagens);
    // True when the last Buscar saved a picture.
    bool Encontrou() const { return m_encontrou; }

    // The "src" of every <img> of an HTML page, trimmed, in document order.
    static QStringList ImagensDaPagina(const QByteArray& html);
    // The value of "q": the code, " + " and the description, trimmed, every blank a "+", every
    // other character percent-encoded.
    static QString ConsultaPesquisa(const QString& codigo, const QString& descricao);
    // The file as MIME base64 (76 characters a line, CR LF between lines) of the picture written in
    // its own format; tamanhoKB = bytes / 1024. Empty when the file is no picture.
    static QString Base64DoArquivo(const QString& arquivo, double* tamanhoKB = nullptr);

private:
    TRespostaWeb get(const TPedidoWeb& p);
    bool gravar(const QByteArray& bytes, const QString& arquivo);

    TConfigDTImagem m_config;
    TSessaoWeb m_sessao;
    bool m_encontrou = false;
    QString m_arquivo;
    QString m_pagina; // the address of the search page that answered
};

} // namespace produtosweb
