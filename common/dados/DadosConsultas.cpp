// Shared look-ups, checks and small targeted changes of the data module. Every value reaches
// the database as a bound parameter; the only column name that comes from data (the state of
// the ICMS table) is taken from a fixed list.
#include "common/base/Ambiente.h"
#include "common/dados/ConsultaCliente.h"
#include "common/base/Falhas.h"
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"
#include "common/db/ComandosPreparados.h"
#include "common/db/TransacaoDados.h"

#include <QHash>
#include <QSqlError>
#include <stdexcept>

// A text parameter compared with a column: typed wide, so that a value longer than the column
// simply matches nothing instead of failing with a truncation error.
#define P_TEXTO "CAST(? AS VARCHAR(8000))"

namespace {
// A NULL column and a missing row both end here as a null string, because Valor gives an invalid
// QVariant for no row and isNull() is true for that too. Callers of the name, e-mail and
// description look-ups therefore cannot tell the two cases apart.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}
// The same folding for numbers: 0 stands for NULL, for no row and for a value that does not
// convert.
int inteiro(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}
} // namespace

QString TDados::PegaNomePessoa(int id)
{
    return texto(Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {id}));
}

QString TDados::buscaemailPessoa(int Codigo)
{
    return texto(Valor(QStringLiteral("SELECT EMAIL1 FROM PESSOA WHERE CODIGO = ?"), {Codigo}));
}

int TDados::buscacodigoPessoa(const QString& referencia)
{
    // REFERENCIA is a number: a text that is not one cannot match any row.
    bool ok = false;
    // Parsed as 64 bits, so references beyond the int range still work. " 0042 " looks for 42,
    // while "42A" and an empty text give 0 without a query.
    const qlonglong ref = referencia.trimmed().toLongLong(&ok);
    if (!ok) return 0;
    return inteiro(Valor(QStringLiteral("SELECT CODIGO FROM PESSOA WHERE REFERENCIA = ?"), {ref}));
}

QString TDados::BuscaDescricaoProduto(int Codigo)
{
    return texto(Valor(QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = ?"), {Codigo}));
}

QString TDados::BuscaDescricaoProdutoBarra(const QString& Codigo)
{
    return texto(Valor(QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE CODBARRA = " P_TEXTO), {Codigo}));
}

// The caller's statement must have one placeholder and the product code as its first column.
// Unlike the other code look-ups, which give 0, this one raises when no row is found.
int TDados::buscacodigoProduto(const SqlConstante& sql, const QString& parametro)
{
    QSqlQuery q = Executa(sql.Texto(), {parametro});
    if (!q.next()) throw EDados("Produto não encontrado!");
    return inteiro(q.value(0));
}

// Several payment forms may share a type; the lowest code wins, and 0 means none. BuscaIntervalo
// orders the same way, so for one type both read the same row.
int TDados::buscafpg(const QString& tipo)
{
    return inteiro(Valor(
        QStringLiteral("SELECT FIRST 1 CODIGO FROM FORMA_PAGAMENTO WHERE TIPO = " P_TEXTO " ORDER BY CODIGO"), {tipo}));
}

int TDados::BuscaIntervalo(const QString& tipo)
{
    return inteiro(
        Valor(QStringLiteral("SELECT FIRST 1 INTERVALO FROM FORMA_PAGAMENTO WHERE TIPO = " P_TEXTO " ORDER BY CODIGO"),
              {tipo}));
}

int TDados::GetIdFormaForAtalho(const QString& sAtalho)
{
    return inteiro(
        Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM FORMA_PAGAMENTO WHERE ATALHO = " P_TEXTO " ORDER BY CODIGO"),
              {sAtalho}));
}

Currency TDados::BuscaTaxaCartao(int id)
{
    const QVariant v = Valor(QStringLiteral("SELECT SUM(TAXA) FROM FORMA_PAGAMENTO WHERE CODIGO = ?"), {id});
    // Only the conversion is guarded: a value that Currency refuses becomes a default Currency,
    // while a failure of the query above still reaches the caller.
    try {
        return Currency::fromVariant(v);
    } catch (...) {
        return {};
    }
}

// Adds up only the positive entries of one type in a sale: 50, 30 and -20 give 80. SUM returns a
// row even when nothing matches, and its NULL then goes to fromVariant.
Currency TDados::BuscaValor(int Codigo, const QString& tp)
{
    return Currency::fromVariant(Valor(QStringLiteral("SELECT SUM(VALOR) FROM VENDAS_FPG "
                                                      "WHERE VENDAS_MASTER = ? AND TIPO = " P_TEXTO " AND VALOR > 0"),
                                       {Codigo, tp}));
}

QString TDados::ColunaIcmsDoEstado(const QString& uf)
{
    // Built once, on the first call, and only read afterwards. Its values are the only texts that
    // BuscaIcms may put into a statement, so they must remain plain column names.
    static const QHash<QString, QString> colunas = [] {
        QHash<QString, QString> h;
        for (const char* e : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT",
                              "PA", "PB", "PE", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP"})
            h.insert(QString::fromLatin1(e), QString::fromLatin1(e));
        // These two states have columns whose names differ from their abbreviations.
        h.insert(QStringLiteral("PI"), QStringLiteral("P_I"));
        h.insert(QStringLiteral("TO"), QStringLiteral("T_O"));
        return h;
    }();
    // " pi " finds P_I. An unknown state gives a null string, which BuscaIcms takes as the sign to
    // refuse.
    return colunas.value(uf.trimmed().toUpper());
}

double TDados::BuscaIcms(const QString& tipo, const QString& UFOrigem, const QString& UFDestino)
{
    Q_UNUSED(tipo);
    const QString coluna = ColunaIcmsDoEstado(UFDestino);
    if (coluna.isEmpty()) throw EArgumentoInvalido(QStringLiteral("estado de destino inválido: ") + UFDestino);
    // A column name cannot be a bound parameter, so it is spliced in through %1, after the check
    // above. Destination "TO" makes the statement read SELECT FIRST 1 T_O, with the origin still
    // bound.
    const QVariant v =
        Valor(QStringLiteral("SELECT FIRST 1 %1 FROM TABELA_ICMS WHERE ORIGEM = " P_TEXTO).arg(coluna), {UFOrigem});
    return Currency::fromVariant(v).toDouble();
}

// Tries the exact name in the database first, then reads the cities of the state and compares them
// here, ignoring case and outer spaces. "são paulo" finds "SÃO PAULO", but "Sao Paulo" does not,
// as accents still count. Gives 0 when nothing matches.
int TDados::BuscaCodigoIbge(const QString& cidade, const QString& uf)
{
    const QVariant exato = Valor(
        QStringLiteral("SELECT CODIGO FROM CIDADE WHERE DESCRICAO = " P_TEXTO " AND UF = " P_TEXTO), {cidade, uf});
    // Tests for a row, not for a value: a match whose CODIGO is NULL ends the search with 0.
    if (exato.isValid()) return inteiro(exato);
    const QString procurada = cidade.trimmed();
    QSqlQuery q = Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM CIDADE WHERE UF = " P_TEXTO), {uf});
    while (q.next())
        if (q.value(1).toString().trimmed().compare(procurada, Qt::CaseInsensitive) == 0) return inteiro(q.value(0));
    return 0;
}

bool TDados::BuscaPlanoConta(int Codigo)
{
    // The query selects a constant, so a valid result means just that the row exists. The other
    // yes/no checks that select 1 rely on the same thing.
    return Valor(QStringLiteral("SELECT 1 FROM PLANO WHERE CODIGO = ?"), {Codigo}).isValid();
}

QString TDados::BuscarCFOP(const QString& CFOP)
{
    bool ok = false;
    const int codigo = CFOP.trimmed().toInt(&ok);
    // A code that is not a whole number raises instead of answering NAO: "5102 " is accepted,
    // "5.102" is not.
    if (!ok) throw EConvertError(QStringLiteral("'") + CFOP + QStringLiteral("' não é um valor inteiro válido"));
    return Valor(QStringLiteral("SELECT 1 FROM CFOP WHERE CODIGO = ?"), {codigo}).isValid() ? QStringLiteral("SIM")
                                                                                            : QStringLiteral("NAO");
}

bool TDados::checanfce(int Codigo)
{
    // Rows with a NULL SITUACAO are left out as well, since <> against NULL is never true in SQL.
    // Of the rest, only the one with the lowest CODIGO is looked at, and its number must be above
    // 0.
    const QVariant n = Valor(QStringLiteral("SELECT FIRST 1 NUMERO FROM NFCE_MASTER WHERE FK_VENDA = ? "
                                            "AND SITUACAO <> 'G' AND SITUACAO <> 'O' ORDER BY CODIGO"),
                             {Codigo});
    return n.isValid() && inteiro(n) > 0;
}

bool TDados::VendaTemDevolucaoAtiva(int aVenda)
{
    return Valor(QStringLiteral("SELECT FIRST 1 1 FROM DEVOLUCAO_MASTER WHERE FK_VENDA = ? AND SITUACAO IN ('A', 'F')"),
                 {aVenda})
        .isValid();
}

bool TDados::VerificaCodigoVenda(int Codigo)
{
    // False both for a sale that does not exist and for one in another situation than F.
    return Valor(QStringLiteral("SELECT 1 FROM VENDAS_MASTER WHERE CODIGO = ? AND SITUACAO = 'F'"), {Codigo}).isValid();
}

// Answers from the first EMPRESA row: the state must be CE, CRT must not be 4 (NULL passes) and
// the flag must be S. Only then does the start date decide, and without a date the rule already
// applies.
bool TDados::VinculacaoPagObrigatoriaCE()
{
    // Asked for every receipt: through the connection's prepared statements.
    TLeituraPreparada leitura(Conexao());
    const TLinhasLidas r =
        leitura.Consultar(QStringLiteral("SELECT FIRST 1 UF, CRT, OBRIG_VINC_PAG, DT_VIGENCIA_VINC_PAG FROM EMPRESA"));
    if (r.empty()) return false;
    const QVariantList& q = r[0];
    if (q.at(0).toString().trimmed() != QLatin1String("CE")) return false;
    if (!q.at(1).isNull() && q.at(1).toInt() == 4) return false;
    if (q.at(2).toString().trimmed() != QLatin1String("S")) return false;
    const QVariant vigencia = q.at(3);
    if (vigencia.isNull()) return true;
    const QDate inicio = vigencia.toDate();
    // 1899-12-30 is day zero of the Delphi date type, so a stored zero date shows up as that day
    // and must not count as a real start.
    if (!inicio.isValid() || inicio <= QDate(1899, 12, 30)) return true; // no start date set
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // The start day itself already counts.
    return hoje >= inicio;
}

QDate TDados::DataVigenciaGrupoVincPag(const QString& AGrupo, const QDateTime& ADtOverride)
{
    // A real override date wins over the group; day zero (1899-12-30) counts as not given.
    if (ADtOverride.isValid() && ADtOverride.date() > QDate(1899, 12, 30)) return ADtOverride.date();
    bool ok = false;
    int grupo = AGrupo.trimmed().toInt(&ok);
    // Text that is not a number joins group 3, and so does any number other than 1 and 2: " 2 "
    // gives 2 March 2026, "x" and "7" give 1 July 2026.
    if (!ok) grupo = 3;
    if (grupo == 1) return QDate(2026, 1, 5);
    if (grupo == 2) return QDate(2026, 3, 2);
    return QDate(2026, 7, 1);
}

void TDados::AlteraDataPreco(int Codigo)
{
    // CURRENT_DATE is the database server's date, not this computer's.
    Executa(QStringLiteral("UPDATE PRODUTO SET DATA_PRECO = CURRENT_DATE WHERE CODIGO = ?"), {Codigo});
    Commit();
}

void TDados::limpacadrapido()
{
    Executa(QStringLiteral("UPDATE PESSOA SET CNPJ = '' WHERE CNPJ = '000.000.000-00'"));
    Commit();
}

void TDados::estornaserial(int idSerial)
{
    // Inside a caller's open transaction the serial goes back with the rest of its unit.
    TransacaoDados t(Conexao());
    Executa(QStringLiteral(
                "UPDATE PRODUTO_SERIAL SET DOC_SAIDA = NULL, SITUACAO = NULL, DATA_BAIXA = NULL WHERE CODIGO = ?"),
            {idSerial});
    t.Confirma();
}

void TDados::LimpaReservadasVazias(int ACaixa, int ACodigoCorrente)
{
    if (ACaixa < 1) return;
    // Deletes only reserved sales (X) of this register that have no item and no table; NULL and 0
    // in FK_MESA both mean no table. The sale in progress may still be empty itself, so its code
    // is excluded.
    Executa(QStringLiteral("DELETE FROM VENDAS_MASTER V WHERE V.SITUACAO = 'X' AND V.FK_CAIXA = ? AND V.CODIGO <> ? "
                           "AND COALESCE(V.FK_MESA, 0) = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM VENDAS_DETALHE D WHERE D.FKVENDA = V.CODIGO)"),
            {ACaixa, ACodigoCorrente});
    Commit();
}

void TDados::LimpaTEF(const QString& NSU)
{
    // NSU is both the search key and one of the cleared columns, so a second call with the same
    // value finds nothing more.
    Executa(
        QStringLiteral("UPDATE VENDAS_FPG SET NSU = NULL, INDICE = NULL, REDE = NULL, REDECNPJ = NULL, FEZ_TEF = 'N' "
                       "WHERE NSU = " P_TEXTO),
        {NSU});
    Commit();
}

void TDados::ConsultaCliente(int& Codigo, QString& Razao, QString& Fantasia)
{
    try {
        TFabricaConsultaCliente* fabrica = TServico<TFabricaConsultaCliente>::Buscar();
        // Without a registered factory, or without a form from it, the three arguments stay as
        // they came.
        if (!fabrica) return;
        std::unique_ptr<TfrmConsCliente> tela = fabrica->Criar(*this);
        if (!tela) return;
        tela->ShowModal();
        // Copied while the form still exists: `tela` owns it and destroys it at the end of this
        // block.
        Codigo = tela->iCodCliente;
        Razao = tela->sRazao;
        Fantasia = tela->sFantasia;
    } catch (...) {
        // The caller keeps the values it had, as when the search is closed without a choice.
        IgnorarFalha(QStringLiteral("Consultas"), QStringLiteral("consulta de clientes"));
    }
}

// The stored reference must contain the whole question, not the reverse: "nota" finds a reference
// "emitir nota", but "como emitir nota" does not.
QString TDados::GptRuzavo(const QString& Pergunta)
{
    // CONTAINING: case-insensitive containment, no wildcard characters in the question.
    const QVariant r = Valor(
        QStringLiteral("SELECT FIRST 1 RESPOSTA FROM RUZAVO_GPT WHERE REFERENCIA CONTAINING " P_TEXTO), {Pergunta});
    // Only a missing row gives this sentence; a row with a NULL answer gives an empty text.
    if (!r.isValid()) return QStringLiteral("Ainda Não Tenho a resposta, mais estou trabalhando nisso.");
    return texto(r);
}

// Puts a backslash before each LIKE wildcard and before the backslash itself: 50%_A becomes
// 50\%\_A. The statement that uses the result must declare the backslash in its ESCAPE clause. The
// parameter hides the helper texto() inside this method.
QString TDados::EscapaLike(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + 4);
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) r += QLatin1Char('\\');
        r += c;
    }
    return r;
}
