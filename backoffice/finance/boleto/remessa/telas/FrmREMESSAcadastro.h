#pragma once
// "REMESSA": the dialog of a remittance header. "Incluir Títulos" gathers the company's eligible
// boleto receivables under the header, "Excluir" and "Limpar" free them; "F5 | Gravar" posts a new
// header (its number returned to the list), "F11 | Cancelar" or closing the window drops what
// this dialog gathered (a new header's receivables all go free again).
#include "backoffice/finance/boleto/base/CadastroDefault.h"
#include "backoffice/finance/boleto/base/telas/FrmDefault.h"
#include "backoffice/finance/boleto/remessa/RemessaBoleto.h"

class QGroupBox;
class QTabWidget;
class QTableWidget;

class TfrmREMESSAcadastro : public TfrmDefaultClean
{
    Q_OBJECT
public:
    // `id` 0: a new remittance.
    TfrmREMESSAcadastro(TDados& dados, TdtmCBR& cbr, qint64 id = 0, QWidget* parent = nullptr);
    // A dialog destroyed unsaved (the program closed over it) frees what it gathered too.
    ~TfrmREMESSAcadastro() override;
    // Opens the dialog modally; what it saved (Identificador = the remittance's number).
    static TRetornoCadastro Abrir(TDados& dados, TdtmCBR& cbr, qint64 id = 0);

    QTabWidget* pageDefault = nullptr;
    QWidget* tabDados = nullptr;
    QGroupBox* grpTitulos = nullptr;
    QTableWidget* grdTitulos = nullptr;
    QPushButton* btnIncluirTitulos = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnLimpar = nullptr;

    void btnIncluirTitulosClick();
    void btnExcluirClick();
    void btnLimparClick();
    void btnConfirmarClick() override;
    void btnCancelarClick() override;

    const TCabecalhoRemessa& Cabecalho() const { return m_cab; }
    TRetornoCadastro FRetornoCadastro;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void reabrir();
    void desfazer();
    TDados& m_dados;
    TRemessaBoleto m_rem;
    TdtmCBR& m_cbr;
    TCabecalhoRemessa m_cab;
    QList<TTituloRemessa> m_titulos;
    QList<int> m_incluidos; // gathered by this dialog
    QList<QPushButton*> m_semDireito;
    bool m_salvo = false;
    bool m_mostrado = false;
};
