/*
 * Decides which dashboard cards a company sees, where they are placed and which figures they
 * carry. TConfigCards keeps the on/off choices in PAINEL_CARD_CONFIG, where a card without a row
 * counts as on. OrganizarCards turns the number of visible cards into rectangles and the size of
 * the area around them. TValoresCards queries the figures for one company and one day, both fixed
 * at construction together with the month limits from TPeriodoMes, and returns them as text
 * formatted by Contagem, Dinheiro and Contador.
 */
#include "backoffice/painel/Cards.h"

#include "backoffice/finance/receber/ConsultaReceber.h"
#include "common/dados/Dados.h"
#include "common/base/PontosDeFalha.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace painel {

TConfigCards::TConfigCards(TDados& dados) : m_dados(dados) {}

const std::vector<TCard>& TConfigCards::Catalogo()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The ids are in capitals, the form in which TConfigCards looks up and writes them.
    static const std::vector<TCard> c = {
        {"OS", "pnl_os", "MnServicos", QString::fromUtf8("Ordem de Serviços")},
        {"VENDAS", "pnl_vendas", "MnListadeVendas", "Vendas"},
        {"TICKET", "pnl_ticket", "NovoDashboard1", QString::fromUtf8("Ticket Médio")},
        {"PESSOAS", "pnl_contatos", "MnContatos", "Pessoas"},
        {"PRODUTOS", "pnl_produtos", "MnProdutos", "Produtos"},
        {"TARNELO", "pnl_tarnelo", "MnTarnelo", "Tarnelo"},
        {"ORCAMENTO", "pnl_orcamento", "MnOrcamento", QString::fromUtf8("Orçamentos")},
        {"CPAGAR", "pnl_contas_pagar", "MnContasPagar", "Contas a Pagar"},
        {"CRECEBER", "pnl_contas_receber", "MnContasReceber", "Contas a Receber"},
        {"NFSE", "pnl_nfse", "MnNFSeEmitidas", "NFS-e"},
        {"NFE", "pnl_nfe", "MnNFe", "NF-e"},
        {"NFCE", "pnl_nfce", "MnNFCe", "NFC-e"},
    };
    return c;
}

bool TConfigCards::Habilitado(const QString& id) const
{
    // The code of the loaded company record is preferred, with idEmpresa as the fallback when it
    // is missing or null. Definir and DefinirTodos pick the company in the same way, so reads and
    // writes meet on the same rows.
    const QVariant empresa = m_dados.Empresa(QStringLiteral("CODIGO"));
    const QVariant ativo = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 ATIVO FROM PAINEL_CARD_CONFIG WHERE FK_EMPRESA = ? AND UPPER(ID) = ?"),
        {empresa.isValid() && !empresa.isNull() ? empresa : QVariant(m_dados.idEmpresa), id.trimmed().toUpper()});
    // Only an explicit "N" turns a card off. A missing row, a null ATIVO or an id the table does
    // not know all give true, so a newly added card shows without any setup.
    return !ativo.isValid() || ativo.toString().trimmed().toUpper() != QLatin1String("N");
}

void TConfigCards::Definir(const QString& id, bool ativo)
{
    const QVariant c = m_dados.Empresa(QStringLiteral("CODIGO"));
    const QVariant empresa = c.isValid() && !c.isNull() ? c : QVariant(m_dados.idEmpresa);
    TransacaoDados t(m_dados.Conexao());
    // Turning a card on removes its row, because no row already means on; only "off" needs
    // storing. The delete compares UPPER(ID), so it also takes rows saved in another letter case.
    if (ativo)
        m_dados.Executa(QStringLiteral("DELETE FROM PAINEL_CARD_CONFIG WHERE FK_EMPRESA = ? AND UPPER(ID) = ?"),
                        {empresa, id.trimmed().toUpper()});
    else
        m_dados.Executa(QStringLiteral("UPDATE OR INSERT INTO PAINEL_CARD_CONFIG (FK_EMPRESA, ID, ATIVO) VALUES (?, ?, "
                                       "'N') MATCHING (FK_EMPRESA, ID)"),
                        {empresa, id.trimmed().toUpper()});
    t.Confirma();
}

// Saves the whole set in one transaction: Confirma comes after the loop, so an exception at any
// card skips the commit for all of them. If an id is repeated, its last state wins.
void TConfigCards::DefinirTodos(const std::vector<std::pair<QString, bool>>& estados)
{
    const QVariant c = m_dados.Empresa(QStringLiteral("CODIGO"));
    const QVariant empresa = c.isValid() && !c.isNull() ? c : QVariant(m_dados.idEmpresa);
    TransacaoDados t(m_dados.Conexao());
    for (const auto& [id, ativo] : estados) {
        const QString chave = id.trimmed().toUpper();
        // Removes rows of the same card stored in another letter case, such as "vendas" beside
        // "VENDAS". MATCHING below compares ID exactly and would leave such a row in place, and
        // Habilitado, which takes the first row by UPPER(ID), could then read the old state.
        m_dados.Executa(QStringLiteral("DELETE FROM PAINEL_CARD_CONFIG WHERE FK_EMPRESA = ? AND UPPER(ID) = ? AND ID <> ?"),
                        {empresa, chave, chave});
        // A named point between the delete and the write of each card, while the transaction is
        // still open.
        TPontosDeFalha::Passar("cards.gravar");
        // Unlike Definir, this writes an "S" row for a card that is on; Habilitado reads both
        // forms alike.
        m_dados.Executa(QStringLiteral("UPDATE OR INSERT INTO PAINEL_CARD_CONFIG (FK_EMPRESA, ID, ATIVO) VALUES (?, ?, ?) "
                                       "MATCHING (FK_EMPRESA, ID)"),
                        {empresa, chave, ativo ? QStringLiteral("S") : QStringLiteral("N")});
    }
    t.Confirma();
}

// Places the cards in rows of three, from left to right, and returns the area needed with the logo
// beside them. visiveis must not be negative, since it also indexes the table of right edges.
TLayoutCards OrganizarCards(int visiveis, int larguraLogo)
{
    constexpr int kMargem = 10; // inner margin of the card area
    constexpr int kLargura = 290, kAltura = 120;
    // Columns are 296 apart and cards 290 wide, which leaves a gap of 6.
    static const int esquerdas[3] = {13, 309, 605};
    // Extent of the area for one, two or three columns: each value is the card's right edge plus
    // 9, as in 13 + 290 + 9 = 312.
    static const int direitas[3] = {312, 608, 904};
    auto topo = [](int linha) {
        static const int topos[4] = {26, 152, 281, 410};
        // Past the four listed rows the tops continue in steps of 129, so row 4 starts at 539.
        return linha < 4 ? topos[linha] : 410 + 129 * (linha - 3);
    };
    TLayoutCards r;
    // Card 4 falls in column 1 and row 1, at (309, 152).
    for (int k = 0; k < visiveis; ++k) r.cards.emplace_back(esquerdas[k % 3], topo(k / 3), kLargura, kAltura);
    // From three cards on the width stays the same. Two cards with a logo 100 wide need 608 + 100
    // + 10 = 718; with no card only the two margins and the logo remain.
    const int largura = (visiveis == 0 ? kMargem : direitas[std::min(visiveis, 3) - 1]) + larguraLogo + kMargem;
    int altura = 160;
    // (visiveis + 2) / 3 rounds up to the number of rows. Four cards take two rows, so the height
    // is 152 + 10 + 123 = 285; a single row would give 159 and is raised to 160.
    if (visiveis > 0) altura = std::max(160, topo((visiveis + 2) / 3 - 1) + kMargem + 123);
    r.area = QSize(largura, altura);
    return r;
}

// Pads with zeros to at least four digits: 7 gives "0007", while 12345 is shown in full.
QString Contagem(qint64 n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Rounds to cents first, then shows two decimals with a comma: 12.5 becomes "12,50".
QString Dinheiro(Currency v)
{
    return v.roundCents().toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Adds two pending counts into one badge, red from 1 up, whose hint names only the parts above
// zero. With 2 "aguardando transmissão" and 1 "com erro" the text is "0003" and the hint "2
// aguardando transmissão · 1 com erro".
TContador Contador(qint64 primeiro, const QString& palavra1, qint64 segundo, const QString& palavra2)
{
    TContador c;
    const qint64 n = primeiro + segundo;
    c.texto = Contagem(n);
    c.vermelho = n >= 1;
    QString dica;
    if (primeiro > 0) dica = QString::number(primeiro) + QLatin1Char(' ') + palavra1;
    if (segundo > 0)
        dica += (dica.isEmpty() ? QString() : QString::fromUtf8(" · ")) + QString::number(segundo) + QLatin1Char(' ') +
                palavra2;
    c.dica = dica.isEmpty() ? QString::fromUtf8("Nada pendente no mês") : dica;
    return c;
}

TContador Contador(qint64 unico, const QString& palavra)
{
    // A second count of zero never reaches the hint, so its empty word is not shown.
    return Contador(unico, palavra, 0, QString());
}

TPeriodoMes TPeriodoMes::De(const QDate& hoje)
{
    TPeriodoMes p;
    p.DI = QDate(hoje.year(), hoje.month(), 1);
    // The day before the first of the next month is the last day whatever the month's length. For
    // 15 March 2024 the period is 1 to 31 March and the previous one 1 to 29 February; in January
    // the previous month falls in the year before.
    p.DF = p.DI.addMonths(1).addDays(-1);
    p.DIANT = p.DI.addMonths(-1);
    p.DFANT = p.DI.addDays(-1);
    return p;
}

// The month limits are computed here once and not refreshed, so an object kept past midnight goes
// on answering for its original day.
TValoresCards::TValoresCards(TDados& dados, int empresa, const QDate& hoje)
    : m_dados(dados), m_empresa(empresa), m_hoje(hoje), m_p(TPeriodoMes::De(hoje))
{}

qint64 TValoresCards::Contar(const QString& sql, const QVariantList& p)
{
    // A null or missing result converts to 0.
    return m_dados.Valor(sql, p).toLongLong();
}

Currency TValoresCards::Somar(const QString& sql, const QVariantList& p)
{
    return Currency::fromVariant(m_dados.Valor(sql, p));
}

TValoresCards::TPessoas TValoresCards::Pessoas()
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ATIVO = ?");
    // Only the active count is shown without zero padding. PESSOA is counted without a company
    // filter, unlike the products below.
    return {QString::number(Contar(sql, {QStringLiteral("S")})), Contagem(Contar(sql, {QStringLiteral("N")}))};
}

TValoresCards::TProdutos TValoresCards::Produtos()
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ATIVO = ? AND EMPRESA = ?");
    return {Contagem(Contar(sql, {QStringLiteral("S"), m_empresa})),
            Contagem(Contar(sql, {QStringLiteral("N"), m_empresa}))};
}

TValoresCards::TOrcamentos TValoresCards::Orcamentos()
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE SITUACAO = ? AND FKEMPRESA = ?");
    TOrcamentos o;
    o.abertos = Contagem(Contar(sql, {QStringLiteral("A"), m_empresa}));
    o.fechados = Contagem(Contar(sql, {QStringLiteral("F"), m_empresa}));
    // An open quote expires once DATA plus VALIDADE days lies before today: one dated the 10th
    // with 5 days counts from the 16th. A null VALIDADE means 0 days, so it counts from the day
    // after DATA. These quotes are included in the open count as well.
    o.vencidos = Contagem(Contar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE SITUACAO = 'A' AND FKEMPRESA = ? "
                                                "AND DATEADD(COALESCE(VALIDADE, 0) DAY TO DATA) < ?"),
                                 {m_empresa, m_hoje}));
    return o;
}

TValoresCards::TContas TValoresCards::Pagar()
{
    // Sums what is still owed on open bills, falling back to the full VALOR when VL_RESTANTE is
    // null. The text ends in "AND " because each figure below appends its own due-date condition.
    const QString base = QStringLiteral("SELECT COALESCE(SUM(COALESCE(VL_RESTANTE, VALOR)), 0) FROM CPAGAR "
                                        "WHERE FKEMPRESA = ? AND SITUACAO = 'A' AND ");
    // The three figures overlap and must not be added up: a bill due today is also in the month's
    // total, and one due earlier this month is in both the month and the overdue sums. Overdue has
    // no lower limit and leaves out today.
    return {Dinheiro(Somar(base + QStringLiteral("DTVENCIMENTO = ?"), {m_empresa, m_hoje})),
            Dinheiro(Somar(base + QStringLiteral("DTVENCIMENTO BETWEEN ? AND ?"), {m_empresa, m_p.DI, m_p.DF})),
            Dinheiro(Somar(base + QStringLiteral("DTVENCIMENTO < ?"), {m_empresa, m_hoje}))};
}

TValoresCards::TContas TValoresCards::Receber()
{
    // The receivables browser's own totals for its filters, so the card and the tab never disagree.
    const TCardReceber c = TConsultaReceber(m_dados).ValoresCard(m_empresa, m_hoje);
    // Same order as in Pagar: today, the month, overdue.
    return {Dinheiro(c.hoje), Dinheiro(c.noMes), Dinheiro(c.vencidos)};
}

TValoresCards::TOS TValoresCards::OrdensServico()
{
    // One pass over the month's orders yields all five figures. A null or blank SITUACAO is
    // treated as 'A', so such orders count as open instead of dropping out of every sum.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT "
                       "SUM(CASE WHEN COALESCE(NULLIF(TRIM(SITUACAO), ''), 'A') IN ('A', 'O') THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = 'F' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = 'I' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = 'I' THEN COALESCE(TOTAL_GERAL, 0) ELSE 0 END), "
                       "SUM(CASE WHEN COALESCE(NULLIF(TRIM(SITUACAO), ''), 'A') IN ('A', 'O') "
                       "THEN COALESCE(TOTAL_GERAL, 0) ELSE 0 END) "
                       "FROM OS_MASTER WHERE FK_EMPRESA = ? AND DATA_EMISSAO BETWEEN ? AND ?"),
        {m_empresa, m_p.DI, m_p.DF});
    // An aggregate without GROUP BY always returns one row, so next() needs no test here. With no
    // orders in the month the sums are null, and the counts then convert to 0.
    q.next();
    TOS o;
    o.abertas = Contagem(q.value(0).toLongLong());
    o.concluidas = Contagem(q.value(1).toLongLong());
    o.faturadoDica = QString::number(q.value(2).toLongLong()) + QStringLiteral(" O.S faturada(s) no mês");
    o.faturado = Dinheiro(Currency::fromVariant(q.value(3)));
    o.emAberto = Dinheiro(Currency::fromVariant(q.value(4)));
    return o;
}

TValoresCards::TVendas TValoresCards::Vendas()
{
    const QVariantList periodo{m_empresa, m_p.DI, m_p.DF};
    // Total of the closed sales that have an NFC-e in state 'T' or an NF-e in state '2', issued
    // from the first day of the month on. EXISTS is used instead of a join so that a sale with
    // several documents is added only once.
    const Currency fiscais =
        Somar(QStringLiteral("SELECT COALESCE(SUM(V.TOTAL), 0) FROM VENDAS_MASTER V WHERE V.FKEMPRESA = ? AND "
                             "V.DATA_SAIDA BETWEEN ? AND ? AND V.SITUACAO = 'F' AND ("
                             "EXISTS(SELECT 1 FROM NFCE_MASTER N WHERE N.FK_VENDA = V.CODIGO AND N.FK_VENDA > 0 "
                             "AND N.SITUACAO = 'T' AND N.DATA_EMISSAO >= ?) OR "
                             "EXISTS(SELECT 1 FROM NFE_MASTER E WHERE E.FKVENDA = V.CODIGO AND E.FKVENDA > 0 "
                             "AND E.SITUACAO = '2' AND E.DATA_EMISSAO >= ?))"),
              {m_empresa, m_p.DI, m_p.DF, m_p.DI, m_p.DI});
    // Closed and cancelled sales are read together: total and discount come from 'F' rows only,
    // and the cancelled ones are just counted.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN SITUACAO = 'F' THEN TOTAL ELSE 0 END), 0), "
                       "COALESCE(SUM(CASE WHEN SITUACAO = 'F' THEN COALESCE(DESCONTO, 0) ELSE 0 END), 0), "
                       "COALESCE(SUM(CASE WHEN SITUACAO = 'C' THEN 1 ELSE 0 END), 0) "
                       "FROM VENDAS_MASTER WHERE FKEMPRESA = ? AND DATA_SAIDA BETWEEN ? AND ? "
                       "AND SITUACAO IN ('F', 'C')"),
        periodo);
    q.next();
    const Currency todas = Currency::fromVariant(q.value(0));
    // The second figure is the rest of the closed sales, those without such a document: 1000 in
    // all with 600 fiscal leaves 400. The subtraction holds because both queries use the same
    // company, period and 'F' filter.
    return {Dinheiro(fiscais), Dinheiro(todas - fiscais), Dinheiro(Currency::fromVariant(q.value(1))),
            Contagem(q.value(2).toLongLong())};
}

TValoresCards::TTicket TValoresCards::Ticket()
{
    // Returns the sum of the closed sales between two dates and hands their number back through n,
    // so the average uses a sum and a count from the same query.
    auto mes = [&](const QDate& de, const QDate& ate, qint64* n) {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0), COUNT(*) FROM VENDAS_MASTER "
                                                     "WHERE FKEMPRESA = ? AND SITUACAO = 'F' "
                                                     "AND DATA_SAIDA BETWEEN ? AND ?"),
                                      {m_empresa, de, ate});
        q.next();
        *n = q.value(1).toLongLong();
        return Currency::fromVariant(q.value(0));
    };
    // A month without sales gives zero instead of a division by zero; 500.00 over 4 sales gives
    // 125.00.
    auto media = [](Currency soma, qint64 n) { return n > 0 ? soma / Currency::fromInt(n) : Currency(); };
    qint64 n = 0, nAnt = 0;
    const Currency soma = mes(m_p.DI, m_p.DF, &n);
    // Covers the whole previous month, not just the days up to today's date, so early in the month
    // the two averages rest on very different numbers of sales.
    const Currency somaAnt = mes(m_p.DIANT, m_p.DFANT, &nAnt);
    return {Dinheiro(media(soma, n)), Dinheiro(media(somaAnt, nAnt)), Contagem(n), Dinheiro(soma)};
}

TValoresCards::TNfse TValoresCards::Nfse()
{
    // Quantity, service value and ISS take only notes in state '2'. A null or blank SITUACAO
    // counts as '1' and so appears among those awaiting transmission.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT SUM(CASE WHEN SITUACAO = '2' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = '2' THEN COALESCE(VALOR_SERVICOS, 0) ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = '2' THEN COALESCE(VALOR_ISS, 0) ELSE 0 END), "
                       "SUM(CASE WHEN COALESCE(NULLIF(TRIM(SITUACAO), ''), '1') = '1' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = '4' THEN 1 ELSE 0 END) "
                       "FROM NFSE_MASTER WHERE FKEMPRESA = ? AND DATA_EMISSAO BETWEEN ? AND ?"),
        {m_empresa, m_p.DI, m_p.DF});
    q.next();
    return {Contagem(q.value(0).toLongLong()), Dinheiro(Currency::fromVariant(q.value(1))),
            Dinheiro(Currency::fromVariant(q.value(2))),
            Contador(q.value(3).toLongLong(), QString::fromUtf8("aguardando transmissão"), q.value(4).toLongLong(),
                     QStringLiteral("com erro"))};
}

TValoresCards::TNfe TValoresCards::Nfe()
{
    // Money comes from state '2' alone. State '7' feeds a counter of its own, while '1' and the
    // pair '4' and '6' share the last one, where the hint keeps them apart.
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT SUM(CASE WHEN SITUACAO = '2' THEN 1 ELSE 0 END), "
                                       "SUM(CASE WHEN SITUACAO = '2' THEN COALESCE(TOTAL, 0) ELSE 0 END), "
                                       "SUM(CASE WHEN SITUACAO = '7' THEN 1 ELSE 0 END), "
                                       "SUM(CASE WHEN SITUACAO = '1' THEN 1 ELSE 0 END), "
                                       "SUM(CASE WHEN SITUACAO IN ('4', '6') THEN 1 ELSE 0 END) "
                                       "FROM NFE_MASTER WHERE FKEMPRESA = ? AND DATA_EMISSAO BETWEEN ? AND ?"),
                        {m_empresa, m_p.DI, m_p.DF});
    q.next();
    return {Contagem(q.value(0).toLongLong()), Dinheiro(Currency::fromVariant(q.value(1))),
            Contador(q.value(2).toLongLong(), QString::fromUtf8("emitida(s) em contingência")),
            Contador(q.value(3).toLongLong(), QStringLiteral("aberta(s) sem transmitir"), q.value(4).toLongLong(),
                     QStringLiteral("denegada(s)/duplicidade"))};
}

TValoresCards::TNfe TValoresCards::Nfce()
{
    // Uses the result type of Nfe, but the states here are letters: 'T' carries quantity and
    // value, 'O' the off-line counter, and 'G' and 'R' share the last one. Only rows with MODELO
    // '65' are taken.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT SUM(CASE WHEN SITUACAO = 'T' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = 'T' THEN COALESCE(TOTAL, 0) ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = 'O' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = 'G' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN SITUACAO = 'R' THEN 1 ELSE 0 END) "
                       "FROM NFCE_MASTER WHERE FKEMPRESA = ? AND MODELO = '65' AND DATA_EMISSAO BETWEEN ? AND ?"),
        {m_empresa, m_p.DI, m_p.DF});
    q.next();
    return {Contagem(q.value(0).toLongLong()), Dinheiro(Currency::fromVariant(q.value(1))),
            Contador(q.value(2).toLongLong(), QStringLiteral("emitida(s) off-line")),
            Contador(q.value(3).toLongLong(), QStringLiteral("gravada(s) sem transmitir"), q.value(4).toLongLong(),
                     QStringLiteral("rejeitada(s)"))};
}

} // namespace painel
