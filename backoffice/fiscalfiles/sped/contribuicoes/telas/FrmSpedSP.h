#pragma once
// "SPED Contribuições", modal from the fiscal menu (MnSpedContribuicoes) over
// TGeracaoSpedContribuicoes: company, accountant, period, "Sem Movimento", original or substitute
// with the receipt number of the file it replaces, the file name; "F2 | Gerar" and "ESC | Sair";
// the progress panel over the fields during a run and the pre-validation dialog.
#include "backoffice/fiscalfiles/sped/contribuicoes/GeracaoSpedContribuicoes.h"
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedBase.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class TDados;
class TTeclasTela;

class TFrmSpedSP : public TFrmSpedBase
{
    Q_OBJECT
public:
    explicit TFrmSpedSP(TDados& dados, QWidget* parent = nullptr);
    ~TFrmSpedSP() override;
    // "TFrmSpedSP" in the screen registry.
    static void Registrar();

    TGeracaoSpedContribuicoes& Geracao() { return *m_geracao; }

    // Handlers
    void cbContadorExit();
    void CbTipoChange();
    void cxGerarClick() override;
    void NomeCaminho() override;

    QLineEdit* Edit1 = nullptr; // "Número do Recibo"

protected:
    TGeracaoSped& GeracaoDaTela() override { return *m_geracao; }
    // The dialog names this file and leaves out the SQL hint.
    void PrepararPendencias(TFrmPreValidacaoSped& dialogo, int quantidade) override;
    void showEvent(QShowEvent* e) override;

private:
    void LerOpcoes();

    QString m_diagnosticoAnterior; // the shared staging module's log, given back on close
    std::unique_ptr<TGeracaoSpedContribuicoes> m_geracao;
    TTeclasTela* m_teclas = nullptr;
};
