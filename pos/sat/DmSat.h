#pragma once
// The SAT data module: this computer's SAT engine (device library or MF-e integrator), its receipt
// printers (the roll receipt on the module's own ESC/POS driver, the report receipt on a named
// printer) and the MF-e payment messages. Created once by each program (global `dmSat`) and alive
// for the whole run; ConfiguraSAT runs before every CF-e and overwrites what the rows decide.
//
// The credentials the engine asks for (activation code, signAC, the MF-e validator key) are read
// from the company's settings at ConfiguraSAT and kept enciphered in memory: the engine's hooks
// then need no database, so the device calls may run off the screen thread. None of them is
// ever written to a log.
#include "devices/impressora/PosPrinter.h"
#include "fiscal/print/FiscSATExtrato.h"
#include "fiscal/print/FiscSATExtratoFortes.h"
#include "fiscal/sat/FiscIntegradorMFe.h"
#include "fiscal/sat/FiscSAT.h"
#include "fiscal/sat/PagamentoMFe.h"
#include "pos/nfce/dados/ParametrosNFe.h"

#include <QObject>
#include <QString>
#include <memory>

class TDados;

class TDMSat : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kSemParametros = "Módulo DF-e ainda não foi configurado, impossível continuar!";
    static constexpr const char* kMsgAppQRCode =
        "Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e PlayStore (Android)";

    // `dados`: the program's data module (the global one when none is given).
    explicit TDMSat(QObject* owner = nullptr, TDados* dados = nullptr);
    ~TDMSat() override;

    // ---- components (destroyed last-first: the engine lets go of the others before they go) ----
    TFiscPosPrinter FiscPosPrinter1;
    TFiscIntegradorMFe FiscIntegrador1;
    TFiscSATExtratoESCPOS FiscSATExtratoESCPOS1;
    TFiscSATExtratoFortes FiscSATExtratoFortes1;
    TFiscSAT FiscSAT1;

    // Engine, logs and receipt printer from this terminal's row, the company's settings, CONFIG
    // and EMPRESA. Raises kSemParametros when the company has no VENDAS_PARAMETROS row; an MF-e
    // without its exchange folders or validator key raises a text naming the setting.
    void ConfiguraSAT();
    // The receipt and its printer (TIPOIMPRESSORA "1": the report receipt on printer PORTA; else
    // the roll receipt on FiscPosPrinter1 at PORTA as stored). A printer that cannot be opened
    // now is opened by the print itself (its failure is the print's).
    void ConfiguraImpressoraSAT();

    // The engine's requests for credentials.
    void FiscSAT1GetcodigoDeAtivacao(QByteArray& codigo) const;
    void FiscSAT1GetsignAC(QByteArray& sign) const;

    // The error text of an integrator answer: the content of its "Valor" when the text holds both
    // "Erro" and "Valor", else the text itself.
    static QString GetErroMFe(const QString& resposta);
    // A new GUID as text ("xxxxxxxx-xxxx-..."), empty when none can be made.
    static QString NovoGUID();

    // MF-e payment messages (through the engine's MF-e binding when the model is
    // mfe_Integrador_XML, else through FiscIntegrador1).
    // One payment status per electronic line (FEZ_TEF "S") of the sale.
    void EnviarPagamentoTEF(int venda);
    std::unique_ptr<TRespostaPagamento> EnviarPagamentoPOS(const QString& chaveValidador, const QString& estabelecimento,
                                                           const QString& origem, double totalVenda, double baseIcms,
                                                           const QString& cnpj, const QString& serialPOS);
    // A request with the test data; the POS serial is asked, the answer's XML shown.
    void EnviaPagamentoTeste(const QString& cnpjEmitente, double totalVenda, double baseIcms);

    // The session number of the next device command: drawn here (never the last one handed), then
    // given once to the engine (OnGetNumeroSessao) by ReservarSessao.
    int SortearSessao();
    void ReservarSessao(int sessao) { m_sessaoReservada = sessao; }

    // Folders beside the executable ("CFe/", "CFe/Log/"), made when missing; below PastaBase when
    // one is given (tests).
    QString PastaBase;
    QString PastaCFe() const;
    QString PastaLog() const;
    // The printer's log of the day (the driver keeps none: recorded for the operator's support).
    QString ArqLogImpressora() const { return m_arqLogImpressora; }

    TDados& Dados() const { return *m_dados; }

private:
    void ConfigurarLogs();

    TDados* m_dados;
    TSegredoNFe m_codigoAtivacao;
    TSegredoNFe m_signAC;
    TSegredoNFe m_chaveValidador;
    QString m_arqLogImpressora;
    int m_sessaoReservada = 0;
    int m_ultimaSessao = 0;
};

// The program's SAT data module (set while one exists).
extern TDMSat* dmSat;

// A new TDMSat owned by `dono` (it becomes the global dmSat), for the programs' start-up.
QObject* CriarDmSat(QObject* dono);
