#pragma once
// The windows the sale screen's steps ask for (TJanelasTarnelo), as its dialogs: the supervisor
// through ServicoAcesso, every dialog through ServicoJanelas.
#include "pos/sale/ControleTarnelo.h"

class QWidget;
class TDados;

class TJanelasTelaTarnelo : public TJanelasTarnelo
{
public:
    TJanelasTelaTarnelo(TDados& dados, QWidget* pai) : FDados(dados), FPai(pai) {}

    bool AutorizarSupervisor() override;
    std::optional<QString> PerguntarMotivo(const QString& titulo, const QString& pergunta) override;
    std::optional<QString> PedirNumeroSerie() override;
    Currency PedirDesconto(const QString& produto, Currency preco) override;
    Currency PedirPreco(const QString& produto, Currency referencia) override;
    TVendedorVenda EscolherVendedor(const TVendedorVenda& atual) override;
    void RemoverProdutos(const std::function<TRemocaoItem(const QString& codBarra)>& remover) override;
    void TransferirMesa(TTransfereMesa& transfere,
                        const std::function<void(int mesa, int venda)>& transferido) override;

private:
    TDados& FDados;
    QWidget* FPai;
};
