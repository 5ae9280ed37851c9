/*
 * Creates, lists and renames the rows of MESAS. The two writing operations each run in one
 * transaction, roll back on failure and show the error, while a failed listing is only logged and
 * leaves no rows. The rows in memory change only through Localizar(), so it has to run again after
 * tables are generated or renamed for the list to show them.
 */
#include "backoffice/pessoas/Mesas.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace pessoas {

const QStringList& TMesas::Titulos()
{
    static const QStringList t{QString::fromUtf8("Código"), QStringLiteral("Nome da Mesa")};
    return t;
}

void TMesas::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnMesas"), form);
}

// "12" gives 12, while "abc" and an empty text give 0. A negative number passes through as typed
// and is turned away by Gerar().
int TMesas::LerQuantidade(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// All or nothing: the codes are returned only when every insert was committed. If the first code
// is 12 and the quantity 3, the rows are "MESA 12", "MESA 13" and "MESA 14".
std::vector<int> TMesas::Gerar(int quantidade)
{
    std::vector<int> feitas;
    if (quantidade < 1) return feitas;
    const int empresa = m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
    try {
        TransacaoDados t(m_dados.Conexao());
        // The greatest row is locked first: a second back office generating now waits and then
        // counts after these codes.
        m_dados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO FROM MESAS ORDER BY CODIGO DESC WITH LOCK"));
        // The number is asked for once and then counted up locally, which relies on the lock above
        // being held until the transaction ends.
        int codigo = m_dados.Numerador(QStringLiteral("MESAS"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
        for (int i = 0; i < quantidade; ++i, ++codigo) {
            m_dados.Executa(QStringLiteral("INSERT INTO MESAS (CODIGO, SITUACAO, TOTAL, FK_EMPRESA, DESCRICAO) "
                                           "VALUES (?, 'L', 0, ?, ?)"),
                            {codigo, empresa, QStringLiteral("MESA ") + QString::number(codigo)});
            feitas.push_back(codigo);
        }
        t.Confirma();
        m_dados.Commit();
        TLog::Info(QStringLiteral("Mesas"), QStringLiteral("mesas geradas"), QString::number(quantidade));
    } catch (const std::exception& e) {
        m_dados.Rollback();
        // The codes collected so far were rolled back, so they must not be reported as made.
        feitas.clear();
        TDialogo::Erro(QStringLiteral("Mesas"), QString::fromUtf8(e.what()));
    }
    return feitas;
}

// The text and the direction take effect for column 0 only. The rows are swapped in at the end,
// after the whole result was read.
void TMesas::Localizar(int coluna, bool ascendente, const QString& texto)
{
    std::vector<TLinhaMesa> linhas;
    try {
        QString sql = QStringLiteral("SELECT CODIGO, DESCRICAO FROM MESAS");
        QVariantList p;
        const QString t = texto.trimmed();
        if (coluna == 0) {
            if (!t.isEmpty()) {
                bool ok = false;
                const int n = t.toInt(&ok);
                // A text that is no number gets a condition that is never true and has no
                // placeholder, so the parameter list stays empty to match.
                sql += ok ? QStringLiteral(" WHERE CODIGO = ?") : QStringLiteral(" WHERE 1 = 0");
                if (ok) p << n;
            }
            sql += ascendente ? QStringLiteral(" ORDER BY CODIGO ASC") : QStringLiteral(" ORDER BY CODIGO DESC");
        }
        QSqlQuery s = m_dados.Executa(sql, p);
        while (s.next()) {
            TLinhaMesa l;
            l.codigo = s.value(0).toInt();
            l.descricao = s.value(1).toString().trimmed();
            l.nome = TRegrasLinha::NomeMesa(l.codigo, l.descricao);
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Mesas"), QStringLiteral("lista"), QString::fromUtf8(e.what()));
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

// The name is put in capitals before the check, so "mesa 5" is accepted and stored as "MESA 5". It
// is also cut to 50 characters first, so the required word must stand within the part that is
// stored.
bool TMesas::Renomear(int codigo, const QString& nome)
{
    const QString n = nome.trimmed().toUpper().left(50);
    if (n.isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Digite o Nome da Mesa!"));
        return false;
    }
    if (!n.contains(QLatin1String("MESA")) && !n.contains(QLatin1String("COMANDA"))) {
        TDialogo::Mensagem(QString::fromUtf8("O nome deve conter MESA ou COMANDA."));
        return false;
    }
    try {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("UPDATE MESAS SET DESCRICAO = ? WHERE CODIGO = ?"), {n, codigo});
        t.Confirma();
        m_dados.Commit();
        return true;
    } catch (const std::exception& e) {
        m_dados.Rollback();
        TDialogo::Erro(QStringLiteral("Mesas"), QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace pessoas
