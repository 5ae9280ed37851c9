/*
 * Imports an IBPT tax table from a .csv file, chosen on disk or downloaded, in two stages. The
 * file, refresh and download buttons all end in carregar, which reads the file, lists its errors
 * and fills m_preview and the grid. Nothing is handed to the database until btnConfirmaClick
 * passes that same m_preview to Substituir, so the preview is the state the two stages share. The
 * loops run on the interface thread and let pending events through at intervals, leaving user
 * input out, so that progress is drawn without a click starting another action midway.
 */
#include "backoffice/fiscalfiles/taxtables/telas/FrmIBPT.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using tabelasfiscais::TArquivoIBPT;
using tabelasfiscais::TItemIBPT;
using tabelasfiscais::TLeitorIBPT;
using tabelasfiscais::TTabelaIBPT;

namespace {

// Preview columns: NCM, Ex, Tipo, Descrição, Nacional, Importado, Estadual, Municipal.
const QStringList kTitulos = {QStringLiteral("NCM"),      QStringLiteral("Ex"),       QStringLiteral("Tipo"),
                              QStringLiteral("Descrição"), QStringLiteral("Nacional"), QStringLiteral("Importado"),
                              QStringLiteral("Estadual"), QStringLiteral("Municipal")};

QString percentual(const QString& valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.toDouble(), 'f', 2) + QStringLiteral(" %");
}

// Ties the override cursor to a scope. Qt keeps these cursors on a stack, so each set needs
// exactly one restore, and the destructor gives it on every way out of the block.
class CursorEspera
{
public:
    explicit CursorEspera(Qt::CursorShape forma) { QApplication::setOverrideCursor(QCursor(forma)); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TfrmIBPT::Registrar()
{
    // The global Dados is tested when the screen is opened, not when it is registered, so
    // registration may come before Dados exists. While it is null the factory returns no widget.
    TRegistroTelas::Registrar(QStringLiteral("TfrmIBPT"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmIBPT(*Dados, parent) : nullptr;
    });
}

TfrmIBPT::TfrmIBPT(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_tabela(dados)
{
    setObjectName(QStringLiteral("frmIBPT"));
    setWindowTitle(QStringLiteral("IBPT"));
    resize(980, 620);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    raiz->addLayout(topo);
    topo->addWidget(new QLabel(QStringLiteral("Caminho do Arquivo"), this), 0, 0);
    edtCaminho = CampoTela("edtCaminho", this);
    topo->addWidget(edtCaminho, 1, 0);
    btnArquivo = BotaoTela("btnArquivo", QStringLiteral("..."), this);
    btnArquivo->setMaximumWidth(40);
    topo->addWidget(btnArquivo, 1, 1);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("Atualizar"), this);
    topo->addWidget(btnAtualizar, 1, 2);

    topo->addWidget(new QLabel(QStringLiteral("URL do arquivo .csv no padrão IBPT"), this), 2, 0);
    cbUrl = new QComboBox(this);
    cbUrl->setObjectName(QStringLiteral("cbUrl"));
    cbUrl->setEditable(true);
    cbUrl->setToolTip(QStringLiteral("Exemplo: https://www.exemplo.com.br/ibpt/"));
    topo->addWidget(cbUrl, 3, 0);
    btnDownload = BotaoTela("btnDownload", QStringLiteral("&Download"), this);
    topo->addWidget(btnDownload, 3, 1, 1, 2);

    auto* info = new QHBoxLayout;
    raiz->addLayout(info);
    // The dialog owns the labels through their parent, so the pointers returned for the fixed
    // titles can be dropped; the value labels are kept because carregar rewrites them.
    auto rotulo = [&](const char* nome, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        info->addWidget(l);
        return l;
    };
    rotulo("lblVersaoTitulo", QStringLiteral("Versão:"));
    lblVersao = rotulo("lblVersao", QString());
    rotulo("lblQuantidadeTitulo", QStringLiteral("Quantidade de itens: "));
    lblQuantidade = rotulo("lblQuantidade", QStringLiteral("0"));
    rotulo("lblVigenciaTitulo", QStringLiteral("Vigência: "));
    lblVigencia = rotulo("lblVigencia", QString());
    rotulo("lblChaveTitulo", QStringLiteral("Chave: "));
    lblChave = rotulo("lblChave", QString());
    rotulo("lblFonteTitulo", QStringLiteral("Fonte:"));
    lblFonte = rotulo("lblFonte", QString());
    info->addStretch(1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);
    tsDados = new QWidget(PageControl1);
    tsDados->setObjectName(QStringLiteral("tsDados"));
    auto* dadosLayout = new QVBoxLayout(tsDados);
    DBGrid1 = new QTableWidget(0, kTitulos.size(), tsDados);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(kTitulos);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    dadosLayout->addWidget(DBGrid1, 1);
    auto* rodape = new QHBoxLayout;
    dadosLayout->addLayout(rodape);
    ProgressBar1 = new QProgressBar(tsDados);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    rodape->addWidget(ProgressBar1, 1);
    lblStatus = new QLabel(tsDados);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("color: navy;"));
    lblStatus->hide();
    rodape->addWidget(lblStatus, 1);
    btnConfirma = BotaoTela("btnConfirma", QStringLiteral("Confirma"), tsDados);
    // Stays disabled until carregar has produced a preview with at least one row.
    btnConfirma->setEnabled(false);
    rodape->addWidget(btnConfirma);
    PageControl1->addTab(tsDados, QStringLiteral("Dados importados"));
    tsErros = new QWidget(PageControl1);
    tsErros->setObjectName(QStringLiteral("tsErros"));
    auto* errosLayout = new QVBoxLayout(tsErros);
    memErros = new QPlainTextEdit(tsErros);
    memErros->setObjectName(QStringLiteral("memErros"));
    memErros->setReadOnly(true);
    errosLayout->addWidget(memErros);
    PageControl1->addTab(tsErros, QStringLiteral("Erros"));
    PageControl1->setCurrentIndex(0);

    connect(btnArquivo, &QPushButton::clicked, this, [this] { btnArquivoClick(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { btnConfirmaClick(); });
}

TfrmIBPT::~TfrmIBPT() = default;

// There is no first-show guard here: vForm is pointed at this dialog on every show, before
// GetComponentes, which is given no argument naming the form.
void TfrmIBPT::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_dados.vForm = this;
    m_dados.GetComponentes();
}

void TfrmIBPT::status(const QString& texto)
{
    lblStatus->setText(texto);
    lblStatus->show();
}

// The file dialog starts in the table's own folder when it exists, otherwise in the program's
// folder. Callers take an empty result as no file chosen.
QString TfrmIBPT::escolher()
{
    const QString pasta = m_tabela.Pasta();
    return ServicoJanelas::Atual().EscolherArquivo(this, QStringLiteral("Abrir arquivo"),
                                                   QStringLiteral("Tabela IBPTax (*.csv)"),
                                                   QDir(pasta).exists() ? pasta : m_dados.PastaExe());
}

void TfrmIBPT::btnArquivoClick()
{
    const QString arquivo = escolher();
    if (arquivo.isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Arquivo Inválido!"));
        return;
    }
    edtCaminho->setText(arquivo);
    carregar(arquivo);
}

void TfrmIBPT::btnAtualizarClick()
{
    QString caminho = edtCaminho->text().trimmed();
    // A valid path in the field is used without asking. An empty path, a missing file or a folder
    // opens the file dialog instead, and the same test is then repeated because the dialog's
    // answer may be empty too.
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) caminho = escolher();
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) {
        TDialogo::Mensagem(QStringLiteral("Nenhum arquivo selecionado ou arquivo não encontrado!"));
        return;
    }
    carregar(caminho);
}

// Returns false just when the file yields no items, after showing its own message, which is why
// the click handlers can ignore the result.
bool TfrmIBPT::carregar(const QString& caminho)
{
    memErros->clear();
    edtCaminho->setText(caminho);
    const TArquivoIBPT arquivo = TLeitorIBPT::LerArquivo(caminho);
    for (const auto& e : arquivo.erros) {
        // Each error takes three lines: the text, the message and a blank one. An error with linha
        // 12 and texto "abc" starts with "Linha 12: abc"; one with linha 0 belongs to no line and
        // shows the text alone.
        memErros->appendPlainText(e.linha > 0 ? QStringLiteral("Linha %1: %2").arg(e.linha).arg(e.texto) : e.texto);
        memErros->appendPlainText(e.mensagem);
        memErros->appendPlainText(QString());
    }
    // Errors by themselves do not stop the load: a file with some bad lines and at least one item
    // goes on to the preview.
    if (arquivo.itens.isEmpty()) {
        TDialogo::Mensagem(QString::fromUtf8(TTabelaIBPT::kErroArquivo));
        return false;
    }
    status(QStringLiteral("Importação em execução.... Aguarde!"));
    lblVersao->setText(arquivo.versao);
    lblVigencia->setText(QStringLiteral("%1 a %2").arg(arquivo.vigenciaInicio.toString(QStringLiteral("dd/MM/yyyy")),
                                                       arquivo.vigenciaFim.toString(QStringLiteral("dd/MM/yyyy"))));
    lblChave->setText(arquivo.chave);
    lblFonte->setText(arquivo.fonte);
    m_preview.clear();
    DBGrid1->setRowCount(0);
    lblQuantidade->setText(QStringLiteral("0"));
    // The bar counts items read from the file, not rows kept, so it is advanced for the items
    // Retido turns down as well. The final quantity can therefore be lower than the number
    // announced in the message.
    ProgressBar1->setRange(0, int(arquivo.itens.size()));
    ProgressBar1->setValue(0);
    TDialogo::Mensagem(QStringLiteral("Iniciando a importação de %1 registros...").arg(arquivo.itens.size()));
    int n = 0;
    for (const TItemIBPT& it : arquivo.itens) {
        if (TLeitorIBPT::Retido(it)) {
            // The file's own items are const, so the shared values are written into the copy held
            // by m_preview. Substituir receives just this list and no separate header.
            m_preview.append(it);
            // The file-level values on every row.
            TItemIBPT& p = m_preview.last();
            p.vigenciaInicio = arquivo.vigenciaInicio;
            p.vigenciaFim = arquivo.vigenciaFim;
            p.chave = arquivo.chave;
            p.versao = arquivo.versao;
            p.fonte = arquivo.fonte;
        }
        ProgressBar1->setValue(++n);
        // The label and the bar move while the rows are read (a few hundred updates, not one per row).
        if (n % 200 == 0) {
            status(QStringLiteral("Importando '%1'.... Aguarde!").arg(it.codigo));
            // Lets the label and the bar repaint; 1000 items give 5 such pauses. User input is
            // held back, not discarded, so a click on another button cannot re-enter carregar
            // while m_preview is being filled.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // Stops the grid from redrawing for each cell. It must be switched on again after the loop, so
    // no return may be added in between.
    DBGrid1->setUpdatesEnabled(false);
    DBGrid1->setRowCount(int(m_preview.size()));
    for (int r = 0; r < m_preview.size(); ++r) {
        const TItemIBPT& it = m_preview.at(r);
        const QStringList c = {it.codigo,
                               QString::number(it.ex),
                               QString::number(it.tipo),
                               it.descricao,
                               percentual(it.nacionalFederal),
                               percentual(it.importadosFederal),
                               percentual(it.estadual),
                               percentual(it.municipal)};
        for (int k = 0; k < c.size(); ++k) {
            auto* item = new QTableWidgetItem(c.at(k));
            // Columns 4 to 7 are the percentages.
            if (k >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, k, item);
        }
    }
    DBGrid1->setUpdatesEnabled(true);
    if (!m_preview.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    lblStatus->hide();
    lblQuantidade->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qlonglong(m_preview.size())));
    btnConfirma->setEnabled(!m_preview.isEmpty());
    ProgressBar1->setValue(0);
    return true;
}

void TfrmIBPT::btnDownloadClick()
{
    const QString url = cbUrl->currentText().trimmed();
    if (url.isEmpty()) {
        TDialogo::Mensagem(QString::fromUtf8(TTabelaIBPT::kSemUrl));
        return;
    }
    // Declared outside the block so that the result outlives it. The block ends before any message
    // is shown, which brings the normal cursor back first.
    tabelasfiscais::TResultadoDownloadIBPT r;
    {
        status(QStringLiteral("Download em execução.... Aguarde!"));
        btnDownload->setEnabled(false);
        // Draws the status and the disabled button at once, since this handler does not return to
        // the event loop before Baixar has finished.
        repaint();
        CursorEspera cursor(Qt::WaitCursor);
        r = m_tabela.Baixar(url, m_tabela.UfEmpresa(), m_cfgDownload);
        lblStatus->hide();
        btnDownload->setEnabled(true);
    }
    if (!r.ok) {
        TDialogo::Erro(QStringLiteral("IBPT"), r.erro);
        return;
    }
    edtCaminho->setText(r.caminho);
    // A download takes the same path as a local file, so the user still has to confirm the
    // preview.
    carregar(r.caminho);
}

// The answer is the index of the button, so just 1, "&Sim", goes on; any other result leaves
// everything as it was.
void TfrmIBPT::btnConfirmaClick()
{
    // "&Não" is the default answer.
    if (TDialogo::Perguntar(QStringLiteral("Confirmação"), QStringLiteral("Confirma a importação dos registros do arquivo?"),
                            {QStringLiteral("&Não"), QStringLiteral("&Sim")}, {}, {}, 0) != 1)
        return;
    if (m_preview.isEmpty()) return;
    QString erro;
    bool ok = false;
    {
        CursorEspera cursor(Qt::BusyCursor);
        btnConfirma->setEnabled(false);
        status(QStringLiteral("Inserindo no Banco.... Aguarde!"));
        ProgressBar1->setRange(0, int(m_preview.size()));
        // The callback gets a zero-based index: with 500 rows the last i is 499 and the bar ends
        // at 500, while the label changes at 0, 200 and 400. User input is again left out of
        // processEvents, because a new carregar would clear m_preview while Substituir is still
        // reading it.
        ok = m_tabela.Substituir(m_preview, &erro, [this](int i, const QString& codigo) {
            ProgressBar1->setValue(i + 1);
            if (i % 200 == 0) {
                status(QStringLiteral("Inserindo no Banco '%1'.... Aguarde!").arg(codigo));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
        // Enabled again on failure too. The dialog then stays open with m_preview intact, so the
        // user can try once more without reading the file again.
        btnConfirma->setEnabled(true);
        ProgressBar1->setValue(0);
        lblStatus->hide();
    }
    if (!ok) {
        TDialogo::Mensagem(QStringLiteral("Erro ao gravar registros: ") + erro);
        return;
    }
    TDialogo::Mensagem(QStringLiteral("NCMS inseridos com sucesso! "));
    accept();
}
