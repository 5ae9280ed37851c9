/*
 * Settles differences between the stored balance of products and the sum of their movements, in
 * either direction. Executar rewrites the balances from the movements, while RegularizarSaldo
 * posts adjustments so that the movements explain the balances as they are.
 * ConferirDivergenciaEstoque only reports the differences. The counting and writing belong to
 * TLivroEstoque; the code here orders the steps around it: measure, ask, get approval where
 * needed, write, tell the result. The rebuild follows the mode given to the constructor, and the
 * two static operations take no mode.
 */
#include "backoffice/estoque/AcertaSaldo.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"

namespace {

const QString kModulo = QStringLiteral("Estoque");

// Turns a UTF-8 literal into a QString; the texts with accents go through it.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Quantities in the questions are shown with three decimal places.
QString tres(Currency v)
{
    return v.toString(3);
}

} // namespace

TAcertaSaldo::TAcertaSaldo(TDados& dados, TSaldoEstoque modo) : m_dados(dados), m_modo(modo) {}

QString TAcertaSaldo::Caption() const
{
    return m_modo == TSaldoEstoque::Real ? QStringLiteral("Estoque - Ajusta Saldo")
                                         : QStringLiteral("Estoque - Ajusta Saldo Fiscal");
}

// False covers four outcomes: nothing diverges, the user declines, no approval is given, or no
// approval callback was passed. An exception from the rebuild itself is not caught here and
// reaches the caller.
bool TAcertaSaldo::Executar(const std::function<bool()>& autorizar)
{
    const QString titulo = QStringLiteral("Reconstruir Saldo");
    TLivroEstoque livro(m_dados);
    QString pergunta;
    try {
        std::unique_ptr<TEspera> espera = TDialogo::Espera(u("Calculando a prévia..."));
        const TPreviaReconstrucao p = livro.Previa(m_modo);
        // The wait notice is closed before any dialog opens. If Previa throws, leaving the try
        // block destroys it as well, so the question after the catch is not covered either.
        espera.reset();
        if (p.produtos == 0) {
            TDialogo::Informar(titulo, m_modo == TSaldoEstoque::Real
                                           ? u("Nenhum produto está divergente: o saldo de todos já confere com a "
                                               "movimentação. Não há o que reconstruir.")
                                           : u("Nenhum produto está divergente: o saldo fiscal de todos já confere "
                                               "com a movimentação fiscal. Não há o que reconstruir."));
            return false;
        }
        // The real mode shows how many units would be removed and added, so the user can judge
        // whether the movements or the stored balances are right. The fiscal question gives just
        // the number of products.
        if (m_modo == TSaldoEstoque::Real)
            pergunta = u("%1 produto(s) vão ter o saldo REESCRITO pela movimentação.\r\n\r\nSerão REMOVIDAS %2 "
                         "unidades que existem hoje no cadastro e não têm movimento que as sustente.\r\nSerão "
                         "ACRESCENTADAS %3 unidades.\r\n\r\nSe o saldo do cadastro estiver CERTO (carga inicial, "
                         "contagem física), cancele e use Regularizar Saldo: ele lança o ajuste e preserva o "
                         "estoque.\r\n\r\nConfirma a reconstrução?")
                           .arg(p.produtos)
                           .arg(tres(p.perde), tres(p.ganha));
        else
            pergunta = u("%1 produto(s) com divergência fiscal.\r\n\r\nEsta rotina REESCREVE o saldo FISCAL de todos "
                         "os produtos pela movimentação fiscal. Estoque fiscal lançado direto no campo, sem "
                         "movimento, será perdido.\r\n\r\nConfirma?")
                           .arg(p.produtos);
    } catch (const std::exception& e) {
        // A failed preview does not end the operation: the error text becomes part of a question
        // without figures, and the confirmation and approval below still apply.
        pergunta = u("Não foi possível calcular a prévia (") + QString::fromUtf8(e.what()) + u(").\r\n\r\n") +
                   u("Esta rotina REESCREVE o saldo de todos os produtos pela movimentação. Confirma?");
    }
    // The answer is the position in the button list, so 1 is "Sim" and every other result leaves
    // the balances alone.
    if (TDialogo::Perguntar(titulo, pergunta, {u("Não"), QStringLiteral("Sim")}, {}, {}, 0) != 1) return false;
    // Approval is asked after the user's own yes, so nobody is called for a rebuild that was
    // declined. An empty callback counts as a refusal; calling it would throw.
    if (!autorizar || !autorizar()) return false;
    std::unique_ptr<TEspera> espera = TDialogo::Espera(u("Reconstruindo o saldo pela movimentação..."));
    const int n = livro.Reconstruir(m_modo);
    espera.reset();
    // The log entry and the success message come after Reconstruir has returned, so a rebuild that
    // throws produces neither.
    TLog::Info(kModulo, Caption(), QString::number(n) + QStringLiteral(" produto(s) reescrito(s)"));
    TDialogo::Informar(Caption(), u("Atualização concluída com sucesso!"));
    return true;
}

// An empty answer has two causes: no product diverges, or the report file could not be written.
// Each shows its own message, so the caller need not add one.
QString TAcertaSaldo::ConferirDivergenciaEstoque(TDados& dados)
{
    TRelatorioHtml r(dados, u("Divergência de Estoque"), u("Saldo do cadastro x soma das movimentações"));
    r.AddInfo(u("Esta tela NÃO corrige nada. Ela mostra, ANTES de rodar, o que o \"Ajusta Saldo de Estoque\" vai "
                "mudar."));
    r.AddInfo(u("SALDO = o que aparece no grid e no cadastro do produto.  MOVIMENTO = soma de compras, vendas, NF-e, "
                "O.S., devoluções e ajustes.  DIFERENÇA = SALDO - MOVIMENTO."));
    r.AddInfo(u("Diferença POSITIVA = o cadastro mostra mais do que saiu da movimentação (baixa que não foi "
                "aplicada). NEGATIVA = mostra menos (baixa aplicada em dobro)."));
    r.AddInfo(u("Kit montado na venda (composição sem \"fabricado\") não entra: ele não tem saldo próprio, quem "
                "movimenta são os componentes."));
    using A = TRelatorioHtml::Alinhamento;
    r.AddColuna(u("Código"), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Produto"), QStringLiteral("DESCRICAO"), A::raEsquerda);
    r.AddColuna(QStringLiteral("Saldo (cadastro)"), QStringLiteral("SALDO"), A::raDireita, QStringLiteral("qtd"));
    r.AddColuna(u("Movimentação"), QStringLiteral("MOVIMENTO"), A::raDireita, QStringLiteral("qtd"));
    r.AddColuna(u("Diferença"), QStringLiteral("DIFERENCA"), A::raDireita, QStringLiteral("qtd"), true);
    {
        // The inner block ends the wait notice as soon as the query is done, before a message or
        // the report opens.
        std::unique_ptr<TEspera> espera = TDialogo::Espera(u("Conferindo a movimentação..."));
        // The order uses the size of the difference whatever its sign: -8 comes before 5. Equal
        // sizes follow the first column of the query. SQLDivergencia must keep the alias X with
        // SALDO and MOVIMENTO, or this clause no longer fits it.
        r.ExecutarSQL(TLivroEstoque::SQLDivergencia() + QStringLiteral(" ORDER BY ABS(X.SALDO - X.MOVIMENTO) DESC, 1"));
    }
    if (r.QtdLinhas() == 0) {
        TDialogo::Informar(u("Divergência de Estoque"),
                           u("Nenhuma divergência encontrada: o saldo de todos os produtos confere com a "
                             "movimentação."));
        return {};
    }
    const QString arquivo = r.Abrir();
    if (arquivo.isEmpty())
        TDialogo::Erro(u("Divergência de Estoque"), u("Não foi possível gravar o relatório na pasta Relatorio/html."));
    return arquivo;
}

// Answers 0 both when nothing diverges and when the user declines, so 0 means that no adjustment
// was posted.
int TAcertaSaldo::RegularizarSaldo(TDados& dados)
{
    const QString titulo = QStringLiteral("Regularizar Saldo");
    TLivroEstoque livro(dados);
    std::vector<TDivergenciaEstoque> divergentes;
    {
        std::unique_ptr<TEspera> espera = TDialogo::Espera(u("Conferindo a movimentação..."));
        divergentes = livro.Divergencias();
    }
    if (divergentes.empty()) {
        TDialogo::Informar(titulo, u("Nenhuma divergência encontrada: o saldo de todos os produtos já confere com a "
                                     "movimentação."));
        return 0;
    }
    // The two totals are kept apart and both end up positive. Differences of 5 and -3 give 5 units
    // of entry and 3 of exit, because subtracting the -3 adds 3 to saidas. A single net sum would
    // show 2 and hide the rest.
    Currency entradas, saidas;
    for (const TDivergenciaEstoque& d : divergentes)
        if (d.diferenca > Currency())
            entradas += d.diferenca;
        else
            saidas -= d.diferenca;
    const QString pergunta =
        u("%1 produto(s) com divergência.\r\n\r\nSerá lançado um ajuste de estoque para cada um, de forma que a "
          "movimentação passe a explicar o saldo atual:\r\n  ENTRADA de %2 unidades\r\n  SAÍDA de %3 unidades\r\n\r\n"
          "O saldo dos produtos NÃO será alterado - nenhum estoque é perdido. Use esta opção quando o saldo do "
          "cadastro estiver CERTO.\r\n\r\nSe quem estiver certo for a movimentação, cancele e use Reconstruir Saldo "
          "pela Movimentação.\r\n\r\nConfirma o lançamento?")
            .arg(divergentes.size())
            .arg(tres(entradas), tres(saidas));
    if (TDialogo::Perguntar(titulo, pergunta, {u("Não"), QStringLiteral("Sim")}, {}, {}, 0) != 1) return 0;
    int n = 0;
    {
        std::unique_ptr<TEspera> espera = TDialogo::Espera(u("Lançando os ajustes..."));
        // The list that produced the totals in the question is the one handed over to be posted;
        // it is not read again here after the answer.
        n = livro.Regularizar(divergentes);
    }
    TDialogo::Informar(titulo, u("%1 ajuste(s) lançado(s) com sucesso.\r\n\r\nA movimentação agora explica o saldo "
                                 "e a divergência deve estar zerada. Confira em Estoque > Conferir Divergência de "
                                 "Estoque.")
                                   .arg(n));
    return n;
}
