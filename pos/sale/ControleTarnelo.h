#pragma once
// The sale screen without its window: start-up and showing (terminal, register, open sale), the
// function switches per mode and register state, what each function key does, the items and
// totals as the screen lists them, the guarded steps (cancellation, deletions, discount, new
// price, background picture, salesperson) with their supervisor, reason and audit, the idle
// lock and the scale. The screen shows the panel (TPainelTarnelo) and forwards its events here
// under the handlers' names; the windows a step needs are asked through TJanelasTarnelo.
#include "pos/sale/Balanca.h"
#include "pos/sale/BuscaDescricao.h"
#include "pos/sale/EntradaProduto.h"
#include "pos/sale/ImportacaoVenda.h"
#include "pos/sale/ItensVenda.h"
#include "pos/sale/Ociosidade.h"
#include "pos/sale/ParametrosTarnelo.h"
#include "pos/sale/ParametrosVenda.h"
#include "pos/sale/VendaBalcao.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class TDados;
class TDMEstoque;
class TTransfereMesa;

// The salesperson of a sale as the list shows it (0 and empty: none).
struct TVendedorVenda
{
    int codigo = 0;
    QString nome;
};

// What a barcode passed in the removal window (F11) did.
enum class TRemocaoItem { Removido, NaoEncontrado, Recusado };

// The windows the steps of the sale screen ask for. The screen implements them with its
// dialogs; tests answer them.
class TJanelasTarnelo
{
public:
    virtual ~TJanelasTarnelo() = default;
    // The supervisor's approval; true only on its own answer (the approver in
    // TDados::idSupervisorAutorizou).
    virtual bool AutorizarSupervisor() = 0;
    // The reason of a cancellation or deletion; nullopt when cancelled.
    virtual std::optional<QString> PerguntarMotivo(const QString& titulo, const QString& pergunta) = 0;
    // The serial of a product with serial control; nullopt when closed without one.
    virtual std::optional<QString> PedirNumeroSerie() = 0;
    // Ctrl+D: the discount per unit of the line (`produto` as the grid shows it, unit price
    // `preco`); 0 or less: none.
    virtual Currency PedirDesconto(const QString& produto, Currency preco) = 0;
    // Ctrl+U: the new unit price of the line, the reference price proposed; 0: no change.
    virtual Currency PedirPreco(const QString& produto, Currency referencia) = 0;
    // F3: the salesperson list with the sale's one under the cursor; the row it closed on.
    virtual TVendedorVenda EscolherVendedor(const TVendedorVenda& atual) = 0;
    // F11: the removal window; each barcode passed goes to `remover`.
    virtual void RemoverProdutos(const std::function<TRemocaoItem(const QString& codBarra)>& remover) = 0;
    // Ctrl+B: the transfer window over `transfere`; `transferido` after a transfer that moved lines.
    virtual void TransferirMesa(TTransfereMesa& transfere,
                                const std::function<void(int mesa, int venda)>& transferido) = 0;
};

// The function switches of the screen (a hidden label each).
enum class TFuncaoTarnelo {
    Caixa,
    Vendedor,
    Avancada,
    Importar,
    CancVenda,
    Finaliza,
    Resumo,
    Sangria,
    Suprimento,
    RemoveProduto,
    DelItem,
    Receber,
    BuscaPreco,
    Gaveta,
    Clientes,
    Reimprimir,
    Tef,
    Desconto,
    AtualizaMesa,
    TransferirMesa,
    ImprimirPedidos,
    ImprimeItem,
    AbrirMesa,
    Quantidade
};

// A switch: shown and enabled means the function is available.
struct TChaveTarnelo
{
    bool mostrada = true;
    bool habilitada = true;
    bool Ligada() const { return mostrada && habilitada; }
};

// One line of the items grid.
struct TLinhaItemTela
{
    int codigo = 0;  // VENDAS_DETALHE.CODIGO
    int produto = 0; // ID_PRODUTO
    QString item, codBarra, descricao, qtd, preco, desconto, total;
};

// What the screen shows besides the entry fields: switches, panels, texts of the status bar and
// the totals, the options menu.
struct TPainelTarnelo
{
    std::array<TChaveTarnelo, size_t(TFuncaoTarnelo::Quantidade)> chaves{};
    TChaveTarnelo& operator[](TFuncaoTarnelo f) { return chaves[size_t(f)]; }
    const TChaveTarnelo& operator[](TFuncaoTarnelo f) const { return chaves[size_t(f)]; }

    bool entradaHabilitada = true;  // the entry panels of the three tabs
    bool esperaVisivel = true;      // "F12 - Espera"
    bool tempoOciosoVisivel = true; // the idle time label
    std::optional<QString> titulo;  // the window's title (unset: as it is)
    QString status[4];              // register, user, salesperson, clock
    QString statusCaixa;            // "CAIXA ABERTO" / "CAIXA FECHADO" / "CAIXA INDISPONÍVEL"
    int tagCaixa = 0;               // the register switch's Tag: 1 closed, 2 open (0: not set)
    QString legendaCaixa;           // the register switch's caption (empty: not set)
    QString codigoVenda = QStringLiteral("Código Venda: 000 ");
    QString dataHora; // the clock beside the totals
    QString tempoOcioso;
    // Items and totals of the open sale.
    QList<TLinhaItemTela> itens;
    QString subtotal = QStringLiteral("0,00"), desconto = QStringLiteral("0,00"), acrescimo = QStringLiteral("0,00"),
            total = QStringLiteral("0,00");
    QString cliente;
    // The options menu: its tables entries (tables tab) and register entries (open register),
    // as set when it last opened.
    bool menuMesas = true;
    bool menuCaixa = true;
};

// What a key asks of the screen.
enum class TAcaoTecla {
    Nenhuma,           // not a key of the screen: the control gets it
    Usada,             // used here, nothing else happens
    Indisponivel,      // the "not available" notice of `funcao`
    FecharBusca,       // Esc over the search list: the list closes, never the screen
    Sair,              // Esc: asks and closes
    Menu,              // F1
    Vendedor,          // F3
    Clientes,          // Ctrl+C: the customer identification (after the supervisor)
    Avancada,          // F4
    CancelarVenda,     // F6
    Finalizar,         // F7
    RemoverProdutos,   // F11
    Espera,            // F12 on the counter
    SelecionarProduto, // F12 on the other tabs
    ExcluirItem,       // Del
    AlterarPreco,      // Ctrl+U
    Desconto,          // Ctrl+D
    BuscaPreco,        // Ctrl+L
    Tef,               // Ctrl+T
    Receber,           // Ctrl+R: the receivables browser of this shift
    TransferirMesa,    // Ctrl+B
    Importar,          // F5 with the register open
    AbrirCaixa,        // F2: the opening dialog, or the closing through the summary when open
    Resumo,            // F8: the register summary, view only
    Sangria,           // F9: the withdrawal dialog
    Suprimento,        // F10: the supply dialog
    AbrirMesa,         // Ctrl+N on the tables tab: a table by its number
    AtualizaMesas,     // Ctrl+M on the tables tab
    ImprimirItem,      // Ctrl+E: the current item's ticket
    ImprimirPedido,    // Ctrl+S: the table check and tickets, or the delivery order
    ReimprimirNFCe,    // Ctrl+I
    ReimprimirPedido,  // Ctrl+P
    DevolucaoRapida,   // Ctrl+Shift+D: the quick return window
};
struct TTeclaTarnelo
{
    TAcaoTecla acao = TAcaoTecla::Nenhuma;
    QString funcao; // Indisponivel: the function's name
};
// Where the key met the screen.
struct TContextoTecla
{
    bool buscaVisivel = false; // a search list shows
    bool focoNaGrade = false;  // the focus is on an items grid
    bool produtoVazio = false; // the focus is on the tab's empty product field
    bool digitando = false;    // the tab's product field holds text: an item is being keyed
};

// How F6 ended: nothing to do after it, refused or failed (the entry gets the focus back), or
// the sale was cancelled.
enum class TFimCancelamento { Nada, Recusado, Cancelado };

class TControleTarnelo
{
public:
    TControleTarnelo(TDados& dados, TJanelasTarnelo& janelas);
    ~TControleTarnelo();

    // Called whenever the panel changed (the screen shows it again), and whenever the items
    // were read again (the screen's grid lists them).
    std::function<void()> PainelMudou;
    std::function<void()> ItensMudaram;

    // --- Start, show, tabs ---------------------------------------------------------------------
    // The tab to show first and the tabs whose visibility the terminal sets (unset: as they are).
    struct TInicioTarnelo
    {
        TAbaVenda aba = TAbaVenda::Balcao;
        std::array<std::optional<bool>, 3> abaVisivel{}; // counter, tables, delivery
    };
    // FormCreate's logic: the menu rights of `nomeTela`, the terminal row, the program's mode
    // (TDados::FTIpoTarnelo, "Tarnelo" when blank) and the settings.
    TInicioTarnelo FormCreate(const QString& nomeTela);
    // The company's settings again and the sale core made anew for them (the open sale kept).
    void RecarregarParametros();
    // FormShow's logic on the tab `aba`. False when this computer is not a registered terminal
    // ("Terminal não cadastrado!" was said): the screen closes.
    bool FormShow(TAbaVenda aba);
    // A tab was chosen: the mode, no open sale until the screen shows again.
    void pcPrincipalChange(TAbaVenda aba);
    // Price and quantity fields: nullopt leaves the quantity as it is.
    struct TCamposEditaveis
    {
        std::optional<bool> quantidadeSomenteLeitura;
        bool precoSomenteLeitura = false;
    };
    TCamposEditaveis CamposEditaveis() const;
    void habilitacampos(bool aberto);
    void PopupMenu_opcoesPopup();
    void MostraCaixa();
    // Esc: "Tem certeza de que deseja sair?"; true when the screen closes.
    bool ConfirmarSaida();
    // Leaving the screen: the pending work committed.
    void FormClose();

    // --- Keys ----------------------------------------------------------------------------------
    TTeclaTarnelo DecidirTecla(int tecla, Qt::KeyboardModifiers modificadores, const TContextoTecla& contexto) const;
    // A function that is not part of this installation yet.
    void Indisponivel(const QString& funcao);

    // --- Items and totals ----------------------------------------------------------------------
    // The open sale's items and totals into the panel (ItensMudaram follows).
    void CarregarItens();
    // The customer chosen in the customer/supplier picker becomes the open sale's, with its name
    // ("Consumidor Final" for customer 1, else the person's name); false when no sale is open.
    bool DefinirClienteDaVenda(int cliente);

    // --- Typing, search and pictures -----------------------------------------------------------
    // What typing `texto` in the product field of `aba` asks (`pesquisa`: typing searches): a
    // description search and/or the picture of a typed code, run after a pause of typing.
    struct TDigitacao
    {
        bool quantidadeUm = false;  // the tab's quantity back to "1"
        bool esconderLista = false; // the tab's search list hides...
        bool mostrarLista = false;  // ...and shows again
        bool pararBusca = false;    // the pending search is dropped
        bool agendar = false;       // the pause starts again for the search now pending
    };
    TDigitacao ProdutoDigitado(TAbaVenda aba, const QString& texto, bool pesquisa);
    // The search pending at the end of the pause: the picture's text and the search's ("": none);
    // nullopt when it was scheduled on another tab than `aba`.
    struct TBuscaPendente
    {
        QString previa, busca;
    };
    std::optional<TBuscaPendente> BuscaPendente(TAbaVenda aba) const;
    // The description search (EMPRESA.PESQUISA_POR_PARTE); its rows are kept for the list.
    // False when it failed (said; no rows).
    bool PesquisarPorDescricao(const QString& texto);
    const QList<TLinhaBusca>& LinhasBusca() const { return FLinhasBusca; }
    // The stock column of the fiscal stock is shown (EMPRESA.EXIBE_ESTOQUE_FISCAL).
    bool ExibeEstoqueFiscal() const;
    // The picture (PRODUTO.FOTO) of the product a typed code or barcode names: nullopt when the
    // picture is left as it is (pictures off, nothing typed, too long a text); an invalid or null
    // value when nothing was found (the background instead).
    std::optional<QVariant> FotoProduto(const QString& texto);
    // CONFIG.TELA_FUNDO, the shop-wide background picture's file ("" when none).
    QString ArquivoFundo();
    // A new background file, on a supervisor's approval unless one is signed in; false when
    // nothing changed.
    bool Image2DblClick(const QString& arquivo);
    // The product form: approved by a supervisor unless one is signed in.
    bool AutorizarCadastroProduto();

    int ConsultasBusca = 0;  // description searches run (checks of the debounce)
    int ConsultasPrevia = 0; // picture look-ups run

    // --- Guarded steps -------------------------------------------------------------------------
    // F7 up to the checkout (TDados::tela "FPG"); refusals were said. nullopt: it failed (said).
    std::optional<TResultadoVenda> PrepararCheckout();
    // The customer name of a sale handed to the checkout, and whether price tables are used.
    QString NomeDaVenda(int venda);
    bool UsaTabelaPreco() const;
    // After the checkout closed: the next sale, TDados::tela back to "Tarnelo".
    void CheckoutEncerrado(int vendaEntregue, bool finalizou);
    // The steps below answer whether the screen puts the focus back on its entry afterwards
    // (false: the step did not run, or left the focus where it was).
    // F12 on the counter of a register: nullopt when it does not apply, else whether the sale
    // went on hold under the identification asked.
    std::optional<bool> btnEsperaClick();
    // F6 on the open sale.
    TFimCancelamento btnCancVendaClick();
    // Del on item `item` (VENDAS_DETALHE.CODIGO; 0: none).
    bool btnDelItemClick(int item);
    // F11 on a sale whose grid lists `itensNaGrade` items ("Não exite item para remover." at 0).
    bool btnRemoveProdutoClick(int itensNaGrade);
    // One barcode of the removal window: the first line with it, guarded, with reason and audit.
    TRemocaoItem RemoverPorCodigo(const QString& codigo);
    // Ctrl+B on the tables tab. After a transfer that moved lines, CalcTotalMesa (when set) runs
    // on the destination's sale.
    bool btnTransferirMesaClick();
    std::function<void(int venda)> CalcTotalMesa;
    // Ctrl+D and Ctrl+U on item `item` shown as `produto`.
    bool btnDescontoClick(int item, const QString& produto);
    bool AlterarPrecoItem(int item, const QString& produto);
    // F3: the sale's salesperson.
    bool btnVendedorClick();
    // Ctrl+T: TEF's administrative function (false with SuperTEF active, done by the screen).
    bool btnTefClick();
    // EMPRESA.SUPER_TEF_ATIVO is 1: Ctrl+T opens the SuperTEF transactions, not the TEF administration.
    bool SuperTefAtivo() const;
    // F5: the import into the open sale over this screen's sale core; reopening a finished sale
    // asks this screen's supervisor.
    std::unique_ptr<TImportacaoVenda> CriarImportacao();
    // The import screen closed: the current sale (another one after a reopening) shown again.
    void ImportacaoEncerrada();
    // F2 with the register closed: TDados::tela "Tarnelo" for the opening dialog ("TfrmAbreCaixa").
    // Afterwards the screen shows itself again (FormShow), which reads the register opened.
    void PrepararAberturaCaixa();
    // F9 (withdrawal) and F10 (supply) before their dialog ("TFrmSuprimento_Sangria" with vTipo "1"
    // or "2"): a supervisor's approval when EMPRESA.EXCLUI_TARNELO is "S" and the operator is none;
    // a withdrawal commits the connection first. False: the dialog is not opened.
    bool PrepararSuprimentoSangria(bool sangria);
    // F2 with the register open, before the summary in closing mode ("TfrmResumoCaixa", Tag 1):
    // the held sales of this register told ("Vendas em Espera Pendentes", No stops) and "Tem certeza
    // de que deseja Fechar Caixa?"; TDados::vPodeFecharCaixa false. False: nothing is closed.
    bool PrepararFechamentoCaixa();
    // After the summary: when it closed the register (TDados::vPodeFecharCaixa), the register's open
    // sale gives back its financial rows and register movements. True when the register was closed.
    bool ConcluirFechamentoCaixa();

    // --- Clock, idle lock, scale ---------------------------------------------------------------
    void Timer1Timer();
    // One second of the idle clock: the label; true when the screen locks now.
    bool TimerOciosoTimer();
    TOciosidade& Ociosidade() { return FOciosidade; }
    void ConfigurarBalanca();
    // The scale's answer (weight or status) into the entry's quantity; raises with the status text.
    void FiscBAL1LePeso(double peso, TEntradaProduto& entrada);
    std::unique_ptr<TDispositivoBalanca> FiscBAL1;

    // --- State -----------------------------------------------------------------------------------
    const TPainelTarnelo& Painel() const { return FPainel; }
    const TParametrosTarnelo& ParametrosTerminal() const { return FTerminal; }
    const TParametrosVenda& Parametros() const { return FPar; }
    TVendaBalcao& Venda() { return *FVenda; }
    TItensVenda& Itens() { return *FItens; }
    TEntradaProduto& Entrada() { return *FEntrada; }
    TAbaVenda Aba() const { return FAba; }
    bool CaixaAberto = false;
    QString ehCaixaRapido;

private:
    void lerCaixa();
    void AtualizarTotaisTela();
    bool autorizarGuardado(int& supervisor, bool supervisorPresente);
    void excluirItemAuditado(int item, const QString& motivo, int supervisor);
    void mudou();
    void mensagem(const QString& texto);
    void erro(const QString& texto);
    bool confirmar(const QString& texto);

    TDados& FDados;
    TJanelasTarnelo& FJanelas;
    TParametrosTarnelo FTerminal;
    TParametrosVenda FPar;
    std::unique_ptr<TDMEstoque> FEstoque;
    std::unique_ptr<TEntradaProduto> FEntrada;
    std::unique_ptr<TItensVenda> FItens;
    std::unique_ptr<TVendaBalcao> FVenda;
    TAbaVenda FAba = TAbaVenda::Balcao;
    TPainelTarnelo FPainel;
    QList<TLinhaBusca> FLinhasBusca;
    TBuscaPendente FBuscaPendente;
    std::optional<TAbaVenda> FBuscaAba;
    TOciosidade FOciosidade;
};

// Money as the sale screen shows it: "1.234,50".
QString FormataMoedaTarnelo(Currency v);
