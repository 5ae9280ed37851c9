#pragma once
// "Devolução de Venda": one sale return over TEntradaDevolucao. The clerk types the sale number and
// imports it ("Importar"), types per item the quantity that comes back and where it goes
// ("Retorno Estoque"), chooses "Tipo de Devolução", identifies the customer (F8) when the
// destination needs one, saves (F2) and finalises (F3) through TDevolucaoController: the cash
// refund asks the supervisor, the outcome is shown, the HTML receipt offered and the return NF-e
// opened in the NF-e form ("TfrmCadNFe") on request.
#include "backoffice/vendas/EntradaDevolucao.h"
#include "pos/devolucao/TrocaProduto.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TTeclasTela;

enum class TModoCadDevolucao { Novo, Alterar, Visualizar };

class TfrmCadDevolucao : public QDialog, public devolucao::TFormularioDevolucao
{
    Q_OBJECT
public:
    explicit TfrmCadDevolucao(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCadDevolucao() override;

    // Before showing: a new return (`codigo` 0) or return `codigo`, in the mode given.
    bool Preparar(int codigo, TModoCadDevolucao modo);
    TEntradaDevolucao& Entrada() { return m_entrada; }
    TModoCadDevolucao Modo() const { return m_modo; }

    // --- Handlers -------------------------------------------------------------------------------
    void btnImportaClick() override;
    // The import of sale `cCodVenda` (the caller wrote it into "Venda nº").
    void ImportarVenda(int cCodVenda) override;
    // The exchange lookup ("Pesq. Produto") puts the sale it found into the sale-number field.
    void DefinirNumeroVenda(const QString& numero) override;
    void btnIdentificarClick(); // F8
    void cxGravarClick();       // F2
    void cxFinalizarClick();    // F3
    void cxSairClick();         // F12
    void Button1Click();        // "Pesq. Produto"
    void ImprimirComprovante(const TResultadoDevolucao& r, const QString& tipo);
    void AbrirNFe(int codigoNFe);
    // Ctrl+Delete on the items grid.
    void ExcluirItem();
    // The item of grid row `linha` stored from its cells (false when refused; the grid shows the
    // stored row again).
    bool GravarLinha(int linha);
    // The fields and the grid from the return.
    void Mostrar();

    // The identification (TfrmIdentificaCliente); tests answer it.
    std::function<bool(const QString& cpf, int& codigo, QString& nome)> Identificar;
    // The supervisor of a cash refund (TFrmSupervisor); tests answer it.
    std::function<bool()> AutorizarDinheiro;

    // --- Components -----------------------------------------------------------------------------
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtVenda = nullptr;
    QPushButton* btnImporta = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* edtData = nullptr;
    QLabel* lblSituacao = nullptr;
    QLabel* lblCliente = nullptr;
    QLabel* lblIdentificacao = nullptr;
    QLabel* lblVendedor = nullptr;
    QComboBox* cbTipo = nullptr;
    QLineEdit* edtObs = nullptr;
    QLabel* lblDica = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* btnIdentificar = nullptr;
    QPushButton* cxGravar = nullptr;
    QPushButton* cxFinalizar = nullptr;
    QPushButton* cxSair = nullptr;

    static const QStringList& Destinos();
    static const QStringList& Retornos();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void gravarCabecalho();
    void mostrarErro(const std::exception& e);

    TDados& FDados;
    TEntradaDevolucao m_entrada;
    TModoCadDevolucao m_modo = TModoCadDevolucao::Novo;
    TTeclasTela* FTeclas = nullptr;
    bool m_preenchendo = false;
};

// The NF-e form ("TfrmCadNFe") opened modally on NF-e `codigoNFe` to be checked and transmitted
// (save and leave on, transmit off); a message when the program has no NF-e form.
void AbrirNFeDevolucao(QWidget* pai, int codigoNFe);

// The open entry form, for the product-and-sale-history dialog that imports into it.
extern TfrmCadDevolucao* frmCadDevolucao;
