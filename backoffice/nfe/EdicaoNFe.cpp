/*
 * Edits one NF-e, a master row in NFE_MASTER with its items in NFE_DETALHE, through two record
 * editors whose hooks fill in defaults, numbers and taxes. Abrir comes first, because it loads or
 * creates the note and reads the settings the other methods use. Saving an item posts it, moves
 * stock, rebuilds the master totals from the stored items and picks the main CFOP, all in one
 * transaction. FUpdating silences the discount reaction while totals are written, and starting an
 * edit clears m_transmitirLiberado. The Resultado methods store what came back from a
 * transmission.
 */
#include "backoffice/nfe/EdicaoNFe.h"

#include "backoffice/nfe/ImpostosItemNFe.h"
#include "backoffice/nfe/TextoNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "pos/nfce/dados/DmNFe.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using uTextoNFe::kModulo;
using uTextoNFe::texto;
using uTextoNFe::u;

// Only "S" counts as set; any other content reads as off.
bool marcado(const QVariant& v)
{
    return texto(v) == QLatin1String("S");
}

Currency moeda(const QVariant& v)
{
    return Currency::fromVariant(v);
}

TEditorRegistro::TDefinicao definicao(const QString& tabela)
{
    TEditorRegistro::TDefinicao d;
    d.tabela = tabela;
    return d;
}

// Columns of a new row whose value starts at 0.
const QStringList& zerosDoMaster()
{
    // novoMaster writes a zero amount to each of these, so the total formulas start from 0 and not
    // from NULL.
    static const QStringList c = {"SUBTOTAL",
                                  "DESPESAS",
                                  "SEGURO",
                                  "FRETE",
                                  "OUTROS",
                                  "DESCONTO",
                                  "TOTAL",
                                  "TROCO",
                                  "DINHEIRO",
                                  "PERC_DESCONTO",
                                  "PESOL",
                                  "PESOB",
                                  "BASEICMS",
                                  "TOTALICMS",
                                  "BASE_ICMS_ST",
                                  "VALOR_ICMS_ST",
                                  "BASE_ST",
                                  "TOTAL_ST",
                                  "BASE_IPI",
                                  "TOTAL_IPI",
                                  "BASEICMSPIS",
                                  "TOTALICMSPIS",
                                  "BASEICMSCOF",
                                  "TOTALICMSCOFINS",
                                  "BASEISS",
                                  "TOTALISS",
                                  "VFCP",
                                  "VFCPUFDEST",
                                  "VICMSUFDEST",
                                  "VICMSUFREMET",
                                  "TOTAL_DESONERACAO",
                                  "TRIB_MUN",
                                  "TRIB_EST",
                                  "TRIB_FED",
                                  "TRIB_IMP"};
    return c;
}

const QStringList& zerosDoItem()
{
    // QTD is absent because a new item starts with quantity 1; with PRECO at 0 its TOTAL stays 0
    // until a product or price is set.
    static const QStringList c = {"PRECO",
                                  "FRETE",
                                  "DESCONTO",
                                  "OUTROS",
                                  "SEGURO",
                                  "VICMSDESON",
                                  "BASE_ICMS",
                                  "ALIQ_ICMS",
                                  "VALOR_ICMS",
                                  "BASE_ICMS_ST",
                                  "ALIQ_ICMS_ST",
                                  "VALOR_ICMS_ST",
                                  "BASE_IPI",
                                  "ALIQ_IPI",
                                  "VALOR_IPI",
                                  "BASE_PIS_ICMS",
                                  "ALIQ_PIS_ICMS",
                                  "VALOR_PIS_ICMS",
                                  "BASE_COFINS_ICMS",
                                  "ALIQ_COFINS_ICMS",
                                  "VALOR_COFINS_ICMS",
                                  "TOTAL"};
    return c;
}

} // namespace

// --- Settings ---------------------------------------------------------------------------------

TConfigNFe LerConfigNFe(TDados& dados, int empresa)
{
    // Both queries are read by position, so a column inserted in the middle of a SELECT shifts the
    // indexes after it. Without an EMPRESA row the struct keeps its own defaults, and the series
    // fallback inside the if does not run either.
    TConfigNFe c;
    c.empresa = empresa;
    QSqlQuery e = dados.Executa(
        QStringLiteral("SELECT UF, CRT, NFE_SERIE, N_INICIAL_NFE, USAR_NUMERO_INICIAL, BAIXAR_ESTOQUE_NFE, "
                       "PUXA_CFOP_PRODUTO, ENVIAR_EMAIL_NFE, BLOQUEAR_ESTOQUE_NEGATIVO, DESCONTO_PROD_PROMO, "
                       "CHECA_ESTOQUE_FISCAL, PESQUISA_POR_PARTE, OBSFISCO FROM EMPRESA WHERE CODIGO = ?"),
        {empresa});
    if (e.next()) {
        c.uf = texto(e.value(0)).toUpper();
        c.crt = texto(e.value(1)).toInt();
        c.serie = texto(e.value(2));
        // A company that never set its NF-e series issues in series 1.
        if (c.serie.isEmpty()) c.serie = QStringLiteral("1");
        c.numeroInicial = texto(e.value(3)).toInt();
        c.usarNumeroInicial = marcado(e.value(4));
        c.baixarEstoqueNfe = marcado(e.value(5));
        c.puxaCfopProduto = texto(e.value(6));
        c.enviarEmail = marcado(e.value(7));
        c.bloquearEstoqueNegativo = marcado(e.value(8));
        c.descontoProdPromo = marcado(e.value(9));
        // This check works the other way round from the flags read with marcado: it is on unless
        // the column holds "N", so a company that never filled it in has it on.
        c.checaEstoqueFiscal = texto(e.value(10)) != QLatin1String("N");
        c.pesquisaPorParte = marcado(e.value(11));
        c.obsFisco = e.value(12).isNull() ? QString() : e.value(12).toString();
    }
    QSqlQuery p = dados.Executa(QStringLiteral("SELECT FORMAEMISSAO, GERA_FI_ES, TRANSPORTADOR_PADRAO, PREFIXO_BALANCA "
                                               "FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                {empresa});
    if (p.next()) {
        c.formaEmissao = texto(p.value(0)).toInt();
        c.geraFiEs = marcado(p.value(1));
        c.transportadorPadrao = texto(p.value(2)).toInt();
        c.prefixoBalanca = texto(p.value(3));
    }
    // Placed outside the if so that it also covers a company with no VENDAS_PARAMETROS row.
    if (c.prefixoBalanca.isEmpty()) c.prefixoBalanca = QStringLiteral("2");
    return c;
}

// --- Construction -----------------------------------------------------------------------------

TEdicaoNFe::TEdicaoNFe(TDados& dados, TDMEstoque& estoque) : m_dados(dados), m_estoque(estoque)
{
    // The editors must exist before the two configure calls, which dereference them. The hooks
    // installed there capture this, so the object has to stay at the same address for as long as
    // the editors live.
    m_master = std::make_unique<TEditorRegistro>(dados, definicao(QStringLiteral("NFE_MASTER")));
    m_item = std::make_unique<TEditorRegistro>(dados, definicao(QStringLiteral("NFE_DETALHE")));
    configurarMaster();
    configurarItem();
}

// Defined here because unique_ptr needs the complete types of its members to delete them, and this
// is where TdmNFe is included.
TEdicaoNFe::~TEdicaoNFe() = default;

void TEdicaoNFe::configurarMaster()
{
    TEditorRegistro& m = *m_master;
    m.NovoRegistro = [this](TEditorRegistro& r) { novoMaster(r); };
    m.AntesPostar = [this](TEditorRegistro& r) { antesPostarMaster(r); };
    // Starting an edit withdraws the permission to transmit. For an open note, Controles then
    // offers saving again and switches transmission and the mirror off.
    m.AposEditar = [this](TEditorRegistro&) { m_transmitirLiberado = false; };
    // A new recipient refreshes the name copied into the note and the final-consumer flag. With no
    // recipient the name becomes null and the flag falls back to "N".
    m.AoAlterar.insert(QStringLiteral("ID_CLIENTE"), [this](TEditorRegistro& r) {
        const int cliente = r.Inteiro(QStringLiteral("ID_CLIENTE"));
        r.Define(QStringLiteral("NOME"),
                 cliente > 0 ? m_dados.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {cliente})
                             : QVariant());
        r.Define(QStringLiteral("CONSUMIDOR_FINAL"), ConsumidorFinalDoDestinatario(cliente));
    });
    m.AoAlterar.insert(QStringLiteral("FINALIDADE"), [this](TEditorRegistro&) {
        if (AoMudarFinalidade) AoMudarFinalidade();
    });
    m.AoAlterar.insert(QStringLiteral("DESCONTO"), [this](TEditorRegistro& r) {
        // SairPercentual and AtualizaTotais may write DESCONTO themselves, and TOTAL is then
        // computed from the item sums. Without this exit the reaction would also write TOTAL in
        // the middle of their work.
        if (FUpdating) return;
        r.Define(QStringLiteral("TOTAL"), r.Moeda("SUBTOTAL") + r.Moeda("TOTAL_IPI") + r.Moeda("FRETE") +
                                              r.Moeda("OUTROS") + r.Moeda("SEGURO") - r.Moeda("DESCONTO"));
    });
}

void TEdicaoNFe::configurarItem()
{
    TEditorRegistro& i = *m_item;
    i.NovoRegistro = [this](TEditorRegistro& r) {
        r.Define(QStringLiteral("CODIGO"), ChaveNova(m_dados, QStringLiteral("NFE_DETALHE")));
        // Takes the next position from the stored rows: items 1, 2 and 3 give 4. COALESCE turns
        // the NULL of a note without items into 0, so its first item gets 1.
        r.Define(
            QStringLiteral("ITEM"),
            m_dados.Valor(QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) FROM NFE_DETALHE WHERE FKNFE = ?"), {Codigo()})
                    .toInt() +
                1);
        r.Define(QStringLiteral("FKNFE"), Codigo());
        r.Define(QStringLiteral("QTD"), Currency::fromInt(1));
        for (const QString& c : zerosDoItem()) r.Define(c, Currency());
        m_transmitirLiberado = false;
    };
    i.AntesPostar = [this](TEditorRegistro&) { antesPostarItem(); };
    i.AposEditar = [this](TEditorRegistro&) { m_transmitirLiberado = false; };
    i.AoAlterar.insert(QStringLiteral("ID_PRODUTO"), [this](TEditorRegistro&) { preencherDoProduto(); });
    // Shared by QTD and PRECO, so TOTAL follows whichever of the two changes: 2.5 at 4.10 gives
    // 10.25.
    const auto total = [](TEditorRegistro& r) {
        r.Define(QStringLiteral("TOTAL"), ImpostosNFe::Centavos(r.Moeda("QTD") * r.Moeda("PRECO")));
    };
    i.AoAlterar.insert(QStringLiteral("QTD"), total);
    i.AoAlterar.insert(QStringLiteral("PRECO"), total);
}

// When acao throws, Confirma is not reached and the work is undone. GravarItem and ExcluirItem
// depend on this when they restore their state after a failure.
void TEdicaoNFe::emTransacao(const std::function<void()>& acao)
{
    TransacaoDados t(m_dados.Conexao());
    acao();
    t.Confirma();
}

// Prefers the module assigned to this object, then the global one, and creates its own only as a
// last resort, keeping it for later calls. The global one is accepted only when it uses the same
// TDados, so that both sides work on the same data object.
TdmNFe& TEdicaoNFe::moduloNFe()
{
    if (m_dmNFe) return *m_dmNFe;
    if (dmNFe && &dmNFe->Dados() == &m_dados) return *dmNFe;
    if (!m_dmProprio) m_dmProprio = std::make_unique<TdmNFe>(nullptr, &m_dados);
    return *m_dmProprio;
}

// --- Opening ----------------------------------------------------------------------------------

bool TEdicaoNFe::Abrir(const TAberturaNFe& abertura)
{
    m_abertura = abertura;
    int codigo = abertura.codigo;
    // A code of zero or less means a new note. It is posted at once and so takes a number before
    // anything is typed; OferecerExclusaoAoFechar is the place where such an empty note can be
    // deleted again.
    if (codigo <= 0) codigo = CriarNota();
    if (!m_master->Localizar({codigo})) return false;
    // Needs the located row, because the settings belong to the company of the note, which may
    // differ from the current one.
    lerConfig();
    RecarregarItens();
    // Stock adjustment by snapshot and movement item by item (geraFiEs, in moverEstoqueItem)
    // exclude each other, otherwise the same quantity would move twice. A note with an FKVENDA is
    // left out of the snapshot as well.
    AtualizarEstoque = m_config.baixarEstoqueNfe && !m_config.geraFiEs && m_master->Inteiro("FKVENDA") <= 0;
    // Whatever a previously opened note left behind is dropped first, so its quantities can't be
    // compared with the items of this one.
    m_temSnapshot = false;
    FSnapshotEstoque.clear();
    if (AtualizarEstoque) CapturaSnapshotEstoque();
    m_transmitirLiberado = false;
    if (abertura.editar && Aberta()) EditarMaster();
    return true;
}

// Uses the company stored in the note and falls back to the current company when no row is loaded
// or its FKEMPRESA is not positive.
void TEdicaoNFe::lerConfig()
{
    int empresa = m_master->TemLinha() ? m_master->Inteiro("FKEMPRESA") : 0;
    if (empresa <= 0) empresa = m_dados.idEmpresa;
    m_config = LerConfigNFe(m_dados, empresa);
}

int TEdicaoNFe::CriarNota()
{
    if (m_master->EmEdicao()) m_master->Cancelar();
    // Must precede Inserir: novoMaster takes the company, series and initial number from m_config.
    m_config = LerConfigNFe(m_dados, m_dados.idEmpresa);
    m_master->Inserir();
    // antesPostarMaster runs within this transaction, so its update of EMPRESA and the new row are
    // kept or undone together. The copy of the flag in m_config changes only afterwards, in
    // aposPostarMaster, once the commit has succeeded.
    emTransacao([&] { PostarComChaveNova(m_dados, *m_master, QStringLiteral("NFE_MASTER")); });
    aposPostarMaster();
    return Codigo();
}

QString TEdicaoNFe::proximoCNF(int numero) const
{
    // The code has a fixed width of 8 digits, so a shorter value is padded on the left: 4321
    // becomes "00004321".
    return QString::number(FiscDFeUtil::GerarCodigoDFe(numero, 8)).rightJustified(8, QLatin1Char('0'));
}

void TEdicaoNFe::novoMaster(TEditorRegistro& m)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    m.Define(QStringLiteral("CODIGO"), ChaveNova(m_dados, QStringLiteral("NFE_MASTER")));
    m.Define(QStringLiteral("FKEMPRESA"), m_config.empresa);
    m.Define(QStringLiteral("SITUACAO"), QStringLiteral("1"));
    m.Define(QStringLiteral("MODELO"), QStringLiteral("55"));
    m.Define(QStringLiteral("SERIE"), m_config.serie);
    m.Define(QStringLiteral("DATA_EMISSAO"), hoje);
    m.Define(QStringLiteral("DATA_SAIDA"), hoje);
    m.Define(QStringLiteral("FINALIDADE"), QStringLiteral("0"));
    m.Define(QStringLiteral("MOVIMENTO"), QStringLiteral("S"));
    // InserirItem accepts no item unless the CFOP of the note exists and is active in the CFOP
    // table, and that applies to this default too.
    m.Define(QStringLiteral("CFOP"), 5102);
    m.Define(QStringLiteral("TIPO_FRETE"), QStringLiteral("5"));
    m.Define(QStringLiteral("CONSUMIDOR_FINAL"), QStringLiteral("N"));
    m.Define(QStringLiteral("QVOL"), 1);
    m.Define(QStringLiteral("MARCA"), QStringLiteral("MARCA"));
    m.Define(QStringLiteral("ESPECIE"), QStringLiteral("ESPECIE"));
    if (!m_config.obsFisco.isEmpty()) m.Define(QStringLiteral("OBSFISCO"), m_config.obsFisco);
    if (m_config.transportadorPadrao > 0) m.Define(QStringLiteral("ID_TRANSPORTADOR"), m_config.transportadorPadrao);
    for (const char* c : {"INDPAG", "TPPAG", "TPINTEGRA", "TPBANDEIRA"}) m.Define(QLatin1String(c), 0);
    for (const QString& c : zerosDoMaster()) m.Define(c, Currency());
    // The number shown until the first post; the counter gives the one the NF-e keeps.
    int provisorio = m_config.numeroInicial;
    // Looks only at the same company and series: a highest NUMERO of 41 shows 42, and an empty
    // series shows 1. Nothing is reserved by this, since antesPostarMaster draws the definitive
    // number and replaces both NUMERO and CNF.
    if (!m_config.usarNumeroInicial) {
        provisorio = m_dados
                         .Valor(QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) FROM NFE_MASTER "
                                               "WHERE SERIE = ? AND FKEMPRESA = ?"),
                                {m_config.serie, m_config.empresa})
                         .toInt() +
                     1;
    }
    m.Define(QStringLiteral("NUMERO"), provisorio);
    m.Define(QStringLiteral("CNF"), proximoCNF(provisorio));
}

void TEdicaoNFe::antesPostarMaster(TEditorRegistro& m)
{
    // A number is drawn only for a new row. An edited note keeps its NUMERO, so saving it
    // repeatedly uses up no further numbers.
    if (m.Inserindo()) {
        const QString serie = m.Texto("SERIE");
        const int empresa = m.Inteiro("FKEMPRESA");
        int numero = 0;
        if (!m_config.usarNumeroInicial) {
            numero = m_dados.ProximoNumeroFiscal(QStringLiteral("55"), empresa, serie, 0, false);
        } else {
            const int inicial = m_config.numeroInicial;
            const int existentes =
                m_dados
                    .Valor(QStringLiteral("SELECT COUNT(*) FROM NFE_MASTER WHERE SERIE = ? AND FKEMPRESA = ? "
                                          "AND NUMERO = ?"),
                           {serie, empresa, inicial})
                    .toInt();
            // Checked before the counter is restarted and before the flag in EMPRESA is switched
            // off, so a refused number leaves both as they were and the user can correct the
            // setting.
            if (existentes > 0)
                throw EEdicaoNFe(u("O Numero Inicial da NFe (") + QString::number(inicial) +
                                 u(") ja existe na serie ") + serie +
                                 u(". Ajuste o Numero Inicial antes de reiniciar."));
            // An initial number of 0 or less starts the series at 1. The check above looked for
            // the configured value itself, so it is the repeated-number check further down that
            // catches a 1 already in use.
            numero = m_dados.ProximoNumeroFiscal(QStringLiteral("55"), empresa, serie, qMax(1, inicial), true);
            m_dados.Executa(QStringLiteral("UPDATE EMPRESA SET USAR_NUMERO_INICIAL = 'N' WHERE CODIGO = ?"), {empresa});
        }
        m.Define(QStringLiteral("NUMERO"), numero);
        m.Define(QStringLiteral("CNF"), proximoCNF(numero));
        // The row's own CODIGO is excluded, so only another note with the same number, company and
        // series counts. Throwing here stops the post.
        const int repetidas =
            m_dados
                .Valor(QStringLiteral("SELECT COUNT(*) FROM NFE_MASTER WHERE NUMERO = ? AND FKEMPRESA = ? "
                                      "AND SERIE = ? AND CODIGO <> ?"),
                       {numero, empresa, serie, m.Inteiro("CODIGO")})
                .toInt();
        if (repetidas > 0) throw EEdicaoNFe(u("Já existe nota com esta numeração!"));
    }
    // Fills a missing code only. An existing CNF is kept on later saves because it is part of the
    // access key of the NF-e.
    if (m.Texto("CNF").isEmpty()) m.Define(QStringLiteral("CNF"), proximoCNF(m.Inteiro("NUMERO")));
    // Without a logged-in user the column gets NULL, not 0.
    m.Define(QStringLiteral("FK_USUARIO"), m_dados.idUsuario > 0 ? QVariant(m_dados.idUsuario) : QVariant());
    m.Define(QStringLiteral("ID_EMITENTE"), m.Campo("FKEMPRESA"));
}

void TEdicaoNFe::aposPostarMaster()
{
    // The initial number was used once: the next NF-e counts on from it.
    if (m_config.usarNumeroInicial) {
        // antesPostarMaster has just changed this company's row in EMPRESA, so the company data is
        // opened again when it is the current company.
        if (m_config.empresa == m_dados.idEmpresa) m_dados.AbreEmpresa();
        // The copy in m_config has to follow the database. Left true, the next note created by
        // this object would ask for the same initial number and be refused as already existing.
        m_config.usarNumeroInicial = false;
    }
}

int TEdicaoNFe::Codigo() const
{
    return m_master->Inteiro("CODIGO");
}

QString TEdicaoNFe::Situacao() const
{
    return m_master->Texto("SITUACAO");
}

QString TEdicaoNFe::Titulo() const
{
    // ResultadoAutorizado uses the same test on formaEmissao to choose between status "2" and "7".
    return m_config.formaEmissao == 0 ? u("Emissão de NF-e") : u("Emissão de NFe - EM CONTINGÊNCIA");
}

QString TEdicaoNFe::TextoSituacao(const QString& situacao)
{
    static const QHash<QString, QString> t = {{"1", "ABERTA"},
                                              {"2", "TRANSMITIDA"},
                                              {"3", "CANCELADA"},
                                              {"4", "DUPLICIDADE"},
                                              {"5", "INUTILIZADA"},
                                              {"6", "USO DENEGADO"},
                                              {"7", QString::fromUtf8("CONTINGÊNCIA")}};
    // The code is trimmed before the look-up; an unknown one yields a null string.
    return t.value(situacao.trimmed());
}

TControlesNFe TEdicaoNFe::Controles() const
{
    TControlesNFe c;
    const QString s = Situacao();
    // A row still being inserted counts as open whatever its SITUACAO holds.
    const bool aberta = s == QLatin1String("1") || m_master->Inserindo();
    const bool pdv = m_abertura.programa == TProgramaNFe::PontoDeVenda;
    // A save enables transmission and the mirror until the next edit; F2 waits for that edit.
    c.gravar = aberta && m_abertura.gravar && !m_transmitirLiberado;
    c.importar = aberta && !pdv;
    c.cabecalho = aberta;
    c.gerarParcelas = aberta;
    c.abasEditaveis = aberta;
    c.gradesEditaveis = aberta && m_abertura.itensEditaveis;
    // For an open note, saving and transmitting take turns: before a save gravar can be true and
    // transmitir is false, after it the reverse. A note in status "7" can be transmitted without a
    // save, because it was issued in contingency and its fields are locked.
    c.transmitir = m_abertura.transmitir && (s == QLatin1String("7") || (aberta && m_transmitirLiberado));
    // A cancelled NF-e still prints its simplified DANFE with the cancelled mark.
    c.imprimir = s == QLatin1String("2") || s == QLatin1String("3") || s == QLatin1String("7");
    c.espelho = aberta && m_transmitirLiberado;
    return c;
}

// Used after a rollback, when the editor may hold values the database no longer has. The pending
// edit is cancelled first, then the row is read again.
void TEdicaoNFe::recarregarMaster()
{
    if (m_master->EmEdicao()) m_master->Cancelar();
    m_master->Recarregar();
}

// --- Master -----------------------------------------------------------------------------------

void TEdicaoNFe::EditarMaster()
{
    // Does nothing when an insert or edit is already under way, so DefinirMaster can call it for
    // each column.
    if (!m_master->EmEdicao()) m_master->Editar();
}

void TEdicaoNFe::DefinirMaster(const QString& coluna, const QVariant& valor)
{
    EditarMaster();
    m_master->Define(coluna, valor);
}

void TEdicaoNFe::GravarMaster()
{
    if (!m_master->EmEdicao()) return;
    // Read before posting, because the post ends the insert state and the call to aposPostarMaster
    // below depends on it.
    const bool inserindo = m_master->Inserindo();
    emTransacao([&] {
        if (inserindo)
            PostarComChaveNova(m_dados, *m_master, QStringLiteral("NFE_MASTER"));
        else
            m_master->Postar();
    });
    // Comes after the transaction, so a failed save leaves the initial-number setting in m_config
    // untouched and the next attempt uses it again.
    if (inserindo) aposPostarMaster();
}

void TEdicaoNFe::CancelarMaster()
{
    m_master->Cancelar();
}

QString TEdicaoNFe::ConsumidorFinalDoDestinatario(int idCliente)
{
    if (idCliente <= 0) return QStringLiteral("N");
    const QVariant cnpj = m_dados.Valor(QStringLiteral("SELECT P.CNPJ FROM PESSOA P WHERE P.CODIGO = ?"), {idCliente});
    if (!cnpj.isValid()) return QStringLiteral("N");
    QString t = texto(cnpj);
    for (const QChar c : {QLatin1Char(','), QLatin1Char('-'), QLatin1Char('.'), QLatin1Char('/')}) t.remove(c);
    // What remains after the punctuation is removed tells a person from a company by length: a CPF
    // has 11 characters and gives "S", a CNPJ has 14 and gives "N". An empty document, like a
    // missing recipient, gives "N".
    return t.size() < 12 && !t.isEmpty() ? QStringLiteral("S") : QStringLiteral("N");
}

// Reads PESSOA on each call, so a changed recipient takes effect immediately. An empty result
// means the state is unknown, which preencherDoProduto treats as the company's own state.
QString TEdicaoNFe::UFDestinatario()
{
    const int cliente = m_master->Inteiro("ID_CLIENTE");
    if (cliente <= 0) return {};
    return texto(m_dados.Valor(QStringLiteral("SELECT UF FROM PESSOA WHERE CODIGO = ?"), {cliente})).toUpper();
}

Currency TEdicaoNFe::AliquotaInterestadual()
{
    QString destino = UFDestinatario();
    // Without a known destination the company's own state is used. A state that has no ICMS
    // column, or a company without a UF, gives 0 and skips the look-up.
    if (destino.isEmpty()) destino = m_config.uf;
    if (TDados::ColunaIcmsDoEstado(destino).isEmpty() || m_config.uf.isEmpty()) return {};
    return Currency::fromDouble(m_dados.BuscaIcms(QString(), m_config.uf, destino));
}

// --- Discount ---------------------------------------------------------------------------------

QString TEdicaoNFe::FormataPercentual(Currency p)
{
    // Drops trailing zeros, then a bare separator: 12.50 becomes "12,5" and 10.00 becomes "10".
    // The test for a dot protects the zeros of a whole number such as 100.
    QString t = p.roundTo(2).toString(2);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString TEdicaoNFe::PercentualDesconto() const
{
    const Currency sub = m_master->Moeda("SUBTOTAL");
    // Avoids a division by zero for a note without items. Otherwise a discount of 15.00 on a
    // subtotal of 120.00 gives 1500 / 120, shown as "12,5".
    if (sub <= Currency()) return QStringLiteral("0");
    return FormataPercentual(m_master->Moeda("DESCONTO") * Currency::fromInt(100) / sub);
}

// Goes through DefinirMaster, which opens the edit when needed, and the reaction on DESCONTO then
// refreshes TOTAL. Nothing is posted until SairDesconto or a save.
void TEdicaoNFe::DefinirDesconto(Currency desconto)
{
    DefinirMaster(QStringLiteral("DESCONTO"), desconto.toVariant());
}

// Rebuilds and posts the totals first, so the percentage returned is worked out from the stored
// subtotal and discount.
QString TEdicaoNFe::SairDesconto()
{
    emTransacao([&] { AtualizaTotais(); });
    return PercentualDesconto();
}

QString TEdicaoNFe::SairPercentual(const QString& digitado)
{
    QString t = digitado.trimmed();
    // Text that doesn't start with a digit or a separator counts as 0, so "abc" and "-5" both mean
    // no discount.
    if (t.isEmpty() || !(t.at(0).isDigit() || t.at(0) == QLatin1Char(',') || t.at(0) == QLatin1Char('.')))
        t = QStringLiteral("0");
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Text that can't be parsed becomes 0, and the two limits below keep the result between 0 and
    // 100, so the discount can't exceed the subtotal.
    Currency p = Currency::parse(t).value_or(Currency());
    if (p > Currency::fromInt(100)) p = Currency::fromInt(100);
    if (p < Currency()) p = Currency();
    // Keeps the reaction on DESCONTO quiet during the assignment below. The catch block has to
    // clear the flag as well, or a failure would leave that reaction switched off for the rest of
    // the edit.
    FUpdating = true;
    try {
        EditarMaster();
        const Currency sub = m_master->Moeda("SUBTOTAL");
        // The amount is derived from the subtotal: 12.5 percent of 200.00 is 25.00. A subtotal of
        // zero or less gives no discount.
        m_master->Define(QStringLiteral("DESCONTO"),
                         (sub > Currency() ? ImpostosNFe::Percentual(sub, p) : Currency()).toVariant());
        FUpdating = false;
        emTransacao([&] { AtualizaTotais(); });
    } catch (...) {
        FUpdating = false;
        throw;
    }
    // Returns the percentage after the limits were applied, so a typed "150" comes back as "100".
    return FormataPercentual(p);
}

// --- Items ------------------------------------------------------------------------------------

void TEdicaoNFe::RecarregarItens()
{
    m_itens.clear();
    if (Codigo() <= 0) return;
    // The LEFT JOIN keeps items whose product no longer exists; their DESCRICAO_PRODUTO is NULL.
    // CODIGO settles the order when two items share the same ITEM.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT D.*, P.DESCRICAO AS DESCRICAO_PRODUTO FROM NFE_DETALHE D "
                                                 "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FKNFE = ? "
                                                 "ORDER BY D.ITEM, D.CODIGO"),
                                  {Codigo()});
    // The column names are the same for every row: read them once.
    QStringList nomes;
    const QSqlRecord r = q.record();
    // Upper-case keys make look-ups in the maps independent of the case in which the driver
    // reports column names.
    for (int i = 0; i < r.count(); ++i) nomes << r.fieldName(i).toUpper();
    while (q.next()) {
        QVariantMap l;
        for (int i = 0; i < nomes.size(); ++i) l.insert(nomes[i], q.value(i));
        m_itens << l;
    }
}

void TEdicaoNFe::InserirItem()
{
    // An item still being edited is saved, not dropped. If that save throws, no new item is
    // started.
    if (m_item->EmEdicao()) GravarItem();
    const QVariant cfop = m_dados.Valor(QStringLiteral("SELECT 1 FROM CFOP WHERE CODIGO = ? AND ATIVO = 'S'"),
                                        {m_master->Inteiro("CFOP")});
    if (!cfop.isValid()) throw EEdicaoNFe(u("CFOP não encontrado!"));
    const int cliente = m_master->Inteiro("ID_CLIENTE");
    if (cliente <= 0 || !m_dados.Valor(QStringLiteral("SELECT 1 FROM PESSOA WHERE CODIGO = ?"), {cliente}).isValid())
        throw EEdicaoNFe(u("Cliente não encontrado!"));
    // A new item has no earlier quantity or product, so moverEstoqueItem must find nothing to take
    // back.
    QuantidadeAnterior = 0;
    m_produtoAnterior = 0;
    // The header is posted before the item begins, so AtualizaTotais later starts from a stored
    // row.
    if (m_master->EmEdicao()) GravarMaster();
    m_item->Inserir();
}

bool TEdicaoNFe::EditarItem(int codigo)
{
    if (m_item->EmEdicao()) {
        // Asking for the item already being edited keeps what was typed, where a new Localizar
        // would read the stored row.
        if (m_item->Inteiro("CODIGO") == codigo) return true;
        GravarItem();
    }
    // An item code of another note is refused, even though the row exists.
    if (!m_item->Localizar({codigo}) || m_item->Inteiro("FKNFE") != Codigo()) return false;
    // Remembered before the edit begins: moverEstoqueItem needs the old quantity and product to
    // take back the earlier movement.
    QuantidadeAnterior = m_item->Numero("QTD");
    m_produtoAnterior = m_item->Inteiro("ID_PRODUTO");
    if (m_master->EmEdicao()) GravarMaster();
    m_item->Editar();
    return true;
}

void TEdicaoNFe::DefinirItem(const QString& coluna, const QVariant& valor)
{
    if (!m_item->EmEdicao()) throw EEdicaoNFe(u("Nenhum item em edição."));
    m_item->Define(coluna, valor);
}

void TEdicaoNFe::CancelarItem()
{
    m_item->Cancelar();
    QuantidadeAnterior = 0;
}

// Keeps each product read in m_produtos, so taxes and the NCM check after a save use the same data
// without a new query. The LEFT JOIN leaves IBPT_CODIGO NULL when the product's NCM has no row in
// IBPT, which GravarItem tests.
QVariantMap TEdicaoNFe::produto(int codigo)
{
    const auto it = m_produtos.constFind(codigo);
    if (it != m_produtos.constEnd()) return it.value();
    QVariantMap p;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT P.CODIGO, P.CODBARRA, P.DESCRICAO, P.UNIDADE, P.PR_VENDA, P.TIPO, P.CSTICMS, "
                       "P.CST_EXTERNO, P.CFOP, P.CFOP_EXTERNO, P.CSOSN, P.CSOSN_EXTERNO, P.CEST, P.ALIQ_ICM, "
                       "P.ALIQ_ICMS_EXTERNO, P.ALIQ_IPI, P.CSTIPI, P.CSTE, P.CSTS, P.ALIQ_PIS, P.ALIQ_COF, P.FCP, "
                       "P.NCM, P.REDUCAO_BASE, P.MVA, P.PST_RET, P.VICMS_SUBSTITUTO, P.VBCSTRET, P.VICMSSTRET, "
                       "P.PESO_L, P.PESO_B, I.CODIGO AS IBPT_CODIGO FROM PRODUTO P "
                       "LEFT JOIN IBPT I ON I.CODIGO = P.NCM WHERE P.CODIGO = ?"),
        {codigo});
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) p.insert(r.fieldName(i).toUpper(), q.value(i));
    }
    // An unknown code is stored as an empty map too, so isEmpty is the test for "not found". That
    // answer stays until the entry is removed, as preencherDoProduto does.
    m_produtos.insert(codigo, p);
    return p;
}

void TEdicaoNFe::preencherDoProduto()
{
    TEditorRegistro& i = *m_item;
    const int codigo = i.Inteiro("ID_PRODUTO");
    // Choosing a product discards the cached copy, so a price or tax code changed in the meantime
    // is read again.
    m_produtos.remove(codigo);
    const QVariantMap p = produto(codigo);
    // An unknown product leaves the other fields of the item as they are.
    if (p.isEmpty()) return;
    const QString ufDestino = UFDestinatario();
    // A recipient without a UF is treated as in-state, which selects the internal CST, CSOSN, CFOP
    // and rate.
    const bool mesmoEstado = ufDestino.isEmpty() || ufDestino == m_config.uf;
    i.Define(QStringLiteral("DESCRICAO"), texto(p.value("DESCRICAO")).left(100));
    i.Define(QStringLiteral("PRECO"), moeda(p.value("PR_VENDA")).toVariant());
    i.Define(QStringLiteral("UNIDADE"), texto(p.value("UNIDADE")).left(3));
    i.Define(QStringLiteral("CFOP"), QString::number(m_master->Inteiro("CFOP")));
    Currency aliq = moeda(p.value("ALIQ_ICM"));
    QString cst = texto(p.value("CSTICMS"));
    QString csosn = texto(p.value("CSOSN"));
    if (!mesmoEstado) {
        aliq = moeda(p.value("ALIQ_ICMS_EXTERNO"));
        cst = texto(p.value("CST_EXTERNO"));
        csosn = texto(p.value("CSOSN_EXTERNO"));
    }
    QString cfop = i.Texto("CFOP");
    // The item starts with the CFOP of the note; with this setting at "S" the product's internal
    // or external CFOP replaces it, even when that one is empty.
    if (m_config.puxaCfopProduto == QLatin1String("S"))
        cfop = texto(mesmoEstado ? p.value("CFOP") : p.value("CFOP_EXTERNO"));
    // Last resort when neither source gave a CFOP. CST 060 and CSOSN 500 mark ICMS already
    // collected by substitution and lead to 5405, other codes to 5102.
    if (cfop.isEmpty() || cfop == QLatin1String("0"))
        cfop = (cst == QLatin1String("060") || csosn == QLatin1String("500")) ? QStringLiteral("5405")
                                                                              : QStringLiteral("5102");
    i.Define(QStringLiteral("CFOP"), cfop.left(4));
    i.Define(QStringLiteral("CST"), cst);
    i.Define(QStringLiteral("CSOSN"), csosn);
    i.Define(QStringLiteral("CST_PIS"), texto(p.value("CSTS")));
    i.Define(QStringLiteral("CST_COFINS"), texto(p.value("CSTS")));
    i.Define(QStringLiteral("CST_IPI"), texto(p.value("CSTIPI")));
    i.Define(QStringLiteral("NCM"), texto(p.value("NCM")));
    i.Define(QStringLiteral("CEST"), texto(p.value("CEST")));
    i.Define(QStringLiteral("ALIQ_PIS_ICMS"), moeda(p.value("ALIQ_PIS")).toVariant());
    i.Define(QStringLiteral("ALIQ_COFINS_ICMS"), moeda(p.value("ALIQ_COF")).toVariant());
    i.Define(QStringLiteral("ALIQ_IPI"), moeda(p.value("ALIQ_IPI")).toVariant());
    i.Define(QStringLiteral("TIPO"), texto(p.value("TIPO")).left(1));
    const QString barra = texto(p.value("CODBARRA"));
    // "SEM GTIN" is the literal the NF-e layout expects for a product without a barcode, so the
    // field must not be left blank.
    i.Define(QStringLiteral("COD_BARRA"), barra.isEmpty() ? QStringLiteral("SEM GTIN") : barra.left(14));
    // The interstate rate is looked up only for a recipient in another state; an in-state sale
    // passes 0.
    const Currency inter = mesmoEstado ? Currency() : AliquotaInterestadual();
    i.Define(QStringLiteral("ALIQ_ICMS"),
             ImpostosNFe::AliquotaPorCST(cst, mesmoEstado, moeda(p.value("ALIQ_ICM")), inter, aliq).toVariant());
}

// Runs before each post of an item: copies the row into a plain structure, adds the context from
// the master, settings and product, lets ImpostosNFe::Calcular work on it and writes the results
// back. Tax fields therefore follow the last edited amounts, including the copied discount and
// freight.
void TEdicaoNFe::antesPostarItem()
{
    TEditorRegistro& r = *m_item;
    const QVariantMap p = produto(r.Inteiro("ID_PRODUTO"));
    TImpostosItemNFe i;
    i.cst = r.Texto("CST");
    i.csosn = r.Texto("CSOSN");
    i.total = r.Moeda("TOTAL");
    i.seguro = r.Moeda("SEGURO");
    i.frete = r.Moeda("FRETE");
    i.outros = r.Moeda("OUTROS");
    i.desconto = r.Moeda("DESCONTO");
    i.baseIcms = r.Moeda("BASE_ICMS");
    i.aliqIcms = r.Moeda("ALIQ_ICMS");
    i.valorIcms = r.Moeda("VALOR_ICMS");
    i.baseIcmsSt = r.Moeda("BASE_ICMS_ST");
    i.valorIcmsSt = r.Moeda("VALOR_ICMS_ST");
    i.pstRet = r.Moeda("PST_RET");
    i.vicmsSubstituto = r.Moeda("VICMS_SUBSTITUTO");
    i.baseIpi = r.Moeda("BASE_IPI");
    i.aliqIpi = r.Moeda("ALIQ_IPI");
    i.valorIpi = r.Moeda("VALOR_IPI");
    i.basePis = r.Moeda("BASE_PIS_ICMS");
    i.aliqPis = r.Moeda("ALIQ_PIS_ICMS");
    i.valorPis = r.Moeda("VALOR_PIS_ICMS");
    i.baseCofins = r.Moeda("BASE_COFINS_ICMS");
    i.aliqCofins = r.Moeda("ALIQ_COFINS_ICMS");
    i.valorCofins = r.Moeda("VALOR_COFINS_ICMS");
    i.baseDesoneracao = r.Moeda("BASE_DESONERACAO");
    i.aliqDesoneracao = r.Moeda("ALIQ_DESONERACAO");
    TContextoImpostosNFe c;
    c.finalidade = m_master->Texto("FINALIDADE");
    c.consumidorFinal = m_master->Marcado("CONSUMIDOR_FINAL");
    c.crt = m_config.crt;
    c.reducaoBase = moeda(p.value("REDUCAO_BASE"));
    c.mva = moeda(p.value("MVA"));
    c.aliqInterestadual = AliquotaInterestadual();
    // With an unknown product the figures read from the empty map carry no information, and this
    // flag lets Calcular tell that apart from a product whose values are really zero.
    c.produtoEncontrado = !p.isEmpty();
    c.pstRet = moeda(p.value("PST_RET"));
    c.vicmsSubstituto = moeda(p.value("VICMS_SUBSTITUTO"));
    c.vbcstRet = moeda(p.value("VBCSTRET"));
    c.vicmsstRet = moeda(p.value("VICMSSTRET"));
    ImpostosNFe::Calcular(i, c);
    // Writes back only the columns listed below. Of the rates that is just ALIQ_ICMS; the IPI, PIS
    // and COFINS rates in the row stay as they were.
    const auto def = [&r](const char* coluna, Currency v) { r.Define(QLatin1String(coluna), v.toVariant()); };
    def("VICMSDESON", i.vicmsDeson);
    def("BASE_ICMS", i.baseIcms);
    def("ALIQ_ICMS", i.aliqIcms);
    def("VALOR_ICMS", i.valorIcms);
    def("BASE_ICMS_ST", i.baseIcmsSt);
    def("VALOR_ICMS_ST", i.valorIcmsSt);
    def("PST_RET", i.pstRet);
    def("VICMS_SUBSTITUTO", i.vicmsSubstituto);
    def("BASE_IPI", i.baseIpi);
    def("VALOR_IPI", i.valorIpi);
    def("BASE_PIS_ICMS", i.basePis);
    def("VALOR_PIS_ICMS", i.valorPis);
    def("BASE_COFINS_ICMS", i.baseCofins);
    def("VALOR_COFINS_ICMS", i.valorCofins);
    // Mirrors the test in moverEstoqueItem: an item with EVENDA "S" doesn't move stock and is
    // marked "N".
    if (m_config.geraFiEs)
        r.Define(QStringLiteral("GERA_ES"),
                 r.Texto("EVENDA") == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
}

void TEdicaoNFe::moverEstoqueItem(bool exclusao)
{
    // Item by item only; an item copied from a document that already moved its stock never moves.
    if (!m_config.geraFiEs) return;
    const TEditorRegistro& r = *m_item;
    if (r.Texto("EVENDA") == QLatin1String("S")) return;
    const QString mov = m_master->Texto("MOVIMENTO").toUpper();
    // A MOVIMENTO other than "E" or "S" moves no stock at all.
    if (mov != QLatin1String("E") && mov != QLatin1String("S")) return;
    const int produto = r.Inteiro("ID_PRODUTO");
    const double qtd = r.Numero("QTD");
    if (exclusao) {
        // The new quantity is passed before the previous one. A deletion thus passes 0 and the
        // stored quantity.
        m_estoque.AtualizaEstoque(produto, 0, qtd, mov, QStringLiteral("R"), true);
    } else if (m_produtoAnterior > 0 && m_produtoAnterior != produto) {
        // A replaced product needs two movements: going from 5 of product 10 to 3 of product 20
        // passes 0 and 5 for product 10, then 3 and 0 for product 20. If only the quantity changes
        // from 5 to 8, the single call below passes 8 and 5.
        m_estoque.AtualizaEstoque(m_produtoAnterior, 0, QuantidadeAnterior, mov, QStringLiteral("R"), true);
        m_estoque.AtualizaEstoque(produto, qtd, 0, mov, QStringLiteral("R"), true);
    } else {
        m_estoque.AtualizaEstoque(produto, qtd, QuantidadeAnterior, mov, QStringLiteral("R"), true);
    }
}

void TEdicaoNFe::GravarItem()
{
    if (!m_item->EmEdicao()) return;
    // The header is saved in a transaction of its own, so it stays saved even if the item fails
    // afterwards.
    if (m_master->EmEdicao()) GravarMaster();
    // State, values and key are captured before the post, because the catch block needs them once
    // the editor has left its edit state.
    const bool inserindo = m_item->Inserindo();
    const QVariantMap linha = m_item->Linha();
    const QVariantList chave = m_item->ChaveAtual();
    try {
        emTransacao([&] {
            // The post must come first: SomaItens and AtualizaNatureza read the items from the
            // database and would otherwise miss this one.
            if (inserindo)
                PostarComChaveNova(m_dados, *m_item, QStringLiteral("NFE_DETALHE"));
            else
                m_item->Postar();
            moverEstoqueItem(false);
            TPontosDeFalha::Passar("nfe.item.gravar");
            // Totals and CFOP are left alone for each part of a kit, so whoever sets this flag has
            // to bring them up to date when the last part is in.
            if (!FExplodindoKit) {
                AtualizaTotais();
                AtualizaNatureza();
            }
        });
    } catch (...) {
        // The transaction is undone: the item goes back to its state with what was typed.
        if (!m_item->EmEdicao()) {
            // Both sets of hooks are taken off while the values go back. NovoRegistro would draw a
            // new key and reset the fields, and the reaction on ID_PRODUTO would overwrite a typed
            // price with the one of the product.
            const auto gancho = m_item->NovoRegistro;
            m_item->NovoRegistro = nullptr;
            const auto reacoes = m_item->AoAlterar;
            m_item->AoAlterar.clear();
            if (inserindo) {
                m_item->Inserir();
            } else {
                // The rollback brought the old row back, so it is located by the key saved earlier
                // and the typed values are laid over it.
                m_item->Localizar(chave);
                m_item->Editar();
            }
            for (auto it = linha.begin(); it != linha.end(); ++it) m_item->Define(it.key(), it.value());
            m_item->NovoRegistro = gancho;
            m_item->AoAlterar = reacoes;
        }
        // AtualizaTotais may already have put new totals in the master editor that the rollback
        // removed from the database.
        recarregarMaster();
        throw;
    }
    // Cleared only after the commit: on a failure the old quantity and product are still needed
    // for the next attempt.
    QuantidadeAnterior = 0;
    m_produtoAnterior = 0;
    m_transmitirLiberado = false;
    RecarregarItens();
    if (FExplodindoKit) return;
    // The NCM of the product must be a known one; the item stays saved.
    const QVariantMap p = produto(m_item->Inteiro("ID_PRODUTO"));
    // Callers must take this exception as a notice after a completed save: the item, stock and
    // totals are already committed, and repeating the save would be wrong.
    if (!p.isEmpty() && p.value("IBPT_CODIGO").isNull())
        throw ENCMNaoEncontrado(u("NCM do produto \"%1\" - \"%2\" Não foi encontrado!")
                                    .arg(u(" - ") + texto(p.value("CODIGO")) + u("-") + texto(p.value("NCM")),
                                         texto(p.value("DESCRICAO"))));
}

void TEdicaoNFe::ExcluirItem(int codigo)
{
    if (!Aberta()) return;
    // An edit in progress is discarded, whichever item it belongs to, because the same editor is
    // needed to locate the one to delete.
    if (m_item->EmEdicao()) m_item->Cancelar();
    if (!m_item->Localizar({codigo}) || m_item->Inteiro("FKNFE") != Codigo()) return;
    try {
        emTransacao([&] {
            // Comes before Excluir because it reads the product, quantity and EVENDA from the row
            // about to be deleted.
            moverEstoqueItem(true);
            m_item->Excluir();
            if (!FExplodindoKit) {
                // Closes the gap left by the deleted item before the totals are rebuilt. As in
                // GravarItem, both steps are left out during a kit explosion.
                RenumeraItens();
                AtualizaTotais();
            }
        });
    } catch (...) {
        // The master editor and the item list are both read again, so they show the state after
        // the rollback.
        recarregarMaster();
        RecarregarItens();
        throw;
    }
    RecarregarItens();
}

TSomaItensNFe TEdicaoNFe::SomaItens()
{
    TSomaItensNFe s;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT TOTAL, BASE_IPI, BASE_PIS_ICMS, BASE_COFINS_ICMS, VALOR_IPI, VALOR_PIS_ICMS, "
                       "VALOR_COFINS_ICMS, DESCONTO, DESPESAS, FRETE, SEGURO, VICMSDESON, TRIB_MUN, TRIB_EST, "
                       "TRIB_FED, TRIB_IMP, QTD, VFCPUFDEST, VICMSUFDEST, VICMSUFREMET, CST, CSOSN, BASE_ICMS, "
                       "VALOR_ICMS, BASE_ICMS_ST, VALOR_ICMS_ST FROM NFE_DETALHE WHERE FKNFE = ?"),
        {Codigo()});
    // These regimes are classified by CSOSN, the others by CST, which decides below whether an
    // item's own ICMS counts.
    const bool simples = m_config.crt == 1 || m_config.crt == 2 || m_config.crt == 4;
    while (q.next()) {
        ++s.itens;
        // Position ties each target to one of the first 20 columns of the SELECT, from TOTAL to
        // VICMSUFREMET. A new column there means changing this list, the loop limit and the
        // indexes 20 to 25 used below.
        Currency* alvos[] = {&s.subtotal, &s.bipi,        &s.bpis,       &s.bcofins,     &s.vlipi,
                             &s.vlpis,    &s.vlcof,       &s.desconto,   &s.despesas,    &s.frete,
                             &s.seguro,   &s.desoneracao, &s.tmun,       &s.test,        &s.tfed,
                             &s.timp,     &s.tqtd,        &s.vfcpufdest, &s.vicmsufdest, &s.vicmsufremet};
        for (int i = 0; i < 20; ++i) *alvos[i] += moeda(q.value(i));
        const QString cst = ImpostosNFe::LimpaCodigo(texto(q.value(20)));
        const QString csosn = ImpostosNFe::LimpaCodigo(texto(q.value(21)));
        // An item's own ICMS enters the header only under CSOSN 900 or a CST that carries it. With
        // crt 1, an item with CSOSN 102 and a BASE_ICMS of 100.00 adds nothing to s.bicms.
        const bool proprio = simples ? csosn == QLatin1String("900") : ImpostosNFe::CSTComIcmsProprio(cst);
        if (proprio) {
            s.bicms += moeda(q.value(22));
            s.vlicms += moeda(q.value(23));
        }
        // Substitution withheld earlier (CST 60, CSOSN 500) stays on the item only.
        if (!cst.endsWith(QLatin1String("60")) && csosn != QLatin1String("500")) {
            s.baseIcmsSt += moeda(q.value(24));
            s.valorIcmsSt += moeda(q.value(25));
        }
    }
    return s;
}

// Recomputes the header from the stored items instead of adjusting the old figures, so repeated
// calls give the same result. It opens no transaction; the callers shown here wrap it in
// emTransacao. Header values typed but not yet saved are posted along with the totals.
void TEdicaoNFe::AtualizaTotais()
{
    const TSomaItensNFe s = SomaItens();
    FUpdating = true;
    try {
        TEditorRegistro& m = *m_master;
        if (!m.EmEdicao()) m.Editar();
        const auto def = [&m](const char* c, Currency v) { m.Define(QLatin1String(c), v.toVariant()); };
        def("SUBTOTAL", s.subtotal);
        def("BASE_IPI", s.bipi);
        def("BASEICMS", s.bicms);
        def("BASE_ICMS_ST", s.baseIcmsSt);
        def("BASEICMSPIS", s.bpis);
        def("BASEICMSCOF", s.bcofins);
        def("TOTAL_IPI", s.vlipi);
        def("TOTALICMS", s.vlicms);
        def("VALOR_ICMS_ST", s.valorIcmsSt);
        def("TOTALICMSPIS", s.vlpis);
        def("TOTALICMSCOFINS", s.vlcof);
        def("TOTAL_DESONERACAO", s.desoneracao);
        def("VFCPUFDEST", s.vfcpufdest);
        def("VICMSUFDEST", s.vicmsufdest);
        def("VICMSUFREMET", s.vicmsufremet);
        def("TRIB_MUN", s.tmun);
        def("TRIB_IMP", s.timp);
        def("TRIB_EST", s.test);
        def("TRIB_FED", s.tfed);
        // With the last item gone, a remaining discount would push TOTAL below zero.
        if (s.itens == 0) def("DESCONTO", Currency());
        // Freight, other costs, insurance and discount come from the header, not from the item
        // sums. Subtotal 100, IPI 5, freight 10, substitution 8, discount 3 and relief 2 give 100
        // + 5 + 10 + 8 - 3 - 2 = 118.
        def("TOTAL", s.subtotal + s.vlipi + m.Moeda("FRETE") + m.Moeda("OUTROS") + m.Moeda("SEGURO") + s.valorIcmsSt -
                         m.Moeda("DESCONTO") - s.desoneracao);
        m.Postar();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

// Numbers the items from 1 without gaps in their present order: after item 2 is deleted, 1, 3 and
// 4 become 1, 2 and 3.
void TEdicaoNFe::RenumeraItens()
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO FROM NFE_DETALHE WHERE FKNFE = ? ORDER BY ITEM, CODIGO"), {Codigo()});
    // The codes are collected before the first UPDATE, so the query isn't still reading rows whose
    // ITEM is being changed.
    QList<int> codigos;
    while (q.next()) codigos << q.value(0).toInt();
    for (int n = 0; n < codigos.size(); ++n)
        m_dados.Executa(QStringLiteral("UPDATE NFE_DETALHE SET ITEM = ? WHERE CODIGO = ?"), {n + 1, codigos.at(n)});
}

void TEdicaoNFe::AtualizaNatureza()
{
    // Only "N" turns this off. An empty setting still lets the header follow the items, although
    // preencherDoProduto takes the product's CFOP only on "S".
    if (m_config.puxaCfopProduto == QLatin1String("N")) return;
    if (m_master->Texto("FINALIDADE") == QLatin1String("3")) return;
    // The CFOP used by the largest number of items wins, and the lowest one on a tie: 5102, 5102
    // and 5405 give 5102, while one of each also gives 5102.
    const QVariant cfop =
        m_dados.Valor(QStringLiteral("SELECT D.CFOP FROM NFE_DETALHE D WHERE D.FKNFE = ? AND D.CFOP IS NOT NULL "
                                     "GROUP BY D.CFOP ORDER BY COUNT(*) DESC, D.CFOP"),
                      {Codigo()});
    const int codigo = texto(cfop).toInt();
    // Without any CFOP on the items, or with the same one already in the header, the master isn't
    // posted a second time.
    if (codigo <= 0 || codigo == m_master->Inteiro("CFOP")) return;
    if (!m_master->EmEdicao()) m_master->Editar();
    m_master->Define(QStringLiteral("CFOP"), codigo);
    m_master->Postar();
}

// --- Look-up lists ---------------------------------------------------------------------------

namespace {
// Expects an integer code in the first column and its label in the second.
QVector<TOpcaoNFe> opcoes(TDados& d, const QString& sql, const QVariantList& p = {})
{
    QVector<TOpcaoNFe> r;
    QSqlQuery q = d.Executa(sql, p);
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}
} // namespace

QVector<TOpcaoNFe> TEdicaoNFe::Destinatarios()
{
    // COALESCE is needed for the label: joining text with NULL gives NULL, so a person without a
    // CNPJ would lose the name as well.
    return opcoes(m_dados,
                  QStringLiteral("SELECT CODIGO, TRIM(COALESCE(RAZAO, '')) || ' | ' || TRIM(COALESCE(CNPJ, '')) "
                                 "FROM PESSOA WHERE CLI = 'S' OR FORN = 'S' ORDER BY RAZAO"));
}

TDestinatarioNFe TEdicaoNFe::Destinatario(int codigo)
{
    // Returned with its default values when the code is not positive or has no row.
    TDestinatarioNFe d;
    if (codigo <= 0) return d;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, RAZAO, UF, CNPJ, EMAIL1, ISENTO FROM PESSOA WHERE CODIGO = ?"), {codigo});
    if (!q.next()) return d;
    d.codigo = q.value(0).toInt();
    d.razao = texto(q.value(1));
    d.uf = texto(q.value(2));
    d.cnpj = texto(q.value(3));
    d.email = texto(q.value(4));
    d.isento = marcado(q.value(5));
    return d;
}

QVector<TOpcaoNFe> TEdicaoNFe::Cfops()
{
    return opcoes(m_dados, QStringLiteral("SELECT CODIGO, CODIGO || ' - ' || COALESCE(DESCRICAO, '') FROM CFOP "
                                          "WHERE ATIVO = 'S' ORDER BY CODIGO"));
}

QString TEdicaoNFe::DescricaoCfop(int codigo)
{
    // An inactive CFOP gives no description, in line with Cfops and with the check in InserirItem.
    return texto(
        m_dados.Valor(QStringLiteral("SELECT DESCRICAO FROM CFOP WHERE CODIGO = ? AND ATIVO = 'S'"), {codigo}));
}

QVector<TOpcaoNFe> TEdicaoNFe::Transportadoras()
{
    return opcoes(m_dados, QStringLiteral("SELECT CODIGO, COALESCE(NOME, '') FROM TRANSPORTADORA WHERE ATIVO = 'S' "
                                          "ORDER BY NOME"));
}

TOpcaoNFe TEdicaoNFe::Transportadora(int codigo)
{
    if (codigo <= 0) return {};
    // Inactive carriers are found as well, unlike in Transportadoras, so a note that already uses
    // one can still show its name. The code comes back even when no row matches.
    return {codigo, texto(m_dados.Valor(QStringLiteral("SELECT NOME FROM TRANSPORTADORA WHERE CODIGO = ?"), {codigo}))};
}

QString TEdicaoNFe::FantasiaEmpresa()
{
    return texto(m_dados.Valor(QStringLiteral("SELECT FANTASIA FROM EMPRESA WHERE CODIGO = ?"),
                               {m_master->Inteiro("FKEMPRESA")}));
}

// --- References -------------------------------------------------------------------------------

QVector<QVariantMap> TEdicaoNFe::Referencias()
{
    QVector<QVariantMap> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, REFERENCIA FROM NFE_REFERENCIA WHERE FK_NFE = ? ORDER BY CODIGO"), {Codigo()});
    while (q.next()) r << QVariantMap{{"CODIGO", q.value(0)}, {"REFERENCIA", q.value(1)}};
    return r;
}

void TEdicaoNFe::AdicionarReferencia(const QString& chave)
{
    // A blank key is ignored, and a longer text is cut to 50 characters when stored. The key of
    // the new row is drawn in the same transaction as the insert.
    const QString limpa = chave.trimmed();
    if (limpa.isEmpty()) return;
    emTransacao([&] {
        const int codigo = ChaveNova(m_dados, QStringLiteral("NFE_REFERENCIA"));
        m_dados.Executa(QStringLiteral("INSERT INTO NFE_REFERENCIA (CODIGO, FK_NFE, REFERENCIA) VALUES (?, ?, ?)"),
                        {codigo, Codigo(), limpa.left(50)});
    });
}

// --- Closing ----------------------------------------------------------------------------------

bool TEdicaoNFe::OferecerExclusaoAoFechar()
{
    // True means the note is gone and nothing is left to save; false covers a refusal, a note with
    // items, one that isn't open, and a failure.
    try {
        // Emptiness is judged by m_itens, the list in memory, so it relies on RecarregarItens
        // having run after the last change.
        if (!m_master->TemLinha() || !m_itens.isEmpty()) return false;
        if (!m_master->Inserindo() && !Aberta()) return false;
        if (!TDialogo::Confirmar(QStringLiteral("NFe"), u("A NFe está vazia deseja excluir ela?"))) return false;
        // Done while the note still exists, because Fechar makes this adjustment only for a note
        // that is open.
        if (AtualizarEstoque) AjustaEstoquePorSnapshot();
        // A row that was never posted has nothing in the database to delete, so cancelling the
        // insert is enough.
        if (m_master->Inserindo()) {
            m_master->Cancelar();
            return true;
        }
        if (m_master->EmEdicao()) m_master->Cancelar();
        const TExclusaoNotaAberta r =
            moduloNFe().ExcluirNotaAberta(Codigo(), m_master->Inteiro("FKEMPRESA"), m_master->Texto("SERIE"),
                                          m_master->Inteiro("NUMERO"), m_master->Data("DATA_EMISSAO"));
        // The module can decide to keep the note. The row is then read again and the caller goes
        // on as with any open note.
        if (r == TExclusaoNotaAberta::enMantidaAberta) {
            m_master->Recarregar();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // Errors are logged and not passed on, so a failed offer doesn't prevent closing.
        TLog::Erro(kModulo, QStringLiteral("oferta de exclusao no fechamento"), QString::fromUtf8(e.what()));
        return false;
    }
}

void TEdicaoNFe::Fechar()
{
    // The pending header and item are stored before the stock adjustment, which then works on
    // saved quantities. An exception from either save leaves this method before stock is touched.
    if (m_master->EmEdicao()) GravarMaster();
    if (m_item->EmEdicao()) GravarItem();
    if (AtualizarEstoque && Aberta()) AjustaEstoquePorSnapshot();
}

// --- Outcomes ---------------------------------------------------------------------------------

void TEdicaoNFe::gravarResultado(const QString& situacao, const TRetornoNFe* documento, bool horas)
{
    // Read once, so the issue and departure times are identical.
    const QTime agora = TAmbiente::Atual().Agora().time();
    emTransacao([&] {
        EditarMaster();
        // Without a document the key, XML and protocol already stored are left untouched.
        if (documento) {
            // The Id of an NF-e is "NFe" followed by the 44-digit access key; dropping 3
            // characters leaves the key alone.
            m_master->Define(QStringLiteral("CHAVE"), documento->id.mid(3));
            m_master->Define(QStringLiteral("XML"), documento->xml);
            m_master->Define(QStringLiteral("PROTOCOLO"), documento->protocolo);
            m_master->Define(QStringLiteral("FLAG"), QStringLiteral("N"));
        }
        m_master->Define(QStringLiteral("SITUACAO"), situacao);
        if (horas) {
            m_master->Define(QStringLiteral("HORA_EMISSAO"), agora);
            m_master->Define(QStringLiteral("HORA_SAIDA"), agora);
        }
        m_master->Postar();
    });
}

bool TEdicaoNFe::ResultadoAutorizado(const TRetornoNFe& r)
{
    // The tax authority answers 100 for an authorised NF-e and 150 for one authorised after the
    // deadline. With any other code the row is left as it is.
    if (r.cStat != 100 && r.cStat != 150) {
        TDialogo::Avisar(QStringLiteral("NFe"), u("Nota não foi autorizada!\r\ncStat: ") + QString::number(r.cStat) +
                                                    u("\r\n") + u("Motivo: ") + r.motivo);
        return false;
    }
    try {
        gravarResultado(m_config.formaEmissao != 0 ? QStringLiteral("7") : QStringLiteral("2"), &r, true);
        // Called after the outcome is committed, so a failure in it doesn't take back the stored
        // authorisation.
        if (AposAutorizar) AposAutorizar(*this, r);
    } catch (const std::exception& e) {
        try {
            // Undoes what the callback may have left pending. A failure of the rollback itself is
            // ignored, so the original error still reaches the user.
            m_dados.Rollback();
        } catch (const std::exception&) {
            IgnorarFalha(kModulo, QStringLiteral("desfazer apos nota transmitida"));
        }
        recarregarMaster();
        TDialogo::Erro(QStringLiteral("NFe"), u("Erro ao processar nota transmitida: ") + QString::fromUtf8(e.what()));
        return false;
    }
    if (r.cStat == 100)
        TDialogo::Informar(QStringLiteral("NFe"), u("Nota Transmitida com sucesso!"));
    else
        TDialogo::Informar(QStringLiteral("NFe"),
                           u("Nota Transmitida com sucesso!\r\nATENÇÃO: Autorizada fora do prazo de 7 dias "
                             "(cStat 150)\r\nProtocolo: ") +
                               r.protocolo);
    return false;
}

bool TEdicaoNFe::ResultadoCancelado(const QString& motivo)
{
    // No document and no times are passed, so the cancelled note keeps its key, XML, protocol and
    // original hours.
    gravarResultado(QStringLiteral("3"), nullptr, false);
    TDialogo::Informar(QStringLiteral("NFe"), motivo);
    return true;
}

bool TEdicaoNFe::ResultadoDenegado(const TRetornoNFe& r)
{
    // A denied note stores its key, XML and protocol just as an authorised one does.
    gravarResultado(QStringLiteral("6"), &r, true);
    return true;
}

bool TEdicaoNFe::ResultadoDuplicidade(const TRetornoNFe& r)
{
    // Status "4" is stored before any recovery; on cStat 613 RecuperaNFe then tries to bring the
    // note to "2", and if that fails it can remain a duplicate.
    gravarResultado(QStringLiteral("4"), nullptr, true);
    if (r.cStat == 613) {
        RecuperaNFe();
        return false;
    }
    TDialogo::Informar(QStringLiteral("NFe"), r.motivo);
    return true;
}

bool TEdicaoNFe::ResultadoInutilizado(const QString& motivo)
{
    gravarResultado(QStringLiteral("5"), nullptr, false);
    TDialogo::Informar(QStringLiteral("NFe"), motivo);
    return true;
}

bool TEdicaoNFe::RecuperaNFe()
{
    try {
        // Pending edits are dropped, so the values passed on are the stored ones and no old edit
        // can later overwrite what the module writes.
        if (m_master->EmEdicao()) m_master->Cancelar();
        const bool ok =
            moduloNFe().RecuperaNFe(Codigo(), m_master->TextoCru("XML"), m_master->Moeda("TRIB_FED"),
                                    m_master->Moeda("TRIB_EST"), m_master->Moeda("TRIB_MUN"), QStringLiteral("NFe"));
        // The module works on the database, not on this editor, so the row must be read again
        // before SITUACAO is tested. Success needs both a true result and status "2".
        m_master->Recarregar();
        return ok && m_master->Texto("SITUACAO") == QLatin1String("2");
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, QStringLiteral("RecuperaNFe"), erro);
        // Read again on failure too, since the module may have changed the row before it threw.
        m_master->Recarregar();
        TDialogo::Erro(QStringLiteral("NFe"), erro);
        return false;
    }
}
