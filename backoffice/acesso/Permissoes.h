#pragma once
// The rights of one user, screen by screen (PEMISSOES joined to TELAS), as the rights form lists
// and changes them, and the user history (LOG_MASTER with its detail text).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

class TDados;

namespace acesso {

// The four rights the form edits, in its column order.
enum class TDireito { Visualizar, Incluir, Editar, Excluir };

struct TDireitoTela
{
    int tela = 0; // TELAS.CODIGO
    QString nome;
    int pai = 0;
    bool direitos[4] = {false, false, false, false}; // by TDireito
    bool Tem(TDireito d) const { return direitos[int(d)]; }
};

struct TAbaMenu
{
    int pai = 0;
    QString caption; // the menu item's name without its "Mn" prefix
};

class TPermissoesUsuario
{
public:
    explicit TPermissoesUsuario(TDados& dados) : m_dados(dados) {}

    // One tab per top-level menu (TELAS with NIVEL 0), in the order of PAI.
    std::vector<TAbaMenu> Abas() const;
    // The rights of `usuario`, by screen name; with `pai` only the screens of that menu.
    std::vector<TDireitoTela> Direitos(int usuario, std::optional<int> pai = std::nullopt) const;
    // Toggles one right of one screen and commits; the new value.
    bool Alternar(int usuario, int tela, TDireito direito);
    // Sets one right of every screen listed (the same filter as Direitos) and commits.
    void DefinirTodos(int usuario, std::optional<int> pai, TDireito direito, bool valor);

    static QString Coluna(TDireito d);

private:
    TDados& m_dados;
};

struct TFiltroHistorico
{
    QDate de, ate;
    int empresa = 0; // 0: every company
    int usuario = 0; // 0: every user
    QString tela, operacao, registro;
};

struct TLinhaHistorico
{
    int codigo = 0;
    QDate data;
    QTime hora;
    QString usuario, tela, operacao, registro, descricao;
};

struct TOpcaoHistorico
{
    int codigo = 0;
    QString nome;
};

class THistoricoUsuario
{
public:
    explicit THistoricoUsuario(TDados& dados) : m_dados(dados) {}

    // The distinct screens and operations of the history, sorted.
    QStringList Telas() const;
    QStringList Operacoes() const;
    // "<Todos>" (0) and every user; "<todas as empresas>" (0) and every company by trade name.
    std::vector<TOpcaoHistorico> Usuarios() const;
    std::vector<TOpcaoHistorico> Empresas() const;
    // Rows of the period, newest first, narrowed by each filter set (every value bound).
    std::vector<TLinhaHistorico> Filtrar(const TFiltroHistorico& f) const;
    QString Detalhe(int codigo) const;
    // The current month of `hoje`: its first and last day.
    static std::pair<QDate, QDate> MesDe(const QDate& hoje);

private:
    TDados& m_dados;
};

} // namespace acesso
