/*
 * Reads and writes the TABELA_PRECO rows of a single company, fixed at construction and part of
 * the SQL condition of both the listing and the update. Lista builds one SELECT from the chosen
 * column and the typed text, binding the text as a parameter. Gravar takes a record from Nova or
 * Lista and decides by its code between INSERT and UPDATE, inside one transaction.
 */
#include "backoffice/precos/TabelasPreco.h"

#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

TTabelasPreco::TTabelasPreco(TDados& dados, int empresa) : m_dados(dados), m_empresa(empresa) {}

QList<TTabelaPreco> TTabelasPreco::Lista(Coluna coluna, const QString& texto, bool descendente) const
{
    // Indexed by the value of Coluna, so the order must follow the enum. Only these fixed names
    // are concatenated into ORDER BY; the typed text goes in as a parameter.
    static const char* const kColunas[] = {"CODIGO", "DESCRICAO", "ACRESCIMO"};
    QString sql = QStringLiteral("SELECT CODIGO, DESCRICAO, ATIVO, ACRESCIMO, FKEMPRESA FROM TABELA_PRECO "
                                 "WHERE FKEMPRESA = ?");
    QVariantList params{m_empresa};
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        if (coluna == Coluna::Codigo) {
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            // Text that is no whole number can match no code, so "12a" gives an empty list without
            // a query.
            if (!ok) return {};
            sql += QStringLiteral(" AND CODIGO = ?");
            params << n;
        } else if (coluna == Coluna::Descricao) {
            sql += QStringLiteral(" AND DESCRICAO STARTING WITH CAST(? AS VARCHAR(100))");
            params << t;
        } else {
            const auto v = LerMoedaDigitada(t);
            if (!v) return {};
            sql += QStringLiteral(" AND ACRESCIMO >= CAST(? AS NUMERIC(18,4))");
            params << v->toVariant();
        }
    }
    sql += QStringLiteral(" ORDER BY %1%2, CODIGO")
               .arg(QLatin1String(kColunas[static_cast<int>(coluna)]),
                    descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    QSqlQuery q = m_dados.Executa(sql, params);
    QList<TTabelaPreco> r;
    while (q.next()) {
        TTabelaPreco l;
        l.codigo = q.value(0).toInt();
        l.descricao = q.value(1).toString();
        // Anything but N counts as active, a null included; trimming drops the padding of a
        // fixed-width column.
        l.ativo = q.value(2).toString().trimmed() != QLatin1String("N");
        l.acrescimo = Currency::fromVariant(q.value(3));
        l.empresa = q.value(4).toInt();
        r << l;
    }
    return r;
}

TTabelaPreco TTabelasPreco::Nova() const
{
    TTabelaPreco t;
    t.empresa = m_empresa;
    return t;
}

void TTabelasPreco::Gravar(TTabelaPreco& t)
{
    if (t.descricao.trimmed().isEmpty()) throw EFiscException(QStringLiteral("Digite o Descrição!"));
    TransacaoDados tr(m_dados.Conexao());
    // These three follow the order of the placeholders: INSERT puts code and company before them,
    // UPDATE after them. The rate travels as text with two decimals, which the CAST turns back
    // into a number.
    const QVariantList valores{t.descricao.trimmed().left(100), t.ativo ? QStringLiteral("S") : QStringLiteral("N"),
                               t.acrescimo.toString(2)};
    if (t.codigo <= 0) {
        const int codigo =
            m_dados.Numerador(QStringLiteral("TABELA_PRECO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
        QVariantList v{codigo, m_empresa};
        v += valores;
        m_dados.Executa(QStringLiteral("INSERT INTO TABELA_PRECO (CODIGO, FKEMPRESA, DESCRICAO, ATIVO, ACRESCIMO) "
                                       "VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(18,2)))"),
                        v);
        t.codigo = codigo;
    } else {
        QVariantList v = valores;
        v << t.codigo << m_empresa;
        m_dados.Executa(QStringLiteral("UPDATE TABELA_PRECO SET DESCRICAO = ?, ATIVO = ?, "
                                       "ACRESCIMO = CAST(? AS NUMERIC(18,2)) WHERE CODIGO = ? AND FKEMPRESA = ?"),
                        v);
    }
    tr.Confirma();
    t.empresa = m_empresa;
}
