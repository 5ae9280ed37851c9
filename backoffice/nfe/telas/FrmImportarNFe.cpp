#include "backoffice/nfe/telas/FrmImportarNFe.h"

#include "backoffice/nfe/telas/FrmListaImport.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Importar");
}

TfrmImportarNFe::TfrmImportarNFe(TEdicaoNFe& nfe, QWidget* parent) : QDialog(parent), m_imp(nfe)
{
    setObjectName(QStringLiteral("frmImportarNFe"));
    setWindowTitle(kTitulo);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QString::fromUtf8("Número"), this));
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    v->addWidget(edtNumero);
    auto* g = new QGridLayout;
    const auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        return b;
    };
    btnOrcamento = botao("btnOrcamento", QString::fromUtf8("F2 | Orçamento"));
    btnNFCe = botao("btnNFCe", QStringLiteral("F3 | Venda"));
    btnDevCompra = botao("btnDevCompra", QStringLiteral("F4 | Dev. Compra"));
    btnDevVenda = botao("btnDevVenda", QStringLiteral("F5 | Dev. Venda"));
    btnOS = botao("btnOS", QStringLiteral("F6 | O. S."));
    btnPedidoWeb = botao("btnPedidoWeb", QStringLiteral("F7 | Pedido Web"));
    btnImportaNFCe = botao("btnImportaNFCe", QStringLiteral("F8 | NFCe"));
    const QList<QPushButton*> botoes = {btnOrcamento, btnNFCe, btnDevCompra, btnDevVenda,
                                        btnOS,        btnPedidoWeb, btnImportaNFCe};
    for (int i = 0; i < botoes.size(); ++i) g->addWidget(botoes.at(i), i / 2, i % 2);
    v->addLayout(g);
    v->addWidget(new QLabel(QStringLiteral("[ ESC ] Sair"), this));

    connect(btnOrcamento, &QPushButton::clicked, this, &TfrmImportarNFe::btnOrcamentoClick);
    connect(btnNFCe, &QPushButton::clicked, this, &TfrmImportarNFe::btnNFCeClick);
    connect(btnDevCompra, &QPushButton::clicked, this, &TfrmImportarNFe::btnDevCompraClick);
    connect(btnDevVenda, &QPushButton::clicked, this, &TfrmImportarNFe::btnDevVendaClick);
    connect(btnOS, &QPushButton::clicked, this, &TfrmImportarNFe::btnOSClick);
    connect(btnPedidoWeb, &QPushButton::clicked, this, &TfrmImportarNFe::btnPedidoWebClick);
    connect(btnImportaNFCe, &QPushButton::clicked, this, &TfrmImportarNFe::btnImportaNFCeClick);
}

void TfrmImportarNFe::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_imp.Nfe().Dados().vForm = this;
        m_imp.Nfe().Dados().GetComponentes();
    }
}

void TfrmImportarNFe::keyPressEvent(QKeyEvent* e)
{
    QPushButton* b = nullptr;
    switch (e->key()) {
    case Qt::Key_F2: b = btnOrcamento; break;
    case Qt::Key_F3: b = btnNFCe; break;
    case Qt::Key_F4: b = btnDevCompra; break;
    case Qt::Key_F5: b = btnDevVenda; break;
    case Qt::Key_F6: b = btnOS; break;
    case Qt::Key_F7: b = btnPedidoWeb; break;
    case Qt::Key_F8: b = btnImportaNFCe; break;
    case Qt::Key_Escape: reject(); return;
    default: QDialog::keyPressEvent(e); return;
    }
    if (b->isEnabled()) b->click();
}

QString TfrmImportarNFe::numero() const
{
    return edtNumero->text().trimmed();
}

bool TfrmImportarNFe::rodar(QPushButton* botao, const std::function<void()>& importar)
{
    botao->setEnabled(false);
    bool ok = false;
    try {
        importar();
        ok = true;
    } catch (const EFiscException& e) {
        TDialogo::Avisar(kTitulo, e.Message());
    }
    botao->setEnabled(true);
    if (!ok) return false;
    if (!m_imp.Avisos().isEmpty()) TDialogo::Avisar(kTitulo, m_imp.Avisos().join(QLatin1Char('\n')));
    TDialogo::Informar(kTitulo, TImportacaoNFe::MensagemSucesso());
    accept();
    return true;
}

void TfrmImportarNFe::listaImport(TFonteListaImportacao fonte)
{
    TfrmListaImport lista(m_imp, fonte, this);
    ServicoJanelas::Atual().Exibir(lista);
    // The list imports by itself; this screen closes either way.
    if (lista.Importou())
        accept();
    else
        reject();
}

void TfrmImportarNFe::btnOrcamentoClick()
{
    if (numero().isEmpty()) {
        listaImport(TFonteListaImportacao::Orcamento);
        return;
    }
    rodar(btnOrcamento, [this] { m_imp.Orcamento(numero()); });
}

void TfrmImportarNFe::btnNFCeClick()
{
    if (!numero().isEmpty()) {
        rodar(btnNFCe, [this] { m_imp.Venda(numero()); });
        return;
    }
    TfrmListaPedidoImpNFe lista(m_imp.Nfe().Dados(), this);
    ServicoJanelas::Atual().Exibir(lista);
    if (!lista.bImporta) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Nenhuma Venda Selecionada!"));
        return;
    }
    const QList<int> vendas = lista.Lista().Marcadas();
    rodar(btnNFCe, [this, vendas] { m_imp.Vendas(vendas); });
}

void TfrmImportarNFe::btnDevCompraClick()
{
    rodar(btnDevCompra, [this] { m_imp.DevolucaoCompra(numero()); });
}

void TfrmImportarNFe::btnDevVendaClick()
{
    rodar(btnDevVenda, [this] { m_imp.DevolucaoVenda(numero()); });
}

void TfrmImportarNFe::btnOSClick()
{
    if (numero().isEmpty()) {
        listaImport(TFonteListaImportacao::OrdemServico);
        return;
    }
    rodar(btnOS, [this] { m_imp.OrdemServico(numero()); });
}

void TfrmImportarNFe::btnPedidoWebClick()
{
    rodar(btnPedidoWeb, [this] { m_imp.PedidoWeb(numero()); });
}

void TfrmImportarNFe::btnImportaNFCeClick()
{
    if (numero().isEmpty()) return;
    const std::optional<QString> serie = ServicoDialogo::Atual().PedirTexto(
        QStringLiteral("Serie NFCe"), QStringLiteral("Digite a Serie da NFCe."), QString(), QString(), QString());
    if (!serie) return;
    rodar(btnImportaNFCe, [this, s = *serie] { m_imp.NFCe(numero(), s); });
}
