#include "pos/sale/telas/FechaVenda.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

std::unique_ptr<TFechaVendaTela> CriarFechaVenda(TDados& dados, QWidget* parent)
{
    if (TFabricaFechaVenda* fabrica = TServico<TFabricaFechaVenda>::Buscar()) {
        if (auto t = fabrica->Criar(dados, parent)) return t;
    }
    return std::make_unique<TfrmFechaVendaIndisponivel>(parent);
}

QString TfrmFechaVendaIndisponivel::Texto()
{
    return QStringLiteral(
        "O fechamento de venda não está disponível nesta versão.\nA venda continua aberta com os seus itens.");
}

TfrmFechaVendaIndisponivel::TfrmFechaVendaIndisponivel(QWidget* parent) : TFechaVendaTela(parent)
{
    setObjectName(QStringLiteral("frmFechaVendaIndisponivel"));
    setWindowTitle(QStringLiteral("Forma de Pagamento"));
    auto* l = new QVBoxLayout(this);
    auto* texto = new QLabel(Texto(), this);
    texto->setObjectName(QStringLiteral("lblTexto"));
    l->addWidget(texto);
    auto* ok = new QPushButton(QStringLiteral("Esc - Voltar"), this);
    ok->setObjectName(QStringLiteral("btnVoltar"));
    l->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);
    vFinalizou = false;
}
