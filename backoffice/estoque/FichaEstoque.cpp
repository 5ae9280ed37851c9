/*
 * Runs one statement per tab for a product, keeps the rows in memory, and derives all the totals,
 * captions, the HTML page and the movement summary from those rows. AbrirQuerys must run first: it
 * fills m_linhas, m_totais and m_custo together, and Legenda, Html and Resumo read them without
 * touching the product's rows again. Three things are tied by position: the columns of each
 * statement and the indexes that read them, the order of TAbaFicha and the list of tab names, and
 * the HTML headings and their cells. VisualizarDanfe stands apart, since it queries the purchase
 * itself and needs no opened card.
 */
#include "backoffice/estoque/FichaEstoque.h"

#include "backoffice/estoque/LivroEstoque.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("Estoque");

// Turns a UTF-8 narrow literal into a QString; the accented labels here pass through it, so the
// source file has to stay in UTF-8.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString esc(const QString& s)
{
    // Escapes the HTML special characters, so a name such as "A & B <C>" shows as text and cannot
    // break the table markup.
    return s.toHtmlEscaped();
}

// The row's quantity rounded to a whole number, halves away from zero.
qint64 inteiro(Currency q)
{
    // The raw value carries four implied decimals, so once rounded to a whole number it divides by
    // 10000 without remainder: 2.5 becomes 3.0000, raw 30000, answer 3.
    return q.roundTo(0).raw() / 10000;
}

QString data(const QDate& d)
{
    // A null date column arrives as an invalid QDate and gives an empty cell.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Quantities of the HTML page and its totals: three places with a point.
QString tresCasas(Currency v)
{
    return v.toString(3);
}

// The manual rows of one kind: mirror rows of documents left out, as the ledger does.
QString sqlAcerta(const QString& condicao)
{
    // The condition is spliced into the text, so callers pass fixed SQL and never user input; the
    // product is the bound parameter. The two-argument arg() replaces both markers in one pass, so
    // a percent sign inside either piece is not taken for a marker.
    return QStringLiteral("SELECT A.CODIGO, A.DATA, A.QTD_A, A.QTD_F, A.TRANSACAO FROM ACERTA_ESTOQUE A "
                          "WHERE A.FKPRODUTO = ? AND %1 AND %2 ORDER BY A.DATA, A.CODIGO")
        .arg(condicao, TLivroEstoque::SqlSemEspelho(QStringLiteral("A.TRANSACAO")));
}

QString situacaoNFe(const QString& s)
{
    // The position in the list is the status code minus one: "2" reads index 1, "Transmitida".
    // Transmitida() compares these very texts, so rewording a label here also changes the
    // transmitted quantities.
    static const QStringList nomes = {QStringLiteral("Aberta"),
                                      QStringLiteral("Transmitida"),
                                      QStringLiteral("Cancelada"),
                                      QStringLiteral("Duplicidade"),
                                      QStringLiteral("Inutilizada"),
                                      QStringLiteral("Denegada"),
                                      u("Contingência")};
    bool ok = false;
    const int i = s.trimmed().toInt(&ok);
    // A code outside 1 to 7, or one that is not a number, is shown as it was stored, trimmed,
    // which keeps an unknown status visible and the index within the list.
    return ok && i >= 1 && i <= 7 ? nomes[i - 1] : s.trimmed();
}

QString situacaoNFCe(const QString& s)
{
    static const QHash<QString, QString> nomes = {{QStringLiteral("T"), QStringLiteral("Transmitida")},
                                                  {QStringLiteral("D"), QStringLiteral("Duplicidade")},
                                                  {QStringLiteral("I"), QStringLiteral("Inutilizada")},
                                                  {QStringLiteral("G"), QStringLiteral("Gravada")},
                                                  {QStringLiteral("O"), u("Contingência")},
                                                  {QStringLiteral("C"), QStringLiteral("Cancelada")},
                                                  {QStringLiteral("X"), QStringLiteral("Denegada")}};
    // The second argument is the fallback: an unlisted letter is shown as stored. The lookup is
    // case-sensitive, so "t" would not become "Transmitida".
    return nomes.value(s.trimmed(), s.trimmed());
}

QString situacaoCompra(const QString& s)
{
    // Unlike the two status functions above, a blank or unlisted purchase status loses its stored
    // text and becomes "Desconhecido".
    const QString t = s.trimmed();
    if (t == QLatin1String("F")) return QStringLiteral("Fechada");
    if (t == QLatin1String("A")) return QStringLiteral("Aberta");
    if (t == QLatin1String("C")) return QStringLiteral("Cancelada");
    return QStringLiteral("Desconhecido");
}

} // namespace

// Keeps a reference to the data object, which must outlive the card; nothing is read until
// AbrirQuerys.
TFichaEstoque::TFichaEstoque(TDados& dados) : m_dados(dados) {}

const QStringList& TFichaEstoque::Abas()
{
    // Must follow the order of TAbaFicha, because Legenda indexes this list with the enum value.
    static const QStringList a = {QStringLiteral("Entrada XML"),     QStringLiteral("Saidas Tarnelo"),
                                  QStringLiteral("Saidas NF-e"),     QStringLiteral("Saida NFC-e"),
                                  QStringLiteral("Entrada Manual"),  QStringLiteral("Saida Manual"),
                                  QStringLiteral("Perdas/Discartes")};
    return a;
}

QString TFichaEstoque::Moeda(Currency v)
{
    return MoedaBr(v);
}

QString TFichaEstoque::Sql(TAbaFicha aba)
{
    // AbrirQuerys reads the columns by index, with the code at 0 and the date at 1 in every
    // statement, so a column added or moved here must be matched there. The ascending date order
    // matters too: Resumo takes the last row of a list as the latest movement.
    switch (aba) {
    case TAbaFicha::EntradaXml:
        return QStringLiteral(
            "SELECT C.ID, C.DTENTRADA, C.DTEMISSAO, C.NR_NOTA, C.FORNECEDOR, F.RAZAO, I.QTD, I.VL_UNITARIO, I.TOTAL, "
            "C.EHFISCAL, C.STATUS, P.DESCRICAO FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA "
            "LEFT JOIN PESSOA F ON F.CODIGO = C.FORNECEDOR LEFT JOIN PRODUTO P ON P.CODIGO = I.FK_PRODUTO "
            "WHERE I.FK_PRODUTO = ? ORDER BY C.DTENTRADA, C.ID, I.ID");
    // The product appears once in each half of the union, hence two placeholders. UNION ALL is
    // needed because a plain UNION would merge equal rows and lose their quantity. The zeros are
    // cast to give the value columns of the component half a definite numeric type, and LINHA
    // carries the item's code so that rows of one sale keep a stable order.
    case TAbaFicha::SaidasTarnelo:
        // The product's items of finished sales, and its components in finished sales (no value).
        return QStringLiteral(
            "SELECT V.CODIGO, V.DATA_EMISSAO, V.RAZAO, V.QTD, V.VALOR_ITEM, V.TOTAL FROM ("
            "SELECT M.CODIGO, M.DATA_EMISSAO, C.RAZAO, D.QTD, D.VALOR_ITEM, D.TOTAL, D.CODIGO AS LINHA "
            "FROM VENDAS_DETALHE D JOIN VENDAS_MASTER M ON M.CODIGO = D.FKVENDA "
            "LEFT JOIN PESSOA C ON C.CODIGO = M.ID_CLIENTE WHERE D.ID_PRODUTO = ? AND M.SITUACAO = 'F' "
            "UNION ALL SELECT M.CODIGO, M.DATA_EMISSAO, C.RAZAO, K.QTD, CAST(0 AS NUMERIC(18, 2)), "
            "CAST(0 AS NUMERIC(18, 2)), D.CODIGO FROM VENDAS_COMPOSICAO K "
            "JOIN VENDAS_DETALHE D ON D.CODIGO = K.FK_VENDA_DETALHE JOIN VENDAS_MASTER M ON M.CODIGO = D.FKVENDA "
            "LEFT JOIN PESSOA C ON C.CODIGO = M.ID_CLIENTE WHERE K.ID_PRODUTO = ? AND M.SITUACAO = 'F') V "
            "ORDER BY V.DATA_EMISSAO, V.CODIGO, V.LINHA");
    case TAbaFicha::SaidasNFe:
        return QStringLiteral(
            "SELECT M.CODIGO, M.DATA_EMISSAO, C.RAZAO, D.QTD, D.PRECO, D.TOTAL, M.NUMERO, M.FKVENDA, "
            "M.HORA_EMISSAO, M.SITUACAO FROM NFE_DETALHE D JOIN NFE_MASTER M ON M.CODIGO = D.FKNFE "
            "LEFT JOIN PESSOA C ON C.CODIGO = M.ID_CLIENTE WHERE D.ID_PRODUTO = ? AND COALESCE(M.MOVIMENTO, 'S') = "
            "'S' ORDER BY M.DATA_EMISSAO, M.HORA_EMISSAO, M.CODIGO, D.CODIGO");
    // The names mislead here: NFCE_DETALHE.FKVENDA points to the NFC-e's own code in NFCE_MASTER,
    // while the link to the sale is M.FK_VENDA, which ends up in TLinhaFicha::venda.
    case TAbaFicha::SaidaNFCe:
        return QStringLiteral(
            "SELECT M.CODIGO, M.DATA_EMISSAO, C.RAZAO, D.QTD, D.PRECO, D.TOTAL, M.NUMERO, M.FK_VENDA, "
            "M.HORA_EMISSAO, M.SITUACAO FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA "
            "LEFT JOIN PESSOA C ON C.CODIGO = M.ID_CLIENTE WHERE D.ID_PRODUTO = ? "
            "ORDER BY M.DATA_EMISSAO, M.HORA_EMISSAO, M.CODIGO, D.CODIGO");
    case TAbaFicha::EntradaManual:
        return sqlAcerta(QStringLiteral("A.E_S = 'E'"));
    case TAbaFicha::SaidaManual:
        // COALESCE keeps exits with a null TRANSACAO: NOT CONTAINING on null gives null, and the
        // WHERE would drop the row.
        return sqlAcerta(QStringLiteral("A.E_S = 'S' AND COALESCE(A.TRANSACAO, '') NOT CONTAINING 'PERDAS'"));
    case TAbaFicha::Perdas:
        return sqlAcerta(QStringLiteral("COALESCE(A.TRANSACAO, '') STARTING WITH 'PERDAS'"));
    }
    // Reached just for a value outside the enum; it answers an empty statement.
    return {};
}

// Works in two passes: first each tab's rows are loaded, then the totals are added up from the
// loaded lists, so captions and lists cannot disagree. It may be called again for another product,
// as everything held from the previous one is replaced. A product without rows leaves empty lists
// and zero totals.
void TFichaEstoque::AbrirQuerys(int produto)
{
    m_produto = produto;
    // The sums below accumulate with +=, so they have to start from zero on each opening.
    m_totais = TTotaisFicha();
    for (int a = 0; a < kAbasFicha; ++a) {
        // The loop number doubles as tab and as index of m_linhas, so kAbasFicha must equal the
        // number of enum values and the enum must stay contiguous from zero.
        const TAbaFicha aba = TAbaFicha(a);
        std::vector<TLinhaFicha>& linhas = m_linhas[size_t(a)];
        linhas.clear();
        // One value per placeholder: the union of sales and components needs the product twice,
        // the other statements once.
        const QVariantList p = aba == TAbaFicha::SaidasTarnelo ? QVariantList{produto, produto} : QVariantList{produto};
        QSqlQuery q = m_dados.Executa(Sql(aba), p);
        while (q.next()) {
            TLinhaFicha l;
            l.codigo = q.value(0).toInt();
            l.data = q.value(1).toDate();
            switch (aba) {
            case TAbaFicha::EntradaXml:
                l.emissao = q.value(2).toDate();
                l.documento = q.value(3).toString().trimmed();
                l.pessoa = q.value(4).toInt();
                l.nome = q.value(5).toString().trimmed();
                l.qtd = Currency::fromVariant(q.value(6));
                l.valor = Currency::fromVariant(q.value(7));
                l.total = Currency::fromVariant(q.value(8));
                l.fiscal = q.value(9).toString().trimmed();
                l.situacao = situacaoCompra(q.value(10).toString());
                l.produto = q.value(11).toString().trimmed();
                break;
            case TAbaFicha::SaidasTarnelo:
                l.nome = q.value(2).toString().trimmed();
                l.qtd = Currency::fromVariant(q.value(3));
                l.valor = Currency::fromVariant(q.value(4));
                l.total = Currency::fromVariant(q.value(5));
                break;
            // Both statements return their ten columns in the same order, so one branch reads
            // them; they part at the status, a number for NF-e and a letter for NFC-e.
            case TAbaFicha::SaidasNFe:
            case TAbaFicha::SaidaNFCe:
                l.nome = q.value(2).toString().trimmed();
                l.qtd = Currency::fromVariant(q.value(3));
                l.valor = Currency::fromVariant(q.value(4));
                l.total = Currency::fromVariant(q.value(5));
                // A null number is tested explicitly, since converting a null numeric value to
                // text may give "0" instead of an empty document.
                l.documento = q.value(6).isNull() ? QString() : q.value(6).toString();
                l.venda = q.value(7).toInt();
                l.hora = q.value(8).toTime();
                l.situacao = aba == TAbaFicha::SaidasNFe ? situacaoNFe(q.value(9).toString())
                                                         : situacaoNFCe(q.value(9).toString());
                break;
            case TAbaFicha::EntradaManual:
            case TAbaFicha::SaidaManual:
            case TAbaFicha::Perdas:
                l.qtd = Currency::fromVariant(q.value(2));
                l.qtdFiscal = Currency::fromVariant(q.value(3));
                l.transacao = q.value(4).toString().trimmed();
                break;
            }
            linhas.push_back(l);
        }
    }
    // Manual rows carry no price, so Resumo values a manual entry at this cost. It is the
    // product's cost when the card is opened, not the cost on the day of the entry.
    m_custo = Currency::fromVariant(
        m_dados.Valor(QStringLiteral("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = ?"), {produto}));

    TTotaisFicha& t = m_totais;
    for (const TLinhaFicha& l : Linhas(TAbaFicha::EntradaXml)) {
        t.compras += l.total;
        // Each row is rounded before it is added: two purchases of 1.5 count as 2 + 2 = 4,
        // although their exact sum is 3. The totals in the HTML page add exact quantities and can
        // therefore differ from the captions.
        t.qtdCompras += inteiro(l.qtd);
    }
    for (const TLinhaFicha& l : Linhas(TAbaFicha::SaidasTarnelo)) {
        t.vendas += l.total;
        t.qtdVendas += inteiro(l.qtd);
    }
    for (const TLinhaFicha& l : Linhas(TAbaFicha::SaidasNFe)) {
        t.nfe += l.total;
        t.qtdNFe += inteiro(l.qtd);
        // A subset of the quantity just added, not a separate one: with 5 units transmitted and 2
        // cancelled the caption reads 7 and 5. The money total covers every listed status.
        if (Transmitida(TAbaFicha::SaidasNFe, l)) t.qtdNFeTransmitida += inteiro(l.qtd);
    }
    for (const TLinhaFicha& l : Linhas(TAbaFicha::SaidaNFCe)) {
        t.nfce += l.total;
        t.qtdNFCe += inteiro(l.qtd);
        if (Transmitida(TAbaFicha::SaidaNFCe, l)) t.qtdNFCeTransmitida += inteiro(l.qtd);
    }
    // Has to come after the three loops above, as it adds their finished sums.
    t.geralVendas = t.vendas + t.nfe + t.nfce;
    for (const TLinhaFicha& l : Linhas(TAbaFicha::EntradaManual)) {
        t.entradaEstoque += inteiro(l.qtd);
        t.entradaContabil += inteiro(l.qtdFiscal);
    }
    // Losses are added without rounding, so two rows of 0.4 give 0.8, where the rounded caption
    // sums would give 0.
    for (const TLinhaFicha& l : Linhas(TAbaFicha::Perdas)) t.perdas += l.qtd;
}

bool TFichaEstoque::Transmitida(TAbaFicha aba, const TLinhaFicha& l)
{
    // Works on the status text that AbrirQuerys stored, not on the database code, so a row must
    // have gone through situacaoNFe or situacaoNFCe first.
    if (l.situacao.contains(QLatin1String("Transmitida"))) return true;
    return aba == TAbaFicha::SaidasNFe && l.situacao.contains(u("Contingência"));
}

QString TFichaEstoque::Legenda(TAbaFicha aba) const
{
    const TTotaisFicha& t = m_totais;
    switch (aba) {
    case TAbaFicha::EntradaXml:
        return QStringLiteral("Compras [Qtd: %1]").arg(t.qtdCompras);
    case TAbaFicha::SaidasTarnelo:
        return QStringLiteral("Vendas [Qtd: %1]").arg(t.qtdVendas);
    case TAbaFicha::SaidasNFe:
        return QStringLiteral("NFe [Qtd: %1] [Transmitida: %2]").arg(t.qtdNFe).arg(t.qtdNFeTransmitida);
    case TAbaFicha::SaidaNFCe:
        return QStringLiteral("NFCe [Qtd: %1] [Transmitida: %2]").arg(t.qtdNFCe).arg(t.qtdNFCeTransmitida);
    case TAbaFicha::EntradaManual:
        return QStringLiteral("Entrada Manual  [Est: %1]").arg(t.entradaEstoque) +
               QStringLiteral(" [Cont: %1]").arg(t.entradaContabil);
    // Manual exits and losses have no figure in their caption; the plain tab name is used, found
    // by the enum value.
    default:
        return Abas()[int(aba)];
    }
}

QString TFichaEstoque::Html() const
{
    // One table of the page: the tab it reads, its title as a UTF-8 literal, and its headings,
    // which must match in number and order the cells that celulas gives for that tab.
    struct Secao
    {
        TAbaFicha aba;
        const char* titulo;
        QStringList colunas;
    };
    const QStringList notas = {u("Código"),           u("Data Emissão"), QStringLiteral("Cliente"),
                               QStringLiteral("Qtd"), u("Preço"),        QStringLiteral("Total"),
                               u("Número"),           u("Hora Emissão"), u("Situação")};
    const QStringList manuais = {u("Código"), QStringLiteral("Data"), QStringLiteral("Qtd"), u("Transação")};
    // The page has its own order, with manual entries right after the purchases; moving a section
    // here changes the page but not the tabs or the totals.
    const std::vector<Secao> secoes = {
        {TAbaFicha::EntradaXml,
         "Entrada por XML",
         {u("Cód Compra"), QStringLiteral("Virtual Produto"), QStringLiteral("Dt Entrada"),
          QStringLiteral("Fornecedor"), u("Fornecedor Razão"), QStringLiteral("Qtd"), u("Vl Unitário"),
          QStringLiteral("Total"), u("Dt Emissão"), QStringLiteral("Nr Nota"), QStringLiteral("Status")}},
        {TAbaFicha::EntradaManual, "Entrada Manual", manuais},
        {TAbaFicha::SaidasTarnelo,
         "Vendas Tarnelo",
         {u("Código"), u("Data Emissão"), QStringLiteral("Cliente"), QStringLiteral("Qtd"),
          QStringLiteral("Valor Item"), QStringLiteral("Total")}},
        {TAbaFicha::SaidasNFe, "Saídas NFE", notas},
        {TAbaFicha::SaidaNFCe, "Emissão NFC-e", notas},
        {TAbaFicha::SaidaManual, "Saídas Manual", manuais},
        {TAbaFicha::Perdas, "Perdas e Danos", manuais},
    };
    // Answers one row's cells as plain text; escaping is left to the loop that writes them, so a
    // cell must not be escaped here or it would be escaped twice.
    const auto celulas = [](TAbaFicha aba, const TLinhaFicha& l) -> QStringList {
        switch (aba) {
        case TAbaFicha::EntradaXml:
            return {QString::number(l.codigo),
                    l.produto,
                    data(l.data),
                    l.pessoa ? QString::number(l.pessoa) : QString(),
                    l.nome,
                    tresCasas(l.qtd),
                    MoedaBr(l.valor),
                    MoedaBr(l.total),
                    data(l.emissao),
                    l.documento,
                    l.situacao};
        case TAbaFicha::SaidasTarnelo:
            return {QString::number(l.codigo), data(l.data),     l.nome,
                    tresCasas(l.qtd),          MoedaBr(l.valor), MoedaBr(l.total)};
        case TAbaFicha::SaidasNFe:
        case TAbaFicha::SaidaNFCe:
            return {QString::number(l.codigo),
                    data(l.data),
                    l.nome,
                    tresCasas(l.qtd),
                    MoedaBr(l.valor),
                    MoedaBr(l.total),
                    l.documento,
                    l.hora.isValid() ? l.hora.toString(QStringLiteral("HH:mm:ss")) : QString(),
                    l.situacao};
        // The three manual tabs share these four cells, matching the headings in manuais; the
        // fiscal quantity is loaded but not shown on the page.
        default:
            return {QString::number(l.codigo), data(l.data), tresCasas(l.qtd), l.transacao};
        }
    };

    QString h = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"UTF-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Relatório</title>\n"
        "<style>\n"
        "body { font-family: 'Segoe UI', Arial, sans-serif; margin: 16px; color: #222; }\n"
        "h1 { font-size: 20px; margin: 0 0 4px 0; } .cnpj { margin: 0 0 12px 0; color: #555; }\n"
        ".grade { display: grid; grid-template-columns: repeat(3, 1fr); gap: 12px; }\n"
        "@media (max-width: 1200px) { .grade { grid-template-columns: repeat(2, 1fr); } }\n"
        "@media (max-width: 700px) { .grade { grid-template-columns: 1fr; } }\n"
        "section { border: 1px solid #ccc; border-radius: 4px; padding: 8px; overflow-x: auto; }\n"
        "h2 { font-size: 15px; margin: 0 0 6px 0; }\n"
        "table { border-collapse: collapse; width: 100%; font-size: 12px; }\n"
        "th, td { border: 1px solid #ddd; padding: 3px 5px; text-align: left; }\n"
        "th { background: #f0f0f0; } tfoot td { font-weight: bold; }\n"
        ".geral { margin-top: 12px; font-weight: bold; }\n"
        "#imprimir { margin-bottom: 12px; padding: 6px 14px; }\n"
        "@media print { #imprimir { display: none; } }\n"
        "</style>\n</head>\n<body>\n"
        "<button id=\"imprimir\" onclick=\"window.print()\">Imprimir</button>\n");
    h += QStringLiteral("<h1>") + esc(m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed()) +
         QStringLiteral("</h1>\n<p class=\"cnpj\">") +
         esc(QStringLiteral("CNPJ: ") + m_dados.Empresa(QStringLiteral("CNPJ")).toString().trimmed()) +
         QStringLiteral("</p>\n<div class=\"grade\">\n");
    // Adds the quantities of all sections without changing any sign, so it measures movement and
    // is no balance: 10 bought and 4 sold give 14.
    Currency geral;
    for (const Secao& s : secoes) {
        Currency soma;
        h += QStringLiteral("<section>\n<h2>") + esc(u(s.titulo)) + QStringLiteral("</h2>\n<table>\n<thead><tr>");
        for (const QString& c : s.colunas) h += QStringLiteral("<th>") + esc(c) + QStringLiteral("</th>");
        h += QStringLiteral("</tr></thead>\n<tbody>\n");
        for (const TLinhaFicha& l : Linhas(s.aba)) {
            // Sums the exact value and formats just the result: three rows of 0.3334 each show
            // 0.333, while the section total is 1.0002 and shows 1.000.
            soma += l.qtd;
            h += QStringLiteral("<tr>");
            for (const QString& c : celulas(s.aba, l)) h += QStringLiteral("<td>") + esc(c) + QStringLiteral("</td>");
            h += QStringLiteral("</tr>\n");
        }
        // The arg() call applies to this literal alone, before any other text is joined, so a
        // percent sign in the data is never read as a marker. The span follows the number of
        // headings.
        h += QStringLiteral("</tbody>\n<tfoot><tr><td colspan=\"%1\">").arg(s.colunas.size()) +
             esc(u("Total seção: ") + tresCasas(soma)) + QStringLiteral("</td></tr></tfoot>\n</table>\n</section>\n");
        geral += soma;
    }
    h += QStringLiteral("</div>\n<p class=\"geral\">") + esc(u("Total geral de quantidades: ") + tresCasas(geral)) +
         QStringLiteral("</p>\n</body>\n</html>\n");
    return h;
}

QString TFichaEstoque::GerarRelatorioHTML() const
{
    const QString pasta = TRelatorioHtml::PastaGravavel(m_dados);
    if (pasta.isEmpty()) {
        TLog::Erro(kModulo, QStringLiteral("ficha de estoque html"), QStringLiteral("sem pasta gravavel"));
        TDialogo::Erro(u("Histórico de Movimentação"), u("Não foi possível gravar o relatório."));
        return {};
    }
    // The name is fixed, so each report replaces the previous one in that folder.
    const QString caminho = QDir(pasta).filePath(QStringLiteral("relatorio.html"));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier report intact.
    QSaveFile f(caminho);
    // The order of the tests matters: a failed open or write stops before commit, and the
    // unfinished file is then discarded.
    if (!f.open(QIODevice::WriteOnly) || f.write(Html().toUtf8()) < 0 || !f.commit()) {
        TLog::Erro(kModulo, QStringLiteral("ficha de estoque html"), f.errorString());
        TDialogo::Erro(u("Histórico de Movimentação"), f.errorString());
        return {};
    }
    // The report is already on disk at this point, so a viewer that does not open is just logged
    // and the path is still answered.
    if (!TProgramas::AbrirArquivo(caminho))
        TLog::Aviso(kModulo, QStringLiteral("ficha de estoque html nao aberta"), caminho);
    return caminho;
}

bool TFichaEstoque::VisualizarDanfe(int compra, const std::function<void(const QString& xml)>& imprimir)
{
    // Filtering by company means that a purchase of another company finds no XML and ends in the
    // same notice as one stored without it.
    const QString xml =
        m_dados
            .Valor(QStringLiteral("SELECT XML FROM COMPRA WHERE ID = ? AND EMPRESA = ?"), {compra, m_dados.idEmpresa})
            .toString();
    if (compra <= 0 || xml.trimmed().isEmpty()) {
        TDialogo::Avisar(u("Histórico de Movimentação"), u("Essa nota não possui arquivo XML vinculado!"));
        return false;
    }
    // Runs before this method returns and must hold a callable, since calling an empty
    // std::function throws.
    imprimir(xml);
    return true;
}

TResumoMovimento TFichaEstoque::Resumo(const QDate& hoje) const
{
    TResumoMovimento r;
    // A floor older than any expected movement; the dates found below replace it, and inicio keeps
    // the original value to recognise at the end that none was found.
    QDate comparacao(1900, 1, 1);
    const QDate inicio = comparacao;
    const auto& compras = Linhas(TAbaFicha::EntradaXml);
    if (!compras.empty()) {
        const TLinhaFicha& c = compras.back();
        r.temCompra = true;
        r.dataCompra = c.data;
        r.notaCompra = c.documento;
        r.qtdCompra = c.qtd;
        r.valorCompra = c.valor;
        // An undated purchase is still reported, but it leaves the floor in place, so any manual
        // entry dated after the floor takes over.
        if (c.data.isValid()) comparacao = c.data;
    }
    const auto& entradas = Linhas(TAbaFicha::EntradaManual);
    // Strictly later: an entry made on the same day as the last purchase does not replace it. When
    // it does win, all purchase fields are overwritten, with the transaction text in place of the
    // note number.
    if (!entradas.empty() && entradas.back().data.isValid() && entradas.back().data > comparacao) {
        const TLinhaFicha& e = entradas.back();
        r.temCompra = true;
        r.dataCompra = e.data;
        r.notaCompra = e.transacao;
        r.qtdCompra = e.qtd;
        r.valorCompra = m_custo;
        comparacao = e.data;
    }
    // The exits: the last sale whatever its date, then a later NF-e, then a later manual exit.
    const auto saida = [&](const TLinhaFicha& l, const QString& linha) {
        // Each call overwrites the sale fields but appends to outras, so the last accepted exit
        // fills the fields while the lines of all accepted exits remain. The number shown is the
        // row's code, not the NF-e number.
        r.temVenda = true;
        r.dataVenda = l.data;
        r.numeroVenda = QString::number(l.codigo);
        r.qtdVenda = l.qtd;
        r.outras << linha;
        if (l.data.isValid()) comparacao = l.data;
    };
    // The sale is taken without comparing dates and can move comparacao back: with a purchase on
    // 10/03 and a sale on 05/03, the exits below are compared with 05/03.
    if (const auto& v = Linhas(TAbaFicha::SaidasTarnelo); !v.empty()) saida(v.back(), QStringLiteral("Saida Tarnelo"));
    if (const auto& n = Linhas(TAbaFicha::SaidasNFe); !n.empty() && n.back().data > comparacao)
        saida(n.back(), QStringLiteral("Saida NF-e"));
    if (const auto& m = Linhas(TAbaFicha::SaidaManual); !m.empty() && m.back().data > comparacao)
        saida(m.back(), m.back().transacao);
    // A loss adds just a line of text; it changes neither the sale fields nor the day count.
    if (const auto& p = Linhas(TAbaFicha::Perdas); !p.empty())
        r.outras << QStringLiteral("Perda/Discate |") + data(p.front().data) + QStringLiteral(" | ") +
                        TFichaEstoque::Moeda(p.front().qtd);
    // Zero covers three cases: no dated movement, a date after hoje, and a movement on hoje
    // itself. Otherwise it is the distance in days, so 10/03 seen on 15/03 gives 5.
    r.diasUltimaVenda = comparacao == inicio || comparacao > hoje ? 0 : int(comparacao.daysTo(hoje));
    return r;
}
