#pragma once
// The list of the reconciliation events (CONC_FINANCEIRA) of "Conciliação Financeira (ECONF)"
// without its window: rows whose event date is in the period and, unless "Todos", of one status,
// newest first; "Reenviar ECONF" sends the row's sale again and "Cancelar ECONF" cancels a
// registered reconciliation after the question, both through the program's ECONF module, each
// telling the user what came of it. Success is told only for a row the database holds as
// registered (resend) or cancelled (cancellation).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDados;
class TDmECONF;

namespace econf {

struct TLinhaConc
{
    int codigo = 0;
    int venda = 0;
    QString chave;
    int sequencia = 0;
    QString tipoEvento; // "110750", "110751"
    QString evento;     // "ECONF", "Cancelamento ECONF", else the type
    QString status;
    int codStatus = 0;
    QString protocolo, mensagem;
    QDateTime dtEvento, dtRegistro;
    // Texts of the grid's columns, in Titulos() order.
    QStringList Colunas() const;
};

class TConcFinanceira
{
public:
    static constexpr const char* kTitulo = "Conciliação Financeira (ECONF)";
    // `modulo`: the ECONF module (left empty: the program's, made on first use).
    explicit TConcFinanceira(TDados& dados, std::function<TDmECONF&()> modulo = {});

    static QStringList Situacoes(); // "Todos" first
    static QStringList Titulos();
    static QString NomeEvento(const QString& tipo);

    // "De" today minus 30 days, "Até" today, "Todos".
    QDate de, ate;
    QString situacao = QStringLiteral("Todos");

    void Ler();
    const std::vector<TLinhaConc>& Linhas() const { return m_linhas; }

    // "Reenviar ECONF" for row `indice` of the list: true when the row's sale is registered.
    bool Reenviar(int indice, const std::function<void(bool)>& aguardando = {});
    // "Cancelar ECONF": the status check, the question, the cancellation; true when cancelled.
    // `aguardando` is told true before the event goes out and false once it is answered.
    bool Cancelar(int indice, const std::function<void(bool)>& aguardando = {});
    // What the last command told the user.
    const QString& UltimaMensagem() const { return m_ultima; }

private:
    TDmECONF& modulo();
    QString situacaoDe(int codigo);

    TDados& m_dados;
    std::function<TDmECONF&()> m_modulo;
    std::vector<TLinhaConc> m_linhas;
    QString m_ultima;
};

} // namespace econf
