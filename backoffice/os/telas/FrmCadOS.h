#pragma once
// "Lançamento OS": the service-order editor over TEdicaoOS. Opened modally by the order list (new,
// alter or read-only), by the agenda and by tests: TfrmCadOS::Abrir, or the registry's "TfrmCadOS"
// with the properties "codigo" (0: a new order, taken and stored at once) and "somenteLeitura".
// The form shows the rows and forwards its keys and clicks; the rules are TEdicaoOS's.
#include "backoffice/os/edicao/EdicaoOS.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QWidget;

// "Grade de Produto": the grid rows of one product; Enter or a double click picks the row
// (idGrade, aPreco), Esc closes without a choice.
class TFrmGradeOS : public QDialog
{
    Q_OBJECT
public:
    TFrmGradeOS(TEdicaoOS& edicao, QWidget* parent = nullptr);
    void AbreGrade(int aProduto);
    int idGrade = 0;
    double aPreco = 0;
    Currency preco;
    QTableWidget* DBGrid1 = nullptr;
    void Escolher(int linha);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TEdicaoOS& m_edicao;
    QVector<TGradeOS> m_linhas;
};

class TfrmCadOS : public QDialog
{
    Q_OBJECT
public:
    TfrmCadOS(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCadOS() override;
    // Registers "TfrmCadOS".
    static void Registrar();

    // The opening contract: 0 takes a new number and stores the new order. False (told) when the
    // order is not there.
    bool Abrir(int codigo, bool somenteLeitura = false);
    TEdicaoOS& Edicao() { return *m_os; }

    // --- Handlers ---------------------------------------------------------------------------
    void FormShow();
    void cxGravarClick();
    void cxSairClick();
    void cxProdutosClick();
    void cxPessoasClick();
    void cxFinalizarClick();
    void cxFaturarClick();
    void cxReceberClick();
    void cxWhatsClick();
    void edtProdutoEnter();
    void AbrirAbaItens(int aba);
    void AplicarEstadoOS();
    void AtualizarTotais();
    void CarregarCamposEAV();
    void btnCarregarChecklistClick();
    void btnAnexoAdicionarClick();
    void btnAnexoAbrirClick();
    void btnAnexoExcluirClick();
    void btnNovoApontamentoClick();
    void btnExcluirApontamentoClick();
    void btnEstornarPagtoClick();
    void IniciarServico();
    void FinalizarServico();
    void ExcluirItem();

    // Actions the editor's actions plug in (approve/conclude, bill, receive, message); they
    // default to nothing until installed.
    std::function<void(TfrmCadOS&)> AoFinalizar, AoFaturar, AoReceber, AoWhats;
    // Reads the order again and shows it (after an action).
    void RecarregarOS();
    QString AbaItensAtual() const;

    // --- Components -------------------------------------------------------------------------
    QLabel* lblNumero = nullptr;
    QLabel* lblTipo = nullptr;
    QLabel* lblTotalGeral = nullptr;
    QLabel* pnlStatus = nullptr;
    QLineEdit* edtNome = nullptr;
    QTableWidget* grdClientes = nullptr;
    QLineEdit* edtFone = nullptr;
    QLineEdit* edtDocumento = nullptr;
    QLineEdit* edtAtendente = nullptr;
    QComboBox* cbAtendente = nullptr;
    QLineEdit* edtDataInicio = nullptr;
    QLineEdit* edtHoraInicio = nullptr;
    QLineEdit* edtPrevisao = nullptr;
    QLabel* lblTermino = nullptr;
    QComboBox* cbTecnicoAgenda = nullptr;
    QLineEdit* edtDataAgendada = nullptr;
    QLineEdit* edtHoraAgendada = nullptr;
    QGroupBox* grpObjeto = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtMarca = nullptr;
    QLineEdit* edtModelo = nullptr;
    QLineEdit* edtNumeroSerie = nullptr;
    QLineEdit* edtAno = nullptr;
    QLineEdit* edtKm = nullptr;
    QLineEdit* edtPlaca = nullptr;
    QWidget* pnlMarca = nullptr;
    QWidget* pnlVeiculo = nullptr;
    QGroupBox* grpProblema = nullptr;
    QGroupBox* grpLaudo = nullptr;
    QPlainTextEdit* memProblema = nullptr;
    QPlainTextEdit* memLaudo = nullptr;
    QWidget* pnlCabecalho = nullptr;
    QWidget* pnlItens = nullptr;
    QTabBar* tabItens = nullptr;
    QLineEdit* edtProduto = nullptr;
    QTableWidget* DBGridEh2 = nullptr;
    QLabel* lblTotServicos = nullptr;
    QLabel* lblTotPecas = nullptr;
    QLabel* lblTotMateriais = nullptr;
    QLabel* lblRecebido = nullptr;
    QLabel* lblPendente = nullptr;
    QLineEdit* edtDescPercServicos = nullptr;
    QLineEdit* edtDescVlServicos = nullptr;
    QLineEdit* edtDescPercPecas = nullptr;
    QLineEdit* edtDescVlPecas = nullptr;
    QLineEdit* edtDescPercMateriais = nullptr;
    QLineEdit* edtDescVlMateriais = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableWidget* grdEventos = nullptr;
    QTableWidget* grdPagtos = nullptr;
    QTableWidget* grdParcelas = nullptr;
    QPushButton* btnEstornarPagto = nullptr;
    QTableWidget* grdTecnicos = nullptr;
    QLabel* lblComissao = nullptr;
    QPushButton* btnNovoApontamento = nullptr;
    QPushButton* btnExcluirApontamento = nullptr;
    QTableWidget* grdChecklist = nullptr;
    QPushButton* btnCarregarChecklist = nullptr;
    QTableWidget* grdAnexos = nullptr;
    QPushButton* btnAnexoAdicionar = nullptr;
    QPushButton* btnAnexoAbrir = nullptr;
    QPushButton* btnAnexoExcluir = nullptr;
    QScrollArea* scrCamposExtras = nullptr;
    QWidget* pnlCamposExtras = nullptr;
    QPlainTextEdit* memObservacoes = nullptr;
    QPushButton* cxSair = nullptr;
    QPushButton* cxProdutos = nullptr;
    QPushButton* cxPessoas = nullptr;
    QPushButton* cxWhats = nullptr;
    QPushButton* cxReceber = nullptr;
    QPushButton* cxFaturar = nullptr;
    QPushButton* cxGravar = nullptr;
    QPushButton* cxFinalizar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void montar();
    void mostrarCabecalho();
    void mostrarItens();
    void mostrarEventos();
    void mostrarFinanceiro();
    void mostrarTecnicos();
    void mostrarChecklist();
    void mostrarAnexos();
    void aplicarLayout();
    void ligarCampo(QLineEdit* e, const QString& coluna);
    void ligarMemo(QPlainTextEdit* m, const QString& coluna);
    void campoAgendaSaiu(QLineEdit* e, bool hora);
    void nomeMudou(const QString& texto);
    void clienteEscolhido(int linha);
    void descontoSaiu(const QString& tipo, bool percentual, QLineEdit* e);
    void itemEditado(int linha, int coluna);
    void tecnicoEditado(int linha, int coluna);
    void checklistEditado(int linha, int coluna);
    bool executar(const std::function<void()>& passo);
    bool fechar();
    int itemAtual() const;
    TEdicaoOS::TEscolhaGrade escolhaGrade();

    TDados& m_dados;
    std::unique_ptr<TEdicaoOS> m_os;
    QVector<TClienteOS> m_clientes;
    QVector<TItemOS> m_itens;
    QVector<TApontamentoOS> m_apontamentos;
    QVector<TChecklistOS> m_checklist;
    QVector<TAnexoOS> m_anexos;
    QVector<TPagamentoOS> m_pagamentos;
    QVector<QPair<int, QString>> m_tecnicos;
    QString vPessoa;
    bool m_mostrando = false;
    bool m_aberta = false;
    bool m_fechada = false;
};

// The interactive billing of one order, as the editor's "Faturar" runs it (the order list's F9).
void FaturarOS(TDados& dados, int aOS, QWidget* parent = nullptr);
