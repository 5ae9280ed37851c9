#pragma once
#include "fiscal/print/FiscSATExtrato.h"
#include "fiscal/print/relatorio/RLRelatorio.h"

// The SAT receipts on a receipt roll drawn as a page layout (the band-report layer): the full and
// summary sale receipts and the cancellation receipt (the cancelled sale and the cancellation
// document one below the other), printed or previewed through the program's destination, or
// written as PDF (file or stream) or HTML (one file) by `Filtro`.

class TFiscSATExtratoReportClass : public TFiscSATExtratoClass
{
public:
    TFiscSATExtratoReportClass();
    QString NomeClasse() const override { return QStringLiteral("TFiscSATExtratoReportClass"); }

    int LarguraBobina = 302;
    int EspacoFinal = 0;
    int LogoWidth = 77;
    int LogoHeigth = 50;
    bool LogoStretch = false;
    bool LogoAutoSize = true;
    bool LogoCenter = true;
    bool LogoVisible = true;
};

class TFiscSATExtratoFortes;

class TFiscSATExtratoFortesFr
{
public:
    TFiscSATExtratoFortesFr(TFiscSATExtratoFortes& owner, bool resumido);
    ~TFiscSATExtratoFortesFr();
    TFiscSATExtratoFortesFr(const TFiscSATExtratoFortesFr&) = delete;
    TFiscSATExtratoFortesFr& operator=(const TFiscSATExtratoFortesFr&) = delete;

    TRLRelatorio rlVenda;
    TRLRelatorio rlCancelamento;
    // The fiscal observation lines of the sale (built when the form is made).
    QStringList ObservacoesFisco;
    // The text of an item's middle memo in a memo `largura` pixels wide.
    QString TextoItem(int item, double largura) const;

private:
    void montarVenda();
    void montarCancelamento();
    void cabecalho(TRLBanda& b, double largura, bool cancelamento);
    void bandaTeste(TRLRelatorio& r);
    void fim(TRLBanda& b, double y, double largura);
    double blocoSAT(TRLBanda& b, double y, double largura, int serie, const TDataHoraCFe& quando, const QString& id,
                    const QString& conteudo, const QString& consumidor, bool tributos);
    QString consumidor() const;

    TFiscSATExtratoFortes& o;
    const TCFe& c;
    bool m_resumido;
    QImage m_logo;
    int FNumItem = 0;
    int FNumPagto = 0;
    int FNumObs = 0;
};

class TFiscSATExtratoFortes : public TFiscSATExtratoReportClass
{
public:
    QString NomeClasse() const override { return QStringLiteral("TFiscSATExtratoFortes"); }

    using TFiscSATExtratoClass::ImprimirExtrato;
    using TFiscSATExtratoClass::ImprimirExtratoCancelamento;
    using TFiscSATExtratoClass::ImprimirExtratoResumido;
    void ImprimirExtrato(const TCFe* cfe = nullptr) override;
    void ImprimirExtratoResumido(const TCFe* cfe = nullptr) override;
    void ImprimirExtratoCancelamento(const TCFe* cfe = nullptr, const TCFeCanc* cfeCanc = nullptr) override;
    // PDF into the stream (Filtro is fiPDF for the print and back afterwards).
    void ImprimirExtrato(QIODevice& stream, const TCFe* cfe = nullptr) override;
    void ImprimirExtratoResumido(QIODevice& stream, const TCFe* cfe = nullptr) override;
    void ImprimirExtratoCancelamento(QIODevice& stream, const TCFe* cfe = nullptr,
                                     const TCFeCanc* cfeCanc = nullptr) override;

    // The pages of the bound documents and layout (what the operations print or write).
    TRLDocumento Preparar();
    // "CFe-" + the sale's key, or "CFeCan-" + the cancellation's, in groups of four joined by "_".
    QString TituloTrabalho() const;

private:
    void imprimir();
};
