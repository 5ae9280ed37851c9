#pragma once
#include "fiscal/print/FiscNFeDANFeRL.h"

// The compact DANFE layouts, on a strip as tall as its content: the simplified DANFE (90 mm
// wide; with the printer's Etiqueta a label mode of its own without items, tax line and invoice
// boxes) and the shipping label (110 mm wide: issuer, key, protocol, recipient and additional
// information). Both share the key band with its barcodes (one of the whole key when it is all
// digits, else two of its halves) and the recipient band with its status line.
class TfrlDANFeRLCompacto : public TfrlDANFeRL
{
public:
    ~TfrlDANFeRLCompacto() override;

    // The status line of the recipient band (hidden when empty).
    QString LinhaStatus() const;

protected:
    explicit TfrlDANFeRLCompacto(bool etiqueta);
    void RLNFeBeforePrint();
    virtual void InicializarDados();
    bool rlb01_ChaveBeforePrint(TRLBanda& b);
    bool RLb04_DestinatarioBeforePrint(TRLBanda& b);
    bool RLb05c_Lin_ItensBeforePrint(TRLBanda& b);

    // shared helpers
    double largura() const;
    TRLRotulo& texto(TRLBanda& b, const QString& t, double x, double y, double w, double px, bool negrito = false,
                     Qt::Alignment a = Qt::AlignLeft);
    TRLMemo& memo(TRLBanda& b, const QString& t, double x, double y, double w, double px, bool negrito = false);
    TRLDesenho& linha(TRLBanda& b, double y);
    QString numero() const;
    QString endereco(const QString& xLgr, const QString& nro, const QString& xCpl, const QString& xBairro,
                     const QString& xMun, const QString& uf) const;
    QString tipoEmissao() const;

    bool m_modoEtiqueta; // the label layout, or the simplified one in label mode
    bool m_logoCarregado = false;
    QImage m_logo;
};

class TfrlDANFeRLSimplificado : public TfrlDANFeRLCompacto
{
public:
    TfrlDANFeRLSimplificado();
    QString NomeClasse() const override { return QStringLiteral("TfrlDANFeRLSimplificado"); }

protected:
    void InicializarDados() override;

private:
    bool RLb02_EmitenteBeforePrint(TRLBanda& b);
    bool RLb03_DadosGeraisBeforePrint(TRLBanda& b);
    bool rlb05a_Cab_ItensBeforePrint(TRLBanda& b);
    bool rlb05b_Desc_ItensBeforePrint(TRLBanda& b);
    bool RLb06a_TotaisBeforePrint(TRLBanda& b);
    bool AdicionarFaturaReal(TRLBanda& b);
    bool AdicionarFatura(TRLBanda& b);
    bool RLb06b_TributosBeforePrint(TRLBanda& b);
    bool rlb06a_Totais_EtiquetaBeforePrint(TRLBanda& b);
    bool RLBand1BeforePrint(TRLBanda& b);
    int FNumItem = 0;
};

class TfrlDANFeRLEtiqueta : public TfrlDANFeRLCompacto
{
public:
    TfrlDANFeRLEtiqueta();
    QString NomeClasse() const override { return QStringLiteral("TfrlDANFeRLEtiqueta"); }

private:
    bool RLb02_EmitenteBeforePrint(TRLBanda& b);
    bool RLBand1BeforePrint(TRLBanda& b);
};
