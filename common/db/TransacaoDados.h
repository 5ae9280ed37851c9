#pragma once
#include "common/base/FiscException.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// A unit of work on a connection that either all happens or leaves nothing behind.
// When the connection has no transaction open, the unit starts one and commits it; inside the
// caller's open transaction it works under a savepoint instead, so that a failure undoes only the
// unit's own statements and the caller's pending work stays for the caller to commit.
// Anything not confirmed is undone when the object goes out of scope.
class TransacaoDados
{
public:
    // Throws ErroBanco when the connection is closed or the savepoint cannot be taken.
    explicit TransacaoDados(QSqlDatabase db);
    ~TransacaoDados();
    TransacaoDados(const TransacaoDados&) = delete;
    TransacaoDados& operator=(const TransacaoDados&) = delete;

    // Commits (own transaction) or releases the savepoint. Throws ErroBanco on failure.
    void Confirma();
    // Undoes the unit's work now.
    void Desfaz();
    bool Propria() const { return m_propria; }
    // The client library's handle of the unit's own transaction while it is open (statements of
    // the client's own, TComandoNaTransacao, run inside it); 0 inside the caller's transaction or
    // when the driver's transaction was not seen starting.
    unsigned int TransacaoCliente() const { return m_ativa && m_propria ? m_cliente : 0; }

private:
    QSqlDatabase m_db;
    QString m_savepoint;
    unsigned int m_cliente = 0;
    bool m_propria = false;
    bool m_ativa = false;
};

// Kinds of database failure the routines tell apart.
enum class TipoErroBanco { Outro, Bloqueio, ChaveDuplicada };

// A database error with its kind (lock conflict / duplicate key / other).
class ErroBanco : public EFiscException
{
public:
    ErroBanco(const QSqlError& e, const QString& contexto = {});
    // The kind of `e` under a text of the caller's own (what was being opened, with e's text).
    ErroBanco(const QString& texto, const QSqlError& e);
    TipoErroBanco tipo() const { return m_tipo; }
    static TipoErroBanco Classifica(const QSqlError& e);

private:
    TipoErroBanco m_tipo;
};
