#include "backoffice/vendas/telas/FrmOrcamento.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/vendas/Orcamento.h"
#include "backoffice/vendas/telas/FrmCadOrcamento.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace uFiltroOrcamentos;

namespace {

QString textoErro(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

void TfrmOrcamento::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmOrcamento"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // One list per run, kept while its tab lives.
        static QPointer<TfrmOrcamento> unica;
        if (unica) return unica.data();
        if (!Dados) return nullptr;
        unica = new TfrmOrcamento(*Dados, parent);
        return unica.data();
    });
}

TfrmOrcamento::TfrmOrcamento(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_lista(dados)
{
    setObjectName(QStringLiteral("frmOrcamento"));
    setWindowTitle(QStringLiteral("Orçamentos"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_direitos = TDireitosTela::Ler(FDados, QStringLiteral("MnOrcamento"), QStringLiteral("TfrmOrcamento"));
    const QDate hoje = TAmbiente::Atual().Agora().date();
    m_lista.Filtro().inicio = QDate(hoje.year(), hoje.month(), 1);
    m_lista.Filtro().fim = hoje;
    montar();
    edtDataIni->setText(m_lista.Filtro().inicio.toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFim->setText(m_lista.Filtro().fim.toString(QStringLiteral("dd/MM/yyyy")));
}

TfrmOrcamento::~TfrmOrcamento()
{
    if (edtLocalizar) edtLocalizar->disconnect(this);
    if (FDados.vForm == this) FDados.vForm = nullptr;
}

void TfrmOrcamento::montar()
{
    resize(1100, 640);
    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    auto* periodo = new QVBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("F12 Filtro   Período de  até"), this));
    auto* datas = new QHBoxLayout;
    edtDataIni = CampoDataTela("edtDataIni", this);
    edtDataFim = CampoDataTela("edtDataFim", this);
    datas->addWidget(edtDataIni);
    datas->addWidget(edtDataFim);
    periodo->addLayout(datas);
    filtro->addLayout(periodo);
    btnFiltrar = BotaoTela("btnFiltrar", QStringLiteral("Filtrar Período"), this);
    filtro->addWidget(btnFiltrar);
    auto* busca = new QVBoxLayout;
    lblLocalizar = new QLabel(m_lista.TextoBusca(), this);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    edtLocalizar = CampoTela("edtLocalizar", this, 35);
    edtLocalizar->setToolTip(QStringLiteral("Digite aqui sua pesquisa"));
    edtLocalizar->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    Maiusculas(edtLocalizar);
    edtLocalizar->installEventFilter(this);
    busca->addWidget(lblLocalizar);
    busca->addWidget(edtLocalizar);
    filtro->addLayout(busca, 1);
    raiz->addLayout(filtro);

    TabSituacao = new QTabBar(this);
    TabSituacao->setObjectName(QStringLiteral("TabSituacao"));
    for (const QString& t : Abas()) TabSituacao->addTab(t);
    raiz->addWidget(TabSituacao);
    DBGrid1 = GradeLista("DBGrid1", kColunas, this);
    TitulosGrade(DBGrid1, m_lista.Titulos(), m_lista.Filtro().idx);
    DBGrid1->horizontalHeader()->setSectionResizeMode(kCliente, QHeaderView::Stretch);
    raiz->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    lblTotal = new QLabel(m_lista.Rodape(), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold;"));
    rodape->addWidget(lblTotal);
    raiz->addLayout(rodape);

    auto* botoes = new QHBoxLayout;
    btnNovo = BotaoTela("btnNovo", QStringLiteral("F2 | Novo"), this);
    btnAlterar = BotaoTela("btnAlterar", QStringLiteral("F3 | Alterar"), this);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("F4 | Cancelar"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 | Atualizar"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F6 | Imprimir"), this);
    btnVisualizar = BotaoTela("btnVisualizar", QStringLiteral("F7 | Visualizar"), this);
    btnFechar = BotaoTela("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnNovo, btnAlterar, btnCancelar, btnAtualizar, btnImprimir, btnVisualizar}) botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    btnNovo->setVisible(m_direitos.incluir);
    btnAlterar->setVisible(m_direitos.alterar);
    btnCancelar->setVisible(m_direitos.alterar);

    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { btnAlterarClick(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int, int antes, int) {
        if (r == antes) return;
        for (int l : {r, antes})
            if (l >= 0 && l < DBGrid1->rowCount())
                for (int c = 0; c < DBGrid1->columnCount(); ++c)
                    if (auto* it = DBGrid1->item(l, c)) {
                        it->setBackground(l == r ? QColor(192, 192, 192)
                                                 : (l % 2 ? QColor(245, 248, 250) : QColor(231, 236, 241)));
                        QFont f = it->font();
                        f.setBold(l == r);
                        it->setFont(f);
                    }
    });
    connect(TabSituacao, &QTabBar::currentChanged, this, [this](int) { Filtrar(); });
    connect(edtLocalizar, &QLineEdit::textEdited, this, [this](const QString&) { Filtrar(); });

    FTeclas = new TTeclasTela(this);
    FTeclas->Ao(Qt::Key_F2, [this] { btnNovoClick(); });
    FTeclas->Ao(Qt::Key_F3, [this] { btnAlterarClick(); });
    FTeclas->Ao(Qt::Key_F4, [this] { btnCancelarClick(); });
    FTeclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });
    FTeclas->Ao(Qt::Key_F6, [this] { btnImprimirClick(); });
    FTeclas->Ao(Qt::Key_F7, [this] { btnVisualizarClick(); });
    FTeclas->Ao(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
}

void TfrmOrcamento::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FDados.vForm = this;
    if (m_mostrada) return;
    m_mostrada = true;
    DBGrid1TitleClick(kNumero);
    edtLocalizar->setFocus();
}

int TfrmOrcamento::Atual() const
{
    const TLinhaOrcamento* l = m_lista.Linha(DBGrid1->currentRow());
    return l ? l->CODIGO : 0;
}

bool TfrmOrcamento::lerPeriodo()
{
    const QDate ini = QDate::fromString(edtDataIni->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(edtDataFim->text(), QStringLiteral("dd/MM/yyyy"));
    if (!ini.isValid() || !fim.isValid()) {
        TDialogo::Mensagem(
            QStringLiteral("'%1' não é uma data válida").arg(!ini.isValid() ? edtDataIni->text() : edtDataFim->text()));
        return false;
    }
    m_lista.Filtro().inicio = ini;
    m_lista.Filtro().fim = fim;
    return true;
}

void TfrmOrcamento::Filtrar()
{
    if (!lerPeriodo()) return;
    m_lista.Filtro().texto = edtLocalizar->text();
    m_lista.Filtro().situacao = qMax(0, TabSituacao->currentIndex());
    const int atual = Atual();
    try {
        m_lista.Filtrar();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
        return;
    }
    preencher(atual);
}

void TfrmOrcamento::preencher(int atual)
{
    TitulosGrade(DBGrid1, m_lista.Titulos(), m_lista.Filtro().idx);
    lblLocalizar->setText(m_lista.TextoBusca());
    QVector<QStringList> linhas;
    for (int r = 0; r < m_lista.Linhas().size(); ++r) {
        QStringList l;
        for (int c = 0; c < kColunas; ++c) l << m_lista.Texto(r, c);
        linhas << l;
    }
    const int pos = m_lista.Posicao(atual);
    PreencherGrade(DBGrid1, linhas, {kNumero, kTotal}, pos >= 0 ? pos : (linhas.isEmpty() ? -1 : 0));
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        const bool sel = r == DBGrid1->currentRow();
        for (int c = 0; c < kColunas; ++c)
            if (auto* it = DBGrid1->item(r, c)) {
                it->setForeground(QColor(0, 0, 0)); // black on the light rows, whatever the theme
                it->setBackground(sel ? QColor(192, 192, 192) : (r % 2 ? QColor(245, 248, 250) : QColor(231, 236, 241)));
                QFont f = it->font();
                f.setBold(sel);
                it->setFont(f);
            }
    }
    lblTotal->setText(m_lista.Rodape());
}

void TfrmOrcamento::DBGrid1TitleClick(int coluna)
{
    edtLocalizar->clear();
    m_lista.Filtro().texto.clear();
    m_lista.Filtro().idx = coluna >= 0 && coluna < kColunas ? coluna : kNumero;
    if (coluna == kData) {
        edtDataIni->setFocus();
    } else {
        edtLocalizar->setFocus();
    }
    Filtrar();
}

void TfrmOrcamento::btnAtualizarClick()
{
    const int atual = Atual();
    Filtrar();
    const int pos = m_lista.Posicao(atual);
    if (pos >= 0) DBGrid1->setCurrentCell(pos, 0);
}

bool TfrmOrcamento::autorizaFinalizado(const QString& situacao)
{
    FDados.vAutorizar = true;
    if (TListaOrcamentos::PedeSupervisor(situacao) && !FDados.eSupervisor) {
        FDados.vAutorizar = false;
        FDados.vAutorizar = ServicoAcesso::Atual().AutorizarSupervisor(FDados, this);
    }
    return FDados.vAutorizar;
}

void TfrmOrcamento::btnNovoClick()
{
    if (!btnNovo->isVisible() || !btnNovo->isEnabled()) return;
    btnNovo->setEnabled(false);
    try {
        TfrmCadOrcamento f(FDados, this);
        f.vpessoa.clear();
        f.Orcamento().Novo();
        f.Preparar(TfrmCadOrcamento::TModo::Novo);
        ServicoJanelas::Atual().Exibir(f);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    btnNovo->setEnabled(true);
    Filtrar();
    edtLocalizar->setFocus();
}

void TfrmOrcamento::btnAlterarClick()
{
    if (!btnAlterar->isVisible() || !btnAlterar->isEnabled()) return;
    const int codigo = Atual();
    if (codigo == 0) return;
    btnAlterar->setEnabled(false);
    try {
        const QString situacao = m_lista.Situacao(codigo);
        if (const QString recusa = m_lista.RecusaAlteracao(codigo); !recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        } else if (situacao != QLatin1String("F") ||
                   (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                                        QStringLiteral("Tem certeza que deseja REABRIR ORÇAMENTO")) &&
                    autorizaFinalizado(situacao))) {
            TfrmCadOrcamento f(FDados, this);
            f.vpessoa = m_lista.Linha(DBGrid1->currentRow())->CLIENTE;
            if (f.Orcamento().Abrir(codigo)) {
                // Stored with the first change the entry saves.
                f.Orcamento().Editar().SITUACAO = QStringLiteral("A");
                f.Preparar(TfrmCadOrcamento::TModo::Edicao);
                ServicoJanelas::Atual().Exibir(f);
            }
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    btnAlterar->setEnabled(true);
    btnAtualizarClick();
}

void TfrmOrcamento::btnCancelarClick()
{
    if (!btnCancelar->isVisible() || !btnCancelar->isEnabled()) return;
    const int codigo = Atual();
    if (codigo == 0) return;
    btnCancelar->setEnabled(false);
    try {
        const QString situacao = m_lista.Situacao(codigo);
        if (const QString recusa = m_lista.RecusaCancelamento(codigo); !recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        } else if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                                       QStringLiteral("Tem certeza que CANCELAR ORÇAMENTO?")) &&
                   autorizaFinalizado(situacao)) {
            m_lista.Cancelar(codigo);
            TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Orçamento Cancelado Com Sucesso!"));
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    btnCancelar->setEnabled(true);
    btnAtualizarClick();
}

void TfrmOrcamento::btnVisualizarClick()
{
    const int codigo = Atual();
    if (codigo == 0) return;
    try {
        TfrmCadOrcamento f(FDados, this);
        f.vpessoa = m_lista.Linha(DBGrid1->currentRow())->CLIENTE;
        if (!f.Orcamento().Abrir(codigo)) return;
        f.Preparar(TfrmCadOrcamento::TModo::Visualizacao);
        ServicoJanelas::Atual().Exibir(f);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
}

bool TfrmOrcamento::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtLocalizar && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            const int n = DBGrid1->rowCount();
            if (n > 0)
                DBGrid1->setCurrentCell(qBound(0, DBGrid1->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), n - 1),
                                        0);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmOrcamento::btnImprimirClick()
{
    const int codigo = Atual();
    if (codigo == 0 || !btnImprimir->isEnabled()) return;
    if (TDialogo::Perguntar(QStringLiteral("Impressão | Orçamento"), QStringLiteral("Imprimir o orçamento na bobina?"),
                            {QStringLiteral("Sair"), QStringLiteral("Bobina")}, {}, {}, 1) != 1)
        return;
    btnImprimir->setEnabled(false);
    try {
        TOrcamento o(FDados);
        if (o.Abrir(codigo)) o.ImprimeBobina();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    btnImprimir->setEnabled(true);
}
