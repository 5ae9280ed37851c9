/*
 * Gathers receivables for two uses: the data of a printed payment booklet and the messages to
 * customers with overdue instalments. The booklet works from a list of codes, while the messages
 * start from the rows the current user has ticked in the working company. Cobrancas builds one
 * text per customer, and EnviarCobranca passes each on with the company's own wording.
 */
#include "backoffice/finance/receber/DocumentosReceber.h"

#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"
#include "pos/documentos/LayoutsVenda.h"

#include <QSqlQuery>

namespace {

// The trimming also matters to EnviarCobranca, which tests the exact length of the phone number.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

TDadosCarne TDocumentosReceber::DadosCarne(const QList<int>& receber) const
{
    TDadosCarne d;
    const auto c = [this](const char* coluna) { return txt(m_dados.Empresa(QString::fromLatin1(coluna))); };
    d.empresa.fantasia = c("FANTASIA");
    d.empresa.razao = c("RAZAO");
    d.empresa.cnpj = c("CNPJ");
    d.empresa.fone = c("FONE");
    d.empresa.obsCarne = c("OBS_CARNE");
    // The company's data is filled in even without receivables. Leaving here avoids an empty "IN
    // ()", which is not valid SQL.
    if (receber.isEmpty()) return d;
    QStringList marcas;
    QVariantList valores;
    for (int r : receber) {
        // One placeholder per code, so three codes give "?,?,?". A code given twice still yields
        // one instalment.
        marcas << QStringLiteral("?");
        valores << r;
    }
    // Instalments come out by due date, whatever the order of the codes passed in.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT C.DOC, C.DATA, C.DTVENCIMENTO, C.VALOR, C.JUROS, C.DESCONTO, C.VRECEBIDO, C.VL_RESTANTE, "
                       "V.NOME, C.HISTORICO, P.RAZAO FROM CRECEBER C LEFT JOIN VENDEDORES V ON V.CODIGO = C.ID_VENDEDOR "
                       "LEFT JOIN PESSOA P ON P.CODIGO = C.FKCLIENTE WHERE C.CODIGO IN (") +
            marcas.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY C.DTVENCIMENTO, C.CODIGO"),
        valores);
    while (q.next()) {
        TParcelaCarne p;
        p.documento = txt(q.value(0));
        p.emissao = q.value(1).toDate();
        p.vencimento = q.value(2).toDate();
        p.valor = Currency::fromVariant(q.value(3));
        p.juros = Currency::fromVariant(q.value(4));
        p.desconto = Currency::fromVariant(q.value(5));
        p.recebido = Currency::fromVariant(q.value(6));
        p.saldo = Currency::fromVariant(q.value(7));
        p.vendedor = txt(q.value(8));
        p.historico = txt(q.value(9));
        // The booklet has a single customer name, the first non-empty one in due-date order, so
        // the codes are expected to belong to one customer.
        if (d.cliente.isEmpty()) d.cliente = txt(q.value(10));
        d.parcelas.push_back(p);
    }
    return d;
}

// Takes the ticked rows whatever their balance or status, unlike Cobrancas, which wants them
// overdue and unpaid.
QList<int> TDocumentosReceber::MarcadasDoCliente(int cliente) const
{
    QList<int> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO FROM CRECEBER WHERE FLAG = 'S' AND FK_USUARIO = ? AND "
                                                 "FKCLIENTE = ? AND FKEMPRESA = ? ORDER BY CODIGO"),
                                  {m_dados.idUsuario, cliente, m_dados.idEmpresa});
    while (q.next()) r << q.value(0).toInt();
    return r;
}

std::vector<TCobrancaCliente> TDocumentosReceber::Cobrancas(int cliente, const QDate& hoje) const
{
    // Every customer with ticked overdue rows when none is chosen, whatever his code.
    QString sql = QStringLiteral(
        "SELECT C.FKCLIENTE, P.FANTASIA, P.WHATSAPP, C.DTVENCIMENTO, C.VL_RESTANTE FROM CRECEBER C "
        "JOIN PESSOA P ON P.CODIGO = C.FKCLIENTE WHERE C.FLAG = 'S' AND C.FK_USUARIO = ? AND C.FKEMPRESA = ? "
        "AND C.DTVENCIMENTO < ? AND COALESCE(C.SITUACAO, '') <> 'T' AND C.VL_RESTANTE > 0");
    // The order follows the question marks above; the customer, when given, comes last. An
    // instalment due on the day itself is not overdue.
    QVariantList p{m_dados.idUsuario, m_dados.idEmpresa, hoje};
    if (cliente != 0) {
        sql += QStringLiteral(" AND C.FKCLIENTE = ?");
        p << cliente;
    }
    sql += QStringLiteral(" ORDER BY C.FKCLIENTE, C.DTVENCIMENTO, C.CODIGO");
    std::vector<TCobrancaCliente> r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        const int c = q.value(0).toInt();
        // A change of code opens a new entry. This relies on the rows being sorted by customer
        // first; otherwise one customer would get several entries.
        if (r.empty() || r.back().cliente != c) {
            TCobrancaCliente n;
            n.cliente = c;
            n.fantasia = txt(q.value(1));
            n.whatsapp = txt(q.value(2));
            r.push_back(n);
        }
        // Taken after the push_back, which may move the vector's elements and leave an earlier
        // reference dangling.
        TCobrancaCliente& atual = r.back();
        // The separator is a backslash followed by the letter n, two characters and not a line
        // break. It is placed between instalments, not after the last.
        if (!atual.texto.isEmpty()) atual.texto += QStringLiteral("\\n");
        atual.texto += q.value(3).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  R$ ") +
                       MoedaBr(Currency::fromVariant(q.value(4)));
    }
    return r;
}

int TDocumentosReceber::EnviarCobranca(int cliente, const QDate& hoje)
{
    const std::vector<TCobrancaCliente> lista = Cobrancas(cliente, hoje);
    // Raised when no ticked row is overdue with a balance left, even if other rows are ticked.
    if (lista.empty()) throw EDados(QStringLiteral("Selecione as parcelas!"));
    const QString empresa = txt(m_dados.Empresa(QStringLiteral("FANTASIA")));
    const QString padrao = txt(m_dados.Empresa(QStringLiteral("MENSAGEM_COBRANCA")));
    int n = 0;
    for (const TCobrancaCliente& c : lista) {
        // Customers whose number is not exactly 11 characters long, punctuation included, are
        // passed over without an error. The result can therefore be smaller than the list, or 0.
        if (c.whatsapp.size() != 11) continue;
        // Each customer gets one message holding all the overdue instalments, and it counts when
        // the insert reports success.
        if (m_dados.InsereMensagemZap(QString(), c.whatsapp, c.texto, padrao, c.fantasia, empresa,
                                      QStringLiteral("PARCELAS EM ATRASO")))
            ++n;
    }
    return n;
}

int TDocumentosReceber::VendaDoReceber(int receber) const
{
    // A NULL FK_VENDA reads as 0, which stands for no sale.
    return m_dados.Valor(QStringLiteral("SELECT FK_VENDA FROM CRECEBER WHERE CODIGO = ?"), {receber}).toInt();
}
