#pragma once
// "Cadastro Tributação Por NCM - Descontinuado" (TfrmCadTribNcm) over TRegraNCM: the key (NCM,
// origin, destination, CFOP), the situation codes checked against their tables, the ICMS,
// PIS/COFINS and IPI tabs and the point-of-sale mark. Opened modally by the rules' search, with
// its rights. F4 in a field (or the small button beside it) opens that field's lookup; F5 saves;
// Esc closes; Enter moves along the screen's fixed chain. Entering "CST ICMS" with the key filled
// loads the stored rule after asking.
#include "backoffice/fiscalfiles/taxtables/RegraNCM.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

class TfrmCadTribNcm : public QDialog
{
    Q_OBJECT
public:
    TfrmCadTribNcm(TDados& dados, const TDireitosTela& direitos, QWidget* parent = nullptr);

    tabelas::TRegraNCM& Regra() { return m_regra; }

    // Handlers (also run by the focus and the keys).
    void edtNCMAposConsulta();
    void edtOrigemEnter();
    void edtCSTICMSEnter();
    bool edtCSTICMSExit();
    void edtCSOSNEnter();
    bool edtCSOSNExit();
    bool edtCSTEExit();
    void edtCSTSEnter();
    bool edtCSTSExit();
    bool edtCSTIPIExit();
    void edtReducaoExit();
    void edtAliqReduzidaChange();
    void btnGravarClick();
    // The lookups of F4 and the side buttons.
    void btnNCMClick();
    void btnOrigemClick();
    void btnDestinoClick();
    void btnCFOPClick();
    void btnCSTICMSClick();
    void btnCSOSNClick();
    void btnCSTEClick();
    void btnCSTSClick();
    void btnCSTIPIClick();

    // Screen fields beyond the controls.
    QString cfopEouS, cfopEstInt;
    QString cstICMSCodigo, csosnCodigo, csteCodigo, cstsCodigo, cstIPICodigo;

    QLineEdit *edtNCM = nullptr, *edtOrigem = nullptr, *edtDestino = nullptr, *edtCFOP = nullptr;
    QLineEdit *edtCSTICMS = nullptr, *edtCSOSN = nullptr;
    QCheckBox* chkVendaTarnelo = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *tsICMS = nullptr, *tsPisCofins = nullptr, *tsIPI = nullptr;
    QLineEdit *edtAliqICMS = nullptr, *edtReducao = nullptr, *edtAliqReduzida = nullptr, *edtFCP = nullptr,
              *edtICMSDiferido = nullptr, *edtMVANormal = nullptr, *edtMVASimples = nullptr;
    QCheckBox* chkMonofasico = nullptr;
    QLineEdit *edtCSTE = nullptr, *edtCSTS = nullptr, *edtAliqPis = nullptr, *edtAliqCofins = nullptr;
    QLineEdit *edtCSTIPI = nullptr, *edtAliqIPI = nullptr, *edtANP = nullptr, *edtGLP = nullptr, *edtGNN = nullptr,
              *edtGNI = nullptr;
    QPushButton *btnGravar = nullptr, *btnSair = nullptr;
    std::map<QLineEdit*, QToolButton*> botoes;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void enter(QLineEdit* campo);
    void proximo(QLineEdit* campo);
    void focar(QWidget* w);
    void aviso(const QString& texto);
    void consultar(QLineEdit* campo);
    void carregarRegra();
    tabelas::TChaveRegra chave() const;

    TDados& m_dados;
    tabelas::TRegraNCM m_regra;
    bool m_ocupado = false;
    bool m_mostrada = false;
};
