#pragma once
#include "fiscal/print/relatorio/RLCodigo128.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "fiscal/print/relatorio/RLDocumento.h"
#include "fiscal/print/relatorio/RLFonte.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A report as bands of controls (the layouts of the fiscal documents are made of these):
// geometry in layout pixels, 96 per inch on every device. A report is prepared into pages
// (TRLDocumento) that are then written as PDF, drawn as images or sent to a TRLDestino.

// What the controls leave on a page, in the coordinates they are given.
class TRLEmissao
{
public:
    std::vector<TRLItem> itens;
    void Adicionar(TRLItem i) { itens.push_back(std::move(i)); }
};

class TRLControle
{
public:
    virtual ~TRLControle() = default;
    QString Nome;
    double Esquerda = 0;
    double Topo = 0;
    double Largura = 0;
    double Altura = 0;
    bool Visivel = true;
    int Tag = 0;
    // When the band grows (its memos need more room): the control moves down by the growth, or
    // its height takes the growth.
    bool AncorarBase = false;
    bool EsticarAltura = false;

    void DefinirGeometria(double esquerda, double topo, double largura, double altura)
    {
        Esquerda = esquerda;
        Topo = topo;
        Largura = largura;
        Altura = altura;
    }
    double Direita() const { return Esquerda + Largura; }
    double Base() const { return Topo + Altura; }
    // Whether the control makes its band grow, and the height it needs.
    virtual bool Cresce() const { return false; }
    virtual double AlturaNecessaria() const { return Altura; }
    // Leaves the control's drawing with its top-left at (x, y), `altura` high.
    virtual void Emitir(TRLEmissao& e, double x, double y, double altura) const = 0;
};

// One line of text in its box (line breaks print as blanks), aligned horizontally and vertically,
// cut at the box's edges.
class TRLRotulo : public TRLControle
{
public:
    QString Texto;
    TRLFonte Fonte;
    Qt::Alignment Alinhamento = Qt::AlignLeft | Qt::AlignTop;
    QColor Fundo = Qt::transparent;
    bool Recortar = true;
    // The text carries "{PAGINA}" and "{ULTIMA}" (the page number and the last page of the report).
    bool Paginacao = false;

    // Width and height taken from the text (the box's left edge stays; right-aligned boxes keep
    // their right edge).
    void AjustarTamanho();
    double LarguraTexto() const;
    void Emitir(TRLEmissao& e, double x, double y, double altura) const override;

protected:
    void emitirLinha(TRLEmissao& e, const QString& linha, double x, double y, double largura, double altura,
                     const QRectF& recorte) const;
};

// Text wrapped into lines within the box's width. Without growth only the whole lines that fit
// the box print; with it the band grows to hold them all.
class TRLMemo : public TRLRotulo
{
public:
    bool CrescerAuto = false;
    bool QuebraAutomatica = true;

    QStringList Linhas() const;
    double AlturaTexto() const;
    // How many lines fit the box's height.
    int LinhasQueCabem() const;
    bool Cresce() const override { return CrescerAuto && Visivel; }
    double AlturaNecessaria() const override;
    void Emitir(TRLEmissao& e, double x, double y, double altura) const override;
};

// One line of text turned 90 degrees (reading upwards) or 270: the text runs along the box's
// height and is aligned along it.
class TRLRotuloGirado : public TRLRotulo
{
public:
    int Angulo = 90;
    void Emitir(TRLEmissao& e, double x, double y, double altura) const override;
};

// A frame, a filled box or a line along the box's middle.
class TRLDesenho : public TRLControle
{
public:
    enum class Forma { Retangulo, LinhaHorizontal, LinhaVertical };
    Forma Tipo = Forma::Retangulo;
    QColor Cor = Qt::black;
    QColor Fundo = Qt::transparent;
    double Espessura = 1;
    Qt::PenStyle Estilo = Qt::SolidLine;
    void Emitir(TRLEmissao& e, double x, double y, double altura) const override;
};

// A picture: stretched to the box (keeping its proportions when `Dimensionar`), or at its own
// size (shrunk to the box when larger), optionally centred.
class TRLImagem : public TRLControle
{
public:
    std::shared_ptr<const QImage> Imagem;
    bool Esticar = false;
    bool Dimensionar = false;
    bool Centralizar = false;

    bool Vazia() const { return !Imagem || Imagem->isNull(); }
    void Limpar() { Imagem.reset(); }
    void Definir(const QImage& img) { Imagem = img.isNull() ? nullptr : std::make_shared<const QImage>(img); }
    // Where the picture lands in a box of that size.
    QRectF Destino(double x, double y, double largura, double altura) const;
    void Emitir(TRLEmissao& e, double x, double y, double altura) const override;
};

// A new control of that name at the end of the list (a band's or a panel's).
template <class T>
T& AdicionarControle(std::vector<std::unique_ptr<TRLControle>>& lista, const QString& nome)
{
    auto c = std::make_unique<T>();
    c->Nome = nome;
    T& r = *c;
    lista.push_back(std::move(c));
    return r;
}

// A Code 128 barcode of the text across the box (less `Margem` on each side), bars as filled boxes.
class TRLCodigoBarras : public TRLControle
{
public:
    QString Dados;
    RLCodigo128::Subconjunto Subconjunto = RLCodigo128::Subconjunto::Automatico;
    double Margem = 0;
    void Emitir(TRLEmissao& e, double x, double y, double altura) const override;
};

// A QR code of the text's UTF-8 bytes (no byte-order mark), square, as large as the box allows,
// with a quiet zone of one module.
class TRLQRCode : public TRLControle
{
public:
    QString Dados;
    int NivelErro = 0; // 0 L, 1 M, 2 Q, 3 H
    void Emitir(TRLEmissao& e, double x, double y, double altura) const override;
};

// Controls placed together (their positions relative to the panel), with an optional frame.
class TRLPainel : public TRLControle
{
public:
    std::vector<std::unique_ptr<TRLControle>> Controles;
    bool Borda = false;
    QColor Fundo = Qt::transparent;

    template <class T>
    T& Adicionar(const QString& nome = {})
    {
        return AdicionarControle<T>(Controles, nome);
    }
    void Limpar() { Controles.clear(); }
    void Emitir(TRLEmissao& e, double x, double y, double altura) const override;
};

enum class TRLTipoBanda {
    Cabecalho,        // top of every page
    Titulo,           // once, on the first page, after the page headers
    CabecalhoColunas, // every page, after the headers (and the titles)
    Detalhe,          // once per record
    Resumo,           // once, after the last record
    Rodape            // bottom of every page
};

class TRLRelatorio;

class TRLBanda
{
public:
    TRLBanda(TRLTipoBanda tipo, QString nome) : Tipo(tipo), Nome(std::move(nome)) {}
    TRLTipoBanda Tipo;
    QString Nome;
    double Altura = 20;
    bool Visivel = true;
    // Grows when its memos need more room (the room under them is kept).
    bool CrescerAuto = true;
    QColor Fundo = Qt::transparent;
    // Set by BeforePrint: this print starts on a new page.
    bool QuebrarPaginaAntes = false;
    // Before each print: false leaves the band out this time (it takes no room). Called again
    // when the band moves to a new page, where the page's number and width may differ.
    std::function<bool(TRLBanda&)> BeforePrint;
    std::function<void(TRLBanda&)> AfterPrint;
    std::vector<std::unique_ptr<TRLControle>> Controles;

    template <class T>
    T& Adicionar(const QString& nome = {})
    {
        return AdicionarControle<T>(Controles, nome);
    }
    void Limpar() { Controles.clear(); }
    // The control of that name (panels searched too), or null.
    TRLControle* Controle(const QString& nome) const;
    template <class T>
    T* Buscar(const QString& nome) const
    {
        return dynamic_cast<T*>(Controle(nome));
    }
    // Every control, those of panels too (the panels before their children).
    void ParaCada(const std::function<void(TRLControle&)>& f) const;
    // The height the band takes when printed now.
    double AlturaFinal() const;
    // The band's drawing with its top-left at (x, y).
    void Emitir(TRLEmissao& e, double x, double y, double largura) const;
};

// Bands printed once per record of their own, in the flow of the report's details.
class TRLSubRelatorio
{
public:
    explicit TRLSubRelatorio(QString nome) : Nome(std::move(nome)) {}
    QString Nome;
    std::vector<std::unique_ptr<TRLBanda>> Bandas;
    // Called with 1, 2, ...: true while there is such a record.
    std::function<bool(int registro)> DataRecord;
    TRLBanda& AdicionarBanda(const QString& nome);
};

class TRLRelatorio
{
public:
    TRLRelatorio();
    ~TRLRelatorio();
    TRLRelatorio(const TRLRelatorio&) = delete;
    TRLRelatorio& operator=(const TRLRelatorio&) = delete;

    QString Titulo;
    QSizeF PapelMm = QSizeF(210, 297);
    double MargemSuperior = 10; // millimetres
    double MargemInferior = 10;
    double MargemEsquerda = 10;
    double MargemDireita = 10;
    // A continuous roll: one page as tall as its content.
    bool AlturaIlimitada = false;
    // Layout pixels are drawn at this scale (1: 96 per inch).
    double Escala = 1;
    TRLOpcoesImpressao Opcoes;
    // Reports chained behind this one print in the same job, each numbering its own pages.
    TRLRelatorio* ProximoRelatorio = nullptr;

    // Once, before the first page.
    std::function<void(TRLRelatorio&)> BeforePrint;
    // The report's own records (1, 2, ...: true while there is one); none set: one record.
    std::function<bool(int registro)> DataRecord;
    // At the start of each page, before its bands: may move and narrow the bands' area
    // (DeslocamentoConteudo, LarguraConteudo) and set what the page panel holds.
    std::function<void(TRLRelatorio&)> AoIniciarPagina;
    // Drawn on every page from the printable area's top-left (when visible).
    TRLPainel PainelPagina;

    TRLBanda& AdicionarBanda(TRLTipoBanda tipo, const QString& nome);
    // Placed in the details' flow where it is added.
    TRLSubRelatorio& AdicionarSubRelatorio(const QString& nome);
    TRLBanda* Banda(const QString& nome) const;
    // Every band, those of sub-reports too.
    std::vector<TRLBanda*> Bandas() const;

    // While preparing: the page being filled (from 1), the bands' left offset and width.
    int PaginaAtual() const { return m_pagina; }
    double DeslocamentoConteudo = 0;
    double LarguraConteudo = -1; // negative: the printable width less the offset
    double LarguraUtil() const;
    double AlturaUtil() const;
    double LarguraDisponivel() const;
    // Room left on the page for details (the page footers' room kept out).
    double EspacoRestante() const { return m_restante; }

    // This report's pages.
    TRLDocumento Preparar();
    // This report's and those chained behind it, in one document.
    TRLDocumento PrepararCadeia();

private:
    friend class TRLPreparacao;
    struct Elemento
    {
        std::unique_ptr<TRLBanda> banda;
        std::unique_ptr<TRLSubRelatorio> sub;
    };
    std::vector<Elemento> m_elementos;
    int m_pagina = 0;
    double m_restante = 0;
};
