/*
 * Lists the road CT-es of the current company by status tab, period and search text, and runs the
 * actions on one of them. Filtrar turns these filters into a query and replaces the loaded rows,
 * which Total and Posicao then work on. The actions take a CODIGO and read the row from the
 * database again, so they judge its present status and not the one on screen. They leave the
 * loaded rows as they are: call Filtrar afterwards to see a changed status.
 */
#include "backoffice/transporte/cte/ListaCTe.h"

#include "backoffice/transporte/dados/DmCTe.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/TextoCampo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/cte/services/FiscCTe.h"

#include <QSqlQuery>

namespace transporte {

namespace {

using TextoCampo::avisar;
using TextoCampo::texto;
using TextoCampo::u;

// The order is shared with Titulos() and TLinhaCTe::Colunas(), and the constructor sorts by index
// 0, the number; move a column in all of them together.
QVector<TColunaPesquisa> colunas()
{
    // Road rows keep the value of the service in VALOR_SERVICO (TOTAL belongs to the CT-e OS).
    return {{u("Número"), QStringLiteral("NUMERO"), TTipoPesquisa::CodigoTexto, {}},
            {QStringLiteral("Data"), QStringLiteral("DATA"), TTipoPesquisa::Nenhuma, {}},
            {QStringLiteral("Chave"), QStringLiteral("CHAVE"), TTipoPesquisa::Parte, {}},
            {QStringLiteral("Protocolo"), QStringLiteral("PROTOCOLO"), TTipoPesquisa::Parte, {}},
            {QStringLiteral("Total"), QStringLiteral("VALOR_SERVICO"), TTipoPesquisa::Valor, {}}};
}

// Indexed by tab, so the order must match Abas(): tab 1, "Aberto", is "A". A new status also
// changes the limit of 5 in SituacaoDaAba.
const char* const kSituacoes[] = {"T", "A", "C", "D", "I"};

} // namespace

// The decimal point becomes a comma and no thousands mark is added: 1234.50 is shown as 1234,50.
// An invalid date gives an empty cell.
QStringList TLinhaCTe::Colunas() const
{
    return {QString::number(numero), data.toString(QStringLiteral("dd/MM/yyyy")), chave, protocolo,
            valorServico.toString(2).replace(QLatin1Char('.'), QLatin1Char(','))};
}

TListaCTe::TListaCTe(TDados& dados) : m_dados(dados), m_pesquisa(colunas()), m_cartas(dados)
{
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(dados));
    // The highest number first, as a second click on the number title.
    m_pesquisa.Clicar(0);
    m_pesquisa.Clicar(0);
}

QStringList TListaCTe::Titulos()
{
    return {u("Número"), QStringLiteral("Data"), QStringLiteral("Chave"), QStringLiteral("Protocolo"), QStringLiteral("Total")};
}

QStringList TListaCTe::Abas()
{
    return {QStringLiteral("Transmitido"), QStringLiteral("Aberto"), QStringLiteral("Cancelado"), QStringLiteral("Duplicidade"),
            QStringLiteral("Inutilizado")};
}

// A tab outside 0 to 4 falls back to "T", so the query still has a status to filter by.
QString TListaCTe::SituacaoDaAba(int a)
{
    return a >= 0 && a < 5 ? QString::fromLatin1(kSituacoes[a]) : QStringLiteral("T");
}

// An unknown status gives an empty label, not the raw letter.
QString TListaCTe::RotuloSituacao(const QString& s)
{
    if (s == QLatin1String("A")) return QStringLiteral("ABERTA");
    if (s == QLatin1String("T")) return QStringLiteral("TRANSMITIDA");
    if (s == QLatin1String("C")) return QStringLiteral("CANCELADA");
    if (s == QLatin1String("D")) return QStringLiteral("DUPLICIDADE");
    if (s == QLatin1String("I")) return QStringLiteral("INUTILIZADA");
    return QString();
}

// PodeIncluir, PodeAlterar and Cancelar do not consult these rights; they test the data alone.
void TListaCTe::CarregarDireitos(const QString& menu, const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, menu, form);
}

void TListaCTe::ConferirTerminal()
{
    ConferirTerminalCTe(m_dados);
}

TConsultaPesquisa TListaCTe::MontarConsulta(const QString& t) const
{
    QList<TCondicaoPesquisa> condicoes;
    condicoes << TCondicaoPesquisa{QStringLiteral("SITUACAO = ?"), {SituacaoDaAba(aba)}};
    // A search text that yields no condition leaves the tab as the sole extra filter.
    if (const auto c = m_pesquisa.Condicao(t)) condicoes << *c;
    return TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO, NUMERO, DATA, CHAVE, PROTOCOLO, VALOR_SERVICO, SITUACAO "
                                                 "FROM CTE_MASTER WHERE CODIGO > 0 AND FKEMPRESA = ? AND DATA BETWEEN ? AND ? "
                                                 "AND COALESCE(MODELO, 57) = 57 /*where*/"),
                                  condicoes, true, m_pesquisa.Ordem(), {m_dados.idEmpresa, de, ate});
}

// Fields are read by position, so the SELECT in MontarConsulta and these indexes must change
// together. The rows gather in a local list; if the query raises, the previous list stays whole.
void TListaCTe::Filtrar(const QString& t)
{
    const TConsultaPesquisa c = MontarConsulta(t);
    std::vector<TLinhaCTe> linhas;
    QSqlQuery q = m_dados.Executa(c.sql, c.parametros);
    while (q.next()) {
        TLinhaCTe l;
        l.codigo = q.value(0).toInt();
        l.numero = q.value(1).toInt();
        l.data = q.value(2).toDate();
        l.chave = texto(q.value(3));
        l.protocolo = texto(q.value(4));
        l.valorServico = Currency::fromVariant(q.value(5));
        l.situacao = texto(q.value(6));
        linhas.push_back(l);
    }
    m_linhas = std::move(linhas);
}

// Sums the loaded rows, so the total follows the tab, period and search of the last Filtrar; an
// empty list gives 0.
Currency TListaCTe::Total() const
{
    Currency t;
    for (const TLinhaCTe& l : m_linhas) t += l.valorServico;
    return t;
}

// -1 when the row is not loaded, for example after a change of status moved it to another tab.
int TListaCTe::Posicao(int codigo) const
{
    for (int i = 0; i < int(m_linhas.size()); ++i)
        if (m_linhas[size_t(i)].codigo == codigo) return i;
    return -1;
}

bool TListaCTe::PodeIncluir()
{
    const QString serie =
        texto(m_dados.Valor(QStringLiteral("SELECT CTE_SERIE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {m_dados.idEmpresa}));
    // A missing parameter row, a NULL and a blank series are all treated as no series.
    if (serie.isEmpty()) {
        avisar(u("Cadaste o numero de Série do CTe"));
        return false;
    }
    return true;
}

// A CT-e transmitted since the list was loaded is refused, because the status is read anew. A row
// that no longer exists gives false without a message.
bool TListaCTe::PodeAlterar(int codigo)
{
    const auto l = LerLinhaEventoCTe(m_dados, codigo);
    if (!l) return false;
    if (l->situacao != QLatin1String("A")) {
        avisar(u("Não é possivel alterar CTe!"));
        return false;
    }
    return true;
}

bool TListaCTe::Cancelar(int codigo, TdmCTe& dm)
{
    dm.ConfiguraCTe();
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Deseja Cancelar CTe?"))) return false;
    const auto l = LerLinhaEventoCTe(m_dados, codigo);
    if (!l || l->situacao != QLatin1String("T")) return false;
    const std::optional<QString> just =
        ServicoDialogo::Atual().PedirTexto(QStringLiteral("Cancelamento CTe"), QStringLiteral("Justificativa"), QString(), QString(), QString());
    if (!just) return false;
    const QString xJust = just->trimmed();
    // Counted after trimming, so blanks do not help: 12 letters followed by 5 spaces count as 12
    // and are refused.
    if (xJust.size() < 15) {
        avisar(u("A Justificativa deve ter no minímo 15 caracteres!"));
        return false;
    }
    const QString cnpj = CnpjEventoCTe(m_dados, l->empresa);
    int cStat = 0;
    QString evento;
    // The lambda writes to cStat and evento by reference and both are read right after, so
    // Executar has to finish the request before it returns. Limpar drops documents left in the
    // component by earlier work.
    dm.Executar([&](TFiscCTe& m) {
        m.Limpar();
        if (!l->xml.trimmed().isEmpty()) m.Adicionar().LerXML(l->xml);
        cStat = m.Cancelar(l->chave, cnpj, l->protocolo, xJust, 1).cStat;
        evento = m.UltimoEventoProcessado();
    });
    // Comes after the request: an exception leaving Executar keeps the row at 'T'.
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE CTE_MASTER SET SITUACAO = 'C' WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e cancelado"), l->chave + QStringLiteral(" cStat ") + QString::number(cStat));
    // Made after the commit, since a page that fails must not undo a cancellation already
    // registered; the path is then empty and the method still returns true.
    m_pdfEvento = PaginaDoEvento(dm, evento, l->xml);
    TDialogo::Informar(QStringLiteral("CTe"), QStringLiteral("Cancelamento realizado com sucesso!"));
    return true;
}

// Sends and changes nothing; rows that already have status 'I' still appear under their tab.
void TListaCTe::Inutilizar()
{
    TDialogo::Informar(QStringLiteral("CTe"), u("Inutilização de numeração não existe no CT-e 4.00."));
}

bool TListaCTe::Recuperar(int codigo, TdmCTe& dm)
{
    TRegrasRecuperacaoCTe regras;
    regras.autorizada = QStringLiteral("T");
    regras.duplicidade = QStringLiteral("D");
    regras.semChave = QStringLiteral("A");
    const auto r = RecuperarCTe(m_dados, dm, codigo, regras);
    // True when the row was authorised or, having no key, was put back to 'A' without asking the
    // authority. False when the row was refused or the authority gave another answer.
    return r && (r->autorizado || !r->consultado);
}

// A missing row and a row without stored text both give an empty string.
QString TListaCTe::Xml(int codigo)
{
    const auto l = LerLinhaEventoCTe(m_dados, codigo);
    return l ? l->xml : QString();
}

// The letter calls share one m_cartas because it keeps the processed event of the last letter
// sent.
std::vector<TCartaCTe> TListaCTe::Cartas(int codigo)
{
    return m_cartas.Cartas(codigo);
}

// Stores the correction without transmitting it; EnviarCarta does that.
TCartaCTe TListaCTe::NovaCarta(int codigo, const QString& grupo, const QString& campo, const QString& valor)
{
    return m_cartas.NovaCarta(codigo, grupo, campo, valor);
}

bool TListaCTe::EnviarCarta(int codigo, TdmCTe& dm)
{
    return m_cartas.EnviarCarta(codigo, dm);
}

} // namespace transporte
