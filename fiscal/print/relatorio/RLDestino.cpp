#include "fiscal/print/relatorio/RLDestino.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// No printer and no window in this program.
class TRLDestinoAusente : public TRLDestino
{
public:
    bool Imprimir(const TRLDocumento&, const TRLOpcoesImpressao& opcoes) override
    {
        throw ERLRelatorio(QStringLiteral("Impressora não encontrada: ") + opcoes.Impressora);
    }
    void Visualizar(const TRLDocumento&, const TRLOpcoesImpressao&, const TRLFiltroPDF*) override
    {
        throw ERLRelatorio(QStringLiteral("Visualização de impressão indisponível neste programa"));
    }
};

} // namespace

std::unique_ptr<TRLDestino> TRLDestino::Padrao()
{
    return std::make_unique<TRLDestinoAusente>();
}

void TRLFiltroPDF::Exportar(const TRLDocumento& documento) const
{
    Exportar(documento, FileName);
}

void TRLFiltroPDF::Exportar(const TRLDocumento& documento, QIODevice& saida) const
{
    documento.ExportarPDF(saida, Info);
}

void TRLFiltroPDF::Exportar(const TRLDocumento& documento, const QString& arquivo) const
{
    if (arquivo.trimmed().isEmpty()) throw ERLRelatorio(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    // Written aside and moved into place whole: a failure leaves no half file behind.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ERLRelatorio(QStringLiteral("Erro ao gerar PDF: %1: %2").arg(arquivo, f.errorString()));
    documento.ExportarPDF(f, Info);
    if (!f.commit()) throw ERLRelatorio(QStringLiteral("Erro ao gerar PDF: %1: %2").arg(arquivo, f.errorString()));
}
