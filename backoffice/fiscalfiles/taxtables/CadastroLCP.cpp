/*
 * Searches, reads and saves the items of the service list in NFSE_LCP. Localizar turns the search
 * text into a query through MontarConsulta and replaces the rows in memory, while Ler and Salvar
 * work on one item directly in the table. Salvar does not touch the rows in memory, so a caller
 * must run Localizar again to see the change there. Codes are trimmed on both sides when the table
 * is asked for one.
 */
#include "backoffice/fiscalfiles/taxtables/CadastroLCP.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace tabelasfiscais {

namespace {

QVector<TColunaPesquisa> colunas()
{
    const QStringList t = TCadastroLCP::Titulos();
    // The code is matched whole by a condition of its own (MontarConsulta).
    return {{t[0], QStringLiteral("CODIGO"), TTipoPesquisa::Nenhuma, {}},
            {t[1], QStringLiteral("UPPER(DESCRICAO)"), TTipoPesquisa::Inicio, {QStringLiteral("DESCRICAO")}}};
}

QString titulo()
{
    return QString::fromUtf8(TCadastroLCP::kTitulo);
}

} // namespace

TCadastroLCP::TCadastroLCP(TDados& dados) : m_dados(dados), m_pesquisa(colunas()) {}

QStringList TCadastroLCP::Titulos()
{
    return {QStringLiteral("Código"), QStringLiteral("Descrição")};
}

void TCadastroLCP::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, QString::fromLatin1(kMenu), form);
}

// The sort column decides how the text is matched: on column 0 "01.01" finds only that code, and
// on the description the condition comes from the search object. Blank text adds no condition and
// lists everything. Without a chosen order the rows come by code.
TConsultaPesquisa TCadastroLCP::MontarConsulta(const QString& texto) const
{
    const QString t = texto.trimmed().toUpper();
    QList<TCondicaoPesquisa> c;
    if (!t.isEmpty()) {
        if (m_pesquisa.Coluna() == 0)
            c << TCondicaoPesquisa{QStringLiteral("TRIM(CODIGO) = ?"), {t}};
        else if (const auto k = m_pesquisa.Condicao(t))
            c << *k;
    }
    QString ordem = m_pesquisa.Ordem();
    if (ordem.isEmpty()) ordem = QStringLiteral("ORDER BY CODIGO");
    return TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO, DESCRICAO, ATIVO FROM NFSE_LCP /*where*/"), c, false,
                                  ordem);
}

// Rows are gathered apart and moved in at the end. A database failure is logged and leaves an
// empty list, so rows of an earlier search are not taken for the result of this one.
void TCadastroLCP::Localizar(const QString& texto)
{
    std::vector<TLinhaLCP> linhas;
    try {
        const TConsultaPesquisa q = MontarConsulta(texto);
        QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
        while (s.next()) {
            TLinhaLCP l;
            l.codigo = s.value(0).toString().trimmed();
            l.colunas << l.codigo << s.value(1).toString().trimmed();
            // Only "N" makes an item inactive; a null or blank mark counts as active, here and in
            // Ler.
            l.ativo = s.value(2).toString().trimmed() != QLatin1String("N");
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("NFSE_LCP"), QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

// Compares exactly with the trimmed codes of the last search, and gives -1 when the code is not
// among them.
int TCadastroLCP::Posicao(const QString& codigo) const
{
    for (size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].codigo == codigo) return int(i);
    return -1;
}

TItemLCP TCadastroLCP::Novo() const
{
    TItemLCP i;
    i.novo = true;
    i.ativo = true;
    return i;
}

std::optional<TItemLCP> TCadastroLCP::Ler(const QString& codigo)
{
    QSqlQuery s = m_dados.Executa(
        QStringLiteral("SELECT FIRST 1 CODIGO, DESCRICAO, ATIVO FROM NFSE_LCP WHERE TRIM(CODIGO) = ?"), {codigo.trimmed()});
    if (!s.next()) return std::nullopt;
    TItemLCP i;
    i.codigo = s.value(0).toString().trimmed();
    i.descricao = s.value(1).toString().trimmed();
    i.ativo = s.value(2).toString().trimmed() != QLatin1String("N");
    return i;
}

// Checks run before the transaction starts, so a refusal there touches no data. The code is
// validated only for a new item; for an existing one it is just the key of the UPDATE. The
// description is cut to 100 characters without a message.
bool TCadastroLCP::Salvar(TItemLCP& item)
{
    const QString descricao = item.descricao.trimmed().left(100);
    if (descricao.isEmpty()) {
        TDialogo::Mensagem(QString::fromUtf8(kSemDescricao));
        return false;
    }
    const QString codigo = item.codigo.trimmed();
    if (item.novo) {
        static const QRegularExpression formato(QStringLiteral("^[0-9]{1,2}(\\.[0-9]{1,2}){0,3}$"));
        if (codigo.isEmpty()) {
            TDialogo::Mensagem(QString::fromUtf8(kSemCodigo));
            return false;
        }
        if (codigo.size() > 10 || !formato.match(codigo).hasMatch()) {
            TDialogo::Mensagem(QString::fromUtf8(kCodigoInvalido));
            return false;
        }
    }
    try {
        TransacaoDados t(m_dados.Conexao());
        if (item.novo) {
            if (m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM NFSE_LCP WHERE TRIM(CODIGO) = ?"), {codigo}).toInt() > 0) {
                // The transaction ends before the message, so it is not held open while the user
                // reads.
                t.Desfaz();
                TDialogo::Mensagem(QString::fromUtf8(kCodigoExiste));
                return false;
            }
            m_dados.Executa(QStringLiteral("INSERT INTO NFSE_LCP (CODIGO, DESCRICAO, ATIVO) VALUES (?, ?, ?)"),
                            {codigo, descricao, item.ativo ? QStringLiteral("S") : QStringLiteral("N")});
        } else {
            m_dados.Executa(QStringLiteral("UPDATE NFSE_LCP SET DESCRICAO = ?, ATIVO = ? WHERE TRIM(CODIGO) = ?"),
                            {descricao, item.ativo ? QStringLiteral("S") : QStringLiteral("N"), codigo});
        }
        t.Confirma();
        m_dados.Commit();
    } catch (const std::exception& e) {
        m_dados.Rollback();
        TDialogo::Erro(titulo(), QString::fromUtf8(e.what()));
        return false;
    }
    // The item changes only after the commit. After a failure it is still marked new and a retry
    // inserts it; after success it holds the text as stored, and the next save is an update.
    item.codigo = codigo;
    item.descricao = descricao;
    item.novo = false;
    return true;
}

} // namespace tabelasfiscais
