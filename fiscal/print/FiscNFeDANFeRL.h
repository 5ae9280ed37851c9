#pragma once
#include "fiscal/print/FiscDANFeReport.h"
#include "fiscal/print/relatorio/RLRelatorio.h"

#include <QColor>
#include <QIODevice>
#include <QList>

#include <memory>

// The DANFE of an NF-e (model 55) on the band-report layer: A4 portrait or landscape, the
// simplified strip and the shipping label, printed or previewed through the program's printer
// destination (TRLDestino), or written as PDF to files or a stream.

enum TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

// The fonts of the A4 layouts.
class TFonte
{
public:
    TNomeFonte Nome = nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0; // 0 or less: 7
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;
    // "Times New Roman", "Courier New" or "Arial".
    QString Familia() const;
};

class TFiscNFeDANFeRL;

// The base of the DANFE layouts: one report definition `RLNFe`, its PDF filter, the note and
// the printer whose settings apply. A layout is made for one note and one job, and freed at the
// job's end, also when the job fails.
class TfrlDANFeRL
{
public:
    TfrlDANFeRL();
    virtual ~TfrlDANFeRL();
    TfrlDANFeRL(const TfrlDANFeRL&) = delete;
    TfrlDANFeRL& operator=(const TfrlDANFeRL&) = delete;

    virtual QString NomeClasse() const = 0;

    TRLRelatorio RLNFe;
    TRLFiltroPDF RLPDFFilter1;
    const TNFe* fpNFe = nullptr;
    TFiscNFeDANFeRL* fpDANFe = nullptr;
    QColor fpCorDestaqueProdutos;
    // Width taken from left-aligned data fields when writing PDF (10), 0 when printing.
    int fpAuxDiferencaPDF = 0;
    int fpQuantItens = 0;

    // The layout class of a job: makes a new form of that class.
    using TFabrica = std::unique_ptr<TfrlDANFeRL> (*)();
    template <class T>
    static std::unique_ptr<TfrlDANFeRL> Criar()
    {
        return std::make_unique<T>();
    }

    // All notes in one job (one preview or one print), page numbers restarting for each note.
    static void Imprimir(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const QList<const TNFe*>& notas);
    static void SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TNFe& nfe, const QString& arquivo);
    static void SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TNFe& nfe, QIODevice& stream);

    // The pages of the note as this layout prepares them (what the three operations above send).
    static TRLDocumento Preparar(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TNFe& nfe, bool pdf = false);

protected:
    // The PDF filter's title and keywords from fpNFe.
    void AdicionaInformacaoPDF();
    // With AlterarEscalaPadrao, the layout drawn at NovaEscala against its 96 pixels per inch.
    void AjustarEscala();
    void FormCreate();

private:
    static std::unique_ptr<TfrlDANFeRL> criar(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TNFe& nfe);
};

// The settings every report-pack layout of the system takes from its printer (DANFE, DANFCe,
// SAT, events, voided numbers), and the helpers they share. No state.
class TDFeReportFortes
{
public:
    // Progress window, printer dialog, printer, duplex and copies of the job.
    static void AjustarReport(TRLRelatorio& relatorio, const TFiscDFeReport& config);
    // The report's four margins from the printer's (millimetres).
    static void AjustarMargem(TRLRelatorio& relatorio, const TFiscDFeReport& config);
    // Checks the PDF file name and creates its folder: "Erro ao gerar PDF. Arquivo não informado",
    // "Erro ao gerar PDF. Diretório: <folder> não pode ser criado".
    static void AjustarFiltroPDF(TRLFiltroPDF& filtro, const TFiscDFeReport& config, const QString& arquivo);
    // The logo of the file the text names, or of the text's own bytes; false (image cleared)
    // when nothing readable loads.
    static bool CarregarLogo(TRLImagem& imagem, const QString& logo);
    static void AjustarLogo(TRLImagem& imagem, const TExpandeLogoMarcaConfig& config);
    // Lowers the font one point at a time (down to `tamanhoMinimo`, at least 1) until the whole
    // text fits the control's width.
    static void DiminuirFonteSeNecessario(TRLRotulo& rotulo, int tamanhoMinimo);
    // The "|"-separated parts spread with blanks as wide as fits in `largura` pixels.
    static QString EspacejarTextoGrafico(const QString& texto, double largura, const TRLFonte& fonte);
};

// The printer of the A4 DANFE (and of the simplified and label DANFE) that the NF-e engine
// calls; it also prints the engine's events and its voiding of numbers (DANFeEventoRL.h).
class TFiscNFeDANFeRL : public TFiscNFeDANFEClass
{
public:
    TFiscNFeDANFeRL();
    QString NomeClasse() const override { return QStringLiteral("TFiscNFeDANFeRL"); }

    TFonte Fonte;
    QString MarcadAgua;
    int LarguraCodProd = 54;
    int AltLinhaComun = 30;
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    QColor CorDestaqueProdutos = Qt::white;
    int TamanhoLogoHeight = 0;
    int TamanhoLogoWidth = 0;
    int RecuoEndereco = 0;
    int RecuoEmpresa = 0;
    int RecuoLogo = 0;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

    // The EAN column of the landscape layout; always false while TipoDANFE is tiRetrato.
    bool ExibeEAN() const;
    virtual void SetExibeEAN(bool v);
    void SetTipoDANFE(TFiscTipoImpressao v) override;

    // The layout class the settings choose: landscape, simplified (with its own label mode),
    // label, else portrait.
    TfrlDANFeRL::TFabrica Layout() const;

    // The note given, or every note of the bound engine, in one job.
    void ImprimirDANFE(const TNFe* nfe = nullptr) override;
    // One file per note ("<key>-nfe.pdf" in PathPDF unless NomeDocumento says otherwise);
    // ArquivoPDF gets the path, or the paths separated by CR LF.
    void ImprimirDANFEPDF(const TNFe* nfe = nullptr) override;
    // The PDF written into the stream (emptied first): the note's, or the last note's.
    void ImprimirDANFEPDF(QIODevice& stream, const TNFe* nfe = nullptr) override;
    // As above; no stream raises "AStream precisa estar definido".
    void ImprimirDANFEPDF(QIODevice* stream, const TNFe* nfe = nullptr);

    // The file name of a note's PDF: NomeDocumento, or the key's digits + "-nfe.pdf"; in the
    // name's folder, or in PathPDF.
    QString ArquivoPDFNota(const TNFe& nfe) const;

    // Every event of the engine, one job each, with the note of its key (the note given, else
    // the engine's note of the same key, else none). "Evento não informado" without events.
    void ImprimirEVENTO(const TNFe* nfe = nullptr) override;
    // One PDF per event ("<event id digits>-procEventoNFe.pdf"); ArquivoPDF gets the paths
    // separated by CR LF.
    void ImprimirEVENTOPDF(const TNFe* nfe = nullptr) override;
    // One event into the stream: the note's own event (or the first), with its note.
    void ImprimirEVENTOPDF(QIODevice& stream, const TNFe* nfe = nullptr) override;
    // The engine's voiding record ("Inutilização não informada" without one).
    void ImprimirINUTILIZACAO(const TNFe* nfe = nullptr) override;
    // "<voiding id digits>-procInutNFe.pdf" in PathPDF (unless NomeDocumento says otherwise).
    void ImprimirINUTILIZACAOPDF(const TNFe* nfe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(QIODevice& stream, const TNFe* nfe = nullptr) override;
    QString ArquivoPDFEvento(const TFiscEventoImpressao& evento) const;
    QString ArquivoPDFInutilizacao(const TFiscInutilizacaoImpressao& inut) const;

private:
    QList<const TNFe*> notas(const TNFe* nfe) const;
    const TFiscEventosImpressao& eventos() const;
    const TFiscInutilizacaoImpressao& inutilizacao() const;
    // The engine's note whose key is the event's, or null.
    const TNFe* notaDoEvento(const TFiscEventoImpressao& evento) const;
    QString arquivoPadrao(const QString& nome) const;
    bool m_exibeEAN = false;
};
