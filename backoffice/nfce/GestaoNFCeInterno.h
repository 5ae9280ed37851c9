#pragma once
// What the sources of TGestaoNFCe share: reading column values exactly and running statements on
// a given connection.
#include "backoffice/nfce/GestaoNFCe.h"
#include "common/base/Currency.h"
#include "common/db/FbCliente.h"
#include "common/db/TransacaoDados.h"
#include "pos/nfce/dados/TransmissorNFCe.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// What F5 keeps between sends: the claim's own client connection and the last send.
struct TGestaoNFCe::Envio
{
    std::unique_ptr<FbConexao> reserva;
    TResultadoTransmissaoNFCe ultimo;
    bool contingencia = false; // the last build went out in contingency
};

namespace uGestaoNFCe {

inline const QString kModulo = QStringLiteral("NFCe");

// Money read exactly from a column value (a decimal column's text, or a number).
inline Currency Dinheiro(const QVariant& v)
{
    return Currency::fromVariant(v);
}

inline Currency Dinheiro(const QSqlRecord& r, const char* campo)
{
    return Dinheiro(r.value(QString::fromLatin1(campo)));
}

inline QString Texto(const QSqlRecord& r, const char* campo)
{
    return r.value(QString::fromLatin1(campo)).toString().trimmed();
}

inline int Inteiro(const QVariant& v, int padrao = 0)
{
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? i : padrao;
}

inline int Inteiro(const QSqlRecord& r, const char* campo, int padrao = 0)
{
    return Inteiro(r.value(QString::fromLatin1(campo)), padrao);
}

// Runs a statement with its values bound; a failure raises ErroBanco.
inline QSqlQuery Executa(QSqlDatabase db, const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError(), sql);
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) throw ErroBanco(q.lastError(), sql);
    return q;
}

// The first row of a statement, or an empty record.
inline QSqlRecord Primeira(QSqlDatabase db, const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q = Executa(db, sql, valores);
    return q.next() ? q.record() : QSqlRecord();
}

} // namespace uGestaoNFCe
