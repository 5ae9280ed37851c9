/*
 * Writes a sale's receipt row with its lines and totals, claims the row for sending and stores the
 * outcome. CriarNFCeMaster reads the settings, reserves row and number on a separate connection
 * that commits at once, then rebuilds header, lines and totals in one transaction on the program's
 * connection. A failure while building lines therefore leaves the reserved row and number in place
 * for the next call. ReivindicarEnvio then stamps the row so that one sender has it for a minute,
 * and GravarDesfecho records the reply. RenumerarAposFalha and GravarContingencia handle a send
 * without an answer and an issue in contingency.
 */
#include "pos/nfce/registro/RegistroNFCe.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/FbCliente.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/nfe/rules/NumeroTextoNFCe.h"
#include "fiscal/nfe/rules/RegrasCFOPNFCe.h"
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/nfce/registro/LinhasNFCe.h"
#include "pos/sale/Venda.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariantMap>

#include <map>
#include <optional>
#include <set>
#include <vector>

using uDespachoRetornoNFCe::TAcaoNFCe;
using uDespachoRetornoNFCe::TDesfechoNFCe;

namespace {

// Counts the first try as well: both retry loops start at 1 and go on while the attempt is below
// 5, so the fifth failure is thrown.
constexpr int kTentativasChave = 5; // a key taken by another terminal at the same moment
constexpr int kEsperaTravaSeg = 5;  // the record's own connection never waits longer

// Binds the parameters by position and throws ErroBanco on a failed prepare or exec, so callers
// don't test for errors. The returned query stands before its first row: call next() before
// reading a value.
QSqlQuery executa(QSqlDatabase db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    // Asks the driver for numbers as text, which keeps NUMERIC values from passing through a
    // double before they become Currency.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError(), sql.left(60));
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError(), sql.left(60));
    return q;
}

// The query must already stand on a row. Names are stored in upper case, so lookups have to use
// capitals; if two columns share a name, the later one wins.
QVariantMap linhaDe(const QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toUpper(), r.value(i));
    return m;
}

// An empty optional means that no row matched, which is different from a row full of nulls.
// Further rows are ignored.
std::optional<QVariantMap> primeira(QSqlDatabase db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q = executa(db, sql, params);
    if (!q.next()) return std::nullopt;
    return linhaDe(q);
}

// A column missing from the map and a null column both give an empty string, so a misspelt or
// unselected column goes unnoticed here.
QString texto(const QVariantMap& m, const char* coluna)
{
    return m.value(QLatin1String(coluna)).toString().trimmed();
}
QString flag(const QVariantMap& m, const char* coluna)
{
    return texto(m, coluna).toUpper();
}
// Gives 0 for a missing, null or non-numeric value; callers that need a real key test for at least
// 1.
int inteiro(const QVariantMap& m, const char* coluna)
{
    return m.value(QLatin1String(coluna)).toInt();
}
Currency dinheiro(const QVariantMap& m, const char* coluna)
{
    return Currency::fromVariant(m.value(QLatin1String(coluna)));
}

// A number setting kept as text (NUMERACAO_INICIAL): 1 when it is not a number.
int numeroInicial(const QVariantMap& terminal)
{
    // "250" gives 250, while an empty text or "abc" gives 1. A text of "0" is a valid number and
    // stays 0.
    bool ok = false;
    const int n = texto(terminal, "NUMERACAO_INICIAL").toInt(&ok);
    return ok ? n : 1;
}

QVariant nulo(QMetaType::Type t)
{
    return QVariant(QMetaType(t));
}
QVariant chaveOuNulo(int v)
{
    return v > 0 ? QVariant(v) : nulo(QMetaType::Int);
}
QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? nulo(QMetaType::QString) : QVariant(s);
}

// A receipt in one of these states can't be built again by ReservarRecibo. State D is on this list
// and also among those SqlReivindicacao accepts, so such a row can still be claimed for sending.
bool ehFinal(const QString& situacao)
{
    return situacao == QLatin1String("T") || situacao == QLatin1String("C") || situacao == QLatin1String("X") ||
           situacao == QLatin1String("D") || situacao == QLatin1String("I");
}

// The settings the record reads for a sale: its company's rows and the terminal's.
struct Contexto
{
    int empresa = 0;
    // Each map stays empty when its row doesn't exist; the readers above then give empty text or
    // zero.
    QVariantMap linhaEmpresa, parametros, terminal;
    // Read once for the receipt, so the emission date, the reform test and the tax class lookup
    // agree even if midnight passes while it is built.
    QDate hoje;
};

} // namespace

// Nested in the record, so these static functions can reach its data, log and own connection
// whatever their access. They receive the record or the database as an argument.
struct TRegistroNFCe::Interno
{
    // Keys come from the table's sequence, so two terminals never pick the same one. A key at or
    // below the greatest one stored (rows written with explicit keys by older programs or imports)
    // moves the sequence past it. The step is a whole number made here, never outside input.
    static int proximaChave(FbTransacao& t, const char* sequencia, const char* tabela)
    {
        // GEN_ID moves the sequence by n and returns the new value. Sequences stand outside
        // transactions, so a rollback leaves a gap and never hands the same value out again.
        auto passo = [&](qint64 n) {
            return t
                .ConsultarValor(
                    QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(QLatin1String(sequencia)).arg(n))
                .toLongLong();
        };
        const qint64 c = passo(1);
        const QString v = t.ConsultarValor(QStringLiteral("SELECT MAX(CODIGO) FROM %1").arg(QLatin1String(tabela)));
        const qint64 maior = v.isNull() ? 0 : v.toLongLong();
        // With 8 from the sequence and 20 as the greatest stored key, the step is 20 - 8 + 1 = 13
        // and the key is 21. The sequence then stands at 21, so the next call needs no jump.
        return static_cast<int>(c > maior ? c : passo(maior - c + 1));
    }

    // The company's, the sale settings' and the terminal's columns the record uses, in one read
    // (named: a SELECT * would have the driver ask the server about every NUMERIC column).
    static Contexto LerContexto(TRegistroNFCe& r, const TVenda& venda)
    {
        static const QStringList kEmpresa{
            QStringLiteral("ACRESCIMO_TAXA_SERVICO"), QStringLiteral("ALIQ_CBS"), QStringLiteral("ALIQ_IBS"),
            QStringLiteral("ATIVAR_REFORMA"),         QStringLiteral("CRT"),      QStringLiteral("EXIBE_ESTOQUE_FISCAL"),
            QStringLiteral("PRODUTO_TAXA_SERVICO"),   QStringLiteral("UF")};
        static const QStringList kParametros{QStringLiteral("AMBIENTE"), QStringLiteral("TIPO_APLICATIVO")};
        static const QStringList kTerminal{QStringLiteral("NUMERACAO_INICIAL"), QStringLiteral("SERIE"),
                                           QStringLiteral("USAR_NUMERO_INICIAL")};
        // Built once for the process. RDB$DATABASE has a single row, so the left joins still
        // return a row when the company, its settings or the terminal is missing. The three key
        // columns are added last because they serve as marks of which rows exist.
        static const QString kSql = [] {
            QStringList colunas;
            for (const QString& c : kEmpresa) colunas << QStringLiteral("E.") + c;
            for (const QString& c : kParametros) colunas << QStringLiteral("P.") + c;
            for (const QString& c : kTerminal) colunas << QStringLiteral("T.") + c;
            colunas << QStringLiteral("E.CODIGO") << QStringLiteral("P.EMPRESA") << QStringLiteral("T.NOME");
            return QStringLiteral("SELECT %1 FROM RDB$DATABASE LEFT JOIN EMPRESA E ON E.CODIGO = ? "
                                  "LEFT JOIN VENDAS_PARAMETROS P ON P.EMPRESA = ? "
                                  "LEFT JOIN VENDAS_TERMINAIS T ON T.NOME = ?")
                .arg(colunas.join(QStringLiteral(", ")));
        }();
        Contexto cx;
        // A sale without a company takes the one the program is working with.
        cx.empresa = venda.Cabecalho.Empresa >= 1 ? venda.Cabecalho.Empresa : r.m_dados.idEmpresa;
        QSqlQuery q = executa(r.m_dados.Conexao(), kSql, {cx.empresa, cx.empresa, TDados::Getcomputer()});
        if (q.next()) {
            // A row that does not exist leaves its map empty, as its own read would.
            const qsizetype base = kEmpresa.size() + kParametros.size() + kTerminal.size();
            int i = 0;
            // The index i runs on across the three calls, so they must follow the order of the
            // SELECT, and it advances even for a missing row. With 8, 2 and 3 columns the marks
            // stand at positions 13, 14 and 15.
            auto ler = [&](const QStringList& colunas, int existe, QVariantMap& m) {
                for (const QString& c : colunas) {
                    if (!q.value(int(base) + existe).isNull()) m.insert(c, q.value(i));
                    ++i;
                }
            };
            ler(kEmpresa, 0, cx.linhaEmpresa);
            ler(kParametros, 1, cx.parametros);
            ler(kTerminal, 2, cx.terminal);
        }
        cx.hoje = r.Agora().date();
        return cx;
    }

    // The sale's receipt row with its number: the existing row (refused when final; a number
    // reserved now when it has none), else a new row committed at once on the record's own
    // connection right after its number was reserved.
    static TReciboNFCe ReservarRecibo(TRegistroNFCe& r, int venda, const Contexto& cx)
    {
        // Looks for an existing row first, so calling again for the same sale reuses its receipt
        // and number instead of taking new ones.
        TReciboNFCe recibo = r.ReciboDaVenda(venda);
        if (recibo.Codigo > 0) {
            if (ehFinal(recibo.Situacao))
                throw ERegistroNFCe(
                    QStringLiteral("A NFC-e %1 desta venda ja tem situacao final (%2) e nao pode ser gerada de novo.")
                        .arg(recibo.Numero)
                        .arg(recibo.Situacao));
            // The row keeps its series with its number; an empty series takes the terminal's.
            if (recibo.Serie.isEmpty()) recibo.Serie = texto(cx.terminal, "SERIE");
            // A row of model 59 keeps whatever number it has. For the others, a number of zero or
            // less means that none was stored.
            if (recibo.Modelo != QLatin1String("59") && recibo.Numero <= 0) {
                // The last argument is false even if the terminal has its starting number switched
                // on: that switch is used, and cleared, only on the path that inserts a new row.
                recibo.Numero = r.m_dados.ProximoNumeroFiscal(QStringLiteral("65"), cx.empresa, recibo.Serie,
                                                              numeroInicial(cx.terminal), false);
                // The code is drawn for a given number, so it is renewed and stored together with
                // it.
                recibo.CNF = r.NovoCNF(recibo.Numero);
                try {
                    FbConexao& c = r.ConexaoPropria();
                    FbTransacao t(c, FbTransacao::Opcoes{false, true, kEsperaTravaSeg});
                    t.Iniciar();
                    t.Executar(
                        QStringLiteral("UPDATE NFCE_MASTER SET NUMERO = ?, CNF = ?, SERIE = ? WHERE CODIGO = ?"),
                        {QString::number(recibo.Numero), recibo.CNF, recibo.Serie, QString::number(recibo.Codigo)});
                    t.Commit();
                } catch (const std::exception& e) {
                    // The number was taken before this transaction began, so failing to store it
                    // leaves it without a receipt. The alert names number and series, and the
                    // error still goes to the caller.
                    if (r.m_log)
                        r.m_log->RegistrarAlerta(
                            recibo.Codigo,
                            QStringLiteral("Numero %1 da serie %2 reservado sem gravar no recibo (%3): inutilize-o.")
                                .arg(recibo.Numero)
                                .arg(recibo.Serie, QString::fromUtf8(e.what())));
                    throw;
                }
            }
            recibo.Novo = false;
            return recibo;
        }

        recibo = TReciboNFCe();
        recibo.Venda = venda;
        recibo.Serie = texto(cx.terminal, "SERIE");
        recibo.Modelo =
            flag(cx.parametros, "TIPO_APLICATIVO") == QLatin1String("S") ? QStringLiteral("59") : QStringLiteral("65");
        const bool usarInicial = flag(cx.terminal, "USAR_NUMERO_INICIAL") == QLatin1String("S");
        const int inicial = numeroInicial(cx.terminal);
        // Model 65 takes its number once, before the loop, so a retry after a duplicate key uses
        // the same number instead of leaving a gap. Model 59 works its number out inside each
        // attempt, because the greatest stored one may have changed.
        if (recibo.Modelo == QLatin1String("65"))
            recibo.Numero =
                r.m_dados.ProximoNumeroFiscal(QStringLiteral("65"), cx.empresa, recibo.Serie, inicial, usarInicial);
        // Logged under receipt 0, as there is no row to attach it to. Model 59 needs no alert: its
        // number is only calculated, not reserved.
        auto alertaReservado = [&](const QString& erro) {
            if (r.m_log && recibo.Modelo == QLatin1String("65"))
                r.m_log->RegistrarAlerta(0, QStringLiteral("Numero %1 da serie %2 reservado para a venda %3 sem recibo "
                                                           "gravado (%4): inutilize-o.")
                                                .arg(recibo.Numero)
                                                .arg(recibo.Serie)
                                                .arg(venda)
                                                .arg(erro));
        };
        for (int tentativa = 1;; ++tentativa) {
            try {
                // Each attempt has a transaction of its own, covering the number of model 59, the
                // key, the insert and the terminal's switch.
                FbTransacao t(r.ConexaoPropria(), FbTransacao::Opcoes{false, true, kEsperaTravaSeg});
                t.Iniciar();
                if (recibo.Modelo == QLatin1String("59")) {
                    if (usarInicial) {
                        recibo.Numero = inicial;
                    } else {
                        const QString maior = t.ConsultarValor(
                            QStringLiteral("SELECT MAX(NUMERO) FROM NFCE_MASTER WHERE SERIE = ? AND FKEMPRESA = ?"),
                            {recibo.Serie, QString::number(cx.empresa)});
                        const int n = maior.isNull() ? 0 : maior.toInt();
                        // After a greatest number of 120 comes 121; a series with no numbered row
                        // in this company starts at the terminal's initial number.
                        recibo.Numero = n > 0 ? n + 1 : inicial;
                    }
                }
                recibo.CNF = r.NovoCNF(recibo.Numero);
                recibo.Codigo = proximaChave(t, "GEN_NFCE_MASTER_ID", "NFCE_MASTER");
                t.Executar(
                    QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, FKEMPRESA, NUMERO, SERIE, MODELO, CNF, "
                                   "SITUACAO, DATA_EMISSAO, FLAG_CONTINGENCIA, TENTATIVAS_TRANSMISSAO) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 'O', ?, 'N', 0)"),
                    {QString::number(recibo.Codigo), QString::number(venda), QString::number(cx.empresa),
                     QString::number(recibo.Numero), recibo.Serie, recibo.Modelo, recibo.CNF,
                     cx.hoje.toString(Qt::ISODate)});
                // Cleared in the same transaction as the insert, so the switch stays on if the row
                // isn't stored and goes off as soon as one is.
                if (usarInicial)
                    t.Executar(QStringLiteral("UPDATE VENDAS_TERMINAIS SET USAR_NUMERO_INICIAL = 'N' WHERE NOME = ?"),
                               {TDados::Getcomputer()});
                t.Commit();
                break;
            } catch (const FbErro& e) {
                // A key clash is recognised by the word PRIMARY in the error text. Violations of
                // other constraints and lock errors don't match, so they raise the alert and end
                // the loop at once.
                const bool chaveDuplicada = e.Texto().contains(QLatin1String("PRIMARY"), Qt::CaseInsensitive);
                if (chaveDuplicada && tentativa < kTentativasChave) continue;
                alertaReservado(e.Texto());
                throw;
            } catch (const std::exception& e) {
                alertaReservado(QString::fromUtf8(e.what()));
                throw;
            }
        }
        // Repeats by hand the state the INSERT gave the row, since a new row isn't read back here.
        recibo.Situacao = QStringLiteral("O");
        recibo.Novo = true;
        return recibo;
    }

    // What the company's settings say of every line; the service fee gets a line of its own only
    // where the state's CFOP rules have one (CFOP 5949) and the reform is off.
    static uLinhasNFCe::TRegrasLinhas Regras(const Contexto& cx, const QString& modelo, Currency acrescimoVenda)
    {
        // Starts with every switch off; the code below turns on what the settings ask for.
        uLinhasNFCe::TRegrasLinhas g;
        const int crt = inteiro(cx.linhaEmpresa, "CRT");
        g.crtSimples = crt == 1 || crt == 4;
        const QVariant ativar = cx.linhaEmpresa.value(QStringLiteral("ATIVAR_REFORMA"));
        // The fee line looks at the company's switch alone, while g.reforma also depends on date
        // and environment. In production on 31 March 2026 with a null switch, g.reforma is false
        // but the fee still gets no line of its own.
        const bool reformaLigada = ativar.isNull() ? true : ativar.toBool();
        g.reforma = uLinhasNFCe::ReformaNasLinhas(cx.hoje, inteiro(cx.parametros, "AMBIENTE"), ativar);
        g.aliqIbs = uNumeroTextoNFCe::LerDecimal(cx.linhaEmpresa.value(QStringLiteral("ALIQ_IBS")).toString(),
                                                 Currency::fromRaw(1000));
        g.aliqCbs = uNumeroTextoNFCe::LerDecimal(cx.linhaEmpresa.value(QStringLiteral("ALIQ_CBS")).toString(),
                                                 Currency::fromRaw(9000))
                        .roundTo(4);
        g.fiscalApart = flag(cx.linhaEmpresa, "EXIBE_ESTOQUE_FISCAL") == QLatin1String("S");

        const bool taxaLigada = flag(cx.linhaEmpresa, "ACRESCIMO_TAXA_SERVICO") == QLatin1String("S");
        const int produtoTaxa = inteiro(cx.linhaEmpresa, "PRODUTO_TAXA_SERVICO");
        // A surcharge of zero or less needs no decision, so neither the rule search nor the
        // warning runs.
        if (taxaLigada && acrescimoVenda > Currency()) {
            const QString uf = flag(cx.linhaEmpresa, "UF");
            std::optional<int> regra;
            // The search is made only for model 65 with a fee product set and the switch off. In
            // any other case regra stays empty, linhaTaxa stays false and the surcharge remains on
            // the lines.
            if (modelo == QLatin1String("65") && produtoTaxa >= 1 && !reformaLigada)
                regra = uRegrasCFOPNFCe::IndiceExcecao(uf, QStringLiteral("5949"));
            if (regra) {
                // The fee line's CFOP, CST and CSOSN come from the state's rule, not from the fee
                // product's own record.
                const auto& linha = uRegrasCFOPNFCe::ExcecoesCFOPNFCe()[size_t(*regra)];
                g.linhaTaxa = true;
                g.cfopTaxa = QString::fromLatin1(linha.CFOP);
                g.cstTaxa = QString::fromLatin1(linha.CST);
                g.csosnTaxa = QString::fromLatin1(linha.CSOSN);
            } else {
                TLog::Aviso(QStringLiteral("Fiscal"), QStringLiteral("taxa de servico ligada mas nao aplicada"),
                            QStringLiteral("UF %1, modelo %2, produto %3, reforma %4 -- segue rateado")
                                .arg(uf, modelo)
                                .arg(produtoTaxa)
                                .arg(reformaLigada ? QStringLiteral("True") : QStringLiteral("False")));
            }
        }
        return g;
    }

    // Products of the sale, read in groups of this many (one statement each).
    static constexpr int kProdutosPorLeitura = 200;

    // Runs `ler` on the codes given, kProdutosPorLeitura at a time: `sql` with its "%1" made the
    // list of their parameters.
    template <typename F>
    static void PorGrupos(QSqlDatabase db, const std::set<int>& codigos, const QString& sql,
                          const QVariantList& antes, F&& ler)
    {
        // The codes come from a set, so each product is asked for once however often the sale
        // repeats it. An empty set runs no statement.
        std::vector<int> todos(codigos.begin(), codigos.end());
        // 450 codes make three reads, of 200, 200 and 50.
        for (std::size_t i = 0; i < todos.size(); i += kProdutosPorLeitura) {
            const std::size_t fim = std::min(todos.size(), i + kProdutosPorLeitura);
            // The fixed parameters are bound before the codes, so their marks must stand before
            // "%1" in the statement, as the date does in ProdutosFiscais.
            QVariantList params = antes;
            QStringList marcas;
            for (std::size_t k = i; k < fim; ++k) {
                params << todos[k];
                marcas << QStringLiteral("?");
            }
            QSqlQuery q = executa(db, sql.arg(marcas.join(QStringLiteral(", "))), params);
            while (q.next()) ler(q);
        }
    }

    // What the sale's products say of their lines: the measures that follow the description of
    // an item without a variant, and whether the item is a kit taken apart on fiscal documents
    // (EXPLODIR_NF and COMPOSICAO both "S"). One read for every product of the sale.
    struct TProdutoDoItem
    {
        QString medidas;
        bool explodir = false;
    };
    static std::map<int, TProdutoDoItem> ProdutosDosItens(QSqlDatabase db, const TVenda& venda)
    {
        std::set<int> codigos;
        // Items without a product key are left out; LinhasBase gives them no measures and doesn't
        // treat them as kits.
        for (const TItemVenda& it : venda.Itens)
            if (it.Produto >= 1) codigos.insert(it.Produto);
        std::map<int, TProdutoDoItem> r;
        PorGrupos(db, codigos,
                  QStringLiteral("SELECT CODIGO, MEDIDAS, EXPLODIR_NF, COMPOSICAO FROM PRODUTO WHERE CODIGO IN (%1)"),
                  {}, [&](const QSqlQuery& q) {
                      TProdutoDoItem p;
                      p.medidas = q.value(1).toString().trimmed();
                      p.explodir = q.value(2).toString().trimmed() == QLatin1String("S") &&
                                   q.value(3).toString().trimmed() == QLatin1String("S");
                      r.emplace(q.value(0).toInt(), p);
                  });
        return r;
    }

    // The sale's items as lines, kits taken apart into their components.
    static std::vector<uLinhasNFCe::TLinhaBase> LinhasBase(TDados& dados, const TVenda& venda)
    {
        const std::map<int, TProdutoDoItem> produtos = ProdutosDosItens(dados.Conexao(), venda);
        auto produto = [&](int codigo) {
            const auto p = produtos.find(codigo);
            // A product that wasn't found counts as having no measures and not being a kit.
            // GravarLinha is where a missing product stops the receipt.
            return p == produtos.end() ? TProdutoDoItem() : p->second;
        };
        std::vector<uLinhasNFCe::TLinhaBase> linhas;
        for (const TItemVenda& it : venda.Itens) {
            // The variant's size and colour; without one, the product's measures.
            QString sufixo;
            // Variant and measures exclude each other: an item with a variant never shows the
            // product's measures. An item \"Tinta\" with measures \"3x4\" becomes \"Tinta - 3x4\".
            if (it.Grade > 0) {
                sufixo = dados.SufixoGrade(it.Produto, it.Grade);
            } else if (it.Produto > 0) {
                const QString medidas = produto(it.Produto).medidas;
                if (!medidas.isEmpty()) sufixo = QStringLiteral(" - ") + medidas;
            }
            const QString descricao = it.DescricaoProduto.trimmed() + sufixo;
            TItensKitFiscal kit;
            if (it.Produto >= 1 && produto(it.Produto).explodir)
                kit = dados.ExplodirKitFiscal(it.Codigo, it.Produto, it.ValorItem.toDouble(), it.Desconto.toDouble(),
                                              it.Acrescimo.toDouble());
            // A kit for which no components come back falls through to the code below and goes out
            // as an ordinary line.
            if (!kit.empty()) {
                for (const TItemKitFiscal& k : kit) {
                    uLinhasNFCe::TLinhaBase l;
                    l.produto = k.ID_PRODUTO;
                    // The quantity isn't rounded to cents, unlike the four amounts below, so a
                    // fraction such as 0.125 isn't cut to two decimals.
                    l.qtd = Currency::fromDouble(k.QTD);
                    l.preco = Currency::fromDouble(k.PRECO).roundCents();
                    l.valor = Currency::fromDouble(k.VALOR_ITEM).roundCents();
                    l.desconto = Currency::fromDouble(k.VDESCONTO).roundCents();
                    l.acrescimo = Currency::fromDouble(k.ACRESCIMO).roundCents();
                    l.descricao = descricao;
                    linhas.push_back(l);
                }
                continue;
            }
            uLinhasNFCe::TLinhaBase l;
            l.produto = it.Produto;
            l.similar = it.ProdutoSimilar;
            l.qtd = it.Qtd;
            l.preco = it.Preco;
            l.valor = it.ValorItem;
            l.desconto = it.Desconto;
            l.acrescimo = it.Acrescimo;
            l.lote = it.Lote;
            l.grade = it.Grade;
            l.descricao = descricao;
            linhas.push_back(l);
        }
        return linhas;
    }

    // Line keys from their sequence (see proximaChave): never the same for two terminals. The
    // receipt's lines take theirs as one block of the sequence.
    class ChavesLinhas
    {
    public:
        // Reserves the whole block at once. quantas must cover each later call of Proxima, the fee
        // line included.
        ChavesLinhas(QSqlDatabase db, int quantas)
        {
            // Without lines the sequence isn't touched. The initial bounds, 1 and 0, describe an
            // empty block, so a call to Proxima would throw.
            if (quantas < 1) return;
            QSqlQuery q = executa(db, QStringLiteral("SELECT COALESCE(MAX(CODIGO), 0) FROM NFCE_DETALHE"));
            q.next();
            const qint64 maior = q.value(0).toLongLong();
            auto passo = [&](qint64 n) {
                QSqlQuery g =
                    executa(db, QStringLiteral("SELECT GEN_ID(GEN_NFCE_DETALHE_ID, %1) FROM RDB$DATABASE").arg(n));
                g.next();
                return g.value(0).toLongLong();
            };
            // With the sequence at 10 and three lines, the block ends at 13 and covers 11 to 13.
            qint64 ultima = passo(quantas);
            // A block that reaches keys stored with explicit values moves the sequence past them.
            if (ultima - quantas + 1 <= maior) ultima = passo(maior - ultima + quantas);
            m_proxima = ultima - quantas + 1;
            m_ultima = ultima;
        }
        int Proxima()
        {
            // Asking for more keys than were reserved stops the receipt, since the next numbers
            // may belong to another terminal.
            if (m_proxima > m_ultima) throw ERegistroNFCe(QStringLiteral("Chaves das linhas da NFC-e esgotadas."));
            return static_cast<int>(m_proxima++);
        }

    private:
        qint64 m_proxima = 1;
        qint64 m_ultima = 0;
    };

    // The product's columns a line uses, named (a SELECT * would have the driver ask the server
    // for each of the table's NUMERIC columns).
    static const QStringList& ColunasProduto()
    {
        // GravarLinha finds these columns by name in a map. One that it uses but that is missing
        // here reads as empty or zero without an error, so add it to this list first.
        static const QStringList c{
            QStringLiteral("ALIQ_COF"),  QStringLiteral("ALIQ_ICM"), QStringLiteral("ALIQ_PIS"),
            QStringLiteral("CEST"),      QStringLiteral("CFOP"),     QStringLiteral("CODBARRA"),
            QStringLiteral("CSOSN"),     QStringLiteral("CSTICMS"),  QStringLiteral("CSTS"),
            QStringLiteral("DESCRICAO"), QStringLiteral("NCM"),      QStringLiteral("REDUCAO_BASE"),
            QStringLiteral("TIPO"),      QStringLiteral("UNIDADE")};
        return c;
    }

    // What a line takes from its fiscal product: the product's columns, the IBPT row of its NCM
    // (the first by EX) and, with the reform, its tax class at the date.
    struct TProdutoFiscal
    {
        QVariantMap produto;
        // Empty when the NCM has no row; GravarLinha then stores zero taxes and adds an alert.
        std::optional<QVariantMap> ibpt;
        // Both stay empty when the reform is off, as their columns aren't selected.
        QString classe, cst;
    };
    // Every fiscal product of the lines, one read (in groups of kProdutosPorLeitura).
    static std::map<int, TProdutoFiscal> ProdutosFiscais(QSqlDatabase db, const std::set<int>& codigos,
                                                          bool reforma, const QDate& hoje)
    {
        static const QStringList kIbpt{QStringLiteral("MUNICIPAL"), QStringLiteral("ESTADUAL"),
                                       QStringLiteral("NACIONALFEDERAL"), QStringLiteral("IMPORTADOSFEDERAL")};
        // The values are read by position, so the order here is fixed: code at 0, the 14 product
        // columns from 1, the IBPT key at 15, its four rates from 16 and, with the reform, class
        // and CST at 20 and 21.
        QStringList colunas{QStringLiteral("P.CODIGO")};
        for (const QString& c : ColunasProduto()) colunas << QStringLiteral("P.") + c;
        colunas << QStringLiteral("I.CODIGO");
        for (const QString& c : kIbpt) colunas << QStringLiteral("I.") + c;
        if (reforma) colunas << QStringLiteral("R.R_CCLASSTRIB") << QStringLiteral("R.R_CST");
        // The inner SELECT picks a single IBPT row, so an NCM with several EX entries doesn't
        // multiply the product's rows. The left join keeps products whose NCM has none. The date's
        // mark comes before the list of codes, the order in which PorGrupos binds.
        const QString sql =
            QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM PRODUTO P LEFT JOIN IBPT I ON I.RDB$DB_KEY = (SELECT FIRST 1 X.RDB$DB_KEY FROM IBPT X "
                           "WHERE X.CODIGO = TRIM(P.NCM) ORDER BY COALESCE(X.EX, ''))") +
            (reforma ? QStringLiteral(" LEFT JOIN RESOLVE_CCLASSTRIB(1, P.CODIGO, ?, 'NFCe', 0) R ON 1 = 1")
                     : QString()) +
            QStringLiteral(" WHERE P.CODIGO IN (%1)");
        std::map<int, TProdutoFiscal> r;
        const int nProduto = int(ColunasProduto().size());
        PorGrupos(db, codigos, sql, reforma ? QVariantList{hoje} : QVariantList{}, [&](const QSqlQuery& q) {
            const int codigo = q.value(0).toInt();
            // Keeps the first row of a product; a repeated one is ignored.
            if (r.count(codigo)) return;
            TProdutoFiscal f;
            for (int i = 0; i < nProduto; ++i) f.produto.insert(ColunasProduto().at(i), q.value(1 + i));
            const int ibpt = 1 + nProduto;
            // No IBPT row for an empty NCM (its own read was never made).
            if (!q.value(ibpt).isNull() && !f.produto.value(QStringLiteral("NCM")).toString().trimmed().isEmpty()) {
                QVariantMap m;
                for (int i = 0; i < int(kIbpt.size()); ++i) m.insert(kIbpt.at(i), q.value(ibpt + 1 + i));
                f.ibpt = m;
            }
            if (reforma) {
                const int classe = ibpt + 1 + int(kIbpt.size());
                f.classe = q.value(classe).toString().trimmed();
                f.cst = q.value(classe + 1).toString().trimmed();
            }
            r.emplace(codigo, std::move(f));
        });
        return r;
    }

    // The statement of a line, prepared once for the receipt's lines.
    static QString SqlLinha()
    {
        // The marks must follow the order of `valores` in GravarLinha. The three ISS columns are
        // literal zeros and take no parameter, so a column added on one side only shifts the
        // binding of those after it. FKVENDA receives the receipt's key, not the sale's.
        return QStringLiteral(
            "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, FK_LOTE, FK_GRADE, COD_BARRA, NCM, "
            "CFOP, CST, CST_PIS, CST_COFINS, CSOSN, CEST, TIPO, UNIDADE, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
            "OUTROS, TOTAL, ALIQ_ICMS, P_REDUCAO_ICMS, BASE_ICMS, VALOR_ICMS, ALIQ_COFINS_ICMS, "
            "BASE_COFINS_ICMS, VALOR_COFINS_ICMS, ALIQ_PIS_ICMS, BASE_PIS_ICMS, VALOR_PIS_ICMS, BASE_ISS, "
            "ALIQ_ISS, VALOR_ISS, TRIB_MUN, TRIB_EST, TRIB_FED, TRIB_IMP, BASE_IBS_CBS, CCLASS_TRIB, "
            "CST_IBS_CBS, ALIQ_IBS_UF, VALOR_IBS_UF, ALIQ_IBS_MUN, VALOR_IBS_MUN, ALIQ_CBS, VALOR_CBS, "
            "VALOR_IS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    }

    // One line with its taxes, through the receipt's prepared statement of lines (`insercao`),
    // from its fiscal product as read for every line (`produtos`). An alert for a line whose NCM
    // has no IBPT row.
    static void GravarLinha(QSqlQuery& insercao, ChavesLinhas& chaves, int recibo, int item,
                            const uLinhasNFCe::TLinhaFiscal& f, const std::map<int, TProdutoFiscal>& produtos,
                            const uLinhasNFCe::TRegrasLinhas& regras, std::vector<QString>& alertas)
    {
        using namespace uLinhasNFCe;
        const TLinhaBase& l = f.linha;
        const auto fiscal = produtos.find(f.produtoFiscal);
        // The map holds the products that were found, so an absent code means that its record is
        // gone. The exception leaves the transaction unconfirmed, and no partial set of lines is
        // kept.
        if (fiscal == produtos.end())
            throw ERegistroNFCe(QStringLiteral("Produto codigo %1 (\"%2\") nao esta mais cadastrado. Edite ou exclua o "
                                               "item antes de emitir a NFC-e.")
                                    .arg(f.produtoFiscal)
                                    .arg(l.descricao));
        const QVariantMap& prod = fiscal->second.produto;

        const Currency aliqIcm = dinheiro(prod, "ALIQ_ICM");
        // Uses the base from LinhaFiscal, which already reflects the discount and whether the
        // surcharge belongs to the line.
        const TICMSLinha icms = ICMSLinha(f.base, aliqIcm, dinheiro(prod, "REDUCAO_BASE"), regras.crtSimples);
        const TPisCofinsLinha pc =
            PisCofinsLinha(f.base, aliqIcm, dinheiro(prod, "ALIQ_PIS"), dinheiro(prod, "ALIQ_COF"));

        // Approximate tax burden from the IBPT row of the NCM; no row: zero and an alert.
        const QString ncm = texto(prod, "NCM");
        // Starts at zero, which is what gets stored when there is no IBPT row.
        TTributosLinha trib;
        const std::optional<QVariantMap>& ibpt = fiscal->second.ibpt;
        if (ibpt) {
            using uNumeroTextoNFCe::LerDecimal;
            TAliquotasIBPT a;
            a.municipal = LerDecimal(texto(*ibpt, "MUNICIPAL"), Currency());
            a.estadual = LerDecimal(texto(*ibpt, "ESTADUAL"), Currency());
            a.nacional = LerDecimal(texto(*ibpt, "NACIONALFEDERAL"), Currency());
            a.importados = LerDecimal(texto(*ibpt, "IMPORTADOSFEDERAL"), Currency());
            trib = TributosLinha(f.base, a, texto(prod, "CSTICMS"));
        } else {
            // Collected and not logged here, because the transaction may still fail and be run
            // again; CriarNFCeMaster logs the alerts after the commit.
            alertas.push_back(QStringLiteral("NCM \"%1\" do produto %2 (\"%3\") sem linha na tabela IBPT: tributos "
                                             "aproximados do item %4 zerados. Atualize a tabela IBPT ou corrija o NCM "
                                             "no cadastro do produto.")
                                  .arg(ncm)
                                  .arg(f.produtoFiscal)
                                  .arg(texto(prod, "DESCRICAO"))
                                  .arg(item));
        }

        // IBS and CBS.
        const QVariant semValor = nulo(QMetaType::QString);
        // With the reform off these columns stay null, while VALOR_IBS_UF and VALOR_CBS still
        // receive the zeros of the default `ibs`.
        QVariant baseIbsCbs = semValor, cclass = semValor, cstIbsCbs = semValor, aliqIbsUf = semValor,
                 aliqIbsMun = semValor, aliqCbs = semValor, valorIbsMun = semValor, valorIs = semValor;
        TIBSCBSLinha ibs;
        if (regras.reforma) {
            // Must follow the ICMS and PIS/COFINS steps, whose amounts it takes. It receives the
            // line itself, since value, discount and surcharge go in separately.
            ibs = IBSCBSLinha(l, icms.valor, pc.valorPis, pc.valorCofins, regras.aliqIbs, regras.aliqCbs);
            const QString& classe = fiscal->second.classe;
            const QString& cst = fiscal->second.cst;
            baseIbsCbs = ibs.base.toVariant();
            // A product for which no class was found is stored with 000001, but an empty CST
            // becomes null.
            cclass = classe.isEmpty() ? QStringLiteral("000001") : classe;
            cstIbsCbs = textoOuNulo(cst);
            // The whole IBS rate and amount go to the UF columns; the municipal ones are stored as
            // zero.
            aliqIbsUf = regras.aliqIbs.toVariant();
            aliqIbsMun = Currency().toVariant();
            aliqCbs = regras.aliqCbs.toVariant();
            valorIbsMun = Currency().toVariant();
            valorIs = Currency().toVariant();
        }

        // Each position belongs to a mark in SqlLinha, so change the two together. Text columns
        // are cut to a fixed length before binding, and the product's CSTS serves both PIS and
        // COFINS.
        const QVariantList valores{chaves.Proxima(),
                 recibo,
                 f.produtoFiscal,
                 item,
                 chaveOuNulo(l.lote),
                 chaveOuNulo(l.grade),
                 texto(prod, "CODBARRA").left(14),
                 ncm,
                 texto(prod, "CFOP").left(4),
                 texto(prod, "CSTICMS").left(3),
                 texto(prod, "CSTS").left(2),
                 texto(prod, "CSTS").left(2),
                 texto(prod, "CSOSN").left(4),
                 texto(prod, "CEST").left(8),
                 texto(prod, "TIPO").left(1),
                 texto(prod, "UNIDADE").left(3),
                 l.qtd.toVariant(),
                 l.preco.toVariant(),
                 l.valor.toVariant(),
                 l.desconto.toVariant(),
                 l.acrescimo.toVariant(),
                 (l.valor - l.desconto + l.acrescimo).toVariant(),
                 icms.aliquota.toVariant(),
                 icms.reducao ? icms.reducao->toVariant() : semValor,
                 icms.base.toVariant(),
                 icms.valor.toVariant(),
                 pc.aliqCofins.toVariant(),
                 pc.baseCofins.toVariant(),
                 pc.valorCofins.toVariant(),
                 pc.aliqPis.toVariant(),
                 pc.basePis.toVariant(),
                 pc.valorPis.toVariant(),
                 trib.municipal.toVariant(),
                 trib.estadual.toVariant(),
                 trib.federal.toVariant(),
                 trib.importados.toVariant(),
                 baseIbsCbs,
                 cclass,
                 cstIbsCbs,
                 aliqIbsUf,
                 ibs.valorIbs.toVariant(),
                 aliqIbsMun,
                 valorIbsMun,
                 aliqCbs,
                 ibs.valorCbs.toVariant(),
                 valorIs};
        // The query was prepared once for the receipt, so every position is bound again and
        // nothing remains from the line before.
        for (int i = 0; i < valores.size(); ++i) insercao.bindValue(i, valores.at(i));
        // Thrown as ErroBanco so that CriarNFCeMaster can recognise a duplicate key and build the
        // lines again.
        if (!insercao.exec()) throw ErroBanco(insercao.lastError(), QStringLiteral("INSERT INTO NFCE_DETALHE"));
    }

    // The service fee as a line of its own.
    static void GravarLinhaTaxa(QSqlDatabase db, ChavesLinhas& chaves, int recibo, int item, int produtoTaxa,
                                Currency acrescimoVenda, const uLinhasNFCe::TRegrasLinhas& regras)
    {
        // Regras tests the surcharge before rounding and this tests it after: 0.004 turns the fee
        // line on, rounds to 0.00 and writes nothing here. The key reserved for it is then left
        // unused.
        if (acrescimoVenda.roundCents() <= Currency()) return;
        const auto p = primeira(db,
                                QStringLiteral("SELECT CODIGO, NCM, UNIDADE, TIPO, CSTS, ALIQ_PIS, ALIQ_COF, "
                                               "CODBARRA FROM PRODUTO WHERE CODIGO = ?"),
                                {produtoTaxa});
        // The fee product is read here and not with the lines' products, so its absence needs a
        // check of its own.
        if (!p)
            throw ERegistroNFCe(QStringLiteral("O produto %1, configurado como Taxa de Servico no cadastro da "
                                               "empresa, nao existe mais. Corrija em Cadastros > Empresa ou "
                                               "desmarque \"Acrescimo e Taxa de Servico\".")
                                    .arg(produtoTaxa));
        const QString ncm = texto(*p, "NCM");
        const uLinhasNFCe::TLinhaTaxa t =
            uLinhasNFCe::LinhaTaxa(acrescimoVenda, dinheiro(*p, "ALIQ_PIS"), dinheiro(*p, "ALIQ_COF"));
        // The line is one unit, with price, value and total equal to the fee. ICMS, ISS, tax
        // burden, IBS and CBS are literal zeros; only PIS and COFINS are calculated.
        executa(db,
                QStringLiteral(
                    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, COD_BARRA, NCM, CFOP, CST, "
                    "CSOSN, CST_PIS, CST_COFINS, TIPO, UNIDADE, QTD, PRECO, VALOR_ITEM, TOTAL, VDESCONTO, OUTROS, "
                    "ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, P_REDUCAO_ICMS, ALIQ_PIS_ICMS, BASE_PIS_ICMS, "
                    "VALOR_PIS_ICMS, ALIQ_COFINS_ICMS, BASE_COFINS_ICMS, VALOR_COFINS_ICMS, BASE_ISS, ALIQ_ISS, "
                    "VALOR_ISS, TRIB_MUN, TRIB_EST, TRIB_FED, TRIB_IMP, VALOR_IBS_UF, VALOR_CBS) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, 0, 0, 0, 0, 0, 0, ?, ?, ?, ?, ?, "
                    "?, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                {chaves.Proxima(),
                 recibo,
                 produtoTaxa,
                 item,
                 texto(*p, "CODBARRA").left(14),
                 ncm.isEmpty() ? QStringLiteral("00") : ncm,
                 regras.cfopTaxa,
                 regras.cstTaxa,
                 regras.csosnTaxa,
                 texto(*p, "CSTS").left(2),
                 texto(*p, "CSTS").left(2),
                 texto(*p, "TIPO").left(1),
                 texto(*p, "UNIDADE").left(3),
                 t.valor.toVariant(),
                 t.valor.toVariant(),
                 t.valor.toVariant(),
                 t.aliqPis.toVariant(),
                 t.basePis.toVariant(),
                 t.valorPis.toVariant(),
                 t.aliqCofins.toVariant(),
                 t.baseCofins.toVariant(),
                 t.valorCofins.toVariant()});
        TLog::Info(QStringLiteral("Fiscal"), QStringLiteral("taxa de servico lancada na NFC-e"),
                   QStringLiteral("item %1, CFOP %2, CST %3 / CSOSN %4, valor %5")
                       .arg(item)
                       .arg(regras.cfopTaxa, regras.cstTaxa, regras.csosnTaxa, t.valor.toString(2)));
    }

    // The row's totals from its lines as stored.
    static void GravarTotais(QSqlDatabase db, int recibo, bool crtSimples)
    {
        // Adds up the stored lines of the receipt, the fee line included, so it must run after the
        // last insert. The sums are cast to text so that Currency::parse gets the exact decimals.
        QSqlQuery s = executa(
            db,
            QStringLiteral("SELECT CAST(SUM(VALOR_ITEM) AS VARCHAR(40)), CAST(SUM(BASE_ICMS) AS VARCHAR(40)), "
                           "CAST(SUM(VALOR_ICMS) AS VARCHAR(40)), CAST(SUM(BASE_PIS_ICMS) AS VARCHAR(40)), "
                           "CAST(SUM(VALOR_PIS_ICMS) AS VARCHAR(40)), CAST(SUM(BASE_COFINS_ICMS) AS VARCHAR(40)), "
                           "CAST(SUM(VALOR_COFINS_ICMS) AS VARCHAR(40)), CAST(SUM(BASE_ISS) AS VARCHAR(40)), "
                           "CAST(SUM(VALOR_ISS) AS VARCHAR(40)), CAST(SUM(TRIB_MUN) AS VARCHAR(40)), "
                           "CAST(SUM(TRIB_FED) AS VARCHAR(40)), CAST(SUM(TRIB_EST) AS VARCHAR(40)), "
                           "CAST(SUM(TRIB_IMP) AS VARCHAR(40)), CAST(SUM(VDESCONTO) AS VARCHAR(40)), "
                           "CAST(SUM(OUTROS) AS VARCHAR(40)) FROM NFCE_DETALHE WHERE FKVENDA = ?"),
            {recibo});
        // An aggregate without GROUP BY returns one row even for a receipt with no lines; its sums
        // are then null, and soma turns them into zero.
        s.next();
        auto soma = [&](int i) {
            return s.value(i).isNull() ? Currency() : Currency::parse(s.value(i).toString()).value_or(Currency());
        };
        uLinhasNFCe::TSomasLinhas m;
        // The indexes follow the SELECT above, where TRIB_FED comes before TRIB_EST, the reverse
        // of the order used when the lines are inserted.
        m.valorItem = soma(0);
        m.baseIcms = soma(1);
        m.valorIcms = soma(2);
        m.basePis = soma(3);
        m.valorPis = soma(4);
        m.baseCofins = soma(5);
        m.valorCofins = soma(6);
        m.baseIss = soma(7);
        m.valorIss = soma(8);
        m.tribMun = soma(9);
        m.tribFed = soma(10);
        m.tribEst = soma(11);
        m.tribImp = soma(12);
        m.desconto = soma(13);
        m.outros = soma(14);
        const uLinhasNFCe::TTotaisRecibo t = uLinhasNFCe::TotaisRecibo(m, crtSimples);
        // Replaces the SUBTOTAL, DESCONTO and TOTAL that the header update took from the sale, and
        // leaves OUTROS as it was. For items of 100 and a fee line of 10, SUBTOTAL goes from 100
        // to 110 while OUTROS stays 0.
        executa(db,
                QStringLiteral("UPDATE NFCE_MASTER SET BASEICMS = ?, TOTALICMS = ?, BASEICMSPIS = ?, TOTALICMSPIS = ?, "
                               "BASEICMSCOF = ?, TOTALICMSCOFINS = ?, BASEISS = ?, TOTALISS = ?, TRIB_MUN = ?, "
                               "TRIB_FED = ?, TRIB_EST = ?, TRIB_IMP = ?, SUBTOTAL = ?, DESCONTO = ?, TOTAL = ? "
                               "WHERE CODIGO = ?"),
                {t.baseIcms.toVariant(), t.valorIcms.toVariant(), t.basePis.toVariant(), t.valorPis.toVariant(),
                 t.baseCofins.toVariant(), t.valorCofins.toVariant(), t.baseIss.toVariant(), t.valorIss.toVariant(),
                 t.tribMun.toVariant(), t.tribFed.toVariant(), t.tribEst.toVariant(), t.tribImp.toVariant(),
                 t.subtotal.toVariant(), t.desconto.toVariant(), t.total.toVariant(), recibo});
    }
};

// The log may be null; each use of it is tested first.
TRegistroNFCe::TRegistroNFCe(TDados& dados, TLogNFCe* log) : m_dados(dados), m_log(log) {}

TRegistroNFCe::~TRegistroNFCe() = default;

// A clock set in Relogio takes the place of the program's own, so dates can be fixed from outside.
QDateTime TRegistroNFCe::Agora() const
{
    if (Relogio) return Relogio();
    return TAmbiente::Atual().Agora();
}

QString TRegistroNFCe::NovoCNF(int numero) const
{
    const int c = GeradorCNF ? GeradorCNF(numero) : FiscDFeUtil::GerarCodigoDFe(numero, 8);
    // Pads with zeros to eight digits and keeps the last eight: 4321 becomes 00004321.
    return QStringLiteral("%1").arg(c, 8, 10, QLatin1Char('0')).right(8);
}

namespace {

// The name under which the attachment is found again among the driver's children, so no other
// child may use it.
constexpr const char* kNomeConexaoDoRegistro = "fisc-conexao-do-registro-nfce";

// The record's own attachment, kept with the program's connection (a child of its driver, gone
// with it): a counter issues one receipt after another, each through a record of its own, and an
// attachment costs the server far more than the few statements the record runs on it. It follows
// the program's attachment: made again when that one was opened again.
class ConexaoDoRegistro : public QObject
{
public:
    // As a child of the driver, the object is deleted by it, and the attachment goes with it.
    explicit ConexaoDoRegistro(QObject* driver) : QObject(driver)
    {
        setObjectName(QLatin1String(kNomeConexaoDoRegistro));
    }
    FbConexao conexao;
    QByteArray anexoDoPrograma; // the program's attachment it was made beside
};

// The program's attachment (the client's handle, as bytes), empty when it has none.
QByteArray anexoDe(const QSqlDatabase& db)
{
    // The bytes are a copy used only to compare one attachment with another, never to reach the
    // server.
    const QSqlDriver* d = db.driver();
    if (!d || !db.isOpen()) return {};
    const QVariant h = d->handle();
    if (!h.isValid() || !h.constData()) return {};
    return QByteArray(static_cast<const char*>(h.constData()), h.metaType().sizeOf());
}

} // namespace

// Callers must not close the connection they receive or keep it after the program's connection is
// gone: in the usual case it belongs to the driver and serves other records too.
FbConexao& TRegistroNFCe::ConexaoPropria()
{
    const QSqlDatabase db = m_dados.Conexao();
    const QByteArray anexo = anexoDe(db);
    QSqlDriver* driver = db.driver();
    // Without a driver of this thread to keep it, the attachment is the record's alone.
    if (!driver || anexo.isEmpty() || driver->thread() != QThread::currentThread()) {
        // The record's own attachment is opened at the first use and reused for as long as it
        // stays open.
        if (!m_conexao || !m_conexao->Aberta()) {
            auto c = std::make_unique<FbConexao>();
            c->Abrir(FbParametros::De(db));
            m_conexao = std::move(c);
        }
        return *m_conexao;
    }
    // Looked up as a plain QObject by name, because findChild can't tell apart a class without its
    // own meta-object. The cast relies on ConexaoDoRegistro being the one class that uses this
    // name.
    auto* guardada = static_cast<ConexaoDoRegistro*>(
        driver->findChild<QObject*>(QLatin1String(kNomeConexaoDoRegistro), Qt::FindDirectChildrenOnly));
    if (!guardada) guardada = new ConexaoDoRegistro(driver);
    // Different bytes mean that the program's connection was opened again, perhaps on another
    // database, so the old attachment is closed and replaced below.
    if (guardada->conexao.Aberta() && guardada->anexoDoPrograma != anexo) guardada->conexao.Fechar();
    if (!guardada->conexao.Aberta()) {
        guardada->conexao.Abrir(FbParametros::De(db));
        // Stored only after the opening worked. If Abrir throws, the connection stays closed and
        // the next call tries again.
        guardada->anexoDoPrograma = anexo;
    }
    return guardada->conexao;
}

TReciboNFCe TRegistroNFCe::Recibo(int codigo)
{
    TReciboNFCe r;
    const auto m =
        primeira(m_dados.Conexao(),
                 QStringLiteral("SELECT CODIGO, FK_VENDA, FKEMPRESA, NUMERO, SERIE, MODELO, CNF, SITUACAO, CHAVE "
                                "FROM NFCE_MASTER WHERE CODIGO = ?"),
                 {codigo});
    // A receipt that doesn't exist comes back with its defaults; callers recognise it by a Codigo
    // of 0.
    if (!m) return r;
    r.Codigo = inteiro(*m, "CODIGO");
    r.Venda = inteiro(*m, "FK_VENDA");
    r.Empresa = inteiro(*m, "FKEMPRESA");
    r.Numero = inteiro(*m, "NUMERO");
    r.Serie = texto(*m, "SERIE");
    r.Modelo = texto(*m, "MODELO");
    r.CNF = texto(*m, "CNF");
    // Put in capitals because ehFinal compares with capital letters.
    r.Situacao = flag(*m, "SITUACAO");
    r.Chave = texto(*m, "CHAVE");
    return r;
}

TReciboNFCe TRegistroNFCe::ReciboDaVenda(int venda)
{
    // If a sale has several receipts, the one with the lowest key is used each time.
    const QVariant c = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 CODIGO FROM NFCE_MASTER WHERE FK_VENDA = ? ORDER BY CODIGO"), {venda});
    if (c.isNull() || !c.isValid()) return {};
    return Recibo(c.toInt());
}

TReciboNFCe TRegistroNFCe::CriarNFCeMaster(const TVenda& venda)
{
    QSqlDatabase db = m_dados.Conexao();
    const Contexto cx = Interno::LerContexto(*this, venda);
    // Commits by itself before the transaction below starts. If the lines fail later, the row
    // keeps its number, and the next call finds it and builds it again.
    TReciboNFCe recibo = Interno::ReservarRecibo(*this, venda.Codigo(), cx);
    recibo.Empresa = cx.empresa;

    const Currency acrescimoVenda = venda.Cabecalho.Acrescimo;
    // Settled once, before the header and the lines, so that both agree on where the surcharge
    // goes: on the lines or on a line of its own.
    const uLinhasNFCe::TRegrasLinhas regras = Interno::Regras(cx, recibo.Modelo, acrescimoVenda);
    const uLinhasNFCe::TCabecalhoRecibo cabecalho = uLinhasNFCe::CabecalhoRecibo(venda.Cabecalho, regras.linhaTaxa);

    // Refresh, lines and totals: one transaction.
    std::vector<QString> alertas;
    for (int tentativa = 1;; ++tentativa) {
        // Drops the alerts of an attempt that was undone; otherwise a retry would log them twice.
        alertas.clear();
        try {
            TransacaoDados tx(db);
            // Rewrites the header on every call, since the sale may have changed since the row was
            // made. ID_CLIENTE is the exception: a customer already on the row stays, and only
            // null or 0 takes the sale's.
            executa(
                db,
                QStringLiteral("UPDATE NFCE_MASTER SET FKEMPRESA = ?, DATA_EMISSAO = ?, DATA_SAIDA = ?, DINHEIRO = ?, "
                               "OBSERVACOES = ?, ID_CLIENTE = COALESCE(NULLIF(ID_CLIENTE, 0), ?), FK_USUARIO = ?, "
                               "FK_CAIXA = ?, SERIE = ?, FK_VENDEDOR = ?, CPF_NOTA = ?, SUBTOTAL = ?, OUTROS = ?, "
                               "DESCONTO = ?, TOTAL = ?, TIPO_DESCONTO = ?, TROCO = ? WHERE CODIGO = ?"),
                {cx.empresa, cx.hoje, cx.hoje, cabecalho.dinheiro, cabecalho.observacoes, cabecalho.cliente,
                 cabecalho.usuario, cabecalho.caixa, recibo.Serie, cabecalho.vendedor, cabecalho.cpfNota,
                 cabecalho.subtotal, cabecalho.outros, cabecalho.desconto, cabecalho.total, cabecalho.tipoDesconto,
                 cabecalho.troco, recibo.Codigo});
            // Removes the lines of an earlier build, so a second call replaces them instead of
            // doubling them.
            executa(db, QStringLiteral("DELETE FROM NFCE_DETALHE WHERE FKVENDA = ?"), {recibo.Codigo});

            // The lines' fiscal products and keys read once for all of them, their statement
            // prepared once.
            std::vector<uLinhasNFCe::TLinhaFiscal> linhas;
            std::set<int> fiscais;
            for (const uLinhasNFCe::TLinhaBase& l : Interno::LinhasBase(m_dados, venda)) {
                linhas.push_back(uLinhasNFCe::LinhaFiscal(l, regras));
                fiscais.insert(linhas.back().produtoFiscal);
            }
            const auto produtos = Interno::ProdutosFiscais(db, fiscais, regras.reforma, cx.hoje);
            // One key for each line and one more for the service fee, the exact number that the
            // calls below can ask for.
            Interno::ChavesLinhas chaves(db, int(linhas.size()) + (regras.linhaTaxa ? 1 : 0));
            QSqlQuery insercao(db);
            if (!linhas.empty() && !insercao.prepare(Interno::SqlLinha()))
                throw ErroBanco(insercao.lastError(), QStringLiteral("INSERT INTO NFCE_DETALHE"));
            // Items count from 1, and the fee takes the next number: after three lines it is item
            // 4.
            int n = 1;
            for (const uLinhasNFCe::TLinhaFiscal& l : linhas)
                Interno::GravarLinha(insercao, chaves, recibo.Codigo, n++, l, produtos, regras, alertas);
            if (regras.linhaTaxa)
                Interno::GravarLinhaTaxa(db, chaves, recibo.Codigo, n, inteiro(cx.linhaEmpresa, "PRODUTO_TAXA_SERVICO"),
                                         acrescimoVenda, regras);
            // Runs before the confirmation, so that lines and totals become visible together.
            Interno::GravarTotais(db, recibo.Codigo, regras.crtSimples);
            tx.Confirma();
            break;
        } catch (const ErroBanco& e) {
            // Two terminals took the same line key at once: build the lines again.
            if (e.tipo() == TipoErroBanco::ChaveDuplicada && tentativa < kTentativasChave) continue;
            throw;
        }
    }
    // Written after the commit, so the log speaks only of lines that were really stored.
    if (m_log)
        for (const QString& a : alertas) m_log->RegistrarAlerta(recibo.Codigo, a);

    // State and key are read again because the row may have changed since it was reserved; the
    // other fields keep the values worked out above.
    const TReciboNFCe atual = Recibo(recibo.Codigo);
    recibo.Situacao = atual.Situacao;
    recibo.Chave = atual.Chave;
    return recibo;
}

// --- Claim ----------------------------------------------------------------------------------

QString TRegistroNFCe::SqlReivindicacao()
{
    return SqlReivindicacao({});
}

QString TRegistroNFCe::SqlReivindicacao(const QStringList& colunas)
{
    // Test and stamp are one UPDATE, so two senders can't both pass the test. A row tried 40
    // seconds ago returns nothing, one tried 61 seconds ago is claimed, and a null time counts as
    // 1900. The extra columns are joined in as plain text, so pass only column names written in
    // code.
    return QStringLiteral("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = CURRENT_TIMESTAMP, CHAVE = COALESCE(?, CHAVE) "
                          "WHERE CODIGO = ? AND SITUACAO IN ('G', 'R', 'O', 'D') "
                          "AND COALESCE(ULTIMA_TENTATIVA, TIMESTAMP '1900-01-01 00:00:00') "
                          "< DATEADD(-1 MINUTE TO CURRENT_TIMESTAMP) RETURNING CODIGO") +
           (colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas.join(QStringLiteral(", ")));
}

bool TRegistroNFCe::ReivindicarEnvio(FbConexao& conexao, FbTransacao& t, int codigo, const QString& chave)
{
    // Makes the command anew on each call; the overload below takes a ready one, which suits a
    // caller that claims many rows.
    FbComando cmd(conexao, SqlReivindicacao());
    return ReivindicarEnvio(cmd, t, codigo, chave);
}

bool TRegistroNFCe::ReivindicarEnvio(FbComando& reivindicacao, FbTransacao& t, int codigo, const QString& chave)
{
    // An empty key is passed as a null string, so that COALESCE keeps the key already stored.
    const QStringList r = reivindicacao.Executar(t, {chave.isEmpty() ? QString() : chave, QString::number(codigo)});
    // No returned key means no claim: the receipt is missing, its state isn't a pending one, or it
    // was tried less than a minute ago.
    return !r.isEmpty() && !r.first().isNull();
}

bool TRegistroNFCe::ReivindicarEnvio(int codigo, const QString& chave, const QString& xml)
{
    FbConexao& c = ConexaoPropria();
    bool reivindicado = false;
    try {
        // Unlike the other transactions on this connection, it is opened with a wait of 0: a row
        // held by someone else counts as not claimed. Other database errors are thrown on.
        FbTransacao t(c, FbTransacao::Opcoes{false, false, 0});
        t.Iniciar();
        reivindicado = ReivindicarEnvio(c, t, codigo, chave);
        t.Commit();
    } catch (const FbErro& e) {
        if (!e.EhConflitoDeTrava()) throw;
        return false; // another program holds the row now
    }
    // The claim is already committed here. If storing the XML fails, the exception leaves the row
    // claimed without the new document, and it can be claimed again after a minute.
    if (reivindicado && !xml.isEmpty()) {
        // The row is this program's for the minute: the document follows its key, committed now:
        // on the program's connection when no transaction of a caller is open there, else on a
        // connection of its own.
        {
            TransacaoDados tx(m_dados.Conexao());
            // A transaction that isn't its own belongs to a caller, who could still undo it, so
            // the document must not depend on it.
            if (tx.Propria()) {
                executa(m_dados.Conexao(), QStringLiteral("UPDATE NFCE_MASTER SET XML = ? WHERE CODIGO = ?"),
                        {xml, codigo});
                tx.Confirma();
                return reivindicado;
            }
        }
        // Declared outside the block because the name is needed after `db` has gone: Qt wants no
        // QSqlDatabase object left when a connection is removed.
        QString nome;
        {
            QSqlDatabase db = m_dados.NovaConexao(QStringLiteral("recibo NFC-e"));
            nome = db.connectionName();
            try {
                TransacaoDados tx(db);
                executa(db, QStringLiteral("UPDATE NFCE_MASTER SET XML = ? WHERE CODIGO = ?"), {xml, codigo});
                tx.Confirma();
            } catch (...) {
                db.close();
                // Lets go of the connection before removing it, since `db` is still in scope
                // inside the catch.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(nome);
                throw;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
    return reivindicado;
}

// --- Outcome ------------------------------------------------------------------------------

QString TRegistroNFCe::MotivoPadrao(const TDesfechoNFCe& d)
{
    QString m;
    switch (d.Acao) {
    case TAcaoNFCe::Autorizada:
        m = QStringLiteral("Autorizado o uso da NFCe.");
        break;
    case TAcaoNFCe::FalhaComunicacao:
        m = QStringLiteral(
            "NFCe emitida em contingencia (sem conexao SEFAZ). Retransmissao automatica quando a conexao voltar.");
        break;
    case TAcaoNFCe::Rejeitada:
    case TAcaoNFCe::RejeitadaLocal: {
        // The plain-language title and advice; the raw text when the translation says nothing.
        const TMensagemSEFAZ t = d.Acao == TAcaoNFCe::Rejeitada
                                     ? uTradutorRetornoSEFAZ::TraduzirCStat(d.cStat, d.xMotivo)
                                     : uTradutorRetornoSEFAZ::TraduzirErroSchema(d.xMotivo);
        m = (t.Titulo + QLatin1Char(' ') + t.AcaoSugerida).trimmed();
        if (m.isEmpty()) m = d.xMotivo.trimmed().left(200);
        break;
    }
    default:
        // A reply with a status code is shown as \"code - text\"; without a code only the text
        // remains, cut to 200 characters.
        m = d.cStat != 0 ? QStringLiteral("%1 - %2").arg(d.cStat).arg(d.xMotivo.trimmed())
                         : d.xMotivo.trimmed().left(200);
        break;
    }
    // Added after the text was chosen, so a key named by the authority shows up whichever action
    // was taken.
    if (!d.ChaveCitada.isEmpty()) m += QStringLiteral(" [chave citada pela SEFAZ: %1]").arg(d.ChaveCitada);
    return m.left(1024);
}

bool TRegistroNFCe::GravarDesfecho(QSqlDatabase db, const TGravacaoDesfechoNFCe& g, const QDateTime& agora,
                                   bool somentePendente)
{
    const TDesfechoNFCe& d = g.Desfecho;
    // A reason or protocol given by the caller takes precedence over the one in the outcome.
    const QString motivo = (g.Motivo.isEmpty() ? MotivoPadrao(d) : g.Motivo).left(1024);
    const QString protocolo = g.Protocolo.isEmpty() ? d.Protocolo : g.Protocolo;
    QStringList sets;
    QVariantList params;
    // Adds column and value together, so marks and parameters stay in step. Assignments without a
    // parameter go straight into `sets`, and the receipt's key must be the last parameter, for the
    // WHERE.
    auto set = [&](const char* coluna, const QVariant& v) {
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(coluna));
        params << v;
    };
    // Fields without a value are left out of the UPDATE, so an outcome with no state, key or
    // document leaves the stored ones alone.
    if (!d.Situacao.isEmpty()) set("SITUACAO", d.Situacao);
    if (d.Fecha) {
        set("FLAG", QStringLiteral("N"));
        set("ABERTO", QStringLiteral("N"));
        set("DATA_EMISSAO", agora.date());
        set("DATA_SAIDA", agora.date());
        set("HORA_EMISSAO", agora.time());
        set("HORA_SAIDA", agora.time());
    }
    if (g.Venda > 0) set("FK_VENDA", g.Venda);
    // Only the document's own key is ever stored; a key the authority names stays in the reason.
    if (g.Chave.size() == 44) set("CHAVE", g.Chave);
    if (!protocolo.trimmed().isEmpty()) set("PROTOCOLO", protocolo.trimmed().left(20));
    if (!g.Xml.trimmed().isEmpty()) set("XML", g.Xml);
    set("ULTIMO_CSTAT", d.cStat);
    set("ULTIMO_XMOTIVO", motivo);
    sets << QStringLiteral("ULTIMA_TENTATIVA = CURRENT_TIMESTAMP");
    // A null count becomes 1 on the first outcome. The new time also starts the minute in which
    // the row can't be claimed again.
    sets << QStringLiteral("TENTATIVAS_TRANSMISSAO = COALESCE(TENTATIVAS_TRANSMISSAO, 0) + 1");
    params << g.Codigo;
    QString sql = QStringLiteral("UPDATE NFCE_MASTER SET %1 WHERE CODIGO = ?").arg(sets.join(QStringLiteral(", ")));
    // Keeps a late reply from overwriting a receipt that has reached a state outside this list in
    // the meantime.
    if (somentePendente) sql += QStringLiteral(" AND SITUACAO IN ('G', 'R', 'O', 'D')");
    QSqlQuery q = executa(db, sql, params);
    if (q.numRowsAffected() > 0) return true;
    // No changed row can mean two things: the receipt exists but is no longer pending, which
    // returns false, or it doesn't exist, which throws. Without somentePendente only the second is
    // possible.
    if (somentePendente && executa(db, QStringLiteral("SELECT 1 FROM NFCE_MASTER WHERE CODIGO = ?"), {g.Codigo}).next())
        return false;
    throw ERegistroNFCe(QStringLiteral("NFCE_MASTER %1 nao encontrada ao gravar o retorno.").arg(g.Codigo));
}

TReciboNFCe TRegistroNFCe::RenumerarAposFalha(int codigo, const QString& motivo, bool ausente)
{
    // Keeps the old number, series and key for the alert, since the UPDATE below replaces or
    // clears them.
    const TReciboNFCe antes = Recibo(codigo);
    if (antes.Codigo == 0) throw ERegistroNFCe(QStringLiteral("NFCE_MASTER %1 nao encontrada.").arg(codigo));
    const QVariantMap terminal =
        primeira(m_dados.Conexao(), QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = ?"),
                 {TDados::Getcomputer()})
            .value_or(QVariantMap());
    // Reserved before the transaction starts, so a failure below leaves this new number without a
    // receipt, and the catch reports it.
    const int numero =
        m_dados.ProximoNumeroFiscal(QStringLiteral("65"), antes.Empresa, antes.Serie, numeroInicial(terminal), false);
    const QString cnf = NovoCNF(numero);
    // The old number can be voided at once if the key is known to be absent or if there is no full
    // key of 44 characters to ask about. Otherwise it is stored as P, and its key is checked
    // first.
    const bool inutilizar = ausente || antes.Chave.size() != 44;
    const QString alerta =
        QStringLiteral("Numero %1 da serie %2 (chave %3) abandonado apos envio sem resposta da SEFAZ (%4); "
                       "o recibo segue com o numero %5. %6")
            .arg(antes.Numero)
            .arg(antes.Serie, antes.Chave.isEmpty() ? QStringLiteral("sem chave") : antes.Chave, motivo.left(300))
            .arg(numero)
            .arg(inutilizar
                     ? QStringLiteral("A SEFAZ nao tem a chave: o numero %1 vai para a proxima inutilizacao da fila.")
                           .arg(antes.Numero)
                     : QStringLiteral("A chave sera consultada antes do envio do novo numero: se autorizada, "
                                      "ela fica sendo o recibo da venda; senao, o numero %1 sera inutilizado.")
                           .arg(antes.Numero));
    try {
        FbConexao& c = ConexaoPropria();
        FbTransacao t(c, FbTransacao::Opcoes{false, true, kEsperaTravaSeg});
        t.Iniciar();
        // Must run before the UPDATE: it copies number, series, key and XML from the row, and the
        // next statement overwrites or clears all of these but the series. Both share one
        // transaction, so the old number is never lost between them.
        t.Executar(
            QStringLiteral(
                "INSERT INTO NFCE_NUMERO_ABANDONADO (CODIGO, FK_NFCE_MASTER, NUMERO, SERIE, CHAVE, XML, SITUACAO, "
                "MOTIVO, DH_REGISTRO, DH_ATUALIZACAO) "
                "SELECT NEXT VALUE FOR GEN_NFCE_NUMERO_ABANDONADO_ID, CODIGO, NUMERO, SERIE, CHAVE, XML, ?, ?, "
                "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP FROM NFCE_MASTER WHERE CODIGO = ?"),
            {inutilizar ? QStringLiteral("I") : QStringLiteral("P"), motivo.left(1024), QString::number(codigo)});
        // Key and XML are cleared because they were made for the old number; the new document has
        // to bring its own.
        t.Executar(
            QStringLiteral("UPDATE NFCE_MASTER SET NUMERO = ?, CNF = ?, CHAVE = NULL, XML = NULL WHERE CODIGO = ?"),
            {QString::number(numero), cnf, QString::number(codigo)});
        t.Commit();
    } catch (const std::exception& e) {
        // Names the new number. The row still has the old one, since the transaction didn't
        // commit.
        if (m_log)
            m_log->RegistrarAlerta(codigo, QStringLiteral("Numero %1 da serie %2 reservado sem gravar no recibo (%3): "
                                                          "inutilize-o.")
                                               .arg(numero)
                                               .arg(antes.Serie, QString::fromUtf8(e.what())));
        throw;
    }
    // Logged only after the commit, when the change of number is certain.
    if (m_log) m_log->RegistrarAlerta(codigo, alerta);
    TLog::Aviso(QStringLiteral("NFCe"), QStringLiteral("numero abandonado apos envio sem resposta"), alerta);
    return Recibo(codigo);
}

void TRegistroNFCe::GravarContingencia(QSqlDatabase db, int codigo, const QString& chave, const QString& xml,
                                       const QString& motivo, const QString& justificativa)
{
    // Changes the row whatever its state, and an empty key or XML is written as null over the
    // stored one. The state O leaves it open to a later claim. ULTIMA_TENTATIVA isn't touched, so
    // this neither starts nor prolongs the minute's wait.
    executa(db,
            QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = ?, XML = ?, SITUACAO = 'O', FLAG_CONTINGENCIA = 'S', "
                           "DH_CONTINGENCIA = CURRENT_TIMESTAMP, MOTIVO_CONTINGENCIA = ?, X_JUST = ? WHERE CODIGO = ?"),
            {textoOuNulo(chave.left(50)), textoOuNulo(xml), motivo.left(256), justificativa.left(256), codigo});
}
