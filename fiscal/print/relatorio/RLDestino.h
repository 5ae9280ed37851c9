#pragma once
#include "common/base/Servico.h"
#include "fiscal/print/relatorio/RLDocumento.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Another file a preview offers to write besides the PDF (a spreadsheet of the same data): the
// action's caption, the file dialog's filter, the extension added when the name has none, the name
// suggested, and what writes the file (raises EFiscException on failure).
struct TRLExportacao
{
    QString Nome;
    QString Filtro;
    QString Extensao;
    QString ArquivoSugerido;
    std::function<void(const QString& arquivo)> Gravar;
};

// How a job goes to a printer: which one (empty: the current printer), how many copies (0 or
// less: the printer's own count), duplex off, the printer dialog first, a progress window, the
// preview's caption.
struct TRLOpcoesImpressao
{
    QString Impressora;
    int Copias = 1;
    bool DesligarDuplex = true;
    bool MostrarDialogo = false;
    bool MostrarProgresso = false;
    QString TituloVisualizacao = QStringLiteral("Visualização");
    // The preview's other exports, one action each.
    std::vector<TRLExportacao> Exportacoes;
};

// The PDF output of a report: the file it writes (or a device), its progress flag and the
// document information. A preview saves "Salvar PDF" through the job's filter.
class TRLFiltroPDF
{
public:
    QString DisplayName = QStringLiteral("Documento PDF");
    QString FileName;
    bool ShowProgress = false;
    TRLInfoPDF Info;

    // Writes the pages into FileName (created or replaced); raises ERLRelatorio when the file
    // cannot be written.
    void Exportar(const TRLDocumento& documento) const;
    void Exportar(const TRLDocumento& documento, QIODevice& saida) const;
    void Exportar(const TRLDocumento& documento, const QString& arquivo) const;
};

// Where a job is printed or previewed. The programs install the printer and preview windows of
// this computer (common/ui); tests install one that records the jobs. Without an installation
// nothing can print, and saying so is the only answer: the default raises "Impressora não
// encontrada: " + the printer's name for a print, and refuses a preview.
class TRLDestino
{
public:
    virtual ~TRLDestino() = default;
    // Prints every page; false when the user gave the job up in the printer dialog. A job that
    // reaches no printer raises ERLRelatorio: it is never reported as printed.
    virtual bool Imprimir(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes) = 0;
    // Shows the pages modally; the preview's "Salvar PDF" writes them through `filtro` (none: no
    // such action).
    virtual void Visualizar(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes,
                            const TRLFiltroPDF* filtro) = 0;

    static TRLDestino& Atual() { return TServico<TRLDestino>::Atual(); }
    static std::unique_ptr<TRLDestino> Padrao();
};
