#pragma once
// The receipt of one service order without its window ("Receber da OS"): the payment forms with the
// amount typed for each, the summary, the change on cash, customer credit, the cloud card terminal,
// PIX, the register that must be open, and the instalments. Each payment line is one
// TOSController::ReceberOS (complete by itself: the order's row lock serialises two screens); the
// windows the receipt needs (choice lists, PIX, the register opening) come through
// TJanelasRecebimentoOS so that tests script them. A card approved at the terminal whose posting
// then fails is never dropped: the approval goes to the log and to an "ALERTA" event of the order,
// and the user is offered to post it again or to cancel it at the terminal.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class TDados;
class TPagarNaNuvem;

struct TFormaRecebimentoOS
{
    int codigo = 0;
    QString descricao;
    QString tipo; // FORMA_PAGAMENTO.TIPO, trimmed
    bool usaCred = false, usaTef = false, usaSTef = false;
    int tefFin = 0;
    int tefParc = 1;
};

struct TPixRecebimentoOS
{
    bool aprovado = false;
    QString referencia;
};

// What the receipt asks of windows and providers.
class TJanelasRecebimentoOS
{
public:
    virtual ~TJanelasRecebimentoOS() = default;
    // A choice list (TFormMenuTEF): the index chosen, nullopt when cancelled.
    virtual std::optional<int> Escolher(const QString& titulo, const QStringList& opcoes) = 0;
    // The register's opening form (TDados::tela "OS"); true when it was shown.
    virtual bool AbrirCaixa() = 0;
    virtual TPixRecebimentoOS PixEstatico(Currency valor, int os) = 0;
    virtual bool PixConfigurado(int banco, QString& oMsg) = 0;
    virtual TPixRecebimentoOS PixDinamico(Currency valor, int os, int banco, const QString& descricao, const QString& doc,
                                          const QString& nome) = 0;
    // The cloud terminal; null when the program has none.
    virtual TPagarNaNuvem* Terminal() = 0;
    // One line about a paid terminal payment (NSU, brand, authorisation); empty when unknown.
    virtual QString ResumoTerminal(qint64 id) = 0;
    // Asks the terminal's service to cancel the payment; false with the reason.
    virtual bool CancelarNoTerminal(qint64 id, QString& oMsg) = 0;
};

class TRecebimentoOS
{
public:
    TRecebimentoOS(TDados& dados, int aOS, TJanelasRecebimentoOS& janelas);

    // Forms, summary; false when the order is not there.
    bool Carregar();
    const QVector<TFormaRecebimentoOS>& Formas() const { return m_formas; }
    QString Titulo() const;
    QString TextoResumo() const;
    QString TextoPendente() const;
    Currency Pendente() const { return m_pend; }
    bool Fez() const { return m_fez; }
    // The last confirmation went through every row (the typed amounts are cleared then).
    bool UltimaCompleta() const { return m_completa; }

    // A typed amount: "1.234,56", "1234,56", "12.5"; empty is 0; unreadable or negative: nullopt.
    static std::optional<Currency> LerValor(const QString& texto);
    // An amount as the grid shows it after a cell is left ("#,##0.00"; empty for 0).
    static QString ValorMostrado(const QString& texto);

    struct TTotais
    {
        Currency informado, dinheiro, troco;
        QString textoInformado, textoRestante, textoTroco;
        bool trocoCoberto = true; // green; false: red "Excedente sem DINHEIRO suficiente!"
    };
    // The totals of the amounts typed, one per form in Formas() order.
    TTotais Totais(const QStringList& valores) const;

    // "Á vista": the checks and the posting row by row; true when the form closes (nothing left
    // pending). Posted rows stay posted when a later row stops.
    bool ConfirmarAVista(const QStringList& valores);
    // "A prazo": the whole pending balance as instalments; true on success (the form closes).
    bool ConfirmarAPrazo(const QString& parcelas, const QDate& primeiroVencimento, const QString& intervalo);

private:
    bool caixaAberto();
    bool garantirCaixa();
    // The terminal step of one row: the note, or nullopt when the row fails (told).
    std::optional<QString> pagarNoTerminal(const TFormaRecebimentoOS& f, Currency valor, qint64& oId);
    std::optional<QString> pagarPix(Currency valor);
    bool registrar(const TFormaRecebimentoOS& f, Currency valor, const QString& nota, qint64 idTerminal);

    TDados& m_dados;
    int m_os = 0;
    TJanelasRecebimentoOS& m_janelas;
    QVector<TFormaRecebimentoOS> m_formas;
    int m_cliente = 0;
    Currency m_total, m_recebido, m_parcelado, m_pend;
    bool m_fez = false;
    bool m_completa = false;
};
