/*
 * Records a cash supply to an open register, or a withdrawal from it, and prints the slip.
 * Preparar resets the draft fields, the caller fills them in, and Gravar checks them, asks for a
 * supervisor when one is needed and passes to GravarLinhas, which writes the ledger row and the
 * cash book row in one transaction. The withdrawal's audit and the slip come after that commit.
 * m_sangria, set once by the constructor, decides which checks run and on which side the amount is
 * written.
 */
#include "backoffice/finance/turno/SuprimentoSangria.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/turno/Bobina.h"
#include "backoffice/finance/turno/MovimentoCaixa.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "devices/impressora/PosTags.h"
#include "pos/audit/AuditoriaTarnelo.h"

#include <QSqlQuery>

namespace {
const QString kModulo = QStringLiteral("SuprimentoSangria");

// Lets a missing chart entry leave GravarLinhas by the same catch as a database error.
class EMovimentoCaixa : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

void avisar(const QString& texto)
{
    TDialogo::Avisar(QStringLiteral("Atenção"), texto);
}

// `texto` centred in `colunas` characters between runs of "*".
QString centralizado(const QString& texto, int colunas)
{
    // The odd star goes to the right: "SANGRIA" in 42 columns leaves 35, so 17 stars stand before
    // it and 18 after. A text wider than the line gets no stars and is not cut.
    const int resto = std::max(0, colunas - int(texto.size()));
    const int esquerda = resto / 2;
    return QString(esquerda, QLatin1Char('*')) + texto + QString(resto - esquerda, QLatin1Char('*'));
}
} // namespace

// Anything other than "2" is a withdrawal, so an unexpected value gets the stricter path with the
// balance and supervisor checks.
TSuprimentoSangria::TSuprimentoSangria(TDados& dados, const QString& vTipo)
    : m_dados(dados), m_sangria(vTipo.trimmed() != QLatin1String("2"))
{}

QString TSuprimentoSangria::Titulo() const
{
    return m_sangria ? QStringLiteral("SANGRIA") : QStringLiteral("SUPRIMENTO");
}

QStringList TSuprimentoSangria::Destinos()
{
    // The order must follow TDestino, because the dialog turns the list position back into the
    // enum value.
    return {QStringLiteral("SANGRIA P/ CAIXA GERAL"), QStringLiteral("RETIRADA DE DINHEIRO")};
}

std::vector<TItemLookup> TSuprimentoSangria::Planos() const
{
    std::vector<TItemLookup> r;
    // CODIGO as second key keeps entries with the same description in a fixed order.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM PLANO ORDER BY DESCRICAO, CODIGO"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

void TSuprimentoSangria::Preparar()
{
    // The ledger row and the slip's date use this moment; GravarLinhas reads the clock again for
    // the cash book row, which can therefore be later by the time spent typing.
    momento = TAmbiente::Atual().Agora();
    historico = m_sangria ? QString() : QStringLiteral("SUPRIMENTO DE CAIXA");
    valor = Currency();
    plano = 0;
    destino = TDestino::CaixaGeral;
    codigoMovimento = codigoCaixa = 0;
}

Currency TSuprimentoSangria::SaldoCaixa() const
{
    // The shift number comes before the operator because the three queries below place their
    // parameters in that order.
    const QVariantList turno{m_dados.Lote, m_dados.idUsuario};
    auto soma = [this](const QString& sql, const QVariantList& p) {
        return Currency::fromVariant(m_dados.Valor(sql, p));
    };
    // Sale rows are left out here since their cash is added through the payments below. A float of
    // 100, a supply of 50 and a withdrawal of 30 give 120; with 20 received in cash and 200 of
    // cash sales the register holds 340.
    const Currency movimentos =
        soma(QStringLiteral("SELECT COALESCE(SUM(COALESCE(ENTRADA, 0) - COALESCE(SAIDA, 0)), 0) FROM CONTAS_MOVIMENTO "
                            "WHERE LOTE = ? AND ID_USUARIO = ? AND COALESCE(FKVENDA, 0) = 0"),
             turno);
    const Currency recebimentos = soma(QStringLiteral("SELECT COALESCE(SUM(R.VALOR_RECEBIDO), 0) FROM CRRECEBIMENTO R "
                                                      "JOIN FORMA_PAGAMENTO F ON F.CODIGO = R.FK_FORMA_PGTO "
                                                      "WHERE R.ID_SUBCAIXA = ? AND R.FKUSUARIO = ? AND F.TIPO = 'D'"),
                                       turno);
    // IN is used instead of a join so that a sale with several ledger rows still counts its
    // payments once.
    const Currency vendas =
        soma(QStringLiteral("SELECT COALESCE(SUM(P.TOTAL), 0) FROM VENDAS_FPG P "
                            "JOIN FORMA_PAGAMENTO F ON F.CODIGO = P.ID_FORMA "
                            "WHERE P.TOTAL > 0 AND F.TIPO = 'D' AND P.VENDAS_MASTER IN (SELECT M.FKVENDA FROM "
                            "CONTAS_MOVIMENTO M WHERE M.FKVENDA > 0 AND M.LOTE = ? AND M.ID_USUARIO = ?)"),
             turno);
    return movimentos + recebimentos + vendas;
}

TSuprimentoSangria::TResultado TSuprimentoSangria::Gravar()
{
    // foco is set before each warning, so on a refusal the dialog knows which field to return to.
    foco = TCampo::Historico;
    if (historico.trimmed().isEmpty()) {
        avisar(QStringLiteral("Informe o HISTÓRICO!"));
        return TResultado::Recusado;
    }
    if (plano <= 0) {
        foco = TCampo::Plano;
        avisar(QStringLiteral("Selecione Tipo de Conta!"));
        return TResultado::Recusado;
    }
    // Rounding comes before the test, so 0.004 becomes zero and is refused, and the balance check,
    // both rows, the audit and the slip all see the same amount.
    valor = valor.roundCents();
    if (valor <= Currency()) {
        foco = TCampo::Valor;
        avisar(QStringLiteral("Informe o VALOR!"));
        return TResultado::Recusado;
    }
    if (m_sangria) {
        const Currency saldo = SaldoCaixa();
        // An amount equal to the balance passes, so the register can be emptied completely.
        if (valor > saldo) {
            foco = TCampo::Valor;
            avisar(QStringLiteral("Saldo do caixa insuficiente!\rSaldo:") + saldo.toString(2));
            return TResultado::Recusado;
        }
        // Clears an earlier approval; otherwise the audit could name the supervisor of a previous
        // withdrawal.
        m_dados.idSupervisorAutorizou = 0;
        if (!m_dados.eSupervisor) {
            m_dados.vAutorizar = false;
            if (!AutorizarSupervisor || !AutorizarSupervisor()) return TResultado::Recusado;
        }
    }
    foco = TCampo::Nenhum;
    if (!GravarLinhas(plano)) return TResultado::Falhou;

    if (m_sangria) {
        // A supervisor working the register is recorded as their own approver; for others it is
        // the one who just approved.
        const int supervisor = m_dados.eSupervisor ? m_dados.idUsuario : m_dados.idSupervisorAutorizou;
        // GravarLinhas has already replaced historico with the text it wrote, so the audited
        // reason matches the rows.
        const QString motivo = historico.trimmed();
        // The shared audit object is used only when this data module is the program's own;
        // otherwise one is built over the connection that wrote the rows.
        if (::Dados == &m_dados)
            AuditoriaTarnelo().RegistrarSangria(m_dados.idUsuario, supervisor, m_dados.Lote, valor, motivo);
        else
            TAuditoriaTarnelo(m_dados.Conexao(), &m_dados)
                .RegistrarSangria(m_dados.idUsuario, supervisor, m_dados.Lote, valor, motivo);
    }
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja imprimir comprovante?"))) {
        try {
            ImprimirComprovante();
        } catch (...) {
            // The movement is recorded; a slip that did not print is left to the operator.
            IgnorarFalha(kModulo, QStringLiteral("comprovante"));
        }
    }
    return TResultado::Gravado;
}

bool TSuprimentoSangria::GravarLinhas(int planoEscolhido)
{
    try {
        // Both inserts must come before Confirma: if the second one throws, the ledger row is not
        // kept without its counterpart.
        TransacaoDados t(m_dados.Conexao());
        if (!m_dados.BuscaPlanoConta(planoEscolhido))
            throw EMovimentoCaixa(QStringLiteral("Plano de contas não foi encontrado!"));
        const QString texto = historico.trimmed().toUpper();
        TMovimentoCaixa m;
        m.conta = m_dados.idCaixa;
        m.usuario = m_dados.idUsuario;
        m.lote = m_dados.Lote;
        m.data = momento.date();
        m.hora = momento.time();
        m.historico = texto;
        (m_sangria ? m.saida : m.entrada) = valor;
        const int codigo = LancarMovimentoCaixa(m_dados, m);

        const QDateTime agora = TAmbiente::Atual().Agora();
        TLancamentoCaixa l;
        l.empresa = m_dados.idEmpresa;
        l.emissao = agora.date();
        l.hora = agora.time();
        // The document number carries the ledger row's key, which is why that row is written
        // first: key 1234 gives "RET.1234" or "SUP.1234".
        l.doc = (m_sangria ? QStringLiteral("RET.") : QStringLiteral("SUP.")) + QString::number(codigo);
        l.historico = texto;
        l.usuario = m_dados.idUsuario;
        l.plano = planoEscolhido;
        // The counterpart is posted to the company's general cash account, not to the register's
        // own account used in the ledger row.
        l.conta = m_dados.Empresa(QStringLiteral("ID_CAIXA_GERAL")).toInt();
        l.tipoMovimento = QStringLiteral("VA");
        l.fpg = m_dados.buscafpg(QStringLiteral("D"));
        // A withdrawal carried to the general cash enters it; one taken out of the shop, and the
        // money of a supply, leave it.
        (m_sangria && destino == TDestino::CaixaGeral ? l.entrada : l.saida) = valor;
        const int caixa = TServicoCaixa(m_dados).Lancar(l);
        t.Confirma();
        // The results are stored only after the commit, so after a failure the codes stay at 0 and
        // the history stays as typed.
        codigoMovimento = codigo;
        codigoCaixa = caixa;
        historico = texto;
        TLog::Info(kModulo, Titulo(),
                   QStringLiteral("movimento %1 caixa %2 valor %3").arg(codigo).arg(caixa).arg(valor.toString(2)));
        return true;
    } catch (const std::exception&) {
        const QString motivo = TextoDaExcecaoAtual();
        TLog::Erro(kModulo, QStringLiteral("gravação"), motivo);
        TDialogo::Erro(QStringLiteral("Erro"),
                       QStringLiteral("O movimento não foi gravado; nada foi lançado no caixa.\r") + motivo);
        return false;
    }
}

QString TSuprimentoSangria::TextoComprovante(const QDateTime& agora) const
{
    // A missing, non-numeric or negative setting falls back to 42 columns, as toInt gives 0 for
    // text it cannot read.
    int colunas = m_dados.Terminal(QStringLiteral("COLUNAS")).toInt();
    if (colunas <= 0) colunas = 42;
    const QString moeda = MoedaBr(valor);
    QStringList l = CabecalhoEmpresaBobina(m_dados, QStringLiteral("<n>"));
    l << QStringLiteral("<n>") + centralizado(Titulo(), colunas) + QStringLiteral("</n>")
      << QStringLiteral("</linha_simples>")
      << QStringLiteral("Data....:") + momento.date().toString(QStringLiteral("dd/MM/yyyy"))
      << QStringLiteral("Hora....:") + agora.time().toString(QStringLiteral("HH:mm:ss"))
      << QStringLiteral("Usuario.:") + PosTags::EscaparTexto(m_dados.vUsuario)
      << QStringLiteral("Caixa...:") + PosTags::EscaparTexto(m_dados.vConta) << QStringLiteral("</linha_simples>");
    if (!m_sangria) {
        l << QStringLiteral("<n>SUPRIMENTO DE DINHEIRO NO CAIXA</n>") << QStringLiteral("Valor R$:") + moeda;
    } else {
        // The history is cut to 36 characters before escaping, so the cut cannot fall inside an
        // escape sequence.
        l << QStringLiteral("<n>Ref.....:") + PosTags::EscaparTexto(historico.left(36)) + QStringLiteral("</n>")
          << QStringLiteral("Valor R$:") + moeda;
    }
    l << QStringLiteral("</linha_simples>") << QStringLiteral("Declaro ter recebido o valor acima, ")
      << QStringLiteral("<ce> Assinatura </CE>") << QStringLiteral("</linha_dupla>")
      << QStringLiteral("Relatório emitido em ") + agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
      << QStringLiteral("</corte>");
    return l.join(QLatin1Char('\n'));
}

void TSuprimentoSangria::ImprimirComprovante()
{
    ImprimirBobina(m_dados, QStringLiteral("Suprimento.txt"), TextoComprovante(TAmbiente::Atual().Agora()));
}
