/*
 * Shows the road CT-e list and hands the user's actions to m_lista, to the editor or to the shared
 * CT-e helpers. Filtrar copies the period, the tab and the search text into m_lista, runs the
 * query and fills the grid from its rows. A grid row and its index in m_lista.Linhas() are the
 * same number, which is how Atual() finds the code, so both must keep the same order. Handlers
 * that may change a row read its code first and call Filtrar afterwards.
 */
#include "backoffice/transporte/cte/telas/FrmConsCTe.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/transporte/cte/telas/ComumCTe.h"
#include "backoffice/transporte/cte/telas/FrmCadCTe.h"
#include "backoffice/transporte/dados/DmCTe.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace transporte {

// Keeps one list window at a time: while it lives, a second request gets the same widget back. The
// QPointer turns null by itself when the window is destroyed, which WA_DeleteOnClose brings about
// on closing, so the next request builds a new one. Without the global Dados the result is null; a
// menu item without a name falls back to MnCTE.
void RegistrarListaCTe()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsCTe_Rodo"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
        if (!Dados) return nullptr;
        static QPointer<TfrmConsCTe_Rodo> unica;
        if (unica) return unica.data();
        unica = new TfrmConsCTe_Rodo(*Dados, item.AMenu().isEmpty() ? QStringLiteral("MnCTE") : item.AMenu(), parent);
        return unica.data();
    });
}

// The order matters: the object name is set before the rights are loaded under it, and the period
// boxes start from the dates m_lista already holds.
TfrmConsCTe_Rodo::TfrmConsCTe_Rodo(TDados& dados, const QString& menu, QWidget* parent)
    : QWidget(parent), FDados(dados), m_lista(dados)
{
    setObjectName(QStringLiteral("frmConsCTe_Rodo"));
    setWindowTitle(QStringLiteral("CTe"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 620);
    m_lista.CarregarDireitos(menu, objectName());
    auto* raiz = new QVBoxLayout(this);

    const TFiltroPeriodoCTe filtro = CriarFiltroPeriodoCTe(this, m_lista.de, m_lista.ate);
    edtDataIni = filtro.edtDataIni;
    edtDataFim = filtro.edtDataFim;
    btnFiltrarPeriodo = filtro.btnFiltrarPeriodo;
    raiz->addWidget(filtro.grupo);

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // A tab's index goes unchanged to SituacaoDaAba and to m_lista.aba, so the tabs must stand in
    // the order of Abas().
    for (const QString& a : TListaCTe::Abas()) TabSet1->addTab(a);
    raiz->addWidget(TabSet1);

    m_tela = new TListaPadrao(m_lista.Pesquisa(), this);
    raiz->addWidget(m_tela, 1);
    m_tela->AdicionarNovoAlterar([this] { btnNovoClick(); }, [this] { btnAlterarClick(); });
    btnCancelar = m_tela->AdicionarBotao(Qt::Key_F4, "btnCancelar", QStringLiteral("F4 | Cancelar"), [this] { btnCancelarClick(); });
    btnInutilizar = m_tela->AdicionarBotao(Qt::Key_F5, "btnInutilizar", QStringLiteral("F5 | Inutilizar"), [this] { btnInutilizarClick(); });
    btnRecuperar = m_tela->AdicionarBotao(Qt::Key_F6, "btnRecuperar", QStringLiteral("F6 | Recuperar"), [this] { btnRecuperarClick(); });
    btnImprimir = m_tela->AdicionarBotao(Qt::Key_F7, "btnImprimir", QStringLiteral("F7 | Imprimir"), [this] { btnImprimirClick(); });
    btnCCe = m_tela->AdicionarBotao(Qt::Key_F8, "btnCCe", QStringLiteral("F8 | CCe"), [this] { btnCCeClick(); });
    // E-mail from its button only (the key F9 is not taken).
    btnEmail = m_tela->AdicionarBotao(0, "btnEmail", QStringLiteral("F9 | Email"), [this] { btnEmailClick(); });
    btnRelatorio = m_tela->AdicionarBotao(Qt::Key_F10, "btnRelatorio", QStringLiteral("F10 | Relatório"), [this] { btnRelatorioClick(); });
    btnWhats = m_tela->AdicionarBotao(Qt::Key_F11, "btnWhats", QStringLiteral("F11 | Whats"), [this] { btnWhatsClick(); });
    m_tela->Barra()->addStretch(1);
    btnFechar = m_tela->AdicionarBotao(0, "btnFechar", QStringLiteral("Fechar"), [this] { close(); });
    m_tela->AoTecla(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
    // An empty action: pressing F9 does nothing here, although the e-mail button's caption names
    // it.
    m_tela->AoTecla(Qt::Key_F9, [] {});
    // Without a current row currentRow() is -1, so Down selects row 0 if there is one; on the last
    // row or in an empty grid nothing happens.
    m_tela->AoTecla(Qt::Key_Down, [this] {
        const int l = m_tela->DBGrid1->currentRow();
        if (l + 1 < m_tela->DBGrid1->rowCount()) m_tela->DBGrid1->selectRow(l + 1);
    });
    m_tela->AoTecla(Qt::Key_Up, [this] {
        const int l = m_tela->DBGrid1->currentRow();
        if (l > 0) m_tela->DBGrid1->selectRow(l - 1);
    });

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("CHAVE CT-e:"), this));
    edtChave = new QLineEdit(this);
    edtChave->setObjectName(QStringLiteral("edtChave"));
    edtChave->setReadOnly(true);
    rodape->addWidget(edtChave, 1);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    rodape->addWidget(lblTotal);
    raiz->addLayout(rodape);

    pnlCarta = new TPainelCartaCTe(FDados, m_lista.Cartas(), this);
    // Copies the panel's field pointers into this window's own base part, so both name the same
    // widgets. It must follow the creation of the panel.
    static_cast<TCamposCartaCTe&>(*this) = *pnlCarta;
    raiz->addWidget(pnlCarta);

    connect(btnFiltrarPeriodo, &QPushButton::clicked, this, [this] { Filtrar(); });
    // Connected after the buttons exist, because QTabBar emits currentChanged when its first tab
    // is added; heard that early, BotoesPorAba would use null buttons.
    connect(TabSet1, &QTabBar::currentChanged, this, &TfrmConsCTe_Rodo::TabSet1Change);
    connect(m_tela->DBGrid1, &QTableWidget::currentCellChanged, this, [this] { atualAlterado(); });
    m_tela->AoPesquisar = [this] { Filtrar(); };
    AplicaPermissoes();
}

TfrmConsCTe_Rodo::~TfrmConsCTe_Rodo() = default;

// vForm and the components are renewed at each showing, since another window's showEvent may have
// set them meanwhile; the widths, the terminal check and the first load run once.
void TfrmConsCTe_Rodo::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FDados.vForm = this;
    FDados.GetComponentes();
    if (m_mostrado) return;
    m_mostrado = true;
    // The five columns in per cent of the width.
    const int largura = qMax(width(), 600);
    const double pct[] = {6.5, 5.5, 65, 9, 8.3};
    // At a width of 1100 the first column gets 71 and the third 715; at the lower bound of 600 the
    // second would get 33 and is raised to 60.
    for (int c = 0; c < 5; ++c) m_tela->DBGrid1->setColumnWidth(c, qMax(int(largura * pct[c] / 100), 60));
    try {
        m_lista.ConferirTerminal();
    } catch (const std::exception& ex) {
        falha(ex);
    }
    // This is also the first load, as it ends in Filtrar. A failed terminal check has been
    // reported by now and does not stop it.
    BotoesPorAba();
    m_tela->edtLocalizar->setFocus();
}

void TfrmConsCTe_Rodo::falha(const std::exception& e)
{
    FalhaCTe(e, QStringLiteral("lista de CT-e"));
}

// A row beyond the loaded lines gives 0 just like no row, so the handlers need a single test
// before acting.
int TfrmConsCTe_Rodo::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

// Called by the grid's signal and again at the end of Filtrar, because a reload that leaves the
// same cell current need not emit the signal.
void TfrmConsCTe_Rodo::atualAlterado()
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    edtChave->setText(r >= 0 && r < int(l.size()) ? l[size_t(r)].chave : QString());
}

void TfrmConsCTe_Rodo::Filtrar()
{
    // Read before the query replaces the rows; Posicao then looks the same CT-e up in the new
    // ones, wherever it has moved.
    const int manter = Atual();
    m_lista.de = edtDataIni->date();
    m_lista.ate = edtDataFim->date();
    m_lista.aba = TabSet1->currentIndex();
    try {
        m_lista.Filtrar(m_tela->Texto());
    } catch (const std::exception& e) {
        falha(e);
        // Leaves before the grid, the key and the total are touched, so they keep showing the
        // previous result.
        return;
    }
    QVector<QStringList> linhas;
    for (const TLinhaCTe& l : m_lista.Linhas()) linhas << l.Colunas();
    m_tela->Preencher(linhas, m_lista.Posicao(manter));
    lblTotal->setText(QStringLiteral("TOTAL DE CT-e  |  ") + m_lista.Total().toString(2).replace(QLatin1Char('.'), QLatin1Char(',')));
    atualAlterado();
}

void TfrmConsCTe_Rodo::AplicaPermissoes()
{
    m_tela->AplicarDireitos(m_lista.Direitos());
    const bool alterar = m_lista.Direitos().alterar;
    for (QPushButton* b : {btnCancelar, btnInutilizar, btnRecuperar, btnCCe}) b->setVisible(alterar);
}

// The tab decides the visibility first, then the rights are applied. The reload comes last because
// the tab is also part of the filter.
void TfrmConsCTe_Rodo::BotoesPorAba()
{
    const QString s = TListaCTe::SituacaoDaAba(TabSet1->currentIndex());
    btnImprimir->setVisible(s == QLatin1String("T") || s == QLatin1String("C"));
    btnEmail->setVisible(s == QLatin1String("T"));
    AplicaPermissoes();
    Filtrar();
}

void TfrmConsCTe_Rodo::TabSet1Change(int)
{
    BotoesPorAba();
}

// exec() returns only once the editor is closed, so the callers can keep it as a local object and
// reload right after.
void TfrmConsCTe_Rodo::abrirEditor(TfrmCadCTe& f)
{
    if (AoAbrirEditor)
        AoAbrirEditor(f);
    else
        f.exec();
}

// The button stays disabled while the editor is open. It is enabled again and the list reloaded in
// every outcome: saved, given up, refused by PodeIncluir or failed.
void TfrmConsCTe_Rodo::btnNovoClick()
{
    m_tela->btnNovo->setEnabled(false);
    try {
        if (m_lista.PodeIncluir()) {
            TfrmCadCTe f(FDados, this);
            f.Novo();
            abrirEditor(f);
        }
    } catch (const std::exception& e) {
        falha(e);
    }
    m_tela->btnNovo->setEnabled(true);
    Filtrar();
}

void TfrmConsCTe_Rodo::btnAlterarClick()
{
    const int codigo = Atual();
    if (!codigo) return;
    m_tela->btnAlterar->setEnabled(false);
    try {
        // Two checks stand before the editor: PodeAlterar may refuse the row, and Abrir may fail
        // to open it; in both cases no window appears.
        if (m_lista.PodeAlterar(codigo)) {
            TfrmCadCTe f(FDados, this);
            if (f.Abrir(codigo)) abrirEditor(f);
        }
    } catch (const std::exception& e) {
        falha(e);
    }
    m_tela->btnAlterar->setEnabled(true);
    Filtrar();
}

void TfrmConsCTe_Rodo::btnCancelarClick()
{
    const int codigo = Atual();
    // The CT-e module is asked for only when a row is current; without either one the handler ends
    // with nothing changed.
    TdmCTe* dm = codigo ? ModuloCTe() : nullptr;
    if (!dm) return;
    btnCancelar->setEnabled(false);
    try {
        m_lista.Cancelar(codigo, *dm);
    } catch (const std::exception& e) {
        falha(e);
    }
    btnCancelar->setEnabled(true);
    Filtrar();
}

void TfrmConsCTe_Rodo::btnImprimirClick()
{
    const int codigo = Atual();
    TdmCTe* dm = codigo ? ModuloCTe() : nullptr;
    if (!dm) return;
    btnImprimir->setEnabled(false);
    try {
        const QString xml = m_lista.Xml(codigo);
        if (!xml.trimmed().isEmpty()) {
            // The company's PDF and CT-e folders, then the PDF, the printer and the XML.
            dm->ConfiguraCTe();
            // UltimoPDF is set before printing, so it keeps the new PDF when the printer step
            // throws; the XML is then not written.
            UltimoPDF = PDFDoCTe(*dm, xml);
            ImprimirCTe(*dm, xml);
            GravarXMLCTe(*dm, xml);
        }
    } catch (const std::exception& e) {
        falha(e);
    }
    btnImprimir->setEnabled(true);
}

void TfrmConsCTe_Rodo::btnWhatsClick()
{
    const int codigo = Atual();
    if (!codigo || m_lista.Xml(codigo).trimmed().isEmpty()) return;
    TdmCTe* dm = ModuloCTe();
    if (!dm) return;
    btnWhats->setEnabled(false);
    try {
        EnviarCTePorWhatsApp(FDados, *dm, codigo);
    } catch (const std::exception& e) {
        falha(e);
    }
    btnWhats->setEnabled(true);
}

void TfrmConsCTe_Rodo::btnEmailClick()
{
    const int codigo = Atual();
    if (!codigo) return;
    btnEmail->setEnabled(false);
    try {
        AbrirEmailCTe(FDados, codigo, this);
    } catch (const std::exception& e) {
        falha(e);
    }
    btnEmail->setEnabled(true);
}

// Built from the rows in memory and the dates of the last Filtrar, not from the date boxes: a
// period typed but not yet filtered does not alter the report.
std::unique_ptr<TRelatorioPintado> TfrmConsCTe_Rodo::Relatorio()
{
    QVector<TLinhaRelatorioCTe> linhas;
    for (const TLinhaCTe& l : m_lista.Linhas())
        linhas.push_back({l.numero, l.data, l.chave, l.protocolo, TListaCTe::RotuloSituacao(l.situacao), l.valorServico});
    return RelatorioListaCTe(FDados, QStringLiteral("ListadeCTE"), m_lista.de, m_lista.ate, linhas);
}

void TfrmConsCTe_Rodo::btnRelatorioClick()
{
    if (m_lista.Linhas().empty()) return;
    VisualizarRelatorioCTe(btnRelatorio, [this] { return Relatorio(); }, [this](const std::exception& e) { falha(e); }, this);
}

void TfrmConsCTe_Rodo::btnInutilizarClick()
{
    m_lista.Inutilizar();
}

void TfrmConsCTe_Rodo::btnRecuperarClick()
{
    const int codigo = Atual();
    TdmCTe* dm = codigo ? ModuloCTe() : nullptr;
    if (!dm) return;
    btnRecuperar->setEnabled(false);
    try {
        m_lista.Recuperar(codigo, *dm);
    } catch (const std::exception& e) {
        falha(e);
    }
    btnRecuperar->setEnabled(true);
    Filtrar();
}

void TfrmConsCTe_Rodo::btnCCeClick()
{
    const int codigo = Atual();
    if (!codigo) return;
    // The key comes from edtChave, which atualAlterado keeps equal to the current row's key.
    pnlCarta->Abrir(codigo, edtChave->text());
}

// This and the next two handlers only forward to the panel, so the letter's buttons can be driven
// through the window too.
void TfrmConsCTe_Rodo::btnAdicionarCartaClick()
{
    pnlCarta->btnAdicionarCartaClick();
}

void TfrmConsCTe_Rodo::btnEnviarCartaClick()
{
    pnlCarta->btnEnviarCartaClick();
}

void TfrmConsCTe_Rodo::btnFecharCartaClick()
{
    pnlCarta->btnFecharCartaClick();
}

} // namespace transporte
