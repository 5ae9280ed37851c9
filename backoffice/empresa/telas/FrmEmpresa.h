#pragma once
// "Dados da Empresa": one EMPRESA row (identity, address, tax regime and default taxes, the
// parameters other parts read, the point-of-sale switches, PIX, TEF and service parameters, the
// texts printed on documents), over TCadastroEmpresa. Opened modally: on a new row at the first
// start, or on the working company from the menu.
#include "backoffice/comum/VinculoCampos.h"
#include "backoffice/empresa/CadastroEmpresa.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDados;

class TfrmEmpresa : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEmpresa(TDados& dados, QWidget* parent = nullptr);
    ~TfrmEmpresa() override;

    // The opener's two ways in: a new company (next code) or an existing one in edit.
    void AbrirNova();
    bool AbrirEdicao(int codigo);

    void cxGravarClick();
    void CxSairClick();
    void BitBtn1Click(); // look-up by CNPJ
    void BitBtn2Click(); // look-up by postcode
    void btnConfigPixPSPClick();
    void AtualizarStatusPix();
    void AtualizarUIVincPag();
    void PageControl3Change();

    empresa::TCadastroEmpresa& Cadastro() { return FCadastro; }
    TVinculoCampos& Vinculo() { return *FVinculo; }
    // The field of a column (its edit, list or check box), null when it has none.
    QWidget* CampoDa(const QString& coluna) const;

    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl3 = nullptr; // "Normal" / "Por Tipo de Tributação"
    QComboBox* cbTipo = nullptr;
    QLineEdit* edtCNPJ = nullptr;
    QLineEdit* edtCEP = nullptr;
    QComboBox* cbCidade = nullptr;
    QLabel* lblCodCidade = nullptr;
    QComboBox* cbPais = nullptr;
    QLineEdit* edtCnpjRepresentante = nullptr;
    QLineEdit* edtEmailContador = nullptr;
    QLabel* imgLogomarca = nullptr;
    QComboBox* cbPixInstituicao = nullptr;
    QLabel* lblStatusPix = nullptr;
    QLabel* lblExplicacaoPix = nullptr;
    QCheckBox* chkObrigVincPag = nullptr;
    QLineEdit* edtDtVigenciaVincPag = nullptr;
    QLabel* lblStatusVincPag = nullptr;
    QListWidget* grdImpostos = nullptr;
    QLabel* lblSiglaImposto = nullptr;
    QLabel* lblLinkCosmos = nullptr;
    QPlainTextEdit* mmoMensagemCobranca = nullptr;
    QPushButton* cxGravar = nullptr;
    QPushButton* CxSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void MontarDadosBasicos(QWidget* pagina);
    void MontarParametros(QWidget* pagina);
    void MontarImpostos(QWidget* pagina);
    void MontarImpostosPorTipo(QWidget* pagina);
    void Carregar();
    // Fields into the row, `f` on the row, the row back into the fields.
    void NaLinha(const std::function<void()>& f);
    void grdImpostosChange();
    void LogomarcaClick();
    void MostrarLogomarca();
    bool SairDoCampo(QWidget* campo);

    TDados& FDados;
    empresa::TCadastroEmpresa FCadastro;
    std::unique_ptr<TVinculoCampos> FVinculo;
    std::unique_ptr<TVinculoCampos> FVinculoImposto;
    bool FFechando = false;
    bool FImpostosCarregados = false;
    int FImpostoAtual = 0;
};
