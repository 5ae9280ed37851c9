#pragma once
// "Remessa Manutenção" (a tab of menu entry MnBoletoRemessa): the company's remittances over the
// browse base of the boleto screens. "F2 | Novo" opens the dialog and then generates the new
// remittance's file, "F3 | Alterar" opens the dialog, "F4 | Cancelar" cancels, "F6 |  Remessa"
// generates, "F7 | Processada" marks it processed by the bank (no change after that), "F8 | Imprimir"
// prints; the keys run their button only while it is visible and enabled.
#include "backoffice/finance/boleto/base/telas/FrmDefaultConsulta.h"

class TdtmCBR;

class TfrmREMESSAmanutencao : public TfrmDefaultConsulta
{
    Q_OBJECT
public:
    explicit TfrmREMESSAmanutencao(TDados& dados, TdtmCBR& cbr, QWidget* parent = nullptr);
    static void Registrar();

    QPushButton* btnRemessa = nullptr;
    QPushButton* btnProcessada = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnFechar = nullptr;

    void ConfiguraConsulta() override;
    void ExecutaPesquisa() override;
    void PosOnShow() override;

    void btnNovoRemessaClick();
    void btnAlterarRemessaClick();
    void btnCancelarRemessaClick();
    void btnRemessaClick();
    void btnProcessadaClick();
    void btnImprimirClick();

    static QStringList Titulos();
    static QStringList Campos();
    // The current row's remittance (0 when none).
    qint64 RemessaAtual() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarGrade(qint64 posicionar = 0);
    void regras();
    QVariant valor(const char* coluna) const;
    TDados& FDados;
    TdtmCBR& FCBR;
};
