/*
 * Answers the sale steps' questions by opening windows over FPai and turning what the user did
 * into plain return values. Supervisor approval and the reason picker are handed on to
 * ServicoAcesso and a free function; the other methods build a dialog on the stack, fill it, show
 * it through ServicoJanelas and read its fields before it is destroyed. Removal and table transfer
 * give the dialog a callback instead, because their effects happen while the window is open.
 */
#include "pos/sale/telas/JanelasTarnelo.h"

#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/sale/telas/Dialogos.h"
#include "pos/sale/telas/MotivoAuditoria.h"
#include "pos/sale/telas/RemoveProduto.h"
#include "pos/sale/telas/TransfComanda.h"

#include <QLabel>
#include <QLineEdit>

bool TJanelasTelaTarnelo::AutorizarSupervisor()
{
    return ServicoAcesso::Atual().AutorizarSupervisor(FDados, FPai);
}

std::optional<QString> TJanelasTelaTarnelo::PerguntarMotivo(const QString& titulo, const QString& pergunta)
{
    // The leading :: reaches the free function; without it the name would resolve to this method.
    return ::PerguntarMotivo(titulo, pergunta, FPai);
}

std::optional<QString> TJanelasTelaTarnelo::PedirNumeroSerie()
{
    TfrmSerial dlg(FPai);
    // Accepting a blank serial counts as cancelling: two spaces give nullopt, while " A12 " gives
    // "A12".
    if (ServicoJanelas::Atual().Exibir(dlg) != QDialog::Accepted || dlg.edtSerial->text().trimmed().isEmpty())
        return std::nullopt;
    return dlg.edtSerial->text().trimmed();
}

Currency TJanelasTelaTarnelo::PedirDesconto(const QString& produto, Currency preco)
{
    Tfrmdesconhecido dlg(FPai);
    dlg.lblProduto->setText(produto);
    dlg.preco_atual = preco;
    ServicoJanelas::Atual().Exibir(dlg);
    return dlg.Desconto();
}

Currency TJanelasTelaTarnelo::PedirPreco(const QString& produto, Currency referencia)
{
    TfrmAlteraPrecoItem dlg(FPai);
    dlg.lblProduto->setText(produto);
    dlg.preco_padrao = referencia;
    dlg.Preparar();
    ServicoJanelas::Atual().Exibir(dlg);
    return dlg.novo_preco;
}

TVendedorVenda TJanelasTelaTarnelo::EscolherVendedor(const TVendedorVenda& atual)
{
    TFrmConsVendedor dlg(FDados, FPai);
    dlg.idVendedor = atual.codigo;
    dlg.vNome = atual.nome;
    dlg.Consultar();
    ServicoJanelas::Atual().Exibir(dlg);
    // The dialog was seeded with the present seller, so fields it leaves untouched return that
    // same seller.
    return {dlg.idVendedor, dlg.vNome};
}

void TJanelasTelaTarnelo::RemoverProdutos(const std::function<TRemocaoItem(const QString& codBarra)>& remover)
{
    TFrmRemoveProduto dlg(FPai);
    // Capturing by reference is enough because dlg ends before remover does. Recusado leaves the
    // switch and takes the final return.
    dlg.Remover = [&remover](const QString& codigo) {
        switch (remover(codigo)) {
        case TRemocaoItem::Removido:
            return TFrmRemoveProduto::TRemocao::Removido;
        case TRemocaoItem::NaoEncontrado:
            return TFrmRemoveProduto::TRemocao::NaoEncontrado;
        case TRemocaoItem::Recusado:
            break;
        }
        return TFrmRemoveProduto::TRemocao::Recusado;
    };
    ServicoJanelas::Atual().Exibir(dlg);
}

void TJanelasTelaTarnelo::TransferirMesa(TTransfereMesa& transfere,
                                         const std::function<void(int mesa, int venda)>& transferido)
{
    TfrmTransfComanda dlg(transfere, FPai);
    dlg.Transferido = transferido;
    ServicoJanelas::Atual().Exibir(dlg);
}
