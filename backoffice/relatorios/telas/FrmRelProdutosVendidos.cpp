/*
 * Builds the screen's controls on top of its base form, then turns what they hold into an HTML
 * report of products sold. Parametros reads the fields into one structure, and Imprimir checks its
 * dates, declares the columns, runs the query and opens the page. The date fields and btnImp come
 * from TfrmParRelatorio, so AddPeriodo has to run before Parametros can read them. The path of the
 * page stays in m_arquivo, which is empty unless the last run wrote one.
 */
#include "backoffice/relatorios/telas/FrmRelProdutosVendidos.h"

#include "backoffice/relatorios/telas/TextoRelatorio.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/RegistroTelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace relatorios_telas;

namespace {

// The hourglass while the report is made, whatever way the run ends.
struct TCursorEspera
{
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TfrmRelProdutosVendidos::Registrar()
{
    // The lambda reads the global Dados when the screen is opened, not when it is registered, so
    // registration may come before the data module exists. While Dados is null the factory returns
    // null and no form is made.
    TRegistroTelas::Registrar(QStringLiteral("TfrmRelProdutosVendidos"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmRelProdutosVendidos(*Dados, parent) : nullptr;
    });
}

TfrmRelProdutosVendidos::TfrmRelProdutosVendidos(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmRelProdutosVendidos"));
    setWindowTitle(u("Relatório Sintético de Produtos Vendidos (NCM)"));
    resize(560, 260);
    ativacaoPadrao = false;
    AddPeriodo(false, false);
    cbOrdem = AddOpcoes("cbOrdem", QStringLiteral("Ordenar por"), RelProdutos::OrdensProdutosVendidos());
    QFrame* f = AddLinha("pnlSemNcm");
    chkSemNcm = new QCheckBox(u("Somente produtos sem NCM válido"), f);
    chkSemNcm->setObjectName(QStringLiteral("chkSemNcm"));
    f->layout()->addWidget(chkSemNcm);
    auto* dica = new QLabel(u("Lista consolidada de tudo que foi vendido no período, com NCM, unidade, quantidade e "
                              "valor por produto. Impressão A4 ou 80mm (térmica) pelo próprio relatório."),
                            this);
    dica->setObjectName(QStringLiteral("lblDica"));
    dica->setWordWrap(true);
    Corpo()->addWidget(dica);
    btnImp->setText(u("Gerar Relatório"));
    btnImp->setAutoDefault(true);
    btnImp->setDefault(true);
}

// Text that is not a real date in dd/MM/yyyy becomes an invalid QDate, so "31/02/2024" is not
// rejected here; Imprimir does that. The ordering is passed as the position in
// RelProdutos::OrdensProdutosVendidos, so reordering that list changes what a given index means.
TParametrosProdutosVendidos TfrmRelProdutosVendidos::Parametros() const
{
    TParametrosProdutosVendidos p;
    p.inicio = QDate::fromString(edtDataIni->text(), kData);
    p.fim = QDate::fromString(edtDataFim->text(), kData);
    p.ordem = cbOrdem->currentIndex();
    p.somenteSemNcm = chkSemNcm->isChecked();
    return p;
}

void TfrmRelProdutosVendidos::Imprimir()
{
    // Cleared before the checks, so a run that stops early does not leave UltimoArquivo pointing
    // at the page of an earlier run.
    m_arquivo.clear();
    const TParametrosProdutosVendidos p = Parametros();
    if (!p.inicio.isValid() || !p.fim.isValid()) {
        TDialogo::Avisar(windowTitle(), u("Informe as datas do período (dd/mm/aaaa)."));
        return;
    }
    // Equal dates pass, which gives the report of a single day.
    if (p.fim < p.inicio) {
        TDialogo::Avisar(windowTitle(), u("Período inválido: a data final é menor que a inicial."));
        return;
    }
    btnImp->setEnabled(false);
    try {
        // Declared inside the try so that, when something throws, unwinding restores the normal
        // cursor before the handler below shows its message.
        TCursorEspera espera;
        QString subtitulo = u("Período: ") + p.inicio.toString(kData) + QStringLiteral(" a ") + p.fim.toString(kData) +
                            u(" - consolidado por produto (sem abertura por mês)");
        if (p.somenteSemNcm) subtitulo += u(" - SOMENTE PRODUTOS SEM NCM VÁLIDO");
        TRelatorioHtml rel(m_dados, u("Produtos Vendidos por Período (Sintético)"), subtitulo);
        rel.AddColuna(u("Cód."), QStringLiteral("CODIGO"), TAlinRel::raCentro, QStringLiteral("inteiro"));
        rel.AddColuna(QStringLiteral("Produto"), QStringLiteral("DESCRICAO"), TAlinRel::raEsquerda);
        rel.AddColuna(QStringLiteral("NCM"), QStringLiteral("NCM"), TAlinRel::raCentro);
        rel.AddColuna(QStringLiteral("Un."), QStringLiteral("UNIDADE"), TAlinRel::raCentro);
        rel.AddColuna(u("Qtd. Vendida"), QStringLiteral("QTD_VENDIDA"), TAlinRel::raDireita, QStringLiteral("qtd"));
        rel.AddColuna(QStringLiteral("Valor Total R$"), QStringLiteral("VALOR_TOTAL"), TAlinRel::raDireita,
                      QStringLiteral("moeda"), true);
        rel.AddInfo(u("Somente vendas FINALIZADAS da empresa logada; canceladas e abertas não entram."));
        if (p.somenteSemNcm) {
            rel.AddInfo(u("Filtro de saneamento ativo: somente produtos sem NCM válido no cadastro (em branco ou fora "
                          "do padrão de 8 dígitos)."));
        } else {
            // The count is made just when the filter is off; with it on, each listed product
            // already lacks a valid NCM. A count of 3 adds the warning line, 0 adds nothing.
            const int semNcm = RelProdutos::ProdutosSemNcm(m_dados, p);
            if (semNcm > 0)
                rel.AddInfo(u("ATENÇÃO: ") + QString::number(semNcm) + u(" produto(s) ") +
                            u("vendido(s) no período sem NCM válido no cadastro (em branco ou ") +
                            u("fora do padrão de 8 dígitos) - corrigir antes de enviar ao ") + u("contador."));
        }
        const auto [sql, valores] = RelProdutos::ConsultaProdutosVendidos(m_dados, p);
        // Zero rows end in a message and no page, so m_arquivo stays empty, as it does when the
        // page cannot be written.
        if (rel.ExecutarSQL(sql, valores) == 0) {
            TDialogo::Informar(windowTitle(), u("Nenhum produto vendido no período/filtro informado."));
        } else {
            m_arquivo = rel.Abrir();
            if (m_arquivo.isEmpty())
                TDialogo::Erro(windowTitle(), u("Não foi possível gravar o relatório na pasta Relatorio\\html."));
        }
    } catch (const EFiscException& e) {
        TDialogo::Erro(windowTitle(), e.Message());
    }
    btnImp->setEnabled(true);
}
