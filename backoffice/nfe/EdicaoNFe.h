#pragma once
// The NF-e composition without its window ("Emissão de NF-e"): one NFE_MASTER row with its items
// (NFE_DETALHE) and referenced keys (NFE_REFERENCIA) on the row editor, the numbering of a new
// NF-e, the item filled from its product with its taxes, the stock moved item by item, the note's
// sums and nature of operation, the note discount, the deletion of an empty open NF-e on closing
// and the row effects of the transmission outcomes. The window (TfrmCadNFe) shows the rows and
// forwards its events here; every question goes through TDialogo.
//
// Each act of the user is one transaction: a header save, an item save with its stock move and
// the note's sums, an item deletion with its stock, renumbering and sums. A failure leaves none of
// the act's rows.
//
// Keys: a new NF-e's CODIGO comes from the sequence GEN_NFE_MASTER_ID and an item's or a
// reference's from GEN_NFE_DETALHE_ID / GEN_NFE_REFERENCIA_ID (ChaveNova), so two terminals never
// take one code; a duplicate left by an older writer raises the sequence and the insert is tried
// once more. The NF-e number comes from the fiscal counter (TDados::ProximoNumeroFiscal).
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/dados/EditorRegistro.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class TDados;
class TDMEstoque;
class TdmNFe;

// A refusal of the NF-e form with the message to show.
class EEdicaoNFe : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The NCM of a saved item's product is missing from IBPT (the item stays saved).
class ENCMNaoEncontrado : public EEdicaoNFe
{
public:
    using EEdicaoNFe::EEdicaoNFe;
};

// Who opens the form (the callers' former Tag values).
enum class TOrigemNFe {
    Lista,           // the issued NF-e list: new or edit
    Checkout,        // the checkout's "F7 | NFe Online", on the NF-e row of a sale
    DevolucaoVenda,  // a sales return
    DevolucaoCompra, // a purchase return (notaCompra)
    OrdemServico     // service-order billing
};

// The program the form runs in: the point of sale refuses imports and carriers.
enum class TProgramaNFe { Retaguarda, PontoDeVenda };

// How a caller opens the form: the one opening routine of every caller.
struct TAberturaNFe
{
    int codigo = 0; // NFE_MASTER.CODIGO; 0: a new NF-e, inserted and posted at once
    TOrigemNFe origem = TOrigemNFe::Lista;
    TProgramaNFe programa = TProgramaNFe::Retaguarda;
    bool editar = false; // the list's edit command: the master in edit state
    // The commands the caller leaves enabled (cxGravar, cxTransmitir, cxSair) and the item grid.
    bool gravar = true;
    bool transmitir = true;
    bool sair = true;
    bool itensEditaveis = true;
};

// Settings of the NF-e's company (EMPRESA and VENDAS_PARAMETROS), read when the NF-e opens.
struct TConfigNFe
{
    int empresa = 0;
    QString uf;
    int crt = 3;
    QString serie;         // NFE_SERIE ("1" when empty)
    int numeroInicial = 0; // N_INICIAL_NFE
    bool usarNumeroInicial = false;
    bool baixarEstoqueNfe = false;
    QString puxaCfopProduto; // "S", "N" or empty
    bool enviarEmail = false;
    bool bloquearEstoqueNegativo = false;
    bool descontoProdPromo = false;
    bool checaEstoqueFiscal = true; // CHECA_ESTOQUE_FISCAL not "N": products without stock listed too
    bool pesquisaPorParte = false;
    QString obsFisco;
    int formaEmissao = 0;  // VENDAS_PARAMETROS.FORMAEMISSAO, 0 normal
    bool geraFiEs = false; // GERA_FI_ES "S": items move stock one by one
    int transportadorPadrao = 0;
    QString prefixoBalanca; // PREFIXO_BALANCA, "2" when empty
};
TConfigNFe LerConfigNFe(TDados& dados, int empresa);

// What the window enables, by the status and the last row event.
struct TControlesNFe
{
    bool gravar = false, importar = false, cabecalho = false, gerarParcelas = false;
    bool transmitir = false, imprimir = false, espelho = false;
    bool abasEditaveis = false; // "Totais", "Volumes", "Informações do Fisco/Contribuinte"
    bool gradesEditaveis = false;
};

// The item sums of the note (the totals query).
struct TSomaItensNFe
{
    Currency subtotal, bipi, bpis, bcofins, vlipi, vlpis, vlcof, desconto, despesas, frete, seguro, desoneracao;
    Currency tmun, test, tfed, timp, tqtd, vfcpufdest, vicmsufdest, vicmsufremet;
    Currency bicms, vlicms, baseIcmsSt, valorIcmsSt;
    int itens = 0;
};

// An answer of the tax authority about the document, as the engine reads it.
struct TRetornoNFe
{
    int cStat = 0;
    QString motivo;
    QString protocolo;
    QString id;  // infNFe Id ("NFe" + 44 digits)
    QString xml; // XMLOriginal of the document
};

// A code and its caption for the window's drop-down lists.
struct TOpcaoNFe
{
    int codigo = 0;
    QString texto;
};

// One instalment of the NF-e (NFE_FATURA).
struct TParcelaNFe
{
    int codigo = 0;
    QString numero; // "001", "002", ...
    QDate vencimento;
    Currency valor;
    QString pdfBoleto;
    bool TemBoleto() const { return !pdfBoleto.trimmed().isEmpty(); }
};

// The recipient as the header shows it.
struct TDestinatarioNFe
{
    int codigo = 0;
    QString razao, uf, cnpj, email;
    bool isento = false;
};

class TEdicaoNFe
{
public:
    TEdicaoNFe(TDados& dados, TDMEstoque& estoque);
    ~TEdicaoNFe();
    TEdicaoNFe(const TEdicaoNFe&) = delete;
    TEdicaoNFe& operator=(const TEdicaoNFe&) = delete;

    TDados& Dados() { return m_dados; }
    TDMEstoque& Estoque() { return m_estoque; }
    TEditorRegistro& Master() { return *m_master; }
    TEditorRegistro& Item() { return *m_item; }
    const TConfigNFe& Config() const { return m_config; }
    // The company's settings read again (the transmission does, the emission form may have changed).
    void RelerConfig() { lerConfig(); }
    const TAberturaNFe& Abertura() const { return m_abertura; }

    // --- Opening --------------------------------------------------------------------------
    // Opens the NF-e of the options (a new one is created first); false when there is none.
    bool Abrir(const TAberturaNFe& abertura);
    // The list's new command: a new NF-e with its defaults and its number, posted and committed.
    // Answers its CODIGO.
    int CriarNota();
    int Codigo() const;
    QString Situacao() const;
    bool Aberta() const { return Situacao() == QLatin1String("1"); }
    // "Emissão de NF-e", or "Emissão de NFe - EM CONTINGÊNCIA" while the emission form is not 0.
    QString Titulo() const;
    static QString TextoSituacao(const QString& situacao);
    TControlesNFe Controles() const;
    // The save of the form enables transmission of an open NF-e (until the next edit).
    void LiberarTransmissao() { m_transmitirLiberado = true; }
    bool notaCompra() const { return m_abertura.origem == TOrigemNFe::DevolucaoCompra; }
    // Stock reconciled from a snapshot (set on opening: BAIXAR_ESTOQUE_NFE "S", GERA_FI_ES not
    // "S", no origin sale). The two ways are exclusive: with GERA_FI_ES "S" every item save moves
    // its own stock, so a reconciliation then would move each item twice.
    bool AtualizarEstoque = false;
    // Fiscal kits being expanded: the item events skip their work.
    bool FExplodindoKit = false;
    // FINALIDADE changed: the window adjusts the column "Item origem".
    std::function<void()> AoMudarFinalidade;

    // --- Master ---------------------------------------------------------------------------
    void EditarMaster();
    // Sets a header column (the master goes into edit first); the recipient fills its name and
    // the consumer-final flag.
    void DefinirMaster(const QString& coluna, const QVariant& valor);
    // Saves the header in one transaction (the number of a row being inserted drawn first).
    void GravarMaster();
    void CancelarMaster();
    // "S" when the recipient is an individual (a tax number of fewer than 12 characters once
    // ",", "-", "." and "/" are removed), "N" for a company and when there is none.
    QString ConsumidorFinalDoDestinatario(int idCliente);
    // The recipient's state (empty when none).
    QString UFDestinatario();

    // --- Discount of the note -----------------------------------------------------------------
    // The discount edit: TOTAL follows at once.
    void DefinirDesconto(Currency desconto);
    // Leaving the discount edit: the totals refreshed; answers the percentage text ("0.##").
    QString SairDesconto();
    // The percentage edit left with `texto`: clamped to 0..100, DESCONTO from it, totals
    // refreshed. Answers the text to show.
    QString SairPercentual(const QString& texto);
    // The percentage DESCONTO / SUBTOTAL x 100, formatted "0.##" ("0" without a subtotal).
    QString PercentualDesconto() const;
    static QString FormataPercentual(Currency p);

    // --- Items ----------------------------------------------------------------------------------
    const QVector<QVariantMap>& Itens() const { return m_itens; }
    void RecarregarItens();
    // A new item (the master saved first); raises "CFOP não encontrado!" or "Cliente não encontrado!".
    void InserirItem();
    // The item of that code into edit; false when it is not an item of this NF-e.
    bool EditarItem(int codigo);
    // Sets an item column: ID_PRODUTO fills the item from the product; QTD and PRECO the total.
    void DefinirItem(const QString& coluna, const QVariant& valor);
    // Saves the item in one transaction: its taxes, its stock, the note's sums and nature. An NCM
    // missing from IBPT is raised afterwards (the item stays saved).
    void GravarItem();
    void CancelarItem();
    // Deletes the item with its stock, renumbers and sums, in one transaction; nothing (no message)
    // when the NF-e is not open.
    void ExcluirItem(int codigo);
    // The note's sums over its stored items.
    TSomaItensNFe SomaItens();
    // The sums copied into the master, its TOTAL derived, the master posted (inside the caller's
    // transaction when one is open).
    void AtualizaTotais();
    void RenumeraItens();
    // The majority item CFOP becomes the note's (unless PUXA_CFOP_PRODUTO "N" or a return).
    void AtualizaNatureza();
    // The ICMS rate from the company's state to the recipient's.
    Currency AliquotaInterestadual();

    // --- Save ("F2 | Gravar") -----------------------------------------------------------------
    // Refuses an NF-e without items ("Informe os itens da NF-e"), a purpose other than normal
    // without a referenced key ("Informe a chave referenciada") and one without a nature of
    // operation, each logged "gravacao abortada". Otherwise, in one transaction: the pending
    // item and header posted, every item recalculated (RecalculaItens), the totals, and the stock
    // reconciled from the snapshot when AtualizarEstoque is set. A failure leaves rows and stock
    // as they were (and the snapshot as it was). The save enables transmission and the mirror.
    void Gravar();
    // Every item of the NF-e again (nothing for a return, FINALIDADE "3"): the note's discount,
    // insurance, other costs and freight shared by value (ABNT NBR 5891, what rounding leaves over
    // on the item of the largest value, the first of equals), the approximate taxes, the
    // interstate partition and the item's taxes. No sharing when the items sum to 0.
    void RecalculaItens();
    // The approximate taxes (IBPT) of the item in edit: TRIB_IMP or TRIB_FED by the origin digit,
    // TRIB_EST and TRIB_MUN.
    void CalculaIBPTItem();
    // The interstate partition (DIFAL) of the item in edit: only for a non-contributor final
    // consumer of another state.
    void CalculaDifalItem();
    // The code of the item that takes what the sharing leaves over (0 without items).
    int ItemDoRestoRateio();
    // A note value shared by one item: `valor` x `totalItem` / `subtotal`, ABNT NBR 5891 cents.
    static Currency CotaRateio(Currency valor, Currency totalItem, Currency subtotal);

    // --- Stock snapshot -------------------------------------------------------------------------
    // "product|variant" of an item (variant 0 without one).
    static QString ChaveEstoque(int produto, int grade);
    // The quantities per key of the stored items now (items copied from a document whose stock
    // already moved, EVENDA "S", are left out).
    QHash<QString, Currency> QuantidadesEstoque();
    void CapturaSnapshotEstoque();
    bool TemSnapshotEstoque() const { return m_temSnapshot; }
    const QHash<QString, Currency>& SnapshotEstoque() const { return FSnapshotEstoque; }
    // Moves the real stock by the difference between the snapshot and the items (in one
    // transaction, or inside the caller's), then takes a new snapshot. Nothing unless
    // AtualizarEstoque and the NF-e comes from no sale.
    void AjustaEstoquePorSnapshot();
    // The movement letter of the NF-e: "E" or "S" ("S" for anything else).
    QString LetraMovimento() const;

    // --- Recipient field left ----------------------------------------------------------------------
    // The nature of an exit follows the recipient (5102 in the company's state unless already a 5xxx,
    // 6102 in another unless already a 6xxx); an entry keeps its movement and CFOP; a recipient
    // with an 11-digit number is a final consumer. Nothing for a return.
    void SairDestinatario();
    // The carrier code left: the vehicle's plate, its state and RNTC come from the carrier.
    void SairTransportador();
    // The import needs a nature of operation unless the items bring their CFOP
    // (PUXA_CFOP_PRODUTO "S"): false after the notice.
    bool PodeImportar();

    // --- Look-up lists of the window -------------------------------------------------------------
    // Customers and suppliers by name: "name | tax number".
    QVector<TOpcaoNFe> Destinatarios();
    TDestinatarioNFe Destinatario(int codigo);
    // The active CFOP rows by code: "code - description".
    QVector<TOpcaoNFe> Cfops();
    QString DescricaoCfop(int codigo);
    // The active carriers by name.
    QVector<TOpcaoNFe> Transportadoras();
    TOpcaoNFe Transportadora(int codigo);
    // The trade name of the NF-e's company.
    QString FantasiaEmpresa();

    // --- Print panel ("Impressão | NF-e") ---------------------------------------------------------
    // "Normal": the portrait DANFE (folder PATHPDF, NCOPIAS copies) of an authorised ("2") or
    // contingency ("7") NF-e from its stored XML; an authorised one's PDF (folder PATHPDF_NFE) and
    // XML file too. Any other status prints nothing.
    void ImprimirNormal();
    // "Resumido (Bobina)": the simplified DANFE of the stored XML with the note's approximate
    // taxes, marked cancelled for "3"; an authorised one's PDF too.
    void ImprimirResumido();
    // The portrait DANFE of the stored XML (with the note's approximate taxes, marked cancelled for
    // "3") written as the PDF file `pdf`, and the stored XML as the file `xml`.
    void GravarDanfeEXml(const QString& pdf, const QString& xml);

    // --- Mirror ("F8 | Espelho") ---------------------------------------------------------------------
    // Asks "Visualizar Danfe Padrão (clique SIM), Simplificado (clique Não)", builds the document
    // from the rows without writing anything (fiscal kits expanded on an undone copy) and shows its
    // DANFE, portrait or simplified. Refuses a company without NF-e settings and a contingency NF-e
    // already sent. Nothing is stored.
    void Espelho();
    // Configures the NF-e module's engine for the mirror (ConfiguraNFe("NFe") when not set).
    std::function<void(TdmNFe&)> ConfigurarMotorEspelho;

    // --- Help, e-mail, new carrier --------------------------------------------------------------------
    // The canned answer to a help button's question (TDados::GptRuzavo); the question is kept.
    QString Ajuda(const QString& pergunta);
    const QString& pergunta() const { return m_pergunta; }
    // The question of the purpose's help button: "NFE " + NORMAL, COMPLEMENTAR, AJUSTE or DEVOLUÇÃO.
    static QString PerguntaFinalidade(const QString& finalidade);
    // The e-mail of an authorised NF-e for the e-mail window; none (after the notice "Falta o
    // E-mail no Cadastro de Pessoas ") when the recipient has no e-mail.
    struct TEmailNFe
    {
        QString numero, nome, tipo, tituloAnexo, chave, xml, destinatario, assunto, mensagem;
        QStringList anexos; // the access key first, then the XML and the PDF files
    };
    std::optional<TEmailNFe> EmailNFe();
    // The new carrier's starting values: the next CODIGO, active, the company, its state and city.
    QVariantMap NovaTransportadora();

    // --- "Pagamento": instalments, receivables and boletos ----------------------------------------
    // The instalments of the NF-e by number.
    QVector<TParcelaNFe> Parcelas();
    Currency TotalParcelas();
    // Some receivable of the NF-e is no longer open (SITUACAO other than "A").
    bool ParcelasAlteradas();
    // "Gerar": nothing while INDPAG is 0; refused (told) with a receivable no longer open, an
    // instalment count that is not a whole number from 1 to 120, or (with receivables) a
    // recipient missing. Otherwise, in one transaction: the pending edits saved, the items
    // recalculated and the totals refreshed, the instalments replaced by `quantidade` shares of
    // TOTAL (ABNT cents, what is left over on the last) due every 30 days from today, and, when
    // asked, the receivables replaced from them. True when the instalments were written.
    bool GerarParcelas(const QString& quantidade, bool gerarContasReceber);
    // The shares of a total: ABNT NBR 5891 cents, the last taking what is left over.
    static QVector<Currency> DividirParcelas(Currency total, int quantidade);
    // An instalment edited by hand (committed); receivables already written follow the rows.
    void AlterarParcela(int codigo, const QDate& vencimento, Currency valor);
    void ExcluirParcela(int codigo);
    // "Gerar Contas Receber ": the NF-e's receivables replaced, in one transaction, by one per
    // instalment row as it stands (its value and due date), after the checks (the list of failures
    // "Por favor, corrija os seguintes erros:\r\n\r\n" + lines; nothing changes then).
    bool GerarContasReceber();
    // The failures of the receivables the instalments would become (empty: none).
    QStringList ValidarContaReceber();
    // "Gerar Boletos": one boleto for each instalment still without one; the number made.
    int GerarBoletos();
    // "Gerar Boleto" for one instalment (nothing when it has one already).
    bool GerarBoleto(int codigo);
    // "Imprimir Boleto" of an instalment that has one.
    bool ImprimirBoleto(int codigo);
    // The acquirers the card payment offers: name and CNPJ (14 digits).
    static QVector<QPair<QString, QString>> Credenciadoras();

    // --- References ---------------------------------------------------------------------------
    QVector<QVariantMap> Referencias();
    // Adds a referenced access key (committed at once).
    void AdicionarReferencia(const QString& chave);

    // --- Closing ------------------------------------------------------------------------------
    // The window closes: an empty open NF-e is offered for deletion ("A NFe está vazia deseja
    // excluir ela?"); answers true when it went (deleted, or voided).
    bool OferecerExclusaoAoFechar();
    // Pending edits of the master and the item saved.
    void Fechar();

    // --- Transmission outcomes (the rows; the engine and the files are the transmission's) ----
    // Answers whether the window closes.
    bool ResultadoAutorizado(const TRetornoNFe& r);
    bool ResultadoCancelado(const QString& motivo);
    bool ResultadoDenegado(const TRetornoNFe& r);
    bool ResultadoDuplicidade(const TRetornoNFe& r);
    bool ResultadoInutilizado(const QString& motivo);
    // Queries the stored document at the tax authority and stores an authorisation; every failure
    // is logged (module "NFe") and told. True when the NF-e became authorised.
    bool RecuperaNFe();
    // Called after an authorisation is stored: the XML and DANFE files, the e-mail (the
    // transmission's).
    std::function<void(TEdicaoNFe&, const TRetornoNFe&)> AposAutorizar;
    // The NF-e data module the deletion and the recovery use (the program's when not set).
    void DefinirModuloNFe(TdmNFe* dm) { m_dmNFe = dm; }

private:
    void configurarMaster();
    void configurarItem();
    void novoMaster(TEditorRegistro& m);
    void antesPostarMaster(TEditorRegistro& m);
    void aposPostarMaster();
    void preencherDoProduto();
    void antesPostarItem();
    void moverEstoqueItem(bool exclusao);
    QVariantMap produto(int codigo);
    void lerConfig();
    void recarregarMaster();
    TdmNFe& moduloNFe();
    QString proximoCNF(int numero) const;
    // An outcome's row in one transaction: the status, the emission and exit times now (`horas`),
    // and the key, XML and protocol of `documento` when given.
    void gravarResultado(const QString& situacao, const TRetornoNFe* documento, bool horas);
    // Runs `acao` as one transaction of the shared connection.
    void emTransacao(const std::function<void()>& acao);
    // The checks of the save; raises the refusal.
    void verificarGravacao();
    // The stock moves of the reconciliation; answers the quantities that become the snapshot.
    QHash<QString, Currency> reconciliarSnapshot();
    void moverChave(const QString& chave, Currency quantidade, const QString& letra);
    // The item in edit posted with its taxes (no stock move: a recalculation).
    void postarItemRecalculado();
    // The receivables of the NF-e replaced from its instalment rows (inside the caller's unit).
    void gravarContasReceber();
    bool boletoDaParcela(class TBoletosNFe& b, const TParcelaNFe& p);
    int receberDaParcela(const TParcelaNFe& p);

    TDados& m_dados;
    TDMEstoque& m_estoque;
    std::unique_ptr<TEditorRegistro> m_master;
    std::unique_ptr<TEditorRegistro> m_item;
    TConfigNFe m_config;
    TAberturaNFe m_abertura;
    QVector<QVariantMap> m_itens;
    double QuantidadeAnterior = 0;
    int m_produtoAnterior = 0;
    bool m_transmitirLiberado = false; // the last master/item event left transmit on
    bool FUpdating = false;
    TdmNFe* m_dmNFe = nullptr;
    std::unique_ptr<TdmNFe> m_dmProprio;
    QHash<int, QVariantMap> m_produtos;
    QHash<QString, Currency> FSnapshotEstoque;
    bool m_temSnapshot = false;
    QHash<QString, QVariantMap> m_ibpt; // IBPT rows by NCM during a save
    QString m_pergunta;
};
