#pragma once
// The service-order types (OS_TIPO) and what shapes the life of their orders: statuses
// (OS_STATUS), allowed status changes (OS_STATUS_TRANSICAO), custom fields (OS_TIPO_CAMPO),
// checklist templates and their items (OS_CHECKLIST_TEMPLATE, OS_CHECKLIST_TEMPLATE_ITEM), and
// the company's default type (EMPRESA.FK_OS_TIPO_PADRAO), without a window.
//
// A row is a map of its columns (upper-case names, codes as stored). Each save normalises the
// row it is given (trimmed texts, defaults of the flags) and writes it in one transaction of its
// own, committed; a refusal writes nothing and answers false with the message to show. Keys of
// new rows come from the tables' sequences, as the service-order rules take theirs (the template
// items, which have no sequence, from the greatest key plus one).
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class TDados;

using TLinhaOS = QVariantMap;

class TCadastroTipoOS
{
public:
    explicit TCadastroTipoOS(TDados& dados);

    // --- Lists ---------------------------------------------------------------------------------
    QVector<TLinhaOS> Tipos();                 // CODIGO, DESCRICAO, ATIVO ordered by CODIGO
    TLinhaOS Tipo(int codigo);                 // every edited column; empty when missing
    QVector<TLinhaOS> Campos(int tipo);        // ORDEM, CODIGO
    QVector<TLinhaOS> Status(int tipo);        // ORDEM, CODIGO
    QVector<TLinhaOS> Transicoes(int tipo);    // CODIGO; also DESC_DE and DESC_PARA
    QVector<TLinhaOS> Templates(int tipo);     // CODIGO
    QVector<TLinhaOS> Itens(int aTemplate);    // ORDEM, CODIGO

    // --- New rows with their defaults (CODIGO is taken now) ---------------------------------
    TLinhaOS NovoTipo();
    TLinhaOS NovoCampo(int tipo);
    TLinhaOS NovoStatus(int tipo);
    TLinhaOS NovaTransicao(int tipo);
    TLinhaOS NovoTemplate(int tipo);
    // Refused without a template ("Cadastre/selecione um checklist primeiro!").
    bool NovoItem(int aTemplate, TLinhaOS& oLinha, QString& oMsg);

    // --- Saves ---------------------------------------------------------------------------------
    // A new type gets its default statuses and transitions in the same transaction.
    bool SalvarTipo(TLinhaOS& linha, bool novo, QString& oMsg);
    bool SalvarCampo(TLinhaOS& linha, bool novo, QString& oMsg);
    bool SalvarStatus(TLinhaOS& linha, bool novo, QString& oMsg);
    bool SalvarTransicao(TLinhaOS& linha, bool novo, QString& oMsg);
    bool SalvarTemplate(TLinhaOS& linha, bool novo, QString& oMsg);
    bool SalvarItem(TLinhaOS& linha, bool novo, QString& oMsg);

    // --- Deletions -----------------------------------------------------------------------------
    // Refused for type 1, a type some order uses (no type counts as 1) and a company's default
    // (no default counts as 1); else its transitions, statuses, field values, fields, template
    // items and templates go with it, all in one transaction.
    bool ExcluirTipo(int codigo, QString& oMsg);
    // A field whose values some order holds is refused (untick "Ativo" instead).
    bool ExcluirCampo(int codigo, QString& oMsg);
    // Refused for a system status, one a transition names or one an order is in.
    bool ExcluirStatus(int codigo, QString& oMsg);
    bool ExcluirTransicao(int codigo, QString& oMsg);
    // A template goes with its items; refused when an order answered one of them.
    bool ExcluirTemplate(int codigo, QString& oMsg);
    bool ExcluirItem(int codigo, QString& oMsg);

    // --- Company default -----------------------------------------------------------------------
    // The current company's FK_OS_TIPO_PADRAO (1 when empty).
    int TipoPadrao();
    // Refuses an inactive or missing type; else sets the current company's default, committed.
    bool DefinirPadrao(int tipo, QString& oMsg);

    // The operation indicators of the NFS-e as "code=description" (empty code first: automatic).
    static QStringList IndicadoresOperacao();
    static QString TextoAutomatico();

private:
    QVector<TLinhaOS> linhas(const QString& sql, const QVariantList& p);
    TDados& m_dados;
};
