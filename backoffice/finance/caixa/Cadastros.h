#pragma once
// The registries of financial accounts (CONTAS) and of the chart of accounts (PLANO) without
// their windows: one list-and-edit design with a sort column, a search in that column and the
// save rules of each table.
#include "backoffice/finance/caixa/Direitos.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>
#include <vector>

class TDados;

// How the search box matches in a column.
enum class TBuscaColuna {
    Codigo, // digits only, CODIGO = value
    Texto,  // LIKE, at the start (anywhere with a leading "%" when allowed)
    Exato,  // equal to the typed text
    Nenhuma // no condition and no order: the database's order
};

struct TColunaLista
{
    QString titulo;
    QString campo;
    TBuscaColuna busca;
};

// One listed row: the columns' texts in the order of the columns.
struct TLinhaLista
{
    int codigo = 0;
    QStringList valores;
};

class TCadastroLista
{
public:
    virtual ~TCadastroLista() = default;

    const QVector<TColunaLista>& Colunas() const { return m_colunas; }
    int Coluna() const { return m_coluna; }
    bool Ascendente() const { return m_ascendente; }
    // A click on a column title: the same column again reverses the order, another starts ascending.
    void ClicarTitulo(int coluna);
    // The titles with ">>" before the chosen one.
    QStringList Titulos() const;
    // "F6 | Localizar <<" + the chosen column's title + ">>".
    QString RotuloPesquisa() const;
    // Whether the search box takes the character: only digits while the code column is chosen.
    bool AceitaCaractere(QChar c) const;

    // The rows matching the search text in the chosen column. Every typed value is bound; a
    // text that cannot match (letters for a code) finds nothing.
    std::vector<TLinhaLista> Pesquisar(const QString& texto) const;

    TDireitosTela direitos;
    void AplicarPermissoes();

protected:
    TCadastroLista(TDados& dados, QString aMenu, QString form, QString selecao, QVector<TColunaLista> colunas,
                   bool buscaPorParte);
    // The columns' texts of one result row.
    virtual QStringList Valores(const QVariantList& linha) const = 0;
    // Runs an insert or update; a new row whose code another terminal took draws a new code
    // (`novoCodigo`) and tries again, three times in all. Commits.
    void GravarComChave(const QString& sql, QVariantList params, int& codigo, bool inserindo, const QString& tabela);

    TDados& m_dados;

private:
    QString m_aMenu, m_form, m_selecao;
    QVector<TColunaLista> m_colunas;
    bool m_buscaPorParte;
    int m_coluna = 0;
    bool m_ascendente = true;
    bool m_clicado = false;
};

// CONTAS: B bank, X cash box, S sub-cash (a register), C safe; code 1 is the general cash.
struct TConta
{
    int codigo = 0;
    QString descricao;
    QString tipo;
    QString ativo; // "S"/"N"
    int empresa = 0;
    QString situacao;
    int lote = 0;
    QDate dataAbertura;
    int idUsuario = 0;
};

class TCadastroContas : public TCadastroLista
{
public:
    explicit TCadastroContas(TDados& dados);
    // Kinds offered: label and letter.
    static const std::vector<std::pair<QString, QString>>& Tipos();
    // "ABERTO" / "FECHADO" / blank.
    static QString Situacao(const QString& situacao);

    // A new account: the next code and the working company; no default kind nor "Ativo".
    TConta Novo();
    std::optional<TConta> Ler(int codigo) const;
    // The refusal of an edit ("Não é permitido alterar o caixa geral!"), empty when allowed.
    static QString RecusaAlterar(int codigo);
    // Saves (insert or update) and commits; the message when refused ("Digite o Descrição!").
    QString Gravar(TConta& conta, bool inserindo);

protected:
    QStringList Valores(const QVariantList& linha) const override;
};

struct TPlano
{
    int codigo = 0;
    QString contaCompleta;
    QString dc; // "C" credit, "D" debit
    QString descricao;
    int empresa = 0;
};

class TCadastroPlano : public TCadastroLista
{
public:
    explicit TCadastroPlano(TDados& dados);
    static const std::vector<std::pair<QString, QString>>& Tipos();

    TPlano Novo();
    std::optional<TPlano> Ler(int codigo) const;
    // Saves and commits; the message when refused: an empty name, a missing DC.
    QString Gravar(TPlano& plano, bool inserindo);

protected:
    QStringList Valores(const QVariantList& linha) const override;
};
