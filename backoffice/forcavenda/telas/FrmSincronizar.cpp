/*
 * Lets the user tick which registers to send and shows the progress of the run. btnExecutarClick
 * reopens the connection in FWeb and calls Sincroniza, which turns the four boxes into TPassos and
 * hands them to FSincronizacao with a progress callback. The callback moves the bar and sets the
 * running step's box in bold. Exceptions pass through Sincroniza, which clears the bold, and end
 * as an error dialog in btnExecutarClick.
 */
#include "backoffice/forcavenda/telas/FrmSincronizar.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/DireitosTela.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Sincronizar");

QString TextoErro(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// The boxes start ticked, so a run without any change sends all four registers.
QCheckBox* Caixa(const char* nome, const QString& texto, QWidget* pai)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    c->setChecked(true);
    return c;
}
} // namespace

void TFrmSincronizar::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmSincronizar"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
        if (!Dados) return nullptr;
        // A menu item without a name is checked under the fixed entry instead. Without the right
        // to view, the attempt is logged with the user's id and no window is created.
        const QString menu = item.AMenu().isEmpty() ? QStringLiteral("MnSincronizar") : item.AMenu();
        if (!TDireitosTela::Ler(*Dados, menu, QStringLiteral("TFrmSincronizar")).visualizar) {
            TLog::Aviso(QStringLiteral("ForcaVenda"), QStringLiteral("Sincronizar sem direito do usuário"),
                        QString::number(Dados->idUsuario));
            return nullptr;
        }
        return new TFrmSincronizar(*Dados, parent);
    });
}

TFrmSincronizar::TFrmSincronizar(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), FSincronizacao(dados, FWeb)
{
    setObjectName(QStringLiteral("FrmSincronizar"));
    setWindowTitle(kTitulo);
    resize(420, 260);
    // FSincronizacao holds a reference to this same FWeb, so the settings made here apply to its
    // steps.
    FWeb.Configurar(FDados);

    auto* raiz = new QVBoxLayout(this);
    chkClientes = Caixa("chkClientes", QStringLiteral("Clientes"), this);
    chkCidades = Caixa("chkCidades", QStringLiteral("Cidades"), this);
    chkProdutos = Caixa("chkProdutos", QStringLiteral("Produtos"), this);
    chkVendedores = Caixa("chkVendedores", QStringLiteral("Vendedores"), this);
    for (QCheckBox* c : {chkClientes, chkCidades, chkProdutos, chkVendedores}) raiz->addWidget(c);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    raiz->addWidget(ProgressBar);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnExecutar = new QPushButton(QStringLiteral("Executar"), this);
    btnExecutar->setObjectName(QStringLiteral("btnExecutar"));
    botoes->addWidget(btnExecutar);
    raiz->addLayout(botoes);
    connect(btnExecutar, &QPushButton::clicked, this, [this] { btnExecutarClick(); });
}

TFrmSincronizar::~TFrmSincronizar()
{
    // Cleared only if no other window has registered itself in vForm meanwhile.
    if (FDados.vForm == this) FDados.vForm = nullptr;
}

void TFrmSincronizar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FDados.vForm = this;
}

void TFrmSincronizar::Sincroniza()
{
    TSincronizacao::TPassos passos;
    passos.clientes = chkClientes->isChecked();
    passos.cidades = chkCidades->isChecked();
    passos.produtos = chkProdutos->isChecked();
    passos.vendedores = chkVendedores->isChecked();
    const auto negrito = [](QCheckBox* c, bool sim) {
        QFont f = c->font();
        f.setBold(sim);
        c->setFont(f);
    };
    try {
        // The names compared here must match the texts that TSincronizacao reports, letter for
        // letter. An empty name matches none of them, so the calls between steps turn all four
        // boxes back to normal.
        FSincronizacao.Sincroniza(passos, [&](const QString& passo, int posicao) {
            negrito(chkClientes, passo == QLatin1String("Clientes"));
            negrito(chkCidades, passo == QLatin1String("Cidades"));
            negrito(chkProdutos, passo == QLatin1String("Produtos"));
            negrito(chkVendedores, passo == QLatin1String("Vendedores"));
            ProgressBar->setValue(posicao);
        });
    } catch (...) {
        // After a failure the closing call with an empty name does not come, so the bold is
        // removed here. The bar stays where the run stopped.
        for (QCheckBox* c : {chkClientes, chkCidades, chkProdutos, chkVendedores}) negrito(c, false);
        throw;
    }
    TDialogo::Informar(kTitulo, QStringLiteral("Sincronização Conluida!"));
}

void TFrmSincronizar::btnExecutarClick()
{
    // The pauses between steps keep handling events, so with the button enabled a second click
    // could start another run inside the first.
    btnExecutar->setEnabled(false);
    try {
        if (FWeb.Reconectar()) Sincroniza();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Erro de conexão com o banco de dados do servidor ") + TextoErro(e));
    }
    btnExecutar->setEnabled(true);
}
