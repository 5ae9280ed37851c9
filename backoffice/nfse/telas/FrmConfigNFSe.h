#pragma once
// "Configuração NFS-e": the company's NFS-e provider (automatic or the national standard), the
// provider's credentials (masked, stored enciphered), the RPS series, the environment, the
// default operation indicator of the IBS/CBS group and the effective Simples rate with its review
// note. F2 saves, F4 tests (saving first), Esc closes (asking about unsaved changes).
#include "backoffice/nfse/ConfigNFSe.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDados;
class TDmNFSe;

namespace nfse {
// TfrmConfigNFSe and TfrmConsNFSe in the screen registry.
void RegistrarTelas();
} // namespace nfse

class TfrmConfigNFSe : public QDialog
{
    Q_OBJECT
public:
    TfrmConfigNFSe(TDados& dados, TDmNFSe& dm, QWidget* parent = nullptr);

    void FormShow();
    void btnSalvarClick();
    void btnTestarClick();
    void btnFecharClick();
    void edtAliqSNExit();
    // Recomputes the rate note (with the stored revision date at show, none after an edit).
    void AtualizarNotaAliquota(const QDate& revisao);

    QLabel* lblEmpresa = nullptr;
    QComboBox* cbProvedor = nullptr;
    QLineEdit* edtUser = nullptr;
    QLineEdit* edtSenha = nullptr;
    QLineEdit* edtChave = nullptr;
    QLineEdit* edtFrase = nullptr;
    QLineEdit* edtChaveAut = nullptr;
    QLineEdit* edtSerie = nullptr;
    QComboBox* cbAmbiente = nullptr;
    QComboBox* edtCindOp = nullptr;
    QLineEdit* edtAliqSN = nullptr;
    QLabel* lblAliqSNInfo = nullptr;
    QPushButton* btnTestar = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnFechar = nullptr;

    bool Alterado() const { return m_alterado; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool Gravar();
    TValoresConfigNFSe Valores() const;
    void SelecionarIndicador(const QString& codigo);

    TDados& m_dados;
    TDmNFSe& m_dm;
    TConfigNFSe m_config;
    bool m_mostrado = false;
    bool m_carregando = false;
    bool m_alterado = false;
    bool m_fechando = false;
};
