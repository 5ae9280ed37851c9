#pragma once
// "Maquinas de Cartao" over TCadastroMaquinas, modal from the finance menu (MnMaquinaCartao). Two
// pages without tabs: "Lista" (search "F6 | Localizar", the grid, "F2 | Novo" and "F3 | Alterar"
// by the rights, a double click edits) and "Cadastro" (the machine's fields, "Ativo" and one box
// per accepted brand in three columns; F5 saves, Esc cancels).
#include "backoffice/finance/maquinas/MaquinasCartao.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TListaPadrao;
class TTeclasTela;

class TfrmMaquinaCartao : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMaquinaCartao(TDados& dados, QWidget* parent = nullptr);
    ~TfrmMaquinaCartao() override;
    // "TfrmMaquinaCartao" in the screen registry.
    static void Registrar();

    maquinas::TCadastroMaquinas& Cadastro() { return m_cadastro; }
    TListaPadrao& Tela() { return *m_tela; }
    bool EmCadastro() const;
    int Atual() const;
    // The brand box of a tBand code (null for a code the screen does not offer).
    QCheckBox* Bandeira(const QString& codigo) const;

    // Handlers
    void localiza();
    void btnNovoClick();
    void btnAlterarClick();
    void btnGravarClick();
    void btnCancelarClick();

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tsLista = nullptr;
    QWidget* tsCadastro = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtCNPJAdquirente = nullptr;
    QLineEdit* edtIDTerminal = nullptr;
    QLineEdit* edtInstituicao = nullptr;
    QLineEdit* edtModelo = nullptr;
    QLineEdit* edtNroSerie = nullptr;
    QLineEdit* edtTaxa = nullptr;
    QLineEdit* edtObs = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void editar(const maquinas::TMaquina& m);
    void paraLista();

    maquinas::TCadastroMaquinas m_cadastro;
    TListaPadrao* m_tela = nullptr;
    TTeclasTela* m_teclasCadastro = nullptr;
    std::map<QString, QCheckBox*> m_bandeiras;
    maquinas::TMaquina m_maquina;
    bool m_editando = false;
    bool m_mostrada = false;
    int m_manter = 0;
};
