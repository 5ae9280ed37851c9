#pragma once
// "CTe OS" (TfrmConsCTe), the CT-e OS list of the menu's "CTe-OS" (one tab) over
// transporte::TListaCTeOS: the period with "Filtrar Período", the search by the chosen column and
// the key of the current row; F2 new and F3 edit in "Cadastro de CTe OS" (TfrmCadCTeOS), F4 build
// and send, F5 voiding (not in the layout 4.00), F6 cancellation, F7 recovery, F8 the
// correction-letter panel, F9 the XML and the DACTE's PDF, F10 the DACTE printed, F11 the DACTE by
// WhatsApp, F12 the period; "Email" (the e-mail window with the XML and the DACTE) and "Relatório"
// (the list report) from their buttons. Buttons follow the user's rights and the current row's
// status; a hidden button's key does nothing.
#include "backoffice/transporte/cte/CTeOS.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QKeyEvent;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TListaPadrao;
class TRelatorioPintado;

namespace transporte {

class TPainelCartaCTe;

// Registers "TfrmConsCTe".
void RegistrarListaCTeOS();

// "Cadastro de CTe OS": edits one row; F5 saves (after the checks) and closes, Esc closes.
class TfrmCadCTeOS : public QDialog
{
    Q_OBJECT
public:
    TfrmCadCTeOS(TDados& dados, QWidget* parent = nullptr);
    void Novo();
    bool Abrir(int codigo);
    TEdicaoCTeOS& Edicao() { return m_edicao; }
    // F5: the boxes into the row, then the save; closes on success.
    bool btnSalvarClick();

    QComboBox* cbTomador = nullptr;
    QComboBox* cbTransportadora = nullptr;
    QComboBox* cbCfop = nullptr;
    QComboBox* cbOrigem = nullptr;
    QComboBox* cbDestino = nullptr;
    QSpinBox* edtNumero = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtQtd = nullptr;
    QComboBox* cbTipoServico = nullptr;
    QLineEdit* edtTotal = nullptr;
    QLineEdit* edtRecebido = nullptr;
    QLineEdit* edtPis = nullptr;
    QLineEdit* edtCofins = nullptr;
    QLineEdit* edtInss = nullptr;
    QLineEdit* edtIr = nullptr;
    QLineEdit* edtClss = nullptr;
    QLineEdit* edtTributos = nullptr;
    QComboBox* cbRespSeg = nullptr;
    QLineEdit* edtApolice = nullptr;
    QLineEdit* edtSeguradora = nullptr;
    QLineEdit* edtTAF = nullptr;
    QLineEdit* edtRegEstadual = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void carregarListas();
    void mostrar();

    TEdicaoCTeOS m_edicao;
};

class TfrmConsCTe : public QWidget
{
    Q_OBJECT
public:
    TfrmConsCTe(TDados& dados, const QString& menu, QWidget* parent = nullptr);
    ~TfrmConsCTe() override;

    TListaCTeOS& Lista() { return m_lista; }
    TListaPadrao& Tela() { return *m_tela; }
    int Atual() const;

    void Filtrar();
    void AplicaPermissoes();
    void AtualizaBotoes();
    void btnNovoClick();
    void btnAlterarClick();
    void btnTransmitirClick();
    void btnInutilizarClick();
    void btnCancelarClick();
    void btnRecuperarClick();
    void btnCCeClick();
    void btnGerarPDFClick();
    void btnImprimirClick();
    void btnWhatsClick();
    void btnEmailClick();
    void btnRelatorioClick();
    // The list report of the listed rows.
    std::unique_ptr<TRelatorioPintado> Relatorio();

    // The editor opened by F2/F3 (tests answer it); without it the editor is shown modally.
    std::function<void(TfrmCadCTeOS&)> AoAbrirEditor;

    QDateEdit* edtDataIni = nullptr;
    QDateEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrarPeriodo = nullptr;
    QLineEdit* edtChave = nullptr;
    QPushButton* btnTransmitir = nullptr;
    QPushButton* btnInutilizar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnRecuperar = nullptr;
    QPushButton* btnCCe = nullptr;
    QPushButton* btnGerarPDF = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnWhats = nullptr;
    QPushButton* btnEmail = nullptr;
    QPushButton* btnRelatorio = nullptr;
    QPushButton* btnFechar = nullptr;
    // "Carta de Correção".
    TPainelCartaCTe* pnlCarta = nullptr;
    // The DACTE's PDF of the last F9.
    QString UltimoPDF;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void falha(const std::exception& e);
    void abrirEditor(TfrmCadCTeOS& f);
    // Runs `acao` on the current row with the module, `botao` disabled meanwhile; failures shown.
    void naLinha(QPushButton* botao, const std::function<void(int codigo, TdmCTe& dm)>& acao, bool atualizar);

    TDados& FDados;
    TListaCTeOS m_lista;
    TListaPadrao* m_tela = nullptr;
    bool m_mostrado = false;
};

} // namespace transporte
