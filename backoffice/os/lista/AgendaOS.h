#pragma once
// The technicians' agenda without its window: the orders of the current company scheduled in a
// period (not cancelled), by technician, with late and today's visits told apart by the injected
// clock, the summary line and the printed agenda (TRelatorioHtml).
#include "common/base/Currency.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class TDados;

struct TFiltroAgendaOS
{
    QDate Inicio, Fim;
    int Tecnico = 0; // 0: every technician
    QString NomeTecnico;
    bool SomenteNaoConcluidas = false;
};

enum class TDestaqueAgenda { Normal, Atrasada, Hoje, Concluida };

struct TLinhaAgendaOS
{
    QDate Data;
    QString Hora; // hh:mm
    int OS = 0;
    QString Tecnico, Cliente, Objeto, Status, Situacao; // Situacao: "ORCAMENTO", "CONCLUIDA", "FATURADA", "ABERTA"
    QString Letra;
    Currency Total;
    TDestaqueAgenda Destaque = TDestaqueAgenda::Normal;
};

struct TResumoAgendaOS
{
    int Quantidade = 0, Atrasadas = 0, Hoje = 0;
    Currency Total;
    QString Texto;
    bool Vermelho = false;
};

class TAgendaOS
{
public:
    explicit TAgendaOS(TDados& dados);

    // "Todos os tecnicos" then the technicians by FANTASIA; codes holds 0 then their codes.
    void Tecnicos(QStringList& nomes, QVector<int>& codigos);
    // An inverted period is corrected first: the end takes the start.
    static void CorrigirPeriodo(TFiltroAgendaOS& f);
    QVector<TLinhaAgendaOS> Carregar(TFiltroAgendaOS& f);
    static TResumoAgendaOS Resumir(const QVector<TLinhaAgendaOS>& linhas);
    // The printed agenda, or nullptr with oMsg (the inverted period or "Nenhuma OS agendada...").
    std::unique_ptr<TRelatorioHtml> Relatorio(const TFiltroAgendaOS& f, QString& oMsg);

private:
    QString Consulta(const TFiltroAgendaOS& f, QVariantList& p, bool paraImpressao) const;
    TDados& m_dados;
};
