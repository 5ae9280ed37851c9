/*
 * Builds a dialog with a period and four report buttons, and runs the chosen report of
 * TRelatoriosDevolucao. Each button handler passes gerar a report function, the text for an empty
 * result and whether the period matters. gerar checks the dates if needed, lets the function fill
 * a TRelatorioHtml and opens it only when rows were counted.
 */
#include "backoffice/vendas/telas/FrmRelDevolucao.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/vendas/ListaDevolucoes.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kTitulo = QStringLiteral("Relatórios de Devolução");

} // namespace

TfrmRelDevolucao::TfrmRelDevolucao(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("frmRelDevolucao"));
    setWindowTitle(kTitulo);
    resize(620, 340);
    auto* g = new QGridLayout(this);
    edtDataIni = CampoDataTela("edtDataIni", this);
    edtDataFim = CampoDataTela("edtDataFim", this);
    // Read once, so both ends of the period come from the same day even around midnight.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    edtDataIni->setText(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Período:"), this));
    periodo->addWidget(edtDataIni);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    periodo->addWidget(edtDataFim);
    periodo->addWidget(new QLabel(QStringLiteral("(Créditos e Avariado: posição atual)"), this));
    periodo->addStretch(1);
    g->addLayout(periodo, 0, 0, 1, 2);
    // One row of the button table: the address of the member that receives the button, its name
    // and texts, and the handler. Through that address the loop below both creates the button and
    // stores it in the public pointer.
    struct B
    {
        QPushButton** botao;
        const char* nome;
        QString texto, descricao;
        void (TfrmRelDevolucao::*acao)();
    };
    const B botoes[] = {
        {&btnPeriodo, "btnPeriodo", QStringLiteral("Devoluções de Venda no Período"),
         QStringLiteral("Cliente, destino, situação, NF-e e quem finalizou."), &TfrmRelDevolucao::btnPeriodoClick},
        {&btnTaxa, "btnTaxa", QStringLiteral("Taxa de Devolução por Produto"),
         QStringLiteral("% devolvido sobre o vendido no período."), &TfrmRelDevolucao::btnTaxaClick},
        {&btnCreditos, "btnCreditos", QStringLiteral("Créditos de Clientes em Aberto"),
         QStringLiteral("Saldo de haver disponível por cliente."), &TfrmRelDevolucao::btnCreditosClick},
        {&btnAvariado, "btnAvariado", QStringLiteral("Estoque Avariado (com custo)"),
         QStringLiteral("Qtd. avariada e custo parado no estoque."), &TfrmRelDevolucao::btnAvariadoClick},
    };
    // Row 0 of the layout holds the period, so the four buttons take rows 1 to 4. The counter ends
    // at 5, the empty row that receives the stretch and keeps the buttons at the top.
    int l = 1;
    for (const B& b : botoes) {
        *b.botao = BotaoTela(b.nome, b.texto, this);
        (*b.botao)->setMinimumWidth(260);
        connect(*b.botao, &QPushButton::clicked, this, b.acao);
        g->addWidget(*b.botao, l, 0);
        g->addWidget(new QLabel(b.descricao, this), l, 1);
        ++l;
    }
    g->setRowStretch(l, 1);
}

// `montar` returns the number of rows it wrote. It is a plain function pointer, so a lambda passed
// here cannot capture anything. When `periodo` is false the dates are passed on unchecked and may
// be invalid, so such a function must ignore them.
void TfrmRelDevolucao::gerar(bool periodo, int (*montar)(TDados&, TRelatorioHtml&, const QDate&, const QDate&),
                             const char* vazio)
{
    const QDate de = QDate::fromString(edtDataIni->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate ate = QDate::fromString(edtDataFim->text(), QStringLiteral("dd/MM/yyyy"));
    // With both dates invalid only the first is named in the message.
    if (periodo && (!de.isValid() || !ate.isValid())) {
        TDialogo::Avisar(kTitulo, QStringLiteral("'%1' não é uma data válida.")
                                      .arg(!de.isValid() ? edtDataIni->text() : edtDataFim->text()));
        return;
    }
    // Equal dates pass and give a period of one day.
    if (periodo && ate < de) {
        TDialogo::Mensagem(QString::fromUtf8(TRelatoriosDevolucao::TextoPeriodoInvalido));
        return;
    }
    TRelatorioHtml r(FDados, {});
    int linhas = 0;
    // Override cursors are stacked by Qt, so this one must be restored on the failure path as well
    // as on the normal one. Both restore it before a message appears, or the dialog would show
    // under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        linhas = montar(FDados, r, de, ate);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        TDialogo::Avisar(kTitulo, QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    // Nothing is opened without rows; the report object is simply dropped on return.
    if (linhas <= 0) {
        TDialogo::Mensagem(QString::fromUtf8(vazio));
        return;
    }
    r.Abrir();
}

void TfrmRelDevolucao::btnPeriodoClick()
{
    gerar(true, &TRelatoriosDevolucao::Periodo, TRelatoriosDevolucao::TextoSemPeriodo);
}

void TfrmRelDevolucao::btnTaxaClick()
{
    gerar(true, &TRelatoriosDevolucao::TaxaPorProduto, TRelatoriosDevolucao::TextoSemTaxa);
}

void TfrmRelDevolucao::btnCreditosClick()
{
    // This report takes no dates, so the lambda adapts it to the four-argument signature of gerar.
    // A mistyped period does not block it.
    gerar(
        false, [](TDados& d, TRelatorioHtml& r, const QDate&, const QDate&) { return TRelatoriosDevolucao::CreditosEmAberto(d, r); },
        TRelatoriosDevolucao::TextoSemCreditos);
}

void TfrmRelDevolucao::btnAvariadoClick()
{
    gerar(
        false, [](TDados& d, TRelatorioHtml& r, const QDate&, const QDate&) { return TRelatoriosDevolucao::EstoqueAvariado(d, r); },
        TRelatoriosDevolucao::TextoSemAvariado);
}
