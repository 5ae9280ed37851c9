#pragma once
// The non-fiscal documents of a sale at the checkout: "F5 | Pedido" (the order on A4 or on the
// 80 mm report printer, the text receipt "DAV" on the receipt printer with its product tickets,
// the order PDF sent by WhatsApp), and the text receipt, thank-you text and WhatsApp hand-off the
// consumer receipt's issue uses after an NFC-e. Numbers are written the Brazilian way whatever the
// machine's locale; every data text goes through PosTags::EscaparTexto before it joins the tag
// language. The 200 ms holds of the order's progress are waits of TAmbiente (tests make them free).
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>
#include <functional>

class TDados;
struct TDadosPedido;
struct TEmpresaDocumento;

class TDocumentosVenda
{
public:
    TDocumentosVenda(TDados& dados, int venda);

    // The order bar's steps (0 to 100).
    std::function<void(int)> Progresso;

    // "F5 | Pedido" up to the finish (the caller finishes the sale without a fiscal document):
    // the NF-e module's NFC-e printer chosen, the drawer, the destination question when `imprime`
    // (TWhatsApp::PerguntarDestino "Pedido (DAV)"), then the print by the terminal's printer
    // type (1 A4 preview, 3 the 80 mm order, 2 the text receipt NVIAS times and the tickets).
    // `entrega`: "Imprimir Endereço do Cliente". True when something was delivered.
    bool Pedido(bool imprime, bool entrega);

    // "|" + per payment line above 0: description ":" value "0.00" "|" (|DINHEIRO:50,00|CARTAO:30,00|).
    QString ResumoPagamentos() const;
    // Written to VENDAS_MASTER.FORMA_PAGAMENTO, cut to its 60 characters.
    void GravarResumoPagamentos() const;

    QString MontarMensagemAgradecimento() const;
    // The message and the attachment to the customer's WhatsApp (TWhatsApp::PerguntarEEnviar);
    // `palavra` "pedido" or "cupom fiscal". True when queued.
    bool EnviarDocumentoWhatsApp(const QString& anexo, const QString& palavra) const;

    // The A4 order as PDF in "PDF" beside the program: its path, empty on any failure.
    QString GerarPDFPedido(bool entrega) const;
    void ImprimirPedidoA4(bool entrega) const;
    void ImprimirPedido80mm(bool entrega) const;

    // The text receipt in the tag language, saved as "caixa.txt" and printed through TDMImpressao
    // ("Erro ao imprimir!" when the printer cannot be made active). A reprint adds the line
    // "* REIMPRESSAO <now> *" under the title and tells the sale's own time.
    QString TextoDAV(bool entrega, bool reimpressao = false) const;
    void ImprimirDAV(bool entrega, bool reimpressao = false) const;
    // One ticket per whole unit (halves to the even) of the items whose product has IMPRIME_TICKET
    // "S"; each saved as "ticket.txt" and printed (silently skipped without a printer).
    QStringList TextosTickets() const;
    void ImprimirTickets() const;

    // The order layouts' data and their report variables "FPG" and "FFPG" (other names: `entrada`).
    TDadosPedido DadosPedido() const;
    QString ValorRelatorio(const QString& nome, const QString& entrada) const;

    // `texto` centred in `colunas` and filled with "*" (the left fill half the spare, rounded down),
    // cut to `colunas`.
    static QString Centralizar(const QString& texto, int colunas);
    // A quantity rounded to a whole number, halves to the even one (2.5 -> 2, 3.5 -> 4).
    static int Inteiro(Currency quantidade);
    // The cash drawer of the program's receipt printer (TDMImpressao), when it can be made active.
    static void AbrirGaveta(TDados& dados);
    // The working company as the sale's documents head it.
    static TEmpresaDocumento Empresa(TDados& dados);

private:
    void Passo(int progresso) const;
    int Colunas() const;
    QString Terminal(const char* coluna) const;
    void Imprimir(const QString& texto, const QString& arquivo, bool avisar) const;

    TDados& m_dados;
    int m_venda;
};
