/*
 * Shows the app's open orders in a table and lets the user bring them in. Both buttons go through
 * conectado, which reopens the connection held in FWeb before it runs the action and turns an
 * exception into an error dialog. Atualizar fills the table from FImportacao, and the Baixar
 * button imports first and then reloads the list. The first time the window is shown, the list
 * loads by itself.
 */
#include "backoffice/forcavenda/telas/FrmPedidoWeb.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/DireitosTela.h"
#include "common/ui/RegistroTelas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Pedidos Web");

// Takes the text from Message() for the program's own exceptions and reads what() as UTF-8 for the
// others.
QString TextoErro(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// Formats in the Brazilian way whatever the system's locale is: 1234.5 becomes 1.234,50.
QString Dinheiro(const Currency& v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.roundCents().toDouble(), 'f', 2);
}
} // namespace

void TFrmPedidoWeb::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmPedidoWeb"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
        if (!Dados) return nullptr;
        // A menu item without a name falls back to the fixed entry, so the right is still looked
        // up under a known key. Returning nullptr means that no window is created.
        const QString menu = item.AMenu().isEmpty() ? QStringLiteral("MnPedidosWeb") : item.AMenu();
        if (!TDireitosTela::Ler(*Dados, menu, QStringLiteral("TFrmPedidoWeb")).visualizar) {
            TLog::Aviso(QStringLiteral("ForcaVenda"), QStringLiteral("Pedidos Web sem direito do usuário"),
                        QString::number(Dados->idUsuario));
            return nullptr;
        }
        return new TFrmPedidoWeb(*Dados, parent);
    });
}

TFrmPedidoWeb::TFrmPedidoWeb(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), FImportacao(dados, FWeb)
{
    setObjectName(QStringLiteral("FrmPedidoWeb"));
    setWindowTitle(kTitulo);
    resize(760, 480);
    // FImportacao works on this same FWeb, so configuring it here serves the list and the import
    // alike.
    FWeb.Configurar(FDados);

    auto* raiz = new QVBoxLayout(this);
    grdPedidos = new QTableWidget(0, 3, this);
    grdPedidos->setObjectName(QStringLiteral("grdPedidos"));
    grdPedidos->setHorizontalHeaderLabels(
        {QStringLiteral("Data do Pedido"), QStringLiteral("Cliente"), QStringLiteral("Total")});
    grdPedidos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPedidos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPedidos->setAlternatingRowColors(true);
    grdPedidos->verticalHeader()->hide();
    grdPedidos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(grdPedidos);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnBaixar = new QPushButton(QStringLiteral("Baixar"), this);
    btnBaixar->setObjectName(QStringLiteral("btnBaixar"));
    botoes->addWidget(btnAtualizar);
    botoes->addWidget(btnBaixar);
    raiz->addLayout(botoes);

    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(btnBaixar, &QPushButton::clicked, this, [this] { btnBaixarClick(); });
}

TFrmPedidoWeb::~TFrmPedidoWeb()
{
    // Another window may have taken vForm since, so it is cleared only while it still points here.
    if (FDados.vForm == this) FDados.vForm = nullptr;
}

void TFrmPedidoWeb::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FDados.vForm = this;
    // Later shows, such as after being minimised or hidden, keep the current list.
    if (!FMostrado) {
        FMostrado = true;
        btnAtualizarClick();
    }
}

void TFrmPedidoWeb::conectado(QPushButton* botao, const std::function<void()>& acao)
{
    botao->setEnabled(false);
    try {
        // When Reconectar returns false, the action is skipped and no message is shown here. The
        // catch sits inside the method so that the button is enabled again after a failure too.
        if (FWeb.Reconectar()) acao();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Erro de conexão com o banco de dados do servidor ") + TextoErro(e));
    }
    botao->setEnabled(true);
}

void TFrmPedidoWeb::mostrar(const QVector<TPedidoWeb>& pedidos)
{
    // Going through zero rows drops the old items, which the table owns.
    grdPedidos->setRowCount(0);
    grdPedidos->setRowCount(pedidos.size());
    for (int i = 0; i < pedidos.size(); ++i) {
        const TPedidoWeb& p = pedidos.at(i);
        grdPedidos->setItem(i, 0, new QTableWidgetItem(p.data.toString(QStringLiteral("dd/MM/yyyy"))));
        grdPedidos->setItem(i, 1, new QTableWidgetItem(p.cliente));
        auto* total = new QTableWidgetItem(Dinheiro(p.total));
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdPedidos->setItem(i, 2, total);
    }
}

void TFrmPedidoWeb::Atualizar()
{
    mostrar(FImportacao.PedidosAbertos());
}

void TFrmPedidoWeb::Baixar()
{
    const TResultadoBaixa r = FImportacao.Baixar();
    // Orders that failed are listed under the same closing message and do not count as a
    // connection error.
    if (r.falhas.isEmpty())
        TDialogo::Informar(kTitulo, QStringLiteral("Sincronização Conluida!"));
    else
        TDialogo::Avisar(kTitulo, QStringLiteral("Sincronização Conluida!"),
                         QStringList{QStringLiteral("Não importados (continuam no aplicativo):")} + r.falhas);
}

void TFrmPedidoWeb::btnAtualizarClick()
{
    conectado(btnAtualizar, [this] { Atualizar(); });
}

void TFrmPedidoWeb::btnBaixarClick()
{
    // The reload shows what is still open after the import. If Baixar throws, the reload is
    // skipped and the old list stays.
    conectado(btnBaixar, [this] {
        Baixar();
        Atualizar();
    });
}
