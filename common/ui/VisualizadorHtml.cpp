#include "common/ui/VisualizadorHtml.h"

#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"
#include "common/relatorios/ImpressoraTerminal.h"
#include "common/relatorios/WhatsApp.h"
#include "common/ui/FormNumeroZap.h"
#include "common/ui/ServicoJanelas.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPalette>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("WebView");
const QString kTituloZap = QStringLiteral("Enviar por WhatsApp");

// Layout units of a page laid out without a device (CSS pixels).
constexpr qreal kPxPorMm = 96.0 / 25.4;
constexpr qreal kLargura80Mm = 80.0;

// The page as the viewer shows and prints it: the bar of the page's own buttons and its script
// belong to a browser and are left out.
QString paginaParaMostrar(const QString& html)
{
    QString h = html;
    if (h.startsWith(QChar(0xFEFF))) h.remove(0, 1);
    h.remove(QRegularExpression(QStringLiteral("<div class=\"no-print\">.*?</div>\\r?\\n?"),
                                QRegularExpression::DotMatchesEverythingOption));
    h.remove(QRegularExpression(QStringLiteral("<script>.*?</script>\\r?\\n?"),
                                QRegularExpression::DotMatchesEverythingOption));
    // The rich-text renderer takes a table's width and spacing from its attributes only.
    h.replace(QStringLiteral("<table>"), QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\">"));
    return h;
}

// The page in its 80 mm layout. The page's rules under the body's class "t80" turn the table into
// a list (no header row, each cell "label: value", empty and unlabelled cells hidden, each total
// "TOTAL label: value"); the rich-text renderer lays tables out only as tables, so the list is
// written out here.
QString pagina80(const QString& html)
{
    const auto tudo = QRegularExpression::DotMatchesEverythingOption;
    QString h = html;
    h.replace(QStringLiteral("<body>"), QStringLiteral("<body class=\"t80\">"));
    h.remove(QRegularExpression(QStringLiteral("<thead>.*?</thead>"), tudo));
    h.remove(QRegularExpression(QStringLiteral("<td(?: class=\"[a-z]+\")?>[^<]*</td>")));
    h.remove(QRegularExpression(QStringLiteral("<td data-l=\"[^\"]*\"(?: class=\"[a-z]+\")?></td>")));
    h.replace(QRegularExpression(QStringLiteral("<td data-l=\"([^\"]*)\"(?: class=\"[a-z]+\")?>(.*?)</td>")),
              QStringLiteral("<div class=\"c80\"><b>\\1: </b>\\2</div>"));
    h.replace(QStringLiteral("<tr>"), QStringLiteral("<div class=\"l80\">"));
    h.replace(QStringLiteral("</tr>"), QStringLiteral("</div><hr/>"));
    h.remove(QRegularExpression(QStringLiteral("</?(table|tbody|tfoot)>")));
    return h;
}

} // namespace

TfrmVisualizadorHtml::TfrmVisualizadorHtml(TDados& dados, const QString& aArquivo, const QString& aTitulo,
                                           std::function<void()> aAoTermica80, const QString& aFoneSugestao,
                                           const QString& aNomeCliente, QWidget* parent)
    : QDialog(parent), m_dados(dados), FArquivo(aArquivo), FAoTermica80(std::move(aAoTermica80)),
      FFoneSugestao(aFoneSugestao), FNomeCliente(aNomeCliente)
{
    setObjectName(QStringLiteral("frmVisualizadorHtml"));
    setWindowTitle(aTitulo.trimmed().isEmpty() ? QStringLiteral("Visualizar Relatório") : aTitulo);
    FTituloBase = windowTitle();
    resize(1100, 720);
    auto* raiz = new QVBoxLayout(this);
    txtRelatorio = new QTextBrowser(this);
    txtRelatorio->setObjectName(QStringLiteral("EdgeBrowser1"));
    // Only the page itself: links are neither followed nor opened.
    txtRelatorio->setOpenLinks(false);
    txtRelatorio->setOpenExternalLinks(false);
    // The page is paper: white whatever the program's theme.
    QPalette papel = txtRelatorio->palette();
    papel.setColor(QPalette::Base, Qt::white);
    papel.setColor(QPalette::Text, QColor(0x1c, 0x28, 0x33));
    txtRelatorio->setPalette(papel);
    txtRelatorio->setStyleSheet(QStringLiteral("QTextBrowser{background:#ffffff;color:#1c2833}"));
    QFile f(aArquivo);
    if (f.open(QIODevice::ReadOnly)) {
        FHtml = paginaParaMostrar(QString::fromUtf8(f.readAll()));
        txtRelatorio->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(aArquivo).absoluteFilePath()));
        txtRelatorio->setHtml(FHtml);
    } else {
        FFalhou = true;
        FMotivo = QStringLiteral("arquivo nao lido: ") + f.errorString();
    }
    raiz->addWidget(txtRelatorio, 1);
    auto* barra = new QHBoxLayout;
    const auto botao = [&](QPushButton*& b, const char* nome, const QString& texto, void (TfrmVisualizadorHtml::*acao)()) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b, acao] {
            // Disabled while its action runs.
            b->setEnabled(false);
            (this->*acao)();
            b->setEnabled(true);
        });
        barra->addWidget(b);
    };
    botao(btnA4, "btnA4", QStringLiteral("Imprimir A4"), &TfrmVisualizadorHtml::btnA4Click);
    botao(btn80mm, "btn80mm", QStringLiteral("Imprimir 80mm (térmica)"), &TfrmVisualizadorHtml::btn80mmClick);
    botao(btnWhatsApp, "btnWhatsApp", QStringLiteral("Enviar WhatsApp"), &TfrmVisualizadorHtml::btnWhatsAppClick);
    botao(btnPdf, "btnPdf", QStringLiteral("Salvar PDF"), &TfrmVisualizadorHtml::btnPdfClick);
    barra->addStretch(1);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    barra->addWidget(btnFechar);
    raiz->addLayout(barra);
}

TfrmVisualizadorHtml::~TfrmVisualizadorHtml() = default;

bool TfrmVisualizadorHtml::WebViewDisponivel()
{
    return FRenderizadorDisponivel;
}

void TfrmVisualizadorHtml::Exibir(TDados& dados, const QString& aArquivo, const QString& aTitulo,
                                  std::function<void()> aAoTermica80, const QString& aFoneSugestao,
                                  const QString& aNomeCliente)
{
    if (!WebViewDisponivel()) {
        TLog::Aviso(kModulo, QStringLiteral("nao disponivel"),
                    QStringLiteral("visualizador ausente nesta versao -- abrindo no navegador"));
        if (!TProgramas::AbrirArquivo(aArquivo)) TLog::Erro(kModulo, QStringLiteral("arquivo nao aberto"), aArquivo);
        return;
    }
    QElapsedTimer tique;
    tique.start();
    TfrmVisualizadorHtml f(dados, aArquivo, aTitulo, std::move(aAoTermica80), aFoneSugestao, aNomeCliente,
                           QApplication::activeWindow());
    const qint64 msCriacao = tique.elapsed();
    if (!f.Falhou()) ServicoJanelas::Atual().Exibir(f);
    if (f.Falhou()) {
        TLog::Erro(kModulo, QStringLiteral("caiu para o navegador"), f.Motivo());
        if (!TProgramas::AbrirArquivo(aArquivo)) TLog::Erro(kModulo, QStringLiteral("arquivo nao aberto"), aArquivo);
        return;
    }
    TLog::Info(kModulo, QStringLiteral("exibido"),
               QStringLiteral("criacao em %1 ms | ").arg(msCriacao) + QFileInfo(aArquivo).fileName());
}

std::unique_ptr<QTextDocument> TfrmVisualizadorHtml::Documento(bool t80) const
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setBaseUrl(QUrl::fromLocalFile(QFileInfo(FArquivo).absoluteFilePath()));
    doc->setHtml(t80 ? pagina80(FHtml) : FHtml);
    return doc;
}

void TfrmVisualizadorHtml::Imprimir(QPrinter& impressora) const
{
    std::unique_ptr<QTextDocument> doc = Documento(false);
    doc->setPageSize(impressora.pageRect(QPrinter::Point).size());
    doc->print(&impressora);
}

void TfrmVisualizadorHtml::Imprimir80(QPrinter& impressora) const
{
    std::unique_ptr<QTextDocument> doc = Documento(true);
    const qreal largura = kLargura80Mm * kPxPorMm;
    doc->setDocumentMargin(2 * kPxPorMm);
    doc->setTextWidth(largura);
    // One page as tall as the laid-out page, never shorter than it is wide.
    const qreal altura = std::max(doc->size().height(), largura);
    doc->setPageSize(QSizeF(largura, altura));
    impressora.setFullPage(true);
    impressora.setPageLayout(QPageLayout(
        QPageSize(QSizeF(kLargura80Mm, altura / kPxPorMm), QPageSize::Millimeter, QStringLiteral("Bobina 80mm"),
                  QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    doc->print(&impressora);
}

bool TfrmVisualizadorHtml::GerarPdf(const QString& arquivo) const
{
    {
        QPdfWriter pdf(arquivo);
        pdf.setTitle(FTituloBase);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                      QPageLayout::Millimeter));
        std::unique_ptr<QTextDocument> doc = Documento(false);
        doc->setPageSize(pdf.pageLayout().paintRect(QPageLayout::Point).size());
        doc->print(&pdf);
    }
    return QFileInfo(arquivo).size() > 0;
}

QString TfrmVisualizadorHtml::ImpressoraTermicaTerminal() const
{
    const QString nome = ImpressoraDoTerminal(m_dados);
    if (nome.isEmpty()) return {};
    for (const QString& instalada : ServicoJanelas::Atual().Impressoras())
        if (instalada.compare(nome, Qt::CaseInsensitive) == 0) return instalada;
    return {};
}

QString TfrmVisualizadorHtml::CaminhoPdfTemp() const
{
    const QFileInfo f(FArquivo);
    return f.absoluteDir().filePath(f.completeBaseName() + QStringLiteral(".pdf"));
}

void TfrmVisualizadorHtml::btnA4Click()
{
    QPrinter p(QPrinter::HighResolution);
    p.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                QPageLayout::Millimeter));
    QPrintDialog d(&p, this);
    if (ServicoJanelas::Atual().Exibir(d) != QDialog::Accepted) return;
    ServicoJanelas::Atual().PrepararImpressora(p, p.printerName());
    Imprimir(p);
}

void TfrmVisualizadorHtml::dialogo80()
{
    QPrinter p(QPrinter::HighResolution);
    p.setPageSize(QPageSize(QSizeF(kLargura80Mm, 297), QPageSize::Millimeter, QStringLiteral("Bobina 80mm")));
    QPrintDialog d(&p, this);
    if (ServicoJanelas::Atual().Exibir(d) != QDialog::Accepted) return;
    ServicoJanelas::Atual().PrepararImpressora(p, p.printerName());
    Imprimir80(p);
}

void TfrmVisualizadorHtml::btn80mmClick()
{
    if (FAoTermica80) {
        FAoTermica80();
        return;
    }
    const QString impressora = ImpressoraTermicaTerminal();
    if (impressora.isEmpty()) {
        dialogo80();
        return;
    }
    DispararImpressaoSilenciosa(impressora);
}

void TfrmVisualizadorHtml::DispararImpressaoSilenciosa(const QString& impressora)
{
    setWindowTitle(FTituloBase + QStringLiteral("  |  Imprimindo em ") + impressora + QStringLiteral("..."));
    QPrinter p(QPrinter::HighResolution);
    p.setPrinterName(impressora);
    ServicoJanelas::Atual().PrepararImpressora(p, impressora);
    if (!p.isValid()) {
        setWindowTitle(FTituloBase);
        TDialogo::Avisar(FTituloBase, QStringLiteral("Impressora \"") + impressora +
                                          QStringLiteral("\" indisponível (desligada/offline?). Confira o cadastro em "
                                                         "Configurações de Terminais ou imprima pelo diálogo."));
        return;
    }
    Imprimir80(p);
    if (p.printerState() == QPrinter::Error || p.printerState() == QPrinter::Aborted) {
        setWindowTitle(FTituloBase);
        TDialogo::Avisar(FTituloBase, QStringLiteral("Falha na impressão (status %1).").arg(int(p.printerState())));
        return;
    }
    setWindowTitle(FTituloBase + QStringLiteral("  |  Enviado para ") + impressora);
}

void TfrmVisualizadorHtml::GerarPdfEEnviar()
{
    const QString pdf = CaminhoPdfTemp();
    setWindowTitle(FTituloBase + QStringLiteral("  -  gerando PDF..."));
    const bool ok = GerarPdf(pdf);
    setWindowTitle(FTituloBase);
    if (!ok || !QFileInfo::exists(pdf)) {
        TDialogo::Avisar(kTituloZap, QStringLiteral("Nao foi possivel gerar o PDF do relatorio."));
        return;
    }
    TWhatsApp::PerguntarEEnviar(m_dados, kTituloZap, FFoneSugestao, FTituloBase, pdf, QStringLiteral("RELATORIO"),
                                FNomeCliente, m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed());
}

void TfrmVisualizadorHtml::btnPdfClick()
{
    const QString sugestao = QFileInfo(FArquivo).completeBaseName() + QStringLiteral(".pdf");
    QString destino = ServicoJanelas::Atual().EscolherArquivoParaSalvar(this, QStringLiteral("Salvar PDF"),
                                                                         QStringLiteral("PDF (*.pdf)"), sugestao);
    if (destino.isEmpty()) return;
    if (!destino.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) destino += QStringLiteral(".pdf");
    if (!GerarPdf(destino)) TDialogo::Avisar(FTituloBase, QStringLiteral("Não foi possível gravar o PDF."));
}

void TVisualizadorHtmlQt::Mostrar(TDados& dados, const QString& arquivo, const QString& titulo)
{
    TfrmVisualizadorHtml::Exibir(dados, arquivo, titulo);
}

void TVisualizadorHtmlQt::Instalar()
{
    TServico<IVisualizadorHtml>::Instalar(std::make_unique<TVisualizadorHtmlQt>());
    TJanelasWhatsAppQt::Instalar();
}
