#pragma once
// "Retorno Manutenção" (a tab of menu entry MnBoletoRetorno): the company's imported returns (page
// "Arquivo") and the titles of the current one (page "Itens do Arquivo"), filtered by the tabs
// "Todos", "Processados", "Não Processados" and "Arquivados". "F2 | Novo" imports the return
// folder, "F3 | Processar" (also a double click) processes an open return, "F4 | Cancelar" archives
// it, "F7 | Imprimir" (also the key F7) prints.
#include "backoffice/finance/boleto/base/telas/FrmDefaultConsulta.h"
#include "backoffice/finance/boleto/remessa/RetornoBoleto.h"

class QTabBar;
class QTabWidget;
class TdtmCBR;

class TfrmRETORNOmanutencao : public TfrmDefaultConsulta
{
    Q_OBJECT
public:
    explicit TfrmRETORNOmanutencao(TDados& dados, TdtmCBR& cbr, QWidget* parent = nullptr);
    static void Registrar();

    QTabWidget* pgcRetorno = nullptr;
    QTableWidget* grdItens = nullptr;
    QTabBar* tabSituacao = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnFechar = nullptr;

    void ConfiguraConsulta() override;
    void ExecutaPesquisa() override;

    void btnNovoRetornoClick();
    void btnProcessarClick();
    void btnArquivarClick();
    void btnImprimirClick();

    static QStringList Titulos();
    static QStringList Campos();
    static QStringList TitulosItens();
    qint64 RetornoAtual() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarGrade(qint64 posicionar = 0);
    void itens();
    void regras();
    QVariant valor(const char* coluna) const;
    TDados& FDados;
    TdtmCBR& FCBR;
};
