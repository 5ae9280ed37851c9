/*
 * Sends report documents to a printer or to a modal preview. Both paths first settle the printer
 * name with EscolherImpressora and then set up a QPrinter with prepararImpressora; the document
 * draws itself on it. Printing fails when no printer is found, while the preview goes on without
 * one. The printer list, the two dialogs and the choice of a file pass through ServicoJanelas, and
 * the preview's save actions report their own failures to the user.
 */
#include "common/ui/DestinoImpressaoQt.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/ServicoJanelas.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

#include <algorithm>

namespace {

const QString kModulo = QStringLiteral("Impressao");

// Values not given leave the printer's own: an empty name, zero or negative copies, DesligarDuplex
// false. The layout comes from the first page, and a document without pages keeps the printer's.
// PrepararImpressora runs last, so it receives the printer with these settings already made.
void prepararImpressora(QPrinter& impressora, const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes,
                        const QString& nome)
{
    if (!nome.isEmpty()) impressora.setPrinterName(nome);
    impressora.setFullPage(true);
    if (opcoes.Copias > 0) impressora.setCopyCount(opcoes.Copias);
    if (opcoes.DesligarDuplex) impressora.setDuplex(QPrinter::DuplexNone);
    if (!documento.Paginas.empty()) impressora.setPageLayout(documento.Paginas.front().Layout());
    ServicoJanelas::Atual().PrepararImpressora(impressora, nome);
}

} // namespace

// With "Laser" and "Cupom" known, " Laser " gives "Laser" after trimming, while "Matricial" gives
// the system default if it is listed, else "Laser", the first. The comparison is case-sensitive.
QString TDestinoImpressaoQt::EscolherImpressora(const QString& nome)
{
    const QString pedido = nome.trimmed();
    const QStringList conhecidas = ServicoJanelas::Atual().Impressoras();
    if (!pedido.isEmpty() && conhecidas.contains(pedido)) return pedido;
    QString padrao = QPrinterInfo::defaultPrinterName();
    // On an empty list value(0) gives an empty string, which leads to the exception below.
    if (!conhecidas.contains(padrao)) padrao = conhecidas.value(0);
    if (padrao.isEmpty()) throw ERLRelatorio(QStringLiteral("Impressora não encontrada: ") + nome);
    // An empty request already means the default, so nothing is logged for it.
    if (!pedido.isEmpty())
        TLog::Aviso(kModulo, QStringLiteral("impressora não encontrada, usada a padrão"),
                    QStringLiteral("pedida ") + pedido + QStringLiteral(", usada ") + padrao);
    return padrao;
}

bool TDestinoImpressaoQt::Imprimir(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes)
{
    const QString nome = EscolherImpressora(opcoes.Impressora);
    QPrinter impressora(QPrinter::HighResolution);
    prepararImpressora(impressora, documento, opcoes, nome);
    // The dialog opens on the prepared printer, so it starts from the job's settings; cancelling
    // returns false and nothing is drawn.
    if (opcoes.MostrarDialogo) {
        QPrintDialog dialogo(&impressora);
        if (ServicoJanelas::Atual().Exibir(dialogo) != QDialog::Accepted) return false;
    }
    try {
        documento.Desenhar(impressora);
    } catch (const ERLRelatorio& e) {
        throw ERLRelatorio(QStringLiteral("Não foi possível imprimir em %1: %2").arg(nome, e.Message()));
    }
    return true;
}

void TDestinoImpressaoQt::Visualizar(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes,
                                     const TRLFiltroPDF* filtro)
{
    // The preview needs no printer; its own print button then prints where the job would.
    QString nome;
    try {
        nome = EscolherImpressora(opcoes.Impressora);
    } catch (const ERLRelatorio& e) {
        TLog::Aviso(kModulo, QStringLiteral("visualização sem impressora"), e.Message());
    }
    QPrinter impressora(QPrinter::HighResolution);
    // With no name the printer is set to PDF output, which needs no device, so the pages can still
    // be laid out.
    if (nome.isEmpty()) impressora.setOutputFormat(QPrinter::PdfFormat);
    prepararImpressora(impressora, documento, opcoes, nome);
    QPrintPreviewDialog dialogo(&impressora);
    dialogo.setWindowTitle(opcoes.TituloVisualizacao);
    dialogo.setModal(true);
    // Room for the page and for every action of the bar (the exports come last).
    dialogo.resize(std::max(dialogo.width(), 1000), std::max(dialogo.height(), 740));
    // Runs again whenever the preview needs its pages redrawn. The references held here and in the
    // actions below stay valid because the dialog is local to this call.
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                     [&documento](QPrinter* p) { documento.Desenhar(*p); });
    if (filtro) {
        auto* salvar = new QAction(QStringLiteral("Salvar PDF"), &dialogo);
        salvar->setObjectName(QStringLiteral("actSalvarPDF"));
        QObject::connect(salvar, &QAction::triggered, &dialogo, [&dialogo, &documento, filtro] {
            QString arquivo = ServicoJanelas::Atual().EscolherArquivoParaSalvar(
                &dialogo, QStringLiteral("Salvar PDF"), filtro->DisplayName + QStringLiteral(" (*.pdf)"),
                filtro->FileName);
            if (arquivo.isEmpty()) return;
            if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".pdf");
            // Caught here because an exception must not leave a slot called by Qt; the preview
            // stays open for another try.
            try {
                filtro->Exportar(documento, arquivo);
            } catch (const EFiscException& e) {
                TDialogo::Erro(QStringLiteral("Salvar PDF"), e.Message());
            }
        });
        if (auto* barra = dialogo.findChild<QToolBar*>())
            barra->addAction(salvar);
        else
            dialogo.addAction(salvar);
    }
    // The index is the position in Exportacoes, entries without Gravar included: if entry 1 of
    // three has none, the names are actExportar0 and actExportar2.
    for (size_t i = 0; i < opcoes.Exportacoes.size(); ++i) {
        const TRLExportacao& x = opcoes.Exportacoes[i];
        if (!x.Gravar) continue;
        auto* acao = new QAction(x.Nome, &dialogo);
        acao->setObjectName(QStringLiteral("actExportar%1").arg(i));
        QObject::connect(acao, &QAction::triggered, &dialogo, [&dialogo, &x] {
            QString arquivo =
                ServicoJanelas::Atual().EscolherArquivoParaSalvar(&dialogo, x.Nome, x.Filtro, x.ArquivoSugerido);
            if (arquivo.isEmpty()) return;
            if (!x.Extensao.isEmpty() && !arquivo.endsWith(x.Extensao, Qt::CaseInsensitive)) arquivo += x.Extensao;
            try {
                x.Gravar(arquivo);
            } catch (const EFiscException& e) {
                TDialogo::Erro(x.Nome, e.Message());
            }
        });
        if (auto* barra = dialogo.findChild<QToolBar*>())
            barra->addAction(acao);
        else
            dialogo.addAction(acao);
    }
    ServicoJanelas::Atual().Exibir(dialogo);
}

void TDestinoImpressaoQt::Instalar()
{
    TServico<TRLDestino>::Instalar(std::make_unique<TDestinoImpressaoQt>());
}
