#pragma once
// The SuperTEF transactions screen: the payment lines that carry a SuperTEF payment, filtered by
// period, brand and status, brought up to date from the service, with the selected payment's
// details. Opened modally by the sale screen's Ctrl+T when SUPER_TEF_ATIVO is 1.
#include "payments/supertef/dados/ConsultaSuperTEF.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TDMSuperTEF;

class TfrmConsultaTransacoesSuperTEF : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConsultaTransacoesSuperTEF(QWidget* parent = nullptr);
    ~TfrmConsultaTransacoesSuperTEF() override;
    // Registers the screen and its start-up instance under "TfrmConsultaTransacoesSuperTEF".
    static void Registrar();

    void FormShow();
    void btnFiltrarClick();
    void btnAtualizarClick();
    void AtualizarDetalhes();
    const std::vector<TLinhaTransacaoSuperTEF>& Linhas() const { return m_linhas; }

    QLineEdit* edtDataInicial = nullptr;
    QLineEdit* edtDataFinal = nullptr;
    QComboBox* cbBandeira = nullptr;
    QComboBox* cbStatus = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QTableWidget* grdTransacoes = nullptr;
    QPlainTextEdit* memDetalhes = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Carregar(bool sincronizar);
    TDMSuperTEF* m_dm = nullptr;
    std::unique_ptr<TConsultaTransacoesSuperTEF> m_consulta;
    std::vector<TLinhaTransacaoSuperTEF> m_linhas;
    std::unique_ptr<TJsonSuperTEF> FDetalheAtual;
    bool m_mostrado = false;
};
