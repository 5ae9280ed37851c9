/*
 * Lists the bank return files of the company, shows the lines of the selected one on a second
 * page, and imports, processes, archives or prints them. The tab of the situation chooses which
 * files are queried. ExecutaPesquisa() sets up the query for that tab, runs it and rebuilds the
 * grid; each rebuild or change of row then loads the lines with itens() and sets the buttons with
 * regras(). The actions take the current row's number, hand it to a short-lived TRetornoBoleto or
 * to the report, and show exceptions as messages.
 */
#include "backoffice/finance/boleto/remessa/telas/FrmRETORNOmanutencao.h"

#include "backoffice/finance/boleto/DtmCBR.h"
#include "backoffice/finance/boleto/remessa/telas/FrmRETORNOrelatorio.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kConfirmacao = QStringLiteral("Confirmação!");
}

void TfrmRETORNOmanutencao::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmRETORNOmanutencao"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without the global Dados the factory gives a null widget instead of a screen.
        return Dados ? new TfrmRETORNOmanutencao(*Dados, TdtmCBR::Atual(*Dados), parent) : nullptr;
    });
}

QStringList TfrmRETORNOmanutencao::Titulos()
{
    // Paired by position with Campos(): the fifth title, "Sit.", heads SITUACAO_DESCRICAO. Change
    // both lists together.
    return {QStringLiteral("Cód."),        QStringLiteral("Dt. e Hr. Cadastro"),     QStringLiteral("Dt. Arquivo"),
            QStringLiteral("Arq. Nome"),   QStringLiteral("Sit."),                   QStringLiteral("Dt. e Hr. Processamento"),
            QStringLiteral("Dt. e Hr. Arquivamento"), QStringLiteral("Arq. Local"), QStringLiteral("Arq. MD5")};
}

QStringList TfrmRETORNOmanutencao::Campos()
{
    return {QStringLiteral("ID_CBR_RETORNO"),       QStringLiteral("DTHORA_CADASTRO"),     QStringLiteral("ARQUIVO_DATA"),
            QStringLiteral("ARQUIVO_NOME"),         QStringLiteral("SITUACAO_DESCRICAO"),  QStringLiteral("DTHORA_PROCESSAMENTO"),
            QStringLiteral("DTHORA_ARQUIVAMENTO"),  QStringLiteral("ARQUIVO_LOCAL"),       QStringLiteral("ARQUIVO_MD5")};
}

QStringList TfrmRETORNOmanutencao::TitulosItens()
{
    // These 16 titles follow the order of the values that itens() puts in each row. A column
    // inserted among them also shifts the range of right-aligned columns there.
    return {QStringLiteral("Nosso Núm.."),   QStringLiteral("Valor Doc."),     QStringLiteral("Valor Pago"),
            QStringLiteral("Valor Recebido"), QStringLiteral("Valor Juros"),   QStringLiteral("Valor Desc."),
            QStringLiteral("Valor Despesa"), QStringLiteral("Localizado"),     QStringLiteral("Já Liquidado"),
            QStringLiteral("Liq.Lim.Prazo"), QStringLiteral("Recusado"),       QStringLiteral("Sem Registro"),
            QStringLiteral("Tipo Ocorrência"), QStringLiteral("Hist. Proc."),  QStringLiteral("Cliente Cod."),
            QStringLiteral("Cliente Nome")};
}

TfrmRETORNOmanutencao::TfrmRETORNOmanutencao(TDados& dados, TdtmCBR& cbr, QWidget* parent)
    : TfrmDefaultConsulta(dados, parent), FDados(dados), FCBR(cbr)
{
    setObjectName(QStringLiteral("frmRETORNOmanutencao"));
    setWindowTitle(QStringLiteral("Retorno Manutenção"));
    resize(1100, 600);
    BoxPesquisa->setVisible(false);
    // The base class's change and delete buttons serve other actions here: btnAlterar processes
    // the file and btnDeletar archives it, though its text reads "Cancelar".
    btnAlterar->setText(QStringLiteral("F3 | Processar"));
    btnDeletar->setText(QStringLiteral("F4 | Cancelar"));
    // Removes all earlier receivers of the clicks, so that only the handlers connected below run.
    for (QPushButton* b : {btnNovo, btnAlterar, btnDeletar}) disconnect(b, &QPushButton::clicked, nullptr, nullptr);
    connect(btnNovo, &QPushButton::clicked, this, &TfrmRETORNOmanutencao::btnNovoRetornoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmRETORNOmanutencao::btnProcessarClick);
    connect(btnDeletar, &QPushButton::clicked, this, &TfrmRETORNOmanutencao::btnArquivarClick);
    disconnect(btnAtualizar, &QPushButton::clicked, nullptr, nullptr);
    connect(btnAtualizar, &QPushButton::clicked, this, [this] {
        btnAtualizarClick();
        montarGrade();
    });

    // The two pages above the tabs of the situation.
    auto* raiz = qobject_cast<QVBoxLayout*>(layout());
    // The grid leaves the root layout before it becomes a page of the tab widget, which takes over
    // as its parent.
    raiz->removeWidget(DBGrid);
    pgcRetorno = new QTabWidget(this);
    pgcRetorno->setObjectName(QStringLiteral("pgcRetorno"));
    pgcRetorno->addTab(DBGrid, QStringLiteral("Arquivo"));
    grdItens = new QTableWidget(pgcRetorno);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItens->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItens->setAlternatingRowColors(true);
    pgcRetorno->addTab(grdItens, QStringLiteral("Itens do Arquivo"));
    raiz->insertWidget(0, pgcRetorno, 1);
    tabSituacao = new QTabBar(this);
    tabSituacao->setObjectName(QStringLiteral("tabSituacao"));
    // The order matters: ConfiguraConsulta() casts the tab's index to TAbaRetorno, so "Não
    // Processados" is sent as 2. The labels have to stay in step with that enum.
    for (const char* t : {"Todos", "Processados", "Não Processados", "Arquivados"}) tabSituacao->addTab(QString::fromUtf8(t));
    raiz->insertWidget(1, tabSituacao);
    // Connected after the tabs are added. The first tab added to a QTabBar becomes current and
    // emits this signal, which would start a query while the constructor is still running.
    connect(tabSituacao, &QTabBar::currentChanged, this, [this](int) { ExecutaPesquisa(); });

    auto* lb = qobject_cast<QHBoxLayout*>(Panel1->layout());
    btnImprimir = new QPushButton(QStringLiteral("F7 | Imprimir"), Panel1);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setAutoDefault(false);
    // Goes in before the last item of the layout, while btnFechar is appended after it.
    lb->insertWidget(lb->count() - 1, btnImprimir);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), Panel1);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);
    lb->addWidget(btnFechar);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmRETORNOmanutencao::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    // A double click in either grid stands for the process button, so it respects the right and
    // the row's state, and the handler still asks for confirmation.
    const auto duplo = [this](int, int) {
        if (btnAlterar->isVisible() && btnAlterar->isEnabled()) btnAlterar->click();
    };
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, duplo);
    connect(grdItens, &QTableWidget::cellDoubleClicked, this, duplo);
    connect(DBGrid, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        // The lines page shows the selected file, so it is loaded again on each change of row,
        // before the buttons are set.
        itens();
        regras();
    });

    if (FDados.aMenu.isEmpty()) FDados.aMenu = QStringLiteral("MnBoletoRetorno");
    // The menu name must be set by now. The rights are then asked one by one, each tied to its own
    // button: INCLUIR to import, EDITAR to process, EXCLUIR to archive.
    FDados.Habilitacoes(FDados.aMenu, objectName());
    if (FDados.PermissaoBotao(QStringLiteral("INCLUIR")) != QLatin1String("S")) OcultarPorDireito(btnNovo);
    if (FDados.PermissaoBotao(QStringLiteral("EDITAR")) != QLatin1String("S")) OcultarPorDireito(btnAlterar);
    if (FDados.PermissaoBotao(QStringLiteral("EXCLUIR")) != QLatin1String("S")) OcultarPorDireito(btnDeletar);
}

void TfrmRETORNOmanutencao::ConfiguraConsulta()
{
    TRetornoBoleto::ConfigurarLista(qryDefault(), FDados.idEmpresa, TAbaRetorno(tabSituacao->currentIndex()));
}

void TfrmRETORNOmanutencao::ExecutaPesquisa()
{
    // Kept from before the query, so that the same file can be selected again afterwards.
    const qint64 atual = RetornoAtual();
    // The tab may have changed since the last search, so the query is set up again each time
    // before the base class runs it.
    ConfiguraConsulta();
    TfrmDefaultConsulta::ExecutaPesquisa();
    montarGrade(atual);
}

void TfrmRETORNOmanutencao::montarGrade(qint64 posicionar)
{
    // "Dt. Arquivo" is the file's own day.
    MontarGrade(Titulos(), Campos(), posicionar > 0 ? QVariant(posicionar) : QVariant(), [](const QString& campo, const QVariant& v) {
        // Only ARQUIVO_DATA gets its own text: 5 March 2024 at 08:30 becomes "05/03/2024". For the
        // other fields, and for a null date, the lambda returns a null QString.
        return campo == QLatin1String("ARQUIVO_DATA") && !v.isNull() ? v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"))
                                                                      : QString();
    });
    // Runs after the grid has been rebuilt and positioned, because it reads the current row.
    itens();
    regras();
}

void TfrmRETORNOmanutencao::itens()
{
    const qint64 id = RetornoAtual();
    // Without a selected file no lines are read and the grid is left with its titles only.
    const QList<TLinhaRetorno> ls = id > 0 ? TRetornoBoleto(FDados, FCBR).Linhas(id) : QList<TLinhaRetorno>();
    const QStringList titulos = TitulosItens();
    // clear() also removes the header labels, which is why they are set again each time, after the
    // column count.
    grdItens->clear();
    grdItens->setColumnCount(int(titulos.size()));
    grdItens->setHorizontalHeaderLabels(titulos);
    grdItens->setRowCount(int(ls.size()));
    for (int i = 0; i < ls.size(); ++i) {
        const TLinhaRetorno& l = ls.at(i);
        // The order must match TitulosItens(). A line without a customer (0) shows an empty code
        // instead of "0".
        const QStringList v{l.nossoNumero,      MoedaBr(l.valorDocumento), MoedaBr(l.valorPago),  MoedaBr(l.valorRecebido),
                            MoedaBr(l.valorJuros), MoedaBr(l.valorDesconto), MoedaBr(l.valorDespesa), l.localizado,
                            l.jaLiquidado,      l.liquidadoLimite,         l.recusado,           l.semRegistro,
                            l.ocorrenciaDescricao, l.historico, l.cliente > 0 ? QString::number(l.cliente) : QString(),
                            l.clienteNome};
        for (int k = 0; k < v.size(); ++k) {
            auto* item = new QTableWidgetItem(v.at(k));
            // Columns 1 to 6 are the money values, from "Valor Doc." to "Valor Despesa".
            if (k >= 1 && k <= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when it is replaced or cleared.
            grdItens->setItem(i, k, item);
        }
    }
    grdItens->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

QVariant TfrmRETORNOmanutencao::valor(const char* coluna) const
{
    const int l = Atual();
    const TConsultaDefault& c = const_cast<TfrmRETORNOmanutencao*>(this)->qryDefault();
    // Outside the query's records the result is an invalid QVariant, which the callers read as 0.
    if (l < 0 || l >= c.Quantidade()) return {};
    return c.Valor(l, QLatin1String(coluna));
}

qint64 TfrmRETORNOmanutencao::RetornoAtual() const
{
    return valor("ID_CBR_RETORNO").toLongLong();
}

void TfrmRETORNOmanutencao::regras()
{
    const bool temLinha = RetornoAtual() > 0;
    // Only situation 0 leaves a file open for processing or archiving. temLinha is needed because
    // a missing row also gives 0 through toInt().
    const bool aberto = temLinha && valor("SITUACAO").toInt() == 0;
    btnAlterar->setEnabled(aberto);
    btnDeletar->setEnabled(aberto);
    btnImprimir->setEnabled(temLinha);
    // Importing does not depend on the selected row; a missing right hides the button instead.
    btnNovo->setEnabled(true);
}

void TfrmRETORNOmanutencao::btnNovoRetornoClick()
{
    // isHidden() is true only when the button itself was hidden, so a parent that is not on screen
    // does not count as a missing right.
    if (btnNovo->isHidden()) return;
    TRetornoBoleto ret(FDados, FCBR);
    // Has to be set before Importar(), which asks it about a file that was already processed; the
    // answer goes back as true or false.
    ret.ConfirmarDuplicado = [](const QString&) {
        return TDialogo::Confirmar(kConfirmacao, QStringLiteral("Atenção!!! Este arquivo já foi processado! Continua mesmo assim ?"));
    };
    TImportacaoRetorno r;
    try {
        r = ret.Importar();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        // The list is refreshed after a failure too, so the grid shows what is stored at that
        // point.
        ExecutaPesquisa();
        return;
    }
    // An import interrupted before any file came in changes nothing on screen. If some files did
    // come in, the code goes on and shows them.
    if (r.interrompida && r.retornos.isEmpty()) return;
    ExecutaPesquisa();
    // ExecutaPesquisa() returned to the earlier row; this moves to the last imported file, so for
    // 7 and 8 it asks for 8.
    if (!r.retornos.isEmpty()) montarGrade(r.retornos.last());
}

void TfrmRETORNOmanutencao::btnProcessarClick()
{
    const qint64 id = RetornoAtual();
    if (id <= 0 || btnAlterar->isHidden() || !btnAlterar->isEnabled()) return;
    if (!TDialogo::Confirmar(kConfirmacao, QStringLiteral("Confirma processamento do Arquivo selecionado ?"))) return;
    try {
        TRetornoBoleto(FDados, FCBR).Processar(id);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // Reached after success and after an error, so the buttons follow the situation now stored for
    // the file.
    ExecutaPesquisa();
}

void TfrmRETORNOmanutencao::btnArquivarClick()
{
    const qint64 id = RetornoAtual();
    if (id <= 0 || btnDeletar->isHidden() || !btnDeletar->isEnabled()) return;
    // The confirmation comes before the call because archiving sets the file aside without
    // processing its lines.
    if (!TDialogo::Confirmar(kConfirmacao, QStringLiteral("Atenção, esta opção não processa o Arquivo, apenas marca como "
                                                          "Arquivado. Confirma mesmo assim ?")))
        return;
    try {
        TRetornoBoleto(FDados, FCBR).Arquivar(id);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    ExecutaPesquisa();
}

void TfrmRETORNOmanutencao::btnImprimirClick()
{
    const qint64 id = RetornoAtual();
    // F7 calls this method directly and not through the button, so the enabled state has to be
    // tested here.
    if (id <= 0 || !btnImprimir->isEnabled()) return;
    try {
        TfrmRETORNOrelatorio::ShowRelatorio(FDados, FCBR, id, this);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmRETORNOmanutencao::keyPressEvent(QKeyEvent* e)
{
    // Only F7 without modifiers is handled here; every other key goes to the base class.
    if (e->key() == Qt::Key_F7 && e->modifiers() == Qt::NoModifier) {
        btnImprimirClick();
        return;
    }
    TfrmDefaultConsulta::keyPressEvent(e);
}
