/*
 * Lists the products that hold damaged units and settles those units, either back into the
 * sellable balance or as a loss. Listar fills m_linhas, PedirQuantidade looks the product up there
 * and turns the typed text into a quantity, and Recuperar or Descartar confirms and passes it to
 * lancar. Both settlements share lancar, which does the writing in one transaction. The list is
 * not refreshed afterwards, so Listar has to run again before the next quantity is asked.
 */
#include "backoffice/estoque/EstoqueAvariado.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kConfirmacao = QStringLiteral("Confirmacao");
const QString kRecuperar = QStringLiteral("Recuperar para venda");
const QString kDescartar = QStringLiteral("Descartar (perda definitiva)");

} // namespace

TEstoqueAvariado::TEstoqueAvariado(TDados& dados, TDMEstoque& estoque) : m_dados(dados), m_estoque(estoque) {}

void TEstoqueAvariado::Listar(const QString& filtro)
{
    QString sql = QStringLiteral("SELECT CODIGO, DESCRICAO, COALESCE(ESTOQUE_AVARIADO, 0) AS AVARIADO, "
                                 "COALESCE(QTD_ATUAL, 0) AS DISPONIVEL FROM PRODUTO "
                                 "WHERE COALESCE(ESTOQUE_AVARIADO, 0) > 0");
    QVariantList p;
    // The filter is put in upper case to match UPPER(DESCRICAO) in the condition; blank text adds
    // no condition.
    const QString f = filtro.trimmed().toUpper();
    if (!f.isEmpty()) {
        // The typed text is taken literally: "%" and "_" match themselves.
        QString padrao = f;
        // The backslash must be doubled first. Done last, it would also double the ones just added
        // before "%" and "_". A typed "50%" becomes "50\%", which the ESCAPE clause reads as a
        // plain percent sign.
        padrao.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        sql += QStringLiteral(" AND UPPER(DESCRICAO) LIKE ? ESCAPE '\\'");
        p << QStringLiteral("%") + padrao + QStringLiteral("%");
    }
    sql += QStringLiteral(" ORDER BY DESCRICAO, CODIGO");
    m_linhas.clear();
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        TLinhaAvariado l;
        l.codigo = q.value(0).toInt();
        l.descricao = q.value(1).toString().trimmed();
        l.avariado = Currency::fromVariant(q.value(2));
        l.disponivel = Currency::fromVariant(q.value(3));
        m_linhas.push_back(l);
    }
}

// The pointer aims into m_linhas and is no longer valid after the next Listar. A product that is
// not in the current list gives null, even if it exists in the database.
const TLinhaAvariado* TEstoqueAvariado::Linha(int produto) const
{
    for (const TLinhaAvariado& l : m_linhas)
        if (l.codigo == produto) return &l;
    return nullptr;
}

// Formats from the text of the absolute value, so the sign does not disturb the grouping. For
// 1234.5 the text is "1234.500": the fraction is cut to "5", the point goes in three digits from
// the right, and the result is "1.234,5".
QString TEstoqueAvariado::Numero(Currency v)
{
    const bool negativo = v < Currency();
    QString s = v.abs().toString(3);
    QString inteiro = s.section(QLatin1Char('.'), 0, 0);
    QString frac = s.section(QLatin1Char('.'), 1);
    while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    QString r = inteiro + (frac.isEmpty() ? QString() : QStringLiteral(",") + frac);
    // A tiny negative such as -0.0004 has no digits left at three places and comes out as "0", not
    // "-0".
    return negativo && r != QLatin1String("0") ? QStringLiteral("-") + r : r;
}

std::optional<Currency> TEstoqueAvariado::LerQuantidade(const QString& texto, Currency avariado, QString* erro)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Points are the decimal comma as typed on a numeric keypad.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    // With every point turned into a comma, more than one separator makes the text unreadable. So
    // "12.5" and "12,5" both give 12.5, "1.234" is a little over one unit, and "1.234,5" is
    // refused, although Numero writes that form.
    const auto lido = t.count(QLatin1Char(',')) > 1 ? std::nullopt : Currency::parse(t.replace(QLatin1Char(','), QLatin1Char('.')));
    auto recusa = [&](const QString& m) -> std::optional<Currency> {
        if (erro) *erro = m;
        return std::nullopt;
    };
    if (!lido) return recusa(QStringLiteral("Quantidade invalida."));
    // The damaged balance holds 3 places: the quantity moved is the typed one at 3 places, and it is
    // compared exactly, so the remainder never goes below 0.
    const Currency q = lido->roundTo(3);
    // This test comes after rounding, so a typed 0.0004 becomes 0 and is refused as invalid.
    if (!(q > Currency())) return recusa(QStringLiteral("Quantidade invalida."));
    if (*lido > avariado.roundTo(3))
        return recusa(QStringLiteral("Quantidade maior que o saldo avariado (") + Numero(avariado) +
                      QStringLiteral(")."));
    return q;
}

std::optional<Currency> TEstoqueAvariado::PedirQuantidade(int produto, const QString& titulo)
{
    const TLinhaAvariado* l = Linha(produto);
    if (!l) return std::nullopt;
    // The balance is copied out of the row, so the check after the prompt uses the value the user
    // was shown.
    const Currency a = l->avariado;
    QString padrao = a.toString(3);
    // Cuts trailing zeros and then the point: "12.500" is offered as "12.5" and "10.000" as "10".
    // Requiring a point in the text stops the loop from eating the zero of "10". The value keeps
    // its point, which LerQuantidade accepts.
    while (padrao.contains(QLatin1Char('.')) && (padrao.endsWith(QLatin1Char('0')) || padrao.endsWith(QLatin1Char('.'))))
        padrao.chop(1);
    const auto texto = ServicoDialogo::Atual().PedirTexto(
        titulo, QStringLiteral("Quantidade (disponivel no avariado: ") + Numero(a) + QStringLiteral("):"), padrao, {},
        {});
    if (!texto) return std::nullopt;
    QString erro;
    const auto q = LerQuantidade(*texto, a, &erro);
    // Cancelling the prompt or leaving it blank ends silently; a message appears only when
    // LerQuantidade set one.
    if (!q && !erro.isEmpty()) TDialogo::Avisar(titulo, erro);
    return q;
}

// Both settlements lower ESTOQUE_AVARIADO by q. Only a recovery also raises the sellable balance,
// since discarded units were not part of it.
void TEstoqueAvariado::lancar(int produto, Currency q, bool recupera)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    TransacaoDados t(m_dados.Conexao());
    // Never below 0, even when another terminal settled some of the same units meanwhile.
    m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET ESTOQUE_AVARIADO = MAXVALUE(0, COALESCE(ESTOQUE_AVARIADO, 0) - "
                                   "CAST(? AS NUMERIC(18, 4))) WHERE CODIGO = ?"),
                    {q.toVariant(), produto});
    if (recupera) m_estoque.AtualizaEstoque(produto, q.toDouble(), 0, QStringLiteral("E"), QStringLiteral("R"), true);
    TPontosDeFalha::Passar("estoque_avariado.saldo");
    const int codigo = ChaveNova(m_dados, QStringLiteral("ACERTA_ESTOQUE"));
    const QString transacao = recupera ? QStringLiteral("RECUPERACAO AVARIA") : QStringLiteral("PERDAS DESCARTE AVARIA");
    const QString motivo = recupera ? QStringLiteral("RECUPERADO DO ESTOQUE AVARIADO PARA VENDA")
                                    : QStringLiteral("DESCARTE FISICO DE ") + Numero(q) +
                                          QStringLiteral(" UN DO ESTOQUE AVARIADO");
    // Recovering 2 units writes direction E with QTD_A 2. Discarding 2 writes S with QTD_A 0, and
    // the 2 appears only in the text of MOTIVO.
    m_dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F, TRANSACAO, "
                                   "MOTIVO) VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(18, 4)), 0, ?, ?)"),
                    {codigo, produto, hoje, recupera ? QStringLiteral("E") : QStringLiteral("S"),
                     (recupera ? q : Currency()).toVariant(), transacao.left(40), motivo.left(255)});
    t.Confirma();
    // Logged after the commit, so the log does not name a settlement that was undone.
    TLog::Info(QStringLiteral("Estoque"), transacao, QStringLiteral("produto %1 %2").arg(produto).arg(Numero(q)));
}

// Expects a q already limited to the damaged balance, as PedirQuantidade does; here it is only
// checked to be above 0. False means it was not, or that the user declined.
bool TEstoqueAvariado::Recuperar(int produto, Currency q)
{
    if (!(q > Currency())) return false;
    if (!TDialogo::Confirmar(kConfirmacao, QStringLiteral("Recuperar ") + Numero(q) +
                                               QStringLiteral(" un. do avariado para o estoque VENDAVEL?")))
        return false;
    lancar(produto, q, true);
    return true;
}

bool TEstoqueAvariado::Descartar(int produto, Currency q, const std::function<bool()>& supervisor)
{
    if (!(q > Currency())) return false;
    // Button 1 is "Sim"; any other answer ends here, before a supervisor is called.
    if (ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdAviso, kConfirmacao,
                                          QStringLiteral("DESCARTAR definitivamente ") + Numero(q) +
                                              QStringLiteral(" un. do estoque avariado?") + QStringLiteral("\r\n") +
                                              QStringLiteral("Esta operacao nao volta atras."),
                                          {u("Não"), QStringLiteral("Sim")}, {}, {}, 0) != 1)
        return false;
    // The result is kept in vAutorizar of the shared TDados. A supervisor passes directly; for
    // another user it takes the callback's answer, and a missing callback counts as no.
    m_dados.vAutorizar = true;
    if (!m_dados.eSupervisor) m_dados.vAutorizar = supervisor && supervisor();
    if (!m_dados.vAutorizar) return false;
    lancar(produto, q, false);
    return true;
}
