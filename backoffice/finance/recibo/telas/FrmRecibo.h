#pragma once
// "Recibo" (a tab of the back office, menu entry MnRecibo) and its entry dialog "Cadastro de
// Recibo", thin over TCadastroRecibo; the print panel "Impressão | Recibo" shows the A4 receipt
// ("Visualizar", LayoutRecibo.h) or prints the roll receipt ("Bobina").
#include "backoffice/finance/recibo/CadastroRecibo.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPrintPreviewDialog;
class QPushButton;
class QTableWidget;

class TfrmCadRecibo : public QDialog
{
    Q_OBJECT
public:
    // `r` a new receipt (`inserindo`) or the one to edit.
    TfrmCadRecibo(TCadastroRecibo& cad, const TRecibo& r, bool inserindo, QWidget* parent = nullptr);
    // A new receipt over a register of its own (the maker of the screen registry).
    explicit TfrmCadRecibo(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCadRecibo() override;

    void btnSalvarClick(); // F5
    void btnSairClick();   // Esc: "Tem Certeza de que deseja sair do cadastro de recibo?"
    const TRecibo& Recibo() const { return m_r; }

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtEmissao = nullptr;
    QLineEdit* edtNominal = nullptr;
    QLineEdit* edtReferente1 = nullptr;
    QLineEdit* edtReferente2 = nullptr;
    QLineEdit* edtValor = nullptr;
    QLineEdit* edtExtenso = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    void Montar();
    void ValorMudou();
    std::unique_ptr<TCadastroRecibo> m_proprio;
    TCadastroRecibo& m_cad;
    TRecibo m_r;
    bool m_inserindo;
};

class TfrmRecibo : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRecibo(TDados& dados, QWidget* parent = nullptr);
    ~TfrmRecibo() override;
    // Registers "TfrmRecibo" (the list, for the menu entry MnRecibo) and "TfrmCadRecibo" (a new
    // receipt over the program's data module).
    static void Registrar();

    void Filtrar();
    void TituloClick(int coluna);
    void btnNovoClick();
    void btnAlterarClick();
    void btnImprimirClick();   // the print panel
    void btnVisualizarClick(); // the A4 receipt in the preview
    void ImprimirBobina();
    int CodigoAtual() const;
    // The current receipt's A4 page into a PDF file.
    bool GerarPdf(const QString& arquivo);
    TCadastroRecibo& Cadastro() { return m_cad; }
    const TListaRecibos& Lista() const { return m_lista; }

    QGroupBox* gbFiltro = nullptr;
    QLabel* lblPesquisa = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnFechar = nullptr;
    QGroupBox* pnImpressao = nullptr;
    QPushButton* btnVisualizar = nullptr;
    QPushButton* btnBobina = nullptr;
    QPushButton* btnSairImpressao = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::optional<TRecibo> ReciboAtual();
    void Mostrar(int manter);
    TDados& FDados;
    TCadastroRecibo m_cad;
    TListaRecibos m_lista;
    bool m_mostrado = false;
    std::unique_ptr<QPrinter> m_impressora;
};
