#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <utility>

class TDados;
class QSqlError;

// The browse filters: SQL conditions written by program code, each with its bound values. Add
// of a blank condition adds nothing and returns the current count.
class TParametrosSelecao
{
public:
    int Add(const QString& condicao, const QVariantList& valores = {});
    int Count() const { return int(m_condicoes.size()); }
    void Clear();
    // For every condition, in order: a line break, " AND " and the condition (empty when none).
    QString GetCondicaoSQL() const;
    // The values of the conditions' placeholders, in the same order.
    QVariantList Valores() const;

private:
    QStringList m_condicoes;
    QList<QVariantList> m_valores;
};

namespace uclassLOG {
// The day log of the boleto screens: <program folder>/Log/"dd _ MM _ yyyy_LOG.Txt", one line
// "#>_ hh:mm:ss|text" per call. Raises EDados when the file cannot be written.
class TLog
{
public:
    explicit TLog(QString pastaPrograma) : m_pasta(std::move(pastaPrograma)) {}
    void Logar(const QString& texto) const;
    // The file of a day.
    QString Arquivo(const QDate& dia) const;

private:
    QString m_pasta;
};
} // namespace uclassLOG

// The largest value of a column plus one. The table and column pass IdentificadorSql; the
// condition is program code whose values are bound.
class TDB
{
public:
    explicit TDB(TDados& dados) : m_dados(dados) {}
    qint64 GetMaximo(const QString& tabela, const QString& coluna, const QString& condicao = QString(),
                     const QVariantList& valores = {}) const;

private:
    TDados& m_dados;
};

// Identifiers of the boleto tables. Remittances, returns and the legacy titles take theirs from
// a generator kept above the table's largest identifier, so two terminals never draw the same
// one; the lines of a return are numbered 1, 2, 3 ... within it.
class TCbrTIT
{
public:
    explicit TCbrTIT(TDados& dados) : m_dados(dados) {}
    qint64 GetNewID() const;

private:
    TDados& m_dados;
};

class TCbrREMESSA
{
public:
    explicit TCbrREMESSA(TDados& dados) : m_dados(dados) {}
    qint64 GetNewID() const;

private:
    TDados& m_dados;
};

class TCbrRETORNO
{
public:
    explicit TCbrRETORNO(TDados& dados) : m_dados(dados) {}
    qint64 GetNewIDCBR_RETORNO() const;
    qint64 GetNewIDCBR_RETORNO_TITULOS(qint64 idRetorno) const;

private:
    TDados& m_dados;
};

class TUtil
{
public:
    // A new GUID in its 38-character form with braces.
    static QString GetGUID();
};

// The message of a failed write: "Registro Duplicado!!!" for a unique-key violation, "Chave
// Estrangeira não existe!!!" for a foreign-key violation, "Error desconhecido " and a line break
// before the database's text for another database failure; any other message unchanged.
QString MensagemErroAtualizacao(const QString& textoDoBanco);
