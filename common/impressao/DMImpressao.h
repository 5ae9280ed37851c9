#pragma once
#include "devices/impressora/PosPrinter.h"

#include <QString>
#include <QVariantMap>

class TDados;

// The receipt printer of this terminal, for every screen that prints its own receipts
// (tickets, cash receipts, receivables, quotes, TEF vouchers...). The text is in the printer's
// tag language (devices/impressora/PosTags.h); data texts inside it go through PosTags::EscaparTexto.
//
// Usual sequence: ConfiguraImpressora, ImprimeLogo, ImprimeTexto.
class TDMImpressao
{
public:
    // Works on `dados`, or on the global `Dados` when none is given.
    explicit TDMImpressao(TDados* dados = nullptr);
    ~TDMImpressao();
    TDMImpressao(const TDMImpressao&) = delete;
    TDMImpressao& operator=(const TDMImpressao&) = delete;

    TFiscPosPrinter FiscPosPrinter1;

    // Deactivates the driver, configures it from this terminal's VENDAS_TERMINAIS row by its
    // printer type ("2": everything; "3": the port only; other: nothing) and activates it.
    // `porta` empty: the terminal's own PORTA (used as written). A port that cannot be opened
    // leaves the driver inactive (callers test FiscPosPrinter1.Ativo()); the reason is kept in
    // UltimoErro() and raised by the next ImprimeTexto.
    void ConfiguraImpressora(const QString& porta = QString());
    // Configures with `porta` (empty: the terminal's own port), loads the text's lines, sends a
    // partial cut first when the driver does not cut at the end itself, and prints one copy.
    // Failures (port, status) are raised; the driver's buffer is empty afterwards in any case.
    void ImprimeTexto(const QString& texto, const QString& porta = QString());
    // Prints the company's logo (VENDAS_PARAMETROS.LOGOMARCA, else CONFIG.LOGOMARCA: a file
    // name or the image itself), centred, when the terminal's printer type is "2" and there is one.
    void ImprimeLogo();
    // Prints the test page; failures are ignored.
    void TestaImpressora();

    // This terminal's printer type (VENDAS_TERMINAIS.TIPOIMPRESSORA, trimmed): "2" is the ESC/POS
    // receipt printer.
    QString TipoImpressora() const;

    // The test page's text for the driver as configured.
    QString TextoTeste() const;
    QString UltimoErro() const { return m_ultimoErro; }

private:
    TDados& dados() const;
    QVariantMap linhaTerminal() const;
    QByteArray logomarca() const;

    TDados* m_dados = nullptr;
    QString m_ultimoErro;
};

// The protocol of a VENDAS_TERMINAIS.MODELO name (ppTexto for any name outside the table).
TPosPrinterModelo ModeloPorNome(const QString& modelo);

// The program's receipt printer module; set by its creator.
extern TDMImpressao* DMImpressao;
