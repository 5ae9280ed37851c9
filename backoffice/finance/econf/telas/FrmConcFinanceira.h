#pragma once
// "Conciliação Financeira (ECONF)": the reconciliation events by period ("De", "Até") and status,
// read when shown and on "Atualizar", in a read-only grid; "Reenviar ECONF" and "Cancelar ECONF"
// act on the current row (hourglass while the authority answers); "Fechar" closes the tab.
#include "backoffice/finance/econf/ConcFinanceira.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmConcFinanceira : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmConcFinanceira(TDados& dados, QWidget* parent = nullptr);
    ~TfrmConcFinanceira() override;
    // "TfrmConcFinanceira" in the screen registry.
    static void Registrar();

    econf::TConcFinanceira& Conc() { return m_conc; }
    int LinhaAtual() const;

    // Handlers
    void btnAtualizarClick();
    void btnReenviarClick();
    void btnCancelarClick();

    QLineEdit* edtDe = nullptr;
    QLineEdit* edtAte = nullptr;
    QComboBox* cbStatus = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnReenviar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;
    QTableWidget* DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void lerFiltro();
    void mostrar(int atual);

    econf::TConcFinanceira m_conc;
};
