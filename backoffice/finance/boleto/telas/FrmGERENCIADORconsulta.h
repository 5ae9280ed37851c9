#pragma once
// "Boletos Emitidos (Gerenciador)": the read-only list of the register of issued boletos (a tab of
// menu entry MnBoletoGerenciador) over the browse base of the boleto screens and
// TConsultaGerenciador: processing period, status and text filters, the bank's answer of the
// current row, "Abrir PDF" (also a double click) and "Copiar Linha".
#include "backoffice/finance/boleto/ConsultaGerenciador.h"
#include "backoffice/finance/boleto/base/telas/FrmDefaultConsulta.h"

class QComboBox;
class QDateEdit;
class QPlainTextEdit;

class TfrmGERENCIADORconsulta : public TfrmDefaultConsulta
{
    Q_OBJECT
public:
    explicit TfrmGERENCIADORconsulta(TDados& dados, QWidget* parent = nullptr);
    static void Registrar();

    QDateEdit* dtpDataIni = nullptr;
    QDateEdit* dtpDataFim = nullptr;
    QComboBox* cbStatus = nullptr;
    QPlainTextEdit* memRetorno = nullptr;
    QPushButton* btnAbrirPdf = nullptr;
    QPushButton* btnCopiarLinha = nullptr;
    QPushButton* btnFechar = nullptr;

    void ConfiguraConsulta() override;
    void MontaFiltros(const QString& texto) override;
    void ExecutaPesquisa() override;
    void btnAbrirPdfClick();
    void btnCopiarLinhaClick();
    // The grid's columns: titles and the list's columns shown.
    static QStringList Titulos();
    static QStringList Campos();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarGrade();
    void linhaAtual();
    QVariant valor(const char* coluna) const;
    TDados& FDados;
};
