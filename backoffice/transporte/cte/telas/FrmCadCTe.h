#pragma once
// "Emissao de CTe" (TfrmCadCTe) over transporte::TEdicaoCTe: the header (number, parties, carrier,
// taker, CFOP, dates, purpose, route, plate with its trailers, loose documents), the tabs "Itens",
// "Informações do Fisco", "Informações do Contribuinte", "Seguradora", "Chave Referenciada" and
// "Totais / Impostos", and the keys F2 save, F3 transmit, F4 print, F5 import of an NF-e
// (TfrmImportarCTe), F6 recipients, F7 a new carrier, F8 a new vehicle, F9 remitters, F12 close.
// Keys act only while their button is enabled; what is enabled follows the row's status.
// "TfrmImportarCTe" (" CTe - Importar") adds one NF-e to the CT-e open here: by company and number,
// or from an XML file ("Ler XML").
#include "backoffice/transporte/cte/EdicaoCTe.h"
#include "backoffice/transporte/cte/ImportacaoCTe.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QWidget;
class TTeclasTela;

namespace transporte {

// Registers "TfrmCadCTe" (a new CT-e, or the one named by the property "codigo") and
// "TfrmImportarCTe".
void RegistrarTelasCTe();

class TfrmImportarCTe : public QDialog
{
    Q_OBJECT
public:
    // The editor's model the NF-e goes into.
    TfrmImportarCTe(TEdicaoCTe& edicao, QWidget* parent = nullptr);

    TImportacaoCTe& Importacao() { return m_importacao; }

    // --- Handlers -------------------------------------------------------------------------------
    void FormShow();
    void chkLerXmlClick();
    void btnCaminhoClick();
    // F2: the import of the active mode, then the window closes whatever the outcome.
    void btnImportarClick();
    bool ImportarPorNumero();
    bool ImportarXML();

    // The file dialog (tests answer it): the chosen file, empty when cancelled.
    std::function<QString()> EscolherArquivo;

    QComboBox* cbEmpresa = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLabel* lblEmpresa = nullptr;
    QLabel* lblNumero = nullptr;
    QCheckBox* chkLerXml = nullptr;
    QLineEdit* edtCaminho = nullptr;
    QPushButton* btnCaminho = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TEdicaoCTe& m_edicao;
    TImportacaoCTe m_importacao;
    TTeclasTela* m_teclas = nullptr;
};

class TfrmCadCTe : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCadCTe(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCadCTe() override;

    TEdicaoCTe& Edicao() { return m_edicao; }
    // Before showing: a new CT-e or CT-e `codigo`.
    void Novo();
    bool Abrir(int codigo);

    // --- Handlers -------------------------------------------------------------------------------
    void FormShow();
    void btnGravarClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnImportarClick();
    void btnDestinatarioClick();
    void btnTranspClick();
    void btnVeiculosClick();
    void btnRemetenteClick();
    // "F12 | Sair" asks first; F12 closes at once.
    void btnSairClick(bool perguntar = true);
    void btnNovoItemClick();
    void btnExcluirItemClick();
    void btnNovaSeguradoraClick();
    void btnExcluirSeguradoraClick();
    // The enabling by status (the model's), also of the keys.
    void AtualizaBotoes();
    // The row shown in the fields again.
    void Mostrar();
    // The key of the window: runs the button's action only while it is enabled.
    void Tecla(int tecla);

    // Every modal window this one opens (import, registries) goes through here; tests answer them
    // instead of showing them. Without it the window is shown modally.
    std::function<void(QDialog&)> AoAbrirModal;

    // Header.
    QWidget* pnlCabecalho = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLabel* lblEmpresa = nullptr;
    QLabel* lblSituacao = nullptr;
    QComboBox* cbRemetente = nullptr;
    QComboBox* cbDestinatario = nullptr;
    QComboBox* cbTransportadora = nullptr;
    QComboBox* cbTomador = nullptr;
    QLineEdit* edtCFOP = nullptr;
    QLabel* lblCFOP = nullptr;
    QDateEdit* edtEmissao = nullptr;
    QDateEdit* edtEntrega = nullptr;
    QComboBox* cbFinalidade = nullptr;
    QComboBox* cbCidadeIni = nullptr;
    QComboBox* cbUFIni = nullptr;
    QComboBox* cbCidadeFim = nullptr;
    QComboBox* cbUFFim = nullptr;
    QComboBox* cbPlaca = nullptr;
    QListWidget* lstReboques = nullptr;
    QCheckBox* chkDocumentos = nullptr;
    // Tabs.
    QTabWidget* pgcDados = nullptr;
    QTableWidget* DBGridItens = nullptr;
    QPlainTextEdit* memFisco = nullptr;
    QPlainTextEdit* memContribuinte = nullptr;
    QTableWidget* DBGridSeguradora = nullptr;
    QLineEdit* edtChaveReferenciada = nullptr;
    QLineEdit* edtQtd = nullptr;
    QComboBox* cbMetragem = nullptr;
    QLineEdit* edtValorCarga = nullptr;
    QLineEdit* edtBase = nullptr;
    QLineEdit* edtAliquota = nullptr;
    QLineEdit* edtValorServico = nullptr;
    QLineEdit* edtRecebido = nullptr;
    QLineEdit* edtValorICMS = nullptr;
    QLineEdit* edtOutros = nullptr;
    QComboBox* cbCST = nullptr;
    // Buttons.
    QPushButton* btnGravar = nullptr;
    QPushButton* btnTransmitir = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnDestinatario = nullptr;
    QPushButton* btnTransp = nullptr;
    QPushButton* btnVeiculos = nullptr;
    QPushButton* btnRemetente = nullptr;
    QPushButton* btnSair = nullptr;
    QPushButton* btnNovoItem = nullptr;
    QPushButton* btnExcluirItem = nullptr;
    QPushButton* btnNovaSeguradora = nullptr;
    QPushButton* btnExcluirSeguradora = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar();
    void carregarListas();
    void mostrarItens();
    void mostrarSeguradoras();
    void mostrarReboques();
    void itemEditado(int linha, int coluna);
    void seguradoraEditada(int linha, int coluna);
    void definirDinheiro(QLineEdit* campo, const char* coluna);
    void abrirModal(QDialog& d);
    // Runs `abrir` (a registry window opened over this one), then reloads the choice lists; a
    // failure is reported; the screen is shown again in every outcome.
    void comCadastro(const std::function<void()>& abrir);
    void falha(const std::exception& e);

    TDados& FDados;
    TEdicaoCTe m_edicao;
    TTeclasTela* m_teclas = nullptr;
    bool m_mostrando = false;
    bool m_mostrado = false;
};

} // namespace transporte
