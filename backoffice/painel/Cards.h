#pragma once
// The home tab's indicator cards: the catalogue and the company's card settings (TConfigCards over
// PAINEL_CARD_CONFIG), their layout (OrganizarCards) and the values of the current month
// (TValoresCards: counts and sums read with bound parameters; each month card on its own, so that
// one failing query leaves the others filled).
#include "common/base/Currency.h"

#include <QDate>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class TDados;

namespace painel {

struct TCard
{
    QString id;       // "OS", "VENDAS", ...
    QString painel;   // pnl_os, ...
    QString itemMenu; // the menu item it follows and opens
    QString titulo;
};

class TConfigCards
{
public:
    explicit TConfigCards(TDados& dados);
    // The twelve cards in catalogue (and layout) order.
    static const std::vector<TCard>& Catalogo();
    // True unless the id, upper-cased, is switched off for the working company.
    bool Habilitado(const QString& id) const;
    // Switches a card on or off for the working company (only exceptions are stored).
    void Definir(const QString& id, bool ativo);
    // Writes the state of every given card for the working company in one transaction: a failure
    // leaves the earlier settings whole and is raised.
    void DefinirTodos(const std::vector<std::pair<QString, bool>>& estados);

private:
    TDados& m_dados;
};

// Bounds of the k-th visible card and the size of the card area for `visiveis` cards.
struct TLayoutCards
{
    std::vector<QRect> cards;
    QSize area;
};
TLayoutCards OrganizarCards(int visiveis, int larguraLogo = 300);

// "0000": at least four digits.
QString Contagem(qint64 n);
// "####0.00" with a decimal comma.
QString Dinheiro(Currency v);

// A counter of the NF-e, NFC-e and NFS-e cards: its text, red when above 0, and its hint.
struct TContador
{
    QString texto;
    bool vermelho = false;
    QString dica;
};
TContador Contador(qint64 primeiro, const QString& palavra1, qint64 segundo, const QString& palavra2);
TContador Contador(qint64 unico, const QString& palavra);

// The period of the month cards.
struct TPeriodoMes
{
    QDate DI, DF, DIANT, DFANT;
    static TPeriodoMes De(const QDate& hoje);
};

class TValoresCards
{
public:
    TValoresCards(TDados& dados, int empresa, const QDate& hoje);

    struct TPessoas
    {
        QString ativos, inativos;
    };
    struct TProdutos
    {
        QString ativos, inativos;
    };
    struct TOrcamentos
    {
        QString abertos, fechados, vencidos;
    };
    struct TContas
    {
        QString hoje, noMes, vencidos;
    };
    struct TOS
    {
        QString abertas, concluidas, faturado, faturadoDica, emAberto;
    };
    struct TVendas
    {
        QString fiscais, naoFiscais, descontos, canceladas;
    };
    struct TTicket
    {
        QString noMes, mesAnterior, atendimentos, totalVendido;
    };
    struct TNfse
    {
        QString emitidas, valor, iss;
        TContador pendentes;
    };
    struct TNfe
    {
        QString emitidas, valor;
        TContador contingencia, pendentes;
    };

    TPessoas Pessoas();
    TProdutos Produtos();
    TOrcamentos Orcamentos();
    TContas Pagar();
    TContas Receber();
    TOS OrdensServico();
    TVendas Vendas();
    TTicket Ticket();
    TNfse Nfse();
    TNfe Nfe();
    TNfe Nfce();

private:
    qint64 Contar(const QString& sql, const QVariantList& p);
    Currency Somar(const QString& sql, const QVariantList& p);

    TDados& m_dados;
    int m_empresa;
    QDate m_hoje;
    TPeriodoMes m_p;
};

} // namespace painel
