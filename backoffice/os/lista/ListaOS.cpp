#include "backoffice/os/lista/ListaOS.h"
#include "backoffice/os/OSController.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace {

const char* const kCampos[TListaOS::kColunas] = {"CODIGO",    "SITUACAO", "NUMERO_SERIE", "DATA_INICIO",
                                                 "DATA_TERMINO", "NOME",  "DESCRICAO",    "TOTAL_GERAL"};
const char* const kTitulos[TListaOS::kColunas] = {"OS",     "Situação", "Nº Série",               "Início",
                                                  "Término", "Cliente", "Descrição / Equipamento", "Total"};

// The list's base text: the conditions go where the marker is.
const char* const kBase = "SELECT M.CODIGO, M.SITUACAO, M.NUMERO_SERIE, M.DATA_INICIO, M.DATA_TERMINO, M.NOME, "
                          "M.DESCRICAO, M.TOTAL_GERAL, M.DATA_EMISSAO FROM OS_MASTER M WHERE /*where*/";

const char* const kLetraAba[] = {"", "A", "F", "C", "I", "O"};

} // namespace

TListaOS::TListaOS(TDados& dados) : m_dados(dados) {}

QString TListaOS::Campo(int coluna)
{
    return coluna >= 0 && coluna < kColunas ? QString::fromLatin1(kCampos[coluna]) : QString::fromLatin1(kCampos[0]);
}

QString TListaOS::Titulo(int coluna)
{
    return coluna >= 0 && coluna < kColunas ? QString::fromUtf8(kTitulos[coluna]) : QString();
}

QString TListaOS::RotuloPesquisa(int coluna)
{
    if (coluna == 1) return QStringLiteral("Situação: filtre pelas abas ou pelos cartões");
    return QStringLiteral("Localizar <<") + Titulo(coluna) + QStringLiteral(">>");
}

TConsultaOS TListaOS::MontarConsulta(const TFiltroListaOS& f)
{
    TConsultaOS c;
    QStringList cond{QStringLiteral("M.CODIGO > 0"), QStringLiteral("M.FK_EMPRESA = ?"),
                     QStringLiteral("M.DATA_EMISSAO BETWEEN ? AND ?")};
    c.Parametros << f.Empresa << f.Inicio << f.Fim;
    const int coluna = (f.Coluna >= 0 && f.Coluna < kColunas) ? f.Coluna : 0;
    const QString texto = f.Texto.trimmed();
    const auto semelhante = [&](const char* campo, bool podeConter) {
        cond << QStringLiteral("M.%1 LIKE ? ESCAPE '\\'").arg(QLatin1String(campo));
        const QString escapado = TDados::EscapaLike(texto);
        c.Parametros << ((podeConter && f.PesquisaPorParte) ? QStringLiteral("%") : QString()) + escapado +
                            QStringLiteral("%");
    };
    switch (coluna) {
    case 0:
        if (!texto.isEmpty()) {
            bool ok = false;
            const int n = texto.toInt(&ok);
            if (!ok || n < 1) {
                c.NadaAProcurar = true;
                c.Aviso = QStringLiteral("Digite só o número da OS para pesquisar.");
                return c;
            }
            cond << QStringLiteral("M.CODIGO = ?");
            c.Parametros << n;
        }
        break;
    case 2:
        if (!texto.isEmpty()) semelhante("NUMERO_SERIE", false);
        break;
    case 3:
        cond << QStringLiteral("M.DATA_INICIO BETWEEN ? AND ?");
        c.Parametros << f.Inicio << f.Fim;
        break;
    case 4:
        cond << QStringLiteral("M.DATA_TERMINO BETWEEN ? AND ?");
        c.Parametros << f.Inicio << f.Fim;
        break;
    case 5:
        if (!texto.isEmpty()) semelhante("NOME", true);
        break;
    case 6:
        if (!texto.isEmpty()) semelhante("DESCRICAO", true);
        break;
    case 7:
        if (!texto.isEmpty()) {
            const std::optional<Currency> v = LerValorSimples(texto);
            if (!v) {
                c.NadaAProcurar = true;
                c.Aviso = QStringLiteral("Digite um valor para pesquisar pelo Total (por exemplo 150,00).");
                return c;
            }
            cond << QStringLiteral("M.TOTAL_GERAL >= ?");
            c.Parametros << v->toVariant();
        }
        break;
    default: break; // the situation: the tabs and the counters filter it
    }
    if (f.Aba >= 1 && f.Aba <= 5) {
        cond << QStringLiteral("COALESCE(NULLIF(TRIM(M.SITUACAO), ''), 'A') = ?");
        c.Parametros << QString::fromLatin1(kLetraAba[f.Aba]);
    }
    c.Sql = QString::fromLatin1(kBase).replace(QStringLiteral("/*where*/"), cond.join(QStringLiteral(" AND "))) +
            QStringLiteral(" ORDER BY M.") + Campo(coluna) + (f.Descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // One order for equal values: the newest order first within them.
    if (coluna != 0) c.Sql += QStringLiteral(", M.CODIGO DESC");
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
    for (int i = 2; i <= 5; ++i)
        if (l == QLatin1String(kLetraAba[i])) return i;
    return 1;
}

QVector<TLinhaListaOS> TListaOS::Carregar(const TConsultaOS& c)
{
    QVector<TLinhaListaOS> r;
    if (c.NadaAProcurar || c.Sql.isEmpty()) return r;
    QSqlQuery q = m_dados.Executa(c.Sql, c.Parametros);
    while (q.next()) {
        TLinhaListaOS l;
        l.Codigo = q.value(0).toInt();
        l.Situacao = Letra(q.value(1).toString());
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

TContadoresOS TListaOS::Contar(int empresa, const QDate& inicio, const QDate& fim)
{
    TContadoresOS c;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(SITUACAO), ''), 'A'), COUNT(*) FROM OS_MASTER "
                                                 "WHERE CODIGO > 0 AND FK_EMPRESA = ? AND DATA_EMISSAO BETWEEN ? AND ? "
                                                 "GROUP BY 1"),
                                  {empresa, inicio, fim});
    while (q.next()) {
        const QString l = q.value(0).toString().trimmed().toUpper();
        const int n = q.value(1).toInt();
        if (l == QLatin1String("F")) c.Concluidas += n;
        else if (l == QLatin1String("C")) c.Canceladas += n;
        else if (l == QLatin1String("I")) c.Faturadas += n;
        else if (l == QLatin1String("O")) c.Orcamentos += n;
        else c.Abertas += n;
    }
    q.finish();
    c.OrcamentosVisivel =
        c.Orcamentos > 0 ||
        TOSController::EspelhoInicialDoTipo(m_dados, TOSController::TipoOSPadraoDaEmpresa(m_dados)) == QLatin1String("O");
    return c;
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
        if (l == QLatin1String("O") && !orcamento) continue;
        r << TGrupoKanbanOS{q.value(0).toString().trimmed(), l};
    }
    return r;
}

bool TListaOS::PesquisaPorParte()
{
    return m_dados.Valor(QStringLiteral("SELECT PESQUISA_POR_PARTE FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa})
               .toString()
               .trimmed()
               .toUpper() == QLatin1String("S");
}
