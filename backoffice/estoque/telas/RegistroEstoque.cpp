/*
 * Registers the stock screens and commands under the names by which the menu finds them, and takes
 * over two cells of the product list. A screen entry is a factory that returns a new window, or
 * null while Dados is not set; a command entry runs its operation through comando and returns
 * null. The screens that need a TDMEstoque share the one from estoqueDoPrograma. RegistrarTelas
 * also wraps the existing TfrmProdutos::AoAcao handler, so clicks on other columns still reach it.
 */
#include "backoffice/estoque/telas/RegistroEstoque.h"

#include "backoffice/estoque/telas/FrmAcerta.h"
#include "backoffice/estoque/telas/FrmAcertaSaldo.h"
#include "backoffice/estoque/telas/FrmCardex.h"
#include "backoffice/estoque/telas/FrmEstoqueAvariado.h"
#include "backoffice/estoque/telas/FrmAcertaGrupo.h"
#include "backoffice/estoque/telas/FrmFabricar.h"
#include "backoffice/estoque/telas/FrmInventario.h"
#include "backoffice/estoque/telas/FrmZeraNegativo.h"
#include "backoffice/estoque/telas/FrmHistoricoProduto.h"
#include "backoffice/estoque/telas/FrmMovManual.h"
#include "backoffice/produtos/telas/FrmProdutos.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/DireitosTela.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"

#include <QLabel>
#include <memory>

namespace {

// Gives the program's DMEstoque when there is one, otherwise an instance made on the first need
// and kept until the program ends. That instance is built with the Dados of that moment, so
// callers check Dados first.
TDMEstoque& estoqueDoPrograma()
{
    if (DMEstoque) return *DMEstoque;
    static std::unique_ptr<TDMEstoque> proprio;
    if (!proprio) proprio = std::make_unique<TDMEstoque>(Dados);
    return *proprio;
}

// A command of the stock menu: runs, tells a failure, opens no window.
QWidget* comando(const TItemMenu& item, int (*operacao)(TDados&))
{
    if (!Dados) return nullptr;
    try {
        // The returned int is not used; only an exception is reported to the user.
        operacao(*Dados);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), item.Nome(), QString::fromUtf8(e.what()));
        TDialogo::Erro(item.Caption(), QString::fromUtf8(e.what()));
    }
    return nullptr;
}

// Fits the check to the signature that comando expects: 0 when it returns nothing, 1 otherwise.
int divergencia(TDados& d)
{
    return TAcertaSaldo::ConferirDivergenciaEstoque(d).isEmpty() ? 0 : 1;
}

// The "Ajuste" cell of the product list: the manual movement of that product, read by its code.
void abrirMovimentoManual(TfrmProdutos& lista, int codigo)
{
    if (!Dados || codigo <= 0 || !lista.Lista().Direitos().alterar) return;
    TDMEstoque& estoque = estoqueDoPrograma();
    // Tested before the authorization below, so no supervisor is called for a movement that would
    // be refused anyway.
    if (!TMovimentoManual(*Dados, estoque).Permitido()) {
        TDialogo::Avisar(QString::fromUtf8("Movimentação de Produtos"),
                         QString::fromUtf8("Não Permitido para empresas que controlam saldo Fiscal"));
        return;
    }
    // A supervisor already logged in is not asked again; for other users a refusal ends here.
    if (!Dados->eSupervisor && !ServicoAcesso::Atual().AutorizarSupervisor(*Dados, &lista)) return;
    TFrmMovManual f(*Dados, estoque, codigo, &lista);
    // The dialog is built even when the code matches no product, so it is dropped here before
    // being shown.
    if (!f.ProdutoLido()) return;
    // The dialog is accepted only after a movement was recorded, so the list is reread then and
    // left alone on a cancel.
    if (ServicoJanelas::Atual().Exibir(f) == QDialog::Accepted) lista.Localizar();
}

// The "Histórico" cell of the product list: the stock card of that product, headed by its barcode and
// description.
void abrirFichaEstoque(TfrmProdutos& lista, int codigo)
{
    if (!Dados || codigo <= 0) return;
    TFrmCardex f(*Dados, codigo, &lista);
    // The heading comes from the rows loaded in the list, as in "789 - Caneta"; if the code is not
    // among them, the label keeps the text the card gave it.
    for (const TLinhaProduto& l : lista.Lista().Linhas())
        if (l.codigo == codigo) f.LBLNomeProd->setText(l.codbarra + QStringLiteral(" - ") + l.descricao);
    ServicoJanelas::Atual().Exibir(f);
}

} // namespace

namespace estoque {

void RegistrarTelas()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmAcerta"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Dados is read when the screen is opened, not when it is registered, so registration can
        // run before Dados is set.
        return Dados ? new TfrmAcerta(*Dados, estoqueDoPrograma(), Dados->aTag, parent) : nullptr;
    });
    TRegistroTelas::Registrar(
        QStringLiteral("TfrmAcertaSaldo"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
            if (!Dados) return nullptr;
            // One screen class serves two menu items: the fiscal balance item opens it with tag 2,
            // any other with tag 1.
            const int tag = item.Nome() == QLatin1String("MnAjustaSaldodeEstoqueFiscal") ? 2 : 1;
            // The right to change comes from the menu entry; an item without one opens the screen
            // with full rights.
            const bool direito =
                item.aMenu ? TDireitosTela::Ler(*Dados, item.AMenu(), QStringLiteral("TfrmAcertaSaldo")).alterar : true;
            return new TfrmAcertaSaldo(*Dados, tag, direito, parent);
        });
    // Registered under the name of the menu item instead of a screen class, as there is no window
    // to create.
    TRegistroTelas::Registrar(QStringLiteral("MnDivergenciaEstoque"),
                              [](QWidget*, const TItemMenu& item) { return comando(item, &divergencia); });
    TRegistroTelas::Registrar(QStringLiteral("MnRegularizaSaldo"), [](QWidget*, const TItemMenu& item) {
        return comando(item, &TAcertaSaldo::RegularizarSaldo);
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmEstoqueAvariado"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmEstoqueAvariado(*Dados, estoqueDoPrograma(), parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmFabricar"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
        if (!Dados) return nullptr;
        const bool editar =
            item.aMenu ? TDireitosTela::Ler(*Dados, item.AMenu(), QStringLiteral("TfrmFabricar")).alterar : true;
        return new TfrmFabricar(*Dados, estoqueDoPrograma(), editar, parent);
    });
    TRegistroTelas::Registrar(QStringLiteral("TFrmInventario"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TFrmInventario(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmZeraNegativo"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmZeraNegativo(*Dados, estoqueDoPrograma(), parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TFrmAcertaGrupo"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TFrmAcertaGrupo(*Dados, estoqueDoPrograma(), parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmHistoricoProduto"),
                              [](QWidget* parent, const TItemMenu&) -> QWidget* {
                                  return Dados ? new TfrmHistoricoProduto(*Dados, parent) : nullptr;
                              });
    // Columns 1 and 4 of the list are the manual movement and the stock card; the other cells stay
    // with their owners.
    auto anterior = TfrmProdutos::AoAcao;
    // The previous handler is captured by copy. Reading AoAcao inside the lambda would find this
    // same lambda and call itself without end. The copy may be empty, hence the test before the
    // call.
    TfrmProdutos::AoAcao = [anterior](TfrmProdutos& lista, int coluna, int codigo) {
        if (coluna == 1)
            abrirMovimentoManual(lista, codigo);
        else if (coluna == 4)
            abrirFichaEstoque(lista, codigo);
        else if (anterior)
            anterior(lista, coluna, codigo);
    };
}

} // namespace estoque
