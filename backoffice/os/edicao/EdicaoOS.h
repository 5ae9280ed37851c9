#pragma once
// The service-order editor without its window ("Lançamento OS"): one OS_MASTER row on the row
// editor, its items (OS_DETALHE) by kind, the totals and discounts, the technicians' time rows
// (OS_TECNICO), the custom fields, the checklist answers and the attachments, the customer
// look-up with the warranty warning, the schedule check and what the window may edit by status
// and rights. The window (TfrmCadOS) shows the rows and forwards its events here; questions and
// warnings go through TDialogo.
//
// Each act is one transaction: a header save (with the custom fields), an item post with the
// pending header edit, the item's fiscal snapshot and the order's totals, an item deletion with
// the totals, a service start or finish with its time row and history, a time row, a checklist
// answer, an attachment. A failure leaves none of the act's rows. The header is written back
// column by column (only what this editor changed) after the order's row is read again under a
// row lock: a column another terminal changed since this editor read it refuses the save with the
// column named, so nothing of the other terminal's work is overwritten.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/dados/EditorRegistro.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class TDados;

// A refusal of the editor, with the message to show.
class EEdicaoOS : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The header's save found columns changed by another terminal since this editor read the row.
class EConflitoOS : public EEdicaoOS
{
public:
    using EEdicaoOS::EEdicaoOS;
};

// Item kinds ("abas" of the items grid).
namespace tipoitemos {
inline const QString Servico = QStringLiteral("S");
inline const QString Peca = QStringLiteral("P");
inline const QString Material = QStringLiteral("M");
} // namespace tipoitemos

// One line of the order.
struct TItemOS
{
    int codigo = 0; // 0: a new line
    QString tipo;   // "S", "P", "M"
    int produto = 0;
    QString discriminacao;
    Currency qtd = Currency::fromInt(1);
    Currency preco;
    Currency total;
    int tecnico = 0;
    QString situacao; // service progress: empty, "A" started, "F" finished
    QDate dataInicio, dataTermino;
    QTime horaInicio, horaTermino;
    int grade = 0;
    std::optional<int> garantiaDias;
    QString issRetido;
    bool estoqueBaixado = false;
    // Read only: the product's description and the technician's name.
    QString descricaoProduto;
    QString nomeTecnico;
    QString nome; // older text column, the last fallback of event texts
};

// A product of the look-ups (qryProd).
struct TProdutoOS
{
    int codigo = 0;
    QString descricao, codbarra, referencia, unidade, localizacao;
    Currency preco, custo, qtdAtual;
    bool servico = false;
    bool grade = false;
    int garantiaDias = 0;
};

// A grid row of a product (TFrmGradeOS).
struct TGradeOS
{
    int codigo = 0;
    QString descricao;
    Currency preco;
};

// A technician's time row.
struct TApontamentoOS
{
    int codigo = 0; // 0: new
    int pessoa = 0;
    QString tecnico;
    QDate dataInicio;
    QTime horaInicio;
    QDate dataFim;
    QTime horaFim;
    std::optional<Currency> horas;
    QString observacao;
};

// A custom field of the order's type with the value on screen.
struct TCampoEAV
{
    int Id = 0;
    QString TipoDado;
    bool Obrigatorio = false;
    QString Rotulo; // with " *" when required
    QString RotuloPuro;
    QStringList Lista; // "L": the choices ("" first); empty for the other kinds
    QString Valor;     // the stored value (also appended to Lista when missing there)
};

struct TChecklistOS
{
    int codigo = 0;
    QString item;
    QString resposta;
    QString observacao;
};

struct TAnexoOS
{
    int codigo = 0;
    QString descricao;
    QString arquivo;
    QDateTime dataHora;
    QString usuario;
};

struct TEventoOS
{
    QDateTime dataHora;
    QString tipo, descricao, de, para, usuario;
};

struct TPagamentoOS
{
    int codigo = 0;
    QDate data;
    QTime hora;
    QString tipo, forma, situacao, observacao, usuario;
    Currency valor;
};

struct TParcelaOS
{
    int codigo = 0;
    QString doc, situacao;
    QDate vencimento;
    Currency valor, recebido, restante;
};

struct TClienteOS
{
    int codigo = 0;
    QString razao, cnpj;
};

// What the window shows and enables for the order (AplicarEstadoOS).
struct TEstadoOS
{
    QString statusTexto; // "EM ABERTO", "ORÇAMENTO", ...
    QString statusCor;   // "#2B86D7", ...
    bool faturarVisivel = false;
    bool receberVisivel = false;
    QString captionFinalizar; // "F3 · Aprovar" / "F3 · Finalizar OS"
    QString recebido, pendente; // "R$ 0,00"
    bool pendenteEmAberto = false; // red above zero, green otherwise
    bool editavel = false;         // header, dossier, items, hours, checklist, attachments, extra fields
    bool finalizarHabilitado = false;
};

// The dossier by the type's nature.
struct TLayoutOS
{
    QString rotuloTipo = QStringLiteral("Tipo: GERAL");
    QString natureza = QStringLiteral("E");
    QString secaoObjeto = QStringLiteral("OBJETO DO SERVIÇO");
    QString secaoProblema = QStringLiteral("PROBLEMA / DEFEITO");
    QString secaoLaudo = QStringLiteral("LAUDO TÉCNICO");
    bool secaoObjeto_visivel = true; // Descrição and the section
    bool marcaModeloSerie = true;
    bool anoKmPlaca = false;
    bool memosNoTopo = false; // nature "N": the memos at the top, tallest
    bool larguraVeiculo = false;
};

class TEdicaoOS
{
public:
    explicit TEdicaoOS(TDados& dados);
    ~TEdicaoOS();
    TEdicaoOS(const TEdicaoOS&) = delete;
    TEdicaoOS& operator=(const TEdicaoOS&) = delete;

    TDados& Dados() { return m_dados; }

    // --- Opening -------------------------------------------------------------------------------
    // A new order stored at once (one transaction): the next number, the company's default type,
    // the type's initial situation, today's emission and start, zero totals, the signed-in user
    // and company, and the "CRIACAO" event. Returns its number.
    static int CriarOS(TDados& dados);
    // Reads the order; false when there is none.
    bool Abrir(int codigo, bool novo = false);
    int Codigo() const { return m_codigo; }
    bool Nova() const { return m_nova; }
    TEditorRegistro& OS() { return *m_os; }
    QString Situacao() const;
    // Read-only opening (the list's F6, the agenda): nothing anywhere can be changed.
    void DefinirSomenteLeitura(bool s) { m_somenteLeitura = s; }
    bool SomenteLeitura() const { return m_somenteLeitura; }
    // The user's right to alter orders (EDITAR of the screen; true when no right row is loaded).
    void DefinirPodeEditar(bool p) { m_podeEditar = p; }
    // Header, dossier, items and side tabs can be changed now.
    bool Editavel() const;

    // --- Header --------------------------------------------------------------------------------
    // Changes one header column (the row goes into edit); refused when not editable.
    void DefineCampo(const QString& coluna, const QVariant& valor);
    // Header or custom fields changed and not saved.
    bool Alterada();
    // The header and the custom fields in one transaction (row locked and compared first);
    // EConflitoOS names the columns another terminal changed; nothing written then.
    void Gravar();
    // Pending header and custom-field edits dropped (the row read again).
    void Descartar();
    // On closing: pending edits dropped; an untouched new order is deleted (ExcluirOSSeVazia).
    // True when the order was deleted.
    bool Fechar();

    // Typed dates and times of the schedule ("2307", "830"): nullopt for an empty text; an
    // impossible value raises EEdicaoOS with the field's message.
    static std::optional<QDate> DataDigitada(const QString& texto, const QDate& hoje);
    static std::optional<QTime> HoraDigitada(const QString& texto);
    // Leaving the scheduled time: the technician's conflict as a warning "Agenda"; the message
    // (empty without conflict).
    QString VerificarAgenda();

    // --- Status and layout ---------------------------------------------------------------------
    TEstadoOS Estado();
    TLayoutOS Layout();

    // --- Customer ------------------------------------------------------------------------------
    QVector<TClienteOS> PesquisarClientes(const QString& texto);
    // The customer on the order (name, IE, first phone) and the warranty warning of up to three
    // of the customer's other concluded or invoiced orders still under warranty; the warning's
    // text (empty when none; shown as "Retorno em garantia").
    QString SelecionarCliente(int cliente);
    QVector<QPair<int, QString>> Atendentes();
    QVector<QPair<int, QString>> Tecnicos();

    // --- Custom fields -------------------------------------------------------------------------
    // The active fields of the order's type with their stored values (read once per order).
    const QVector<TCampoEAV>& CarregarCamposEAV();
    void DefinirValorEAV(int campo, const QString& texto);
    QString ValorEAV(int campo) const;
    // The message of the first required field left empty; empty when all are filled.
    QString ValidarCamposEAV();
    static QString TextoSemCamposEAV();

    // --- Checklist -----------------------------------------------------------------------------
    QVector<TChecklistOS> Checklist();
    // The type's checklist items the order lacks; the message to show.
    QString CarregarChecklist();
    // "sim " is stored "SIM"; anything but SIM, NAO, N/A (or empty) raises EEdicaoOS.
    void GravarRespostaChecklist(int codigo, const QString& resposta, const QString& observacao);

    // --- Attachments ---------------------------------------------------------------------------
    // VENDAS_PARAMETROS.PATH_ANEXO_OS, else "AnexosOS" beside the program; no trailing separator.
    QString PastaAnexos();
    QVector<TAnexoOS> Anexos();
    // Copies the file into "<root>/OS_<n>/" and records it; raises EEdicaoOS on failure.
    void AdicionarAnexo(const QString& arquivo);
    // The full path an attachment opens from; an empty text with `oMsg` when refused: a path
    // outside the root, a missing file, a program or script.
    QString CaminhoDoAnexo(const TAnexoOS& anexo, QString& oMsg);
    // Opens it through the system's open action (TProgramas::AbrirArquivo); false (told) when
    // refused.
    bool AbrirAnexo(int codigo);
    // Asks, then deletes the row only (the file stays); false when not asked or answered No.
    bool ExcluirAnexo(int codigo);

    // --- Timeline and money ---------------------------------------------------------------------
    QVector<TEventoOS> Eventos();
    QVector<TPagamentoOS> Pagamentos();
    QVector<TParcelaOS> Parcelas();

    // --- Items ---------------------------------------------------------------------------------
    QVector<TItemOS> Itens(const QString& tipo);
    std::optional<TItemOS> Item(int codigo);
    // The products (loaded once; Recarregar after the product form).
    const QVector<TProdutoOS>& Produtos();
    void RecarregarProdutos();
    std::optional<TProdutoOS> Produto(int codigo);
    QVector<TGradeOS> GradeDoProduto(int produto);
    // A new line's defaults for the tab; EEdicaoOS when the order takes no more lines.
    TItemOS NovoItem(const QString& aba);
    // The product put on a line: price and kind by the tab and the product.
    void AplicarProduto(TItemOS& item, int produto, const QString& aba);
    // The grid variant of a product sold by grid: the answer of the picker (nullopt: no choice,
    // the line keeps its price).
    using TEscolhaGrade = std::function<std::optional<TGradeOS>(int produto)>;
    // Posts the line (new or changed) with the pending header edit, its fiscal snapshot and the
    // order's totals in one transaction; returns its code. Refusals raise EEdicaoOS.
    int GravarItem(TItemOS& item, const TEscolhaGrade& escolherGrade = {});
    void ExcluirItem(int codigo);
    // Quick entry "qty*barcode" on a tab; the new line's code. Refusals raise EEdicaoOS.
    int IncluirProdutoPorCodigo(const QString& texto, const QString& aba, const TEscolhaGrade& escolherGrade = {});
    // Type-ahead: the first product of the tab matching the buffer (code when all digits, else
    // the description containing it); 0 when none.
    int ProdutoDoFiltro(const QString& buffer, const QString& aba);

    // --- Totals and discounts ------------------------------------------------------------------
    // The sums of the lines into the order's row, totals after discount (never below 0), rounded
    // to cents (ABNT). Does not write by itself.
    void AtualizarTotais();
    // Discount of a kind as a percentage or a value; a negative one, or one above the kind's
    // subtotal (100 %), raises EEdicaoOS and changes nothing.
    void DefinirDescontoPercentual(const QString& tipo, Currency percentual);
    void DefinirDescontoValor(const QString& tipo, Currency valor);

    // --- Services and hours ----------------------------------------------------------------------
    // F6 on a service line: start (or restart a finished one) after the question; false when
    // refused or answered No.
    bool IniciarServico(int item);
    // F7: finish after the questions.
    bool FinalizarServico(int item);
    // F6 enabled (not started or finished) / F7 enabled (started), for the line.
    static bool PodeIniciar(const TItemOS& item) { return item.tipo == tipoitemos::Servico && item.situacao != QLatin1String("A"); }
    static bool PodeFinalizar(const TItemOS& item) { return item.tipo == tipoitemos::Servico && item.situacao == QLatin1String("A"); }
    QVector<TApontamentoOS> Apontamentos();
    // A typed time row: technician required, hours from start and end when both are full.
    int GravarApontamento(TApontamentoOS& a);
    void ExcluirApontamento(int codigo);
    // Typed hours: "1:30", "130" (hhmm), "1,5" or "1.5"; nullopt for an empty text; EEdicaoOS
    // for an unreadable one.
    static std::optional<Currency> HorasDigitadas(const QString& texto);
    // Hours shown as "hh:mm".
    static QString FormatarHoras(Currency horas);
    // The label of the commission preview.
    QString TextoPreviaComissao();

private:
    struct TColunaConflito
    {
        QString coluna;
        QString meu, deles;
    };
    void exigirEditavel() const;
    // One unit of work of the editor; on failure the row is read again with the pending edits.
    void unidade(const std::function<void()>& passo);
    void postarCabecalho(bool travar);
    void atualizarTotaisNoBanco();
    void salvarCamposEAV();
    void abrirApontamento(const TItemOS& item);
    void fecharApontamento(const TItemOS& item);
    QString descricaoEvento(const TItemOS& item) const;
    void gravarLinha(TItemOS& item);
    Currency subtotalDoTipo(const QString& tipo);

    TDados& m_dados;
    std::unique_ptr<TEditorRegistro> m_os;
    int m_codigo = 0;
    bool m_nova = false;
    bool m_somenteLeitura = false;
    bool m_podeEditar = true;
    QVector<TProdutoOS> m_produtos;
    bool m_produtosLidos = false;
    QVector<TCampoEAV> m_campos;
    int m_camposDaOS = -1;
    int m_camposDoTipo = -1;
    QMap<int, QString> m_valoresEAV; // on screen
    QMap<int, QString> m_valoresEAVLidos;
};
