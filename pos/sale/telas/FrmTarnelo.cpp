#include "pos/sale/telas/FrmTarnelo.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/integracao/Tef.h"
#include "common/db/TransacaoDados.h"
#include "common/ui/Confirmacao.h"
#include "common/ui/EsmaecerFundo.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/entry/telas/FormMensagem.h"
#include "pos/sale/telas/Balanca.h"
#include "pos/sale/telas/Dialogos.h"
#include "pos/sale/telas/FechaVenda.h"
#include "pos/sale/telas/FrmGrade.h"
#include "pos/sale/telas/MotivoAuditoria.h"
#include "pos/sale/telas/RemoveProduto.h"
#include "pos/sale/telas/TelaRegistrada.h"
#include "pos/sale/telas/TransfComanda.h"
#include "pos/sale/TransfereMesa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

std::function<void(int)> TFrmTarnelo::OferecerDevolucaoPix;

namespace {
int exibir(QDialog& d)
{
    return ServicoJanelas::Atual().Exibir(d);
}
bool autorizarSupervisor(TDados& dados, QWidget* pai)
{
    return ServicoAcesso::Atual().AutorizarSupervisor(dados, pai);
}
} // namespace

namespace {
const QString kConfirmacao = QStringLiteral("Confirmação");

bool sim(const QVariant& v)
{
    return v.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// "#,##0.00" as shown in Brazil: "1.234,50".
QString formataMoeda(Currency v)
{
    const Currency c = v.roundCents();
    QString s = c.abs().toString(2);
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? s : s.left(ponto);
    const QString dec = ponto < 0 ? QStringLiteral("00") : s.mid(ponto + 1);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (c < Currency{} ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + dec;
}

QLineEdit* novoCampo(QWidget* pai, const char* nome, int maximo = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

QLabel* novoRotulo(QWidget* pai, const char* nome, const QString& texto = {})
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

QTableWidget* novaGrade(QWidget* pai, const char* nome)
{
    auto* g = new QTableWidget(0, 7, pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                                  QStringLiteral("Qtd"), QStringLiteral("Preço"), QStringLiteral("Desconto"),
                                  QStringLiteral("Total")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    return g;
}
QTableWidget* novaBusca(QWidget* pai, const char* nome, bool completa)
{
    QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Preço"),
                           QStringLiteral("Estoque"), QStringLiteral("Und")};
    if (completa) titulos << QStringLiteral("Local") << QStringLiteral("Est.Fiscal");
    auto* g = new QTableWidget(0, titulos.size(), pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->hide();
    return g;
}

bool tecla_eh_enter(int k)
{
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

bool soDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}
} // namespace

// =================================================================================================

TFrmTarnelo::TFrmTarnelo(TDados& dados, QWidget* parent) : QMainWindow(parent), FDados(dados)
{
    setObjectName(QStringLiteral("FrmTarnelo"));
    montarTela();
    qApp->installEventFilter(this);
    FormCreate();
}

TFrmTarnelo::~TFrmTarnelo()
{
    qApp->removeEventFilter(this);
    FVenda.reset();
    FItens.reset();
    FEntrada.reset();
    FEstoque.reset();
}

// ================================================================================================
// Live search, preview, scale

QTableWidget* TFrmTarnelo::GradeBusca() const
{
    switch (Aba()) {
    case TAbaVenda::Mesas: return DBGridBuscaR;
    case TAbaVenda::Delivery: return DBGridBuscaD;
    default: return DBGridBuscaP;
    }
}

bool TFrmTarnelo::BuscaVisivel() const
{
    return !DBGridBuscaP->isHidden() || !DBGridBuscaR->isHidden() || !DBGridBuscaD->isHidden();
}

void TFrmTarnelo::EdtProdutoPChange()
{
    if (!PesquisaProduto) return;
    const QString t = EdtProdutoP->text();
    DBGridBuscaP->hide();
    if (t.trimmed().isEmpty()) {
        FTimerBusca->stop();
        return;
    }
    if (soDigitos(t.trimmed())) {
        AgendarPreVisualizacao(t, QString());
        return;
    }
    const int e = t.indexOf(QLatin1Char('*'));
    const QString busca = (e >= 0 ? t.mid(e + 1) : t).trimmed();
    if (!busca.isEmpty()) {
        DBGridBuscaP->show();
        AgendarPreVisualizacao(t, busca);
    } else {
        AgendarPreVisualizacao(t, QString());
    }
}

void TFrmTarnelo::edtProdutoRChange()
{
    const TCamposAba c = campos(TAbaVenda::Mesas);
    const QString t = c.produto->text();
    if (!t.contains(QLatin1Char('*'))) c.qtd->setText(QStringLiteral("1"));
    DBGridBuscaR->hide();
    if (!PesquisaProduto) return;
    const int e = t.indexOf(QLatin1Char('*'));
    const QString busca = (e >= 1 ? t.mid(e + 1) : t).trimmed();
    if (!t.trimmed().isEmpty()) DBGridBuscaR->show();
    if (!soDigitos(busca) && !t.isEmpty()) AgendarBusca(busca);
}

void TFrmTarnelo::edtProdutoDChange()
{
    const TCamposAba c = campos(TAbaVenda::Delivery);
    const QString t = c.produto->text();
    if (!t.contains(QLatin1Char('*'))) c.qtd->setText(QStringLiteral("1"));
    DBGridBuscaD->hide();
    if (!PesquisaProduto) return;
    const int e = t.indexOf(QLatin1Char('*'));
    const QString busca = (e >= 1 ? t.mid(e + 1) : t).trimmed();
    if (!t.trimmed().isEmpty()) DBGridBuscaD->show();
    if (!soDigitos(busca) && !t.isEmpty()) AgendarBusca(busca);
}

void TFrmTarnelo::AgendarBusca(const QString& texto)
{
    AgendarPreVisualizacao(QString(), texto);
}

void TFrmTarnelo::AgendarPreVisualizacao(const QString& previa, const QString& texto)
{
    FPreviewPendente = previa;
    FBuscaPendente = texto;
    FBuscaAba = Aba();
    FTimerBusca->stop();
    FTimerBusca->start();
}

void TFrmTarnelo::ExecutarBuscaPendente()
{
    FTimerBusca->stop();
    // A search scheduled on another tab is dropped.
    if (FBuscaAba && *FBuscaAba != Aba()) return;
    if (!FPreviewPendente.isEmpty()) PreVisualizarProduto(FPreviewPendente);
    if (!FBuscaPendente.trimmed().isEmpty()) PesquisarPorDescricao(FBuscaPendente);
}

void TFrmTarnelo::ConcluirBuscaPendente()
{
    if (!FTimerBusca->isActive()) return;
    FTimerBusca->stop();
    if (FBuscaAba && *FBuscaAba != Aba()) return;
    if (!FBuscaPendente.trimmed().isEmpty()) PesquisarPorDescricao(FBuscaPendente);
}

void TFrmTarnelo::PesquisarPorDescricao(const QString& texto)
{
    ++ConsultasBusca;
    QTableWidget* g = GradeBusca();
    g->setRowCount(0);
    try {
        FLinhasBusca = ::PesquisarPorDescricao(FDados, FPar.Empresa, texto, sim(FDados.Empresa(QStringLiteral("PESQUISA_POR_PARTE"))));
    } catch (const std::exception& e) {
        FLinhasBusca.clear();
        erro(QString::fromUtf8(e.what()));
        return;
    }
    const QDate hoje = (TDados::Agora ? TDados::Agora() : QDateTime::currentDateTime()).date();
    for (const TLinhaBusca& l : FLinhasBusca) {
        const int r = g->rowCount();
        g->insertRow(r);
        const QStringList cels = {g == DBGridBuscaP ? l.CODBARRA : QString::number(l.CODIGO), l.DESCRICAO,
                                  formataMoeda(l.PRECO), TEntradaProduto::FormataNumero(l.QTD_ATUAL), l.UNIDADE,
                                  l.LOCALIZACAO, TEntradaProduto::FormataNumero(l.QTD_FISCAL)};
        for (int col = 0; col < g->columnCount(); ++col) {
            auto* it = new QTableWidgetItem(cels.value(col));
            if (g == DBGridBuscaP && l.EmPromocao(hoje)) it->setForeground(Qt::darkGreen);
            g->setItem(r, col, it);
        }
    }
    g->setColumnHidden(6, g->columnCount() > 6 && !sim(FDados.Empresa(QStringLiteral("EXIBE_ESTOQUE_FISCAL"))));
    if (FLinhasBusca.isEmpty()) return;
    g->setCurrentCell(0, 0);
    const TCamposAba c = campos();
    try {
        if (FEntrada->CarregarProdutoPorCodigo(FLinhasBusca.first().CODIGO)) {
            lerCampos(c);
            FEntrada->AjustarPrecoVariavel();
            FEntrada->PreencherCamposItem(c.produto->text());
            FEntrada->AjustarEdicaoPreco();
            escreverCampos(c);
        }
    } catch (...) {
    }
}

void TFrmTarnelo::PreVisualizarProduto(const QString& texto)
{
    const QVariant exibir = FDados.Empresa(QStringLiteral("EXIBIR_FOTO_PRODUTO"));
    if (exibir.isValid() && !exibir.isNull() && !sim(exibir)) return;
    const int e = texto.indexOf(QLatin1Char('*'));
    const QString t = (e >= 0 ? texto.mid(e + 1) : texto).trimmed();
    if (t.isEmpty() || t.size() > 19) return;
    ++ConsultasPrevia;
    QVariant foto;
    try {
        // Every lookup binds its value.
        const QString base = QStringLiteral("SELECT FIRST 1 FOTO FROM PRODUTO WHERE EMPRESA = ? AND ATIVO = 'S' AND ");
        auto ler = [&](const QString& condicao, const QVariant& v) {
            QSqlQuery q = FDados.Executa(base + condicao, {FPar.Empresa, v});
            if (!q.next()) return false;
            foto = q.value(0);
            return true;
        };
        bool achou = false;
        if (soDigitos(t) && t.size() < 9) {
            achou = ler(QStringLiteral("CODIGO = ?"), t.toInt());
            if (!achou && t.size() > 3) achou = ler(QStringLiteral("CODBARRA = ?"), t);
        } else {
            achou = ler(QStringLiteral("CODBARRA = ?"), t);
        }
        if (!achou) foto = QVariant();
    } catch (...) {
        foto = QVariant();
    }
    QPixmap p;
    if (foto.isValid() && !foto.isNull() && p.loadFromData(foto.toByteArray())) {
        Image2->setPixmap(p.scaled(200, 200, Qt::KeepAspectRatio));
        Image2->show();
    } else {
        MostrarFundo();
    }
}

bool TFrmTarnelo::EdtProdutoPKeyDown(int tecla)
{
    const TCamposAba c = campos();
    QTableWidget* g = BuscaVisivel() ? GradeBusca() : c.grade;
    if (g->rowCount() == 0) return true;
    int r = g->currentRow();
    r = tecla == Qt::Key_Up ? qMax(0, r - 1) : qMin(g->rowCount() - 1, r + 1);
    g->setCurrentCell(r, 0);
    if (g != c.grade && r < FLinhasBusca.size()) {
        try {
            if (FEntrada->CarregarProdutoPorCodigo(FLinhasBusca.at(r).CODIGO)) {
                lerCampos(c);
                FEntrada->PreencherCamposItem(c.produto->text());
                escreverCampos(c);
            }
        } catch (...) {
        }
    }
    c.produto->setFocus();
    return true;
}

void TFrmTarnelo::SpeedButton8Click()
{
    FDados.vAutorizar = true;
    if (!FDados.eSupervisor && !autorizarSupervisor(FDados, this)) return;
    abrirCadastroProduto(0);
}

void TFrmTarnelo::DBGridPDblClick(QTableWidget* grade)
{
    if (!grade || grade->rowCount() == 0) return;
    const int r = grade->currentRow() >= 0 ? grade->currentRow() : 0;
    // The line's product is kept with the first cell.
    int produto = 0;
    if (const QTableWidgetItem* it = grade->item(r, 0)) produto = it->data(Qt::UserRole + 1).toInt();
    FDados.vAutorizar = true;
    if (!FDados.eSupervisor && !autorizarSupervisor(FDados, this)) return;
    abrirCadastroProduto(produto);
}

void TFrmTarnelo::abrirCadastroProduto(int produto)
{
    AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Cadastro de Produto"), produto, this);
    FocarEntrada();
}

void TFrmTarnelo::DBGridBuscaPDblClick()
{
    QTableWidget* g = GradeBusca();
    const int r = g->currentRow();
    if (r < 0 || r >= FLinhasBusca.size()) return;
    const TCamposAba c = campos();
    const QString t = c.produto->text();
    const int e = t.indexOf(QLatin1Char('*'));
    PesquisaProduto = false;
    c.produto->setText((e >= 0 ? t.left(e + 1) : QString()) + FLinhasBusca.at(r).DESCRICAO);
    PesquisaProduto = true;
    FTimerBusca->stop();
    g->hide();
    if (Aba() != TAbaVenda::Mesas || PanelRestaurante->isEnabled()) c.produto->setFocus();
}

void TFrmTarnelo::btnAvancadaClick()
{
    if (!Ligado(btnAvancada)) return;
    QString descricao;
    {
        TfrmPesquisa dlg(FDados, FPar.Empresa, this);
        exibir(dlg);
        descricao = dlg.vDescricao;
    }
    if (!descricao.trimmed().isEmpty()) {
        QLineEdit* campo = CampoProduto();
        PesquisaProduto = false;
        campo->setText(descricao);
        PesquisaProduto = true;
    }
    FocarEntrada(true);
}

void TFrmTarnelo::ConfigurarBalanca()
{
    if (!sim(FDados.Terminal(QStringLiteral("LER_PESO")))) return;
    try {
        if (FiscBAL1 && FiscBAL1->Ativo()) FiscBAL1->Desativar();
        const QString porta = FDados.Terminal(QStringLiteral("BALANCA_PORTA")).toString().trimmed();
        if (porta.isEmpty()) throw std::runtime_error("A porta da balança não foi configurada.");
        const QVariant marca = FDados.Terminal(QStringLiteral("BALANCA_MARCA"));
        if (!marca.isValid() || marca.isNull()) throw std::runtime_error("Modelo da balança não configurado.");
        auto inteiro = [&](const char* coluna, int padrao) {
            bool ok = false;
            const int v = FDados.Terminal(QLatin1String(coluna)).toString().trimmed().toInt(&ok);
            return ok ? v : padrao;
        };
        TConfigBalanca c;
        c.porta = porta;
        c.modelo = inteiro("BALANCA_MARCA", 0);
        c.handshake = inteiro("BALANCA_HANDSHAKING", 0);
        c.paridade = inteiro("BALANCA_PARIDADE", 0);
        c.stopBits = inteiro("BALANCA_STOPBITS", 0);
        c.dataBits = inteiro("BALANCA_DATABITS", 5);
        c.velocidade = inteiro("BALANCA_VELOCIDADE", 9600);
        if (!FiscBAL1) FiscBAL1 = CriarBalanca();
        if (!FiscBAL1) throw std::runtime_error("Nenhum driver de balança está disponível nesta instalação.");
        FiscBAL1->Configurar(c);
        FiscBAL1->Ativar();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QStringLiteral("Erro ao configurar a balança:\n") + QString::fromUtf8(e.what()));
    }
}

void TFrmTarnelo::FiscBAL1LePeso(double peso, TEntradaProduto& entrada)
{
    if (peso > 0) {
        // Weights are cut, not rounded, to three places.
        const Currency w = Currency::fromRaw(static_cast<int64_t>(std::floor(peso * 1000.0 + 1e-7)) * 10);
        entrada.quantidade = TEntradaProduto::FormataValor(w, 3);
        return;
    }
    const int codigo = FiscBAL1 ? static_cast<int>(std::trunc(FiscBAL1->UltimaLeitura())) : 0;
    switch (codigo) {
    case -10: throw std::runtime_error("Sobrepeso !");
    case -2: throw std::runtime_error("Peso Negativo !");
    case -1: throw std::runtime_error("Peso Instavel ! \r\nTente Nova Leitura");
    case 0: throw std::runtime_error("TimeOut !\r\nColoque o produto sobre a Balança!");
    default: break;
    }
}

void TFrmTarnelo::montarTela()
{
    auto* central = new QWidget(this);
    auto* raiz = new QVBoxLayout(central);
    setCentralWidget(central);

    pcPrincipal = new QTabWidget(central);
    pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
    raiz->addWidget(pcPrincipal, 1);

    // Counter tab.
    TabTarnelo = new QWidget;
    TabTarnelo->setObjectName(QStringLiteral("TabTarnelo"));
    PanelTarnelo = new QWidget(TabTarnelo);
    PanelTarnelo->setObjectName(QStringLiteral("PanelTarnelo"));
    {
        auto* l = new QVBoxLayout(TabTarnelo);
        l->addWidget(PanelTarnelo);
        auto* g = new QGridLayout(PanelTarnelo);
        EdtProdutoP = novoCampo(PanelTarnelo, "EdtProdutoP", 40);
        edtQtdP = novoCampo(PanelTarnelo, "edtQtdP");
        edtPrecoP = novoCampo(PanelTarnelo, "edtPrecoP");
        lblTotalP = novoRotulo(PanelTarnelo, "lblTotalP", QStringLiteral("0,00"));
        g->addWidget(new QLabel(QStringLiteral("Produto"), PanelTarnelo), 0, 0);
        g->addWidget(EdtProdutoP, 1, 0);
        g->addWidget(new QLabel(QStringLiteral("Quantidade"), PanelTarnelo), 0, 1);
        g->addWidget(edtQtdP, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Preço Unitário"), PanelTarnelo), 0, 2);
        g->addWidget(edtPrecoP, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Total Item"), PanelTarnelo), 0, 3);
        g->addWidget(lblTotalP, 1, 3);
        DBGridBuscaP = novaBusca(PanelTarnelo, "DBGridBuscaP", true);
        g->addWidget(DBGridBuscaP, 2, 0, 1, 4);
        DBGridP = novaGrade(PanelTarnelo, "DBGridP");
        g->addWidget(DBGridP, 3, 0, 1, 4);
    }
    pcPrincipal->addTab(TabTarnelo, QStringLiteral("Tarnelo"));

    // Tables tab.
    tabRestaurante = new QWidget;
    tabRestaurante->setObjectName(QStringLiteral("tabRestaurante"));
    pnRestaurante = new QWidget(tabRestaurante);
    pnRestaurante->setObjectName(QStringLiteral("pnRestaurante"));
    PanelRestaurante = new QWidget(pnRestaurante);
    PanelRestaurante->setObjectName(QStringLiteral("PanelRestaurante"));
    {
        auto* l = new QVBoxLayout(tabRestaurante);
        l->addWidget(pnRestaurante);
        auto* lp = new QVBoxLayout(pnRestaurante);
        lp->addWidget(PanelRestaurante);
        auto* g = new QGridLayout(PanelRestaurante);
        edtProdutoR = novoCampo(PanelRestaurante, "edtProdutoR", 40);
        edtOBSR = novoCampo(PanelRestaurante, "edtOBSR", 150);
        edtQtdR = novoCampo(PanelRestaurante, "edtQtdR");
        edtPrecoR = novoCampo(PanelRestaurante, "edtPrecoR");
        lblTotalR = novoRotulo(PanelRestaurante, "lblTotalR", QStringLiteral("0,00"));
        g->addWidget(edtProdutoR, 0, 0);
        g->addWidget(edtOBSR, 0, 1);
        g->addWidget(edtQtdR, 0, 2);
        g->addWidget(edtPrecoR, 0, 3);
        g->addWidget(lblTotalR, 0, 4);
        DBGridBuscaR = novaBusca(PanelRestaurante, "DBGridBuscaR", false);
        g->addWidget(DBGridBuscaR, 1, 0, 1, 5);
        DBGridR = novaGrade(PanelRestaurante, "DBGridR");
        g->addWidget(DBGridR, 2, 0, 1, 5);
    }
    pcPrincipal->addTab(tabRestaurante, QStringLiteral("Mesas"));

    // Delivery tab.
    tabDelivery = new QWidget;
    tabDelivery->setObjectName(QStringLiteral("tabDelivery"));
    pnDelivery = new QWidget(tabDelivery);
    pnDelivery->setObjectName(QStringLiteral("pnDelivery"));
    {
        auto* l = new QVBoxLayout(tabDelivery);
        l->addWidget(pnDelivery);
        auto* g = new QGridLayout(pnDelivery);
        edtFone = novoCampo(pnDelivery, "edtFone");
        edtProdutoD = novoCampo(pnDelivery, "edtProdutoD", 40);
        edtObsD = novoCampo(pnDelivery, "edtObsD", 200);
        EdtQtdD = novoCampo(pnDelivery, "EdtQtdD");
        EdtPrecoD = novoCampo(pnDelivery, "EdtPrecoD");
        lblTotalD = novoRotulo(pnDelivery, "lblTotalD", QStringLiteral("0,00"));
        g->addWidget(edtFone, 0, 0);
        g->addWidget(edtProdutoD, 1, 0);
        g->addWidget(edtObsD, 1, 1);
        g->addWidget(EdtQtdD, 1, 2);
        g->addWidget(EdtPrecoD, 1, 3);
        g->addWidget(lblTotalD, 1, 4);
        DBGridBuscaD = novaBusca(pnDelivery, "DBGridBuscaD", true);
        g->addWidget(DBGridBuscaD, 2, 0, 1, 5);
        DBGridD = novaGrade(pnDelivery, "DBGridD");
        g->addWidget(DBGridD, 3, 0, 1, 5);
    }
    pcPrincipal->addTab(tabDelivery, QStringLiteral("Delivery"));
    pcPrincipal->tabBar()->hide();

    for (QLineEdit* e : {edtQtdP, edtPrecoP, edtQtdR, edtPrecoR, EdtQtdD, EdtPrecoD}) e->setReadOnly(true);

    // Totals and picture.
    auto* totais = new QHBoxLayout;
    lb_subtt = novoRotulo(central, "lb_subtt", QStringLiteral("0,00"));
    lb_dec = novoRotulo(central, "lb_dec", QStringLiteral("0,00"));
    lb_adc = novoRotulo(central, "lb_adc", QStringLiteral("0,00"));
    lb_total = novoRotulo(central, "lb_total", QStringLiteral("0,00"));
    QFont grande = lb_total->font();
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    lb_total->setFont(grande);
    totais->addWidget(new QLabel(QStringLiteral("Subtotal"), central));
    totais->addWidget(lb_subtt);
    totais->addWidget(new QLabel(QStringLiteral("Desconto"), central));
    totais->addWidget(lb_dec);
    totais->addWidget(new QLabel(QStringLiteral("Acréscimo"), central));
    totais->addWidget(lb_adc);
    totais->addWidget(new QLabel(QStringLiteral("Total"), central));
    totais->addWidget(lb_total);
    raiz->addLayout(totais);
    auto* info = new QHBoxLayout;
    lb_cliente = novoRotulo(central, "lb_cliente");
    lb_CodVenda = novoRotulo(central, "lb_CodVenda", QStringLiteral("Código Venda: 000 "));
    lb_dth = novoRotulo(central, "lb_dth");
    lblTempoOcioso = novoRotulo(central, "lblTempoOcioso");
    lbl_StatusCaixa = novoRotulo(central, "lbl_StatusCaixa");
    Image2 = novoRotulo(central, "Image2");
    for (QLabel* l : {lb_cliente, lb_CodVenda, lbl_StatusCaixa, lb_dth, lblTempoOcioso}) info->addWidget(l);
    raiz->addLayout(info);
    Image2->hide();
    MostrarFundo();

    // Button bars.
    auto* barra1 = new QHBoxLayout;
    auto* barra2 = new QHBoxLayout;
    auto botao = [&](QHBoxLayout* b, const char* nome, const QString& texto) {
        auto* p = new QPushButton(texto, central);
        p->setObjectName(QLatin1String(nome));
        p->setFocusPolicy(Qt::NoFocus);
        b->addWidget(p);
        return p;
    };
    btnImportarBarra = botao(barra1, "btnImportarBarra", QStringLiteral("F5 - Importar"));
    btnCadProduto = botao(barra1, "btnCadProduto", QStringLiteral("Cad. Produto"));
    btnSangriaBarra = botao(barra1, "btnSangriaBarra", QStringLiteral("F9 - Sangria"));
    btnCancelaBarra = botao(barra1, "btnCancelaBarra", QStringLiteral("F6 - Cancela"));
    btnEspera = botao(barra1, "btnEspera", QStringLiteral("F12 - Espera"));
    btnSuprimentoBarra = botao(barra2, "btnSuprimentoBarra", QStringLiteral("F10 - Suprimento"));
    btnCadClientes = botao(barra2, "btnCadClientes", QStringLiteral("Cad. Clientes"));
    btnResumoBarra = botao(barra2, "btnResumoBarra", QStringLiteral("F8 - Res. Caixa"));
    btnFinalizarBarra = botao(barra2, "btnFinalizarBarra", QStringLiteral("F7 - Finalizar"));
    cxButton3 = botao(barra2, "cxButton3", QStringLiteral("F1 - Opções"));
    raiz->addLayout(barra1);
    raiz->addLayout(barra2);

    // Function switches (hidden panel).
    pnFuncoes = new QWidget(central);
    pnFuncoes->setObjectName(QStringLiteral("pnFuncoes"));
    pnFuncoes->hide();
    auto chave = [&](const char* nome, const char* tecla) {
        auto* l = novoRotulo(pnFuncoes, nome, QLatin1String(tecla));
        return l;
    };
    btnCaixa = chave("btnCaixa", "F2");
    btnVendedor = chave("btnVendedor", "F3");
    btnAvancada = chave("btnAvancada", "F4");
    btnImportar = chave("btnImportar", "F5");
    btnCancVenda = chave("btnCancVenda", "F6");
    btnFinaliza = chave("btnFinaliza", "F7");
    btnResumo = chave("btnResumo", "F8");
    btnSangria = chave("btnSangria", "F9");
    BtnSuprimento = chave("BtnSuprimento", "F10");
    btnRemoveProduto = chave("btnRemoveProduto", "F11");
    btnDelItem = chave("btnDelItem", "Del");
    btnReceber = chave("btnReceber", "Ctrl+R");
    btnBuscaPreco = chave("btnBuscaPreco", "Ctrl+L");
    btnGaveta = chave("btnGaveta", "Ctrl+A");
    btnClientes = chave("btnClientes", "Ctrl+C");
    btnReimprimir = chave("btnReimprimir", "Ctrl+I");
    btnTef = chave("btnTef", "Ctrl+T");
    btnDesconto = chave("btnDesconto", "Ctrl+D");
    btnAtualizaMesa = chave("btnAtualizaMesa", "Ctrl+M");
    btnTransferirMesa = chave("btnTransferirMesa", "Ctrl+B");
    btnImprimirPedidos = chave("btnImprimirPedidos", "Ctrl+S");
    btnImprimeItem = chave("btnImprimeItem", "Ctrl+E");
    btnAbrirMesa = chave("btnAbrirMesa", "Ctrl+N");

    // Options menu.
    PopupMenu_opcoes = new QMenu(this);
    PopupMenu_opcoes->setObjectName(QStringLiteral("PopupMenu_opcoes"));
    auto item = [&](const QString& texto, std::function<void()> f) {
        QAction* a = PopupMenu_opcoes->addAction(texto);
        QObject::connect(a, &QAction::triggered, this, [f] { f(); });
        return a;
    };
    item(QStringLiteral("F2 - Abrir/Fechar Caixa"), [this] { if (Ligado(btnCaixa)) Indisponivel(QStringLiteral("Abrir/Fechar Caixa")); });
    mnVendedor = item(QStringLiteral("F3 - Vendedor"), [this] { btnVendedorClick(); });
    mnAvancada = item(QStringLiteral("F4 - Busca Avançada"), [this] { if (Ligado(btnAvancada)) btnAvancadaClick(); });
    mnRemoverItens = item(QStringLiteral("F11 - Remover Itens"), [this] { btnRemoveProdutoClick(); });
    mnDeletaItem = item(QStringLiteral("DEL - Deleta Item"), [this] { btnDelItemClick(); });
    mnDesconto = item(QStringLiteral("Ctrl+D - Desconto Item"), [this] { btnDescontoClick(); });
    item(QStringLiteral("Ctrl+A - Abrir Gaveta"), [this] { Indisponivel(QStringLiteral("Abrir Gaveta")); });
    item(QStringLiteral("Ctrl + R | Receber"), [this] { if (Mostrado(btnReceber)) Indisponivel(QStringLiteral("Receber")); });
    item(QStringLiteral("Ctrl+L - Busca Preço"), [this] { btnBuscaPrecoClick(); });
    item(QStringLiteral("Ctrl+T - Administrativo TEF"), [this] { if (Mostrado(btnTef)) btnTefClick(); });
    item(QStringLiteral("Ctrl+I - Reimprimir NFCe"), [this] { Indisponivel(QStringLiteral("Reimprimir NFCe")); });
    item(QStringLiteral("Ctrl+C - Selecionar Cliente "), [this] { Indisponivel(QStringLiteral("Selecionar Cliente")); });
    item(QStringLiteral("Ctrl+P - Reimprimir Pedido"), [this] { Indisponivel(QStringLiteral("Reimprimir Pedido")); });
    item(QStringLiteral("Ctrl+Shift+D - Devolução Rápida"), [this] { Indisponivel(QStringLiteral("Devolução Rápida")); });
    PopupMenu_opcoes->addSeparator();
    PopupMenu_opcoes->addAction(QStringLiteral("Atalhos p/ Módulo Mesas"))->setEnabled(false);
    mnImprimirPedido = item(QStringLiteral("Ctrl+S - Imprimir Pedido"), [this] { Indisponivel(QStringLiteral("Imprimir Pedido")); });
    mnAbrirMesa = item(QStringLiteral("Ctrl+N - Abrir Mesa"), [this] { Indisponivel(QStringLiteral("Abrir Mesa")); });
    mnImprimirItem = item(QStringLiteral("Ctrl+E - Imprimir Item"), [this] { Indisponivel(QStringLiteral("Imprimir Item")); });
    mnTransferirMesa = item(QStringLiteral("Ctrl+B - Transferir Mesa"), [this] { btnTransferirMesaClick(); });
    mnAtualizaMesas = item(QStringLiteral("Ctrl+M - Atualiza Mesas"), [this] { Indisponivel(QStringLiteral("Atualiza Mesas")); });
    connect(PopupMenu_opcoes, &QMenu::aboutToShow, this, &TFrmTarnelo::PopupMenu_opcoesPopup);
    connect(cxButton3, &QPushButton::clicked, this, [this] { PopupMenu_opcoes->popup(cxButton3->mapToGlobal(QPoint(0, 0))); });

    connect(btnImportarBarra, &QPushButton::clicked, this, [this] { if (Ligado(btnImportar)) Indisponivel(QStringLiteral("Importar")); });
    connect(btnCadProduto, &QPushButton::clicked, this, &TFrmTarnelo::SpeedButton8Click);
    for (QTableWidget* g : {DBGridP, DBGridD})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, g] { DBGridPDblClick(g); });
    connect(btnSangriaBarra, &QPushButton::clicked, this, [this] { if (Ligado(btnSangria)) Indisponivel(QStringLiteral("Sangria")); });
    connect(btnCancelaBarra, &QPushButton::clicked, this, &TFrmTarnelo::btnCancVendaClick);
    connect(btnEspera, &QPushButton::clicked, this, &TFrmTarnelo::btnEsperaClick);
    connect(btnSuprimentoBarra, &QPushButton::clicked, this, [this] { if (Ligado(BtnSuprimento)) Indisponivel(QStringLiteral("Suprimento")); });
    connect(btnCadClientes, &QPushButton::clicked, this, [this] { Indisponivel(QStringLiteral("Cadastro de Clientes")); });
    connect(btnResumoBarra, &QPushButton::clicked, this, [this] { if (Ligado(btnResumo)) Indisponivel(QStringLiteral("Resumo do Caixa")); });
    connect(btnFinalizarBarra, &QPushButton::clicked, this, &TFrmTarnelo::btnFinalizaClick);
    connect(pcPrincipal, &QTabWidget::currentChanged, this, [this] { pcPrincipalChange(); });
    connect(EdtProdutoP, &QLineEdit::textChanged, this, [this] { EdtProdutoPChange(); });
    connect(edtProdutoR, &QLineEdit::textChanged, this, [this] { edtProdutoRChange(); });
    connect(edtProdutoD, &QLineEdit::textChanged, this, [this] { edtProdutoDChange(); });
    for (QTableWidget* g : {DBGridBuscaP, DBGridBuscaR, DBGridBuscaD})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this] { DBGridBuscaPDblClick(); });

    // Status bar: register, operator, salesperson, clock.
    for (int i = 0; i < 4; ++i) {
        StatusBar1[i] = new QLabel(this);
        StatusBar1[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        statusBar()->addWidget(StatusBar1[i], 1);
    }

    FTimerBusca = new QTimer(this);
    FTimerBusca->setObjectName(QStringLiteral("FTimerBusca"));
    FTimerBusca->setSingleShot(true);
    FTimerBusca->setInterval(300);
    connect(FTimerBusca, &QTimer::timeout, this, &TFrmTarnelo::ExecutarBuscaPendente);
    TimerRelogio = new QTimer(this);
    TimerRelogio->setInterval(1000);
    connect(TimerRelogio, &QTimer::timeout, this, &TFrmTarnelo::Timer1Timer);
    TimerOcioso = new QTimer(this);
    TimerOcioso->setInterval(1000);
    connect(TimerOcioso, &QTimer::timeout, this, &TFrmTarnelo::TimerOciosoTimer);
}

// ================================================================================================
// Creation, showing, closing

void TFrmTarnelo::FormCreate()
{
    FTimerBusca->stop();
    try {
        FDados.Habilitacoes(FDados.aMenu, objectName());
    } catch (...) {
    }
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
    try {
        FDados.AbreTerminalRow();
    } catch (...) {
    }
    if (!FDados.vZorovezida) {
        try {
            FDados.ChecaTarnelo();
        } catch (...) {
        }
    }
    if (FDados.FTIpoTarnelo.isEmpty()) FDados.FTIpoTarnelo = QStringLiteral("Tarnelo");
    const QString modo = FDados.FTIpoTarnelo;
    const bool tarnelo = sim(FDados.Terminal(QStringLiteral("TARNELO")));
    const bool restaurante = sim(FDados.Terminal(QStringLiteral("RESTAURANTE")));
    const bool delivery = sim(FDados.Terminal(QStringLiteral("DELIVERY")));
    {
        QSignalBlocker b(pcPrincipal);
        if (modo == QLatin1String("DELIVERY")) {
            pcPrincipal->setTabVisible(0, tarnelo);
            pcPrincipal->setTabVisible(1, restaurante);
            pcPrincipal->setCurrentWidget(tabDelivery);
            edtFone->clear();
        } else if (modo == QLatin1String("RESTAURANTE")) {
            pcPrincipal->setTabVisible(0, tarnelo);
            pcPrincipal->setTabVisible(2, delivery);
            pcPrincipal->setCurrentWidget(tabRestaurante);
        } else {
            pcPrincipal->setCurrentWidget(TabTarnelo);
        }
    }
    RecarregarParametros();
    if (!FDados.vZorovezida) {
        const auto login = ServicoAcesso::Atual().MostrarLogin(this, ServicoAcesso::TModoLogin::PontoDeVenda);
        if (login != ServicoAcesso::TResultadoLogin::SemLogin) FLogado = login == ServicoAcesso::TResultadoLogin::Entrou;
    }
}

void TFrmTarnelo::RecarregarParametros()
{
    try {
        FDados.AbreEmpresa();
    } catch (...) {
    }
    FPar = TParametrosVenda::Ler(FDados);
    ehCaixaRapido = FPar.CAIXA_RAPIDO.trimmed();
    const int atual = FVenda ? FVenda->vendaAtual : 0;
    FVenda.reset();
    FItens.reset();
    FEntrada.reset();
    if (!FEstoque) FEstoque = std::make_unique<TDMEstoque>(&FDados);
    FEntrada = std::make_unique<TEntradaProduto>(FDados, FPar);
    FEntrada->ehCaixaRapido = ehCaixaRapido;
    FEntrada->aba = Aba();
    FItens = std::make_unique<TItensVenda>(FDados, FPar, *FEstoque);
    FVenda = std::make_unique<TVendaBalcao>(FDados, FPar, *FItens);
    FVenda->aba = Aba();
    FVenda->vendaAtual = atual;
    FEntrada->PedirNumeroSerie = [this]() -> std::optional<QString> {
        TfrmSerial dlg(this);
        if (exibir(dlg) != QDialog::Accepted || dlg.edtSerial->text().trimmed().isEmpty()) return std::nullopt;
        return dlg.edtSerial->text().trimmed();
    };
    FEntrada->LerPesoBalanca = [this](TEntradaProduto& e) {
        if (!FiscBAL1 || !FiscBAL1->Ativo()) return;
        try {
            FiscBAL1LePeso(FiscBAL1->LerPeso(2000), e);
        } catch (const std::exception& x) {
            erro(QStringLiteral("Erro ao ler peso da balança:\n") + QString::fromUtf8(x.what()));
        }
    };
}

void TFrmTarnelo::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!FMostrado) {
        FMostrado = true;
        FormShow();
    }
}

void TFrmTarnelo::FormShow()
{
    FDados.tela = QStringLiteral("Tarnelo");
    PesquisaProduto = true;
    RecarregarParametros();
    const bool usaTef = sim(FDados.Terminal(QStringLiteral("USA_TEF"))) || FDados.Empresa(QStringLiteral("SUPER_TEF_ATIVO")).toInt() == 1;
    btnTef->setVisible(usaTef);
    lblTempoOcioso->setVisible(sim(FDados.Empresa(QStringLiteral("BLOQUEIO_INATIVIDADE"))));
    // Price and quantity fields.
    if (ehCaixaRapido.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) {
        for (QLineEdit* e : {edtQtdP, edtPrecoP, edtQtdR, edtPrecoR, EdtQtdD, EdtPrecoD}) e->setReadOnly(false);
    } else {
        const bool bloqueia = FPar.Sim(FPar.BLOQUEAR_PRECO);
        for (QLineEdit* e : {edtPrecoP, edtPrecoR, EdtPrecoD}) e->setReadOnly(bloqueia);
    }

    // The terminal.
    QString nome = TDados::Getcomputer();
    QVariant ehCaixa;
    bool existe = false;
    try {
        QSqlQuery q = FDados.Executa(QStringLiteral("SELECT EH_CAIXA FROM VENDAS_TERMINAIS WHERE NOME = ?"), {nome});
        if (q.next()) {
            existe = true;
            ehCaixa = q.value(0);
        }
    } catch (...) {
    }
    if (!existe) {
        mensagem(QStringLiteral("Terminal não cadastrado!"));
        FFechando = true;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    FDados.TerminalCaixa = sim(ehCaixa);

    if (FDados.TerminalCaixa) {
        lerCaixa();
    } else {
        setWindowTitle(QStringLiteral("PV - Pedido de Venda"));
        StatusBar1[0]->setText(QStringLiteral("PRÉ-VENDA"));
        StatusBar1[1]->setText(QStringLiteral("Usuário:") + FDados.vUsuario);
        habilitacampos(true);
        for (QLabel* l : {btnCaixa, btnImportar, btnResumo, btnSangria, BtnSuprimento}) l->setEnabled(false);
    }
    btnEspera->setVisible(Aba() == TAbaVenda::Balcao && FDados.TerminalCaixa);

    try {
        if (Aba() == TAbaVenda::Balcao)
            FVenda->VendaExiste();
        else
            FVenda->AbrirVenda(FVenda->BuscaVendaAberta());
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
    }
    if (FDados.TerminalCaixa) MostraCaixa();
    CarregarItens();
    FocarEntrada();
    ConfigurarBalanca();
    TimerRelogio->start();
    Timer1Timer();
    if (CaixaAberto) TimerOcioso->start();
}

void TFrmTarnelo::lerCaixa()
{
    QVariant codigo, lote;
    QDate abertura;
    try {
        QSqlQuery q = FDados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO, DATA_ABERTURA, LOTE FROM CONTAS WHERE ID_USUARIO = ? "
                                                    "AND SITUACAO = 'A' ORDER BY CODIGO"),
                                     {FDados.idUsuario});
        if (q.next()) {
            codigo = q.value(0);
            abertura = q.value(1).toDate();
            lote = q.value(2);
        }
    } catch (...) {
    }
    CaixaAberto = codigo.isValid() && !codigo.isNull();
    if (CaixaAberto) {
        FDados.idCaixa = codigo.toInt();
        FDados.Lote = lote.toInt();
        habilitacampos(true);
        lbl_StatusCaixa->setText(QStringLiteral("CAIXA ABERTO"));
        btnCaixa->setProperty("Tag", 2);
        const QDate hoje = (TDados::Agora ? TDados::Agora() : QDateTime::currentDateTime()).date();
        if (sim(FDados.Empresa(QStringLiteral("TRAVAR_CAIXA_DEONTEM"))) && abertura.isValid() && abertura < hoje) {
            for (QWidget* p : {PanelTarnelo, pnRestaurante, pnDelivery}) p->setEnabled(false);
            for (QLabel* l : {btnImportar, BtnSuprimento, btnSangria, btnDelItem, btnRemoveProduto, btnCancVenda, btnAvancada,
                              btnFinaliza, btnReceber})
                l->setEnabled(false);
            lbl_StatusCaixa->setText(QStringLiteral("CAIXA INDISPONÍVEL"));
            mensagem(QStringLiteral("Caixa não à de hoje! Feche o caixa em Aberto e Abra um Novo! "));
        }
    } else {
        FDados.idCaixa = 0;
        FDados.Lote = 0;
        btnCaixa->setProperty("Tag", 1);
        habilitacampos(false);
        lbl_StatusCaixa->setText(QStringLiteral("CAIXA FECHADO"));
    }
}

void TFrmTarnelo::MostraCaixa()
{
    QString descricao;
    bool achou = false;
    try {
        QSqlQuery q = FDados.Executa(QStringLiteral("SELECT FIRST 1 DESCRICAO FROM CONTAS WHERE ID_USUARIO = ? AND SITUACAO = 'A' "
                                                    "ORDER BY CODIGO"),
                                     {FDados.idUsuario});
        if (q.next()) {
            achou = true;
            descricao = q.value(0).toString().trimmed();
        }
    } catch (...) {
    }
    if (!achou) {
        setWindowTitle(QStringLiteral(" "));
        StatusBar1[0]->clear();
        StatusBar1[1]->clear();
        StatusBar1[3]->clear();
        lb_CodVenda->setText(QStringLiteral("Código Venda: 000 "));
        FDados.vConta.clear();
        return;
    }
    setWindowTitle(QStringLiteral(" Tarnelo - Venda de Balcão"));
    StatusBar1[0]->setText(QStringLiteral("Conta:") + descricao);
    StatusBar1[1]->setText(QStringLiteral("Usuário:") + FDados.vUsuario);
    FDados.vConta = descricao;
    AtualizarLabelVenda();
}

void TFrmTarnelo::AtualizarLabelVenda()
{
    lb_CodVenda->setText(FVenda->AtualizarLabelVenda());
}

bool TFrmTarnelo::FormClose()
{
    if (!Tform_msg_confirmacao::Confirmar(QStringLiteral("Deseja sair do Tarnelo?"),
                                          QStringLiteral("O Tarnelo será fechado, certifique de salvar suas alterações."), this))
        return false;
    try {
        FDados.Commit();
    } catch (...) {
    }
    return true;
}

void TFrmTarnelo::closeEvent(QCloseEvent* e)
{
    if (!FFechando && !FormClose()) {
        e->ignore();
        return;
    }
    TimerOcioso->stop();
    TimerRelogio->stop();
    FTimerBusca->stop();
    e->accept();
}

// ================================================================================================
// Switches and states

bool TFrmTarnelo::Mostrado(const QLabel* l)
{
    return l && !l->isHidden();
}

bool TFrmTarnelo::Ligado(const QLabel* l)
{
    return Mostrado(l) && l->isEnabled();
}

void TFrmTarnelo::habilitacampos(bool aberto)
{
    const bool desconto = FPar.Sim(FPar.DESCONTO_ITEM_TARNELO);
    const bool resumo = sim(FDados.Empresa(QStringLiteral("EXIBE_RESUMO_CAIXA")));
    for (QLabel* l : {btnAvancada, BtnSuprimento, btnSangria, btnImportar, btnBuscaPreco, btnDelItem, btnRemoveProduto,
                      btnCancVenda, btnFinaliza, btnReceber}) {
        l->setVisible(aberto);
        l->setEnabled(true);
    }
    btnResumo->setVisible(aberto && resumo);
    btnDesconto->setVisible(aberto && desconto);
    for (QWidget* p : {PanelTarnelo, pnRestaurante, pnDelivery}) p->setEnabled(aberto);
    const QString modo = FDados.FTIpoTarnelo;
    const bool balcao = modo != QLatin1String("DELIVERY") && modo != QLatin1String("RESTAURANTE");
    const bool mesas = modo == QLatin1String("RESTAURANTE");
    for (QLabel* l : {btnImportar, btnAvancada, btnRemoveProduto})
        if (!balcao) l->setVisible(false);
    btnImprimeItem->setVisible(!balcao);
    btnImprimirPedidos->setVisible(!balcao);
    for (QLabel* l : {btnTransferirMesa, btnAtualizaMesa, btnAbrirMesa}) l->setVisible(mesas);
}

void TFrmTarnelo::PopupMenu_opcoesPopup()
{
    const bool mesas = Aba() == TAbaVenda::Mesas;
    for (QAction* a : {mnImprimirPedido, mnAbrirMesa, mnImprimirItem, mnTransferirMesa, mnAtualizaMesas}) a->setEnabled(mesas);
    for (QAction* a : {mnVendedor, mnAvancada, mnRemoverItens, mnDeletaItem, mnDesconto}) a->setEnabled(CaixaAberto);
}

TAbaVenda TFrmTarnelo::Aba() const
{
    QWidget* w = pcPrincipal->currentWidget();
    if (w == tabRestaurante) return TAbaVenda::Mesas;
    if (w == tabDelivery) return TAbaVenda::Delivery;
    return TAbaVenda::Balcao;
}

TFrmTarnelo::TCamposAba TFrmTarnelo::campos(TAbaVenda aba) const
{
    switch (aba) {
    case TAbaVenda::Mesas:
        return {PanelRestaurante, edtProdutoR, edtQtdR, edtPrecoR, edtOBSR, lblTotalR, DBGridR};
    case TAbaVenda::Delivery:
        return {pnDelivery, edtProdutoD, EdtQtdD, EdtPrecoD, edtObsD, lblTotalD, DBGridD};
    default:
        return {PanelTarnelo, EdtProdutoP, edtQtdP, edtPrecoP, nullptr, lblTotalP, DBGridP};
    }
}

QLineEdit* TFrmTarnelo::CampoProduto() const
{
    return campos().produto;
}

QTableWidget* TFrmTarnelo::GradeItens() const
{
    return campos().grade;
}

void TFrmTarnelo::pcPrincipalChange()
{
    const TAbaVenda aba = Aba();
    FDados.FTIpoTarnelo = TVendaBalcao::ModoTela(aba);
    campos(aba).produto->clear();
    FTimerBusca->stop();
    if (FVenda) {
        FVenda->aba = aba;
        FVenda->vendaAtual = 0;
    }
    if (FEntrada) FEntrada->aba = aba;
    btnEspera->setVisible(aba == TAbaVenda::Balcao && FDados.TerminalCaixa);
    if (isVisible()) FormShow();
}

void TFrmTarnelo::FocarEntrada(bool aposExclusao)
{
    const TAbaVenda aba = Aba();
    const TCamposAba c = campos(aba);
    QWidget* painel = aba == TAbaVenda::Mesas ? pnRestaurante : c.painel;
    if (!painel->isEnabled() || !c.painel->isEnabled()) return;
    if (aba == TAbaVenda::Delivery && !aposExclusao && edtFone->isEnabled())
        edtFone->setFocus();
    else
        c.produto->setFocus();
}

// ================================================================================================
// Items and totals

void TFrmTarnelo::CarregarItens()
{
    QTableWidget* g = GradeItens();
    g->setRowCount(0);
    const int venda = FVenda ? FVenda->vendaAtual : 0;
    if (venda > 0) {
        try {
            QSqlQuery q = FDados.Executa(QStringLiteral("SELECT D.CODIGO, D.ITEM, D.COD_BARRA, P.DESCRICAO, D.QTD, D.PRECO, D.VDESCONTO, "
                                                        "D.TOTAL, D.ID_PRODUTO FROM VENDAS_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                                                        "WHERE D.FKVENDA = ? ORDER BY D.ITEM"),
                                         {venda});
            while (q.next()) {
                const int r = g->rowCount();
                g->insertRow(r);
                auto cel = [&](int col, const QString& t, bool direita = false) {
                    auto* it = new QTableWidgetItem(t);
                    if (direita) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    g->setItem(r, col, it);
                    return it;
                };
                QTableWidgetItem* primeira = cel(0, q.value(1).toString());
                primeira->setData(Qt::UserRole, q.value(0).toInt());
                primeira->setData(Qt::UserRole + 1, q.value(8).toInt());
                cel(1, q.value(2).toString().trimmed());
                cel(2, q.value(3).toString().trimmed());
                cel(3, TEntradaProduto::FormataValor(Currency::fromVariant(q.value(4)), 3), true);
                cel(4, formataMoeda(Currency::fromVariant(q.value(5))), true);
                cel(5, formataMoeda(Currency::fromVariant(q.value(6))), true);
                cel(6, formataMoeda(Currency::fromVariant(q.value(7))), true);
            }
        } catch (const std::exception& e) {
            erro(QString::fromUtf8(e.what()));
        }
        if (g->rowCount() > 0) g->setCurrentCell(g->rowCount() - 1, 0);
    }
    AtualizarTotaisTela();
}

int TFrmTarnelo::ItemAtual() const
{
    QTableWidget* g = GradeItens();
    const int r = g->currentRow();
    if (r < 0 || !g->item(r, 0)) return 0;
    return g->item(r, 0)->data(Qt::UserRole).toInt();
}

void TFrmTarnelo::AtualizarTotaisTela()
{
    Currency subtotal, desconto, acrescimo, total;
    QVariant cliente, vendedor;
    const int venda = FVenda ? FVenda->vendaAtual : 0;
    if (venda > 0) {
        try {
            QSqlQuery q = FDados.Executa(QStringLiteral("SELECT SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, ID_CLIENTE, FK_VENDEDOR "
                                                        "FROM VENDAS_MASTER WHERE CODIGO = ?"),
                                         {venda});
            if (q.next()) {
                subtotal = Currency::fromVariant(q.value(0));
                desconto = Currency::fromVariant(q.value(1));
                acrescimo = Currency::fromVariant(q.value(2));
                total = Currency::fromVariant(q.value(3));
                cliente = q.value(4);
                vendedor = q.value(5);
            }
        } catch (...) {
        }
    }
    const bool positivo = total > Currency{};
    lb_adc->setText(formataMoeda(positivo ? acrescimo : Currency{}));
    lb_subtt->setText(formataMoeda(positivo ? subtotal : Currency{}));
    lb_dec->setText(formataMoeda(positivo ? desconto : Currency{}));
    lb_total->setText(formataMoeda(total));
    QString nomeCliente;
    if (cliente.isValid() && !cliente.isNull()) {
        if (cliente.toInt() == 1)
            nomeCliente = QStringLiteral("Consumidor Final");
        else
            nomeCliente = FDados.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {cliente}).toString().trimmed();
    }
    lb_cliente->setText(QStringLiteral("Cliente: ") + nomeCliente);
    QString nomeVendedor;
    if (vendedor.isValid() && !vendedor.isNull()) {
        try {
            nomeVendedor = FDados.Valor(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE CODIGO = ?"), {vendedor}).toString().trimmed();
        } catch (...) {
        }
    }
    StatusBar1[2]->setText(QStringLiteral("Vendedor:") + nomeVendedor);
    if (venda > 0) AtualizarLabelVenda();
}

// ================================================================================================
// Keys

bool TFrmTarnelo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) FOciosidade.Entrada();
    if (o == Image2 && e->type() == QEvent::MouseButtonDblClick) {
        Image2DblClick();
        return true;
    }
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return QMainWindow::eventFilter(o, e);
    auto* w = static_cast<QWidget*>(o);
    if (w->window() != this || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return QMainWindow::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // The window sees the key before the control; the filter sees a key again for each parent it
    // travels to, so the key is used here only at its first receiver.
    QWidget* foco = QApplication::focusWidget();
    if (foco && foco->window() == this && w != foco) return false;
    if (FormKeyDown(k)) return true;
    const int tecla = k->key();
    if ((tecla_eh_enter(k->key())) && (w == DBGridBuscaP || w == DBGridBuscaR || w == DBGridBuscaD)) {
        DBGridBuscaPDblClick();
        return true;
    }
    for (TAbaVenda aba : {TAbaVenda::Balcao, TAbaVenda::Mesas, TAbaVenda::Delivery}) {
        const TCamposAba c = campos(aba);
        if (w == c.produto && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) return EdtProdutoPKeyDown(k->key());
        if (w == c.produto) {
            EdtProdutoPKeyPress(c.produto, tecla);
            return tecla == Qt::Key_Return || tecla == Qt::Key_Enter || (c.produto->text().startsWith(QLatin1Char('*')) &&
                                                                        !k->text().isEmpty() && !QStringLiteral("123456789").contains(k->text()) &&
                                                                        tecla != Qt::Key_Backspace && tecla != Qt::Key_Tab &&
                                                                        tecla != Qt::Key_Escape);
        }
        if (w == c.qtd && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            edtQtdPKeyPress(c.qtd, tecla);
            return true;
        }
        if (w == c.preco && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            edtPrecoPKeyPress(c.preco, tecla);
            return true;
        }
        if (c.obs && w == c.obs && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            c.qtd->setFocus();
            return true;
        }
    }
    if (w == edtFone && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
        edtProdutoD->setFocus();
        return true;
    }
    return false;
}

bool TFrmTarnelo::FormKeyDown(QKeyEvent* e)
{
    const int k = e->key();
    const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (m == (Qt::ControlModifier | Qt::ShiftModifier) && k == Qt::Key_D) {
        Indisponivel(QStringLiteral("Devolução Rápida"));
        return true;
    }
    if (m == Qt::ControlModifier) {
        switch (k) {
        case Qt::Key_P: Indisponivel(QStringLiteral("Reimprimir Pedido")); return true;
        case Qt::Key_U: AlterarPrecoItem(); return true;
        case Qt::Key_D:
            if (Mostrado(btnDesconto)) btnDescontoClick();
            return true;
        case Qt::Key_A: Indisponivel(QStringLiteral("Abrir Gaveta")); return true;
        case Qt::Key_R:
            if (Mostrado(btnReceber)) Indisponivel(QStringLiteral("Receber"));
            return true;
        case Qt::Key_L:
            btnBuscaPrecoClick();
            return true;
        case Qt::Key_C: Indisponivel(QStringLiteral("Cadastro de Clientes")); return true;
        case Qt::Key_I: Indisponivel(QStringLiteral("Reimprimir NFCe")); return true;
        case Qt::Key_T:
            if (Mostrado(btnTef)) btnTefClick();
            return true;
        case Qt::Key_S:
            if (Mostrado(btnImprimirPedidos)) Indisponivel(QStringLiteral("Imprimir Pedido"));
            return true;
        case Qt::Key_E:
            if (btnImprimeItem->isEnabled()) Indisponivel(QStringLiteral("Imprimir Item"));
            return true;
        case Qt::Key_B:
            btnTransferirMesaClick();
            return true;
        case Qt::Key_M:
            if (Aba() == TAbaVenda::Mesas && Mostrado(btnAtualizaMesa)) Indisponivel(QStringLiteral("Atualiza Mesas"));
            return true;
        case Qt::Key_N:
            if (Aba() == TAbaVenda::Mesas) Indisponivel(QStringLiteral("Abrir Mesa"));
            return true;
        default: return false;
        }
    }
    if (m != Qt::NoModifier) return false;
    switch (k) {
    case Qt::Key_Escape:
        // Esc while the search list shows closes the list, never the screen.
        if (BuscaVisivel()) {
            for (QTableWidget* g : {DBGridBuscaP, DBGridBuscaR, DBGridBuscaD}) g->hide();
            return true;
        }
        if (confirmar(QStringLiteral("Tem certeza de que deseja sair?"))) {
            if (sim(FDados.Empresa(QStringLiteral("PEDIR_LOGIN_OPERADOR")))) FDados.vTarneloFechado = true;
            close();
        }
        return true;
    case Qt::Key_F1:
        PopupMenu_opcoes->popup(cxButton3->mapToGlobal(QPoint(0, 0)));
        return true;
    case Qt::Key_F2:
        if (Ligado(btnCaixa)) Indisponivel(QStringLiteral("Abrir/Fechar Caixa"));
        return true;
    case Qt::Key_F3:
        if (mnVendedor->isEnabled()) btnVendedorClick();
        return true;
    case Qt::Key_F4:
        if (Ligado(btnAvancada)) btnAvancadaClick();
        return true;
    case Qt::Key_F5:
        if (Ligado(btnImportar)) Indisponivel(QStringLiteral("Importar"));
        return true;
    case Qt::Key_F6:
        if (Ligado(btnCancVenda)) btnCancVendaClick();
        return true;
    case Qt::Key_F7:
        if (Ligado(btnFinaliza)) btnFinalizaClick();
        return true;
    case Qt::Key_F8:
        if (Ligado(btnResumo)) Indisponivel(QStringLiteral("Resumo do Caixa"));
        return true;
    case Qt::Key_F9:
        if (Ligado(btnSangria)) Indisponivel(QStringLiteral("Sangria"));
        return true;
    case Qt::Key_F10:
        if (Ligado(BtnSuprimento)) Indisponivel(QStringLiteral("Suprimento"));
        return true;
    case Qt::Key_F11:
        if (mnRemoverItens->isEnabled()) btnRemoveProdutoClick();
        return true;
    case Qt::Key_F12:
        if (Aba() == TAbaVenda::Balcao) {
            btnEsperaClick();
        } else {
            const TCamposAba c = campos();
            if (Aba() != TAbaVenda::Mesas || PanelRestaurante->isEnabled()) {
                c.produto->setFocus();
                c.produto->selectAll();
            }
        }
        return true;
    case Qt::Key_Delete: {
        if (!mnDeletaItem->isEnabled()) return false;
        QWidget* foco = QApplication::focusWidget();
        const bool naGrade = foco && (qobject_cast<QTableWidget*>(foco) || qobject_cast<QTableWidget*>(foco->parentWidget()));
        const bool produtoVazio = foco == CampoProduto() && CampoProduto()->text().isEmpty();
        if (naGrade || produtoVazio) {
            btnDelItemClick();
            return true;
        }
        return false;
    }
    default: return false;
    }
}

// ================================================================================================
// Entry

void TFrmTarnelo::lerCampos(const TCamposAba& c)
{
    TEntradaProduto& en = *FEntrada;
    en.aba = Aba();
    en.quantidade = c.qtd->text();
    en.preco = c.preco->text();
    en.total = c.total->text();
    en.observacao = c.obs ? c.obs->text() : QString();
    en.precoSomenteLeitura = c.preco->isReadOnly();
}

void TFrmTarnelo::escreverCampos(const TCamposAba& c)
{
    const TEntradaProduto& en = *FEntrada;
    c.qtd->setText(en.quantidade);
    c.preco->setText(en.preco);
    c.total->setText(en.total);
    c.preco->setReadOnly(en.precoSomenteLeitura);
    if (c.obs) c.obs->setText(en.observacao);
}

void TFrmTarnelo::limparEntrada(const TCamposAba& c)
{
    FEntrada->LimparCampos();
    FEntrada->observacao.clear();
    escreverCampos(c);
    c.produto->clear();
    if (c.obs) c.obs->clear();
    FItemPendente = false;
}

void TFrmTarnelo::EdtProdutoPKeyPress(QLineEdit* campo, int tecla)
{
    if (campo->isReadOnly()) return;
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return;
    const TCamposAba c = campos();
    if (campo != c.produto) return;
    // A search still waiting runs now, so that the lookup sees the list of what was typed.
    ConcluirBuscaPendente();
    for (QTableWidget* g : {DBGridBuscaP, DBGridBuscaR, DBGridBuscaD}) g->hide();
    lerCampos(c);
    TResultadoEntrada r;
    try {
        r = FEntrada->EdtProdutoPKeyPressEnter(campo->text());
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
        if (ehCaixaRapido == QLatin1String("S")) campo->clear();
        return;
    }
    {
        QSignalBlocker b(campo);
        campo->setText(r.textoProduto);
    }
    escreverCampos(c);
    switch (r.acao) {
    case TAcaoEntrada::Nada: break;
    case TAcaoEntrada::NaoEncontrado:
        TFormMensagem::MostrarMensagem(QStringLiteral("PRODUTO NÃO ENCONTRADO"));
        campo->clear();
        campo->setFocus();
        break;
    case TAcaoEntrada::ConcluirVenda:
        limparEntrada(c);
        btnFinalizaClick();
        break;
    case TAcaoEntrada::Preencher:
        FItemPendente = true;
        if (Aba() == TAbaVenda::Balcao)
            edtQtdP->setFocus();
        else
            c.obs->setFocus();
        break;
    case TAcaoEntrada::EscolherGrade: escolherGrade(c); break;
    case TAcaoEntrada::Inserir: insereItemTela(c); break;
    }
    if (r.limparProduto) {
        campo->clear();
        if (c.obs) c.obs->clear();
    }
}

void TFrmTarnelo::edtQtdPKeyPress(QLineEdit* campo, int)
{
    const TCamposAba c = campos();
    if (campo != c.qtd) return;
    lerCampos(c);
    FEntrada->edtQtdPExit();
    escreverCampos(c);
    if (Aba() != TAbaVenda::Mesas || PanelRestaurante->isEnabled()) c.preco->setFocus();
}

void TFrmTarnelo::edtPrecoPKeyPress(QLineEdit* campo, int)
{
    const TCamposAba c = campos();
    if (campo != c.preco) return;
    lerCampos(c);
    FEntrada->edtQtdPExit();
    escreverCampos(c);
    c.produto->setFocus();
    if (FItemPendente) insereItemTela(c);
}

void TFrmTarnelo::escolherGrade(const TCamposAba& c)
{
    if (!FEntrada->produto) return;
    FEntrada->FGrade = -1;
    int id = 0;
    {
        // The counter shows the price of the row under the cursor.
        TFrmGrade grade(FDados, FEntrada->produto->CODIGO, [this](const TFrmGrade::TLinha& l) {
            const Currency q = Currency::parse(edtQtdP->text().trimmed()).value_or(Currency::fromInt(1));
            edtPrecoP->setText(formataMoeda(l.PRECO));
            lblTotalP->setText(formataMoeda(l.PRECO * q));
        }, this);
        id = grade.Executar();
    }
    // Closed without a choice: nothing is rung up.
    if (id <= 0) {
        FEntrada->FGrade = 0;
        limparEntrada(c);
        c.produto->setFocus();
        return;
    }
    lerCampos(c);
    const bool inserir = FItens->EscolherGrade(*FEntrada, id);
    escreverCampos(c);
    if (inserir) {
        insereItemTela(c);
        return;
    }
    FItemPendente = true;
    edtQtdP->setFocus();
}

void TFrmTarnelo::insereItemTela(const TCamposAba& c)
{
    FItemPendente = false;
    if (!FVenda || FVenda->vendaAtual < 1) return;
    lerCampos(c);
    const TItemDigitado d{c.produto->text(), c.obs ? c.obs->text() : QString(), c.total->text(), c.qtd->text(), c.preco->text()};
    TResultadoItem r;
    try {
        r = FItens->InsereItem(*FEntrada, FVenda->vendaAtual, d);
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
        limparEntrada(c);
        CarregarItens();
        c.produto->setFocus();
        return;
    }
    if (!r.mensagem.isEmpty()) mensagem(r.mensagem);
    if (r.ok || r.limparEntrada) limparEntrada(c);
    CarregarItens();
    FocarEntrada(true);
}

// ================================================================================================
// Conclusion (F7), hold (F12)

void TFrmTarnelo::btnTefClick()
{
    if (FDados.Empresa(QStringLiteral("SUPER_TEF_ATIVO")).toInt() == 1) {
        Indisponivel(QStringLiteral("Transações SuperTEF"));
        return;
    }
    // The program's TEF form, started with the screen; made here when the start did not make it
    // (the form itself tells the operator when TEF is not initialised).
    try {
        TTefInicio::CriarSeFaltar()->Administrativo();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("TEF"), QString::fromUtf8(e.what()));
    }
    FocarEntrada();
}

void TFrmTarnelo::btnFinalizaClick()
{
    if (!Ligado(btnFinaliza)) return;
    TResultadoVenda r;
    try {
        r = FVenda->PrepararCheckout();
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
        return;
    }
    if (!r.ok) {
        if (!r.mensagem.isEmpty()) mensagem(r.mensagem);
        if (r.mensagem == QLatin1String("Informe o Cliente!") && edtFone->isEnabled()) edtFone->setFocus();
        else FocarEntrada();
        return;
    }
    const int entregue = FVenda->vendaAtual;
    bool finalizou = false;
    try {
        std::unique_ptr<TFechaVendaTela> tela = CriarFechaVenda(FDados, this);
        tela->vPessoa = FDados.Valor(QStringLiteral("SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = ?"), {entregue}).toString();
        tela->Tag = sim(FDados.Empresa(QStringLiteral("TABELA_PRECO"))) ? 2 : 1;
        tela->setWindowTitle(QStringLiteral("Forma de Pagamento"));
        tela->vCodigoVenda = entregue;
        tela->vTerminalCaixa = FDados.TerminalCaixa;
        tela->vNFCeEmitida = r.nfceEmitida;
        tela->AbrirVenda();
        const bool fundo = FDados.TerminalCaixa && form_esmaecer_fundo;
        if (fundo) form_esmaecer_fundo->show();
        tela->exec();
        if (fundo) form_esmaecer_fundo->hide();
        finalizou = tela->vFinalizou;
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
    }
    edtFone->clear();
    try {
        FVenda->CheckoutEncerrado(entregue, finalizou);
    } catch (const std::exception& e) {
        erro(QStringLiteral("Erro ao iniciar nova venda: ") + QString::fromUtf8(e.what()));
    }
    FDados.tela = QStringLiteral("Tarnelo");
    if (finalizou) limparEntrada(campos());
    CarregarItens();
    FocarEntrada();
}

void TFrmTarnelo::btnEsperaClick()
{
    if (Aba() != TAbaVenda::Balcao || !FDados.TerminalCaixa) return;
    TResultadoVenda r;
    try {
        r = FVenda->btnEsperaClick([](const QString& proposta) {
            return ServicoDialogo::Atual().PedirTexto(QStringLiteral("ESPERA"),
                                                      QStringLiteral("Informe uma identificação para localizar no F5 Importar:"),
                                                      proposta, {}, {});
        });
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
    }
    if (!r.mensagem.isEmpty()) {
        if (r.ok) mensagem(r.mensagem);
        else erro(r.mensagem);
    }
    if (r.ok) limparEntrada(campos());
    CarregarItens();
    FocarEntrada();
}

// ================================================================================================
// Cancellation (F6), deletion (Del, F11), item changes (Ctrl+D, Ctrl+U)

bool TFrmTarnelo::autorizarGuardado(int& supervisor, bool supervisorPresente)
{
    FDados.idSupervisorAutorizou = 0;
    supervisor = FDados.eSupervisor ? FDados.idUsuario : 0;
    if (!FPar.Sim(FPar.EXCLUI_TARNELO) || FDados.eSupervisor) return true;
    FDados.vAutorizar = supervisorPresente;
    // Only the dialog's own answer authorises: a flag left over from an earlier approval does not.
    if (!autorizarSupervisor(FDados, this)) return false;
    supervisor = FDados.idSupervisorAutorizou;
    return true;
}

void TFrmTarnelo::btnCancVendaClick()
{
    if (!Ligado(btnCancVenda) || !FVenda) return;
    const int venda = FVenda->vendaAtual;
    if (venda < 1) return;
    if (FDados.VendaTemDevolucaoAtiva(venda)) {
        mensagem(QStringLiteral("Esta venda possui DEVOLUCAO vinculada (aberta ou finalizada).\n"
                                "Estorne/cancele a devolucao antes de cancelar a venda (tela Devolucao de Venda)."));
        return;
    }
    const QString aviso = FVenda->VerificaNFCeVenda();
    const TAbaVenda aba = Aba();
    const QString pergunta = aba == TAbaVenda::Mesas      ? QStringLiteral("Deseja Cancelar Mesa?")
                             : aba == TAbaVenda::Delivery ? QStringLiteral("Deseja Cancelar Pedido?")
                                                          : QStringLiteral("Deseja Cancelar Venda?");
    if (!confirmar(pergunta + QLatin1Char('\n') + aviso)) {
        FVenda->VendaExiste();
        CarregarItens();
        return;
    }
    int supervisor = 0;
    if (!autorizarGuardado(supervisor, true)) {
        FocarEntrada();
        return;
    }
    const std::optional<QString> motivo = PerguntarMotivo(QStringLiteral("Cancelamento de Cupom"),
                                                          QStringLiteral("Informe o motivo do cancelamento desta venda:"), this);
    if (!motivo) {
        FocarEntrada();
        return;
    }
    TAuditoriaTarnelo& aud = AuditoriaTarnelo();
    const int lote = FDados.Lote;
    const TAutorizacao autorizacao{true, supervisor};
    TResultadoVenda r;
    try {
        r = FVenda->CancelarVenda(
            *motivo, [autorizacao] { return autorizacao; },
            [&aud, lote](const TResumoCancelamento& c) {
                const int cab = aud.NovoEvento(QStringLiteral("CANCELA_CUPOM"), c.venda, c.operador, c.supervisor, lote, c.itens,
                                               c.subtotal, c.desconto, c.total, {}, {}, c.motivo, {}, {});
                aud.AtivarCapturaItens(cab, c.operador, c.supervisor, QStringLiteral("CANCELA_CUPOM"), c.motivo);
            },
            [&aud] { aud.DesativarCapturaItens(); });
    } catch (const std::exception& e) {
        r.mensagem = QString::fromUtf8(e.what());
    }
    if (!r.ok) {
        if (!r.mensagem.isEmpty()) erro(r.mensagem);
        CarregarItens();
        FocarEntrada();
        return;
    }
    // The refund offer of PIX payments follows the committed cancellation.
    if (OferecerDevolucaoPix) {
        try {
            OferecerDevolucaoPix(venda);
        } catch (const std::exception& e) {
            erro(QString::fromUtf8(e.what()));
        }
    }
    const TCamposAba c = campos();
    limparEntrada(c);
    if (aba == TAbaVenda::Delivery) lb_cliente->setText(QStringLiteral("Cliente: "));
    CarregarItens();
    FocarEntrada();
    c.produto->selectAll();
}

void TFrmTarnelo::excluirItemAuditado(int item, const QString& motivo, int supervisor)
{
    TAuditoriaTarnelo& aud = AuditoriaTarnelo();
    const int operador = FDados.idUsuario;
    try {
        const TLinhaVenda l = FItens->Linha(item);
        // The header, the deletion and its captured item row are one unit of work.
        TransacaoDados t(FDados.Conexao());
        const int cab = aud.NovoEvento(QStringLiteral("EXCLUI_ITEM"), l.FKVENDA, operador, supervisor, FDados.Lote, 1, l.TOTAL, {},
                                       l.TOTAL, {}, {}, motivo, {}, {});
        TGanchoExclusao g;
        g.antes = [&] { aud.AtivarCapturaItens(cab, operador, supervisor, QStringLiteral("EXCLUI_ITEM"), motivo); };
        g.depois = [&] { aud.DesativarCapturaItens(); };
        FItens->ExcluirItem(item, g);
        t.Confirma();
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
    }
}

void TFrmTarnelo::btnDelItemClick()
{
    if (!Ligado(btnDelItem) || !FVenda) return;
    const int item = ItemAtual();
    if (item < 1) {
        FocarEntrada(true);
        return;
    }
    if (!confirmar(QStringLiteral("Deseja Excluir Item?"))) {
        FocarEntrada(true);
        return;
    }
    int supervisor = 0;
    if (!autorizarGuardado(supervisor, false)) {
        FocarEntrada(true);
        return;
    }
    const std::optional<QString> motivo = PerguntarMotivo(QStringLiteral("Exclusao de Item"),
                                                          QStringLiteral("Informe o motivo da exclusao deste item:"), this);
    if (!motivo) {
        FocarEntrada(true);
        return;
    }
    excluirItemAuditado(item, *motivo, supervisor);
    CarregarItens();
    FocarEntrada(true);
}

void TFrmTarnelo::btnRemoveProdutoClick()
{
    if (!Ligado(btnRemoveProduto) || !FVenda) return;
    if (GradeItens()->rowCount() == 0) {
        TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Não exite item para remover."));
        return;
    }
    // One line per barcode passed, each with the same guard, reason and audit as the deletion by Del.
    TFrmRemoveProduto dlg(this);
    dlg.Remover = [this](const QString& codigo) {
        const QVariant item = FDados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM VENDAS_DETALHE WHERE FKVENDA = ? AND COD_BARRA = ? "
                                                          "ORDER BY ITEM"),
                                           {FVenda->vendaAtual, codigo});
        if (!item.isValid() || item.isNull()) return TFrmRemoveProduto::TRemocao::NaoEncontrado;
        int supervisor = 0;
        if (!autorizarGuardado(supervisor, false)) return TFrmRemoveProduto::TRemocao::Recusado;
        const std::optional<QString> motivo = PerguntarMotivo(QStringLiteral("Exclusao de Item"),
                                                              QStringLiteral("Informe o motivo da exclusao deste item:"), this);
        if (!motivo) return TFrmRemoveProduto::TRemocao::Recusado;
        excluirItemAuditado(item.toInt(), *motivo, supervisor);
        CarregarItens();
        return TFrmRemoveProduto::TRemocao::Removido;
    };
    exibir(dlg);
    CarregarItens();
    FocarEntrada();
}

void TFrmTarnelo::btnTransferirMesaClick()
{
    if (Aba() != TAbaVenda::Mesas || !Mostrado(btnTransferirMesa) || !FVenda) return;
    TTransfereMesa transfere(FDados);
    const int mesaAntes = FVenda->mesaAtual;
    const int vendaAntes = FVenda->vendaAtual;
    // The destination's new sale is started inside the transfer's unit of work.
    transfere.NovaVendaDestino = [this, mesaAntes](int destino) {
        FVenda->mesaAtual = destino;
        const int codigo = FVenda->inserevenda();
        FVenda->mesaAtual = mesaAntes;
        return codigo;
    };
    TfrmTransfComanda dlg(transfere, this);
    bool moveu = false;
    dlg.Transferido = [&](int destino, int venda) {
        moveu = true;
        FVenda->mesaAtual = destino;
        FItens->mesaAtual = destino;
        FVenda->AbrirVenda(venda);
    };
    exibir(dlg);
    if (!moveu && FVenda->vendaAtual != vendaAntes) FVenda->AbrirVenda(vendaAntes);
    CarregarItens();
    FocarEntrada();
}

void TFrmTarnelo::MostrarFundo()
{
    QString arquivo;
    try {
        arquivo = FDados.Valor(QStringLiteral("SELECT FIRST 1 TELA_FUNDO FROM CONFIG")).toString().trimmed();
    } catch (...) {
    }
    QPixmap p;
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo) && p.load(arquivo)) {
        Image2->setPixmap(p.scaled(200, 200, Qt::KeepAspectRatio));
        Image2->show();
    } else {
        Image2->clear();
        Image2->hide();
    }
}

void TFrmTarnelo::Image2DblClick()
{
    const QString arquivo =
        ServicoJanelas::Atual().EscolherArquivo(this, {}, QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
    if (arquivo.trimmed().isEmpty()) return;
    // The background is shop-wide: a supervisor approves unless one is signed in. Only the
    // dialog's own answer counts, never a flag left from an earlier approval.
    FDados.vAutorizar = false;
    if (!FDados.eSupervisor && !autorizarSupervisor(FDados, this)) return;
    try {
        TransacaoDados t(FDados.Conexao());
        FDados.Executa(QStringLiteral("UPDATE CONFIG SET TELA_FUNDO = ?"), {arquivo});
        t.Confirma();
    } catch (const std::exception& e) {
        erro(QString::fromUtf8(e.what()));
        return;
    }
    MostrarFundo();
}

void TFrmTarnelo::btnDescontoClick()
{
    if (!Mostrado(btnDesconto) || !FVenda) return;
    const int item = ItemAtual();
    if (item < 1) return;
    TAutorizacao a{true, FDados.eSupervisor ? FDados.idUsuario : 0};
    if (!FDados.eSupervisor) {
        FDados.vAutorizar = false;
        if (!autorizarSupervisor(FDados, this)) return;
        a.supervisor = FDados.idSupervisorAutorizou;
    }
    const TLinhaVenda linha = FItens->Linha(item);
    Tfrmdesconhecido dlg(this);
    dlg.lblProduto->setText(GradeItens()->item(GradeItens()->currentRow(), 2)->text());
    dlg.preco_atual = linha.PRECO;
    exibir(dlg);
    const Currency d = dlg.Desconto();
    if (d <= Currency{}) {
        FocarEntrada();
        return;
    }
    QString msg;
    FItens->DescontoItem(item, d, [a] { return a; }, msg);
    if (!msg.isEmpty()) mensagem(msg);
    CarregarItens();
    FocarEntrada();
}

void TFrmTarnelo::AlterarPrecoItem()
{
    if (!FVenda) return;
    const int item = ItemAtual();
    if (item < 1) return;
    QString msg;
    FItens->AlterarPrecoItem(
        item,
        [this] {
            FDados.vAutorizar = false;
            if (!autorizarSupervisor(FDados, this)) return TAutorizacao{};
            return TAutorizacao{true, FDados.idSupervisorAutorizou};
        },
        [this](Currency referencia) {
            TfrmAlteraPrecoItem dlg(this);
            const int r = GradeItens()->currentRow();
            if (r >= 0 && GradeItens()->item(r, 2)) dlg.lblProduto->setText(GradeItens()->item(r, 2)->text());
            dlg.preco_padrao = referencia;
            dlg.Preparar();
            exibir(dlg);
            return dlg.novo_preco;
        },
        msg);
    if (!msg.isEmpty()) mensagem(msg);
    CarregarItens();
    FocarEntrada();
}

// ================================================================================================
// Clock, idle time, messages

void TFrmTarnelo::Timer1Timer()
{
    const QDateTime t = TDados::Agora ? TDados::Agora() : QDateTime::currentDateTime();
    StatusBar1[3]->setText(QStringLiteral("Data/Hora :") + t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    lb_dth->setText(QStringLiteral("Data/Hora: ") + t.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
}

void TFrmTarnelo::TimerOciosoTimer()
{
    const int segundos = FOciosidade.Segundos();
    lblTempoOcioso->setText(QStringLiteral("Tempo inativo :  %1 segundos").arg(segundos));
    const int limite = FDados.Empresa(QStringLiteral("MINUTOS_INATIVIDADE_TARNELO")).toInt() * 60;
    if (segundos >= limite && sim(FDados.Empresa(QStringLiteral("BLOQUEIO_INATIVIDADE")))) {
        TimerOcioso->stop();
        BloquearPorInatividade();
        TimerOcioso->start();
    }
}

void TFrmTarnelo::BloquearPorInatividade()
{
    mensagem(QStringLiteral("Tarnelo bloqueado por inatividade. Informe login e senha do operador para liberar"));
    FDados.vAutorizar = false;
    TfrmLoginOperador dlg(FDados, FDados.idCaixa, this);
    exibir(dlg);
    FOciosidade.Entrada();
    if (dlg.EncerrarPrograma) {
        FFechando = true;
        close();
        QCoreApplication::exit(0);
    }
}

void TFrmTarnelo::btnVendedorClick()
{
    if (!Mostrado(btnVendedor)) return;
    const int venda = FVenda ? FVenda->vendaAtual : 0;
    TFrmConsVendedor dlg(FDados, this);
    if (venda > 0) {
        QSqlQuery q = FDados.Executa(QStringLiteral("SELECT V.FK_VENDEDOR, D.NOME FROM VENDAS_MASTER V LEFT JOIN VENDEDORES D "
                                                    "ON D.CODIGO = V.FK_VENDEDOR WHERE V.CODIGO = ?"),
                                     {venda});
        if (q.next()) {
            dlg.idVendedor = q.value(0).toInt();
            dlg.vNome = q.value(1).toString().trimmed();
        }
    }
    dlg.Consultar();
    exibir(dlg);
    if (venda > 0 && CaixaAberto) {
        try {
            TransacaoDados t(FDados.Conexao());
            FDados.Executa(QStringLiteral("UPDATE VENDAS_MASTER SET FK_VENDEDOR = ? WHERE CODIGO = ?"), {dlg.idVendedor, venda});
            t.Confirma();
        } catch (const std::exception& e) {
            erro(QString::fromUtf8(e.what()));
        }
    }
    StatusBar1[2]->setText(QStringLiteral("Vendedor:") + dlg.vNome);
    FocarEntrada();
}

void TFrmTarnelo::btnBuscaPrecoClick()
{
    if (!Mostrado(btnBuscaPreco)) return;
    TFrmBuscaPreco dlg(FDados, FPar.Empresa, FPar.PREFIXO_BALANCA, this);
    exibir(dlg);
    FocarEntrada();
}

void TFrmTarnelo::Indisponivel(const QString& funcao)
{
    mensagem(funcao + QStringLiteral(": função não disponível nesta versão."));
}

void TFrmTarnelo::mensagem(const QString& texto)
{
    TDialogo::Mensagem(texto);
}

void TFrmTarnelo::erro(const QString& texto)
{
    TDialogo::Erro(TDialogo::TituloAplicacao(), texto);
}

bool TFrmTarnelo::confirmar(const QString& texto)
{
    return TDialogo::Confirmar(kConfirmacao, texto);
}
