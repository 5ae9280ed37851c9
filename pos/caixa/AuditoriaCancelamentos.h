#pragma once
// The point of sale's cancellation audit as five HTML reports over AUDITORIA_TARNELO and
// AUDITORIA_TARNELO_ITEM, by period (whole days, to the last millisecond of the end day) and,
// from the register summary, one cash batch.
#include <QDate>
#include <QString>

#include <memory>

class TDados;
class TRelatorioHtml;

namespace caixa {

class TAuditoriaCancelamentos
{
public:
    enum class TRelatorio { Cancelamentos, Ranking, Itens, Estornos, Sangrias };

    explicit TAuditoriaCancelamentos(TDados& dados);

    // 0: every batch.
    int LoteFiltro = 0;
    // "Auditoria de Cancelamentos do Tarnelo", or "... - Caixa/Lote <n>" with a batch.
    QString Titulo() const;

    static QString MensagemPeriodoInvalido(); // "Periodo invalido: a data final e menor que a inicial."
    // The report's message when nothing is found.
    static QString MensagemVazio(TRelatorio r);

    // The report of the period, filled (ExecutarSQL already run); null with `erro` set when the
    // period is invalid. `linhas` is the number of rows found.
    std::unique_ptr<TRelatorioHtml> Montar(TRelatorio r, const QDate& inicio, const QDate& fim, int& linhas,
                                           QString& erro);

private:
    TDados& m_dados;
};

} // namespace caixa
