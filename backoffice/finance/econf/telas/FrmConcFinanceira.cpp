#include "backoffice/finance/econf/telas/FrmConcFinanceira.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The hourglass while the authority answers.
void ampulheta(bool esperando)
{
    if (esperando)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace

void TfrmConcFinanceira::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmConcFinanceira"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmConcFinanceira(*Dados, parent) : nullptr;
    });
}

TfrmConcFinanceira::TfrmConcFinanceira(TDados& dados, QWidget* parent) : QWidget(parent), m_conc(dados)
{
    setObjectName(QStringLiteral("frmConcFinanceira"));
    setWindowTitle(QString::fromUtf8(econf::TConcFinanceira::kTitulo));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 560);

    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    raiz->addLayout(filtro);
    filtro->addWidget(new QLabel(QStringLiteral("De"), this));
    edtDe = CampoDataTela("edtDe", this);
    filtro->addWidget(edtDe);
    filtro->addWidget(new QLabel(QString::fromUtf8("Até"), this));
    edtAte = CampoDataTela("edtAte", this);
    filtro->addWidget(edtAte);
    filtro->addWidget(new QLabel(QStringLiteral("Status"), this));
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems(econf::TConcFinanceira::Situacoes());
    cbStatus->setCurrentIndex(0);
    filtro->addWidget(cbStatus);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("Atualizar"), this);
    filtro->addWidget(btnAtualizar);
    filtro->addStretch(1);

    DBGrid1 = GradeLista("DBGrid1", int(econf::TConcFinanceira::Titulos().size()), this);
    TitulosGrade(DBGrid1, econf::TConcFinanceira::Titulos(), -1);
    const int larguras[] = {140, 70, 140, 100, 80, 320, 130, 330, 45};
    for (int i = 0; i < int(std::size(larguras)); ++i) DBGrid1->setColumnWidth(i, larguras[i]);
    raiz->addWidget(DBGrid1, 1);

    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    btnReenviar = BotaoTela("btnReenviar", QStringLiteral("Reenviar ECONF"), this);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("Cancelar ECONF"), this);
    btnFechar = BotaoTela("btnFechar", QStringLiteral("Fechar"), this);
    barra->addWidget(btnReenviar);
    barra->addWidget(btnCancelar);
    barra->addStretch(1);
    barra->addWidget(btnFechar);

    edtDe->setText(m_conc.de.toString(QStringLiteral("dd/MM/yyyy")));
    edtAte->setText(m_conc.ate.toString(QStringLiteral("dd/MM/yyyy")));
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(btnReenviar, &QPushButton::clicked, this, [this] { btnReenviarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmConcFinanceira::~TfrmConcFinanceira() = default;

void TfrmConcFinanceira::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    btnAtualizarClick();
}

int TfrmConcFinanceira::LinhaAtual() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < int(m_conc.Linhas().size()) ? r : -1;
}

void TfrmConcFinanceira::lerFiltro()
{
    const QDate de = QDate::fromString(edtDe->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate ate = QDate::fromString(edtAte->text(), QStringLiteral("dd/MM/yyyy"));
    if (de.isValid()) m_conc.de = de;
    if (ate.isValid()) m_conc.ate = ate;
    m_conc.situacao = cbStatus->currentText();
}

void TfrmConcFinanceira::mostrar(int atual)
{
    QVector<QStringList> linhas;
    for (const econf::TLinhaConc& l : m_conc.Linhas()) linhas << l.Colunas();
    PreencherGrade(DBGrid1, linhas, {1, 4, 8}, linhas.isEmpty() ? -1 : std::clamp(atual, 0, int(linhas.size()) - 1));
}

void TfrmConcFinanceira::btnAtualizarClick()
{
    lerFiltro();
    m_conc.Ler();
    mostrar(0);
}

void TfrmConcFinanceira::btnReenviarClick()
{
    const int r = LinhaAtual();
    if (r < 0) return;
    lerFiltro();
    m_conc.Reenviar(r, ampulheta);
    mostrar(r);
}

void TfrmConcFinanceira::btnCancelarClick()
{
    const int r = LinhaAtual();
    if (r < 0) return;
    lerFiltro();
    m_conc.Cancelar(r, ampulheta);
    mostrar(r);
}
