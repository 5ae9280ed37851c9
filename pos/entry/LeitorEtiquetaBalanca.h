#pragma once
// Scale labels: the 13-digit barcodes a section scale prints (prefix, product scale code,
// total price or weight, EAN-13 check digit), read with a known layout or learned from one
// real label. No database, no state between calls; nothing here raises.
#include <QChar>
#include <QString>

// What the label's value holds.
enum class TModoValorBalanca { mvbPreco = 0, mvbPeso = 1 };

// One label layout. Positions are 1-based from the left of the code.
struct TConfigLayoutBalanca
{
    QChar Prefixo = QLatin1Char('2');
    int TamanhoTotal = 13;
    int PosicaoPLU = 2;
    int TamanhoPLU = 4;
    int PosicaoValor = 8;
    int TamanhoValor = 5;
    TModoValorBalanca Modo = TModoValorBalanca::mvbPeso;
    bool ValidarDV = false;

    // 1000 for weight (grams), 100 for price (cents).
    int Divisor() const { return Modo == TModoValorBalanca::mvbPeso ? 1000 : 100; }

    static TConfigLayoutBalanca PresetPLU4(TModoValorBalanca AModo, QChar APrefixo);
    static TConfigLayoutBalanca PresetPLU5(TModoValorBalanca AModo, QChar APrefixo);
    static TConfigLayoutBalanca PresetPLU6(TModoValorBalanca AModo, QChar APrefixo);
    // The layout the sale screen builds from its settings: model 2 has a 5-digit scale code.
    static TConfigLayoutBalanca Legado(int AModeloBalanca, TModoValorBalanca AModo, QChar APrefixo);
};

// Outcome of reading one label.
struct TResultadoEtiqueta
{
    bool Reconhecida = false;
    QString Motivo;
    QString PLU;
    int CodigoProduto = 0;
    QString ValorBrutoTexto;
    TModoValorBalanca Modo = TModoValorBalanca::mvbPreco;
    int Divisor = 100;
    QChar DvInformado;
    QChar DvCalculado; // null when it cannot be computed
    bool DvOk = false;

    // "1,234 kg" or "12,34 (R$)" with the given decimal separator; empty without a value.
    QString ValorParaExibicao(QChar separadorDecimal = QLatin1Char(',')) const;
    QString Resumo(QChar separadorDecimal = QLatin1Char(',')) const;
};

// Outcome of learning a layout from one sample label.
struct TResultadoIdentificacao
{
    bool Ok = false;
    QString Motivo;
    TModoValorBalanca Modo = TModoValorBalanca::mvbPreco;
    int PosicaoValor = 0;
    int TamanhoValor = 0;
    QChar Prefixo = QLatin1Char('2');
    bool Ambiguo = false;
    QString Aviso;

    QString Resumo() const;
};

// True when the text is not empty and every character is an ASCII digit.
bool ApenasDigitos(const QString& texto);
// EAN-13 check digit of a 12-digit body; the null character when the body is not 12 ASCII digits.
QChar CalcularDvEan13(const QString& corpo);

namespace uLeitorEtiquetaBalanca {
void LerEtiqueta(const QString& codigo, const TConfigLayoutBalanca& layout, TResultadoEtiqueta& resultado);
// Price in reais and weight in kilograms as printed on the same label.
void IdentificarLayout(const QString& codigo, double preco, double peso, TResultadoIdentificacao& resultado);
} // namespace uLeitorEtiquetaBalanca
