/*
 * Creates, edits and deletes payables, checking each change against the payable's state and
 * origin. Novo prepares a record in memory, and Gravar either inserts it, repeated monthly if
 * asked, or updates an open one. PodeAlterar and PodeExcluir answer without locking, so Gravar and
 * Excluir test again on the locked row before they write.
 */
#include "backoffice/finance/pagar/CadastroPagar.h"

#include "backoffice/finance/parcelas/ParcelasMensais.h"
#include "common/base/Ambiente.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}
// Gives a typed null for empty text, so the column receives NULL and not an empty string.
QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
} // namespace

TCadastroPagar::TCadastroPagar(TDados& dados) : m_dados(dados) {}

// Draws the key at once but writes nothing; Gravar later uses it for the first instalment, so an
// abandoned record just leaves its number unused.
TContaPagar TCadastroPagar::Novo() const
{
    TContaPagar c;
    c.codigo = ChaveNova(m_dados, QStringLiteral("CPAGAR"));
    c.data = hoje();
    c.empresa = m_dados.idEmpresa;
    c.situacao = QStringLiteral("A");
    return c;
}

std::vector<TItemLookup> TCadastroPagar::Fornecedores() const
{
    std::vector<TItemLookup> r;
    // Without COALESCE a NULL name or CNPJ would turn the whole concatenated text into NULL. ORDER
    // BY 2 sorts by that text.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, TRIM(COALESCE(RAZAO, '')) || ' | ' || TRIM(COALESCE(CNPJ, '')) AS NOME "
                       "FROM PESSOA WHERE FORN = 'S' AND CODIGO >= 0 ORDER BY 2"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

// Normalises c in place, even when it then refuses. The parcelas argument matters only when
// inserting.
TRecusaPagar TCadastroPagar::Gravar(TContaPagar& c, bool inserindo, int parcelas)
{
    c.doc = c.doc.trimmed().toUpper();
    c.historico = c.historico.trimmed().toUpper();
    if (c.fornecedor <= 0) return {QStringLiteral("Digite o FORNECEDOR!"), TRecusaPagar::Fornecedor};
    if (c.doc.isEmpty()) return {QStringLiteral("Digite o DOCUMENTO!"), TRecusaPagar::Documento};
    if (!c.vencimento.isValid()) return {QStringLiteral("Digite a DATA DE VENCIMENTO!"), TRecusaPagar::Vencimento};
    // Rounded before the test, so 0.004 becomes 0.00 and is refused.
    c.valor = c.valor.roundCents();
    if (c.valor <= Currency()) return {QStringLiteral("Digite o VALOR!"), TRecusaPagar::Valor};
    if (!c.data.isValid()) c.data = hoje();
    if (c.empresa <= 0) c.empresa = m_dados.idEmpresa;

    TransacaoDados t(m_dados.Conexao());
    if (!inserindo) {
        const std::optional<TContaPagar> atual = LerContaPagar(m_dados, c.codigo, true);
        if (!atual) return {QStringLiteral("Conta não encontrada!"), TRecusaPagar::Nenhum, true};
        if (atual->situacao != QLatin1String("A"))
            return {QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!")};
        // A payable that came from another source keeps its stored value and supplier; dates,
        // document and history can still change.
        if (atual->DeOutraOrigem()) {
            c.valor = atual->valor;
            c.fornecedor = atual->fornecedor;
        }
        // Nothing is paid on an open payable; a return abatement stays in the discount.
        const Currency restante = c.valor - (atual->vlpago - atual->juros + atual->desconto);
        m_dados.Executa(QStringLiteral("UPDATE CPAGAR SET DATA = ?, DOC = ?, DTVENCIMENTO = ?, HISTORICO = ?, "
                                       "FKFORNECE = ?, VALOR = ?, VL_RESTANTE = ? WHERE CODIGO = ?"),
                        {c.data, c.doc.left(15), c.vencimento, textoOuNulo(c.historico.left(50)), c.fornecedor,
                         c.valor.toVariant(), restante.roundCents().toVariant(), c.codigo});
        t.Confirma();
        c.restante = restante;
        return {};
    }

    c.desconto = c.juros = c.vlpago = Currency();
    c.restante = c.valor;
    c.situacao = QStringLiteral("A");
    // The clamp turns 0 or a negative count into one instalment and stops at 1000.
    const QVector<QDate> vencimentos = GerarParcelasMensais(c.vencimento, std::clamp(parcelas, 1, 1000));
    // The value is repeated, not divided: 3 instalments of 100.00 make three payables of 100.00
    // each. The first keeps the code and date of c, the others draw new keys and take today's
    // date. One transaction covers the loop, so a failure midway leaves no partial series.
    for (qsizetype k = 0; k < vencimentos.size(); ++k) {
        const int codigo = k == 0 ? c.codigo : ChaveNova(m_dados, QStringLiteral("CPAGAR"));
        m_dados.Executa(QStringLiteral("INSERT INTO CPAGAR (CODIGO, DATA, FKFORNECE, DOC, DTVENCIMENTO, HISTORICO, VALOR, "
                                       "DESCONTO, JUROS, VLPAGO, VL_RESTANTE, SITUACAO, FKEMPRESA, FLAG) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, 'A', ?, 'N')"),
                        {codigo, k == 0 ? c.data : hoje(), c.fornecedor, c.doc.left(15), vencimentos[k],
                         textoOuNulo(c.historico.left(50)), c.valor.toVariant(), c.valor.toVariant(), c.empresa});
    }
    t.Confirma();
    return {};
}

TRecusaPagar TCadastroPagar::PodeAlterar(int codigo) const
{
    const std::optional<TContaPagar> c = LerContaPagar(m_dados, codigo);
    if (!c) return {QStringLiteral("Não existem contas a serem baixadas")};
    if (c->situacao == QLatin1String("P") || c->situacao == QLatin1String("T"))
        return {QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!")};
    return {};
}

TRecusaPagar TCadastroPagar::PodeExcluir(int codigo) const
{
    const std::optional<TContaPagar> c = LerContaPagar(m_dados, codigo);
    // A missing payable gives no refusal here; Excluir tests for that case itself.
    if (!c) return {};
    if (c->fkCompra > 0)
        return {QStringLiteral("Lançamento do Contas a Pagar foi feito pela compra!\r\nNão pode ser excluido por aqui!"),
                TRecusaPagar::Nenhum, true};
    if (c->fkOs > 0 || c->doc.startsWith(QLatin1String("OSCOM")))
        return {QStringLiteral("Lançamento do Contas a Pagar foi feito pela ordem de serviço!\r\n"
                               "Não pode ser excluido por aqui!"),
                TRecusaPagar::Nenhum, true};
    if (m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM DEVOLUCAO_MASTER WHERE FK_CPAGAR = ?"), {codigo}).isValid())
        return {QStringLiteral("Lançamento do Contas a Pagar foi feito pela devolução!\r\n"
                               "Não pode ser excluido por aqui!"),
                TRecusaPagar::Nenhum, true};
    // Either sign is enough to refuse: a payment row, or a paid total on the payable itself.
    if (m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CPPAGAMENTO WHERE FKPAGAR = ?"), {codigo}).isValid() ||
        c->vlpago > Currency())
        return {QStringLiteral("Existe parcela paga!\rNão é possivel excluir título!")};
    return {};
}

bool TCadastroPagar::Excluir(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    // The lock must come before PodeExcluir: payments lock the same row, so none can slip in
    // between the check and the delete. The refusal text is lost here, so a caller that wants to
    // show it has to ask PodeExcluir.
    if (!LerContaPagar(m_dados, codigo, true) || PodeExcluir(codigo)) return false;
    QSqlQuery q = m_dados.Executa(QStringLiteral("DELETE FROM CPAGAR WHERE CODIGO = ?"), {codigo});
    const bool apagou = q.numRowsAffected() > 0;
    t.Confirma();
    return apagou;
}

bool TCadastroPagar::PrecisaSupervisor() const
{
    return !m_dados.eSupervisor;
}
