/*
 * Searches the tax rules by NCM, origin, destination and CFOP, and shows them in one grid with the
 * products of the selected rule's NCM in another. A search goes through listar, which replaces
 * m_regras and refills the grid; a grid row number is then used as an index into m_regras by the
 * product list, the editor and the product report, so both must keep the same order. Key presses
 * in the filter fields pass through eventFilter, which drives the move from field to field and the
 * checks on the way. Printing picks its report by the open tab.
 */
#include "backoffice/fiscalfiles/taxtables/telas/FrmBuscaTribNCM.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/fiscalfiles/taxtables/RegraNCM.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmCadTribNcm.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmConsultasFiscais.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/RelatorioListagem.h"
#include "common/ui/ServicoJanelas.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using tabelas::TDestinoCheckCfop;

void TfrmBuscaTribNCM::Registrar()
{
    // The factory returns null while the global Dados is not set, because the window holds a
    // reference to it.
    TRegistroTelas::Registrar(QStringLiteral("TfrmBuscaTribNCM"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmBuscaTribNCM(*Dados, parent) : nullptr;
    });
}

TfrmBuscaTribNCM::TfrmBuscaTribNCM(TDados& dados, QWidget* parent) : QWidget(parent), m_dados(dados), m_busca(dados)
{
    setObjectName(QStringLiteral("frmBuscaTribNCM"));
    setWindowTitle(QStringLiteral("Tributação Por NCM - Descontinuado"));
    m_direitos = TDireitosTela::Ler(dados, QString::fromLatin1(tabelas::TRegraNCM::kMenu),
                                    QStringLiteral("TfrmBuscaTribNCM"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    raiz->addLayout(topo);
    // Builds a filter field with its lookup button and returns the field, handing the button back
    // through the reference. The event filter installed here is what makes Enter and F4 work in
    // the four fields.
    auto campo = [&](const char* nome, const QString& dica, int tamanho, QToolButton*& botao) {
        QLineEdit* e = CampoTela(nome, this, tamanho);
        e->setPlaceholderText(dica);
        e->setToolTip(dica);
        topo->addWidget(e, 1);
        botao = new QToolButton(this);
        // Drops the "edt" prefix to name the button after its field: "edtNCM" gives "btnNCM".
        botao->setObjectName(QStringLiteral("btn") + QString::fromLatin1(nome).mid(3));
        botao->setText(QStringLiteral("..."));
        // Without focus of its own, the button leaves the cursor in the field being typed when it
        // is clicked.
        botao->setFocusPolicy(Qt::NoFocus);
        topo->addWidget(botao);
        e->installEventFilter(this);
        return e;
    };
    edtNCM = campo("edtNCM", QStringLiteral("NCM"), 10, btnNCM);
    edtOrigem = campo("edtOrigem", QStringLiteral("Origem"), 2, btnOrigem);
    edtDestino = campo("edtDestino", QStringLiteral("Destino"), 2, btnDestino);
    edtCFOP = campo("edtCFOP", QStringLiteral("CFOP"), 4, btnCFOP);
    Maiusculas(edtOrigem);
    Maiusculas(edtDestino);
    // The validator accepts digits alone but the value stays text, so leading zeros of an NCM
    // survive.
    for (QLineEdit* e : {edtNCM, edtCFOP})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    chkVendaTarnelo = new QCheckBox(QStringLiteral("Venda Tarnelo"), this);
    chkVendaTarnelo->setObjectName(QStringLiteral("chkVendaTarnelo"));
    topo->addWidget(chkVendaTarnelo);
    btnPesquisar = BotaoTela("btnPesquisar", QStringLiteral("&Pesquisar"), this);
    topo->addWidget(btnPesquisar);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
    connect(btnNCM, &QToolButton::clicked, this, [this] { btnNCMClick(); });
    connect(btnCFOP, &QToolButton::clicked, this, [this] { btnCFOPClick(); });
    // The origin and destination buttons have no lookup here.

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = GradeLista("DBGrid1", 13, PageControl1);
    TitulosGrade(DBGrid1,
                 {QStringLiteral("NCM"), QStringLiteral("ORIGEM"), QStringLiteral("DESTINO"), QStringLiteral("CFOP"),
                  QStringLiteral("CSOSN"), QStringLiteral("CST.ICMS"), QStringLiteral("ALIQ.ICMS"),
                  QStringLiteral("PIS/COFINS ENTRADA"), QStringLiteral("PIS/COFINS SAIDA"), QStringLiteral("ALIQ.PIS"),
                  QStringLiteral("ALIQ.COFINS"), QStringLiteral("CST.IPI"), QStringLiteral("ALIQ.IPI")},
                 -1);
    {
        // Codes narrow, the PIS/COFINS titles whole.
        const int larguras[] = {90, 64, 64, 60, 60, 76, 84, 150, 140, 76, 96, 70, 76};
        for (int c = 0; c < 13; ++c) DBGrid1->setColumnWidth(c, larguras[c]);
    }
    PageControl1->addTab(DBGrid1, QStringLiteral("Tributações"));
    DBGridProdutos = GradeLista("DBGridProdutos", 4, PageControl1);
    TitulosGrade(DBGridProdutos,
                 {QStringLiteral("EMPRESA"), QStringLiteral("CODIGO"), QStringLiteral("COD.BARRAS"),
                  QStringLiteral("DESCRIÇÃO")},
                 -1);
    for (int c = 0; c < 3; ++c) DBGridProdutos->setColumnWidth(c, c == 2 ? 140 : 90);
    PageControl1->addTab(DBGridProdutos, QStringLiteral("Produtos Com NCM"));
    raiz->addWidget(PageControl1, 1);
    // A new row reloads the products, while a move along the same row shows the NCM.
    // m_colunaAnterior is -1 while the grid is being filled, which keeps that message from
    // appearing for changes the user did not make.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int c, int pr, int) {
        if (r != pr) produtos();
        // Moving to another column shows the current rule's NCM.
        if (r == pr && r >= 0 && c != m_colunaAnterior && m_colunaAnterior >= 0 && r < int(m_regras.size()))
            TDialogo::Mensagem(m_regras[size_t(r)].ncm);
        m_colunaAnterior = c;
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { btnAlterarClick(); });

    auto* barra = new QHBoxLayout;
    btnAlterar = BotaoTela("btnAlterar", QStringLiteral("F3 | Alterar"), this);
    btnNovo = BotaoTela("btnNovo", QStringLiteral("F2 | Novo"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F4 | Imprimir"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 | Atualizar"), this);
    for (QPushButton* b : {btnAlterar, btnNovo, btnImprimir, btnAtualizar}) barra->addWidget(b);
    barra->addStretch(1);
    raiz->addLayout(barra);
    // Hiding the buttons does not disable F2, F3 or the double click, so btnNovoClick and
    // btnAlterarClick test the rights again.
    btnNovo->setVisible(m_direitos.incluir);
    btnAlterar->setVisible(m_direitos.alterar);
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });

    auto* teclas = new TTeclasTela(this);
    // Enter is left to eventFilter, which runs the NCM and CFOP checks between fields instead of
    // merely advancing.
    teclas->enterAvanca = false;
    teclas->Ao(Qt::Key_F2, [this] { btnNovoClick(); });
    teclas->Ao(Qt::Key_F3, [this] { btnAlterarClick(); });
    teclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });
    // F4 opens the lookup of the NCM or CFOP filter where the focus is, and prints elsewhere.
    teclas->Ao(Qt::Key_F4, [this] {
        if (focusWidget() == edtNCM)
            btnNCMClick();
        else if (focusWidget() == edtCFOP)
            btnCFOPClick();
        else if (focusWidget() != edtOrigem && focusWidget() != edtDestino)
            btnImprimirClick();
    });
}

TfrmBuscaTribNCM::~TfrmBuscaTribNCM() = default;

// The first listing waits until the window is shown and runs once. Showing the window again after
// hiding it keeps the current list and filters.
void TfrmBuscaTribNCM::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_mostrada) return;
    m_mostrada = true;
    listar({});
    edtNCM->setFocus();
}

tabelas::TFiltroRegras TfrmBuscaTribNCM::filtro() const
{
    return {edtNCM->text().trimmed(), edtOrigem->text().trimmed(), edtDestino->text().trimmed(),
            edtCFOP->text().trimmed(), chkVendaTarnelo->isChecked()};
}

// Reloads the rules and both grids. A failed query empties m_regras as well as the grid, so no row
// can point to a rule of the previous search.
void TfrmBuscaTribNCM::listar(const tabelas::TFiltroRegras& f)
{
    try {
        m_regras = m_busca.Listar(f);
    } catch (const std::exception& e) {
        m_regras.clear();
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    QVector<QStringList> linhas;
    for (const auto& r : m_regras)
        linhas << QStringList{r.ncm,  r.origem, r.destino, r.cfop,    r.csosn,   r.csticms, r.aliqIcms,
                              r.cste, r.csts,   r.aliqPis, r.aliqCof, r.cstipi,  r.aliqIpi};
    // The order matters here: the column is set to -1 before filling to silence the NCM message,
    // and takes the real current column afterwards so that the next move by the user is compared
    // with it.
    m_colunaAnterior = -1;
    // Counting from 0, columns 6, 9, 10 and 12 are the ICMS, PIS, COFINS and IPI rates.
    PreencherGrade(DBGrid1, linhas, {6, 9, 10, 12}, m_regras.empty() ? -1 : 0);
    m_colunaAnterior = DBGrid1->currentColumn();
    // Called directly because the selected row may have the same number as before the search, and
    // then the grid's row change cannot be relied on to reload the products.
    produtos();
}

// Lists the products of the current rule's NCM. With no current row, or when the query fails, the
// grid is filled with nothing, so products of another NCM do not remain on screen.
void TfrmBuscaTribNCM::produtos()
{
    const int r = DBGrid1->currentRow();
    QVector<QStringList> linhas;
    if (r >= 0 && r < int(m_regras.size())) {
        try {
            for (const auto& p : m_busca.ProdutosDoNcm(m_regras[size_t(r)].ncm))
                linhas << QStringList{QString::number(p.empresa), QString::number(p.codigo), p.codbarra, p.descricao};
        } catch (const std::exception& e) {
            TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        }
    }
    PreencherGrade(DBGridProdutos, linhas, {}, linhas.isEmpty() ? -1 : 0);
}

void TfrmBuscaTribNCM::btnPesquisarClick()
{
    listar(filtro());
}

void TfrmBuscaTribNCM::btnAtualizarClick()
{
    // The empty filter brings back the full list; what is typed in the fields stays there but is
    // not applied until the next search.
    listar({});
}

// Opens the rule editor, blank for a new rule or with the four key fields of the selected rule.
// The list is reloaded without asking whether anything was saved.
void TfrmBuscaTribNCM::abrirEditor(bool alterar)
{
    const int r = DBGrid1->currentRow();
    if (alterar && (r < 0 || r >= int(m_regras.size()))) return;
    TfrmCadTribNcm editor(m_dados, m_direitos, this);
    if (alterar) {
        // This reference points into m_regras, which the reload below replaces, so it must not be
        // used after the editor closes.
        const auto& regra = m_regras[size_t(r)];
        editor.edtNCM->setText(regra.ncm);
        editor.edtOrigem->setText(regra.origem);
        editor.edtDestino->setText(regra.destino);
        editor.edtCFOP->setText(regra.cfop);
    }
    ServicoJanelas::Atual().Exibir(editor);
    btnAtualizarClick();
}

void TfrmBuscaTribNCM::btnNovoClick()
{
    if (!m_direitos.incluir) return;
    abrirEditor(false);
}

void TfrmBuscaTribNCM::btnAlterarClick()
{
    if (!m_direitos.alterar) return;
    abrirEditor(true);
}

// Checks the typed NCM against the IBPT table and sends the cursor back when it is not there. An
// empty NCM passes, since the filter is optional.
void TfrmBuscaTribNCM::edtOrigemEnter()
{
    const QString ncm = edtNCM->text().trimmed();
    if (ncm.isEmpty()) return;
    tabelas::TRegraNCM regra(m_dados);
    if (!regra.NcmNoIbpt(ncm)) {
        TDialogo::Mensagem(QStringLiteral("NCM não encontrado!"));
        edtNCM->setFocus();
    }
}

// Checks the CFOP against the two states and moves the focus where the result says: back to the
// origin, back to the CFOP, or on to the search button.
void TfrmBuscaTribNCM::edtCFOPExit()
{
    const tabelas::TCheckCfop c = m_busca.ChecarCfop(edtOrigem->text(), edtDestino->text(), edtCFOP->text());
    // Read after ChecarCfop and kept in the window, because btnCFOPClick passes both values to the
    // CFOP lookup later.
    cfopEouS = m_busca.CfopEouS();
    cfopEstInt = m_busca.CfopEstInt();
    // The message comes before the focus change, so closing the dialog does not undo the move.
    if (!c.mensagem.isEmpty()) TDialogo::Mensagem(c.mensagem);
    switch (c.destino) {
    case TDestinoCheckCfop::Origem: edtOrigem->setFocus(); break;
    case TDestinoCheckCfop::Cfop: edtCFOP->setFocus(); break;
    case TDestinoCheckCfop::Pesquisar: btnPesquisar->setFocus(); break;
    }
}

// An empty answer from the lookup keeps what was typed. The tests that follow look at the field,
// so they also cover a typed "00000000" and a lookup given up with the field blank.
void TfrmBuscaTribNCM::btnNCMClick()
{
    const QString c = consultas::Ncm(m_dados, this);
    if (!c.isEmpty()) edtNCM->setText(c);
    if (edtNCM->text().trimmed() == QLatin1String("00000000"))
        TDialogo::Mensagem(QStringLiteral("NCM Invalido"));
    else if (edtNCM->text().trimmed().isEmpty())
        TDialogo::Mensagem(QStringLiteral("NCM Não informado!"));
    edtNCM->setFocus();
}

void TfrmBuscaTribNCM::btnCFOPClick()
{
    const int c = consultas::Cfop(m_dados, this, cfopEouS, cfopEstInt);
    // Zero means nothing was chosen and leaves the typed CFOP alone.
    if (c != 0) edtCFOP->setText(QString::number(c));
    edtCFOP->setFocus();
}

// --- Reports -------------------------------------------------------------------------------------------

TRelatorioListagem TfrmBuscaTribNCM::RelTribNCM()
{
    TRelatorioListagem r;
    r.titulo = QStringLiteral("RELATÓRIO - Tributação por NCM");
    r.paisagem = true;
    r.cabecalho = {QStringLiteral("DESTINO"),   QStringLiteral("CFOP"),
                   QStringLiteral("ICMS"),      QStringLiteral("CSOSN"),
                   QStringLiteral("ALIQ.ICMS"), QStringLiteral("ALIQ.REDUZIDA"),
                   QStringLiteral("PIS/COFINS ENTRADA"), QStringLiteral("PIS/COFINS SAÍDA"),
                   QStringLiteral("ALIQ.PIS"),  QStringLiteral("ALIQ.COFINS"),
                   QStringLiteral("CST IPI"),   QStringLiteral("ALIQ.IPI")};
    r.colunas = {20, 90, 150, 200, 260, 340, 440, 580, 720, 800, 890, 960};
    // These positions are the rate columns: ICMS, reduced ICMS, PIS, COFINS and IPI. Together with
    // the starts above they must follow any change to the header list.
    r.direita = {4, 5, 8, 9, 11};
    QString ncm, origem;
    for (const auto& l : m_busca.RelatorioRegras(filtro())) {
        if (l.ncm != ncm) {
            ncm = l.ncm;
            // Forgetting the origin forces a new state heading under each NCM, even when the
            // previous NCM ended with the same state.
            origem.clear();
            // The index is taken before the heading is appended, so it is the heading's own line.
            // One NCM with a rule from RJ and another from SP gives lines NCM, RJ, rule, SP, rule
            // and groups 0, 1 and 3.
            r.grupos << int(r.linhas.size());
            r.linhas << QStringList{QStringLiteral("NCM: ") + l.ncm + QStringLiteral(" - ") + l.descricaoNcm};
        }
        if (l.origem != origem) {
            origem = l.origem;
            r.grupos << int(r.linhas.size());
            r.linhas << QStringList{QStringLiteral("ESTADO ORIGEM: ") + l.origem};
        }
        r.linhas << QStringList{l.destino, l.cfop,    l.csticms, l.csosn,   l.aliqIcms, l.aliqReduzida,
                                l.cste,    l.csts,    l.aliqPis, l.aliqCof, l.cstipi,   l.aliqIpi};
    }
    return r;
}

TRelatorioListagem TfrmBuscaTribNCM::RelTribNCMProdutos()
{
    TRelatorioListagem r;
    r.titulo = QStringLiteral("RELATÓRIO - Produtos por NCM");
    r.paisagem = true;
    r.cabecalho = {QStringLiteral("CÓDIGO"), QStringLiteral("COD.BARRAS"), QStringLiteral("DESCRIÇÃO"),
                   QStringLiteral("NCM"),    QStringLiteral("EMPRESA"),    QStringLiteral("ORIGEM"),
                   QStringLiteral("DESTINO"), QStringLiteral("CFOP"),      QStringLiteral("CST.ICMS"),
                   QStringLiteral("CSOSN"),  QStringLiteral("ALIQ.ICMS")};
    r.colunas = {20, 80, 190, 500, 580, 640, 700, 760, 820, 890, 960};
    r.direita = {10};
    // The NCM comes from the rule selected on the first tab, even though this report prints from
    // the second. With no rule selected the report returns without lines, which relatorioComLinhas
    // answers with its message.
    const int atual = DBGrid1->currentRow();
    if (atual < 0 || atual >= int(m_regras.size())) return r;
    for (const auto& l : m_busca.RelatorioProdutos(m_regras[size_t(atual)].ncm, chkVendaTarnelo->isChecked()))
        r.linhas << QStringList{QString::number(l.produto.codigo), l.produto.codbarra, l.produto.descricao,
                                l.produto.ncm,  QString::number(l.regra.empresa), l.regra.origem,
                                l.regra.destino, l.regra.cfop, l.regra.csticms, l.regra.csosn, l.regra.aliqIcms};
    return r;
}

// Builds the report of the open tab and answers whether there is something to print. The user has
// already been told the reason when it answers false, so callers just stop.
bool TfrmBuscaTribNCM::relatorioComLinhas(TRelatorioListagem& r)
{
    try {
        r = PageControl1->currentIndex() == 0 ? RelTribNCM() : RelTribNCMProdutos();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    if (r.linhas.isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Informações não encontradas!"));
        return false;
    }
    return true;
}

bool TfrmBuscaTribNCM::GerarPdf(const QString& arquivo)
{
    TRelatorioListagem r;
    if (!relatorioComLinhas(r)) return false;
    return GerarPdfRelatorio(arquivo, r, m_dados);
}

void TfrmBuscaTribNCM::btnImprimirClick()
{
    TRelatorioListagem r;
    // Keeps a second click out while the report is prepared; it is enabled again on both outcomes.
    btnImprimir->setEnabled(false);
    if (relatorioComLinhas(r)) {
        auto d = CriarVisualizacaoRelatorio(
            this, m_impressora, PageControl1->currentIndex() == 0 ? QStringLiteral("RelTribNCM") : QStringLiteral("RelTribNCMProdutos"),
            [r] { return r; }, m_dados);
        ServicoJanelas::Atual().Exibir(*d);
    }
    btnImprimir->setEnabled(true);
    edtNCM->setFocus();
}

// Sees the keys of the four filter fields before the fields do. Returning true ends the key there;
// anything else goes on to normal handling.
bool TfrmBuscaTribNCM::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // F4 is consumed in all four fields, though only NCM and CFOP have a lookup. In the origin
        // and destination it therefore does nothing, rather than printing.
        if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier) {
            if (o == edtNCM) btnNCMClick();
            if (o == edtCFOP) btnCFOPClick();
            return true;
        }
        if (enter) {
            if (o == edtNCM) {
                // The focus moves on first and the check runs second, so that an unknown NCM can
                // pull the cursor back. In the reverse order the move to the origin would override
                // that return.
                edtOrigem->setFocus();
                edtOrigemEnter();
            } else if (o == edtOrigem) {
                edtDestino->setFocus();
            } else if (o == edtDestino) {
                edtCFOP->setFocus();
            } else if (o == edtCFOP) {
                // A blank CFOP skips the check and goes straight to the search button, since
                // ChecarCfop would have no code to examine.
                if (edtCFOP->text().trimmed().isEmpty())
                    btnPesquisar->setFocus();
                else
                    edtCFOPExit();
            }
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
