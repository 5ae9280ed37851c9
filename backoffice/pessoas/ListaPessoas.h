#pragma once
// The person list of the back office ("Contatos") without its window: the search over nine columns
// (TPesquisaLista: every typed value bound, the order from the columns' own expressions), the role
// and status tabs, the search on a pooled task whose answers carry a sequence number (only the newest
// reaches the list), the delete under the supervisor (never code 1, never a person another table
// names), the default consumer of an empty table and the data of the listing "RelPessoas".
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <vector>

class TDados;

namespace pessoas {

struct TLinhaPessoa
{
    int codigo = 0;
    QStringList colunas; // the texts of the nine columns, in grid order
};

// What one search asks: captured on the screen's thread when it starts.
struct TParametrosPessoas
{
    int coluna = 0;
    bool ascendente = true;
    bool porParte = false;
    QString texto;
    int papel = 0;    // index of Papeis()
    int situacao = 0; // index of Situacoes()
};

class TListaPessoas
{
public:
    explicit TListaPessoas(TDados& dados);

    static const QStringList& Titulos(); // "Código" ... "Recebimento"
    static const QStringList& Papeis();  // "Clientes" ... "Todos"
    static const QStringList& Situacoes(); // "Ativos", "Inativos", "Todos"
    static QVector<TColunaPesquisa> Colunas();
    static constexpr int kTodos = 5;

    // TDados::aMenu = "MnPessoas" and the user's rights on the screen.
    void CarregarDireitos();
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    int papel = 0;
    int situacao = 0;
    // The parameters of a search of the current column, direction, tabs and `texto`.
    TParametrosPessoas Parametros(const QString& texto) const;
    // The statement of a search (pure: safe on any thread). A code that is no number finds nothing.
    static TConsultaPesquisa MontarConsulta(const TParametrosPessoas& p);
    // Runs a statement on the data module's connection (the screen's thread) into the rows.
    void Carregar(const TConsultaPesquisa& q);
    // Both at once (tests, the refresh).
    void Localizar(const QString& texto) { Carregar(MontarConsulta(Parametros(texto))); }
    const std::vector<TLinhaPessoa>& Linhas() const { return m_linhas; }
    int Posicao(int codigo) const;

    // The default consumer "CONSUMIDOR FINAL" with code 1 when PESSOA holds no row; true when made.
    bool GaranteConsumidorFinal();
    // The tables that name a person, checked before a delete ("TABELA.COLUNA").
    static const QStringList& Referencias();
    // The first table that names the person ("" when none).
    QString Referenciada(int codigo);
    // Delete: the question, `autorizar` (the supervisor), code 1 and the references refused with
    // their warnings, then the person (with its contacts and sizes) in one transaction. True when deleted.
    bool Excluir(int codigo, const std::function<bool()>& autorizar);
    // CLIENTE_CREDITO rows of the person.
    int Creditos(int codigo);

    // The listing's parameter: "TIPO:" + role + " | SITUAÇÃO:" + status [+ " | FILTRO:" + text]
    // + " | ORDENADO: " + the sort column's caption.
    QString ParametroRelatorio(const QString& texto) const;

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::vector<TLinhaPessoa> m_linhas;
};

// The searches of the person list on pooled tasks: each one builds its statement off the screen's
// thread and hands it back with its sequence number; the list is reloaded (on the thread of this
// object) only for the newest, so a slow earlier search never overwrites a later one.
class TBuscaPessoas : public QObject
{
    Q_OBJECT
public:
    explicit TBuscaPessoas(TListaPessoas& lista, QObject* parent = nullptr);
    ~TBuscaPessoas() override;
    // Starts a search; answers its sequence number.
    int Pesquisar(const TParametrosPessoas& p);
    // Waits for the running tasks (tests, closing).
    void Aguardar();
    int Ultima() const { return m_sequencia.load(); }
    // The list was reloaded by search `sequencia`.
    std::function<void(int sequencia)> AoConcluir;
    // Tests: a pause inside each task (milliseconds) given its sequence number.
    std::function<int(int sequencia)> AtrasoDaTarefa;

private:
    void chegou(int sequencia, const TConsultaPesquisa& q);

    TListaPessoas& m_lista;
    QThreadPool m_pool;
    std::atomic<int> m_sequencia{0};
};

} // namespace pessoas
