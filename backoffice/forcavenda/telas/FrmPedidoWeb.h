#pragma once
// "Pedidos Web": the sales-force app's open orders (date, customer, total); "Baixar" brings the
// app's customers and orders in (TImportacaoPedidos), "Atualizar" reloads the list. Every action
// reconnects to the app first; a failure is reported as "Erro de conexão com o banco de dados do
// servidor " with its reason.
#include "backoffice/forcavenda/DadosWeb.h"
#include "backoffice/forcavenda/ImportacaoPedidos.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;
class TDados;

class TFrmPedidoWeb : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPedidoWeb(TDados& dados, QWidget* parent = nullptr);
    ~TFrmPedidoWeb() override;

    // Registers the screen under "TFrmPedidoWeb"; the menu opens it only for a user with the
    // right of its entry.
    static void Registrar();

    void btnAtualizarClick();
    void btnBaixarClick();
    void Atualizar();
    void Baixar();

    QTableWidget* grdPedidos = nullptr;
    QPushButton* btnBaixar = nullptr;
    QPushButton* btnAtualizar = nullptr;

    TDadosWeb& Web() { return FWeb; }
    TImportacaoPedidos& Importacao() { return FImportacao; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The connection step: the button off, the connection reopened, `acao` run when connected,
    // any failure reported, the button on again.
    void conectado(QPushButton* botao, const std::function<void()>& acao);
    void mostrar(const QVector<TPedidoWeb>& pedidos);

    TDados& FDados;
    TDadosWeb FWeb;
    TImportacaoPedidos FImportacao;
    bool FMostrado = false;
};
