#pragma once
// "Cadastro de Cliente": the quick registration of a delivery customer (name, address with the
// postcode look-up on F2, city, state, nickname, mobile, complement) over TCadPessoaRapido.
// Opened on a person code (property "codigo"; 0 or unknown: a new person); registered as
// "TfrmCadPessoaRapido". Enter moves to the next field, F5 saves, Esc asks and leaves.
#include "pos/clientes/CadPessoaRapido.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace clientes {

class TfrmCadPessoaRapido : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int codigo READ Codigo WRITE AbrirCodigo)
    // The mobile typed where the person was looked for: a new person starts with it.
    Q_PROPERTY(QString celular READ Celular WRITE DefinirCelular)
public:
    explicit TfrmCadPessoaRapido(TDados& dados, QWidget* parent = nullptr);

    static void Registrar();

    // The caller's step: the row of `codigo` (edit) or a new one; the fields show it.
    void AbrirCodigo(int codigo);
    int Codigo() const;
    QString Celular() const { return m_celular; }
    void DefinirCelular(const QString& celular);
    TCadPessoaRapido& Cadastro() { return m_cad; }

    void FormShow();
    void btnSalvarClick();
    void btnSairClick();
    void edtCEPBuscar(); // F2 in the postcode box
    void edtApelidoExit();
    void cbCidadeExit();
    // Esc: "Tem Certeza de que deseja sair da tela?"; Yes leaves as "ESC | Sair" does.
    void reject() override;

    QLineEdit *edtCodigo = nullptr, *edtNome = nullptr, *edtEndereco = nullptr, *edtBairro = nullptr,
              *edtCEP = nullptr, *edtApelido = nullptr, *edtNumero = nullptr, *edtCelular = nullptr,
              *edtComplemento = nullptr;
    QComboBox *cbCidade = nullptr, *cbUF = nullptr;
    QPushButton *btnSalvar = nullptr, *btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostrar();
    void ler();

    TCadPessoaRapido m_cad;
    bool m_saindo = false;
    QString m_celular;
};

} // namespace clientes
