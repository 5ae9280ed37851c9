/*
 * Reads, checks and saves the tax rule of one key in TB_TRIBNCM. Gravar drives a save:
 * ChecarGravacao looks for blank fields, then gravar converts the typed amounts, locks the NCM,
 * decides between update and insert and commits, while Gravar rolls back, repeats after a
 * collision and shows the message. The rights in m_direitos must be in place before a save,
 * because gravar consults them. The Buscar methods share one helper that turns typed text into an
 * accepted code, and Ler brings a stored rule back as text for the fields.
 */
#include "backoffice/fiscalfiles/taxtables/RegraNCM.h"

#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tabelas {

namespace {

// Counts the first run too: a collision in runs 1 to 4 starts another, and one in run 5 is
// reported to the user.
constexpr int kTentativas = 5;

// The third text is the reduced rate as a percentage of the full one: 12 / 25 gives "48,00". The
// values are fixed texts, not computed, and both lookups compare them character by character, so a
// rate typed as "17,00" finds no row.
struct TPreset
{
    const char* aliquota;
    const char* reduzida;
    const char* reducao;
};
constexpr TPreset kPresets[] = {
    {"25", "12", "48,00"}, {"25", "7", "28,00"}, {"17", "12", "70,58"}, {"17", "7", "41,18"}, {"12", "7", "58,33"}};

QString s(const QVariant& v)
{
    return v.toString().trimmed();
}

// The plain decimal form of a stored amount, with the comma ("12,5", "0").
QString decimalSimples(const QVariant& v)
{
    QString t = Currency::fromVariant(v).toString(4);
    // Zeros are cut only behind a decimal point; without this test a text such as "100" would
    // shrink to "1".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// The one normal form of an NCM here: existence check, lock, lookup and write go through it, so
// they address the same code.
QString chaveNcm(const QString& ncm)
{
    return ncm.trimmed();
}

} // namespace

// The result is part of the rule key, so reading and saving must both take it from here. With the
// shared setting on, the rows under 0 are used and not those under the company's own CODIGO.
int EmpresaDasRegras(const TDados& dados)
{
    if (dados.Empresa(QStringLiteral("USAR_TRIB_TODAS_EMP")).toString().trimmed().toUpper() == QLatin1String("S"))
        return 0;
    return dados.Empresa(QStringLiteral("CODIGO")).toInt();
}

TRegraNCM::TRegraNCM(TDados& dados) : m_dados(dados) {}

void TRegraNCM::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, QString::fromLatin1(kMenu), form);
}

int TRegraNCM::Empresa() const
{
    return EmpresaDasRegras(m_dados);
}

bool TRegraNCM::NcmNoIbpt(const QString& ncm)
{
    const QString n = chaveNcm(ncm);
    if (n.isEmpty()) return false;
    return m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM IBPT WHERE CODIGO = ?"), {n}).isValid();
}

QString TRegraNCM::TipoDoCfop(const QString& cfop)
{
    bool ok = false;
    const int c = cfop.trimmed().toInt(&ok);
    if (!ok) return {};
    return s(m_dados.Valor(QStringLiteral("SELECT TIPO FROM CFOP WHERE CODIGO = ?"), {c})).toUpper();
}

// Expects the SELECT to give the code in column 0 and the description in column 1. The statement
// must also do the ordering, since just the first row is taken.
std::optional<TCodigoAceito> TRegraNCM::buscar(const QString& sql, const QVariantList& parametros)
{
    QSqlQuery q = m_dados.Executa(sql, parametros);
    if (!q.next()) return std::nullopt;
    return TCodigoAceito{s(q.value(0)), s(q.value(0)) + QStringLiteral(" - ") + s(q.value(1))};
}

std::optional<TCodigoAceito> TRegraNCM::BuscarCstIcms(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return std::nullopt;
    // Case is kept on both sides here, unlike in the other three searches, so the typed letters
    // must match the stored ones.
    return buscar(QStringLiteral("SELECT FIRST 1 CODIGO, DESCRICAO FROM CST_ICMS WHERE "
                                 "(TRIM(CODIGO) || ' - ' || TRIM(DESCRICAO)) LIKE ? ESCAPE '\\' ORDER BY CODIGO"),
                  {QLatin1Char('%') + TDados::EscapaLike(texto.trimmed()) + QLatin1Char('%')});
}

std::optional<TCodigoAceito> TRegraNCM::BuscarCsosn(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return std::nullopt;
    return buscar(QStringLiteral("SELECT FIRST 1 CODIGO, DESCRICAO FROM CSOSN WHERE "
                                 "UPPER(TRIM(CODIGO) || ' - ' || TRIM(DESCRICAO)) LIKE ? ESCAPE '\\' ORDER BY CODIGO"),
                  {QLatin1Char('%') + TDados::EscapaLike(texto.trimmed().toUpper()) + QLatin1Char('%')});
}

std::optional<TCodigoAceito> TRegraNCM::BuscarPisCofins(const QString& tipo, const QString& texto)
{
    if (texto.trimmed().isEmpty()) return std::nullopt;
    return buscar(QStringLiteral("SELECT FIRST 1 CODIGO, DESCRICAO FROM CTS_PIS_COFINS WHERE TIPO = ? AND "
                                 "UPPER(TRIM(CODIGO) || ' - ' || TRIM(DESCRICAO)) LIKE ? ESCAPE '\\' ORDER BY CODIGO"),
                  {tipo, QLatin1Char('%') + TDados::EscapaLike(texto.trimmed().toUpper()) + QLatin1Char('%')});
}

std::optional<TCodigoAceito> TRegraNCM::BuscarIpi(const QString& tipo, const QString& texto)
{
    if (texto.trimmed().isEmpty()) return std::nullopt;
    // Any tipo other than "E", a blank one included, searches the "S" rows.
    const QString t = tipo.trimmed().toUpper() == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("S");
    return buscar(QStringLiteral("SELECT FIRST 1 CODIGO, DESCRICAO FROM CST_IPI WHERE TIPO = ? AND "
                                 "UPPER(TRIM(CODIGO) || ' - ' || TRIM(DESCRICAO)) LIKE ? ESCAPE '\\' ORDER BY CODIGO"),
                  {t, QLatin1Char('%') + TDados::EscapaLike(texto.trimmed().toUpper()) + QLatin1Char('%')});
}

// The tests end with the search for another marked rule, which is reached only when states and
// CFOP fit. gravar calls this under the NCM's lock, because an answer obtained earlier may have
// been overtaken by another save.
bool TRegraNCM::PodeVendaTarnelo(const TChaveRegra& chave)
{
    const QString uf = m_dados.Empresa(QStringLiteral("UF")).toString().trimmed().toUpper();
    if (uf.isEmpty() || chave.origem.trimmed().toUpper() != uf || chave.destino.trimmed().toUpper() != uf) return false;
    if (TipoDoCfop(chave.cfop) != QLatin1String("S")) return false;
    bool ok = false;
    const int cfop = chave.cfop.trimmed().toInt(&ok);
    // The NOT clause leaves out the rule being edited: if the marked rule is the one of CFOP 5102,
    // saving 5102 again passes, while 5405 for the same NCM and state is refused. Company is
    // absent from the other conditions, so a mark set under another company counts too.
    const QVariant outra = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 1 FROM TB_TRIBNCM WHERE NCM = ? AND ORIGEM = ? AND DESTINO = ? AND "
                       "VENDA_TARNELO = 'S' AND NOT (EMPRESA = ? AND CFOP = ?)"),
        {chaveNcm(chave.ncm), uf, uf, Empresa(), ok ? cfop : -1});
    return !outra.isValid();
}

std::optional<TRegraTributaria> TRegraNCM::Ler(const TChaveRegra& chave)
{
    bool ok = false;
    const int cfop = chave.cfop.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    // The values are read by position below, so the column list and the indexes 0 to 20 must
    // change together.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CSTICMS, CSOSN, CSTE, CSTS, CSTIPI, ALIQ_ICMS, REDUCAO_BASE, ALIQ_REDUZIDA, FCP, "
                       "ICMS_DIFERIDO, MVA_NORMAL, MVA, ALIQ_PIS, ALIQ_COF, ALIQ_IPI, ANP, GLP, GNN, GNI, "
                       "TRIBUTACAO_MONOFASICA, VENDA_TARNELO FROM TB_TRIBNCM WHERE EMPRESA = ? AND NCM = ? AND "
                       "ORIGEM = ? AND DESTINO = ? AND CFOP = ?"),
        {Empresa(), chaveNcm(chave.ncm), chave.origem.trimmed().toUpper(), chave.destino.trimmed().toUpper(), cfop});
    if (!q.next()) return std::nullopt;
    TRegraTributaria r;
    r.csticms = s(q.value(0));
    r.csosn = s(q.value(1));
    r.cste = s(q.value(2));
    r.csts = s(q.value(3));
    r.cstipi = s(q.value(4));
    r.aliqIcms = MoedaBr(Currency::fromVariant(q.value(5)));
    r.reducaoBase = decimalSimples(q.value(6));
    r.aliqReduzida = MoedaBr(Currency::fromVariant(q.value(7)));
    r.fcp = decimalSimples(q.value(8));
    r.icmsDiferido = decimalSimples(q.value(9));
    r.mvaNormal = decimalSimples(q.value(10));
    r.mva = decimalSimples(q.value(11));
    r.aliqPis = MoedaBr(Currency::fromVariant(q.value(12)));
    r.aliqCof = MoedaBr(Currency::fromVariant(q.value(13)));
    r.aliqIpi = decimalSimples(q.value(14));
    r.anp = s(q.value(15));
    r.glp = decimalSimples(q.value(16));
    r.gnn = decimalSimples(q.value(17));
    r.gni = decimalSimples(q.value(18));
    r.monofasica = s(q.value(19)).toUpper() == QLatin1String("S");
    r.vendaTarnelo = s(q.value(20)).toUpper() == QLatin1String("S");
    return r;
}

QString TRegraNCM::ReducaoDoPreset(const QString& aliquota, const QString& reduzida)
{
    for (const TPreset& p : kPresets)
        if (aliquota == QLatin1String(p.aliquota) && reduzida == QLatin1String(p.reduzida))
            return QString::fromLatin1(p.reducao);
    return {};
}

QString TRegraNCM::ReduzidaDoPreset(const QString& aliquota, const QString& reducao)
{
    for (const TPreset& p : kPresets)
        if (aliquota == QLatin1String(p.aliquota) && reducao == QLatin1String(p.reducao))
            return QString::fromLatin1(p.reduzida);
    return {};
}

// Looks for blanks alone and stops at the first one; whether a code exists is not tested here. The
// CST of IPI is not among the checks, so a rule may be saved without it.
std::optional<std::pair<QString, TCampoRegra>> TRegraNCM::ChecarGravacao(const TChaveRegra& chave,
                                                                         const TRegraTributaria& r)
{
    using P = std::pair<QString, TCampoRegra>;
    if (chave.ncm.trimmed().isEmpty()) return P{QStringLiteral("Informe o NCM!"), TCampoRegra::Ncm};
    if (chave.origem.trimmed().isEmpty()) return P{QStringLiteral("Informe o Estado Origem!"), TCampoRegra::Origem};
    if (chave.destino.trimmed().isEmpty()) return P{QStringLiteral("Informe o Estado Destino!"), TCampoRegra::Destino};
    if (chave.cfop.trimmed().isEmpty()) return P{QStringLiteral("Informe o CFOP!"), TCampoRegra::Cfop};
    if (r.csticms.trimmed().isEmpty()) return P{QStringLiteral("Informe o CST ICMS!"), TCampoRegra::CstIcms};
    if (r.csosn.trimmed().isEmpty()) return P{QStringLiteral("Informe o CSOSN!"), TCampoRegra::Csosn};
    if (r.cste.trimmed().isEmpty()) return P{QStringLiteral("Informe o CST PIS E CONFIS Entrada!"), TCampoRegra::Cste};
    if (r.csts.trimmed().isEmpty()) return P{QStringLiteral("Informe o CST PIS E CONFIS Saída!"), TCampoRegra::Csts};
    return std::nullopt;
}

// One attempt at saving, without retry or rollback: it returns Recusada with the reason in erro,
// or throws, and Gravar undoes the transaction in both cases. The CFOP and the amounts are
// converted before the transaction opens, so a typing mistake takes no lock.
TRegraNCM::TGravacao TRegraNCM::gravar(const TChaveRegra& chave, const TRegraTributaria& r, QString& erro)
{
    const QString ncm = chaveNcm(chave.ncm);
    const QString origem = chave.origem.trimmed().toUpper();
    const QString destino = chave.destino.trimmed().toUpper();
    bool ok = false;
    const int cfop = chave.cfop.trimmed().toInt(&ok);
    if (!ok) {
        erro = QStringLiteral("CFOP NÃO ENCONTRADO!");
        return TGravacao::Recusada;
    }
    // The order of this list is the order of the amount columns from ALIQ_ICMS to GNI in both
    // statements below; moving a field here alone would store amounts in the wrong columns.
    QVariantList valores;
    for (const QString* campo : {&r.aliqIcms, &r.reducaoBase, &r.aliqReduzida, &r.fcp, &r.icmsDiferido, &r.mvaNormal,
                                 &r.mva, &r.aliqPis, &r.aliqCof, &r.aliqIpi, &r.glp, &r.gnn, &r.gni}) {
        const QString t = campo->trimmed();
        const auto v = t.isEmpty() ? std::optional<Currency>(Currency()) : LerMoedaDigitada(t);
        if (!v) {
            erro = QStringLiteral("Valor inválido: ") + t;
            return TGravacao::Recusada;
        }
        valores << v->toVariant();
    }
    const int empresa = Empresa();
    TransacaoDados t(m_dados.Conexao());
    if (AntesDeGravar) AntesDeGravar();
    // The NCM's IBPT rows are the rule's lock: a second save of the same NCM waits here, and then
    // sees what the first one wrote.
    if (!NcmNoIbpt(ncm)) {
        erro = QStringLiteral("NCM não encontrado!");
        return TGravacao::Recusada;
    }
    // Firebird locks each row as it is fetched, so the loop must run to the end. The check above
    // matters too: an NCM without IBPT rows would leave nothing to lock.
    QSqlQuery trava = m_dados.Executa(QStringLiteral("SELECT CODIGO FROM IBPT WHERE CODIGO = ? WITH LOCK"), {ncm});
    // A lock taken by another user after this transaction began shows as an error of the fetch.
    while (trava.next()) {}
    if (trava.lastError().isValid()) throw ErroBanco(trava.lastError(), QStringLiteral("trava do NCM"));
    trava.finish();
    // Asked after the lock, so another save of the same NCM cannot insert the rule between this
    // answer and the write.
    const bool existe = m_dados
                            .Valor(QStringLiteral("SELECT FIRST 1 1 FROM TB_TRIBNCM WHERE EMPRESA = ? AND NCM = ? AND "
                                                  "ORIGEM = ? AND DESTINO = ? AND CFOP = ?"),
                                   {empresa, ncm, origem, destino, cfop})
                            .isValid();
    // The right depends on what is found now: a rule begun as new needs the change right if
    // another user has stored the same key meanwhile.
    if (existe ? !m_direitos.alterar : !m_direitos.incluir) {
        erro = QStringLiteral("Sem permissão para gravar a tributação.");
        return TGravacao::Recusada;
    }
    bool venda = r.vendaTarnelo;
    if (venda && !PodeVendaTarnelo(chave)) {
        erro = QStringLiteral("Já existe tributação deste NCM e rota marcada para venda no Tarnelo!");
        return TGravacao::Recusada;
    }
    const QString anp = r.anp.trimmed().isEmpty() ? QStringLiteral("0") : r.anp.trimmed().left(20);
    auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
    // Both statements take the same 21 values in this order, 5 codes, 13 amounts, ANP and 2 marks,
    // followed by the 5 key values. In the UPDATE the key fills the WHERE, in the INSERT the last
    // columns before the fixed ISSQN.
    QVariantList comuns{r.csosn.trimmed(), r.csticms.trimmed(), r.cste.trimmed(), r.csts.trimmed(), r.cstipi.trimmed()};
    comuns << valores << anp << sn(r.monofasica) << sn(venda);
    if (existe) {
        m_dados.Executa(QStringLiteral("UPDATE TB_TRIBNCM SET CSOSN = ?, CSTICMS = ?, CSTE = ?, CSTS = ?, CSTIPI = ?, "
                                       "ALIQ_ICMS = ?, REDUCAO_BASE = ?, ALIQ_REDUZIDA = ?, FCP = ?, ICMS_DIFERIDO = ?, "
                                       "MVA_NORMAL = ?, MVA = ?, ALIQ_PIS = ?, ALIQ_COF = ?, ALIQ_IPI = ?, GLP = ?, "
                                       "GNN = ?, GNI = ?, ANP = ?, TRIBUTACAO_MONOFASICA = ?, VENDA_TARNELO = ? WHERE "
                                       "EMPRESA = ? AND NCM = ? AND ORIGEM = ? AND DESTINO = ? AND CFOP = ?"),
                        comuns + QVariantList{empresa, ncm, origem, destino, cfop});
    } else {
        m_dados.Executa(QStringLiteral("INSERT INTO TB_TRIBNCM (CSOSN, CSTICMS, CSTE, CSTS, CSTIPI, ALIQ_ICMS, "
                                       "REDUCAO_BASE, ALIQ_REDUZIDA, FCP, ICMS_DIFERIDO, MVA_NORMAL, MVA, ALIQ_PIS, "
                                       "ALIQ_COF, ALIQ_IPI, GLP, GNN, GNI, ANP, TRIBUTACAO_MONOFASICA, VENDA_TARNELO, "
                                       "EMPRESA, NCM, ORIGEM, DESTINO, CFOP, ISSQN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                        comuns + QVariantList{empresa, ncm, origem, destino, cfop});
    }
    t.Confirma();
    m_dados.Commit();
    return existe ? TGravacao::Alterada : TGravacao::Inserida;
}

TRegraNCM::TGravacao TRegraNCM::Gravar(const TChaveRegra& chave, const TRegraTributaria& r, QString* erro)
{
    QString e;
    if (const auto f = ChecarGravacao(chave, r)) e = f->first;
    TGravacao g = TGravacao::Recusada;
    // Ends by break after a run that returned, or through e once an error is final. An insert that
    // fails with ChaveDuplicada is rolled back; the next run finds the other user's rule and
    // updates it, provided this user may change rules.
    for (int tentativa = 1; e.isEmpty(); ++tentativa) {
        try {
            g = gravar(chave, r, e);
            if (g == TGravacao::Recusada) m_dados.Rollback();
            break;
        } catch (const ErroBanco& x) {
            // Must come before the next attempt, which needs a new transaction to see what the
            // other user committed.
            m_dados.Rollback();
            // Another user saved the same key or held the NCM's lock: the save runs again and sees
            // that user's rule.
            if ((x.tipo() == TipoErroBanco::ChaveDuplicada || x.tipo() == TipoErroBanco::Bloqueio) &&
                tentativa < kTentativas)
                continue;
            e = QString::fromUtf8(x.what());
        } catch (const std::exception& x) {
            m_dados.Rollback();
            e = QString::fromUtf8(x.what());
        }
    }
    if (erro) *erro = e;
    // By now the transaction has ended, so no lock is held while a message waits for the user.
    if (g == TGravacao::Recusada) {
        if (!e.isEmpty()) TDialogo::Mensagem(e);
        return g;
    }
    TDialogo::Mensagem(g == TGravacao::Inserida ? QStringLiteral("Tributação Cadastrada com Sucesso!")
                                                : QStringLiteral("Tributação Alterada com Sucesso!"));
    return g;
}

} // namespace tabelas
