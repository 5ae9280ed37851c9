/*
 * Lists the company's remittances and runs the work on them: insert, change, cancel, generate the
 * file, mark as processed and print. Each action reads the current row's number through
 * RemessaAtual(), passes it to a dialog, a report or a short-lived TRemessaBoleto, and shows an
 * exception as an error message. The actions that change data end in ExecutaPesquisa(), which
 * queries again, rebuilds the grid on the same remittance and lets regras() set the buttons. The
 * buttons are the shared state: an action gives up when its own button is hidden or disabled, so
 * rights and row state are enforced there.
 */
#include "backoffice/finance/boleto/remessa/telas/FrmREMESSAmanutencao.h"

#include "backoffice/finance/boleto/DtmCBR.h"
#include "backoffice/finance/boleto/remessa/RemessaBoleto.h"
#include "backoffice/finance/boleto/remessa/telas/FrmREMESSAcadastro.h"
#include "backoffice/finance/boleto/remessa/telas/FrmREMESSArelatorio.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

namespace {
const QString kConfirmacao = QStringLiteral("Confirmação");
}

void TfrmREMESSAmanutencao::Registrar()
{
    // The factory returns a null widget while the global Dados is not set, so whoever opens the
    // screen by its name has to cope with null.
    TRegistroTelas::Registrar(QStringLiteral("TfrmREMESSAmanutencao"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmREMESSAmanutencao(*Dados, TdtmCBR::Atual(*Dados), parent) : nullptr;
    });
}

QStringList TfrmREMESSAmanutencao::Titulos()
{
    // Paired by position with Campos(): title i heads field i, for example the tenth, "Arquivo
    // Gerado", over LOCAL_ARQUIVO. A column added, moved or removed here needs the same change
    // there.
    return {QStringLiteral("Cód."),          QStringLiteral("Dt. e Hr. Cadastro"), QStringLiteral("Banco"),
            QStringLiteral("Agência"),       QStringLiteral("Conta"),              QStringLiteral("Cód. Cedente"),
            QStringLiteral("Convênio"),      QStringLiteral("Modalidade"),         QStringLiteral("Local de Pagamento"),
            QStringLiteral("Arquivo Gerado"), QStringLiteral("Dt. e Hr. Geração"),  QStringLiteral("Dt. e Hr. Proc. Banco")};
}

QStringList TfrmREMESSAmanutencao::Campos()
{
    return {QStringLiteral("ID_CBR_REMESSA"), QStringLiteral("DATA"),         QStringLiteral("IDBANCO"),
            QStringLiteral("AGENCIA"),        QStringLiteral("CONTA"),        QStringLiteral("CODIGO_CEDENTE"),
            QStringLiteral("CONVENIO"),       QStringLiteral("MODALIDADE"),   QStringLiteral("LOCAL_DE_PAGAMENTO"),
            QStringLiteral("LOCAL_ARQUIVO"),  QStringLiteral("DATA_GERACAO"), QStringLiteral("DATA_PROC_BANCO")};
}

TfrmREMESSAmanutencao::TfrmREMESSAmanutencao(TDados& dados, TdtmCBR& cbr, QWidget* parent)
    : TfrmDefaultConsulta(dados, parent), FDados(dados), FCBR(cbr)
{
    setObjectName(QStringLiteral("frmREMESSAmanutencao"));
    setWindowTitle(QStringLiteral("Remessa Manutenção"));
    resize(1100, 600);
    btnNovo->setToolTip(QStringLiteral("Inserir novo registro"));
    // New is followed by the generation of the new remittance.
    disconnect(btnNovo, &QPushButton::clicked, nullptr, nullptr);
    // The disconnect before each connect removes every receiver of that button's clicked signal.
    // Without it a handler connected earlier, such as one of the base class, would run on the same
    // click as the one set here.
    connect(btnNovo, &QPushButton::clicked, this, &TfrmREMESSAmanutencao::btnNovoRemessaClick);
    disconnect(btnDeletar, &QPushButton::clicked, nullptr, nullptr);
    connect(btnDeletar, &QPushButton::clicked, this, &TfrmREMESSAmanutencao::btnCancelarRemessaClick);
    disconnect(btnAlterar, &QPushButton::clicked, nullptr, nullptr);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmREMESSAmanutencao::btnAlterarRemessaClick);
    disconnect(btnAtualizar, &QPushButton::clicked, nullptr, nullptr);
    connect(btnAtualizar, &QPushButton::clicked, this, [this] {
        // The rebuild gets no remittance number here, so unlike ExecutaPesquisa() it does not ask
        // for the earlier row to be selected again.
        btnAtualizarClick();
        montarGrade();
    });
    BoxPesquisa->setVisible(false);

    auto* lb = qobject_cast<QHBoxLayout*>(Panel1->layout());
    const auto botao = [this, lb](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, Panel1);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        // Inserting at count - 1 puts the button just before the layout's last item. With 6 items
        // the first goes to index 5 and the next, with 7 items, to index 6, so the buttons keep
        // the order of the calls and the last item stays last until btnFechar is appended after
        // it.
        lb->insertWidget(lb->count() - 1, b);
        return b;
    };
    btnRemessa = botao("btnRemessa", QStringLiteral("F6 |  Remessa"));
    btnProcessada = botao("btnProcessada", QStringLiteral("F7 | Processada"));
    btnImprimir = botao("btnImprimir", QStringLiteral("F8 | Imprimir"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), Panel1);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);
    lb->addWidget(btnFechar);
    connect(btnRemessa, &QPushButton::clicked, this, &TfrmREMESSAmanutencao::btnRemessaClick);
    connect(btnProcessada, &QPushButton::clicked, this, &TfrmREMESSAmanutencao::btnProcessadaClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmREMESSAmanutencao::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGridDblClick(); });
    // The buttons depend on the selected row, so they are worked out again whenever the current
    // cell changes.
    connect(DBGrid, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { regras(); });

    // Gives the base class its way into the dialog: an insert ignores the key, any other operation
    // opens the remittance whose number is the key.
    FFormCadastro = [this](TOperacao op, const QVariant& chave) -> TRetornoCadastro {
        if (op == TOperacao::TIncluir) return TfrmREMESSAcadastro::Abrir(FDados, FCBR);
        return TfrmREMESSAcadastro::Abrir(FDados, FCBR, chave.toLongLong());
    };

    // The rights of the menu entry, for the life of the screen.
    if (FDados.aMenu.isEmpty()) FDados.aMenu = QStringLiteral("MnBoletoRemessa");
    // Needs a menu name, hence the fallback just above, and comes before the PermissaoBotao()
    // calls, which ask for single rights. Anything but "S" counts as refused.
    FDados.Habilitacoes(FDados.aMenu, objectName());
    if (FDados.PermissaoBotao(QStringLiteral("INCLUIR")) != QLatin1String("S")) OcultarPorDireito(btnNovo);
    // One right covers the four buttons that change a remittance. Printing is not tied to a right
    // here.
    if (FDados.PermissaoBotao(QStringLiteral("EDITAR")) != QLatin1String("S"))
        for (QPushButton* b : {btnAlterar, btnDeletar, btnRemessa, btnProcessada}) OcultarPorDireito(b);
}

void TfrmREMESSAmanutencao::ConfiguraConsulta()
{
    TRemessaBoleto::ConfigurarLista(qryDefault(), FDados.idEmpresa);
}

void TfrmREMESSAmanutencao::PosOnShow()
{
    // Files of remittances generated by a run that stopped before naming them.
    try {
        // Runs before the base class's own step, so files named now can already appear in the
        // list. A failure is reported and the screen still opens.
        TRemessaBoleto(FDados, FCBR).Recuperar();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    TfrmDefaultConsulta::PosOnShow();
}

void TfrmREMESSAmanutencao::ExecutaPesquisa()
{
    // Read before the query runs again, because afterwards the current row may belong to another
    // remittance or to none.
    const qint64 atual = RemessaAtual();
    TfrmDefaultConsulta::ExecutaPesquisa();
    montarGrade(atual);
}

void TfrmREMESSAmanutencao::montarGrade(qint64 posicionar)
{
    // A number above 0 is passed as the key of the row to select; 0 becomes an empty QVariant,
    // meaning no particular row.
    MontarGrade(Titulos(), Campos(), posicionar > 0 ? QVariant(posicionar) : QVariant());
    regras();
}

QVariant TfrmREMESSAmanutencao::valor(const char* coluna) const
{
    const int l = Atual();
    // The cast is there because qryDefault() is not const; the query is only read here.
    const TConsultaDefault& c = const_cast<TfrmREMESSAmanutencao*>(this)->qryDefault();
    // With no current row, or a row beyond the query's records, the result is an invalid QVariant.
    // It reads as 0 through toLongLong() and as true through isNull(), and the callers rely on
    // both.
    if (l < 0 || l >= c.Quantidade()) return {};
    return c.Valor(l, QLatin1String(coluna));
}

qint64 TfrmREMESSAmanutencao::RemessaAtual() const
{
    return valor("ID_CBR_REMESSA").toLongLong();
}

void TfrmREMESSAmanutencao::regras()
{
    const bool temLinha = RemessaAtual() > 0;
    // temLinha has to be part of the test: without a row valor() is null too, and an empty list
    // would otherwise look like an open remittance.
    const bool aberta = temLinha && valor("DATA_PROC_BANCO").isNull();
    for (QPushButton* b : {btnAlterar, btnDeletar, btnRemessa, btnProcessada}) b->setEnabled(aberta);
    // Printing only needs a row, so a processed remittance can still be printed.
    btnImprimir->setEnabled(temLinha);
}

void TfrmREMESSAmanutencao::btnNovoRemessaClick()
{
    // The method is public and can be called without a click, so the state of the button is
    // checked again here.
    if (!btnNovo->isVisible() || !btnNovo->isEnabled()) return;
    TRetornoCadastro r;
    try {
        r = TfrmREMESSAcadastro::Abrir(FDados, FCBR);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    if (r.Alterado) {
        // The base version is called on purpose: this class's override would go back to the row
        // selected before the dialog. montarGrade() then selects the new number, and the code
        // below works on whichever row is selected.
        TfrmDefaultConsulta::ExecutaPesquisa();
        montarGrade(r.Identificador.toLongLong());
    }
    // The selected remittance's file, when it has none yet.
    if (RemessaAtual() > 0 && valor("LOCAL_ARQUIVO").toString().trimmed().isEmpty() && valor("DATA_PROC_BANCO").isNull())
        btnRemessaClick();
}

void TfrmREMESSAmanutencao::btnAlterarRemessaClick()
{
    const qint64 id = RemessaAtual();
    if (id <= 0 || !btnAlterar->isVisible() || !btnAlterar->isEnabled()) return;
    try {
        // The returned value is not needed, since the list is loaded again whatever the dialog
        // did, even after an error.
        TfrmREMESSAcadastro::Abrir(FDados, FCBR, id);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    ExecutaPesquisa();
}

void TfrmREMESSAmanutencao::btnCancelarRemessaClick()
{
    const qint64 id = RemessaAtual();
    if (id <= 0 || !btnDeletar->isVisible() || !btnDeletar->isEnabled()) return;
    // The answer is the index of the chosen button: 0 is "Sim", and any other result leaves the
    // remittance as it is.
    if (TDialogo::Perguntar(kConfirmacao, QStringLiteral("Deseja realmente efetuar a exclusão da remessa selecionada?"),
                            {QStringLiteral("Sim"), QStringLiteral("Não")}, {}, {}, 1) != 0)
        return;
    try {
        TRemessaBoleto(FDados, FCBR).Cancelar(id);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    ExecutaPesquisa();
}

void TfrmREMESSAmanutencao::btnRemessaClick()
{
    const qint64 id = RemessaAtual();
    if (id <= 0 || !btnRemessa->isVisible() || !btnRemessa->isEnabled()) return;
    TResultadoRemessa r;
    try {
        r = TRemessaBoleto(FDados, FCBR).Gerar(id);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        // After a failure the list is still refreshed, and the return keeps the success message
        // from appearing.
        ExecutaPesquisa();
        return;
    }
    // Refreshing first lets the grid behind the message show the new state; the file name is kept
    // in r, so the reload does not affect it.
    ExecutaPesquisa();
    TDialogo::Avisar(QStringLiteral("Remessa"), QStringLiteral("Arquivo de Remessa Gerado com Sucesso!\r\n") + r.arquivo +
                                                    QStringLiteral("\r\nEnvie o Arquivo acima para o Banco!"));
}

void TfrmREMESSAmanutencao::btnProcessadaClick()
{
    const qint64 id = RemessaAtual();
    if (id <= 0 || !btnProcessada->isVisible() || !btnProcessada->isEnabled()) return;
    if (TDialogo::Perguntar(kConfirmacao, QStringLiteral("Deseja realmente marcar esta Remessa como Processada pelo Banco ?"),
                            {QStringLiteral("Sim"), QStringLiteral("Não")}, {}, {}, 1) != 0)
        return;
    try {
        TRemessaBoleto(FDados, FCBR).MarcarProcessada(id);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // Once the reload brings a DATA_PROC_BANCO for this row, regras() disables the four buttons
    // that change it.
    ExecutaPesquisa();
}

void TfrmREMESSAmanutencao::btnImprimirClick()
{
    const qint64 id = RemessaAtual();
    if (id <= 0 || !btnImprimir->isVisible() || !btnImprimir->isEnabled()) return;
    try {
        // The result is ignored: for a remittance that no longer exists or was cancelled no
        // preview opens and no message appears.
        TfrmREMESSArelatorio::ShowRelatorio(FDados, FCBR, id, this);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmREMESSAmanutencao::keyPressEvent(QKeyEvent* e)
{
    // The shortcuts work only without Shift, Ctrl or Alt. Each case returns even when its button
    // is hidden or disabled, so these keys do not reach the base class.
    if (e->modifiers() == Qt::NoModifier) {
        const auto rodar = [](QPushButton* b) {
            if (b->isVisible() && b->isEnabled()) b->click();
        };
        switch (e->key()) {
        case Qt::Key_F2: rodar(btnNovo); return;
        case Qt::Key_F3: rodar(btnAlterar); return;
        case Qt::Key_F4: rodar(btnDeletar); return;
        // Skips the visibility test of the other keys; click() itself does nothing on a disabled
        // button.
        case Qt::Key_F5: btnAtualizar->click(); return;
        case Qt::Key_F6: rodar(btnRemessa); return;
        case Qt::Key_F7: rodar(btnProcessada); return;
        case Qt::Key_F8: rodar(btnImprimir); return;
        default: break;
        }
    }
    TfrmDefaultConsulta::keyPressEvent(e);
}
