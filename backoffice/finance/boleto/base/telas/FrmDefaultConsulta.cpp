#include "backoffice/finance/boleto/base/telas/FrmDefaultConsulta.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/ExcecoesDados.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmDefaultConsulta::TfrmDefaultConsulta(TDados& dados, QWidget* parent) : TfrmDefault(parent), m_consulta(dados)
{
    setWindowFlags(Qt::Widget);
    auto* raiz = new QVBoxLayout(this);
    DBGrid = new QTableWidget(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setAlternatingRowColors(true);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(DBGrid, 1);
    BoxPesquisa = new QGroupBox(QStringLiteral("Àrea de Pesquisa"), this);
    BoxPesquisa->setObjectName(QStringLiteral("BoxPesquisa"));
    auto* lp = new QHBoxLayout(BoxPesquisa);
    Label1 = new QLabel(QStringLiteral("Pesquisar"), BoxPesquisa);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtTextoPesquisa = new QLineEdit(BoxPesquisa);
    edtTextoPesquisa->setObjectName(QStringLiteral("edtTextoPesquisa"));
    lp->addWidget(Label1);
    lp->addWidget(edtTextoPesquisa, 1);
    raiz->addWidget(BoxPesquisa);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* lb = new QHBoxLayout(Panel1);
    auto botao = [&](const char* nome, const char* texto, void (TfrmDefaultConsulta::*h)()) {
        auto* b = new QPushButton(QString::fromUtf8(texto), Panel1);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
        lb->addWidget(b);
        return b;
    };
    btnNovo = botao("btnNovo", "F2 | Novo", &TfrmDefaultConsulta::btnNovoClick);
    btnAlterar = botao("btnAlterar", "F3 | Alterar", &TfrmDefaultConsulta::btnAlterarClick);
    btnDeletar = botao("btnDeletar", "F4 | Cancelar", &TfrmDefaultConsulta::btnDeletarClick);
    btnAtualizar = botao("btnAtualizar", "F5 | Atualizar", &TfrmDefaultConsulta::btnAtualizarClick);
    lb->addStretch(1);
    raiz->addWidget(Panel1);
    connect(edtTextoPesquisa, &QLineEdit::textChanged, this, [this] {
        if (m_mostrada) ExecutaPesquisa();
    });
}

bool TfrmDefaultConsulta::tentar(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
}

void TfrmDefaultConsulta::PreparaLayout()
{
    // Designed in that order already: the grid fills, the search box and the buttons below.
}

void TfrmDefaultConsulta::PosOnShow()
{
    PreparaLayout();
    ConfiguraConsulta();
    m_consulta.Fechar();
    if (FAbrirQuery) ExecutaPesquisa();
    else preencher();
}

void TfrmDefaultConsulta::showEvent(QShowEvent* e)
{
    TfrmDefault::showEvent(e);
    if (!m_mostrada) {
        m_mostrada = true;
        PosOnShow();
    }
}

void TfrmDefaultConsulta::ExecutaPesquisa()
{
    const QVariant atual = Atual() >= 0 ? m_consulta.Chave(Atual()) : QVariant();
    m_consulta.FParamSelecao.Clear();
    MontaFiltros(edtTextoPesquisa->text().trimmed());
    tentar([this] { m_consulta.ExecutaPesquisa(); });
    preencher(atual);
}

void TfrmDefaultConsulta::preencher(const QVariant& posicionar)
{
    DBGrid->clear();
    DBGrid->setColumnCount(int(m_consulta.Colunas().size()));
    DBGrid->setHorizontalHeaderLabels(m_consulta.Colunas());
    DBGrid->setRowCount(m_consulta.Quantidade());
    for (int i = 0; i < m_consulta.Quantidade(); ++i)
        for (int c = 0; c < m_consulta.Colunas().size(); ++c)
            DBGrid->setItem(i, c, new QTableWidgetItem(m_consulta.Linhas().at(i).value(c).toString()));
    const int linha = posicionar.isValid() ? m_consulta.Localizar(posicionar) : -1;
    if (m_consulta.Quantidade() > 0) DBGrid->selectRow(linha >= 0 ? linha : 0);
    botoes();
}

void TfrmDefaultConsulta::MontarGrade(const QStringList& titulos, const QStringList& campos, const QVariant& posicionar,
                                      const std::function<QString(const QString&, const QVariant&)>& formatar)
{
    DBGrid->blockSignals(true);
    DBGrid->clear();
    DBGrid->setColumnCount(int(campos.size()));
    DBGrid->setHorizontalHeaderLabels(titulos);
    DBGrid->setRowCount(m_consulta.Quantidade());
    for (int i = 0; i < m_consulta.Quantidade(); ++i)
        for (int k = 0; k < campos.size(); ++k) {
            const QVariant v = m_consulta.Valor(i, campos.at(k));
            QString t = formatar ? formatar(campos.at(k), v) : QString();
            if (t.isNull()) {
                if (v.isNull()) t = QString();
                else if (v.typeId() == QMetaType::QDateTime) t = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
                else t = v.toString().trimmed();
            }
            DBGrid->setItem(i, k, new QTableWidgetItem(t));
        }
    DBGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    int linha = posicionar.isValid() ? m_consulta.Localizar(posicionar) : -1;
    if (linha < 0 && m_consulta.Quantidade() > 0) linha = 0;
    if (linha >= 0) DBGrid->selectRow(linha);
    DBGrid->blockSignals(false);
}

void TfrmDefaultConsulta::botoes()
{
    const bool temLinha = m_consulta.Quantidade() > 0;
    const auto mostra = [this](QPushButton* b, bool v) { b->setVisible(v && !m_semDireito.contains(b)); };
    mostra(btnNovo, true);
    mostra(btnAtualizar, true);
    mostra(btnAlterar, temLinha);
    mostra(btnDeletar, temLinha);
}

void TfrmDefaultConsulta::OcultarPorDireito(QPushButton* b)
{
    if (!m_semDireito.contains(b)) m_semDireito << b;
    b->setVisible(false);
}

int TfrmDefaultConsulta::Atual() const
{
    return DBGrid->currentRow();
}

void TfrmDefaultConsulta::btnNovoClick()
{
    if (!FFormCadastro) {
        TDialogo::Erro(windowTitle(), QStringLiteral("DataSet não foi assinalado no formulário de manutenção, favor corrigir!"));
        return;
    }
    TRetornoCadastro r;
    if (!tentar([&] { r = FFormCadastro(TOperacao::TIncluir, QVariant()); })) return;
    if (r.Alterado) {
        tentar([this] { m_consulta.ExecutaPesquisa(); });
        preencher(r.Identificador);
    }
}

void TfrmDefaultConsulta::btnAlterarClick()
{
    if (!FFormCadastro) {
        TDialogo::Erro(windowTitle(), QStringLiteral("DataSet não foi assinalado no formulário de manutenção, favor corrigir!"));
        return;
    }
    if (Atual() < 0) return;
    const QVariant chave = m_consulta.Chave(Atual());
    TRetornoCadastro r;
    if (!tentar([&] { r = FFormCadastro(TOperacao::TEditar, chave); })) return;
    if (r.Alterado) {
        tentar([this] { m_consulta.ExecutaPesquisa(); });
        preencher(chave);
    }
}

void TfrmDefaultConsulta::btnDeletarClick()
{
    if (!FFormCadastro) {
        TDialogo::Erro(windowTitle(), QStringLiteral("DataSet não foi assinalado no formulário de manutenção, favor corrigir!"));
        return;
    }
    if (Atual() < 0) return;
    const QVariant chave = m_consulta.Chave(Atual());
    tentar([&] { FFormCadastro(TOperacao::TExcluir, chave); });
    tentar([this] { m_consulta.ExecutaPesquisa(); });
    preencher(chave);
}

void TfrmDefaultConsulta::btnAtualizarClick()
{
    btnAtualizar->setVisible(false);
    if (!m_consulta.FSQLPadrao.trimmed().isEmpty()) {
        try {
            m_consulta.ExecutaPesquisa();
        } catch (const std::exception&) {
            // A refresh that fails leaves the list empty; the next search says why.
            m_consulta.Fechar();
        }
    }
    preencher(QVariant());
}

void TfrmDefaultConsulta::DBGridDblClick()
{
    if (btnAlterar->isVisible() && btnAlterar->isEnabled()) btnAlterar->click();
}

bool TfrmDefaultConsulta::DBGridKeyDown(int tecla)
{
    switch (tecla) {
    case Qt::Key_F2: btnNovoClick(); return true;
    case Qt::Key_F3: btnAlterarClick(); return true;
    case Qt::Key_Delete: btnDeletarClick(); return true;
    case Qt::Key_F5: btnAtualizarClick(); return true;
    default: return false;
    }
}
