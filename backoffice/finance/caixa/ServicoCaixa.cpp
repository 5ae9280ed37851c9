/*
 * Writes cash-book rows into CAIXA, answers an account's balance and reads typed Brazilian money.
 * Lancar takes the given code or draws one with NovoCodigo, then hands the row to Inserir, which
 * fills in what depends on that code. Nothing here commits, so the caller must hold the
 * transaction and finish it.
 */
#include "backoffice/finance/caixa/ServicoCaixa.h"

#include "common/base/Ambiente.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QRegularExpression>

namespace {
// Zero stands for "no link" and becomes a typed SQL NULL, which keeps the bound parameter an
// integer.
QVariant inteiroOuNulo(int v)
{
    return v ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}
QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
} // namespace

TServicoCaixa::TServicoCaixa(TDados& dados) : m_dados(dados) {}

int TServicoCaixa::NovoCodigo()
{
    return ChaveNova(m_dados, QStringLiteral("CAIXA"));
}

int TServicoCaixa::Lancar(const TLancamentoCaixa& l)
{
    if (l.codigo > 0) {
        Inserir(l, l.codigo);
        return l.codigo;
    }
    // Only a duplicate key is retried; other database errors, and a third collision, reach the
    // caller. Inserir runs again with the new code, so a DOC or TRANSFERENCIA built from the code
    // follows it.
    for (int tentativa = 1;; ++tentativa) {
        const int codigo = NovoCodigo();
        try {
            Inserir(l, codigo);
            return codigo;
        } catch (const ErroBanco& e) {
            if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= 3) throw;
        }
    }
}

void TServicoCaixa::Inserir(const TLancamentoCaixa& l, int codigo)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // The code is known only at this point: "TRF." with code 812 gives "TRF.812". DOC is cut to 20
    // characters below, so a long prefix would lose digits of the code.
    const QString doc = l.docComCodigo ? l.doc + QString::number(codigo) : l.doc;
    const int transferencia = l.transferenciaPropria ? codigo : l.transferencia;
    m_dados.Executa(
        QStringLiteral("INSERT INTO CAIXA (CODIGO, EMPRESA, EMISSAO, HORA_EMISSAO, DT_CADASTRO, DOC, HISTORICO, "
                       "ENTRADA, SAIDA, FKPLANO, FKCONTA, FPG, TIPO_MOVIMENTO, TRANSFERENCIA, ID_USUARIO, FKVENDA, "
                       "FKCOMPRA, FKRECEBER, FKPAGAR, FK_DEVOLUCAO, FK_OS, FK_FICHA_CLI, FK_CARTAO, ID_SUBCAIXA, "
                       "ECARTAO, BLOQUEADO, RESUMO_CAIXA) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {codigo,
         l.empresa,
         l.emissao.isValid() ? l.emissao : hoje,
         l.hora.isValid() ? QVariant(l.hora) : QVariant(QMetaType(QMetaType::QTime)),
         l.cadastro.isValid() ? l.cadastro : hoje,
         doc.left(20),
         textoOuNulo(l.historico.left(50)),
         l.entrada.roundCents().toVariant(),
         l.saida.roundCents().toVariant(),
         inteiroOuNulo(l.plano),
         inteiroOuNulo(l.conta),
         inteiroOuNulo(l.fpg),
         textoOuNulo(l.tipoMovimento),
         transferencia,
         inteiroOuNulo(l.usuario),
         l.fkVenda,
         inteiroOuNulo(l.fkCompra),
         inteiroOuNulo(l.fkReceber),
         inteiroOuNulo(l.fkPagar),
         inteiroOuNulo(l.fkDevolucao),
         inteiroOuNulo(l.fkOs),
         inteiroOuNulo(l.fkFichaCli),
         inteiroOuNulo(l.fkCartao),
         inteiroOuNulo(l.idSubcaixa),
         textoOuNulo(l.ecartao),
         l.bloqueado ? QVariant(QStringLiteral("S")) : QVariant(QMetaType(QMetaType::QString)),
         l.resumoCaixa ? QVariant(QStringLiteral("S")) : QVariant(QMetaType(QMetaType::QString))});
}

// The inner COALESCE keeps rows with a NULL side in the sum: ENTRADA 50 and SAIDA NULL count as
// 50. The outer one gives 0 when no row matches.
Currency TServicoCaixa::Saldo(int empresa, int conta, const QDate& ate)
{
    return Currency::fromVariant(
        m_dados.Valor(QStringLiteral("SELECT COALESCE(SUM(COALESCE(ENTRADA, 0) - COALESCE(SAIDA, 0)), 0) FROM CAIXA "
                                     "WHERE EMPRESA = ? AND FKCONTA = ? AND EMISSAO <= ?"),
                      {empresa, conta, ate}));
}

std::optional<Currency> LerMoedaBr(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (t.contains(QLatin1Char(','))) {
        // "1.234,50": dots group thousands, the comma marks the cents.
        const QString inteiro = t.section(QLatin1Char(','), 0, 0);
        static const QRegularExpression agrupado(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*$"));
        // "1.234,50" passes and goes on as "1234,50"; "12.34,5" is refused because its dots don't
        // part groups of three. Without a comma this check is skipped and dots stay.
        if (inteiro.contains(QLatin1Char('.')) && !agrupado.match(inteiro).hasMatch()) return std::nullopt;
        t.remove(QLatin1Char('.'));
    }
    // Letters, currency signs and inner blanks make the text no number.
    for (const QChar c : t)
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return std::nullopt;
    return Currency::parse(t);
}
