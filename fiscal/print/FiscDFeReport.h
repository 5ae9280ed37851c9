#pragma once
#include "common/base/Currency.h"

#include <QDateTime>
#include <QString>

// Text operations of every fiscal layout.
namespace FiscTextoRelatorio {

// The value with the mask (default ",0.00"): decimal comma, thousands point ("," in the mask),
// as many decimals as "0" after its ".", as many integer digits at least as "0" before it ("##00.00"
// gives 05,00 for 5); a mask may start with a literal text ("-,0.00" gives -5,00 for 5, "R$ #,##0.00"
// R$ 1.234,50). Rounded half away from zero.
QString FormatFloatBr(Currency valor, const QString& mascara = QStringLiteral(",0.00"));
QString FormatFloatBr(double valor, const QString& mascara = QStringLiteral(",0.00"));
// The number in decimal, zeros on the left up to the length.
QString Poem_Zeros(qint64 numero, int tamanho);
QString PadRight(const QString& texto, int n, QChar preenche = u' ');
QString PadLeft(const QString& texto, int n, QChar preenche = u' ');
QString PadCenter(const QString& texto, int n, QChar preenche = u' ');
// "|"-separated fields spread from the left edge to the right edge of n columns.
QString PadSpace(const QString& texto, int n, QChar separador = u'|');
// Word wrap at n columns; existing line breaks stay.
QString QuebraLinhas(const QString& texto, int n);
// "DD/MM/YYYY hh:nn:ss" whatever the locale; empty for a date-time not set.
QString FormatDateTimeBr(const QDateTime& valor);
QString FormatDateBr(const QDateTime& valor);

} // namespace FiscTextoRelatorio

enum TDetFormato { tdetInteger, tdetMascara };

// Decimal places and masks of quantities, unit prices and rates.
class TCasasDecimais
{
public:
    TDetFormato Formato = tdetInteger;
    int qCom() const { return m_qCom; }
    void SetqCom(int v) { m_qCom = std::clamp(v, 0, 4); }
    int vUnCom() const { return m_vUnCom; }
    void SetvUnCom(int v) { m_vUnCom = std::clamp(v, 0, 10); }
    int Aliquota() const { return m_aliquota; }
    void SetAliquota(int v) { m_aliquota = std::clamp(v, 0, 4); }
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString MaskAliquota = QStringLiteral(",0.00");

private:
    int m_qCom = 2;
    int m_vUnCom = 2;
    int m_aliquota = 2;
};

// Placement of the expanded logo in the report layouts: when any of the four is at least 1 the
// logo takes exactly that box; `Dimensionar` keeps its proportions, `Esticar` stretches it.
struct TExpandeLogoMarcaConfig
{
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    int Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

// Base of every fiscal-document printer: where PDF files go and under which name, copies, logo and
// credit texts, margins, decimal places and the number formats. It prints nothing itself.
class TFiscDFeReport
{
public:
    TFiscDFeReport() = default;
    virtual ~TFiscDFeReport() = default;
    TFiscDFeReport(const TFiscDFeReport&) = delete;
    TFiscDFeReport& operator=(const TFiscDFeReport&) = delete;

    // The class name printed in "not implemented" failures.
    virtual QString NomeClasse() const { return QStringLiteral("TFiscDFeReport"); }

    int NumCopias() const { return m_numCopias; }
    void SetNumCopias(int v)
    {
        if (v >= 0) m_numCopias = v;
    }

    // The PDF folder, with a trailing delimiter: the stored one (trimmed), else the program's
    // folder + "pdf/"; with UsaSeparadorPathPDF, the per-document folder of GetSeparadorPathPDF.
    QString PathPDF() const;
    // A value naming a file (C:\x\nota.pdf) keeps its folder here and gives its name to
    // NomeDocumento.
    void SetPathPDF(const QString& valor);
    QString NomeDocumento() const { return m_nomeDocumento; }
    // A value with a folder gives the folder to PathPDF; a name without extension gets ".pdf";
    // an empty value leaves the name as it was.
    void SetNomeDocumento(const QString& valor);
    // Full name of the last PDF file written.
    QString ArquivoPDF() const { return m_arquivoPDF; }
    bool UsaSeparadorPathPDF = false;
    virtual QString GetSeparadorPathPDF(const QString& pasta) const { return pasta; }

    QString Impressora;
    QString Logo;
    QString Sistema = QStringLiteral("Fisc - sistema de gestão");
    QString Usuario;
    QString Site;
    QString Email;
    double MargemInferior = 8;
    double MargemSuperior = 8;
    double MargemEsquerda = 6;
    double MargemDireita = 5.1;
    bool MostraPreview = true;
    bool MostraSetup = false;
    bool MostraStatus = true;
    bool ExpandeLogoMarca = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    // Continuous pre-printed paper (the DANFE and SAT layouts leave its printed parts out).
    bool FormularioContinuo = false;
    // The report layouts drawn at NovaEscala pixels per inch against their 96, when set.
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    TCasasDecimais CasasDecimais;
    int FIndexImpressaoIndividual = 0;
    int FIndexImpressaoEventosIndividual = 0;

    virtual QString FormatarQuantidade(Currency valor, bool forcarDecimais = true) const;
    virtual QString FormatarValorUnitario(double valor) const;
    virtual QString FormatarAliquota(double valor) const;
    // Every occurrence of the word in the text wrapped in the tag and its closing tag.
    static QString DestacarTexto(const QString& texto, const QString& palavra, const QString& tag);

protected:
    QString m_arquivoPDF;

private:
    int m_numCopias = 1;
    QString m_pathPDF;
    QString m_nomeDocumento;
};
