#include "common/ui/VisualizadorHtml.h"

#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/relatorios/WhatsApp.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPalette>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

TfrmVisualizadorHtml::TfrmVisualizadorHtml(TDados& dados, const QString& arquivo, const QString& titulo, QWidget* parent)
    : QDialog(parent), m_dados(dados), m_arquivo(arquivo), m_titulo(titulo)
{
    setObjectName(QStringLiteral("frmVisualizadorHtml"));
    setWindowTitle(titulo);
    resize(900, 640);
    auto* raiz = new QVBoxLayout(this);
    txtRelatorio = new QTextBrowser(this);
    txtRelatorio->setObjectName(QStringLiteral("txtRelatorio"));
    // Only the page itself: links are neither followed nor opened.
    txtRelatorio->setOpenLinks(false);
    txtRelatorio->setOpenExternalLinks(false);
    // The page is paper: white whatever the program's theme.
    QPalette papel = txtRelatorio->palette();
    papel.setColor(QPalette::Base, Qt::white);
    papel.setColor(QPalette::Text, QColor(0x22, 0x22, 0x22));
    txtRelatorio->setPalette(papel);
    txtRelatorio->setStyleSheet(QStringLiteral("QTextBrowser{background:#ffffff;color:#222222}"));
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly)) txtRelatorio->setHtml(QString::fromUtf8(f.readAll()));
    raiz->addWidget(txtRelatorio, 1);
    auto* barra = new QHBoxLayout;
    const auto botao = [&](QPushButton*& b, const char* nome, const QString& texto, void (TfrmVisualizadorHtml::*acao)()) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, acao);
        barra->addWidget(b);
    };
    botao(btnA4, "btnA4", QStringLiteral("Imprimir A4"), &TfrmVisualizadorHtml::btnA4Click);
    botao(btn80mm, "btn80mm", QStringLiteral("Bobina 80mm"), &TfrmVisualizadorHtml::btn80mmClick);
    botao(btnPdf, "btnPdf", QStringLiteral("Salvar PDF"), &TfrmVisualizadorHtml::btnPdfClick);
    botao(btnWhatsApp, "btnWhatsApp", QStringLiteral("WhatsApp"), &TfrmVisualizadorHtml::btnWhatsAppClick);
    barra->addStretch(1);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    barra->addWidget(btnFechar);
    raiz->addLayout(barra);
}

void TfrmVisualizadorHtml::Imprimir(QPrinter& impressora) const
{
    std::unique_ptr<QTextDocument> doc(txtRelatorio->document()->clone());
    doc->setPageSize(impressora.pageRect(QPrinter::Point).size());
    doc->print(&impressora);
}

bool TfrmVisualizadorHtml::GerarPdf(const QString& arquivo) const
{
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(arquivo);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    Imprimir(p);
    return QFileInfo(arquivo).size() > 0;
}

bool TfrmVisualizadorHtml::imprimirEscolhendo(QPrinter& impressora)
{
    QPrintDialog d(&impressora, this);
    if (ServicoJanelas::Atual().Exibir(d) != QDialog::Accepted) return false;
    ServicoJanelas::Atual().PrepararImpressora(impressora, impressora.printerName());
    Imprimir(impressora);
    return true;
}

void TfrmVisualizadorHtml::btnA4Click()
{
    QPrinter p(QPrinter::HighResolution);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    imprimirEscolhendo(p);
}

void TfrmVisualizadorHtml::btn80mmClick()
{
    QPrinter p(QPrinter::HighResolution);
    // A roll: 80 mm wide, the length of a long receipt.
    p.setPageSize(QPageSize(QSizeF(80, 297), QPageSize::Millimeter, QStringLiteral("Bobina 80mm")));
    p.setPageMargins(QMarginsF(3, 3, 3, 3), QPageLayout::Millimeter);
    imprimirEscolhendo(p);
}

void TfrmVisualizadorHtml::btnPdfClick()
{
    const QString sugestao = QFileInfo(m_arquivo).completeBaseName() + QStringLiteral(".pdf");
    const QString destino = ServicoJanelas::Atual().EscolherArquivoParaSalvar(this, QStringLiteral("Salvar PDF"),
                                                                               QStringLiteral("PDF (*.pdf)"), sugestao);
    if (destino.isEmpty()) return;
    if (!GerarPdf(destino)) TDialogo::Avisar(windowTitle(), QStringLiteral("Não foi possível gravar o PDF."));
}

void TfrmVisualizadorHtml::btnWhatsAppClick()
{
    QString pasta = QDir(m_dados.PastaExe()).filePath(QStringLiteral("Temp"));
    if (!QDir().mkpath(pasta)) pasta = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString pdf = QDir(pasta).filePath(QFileInfo(m_arquivo).completeBaseName() + QStringLiteral(".pdf"));
    if (!GerarPdf(pdf)) {
        TDialogo::Avisar(windowTitle(), QStringLiteral("Não foi possível gravar o PDF."));
        return;
    }
    const QString empresa = m_dados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed();
    if (TWhatsApp::PerguntarEEnviar(m_dados, m_titulo, {}, m_titulo, pdf, QStringLiteral("RELATORIO"), {}, empresa))
        TDialogo::Informar(windowTitle(), QStringLiteral("Mensagem enviada para a fila do WhatsApp."));
}

void TVisualizadorHtmlQt::Mostrar(TDados& dados, const QString& arquivo, const QString& titulo)
{
    TfrmVisualizadorHtml v(dados, arquivo, titulo, QApplication::activeWindow());
    ServicoJanelas::Atual().Exibir(v);
}

void TVisualizadorHtmlQt::Instalar()
{
    TServico<IVisualizadorHtml>::Instalar(std::make_unique<TVisualizadorHtmlQt>());
}
