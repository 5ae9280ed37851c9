#pragma once
// Checks run over one SPED generation before its file is written: the staged documents and items
// of the run, the accountant, the products' units and bar codes, the participants' city codes,
// the company's SPED settings and the Simples notice. The validator only reads (on the caller's
// connection and transaction); it commits, rolls back and corrects nothing. Each check that finds
// something gives one finding (the accountant's check one per accountant read); a check whose
// query fails gives one INFO finding "CHECAGEM" and the others still run.
#include "common/base/Currency.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QSqlQuery;

enum class TInconsistenciaSeveridade {
    isCritica,
    isAviso,
    isInfo,
};

// "CRITICO", "AVISO", "INFO"; "?" for any other value.
QString SeveridadeStr(TInconsistenciaSeveridade s);

// One finding (a plain value; copies are independent).
struct TInconsistencia
{
    TInconsistenciaSeveridade Severidade = TInconsistenciaSeveridade::isInfo;
    // "CADASTRO", "PRODUTO", "DOCUMENTO", "ITEM", "CONFIGURACAO", "REGIME" or "CHECAGEM".
    QString Categoria;
    // One line, usually with the number of affected records.
    QString Titulo;
    // The explanation for the shop's staff: what the tax authority's validator does and how to
    // correct the registration.
    QString Descricao;
    // The affected records: in the listing findings one line per record, each beginning with two
    // blanks and ended by CR LF (at most 50 records, then one "  ... e mais N <noun>" line); a few
    // findings carry a single line of their own with no line break.
    QString Detalhes;
    // Name of the check that gave the finding (as in TSpedPreValidator::NomesChecagens).
    QString Checagem;
    // Number of affected records the check counted (all of them, not only the listed ones).
    int Quantidade = 0;

    // Detalhes split into its lines, without the line breaks (empty lines dropped).
    QStringList Linhas() const;
};

using TInconsistencias = QVector<TInconsistencia>;

class TSpedPreValidator
{
public:
    // Stores the connection (not owned), SPED.CODIGO of the run and EMPRESA.CODIGO of the
    // company declared. Runs no query.
    TSpedPreValidator(QSqlDatabase Conexao, int CodSped, int Empresa);
    TSpedPreValidator(const TSpedPreValidator&) = delete;
    TSpedPreValidator& operator=(const TSpedPreValidator&) = delete;

    // Empties the list and runs every check in its fixed order; the findings come in that order
    // (inside a check, in the check's own order). The list stays valid until the next Validar or
    // the end of the validator. Only a failure that is not a database or conversion error leaves.
    const TInconsistencias& Validar();
    // The findings of the last Validar.
    const TInconsistencias& Resultado() const { return FResult; }

    // The findings of the last Validar grouped by severity: CRITICO, then AVISO, then INFO; inside
    // a severity in the order Validar found them.
    TInconsistencias Agrupadas() const;
    static TInconsistencias AgruparPorSeveridade(const TInconsistencias& lista);
    // Findings of the last Validar with severity `s`.
    int Quantidade(TInconsistenciaSeveridade s) const;

    // The review text of a list of findings, one block per finding: a line of 80 "=", the line
    // "[severity] category - title", a line of 80 "-", the description and, when there are
    // details, an empty line, "Registros afetados:" and the details; an empty line after each
    // block; after the last a line of 80 "=" and "Total: N pendencia(s).". Lines end in CR LF.
    static QString TextoPendencias(const TInconsistencias& lista);

    static QString SeveridadeStr(TInconsistenciaSeveridade s) { return ::SeveridadeStr(s); }
    // Money for a detail line: "1.234,50", "-3,00", whatever the machine's locale.
    static QString FormatarMoeda(const Currency& valor);

    // The names of the checks, in the order Validar runs them.
    static QStringList NomesChecagens();
    // Records listed at most by a listing check.
    static constexpr int LimiteLista = 50;

private:
    // A query of a check: ":SPED" and ":EMP" in the text are bound to the run and the company.
    QSqlQuery Consulta(const QString& sql);

    // A check that lists its offending rows: the first 50 in the check's order, with the count of
    // all of them, read in one pass.
    struct TListagem
    {
        TInconsistenciaSeveridade Severidade = TInconsistenciaSeveridade::isCritica;
        QString Categoria;
        QString Colunas;                                // select list of the list query
        QString De;                                     // FROM ... WHERE ...
        QString Ordem;                                  // ORDER BY clause of the list query, or empty
        std::function<QString(const QSqlQuery&)> Linha; // detail line of one row (no line break)
        QString Substantivo;                            // "nota(s)", "item(ns)", "produto(s)", "participante(s)"
        QString Titulo;                                 // "%1" is the count
        QString Descricao;
    };
    void Listar(const TListagem& l);
    // A listing of the run's items in document order: the document's number and series, then
    // `Colunas`; `Condicao` goes after the run's condition ("AND ...").
    static TListagem ListagemItens(TInconsistenciaSeveridade Severidade, const QString& Colunas,
                                   const QString& Condicao);

    void Adicionar(TInconsistenciaSeveridade Severidade, const QString& Categoria, const QString& Titulo,
                   const QString& Descricao, const QString& Detalhes, int Quantidade);
    void ExecutarChecagem(const QString& Nome, const std::function<void()>& Checagem);

    // Registrations and settings.
    void ChecarContador();
    void ChecarUnidades();
    void ChecarCodigoBarras();
    void ChecarCodMunParticipantes();
    void ChecarSpedConfig();
    void ChecarObrigatoriedadeSimples();
    // Documents and items.
    void ChecarChaveNumero();
    void ChecarItensNegativos();
    void ChecarVlMerc();
    void ChecarCstIpiSaida();
    void ChecarCstIcms();
    void ChecarSerieChave();
    void ChecarCfopVazio();
    void ChecarCstPis();
    void ChecarCstCofins();
    void ChecarCstContribuicao(const QString& Coluna, const QString& Descricao);
    void ChecarCstPisCofinsEntrada();
    void ChecarCfopIndOper();
    void ChecarNumeroDocumento();

    QSqlDatabase FConexao;
    int FCodSped = 0;
    int FEmpresa = 0;
    QString FChecagem; // check running now
    TInconsistencias FResult;
};
