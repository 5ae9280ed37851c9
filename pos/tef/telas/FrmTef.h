#pragma once
// The point of sale's TEF form ("TEF Digital"): owns the program's TEF front (TTefControle) and
// answers its questions with the prompt dialogs, shows messages and QR codes, charges one
// payment line at a time, confirms or undoes a sale's payments and prints their receipts.
#include "common/base/Currency.h"
#include "common/integracao/Tef.h"
#include "payments/tef/TefControle.h"
#include "pos/tef/LinhasTef.h"
#include "pos/tef/TefCaixa.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QFrame;
class QTabWidget;
class QPlainTextEdit;
class QPushButton;
class TDados;

enum TStatusVenda {
    stsLivre,
    stsIniciada,
    stsEmPagamento,
    stsCancelada,
    stsAguardandoTEF,
    stsOperacaoTEF,
    stsFinalizada
};

class TFrmTef : public QDialog, public TFrmTefBase, public TTefCaixa
{
    Q_OBJECT
public:
    // An empty work folder: the component's default.
    explicit TFrmTef(const QString& diretorioTrabalho = {}, QWidget* parent = nullptr);
    ~TFrmTef() override;

    // TFrmTefBase
    bool GetIniciado() const override;
    void ConfigurarTEF(const TConfigTef& cfg) override;
    QString DiretorioPGWeb() const override;
    void AtivarTEF(int FTipo) override;

    // TTefCaixa
    bool Iniciado() const override { return GetIniciado(); }
    // One payment of a sale's line; true only when approved and stored on the line. The sale's
    // code identifies the transaction, so all of a sale's payments stay in one store.
    bool AdicionarPagamento(const QString& indice, int financiamento, int parcelas, Currency valor, int linha,
                            int venda) override;
    // Confirms the sale's pending payments, prints their receipts and removes their responses. A
    // confirmation that fails stays pending (reported; settled later); a print failure undoes nothing.
    // False when a confirmation failed.
    bool FinalizarVenda(int venda) override;
    // Cancels or undoes the sale's payments only; clears FEZ_TEF of their lines.
    void CancelarVenda(int venda) override;

    bool TestarComunicacao();
    void Administrativo() override;
    QString SolicitaCPF();

    TStatusVenda StatusVenda = stsLivre;
    TTefControle& Controle() { return *FControle; }
    TFiscTEFAPI& FiscTEFAPI1() { return FControle->Componente(); }
    int ImprimeViaClienteIndex() const { return FImprimeViaClienteIndex; }

    // The database of the lines (default: the program's data module).
    void DefinirDados(TDados* dados) { FDados = dados; }
    // Receipt printer; default: the terminal's (TImpressoraRecibo over the form's database).
    std::function<void(const QString& texto)> Imprimir;

    // Pieces of the screen.
    QLabel* PMain = nullptr;
    QFrame* pMensagem = nullptr;
    QLabel* pMensagemOperador = nullptr;
    QLabel* pMensagemCliente = nullptr;
    QTabWidget* pnlTabs = nullptr;
    QLabel* imgQRCode = nullptr;
    QPlainTextEdit* mLog = nullptr;
    QPlainTextEdit* mImpressao = nullptr;
    QPushButton* btLimparLog = nullptr;

    // Event handlers of the component (through the operator interface).
    void FiscTEFAPI1QuandoExibirMensagem(const QString& mensagem, TFiscTEFAPITela tela, int milissegundos);
    QString FiscTEFAPI1QuandoPerguntarCampo(const TFiscTEFAPIDefinicaoCampo& campo, bool& cancelado);
    int FiscTEFAPI1QuandoPerguntarMenu(const QString& titulo, const QStringList& opcoes, int selecionado);
    bool FiscTEFAPI1QuandoEsperarOperacao(TFiscTEFAPIOperacaoAPI operacao);
    void FiscTEFAPI1QuandoExibirQRCode(const QString& dados);
    void FiscTEFAPI1QuandoFinalizarOperacao(TFiscTEFResp* resposta);
    void FiscTEFAPI1QuandoGravarLog(const QString& linha);
    TFiscTEFStatusTransacao DecidirPendenteNaInicializacao(TFiscTEFResp* resposta);
    bool ConfirmarPendente(TFiscTEFResp* resposta);
    // A sale's payment confirmed while TEF started (the program had stopped before its end): the
    // shop's copy of its receipt, the one print it gets.
    void ImprimirComprovanteConfirmadoNoInicio(const TFiscTEFResp* resposta);
    void actLimparLogExecute();

    // The QR image: one pixel per module, quiet zone of 2 modules, the text's UTF-8 bytes.
    static QImage ImagemQRCode(const QString& dados);
    bool ImprimirViaCliente();

private:
    void AdicionarLinhaLog(const QString& linha);
    void MensagemTEF(const QString& operador, const QString& cliente);
    void LimparMensagensTEF();
    void IniciarOperacao();
    void ExibirPainelQRCode();
    void OcultarPainelQRCode();
    void GravaTEF(int linha, const TParametrosPagamentoTef& p, const QString& indice, TFiscTEFResp* r);
    void LimparLinhasTEF(int venda, const QStringList& nsus);
    void ResolverPendentesDeOutrasVendas(int venda);
    QString SituacaoVenda(const QString& venda);
    void ImprimirRelatorio(const QString& texto);
    void ImprimirComprovantes(const TFiscTEFResp* r);
    TDados* Banco() const;

    std::unique_ptr<TTefControle> FControle;
    int FImprimeViaClienteIndex = 0;
    TDados* FDados = nullptr;
    QString FPastaBase;
};

// The point of sale's TEF wiring of a program: TFrmTef as the program's TEF form with the undo of
// the shop's payments a power failure left pending (TTefPrograma), the operator's TEF windows
// (TPerguntasTef) and TEF cards among the checkout's payment methods (TMeioPagamentoTef). An empty
// folder: the component's default.
void RegistrarTefPdv(const QString& diretorioTrabalho = {});

// The operator's TEF windows: the financing and instalment menus (TFormMenuTEF) and the card
// binding (TfrmVinculaPagamento), shown through ServicoJanelas.
class TPerguntasTefTelas : public TPerguntasTef
{
public:
    int TipoFinanciamento(QWidget* parent) override;
    int Parcelas(int maximo, QWidget* parent) override;
    bool VinculoCartao(TDados& dados, const QString& descricao, TVinculoPagamento& vinculo, QWidget* parent) override;
};
