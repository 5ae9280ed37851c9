#pragma once
// What leaves the back office of a sale or order (the sales list) and of a quote (the quote list):
// the A4 page (the order layout of the counter, with the customer's delivery address when asked;
// a quote on the same layout with its terms and validity), its PDF ("Pedido 0007.pdf",
// "Orcamento 0007.pdf") in a folder of the program's own, the receipt-roll text in the printer's
// tag language with every data field escaped ("caixa.txt", "orcamento.txt"), the e-mail's fields
// (the customer's address, subject and message) and the WhatsApp hand-off of the PDF to the
// messaging program's queue (the customer's mobile, else the landline, suggested).
#include "pos/documentos/LayoutsVenda.h"

#include <QDateTime>
#include <QString>

class TDados;

enum class TDocumentoSaida { Pedido, Orcamento };

// The fields the e-mail window receives.
struct TEmailSaida
{
    QString vNome, vTipo, vTituloAnexo, para, assunto, mensagem;
};

// What goes to TWhatsApp::PerguntarEEnviar.
struct TWhatsAppSaida
{
    QString titulo, fone, mensagem, anexo, origem, cliente, empresa;
};

class TSaidaDocumento
{
public:
    TSaidaDocumento(TDados& dados, TDocumentoSaida tipo, int codigo);

    TDocumentoSaida Tipo() const { return m_tipo; }
    int Codigo() const { return m_codigo; }
    // The sale or quote is there.
    bool Existe() const;
    // "Impressão | Pedido de Venda" or "Impressão | Orçamento".
    QString TituloImpressao() const;
    // Orders offer "Imprime Endereço do Cliente"; quotes carry their own address.
    bool OfereceEndereco() const { return m_tipo == TDocumentoSaida::Pedido; }

    // --- The A4 page ---------------------------------------------------------------------------
    TDadosPedido DadosA4() const;
    // The page's preview (TRLDestino), its "Salvar PDF" under NomePdf().
    void Visualizar(bool endereco) const;
    // "Pedido 0007.pdf" or "Orcamento 0007.pdf".
    QString NomePdf() const;
    // Writes the page as NomePdf() in `subpasta` ("Temp", "PDF") of the program's folder
    // (uSaidaBobina::Pasta), replacing an older one; its path, empty when it was not written (logged).
    QString GerarPdf(const QString& subpasta, bool endereco) const;

    // --- The receipt roll ----------------------------------------------------------------------
    // The text in the tag language; an order's depends on whether this terminal is a cash terminal
    // (TDados::TerminalCaixa) and its width on the terminal's columns.
    QString TextoBobina(const QDateTime& agora, bool endereco) const;
    QString ArquivoBobina() const; // "caixa.txt" or "orcamento.txt"
    // Prints the text on this terminal's receipt printer and keeps it as ArquivoBobina().
    void ImprimeBobina(bool endereco) const;

    // --- Sending -------------------------------------------------------------------------------
    TEmailSaida Email() const;
    // The message for `anexo` (an order without one says so; a quote is not sent without it).
    TWhatsAppSaida WhatsApp(const QString& anexo) const;
    // The PDF written, the number asked and the message queued; false when nothing was queued (an
    // order goes without its PDF when that could not be written, a quote does not go).
    bool EnviarWhatsApp(bool endereco) const;

private:
    QString textoPedido(const QDateTime& agora, bool endereco) const;
    TDados& m_dados;
    TDocumentoSaida m_tipo;
    int m_codigo;
};
