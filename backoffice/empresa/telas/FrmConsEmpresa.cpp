/*
 * Shows the companies in a grid and opens the company form for a new or selected one. The search
 * panel m_tela calls localiza() through AoPesquisar, which runs the search in m_lista and copies
 * its rows to the grid in the same order; Atual() relies on that order to turn a grid row into a
 * code. After the form closes, the company data is opened again and the list is refreshed.
 */
#include "backoffice/empresa/telas/FrmConsEmpresa.h"

#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/empresa/telas/FrmEmpresa.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/PesquisaListaUi.h"
#include "common/ui/ServicoJanelas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmConsEmpresa::TfrmConsEmpresa(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_lista(dados)
{
    setObjectName(QStringLiteral("frmConsEmpresa"));
    setWindowTitle(QStringLiteral("Empresa"));
    // close() also destroys the widget, so nobody may keep using a pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Needs the object name set above, which is passed as the form name.
    m_lista.CarregarDireitos(objectName());
    auto* raiz = new QVBoxLayout(this);
    m_tela = new TListaPadrao(m_lista.Pesquisa(), this);
    m_tela->Ui().Tecla = QStringLiteral("F5");
    raiz->addWidget(m_tela, 1);
    m_tela->AdicionarNovoAlterar([this] { btnNovoClick(); }, [this] { btnEditarClick(); });
    m_tela->btnAlterar->setText(QStringLiteral("F3 | Editar"));
    m_tela->Barra()->addStretch(1);
    btnFechar = m_tela->AdicionarBotao(0, "btnFechar", QStringLiteral("Fechar"), [this] { close(); });
    m_tela->AoTecla(Qt::Key_F5, [this] { m_tela->edtLocalizar->setFocus(); });
    m_tela->DefinirSelecao(QColor(0x80, 0x80, 0x80), Qt::white);
    m_tela->AplicarDireitos(m_lista.Direitos());
    m_tela->AoPesquisar = [this] { localiza(); };
}

void TfrmConsEmpresa::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The first search runs once; showing the tab again keeps the current list.
    if (m_mostrada) return;
    m_mostrada = true;
    m_tela->Clicar(0);
    AjustaColunas();
}

void TfrmConsEmpresa::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    AjustaColunas();
}

void TfrmConsEmpresa::AjustaColunas()
{
    // The shares add up to 1. A width of 1000 gives 60, 270, 270, 180, 110 and 110; below 800 the
    // columns stay at their sizes for 800, the first at 48.
    const int largura = std::max(width(), 800);
    const double partes[] = {0.06, 0.27, 0.27, 0.18, 0.11, 0.11};
    for (int i = 0; i < 6; ++i) m_tela->DBGrid1->setColumnWidth(i, std::max(40, int(largura * partes[i] + 0.5)));
}

int TfrmConsEmpresa::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    // Returns 0 when no row is selected, which btnEditarClick() takes as nothing to open.
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

void TfrmConsEmpresa::localiza()
{
    m_lista.Localizar(m_tela->Texto());
    QVector<QStringList> linhas;
    for (const auto& l : m_lista.Linhas()) linhas << l.colunas;
    m_tela->Preencher(linhas);
}

void TfrmConsEmpresa::btnNovoClick()
{
    if (!m_tela->btnNovo->isVisible()) return;
    // Disabled while the form is open, so that a second click cannot start another new company.
    m_tela->btnNovo->setEnabled(false);
    {
        TfrmEmpresa f(FDados, this);
        f.AbrirNova();
        ServicoJanelas::Atual().Exibir(f);
    }
    FDados.AbreEmpresa();
    localiza();
    m_tela->btnNovo->setEnabled(true);
    m_tela->edtLocalizar->setFocus();
}

void TfrmConsEmpresa::btnEditarClick()
{
    if (!m_tela->btnAlterar->isVisible()) return;
    const int codigo = Atual();
    if (codigo > 0) {
        TfrmEmpresa f(FDados, this);
        if (f.AbrirEdicao(codigo)) ServicoJanelas::Atual().Exibir(f);
        else TDialogo::Mensagem(QString::fromUtf8("Empresa não encontrada."));
        FDados.AbreEmpresa();
    }
    localiza();
}
