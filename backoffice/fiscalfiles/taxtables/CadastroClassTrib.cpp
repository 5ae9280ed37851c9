/*
 * Reads the classification table into memory and lets single cells be corrected in three stages.
 * Alterar checks a typed value and holds it as pending, Gravar writes a row's pending values
 * inside the open transaction, and Confirmar commits and closes. Abrir must come first, because it
 * creates the connection that the writes go through. Columns are known by their position in
 * Colunas, which the SELECT, the rows in memory and the pending values share. Every way of closing
 * without a commit rolls the posted rows back.
 */
#include "backoffice/fiscalfiles/taxtables/CadastroClassTrib.h"

#include "common/base/Currency.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace tabelasfiscais {

namespace {
using T = TTipoColunaClassTrib;
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
} // namespace

// The position is the column's identity: the SELECT is built in this order and the rows and
// pending values are indexed by it. The code must stay first, since Alterar refuses column 0 and
// Gravar uses it as the key, and LINK must stay last, since ColunaLink returns the last position.
const QVector<TColunaClassTrib>& TCadastroClassTrib::Colunas()
{
    static const QVector<TColunaClassTrib> c = {
        {"CCLASSTRIB", T::Texto, 7},        {"CST_IBSCBS", T::Texto, 10},        {"DESCR_CST_IBSCBS", T::Texto, 255},
        {"NOME_CCLASSTRIB", T::Texto, 255}, {"DESCR_CCLASSTRIB", T::TextoLongo, 0}, {"LC_REDACAO", T::TextoLongo, 0},
        {"LC_214_25", T::TextoLongo, 0},    {"TIPO_ALIQUOTA", T::Texto, 50},     {"PREDIBS", T::Decimal, 0},
        {"PREDCBS", T::Decimal, 0},         {"IND_REDUCAO_BC", T::Inteiro, 0},   {"IND_GTRIB_REGULAR", T::Inteiro, 0},
        {"IND_GCRED_PRESOPER", T::Inteiro, 0}, {"IND_GMONO_PADRAO", T::Inteiro, 0}, {"IND_GMONO_RETEN", T::Inteiro, 0},
        {"IND_GMONO_RET", T::Inteiro, 0},   {"IND_GMONO_DIF", T::Inteiro, 0},    {"IND_RUZAVONO_CRED", T::Inteiro, 0},
        {"CREDITO_PARA", T::TextoLongo, 0}, {"DINIVIG", T::Data, 0},             {"DFIMVIG", T::Data, 0},
        {"DATA_ATUALIZACAO", T::Data, 0},   {"IND_NFE_ABI", T::Inteiro, 0},      {"IND_NFE", T::Inteiro, 0},
        {"IND_NFCE", T::Inteiro, 0},        {"IND_CTE", T::Inteiro, 0},          {"IND_CTEOS", T::Inteiro, 0},
        {"IND_BPE", T::Inteiro, 0},         {"IND_BPETA", T::Inteiro, 0},        {"IND_BPETM", T::Inteiro, 0},
        {"IND_NF3E", T::Inteiro, 0},        {"IND_NFSE", T::Inteiro, 0},         {"IND_NFSE_VIA", T::Inteiro, 0},
        {"IND_NFCOM", T::Inteiro, 0},       {"IND_NFAG", T::Inteiro, 0},         {"IND_NFGAS", T::Inteiro, 0},
        {"IND_DERE", T::Inteiro, 0},        {"ANEXO", T::Texto, 50},             {"LINK", T::Texto, 500}};
    return c;
}

int TCadastroClassTrib::ColunaLink()
{
    return int(Colunas().size()) - 1;
}

TCadastroClassTrib::TCadastroClassTrib(TDados& dados) : m_dados(dados) {}

TCadastroClassTrib::~TCadastroClassTrib()
{
    Desfazer();
}

bool TCadastroClassTrib::Abrir(QString* erro)
{
    fechar();
    try {
        m_db = m_dados.NovaConexao(QStringLiteral("classificacao tributaria"));
        // The name is kept before anything else can fail, because fechar needs it to remove the
        // connection after the handle has been released.
        m_nome = m_db.connectionName();
        if (!m_db.transaction()) throw ErroBanco(m_db.lastError(), QStringLiteral("CCLASSTRIB_OFICIAL"));
        QStringList nomes;
        for (const auto& c : Colunas()) nomes << QString::fromLatin1(c.nome);
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT %1 FROM CCLASSTRIB_OFICIAL WHERE CCLASSTRIB IS NOT NULL AND "
                                   "TRIM(CCLASSTRIB) <> '' ORDER BY CCLASSTRIB")
                        .arg(nomes.join(QStringLiteral(", ")))))
            throw ErroBanco(q.lastError(), QStringLiteral("CCLASSTRIB_OFICIAL"));
        m_linhas.clear();
        while (q.next()) {
            QVector<QVariant> l;
            // Values are copied out in full, so the query and its forward-only cursor can go when
            // Abrir returns.
            for (int i = 0; i < nomes.size(); ++i) l << q.value(i);
            m_linhas << l;
        }
        return true;
    } catch (const std::exception& e) {
        if (erro) *erro = QString::fromUtf8(e.what());
        TLog::Aviso(QStringLiteral("CCLASSTRIB"), QStringLiteral("abrir a tabela"), QString::fromUtf8(e.what()));
        fechar();
        return false;
    }
}

QString TCadastroClassTrib::Texto(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size() || coluna < 0 || coluna >= Colunas().size()) return {};
    QVariant v = m_linhas[linha][coluna];
    // A pending value hides the stored one, so the screen shows what was typed before it is
    // written. A pending null hides it too and shows as empty text.
    if (const auto p = m_pendentes.find(linha); p != m_pendentes.end())
        if (const auto c = p->second.find(coluna); c != p->second.end()) v = c->second;
    if (v.isNull()) return {};
    switch (Colunas()[coluna].tipo) {
    case T::Data:
        return v.toDate().toString(kFormatoData);
    case T::Decimal: {
        QString t = Currency::fromVariant(v).toString(2);
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case T::Inteiro:
        return QString::number(v.toInt());
    default:
        return v.toString();
    }
}

// The value is converted and checked completely before it is stored, so a refusal leaves the row
// and an earlier pending value as they were. Blank text skips the checks and is held as null,
// which clears the column when the row is written.
bool TCadastroClassTrib::Alterar(int linha, int coluna, const QString& texto, QString* erro)
{
    auto recusa = [&](const QString& m) {
        if (erro) *erro = m;
        return false;
    };
    if (linha < 0 || linha >= m_linhas.size() || coluna < 0 || coluna >= Colunas().size())
        return recusa(QStringLiteral("Célula inexistente"));
    const TColunaClassTrib& c = Colunas()[coluna];
    if (coluna == 0) return recusa(QStringLiteral("O código da classificação não pode ser alterado."));
    const QString t = texto.trimmed();
    QVariant v;
    if (!t.isEmpty()) {
        switch (c.tipo) {
        case T::Data: {
            const QDate d = QDate::fromString(t, kFormatoData);
            if (!d.isValid()) return recusa(QStringLiteral("'%1' não é uma data válida").arg(t));
            v = d;
            break;
        }
        case T::Decimal: {
            QString n = t;
            // Dots are taken as thousands separators and the comma as the decimal mark: "1.234,50"
            // becomes "1234,50" and then "1234.50" for the parser.
            n.remove(QLatin1Char('.'));
            n.replace(QLatin1Char(','), QLatin1Char('.'));
            const auto d = Currency::parse(n);
            if (!d) return recusa(QStringLiteral("'%1' não é um valor válido").arg(t));
            v = d->toVariant();
            break;
        }
        case T::Inteiro: {
            bool ok = false;
            const int i = t.toInt(&ok);
            // The limits are those of a signed 16-bit integer, so 32768 is refused here and not by
            // the database.
            if (!ok || i < -32768 || i > 32767) return recusa(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
            v = i;
            break;
        }
        default:
            if (c.tamanho > 0 && t.size() > c.tamanho)
                return recusa(QStringLiteral("O texto passa de %1 caracteres").arg(c.tamanho));
            if (coluna == ColunaLink()) {
                const QUrl u(t, QUrl::StrictMode);
                const QString s = u.scheme().toLower();
                if (!u.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")) || u.host().isEmpty())
                    return recusa(QStringLiteral("O endereço deve começar por http:// ou https://"));
            }
            // Long text keeps its outer spaces and line breaks as typed; short text is stored
            // trimmed, the same form whose length was checked.
            v = c.tipo == T::TextoLongo ? texto : t;
        }
    }
    m_pendentes[linha][coluna] = v;
    return true;
}

// Updates only the columns with pending values. A row without any counts as written, even with the
// table closed. On failure the pending values stay, so the call can be repeated.
bool TCadastroClassTrib::Gravar(int linha, QString* erro)
{
    const auto p = m_pendentes.find(linha);
    if (p == m_pendentes.end()) return true;
    if (!m_db.isOpen()) {
        if (erro) *erro = QStringLiteral("Tabela fechada");
        return false;
    }
    QStringList sets;
    QVariantList valores;
    for (const auto& [coluna, valor] : p->second) {
        sets << QString::fromLatin1(Colunas()[coluna].nome) + QStringLiteral(" = ?");
        valores << valor;
    }
    // The key is bound last because its mark stands in the WHERE, after all the SET marks.
    valores << m_linhas[linha][0];
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("UPDATE CCLASSTRIB_OFICIAL SET %1 WHERE CCLASSTRIB = ?").arg(sets.join(", ")))) {
        if (erro) *erro = q.lastError().text();
        return false;
    }
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) {
        if (erro) *erro = q.lastError().text();
        TLog::Aviso(QStringLiteral("CCLASSTRIB"), QStringLiteral("gravar"), q.lastError().text());
        return false;
    }
    // The row in memory takes the values before the pending ones are erased, so Texto gives the
    // same answer before and after the write.
    for (const auto& [coluna, valor] : p->second) m_linhas[linha][coluna] = valor;
    m_pendentes.erase(p);
    return true;
}

// Each successful Gravar erases its row from the map, which is what ends the loop. The first
// failure stops before the commit and leaves the connection open, with the rows already written
// still in the transaction. After success the connection is closed, so further writes need Abrir
// again.
bool TCadastroClassTrib::Confirmar(QString* erro)
{
    while (!m_pendentes.empty())
        if (!Gravar(m_pendentes.begin()->first, erro)) return false;
    if (!m_db.isOpen()) return true;
    if (!m_db.commit()) {
        if (erro) *erro = m_db.lastError().text();
        return false;
    }
    TLog::Info(QStringLiteral("CCLASSTRIB"), QStringLiteral("alterações confirmadas"));
    fechar();
    return true;
}

void TCadastroClassTrib::Desfazer()
{
    m_pendentes.clear();
    if (m_db.isOpen()) m_db.rollback();
    fechar();
}

// Can be called repeatedly and before any opening, since an invalid handle and an empty name skip
// their steps. Abrir, Confirmar, Desfazer and the destructor all rely on this.
void TCadastroClassTrib::fechar()
{
    if (m_db.isValid()) {
        if (m_db.isOpen()) m_db.rollback();
        m_db.close();
    }
    // Qt wants no live handle to a connection when it is removed, so the member is replaced by an
    // empty one first.
    m_db = QSqlDatabase();
    if (!m_nome.isEmpty()) QSqlDatabase::removeDatabase(m_nome);
    m_nome.clear();
}

} // namespace tabelasfiscais
