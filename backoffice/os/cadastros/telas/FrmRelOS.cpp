/*
 * Builds the report dialog, sets its default filters when it is first shown and turns a button
 * click into one report. The constructor creates the buttons from a local table, and a click
 * passes its row's report kind to Gerar. Gerar copies the filters from the screen, has
 * m_relatorios build the report, then opens it or shows the message. The result of the last
 * opening stays in m_ultimo, which a run without a report leaves as it was.
 */
#include "backoffice/os/cadastros/telas/FrmRelOS.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Relatórios de Ordem de Serviço");

// The busy pointer while a report is made.
struct TCursorOcupado
{
    // Qt keeps override cursors on a stack, so this push needs exactly one restore. Tying the pair
    // to a scope restores the pointer even when an exception leaves the block.
    TCursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorOcupado() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TfrmRelOS::TfrmRelOS(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_relatorios(dados)
{
    setObjectName(QStringLiteral("frmRelOS"));
    setWindowTitle(kTitulo);
    setModal(true);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    raiz->addLayout(topo);
    topo->addWidget(new QLabel(QStringLiteral("Período de emissão - de"), this));
    dtIni = new QDateEdit(this);
    dtIni->setObjectName(QStringLiteral("dtIni"));
    dtFim = new QDateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit* d : {dtIni, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    topo->addWidget(dtIni);
    topo->addWidget(new QLabel(QStringLiteral("até"), this));
    topo->addWidget(dtFim);
    topo->addSpacing(20);
    topo->addWidget(new QLabel(QStringLiteral("Situação (OS no Período):"), this));
    cbSituacao = new QComboBox(this);
    cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    // The order of these texts matters: Gerar passes the selected index, not the text, as the
    // filter.
    cbSituacao->addItems(TRelatoriosOS::Situacoes());
    topo->addWidget(cbSituacao);
    topo->addStretch();

    auto* grade = new QGridLayout;
    raiz->addLayout(grade);
    // A new report needs one row here plus its button pointer. The row order is the order on the
    // screen.
    const struct
    {
        const char* nome;
        const char* texto;
        const char* descricao;
        QPushButton** botao;
        TRelOS rel;
    } rels[] = {
        {"btnRelPeriodo", "OS no Período",
         "Todas as OS emitidas no período, com cliente, tipo, situação e totais (serviços x peças/materiais).", &btnRelPeriodo,
         TRelOS::Periodo},
        {"btnRelTecnico", "Serviços por Técnico",
         "Produtividade: OS atendidas, serviços lançados, horas apontadas e valor por técnico.", &btnRelTecnico, TRelOS::Tecnico},
        {"btnRelTipo", "Desempenho por Tipo de OS",
         "Quantidades por situação, dias médios de conclusão, ticket médio e faturamento por tipo.", &btnRelTipo, TRelOS::Tipo},
        {"btnRelServicos", "Serviços Mais Executados",
         "Ranking dos serviços por valor no período (lançamentos, quantidade e total).", &btnRelServicos, TRelOS::Servicos},
        {"btnRelComissao", "Comissão por Técnico",
         "Comissão por técnico no período (lançada, paga e em aberto), a partir dos títulos gerados na conclusão das OS.",
         &btnRelComissao, TRelOS::Comissao},
        {"btnRelAging", "OS em Aberto (dias)",
         "Posição ATUAL das OS abertas com dias de espera e previsão de entrega (ignora o período).", &btnRelAging,
         TRelOS::Aging},
    };
    int linha = 0;
    for (const auto& r : rels) {
        auto* b = new QPushButton(QString::fromUtf8(r.texto), this);
        b->setObjectName(QLatin1String(r.nome));
        // Push buttons in a QDialog are auto-default, so Enter in a date field could otherwise
        // start a report.
        b->setAutoDefault(false);
        b->setMinimumWidth(220);
        *r.botao = b;
        auto* d = new QLabel(QString::fromUtf8(r.descricao), this);
        d->setWordWrap(true);
        grade->addWidget(b, linha, 0);
        grade->addWidget(d, linha, 1);
        ++linha;
        // The table is gone once the constructor returns, so the click handler captures its own
        // copy of the report kind.
        const TRelOS rel = r.rel;
        connect(b, &QPushButton::clicked, this, [this, rel] { Gerar(rel); });
    }
    setMinimumWidth(820);
}

void TfrmRelOS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The show event comes again when the dialog is hidden and reshown; the flag keeps the filters
    // the user has chosen since.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmRelOS::FormShow()
{
    // From the first of the current month up to today: on 17/03 the period becomes 01/03 to 17/03.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    dtIni->setDate(QDate(hoje.year(), hoje.month(), 1));
    dtFim->setDate(hoje);
    cbSituacao->setCurrentIndex(0);
}

void TfrmRelOS::Gerar(TRelOS rel)
{
    TFiltroRelOS f;
    f.Inicio = dtIni->date();
    f.Fim = dtFim->date();
    f.Situacao = cbSituacao->currentIndex();
    QString msg;
    bool periodo = false;
    std::unique_ptr<TRelatorioHtml> r;
    {
        // The inner block ends before a message is shown, so the pointer is back to normal while
        // the user reads it.
        TCursorOcupado ocupado;
        try {
            r = m_relatorios.Montar(rel, f, msg, &periodo);
        } catch (const std::exception& e) {
            msg = QString::fromUtf8(e.what());
        }
    }
    // No report, no period problem and no text: there is nothing to tell, so it ends silently.
    if (!r && !periodo && msg.isEmpty()) return;
    if (!r) {
        if (periodo)
            TDialogo::Avisar(kTitulo, msg);
        else
            TDialogo::Informar(kTitulo, msg);
        return;
    }
    m_ultimo = r->Abrir();
}
