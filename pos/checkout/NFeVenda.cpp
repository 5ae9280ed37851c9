/*
 * Turns one sale into an NF-e header row and its item rows. The object holds only the connection
 * and the sale's code, so each call reads the sale again and sees its current values. A header
 * comes first, from CriarNFeMaster or an open one refreshed by AtualizarNFeMaster, since its
 * CODIGO is what CriarNFeDetalhe, VincularNFeVenda and DevolverNumero work on. Situation '1' ties
 * the steps together: creation writes it, NFeAberta looks for it and the refresh demands it.
 */
#include "pos/checkout/NFeVenda.h"

#include "common/base/Ambiente.h"
#include "common/base/FiscTexto.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/nfe/rules/CredenciadorasNFCe.h"
#include "fiscal/nfe/rules/FormaPagamentoNFCe.h"

#include <QSqlQuery>

namespace {

const Currency kZero;

Currency dinheiro(const QVariant& v)
{
    return Currency::fromVariant(v);
}

// Null and blank both come out as an empty string, so callers need a single isEmpty() test.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A null key read with toInt() becomes 0; this turns it back into a typed null, so a sale without
// a seller stores NULL and not a key 0.
QVariant chaveOuNulo(int v)
{
    return v > 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}

// Text that is not wholly a number becomes null: "5102" gives 5102, while "5.102" or an empty text
// gives NULL.
QVariant cfopOuNulo(const QString& cfop)
{
    bool ok = false;
    const int n = cfop.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::Int));
}

} // namespace

// The sale's values as the header stores them, gathered in one place so that creation and refresh
// write the same figures. After ColunasDaVenda `cfop` is not empty.
struct TNFeVenda::Colunas
{
    int cliente = 0, usuario = 0, caixa = 0, vendedor = 0, empresa = 0;
    Currency subtotal, desconto, acrescimo, troco;
    QString cfop;
    QString consumidorFinal;
    TPagamentoNFeVenda pagamento;
};

// `dados` is kept by reference and must outlive this object.
TNFeVenda::TNFeVenda(TDados& dados, int venda) : m_dados(dados), m_venda(venda) {}

int TNFeVenda::NFeEmitida() const
{
    return NFeDaVenda(QStringLiteral("'2', '7'"));
}

int TNFeVenda::NFeAberta() const
{
    return NFeDaVenda(QStringLiteral("'1'"));
}

// `situacoes` is spliced into the SQL because one placeholder binds one value, not a list; pass
// only quoted literals written in the code. The highest CODIGO wins: of rows 10 and 14, the answer
// is 14.
int TNFeVenda::NFeDaVenda(const QString& situacoes) const
{
    return m_dados
        .Valor(
            QStringLiteral("SELECT FIRST 1 CODIGO FROM NFE_MASTER WHERE FKVENDA = ? AND MODELO = '55' AND SITUACAO IN "
                           "(%1) ORDER BY CODIGO DESC")
                .arg(situacoes),
            {m_venda})
        .toInt();
}

QString TNFeVenda::Situacao(int codigo) const
{
    return txt(m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?"), {codigo}));
}

TPagamentoNFeVenda TNFeVenda::Pagamento() const
{
    TPagamentoNFeVenda p;
    // One line stands for the whole sale: with 50.00 in cash and 80.00 on a card, the card line is
    // taken. Equal values fall to the lowest CODIGO, so repeated calls agree.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral(
            "SELECT FIRST 1 F.TIPO, L.FEZ_TEF, L.REDECNPJ, L.CODIGOAUTORIZACAO, L.BANDEIRA FROM VENDAS_FPG L "
            "JOIN FORMA_PAGAMENTO F ON F.CODIGO = L.ID_FORMA WHERE L.VENDAS_MASTER = ? AND L.VALOR > 0 "
            "ORDER BY L.VALOR DESC, L.CODIGO"),
        {m_venda});
    // A sale with no positive payment line keeps the struct's defaults, tpPag 1 and no card data.
    if (!q.next()) return p;
    const QString letra = txt(q.value(0)).toUpper();
    p.tpPag = uFormaPagamentoNFCe::OrdinalFormaPagamentoNFe(letra);
    const bool cartao =
        p.tpPag == int(TpcnFormaPagamento::fpCartaoCredito) || p.tpPag == int(TpcnFormaPagamento::fpCartaoDebito);
    // Everything below applies to cards only; other methods leave with tpIntegra and tpBandeira at
    // 0 and the texts empty.
    if (!cartao) return p;
    // The two tests joined by || form the condition: either a TEF mark on the line or the letter A
    // gives 1, and any other card gives 2.
    p.tpIntegra = txt(q.value(1)).toUpper() == QLatin1String("S") || letra == QLatin1String("A") ? 1 : 2;
    const QString bandeira = txt(q.value(4));
    const TpcnBandeiraCartao b = uCredenciadorasNFCe::DeduzirBandeiraNFCe(bandeira);
    // A brand that could not be deduced is stored as bcOutros, not as the "none" value.
    p.tpBandeira = b == tBandNenhuma ? int(TpcnBandeiraCartao::bcOutros) : int(b);
    p.cnpjCartao = FiscTexto::SomenteLetrasEDigitos(txt(q.value(2)));
    // The CNPJ stored with the payment has priority; the one deduced from the brand only fills a
    // gap.
    if (p.cnpjCartao.isEmpty()) p.cnpjCartao = uCredenciadorasNFCe::DeduzirCNPJPorBandeiraNFCe(bandeira);
    p.autorizacao = txt(q.value(3));
    // Without a stored authorisation the sale's code takes its place, so a card payment does not
    // leave with this field empty.
    if (p.autorizacao.isEmpty()) p.autorizacao = QString::number(m_venda);
    return p;
}

TNFeVenda::Colunas TNFeVenda::ColunasDaVenda() const
{
    Colunas c;
    // Customer and company are joined with LEFT JOIN, so a sale without a customer still returns
    // its row, with those columns null. The company joined is the one in m_dados, while c.empresa
    // comes from the sale itself.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral(
            "SELECT V.ID_CLIENTE, V.FK_USUARIO, V.FK_CAIXA, V.FK_VENDEDOR, V.FKEMPRESA, V.SUBTOTAL, V.DESCONTO, "
            "V.ACRESCIMO, V.TROCO, P.ISENTO, P.UF, E.UF, E.CFOP, E.CFOP_EXTERNO FROM VENDAS_MASTER V "
            "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE LEFT JOIN EMPRESA E ON E.CODIGO = ? "
            "WHERE V.CODIGO = ?"),
        {m_dados.idEmpresa, m_venda});
    if (!q.next()) throw ENFeVenda(QStringLiteral("Venda não encontrada!"));
    c.cliente = q.value(0).toInt();
    c.usuario = q.value(1).toInt();
    c.caixa = q.value(2).toInt();
    c.vendedor = q.value(3).toInt();
    c.empresa = q.value(4).toInt();
    c.subtotal = dinheiro(q.value(5));
    c.desconto = dinheiro(q.value(6));
    c.acrescimo = dinheiro(q.value(7));
    c.troco = dinheiro(q.value(8));
    // Only an ISENTO of "0" gives "N"; any other value, including the null of a sale without a
    // customer, gives "S".
    c.consumidorFinal = txt(q.value(9)) == QLatin1String("0") ? QStringLiteral("N") : QStringLiteral("S");
    const bool outroEstado = txt(q.value(10)).toUpper() != txt(q.value(11)).toUpper();
    c.cfop = outroEstado ? txt(q.value(13)) : txt(q.value(12));
    // An empty or "0" code in the company's record falls back to 5102.
    if (c.cfop.isEmpty() || c.cfop == QLatin1String("0")) c.cfop = QStringLiteral("5102");
    // The columns are already copied out, so the cursor is released before Pagamento opens its own
    // query.
    q.finish();
    c.pagamento = Pagamento();
    return c;
}

// Two paths: normally the series just counts on, and with USAR_NUMERO_INICIAL at "S" it restarts
// at N_INICIAL_NFE, once, after a check against the numbers already stored.
int TNFeVenda::ProximoNumero(const QString& serie)
{
    QSqlQuery e = m_dados.Executa(
        QStringLiteral("SELECT USAR_NUMERO_INICIAL, N_INICIAL_NFE FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa});
    const bool reiniciar = e.next() && txt(e.value(0)).toUpper() == QLatin1String("S");
    const int inicial = e.value(1).toInt();
    e.finish();
    if (!reiniciar) return m_dados.ProximoNumeroFiscal(QStringLiteral("55"), m_dados.idEmpresa, serie, inicial, false);
    // A restart at a number the series already holds, or has passed, would give a number twice.
    const int maior = m_dados
                          .Valor(QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) FROM NFE_MASTER WHERE SERIE = ? "
                                                "AND FKEMPRESA = ? AND MODELO = '55'"),
                                 {serie, m_dados.idEmpresa})
                          .toInt();
    // With 120 as the highest stored number, a restart at 100 or 120 is refused and one at 121
    // passes. An initial number of 0 or less is compared as 1, so an empty series (highest 0)
    // still passes.
    if (maior >= std::max(1, inicial))
        throw ENFeVenda(QStringLiteral("O Numero Inicial da NFe (%1) ja existe na serie %2. Ajuste o Numero Inicial "
                                       "antes de reiniciar.")
                            .arg(inicial)
                            .arg(serie));
    const int n = m_dados.ProximoNumeroFiscal(QStringLiteral("55"), m_dados.idEmpresa, serie, inicial, true);
    TransacaoDados t(m_dados.Conexao());
    // The restart is spent once its number is taken. If the flag stayed at "S", the next NF-e
    // would try to restart too and be refused by the check above.
    m_dados.Executa(QStringLiteral("UPDATE EMPRESA SET USAR_NUMERO_INICIAL = 'N' WHERE CODIGO = ?"),
                    {m_dados.idEmpresa});
    t.Confirma();
    m_dados.AbreEmpresa();
    return n;
}

int TNFeVenda::CriarNFeMaster()
{
    const int serieNumero =
        m_dados
            .Valor(QStringLiteral("SELECT COALESCE(NFE_SERIE, 0) FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa})
            .toInt();
    // Tested before anything is read or reserved, so a company without a series uses up no number.
    if (serieNumero == 0)
        throw ENFeVenda(
            QStringLiteral("Configure a Série da NFe em Cadastro da Empresa antes de emitir NFe pelo TARNELO."));
    // Read ahead of ProximoNumero on purpose: a sale that is not found raises here, before a
    // number is taken.
    const Colunas c = ColunasDaVenda();
    const QString serie = QString::number(serieNumero);
    const int numero = std::max(1, ProximoNumero(serie));
    // GEN_NFE_MASTER_ID; a key some other writer stored already moves the sequence past it.
    const int codigo = ChaveNova(m_dados, QStringLiteral("NFE_MASTER"));
    // One clock reading feeds all four date and time columns, so a row made at midnight cannot
    // pair one day's date with the other day's time.
    const QDateTime agora = TAmbiente::Atual().Agora();
    // Generated once per header and left alone by AtualizarNFeMaster. It is stored padded to eight
    // characters: 1234 becomes "00001234".
    const int cnf = FiscDFeUtil::GerarCodigoDFe(numero, 8);
    TransacaoDados t(m_dados.Conexao());
    // Values bind by position, so a new column needs its value at the same place in the list.
    // TOTAL is subtotal less discount plus surcharge: 100.00 - 10.00 + 5.00 gives 95.00, with the
    // surcharge stored in OUTROS. The CNPJ and the authorisation are cut to 18 and 60 characters.
    m_dados.Executa(
        QStringLiteral(
            "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, DATA_EMISSAO, DATA_SAIDA, HORA_EMISSAO, HORA_SAIDA, "
            "ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, FKEMPRESA, FKVENDA, TIPO_FRETE, FINALIDADE, CONSUMIDOR_FINAL, "
            "MOVIMENTO, INDPAG, TPPAG, TPINTEGRA, TPBANDEIRA, CNPJ_CARTAO, NUMERO_AUTORIZACAO, CFOP, CNF, FRETE, SEGURO, "
            "DESPESAS, OUTROS, DESCONTO, SUBTOTAL, TOTAL, TROCO, SITUACAO, FLAG, TIPO_EMISSAO) VALUES (?, ?, ?, '55', ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, '1', '0', ?, 'S', 0, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, '1', 'S', '0')"),
        {codigo,
         numero,
         serie,
         agora.date(),
         agora.date(),
         agora.time(),
         agora.time(),
         chaveOuNulo(c.cliente),
         chaveOuNulo(c.usuario),
         chaveOuNulo(c.caixa),
         chaveOuNulo(c.vendedor),
         chaveOuNulo(c.empresa),
         m_venda,
         c.consumidorFinal,
         c.pagamento.tpPag,
         c.pagamento.tpIntegra,
         c.pagamento.tpBandeira,
         c.pagamento.cnpjCartao.left(18),
         c.pagamento.autorizacao.left(60),
         cfopOuNulo(c.cfop),
         QString::number(cnf).rightJustified(8, QLatin1Char('0')),
         c.acrescimo.toVariant(),
         c.desconto.toVariant(),
         c.subtotal.toVariant(),
         (c.subtotal - c.desconto + c.acrescimo).toVariant(),
         c.troco.toVariant()});
    t.Confirma();
    return codigo;
}

void TNFeVenda::AtualizarNFeMaster(int codigo)
{
    const Colunas c = ColunasDaVenda();
    const QDateTime agora = TAmbiente::Atual().Agora();
    TransacaoDados t(m_dados.Conexao());
    // The test on SITUACAO guards an NF-e that has moved on since it was found open: the update
    // then matches no row and leaves it untouched. The arithmetic and cuts are those of
    // CriarNFeMaster, and a change to one belongs in the other.
    m_dados.Executa(
        QStringLiteral(
            "UPDATE NFE_MASTER SET DATA_EMISSAO = ?, DATA_SAIDA = ?, HORA_EMISSAO = ?, HORA_SAIDA = ?, "
            "ID_CLIENTE = ?, FK_USUARIO = ?, FK_CAIXA = ?, FK_VENDEDOR = ?, CONSUMIDOR_FINAL = ?, TPPAG = ?, "
            "TPINTEGRA = ?, TPBANDEIRA = ?, CNPJ_CARTAO = ?, NUMERO_AUTORIZACAO = ?, CFOP = ?, OUTROS = ?, "
            "DESCONTO = ?, SUBTOTAL = ?, TOTAL = ?, TROCO = ? WHERE CODIGO = ? AND SITUACAO = '1'"),
        {agora.date(),
         agora.date(),
         agora.time(),
         agora.time(),
         chaveOuNulo(c.cliente),
         chaveOuNulo(c.usuario),
         chaveOuNulo(c.caixa),
         chaveOuNulo(c.vendedor),
         c.consumidorFinal,
         c.pagamento.tpPag,
         c.pagamento.tpIntegra,
         c.pagamento.tpBandeira,
         c.pagamento.cnpjCartao.left(18),
         c.pagamento.autorizacao.left(60),
         cfopOuNulo(c.cfop),
         c.acrescimo.toVariant(),
         c.desconto.toVariant(),
         c.subtotal.toVariant(),
         (c.subtotal - c.desconto + c.acrescimo).toVariant(),
         c.troco.toVariant(),
         codigo});
    t.Confirma();
}

// Works in three passes: reads the sale's items, expands kits in memory, then replaces the stored
// rows. Only the last pass sits in the retry loop, so another attempt writes the same list without
// exploding the kits again.
void TNFeVenda::CriarNFeDetalhe(int codigo)
{
    struct Linha
    {
        int codigo, produto, lote, grade;
        Currency qtd, preco, valorItem, desconto, acrescimo;
        QString descricao;
    };
    std::vector<Linha> itens;
    {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral(
                "SELECT D.CODIGO, D.ID_PRODUTO, COALESCE(D.FK_LOTE, 0), COALESCE(D.FK_GRADE, 0), D.QTD, D.PRECO, "
                "D.VALOR_ITEM, D.VDESCONTO, D.ACRESCIMO, COALESCE(P.DESCRICAO, D.COD_BARRA) FROM VENDAS_DETALHE D "
                "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FKVENDA = ? ORDER BY D.ITEM, D.CODIGO"),
            {m_venda});
        while (q.next())
            itens.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                             dinheiro(q.value(4)), dinheiro(q.value(5)), dinheiro(q.value(6)), dinheiro(q.value(7)),
                             dinheiro(q.value(8)), txt(q.value(9))});
    }
    // Raised before the delete below, so a sale without items leaves the rows already stored as
    // they were.
    if (itens.empty()) throw ENFeVenda(QStringLiteral("Não há itens na venda para importar para a NFe."));
    // Both states are trimmed and uppercased first, so "sp " and "SP" count as the same state. The
    // result picks the CFOP column for every item.
    const bool mesmoEstado =
        txt(m_dados.Valor(QStringLiteral("SELECT P.UF FROM VENDAS_MASTER V JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE "
                                         "WHERE V.CODIGO = ?"),
                          {m_venda}))
            .toUpper() ==
        txt(m_dados.Valor(QStringLiteral("SELECT UF FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa})).toUpper();

    // One row per item, or per component of a kit exploded on fiscal documents.
    struct Detalhe
    {
        int produto, lote, grade;
        Currency qtd, preco, valorItem, desconto, acrescimo;
        QString descricaoLinha;
    };
    std::vector<Detalhe> detalhes;
    for (const Linha& l : itens) {
        TItensKitFiscal componentes;
        // The kit receives the whole line's value, discount and surcharge, to be shared among its
        // components.
        if (m_dados.DeveExplodirKitFiscal(l.produto))
            componentes = m_dados.ExplodirKitFiscal(l.codigo, l.produto, l.valorItem.toDouble(), l.desconto.toDouble(),
                                                    l.acrescimo.toDouble());
        // Reached by ordinary products and also by a kit that yields no components; either way the
        // item goes in as sold and is not lost.
        if (componentes.empty()) {
            detalhes.push_back(
                {l.produto, l.lote, l.grade, l.qtd, l.preco, l.valorItem, l.desconto, l.acrescimo, l.descricao});
            continue;
        }
        // Components carry lot and grade 0, which chaveOuNulo later stores as NULL. They keep the
        // sold item's description, which serves the error message for a missing product.
        for (const TItemKitFiscal& k : componentes)
            detalhes.push_back({k.ID_PRODUTO, 0, 0, Currency::fromDouble(k.QTD), Currency::fromDouble(k.PRECO),
                                Currency::fromDouble(k.VALOR_ITEM), Currency::fromDouble(k.VDESCONTO),
                                Currency::fromDouble(k.ACRESCIMO), l.descricao});
    }

    // At most three attempts. The transaction object is local to the try block, so it is gone
    // before the catch runs, and each attempt opens its own and reads a fresh starting key.
    for (int tentativa = 1;; ++tentativa) {
        try {
            TransacaoDados t(m_dados.Conexao());
            // The delete shares the transaction of the inserts; committed apart, a failing insert
            // would leave the NF-e without its earlier items.
            m_dados.Executa(QStringLiteral("DELETE FROM NFE_DETALHE WHERE FKNFE = ?"), {codigo});
            int item = 0;
            // Read once and then counted up in memory for each row. Another terminal may store the
            // same keys before the commit, which is the duplicate the catch below expects.
            int chave = m_dados.Numerador(QStringLiteral("NFE_DETALHE"), QStringLiteral("CODIGO"), QStringLiteral("N"),
                                          QString(), {});
            for (const Detalhe& d : detalhes) {
                QSqlQuery p = m_dados.Executa(
                    QStringLiteral(
                        "SELECT CODBARRA, NCM, CEST, CFOP, CFOP_EXTERNO, CSTICMS, CSOSN, CSTS, CSTIPI, TIPO, "
                        "UNIDADE, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, COALESCE(ALIQ_IPI, 0), PST_RET, "
                        "COALESCE(VICMS_SUBSTITUTO, 0), DESCRICAO FROM PRODUTO WHERE CODIGO = ?"),
                    {d.produto});
                if (!p.next())
                    throw ENFeVenda(
                        QStringLiteral("Produto codigo %1 (\"%2\") nao esta mais cadastrado. Edite ou exclua o "
                                       "item antes de emitir a NFe.")
                            .arg(d.produto)
                            .arg(d.descricaoLinha));
                QString cfop = mesmoEstado ? txt(p.value(3)) : txt(p.value(4));
                // Out of state, a product without an external code uses its internal one: internal
                // "5405" with external "0" gives "5405". Only when that is missing as well does
                // 5102 apply.
                if (!mesmoEstado && (cfop.isEmpty() || cfop == QLatin1String("0"))) cfop = txt(p.value(3));
                if (cfop.isEmpty() || cfop == QLatin1String("0")) cfop = QStringLiteral("5102");
                const QString tipo = txt(p.value(9)).left(1).toUpper();
                // TOTAL is the line value less discount plus surcharge: 30.00 - 2.00 + 0.50 gives
                // 28.50. The product's VICMS_SUBSTITUTO is per unit, so it is multiplied by the
                // quantity and rounded: 1.25 for 3 units gives 3.75. One CSTS value fills both
                // CST_PIS and CST_COFINS, and an empty type becomes "P".
                m_dados.Executa(
                    QStringLiteral(
                        "INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, COD_BARRA, NCM, CEST, CFOP, CST, CSOSN, "
                        "CST_PIS, CST_COFINS, CST_IPI, TIPO, UNIDADE, QTD, PRECO, TOTAL, DESCONTO, ALIQ_ICMS, "
                        "ALIQ_PIS_ICMS, ALIQ_COFINS_ICMS, ALIQ_IPI, PST_RET, VICMS_SUBSTITUTO, SITUACAO, FLAG, DESCRICAO, "
                        "FK_LOTE, FK_GRADE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, '1', 'S', ?, ?, ?)"),
                    {chave++,
                     codigo,
                     ++item,
                     d.produto,
                     p.value(0),
                     p.value(1),
                     p.value(2),
                     cfop.left(4),
                     txt(p.value(5)).left(2),
                     p.value(6),
                     txt(p.value(7)).left(2),
                     txt(p.value(7)).left(2),
                     txt(p.value(8)).left(3),
                     tipo.isEmpty() ? QStringLiteral("P") : tipo,
                     p.value(10),
                     d.qtd.toVariant(),
                     d.preco.toVariant(),
                     (d.valorItem - d.desconto + d.acrescimo).toVariant(),
                     d.desconto.toVariant(),
                     p.value(11),
                     p.value(12),
                     p.value(13),
                     p.value(14),
                     p.value(15),
                     (dinheiro(p.value(16)) * d.qtd).roundTo(2).toVariant(),
                     txt(p.value(17)).left(100),
                     chaveOuNulo(d.lote),
                     chaveOuNulo(d.grade)});
            }
            t.Confirma();
            return;
        } catch (const ErroBanco& e) {
            // Only a duplicate key is worth another run; any other database error, or a third
            // duplicate, goes to the caller.
            if (e.tipo() == TipoErroBanco::ChaveDuplicada && tentativa < 3) continue;
            throw;
        }
    }
}

void TNFeVenda::VincularNFeVenda(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE VENDAS_MASTER SET FLAG_NFE = 'S', FK_NFE = ? WHERE CODIGO = ?"),
                    {codigo, m_venda});
    t.Confirma();
}

bool TNFeVenda::DevolverNumero(int codigo)
{
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT NUMERO, SERIE, FKEMPRESA FROM NFE_MASTER WHERE CODIGO = ?"), {codigo});
    // With no row there is no number to give back, which counts as success.
    if (!q.next()) return true;
    const int numero = q.value(0).toInt();
    const QString serie = txt(q.value(1));
    const int empresa = q.value(2).toInt();
    q.finish();
    // Series and company come from the row itself, not from the current settings, so the number
    // returns to the sequence it was taken from even if the configured series has changed since.
    return m_dados.DevolverNumeroFiscal(QStringLiteral("55"), empresa, serie, numero, codigo);
}
