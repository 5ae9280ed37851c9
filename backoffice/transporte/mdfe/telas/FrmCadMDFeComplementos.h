#pragma once
// "Complementos MDFe (Vale-Pedágio / Lacres / Lotação / Pagamento)" (TfrmCadMDFeComplementos),
// modal, over transporte::TComplementosMDFe: the pages "CIOT", "Vale-Pedágio", "Lacres",
// "Lotação" and "Pagamento" with its sub-pages "Componentes do Valor" and "Dados Bancários".
// Rows are typed in the grids; a row left for another, and every row still being typed when the
// form closes, is stored; the lotação only by "Salvar Lotação".
#include "backoffice/transporte/mdfe/ComplementosMDFe.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TDados;

namespace transporte {

class TfrmCadMDFeComplementos : public QDialog
{
    Q_OBJECT
public:
    TfrmCadMDFeComplementos(TDados& dados, int ACodMDFeMaster, QWidget* parent = nullptr);
    ~TfrmCadMDFeComplementos() override;
    // Shows the form modally for manifest `ACodMDFeMaster`; a code not positive or a database
    // without the tables shows the message and opens nothing.
    static void Editar(int ACodMDFeMaster, QWidget* parent = nullptr);
    // The checks of the opening; false after the message.
    bool Abrir();

    TComplementosMDFe& Complementos() { return m_comp; }
    // Stores every row still being typed (in the order CIOT, toll vouchers, seals, payments,
    // components, bank data).
    void GravarPendentes();
    void btnSalvarLotacaoClick();
    int PagamentoAtual() const;

    QTabWidget* pgPaginas = nullptr;
    QTableWidget* grdCiot = nullptr;
    QTableWidget* grdValePed = nullptr;
    QTableWidget* grdLacres = nullptr;
    QLineEdit* edtOrigCnpj = nullptr;
    QLineEdit* edtOrigCep = nullptr;
    QLineEdit* edtOrigUf = nullptr;
    QLineEdit* edtDestCnpj = nullptr;
    QLineEdit* edtDestCep = nullptr;
    QLineEdit* edtDestUf = nullptr;
    QPushButton* btnSalvarLotacao = nullptr;
    QTableWidget* grdPagto = nullptr;
    QTableWidget* grdComp = nullptr;
    QTableWidget* grdBanco = nullptr;
    QPushButton* btnAddCiot = nullptr;
    QPushButton* btnDelCiot = nullptr;
    QPushButton* btnAddValePed = nullptr;
    QPushButton* btnDelValePed = nullptr;
    QPushButton* btnAddLacre = nullptr;
    QPushButton* btnDelLacre = nullptr;
    QPushButton* btnAddPagto = nullptr;
    QPushButton* btnDelPagto = nullptr;
    QPushButton* btnAddComp = nullptr;
    QPushButton* btnDelComp = nullptr;
    QPushButton* btnAddBanco = nullptr;
    QPushButton* btnDelBanco = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void done(int r) override;

private:
    struct TGrade
    {
        QTableWidget* g = nullptr;
        std::function<void()> carregar;
        std::function<bool(int)> gravar;  // stores row r; false when refused
        std::function<bool(int)> excluir; // the stored row's deletion (after its question)
    };
    void montar();
    void ligar(TGrade& t);
    void carregarTudo();
    void carregarFilhos();
    bool gravarPendentes(TGrade& t);

    TDados& FDados;
    int FCodMaster;
    TComplementosMDFe m_comp;
    TGrade m_ciot, m_vale, m_lacre, m_pagto, m_compGrade, m_banco;
    bool m_carregando = false;
};

} // namespace transporte
