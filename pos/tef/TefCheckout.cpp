#include "pos/tef/TefCheckout.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/integracao/Tef.h"
#include "pos/tef/FormMenuTEF.h"
#include "pos/tef/FrmTef.h"

#include <QSqlQuery>
#include <vector>

namespace {

const QStringList kFinanciamentos = {QStringLiteral("Não Definido (Perguntar)"), QStringLiteral("A VISTA"),
                                     QStringLiteral("Parcelado Emissor"), QStringLiteral("Parcelado Estabelecimento"),
                                     QStringLiteral("Pré Datado"), QStringLiteral("Crédito Emissor")};

int Modal(QDialog& d) { return TFrmTef::ExibirModal ? TFrmTef::ExibirModal(d) : d.exec(); }

struct LinhaEletronica {
    int codigo = 0;
    QString letra;
    Currency valor;
    QVariant financiamento, parcelas;
    bool usaTef = false, usaNuvem = false;
};

constexpr auto kFalhou = "A transação TEF falhou. A finalização da venda foi interrompida.";

} // namespace

int PerguntarTipoFinanciamento(QWidget* parent)
{
    TFormMenuTEF m(parent);
    m.SetTitulo(QStringLiteral("Selecione o Tipo de Financiamento"));
    QStringList opcoes;
    for (int i = 1; i <= 3; ++i)
        opcoes << QStringLiteral(" %1 - %2").arg(i).arg(kFinanciamentos[i]);
    m.SetOpcoes(opcoes);
    m.FUsaTeclasDeAtalho = true;
    m.SetItemSelecionado(0);
    return Modal(m) == mrOk && m.ItemSelecionado() >= 0 ? m.ItemSelecionado() + 1 : 0;
}

int PerguntarParcelas(int maximo, QWidget* parent)
{
    TFormMenuTEF m(parent);
    m.SetTitulo(QStringLiteral("Selecione Quantidade de Parcelas"));
    QStringList opcoes;
    for (int n = 1; n <= maximo; ++n)
        opcoes << QStringLiteral("%1 - (%1x) %2").arg(n).arg(n == 1 ? QStringLiteral("Parcela") : QStringLiteral("Parcelas"));
    m.SetOpcoes(opcoes);
    m.FUsaTeclasDeAtalho = false;
    m.SetItemSelecionado(0);
    return Modal(m) == mrOk && m.ItemSelecionado() >= 0 ? m.ItemSelecionado() + 1 : 0;
}

QString TTefCheckout::IndiceDaLetra(const QString& letra)
{
    if (letra == QLatin1String("C")) return QStringLiteral("03");
    if (letra == QLatin1String("E")) return QStringLiteral("04");
    if (letra == QLatin1String("I")) return QStringLiteral("05");
    if (letra == QLatin1String("O") || letra == QLatin1String("P") || letra == QLatin1String("R")) return QStringLiteral("06");
    return {};
}

bool TTefCheckout::ProcessarTEF(int venda, QString& erro)
{
    TDados& d = *dados;
    std::vector<LinhaEletronica> linhas;
    {
        QSqlQuery q = d.Executa(QStringLiteral(
            "SELECT F.CODIGO, F.TIPO, F.VALOR, FP.TIPO_FINANCIAMENTOTEF, FP.PARCELAS, FP.USA_TEF, FP.USA_SUPERTEF "
            "FROM VENDAS_FPG F LEFT JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
            "WHERE F.VENDAS_MASTER = ? AND F.TIPO IN ('C', 'E', 'I', 'R', 'O', 'P', 'A') AND F.VALOR > 0 "
            "AND COALESCE(F.FEZ_TEF, 'N') = 'N' AND (FP.USA_TEF = 'S' OR FP.USA_SUPERTEF = 'S') ORDER BY F.CODIGO"),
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
    bool pago = false, usouTef = false;
    TFrmTef* tef = nullptr;
    try {
        for (const LinhaEletronica& l : linhas) {
            int parcelas = l.parcelas.isNull() ? 0 : l.parcelas.toInt();
            int financiamento = l.financiamento.isNull() ? 0 : l.financiamento.toInt();
            if (l.letra == QLatin1String("E")) {
                parcelas = 1;
                financiamento = 1;
            } else if (l.letra == QLatin1String("R") || l.letra == QLatin1String("O") || l.letra == QLatin1String("P")) {
                parcelas = 1;
                financiamento = 0;
            }
            if (l.financiamento.isNull() || l.financiamento.toInt() < 1) {
                if (l.letra == QLatin1String("E") || l.letra == QLatin1String("I"))
                    financiamento = 99;
                else
                    financiamento = PerguntarTipoFinanciamento(parent);
            }
            const int maxParcelas = l.parcelas.isNull() ? 0 : l.parcelas.toInt();
            if (maxParcelas > 1 && (l.letra == QLatin1String("C") || l.letra == QLatin1String("A")))
                parcelas = financiamento == 1 ? 1 : PerguntarParcelas(maxParcelas, parent);
            if (parcelas < 0 || financiamento < 0)
                return false;
            if (l.usaTef && !l.usaNuvem) {
                tef = frmTef ? frmTef() : dynamic_cast<TFrmTef*>(TTefInicio::FrmTef());
                if (!tef || !tef->GetIniciado()) {
                    const bool iniciou = d.InicializaTef();
                    tef = frmTef ? frmTef() : dynamic_cast<TFrmTef*>(TTefInicio::FrmTef());
                    if (!iniciou || !tef || !tef->GetIniciado()) {
                        erro = QStringLiteral("Falha crítica ao inicializar o TEF. A operação será cancelada.");
                        pago = false;
                        break;
                    }
                }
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
                QString e;
                pago = pagarNaNuvem ? pagarNaNuvem(venda, l.codigo, l.letra, l.valor, financiamento, parcelas, e) : false;
                if (!pagarNaNuvem)
                    e = QStringLiteral("Terminal de pagamento em nuvem não disponível nesta instalação.");
                if (!e.isEmpty())
                    TDialogo::Mensagem(e);
            }
        }
        // Paid only when every electronic line is: the last line's result alone would let a sale
        // close with an earlier line unpaid.
        const Currency eletronico = Currency::fromVariant(d.Valor(QStringLiteral(
            "SELECT COALESCE(SUM(F.VALOR), 0) FROM VENDAS_FPG F JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
            "WHERE F.VENDAS_MASTER = ? AND F.TIPO IN ('C', 'E', 'I', 'R', 'O', 'P', 'A') AND F.VALOR > 0 "
            "AND (FP.USA_TEF = 'S' OR FP.USA_SUPERTEF = 'S')"), {venda}));
        const Currency feitos = Currency::fromVariant(d.Valor(QStringLiteral(
            "SELECT COALESCE(SUM(VALOR), 0) FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND FEZ_TEF = 'S'"), {venda}));
        return pago && eletronico == feitos;
    } catch (const std::exception& e) {
        erro = QStringLiteral("Ocorreu um erro inesperado no processo de pagamento: ") + QString::fromUtf8(e.what());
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
    TFrmTef* tef = frmTef ? frmTef() : dynamic_cast<TFrmTef*>(TTefInicio::FrmTef());
    if (tef)
        tef->FinalizarVenda(venda);
}

bool TTefCheckout::CancelarTEF(int venda, QString& erro)
{
    TFrmTef* tef = frmTef ? frmTef() : dynamic_cast<TFrmTef*>(TTefInicio::FrmTef());
    if (!tef) {
        erro = QStringLiteral("TEF não iniciado neste terminal.");
        return false;
    }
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
    auto tc = std::make_shared<TTefCheckout>();
    tc->dados = &dados;
    tc->parent = parent;
    s.processarTEF = [tc](int venda, QString& erro) { return tc->ProcessarTEF(venda, erro); };
    s.confirmarTEF = [tc](int venda) { tc->ConfirmarTEF(venda); };
    s.cancelarTEF = [tc](int venda, QString& erro) { return tc->CancelarTEF(venda, erro); };
}
