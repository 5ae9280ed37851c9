/*
 * Turns the search settings of the receipt list into SQL text plus a separate list of bound
 * values. ComporFiltro checks the dates, then adds the conditions and their values in step, and
 * ends with the order clause; SqlListaComFiltro puts that text in place of the marker in SqlLista.
 * The two constant tables supply order clauses and status letters by index, so their row order is
 * part of the contract with the caller. Nothing here touches the database or keeps state between
 * calls.
 */
#include "backoffice/nfce/FiltroNFCe.h"

#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"

#include <QRegularExpression>

#include <array>

namespace uFiltroNFCe {

namespace {

// The position of a row is the `idx` that ComporFiltro switches on and orders by, and the kColuna
// constants of the header count the same positions. Moving a row without changing those would
// search one column and sort by another.
const std::array<TColunaNFCe, 12> kColunas{{
    {"SERIE", u"Série", " order by vm.serie, vm.numero "},
    {"NUMERO", u"Número", " order by vm.serie, vm.numero "},
    {"DATA_EMISSAO", u"Dt.Emissão", " order by vm.data_emissao "},
    {"CHAVE", u"Chave", " order by vm.chave "},
    {"PROTOCOLO", u"Protocolo", " order by vm.protocolo "},
    {"CPF_NOTA", u"CPF", " order by vm.cpf_nota "},
    {"CAIXA", u"Caixa", " order by co.descricao "},
    {"LOGIN", u"Usuário", " order by vm.serie,usu.login "},
    {"VENDEDOR", u"Vendedor", " order by vm.serie,ve.nome "},
    {"TOTAL", u"Total", " order by vm.serie,vm.total "},
    {"FK_VENDA", u"Nº Pedido", " order by vm.serie,vm.FK_VENDA "},
    {"ULTIMO_XMOTIVO", u"Última msg SEFAZ", ""},
}};

// Indexed by the filter's `aba`. The header's kAbaContingencia (4) points at the "O" row, and row
// 0 is the fallback for an index out of range.
const std::array<TAbaNFCe, 8> kAbas{{
    {u"Transmitidos", "T"},
    {u"Duplicidade", "D"},
    {u"Inutilizados", "I"},
    {u"Gravados", "G"},
    {u"Contingência", "O"},
    {u"Rejeitadas", "R"},
    {u"Cancelados", "C"},
    {u"Denegado", "X"},
}};

// A column compared with the typed text as a LIKE pattern (the text escaped, so its "%" and "_"
// are plain characters).
void like(TConsultaNFCe& c, const char* coluna, bool emQualquerParte, const QString& texto)
{
    // The column name goes into the SQL as it is, so it must be a literal of this code. The escape
    // clause makes the backslash the escape character of the bound pattern.
    c.condicao += QStringLiteral(" and %1 like ? escape '\\'").arg(QLatin1String(coluna));
    // With "12" typed, a prefix search binds "12%" and finds 12 and 1234; a search anywhere binds
    // "%12%" and also finds 5120.
    c.valores << (emQualquerParte ? QStringLiteral("%") : QString()) + TDados::EscapaLike(texto) + QStringLiteral("%");
}

} // namespace

std::span<const TColunaNFCe> Colunas()
{
    return kColunas;
}

std::span<const TAbaNFCe> Abas()
{
    return kAbas;
}

// The letter is trimmed first, so a padded "T " still reads as "T".
QString TextoSituacao(const QString& letra)
{
    const QString l = letra.trimmed();
    if (l == QLatin1String("T")) return QStringLiteral("TRANSMITIDO");
    if (l == QLatin1String("D")) return QStringLiteral("DUPLICIDADE");
    if (l == QLatin1String("C")) return QStringLiteral("CANCELADO");
    if (l == QLatin1String("I")) return QStringLiteral("INUTILIZADO");
    if (l == QLatin1String("G")) return QStringLiteral("GRAVADO");
    if (l == QLatin1String("O")) return QStringLiteral("OFF Line");
    if (l == QLatin1String("X")) return QStringLiteral("DENEGADO");
    return {};
}

std::optional<Currency> LerTotalDigitado(const QString& texto)
{
    return LerValorSimples(texto);
}

QString TextoDeBusca(const QString& digitado)
{
    // Upper-casing comes before the cut because it can lengthen a text ("ß" becomes "SS"); the
    // limit thus holds for the result.
    return digitado.toUpper().left(44);
}

// Placeholders are positional, so each condition with a "?" must append its value in the same
// order. For company 3, no terminal limit, `idx` 1, text "12", tab 0 and order " ASC", the values
// are 3, the two dates, "12%" and "T", and the text ends in "order by vm.serie, vm.numero ASC".
std::optional<TConsultaNFCe> ComporFiltro(const TFiltroNFCe& f)
{
    if (!f.inicio.isValid() || !f.fim.isValid()) return std::nullopt;
    TConsultaNFCe c;
    c.condicao = QStringLiteral(" and vm.fkempresa = ?");
    c.valores << f.empresa;
    // With a blank local series the terminal limit is dropped, and the search covers all series of
    // the company.
    if (f.somenteTerminal && !f.serieLocal.trimmed().isEmpty()) {
        c.condicao += QStringLiteral(" and vm.serie = ?");
        c.valores << f.serieLocal.trimmed();
    }
    c.condicao += QStringLiteral(" and vm.data_emissao >= ? and vm.data_emissao <= ?");
    c.valores << f.inicio << f.fim;
    const QString texto = TextoDeBusca(f.texto);
    // Blank text adds no condition at all. A bare "%" pattern would not be the same, since LIKE
    // never matches a null column and receipts without a protocol, for instance, would drop out.
    if (!texto.trimmed().isEmpty()) {
        switch (f.idx) {
        case 0:
            like(c, "vm.serie", false, texto);
            break;
        case 1:
            like(c, "cast(vm.numero as varchar(20))", false, texto);
            break;
        case 3:
            like(c, "vm.chave", f.porParte, texto);
            break;
        case 4:
            like(c, "vm.protocolo", f.porParte, texto);
            break;
        case 5:
            like(c, "vm.cpf_nota", false, texto);
            break;
        case 6:
            like(c, "co.descricao", f.porParte, texto);
            break;
        case 7:
            like(c, "usu.login", f.porParte, texto);
            break;
        case 8:
            like(c, "ve.nome", f.porParte, texto);
            break;
        case kColunaTotal:
            if (const auto total = LerTotalDigitado(texto)) {
                // The total is a lower limit, not an exact match: typing 50 lists receipts of 50
                // or more. The value is bound as text and cast to a numeric with four decimals for
                // the comparison.
                c.condicao += QStringLiteral(" and vm.total >= cast(? as numeric(18,4))");
                c.valores << total->toString(4);
            } else {
                // This condition has no placeholder, so no value is added and the two lists stay
                // in step.
                c.condicao += QStringLiteral(" and 1 = 0");
            }
            break;
        case 10:
            like(c, "cast(vm.fk_venda as varchar(20))", f.porParte, texto);
            break;
        default: // the emission date: the period applies
            break;
        }
    }
    // A tab index outside the table falls back to the first tab, "T", so the status condition is
    // present in every composed filter.
    const int aba = f.aba >= 0 && f.aba < int(kAbas.size()) ? f.aba : 0;
    c.condicao += QStringLiteral(" and vm.situacao = ?");
    c.valores << QString::fromLatin1(kAbas[size_t(aba)].situacao);
    // Index 11 has an empty order clause, and a direction added to it would be broken SQL; it and
    // indexes outside the table leave the list unordered.
    if (f.idx >= 0 && f.idx <= 10) {
        const QString direcao =
            f.ordem.trimmed().toUpper() == QLatin1String("DESC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        // The direction follows the last column of the clause. With "DESC", `idx` 9 gives "order
        // by vm.serie,vm.total DESC": series still ascending, totals descending within each
        // series.
        c.condicao += QString::fromLatin1(kColunas[size_t(f.idx)].ordem).trimmed().prepend(QLatin1Char(' ')) + direcao;
    }
    return c;
}

QString SqlLista()
{
    // The condition before the marker lets every added one start with " and". The marker must stay
    // at the very end, because the text put there may close with an order clause. The left joins
    // keep receipts that have no customer, cash register, seller or user.
    return QStringLiteral(
        "SELECT vm.CODIGO, vm.SERIE, vm.NUMERO, vm.MODELO, vm.DATA_EMISSAO, vm.HORA_EMISSAO, vm.CHAVE, vm.PROTOCOLO, "
        "vm.CPF_NOTA, vm.TOTAL, vm.SUBTOTAL, vm.DESCONTO, vm.FK_VENDA, vm.SITUACAO, vm.ID_CLIENTE, vm.FKEMPRESA, "
        "vm.TRIB_FED, vm.TRIB_EST, vm.TRIB_MUN, vm.ULTIMO_CSTAT, vm.ULTIMO_XMOTIVO, vm.TENTATIVAS_TRANSMISSAO, "
        "vm.ULTIMA_TENTATIVA, pe.RAZAO, pe.WHATSAPP, pe.EMAIL1, co.DESCRICAO AS CAIXA, ve.NOME AS VENDEDOR, usu.LOGIN "
        "FROM NFCE_MASTER vm "
        "LEFT JOIN PESSOA pe ON pe.CODIGO = vm.ID_CLIENTE "
        "LEFT JOIN CONTAS co ON co.CODIGO = vm.FK_CAIXA "
        "LEFT JOIN VENDEDORES ve ON ve.CODIGO = vm.FK_VENDEDOR "
        "LEFT JOIN USUARIOS usu ON usu.CODIGO = vm.FK_USUARIO "
        "WHERE vm.CODIGO > 0 /*where*/");
}

QString SqlListaComFiltro(const TConsultaNFCe& c)
{
    QString sql = SqlLista();
    // The values are not inserted here; the caller must bind `valores` in their order when it runs
    // the statement.
    sql.replace(QStringLiteral("/*where*/"), c.condicao);
    return sql;
}

} // namespace uFiltroNFCe
