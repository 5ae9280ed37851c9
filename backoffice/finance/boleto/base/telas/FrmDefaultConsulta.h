#pragma once
#include "backoffice/finance/boleto/base/ConsultaDefault.h"
#include "backoffice/finance/boleto/base/telas/FrmDefault.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// The browse base of the boleto screens: the search box "Àrea de Pesquisa", the grid and the
// buttons "F2 | Novo", "F3 | Alterar", "F4 | Cancelar", "F5 | Atualizar" over a TConsultaDefault.
// New and Edit open the screen's edit dialog (FFormCadastro) and reopen the list on the saved key.
// The buttons follow the data (Alterar and Cancelar need a row) but never show a button that the
// user's rights hid.
class TfrmDefaultConsulta : public TfrmDefault
{
    Q_OBJECT
public:
    explicit TfrmDefaultConsulta(TDados& dados, QWidget* parent = nullptr);

    // Opens the screen's edit dialog for an operation on a key; what it saved.
    using TFormCadastro = std::function<TRetornoCadastro(TOperacao, const QVariant&)>;
    TFormCadastro FFormCadastro;
    bool FAbrirQuery = true;
    TConsultaDefault& qryDefault() { return m_consulta; }

    QGroupBox* BoxPesquisa = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edtTextoPesquisa = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnDeletar = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QTableWidget* DBGrid = nullptr;

    virtual void PreparaLayout();
    virtual void ExecutaPesquisa();
    virtual void ConfiguraConsulta() {}
    virtual void PosOnShow();
    // The search box's text as filters (none by default).
    virtual void MontaFiltros(const QString&) {}

    void btnNovoClick();
    void btnAlterarClick();
    void btnDeletarClick();
    void btnAtualizarClick();
    // The grid's handlers a concrete screen binds: double click edits, F2/F3/Delete/F5.
    void DBGridDblClick();
    bool DBGridKeyDown(int tecla);
    // A button the user has no right to.
    void OcultarPorDireito(QPushButton* b);
    int Atual() const;

protected:
    void showEvent(QShowEvent* e) override;
    // Fills the grid with the list's `campos` under `titulos` (date-times as dd/MM/yyyy hh:mm:ss
    // unless `formatar` gives the text), positioned on the row of key `posicionar`, else the
    // first; the grid's signals are held meanwhile.
    void MontarGrade(const QStringList& titulos, const QStringList& campos, const QVariant& posicionar = {},
                     const std::function<QString(const QString& campo, const QVariant& valor)>& formatar = {});

private:
    void preencher(const QVariant& posicionar = QVariant());
    void botoes();
    bool tentar(const std::function<void()>& f);

    TConsultaDefault m_consulta;
    QList<QPushButton*> m_semDireito;
    bool m_mostrada = false;
};
