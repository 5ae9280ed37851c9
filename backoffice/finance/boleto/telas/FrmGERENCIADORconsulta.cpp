/*
 * Lists the company's issued boletos in a read-only grid, filtered by issue period, status and
 * free text, with the bank's answer for the selected one above it. The constructor adds the
 * filters, the answer panel and the buttons to the layouts of the base screen. A search runs in
 * the base class, after which montarGrade copies the result into the grid and linhaAtual brings
 * the panel and buttons in line with the selected row. Grid rows and query rows share the same
 * index, and valor relies on that to read columns the grid does not show.
 */
#include "backoffice/finance/boleto/telas/FrmGERENCIADORconsulta.h"

#include "common/base/Ambiente.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kAviso = QStringLiteral("Aviso");
}

void TfrmGERENCIADORconsulta::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmGERENCIADORconsulta"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without an open data session there is no screen, and the registry gets null.
        return Dados ? new TfrmGERENCIADORconsulta(*Dados, parent) : nullptr;
    });
}

// Headings of the grid, paired by position with the 12 names in Campos: index 7, "Valor", heads
// VALOR_DOCUMENTO. Change both lists together.
QStringList TfrmGERENCIADORconsulta::Titulos()
{
    return {QStringLiteral("Código"),   QStringLiteral("Emissão"),      QStringLiteral("Origem"),
            QStringLiteral("Documento"), QStringLiteral("Sacado"),      QStringLiteral("CNPJ/CPF"),
            QStringLiteral("Vencimento"), QStringLiteral("Valor"),      QStringLiteral("Status"),
            QStringLiteral("Nosso Número"), QStringLiteral("Linha Digitável"), QStringLiteral("Arquivo PDF")};
}

QStringList TfrmGERENCIADORconsulta::Campos()
{
    return {QStringLiteral("CODIGO"),           QStringLiteral("DATA_PROCESSAMENTO"), QStringLiteral("ORIGEM"),
            QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("SACADO_NOME_SACADO"), QStringLiteral("SACADO_CNPJCPF"),
            QStringLiteral("VENCIMENTO"),       QStringLiteral("VALOR_DOCUMENTO"),    QStringLiteral("STATUS"),
            QStringLiteral("NOSSO_NUMERO"),     QStringLiteral("LINHA_DIGITAVEL"),    QStringLiteral("PATH_PDF_BOLETO")};
}

TfrmGERENCIADORconsulta::TfrmGERENCIADORconsulta(TDados& dados, QWidget* parent)
    : TfrmDefaultConsulta(dados, parent), FDados(dados)
{
    setObjectName(QStringLiteral("frmGERENCIADORconsulta"));
    setWindowTitle(QStringLiteral("Boletos Emitidos (Gerenciador)"));
    resize(1100, 600);
    // Read only: the base's new, edit and delete never show.
    for (QPushButton* b : {btnNovo, btnAlterar, btnDeletar}) OcultarPorDireito(b);

    // The casts here and below depend on the base screen using a vertical outer layout and
    // horizontal ones in BoxPesquisa and Panel1; a different layout there would give null.
    auto* raiz = qobject_cast<QVBoxLayout*>(layout());
    auto* painel = new QGroupBox(QStringLiteral(" Retorno do banco (registro online) do boleto selecionado:"), this);
    painel->setObjectName(QStringLiteral("pnlRetorno"));
    auto* pl = new QVBoxLayout(painel);
    memRetorno = new QPlainTextEdit(painel);
    memRetorno->setObjectName(QStringLiteral("memRetorno"));
    memRetorno->setReadOnly(true);
    memRetorno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memRetorno->setMaximumHeight(110);
    pl->addWidget(memRetorno);
    raiz->insertWidget(1, painel);

    BoxPesquisa->setTitle(QStringLiteral(" Filtros "));
    auto* lp = qobject_cast<QHBoxLayout*>(BoxPesquisa->layout());
    Label1->setText(QStringLiteral("Pesquisar (sacado, CNPJ/CPF, documento, nosso número)"));
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // The default period runs from 30 days ago to today, so it covers 31 days with both ends.
    dtpDataIni = new QDateEdit(hoje.addDays(-30), BoxPesquisa);
    dtpDataIni->setObjectName(QStringLiteral("dtpDataIni"));
    dtpDataFim = new QDateEdit(hoje, BoxPesquisa);
    dtpDataFim->setObjectName(QStringLiteral("dtpDataFim"));
    for (QDateEdit* d : {dtpDataIni, dtpDataFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbStatus = new QComboBox(BoxPesquisa);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems(TConsultaGerenciador::Status());
    // Positions 0 to 5 put the filters in front of whatever the base class placed in this row.
    lp->insertWidget(0, new QLabel(QStringLiteral("Emissão"), BoxPesquisa));
    lp->insertWidget(1, dtpDataIni);
    lp->insertWidget(2, new QLabel(QStringLiteral("a"), BoxPesquisa));
    lp->insertWidget(3, dtpDataFim);
    lp->insertWidget(4, new QLabel(QStringLiteral("Status"), BoxPesquisa));
    lp->insertWidget(5, cbStatus);

    auto* lb = qobject_cast<QHBoxLayout*>(Panel1->layout());
    // New buttons go in just before the last item of the row, so that item stays behind them;
    // btnFechar is then appended after everything.
    const auto botao = [this, lb](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, Panel1);
        b->setObjectName(QLatin1String(nome));
        // Qt lets Enter press an auto-default button in a dialog, which could open a PDF while the
        // user is typing a search.
        b->setAutoDefault(false);
        lb->insertWidget(lb->count() - 1, b);
        return b;
    };
    btnAbrirPdf = botao("btnAbrirPdf", QStringLiteral("Abrir PDF"));
    btnCopiarLinha = botao("btnCopiarLinha", QStringLiteral("Copiar Linha"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), Panel1);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);
    lb->addWidget(btnFechar);
    connect(btnAbrirPdf, &QPushButton::clicked, this, &TfrmGERENCIADORconsulta::btnAbrirPdfClick);
    connect(btnCopiarLinha, &QPushButton::clicked, this, &TfrmGERENCIADORconsulta::btnCopiarLinhaClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { btnAbrirPdfClick(); });
    connect(DBGrid, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { linhaAtual(); });
    for (QDateEdit* d : {dtpDataIni, dtpDataFim})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // Changes made while the window is hidden do not start a search; once it is visible,
            // each new date does.
            if (isVisible()) ExecutaPesquisa();
        });
    connect(cbStatus, &QComboBox::currentIndexChanged, this, [this] {
        if (isVisible()) ExecutaPesquisa();
    });
}

void TfrmGERENCIADORconsulta::ConfiguraConsulta()
{
    TConsultaGerenciador::Configurar(qryDefault());
}

// Collects the filters into one structure, always limited to the current company. The status
// travels as the combo's index, so its meaning depends on the order of
// TConsultaGerenciador::Status().
void TfrmGERENCIADORconsulta::MontaFiltros(const QString& texto)
{
    TFiltroGerenciador f;
    f.inicio = dtpDataIni->date();
    f.fim = dtpDataFim->date();
    f.status = cbStatus->currentIndex();
    f.texto = texto;
    f.empresa = FDados.idEmpresa;
    TConsultaGerenciador::Filtros(qryDefault().FParamSelecao, f);
}

// The base class runs the query first; the grid can only be built from its finished result.
void TfrmGERENCIADORconsulta::ExecutaPesquisa()
{
    TfrmDefaultConsulta::ExecutaPesquisa();
    montarGrade();
}

void TfrmGERENCIADORconsulta::montarGrade()
{
    // Read before the grid is emptied, to return to the same position afterwards.
    const int atual = DBGrid->currentRow();
    const TConsultaDefault& c = qryDefault();
    const QStringList campos = Campos();
    DBGrid->clear();
    // The columns must exist before the headings are set, because labels beyond the column count
    // are ignored.
    DBGrid->setColumnCount(int(campos.size()));
    DBGrid->setHorizontalHeaderLabels(Titulos());
    DBGrid->setRowCount(c.Quantidade());
    for (int i = 0; i < c.Quantidade(); ++i)
        for (int k = 0; k < campos.size(); ++k) {
            const QVariant v = c.Valor(i, campos.at(k));
            QString t = v.isNull() ? QString() : v.toString().trimmed();
            // The amount is recognised by its column name and dates by their type; other values
            // keep their plain text, and null gives an empty cell.
            if (campos.at(k) == QLatin1String("VALOR_DOCUMENTO")) t = MoedaBr(Currency::fromVariant(v));
            else if (v.typeId() == QMetaType::QDate) t = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            auto* item = new QTableWidgetItem(t);
            if (campos.at(k) == QLatin1String("VALOR_DOCUMENTO")) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid->setItem(i, k, item);
        }
    DBGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The position is kept, not the boleto: with row 5 selected and only 3 rows left, row 0 is
    // taken, while row 2 would stay.
    if (c.Quantidade() > 0) DBGrid->selectRow(atual >= 0 && atual < c.Quantidade() ? atual : 0);
    // Called directly because the signal does not come when the current cell stays the same,
    // although the data under it may be new.
    linhaAtual();
}

// Matches the screen to the selected row; without one, both buttons disappear and the bank's
// answer is cleared.
void TfrmGERENCIADORconsulta::linhaAtual()
{
    const bool temLinha = Atual() >= 0 && Atual() < qryDefault().Quantidade();
    btnAbrirPdf->setVisible(temLinha);
    btnCopiarLinha->setVisible(temLinha);
    memRetorno->setPlainText(temLinha ? valor("RETORNO_WEB_SERVICE").toString() : QString());
}

QVariant TfrmGERENCIADORconsulta::valor(const char* coluna) const
{
    const int l = Atual();
    // qryDefault() has no const form, hence the cast; the query is only read here.
    const TConsultaDefault& c = const_cast<TfrmGERENCIADORconsulta*>(this)->qryDefault();
    if (l < 0 || l >= c.Quantidade()) return {};
    return c.Valor(l, QLatin1String(coluna));
}

void TfrmGERENCIADORconsulta::btnAbrirPdfClick()
{
    // Needed although the button is hidden without a row, since a double click in the grid also
    // leads here.
    if (Atual() < 0 || Atual() >= qryDefault().Quantidade()) return;
    QString mensagem;
    // AbrirPdf fills the message: a successful opening stays silent, a boleto without a PDF gives
    // a plain notice, and any other outcome a warning.
    switch (TConsultaGerenciador::AbrirPdf(valor("PATH_PDF_BOLETO").toString(), FDados.PastaExe(), mensagem)) {
    case TConsultaGerenciador::TAbertura::Aberto: break;
    case TConsultaGerenciador::TAbertura::SemPdf: TDialogo::Informar(kAviso, mensagem); break;
    default: TDialogo::Avisar(kAviso, mensagem); break;
    }
}

void TfrmGERENCIADORconsulta::btnCopiarLinhaClick()
{
    if (Atual() < 0 || Atual() >= qryDefault().Quantidade()) return;
    const QString linha = valor("LINHA_DIGITAVEL").toString().trimmed();
    // With nothing to copy, the clipboard keeps what it had.
    if (linha.isEmpty()) {
        TDialogo::Informar(kAviso, QStringLiteral("Este boleto não possui linha digitável gravada."));
        return;
    }
    QGuiApplication::clipboard()->setText(linha);
    TDialogo::Informar(kAviso, QStringLiteral("Linha digitável copiada para a área de transferência."));
}

void TfrmGERENCIADORconsulta::keyPressEvent(QKeyEvent* e)
{
    // Only F5 without modifiers refreshes the list and ends here; other keys go on to the base
    // class.
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        btnAtualizarClick();
        return;
    }
    TfrmDefaultConsulta::keyPressEvent(e);
}
