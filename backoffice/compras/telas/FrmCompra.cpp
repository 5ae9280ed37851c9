/*
 * Runs the purchase list and the actions on its current row. Period, search text, tab and clicked
 * column go into the filter of m_modelo, Filtrar reloads the model, and preencher copies its lines
 * to the grid while keeping the current purchase by id. Altering and cancelling check the user's
 * right and the purchase's state, leave the work to TCompraController or the installed editor, and
 * then reload. Supervisor approval travels through FDados.vAutorizar, which is shared and
 * therefore set again at each use. A floating panel over the list drives m_remessa with the same
 * period.
 */
#include "backoffice/compras/telas/FrmCompra.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/LarguraColunasGrid.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/compras/CompraController.h"
#include "backoffice/compras/ImportacaoXml.h"
#include "backoffice/compras/telas/FrmCadCompra.h"
#include "backoffice/compras/telas/FrmCancelaCompra.h"
#include "backoffice/compras/telas/CoresGrade.h"
#include "backoffice/compras/telas/FrmChaveAcesso.h"
#include "backoffice/compras/telas/FrmOrigemEntrada.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QListWidget>
#include <QProgressBar>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

using namespace uFiltroCompras;

namespace {

const QString kModulo = QStringLiteral("Compras");
// Object name of the menu action searched for in the main window. If the action is renamed there,
// AcaoSefaz finds nothing and AbrirNotasDaSefaz shows its error.
const QString kMenuSefaz = QStringLiteral("MnNotasFornecedorLerXML");

QString TextoErro(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// The received-NF-e entry of the main window that holds `w`, else of any main window.
QAction* AcaoSefaz(QWidget* w)
{
    // window() is the top-level ancestor, so this works while the list is embedded in the main
    // window. In a window of its own the cast fails and the loop below searches the other
    // top-level windows.
    if (w)
        if (auto* m = qobject_cast<QMainWindow*>(w->window()))
            if (auto* a = m->findChild<QAction*>(kMenuSefaz)) return a;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(t))
            if (auto* a = m->findChild<QAction*>(kMenuSefaz)) return a;
    return nullptr;
}

} // namespace

// One slot shared by every list, created on first use so that it can be filled at any moment of
// the start-up. While it is empty, AbrirEditor does nothing.
TfrmCompra::TEditor& TfrmCompra::Editor()
{
    static TEditor editor;
    return editor;
}

void TfrmCompra::Registrar()
{
    // Installs the editor only into an empty slot, so one set before this call is kept.
    if (!Editor()) TfrmCadCompra::Instalar();
    TRegistroTelas::Registrar(QStringLiteral("TfrmCompra"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // One list per run, kept while its tab lives.
        static QPointer<TfrmCompra> unica;
        // Opening the list again returns the live widget. Closing it deletes it
        // (WA_DeleteOnClose), which clears the QPointer, and the next opening builds a new one.
        if (unica) return unica.data();
        if (!Dados) return nullptr;
        unica = new TfrmCompra(*Dados, parent);
        return unica.data();
    });
}

// The order matters: the rights are read before montar, which hides buttons by them, and the dates
// are filled after it, because it creates the fields. Nothing is loaded here; the first load waits
// for showEvent.
TfrmCompra::TfrmCompra(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_modelo(dados), m_remessa(dados)
{
    setObjectName(QStringLiteral("frmCompra"));
    setWindowTitle(QStringLiteral("Compras"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_direitos = TDireitosTela::Ler(FDados, QStringLiteral("MnCompra"), QStringLiteral("TfrmCompra"));
    montar();
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // The default period runs from the first day of the current month to today: opened on the
    // 18th, it covers the 1st to the 18th.
    edtDataIni->setText(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
}

TfrmCompra::~TfrmCompra()
{
    // The child widgets are destroyed by the QWidget base, after this class's own members are
    // gone. Cutting the field's connections here keeps a late signal from calling Filtrar on a
    // half-destroyed list.
    if (edtLocalizar) edtLocalizar->disconnect(this);
}

void TfrmCompra::montar()
{
    resize(1000, 620);
    auto* raiz = new QVBoxLayout(this);

    lblPendencias = new QLabel(this);
    lblPendencias->setObjectName(QStringLiteral("lblPendencias"));
    lblPendencias->setStyleSheet(QStringLiteral("background: #FFF4CE; color: #5C3C00; padding: 6px; font-weight: bold;"));
    lblPendencias->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the click on the strip is taken in eventFilter.
    lblPendencias->installEventFilter(this);
    lblPendencias->hide();
    raiz->addWidget(lblPendencias);

    auto* topo = new QHBoxLayout;
    auto* periodo = new QVBoxLayout;
    lblPeriodo = new QLabel(QStringLiteral("Período (emissão)"), this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    periodo->addWidget(lblPeriodo);
    auto* datas = new QHBoxLayout;
    edtDataIni = CampoDataTela("edtDataIni", this);
    edtDataFim = CampoDataTela("edtDataFim", this);
    datas->addWidget(edtDataIni);
    datas->addWidget(new QLabel(QStringLiteral("até"), this));
    datas->addWidget(edtDataFim);
    periodo->addLayout(datas);
    topo->addLayout(periodo);
    btnFiltrar = BotaoTela("btnFiltrar", QStringLiteral("Filtrar Período"), this);
    topo->addWidget(btnFiltrar);
    auto* busca = new QVBoxLayout;
    lblLocalizar = new QLabel(m_modelo.TextoBusca(), this);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    edtLocalizar = CampoTela("edtLocalizar", this, 35);
    Maiusculas(edtLocalizar);
    // Lets Up and Down move the grid's current row while the focus stays in the search field.
    edtLocalizar->installEventFilter(this);
    busca->addWidget(lblLocalizar);
    busca->addWidget(edtLocalizar);
    topo->addLayout(busca, 1);
    raiz->addLayout(topo);

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // The first tab added becomes current and emits currentChanged. The signal is connected
    // further down, so filling the bar does not start a load.
    for (const QString& t : Abas()) TabSet1->addTab(t);
    raiz->addWidget(TabSet1);

    DBGrid1 = GradeLista("DBGrid1", kColunas, this);
    for (int i = 0; i < kColunas; ++i) {
        auto* h = new QTableWidgetItem(TituloInicial(i));
        // The field name, without its first two characters, is kept apart from the visible title.
        // preencher rewrites the title on each fill and leaves this value untouched.
        h->setData(Qt::UserRole, Campo(i).mid(2));
        DBGrid1->setHorizontalHeaderItem(i, h);
    }
    raiz->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    lblTotal = new QLabel(m_modelo.Rodape(), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold;"));
    rodape->addWidget(lblTotal);
    raiz->addLayout(rodape);

    auto* botoes = new QHBoxLayout;
    cxNovo = BotaoTela("cxNovo", QStringLiteral("F2 · Nova Entrada"), this);
    cxAlterar = BotaoTela("cxAlterar", QStringLiteral("F3 · Alterar"), this);
    cxCancelar = BotaoTela("cxCancelar", QStringLiteral("F4 · Cancelar"), this);
    cxAtualizar = BotaoTela("cxAtualizar", QStringLiteral("F5 · Atualizar"), this);
    cxVisualizar = BotaoTela("cxVisualizar", QStringLiteral("F7 · Visualizar"), this);
    cxFechar = BotaoTela("cxFechar", QStringLiteral("ESC · Fechar"), this);
    cxPDF = BotaoTela("cxPDF", QStringLiteral("Fechar Mês"), this);
    for (QPushButton* b : {cxNovo, cxAlterar, cxCancelar, cxAtualizar, cxVisualizar, cxPDF}) botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(cxFechar);
    raiz->addLayout(botoes);
    // New, alter and cancel follow the user's rights on this screen.
    cxNovo->setVisible(m_direitos.incluir);
    // Hiding a button does not switch off its function key, so cxNovoClick, cxAlterarClick and
    // cxCancelarClick test the same right again. A new way into these actions has to go through
    // those handlers.
    cxAlterar->setVisible(m_direitos.alterar);
    cxCancelar->setVisible(m_direitos.excluir);

    connect(cxNovo, &QPushButton::clicked, this, [this] { cxNovoClick(); });
    connect(cxAlterar, &QPushButton::clicked, this, [this] { cxAlterarClick(); });
    connect(cxCancelar, &QPushButton::clicked, this, [this] { cxCancelarClick(); });
    connect(cxAtualizar, &QPushButton::clicked, this, [this] { cxAtualizarClick(); });
    connect(cxVisualizar, &QPushButton::clicked, this, [this] { cxVisualizarClick(); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(cxFechar, &QPushButton::clicked, this, [this] { close(); });
    connect(cxPDF, &QPushButton::clicked, this, [this] { cxPDFClick(); });
    montarFecharMes();
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cxAlterarClick(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int, int antes, int) {
        // Moving between columns of one row changes no colour, and during a fill preencher paints
        // every row itself. Otherwise only the row left and the row entered are repainted.
        if (m_preenchendo || r == antes) return;
        RepintarLinhasGrade(DBGrid1, r, antes);
    });
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int a) { TabSet1Change(a); });
    connect(edtLocalizar, &QLineEdit::returnPressed, this, [this] { Filtrar(); });

    FTeclas = new TTeclasTela(this);
    FTeclas->Ao(Qt::Key_F2, [this] { cxNovoClick(); });
    FTeclas->Ao(Qt::Key_F3, [this] { cxAlterarClick(); });
    FTeclas->Ao(Qt::Key_F4, [this] { cxCancelarClick(); });
    FTeclas->Ao(Qt::Key_F5, [this] { cxAtualizarClick(); });
    FTeclas->Ao(Qt::Key_F7, [this] { cxVisualizarClick(); });
    FTeclas->Ao(Qt::Key_F8, [this] { btnFiltrarClick(); });
    FTeclas->Ao(Qt::Key_F9, [this] {
        if (m_modelo.Filtro().idx <= kEntrada && m_modelo.Clicado()) edtDataIni->setFocus();
        else edtLocalizar->setFocus();
    });
    FTeclas->Ao(Qt::Key_Escape, [this] { close(); });
}

// Id of the purchase on the current row, or 0 when there is none. It uses the grid row as the
// model's index, which holds because preencher writes the lines in the model's order.
int TfrmCompra::Atual() const
{
    const TLinhaListaCompra* l = m_modelo.Linha(DBGrid1->currentRow());
    return l ? l->Id : 0;
}

// Moves the two date fields into the filter. Both are checked before either is stored, so a bad
// date such as 31/02 shows a message and leaves the previous period in place. When both are bad,
// the message names the first.
bool TfrmCompra::LerPeriodo()
{
    const QDate ini = QDate::fromString(edtDataIni->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(edtDataFim->text(), QStringLiteral("dd/MM/yyyy"));
    if (!ini.isValid() || !fim.isValid()) {
        TDialogo::Mensagem(QStringLiteral("'%1' não é uma data válida").arg(!ini.isValid() ? edtDataIni->text() : edtDataFim->text()));
        return false;
    }
    m_modelo.Filtro().inicio = ini;
    m_modelo.Filtro().fim = fim;
    return true;
}

// The single way to load the list. The current id is taken before the model reloads, because
// afterwards the grid's row would index the new lines. If the load fails, the message is shown and
// the grid is not refilled.
void TfrmCompra::Filtrar()
{
    if (!LerPeriodo()) return;
    m_modelo.Filtro().texto = edtLocalizar->text();
    // A tab bar without a current tab reports -1, which is read as the first tab.
    m_modelo.Filtro().aba = TabSet1->currentIndex() < 0 ? 0 : TabSet1->currentIndex();
    const int atual = Atual();
    try {
        m_modelo.Filtrar();
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
        return;
    }
    preencher(atual);
}

void TfrmCompra::preencher(int atual)
{
    // While this is set, the currentCellChanged handler skips its repainting; PintarLinhasGrade
    // paints the whole grid at the end.
    m_preenchendo = true;
    const QStringList titulos = m_modelo.Titulos();
    for (int i = 0; i < kColunas; ++i) {
        QTableWidgetItem* h = DBGrid1->horizontalHeaderItem(i);
        h->setText(titulos[i]);
        QFont f = h->font();
        // Bold marks the column held in the filter's idx, and the others are set back to normal.
        f.setBold(i == m_modelo.Filtro().idx);
        h->setFont(f);
    }
    QVector<QStringList> linhas;
    for (int r = 0; r < m_modelo.Quantas(); ++r) {
        QStringList l;
        for (int c = 0; c < kColunas; ++c) l << m_modelo.Texto(r, c);
        linhas << l;
    }
    const int pos = m_modelo.Posicao(atual);
    // When the purchase is no longer listed, or no row was current (id 0), the first row becomes
    // current; -1 leaves an empty grid without one. With three lines and an id found at 2, row 2
    // is chosen.
    PreencherGrade(DBGrid1, linhas, {kNumero, kNota, kTotal}, pos >= 0 ? pos : (linhas.isEmpty() ? -1 : 0));
    PintarLinhasGrade(DBGrid1);
    lblTotal->setText(m_modelo.Rodape());
    m_preenchendo = false;
}

// Makes the given purchase current; an id that is not in the list leaves the present row as it is.
void TfrmCompra::Posicionar(int id)
{
    const int pos = m_modelo.Posicao(id);
    if (pos >= 0) DBGrid1->setCurrentCell(pos, 0);
}

void TfrmCompra::AjustaColunas()
{
    // The names are field names, not visible titles, because the titles change with the model's
    // state.
    AjustarLarguraColunasGrid(DBGrid1, QStringLiteral("RAZAO=3;CHAVE=2"));
}

void TfrmCompra::AtualizarPendencias()
{
    // Hidden first, so that neither an empty text nor a failed read leaves an outdated warning on
    // screen.
    lblPendencias->hide();
    try {
        QVariant empresa = FDados.Empresa(QStringLiteral("CODIGO"));
        // Falls back to the session's idEmpresa when the company record gives no code.
        const int e = empresa.isValid() && !empresa.isNull() ? empresa.toInt() : FDados.idEmpresa;
        const QString texto = TextoPendencias(LerPendenciasManifesto(FDados, e, TAmbiente::Atual().Agora().date()));
        if (texto.isEmpty()) return;
        lblPendencias->setText(texto);
        lblPendencias->show();
    } catch (const std::exception& e) {
        // Only logged: this runs at each activation of the window, and closing a message box would
        // activate the window again and repeat the read.
        TLog::Erro(kModulo, QStringLiteral("faixa de pendencias do manifesto"), TextoErro(e));
    }
}

// Opens the received notes by triggering the main window's own menu action, so the screen opens as
// it does from the menu. An empty key asks for the whole list; otherwise the key is passed on
// after the trigger.
void TfrmCompra::AbrirNotasDaSefaz(const QString& aChave)
{
    TLog::Passo(kModulo, QStringLiteral("abrindo as notas recebidas da SEFAZ"),
                aChave.isEmpty() ? QStringLiteral("lista completa") : QStringLiteral("chave ") + aChave);
    QAction* a = AcaoSefaz(this);
    if (!a) {
        TLog::Erro(kModulo, QStringLiteral("abrir notas da SEFAZ"), QStringLiteral("MnNotasFornecedorLerXML nao encontrado na tela principal"));
        TDialogo::Erro(QStringLiteral("Notas da SEFAZ"), QStringLiteral("Não foi possível abrir a tela de notas recebidas da SEFAZ."));
        return;
    }
    // The action's enabled state serves as the permission here. Triggering a disabled action does
    // nothing, so without this test the user would get no answer.
    if (!a->isEnabled()) {
        TDialogo::Informar(QStringLiteral("Notas da SEFAZ"),
                           QStringLiteral("Seu usuário não tem permissão para abrir as notas recebidas da SEFAZ."));
        return;
    }
    // Handlers connected directly run before trigger returns, so the search for the screen has to
    // come after it.
    a->trigger();
    // The received-NF-e screen takes the key through its own slot once it exists in this program.
    if (!aChave.isEmpty())
        for (QWidget* t : QApplication::allWidgets())
            if (t->objectName() == QLatin1String("FrmManifesto"))
                QMetaObject::invokeMethod(t, "LocalizarPorChave", Q_ARG(QString, aChave));
}

void TfrmCompra::LerXmlDeArquivo()
{
    TLog::Passo(kModulo, QStringLiteral("criando a tela de importacao"));
    // The import screen is offered only where it is installed (the origin dialog hides its card).
    if (!TRegistroTelas::Registrada(QStringLiteral("TFrmXml"))) return;
    // Declared outside the try so that the catch can delete it; if the factory itself throws, it
    // is still null and the delete does nothing.
    QWidget* tela = nullptr;
    try {
        // Built by hand because the screen is not opened from a menu entry here. Being static, it
        // outlives the screen that receives it by reference.
        static const TItemMenu item{u"MnCompra", u"Compras", nullptr, u"MnCompra", u"TFrmXml", TModoItem::Modal, nullptr};
        tela = TRegistroTelas::Fabrica(QStringLiteral("TFrmXml"))(this, item);
        TLog::Passo(kModulo, QStringLiteral("tela de importacao criada, abrindo"));
        // Only a QDialog is shown; another kind of widget is deleted without appearing.
        if (auto* d = qobject_cast<QDialog*>(tela)) ServicoJanelas::Atual().Exibir(*d);
        delete tela;
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("falha ao abrir a importacao do XML"), QStringLiteral("std::exception: ") + TextoErro(e));
        delete tela;
        Filtrar();
        throw;
    }
    // Reloaded before the staging is cleared, so purchases created by the import show up even if
    // the clearing fails.
    Filtrar();
    // The import's staging of this user on this terminal goes once its screen is closed.
    try {
        TImportacaoXml::ApagarStaging(FDados, FDados.idUsuario, TDados::Getcomputer());
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("limpar a area de importacao do XML"), TextoErro(e));
    }
}

// Common entry to the editor for the three modes; a new purchase goes in with id 0. Exceptions are
// not caught here: each caller shows them and decides what follows.
void TfrmCompra::AbrirEditor(int id, TModoEditorCompra modo)
{
    if (Editor()) Editor()(this, FDados, id, modo);
}

void TfrmCompra::NovaCompraManual()
{
    TLog::Passo(kModulo, QStringLiteral("abrindo compra nova para digitar a mao"));
    try {
        AbrirEditor(0, TModoEditorCompra::Nova);
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
    }
    // Runs after a failure too, so the list shows whatever the editor had stored by then.
    cxAtualizarClick();
    edtDataIni->setFocus();
}

void TfrmCompra::cxNovoClick()
{
    if (!m_direitos.incluir) return;
    // Typing by hand is always offered, while the other origins depend on their screen being
    // registered. The access key and the full list of notes end in the same screen, so they are
    // offered together.
    QSet<TOrigemEntrada> disponiveis{TOrigemEntrada::oeManual};
    if (TRegistroTelas::Registrada(QStringLiteral("TFrmXml"))) disponiveis.insert(TOrigemEntrada::oeArquivoXml);
    if (TRegistroTelas::Registrada(QStringLiteral("TFrmManifesto"))) {
        disponiveis.insert(TOrigemEntrada::oeChaveAcesso);
        disponiveis.insert(TOrigemEntrada::oeManifesto);
    }
    switch (TfrmOrigemEntrada::Escolher(disponiveis, this)) {
    case TOrigemEntrada::oeArquivoXml: LerXmlDeArquivo(); break;
    case TOrigemEntrada::oeChaveAcesso: {
        QString chave;
        if (TfrmChaveAcesso::Pedir(chave, this)) AbrirNotasDaSefaz(chave);
        break;
    }
    case TOrigemEntrada::oeManifesto: AbrirNotasDaSefaz(QString()); break;
    case TOrigemEntrada::oeManual: NovaCompraManual(); break;
    case TOrigemEntrada::oeCancelou: break;
    }
}

// Alters the current purchase in a fixed order: right, settled instalments, supervisor, change of
// state, editor, reload. The state is changed only after the checks have passed, so a refusal
// leaves the purchase as it was.
void TfrmCompra::cxAlterarClick()
{
    if (!m_direitos.alterar) return;
    // The flag lives in the shared TDados. Setting it here keeps a refusal from an earlier action
    // from blocking this one.
    FDados.vAutorizar = true;
    const TLinhaListaCompra* l = m_modelo.Linha(DBGrid1->currentRow());
    if (!l) return;
    // The id and status are copied because `l` points into the model's lines, which the next
    // reload replaces.
    const int id = l->Id;
    const QString status = l->Status;
    TCompraController controle(FDados);
    try {
        // Any settled instalment forbids the alteration, whatever the purchase's flags say.
        if (controle.TemParcelaBaixada(id)) {
            TDialogo::Mensagem(QStringLiteral("Compra não pode ser alterada!\r\nExistem parcelas baixadas no contas a pagar!"));
            return;
        }
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
        return;
    }
    if ((status == QLatin1String("F") || status == QLatin1String("C")) && !FDados.eSupervisor) {
        // Set to false before asking, so that an exception in the request cannot leave the
        // permission granted.
        FDados.vAutorizar = false;
        FDados.vAutorizar = ServicoAcesso::Atual().AutorizarSupervisor(FDados, this);
    }
    if (!FDados.vAutorizar) return;
    try {
        // A cancelled purchase ("C") is reopened by the controller and a finalized one ("F") is
        // marked as being altered. With any other status the editor opens with no change of state
        // first.
        if (status == QLatin1String("C")) {
            const TResultadoCompra r = controle.ReabrirCompra(id, FDados.idUsuario);
            if (r.Itens > 0) TDialogo::Mensagem(r.Resumo);
        } else if (status == QLatin1String("F")) {
            MarcarCompraEmAlteracao(FDados, id);
        }
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
        // The editor is not opened when the change of state fails; the reload shows the state
        // really stored.
        cxAtualizarClick();
        return;
    }
    try {
        AbrirEditor(id, TModoEditorCompra::Alterar);
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
    }
    cxAtualizarClick();
    edtDataFim->setFocus();
}

// Cancels the current purchase. The reason is asked first, the controller's refusal comes next and
// the confirmation last, so nobody is asked to confirm a cancellation that would be refused. Until
// CancelarCompra is called, leaving at any step changes nothing.
void TfrmCompra::cxCancelarClick()
{
    if (!m_direitos.excluir) return;
    const TLinhaListaCompra* l = m_modelo.Linha(DBGrid1->currentRow());
    if (!l) return;
    const int id = l->Id;
    const QString status = l->Status;
    if (status == QLatin1String("C")) {
        TDialogo::Mensagem(QStringLiteral("Compra já está Cancelada!"));
        return;
    }
    FDados.vAutorizar = true;
    // Only "F" needs the supervisor, since "C" has already returned above; a supervisor is not
    // asked again.
    if (status == QLatin1String("F") && !FDados.eSupervisor) {
        FDados.vAutorizar = false;
        FDados.vAutorizar = ServicoAcesso::Atual().AutorizarSupervisor(FDados, this);
    }
    if (!FDados.vAutorizar) return;
    QString motivo;
    if (!TfrmCancelaCompra::Pedir(motivo, this)) return;
    TCompraController controle(FDados);
    QString recusa;
    try {
        // On refusal the controller fills `recusa` with the text shown to the user.
        if (!controle.PodeCancelar(id, recusa)) {
            TDialogo::Mensagem(recusa);
            return;
        }
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
        return;
    }
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que CANCELAR COMPRA?"))) return;
    // Disabled while the cancellation runs, against a second click on the button. The exception is
    // caught below, so the line that enables it again is reached after a failure too.
    cxCancelar->setEnabled(false);
    try {
        const TResultadoCompra r = controle.CancelarCompra(id, FDados.idUsuario, motivo);
        TDialogo::Mensagem(r.Resumo);
        cxAtualizarClick();
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
    }
    cxCancelar->setEnabled(true);
}

// Reloads and returns to the same purchase by id, not by row: if it moves from row 4 to row 2, row
// 2 becomes current.
void TfrmCompra::cxAtualizarClick()
{
    cxAtualizar->setEnabled(false);
    const int id = Atual();
    Filtrar();
    Posicionar(id);
    cxAtualizar->setEnabled(true);
}

void TfrmCompra::cxVisualizarClick()
{
    const int id = Atual();
    // Atual gives 0 when no row is current, so an empty list opens nothing.
    if (id <= 0) return;
    try {
        AbrirEditor(id, TModoEditorCompra::Visualizar);
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
    }
    edtDataIni->setFocus();
}

void TfrmCompra::btnFiltrarClick()
{
    Filtrar();
}

void TfrmCompra::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= kColunas) return;
    // Cleared first, so that text typed for the previous column is not searched in the new one.
    // Clearing does not emit returnPressed, so the list loads only once, at the end.
    edtLocalizar->clear();
    // Has to come before the labels and visibility below, which are all read from the model's new
    // state.
    m_modelo.ClicarTitulo(coluna);
    const bool busca = m_modelo.BuscaVisivel();
    lblLocalizar->setText(m_modelo.TextoBusca());
    lblLocalizar->setVisible(busca);
    edtLocalizar->setVisible(busca);
    lblPeriodo->setText(m_modelo.TextoPeriodo());
    // The search field may just have been hidden, in which case the focus goes to the start date.
    if (busca) edtLocalizar->setFocus();
    else edtDataIni->setFocus();
    Filtrar();
}

void TfrmCompra::TabSet1Change(int)
{
    // Ignored until the first show, which does the first load itself. The index is not needed
    // here, because Filtrar reads the current tab.
    if (!m_mostrado) return;
    AjustaColunas();
    Filtrar();
}

void TfrmCompra::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A widget is shown again each time its tab comes back, and only the first time loads the
    // list. Later visits keep the rows, the current purchase and the filter as they were.
    if (m_mostrado) return;
    m_mostrado = true;
    m_modelo.Filtro().ordem = QStringLiteral(" ASC");
    Filtrar();
    AjustaColunas();
    AtualizarPendencias();
    TLog::Passo(kModulo, QStringLiteral("tela de compras aberta"));
    edtLocalizar->setFocus();
}

void TfrmCompra::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Before the first show the grid has no rows and no final width; showEvent adjusts the columns
    // once it has both.
    if (m_mostrado) AjustaColunas();
}

bool TfrmCompra::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
        // Set before the base class hands a Show on to showEvent, so the first load already finds
        // this list as the current form.
        FDados.vForm = this;
        // The first reading belongs to showEvent; from then on, returning to the window refreshes
        // the strip.
        if (m_mostrado && e->type() == QEvent::WindowActivate) AtualizarPendencias();
    }
    return QWidget::event(e);
}

bool TfrmCompra::eventFilter(QObject* o, QEvent* e)
{
    if (o == lblPendencias && e->type() == QEvent::MouseButtonRelease) {
        AbrirNotasDaSefaz(QString());
        return true;
    }
    if (o == edtLocalizar && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            // With no current row (-1), Down goes to row 0 and Up gives -2, which the test below
            // rejects.
            const int r = DBGrid1->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1);
            if (r >= 0 && r < DBGrid1->rowCount()) DBGrid1->setCurrentCell(r, 0);
            // Consumed at the first and last row as well, so the arrows never reach the search
            // field.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- "Fechar Mês" ---------------------------------------------------------------------------------

void TfrmCompra::montarFecharMes()
{
    // A child of the list that is left out of its layout, so it floats over the grid; cxPDFClick
    // gives it size and position each time it opens.
    pnlFecharMes = new QFrame(this);
    pnlFecharMes->setObjectName(QStringLiteral("pnlFecharMes"));
    pnlFecharMes->setFrameShape(QFrame::StyledPanel);
    pnlFecharMes->setAutoFillBackground(true);
    pnlFecharMes->setStyleSheet(QStringLiteral("QFrame#pnlFecharMes { border: 2px solid #8A8A8A; }"));
    auto* v = new QVBoxLayout(pnlFecharMes);
    auto* titulo = new QLabel(QStringLiteral("Fechar o mês"), pnlFecharMes);
    titulo->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    v->addWidget(titulo);
    v->addWidget(new QLabel(QStringLiteral("Remessa dos XML de compra para a contabilidade."), pnlFecharMes));
    for (const char* linha : {"Junta num arquivo .zip os XML das compras finalizadas do período e envia ao contador.",
                              "Não fecha nem bloqueia nada: nenhuma compra é alterada, marcada ou impedida de mudar depois.",
                              "Entram só as compras FINALIZADAS que vieram de XML — compra digitada à mão fica de fora.",
                              "O período é o do filtro da tela, e as duas datas precisam ser do mesmo mês."}) {
        // These lines are plain char literals, so they are decoded as UTF-8 to keep the accents.
        auto* l = new QLabel(QString::fromUtf8(linha), pnlFecharMes);
        l->setWordWrap(true);
        v->addWidget(l);
    }
    v->addWidget(new QLabel(QStringLiteral("E-MAIL DO CONTADOR"), pnlFecharMes));
    edtEmailContador = CampoTela("edtEmailContador", pnlFecharMes, 100);
    v->addWidget(edtEmailContador);
    v->addWidget(new QLabel(QStringLiteral("ARQUIVO QUE SERÁ GERADO"), pnlFecharMes));
    edtArquivo = CampoTela("edtArquivo", pnlFecharMes);
    // The path comes from m_remessa and is only displayed; typing here would not change the file
    // produced.
    edtArquivo->setReadOnly(true);
    v->addWidget(edtArquivo);
    pbRemessa = new QProgressBar(pnlFecharMes);
    pbRemessa->setObjectName(QStringLiteral("pbRemessa"));
    v->addWidget(pbRemessa);
    lblStatusRemessa = new QLabel(pnlFecharMes);
    lblStatusRemessa->setObjectName(QStringLiteral("lblStatusRemessa"));
    v->addWidget(lblStatusRemessa);
    memLista = new QListWidget(pnlFecharMes);
    memLista->setObjectName(QStringLiteral("memLista"));
    v->addWidget(memLista, 1);
    auto* b = new QHBoxLayout;
    BitBtn1 = BotaoTela("BitBtn1", QStringLiteral("Gerar arquivo"), pnlFecharMes);
    Button1 = BotaoTela("Button1", QStringLiteral("Enviar ao contador"), pnlFecharMes);
    BitBtn2 = BotaoTela("BitBtn2", QStringLiteral("Fechar"), pnlFecharMes);
    b->addWidget(BitBtn1);
    b->addWidget(Button1);
    b->addStretch(1);
    b->addWidget(BitBtn2);
    v->addLayout(b);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Without this the panel would appear together with the list, as children do when their parent
    // is first shown.
    pnlFecharMes->hide();
}

// Opens the panel in a fresh state for the month of the start date. With an invalid period it does
// not open.
void TfrmCompra::cxPDFClick()
{
    if (!LerPeriodo()) return;
    const TPainelRemessa p = m_remessa.Abrir(m_modelo.Filtro().inicio);
    edtEmailContador->setText(p.Email);
    edtArquivo->setText(QDir::toNativeSeparators(p.Arquivo));
    lblStatusRemessa->clear();
    memLista->clear();
    // A range of 0 to 1 at value 0 draws an empty bar; 0 to 0 would draw the moving busy bar.
    pbRemessa->setRange(0, 1);
    pbRemessa->setValue(0);
    Button1->setEnabled(p.PodeEnviar);
    // At most 640 by 520, with 20 pixels free on each side in a smaller window. A list of 1000 by
    // 620 gives the full size at (180, 50); one of 600 by 400 gives 560 by 360 at (20, 20).
    const QSize t(qMin(width() - 40, 640), qMin(height() - 40, 520));
    pnlFecharMes->resize(t);
    pnlFecharMes->move((width() - t.width()) / 2, (height() - t.height()) / 2);
    pnlFecharMes->show();
    // Brings the panel above its sibling widgets, the grid among them.
    pnlFecharMes->raise();
    edtEmailContador->setFocus();
}

void TfrmCompra::BitBtn1Click()
{
    // Read again because the date fields stay within reach while the panel is open.
    if (!LerPeriodo()) return;
    BitBtn1->setEnabled(false);
    memLista->clear();
    try {
        m_remessa.Gerar(m_modelo.Filtro().inicio, m_modelo.Filtro().fim, [this](int feitos, int total) {
            // With no file to process the total is 0, and qMax keeps the maximum from falling
            // below the minimum.
            pbRemessa->setRange(1, qMax(1, total));
            pbRemessa->setValue(feitos);
        });
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
    }
    // List, status and path are read from m_remessa after a failure too, so the panel shows the
    // state the attempt left.
    for (const QString& a : m_remessa.Arquivos()) memLista->addItem(QDir::toNativeSeparators(a));
    lblStatusRemessa->setText(m_remessa.Status());
    edtArquivo->setText(QDir::toNativeSeparators(m_remessa.Painel().Arquivo));
    // Sending follows PodeEnviar as it stands after this attempt, not the value from when the
    // panel opened.
    Button1->setEnabled(m_remessa.Painel().PodeEnviar);
    BitBtn1->setEnabled(true);
}

void TfrmCompra::Button1Click()
{
    Button1->setEnabled(false);
    pbRemessa->setRange(0, 1);
    pbRemessa->setValue(1);
    try {
        // An invalid date has already been reported by LerPeriodo; the sending is skipped and the
        // button still comes back below.
        if (LerPeriodo()) m_remessa.Enviar(edtEmailContador->text(), m_modelo.Filtro().inicio);
    } catch (const std::exception& e) {
        TDialogo::Mensagem(TextoErro(e));
    }
    Button1->setEnabled(true);
}

void TfrmCompra::BitBtn2Click()
{
    // Only hidden, since montarFecharMes builds it once; the next opening fills the fields again.
    pnlFecharMes->hide();
}
