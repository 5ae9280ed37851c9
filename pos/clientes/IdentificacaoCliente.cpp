/*
 * Finds customers by name or document and registers a new one from three typed values, talking to
 * PESSOA directly in SQL. Documents are compared as bare digits on both sides: Digitos strips the
 * typed text and an SQL expression strips the stored column, so rows saved with or without
 * punctuation both match. Refusals and reuse come back as a result with a message, while database
 * errors travel as exceptions to the caller.
 */
#include "pos/clientes/IdentificacaoCliente.h"

#include "common/base/LogOperacao.h"
#include "common/base/Validadores.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QDate>
#include <QSqlQuery>

namespace clientes {

namespace {
// The document without its punctuation, as SQL (empty when null).
const char* const kDocumento = "REPLACE(REPLACE(REPLACE(COALESCE(CNPJ, ''), '.', ''), '-', ''), '/', '')";
} // namespace

// "123.456.789-09" gives "12345678909". Text without digits gives an empty string, which Buscar
// then treats as a name.
QString TIdentificacaoCliente::Digitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit()) d += c;
    return d;
}

// Returns 0 when the company has no settings row or the column is null. In Buscar that 0 then
// excludes only a person with code 0.
int TIdentificacaoCliente::ClientePadrao()
{
    const int empresa = m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa});
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

std::vector<TClienteEncontrado> TIdentificacaoCliente::Buscar(const QString& texto)
{
    const QString t = texto.trimmed();
    const QString d = Digitos(t);
    // A null ATIVO counts as active. The first placeholder is the default customer's code, so the
    // list p must start with it and the search value must follow.
    QString sql = QStringLiteral("SELECT FIRST 100 CODIGO, RAZAO, CNPJ, FONE1 FROM PESSOA "
                                 "WHERE (ATIVO = 'S' OR ATIVO IS NULL) AND CODIGO <> ? AND ");
    QVariantList p{ClientePadrao()};
    // The count of digits decides, not the length of the text: "RUA 25" has 2 and searches names,
    // a CPF has 11 and a CNPJ 14 and both search documents.
    if (d.size() < 11) {
        // The SQL receives a single backslash as the escape character, which has to agree with the
        // one EscapaLike puts in the pattern. Empty text yields "%%", which matches every non-null
        // name up to the 100-row limit.
        sql += QStringLiteral("UPPER(RAZAO) LIKE ? ESCAPE '\\'");
        p << QStringLiteral("%") + TDados::EscapaLike(t.toUpper()) + QStringLiteral("%");
    } else {
        sql += QString::fromLatin1(kDocumento) + QStringLiteral(" = ?");
        p << d;
    }
    sql += QStringLiteral(" ORDER BY RAZAO");
    std::vector<TClienteEncontrado> r;
    QSqlQuery s = m_dados.Executa(sql, p);
    while (s.next())
        r.push_back({s.value(0).toInt(), s.value(1).toString().trimmed(), s.value(2).toString().trimmed(),
                     s.value(3).toString().trimmed()});
    return r;
}

// Both checks come before the transaction, so a refused entry touches no table. The message is set
// on every normal return, whether ok is true or false.
TResultadoExpresso TIdentificacaoCliente::CadastroExpresso(const QString& nomeDigitado, const QString& cpfDigitado,
                                                           const QString& foneDigitado)
{
    TResultadoExpresso r;
    const QString nome = nomeDigitado.trimmed().toUpper();
    const QString cpf = Digitos(cpfDigitado);
    const QString fone = foneDigitado.trimmed();
    // Three characters are the least accepted: "JO" is refused and "ANA" passes.
    if (nome.size() <= 2) {
        r.mensagem = QStringLiteral("Informe o nome completo do cliente.");
        return r;
    }
    if (cpf.size() != 11 || !Validadores::ValidarCPF(cpf)) {
        r.mensagem = QString::fromUtf8("CPF inválido. Confira os dígitos.");
        return r;
    }
    TransacaoDados t(m_dados.Conexao());
    // Unlike Buscar, this lookup does not filter on ATIVO, so an inactive person holding the CPF
    // is also found and reused instead of being inserted twice.
    QSqlQuery s = m_dados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO, RAZAO FROM PESSOA WHERE ") +
                                      QString::fromLatin1(kDocumento) + QStringLiteral(" = ?"),
                                  {cpf});
    if (s.next()) {
        // The stored name is returned, not the typed one, and the typed name and phone are not
        // written to the existing row.
        r.ok = r.existente = true;
        r.codigo = s.value(0).toInt();
        r.nome = s.value(1).toString().trimmed();
        r.mensagem = QString::fromUtf8("Este CPF já está cadastrado para \"") + r.nome +
                     QStringLiteral("\". Usando o cadastro existente.");
        return r;
    }
    const int empresa = m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
    const int codigo = ChaveNova(m_dados, QStringLiteral("PESSOA"));
    // The code is bound twice, as CODIGO and as REFERENCIA, and the name twice, as RAZAO and
    // FANTASIA. The values must keep the order of the column list, in which CLI, FORN and ATIVO
    // are literals.
    m_dados.Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, EMPRESA, TIPO, RAZAO, FANTASIA, CNPJ, FONE1, CLI, FORN, "
                                   "ATIVO, REFERENCIA, DT_CADASTRO) VALUES (?, ?, ?, ?, ?, ?, ?, 'S', 'N', 'S', ?, ?)"),
                    {codigo, empresa, QString::fromUtf8("FÍSICA"), nome.left(100), nome.left(100), cpf, fone.left(20),
                     codigo, QDate::currentDate()});
    t.Confirma();
    m_dados.Commit();
    TLog::Info(QStringLiteral("Clientes"), QStringLiteral("cadastro expresso"), QString::number(codigo));
    r.ok = true;
    r.codigo = codigo;
    // Cut as in the insert, so the caller sees the name as it was sent to the table.
    r.nome = nome.left(100);
    r.mensagem = QString::fromUtf8("Cliente cadastrado (cód. ") + QString::number(codigo) +
                 QString::fromUtf8("). Complete o cadastro depois na tela de Pessoas, se necessário.");
    return r;
}

} // namespace clientes
