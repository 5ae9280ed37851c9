/*
 * Charges the electronic payment lines of a sale, each through the TEF form or a cloud terminal,
 * and tells the checkout whether the sale may close. ProcessarTEF reads the unpaid lines, settles
 * instalments and financing, charges them one by one and finally compares totals in the database.
 * ConfirmarTEF and CancelarTEF later confirm or undo the TEF payments of that sale.
 * InstalarTefNoCheckout binds the three to the checkout through one shared object, which also
 * keeps the cloud terminal once created.
 */
#include "pos/tef/TefCheckout.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/integracao/Tef.h"

#include <QSqlQuery>
#include <vector>

namespace {

// The program's TEF form, when it is one the checkout can charge through.
TTefCaixa* TefDoPrograma()
{
    // The cast gives null both when there is no form and when the form is not a TTefCaixa, so
    // callers need a single null test.
    return dynamic_cast<TTefCaixa*>(TTefInicio::FrmTef());
}

// One line still to charge, copied out of the query so that the cursor is closed before any charge
// updates the same table. Financing and instalments stay QVariant because they come from a LEFT
// JOIN and null is tested later.
struct LinhaEletronica
{
    int codigo = 0;
    QString letra;
    Currency valor;
    QVariant financiamento, parcelas;
    bool usaTef = false, usaNuvem = false;
};

constexpr auto kFalhou = "A transação TEF falhou. A finalização da venda foi interrompida.";

} // namespace

// The results are indexes that ParametrosPagamentoTef accepts; the three voucher letters share
// "06". Empty means the letter has no TEF index, and ProcessarTEF then stops.
QString TTefCheckout::IndiceDaLetra(const QString& letra)
{
    if (letra == QLatin1String("A")) return QStringLiteral("02");
    if (letra == QLatin1String("C")) return QStringLiteral("03");
    if (letra == QLatin1String("E")) return QStringLiteral("04");
    if (letra == QLatin1String("I")) return QStringLiteral("05");
    if (letra == QLatin1String("O") || letra == QLatin1String("P") || letra == QLatin1String("R"))
        return QStringLiteral("06");
    return {};
}

int TTefCheckout::TipoNuvemDaLetra(const QString& letra)
{
    if (letra == QLatin1String("E")) return 1;
    if (letra == QLatin1String("C")) return 2;
    if (letra == QLatin1String("I")) return 3;
    if (letra == QLatin1String("O") || letra == QLatin1String("P") || letra == QLatin1String("R")) return 4;
    return 0;
}

// The cloud service numbers the two instalment kinds the other way round: the menu's 2 goes out as
// 3 and 3 as 2. Everything else, including 0 and the 99 set for debit and wallet, goes out as 1.
int TTefCheckout::FinanciamentoNuvem(int financiamento)
{
    switch (financiamento) {
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 1;
    }
}

// Charges one line in the cloud; true only when the payment was approved and its data saved on the
// line. A false with parar set means the terminal cannot be used and erro says why; a false
// without it is a failure of this payment alone.
bool TTefCheckout::PagarNaNuvem(int venda, int linha, const QString& letra, Currency valor, int financiamento,
                                int parcelas, bool& parar, QString& erro)
{
    TDados& d = *dados;
    // Created on the first cloud line and kept, so later lines and sales reuse the same terminal.
    if (!pagarNaNuvem)
        if (const auto nuvem = TRegistroMeiosPagamento::Buscar<TMeioPagamentoNuvem>())
            pagarNaNuvem = nuvem->CriarTerminal();
    if (!pagarNaNuvem) {
        erro = QStringLiteral("Terminal de pagamento em nuvem não disponível nesta instalação.");
        parar = true;
        return false;
    }
    QString cliente, mesa, tela;
    {
        // The LEFT JOIN keeps the row of a sale without a customer; a null table becomes empty
        // text, so the description then ends in "[]".
        QSqlQuery q = d.Executa(QStringLiteral("SELECT P.RAZAO, V.FK_MESA, V.TELA FROM VENDAS_MASTER V "
                                               "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE WHERE V.CODIGO = ?"),
                                {venda});
        if (q.next()) {
            cliente = q.value(0).toString().trimmed();
            mesa = q.value(1).isNull() ? QString() : q.value(1).toString().trimmed();
            tela = q.value(2).toString().trimmed();
        }
    }
    // A service that does not answer (no connection, a server error, an address refused) leaves
    // the client empty: the operator gets the reason and what failed, the sale stays open.
    TClienteTEF c;
    QString falha;
    try {
        c = pagarNaNuvem->LoadClientTEF();
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
        TLog::Aviso(QStringLiteral("Checkout"), QStringLiteral("terminal em nuvem sem dados do cliente"), falha);
        c = TClienteTEF{};
    }
    // An empty company name covers both cases: the load raised and c was reset, or it answered
    // without usable data.
    if (c.NomeEmpresa.trimmed().isEmpty()) {
        erro = pagarNaNuvem->MotivoFalhaConfig();
        if (!falha.isEmpty()) erro += QStringLiteral("\n\n") + falha;
        parar = true;
        return false;
    }
    qint64 id = -1;
    const int r =
        pagarNaNuvem->ExecutarTransacao(c, cliente + QStringLiteral(" - [") + mesa + QStringLiteral("]"), valor,
                                        TipoNuvemDaLetra(letra), FinanciamentoNuvem(financiamento), parcelas, id,
                                        QStringLiteral("Venda Cod. [") + QString::number(venda) + QStringLiteral("]"),
                                        QStringLiteral("VENDA GERADA NO TARNELO-") + tela, 180);
    // 4 is the approved result. The money has then been taken, so a failed save shows the payment
    // id, the operator's only link to it here, and the line still counts as unpaid.
    if (r == 4) {
        if (pagarNaNuvem->SalvarDadosTEF(id, venda, linha)) return true;
        TDialogo::Mensagem(
            QStringLiteral("ATENÇÃO: O pagamento foi APROVADO, mas ocorreu um erro ao salvar os dados na venda "
                           "local. Anote o ID do pagamento: ") +
            QString::number(id));
    } else if (r == 999) {
        TDialogo::Mensagem(QStringLiteral("Erro: O pagamento não foi encontrado após a criação."));
    }
    return false;
}

bool TTefCheckout::ProcessarTEF(int venda, QString& erro)
{
    TDados& d = *dados;
    std::vector<LinhaEletronica> linhas;
    {
        // Lines with FEZ_TEF "S" are left out, so concluding again after a partial failure charges
        // only what is still open. A null FEZ_TEF counts as unpaid.
        QSqlQuery q = d.Executa(
            QStringLiteral(
                "SELECT F.CODIGO, F.TIPO, F.VALOR, FP.TIPO_FINANCIAMENTOTEF, FP.PARCELAS, FP.USA_TEF, FP.USA_SUPERTEF "
                "FROM VENDAS_FPG F LEFT JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
                "WHERE F.VENDAS_MASTER = ? AND F.TIPO IN ('C', 'E', 'I', 'R', 'O', 'P', 'A') AND F.VALOR > 0 "
                "AND COALESCE(F.FEZ_TEF, 'N') = 'N' AND (FP.USA_TEF = 'S' OR FP.USA_SUPERTEF = 'S') ORDER BY F.ID_FORMA, F.CODIGO"),
            {venda});
        while (q.next()) {
            LinhaEletronica l;
            l.codigo = q.value(0).toInt();
            l.letra = q.value(1).toString().trimmed();
            l.valor = Currency::fromVariant(q.value(2));
            l.financiamento = q.value(3);
            l.parcelas = q.value(4);
            l.usaTef = q.value(5).toString().trimmed() == QLatin1String("S");
            l.usaNuvem = q.value(6).toString().trimmed() == QLatin1String("S");
            linhas.push_back(l);
        }
    }
    // Nothing left to charge (every electronic line paid by an earlier conclusion): the totals decide.
    bool pago = linhas.empty(), usouTef = false;
    TTefCaixa* tef = nullptr;
    try {
        for (const LinhaEletronica& l : linhas) {
            int parcelas = l.parcelas.isNull() ? 0 : l.parcelas.toInt();
            int financiamento = l.financiamento.isNull() ? 0 : l.financiamento.toInt();
            if (l.letra == QLatin1String("E")) {
                parcelas = 1;
                financiamento = 1;
            } else if (l.letra == QLatin1String("R") || l.letra == QLatin1String("O") ||
                       l.letra == QLatin1String("P")) {
                parcelas = 1;
                financiamento = 0;
            }
            // This runs after the fixed values above and replaces them when the payment form has
            // no financing of its own: a debit line goes from 1 to 99, while card and voucher
            // lines ask the operator.
            if (l.financiamento.isNull() || l.financiamento.toInt() < 1) {
                if (l.letra == QLatin1String("E") || l.letra == QLatin1String("I"))
                    financiamento = 99;
                else
                    financiamento = TPerguntasTef::Atual().TipoFinanciamento(parent);
            }
            // The form's count is the upper limit of the menu, not the number charged. With 6 on
            // the form, financing 1 gives a single instalment without asking, and financing 3
            // offers 1 to 6.
            const int maxParcelas = l.parcelas.isNull() ? 0 : l.parcelas.toInt();
            if (maxParcelas > 1 && (l.letra == QLatin1String("C") || l.letra == QLatin1String("A")))
                parcelas = financiamento == 1 ? 1 : TPerguntasTef::Atual().Parcelas(maxParcelas, parent);
            if (parcelas < 0 || financiamento < 0) return false;
            if (l.usaTef && !l.usaNuvem) {
                tef = tefCaixa ? tefCaixa() : TefDoPrograma();
                if (!tef || !tef->Iniciado()) {
                    const bool iniciou = d.InicializaTef();
                    // Fetched again because the initialisation may have created the form that was
                    // missing before.
                    tef = tefCaixa ? tefCaixa() : TefDoPrograma();
                    if (!iniciou || !tef || !tef->Iniciado()) {
                        erro = QStringLiteral("Falha crítica ao inicializar o TEF. A operação será cancelada.");
                        // An earlier approved line may have left pago true, so it must be reset
                        // before leaving the loop.
                        pago = false;
                        break;
                    }
                }
                // Set before the charge, so that an exception inside AdicionarPagamento also leads
                // to the undo in the catch below.
                usouTef = true;
                const QString indice = IndiceDaLetra(l.letra);
                if (indice.isEmpty()) {
                    TDialogo::Mensagem(QStringLiteral("Tipo de pagamento TEF não reconhecido: ") + l.letra);
                    erro = QString::fromUtf8(kFalhou);
                    pago = false;
                    break;
                }
                pago = tef->AdicionarPagamento(indice, financiamento, parcelas, l.valor, l.codigo, venda);
                if (!pago) {
                    erro = QString::fromUtf8(kFalhou);
                    break;
                }
            } else if (l.usaNuvem && !l.usaTef) {
                // A refused or timed-out cloud payment does not stop the loop; a terminal that
                // cannot be used does.
                bool parar = false;
                pago = PagarNaNuvem(venda, l.codigo, l.letra, l.valor, financiamento, parcelas, parar, erro);
                if (parar) return false;
            }
        }
        // Paid only when every electronic line is: the last line's result alone would let a sale
        // close with an earlier line unpaid.
        const Currency eletronico = Currency::fromVariant(d.Valor(
            QStringLiteral(
                "SELECT COALESCE(SUM(F.VALOR), 0) FROM VENDAS_FPG F JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
                "WHERE F.VENDAS_MASTER = ? AND F.TIPO IN ('C', 'E', 'I', 'R', 'O', 'P', 'A') AND F.VALOR > 0 "
                "AND (FP.USA_TEF = 'S' OR FP.USA_SUPERTEF = 'S')"),
            {venda}));
        const Currency feitos = Currency::fromVariant(d.Valor(
            QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND FEZ_TEF = 'S'"),
            {venda}));
        // With lines of 50.00 and 30.00, the first refused in the cloud and the second approved,
        // pago is true but 80.00 differs from 30.00, so the sale stays open.
        const bool todos = pago && eletronico == feitos;
        // A message set by a failed step is kept; this one is for a last line that succeeded while
        // the totals differ.
        if (!todos && erro.isEmpty() && pago)
            erro = QStringLiteral("Há pagamentos eletrônicos não concluídos nesta venda.");
        return todos;
    } catch (const std::exception& e) {
        erro = QStringLiteral("Ocorreu um erro inesperado no processo de pagamento: ") + QString::fromUtf8(e.what());
        // The undo runs only if a TEF charge was attempted. Its own failure is added to erro, so
        // the operator sees both causes.
        if (usouTef && tef) {
            try {
                tef->CancelarVenda(venda);
            } catch (const std::exception& e2) {
                erro += QStringLiteral("\n") + QString::fromUtf8(e2.what());
            }
        }
        return false;
    }
}

void TTefCheckout::ConfirmarTEF(int venda)
{
    TTefCaixa* tef = tefCaixa ? tefCaixa() : TefDoPrograma();
    // Without a TEF form, as when only cloud terminals are used, there is nothing to confirm.
    if (tef) tef->FinalizarVenda(venda);
}

bool TTefCheckout::CancelarTEF(int venda, QString& erro)
{
    TTefCaixa* tef = tefCaixa ? tefCaixa() : TefDoPrograma();
    if (!tef) {
        erro = QStringLiteral("TEF não iniciado neste terminal.");
        return false;
    }
    // A failed undo is returned as text and false instead of an exception to the checkout.
    try {
        tef->CancelarVenda(venda);
        return true;
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
        return false;
    }
}

void InstalarTefNoCheckout(TServicosCheckout& s, TDados& dados, QWidget* parent)
{
    // The three callbacks share ownership, so the object lives as long as any of them. It holds
    // only plain pointers to dados and parent, which must outlive the callbacks.
    auto tc = std::make_shared<TTefCheckout>();
    tc->dados = &dados;
    tc->parent = parent;
    s.processarTEF = [tc](int venda, QString& erro) { return tc->ProcessarTEF(venda, erro); };
    s.confirmarTEF = [tc](int venda) { tc->ConfirmarTEF(venda); };
    s.cancelarTEF = [tc](int venda, QString& erro) { return tc->CancelarTEF(venda, erro); };
}
