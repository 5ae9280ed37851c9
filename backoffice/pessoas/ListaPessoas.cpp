/*
 * Searches, deletes and seeds the PESSOA rows behind the person list. A search takes a snapshot of
 * the screen's choices, turns it into a bound statement without touching the database, and then
 * runs that statement to replace the rows in memory. TBuscaPessoas splits these steps: the
 * statement is built on a pool thread, while the query runs on the thread of the object, so the
 * data module's connection is not used from the pool. The tab and column numbers are plain
 * indexes, so the caption lists, the search columns and the selected fields must keep the same
 * order. The delete and the default consumer write in a transaction of their own.
 */
#include "backoffice/pessoas/ListaPessoas.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/db/TransacaoDados.h"

#include <QDate>
#include <QMetaObject>
#include <QSqlQuery>
#include <QThread>

namespace pessoas {

namespace {

const QString kModulo = QStringLiteral("Pessoas");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The base statement: every person of every company but the placeholder rows of code 0 or below.
const char* const kBase = "SELECT CODIGO, RAZAO, FANTASIA, CNPJ, IE, ENDERECO, MUNICIPIO, UF, TIPO_RECEBIMENTO "
                          "FROM PESSOA WHERE CODIGO > 0 /*where*/";

const char* const kPapeis[] = {"CLI", "FUN", "FORN", "ADM", "PARC"};

} // namespace

// The order is shared with the SELECT list of kBase and with Colunas(): a column added or moved in
// one must be added or moved in all three, or captions and values part ways.
const QStringList& TListaPessoas::Titulos()
{
    static const QStringList t{u("Código"),   u("Nome/Razão"), u("Apelido/Fantasia"),
                               u("CPF/CNPJ"), u("RG/IE"),      u("Endereço"),
                               u("Cidade"),   u("UF"),         u("Recebimento")};
    return t;
}

const QStringList& TListaPessoas::Papeis()
{
    static const QStringList t{u("Clientes"), u("Funcionários"), u("Fornecedores"), u("Administradoras"),
                               u("Parceiros"), u("Todos")};
    return t;
}

const QStringList& TListaPessoas::Situacoes()
{
    static const QStringList t{u("Ativos"), u("Inativos"), u("Todos")};
    return t;
}

// The position in this vector is the `coluna` number of a search. Captions are taken from
// Titulos() by index, so only the field and the kind of match are stated here.
QVector<TColunaPesquisa> TListaPessoas::Colunas()
{
    const QStringList& t = Titulos();
    return {{t[0], QStringLiteral("CODIGO"), TTipoPesquisa::Codigo, {}},
            {t[1], QStringLiteral("RAZAO"), TTipoPesquisa::Parte, {}},
            {t[2], QStringLiteral("FANTASIA"), TTipoPesquisa::Parte, {}},
            {t[3], QStringLiteral("CNPJ"), TTipoPesquisa::Inicio, {}},
            {t[4], QStringLiteral("IE"), TTipoPesquisa::Inicio, {}},
            {t[5], QStringLiteral("ENDERECO"), TTipoPesquisa::Parte, {}},
            {t[6], QStringLiteral("MUNICIPIO"), TTipoPesquisa::Parte, {}},
            {t[7], QStringLiteral("UF"), TTipoPesquisa::Inicio, {}},
            {t[8], QStringLiteral("TIPO_RECEBIMENTO"), TTipoPesquisa::Inicio, {}}};
}

TListaPessoas::TListaPessoas(TDados& dados) : m_dados(dados), m_pesquisa(Colunas()) {}

void TListaPessoas::CarregarDireitos()
{
    m_direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnPessoas"), QStringLiteral("frmPessoas"));
}

// Copies everything the search depends on, so a tab or column changed afterwards does not alter a
// search already started. The text is trimmed before it is cut to 35 characters, so leading blanks
// do not use up the limit: "  ana " becomes "ANA".
TParametrosPessoas TListaPessoas::Parametros(const QString& texto) const
{
    TParametrosPessoas p;
    p.coluna = m_pesquisa.Coluna();
    p.ascendente = m_pesquisa.Direcao() == QLatin1String(" ASC");
    p.porParte = TPesquisaLista::PorParteDaEmpresa(m_dados);
    p.texto = texto.trimmed().toUpper().left(35);
    p.papel = papel;
    p.situacao = situacao;
    return p;
}

// Combines up to three conditions: the text, the role and the status. With papel 2 and situacao 0
// the added conditions are FORN = 'S' and ATIVO = 'S'; with papel 5 and situacao 2 neither is
// added.
TConsultaPesquisa TListaPessoas::MontarConsulta(const TParametrosPessoas& p)
{
    // A local search object is used instead of m_pesquisa, which belongs to the screen and may
    // change while this runs on a pool thread.
    TPesquisaLista pesquisa(Colunas(), p.coluna);
    pesquisa.DefinirPorParte(p.porParte);
    pesquisa.DefinirDirecao(p.ascendente);
    QList<TCondicaoPesquisa> c;
    try {
        if (const auto k = pesquisa.Condicao(p.texto)) c << *k;
    } catch (const EConvertError&) {
        // A code that is no number (it cannot be typed in the box) finds nothing.
        c << TCondicaoPesquisa{QStringLiteral("1 = 0"), {}};
    }
    // The bounds check keeps kTodos and any number outside the tabs from indexing kPapeis. The
    // column name is joined to the SQL as text because a name cannot be a bound parameter; it
    // comes from the fixed table, not from what was typed.
    if (p.papel >= 0 && p.papel < kTodos)
        c << TCondicaoPesquisa{QString::fromLatin1(kPapeis[p.papel]) + QStringLiteral(" = 'S'"), {}};
    if (p.situacao == 0) c << TCondicaoPesquisa{QStringLiteral("ATIVO = 'S'"), {}};
    if (p.situacao == 1) c << TCondicaoPesquisa{QStringLiteral("ATIVO = 'N'"), {}};
    return TPesquisaLista::Montar(QString::fromLatin1(kBase), c, true, pesquisa.Ordem());
}

// Reads into a local vector and moves it into m_linhas at the end, so the previous rows stay until
// the new result is complete. A failure is logged and not passed on to the caller.
void TListaPessoas::Carregar(const TConsultaPesquisa& q)
{
    std::vector<TLinhaPessoa> linhas;
    try {
        QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
        while (s.next()) {
            TLinhaPessoa l;
            l.codigo = s.value(0).toInt();
            // Nine is the number of fields selected by kBase. Field 0 is read twice, as the number
            // in `codigo` and as the text of the first column.
            for (int i = 0; i < 9; ++i) l.colunas << s.value(i).toString().trimmed();
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        // The list shows nothing; the operator may search again.
        TLog::Aviso(kModulo, QStringLiteral("busca de pessoas"), QString::fromUtf8(e.what()));
        // Drops the rows read before the failure, so a partial result is not shown as a whole one.
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

// Row index of a person in the loaded rows, or -1 when the current search does not hold it. With
// codes 5, 8 and 12 loaded, 8 answers 1.
int TListaPessoas::Posicao(int codigo) const
{
    for (size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].codigo == codigo) return int(i);
    return -1;
}

bool TListaPessoas::GaranteConsumidorFinal()
{
    try {
        // Any row counts here, inactive ones and placeholder codes included, so the default
        // consumer is made only for a table that is really empty.
        if (m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM PESSOA")).isValid()) return false;
        TransacaoDados t(m_dados.Conexao());
        const int codigo = m_dados.Numerador(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
        // Falls back to the code in the company record when no working company number is set.
        const int empresa = m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
        // The eight bound values follow the order of the question marks; `codigo` appears twice,
        // first for CODIGO and then for REFERENCIA. The company's UF, city code and city name
        // become the consumer's own.
        m_dados.Executa(
            QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, TIPO, ATIVO, CLI, EMPRESA, ENDERECO, BAIRRO, "
                           "NUMERO, CEP, CNPJ, IE, FORN, FAB, FUN, ADM, CCF, SPC, TRAN, FATURA, CHEQUE, LIMITE, SALARIO, "
                           "ISENTO, UF, CODMUN, MUNICIPIO, REFERENCIA, DT_CADASTRO) "
                           "VALUES (?, 'CONSUMIDOR FINAL', 'CONSUMIDOR FINAL', ?, 'S', 'S', ?, '', '', '', '', ' ', ' ', "
                           "'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 0, 0, '2', ?, ?, ?, ?, ?)"),
            {codigo, u("FÍSICA"), empresa, m_dados.Empresa(QStringLiteral("UF")).toString().trimmed().left(2),
             m_dados.Empresa(QStringLiteral("ID_CIDADE")).toInt(),
             m_dados.Empresa(QStringLiteral("CIDADE")).toString().trimmed().left(35), codigo, QDate::currentDate()});
        t.Confirma();
        m_dados.Commit();
        AlinharSequencia(m_dados, QStringLiteral("PESSOA"));
        TLog::Info(kModulo, QStringLiteral("consumidor final criado"), QString::number(codigo));
        return true;
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("consumidor final"), QString::fromUtf8(e.what()));
        return false;
    }
}

const QStringList& TListaPessoas::Referencias()
{
    static const QStringList r{QStringLiteral("VENDAS_MASTER.ID_CLIENTE"), QStringLiteral("CRECEBER.FKCLIENTE"),
                               QStringLiteral("CPAGAR.FKFORNECE"),         QStringLiteral("COMPRA.FORNECEDOR"),
                               QStringLiteral("NFE_MASTER.ID_CLIENTE"),    QStringLiteral("ORCAMENTO.FK_CLIENTE"),
                               QStringLiteral("DEVOLUCAO_MASTER.FK_CLIENTE"), QStringLiteral("CLIENTE_CREDITO.FK_CLIENTE")};
    return r;
}

QString TListaPessoas::Referenciada(int codigo)
{
    return TabelaQueReferencia(m_dados, Referencias(), codigo);
}

// The cheap refusals come before any database work: an invalid code, the operator's answer, then
// the authorization. An empty `autorizar` counts as a refusal. The references are checked inside
// the transaction, after the row is locked.
bool TListaPessoas::Excluir(int codigo, const std::function<bool()>& autorizar)
{
    if (codigo <= 0) return false;
    if (!TDialogo::Confirmar(u("Exclusão de Registro?"), u("Tem certeza que deseja excluir esse registro?"))) return false;
    if (!autorizar || !autorizar()) return false;
    if (codigo == 1) {
        TDialogo::Avisar(QStringLiteral("Pessoas"), QStringLiteral("Para o sistema funcionar de forma correta,\n") +
                                                        u("o cliente \"Consumidor Final\" não pode ser excluído!"));
        return false;
    }
    try {
        TransacaoDados t(m_dados.Conexao());
        // The row is locked first, so that a sale naming it meanwhile waits for this deletion.
        QSqlQuery trava = m_dados.Executa(QStringLiteral("SELECT CODIGO FROM PESSOA WHERE CODIGO = ? WITH LOCK"), {codigo});
        // No row means the person is already gone, so there is nothing to delete and no message is
        // shown.
        if (!trava.next()) return false;
        const QString tabela = Referenciada(codigo);
        if (!tabela.isEmpty()) {
            // Ends the transaction before the warning opens, so the row does not stay locked while
            // the operator reads it.
            t.Desfaz();
            TDialogo::Avisar(QStringLiteral("Pessoas"), u("Esse cliente possui movimentações e não pode ser excluído!"),
                             {u("Registros em ") + tabela + QLatin1Char('.')});
            return false;
        }
        // The contacts and special sizes go before the person they point to, and all three deletes
        // are confirmed together.
        m_dados.Executa(QStringLiteral("DELETE FROM PESSOA_CONTATO WHERE FK_PESSOA = ?"), {codigo});
        m_dados.Executa(QStringLiteral("DELETE FROM TAM_ESPECIAL WHERE FKCLIENTE = ?"), {codigo});
        m_dados.Executa(QStringLiteral("DELETE FROM PESSOA WHERE CODIGO = ?"), {codigo});
        t.Confirma();
        m_dados.Commit();
        TLog::Info(kModulo, QStringLiteral("pessoa excluida"),
                   QString::number(codigo) + QStringLiteral(" supervisor ") + QString::number(m_dados.idSupervisorAutorizou));
        return true;
    } catch (const std::exception& e) {
        m_dados.Rollback();
        TDialogo::Erro(QStringLiteral("Pessoas"), QStringLiteral("Erro ao tentar excluir o cliente: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Has no handler of its own, so a database error reaches the caller instead of reading as zero
// credits.
int TListaPessoas::Creditos(int codigo)
{
    return m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_CLIENTE = ?"), {codigo}).toInt();
}

// With the first role and status tabs, the text "ana" and the name column chosen, this gives
// "TIPO:Clientes | SITUAÇÃO:Ativos | FILTRO:ana | ORDENADO: Nome/Razão". Blank text leaves the
// FILTRO part out.
QString TListaPessoas::ParametroRelatorio(const QString& texto) const
{
    QString r = QStringLiteral("TIPO:") + Papeis().value(papel) + u(" | SITUAÇÃO:") + Situacoes().value(situacao);
    if (!texto.trimmed().isEmpty()) r += QStringLiteral(" | FILTRO:") + texto.trimmed();
    r += QStringLiteral(" | ORDENADO: ") + m_pesquisa.Escolhida().titulo;
    return r;
}

TBuscaPessoas::TBuscaPessoas(TListaPessoas& lista, QObject* parent) : QObject(parent), m_lista(lista)
{
    m_pool.setMaxThreadCount(2);
}

// The tasks capture `this`, so the object must not go away while one is still running.
TBuscaPessoas::~TBuscaPessoas()
{
    Aguardar();
}

// Waits for the tasks only. Their answers are queued calls, so the list is reloaded later, when
// the event loop of this object's thread delivers them.
void TBuscaPessoas::Aguardar()
{
    m_pool.waitForDone();
}

// The number is taken before the task starts, which makes every earlier search outdated at once.
// If search 1 is slow and search 2 starts meanwhile, m_sequencia is 2 and the answer of 1 is
// dropped in chegou(). The test delay is also asked for here, on the caller's thread; only the
// pause itself happens in the task.
int TBuscaPessoas::Pesquisar(const TParametrosPessoas& p)
{
    const int sequencia = ++m_sequencia;
    const int atraso = AtrasoDaTarefa ? AtrasoDaTarefa(sequencia) : 0;
    m_pool.start([this, p, sequencia, atraso] {
        if (atraso > 0) QThread::msleep(atraso);
        const TConsultaPesquisa q = TListaPessoas::MontarConsulta(p);
        // The queued call moves the answer to this object's thread, where the list may be changed
        // and the connection used.
        QMetaObject::invokeMethod(this, [this, sequencia, q] { chegou(sequencia, q); }, Qt::QueuedConnection);
    });
    return sequencia;
}

void TBuscaPessoas::chegou(int sequencia, const TConsultaPesquisa& q)
{
    // An answer overtaken by a later search is dropped.
    if (sequencia != m_sequencia.load()) return;
    m_lista.Carregar(q);
    // Also called after a query that failed, since Carregar() handles the error itself and leaves
    // an empty list.
    if (AoConcluir) AoConcluir(sequencia);
}

} // namespace pessoas
