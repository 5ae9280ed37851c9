#pragma once
// "Finalizar Mês Fiscal": the NF-e month-end closing window over TFechamentoNFe. Opened by name
// ("TfrmFechamentoNFe") with the list's period in the properties "inicio" and "fim"; "Gerar" writes
// the month's files and the archive, "Enviar E-mail" opens the e-mail window for the accountant,
// "Sair" closes. The month report ("Lista NF-e Ref.<yyyymm>.pdf") is drawn as a painted listing.
#include "backoffice/nfe/fechamento/FechamentoNFe.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class TDados;
class TdmNFe;

class TfrmFechamentoNFe : public QDialog
{
    Q_OBJECT
public:
    TfrmFechamentoNFe(TDados& dados, QWidget* parent = nullptr);
    ~TfrmFechamentoNFe() override;
    static void Registrar();

    TFechamentoNFe& Fechamento() { return *FFechamento; }
    // The month report as a PDF (the closing's report writer).
    static bool GravarRelatorioPdf(TDados& dados, const QVector<TLinhaRelatorioMes>& linhas, const QDate& inicio,
                                   const QDate& fim, const QString& arquivo);

    // --- Handlers -------------------------------------------------------------------------------
    // The opening: the period, the engine set-up and the boxes; false when the closing cannot open.
    bool Abrir(const QDate& inicio, const QDate& fim);
    bool btnGerarClick();
    void Button1Click();

    QProgressBar* ProgressBar1 = nullptr;
    QListWidget* memLista = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QGroupBox* grpEmail = nullptr;
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtArquivo = nullptr;
    QLineEdit* edtRelatorio = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDados& FDados;
    std::unique_ptr<TdmNFe> FModuloProprio;
    std::unique_ptr<TFechamentoNFe> FFechamento;
    bool m_aberto = false;
};
