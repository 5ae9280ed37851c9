/*
 * Lists a company's sale returns for a period and guards what may be done with each one, then
 * builds four printed reports on returns, credits and damaged stock. The list object holds the
 * period, tab and search state; filtering turns these into one query whose rows stay in memory for
 * totals and lookups. Checks before altering, printing or issuing an NF-e read the status from the
 * database again instead of relying on those rows. Cancelling and issuing are handed to
 * TDevolucaoController between a confirmation and a result message. The report functions keep no
 * state: they define columns and pass SQL to TRelatorioHtml.
 */
#include "backoffice/vendas/ListaDevolucoes.h"

#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QSqlQuery>

namespace {

// A null column, such as a name from a LEFT JOIN without a match, becomes empty text. Trimming
// also lets padded status values compare equal to "A" or "F".
QString txt(const QVariant& v)
{
    return v.toString().trimmed();
}

// Filtrar reads these columns by position, so a column added or moved here must be changed there
// too. The three placeholders are company, first day and last day, in that order. The LEFT JOINs
// keep returns whose customer or salesperson is absent, and COALESCE gives 0 for a missing sale,
// total or NF-e.
const char* const kBase =
    "SELECT M.CODIGO, COALESCE(M.FK_VENDA, 0), M.DATA, P.RAZAO, V.NOME, M.TIPO_DEVOLUCAO, COALESCE(M.TOTAL, 0), "
    "M.SITUACAO, COALESCE(M.FK_NFE, 0), M.OBS FROM DEVOLUCAO_MASTER M "
    "LEFT JOIN PESSOA P ON P.CODIGO = M.FK_CLIENTE LEFT JOIN VENDEDORES V ON V.CODIGO = M.FK_VENDEDOR "
    "WHERE M.FKEMPRESA = ? AND M.DATA BETWEEN ? AND ? /*where*/";

// Falls back to idEmpresa only when the company record gives no CODIGO; a CODIGO of 0 is still
// used as it is.
int empresaAtual(const TDados& d)
{
    const QVariant e = d.Empresa(QStringLiteral("CODIGO"));
    return e.isValid() && !e.isNull() ? e.toInt() : d.idEmpresa;
}

// An invalid date gives empty text.
QString dataBr(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The order must match Titulos, because cells and headings are paired by position only.
QStringList TLinhaDevolucao::Colunas() const
{
    return {QString::number(codigo), QString::number(venda), dataBr(data), razao, vendedor, tipo,
            TRelatorioHtml::Formatar(total.toVariant(), QStringLiteral("moeda"))};
}

// TListaDevolucoes::Colunas takes its headings from here by index 0 to 6, so removing or
// reordering one shifts the search columns as well.
const QStringList& TListaDevolucoes::Titulos()
{
    static const QStringList t{QStringLiteral("Código"),   QStringLiteral("NºVenda"), QStringLiteral("Data"),
                               QStringLiteral("Cliente"),  QStringLiteral("Vendedor"), QStringLiteral("Tipo"),
                               QStringLiteral("Total")};
    return t;
}

// Filtrar tests the tab by its position here: 1 is "A", 2 is "F", and 0 adds no status condition.
// Cancelled returns therefore show up under "Todas" only.
const QStringList& TListaDevolucoes::Abas()
{
    static const QStringList a{QStringLiteral("Todas"), QStringLiteral("Aberta"), QStringLiteral("Fechada")};
    return a;
}

// The field names use the aliases M, P and V of kBase and fail in the database if those change.
// The date entry carries M.CODIGO after M.DATA, since several returns can share a day.
QVector<TColunaPesquisa> TListaDevolucoes::Colunas()
{
    const QStringList& t = Titulos();
    return {
        {t[0], QStringLiteral("M.CODIGO"), TTipoPesquisa::Codigo, {}},
        {t[1], QStringLiteral("M.FK_VENDA"), TTipoPesquisa::Codigo, {}},
        {t[2], QStringLiteral("M.DATA"), TTipoPesquisa::Nenhuma, {QStringLiteral("M.DATA"), QStringLiteral("M.CODIGO")}},
        {t[3], QStringLiteral("P.RAZAO"), TTipoPesquisa::Parte, {}},
        {t[4], QStringLiteral("V.NOME"), TTipoPesquisa::Parte, {}},
        {t[5], QStringLiteral("M.TIPO_DEVOLUCAO"), TTipoPesquisa::Parte, {}},
        {t[6], QStringLiteral("M.TOTAL"), TTipoPesquisa::Valor, {}},
    };
}

// The period starts as the current month up to today: on 17 March it runs from 1 March to 17
// March. Nothing is queried here, so the list is empty until Filtrar runs.
TListaDevolucoes::TListaDevolucoes(TDados& dados) : m_dados(dados), m_pesquisa(Colunas(), 0)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    de = QDate(hoje.year(), hoje.month(), 1);
    ate = hoje;
    m_pesquisa.Clicar(0);
}

// RecusaGerarNFe tests the rights read here, so this has to run before its answer can reflect the
// user.
void TListaDevolucoes::CarregarDireitos()
{
    m_direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnDevolucaodeVenda"), QStringLiteral("frmDevolucao"));
}

// The search text, the tab and the period all narrow the same query. Both ends of the period are
// included, and a start after the end simply finds no rows.
void TListaDevolucoes::Filtrar(const QString& texto)
{
    // Read again at each filter, before Condicao builds the condition, so a changed company
    // setting counts from the next search on.
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(m_dados));
    QList<TCondicaoPesquisa> c;
    if (const auto k = m_pesquisa.Condicao(texto)) c << *k;
    if (aba == 1) c << TCondicaoPesquisa{QStringLiteral("M.SITUACAO = 'A'"), {}};
    if (aba == 2) c << TCondicaoPesquisa{QStringLiteral("M.SITUACAO = 'F'"), {}};
    const TConsultaPesquisa q = TPesquisaLista::Montar(QString::fromLatin1(kBase), c, true, m_pesquisa.Ordem(),
                                                       {empresaAtual(m_dados), de, ate});
    QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
    // Rows are gathered in a local vector and moved into m_linhas at the end, so an exception on
    // the way leaves the former list whole.
    QVector<TLinhaDevolucao> linhas;
    while (s.next()) {
        TLinhaDevolucao l;
        l.codigo = s.value(0).toInt();
        l.venda = s.value(1).toInt();
        l.data = s.value(2).toDate();
        l.razao = txt(s.value(3));
        l.vendedor = txt(s.value(4));
        l.tipo = txt(s.value(5));
        l.total = Currency::fromVariant(s.value(6));
        l.situacao = txt(s.value(7));
        l.nfe = s.value(8).toInt();
        l.obs = txt(s.value(9));
        linhas << l;
    }
    m_linhas = std::move(linhas);
}

// Adds up the rows last loaded, so it follows the tab and search text; under "Todas" cancelled
// returns are counted too.
Currency TListaDevolucoes::Total() const
{
    Currency t;
    for (const TLinhaDevolucao& l : m_linhas) t += l.total;
    return t;
}

// Looks only in the loaded rows and gives nullptr for a return filtered out of them. The pointer
// goes into m_linhas and must not be kept across a call to Filtrar.
const TLinhaDevolucao* TListaDevolucoes::Linha(int codigo) const
{
    for (const TLinhaDevolucao& l : m_linhas)
        if (l.codigo == codigo) return &l;
    return nullptr;
}

// These ten names stand in the order of the SELECT in ItensParaImprimir; change both together,
// along with the column positions tested there.
const QStringList& TListaDevolucoes::CamposItens()
{
    static const QStringList c{QStringLiteral("CODIGO"),     QStringLiteral("FK_DEVOLUCAO"), QStringLiteral("FK_PRODUTO"),
                               QStringLiteral("DESCRICAO"),  QStringLiteral("QTD"),          QStringLiteral("QTD_VENDIDA"),
                               QStringLiteral("UNIDADE"),    QStringLiteral("PRECO"),        QStringLiteral("TOTAL"),
                               QStringLiteral("FK_DEVOLUCAO_ITEM")};
    return c;
}

// Gives one text row per item in order of item code, and an empty vector for a return without
// items.
QVector<QStringList> TListaDevolucoes::ItensParaImprimir(int codigo) const
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.CODIGO, D.FK_DEVOLUCAO, D.FK_PRODUTO, P.DESCRICAO, D.QTD, D.QTD_VENDIDA, P.UNIDADE, "
                       "D.PRECO, D.TOTAL, D.FK_DEVOLUCAO_ITEM FROM DEVOLUCAO_DETALHE D "
                       "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO WHERE D.FK_DEVOLUCAO = ? ORDER BY D.CODIGO"),
        {codigo});
    QVector<QStringList> r;
    while (q.next()) {
        QStringList l;
        for (int i = 0; i < 10; ++i) {
            // Positions 4 and 5 are the quantities, 7 and 8 the price and total; the others have
            // no format and go through txt as plain text.
            const QString f = i == 4 || i == 5 ? QStringLiteral("qtd") : i == 7 || i == 8 ? QStringLiteral("moeda") : QString();
            l << (f.isEmpty() ? txt(q.value(i)) : TRelatorioHtml::Formatar(q.value(i), f));
        }
        r << l;
    }
    return r;
}

namespace {

// Asks the database because another user may have finished or cancelled the return since the list
// was loaded.
QString situacaoNoBanco(TDados& d, int codigo)
{
    return txt(d.Valor(QStringLiteral("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?"), {codigo}));
}

} // namespace

// Empty text means no refusal, as in the other Recusa methods.
QString TListaDevolucoes::RecusaAlterar(int codigo) const
{
    return situacaoNoBanco(m_dados, codigo) == QLatin1String("F") ? QString::fromUtf8(TextoFinalizadaNaoAltera)
                                                                  : QString();
}

// The reverse of RecusaAlterar: anything but "F" is refused, including a status that comes back
// empty.
QString TListaDevolucoes::RecusaImprimir(int codigo) const
{
    return situacaoNoBanco(m_dados, codigo) == QLatin1String("F") ? QString() : QString::fromUtf8(TextoSoImprimeFechada);
}

// The checks run in order: the user's right, then the status, then an NF-e already linked. The
// first that fails gives the text.
QString TListaDevolucoes::RecusaGerarNFe(int codigo) const
{
    if (!m_direitos.alterar) return QString::fromUtf8(TextoSemDireitoNFe);
    // The LEFT JOIN keeps the return's row when no NF-e is linked, which is the normal case here;
    // an inner join would make it look missing.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT M.SITUACAO, COALESCE(M.FK_NFE, 0), N.NUMERO FROM DEVOLUCAO_MASTER M "
                       "LEFT JOIN NFE_MASTER N ON N.CODIGO = M.FK_NFE WHERE M.CODIGO = ?"),
        {codigo});
    // A return that does not exist gets the same text as one that is not finished.
    if (!q.next() || txt(q.value(0)) != QLatin1String("F")) return QString::fromUtf8(TextoSoFinalizadaGeraNFe);
    if (q.value(1).toInt() > 0)
        return QStringLiteral("Esta devolução já possui NF-e vinculada (Nº ") + txt(q.value(2)) +
               QStringLiteral("). Use a opção \"Abrir NF-e de Devolução\".");
    return {};
}

// Asks for confirmation, then authorisation, and only then cancels. False covers a declined
// question, a refused authorisation and a failed cancellation alike; only the last shows a
// warning. The loaded rows are not touched, so the list shows the old status until Filtrar runs
// again.
bool TListaDevolucoes::Estornar(int codigo, const std::function<bool()>& autorizar)
{
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                             QStringLiteral("ESTORNAR / CANCELAR a devolução nº ") + QString::number(codigo) +
                                 QStringLiteral("?\nEstoque e financeiro serão revertidos. NF-e AUTORIZADA precisa ser "
                                                "cancelada antes na tela de Consulta NFe.")))
        return false;
    // The flag lives in the shared TDados and is set afresh on each call, so an earlier answer
    // cannot carry over. A supervisor keeps true; for others the callback decides, and an empty
    // callback counts as a refusal instead of being called, which would throw.
    m_dados.vAutorizar = true;
    if (!m_dados.eSupervisor) m_dados.vAutorizar = autorizar && autorizar();
    if (!m_dados.vAutorizar) return false;
    QString resumo;
    try {
        TDevolucaoController c(m_dados);
        resumo = c.CancelarDevolucaoVenda(codigo);
    } catch (const std::exception& e) {
        TDialogo::Avisar(QStringLiteral("Devolução de Venda"), QString::fromUtf8(e.what()));
        return false;
    }
    TDialogo::Informar(QStringLiteral("Devolução de Venda"),
                       QStringLiteral("Devolução cancelada/estornada com sucesso!") + resumo);
    return true;
}

// A refusal, a declined question and a failure all return a default result, so the caller sees
// success only through the fields EmitirNFeDevolucaoVenda fills in.
TResultadoDevolucao TListaDevolucoes::GerarNFe(int codigo)
{
    TResultadoDevolucao r;
    // Checked here again even if the screen asked before, since an NF-e may have been linked in
    // the meantime.
    const QString recusa = RecusaGerarNFe(codigo);
    if (!recusa.isEmpty()) {
        TDialogo::Mensagem(recusa);
        return r;
    }
    if (!TDialogo::Confirmar(QStringLiteral("NF-e de Devolução"),
                             QStringLiteral("Gerar agora a NF-e de DEVOLUÇÃO (finalidade 4) da devolução Nº ") +
                                 QString::number(codigo) +
                                 QStringLiteral(", espelhando o documento fiscal da venda de origem?")))
        return r;
    try {
        TDevolucaoController c(m_dados);
        r = c.EmitirNFeDevolucaoVenda(codigo);
    } catch (const std::exception& e) {
        TDialogo::Avisar(QStringLiteral("NF-e de Devolução"), QString::fromUtf8(e.what()));
        return TResultadoDevolucao{};
    }
    TDialogo::Informar(QStringLiteral("NF-e de Devolução"), QStringLiteral("NF-e gerada com sucesso!") + r.Resumo);
    return r;
}

// --- Reports -----------------------------------------------------------------------------------

QString TRelatoriosDevolucao::TextoPeriodo(const QDate& de, const QDate& ate)
{
    return QStringLiteral("Período: ") + dataBr(de) + QStringLiteral(" a ") + dataBr(ate);
}

// Answers -1 for an invalid or reversed period before touching the report; otherwise the result is
// that of ExecutarSQL. The second argument of each AddColuna must equal a column alias in the SQL.
int TRelatoriosDevolucao::Periodo(TDados& dados, TRelatorioHtml& r, const QDate& de, const QDate& ate)
{
    if (!de.isValid() || !ate.isValid() || ate < de) return -1;
    using A = TRelatorioHtml::Alinhamento;
    r.DefinirTitulo(QStringLiteral("Devoluções de Venda no Período"), TextoPeriodo(de, ate));
    r.AddColuna(QStringLiteral("Nº"), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Data"), QStringLiteral("DATA"), A::raCentro, QStringLiteral("data"));
    r.AddColuna(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), A::raEsquerda);
    r.AddColuna(QStringLiteral("Venda Nº"), QStringLiteral("VENDA"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Destino"), QStringLiteral("DESTINO"), A::raCentro);
    r.AddColuna(QStringLiteral("Situação"), QStringLiteral("SITUACAO"), A::raCentro);
    r.AddColuna(QStringLiteral("NF-e Nº"), QStringLiteral("NFE"), A::raCentro);
    r.AddColuna(QStringLiteral("Finalizada por"), QStringLiteral("FINALIZOU"), A::raCentro);
    r.AddColuna(QStringLiteral("Valor R$"), QStringLiteral("TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
    // No status is filtered out, so open and cancelled returns are listed beside finished ones. An
    // unknown status letter is printed as stored.
    return r.ExecutarSQL(
        QStringLiteral("SELECT M.CODIGO, M.DATA, P.RAZAO AS CLIENTE, M.FK_VENDA AS VENDA, "
                       "COALESCE(M.TIPO_DEVOLUCAO, '') AS DESTINO, CASE M.SITUACAO WHEN 'A' THEN 'ABERTA' "
                       "WHEN 'F' THEN 'FINALIZADA' WHEN 'C' THEN 'CANCELADA' ELSE M.SITUACAO END AS SITUACAO, "
                       "N.NUMERO AS NFE, U.LOGIN AS FINALIZOU, M.TOTAL FROM DEVOLUCAO_MASTER M "
                       "LEFT JOIN PESSOA P ON P.CODIGO = M.FK_CLIENTE LEFT JOIN NFE_MASTER N ON N.CODIGO = M.FK_NFE "
                       "LEFT JOIN USUARIOS U ON U.CODIGO = M.FK_USUARIO_FINALIZACAO "
                       "WHERE M.FKEMPRESA = ? AND M.DATA BETWEEN ? AND ? ORDER BY M.CODIGO"),
        {empresaAtual(dados), de, ate});
}

// Compares quantities returned and sold per product within the same dates. With 40 sold and 3
// returned the rate is 3 * 100 / 40 = 7.5. A return counts by its own date, not that of its sale,
// so 2 sold and 5 returned gives 250. Products with returns but no sale in the period have a null
// rate and are sorted last; the rest run from the highest rate down.
int TRelatoriosDevolucao::TaxaPorProduto(TDados& dados, TRelatorioHtml& r, const QDate& de, const QDate& ate)
{
    if (!de.isValid() || !ate.isValid() || ate < de) return -1;
    using A = TRelatorioHtml::Alinhamento;
    r.DefinirTitulo(QStringLiteral("Taxa de Devolução por Produto"),
                    TextoPeriodo(de, ate) + QStringLiteral(" (vendas finalizadas x devoluções ativas/finalizadas)"));
    r.AddColuna(QStringLiteral("Cód."), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Produto"), QStringLiteral("DESCRICAO"), A::raEsquerda);
    r.AddColuna(QStringLiteral("Qtd. Vendida"), QStringLiteral("QTD_VENDIDA"), A::raDireita, QStringLiteral("qtd"));
    r.AddColuna(QStringLiteral("Qtd. Devolvida"), QStringLiteral("QTD_DEVOLVIDA"), A::raDireita, QStringLiteral("qtd"));
    r.AddColuna(QStringLiteral("Taxa Dev."), QStringLiteral("TAXA"), A::raDireita, QStringLiteral("perc"));
    // Company and dates are bound three times, for the returns, the sales and the inner product
    // list. The placeholders are positional, so the three groups must stay in the order of the
    // subqueries.
    const int empresa = empresaAtual(dados);
    // The sold quantities are summed only for the products returned in the period.
    return r.ExecutarSQL(
        QStringLiteral(
            "SELECT D.FK_PRODUTO AS CODIGO, P.DESCRICAO, COALESCE(V.QTD, 0) AS QTD_VENDIDA, D.QTD AS QTD_DEVOLVIDA, "
            "CASE WHEN COALESCE(V.QTD, 0) > 0 THEN CAST(D.QTD * 100 AS NUMERIC(18, 4)) / V.QTD END AS TAXA "
            "FROM (SELECT DD.FK_PRODUTO, SUM(DD.QTD) AS QTD FROM DEVOLUCAO_DETALHE DD "
            "JOIN DEVOLUCAO_MASTER DM ON DM.CODIGO = DD.FK_DEVOLUCAO WHERE DM.SITUACAO IN ('A', 'F') "
            "AND DM.FKEMPRESA = ? AND DM.DATA BETWEEN ? AND ? GROUP BY DD.FK_PRODUTO HAVING SUM(DD.QTD) > 0) D "
            "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO "
            "LEFT JOIN (SELECT VD.ID_PRODUTO, SUM(VD.QTD) AS QTD FROM VENDAS_DETALHE VD "
            "JOIN VENDAS_MASTER VM ON VM.CODIGO = VD.FKVENDA WHERE VM.SITUACAO = 'F' AND VM.FKEMPRESA = ? "
            "AND VM.DATA_EMISSAO BETWEEN ? AND ? AND VD.ID_PRODUTO IN (SELECT DD2.FK_PRODUTO FROM "
            "DEVOLUCAO_DETALHE DD2 JOIN DEVOLUCAO_MASTER DM2 ON DM2.CODIGO = DD2.FK_DEVOLUCAO WHERE "
            "DM2.SITUACAO IN ('A', 'F') AND DM2.FKEMPRESA = ? AND DM2.DATA BETWEEN ? AND ?) "
            "GROUP BY VD.ID_PRODUTO) V ON V.ID_PRODUTO = D.FK_PRODUTO "
            "ORDER BY CASE WHEN COALESCE(V.QTD, 0) > 0 THEN 0 ELSE 1 END, 5 DESC, P.DESCRICAO"),
        {empresa, de, ate, empresa, de, ate, empresa, de, ate});
}

// The balance is what credits of type "G" add minus the movements of every other type: 100 granted
// and 30 used leaves 70. It has no company or date condition, so it covers the whole table.
int TRelatoriosDevolucao::CreditosEmAberto(TDados& dados, TRelatorioHtml& r)
{
    using A = TRelatorioHtml::Alinhamento;
    r.DefinirTitulo(QStringLiteral("Créditos de Clientes em Aberto"), QStringLiteral("Posição atual (independe do período)"));
    r.AddColuna(QStringLiteral("Cód."), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), A::raEsquerda);
    r.AddColuna(QStringLiteral("Últ. Movimento"), QStringLiteral("ULT_MOV"), A::raCentro, QStringLiteral("data"));
    r.AddColuna(QStringLiteral("Saldo R$"), QStringLiteral("SALDO"), A::raDireita, QStringLiteral("moeda"), true);
    // The sum is repeated in HAVING because the alias SALDO cannot be relied on there. The limit
    // of 0.005 leaves out balances under half a cent. MAX around the name is needed since grouping
    // is by customer code alone.
    return r.ExecutarSQL(QStringLiteral(
        "SELECT C.FK_CLIENTE AS CODIGO, MAX(P.RAZAO) AS CLIENTE, MAX(C.DATA) AS ULT_MOV, "
        "SUM(CASE WHEN C.TIPO = 'G' THEN C.VALOR ELSE -C.VALOR END) AS SALDO FROM CLIENTE_CREDITO C "
        "LEFT JOIN PESSOA P ON P.CODIGO = C.FK_CLIENTE GROUP BY C.FK_CLIENTE "
        "HAVING SUM(CASE WHEN C.TIPO = 'G' THEN C.VALOR ELSE -C.VALOR END) > 0.005 ORDER BY 4 DESC, 2"));
}

// Values damaged stock at the registered cost: 3 units at 12.50 make 37.50. A product without a
// cost still appears, with cost 0, and falls to the end because the order is by total cost, then
// description. Null or zero damaged stock is left out.
int TRelatoriosDevolucao::EstoqueAvariado(TDados& dados, TRelatorioHtml& r)
{
    using A = TRelatorioHtml::Alinhamento;
    r.DefinirTitulo(QStringLiteral("Estoque Avariado"),
                    QStringLiteral("Posição atual - custo pelo preço de custo do cadastro"));
    r.AddColuna(QStringLiteral("Cód."), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Produto"), QStringLiteral("DESCRICAO"), A::raEsquerda);
    r.AddColuna(QStringLiteral("Un."), QStringLiteral("UNIDADE"), A::raCentro);
    r.AddColuna(QStringLiteral("Qtd. Avariada"), QStringLiteral("QTD_AVARIADA"), A::raDireita, QStringLiteral("qtd"));
    r.AddColuna(QStringLiteral("Custo Unit. R$"), QStringLiteral("CUSTO_UNIT"), A::raDireita, QStringLiteral("moeda"));
    r.AddColuna(QStringLiteral("Custo Total R$"), QStringLiteral("CUSTO_TOTAL"), A::raDireita, QStringLiteral("moeda"),
                true);
    return r.ExecutarSQL(QStringLiteral(
        "SELECT CODIGO, DESCRICAO, UNIDADE, COALESCE(ESTOQUE_AVARIADO, 0) AS QTD_AVARIADA, "
        "COALESCE(PR_CUSTO, 0) AS CUSTO_UNIT, COALESCE(ESTOQUE_AVARIADO, 0) * COALESCE(PR_CUSTO, 0) AS CUSTO_TOTAL "
        "FROM PRODUTO WHERE COALESCE(ESTOQUE_AVARIADO, 0) > 0 ORDER BY 6 DESC, 2"));
}
