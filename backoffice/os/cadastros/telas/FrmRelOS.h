#pragma once
// "Relatórios de Ordem de Serviço": the issue period, the situation of the period report and one
// button per report; each report opens in the HTML viewer, or its empty message is shown.
#include "backoffice/os/cadastros/RelatoriosOS.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class TDados;

class TfrmRelOS : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRelOS(TDados& dados, QWidget* parent = nullptr);

    void FormShow();
    void btnRelPeriodoClick() { Gerar(TRelOS::Periodo); }
    void btnRelTecnicoClick() { Gerar(TRelOS::Tecnico); }
    void btnRelTipoClick() { Gerar(TRelOS::Tipo); }
    void btnRelServicosClick() { Gerar(TRelOS::Servicos); }
    void btnRelAgingClick() { Gerar(TRelOS::Aging); }
    void btnRelComissaoClick() { Gerar(TRelOS::Comissao); }

    // The path of the last report written (empty when none was).
    const QString& UltimoArquivo() const { return m_ultimo; }

    QDateEdit* dtIni = nullptr;
    QDateEdit* dtFim = nullptr;
    QComboBox* cbSituacao = nullptr;
    QPushButton* btnRelPeriodo = nullptr;
    QPushButton* btnRelTecnico = nullptr;
    QPushButton* btnRelTipo = nullptr;
    QPushButton* btnRelServicos = nullptr;
    QPushButton* btnRelComissao = nullptr;
    QPushButton* btnRelAging = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Gerar(TRelOS rel);

    TDados& m_dados;
    TRelatoriosOS m_relatorios;
    QString m_ultimo;
    bool m_mostrado = false;
};
