#include "pos/nfce/registro/RegistroNFCe.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/FbCliente.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/nfe/rules/BaseIBSCBS.h"
#include "fiscal/nfe/rules/NumeroTextoNFCe.h"
#include "fiscal/nfe/rules/RegrasCFOPNFCe.h"
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"
#include "pos/nfce/log/LogNFCe.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

#include <optional>
#include <vector>

using uDespachoRetornoNFCe::TAcaoNFCe;
using uDespachoRetornoNFCe::TDesfechoNFCe;

namespace {

constexpr int kTentativasChave = 5;     // a key taken by another terminal at the same moment
constexpr int kEsperaTravaSeg = 5;      // the record's own connection never waits longer

QSqlQuery executa(QSqlDatabase db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError(), sql.left(60));
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError(), sql.left(60));
    return q;
}

QVariantMap linhaDe(const QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toUpper(), r.value(i));
    return m;
}

std::optional<QVariantMap> primeira(QSqlDatabase db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q = executa(db, sql, params);
    if (!q.next()) return std::nullopt;
    return linhaDe(q);
}

QString texto(const QVariantMap& m, const char* coluna) { return m.value(QLatin1String(coluna)).toString().trimmed(); }
QString flag(const QVariantMap& m, const char* coluna) { return texto(m, coluna).toUpper(); }
int inteiro(const QVariantMap& m, const char* coluna) { return m.value(QLatin1String(coluna)).toInt(); }
Currency dinheiro(const QVariantMap& m, const char* coluna) { return Currency::fromVariant(m.value(QLatin1String(coluna))); }

// A number setting kept as text (NUMERACAO_INICIAL): 1 when it is not a number.
int numeroInicial(const QVariantMap& terminal)
{
    bool ok = false;
    const int n = texto(terminal, "NUMERACAO_INICIAL").toInt(&ok);
    return ok ? n : 1;
}

QVariant nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }
QVariant chaveOuNulo(int v) { return v > 0 ? QVariant(v) : nulo(QMetaType::Int); }
QVariant textoOuNulo(const QString& s) { return s.isEmpty() ? nulo(QMetaType::QString) : QVariant(s); }

Currency cem() { return Currency::fromInt(100); }
// value × percentage / 100, rounded to cents (halves away from zero).
Currency percentual(Currency valor, Currency pct) { return (valor * pct / cem()).roundCents(); }

bool ehFinal(const QString& situacao)
{
    return situacao == QLatin1String("T") || situacao == QLatin1String("C") || situacao == QLatin1String("X")
           || situacao == QLatin1String("D") || situacao == QLatin1String("I");
}

// One line of the receipt before its taxes.
struct LinhaBase
{
    int produto = 0;
    int similar = 0;
    Currency qtd;
    Currency preco;
    Currency valor;
    Currency desconto;
    Currency acrescimo;
    int lote = 0;
    int grade = 0;
    QString descricao;   // of the sale item, for the operator's message
};

struct Contexto
{
    QVariantMap venda, empresa, parametros, terminal;
    int codigo = 0;
    QString modelo;
    QDate hoje;
    bool crtSimples = false;     // CRT 1 or 4: no ICMS on the lines
    bool reforma = false;        // IBS and CBS on the lines
    bool linhaTaxa = false;
    QString cfopTaxa, cstTaxa, csosnTaxa;
    Currency aliqIbs, aliqCbs;
};

} // namespace

struct TRegistroNFCe::Interno
{
    // Keys come from the table's sequence, so two terminals never pick the same one. A key at or
    // below the greatest one stored (rows written with explicit keys by older programs or imports)
    // moves the sequence past it. The step is a whole number made here, never outside input.
    static int proximaChave(FbTransacao& t, const char* sequencia, const char* tabela)
    {
        auto passo = [&](qint64 n) {
            return t.ConsultarValor(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                                        .arg(QLatin1String(sequencia))
                                        .arg(n))
                .toLongLong();
        };
        const qint64 c = passo(1);
        const QString v = t.ConsultarValor(QStringLiteral("SELECT MAX(CODIGO) FROM %1").arg(QLatin1String(tabela)));
        const qint64 maior = v.isNull() ? 0 : v.toLongLong();
        return static_cast<int>(c > maior ? c : passo(maior - c + 1));
    }
};

TRegistroNFCe::TRegistroNFCe(TDados& dados, TLogNFCe* log) : m_dados(dados), m_log(log) {}

TRegistroNFCe::~TRegistroNFCe() = default;

QDateTime TRegistroNFCe::Agora() const
{
    if (Relogio) return Relogio();
    return TDados::Agora ? TDados::Agora() : QDateTime::currentDateTime();
}

QString TRegistroNFCe::NovoCNF(int numero) const
{
    const int c = GeradorCNF ? GeradorCNF(numero) : FiscDFeUtil::GerarCodigoDFe(numero, 8);
    return QStringLiteral("%1").arg(c, 8, 10, QLatin1Char('0')).right(8);
}

FbConexao& TRegistroNFCe::ConexaoPropria()
{
    if (!m_conexao || !m_conexao->Aberta()) {
        auto c = std::make_unique<FbConexao>();
        c->Abrir(FbParametros::De(m_dados.Conexao()));
        m_conexao = std::move(c);
    }
    return *m_conexao;
}

TReciboNFCe TRegistroNFCe::Recibo(int codigo)
{
    TReciboNFCe r;
    const auto m = primeira(m_dados.Conexao(),
                            QStringLiteral("SELECT CODIGO, FK_VENDA, FKEMPRESA, NUMERO, SERIE, MODELO, CNF, SITUACAO, CHAVE "
                                           "FROM NFCE_MASTER WHERE CODIGO = ?"),
                            {codigo});
    if (!m) return r;
    r.Codigo = inteiro(*m, "CODIGO");
    r.Venda = inteiro(*m, "FK_VENDA");
    r.Empresa = inteiro(*m, "FKEMPRESA");
    r.Numero = inteiro(*m, "NUMERO");
    r.Serie = texto(*m, "SERIE");
    r.Modelo = texto(*m, "MODELO");
    r.CNF = texto(*m, "CNF");
    r.Situacao = flag(*m, "SITUACAO");
    r.Chave = texto(*m, "CHAVE");
    return r;
}

TReciboNFCe TRegistroNFCe::ReciboDaVenda(int venda)
{
    const QVariant c = m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM NFCE_MASTER WHERE FK_VENDA = ? ORDER BY CODIGO"),
                                     {venda});
    if (c.isNull() || !c.isValid()) return {};
    return Recibo(c.toInt());
}

TReciboNFCe TRegistroNFCe::CriarNFCeMaster(int venda)
{
    QSqlDatabase db = m_dados.Conexao();
    Contexto cx;
    {
        const auto v = primeira(db, QStringLiteral("SELECT * FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda});
        if (!v) throw ERegistroNFCe(QStringLiteral("Venda %1 nao encontrada.").arg(venda));
        cx.venda = *v;
    }
    int empresa = inteiro(cx.venda, "FKEMPRESA");
    if (empresa < 1) empresa = m_dados.idEmpresa;
    cx.empresa = primeira(db, QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = ?"), {empresa}).value_or(QVariantMap());
    cx.parametros = primeira(db, QStringLiteral("SELECT * FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa})
                        .value_or(QVariantMap());
    cx.terminal = primeira(db, QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = ?"), {TDados::Getcomputer()})
                      .value_or(QVariantMap());
    cx.hoje = Agora().date();

    // --- The row and its number ------------------------------------------------------------
    TReciboNFCe recibo = ReciboDaVenda(venda);
    if (recibo.Codigo > 0) {
        if (ehFinal(recibo.Situacao))
            throw ERegistroNFCe(QStringLiteral("A NFC-e %1 desta venda ja tem situacao final (%2) e nao pode ser gerada de novo.")
                                    .arg(recibo.Numero)
                                    .arg(recibo.Situacao));
        // The row keeps its series with its number; an empty series takes the terminal's.
        if (recibo.Serie.isEmpty()) recibo.Serie = texto(cx.terminal, "SERIE");
        if (recibo.Modelo != QLatin1String("59") && recibo.Numero <= 0) {
            recibo.Numero = m_dados.ProximoNumeroFiscal(QStringLiteral("65"), empresa, recibo.Serie,
                                                        numeroInicial(cx.terminal), false);
            recibo.CNF = NovoCNF(recibo.Numero);
            try {
                FbConexao& c = ConexaoPropria();
                FbTransacao t(c, FbTransacao::Opcoes{false, true, kEsperaTravaSeg});
                t.Iniciar();
                t.Executar(QStringLiteral("UPDATE NFCE_MASTER SET NUMERO = ?, CNF = ?, SERIE = ? WHERE CODIGO = ?"),
                           {QString::number(recibo.Numero), recibo.CNF, recibo.Serie, QString::number(recibo.Codigo)});
                t.Commit();
            } catch (const std::exception& e) {
                if (m_log)
                    m_log->RegistrarAlerta(recibo.Codigo, QStringLiteral("Numero %1 da serie %2 reservado sem gravar no recibo "
                                                                         "(%3): inutilize-o.")
                                                              .arg(recibo.Numero)
                                                              .arg(recibo.Serie, QString::fromUtf8(e.what())));
                throw;
            }
        }
        recibo.Novo = false;
    } else {
        recibo = TReciboNFCe();
        recibo.Venda = venda;
        recibo.Serie = texto(cx.terminal, "SERIE");
        recibo.Modelo = flag(cx.parametros, "TIPO_APLICATIVO") == QLatin1String("S") ? QStringLiteral("59")
                                                                                     : QStringLiteral("65");
        const bool usarInicial = flag(cx.terminal, "USAR_NUMERO_INICIAL") == QLatin1String("S");
        const int inicial = numeroInicial(cx.terminal);
        if (recibo.Modelo == QLatin1String("65"))
            recibo.Numero = m_dados.ProximoNumeroFiscal(QStringLiteral("65"), empresa, recibo.Serie, inicial, usarInicial);
        auto alertaReservado = [&](const QString& erro) {
            if (m_log && recibo.Modelo == QLatin1String("65"))
                m_log->RegistrarAlerta(0, QStringLiteral("Numero %1 da serie %2 reservado para a venda %3 sem recibo "
                                                         "gravado (%4): inutilize-o.")
                                              .arg(recibo.Numero)
                                              .arg(recibo.Serie)
                                              .arg(venda)
                                              .arg(erro));
        };
        for (int tentativa = 1;; ++tentativa) {
            try {
                FbTransacao t(ConexaoPropria(), FbTransacao::Opcoes{false, true, kEsperaTravaSeg});
                t.Iniciar();
                if (recibo.Modelo == QLatin1String("59")) {
                    if (usarInicial) {
                        recibo.Numero = inicial;
                    } else {
                        const QString maior = t.ConsultarValor(
                            QStringLiteral("SELECT MAX(NUMERO) FROM NFCE_MASTER WHERE SERIE = ? AND FKEMPRESA = ?"),
                            {recibo.Serie, QString::number(empresa)});
                        const int n = maior.isNull() ? 0 : maior.toInt();
                        recibo.Numero = n > 0 ? n + 1 : inicial;
                    }
                }
                recibo.CNF = NovoCNF(recibo.Numero);
                recibo.Codigo = Interno::proximaChave(t, "GEN_NFCE_MASTER_ID", "NFCE_MASTER");
                t.Executar(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, FKEMPRESA, NUMERO, SERIE, MODELO, CNF, "
                                          "SITUACAO, DATA_EMISSAO, FLAG_CONTINGENCIA, TENTATIVAS_TRANSMISSAO) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, 'O', ?, 'N', 0)"),
                           {QString::number(recibo.Codigo), QString::number(venda), QString::number(empresa),
                            QString::number(recibo.Numero), recibo.Serie, recibo.Modelo, recibo.CNF,
                            cx.hoje.toString(Qt::ISODate)});
                if (usarInicial)
                    t.Executar(QStringLiteral("UPDATE VENDAS_TERMINAIS SET USAR_NUMERO_INICIAL = 'N' WHERE NOME = ?"),
                               {TDados::Getcomputer()});
                t.Commit();
                break;
            } catch (const FbErro& e) {
                const bool chaveDuplicada = e.Texto().contains(QLatin1String("PRIMARY"), Qt::CaseInsensitive);
                if (chaveDuplicada && tentativa < kTentativasChave)
                    continue;
                alertaReservado(e.Texto());
                throw;
            } catch (const std::exception& e) {
                alertaReservado(QString::fromUtf8(e.what()));
                throw;
            }
        }
        recibo.Situacao = QStringLiteral("O");
        recibo.Novo = true;
    }
    recibo.Empresa = empresa;
    cx.codigo = recibo.Codigo;
    cx.modelo = recibo.Modelo;

    // --- Settings of the lines ---------------------------------------------------------------
    const int crt = inteiro(cx.empresa, "CRT");
    cx.crtSimples = crt == 1 || crt == 4;
    const QVariant ativar = cx.empresa.value(QStringLiteral("ATIVAR_REFORMA"));
    const bool reformaLigada = ativar.isNull() ? true : ativar.toBool();
    const int ambiente = inteiro(cx.parametros, "AMBIENTE");
    cx.reforma = reformaLigada && (cx.hoje >= QDate(2026, 4, 1) || ambiente != 0);
    cx.aliqIbs = uNumeroTextoNFCe::LerDecimal(cx.empresa.value(QStringLiteral("ALIQ_IBS")).toString(), Currency::fromRaw(1000));
    cx.aliqCbs = uNumeroTextoNFCe::LerDecimal(cx.empresa.value(QStringLiteral("ALIQ_CBS")).toString(), Currency::fromRaw(9000))
                     .roundTo(4);

    const Currency acrescimoVenda = dinheiro(cx.venda, "ACRESCIMO");
    const bool taxaLigada = flag(cx.empresa, "ACRESCIMO_TAXA_SERVICO") == QLatin1String("S");
    const int produtoTaxa = inteiro(cx.empresa, "PRODUTO_TAXA_SERVICO");
    const QString uf = flag(cx.empresa, "UF");
    if (taxaLigada && acrescimoVenda > Currency()) {
        std::optional<int> regra;
        if (cx.modelo == QLatin1String("65") && produtoTaxa >= 1 && !reformaLigada)
            regra = uRegrasCFOPNFCe::IndiceExcecao(uf, QStringLiteral("5949"));
        if (regra) {
            const auto& linha = uRegrasCFOPNFCe::ExcecoesCFOPNFCe()[size_t(*regra)];
            cx.linhaTaxa = true;
            cx.cfopTaxa = QString::fromLatin1(linha.CFOP);
            cx.cstTaxa = QString::fromLatin1(linha.CST);
            cx.csosnTaxa = QString::fromLatin1(linha.CSOSN);
        } else {
            TLog::Aviso(QStringLiteral("Fiscal"), QStringLiteral("taxa de servico ligada mas nao aplicada"),
                        QStringLiteral("UF %1, modelo %2, produto %3, reforma %4 -- segue rateado")
                            .arg(uf, cx.modelo)
                            .arg(produtoTaxa)
                            .arg(reformaLigada ? QStringLiteral("True") : QStringLiteral("False")));
        }
    }

    // --- Refresh, lines and totals: one transaction ------------------------------------------
    std::vector<QString> alertas;
    for (int tentativa = 1;; ++tentativa) {
        alertas.clear();
        try {
            TransacaoDados tx(db);
            const Currency subtotal = dinheiro(cx.venda, "SUBTOTAL");
            const Currency desconto = dinheiro(cx.venda, "DESCONTO");
            executa(db,
                    QStringLiteral("UPDATE NFCE_MASTER SET FKEMPRESA = ?, DATA_EMISSAO = ?, DATA_SAIDA = ?, DINHEIRO = ?, "
                                   "OBSERVACOES = ?, ID_CLIENTE = COALESCE(NULLIF(ID_CLIENTE, 0), ?), FK_USUARIO = ?, "
                                   "FK_CAIXA = ?, SERIE = ?, FK_VENDEDOR = ?, CPF_NOTA = ?, SUBTOTAL = ?, OUTROS = ?, "
                                   "DESCONTO = ?, TOTAL = ?, TIPO_DESCONTO = ?, TROCO = ? WHERE CODIGO = ?"),
                    {empresa, cx.hoje, cx.hoje, dinheiro(cx.venda, "DINHEIRO").toVariant(),
                     cx.venda.value(QStringLiteral("OBSERVACOES")), chaveOuNulo(inteiro(cx.venda, "ID_CLIENTE")),
                     chaveOuNulo(inteiro(cx.venda, "FK_USUARIO")), chaveOuNulo(inteiro(cx.venda, "FK_CAIXA")), recibo.Serie,
                     chaveOuNulo(inteiro(cx.venda, "FK_VENDEDOR")), cx.venda.value(QStringLiteral("CPF_NOTA")),
                     subtotal.toVariant(), (cx.linhaTaxa ? Currency() : acrescimoVenda).toVariant(), desconto.toVariant(),
                     (subtotal - desconto + acrescimoVenda).toVariant(), cx.venda.value(QStringLiteral("TIPO_DESCONTO")),
                     dinheiro(cx.venda, "TROCO").toVariant(), cx.codigo});
            executa(db, QStringLiteral("DELETE FROM NFCE_DETALHE WHERE FKVENDA = ?"), {cx.codigo});

            // Line keys from their sequence (see proximaChave): never the same for two terminals.
            qint64 maiorLinha = 0;
            {
                QSqlQuery q = executa(db, QStringLiteral("SELECT COALESCE(MAX(CODIGO), 0) FROM NFCE_DETALHE"));
                q.next();
                maiorLinha = q.value(0).toLongLong();
            }
            auto proximaLinha = [&]() -> int {
                auto passo = [&](qint64 n) {
                    QSqlQuery q = executa(
                        db, QStringLiteral("SELECT GEN_ID(GEN_NFCE_DETALHE_ID, %1) FROM RDB$DATABASE").arg(n));
                    q.next();
                    return q.value(0).toLongLong();
                };
                const qint64 c = passo(1);
                return static_cast<int>(c > maiorLinha ? c : passo(maiorLinha - c + 1));
            };

            // The sale's lines, kits taken apart into their components.
            std::vector<LinhaBase> linhas;
            {
                QSqlQuery q = executa(db, QStringLiteral("SELECT D.*, P.DESCRICAO AS DESCRICAO_PRODUTO FROM VENDAS_DETALHE D "
                                                         "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                                                         "WHERE D.FKVENDA = ? ORDER BY D.ITEM, D.CODIGO"),
                                      {venda});
                std::vector<QVariantMap> itens;
                while (q.next()) itens.push_back(linhaDe(q));
                for (const QVariantMap& it : itens) {
                    const int produto = inteiro(it, "ID_PRODUTO");
                    const QString descricao =
                        texto(it, "DESCRICAO_PRODUTO") + m_dados.SufixoGrade(produto, inteiro(it, "FK_GRADE"));
                    TItensKitFiscal kit;
                    if (m_dados.DeveExplodirKitFiscal(produto))
                        kit = m_dados.ExplodirKitFiscal(inteiro(it, "CODIGO"), produto, dinheiro(it, "VALOR_ITEM").toDouble(),
                                                        dinheiro(it, "VDESCONTO").toDouble(),
                                                        dinheiro(it, "ACRESCIMO").toDouble());
                    if (!kit.empty()) {
                        for (const TItemKitFiscal& k : kit) {
                            LinhaBase l;
                            l.produto = k.ID_PRODUTO;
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
                    LinhaBase l;
                    l.produto = produto;
                    l.similar = inteiro(it, "ID_PRODUTO_SIMILAR");
                    l.qtd = dinheiro(it, "QTD");
                    l.preco = dinheiro(it, "PRECO");
                    l.valor = dinheiro(it, "VALOR_ITEM");
                    l.desconto = dinheiro(it, "VDESCONTO");
                    l.acrescimo = dinheiro(it, "ACRESCIMO");
                    l.lote = inteiro(it, "FK_LOTE");
                    l.grade = inteiro(it, "FK_GRADE");
                    l.descricao = descricao;
                    linhas.push_back(l);
                }
            }

            const bool fiscalApart = flag(cx.empresa, "EXIBE_ESTOQUE_FISCAL") == QLatin1String("S");
            int n = 1;
            for (LinhaBase l : linhas) {
                if (cx.linhaTaxa) l.acrescimo = Currency();
                const Currency base = l.valor - l.desconto + l.acrescimo;
                int produtoFiscal = l.produto;
                if (fiscalApart && l.similar > 0) {
                    produtoFiscal = l.similar;
                    l.qtd = Currency::fromInt(1);
                    l.preco = l.valor;
                }
                const auto p = primeira(db, QStringLiteral("SELECT * FROM PRODUTO WHERE CODIGO = ?"), {produtoFiscal});
                if (!p)
                    throw ERegistroNFCe(QStringLiteral("Produto codigo %1 (\"%2\") nao esta mais cadastrado. Edite ou exclua o "
                                                       "item antes de emitir a NFC-e.")
                                            .arg(produtoFiscal)
                                            .arg(l.descricao));
                const QVariantMap& prod = *p;

                // ICMS
                const Currency aliqIcm = dinheiro(prod, "ALIQ_ICM");
                const Currency reducao = dinheiro(prod, "REDUCAO_BASE");
                QVariant aliqIcms, baseIcms, valorIcms, pReducao = nulo(QMetaType::QString);
                if (!cx.crtSimples) {
                    Currency b;
                    if (reducao > Currency())
                        b = (base * (cem() - reducao) / cem()).roundCents();
                    else if (aliqIcm > Currency())
                        b = base;
                    const Currency v = (base * (cem() - reducao) / cem() * aliqIcm / cem()).roundCents();
                    aliqIcms = aliqIcm.toVariant();
                    baseIcms = b.toVariant();
                    valorIcms = v.toVariant();
                    pReducao = reducao.toVariant();
                } else {
                    aliqIcms = baseIcms = valorIcms = Currency().toVariant();
                }
                const Currency vIcms = Currency::fromVariant(valorIcms);

                // PIS and COFINS on the value net of the product's ICMS rate (every regime).
                const Currency liquido = base - base * aliqIcm / cem();
                const Currency aliqPis = dinheiro(prod, "ALIQ_PIS");
                const Currency aliqCof = dinheiro(prod, "ALIQ_COF");
                const Currency basePis = aliqPis > Currency() ? liquido.roundCents() : Currency();
                const Currency baseCof = aliqCof > Currency() ? liquido.roundCents() : Currency();
                const Currency vPis = percentual(liquido, aliqPis);
                const Currency vCof = percentual(liquido, aliqCof);

                // Approximate tax burden from the IBPT row of the NCM; no row: zero and an alert.
                const QString ncm = texto(prod, "NCM");
                Currency tribMun, tribEst, tribFed, tribImp;
                const auto ibpt = ncm.isEmpty()
                                      ? std::nullopt
                                      : primeira(db,
                                                 QStringLiteral("SELECT FIRST 1 MUNICIPAL, ESTADUAL, NACIONALFEDERAL, "
                                                                "IMPORTADOSFEDERAL FROM IBPT WHERE CODIGO = ? "
                                                                "ORDER BY COALESCE(EX, '')"),
                                                 {ncm});
                if (ibpt) {
                    using uNumeroTextoNFCe::LerDecimal;
                    tribMun = percentual(base, LerDecimal(texto(*ibpt, "MUNICIPAL"), Currency()));
                    tribEst = percentual(base, LerDecimal(texto(*ibpt, "ESTADUAL"), Currency()));
                    const QString origem = texto(prod, "CSTICMS").left(1);
                    if (origem == QLatin1String("1") || origem == QLatin1String("2") || origem == QLatin1String("6")
                        || origem == QLatin1String("7"))
                        tribImp = percentual(base, LerDecimal(texto(*ibpt, "IMPORTADOSFEDERAL"), Currency()));
                    else
                        tribFed = percentual(base, LerDecimal(texto(*ibpt, "NACIONALFEDERAL"), Currency()));
                } else {
                    alertas.push_back(QStringLiteral("NCM \"%1\" do produto %2 (\"%3\") sem linha na tabela IBPT: tributos "
                                                     "aproximados do item %4 zerados. Atualize a tabela IBPT ou corrija o NCM "
                                                     "no cadastro do produto.")
                                          .arg(ncm)
                                          .arg(produtoFiscal)
                                          .arg(texto(prod, "DESCRICAO"))
                                          .arg(n));
                }

                // IBS and CBS.
                QVariant baseIbsCbs = nulo(QMetaType::QString), cclass = nulo(QMetaType::QString),
                         cstIbsCbs = nulo(QMetaType::QString), aliqIbsUf = nulo(QMetaType::QString),
                         aliqIbsMun = nulo(QMetaType::QString), aliqCbs = nulo(QMetaType::QString),
                         valorIbsMun = nulo(QMetaType::QString), valorIs = nulo(QMetaType::QString);
                Currency vIbs, vCbs;
                if (cx.reforma) {
                    const Currency b = uBaseIBSCBS::SomarBaseIBSCBS(l.valor, {}, {}, l.acrescimo, l.desconto, vIcms, vPis,
                                                                    vCof, {}, {}, {}, {}, {}, {}, {});
                    QString classe, cst;
                    {
                        QSqlQuery r = executa(db, QStringLiteral("SELECT R_CCLASSTRIB, R_CST FROM RESOLVE_CCLASSTRIB(1, ?, ?, "
                                                                 "'NFCe', 0)"),
                                              {produtoFiscal, cx.hoje});
                        if (r.next()) {
                            classe = r.value(0).toString().trimmed();
                            cst = r.value(1).toString().trimmed();
                        }
                    }
                    baseIbsCbs = b.toVariant();
                    cclass = classe.isEmpty() ? QStringLiteral("000001") : classe;
                    cstIbsCbs = textoOuNulo(cst);
                    aliqIbsUf = cx.aliqIbs.toVariant();
                    aliqIbsMun = Currency().toVariant();
                    aliqCbs = cx.aliqCbs.toVariant();
                    valorIbsMun = Currency().toVariant();
                    valorIs = Currency().toVariant();
                    vIbs = percentual(b, cx.aliqIbs);
                    vCbs = percentual(b, cx.aliqCbs);
                }

                executa(db,
                        QStringLiteral(
                            "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, FK_LOTE, FK_GRADE, COD_BARRA, NCM, "
                            "CFOP, CST, CST_PIS, CST_COFINS, CSOSN, CEST, TIPO, UNIDADE, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                            "OUTROS, TOTAL, ALIQ_ICMS, P_REDUCAO_ICMS, BASE_ICMS, VALOR_ICMS, ALIQ_COFINS_ICMS, "
                            "BASE_COFINS_ICMS, VALOR_COFINS_ICMS, ALIQ_PIS_ICMS, BASE_PIS_ICMS, VALOR_PIS_ICMS, BASE_ISS, "
                            "ALIQ_ISS, VALOR_ISS, TRIB_MUN, TRIB_EST, TRIB_FED, TRIB_IMP, BASE_IBS_CBS, CCLASS_TRIB, "
                            "CST_IBS_CBS, ALIQ_IBS_UF, VALOR_IBS_UF, ALIQ_IBS_MUN, VALOR_IBS_MUN, ALIQ_CBS, VALOR_CBS, "
                            "VALOR_IS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {proximaLinha(), cx.codigo, produtoFiscal, n, chaveOuNulo(l.lote), chaveOuNulo(l.grade),
                         texto(prod, "CODBARRA").left(14), ncm, texto(prod, "CFOP").left(4), texto(prod, "CSTICMS").left(3),
                         texto(prod, "CSTS").left(2), texto(prod, "CSTS").left(2), texto(prod, "CSOSN").left(4),
                         texto(prod, "CEST").left(8), texto(prod, "TIPO").left(1), texto(prod, "UNIDADE").left(3),
                         l.qtd.toVariant(), l.preco.toVariant(), l.valor.toVariant(), l.desconto.toVariant(),
                         l.acrescimo.toVariant(), (l.valor - l.desconto + l.acrescimo).toVariant(), aliqIcms, pReducao,
                         baseIcms, valorIcms, aliqCof.toVariant(), baseCof.toVariant(), vCof.toVariant(), aliqPis.toVariant(),
                         basePis.toVariant(), vPis.toVariant(), tribMun.toVariant(), tribEst.toVariant(), tribFed.toVariant(),
                         tribImp.toVariant(), baseIbsCbs, cclass, cstIbsCbs, aliqIbsUf, vIbs.toVariant(), aliqIbsMun,
                         valorIbsMun, aliqCbs, vCbs.toVariant(), valorIs});
                ++n;
            }

            // The service fee as a line of its own.
            if (cx.linhaTaxa) {
                const Currency valor = acrescimoVenda.roundCents();
                if (valor > Currency()) {
                    const auto p = primeira(db, QStringLiteral("SELECT CODIGO, NCM, UNIDADE, TIPO, CSTS, ALIQ_PIS, ALIQ_COF, "
                                                               "CODBARRA FROM PRODUTO WHERE CODIGO = ?"),
                                            {produtoTaxa});
                    if (!p)
                        throw ERegistroNFCe(QStringLiteral("O produto %1, configurado como Taxa de Servico no cadastro da "
                                                           "empresa, nao existe mais. Corrija em Cadastros > Empresa ou "
                                                           "desmarque \"Acrescimo e Taxa de Servico\".")
                                                .arg(produtoTaxa));
                    const QString ncm = texto(*p, "NCM");
                    const Currency aliqPis = dinheiro(*p, "ALIQ_PIS");
                    const Currency aliqCof = dinheiro(*p, "ALIQ_COF");
                    executa(db,
                            QStringLiteral(
                                "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, COD_BARRA, NCM, CFOP, CST, "
                                "CSOSN, CST_PIS, CST_COFINS, TIPO, UNIDADE, QTD, PRECO, VALOR_ITEM, TOTAL, VDESCONTO, OUTROS, "
                                "ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, P_REDUCAO_ICMS, ALIQ_PIS_ICMS, BASE_PIS_ICMS, "
                                "VALOR_PIS_ICMS, ALIQ_COFINS_ICMS, BASE_COFINS_ICMS, VALOR_COFINS_ICMS, BASE_ISS, ALIQ_ISS, "
                                "VALOR_ISS, TRIB_MUN, TRIB_EST, TRIB_FED, TRIB_IMP, VALOR_IBS_UF, VALOR_CBS) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, 0, 0, 0, 0, 0, 0, ?, ?, ?, ?, ?, "
                                "?, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                            {proximaLinha(), cx.codigo, produtoTaxa, n, texto(*p, "CODBARRA").left(14),
                             ncm.isEmpty() ? QStringLiteral("00") : ncm, cx.cfopTaxa, cx.cstTaxa, cx.csosnTaxa,
                             texto(*p, "CSTS").left(2), texto(*p, "CSTS").left(2), texto(*p, "TIPO").left(1),
                             texto(*p, "UNIDADE").left(3), valor.toVariant(), valor.toVariant(), valor.toVariant(),
                             aliqPis.toVariant(), (aliqPis > Currency() ? valor : Currency()).toVariant(),
                             percentual(valor, aliqPis).toVariant(), aliqCof.toVariant(),
                             (aliqCof > Currency() ? valor : Currency()).toVariant(), percentual(valor, aliqCof).toVariant()});
                    TLog::Info(QStringLiteral("Fiscal"), QStringLiteral("taxa de servico lancada na NFC-e"),
                               QStringLiteral("item %1, CFOP %2, CST %3 / CSOSN %4, valor %5")
                                   .arg(n)
                                   .arg(cx.cfopTaxa, cx.cstTaxa, cx.csosnTaxa, valor.toString(2)));
                }
            }

            // Totals from the lines.
            {
                QSqlQuery s = executa(db, QStringLiteral("SELECT SUM(VALOR_ITEM), SUM(BASE_ICMS), SUM(VALOR_ICMS), "
                                                         "SUM(BASE_PIS_ICMS), SUM(VALOR_PIS_ICMS), SUM(BASE_COFINS_ICMS), "
                                                         "SUM(VALOR_COFINS_ICMS), SUM(BASE_ISS), SUM(VALOR_ISS), SUM(TRIB_MUN), "
                                                         "SUM(TRIB_FED), SUM(TRIB_EST), SUM(TRIB_IMP), SUM(VDESCONTO), "
                                                         "SUM(OUTROS) FROM NFCE_DETALHE WHERE FKVENDA = ?"),
                                      {cx.codigo});
                s.next();
                auto soma = [&](int i) { return Currency::fromVariant(s.value(i)).roundCents(); };
                const Currency zero;
                executa(db,
                        QStringLiteral("UPDATE NFCE_MASTER SET BASEICMS = ?, TOTALICMS = ?, BASEICMSPIS = ?, TOTALICMSPIS = ?, "
                                       "BASEICMSCOF = ?, TOTALICMSCOFINS = ?, BASEISS = ?, TOTALISS = ?, TRIB_MUN = ?, "
                                       "TRIB_FED = ?, TRIB_EST = ?, TRIB_IMP = ?, SUBTOTAL = ?, DESCONTO = ?, TOTAL = ? "
                                       "WHERE CODIGO = ?"),
                        {(cx.crtSimples ? zero : soma(1)).toVariant(), (cx.crtSimples ? zero : soma(2)).toVariant(),
                         soma(3).toVariant(), soma(4).toVariant(), soma(5).toVariant(), soma(6).toVariant(),
                         soma(7).toVariant(), soma(8).toVariant(), soma(9).toVariant(), soma(10).toVariant(),
                         soma(11).toVariant(), soma(12).toVariant(), soma(0).toVariant(), soma(13).toVariant(),
                         (Currency::fromVariant(s.value(0)) - Currency::fromVariant(s.value(13))
                          + Currency::fromVariant(s.value(14)))
                             .toVariant(),
                         cx.codigo});
            }
            tx.Confirma();
            break;
        } catch (const ErroBanco& e) {
            // Two terminals took the same line key at once: build the lines again.
            if (e.tipo() == TipoErroBanco::ChaveDuplicada && tentativa < kTentativasChave)
                continue;
            throw;
        }
    }
    if (m_log)
        for (const QString& a : alertas) m_log->RegistrarAlerta(cx.codigo, a);

    const TReciboNFCe atual = Recibo(cx.codigo);
    recibo.Situacao = atual.Situacao;
    recibo.Chave = atual.Chave;
    return recibo;
}

// --- Claim ----------------------------------------------------------------------------------

QString TRegistroNFCe::SqlReivindicacao()
{
    return QStringLiteral("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = CURRENT_TIMESTAMP, CHAVE = COALESCE(?, CHAVE) "
                          "WHERE CODIGO = ? AND SITUACAO IN ('G', 'R', 'O') "
                          "AND COALESCE(ULTIMA_TENTATIVA, TIMESTAMP '1900-01-01 00:00:00') "
                          "< DATEADD(-1 MINUTE TO CURRENT_TIMESTAMP) RETURNING CODIGO");
}

bool TRegistroNFCe::ReivindicarEnvio(FbConexao& conexao, FbTransacao& t, int codigo, const QString& chave)
{
    FbComando cmd(conexao, SqlReivindicacao());
    const QStringList r = cmd.Executar(t, {chave.isEmpty() ? QString() : chave, QString::number(codigo)});
    return !r.isEmpty() && !r.first().isNull();
}

bool TRegistroNFCe::ReivindicarEnvio(int codigo, const QString& chave, const QString& xml)
{
    FbConexao& c = ConexaoPropria();
    bool reivindicado = false;
    try {
        FbTransacao t(c, FbTransacao::Opcoes{false, false, 0});
        t.Iniciar();
        reivindicado = ReivindicarEnvio(c, t, codigo, chave);
        t.Commit();
    } catch (const FbErro& e) {
        if (!e.EhConflitoDeTrava()) throw;
        return false;   // another program holds the row now
    }
    if (reivindicado && !xml.isEmpty()) {
        // The row is this program's for the minute: the document follows its key.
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
    case TAcaoNFCe::Autorizada: m = QStringLiteral("Autorizado o uso da NFCe."); break;
    case TAcaoNFCe::FalhaComunicacao:
        m = QStringLiteral("NFCe emitida em contingencia (sem conexao SEFAZ). Retransmissao automatica quando a conexao voltar.");
        break;
    case TAcaoNFCe::Rejeitada:
    case TAcaoNFCe::RejeitadaLocal: {
        // The plain-language title and advice; the raw text when the translation says nothing.
        const TMensagemSEFAZ t = d.Acao == TAcaoNFCe::Rejeitada ? uTradutorRetornoSEFAZ::TraduzirCStat(d.cStat, d.xMotivo)
                                                                : uTradutorRetornoSEFAZ::TraduzirErroSchema(d.xMotivo);
        m = (t.Titulo + QLatin1Char(' ') + t.AcaoSugerida).trimmed();
        if (m.isEmpty()) m = d.xMotivo.trimmed().left(200);
        break;
    }
    default:
        m = d.cStat != 0 ? QStringLiteral("%1 - %2").arg(d.cStat).arg(d.xMotivo.trimmed()) : d.xMotivo.trimmed().left(200);
        break;
    }
    if (!d.ChaveCitada.isEmpty())
        m += QStringLiteral(" [chave citada pela SEFAZ: %1]").arg(d.ChaveCitada);
    return m.left(1024);
}

bool TRegistroNFCe::GravarDesfecho(QSqlDatabase db, const TGravacaoDesfechoNFCe& g, const QDateTime& agora,
                                   bool somentePendente)
{
    const TDesfechoNFCe& d = g.Desfecho;
    const QString motivo = (g.Motivo.isEmpty() ? MotivoPadrao(d) : g.Motivo).left(1024);
    const QString protocolo = g.Protocolo.isEmpty() ? d.Protocolo : g.Protocolo;
    QStringList sets;
    QVariantList params;
    auto set = [&](const char* coluna, const QVariant& v) {
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(coluna));
        params << v;
    };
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
    sets << QStringLiteral("TENTATIVAS_TRANSMISSAO = COALESCE(TENTATIVAS_TRANSMISSAO, 0) + 1");
    params << g.Codigo;
    QString sql = QStringLiteral("UPDATE NFCE_MASTER SET %1 WHERE CODIGO = ?").arg(sets.join(QStringLiteral(", ")));
    if (somentePendente)
        sql += QStringLiteral(" AND SITUACAO IN ('G', 'R', 'O', 'D')");
    QSqlQuery q = executa(db, sql, params);
    if (q.numRowsAffected() > 0)
        return true;
    if (somentePendente
        && executa(db, QStringLiteral("SELECT 1 FROM NFCE_MASTER WHERE CODIGO = ?"), {g.Codigo}).next())
        return false;
    throw ERegistroNFCe(QStringLiteral("NFCE_MASTER %1 nao encontrada ao gravar o retorno.").arg(g.Codigo));
}

TReciboNFCe TRegistroNFCe::RenumerarAposFalha(int codigo, const QString& motivo)
{
    const TReciboNFCe antes = Recibo(codigo);
    if (antes.Codigo == 0) throw ERegistroNFCe(QStringLiteral("NFCE_MASTER %1 nao encontrada.").arg(codigo));
    const QVariantMap terminal = primeira(m_dados.Conexao(), QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = ?"),
                                          {TDados::Getcomputer()})
                                     .value_or(QVariantMap());
    const int numero = m_dados.ProximoNumeroFiscal(QStringLiteral("65"), antes.Empresa, antes.Serie, numeroInicial(terminal),
                                                   false);
    const QString cnf = NovoCNF(numero);
    const QString alerta = QStringLiteral("Numero %1 da serie %2 (chave %3) abandonado apos envio sem resposta da SEFAZ (%4); "
                                          "o recibo segue com o numero %5. Consulte a chave: se autorizada, cancele-a; "
                                          "senao, inutilize o numero %1.")
                               .arg(antes.Numero)
                               .arg(antes.Serie, antes.Chave.isEmpty() ? QStringLiteral("sem chave") : antes.Chave,
                                    motivo.left(300))
                               .arg(numero);
    try {
        FbConexao& c = ConexaoPropria();
        FbTransacao t(c, FbTransacao::Opcoes{false, true, kEsperaTravaSeg});
        t.Iniciar();
        t.Executar(QStringLiteral("UPDATE NFCE_MASTER SET NUMERO = ?, CNF = ?, CHAVE = NULL, XML = NULL WHERE CODIGO = ?"),
                   {QString::number(numero), cnf, QString::number(codigo)});
        t.Commit();
    } catch (const std::exception& e) {
        if (m_log)
            m_log->RegistrarAlerta(codigo, QStringLiteral("Numero %1 da serie %2 reservado sem gravar no recibo (%3): "
                                                          "inutilize-o.")
                                               .arg(numero)
                                               .arg(antes.Serie, QString::fromUtf8(e.what())));
        throw;
    }
    if (m_log) m_log->RegistrarAlerta(codigo, alerta);
    TLog::Aviso(QStringLiteral("NFCe"), QStringLiteral("numero abandonado apos envio sem resposta"), alerta);
    return Recibo(codigo);
}

void TRegistroNFCe::GravarContingencia(QSqlDatabase db, int codigo, const QString& chave, const QString& xml,
                                       const QString& motivo, const QString& justificativa)
{
    executa(db,
            QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = ?, XML = ?, SITUACAO = 'O', FLAG_CONTINGENCIA = 'S', "
                           "DH_CONTINGENCIA = CURRENT_TIMESTAMP, MOTIVO_CONTINGENCIA = ?, X_JUST = ? WHERE CODIGO = ?"),
            {textoOuNulo(chave.left(50)), textoOuNulo(xml), motivo.left(256), justificativa.left(256), codigo});
}
