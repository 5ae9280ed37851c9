#pragma once
#include "backoffice/finance/boleto/base/CadastroDefault.h"
#include "backoffice/finance/boleto/base/SuporteCobranca.h"
#include "common/ui/ServicoJanelas.h"

#include <QDialog>
#include <utility>

class QPushButton;
class QTabWidget;
class QWidget;

// Base of every boleto form: Enter (without Ctrl) moves to the next field, plain edit boxes
// type in upper case, and the browse filters (FParamSelecao) give the condition of a search.
class TfrmDefault : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDefault(QWidget* parent = nullptr);

    TParametrosSelecao& ParamSelecao() { return FParamSelecao; }
    // For every filter in order: a line break, " AND " and the filter (values bound apart).
    virtual QString GetCondicaoSQL() const { return FParamSelecao.GetCondicaoSQL(); }
    QString FRetorno;

    // Creates the form, shows it modally and frees it.
    template <class F, class... A>
    static TRetornoConsulta ShowForm(A&&... args)
    {
        F f(std::forward<A>(args)...);
        ServicoJanelas::Atual().Exibir(f);
        return f.FRetornoConsulta;
    }
    TRetornoConsulta FRetornoConsulta;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TParametrosSelecao FParamSelecao;
    bool m_maiusculas = false;
};

// The edit-dialog shell: "F5 | Gravar" and "F11 | Cancelar"; F5 and F11 run the same handlers.
class TfrmDefaultClean : public TfrmDefault
{
    Q_OBJECT
public:
    explicit TfrmDefaultClean(QWidget* parent = nullptr);

    QWidget* pnlComandos = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    bool FAlterado = false;

    virtual void btnConfirmarClick();
    virtual void btnCancelarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The edit dialog over one row (TCadastroDefault): the page control "Principal", the caption
// with the operation, confirm posts (or deletes) and commits, cancel drops and rolls back; an
// error keeps the dialog open with the message.
class TfrmDefaultCadastro : public TfrmDefaultClean
{
    Q_OBJECT
public:
    explicit TfrmDefaultCadastro(QWidget* parent = nullptr);

    QTabWidget* pageDefault = nullptr;
    QWidget* tabDefault = nullptr;
    // The dataset of the dialog; a concrete dialog sets it in its constructor.
    TCadastroDefault* dtsDefault = nullptr;

    TOperacao FOperacao() const { return dtsDefault ? dtsDefault->FOperacao : TOperacao::TIncluir; }
    TRetornoCadastro FRetornoCadastro() const { return dtsDefault ? dtsDefault->FRetornoCadastro : TRetornoCadastro{}; }

    void btnConfirmarClick() override;
    void btnCancelarClick() override;
    virtual void PosOnShow();

    // Open the dialog class on a new row, on a row for editing, or on a row to delete; what it saved.
    template <class F, class... A>
    static TRetornoCadastro incluir(const QString& campoChave, A&&... args)
    {
        return abrir<F>(TOperacao::TIncluir, QVariant(), campoChave, std::forward<A>(args)...);
    }
    template <class F, class... A>
    static TRetornoCadastro alterar(const QString& campoChave, const QVariant& chave, A&&... args)
    {
        return abrir<F>(TOperacao::TEditar, chave, campoChave, std::forward<A>(args)...);
    }
    template <class F, class... A>
    static TRetornoCadastro excluir(const QString& campoChave, const QVariant& chave, A&&... args)
    {
        return abrir<F>(TOperacao::TExcluir, chave, campoChave, std::forward<A>(args)...);
    }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    // After dtsDefault opened its row: fill the controls.
    virtual void CarregarCampos() {}

private:
    template <class F, class... A>
    static TRetornoCadastro abrir(TOperacao op, const QVariant& chave, const QString&, A&&... args)
    {
        F f(std::forward<A>(args)...);
        f.exigirDataSet();
        if (!f.dtsDefault->Abrir(op, chave)) return {};
        if (op == TOperacao::TExcluir) f.pageDefault->setEnabled(false);
        f.CarregarCampos();
        ServicoJanelas::Atual().Exibir(f);
        return f.FRetornoCadastro();
    }
    void exigirDataSet() const;
    bool m_posOnShow = false;
    bool m_fechado = false;
};
