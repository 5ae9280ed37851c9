/*
 * Drives the NF-e list: the filter controls, the grid of notes with the items of the current one
 * below it, and the buttons and keys that act on that row. localiza copies the controls into
 * FConsulta->Filtro and starts the search; the rows come back through the ListaPronta signal, on
 * which preencher rebuilds the grid and preencherItens loads the items. Fiscal events go to
 * FEventos, which is given the user's rights before each call. rodar wraps commands, holding their
 * button disabled and turning exceptions into a message.
 */
#include "backoffice/nfe/telas/FrmConsNFe.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/GroupPeriodo.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/nfe/telas/FrmCadNFe.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString textoData(const QDate& d)
{
    // An invalid date becomes an empty cell.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString valor(const Currency& c)
{
    // Turns the decimal point into a comma, so "1234.50" becomes "1234,50". Item quantities also
    // pass through here and therefore show two decimals.
    return c.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

void TfrmConsNFe::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsNFe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // One list per run, kept while its tab lives.
        static QPointer<TfrmConsNFe> unica;
        // The QPointer goes null by itself when the widget is destroyed, and the next opening then
        // builds a new list. While one is alive it is returned as it is and the parent argument is
        // ignored.
        if (unica) return unica.data();
        // Both objects are kept as references by the screen, so it can't be built without them.
        if (!Dados || !DMEstoque) return nullptr;
        unica = new TfrmConsNFe(*Dados, *DMEstoque, parent);
        return unica.data();
    });
}

TfrmConsNFe::TfrmConsNFe(TDados& dados, TDMEstoque& estoque, QWidget* parent)
    : QWidget(parent), FDados(dados), FEstoque(estoque), FConsulta(std::make_unique<TConsultaNFe>(dados, estoque)),
      FEventos(std::make_unique<TEventosNFe>(dados, estoque))
{
    setObjectName(QStringLiteral("frmConsNFe"));
    setWindowTitle(u("Nota Fiscal Eletrônica"));
    // Closing destroys the widget, which in turn clears the pointer held in Registrar.
    setAttribute(Qt::WA_DeleteOnClose);
    // Has to run before montar, which reads Direitos() to decide which buttons are visible.
    FConsulta->AplicarPermissoes();
    montar();
    // The sole route by which rows reach the grid. The constructor starts no search; the first
    // showEvent does.
    connect(FConsulta.get(), &TConsultaNFe::ListaPronta, this, [this] { preencher(); });
}

TfrmConsNFe::~TfrmConsNFe()
{
    // The children go after the members: a focus change while they go (the period picker left)
    // must not reach the list any more.
    if (GrpPeriodo) GrpPeriodo->disconnect(this);
    if (edtLoc) edtLoc->disconnect(this);
}

void TfrmConsNFe::montar()
{
    resize(1100, 680);
    auto* raiz = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    GrpPeriodo = new TGroupPeriodo(this);
    GrpPeriodo->setObjectName(QStringLiteral("GrpPeriodo"));
    topo->addWidget(GrpPeriodo);
    btnFiltrar = BotaoTela("btnFiltrar", QStringLiteral("Filtrar"), this);
    topo->addWidget(btnFiltrar);
    auto* busca = new QVBoxLayout;
    lblordenar = new QLabel(u("F5 | Localizar <<Número>>"), this);
    lblordenar->setObjectName(QStringLiteral("lblordenar"));
    edtLoc = CampoTela("edtLoc", this, 35);
    Maiusculas(edtLoc);
    busca->addWidget(lblordenar);
    busca->addWidget(edtLoc);
    topo->addLayout(busca, 1);
    auto* cli = new QVBoxLayout;
    cli->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    cbCliente = new QComboBox(this);
    cbCliente->setObjectName(QStringLiteral("cbCliente"));
    cbCliente->setMinimumWidth(260);
    cli->addWidget(cbCliente);
    topo->addLayout(cli);
    raiz->addLayout(topo);

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // The tab position is the filter value: localiza stores it in f.aba and HabilitarPorAba tests
    // it by number, so reordering Abas() changes both. The tabs are added before currentChanged is
    // connected, because adding the first one already emits that signal.
    for (const QString& t : uFiltroNFe::Abas()) TabSet1->addTab(t);
    raiz->addWidget(TabSet1);

    DBGrid1 = GradeLista("DBGrid1", uFiltroNFe::kColunas, this);
    raiz->addWidget(DBGrid1, 3);
    auto* totais = new QHBoxLayout;
    totais->addWidget(new QLabel(u("CHAVE NF-e:"), this));
    edtChave = CampoTela("edtChave", this);
    edtChave->setReadOnly(true);
    totais->addWidget(edtChave, 1);
    totais->addWidget(new QLabel(u("TOTAL DE NF-E  |"), this));
    lblTotal = new QLabel(QStringLiteral("0,00"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    totais->addWidget(lblTotal);
    raiz->addLayout(totais);
    DBGrid2 = GradeLista("DBGrid2", 8, this);
    TitulosGrade(DBGrid2,
                 {QStringLiteral("Item"), u("Cód.Barra"), u("Descrição"), QStringLiteral("Quantidade"),
                  QStringLiteral("Und."), u("Preço"), QStringLiteral("Total"), QStringLiteral("Pedido")},
                 -1);
    raiz->addWidget(DBGrid2, 2);

    pnlImpressao = new QFrame(this);
    pnlImpressao->setObjectName(QStringLiteral("pnlImpressao"));
    pnlImpressao->setFrameShape(QFrame::StyledPanel);
    auto* imp = new QHBoxLayout(pnlImpressao);
    imp->addWidget(new QLabel(u("Impressão | NF-e"), pnlImpressao));
    btnimpnormal = BotaoTela("btnimpnormal", QStringLiteral("Normal"), pnlImpressao);
    btnimpsimpl = BotaoTela("btnimpsimpl", QStringLiteral("Resumido (Bobina)"), pnlImpressao);
    auto* fecharImp = BotaoTela("btnFecharImpressao", QStringLiteral("Fechar"), pnlImpressao);
    imp->addWidget(btnimpnormal);
    imp->addWidget(btnimpsimpl);
    imp->addWidget(fecharImp);
    pnlImpressao->hide();
    raiz->addWidget(pnlImpressao);

    auto* barra = new QHBoxLayout;
    // Stores the new button in the member passed by reference and appends it to the bar, so the
    // order of the calls below is the order on screen.
    const auto botao = [&](QPushButton*& b, const char* nome, const QString& texto) {
        b = BotaoTela(nome, texto, this);
        barra->addWidget(b);
    };
    botao(cxNovo, "cxNovo", QStringLiteral("F2 | Novo"));
    botao(cxAlterar, "cxAlterar", QStringLiteral("F3 | Alterar"));
    botao(cxCancelar, "cxCancelar", QStringLiteral("F4 | Cancelar"));
    botao(cxInutiliza, "cxInutiliza", QStringLiteral("F5 | Inutilizar"));
    botao(cxRecuperar, "cxRecuperar", QStringLiteral("F6 | Recuperar"));
    botao(cxImprimir, "cxImprimir", QStringLiteral("F7 | Imprimir"));
    botao(cxDuplicar, "cxDuplicar", QStringLiteral("Duplicar"));
    botao(cxCCe, "cxCCe", QStringLiteral("F8 | CCe"));
    botao(cxEmail, "cxEmail", QStringLiteral("F9 | Email"));
    botao(cxRelatorio, "cxRelatorio", u("F10 | Relatório"));
    botao(cxWhatsApp, "cxWhatsApp", QStringLiteral("F11 | Whats"));
    botao(cxGerar, "cxGerar", u("F12 | Fechar Mês"));
    botao(cxSair, "cxSair", QStringLiteral("Fechar"));
    raiz->addLayout(barra);
    montarUtilidade(raiz);
    cxNovo->setVisible(FConsulta->Direitos().incluir);
    cxDuplicar->setVisible(FConsulta->Direitos().incluir);
    cxAlterar->setVisible(FConsulta->Direitos().alterar);

    PopupMenu1 = new QMenu(this);
    miSalvarXML = PopupMenu1->addAction(QStringLiteral("Salvar XML..."));
    miSalvarXML->setObjectName(QStringLiteral("miSalvarXML"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The row under the mouse is made current first, because saving the XML works on the
        // current row. Below the last row rowAt gives -1, and the menu then applies to the row
        // that was already current.
        const int linha = DBGrid1->rowAt(p.y());
        if (linha >= 0) DBGrid1->selectRow(linha);
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(miSalvarXML, &QAction::triggered, this, &TfrmConsNFe::miSalvarXMLClick);

    connect(cxNovo, &QPushButton::clicked, this, &TfrmConsNFe::cxNovoClick);
    connect(cxAlterar, &QPushButton::clicked, this, &TfrmConsNFe::cxAlterarClick);
    connect(cxDuplicar, &QPushButton::clicked, this, &TfrmConsNFe::cxDuplicarClick);
    connect(cxImprimir, &QPushButton::clicked, this, &TfrmConsNFe::cxImprimirClick);
    connect(btnimpnormal, &QPushButton::clicked, this, &TfrmConsNFe::btnimpnormalClick);
    connect(btnimpsimpl, &QPushButton::clicked, this, &TfrmConsNFe::btnimpsimplClick);
    connect(fecharImp, &QPushButton::clicked, pnlImpressao, &QWidget::hide);
    connect(cxEmail, &QPushButton::clicked, this, &TfrmConsNFe::cxEmailClick);
    connect(cxWhatsApp, &QPushButton::clicked, this, &TfrmConsNFe::cxWhatsAppClick);
    connect(cxRelatorio, &QPushButton::clicked, this, &TfrmConsNFe::cxRelatorioClick);
    connect(cxSair, &QPushButton::clicked, this, &TfrmConsNFe::cxSairClick);
    connect(cxCancelar, &QPushButton::clicked, this, &TfrmConsNFe::cxCancelarClick);
    connect(cxInutiliza, &QPushButton::clicked, this, &TfrmConsNFe::cxInutilizaClick);
    connect(cxRecuperar, &QPushButton::clicked, this, &TfrmConsNFe::cxRecuperarClick);
    connect(cxCCe, &QPushButton::clicked, this, &TfrmConsNFe::cxCCeClick);
    connect(cxGerar, &QPushButton::clicked, this, &TfrmConsNFe::cxGerarClick);
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmConsNFe::localiza);
    connect(GrpPeriodo, &TGroupPeriodo::OnChange, this, &TfrmConsNFe::localiza);
    connect(edtLoc, &QLineEdit::textChanged, this, &TfrmConsNFe::localiza);
    connect(TabSet1, &QTabBar::currentChanged, this, &TfrmConsNFe::TabSet1Change);
    // activated fires on a choice by the user and not on changes made in code, so filling the
    // combo or resetting it in showEvent starts no search.
    connect(cbCliente, &QComboBox::activated, this, &TfrmConsNFe::localiza);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmConsNFe::DBGrid1TitleClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { cxAlterarClick(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        // Row changes caused by preencher are ignored, since it loads the items itself once the
        // grid is complete. A move to another column of the same row needs no reload either.
        if (m_preenchendo || linha == anterior) return;
        // preencherItens reads LinhaAtual(), so the position must be set before it is called.
        FConsulta->Posicionar(linha);
        preencherItens();
    });

    // The keys press their command whatever the button shows; the controller decides.
    FTeclas = new TTeclasTela(this);
    FTeclas->enterAvanca = false;
    FTeclas->Ao(Qt::Key_F2, [this] { cxNovoClick(); });
    FTeclas->Ao(Qt::Key_F3, [this] { cxAlterarClick(); });
    FTeclas->Ao(Qt::Key_F7, [this] { cxImprimirClick(); });
    FTeclas->Ao(Qt::Key_F9, [this] { cxEmailClick(); });
    FTeclas->Ao(Qt::Key_F10, [this] { cxRelatorioClick(); });
    FTeclas->Ao(Qt::Key_F11, [this] { cxWhatsAppClick(); });
    FTeclas->Ao(Qt::Key_F4, [this] { cxCancelarClick(); });
    FTeclas->Ao(Qt::Key_F5, [this] { cxInutilizaClick(); });
    FTeclas->Ao(Qt::Key_F6, [this] { cxRecuperarClick(); });
    FTeclas->Ao(Qt::Key_F8, [this] { cxCCeClick(); });
    FTeclas->Ao(Qt::Key_F12, [this] { cxGerarClick(); });
    // With no current row currentRow() is -1, so Down selects row 0. On the last of 5 rows, 4 + 1
    // is not below 5 and nothing moves.
    FTeclas->Ao(Qt::Key_Down, [this] {
        const int l = DBGrid1->currentRow();
        if (l + 1 < DBGrid1->rowCount()) DBGrid1->selectRow(l + 1);
    });
    FTeclas->Ao(Qt::Key_Up, [this] {
        const int l = DBGrid1->currentRow();
        if (l > 0) DBGrid1->selectRow(l - 1);
    });

    cbCliente->clear();
    // A failure to read the clients is logged and the screen still opens, with the combo holding
    // whatever was added by then.
    try {
        // The code travels as item data, which localiza reads back as the client filter.
        for (const auto& [codigo, texto] : FConsulta->Clientes()) cbCliente->addItem(texto, codigo);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("NFe"), QStringLiteral("clientes da lista"), QString::fromUtf8(e.what()));
    }
    // These nine titles are repeated in DBGrid1TitleClick and must keep the cell order used in
    // preencher. The >> mark and the index 0 present Número as the sort column until a header is
    // clicked.
    TitulosGrade(DBGrid1,
                 {u(">>Número"), QStringLiteral("Serie"), u("Dt.Emissão"), u("Dt.Saída"), QStringLiteral("Cliente"),
                  QStringLiteral("Chave"), QStringLiteral("Protocolo"), QStringLiteral("Total"),
                  QStringLiteral("Pedido")},
                 0);
    HabilitarPorAba();
}

void TfrmConsNFe::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the screen reappears, for example after a switch of tabs.
    // Running the setup once keeps the period and client the user has chosen since.
    if (m_mostrado) return;
    m_mostrado = true;
    GrpPeriodo->SetIntervalo(TIntervalo::tpInicioMes);
    cbCliente->setCurrentIndex(0);
    HabilitarPorAba();
    // Comes after the period and client have their starting values, since localiza reads them from
    // the controls.
    localiza();
    edtLoc->setFocus();
}

void TfrmConsNFe::localiza()
{
    uFiltroNFe::TFiltroNFe& f = FConsulta->Filtro;
    try {
        f.inicio = GrpPeriodo->DataInicial().date();
        f.fim = GrpPeriodo->DataFinal().date();
    } catch (const std::exception&) {
        return; // a date field without a date: the list stays
    }
    f.texto = edtLoc->text();
    f.aba = TabSet1->currentIndex();
    // A combo without a current entry gives an invalid QVariant, which converts to 0.
    f.cliente = cbCliente->currentData().toInt();
    // The grid is not touched here. Callers shouldn't count on new rows before ListaPronta has
    // been handled.
    FConsulta->localiza();
}

void TfrmConsNFe::preencher()
{
    // Rebuilding the grid moves its current row. Without this flag the currentCellChanged handler
    // would reposition FConsulta and load items for rows that are only passing through.
    m_preenchendo = true;
    QVector<QStringList> linhas;
    // The cells follow the column titles one by one. An order number of 0 is left blank instead of
    // being shown as "0".
    for (const TLinhaNFe& l : FConsulta->Linhas())
        linhas << QStringList{QString::number(l.Numero), l.Serie, textoData(l.DataEmissao), textoData(l.DataSaida), l.Razao,
                              l.Chave, l.Protocolo, valor(l.Total), l.NPedido ? QString::number(l.NPedido) : QString()};
    // Columns 0, 7 and 8 are Número, Total and Pedido, the numeric ones. Atual() carries the
    // list's own position over to the grid.
    PreencherGrade(DBGrid1, linhas, {0, 7, 8}, FConsulta->Atual());
    lblTotal->setText(valor(FConsulta->TotalLista()));
    m_preenchendo = false;
    // Called by hand because the row signal was suppressed during the fill.
    preencherItens();
}

void TfrmConsNFe::preencherItens()
{
    // Null when there is no current row; the key field and the item grid are then emptied, so
    // nothing of the previous note remains.
    const TLinhaNFe* l = FConsulta->LinhaAtual();
    edtChave->setText(l ? l->Chave : QString());
    QVector<QStringList> linhas;
    if (l) {
        // Runs on each row move, so a read failure goes to the log instead of opening a dialog,
        // and the grid shows the items gathered until then.
        try {
            for (const TItemListaNFe& i : FConsulta->Itens(l->Codigo))
                linhas << QStringList{QString::number(i.Item), i.CodBarra, i.Descricao, valor(i.Qtd), i.Unidade,
                                      valor(i.Preco), valor(i.Total),
                                      i.NPedido ? QString::number(i.NPedido) : QString()};
        } catch (const std::exception& e) {
            TLog::Erro(QStringLiteral("NFe"), QStringLiteral("itens da lista"), QString::fromUtf8(e.what()));
        }
    }
    // With no items there is no row to make current, hence -1; otherwise the first one is used.
    PreencherGrade(DBGrid2, linhas, {0, 3, 5, 6, 7}, linhas.isEmpty() ? -1 : 0);
}

void TfrmConsNFe::HabilitarPorAba()
{
    // The numbers below are positions in uFiltroNFe::Abas(). With no current tab the index is -1,
    // and every button tied to a tab is disabled.
    const int aba = TabSet1->currentIndex();
    cxEmail->setEnabled(aba == 1);
    cxImprimir->setEnabled(aba == 1 || aba == 2 || aba == 6);
    cxWhatsApp->setEnabled(aba == 1 || aba == 2);
    cxRelatorio->setEnabled(true);
    // F4 also deletes an open NF-e through its key.
    cxCancelar->setEnabled(aba == 1);
    cxCCe->setEnabled(aba == 1);
    cxRecuperar->setEnabled(aba == 3);
    cxInutiliza->setEnabled(true);
}

void TfrmConsNFe::TabSet1Change(int)
{
    HabilitarPorAba();
    // The print panel was opened for a note of the previous tab, which need not be in the new
    // list.
    pnlImpressao->hide();
    localiza();
}

void TfrmConsNFe::DBGrid1TitleClick(int coluna)
{
    // Must come before Filtro.idx is read. The titles follow the index the filter holds afterwards
    // and not the clicked column directly.
    FConsulta->Ordenar(coluna);
    QStringList titulos{u("Número"), QStringLiteral("Serie"), u("Dt.Emissão"), u("Dt.Saída"), QStringLiteral("Cliente"),
                        QStringLiteral("Chave"), QStringLiteral("Protocolo"), QStringLiteral("Total"),
                        QStringLiteral("Pedido")};
    const int idx = FConsulta->Filtro.idx;
    // Built before the mark is added, so the label gets the plain title. With idx 4 it reads "F5 |
    // Localizar <<Cliente>>" and the header then becomes ">>Cliente".
    lblordenar->setText(u("F5 | Localizar <<") + titulos[idx] + QStringLiteral(">>"));
    titulos[idx] = QStringLiteral(">>") + titulos[idx];
    TitulosGrade(DBGrid1, titulos, idx);
    localiza();
    // When a date column is the sort key, the period is the field to type in, so focus goes there
    // and not to the search text.
    if (idx == uFiltroNFe::kColunaDataEmissao || idx == uFiltroNFe::kColunaDataSaida)
        GrpPeriodo->setFocus();
    else
        edtLoc->setFocus();
}

void TfrmConsNFe::rodar(QPushButton* botao, const std::function<void()>& acao)
{
    // The earlier state is restored instead of simply enabling the button, because function keys
    // also run commands whose button is disabled. F4 on a tab without cancelling finds false here
    // and leaves cxCancelar disabled.
    const bool ligado = botao->isEnabled();
    // Stops a second click while acao is still busy, for instance inside a window it has opened.
    botao->setEnabled(false);
    try {
        acao();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("NFe"), QString::fromUtf8(e.what()));
    }
    botao->setEnabled(ligado);
}

void TfrmConsNFe::abrirCadastro(const TAberturaNFe& a)
{
    // The window lives on the stack, so Exibir must not return before it is closed. When Abrir
    // gives false nothing is shown.
    TfrmCadNFe frm(FDados, FEstoque, TProgramaNFe::Retaguarda, this);
    if (frm.Abrir(a)) ServicoJanelas::Atual().Exibir(frm);
}

void TfrmConsNFe::cxNovoClick()
{
    rodar(cxNovo, [this] {
        const int codigo = FConsulta->Novo();
        // Zero or less means there is no new note to open.
        if (codigo <= 0) return;
        TAberturaNFe a;
        a.codigo = codigo;
        a.editar = true;
        abrirCadastro(a);
    });
    // Stands outside rodar, so the list is refreshed even if the creation was given up or the
    // editor threw.
    localiza();
}

void TfrmConsNFe::cxAlterarClick()
{
    bool aberto = false;
    rodar(cxAlterar, [&] {
        if (const std::optional<TAberturaNFe> a = FConsulta->Alterar()) {
            abrirCadastro(*a);
            // Set once the editor has closed. If Alterar gives nothing, or an exception occurs, it
            // stays false and the list is not searched again.
            aberto = true;
        }
    });
    if (aberto) localiza();
}

void TfrmConsNFe::cxDuplicarClick()
{
    rodar(cxDuplicar, [this] {
        // Follows the path of cxNovoClick: the copy is opened for editing at once, and the list is
        // refreshed whatever the outcome.
        const int codigo = FConsulta->Duplicar();
        if (codigo <= 0) return;
        TAberturaNFe a;
        a.codigo = codigo;
        a.editar = true;
        abrirCadastro(a);
    });
    localiza();
}

void TfrmConsNFe::cxImprimirClick()
{
    // F7 gets here on tabs where the button is disabled too, so this check decides. The panel only
    // offers the two formats; its buttons do the printing.
    if (!FConsulta->PodeImprimir()) return;
    pnlImpressao->show();
    pnlImpressao->raise();
}

void TfrmConsNFe::btnimpnormalClick()
{
    // false asks for the normal print and true, in btnimpsimplClick, for the reduced one on a
    // paper roll. In both the panel closes even when printing failed.
    rodar(btnimpnormal, [this] { FConsulta->Imprimir(false); });
    pnlImpressao->hide();
}

void TfrmConsNFe::btnimpsimplClick()
{
    rodar(btnimpsimpl, [this] { FConsulta->Imprimir(true); });
    pnlImpressao->hide();
}

void TfrmConsNFe::miSalvarXMLClick()
{
    const std::optional<QString> xml = FConsulta->XmlParaSalvar();
    if (!xml) return;
    // Dereferenced without a test, so XmlParaSalvar may give a value only when there is a current
    // row. The line is copied because the file dialog below processes events, and a list reloaded
    // meanwhile could leave a pointer stale.
    const TLinhaNFe l = *FConsulta->LinhaAtual();
    const QString arquivo = ServicoJanelas::Atual().EscolherArquivoParaSalvar(
        this, u("Salvar XML da NFe número ") + QString::number(l.Numero),
        u("Arquivo XML da NFe (*.xml);;Todos os Arquivos (*.*)"), TConsultaNFe::NomeArquivoXml(l));
    // An empty name means the user cancelled the file dialog.
    if (arquivo.isEmpty()) return;
    // The message and the folder use the path returned here and not the one chosen. An empty
    // result ends the command without the success message.
    const QString salvo = FConsulta->SalvarXml(*xml, arquivo);
    if (salvo.isEmpty()) return;
    if (TDialogo::Confirmar(QStringLiteral("Salvar XML"),
                            u("XML salvo com sucesso em:\n") + QDir::toNativeSeparators(salvo) +
                                u("\n\nDeseja abrir a pasta onde foi salvo?")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(salvo).absolutePath()));
}

void TfrmConsNFe::cxEmailClick()
{
    rodar(cxEmail, [this] {
        const std::optional<TEdicaoNFe::TEmailNFe> e = FConsulta->Email();
        if (!e) return;
        // Called inside rodar, so an error while the e-mail window opens or works is reported like
        // one from Email().
        AbrirEmailNFe(*e, this);
    });
}

void TfrmConsNFe::cxWhatsAppClick()
{
    rodar(cxWhatsApp, [this] {
        // The list is searched again only when WhatsApp() returns true, while the focus goes back
        // to the search field in either case.
        if (FConsulta->WhatsApp()) localiza();
    });
    edtLoc->setFocus();
}

void TfrmConsNFe::cxRelatorioClick()
{
    // An empty list produces no report and no message.
    if (FConsulta->Linhas().isEmpty()) return;
    rodar(cxRelatorio, [this] {
        TRelatorioPintado r(FDados, QStringLiteral("ListadeNFe"));
        TConjuntoRelatorio lista;
        // Each row below must supply its values in exactly this order, since they are matched to
        // the field names by position.
        lista.campos = QStringList{QStringLiteral("NUMERO"),    QStringLiteral("SERIE"),     QStringLiteral("DATA_EMISSAO"),
                                   QStringLiteral("RAZAO"),     QStringLiteral("CHAVE"),     QStringLiteral("PROTOCOLO"),
                                   QStringLiteral("TOTAL"),     QStringLiteral("VIRTUAL_SITUACAO"),
                                   QStringLiteral("TTOTAL")};
        // The list total is the same text in every row, under TTOTAL, and is reused for the TOTAL
        // variable further down.
        const QString total = valor(FConsulta->TotalLista());
        for (const TLinhaNFe& l : FConsulta->Linhas())
            lista.linhas << QStringList{QString::number(l.Numero), l.Serie,      textoData(l.DataEmissao),
                                        l.Razao,                   l.Chave,      l.Protocolo,
                                        valor(l.Total),            l.TextoSituacao(), total};
        r.DefinirConjunto(QStringLiteral("frxDBDataset1"), lista);
        TConjuntoRelatorio empresa;
        empresa.campos = QStringList{QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"), QStringLiteral("CNPJ"),
                                     QStringLiteral("CIDADE"), QStringLiteral("UF")};
        QStringList e;
        // Walking campos to read the values keeps names and values in step, so a field added there
        // needs no second change.
        for (const QString& c : empresa.campos) e << FDados.Empresa(c).toString().trimmed();
        empresa.linhas << e;
        r.DefinirConjunto(QStringLiteral("frxDBEmpresa"), empresa);
        // Period and situation come from the filter and not from the controls, so the heading
        // describes the search behind the printed rows. value() gives an empty text for a tab
        // index out of range.
        const uFiltroNFe::TFiltroNFe& f = FConsulta->Filtro;
        r.DefinirVariavel(QStringLiteral("PERIODO"), u("Período: ") + textoData(f.inicio) + u(" a ") + textoData(f.fim) +
                                                         u("   Situação: ") + uFiltroNFe::Abas().value(f.aba));
        r.DefinirVariavel(QStringLiteral("TOTAL"), u("TOTAL DE NF-E  | ") + total);
        r.titulo = u("LISTA DE NF-E");
        r.conjuntoPrincipal = QStringLiteral("frxDBDataset1");
        r.colunas = {{QStringLiteral("NUMERO"), u("Número"), 20, true},
                     {QStringLiteral("SERIE"), QStringLiteral("Série"), 80},
                     {QStringLiteral("DATA_EMISSAO"), u("Emissão"), 120},
                     {QStringLiteral("RAZAO"), QStringLiteral("Cliente"), 205},
                     {QStringLiteral("CHAVE"), QStringLiteral("Chave"), 400},
                     {QStringLiteral("VIRTUAL_SITUACAO"), u("Situação"), 610},
                     {QStringLiteral("TOTAL"), QStringLiteral("Total"), 760, true}};
        r.variaveisNoCabecalho = {QStringLiteral("PERIODO"), QStringLiteral("TOTAL")};
        r.Visualizar(this);
    });
}

void TfrmConsNFe::cxGerarClick()
{
    // "Finalizar Mês Fiscal" for the list's period (the closing's own window).
    QDate inicio, fim;
    // Unlike localiza, a missing date doesn't stop the command. It is logged, and the closing
    // window opens with an invalid QDate for whatever could not be read.
    try {
        inicio = GrpPeriodo->DataInicial().date();
        fim = GrpPeriodo->DataFinal().date();
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("NFe"), QStringLiteral("fechamento: periodo"), QString::fromUtf8(e.what()));
    }
    cxGerar->setEnabled(false);
    AbrirTelaRegistrada(QStringLiteral("TfrmFechamentoNFe"), u("Finalizar Mês Fiscal"),
                        QVariantMap{{QStringLiteral("inicio"), inicio}, {QStringLiteral("fim"), fim}}, this);
    cxGerar->setEnabled(true);
}

void TfrmConsNFe::cxSairClick()
{
    close();
}

// --- NF-e events -----------------------------------------------------------------------------

void TfrmConsNFe::montarUtilidade(QVBoxLayout* raiz)
{
    // Both event forms share one hidden tab widget below the buttons; mostrarUtilidade brings up
    // one of them at a time.
    PagUtilidade = new QTabWidget(this);
    PagUtilidade->setObjectName(QStringLiteral("PagUtilidade"));

    tsInutilizar = new QWidget(PagUtilidade);
    tsInutilizar->setObjectName(QStringLiteral("tsInutilizar"));
    auto* gi = new QGridLayout(tsInutilizar);
    // Puts the label in row 0 and the field right below it in row 1 of the same column, and stores
    // the field in the member passed by reference.
    const auto campo = [&](QLineEdit*& e, const char* nome, const QString& rotulo, int coluna, int tamanho) {
        e = CampoTela(nome, tsInutilizar, tamanho);
        gi->addWidget(new QLabel(rotulo, tsInutilizar), 0, coluna);
        gi->addWidget(e, 1, coluna);
    };
    campo(edtAno, "edtAno", QStringLiteral("Ano:"), 0, 4);
    // The year is supplied by AbrirInutilizacao and read back from this field when the request is
    // sent, so it can be seen but not typed.
    edtAno->setReadOnly(true);
    campo(edtModelo, "edtModelo", QStringLiteral("Modelo:"), 1, 2);
    campo(edtSerie, "edtSerie", u("Série:"), 2, 3);
    campo(edtInicial, "edtInicial", u("Numeração Inicial:"), 3, 9);
    campo(edtFinal, "edtFinal", u("Numeração Final:"), 4, 9);
    edtJustificativa = CampoTela("edtJustificativa", tsInutilizar, 255);
    gi->addWidget(new QLabel(QStringLiteral("Justificativa:"), tsInutilizar), 2, 0);
    // Spans columns 0 to 4, below the five fields, and leaves column 5 to the buttons.
    gi->addWidget(edtJustificativa, 3, 0, 1, 5);
    btnInutilizar = BotaoTela("btnInutilizar", QStringLiteral("Enviar"), tsInutilizar);
    btnFechar = BotaoTela("btnFechar", QStringLiteral("Fechar"), tsInutilizar);
    gi->addWidget(btnInutilizar, 1, 5);
    gi->addWidget(btnFechar, 3, 5);
    PagUtilidade->addTab(tsInutilizar, QStringLiteral("Inutilizar NF-e"));

    tsCorrecao = new QWidget(PagUtilidade);
    tsCorrecao->setObjectName(QStringLiteral("tsCorrecao"));
    auto* gc = new QGridLayout(tsCorrecao);
    lblSequencia = new QLabel(tsCorrecao);
    lblSequencia->setObjectName(QStringLiteral("lblSequencia"));
    gc->addWidget(new QLabel(u("  Descrição da Correção"), tsCorrecao), 0, 0);
    gc->addWidget(lblSequencia, 0, 1);
    mmCorrecao = new QPlainTextEdit(tsCorrecao);
    mmCorrecao->setObjectName(QStringLiteral("mmCorrecao"));
    mmCorrecao->setMaximumHeight(90);
    gc->addWidget(mmCorrecao, 1, 0, 2, 2);
    btnCorrecao = BotaoTela("btnCorrecao", QStringLiteral("Enviar"), tsCorrecao);
    btnSairCorrecao = BotaoTela("btnSairCorrecao", QStringLiteral("Fechar"), tsCorrecao);
    gc->addWidget(btnCorrecao, 1, 2);
    gc->addWidget(btnSairCorrecao, 2, 2);
    PagUtilidade->addTab(tsCorrecao, u("Carta de Correção"));

    // Hidden explicitly, so showing the screen doesn't reveal it along with the other children.
    PagUtilidade->hide();
    raiz->addWidget(PagUtilidade);
    connect(btnInutilizar, &QPushButton::clicked, this, &TfrmConsNFe::btnInutilizarClick);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmConsNFe::btnFecharClick);
    connect(btnCorrecao, &QPushButton::clicked, this, &TfrmConsNFe::btnCorrecaoClick);
    connect(btnSairCorrecao, &QPushButton::clicked, this, &TfrmConsNFe::btnSairCorrecaoClick);
}

void TfrmConsNFe::mostrarUtilidade(QWidget* aba)
{
    // Visibility is settled first, because hiding the current tab makes Qt move to another one;
    // setCurrentWidget afterwards has the last word.
    for (int i = 0; i < PagUtilidade->count(); ++i) PagUtilidade->setTabVisible(i, PagUtilidade->widget(i) == aba);
    PagUtilidade->setCurrentWidget(aba);
    PagUtilidade->show();
}

void TfrmConsNFe::cxCancelarClick()
{
    const TLinhaNFe* l = FConsulta->LinhaAtual();
    if (!l) return;
    // Taken by value before the event runs, so the action doesn't depend on a pointer into a list
    // that may be reloaded.
    const int codigo = l->Codigo;
    // The rights are handed over again before each event, so FEventos judges by those the list
    // holds at that moment.
    FEventos->DefinirDireitos(FConsulta->Direitos());
    rodar(cxCancelar, [&] { FEventos->Cancelar(codigo); });
    localiza();
}

void TfrmConsNFe::cxInutilizaClick()
{
    FEventos->DefinirDireitos(FConsulta->Direitos());
    TInutilizacaoNFe atual;
    // Only the number range is sent in, and it isn't written back below. What the user typed there
    // survives reopening the form, while year, model, series and justification are replaced.
    atual.Inicial = edtInicial->text();
    atual.Final = edtFinal->text();
    const TInutilizacaoNFe p = FEventos->AbrirInutilizacao(atual);
    edtAno->setText(p.Ano);
    edtModelo->setText(p.Modelo);
    edtSerie->setText(p.Serie);
    edtJustificativa->setText(p.Justificativa);
    mostrarUtilidade(tsInutilizar);
    edtInicial->setFocus();
}

void TfrmConsNFe::btnInutilizarClick()
{
    FEventos->DefinirDireitos(FConsulta->Direitos());
    TInutilizacaoNFe p;
    // The fields are passed on as typed, with no check of range or length here; that is left to
    // Inutilizar.
    p.Ano = edtAno->text();
    p.Modelo = edtModelo->text();
    p.Serie = edtSerie->text();
    p.Inicial = edtInicial->text();
    p.Final = edtFinal->text();
    p.Justificativa = edtJustificativa->text();
    rodar(btnInutilizar, [&] { FEventos->Inutilizar(p); });
    // The form closes even after a failure, but its number range stays in the fields and is there
    // when cxInutilizaClick shows it again.
    PagUtilidade->hide();
    localiza();
}

void TfrmConsNFe::btnFecharClick()
{
    // Hides the form and keeps its texts, whereas btnSairCorrecaoClick discards the letter.
    PagUtilidade->hide();
}

void TfrmConsNFe::cxRecuperarClick()
{
    const TLinhaNFe* l = FConsulta->LinhaAtual();
    if (!l) return;
    // Same pattern as cancelling: the code is copied first, and the list is refreshed even if the
    // recovery failed.
    const int codigo = l->Codigo;
    FEventos->DefinirDireitos(FConsulta->Direitos());
    rodar(cxRecuperar, [&] { FEventos->Recuperar(codigo); });
    localiza();
}

void TfrmConsNFe::cxCCeClick()
{
    const TLinhaNFe* l = FConsulta->LinhaAtual();
    if (!l) return;
    FEventos->DefinirDireitos(FConsulta->Direitos());
    // Remains 0 if NovaCarta throws, so the one test below covers both a refusal and an error, and
    // the form stays closed.
    int sequencia = 0;
    rodar(cxCCe, [&] { sequencia = FEventos->NovaCarta(l->Codigo); });
    if (sequencia <= 0) return;
    // Ties the letter to this note. The user may move to another row while writing, and the text
    // must still go to the note it was opened for.
    m_notaCarta = l->Codigo;
    // Note 152 with sequence 2 reads "NF-e 152 - carta 2".
    lblSequencia->setText(QStringLiteral("NF-e %1 - carta %2").arg(l->Numero).arg(sequencia));
    mmCorrecao->clear();
    mostrarUtilidade(tsCorrecao);
    mmCorrecao->setFocus();
}

void TfrmConsNFe::btnCorrecaoClick()
{
    // Above zero only while a letter is open, so a click without one does nothing.
    if (m_notaCarta <= 0) return;
    FEventos->DefinirDireitos(FConsulta->Direitos());
    bool enviada = false;
    rodar(btnCorrecao, [&] { enviada = FEventos->EnviarCarta(m_notaCarta, mmCorrecao->toPlainText()); });
    // After a refusal or an error the form stays open with its text, and the user can correct it
    // and send again.
    if (!enviada) return;
    TDialogo::Informar(u("Carta de Correção"), u("Carta de Correção registrada na SEFAZ."));
    // Reused to forget the note, empty the text and hide the form after a successful sending.
    btnSairCorrecaoClick();
}

void TfrmConsNFe::btnSairCorrecaoClick()
{
    // Back to "no letter open", which makes btnCorrecaoClick return at once until cxCCeClick
    // starts another.
    m_notaCarta = 0;
    mmCorrecao->clear();
    PagUtilidade->hide();
}
