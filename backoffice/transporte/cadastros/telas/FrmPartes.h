#pragma once
// The registries of the transport documents' parties over transporte::TCadastroParte: "Remetente"
// (TfrmRemetente), "Destinatario" (TfrmDestinatario) and "Tomador de Serviço" (TfrmTomador). One
// window with two pages: the list (code and name, searched by the chosen column, "F2 | Novo" and
// "F3 | Alterar" by the user's rights, "F4 | Imprimir", F6 to the search box) and the registration
// (person type, document with its mask, registration, name, address with the postcode and CNPJ
// look-ups — F2 in their boxes —, city and state; "F5 | Gravar", "Esc | Cancelar" after the
// question). Opened modally from the Transporte menu; `localiza` for the document editors.
#include "backoffice/transporte/cadastros/Partes.h"
#include "common/dados/DireitosTela.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TListaPadrao;
class TRelatorioPintado;

namespace transporte {

class TfrmCadastroParte : public QDialog
{
    Q_OBJECT
public:
    TfrmCadastroParte(TDados& dados, TTipoParte tipo, QWidget* parent = nullptr);
    ~TfrmCadastroParte() override;

    TCadastroParte& Cadastro() { return m_cadastro; }
    TListaPadrao& Lista() { return *m_lista; }
    bool EmCadastro() const;

    // --- Handlers -------------------------------------------------------------------------------
    void localiza();
    void bbNovoClick();
    void bbAlterarClick();
    void btnImpClick();
    bool btnGravarClick();
    void btnCancelarClick(bool perguntar = true);
    void BitBtn1Click(); // "Pesquisar Pessoa Jurídica"
    void BitBtn2Click(); // "Pesquisar CEP"
    void cbPessoaExit();
    std::unique_ptr<TRelatorioPintado> Relatorio();
    // The row shown in the boxes again.
    void Mostrar();

    QStackedWidget* pgPrincipal = nullptr;
    QComboBox* cbPessoa = nullptr;
    QLineEdit* edtCNPJ = nullptr;
    QLineEdit* edtIE = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtFantasia = nullptr; // takers only
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtBairro = nullptr;
    QLineEdit* edtCEP = nullptr;
    QComboBox* cbCidade = nullptr;
    QComboBox* cbUF = nullptr;
    QCheckBox* chkContribuinte = nullptr; // remitters only
    QPushButton* btnImp = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void montar();
    void ler();
    QWidget* campo(const QString& coluna) const;

    TDados& FDados;
    TCadastroParte m_cadastro;
    TDireitosTela m_direitos;
    TListaPadrao* m_lista = nullptr;
    int m_manter = 0;
    bool m_mostrado = false;
};

class TfrmRemetente : public TfrmCadastroParte
{
    Q_OBJECT
public:
    explicit TfrmRemetente(TDados& dados, QWidget* parent = nullptr) : TfrmCadastroParte(dados, TTipoParte::Remetente, parent) {}
};

class TfrmDestinatario : public TfrmCadastroParte
{
    Q_OBJECT
public:
    explicit TfrmDestinatario(TDados& dados, QWidget* parent = nullptr)
        : TfrmCadastroParte(dados, TTipoParte::Destinatario, parent)
    {}
};

class TfrmTomador : public TfrmCadastroParte
{
    Q_OBJECT
public:
    explicit TfrmTomador(TDados& dados, QWidget* parent = nullptr) : TfrmCadastroParte(dados, TTipoParte::Tomador, parent) {}
};

} // namespace transporte
