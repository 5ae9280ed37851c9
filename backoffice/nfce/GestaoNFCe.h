#pragma once
// The back office's NFC-e management screen without its window (TfrmNFCe shows it): the list of
// the company's receipts of a period by status tab with its text search, the selected receipt's
// items, and the commands that act on receipts under the screen's names:
//
// - F9 "Agrupar" (btnLoteClick, AdicionarOrcamento, AdicionarPedido, btnTransmitirLoteClick,
//   CriarNFCeAgrupada, InserirItens..., ProximoItem, AtualizarItensNFCe): quotes and orders
//   gathered into one saved receipt. Every line's product and IBPT row are checked before a
//   number is taken; the receipt row commits with its number, then its items and totals together.
// - F5 "Transmitir" (btnTransmitirClick, TransmitirNFCe, RetransmitirSilencioso): the row is
//   claimed for the minute first (TRegistroNFCe::ReivindicarEnvio; a row held elsewhere is not
//   sent), rebuilt by the checkout's builder (TMontarNFCe with TReconstrucaoNFCe), checked, and
//   sent and consulted off the screen thread on an engine of the screen's own behind a wait that
//   takes no input; the answer goes through the shared outcome dispatch and every attempt is
//   recorded on the row and in LOG_NFCE.
// - F2, F3 and "Enviar", F4 (btnCancelarClick, EstornarVenda, bbInutilizarClick,
//   btnInutilizarClick, MarcarInutilizadas, btnRecuperarClick, RecriarItensDoXML) through the NF-e
//   data module's document operations.
// - "Detalhes técnicos": the receipt's history and the retransmission queue's panel.
// - F7 "Relatório" (btnRelatorioClick, AbrirRelatorioResumo/Detalhe/Tributacao,
//   CorrigirTotaisDivergentes, ListarNFCeDivergentes): the receipt list of the period (RelListaNFCe)
//   previewed with print, PDF and spreadsheet export. A receipt's value is the sum of its items' TOTAL.
// - F6, F8, Ctrl+E, F11 with "Gerar" and "Enviar E-mail" (GestaoNFCeFechamento.cpp): the DANFCe
//   previewed or printed, the receipt e-mailed or sent by WhatsApp, and the month's closing for
//   the accountant (XML and DANFCe PDF of each receipt, the ZIP of exactly those XML files, the list
//   PDF, the e-mail with both).
// - The NCM look-up after F5 on the "Contingência" tab (VerificarNCMItens, ObterNCMProduto).
//
// The five commands that change receipts (F2, F3, F4, F5, F9) and the queue's switch and forced
// pass need the user's EDITAR right on the screen and do nothing without it. Messages and
// questions go through TDialogo; failures of a command are shown with their own message.
#include "backoffice/nfce/FiltroNFCe.h"
#include "backoffice/nfce/RelListaNFCe.h"
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/db/PesquisaSegundoPlano.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace integracao {
struct TConfigPredicaoNCM;
}
class TDados;
class TdmNFe;
class TEspera;
class TFiscNFeDANFCeFortes;
class TFiscNFeServicos;
class TLogNFCe;
class TServiceNFCe;
struct TResultadoTransmissaoNFCe;

// A refusal of a command, with the text shown to the user.
class ENFCeGestao : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// One row of the list (NFCE_MASTER with its customer, cash register, seller and user).
struct TLinhaNFCe
{
    int Codigo = 0;
    QString Serie;
    int Numero = 0;
    QString Modelo;
    QDate DataEmissao;
    QString Chave, Protocolo, CpfNota, Situacao;
    Currency Total, Subtotal, Desconto, TribFed, TribEst, TribMun;
    int FkVenda = 0;
    int Cliente = 0;
    int Empresa = 0;
    QVariant UltimoCStat; // null when never answered
    QString UltimoXMotivo;
    int Tentativas = 0;
    QDateTime UltimaTentativa; // invalid: never
    QString Razao, Whatsapp, Email, Caixa, Vendedor, Login;

    // VIRTUAL_SITUACAO.
    QString TextoSituacao() const { return uFiltroNFCe::TextoSituacao(Situacao); }
};

// One item of the items page (NFCE_DETALHE with its product's description and variant).
struct TItemNFCe
{
    int Codigo = 0;
    int Item = 0;
    int Produto = 0;
    QString CodBarra, Descricao, Unidade;
    Currency Qtd, Preco, ValorItem, Desconto, Total, IcmsDesonerado;
};

// One document of the grouping page (NFCE_DOCUMENTOS).
struct TDocumentoNFCe
{
    int Codigo = 0;
    QString Tipo; // "ORCAMENTO" or "PEDIDO"
    int Numero = 0;
    Currency Subtotal, Desconto, Acrescimo, Total;
};

// The inutilisation page's fields.
struct TInutilizacaoNFCe
{
    QString Ano, Modelo, Serie, Inicial, Final, Justificativa;
};

// The retransmission queue's panel of the technical-details window.
struct TPainelFilaNFCe
{
    QString UltimaVarredura; // "Ultima varredura: ..."
    QString Proxima;         // "Proxima em: ..."
    int Autorizadas = 0, Contingencia = 0, Rejeitadas = 0;
};

// What the controller asks of the world around it (replaceable in tests).
struct TServicosGestaoNFCe
{
    // Runs the work off the screen thread while a modal wait with the text is shown and user input
    // is held back; the work's exception is raised again here.
    std::function<void(const QString& texto, const std::function<void()>& trabalho)> Aguardar;
    // After the screen's engine got the settings of the database (tests point it at their authority).
    std::function<void(TFiscNFeServicos& motor)> PrepararMotor;
    // One pass of the back office's retransmission queue on its worker, returning when it ended;
    // false when the program runs no queue.
    std::function<bool()> ForcarVarreduraFila;
    // The main window's dashboard ("Fechar").
    std::function<void()> CarregaPainel;
    // The clock of the queue panel (default: the machine's).
    std::function<QDateTime()> Agora;
    // After the NCM classifier's settings were read (tests add their roots and shorten time-outs).
    std::function<void(integracao::TConfigPredicaoNCM&)> PrepararPredicaoNCM;
};

// Ends at once every NCM look-up still running (the screen that waits for them is closing).
void AbortarConsultasNCM();

class TGestaoNFCe : public QObject
{
    Q_OBJECT
public:
    // `dm`: the program's NF-e data module (F2, F3, F4 and the panel's service); may be null when
    // only the list and F5 are used.
    TGestaoNFCe(TDados& dados, TdmNFe* dm, QObject* parent = nullptr);
    ~TGestaoNFCe() override;

    TServicosGestaoNFCe& Servicos() { return m_servicos; }
    TDados& Dados() const { return m_dados; }

    // ---- set-up -----------------------------------------------------------------------------
    // The user's rights on the screen (TDados::Habilitacoes with the menu entry and "frmNFCe").
    void AplicarPermissoes();
    bool PodeEditar() const { return m_editar; }
    // This computer's terminal and its series; false (and the series empty) when the computer
    // has no VENDAS_TERMINAIS row.
    bool CarregarSerieLocal();
    QString SerieLocal() const { return m_serieLocal; }
    // EMPRESA.PESQUISA_POR_PARTE "S".
    bool PesquisaPorParte() const;

    // ---- list -------------------------------------------------------------------------------
    uFiltroNFCe::TFiltroNFCe Filtro;
    // Refreshes the list from Filtro on a task of the shared pool with a connection of its own;
    // only the newest search reaches the list (ListaPronta is emitted then). An invalid date:
    // nothing happens. A database error empties the list and is logged.
    void localiza();
    // Waits (processing events) until no search is running; false when `ms` ran out.
    [[nodiscard]] bool AguardarLista(int ms);
    int BuscasPendentes() const { return m_pesquisa.Pendentes(); }
    // The search that filled the list (its statement's filter and values), for tests.
    const uFiltroNFCe::TConsultaNFCe& UltimaConsulta() const { return m_ultimaConsulta; }
    QString ErroDaLista() const { return m_erroLista; }
    const QVector<TLinhaNFCe>& Linhas() const { return m_linhas; }
    int Atual() const { return m_atual; }
    void Posicionar(int indice);
    const TLinhaNFCe* LinhaAtual() const;
    // Moves to the row of that receipt; false when the list has none.
    bool LocalizarCodigo(int codigo);
    Currency TotalLista() const;
    QVector<TItemNFCe> Itens(int cupom) const;
    // The stored document of a receipt.
    QString Xml(int cupom) const;

    // ---- F9: receipts grouped from documents ------------------------------------------------
    // F9: the user's documents of earlier groupings are deleted; the page starts empty.
    void btnLoteClick();
    QVector<TDocumentoNFCe> Documentos() const;
    // "Adicionar": the quote / order of that number (text read as an integer, 0 when not one).
    // Raises ENFCeGestao "Orçamento não foi localizado!" / "Pedido não foi localizado!".
    void AdicionarOrcamento(const QString& numero);
    void AdicionarPedido(const QString& numero);
    void ExcluirDocumento(int codigo);
    // "Transmitir" of the page: the receipt of every listed document; its CODIGO, or 0 when
    // nothing was created (the reason was shown). Nothing is sent.
    int btnTransmitirLoteClick();
    // Next item number of a receipt (largest ITEM + 1; 1 without items).
    int ProximoItem(int cupom) const;
    // Refreshes a receipt's items from the product registration and IBPT and sums its totals
    // again, in one unit (inside the caller's transaction when one is open). Raises ENFCeGestao
    // "Produto codigo %s nao esta mais cadastrado." / "NCM do produto ... Não foi encontrado!".
    void AtualizarItensNFCe(int cupom);

    // ---- F5: transmission -------------------------------------------------------------------
    void btnTransmitirClick();
    // Transmits the list's current receipt; true when this call sent it and it was authorised.
    bool TransmitirNFCe();
    bool RetransmitirVendaAtual() { return TransmitirNFCe(); }
    bool RetransmitirSilencioso(int AFkNfceMaster);
    // The local checks of the built document (CFOP rules, the authority's business rules with
    // the tolerated 725 lines); shows "Erros encontrados" unless silent.
    bool ValidarNFCeLocal(int cupom);
    // After F5 on the "Contingência" tab: every item of the receipt whose NCM ("333333" when
    // empty) IBPT does not know gets a look-up of its product's NCM (ObterNCMProduto).
    void VerificarNCMItens(int cupom);
    // Starts the prediction of the product's NCM from the description on a task of the shared pool
    // and returns at once; a blank description does nothing. One wait window "Aguarde pesquisando
    // NCM..." stays open while any look-up runs. On the screen thread the answer is applied: an
    // 8-digit label IBPT knows becomes PRODUTO.NCM (one bound UPDATE, committed); any failure shows
    // "Erro ao consultar NCM:" with its text and leaves the product unchanged.
    void ObterNCMProduto(const QString& ADescricao, int produto);
    int ConsultasNCMPendentes() const { return m_ncmPendentes; }
    // Waits (processing events) until no look-up runs; false when `ms` ran out.
    [[nodiscard]] bool AguardarNCM(int ms);
    bool FTodos = false;
    bool FSilencioso = false;
    QString FUltimaExcecaoMsg;
    // What the last F5 run did: sent rows and their answers, for the screen and tests.
    int UltimoCStat() const { return m_ultimoCStat; }

    static bool ChaveAcessoValida(const QString& chave);
    static QString ExtrairChaveAcesso(const QString& texto);
    // The SEFAZ message box's text (title, description, action; the status line after a status).
    static QString TextoRetornoSEFAZ(int cStat, const QString& motivo, const QString& erro);
    // An error text of the local schema validation ("valida", "Element", "ID:"); any other error
    // without a status is translated as no answer from the authority.
    static bool EhErroDeSchema(const QString& erro);

    // ---- F2, F3, F4, rebuild ----------------------------------------------------------------
    void btnCancelarClick();
    // Undoes the sale of a receipt (money, serials, real stock, kits, variants) inside the
    // caller's open transaction; nothing for a receipt without sale.
    void EstornarVenda(int cupom);
    // F3: the page's fields for the current row; none without the right or without a row.
    std::optional<TInutilizacaoNFCe> bbInutilizarClick();
    // "Enviar" of the inutilisation page.
    void btnInutilizarClick(const TInutilizacaoNFCe& pagina);
    void MarcarInutilizadas(const TInutilizacaoNFCe& pagina);
    void ExcluirItensNFCe(int cupom);
    void btnRecuperarClick();
    // "Recuperar NFCe": the receipt's rows rebuilt from the XML, in one unit.
    void RecriarItensDoXML(int cupom, const QString& xml);

    // ---- technical details and the queue's panel --------------------------------------------
    // The details text of the current row; empty (after "Selecione uma NFCe no grid antes.") when
    // the list has no row.
    QString TextoDetalhesTecnicos();
    // CONFIG.AUTO_RETRY_NFCE as the switch shows it (null, no row or a failed read: on).
    bool RetransmissaoLigada() const;
    // The switch: stores "S"/"N"; false (after "Falha ao salvar flag: ...") when it failed, or
    // when the user has no edit right (nothing stored).
    bool DefinirRetransmissao(bool ligada);
    // CONFIG.NFCE_FILA_TRABALHADORES as the queue reads it at each pass: receipts it sends at the
    // same time (null, no row or a failed read: 1).
    int TrabalhadoresFila() const;
    // Stores it, clamped to what the queue takes (1..8); false (after "Falha ao salvar
    // transmissoes simultaneas: ...") when it failed or without the edit right (nothing stored).
    bool DefinirTrabalhadoresFila(int trabalhadores);
    static int MaximoTrabalhadoresFila();
    TPainelFilaNFCe PainelFila();
    // "Forcar varredura agora": one pass of the queue, returning when it ended; false after "Fila
    // nao inicializada." (no queue) or without the right.
    bool ForcarVarredura();
    // Records the outcome of the last manual send of receipt `cupom` (attempts, last status and
    // reason, LOG_NFCE); never raises.
    void RegistrarTentativaManual(int cupom);
    void GravarLogRetransmissaoManual(int cupom, int ACStat, const QString& AxMotivo, const QString& AMensagem);
    TServiceNFCe& ObterServiceNFCe();
    TLogNFCe& Log();

    // ---- F7: the receipt list and the consistency checks ------------------------------------
    // The three parts of the list for the mode: "RELATORIO" takes the current status tab's letter,
    // any other mode ("EMAIL") the receipts "T", "I" and "C". Period and company bound; raises
    // ENFCeGestao "Data inválida." when a date of the period is not one.
    QVector<TResumoRelNFCe> AbrirRelatorioResumo(const QString& AModo);
    QVector<TDetalheRelNFCe> AbrirRelatorioDetalhe(const QString& AModo);
    QVector<TTributacaoRelNFCe> AbrirRelatorioTributacao(const QString& AModo);
    // The whole list (company header and the three parts).
    TDadosRelListaNFCe DadosRelatorio(const QString& AModo);
    // The status condition put at the list's markers ("/*pSituacao*/" of the summary and detail,
    // "/*where*/" of the tax part): fixed texts chosen by the mode and the tab, never typed text.
    static QString CondicaoSituacao(const QString& AModo, int aba, bool tributacao);
    // Receipts of the company and period (any status but "I") whose items' sum differs from their
    // TOTAL are rebuilt from their XML (RecriarItensDoXML); a failure stops at that receipt.
    void CorrigirTotaisDivergentes();
    // The numbers of the company's "T" receipts of the period whose TOTAL still differs from their
    // items' sum, each after a line break; empty when none.
    QString ListarNFCeDivergentes();
    // F7: checks, then the list in the preview (print, "Salvar PDF", "Exportar CSV").
    void btnRelatorioClick();
    // The list in "EMAIL" mode written as "Lista NFC-e<yyyymm>.pdf" in `pasta`, without a dialog;
    // the file's path.
    QString GerarListaPDF(const QString& pasta);

    // ---- F6, F8, Ctrl+E, F11: printing, sending and the month's closing ---------------------
    // F6 "Visualizar": the DANFCe of the current row in the preview of the screen's own engine.
    void Visualizar1Click();
    // F6 "Imprimir": TdmNFe::ImprimirNFe with the row's XML and status.
    void Imprimir1Click();
    // What F8 fills the e-mail form with (none: no row or no XML; the reason was shown).
    struct TEmailNFCe
    {
        int Numero = 0;
        QString Nome, Tipo = QStringLiteral("NFCE");
        QString Destinatario, Assunto, Mensagem;
        QString Xml;
        QStringList Anexos; // the access key, when it is one
        Currency TribFed, TribEst, TribMun;
        QString PastaPDF; // VENDAS_PARAMETROS.PATHPDF
    };
    std::optional<TEmailNFCe> btnEmailClick();
    // Ctrl+E: the DANFCe PDF (written when missing) queued for WhatsApp; true when queued. No row,
    // no XML, a key that is not one, or no PDF: nothing is sent.
    bool btnWhatsClick();
    // F11: the month page's fields, or none (with the reason shown: receipts to recover).
    struct TPaginaMesNFCe
    {
        QString Email;
        QStringList Contadores; // CONTADOR.EMAIL, ordered
        QString Arquivo;        // company folder + "/" + yyyymm + ".ZIP"
        QString PastaRelatorio; // company folder + "/" + yyyymm + "/"
        QString Mes;            // yyyymm
    };
    std::optional<TPaginaMesNFCe> btnPDFClick();
    // "Gerar": the month's closing; true when the archive was written ("Compactação concluída!").
    // `progresso` (may be empty) gets (done, count) after each receipt, on this thread.
    bool BitBtn1Click(const std::function<void(int, int)>& progresso = {});
    // One receipt of the closing: its DANFCe PDF and its XML; the XML file's path. Raises
    // ENFCeGestao "ERRO XML não encontrado NFCe.<number>" without XML.
    struct TNFCeDoMes
    {
        int Numero = 0;
        QDate DataEmissao;
        QString Chave, Situacao, Serie, Xml, XmlCancelamento;
        Currency TribFed, TribEst, TribMun, TribImp, Total;
    };
    QString ExportarNFCeDoMes(const TNFCeDoMes& nfce);
    // The archive `arquivo` with exactly `arquivos` (each under its own name, deflate), written
    // under a temporary name and renamed when complete; raises ENFCeGestao on failure.
    static void CompactarXML(const QStringList& arquivos, const QString& arquivo);
    // "Enviar E-mail": checks the address and the archive, writes the list PDF and sends both to
    // the accountant (EnviarEmailContador); true when sent.
    bool Button1Click(const QString& email, const std::function<void(int)>& progresso = {});
    // The accountant's message, sent on a worker while the screen keeps painting (user input held
    // back); progress (1 to 3) handed back to this thread. Raises the mail error.
    void EnviarEmailContador(const QString& email, const QString& arquivo, const QString& listaPdf,
                             const std::function<void(int)>& progresso = {});
    // The month page as F11 left it.
    const TPaginaMesNFCe& PaginaMes() const { return m_paginaMes; }
    // The files the last closing wrote (XML, in order).
    const QStringList& XmlsDoFechamento() const { return m_xmlsFechamento; }

    // "Fechar": the main window's dashboard.
    void Fechar();

signals:
    void ListaPronta();

private:
    struct Envio;
    TFiscNFeServicos& Motor();
    void ConfigurarMotor();
    bool Reivindicar(int cupom, bool* conflito);
    void MontarNFCe(const TLinhaNFCe& linha);
    void Despachar(const TLinhaNFCe& linha, const TResultadoTransmissaoNFCe& r);
    bool TratarAutorizada(const TLinhaNFCe& linha, const TResultadoTransmissaoNFCe& r);
    void TratarFinal(const TLinhaNFCe& linha, const QString& situacao, const TResultadoTransmissaoNFCe& r, bool datas,
                     bool chaveXml);
    void TratarDuplicidade(const TLinhaNFCe& linha, const TResultadoTransmissaoNFCe& r);
    void AtualizarChaveDuplicidade(const TLinhaNFCe& linha, const TResultadoTransmissaoNFCe& r);
    void ExibirRetornoSEFAZ(int cStat, const QString& motivo, const QString& erro);
    void AplicarListagem(const QVector<TLinhaNFCe>& linhas, const QString& erro);
    int CriarNFCeAgrupada(const TDocumentoNFCe& atual);
    void InserirItens(int cupom, const TDocumentoNFCe& doc, int& item);

    TDados& m_dados;
    TdmNFe* m_dm;
    TServicosGestaoNFCe m_servicos;
    bool m_editar = false;
    QString m_serieLocal;
    QVector<TLinhaNFCe> m_linhas;
    int m_atual = -1;
    TPesquisaSegundoPlano m_pesquisa;
    uFiltroNFCe::TConsultaNFCe m_ultimaConsulta;
    QString m_erroLista;
    int m_ultimoCStat = 0;
    std::unique_ptr<TFiscNFeServicos> m_motor;
    std::unique_ptr<TLogNFCe> m_log;
    std::unique_ptr<TServiceNFCe> m_servico;
    std::unique_ptr<Envio> m_envio;
    TPaginaMesNFCe m_paginaMes;
    QStringList m_xmlsFechamento;
    int m_ncmPendentes = 0;
    std::unique_ptr<TEspera> m_esperaNCM;
    std::unique_ptr<TFiscNFeServicos> m_motorVisualizacao;
    std::unique_ptr<TFiscNFeDANFCeFortes> m_danfceVisualizacao;
};
