#pragma once
#include "fiscal/print/FiscNFeDANFeRL.h"

#include <QDateTime>

// The DANFE in boxed sections of the national model, on A4 portrait or landscape: one
// implementation, the page's orientation its parameter. Portrait: the receipt stub as a band at
// the top (or the bottom) of page 1, section titles above the boxes. Landscape: the stub as a
// tall panel beside page 1, section titles turned at the left of each box, a wider item row.
class TfrlDANFeRLQuadros : public TfrlDANFeRL
{
public:
    explicit TfrlDANFeRLQuadros(bool paisagem);
    ~TfrlDANFeRLQuadros() override;

    bool Paisagem() const { return m_paisagem; }

    // What InicializarDados fixed (tests and the bands read it).
    struct Cabecalho
    {
        QString xMotivo;           // the status text in the key box
        QString canceladaDenegada; // "NF-e CANCELADA" / "NF-e DENEGADA" on every page
        QString homologacao;       // the stamp line of the additional-data box
        bool mostraProtocolo = true;
        QString legendaProtocolo;
        QString protocolo;
        bool portal = true; // the portal lines (else, in contingency, the second barcode)
        int linhasPortal = 3;
        bool segundoCodigo = false;
        QString chaveContingencia; // digits of the second barcode
        bool avisoContingencia = false;
        QString aviso1, aviso2;
    };
    const Cabecalho& DadosCabecalho() const { return m_cab; }
    // The additional information as split between the box of page 1 and the continuation.
    QString InformacoesComplementares() const { return m_infCompl; }
    QString ContinuacaoInformacoes() const { return m_continuacao; }

protected:
    void RLNFeBeforePrint();
    void InicializarDados();
    void DefinirCabecalho();
    void DefinirDadosAdicionais();

private:
    struct Celula;
    struct Geometria;
    void criarBandas();
    void iniciarPagina();

    // band builders (each builds its controls for the current page's width)
    bool montarRecibo(TRLBanda& b);
    bool montarReciboBarra(TRLBanda& b);
    bool montarDivisao(TRLBanda& b);
    bool montarEmitente(TRLBanda& b);
    bool montarDestinatario(TRLBanda& b);
    bool montarLocal(TRLBanda& b, bool retirada);
    bool montarFaturaReal(TRLBanda& b);
    bool montarDuplicatas(TRLBanda& b);
    bool montarPagamentos(TRLBanda& b);
    bool montarImposto(TRLBanda& b);
    bool montarTransporte(TRLBanda& b);
    bool montarCanceladaDenegada(TRLBanda& b);
    bool montarAvisoContingencia(TRLBanda& b);
    bool montarCabecalhoItens(TRLBanda& b);
    bool montarItem(TRLBanda& b);
    bool montarInfAdProduto(TRLBanda& b);
    bool montarContinuacao(TRLBanda& b);
    bool montarISSQN(TRLBanda& b);
    bool montarDadosAdicionais(TRLBanda& b);
    void montarPainelCanhoto();

    // shared helpers
    double largura() const;
    // The section's title and where its boxes start (x, y) and how wide they are.
    QRectF secao(TRLBanda& b, const QString& retrato, const QStringList& paisagem, double alturaCaixas,
                 bool esticarTitulo = false);
    void linhaCelulas(TRLBanda& b, double x, double y, double w, double h, const std::vector<Celula>& celulas);
    TRLRotulo& legenda(TRLBanda& b, const QString& texto, double x, double y, double w, int tag = 10);
    TRLRotulo& valor(TRLBanda& b, const QString& texto, double x, double y, double w, double h,
                     Qt::Alignment a = Qt::AlignLeft);
    TRLDesenho& moldura(TRLBanda& b, double x, double y, double w, double h, bool preImpresso = false);
    void ajustarFontes(TRLBanda& b);
    bool continuo() const;
    QString numeroDocumento() const;
    QString serie() const;
    QString enderecoEmitenteLinha1() const;
    QString enderecoEmitente() const;
    struct Colunas;
    Colunas colunasItens(double w) const;
    // A box of slots four to a row (five in landscape), each slot under the columns' captions and
    // holding one entry (instalments, payments).
    struct ColunaGrade;
    void montarGrade(TRLBanda& b, const QString& titulo, const QString& tituloCurto, const QString& tituloLongo,
                     const std::vector<ColunaGrade>& colunas, const std::vector<QStringList>& entradas,
                     const QString& nome);

    bool m_paisagem;
    Cabecalho m_cab;
    QString m_infCompl;
    QString m_continuacao;
    int FNumItem = 0;
    QString FRecebemoDe;
    bool m_canhotoRemovido = false;
    bool m_logoCarregado = false;
    QImage m_logo;
    QImage m_marcaDagua;
    bool m_sombra = false;           // landscape: the next item row is shaded
    double m_alturaSecaoTitulo = 12; // portrait: room of a section title above its boxes
};

class TfrlDANFeRLRetrato : public TfrlDANFeRLQuadros
{
public:
    TfrlDANFeRLRetrato() : TfrlDANFeRLQuadros(false) {}
    QString NomeClasse() const override { return QStringLiteral("TfrlDANFeRLRetrato"); }
};

class TfrlDANFeRLPaisagem : public TfrlDANFeRLQuadros
{
public:
    TfrlDANFeRLPaisagem() : TfrlDANFeRLQuadros(true) {}
    QString NomeClasse() const override { return QStringLiteral("TfrlDANFeRLPaisagem"); }
};
