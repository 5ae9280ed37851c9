/*
 * Shows one service order in a dialog and passes what the user types to the TEdicaoOS behind m_os.
 * Most edits run through executar, which turns an exception into a message, and then the affected
 * widgets are filled again from m_os, so a refused value gives way to the one held. The flag
 * m_mostrando and signal blockers keep these refills from being taken for typing. Abrir loads or
 * creates the order before anything is shown, RecarregarOS repeats the whole display, and fechar
 * settles unsaved changes before the dialog goes. Finishing, billing, receiving and messaging are
 * callable members set in the constructor, which the buttons and function keys share.
 */
#include "backoffice/os/telas/FrmCadOS.h"

#include "backoffice/os/edicao/AcoesOS.h"
#include "backoffice/os/telas/FrmMsgOS.h"
#include "backoffice/os/telas/FrmReceberOS.h"

#include "common/base/Falhas.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TelaCadNFe.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Grids start read-only with single-row selection; montar turns the edit triggers on again for
// those whose cells may be typed into.
QTableWidget* grade(const QStringList& titulos, QWidget* pai)
{
    auto* g = new QTableWidget(0, titulos.size(), pai);
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// A cell takes typing when the grid's edit triggers and this item flag both allow it, so derived
// columns stay fixed even in an editable grid.
QTableWidgetItem* celula(const QString& t, bool editavel = false)
{
    auto* i = new QTableWidgetItem(t);
    if (!editavel) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

QString dataTexto(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Seconds are not shown, and an invalid time, as an empty field gives, becomes an empty text.
QString horaTexto(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// Shows a quantity without useless decimals: 2.500 becomes "2,500" and then "2,5". The loop ends
// once the comma is gone, so 10.000 becomes "10" and keeps its own zero.
QString qtdTexto(Currency c)
{
    QString t = c.toString(3).replace(QLatin1Char('.'), QLatin1Char(','));
    while (t.contains(QLatin1Char(',')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char(','))))
        t.chop(1);
    return t;
}

// Reads a number typed in Brazilian style. LerNumeroDigitado serves as the validity check and its
// value is not used; nullopt means the text was refused. Empty text counts as zero. With a comma
// present the dots are thousands separators, so "1.234,5" is parsed as 1234.5.
std::optional<Currency> lerValor(const QString& texto)
{
    const auto v = LerNumeroDigitado(texto.trimmed().isEmpty() ? QStringLiteral("0") : texto);
    if (!v) return std::nullopt;
    QString t = texto.trimmed();
    if (t.isEmpty()) return Currency();
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return Currency::parse(t);
}

// The values are the column positions, so their order has to match the titles given to grade in
// montar. Inserting a column means changing both places.
enum ColItem { ciCodigo, ciDescricao, ciQtd, ciPreco, ciTotal, ciTecnico, ciConcluido, ciGarantia };
enum ColTec { ctCodigo, ctTecnico, ctInicio, ctHoraIni, ctFim, ctHoraFim, ctHoras, ctObs };

} // namespace

// --- The windows of the editor's actions ---------------------------------------------------------

class TJanelasAcoesOSQt : public TJanelasAcoesOS
{
public:
    // Keeps a reference and a plain pointer and owns neither; in this code it lives on the stack
    // for the length of one action.
    TJanelasAcoesOSQt(TDados& dados, QWidget* pai) : m_dados(dados), m_pai(pai) {}
    // Prefers the registered invoice screen when it is both a QDialog and an ITelaCadNFe, since
    // the method needs the one to show it and the other to load the note. Otherwise the generic
    // opening gets the number as a property.
    void AbrirNFe(int aNFe) override
    {
        const TFabricaTela fabrica = TRegistroTelas::Fabrica(QStringLiteral("TfrmCadNFe"));
        // An empty factory leaves w null; both casts then give null too and the fallback below is
        // taken.
        QWidget* w = fabrica ? fabrica(m_pai, TItemMenu{u"", u"", nullptr, nullptr, u"TfrmCadNFe", TModoItem::Modal, u""}) : nullptr;
        auto* tela = dynamic_cast<ITelaCadNFe*>(w);
        auto* dialogo = qobject_cast<QDialog*>(w);
        if (!tela || !dialogo) {
            // The widget may have been created and still be of the wrong kind, so it is removed
            // here; deleting null does nothing.
            delete w;
            AbrirTelaRegistrada(QStringLiteral("TfrmCadNFe"), QStringLiteral("NF-e"),
                                QVariantMap{{QStringLiteral("codigo"), aNFe}, {QStringLiteral("origem"), 4}}, m_pai);
            return;
        }
        dialogo->setProperty("Tag", 10);
        tela->AbrirNotaDaVenda(aNFe);
        ServicoJanelas::Atual().Exibir(*dialogo);
        // The dialog belongs to this method and goes as soon as Exibir returns.
        delete dialogo;
    }
    bool Receber(int aOS) override { return AbrirReceberOS(m_dados, aOS, m_pai); }
    void AbrirWhats(int aOS, const QString& aEvento) override { AbrirWhatsOS(m_dados, aOS, aEvento, QString(), m_pai); }
    bool AutorizarSupervisor() override { return TFrmSupervisor::Autorizar(m_dados, m_pai); }

private:
    TDados& m_dados;
    QWidget* m_pai;
};

// --- TFrmGradeOS -------------------------------------------------------------------------------

TFrmGradeOS::TFrmGradeOS(TEdicaoOS& edicao, QWidget* parent) : QDialog(parent), m_edicao(edicao)
{
    setObjectName(QStringLiteral("FrmGradeOS"));
    setWindowTitle(QStringLiteral("Grade de Produto"));
    auto* v = new QVBoxLayout(this);
    DBGrid1 = grade({u("Descrição"), u("Preço")}, this);
    v->addWidget(DBGrid1);
    // The clicked row is passed on as it is, because grid rows and m_linhas are in the same order.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { Escolher(l); });
    resize(420, 320);
}

void TFrmGradeOS::AbreGrade(int aProduto)
{
    // Zero stands for nothing chosen. It is reset at each opening so that a dismissed dialog does
    // not hand back an earlier choice.
    idGrade = 0;
    m_linhas = m_edicao.GradeDoProduto(aProduto);
    DBGrid1->setRowCount(0);
    for (const TGradeOS& g : m_linhas) {
        const int l = DBGrid1->rowCount();
        DBGrid1->insertRow(l);
        DBGrid1->setItem(l, 0, celula(g.descricao));
        DBGrid1->setItem(l, 1, celula(MoedaBr(g.preco)));
    }
    // With the first row selected, Enter can confirm it at once.
    if (!m_linhas.isEmpty()) DBGrid1->selectRow(0);
}

void TFrmGradeOS::Escolher(int linha)
{
    // currentRow gives -1 when no row is current; the dialog then stays open instead of closing
    // without a choice.
    if (linha < 0 || linha >= m_linhas.size()) return;
    idGrade = m_linhas[linha].codigo;
    preco = m_linhas[linha].preco;
    aPreco = preco.toDouble();
    accept();
}

void TFrmGradeOS::keyPressEvent(QKeyEvent* e)
{
    // Enter chooses the current row. Other keys keep QDialog's handling, so Escape closes the
    // dialog with idGrade still 0, which escolhaGrade reads as no choice.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Escolher(DBGrid1->currentRow());
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmGradeOS::showEvent(QShowEvent* e)
{
    // The global Dados may be null, in which case the window is shown without being made the
    // current form.
    if (Dados) {
        Dados->vForm = this;
        Dados->GetComponentes();
    }
    QDialog::showEvent(e);
}

// --- TfrmCadOS ---------------------------------------------------------------------------------

void TfrmCadOS::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadOS"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without the data object the editor cannot be built, so the factory answers null and its
        // caller has to expect that.
        if (!Dados) return nullptr;
        return new TfrmCadOS(*Dados, parent);
    });
}

// Builds the widgets first and then sets the default actions. These lambdas capture nothing and
// get the form as their argument, so they use its current state at the moment they run.
TfrmCadOS::TfrmCadOS(TDados& dados, QWidget* parent)
    : QDialog(parent), m_dados(dados), m_os(std::make_unique<TEdicaoOS>(dados))
{
    setObjectName(QStringLiteral("frmCadOS"));
    setWindowTitle(u("Lançamento OS"));
    montar();
    AoWhats = [](TfrmCadOS& f) {
        // A record under edit is saved first, and the message window does not open when saving
        // failed. The timeline is read again afterwards.
        if (f.m_os->OS().EmEdicao() && !f.executar([&] { f.m_os->Gravar(); })) return;
        AbrirWhatsOS(f.m_dados, f.m_os->Codigo(), QString(), QString(), &f);
        f.mostrarEventos();
    };
    AoFinalizar = [](TfrmCadOS& f) {
        TJanelasAcoesOSQt janelas(f.m_dados, &f);
        TAcoesOS acoes(*f.m_os, janelas);
        // Starts as Nada, so when Finalizar throws, executar shows the message and the window
        // stays open.
        TAcoesOS::TFim fim = TAcoesOS::TFim::Nada;
        // cxFinalizarClick tests the enabled state, so neither the button nor F3 can start the
        // action a second time while its windows are open.
        f.cxFinalizar->setEnabled(false);
        f.executar([&] { fim = acoes.Finalizar(); });
        // Enabled before the reload, because RecarregarOS ends up in AplicarEstadoOS, which sets
        // the state that fits the order now. The other way round this line would overwrite it.
        f.cxFinalizar->setEnabled(true);
        f.RecarregarOS();
        if (fim == TAcoesOS::TFim::ConcluidaFechar) f.cxSairClick();
    };
    AoFaturar = [](TfrmCadOS& f) {
        // FaturarOS gets nothing but the order's code, so edits still held by this window would
        // not reach the billing. They have to be saved first.
        if (f.m_os->Alterada()) {
            TDialogo::Avisar(QStringLiteral("OS"), QStringLiteral("Grave a OS antes de faturar."));
            return;
        }
        f.cxFaturar->setEnabled(false);
        f.executar([&] { FaturarOS(f.m_dados, f.m_os->Codigo(), &f); });
        f.cxFaturar->setEnabled(true);
        f.RecarregarOS();
    };
    AoReceber = [](TfrmCadOS& f) {
        if (f.m_os->Alterada()) {
            TDialogo::Avisar(QStringLiteral("OS"), QStringLiteral("Grave a OS antes de receber."));
            return;
        }
        f.cxReceber->setEnabled(false);
        const bool fez = AbrirReceberOS(f.m_dados, f.m_os->Codigo(), &f);
        f.cxReceber->setEnabled(true);
        // A window closed without a receipt changed nothing to show, so the reload depends on the
        // answer of AbrirReceberOS.
        if (fez) f.RecarregarOS();
    };
}

TfrmCadOS::~TfrmCadOS()
{
    // Taken down without being closed (the program ending): an untouched new order still goes.
    if (m_aberta && !m_fechada) {
        // An exception leaving a destructor would end the program, so a failure here is handed to
        // IgnorarFalha instead.
        try {
            m_os->Fechar();
        } catch (const std::exception&) {
            IgnorarFalha(QStringLiteral("OS"), QStringLiteral("fechamento da OS %1").arg(m_os->Codigo()));
        }
    }
}

// Lays out the window once. Signals are connected at the end, after the tabs exist: adding the
// first tab already emits currentChanged, and its handler would reach for grids that are not there
// yet.
void TfrmCadOS::montar()
{
    resize(1280, 820);
    auto* raiz = new QVBoxLayout(this);

    // header
    auto* topo = new QHBoxLayout;
    lblNumero = new QLabel(this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    QFont f = lblNumero->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblNumero->setFont(f);
    lblTipo = new QLabel(QStringLiteral("Tipo: GERAL"), this);
    lblTotalGeral = new QLabel(this);
    lblTotalGeral->setFont(f);
    pnlStatus = new QLabel(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setAlignment(Qt::AlignCenter);
    pnlStatus->setMinimumWidth(160);
    topo->addWidget(lblNumero);
    topo->addWidget(lblTipo);
    topo->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("TOTAL GERAL"), this));
    topo->addWidget(lblTotalGeral);
    topo->addWidget(pnlStatus);
    raiz->addLayout(topo);

    auto* corpo = new QHBoxLayout;
    raiz->addLayout(corpo, 1);
    auto* esquerda = new QVBoxLayout;
    corpo->addLayout(esquerda, 3);

    pnlCabecalho = new QWidget(this);
    auto* cab = new QGridLayout(pnlCabecalho);
    cab->setContentsMargins(0, 0, 0, 0);
    auto novoEdit = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    edtNome = novoEdit("edtNome");
    edtNome->setMaxLength(50);
    // The list of matching customers has a row of its own under the name and stays hidden until
    // nomeMudou fills it.
    grdClientes = grade({u("Razão Social"), QStringLiteral("CNPJ/CPF")}, this);
    grdClientes->setObjectName(QStringLiteral("grdClientes"));
    grdClientes->setVisible(false);
    grdClientes->setMaximumHeight(140);
    edtFone = novoEdit("edtFone");
    edtFone->setMaxLength(14);
    edtDocumento = novoEdit("edtDocumento");
    edtDocumento->setMaxLength(14);
    edtAtendente = novoEdit("edtAtendente");
    edtAtendente->setMaximumWidth(60);
    cbAtendente = new QComboBox(this);
    cbAtendente->setObjectName(QStringLiteral("cbAtendente"));
    edtDataInicio = novoEdit("edtDataInicio");
    edtHoraInicio = novoEdit("edtHoraInicio");
    edtPrevisao = novoEdit("edtPrevisao");
    lblTermino = new QLabel(this);
    cbTecnicoAgenda = new QComboBox(this);
    cbTecnicoAgenda->setObjectName(QStringLiteral("cbTecnicoAgenda"));
    edtDataAgendada = novoEdit("edtDataAgendada");
    edtDataAgendada->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    edtHoraAgendada = novoEdit("edtHoraAgendada");
    edtHoraAgendada->setPlaceholderText(QStringLiteral("hh:mm"));
    auto* lblAgenda = new QLabel(QStringLiteral("Agendado para"), this);
    lblAgenda->setToolTip(u("A agenda não decide comissões: quem recebe é o técnico de cada linha de serviço."));
    // l is the running layout row; a row of captions is followed by the row of its fields, so
    // inserting a line needs no renumbering.
    int l = 0;
    cab->addWidget(new QLabel(u("Cliente | Razão Social ou CNPJ"), this), l, 0, 1, 4);
    cab->addWidget(new QLabel(QStringLiteral("Fone"), this), l, 4);
    cab->addWidget(new QLabel(QStringLiteral("Documento"), this), l, 5);
    ++l;
    cab->addWidget(edtNome, l, 0, 1, 4);
    cab->addWidget(edtFone, l, 4);
    cab->addWidget(edtDocumento, l, 5);
    ++l;
    cab->addWidget(grdClientes, l, 0, 1, 6);
    ++l;
    cab->addWidget(new QLabel(QStringLiteral("Atendente"), this), l, 0, 1, 2);
    cab->addWidget(new QLabel(u("Início"), this), l, 2, 1, 2);
    cab->addWidget(new QLabel(u("Previsão"), this), l, 4);
    cab->addWidget(new QLabel(u("Término"), this), l, 5);
    ++l;
    cab->addWidget(edtAtendente, l, 0);
    cab->addWidget(cbAtendente, l, 1);
    cab->addWidget(edtDataInicio, l, 2);
    cab->addWidget(edtHoraInicio, l, 3);
    cab->addWidget(edtPrevisao, l, 4);
    cab->addWidget(lblTermino, l, 5);
    ++l;
    cab->addWidget(lblAgenda, l, 0, 1, 2);
    cab->addWidget(new QLabel(QStringLiteral("Data"), this), l, 2);
    cab->addWidget(new QLabel(QStringLiteral("Hora"), this), l, 3);
    ++l;
    cab->addWidget(cbTecnicoAgenda, l, 0, 1, 2);
    cab->addWidget(edtDataAgendada, l, 2);
    cab->addWidget(edtHoraAgendada, l, 3);
    esquerda->addWidget(pnlCabecalho);

    // dossier
    grpObjeto = new QGroupBox(u("OBJETO DO SERVIÇO"), this);
    grpObjeto->setObjectName(QStringLiteral("grpObjeto"));
    auto* obj = new QGridLayout(grpObjeto);
    edtDescricao = novoEdit("edtDescricao");
    edtDescricao->setMaxLength(60);
    edtMarca = novoEdit("edtMarca");
    edtMarca->setMaxLength(30);
    edtModelo = novoEdit("edtModelo");
    edtModelo->setMaxLength(30);
    edtNumeroSerie = novoEdit("edtNumeroSerie");
    edtNumeroSerie->setMaxLength(30);
    edtAno = novoEdit("edtAno");
    edtKm = novoEdit("edtKm");
    edtPlaca = novoEdit("edtPlaca");
    edtPlaca->setMaxLength(7);
    obj->addWidget(new QLabel(u("Descrição"), this), 0, 0);
    obj->addWidget(edtDescricao, 0, 1, 1, 5);
    // Make, model and serial number share one panel, as year, mileage and plate do below, so that
    // aplicarLayout shows or hides each set with one call.
    pnlMarca = new QWidget(this);
    pnlMarca->setObjectName(QStringLiteral("pnlMarca"));
    auto* m = new QHBoxLayout(pnlMarca);
    m->setContentsMargins(0, 0, 0, 0);
    m->addWidget(new QLabel(QStringLiteral("Marca"), this));
    m->addWidget(edtMarca);
    m->addWidget(new QLabel(QStringLiteral("Modelo"), this));
    m->addWidget(edtModelo);
    m->addWidget(new QLabel(u("Nº Série"), this));
    m->addWidget(edtNumeroSerie);
    obj->addWidget(pnlMarca, 1, 0, 1, 6);
    pnlVeiculo = new QWidget(this);
    pnlVeiculo->setObjectName(QStringLiteral("pnlVeiculo"));
    auto* ve = new QHBoxLayout(pnlVeiculo);
    ve->setContentsMargins(0, 0, 0, 0);
    ve->addWidget(new QLabel(QStringLiteral("Ano"), this));
    ve->addWidget(edtAno);
    ve->addWidget(new QLabel(QStringLiteral("KM"), this));
    ve->addWidget(edtKm);
    ve->addWidget(new QLabel(QStringLiteral("Placa"), this));
    ve->addWidget(edtPlaca);
    obj->addWidget(pnlVeiculo, 2, 0, 1, 6);
    esquerda->addWidget(grpObjeto);
    auto* memos = new QHBoxLayout;
    grpProblema = new QGroupBox(u("PROBLEMA / DEFEITO"), this);
    grpProblema->setObjectName(QStringLiteral("grpProblema"));
    memProblema = new QPlainTextEdit(grpProblema);
    memProblema->setObjectName(QStringLiteral("memProblema"));
    (new QVBoxLayout(grpProblema))->addWidget(memProblema);
    grpLaudo = new QGroupBox(u("LAUDO TÉCNICO"), this);
    grpLaudo->setObjectName(QStringLiteral("grpLaudo"));
    memLaudo = new QPlainTextEdit(grpLaudo);
    memLaudo->setObjectName(QStringLiteral("memLaudo"));
    (new QVBoxLayout(grpLaudo))->addWidget(memLaudo);
    memos->addWidget(grpProblema);
    memos->addWidget(grpLaudo);
    esquerda->addLayout(memos);

    // items
    pnlItens = new QWidget(this);
    auto* it = new QVBoxLayout(pnlItens);
    it->setContentsMargins(0, 0, 0, 0);
    auto* barraItens = new QHBoxLayout;
    tabItens = new QTabBar(this);
    tabItens->setObjectName(QStringLiteral("tabItens"));
    // The order of these three tabs is a contract with AbaItensAtual, which turns index 1 into
    // parts, 2 into materials and the rest into services.
    tabItens->addTab(u("Serviços"));
    tabItens->addTab(u("Peças"));
    tabItens->addTab(QStringLiteral("Materiais"));
    edtProduto = novoEdit("edtProduto");
    edtProduto->setPlaceholderText(u("Código de barras ou qtd*código (Enter)"));
    barraItens->addWidget(tabItens);
    barraItens->addWidget(edtProduto, 1);
    barraItens->addWidget(new QLabel(u("F6/F7 · Inicia/Conclui o serviço da linha."), this));
    it->addLayout(barraItens);
    DBGridEh2 = grade({u("Cód."), u("Pesquisar por Código ou Descrição"), u("Qtd."), u("Preço"), QStringLiteral("Total"),
                       u("Técnico"), u("Concluído Em"), u("Gar. (Dias)")},
                      this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->horizontalHeader()->setStretchLastSection(false);
    DBGridEh2->horizontalHeader()->setSectionResizeMode(ciDescricao, QHeaderView::Stretch);
    for (int c : {ciCodigo, ciQtd, ciGarantia}) DBGridEh2->setColumnWidth(c, 70);
    for (int c : {ciPreco, ciTotal}) DBGridEh2->setColumnWidth(c, 90);
    DBGridEh2->setColumnWidth(ciTecnico, 120);
    DBGridEh2->setColumnWidth(ciConcluido, 100);
    // Undoes the read-only default of grade. AplicarEstadoOS sets the triggers again for each
    // state of the order, so a change here has to be made there as well.
    DBGridEh2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    it->addWidget(DBGridEh2, 1);
    auto* rodape = new QGridLayout;
    auto totais = [this](const char* nome) {
        auto* lb = new QLabel(this);
        lb->setObjectName(QString::fromLatin1(nome));
        return lb;
    };
    lblTotServicos = totais("lblTotServicos");
    lblTotPecas = totais("lblTotPecas");
    lblTotMateriais = totais("lblTotMateriais");
    lblRecebido = totais("lblRecebido");
    lblPendente = totais("lblPendente");
    edtDescPercServicos = novoEdit("edtDescPercServicos");
    edtDescVlServicos = novoEdit("edtDescVlServicos");
    edtDescPercPecas = novoEdit("edtDescPercPecas");
    edtDescVlPecas = novoEdit("edtDescVlPecas");
    edtDescPercMateriais = novoEdit("edtDescPercMateriais");
    edtDescVlMateriais = novoEdit("edtDescVlMateriais");
    const QStringList nomes{u("Serviços"), u("Peças"), QStringLiteral("Materiais")};
    QLabel* tots[] = {lblTotServicos, lblTotPecas, lblTotMateriais};
    QLineEdit* percs[] = {edtDescPercServicos, edtDescPercPecas, edtDescPercMateriais};
    QLineEdit* vls[] = {edtDescVlServicos, edtDescVlPecas, edtDescVlMateriais};
    // Group i takes the layout columns 2i and 2i + 1. For the parts, i = 1, the percentage lands
    // in column 2 and the amount in column 3; three groups fill columns 0 to 5 and leave 6 for
    // received and pending.
    for (int i = 0; i < 3; ++i) {
        rodape->addWidget(new QLabel(nomes[i], this), 0, i * 2, 1, 2);
        rodape->addWidget(tots[i], 1, i * 2, 1, 2);
        rodape->addWidget(new QLabel(QStringLiteral("%"), this), 2, i * 2);
        rodape->addWidget(new QLabel(QStringLiteral("R$"), this), 2, i * 2 + 1);
        rodape->addWidget(percs[i], 3, i * 2);
        rodape->addWidget(vls[i], 3, i * 2 + 1);
    }
    rodape->addWidget(new QLabel(QStringLiteral("Recebido"), this), 0, 6);
    rodape->addWidget(lblRecebido, 1, 6);
    rodape->addWidget(new QLabel(QStringLiteral("Pendente"), this), 2, 6);
    rodape->addWidget(lblPendente, 3, 6);
    it->addLayout(rodape);
    esquerda->addWidget(pnlItens, 1);

    // side tabs
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    grdEventos = grade({QStringLiteral("Data/Hora"), QStringLiteral("Evento"), u("Descrição"), QStringLiteral("De"),
                        QStringLiteral("Para"), u("Usuário")},
                       this);
    // The position of the side tabs matters: the currentChanged handler below knows the financial
    // tab as index 1 and the hours as index 2.
    PageControl1->addTab(grdEventos, QStringLiteral("Linha do Tempo"));
    auto* fin = new QWidget(this);
    auto* finl = new QVBoxLayout(fin);
    grdPagtos = grade({QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Forma"), QStringLiteral("Valor R$"),
                       u("Usuário"), u("Situação"), u("Observação")},
                      this);
    grdPagtos->setObjectName(QStringLiteral("grdPagtos"));
    grdParcelas = grade({QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                         QStringLiteral("Recebido"), u("Situação")},
                        this);
    finl->addWidget(new QLabel(QStringLiteral("Recebimentos da OS"), this));
    finl->addWidget(grdPagtos);
    btnEstornarPagto = new QPushButton(QStringLiteral("Estornar pagamento selecionado"), this);
    btnEstornarPagto->setObjectName(QStringLiteral("btnEstornarPagto"));
    finl->addWidget(btnEstornarPagto);
    finl->addWidget(new QLabel(QStringLiteral("Parcelas no contas a receber"), this));
    finl->addWidget(grdParcelas);
    PageControl1->addTab(fin, QStringLiteral("Financeiro"));
    auto* horas = new QWidget(this);
    auto* horasl = new QVBoxLayout(horas);
    grdTecnicos = grade({u("Téc. (cód)"), u("Técnico"), u("Início"), QStringLiteral("Hora"), QStringLiteral("Fim"),
                         QStringLiteral("Hora"), QStringLiteral("Horas"), u("Observação")},
                        this);
    grdTecnicos->setObjectName(QStringLiteral("grdTecnicos"));
    grdTecnicos->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lblComissao = new QLabel(this);
    lblComissao->setObjectName(QStringLiteral("lblComissao"));
    lblComissao->setWordWrap(true);
    auto* hb = new QHBoxLayout;
    btnNovoApontamento = new QPushButton(QStringLiteral("Novo apontamento"), this);
    btnExcluirApontamento = new QPushButton(QStringLiteral("Excluir apontamento"), this);
    hb->addWidget(btnNovoApontamento);
    hb->addWidget(btnExcluirApontamento);
    hb->addStretch();
    horasl->addWidget(grdTecnicos);
    horasl->addLayout(hb);
    horasl->addWidget(lblComissao);
    PageControl1->addTab(horas, QStringLiteral("Horas Trabalhadas"));
    auto* chk = new QWidget(this);
    auto* chkl = new QVBoxLayout(chk);
    btnCarregarChecklist = new QPushButton(QStringLiteral("Carregar checklist do tipo"), this);
    grdChecklist = grade({QStringLiteral("Item"), QStringLiteral("Resposta"), u("Observação")}, this);
    grdChecklist->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    chkl->addWidget(btnCarregarChecklist);
    chkl->addWidget(grdChecklist);
    PageControl1->addTab(chk, QStringLiteral("Checklist"));
    auto* anx = new QWidget(this);
    auto* anxl = new QVBoxLayout(anx);
    grdAnexos = grade({u("Descrição"), QStringLiteral("Arquivo"), QStringLiteral("Data/Hora"), u("Usuário")}, this);
    grdAnexos->setObjectName(QStringLiteral("grdAnexos"));
    auto* ab = new QHBoxLayout;
    btnAnexoAdicionar = new QPushButton(QStringLiteral("Adicionar..."), this);
    btnAnexoAdicionar->setObjectName(QStringLiteral("btnAnexoAdicionar"));
    btnAnexoAbrir = new QPushButton(QStringLiteral("Abrir"), this);
    btnAnexoAbrir->setObjectName(QStringLiteral("btnAnexoAbrir"));
    btnAnexoExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    btnAnexoExcluir->setObjectName(QStringLiteral("btnAnexoExcluir"));
    ab->addWidget(btnAnexoAdicionar);
    ab->addWidget(btnAnexoAbrir);
    ab->addWidget(btnAnexoExcluir);
    ab->addStretch();
    anxl->addWidget(grdAnexos);
    anxl->addLayout(ab);
    PageControl1->addTab(anx, QStringLiteral("Anexos"));
    scrCamposExtras = new QScrollArea(this);
    // CarregarCamposEAV places its controls at fixed coordinates and sizes the panel itself, so
    // the scroll area must not stretch it.
    scrCamposExtras->setWidgetResizable(false);
    PageControl1->addTab(scrCamposExtras, QStringLiteral("Campos Extras"));
    memObservacoes = new QPlainTextEdit(this);
    memObservacoes->setObjectName(QStringLiteral("memObservacoes"));
    PageControl1->addTab(memObservacoes, u("Observações"));
    corpo->addWidget(PageControl1, 2);

    // bottom bar
    auto* barra = new QHBoxLayout;
    auto botao = [this, barra](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        // A push button with auto-default takes Enter as a click. Without it Enter travels on to
        // keyPressEvent, which moves the focus to the next field.
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    cxSair = botao("cxSair", "ESC · Sair");
    cxProdutos = botao("cxProdutos", "F4 · Produtos");
    cxPessoas = botao("cxPessoas", "F5 · Pessoas");
    cxWhats = botao("cxWhats", "Ctrl+W · Whats");
    barra->addStretch();
    cxReceber = botao("cxReceber", "F9 · Receber");
    cxFaturar = botao("cxFaturar", "F8 · Faturar NF-e");
    cxGravar = botao("cxGravar", "F2 · Gravar");
    cxFinalizar = botao("cxFinalizar", "F3 · Finalizar O.S");
    raiz->addLayout(barra);

    // wiring
    connect(cxSair, &QPushButton::clicked, this, &TfrmCadOS::cxSairClick);
    connect(cxGravar, &QPushButton::clicked, this, &TfrmCadOS::cxGravarClick);
    connect(cxProdutos, &QPushButton::clicked, this, &TfrmCadOS::cxProdutosClick);
    connect(cxPessoas, &QPushButton::clicked, this, &TfrmCadOS::cxPessoasClick);
    connect(cxFinalizar, &QPushButton::clicked, this, &TfrmCadOS::cxFinalizarClick);
    connect(cxFaturar, &QPushButton::clicked, this, &TfrmCadOS::cxFaturarClick);
    connect(cxReceber, &QPushButton::clicked, this, &TfrmCadOS::cxReceberClick);
    connect(cxWhats, &QPushButton::clicked, this, &TfrmCadOS::cxWhatsClick);
    connect(tabItens, &QTabBar::currentChanged, this, &TfrmCadOS::AbrirAbaItens);
    connect(btnCarregarChecklist, &QPushButton::clicked, this, &TfrmCadOS::btnCarregarChecklistClick);
    connect(btnAnexoAdicionar, &QPushButton::clicked, this, &TfrmCadOS::btnAnexoAdicionarClick);
    connect(btnAnexoAbrir, &QPushButton::clicked, this, &TfrmCadOS::btnAnexoAbrirClick);
    connect(btnAnexoExcluir, &QPushButton::clicked, this, &TfrmCadOS::btnAnexoExcluirClick);
    connect(btnNovoApontamento, &QPushButton::clicked, this, &TfrmCadOS::btnNovoApontamentoClick);
    connect(btnEstornarPagto, &QPushButton::clicked, this, &TfrmCadOS::btnEstornarPagtoClick);
    connect(btnExcluirApontamento, &QPushButton::clicked, this, &TfrmCadOS::btnExcluirApontamentoClick);
    connect(DBGridEh2, &QTableWidget::cellChanged, this, &TfrmCadOS::itemEditado);
    // The status cell of a service works as a button. The click has already made its row current,
    // and that is the row FinalizarServico and IniciarServico act on; both check for themselves
    // whether the order may be edited.
    connect(DBGridEh2, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna != ciConcluido || linha < 0 || linha >= m_itens.size()) return;
        if (TEdicaoOS::PodeFinalizar(m_itens[linha]))
            FinalizarServico();
        else if (TEdicaoOS::PodeIniciar(m_itens[linha]))
            IniciarServico();
    });
    connect(grdTecnicos, &QTableWidget::cellChanged, this, &TfrmCadOS::tecnicoEditado);
    connect(grdChecklist, &QTableWidget::cellChanged, this, &TfrmCadOS::checklistEditado);
    connect(grdClientes, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { clienteEscolhido(linha); });
    connect(edtNome, &QLineEdit::textEdited, this, &TfrmCadOS::nomeMudou);
    // Payments and the commission preview are read again when their tab comes to the front, so
    // they follow changes made on other tabs.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) mostrarFinanceiro();
        if (i == 2) lblComissao->setText(m_os->TextoPreviaComissao());
    });
    // activated is emitted for a choice of the user and not for setCurrentIndex. The item data
    // holds the person's code, with 0 for the blank entry, and the refill brings the code box
    // beside it in line.
    connect(cbAtendente, &QComboBox::activated, this, [this](int i) {
        if (m_mostrando) return;
        executar([&] { m_os->DefineCampo(QStringLiteral("FK_ATENDENDE"), cbAtendente->itemData(i).toInt()); });
        mostrarCabecalho();
    });
    connect(edtAtendente, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus merely passes through, so an unmodified box is
        // skipped. Text that is no number becomes 0, the same value as the blank entry of the
        // list.
        if (m_mostrando || !edtAtendente->isModified()) return;
        executar([&] { m_os->DefineCampo(QStringLiteral("FK_ATENDENDE"), edtAtendente->text().trimmed().toInt()); });
        mostrarCabecalho();
    });
    connect(cbTecnicoAgenda, &QComboBox::activated, this, [this](int i) {
        if (m_mostrando) return;
        executar([&] { m_os->DefineCampo(QStringLiteral("FK_TECNICO_AGENDA"), cbTecnicoAgenda->itemData(i).toInt()); });
    });
    connect(edtDataAgendada, &QLineEdit::editingFinished, this, [this] { campoAgendaSaiu(edtDataAgendada, false); });
    connect(edtHoraAgendada, &QLineEdit::editingFinished, this, [this] { campoAgendaSaiu(edtHoraAgendada, true); });
    ligarCampo(edtFone, QStringLiteral("FONE1"));
    ligarCampo(edtDocumento, QStringLiteral("DOCUMENTO"));
    ligarCampo(edtPrevisao, QStringLiteral("PREVISAO_ENTREGA"));
    ligarCampo(edtDescricao, QStringLiteral("DESCRICAO"));
    ligarCampo(edtMarca, QStringLiteral("MARCA"));
    ligarCampo(edtModelo, QStringLiteral("MODELO"));
    ligarCampo(edtNumeroSerie, QStringLiteral("NUMERO_SERIE"));
    ligarCampo(edtAno, QStringLiteral("ANO"));
    ligarCampo(edtKm, QStringLiteral("KM"));
    ligarCampo(edtPlaca, QStringLiteral("PLACA"));
    ligarMemo(memProblema, QStringLiteral("PROBLEMA"));
    ligarMemo(memLaudo, QStringLiteral("LAUDO"));
    ligarMemo(memObservacoes, QStringLiteral("OBSERVACOES"));
    const std::pair<QLineEdit*, std::pair<QString, bool>> descontos[] = {
        {edtDescPercServicos, {tipoitemos::Servico, true}}, {edtDescVlServicos, {tipoitemos::Servico, false}},
        {edtDescPercPecas, {tipoitemos::Peca, true}},       {edtDescVlPecas, {tipoitemos::Peca, false}},
        {edtDescPercMateriais, {tipoitemos::Material, true}}, {edtDescVlMateriais, {tipoitemos::Material, false}}};
    // tipo, perc and e are copied into the lambda because the array is gone when montar returns.
    for (const auto& d : descontos) {
        QLineEdit* e = d.first;
        const QString tipo = d.second.first;
        const bool perc = d.second.second;
        connect(e, &QLineEdit::editingFinished, this, [this, e, tipo, perc] { descontoSaiu(tipo, perc, e); });
    }
    // These three need their keys before their own handling sees them: the name steers the
    // customer list, the product box adds an item on Enter and the grid deletes on Delete.
    for (QWidget* w : {static_cast<QWidget*>(edtNome), static_cast<QWidget*>(edtProduto), static_cast<QWidget*>(DBGridEh2)})
        w->installEventFilter(this);
}

// Loads an order, or creates one when codigo is 0 or less, and then shows it. A new order gets its
// code from CriarOS before the window opens, so both cases continue on the same path. False means
// that nothing was opened and the user has been told why.
bool TfrmCadOS::Abrir(int codigo, bool somenteLeitura)
{
    m_os->DefinirSomenteLeitura(somenteLeitura);
    // An empty permission list allows editing, and otherwise the answer "N" for EDITAR takes it
    // away. This is set before the order is loaded.
    m_os->DefinirPodeEditar(m_dados.PermissoesBotao.isEmpty() || m_dados.PermissaoBotao(QStringLiteral("EDITAR")) != QLatin1String("N"));
    bool nova = false;
    if (codigo <= 0) {
        try {
            codigo = TEdicaoOS::CriarOS(m_dados);
            nova = true;
        } catch (const std::exception& e) {
            TDialogo::Erro(QStringLiteral("OS"), QString::fromUtf8(e.what()));
            return false;
        }
    }
    if (!m_os->Abrir(codigo, nova)) {
        TDialogo::Avisar(QStringLiteral("OS"), QStringLiteral("OS %1 não encontrada.").arg(codigo));
        return false;
    }
    // vPessoa holds the customer name last accepted. nomeMudou compares the typed text with it to
    // tell a search from an unchanged name.
    vPessoa = nova ? QString() : m_os->OS().Texto(QStringLiteral("NOME"));
    // Marks the order as loaded, so showEvent does not load it a second time; together with
    // m_fechada it tells the destructor whether closing is still due.
    m_aberta = true;
    m_fechada = false;
    tabItens->setCurrentIndex(0);
    FormShow();
    return true;
}

void TfrmCadOS::showEvent(QShowEvent* e)
{
    // The window was shown without a call of Abrir, as happens when it comes from the screen
    // registry. Dynamic properties then carry the request; a missing "codigo" gives 0 and so a new
    // order, and a missing "somenteLeitura" reads as false.
    if (!m_aberta) {
        const QVariant c = property("codigo");
        Abrir(c.isValid() ? c.toInt() : 0, property("somenteLeitura").toBool());
    }
    m_dados.vForm = this;
    m_dados.GetComponentes();
    QDialog::showEvent(e);
}

// Fills the lists of people and then the whole window. cxPessoasClick runs it again, so that
// people registered meanwhile can be chosen.
void TfrmCadOS::FormShow()
{
    m_mostrando = true;
    cbAtendente->clear();
    // The blank first entry with code 0 is where mostrarCabecalho falls back to when the order
    // names nobody.
    cbAtendente->addItem(QString(), 0);
    for (const auto& a : m_os->Atendentes()) cbAtendente->addItem(a.second, a.first);
    // Kept besides the list box because btnNovoApontamentoClick takes its default technician from
    // here.
    m_tecnicos = m_os->Tecnicos();
    cbTecnicoAgenda->clear();
    cbTecnicoAgenda->addItem(QString(), 0);
    for (const auto& t : m_tecnicos) cbTecnicoAgenda->addItem(t.second, t.first);
    // Hiding the button also turns its key off, since cxProdutosClick and cxPessoasClick test
    // isVisible before they act.
    cxProdutos->setVisible(m_dados.vLiberaProduto);
    cxPessoas->setVisible(m_dados.vLiberaPessoa);
    m_mostrando = false;
    RecarregarOS();
}

void TfrmCadOS::RecarregarOS()
{
    // Reading the order again would lose unsaved edits, so it is done when there are none;
    // otherwise the display is refreshed from what m_os holds. Passing Nova() on keeps a new order
    // marked as new.
    if (!m_os->Alterada()) m_os->Abrir(m_os->Codigo(), m_os->Nova());
    mostrarCabecalho();
    AplicarEstadoOS();
    mostrarItens();
    mostrarEventos();
    mostrarFinanceiro();
    mostrarTecnicos();
    mostrarChecklist();
    mostrarAnexos();
    CarregarCamposEAV();
}

// Copies the header of the order into the widgets. m_mostrando is up meanwhile, because
// setPlainText and the totals fire signals whose handlers would write the same values back as
// edits.
void TfrmCadOS::mostrarCabecalho()
{
    m_mostrando = true;
    TEditorRegistro& r = m_os->OS();
    lblNumero->setText(QStringLiteral("OS %1").arg(m_os->Codigo()));
    lblTotalGeral->setText(QStringLiteral("R$ ") + MoedaBr(r.Moeda(QStringLiteral("TOTAL_GERAL"))));
    // An equal text is left alone, which spares cursor and undo history. The modified mark is
    // cleared in both cases, so that leaving the field later does not count as an edit.
    auto poe = [](QLineEdit* e, const QString& t) {
        if (e->text() != t) e->setText(t);
        e->setModified(false);
    };
    poe(edtNome, r.Texto(QStringLiteral("NOME")));
    poe(edtFone, r.Texto(QStringLiteral("FONE1")));
    poe(edtDocumento, r.Texto(QStringLiteral("DOCUMENTO")));
    const int atendente = r.Inteiro(QStringLiteral("FK_ATENDENDE"));
    poe(edtAtendente, atendente > 0 ? QString::number(atendente) : QString());
    // findData gives -1 for a code that is not in the list, and qMax turns that into entry 0, the
    // blank one.
    cbAtendente->setCurrentIndex(qMax(0, cbAtendente->findData(atendente)));
    poe(edtDataInicio, dataTexto(r.Data(QStringLiteral("DATA_INICIO"))));
    poe(edtHoraInicio, horaTexto(r.Campo(QStringLiteral("HORA_INICIO")).toTime()));
    poe(edtPrevisao, r.Texto(QStringLiteral("PREVISAO_ENTREGA")));
    // Date and time are joined by a space; trimming leaves an empty label when the order has
    // neither.
    lblTermino->setText((dataTexto(r.Data(QStringLiteral("DATA_TERMINO"))) + QLatin1Char(' ') +
                         horaTexto(r.Campo(QStringLiteral("HORA_TERMINO")).toTime()))
                            .trimmed());
    cbTecnicoAgenda->setCurrentIndex(qMax(0, cbTecnicoAgenda->findData(r.Inteiro(QStringLiteral("FK_TECNICO_AGENDA")))));
    poe(edtDataAgendada, dataTexto(r.Data(QStringLiteral("DATA_AGENDADA"))));
    poe(edtHoraAgendada, horaTexto(r.Campo(QStringLiteral("HORA_AGENDADA")).toTime()));
    poe(edtDescricao, r.Texto(QStringLiteral("DESCRICAO")));
    poe(edtMarca, r.Texto(QStringLiteral("MARCA")));
    poe(edtModelo, r.Texto(QStringLiteral("MODELO")));
    poe(edtNumeroSerie, r.Texto(QStringLiteral("NUMERO_SERIE")));
    poe(edtAno, r.Texto(QStringLiteral("ANO")));
    poe(edtKm, r.Texto(QStringLiteral("KM")));
    poe(edtPlaca, r.Texto(QStringLiteral("PLACA")));
    auto memo = [](QPlainTextEdit* m, const QString& t) {
        // setPlainText moves the cursor to the start and emits textChanged, so it is avoided while
        // the text already matches.
        if (m->toPlainText() != t) m->setPlainText(t);
    };
    memo(memProblema, r.TextoCru(QStringLiteral("PROBLEMA")));
    memo(memLaudo, r.TextoCru(QStringLiteral("LAUDO")));
    memo(memObservacoes, r.TextoCru(QStringLiteral("OBSERVACOES")));
    AtualizarTotais();
    m_mostrando = false;
}

void TfrmCadOS::AtualizarTotais()
{
    TEditorRegistro& r = m_os->OS();
    // The previous value is put back at the end instead of false. Called from inside
    // mostrarCabecalho the flag has to stay up, called from mostrarItens it has to go down again.
    const bool antes = m_mostrando;
    m_mostrando = true;
    lblTotServicos->setText(MoedaBr(r.Moeda(QStringLiteral("TOTAL_SERVICOS"))));
    lblTotPecas->setText(MoedaBr(r.Moeda(QStringLiteral("TOTAL_PRODUTOS"))));
    lblTotMateriais->setText(MoedaBr(r.Moeda(QStringLiteral("TOTAL_MATERIAIS"))));
    lblTotalGeral->setText(QStringLiteral("R$ ") + MoedaBr(r.Moeda(QStringLiteral("TOTAL_GERAL"))));
    const std::pair<QLineEdit*, const char*> campos[] = {
        {edtDescPercServicos, "DESC_PERC_SERVICOS"}, {edtDescVlServicos, "VL_DESC_SERVICOS"},
        {edtDescPercPecas, "DESC_PERC_PECAS"},       {edtDescVlPecas, "VL_DESC_PECAS"},
        {edtDescPercMateriais, "DESC_PERC_MATERIAIS"}, {edtDescVlMateriais, "VL_DESC_MATERIAIS"}};
    // setText also clears the modified mark, so descontoSaiu ignores these boxes until the user
    // types into them.
    for (const auto& c : campos) c.first->setText(MoedaBr(r.Moeda(QString::fromLatin1(c.second))));
    m_mostrando = antes;
}

// Carries the state worked out by TEdicaoOS over to the widgets: badge, visible actions, balance
// and what may be edited. The rules themselves stay in Estado(); here they are just applied, and
// the layout for the order's type follows at the end.
void TfrmCadOS::AplicarEstadoOS()
{
    const TEstadoOS e = m_os->Estado();
    pnlStatus->setText(e.statusTexto);
    pnlStatus->setStyleSheet(QStringLiteral("background:%1;color:white;font-weight:bold;padding:6px;").arg(e.statusCor));
    cxFaturar->setVisible(e.faturarVisivel);
    cxReceber->setVisible(e.receberVisivel);
    cxFinalizar->setText(e.captionFinalizar);
    cxFinalizar->setEnabled(e.finalizarHabilitado);
    lblRecebido->setText(e.recebido);
    lblPendente->setText(e.pendente);
    lblPendente->setStyleSheet(QStringLiteral("color:%1;font-weight:bold;").arg(e.pendenteEmAberto ? QStringLiteral("#C42222")
                                                                                                   : QStringLiteral("#226428")));
    // The enabled state of the memos is read back by ligarMemo, so a disabled memo stores nothing
    // even if its text changes.
    for (QWidget* w : {pnlCabecalho, static_cast<QWidget*>(grpObjeto), static_cast<QWidget*>(grpProblema),
                       static_cast<QWidget*>(grpLaudo), static_cast<QWidget*>(memObservacoes)})
        w->setEnabled(e.editavel);
    edtProduto->setEnabled(e.editavel);
    // The grid itself stays enabled and just loses its edit triggers, so the rows of a closed
    // order can still be selected and scrolled.
    DBGridEh2->setEditTriggers(e.editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::AnyKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
    // Read-only instead of disabled, which leaves the values legible and open to copying.
    for (QLineEdit* d : {edtDescPercServicos, edtDescVlServicos, edtDescPercPecas, edtDescVlPecas, edtDescPercMateriais,
                         edtDescVlMateriais})
        d->setReadOnly(!e.editavel);
    grdTecnicos->setEditTriggers(e.editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                            : QAbstractItemView::NoEditTriggers);
    grdChecklist->setEditTriggers(e.editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    for (QPushButton* b : {btnNovoApontamento, btnExcluirApontamento, btnCarregarChecklist, btnAnexoAdicionar, btnAnexoExcluir, cxGravar})
        b->setEnabled(e.editavel);
    // On the first load the panel does not exist yet, as RecarregarOS builds the extra fields
    // last; CarregarCamposEAV then sets the state itself.
    pnlCamposExtras ? pnlCamposExtras->setEnabled(e.editavel) : void();
    // Messaging and receiving follow the read-only mode and not e.editavel, so they can remain
    // usable on an order whose fields are locked.
    cxWhats->setEnabled(!m_os->SomenteLeitura());
    cxReceber->setEnabled(!m_os->SomenteLeitura());
    aplicarLayout();
}

// Adapts captions, visible panels and sizes to the layout of the order's type. Each property is
// set in both directions, so a reload after a change of type leaves nothing of the former layout
// behind.
void TfrmCadOS::aplicarLayout()
{
    const TLayoutOS l = m_os->Layout();
    lblTipo->setText(l.rotuloTipo);
    grpObjeto->setTitle(l.secaoObjeto);
    grpProblema->setTitle(l.secaoProblema);
    grpLaudo->setTitle(l.secaoLaudo);
    grpObjeto->setVisible(l.secaoObjeto_visivel);
    pnlMarca->setVisible(l.marcaModeloSerie);
    pnlVeiculo->setVisible(l.anoKmPlaca);
    // The memos get at least 200 pixels of height in layouts that give them priority, otherwise
    // 110.
    const int alto = l.memosNoTopo ? 200 : 110;
    memProblema->setMinimumHeight(alto);
    memLaudo->setMinimumHeight(alto);
    // Zero removes a minimum that an earlier layout may have set.
    edtModelo->setMinimumWidth(l.larguraVeiculo ? 220 : 0);
    edtNumeroSerie->setMinimumWidth(l.larguraVeiculo ? 220 : 0);
}

QString TfrmCadOS::AbaItensAtual() const
{
    switch (tabItens->currentIndex()) {
    case 1: return tipoitemos::Peca;
    case 2: return tipoitemos::Material;
    // Also covers index -1, which a tab bar reports when no tab is current.
    default: return tipoitemos::Servico;
    }
}

// Takes the index to fit the signal and ignores it; the tab bar already has the new index when the
// signal arrives.
void TfrmCadOS::AbrirAbaItens(int)
{
    const bool servicos = AbaItensAtual() == tipoitemos::Servico;
    DBGridEh2->setColumnHidden(ciTecnico, !servicos);
    DBGridEh2->setColumnHidden(ciConcluido, !servicos);
    mostrarItens();
}

// Reads the items of the current tab and rebuilds the grid. m_itens and the rows are filled in the
// same order, so a row number indexes both; itemAtual and itemEditado depend on that. Emptying the
// grid loses the current row, which is why callers that want to keep one select it again.
void TfrmCadOS::mostrarItens()
{
    // Setting cells emits cellChanged, and itemEditado would save each item and call this method
    // again.
    const QSignalBlocker b(DBGridEh2);
    m_itens = m_os->Itens(AbaItensAtual());
    const bool servicos = AbaItensAtual() == tipoitemos::Servico;
    DBGridEh2->setColumnHidden(ciTecnico, !servicos);
    DBGridEh2->setColumnHidden(ciConcluido, !servicos);
    DBGridEh2->setRowCount(0);
    for (const TItemOS& i : m_itens) {
        const int l = DBGridEh2->rowCount();
        DBGridEh2->insertRow(l);
        DBGridEh2->setItem(l, ciCodigo, celula(i.produto > 0 ? QString::number(i.produto) : QString(), true));
        DBGridEh2->setItem(l, ciDescricao, celula(i.discriminacao, true));
        DBGridEh2->setItem(l, ciQtd, celula(qtdTexto(i.qtd), true));
        DBGridEh2->setItem(l, ciPreco, celula(MoedaBr(i.preco), true));
        // The total is not editable; itemEditado has no case for this column.
        DBGridEh2->setItem(l, ciTotal, celula(MoedaBr(i.total)));
        // Shown as code, space, dash and name, for example "7 - Nome". itemEditado reads back the
        // part before the first space, so the code has to come first.
        DBGridEh2->setItem(l, ciTecnico, celula(i.tecnico > 0 ? QString::number(i.tecnico) + QStringLiteral(" - ") + i.nomeTecnico : QString(), true));
        QTableWidgetItem* c = nullptr;
        if (servicos) {
            // The cell names the next step: "Concluir" for a started service (A), the end date for
            // a finished one (F), and "Iniciar" for any other state. Clicking it is handled in
            // montar.
            if (i.situacao == QLatin1String("A")) {
                c = celula(QStringLiteral("Concluir"));
                c->setBackground(QColor(QStringLiteral("#FDF3CD")));
                c->setForeground(QColor(QStringLiteral("#946A15")));
            } else if (i.situacao == QLatin1String("F")) {
                c = celula(dataTexto(i.dataTermino));
                c->setBackground(QColor(QStringLiteral("#DCF5D8")));
                c->setForeground(QColor(QStringLiteral("#2E7C1E")));
            } else {
                c = celula(QStringLiteral("Iniciar"));
                c->setBackground(QColor(QStringLiteral("#ECF6FD")));
                c->setForeground(QColor(QStringLiteral("#0069D2")));
            }
            QFont f = c->font();
            f.setBold(true);
            c->setFont(f);
            c->setTextAlignment(Qt::AlignCenter);
        } else {
            c = celula(QString());
        }
        DBGridEh2->setItem(l, ciConcluido, c);
        // No warranty given and a warranty of zero days differ: the first is an empty cell, the
        // second shows 0.
        DBGridEh2->setItem(l, ciGarantia, celula(i.garantiaDias ? QString::number(*i.garantiaDias) : QString(), true));
    }
    AtualizarTotais();
}

void TfrmCadOS::mostrarEventos()
{
    grdEventos->setRowCount(0);
    for (const TEventoOS& e : m_os->Eventos()) {
        const int l = grdEventos->rowCount();
        grdEventos->insertRow(l);
        const QStringList v{e.dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm")), e.tipo, e.descricao, e.de, e.para, e.usuario};
        for (int c = 0; c < v.size(); ++c) grdEventos->setItem(l, c, celula(v[c]));
    }
}

// Refills the payments and the instalments. m_pagamentos keeps the order of the rows, because
// btnEstornarPagtoClick takes the payment's code from it by row number.
void TfrmCadOS::mostrarFinanceiro()
{
    m_pagamentos = m_os->Pagamentos();
    grdPagtos->setRowCount(0);
    for (const TPagamentoOS& p : m_pagamentos) {
        const int l = grdPagtos->rowCount();
        grdPagtos->insertRow(l);
        // The codes are turned into words with a default: any type but S reads as a receipt, any
        // situation but E as active.
        const QStringList v{dataTexto(p.data) + QLatin1Char(' ') + horaTexto(p.hora),
                            p.tipo == QLatin1String("S") ? QStringLiteral("SINAL") : QStringLiteral("RECEBIMENTO"), p.forma,
                            MoedaBr(p.valor), p.usuario,
                            p.situacao == QLatin1String("E") ? QStringLiteral("ESTORNADO") : QStringLiteral("ATIVO"), p.observacao};
        for (int c = 0; c < v.size(); ++c) grdPagtos->setItem(l, c, celula(v[c]));
    }
    grdParcelas->setRowCount(0);
    for (const TParcelaOS& p : m_os->Parcelas()) {
        const int l = grdParcelas->rowCount();
        grdParcelas->insertRow(l);
        const QString sit = p.situacao == QLatin1String("B") ? QStringLiteral("BAIXADA")
                          : p.situacao == QLatin1String("C") ? QStringLiteral("CANCELADA") : QStringLiteral("EM ABERTO");
        const QStringList v{p.doc, dataTexto(p.vencimento), MoedaBr(p.valor), MoedaBr(p.recebido), sit};
        for (int c = 0; c < v.size(); ++c) grdParcelas->setItem(l, c, celula(v[c]));
    }
    // Needs a payment to act on and a window that is not read-only; whether the order's fields can
    // be edited does not matter here.
    btnEstornarPagto->setEnabled(!m_os->SomenteLeitura() && !m_pagamentos.isEmpty());
}

void TfrmCadOS::btnEstornarPagtoClick()
{
    const int l = grdPagtos->currentRow();
    // Covers a grid without a current row, where currentRow is -1, and a button switched off while
    // a reversal is still running.
    if (l < 0 || l >= m_pagamentos.size() || !btnEstornarPagto->isEnabled()) return;
    TJanelasAcoesOSQt janelas(m_dados, this);
    TAcoesOS acoes(*m_os, janelas);
    btnEstornarPagto->setEnabled(false);
    bool ok = false;
    executar([&] { ok = acoes.EstornarPagamento(m_pagamentos[l].codigo); });
    // Enabled again before the reload, since mostrarFinanceiro decides the state anew from the
    // payments left.
    btnEstornarPagto->setEnabled(true);
    if (ok) RecarregarOS();
}

// Shows the logged hours, with m_apontamentos in row order for tecnicoEditado and for the delete
// button. The blocker keeps the refill from saving each entry again.
void TfrmCadOS::mostrarTecnicos()
{
    const QSignalBlocker b(grdTecnicos);
    m_apontamentos = m_os->Apontamentos();
    grdTecnicos->setRowCount(0);
    for (const TApontamentoOS& a : m_apontamentos) {
        const int l = grdTecnicos->rowCount();
        grdTecnicos->insertRow(l);
        grdTecnicos->setItem(l, ctCodigo, celula(QString::number(a.pessoa), true));
        // The name follows from the code in the first column, so it cannot be typed.
        grdTecnicos->setItem(l, ctTecnico, celula(a.tecnico));
        grdTecnicos->setItem(l, ctInicio, celula(dataTexto(a.dataInicio), true));
        grdTecnicos->setItem(l, ctHoraIni, celula(horaTexto(a.horaInicio), true));
        grdTecnicos->setItem(l, ctFim, celula(dataTexto(a.dataFim), true));
        grdTecnicos->setItem(l, ctHoraFim, celula(horaTexto(a.horaFim), true));
        grdTecnicos->setItem(l, ctHoras, celula(a.horas ? TEdicaoOS::FormatarHoras(*a.horas) : QString(), true));
        grdTecnicos->setItem(l, ctObs, celula(a.observacao, true));
    }
    lblComissao->setText(m_os->TextoPreviaComissao());
}

void TfrmCadOS::mostrarChecklist()
{
    // Without the blocker each setItem would reach checklistEditado and save the answer just read.
    const QSignalBlocker b(grdChecklist);
    m_checklist = m_os->Checklist();
    grdChecklist->setRowCount(0);
    for (const TChecklistOS& c : m_checklist) {
        const int l = grdChecklist->rowCount();
        grdChecklist->insertRow(l);
        grdChecklist->setItem(l, 0, celula(c.item));
        grdChecklist->setItem(l, 1, celula(c.resposta, true));
        grdChecklist->setItem(l, 2, celula(c.observacao, true));
    }
}

void TfrmCadOS::mostrarAnexos()
{
    // Kept in row order, because the buttons that open and delete an attachment find its code by
    // the current row.
    m_anexos = m_os->Anexos();
    grdAnexos->setRowCount(0);
    for (const TAnexoOS& a : m_anexos) {
        const int l = grdAnexos->rowCount();
        grdAnexos->insertRow(l);
        const QStringList v{a.descricao, a.arquivo, a.dataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm")), a.usuario};
        for (int c = 0; c < v.size(); ++c) grdAnexos->setItem(l, c, celula(v[c]));
    }
    // Opening needs no right to edit, so it depends on there being an attachment; adding and
    // deleting are switched in AplicarEstadoOS.
    btnAnexoAbrir->setEnabled(!m_anexos.isEmpty());
}

// Builds the extra fields anew at each reload, since their set comes from m_os and can differ
// after one. Each control writes its value back by field id as soon as it changes.
void TfrmCadOS::CarregarCamposEAV()
{
    const auto& campos = m_os->CarregarCamposEAV();
    // Deleting the panel takes the old controls and their connections along; on the first call the
    // pointer is null and nothing happens.
    delete pnlCamposExtras;
    pnlCamposExtras = new QWidget;
    if (campos.isEmpty()) {
        auto* l = new QLabel(TEdicaoOS::TextoSemCamposEAV(), pnlCamposExtras);
        l->move(12, 12);
        l->adjustSize();
    }
    int n = 0;
    int alturaTotal = 60;
    for (const TCampoEAV& c : campos) {
        const int x = 12 + (n % 3) * 410;
        const int y = 12 + (n / 3) * 50;
        auto* rotulo = new QLabel(c.Rotulo, pnlCamposExtras);
        rotulo->move(x, y);
        QWidget* ctrl = nullptr;
        if (c.TipoDado == QLatin1String("L")) {
            auto* cb = new QComboBox(pnlCamposExtras);
            cb->addItems(c.Lista);
            // Selected before the signal is connected, so showing the field does not store a
            // value. When the held value is not in the list, indexOf gives -1 and the first entry
            // is shown.
            cb->setCurrentIndex(qMax(0, c.Lista.indexOf(m_os->ValorEAV(c.Id))));
            cb->setFixedWidth(390);
            const int id = c.Id;
            connect(cb, &QComboBox::currentTextChanged, this, [this, id](const QString& t) {
                executar([&] { m_os->DefinirValorEAV(id, t); });
            });
            ctrl = cb;
        } else {
            auto* e = new QLineEdit(m_os->ValorEAV(c.Id), pnlCamposExtras);
            // Type C gets the full width of its column, other types a short box of 140 pixels.
            e->setFixedWidth(c.TipoDado == QLatin1String("C") ? 390 : 140);
            const int id = c.Id;
            connect(e, &QLineEdit::textEdited, this, [this, id](const QString& t) {
                executar([&] { m_os->DefinirValorEAV(id, t); });
            });
            ctrl = e;
        }
        ctrl->setObjectName(QStringLiteral("eav%1").arg(c.Id));
        ctrl->move(x, y + 18);
        // Ends up as the bottom of the last line: for a field at y = 62 the panel is 122 pixels
        // high.
        alturaTotal = y + 60;
        ++n;
    }
    // The third column ends at 832 + 390 = 1222, inside the 1250 given here. The size has to be
    // set by hand, as the panel has no layout and the scroll area does not resize it.
    pnlCamposExtras->setMinimumSize(1250, alturaTotal);
    pnlCamposExtras->resize(1250, alturaTotal);
    scrCamposExtras->setWidget(pnlCamposExtras);
    // The panel is a new widget and starts enabled, so the lock set by AplicarEstadoOS on its
    // predecessor has to be applied again.
    pnlCamposExtras->setEnabled(m_os->Editavel());
}

// --- Header fields -----------------------------------------------------------------------------

bool TfrmCadOS::executar(const std::function<void()>& passo)
{
    // Runs a step and tells by its answer whether it went through. An EEdicaoOS is shown as a
    // warning and the other exceptions as errors. They are caught here because Qt does not support
    // exceptions passing through its signal and event handling. The narrower type has to stand
    // before std::exception, or that handler would take it.
    try {
        passo();
        return true;
    } catch (const EEdicaoOS& e) {
        TDialogo::Avisar(QStringLiteral("OS"), e.Message());
    } catch (const EFiscException& e) {
        TDialogo::Erro(QStringLiteral("OS"), e.Message());
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("OS"), QString::fromUtf8(e.what()));
    }
    return false;
}

// Ties a text box to a column of the order: the trimmed text is stored when the user leaves the
// box, and a refusal brings the held value back.
void TfrmCadOS::ligarCampo(QLineEdit* e, const QString& coluna)
{
    connect(e, &QLineEdit::editingFinished, this, [this, e, coluna] {
        if (m_mostrando || !e->isModified()) return;
        // Cleared before storing: a message box takes the focus away, and a box still marked as
        // modified could be stored a second time.
        e->setModified(false);
        if (!executar([&] { m_os->DefineCampo(coluna, e->text().trimmed()); })) mostrarCabecalho();
    });
}

// A QPlainTextEdit has no editingFinished signal, so a memo is stored at each change and as typed,
// without trimming.
void TfrmCadOS::ligarMemo(QPlainTextEdit* m, const QString& coluna)
{
    connect(m, &QPlainTextEdit::textChanged, this, [this, m, coluna] {
        if (m_mostrando || !m->isEnabled()) return;
        executar([&] { m_os->DefineCampo(coluna, m->toPlainText()); });
    });
}

// Stores the agenda's date or hour when its box is left. After a refusal the held value is shown
// again and the focus returns to the box.
void TfrmCadOS::campoAgendaSaiu(QLineEdit* e, bool hora)
{
    if (m_mostrando || !e->isModified()) return;
    e->setModified(false);
    const bool ok = executar([&] {
        if (hora) {
            const auto h = TEdicaoOS::HoraDigitada(e->text());
            // Without a value a null of the column's own type is stored, which clears the
            // appointment instead of setting midnight.
            m_os->DefineCampo(QStringLiteral("HORA_AGENDADA"), h ? QVariant(*h) : QVariant(QMetaType(QMetaType::QTime)));
        } else {
            const auto d = TEdicaoOS::DataDigitada(e->text(), QDate::currentDate());
            m_os->DefineCampo(QStringLiteral("DATA_AGENDADA"), d ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate)));
        }
    });
    // Run after success as well, so that the accepted input appears in the usual dd/MM/yyyy or
    // HH:mm form.
    mostrarCabecalho();
    if (!ok) {
        e->setFocus();
        return;
    }
    // Comes after an accepted hour and not after a date; a refused input has already left the
    // method.
    if (hora) m_os->VerificarAgenda();
}

// Searches customers while the name is typed. It hangs on textEdited, which setText does not emit,
// so filling the header does not open the list.
void TfrmCadOS::nomeMudou(const QString& texto)
{
    if (m_mostrando) return;
    // Typing back to the accepted name, or emptying the box, ends the search and hides the list.
    if (texto.trimmed() == vPessoa || texto.trimmed().isEmpty()) {
        grdClientes->setVisible(false);
        return;
    }
    m_clientes = m_os->PesquisarClientes(texto);
    grdClientes->setRowCount(0);
    for (const TClienteOS& c : m_clientes) {
        const int l = grdClientes->rowCount();
        grdClientes->insertRow(l);
        grdClientes->setItem(l, 0, celula(c.razao));
        grdClientes->setItem(l, 1, celula(c.cnpj));
    }
    // A first row already selected lets Enter in the name box take the best placed match without
    // using the arrows.
    if (!m_clientes.isEmpty()) grdClientes->selectRow(0);
    grdClientes->setVisible(true);
}

void TfrmCadOS::clienteEscolhido(int linha)
{
    // Enter on a list without matches arrives here with row -1 and is ignored.
    if (linha < 0 || linha >= m_clientes.size()) return;
    const TClienteOS c = m_clientes[linha];
    grdClientes->setVisible(false);
    // vPessoa changes after a successful selection alone; after a refusal the former name stays
    // the accepted one and the refill puts it back into the box.
    if (executar([&] { m_os->SelecionarCliente(c.codigo); })) vPessoa = c.razao;
    mostrarCabecalho();
}

// Stores a discount for one group of items, as a percentage or as an amount depending on the box
// that was left. An emptied box reads as zero.
void TfrmCadOS::descontoSaiu(const QString& tipo, bool percentual, QLineEdit* e)
{
    if (m_mostrando || !e->isModified()) return;
    e->setModified(false);
    const auto v = lerValor(e->text());
    executar([&] {
        // Thrown inside the step so that executar shows it like any other refusal by the editor.
        if (!v) throw EEdicaoOS(QStringLiteral("Valor inválido: %1").arg(e->text()));
        if (percentual)
            m_os->DefinirDescontoPercentual(tipo, *v);
        else
            m_os->DefinirDescontoValor(tipo, *v);
    });
    // Fills both boxes of each group from the order, so the one that was not typed in is refreshed
    // too and an invalid text disappears.
    AtualizarTotais();
}

// --- Items -------------------------------------------------------------------------------------

int TfrmCadOS::itemAtual() const
{
    const int l = DBGridEh2->currentRow();
    // Zero means that no item is current; the callers treat 0 or less as nothing to do.
    return l >= 0 && l < m_itens.size() ? m_itens[l].codigo : 0;
}

// Gives TEdicaoOS a way to ask for a variant without knowing any window. A dismissed dialog, or
// one without a choice, answers nullopt. The result carries code and price and leaves the
// description empty. The lambda holds this, so it must not outlive the form.
TEdicaoOS::TEscolhaGrade TfrmCadOS::escolhaGrade()
{
    return [this](int produto) -> std::optional<TGradeOS> {
        TFrmGradeOS g(*m_os, this);
        g.AbreGrade(produto);
        if (ServicoJanelas::Atual().Exibir(g) != QDialog::Accepted || g.idGrade <= 0) return std::nullopt;
        return TGradeOS{g.idGrade, QString(), g.preco};
    };
}

// Enter in the product box: adds what was typed or scanned to the current tab, then returns the
// focus to the box for the next one.
void TfrmCadOS::edtProdutoEnter()
{
    const QString texto = edtProduto->text().trimmed();
    if (texto.isEmpty()) {
        // Enter on an empty box ends the entry of items and moves on to the start date.
        edtDataInicio->setFocus();
        return;
    }
    try {
        m_os->IncluirProdutoPorCodigo(texto, AbaItensAtual(), escolhaGrade());
        // Reached on success; after a refusal the text stays in the box to be corrected.
        edtProduto->clear();
    } catch (const EEdicaoOS& e) {
        // The title of the message depends on how its text begins. If that wording changes where
        // it is thrown, this test has to change with it, or the message falls back to the title
        // "OS".
        const bool aba = e.Message().startsWith(QStringLiteral("Este código é um"));
        TDialogo::Avisar(aba ? QStringLiteral("Item x aba") : QStringLiteral("OS"), e.Message());
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("OS"), QString::fromUtf8(e.what()));
    }
    mostrarItens();
    // The added item is looked for at the end of the grid, so the last row becomes the current
    // one.
    if (DBGridEh2->rowCount() > 0) DBGridEh2->selectRow(DBGridEh2->rowCount() - 1);
    edtProduto->setFocus();
}

// Saves one edited cell. The change is made on a copy of the item, so a refusal leaves m_itens
// untouched, and the refill at the end replaces the typed text by what is held.
void TfrmCadOS::itemEditado(int linha, int coluna)
{
    if (linha < 0 || linha >= m_itens.size()) return;
    TItemOS item = m_itens[linha];
    const QString texto = DBGridEh2->item(linha, coluna) ? DBGridEh2->item(linha, coluna)->text().trimmed() : QString();
    executar([&] {
        switch (coluna) {
        case ciCodigo: {
            // Text that is no number gives 0, and no product is applied then.
            const int produto = texto.toInt();
            if (produto > 0) m_os->AplicarProduto(item, produto, AbaItensAtual());
            // The description takes the product's own, cut to 50 characters.
            if (const auto p = m_os->Produto(produto)) item.discriminacao = p->descricao.left(50);
            break;
        }
        case ciDescricao: {
            item.discriminacao = texto;
            const int achado = m_os->ProdutoDoFiltro(texto, AbaItensAtual());
            // The text links a product only to a row that has none; rewording an item that already
            // has its product leaves the product as it is.
            if (item.produto == 0 && achado > 0) m_os->AplicarProduto(item, achado, AbaItensAtual());
            break;
        }
        case ciQtd: {
            const auto v = lerValor(texto);
            // A quantity has to be above zero. An emptied cell reads as zero and is refused as
            // well.
            if (!v || *v <= Currency()) throw EEdicaoOS(QStringLiteral("Quantidade inválida: %1").arg(texto));
            item.qtd = *v;
            break;
        }
        case ciPreco: {
            const auto v = lerValor(texto);
            // Unlike the quantity, a price of zero is accepted; a negative one is not.
            if (!v || *v < Currency()) throw EEdicaoOS(QStringLiteral("Preço inválido: %1").arg(texto));
            item.preco = *v;
            break;
        }
        // Takes the part before the first space: "7 - Nome" gives 7 and so does a plain "7". An
        // emptied cell gives 0, which the grid shows as no technician.
        case ciTecnico: item.tecnico = texto.section(QLatin1Char(' '), 0, 0).toInt(); break;
        case ciGarantia:
            // An empty cell removes the value instead of storing zero days.
            if (texto.isEmpty())
                item.garantiaDias.reset();
            else
                item.garantiaDias = texto.toInt();
            break;
        // Leaves the lambda before GravarItem, so columns without a case save nothing.
        default: return;
        }
        m_os->GravarItem(item, escolhaGrade());
    });
    mostrarItens();
    // The refill dropped the selection; the row is selected again if the grid still has that many.
    if (linha < DBGridEh2->rowCount()) DBGridEh2->selectRow(linha);
}

void TfrmCadOS::ExcluirItem()
{
    // Does not test whether the order may be edited; the two key handlers that call it do so
    // first.
    const int item = itemAtual();
    if (item <= 0) return;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Excluir Item?"))) return;
    executar([&] { m_os->ExcluirItem(item); });
    mostrarItens();
}

// Starts the service of the current row, called by F6 and by the click on its status cell. It
// tests Editavel itself because the key arrives whatever the state of the order.
void TfrmCadOS::IniciarServico()
{
    const int item = itemAtual();
    if (item <= 0 || !m_os->Editavel()) return;
    executar([&] { m_os->IniciarServico(item); });
    // Items, hours and timeline are read again after a refusal too, so the three grids agree with
    // what m_os holds.
    mostrarItens();
    mostrarTecnicos();
    mostrarEventos();
}

// The counterpart of IniciarServico for F7 and the status cell, with the same conditions and the
// same three refills.
void TfrmCadOS::FinalizarServico()
{
    const int item = itemAtual();
    if (item <= 0 || !m_os->Editavel()) return;
    executar([&] { m_os->FinalizarServico(item); });
    mostrarItens();
    mostrarTecnicos();
    mostrarEventos();
}

// --- Hours, checklist, attachments ---------------------------------------------------------------

void TfrmCadOS::btnNovoApontamentoClick()
{
    TApontamentoOS a;
    // The technician of the agenda is proposed first, then the first one of the list; with neither
    // the code stays 0 and GravarApontamento has to deal with it.
    a.pessoa = cbTecnicoAgenda->currentData().toInt();
    if (a.pessoa <= 0 && !m_tecnicos.isEmpty()) a.pessoa = m_tecnicos.first().first;
    const QDateTime agora = QDateTime::currentDateTime();
    a.dataInicio = agora.date();
    // Built from hour and minute so that the stored start has no seconds, matching what the grid
    // can show.
    a.horaInicio = QTime(agora.time().hour(), agora.time().minute());
    executar([&] { m_os->GravarApontamento(a); });
    mostrarTecnicos();
}

void TfrmCadOS::btnExcluirApontamentoClick()
{
    const int l = grdTecnicos->currentRow();
    if (l < 0 || l >= m_apontamentos.size()) return;
    // The code is taken from m_apontamentos by row, so the list must not be refilled between
    // reading the row and deleting.
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Excluir o apontamento selecionado?"))) return;
    executar([&] { m_os->ExcluirApontamento(m_apontamentos[l].codigo); });
    mostrarTecnicos();
}

// Works like itemEditado for the hours grid: a copy is changed, saved and the grid filled again,
// so a refused input vanishes.
void TfrmCadOS::tecnicoEditado(int linha, int coluna)
{
    if (linha < 0 || linha >= m_apontamentos.size()) return;
    TApontamentoOS a = m_apontamentos[linha];
    const QString t = grdTecnicos->item(linha, coluna) ? grdTecnicos->item(linha, coluna)->text().trimmed() : QString();
    executar([&] {
        switch (coluna) {
        case ctCodigo: a.pessoa = t.toInt(); break;
        // Today's date goes along as the reference for DataDigitada. When no value comes back, an
        // invalid date is stored in the entry, which the grid shows as an empty cell.
        case ctInicio: a.dataInicio = TEdicaoOS::DataDigitada(t, QDate::currentDate()).value_or(QDate()); break;
        case ctHoraIni: a.horaInicio = TEdicaoOS::HoraDigitada(t).value_or(QTime()); break;
        case ctFim: a.dataFim = TEdicaoOS::DataDigitada(t, QDate::currentDate()).value_or(QDate()); break;
        case ctHoraFim: a.horaFim = TEdicaoOS::HoraDigitada(t).value_or(QTime()); break;
        case ctHoras: a.horas = TEdicaoOS::HorasDigitadas(t); break;
        case ctObs: a.observacao = t; break;
        // Other columns, such as the technician's name, leave without saving.
        default: return;
        }
        m_os->GravarApontamento(a);
    });
    mostrarTecnicos();
    if (linha < grdTecnicos->rowCount()) grdTecnicos->selectRow(linha);
}

void TfrmCadOS::checklistEditado(int linha, int coluna)
{
    // Column 0 is the question itself and not an answer, so changes there are not stored.
    if (linha < 0 || linha >= m_checklist.size() || coluna < 1) return;
    // Answer and note are saved together, so both are read from the row whichever of them was
    // edited.
    const QString resposta = grdChecklist->item(linha, 1) ? grdChecklist->item(linha, 1)->text() : QString();
    const QString obs = grdChecklist->item(linha, 2) ? grdChecklist->item(linha, 2)->text() : QString();
    executar([&] { m_os->GravarRespostaChecklist(m_checklist[linha].codigo, resposta, obs); });
    mostrarChecklist();
}

void TfrmCadOS::btnCarregarChecklistClick()
{
    QString msg;
    // The message of CarregarChecklist is shown when it succeeded; a failure has already been
    // reported by executar.
    if (executar([&] { msg = m_os->CarregarChecklist(); })) TDialogo::Informar(QStringLiteral("Checklist"), msg);
    mostrarChecklist();
}

void TfrmCadOS::btnAnexoAdicionarClick()
{
    const QString arquivo = ServicoJanelas::Atual().EscolherArquivo(this, QStringLiteral("Selecione o arquivo para anexar na OS"),
                                                                     QStringLiteral("Todos os arquivos (*)"));
    // An empty name means that the user cancelled the file dialog.
    if (arquivo.isEmpty()) return;
    executar([&] { m_os->AdicionarAnexo(arquivo); });
    mostrarAnexos();
}

void TfrmCadOS::btnAnexoAbrirClick()
{
    const int l = grdAnexos->currentRow();
    if (l < 0 || l >= m_anexos.size()) return;
    m_os->AbrirAnexo(m_anexos[l].codigo);
}

void TfrmCadOS::btnAnexoExcluirClick()
{
    const int l = grdAnexos->currentRow();
    if (l < 0 || l >= m_anexos.size()) return;
    executar([&] { m_os->ExcluirAnexo(m_anexos[l].codigo); });
    mostrarAnexos();
}

// --- Bottom bar --------------------------------------------------------------------------------

void TfrmCadOS::cxGravarClick()
{
    // F2 calls this directly, past the button, so its enabled state has to be checked here.
    if (!cxGravar->isEnabled()) return;
    // Without changes there is nothing to write and no question to ask; the message and the reload
    // follow all the same.
    if (m_os->Alterada()) {
        if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja salvar OS?"))) return;
        // A failed save ends here, which leaves the edits in the window for another attempt.
        if (!executar([&] { m_os->Gravar(); })) return;
    }
    TDialogo::Informar(QStringLiteral("OS"), QStringLiteral("OS salva com sucesso!"));
    RecarregarOS();
}

void TfrmCadOS::cxSairClick()
{
    // When fechar answers false the window stays open; this holds for reject too.
    if (fechar()) accept();
}

// Escape as handled by QDialog and the window's close button both end in reject, so overriding it
// makes them pass through the question about unsaved changes.
void TfrmCadOS::reject()
{
    if (fechar()) QDialog::reject();
}

// Settles the order before the window goes and answers whether it may. Unsaved changes are asked
// about while the order is editable; in any other state they are not offered for saving.
bool TfrmCadOS::fechar()
{
    // A second call does nothing, so the order is closed once even when several ways of leaving
    // meet.
    if (m_fechada) return true;
    if (m_os->Alterada() && m_os->Editavel()) {
        const int r = TDialogo::Perguntar(QStringLiteral("Confirmação"),
                                          u("Existem alterações não gravadas. Deseja gravá-las antes de sair?"),
                                          {QStringLiteral("Sim"), u("Não"), QStringLiteral("Cancelar")}, {}, {}, 0);
        // The answers count from 0 in the order of the captions, so 2 is "Cancelar"; a negative
        // one, from a dismissed question, is treated the same.
        if (r == 2 || r < 0) return false;
        // "Sim" with a failed save keeps the window open, otherwise the edits would be lost with
        // it.
        if (r == 0 && !executar([&] { m_os->Gravar(); })) return false;
    }
    m_os->Fechar();
    // Tells the destructor that there is nothing left to close.
    m_fechada = true;
    return true;
}

void TfrmCadOS::cxProdutosClick()
{
    // F4 comes here even when the button is hidden for lack of the right, so visibility is tested
    // along with the enabled state.
    if (!cxProdutos->isVisible() || !cxProdutos->isEnabled()) return;
    AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Produtos"), 0, this);
    // Products registered in that window can be found by the item entry afterwards.
    m_os->RecarregarProdutos();
}

void TfrmCadOS::cxPessoasClick()
{
    if (!cxPessoas->isVisible() || !cxPessoas->isEnabled()) return;
    // Keeps F5 and the button from opening a second window while the first is still open.
    cxPessoas->setEnabled(false);
    AbrirTelaRegistrada(QStringLiteral("TfrmCadPessoa"), QStringLiteral("Pessoas"), 0, this);
    cxPessoas->setEnabled(true);
    FormShow();
}

void TfrmCadOS::cxFinalizarClick()
{
    // An unset action makes the button and its key do nothing.
    if (!cxFinalizar->isEnabled() || !AoFinalizar) return;
    AoFinalizar(*this);
}

void TfrmCadOS::cxFaturarClick()
{
    // AplicarEstadoOS hides the button when billing does not apply, and this test makes F8 follow
    // it; cxReceberClick does the same for F9.
    if (!cxFaturar->isVisible() || !cxFaturar->isEnabled() || !AoFaturar) return;
    AoFaturar(*this);
}

void TfrmCadOS::cxReceberClick()
{
    if (!cxReceber->isVisible() || !cxReceber->isEnabled() || !AoReceber) return;
    AoReceber(*this);
}

void TfrmCadOS::cxWhatsClick()
{
    if (!cxWhats->isEnabled() || !AoWhats) return;
    AoWhats(*this);
}

// --- Keys --------------------------------------------------------------------------------------

void TfrmCadOS::keyPressEvent(QKeyEvent* e)
{
    // Maps the window's keys. The function keys go through the click handlers where there is a
    // button, so a key obeys the same visible and enabled tests as the mouse.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_W:
        if (ctrl) {
            cxWhatsClick();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (QWidget* f = QApplication::focusWidget(); f && f != DBGridEh2 && DBGridEh2->isAncestorOf(f)) break;
        cxSairClick();
        return;
    case Qt::Key_Delete:
        // The grid itself must have the focus; in a text box or an open cell editor Delete has to
        // erase text instead of an item.
        if (m_os->Editavel() && DBGridEh2->hasFocus()) {
            ExcluirItem();
            return;
        }
        break;
    case Qt::Key_F2: cxGravarClick(); return;
    case Qt::Key_F3: cxFinalizarClick(); return;
    case Qt::Key_F4: cxProdutosClick(); return;
    case Qt::Key_F5: cxPessoasClick(); return;
    case Qt::Key_F6: IniciarServico(); return;
    case Qt::Key_F7: FinalizarServico(); return;
    case Qt::Key_F8: cxFaturarClick(); return;
    case Qt::Key_F9: cxReceberClick(); return;
    case Qt::Key_F11:
        // The box is disabled while the order cannot be edited, so F11 then does nothing.
        if (edtProduto->isEnabled()) edtProduto->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter works like Tab and walks through the fields, instead of pressing a default button
        // as QDialog would.
        focusNextChild();
        return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

// Sees the keys of the name box, the product box and the item grid before these widgets do.
// Answering true consumes the key; whatever is not handled goes on along the normal path.
bool TfrmCadOS::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Consumed here, because otherwise Enter would travel up to keyPressEvent and move the focus
    // away from the box.
    if (o == edtProduto && enter) {
        edtProdutoEnter();
        return true;
    }
    // The focus stays in the name box while the list is open, so the user can go on typing; the
    // arrows and Enter are redirected to the list.
    if (o == edtNome && grdClientes->isVisible()) {
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            const int l = qBound(0, grdClientes->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), grdClientes->rowCount() - 1);
            grdClientes->selectRow(l);
            return true;
        }
        if (enter) {
            clienteEscolhido(grdClientes->currentRow());
            return true;
        }
    }
    // An open cell editor is a widget of its own and gets its keys itself, so this concerns a
    // selected row. The key is consumed even when the order is locked.
    if (o == DBGridEh2 && k->key() == Qt::Key_Delete) {
        if (m_os->Editavel()) ExcluirItem();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void FaturarOS(TDados& dados, int aOS, QWidget* parent)
{
    // Supplies the windows that the billing needs and catches nothing, so a caller has to handle
    // its exceptions, as AoFaturar does by running it inside executar.
    TJanelasAcoesOSQt janelas(dados, parent);
    TFaturamentoOS(dados, janelas).FaturarOS(aOS);
}
