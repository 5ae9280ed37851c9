/*
 * Copies customers and orders from the app's database, reached through m_web, into the local one,
 * reached through m_dados. Baixar runs the customers first, so that the orders read afterwards
 * already carry the links just written. Two fields tie the sides together: CODIGO_WEB in the local
 * rows holds the app's code, and codigolocal in the app's rows holds the local one. No transaction
 * spans both databases, so each record is committed locally before the app is updated, and either
 * link is enough for a later run to recognise it. Failures of single records are collected in
 * TResultadoBaixa, while a failure to read either list ends the run.
 */
#include "backoffice/forcavenda/ImportacaoPedidos.h"

#include "backoffice/forcavenda/DadosWeb.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {
const QString kModulo = QStringLiteral("ForcaVenda");
const QString kConsumidor = QStringLiteral("CONSUMIDOR FINAL");

// Zero or a negative code becomes a typed NULL, so an order without a seller stores no seller
// instead of code 0.
QVariant NuloSeZero(int v)
{
    return v > 0 ? QVariant(v) : QVariant(QMetaType::fromType<int>());
}

// Trims before cutting, so leading spaces do not use up the column's width: "  SP " with size 2
// gives "SP". A null string is stored as NULL, while an empty one stays empty text.
QVariant Texto(const QString& v, int tamanho)
{
    return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.trimmed().left(tamanho));
}

// Digits of a document (the app keeps them without punctuation; the shop's rows may have it).
QString Digitos(const QString& documento)
{
    return TDados::SoNumero(documento);
}

// Documents made only of zeros are fillers shared by unrelated people, so callers must not search
// by them. An empty text also returns true here; callers test for it separately.
bool SoZeros(const QString& digitos)
{
    for (QChar c : digitos)
        if (c != QLatin1Char('0')) return false;
    return true;
}

// The same document with the punctuation of PESSOA.CNPJ taken away, in SQL.
const char* const kCnpjSemPontos = "REPLACE(REPLACE(REPLACE(REPLACE(COALESCE(CNPJ, ''), '.', ''), '-', ''), '/', ''), ' ', '')";
} // namespace

// A person as a quote needs it. codigo 0 means that the search found nobody.
struct TImportacaoPedidos::TClienteLocal
{
    int codigo = 0;
    QString razao, endereco, numero, cidade, bairro, uf, cep, cnpj;
};

// codigo is the item's key in the app and is not carried over; the local row draws its own key.
struct TImportacaoPedidos::TItemWeb
{
    int codigo = 0, fkProduto = 0;
    Currency qtd, preco, total;
};

TImportacaoPedidos::TImportacaoPedidos(TDados& dados, TDadosWeb& web) : m_dados(dados), m_web(web) {}

// Takes out only dots, dashes, slashes and spaces, then decides by length. "12345678901" has 11
// characters and gives "123.456.789-01"; "12345678000195" gives "12.345.678/0001-95".
QString TImportacaoPedidos::FormataDocumento(const QString& documento)
{
    const QString doc = documento.trimmed();
    if (doc.isEmpty()) return QStringLiteral("00000000000000");
    QString s;
    for (QChar c : doc)
        if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && !c.isSpace()) s += c;
    if (s.size() == 11)
        return s.mid(0, 3) + QLatin1Char('.') + s.mid(3, 3) + QLatin1Char('.') + s.mid(6, 3) + QLatin1Char('-') +
               s.mid(9, 2);
    return s.mid(0, 2) + QLatin1Char('.') + s.mid(2, 3) + QLatin1Char('.') + s.mid(5, 3) + QLatin1Char('/') +
           s.mid(8, 4) + QLatin1Char('-') + s.mid(12, 2);
}

// The LEFT JOIN keeps an order whose customer row is missing: its name and document are then null
// and its clienteCodigoLocal is 0, and clienteDoPedido falls back to the other links. The whole
// list is in memory before the caller starts marking orders, so those updates do not disturb the
// reading.
QVector<TPedidoWeb> TImportacaoPedidos::PedidosAbertos() const
{
    QSqlQuery q = m_web.Executa(
        QStringLiteral("SELECT o.codigo, o.data, o.fk_cliente, o.forma_pagamento, o.total, o.subtotal, o.desconto, "
                       "o.codigolocal, o.fk_vendedor, p.razao, p.cnpj, p.tipo, p.codigolocal "
                       "FROM orcamento o LEFT JOIN pessoa p ON p.codigo = o.fk_cliente "
                       "WHERE o.situacao = 'A' ORDER BY o.data, o.codigo"),
        {}, QStringLiteral("pedidos abertos"));
    QVector<TPedidoWeb> r;
    while (q.next()) {
        TPedidoWeb p;
        p.codigo = q.value(0).toInt();
        p.data = q.value(1).toDate();
        p.fkCliente = q.value(2).toInt();
        p.formaPagamento = q.value(3).toString();
        p.total = Currency::fromVariant(q.value(4));
        p.subtotal = Currency::fromVariant(q.value(5));
        p.desconto = Currency::fromVariant(q.value(6));
        p.codigoLocal = q.value(7).toInt();
        p.fkVendedor = q.value(8).toInt();
        p.cliente = q.value(9).toString();
        p.cnpj = q.value(10).toString();
        p.tipo = q.value(11).toString();
        p.clienteCodigoLocal = q.value(12).toInt();
        r.append(p);
    }
    return r;
}

TResultadoBaixa TImportacaoPedidos::Baixar()
{
    const QDateTime inicio = TLog::Inicio(kModulo, QStringLiteral("baixa de pedidos web"));
    TResultadoBaixa r;
    // Must come before BaixaPedidos, whose list reads the customer's codigolocal that this step
    // writes.
    BaixaClientes(r);
    BaixaPedidos(r);
    TLog::Fim(kModulo, QStringLiteral("baixa de pedidos web"),
              QStringLiteral("%1 cliente(s), %2 pedido(s), %3 falha(s)").arg(r.clientes).arg(r.pedidos).arg(r.falhas.size()),
              inicio);
    return r;
}

void TImportacaoPedidos::GravaCodigoLocalPessoa(int codigoApp, int codigoLocal)
{
    m_web.Executa(QStringLiteral("UPDATE pessoa SET codigolocal = ? WHERE codigo = ?"), {codigoLocal, codigoApp},
                  QStringLiteral("código local do cliente %1").arg(codigoApp));
}

// Outside a transaction this is committed at once; baixaPedido calls it inside one, together with
// MarcaPedidoBaixado, so that both changes appear together.
void TImportacaoPedidos::GravaCodigoLocalPedido(int codigoApp, int codigoLocal)
{
    m_web.Executa(QStringLiteral("UPDATE orcamento SET codigolocal = ? WHERE codigo = ?"), {codigoLocal, codigoApp},
                  QStringLiteral("código local do pedido %1").arg(codigoApp));
}

// If the order has left "A" in the meantime, the update touches no row and raises no error.
void TImportacaoPedidos::MarcaPedidoBaixado(int codigoApp)
{
    m_web.Executa(QStringLiteral("UPDATE orcamento SET situacao = 'B' WHERE codigo = ? AND situacao = 'A'"), {codigoApp},
                  QStringLiteral("baixa do pedido %1").arg(codigoApp));
}

// For each unlinked customer it finds or creates the person in a local transaction, then writes
// the link in the app as a separate step. A failure in the first part skips the customer; a
// failure in the second costs only the link.
void TImportacaoPedidos::BaixaClientes(TResultadoBaixa& r)
{
    struct TClienteWeb
    {
        int codigo = 0, codmun = 0;
        QString tipo, cnpj, ie, fantasia, razao, endereco, municipio, bairro, uf, cep, celular1;
    };
    // The rows are copied first, and the inner block ends the query before GravaCodigoLocalPessoa
    // runs statements on the same connection.
    QVector<TClienteWeb> clientes;
    {
        QSqlQuery q = m_web.Executa(
            QStringLiteral("SELECT codigo, tipo, cnpj, ie, fantasia, razao, endereco, codmun, municipio, bairro, uf, cep, "
                           "celular1 FROM pessoa WHERE codigolocal IS NULL OR codigolocal = 0 ORDER BY razao"),
            {}, QStringLiteral("clientes do aplicativo"));
        while (q.next()) {
            TClienteWeb c;
            c.codigo = q.value(0).toInt();
            c.tipo = q.value(1).toString();
            c.cnpj = q.value(2).toString();
            c.ie = q.value(3).toString();
            c.fantasia = q.value(4).toString();
            c.razao = q.value(5).toString();
            c.endereco = q.value(6).toString();
            c.codmun = q.value(7).toInt();
            c.municipio = q.value(8).toString();
            c.bairro = q.value(9).toString();
            c.uf = q.value(10).toString();
            c.cep = q.value(11).toString();
            c.celular1 = q.value(12).toString();
            clientes.append(c);
        }
    }
    for (const TClienteWeb& c : clientes) {
        int local = 0;
        try {
            TransacaoDados t(m_dados.Conexao());
            // Already here: brought in before (the app's link was then lost) or registered in the
            // shop with the same document.
            local = m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM PESSOA WHERE CODIGO_WEB = ? ORDER BY CODIGO"),
                                  {c.codigo})
                        .toInt();
            const QString digitos = Digitos(c.cnpj);
            // The app's code is tried first and the document second. Without these checks an empty
            // document would match people who have none, since the SQL side turns NULL into an
            // empty text. Punctuation does not matter: a stored "12.345.678/0001-95" matches the
            // digits 12345678000195.
            if (local == 0 && !digitos.isEmpty() && !SoZeros(digitos))
                local = m_dados
                            .Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM PESSOA WHERE %1 = ? ORDER BY CODIGO")
                                       .arg(QLatin1String(kCnpjSemPontos)),
                                   {digitos})
                            .toInt();
            if (local > 0) {
                // An app code already on the person is kept. When two app customers share one
                // document, CODIGO_WEB stays with the first, yet both get the same codigolocal in
                // the app.
                m_dados.Executa(QStringLiteral("UPDATE PESSOA SET CODIGO_WEB = ? WHERE CODIGO = ? AND CODIGO_WEB IS NULL"),
                                {c.codigo, local});
            } else {
                // The new person takes its own key as REFERENCIA too. The bound values must follow
                // the column order and skip NUMERO, which is the fixed text 'SN' in the middle of
                // the placeholders. The fixed values at the end make the person an active customer
                // (CLI and ATIVO 'S') with no other role.
                local = ChaveNova(m_dados, QStringLiteral("PESSOA"));
                m_dados.Executa(
                    QStringLiteral(
                        "INSERT INTO PESSOA (CODIGO, REFERENCIA, CODIGO_WEB, EMPRESA, TIPO, CNPJ, IE, RAZAO, FANTASIA, "
                        "ENDERECO, NUMERO, MUNICIPIO, BAIRRO, UF, CODMUN, CEP, DT_CADASTRO, CELULAR1, DIA_PGTO, LIMITE, "
                        "SALARIO, FATURA, CHEQUE, CCF, SPC, ISENTO, FORN, FUN, CLI, FAB, TRAN, ADM, ATIVO, ATENDENTE, "
                        "TECNICO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SN', ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 'N', 'N', "
                        "'N', 'N', '2', 'N', 'N', 'S', 'N', 'N', 'N', 'S', 'N', 'N')"),
                    {local, local, c.codigo, m_dados.idEmpresa, Texto(c.tipo, 10),
                     digitos.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(FormataDocumento(c.cnpj)),
                     Texto(c.ie, 20), Texto(c.razao, 100), Texto(c.fantasia, 50), Texto(c.endereco, 50),
                     Texto(c.municipio, 35), Texto(c.bairro, 35), Texto(c.uf, 2), NuloSeZero(c.codmun),
                     Texto(Digitos(c.cep), 8), TAmbiente::Atual().Agora().date(), Texto(c.celular1, 14)});
            }
            t.Confirma();
        } catch (const std::exception& e) {
            const QString msg = QStringLiteral("Cliente %1 (%2): %3").arg(c.razao.trimmed()).arg(c.codigo).arg(QString::fromUtf8(e.what()));
            TLog::Erro(kModulo, QStringLiteral("cliente do aplicativo não importado"), msg);
            r.falhas.append(msg);
            // Skips both the count and the link in the app, so codigolocal stays empty there and
            // the next run picks the customer up again.
            continue;
        }
        // Counted once the local commit is done, even if writing the link below fails.
        ++r.clientes;
        try {
            GravaCodigoLocalPessoa(c.codigo, local);
        } catch (const std::exception& e) {
            // The person stays; the next run finds it by the app's code and links it then.
            TLog::Aviso(kModulo, QStringLiteral("vínculo do cliente no aplicativo não gravado"),
                        QStringLiteral("cliente %1 -> %2: %3").arg(c.codigo).arg(local).arg(QString::fromUtf8(e.what())));
        }
    }
}

// Searches from the strongest evidence to the weakest: the document, the local code the app holds,
// the app's code kept here, and finally the shop's default consumer. It returns a code above 0 in
// every case, so a quote always has a customer.
TImportacaoPedidos::TClienteLocal TImportacaoPedidos::clienteDoPedido(const TPedidoWeb& p) const
{
    // condicao is SQL text built in this method with one placeholder; outside data enters only
    // through valor. When several people match, the lowest CODIGO wins.
    const auto ler = [&](const QString& condicao, const QVariant& valor) {
        TClienteLocal c;
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT FIRST 1 CODIGO, RAZAO, ENDERECO, NUMERO, MUNICIPIO, BAIRRO, UF, CEP, CNPJ FROM PESSOA "
                           "WHERE %1 ORDER BY CODIGO")
                .arg(condicao),
            {valor});
        if (q.next()) {
            c.codigo = q.value(0).toInt();
            c.razao = q.value(1).toString();
            c.endereco = q.value(2).toString();
            c.numero = q.value(3).toString();
            c.cidade = q.value(4).toString();
            c.bairro = q.value(5).toString();
            c.uf = q.value(6).toString();
            c.cep = q.value(7).toString();
            c.cnpj = q.value(8).toString();
        }
        return c;
    };
    const QString digitos = Digitos(p.cnpj);
    TClienteLocal c;
    if (!digitos.isEmpty() && !SoZeros(digitos)) {
        c = ler(QLatin1String(kCnpjSemPontos) + QStringLiteral(" = ?"), digitos);
        // The quote gets the document with standard punctuation, even when the person's row keeps
        // it as bare digits.
        if (c.codigo > 0) c.cnpj = FormataDocumento(p.cnpj);
    }
    // A customer without a document is the person the app links it to, never "whoever has no
    // document".
    if (c.codigo == 0 && p.clienteCodigoLocal > 0) c = ler(QStringLiteral("CODIGO = ?"), p.clienteCodigoLocal);
    // Covers a customer who was brought in but whose link could not be written in the app.
    if (c.codigo == 0 && p.fkCliente > 0) c = ler(QStringLiteral("CODIGO_WEB = ?"), p.fkCliente);
    if (c.codigo > 0) return c;
    // The shop's consumer.
    c = TClienteLocal{};
    c.codigo = m_dados
                   .Valor(QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {m_dados.idEmpresa})
                   .toInt();
    // Without a parameter row or with no customer set in it, person 1 is used. Only the name is
    // filled in; address and document stay null and reach the quote as NULL.
    if (c.codigo <= 0) c.codigo = 1;
    c.razao = kConsumidor;
    return c;
}

// The order by code decides the item numbers of the quote. An order without items gives an empty
// list, which baixaPedido accepts and turns into a quote without items.
QVector<TImportacaoPedidos::TItemWeb> TImportacaoPedidos::itensDoPedido(int codigoApp) const
{
    QSqlQuery q = m_web.Executa(QStringLiteral("SELECT codigo, fk_produto, qtd, preco, total FROM orcamento_item "
                                               "WHERE fk_orcamento = ? ORDER BY codigo"),
                                {codigoApp}, QStringLiteral("itens do pedido %1").arg(codigoApp));
    QVector<TItemWeb> r;
    while (q.next()) {
        TItemWeb i;
        i.codigo = q.value(0).toInt();
        i.fkProduto = q.value(1).toInt();
        i.qtd = Currency::fromVariant(q.value(2));
        i.preco = Currency::fromVariant(q.value(3));
        i.total = Currency::fromVariant(q.value(4));
        r.append(i);
    }
    return r;
}

// The code held by the app counts only while that quote still exists here; if it was deleted, the
// search goes on by the app's code. A result of 0 tells baixaPedido to create a new quote.
int TImportacaoPedidos::orcamentoExistente(const TPedidoWeb& p) const
{
    if (p.codigoLocal > 0) {
        const int c = m_dados.Valor(QStringLiteral("SELECT CODIGO FROM ORCAMENTO WHERE CODIGO = ?"), {p.codigoLocal}).toInt();
        if (c > 0) return c;
    }
    // Brought in before, but the app's mark was not written.
    return m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM ORCAMENTO WHERE CODIGO_WEB = ? ORDER BY CODIGO"),
                         {p.codigo})
        .toInt();
}

// An empty text means that the order no longer exists in the app. A failed read raises instead,
// and baixaPedido relies on telling the two apart.
QString TImportacaoPedidos::situacaoRemota(int codigoApp) const
{
    QSqlQuery q = m_web.Executa(QStringLiteral("SELECT situacao FROM orcamento WHERE codigo = ?"), {codigoApp});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// Works in three steps: read and check, write the quote in one local transaction, then mark the
// order in the app. It returns the quote's code, or raises with the reason for BaixaPedidos to
// list.
int TImportacaoPedidos::baixaPedido(const TPedidoWeb& p)
{
    // Everything the order needs is read and checked before anything is written.
    const QVector<TItemWeb> itens = itensDoPedido(p.codigo);
    for (const TItemWeb& i : itens) {
        // One unknown product refuses the whole order. Nothing has been written yet, so it stays
        // open in the app and comes back in the next run once the product is registered.
        if (!m_dados.Valor(QStringLiteral("SELECT CODIGO FROM PRODUTO WHERE CODIGO = ?"), {i.fkProduto}).isValid())
            throw EDadosWeb(QStringLiteral("produto %1 do pedido não está cadastrado").arg(i.fkProduto));
    }
    int vendedor = p.fkVendedor;
    if (vendedor > 0 && !m_dados.Valor(QStringLiteral("SELECT CODIGO FROM VENDEDORES WHERE CODIGO = ?"), {vendedor}).isValid()) {
        TLog::Aviso(kModulo, QStringLiteral("vendedor do pedido web não cadastrado: orçamento sem vendedor"),
                    QStringLiteral("pedido %1, vendedor %2").arg(p.codigo).arg(vendedor));
        // An unknown seller does not stop the order as an unknown product does; NuloSeZero later
        // turns this 0 into NULL.
        vendedor = 0;
    }
    const TClienteLocal cli = clienteDoPedido(p);

    int codigo = 0;
    bool novo = false;
    {
        TransacaoDados t(m_dados.Conexao());
        codigo = orcamentoExistente(p);
        // Shared by the UPDATE and the INSERT, so its order must match both column lists: the
        // UPDATE adds the quote's code at the end for its WHERE, the INSERT puts it in front.
        // SITUACAO is fixed in the SQL between FORMA_PAGAMENTO and DATA and has no value here.
        const QVariantList cab = {p.codigo,
                                  m_dados.idEmpresa,
                                  Texto(cli.cnpj, 20),
                                  Texto(cli.razao, 50),
                                  cli.codigo,
                                  Texto(cli.endereco, 50),
                                  Texto(cli.numero, 10),
                                  Texto(cli.cidade, 45),
                                  Texto(cli.bairro, 35),
                                  Texto(cli.uf, 2),
                                  Texto(cli.cep, 8),
                                  NuloSeZero(vendedor),
                                  Texto(p.formaPagamento, 60),
                                  p.data.isValid() ? QVariant(p.data) : QVariant(TAmbiente::Atual().Agora().date()),
                                  p.subtotal.roundCents().toVariant(),
                                  p.desconto.roundCents().toVariant(),
                                  p.total.roundCents().toVariant()};
        // Reusing the quote overwrites its header with the app's data and sets it back to "A", so
        // changes made here to these fields are replaced.
        if (codigo > 0) {
            QVariantList params = cab;
            params.append(codigo);
            m_dados.Executa(QStringLiteral("UPDATE ORCAMENTO SET CODIGO_WEB = ?, FKEMPRESA = ?, CNPJ = ?, CLIENTE = ?, "
                                           "FK_CLIENTE = ?, ENDERECO = ?, NUMERO = ?, CIDADE = ?, BAIRRO = ?, UF = ?, "
                                           "CEP = ?, FKVENDEDOR = ?, FORMA_PAGAMENTO = ?, SITUACAO = 'A', DATA = ?, "
                                           "SUBTOTAL = ?, DESCONTO = ?, TOTAL = ? WHERE CODIGO = ?"),
                            params);
        } else {
            // Remembers that this call made the quote. Only then may the failure path below delete
            // it; a quote found by orcamentoExistente was there before and must stay.
            novo = true;
            codigo = ChaveNova(m_dados, QStringLiteral("ORCAMENTO"));
            QVariantList params = {codigo};
            params += cab;
            m_dados.Executa(QStringLiteral("INSERT INTO ORCAMENTO (CODIGO, CODIGO_WEB, FKEMPRESA, CNPJ, CLIENTE, "
                                           "FK_CLIENTE, ENDERECO, NUMERO, CIDADE, BAIRRO, UF, CEP, FKVENDEDOR, "
                                           "FORMA_PAGAMENTO, SITUACAO, DATA, SUBTOTAL, DESCONTO, TOTAL, PERCENTUAL) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, ?, ?, ?, 0)"),
                            params);
        }
        // Clearing the items first keeps a repeated run from doubling them; for a new quote there
        // are none to delete.
        m_dados.Executa(QStringLiteral("DELETE FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = ?"), {codigo});
        int n = 0;
        for (const TItemWeb& i : itens) {
            // Quantities keep three decimals and money two: 2.3456 is stored as 2.346 and 10.128
            // as 10.13. ITEM counts from 1 in the order in which the app's items were read.
            m_dados.Executa(QStringLiteral("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_PRODUTO, FK_ORCAMENTO, QTD, PRECO, "
                                           "TOTAL, ITEM) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {ChaveNova(m_dados, QStringLiteral("ORCAMENTO_ITEM")), i.fkProduto, codigo,
                             i.qtd.roundTo(3).toVariant(), i.preco.roundCents().toVariant(),
                             i.total.roundCents().toVariant(), ++n});
        }
        // From here on the quote is permanent, and a failure in the app can be answered only by
        // deleting it in a new transaction.
        t.Confirma();
    }

    // Only now the app learns the order is here.
    try {
        // The local code and the "B" are committed together, so the app does not show an order as
        // brought in without its quote's code.
        m_web.IniciarTransacao();
        GravaCodigoLocalPedido(p.codigo, codigo);
        MarcaPedidoBaixado(p.codigo);
        m_web.Commit();
    } catch (const std::exception& e) {
        m_web.Rollback();
        QString situacao;
        try {
            // A commit that raised may still have reached the server, for example when the
            // connection dropped before the reply. Reading the state settles it: "B" means the
            // mark is in place and the quote has to stay.
            situacao = situacaoRemota(p.codigo);
        } catch (const std::exception& e2) {
            TLog::Aviso(kModulo, QStringLiteral("situação do pedido no aplicativo ilegível"), QString::fromUtf8(e2.what()));
        }
        // Still open in the app: a quote made now is taken back, so the order stays only there.
        // When the app's state cannot be read the quote stays; the next run finds it by its app code.
        if (novo && situacao == QLatin1String("A")) {
            try {
                TransacaoDados t(m_dados.Conexao());
                // Items go before their quote, so that no item is left pointing at a missing one.
                m_dados.Executa(QStringLiteral("DELETE FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = ?"), {codigo});
                m_dados.Executa(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODIGO = ?"), {codigo});
                t.Confirma();
            } catch (const std::exception& e3) {
                TLog::Aviso(kModulo, QStringLiteral("orçamento do pedido web mantido"),
                            QStringLiteral("orçamento %1: %2").arg(codigo).arg(QString::fromUtf8(e3.what())));
            }
        }
        // Raised whether the quote was kept or taken back, so the order counts as a failure even
        // when the app turns out to have marked it.
        throw EDadosWeb(QStringLiteral("baixa no aplicativo não gravada: %1").arg(QString::fromUtf8(e.what())));
    }
    return codigo;
}

// Each order is handled on its own, and an error raised by baixaPedido becomes a line in falhas
// before the loop moves on. The list is read once at the start, so an order opened during the run
// waits for the next one.
void TImportacaoPedidos::BaixaPedidos(TResultadoBaixa& r)
{
    for (const TPedidoWeb& p : PedidosAbertos()) {
        // Runs outside the try, so an exception from the callback ends the whole run. The order's
        // items are read after it, so changes it makes to them in the app are picked up.
        if (AntesDoPedido) AntesDoPedido(p);
        try {
            const int codigo = baixaPedido(p);
            ++r.pedidos;
            TLog::Info(kModulo, QStringLiteral("pedido web importado"),
                       QStringLiteral("pedido %1 -> orçamento %2").arg(p.codigo).arg(codigo));
        } catch (const std::exception& e) {
            const QString msg = QStringLiteral("Pedido %1: %2").arg(p.codigo).arg(QString::fromUtf8(e.what()));
            TLog::Erro(kModulo, QStringLiteral("pedido web não importado"), msg);
            r.falhas.append(msg);
        }
    }
}
