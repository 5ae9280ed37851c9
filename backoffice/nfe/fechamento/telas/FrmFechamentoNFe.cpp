/*
 * Shows the month-end closing as a dialog. The period arrives through the window's properties or a
 * direct call of Abrir, which fills the boxes; Gerar runs the closing with a progress bar, and the
 * e-mail button checks the attachments on disk before it opens the mail window. The closing's
 * rules live in TFechamentoNFe, which the window owns, supplies with a report writer and asks for
 * its results. That object keeps a reference to a TdmNFe, either the program's or one owned by the
 * window, so the module has to outlive it.
 */
#include "backoffice/nfe/fechamento/telas/FrmFechamentoNFe.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/RelatorioListagem.h"
#include "common/ui/TelaRegistrada.h"
#include "pos/nfce/dados/DmNFe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The program's module is shared only when it works on the very same TDados object; with another
// one the constructor makes a module of the window's own, so both sides use the same data.
TdmNFe* moduloDoPrograma(TDados& dados)
{
    return dmNFe && &dmNFe->Dados() == &dados ? dmNFe : nullptr;
}

} // namespace

void TfrmFechamentoNFe::Registrar()
{
    // Without an open Dados the factory gives no window.
    TRegistroTelas::Registrar(QStringLiteral("TfrmFechamentoNFe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmFechamentoNFe(*Dados, parent) : nullptr;
    });
}

TfrmFechamentoNFe::TfrmFechamentoNFe(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("frmFechamentoNFe"));
    setWindowTitle(u("Finalizar Mês Fiscal"));
    resize(720, 520);
    TdmNFe* dm = moduloDoPrograma(dados);
    if (!dm) {
        // Declared before FFechamento in the class and therefore destroyed after it, as the
        // closing holds a reference to this module.
        FModuloProprio = std::make_unique<TdmNFe>(nullptr, &dados);
        dm = FModuloProprio.get();
    }
    FFechamento = std::make_unique<TFechamentoNFe>(dados, *dm);
    // The closing has no writer of its own and would fail without this one. Capturing this is
    // sound because FFechamento is owned by the window and goes with it.
    FFechamento->GravarRelatorio = [this](const QVector<TLinhaRelatorioMes>& l, const QDate& i, const QDate& f,
                                          const QString& arquivo) { return GravarRelatorioPdf(FDados, l, i, f, arquivo); };

    auto* raiz = new QVBoxLayout(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 1 with value 0 draws an empty bar; 0 to 0 would make Qt draw its busy
    // indicator.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    raiz->addWidget(ProgressBar1);
    memLista = new QListWidget(this);
    memLista->setObjectName(QStringLiteral("memLista"));
    raiz->addWidget(memLista, 1);
    auto* barra = new QHBoxLayout;
    btnGerar = BotaoTela("btnGerar", QStringLiteral("Gerar"), this);
    BitBtn2 = BotaoTela("BitBtn2", QStringLiteral("Sair"), this);
    barra->addWidget(btnGerar);
    barra->addStretch(1);
    barra->addWidget(BitBtn2);
    raiz->addLayout(barra);
    grpEmail = new QGroupBox(QStringLiteral("Enviar Email"), this);
    grpEmail->setObjectName(QStringLiteral("grpEmail"));
    auto* form = new QFormLayout(grpEmail);
    edtEmail = CampoTela("edtEmail", grpEmail, 100);
    edtArquivo = CampoTela("edtArquivo", grpEmail);
    edtRelatorio = CampoTela("edtRelatorio", grpEmail);
    form->addRow(QStringLiteral("E-Mail Contador"), edtEmail);
    form->addRow(QStringLiteral("Caminho Arquivos  XML e PDF"), edtArquivo);
    form->addRow(u("Caminho Relatório"), edtRelatorio);
    Button1 = BotaoTela("Button1", QStringLiteral("Enviar E-mail"), grpEmail);
    form->addRow(Button1);
    raiz->addWidget(grpEmail);
    connect(btnGerar, &QPushButton::clicked, this, [this] { btnGerarClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TfrmFechamentoNFe::Button1Click);
}

// Defined here because the unique_ptr needs the complete TdmNFe to delete it, and the header only
// declares that class.
TfrmFechamentoNFe::~TfrmFechamentoNFe() = default;

// Opens the closing at the first show only, so a window hidden and shown again keeps its contents.
// Without two valid dates in the properties the boxes stay empty.
void TfrmFechamentoNFe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_aberto) return;
    m_aberto = true;
    const QDate inicio = property("inicio").toDate();
    const QDate fim = property("fim").toDate();
    if (inicio.isValid() && fim.isValid()) Abrir(inicio, fim);
}

// False when the closing gave no page; its message has been shown by then and the boxes keep their
// text.
bool TfrmFechamentoNFe::Abrir(const QDate& inicio, const QDate& fim)
{
    // Raised here too, so that a call made before the window is shown is not repeated by
    // showEvent.
    m_aberto = true;
    FFechamento->inicio = inicio;
    FFechamento->fim = fim;
    const std::optional<TPaginaFechamento> p = FFechamento->Abrir();
    if (!p) return false;
    edtEmail->setText(p->EmailContador);
    edtArquivo->setText(p->Arquivo);
    edtRelatorio->setText(p->PastaRelatorio);
    return true;
}

// Runs the closing in the window's own thread. After a failure the list stays empty and the path
// boxes keep what they had.
bool TfrmFechamentoNFe::btnGerarClick()
{
    // The progress callback lets events through, so the button is off for the length of the run.
    btnGerar->setEnabled(false);
    memLista->clear();
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    const bool ok = FFechamento->Gerar([this](int feitas, int total) {
        ProgressBar1->setRange(0, qMax(1, total));
        ProgressBar1->setValue(feitas);
        // Lets the bar repaint between notes; key presses and clicks stay queued until the normal
        // event loop takes them.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (ok) {
        for (const QString& a : FFechamento->Lista()) memLista->addItem(a);
        edtArquivo->setText(FFechamento->Pagina().Arquivo);
        edtRelatorio->setText(FFechamento->Pagina().PastaRelatorio);
        // A month without notes makes no progress call, so the bar is filled here: 1 of 1.
        ProgressBar1->setValue(ProgressBar1->maximum());
    }
    btnGerar->setEnabled(true);
    return ok;
}

void TfrmFechamentoNFe::Button1Click()
{
    Button1->setEnabled(false);
    // Puts the button back on each way out: the early returns, the normal end and an exception.
    struct Volta
    {
        QPushButton* b;
        ~Volta() { b->setEnabled(true); }
    } volta{Button1};
    // The archive is taken from the box as it stands, not from the last page, so a path put there
    // is the one attached.
    const std::optional<TEmailFechamento> e = FFechamento->Email(edtEmail->text(), edtArquivo->text());
    if (!e) {
        edtEmail->setFocus();
        return;
    }
    // The archive of a run that did not finish (or of none) is not there to go.
    for (const QString& a : e->anexos)
        if (!QFileInfo(a).isFile()) {
            // The report path is empty without a finished run; the message then names the archive
            // of the box instead of a blank.
            TDialogo::Avisar(windowTitle(), u("Arquivo não encontrado: ") + (a.isEmpty() ? edtArquivo->text() : a) +
                                                QStringLiteral("\n") + u("Clique em Gerar antes de enviar."));
            return;
        }
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(1);
    // The mail window is found by its registered name and reads its fields by these keys.
    // eNotaFiscal off and AnexaArquivo on mark a mail with ready files, the reverse of what a
    // single note's mail passes.
    AbrirTelaRegistrada(QStringLiteral("TFrmEmail"), QStringLiteral("E-mail"),
                        QVariantMap{{QStringLiteral("vNome"), e->nome},
                                    {QStringLiteral("vTipo"), e->tipo},
                                    {QStringLiteral("vTituloAnexo"), e->tituloAnexo},
                                    {QStringLiteral("eNotaFiscal"), false},
                                    {QStringLiteral("AnexaArquivo"), true},
                                    {QStringLiteral("para"), e->para},
                                    {QStringLiteral("assunto"), e->assunto},
                                    {QStringLiteral("mensagem"), e->mensagem},
                                    {QStringLiteral("anexos"), e->anexos}},
                        this);
}

// Static and given its TDados, so the report can be drawn without a window.
bool TfrmFechamentoNFe::GravarRelatorioPdf(TDados& dados, const QVector<TLinhaRelatorioMes>& linhas,
                                           const QDate& inicio, const QDate& fim, const QString& arquivo)
{
    TRelatorioListagem r;
    r.titulo = u("RELAÇÃO DE NF-e DO MÊS");
    r.parametros << (u("PERÍODO: ") + inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" A ") +
                     fim.toString(QStringLiteral("dd/MM/yyyy")));
    r.cabecalho = {u("Número"), u("Emissão"), QStringLiteral("Chave"), u("Situação"), QStringLiteral("Protocolo"),
                   QStringLiteral("Total")};
    // Headings, columns and the cells of each row go together by position: six of each, in the
    // same order.
    r.colunas = {20, 90, 180, 500, 600, 720};
    r.direita = {0, 5};
    Currency total;
    for (const TLinhaRelatorioMes& l : linhas) {
        r.linhas << QStringList{QString::number(l.numero), l.emissao.toString(QStringLiteral("dd/MM/yyyy")), l.chave,
                                l.TextoSituacao(), l.protocolo, MoedaBr(l.total)};
        // Only authorised notes are summed, while the count takes in all rows: one note of 100,00
        // authorised and one of 40,00 cancelled give 2 documents and a total of 100,00.
        if (l.situacao == QLatin1String("2")) total += l.total;
    }
    if (linhas.isEmpty()) r.fechamento << u("Nenhuma NF-e autorizada, cancelada, inutilizada ou denegada no período.");
    else
        r.fechamento << (QStringLiteral("Documentos: ") + QString::number(linhas.size()) +
                         QStringLiteral("   Total autorizado: ") + MoedaBr(total));
    try {
        // A file of 0 bytes counts as not written. An exception also ends as false, so that Gerar
        // stops with the report's path in its message.
        return GerarPdfRelatorio(arquivo, r, dados) && QFileInfo(arquivo).size() > 0;
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("NFe"), QStringLiteral("relatorio do fechamento"), QString::fromUtf8(e.what()));
        return false;
    }
}
