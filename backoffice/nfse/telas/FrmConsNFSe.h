#pragma once
// "NFS-e Emitidas" (TfrmConsNFSe, a tab of menu entry MnNFSeEmitidas and of the home panel's NFS-e
// card): the thin window over TListaNFSe — period and situation filters, the grid with its
// situation pills, the count and totals, and the actions bar (F4 to F10, delete, Esc) with the
// grid's pop-up "DANFSE 80mm (térmica)". Every action takes the selected row's CODIGO when it is
// asked for and its button stays disabled while it runs.
#include "backoffice/nfse/ListaNFSe.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class TDados;
class TDmNFSe;

class TfrmConsNFSe : public QWidget
{
    Q_OBJECT
public:
    TfrmConsNFSe(TDados& dados, TDmNFSe& dm, QWidget* parent = nullptr);
    ~TfrmConsNFSe() override;
    static void Registrar();

    TListaNFSe& Lista() { return *FLista; }
    // The CODIGO of the selected row (0 when the list is empty).
    int CodigoSelecionado() const;

    void FormShow();
    void btnFiltrarClick();
    void cxAtualizarClick() { btnFiltrarClick(); }
    void cxConsultarClick();
    void cxCancelarClick();
    void cxLinkClick();
    void cxXmlClick();
    void cxPdfClick();
    void cxWhatsNfseClick();
    void cxExcluirClick();
    void Danfse80Click();
    void cxFecharClick();

    QWidget* pnlFiltros = nullptr;
    QLineEdit* maskIni = nullptr;
    QLineEdit* maskFim = nullptr;
    QComboBox* cbSituacao = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QTableWidget* gridNFSe = nullptr;
    QWidget* pnlRodape = nullptr;
    QLabel* lblResumo = nullptr;
    QLabel* lblRotuloTotal = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblRotuloCanc = nullptr;
    QLabel* lblTotalCanc = nullptr;
    QWidget* pnlAcoes = nullptr;
    QPushButton* cxCancelar = nullptr;
    QPushButton* cxAtualizar = nullptr;
    QPushButton* cxConsultar = nullptr;
    QPushButton* cxLink = nullptr;
    QPushButton* cxXml = nullptr;
    QPushButton* cxPdf = nullptr;
    QPushButton* cxWhatsNfse = nullptr;
    QPushButton* cxExcluir = nullptr;
    QPushButton* cxFechar = nullptr;
    QMenu* popGrid = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarGrade(int manterCodigo);
    void mostrarTotais();
    void FormResize();
    // Runs the action on the selected row with its button disabled; the grid shows the row after.
    void executar(QPushButton* botao, void (TListaNFSe::*acao)(int));

    TDados& FDados;
    std::unique_ptr<TListaNFSe> FLista;
};
