#include "backoffice/transporte/cte/telas/FrmConsCTe.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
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

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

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

TfrmConsCTe_Rodo::TfrmConsCTe_Rodo(TDados& dados, const QString& menu, QWidget* parent)
    : QWidget(parent), FDados(dados), m_lista(dados)
{
    setObjectName(QStringLiteral("frmConsCTe_Rodo"));
    setWindowTitle(QStringLiteral("CTe"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 620);
    m_lista.CarregarDireitos(menu, objectName());
    auto* raiz = new QVBoxLayout(this);

    auto* filtro = new QGroupBox(QStringLiteral("F12 Filtro"), this);
    filtro->setObjectName(QStringLiteral("grpFiltro"));
    auto* lf = new QHBoxLayout(filtro);
    edtDataIni = new QDateEdit(m_lista.de, filtro);
    edtDataIni->setObjectName(QStringLiteral("edtDataIni"));
    edtDataIni->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataIni->setCalendarPopup(true);
    edtDataFim = new QDateEdit(m_lista.ate, filtro);
    edtDataFim->setObjectName(QStringLiteral("edtDataFim"));
    edtDataFim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataFim->setCalendarPopup(true);
    btnFiltrarPeriodo = BotaoTela("btnFiltrarPeriodo", u("Filtrar Período"), filtro);
    lf->addWidget(new QLabel(QStringLiteral("De"), filtro));
    lf->addWidget(edtDataIni);
    lf->addWidget(new QLabel(u("Até"), filtro));
    lf->addWidget(edtDataFim);
    lf->addWidget(btnFiltrarPeriodo);
    lf->addStretch(1);
    raiz->addWidget(filtro);

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    for (const QString& a : TListaCTe::Abas()) TabSet1->addTab(a);
    raiz->addWidget(TabSet1);

    m_tela = new TListaPadrao(m_lista.Pesquisa(), this);
    raiz->addWidget(m_tela, 1);
    m_tela->AdicionarNovoAlterar([this] { btnNovoClick(); }, [this] { btnAlterarClick(); });
    btnCancelar = m_tela->AdicionarBotao(Qt::Key_F4, "btnCancelar", QStringLiteral("F4 | Cancelar"), [this] { btnCancelarClick(); });
    btnInutilizar = m_tela->AdicionarBotao(Qt::Key_F5, "btnInutilizar", QStringLiteral("F5 | Inutilizar"), [this] { btnInutilizarClick(); });
    btnRecuperar = m_tela->AdicionarBotao(Qt::Key_F6, "btnRecuperar", QStringLiteral("F6 | Recuperar"), [this] { btnRecuperarClick(); });
    btnImprimir = m_tela->AdicionarBotao(Qt::Key_F7, "btnImprimir", QStringLiteral("F7 | Imprimir"), [this] { dacte(true); });
    btnCCe = m_tela->AdicionarBotao(Qt::Key_F8, "btnCCe", QStringLiteral("F8 | CCe"), [this] { btnCCeClick(); });
    // E-mail from its button only (the key F9 is not taken).
    btnEmail = m_tela->AdicionarBotao(0, "btnEmail", QStringLiteral("F9 | Email"), [this] {
        TDialogo::Informar(QStringLiteral("CTe"), u("O envio do CT-e por e-mail ainda não está disponível nesta versão."));
    });
    btnWhats = m_tela->AdicionarBotao(Qt::Key_F11, "btnWhats", QStringLiteral("F11 | Whats"), [this] { dacte(false); });
    m_tela->Barra()->addStretch(1);
    btnFechar = m_tela->AdicionarBotao(0, "btnFechar", QStringLiteral("Fechar"), [this] { close(); });
    m_tela->AoTecla(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
    for (int k : {Qt::Key_F9, Qt::Key_F10}) m_tela->AoTecla(k, [] {});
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

    // "Carta de Correção".
    pnlCarta = new QGroupBox(u("Carta de Correção"), this);
    pnlCarta->setObjectName(QStringLiteral("pnlCarta"));
    auto* lc = new QGridLayout(pnlCarta);
    DBGridCarta = new QTableWidget(0, 4, pnlCarta);
    DBGridCarta->setObjectName(QStringLiteral("DBGridCarta"));
    DBGridCarta->setHorizontalHeaderLabels({QStringLiteral("Seq."), QStringLiteral("Grupo"), QStringLiteral("Campo"), QStringLiteral("Valor")});
    DBGridCarta->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    DBGridCarta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lc->addWidget(DBGridCarta, 0, 0, 1, 7);
    edtGrupo = new QLineEdit(pnlCarta);
    edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
    edtCampo = new QLineEdit(pnlCarta);
    edtCampo->setObjectName(QStringLiteral("edtCampo"));
    edtValor = new QLineEdit(pnlCarta);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    lc->addWidget(new QLabel(QStringLiteral("Grupo"), pnlCarta), 1, 0);
    lc->addWidget(edtGrupo, 1, 1);
    lc->addWidget(new QLabel(QStringLiteral("Campo"), pnlCarta), 1, 2);
    lc->addWidget(edtCampo, 1, 3);
    lc->addWidget(new QLabel(QStringLiteral("Valor"), pnlCarta), 1, 4);
    lc->addWidget(edtValor, 1, 5, 1, 2);
    btnAdicionarCarta = BotaoTela("btnAdicionarCarta", QStringLiteral("Adicionar"), pnlCarta);
    btnEnviarCarta = BotaoTela("btnEnviarCarta", QStringLiteral("Enviar"), pnlCarta);
    btnFecharCarta = BotaoTela("btnFecharCarta", QStringLiteral("Fechar"), pnlCarta);
    lc->addWidget(btnAdicionarCarta, 2, 4);
    lc->addWidget(btnEnviarCarta, 2, 5);
    lc->addWidget(btnFecharCarta, 2, 6);
    pnlCarta->hide();
    raiz->addWidget(pnlCarta);

    connect(btnAdicionarCarta, &QPushButton::clicked, this, [this] { btnAdicionarCartaClick(); });
    connect(btnEnviarCarta, &QPushButton::clicked, this, [this] { btnEnviarCartaClick(); });
    connect(btnFecharCarta, &QPushButton::clicked, this, [this] { btnFecharCartaClick(); });
    connect(btnFiltrarPeriodo, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(TabSet1, &QTabBar::currentChanged, this, &TfrmConsCTe_Rodo::TabSet1Change);
    connect(m_tela->DBGrid1, &QTableWidget::currentCellChanged, this, [this] { atualAlterado(); });
    m_tela->AoPesquisar = [this] { Filtrar(); };
    AplicaPermissoes();
}

TfrmConsCTe_Rodo::~TfrmConsCTe_Rodo() = default;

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
    for (int c = 0; c < 5; ++c) m_tela->DBGrid1->setColumnWidth(c, qMax(int(largura * pct[c] / 100), 60));
    try {
        m_lista.ConferirTerminal();
    } catch (const std::exception& ex) {
        falha(ex);
    }
    BotoesPorAba();
    m_tela->edtLocalizar->setFocus();
}

void TfrmConsCTe_Rodo::falha(const std::exception& e)
{
    const QString m = QString::fromUtf8(e.what());
    TLog::Erro(QStringLiteral("CTe"), QStringLiteral("lista de CT-e"), m);
    TDialogo::Erro(QStringLiteral("Erro"), m);
}

TdmCTe* TfrmConsCTe_Rodo::modulo()
{
    if (!dmCTe) TDialogo::Erro(QStringLiteral("Erro"), u("O módulo do CT-e não foi iniciado."));
    return dmCTe;
}

int TfrmConsCTe_Rodo::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

void TfrmConsCTe_Rodo::atualAlterado()
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    edtChave->setText(r >= 0 && r < int(l.size()) ? l[size_t(r)].chave : QString());
}

void TfrmConsCTe_Rodo::Filtrar()
{
    const int manter = Atual();
    m_lista.de = edtDataIni->date();
    m_lista.ate = edtDataFim->date();
    m_lista.aba = TabSet1->currentIndex();
    try {
        m_lista.Filtrar(m_tela->Texto());
    } catch (const std::exception& e) {
        falha(e);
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

void TfrmConsCTe_Rodo::abrirEditor(TfrmCadCTe& f)
{
    if (AoAbrirEditor)
        AoAbrirEditor(f);
    else
        f.exec();
}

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
    TdmCTe* dm = codigo ? modulo() : nullptr;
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

void TfrmConsCTe_Rodo::dacte(bool imprimir)
{
    const int codigo = Atual();
    TdmCTe* dm = codigo ? modulo() : nullptr;
    if (!dm) return;
    QPushButton* b = imprimir ? btnImprimir : btnWhats;
    b->setEnabled(false);
    try {
        const QString xml = m_lista.Xml(codigo);
        if (!xml.trimmed().isEmpty()) {
            const QString pdf = DACTePDF(*dm, xml, imprimir && !AoAbrirEditor);
            UltimoPDF = pdf;
            if (!imprimir) TDialogo::Informar(QStringLiteral("CTe"), QStringLiteral("DACTE gravado em ") + pdf);
        }
    } catch (const std::exception& e) {
        falha(e);
    }
    b->setEnabled(true);
}

void TfrmConsCTe_Rodo::btnInutilizarClick()
{
    m_lista.Inutilizar();
}

void TfrmConsCTe_Rodo::btnRecuperarClick()
{
    const int codigo = Atual();
    TdmCTe* dm = codigo ? modulo() : nullptr;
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
    m_carta = codigo;
    pnlCarta->setTitle(u("Carta de Correção - CT-e ") + edtChave->text());
    pnlCarta->show();
    mostrarCartas();
    edtGrupo->setFocus();
}

void TfrmConsCTe_Rodo::mostrarCartas()
{
    std::vector<TCartaCTe> cartas;
    try {
        cartas = m_lista.Cartas(m_carta);
    } catch (const std::exception& e) {
        falha(e);
    }
    DBGridCarta->setRowCount(int(cartas.size()));
    for (int i = 0; i < int(cartas.size()); ++i) {
        const TCartaCTe& c = cartas[size_t(i)];
        const QString celulas[] = {QString::number(c.sequencia), c.grupo, c.campo, c.valor};
        for (int k = 0; k < 4; ++k) DBGridCarta->setItem(i, k, new QTableWidgetItem(celulas[k]));
    }
}

void TfrmConsCTe_Rodo::btnAdicionarCartaClick()
{
    if (!m_carta) return;
    if (edtGrupo->text().trimmed().isEmpty() || edtCampo->text().trimmed().isEmpty() || edtValor->text().trimmed().isEmpty()) {
        TDialogo::Avisar(u("Atenção"), u("Informe o grupo, o campo e o valor da correção."));
        return;
    }
    try {
        m_lista.NovaCarta(m_carta, edtGrupo->text(), edtCampo->text(), edtValor->text());
        edtGrupo->clear();
        edtCampo->clear();
        edtValor->clear();
    } catch (const std::exception& e) {
        falha(e);
    }
    mostrarCartas();
}

void TfrmConsCTe_Rodo::btnEnviarCartaClick()
{
    TdmCTe* dm = m_carta ? modulo() : nullptr;
    if (!dm) return;
    btnEnviarCarta->setEnabled(false);
    try {
        if (m_lista.EnviarCarta(m_carta, *dm))
            TDialogo::Informar(QStringLiteral("CTe"), u("Carta de correção registrada com sucesso!"));
    } catch (const std::exception& e) {
        falha(e);
    }
    btnEnviarCarta->setEnabled(true);
}

void TfrmConsCTe_Rodo::btnFecharCartaClick()
{
    pnlCarta->hide();
    m_carta = 0;
}

} // namespace transporte
