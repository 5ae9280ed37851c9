/*
 * Copies local registers into the app's database in up to four steps: customers, cities, products
 * and sellers. Sincroniza runs the chosen steps in that order, and each step goes through passo,
 * which opens a remote transaction, runs the step's lambda and commits or rolls back. The lambdas
 * read through m_dados and write through m_web, cutting texts to fixed lengths on the way. An
 * exception ends the run, but the steps committed before it stay in the app. No step deletes app
 * rows, so a record that becomes inactive locally is no longer sent and its app row stays as it
 * was.
 */
#include "backoffice/forcavenda/Sincronizacao.h"

#include "backoffice/forcavenda/DadosWeb.h"
#include "common/base/Currency.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

#include <QEventLoop>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

namespace {
const QString kModulo = QStringLiteral("ForcaVenda");

QString Corta(const QVariant& v, int tamanho)
{
    return v.toString().trimmed().left(tamanho);
}

// Blocks the caller for ms milliseconds while a local event loop goes on handling repaints, timers
// and input. A plain sleep would freeze the window for that time.
void EsperaComEventos(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}
} // namespace

TSincronizacao::TSincronizacao(TDados& dados, TDadosWeb& web) : Pausa(EsperaComEventos), m_dados(dados), m_web(web) {}

// Wraps one step in a remote transaction and returns the row count given by f. The count is logged
// only after the commit. On any exception the transaction is rolled back and the same exception
// goes on to the caller, so the closing log entry is not written for a failed step.
template <class F>
int TSincronizacao::passo(const QString& nome, F&& f)
{
    const QDateTime inicio = TLog::Inicio(kModulo, QStringLiteral("envio de ") + nome);
    m_web.IniciarTransacao();
    int n = 0;
    try {
        n = f();
        m_web.Commit();
    } catch (...) {
        m_web.Rollback();
        throw;
    }
    TLog::Fim(kModulo, QStringLiteral("envio de ") + nome, QStringLiteral("%1 linha(s)").arg(n), inicio);
    return n;
}

void TSincronizacao::Sincroniza(const TPassos& passos, const TProgresso& progresso)
{
    const auto avisa = [&](const QString& p, int pos) {
        if (progresso) progresso(p, pos);
    };
    // An empty Pausa means no wait at all, so a caller can switch the pauses off by clearing it.
    const auto pausa = [&] {
        if (Pausa) Pausa(kPausaMs);
    };
    // The bar reaches each quarter mark whether or not the step was chosen. With products alone
    // the calls are: empty at 0, 25 and 50, then "Produtos" at 50, then empty at 75 and 100. The
    // empty name also tells the listener that the previous step has ended.
    avisa(QString(), 0);
    if (passos.clientes) {
        avisa(QStringLiteral("Clientes"), 0);
        EnviaClientes();
    }
    avisa(QString(), 25);
    if (passos.cidades) {
        pausa();
        avisa(QStringLiteral("Cidades"), 25);
        EnviaCidades();
    }
    avisa(QString(), 50);
    if (passos.produtos) {
        pausa();
        avisa(QStringLiteral("Produtos"), 50);
        EnviaProdutos();
    }
    avisa(QString(), 75);
    if (passos.vendedores) {
        pausa();
        avisa(QStringLiteral("Vendedores"), 75);
        EnviaVendedores();
    }
    avisa(QString(), 100);
}

int TSincronizacao::EnviaClientes()
{
    return passo(QStringLiteral("clientes"), [&] {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT CODIGO, TIPO, CNPJ, IE, FANTASIA, RAZAO, ENDERECO, NUMERO, CODMUN, MUNICIPIO, BAIRRO, "
                           "UF, CEP, CELULAR1 FROM PESSOA WHERE EMPRESA = ? AND CLI = 'S' AND ATIVO = 'S' ORDER BY CODIGO"),
            {m_dados.idEmpresa});
        // valores holds the sixteen bound values in the column order shared by the INSERT and the
        // SET list of the UPDATE, so a new column must be added at the same place in all three.
        struct TLinha
        {
            int codigo = 0;
            QVariantList valores;
            QString documento;
        };
        QVector<TLinha> linhas;
        while (q.next()) {
            TLinha l;
            l.codigo = q.value(0).toInt();
            // The document is cut before it is stored and before it is searched for, so the next
            // run looks for exactly the text that this one wrote.
            l.documento = TDados::SoNumero(q.value(2).toString()).left(20);
            const QString celular = Corta(q.value(13), 14);
            // A customer without a city code sends a typed null instead of 0, and one without a
            // mobile number sends ten zeros.
            l.valores = {Corta(q.value(1), 10),
                         l.documento,
                         TDados::SoNumero(q.value(3).toString()).left(20),
                         Corta(q.value(4), 50),
                         Corta(q.value(5), 100),
                         Corta(q.value(6), 50),
                         Corta(q.value(7), 10),
                         q.value(8).isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(q.value(8).toInt()),
                         Corta(q.value(9), 35),
                         Corta(q.value(10), 35),
                         Corta(q.value(11), 2),
                         Corta(q.value(12), 8),
                         QStringLiteral(""),
                         celular.isEmpty() ? QStringLiteral("0000000000") : celular,
                         QStringLiteral("0"),
                         l.codigo};
            linhas.append(l);
        }
        int n = 0;
        for (const TLinha& l : linhas) {
            // A customer without a document is its own row of the app, found by its local code.
            QSqlQuery achou = l.documento.isEmpty()
                                  ? m_web.Executa(QStringLiteral("SELECT codigo FROM pessoa WHERE codigolocal = ? AND "
                                                                 "(cnpj IS NULL OR cnpj = '') ORDER BY codigo LIMIT 1"),
                                                  {l.codigo})
                                  : m_web.Executa(QStringLiteral("SELECT codigo FROM pessoa WHERE cnpj = ? ORDER BY codigo LIMIT 1"),
                                                  {l.documento});
            // Zero stands for "not in the app yet" and leads to the INSERT. When several app rows
            // match, the one with the lowest codigo is taken.
            const int remoto = achou.next() ? achou.value(0).toInt() : 0;
            achou.finish();
            QVariantList params = l.valores;
            if (remoto > 0) {
                // The app's own code becomes the seventeenth value, for the WHERE of the UPDATE.
                // The INSERT uses the sixteen values alone.
                params.append(remoto);
                m_web.Executa(QStringLiteral("UPDATE pessoa SET tipo = ?, cnpj = ?, ie = ?, fantasia = ?, razao = ?, "
                                             "endereco = ?, numero = ?, codmun = ?, municipio = ?, bairro = ?, uf = ?, "
                                             "cep = ?, complemento = ?, celular1 = ?, isento = ?, codigolocal = ? "
                                             "WHERE codigo = ?"),
                              params, QStringLiteral("cliente %1").arg(l.codigo));
            } else {
                m_web.Executa(QStringLiteral("INSERT INTO pessoa (tipo, cnpj, ie, fantasia, razao, endereco, numero, "
                                             "codmun, municipio, bairro, uf, cep, complemento, celular1, isento, "
                                             "codigolocal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              params, QStringLiteral("cliente %1").arg(l.codigo));
            }
            ++n;
        }
        return n;
    });
}

int TSincronizacao::EnviaCidades()
{
    return passo(QStringLiteral("cidades"), [&] {
        // The codes already in the app are loaded once, which spares a remote query for each local
        // city.
        QSet<int> existentes;
        {
            QSqlQuery r = m_web.Executa(QStringLiteral("SELECT codigo FROM cidade"));
            while (r.next()) existentes.insert(r.value(0).toInt());
        }
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, CODUF, UF FROM CIDADE ORDER BY DESCRICAO"));
        int n = 0;
        while (q.next()) {
            const int codigo = q.value(0).toInt();
            if (existentes.contains(codigo)) continue;
            m_web.Executa(QStringLiteral("INSERT INTO cidade (codigo, descricao, coduf, uf) VALUES (?, ?, ?, ?)"),
                          {codigo, Corta(q.value(1), 35),
                           q.value(2).isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(q.value(2).toInt()),
                           Corta(q.value(3), 2)},
                          QStringLiteral("cidade %1").arg(codigo));
            // Remembering the new code keeps a code that comes twice in the local result from
            // being inserted twice.
            existentes.insert(codigo);
            ++n;
        }
        return n;
    });
}

int TSincronizacao::EnviaProdutos()
{
    return passo(QStringLiteral("produtos"), [&] {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT CODIGO, TIPO, DESCRICAO, CODBARRA, REFERENCIA, UNIDADE, PR_CUSTO, PR_VENDA, QTD_ATUAL "
                           "FROM PRODUTO WHERE EMPRESA = ? AND ATIVO = 'S' ORDER BY DESCRICAO"),
            {m_dados.idEmpresa});
        int n = 0;
        while (q.next()) {
            // Rounds to the given number of decimals and sends the value as text, so 7.128 with
            // two decimals goes out as 7.13 and no binary fraction is involved.
            const auto numero = [&](int i, int casas) { return Currency::fromVariant(q.value(i)).roundTo(casas).toString(casas); };
            // One statement covers both new and known products, and it depends on a unique key
            // over codigo in the app's table: without one, each run would add the rows again. The
            // count rises by one per product sent, even if nothing changed in it.
            m_web.Executa(QStringLiteral("INSERT INTO produto (codigo, tipo, descricao, codbarra, referencia, unidade, "
                                         "pr_custo, pr_venda, qtd_atual) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                         "ON DUPLICATE KEY UPDATE tipo = VALUES(tipo), descricao = VALUES(descricao), "
                                         "codbarra = VALUES(codbarra), referencia = VALUES(referencia), "
                                         "unidade = VALUES(unidade), pr_custo = VALUES(pr_custo), "
                                         "pr_venda = VALUES(pr_venda), qtd_atual = VALUES(qtd_atual)"),
                          {q.value(0).toInt(), Corta(q.value(1), 30), Corta(q.value(2), 50), Corta(q.value(3), 20),
                           Corta(q.value(4), 50), Corta(q.value(5), 3), numero(6, 2), numero(7, 2), numero(8, 2)},
                          QStringLiteral("produto %1").arg(q.value(0).toInt()));
            ++n;
        }
        return n;
    });
}

int TSincronizacao::EnviaVendedores()
{
    return passo(QStringLiteral("vendedores"), [&] {
        // Unlike customers and products, sellers are not filtered by company.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, NOME FROM VENDEDORES WHERE ATIVO = 'S' ORDER BY CODIGO"));
        int n = 0;
        while (q.next()) {
            m_web.Executa(QStringLiteral("INSERT INTO vendedor (codigo, nome) VALUES (?, ?) "
                                         "ON DUPLICATE KEY UPDATE nome = VALUES(nome)"),
                          {q.value(0).toInt(), Corta(q.value(1), 30)}, QStringLiteral("vendedor %1").arg(q.value(0).toInt()));
            ++n;
        }
        return n;
    });
}
