/*
 * Lists card machines and their brands from the database and writes the operator's answers onto a
 * sale's card lines. VincularPagamentosCartao first collects the lines still without an
 * authorisation code, then asks about each and commits it before going to the next. A line saved
 * with a code no longer matches that query, so a second run after a cancelled dialog asks only
 * about the rest.
 */
#include "pos/tef/VinculoCartao.h"

#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/tef/TefCaixa.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// "#,##0.00" as shown in Brazil: "1.234,50".
QString Moeda(Currency v)
{
    // Rounded before the sign is tested, so a tiny negative amount that rounds to zero shows
    // "0,00" and not "-0,00".
    const Currency c = v.roundCents();
    QString s = c.abs().toString(2);
    const int ponto = int(s.indexOf(QLatin1Char('.')));
    QString inteiro = ponto < 0 ? s : s.left(ponto);
    const QString dec = ponto < 0 ? QStringLiteral("00") : s.mid(ponto + 1);
    // Inserts the dots from the right, so earlier positions stay valid: "1234567" has 7 digits, i
    // = 4 gives "1234.567" and i = 1 gives "1.234.567". Three digits or fewer start at i <= 0 and
    // get none.
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (c < Currency{} ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + dec;
}

} // namespace

QString uVinculaPagamento::NomeBandeira(const QString& codigo)
{
    static const QHash<QString, QString> nomes = {
        {"01", "Visa"},      {"02", "Mastercard"},  {"03", "American Express"},
        {"04", "Sorocred"},  {"05", "Diners Club"}, {"06", "Elo"},
        {"07", "Hipercard"}, {"09", "Cabal"},       {"10", "Alelo"},
        {"11", "Banescard"}, {"99", "Outros"}};
    // Codes match as two-digit text: " 01 " gives "Visa", while "1" is not in the table and comes
    // back as "1".
    const QString c = codigo.trimmed();
    return nomes.value(c, c);
}

std::vector<TMaquinaCartao> TMaquinasCartao::Ativas() const
{
    std::vector<TMaquinaCartao> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO, NOME FROM CARTAO_MAQUINA WHERE ATIVO = 'S' ORDER BY NOME"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

QStringList TMaquinasCartao::Bandeiras(int maquina) const
{
    QStringList r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT COD_BANDEIRA FROM CARTAO_MAQUINA_BANDEIRA WHERE FK_MAQUINA = ? ORDER BY COD_BANDEIRA"),
        {maquina});
    while (q.next()) r << q.value(0).toString().trimmed();
    return r;
}

void TMaquinasCartao::DadosDaMaquina(int maquina, TVinculoPagamento& v) const
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CNPJ_ADQUIRENTE, ID_TERMINAL FROM CARTAO_MAQUINA WHERE CODIGO = ?"), {maquina});
    if (q.next()) {
        v.cnpjAdquirente = q.value(0).toString().trimmed();
        v.idTerminal = q.value(1).toString().trimmed();
    }
}

int VincularPagamentosCartao(TDados& dados, int venda, const TCapturarVinculo& capturar, QWidget* parent)
{
    if (!dados.VinculacaoPagObrigatoriaCE()) return 0;
    struct Linha
    {
        int codigo;
        QString texto;
    };
    // The rows are copied and the query closed with its block, so no cursor stays open while
    // dialogs wait and updates commit.
    std::vector<Linha> linhas;
    {
        // A null FEZ_TEF, USA_TEF or USA_SUPERTEF counts as 'N' and keeps the line in, but a null
        // EXIGE_CAPTURA_CART leaves it out. A blank authorisation code is what marks a line as
        // unbound.
        QSqlQuery q = dados.Executa(
            QStringLiteral(
                "SELECT F.CODIGO, FP.DESCRICAO, F.VALOR FROM VENDAS_FPG F JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
                "WHERE F.VENDAS_MASTER = ? AND F.VALOR > 0 AND F.TIPO IN ('C', 'E') AND COALESCE(F.FEZ_TEF, 'N') <> 'S' "
                "AND COALESCE(FP.USA_TEF, 'N') <> 'S' AND COALESCE(FP.USA_SUPERTEF, 'N') <> 'S' AND FP.EXIGE_CAPTURA_CART = 'S' "
                "AND TRIM(COALESCE(F.CODIGOAUTORIZACAO, '')) = '' ORDER BY F.ID_FORMA, F.CODIGO"),
            {venda});
        while (q.next())
            linhas.push_back({q.value(0).toInt(), q.value(1).toString().trimmed() + QStringLiteral("    Valor: R$ ") +
                                                      Moeda(Currency::fromVariant(q.value(2)))});
    }
    int vinculadas = 0;
    for (const Linha& l : linhas) {
        TVinculoPagamento v;
        const bool ok =
            capturar ? capturar(l.texto, v) : TPerguntasTef::Atual().VinculoCartao(dados, l.texto, v, parent);
        // Thrown before this line's transaction opens, so nothing of the cancelled line is
        // written.
        if (!ok) throw EFiscException(QStringLiteral("Vinculacao do pagamento (CE) cancelada. Finalizacao abortada."));
        // Opened only after the answer is in, so no transaction is held while the operator types.
        TransacaoDados t(dados.Conexao());
        // Each text is cut to a fixed length before it is written; 14 characters hold a CNPJ as
        // bare digits, without punctuation. An empty brand code is stored as NULL, not as an empty
        // string.
        dados.Executa(
            QStringLiteral(
                "UPDATE VENDAS_FPG SET CODIGOAUTORIZACAO = ?, CNPJ_ADQUIRENTE = ?, ID_TERM_PAG = ?, BANDEIRA = ?, "
                "BANDEIRA_CODIGO = ?, DT_PAGAMENTO = CURRENT_TIMESTAMP, TP_INTEGRA = '2' WHERE CODIGO = ?"),
            {v.autorizacao.left(60), v.cnpjAdquirente.left(14), v.idTerminal.left(20), v.bandeira.left(50),
             v.codigoBandeira.isEmpty() ? QVariant() : QVariant(v.codigoBandeira.left(2)), l.codigo});
        t.Confirma();
        ++vinculadas;
    }
    return vinculadas;
}
