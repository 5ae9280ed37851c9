#pragma once
// "Contatos": the back office's person list over TListaPessoas, on the shared list screen
// (TListaPadrao): role and status tabs, the search on pooled tasks (only the newest answer reaches
// the grid), "F2 | Novo" and "F3 | Alterar" by the rights of "MnPessoas" (the registration form
// TfrmCadPessoa), "F4 | Imprimir" (the listing "RelPessoas" through TRelatorioPintado),
// "F5 | Atualizar", F6 to the search box, Delete under the supervisor. Opened by the main menu's
// "Pessoas" > "Contatos" (MnContatos) in a tab, once per run; an empty person table gets the
// default consumer when it opens.
#include "backoffice/pessoas/ListaPessoas.h"

#include <QWidget>
#include <memory>

class QPushButton;
class QTabBar;
class TDados;
class TListaPadrao;
class TRelatorioPintado;

namespace pessoas {

class TfrmPessoas : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPessoas(TDados& dados, QWidget* parent = nullptr);
    ~TfrmPessoas() override;
    // Registers the window under "TfrmPessoas".
    static void Registrar();

    TListaPessoas& Lista() { return m_lista; }
    TBuscaPessoas& Busca() { return *m_busca; }
    TListaPadrao& Tela() { return *m_tela; }
    int PessoaAtual() const;

    // Handlers
    void localiza();
    void btnNovoClick();
    void btnAlterarClick();
    void btnImprimirClick();
    void btnAtualizarClick();
    // "F7 | Créditos": the credit statement ("TfrmCreditoCliente") of the current person.
    void btnCreditosClick();
    void Excluir();
    void AjustaColunas();
    // The listing of the shown list ("frxDBClientes", "frxDBEmpresa", "PARAMETRO").
    std::unique_ptr<TRelatorioPintado> Relatorio();

    QTabBar* tsPapel = nullptr;
    QTabBar* tsSituacao = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnCreditos = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void preencher();
    bool abrirCadastro(int codigo);

    TDados& FDados;
    TListaPessoas m_lista;
    std::unique_ptr<TBuscaPessoas> m_busca;
    TListaPadrao* m_tela = nullptr;
    bool m_mostrada = false;
    int m_manter = 0; // the person to keep current after a reload
};

} // namespace pessoas
