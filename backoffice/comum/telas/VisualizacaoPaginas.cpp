/*
 * Shows a report one page at a time while its rows are still being read, and prints or exports it.
 * The constructor reads until a second page begins or the rows end, then a zero-interval timer
 * reads the rest part by part between window events. New rows flow from the report into m_listagem
 * through acompanhar, contar then measures the pages, and desenhar or rotular bring the window up
 * to date. Reads go through protegido, which reports an exception and marks the reading as ended.
 */
#include "backoffice/comum/telas/VisualizacaoPaginas.h"

#include "backoffice/comum/telas/RelatorioPintado.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QtMath>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The page drawn at 120 dpi over the sheet of the PDF (GerarPdfRelatorio: A4 at 96 dpi), so that
// the preview's pages are the PDF's pages.
constexpr double kEscala = 1.25;

// The PDF writer only measures the sheet; nothing is painted on it and the buffer is dropped. If
// it answers a width of 755, 755 x 1.25 = 943.75 gives 944 pixels, and 944 / 1.25 is still at
// least 755, where 943 would fall to 754.4.
QImage folhaA4(bool paisagem)
{
    QBuffer nada;
    nada.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&nada);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    if (paisagem) pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(96);
    // Rounded up: the drawing's width and height in 96-dpi points come out as the PDF's.
    QImage f(QSize(qCeil(pdf.width() * kEscala), qCeil(pdf.height() * kEscala)), QImage::Format_RGB32);
    f.setDotsPerMeterX(qRound(96 * kEscala / 0.0254));
    f.setDotsPerMeterY(qRound(96 * kEscala / 0.0254));
    return f;
}

} // namespace

TVisualizacaoPaginas::TVisualizacaoPaginas(const TRelatorioPintado& relatorio, TDados& dados, QWidget* pai)
    : QDialog(pai), m_relatorio(relatorio), m_dados(dados)
{
    setObjectName(QStringLiteral("frxPreview"));
    resize(1040, 760);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QToolBar(this);
    v->addWidget(barra);
    const auto acao = [&](const char* nome, const QString& texto, auto metodo) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, metodo);
        barra->addAction(a);
        return a;
    };
    acExportarPdf = acao("acExportarPdf", QStringLiteral("Exportar PDF"), [this] {
        exportar(QStringLiteral("Exportar PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"), true);
    });
    if (relatorio.exportaPlanilha)
        acExportarPlanilha = acao("acExportarPlanilha", QStringLiteral("Exportar Planilha"), [this] {
            exportar(QStringLiteral("Exportar Planilha"), QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral(".csv"),
                     false);
        });
    acImprimir = acao("acImprimir", QStringLiteral("Imprimir"), [this] { imprimir(); });
    barra->addSeparator();
    acPrimeira = acao("acPrimeira", QStringLiteral("|< Primeira"), [this] { IrPara(1); });
    acAnterior = acao("acAnterior", QStringLiteral("< Anterior"), [this] { IrPara(m_pagina - 1); });
    lblPagina = new QLabel(this);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblPagina->setMinimumWidth(170);
    lblPagina->setAlignment(Qt::AlignCenter);
    barra->addWidget(lblPagina);
    acProxima = acao("acProxima", QString::fromUtf8("Próxima >"), [this] { IrPara(m_pagina + 1); });
    // INT_MAX stands for the last page, whose number is unknown until all rows are read.
    acUltima = acao("acUltima", QString::fromUtf8("Última >|"), [this] { IrPara(INT_MAX); });

    m_rolagem = new QScrollArea(this);
    m_rolagem->setAlignment(Qt::AlignHCenter);
    m_rolagem->setBackgroundRole(QPalette::Dark);
    m_pintura = new QLabel(m_rolagem);
    m_pintura->setObjectName(QStringLiteral("pnlPagina"));
    m_rolagem->setWidget(m_pintura);
    v->addWidget(m_rolagem, 1);

    m_folha = folhaA4(relatorio.paisagem);
    setWindowTitle(relatorio.titulo);
    protegido([this] {
        m_listagem = m_relatorio.MontarLido();
        // The first page as soon as its rows are there.
        contar();
        while (!Completo() && m_paginas <= 1) {
            lerParte();
            contar();
        }
    });
    contar();
    desenhar();

    // The rest read part by part, between the window's events.
    m_leitura.setInterval(0);
    connect(&m_leitura, &QTimer::timeout, this, [this] { continuarLeitura(); });
    if (!Completo()) m_leitura.start();
}

TVisualizacaoPaginas::~TVisualizacaoPaginas() = default;

bool TVisualizacaoPaginas::Completo() const
{
    // A failed reading counts as finished, so neither the timer nor a later page change asks for
    // parts again.
    return m_falhou || m_relatorio.Completo();
}

// True when `f` ran to its end. The flag is set and the timer stopped before the message, so a
// timer event handled while it is open does not read again.
template <class F>
bool TVisualizacaoPaginas::protegido(F&& f)
{
    try {
        f();
        return true;
    } catch (const EFiscException& e) {
        m_falhou = true;
        m_leitura.stop();
        TDialogo::Erro(windowTitle(), e.Message());
    } catch (const std::exception& e) {
        m_falhou = true;
        m_leitura.stop();
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    return false;
}

void TVisualizacaoPaginas::acompanhar()
{
    // Rows match the main dataset one to one, so the listing's own size is where to go on: with
    // 200 rows held and 350 read, rows 200 to 349 are added.
    m_relatorio.AcrescentarLinhas(m_listagem, int(m_listagem.linhas.size()));
    // Asks the report, not this class's Completo, so a reading that failed gets no total line. The
    // closing text is never empty once set, which makes this happen once.
    if (m_relatorio.Completo() && m_listagem.fechamento.isEmpty()) m_listagem.fechamento = m_relatorio.Fechamento();
}

bool TVisualizacaoPaginas::lerParte()
{
    if (Completo()) return false;
    const bool mais = m_relatorio.LerParte();
    acompanhar();
    return mais;
}

void TVisualizacaoPaginas::contar()
{
    // Page 0 is outside the numbering from 1, and only the returned page count is used; the
    // painter works on m_folha, so the visible page is untouched. The time kept here paces
    // continuarLeitura.
    QPainter p(&m_folha);
    m_paginas = DesenharPaginaRelatorio(p, m_folha, m_listagem, m_dados, 0);
    m_ultimaContagem = QDateTime::currentMSecsSinceEpoch();
}

void TVisualizacaoPaginas::desenhar()
{
    // A copy of the sheet, whitened because a new QImage has undefined pixels; a listing with
    // neither rows nor closing lines stays a blank page.
    m_imagem = m_folha;
    m_imagem.fill(Qt::white);
    if (!m_listagem.linhas.isEmpty() || !m_listagem.fechamento.isEmpty()) {
        QPainter p(&m_imagem);
        p.setRenderHint(QPainter::TextAntialiasing);
        DesenharPaginaRelatorio(p, m_imagem, m_listagem, m_dados, m_pagina);
    }
    m_pintura->setPixmap(QPixmap::fromImage(m_imagem));
    m_pintura->resize(m_imagem.size());
    rotular();
}

void TVisualizacaoPaginas::rotular()
{
    lblPagina->setText(Completo() ? QString::fromUtf8("Página %1 de %2").arg(m_pagina).arg(m_paginas)
                                  : QString::fromUtf8("Página %1 de %2+ (lendo...)").arg(m_pagina).arg(m_paginas));
    acPrimeira->setEnabled(m_pagina > 1);
    acAnterior->setEnabled(m_pagina > 1);
    // While rows are still coming more pages may follow, so these stay enabled even on the last
    // page counted.
    acProxima->setEnabled(!Completo() || m_pagina < m_paginas);
    acUltima->setEnabled(!Completo() || m_pagina < m_paginas);
}

void TVisualizacaoPaginas::IrPara(int n)
{
    n = std::max(n, 1);
    // A page is final once a later one has begun, or everything is read.
    if (!Completo() && n >= m_paginas) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        protegido([&] {
            // The last page: everything left read at once.
            if (n == INT_MAX) {
                m_relatorio.LerTudo();
                acompanhar();
            }
            // With 5 pages counted, a request for page 5 reads on until page 6 begins or the rows
            // end, since new rows could still fill page 5.
            while (!Completo() && n >= m_paginas) {
                lerParte();
                contar();
            }
        });
        QApplication::restoreOverrideCursor();
        contar();
    }
    // Page 9 of 6 becomes 6; with a count of 0 the page is still 1.
    m_pagina = std::min(n, std::max(m_paginas, 1));
    desenhar();
}

void TVisualizacaoPaginas::continuarLeitura()
{
    // A page change, a print or an export may have read the rest since the last tick.
    if (Completo()) {
        m_leitura.stop();
        contar();
        rotular();
        return;
    }
    protegido([this] { lerParte(); });
    // The counter follows a few times a second.
    if (Completo() || QDateTime::currentMSecsSinceEpoch() - m_ultimaContagem > 300) {
        contar();
        rotular();
    }
    if (Completo()) m_leitura.stop();
}

void TVisualizacaoPaginas::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: IrPara(m_pagina + 1); return;
    case Qt::Key_PageUp: IrPara(m_pagina - 1); return;
    case Qt::Key_Home: IrPara(1); return;
    case Qt::Key_End: IrPara(INT_MAX); return;
    default: QDialog::keyPressEvent(e);
    }
}

void TVisualizacaoPaginas::imprimir()
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setDocName(m_relatorio.Nome());
    if (m_relatorio.paisagem) impressora.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialogo(&impressora, this);
    if (ServicoJanelas::Atual().Exibir(dialogo) != QDialog::Accepted) return;
    // The remaining parts are read only after the print dialog is accepted, and a failed reading
    // prints nothing.
    if (!protegido([this] {
            m_relatorio.LerTudo();
            acompanhar();
        }))
        return;
    DesenharRelatorio(impressora, m_listagem, m_dados);
    contar();
    rotular();
}

void TVisualizacaoPaginas::exportar(const QString& titulo, const QString& filtro, const QString& extensao, bool pdf)
{
    const QString arquivo =
        ServicoJanelas::Atual().EscolherArquivoParaSalvar(this, titulo, filtro, m_relatorio.Nome() + extensao);
    if (arquivo.isEmpty()) return;
    bool ok = false;
    // Two kinds of failure: an exception is already reported by protegido, while a false result
    // gets the message below.
    if (!protegido([&] { ok = pdf ? m_relatorio.GerarPdf(arquivo) : m_relatorio.GerarCsv(arquivo); })) return;
    // Writing the file read every remaining part, so the preview catches up with the report.
    acompanhar();
    contar();
    rotular();
    if (!ok) TDialogo::Erro(titulo, QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
}
