#pragma once
// "Identificar Cliente": finds the customer by CPF/CNPJ or name, or registers one on the spot
// (" Não encontrou? Cadastro expresso "), over TIdentificacaoCliente. Opened by the sale screen's
// Ctrl+C and "Cad. Clientes" and by the return screens; registered as "TfrmIdentificaCliente".
#include "pos/clientes/IdentificacaoCliente.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace clientes {

class TfrmIdentificaCliente : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIdentificaCliente(TDados& dados, QWidget* parent = nullptr);

    // The dialog on `aCPFSugerido` (searched at once when given); true with the chosen code > 0.
    static bool Executar(TDados& dados, const QString& aCPFSugerido, int& oCodigo, QString& oNome,
                         QWidget* parent = nullptr);
    // Registers the window under "TfrmIdentificaCliente" (its property "codigo" answers the choice).
    static void Registrar();

    void Sugerir(const QString& cpf);
    void btnBuscarClick();
    void btnUsarClick();
    void btnCadastrarClick();
    int Codigo() const { return FCodigo; }
    const QString& Nome() const { return FNome; }

    QLineEdit* edtBusca = nullptr;
    QPushButton* btnBuscar = nullptr;
    QTableWidget* grdClientes = nullptr;
    QPushButton* btnUsar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtCPF = nullptr;
    QLineEdit* edtFone = nullptr;
    QPushButton* btnCadastrar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void escolher(int codigo, const QString& nome);

    TIdentificacaoCliente m_id;
    std::vector<TClienteEncontrado> m_linhas;
    bool m_buscou = false;
    int FCodigo = 0;
    QString FNome;
};

} // namespace clientes
