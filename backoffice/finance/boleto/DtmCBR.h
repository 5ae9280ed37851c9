#pragma once
// The boleto data module TdtmCBR: the company's collection settings (CBR_CONFIG) applied to a boleto
// component, receivables turned into titles, the online registration with the bank's API (the
// outcome recorded on each receivable and in the register of issued boletos BOLETO_GERENCIADOR),
// the slips' PDF, print and e-mail. EmitirBoletos is the whole issue of boletos for receivables, in
// its one order; the checkout's instalments, the receivables browser and the NF-e call it.
// One instance per run, made at start-up (TRegistroModulos row "TdtmCBR").
#include "common/base/Currency.h"
#include "common/dados/Boleto.h"
#include "payments/boleto/dados/FiscBoletoBanco.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class TDados;

// One row of the register of issued boletos.
struct TLinhaGerenciador
{
    QString receber; // receivable code as text; empty: none
    int nfeFatura = 0;
    QString nossoNumero, linhaDigitavel, documento;
    QString nome, cnpjcpf, logradouro, numero, bairro, cidade, uf, cep;
    QString json;   // the bank's raw answer
    QString status; // "REGISTRADO" after an online registration; empty for CNAB and NF-e slips
    QString pdf;
    QString instrucao1, instrucao2;
    QDate vencimento, protesto;
    Currency valor, percentualMulta;
};

class TdtmCBR : public QObject
{
    Q_OBJECT
public:
    explicit TdtmCBR(TDados& dados, QObject* dono = nullptr);
    ~TdtmCBR() override;

    // The instance of the run; null before start-up made it.
    static TdtmCBR* Instancia();
    // The instance of the run, made on first use when start-up made none (tools, tests).
    static TdtmCBR& Atual(TDados& dados);

    TFiscBoletoBanco& FiscBoleto1() { return *m_boleto; }

    // qryCBR_CONFIG: the current company's CBR_CONFIG row with the company's EMP_* columns.
    bool ConfigAberta() const { return m_configAberta; }
    const QVariantMap& qryCBR_CONFIG() const { return m_config; }
    QVariant Config(const QString& coluna) const { return m_config.value(coluna); }
    // Closes and reopens it for the current company; false when the company has no row.
    bool AbrirConfig();
    void FecharConfig();

    // Applies the company's settings to a component; raises EDados with the messages of a missing
    // configuration, an unknown bank or a missing folder.
    void ConfigurarBoletoComponente(TFiscBoletoBanco& b);
    void ConfigurarBoleta() { ConfigurarBoletoComponente(FiscBoleto1()); }

    // The stored bank name checked against the banks the layer knows; raises EDados when unknown.
    static QString TipoCobrancaPorNome(const QString& nome);
    static QString ScopePadrao(const QString& banco);
    static QString VersaoAPIPadrao(const QString& banco);

    // A new title from a receivable row joined with its payer (NBOLETO, DATA, DTVENCIMENTO, VALOR,
    // RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, COMPLEMENTO), appended to the list.
    TTituloBoleto& MontarTituloCREceber(TFiscBoleto& b, const QVariantMap& linha);
    bool RegistroOnlineAtivo();
    // Sends the list to the bank; each receivable of `codigos` (same order as the titles) gets 'R'
    // or 'E' with the bank's text, each accepted boleto its register row. False with `mensagem`
    // when something was not registered.
    bool RegistrarBoletosOnline(TFiscBoleto& b, const QStringList* codigos, QString& mensagem);
    // E-mails the PDF of the module's list; false (told) when nothing could be sent.
    bool EnviarEmal(const QString& email, const QString& nome);
    // One register row on a connection of its own; false with `erro` (logged) when not written.
    bool GravarBoletoGerenciador(const TLinhaGerenciador& l, QString* erro = nullptr, int* codigo = nullptr);

    // The receivables with their payers (and E-mail), in the order of `codigos`.
    QList<QVariantMap> TitulosReceber(const QList<int>& codigos);

    struct TOpcoesEmissao
    {
        bool imprimir = true;
        bool oferecerEmail = true;
        int nfeFatura = 0; // the NF-e instalment the slips belong to (register rows)
    };
    struct TResultadoEmissao
    {
        bool emitidos = false;
        QString pdf;            // the slips' PDF
        QList<int> receber;     // the receivables made slips, in order
        QList<int> gerenciador; // their register rows
    };
    // The issue of boletos for receivables: each marked a boleto with its number, the settings
    // applied, one title each, the online registration when the company registers online (a refusal
    // shown in "Registro Online" and nothing printed), the PDF kept under "Boleto" with a register
    // row per slip, the print and the offer to e-mail the customer. Failures are shown, never raised.
    TResultadoEmissao EmitirBoletos(const QList<int>& receber, const TOpcoesEmissao& opcoes);
    TResultadoEmissao EmitirBoletos(const QList<int>& receber) { return EmitirBoletos(receber, TOpcoesEmissao{}); }

    // The boletos of receivables that have them, printed again: no new number, registration or
    // register row. False (told) when they could not be printed.
    bool ImprimirBoletos(const QList<int>& receber);

    // The folder of the slips' PDFs: <program>/Boleto/<MMyyyy>.
    QString PastaPdf() const;
    QString PastaPrograma() const;
    QString UltimoPdf() const { return m_ultimoPdf; }

private:
    QString gerarPdf();
    void logar(const QString& linha) const;

    TDados& m_dados;
    std::unique_ptr<TFiscBoletoBanco> m_boleto;
    QVariantMap m_config;
    bool m_configAberta = false;
    QString m_ultimoPdf;
};

// The maker of the start-up row "TdtmCBR" (needs the data module).
QObject* CriarDtmCBR(QObject* dono);
