#pragma once
// "Transportadores" (TfrmTransportadora) and "Cadastro de Transportadora / Motorista" (TfrmCadTransp)
// over transporte::TListaTransp and transporte::TCadastroTransp. The menu's "Motorista /
// Transportador" opens the list as one tab; another screen (the NF-e form) opens it modally as a
// choice: Enter or a double click on a row closes it with that carrier in its property "codigo",
// "Fechar" with none. TfrmCadTransp opened by name takes the new row's values as properties
// ("novo" true with the columns to start from) or a carrier's code ("transportadora").
#include "backoffice/transporte/Transportadoras.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class TListaPadrao;
class TRelatorioPintado;
class TTeclasTela;
class TVinculoCampos;

namespace transporte {

// Registers "TfrmTransportadora" and "TfrmCadTransp".
void RegistrarTelas();

class TfrmCadTransp : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCadTransp(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCadTransp() override;

    TCadastroTransp& Cadastro() { return m_cadastro; }
    // Before showing: a new carrier (the caller's values over the defaults) or carrier `codigo`.
    bool Novo(const QVariantMap& valores = {});
    bool Alterar(int codigo);

    // --- Handlers -------------------------------------------------------------------------------
    void FormShow();
    // "F5 | Salvar": true when saved (the form then closes).
    bool btnSalvarClick();
    void btnSairClick();
    void btnPesquisarCEPClick();
    void btnPesquisarCNPJClick();
    void cbPessoaExit();
    void edtApelidoExit();
    void cbCidadeChange(int codigo);
    void btnGravarMotoristaClick();
    void btnExcluirMotoristaClick();
    // The row shown in the fields again (after a change made outside them).
    void Mostrar();

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtBairro = nullptr;
    QLineEdit* edtCEP = nullptr;
    QLineEdit* edtCodCidade = nullptr;
    QComboBox* cbCidade = nullptr;
    QComboBox* cbUF = nullptr;
    QLineEdit* edtCNPJ = nullptr;
    QLineEdit* edtIE = nullptr;
    QComboBox* cbPessoa = nullptr;
    QLineEdit* edtApelido = nullptr;
    QPushButton* btnPesquisarCEP = nullptr;
    QPushButton* btnPesquisarCNPJ = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;
    // "Motoristas"
    QTableWidget* DBGridMotoristas = nullptr;
    QLineEdit* edtMotNome = nullptr;
    QLineEdit* edtMotCPF = nullptr;
    QLineEdit* edtMotCNH = nullptr;
    QLineEdit* edtMotValidade = nullptr;
    QPushButton* btnGravarMotorista = nullptr;
    QPushButton* btnExcluirMotorista = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aplicarPropriedades();
    void aplicarMascara();
    void gravarCampos();
    void mostrarMotoristas();
    QWidget* campoDaColuna(const QString& coluna) const;

    TDados& FDados;
    TCadastroTransp m_cadastro;
    std::unique_ptr<TVinculoCampos> m_vinculo;
    TTeclasTela* m_teclas = nullptr;
    int m_motorista = 0; // the driver loaded into the boxes (0: a new one)
    bool m_mostrado = false;
};

class TfrmTransportadora : public QWidget
{
    Q_OBJECT
public:
    // `escolha`: opened by another screen to choose a carrier.
    TfrmTransportadora(TDados& dados, const QString& menu, bool escolha, QWidget* parent = nullptr);
    ~TfrmTransportadora() override;

    TListaTransp& Lista() { return m_lista; }
    TListaPadrao& Tela() { return *m_tela; }
    bool Escolha() const { return m_escolha; }
    // The code of the current row (0: none).
    int Atual() const;

    // --- Handlers -------------------------------------------------------------------------------
    void localiza();
    void btnNovoClick();
    void btnAlterarClick();
    void btnImprimirClick();
    void btnAtualizarClick();
    void btnFecharClick();
    void TabSet1Change(int aba);
    // The choice: the current carrier handed back and the window closed.
    void Escolher();
    // The listing "RelTransportadora" of the shown rows.
    std::unique_ptr<TRelatorioPintado> Relatorio();
    // The registration form the list opens (tests answer it).
    std::function<void(TfrmCadTransp&)> AoAbrirCadastro;

    QTabBar* TabSet1 = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnEscolher = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void abrirCadastro(TfrmCadTransp& f);

    TDados& FDados;
    TListaTransp m_lista;
    TListaPadrao* m_tela = nullptr;
    bool m_escolha = false;
    bool m_mostrado = false;
    int m_manter = 0;
};

} // namespace transporte
