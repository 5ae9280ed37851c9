/*
 * Leads from a typed phone number to a delivery order. SairFone reduces the text to its digits,
 * finds the customer through BuscarFone, then opens the customer's pending order or starts a new
 * one through the shared sale core m_venda. Exibicao reads the customer and address of a sale for
 * display, and the observations are written and read by sale number. The queries run through
 * m_dados.
 */
#include "pos/mesas/Delivery.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "pos/sale/VendaBalcao.h"

#include <QSqlQuery>

namespace mesas {

namespace {
// SQL NULL and a missing value both become an empty string.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}
// The company already set in the session wins; the company record is consulted when that number is
// not positive.
int empresaDe(TDados& d)
{
    return d.idEmpresa > 0 ? d.idEmpresa : d.Empresa(QStringLiteral("CODIGO")).toInt();
}
} // namespace

// Both objects are kept by reference and not owned, so they must outlive this one.
TDelivery::TDelivery(TDados& dados, TVendaBalcao& venda) : m_dados(dados), m_venda(venda) {}

// Just blanks and the listed punctuation are dropped; a letter stays in the result, and
// TelefoneValido then refuses it.
QString TDelivery::Digitos(const QString& fone)
{
    QString r;
    for (const QChar c : fone)
        if (!c.isSpace() && !QStringLiteral("(),-./_").contains(c)) r += c;
    return r;
}

// "98765-4321" reduces to 9 digits and passes; with "(11)" in front it has 11 and fails.
bool TDelivery::TelefoneValido(const QString& fone)
{
    const QString d = Digitos(fone);
    if (d.size() != 9) return false;
    for (const QChar c : d)
        if (!c.isDigit()) return false;
    return true;
}

std::vector<TClienteFone> TDelivery::BuscarFone(const QString& fone)
{
    std::vector<TClienteFone> r;
    const QString d = Digitos(fone);
    // Without this exit the pattern would be "%%", which matches each person with a non-null
    // CELULAR1.
    if (d.isEmpty()) return r;
    // EscapaLike and the ESCAPE clause belong together, so that a typed "%" is searched as a plain
    // character. The digits may stand anywhere in the number: "7654" finds 987654321. The indexes
    // read below follow the column order of this SELECT.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, FANTASIA, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, COMPLEMENTO, CELULAR1 "
                       "FROM PESSOA WHERE CELULAR1 LIKE ? ESCAPE '\\' ORDER BY FANTASIA, CODIGO"),
        {QStringLiteral("%") + TDados::EscapaLike(d) + QStringLiteral("%")});
    while (q.next()) {
        TClienteFone c;
        c.codigo = q.value(0).toInt();
        c.fantasia = texto(q.value(1));
        c.endereco = texto(q.value(2));
        c.numero = texto(q.value(3));
        c.bairro = texto(q.value(4));
        c.municipio = texto(q.value(5));
        c.uf = texto(q.value(6));
        c.cep = texto(q.value(7));
        c.complemento = texto(q.value(8));
        c.celular = texto(q.value(9));
        r.push_back(c);
    }
    return r;
}

TResultadoFone TDelivery::SairFone(const QString& fone)
{
    TResultadoFone r;
    if (Digitos(fone).isEmpty()) return r;
    const std::vector<TClienteFone> achados = BuscarFone(fone);
    if (achados.empty()) {
        r.saida = TSaidaFone::ClienteNaoEncontrado;
        return r;
    }
    // When several persons match, the first in the order of BuscarFone is taken.
    r.cliente = achados.front().codigo;
    // qryPedido: the customer's open order, this register's delivery order first.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT FIRST 1 CODIGO FROM VENDAS_MASTER WHERE ID_CLIENTE = ? AND SITUACAO = 'X' AND FKEMPRESA = ? "
                       "ORDER BY CASE WHEN FK_CAIXA = ? AND TELA = ? THEN 0 ELSE 1 END, CODIGO DESC"),
        {r.cliente, empresaDe(m_dados), m_dados.idCaixa, TVendaBalcao::ModoTela(m_venda.aba)});
    const int pedido = q.next() ? q.value(0).toInt() : 0;
    // The cursor is closed before the sale core runs its own statements.
    q.finish();
    if (pedido > 0) {
        if (m_venda.AbrirVenda(pedido)) {
            r.saida = TSaidaFone::VendaAberta;
            r.venda = pedido;
        } else {
            // Another register's (or mode's) open order: neither shown here nor started again.
            r.saida = TSaidaFone::PedidoDeOutroCaixa;
        }
        return r;
    }
    // inserevenda takes no argument, so the customer has to be in clienteDelivery before the call.
    m_venda.clienteDelivery = r.cliente;
    r.venda = m_venda.inserevenda();
    r.saida = TSaidaFone::VendaNova;
    TLog::Info(QStringLiteral("Delivery"), QStringLiteral("pedido iniciado"),
               QStringLiteral("cliente=%1 venda=%2").arg(r.cliente).arg(r.venda));
    return r;
}

TExibicaoCliente TDelivery::Exibicao(int venda)
{
    TExibicaoCliente e;
    if (venda < 1) return e;
    // The LEFT JOIN keeps the sale row even when its customer has no PESSOA record; the texts are
    // then empty but the separators remain.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT V.ID_CLIENTE, P.RAZAO, P.CELULAR1, P.ENDERECO, P.NUMERO, P.BAIRRO, P.COMPLEMENTO "
                       "FROM VENDAS_MASTER V LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE WHERE V.CODIGO = ?"),
        {venda});
    if (!q.next()) return e;
    const QVariant padrao = m_dados.Valor(QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                          {empresaDe(m_dados)});
    // A sale without customer, or with the company's default customer, counts as not located. The
    // null checks matter because toInt() of a missing parameter is 0 and would match a customer
    // numbered 0.
    if (q.value(0).isNull() || (padrao.isValid() && !padrao.isNull() && q.value(0).toInt() == padrao.toInt())) {
        e.cliente = QString::fromUtf8("CLIENTE NÃO FOI LOCALIZADO");
        e.limparFone = true;
        return e;
    }
    e.cliente = texto(q.value(1)) + QStringLiteral(" | ") + texto(q.value(2));
    // The result looks like "RUA A,10 | CENTRO | CASA 2".
    e.endereco = texto(q.value(3)) + QLatin1Char(',') + texto(q.value(4)) + QStringLiteral(" | ") + texto(q.value(5)) +
                 QStringLiteral(" | ") + texto(q.value(6));
    return e;
}

void TDelivery::GravarObservacoes(int venda, const QString& t)
{
    if (venda < 1) return;
    m_dados.Executa(QStringLiteral("UPDATE VENDAS_MASTER SET OBSERVACOES = ? WHERE CODIGO = ?"),
                    {t.left(kTamanhoObservacoes), venda});
    m_dados.Commit();
}

QString TDelivery::Observacoes(int venda)
{
    // The text comes back trimmed, and an unknown sale gives an empty string.
    return texto(m_dados.Valor(QStringLiteral("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda}));
}

} // namespace mesas
