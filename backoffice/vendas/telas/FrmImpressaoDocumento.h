#pragma once
// The output of the sales list and of the quote list over TSaidaDocumento: the print panel
// "Impressão | Pedido de Venda" / "Impressão | Orçamento" (TfrmImpressaoDocumento: "Visualizar"
// the A4 page, "Bobina" the receipt roll, "Sair"; an order's box "Imprime Endereço do Cliente"),
// and TSaidaLista, the list's print, e-mail and WhatsApp actions on the selected document: the
// e-mail window ("TFrmEmail", from the screen registry) with the PDF attached, and the PDF handed
// to the messaging program's queue. Every window goes through ServicoJanelas and every message
// through TDialogo.
#include "backoffice/vendas/saida/SaidaDocumento.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;
class TDados;

class TfrmImpressaoDocumento : public QDialog
{
    Q_OBJECT
public:
    // `endereco`: the box's state to start with (orders only).
    TfrmImpressaoDocumento(TDados& dados, TDocumentoSaida tipo, int codigo, bool endereco, QWidget* parent = nullptr);

    bool Endereco() const;
    void btnVisualizarClick(); // the preview; a quote's panel closes after it
    void btnBobinaClick();     // the receipt roll; the panel stays

    QCheckBox* chkEndereco = nullptr; // "Imprime Endereço do Cliente"
    QPushButton* btnVisualizar = nullptr;
    QPushButton* btnBobina = nullptr;
    QPushButton* btnSair = nullptr;

private:
    TDados& FDados;
    TSaidaDocumento m_saida;
};

class TSaidaLista
{
public:
    // `atual`: the selected document's code (0: none).
    TSaidaLista(TDados& dados, TDocumentoSaida tipo, QWidget* tela, std::function<int()> atual);
    // The list's buttons of the three actions (any may be null): each action runs only while its
    // button is enabled, and all of them wait while one runs.
    void Botoes(QPushButton* imprimir, QPushButton* email, QPushButton* whatsApp);

    // F6: the print panel over the selected document.
    void Imprimir();
    // F9: the e-mail window with the document's PDF; nothing without a selected document.
    void Email();
    // The PDF by WhatsApp; an order's list without a selection says "Selecione um pedido na lista.".
    void WhatsApp();
    // The print panel's last "Imprime Endereço do Cliente" (the order's WhatsApp page follows it).
    bool endereco = false;

private:
    bool comecar(QPushButton* botao);
    void terminar();
    TDados& FDados;
    TDocumentoSaida m_tipo;
    QWidget* m_tela;
    std::function<int()> m_atual;
    QPushButton* m_imprimir = nullptr;
    QPushButton* m_email = nullptr;
    QPushButton* m_whatsApp = nullptr;
};
