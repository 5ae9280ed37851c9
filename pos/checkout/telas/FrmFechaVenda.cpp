#include "pos/checkout/telas/FrmFechaVenda.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TelaCadNFe.h"
#include "pos/checkout/CreditoCliente.h"
#include "pos/checkout/ConsultasCheckout.h"
#include "pos/checkout/EmissorDocumento.h"
#include "pos/checkout/MeioPagamento.h"
#include "pos/checkout/telas/CompletarCliente.h"
#include "pos/checkout/telas/ContaDeposito.h"
#include "pos/checkout/telas/FrmCRParcela.h"
#include "pos/checkout/telas/FrmEstoqueFiscal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString mostra(Currency c)
{
    return c.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

Currency lido(const QLineEdit* e)
{
    QString t = e->text().trimmed();
    t.remove(QLatin1Char('%'));
    if (t.contains(QLatin1Char(','))) t.remove(QLatin1Char('.'));
    return Currency::parse(t.replace(QLatin1Char(','), QLatin1Char('.'))).value_or(Currency());
}

QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* caixa(const char* nome, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QLabel* rotulo(const char* nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

namespace {
// The checkout window of the sale screen, with the program's supervisor, deposit account dialog,
// payment methods and document issuer.
class TFabricaFrmFechaVenda : public TFabricaFechaVenda
{
public:
    std::unique_ptr<TFechaVendaTela> Criar(TDados& dados, QWidget* parent) override
    {
        TServicosCheckout s = TServicosCheckout::Padrao();
        s.autorizarSupervisor = [&dados, parent] {
            const bool ok = TFrmSupervisor::AutorizarSeNecessario(dados, parent);
            return TAutorizacao{ok, dados.idSupervisorAutorizou};
        };
        s.contaDeposito = [&dados, parent](int venda, int forma, Currency valor) {
            return TFrmContaDeposito::Perguntar(dados, venda, forma, valor, parent);
        };
        s.parcelas = [&dados, parent](const TPedidoParcelas& p) { return TfrmCRParcela::Executar(dados, p, parent); };
        TRegistroMeiosPagamento::InstalarNoCheckout(s, dados, parent);
        TEmissorDocumento::LigarAoCheckout(s, dados, parent);
        return std::make_unique<TfrmFechaVenda>(dados, parent, s);
    }
};
} // namespace

void TfrmFechaVenda::Registrar()
{
    TServico<TFabricaFechaVenda>::Instalar(std::make_unique<TFabricaFrmFechaVenda>());
    // The receipt issue's fiscal stock step shows its list in this library's window.
    TfrmEstoque_FI_Insuficiente::Instalar();
}

TfrmFechaVenda::TfrmFechaVenda(TDados& dados, QWidget* parent, TServicosCheckout servicos)
    : TFechaVendaTela(parent), FDados(dados), m_servicos(std::move(servicos))
{
    setObjectName(QStringLiteral("frmFechaVenda"));
    setWindowTitle(QStringLiteral("Forma de Pagamento"));
    auto* raiz = new QVBoxLayout(this);
    pcPrincipal = new QStackedWidget(this);
    pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
    raiz->addWidget(pcPrincipal);

    // Payment page.
    auto* pag = new QWidget(pcPrincipal);
    pag->setObjectName(QStringLiteral("tsPagamento"));
    auto* lp = new QVBoxLayout(pag);
    auto* form = new QFormLayout;
    DBEdit27 = caixa("DBEdit27", pag);
    lblCliente = rotulo("lblCliente", pag);
    lblCliente->setText(QStringLiteral("F2 | Selecione o Cliente"));
    form->addRow(lblCliente, DBEdit27);
    DBGridPes = new QListWidget(pag);
    DBGridPes->setObjectName(QStringLiteral("DBGridPes"));
    DBGridPes->hide();
    form->addRow(DBGridPes);
    DBLookupComboBox4 = new QComboBox(pag);
    DBLookupComboBox4->setObjectName(QStringLiteral("DBLookupComboBox4"));
    form->addRow(QStringLiteral("F3 | Tabela de Preço:"), DBLookupComboBox4);
    lblSubTotal = rotulo("lblSubTotal", pag);
    form->addRow(QStringLiteral("SubTotal:"), lblSubTotal);
    auto* desc = new QHBoxLayout;
    edtPercenutal = caixa("edtPercenutal", pag);
    edtDesconto = caixa("edtDesconto", pag);
    desc->addWidget(edtPercenutal);
    desc->addWidget(edtDesconto);
    form->addRow(QStringLiteral("F4 | Desconto:"), desc);
    auto* acr = new QHBoxLayout;
    edtPercentualAcrescimo = caixa("edtPercentualAcrescimo", pag);
    edtAcrescimo = caixa("edtAcrescimo", pag);
    acr->addWidget(edtPercentualAcrescimo);
    acr->addWidget(edtAcrescimo);
    form->addRow(QStringLiteral("F5 | Acréscimo:"), acr);
    lblTotal = rotulo("lblTotal", pag);
    form->addRow(QStringLiteral("Total à Pagar:"), lblTotal);
    lp->addLayout(form);
    DBGrid1 = new QTableWidget(0, 3, pag);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("F8 Forma de Pagamento"), QStringLiteral("Valor"), QStringLiteral("Atalho")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    lp->addWidget(DBGrid1);
    pnRateio = new QWidget(pag);
    pnRateio->setObjectName(QStringLiteral("pnRateio"));
    auto* rat = new QHBoxLayout(pnRateio);
    rat->setContentsMargins(0, 0, 0, 0);
    rat->addWidget(new QLabel(QStringLiteral("Dividir a conta por: "), pnRateio));
    edtDividir = new QSpinBox(pnRateio);
    edtDividir->setObjectName(QStringLiteral("edtDividir"));
    edtDividir->setRange(1, 20);
    edtDividir->setValue(1);
    rat->addWidget(edtDividir);
    rat->addWidget(new QLabel(QStringLiteral("Valor por Pessoa:"), pnRateio));
    lblValorPessoa = rotulo("lblValorPessoa", pnRateio);
    rat->addWidget(lblValorPessoa);
    rat->addStretch();
    pnRateio->hide();
    lp->addWidget(pnRateio);
    auto* tot = new QFormLayout;
    lblRestante = rotulo("lblRestante", pag);
    tot->addRow(QStringLiteral("Valor Restante:"), lblRestante);
    lblTroco = rotulo("lblTroco", pag);
    tot->addRow(QStringLiteral("Troco:"), lblTroco);
    DBEdit5 = caixa("DBEdit5", pag);
    DBEdit5->setMaxLength(14);
    tot->addRow(QStringLiteral("F6 - CPF na Nota:"), DBEdit5);
    mmObservacoes = new QPlainTextEdit(pag);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    mmObservacoes->setMaximumHeight(60);
    tot->addRow(QStringLiteral("Informações Adicionais"), mmObservacoes);
    lp->addLayout(tot);
    auto* bts = new QHBoxLayout;
    btnConcluir = botao("btnConcluir", QStringLiteral("F10\nConcluir"), pag);
    btnCancelar = botao("btnCancelar", QStringLiteral("ESC\nCancelar"), pag);
    bts->addWidget(btnConcluir);
    bts->addWidget(btnCancelar);
    lp->addLayout(bts);
    pcPrincipal->addWidget(pag);

    // Finishing page.
    auto* fin = new QWidget(pcPrincipal);
    fin->setObjectName(QStringLiteral("tsFinalizacao"));
    auto* lf = new QVBoxLayout(fin);
    auto* ff = new QFormLayout;
    lblTrocoFinal = rotulo("lblTrocoFinal", fin);
    ff->addRow(QStringLiteral("Troco:"), lblTrocoFinal);
    lblVenda = rotulo("lblVenda", fin);
    ff->addRow(QStringLiteral("Nº da Venda:"), lblVenda);
    lf->addLayout(ff);
    chkEndereco = new QCheckBox(QStringLiteral("Imprimir Endereço do Cliente"), fin);
    chkEndereco->setObjectName(QStringLiteral("chkEndereco"));
    lf->addWidget(chkEndereco);
    lf->addWidget(new QLabel(QStringLiteral("Obrigado pela Preferência!  Volte Sempre!"), fin));
    auto* bf = new QHBoxLayout;
    cxFinalizar = botao("cxFinalizar", QStringLiteral("F6 | Finalizar"), fin);
    cxPedido = botao("cxPedido", QStringLiteral("F5 | Pedido"), fin);
    cxTransmitir = botao("cxTransmitir", QStringLiteral("F4 | NFCe Online"), fin);
    cxNFe = botao("cxNFe", QStringLiteral("F7 | NFe Online"), fin);
    for (auto* b : {cxFinalizar, cxPedido, cxTransmitir, cxNFe}) bf->addWidget(b);
    lf->addLayout(bf);
    pbProgresso = new QProgressBar(fin);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setRange(0, 100);
    pbProgresso->hide();
    lf->addWidget(pbProgresso);
    pcPrincipal->addWidget(fin);

    // Context menu of the window.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ImprimirPedido1 = PopupMenu1->addAction(QStringLiteral("Imprimir Pedido"));
    ImprimirPedido1->setObjectName(QStringLiteral("ImprimirPedido1"));
    FinalizarPedido1 = PopupMenu1->addAction(QStringLiteral("Finalizar Pedido"));
    FinalizarPedido1->setObjectName(QStringLiteral("FinalizarPedido1"));
    connect(ImprimirPedido1, &QAction::triggered, this, &TfrmFechaVenda::ImprimirPedido1Click);
    connect(FinalizarPedido1, &QAction::triggered, this, &TfrmFechaVenda::FinalizarPedido1Click);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TfrmFechaVenda::AtualizarMenu);
    connect(edtDividir, QOverload<int>::of(&QSpinBox::valueChanged), this, &TfrmFechaVenda::AtualizarRateio);

    DBGrid1->installEventFilter(this);
    mmObservacoes->installEventFilter(this);
    connect(btnConcluir, &QPushButton::clicked, this, &TfrmFechaVenda::btnConcluirClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmFechaVenda::reject);
    connect(cxFinalizar, &QPushButton::clicked, this, &TfrmFechaVenda::cxFinalizarClick);
    connect(cxTransmitir, &QPushButton::clicked, this, &TfrmFechaVenda::cxTransmitirClick);
    connect(cxPedido, &QPushButton::clicked, this, &TfrmFechaVenda::cxPedidoClick);
    connect(cxNFe, &QPushButton::clicked, this, &TfrmFechaVenda::cxNFeClick);
    connect(DBEdit27, &QLineEdit::editingFinished, this, &TfrmFechaVenda::DBEdit27Exit);
    connect(DBEdit27, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!m_fech || t == vPessoa) return;
        DBGridPes->clear();
        for (const auto& c : m_fech->PesquisarClientes(t)) {
            auto* i = new QListWidgetItem(c.razao + QStringLiteral("  ") + c.cnpj, DBGridPes);
            i->setData(Qt::UserRole, c.codigo);
            i->setData(Qt::UserRole + 1, c.razao);
            i->setData(Qt::UserRole + 2, c.tabelaPreco);
        }
        DBGridPes->setVisible(DBGridPes->count() > 0);
        if (DBGridPes->count() > 0) DBGridPes->setCurrentRow(0);
    });
    connect(DBGridPes, &QListWidget::itemDoubleClicked, this, [this] { DBEdit27Exit(); });
    connect(DBEdit5, &QLineEdit::editingFinished, this, &TfrmFechaVenda::DBEdit5Exit);
    connect(edtPercenutal, &QLineEdit::editingFinished, this, &TfrmFechaVenda::edtPercenutalExit);
    connect(edtDesconto, &QLineEdit::editingFinished, this, &TfrmFechaVenda::edtDescontoExit);
    connect(edtPercentualAcrescimo, &QLineEdit::editingFinished, this, &TfrmFechaVenda::edtPercentualAcrescimoExit);
    connect(edtAcrescimo, &QLineEdit::editingFinished, this, &TfrmFechaVenda::edtAcrescimoExit);
    connect(DBLookupComboBox4, QOverload<int>::of(&QComboBox::activated), this, [this] { DBLookupComboBox4Exit(); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        if (m_carregando || coluna != 1 || !m_fech) return;
        const int codigo = DBGrid1->item(linha, 0)->data(Qt::UserRole).toInt();
        const auto valor =
            Currency::parse(DBGrid1->item(linha, 1)->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
        Rodar([&] { m_fech->InformarValor(codigo, valor.value_or(Currency())); });
        Atualizar();
    });
}

TfrmFechaVenda::~TfrmFechaVenda() = default;

template <class F>
bool TfrmFechaVenda::Rodar(F&& f)
{
    try {
        f();
        return true;
    } catch (const EFechaVenda& e) {
        if (!e.Texto().isEmpty()) TDialogo::Avisar(QStringLiteral("Atenção"), e.Texto());
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
    return false;
}

bool TfrmFechaVenda::PaginaFinalizacao() const
{
    return pcPrincipal->currentIndex() == 1;
}

void TfrmFechaVenda::AbrirVenda()
{
    m_fech = std::make_unique<TFechamentoVenda>(FDados, vCodigoVenda, m_servicos);
    m_fech->vTelaPEDIDO = vTelaPEDIDO;
    m_fech->Progresso = [this](int p) {
        pbProgresso->setVisible(p >= 0);
        if (p >= 0) pbProgresso->setValue(p);
        pbProgresso->repaint();
    };
    FDados.tela = QStringLiteral("FPG");
    const bool descontoVisivel =
        FDados.Empresa(QStringLiteral("HABILITA_DESCONTO_TARNELO")).toString().trimmed() == QLatin1String("S");
    const bool acrescimoVisivel =
        FDados.Empresa(QStringLiteral("HABILITA_ACRESCIMO")).toString().trimmed() == QLatin1String("S");
    edtPercenutal->setVisible(Tag == 1 && descontoVisivel);
    edtDesconto->setVisible(Tag == 1 && descontoVisivel);
    edtPercentualAcrescimo->setVisible(Tag == 1 && acrescimoVisivel);
    edtAcrescimo->setVisible(Tag == 1 && acrescimoVisivel);
    DBLookupComboBox4->setVisible(Tag == 2);
    DBGrid1->setVisible(vTerminalCaixa);
    pnRateio->setVisible(m_fech->MostraRateio());
    edtDividir->setValue(1);
    const TConsultasCheckout consultas(FDados);
    DBLookupComboBox4->addItem(QString(), 0);
    for (const TOpcaoCheckout& t : consultas.TabelasPreco()) DBLookupComboBox4->addItem(t.descricao, t.codigo);
    Rodar([&] {
        m_fech->Abrir();
        m_fech->vPessoa = vPessoa;
        m_observacoes = m_fech->Observacoes();
    });
    mmObservacoes->setPlainText(m_observacoes);
    const bool origem = consultas.VendaDeOrigem(vCodigoVenda);
    edtPercenutal->setEnabled(!origem);
    edtDesconto->setEnabled(!origem);
    const bool bloqueado = vTerminalCaixa && vNFCeEmitida;
    DBGrid1->setEnabled(!bloqueado);
    pcPrincipal->setCurrentIndex(0);
    Atualizar();
    AtualizarMenu();
    // The operator starts on the payment lines, where the methods' shortcut letters work.
    if (DBGrid1->isVisibleTo(this) && DBGrid1->isEnabled() && DBGrid1->rowCount() > 0) {
        DBGrid1->setCurrentCell(0, 1);
        DBGrid1->setFocus();
    }
}

void TfrmFechaVenda::Atualizar()
{
    if (!m_fech) return;
    try {
        const QString nome = m_fech->Campo(QStringLiteral("NOME")).toString();
        if (!DBEdit27->hasFocus()) DBEdit27->setText(nome);
        lblSubTotal->setText(mostra(Currency::fromVariant(m_fech->Campo(QStringLiteral("SUBTOTAL")))));
        lblTotal->setText(mostra(Currency::fromVariant(m_fech->Campo(QStringLiteral("TOTAL")))));
        if (!edtPercenutal->hasFocus())
            edtPercenutal->setText(mostra(Currency::fromVariant(m_fech->Campo(QStringLiteral("PERCENTUAL")))));
        if (!edtDesconto->hasFocus())
            edtDesconto->setText(mostra(Currency::fromVariant(m_fech->Campo(QStringLiteral("DESCONTO")))));
        if (!edtPercentualAcrescimo->hasFocus())
            edtPercentualAcrescimo->setText(
                mostra(Currency::fromVariant(m_fech->Campo(QStringLiteral("PERCENTUAL_ACRESCIMO")))));
        if (!edtAcrescimo->hasFocus())
            edtAcrescimo->setText(mostra(Currency::fromVariant(m_fech->Campo(QStringLiteral("ACRESCIMO")))));
        if (!DBEdit5->hasFocus()) DBEdit5->setText(m_fech->Campo(QStringLiteral("CPF_NOTA")).toString());
        ExibirCreditoCliente();
        lblRestante->setText(mostra(m_fech->ValorRestante()));
        lblTroco->setText(mostra(m_fech->TrocoExibido()));
        AtualizarRateio();
        AtualizarLinhas();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

void TfrmFechaVenda::AtualizarLinhas()
{
    m_carregando = true;
    const auto linhas = m_fech->Linhas();
    DBGrid1->setRowCount(int(linhas.size()));
    int r = 0;
    for (const auto& l : linhas) {
        auto* d = new QTableWidgetItem(l.descricao);
        d->setFlags(d->flags() & ~Qt::ItemIsEditable);
        d->setData(Qt::UserRole, l.codigo);
        DBGrid1->setItem(r, 0, d);
        auto* v = new QTableWidgetItem(mostra(l.valor));
        if (l.fezTef) v->setFlags(v->flags() & ~Qt::ItemIsEditable);
        DBGrid1->setItem(r, 1, v);
        auto* a = new QTableWidgetItem(l.atalho);
        a->setFlags(a->flags() & ~Qt::ItemIsEditable);
        DBGrid1->setItem(r, 2, a);
        ++r;
    }
    m_carregando = false;
}

void TfrmFechaVenda::DBEdit27Exit()
{
    if (!m_fech || !!DBGridPes->isHidden()) return;
    if (auto* i = DBGridPes->currentItem()) {
        TFechamentoVenda::TClienteEncontrado c{
            i->data(Qt::UserRole).toInt(), i->data(Qt::UserRole + 1).toString(), {}, i->data(Qt::UserRole + 2).toInt()};
        Rodar([&] { m_fech->SelecionarCliente(c); });
    }
    DBGridPes->hide();
    Atualizar();
}

void TfrmFechaVenda::DBEdit5Exit()
{
    if (!m_fech) return;
    Rodar([&] { m_fech->InformarCPF(DBEdit5->text()); });
    Atualizar();
}

void TfrmFechaVenda::edtPercenutalExit()
{
    if (m_fech) Rodar([&] { m_fech->edtPercenutalExit(lido(edtPercenutal)); });
    Atualizar();
}

void TfrmFechaVenda::edtDescontoExit()
{
    if (m_fech) Rodar([&] { m_fech->edtDescontoExit(lido(edtDesconto)); });
    Atualizar();
}

void TfrmFechaVenda::edtPercentualAcrescimoExit()
{
    if (m_fech) Rodar([&] { m_fech->edtPercentualAcrescimoExit(lido(edtPercentualAcrescimo)); });
    Atualizar();
}

void TfrmFechaVenda::edtAcrescimoExit()
{
    if (m_fech) Rodar([&] { m_fech->edtAcrescimoExit(lido(edtAcrescimo)); });
    Atualizar();
}

void TfrmFechaVenda::DBLookupComboBox4Exit()
{
    const int tabela = DBLookupComboBox4->currentData().toInt();
    if (m_fech && tabela > 0) Rodar([&] { m_fech->DBLookupComboBox4Exit(tabela); });
    Atualizar();
}

void TfrmFechaVenda::btnConcluirClick()
{
    if (!m_fech || PaginaFinalizacao() || !btnConcluir->isEnabled()) return;
    btnConcluir->setEnabled(false);
    TResultadoConclusao r;
    GravarObservacoes();
    // An order made by the conclusion itself carries the delivery address in delivery mode.
    m_fech->vEntrega = FDados.FTIpoTarnelo == QLatin1String("DELIVERY");
    const bool rodou = Rodar([&] { r = m_fech->btnConcluirClick(); });
    btnConcluir->setEnabled(true);
    Atualizar();
    if (!rodou) return;
    if (!r.ok) {
        if (!r.mensagem.isEmpty()) TDialogo::Avisar(QStringLiteral("Atenção"), r.mensagem);
        if (r.focarGrade) DBGrid1->setFocus();
        if (r.focarDocumento) DBEdit5->setFocus();
        return;
    }
    if (r.finalizou) {
        Finalizou();
        return;
    }
    cxTransmitir->setVisible(r.botoes.nfce);
    cxPedido->setVisible(r.botoes.pedido);
    cxFinalizar->setVisible(r.botoes.finalizar);
    cxNFe->setVisible(r.botoes.nfe);
    chkEndereco->setEnabled(FDados.FTIpoTarnelo != QLatin1String("DELIVERY"));
    chkEndereco->setChecked(FDados.FTIpoTarnelo == QLatin1String("DELIVERY"));
    lblTrocoFinal->setText(mostra(Currency::fromVariant(m_fech->Campo(QStringLiteral("TROCO")))));
    lblVenda->setText(QString::number(vCodigoVenda));
    pcPrincipal->setCurrentIndex(1);
    setWindowTitle(QStringLiteral("Tipo de Impressão"));
    AtualizarMenu();
}

void TfrmFechaVenda::Finalizou()
{
    vFinalizou = m_fech->vFinalizou;
    if (vFinalizou) {
        m_fechar = true;
        accept();
    }
}

void TfrmFechaVenda::cxFinalizarClick()
{
    if (!m_fech || !PaginaFinalizacao() || !!cxFinalizar->isHidden()) return;
    Finalizar();
}

void TfrmFechaVenda::Finalizar()
{
    if (!m_fech || !PaginaFinalizacao() || !cxFinalizar->isEnabled()) return;
    cxFinalizar->setEnabled(false);
    Rodar([&] { m_fech->cxFinalizarClick(); });
    cxFinalizar->setEnabled(true);
    Finalizou();
}

void TfrmFechaVenda::AtualizarMenu()
{
    const bool fin = m_fech && PaginaFinalizacao() && !m_fechar;
    ImprimirPedido1->setEnabled(fin && cxPedido->isEnabled());
    FinalizarPedido1->setEnabled(fin && cxFinalizar->isEnabled());
}

void TfrmFechaVenda::contextMenuEvent(QContextMenuEvent* e)
{
    PopupMenu1->popup(e->globalPos());
    e->accept();
}

void TfrmFechaVenda::ImprimirPedido1Click()
{
    AtualizarMenu();
    if (!ImprimirPedido1->isEnabled()) return;
    cxPedidoClick();
    // The order printed finishes the sale; otherwise the operator may still finish it.
    if (m_fechar || vFinalizou) return;
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Finalizar Pedido?"))) Finalizar();
}

void TfrmFechaVenda::FinalizarPedido1Click()
{
    AtualizarMenu();
    if (FinalizarPedido1->isEnabled()) Finalizar();
}

void TfrmFechaVenda::AtualizarRateio()
{
    if (!m_fech || pnRateio->isHidden()) return;
    try {
        lblValorPessoa->setText(mostra(m_fech->ValorPorPessoa(edtDividir->value())));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

void TfrmFechaVenda::GravarObservacoes()
{
    if (!m_fech) return;
    const QString texto = mmObservacoes->toPlainText();
    if (texto == m_observacoes) return;
    if (Rodar([&] { m_fech->GravarObservacoes(texto); })) m_observacoes = texto;
}

void TfrmFechaVenda::cxNFeClick()
{
    if (!m_fech || !PaginaFinalizacao() || !FDados.TerminalCaixa) return;
    bool completar = false;
    const bool segue = Rodar([&] {
        if (!m_fech->ClienteIdentificadoNFe())
            throw EFechaVenda(
                QStringLiteral("Para emitir NFe (modelo 55) selecione um cliente identificado com CPF ou CNPJ válido.\n"
                               "O consumidor final padrão (sem identificação) não pode receber NFe modelo 55."));
        QString faltas;
        if (!m_fech->CadastroClienteCompletoNFe(faltas)) {
            const QString texto = QStringLiteral("Não é possível emitir NFe. Cadastro do cliente incompleto:\n\n") +
                                  faltas + QStringLiteral("\n\nDeseja completar o cadastro do cliente agora?");
            completar =
                ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdAviso, QStringLiteral("Atenção"), texto,
                                                  {QStringLiteral("Não"), QStringLiteral("Sim")}, {}, {}, 1) == 1;
            throw EFechaVenda(QString());
        }
        const QString impedimento = m_fech->VendaJaTemDocumentoNFe();
        if (!impedimento.isEmpty()) throw EFechaVenda(impedimento);
    });
    if (completar) CompletarCadastroCliente();
    if (!segue) return;
    cxNFe->setEnabled(false);
    const TFechamentoVenda::TResultadoNFe r = m_fech->cxNFeClick([this](int codigo) { return AbrirNFe(codigo); });
    cxNFe->setEnabled(true);
    if (!r.mensagem.isEmpty()) TDialogo::Avisar(QStringLiteral("NF-e"), r.mensagem);
    Finalizou();
}

bool TfrmFechaVenda::AbrirNFe(int codigo)
{
    const TFabricaTela fabrica = TRegistroTelas::Fabrica(QStringLiteral("TfrmCadNFe"));
    if (!fabrica) return false;
    static const TItemMenu item{u"cxNFe",      u"F7 | NFe Online", nullptr,      nullptr,
                                u"TfrmCadNFe", TModoItem::Modal,   u"cxNFeClick"};
    std::unique_ptr<QWidget> tela(fabrica(this, item));
    auto* nfe = dynamic_cast<ITelaCadNFe*>(tela.get());
    auto* dialogo = qobject_cast<QDialog*>(tela.get());
    if (!nfe || !dialogo) return false;
    nfe->AbrirNotaDaVenda(codigo);
    ServicoJanelas::Atual().Exibir(*dialogo);
    return true;
}

void TfrmFechaVenda::ExibirCreditoCliente()
{
    if (!m_fech) return;
    const TCreditoCliente::TLegenda l = TCreditoCliente(FDados, vCodigoVenda).ExibirCreditoCliente();
    lblCliente->setText(l.texto);
    QFont f = lblCliente->font();
    f.setBold(l.destaque);
    lblCliente->setFont(f);
    lblCliente->setStyleSheet(l.destaque ? QStringLiteral("color: #1b7f2a;") : QString());
}

void TfrmFechaVenda::CompletarCadastroCliente()
{
    if (!m_fech) return;
    const QString erro = m_fech->CompletarCadastroCliente([this](TFechamentoVenda::TCadastroClienteNFe& c) {
        TFrmCompletarCliente f(FDados, c, this);
        if (ServicoJanelas::Atual().Exibir(f) != QDialog::Accepted) return false;
        c = f.Cadastro();
        return true;
    });
    if (!erro.isEmpty()) TDialogo::Avisar(QStringLiteral("Atenção"), erro);
    Atualizar();
}

void TfrmFechaVenda::cxTransmitirClick()
{
    if (!m_fech || !PaginaFinalizacao()) return;
    Rodar([&] { m_fech->cxTransmitirClick(); });
    Finalizou();
}

void TfrmFechaVenda::cxPedidoClick()
{
    if (!m_fech || !PaginaFinalizacao() || !cxPedido->isEnabled()) return;
    cxPedido->setEnabled(false);
    m_fech->vEntrega = chkEndereco->isChecked();
    Rodar([&] { m_fech->cxPedidoClick(); });
    cxPedido->setEnabled(true);
    Finalizou();
}

void TfrmFechaVenda::VoltarPagamento()
{
    pcPrincipal->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("Forma de Pagamento"));
    Atualizar();
    AtualizarMenu();
}

void TfrmFechaVenda::reject()
{
    if (m_fechar || !m_fech) {
        QDialog::reject();
        return;
    }
    GravarObservacoes();
    bool fecha = false;
    const bool finalizacao = PaginaFinalizacao();
    Rodar([&] { fecha = m_fech->Sair(finalizacao); });
    if (fecha) {
        m_fechar = true;
        vFinalizou = m_fech->vFinalizou;
        QDialog::reject();
    } else if (finalizacao) {
        VoltarPagamento();
    }
}

void TfrmFechaVenda::closeEvent(QCloseEvent* e)
{
    if (m_fechar) {
        e->accept();
        return;
    }
    e->ignore();
    reject();
}

void TfrmFechaVenda::keyPressEvent(QKeyEvent* e)
{
    const bool pag = !PaginaFinalizacao();
    switch (e->key()) {
    case Qt::Key_F2:
        // The name shown is selected: what is typed searches anew.
        if (pag) {
            DBEdit27->setFocus();
            DBEdit27->selectAll();
        }
        return;
    case Qt::Key_F3:
        if (pag && !DBLookupComboBox4->isHidden()) DBLookupComboBox4->setFocus();
        return;
    case Qt::Key_F4:
        if (pag) {
            if (!edtPercenutal->isHidden()) edtPercenutal->setFocus();
        } else if (!cxTransmitir->isHidden() && cxTransmitir->isEnabled()) {
            cxTransmitirClick();
        }
        return;
    case Qt::Key_F5:
        if (pag) {
            if (!edtPercentualAcrescimo->isHidden()) edtPercentualAcrescimo->setFocus();
        } else if (!cxPedido->isHidden() && cxPedido->isEnabled()) {
            cxPedidoClick();
        }
        return;
    case Qt::Key_F6:
        if (pag)
            DBEdit5->setFocus();
        else if (cxFinalizar->isEnabled())
            cxFinalizarClick();
        return;
    case Qt::Key_F7:
        if (!pag && !cxNFe->isHidden() && cxNFe->isEnabled()) cxNFeClick();
        return;
    case Qt::Key_F8:
        if (pag && DBGrid1->rowCount() > 0) {
            DBGrid1->setCurrentCell(0, 1);
            DBGrid1->setFocus();
        }
        return;
    case Qt::Key_F10:
        if (pag) btnConcluirClick();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        break;
    }
    TFechaVendaTela::keyPressEvent(e);
}

bool TfrmFechaVenda::eventFilter(QObject* o, QEvent* e)
{
    if (o == mmObservacoes && e->type() == QEvent::FocusOut) GravarObservacoes();
    // A shortcut letter in the grid puts the remaining amount on its method's line.
    if (o == DBGrid1 && e->type() == QEvent::KeyPress && m_fech && !PaginaFinalizacao()) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The window's function keys come before the grid's own (F2 would open the cell's editor
        // instead of going to the customer).
        if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12 && k->modifiers() == Qt::NoModifier) {
            keyPressEvent(k);
            return true;
        }
        if (k->modifiers() == Qt::NoModifier && !k->text().isEmpty() && TDados::EhLetra(k->text())) {
            const int r = DBGrid1->currentRow();
            const int atual = r >= 0 && DBGrid1->item(r, 0) ? DBGrid1->item(r, 0)->data(Qt::UserRole).toInt() : 0;
            Rodar([&] { m_fech->TeclaAtalho(k->text(), atual); });
            Atualizar();
            return true;
        }
    }
    return TFechaVendaTela::eventFilter(o, e);
}
