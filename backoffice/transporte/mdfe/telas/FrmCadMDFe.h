#pragma once
// "Emissao de MDFe" (TfrmCadMDFe), modal, over transporte::TEdicaoMDFe: the header (number,
// carrier, tractor, cities and states, transporter type, own load, kind of documents, issuer,
// driver, contractor), the pages "Itens", "Informações do Fisco", "Informações do Contribuinte",
// "Seguradora", "Averbação", "Adicionais", "Percurso", "Totais" and "Produto Predominante", and
// the keys F2 save, F3 transmit, F5 import, F6 recipients, F7 carrier, F8 vehicles,
// F9 complements, F12 leave. A key acts only while its button is enabled. Registered under
// "TfrmCadMDFe" (a new manifest); Editar opens one by its code.
#include "backoffice/transporte/mdfe/EdicaoMDFe.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TDados;
class TTeclasTela;
class TdmMDFe;

namespace transporte {

// Registers "TfrmCadMDFe".
void RegistrarTelasMDFe();

class TfrmCadMDFe : public QDialog
{
    Q_OBJECT
public:
    // `codigo` 0: a new manifest.
    TfrmCadMDFe(TDados& dados, TdmMDFe& modulo, int codigo, QWidget* parent = nullptr);
    ~TfrmCadMDFe() override;
    // Shows the editor modally on manifest `codigo` (0: new).
    static void Editar(int codigo, QWidget* parent = nullptr);

    TEdicaoMDFe& Edicao() { return m_edicao; }

    // --- Handlers -------------------------------------------------------------------------------
    void btnGravarClick();
    void btnTransmitirClick();
    // The DAMDFE of a transmitted manifest as a PDF in the MDF-e folder, with its XML beside it, then
    // opened in the system's viewer.
    void btnImprimirClick();
    QString UltimoDamdfe() const { return m_ultimoDamdfe; }
    // The written PDF opened in the system's viewer (tests turn it off).
    static inline bool AbrirVisualizador = true;
    void btnImportarClick();
    void btnDestinatarioClick();
    void btnTranspClick();
    void btnVeiculosClick();
    void btnComplementosClick();
    void btnSairClick();
    // Ctrl+Delete on the documents grid.
    void excluirItem();
    // The screen from the model: fields, grids and the buttons' state.
    void mostrar();

    QLineEdit* edtNumero = nullptr;
    QComboBox* cbTransportadora = nullptr;
    QComboBox* cbPlaca = nullptr;
    QComboBox* cbOrigem = nullptr;
    QComboBox* cbDestino = nullptr;
    QComboBox* cbUFInicio = nullptr;
    QComboBox* cbUFFim = nullptr;
    QComboBox* cbTipo = nullptr;
    QCheckBox* chkCargaPropria = nullptr;
    QComboBox* cbDocOrigem = nullptr;
    QLabel* lblEmitente = nullptr;
    QComboBox* cbMotorista = nullptr;
    QLineEdit* edtContratante = nullptr;
    QLabel* lblSituacao = nullptr;
    QTabWidget* pgPaginas = nullptr;
    QTableWidget* grdItens = nullptr;
    QPlainTextEdit* memFisco = nullptr;
    QPlainTextEdit* memContribuinte = nullptr;
    QTableWidget* grdSeguradora = nullptr;
    QComboBox* cbSegResponsavel = nullptr;
    QLineEdit* edtSegNome = nullptr;
    QLineEdit* edtSegCnpj = nullptr;
    QLineEdit* edtSegApolice = nullptr;
    QPushButton* btnSegAdicionar = nullptr;
    QPushButton* btnSegExcluir = nullptr;
    QLabel* lblSeguradoraAtual = nullptr;
    QTableWidget* grdAverbacao = nullptr;
    QLineEdit* edtAverbacao = nullptr;
    QPushButton* btnAverbAdicionar = nullptr;
    QPushButton* btnAverbExcluir = nullptr;
    QLineEdit* edtCodAgPg = nullptr;
    QDateTimeEdit* dtIniViagem = nullptr;
    QComboBox* cbCategComb = nullptr;
    QCheckBox* chkCanalVerde = nullptr;
    QCheckBox* chkCarregaPosterior = nullptr;
    QCheckBox* chkAltoDesemp = nullptr;
    QComboBox* cbRespVP = nullptr;
    QTableWidget* grdPercurso = nullptr;
    QComboBox* cbPercursoUF = nullptr;
    QPushButton* btnPercAdicionar = nullptr;
    QPushButton* btnPercExcluir = nullptr;
    QLineEdit* edtQtdCarga = nullptr;
    QComboBox* cbUnidade = nullptr;
    QLineEdit* edtValorCarga = nullptr;
    QLineEdit* edtQtdDoc = nullptr;
    QComboBox* cbTipoCarga = nullptr;
    QLineEdit* edtProduto = nullptr;
    QLineEdit* edtCodBarra = nullptr;
    QLineEdit* edtNCM = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnTransmitir = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnDestinatario = nullptr;
    QPushButton* btnTransp = nullptr;
    QPushButton* btnVeiculos = nullptr;
    QPushButton* btnComplementos = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar();
    void ligar();
    void recarregarListas();
    void recarregarMotoristas();
    void mostrarItens();
    void mostrarSeguradoras();
    void mostrarAverbacoes();
    void mostrarPercurso();
    void aplicarEstado();
    void definir(const char* coluna, const QVariant& valor);
    int seguradoraAtual() const;

    TDados& FDados;
    TdmMDFe& FModulo;
    TEdicaoMDFe m_edicao;
    TTeclasTela* m_teclas = nullptr;
    bool m_carregando = false;
    QString m_ultimoDamdfe;
};

} // namespace transporte
