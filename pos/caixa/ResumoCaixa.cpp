/*
 * Rebuilds the stored summary of one batch and operator from its movements, compares the counted
 * cash with what that summary expects, and posts the closing to the cash book. Control usually
 * runs from Reconstruir, which turns the rows of Fontes into FLAG "A" lines, through
 * ValidarContagem to GravarFechamento or Finalizar, which add the single "B" line. Dinheiro, the
 * postings and the report texts all read RESUMO_CAIXA and not the sources, so they are only as
 * fresh as the last rebuild. Each writing step holds its own transaction, and the private helpers
 * run inside the caller's.
 */
#include "pos/caixa/ResumoCaixa.h"

#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/ColunasConsulta.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace caixa {

namespace {

// The literals hold accented Portuguese text in UTF-8, so they are converted explicitly.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Trimming removes the blank padding of fixed-width columns, so that tests such as tipo == "D" or
// isEmpty() work on what was stored. A null value comes back as an empty string.
QString texto(const QVariant& v)
{
    return v.toString().trimmed();
}

Currency moeda(const QVariant& v)
{
    return Currency::fromVariant(v);
}

// Column widths of RESUMO_CAIXA and CAIXA: longer texts (a customer's name) are cut, not refused.
constexpr int kHistorico = 50;

} // namespace

TResumoCaixa::TResumoCaixa(TDados& dados, int lote, int usuario) : m_dados(dados), m_lote(lote), m_usuario(usuario) {}

QString TResumoCaixa::MensagemCaixaZerado()
{
    return u("Atenção! Total em dinheiro no caixa à zero!!");
}

QString TResumoCaixa::MensagemInformeDinheiro()
{
    return u("Atenção! Informe o total em dinheiro no caixa!!");
}

// Runs six grouped queries through one reader, each giving history, type, money in and money out
// in that column order. A new source must keep those four columns and take the operator before the
// batch as its two parameters. Nothing is written here, and RESUMO_CAIXA is not read, so the
// result doesn't depend on an earlier rebuild.
QVector<TLinhaResumo> TResumoCaixa::Fontes()
{
    QVector<TLinhaResumo> linhas;
    const auto ler = [&](const QString& sql, const QVariantList& valores) {
        QSqlQuery q = m_dados.Executa(sql, valores);
        while (q.next()) {
            TLinhaResumo l{texto(q.value(0)).left(kHistorico), texto(q.value(1)), moeda(q.value(2)), moeda(q.value(3))};
            // COALESCE in the queries covers a null type, but not a blank one. Both end up as
            // cash, and so count in Dinheiro.
            if (l.tipo.isEmpty()) l.tipo = QStringLiteral("D");
            // The sums without GROUP BY return one row even when no movement matches, with 0.00 in
            // it. This test drops such rows, along with any whose two amounts are both zero or
            // negative.
            if (l.entrada > Currency() || l.saida > Currency()) linhas << l;
        }
    };
    // Order matters: operator first, batch second. The statements on RESUMO_CAIXA in the other
    // methods bind the two the other way round.
    const QVariantList lu{m_usuario, m_lote};
    // 1. The opening of the register.
    ler(QStringLiteral("SELECT 'ABERTURA DE CAIXA', 'D', CAST(COALESCE(SUM(ENTRADA), 0) AS NUMERIC(18,2)), "
                       "CAST(0 AS NUMERIC(18,2)) FROM CONTAS_MOVIMENTO WHERE ID_USUARIO = ? AND LOTE = ? "
                       "AND COALESCE(FKVENDA, 0) = 0 AND HISTORICO = 'ABERTURA DE CAIXA'"),
        lu);
    // 2. Supplies: the other money put in without a sale.
    ler(QStringLiteral("SELECT 'SUPRIMENTO DE CAIXA', 'D', CAST(COALESCE(SUM(ENTRADA), 0) AS NUMERIC(18,2)), "
                       "CAST(0 AS NUMERIC(18,2)) FROM CONTAS_MOVIMENTO WHERE ID_USUARIO = ? AND LOTE = ? "
                       "AND COALESCE(FKVENDA, 0) = 0 AND HISTORICO <> 'ABERTURA DE CAIXA' "
                       "AND HISTORICO NOT STARTING WITH 'RECEBIMENTO OS' AND HISTORICO NOT STARTING WITH 'SINAL OS' "
                       "AND HISTORICO NOT STARTING WITH 'ESTORNO'"),
        lu);
    // 3. Service orders' cash-book rows.
    ler(QStringLiteral("SELECT C.HISTORICO, COALESCE(F.TIPO, 'D'), CAST(COALESCE(SUM(C.ENTRADA), 0) AS NUMERIC(18,2)), "
                       "CAST(COALESCE(SUM(C.SAIDA), 0) AS NUMERIC(18,2)) FROM CAIXA C "
                       "LEFT JOIN FORMA_PAGAMENTO F ON F.CODIGO = C.FPG WHERE C.ID_USUARIO = ? AND C.ID_SUBCAIXA = ? "
                       "AND C.TIPO_MOVIMENTO = 'OS' GROUP BY C.HISTORICO, COALESCE(F.TIPO, 'D')"),
        lu);
    // 4. Money taken out without a sale, one line per history.
    ler(QStringLiteral("SELECT HISTORICO, 'D', CAST(0 AS NUMERIC(18,2)), CAST(COALESCE(SUM(SAIDA), 0) AS NUMERIC(18,2)) "
                       "FROM CONTAS_MOVIMENTO WHERE ID_USUARIO = ? AND LOTE = ? AND COALESCE(FKVENDA, 0) = 0 "
                       "AND HISTORICO NOT STARTING WITH 'RECEBIMENTO OS' AND HISTORICO NOT STARTING WITH 'SINAL OS' "
                       "AND HISTORICO NOT STARTING WITH 'ESTORNO PAGTO OS' "
                       "AND HISTORICO NOT STARTING WITH 'ESTORNO RECEB. OS' GROUP BY HISTORICO"),
        lu);
    // 5. Receivables settled by the operator in the batch, per customer and payment type.
    ler(QStringLiteral("SELECT 'REC.' || COALESCE(P.RAZAO, ''), COALESCE(F.TIPO, 'D'), "
                       "CAST(COALESCE(SUM(R.VALOR_RECEBIDO), 0) AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)) "
                       "FROM CRRECEBIMENTO R LEFT JOIN CRECEBER CR ON CR.CODIGO = R.FKRECEBER "
                       "LEFT JOIN PESSOA P ON P.CODIGO = CR.FKCLIENTE "
                       "LEFT JOIN FORMA_PAGAMENTO F ON F.CODIGO = R.FK_FORMA_PGTO "
                       "WHERE R.FKUSUARIO = ? AND R.ID_SUBCAIXA = ? GROUP BY 1, 2"),
        lu);
    // 6. Takings of the batch's sales by payment method, net of change. A sale counts once however
    // many register movements it has.
    ler(QStringLiteral("SELECT F.DESCRICAO, COALESCE(F.TIPO, 'D'), "
                       "CAST(COALESCE(SUM(G.VALOR - COALESCE(G.TROCO, 0)), 0) AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)) "
                       "FROM VENDAS_FPG G JOIN FORMA_PAGAMENTO F ON F.CODIGO = G.ID_FORMA "
                       "WHERE G.VALOR > 0 AND G.SITUACAO = 'F' AND EXISTS (SELECT 1 FROM CONTAS_MOVIMENTO M "
                       "WHERE M.FKVENDA = G.VENDAS_MASTER AND M.ID_USUARIO = ? AND M.LOTE = ?) "
                       "GROUP BY F.DESCRICAO, COALESCE(F.TIPO, 'D')"),
        lu);
    return linhas;
}

// Stores one line under a new key and returns that key. It opens no transaction, so a caller that
// replaces rows must hold one around both the delete and this insert. Amounts are rounded to cents
// and bound as decimal text, then cast to NUMERIC(18,2), which keeps binary floating point out of
// the stored money.
int TResumoCaixa::gravarLinha(const TLinhaResumo& l, const QString& flag, int fpg)
{
    const int codigo = ChaveNova(m_dados, QStringLiteral("RESUMO_CAIXA"));
    m_dados.Executa(QStringLiteral("INSERT INTO RESUMO_CAIXA (CODIGO, LOTE, USUARIO, FPG, CAIXA, FKEMPRESA, DATA_HORA, FLAG, "
                                   "HISTORICO, TIPO, ENTRADA, SAIDA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "CAST(? AS NUMERIC(18,2)), CAST(? AS NUMERIC(18,2)))"),
                    {codigo, m_lote, m_usuario, fpg, QString::number(m_dados.idCaixa), m_dados.idEmpresa,
                     TAmbiente::Atual().Agora(), flag, l.historico.left(kHistorico), l.tipo,
                     l.entrada.roundCents().toString(2), l.saida.roundCents().toString(2)});
    return codigo;
}

// The closing line goes with the rest, so a count recorded earlier must be written again through
// GravarFechamento or Finalizar. Calling it twice without new movements leaves the same lines
// under new keys.
void TResumoCaixa::Reconstruir()
{
    TransacaoDados t(m_dados.Conexao());
    const QVector<TLinhaResumo> linhas = Fontes();
    m_dados.Executa(QStringLiteral("DELETE FROM RESUMO_CAIXA WHERE LOTE = ? AND USUARIO = ?"), {m_lote, m_usuario});
    // Summary lines are stored with FPG 0. The payment method survives only as the text in
    // HISTORICO, which is what Finalizar later matches against FORMA_PAGAMENTO.DESCRICAO.
    for (const TLinhaResumo& l : linhas) gravarLinha(l, QStringLiteral("A"), 0);
    t.Confirma();
}

// The values fill TLinhaGravada by position, so the SELECT list and the struct's members must keep
// the same order.
QVector<TLinhaGravada> TResumoCaixa::Linhas()
{
    QVector<TLinhaGravada> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, FPG, FLAG, HISTORICO, TIPO, ENTRADA, SAIDA FROM RESUMO_CAIXA "
                                                 "WHERE LOTE = ? AND USUARIO = ? ORDER BY FLAG, HISTORICO"),
                                  {m_lote, m_usuario});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), texto(q.value(2)), texto(q.value(3)), texto(q.value(4)),
                     moeda(q.value(5)), moeda(q.value(6))});
    return r;
}

// FLAG 'A' keeps the closing line out, as it holds the counted cash in SAIDA and would cancel the
// expectation. With 500.00 in, 100.00 out and 390.00 counted, the result is 400.00; with the "B"
// line included it would be 10.00. With no stored lines the result is 0.
Currency TResumoCaixa::Dinheiro()
{
    return moeda(m_dados.Valor(QStringLiteral("SELECT CAST(COALESCE(SUM(COALESCE(ENTRADA, 0) - COALESCE(SAIDA, 0)), 0) "
                                              "AS NUMERIC(18,2)) FROM RESUMO_CAIXA WHERE LOTE = ? AND USUARIO = ? "
                                              "AND TIPO = 'D' AND FLAG = 'A'"),
                               {m_lote, m_usuario}));
}

// The expected cash comes from the stored lines, so without a rebuild it is 0 and a non-zero count
// is refused. Expecting 400.00, a count of 0 passes while only recording but is refused when
// finishing. Expecting 0, a count of 0 passes in both cases. A count that merely differs from the
// expected one, such as 390.00 against 400.00, is accepted and shows up as a difference in the
// report.
QString TResumoCaixa::ValidarContagem(Currency contado, bool finalizando)
{
    const Currency esperado = Dinheiro();
    if (esperado == Currency() && contado != Currency()) return MensagemCaixaZerado();
    if (finalizando && esperado != Currency() && contado == Currency()) return MensagemInformeDinheiro();
    return {};
}

void TResumoCaixa::GravarFechamento(Currency contado)
{
    // Checked before the transaction opens, so a refusal leaves the earlier closing line as it
    // was. Passing false lets the operator record 0 for now, even when cash is expected.
    const QString recusa = ValidarContagem(contado, false);
    if (!recusa.isEmpty()) throw EFiscException(recusa);
    TransacaoDados t(m_dados.Conexao());
    trocarFechamento(contado);
    t.Confirma();
}

void TResumoCaixa::trocarFechamento(Currency contado)
{
    // Only the "B" row is removed. The "A" lines must stay, since the expected cash and the
    // postings are computed from them.
    m_dados.Executa(QStringLiteral("DELETE FROM RESUMO_CAIXA WHERE LOTE = ? AND USUARIO = ? AND FLAG = 'B'"),
                    {m_lote, m_usuario});
    // The counted cash goes in SAIDA, as money leaving the drawer, which lets the report's cash
    // totals balance. Unlike the summary lines, this one carries a payment method code, the one
    // buscafpg gives for type "D".
    gravarLinha({QStringLiteral("FECHAMENTO DE CAIXA"), QStringLiteral("D"), Currency(), contado.roundCents()},
                QStringLiteral("B"), m_dados.buscafpg(QStringLiteral("D")));
}

// Steps run in a fixed order: refuse a bad count, replace the closing line, post to CAIXA if not
// yet posted, free the register, commit. An exception before the commit leaves no part of the
// closing behind.
TResumoCaixa::TResultadoFechamento TResumoCaixa::Finalizar(Currency contado, int registro)
{
    const QString recusa = ValidarContagem(contado, true);
    if (!recusa.isEmpty()) throw EFiscException(recusa);
    TResultadoFechamento r;
    TransacaoDados t(m_dados.Conexao());
    // Runs even when the batch has already been posted, so a second finish with another count
    // updates the closing line but leaves the cash-book rows alone.
    trocarFechamento(contado);
    // Posted once per batch and operator: a second finish (after a report that failed) posts nothing.
    r.jaLancado = m_dados
                      .Valor(QStringLiteral("SELECT FIRST 1 1 FROM CAIXA WHERE RESUMO_CAIXA = 'S' AND ID_SUBCAIXA = ? "
                                            "AND TIPO_MOVIMENTO = 'VA' AND DOC STARTING WITH 'CX.' AND ID_USUARIO = ?"),
                             {m_lote, m_usuario})
                      .isValid();
    // The test above recognises earlier postings by RESUMO_CAIXA 'S', type 'VA', a DOC starting
    // with "CX.", the batch in ID_SUBCAIXA and the operator. The INSERT below writes exactly these
    // marks; change one side alone and a second finish would post the money twice.
    if (!r.jaLancado) {
        // The join on the description picks out lines whose history is the name of a payment
        // method, and GERACR narrows them to the methods posted here. When no line matches,
        // nothing is inserted and the closing still completes with lancamentos at 0.
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT F.CODIGO, F.FKCONTADESTINO, CAST(COALESCE(SUM(R.ENTRADA), 0) AS NUMERIC(18,2)), "
                           "CAST(COALESCE(SUM(R.SAIDA), 0) AS NUMERIC(18,2)) FROM RESUMO_CAIXA R "
                           "JOIN FORMA_PAGAMENTO F ON F.DESCRICAO = R.HISTORICO WHERE R.LOTE = ? AND R.USUARIO = ? "
                           "AND F.GERACR IN ('X', 'D') GROUP BY F.CODIGO, F.FKCONTADESTINO ORDER BY F.CODIGO"),
            {m_lote, m_usuario});
        struct TGrupo
        {
            int fpg;
            QVariant conta;
            Currency entrada, saida;
        };
        // All groups are read into memory before the first insert, so the merge by account can
        // work on the complete list.
        QVector<TGrupo> grupos;
        while (q.next()) grupos.push_back({q.value(0).toInt(), q.value(1), moeda(q.value(2)), moeda(q.value(3))});
        // Two methods with one destination account post together.
        QVector<TGrupo> porConta;
        // The first method met for an account gives the posting its FPG, and ORDER BY F.CODIGO
        // makes that the lowest code. If methods 1 and 3 both go to account 7 with 100.00 and
        // 50.00, one row results with FPG 1 and 150.00. A null account compares as 0, so methods
        // without an account are merged too.
        for (const TGrupo& g : grupos) {
            auto it = std::find_if(porConta.begin(), porConta.end(),
                                   [&](const TGrupo& o) { return o.conta.toInt() == g.conta.toInt(); });
            if (it == porConta.end()) {
                porConta.push_back(g);
            } else {
                it->entrada += g.entrada;
                it->saida += g.saida;
            }
        }
        // Read once, so the date, the time and the history text of every posting of this closing
        // agree.
        const QDateTime agora = TAmbiente::Atual().Agora();
        // The fixed text, the two hyphens and the timestamp take 38 of the 50 characters, leaving
        // 12 for the account and user names. Longer names cut the end of the timestamp; the full
        // moment is still in EMISSAO and HORA_EMISSAO.
        const QString historico = (QStringLiteral("FECHAMENTO DO CX:") + m_dados.vConta + QLatin1Char('-') +
                                   m_dados.vUsuario + QLatin1Char('-') +
                                   agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                                      .left(kHistorico);
        const QVariant plano = m_dados.Empresa(QStringLiteral("ID_PLANO_VENDA"));
        for (const TGrupo& g : porConta) {
            const int codigo = ChaveNova(m_dados, QStringLiteral("CAIXA"));
            m_dados.Executa(
                QStringLiteral("INSERT INTO CAIXA (CODIGO, EMISSAO, EMPRESA, TIPO_MOVIMENTO, DOC, HISTORICO, ENTRADA, SAIDA, "
                               "HORA_EMISSAO, ID_USUARIO, FKPLANO, FKCONTA, RESUMO_CAIXA, TRANSFERENCIA, FPG, ID_SUBCAIXA, "
                               "DT_CADASTRO) VALUES (?, ?, ?, 'VA', ?, ?, CAST(? AS NUMERIC(18,2)), CAST(? AS NUMERIC(18,2)), "
                               "?, ?, ?, ?, 'S', 0, ?, ?, ?)"),
                {codigo, agora.date(), m_dados.idEmpresa, QStringLiteral("CX.") + QString::number(m_dados.idCaixa),
                 historico, g.entrada.roundCents().toString(2), g.saida.roundCents().toString(2), agora.time(),
                 m_usuario, plano, g.conta, g.fpg, m_lote, agora.date()});
            ++r.lancamentos;
        }
    }
    // Called before the commit, and also when nothing was posted, so an exception thrown here
    // undoes the closing line and the postings together.
    if (AposLancamentos) AposLancamentos();
    // A `registro` of 0 or less leaves CONTAS untouched. The update doesn't depend on jaLancado,
    // so finishing a posted batch again still frees the register.
    if (registro > 0)
        m_dados.Executa(QStringLiteral("UPDATE CONTAS SET ID_USUARIO = NULL, DATA_ABERTURA = NULL, SITUACAO = 'F', LOTE = 0 "
                                       "WHERE CODIGO = ?"),
                        {registro});
    t.Confirma();
    // Logged after the commit, so an entry means that the closing was really stored.
    TLog::Info(QStringLiteral("Caixa"), QStringLiteral("fechamento"),
               QStringLiteral("lote %1 usuario %2 caixa %3: %4 lancamento(s)%5")
                   .arg(m_lote)
                   .arg(m_usuario)
                   .arg(registro)
                   .arg(r.lancamentos)
                   .arg(r.jaLancado ? QStringLiteral(" (ja lancado)") : QString()));
    return r;
}

// Adds up all stored rows, the closing line included, split into cash ("D") and everything else.
// It should therefore run after the closing line is written; until then SAIDAD and TOTALD lack the
// counted cash, while VALOR already shows the argument.
QVector<QPair<QString, QString>> TResumoCaixa::VariaveisRelatorio(Currency contado)
{
    Currency entD, saiD, entT, saiT;
    for (const TLinhaGravada& l : Linhas()) {
        if (l.tipo == QLatin1String("D")) {
            entD += l.entrada;
            saiD += l.saida;
        } else {
            entT += l.entrada;
            saiT += l.saida;
        }
    }
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // TOTALD is out minus in, the reverse of TOTALT, because the counted cash is part of the
    // outgoing side. With 500.00 in, 100.00 withdrawn and 390.00 counted, SAIDAD is 490.00 and
    // TOTALD is -10.00, a shortage; a positive value is a surplus.
    return {{QStringLiteral("CAIXA"), m_dados.vConta},
            {QStringLiteral("USUARIO"), m_dados.vUsuario},
            {QStringLiteral("VALOR"), MoedaBr(contado)},
            {QStringLiteral("ENTRADAD"), MoedaBr(entD)},
            {QStringLiteral("SAIDAD"), MoedaBr(saiD)},
            {QStringLiteral("TOTALD"), MoedaBr(saiD - entD)},
            {QStringLiteral("ENTRADAT"), MoedaBr(entT)},
            {QStringLiteral("SAIDAT"), MoedaBr(saiT)},
            {QStringLiteral("TOTALT"), MoedaBr(entT - saiT)},
            {QStringLiteral("PARAMETROS"), QStringLiteral("DATA: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")) +
                                               u(" | USUÁRIO: ") + m_dados.vUsuario + QStringLiteral(" | CAIXA: ") +
                                               QString::number(m_dados.idCaixa)}};
}

// Item count and item total come from subqueries rather than a join, so each sale gives one row
// and a sale without items still appears, with 0 in both. Sorting is done by the database on the
// real date, before it becomes dd/MM/yyyy text.
QVector<QStringList> TResumoCaixa::Vendas()
{
    QVector<QStringList> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT V.CODIGO, V.DATA_EMISSAO, V.DESCONTO, V.ACRESCIMO, V.NOME, V.TOTAL, "
                       "(SELECT COUNT(*) FROM VENDAS_DETALHE D WHERE D.FKVENDA = V.CODIGO), "
                       "(SELECT COALESCE(SUM(D.TOTAL), 0) FROM VENDAS_DETALHE D WHERE D.FKVENDA = V.CODIGO) "
                       "FROM VENDAS_MASTER V WHERE V.SITUACAO = 'F' AND V.LOTE = ? AND V.FK_USUARIO = ? "
                       "ORDER BY V.DATA_EMISSAO"),
        {m_lote, m_usuario});
    while (q.next())
        r.push_back({q.value(0).toString(), q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                     MoedaBr(moeda(q.value(2))), MoedaBr(moeda(q.value(3))), texto(q.value(4)), MoedaBr(moeda(q.value(5))),
                     q.value(6).toString(), MoedaBr(moeda(q.value(7)))});
    return r;
}

QVector<QStringList> TResumoCaixa::Produtos()
{
    QVector<QStringList> r;
    // A failure while querying or reading is raised again with the report's prefix, so the
    // operator can tell which part of the closing failed.
    try {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT P.CODIGO, P.DESCRICAO, P.UNIDADE, SUM(D.QTD), SUM(D.TOTAL) FROM VENDAS_MASTER V "
                           "JOIN VENDAS_DETALHE D ON D.FKVENDA = V.CODIGO JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                           "WHERE V.LOTE = ? AND V.FK_USUARIO = ? AND V.SITUACAO = 'F' "
                           "GROUP BY P.CODIGO, P.DESCRICAO, P.UNIDADE ORDER BY P.DESCRICAO"),
            {m_lote, m_usuario});
        while (q.next())
            r.push_back({q.value(0).toString(), texto(q.value(1)), texto(q.value(2)), q.value(3).toString(),
                         MoedaBr(moeda(q.value(4)))});
    } catch (const std::exception& e) {
        throw EFiscException(u("Erro ao executar fechamento de produtos: ") + QString::fromUtf8(e.what()));
    }
    // Tested after the try block, so the handler above doesn't see this exception and the prefix
    // appears once. An empty list counts as an error here, whereas Vendas simply returns no rows.
    if (r.isEmpty())
        throw EFiscException(u("Erro ao executar fechamento de produtos: ") +
                             u("Erro interno: Fechamento sem produtos, use o da bobina!!!"));
    return r;
}

// MEIAFOLHA matters only for type "0", and there it must be N or S: "0" with a blank one falls to
// the default layout with `erro` set. Types "1" to "3" ignore it. Case and surrounding blanks in
// MEIAFOLHA make no difference, so " s " selects the half sheet with two copies.
TLayoutFechamento TResumoCaixa::Layout(const QString& tipoFechamento, const QString& meiaFolha)
{
    const QString t = tipoFechamento.trimmed();
    const QString m = meiaFolha.trimmed().toUpper();
    if (t == QLatin1String("0") && m == QLatin1String("N")) return {QStringLiteral("Padrao"), 1, false, {}};
    if (t == QLatin1String("0") && m == QLatin1String("S")) return {QStringLiteral("_Meia"), 2, false, {}};
    if (t == QLatin1String("1")) return {QStringLiteral("A4_D"), 1, true, {}};
    if (t == QLatin1String("2")) return {QStringLiteral("80_D"), 1, true, {}};
    if (t == QLatin1String("3")) return {QStringLiteral("80mm"), 1, false, {}};
    // Anything else is told and the default layout printed, so the closing never stops at the report.
    return {QStringLiteral("Padrao"), 1, false, u("Tipo de fechamento inválido: %1").arg(t)};
}

// An invalid setting is logged as a warning and also left in `erro`, so the caller can tell the
// operator and still print with the default layout.
TLayoutFechamento TResumoCaixa::LayoutDoTerminal()
{
    const TLayoutFechamento l =
        Layout(m_dados.Terminal(QStringLiteral("TIPOFECHAMENTO")).toString(), m_dados.Terminal(QStringLiteral("MEIAFOLHA")).toString());
    if (!l.erro.isEmpty()) TLog::Aviso(QStringLiteral("Caixa"), QStringLiteral("relatorio de fechamento"), l.erro);
    return l;
}

} // namespace caixa
