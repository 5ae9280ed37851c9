#include "backoffice/finance/caixa/telas/FrmTransferencia.h"

#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}
// The lookup on code `codigo`; nothing shown when no account has it.
void preencher(QComboBox* c, const std::vector<TItemLookup>& itens, int codigo)
{
    const QSignalBlocker b(c);
    c->clear();
    for (const TItemLookup& i : itens) c->addItem(i.descricao, i.codigo);
    c->setCurrentIndex(c->findData(codigo));
}
} // namespace

void TfrmTransferencia::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmTransferencia"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmTransferencia(*Dados, parent) : nullptr;
    });
}

TfrmTransferencia::TfrmTransferencia(TDados& dados, QWidget* parent) : QDialog(parent), m_t(dados)
{
    setObjectName(QStringLiteral("frmTransferencia"));
    setWindowTitle(QStringLiteral("Transferência entre contas"));
    auto* f = new QFormLayout(this);
    cbOrigem = new QComboBox(this);
    cbOrigem->setObjectName(QStringLiteral("cbOrigem"));
    f->addRow(QStringLiteral("Conta de Origem"), cbOrigem);
    cbDestino = new QComboBox(this);
    cbDestino->setObjectName(QStringLiteral("cbDestino"));
    f->addRow(QStringLiteral("Conta de Destino"), cbDestino);
    edtData = new QLineEdit(this);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setInputMask(QStringLiteral("99/99/9999;_"));
    edtData->setText(TAmbiente::Atual().Agora().date().toString(QStringLiteral("dd/MM/yyyy")));
    f->addRow(QStringLiteral("Data de Emissão"), edtData);
    edtValor = new QLineEdit(QStringLiteral("0,00"), this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));
    f->addRow(QStringLiteral("Valor"), edtValor);
    auto* bl = new QHBoxLayout;
    btnTransferir = botao("btnTransferir", QStringLiteral("F2 | Transferir"), this);
    btnSair = botao("btnSair", QStringLiteral("Esc | Sair"), this);
    bl->addWidget(btnTransferir);
    bl->addWidget(btnSair);
    f->addRow(bl);

    connect(cbOrigem, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TfrmTransferencia::CarregarDestino);
    connect(btnTransferir, &QPushButton::clicked, this, &TfrmTransferencia::btnTransferirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

    m_t.AplicarPermissoes();
    btnTransferir->setVisible(m_t.direitos.incluir);
    try {
        preencher(cbOrigem, m_t.ContasOrigem(), 0);
        CarregarDestino();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

int TfrmTransferencia::Escolhida(const QComboBox* c) const
{
    // -1 when the lookup shows nothing: no account is chosen.
    return c->currentIndex() >= 0 ? c->currentData().toInt() : -1;
}

void TfrmTransferencia::CarregarDestino()
{
    const int anterior = Escolhida(cbDestino);
    preencher(cbDestino, m_t.ContasDestino(Escolhida(cbOrigem)), anterior < 0 ? 0 : anterior);
}

void TfrmTransferencia::btnTransferirClick()
{
    if (btnTransferir->isHidden() || !btnTransferir->isEnabled()) return;
    btnTransferir->setEnabled(false);
    TTransferencia::Resultado r = TTransferencia::Resultado::Recusada;
    try {
        r = m_t.Transferir(Escolhida(cbOrigem), Escolhida(cbDestino), edtData->text(), edtValor->text());
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
    btnTransferir->setEnabled(true);
    switch (r) {
    case TTransferencia::Resultado::Fechar:
    case TTransferencia::Resultado::Feita:
        accept();
        return;
    case TTransferencia::Resultado::Falhou:
        return;
    case TTransferencia::Resultado::Recusada:
        break;
    }
    switch (m_t.foco) {
    case TTransferencia::Campo::Origem:
        cbOrigem->setFocus();
        break;
    case TTransferencia::Campo::Destino:
        cbDestino->setFocus();
        break;
    // The refused date or value selected: what is typed next replaces it.
    case TTransferencia::Campo::Data:
        edtData->setFocus(Qt::TabFocusReason);
        edtData->selectAll();
        break;
    case TTransferencia::Campo::Valor:
        edtValor->setFocus(Qt::TabFocusReason);
        edtValor->selectAll();
        break;
    case TTransferencia::Campo::Nenhum:
        break;
    }
}

void TfrmTransferencia::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        btnTransferirClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e); // Esc closes
    }
}
