/*
 * Reads the reference tables that the purchasing rules ask about and remembers most answers for
 * the life of the object. The lookups go through Executar, which binds the values and turns a
 * database failure into a log line and false. CFOP, costing mode and NCM answers are cached,
 * failures included, so a change in those tables is seen by a new object and not by this one. The
 * packaging terms are read again on each call and handed to uFatorEmbalagem.
 */
#include "backoffice/compras/TabelasCompras.h"

#include "backoffice/compras/FatorEmbalagem.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("Compras");

bool Executar(QSqlQuery& q, const QString& sql, const QVariantList& valores, const QString& oque)
{
    // With high precision the driver can deliver numerics as text, so rates reach Currency without
    // passing through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) {
        TLog::Aviso(kModulo, QStringLiteral("leitura de ") + oque, q.lastError().text());
        return false;
    }
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) {
        TLog::Aviso(kModulo, QStringLiteral("leitura de ") + oque, q.lastError().text());
        return false;
    }
    return true;
}

QString Texto(const QSqlQuery& q, int i)
{
    const QVariant v = q.value(i);
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// nullopt stands both for a failed read and for an unknown code; a known code with a null
// NAO_ONEROSA gives an empty string instead.
std::optional<QString> TTabelasCompras::NaoOnerosa(const QString& codigo)
{
    if (!m_cfopsLidos) {
        // Marked before the attempt, so a failed read is not repeated, and logged again, for each
        // item of a note.
        m_cfopsLidos = true;
        QSqlQuery q(m_dados.Conexao());
        if (!Executar(q, QStringLiteral("SELECT CODIGO, NAO_ONEROSA FROM CFOP"), {}, QStringLiteral("CFOP"))) {
            m_cfopsFalharam = true;
        } else {
            while (q.next()) m_cfops.insert(Texto(q, 0), Texto(q, 1));
        }
    }
    if (m_cfopsFalharam) return std::nullopt;
    const auto it = m_cfops.constFind(codigo);
    if (it == m_cfops.cend()) return std::nullopt;
    return *it;
}

std::optional<QString> TTabelasCompras::CusteioBonificacao(int empresa)
{
    if (const auto it = m_custeio.constFind(empresa); it != m_custeio.cend()) return *it;
    std::optional<QString> r;
    QSqlQuery q(m_dados.Conexao());
    if (Executar(q, QStringLiteral("SELECT CUSTEIO_BONIFICACAO FROM EMPRESA WHERE CODIGO = ?"), {empresa},
                 QStringLiteral("EMPRESA.CUSTEIO_BONIFICACAO")) &&
        q.next())
        r = Texto(q, 0);
    // Stores the empty answer too: a failed read or an unknown company is not asked about again.
    m_custeio.insert(empresa, r);
    return r;
}

std::optional<QVector<TRegraNCM>> TTabelasCompras::RegrasNCM(const QString& ncm)
{
    // The trimmed NCM is both cache key and bound value, matching TRIM(NCM) in the query, so "
    // 2202" and "2202" share one entry.
    const QString chave = ncm.trimmed();
    if (const auto it = m_regras.constFind(chave); it != m_regras.cend()) return *it;
    std::optional<QVector<TRegraNCM>> r;
    QSqlQuery q(m_dados.Conexao());
    q.setForwardOnly(true);
    if (Executar(q,
                 QStringLiteral("SELECT EMPRESA, ORIGEM, DESTINO, CFOP, CSTICMS, CSOSN, CSTE, CSTS, CSTIPI, ALIQ_ICMS, "
                                "ALIQ_PIS, ALIQ_COF, ALIQ_IPI, REDUCAO_BASE, MVA, FCP FROM TB_TRIBNCM WHERE TRIM(NCM) = ?"),
                 {chave}, QStringLiteral("TB_TRIBNCM"))) {
        QVector<TRegraNCM> regras;
        while (q.next()) {
            TRegraNCM g;
            g.Empresa = q.value(0).toInt();
            g.Origem = Texto(q, 1);
            g.Destino = Texto(q, 2);
            g.CFOP = Texto(q, 3);
            g.CSTICMS = Texto(q, 4);
            g.CSOSN = Texto(q, 5);
            g.CSTE = Texto(q, 6);
            g.CSTS = Texto(q, 7);
            g.CSTIPI = Texto(q, 8);
            g.AliqICMS = Currency::fromVariant(q.value(9));
            g.AliqPIS = Currency::fromVariant(q.value(10));
            g.AliqCOFINS = Currency::fromVariant(q.value(11));
            g.AliqIPI = Currency::fromVariant(q.value(12));
            g.ReducaoBase = Currency::fromVariant(q.value(13));
            g.MVA = Currency::fromVariant(q.value(14));
            g.FCP = Currency::fromVariant(q.value(15));
            regras.append(g);
        }
        // Assigned only after a successful read: an empty list means there are no rules for this
        // NCM, while nullopt means the table could not be read.
        r = regras;
    }
    m_regras.insert(chave, r);
    return r;
}

std::optional<TTermosEmbalagem> TTabelasCompras::TermosEmbalagem()
{
    QSqlQuery q(m_dados.Conexao());
    if (!Executar(q, QStringLiteral("SELECT TERMO, TIPO FROM EMBALAGEM_TERMO WHERE ATIVO = 'S'"), {},
                  QStringLiteral("EMBALAGEM_TERMO")))
        return std::nullopt;
    TTermosEmbalagem t;
    // Rows whose TIPO is neither "T" nor "P" are skipped; lower case is accepted.
    while (q.next()) {
        const QString tipo = Texto(q, 1).toUpper();
        if (tipo == QLatin1String("T"))
            t.Transporte.append(Texto(q, 0));
        else if (tipo == QLatin1String("P"))
            t.Produto.append(Texto(q, 0));
    }
    return t;
}

// Replaces both lists in either case, so terms from an earlier load do not survive a failed read.
void TTabelasCompras::CarregarVocabularioEmbalagem()
{
    const auto termos = TermosEmbalagem();
    if (termos)
        uFatorEmbalagem::DefinirListasUnidades(termos->Transporte, termos->Produto);
    else
        uFatorEmbalagem::DefinirListasUnidades({}, {});
}
