#pragma once
// "CTe OS" (TfrmConsCTe), the CT-e OS list of the menu's "CTe-OS" (one tab) over
// transporte::TListaCTeOS: the period with "Filtrar Período", the search by the chosen column and
// the key of the current row; F2 new and F3 edit in "Cadastro de CTe OS" (TfrmCadCTeOS), F4 build
// and send, F5 voiding (not in the layout 4.00), F6 cancellation, F12 the period. Buttons follow the user's rights
// and the current row's status; a hidden button's key does nothing.
#include "backoffice/transporte/cte/CTeOS.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QComboBox;
class QKeyEvent;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TListaPadrao;

namespace transporte {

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

    // The editor opened by F2/F3 (tests answer it); without it the editor is shown modally.
    std::function<void(TfrmCadCTeOS&)> AoAbrirEditor;

    QDateEdit* edtDataIni = nullptr;
    QDateEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrarPeriodo = nullptr;
    QLineEdit* edtChave = nullptr;
    QPushButton* btnTransmitir = nullptr;
    QPushButton* btnInutilizar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void falha(const std::exception& e);
    void abrirEditor(TfrmCadCTeOS& f);

    TDados& FDados;
    TListaCTeOS m_lista;
    TListaPadrao* m_tela = nullptr;
    bool m_mostrado = false;
};

} // namespace transporte
