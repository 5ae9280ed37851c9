#pragma once
// Small dialogs of the sale screen: the item discount, the new item price, the operator unlock
// after inactivity, the serial prompt and the price checker. Each is created by its caller, shown
// modally and read afterwards through its public fields.
#include "common/base/Currency.h"
#include "common/ui/Supervisor.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDados;

// "Desconto no Preco Produto": a discount per unit in money, or a percentage of the unit price.
class Tfrmdesconhecido : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmdesconhecido(QWidget* parent = nullptr);
    QLabel* lblProduto = nullptr;
    QLineEdit* edtPreco = nullptr;
    QLineEdit* edtpercen = nullptr;
    Currency preco_atual;
    // Leaving the percentage: the value box gets preco_atual x p / 100; above 100 is refused.
    void edtpercenExit();
    void btnConfirmarClick();
    void btnSairClick();
    // The discount per unit typed (0 when it does not parse).
    Currency Desconto() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool fecha = false;
};

// "Alterar Preço do Item": the new unit price (0: nothing to change).
class TfrmAlteraPrecoItem : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAlteraPrecoItem(QWidget* parent = nullptr);
    QLabel* lblProduto = nullptr;
    QLabel* lblPrecoTabela = nullptr;
    QLineEdit* edtPreco = nullptr;
    Currency preco_padrao;
    Currency novo_preco;
    void Preparar();
    void btnConcluirClick(); // "F10 - Concluir"
    void btnSairClick();     // "Esc - Sair"
    // "1.234,50" -> 1234.50; 0 when it does not parse.
    static Currency LerPreco(const QString& texto);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool fecha = false;
};

// "Operador": unlocks the screen after inactivity. It lists the operator holding this terminal's
// register and the supervisors; only the chosen user's own password unlocks.
class TfrmLoginOperador : public TFrmSupervisor
{
    Q_OBJECT
public:
    TfrmLoginOperador(TDados& dados, int caixa, QWidget* parent = nullptr);
    void Liberar();
    void Fechar();
    // Set when "Fechar" ends the program (BLOQUEIO_INATIVIDADE "S").
    bool EncerrarPrograma = false;

private:
    TDados& FDadosLogin;
};

// "Serial": waits for the serial typed by the operator.
class TfrmSerial : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSerial(QWidget* parent = nullptr);
    QLineEdit* edtSerial = nullptr;
};

// "Busca Preço": one product's code, description and price while typing.
class TFrmBuscaPreco : public QDialog
{
    Q_OBJECT
public:
    TFrmBuscaPreco(TDados& dados, int empresa, const QString& prefixoBalanca, QWidget* parent = nullptr);
    QLineEdit* EdtProduto = nullptr;
    QLabel* lblCodigo = nullptr;
    QLabel* LblPreco = nullptr;
    void EdtProdutoChange();

private:
    TDados& FDados;
    int FEmpresa;
    QString FPrefixo;
};

// "Pesquisa Detalhada" (F4): a search box per attribute; the chosen row's description is handed back.
class TfrmPesquisa : public QDialog
{
    Q_OBJECT
public:
    TfrmPesquisa(TDados& dados, int empresa, QWidget* parent = nullptr);
    QLineEdit *edtCod = nullptr, *edtDescricao = nullptr, *edtReferencia = nullptr, *edtAplicacao = nullptr,
              *edtMarca = nullptr, *edtBarra = nullptr;
    class QTableWidget* Grid = nullptr;
    QString vDescricao;
    void Pesquisar();
    void GridDblClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TDados& FDados;
    int FEmpresa;
};

// "Lista de Vendedores" (F3): the sale's salesperson; whichever way it closes, the row under the
// cursor is the answer (0 and empty on an empty list).
class TFrmConsVendedor : public QDialog
{
    Q_OBJECT
public:
    TFrmConsVendedor(TDados& dados, QWidget* parent = nullptr);
    QLineEdit* edtLoc = nullptr;
    class QTableWidget* Lista = nullptr;
    int idVendedor = 0;
    QString vNome;
    void Consultar();
    void Escolher(); // the row under the cursor into idVendedor and vNome

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    TDados& FDados;
};

// Money as the screens show it: "1.234,50".
QString FormataMoedaTela(Currency v);
