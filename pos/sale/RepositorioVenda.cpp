/*
 * Turns the rows of three SELECTs into a TVenda. Ler opens one prepared reader, runs the header,
 * item and payment queries through it in that order, and fills each struct by column position;
 * small helpers for money, keys and text decide what null becomes. Payment rows go through a
 * function shared with LerPagamentos, so both readings map them alike. The SELECT lists and the
 * index numbers must change together.
 */
#include "pos/sale/RepositorioVenda.h"

#include "common/dados/Dados.h"
#include "common/db/ComandosPreparados.h"
#include "pos/sale/BancoVenda.h"


namespace {

// Decimal columns are fetched as their exact text (the client library would hand them over as
// binary floating point) and read as such.
Currency dinheiro(const QVariant& v)
{
    return v.isNull() ? Currency() : Currency::parse(v.toString()).value_or(Currency());
}
int chave(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}
// The column's text: null stays null, an empty text stays empty.
QString texto(const QVariant& v)
{
    if (v.isNull()) return {};
    const QString s = v.toString();
    // A column that is not null may still give a null QString; the literal makes it non-null,
    // because TPagamentoVenda::Letra uses isNull to tell a missing method letter from an empty
    // one.
    return s.isNull() ? QStringLiteral("") : s;
}

// Adjacent literals join at compile time: EXATO("D.QTD") becomes CAST(D.QTD AS VARCHAR(40)), so
// the argument must be a literal, not a variable.
#define EXATO(coluna) "CAST(" coluna " AS VARCHAR(40))"

// Ler reads these columns as 0 to 22: CODIGO is 0, SUBTOTAL 14, PERCENTUAL_ACRESCIMO 22. A column
// added in the middle shifts each one after it.
const char* const kCabecalho =
    "SELECT CODIGO, FKEMPRESA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, NOME, CPF_NOTA, OBSERVACOES, TIPO_DESCONTO, "
    "SITUACAO, TIPO, FLAG_NFCE, FLAG_NFE, " EXATO("SUBTOTAL") ", " EXATO("DESCONTO") ", " EXATO("ACRESCIMO") ", " EXATO("TOTAL") ", " EXATO(
        "DINHEIRO") ", " EXATO("TROCO") ", " EXATO("TOTAL_TROCA") ", " EXATO("PERCENTUAL") ", " EXATO("PERCENTUAL_ACRESCIMO") " FROM VENDAS_MASTER WHERE CODIGO = ?";
// The LEFT JOIN keeps an item whose product row no longer exists; its description is then null.
const char* const kItens =
    "SELECT D.CODIGO, D.ITEM, D.ID_PRODUTO, D.ID_PRODUTO_SIMILAR, D.FK_LOTE, D.FK_GRADE, " EXATO("D.QTD") ", " EXATO("D.PRECO") ", " EXATO(
        "D.VALOR_ITEM") ", " EXATO("D.VDESCONTO") ", " EXATO("D.ACRESCIMO") ", " EXATO("D.TOTAL") ", P.DESCRICAO FROM VENDAS_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                                                                                                  "WHERE D.FKVENDA = ? ORDER BY D.ITEM, D.CODIGO";
const char* const kPagamentos = "SELECT F.CODIGO, F.ID_FORMA, F.TIPO, " EXATO("F.VALOR") ", " EXATO(
    "F.TROCO") ", F.FEZ_TEF, F.TIPO_TEF, F.BANDEIRA, F.REDECNPJ, F.PGWEB_RECNUM, "
               "F.CODIGOAUTORIZACAO, F.CNPJ_ADQUIRENTE, F.NSU, F.ID_TERM_PAG, F.CNPJ_PAG, F.CODIGOPAGAMENTOPIX, FP.TIPO, FP.DESCRICAO, "
               "FP.BANDEIRA_PADRAO, FP.ATALHO, FP.GERACR FROM VENDAS_FPG F LEFT JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
               "WHERE F.VENDAS_MASTER = ? ORDER BY F.ID_FORMA, F.CODIGO";

#undef EXATO

// The values of one row read by position.
struct TColunas
{
    // Holds a reference, not a copy, so the TLinhasLidas it points into must outlive it.
    const QVariantList& l;
    QVariant value(int i) const { return l.at(i); }
};

// Works on the caller's reader, so inside Ler the lines belong to the same snapshot as the header.
// A sale without payment lines gives an empty vector.
std::vector<TPagamentoVenda> pagamentos(TLeituraPreparada& leitura, int codigo)
{
    std::vector<TPagamentoVenda> r;
    const TLinhasLidas linhas = leitura.Consultar(QString::fromLatin1(kPagamentos), {codigo});
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const TColunas q{linhas[i]};
        TPagamentoVenda p;
        p.Codigo = chave(q.value(0));
        p.Forma = chave(q.value(1));
        p.Tipo = texto(q.value(2));
        p.Valor = dinheiro(q.value(3));
        p.Troco = dinheiro(q.value(4));
        p.FezTef = texto(q.value(5));
        p.TipoTef = texto(q.value(6));
        p.Bandeira = texto(q.value(7));
        p.RedeCnpj = texto(q.value(8));
        p.PgwebRecnum = texto(q.value(9));
        p.CodigoAutorizacao = texto(q.value(10));
        p.CnpjAdquirente = texto(q.value(11));
        p.Nsu = texto(q.value(12));
        p.IdTermPag = texto(q.value(13));
        p.CnpjPag = texto(q.value(14));
        p.CodigoPix = texto(q.value(15));
        p.LetraForma = texto(q.value(16));
        p.DescricaoForma = texto(q.value(17));
        p.BandeiraPadrao = texto(q.value(18));
        p.AtalhoForma = texto(q.value(19));
        p.GeraCrForma = texto(q.value(20));
        r.push_back(std::move(p));
    }
    return r;
}

} // namespace

// Trimmed because the text is kept with the column's blanks; the case must match, so "f" is not
// finished.
bool TCabecalhoVenda::Finalizada() const
{
    return Situacao.trimmed() == QLatin1String("F");
}

// Unlike Finalizada, this accepts either case: "s " counts as paid through TEF.
bool TPagamentoVenda::PagoPorTef() const
{
    return FezTef.trimmed().toUpper() == QLatin1String("S");
}

TVenda TRepositorioVenda::Ler(TDados& dados, int codigo)
{
    TVenda v;
    // One snapshot for the header, the items and the payments, through the connection's prepared
    // statements (inside the caller's open transaction, when there is one).
    TLeituraPreparada leitura(dados.Conexao(), TLeituraPreparada::TVisao::UmaFotografia);
    {
        const TLinhasLidas linhas = leitura.Consultar(QString::fromLatin1(kCabecalho), {codigo});
        // Only the header decides whether the sale exists; items and payments may both be empty.
        if (linhas.empty()) throw EVendaNaoEncontrada(QStringLiteral("Venda %1 nao encontrada.").arg(codigo));
        const TColunas q{linhas[0]};
        TCabecalhoVenda& c = v.Cabecalho;
        c.Codigo = chave(q.value(0));
        c.Empresa = chave(q.value(1));
        c.Cliente = chave(q.value(2));
        c.Usuario = chave(q.value(3));
        c.Caixa = chave(q.value(4));
        c.Vendedor = chave(q.value(5));
        c.Nome = texto(q.value(6));
        c.CpfNota = texto(q.value(7));
        c.Observacoes = texto(q.value(8));
        c.TipoDesconto = texto(q.value(9));
        c.Situacao = texto(q.value(10));
        c.Tipo = texto(q.value(11));
        c.FlagNFCe = texto(q.value(12));
        c.FlagNFe = texto(q.value(13));
        c.Subtotal = dinheiro(q.value(14));
        c.Desconto = dinheiro(q.value(15));
        c.Acrescimo = dinheiro(q.value(16));
        c.Total = dinheiro(q.value(17));
        c.Dinheiro = dinheiro(q.value(18));
        c.Troco = dinheiro(q.value(19));
        c.TotalTroca = dinheiro(q.value(20));
        c.Percentual = dinheiro(q.value(21));
        c.PercentualAcrescimo = dinheiro(q.value(22));
    }
    {
        const TLinhasLidas linhas = leitura.Consultar(QString::fromLatin1(kItens), {codigo});
        for (std::size_t n = 0; n < linhas.size(); ++n) {
            const TColunas q{linhas[n]};
            TItemVenda i;
            i.Codigo = chave(q.value(0));
            i.Item = chave(q.value(1));
            i.Produto = chave(q.value(2));
            i.ProdutoSimilar = chave(q.value(3));
            i.Lote = chave(q.value(4));
            i.Grade = chave(q.value(5));
            i.Qtd = dinheiro(q.value(6));
            i.Preco = dinheiro(q.value(7));
            i.ValorItem = dinheiro(q.value(8));
            i.Desconto = dinheiro(q.value(9));
            i.Acrescimo = dinheiro(q.value(10));
            i.Total = dinheiro(q.value(11));
            i.DescricaoProduto = texto(q.value(12));
            v.Itens.push_back(std::move(i));
        }
    }
    v.Pagamentos = pagamentos(leitura, codigo);
    return v;
}

// Opens a reader of its own and does not look at the header, so an unknown code gives an empty
// vector, not EVendaNaoEncontrada.
std::vector<TPagamentoVenda> TRepositorioVenda::LerPagamentos(TDados& dados, int codigo)
{
    TLeituraPreparada leitura(dados.Conexao(), TLeituraPreparada::TVisao::UmaFotografia);
    return pagamentos(leitura, codigo);
}

TRepositorioVenda& TRepositorioVenda::Padrao()
{
    // Made at the first call and shared by later ones; the caller gets a reference and must not
    // delete it.
    static TRepositorioVenda padrao;
    return padrao;
}
