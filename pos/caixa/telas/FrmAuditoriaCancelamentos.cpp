/*
 * Shows a dialog with a date range and one button per audit report, and opens the chosen report.
 * The buttons are built from a table and all lead to Gerar, which passes the dates to m_auditoria
 * and then shows a message or opens the result. The batch filter lives only in m_auditoria, where
 * it shapes both the window title and the reports, so it has to be set before a button is pressed.
 */
#include "pos/caixa/telas/FrmAuditoriaCancelamentos.h"

#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/RegistroTelas.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace caixa {

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

TfrmAuditoriaCancelamentos::TfrmAuditoriaCancelamentos(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), m_auditoria(dados)
{
    setObjectName(QStringLiteral("frmAuditoriaCancelamentos"));
    resize(620, 320);
    auto* g = new QGridLayout(this);
    // The period starts as the current month so far: opened on 17 March, it runs from 1 March to
    // 17 March.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    dtIni = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), this);
    dtIni->setObjectName(QStringLiteral("dtIni"));
    dtFim = new QDateEdit(hoje, this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit* d : {dtIni, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    g->addWidget(new QLabel(u("Período:"), this), 0, 0);
    g->addWidget(dtIni, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("até"), this), 0, 2);
    g->addWidget(dtFim, 0, 3);
    using R = TAuditoriaCancelamentos::TRelatorio;
    // Each entry holds the address of a button member, so the loop below can create the widget and
    // fill the public field in one pass. A new report needs an entry here and its own member.
    const struct
    {
        QPushButton** botao;
        const char* nome;
        const char* caption;
        const char* descricao;
        R relatorio;
    } botoes[] = {
        {&btnCancelamentos, "btnCancelamentos", "Cancelamentos e Exclusões no Período", "Cupom/item, operador, supervisor, motivo.",
         R::Cancelamentos},
        {&btnRanking, "btnRanking", "Ranking - Quem Mais Cancela", "Quem mais cancela cupom (qtd e valor).", R::Ranking},
        {&btnItens, "btnItens", "Itens dos Cupons Cancelados", "Os itens que sumiram dos cupons.", R::Itens},
        {&btnEstornos, "btnEstornos", "Estornos Financeiros", "Dinheiro apagado do caixa ao cancelar.", R::Estornos},
        {&btnSangrias, "btnSangrias", "Sangrias", "Retiradas de dinheiro do caixa.", R::Sangrias},
    };
    int linha = 1;
    // Auto-default is switched off because in a QDialog the Enter key would otherwise press one of
    // these buttons while a date is being typed.
    for (const auto& b : botoes) {
        *b.botao = new QPushButton(u(b.caption), this);
        (*b.botao)->setObjectName(QLatin1String(b.nome));
        (*b.botao)->setAutoDefault(false);
        g->addWidget(*b.botao, linha, 0, 1, 2);
        g->addWidget(new QLabel(u(b.descricao), this), linha, 2, 1, 2);
        // Copied so that the lambda holds the report by value; the loop's reference no longer
        // exists when the button is clicked.
        const R r = b.relatorio;
        connect(*b.botao, &QPushButton::clicked, this, [this, r] { Gerar(r); });
        ++linha;
    }
    AjustaFiltro();
}

// Changing the filter through here keeps the title in step; writing LoteFiltro directly would
// leave the old caption.
void TfrmAuditoriaCancelamentos::SetLoteFiltro(int lote)
{
    m_auditoria.LoteFiltro = lote;
    AjustaFiltro();
}

void TfrmAuditoriaCancelamentos::AjustaFiltro()
{
    setWindowTitle(m_auditoria.Titulo());
}

void TfrmAuditoriaCancelamentos::Gerar(TAuditoriaCancelamentos::TRelatorio r)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        int linhas = 0;
        QString erro;
        auto rel = m_auditoria.Montar(r, dtIni->date(), dtFim->date(), linhas, erro);
        // The normal cursor returns before any message box or the report opens, so the operator
        // doesn't answer a dialog under the wait cursor.
        QApplication::restoreOverrideCursor();
        if (!rel) {
            TDialogo::Avisar(windowTitle(), erro);
            return;
        }
        // An empty report is discarded unopened, and UltimoRelatorio keeps the path of the one
        // before it.
        if (linhas == 0) {
            TDialogo::Informar(windowTitle(), TAuditoriaCancelamentos::MensagemVazio(r));
            return;
        }
        UltimoRelatorio = rel->Abrir();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmAuditoriaCancelamentos::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmAuditoriaCancelamentos::Registrar()
{
    // The factory uses the global Dados at the moment the screen is requested, not at
    // registration, and returns null if there is no data object yet.
    TRegistroTelas::Registrar(QStringLiteral("TfrmAuditoriaCancelamentos"),
                              [](QWidget* parent, const TItemMenu&) -> QWidget* {
                                  return Dados ? new TfrmAuditoriaCancelamentos(*Dados, parent) : nullptr;
                              });
}

} // namespace caixa
