/*
 * Turns the list's filter into a bound query, runs it, and maps situation letters to the texts,
 * colours and tabs shown for them. MontarConsulta only builds the statement; Carregar runs it
 * through the data module, while Consultar runs it on a connection it is given and fetches the
 * counters as well. Letra is the common base: a blank situation becomes "A" before it is compared.
 * The counters follow the company and period alone, so neither the tab nor the typed search
 * changes them.
 */
#include "backoffice/os/lista/ListaOS.h"
#include "backoffice/os/OSController.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "common/dados/PesquisaLista.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Indexed by grid column, in the same order as kTitulos and as the search columns in
// MontarConsulta; the three must change together.
const char* const kCampos[TListaOS::kColunas] = {"CODIGO",    "SITUACAO", "NUMERO_SERIE", "DATA_INICIO",
                                                 "DATA_TERMINO", "NOME",  "DESCRICAO",    "TOTAL_GERAL"};
const char* const kTitulos[TListaOS::kColunas] = {"OS",     "Situação", "Nº Série",               "Início",
                                                  "Término", "Cliente", "Descrição / Equipamento", "Total"};

// The list's base text: the conditions go where the marker is.
const char* const kBase = "SELECT M.CODIGO, M.SITUACAO, M.NUMERO_SERIE, M.DATA_INICIO, M.DATA_TERMINO, M.NOME, "
                          "M.DESCRICAO, M.TOTAL_GERAL, M.DATA_EMISSAO FROM OS_MASTER M /*where*/";

// The index is the tab number: 0 has no letter and means no situation filter, 1 is the open
// orders.
const char* const kLetraAba[] = {"", "A", "F", "C", "I", "O"};

} // namespace

TListaOS::TListaOS(TDados& dados) : m_dados(dados) {}

QString TListaOS::Campo(int coluna)
{
    // An out-of-range column falls back to CODIGO, whereas Titulo answers with an empty text.
    return coluna >= 0 && coluna < kColunas ? QString::fromLatin1(kCampos[coluna]) : QString::fromLatin1(kCampos[0]);
}

QString TListaOS::Titulo(int coluna)
{
    // The titles contain accented letters, hence fromUtf8 where Campo can use fromLatin1.
    return coluna >= 0 && coluna < kColunas ? QString::fromUtf8(kTitulos[coluna]) : QString();
}

QString TListaOS::RotuloPesquisa(int coluna)
{
    // The situation column takes no typed search, so its label points to the tabs and cards
    // instead.
    if (coluna == 1) return QStringLiteral("Situação: filtre pelas abas ou pelos cartões");
    return QStringLiteral("Localizar <<") + Titulo(coluna) + QStringLiteral(">>");
}

TConsultaOS TListaOS::MontarConsulta(const TFiltroListaOS& f)
{
    TConsultaOS c;
    // Anything outside 0 to 7 searches and sorts by the order number.
    const int coluna = (f.Coluna >= 0 && f.Coluna < kColunas) ? f.Coluna : 0;
    // The search of each column, through the lists' shared search: the typed text only ever
    // reaches the statement as a bound value.
    TPesquisaLista p({{Titulo(0), QStringLiteral("M.CODIGO"), TTipoPesquisa::Codigo, {}},
                      {Titulo(1), QStringLiteral("M.SITUACAO"), TTipoPesquisa::Nenhuma, {QStringLiteral("M.SITUACAO"), QStringLiteral("M.CODIGO")}},
                      {Titulo(2), QStringLiteral("M.NUMERO_SERIE"), TTipoPesquisa::Inicio, {QStringLiteral("M.NUMERO_SERIE"), QStringLiteral("M.CODIGO")}},
                      {Titulo(3), QStringLiteral("M.DATA_INICIO"), TTipoPesquisa::Periodo, {QStringLiteral("M.DATA_INICIO"), QStringLiteral("M.CODIGO")}},
                      {Titulo(4), QStringLiteral("M.DATA_TERMINO"), TTipoPesquisa::Periodo, {QStringLiteral("M.DATA_TERMINO"), QStringLiteral("M.CODIGO")}},
                      {Titulo(5), QStringLiteral("M.NOME"), TTipoPesquisa::Parte, {QStringLiteral("M.NOME"), QStringLiteral("M.CODIGO")}},
                      {Titulo(6), QStringLiteral("M.DESCRICAO"), TTipoPesquisa::Parte, {QStringLiteral("M.DESCRICAO"), QStringLiteral("M.CODIGO")}},
                      {Titulo(7), QStringLiteral("M.TOTAL_GERAL"), TTipoPesquisa::Valor, {QStringLiteral("M.TOTAL_GERAL"), QStringLiteral("M.CODIGO")}}},
                     coluna);
    p.DefinirPorParte(f.PesquisaPorParte);
    p.DefinirDirecao(!f.Descendente);
    // These bounds hold for every search: the company and the issue period apply even when an
    // exact order number is typed.
    QList<TCondicaoPesquisa> cond{{QStringLiteral("M.CODIGO > 0 AND M.FK_EMPRESA = ? AND M.DATA_EMISSAO BETWEEN ? AND ?"),
                                   {f.Empresa, f.Inicio, f.Fim}}};
    if (p.EhPeriodo()) {
        // The date columns: the period also bounds them; nothing typed is used.
        cond << p.Periodo(f.Inicio, f.Fim);
    } else if (!f.Texto.trimmed().isEmpty()) {
        // Text that cannot be converted for the chosen column, such as letters under the order
        // number, ends the build with Sql still empty. NadaAProcurar then makes Carregar and
        // Consultar skip the row query, and Aviso carries the explanation.
        try {
            if (const auto k = p.Condicao(f.Texto)) cond << *k;
        } catch (const EConvertError&) {
            c.NadaAProcurar = true;
            c.Aviso = coluna == 7 ? QStringLiteral("Digite um valor para pesquisar pelo Total (por exemplo 150,00).")
                                  : QStringLiteral("Digite só o número da OS para pesquisar.");
            return c;
        }
    }
    // Tab 0, or a number outside 1 to 5, adds no condition. A blank situation is read as 'A', so
    // such orders appear under tab 1.
    if (f.Aba >= 1 && f.Aba <= 5)
        cond << TCondicaoPesquisa{QStringLiteral("COALESCE(NULLIF(TRIM(M.SITUACAO), ''), 'A') = ?"),
                                  {QString::fromLatin1(kLetraAba[f.Aba])}};
    const TConsultaPesquisa q = TPesquisaLista::Montar(QString::fromLatin1(kBase), cond, false, p.Ordem());
    c.Sql = q.sql;
    c.Parametros = q.parametros;
    return c;
}

QString TListaOS::Letra(const QString& situacao)
{
    const QString l = situacao.trimmed().toUpper();
    return l.isEmpty() ? QStringLiteral("A") : l;
}

QString TListaOS::TextoSituacao(const QString& letra)
{
    const QString l = Letra(letra);
    if (l == QLatin1String("O")) return QStringLiteral("ORÇAMENTO");
    if (l == QLatin1String("F")) return QStringLiteral("CONCLUÍDA");
    if (l == QLatin1String("I")) return QStringLiteral("FATURADA");
    if (l == QLatin1String("C")) return QStringLiteral("CANCELADA");
    // "A" and any letter not listed above end here; Cor and Tinta fall back in the same way, so
    // text and colours agree.
    return QStringLiteral("EM ABERTO");
}

QString TListaOS::Cor(const QString& letra)
{
    const QString l = Letra(letra);
    if (l == QLatin1String("O")) return QStringLiteral("#E67E22");
    if (l == QLatin1String("F")) return QStringLiteral("#4CAF50");
    if (l == QLatin1String("I")) return QStringLiteral("#8D57B0");
    if (l == QLatin1String("C")) return QStringLiteral("#838383");
    return QStringLiteral("#2B86D7");
}

QString TListaOS::Tinta(const QString& letra)
{
    const QString l = Letra(letra);
    if (l == QLatin1String("O")) return QStringLiteral("#FCF2E6");
    if (l == QLatin1String("F")) return QStringLiteral("#EAF5EA");
    if (l == QLatin1String("I")) return QStringLiteral("#F5ECF3");
    if (l == QLatin1String("C")) return QStringLiteral("#F2F2F2");
    return QStringLiteral("#EAF2FA");
}

int TListaOS::AbaDaLetra(const QString& letra)
{
    const QString l = Letra(letra);
    // Starts at 2 because tab 1 is the fallback: "I" gives 4, while a blank or unknown letter
    // gives 1.
    for (int i = 2; i <= 5; ++i)
        if (l == QLatin1String(kLetraAba[i])) return i;
    return 1;
}

namespace {

// Reads by position, so the order must match the SELECT of kBase, including DATA_EMISSAO at 8,
// which is not a grid column.
QVector<TLinhaListaOS> linhasDe(QSqlQuery& q)
{
    QVector<TLinhaListaOS> r;
    while (q.next()) {
        TLinhaListaOS l;
        l.Codigo = q.value(0).toInt();
        l.Situacao = TListaOS::Letra(q.value(1).toString());
        l.NumeroSerie = q.value(2).toString().trimmed();
        l.Inicio = q.value(3).toDate();
        l.Termino = q.value(4).toDate();
        l.Nome = q.value(5).toString().trimmed();
        l.Descricao = q.value(6).toString().trimmed();
        l.Total = Currency::fromVariant(q.value(7));
        l.Emissao = q.value(8).toDate();
        r << l;
    }
    return r;
}

// Adds rather than assigns, since several unlisted letters may each arrive as a group of their own
// and all go to Abertas.
void somar(TContadoresOS& c, const QString& letra, int n)
{
    const QString l = letra.trimmed().toUpper();
    if (l == QLatin1String("F")) c.Concluidas += n;
    else if (l == QLatin1String("C")) c.Canceladas += n;
    else if (l == QLatin1String("I")) c.Faturadas += n;
    else if (l == QLatin1String("O")) c.Orcamentos += n;
    else c.Abertas += n;
}

// Grouping by the normalised letter merges blank with 'A': 3 blank orders and 4 with 'A' come back
// as one group of 7.
const char* const kContagem = "SELECT COALESCE(NULLIF(TRIM(SITUACAO), ''), 'A'), COUNT(*) FROM OS_MASTER "
                              "WHERE CODIGO > 0 AND FK_EMPRESA = ? AND DATA_EMISSAO BETWEEN ? AND ? GROUP BY 1";

} // namespace

QVector<TLinhaListaOS> TListaOS::Carregar(const TConsultaOS& c)
{
    if (c.NadaAProcurar || c.Sql.isEmpty()) return {};
    QSqlQuery q = m_dados.Executa(c.Sql, c.Parametros);
    return linhasDe(q);
}

bool TListaOS::OrcamentoPeloTipo()
{
    // True when the company's default order type starts its orders as a budget.
    return TOSController::EspelhoInicialDoTipo(m_dados, TOSController::TipoOSPadraoDaEmpresa(m_dados)) == QLatin1String("O");
}

TContadoresOS TListaOS::Contar(int empresa, const QDate& inicio, const QDate& fim)
{
    TContadoresOS c;
    QSqlQuery q = m_dados.Executa(QString::fromLatin1(kContagem), {empresa, inicio, fim});
    while (q.next()) somar(c, q.value(0).toString(), q.value(1).toInt());
    // Releases the finished result before OrcamentoPeloTipo may query again.
    q.finish();
    // Existing budgets keep their counter visible even if the default type does not start with
    // one; the type is looked up only when there are none.
    c.OrcamentosVisivel = c.Orcamentos > 0 || OrcamentoPeloTipo();
    return c;
}

// Works only with the connection and values passed in, so the caller must obtain orcamentoPeloTipo
// beforehand, for which OrcamentoPeloTipo serves. Database failures come back in Erro. If the
// count fails after the rows were read, Linhas is already filled, so Erro must be checked first.
TResultadoListaOS TListaOS::Consultar(QSqlDatabase db, const TConsultaOS& c, int empresa, const QDate& inicio,
                                      const QDate& fim, bool orcamentoPeloTipo)
{
    TResultadoListaOS r;
    const auto executar = [&](QSqlQuery& q, const QString& sql, const QVariantList& p) {
        // Qt needs forward-only mode set before the query is executed. The values are bound by
        // position, in the order of the list.
        q.setForwardOnly(true);
        if (!q.prepare(sql)) return false;
        for (const QVariant& v : p) q.addBindValue(v);
        return q.exec();
    };
    // With nothing to search for, the rows stay empty but the counters are still fetched.
    if (!c.NadaAProcurar && !c.Sql.isEmpty()) {
        QSqlQuery q(db);
        if (!executar(q, c.Sql, c.Parametros)) {
            r.Erro = q.lastError().text();
            return r;
        }
        r.Linhas = linhasDe(q);
    }
    QSqlQuery q(db);
    if (!executar(q, QString::fromLatin1(kContagem), {empresa, inicio, fim})) {
        r.Erro = q.lastError().text();
        return r;
    }
    while (q.next()) somar(r.Contadores, q.value(0).toString(), q.value(1).toInt());
    r.Contadores.OrcamentosVisivel = r.Contadores.Orcamentos > 0 || orcamentoPeloTipo;
    return r;
}

QVector<TGrupoKanbanOS> TListaOS::GruposKanban()
{
    QVector<TGrupoKanbanOS> r;
    const int tipo = TOSController::TipoOSPadraoDaEmpresa(m_dados);
    const bool orcamento = TOSController::EspelhoInicialDoTipo(m_dados, tipo) == QLatin1String("O");
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, SITUACAO_ESPELHO FROM OS_STATUS WHERE FK_OS_TIPO = ? AND "
                                                 "COALESCE(ATIVO, 'S') = 'S' ORDER BY ORDEM, CODIGO"),
                                  {tipo});
    while (q.next()) {
        const QString l = Letra(q.value(1).toString());
        // A budget column is left out when the default type does not start as a budget. A status
        // with a blank SITUACAO_ESPELHO is grouped as "A".
        if (l == QLatin1String("O") && !orcamento) continue;
        r << TGrupoKanbanOS{q.value(0).toString().trimmed(), l};
    }
    return r;
}

bool TListaOS::PesquisaPorParte()
{
    // Only a stored "S", in either case and with blanks ignored, turns the option on; an empty
    // value means off.
    return m_dados.Valor(QStringLiteral("SELECT PESQUISA_POR_PARTE FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa})
               .toString()
               .trimmed()
               .toUpper() == QLatin1String("S");
}
